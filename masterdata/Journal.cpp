/*
 * Writes and maintains the rows of the money journal FinSyInfo: receipts, payments, account
 * transfers, reversals and reconciling marks. `entryOf` turns a form's texts into a JournalEntry,
 * `valuesOf` maps that to bound values, and the insert takes the next code of its series in the
 * same statement. A transfer is two such rows sharing one code. Rows that belong to a document are
 * found by one shared condition, used for reversing and for changing the partner. No method opens
 * a transaction here, so a caller whose steps must stand or fall together has to provide one.
 */
#include "masterdata/Journal.h"

#include "core/DocumentPrint.h"
#include "core/Numbering.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// A missing amount becomes a null of text type, which the insert casts to numeric; a present 0
// stays 0 and is not turned into NULL.
QVariant money(const std::optional<Decimal4>& amount)
{
    return amount ? amount->toSql() : QVariant(QMetaType(QMetaType::QString));
}

// A journal row's insert; `code` gives its DanJucode.
QString insertSql(const QString& code)
{
    // The code expression is spliced in at %1, so the numbered and the coded insert share one
    // column list. A null :syDate gives the server's time cut to the minute, 14:35:27 becoming
    // 14:35:00. The key and the stored code come back from the same statement.
    return QStringLiteral(
        "insert into FinSyInfo (SyInout, SyType, FixNum, CarCode, CustomCode, UserName, ClientID, DepartID, SyMan, "
        "InputMan, SyDate, Notes, ComeNote, SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2, "
        "BankID3, BankMoney3, HYMoney, DJQCodeList, DJQMoney, OnthName, OnthMoney, DanJucode) values (:inout, :kind, "
        ":source, :carCode, :customCode, :userName, :client, :depart, :syMan, :inputMan, "
        "coalesce(cast(:syDate as timestamp), date_trunc('minute', localtimestamp)), :notes, :comeNote, "
        "cast(:total as numeric), :cashId, cast(:cash as numeric), :bankId, cast(:bank as numeric), :bankId2, "
        "cast(:bank2 as numeric), :bankId3, cast(:bank3 as numeric), cast(:balance as numeric), :voucherCodes, "
        "cast(:vouchers as numeric), :otherName, cast(:other as numeric), %1) returning SyRecnum, DanJucode")
        .arg(code);
}

// The row numbered from series :xuno in the same statement: its code comes
// back as the series gave it ("" for an empty one), null when the series
// yields none by itself.
const QString InsertNumberedSql =
    SeriesCodeWith() + QLatin1Char(' ') + insertSql(QStringLiteral("(select coalesce(code, '') from series_code)"));
// The row with the code bound as :code.
const QString InsertCodedSql = insertSql(QStringLiteral(":code"));

// KemuFlag of a cash account (any other kind is a bank account).
constexpr int CashAccountKind = 2;

// Sets every placeholder of the insert except the code's own (:xuno or :code), which the two
// insert functions add. A source id of 0 or below becomes -1, which `documentRowsCondition` reads
// as no key and then matches by number.
QVariantMap valuesOf(const JournalEntry& e)
{
    QVariantMap values{
        {QStringLiteral(":inout"), int(e.direction)},
        {QStringLiteral(":kind"), e.kind},
        {QStringLiteral(":source"), e.sourceId > 0 ? e.sourceId : -1},
        {QStringLiteral(":carCode"), e.sourceCode.trimmed()},
        {QStringLiteral(":customCode"), e.customCode.trimmed()},
        {QStringLiteral(":userName"), e.userName.trimmed()},
        {QStringLiteral(":client"), NullableId(e.clientId)},
        {QStringLiteral(":depart"), NullableId(e.departId)},
        {QStringLiteral(":syMan"), e.syMan.trimmed()},
        {QStringLiteral(":inputMan"), e.inputMan.trimmed()},
        {QStringLiteral(":syDate"), e.syDate.isValid() ? NaiveTime(e.syDate) : QVariant(QMetaType(QMetaType::QString))},
        {QStringLiteral(":notes"), e.notes.trimmed()},
        {QStringLiteral(":comeNote"), e.comeNote},
        {QStringLiteral(":total"), money(e.total)},
        {QStringLiteral(":balance"), money(e.balance)},
        {QStringLiteral(":voucherCodes"), e.voucherCodes.trimmed()},
        {QStringLiteral(":vouchers"), money(e.vouchers)},
        {QStringLiteral(":otherName"), e.otherName.trimmed()},
        {QStringLiteral(":other"), money(e.other)},
    };
    static const char* const ids[] = {":cashId", ":bankId", ":bankId2", ":bankId3"};
    static const char* const amounts[] = {":cash", ":bank", ":bank2", ":bank3"};
    // Slot 0 is the cash account, slots 1 to 3 the bank accounts. The name arrays hold four
    // entries, so `accounts` can't grow without them.
    for (size_t i = 0; i < e.accounts.size(); ++i) {
        // an account column is written exactly when its amount is
        const JournalPart& part = e.accounts[i];
        // `part.amount` tests for presence, not for value: account 7 with an amount of 0 is
        // written as 7 and 0, account 7 without an amount as two NULLs.
        const bool given = part.accountId > 0 && part.amount;
        values.insert(QString::fromLatin1(ids[i]), given ? QVariant(part.accountId) : NullInt());
        values.insert(QString::fromLatin1(amounts[i]), given ? money(part.amount) : money(std::nullopt));
    }
    return values;
}

