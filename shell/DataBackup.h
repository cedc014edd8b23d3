#pragma once

#include <QString>
#include <functional>

// "数据备份": asks for a file and dumps the company database into it with
// pg_dump (core/DatabaseBackup.h), showing its progress and the outcome.
void DataBackup();

// Where the backup goes; a save dialog unless a test stands in.  Empty: no backup.
using BackupPathProvider = std::function<QString(const QString& suggested)>;
void SetBackupPathProvider(BackupPathProvider provider);
