/*
 * Carries sales and purchase documents through save, print, approval and delete, tying to the
 * stock document service the order quantities and the money voucher that go with each step. The
 * free functions hold the rules and the writes; TradeDocumentSteps picks among them by its
 * settings and member and hands them to the service as a callback. That callback reports through
 * the step it is given: false stops the step, with the reason in its error or its outcome. Voucher
 * pages made inside the callback travel out through a local of the caller and are printed once the
 * service has returned.
 */
#include "warehouse/TradeDocumentSteps.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/FollowOn.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

// The flags and kind come from the table at the moment of approval, so a list shown earlier cannot
// steer the choice of steps. Both values are copied before finish(), after which the query can no
// longer be read.
StepOutcome ApproveStoredDocument(QSqlDatabase db, int key,
                                  const std::function<StepOutcome(const StoredTradeDocument& stored)>& approveAs)
{
    StepOutcome out;
    QSqlQuery* q = RunCached(db, QStringLiteral("select InOutType, InOutFlags from StoreGoodsInOut where InOutRecnum = :key"),
                             {{QStringLiteral(":key"), key}}, &out.error);
    if (!q)
        return out;
    if (!q->next())
        return StepOutcome::refused(QStringLiteral("该单据已不存在！"));
    const StoredTradeDocument stored{static_cast<TStockDocType>(q->value(0).toInt()), q->value(1).toInt()};
    q->finish();
    return approveAs(stored);
}

// A blank number returns 0 without a query and leaves `error` untouched.
int FindReturnSource(QSqlDatabase db, const TradeReturnSource& source, const QString& number, QSqlError* error)
{
    const QString typed = number.trimmed();
    if (typed.isEmpty())
        return 0;
    const QString a = QStringLiteral("a");
    // The masked comparison asks for all the source's bits: with sourceFlags 3, a row holding 1
    // gives 1 = 3 and drops out, while 7 gives 3 = 3 and stays. The scope conditions are appended
    // after the arg() calls, so their text is not searched for place markers.
    QString sql = QStringLiteral("select a.InOutRecnum from StoreGoodsInOut a where a.InOutFlags & %1 = %1 "
                                 "and a.InOutType = %2 and a.InOutNo = :no")
                      .arg(source.sourceFlags)
                      .arg(int(source.sourceKind))
                  + DepartScopeCondition(a) + StoreScopeCondition(a) + PartnerScopeCondition(source.partners, a);
    QVariantMap values{{QStringLiteral(":no"), typed}};
    if (DM_data->RightOwnOnly) {
        sql += QStringLiteral(" and a.ZDMan = :own");
        values.insert(QStringLiteral(":own"), DM_data->LoginUserID);
    }
    // When several documents in scope share the number, the lowest key is taken, so repeated
    // look-ups agree.
    QSqlQuery* q = RunCached(db, sql + QStringLiteral(" order by a.InOutRecnum limit 1"), values, error);
    if (!q || !q->next())
        return 0;
    const int key = q->value(0).toInt();
    q->finish();
    return key;
}

// With rule 2 and approveSeparately 1, print gives false and approval true; with approveSeparately
// 0, print gives true as well. Rule 1 is true at print whatever approveSeparately is.
bool HandOffAt(int rule, int approveSeparately, DocumentStep step)
{
    if (step == StepApprove)
        return rule == 2;
    return step == StepPrint && (rule == 1 || (rule == 2 && approveSeparately == 0));
}

// Shifts the rule by one to reuse HandOffAt: 0 becomes 1 (print), 1 becomes 2 (approval). Rule 1
// with approveSeparately 0 thus fulfils at print too.
bool FulfilAt(int rule, int approveSeparately, DocumentStep step)
{
    return (rule == 0 || rule == 1) && HandOffAt(rule + 1, approveSeparately, step);
}

bool FulfilStoredLines(StockDocStep& step, TOrderDocType orderKind, int sign)
{
    return AddStoredShippedAmounts(step.db, step.keys.value(0), orderKind, sign, &step.error);
}

