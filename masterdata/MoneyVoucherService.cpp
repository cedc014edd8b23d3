/*
 * Books a money voucher and gives a document's balance and coupon tenders back when asked. write
 * locks the settled document, builds the journal entry, checks coupons, inserts the row, books the
 * balance part, marks the coupons, runs the member's settlement and prints on request, ending at
 * the first step that refuses or fails. Some refusals come after the row is inserted, and nothing
 * here commits or rolls back, so the caller must roll its transaction back unless the result is
 * Saved. The tender booker and the member list are process-wide state, filled through the
 * registration functions before they are needed.
 */
#include "masterdata/MoneyVoucherService.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/FollowOn.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/PrintRegistration.h"

#include <QSqlQuery>

namespace MoneyVouchers {

namespace {

// A refusal carries a text for the operator and no database error.
MoneyVoucherResult refused(const QString& message)
{
    MoneyVoucherResult r;
    r.status = MoneyVoucherResult::Status::Refused;
    r.message = message;
    return r;
}

// The status is left at the value MoneyVoucherResult starts with; only the error and the optional
// text are filled in.
MoneyVoucherResult failed(const QSqlError& error, const QString& message = {})
{
    MoneyVoucherResult r;
    r.error = error;
    r.message = message;
    return r;
}

// The static is built on first use, so it exists even for a call made during another file's static
// initialisation. It stays empty until SetMemberTenderBooker assigns through the reference, hence
// the tests before each call.
MemberTenderBooker& booker()
{
    static MemberTenderBooker installed;
    return installed;
}

// The document the input settles, locked: the refusal of a number that
// names no document the input carries, or of a document gone; else whom
// the locked row names.  False on a failed read.
// `byPartnerId`: the document names its partner by id (not only by name).
bool lockDocument(QSqlDatabase db, const MoneyVoucherInput& in, const MoneyVoucherMember& member,
                  MoneyVoucherParties& parties, bool& byPartnerId, QString& refusal, QSqlError* error)
{
    const QString typed = in.sourceCode.trimmed();
    // Without an id nothing is locked. A typed number is then refused, while a blank one means a
    // free voucher and leaves `parties` unfilled. True says only that the read did not fail, so
    // the caller must look at `refusal` as well.
    if (in.sourceId <= 0) {
        if (!typed.isEmpty())
            refusal = MoneyVoucherNumberUnknown;
        return true;
    }
    // The member's statement takes :doc and must yield, in this order, the number, partner id,
    // customer code, customer name and department.
    QSqlQuery* q = RunCached(db, member.documentLock, {{QStringLiteral(":doc"), in.sourceId}}, error);
    if (!q)
        return false;
    if (!q->next()) {
        refusal = QStringLiteral("该单据已不存在！");
    } else if (!typed.isEmpty() && q->value(0).toString().trimmed().compare(typed, Qt::CaseInsensitive) != 0) {
        // Case and outer blanks do not count: " ab12 " typed matches AB12. A number edited after
        // the document was picked is refused here, so the money cannot land on the document picked
        // before.
        refusal = MoneyVoucherNumberUnknown;
    } else {
        // NULL has to be tested here, since toInt makes it 0 and the difference is lost.
        byPartnerId = !q->value(1).isNull();
        parties.clientId = q->value(1).toInt();
        parties.customCode = q->value(2).toString().trimmed();
        parties.userName = q->value(3).toString().trimmed();
        parties.departId = q->value(4).toInt();
    }
    // Ends the read on the cached statement in each of the three branches, before other statements
    // run.
    q->finish();
    return true;
}

// The house's changed-record text naming what another station changed on
// the document since the dialog read it; empty when nothing did.
QString partiesChanged(QSqlDatabase db, const MoneyVoucherParties& read, const MoneyVoucherParties& locked)
{
    QStringList changed;
    if (read.clientId != locked.clientId)
        changed << MoneyVouchers::PartnerChange(db, locked.clientId);
    // Codes are compared without regard to case, names exactly.
    if (read.customCode.compare(locked.customCode, Qt::CaseInsensitive) != 0)
        changed << QStringLiteral("客户编号已改为%1").arg(locked.customCode.isEmpty() ? QStringLiteral("空")
                                                                                  : locked.customCode);
    if (read.userName != locked.userName)
        changed << QStringLiteral("客户名称已改为%1").arg(locked.userName.isEmpty() ? QStringLiteral("空")
                                                                                : locked.userName);
    if (read.departId != locked.departId)
        changed << QStringLiteral("部门已改");
    // An empty text means unchanged to the caller, so ChangedRefusal, which always yields a text,
    // is not called for an empty list.
    return changed.isEmpty() ? QString() : MoneyVouchers::ChangedRefusal(changed);
}

using Members = QList<std::pair<QString, std::function<MoneyVoucherMember()>>>;
Members& registered()
{
    static Members list;
    return list;
}

} // namespace

// Two changes A and B give the general text followed by （A，B）; without changes the general text
// stands alone.
QString ChangedRefusal(const QStringList& changes)
{
    if (changes.isEmpty())
        return RecordChangedText;
    return RecordChangedText + QStringLiteral("（") + changes.join(QStringLiteral("，")) + QStringLiteral("）");
}

QString PartnerChange(QSqlDatabase db, int clientId)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select ClientName from ClientInfo where ClientID = :id"),
                             {{QStringLiteral(":id"), clientId}});
    // A failed read, a missing partner and a blank name all come out as 空: the result is only
    // wording for a message, so no error is reported.
    const QString name = q && q->next() ? q->value(0).toString().trimmed() : QString();
    if (q)
        q->finish();
    return QStringLiteral("往来单位已改为%1").arg(name.isEmpty() ? QStringLiteral("空") : name);
}

