/*
 * Builds the statement and the settings with which TFrmPendingCheckList lists orders and plans
 * awaiting approval; nothing here opens a window or runs SQL. OrderPendingConfig looks up the
 * kind's traits, takes the statement from OrderPendingQuery and the panel from
 * OrderFilterControls, and adds columns, line query and approval action. The pieces are tied
 * together by text alone: the filters name the aliases a, b and c, and the grid looks fields up by
 * name, so an alias or column renamed in one place must be renamed in the others.
 */
#include "widgets/OrderPendingList.h"

namespace {
// Plans of one product: one row per plan with its product (alias c), names
// by keyed joins.
const QString PlannedGoodsText = QStringLiteral(
    "SELECT a.OrderRecnum, a.InOutNo, a.InOutFlags, a.InOutDate, a.PlanNumber, a.UserName, a.UserTele, "
    "a.UserAddress, a.PrintDate, a.CheckDate, a.ReslutNote, a.ReslutDate, a.DaohuoDate, a.Note, a.ClientID,\n"
    " c.SelfCode, c.GoodsCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, st.TypeName as StoreName,\n"
    " zd.C_name as ZDManName, sm.C_name as SellManName, pm.C_name as PrintManName, rm.C_name as ReslutManName,\n"
    " ck.C_name as CheckManName, cl.ClientName, d.DepartName\n"
    "FROM OrderInOut a JOIN GoodsInfoList c ON c.GoodsCode = a.PlanGoodscode\n"
    " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
    " LEFT JOIN DepartPeson zd ON zd.C_code = a.ZDMan\n"
    " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
    " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
    " LEFT JOIN DepartPeson rm ON rm.C_code = a.ReslutMan\n"
    " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
    " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
    " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
    "WHERE 1 = 1");
} // namespace

// Both texts end inside a WHERE clause, which lets the kind condition and the panel's filters
// follow as plain " and ..." pieces. That is what the "1 = 1" of the planned goods text is for.
PendingListQuery OrderPendingQuery(TOrderDocType kind)
{
    const OrderKindTraits& traits = OrderDocTraitsOf(kind);
    PendingListQuery q;
    // The join with lines and goods yields a header once per line, and DISTINCT folds the copies:
    // an order with three lines gives three equal rows, then one. This holds only while the
    // selected columns come from the header; a column of b or c would split the order into several
    // rows again.
    q.baseText = traits.plansGoods ? PlannedGoodsText : QStringLiteral(
        "SELECT DISTINCT a.InOutDate, a.OrderRecnum, a.InOutNo, a.PrintDate, a.UserName, a.UserTele,\n"
        "a.Note, a.ReslutNote, a.ReslutDate, a.InOutFlags, a.DaohuoDate,\n"
        "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.ZDMan limit 1) as ZDManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.ReslutMan limit 1) as ReslutManName,\n"
        "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName\n"
        "FROM OrderInOut a, OrderInOutDetail b, GoodsInfoList c WHERE\n"
        "b.GoodsCode = c.GoodsCode and a.OrderRecnum = b.OrderRecnum");
    q.kindCondition = QStringLiteral(" and a.InOutType = %1").arg(int(kind));
    // A partnerKind other than 0 or 1 leaves partnerScope at its default.
    if (traits.partnerKind == 1)
        q.partnerScope = PartnerKinds::Stores;
    else if (traits.partnerKind == 0)
        q.partnerScope = PartnerKinds::Suppliers;
    q.goodsScope = true;
    return q;
}

// The values are columns of the header alias a, which both statement texts define.
QList<FilterOption> OrderPendingPersons()
{
    return {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
            {QStringLiteral("拒审人"), QStringLiteral("a.ReslutMan")},
            {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
            {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
}

// The approval routine is handed in by the caller, so this code needs no knowledge of the approval
// forms.
PendingListConfig OrderPendingConfig(const OrderPendingSpec& spec, const OrderQueryPickers& pickers,
                                     std::function<void(int key)> openApproval)
{
    const OrderKindTraits& traits = OrderDocTraitsOf(spec.kind);
    PendingListConfig c;
    c.objectName = spec.objectName;
    c.caption = spec.caption;
    c.query = OrderPendingQuery(spec.kind);
    OrderFilterChoices choices;
    choices.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                         {traits.expectedDateInLists(), QStringLiteral("a.DaohuoDate")},
                         {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                         {QStringLiteral("拒审日期"), QStringLiteral("a.ReslutDate")}};
    // Counted from zero in dateKinds: 3 is 拒审日期. A date kind inserted before it moves the default.
    choices.secondDateKind = 3;
    choices.persons = OrderPendingPersons();
    // Choice items count from 1 here, position 0 lying ahead of the listed texts, so 1 is the
    // first text and 2 the second.
    choices.checkDefault = 1;  // 未审核
    choices.printDefault = 2;  // 已打印
    c.filters = OrderFilterControls(traits, pickers, choices);
    c.panelHeight = 146;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                 {QStringLiteral("InOutNo"), traits.numberTitle, 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), traits.partnerLabel, 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("UserName"), traits.nameLabel, 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150},
                 {QStringLiteral("ReslutManName"), QStringLiteral("拒审人"), 60},
                 {QStringLiteral("ReslutNote"), QStringLiteral("拒审说明"), 150},
                 {QStringLiteral("ReslutDate"), QStringLiteral("拒审日期"), 120},
                 {QStringLiteral("DaohuoDate"), traits.expectedDateInLists(), 90}};
    c.layoutKey = spec.layoutKey;
    c.exportTitle = spec.exportTitle;
    // The aliases swap roles against the header statement: a is the line and b the product.
    // showLines binds the header key to the single placeholder. Moneys is worked out per line, so
    // 3 pieces at 12.5 show 37.5.
    c.linesSql = QStringLiteral(
        "select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount, "
        "a.SalePrice, a.GoodsState, a.Notes, (a.Amount * a.SalePrice) as Moneys "
        "from OrderInOutDetail a, GoodsInfoList b where a.GoodsCode = b.GoodsCode and a.OrderRecnum = ? "
        "order by a.MXRecNum");
    c.lineColumns = PendingLineColumns();
    // currentKey finds the key by this name, so both statement texts must go on selecting
    // OrderRecnum although no grid column shows it.
    c.keyField = QStringLiteral("OrderRecnum");
    c.approveRight = traits.approveRight;
    // The window tests the right and the flags again for each current row. The flags come from the
    // selected InOutFlags; without that column the flag test would be passed over and the right
    // alone would decide.
    c.action = {QStringLiteral("BtnCheck"), QStringLiteral("进入审核"),
                [open = std::move(openApproval)](TFrmPendingCheckList& list) { open(list.currentKey()); },
                traits.approveRight, [](int flags) { return (flags & ofChecked) == 0; }};
    c.queryOnShow = false;
    return c;
}
