#pragma once

#include "widgets/ProcedureReport.h"

class QComboBox;

// "工资提成核算": lists a pay month's FixRepGs rows (查询) and runs the pay
// run (核算).  Log module "提成核算".
class TFrmPersonCale : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmPersonCale(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QString logModule() const override;
    QString enterRemark() const override;

    QComboBox* CBYear;
    QComboBox* CBMonth;
    QToolButton* BtnCale;  // 核算

public slots:
    void CaleClick();

protected:
    void afterQuery(bool opened) override;
    QString sumsText() const override;
    QString totalText(int shown) const override;
};

// "提成明细": the pay events of a pay month's period (P_InertRepCalGs_Mx).
// Log module "提成明细".
class TFrmPersonGsMingxi : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmPersonGsMingxi(QWidget* parent = nullptr);

    QComboBox* CBYear;
    QComboBox* CBMonth;

protected:
    bool beforeQuery() override;
};
