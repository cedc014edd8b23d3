#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class DataGrid;
class EditableDataGrid;
class TreeComboBox;
class QAbstractButton;
class QComboBox;

// Drives a form headless by the objectName of its controls.
namespace FormDriver {

QWidget* findControl(QWidget* root, const QString& objectName);

template <class T>
T* control(QWidget* root, const QString& objectName)
{
    return qobject_cast<T*>(findControl(root, objectName));
}

// Lets the event loop deliver what was posted before the call (a form's
// deferred notice, a queued slot, a deferred delete): true once an event
// posted now has come, which it does long before the limit however busy the
// machine.  What must not have happened by then is checked after it.
bool passPostedEvents();

// Docked forms open as windows of their own, shown and deleted when closed
// (a walk over every menu target); `opened` is told of each.
void openDockedFormsAsWindows(std::function<void(QWidget*)> opened = {});

// Clicks a button; false when there is no such enabled button.
bool click(QWidget* root, const QString& objectName);
// Replaces the text of a line edit, an editable combo box or a memo, as code
// does (nothing typed).
bool setText(QWidget* root, const QString& objectName, const QString& text);
QString text(QWidget* root, const QString& objectName);
// Types Latin text at the end of a line edit, an editable combo box or a
// memo, key by key.
bool typeAtEnd(QWidget* root, const QString& objectName, const QString& latin);
// Picks a combo box's item from its drop-down as a user does: the list
// opened, the item made current in it and Enter pressed there.  False when
// the list did not open or the row is not there.
bool pick(QComboBox* combo, int row);
// Picks a node in a tree box's own drop-down as a user does: the tree
// opened, each name of the path expanded from the first level down, the
// last one current as the tree closes.  False when the tree did not open or
// a name is not there.
bool pickNode(TreeComboBox* combo, const QStringList& path);
// Commits a word into a control as an input method does.
void commitTyped(QWidget* w, const QString& word);
// Presses Enter in a control.
bool pressEnter(QWidget* root, const QString& objectName);
// Types into the cell of a row's field as its editor would; false when the
// field is not shown, not editable, or its rule refuses the value.
bool typeInCell(EditableDataGrid* grid, int row, const QString& field, const QVariant& typed);

// Gives `box` the keyboard focus in its window, made active, selects what it
// holds and types `text` over it key by key (a word an input method commits
// when it is not Latin), never leaving it.  False when the focus did not come.
bool typeUnleft(QWidget* box, const QString& text);
// Opens the cell editor of a row's field as a user does (the cell clicked,
// F2) and types `text` into it, the editor left open: the edit in progress.
// False when no editor opened.
bool typeInOpenCell(EditableDataGrid* grid, int row, const QString& field, const QString& text);
// A real mouse click at the button's middle: a push button takes the focus
// by it, a tool button does not.
bool mouseClick(QAbstractButton* button);

// The values of a field in the grid's rows, as text, in the order shown.
QStringList columnTexts(const DataGrid* grid, const QString& field);
// Clicks a row's first cell and then double-clicks it, as a user does.
void doubleClickRow(DataGrid* grid, int row);

// The date range a query form opens with: `tick` ticked (when named) and
// both boxes (`from`, `to`) on the day it was shown (`shownOn`, read just
// before showing it, or the next day should midnight have passed since).
// Both boxes are then set to `day`, the day a test class's fixture dated
// its rows "today" on, so that a run that has passed midnight since still
// finds them.  Fails the running test when the form did not open so.
void rangeOpensTodayThenSet(QWidget* form, const QString& tick, const QDate& shownOn, const QDate& day,
                            const QString& from = QStringLiteral("InOutDate1"),
                            const QString& to = QStringLiteral("InOutDate2"));

// A list form of class T (a ModuleForm) opened from another form and shown,
// its box `box` given `text` and "查询" (BtnQuery) pressed; null when there
// is no such box or button.
template <class T>
std::unique_ptr<T> showQueried(const QString& box, const QString& text)
{
    auto form = std::make_unique<T>();
    form->setOpenedFromOtherForm(true);
    form->show();
    if (!setText(form.get(), box, text) || !click(form.get(), QStringLiteral("BtnQuery")))
        return nullptr;
    return form;
}
} // namespace FormDriver
