/*
 * Records money received or paid outside the stock documents as one journal row and prints its
 * voucher on request. Two constant records hold what differs between receipt and payment, and
 * twinOf picks one by the payment flag. readSource looks up the document a voucher is for; write
 * turns the input into a journal entry, inserts it, and counts and renders the print from the new
 * row's key.
 */
#include "accounts/OtherVouchers.h"

#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "core/PrintCounters.h"

#include <QSqlQuery>

namespace OtherVouchers {

const OtherVoucherTwin& receipt()
{
    static const OtherVoucherTwin twin{
        .payment = false,
        .formName = QStringLiteral("TFrmOntherSyInfo"),
        .caption = QStringLiteral("其他收款"),
        .freeCaption = QStringLiteral("其他收款"),
        .word = QStringLiteral("收银"),
        .departMessage = QStringLiteral("请选择部门！"),
        .defaultNote = QStringLiteral("其他收款"),
        .summaryHoldsNote = true,
        .printKind = 14,
        .templateName = QStringLiteral("收款单"),
        .personKinds = {stExpenseApplication},
        .logModuleWithSource = QStringLiteral("其他收款"),
        .enterFree = QStringLiteral("进入其他收款"),
        .enterWithSource = QStringLiteral("其他收款单号："),
        .exitFree = QStringLiteral("退出其他收款"),
        .exitWithSource = QStringLiteral("退出其他收款单号："),
    };
    return twin;
}

const OtherVoucherTwin& payment()
{
    static const OtherVoucherTwin twin{
        .payment = true,
        .formName = QStringLiteral("TFrmFinFkInfo"),
        .caption = QStringLiteral("付款"),
        .freeCaption = QStringLiteral("其他付款"),
        .word = QStringLiteral("付款"),
        .departMessage = QStringLiteral("请选择门店部门！"),
        .defaultNote = QStringLiteral("付款"),
        .summaryHoldsNote = false,
        .printKind = 15,
        .templateName = QStringLiteral("付款单"),
        .personKinds = {stExpenseApplication, stReimbursement},
        .logModuleWithSource = QStringLiteral("付款"),
        .enterFree = QStringLiteral("进入其他付款"),
        .enterWithSource = QStringLiteral("进入付款 单号："),
        .exitFree = QStringLiteral("退出其他付款"),
        .exitWithSource = QStringLiteral("退出付款单号："),
    };
    return twin;
}

const OtherVoucherTwin& twinOf(bool isPayment)
{
    return isPayment ? payment() : receipt();
}

bool readSource(QSqlDatabase db, const OtherVoucherTwin& twin, int kind, int key, Source& source, QSqlError* error)
{
    // Cleared first, so neither a failed query nor a key without a row leaves an earlier
    // document's data behind.
    source = {};
    QString name;
    if (kind == stOtherIncomeExpense)
        name = QStringLiteral("(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID)");
    else if (twin.personKinds.contains(kind))
        name = QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1)");
    else
        return true;
    // The name subselect is one of the two constant texts above; only the key is bound. A kind the
    // twin does not know has already returned true with an empty source, as stReimbursement does
    // for the receipt.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select a.Skcode, %1, a.DepartID from qtsk a where a.SkRecnum = :key")
                                 .arg(name),
                             {{QStringLiteral(":key"), key}}, error);
    // A null query is a database failure and returns false; a query without a row still returns
    // true.
    if (!q)
        return false;
    if (q->next())
        source = {q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(2).toInt()};
    q->finish();
    return true;
}

MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    const OtherVoucherTwin& twin = twinOf(input.payment);
    // Without a data module the entry is written with an empty operator.
    const QString operatorId = DM_data ? DM_data->LoginUserID.trimmed() : QString();
    const JournalEntry entry = Journal::entryOf(input, operatorId);
    MoneyVoucherResult result;
    JournalRow row;
    if (!Journal::insert(db, entry, row, &result.error))
        return result;
    // Saved holds only until the print: a ReportError below turns it into Failed while recnum,
    // code and amount stay filled. Callers must go by the status, not by a code being present, and
    // roll back the inserted row.
    result.status = MoneyVoucherResult::Status::Saved;
    result.recnum = row.recnum;
    result.code = row.code;
    result.amount = entry.total.value_or(Decimal4());
    if (input.print) {
        try {
            // counted on the write's own connection, for its operator
            AddPrintCount(db, QString::number(row.recnum), twin.printKind, operatorId);
            result.pages = Journal::render(db, row.recnum, twin.templateName);
        } catch (const ReportError& e) {
            result.status = MoneyVoucherResult::Status::Failed;
            result.error = QSqlError(e.message(), QString(), QSqlError::UnknownError);
            result.message = QStringLiteral("打印出错！");
        }
    }
    return result;
}

} // namespace OtherVouchers
