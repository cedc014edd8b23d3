#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The data dictionary: lists (`SBItem`) and their entries (`SBItemValue`).
// Business columns store an entry's `ValueOrder`; a removed entry keeps its
// row and number (hidden by a flag), so that a number is never given twice.
namespace Dictionary {

struct Entry
{
    int order = 0;
    QString text;
};
struct List
{
    int id = 0;
    QString name;
};

QList<List> lists(QSqlDatabase db);
// The entries still in use, by number.
QList<Entry> entries(QSqlDatabase db, int itemId);

// Every entry's text by number, removed ones included: the choices of a
// box that must still name what older records stored.
QStringList texts(QSqlDatabase db, int itemId);

enum class Outcome { Done, Duplicate, Missing, Failed };
// Adds an entry with the list's greatest number + 1 (1 for an empty list).
// Duplicate when an entry in use has the same text, Latin letter case
// ignored.  `order` receives the new number.
Outcome add(QSqlDatabase db, int itemId, const QString& text, int* order = nullptr);
// Changes an entry's text with the same duplicate test; its number stays.
Outcome modify(QSqlDatabase db, int itemId, int order, const QString& text);
// Hides an entry; its number stays taken.
Outcome remove(QSqlDatabase db, int itemId, int order);

// Whether two texts are the same when Latin letters ignore case.
bool sameText(const QString& a, const QString& b);

} // namespace Dictionary
