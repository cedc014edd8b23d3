/*
 * Settles partners' open documents or books an advance, and fills the printed note. listSql and
 * listValues give the open documents, check validates what was entered, and save draws one code
 * and posts everything in a single transaction. For documents, settleDocument locks each one,
 * tests the amount against the stored sums, writes the ledger row and raises the settled sum. save
 * does not call check, so the caller has to run it first.
 */
#include "accounts/Settlement.h"

#include "core/DocumentPrint.h"
#include "core/MoneyVoucher.h"
#include "core/Numbering.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"

#include <QSqlQuery>

namespace {

SettlementTwin receivable()
{
    SettlementTwin t;
    t.side = LedgerSide::Receivables;
    t.formName = QStringLiteral("FrmSellShoukuan");
    t.caption = QStringLiteral("应收账款");
    // A partner without a flag counts as 0 and therefore belongs to the payables list, not to this
    // one.
    t.partnerKindCondition = QStringLiteral("coalesce(b.LeixingFlag, 0) > 0");
    // Kinds 4 and 6 are listed on both sides, where the partner condition separates them. The text
    // is spliced into "in (...)" by listSql and settleDocument, so it must remain a constant list
    // of numbers.
    t.kinds = QStringLiteral("1, 4, 6");
    t.comboCondition = QStringLiteral(" and LeixingFlag <> 0");
    t.pickerKind = 100;
    t.documentKind = TLedgerDataType::leSalesReceipt;
    t.advanceKind = TLedgerDataType::leAdvanceReceipt;
    t.series = xnPayment;
    t.partnerLabel = QStringLiteral("往来单位");
    t.methodLabel = QStringLiteral("收款方式");
    t.amountLabel = QStringLiteral("收款金额");
    t.saveText = QStringLiteral("保存收款");
    t.partnerTitle = QStringLiteral("往来单位");
    t.settledTitle = QStringLiteral("已收金额");
    t.outstandingTitle = QStringLiteral("未收金额");
    t.nowTitle = QStringLiteral("本次收款");
    t.settledStatus = QStringLiteral("已收金额：");
    t.outstandingStatus = QStringLiteral("未收金额：");
    t.nowStatus = QStringLiteral("本次收款：");
    t.methodMissing = QStringLiteral("请选择收款方式！");
    t.amountWrong = QStringLiteral("请输入正确的收款金额！");
    t.partnerMissing = QStringLiteral("请选择客户名称！");
    t.nothingTicked = QStringLiteral("请选择要收款的单据！");
    t.logPrefix = QStringLiteral("应收账款单号：");
    t.exportTitle = QStringLiteral("应收账款表");
    t.noteTemplate = QStringLiteral("应收账款单");
    // settleDocument puts the document's number in place of %1, so a reworded text has to keep the
    // marker.
    t.overSettled = QStringLiteral("单据%1的本次收款超过了未收金额，请重新查询！");
    return t;
}

SettlementTwin payable()
{
    SettlementTwin t;
    t.side = LedgerSide::Payables;
    t.formName = QStringLiteral("FrmCaigouFukuan");
    t.caption = QStringLiteral("应付账款");
    t.partnerKindCondition = QStringLiteral("coalesce(b.LeixingFlag, 0) = 0");
    t.kinds = QStringLiteral("0, 4, 6");
    t.comboCondition = QStringLiteral(" and LeixingFlag = 0");
    t.pickerKind = 0;
    t.documentKind = TLedgerDataType::lePurchasePayment;
    t.advanceKind = TLedgerDataType::leAdvancePayment;
    t.series = xnReceipt;
    t.partnerLabel = QStringLiteral("供 应 商");
    t.methodLabel = QStringLiteral("付款方式");
    t.amountLabel = QStringLiteral("付款金额");
    t.saveText = QStringLiteral("保存付款");
    t.partnerTitle = QStringLiteral("供应商");
    t.settledTitle = QStringLiteral("已付金额");
    t.outstandingTitle = QStringLiteral("未付金额");
    t.nowTitle = QStringLiteral("本次付款");
    t.settledStatus = QStringLiteral("已付金额：");
    t.outstandingStatus = QStringLiteral("未付金额：");
    t.nowStatus = QStringLiteral("本次付款：");
    t.methodMissing = QStringLiteral("请选择付款方式！");
    t.amountWrong = QStringLiteral("请输入正确的付款金额！");
    t.partnerMissing = QStringLiteral("请选择供应商！");
    t.nothingTicked = QStringLiteral("请选择要付款的单据！");
    t.logPrefix = QStringLiteral("应付账款单号：");
    t.exportTitle = QStringLiteral("应付账款表");
    t.noteTemplate = QStringLiteral("应付账款单");
    t.overSettled = QStringLiteral("单据%1的本次付款超过了未付金额，请重新查询！");
    return t;
}

// The outstanding amount as the list and the open-documents index state it
// (the index's predicate must be implied by the list's condition).
const QString OpenCondition = QStringLiteral("coalesce(a.DJMoneys, 0) <> coalesce(a.SKMoneys, 0)");

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const SettlementTwin& ReceivableSettlement()
{
    static const SettlementTwin twin = receivable();
    return twin;
}

const SettlementTwin& PayableSettlement()
{
    static const SettlementTwin twin = payable();
    return twin;
}

namespace Settlements {

// The placeholders are the two dates and then, with onePartner, the partner. onePartner must be
// true exactly when listValues gets a clientId above 0, or the values do not match the
// placeholders. Documents are open when the sums differ, not when something positive is left: an
// amount of -100 with 0 settled is listed with -100 outstanding. A document without a CheckDate
// fails the date range, and SMoney and MoneyFlag start as NULL and 0.
QString listSql(const SettlementTwin& twin, bool onePartner)
{
    // the kinds are the code's own constants, spliced so that the planner
    // can use the partial index of open documents
    return QStringLiteral(
               "select a.InOutDate, a.InOutNo, a.CheckDate, b.ClientName, a.DJMoneys, a.SKMoneys, "
               "coalesce(a.DJMoneys, 0) - coalesce(a.SKMoneys, 0) as WsMoney, "
               "cast(null as numeric(18,4)) as SMoney, 0 as MoneyFlag, "
               "d.DepartName as DepartmentName, s.TypeName as StoreName, a.Note as Remark, "
               "a.ClientID, a.InOutRecnum "
               "from StoreGoodsInOut a join ClientInfo b on b.ClientID = a.ClientID "
               "left join Department d on d.DepartID = a.DepartID "
               "left join YansecimaKf s on s.StoreID = a.StoreID "
               "where a.InOutType in (")
        + twin.kinds + QStringLiteral(") and ") + OpenCondition + QStringLiteral(" and ") + twin.partnerKindCondition
        + QStringLiteral(" and a.CheckDate >= cast(? as timestamp) and a.CheckDate < cast(? as timestamp)")
        + (onePartner ? QStringLiteral(" and a.ClientID = ?") : QString())
        + QStringLiteral(" order by a.InOutDate desc, a.ClientID desc");
}

QVariantList listValues(const QDate& from, const QDate& to, int clientId)
{
    // The end is exclusive and one day later: for a last day of 2024-05-31 the bound is
    // 2024-06-01, so documents checked at any hour of the 31st are included.
    QVariantList values{from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
    if (clientId > 0)
        values << clientId;
    return values;
}

// Stops at the first problem and returns it with the field it concerns, so the order of the tests
// is the order in which the operator is told. An advance is tested for its amount and partner and
// ignores the list; the other way round, documents ignore the amount box and the partner.
SettlementProblem check(const SettlementTwin& twin, const SettlementInput& in)
{
    using F = SettlementField;
    if (!in.methodChosen)
        return {twin.methodMissing, F::Method};
    if (!in.kindChosen)
        return {QStringLiteral("请选择单据类型！"), F::Kind};
    // a typed name that names no person would be saved without a code
    if (in.sellManText.trimmed().isEmpty() || in.sellMan.trimmed().isEmpty())
        return {QStringLiteral("请输入经办人！"), F::SellMan};
    if (in.advance) {
        // save reads the amount with the same function, so after this test its fallback to zero is
        // not reached.
        if (!MoneyAmount(in.amountText))
            return {twin.amountWrong, F::Amount};
        if (in.clientId <= 0)
            return {twin.partnerMissing, F::Partner};
        return {};
    }
    // The message is empty here and only the field is given, so an empty message alone does not
    // mean that the input passed.
    if (!in.listOpen)
        return {QString(), F::List};
    if (in.lines.isEmpty())
        return {twin.nothingTicked, F::List};
    return {};
}

namespace {

// One ticked document, under its row lock: refused (with `refusal`) when it
// is gone, no longer of the side's kinds, or the amount takes its settled sum
// past its amount.
bool settleDocument(QSqlDatabase db, const SettlementTwin& twin, const SettlementInput& in, const QString& code,
                    const QString& operatorId, const SettlementLine& line, QString& refusal, QSqlError& failure)
{
    // The lock lasts until the transaction ends, so two settlements of one document cannot both
    // test against the same settled sum. The amounts are fetched as text to reach Decimal4 without
    // passing through a floating-point number.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select a.InOutNo, a.ClientID, coalesce(a.DJMoneys, 0)::text, "
                                            "coalesce(a.SKMoneys, 0)::text from StoreGoodsInOut a "
                                            "where a.InOutRecnum = :doc and a.InOutType in (")
                                 + twin.kinds + QStringLiteral(") for update"),
                             {{QStringLiteral(":doc"), line.inOutRecnum}}, &failure);
    if (!q)
        return false;
    if (!q->next()) {
        q->finish();
        refusal = QStringLiteral("该单据已不存在！");
        return false;
    }
    const QString number = q->value(0).toString().trimmed();
    const int clientId = q->value(1).toInt();
    const Decimal4 amount = Decimal4::parse(q->value(2).toString()).value_or(Decimal4());
    const Decimal4 settled = Decimal4::parse(q->value(3).toString()).value_or(Decimal4());
    // The row's values are copied by now, and the statement is released before the next ones run
    // on this connection.
    q->finish();
    const Decimal4 after = settled + line.amount;
    // The limit follows the document's sign. With an amount of 100 and 60 settled, 50 more gives
    // 110 and is refused; with -100 and -60, another -50 gives -110 and is refused too. Settling
    // exactly what is outstanding passes.
    const bool past = amount.isNegative() ? after.units() < amount.units() : after.units() > amount.units();
    if (!after.isValid() || past) {
        refusal = twin.overSettled.arg(number);
        return false;
    }
    // Number and partner come from the locked document, not from the input, so the ticked
    // documents may belong to different partners.
    PartnerLedger::Settlement s;
    s.danCode = number;
    s.clientId = clientId;
    s.amount = line.amount;
    s.inOutRecnum = line.inOutRecnum;
    s.kind = twin.documentKind;
    s.operatorId = operatorId;
    s.payMethod = in.payMethod;
    s.settlementCode = code;
    s.sellMan = in.sellMan.trimmed();
    // The ledger row and the document's sum stand or fall together in the transaction. In the
    // update that follows, both assignments see the old SKMoneys, which is why the case adds the
    // amount itself: DJMoneys 100, SKMoneys 60 and an amount of 40 leave 0 and stamp SKDate, while
    // 30 leaves 10 and keeps the old SKDate.
    if (!PartnerLedger::postSettlement(db, s, &failure))
        return false;
    // the document is cleared when nothing is outstanding at four places
    return RunCached(db,
                     QStringLiteral("update StoreGoodsInOut set SKDate = case when coalesce(DJMoneys, 0) - "
                                    "(coalesce(SKMoneys, 0) + cast(:amount as numeric(18,4))) = 0 "
                                    "then localtimestamp else SKDate end, "
                                    "SKMoneys = coalesce(SKMoneys, 0) + cast(:amount as numeric(18,4)) "
                                    "where InOutRecnum = :doc"),
                     {{QStringLiteral(":amount"), line.amount.toSql()}, {QStringLiteral(":doc"), line.inOutRecnum}},
                     &failure)
           != nullptr;
}

} // namespace

// A failed save reports in one of two ways: refusal holds the text when a document's state forbids
// the step, error holds a database failure.
SettlementResult save(QSqlDatabase db, const SettlementTwin& twin, const SettlementInput& in,
                      const QString& operatorId)
{
    SettlementResult result;
    QString code;
    result.saved = RunInTransaction(
        db,
        [&](QSqlError& failure) {
            // Both are reset at the start, so a repeated run of this body would carry nothing over
            // from the one before.
            code.clear();
            result.refusal.clear();
            // One code serves the whole save, so the ledger rows of all ticked documents share it
            // as their settlement code.
            if (!NextDocumentCode(db, twin.series, 0, code, &failure))
                return false;
            if (in.advance) {
                PartnerLedger::Settlement s;
                // An advance has no stock document; its own code takes the place of the document
                // number, and inOutRecnum is left unset.
                s.danCode = code;
                s.clientId = in.clientId;
                s.amount = MoneyAmount(in.amountText).value_or(Decimal4());
                s.kind = twin.advanceKind;
                s.operatorId = operatorId;
                s.payMethod = in.payMethod;
                s.settlementCode = code;
                s.sellMan = in.sellMan.trimmed();
                return PartnerLedger::postSettlement(db, s, &failure);
            }
            // The first refused line ends the save and undoes the earlier ones: if the third of
            // three documents is refused, none is settled. A document listed twice is tested the
            // second time against the sum already raised by the first.
            for (const SettlementLine& line : in.lines)
                if (!settleDocument(db, twin, in, code, operatorId, line, result.refusal, failure))
                    return false;
            return true;
        },
        &result.error);
    // The code is handed out only after success, so a caller never shows the number of a
    // settlement that was rolled back.
    if (result.saved)
        result.code = code;
    return result;
}

ReportData noteData(QSqlDatabase db, const SettlementNote& note)
{
    ReportData data;
    AddCompanyVariables(data, db);
    QDate date = note.date;
    // A note without a date takes the database's current date, not the workstation's. If that
    // cannot be read, a ReportError is thrown instead of printing an undated note.
    if (!date.isValid()) {
        QSqlError error;
        QSqlQuery* today = RunCached(db, QStringLiteral("select current_date"), {}, &error);
        if (!today || !today->next())
            throw ReportError(error.text());
        date = today->value(0).toDate();
        today->finish();
    }
    // the amount prints as a figure when it reads as one
    const std::optional<ExactDecimal> amount = ExactDecimal::parse(note.amountText.trimmed());
    // These keys are the field names offered to the template. The company's two fields are copied
    // from the variables, so AddCompanyVariables has to come first. An amount that does not read
    // as a number is printed as the trimmed text.
    data.master = {
        {QStringLiteral("COMname"), data.variables.value(QStringLiteral("CompanyName")).toString().trimmed()},
        {QStringLiteral("COMtel"), data.variables.value(QStringLiteral("CompanyTel")).toString().trimmed()},
        {QStringLiteral("DanjutypeName"), note.kindText.trimmed()},
        {QStringLiteral("SKtypeName"), note.methodText.trimmed()},
        {QStringLiteral("SFcode"), note.code.trimmed()},
        {QStringLiteral("SKMoneys"), amount ? amount->toVariant() : QVariant(note.amountText.trimmed())},
        {QStringLiteral("InOutDate"), date},
        {QStringLiteral("SellMan"), note.sellManName.trimmed()},
        {QStringLiteral("ClientName"), note.partnerName.trimmed()},
        {QStringLiteral("ZDName"), note.operatorName.trimmed()},
    };
    return data;
}

// The statistics' reprint fills its note through the same noteData, so a changed field affects
// both prints.
RenderedReport render(QSqlDatabase db, const SettlementTwin& twin, const SettlementNote& note)
{
    return RenderDocument(twin.noteTemplate, noteData(db, note), db);
}

} // namespace Settlements