void registerMember(const QString& name, std::function<MoneyVoucherMember()> member)
{
    // The binding is a reference, so a known name gets its new maker in place and keeps its
    // position in the list. The return matters: `member` has been moved from and must not be
    // appended too.
    for (auto& [known, make] : registered())
        if (known == name) {
            make = std::move(member);
            return;
        }
    registered().append({name, std::move(member)});
}

Members members()
{
    // Returned by value, so a caller's changes to the list do not reach the registered one.
    return registered();
}

// Replaces the booker set before; an empty function takes it away, and balance parts are then
// refused in write and fail in reverseMemberTenders.
void SetMemberTenderBooker(MemberTenderBooker b)
{
    booker() = std::move(b);
}

MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& typed, const MoneyVoucherMember& member)
{
    const QString operatorId = DM_data ? DM_data->LoginUserID.trimmed() : QString();
    QSqlError error;

    // a document settled is booked on whom its row names as locked here,
    // never on what the dialog read
    MoneyVoucherInput in = typed;
    // A member without a lock statement settles no document here, and the input keeps the partner
    // the dialog gave.
    if (!member.documentLock.isEmpty()) {
        MoneyVoucherParties locked;
        bool byPartnerId = false;
        QString refusal;
        if (!lockDocument(db, in, member, locked, byPartnerId, refusal, &error))
            return failed(error);
        if (!refusal.isEmpty())
            return refused(refusal);
        // For a free voucher `locked` holds only defaults, and comparing them would report changes
        // nobody made.
        if (in.sourceId > 0) {
            if (in.readParties) {
                const QString changed = partiesChanged(db, *in.readParties, locked);
                if (!changed.isEmpty())
                    return refused(changed);
            }
            // A document that names its partner only by name has no id to give, so the dialog's
            // clientId stays.
            if (byPartnerId)
                in.clientId = locked.clientId;
        }
    }
    // Built only after the partner is replaced, so that the journal row and the settlement name
    // the same client.
    const JournalEntry entry = entryOf(in, operatorId);

    // Tested before anything is written. An entry with a balance part but no customer code passes
    // here and is refused further down, after the insert.
    if (entry.balance && !entry.balance->isZero() && !entry.customCode.isEmpty() && !booker())
        return refused(MemberAccountsMissing);

    // The coupons are checked against the amount before the row exists; they are marked only
    // later, because marking needs the row's code.
    if (entry.vouchers) {
        QString refusal;
        if (!CheckCouponTender(db, in.voucherCodes, *entry.vouchers, true, refusal, &error))
            return failed(error);
        if (!refusal.isEmpty())
            return refused(refusal);
    }

    JournalRow row;
    if (!Journal::insert(db, entry, row, &error))
        return failed(error);

    if (entry.balance && !entry.balance->isZero()) {
        // a balance part needs the customer whose balance it takes
        if (entry.customCode.isEmpty())
            return refused(MoneyVoucherBalanceShort);
        MemberTender tender;
        tender.customCode = entry.customCode;
        // The booking takes the money off the balance: a part of 50 is booked as -50.
        tender.money = Decimal4() - *entry.balance;
        // The entry writes "no department" as 0, the tender as -1.
        tender.departId = entry.departId > 0 ? entry.departId : -1;
        tender.handler = operatorId;
        tender.notes = QStringLiteral("抵扣余额");
        const MemberTenderBooking booking = booker()(db, tender);
        // An unknown customer and too small a balance are refusals with one common text; other
        // outcomes except Booked are failures with the booker's error.
        if (booking.outcome == MemberTenderBooking::Outcome::NoCustomer
            || booking.outcome == MemberTenderBooking::Outcome::BelowZero)
            return refused(MoneyVoucherBalanceShort);
        if (booking.outcome != MemberTenderBooking::Outcome::Booked)
            return failed(booking.error);
        // the give-back finds the payer by his key, not by a code that may
        // change or pass to another customer
        if (booking.customerId > 0
            && !RunCached(db, QStringLiteral("update FinSyInfo set HYCustomID = :member where SyRecnum = :row"),
                          {{QStringLiteral(":member"), booking.customerId}, {QStringLiteral(":row"), row.recnum}},
                          &error))
            return failed(error);
    }

    // The coupons are marked under the row's voucher number, and reverseMemberTenders hands the
    // number it reads from the row to ReleaseCoupons.
    if (entry.vouchers && !MarkCouponsUsed(db, in.voucherCodes, row.code, entry.departId, &error))
        return failed(error);

    MoneyVoucherResult result;
    result.status = MoneyVoucherResult::Status::Saved;
    result.recnum = row.recnum;
    result.code = row.code;
    // An entry without a total settles an amount of zero.
    result.amount = entry.total.value_or(Decimal4());
    // The status is already Saved when settle runs. A settle that returns false may have set its
    // own status, such as Refused with a text, and that is kept; if it left Saved standing, the
    // result is turned into Failed.
    if (member.settle && !member.settle(db, in, row, result)) {
        if (result.status == MoneyVoucherResult::Status::Saved)
            result.status = MoneyVoucherResult::Status::Failed;
        return result;
    }
    // Printing comes last, so the page is rendered from the row as booked and settled. A
    // ReportError replaces the saved result with a failed one, which makes the voucher depend on
    // its printout; other exceptions pass through to the caller.
    if (in.print) {
        try {
            RegisterPrint(QString::number(row.recnum), member.printKind);
            result.pages = render(db, row.recnum, member.templateName);
        } catch (const ReportError& e) {
            MoneyVoucherResult r = failed(QSqlError(e.message(), QString(),
                                                    QSqlError::UnknownError),
                                          QStringLiteral("打印出错！"));
            return r;
        }
    }
    return result;
}