// Writes a row and gives it the next code of `series`, in one statement
// while the series yields codes; the row's key text stands for an empty code,
// as it does where neither the series nor fn_TakeDanCode gives one.
bool insertNumbered(QSqlDatabase db, QVariantMap values, int series, JournalRow& row, QSqlError* error)
{
    values.insert(QStringLiteral(":xuno"), series);
    QSqlQuery* q = RunCached(db, InsertNumberedSql, values, error);
    if (!q || !q->next())
        return q ? Failed(error, q->lastError()) : false;
    row.recnum = q->value(0).toInt();
    const QVariant taken = q->value(1);
    // The values are read before `finish`, which ends the cached query's result before the next
    // statement runs.
    q->finish();
    // Null and empty differ here: null means the series gave no row, so `NextDocumentCode` is
    // asked; an empty text means the series did answer, and the key text is used at once. Row 5120
    // with an empty code is thus stored with the code "5120".
    row.code = taken.isNull() ? QString() : taken.toString();
    if (!row.code.trimmed().isEmpty())
        return true;
    row.code = QString::number(row.recnum);
    if (taken.isNull() && !NextDocumentCode(db, series, 0, row.code, error))
        return false;
    return RunCached(db, QStringLiteral("update FinSyInfo set DanJucode = :code where SyRecnum = :key"),
                     {{QStringLiteral(":code"), row.code}, {QStringLiteral(":key"), row.recnum}}, error)
           != nullptr;
}

bool insertCoded(QSqlDatabase db, QVariantMap values, const QString& code, int& recnum, QSqlError* error)
{
    values.insert(QStringLiteral(":code"), code);
    QSqlQuery* q = RunCached(db, InsertCodedSql, values, error);
    if (!q || !q->next())
        return q ? Failed(error, q->lastError()) : false;
    recnum = q->value(0).toInt();
    q->finish();
    return true;
}

// Names are fetched by subselects, so a missing account, client or person gives a null name and
// the row still prints. `limit 1` covers a person's code that occurs twice, as a scalar subselect
// with two rows is an error.
const QString PrintSql = QStringLiteral(
    "select f.DanJucode, f.SyInout, f.SyType, f.CarCode, f.CustomCode, f.UserName, f.SyDate, f.Notes, f.ComeNote, "
    "f.SumMoneys, f.CashMoney, f.BankMoney, f.BankMoney2, f.BankMoney3, f.HYMoney, f.DJQCodeList, f.DJQMoney, "
    "f.OnthName, f.OnthMoney, f.InputMan, "
    "(select x.DepartName from Department x where x.DepartID = f.DepartID) as DepartName, "
    "(select x.ClientName from ClientInfo x where x.ClientID = f.ClientID) as ClientName, "
    "(select x.C_name from DepartPeson x where x.C_code = f.SyMan limit 1) as SyManName, "
    "(select x.KemuName from CanshuInit x where x.KemuID = f.CashID) as CashName, "
    "(select x.KemuName from CanshuInit x where x.KemuID = f.BankID) as BankName, "
    "(select x.KemuName from CanshuInit x where x.KemuID = f.BankID2) as BankName2, "
    "(select x.KemuName from CanshuInit x where x.KemuID = f.BankID3) as BankName3 "
    "from FinSyInfo f where f.SyRecnum = :key");

// An update of one journal row by its key: a row that is gone (deleted on
// another workstation since it was listed) fails instead of counting as done.
bool updatedOneRow(QSqlQuery* q, QSqlError* error)
{
    if (!q)
        return false;
    if (q->numRowsAffected() < 1)
        return Failed(error, QSqlError(QStringLiteral("该记录已不存在"), {}, QSqlError::StatementError));
    return true;
}

} // namespace

