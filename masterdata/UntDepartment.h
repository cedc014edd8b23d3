#pragma once

#include "widgets/CatalogTreeForm.h"

#include <QDialog>

class QAction;
class DictComboBox;
class QLineEdit;
class QPushButton;

// "部门管理": the department tree, read-only; its pop-up menu adds, changes,
// deletes and shows departments through the edit dialog (EditDepartment
// unless a test sets another editor).
class TFrmDepartment : public TFrmCatalogTreeForm
{
    Q_OBJECT
public:
    explicit TFrmDepartment(QWidget* parent = nullptr);

    QAction* NView;

public slots:
    void NViewClick();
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
    DictComboBox* CmbKind;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOKClick();

private:
    int m_mode = Add;
    int m_id = -1;
    QString m_version;  // the department's version as read
};

// Opens the department tree, modal; it frees itself when closed.
void ShowDepartments();
// Shows the edit dialog modally; true when it saved.
bool EditDepartment(int mode, int id);
