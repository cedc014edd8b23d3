/*
 * Lists production check records and edits them, with one list class and one dialog class for both
 * safety inspections and quality checks. CheckRecordListSpec() describes the list as data, and its
 * callbacks open the dialogs. In the dialog loadRecord() fills the fields and loadItems() the
 * result grid; on saving, checkFields() settles the order number and the product before
 * writeFields() and writeLines() supply what is stored. m_orderKey and m_orderLinked tie the typed
 * number to an order: an edit drops the flag and linkOrder() looks the number up again. In a
 * quality check the order brings the product and the product brings the items, while a safety
 * inspection has the same item query whatever the product.
 */
#include "production/CheckRecordForms.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/GoodsPicker.h"
#include "masterdata/Pickers.h"
#include "widgets/CheckResultGrid.h"
#include "production/UntMadeTaskCx.h"
#include "widgets/ColumnLimits.h"
#include "widgets/LeavingRule.h"
#include "widgets/NumberInput.h"
#include "widgets/RequiredLists.h"
#include "widgets/OrderEntry.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A text of the kind: the safety one or the quality one.
QString kindText(TProductionCheckType kind, const char* safety, const char* quality)
{
    // The titles are narrow literals, so the source has to stay UTF-8. A kind other than safety
    // gets the quality text.
    return QString::fromUtf8(kind == qcSafetyInspection ? safety : quality);
}
} // namespace

