/*
 * Hosts the module forms as tabs, each inside a sheet of its own, beside a home sheet at index 0.
 * OpenDockedForm brings an open form of the class forward or builds a new one in a reused or fresh
 * sheet. When a form closes itself, its tab is hidden and queued in m_closing, and
 * closeTimerWanted is emitted; the sheet is freed later by CloseActiveTab, so it is not deleted
 * while its form is still sending the signal. The close button takes a direct path that frees the
 * hidden sheets and the active one at once.
 */
#include "shell/WorkArea.h"

#include "shell/FunctionIcons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

TDockTabSheet::TDockTabSheet(QWidget* parent) : QWidget(parent)
{
    // OpenDockedForm adds the form through layout(), so the sheet must have one from the start.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

namespace {
// The hourglass while a form is being opened.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Leaving it to
    // the destructor covers every return of OpenDockedForm.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

WorkArea::WorkArea(QWidget* parent) : QTabWidget(parent)
{
    setTabsClosable(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);

    // One close button for the active sheet and a menu of the open sheets.
    auto* corner = new QWidget(this);
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 2, 0);
    row->setSpacing(0);
    auto* menuButton = new QToolButton(corner);
    menuButton->setObjectName(QStringLiteral("BtnTabMenu"));
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    m_tabMenu = new QMenu(menuButton);
    menuButton->setMenu(m_tabMenu);
    connect(m_tabMenu, &QMenu::aboutToShow, this, &WorkArea::fillTabMenu);
    auto* closeButton = new QToolButton(corner);
    closeButton->setObjectName(QStringLiteral("BtnTabClose"));
    closeButton->setText(QStringLiteral("×"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    closeButton->setAutoRaise(true);
    connect(closeButton, &QToolButton::clicked, this, &WorkArea::closeActiveByButton);
    row->addWidget(menuButton);
    row->addWidget(closeButton);
    setCornerWidget(corner, Qt::TopRightCorner);
    connect(this, &QTabWidget::currentChanged, this, &WorkArea::currentPageChanged);
}

void WorkArea::fillTabMenu()
{
    // The menu is rebuilt each time it is about to open, so tab changes need not be tracked.
    // clear() also deletes the old actions and their connections.
    m_tabMenu->clear();
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        QAction* action = m_tabMenu->addAction(tabText(i));
        action->setCheckable(true);
        action->setChecked(i == currentIndex());
        QWidget* sheet = widget(i);
        connect(action, &QAction::triggered, this, [this, sheet] {
            // The sheet may have been freed after the menu was filled; indexOf merely compares the
            // pointer and gives -1 for one that is no longer a tab.
            if (indexOf(sheet) >= 0)
                setCurrentWidget(sheet);
        });
    }
}

void WorkArea::setHomeSheet(QWidget* sheet, const QString& caption)
{
    // removeTab takes the old home page out of the tabs but does not delete the widget.
    if (m_home)
        removeTab(indexOf(m_home));
    m_home = sheet;
    insertTab(0, sheet, FunctionIcon(caption), caption);
    setCurrentIndex(0);
}

TDockTabSheet* WorkArea::sheetAt(int index) const
{
    return qobject_cast<TDockTabSheet*>(widget(index));
}

ModuleForm* WorkArea::currentForm() const
{
    const TDockTabSheet* sheet = sheetAt(currentIndex());
    ModuleForm* form = sheet ? sheet->DockedForm() : nullptr;
    // A form that is closing counts as gone, although its sheet may still be the current one.
    return form && !form->isClosing() ? form : nullptr;
}

ModuleForm* WorkArea::findForm(const QMetaObject& formClass) const
{
    for (int i = 0; i < count(); ++i) {
        const TDockTabSheet* sheet = sheetAt(i);
        ModuleForm* form = sheet ? sheet->DockedForm() : nullptr;
        if (form && !form->isClosing()
            && qstrcmp(form->metaObject()->className(), formClass.className()) == 0)
            return form;
    }
    return nullptr;
}

ModuleForm* WorkArea::OpenDockedForm(const QMetaObject& formClass, const Factory& create)
{
    WaitCursor wait;
    if (ModuleForm* open = findForm(formClass)) {
        // The form's direct parent must be its sheet, as this lookup and onDockedFormClosed rely
        // on it; the factory gets the sheet as owner for that reason.
        const int index = indexOf(open->parentWidget());
        setTabVisible(index, true);
        open->show();
        open->raise();
        setTabText(index, open->caption());
        setCurrentIndex(index);
        open->setFocus();
        return open;
    }

    // A sheet left hidden by a form is reused; one waiting for the close
    // timer is not.
    TDockTabSheet* sheet = nullptr;
    // Starts at 1 to leave out the home sheet. A sheet still in m_closing must not be taken, or
    // CloseActiveTab would later free it with the new form inside.
    for (int i = 1; i < count() && !sheet; ++i) {
        TDockTabSheet* candidate = sheetAt(i);
        const bool waiting = std::any_of(m_closing.cbegin(), m_closing.cend(),
                                         [candidate](const Closing& c) { return c.sheet == candidate; });
        if (candidate && !isTabVisible(i) && !waiting)
            sheet = candidate;
    }
    if (sheet) {
        // Deleting the old form also clears the sheet's QPointer to it, so DockedForm() is null
        // until the new form is set.
        if (ModuleForm* old = sheet->DockedForm())
            delete old;
        setTabVisible(indexOf(sheet), true);
    } else {
        sheet = new TDockTabSheet;
        addTab(sheet, QString());
    }
    setCurrentWidget(sheet);

    // Painting is held back while the form is built, so half-finished stages do not show. The call
    // after the catch block turns it on again on both paths.
    setUpdatesEnabled(false);
    ModuleForm* form = nullptr;
    try {
        form = create(sheet);
        sheet->layout()->addWidget(form);
        setTabText(indexOf(sheet), form->caption());
        // The tab carries the picture of the function the form is.
        setTabIcon(indexOf(sheet), FunctionIcon(QString::fromLatin1(formClass.className())));
        connect(form, &ModuleForm::dockedFormClosed, this, &WorkArea::onDockedFormClosed);
        // A form that renames itself renames its tab.
        connect(form, &QWidget::windowTitleChanged, sheet, [this, sheet](const QString& caption) {
            const int index = indexOf(sheet);
            // While a sheet is being freed it is already out of the tabs, so a late title change
            // finds index -1 and is ignored.
            if (index >= 0)
                setTabText(index, caption);
        });
        form->show();
        sheet->setDockedForm(form);
        // the sheet was shown before its form was in it
        emit currentPageChanged();
    } catch (...) {
        // A form that fails while opening is dropped quietly; its empty tab
        // stays until it is closed or reused.
        delete form;
        form = nullptr;
    }
    setUpdatesEnabled(true);
    return form;
}

void WorkArea::onDockedFormClosed(ModuleForm* form)
{
    QWidget* sheet = form->parentWidget();
    const int index = indexOf(sheet);
    if (index <= 0 || sheet == m_home)
        return;
    // Whether the sheet was active must be noted before the tab is hidden, because hiding the
    // current tab makes QTabWidget select another.
    m_closing.append({sheet, currentIndex() == index});
    setTabVisible(index, false);
    emit closeTimerWanted();
}

void WorkArea::freeSheet(int index)
{
    QWidget* sheet = widget(index);
    if (!sheet || sheet == m_home)
        return;
    // removeTab leaves the page widget alive, so it is deleted separately, and the form docked in
    // it goes along as its child.
    removeTab(index);
    delete sheet;
}

void WorkArea::selectNear(int index)
{
    if (count() == 0)
        return;
    // After a removal the next sheet has moved into the freed index and is selected; if the last
    // one went, the new last is taken. With 4 tabs, freeing index 3 leaves 3 and selects index 2.
    setCurrentIndex(index < count() ? index : count() - 1);
}

void WorkArea::CloseActiveTab()
{
    // The queue is emptied before any sheet is freed, so a form closing during the deletes is
    // queued for the next round and does not alter the list being walked.
    const QList<Closing> closing = std::exchange(m_closing, {});
    for (const Closing& c : closing) {
        // The QPointer is null when the sheet was deleted some other way; such an entry gives -1
        // and is skipped.
        const int index = c.sheet ? indexOf(c.sheet) : -1;
        if (index <= 0)
            continue;
        freeSheet(index);
        if (c.wasActive)
            selectNear(index);
    }
}

void WorkArea::closeActiveByButton()
{
    QPointer<QWidget> active = currentWidget();
    // work typed in the active form is not dropped without a word
    if (auto* sheet = qobject_cast<TDockTabSheet*>(active.data()); sheet && sheet->DockedForm()
        && !sheet->DockedForm()->confirmClose())
        return;
    // Runs from the end because each removal shifts the later tabs down: with 2 and 4 hidden,
    // freeing 4 first leaves 2 in place.
    for (int i = count() - 1; i > 0; --i) {
        if (!isTabVisible(i))
            freeSheet(i);
    }
    // Queued sheets are hidden ones and were just freed, so their entries have nothing left to do.
    m_closing.clear();
    if (!active || active == m_home)
        return;
    // The index is looked up after the loop, since freeing hidden sheets in front moves the active
    // one: from 3 to 2 if sheet 1 was hidden.
    const int index = indexOf(active);
    freeSheet(index);
    selectNear(index);
}
