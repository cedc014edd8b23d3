#pragma once

#include "service/ServiceOrderDialog.h"

class ScopedComboBox;

// "分包单": one order for reference and its subcontracting (who does the
// work, when, who arranged it, for how much, the note), with a payment made
// now; the payment and the subcontracting are saved together
// (SaveSubcontract).  "打印" prints the subcontract sheet of a
// subcontracted order.
class TFrmSerWaibao : public TFrmServiceOrderDialog
{
    Q_OBJECT
public:
    explicit TFrmSerWaibao(QWidget* parent = nullptr);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QPushButton* BtnSave;
    QPushButton* BtnPrint;
    QLabel* LblHint;
    ScopedComboBox* CmbDanwei;
    QPushButton* BtnDanwei;
    QLineEdit* EdtDate;
    QLineEdit* EdtMoneys;
    QLineEdit* EdtPaid;
    QLineEdit* EdtOwed;
    QLineEdit* EdtPayNow;
    ScopedComboBox* CmbMan;
    QPushButton* BtnMan;
    QLineEdit* EdtNote;

public slots:
    void BtnSaveClick();
    void BtnPrintClick();
    void BtnCloseClick();

protected:
    void orderLoaded() override;
    void orderCleared() override;

private:
    // 未付金额: 分包金额 less 已付金额, "%0.2f", empty when 0.
    void showOwed();

    bool m_loaded = false;
    QString m_version;
};

// Shows the subcontract order modally: of an order, or (−1) empty with the
// code box.
void ShowSubcontractOrder(int fixNum);
