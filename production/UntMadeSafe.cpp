/*
 * Keeps safety inspection records: a register list with its filters, and a dialog that edits one
 * record with its result lines. The list takes its statement, filters and columns from listSpec()
 * and opens the dialog through ShowSafetyInspection(). In the dialog, loadRecord() fills the
 * boxes, and the exit and pick handlers turn a typed order number or goods code into the keys
 * m_orderKey and m_goods. checkFields() settles both keys against what the boxes show, and
 * writeFields() stores them as they stand, so it depends on that check having passed first.
 */
#include "production/UntMadeSafe.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/UntGoodsSelect.h"
#include "masterdata/UntPickers.h"
#include "production/CheckResultGrid.h"
#include "production/UntMadeTaskCx.h"
#include "widgets/OrderEntry.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace {
const QString SafetyUnknownGoods = QStringLiteral("请重新输入，你输入的信息不存在..");

// The goods shown beside a code: name, model and style joined.
QString safetyGoodsText(int goods, QString* code = nullptr)
{
    QSqlQuery* q = RunCached(DM_data->db(),
                             QStringLiteral("select SelfCode, concat(GoodsName, Model, Style) from GoodsInfoList "
                                            "where GoodsCode = :goods"),
                             {{QStringLiteral(":goods"), goods}});
    // A failed query and an unknown goods key end the same way: the text is empty and *code is
    // left untouched.
    if (!q || !q->next())
        return {};
    if (code)
        *code = q->value(0).toString();
    const QString text = q->value(1).toString();
    // The values are copied out before this call, since finish() ends the result set. It releases
    // the statement for its next use.
    q->finish();
    return text;
}

// A line edit with the "..." button beside it.
QWidget* safetyWithButton(QLineEdit* edit, QObject* receiver, const std::function<void()>& click)
{
    // The box is created under the edit's current parent, and adding the edit to the layout then
    // moves it into the box. The edit therefore needs its parent and its object name beforehand;
    // the button's name derives from it, as in EdtInfoCodePick.
    auto* box = new QWidget(edit->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    auto* button = new QToolButton(box);
    button->setObjectName(edit->objectName() + QStringLiteral("Pick"));
    button->setText(QStringLiteral("..."));
    // Without a focus policy, a click leaves the focus in the edit. Otherwise the click would end
    // the editing first, and a half-typed number would be looked up and reported before the picker
    // opens.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, receiver, [edit, click] {
        // The state is tested at each click, not when the button is made, because a record can be
        // opened for viewing after the fields were built.
        if (!edit->isReadOnly())
            click();
    });
    return box;
}

// The %1 is replaced by the SQL expression for the record's state. Left joins keep a record in the
// list even when its goods, department or a person is not found, and DepartPeson is joined once
// for each of the four person columns. The text ends inside the where clause, so further
// conditions can follow with " and".
const QString SafetyListSelect = QStringLiteral(
    "select a.FuRecNum, a.DanjuType, a.Danhao, a.DanDate, a.DepartID, a.JsMan, a.InputMan, a.InPutDate, "
    "a.PrintNum, a.PrintMan, a.PrintDate, a.DanjuFlag, a.ScRecNum, a.BeginDate, a.EndDate, a.CheckMan, "
    "a.CheckDate, a.Notes, a.InfoCode, a.FuNotes, a.NextDate, a.ChuliResult, a.DanLianxiName, a.ChuliMan, "
    "b.SelfCode, b.GoodsName, b.Model, b.Style, a.GoodsCode, %1 as InoutName, "
    "pi.C_name as InputManName, pj.C_name as JsManName, pc.C_name as CheckManName, pp.C_name as PrintManName, "
    "d.DepartName, t.SBValues as RanyouTypeName "
    "from Made_FuzhuInfo a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
    "left join DepartPeson pi on pi.C_code = a.InputMan left join DepartPeson pj on pj.C_code = a.JsMan "
    "left join DepartPeson pc on pc.C_code = a.CheckMan left join DepartPeson pp on pp.C_code = a.PrintMan "
    "left join Department d on d.DepartID = a.DepartID "
    "left join SBItemValue t on t.ItemID = 33 and t.ValueOrder = a.RanyouType "
    "where a.DanjuType = 0");
} // namespace

