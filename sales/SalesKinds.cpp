#include "sales/SalesKinds.h"

#include "core/StockKindRoles.h"

namespace {

// The commission per unit of salesperson 1 or 2 of a sales line, by the
// commission mode (parameter 45) as it stands: 3 takes the salesperson's own
// rate (ywtc, percent) of the price, halved when both salespersons are set;
// any other mode shares the partner's rule (fn_GetSellTcMoney) between the
// salespersons set.  Four places at each step, as the money is kept.
QString SalesCommissionValue(int salesperson)
{
    const QString one = QStringLiteral("nullif(trim(:sellMan), '') is not null");
    const QString two = QStringLiteral("nullif(trim(:h_SellMan2), '') is not null");
    const QString own = salesperson == 1 ? one : two;
    // compared as the column's own type (no letter case), so its key finds the person
    const QString code =
        salesperson == 1 ? QStringLiteral(":sellMan") : QStringLiteral("cast(trim(:h_SellMan2) as citext)");
    const QString mode = QStringLiteral("coalesce((select ValueInt from Sysbase where SysID = 45), 0)");
    return QStringLiteral(
               "case when not (%1) then 0 "
               "when %2 = 3 then round(round(l.price / case when (%3) and (%4) then 2 else 1 end, 4) "
               "* coalesce((select p.ywtc from DepartPeson p where p.C_code = %5), 0) * 0.01, 4) "
               "else round(fn_GetSellTcMoney(cast(:client as integer), l.goods, l.price, %2) "
               "/ case when (%3) and (%4) then 2 else 1 end, 4) end")
        .arg(own, mode, one, two, code);
}

// The sales document's second salesperson, order, customer, invoice,
// delivery and installation, and its lines' list price and discount; a
// return adds the number of the sales document it takes back.  Its own form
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
                     {QStringLiteral("TcMoney2"), C::Money, SalesCommissionValue(2)}};
    if (t.kind == sdSalesReturn)
        t.headerColumns << StockDocColumn{QStringLiteral("TuiInOutNo")};
    t.personMissing = QStringLiteral("请选择销售人员！");
    t.partnerMissing = QStringLiteral("请选择销售门店!");
    t.moneyVoucherKind = 12;
    // as sales/sql/0014_kind_roles.sql writes them for the server's functions
    t.roles = t.kind == sdSalesIssue ? skSalesGoods | skDispatchedFromStock | skInstalledFromStock : skSalesGoods;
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
