/*
 * Reads the frame settings and reads or writes the announcement, all in the one SysSetInfo row
 * chosen by SettingsRow. read() can hand out a digest with the text; given back to write(), it
 * lets the update through only while the stored text is unchanged.
 */
#include "shell/Announcement.h"

#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// The one settings row is the first by its key.
const QString SettingsRow = QStringLiteral("(select RecNum from SysSetInfo order by RecNum limit 1)");

// The announcement's version: a digest of its text.
const QString TextVersion = ColumnsVersionSql({QStringLiteral("TonggaoInfo")});

// The result is false in every case, so callers can return it directly.
bool failed(const QSqlQuery& q, QSqlError* error)
{
    if (error)
        *error = q.lastError();
    return false;
}
} // namespace

namespace Announcement {

bool readFrameSettings(QSqlDatabase db, FrameSettings& settings, QSqlError* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select SoftName, Bcode, Yjtsflag from SysSetInfo where RecNum = ") + SettingsRow))
        return failed(q, error);
    // Without a row, settings keeps the caller's values and the result is still true.
    if (q.next())
        settings = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt()};
    return true;
}

bool read(QSqlDatabase db, QString& text, QSqlError* error, QString* version)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select TonggaoInfo, ") + TextVersion
                + QStringLiteral(" from SysSetInfo where RecNum = ") + SettingsRow))
        return failed(q, error);
    // A missing row is no error: text and version come back empty.
    const bool found = q.next();
    text = found ? q.value(0).toString() : QString();
    if (version)
        *version = found ? q.value(1).toString() : QString();
    return true;
}

bool write(QSqlDatabase db, const QString& text, QSqlError* error, QString* version, bool* changed)
{
    const QString readAt = version ? *version : QString();
    bool moved = false;
    QString now;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& stepError) {
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("SysSetInfo"), QStringLiteral("RecNum = ") + SettingsRow, {}, row,
                            stepError, TextVersion))
            return false;
        now = row.version;
        moved = row.changedSince(readAt);
        // Returning false ends the transaction without the update; moved tells this conflict from
        // a database error.
        if (moved)
            return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update SysSetInfo set TonggaoInfo = ? where RecNum = ") + SettingsRow
                  + QStringLiteral(" returning ") + TextVersion);
        AddBindValue(q, text);
        if (!q.exec()) {
            stepError = q.lastError();
            return false;
        }
        // The digest of the new text lets the caller write again without reading first.
        if (q.next())
            now = q.value(0).toString();
        return true;
    }, &failure);
    if (changed)
        *changed = moved;
    // After a conflict the caller gets the version now stored, and error stays untouched.
    if (version && (done || moved))
        *version = now;
    if (!done && !moved && error)
        *error = failure;
    return done;
}

} // namespace Announcement
