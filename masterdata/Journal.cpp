#include "masterdata/Journal.h"

#include "core/Numbering.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

namespace {

QVariant money(const std::optional<Decimal4>& amount)
{
    return amount ? amount->toSql() : QVariant(QMetaType(QMetaType::QString));
}

const QString InsertSql = QStringLiteral(
    "insert into FinSyInfo (SyInout, SyType, FixNum, CarCode, CustomCode, UserName, ClientID, DepartID, SyMan, "
    "InputMan, SyDate, Notes, ComeNote, SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2, "
    "BankID3, BankMoney3, HYMoney, DJQCodeList, DJQMoney, OnthName, OnthMoney) values (:inout, :kind, :source, "
    ":carCode, :customCode, :userName, :client, :depart, :syMan, :inputMan, "
    "coalesce(cast(:syDate as timestamp), date_trunc('minute', localtimestamp)), :notes, :comeNote, "
    "cast(:total as numeric), :cashId, cast(:cash as numeric), :bankId, cast(:bank as numeric), :bankId2, "
    "cast(:bank2 as numeric), :bankId3, cast(:bank3 as numeric), cast(:balance as numeric), :voucherCodes, "
    "cast(:vouchers as numeric), :otherName, cast(:other as numeric)) returning SyRecnum");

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

bool insert(QSqlDatabase db, const JournalEntry& e, JournalRow& row, QSqlError* error)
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
    for (size_t i = 0; i < e.accounts.size(); ++i) {
        // an account column is written exactly when its amount is
        const JournalPart& part = e.accounts[i];
        const bool given = part.accountId > 0 && part.amount;
        values.insert(QString::fromLatin1(ids[i]), given ? QVariant(part.accountId) : NullInt());
        values.insert(QString::fromLatin1(amounts[i]), given ? money(part.amount) : money(std::nullopt));
    }
    QSqlQuery* q = RunCached(db, InsertSql, values, error);
    if (!q || !q->next())
        return q ? Failed(error, q->lastError()) : false;
    row.recnum = q->value(0).toInt();
    q->finish();
    row.code = QString::number(row.recnum);
    if (!NextDocumentCode(db, seriesOf(e.direction), 0, row.code, error))
        return false;
    return RunCached(db, QStringLiteral("update FinSyInfo set DanJucode = :code where SyRecnum = :key"),
                     {{QStringLiteral(":code"), row.code}, {QStringLiteral(":key"), row.recnum}}, error)
           != nullptr;
}

int reverseByCarCode(QSqlDatabase db, const QString& carCode, QSqlError* error)
{
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral(
            "insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, ClientID, DepartID, InputMan, "
            "SyDate, Notes, ComeNote, SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2, "
            "BankID3, BankMoney3, HYMoney, DJQMoney, OnthName, OnthMoney) "
            "select coalesce(DanJucode, '') || 'HC', SyInout, SyType, FixNum, CarCode, ClientID, DepartID, "
            "InputMan, localtimestamp, Notes, ComeNote, -SumMoneys, CashID, -CashMoney, BankID, -BankMoney, "
            "BankID2, -BankMoney2, BankID3, -BankMoney3, -HYMoney, -DJQMoney, OnthName, -OnthMoney "
            "from FinSyInfo where CarCode = :no and coalesce(DanJucode, '') not like '%HC' order by SyRecnum"),
        {{QStringLiteral(":no"), carCode}}, error);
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

bool undoReconcile(QSqlDatabase db, int recnum, QSqlError* error)
{
    return updatedOneRow(RunCached(db,
                                   QStringLiteral("update FinSyInfo set DuizhangMan = null, DuizhangDate = null "
                                                  "where SyRecnum = :key"),
                                   {{QStringLiteral(":key"), recnum}}, error),
                         error);
}

bool changePartner(QSqlDatabase db, const QString& carCode, int clientId, QSqlError* error)
{
    return RunCached(db, QStringLiteral("update FinSyInfo set ClientID = :client where CarCode = :no"),
                     {{QStringLiteral(":client"), NullableId(clientId)}, {QStringLiteral(":no"), carCode}}, error)
           != nullptr;
}

} // namespace Journal
