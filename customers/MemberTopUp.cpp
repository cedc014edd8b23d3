/*
 * Checks and books a top-up, a withdrawal or a points exchange entered on a form, and prepares the
 * log text and the text message that go with it. check() gives early messages from balances read
 * without a lock; save() then repeats the customer lookup and lets MemberAccount::book() test the
 * balances again under the lock. Booking and optional receipt share one transaction in save(), so
 * a receipt that fails also undoes the booking. queueSms() works from the stored ledger row, so
 * save() has to come first.
 */
#include "customers/MemberTopUp.h"

#include "core/DataModule.h"
#include "core/MoneyVoucher.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "customers/CustomerSmsKinds.h"
#include "customers/MemberAccount.h"
#include "customers/UntFinSyInfo.h"
#include "masterdata/SmsSendList.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace MemberTopUp {

namespace {

// sms parameter (spMemberSms) and the receipt parameter (spTopUpReceipt)
constexpr int ParamTopUpReceipt = 9;
constexpr int ParamMemberSms = 19;

Problem problem(const QString& message, Field field)
{
    Problem p;
    p.message = message;
    p.field = field;
    return p;
}

Outcome refused(const QString& message)
{
    Outcome o;
    o.status = Outcome::Status::Refused;
    o.message = message;
    return o;
}

bool holdsAmount(const QString& text)
{
    return MoneyAmount(text).has_value();
}

QString operatorId()
{
    return DM_data ? DM_data->LoginUserID.trimmed() : QString();
}

} // namespace

QString amountText(const QVariant& v)
{
    if (v.isNull())
        return {};
    const std::optional<Decimal4> d = Decimal4::parse(v.toString());
    return d ? d->toShortString() : v.toString().trimmed();
}

// save() uses the same lookup, so a text resolved here is judged by the same rules when it is
// saved.
int findCustomer(QSqlDatabase db, const QString& text, QSqlError* error)
{
    return FindMemberId(db, text, error);
}

// Reads without a lock, so the balances can change before the booking; they serve for early
// messages only. An empty result means no such customer, or a failed read when error is set.
std::optional<Balances> readBalances(QSqlDatabase db, int customerId, QSqlError* error)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select coalesce(DanMoneys, 0)::text, coalesce(DanJifen, 0)::text "
                                            "from CustomInfo where CustomID = :id"),
                             {{QStringLiteral(":id"), customerId}}, error);
    if (!q || !q->next())
        return std::nullopt;
    Balances b;
    b.money = Decimal4::parse(q->value(0).toString()).value_or(Decimal4());
    b.points = Decimal4::parse(q->value(1).toString()).value_or(Decimal4());
    q->finish();
    return b;
}

// Gifts share CustomInfo_Type with the customer types and are told apart by TypeFlag 1. A gift
// whose points are NULL costs 0, while an unknown name gives nothing.
std::optional<Decimal4> giftPoints(QSqlDatabase db, const QString& gift, QSqlError* error)
{
    if (gift.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select coalesce(TypeJifen, 0)::text from CustomInfo_Type "
                                            "where TypeFlag = 1 and TypeName = :name"),
                             {{QStringLiteral(":name"), gift.trimmed()}}, error);
    if (!q || !q->next())
        return std::nullopt;
    const std::optional<Decimal4> points = Decimal4::parse(q->value(0).toString());
    q->finish();
    return points;
}

// At most nine digits keep the value within an int. 12 and 007 are accepted, as 12 and 7; 0, -3
// and 1.5 are not.
std::optional<int> exchangeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch() || t.toInt() <= 0)
        return std::nullopt;
    return t.toInt();
}

std::optional<Decimal4> exchangePoints(QSqlDatabase db, const QString& gift, const QString& number, QSqlError* error)
{
    const std::optional<int> count = exchangeNumber(number);
    const std::optional<Decimal4> each = giftPoints(db, gift, error);
    if (!count || !each)
        return std::nullopt;
    // The count becomes a Decimal4 before the product, so 3 gifts at 12.5 points need 37.5.
    // Widening to 64 bits first keeps a nine-digit count times Scale from overflowing an int.
    return Decimal4::fromUnits(qint64(*count) * Decimal4::Scale) * *each;
}

