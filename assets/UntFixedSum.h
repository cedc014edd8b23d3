#pragma once

#include "core/SqlFilters.h"
#include "widgets/QueryListForm.h"

#include <QDate>

// "资产分析" (also 决策报表 > 资产统计): the asset condition of the panel
// (department scope first, rows without department visible) and the date
// range (30 days ago to today) over the pages "资产汇总" and "年月汇总"
// (AssetAnalysis).  Nothing is read until "查询".
class TFrmFixedSum : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmFixedSum(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    SqlCondition summaryStatement() const override;

protected:
    QString sumsText() const override { return {}; }
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    SqlCondition assetCondition() const;
    QDate dateFrom() const;
    QDate dateTo() const;

    bool m_datesSet = false;
};
