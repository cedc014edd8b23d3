/*
 * Reads, checks, saves, lists and imports the invoices of FinInvoiceInOut, and carries out
 * operations on them such as voiding or deleting. An invoice to edit comes from read, is tested by
 * check and goes back through save, which compares the row version that read took. Single steps
 * and batches share one path: lockInvoice locks the row and reads its state, then apply acts on it
 * in the same transaction. An import needs prepare first, then convert for a sheet row, then
 * write, which ends in the same insert as save.
 */
#include "accounts/Invoices.h"

#include "core/ComboLists.h"
#include "core/Common.h"
#include "core/DecimalText.h"
#include "core/DataScope.h"
#include "core/DocumentLine.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The invoice as its step finds it under lock.
struct LockedInvoice
{
    bool found = false;
    bool isVoid = false;
    QString code;
    QString version;
};

// `for update` keeps the row locked until the transaction ends, so the state read here still holds
// when the caller writes. False means the query failed; a missing row returns true with `found`
// false, and callers must test that.
bool lockInvoice(QSqlDatabase db, int recnum, LockedInvoice& row, QSqlError& error)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select trim(InvoiceCode), ZuofeiDate is not null, ") + RowVersionSql()
                                 + QStringLiteral(" from FinInvoiceInOut where Recnum = :key for update"),
                             {{QStringLiteral(":key"), recnum}}, &error);
    if (!q)
        return false;
    row = {};
    if (q->next()) {
        row.found = true;
        row.code = q->value(0).toString();
        row.isVoid = q->value(1).toBool();
        row.version = q->value(2).toString();
    }
    // The statement comes from the cache, so it is finished here to let go of its result, not
    // deleted.
    q->finish();
    return true;
}

// Success means the statement ran, not that it touched a row: an update with an unknown Recnum
// also returns true. That is why the callers lock the row and test `found` first.
bool run(QSqlDatabase db, const QString& sql, const QVariantMap& values, QSqlError& error)
{
    QSqlQuery* q = RunCached(db, sql, values, &error);
    if (q)
        q->finish();
    return q != nullptr;
}

const QString GoneText = QStringLiteral("该发票已不存在");
const QString VoidText = QStringLiteral("该发票已作废..");
const QString NotVoidText = QStringLiteral("该发票未作废,不需要反作废..");

// One invoice's work inside its step's transaction, the row locked as
// `row`.  `skipped`: the state asks nothing of this row (void rows are not
// voided again, valid ones not restored).
bool apply(QSqlDatabase db, InvoiceOp op, int recnum, const LockedInvoice& row, const QString& operatorId,
           QSqlError& error, QString& reason, bool& skipped)
{
    skipped = false;
    const QVariantMap key{{QStringLiteral(":key"), recnum}};
    // Statements that stamp a person bind :man as well; the undo and delete statements have no
    // such placeholder and take the plain key.
    QVariantMap stamped = key;
    stamped.insert(QStringLiteral(":man"), operatorId);
    switch (op) {
    case InvoiceOp::Print:
        // A failure here is told through `reason`, while a failed statement in the other cases is
        // told through `error`.
        if (!AddPrintCount(db, QString::number(recnum), InvoicePrintKind, operatorId)) {
            reason = QStringLiteral("打印登记失败");
            return false;
        }
        return true;
    case InvoiceOp::Reconcile:
        return run(db, QStringLiteral("update FinInvoiceInOut set DuizhangMan = :man, DuizhangDate = localtimestamp "
                                      "where Recnum = :key"),
                   stamped, error);
    case InvoiceOp::UndoReconcile:
        return run(db, QStringLiteral("update FinInvoiceInOut set DuizhangMan = null, DuizhangDate = null "
                                      "where Recnum = :key"),
                   key, error);
    case InvoiceOp::Void:
        // Returning true with `skipped` set leaves the decision to the caller: step turns it into
        // a refusal, batch lets the row pass. The earlier void stamp stays as it was.
        if (row.isVoid) {
            skipped = true;
            return true;
        }
        if (!run(db, QStringLiteral("update FinInvoiceInOut set ZuofeiMan = :man, ZuofeiDate = localtimestamp "
                                    "where Recnum = :key"),
                 stamped, error))
            return false;
        // Logged after the update has worked, on the transaction's connection, so a failed update
        // writes no entry.
        write_sys_log(db, operatorId, InvoiceModule, QStringLiteral("作废发票 编号：") + row.code);
        return true;
    case InvoiceOp::Unvoid:
        if (!row.isVoid) {
            skipped = true;
            return true;
        }
        if (!run(db, QStringLiteral("update FinInvoiceInOut set ZuofeiMan = null, ZuofeiDate = null where Recnum = :key"),
                 key, error))
            return false;
        write_sys_log(db, operatorId, InvoiceModule, QStringLiteral("反作废发票 编号：") + row.code);
        return true;
    case InvoiceOp::Delete:
        if (!run(db, QStringLiteral("delete from FinInvoiceInOut where Recnum = :key"), key, error))
            return false;
        // The row is gone by now; its number is still known from the copy read under the lock.
        write_sys_log(db, operatorId, InvoiceModule, QStringLiteral("删除发票 编号：") + row.code);
        return true;
    }
    return false;
}

} // namespace

