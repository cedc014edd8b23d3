/*
 * Computes and stores how far the steps of a production order have come. prepare gives the order
 * its missing step rows and returns the category node, which the list statement needs to show
 * them. save takes the edited entries back, adds up their weighted shares, and writes rows and
 * logs in one transaction. Versions listed with the rows are compared under lock, so progress
 * saved elsewhere in the meantime is refused and not overwritten.
 */
#include "production/StepProgress.h"

#include "core/DecimalText.h"
#include "core/FollowOn.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "production/ApprovedOrderPages.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace {
const QString StepProgressFailure = QStringLiteral("工序进度出错！");

// Gives ISO text for the casts to date in the statement of save; a null or invalid date becomes a
// null.
QVariant dateOrNull(const QVariant& date)
{
    const QDate d = date.toDate();
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : NullText();
}
} // namespace

Decimal4 StepContribution(const QVariant& progress, const QVariant& weight)
{
    const Decimal4 p = DecimalOf(progress).value_or(Decimal4());
    const Decimal4 w = DecimalOf(weight).value_or(Decimal4());
    if (!p.isValid() || !w.isValid())
        return Decimal4::invalid();
    // p × w × 0.01 in ten-thousandths is units(p) × units(w) / 10^6; a
    // product beyond 64 bits is far beyond any percent
    constexpr qint64 divisor = 1000000;
    // Progress 50 and weight 30 are 500000 and 300000 units; their product 150000000000 divided by
    // 1000000 is 150000 units, that is 15.0000.
    qint64 product = 0;
    if (__builtin_mul_overflow(p.units(), w.units(), &product))
        return Decimal4::invalid();
    qint64 quotient = product / divisor;
    const qint64 rest = product % divisor;
    // Doubling the remainder compares it with one half without fractions. A product of 2500000
    // leaves quotient 2 and an exact half, and stays 2 as that is even; 3500000 goes from 3 to 4.
    // Division truncates toward zero, so the correction moves away from zero, by the sign of the
    // product.
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return Decimal4::fromUnits(quotient);
}

int ProgressPercent(Decimal4 total)
{
    // A total of 45.9999 is 459999 units and gives 45. An invalid total would show as 0, which is
    // why save refuses it before asking for the percent.
    return total.isValid() ? int(total.units() / Decimal4::Scale) : 0;
}

StepProgress::StepProgress(QSqlDatabase db, QString operatorId) : m_db(std::move(db)), m_operator(std::move(operatorId))
{
}

int StepProgress::prepare(int orderKey)
{
    // PostgreSQL runs the insert in the with clause even though the final select does not read
    // from it. The conflict clause leaves existing rows and their progress untouched.
    QSqlError error;
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("with n as (select fn_GetMadeTypeSetID(a.MadeGoodscode) as node "
                                            "from MadeInfoMaster a where a.ScRecNum = :key), "
                                            "i as (insert into MadeType_Detail (ScRecNum, SetID) select :key, s.SetID "
                                            "from MadeTypeSet s join n on s.MuluID = n.node "
                                            "on conflict (ScRecNum, SetID) do nothing) "
                                            "select node from n"),
                             {{QStringLiteral(":key"), orderKey}}, &error);
    if (!q) {
        LogIgnoredError(error, QStringLiteral("StepProgress.prepare"), QString::number(orderKey));
        return -1;
    }
    // An order that does not exist gives no row and so -1 as well, without a log entry; a null
    // category reads as 0.
    const int node = q->next() ? q->value(0).toInt() : -1;
    q->finish();
    return node;
}

QString StepProgress::listSql()
{
    return ApprovedOrderPages::StepsSql;
}

