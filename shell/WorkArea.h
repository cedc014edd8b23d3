#pragma once

#include "widgets/ModuleForm.h"

#include <QList>
#include <QPointer>
#include <QTabWidget>
#include <functional>

// A sheet of the work area; owns the module form docked in it.
class TDockTabSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TDockTabSheet(QWidget* parent = nullptr);

    ModuleForm* DockedForm() const { return m_form; }
    void setDockedForm(ModuleForm* form) { m_form = form; }

private:
    QPointer<ModuleForm> m_form;
};

// The main window's tabbed work area.  Index 0 is the home sheet, which is
// never freed.  Module forms open here one instance per class.  A sheet is
// shown with its form, hidden (its form closed itself; freed by
// CloseActiveTab, or reused by the next form opened when left behind) or
// freed.
class WorkArea : public QTabWidget
{
    Q_OBJECT
public:
    using Factory = std::function<ModuleForm*(QWidget* owner)>;

    explicit WorkArea(QWidget* parent = nullptr);

    void setHomeSheet(QWidget* sheet, const QString& caption);
    QWidget* homeSheet() const { return m_home; }

    // Shows the one instance of T as a tab; an open one is only brought
    // forward, its data not reloaded.
    template <class T>
    T* open()
    {
        return static_cast<T*>(
            OpenDockedForm(T::staticMetaObject, [](QWidget* owner) { return new T(owner); }));
    }
    ModuleForm* OpenDockedForm(const QMetaObject& formClass, const Factory& create);

    // The open form of a class, or nullptr.
    ModuleForm* findForm(const QMetaObject& formClass) const;
    TDockTabSheet* sheetAt(int index) const;
    // The form of the sheet shown; nullptr on the home sheet.
    ModuleForm* currentForm() const;
    bool isSheetHidden(int index) const { return !isTabVisible(index); }

    // Frees the sheets whose forms closed themselves and selects the
    // neighbour of the one that was active.
    void CloseActiveTab();
    bool hasClosingSheet() const { return !m_closing.isEmpty(); }

    // The close button: frees every hidden sheet and then the active one,
    // never the home sheet; the form's own close handler does not run, but
    // a form with unsaved work asks first (取消 keeps everything).
    void closeActiveByButton();

signals:
    // A docked form has closed itself; the main window starts its close timer.
    void closeTimerWanted();
    // Another sheet is shown, or a form was docked into the one shown.
    void currentPageChanged();

private:
    void onDockedFormClosed(ModuleForm* form);
    void freeSheet(int index);
    void selectNear(int index);
    void fillTabMenu();

    struct Closing
    {
        QPointer<QWidget> sheet;
        bool wasActive = false;
    };

    QWidget* m_home = nullptr;
    QList<Closing> m_closing;
    class QMenu* m_tabMenu = nullptr;
};
