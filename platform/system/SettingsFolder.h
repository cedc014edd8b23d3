#pragma once

#include <QString>

// The folder of "SYS.INI", "FieldData.ini" and the error logs: beside the
// executable when that folder is writable, else the per-user configuration
// folder.  Tests point it at a folder of their own.
namespace SettingsFolder {
QString path();
void setPath(const QString& folder);
QString file(const QString& name);
} // namespace SettingsFolder
