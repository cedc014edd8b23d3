/*
 * Turns a purchase correction into the header correction that CorrectStockDocument carries out.
 * Two checks run before any database work, the responsible person first and then the supplier, and
 * either one ends the save with a message and the name of the field concerned. What passes is
 * packed as a list of assignments with named values, and the shared routine's outcome goes back to
 * the caller unchanged.
 */
#include "purchasing/PurchasePrivilegedEdit.h"

#include "purchasing/PurchaseKinds.h"
#include "warehouse/DocumentCorrection.h"
#include "warehouse/StockDocument.h"

namespace PurchasePrivilegedEdit {

StepOutcome save(QSqlDatabase db, const PurchaseCorrection& c, const QString& operatorId)
{
    StepOutcome out;
    out.status = StepOutcome::Refused;
    if (c.sellMan.trimmed().isEmpty()) {
        out.message = QStringLiteral("请选择责任人！");
        out.field = QStringLiteral("SellMan");
        return out;
    }
    if (c.clientId <= 0) {
        out.message = QStringLiteral("请选择供应商!");
        out.field = QStringLiteral("ClientID");
        return out;
    }
    HeaderCorrection h;
    h.key = c.key;
    h.version = c.version;
    h.kinds = {int(sdPurchaseReceipt), int(sdPurchaseReturn), int(sdPurchasePriceChange)};
    h.clientId = c.clientId;
    // Each placeholder needs a value of the same name in h.values. YewuFlag keeps its other bits:
    // a stored 5 without the pick-up wish becomes 4.
    h.assignments = QStringLiteral(
        "DepartID = :depart, SellMan = :sellMan, Note = :note, UserName = :userName, UserTele = :userTele, "
        "YewuFlag = (YewuFlag & ~1) | :pickup, SonghuoDate = cast(:songhuo as timestamp), "
        "UserAddress = :address");
    // No department is bound as a null integer, so DepartID is emptied and not set to 0.
    h.values = {{QStringLiteral(":depart"), c.departId > 0 ? QVariant(c.departId) : QVariant(QMetaType(QMetaType::Int))},
                {QStringLiteral(":sellMan"), c.sellMan.trimmed()},
                {QStringLiteral(":note"), c.note},
                {QStringLiteral(":userName"), c.userName},
                {QStringLiteral(":userTele"), c.userTele},
                {QStringLiteral(":pickup"), c.pickup ? int(yfDelivery) : 0},
                {QStringLiteral(":songhuo"), CorrectionDate(c.pickup, c.pickupDate)},
                {QStringLiteral(":address"), c.pickup ? CorrectionText(c.pickupAddress)
                                                      : QVariant(QMetaType(QMetaType::QString))}};
    h.lineNotes = c.lineNotes;
    h.logModule = QStringLiteral("采购特权修改");
    h.logText = QStringLiteral("特权修改采购单号：%1 供应商：%2→%3");
    return CorrectStockDocument(db, h, operatorId);
}

} // namespace PurchasePrivilegedEdit
