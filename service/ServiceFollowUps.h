#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The follow-ups of service orders (CustomInfo_Hf rows of flag 2), without
// a window.

// The option groups of the follow-up: "<好评选项>", "<差评选项>", "<服务建议>"
// over code lists 5, 6 and 7, entries in their order; a group without
// entries keeps its header.  A failed read gives empty groups.
struct ServiceFollowUpGroup
{
    QString header;
    QStringList entries;
};
QList<ServiceFollowUpGroup> ServiceFollowUpGroups(const QSqlDatabase& db);

// An order's follow-ups, newest first, with the person's name; one bound
// value, the order's FixNum.
QString ServiceFollowUpHistorySql();