RegisterSpec CheckRecordListSpec(TProductionCheckType kind)
{
    const bool safety = kind == qcSafetyInspection;
    const auto k = [kind](const char* s, const char* q) { return kindText(kind, s, q); };
    RegisterSpec s;
    s.traits = CheckRecordTraits(kind);
    s.objectName = safety ? QStringLiteral("FrmMadeSafe") : QStringLiteral("FrmMadeMass");
    s.name = safety ? QStringLiteral("MadeSafeList") : QStringLiteral("MadeMassList");
    s.listSelect = CheckRecordListSelect(kind);
    // Each entry pairs a label with a column. The alias `a` has to be the one used by the
    // statement from CheckRecordListSelect().
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.DanDate")},
                   {k("巡检日期", "检查日期"), QStringLiteral("a.BeginDate")},
                   {QStringLiteral("完成日期"), QStringLiteral("a.EndDate")}};
    if (safety)
        s.dateKinds << FilterOption{QStringLiteral("下次巡检日期"), QStringLiteral("a.NextDate")};
    s.dateKinds << FilterOption{QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}
                << FilterOption{QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")};
    // NextDate is added behind the three shared entries, so this position means the same date for
    // both kinds. An entry put in front of them would shift the default.
    s.defaultDateKind = 1;
    if (safety)
        s.filters << FilterControl::dictionary(QStringLiteral("CmbRanyouType"), QStringLiteral("巡检类型"),
                                               QStringLiteral("a.RanyouType"), diProductionCheckType);
    s.filters << FilterControl::box(QStringLiteral("SelfCode"), QStringLiteral("商品编号"))
              << FilterControl::text(QStringLiteral("EdtNotes"), QStringLiteral("备注"), QStringLiteral("a.Notes"))
              << FilterControl::text(QStringLiteral("EdtDanhao"), QStringLiteral("单据编号"), QStringLiteral("a.Danhao"))
              << FilterControl::text(QStringLiteral("EdtInfoCode"), QStringLiteral("生产单号"), QStringLiteral("a.InfoCode"))
              << FilterControl::text(QStringLiteral("EdtFuNotes"), k("巡检说明", "检查说明"), QStringLiteral("a.FuNotes"))
              << FilterControl::text(QStringLiteral("EdtChuliResult"), k("巡检结果", "检查结果"),
                                     QStringLiteral("a.ChuliResult"))
              << FilterControl::text(QStringLiteral("EdtDanLianxiName"), k("巡检人员", "检查人员"),
                                     QStringLiteral("a.DanLianxiName"))
              << FilterControl::text(QStringLiteral("EdtChuliMan"), QStringLiteral("负责人"), QStringLiteral("a.ChuliMan"));
    const auto column = [](const QString& field, const QString& title, int width) {
        return GridColumn{field, title, width};
    };
    // Takes plain literals: field names are Latin-1, the Chinese titles need decoding from UTF-8.
    // BeginDate goes to column() directly because k() already returns a QString.
    const auto c = [&column](const char* field, const char* title, int width) {
        return column(QLatin1String(field), QString::fromUtf8(title), width);
    };
    s.columns = {c("DepartName", "部门", 80), c("DanDate", "制单日期", 120), c("Danhao", "单据编号", 100),
                 c("SelfCode", "商品编号", 90), c("GoodsName", "商品名称", 120), c("Model", "商品型号", 80),
                 column(QStringLiteral("BeginDate"), k("巡检日期", "检查日期"), 120), c("EndDate", "结束日期", 90),
                 c("InfoCode", "生产单号", 100)};
    // The kinds differ in order as well as in titles: safety shows FuNotes before ChuliResult,
    // quality after it.
    if (safety)
        s.columns << c("RanyouTypeName", "巡检类型", 80) << c("DanLianxiName", "巡检人员", 80) << c("ChuliMan", "负责人", 70)
                  << c("FuNotes", "巡检说明", 120) << c("ChuliResult", "巡检结果", 120);
    else
        s.columns << c("DanLianxiName", "检查人员", 80) << c("ChuliMan", "负责人", 70) << c("CheckNumber", "检查数量", 70)
                  << c("HegeNumber", "合格数量", 70) << c("ChuliResult", "检查结果", 120) << c("FuNotes", "检查说明", 120);
    s.columns << c("InoutName", "单据状态", 90) << c("InputManName", "制单人", 70) << c("JsManName", "经办人", 70)
              << c("CheckManName", "审核人", 70) << c("CheckDate", "审核日期", 120) << c("PrintManName", "打印人", 70)
              << c("PrintDate", "打印日期", 120) << c("PrintNum", "打印次数", 60) << c("Notes", "备注", 120);
    // Has to match the name of the filter box added above, the one filter there that is given no
    // column.
    s.goodsFilter = QStringLiteral("SelfCode");
    s.goodsPicker = PickGoodsCode;
    s.panelHeight = 160;
    // The list hands over a bool, while the Show functions take a number and open the record for
    // viewing just when it is 1.
    if (safety)
        s.openEditor = [](int key, bool view) { ShowSafetyInspection(key, view ? 1 : 0); };
    else
        s.openEditor = [](int key, bool view) { ShowQualityCheck(key, view ? 1 : 0); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmCheckRecordList::TFrmCheckRecordList(TProductionCheckType kind, QWidget* parent)
    : TFrmRegisterList(CheckRecordListSpec(kind), parent), m_kind(kind)
{
}

namespace {
RegisterEditSpec checkEditSpec(TProductionCheckType kind)
{
    RegisterEditSpec s;
    s.objectName = kind == qcSafetyInspection ? QStringLiteral("FrmMadeSafeEdit") : QStringLiteral("FrmMadeMassEdit");
    s.caption = kindText(kind, "安全巡检记录", "质量检查记录");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

QList<QPair<QString, QString>> itemColumns(TProductionCheckType kind)
{
    if (kind == qcSafetyInspection)
        return {{QStringLiteral("TypeName"), QStringLiteral("巡检大类")},
                {QStringLiteral("MinTypeName"), QStringLiteral("巡检小类")},
                {QStringLiteral("Notes"), QStringLiteral("参数说明")}};
    // CheckValue must be among these fields, because the constructor names it to the grid as the
    // column of measured values. Safety inspections have no such value and pass an empty name.
    return {{QStringLiteral("TypeName"), QStringLiteral("质检大类")},
            {QStringLiteral("MinTypeName"), QStringLiteral("质检小类")},
            {QStringLiteral("BeginValue"), QStringLiteral("指标下限")},
            {QStringLiteral("EndValue"), QStringLiteral("指标上限")},
            {QStringLiteral("CheckValue"), QStringLiteral("检查值")},
            {QStringLiteral("Notes"), QStringLiteral("参数说明")}};
}
} // namespace

// Creates just the inputs of its own kind, so later code has to test the pointer or safety()
// before it touches CmbRanyouType, EdtNextDate, EdtCheckNumber or EdtHegeNumber. m_kind is set
// before the body runs.
TFrmCheckRecordEdit::TFrmCheckRecordEdit(TProductionCheckType kind, QWidget* parent)
    : TFrmRegisterEdit(CheckRecordTraits(kind), checkEditSpec(kind), parent), m_kind(kind)
{
    const auto k = [kind](const char* s, const char* q) { return kindText(kind, s, q); };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    EdtInfoCode = columnEdit(QStringLiteral("EdtInfoCode"), QStringLiteral("InfoCode"));
    // Lets eventFilter() see the double click that opens the order picker.
    EdtInfoCode->installEventFilter(this);
    EdtBeginDate = new QDateTimeEdit(this);
    EdtBeginDate->setObjectName(QStringLiteral("EdtBeginDate"));
    EdtBeginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EdtFuNotes = edit("EdtFuNotes");
    LimitToLength(EdtFuNotes, 60);  // the dialog's own bound, below the column's
    EdtGoodsCode = edit("EdtGoodsCode");
    EdtGoodsCode->setMaxLength(50);
    EdtGoodsName = edit("EdtGoodsName");
    EdtGoodsName->setReadOnly(true);
    EdtGoodsName->setProperty("readOnlyField", true);
    m_goodsBox = new GoodsCodeBox(EdtGoodsCode, EdtGoodsName, true, this);
    // another product brings its own quality items
    connect(m_goodsBox, &GoodsCodeBox::goodsChanged, this, [this] {
        // The safety query doesn't depend on the product, so a change of goods leaves that grid,
        // and the results already entered in it, alone.
        if (!safety())
            loadItems();
    });
    EdtDanLianxiName = columnEdit(QStringLiteral("EdtDanLianxiName"), QStringLiteral("DanLianxiName"));
    EdtChuliMan = columnEdit(QStringLiteral("EdtChuliMan"), QStringLiteral("ChuliMan"));
    EdtChuliResult = columnEdit(QStringLiteral("EdtChuliResult"), QStringLiteral("ChuliResult"));
    EdtEndDate = addOptionalDate(QStringLiteral("EdtEndDate"));

    addField(QStringLiteral("生产单号"), withButton(EdtInfoCode, [this] { PickOrderClick(); }));
    addField(k("巡检日期", "检查日期"), EdtBeginDate);
    if (safety()) {
        CmbRanyouType = new DictComboBox(this);
        CmbRanyouType->setObjectName(QStringLiteral("CmbRanyouType"));
        addField(QStringLiteral("巡检类型"), CmbRanyouType);
    }
    addField(k("巡检说明", "检查说明"), EdtFuNotes);
    addField(QStringLiteral("商品编号"), withButton(EdtGoodsCode, [this] { PickGoodsClick(); }));
    addField(QStringLiteral("商品名称"), EdtGoodsName);
    addField(k("巡检人员", "检查人员"), EdtDanLianxiName);
    addField(QStringLiteral("负责人"), EdtChuliMan);
    addField(k("巡检结果", "检查结果"), EdtChuliResult);
    addField(QStringLiteral("结束日期"), EdtEndDate);
    if (safety()) {
        EdtNextDate = addOptionalDate(QStringLiteral("EdtNextDate"));
        addField(QStringLiteral("下次巡检"), EdtNextDate);
    } else {
        EdtCheckNumber = edit("EdtCheckNumber");
        EdtHegeNumber = edit("EdtHegeNumber");
        for (QLineEdit* e : {EdtCheckNumber, EdtHegeNumber})
            SetNumberInput(e, NumberInput::decimals());
        addField(QStringLiteral("抽检数量"), EdtCheckNumber);
        addField(QStringLiteral("合格数量"), EdtHegeNumber);
    }

    Grid = new CheckResultGrid(itemColumns(kind), k("检验意见", "检查意见"),
                               safety() ? QString() : QStringLiteral("CheckValue"), this);
    // The remark cells are bounded by the same table that writeLines() later writes to.
    LimitCellsToColumn(Grid, Grid->remarkColumn(), resultsTable(), QStringLiteral("ResultNote"));
    setResultGrid(Grid);

    // Qt emits textEdited for the user's typing but not for setText(). Loading a record therefore
    // keeps the flag, and PickOrderClick() has to drop it by itself.
    connect(EdtInfoCode, &QLineEdit::textEdited, this, [this] { m_orderLinked = false; });
    SetEditingFinishedRule(EdtInfoCode, [this] { InfoCodeExit(); });
}

void TFrmCheckRecordEdit::prepareFields()
{
    // Only a safety inspection has this list; for a quality check there is nothing to fill.
    if (CmbRanyouType) {
        FillDictCombo(CmbRanyouType, diProductionCheckType);
        requireList(CmbRanyouType, DictionaryList(diProductionCheckType));
    }
}

// Fills the grid with the items to judge for the record key(). For a quality check the way leads
// from the product shown in the goods box to its catalog node and from there to the node's items,
// so the box must be set first.
void TFrmCheckRecordEdit::loadItems()
{
    const QVariantMap record{{QStringLiteral(":key"), key()}};
    if (safety()) {
        Grid->load(DM_data->db(), SafetyItemsSql(), record);
        return;
    }
    const int goods = m_goodsBox->goods();
    const int node = goods > 0 ? QualityNodeOf(DM_data->db(), goods) : -1;
    // No product gives -1, and a lookup result below 1 counts the same. The grid is emptied so
    // that the items of the product shown before can't be saved with this record.
    if (node < 1) {
        Grid->clearItems();
        return;
    }
    QVariantMap values = record;
    values.insert(QStringLiteral(":node"), node);
    Grid->load(DM_data->db(), QualityItemsSql(), values);
}

void TFrmCheckRecordEdit::loadRecord(int key, const QSqlRecord& row)
{
    const bool view = mode() == View;
    Grid->setReadOnly(view);
    if (CmbRanyouType)
        CmbRanyouType->setEnabled(!view);
    EdtBeginDate->setReadOnly(view);
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    EdtInfoCode->setText(text("InfoCode"));
    m_orderKey = row.value(QStringLiteral("ScRecNum")).toInt();
    // An empty number needs no order, and a stored ScRecNum such as 12 is taken as the link. A
    // number whose ScRecNum is NULL reads as 0 and counts as not linked, so it is looked up when
    // the field is left or the record is saved.
    m_orderLinked = EdtInfoCode->text().trimmed().isEmpty() || m_orderKey > 0;
    // A new record starts with the document date, so EdtDanDate must already be filled when this
    // runs.
    EdtBeginDate->setDateTime(key > 0 ? row.value(QStringLiteral("BeginDate")).toDateTime() : EdtDanDate->dateTime());
    if (CmbRanyouType)
        ComboShowDictValue(CmbRanyouType, row.value(QStringLiteral("RanyouType")));
    EdtFuNotes->setText(text("FuNotes"));
    // A NULL GoodsCode reads as 0, which shows no product and empties a quality grid.
    showGoods(row.value(QStringLiteral("GoodsCode")).toInt());
    // showGoods() has already loaded the items of a quality check; for a safety inspection it
    // doesn't, so they are loaded here.
    if (safety())
        loadItems();
    EdtDanLianxiName->setText(text("DanLianxiName"));
    EdtChuliMan->setText(text("ChuliMan"));
    EdtChuliResult->setText(text("ChuliResult"));
    showOptionalDate(EdtEndDate, row.value(QStringLiteral("EndDate")));
    if (EdtNextDate)
        showOptionalDate(EdtNextDate, row.value(QStringLiteral("NextDate")));
    if (EdtCheckNumber) {
        // NULL stays an empty input instead of turning into 0. Fifteen significant digits hide the
        // rounding noise of a double and drop trailing zeros: 12.5000 shows as 12.5.
        const auto figure = [&row](const char* column) {
            const QVariant v = row.value(QLatin1String(column));
            return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
        };
        EdtCheckNumber->setText(figure("CheckNumber"));
        EdtHegeNumber->setText(figure("HegeNumber"));
    }
}

// The box is set first because loadItems() asks it for the product.
void TFrmCheckRecordEdit::showGoods(int goods)
{
    m_goodsBox->show(goods);
    if (!safety())
        loadItems();
}

// Ties the typed number to an approved order. True means the number is empty or its order was
// found; after false the caller must not save. The lookup gives a key above 0 for an order found,
// 0 for none and a negative value for a failed query.
bool TFrmCheckRecordEdit::linkOrder()
{
    const QString number = EdtInfoCode->text().trimmed();
    if (number.isEmpty()) {
        m_orderKey = 0;
        m_orderLinked = true;
        return true;
    }
    QSqlError error;
    const int key = ApprovedOrderOfNumber(DM_data->db(), number, &error);
    if (key < 0) {
        // not looked up: the number stays and is looked up again
        LogError(error, objectName(), QStringLiteral("linkOrder"), number);
        // m_orderLinked is still false here, so a short loss of the database costs the user
        // nothing but another attempt.
        return false;
    }
    if (key == 0) {
        ShowMessage(UnknownOrderText, QStringLiteral("系统提示"), MsgIcon::Warning);
        // nothing of an order the picker would not offer stays on the form
        EdtInfoCode->clear();
        // The field is now empty, which counts as linked; otherwise leaving it would look it up
        // again.
        m_orderKey = 0;
        m_orderLinked = true;
        // In a quality check the product belongs to the order and goes with it. In a safety
        // inspection it is entered on its own and stays.
        if (!safety())
            showGoods(0);
        return false;
    }
    m_orderKey = key;
    m_orderLinked = true;
    // a quality check is of the order's product
    if (!safety()) {
        // If the order yields no product, the goods already shown are kept.
        const int product = OrderProductOf(DM_data->db(), key);
        if (product > 0)
            showGoods(product);
    }
    return true;
}

// Leaves out EdtGoodsName, which is read-only, and the inputs of the other kind, which were not
// created.
QList<QWidget*> TFrmCheckRecordEdit::entryOrder() const
{
    QList<QWidget*> order{EdtNumber, EdtDanDate, EdtInfoCode, EdtBeginDate};
    if (safety())
        order << CmbRanyouType;
    order << EdtFuNotes << EdtGoodsCode << EdtDanLianxiName << EdtChuliMan << EdtChuliResult << EdtEndDate;
    if (safety())
        order << EdtNextDate;
    else
        order << EdtCheckNumber << EdtHegeNumber;
    return order << CmbPerson << CmbDepart << MemoNotes;
}

void TFrmCheckRecordEdit::PickOrderClick()
{
    // m_pickOrder takes the place of the picker dialog when it is set. An empty result clears the
    // number, and linkOrder() then removes the link as well.
    const QString number = m_pickOrder ? m_pickOrder() : PickProductionOrder(2);
    EdtInfoCode->setText(number);
    m_orderLinked = false;
    linkOrder();
}

// The flag keeps an unchanged number from being looked up each time the field is left, and a
// record opened for viewing is not looked up at all.
void TFrmCheckRecordEdit::InfoCodeExit()
{
    if (!m_orderLinked && !EdtInfoCode->isReadOnly())
        linkOrder();
}

bool TFrmCheckRecordEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == EdtInfoCode && !EdtInfoCode->isReadOnly())
        PickOrderClick();
    // The event is passed on after the picker too, so the base class still gets to see it.
    return TFrmRegisterEdit::eventFilter(watched, event);
}

// Plain checks for empty fields come first, then those that may query the database. The order is
// settled before the goods, because linking an order can replace the product of a quality check.
bool TFrmCheckRecordEdit::checkFields()
{
    if (safety() && ComboDictValue(CmbRanyouType).isNull())
        return refuse(QStringLiteral("巡检类型不能为空!"), CmbRanyouType);
    // linkOrder() accepts an empty number, so a quality check without an order has to be stopped
    // here.
    if (!safety() && EdtInfoCode->text().trimmed().isEmpty())
        return refuse(QStringLiteral("生产单号不能为空!"), EdtInfoCode);
    if (EdtDanLianxiName->text().trimmed().isEmpty())
        return refuse(kindText(m_kind, "巡检人员不能为空!", "检查人员不能为空!"), EdtDanLianxiName);
    // a typed number is stored only as an approved order's, with its link
    if (!m_orderLinked && !linkOrder()) {
        EdtInfoCode->setFocus();
        return false;
    }
    // the goods stored are those whose code the box shows
    const std::optional<int> typed = m_goodsBox->typedGoods();
    // Without a value the save stops with no message from here. A negative value is a code that
    // matches no product and is refused below, while 0 goes through.
    if (!typed) {
        EdtGoodsCode->setFocus();
        return false;
    }
    const int goods = *typed;
    if (goods < 0)
        return refuse(UnknownGoodsText, EdtGoodsCode);
    // The typed code names another product than the one loaded. A safety inspection takes it over
    // and goes on saving.
    if (goods != m_goodsBox->goods()) {
        showGoods(goods);
        // another product brings other items: they are judged first
        if (!safety())
            return false;
    }
    // a measured value is a figure of the column (judged rows only are written)
    static const QRegularExpression Figure(QStringLiteral("^-?\\d{1,14}(\\.\\d{1,4})?$"));
    // The pattern allows 1 to 14 digits and up to 4 decimals: 12 and -0.25 pass, .5 and 1.23456
    // are refused. A row with flag 0 is skipped whatever its value.
    for (const CheckResult& r : Grid->results())
        if (r.flag > 0 && !r.value.isNull() && !Figure.match(r.value.toString()).hasMatch())
            return refuse(QStringLiteral("检查值输入错误!"), Grid);
    return true;
}

// Relies on checkFields() having passed: it takes m_orderKey and the product in the goods box as
// they stand and looks nothing up.
void TFrmCheckRecordEdit::writeFields(QVariantMap& fields) const
{
    const bool linked = !EdtInfoCode->text().trimmed().isEmpty();
    fields.insert(QStringLiteral("GoodsCode"), NullableId(m_goodsBox->goods()));
    fields.insert(QStringLiteral("FuNotes"), NullableText(EdtFuNotes->text()));
    fields.insert(QStringLiteral("InfoCode"), NullableText(EdtInfoCode->text()));
    fields.insert(QStringLiteral("DanLianxiName"), NullableText(EdtDanLianxiName->text()));
    fields.insert(QStringLiteral("ChuliMan"), NullableText(EdtChuliMan->text()));
    fields.insert(QStringLiteral("ChuliResult"), NullableText(EdtChuliResult->text()));
    // Without a number the link is stored as NULL and not as 0, whatever m_orderKey holds.
    fields.insert(QStringLiteral("ScRecNum"), linked ? QVariant(m_orderKey) : NullInt());
    fields.insert(QStringLiteral("EndDate"), optionalDateValue(EdtEndDate));
    fields.insert(QStringLiteral("BeginDate"), NaiveTime(EdtBeginDate->dateTime()));
    // Each kind adds just its own columns; the inputs of the other kind don't exist.
    if (safety()) {
        fields.insert(QStringLiteral("RanyouType"), ComboDictValue(CmbRanyouType));
        fields.insert(QStringLiteral("NextDate"), optionalDateValue(EdtNextDate));
    } else {
        fields.insert(QStringLiteral("CheckNumber"), FloatOrNull(EdtCheckNumber->text()));
        fields.insert(QStringLiteral("HegeNumber"), FloatOrNull(EdtHegeNumber->text()));
    }
}

// The constructor bounds the remark by this table's ResultNote, so both tables need that column.
QString TFrmCheckRecordEdit::resultsTable() const
{
    return safety() ? QStringLiteral("MadeSafe_Detail") : QStringLiteral("MadeMass_Detail");
}

bool TFrmCheckRecordEdit::writeLines(QSqlDatabase db, int key, bool created, QSqlError& error)
{
    // Uses the connection passed in rather than DM_data->db(), so the lines belong to any
    // transaction the caller has open on it.
    return WriteCheckResults(db, resultsTable(), key, created, Grid->results(), error);
}

void ShowSafetyInspection(int key, int view)
{
    // openRecord() has to come before exec(), which returns when the dialog is closed. Just 1
    // means viewing; another number opens the record for editing.
    TFrmMadeSafeEdit dialog(QApplication::activeWindow());
    dialog.openRecord(key, view == 1);
    dialog.exec();
}

void ShowQualityCheck(int key, int view)
{
    TFrmMadeMassEdit dialog(QApplication::activeWindow());
    dialog.openRecord(key, view == 1);
    dialog.exec();
}
