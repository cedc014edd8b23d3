#include "sales/SalesPrivilegedEdit.h"

#include "core/Common.h"
#include "core/DocumentLine.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/Journal.h"
#include "masterdata/PartnerLedger.h"
#include "warehouse/StockDocument.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace SalesPrivilegedEdit {

namespace {

const QString LineTotalSql = QStringLiteral(
    "select coalesce(sum(round(Amount * SalePrice, 4)), 0)::text from StoreGoodsInOutDetail where InOutRecnum = :key");

// timestamps travel as text
QVariant dateOrNull(bool wanted, const QString& text)
{
    const QDateTime at = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm"));
    return wanted && at.isValid() ? QVariant(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:00")))
                                  : QVariant(QMetaType(QMetaType::QString));
}

QVariant textOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

} // namespace

QString lineTotal(QSqlDatabase db, int key)
{
    QSqlQuery* q = RunCached(db, LineTotalSql, {{QStringLiteral(":key"), key}});
    const QString total = q && q->next() ? q->value(0).toString() : QStringLiteral("0");
    if (q)
        q->finish();
    return total;
}

StepOutcome save(QSqlDatabase db, const SalesCorrection& c, const QString& operatorId)
{
    StepOutcome out;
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
    QSqlError error;
    const bool ok = RunInTransaction(db, [&](QSqlError& failure) {
        out = StepOutcome();
        out.status = StepOutcome::Failed;
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select InOutNo, coalesce(ClientID, 0) from StoreGoodsInOut "
                                                "where InOutRecnum = :key and InOutType in (:sale, :return) for update"),
                                 {{QStringLiteral(":key"), c.key},
                                  {QStringLiteral(":sale"), int(sdSalesIssue)},
                                  {QStringLiteral(":return"), int(sdSalesReturn)}},
                                 &failure);
        if (!q)
            return false;
        if (!q->next()) {
            out.status = StepOutcome::Refused;
            out.message = QStringLiteral("该单号不存在！");
            return false;
        }
        out.key = c.key;
        out.number = q->value(0).toString().trimmed();
        const int oldClient = q->value(1).toInt();
        q->finish();
        const std::optional<Decimal4> typed = Decimal4::parse(c.received.trimmed());
        const int wishes = (c.delivery ? yfDelivery : 0) | (c.installation ? yfInstallation : 0);
        const QVariantMap header{
            {QStringLiteral(":key"), c.key},
            {QStringLiteral(":client"), c.clientId},
            {QStringLiteral(":depart"), c.departId > 0 ? QVariant(c.departId) : QVariant(QMetaType(QMetaType::Int))},
            {QStringLiteral(":sellMan"), c.sellMan.trimmed()},
            {QStringLiteral(":sellMan2"), textOrNull(c.sellMan2)},
            {QStringLiteral(":note"), c.note},
            {QStringLiteral(":userName"), c.userName},
            {QStringLiteral(":userTele"), c.userTele},
            {QStringLiteral(":userAddress"), c.userAddress},
            {QStringLiteral(":invoice"), c.invoice},
            {QStringLiteral(":introducer"), c.introducer},
            {QStringLiteral(":wishes"), wishes},
            {QStringLiteral(":songhuo"), dateOrNull(c.delivery, c.deliveryDate)},
            {QStringLiteral(":fix"), dateOrNull(c.installation, c.installationDate)},
            {QStringLiteral(":received"), typed ? QVariant(typed->toString(4)) : QVariant(QMetaType(QMetaType::QString))}};
        // a blank or bad received amount stores the lines' total
        if (!RunCached(db,
                       QStringLiteral("update StoreGoodsInOut set ClientID = :client, DepartID = :depart, "
                                      "SellMan = :sellMan, SellMan2 = :sellMan2, Note = :note, UserName = :userName, "
                                      "UserTele = :userTele, UserAddress = :userAddress, Invoice = :invoice, "
                                      "Introducer = :introducer, YewuFlag = (YewuFlag & ~3) | :wishes, "
                                      "SonghuoDate = cast(:songhuo as timestamp), FixOrderDate = cast(:fix as timestamp), "
                                      "ReceMoneys = coalesce(cast(:received as numeric), (select coalesce(sum(round("
                                      "d.Amount * d.SalePrice, 4)), 0) from StoreGoodsInOutDetail d "
                                      "where d.InOutRecnum = :key)) where InOutRecnum = :key"),
                       header, &failure))
            return false;
        // the n-th note goes to the n-th line, as the lines were shown
        for (qsizetype n = 0; n < c.lineNotes.size(); ++n) {
            if (!RunCached(db,
                           QStringLiteral("update StoreGoodsInOutDetail set Notes = :notes where MXRecNum = "
                                          "(select MXRecNum from StoreGoodsInOutDetail where InOutRecnum = :key "
                                          "order by MXRecNum offset :n limit 1)"),
                           {{QStringLiteral(":notes"), c.lineNotes.at(n)}, {QStringLiteral(":key"), c.key},
                            {QStringLiteral(":n"), int(n)}},
                           &failure))
                return false;
        }
        if (c.clientId != oldClient && !out.number.isEmpty()) {
            if (!PartnerLedger::changePartner(db, out.number, c.clientId, &failure)
                || !Journal::changePartner(db, out.number, c.clientId, &failure))
                return false;
        }
        QSqlQuery* names = RunCached(db,
                                     QStringLiteral("select coalesce((select ClientName from ClientInfo where ClientID = :old), ''), "
                                                    "coalesce((select ClientName from ClientInfo where ClientID = :new), '')"),
                                     {{QStringLiteral(":old"), oldClient}, {QStringLiteral(":new"), c.clientId}}, &failure);
        if (!names || !names->next())
            return false;
        const QString remark = QStringLiteral("特权修改销售单号：%1 门店：%2→%3")
                                   .arg(out.number, names->value(0).toString(), names->value(1).toString());
        names->finish();
        write_sys_log(db, operatorId, QStringLiteral("销售特权修改"), remark);
        return true;
    }, &error);
    if (ok) {
        out.status = StepOutcome::Done;
    } else if (out.status != StepOutcome::Refused) {
        out.status = StepOutcome::Failed;
        out.error = error;
        out.message = QStringLiteral("特权修改出错！");
    }
    return out;
}

} // namespace SalesPrivilegedEdit
