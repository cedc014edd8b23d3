#include "sales/SalesKinds.h"

#include "core/StockKindRoles.h"
#include "masterdata/SmsSendList.h"

namespace {

// The commission per unit of salesperson 1 or 2 of a sales line: the
// server's rule (fn_SalesLineTcMoney, sales/sql/0015) by the commission
// mode as it stands.
QString SalesCommissionValue(int salesperson)
{
    return QStringLiteral("fn_SalesLineTcMoney(cast(:client as integer), l.goods, l.price, cast(:sellMan as varchar), "
                          "cast(:h_SellMan2 as varchar), %1)")
        .arg(salesperson);
}

// The sales document's second salesperson, order, customer, invoice,
// delivery and installation, and its lines' list price, discount and the
// order line each was filled from; a return adds the number of the sales
// document it takes back.  Its own form
// decides on negative quantities, except that a return's lines are goods
// coming back, whatever filled them.
StockDocTraits salesKind(StockDocTraits t)
{
    using C = StockDocColumn;
    t.headerColumns = {{QStringLiteral("SellMan2")},   {QStringLiteral("OldInOutNo")},
                       {QStringLiteral("CustomCode")}, {QStringLiteral("CustomID"), C::Integer},
                       {QStringLiteral("Invoice")},    {QStringLiteral("Introducer")},
                       {QStringLiteral("ReceMoneys"), C::Money}, {QStringLiteral("FixOrderDate"), C::Time}};
    t.lineColumns = {{QStringLiteral("OldSalePrice"), C::Money},
                     {QStringLiteral("Discount"), C::Money},
                     {QStringLiteral("TcMoney"), C::Money, SalesCommissionValue(1)},
                     {QStringLiteral("TcMoney2"), C::Money, SalesCommissionValue(2)},
                     {QLatin1String(OrderLineColumn), C::Integer}};
    if (t.kind == sdSalesReturn)
        t.headerColumns << StockDocColumn{QStringLiteral("TuiInOutNo")};
    t.personMissing = QStringLiteral("请选择销售人员！");
    t.partnerMissing = QStringLiteral("请选择销售门店!");
    t.moneyVoucherKind = 12;
    // as sales/sql/0014_kind_roles.sql and 0017_road_roles.sql write them for
    // the server's functions: both go to a customer and are installed there
    t.roles = (t.kind == sdSalesIssue ? skSalesGoods | skDispatchedFromStock | skInstalledFromStock
                                      : skSalesGoods | skReturn)
              | skShippedToCustomer | skInstalled;
    if (t.kind == sdSalesIssue)
        t.printTemplate = QStringLiteral("销售单");
    return t;
}

} // namespace

void RegisterSalesKinds()
{
    using L = TLedgerDataType;
    using T = StockTest;
    using P = LedgerPosting;
    using Q = LineQuantities;
    static const bool registered = [] {
        // kind, series, caption, rights (delete, print, approve), ledger, two rows, out side, test,
        // posting, line quantities, approved at save
        RegisterStockDocKinds("sales", {
            salesKind(MakeStockDocTraits(sdSalesIssue, 7, "销售出库单", {700403, 700404, 700600}, L::leSalesGoods,
                false, true, T::OutLines, P::ByParameters, Q::Any, false)),
            salesKind(MakeStockDocTraits(sdSalesReturn, 8, "销售退货单", {700503, 700504, 700600}, L::leSalesGoods,
                false, true, T::None, P::ByParameters, Q::StoredNegated, false)),
        });
        return true;
    }();
    Q_UNUSED(registered);
}

LineImport::Kind SalesIssueLines()
{
    return {QStringLiteral("销售单明细导入")};
}

void RegisterSalesSmsKinds()
{
    const struct
    {
        int kind;
        const char16_t* caption;
        const char* templateColumn;
    } kinds[] = {{SmsSaleKind, u"销售短信", "ZulinUserDx"},
                 {SmsSaleDeliveryKind, u"销售送货短信", "ZulinSjDx"},
                 {SmsSaleFollowUpKind, u"销售回访短信", "ZulinJieSDx"}};
    for (const auto& k : kinds) {
        SmsKind sms;
        sms.kind = k.kind;
        sms.caption = QString::fromUtf16(k.caption);
        sms.nameField = QStringLiteral("UserName");
        sms.phoneField = QStringLiteral("UserTele");
        sms.ticks = SmsStartTicks::All;
        sms.templateColumn = QLatin1String(k.templateColumn);
        sms.labelFields = {{QStringLiteral("用户姓名"), QStringLiteral("UserName")},
                           {QStringLiteral("联系电话"), QStringLiteral("UserTele")}};
        sms.listedInQueue = true;
        RegisterSmsKind(sms);
    }
}
