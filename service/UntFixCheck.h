#pragma once

#include "service/ServiceOrderService.h"
#include "widgets/ModuleForm.h"

class QLineEdit;
class QPushButton;

// The check dialog of one service order: mode 0 checks it ("单据审核"),
// mode 1 unchecks it ("单据反审核").  It shows the stored check date and
// checker; the button follows ServiceCheckRule.  It writes no entry or exit
// log row.
class TFrmFixCheck : public ModuleForm
{
    Q_OBJECT
public:
    TFrmFixCheck(int fixNum, int mode, QWidget* parent = nullptr);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QLineEdit* CheckDate = nullptr;
    QLineEdit* CheckManName = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnClose = nullptr;

public slots:
    void FormShow();
    void BtnOKClick();

private:
    ServiceOrderService service() const;

    int m_fixNum;
    int m_mode;
};

// Opens the dialog modally over owner (none: the form it is opened from)
// and returns when it has closed; the callers read the order again
// afterwards.
void ShowOrderCheck(int fixNum, int mode, QWidget* owner = nullptr);
