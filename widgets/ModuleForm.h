#pragma once

#include <QList>
#include <QWidget>

// The base of every module form.  A module form opens as a tab of the main
// window's work area (WorkArea::open) or, for the few that allow it, as a
// modal window over another form (ModalHost).  It logs its entry when first
// shown and its exit when it closes; closing frees it.  A docked form that
// closes asks the work area to hide its tab and free the sheet shortly after;
// one opened from another form frees only itself.
class ModuleForm : public QWidget
{
    Q_OBJECT
public:
    explicit ModuleForm(QWidget* parent = nullptr);

    QString caption() const { return windowTitle(); }
    // Sets the caption; a docked form's tab follows it (windowTitleChanged).
    void setCaption(const QString& caption);

    // The module text of the form's log rows; the caption unless a form says
    // otherwise.
    virtual QString logModule() const;
    // The remarks of the entry ("进入" + caption) and exit ("退出" + module
    // text) rows; an empty remark writes no row.
    virtual QString enterRemark() const;
    virtual QString exitRemark() const;

    bool openedFromOtherForm() const { return m_openedFromOtherForm; }
    void setOpenedFromOtherForm(bool fromOther) { m_openedFromOtherForm = fromOther; }

    // The right codes the form's own buttons ask for (HasRight), beside the
    // right of the item that opens it.  The rights tree holds every one, or
    // 权限分配 could never grant it; the program's rights test walks them.
    virtual QList<int> rightsAsked() const { return {}; }

    // True once the form has closed (it is about to be freed).
    bool isClosing() const { return m_closing; }

    // Work typed and not saved (a document being edited); closing such a
    // form asks first.
    virtual bool hasUnsavedChanges() const { return false; }
    // Asks "数据已修改，是否保存？" when there are unsaved changes: 是 saves
    // (true only when the save succeeded), 否 drops them (true), 取消 stays
    // (false).  True at once without unsaved changes.
    bool confirmClose();
    // The captions of the open forms with unsaved changes (the exit question
    // names them).
    static QStringList unsavedFormCaptions();

public slots:
    // The form's own exit: runs the close protocol.
    void requestClose() { close(); }

signals:
    // A docked form closed itself: its tab is to be hidden and freed.
    void dockedFormClosed(ModuleForm* form);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Saves the unsaved changes for a close; true when the save succeeded.
    virtual bool saveUnsavedChanges() { return false; }

private:
    bool m_openedFromOtherForm = false;
    bool m_entered = false;
    bool m_closing = false;
    bool m_closeConfirmed = false;
};

// Shows module forms that another form opens over itself.  Such a form is
// marked as opened from another form, whatever its caller says, so that
// closing it never touches a tab of the work area.
namespace ModalHost {
// Shows the form as a modal window over owner and returns at once.
void show(ModuleForm* form, QWidget* owner);
// Shows the form as a modal window and returns when it has closed.
void exec(ModuleForm* form, QWidget* owner);
} // namespace ModalHost
