/*
 * Lets the operator add, change and delete the material requests of one service order. The form is
 * either browsing, when the boxes mirror the current grid row, or editing, when the grid is locked
 * and the boxes are open; m_editing holds which, and setEditing switches it. Loading an order,
 * saving and deleting all end in reload, which reads the list again and returns to browsing.
 * m_goods is the goods number behind the typed code, and m_row identifies the request being
 * edited; BtnSaveClick passes both to ServiceOrderService.
 */
#include "service/UntFixWaitPJ.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/GoodsLookup.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "masterdata/GoodsPicker.h"
#include "service/ServiceOrderService.h"
#include "widgets/DataGrid.h"
#include "widgets/GoodsDropDown.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/LeavingRule.h"
#include "widgets/OptionalDateBox.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// setEditing tests these two rights and rightsAsked reports them, so a right added to one place
// belongs in the other as well.
const int RequestModifyRight = 150603;
const int RequestDeleteRight = 150604;
const QString RequestTitle = QStringLiteral("系统提示");

} // namespace

QList<int> TFrmFixWaitpj::rightsAsked() const
{
    return {RequestModifyRight, RequestDeleteRight};
}

TFrmFixWaitpj::TFrmFixWaitpj(QWidget* parent)
    : TFrmServiceOrderDialog({QStringLiteral("FrmFixWaitpj"), QStringLiteral("材料申请"), {}}, parent)
{
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnModify = addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnCancel = addButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"));
    BtnSave = addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    setCodeEntry(true);
    BtnQuery->hide();
    EdtCode->setObjectName(QStringLiteral("Danhao"));

    auto* part = new QWidget(this);
    auto* grid = new QGridLayout(part);
    const auto edit = [part](const char* name) {
        auto* e = new QLineEdit(part);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    EDSelfCode = edit("EDSelfCode");
    EDSelfCode->setMaxLength(40);
    EDGoodsName = edit("EDGoodsName");
    EDGoodsName->setReadOnly(true);
    EDAmount = edit("EDAmount");
    DaohuoDate = edit("DaohuoDate");
    // The date box is a plain line edit that may stay empty. Its value goes in through
    // ShowOptionalDate and comes out through OptionalDateValue, so that no date remains a valid
    // state.
    MakeOptionalDateBox(DaohuoDate, true);
    Note = edit("Note");
    Note->setMaxLength(500);
    BtnGoods = new QPushButton(QStringLiteral("..."), part);
    BtnGoods->setObjectName(QStringLiteral("BtnGoods"));
    BtnGoods->setMaximumWidth(28);
    grid->addWidget(new QLabel(QStringLiteral("商品编码"), part), 0, 0);
    grid->addWidget(EDSelfCode, 0, 1);
    grid->addWidget(BtnGoods, 0, 2);
    grid->addWidget(EDGoodsName, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("数量"), part), 0, 4);
    grid->addWidget(EDAmount, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("到货日期"), part), 1, 0);
    grid->addWidget(DaohuoDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("说明"), part), 1, 2);
    grid->addWidget(Note, 1, 3, 1, 3);
    // The grid is for choosing only; changes are made in the boxes above it, which is why its own
    // edit triggers are off.
    DBGrid1 = new DataGrid(part);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({GridColumnOf("SelfCode", "商品编号", 90), GridColumnOf("ChucangCode", "出厂编码", 90),
                         GridColumnOf("GoodsName", "商品名称", 120), GridColumnOf("Model", "型号", 80), GridColumnOf("Number", "数量", 50),
                         GridColumnOf("AddTime", "申请时间", 120), GridColumnOf("DaohuoDate", "到货日期", 120),
                         GridColumnOf("EndEditDate", "最近修改", 120), GridColumnOf("Notes", "说明", 150)});
    grid->addWidget(DBGrid1, 2, 0, 1, 6);
    StatusText = new QLabel(part);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    grid->addWidget(StatusText, 3, 0, 1, 6);
    setLowerPart(part);
    GoodsList = new GoodsDropDown(EDSelfCode, this);
    GoodsList->setColumns({GridColumnOf("SelfCode", "商品编号", 90), GridColumnOf("GoodsName", "商品名称", 120),
                           GridColumnOf("Model", "型号", 80), GridColumnOf("Style", "规格", 80), GridColumnOf("Unit", "单位", 40),
                           GridColumnOf("ChucangCode", "出厂编码", 90)});
    setWindowFlag(Qt::Window);
    resize(820, 480);

    connect(BtnAdd, &QPushButton::clicked, this, &TFrmFixWaitpj::BtnAddClick);
    connect(BtnModify, &QPushButton::clicked, this, &TFrmFixWaitpj::BtnModifyClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmFixWaitpj::BtnDeleteClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFixWaitpj::BtnCancelClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmFixWaitpj::BtnSaveClick);
    connect(BtnGoods, &QPushButton::clicked, this, &TFrmFixWaitpj::BtnGoodsClick);
    // leaving the code box looks the code up
    SetEditingFinishedRule(EdtCode, [this] {
        // Comparing with fixCode() keeps a mere pass through the box from looking up the loaded
        // order again. That would run reload and end an edit in progress. A disabled box, as
        // ShowMaterialRequest leaves it for a given code, is skipped too.
        if (EdtCode->isEnabled() && !EdtCode->text().trimmed().isEmpty()
            && EdtCode->text().trimmed() != fixCode())
            BtnQueryClick();
    });
    // the first match is the request's goods while editing; a pick too
    connect(GoodsList->gridModel(), &GridModel::rowsReplaced, this, [this] {
        // This choice is provisional: if typing brings up two matches, the first one's number and
        // name are taken at once. The typed code itself is left alone so that the operator can go
        // on typing.
        const GridModel* m = GoodsList->gridModel();
        if (!m_editing || m->recordCount() == 0)
            return;
        m_goods = m->value(0, m->fieldIndex(QStringLiteral("GoodsCode"))).toInt();
        EDGoodsName->setText(m->value(0, m->fieldIndex(QStringLiteral("GoodsName"))).toString());
    });
    // Leaving the box settles the code by an exact look-up, replacing the provisional match. An
    // empty box is passed over, so tabbing through it brings no message.
    connect(GoodsList, &GoodsDropDown::editLeft, this, [this] {
        if (m_editing && !EDSelfCode->text().trimmed().isEmpty())
            takeGoods(EDSelfCode->text());
    });
    // The connection is to the selection model the grid has at this moment. Qt gives a view a new
    // one when its model is replaced, so the grid must keep its model object. While editing, row
    // changes are ignored so that they cannot overwrite what was typed.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_editing)
            showCurrent();
    });
    // Starts in browsing mode with no rows; the text has the same form as the one reload writes.
    setEditing(false);
    StatusText->setText(QStringLiteral("合计：0条  数量：0"));
}

