#pragma once

#include "core/FilterBuilder.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The read-only reports over the cash and bank journal, without a window:
// the balance of each money account over a period and the journal's
// statistics by one grouping.

// The date column a report reads a journal row's date from.
enum class JournalDateKind { Booked, Entered, Printed, Reconciled };  // SyDate, InputDate, PrintDate, DuizhangDate
QString JournalDateColumn(JournalDateKind kind, const QString& alias);

struct AccountBalanceQuery
{
    JournalDateKind dateKind = JournalDateKind::Booked;
    QDate from;
    QDate to;                  // inclusive
    int cashAccount = 0;       // KemuID; 0: any
    int bankAccount = 0;
    bool cash = true;          // cash accounts listed (KemuFlag 2)
    bool banks = true;         // bank accounts listed (KemuFlag 3)
};

// One row per cash or bank account: 原始期初 InitMoney, 上期发生额
// SQInitMoney (receipts minus payments before the period), 上期累计
// OldInitMoney, 收款金额 SkMoney and 付款金额 FkMoney within the period,
// 余额 Yue.  A row's part on an account is its cash part or any of its three
// bank parts naming it (each counts); a row without direction is a receipt;
// a row without the chosen date counts nowhere.  Accounts with every figure
// 0 are left out; ordered by code, name, opening.
SqlCondition AccountBalanceStatement(const AccountBalanceQuery& query);

// The groupings of the statistics, in the order of the report's combo;
// NoGrouping gives one row of every selected journal row.
enum class JournalGrouping { NoGrouping = -1, Month = 0, Department, Kind, Summary, Payer, Reconciler };
// The combo's texts: 年月, 门店, 分类, 摘要, 收付款员, 对账员.
QStringList JournalGroupingNames();
// The result's key column of a grouping ("Lyear", "DepartName", …); empty
// for none.
QString JournalGroupingColumn(JournalGrouping grouping);

// Counts and sums of the journal rows `where` selects (conditions on alias
// a), one row per group of the chosen key: Lyear ("2024年3月"),
// DepartName, LTypeName, LComeNote, SyManName, DuizhangManName (the keys
// not chosen NULL), SumDan, FkSumDan, SkSumDan, SumMoneys, FkSumMoneys,
// SkSumMoneys, YueSumMoneys (receipts − payments), CashMoney, BankMoney
// (the three bank parts), HYMoney, DJQMoney, OnthMoney.  Months are ordered
// by year and month as numbers.
SqlCondition JournalStatisticsStatement(JournalGrouping grouping, const FilterBuilder& where);
