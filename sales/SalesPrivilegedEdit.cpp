/*
 * Turns a privileged correction into a HeaderCorrection and hands it to CorrectStockDocument. The
 * two required choices are checked before the database is used; everything else travels as one SET
 * list with its bound values. The lines' total is computed twice, by the query of lineTotal and by
 * the fallback inside the SET list, so both must keep the same rounding for the shown and the
 * stored total to agree.
 */
#include "sales/SalesPrivilegedEdit.h"

#include "sales/SalesKinds.h"
#include "core/DocumentLine.h"
#include "core/StatementCache.h"
#include "warehouse/DocumentCorrection.h"
#include "warehouse/StockDocument.h"

#include <QSqlQuery>
#include <QVariant>

namespace SalesPrivilegedEdit {

namespace {

// Each product is rounded before the sum: two lines of 0.5 × 0.0001 give 0.0001 + 0.0001 = 0.0002,
// where rounding the sum would give 0.0001. The cast to text hands the digits over without a
// detour through a double.
const QString LineTotalSql = QStringLiteral(
    "select coalesce(sum(round(Amount * SalePrice, 4)), 0)::text from StoreGoodsInOutDetail where InOutRecnum = :key");

} // namespace

QString lineTotal(QSqlDatabase db, int key)
{
    QSqlQuery* q = RunCached(db, LineTotalSql, {{QStringLiteral(":key"), key}});
    // A failed query yields "0", just as a document without lines gives a zero total, so the
    // caller can't tell the two apart.
    const QString total = q && q->next() ? q->value(0).toString() : QStringLiteral("0");
    // The statement stays cached after this call, so its result is released here instead of with a
    // local query.
    if (q)
        q->finish();
    return total;
}

StepOutcome save(QSqlDatabase db, const SalesCorrection& c, const QString& operatorId)
{
    StepOutcome out;
    // Set up front, so the early returns below add only message and field; the first check that
    // fails decides.
    out.status = StepOutcome::Refused;
    if (c.sellMan.trimmed().isEmpty()) {
        out.message = QStringLiteral("请选择销售人员!");
        out.field = QStringLiteral("SellMan");
        return out;
    }
    if (c.clientId <= 0) {
        out.message = QStringLiteral("请选择门店!");
        out.field = QStringLiteral("ClientID");
        return out;
    }
    // Without a parsed number :received is bound as NULL and the coalesce below takes the lines'
    // total; a typed 0 is a number and is stored as 0.
    const std::optional<Decimal4> typed = Decimal4::parse(c.received.trimmed());
    // These bits must lie within the mask 3 of the SET list, which clears both before setting
    // them: a stored 14 with wishes 1 becomes 12, then 13.
    const int wishes = (c.delivery ? yfDelivery : 0) | (c.installation ? yfInstallation : 0);
    HeaderCorrection h;
    h.key = c.key;
    h.version = c.version;
    h.kinds = {int(sdSalesIssue), int(sdSalesReturn)};
    h.clientId = c.clientId;
    // a blank or bad received amount stores the lines' total
    h.assignments = QStringLiteral(
        "DepartID = :depart, SellMan = :sellMan, SellMan2 = :sellMan2, Note = :note, UserName = :userName, "
        "UserTele = :userTele, UserAddress = :userAddress, Invoice = :invoice, Introducer = :introducer, "
        "YewuFlag = (YewuFlag & ~3) | :wishes, SonghuoDate = cast(:songhuo as timestamp), "
        "FixOrderDate = cast(:fix as timestamp), ReceMoneys = coalesce(cast(:received as numeric), "
        "(select coalesce(sum(round(d.Amount * d.SalePrice, 4)), 0) from StoreGoodsInOutDetail d "
        "where d.InOutRecnum = :key))");
    h.values = {{QStringLiteral(":depart"), c.departId > 0 ? QVariant(c.departId) : QVariant(QMetaType(QMetaType::Int))},
                {QStringLiteral(":sellMan"), c.sellMan.trimmed()},
                {QStringLiteral(":sellMan2"), CorrectionText(c.sellMan2)},
                {QStringLiteral(":note"), c.note},
                {QStringLiteral(":userName"), c.userName},
                {QStringLiteral(":userTele"), c.userTele},
                {QStringLiteral(":userAddress"), c.userAddress},
                {QStringLiteral(":invoice"), c.invoice},
                {QStringLiteral(":introducer"), c.introducer},
                {QStringLiteral(":wishes"), wishes},
                {QStringLiteral(":songhuo"), CorrectionDate(c.delivery, c.deliveryDate)},
                {QStringLiteral(":fix"), CorrectionDate(c.installation, c.installationDate)},
                {QStringLiteral(":received"),
                 typed ? QVariant(typed->toString(4)) : QVariant(QMetaType(QMetaType::QString))}};
    h.lineNotes = c.lineNotes;
    h.logModule = QStringLiteral("销售特权修改");
    // The placeholders stay open here, as this function knows only the new partner, not the one
    // before the change.
    h.logText = QStringLiteral("特权修改销售单号：%1 门店：%2→%3");
    return CorrectStockDocument(db, h, operatorId);
}

} // namespace SalesPrivilegedEdit