StepOutcome StepProgress::save(int orderKey, const QList<StepProgressEntry>& entries)
{
    // The sum is checked before the transaction starts, so an amount out of range is refused
    // without touching the database. Shares of 15 and 20 make 35, logged as 35%.
    Decimal4 total;
    for (const StepProgressEntry& e : entries)
        total += StepContribution(e.progress, e.weight);
    if (!total.isValid())
        return StepOutcome::refused(AmountOutOfRangeText);
    const QString note = QStringLiteral("工序进度：完成%1%").arg(ProgressPercent(total));
    StepOutcome out;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        // Starts from an empty outcome on entry. Refusals below return true, as they are no
        // database errors, and they come before the first write.
        out = {};
        // The lock on the order row makes two saves of the same order run one after the other. In
        // PostgreSQL & binds tighter than =, so the flag test needs no parentheses.
        QSqlQuery* order = RunCached(m_db,
                                     QStringLiteral("select fn_GetMadeTypeSetID(MadeGoodscode), InOutNo from MadeInfoMaster "
                                                    "where ScRecNum = :key and InOutFlags & 4 = 4 for update"),
                                     {{QStringLiteral(":key"), orderKey}}, &error);
        if (!order)
            return false;
        if (!order->next() || order->value(0).toInt() < 1) {
            out = StepOutcome::refused(StepProgressFailure);
            return true;
        }
        out.number = order->value(1).toString();
        order->finish();
        // another station's progress of a listed step is not written over unseen
        QSqlQuery* rows = RunCached(m_db,
                                    QStringLiteral("select SetID, ") + RowVersionSql()
                                        + QStringLiteral(" from MadeType_Detail where ScRecNum = :key for update"),
                                    {{QStringLiteral(":key"), orderKey}}, &error);
        if (!rows)
            return false;
        QHash<int, QString> versions;
        while (rows->next())
            versions.insert(rows->value(0).toInt(), rows->value(1).toString());
        rows->finish();
        // All entries are compared before any is written, so one changed step refuses the whole
        // save. A step whose row is gone has nothing to compare with and passes.
        for (const StepProgressEntry& e : entries) {
            if (versions.contains(e.setId) && ChangedSince(e.version, versions.value(e.setId))) {
                out = RecordChangedRefusal();
                return true;
            }
        }
        // keyed by order and step, so a row missing or removed meanwhile is
        // written anew; every listed step is stamped, changed or not
        for (const StepProgressEntry& e : entries) {
            // A missing progress is stored as null, although it counts as 0 in the total.
            const std::optional<Decimal4> progress = DecimalOf(e.progress);
            // In PostgreSQL localtimestamp stands still within a transaction, so the rows share
            // one time. The weight is not written; it serves only the total.
            if (!RunCached(m_db,
                           QStringLiteral("insert into MadeType_Detail (ScRecNum, SetID, SetIDMixOf, BeginDate, EndDate, "
                                          "TypeNote, UpdateMan, UpdateDate) values (:key, :set, cast(:progress as numeric), "
                                          "cast(:begin as date), cast(:end as date), :note, :man, localtimestamp) "
                                          "on conflict (ScRecNum, SetID) do update set SetIDMixOf = excluded.SetIDMixOf, "
                                          "BeginDate = excluded.BeginDate, EndDate = excluded.EndDate, "
                                          "TypeNote = excluded.TypeNote, UpdateMan = excluded.UpdateMan, "
                                          "UpdateDate = excluded.UpdateDate"),
                           {{QStringLiteral(":key"), orderKey},
                            {QStringLiteral(":set"), e.setId},
                            {QStringLiteral(":progress"), progress ? progress->toSql() : NullText()},
                            {QStringLiteral(":begin"), dateOrNull(e.beginDate)},
                            {QStringLiteral(":end"), dateOrNull(e.endDate)},
                            {QStringLiteral(":note"), e.note},
                            {QStringLiteral(":man"), m_operator}},
                           &error))
                return false;
        }
        // Logged on the same connection inside the transaction, after the rows are written, with
        // the number read from the locked order.
        AddProductionLog(m_db, orderKey, note, m_operator, QStringLiteral("生产单"),
                         QStringLiteral("工序进度 单号：") + out.number);
        out.status = StepOutcome::Done;
        return true;
    }, &out.error);
    out.key = orderKey;
    // A refusal leaves the block with true and keeps its own text; this general one is for a
    // transaction that did not succeed.
    if (!done) {
        out.fail(StepProgressFailure);
    }
    return out;
}