namespace Journal {

int seriesOf(TSyInout direction)
{
    return direction == syPayment ? xnPayment : xnReceipt;
}

JournalEntry entryOf(const MoneyVoucherInput& in, const QString& operatorId)
{
    JournalEntry e;
    e.direction = in.payment ? syPayment : syReceipt;
    e.kind = in.kind;
    e.sourceId = in.sourceId > 0 ? in.sourceId : -1;
    e.sourceCode = in.sourceCode.trimmed();
    e.customCode = in.customCode.trimmed();
    e.userName = in.userName.trimmed();
    e.clientId = in.clientId;
    e.departId = in.departId;
    e.syMan = in.person.trimmed().isEmpty() ? operatorId : in.person.trimmed();
    e.inputMan = operatorId;
    // A date that comes out invalid is bound as null by `valuesOf`, and the insert then uses the
    // server's time.
    e.syDate = MoneyVoucherDate(in.dateText);
    e.notes = in.notes.trimmed();
    e.comeNote = in.comeNote;
    e.total = MoneyAmount(in.totalText);
    for (size_t i = 0; i < e.accounts.size(); ++i)
        e.accounts[i] = {in.accounts[i].accountId, MoneyAmount(in.accounts[i].amountText)};
    e.balance = MoneyAmount(in.balanceText);
    e.vouchers = MoneyAmount(in.voucherAmountText);
    e.voucherCodes = in.voucherCodes.trimmed();
    e.otherName = in.otherName.trimmed();
    e.other = MoneyAmount(in.otherAmountText);
    return e;
}

bool insert(QSqlDatabase db, const JournalEntry& e, JournalRow& row, QSqlError* error)
{
    return insertNumbered(db, valuesOf(e), seriesOf(e.direction), row, error);
}

// Writes the paying row first and the receiving row second, with the same code. If the second
// insert fails the first has already been executed, so the caller must run this inside a
// transaction and roll back on false.
bool transfer(QSqlDatabase db, const TransferEntry& t, TransferRows& rows, QSqlError* error)
{
    // the kinds of both accounts in one read
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select KemuID, KemuFlag from CanshuInit "
                                            "where KemuID in (:out, :in)"),
                             {{QStringLiteral(":out"), t.outAccount}, {QStringLiteral(":in"), t.inAccount}}, error);
    if (!q)
        return false;
    QHash<int, int> kinds;
    while (q->next())
        kinds.insert(q->value(0).toInt(), q->value(1).toInt());
    q->finish();
    // Both accounts must be found before anything is written, since the kind decides which column
    // takes the amount.
    if (!kinds.contains(t.outAccount) || !kinds.contains(t.inAccount))
        return Failed(error, QSqlError(QStringLiteral("科目不存在"), {}, QSqlError::StatementError));

    const auto rowOf = [&](TSyInout direction, int account, const QString& defaultNote) {
        JournalEntry e;
        e.direction = direction;
        e.kind = stAccountTransfer;
        e.departId = t.departId;
        e.syMan = t.syMan;
        e.inputMan = t.inputMan;
        e.syDate = t.syDate;
        e.notes = t.notes;
        e.comeNote = t.summary.trimmed().isEmpty() ? defaultNote : t.summary.trimmed();
        e.total = t.amount;
        // A cash account goes to slot 0, any other to the first bank slot: 500 on an account of
        // kind 2 fills CashID and CashMoney, on another kind BankID and BankMoney.
        e.accounts[kinds.value(account) == CashAccountKind ? 0 : 1] = {account, t.amount};
        QVariantMap values = valuesOf(e);
        // a transfer names no source and no counterpart
        values.insert(QStringLiteral(":source"), NullInt());
        values.insert(QStringLiteral(":carCode"), NullText());
        values.insert(QStringLiteral(":customCode"), NullText());
        values.insert(QStringLiteral(":userName"), NullText());
        return values;
    };
    // the out row takes the code, the in row shares it
    if (!insertNumbered(db, rowOf(syPayment, t.outAccount, QStringLiteral("账务转出")), xnAccountTransfer, rows.out,
                        error))
        return false;
    rows.in.code = rows.out.code;
    return insertCoded(db, rowOf(syReceipt, t.inAccount, QStringLiteral("账务转入")), rows.out.code, rows.in.recnum,
                       error);
}

