#pragma once

#include "core/DocumentLine.h"
#include "core/MoneyVoucher.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// The member's top-up and withdrawal (mode 1) and points exchange (mode 2):
// the rules of "充值提现" and "积分兑换" without a window.  Every balance
// change goes through the member account.
namespace MemberTopUp {

enum Mode : int { TopUp = 1, Exchange = 2 };

// The boxes a check failure points at.
enum class Field { None, Customer, Department, Handler, Gift, Number, Points, Amount };

// The form's input as it stands at save.
struct Request
{
    int mode = TopUp;
    int customerId = 0;         // the customer found or given; 0: none
    QString customerText;       // 客户编号|电话号码 as shown
    int departId = -1;          // 处理部门; -1: none
    QString handlerText;        // 经办人员 as shown
    QString handler;            // its person code; empty: the operator
    QDateTime date;             // 办理日期
    QString pointsText;         // 充值积分 (mode 1)
    QString amountText;         // 充值金额 (mode 1) or 兑换数量 (mode 2)
    QString gift;               // 兑换商品 (mode 2)
    QString notes;              // 说明
    QString code;               // the number taken for the receipt; empty: taken at the save
};

struct Balances
{
    Decimal4 money;             // DanMoneys, NULL as 0
    Decimal4 points;            // DanJifen, NULL as 0
};

struct Problem
{
    QString message;
    Field field = Field::None;
    QSqlError error;            // a failed read

    bool ok() const { return message.isEmpty() && !error.isValid(); }
};

// The messages of the save.
inline const QString SavedText = QStringLiteral("保存成功!");
inline const QString SaveFailedText = QStringLiteral("保存失败,请重新操作!");
inline const QString ReceiptCancelledText = QStringLiteral("收银取消，请重新保存后操作！");
inline const QString NotFoundText = QStringLiteral("请重新输入，你输入的信息不存在..");
inline const QString StaleCustomerText = QStringLiteral("客户编号与查询到的客户不符，请重新查询!");
inline const QString PointsShortText = QStringLiteral("当前积分余额不足，不能兑换!");
inline const QString MoneyBelowZeroText = QStringLiteral("当前金额不足，不能提现!");
inline const QString PointsBelowZeroText = QStringLiteral("当前积分不足，不能扣减!");

// The active customer a typed text finds: the one of that code, else the
// first by id of that phone; 0 when none.
int findCustomer(QSqlDatabase db, const QString& text, QSqlError* error);

// The customer's balances now; nothing when the customer is gone.
std::optional<Balances> readBalances(QSqlDatabase db, int customerId, QSqlError* error);

// The points of a gift (CustomInfo_Type of TypeFlag 1) by its name; nothing
// when no gift has that name.
std::optional<Decimal4> giftPoints(QSqlDatabase db, const QString& gift, QSqlError* error);

// A stored amount as the form and the messages show it: "200", "12.5"; NULL
// as empty.
QString amountText(const QVariant& stored);

// 兑换数量 as a whole number above 0; nothing for any other text.
std::optional<int> exchangeNumber(const QString& text);

// The points an exchange needs: number × the gift's points; nothing without
// a known gift and a number.
std::optional<Decimal4> exchangePoints(QSqlDatabase db, const QString& gift, const QString& number, QSqlError* error);

// The check before saving, stopping at the first failure: customer,
// department, person, then (with the balances read again into `balances`)
// the gift, the number and the points of an exchange, or a top-up's points
// or amount and a withdrawal within the balances.
Problem check(QSqlDatabase db, const Request& request, std::optional<Balances>* balances);

// Whether the save takes the money through the receipt dialog: parameter 9
// is 1, a top-up, and an amount other than 0.
bool needsReceipt(const Request& request);
// The top-up's amount (充值金额); 0 when the box holds none.
Decimal4 amountOf(const Request& request);

struct Outcome
{
    enum class Status { Saved, Refused, Failed };
    Status status = Status::Failed;
    QString message;            // a refusal's text
    QSqlError error;            // a failure's cause
    int recnum = 0;             // XFRecnum
    QString code;               // XFCode
    Decimal4 points;            // the points booked (Jifen)
    std::optional<RenderedReport> receiptPages;  // to print after the commit

    bool saved() const { return status == Status::Saved; }
};

// The save, in one transaction (with a deadlock retry): the customer looked
// up again by the text shown (it must still find the request's customer), the
// member transaction through the member account (refused when it would take
// money or points below zero, decided on the balances read under the row
// lock) and, with gathered receipt input, the receipt's journal row for it.
// Nothing is written unless everything is.
Outcome save(QSqlDatabase db, const Request& request, const std::optional<MoneyVoucherInput>& receipt = {});

// After the commit: the operation log row of the save.
QString logModule(int mode);
QString logRemark(const Request& request, const QString& customerCode, Decimal4 points);
// After the commit: the SMS of a saved transaction, by parameter 19 (1 both
// modes, 2 top-ups only, 3 exchanges only), one `dx` row of kind 8 (top-up)
// or 7 (exchange) with the transaction's number.  A part the transaction
// leaves NULL fills its placeholders with nothing ("&充值积分&" of a money
// top-up); "&客户余额&" (or "&客户积分&") is then the customer's balance,
// which the transaction did not change.  True when nothing was to be queued
// or the row was queued; a failure touches nothing saved.
bool queueSms(QSqlDatabase db, int mode, int recnum, QString* error);

} // namespace MemberTopUp
