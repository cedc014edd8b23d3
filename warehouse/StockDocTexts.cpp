/*
 * Turns a stock document's type, flags and dates into display texts, and tells purchase types
 * apart by their number range.
 */
#include "warehouse/StockDocTexts.h"

QString StockDocKindText(int inOutType, int inOutFlags)
{
    // Only types 2, 4 and 5 use the side: type 2 with flags 5 has the lowest bit set and reads
    // "调拨单-出库", with flags 4 "调拨单-入库".
    const bool out = (inOutFlags & 1) != 0;
    switch (inOutType) {
    case 0: return QStringLiteral("其他入库单");
    case 1: return QStringLiteral("其他出库单");
    case 2: return out ? QStringLiteral("调拨单-出库") : QStringLiteral("调拨单-入库");
    case 3: return QStringLiteral("盘点单");
    case 4: return out ? QStringLiteral("组装拆分单-出库") : QStringLiteral("组装拆分单-入库");
    case 5: return out ? QStringLiteral("调价单-出库") : QStringLiteral("调价单-入库");
    case 11: return QStringLiteral("采购入库单");
    case 12: return QStringLiteral("采购退货单");
    case 13: return QStringLiteral("采购调价单");
    case 16: return QStringLiteral("销售出库单");
    case 17: return QStringLiteral("销售退货单");
    case 18: return QStringLiteral("生产材料入库");
    case 19: return QStringLiteral("生产材料单");
    case 20: return QStringLiteral("生产入库单");
    default: return {};
    }
}

QString StockDocStateText(const QDateTime& printDate, const QDateTime& checkDate)
{
    // Approval is tested first, so an approved document without a print date still reads as
    // approved.
    if (checkDate.isValid())
        return QStringLiteral("单据已审核");
    if (printDate.isValid())
        return QStringLiteral("单据已打印未审核");
    return QStringLiteral("单据未打印未审核");
}

bool StockDocHasSupplierContact(int inOutType)
{
    return inOutType >= 11 && inOutType <= 13;
}
