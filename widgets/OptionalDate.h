#pragma once

#include <QDateTime>
#include <QVariant>

class QLineEdit;
class QWidget;

// An optional date typed into a line edit, "yyyy-mm-dd" or, with `withTime`,
// "yyyy-mm-dd hh:nn": "0000-00-00" ("0000-00-00 00:00") while entered
// without a date, cleared when left without one, today (now) on a double
// click while it takes input.
QLineEdit* MakeOptionalDate(QWidget* parent, const QString& objectName, bool withTime = false);
// The date the box holds; invalid when none.
QDateTime OptionalDateOf(const QLineEdit* box);
// That date as bound text; NULL when the box holds none.
QVariant OptionalDateValue(const QLineEdit* box);
// Shows a stored date; empty for NULL and for one before 1901-01-02.
void ShowOptionalDate(QLineEdit* box, const QVariant& stored);