// `number` is filled before the rule is looked at, so the caller has it even when no quantities
// are taken back.
bool TakeBackFulfilment(StockDocStep& step, int rule, TOrderDocType orderKind, QString* number)
{
    QSqlQuery* q = RunCached(step.db, QStringLiteral("select InOutFlags, InOutNo from StoreGoodsInOut where InOutRecnum = :key"),
                             {{QStringLiteral(":key"), step.keys.value(0)}}, &step.error);
    if (!q || !q->next())
        return false;
    const int flags = q->value(0).toInt();
    if (number)
        *number = q->value(1).toString().trimmed();
    q->finish();
    const bool printed = flags & dsPrinted;
    // Under rule 1 a document printed but not approved has added nothing yet, so it returns true
    // without a write; subtracting there would push the order's quantities too low.
    const bool ran = (rule == 0 && printed) || (rule == 1 && printed && (flags & dsChecked));
    return !ran || FulfilStoredLines(step, orderKind, -1);
}

// The returned function holds `voucher` and `voucherPages` by reference, so both must outlive its
// run; `write` and the plain values are copied.
StockDocumentService::StepWrites FulfilAndVoucherWrites(bool fulfils, TOrderDocType orderKind,
                                                        MoneyVoucherWrite write,
                                                        const std::optional<MoneyVoucherInput>& voucher,
                                                        std::optional<RenderedReport>& voucherPages)
{
    return [fulfils, orderKind, write, &voucher, &voucherPages](StockDocStep& s) {
        // Cleared first, so an early return leaves no pages behind from before.
        voucherPages.reset();
        if (fulfils && !FulfilStoredLines(s, orderKind))
            return false;
        if (!voucher)
            return true;
        // A refusal goes into the outcome with its message, a failure into the step's error; both
        // return false, which also gives up the fulfilment written just above.
        const MoneyVoucherResult written = write(s.db, *voucher);
        if (written.status == MoneyVoucherResult::Status::Refused) {
            s.out.status = StepOutcome::Refused;
            s.out.message = written.message;
            return false;
        }
        if (!written.saved()) {
            s.error = written.error;
            return false;
        }
        voucherPages = written.pages;
        return true;
    };
}

// Filled pages alone do not prove that the step went through, since they are set while its
// transaction is still open; hence done() is asked too.
void PrintVoucherAfter(const StepOutcome& out, const std::optional<MoneyVoucherInput>& voucher,
                       const std::optional<RenderedReport>& voucherPages)
{
    if (out.done() && voucher && voucher->print && voucherPages)
        PrintDocument(*voucherPages, voucher->output);
}

TradeStepSettings TradeStepSettings::fromLogin(int voucherParameter)
{
    TradeStepSettings s;
    s.document = StockDocSettings::fromLogin();
    s.fulfilOnApproval = DM_data->SysParams[31];
    s.voucherAfter = DM_data->SysParams[voucherParameter];
    return s;
}

// The service works on `kind`, which may differ from the member's own default kind, as for a
// return. Settings and member are kept as copies.
TradeDocumentSteps::TradeDocumentSteps(QSqlDatabase db, const TradeStepSettings& settings, TStockDocType kind,
                                       const TradeMember& member)
    : m_db(db), m_settings(settings), m_member(member), m_service(db, kind, settings.document)
{
}

QSqlDatabase TradeDocumentSteps::loginDb()
{
    return DM_data->db();
}

bool TradeDocumentSteps::voucherAt(DocumentStep step) const
{
    return HandOffAt(m_settings.voucherAfter, m_settings.document.approveSeparately, step);
}

// The rule is tested first, so a step that calls for no voucher costs no query. A failed read also
// answers false.
bool TradeDocumentSteps::voucherFor(int key, DocumentStep step) const
{
    if (!voucherAt(step))
        return false;
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = :key"),
                             {{QStringLiteral(":key"), key}});
    if (!q || !q->next())
        return false;
    const int flags = q->value(0).toInt();
    q->finish();
    return !(flags & dsSplitPiece);
}

bool TradeDocumentSteps::fulfilsAt(DocumentStep step) const
{
    return FulfilAt(m_settings.fulfilOnApproval, m_settings.document.approveSeparately, step);
}

