#pragma once

#include <QStringList>

// Splits a SQL script into statements at top-level semicolons, leaving
// quoted text, dollar-quoted function bodies and comments intact.
QStringList SplitSqlScript(const QString& script);
