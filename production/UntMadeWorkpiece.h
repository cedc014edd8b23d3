#pragma once

#include "production/ProductionReport.h"
#include "production/ProductionReportStatements.h"

// "生产效率分析": completed orders one a row with their day counts (to the
// due date, else to completion; taken; over), damage and finished rates,
// used material, dispatch rows, received value and the rates over them,
// and the expected profit rate against the cost; cost and profit rate
// withheld without the cost right.  The first date row opens on 完工日期,
// the second on 制单日期; stored layout "DBGrid1_MadeWorkpiece".
class TFrmMadeWorkpiece : public TFrmProductionReport
{
    Q_OBJECT
public:
    explicit TFrmMadeWorkpiece(QWidget* parent = nullptr);
    static SqlCondition statementOf(const MadeOrderFilter& filter);
    SqlCondition statement() const override { return statementOf(panelFilter()); }

protected:
    QString sumsText() const override { return {}; }
};