QStringList InvoiceTypeTexts()
{
    // The position is the stored InvoiceType: 0, 1 or 2. The import looks the texts up here and
    // listStatement spells out the same three, so a new type goes at the end and into that
    // statement too.
    return {QStringLiteral("普通发票"), QStringLiteral("增值发票"), QStringLiteral("其他发票")};
}

QStringList InvoiceDirectionTexts()
{
    // Position 0 is stored for received and 1 for issued; the import and the list rely on it.
    return {QStringLiteral("收到"), QStringLiteral("开出")};
}

namespace Invoices {

// False stands both for a failed query and for a missing row, and in either case `input` keeps
// what it held.
bool read(QSqlDatabase db, int recnum, InvoiceInput& input, QSqlError* error)
{
    QSqlQuery* found = RunCached(db,
                                 QStringLiteral("select a.*, ") + RowVersionColumn(QStringLiteral("a"))
                                     + QStringLiteral(" from FinInvoiceInOut a where a.Recnum = :key"),
                                 {{QStringLiteral(":key"), recnum}}, error);
    if (!found || !found->next())
        return false;
    QSqlQuery& q = *found;
    const auto text = [&q](const char* field) { return q.value(QLatin1String(field)).toString().trimmed(); };
    InvoiceInput in;
    in.recnum = recnum;
    // save compares this with the locked row's version, to refuse an invoice that was altered in
    // between.
    in.version = q.value(RowVersionField).toString();
    in.code = text("InvoiceCode");
    in.date = q.value(QStringLiteral("InvoiceDate")).toDateTime();
    in.type = q.value(QStringLiteral("InvoiceType")).toInt();
    in.direction = q.value(QStringLiteral("InvoiceInout")).toInt() == 0 ? 0 : 1;
    in.summary = text("Summary");
    in.clientId = q.value(QStringLiteral("ClientID")).toInt();
    in.yewuCode = text("YewuCode");
    in.userName = text("UserName");
    in.amountText = MoneyBoxText(q.value(QStringLiteral("SumMoneys")));
    in.inputMan = text("InputMan");
    in.departId = q.value(QStringLiteral("DepartID")).toInt();
    in.notes = text("Notes");
    q.finish();
    input = in;
    return true;
}

// Numbers are compared without regard to case and outer blanks, so "ab12 " clashes with "AB12".
// The invoice's own row is left out by its key; an import passes 0.
bool codeTaken(QSqlDatabase db, const QString& code, int recnum)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select 1 from FinInvoiceInOut where lower(trim(InvoiceCode)) = "
                                            "lower(trim(:code)) and Recnum <> :key"),
                             {{QStringLiteral(":code"), code}, {QStringLiteral(":key"), recnum}});
    const bool taken = q && q->next();
    if (q)
        q->finish();
    return taken;
}

