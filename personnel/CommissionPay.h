#pragma once

#include "core/SqlFilters.h"

#include <QDate>
#include <QString>
#include <optional>

// The dates a pay month covers, both inclusive.
struct PayPeriod
{
    QDate start;
    QDate end;
    friend bool operator==(const PayPeriod&, const PayPeriod&) = default;
};

// The commission pay run (docs/pay-run.md): the period of a pay month, the
// run itself and whether a month is computed.  No widgets.
namespace CommissionPay {

// The period of pay month year/month by the settings: with `dayFlag` odd it
// starts on day `day1` of the month before, else on the 1st of the month; it
// ends one calendar month after its start (a missing day becomes that
// month's last) less one day.  A `day1` that is no day of the month before
// gives no period and the refusal naming the setting.
std::optional<PayPeriod> periodOf(int year, int month, int dayFlag, int day1, QString* refusal);
// The same with DayFlag and Day1 read from SysSetInfo (throws QueryError).
std::optional<PayPeriod> readPeriod(int year, int month, QString* refusal);

// Whether the month has a FixRepGs row (throws QueryError).
bool isComputed(int year, int month);

// Runs P_InertRepCalGs for the period and month as `operatorId`, in one
// transaction with the longer time limit of a pay run, and logs it under
// "提成核算" in the same transaction.  False with the database's own text.
bool run(const PayPeriod& period, int year, int month, const QString& operatorId, QString* error);

// A month's computed rows (FixRepGs) as the commission list shows them:
// the person's department and name, the maker's name (InputManName) and the
// row, by department and person; `panel` the list's conditions (" and …"
// over the row a and the person b).
SqlCondition monthList(int year, int month, const SqlCondition& panel);
// The rewards and penalties a pay run left (FixRepGs_Detail, |JCtype| 1
// complaint, 2 satisfied, 3 unsatisfied; `kind` 0 every one) with the
// person's department and name, the kind's name (JCtypeName) and the
// maker's name, by department, person, date and row; `panel` as above.
SqlCondition rewardList(int kind, const SqlCondition& panel);

// The longest a pay run may take on the server, in seconds.
inline constexpr int RunTimeout = 1800;

} // namespace CommissionPay