namespace {

// Whether a payment of :total brings the outstanding amount of `amount`
// (received so far in `received`) to zero or past it, in the amount's sign.
QString reachesSql(const QString& received)
{
    // With 100 due and 60 received, a payment of 40 leaves 0 and counts as reached, one of 30
    // leaves 10 and does not. For a negative document of -100 with -60 received, -40 reaches zero
    // and -30 leaves -10. The %1 stands twice and both places take the same column.
    return QStringLiteral("(case when coalesce(DJMoneys, 0) >= 0 then coalesce(DJMoneys, 0) - coalesce(%1, 0) "
                          "- cast(:total as numeric) <= 0 else coalesce(DJMoneys, 0) - coalesce(%1, 0) "
                          "- cast(:total as numeric) >= 0 end)")
        .arg(received);
}

} // namespace

// Returns the settle step of a member whose documents lie in StoreGoodsInOut. It captures by
// value, because the function is called long after the arguments here are gone. On a document it
// first raises SYmoneys, then posts to the partner ledger if the parameter asks for it, and only
// after that raises SKMoneys.
MoneyVoucherSettle documentSettlement(TLedgerDataType ledgerKind, int ledgerParam, const QList<int>& documentKinds)
{
    QStringList kindTexts;
    for (int kind : documentKinds)
        kindTexts << QString::number(kind);
    // Forms the text of a PostgreSQL integer array, so kinds 3 and 7 become {3,7} and travel as
    // one bound value.
    const QString kinds = QStringLiteral("{") + kindTexts.join(QLatin1Char(',')) + QStringLiteral("}");
    return [ledgerKind, ledgerParam, kinds](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow& row,
                                     MoneyVoucherResult& result) {
        // The amount travels as text and is cast to numeric in SQL, so it never passes through a
        // floating-point value.
        const QString total = result.amount.toString();
        if (in.sourceId > 0) {
            const QDateTime next = MoneyVoucherDate(in.nextDateText);
            // The assignments of one update all read the old row, so the date test sees SYmoneys
            // before this payment is added and subtracts :total itself. coalesce keeps a SYDate
            // already set. NextSkDate is overwritten at each payment, with NULL when the text
            // gives no valid date.
            QSqlQuery* q = RunCached(
                db,
                QStringLiteral("update StoreGoodsInOut set SYDate = coalesce(SYDate, case when ")
                    + reachesSql(QStringLiteral("SYmoneys"))
                    + QStringLiteral(" then localtimestamp end), SYmoneys = coalesce(SYmoneys, 0) + "
                                     "cast(:total as numeric), NextSkDate = cast(:next as timestamp) "
                                     "where InOutRecnum = :doc and InOutType = any (cast(:kinds as integer[]))"),
                {{QStringLiteral(":total"), total},
                 {QStringLiteral(":next"), next.isValid() ? NaiveTime(next) : QVariant(QMetaType(QMetaType::QString))},
                 {QStringLiteral(":doc"), in.sourceId},
                 {QStringLiteral(":kinds"), kinds}},
                &result.error);
            if (!q)
                return false;
            // No row is hit when the document is gone or its type is not among the kinds. The
            // status is set before returning false, so that write reports a refusal and not a
            // failure.
            if (q->numRowsAffected() == 0) {
                result.status = MoneyVoucherResult::Status::Refused;
                result.message = QStringLiteral("该单据已不存在！");
                return false;
            }
        }
        // With another value of the parameter the settlement ends here: SYmoneys has moved, while
        // the ledger and SKMoneys stay as they were.
        if (GetSysParam(ledgerParam) != 1)
            return true;
        PartnerLedger::Settlement posting;
        posting.danCode = in.sourceCode.trimmed();
        posting.clientId = in.clientId;
        posting.amount = result.amount;
        posting.inOutRecnum = in.sourceId > 0 ? in.sourceId : 0;
        posting.kind = ledgerKind;
        posting.operatorId = DM_data ? DM_data->LoginUserID.trimmed() : QString();
        // The journal row's voucher number ties the ledger posting to the money row.
        posting.settlementCode = row.code;
        posting.sellMan = posting.operatorId;
        if (!PartnerLedger::postSettlement(db, posting, &result.error))
            return false;
        if (in.sourceId <= 0)
            return true;
        // Follows the rule of the first update on SKMoneys and SKDate, which move only when the
        // ledger was posted. The row count is not tested again, since the first update has already
        // refused a document it could not find.
        return RunCached(db,
                         QStringLiteral("update StoreGoodsInOut set SKDate = coalesce(SKDate, case when ")
                             + reachesSql(QStringLiteral("SKMoneys"))
                             + QStringLiteral(" then localtimestamp end), SKMoneys = coalesce(SKMoneys, 0) + "
                                              "cast(:total as numeric) where InOutRecnum = :doc "
                                              "and InOutType = any (cast(:kinds as integer[]))"),
                         {{QStringLiteral(":total"), total}, {QStringLiteral(":doc"), in.sourceId},
                          {QStringLiteral(":kinds"), kinds}},
                         &result.error)
               != nullptr;
    };
}

