#pragma once

// What the clerk's write walks over another store's codes share
// (tst_other_store_untouched.cpp: one box at a time;
// tst_other_store_related.cpp: related codes together): the company of two
// stores, store E's rows remembered whole, the twins of E's codes that name
// nothing, and how a window is typed into and written as a person does.

#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QWidget;
class MessageRecorder;
class WindowWalker;

namespace OtherStoreWalk {

// A button's text without its accelerator mark.
QString buttonText(const QAbstractButton* b);
// The window's buttons that write: saves, prints (a print is counted),
// approvals, confirmations.
QList<QPointer<QAbstractButton>> writingButtons(QWidget* window);
// The boxes a person can type into: line edits and editable combo boxes,
// not the parts of date and number spinners.
QList<QPointer<QLineEdit>> typingBoxes(QWidget* window);
// A control's name in a capture: its objectName, else its class and place
// among the window's controls of that class (the same in both captures).
QString nameOf(const QObject* o, int place);
// A box's name for the report: an editable list's line edit goes by the list.
QString boxName(const QLineEdit* box);
// Types `code` into the box as a person does: typed over what it holds,
// Enter, and the box left (some look up as it is left).  What the box
// kept of it (its length, its input mask); the box may be gone after.
QString typeAsAPerson(const QPointer<QLineEdit>& box, const QString& code);
// Presses the window's save until it passes, filling what it asks for ("1"
// in a text box, the first entry of an empty list; with `typedLists` also
// of a list holding a typed text none of its entries has), then its other
// writes (print, approve, confirm).  How many presses.
int pressWrites(QWidget* window, WindowWalker& walker, bool typedLists = false);

// The walker of every menu target for the clerk, once he is logged in:
// every target registered, docked forms opened as windows of their own,
// every question answered yes by `recorder`, a file dialog closed unwalked
// (it asks nothing as it closes), and a picker, a menu or a print choice
// opened meanwhile closed.
std::unique_ptr<WindowWalker> clerksWalker(MessageRecorder& recorder);

} // namespace OtherStoreWalk

// Store D, the clerk's (his department, store and partner type alone, every
// right but cost), and store E with a day of business in every area; each
// thing of E carries a code the clerk will type, and the rows E's business
// added are remembered.
class OtherStoreCompany
{
public:
    std::unique_ptr<TestSession> session;
    int d = 0, e = 0;
    QStringList codes;                  // E's codes, typed by the clerk
    QHash<QString, QString> nothing;    // each code's twin of its shape that names nothing
    QHash<QString, QStringList> eRows;  // the rows E's business added, by table

    // Builds the company; the error, empty when it stands.
    QString setUp();
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    // Every row of every table of the company, as text, by table.
    QHash<QString, QStringList> everyRow();
    // E's rows that `now` lacks (changed or gone), as "table: row".
    QStringList eRowsChanged(const QHash<QString, QStringList>& now) const;
    // A text of the same shape as `code` that names nothing: each letter,
    // digit or other character replaced by one of its class found in no
    // code of E, and the whole found in no row of the company.
    QString twinOf(const QString& code);

private:
    bool addStoreE();
};
