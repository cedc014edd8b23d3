/*
 * Marks an order as completed and, when a cost accountant is entered, writes its cost figures in
 * the same transaction. `complete` checks the entry before it touches the database, then locks the
 * order's row, updates it and logs the step. One fixed part order runs through it: index i means
 * the same cost in the entry, in the column list and in the statement built from them.
 */
#include "production/OrderCompletion.h"

#include "core/FollowOn.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>

// The names serve both as columns and, with a colon in front, as placeholders. They go into the
// statement's text unbound, so they must stay plain fixed identifiers. The array is static, so the
// returned reference stays valid.
const std::array<const char*, 6>& CompletionCostColumns()
{
    static const std::array<const char*, 6> columns{"CLCB", "GSCB", "YSCB", "OTCB", "OTCB2", "OTCB3"};
    return columns;
}

QStringList CompletionCostLabels()
{
    return {QStringLiteral("材料成本"), QStringLiteral("人工成本"), QStringLiteral("运输成本"),
            QStringLiteral("损耗成本"), QStringLiteral("其他成本"), QStringLiteral("其他成本2")};
}

namespace {
// A figure as typed: its exact text, or null when it is no number.
QVariant figure(const QString& typed)
{
    const std::optional<Decimal4> d = Decimal4::parse(typed);
    return d ? d->toSql() : QVariant();
}
} // namespace

Decimal4 CompletionTotalCost(const std::array<QString, 6>& parts)
{
    // "12.5", "", "abc" and "3" give 15.5: a part that does not parse adds zero. A sum out of
    // range comes back invalid, so a caller has to test `isValid` before using it.
    Decimal4 total;
    for (const QString& part : parts)
        total += Decimal4::parse(part).value_or(Decimal4());
    return total;
}

OrderCompletion::OrderCompletion(QSqlDatabase db, QString operatorId)
    : m_db(std::move(db)), m_operator(std::move(operatorId))
{
}

StepOutcome OrderCompletion::complete(const CompletionEntry& e)
{
    if (e.endMan.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择完工人员！"), QStringLiteral("SuccEndMan"));
    const Decimal4 total = CompletionTotalCost(e.costParts);
    // Tested even when no cost accountant is entered and the total would not be written. Refusing
    // here means no row has been locked yet.
    if (!total.isValid())
        return StepOutcome::refused(AmountOutOfRangeText);
    StepOutcome out;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        // The outcome is reset inside the body, so nothing from an earlier run of it can survive.
        out = {};
        // The lock decides between two workstations: the second waits here, and once the first has
        // committed, `SuccEndDate` is no longer null and the row is not returned.
        QSqlQuery* q = RunCached(m_db,
                                 QStringLiteral("select InOutNo from MadeInfoMaster where ScRecNum = :key "
                                                "and InOutFlags & 4 = 4 and SuccEndDate is null for update"),
                                 {{QStringLiteral(":key"), e.orderKey}}, &error);
        if (!q)
            return false;
        if (!q->next()) {
            // completed meanwhile at another workstation, or never open
            out = StepOutcome::refused(QStringLiteral("该单号不存在或未审核或已完工！"));
            // True, because a refusal is no database failure: false would lead to the error text
            // set after the transaction.
            return true;
        }
        out.number = q->value(0).toString();
        // The number is read before this call, since the result's values are gone once the query
        // is finished.
        q->finish();
        QVariantMap values{{QStringLiteral(":key"), e.orderKey},
                           {QStringLiteral(":endDate"), e.endDate.isValid() ? QVariant(e.endDate) : QVariant()},
                           {QStringLiteral(":endMan"), e.endMan.trimmed()},
                           {QStringLiteral(":damaged"), figure(e.damaged)},
                           {QStringLiteral(":endNote"), e.endNote.trimmed()}};
        // A null date takes the server's clock, and a null damaged figure leaves `SHLV` as it was.
        // The casts give the bound nulls a definite type.
        QString sql = QStringLiteral("update MadeInfoMaster set SuccEndDate = coalesce(cast(:endDate as timestamp), "
                                     "localtimestamp), SuccEndMan = :endMan, "
                                     "SHLV = coalesce(cast(:damaged as numeric), SHLV), SuccEndNote = coalesce(cast(:endNote as varchar), '')");
        if (!e.costMan.trimmed().isEmpty()) {
            sql += QStringLiteral(", CBHSDate = coalesce(cast(:costDate as timestamp), localtimestamp), "
                                  "CBHSMan = :costMan, CBMoneys = cast(:total as numeric), "
                                  "CBNote = coalesce(cast(:costNote as varchar), '')");
            // `arg` replaces each %1, so the first pass appends ", CLCB = coalesce(cast(:CLCB as
            // numeric), CLCB)". A part that is no number binds null and the column keeps its
            // value.
            for (int i = 0; i < 6; ++i) {
                const QString column = QString::fromLatin1(CompletionCostColumns()[size_t(i)]);
                sql += QStringLiteral(", %1 = coalesce(cast(:%1 as numeric), %1)").arg(column);
                values.insert(QLatin1Char(':') + column, figure(e.costParts.at(size_t(i))));
            }
            values.insert(QStringLiteral(":costDate"), e.costDate.isValid() ? QVariant(e.costDate) : QVariant());
            values.insert(QStringLiteral(":costMan"), e.costMan.trimmed());
            values.insert(QStringLiteral(":total"), total.toSql());
            values.insert(QStringLiteral(":costNote"), e.costNote.trimmed());
        }
        if (!RunCached(m_db, sql + QStringLiteral(" where ScRecNum = :key"), values, &error))
            return false;
        AddProductionLog(m_db, e.orderKey, QStringLiteral("完工处理"), m_operator, QStringLiteral("生产单"),
                         QStringLiteral("生产完工处理 单号：") + out.number);
        out.status = StepOutcome::Done;
        return true;
    }, &out.error);
    // Set after the transaction because the body replaces `out` as a whole; this way a refusal
    // carries the key too.
    out.key = e.orderKey;
    if (!done) {
        out.fail(QStringLiteral("生产完工出错！"));
    }
    return out;
}
