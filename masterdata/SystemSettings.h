#pragma once

#include "core/DataModule.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// The settings row (`SysSetInfo`, the first by its key) as the settings form
// edits it, and the colour scheme's part of "SYS.INI".
namespace SystemSettings {

// The columns the form edits, in the order they are written.  The SMS
// account (its scrambled password included) is never among them.
const QStringList& columns();
// Reads the row; false when it is missing or the read failed.  The values
// hold the row's version too (RowVersionField: a digest of columns(), so
// that the SMS account's and the announcement's saves are no change to it).
bool read(QSqlDatabase db, QHash<QString, QVariant>* values, QString* error = nullptr);
// Writes the values of columns() in one statement (a missing value is
// written as null); true only when the row was there and changed.  Values
// read with a version refuse a row another workstation saved since (false,
// `error` RecordChangedText, nothing written); `version` gets the one the
// save left.
bool save(QSqlDatabase db, const QHash<QString, QVariant>& values, QString* error = nullptr,
          QString* version = nullptr);

// Writes the fourteen colours to "ColorSetup" of the settings file at path.
bool writeColors(const QString& iniPath, const TDM_data::SchemeColors& colors);

} // namespace SystemSettings