QString MemberTenderPayerMissing(const QString& number, const QString& customCode)
{
    return QStringLiteral("单据%1的冲抵余额找不到付款的会员（客户编号%2），无法退回！")
        .arg(number, customCode.isEmpty() ? QStringLiteral("空") : customCode);
}

// Works through the document's rows in key order and stops at the first failure. Tenders before it
// are already booked by then, so a false result obliges the caller to roll back.
bool reverseMemberTenders(QSqlDatabase db, const Journal::DocumentRows& doc, const QString& operatorId,
                          QSqlError* error, QString* refusal)
{
    struct Tender
    {
        QString code, customCode, voucherCodes;
        Decimal4 balance;
        int departId = 0;
        int customerId = 0;
    };
    QList<Tender> tenders;
    if (doc.voucherKind == 0)
        return true;
    // Reversal copies, whose number ends in HC, are left out; otherwise a row of 50 and its copy
    // of -50 would cancel each other. The coalesce keeps rows without a number, which `not like`
    // would drop on NULL. HYMoney is read as text so that Decimal4 parses the exact digits.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select DanJucode, trim(CustomCode), HYMoney::text, DJQCodeList, DepartID, "
                                            "coalesce(HYCustomID, 0) from FinSyInfo where ")
                                 + Journal::documentRowsCondition()
                                 + QStringLiteral(" and coalesce(DanJucode, '') not like '%HC' "
                                                  "and (coalesce(HYMoney, 0) <> 0 or coalesce(trim(DJQCodeList), '') <> '') "
                                                  "order by SyRecnum"),
                             Journal::documentRowsValues(doc), error);
    if (!q)
        return false;
    // The columns do not follow the order of the struct: value(3) holds the coupon codes and
    // value(2) the balance. All rows are read before the booker and ReleaseCoupons run their own
    // statements.
    while (q->next())
        tenders << Tender{q->value(0).toString(), q->value(1).toString(), q->value(3).toString(),
                          Decimal4::parse(q->value(2).toString()).value_or(Decimal4()), q->value(4).toInt(),
                          q->value(5).toInt()};
    q->finish();
    for (const Tender& t : std::as_const(tenders)) {
        if (!t.balance.isZero()) {
            // Fails the whole give-back, so the customer's money is not dropped silently.
            if (!booker())
                return Failed(error, QSqlError(MemberAccountsMissing, QString(), QSqlError::TransactionError));
            MemberTender tender;
            tender.customCode = t.customCode;
            // 0 when the row recorded no customer key; the code is then all that names the payer.
            tender.customerId = t.customerId;
            // The sign is opposite to that in write: a part booked there as -50 comes back as +50.
            tender.money = t.balance;
            tender.departId = t.departId > 0 ? t.departId : -1;
            tender.handler = operatorId;
            tender.notes = QStringLiteral("冲回抵扣余额");
            // A row with a negative balance part takes money off the customer here, and that must
            // go through even if the balance falls below zero.
            tender.mayGoNegative = true;
            const MemberTenderBooking booking = booker()(db, tender);
            if (booking.outcome == MemberTenderBooking::Outcome::NoCustomer) {
                const QString text = MemberTenderPayerMissing(doc.number, t.customCode);
                // The text goes out both ways: a caller that passes `refusal` can tell a missing
                // payer from a database error, others find it in `error`.
                if (refusal)
                    *refusal = text;
                return Failed(error, QSqlError(text, QString(), QSqlError::TransactionError));
            }
            // The booker may fail without a valid error; a text naming the document then takes its
            // place.
            if (booking.outcome != MemberTenderBooking::Outcome::Booked)
                return Failed(error, booking.error.isValid()
                                         ? booking.error
                                         : QSqlError(QStringLiteral("单据%1的冲抵余额退回出错！").arg(doc.number),
                                                     QString(), QSqlError::TransactionError));
        }
        // Runs for rows without a balance part too, as a row may have been paid with coupons
        // alone.
        if (!t.voucherCodes.trimmed().isEmpty() && !ReleaseCoupons(db, t.voucherCodes, t.code, error))
            return false;
    }
    return true;
}

} // namespace MoneyVouchers
