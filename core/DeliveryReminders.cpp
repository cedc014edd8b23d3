/*
 * Builds the SQL conditions of the two delivery reminders as text, with the document types filled
 * in from StockKindList.
 */
#include "core/DeliveryReminders.h"

#include "core/StockKindRoles.h"

QString DeliveryDueCondition()
{
    // The one argument fills both places of %1, so transfers and all other kinds are split by the
    // same list.
    return QStringLiteral("a.YewuFlag & 1 = 1 and a.InOutFlags & 16 = 0 and a.PrintDate is not null "
                          "and a.SongHuoPdDate is null "
                          "and ((a.InOutType in (%1) and a.InOutFlags & 1 = 0) or a.InOutType not in (%1))")
        .arg(StockKindList(skStoreTransfer));
}

QString DeliveryOverdueCondition()
{
    // a job written without DelFlag has the column's default 0: open
    return QStringLiteral("a.YewuFlag & 1 = 1 and a.InOutFlags & 16 = 0 and b.ResultDate is null "
                          "and b.DelFlag & 2 = 0 "
                          "and ((a.InOutType in (%1) and a.InOutFlags & 1 = 0) or a.InOutType in (%2)) "
                          "and a.SonghuoDate is not null and a.SonghuoDate < localtimestamp")
        .arg(StockKindList(skStoreTransfer), StockKindList(skPurchaseGoods | skSalesGoods));
}