// The tests run in order, and the first failure is returned with the field it belongs to; a
// default result means there is nothing to correct. save repeats just the duplicate test, so the
// other rules must be checked here first.
InvoiceProblem check(QSqlDatabase db, const InvoiceInput& in)
{
    if (in.code.trimmed().isEmpty())
        return {QStringLiteral("发票单号不能为空!"), InvoiceField::Code};
    if (codeTaken(db, in.code, in.recnum))
        return {QStringLiteral("发票单号重复!"), InvoiceField::Code};
    if (in.amountText.trimmed().isEmpty())
        return {QStringLiteral("发票金额不能为空!"), InvoiceField::Amount};
    if (!Decimal4::parse(in.amountText.trimmed()))
        return {QStringLiteral("发票金额输入不正确!"), InvoiceField::Amount};
    // This tests `inputManText`, while valuesOf stores `inputMan`. A text that has no code behind
    // it therefore passes.
    if (in.inputManText.trimmed().isEmpty())
        return {QStringLiteral("请选择经办人!"), InvoiceField::Person};
    if (in.departId <= 0)
        return {QStringLiteral("请选择部门!"), InvoiceField::Department};
    return {};
}

namespace {

// Serves both insert and update, so the two write the same fields in the same form. An amount that
// does not parse becomes NULL, and the SQL casts the bound value to numeric.
QVariantMap valuesOf(const InvoiceInput& in, const QString& operatorId)
{
    const std::optional<Decimal4> amount = Decimal4::parse(in.amountText.trimmed());
    return {
        {QStringLiteral(":code"), in.code.trimmed()},
        {QStringLiteral(":date"), in.date},
        {QStringLiteral(":type"), in.type},
        {QStringLiteral(":direction"), in.direction},
        {QStringLiteral(":summary"), NullableText(in.summary)},
        {QStringLiteral(":client"), NullableId(in.clientId)},
        {QStringLiteral(":yewu"), NullableText(in.yewuCode)},
        {QStringLiteral(":user"), NullableText(in.userName)},
        {QStringLiteral(":amount"), amount ? amount->toSql() : NullText()},
        {QStringLiteral(":notes"), NullableText(in.notes)},
        {QStringLiteral(":depart"), NullableId(in.departId)},
        // a 经办人 that names no person of the list stores the operator
        {QStringLiteral(":man"), in.inputMan.trimmed().isEmpty() ? operatorId : in.inputMan.trimmed()},
    };
}

// Returns the key the database gave the new row, or 0 when the query failed or returned nothing.
// Both callers treat 0 as failure.
int insert(QSqlDatabase db, const InvoiceInput& in, const QString& operatorId, QSqlError& error)
{
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("insert into FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, "
                       "Summary, ClientID, YewuCode, UserName, SumMoneys, Notes, DepartID, InputMan) values "
                       "(:code, :date, :type, :direction, :summary, :client, :yewu, :user, "
                       "cast(:amount as numeric), :notes, :depart, :man) returning Recnum"),
        valuesOf(in, operatorId), &error);
    if (!q || !q->next())
        return 0;
    const int recnum = q->value(0).toInt();
    q->finish();
    return recnum;
}

} // namespace

