#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;

// A text box holds at most what its database column holds.  A box bound to
// a column (a line edit, an editable combo box, a memo) stops what is typed,
// pasted or dropped into it at the column's width.  A text put in by code (a
// stored value, an import, a default) is kept whole, so that the save
// refuses it naming the box instead of storing less than was given or
// failing at the database.  The form bases bind their boxes and check them
// before a save (TFrmDocumentEntry by its header bindings, TFrmLineEntry,
// MasterEditDialog and TFrmRegisterEdit, TFrmOrderBoundDialog, the editable
// grid by the table it writes); a form outside them calls these itself.

// Binds a box to a column of the program's connection; nothing for a column
// without a declared length.  A validator the line edit has stays in force
// (one set afterwards replaces the limit).
void LimitToColumn(QWidget* box, const QString& table, const QString& column);
// Binds a box to a width of its own (a width the form states).
void LimitToLength(QWidget* box, int width);
// The width a box is bound to; 0 when none.
int BoxWidth(const QWidget* box);

// The same for the cells of one column of a view that edits them in a line
// edit of the view's own (not the editable grid, whose cells follow their
// rule): typing stops at the width, and the check below finds a longer text.
void LimitCellsToColumn(QAbstractItemView* view, int viewColumn, const QString& table, const QString& column);

// What a refusal calls a box: the label it stands beside (its buddy, or the
// label before it in its layout), without spaces and colon; else the column.
QString BoxCaption(const QWidget* box);

// The first bound box or cell under `root` holding more than its width is
// refused: "<caption>最多N个字符！" under "系统提示", and the box takes the focus
// (its page shown).  True when every one fits.
bool CheckBoxLengths(QWidget* root);
