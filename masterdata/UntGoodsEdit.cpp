/*
 * Edits one goods record in a dialog and opens the dialog for a node of the goods catalog.
 * setGoods fixes the node and id and loads the boxes; saveRecord collects them into a record and
 * hands it to the store. The id, node and version kept by the dialog must belong to what the boxes
 * show, so each path that changes the record goes through showRecord. After a first successful
 * save an added record is treated as an existing one.
 */
#include "masterdata/UntGoodsEdit.h"

#include "core/CatalogTree.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A null gives an empty box rather than "0", so an amount that was never entered stays distinct
// from zero. Fifteen significant digits hide binary rounding noise: 0.30000000000000004 shows as
// 0.3.
QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}
} // namespace

TFrmGoodsEdit::TFrmGoodsEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("商品基础信息"), QStringLiteral("商品基础信息"), SaveAndClose | SaveAndNew, parent)
{
    setObjectName(QStringLiteral("FrmGoodsEdit"));
    setRecordTable(QStringLiteral("GoodsInfoList"));
    // a figure's box has no text column
    const auto edit = [this](const char* name, const char* column = nullptr) {
        return columnEdit(QLatin1String(name), QLatin1String(column));
    };
    EdtCode = edit("EdtCode", "SelfCode");
    EdtName = edit("EdtName", "GoodsName");
    CmbType = new QComboBox(this);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    // The index in this list is the stored type, 0 or 1, so the order of the entries must not
    // change.
    CmbType->addItems({QStringLiteral("辅料"), QStringLiteral("商品")});
    EdtModel = edit("EdtModel", "Model");
    EdtStyle = edit("EdtStyle", "Style");
    EdtUnit = edit("EdtUnit", "Unit");
    EdtFactoryCode = edit("EdtFactoryCode", "ChucangCode");
    EdtFactoryCode2 = edit("EdtFactoryCode2", "ChucangCode2");
    EdtOrigin = edit("EdtOrigin", "Chandi");
    EdtBrand = edit("EdtBrand", "Changjia");
    EdtSeries = edit("EdtSeries", "GoodsNameMin");
    EdtVolume = edit("EdtVolume");
    EdtCommission = edit("EdtCommission");
    EdtBuyPrice = edit("EdtBuyPrice");
    EdtSalePrice = edit("EdtSalePrice");
    EdtSalePrice2 = edit("EdtSalePrice2");
    EdtPoints = edit("EdtPoints");
    EdtTransportFee = edit("EdtTransportFee");
    EdtPorterageFee = edit("EdtPorterageFee");
    EdtBarCode = edit("EdtBarCode", "Tiaoma");
    EdtRange = edit("EdtRange", "ShihePmxh");
    EdtMaxNumber = edit("EdtMaxNumber");
    EdtMinNumber = edit("EdtMinNumber");
    // the key filters: digits and "." for amounts, digits for stock levels
    for (QLineEdit* e : numberEdits())
        SetNumberInput(e, NumberInput::decimals());
    // Nine digits allow at most 999999999, which fits a 32-bit int; a tenth digit could pass its
    // limit of 2147483647.
    for (QLineEdit* e : {EdtMaxNumber, EdtMinNumber}) {
        SetNumberInput(e, NumberInput::digits());
        e->setMaxLength(9);
    }
    ChkDisabled = new QCheckBox(QStringLiteral("停用"), this);
    ChkDisabled->setObjectName(QStringLiteral("ChkDisabled"));
    ChkAllowNegative = new QCheckBox(QStringLiteral("允许负库存"), this);
    ChkAllowNegative->setObjectName(QStringLiteral("ChkAllowNegative"));
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setMaximumHeight(70);

    auto* grid = new QGridLayout;
    int cell = 0;
    // Places the caption and box pairs two to a row, in columns 0 and 1 or 2 and 3. Cell 5, for
    // example, lands in row 2 with its caption in column 2 and its box in column 3.
    auto add = [&](const QString& caption, QWidget* w, bool required = false) {
        auto* label = new QLabel(caption, this);
        if (required)
            label->setStyleSheet(QStringLiteral("color: red"));
        grid->addWidget(label, cell / 2, (cell % 2) * 2);
        grid->addWidget(w, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    };
    add(QStringLiteral("商品编号"), EdtCode, true);
    add(QStringLiteral("商品名称"), EdtName, true);
    add(QStringLiteral("商品类型"), CmbType);
    add(QStringLiteral("商品型号"), EdtModel);
    add(QStringLiteral("商品规格"), EdtStyle);
    add(QStringLiteral("单    位"), EdtUnit);
    add(QStringLiteral("出厂编码"), EdtFactoryCode);
    add(QStringLiteral("出厂编码2"), EdtFactoryCode2);
    add(QStringLiteral("产    地"), EdtOrigin);
    add(QStringLiteral("商品品牌"), EdtBrand);
    add(QStringLiteral("商品系列"), EdtSeries);
    add(QStringLiteral("体积大小"), EdtVolume);
    add(QStringLiteral("单件提成"), EdtCommission);
    add(QStringLiteral("采购价格"), EdtBuyPrice);
    add(QStringLiteral("销售价格"), EdtSalePrice);
    add(QStringLiteral("销售价格2"), EdtSalePrice2);
    add(QStringLiteral("商品积分"), EdtPoints);
    add(QStringLiteral("运 输 费"), EdtTransportFee);
    add(QStringLiteral("搬 运 费"), EdtPorterageFee);
    add(QStringLiteral("条    码"), EdtBarCode);
    add(QStringLiteral("适用范围"), EdtRange);
    add(QStringLiteral("最大库存"), EdtMaxNumber);
    add(QStringLiteral("最小库存"), EdtMinNumber);
    auto* state = new QGroupBox(QStringLiteral("商品状态"), this);
    auto* stateRow = new QHBoxLayout(state);
    stateRow->addWidget(ChkDisabled);
    stateRow->addWidget(ChkAllowNegative);
    // Starts below the pairs: with 23 cells the last one is in row 11, the state group takes row
    // 12 and the notes row 13.
    grid->addWidget(state, cell / 2 + 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), cell / 2 + 2, 0);
    grid->addWidget(MemoNotes, cell / 2 + 2, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow());
    resize(560, 560);
    // the input-method name is not applied on this platform (ApplyFormSkin)
    ApplyFormSkin(this);
    // Comes last because it fills the boxes, which must all exist. The dialog thus starts as an
    // empty new record until a caller picks another.
    setGoods(0, 0);
}

