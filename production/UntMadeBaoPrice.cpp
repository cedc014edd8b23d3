/*
 * Lists production quotations and edits a single quotation together with the deal that may follow
 * from it. listSpec describes the list to a general register form, and appendMemberConditions adds
 * the limit to the stores the operator may see. The editor fills in the steps of a general edit
 * form: choices, loading, checking and collecting values. The goods are held by a GoodsCodeBox
 * shared by these steps: loadRecord sets it, checkFields settles what was typed, and writeFields
 * takes the result from it.
 */
#include "production/UntMadeBaoPrice.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/StatementCache.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/QueryServices.h"
#include "core/PrintCounters.h"
#include "core/SqlBinding.h"
#include "masterdata/GoodsPicker.h"
#include "masterdata/Pickers.h"
#include "production/CheckRecordForms.h"
#include "production/CheckRecords.h"
#include "production/GoodsCodeBox.h"
#include "widgets/ColumnLimits.h"
#include "widgets/GridLayout.h"
#include "widgets/NumberInput.h"
#include "widgets/OrderEntry.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>

namespace {
// Used by the store filter of the list and by the store box of the editor, so both offer the same
// partners. It begins with " and" because it extends an existing condition.
const QString StorePartners = QStringLiteral(" and LeixingFlag = 1");
} // namespace

