#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The texts of the one system settings row (the first by its key) that the
// frame shows: its title parts, the feedback offer and the announcement.
struct FrameSettings
{
    QString softName;
    QString bcode;
    int feedbackFlag = 0;
};

namespace Announcement {
// False on a database error; no row leaves `settings` as it was.
bool readFrameSettings(QSqlDatabase db, FrameSettings& settings, QSqlError* error);
// The announcement text (empty when there is no settings row).
bool read(QSqlDatabase db, QString& text, QSqlError* error);
bool write(QSqlDatabase db, const QString& text, QSqlError* error);
} // namespace Announcement