RenderedReport render(QSqlDatabase db, int recnum, const QString& templateName)
{
    QSqlError error;
    QSqlQuery* row = RunCached(db, PrintSql, {{QStringLiteral(":key"), recnum}}, &error);
    if (!row)
        throw ReportError(error.text());
    if (!row->next())
        throw ReportError(QStringLiteral("journal row not found"));
    ReportData data;
    data.master = ReportRecordOf(*row);
    // The record is taken before `finish`, as the query's values are gone afterwards; the rest
    // works from `data`.
    row->finish();
    AddCompanyVariables(data, db);
    return RenderDocument(templateName, data, db);
}

QString documentRowsCondition()
{
    // `and` binds tighter than `or`, so the number counts only for rows without a key (NULL or
    // -1). For key 57 and number A1, a row with FixNum 57 matches, and so does one with FixNum -1
    // and CarCode A1, but FixNum 60 with CarCode A1 does not. SyType must agree in each case.
    return QStringLiteral("SyType = :docKind and (FixNum = :docKey "
                          "or coalesce(FixNum, -1) = -1 and CarCode = :docNo)");
}

QVariantMap documentRowsValues(const DocumentRows& doc)
{
    return {{QStringLiteral(":docKind"), doc.voucherKind},
            {QStringLiteral(":docKey"), doc.key},
            {QStringLiteral(":docNo"), doc.number}};
}

// Returns the number of rows added, 0 when the document has none, and -1 when the statement
// failed.
int reverseDocument(QSqlDatabase db, const DocumentRows& doc, QSqlError* error)
{
    if (doc.voucherKind == 0)
        return 0;
    // Each row is cancelled by a copy with negated amounts on the same accounts: A8 with 300 gets
    // A8HC with -300, and the two add up to 0; a NULL amount stays NULL. Rows whose code ends in
    // HC are left out, so a reversal isn't itself reversed.
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral(
            "insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, ClientID, DepartID, InputMan, "
            "SyDate, Notes, ComeNote, SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2, "
            "BankID3, BankMoney3, HYMoney, HYCustomID, DJQMoney, OnthName, OnthMoney) "
            "select coalesce(DanJucode, '') || 'HC', SyInout, SyType, FixNum, CarCode, ClientID, DepartID, "
            "InputMan, localtimestamp, Notes, ComeNote, -SumMoneys, CashID, -CashMoney, BankID, -BankMoney, "
            "BankID2, -BankMoney2, BankID3, -BankMoney3, -HYMoney, HYCustomID, -DJQMoney, OnthName, -OnthMoney "
            "from FinSyInfo where ")
            + documentRowsCondition()
            + QStringLiteral(" and coalesce(DanJucode, '') not like '%HC' order by SyRecnum"),
        documentRowsValues(doc), error);
    return q ? q->numRowsAffected() : -1;
}

bool reconcile(QSqlDatabase db, int recnum, const QString& operatorId, QSqlError* error)
{
    return updatedOneRow(RunCached(db,
                                   QStringLiteral("update FinSyInfo set DuizhangMan = :man, DuizhangDate = localtimestamp "
                                                  "where SyRecnum = :key"),
                                   {{QStringLiteral(":man"), operatorId.trimmed()}, {QStringLiteral(":key"), recnum}},
                                   error),
                         error);
}

// Also succeeds on a row that was never reconciled, since the update still matches it.
bool undoReconcile(QSqlDatabase db, int recnum, QSqlError* error)
{
    return updatedOneRow(RunCached(db,
                                   QStringLiteral("update FinSyInfo set DuizhangMan = null, DuizhangDate = null "
                                                  "where SyRecnum = :key"),
                                   {{QStringLiteral(":key"), recnum}}, error),
                         error);
}

// Reversal rows carry the same kind, key and number, so they change along with the originals.
// Unlike the updates by key, matching no row counts as success.
bool changePartner(QSqlDatabase db, const DocumentRows& doc, int clientId, QSqlError* error,
                   const std::optional<QString>& partnerName)
{
    if (doc.voucherKind == 0)
        return true;
    QVariantMap values = documentRowsValues(doc);
    values.insert(QStringLiteral(":client"), NullableId(clientId));
    QString set = QStringLiteral("ClientID = :client");
    // Without a name UserName keeps its text; an empty name is a value and overwrites it. The
    // placeholder is bound only when the statement contains it.
    if (partnerName) {
        set += QStringLiteral(", UserName = :name");
        values.insert(QStringLiteral(":name"), partnerName->trimmed());
    }
    return RunCached(db, QStringLiteral("update FinSyInfo set ") + set + QStringLiteral(" where ")
                             + documentRowsCondition(),
                     values, error)
           != nullptr;
}

} // namespace Journal
