#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// Typed text is limited to what the database column holds, so that an
// over-long text is refused while typing rather than failing the save.

// Limits an edit (or an editable combo box) to a column of the program's
// connection; nothing changes for a column without a declared length.
void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column);
void LimitToColumn(QComboBox* combo, const QString& table, const QString& column);
