/*
 * Builds the configuration of two sales follow-up lists, one of all documents and one of those not
 * yet followed up, from a single set of functions switched by notFollowedOnly.
 * SellFollowUpConfig() gathers the query, filters, columns and commands, and the two form classes
 * merely pass its result to the base form. Control names hold the parts together: the filters
 * introduce them, and SellFollowUpConditions() and the panel defaults look the controls up again
 * by the same names. Conditions are SQL fragments that start with " and ", so they can be appended
 * in sequence but need a condition before them.
 */
#include "sales/UntSellResult.h"

#include "customers/FollowUpService.h"
#include "masterdata/Pickers.h"
#include "masterdata/BulkMessages.h"
#include "sales/SalesKinds.h"
#include "sales/UntSellNoCheck.h"
#include "warehouse/DocumentViewer.h"
#include "warehouse/StockPendingLists.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
// With notFollowedOnly the installation choices, the installation date and the follow-up state and
// result filters are left out. Code that reads the panel afterwards serves both lists and has to
// allow for these controls being absent.
QList<FilterControl> SellFollowUpFilters(bool notFollowedOnly)
{
    using F = FilterControl;
    QList<FilterControl> filters = PendingGoodsFilters();
    // In each choice the texts and the fragments pair up by position, so an entry added to one
    // list needs its partner at the same place in the other. The comparison with the full mask
    // demands every bit: flags of 8 give 8 under & 24 and do not match, flags of 24 do.
    filters += {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("门    店"), QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag = 1"), [](QComboBox* combo) { SelectPartner(combo, 1); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("订 单 号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("销售单号"), QStringLiteral("a.InOutNo")),
        F::exactText(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode")),
        // the split marks: a source carries 8 and 16, a piece 64
        F::choice(QStringLiteral("CmbDocType"), QStringLiteral("单据类型"),
                  {QStringLiteral("销售单"), QStringLiteral("销售退货单"), QStringLiteral("销售分批原单"),
                   QStringLiteral("销售分批单")},
                  {QStringLiteral(" and a.InOutType = 16 "), QStringLiteral(" and a.InOutType = 17 "),
                   QStringLiteral(" and a.InOutType = 16 and a.InOutFlags & 24 = 24 "),
                   QStringLiteral(" and a.InOutType = 16 and a.InOutFlags & 64 = 64 ")}),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments()),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments()),
    };
    // These two lists grow side by side and must stay equally long, in the same order. Bit 1 of
    // YewuFlag stands for delivery and bit 2 for installation.
    QStringList delivery{QStringLiteral("需送货"), QStringLiteral("不需送货")};
    QStringList deliveryFragments{QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 ")};
    if (!notFollowedOnly) {
        delivery += {QStringLiteral("需安装"), QStringLiteral("不需安装"), QStringLiteral("需送货不安装"),
                     QStringLiteral("需安装不送货"), QStringLiteral("需送货安装"), QStringLiteral("都不需要")};
        // Masking with 2 looks at installation alone, masking with 3 at both bits together. A
        // document with YewuFlag 3 is found by "需安装" and by "需送货安装", but not by "需安装不送货", because
        // 3 & 3 is 3 and not 2.
        deliveryFragments += {QStringLiteral(" and a.YewuFlag & 2 = 2 "), QStringLiteral(" and a.YewuFlag & 2 = 0 "),
                              QStringLiteral(" and a.YewuFlag & 3 = 1 "), QStringLiteral(" and a.YewuFlag & 3 = 2 "),
                              QStringLiteral(" and a.YewuFlag & 3 = 3 "), QStringLiteral(" and a.YewuFlag & 3 = 0 ")};
    }
    filters << F::choice(QStringLiteral("CmbDelivery"), notFollowedOnly ? QStringLiteral("送货情况")
                                                                       : QStringLiteral("送货安装"),
                         delivery, deliveryFragments);
    // no kind chosen (the box shows "责任人"): a chosen person filters nothing
    filters << F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                         {{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                          {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                          {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                          {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                          {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}},
                         -1, [](QComboBox* combo) { SelectPerson(combo); });
    // Both date ranges below share these kinds, so two different dates can be limited at once, for
    // example sold in March and printed in April. The first range starts on entry 0, the sales
    // date, and the second on entry 1, the print date.
    QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                  {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                  {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                  {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
                                  {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")}};
    // Appended at the end, so entries 0 and 1, which the ranges start on, are the same in both
    // lists.
    if (!notFollowedOnly)
        dateKinds << FilterOption{QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")};
    filters << F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                             QStringLiteral("InOutDate2")},
                            QStringLiteral("制单日期"), dateKinds, 0)
            << F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                             QStringLiteral("InOutDate4")},
                            QStringLiteral("制单日期"), dateKinds, 1)
            << F::check(QStringLiteral("CBFenpi"), QStringLiteral("含分批单"));
    // Bit 32 of InOutFlags marks a document as followed up. The result choice has no fragments of
    // its own because its text is compared with two columns; SellFollowUpConditions() adds that
    // condition.
    if (!notFollowedOnly) {
        filters << F::choice(QStringLiteral("CmbHuifang"), QStringLiteral("回访情况"),
                             {QStringLiteral("已回访"), QStringLiteral("未回访")},
                             {QStringLiteral(" and a.InOutFlags & 32 = 32 "), QStringLiteral(" and a.InOutFlags & 32 = 0 ")},
                             2)
                << F::choice(QStringLiteral("CmbResult"), QStringLiteral("回访结果"), FollowUp::ResultTexts(), {});
    }
    return filters;
}

// What the panel's controls cannot say: split pieces left out unless asked
// for, and the follow-up result on either follow-up text.
void SellFollowUpConditions(const TQueryFilterPanel& panel, FilterBuilder& filters)
{
    // Bit 64 marks a split piece. Without the tick only documents with that bit clear remain, so
    // flags of 64 or 96 drop out while 32 stays.
    if (!panel.isTicked(QStringLiteral("CBFenpi")))
        filters.add(QStringLiteral(" and a.InOutFlags & 64 = 0 "));
    // This box exists only in the list of all documents; for the other list the code counts on an
    // empty text here, which adds no condition.
    const QString result = panel.currentText(QStringLiteral("CmbResult"));
    // The parentheses keep the "or" inside this condition. Without them a match on the second
    // column would let a row pass all the other filters. The result is bound twice, once for each
    // placeholder.
    if (!result.isEmpty())
        filters.add(QStringLiteral(" and (a.HuifangEnd = ? or a.YewuHuifangResult = ?) "), {result, result});
}

QList<GridColumn> SellFollowUpColumns(bool notFollowedOnly)
{
    // The names are separated by spaces, and %1 becomes either the installation date or nothing.
    // The empty case leaves two spaces in a row, which the splitting of the names has to tolerate.
    QList<GridColumn> columns = TradeListColumns(
        SalesListWords(), QStringLiteral("InOutDate InOutNo StoreName ClientName DepartName CustomCode UserName UserTele "
                                         "UserAddress SonghuoDate %1 OldInOutNo InoutName ZDManName SellManName "
                                         "SellManName2 CheckManName CheckDate PrintManName PrintDate EndHuifangManName "
                                         "HuifangEnd YewuHuifangResult EndHuifangDate Note")
                              .arg(notFollowedOnly ? QString() : QStringLiteral("FixOrderDate")));
    // narrower than the other sales lists
    for (GridColumn& column : columns) {
        // Matching is by field name, so the installation date can stay in the list of narrow
        // columns even when the column is absent.
        if (column.field == QLatin1String("InoutName"))
            column.width = 110;
        else if (QStringList{QStringLiteral("SonghuoDate"), QStringLiteral("FixOrderDate"), QStringLiteral("HuifangEnd"),
                             QStringLiteral("YewuHuifangResult")}
                     .contains(column.field))
            column.width = 80;
    }
    return columns;
}
} // namespace

PendingListQuery SellFollowUpQuery(bool notFollowedOnly)
{
    PendingListQuery q;
    const TradeListSide side = SalesListSide();
    q.baseText = TradeHeaderSelect(side, false);
    q.kindCondition = TradeKindCondition(side.kinds);
    // Being part of the query itself, this holds whatever the panel says. Flags of 40 (32 + 8) are
    // excluded, flags of 8 stay.
    if (notFollowedOnly)
        q.kindCondition += QStringLiteral(" and a.InOutFlags & 32 = 0 ");
    q.partnerScope = notFollowedOnly ? PartnerKinds::SuppliersAndStores : PartnerKinds::Stores;
    return q;
}

PendingListConfig SellFollowUpConfig(bool notFollowedOnly)
{
    PendingListConfig c;
    c.objectName = notFollowedOnly ? QStringLiteral("FrmSellResultNo") : QStringLiteral("FrmSellResult");
    c.caption = notFollowedOnly ? QStringLiteral("未回访") : QStringLiteral("销售回访");
    c.query = SellFollowUpQuery(notFollowedOnly);
    c.filters = SellFollowUpFilters(notFollowedOnly);
    c.panelHeight = 170;
    c.columns = SellFollowUpColumns(notFollowedOnly);
    // Each list has its own layout key because their columns differ by the installation date; a
    // shared key would mix the two layouts.
    c.layoutKey = notFollowedOnly ? QStringLiteral("DBGrid1_SellHuifangNoCX") : QStringLiteral("DBGrid1_SellHuifangCX");
    c.exportTitle = notFollowedOnly ? QStringLiteral("未回访信息表") : QStringLiteral("销售回访信息表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = SalesPendingLineColumns();
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    // The follow-up routine is opened by its registered name and takes its arguments as text:
    // first the document key, then the kind of document. A key of 0 or less means there is no
    // current document, and nothing is opened.
    c.action = {QStringLiteral("BtnFollowUp"), QStringLiteral("执行回访"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    if (key <= 0)
                        return;
                    Openers::open(QStringLiteral("ShowFollowUp"), {QString::number(key), QString::number(fuSalesDocument)},
                                  list.DBGrid1);
                }, 0, {}};
    // Hands over the whole grid model rather than the current row, so the messages concern the
    // documents listed. An empty list opens nothing.
    c.commands = {{QStringLiteral("BtnSms"), QStringLiteral("短信"), [](TFrmPendingCheckList& list) {
                       if (list.DBGrid1->recordCount() > 0)
                           ShowSmsSendList(*list.DBGrid1->gridModel(), SmsSaleFollowUpKind, QString());
                   }, 0, {}}};
    c.memberConditions = SellFollowUpConditions;
    // The flag is captured by value because the function is called after this one has returned.
    // Both control names must stay those used in SellFollowUpFilters(), with these widget types,
    // since the cast results are used directly. The placeholder shows only while no kind of person
    // is selected. Ticking the date box lets the list of all documents start with a limited
    // period; the other list starts without that limit.
    c.panelDefaults = [notFollowedOnly](TQueryFilterPanel& panel) {
        qobject_cast<QComboBox*>(panel.control(QStringLiteral("CBpenson")))->setPlaceholderText(QStringLiteral("责任人"));
        if (!notFollowedOnly)
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
    };
    // The list of documents not followed up opens on its results with the panel folded; the other
    // opens on the panel.
    c.queryOnShow = notFollowedOnly;
    c.foldedOnShow = notFollowedOnly;
    return c;
}

TFrmSellResult::TFrmSellResult(QWidget* parent) : TFrmPendingCheckList(SellFollowUpConfig(false), parent) {}

TFrmSellResultNo::TFrmSellResultNo(QWidget* parent) : TFrmPendingCheckList(SellFollowUpConfig(true), parent) {}
