/*
 * Finds a form's controls by objectName, works them for a test and reads back what they show. Some
 * helpers set a widget's state through its own methods; others send key, mouse or input method
 * events, so that the control's handlers run as they do for a user. Lookups cast what they find,
 * so a missing control and one of another class both come out as null, which the caller sees as
 * false, an empty text or a failed check.
 */
#include "tests/support/FormDriver.h"

#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/TreeDropDown.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace FormDriver {

QWidget* findControl(QWidget* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    // findChild searches descendants only, so the root's own name is tested first.
    if (root->objectName() == objectName)
        return root;
    return root->findChild<QWidget*>(objectName);
}

bool passPostedEvents()
{
    // the marker's context ends with this call, so a marker that never came
    // touches nothing later
    QObject context;
    bool passed = false;
    // Events posted to one thread at equal priority arrive in the order posted, so once this
    // marker has run, those posted before it have been delivered.
    QMetaObject::invokeMethod(&context, [&passed] { passed = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&passed] { return passed; }, 60000);
}

void openDockedFormsAsWindows(std::function<void(QWidget*)> opened)
{
    // The null parent makes the form a top-level window, and WA_DeleteOnClose destroys it on
    // closing, so a pointer kept by `opened` must not be used after that.
    Openers::setDockedHost([opened = std::move(opened)](const QMetaObject&, const Openers::FormFactory& create) {
        ModuleForm* form = create(nullptr);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        if (opened)
            opened(form);
        return form;
    });
}

bool click(QWidget* root, const QString& objectName)
{
    auto* button = control<QAbstractButton>(root, objectName);
    // QAbstractButton::click does nothing on a disabled button, so without this test a click that
    // had no effect would be reported as done.
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool setText(QWidget* root, const QString& objectName, const QString& value)
{
    QWidget* w = findControl(root, objectName);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(value);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
        const int index = combo->findText(value);
        // findText gives -1 for a text not in the list; setting that index first keeps the combo
        // from holding the former item's index beside the new text.
        combo->setCurrentIndex(index);
        if (index < 0)
            combo->setEditText(value);
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(value);
        return true;
    }
    return false;
}

bool typeAtEnd(QWidget* root, const QString& objectName, const QString& latin)
{
    QWidget* w = findControl(root, objectName);
    // A combo box that is not editable has no line edit, so `w` becomes null and the call ends in
    // false.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->end(false);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->moveCursor(QTextCursor::End);
    else
        return false;
    QTest::keyClicks(w, latin);
    return true;
}

QString text(QWidget* root, const QString& objectName)
{
    QWidget* w = findControl(root, objectName);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return {};
}

bool pick(QComboBox* combo, int row)
{
    if (row < 0 || row >= combo->count())
        return false;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!view->isVisible())
        return false;
    // A combo may show another column than the first, or only a branch of its model, so the index
    // is built from both settings.
    view->setCurrentIndex(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    return !view->isVisible();
}

bool pickNode(TreeComboBox* combo, const QStringList& path)
{
    combo->showPopup();
    TreeDropDown* tree = combo->dropDown();
    if (!tree || !tree->isVisible())
        return false;
    QTreeWidgetItem* item = nullptr;
    // Children are counted only after expandNode has read the level above: for {A, B}, A is sought
    // among the top-level items and expanded, then B among its children. The first of equal names
    // wins, and an empty path just opens and closes the tree and returns true.
    for (const QString& name : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = item ? item->child(i) : tree->topLevelItem(i);
            if (child->text(0) == name)
                next = child;
        }
        if (!next) {
            tree->close();
            return false;
        }
        tree->expandNode(next);  // reads its children and makes it current
        item = next;
    }
    tree->close();
    return true;
}

void commitTyped(QWidget* w, const QString& word)
{
    QInputMethodEvent commit;
    commit.setCommitString(word);
    QApplication::sendEvent(w, &commit);
}

bool pressEnter(QWidget* root, const QString& objectName)
{
    QWidget* w = findControl(root, objectName);
    if (!w)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        w = combo->lineEdit();
    QTest::keyClick(w, Qt::Key_Return);
    return true;
}

bool typeInCell(EditableDataGrid* grid, int row, const QString& field, const QVariant& typed)
{
    EditableGridModel* m = grid ? grid->editableModel() : nullptr;
    if (!m)
        return false;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
            return m->setData(m->index(row, c), typed);
    return false;
}

bool typeUnleft(QWidget* box, const QString& text)
{
    QWidget* window = box->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    box->setFocus(Qt::MouseFocusReason);
    if (!box->hasFocus())
        return false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // One character at or above 0x80 sends the whole text as a single commit, while "ab" goes as
    // two key clicks. An empty text sends no key, so the selected content stays.
    bool latin = true;
    for (const QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin)
        QTest::keyClicks(box, text);
    else
        commitTyped(box, text);
    // Handlers run by the typing may have moved the focus, so it is checked again.
    return box->hasFocus();
}

bool typeInOpenCell(EditableDataGrid* grid, int row, const QString& field, const QString& text)
{
    const EditableGridModel* m = grid ? grid->editableModel() : nullptr;
    int column = -1;
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (m->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
            column = c;
    if (column < 0)
        return false;
    QWidget* window = grid->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    const QModelIndex cell = grid->model()->index(row, column);
    // The click aims at the cell's rectangle in the viewport, so a cell out of sight has to be
    // scrolled in first. The click makes the cell current, and F2 edits the current cell.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = grid->indexWidget(cell);
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return true;
}

bool mouseClick(QAbstractButton* button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
}

QStringList columnTexts(const DataGrid* grid, const QString& field)
{
    QStringList out;
    const GridModel* m = grid->gridModel();
    const int f = m->fieldIndex(field);
    for (int r = 0; r < m->recordCount(); ++r)
        out << m->value(r, f).toString();
    return out;
}

// The row has to be in view already, as nothing here scrolls to it.
void doubleClickRow(DataGrid* grid, int row)
{
    const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
}

void rangeOpensTodayThenSet(QWidget* form, const QString& tick, const QDate& shownOn, const QDate& day,
                            const QString& from, const QString& to)
{
    // A failing QVERIFY2 returns from this function alone; the calling test runs on unless it
    // checks QTest::currentTestFailed.
    if (!tick.isEmpty()) {
        auto* ticked = control<QAbstractButton>(form, tick);
        QVERIFY2(ticked && ticked->isChecked(), qPrintable(tick));
    }
    // Read after the form was shown: if midnight passed between `shownOn`, say the 1st, and the
    // filling of the boxes, they hold the 2nd, and so does this.
    const QDate today = QDate::currentDate();
    for (const QString& name : {from, to}) {
        auto* box = control<QDateTimeEdit>(form, name);
        QVERIFY2(box, qPrintable(name));
        QVERIFY2(box->date() == shownOn || box->date() == today,
                 qPrintable(name + QLatin1Char(' ') + box->date().toString(Qt::ISODate)));
        box->setDate(day);
    }
}

} // namespace FormDriver
