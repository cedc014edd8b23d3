#pragma once

class QString;

// "信息导入": sheet rows imported into one table by its map.  Opens the
// import set-up for a table with its caption, as a modal window.
// The kind is kept for the callers that pass one (the menu passes 0).
void ShowImportSetup(const QString& table, const QString& caption, int kind);