// A key above 0 updates that invoice, otherwise a new one is inserted; `print` also registers a
// print in the same transaction. When nothing was saved and the refusal is empty, the cause lies
// with the database and `error` is the place to look.
InvoiceSaveResult save(QSqlDatabase db, const InvoiceInput& in, const QString& operatorId, bool print)
{
    InvoiceSaveResult result;
    int recnum = in.recnum;
    QString refusal;
    result.saved = RunInTransaction(db, [&](QSqlError& error) {
        // Both are reset so that the body would also work if run a second time. Otherwise the key
        // from a rolled-back insert would turn the second run into an update.
        refusal.clear();
        recnum = in.recnum;
        if (recnum > 0) {
            LockedInvoice row;
            // The lock comes before the version test, so nobody can change the row between the
            // comparison and the update.
            if (!lockInvoice(db, recnum, row, error))
                return false;
            if (!row.found)
                refusal = GoneText;
            else if (row.isVoid)
                refusal = VoidText;
            else if (ChangedSince(in.version, row.version))
                refusal = RecordChangedText;
            if (!refusal.isEmpty())
                return false;
        }
        // Tested here as well as in check, as the number may have been taken since.
        if (codeTaken(db, in.code, recnum)) {
            refusal = QStringLiteral("发票单号重复!");
            return false;
        }
        if (recnum > 0) {
            QVariantMap v = valuesOf(in, operatorId);
            v.insert(QStringLiteral(":key"), recnum);
            if (!run(db, QStringLiteral("update FinInvoiceInOut set InvoiceCode = :code, InvoiceDate = :date, "
                                        "InvoiceType = :type, InvoiceInout = :direction, Summary = :summary, "
                                        "ClientID = :client, YewuCode = :yewu, UserName = :user, "
                                        "SumMoneys = cast(:amount as numeric), Notes = :notes, DepartID = :depart, "
                                        "InputMan = :man where Recnum = :key"),
                     v, error))
                return false;
        } else {
            recnum = insert(db, in, operatorId, error);
            if (recnum == 0)
                return false;
        }
        // Returning false gives up the save as well, so no invoice is stored whose print was not
        // registered.
        if (print && !AddPrintCount(db, QString::number(recnum), InvoicePrintKind, operatorId)) {
            refusal = QStringLiteral("打印登记失败");
            return false;
        }
        return true;
    }, &result.error);
    result.refusal = refusal;
    if (result.saved)
        result.recnum = recnum;
    return result;
}

// A row in the wrong state ends in `refusal`, any other failure in `message`; the two are not
// filled together. Skipped work also ends the transaction with false, so `ok` is false for it.
InvoiceStepResult step(QSqlDatabase db, InvoiceOp op, int recnum, const QString& operatorId)
{
    InvoiceStepResult result;
    QString refusal, reason;
    QSqlError error;
    result.ok = RunInTransaction(db, [&](QSqlError& stepError) {
        refusal.clear();
        reason.clear();
        LockedInvoice row;
        if (!lockInvoice(db, recnum, row, stepError))
            return false;
        if (!row.found) {
            reason = GoneText;
            return false;
        }
        bool skipped = false;
        if (!apply(db, op, recnum, row, operatorId, stepError, reason, skipped))
            return false;
        if (skipped) {
            // Void and Unvoid are the two operations that can skip, so one choice covers both.
            refusal = op == InvoiceOp::Void ? VoidText : NotVoidText;
            return false;
        }
        return true;
    }, &error);
    if (!result.ok) {
        result.refusal = refusal;
        if (refusal.isEmpty())
            result.message = reason.isEmpty() ? DatabaseFailureText(error) : reason;
    }
    return result;
}

QString batchLabel(InvoiceOp op)
{
    switch (op) {
    case InvoiceOp::Print: return QStringLiteral("批量打印");
    case InvoiceOp::Reconcile: return QStringLiteral("批量过账");
    case InvoiceOp::UndoReconcile: return QStringLiteral("批量反过账");
    case InvoiceOp::Void: return QStringLiteral("批量作废");
    case InvoiceOp::Unvoid: return QStringLiteral("批量反作废");
    case InvoiceOp::Delete: return QStringLiteral("批量删除");
    }
    return {};
}

// Hands RunRowBatch a step that locks one row and applies the operation to it. The lambda refers
// to this call's arguments, so it must not be kept after the call returns.
PaymentBatchResult batch(QSqlDatabase db, InvoiceOp op, const QList<int>& recnums, const QString& operatorId,
                         const QHash<int, QString>& listedNumbers)
{
    RowBatch b;
    b.module = InvoiceModule;
    b.label = batchLabel(op);
    b.numberSql = QStringLiteral("select trim(InvoiceCode) from FinInvoiceInOut where Recnum = :key");
    b.step = [&](int recnum, QSqlError& error, QString& reason) {
        LockedInvoice row;
        if (!lockInvoice(db, recnum, row, error))
            return false;
        if (!row.found) {
            reason = GoneText;
            return false;
        }
        bool skipped = false;
        // `skipped` is not passed on: a row already in the wanted state returns true here, where
        // step would refuse it.
        return apply(db, op, recnum, row, operatorId, error, reason, skipped);
    };
    return RunRowBatch(db, b, recnums, operatorId, listedNumbers);
}

