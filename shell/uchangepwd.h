#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class QLineEdit;
class QPushButton;

// "修改密码": an ordinary operator changes the own password with the old
// one; the master operator lists every account and resets another's password
// or changes the own.  The rules live in PasswordChange
// (shell/PasswordChange.h); the form stays open after a change.
class Tfrm_changepwd : public ModuleForm
{
    Q_OBJECT
public:
    explicit Tfrm_changepwd(QWidget* parent = nullptr);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QString chosenOperator() const { return m_chosenId; }

    DataGrid* DBGrid1;
    QLineEdit* EdtOper;
    QLineEdit* EdtOldPwd;
    QLineEdit* EdtNewPwd;
    QLineEdit* EdtConfirmPwd;
    QPushButton* BtnOK;
    QPushButton* BtnClose;

public slots:
    // Chooses the grid's current row.
    void DBGrid1CellClick();
    // Sorts by the column at a position; its title shows the direction.
    void DBGrid1TitleClick(int position);
    void BtnOKClick();

private:
    QString m_chosenId;
};

// The menu's opener: modal, frees itself when closed.
void ShowChangePassword();
