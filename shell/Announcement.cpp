#include "shell/Announcement.h"

#include "core/SqlBinding.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// The one settings row is the first by its key.
const QString SettingsRow = QStringLiteral("(select RecNum from SysSetInfo order by RecNum limit 1)");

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
    if (q.next())
        settings = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt()};
    return true;
}

bool read(QSqlDatabase db, QString& text, QSqlError* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select TonggaoInfo from SysSetInfo where RecNum = ") + SettingsRow))
        return failed(q, error);
    text = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool write(QSqlDatabase db, const QString& text, QSqlError* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update SysSetInfo set TonggaoInfo = ? where RecNum = ") + SettingsRow);
    AddBindValue(q, text);
    return q.exec() || failed(q, error);
}

} // namespace Announcement