// An empty Problem means that the request may go ahead. The tests run from cheap to costly: the
// empty boxes are caught before the database is read.
Problem check(QSqlDatabase db, const Request& r, std::optional<Balances>* balances)
{
    if (r.customerText.trimmed().isEmpty())
        return problem(QStringLiteral("客户编号|会员编号不能为空!"), Field::Customer);
    if (r.departId <= 0)
        return problem(QStringLiteral("处理部门不能为空!"), Field::Department);
    if (r.handlerText.trimmed().isEmpty())
        return problem(QStringLiteral("经办人员不能为空!"), Field::Handler);
    Problem failed;
    const std::optional<Balances> now = readBalances(db, r.customerId, &failed.error);
    if (failed.error.isValid())
        return failed;
    if (!now)
        return problem(NotFoundText, Field::Customer);
    // Handed out as soon as they are read, so the caller has the balances even when a later test
    // refuses the request.
    if (balances)
        *balances = now;
    if (r.mode == Exchange) {
        const std::optional<Decimal4> each = giftPoints(db, r.gift, &failed.error);
        if (failed.error.isValid())
            return failed;
        if (!each)
            return problem(QStringLiteral("请选择要兑换的商品!"), Field::Gift);
        if (!exchangeNumber(r.amountText))
            return problem(QStringLiteral("请输入要兑换的数量!"), Field::Number);
        const std::optional<Decimal4> needed = exchangePoints(db, r.gift, r.amountText, &failed.error);
        // Using up the exact balance is allowed: with 100 points, a need of 100 passes and
        // 100.0001 does not. A product too large to hold is reported as too few points.
        if (!needed || !needed->isValid() || (*needed - now->points).units() > 0)
            return problem(PointsShortText, Field::Points);
        return {};
    }
    if (MoneyTextWrong(r.pointsText))
        return problem(QStringLiteral("充值积分输入错误！"), Field::Points);
    if (MoneyTextWrong(r.amountText))
        return problem(QStringLiteral("充值金额输入错误！"), Field::Amount);
    if (!holdsAmount(r.pointsText) && !holdsAmount(r.amountText))
        return problem(QStringLiteral("充值积分或金额必须充值一个!"), Field::Points);
    // a withdrawal never takes the stored value or the points below zero
    const Decimal4 money = MoneyAmount(r.amountText).value_or(Decimal4());
    const Decimal4 points = MoneyAmount(r.pointsText).value_or(Decimal4());
    // nor a top-up past what the balance can hold
    if (!(now->money + money).isValid())
        return problem(QStringLiteral("充值金额过大，充值后的金额超出可保存的范围！"), Field::Amount);
    if (!(now->points + points).isValid())
        return problem(QStringLiteral("充值积分过大，充值后的积分超出可保存的范围！"), Field::Points);
    // The sign of the new balance matters only for a withdrawal: 30 with -50 gives -20 and is
    // refused, while a top-up onto a negative balance passes. book() applies the same rule under
    // the lock.
    if (money.isNegative() && (now->money + money).isNegative())
        return problem(MoneyBelowZeroText, Field::Amount);
    if (points.isNegative() && (now->points + points).isNegative())
        return problem(PointsBelowZeroText, Field::Points);
    return {};
}

Decimal4 amountOf(const Request& r)
{
    // In an exchange amountText holds the number of gifts, so it must not be read as money.
    if (r.mode != TopUp)
        return {};
    return MoneyAmount(r.amountText).value_or(Decimal4());
}

bool needsReceipt(const Request& r)
{
    // One unit is the smallest step a Decimal4 can hold, so this asks for an amount other than 0,
    // withdrawals included.
    return GetSysParam(ParamTopUpReceipt) == 1 && r.mode == TopUp && qAbs(amountOf(r).units()) >= 1;
}

