#pragma once

#include "core/SqlFilters.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The month-end run of the assets: a month's workload of the assets
// depreciated by workload, and the booking of a month's depreciation
// (`fn_GetDepMoney`, assets/sql) with its reversal.  No widgets.
namespace Depreciation {

// The month's workload rows: one empty row for every asset in use with
// "工作量法" that has none yet.  False with the database's error.
bool seedWorkload(QSqlDatabase db, int year, int month, QString* error);
// The workload list of the month within the department scope (names by
// join, ordered by code and name).
SqlCondition workloadList(int year, int month);

struct Workload
{
    int fixId = 0;
    QVariant value;  // NULL: cleared (with its operator and time)
};
// Writes the changed workloads of the month in one transaction; a negative
// workload ("当期工作量不能为负数！") or a row that is gone (its asset
// deleted meanwhile) writes none.
bool saveWorkload(QSqlDatabase db, int year, int month, const QList<Workload>& rows, const QString& operatorId,
                  QString* error);

// The depreciation list of the month: every asset in use with a method
// (company-wide), its month's workload, the booked amount `YZMonthMoneys`
// and the function's amount `MonthMoneys`; ordered by code and name.
SqlCondition depreciationList(int year, int month);

// "折旧": in one transaction the month's missing rows, then every row not
// booked yet booked with the amount, the months counted and the workload
// used as `fn_DepMonth` gives them (a month outside the asset's life counts
// none), and only the assets booked now moved (the months, the amount, the
// net value, the workload of "工作量法").  A month booked at two
// workstations at once moves each asset once.  The number of assets
// booked, or -1 with the error.
int book(QSqlDatabase db, int year, int month, const QString& operatorId, QString* error);
// "反折旧": in one transaction the month's bookings of the assets in use
// deleted and each asset moved back by the stored amount, months and
// workload; rows never booked stay.  The number of assets given back, or -1.
int reverse(QSqlDatabase db, int year, int month, QString* error);

} // namespace Depreciation
