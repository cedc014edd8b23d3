#pragma once

#include "widgets/DueList.h"

// The assets in use of the scope whose date column falls due within
// parameter 13 days, overdue ones included, NULL never.
class TFrmFixedDueList : public TFrmDueList
{
    Q_OBJECT
public:
    TFrmFixedDueList(DueListConfig config, QString dateColumn, QWidget* parent = nullptr);
    SqlCondition statement(int days) const override;

private:
    QString m_dateColumn;
};

// "设备需保养": the dashboard's count of equipment to maintain lists these.
class TFrmFixedBaoYang : public TFrmFixedDueList
{
    Q_OBJECT
public:
    explicit TFrmFixedBaoYang(QWidget* parent = nullptr);
};

// "设备需巡检"
class TFrmFixedXunCheck : public TFrmFixedDueList
{
    Q_OBJECT
public:
    explicit TFrmFixedXunCheck(QWidget* parent = nullptr);
};