// Each direction is taken out unless asked for: received alone adds `<> 1`, both together add
// nothing, and neither adds both conditions, which leaves no invoice of direction 0 or 1.
SqlCondition listStatement(bool received, bool issued, const std::function<void(FilterBuilder&)>& panel)
{
    FilterBuilder f;
    f.departScope(QStringLiteral("a")).ownDocuments(QStringLiteral("a.InputMan"));
    if (!received)
        f.add(QStringLiteral(" and a.InvoiceInout <> 0"));
    if (!issued)
        f.add(QStringLiteral(" and a.InvoiceInout <> 1"));
    if (panel)
        panel(f);
    // `where 1 = 1` lets each condition start with "and". The left joins keep an invoice whose
    // persons, department or partner are not found. Recnum settles the order within one date.
    return f.appended(
        QStringLiteral(
            "select a.*, ip.C_name as InputManName, pp.C_name as PrintManName, dp.C_name as DuizhangManName,\n"
            "zp.C_name as ZuofeiManName, coalesce(d.DepartName, '') as DepartName, c.ClientName,\n"
            "case a.InvoiceType when 0 then '普通发票' when 1 then '增值发票' when 2 then '其他发票' end as TypeName,\n"
            "case when a.InvoiceInout = 0 then '收到' else '开出' end as InoutName\n"
            "from FinInvoiceInOut a\n"
            "left join DepartPeson ip on ip.C_code = a.InputMan\n"
            "left join DepartPeson pp on pp.C_code = a.PrintMan\n"
            "left join DepartPeson dp on dp.C_code = a.DuizhangMan\n"
            "left join DepartPeson zp on zp.C_code = a.ZuofeiMan\n"
            "left join Department d on d.DepartID = a.DepartID\n"
            "left join ClientInfo c on c.ClientID = a.ClientID\n"
            "where 1 = 1"),
        QStringLiteral("\norder by a.InvoiceDate desc, a.Recnum desc"));
}

QList<ImportField> importFields()
{
    // convert reads the cells by these names. The two fields marked true, number and amount, are
    // the ones it refuses when empty.
    return MakeImportFields({{"InvoiceCode", "发票单号", true}, {"InvoiceDate", "发票日期", false},
                             {"InvoiceType", "发票类型", false}, {"InvoiceInout", "收开类型", false},
                             {"Summary", "摘要", false},        {"ClientID", "往来单位", false},
                             {"YewuCode", "业务单号", false},   {"UserName", "客户名称", false},
                             {"SumMoneys", "发票金额", true},   {"DepartID", "部门", false},
                             {"InputMan", "经办人", false},     {"Notes", "备注", false}});
}

// Must run before convert, which looks names up in the three lists loaded here. Loading stops at
// the first list that fails.
bool InvoiceImportSink::prepare(QSqlDatabase db, QString* error)
{
    // what the invoice dialog's boxes offer the operator
    return m_partners.load(db, ComboLists::scopedStatement(ComboLists::ScopedList::Partners, {}), error)
           && m_departs.load(db, error)
           && m_persons.loadOffered(db, error);
}

