#pragma once

#include "core/FilterBuilder.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The customer list "客户档案" and the birthday rule it shares with the
// birthday lists, without a window.
namespace CustomerList {

// Birthdays.  The birthday of a year is the birth date moved into that year
// (29 February falls on 28 February in a common year); a window of n days
// runs from the day to n days ahead and never crosses the year end.  `today`
// null means the server's date; tests name a day.

// "birthday_days(column, day) as BirthDay": days to this year's birthday,
// NULL when it has passed; one value to bind (BirthdayDayValue).
QString BirthdayDaysColumn(const QString& column);
QVariant BirthdayDayValue(const QDate& today);
// " and column is not null and <birthday within n days>", for a filter.
void addBirthdayWindow(FilterBuilder& b, const QString& column, int days, const QDate& today = {});

// The phone searched by its leading digits on the main or the spare phone.
void addPhonePrefix(FilterBuilder& b, const QString& alias, const QString& phone);

// The birthday lists: active customers, and persons on duty with their
// title, position and roles, whose birthday falls within `days` (department
// scope; records without a department always listed).
SqlCondition customerBirthdays(int days, const QDate& today = {});
SqlCondition staffBirthdays(int days, const QDate& today = {});

// The list's filters, as the panel holds them.
struct Filter
{
    bool byDate = true;         // 制单日期 ticked: from <= InPutDate < to + 1 day
    QDate from, to;
    QString code, name, phone, address, sex, introducer, guarantor, notes;
    int customType = 0;         // 0: any
    int departId = 0;           // 0: any
    int status = 1;             // 0 "全部", 1 "正常", 2 "停用"
    int birthday = 0;           // 0 none, 1 "今日", n + 1 "最近n天"
    int consumption = 0;        // 0 none, 1 "有消费", 2 "无消费"
    QDate today;                // null: the server's date
};

// The filters' conditions on the customers (alias a), in the panel's order,
// after the department scope (customers without a department always listed).
void addConditions(FilterBuilder& b, const Filter& filter);

// The statement of the list: the department scope (customers without a
// department always listed), then the filters in the panel's order, ordered
// by code and name.
SqlCondition statement(const Filter& filter);

// Deleting a customer.  A customer holding money or points (当前金额,
// 当前积分 other than 0, read under the row's lock), with member
// transactions, named on any stock document or by a follow-up stays, refused
// with words that say which; otherwise it goes with its pictures, in one
// transaction.
struct Removal
{
    bool done = false;
    QString message;            // the refusal or the failure
};
Removal remove(QSqlDatabase db, int customerId);

} // namespace CustomerList