void TFrmFixWaitpj::codeNotFound(const QString&)
{
    ShowMessage(QStringLiteral("您输入的服务单号不对.."), RequestTitle, MsgIcon::Information);
    EdtCode->setFocus();
    EdtCode->selectAll();
}

void TFrmFixWaitpj::orderLoaded()
{
    reload();
}

// Reads the list with whatever fixNum() gives after the clearing, so rows, boxes, buttons and
// totals all follow.
void TFrmFixWaitpj::orderCleared()
{
    reload();
}

// The order of steps matters. setEditing comes after the grid is opened because it looks at the
// row count to enable 修改 and 删除. showCurrent is called outright because, after a save, m_editing
// is still true when the current row is set, and the row-change handler then does nothing.
void TFrmFixWaitpj::reload()
{
    DBGrid1->open(ServiceOrderService::materialRequestListSql(), {fixNum()});
    const GridModel* m = DBGrid1->gridModel();
    // The last row becomes current. With no rows this is skipped, since the index would be -1, and
    // showCurrent then empties the boxes.
    if (m->recordCount() > 0)
        DBGrid1->setCurrentRow(m->recordCount() - 1);
    StatusText->setText(QStringLiteral("合计：") + QString::number(m->recordCount()) + QStringLiteral("条  数量：")
                        + m->total(QStringLiteral("Number")).toString(0));
    setEditing(false);
    showCurrent();
}

