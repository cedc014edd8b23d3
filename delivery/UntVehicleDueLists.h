#pragma once

#include "widgets/DueList.h"

// The active vehicles of the scope whose date column falls due within
// parameter 13 days, overdue ones included, NULL never.
class TFrmVehicleDueList : public TFrmDueList
{
    Q_OBJECT
public:
    TFrmVehicleDueList(DueListConfig config, QString dateColumn, QWidget* parent = nullptr);
    SqlCondition statement(int days) const override;

private:
    QString m_dateColumn;
};

// "车辆保险到期"
class TFrmBaoxianBrth : public TFrmVehicleDueList
{
    Q_OBJECT
public:
    explicit TFrmBaoxianBrth(QWidget* parent = nullptr);
};

// "车辆年检到期"
class TFrmYearCheckBrth : public TFrmVehicleDueList
{
    Q_OBJECT
public:
    explicit TFrmYearCheckBrth(QWidget* parent = nullptr);
};

// "车辆需保养": the dashboard's count of vehicles to maintain lists these.
class TFrmBaoyangBrth : public TFrmVehicleDueList
{
    Q_OBJECT
public:
    explicit TFrmBaoyangBrth(QWidget* parent = nullptr);
};
