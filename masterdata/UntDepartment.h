#pragma once

#include "widgets/ModuleForm.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

// "部门管理": the department tree, read-only; its pop-up menu adds, changes,
// deletes and shows departments through the edit dialog.
class TFrmDepartment : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmDepartment(QWidget* parent = nullptr);

    // Opens the edit dialog (mode 0 add, 1 modify, 2 view); true when it saved.
    // EditDepartment unless a test says otherwise.
    using Editor = std::function<bool(int mode, int id)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QTreeWidget* TreeView1;
    QMenu* PopupMenu1;
    QAction* NNewRoot;
    QAction* NNewChild;
    QAction* NModify;
    QAction* NDelete;
    QAction* NView;
    QAction* NRefresh;
    QAction* NClose;

public slots:
    void NNewRootClick();
    void NNewChildClick();
    void NModifyClick();
    void NDeleteClick();
    void NViewClick();
    void NRefreshClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edit(int mode, int id);

    Editor m_editor;
    bool m_loaded = false;
};

// "部门信息": one department in add (id = parent, -1 for a root), modify or
// view mode.  A failed save keeps the dialog open with its input.
class TFrmDepartmentSX : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Add = 0, Modify = 1, View = 2 };

    explicit TFrmDepartmentSX(QWidget* parent = nullptr);
    void setMode(int mode, int id);

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QLineEdit* EdtFZR;
    QLineEdit* EdtTel;
    QComboBox* CmbKind;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOKClick();

private:
    int m_mode = Add;
    int m_id = -1;
};

// Opens the department tree, modal; it frees itself when closed.
void ShowDepartments();
// Shows the edit dialog modally; true when it saved.
bool EditDepartment(int mode, int id);