// Without a valid current row the boxes get the same blank state as for a new request, with
// quantity 1. m_goods becomes 0, which BtnSaveClick refuses as no goods chosen.
void TFrmFixWaitpj::showCurrent()
{
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    if (row < 0 || row >= m->recordCount()) {
        m_goods = 0;
        for (QLineEdit* e : {EDSelfCode, EDGoodsName, DaohuoDate, Note})
            e->clear();
        EDAmount->setText(QStringLiteral("1"));
        return;
    }
    const auto value = [m, row](const char* f) { return m->value(row, m->fieldIndex(QString::fromLatin1(f))); };
    m_goods = value("GoodsCode").toInt();
    EDSelfCode->setText(value("SelfCode").toString().trimmed());
    EDGoodsName->setText(value("GoodsName").toString().trimmed());
    EDAmount->setText(value("Number").toString());
    ShowOptionalDate(DaohuoDate, value("DaohuoDate"));
    Note->setText(value("Notes").toString());
}

// The one place where buttons, grid and boxes change state, so that they cannot get out of step
// with m_editing. The grid is locked during an edit to keep the operator on the row whose key
// m_row holds. EDGoodsName is not in the loop because it stays read-only in both states.
void TFrmFixWaitpj::setEditing(bool editing)
{
    m_editing = editing;
    BtnAdd->setEnabled(!editing);
    const bool rows = DBGrid1->recordCount() > 0;
    BtnModify->setEnabled(!editing && rows && HasRight(RequestModifyRight));
    BtnDelete->setEnabled(!editing && rows && HasRight(RequestDeleteRight));
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    BtnGoods->setEnabled(editing);
    DBGrid1->setEnabled(!editing);
    for (QLineEdit* e : {EDSelfCode, EDAmount, DaohuoDate, Note}) {
        e->setReadOnly(!editing);
        setInputLook(e, editing);
    }
}

void TFrmFixWaitpj::BtnAddClick()
{
    if (m_editing)
        return;
    // There is no stored row behind a new request, so m_row is 0, where BtnModifyClick puts a key
    // and a version. It must be reset here, or the key of an earlier edit would go along with the
    // save.
    m_row = 0;
    m_goods = 0;
    for (QLineEdit* e : {EDSelfCode, EDGoodsName, DaohuoDate, Note})
        e->clear();
    EDAmount->setText(QStringLiteral("1"));
    setEditing(true);
    EDSelfCode->setFocus();
}

void TFrmFixWaitpj::BtnModifyClick()
{
    // Testing isEnabled applies the right and row checks of setEditing to a direct call as well,
    // not just to a click.
    if (m_editing || !BtnModify->isEnabled() || DBGrid1->currentIndex().row() < 0)
        return;
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    // Key and version are taken when editing starts, not when saving, so the service receives the
    // version of the row that the operator actually saw.
    m_row = {m->value(row, m->fieldIndex(QStringLiteral("PjRecnum"))).toInt(),
             m->value(row, m->fieldIndex(RowVersionField)).toString()};
    setEditing(true);
}

void TFrmFixWaitpj::BtnCancelClick()
{
    // The grid was not touched during the edit, so its current row still holds the stored values
    // and showCurrent brings them back. After 新增 too, the boxes return to the row that was current
    // before.
    setEditing(false);
    showCurrent();
}

// Looks a code up exactly and, when found, sets number, code and name together so that they
// describe the same goods. The code box gets the stored spelling in place of the typed one. An
// empty result with no SQL error means the code does not exist.
bool TFrmFixWaitpj::takeGoods(const QString& selfCode)
{
    QSqlError error;
    const std::optional<GoodsLookup::Goods> goods = GoodsLookup::exact(DM_data->db(), selfCode, &error);
    if (!goods) {
        // a look-up that did not run says why, not that the code is wrong
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("takeGoods"), selfCode);
        else
            ShowMessage(QStringLiteral("您输入的商品编码不对.."), RequestTitle, MsgIcon::Information);
        EDSelfCode->setFocus();
        return false;
    }
    m_goods = goods->goodsCode;
    EDSelfCode->setText(goods->selfCode);
    EDGoodsName->setText(goods->goodsName);
    return true;
}

