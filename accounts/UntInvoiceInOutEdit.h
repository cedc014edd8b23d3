#pragma once

#include "accounts/Invoices.h"
#include "widgets/MasterEditDialog.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// "发票": one invoice added or modified.  The checks and the save are the
// register's (Invoices::); a failed or refused save keeps the dialog with
// what was typed.  "保存打印" counts the print in the same transaction.
class TFrmInvoiceEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmInvoiceEdit(QWidget* parent = nullptr);

    // Fills the dialog: an existing invoice (Recnum) or, with 0, a new one
    // dated now, by the operator, in the operator's department.
    void LoadInvoice(int recnum);
    int recnum() const { return m_recnum; }
    InvoiceInput gather() const;

    QLineEdit* InvoiceCode;
    QDateTimeEdit* InvoiceDate;
    QComboBox* InvoiceType;
    QComboBox* InvoiceInout;
    QLineEdit* Summary;
    ScopedComboBox* ClientID;
    QPushButton* SPClientID;
    QLineEdit* YewuCode;
    QLineEdit* UserName;
    QLineEdit* SumMoneys;
    ScopedComboBox* InputMan;
    QPushButton* SPSellMan;
    ScopedComboBox* CMBDepartID;
    QPushButton* SPDepartID;
    QPlainTextEdit* Notes;
    QPushButton* BtnPrint;  // "保存打印"

public slots:
    void BtnPrintClick();

protected:
    bool saveRecord() override;
    void showListRow(int row) override { Q_UNUSED(row); }
    bool mayModify() const override;

private:
    bool saveInvoice(bool print);
    void fillCombos();

    int m_recnum = 0;
    bool m_filled = false;
};

// Adds (0) or modifies an invoice in the modal dialog; true when it saved.
bool ShowInvoiceEdit(int recnum, QWidget* parent = nullptr);
