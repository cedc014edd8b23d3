#pragma once

#include <QDateTime>
#include <QVariant>

class QLineEdit;
class QWidget;

// The optional date box of the record dialogs and the order forms: a plain
// line edit that holds a date ("yyyy-MM-dd") or, with `withTime`, a date to
// the minute ("yyyy-MM-dd hh:mm"), or nothing.  Entered without a valid date
// it shows the template "0000-00-00" ("0000-00-00 00:00"), left without one
// it is cleared, and a double click on an editable empty box fills the
// workstation's date (time).
QLineEdit* MakeOptionalDateBox(QWidget* parent, const QString& objectName, bool withTime = false);
bool IsOptionalDateBox(const QLineEdit* box);
// The date a box holds; invalid when none.
QDateTime OptionalDateOf(const QLineEdit* box);
// The date as a bound value (a naive time); NULL text when none.
QVariant OptionalDateValue(const QLineEdit* box);
// Shows a stored date; none for NULL or a date before 1901-01-02.
void ShowOptionalDate(QLineEdit* box, const QVariant& stored);
