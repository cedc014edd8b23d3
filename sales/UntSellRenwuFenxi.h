#pragma once

#include "sales/SalesReports.h"
#include "widgets/QueryListForm.h"


// "销售任务分析": targets beside what was sold, with completion rates.
class TFrmSellRenwuFenxi : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmSellRenwuFenxi(QWidget* parent = nullptr);

    SqlCondition statement() const override;

protected:
    QString sumsText() const override;
};