// Works from the lists that prepare loaded. At the first cell it cannot accept it returns false,
// before anything has been put in the record.
bool InvoiceImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    // Turns a cell's text into its position in the list: 增值发票 gives 1, an empty cell the fallback,
    // and an unknown text -1, which is refused.
    const auto indexOf = [&](const QStringList& texts, const char* field, const QString& caption, int fallback,
                             int* index) {
        const QString text = row.text(QLatin1String(field));
        *index = text.isEmpty() ? fallback : static_cast<int>(texts.indexOf(text));
        if (*index >= 0)
            return true;
        *reason = caption + QStringLiteral("不正确：") + text;
        return false;
    };
    const QString code = row.text(QStringLiteral("InvoiceCode"));
    if (code.isEmpty()) {
        *reason = QStringLiteral("发票单号不能为空!");
        return false;
    }
    QVariant amount, date, partner, depart, person;
    if (row.text(QStringLiteral("SumMoneys")).isEmpty()) {
        *reason = QStringLiteral("发票金额不能为空!");
        return false;
    }
    if (!ImportAmount(row.value(QStringLiteral("SumMoneys")), &amount)) {
        *reason = QStringLiteral("发票金额输入不正确!");
        return false;
    }
    if (!ImportDateTime(row.value(QStringLiteral("InvoiceDate")), &date)) {
        *reason = QStringLiteral("发票日期不正确：") + row.text(QStringLiteral("InvoiceDate"));
        return false;
    }
    int type = 0, direction = 1;
    // Empty cells give type 0, 普通发票, and direction 1, 开出. The chain stops at the first failure, so
    // one cell is reported at a time.
    if (!indexOf(InvoiceTypeTexts(), "InvoiceType", QStringLiteral("发票类型"), 0, &type)
        || !indexOf(InvoiceDirectionTexts(), "InvoiceInout", QStringLiteral("收开类型"), 1, &direction)
        || !m_partners.keyOf(row.text(QStringLiteral("ClientID")), &partner, reason)
        || !m_departs.idOf(row.text(QStringLiteral("DepartID")), &depart, reason))
        return false;
    // An empty person is allowed and stays empty here; valuesOf later stores the operator for it.
    // A name that is given must lead to a code.
    if (const QString man = row.text(QStringLiteral("InputMan")); !man.isEmpty()) {
        person = m_persons.codeOf(man, reason);
        if (person.toString().isEmpty())
            return false;
    }
    record->insert(QStringLiteral("InvoiceCode"), code);
    // A row without a date gets the time of its conversion.
    record->insert(QStringLiteral("InvoiceDate"), date.isNull() ? QVariant(QDateTime::currentDateTime()) : date);
    record->insert(QStringLiteral("InvoiceType"), type);
    record->insert(QStringLiteral("InvoiceInout"), direction);
    record->insert(QStringLiteral("ClientID"), partner.toInt());
    record->insert(QStringLiteral("DepartID"), depart.toInt());
    record->insert(QStringLiteral("InputMan"), person.toString());
    // Handed on as text, the form valuesOf parses the amount from.
    record->insert(QStringLiteral("SumMoneys"), amount.toString());
    for (const char* text : {"Summary", "YewuCode", "UserName", "Notes"})
        record->insert(QLatin1String(text), row.text(QLatin1String(text)));
    record->insert(QStringLiteral("SheetRow"), row.sheetRow);
    return true;
}

// A duplicate number skips the row with a reason; a failed insert reports through `error`.
ImportSink::Outcome InvoiceImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                             QSqlError* error)
{
    InvoiceInput in;
    in.code = record.value(QStringLiteral("InvoiceCode")).toString();
    // Tested as the row is written, so a number that occurs twice in the sheet is caught the
    // second time, once the first row is in the table.
    if (codeTaken(db, in.code, 0)) {
        *reason = QStringLiteral("发票单号重复!") + in.code;
        return Outcome::Skipped;
    }
    in.date = record.value(QStringLiteral("InvoiceDate")).toDateTime();
    in.type = record.value(QStringLiteral("InvoiceType")).toInt();
    in.direction = record.value(QStringLiteral("InvoiceInout")).toInt();
    in.summary = record.value(QStringLiteral("Summary")).toString();
    in.clientId = record.value(QStringLiteral("ClientID")).toInt();
    in.yewuCode = record.value(QStringLiteral("YewuCode")).toString();
    in.userName = record.value(QStringLiteral("UserName")).toString();
    in.amountText = record.value(QStringLiteral("SumMoneys")).toString();
    in.notes = record.value(QStringLiteral("Notes")).toString();
    in.departId = record.value(QStringLiteral("DepartID")).toInt();
    in.inputMan = record.value(QStringLiteral("InputMan")).toString();
    return insert(db, in, m_operator, *error) > 0 ? Outcome::Written : Outcome::Failed;
}

} // namespace Invoices
