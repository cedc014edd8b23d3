#pragma once

#include "core/SqlFilters.h"

#include <QDate>
#include <QString>

// The expense balances of persons, without a window: per person the
// applications not yet set off by reimbursements, and the reimbursements,
// before a period and within it.

// The date column a document's date is read from.
enum class ExpenseDateKind { Entered, Printed, Checked };  // InOutDate, PrintDate, CheckDate

struct ExpenseBalanceQuery
{
    ExpenseDateKind dateKind = ExpenseDateKind::Entered;
    QDate from;
    QDate to;                 // inclusive
    int departId = 0;         // the person's department; 0: any
    QString person;           // C_code; empty: any
};

// One row per person (DepartPeson, whether active or not; one no longer in
// the list by his stored code, without name or department) who is the
// SellMan of expense applications or reimbursements, every document
// counting whatever its state (a reversal and its copy cancel): C_code,
// C_name, C_addtel, DepartID, DepartName; before the period InitMoney
// (applications − offsets), InitBxMoney and InitSjbxMoneys (claimed and
// reimbursed); within [from, to + 1 day) YwMoney (applied), SkMoney (set
// off), BxMoney and SjbxMoneys; Yue = InitMoney + YwMoney − SkMoney,
// LJBxMoney and LJSjbxMoneys the two totals (empty sums counting 0).  A
// sum over no document is NULL; a document without the chosen date counts
// nowhere.  A person is listed when one of the seven sums is not 0;
// ordered by department id (none first), code and name.  The documents are read once,
// grouped by person.
SqlCondition ExpenseBalanceStatement(const ExpenseBalanceQuery& query);