Outcome save(QSqlDatabase db, const Request& r, const std::optional<MoneyVoucherInput>& receipt)
{
    Outcome out;
    QSqlError error;
    const bool committed = RunInTransaction(
        db,
        [&](QSqlError& failure) {
            out = Outcome();
            // the text shown must still find the customer the form holds
            const int found = FindMemberId(db, r.customerText, &failure);
            if (failure.isValid())
                return false;
            // The second test matters when no customer is held: if both numbers were 0, the first
            // test alone would let them pass.
            if (found != r.customerId || r.customerId <= 0) {
                out = refused(StaleCustomerText);
                return false;
            }

            MemberChange change;
            change.customerId = r.customerId;
            // The mode is used as the ledger kind without conversion, so the values of TopUp and
            // Exchange have to stay equal to mtTopUp and mtPointsExchange.
            change.kind = r.mode;
            change.date = NaiveTime(r.date);
            change.departId = r.departId;
            change.handler = r.handler.trimmed().isEmpty() ? operatorId() : r.handler;
            change.notes = r.notes;
            change.code = r.code;
            if (r.mode == Exchange) {
                // The gift's points are read again inside the transaction, so the price at the
                // time of saving counts, not the one check() saw.
                const std::optional<Decimal4> needed = exchangePoints(db, r.gift, r.amountText, &failure);
                if (failure.isValid())
                    return false;
                if (!needed || !needed->isValid()) {
                    out = refused(QStringLiteral("请选择要兑换的商品!"));
                    return false;
                }
                // An exchange is a negative change of points: 3 gifts at 12.5 points book -37.5.
                // The number can be dereferenced below because needed has a value only when it
                // parsed.
                change.points = Decimal4() - *needed;
                change.gift = r.gift;
                change.giftNumber = *exchangeNumber(r.amountText);
            } else {
                // a box left empty writes nothing (NULL), not a zero
                change.points = MoneyAmount(r.pointsText);
                change.money = MoneyAmount(r.amountText);
            }
            if ((change.points && !change.points->isValid()) || (change.money && !change.money->isValid())) {
                out = refused(Decimal4::OverflowText);
                return false;
            }

            const MemberBooking booking = MemberAccount::book(db, change);
            switch (booking.outcome) {
            case MemberBooking::Outcome::Booked: break;
            case MemberBooking::Outcome::NoCustomer: out = refused(StaleCustomerText); return false;
            // book() does not say which balance fell short, so the money is worked out again from
            // the old balance it returned; when both fall short the message names the money.
            case MemberBooking::Outcome::BelowZero:
                if (r.mode == Exchange)
                    out = refused(PointsShortText);
                else if (change.money && change.money->isNegative() && (booking.oldMoney + *change.money).isNegative())
                    out = refused(MoneyBelowZeroText);
                else
                    out = refused(PointsBelowZeroText);
                return false;
            case MemberBooking::Outcome::Failed: failure = booking.error; return false;
            }
            out.recnum = booking.recnum;
            out.code = booking.code;
            out.points = change.points.value_or(Decimal4());

            if (receipt) {
                // the receipt takes exactly the amount of the top-up
                if (!change.money || MoneyAmount(receipt->totalText) != change.money) {
                    // The ledger row is already written at this point; returning false keeps it
                    // from being committed.
                    out = refused(SaveFailedText);
                    return false;
                }
                // The receipt points back to the ledger row, whose key and number are known only
                // after the booking; that is why it is written second.
                MoneyVoucherInput in = *receipt;
                in.sourceId = booking.recnum;
                in.sourceCode = booking.code;
                const MoneyVoucherResult written = TFrmFinSyInfo::write(db, in);
                if (written.status == MoneyVoucherResult::Status::Refused) {
                    out = refused(written.message);
                    return false;
                }
                if (!written.saved()) {
                    failure = written.error;
                    return false;
                }
                out.receiptPages = written.pages;
            }
            out.status = Outcome::Status::Saved;
            return true;
        },
        &error);
    if (committed)
        return out;
    // A refusal keeps its message. Everything else ends as Failed, including a commit that fails
    // after the body had set Saved.
    if (out.status != Outcome::Status::Refused) {
        out.status = Outcome::Status::Failed;
        out.error = error;
    }
    // The pages show a receipt that was not kept, so they must not reach the caller.
    out.receiptPages.reset();
    return out;
}

QString logModule(int mode)
{
    return mode == Exchange ? QStringLiteral("积分兑换") : QStringLiteral("充值提现");
}

