/*
 * Reads and writes the settings row of SysSetInfo and puts the colour scheme into an INI file. The
 * column list drives the select, the update and the digest that serves as the row's version, so
 * the three always cover the same columns. A caller passes the values from read, version included,
 * back to save, which compares that version under a lock before it writes.
 */
#include "masterdata/SystemSettings.h"

#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/inifile/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Evaluated by the database within each statement. On an empty table min gives null, and a
// comparison with null matches no row.
const char* const SettingsRowKey = "(select min(RecNum) from SysSetInfo)";

// The row as this form writes it: its columns' digest.
QString versionSql()
{
    return ColumnsVersionSql(SystemSettings::columns());
}
} // namespace

namespace SystemSettings {

const QStringList& columns()
{
    static const QStringList names{
        "SoftName", "DatabaseDate", "UserNo",   "DayFlag",  "Day1",     "Day2",     "FuwuGsbl",
        "CliaoGsbl", "PenFen1",     "PenFen2",  "PenFen3",  "PenFen4",  "PenFen5",  "HfFee1",
        "HfFee2",   "HfFee3",       "HfFee4",   "HfFee5",   "LvWork1",  "LvWork2",  "LvWork3",
        "LvWork4",  "LvWork5"};
    return names;
}

bool read(QSqlDatabase db, QHash<QString, QVariant>* values, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ") + columns().join(QStringLiteral(", ")) + QStringLiteral(", ") + versionSql()
                + QStringLiteral(" from SysSetInfo where RecNum = ") + QLatin1String(SettingsRowKey))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // A missing row returns false without touching `error` or `values`, unlike a failed query,
    // which sets `error`.
    if (!q.next())
        return false;
    values->clear();
    for (int i = 0; i < columns().size(); ++i)
        values->insert(columns()[i], q.value(i));
    // The version follows the columns in the select: 23 columns take positions 0 to 22, so it is
    // at 23.
    values->insert(RowVersionField, q.value(int(columns().size())));
    return true;
}

bool save(QSqlDatabase db, const QHash<QString, QVariant>& values, QString* error, QString* version)
{
    QStringList sets;
    for (const QString& c : columns())
        sets << c + QStringLiteral(" = :") + c;
    const QString readAt = values.value(RowVersionField).toString();
    bool changed = false;
    bool written = false;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& stepError) {
        // The row is locked before its version is compared, so no other save can slip in between
        // the comparison and the update.
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("SysSetInfo"), QStringLiteral("RecNum = ") + QLatin1String(SettingsRowKey),
                            {}, row, stepError, versionSql()))
            return false;
        changed = row.changedSince(readAt);
        // A changed or missing row is no database failure, so the step ends normally without
        // writing. The flags make save return false afterwards, with an empty `error` when the row
        // was missing.
        if (changed || !row.found)
            return true;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update SysSetInfo set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" where RecNum = ") + QLatin1String(SettingsRowKey) + QStringLiteral(" returning ")
                  + versionSql());
        for (const QString& c : columns()) {
            QVariant v = values.value(c);
            // Null is kept as it is, because toString would turn it into an empty string.
            if (c == QLatin1String("SoftName") || c == QLatin1String("UserNo"))
                v = v.isNull() ? v : QVariant(v.toString().trimmed());
            BindValue(q, QLatin1Char(':') + c, v);
        }
        if (!q.exec()) {
            stepError = q.lastError();
            return false;
        }
        written = q.next();
        if (written && version)
            *version = q.value(0).toString();
        return true;
    }, &failure);
    if (error)
        *error = changed ? RecordChangedText : (done ? QString() : failure.text());
    return done && written && !changed;
}

bool writeColors(const QString& iniPath, const TDM_data::SchemeColors& colors)
{
    // Loaded first, so that the colours are put into the file's present content.
    IniFile ini(iniPath);
    ini.load();
    TDM_data::writeColors(ini, colors);
    return ini.save();
}

} // namespace SystemSettings