void TFrmFixWaitpj::BtnGoodsClick()
{
    if (!m_editing)
        return;
    QString code;
    SelectGoods(code);
    // An empty code means nothing was picked, and the goods already in the boxes stay.
    if (!code.isEmpty())
        takeGoods(code);
}

void TFrmFixWaitpj::BtnSaveClick()
{
    if (!m_editing)
        return;
    // Text in the code box is not enough: fixNum() shows whether an order was really loaded for
    // it.
    if (EdtCode->text().trimmed().isEmpty() || fixNum() < 1) {
        ShowMessage(QStringLiteral("请输入需要材料申请的服务单号！"), RequestTitle, MsgIcon::Information);
        return;
    }
    // The second test catches a code that has text but no goods behind it.
    if (EDSelfCode->text().trimmed().isEmpty() || m_goods == 0) {
        ShowMessage(QStringLiteral("请选择商品信息！"), RequestTitle, MsgIcon::Information);
        return;
    }
    // toInt sets whole to false for an empty box, "abc" or "1.5". A whole number must then also
    // pass the service's own limit, so the permitted range is kept in one place.
    bool whole = false;
    const int number = EDAmount->text().trimmed().toInt(&whole);
    if (!whole || !ServiceOrderService::materialQuantityAllowed(number)) {
        ShowMessage(QStringLiteral("请输入数量"), RequestTitle, MsgIcon::Information);
        EDAmount->setFocus();
        return;
    }
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    const StepOutcome out = service.saveMaterialRequest(
        fixNum(), fixCode(), m_row, m_goods, number,
        OptionalDateValue(DaohuoDate), Note->text().trimmed());
    // Leaving without reload keeps the form in editing mode with the typed values, so the operator
    // can correct them and save again.
    if (!out.done()) {
        Tell(out.status == StepOutcome::Refused ? MsgPurpose::Refusal : MsgPurpose::Failure, out.message, RequestTitle);
        return;
    }
    reload();
}

void TFrmFixWaitpj::BtnDeleteClick()
{
    if (m_editing || !BtnDelete->isEnabled() || DBGrid1->currentIndex().row() < 0)
        return;
    if (ShowMessage(QStringLiteral("是否确定删除?删除后无法恢复.."), RequestTitle, MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return;
    const GridModel* m = DBGrid1->gridModel();
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    const StepOutcome out = service.removeMaterialRequest(
        fixNum(), m->value(DBGrid1->currentIndex().row(), m->fieldIndex(QStringLiteral("PjRecnum"))).toInt(), fixCode());
    if (!out.done())
        Tell(MsgPurpose::Failure, out.message, RequestTitle);
    // Runs after a failure as well, so the list shows what is really stored; unlike a save, there
    // is no typed input to lose.
    reload();
}

// The order number takes precedence, and the code is looked up only without one. (5, "") loads
// order 5 and leaves the code box open, (0, "A1") looks up A1 and locks it, and (0, "") opens an
// empty form for typing. With both given, the number decides what is loaded and the code still
// locks the box.
void ShowMaterialRequest(int fixNum, const QString& code)
{
    auto* dialog = new TFrmFixWaitpj;
    if (fixNum > 0)
        dialog->loadOrder(fixNum);
    else if (!code.trimmed().isEmpty()) {
        dialog->EdtCode->setText(code.trimmed());
        dialog->BtnQueryClick();
    }
    // a given code fixes the order
    dialog->EdtCode->setEnabled(code.trimmed().isEmpty());
    dialog->BtnCode->setEnabled(code.trimmed().isEmpty());
    TFrmServiceOrderDialog::showModal(dialog);
}
