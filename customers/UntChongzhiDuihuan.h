#pragma once

#include "customers/MemberTopUp.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// "充值提现" (mode 1: top-up, a negative amount a withdrawal) and "积分兑换"
// (mode 2: points for a gift) of one customer.  The rules are MemberTopUp's;
// a refused or failed save keeps the form open with its input, a saved one
// closes it.
class TFrmChongzhiDuihuan : public ModuleForm
{
    Q_OBJECT
public:
    TFrmChongzhiDuihuan(int customerId, int mode, QWidget* parent = nullptr);

    int customerId() const { return m_customerId; }
    int mode() const { return m_mode; }
    MemberTopUp::Request request() const;

    QGroupBox* GrpQuery;
    QLineEdit* CustomCode;
    QPushButton* BtnCX;
    QLabel* LblHint;
    QLineEdit* XFCode;
    QGroupBox* GrpCustomer;
    QLineEdit* CustomName;
    QLineEdit* CustomTel;
    QComboBox* CustomType;
    QComboBox* CustomSex;
    QLineEdit* CustomAdder;
    QLineEdit* BirthDate;
    QLineEdit* Notes;
    QComboBox* DepartID;
    QLineEdit* DanMoneys;
    QLineEdit* DanJifen;
    QGroupBox* GrpBusiness;
    ScopedComboBox* ChuliDepartID;
    QPushButton* BtnDepart;
    ScopedComboBox* JsrMan;
    QPushButton* BtnJsrMan;
    QDateTimeEdit* XFDate;
    QLabel* LblJifen;
    QLineEdit* Jifen;
    QLabel* LblCzMoneys;
    QLineEdit* CzMoneys;
    QComboBox* DhGoodsName;
    QPlainTextEdit* ChuliNote;
    QPushButton* BtnPrint;
    QPushButton* btnSave;
    QPushButton* BtnClose;

public slots:
    void BtnCXClick();
    void btnSaveClick();
    void BtnPrintClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Opening: its departments, finance persons and (an exchange) gifts
    // found empty are named; closing unsaved then keeps what was typed for
    // the next opening of the same mode and customer.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadCustomer();
    void recomputePoints();
    void save(bool print);

    int m_customerId = 0;
    int m_mode = MemberTopUp::TopUp;
    QString m_code;  // the transaction's number taken for a receipt, kept until saved
    bool m_saved = false;
    RequiredListGuard m_required;
};

// Shows the form modally for a customer (0: none yet) in mode 1 or 2.
void ShowTopUp(int customerId, int mode);
