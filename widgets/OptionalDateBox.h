#pragma once

#include <QDateTime>
#include <QVariant>

class QLineEdit;
class QWidget;

// The optional date box of the record dialogs and the order forms: a line
// edit that holds a date ("yyyy-MM-dd") or, with `withTime`, a date to the
// minute ("yyyy-MM-dd hh:mm"), or nothing.  Entered without a valid date it
// shows the template "0000-00-00" ("0000-00-00 00:00"); while it holds that
// shape typed digits go over it as through a mask.  Left without a valid
// date it is cleared, and a double click on an editable box without a date
// fills in the server's date (time), shown in the workstation's zone.
void MakeOptionalDateBox(QLineEdit* box, bool withTime = false);
QLineEdit* MakeOptionalDateBox(QWidget* parent, const QString& objectName, bool withTime = false);
// The date a box holds; invalid when none.
QDateTime OptionalDateOf(const QLineEdit* box);
// The date as a bound value (a naive time); NULL text when none.
QVariant OptionalDateValue(const QLineEdit* box);
// Shows a stored date; none for NULL or a date before 1901-01-02.
void ShowOptionalDate(QLineEdit* box, const QVariant& stored);
