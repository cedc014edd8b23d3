/*
 * Checks a receipt or payment gathered by a money voucher dialog and looks up the member it names,
 * without writing anything. CheckMoneyVoucher takes the boxes in a fixed order and adds the
 * account, balance, coupon and other amounts to one sum, which must match the total at the end. It
 * stops at the first problem, returning either a message with the box to point at or a read error
 * without a message. The look-ups run cached statements and copy a row's values out before they
 * finish the query.
 */
#include "core/MoneyVoucher.h"

#include "core/ColumnLengths.h"
#include "core/FollowOn.h"
#include "core/QueryServices.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

std::optional<Decimal4> MoneyAmount(const QString& text)
{
    return Decimal4::typed(text);
}

bool MoneyTextWrong(const QString& text)
{
    return !text.trimmed().isEmpty() && !MoneyAmount(text);
}

QDateTime MoneyVoucherDate(const QString& text)
{
    // The box gives minutes only, so the seconds are appended: "2024-03-05 09:30" is read as
    // 09:30:00. An empty text, or one that already has seconds, no longer fits the format and
    // gives an invalid date-time.
    return QDateTime::fromString(text.trimmed() + QStringLiteral(":00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

MoneyVoucherProblem problem(const QString& message, MoneyVoucherField field)
{
    MoneyVoucherProblem p;
    p.message = message;
    p.field = field;
    return p;
}

} // namespace

bool MoneyAccountsExist(QSqlDatabase db)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select exists (select 1 from CanshuInit where KemuFlag in (2, 3))"));
    // An exists query yields one row whatever the answer, so a missing row means the read failed.
    if (!q || !q->next())
        return true;
    const bool exists = q->value(0).toBool();
    q->finish();
    return exists;
}

MoneyVoucherProblem CheckMoneyVoucher(QSqlDatabase db, const MoneyVoucherInput& in, const MoneyVoucherRules& rules)
{
    const QString word = rules.payment ? QStringLiteral("付款") : QStringLiteral("收银");
    for (const MoneyVoucherLeadCheck& lead : rules.leads) {
        if (lead.field == MoneyVoucherField::Partner && rules.partnerByName) {
            if (in.userName.trimmed().isEmpty())
                return problem(lead.message, lead.field);
            continue;
        }
        // A lead field other than Partner is checked against the department id. Ids of 0 or below
        // count as not chosen.
        const int id = lead.field == MoneyVoucherField::Partner ? in.clientId : in.departId;
        if (id <= 0)
            return problem(lead.message, lead.field);
    }
    if (!MoneyVoucherDate(in.dateText).isValid())
        return problem(QStringLiteral("请输入%1日期！").arg(word), MoneyVoucherField::Date);
    if (in.person.trimmed().isEmpty())
        return problem(QStringLiteral("请选择%1人员！").arg(word), MoneyVoucherField::Person);
    // Tested before the missing amount, since MoneyAmount gives nothing for both cases and an
    // unreadable text needs its own message.
    if (MoneyTextWrong(in.totalText))
        return problem(QStringLiteral("%1金额输入错误！").arg(word), MoneyVoucherField::Total);
    const std::optional<Decimal4> total = MoneyAmount(in.totalText);
    if (!total)
        return problem(QStringLiteral("请输入%1金额！").arg(word), MoneyVoucherField::Total);

    // These four arrays run parallel to in.accounts: index 0 is cash, 1 to 3 are the banks. A
    // further tender needs an entry in each of them, or the loop reads past their end.
    static const QString accountNames[] = {QStringLiteral("现金科目"), QStringLiteral("银行科目"),
                                           QStringLiteral("银行科目2"), QStringLiteral("银行科目3")};
    static const QString amountNames[] = {QStringLiteral("现金金额"), QStringLiteral("银行金额"),
                                          QStringLiteral("银行金额2"), QStringLiteral("银行金额3")};
    static const MoneyVoucherField accountFields[] = {MoneyVoucherField::Cash, MoneyVoucherField::Bank,
                                                      MoneyVoucherField::Bank2, MoneyVoucherField::Bank3};
    static const MoneyVoucherField amountFields[] = {MoneyVoucherField::CashAmount, MoneyVoucherField::BankAmount,
                                                     MoneyVoucherField::Bank2Amount, MoneyVoucherField::Bank3Amount};
    Decimal4 sum;
    for (size_t i = 0; i < in.accounts.size(); ++i) {
        if (MoneyTextWrong(in.accounts[i].amountText))
            return problem(amountNames[i] + QStringLiteral("输入错误！"), amountFields[i]);
        const std::optional<Decimal4> amount = MoneyAmount(in.accounts[i].amountText);
        // Account and amount must come together. A row with neither is skipped, and one with only
        // half is refused at the box that is lacking.
        const bool picked = in.accounts[i].accountId > 0;
        if (amount && !picked)
            return problem(QStringLiteral("请选择%1！").arg(accountNames[i]), accountFields[i]);
        if (!amount && picked)
            return problem(QStringLiteral("请输入%1！").arg(amountNames[i]), amountFields[i]);
        if (amount)
            sum += *amount;
    }
    if (rules.offersBalance) {
        if (MoneyTextWrong(in.balanceText))
            return problem(QStringLiteral("冲抵余额输入错误！"), MoneyVoucherField::Balance);
        if (const std::optional<Decimal4> balance = MoneyAmount(in.balanceText)) {
            // The limit is the balance the dialog showed; it is not read again here. An empty or
            // unreadable one counts as zero, and using up exactly the shown balance passes.
            const Decimal4 shown = MoneyAmount(in.shownBalanceText).value_or(Decimal4());
            if (balance->units() > shown.units())
                return problem(MoneyVoucherBalanceShort, MoneyVoucherField::Balance);
            sum += *balance;
        }
    }
    if (rules.offersVouchers) {
        if (MoneyTextWrong(in.voucherAmountText))
            return problem(QStringLiteral("代金券额输入错误！"), MoneyVoucherField::VoucherAmount);
        if (const std::optional<Decimal4> vouchers = MoneyAmount(in.voucherAmountText)) {
            if (SplitCouponCodes(in.voucherCodes).isEmpty())
                return problem(QStringLiteral("请输入代金券号，多个代金券用逗号隔开！"), MoneyVoucherField::VoucherCodes);
            MoneyVoucherProblem p;
            QString refusal;
            // A false return ends the check with the error in p and no message, while a refusal
            // comes back as text in `refusal`.
            if (!CheckCouponTender(db, in.voucherCodes, *vouchers, false, refusal, &p.error))
                return p;
            // Runs only when the tender check refused nothing, so the first reason is the one
            // reported.
            if (refusal.isEmpty() && GetSysParam(7) == 1) {
                if (!CheckCoupons(db, in.voucherCodes, in.departId, refusal, &p.error))
                    return p;
            }
            if (!refusal.isEmpty())
                return problem(refusal, MoneyVoucherField::VoucherCodes);
            sum += *vouchers;
        }
    }
    if (MoneyTextWrong(in.otherAmountText))
        return problem(QStringLiteral("其他金额输入错误！"), MoneyVoucherField::OtherAmount);
    if (const std::optional<Decimal4> other = MoneyAmount(in.otherAmountText)) {
        if (in.otherName.trimmed().isEmpty())
            return problem(QStringLiteral("请输入其他项目名称！"), MoneyVoucherField::OtherName);
        sum += *other;
    }
    // The parts may differ from the total by one unit of Decimal4, no more. With a total of 100,
    // cash 60 and bank 40 pass, while cash 60 and bank 30 are refused. An invalid sum is refused
    // before its units are compared.
    if (!sum.isValid() || qAbs(sum.units() - total->units()) > 1)
        return problem(QStringLiteral("%1明细金额和%1金额不等，请检查后才保存！").arg(word), MoneyVoucherField::Total);
    // a memo put in by a caller, not typed, may be longer than the journal keeps
    const int notesWidth = ColumnMaxLength(db, QStringLiteral("FinSyInfo"), QStringLiteral("Notes"));
    // A width of 0 or less switches this check off. The trimmed text is what gets measured.
    if (notesWidth > 0 && CharacterCount(in.notes.trimmed()) > notesWidth)
        return problem(TooLongText(word + QStringLiteral("说明"), notesWidth), MoneyVoucherField::Notes);
    return {};
}

namespace {
// The member in use a typed text names: the one whose code it is, else the
// oldest whose telephone it is; `columns` of that row, empty when none.
QSqlQuery* findMember(QSqlDatabase db, const QString& codeOrTel, const QString& columns, QSqlError* error)
{
    // The descending sort puts a code match before telephone matches, then the lowest CustomID
    // wins. If "1001" is the code of member 9 and the telephone of members 3 and 5, member 9 is
    // taken; without member 9 it is 3. `columns` is pasted into the statement, so it must be the
    // program's own text; the typed text is bound.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select %1 from CustomInfo where (CustomCode = :text or CustomTel = :text) "
                                            "and CustomFlag & 1 = 0 "
                                            "order by (CustomCode = :text) desc, CustomID limit 1")
                                 .arg(columns),
                             {{QStringLiteral(":text"), codeOrTel.trimmed()}}, error);
    // The query is handed over still standing on its row; the caller reads the values and then
    // finishes it.
    if (q && q->next())
        return q;
    if (q)
        q->finish();
    return nullptr;
}
} // namespace

std::optional<MoneyVoucherCustomer> FindMoneyVoucherCustomer(QSqlDatabase db, const QString& codeOrTel, QSqlError* error)
{
    // The balance travels as text and is parsed into Decimal4, so it never passes through a
    // floating-point number. A null balance counts as 0.
    QSqlQuery* q = findMember(db, codeOrTel, QStringLiteral("CustomCode, CustomName, coalesce(DanMoneys, 0)::text"), error);
    if (!q)
        return std::nullopt;
    MoneyVoucherCustomer member{q->value(0).toString().trimmed(), q->value(1).toString().trimmed(),
                              Decimal4::parse(q->value(2).toString()).value_or(Decimal4())};
    q->finish();
    return member;
}

int FindMemberId(QSqlDatabase db, const QString& codeOrTel, QSqlError* error)
{
    QSqlQuery* q = findMember(db, codeOrTel, QStringLiteral("CustomID"), error);
    // No member and a failed read both give 0; only `error` tells them apart.
    if (!q)
        return 0;
    const int id = q->value(0).toInt();
    q->finish();
    return id;
}