// Static, as the constructor passes the result to the base. Columns are addressed through the
// alias a, which the list query must keep.
RegisterSpec TFrmMadeBaoPrice::listSpec()
{
    RegisterSpec s;
    s.traits = QuotationTraits();
    s.objectName = QStringLiteral("FrmMadeBaoPrice");
    s.name = QStringLiteral("MadeBaoPrice");
    s.listSelect = QuotationListSql();
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.DanDate")},
                   {QStringLiteral("报价日期"), QStringLiteral("a.BaoPriceDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    s.defaultDateKind = 1;
    s.stateFilter = false;
    // Checked and printed share one choice here, so only one of the four conditions can be set at
    // a time; checked but not yet printed cannot be asked for. The conditions look at whether
    // CheckDate and PrintDate are null. Captions and conditions are matched by position. The
    // SelfCode box carries no condition of its own and is taken up by goodsFilter below.
    s.filters = {FilterControl::master(QStringLiteral("CMBClientID"), QStringLiteral("门店"), QStringLiteral("a.ClientID"),
                                       sckPartners, StorePartners,
                                       [](QComboBox* combo) { SelectPartner(combo, 1); }),
                 FilterControl::text(QStringLiteral("EdtMadeBaoCode"), QStringLiteral("报价单号"),
                                     QStringLiteral("a.MadeBaoCode")),
                 FilterControl::box(QStringLiteral("SelfCode"), QStringLiteral("商品编号")),
                 FilterControl::text(QStringLiteral("EdtUserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
                 FilterControl::text(QStringLiteral("EdtUserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
                 FilterControl::text(QStringLiteral("EdtUserAddress"), QStringLiteral("用户地址"),
                                     QStringLiteral("a.UserAddress")),
                 FilterControl::text(QStringLiteral("EdtNotes"), QStringLiteral("备注"), QStringLiteral("a.Notes")),
                 FilterControl::choice(QStringLiteral("CMBState"), QStringLiteral("审核打印"),
                                       {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("未打印"),
                                        QStringLiteral("已打印")},
                                       {QStringLiteral(" and a.CheckDate is null "),
                                        QStringLiteral(" and a.CheckDate is not null "),
                                        QStringLiteral(" and a.PrintDate is null "),
                                        QStringLiteral(" and a.PrintDate is not null ")})};
    s.personKinds = {{QStringLiteral("报价员"), QStringLiteral("a.SellMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
    s.columns = {GridColumnOf("DepartName", "部门", 80),        GridColumnOf("SellManName", "报价人员", 70), GridColumnOf("DanDate", "制单日期", 120),
                 GridColumnOf("BaoPriceDate", "报价日期", 120), GridColumnOf("MadeBaoCode", "报价单号", 100), GridColumnOf("SelfCode", "商品编号", 90),
                 GridColumnOf("GoodsName", "商品名称", 120),    GridColumnOf("Model", "商品型号", 80),       GridColumnOf("ClientName", "门店", 100),
                 GridColumnOf("UserName", "客户姓名", 80),      GridColumnOf("UserTele", "联系电话", 90),    GridColumnOf("UserAddress", "联系地址", 150),
                 GridColumnOf("BaoPrice", "报价", 70),          GridColumnOf("BaoNumber", "报价数量", 70),   GridColumnOf("SuccPrice", "成交价", 70),
                 GridColumnOf("SuccNumber", "成交数", 70),      GridColumnOf("SuccDate", "成交日期", 90),    GridColumnOf("SuccNote", "成交情况", 120),
                 GridColumnOf("InputManName", "制单人", 70),    GridColumnOf("PrintManName", "打印人员", 70), GridColumnOf("PrintDate", "打印日期", 120),
                 GridColumnOf("PrintNum", "打印次数", 60),      GridColumnOf("CheckManName", "审核人员", 70), GridColumnOf("CheckDate", "审核日期", 120),
                 GridColumnOf("Notes", "备注", 120)};
    // Must be the name of the box added among the filters above.
    s.goodsFilter = QStringLiteral("SelfCode");
    s.goodsPicker = PickGoodsCode;
    s.panelHeight = 130;
    s.viewOnDoubleClick = false;
    // Only the key is passed on; the second argument is not used.
    s.openEditor = [](int key, bool) { ShowQuotationEdit(key); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmMadeBaoPrice::TFrmMadeBaoPrice(QWidget* parent) : TFrmRegisterList(listSpec(), parent) {}

// Restricts the rows to the stores within the operator's scope, on top of whatever filters are set
// on the form. The "a" is the alias of the quotation table in the list query.
void TFrmMadeBaoPrice::appendMemberConditions(FilterBuilder& filters) const
{
    filters.partnerScope(PartnerKinds::Stores, QStringLiteral("a"));
}

namespace {
RegisterEditSpec quotationEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmMadeBaoPriceEdit");
    s.caption = QStringLiteral("生产报价记录");
    // The dialog stays open after a save, so the user can go on working in it.
    s.closesAfterSave = false;
    s.personRole = 1;  // salespersons
    s.personCaption = QStringLiteral("报价人员");
    s.personMissing = QStringLiteral("请选择报价人员!");
    s.presetPerson = false;
    s.personColumn = QStringLiteral("SellMan");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    return s;
}
} // namespace

// The order of construction matters in places: the goods box needs both of its edits, and the loop
// over the number boxes needs all four. The addField calls further down set the order of the
// captions.
TFrmMadeBaoPriceEdit::TFrmMadeBaoPriceEdit(QWidget* parent)
    : TFrmRegisterEdit(QuotationTraits(), quotationEditSpec(), parent)
{
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    EdtGoodsCode = edit("EdtGoodsCode");
    EdtGoodsCode->setMaxLength(50);
    EdtGoodsName = edit("EdtGoodsName");
    // The name is only shown, never typed: it belongs to the goods whose code stands in the other
    // box.
    EdtGoodsName->setReadOnly(true);
    EdtGoodsName->setProperty("readOnlyField", true);
    // Ties the code and the name to one goods record. The other methods read and set the goods
    // through this object instead of handling the two edits themselves.
    m_goodsBox = new GoodsCodeBox(EdtGoodsCode, EdtGoodsName, false, this);
    // The box accepts typed text, but writeFields stores only the ID of the selected entry; a
    // typed name alone is not saved.
    CmbClient = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbClient->setObjectName(QStringLiteral("CmbClient"));
    EdtUserName = columnEdit(QStringLiteral("EdtUserName"), QStringLiteral("UserName"));
    EdtUserTele = columnEdit(QStringLiteral("EdtUserTele"), QStringLiteral("UserTele"));
    EdtUserAddress = columnEdit(QStringLiteral("EdtUserAddress"), QStringLiteral("UserAddress"));
    EdtBaoPriceDate = new QDateTimeEdit(this);
    EdtBaoPriceDate->setObjectName(QStringLiteral("EdtBaoPriceDate"));
    EdtBaoPriceDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EdtBaoPrice = edit("EdtBaoPrice");
    EdtBaoNumber = edit("EdtBaoNumber");
    EdtSuccNote = edit("EdtSuccNote");
    LimitToLength(EdtSuccNote, 60);  // the dialog's own bound, below the column's
    EdtSuccPrice = edit("EdtSuccPrice");
    EdtSuccNumber = edit("EdtSuccNumber");
    // The prices and the quantities share one decimal input rule.
    for (QLineEdit* e : {EdtBaoPrice, EdtBaoNumber, EdtSuccPrice, EdtSuccNumber})
        SetNumberInput(e, NumberInput::decimals());
    // A quotation may not have led to a deal, so this date can stay blank. The quotation date
    // above is a plain QDateTimeEdit, which always holds a date.
    EdtSuccDate = addOptionalDate(QStringLiteral("EdtSuccDate"));

    addField(QStringLiteral("商品编号"), withButton(EdtGoodsCode, [this] { PickGoodsClick(); }));
    addField(QStringLiteral("商品名称"), EdtGoodsName);
    addField(QStringLiteral("门    店"), CmbClient);
    addField(QStringLiteral("用户姓名"), EdtUserName);
    addField(QStringLiteral("联系电话"), EdtUserTele);
    addField(QStringLiteral("用户地址"), EdtUserAddress);
    addField(QStringLiteral("报价日期"), EdtBaoPriceDate);
    addField(QStringLiteral("报    价"), EdtBaoPrice);
    addField(QStringLiteral("报价数量"), EdtBaoNumber);
    addField(QStringLiteral("成交情况"), EdtSuccNote);
    addField(QStringLiteral("成交单价"), EdtSuccPrice);
    addField(QStringLiteral("成交数量"), EdtSuccNumber);
    addField(QStringLiteral("成交日期"), EdtSuccDate);
    // This dialog has no result grid; a line of explanation takes that place in the layout.
    auto* note = new QLabel(QStringLiteral("说明：成交信息可以根据生产单来更改信息。"), this);
    setResultGrid(note);

}

void TFrmMadeBaoPriceEdit::prepareFields()
{
    try {
        FillScopedCombo(CmbClient, sckPartners, {}, StorePartners);
    } catch (const QueryError&) {
        // an empty list: no partner can be chosen
    }
}

// Serves new and stored records alike. A column that is not in row yields an invalid value, which
// reads as empty text, as 0 for the goods and as null for the figures, so an empty row blanks the
// fields without a branch of its own. Only the quotation date looks at the key.
void TFrmMadeBaoPriceEdit::loadRecord(int key, const QSqlRecord& row)
{
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    // A null leaves the box empty, a stored zero shows "0". Fifteen significant digits keep a
    // price such as 19.90 readable as 19.9 instead of showing the tail of its binary value.
    const auto figure = [&row](const char* column) {
        const QVariant v = row.value(QLatin1String(column));
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
    };
    m_goodsBox->show(row.value(QStringLiteral("GoodsCode")).toInt());
    ComboShowStoredID(CmbClient, row.value(QStringLiteral("ClientID")), {});
    // Comes after the call above so that a quotation without a store ends with no selection,
    // whatever that call left in the box.
    if (row.value(QStringLiteral("ClientID")).isNull())
        CmbClient->setCurrentIndex(-1);
    EdtUserName->setText(text("UserName"));
    EdtUserTele->setText(text("UserTele"));
    EdtUserAddress->setText(text("UserAddress"));
    // A new quotation starts with the document date as its quotation date, so EdtDanDate must
    // already hold its value when this runs. Later changes to one date are not carried over to the
    // other by this line.
    EdtBaoPriceDate->setDateTime(key > 0 ? row.value(QStringLiteral("BaoPriceDate")).toDateTime() : EdtDanDate->dateTime());
    EdtBaoPrice->setText(figure("BaoPrice"));
    EdtBaoNumber->setText(figure("BaoNumber"));
    EdtSuccNote->setText(text("SuccNote"));
    EdtSuccPrice->setText(figure("SuccPrice"));
    EdtSuccNumber->setText(figure("SuccNumber"));
    showOptionalDate(EdtSuccDate, row.value(QStringLiteral("SuccDate")));
    // A combo box has no read-only state like that of the date box, so it is disabled instead when
    // the record is only viewed. Both lines run on every load, which also unlocks the boxes again
    // in the other modes.
    CmbClient->setEnabled(mode() != View);
    EdtBaoPriceDate->setReadOnly(mode() == View);
}


// Settles the goods first, then tests the two required figures, and stops at the first failure.
// The store and the deal fields are not tested here, so a quotation can be saved before either is
// known.
bool TFrmMadeBaoPriceEdit::checkFields()
{
    // the goods stored are those whose code the box shows
    const std::optional<int> goods = m_goodsBox->typedGoods();
    // No value at all is different from a value of 0 or less. Here this method only moves the
    // focus and stops; a number of 0 or less gets the message below.
    if (!goods) {
        EdtGoodsCode->setFocus();
        return false;
    }
    if (*goods <= 0)
        return refuse(QStringLiteral("请选择商品信息!"), EdtGoodsCode);
    // writeFields takes the goods from the box, so the goods found for the typed code are put into
    // it now. Without this step a code typed by hand could leave the box with the goods chosen
    // before.
    m_goodsBox->show(*goods);
    // Only an empty text is refused; a price of 0 counts as entered.
    if (EdtBaoPrice->text().trimmed().isEmpty())
        return refuse(QStringLiteral("报价不能为空!"), EdtBaoPrice);
    if (EdtBaoNumber->text().trimmed().isEmpty())
        return refuse(QStringLiteral("报价数量不能为空!"), EdtBaoNumber);
    return true;
}

// Uses the same column names as loadRecord, and a field added to one needs its counterpart in the
// other. Fields that may be blank go through helpers that can yield a null.
void TFrmMadeBaoPriceEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("GoodsCode"), m_goodsBox->goods());
    // Without a chosen store this is meant to be null, the value for which loadRecord clears the
    // selection.
    fields.insert(QStringLiteral("ClientID"), NullableId(CmbClient->selectedID()));
    fields.insert(QStringLiteral("UserName"), NullableText(EdtUserName->text()));
    fields.insert(QStringLiteral("UserTele"), NullableText(EdtUserTele->text()));
    fields.insert(QStringLiteral("UserAddress"), NullableText(EdtUserAddress->text()));
    fields.insert(QStringLiteral("BaoPriceDate"), NaiveTime(EdtBaoPriceDate->dateTime()));
    // Price and quantity are floating-point here, matching the doubles that loadRecord formats.
    fields.insert(QStringLiteral("BaoPrice"), FloatOrNull(EdtBaoPrice->text()));
    fields.insert(QStringLiteral("BaoNumber"), FloatOrNull(EdtBaoNumber->text()));
    fields.insert(QStringLiteral("SuccPrice"), FloatOrNull(EdtSuccPrice->text()));
    fields.insert(QStringLiteral("SuccNumber"), FloatOrNull(EdtSuccNumber->text()));
    fields.insert(QStringLiteral("SuccNote"), NullableText(EdtSuccNote->text()));
    fields.insert(QStringLiteral("SuccDate"), optionalDateValue(EdtSuccDate));
}

// Follows the order of the fields on the form but leaves out EdtGoodsName, in which nothing can be
// typed. Person, department and notes, which belong to the base, come last.
QList<QWidget*> TFrmMadeBaoPriceEdit::entryOrder() const
{
    return {EdtNumber, EdtDanDate, EdtGoodsCode, CmbClient, EdtUserName, EdtUserTele, EdtUserAddress, EdtBaoPriceDate,
            EdtBaoPrice, EdtBaoNumber, EdtSuccNote, EdtSuccPrice, EdtSuccNumber, EdtSuccDate, CmbPerson, CmbDepart,
            MemoNotes};
}

// openRecord loads the quotation before exec shows the dialog and waits for it to close. The
// caller gets no result, so it cannot tell from this call whether anything was saved.
void ShowQuotationEdit(int priceId)
{
    TFrmMadeBaoPriceEdit dialog(QApplication::activeWindow());
    dialog.openRecord(priceId, false);
    dialog.exec();
}
