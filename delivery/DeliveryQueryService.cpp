/*
 * Builds the SQL text for searching delivery jobs: a source that joins jobs to their documents,
 * the columns read from it, and conditions by porter or document kind. The source names the job b
 * and its document a, and the other pieces rely on those two names. A statement is the select,
 * then the source, then conditions that each begin with "and".
 */
#include "delivery/DeliveryQueryService.h"

#include "core/StockKindRoles.h"
#include "delivery/DeliveryWorkflow.h"
#include "warehouse/DocumentWorkList.h"

// The left join keeps jobs without a document, which the DelClassID = 2 branch lets through. The
// outer brackets hold both branches together, so a condition added behind them limits both.
QString DeliveryQuerySource(const QString& joins)
{
    return QStringLiteral("from CarDelivery b left join StoreGoodsInOut a on a.InOutNo = b.InOutNo ") + joins
           + QStringLiteral(" where ((a.YewuFlag & 1 = 1 and a.InOutFlags & 16 = 0%1%2) or b.DelClassID = 2)")
                 .arg(DeliveryWorkflow::listedRow(), DeliveryWorkflow::roadKinds());
}

QString DeliveryQueryKindName()
{
    return QStringLiteral("case when b.DelClassID = 2 then '其他配送单' else %1 end")
        .arg(WorkListKindName(QStringLiteral("a.InOutType")));
}

// The job's own name and telephone win over the document's unless null or empty. The lookups are
// subqueries with limit 1, so they cannot multiply a job's row.
QString DeliveryQuerySelect()
{
    return QStringLiteral(
               "select a.InOutRecnum, a.InOutType, a.InOutDate, a.InOutNo, a.InOutFlags, a.YewuFlag, a.Note, a.SonghuoDate, "
               "a.SongHuoCheckDate, a.msgflag, coalesce(nullif(b.UserName, ''), a.UserName) as UserName, "
               "coalesce(nullif(b.UserTele, ''), a.UserTele) as UserTele, %1 as UserAddress, b.GoodsInfo, b.DelID, "
               "b.DelDate, b.DelCode, b.CarCPH, b.SongLaMan, b.GoodsNumber, b.TangNum, b.GongliNum, b.GuolvFee, "
               "b.OntherFee, b.AreFee, b.TruckageFee, b.ResultDate, b.DelFlag, b.NoSuceeNote, b.Notes, b.DelClassID,\n"
               "(select x.C_name from DepartPeson x where x.C_code = b.SongLaMan limit 1) as SongLaManName,\n"
               "fn_GetTruckManName(b.DelID) as TruckManName,\n"
               "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
               "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
               "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
               "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName,\n"
               "(select x.CarName from CarListInfo x where x.CarCPH = b.CarCPH limit 1) as CarName,\n"
               "(select v.SBValues from SBItemValue v where v.ItemID = 32 and v.ValueOrder = b.OntherType limit 1) "
               "as OntherTypeName,\n%2 as InOutTypeName\n")
        .arg(TransferRouteAddress(QStringLiteral("coalesce(nullif(b.UserAddress, ''), a.UserAddress)")),
             DeliveryQueryKindName());
}

// A subquery rather than a join, so a job with several detail rows still comes once.
void DeliveryQueryPorterCondition(FilterBuilder& filters, const QString& code)
{
    filters.add(QStringLiteral(" and b.DelID in (select c.DelID from CarDelivery_Detail c where c.TruckMan = ?)"), {code});
}

FilterControl DeliveryQueryKindFilter()
{
    // The two lists run in parallel: a caption and its condition share an index, so append to
    // both.
    QStringList items, conditions;
    for (const auto& [caption, kind] : WorkListDocumentKinds()) {
        items << caption;
        conditions << QStringLiteral(" and a.InOutType = %1 ").arg(kind);
    }
    items << QStringLiteral("其他配送单");
    conditions << QStringLiteral(" and b.DelClassID = 2 ");
    return FilterControl::choice(QStringLiteral("cmbType"), QStringLiteral("单据类型"), items, conditions);
}
