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
// The announcement text (empty when there is no settings row) and its
// version (core/RecordVersion.h: of the text alone, so that the other
// settings' saves are no change to it).
bool read(QSqlDatabase db, QString& text, QSqlError* error, QString* version = nullptr);
// Writes the text.  One read at `version` that another workstation saved
// since is refused: false, `changed` set, nothing written and `version` the
// stored one now; done, `version` is the one the write left.  An empty or
// missing version is not compared.
bool write(QSqlDatabase db, const QString& text, QSqlError* error, QString* version = nullptr,
           bool* changed = nullptr);
} // namespace Announcement
