/*
 * Describes the pending-check lists as data and runs nothing. A PendingListQuery joins a base
 * select with a kind condition that starts with " and ", so the base text has to end inside its
 * WHERE clause; the issue and receipt queries also narrow the partners.
 */
#include "warehouse/PendingQueries.h"

PendingListQuery OtherIssuePendingQuery()
{
    PendingListQuery q;
    q.baseText = PendingStockHeaderText();
    // Written without an alias, unlike the receipt's condition, whose base text is asked for with
    // `false`. Keep each condition with its own base text.
    q.kindCondition = QStringLiteral(" and InOutType = 1 ");
    // the partners the other-issue form offers
    q.partnerScope = PartnerKinds::NonSuppliers;
    return q;
}

PendingListQuery OtherReceiptPendingQuery()
{
    PendingListQuery q;
    q.baseText = PendingStockHeaderText(false);
    q.kindCondition = QStringLiteral(" and a.InOutType = 0 ");
    q.partnerScope = PartnerKinds::Suppliers;
    return q;
}

PendingListQuery TransferPendingQuery()
{
    PendingListQuery q;
    // The joins repeat a transfer once per line, so DISTINCT folds one with three lines back into
    // one row; a transfer without lines does not appear. Both in-row subselects use the same order
    // and limit, so that key and store name come from the same row. RowVersion is PostgreSQL's
    // xmin, which changes with every update of the row.
    q.baseText = QStringLiteral(
        "SELECT DISTINCT a.InOutRecnum, a.xmin::text as RowVersion, a.InOutType, a.InOutDate, a.InOutNo, a.PrintDate, a.Note, a.msgflag,\n"
        "a.DJMoneys, a.StoreID,\n"
        "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.ZDMan limit 1) as ZDManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n"
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName,\n"
        "(select x.InOutRecnum from StoreGoodsInOut x where x.InOutNo = a.InOutNo and x.InOutType = 2\n"
        " and x.InOutFlags & 1 = 0 order by x.InOutRecnum limit 1) as InOutRecnumIn,\n"
        "(select y.TypeName from StoreGoodsInOut x, YansecimaKf y where x.InOutNo = a.InOutNo\n"
        " and x.StoreID = y.StoreID and x.InOutType = 2 and x.InOutFlags & 1 = 0\n"
        " order by x.InOutRecnum limit 1) as StoreNameIn\n"
        "FROM StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c WHERE\n"
        "b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum\n"
        "and a.CheckDate is null");
    // Tests two bits at once: 1 (out row) must be set and 4 (approved) clear. Flags 3 pass, as 3 &
    // 5 = 1; flags 5 and 0 do not.
    q.kindCondition = QStringLiteral(" and a.InOutType = 2 and a.InOutFlags & 5 = 1 ");
    return q;
}

QString TransferStoreFragment()
{
    // The store's key must be bound twice, once per placeholder. The listed rows are out rows, so
    // a receiving store is matched through the number of its unapproved in row (flags & 5 = 0).
    return QStringLiteral(
        " and (a.StoreID = ? or a.InOutNo in (select x.InOutNo from StoreGoodsInOut x "
        "where x.InOutType = 2 and x.InOutFlags & 5 = 0 and x.StoreID = ?))");
}

QString OtherReceiptLinesStatement()
{
    return QStringLiteral(
        "select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount, "
        "a.SalePrice, a.GoodsState, a.Notes, (a.Amount * a.SalePrice) as Moneys "
        "from StoreGoodsInOutDetail a, GoodsInfoList b where a.GoodsCode = b.GoodsCode and a.InOutRecnum = ? "
        "order by a.MXRecNum");
}
