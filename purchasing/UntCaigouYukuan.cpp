/*
 * Sets up two lists of purchases that still have money open: one for handling them in general and
 * one for those whose agreed payment date is due. PurchaseBalanceConfig gathers the query, filter
 * panel, columns and pay action, and the two form constructors hand its result to
 * TFrmPendingCheckList, differing only in the flag. The smaller functions supply the purchase
 * side's kinds, words and filters to the shared trade list builders. PurchaseFilterParts leaves
 * the date ranges open, so a caller fills them in before building the filters.
 */
#include "purchasing/UntCaigouYukuan.h"

#include "core/DataModule.h"
#include "purchasing/PurchaseKinds.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "warehouse/DocumentViewer.h"

#include <QCheckBox>

TradeListSide PurchaseListSide()
{
    return {{{sdPurchaseReceipt, QStringLiteral("入库单")},
             {sdPurchaseReturn, QStringLiteral("退货单")},
             {sdPurchasePriceChange, QStringLiteral("调价单")}},
            QStringLiteral("需拉货"),
            false,
            PartnerKinds::Suppliers};
}

TradeListWords PurchaseListWords()
{
    // Designated initializers must follow the order in which TradeListWords declares its members,
    // so a new word goes at its member's place.
    return {.date = QStringLiteral("采购日期"), .number = QStringLiteral("采购单号"), .partner = QStringLiteral("供应商"),
            .amount = QStringLiteral("采购金额"), .money = QStringLiteral("付"), .contact = QStringLiteral("联系人"),
            .address = QStringLiteral("拉货地址"), .delivery = QStringLiteral("拉货日期"), .source = QStringLiteral("计划单号"),
            .responsible = QStringLiteral("责任人")};
}

PendingListQuery PurchaseBalanceQuery()
{
    return TradeBalanceQuery(PurchaseListSide());
}

TradeFilterParts PurchaseFilterParts(bool approver)
{
    TradeFilterParts parts;
    parts.partner = SupplierFilter();
    parts.texts = {QStringLiteral("联 系 人"), QStringLiteral("拉货地址"), QStringLiteral("计划单号"),
                   QStringLiteral("采购单号")};
    parts.lastText = PaymentStateFilter();
    parts.delivery = DeliveryFilter(QStringLiteral("拉货情况"), QStringLiteral("拉货"));
    // The codes 11, 12 and 13 are the InOutType values that PurchasePeriodSpec selects, so both
    // places have to agree on the purchase kinds.
    parts.kinds = DocumentKindFilter(
        {{QStringLiteral("采购入库单"), 11}, {QStringLiteral("采购退货单"), 12}, {QStringLiteral("采购调价单"), 13}});
    QList<FilterOption> persons{{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                                {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    // Inserting at 1 puts 审核人 between 责任人 and 制单员; without an approver the list keeps its three
    // entries.
    if (approver)
        persons.insert(1, {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")});
    parts.person = TradePersonFilter(persons);
    return parts;
}

PendingListConfig PurchaseBalanceConfig(bool agreedOnly)
{
    const QList<FilterOption> dateKinds{{QStringLiteral("采购日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                        {QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("约定付款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c;
    c.objectName = agreedOnly ? QStringLiteral("FrmCaigouYuYue") : QStringLiteral("FrmCaigouYukuan");
    c.caption = agreedOnly ? QStringLiteral("约定付款") : QStringLiteral("未付款处理");
    c.query = PurchaseBalanceQuery();
    TradeFilterParts filters = PurchaseFilterParts(true);
    // The numbers are positions in dateKinds: 采购日期 is entry 0 and 约定付款日期 entry 4. Reordering that
    // list means changing them too.
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("采购日期"), 0, QStringLiteral("约定付款日期"), 4);
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    // The column names are separated by spaces and the literals are joined as they stand, so each
    // part but the last ends in a space; otherwise WKmoneys and NextSkDate would become one name.
    c.columns = TradeListColumns(PurchaseListWords(), QStringLiteral("InOutDate InOutNo StoreName ClientName DepartName DJMoneys SYmoneys WKmoneys "
                                                    "NextSkDate UserName UserTele UserAddress SonghuoDate OldInOutNo InoutName "
                                                    "ZDManName SellManName CheckManName CheckDate PrintManName PrintDate Note"));
    c.layoutKey = agreedOnly ? QStringLiteral("DBGrid1_CaigouYuYueCX") : QStringLiteral("DBGrid1_CaigouYukuanCX");
    c.exportTitle = agreedOnly ? QStringLiteral("约定付款信息表") : QStringLiteral("未付款处理信息表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    c.action = {QStringLiteral("BtnPay"), QStringLiteral("立即付款"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    // Only a positive key opens the payment form; at 0 or below the button does
                    // nothing.
                    if (key > 0)
                        ShowPurchasePayment(key, 11, QString(), Decimal4());
                }, 0, {}};
    if (agreedOnly)
        c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) {
            // Parameter 14 is read inside the lambda, so each call takes its current value, not
            // the one held when the form was built.
            AddAgreedDateDue(filters, DM_data->SysParams[14]);
        };
    else
        c.panelDefaults = [](TQueryFilterPanel& panel) {
            // CBZhidan has to be a QCheckBox on the panel, since the result of the cast is used
            // directly.
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
        };
    c.queryOnShow = agreedOnly;
    return c;
}

TFrmCaigouYukuan::TFrmCaigouYukuan(QWidget* parent) : TFrmPendingCheckList(PurchaseBalanceConfig(false), parent) {}

TFrmCaigouYuYue::TFrmCaigouYuYue(QWidget* parent) : TFrmPendingCheckList(PurchaseBalanceConfig(true), parent) {}
