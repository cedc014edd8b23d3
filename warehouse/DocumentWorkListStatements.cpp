/*
 * Composes the SQL text of the stock-document work lists; nothing is run here.
 * DocumentWorkListSelect is the whole select, into which it sets the column expressions made by
 * TransferRouteAddress and WorkListKindName. It ends inside an open WHERE clause, so callers can
 * go on with fragments that begin with " and ". Within it the document is `a` and the delivery job
 * `b`, names that the callers' conditions rely on.
 */
#include "warehouse/DocumentWorkListStatements.h"

#include "core/RecordVersion.h"
#include "warehouse/DocumentWorkList.h"
#include "warehouse/StockDocument.h"

QString WorkListKindName(const QString& column)
{
    QString sql = QStringLiteral("case ") + column;
    // `name` is a copy, so doubling its quotes leaves the kind list alone. A caption such as A'B
    // becomes 'A''B', which keeps the literal closed.
    for (auto [name, kind] : WorkListDocumentKinds(~0u))
        sql += QStringLiteral(" when %1 then '%2'").arg(kind).arg(name.replace(QLatin1Char('\''), QStringLiteral("''")));
    return sql + QStringLiteral(" end");
}

QString TransferRouteAddress(const QString& fallback, const QString& a)
{
    // a transfer's receiving row names the issuing store through its out row
    return QStringLiteral(
               "case when %1.InOutType = %3 then coalesce((select s.TypeName from StoreGoodsInOut o "
               "join YansecimaKf s on s.StoreID = o.StoreID where o.InOutNo = %1.InOutNo and o.InOutType = %3 "
               "and o.InOutFlags & 1 = 1 limit 1), '') || ' 到 ' || "
               "coalesce((select s.TypeName from YansecimaKf s where s.StoreID = %1.StoreID), '') "
               "else %2 end")
        .arg(a, fallback, QString::number(int(sdTransfer)));
}

QString DocumentWorkListSelect(const DocumentWorkListSpec& spec, int goodsNameMode)
{
    const QString address = spec.storeRouteAddress ? TransferRouteAddress(QStringLiteral("a.UserAddress"))
                                                   : QStringLiteral("a.UserAddress");
    // The names come from scalar subselects, not joins: a missing store, partner or department
    // gives NULL instead of dropping the document, and none of them can multiply rows.
    QString sql = QStringLiteral(
        "select a.InOutRecnum, a.InOutType, a.InOutDate, a.InOutNo, a.InOutFlags, a.YewuFlag, a.UserName, "
        "a.UserTele, %1 as UserAddress, a.Note, a.SonghuoDate, a.FixOrderDate, a.msgflag, a.CheckDate, a.PrintDate, a.SongDaoDate, "
        "fn_GetDeliveryGoodsName(a.InOutRecnum, %2) as GoodsName,\n"
        "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
        "%3 as InOutTypeName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
        "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName")
                      .arg(address, QString::number(goodsNameMode), WorkListKindName(QStringLiteral("a.InOutType")));
    // a job's version: the settlement refuses a job saved since the list read it
    if (spec.jobs)
        sql += QStringLiteral(
            ",\nb.DelID, b.DelDate, b.DelCode, b.CarCPH, b.SongLaMan, b.GoodsNumber, b.TangNum, b.GongliNum, "
            "b.GuolvFee, b.OntherFee, b.AreFee, b.TruckageFee, b.ResultDate, b.DelFlag, b.NoSuceeNote, b.Notes,\n"
            "(select x.C_name from DepartPeson x where x.C_code = b.SongLaMan limit 1) as SongLaManName,\n"
            "fn_GetTruckManName(b.DelID) as TruckManName, %1\n"
            "from StoreGoodsInOut a join CarDelivery b on a.InOutNo = b.InOutNo").arg(RowVersionColumn(QStringLiteral("b")));
    else
        sql += QStringLiteral("\nfrom StoreGoodsInOut a");
    // Keeps documents whose YewuFlag has the road's bit, whatever other bits are set: for wishBit
    // 2, a flag of 3 passes (3 & 2 = 2) and 1 does not. Bit 16 of InOutFlags marks a superseded
    // document. `baseRows` must start with " and " to continue the clause.
    sql += QStringLiteral("\nwhere a.YewuFlag & %1 = %1 and a.InOutFlags & 16 = 0").arg(spec.wishBit);
    return sql + spec.baseRows;
}