// The order matters: showRecord matches these boxes with its list of values by position, so a box
// added or moved here needs the same change there.
QList<QLineEdit*> TFrmGoodsEdit::numberEdits() const
{
    return {EdtVolume, EdtCommission, EdtBuyPrice, EdtSalePrice, EdtSalePrice2, EdtPoints, EdtTransportFee,
            EdtPorterageFee};
}

// An id of 0 or below means a new record. The members are set first because load works from them.
void TFrmGoodsEdit::setGoods(int node, int id)
{
    m_node = node;
    m_id = id;
    setMode(id > 0 ? Modify : Add);
    load();
}

// Fills the boxes from the store, or empties them when there is no id or the record cannot be
// read.
void TFrmGoodsEdit::load()
{
    GoodsRecord r;
    if (m_id > 0 && Goods::read(DM_data->db(), m_id, &r)) {
        // opened from a search without a selected node: "保存|新增" files
        // the next goods beside this one
        if (m_node < 0)
            m_node = r.nodeId;
    } else {
        // Drops whatever a failed read may have left in the record.
        r = {};
    }
    showRecord(r);
}

// Puts a whole record into the boxes, each one included, so nothing of the record shown before
// remains.
void TFrmGoodsEdit::showRecord(const GoodsRecord& r)
{
    // Kept for the next save, which sends it along with an existing record.
    setRecordVersion(r.version);
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    // Any type other than 0 is shown as the second entry.
    CmbType->setCurrentIndex(r.type == 0 ? 0 : 1);
    EdtModel->setText(r.model);
    EdtStyle->setText(r.style);
    EdtUnit->setText(r.unit);
    EdtFactoryCode->setText(r.factoryCode);
    EdtFactoryCode2->setText(r.factoryCode2);
    EdtOrigin->setText(r.origin);
    EdtBrand->setText(r.brand);
    EdtSeries->setText(r.series);
    const QVariantList numbers{r.volume,     r.commission, r.buyPrice,     r.salePrice,
                               r.salePrice2, r.points,     r.transportFee, r.porterageFee};
    const QList<QLineEdit*> edits = numberEdits();
    // Pairs boxes and values by index; both lists hold the same eight figures in the same order.
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(numberText(numbers[i]));
    EdtBarCode->setText(r.barCode);
    EdtRange->setText(r.rangeOfUse);
    // Here too a null level leaves the box empty, while a stored 0 is shown as "0".
    EdtMaxNumber->setText(r.maxNumber.isNull() ? QString() : QString::number(r.maxNumber.toInt()));
    EdtMinNumber->setText(r.minNumber.isNull() ? QString() : QString::number(r.minNumber.toInt()));
    ChkDisabled->setChecked(r.flags & gfDisabled);
    ChkAllowNegative->setChecked(r.flags & gfAllowNegative);
    MemoNotes->setPlainText(r.notes);
}

