#pragma once

#include "accounts/AccountTransfer.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// "账务转移": money moved from one cash or bank account to another, one pair
// of journal rows per opening.
class TFrmChangeSyInfo : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmChangeSyInfo(QWidget* parent = nullptr);

    // Fills the lists and sets the defaults (server time, the operator and
    // his department); call once before showing.
    void prepare();
    AccountTransferInput gather() const;
    bool saved() const { return m_saved; }

    ScopedComboBox* CmbDepart;
    QPushButton* SPDepartID;
    QLineEdit* EdtSumMoneys;
    QLineEdit* EdtKemuOut;
    QPushButton* SPKemuOut;
    QLineEdit* EdtKemuIn;
    QPushButton* SPKemuIn;
    QLineEdit* EdtComeNote;
    ScopedComboBox* CmbInputMan;
    QPushButton* SPSellMan;
    QLineEdit* EdtSyDate;
    QPlainTextEdit* MemoNotes;
    QPushButton* btnSave;
    QPushButton* BtnPrint;
    QPushButton* btnClose;

public slots:
    void btnSaveClick();
    void BtnPrintClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Opening: the departments, finance persons and accounts found empty are
    // named; closing unsaved then keeps what was typed for the next opening.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void save(bool print);

    bool m_saved = false;
    RequiredListGuard m_required;
};

// The menu's 账务转移.
void ShowAccountTransfer();