QString logRemark(const Request& r, const QString& customerCode, Decimal4 points)
{
    // The points passed in are the signed change, so they are negated: -37.5 is logged as 37.5
    // points used.
    if (r.mode == Exchange)
        return QStringLiteral("积分兑换 客户编号：") + customerCode + QStringLiteral(" 兑换商品：") + r.gift.trimmed()
               + QStringLiteral(" 消耗积分：") + (Decimal4() - points).toShortString();
    QString remark = QStringLiteral("充值提现 客户编号：") + customerCode;
    if (holdsAmount(r.pointsText))
        remark += QStringLiteral(" 充值积分：") + r.pointsText.trimmed();
    if (holdsAmount(r.amountText))
        remark += QStringLiteral(" 充值金额：") + r.amountText.trimmed();
    return remark;
}

bool queueSms(QSqlDatabase db, int mode, int recnum, QString* error)
{
    const int wanted = GetSysParam(ParamMemberSms);
    // Setting 1 queues for both modes, 2 for top-ups only and 3 for exchanges only; with other
    // values nothing is queued and the call succeeds.
    const bool queues = mode == Exchange ? (wanted == 1 || wanted == 3) : (wanted == 1 || wanted == 2);
    if (!queues)
        return true;
    const int kindNumber = mode == Exchange ? SmsPointsExchangeKind : SmsTopUpKind;
    QString text;
    if (!ReadSmsTemplate(db, kindNumber, &text, error))
        return false;
    SmsCompany company;
    if (!ReadSmsCompany(db, &company, error))
        return false;

    QSqlError failure;
    QSqlQuery* q = RunCached(
        db,
        // a part the transaction leaves NULL shows empty; the balance after
        // it is then the customer's, which the transaction did not change
        QStringLiteral("select x.XFCode, c.CustomCode, c.CustomName, c.CustomTel, x.OldJifen::text, x.Jifen::text, "
                       "(case when x.OldJifen is null and x.Jifen is null then coalesce(c.DanJifen, 0) "
                       "else coalesce(x.OldJifen, 0) + coalesce(x.Jifen, 0) end)::text, "
                       "x.OldCzMoneys::text, x.CzMoneys::text, "
                       "(case when x.OldCzMoneys is null and x.CzMoneys is null then coalesce(c.DanMoneys, 0) "
                       "else coalesce(x.OldCzMoneys, 0) + coalesce(x.CzMoneys, 0) end)::text, (-x.Jifen)::text, "
                       "x.DhNumber::text, x.DhGoodsName "
                       "from CustomInfo_Xf x join CustomInfo c on c.CustomID = x.CustomID where x.XFRecnum = :key"),
        {{QStringLiteral(":key"), recnum}}, &failure);
    if (!q) {
        *error = failure.text();
        return false;
    }
    if (!q->next()) {
        *error = QStringLiteral("member transaction %1 not found").arg(recnum);
        return false;
    }
    SmsRecipient recipient;
    recipient.ticked = true;
    const QString code = q->value(0).toString().trimmed();
    static const char* const texts[] = {"CustomCode", "CustomName", "CustomTel"};
    for (int i = 0; i < 3; ++i)
        recipient.values.insert(QString::fromLatin1(texts[i]).toLower(), q->value(1 + i).toString().trimmed());
    // The names follow the query's column order from column 4 on: OldJifen is column 4 and
    // DhNumber column 11. A column added in the middle of the select shifts these loops and the
    // gift name in column 12.
    static const char* const amounts[] = {"OldJifen",  "Jifen",    "SumJifen", "OldCzMoneys",
                                          "CzMoneys",  "SumMoneys", "DhJifen", "DhNumber"};
    for (int i = 0; i < 8; ++i)
        recipient.values.insert(QString::fromLatin1(amounts[i]).toLower(), amountText(q->value(4 + i)));
    recipient.values.insert(QStringLiteral("dhgoodsname"), q->value(12).toString().trimmed());
    q->finish();

    SmsKind kind = SmsKindOf(kindNumber);
    kind.queuesWithoutNumber = true;
    const SmsQueueResult queued = QueueSmsMessages(db, operatorId(), kind, code, text, {recipient}, company);
    if (!queued.ok)
        *error = queued.error;
    return queued.ok;
}

} // namespace MemberTopUp
