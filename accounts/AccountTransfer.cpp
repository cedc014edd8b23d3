/*
 * Checks, saves and prints a transfer of money between two accounts. check() judges the dialog's
 * raw texts and picked ids; save() does not call it, so callers run it first. save() turns the
 * same input into a TransferEntry, writes the pair of journal rows and, when asked, counts the
 * print and calls render() within the same transaction. render() depends on nothing save() holds
 * in memory: it reads the transfer back from the database by the out row's SyRecnum.
 */
#include "accounts/AccountTransfer.h"

#include "core/DocumentPrint.h"
#include "core/MoneyVoucher.h"
#include "core/PrintCounters.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace AccountTransfers {

AccountTransferProblem check(const AccountTransferInput& in)
{
    using F = AccountTransferField;
    if (in.departId <= 0)
        return {QStringLiteral("请选择服务门店！"), F::Department};
    if (!MoneyVoucherDate(in.dateText).isValid())
        return {QStringLiteral("请输入转移日期！"), F::Date};
    if (in.personText.trimmed().isEmpty())
        return {QStringLiteral("请选择转移人员！"), F::Person};
    // An amount that does not parse gets one of two messages, wrong text or nothing entered, but
    // points at the same box.
    if (!MoneyAmount(in.amountText))
        return {MoneyTextWrong(in.amountText) ? QStringLiteral("转移金额输入错误！") : QStringLiteral("请输入转移金额！"), F::Amount};
    if (in.outAccount <= 0)
        return {QStringLiteral("请选择转出科目！"), F::OutAccount};
    if (in.inAccount <= 0)
        return {QStringLiteral("请选择转入科目！"), F::InAccount};
    return {};
}

AccountTransferResult save(QSqlDatabase db, const AccountTransferInput& in, const QString& operatorId)
{
    TransferEntry entry;
    entry.departId = in.departId;
    // A blank person falls back to the operator, while inputMan stays the operator even when
    // somebody else is chosen.
    entry.syMan = in.person.trimmed().isEmpty() ? operatorId : in.person.trimmed();
    entry.inputMan = operatorId;
    entry.syDate = MoneyVoucherDate(in.dateText);
    entry.notes = in.notes.trimmed();
    entry.summary = in.summary.trimmed();
    entry.amount = MoneyAmount(in.amountText).value_or(Decimal4());
    entry.outAccount = in.outAccount;
    entry.inAccount = in.inAccount;
    AccountTransferResult result;
    result.saved = RunInTransaction(
        db,
        [&](QSqlError& failure) {
            // Each run of this body starts without pages, so none from an earlier run can be
            // returned.
            result.pages.reset();
            if (!Journal::transfer(db, entry, result.rows, &failure))
                return false;
            if (!in.print)
                return true;
            try {
                // both rows of the pair, on the save's own connection
                AddPrintCount(db, QString::number(result.rows.out.recnum), pcAccountTransfer, operatorId);
                result.pages = render(db, result.rows.out.recnum);
            } catch (const ReportError& e) {
                // A ReportError becomes a failed body, so a voucher that cannot be rendered also
                // undoes the journal rows and the print count.
                failure = QSqlError(e.message(), QString(), QSqlError::UnknownError);
                return false;
            }
            return true;
        },
        &result.error);
    if (!result.saved) {
        // The rows may already be filled when the print step fails; their numbers would name
        // records that were rolled back.
        result.rows = {};
        result.pages.reset();
    }
    return result;
}

RenderedReport render(QSqlDatabase db, int outRecnum)
{
    QSqlError error;
    // o is the out row (SyInout 1) and i its partner (SyInout 0) with the same DanJucode and
    // SyType. Each coalesce takes the cash side, or the bank side where cash is null. The key of
    // an in row finds nothing.
    QSqlQuery* row = RunCached(
        db,
        QStringLiteral(
            "select o.DanJucode, o.SyDate, o.SumMoneys, o.Notes, o.ComeNote, "
            "coalesce(o.CashMoney, o.BankMoney) as CashMoney, coalesce(i.CashMoney, i.BankMoney) as BankMoney, "
            "(select x.DepartName from Department x where x.DepartID = o.DepartID) as DepartName, "
            "(select x.C_name from DepartPeson x where x.C_code = o.SyMan limit 1) as SyManName, "
            "(select x.KemuName from CanshuInit x where x.KemuID = coalesce(o.CashID, o.BankID)) as CashName, "
            "(select x.KemuName from CanshuInit x where x.KemuID = coalesce(i.CashID, i.BankID)) as BankName "
            "from FinSyInfo o join FinSyInfo i on i.DanJucode = o.DanJucode and i.SyType = o.SyType "
            "and i.SyInout = 0 where o.SyRecnum = :key and o.SyInout = 1 order by i.SyRecnum limit 1"),
        {{QStringLiteral(":key"), outRecnum}}, &error);
    if (!row)
        throw ReportError(error.text());
    if (!row->next())
        throw ReportError(QStringLiteral("transfer not found"));
    ReportData data;
    data.master = ReportRecordOf(*row);
    const QString number = row->value(QStringLiteral("DanJucode")).toString().trimmed();
    // finish() ends the result set, so the record and the number are copied out before it.
    row->finish();
    AddCompanyVariables(data, db);
    RenderedReport pages = RenderDocument(TemplateName, data, db);
    // its PDF is named after the transfer, as every document's
    pages.documentNumber = number;
    return pages;
}

} // namespace AccountTransfers
