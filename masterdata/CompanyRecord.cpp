/*
 * Reads and writes the single company row of sysinfo, with columns() as the one list behind both
 * the select and the update. Its order ties result indexes and bound values to their columns.
 */
#include "masterdata/CompanyRecord.h"

#include "core/Common.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace CompanyRecord {

const QStringList& columns()
{
    static const QStringList c = {QStringLiteral("SoftName"), QStringLiteral("COMname"), QStringLiteral("tel"),
                                  QStringLiteral("LXpen"), QStringLiteral("CZnum"), QStringLiteral("YBnum"),
                                  QStringLiteral("adder"), QStringLiteral("Email"), QStringLiteral("ZYinfo")};
    return c;
}

// Puts the values into the caller's hash under their column names, replacing those keys and
// leaving others alone.
bool read(QSqlDatabase db, QHash<QString, QString>* values)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select %1 from sysinfo where userID = 9999").arg(columns().join(u','))) || !q.next())
        return false;
    for (qsizetype i = 0; i < columns().size(); ++i)
        values->insert(columns()[i], q.value(static_cast<int>(i)).toString());
    return true;
}

// Every column is written each time: a key absent from values is bound as empty text, so callers
// should pass the full set.
bool save(QSqlDatabase db, const QHash<QString, QString>& values)
{
    QStringList sets;
    for (const QString& c : columns())
        sets << c + QStringLiteral(" = ?");
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update sysinfo set %1 where userID = 9999").arg(sets.join(QStringLiteral(", "))));
        for (const QString& c : columns())
            AddBindValue(q, values.value(c).trimmed());
        if (!q.exec()) {
            err = q.lastError();
            return false;
        }
        // A missing row updates 0 rows, which makes the save fail without an SQL error being set
        // here.
        return q.numRowsAffected() == 1;
    }, &failure);
    if (failure.isValid())
        LogError(failure, QStringLiteral("CompanyRecord"), QStringLiteral("save"), {});
    return done;
}

} // namespace CompanyRecord