// A blank link needs no check and goes straight to the service. Otherwise the check runs inside
// the save's own step, where its false keeps the document from being stored.
StepOutcome TradeDocumentSteps::save(const StockDocument& doc)
{
    const QString link = doc.extra.value(QStringLiteral("OldInOutNo")).toString().trimmed();
    if (link.isEmpty())
        return m_service.save(doc);
    // a link made or changed names an order the operator's picker offers;
    // a change of the stored link meanwhile is the version check's (the
    // kept links are read before the save writes over the stored one)
    const TOrderDocType orderKind = m_member.orderKind;
    QSqlError failed;
    // Must run before the lambda is built, because `failed` and `kept` are captured by value.
    const QStringList kept = keptLinks(doc, &failed);
    return m_service.save(doc, {}, {}, [orderKind, link, kept, failed](StockDocStep& s) {
        s.error = failed;  // a failed read fails the save with the save's words
        if (!failed.isValid() && OrderLinkAllowed(s.db, orderKind, link, kept, &s.error))
            return true;
        // No error here means the look-up worked and the link is simply not allowed, which is a
        // refusal tied to its field; a valid error is left to fail the save.
        if (!s.error.isValid()) {
            s.out.status = StepOutcome::Refused;
            s.out.message = OrderMissingText;
            s.out.field = QStringLiteral("OldInOutNo");
        }
        return false;
    });
}

int TradeDocumentSteps::returnSource(const QString& number, QSqlError* error) const
{
    return m_member.returnSource ? FindReturnSource(m_db, *m_member.returnSource, number, error) : 0;
}

// `error` must not be null, as it is read here to tell a failed look-up from a source not found,
// both of which give 0.
QStringList TradeDocumentSteps::keptLinks(const StockDocument& doc, QSqlError* error) const
{
    // a source the return's look-up would not find lends no link: its
    // number stays as typed, as one that names nothing
    int source = 0;
    if (m_member.returnSource && m_member.returnSource->returnKind == m_service.traits().kind) {
        source = FindReturnSource(m_db, *m_member.returnSource,
                                  doc.extra.value(QStringLiteral("TuiInOutNo")).toString(), error);
        if (error->isValid())
            return {};
    }
    // For anything but a return, `source` stays 0 and just the document's own link is sought. The
    // list may hold blanks; save comes here only with a non-blank link.
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select coalesce(trim(OldInOutNo), '') from StoreGoodsInOut "
                                            "where InOutRecnum in (:key, :source)"),
                             {{QStringLiteral(":key"), doc.key}, {QStringLiteral(":source"), source}}, error);
    QStringList links;
    while (q && q->next())
        links << q->value(0).toString();
    return links;
}

// A voucher passed in is written whatever the hand-off rule says, here and in approve, so the
// caller decides beforehand through voucherAt or voucherFor.
StepOutcome TradeDocumentSteps::print(const ShownRecord& doc, const StockDocumentService::Render& render,
                                      const PrintOutput& output, const std::optional<MoneyVoucherInput>& voucher)
{
    std::optional<RenderedReport> pages;
    const StepOutcome out = m_service.print(
        doc, render, output,
        FulfilAndVoucherWrites(fulfilsAt(StepPrint), m_member.orderKind, m_member.writeVoucher, voucher, pages));
    PrintVoucherAfter(out, voucher, pages);
    return out;
}

StepOutcome TradeDocumentSteps::approve(const ShownRecord& doc, const std::optional<MoneyVoucherInput>& voucher)
{
    // Lives in this frame because the writes fill it by reference during the service call, and it
    // is read right after.
    std::optional<RenderedReport> pages;
    const StepOutcome out = m_service.approve(
        doc, FulfilAndVoucherWrites(fulfilsAt(StepApprove), m_member.orderKind, m_member.writeVoucher, voucher, pages));
    PrintVoucherAfter(out, voucher, pages);
    return out;
}

StepOutcome TradeDocumentSteps::remove(const ShownRecord& doc)
{
    const int rule = m_settings.fulfilOnApproval;
    const TradeMember member = m_member;
    // The member's own delete writes run only once the quantities were taken back without failure,
    // and rely on `number` being set by that call.
    StepOutcome out = m_service.remove(doc, [rule, member](StockDocStep& s) {
        QString number;
        return TakeBackFulfilment(s, rule, member.orderKind, &number)
               && (!member.afterRemove || member.afterRemove(s, number));
    });
    // Only a failure gets this text; a refusal keeps the message that explains it.
    if (out.status == StepOutcome::Failed)
        out.fail(QStringLiteral("删除出错！"));
    return out;
}