RegisterSpec TFrmMadeSafe::listSpec()
{
    RegisterSpec s;
    s.traits = SafetyInspectionTraits();
    s.objectName = QStringLiteral("FrmMadeSafe");
    s.name = QStringLiteral("MadeSafeList");
    // The traits must be assigned before this line, as they produce the state expression.
    s.listSelect = SafetyListSelect.arg(s.traits.stateTextSql(QStringLiteral("a")));
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.DanDate")},
                   {QStringLiteral("巡检日期"), QStringLiteral("a.BeginDate")},
                   {QStringLiteral("完成日期"), QStringLiteral("a.EndDate")},
                   {QStringLiteral("下次巡检日期"), QStringLiteral("a.NextDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    // Counted from 0, this selects 巡检日期.
    s.defaultDateKind = 1;
    // the type's condition is the member's own (appendMemberConditions)
    s.filters = {FilterControl::choice(QStringLiteral("CmbRanyouType"), QStringLiteral("巡检类型"), {}, {}, -1),
                 FilterControl::exactText(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("b.SelfCode")),
                 FilterControl::text(QStringLiteral("EdtNotes"), QStringLiteral("备注"), QStringLiteral("a.Notes")),
                 FilterControl::text(QStringLiteral("EdtDanhao"), QStringLiteral("单据编号"), QStringLiteral("a.Danhao")),
                 FilterControl::text(QStringLiteral("EdtInfoCode"), QStringLiteral("生产单号"), QStringLiteral("a.InfoCode")),
                 FilterControl::text(QStringLiteral("EdtFuNotes"), QStringLiteral("巡检说明"), QStringLiteral("a.FuNotes")),
                 FilterControl::text(QStringLiteral("EdtChuliResult"), QStringLiteral("巡检结果"), QStringLiteral("a.ChuliResult")),
                 FilterControl::text(QStringLiteral("EdtDanLianxiName"), QStringLiteral("巡检人员"),
                                     QStringLiteral("a.DanLianxiName")),
                 FilterControl::text(QStringLiteral("EdtChuliMan"), QStringLiteral("负责人"), QStringLiteral("a.ChuliMan"))};
    // Field names are plain ASCII, while the titles contain Chinese and have to be decoded as
    // UTF-8; Latin-1 would garble them.
    const auto column = [](const char* field, const char* title, int width) {
        return GridColumn{QLatin1String(field), QString::fromUtf8(title), width};
    };
    s.columns = {column("DepartName", "部门", 80), column("DanDate", "制单日期", 120), column("Danhao", "单据编号", 100),
                 column("SelfCode", "商品编号", 90), column("GoodsName", "商品名称", 120), column("Model", "商品型号", 80),
                 column("BeginDate", "巡检日期", 120), column("EndDate", "结束日期", 90), column("InfoCode", "生产单号", 100),
                 column("RanyouTypeName", "巡检类型", 80), column("DanLianxiName", "巡检人员", 80),
                 column("ChuliMan", "负责人", 70), column("FuNotes", "巡检说明", 120), column("ChuliResult", "巡检结果", 120),
                 column("InoutName", "单据状态", 90), column("InputManName", "制单人", 70), column("JsManName", "经办人", 70),
                 column("CheckManName", "审核人", 70), column("CheckDate", "审核日期", 120),
                 column("PrintManName", "打印人", 70), column("PrintDate", "打印日期", 120), column("PrintNum", "打印次数", 60),
                 column("Notes", "备注", 120)};
    s.panelHeight = 160;
    s.openEditor = [](int key, bool view) { ShowSafetyInspection(key, view ? 1 : 0); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmMadeSafe::TFrmMadeSafe(QWidget* parent) : TFrmRegisterList(listSpec(), parent)
{
    // The eventFilter() below depends on this registration: without it, neither the double click
    // nor the check on leaving the box would work.
    if (QWidget* goods = Panel->control(QStringLiteral("SelfCode")))
        goods->installEventFilter(this);
}

void TFrmMadeSafe::prepareFilters()
{
    auto* type = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbRanyouType")));
    FillDictCombo(type, diProductionCheckType);
    // A combo box selects its first item when it is filled from empty, so the selection is cleared
    // afterwards. Otherwise the list would open limited to the first inspection type.
    type->setCurrentIndex(-1);
}

void TFrmMadeSafe::appendMemberConditions(FilterBuilder& filters) const
{
    // With no type selected the index is -1 and no condition is added. A selected type is bound by
    // its dictionary ID, not by its row in the combo.
    const auto* type = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbRanyouType")));
    if (type->currentIndex() >= 0)
        filters.add(QStringLiteral(" and a.RanyouType = ? "), {ComboItemID(type, type->currentIndex())});
}

// 商品编号: a double click picks the goods; leaving says when the code
// names none.
bool TFrmMadeSafe::eventFilter(QObject* watched, QEvent* event)
{
    // An unknown code is only reported; it stays in the box and the focus moves on. An empty code
    // from the picker keeps the typed text. The event goes on to the base class in each case, so
    // the edit still handles it itself.
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            QString code;
            SelectGoods(code);
            if (!code.isEmpty())
                edit->setText(code);
        } else if (event->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty()
                   && PlanGoodsOfCode(DM_data->db(), edit->text()) <= 0) {
            ShowInfo(SafetyUnknownGoods);
        }
    }
    return TFrmRegisterList::eventFilter(watched, event);
}

namespace {
RegisterEditSpec safetyEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmMadeSafeEdit");
    s.caption = QStringLiteral("安全巡检记录");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}
} // namespace

TFrmMadeSafeEdit::TFrmMadeSafeEdit(QWidget* parent) : TFrmRegisterEdit(SafetyInspectionTraits(), safetyEditSpec(), parent)
{
    const auto edit = [this](const char* name, int maxLength = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // A length of 0 keeps Qt's default limit, as for EdtGoodsName, which only displays text.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    EdtInfoCode = edit("EdtInfoCode", 50);
    EdtInfoCode->installEventFilter(this);
    EdtBeginDate = new QDateTimeEdit(this);
    EdtBeginDate->setObjectName(QStringLiteral("EdtBeginDate"));
    EdtBeginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    CmbRanyouType = new QComboBox(this);
    CmbRanyouType->setObjectName(QStringLiteral("CmbRanyouType"));
    EdtFuNotes = edit("EdtFuNotes", 60);
    EdtGoodsCode = edit("EdtGoodsCode", 50);
    EdtGoodsCode->installEventFilter(this);
    EdtGoodsName = edit("EdtGoodsName");
    EdtGoodsName->setReadOnly(true);
    EdtGoodsName->setProperty("readOnlyField", true);
    EdtDanLianxiName = edit("EdtDanLianxiName", 50);
    EdtChuliMan = edit("EdtChuliMan", 20);
    EdtChuliResult = edit("EdtChuliResult", 500);
    EdtEndDate = addOptionalDate(QStringLiteral("EdtEndDate"));
    EdtNextDate = addOptionalDate(QStringLiteral("EdtNextDate"));

    addField(QStringLiteral("生产单号"), safetyWithButton(EdtInfoCode, this, [this] { PickOrderClick(); }));
    addField(QStringLiteral("巡检日期"), EdtBeginDate);
    addField(QStringLiteral("巡检类型"), CmbRanyouType);
    addField(QStringLiteral("巡检说明"), EdtFuNotes);
    addField(QStringLiteral("商品编号"), safetyWithButton(EdtGoodsCode, this, [this] { PickGoodsClick(); }));
    addField(QStringLiteral("商品名称"), EdtGoodsName);
    addField(QStringLiteral("巡检人员"), EdtDanLianxiName);
    addField(QStringLiteral("负责人"), EdtChuliMan);
    addField(QStringLiteral("巡检结果"), EdtChuliResult);
    addField(QStringLiteral("结束日期"), EdtEndDate);
    addField(QStringLiteral("下次巡检"), EdtNextDate);

    Grid = new CheckResultGrid({{QStringLiteral("TypeName"), QStringLiteral("巡检大类")},
                                {QStringLiteral("MinTypeName"), QStringLiteral("巡检小类")},
                                {QStringLiteral("Notes"), QStringLiteral("参数说明")}},
                               QStringLiteral("检验意见"), this);
    setResultGrid(Grid);

    // textEdited is emitted for typing but not for setText(). Loading a record or filling in a
    // picked number therefore does not reset the flag, and those places set it themselves.
    connect(EdtInfoCode, &QLineEdit::textEdited, this, [this] { m_orderLinked = false; });
    connect(EdtInfoCode, &QLineEdit::editingFinished, this, &TFrmMadeSafeEdit::InfoCodeExit);
    connect(EdtGoodsCode, &QLineEdit::editingFinished, this, &TFrmMadeSafeEdit::GoodsCodeExit);
}

void TFrmMadeSafeEdit::prepareFields()
{
    FillDictCombo(CmbRanyouType, diProductionCheckType);
}

void TFrmMadeSafeEdit::loadRecord(int key, const QSqlRecord& row)
{
    Grid->load(DM_data->db(), SafetyItemsSql(), {{QStringLiteral(":key"), key}});
    Grid->setReadOnly(mode() == View);
    CmbRanyouType->setEnabled(mode() != View);
    EdtBeginDate->setReadOnly(mode() == View);
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    EdtInfoCode->setText(text("InfoCode"));
    m_orderKey = row.value(QStringLiteral("ScRecNum")).toInt();
    // An empty number needs no order and counts as linked, as does a number stored with its order
    // key. A number stored without a key reads as 0 here and counts as not linked, so it is looked
    // up when the box is left or the record is checked.
    m_orderLinked = EdtInfoCode->text().trimmed().isEmpty() || m_orderKey > 0;
    // A new record starts with the document date as its inspection date, so EdtDanDate must
    // already be filled when this runs.
    EdtBeginDate->setDateTime(key > 0 ? row.value(QStringLiteral("BeginDate")).toDateTime() : EdtDanDate->dateTime());
    // Null is tested first because toInt() would turn it into 0, which could not be told from a
    // real ID of 0. A record without a type shows no selection.
    CmbRanyouType->setCurrentIndex(row.value(QStringLiteral("RanyouType")).isNull()
                                       ? -1
                                       : ComboIndexOfID(CmbRanyouType, row.value(QStringLiteral("RanyouType")).toInt()));
    EdtFuNotes->setText(text("FuNotes"));
    showGoods(row.value(QStringLiteral("GoodsCode")).toInt());
    EdtDanLianxiName->setText(text("DanLianxiName"));
    EdtChuliMan->setText(text("ChuliMan"));
    EdtChuliResult->setText(text("ChuliResult"));
    showOptionalDate(EdtEndDate, row.value(QStringLiteral("EndDate")));
    showOptionalDate(EdtNextDate, row.value(QStringLiteral("NextDate")));
}

// Keeps the key, the code box and the name box in step. A goods key of 0 clears both boxes, and a
// key that is not found does so as well, because safetyGoodsText() then leaves the code empty.
void TFrmMadeSafeEdit::showGoods(int goods)
{
    m_goods = goods;
    QString code;
    const QString name = goods > 0 ? safetyGoodsText(goods, &code) : QString();
    EdtGoodsCode->setText(code);
    EdtGoodsName->setText(name);
}

// Turns the number in the box into the key of an approved order and returns whether the box is
// settled. An empty box is settled with key 0. When the lookup fails, m_orderKey keeps its earlier
// value, so callers must go by the result or by m_orderLinked, not by the key.
bool TFrmMadeSafeEdit::linkOrder()
{
    const QString number = EdtInfoCode->text().trimmed();
    if (number.isEmpty()) {
        m_orderKey = 0;
        m_orderLinked = true;
        return true;
    }
    const int key = ApprovedOrderOfNumber(DM_data->db(), number);
    if (key <= 0) {
        ShowMessage(UnknownOrderText, QStringLiteral("系统提示"), MsgIcon::Warning);
        return false;
    }
    m_orderKey = key;
    m_orderLinked = true;
    return true;
}

void TFrmMadeSafeEdit::PickOrderClick()
{
    const QString number = m_pickOrder ? m_pickOrder() : PickProductionOrder(2);
    EdtInfoCode->setText(number);
    // setText() does not trigger textEdited, so the flag is cleared by hand. If the lookup then
    // fails, the number stays marked as open and is tried again later. An empty number from the
    // picker clears both the box and the link.
    m_orderLinked = false;
    linkOrder();
}

void TFrmMadeSafeEdit::InfoCodeExit()
{
    // editingFinished comes with Enter as well as with leaving the box. The flag avoids a second
    // lookup for a settled number, while a rejected one is looked up and reported again each time.
    if (!m_orderLinked && !EdtInfoCode->isReadOnly())
        linkOrder();
}

void TFrmMadeSafeEdit::PickGoodsClick()
{
    QString code;
    SelectGoods(code);
    // Here an empty code keeps the goods already shown, whereas an empty number in
    // PickOrderClick() removes the order.
    if (code.isEmpty())
        return;
    EdtGoodsCode->setText(code);
    // Called directly because setText() does not emit editingFinished.
    GoodsCodeExit();
}

void TFrmMadeSafeEdit::GoodsCodeExit()
{
    if (EdtGoodsCode->isReadOnly())
        return;
    const QString code = EdtGoodsCode->text().trimmed();
    if (code.isEmpty()) {
        m_goods = 0;
        EdtGoodsName->clear();
        return;
    }
    const int goods = PlanGoodsOfCode(DM_data->db(), code);
    if (goods <= 0) {
        // The typed code stays in the box and m_goods keeps the goods from before. The two may
        // differ until checkFields() looks the code up again.
        ShowInfo(SafetyUnknownGoods);
        return;
    }
    // A code that names the goods already held needs no new query for its name.
    if (goods != m_goods)
        showGoods(goods);
}

bool TFrmMadeSafeEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The read-only test keeps a record that is open for viewing from being changed by a double
    // click. The event is passed on afterwards, so the box's own handling still takes place.
    if (event->type() == QEvent::MouseButtonDblClick && watched == EdtInfoCode && !EdtInfoCode->isReadOnly())
        PickOrderClick();
    else if (event->type() == QEvent::MouseButtonDblClick && watched == EdtGoodsCode && !EdtGoodsCode->isReadOnly())
        PickGoodsClick();
    return TFrmRegisterEdit::eventFilter(watched, event);
}

bool TFrmMadeSafeEdit::checkFields()
{
    // writeFields() takes the ID of the current item, so an item has to be selected by then.
    if (CmbRanyouType->currentIndex() < 0 || CmbRanyouType->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("巡检类型不能为空!"), CmbRanyouType);
    if (EdtDanLianxiName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("巡检人员不能为空!"), EdtDanLianxiName);
    // a typed number is stored only as an approved order's, with its link
    if (!m_orderLinked && !linkOrder()) {
        // linkOrder() has already told the user what is wrong, so only the focus is moved here.
        EdtInfoCode->setFocus();
        return false;
    }
    // the goods stored are those whose code the box shows
    const QString code = EdtGoodsCode->text().trimmed();
    // The lookup is repeated because m_goods may still belong to an earlier code, for example
    // after GoodsCodeExit() rejected the typed one. An empty box gives 0 and passes, since goods
    // are optional.
    const int goods = code.isEmpty() ? 0 : PlanGoodsOfCode(DM_data->db(), code);
    if (!code.isEmpty() && goods <= 0)
        return refuse(SafetyUnknownGoods, EdtGoodsCode);
    m_goods = goods;
    return true;
}

void TFrmMadeSafeEdit::writeFields(QVariantMap& fields) const
{
    const bool linked = !EdtInfoCode->text().trimmed().isEmpty();
    fields.insert(QStringLiteral("GoodsCode"), NullableId(m_goods));
    fields.insert(QStringLiteral("FuNotes"), NullableText(EdtFuNotes->text()));
    fields.insert(QStringLiteral("InfoCode"), NullableText(EdtInfoCode->text()));
    fields.insert(QStringLiteral("DanLianxiName"), NullableText(EdtDanLianxiName->text()));
    fields.insert(QStringLiteral("ChuliMan"), NullableText(EdtChuliMan->text()));
    fields.insert(QStringLiteral("ChuliResult"), NullableText(EdtChuliResult->text()));
    // Without an order number the column becomes null instead of 0. With one, checkFields() has
    // made sure that m_orderKey belongs to the number in the box.
    fields.insert(QStringLiteral("ScRecNum"), linked ? QVariant(m_orderKey) : NullInt());
    fields.insert(QStringLiteral("RanyouType"), ComboItemID(CmbRanyouType, CmbRanyouType->currentIndex()));
    fields.insert(QStringLiteral("EndDate"), optionalDateValue(EdtEndDate));
    fields.insert(QStringLiteral("NextDate"), optionalDateValue(EdtNextDate));
    fields.insert(QStringLiteral("BeginDate"), NaiveTime(EdtBeginDate->dateTime()));
}

// Hands the grid's results on with the record's key and the created flag; the return value and the
// error come from that call unchanged.
bool TFrmMadeSafeEdit::writeLines(QSqlDatabase db, int key, bool created, QSqlError& error)
{
    return WriteCheckResults(db, QStringLiteral("MadeSafe_Detail"), key, created, Grid->results(), error);
}

// Only a view value of 1 opens the record for viewing; other values open it for editing. The
// dialog lives on the stack, which works because exec() returns only after it has closed.
void ShowSafetyInspection(int key, int view)
{
    TFrmMadeSafeEdit dialog(QApplication::activeWindow());
    dialog.openRecord(key, view == 1);
    dialog.exec();
}
