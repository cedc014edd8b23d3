/*
 * Composes the SQL of pending-check lists from a base text and filter fragments. A base text such
 * as PendingStockHeaderText goes through statement, which adds the kind condition, the panel's
 * filters, the scopes and the order. The base text must end inside its WHERE clause and use the
 * aliases a and c that the scope fragments name.
 */
#include "core/PendingListQuery.h"

SqlCondition PendingListQuery::statement(const std::function<void(FilterBuilder&)>& panel) const
{
    FilterBuilder filters(kindCondition);
    // An empty function is allowed; the list then has only its fixed conditions.
    if (panel)
        panel(filters);
    filters.departScope(QStringLiteral("a")).storeScope(QStringLiteral("a"));
    if (partnerScope)
        filters.partnerScope(*partnerScope, QStringLiteral("a"));
    if (goodsScope)
        filters.goodsScope(QStringLiteral("c"));
    filters.ownDocuments(ownColumn);
    return filters.appended(baseText, orderBy);
}

QString PendingStockHeaderText(bool withAmount, const QString& moreColumns)
{
    // The join yields one row per line, so without DISTINCT a document with three lines would be
    // listed three times. A document without lines is not listed.
    QString text = QStringLiteral(
        "SELECT DISTINCT a.InOutRecnum, a.xmin::text as RowVersion, a.InOutType, a.InOutDate, a.InOutNo, a.UserName,\n"
        "a.UserTele, a.UserAddress, a.PrintDate, a.Note, a.msgflag, a.DJMoneys, a.StoreID,\n"
        "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.ZDMan limit 1) as ZDManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n"
        "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName\n"
        "FROM StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c WHERE\n"
        "b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum\n"
        "and a.CheckDate is null");
    // The searched text must match the literal above exactly, spaces included; otherwise the
    // column stays, with no error.
    if (!withAmount)
        text.replace(QStringLiteral(" a.DJMoneys,"), QString());
    // The comma is added here, so moreColumns comes without a trailing one: "a.SonghuoDate" gives
    // " a.StoreID, a.SonghuoDate,".
    if (!moreColumns.isEmpty())
        text.replace(QStringLiteral(" a.StoreID,\n"), QStringLiteral(" a.StoreID, ") + moreColumns + QStringLiteral(",\n"));
    return text;
}

QString PendingStockLinesText()
{
    return QStringLiteral(
        "select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount, "
        "a.SalePrice, a.GoodsState, a.Notes, a.Discount, a.OldSalePrice, (a.Amount * a.SalePrice) as Moneys "
        "from StoreGoodsInOutDetail a, GoodsInfoList b where a.GoodsCode = b.GoodsCode and a.InOutRecnum = ? "
        "order by a.MXRecNum");
}

void AddAgreedDateDue(FilterBuilder& filters, int daysAhead)
{
    filters.dueWithin(QStringLiteral("a.NextSkDate"), daysAhead);
}