// Builds the record afresh from the boxes and saves it. Returns true only when the store accepted
// it; on failure the boxes, id and mode stay unchanged, so the user can correct the entry and try
// again.
bool TFrmGoodsEdit::saveRecord()
{
    GoodsRecord r;
    // Id 0 stands for a new record, which has no earlier version to send.
    r.id = mode() == Add ? 0 : m_id;
    r.version = r.id > 0 ? recordVersion() : QString();
    r.nodeId = m_node;
    r.code = EdtCode->text();
    r.name = EdtName->text();
    // With nothing selected the index is -1, and type 1 is used instead.
    r.type = CmbType->currentIndex() < 0 ? 1 : CmbType->currentIndex();
    r.model = EdtModel->text();
    r.style = EdtStyle->text();
    r.unit = EdtUnit->text();
    r.factoryCode = EdtFactoryCode->text();
    r.factoryCode2 = EdtFactoryCode2->text();
    r.origin = EdtOrigin->text();
    r.brand = EdtBrand->text();
    r.series = EdtSeries->text();
    r.volume = FloatOrNull(EdtVolume->text());
    r.commission = FloatOrNull(EdtCommission->text());
    r.buyPrice = FloatOrNull(EdtBuyPrice->text());
    r.salePrice = FloatOrNull(EdtSalePrice->text());
    r.salePrice2 = FloatOrNull(EdtSalePrice2->text());
    r.points = FloatOrNull(EdtPoints->text());
    r.transportFee = FloatOrNull(EdtTransportFee->text());
    r.porterageFee = FloatOrNull(EdtPorterageFee->text());
    r.barCode = EdtBarCode->text();
    r.rangeOfUse = EdtRange->text();
    r.notes = MemoNotes->toPlainText();
    // The two check boxes are packed into one number, with the same bits that showRecord tests.
    r.flags = (ChkDisabled->isChecked() ? gfDisabled : 0) | (ChkAllowNegative->isChecked() ? gfAllowNegative : 0);
    r.maxNumber = IntegerOrNull(EdtMaxNumber->text());
    r.minNumber = IntegerOrNull(EdtMinNumber->text());
    Goods::Problem problem;
    if (!Goods::save(DM_data->db(), r, &problem)) {
        // An empty problem means the save failed without a cause the user could correct, so only a
        // general message is given. Otherwise the message names the cause, and the focus goes to
        // the code or name box if one of them is at fault.
        if (problem.isEmpty()) {
            ShowInfo(QStringLiteral("保存失败,请重新操作!"));
            return false;
        }
        ShowWarning(problem.message);
        if (problem.field == Goods::Problem::Field::Code)
            EdtCode->setFocus();
        else if (problem.field == Goods::Problem::Field::Name)
            EdtName->setFocus();
        return false;
    }
    // The record after the save is now the one shown, so its version replaces the one read on
    // loading. A second save would otherwise send the earlier version.
    setRecordVersion(r.version);
    // a new item is now the one shown: the next save modifies it
    if (mode() == Add) {
        m_id = r.id;
        setMode(Modify);
    }
    m_saved = true;
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// Prepares the form for the next new record. The node is kept, so the next goods go under the same
// node, and with m_id at 0 the next save sends id 0 whichever mode is set.
void TFrmGoodsEdit::resetRecord()
{
    m_id = 0;
    GoodsRecord empty;
    empty.type = 0;  // "保存|新增" starts the next goods as "辅料"
    showRecord(empty);
    EdtCode->setFocus();
}

// Moves the form to another row of the list it was opened from. Only the id is taken from the
// list; the rest is read from the store by load.
void TFrmGoodsEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    // The GoodsCode field holds the numeric record id that load needs, not the code the user
    // types, which belongs to SelfCode.
    m_id = m->value(row, m->fieldIndex(QStringLiteral("GoodsCode"))).toInt();
    setMode(Modify);
    load();
}

// Runs the dialog until it is closed. The result of exec() is ignored and saved() is returned
// instead, since a record may have been saved before the dialog is dismissed, as with save and
// new.
bool EditGoods(int node, int id, DataGrid* list)
{
    TFrmGoodsEdit dialog(QApplication::activeWindow());
    dialog.setGoods(node, id);
    dialog.setBrowseList(list);
    dialog.exec();
    return dialog.saved();
}

// Supplies only the goods catalog's specification and the caption; the behaviour comes from
// CatalogNodeDialog.
TFrmGoodsListMuluEdit::TFrmGoodsListMuluEdit(QWidget* parent)
    : CatalogNodeDialog(Goods::catalogSpec(), QStringLiteral("商品目录"), parent)
{
    setObjectName(QStringLiteral("FrmGoodsListMuluEdit"));
}

// Returns true only if the dialog was accepted, so a cancelled one gives false.
bool EditGoodsCatalogNode(int mode, int id)
{
    TFrmGoodsListMuluEdit dialog(QApplication::activeWindow());
    dialog.setMode(mode, id);
    return dialog.exec() == QDialog::Accepted;
}
