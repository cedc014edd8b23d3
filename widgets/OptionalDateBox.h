#pragma once

#include <QDateTime>
#include <QVariant>

class QLineEdit;
class QWidget;

// The optional date box of the record dialogs, the order forms and the
// money vouchers: a line edit that holds a date ("yyyy-MM-dd") or, with
// `withTime`, a date to the minute ("yyyy-MM-dd hh:mm"), or nothing.
// Entered empty it shows the template "0000-00-00" ("0000-00-00 00:00");
// while it holds that shape (the template or any date) typed digits go over
// it as through a mask, also over a selected date.  Pasted text becomes the
// date it writes (`ParseTypedDate`), whole.  Left with nothing typed it is
// cleared; a date written another way is shown the box's way; a text that
// is no date is kept and refused with words ("日期输入有误…").  A double
// click on an editable box without a date fills in the server's date
// (time), shown in the workstation's zone.
void MakeOptionalDateBox(QLineEdit* box, bool withTime = false);
QLineEdit* MakeOptionalDateBox(QWidget* parent, const QString& objectName, bool withTime = false);
// The date a text writes: year, month and day joined by "-", "/", "." or
// 年月日, or as eight digits; with `withTime` also hours and minutes after a
// blank or "T" (or four digits after eight; none: midnight).  Invalid when
// it writes none.
QDateTime ParseTypedDate(const QString& text, bool withTime);
// The date a box holds; invalid when none.
QDateTime OptionalDateOf(const QLineEdit* box);
// The date as a bound value (a naive time); NULL text when none.
QVariant OptionalDateValue(const QLineEdit* box);
// Shows a stored date; none for NULL or a date before 1901-01-02.
void ShowOptionalDate(QLineEdit* box, const QVariant& stored);
