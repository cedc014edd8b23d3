/*
 * Changes the prices of a posted purchase receipt or return by writing a separate price change
 * document. Each changed line becomes a pair, one taking the amount back at the old price and one
 * putting it in again at the new price, so the document's total is the money difference. The save
 * locks and checks the source, builds the pairs from its stored lines and passes them to the stock
 * document service. A hook given to that service marks the new document approved, posts the
 * difference, writes the payment if there is one, and marks the source as re-priced. Payment pages
 * are printed after the step has ended.
 */
#include "purchasing/PurchasePriceChange.h"

#include "core/Common.h"
#include "core/RecordVersion.h"
#include "core/StatementCache.h"
#include "masterdata/MoneyVoucherService.h"
#include "masterdata/PartnerLedger.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/TradeDocumentSteps.h"

#include <QSqlQuery>

namespace PurchasePriceChange {

namespace {

const QString NotFound = QStringLiteral("该单号不存在或已经调过价！");

// The price given as "other" goes into CBPrice, so each half of a pair also carries the price of
// its counterpart. MXFlag is 0 for the half at the old price and 1 for the half at the new one.
DocumentLine pairLine(const DocumentLine& l, Decimal4 amount, Decimal4 price, Decimal4 other, int flag,
                      const QString& notes)
{
    DocumentLine p;
    p.goodsCode = l.goodsCode;
    p.goodsState = l.goodsState;
    p.amount = amount;
    p.salePrice = price;
    p.notes = notes;
    p.extra.insert(QStringLiteral("MXFlag"), flag);
    p.extra.insert(QStringLiteral("CBPrice"), QVariant::fromValue(other));
    return p;
}

} // namespace

// For 10 pieces going from 5.00 to 5.50 the pair is -10 at 5.00 and +10 at 5.50, that is -50 + 55
// = 5 more to pay. A source amount of -10 turns the signs round and gives -5. Lines whose price
// stays the same yield no pair, so the result can be empty.
QList<DocumentLine> pricePairs(const QList<DocumentLine>& lines, const QList<Decimal4>& newPrices,
                               const QStringList& notes)
{
    QList<DocumentLine> pairs;
    for (qsizetype i = 0; i < lines.size() && i < newPrices.size(); ++i) {
        const DocumentLine& l = lines.at(i);
        const Decimal4 now = newPrices.at(i);
        if (now == l.salePrice)
            continue;
        // A line without an entry in the notes list keeps its stored note; an entry that is
        // present wins even when blank.
        const QString note = i < notes.size() ? notes.at(i) : l.notes;
        pairs << pairLine(l, Decimal4() - l.amount, l.salePrice, now, 0, note)
              << pairLine(l, l.amount, now, l.salePrice, 1, note);
    }
    return pairs;
}

bool wantsPayment(const PurchaseStepSettings& s, Decimal4 difference)
{
    return (s.voucherAfter == 1 || s.voucherAfter == 2) && !difference.isZero();
}

StepOutcome save(QSqlDatabase db, const PriceChangeRequest& r, const PurchaseStepSettings& s,
                 const std::optional<MoneyVoucherInput>& payment)
{
    QList<Decimal4> newPrices;
    // Prices are parsed before the step begins, so a typing error is refused without locking the
    // source. The message counts rows from 1.
    for (qsizetype i = 0; i < r.newPrices.size(); ++i) {
        const std::optional<Decimal4> price = Decimal4::parse(r.newPrices.at(i).trimmed());
        if (!price)
            return StepOutcome::refused(QStringLiteral("第%1行新价格输入错误！").arg(i + 1));
        newPrices << *price;
    }

    std::optional<RenderedReport> paymentPages;
    const StepOutcome result = RunStep(db, QStringLiteral("调价出错！"), [&](StepOutcome& out, QSqlError& failure) {
        auto refuse = [&out](const QString& message) {
            out = StepOutcome::refused(message);
            return false;
        };
        // The row lock makes a second price change of the same document wait. Once the first
        // commits, the second reads a ChangePriceDate that is no longer null and is refused below.
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("select InOutNo, InOutFlags, ChangePriceDate is null, coalesce(StoreID, 0), coalesce(ClientID, 0), "
                           "coalesce(DepartID, 0), SellMan, UserName, UserTele, InOutDate::text from StoreGoodsInOut "
                           "where InOutRecnum = :key and InOutType in (:receipt, :return) for update"),
            {{QStringLiteral(":key"), r.sourceKey},
             {QStringLiteral(":receipt"), int(sdPurchaseReceipt)},
             {QStringLiteral(":return"), int(sdPurchaseReturn)}},
            &failure);
        if (!q)
            return false;
        if (!q->next())
            return refuse(NotFound);
        const QString number = q->value(0).toString().trimmed();
        if (!(q->value(1).toInt() & dsChecked) || !q->value(2).toBool())
            return refuse(QStringLiteral("该单已经被其他人调价!"));
        StockDocument doc;
        doc.storeId = q->value(3).toInt();
        doc.clientId = q->value(4).toInt();
        // the payment was gathered for the supplier the form showed: a
        // receipt moved to another since is paid nowhere
        if (payment && payment->clientId != doc.clientId) {
            q->finish();
            return refuse(MoneyVouchers::ChangedRefusal({MoneyVouchers::PartnerChange(db, doc.clientId)}));
        }
        doc.departId = q->value(5).toInt();
        doc.sellMan = q->value(6).toString();
        doc.userName = q->value(7).toString();
        doc.userTele = q->value(8).toString();
        // Keeps the 19 characters of "yyyy-MM-dd hh:mm:ss" (10 + 1 + 8), cutting off fractional
        // seconds that the format would not accept.
        doc.date = QDateTime::fromString(q->value(9).toString().left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        doc.note = r.note;
        doc.extra.insert(QStringLiteral("TuiInOutNo"), number);
        q->finish();

        // New prices are matched to lines by position alone, so the caller must list them in this
        // same MXRecNum order. Amount and price are read as text to reach Decimal4 without passing
        // through a floating-point value.
        q = RunCached(db,
                      QStringLiteral("select GoodsCode, GoodsState, Amount::text, SalePrice::text, Notes "
                                     "from StoreGoodsInOutDetail where InOutRecnum = :key order by MXRecNum"),
                      {{QStringLiteral(":key"), r.sourceKey}}, &failure);
        if (!q)
            return false;
        QList<DocumentLine> lines;
        while (q->next()) {
            DocumentLine l;
            l.goodsCode = q->value(0).toInt();
            l.goodsState = q->value(1).toString();
            l.amount = Decimal4::parse(q->value(2).toString()).value_or(Decimal4());
            l.salePrice = Decimal4::parse(q->value(3).toString()).value_or(Decimal4());
            l.notes = q->value(4).toString();
            lines << l;
        }
        q->finish();
        // With a different number of lines, prices would land on the wrong goods or be dropped
        // silently, because pricePairs stops at the shorter list.
        if (lines.size() != newPrices.size())
            return refuse(NotFound);
        doc.lines = pricePairs(lines, newPrices, r.notes);
        if (doc.lines.isEmpty())
            return refuse(QStringLiteral("请更改价格后才能保存！"));
        const Decimal4 difference = DocumentMoney(doc.lines);

        const bool posts = s.document.postOnApproval == 0 || s.document.postOnApproval == 1;
        // Called by the service's save once the new document has its key and number, which the
        // statements below use.
        const auto writes = [&](StockDocStep& step) {
            // born printed and approved on the source's own date
            if (!RunCached(db,
                           QStringLiteral("update StoreGoodsInOut set PrintDate = InOutDate, CheckDate = InOutDate "
                                          "where InOutRecnum = :key"),
                           {{QStringLiteral(":key"), step.out.key}}, &step.error))
                return false;
            // Nothing is posted without a supplier or when the pairs cancel out, for example one
            // line up by 5 and another down by 5.
            if (posts && doc.clientId > 0 && !difference.isZero()) {
                const auto posted = PartnerLedger::postAmount(db, step.out.key, TLedgerDataType::lePurchasePriceChange,
                                                              difference, s.document.operatorId, &step.error);
                if (posted == PartnerLedger::Outcome::Failed)
                    return false;
                // An outcome that is neither Failed nor Posted lets the save go on, with posted
                // false and no log row.
                step.out.posted = posted == PartnerLedger::Outcome::Posted;
                if (step.out.posted)
                    write_sys_log(db, s.document.operatorId, QStringLiteral("采购调价单"),
                                  QStringLiteral("挂账采购调价单号：") + step.out.number);
            }
            // The payment was entered before this document existed, so a copy is given its key and
            // number as the source.
            if (payment) {
                MoneyVoucherInput forNew = *payment;
                forNew.sourceId = step.out.key;
                forNew.sourceCode = step.out.number;
                const std::optional<MoneyVoucherInput> named = forNew;
                if (!FulfilAndVoucherWrites(false, odPurchasePlan, &TFrmCaigouFkInfo::write, named, paymentPages)(step))
                    return false;
            }
            // Sets the date that the check at the top tests for null, which closes the source to
            // another price change.
            return RunCached(db,
                             QStringLiteral("update StoreGoodsInOut set ChangePriceDate = InOutDate, ChangePriceMan = null "
                                            "where InOutRecnum = :key"),
                             {{QStringLiteral(":key"), r.sourceKey}}, &step.error)
                   != nullptr;
        };
        // The service's outcome becomes that of the whole step, and anything but done makes the
        // body return false.
        out = StockDocumentService(db, sdPurchasePriceChange, s.document).save(doc, {}, {}, writes);
        return out.done();
    });
    // Comes after RunStep has returned, so printing does not hold up the lock on the source.
    PrintVoucherAfter(result, payment, paymentPages);
    return result;
}

} // namespace PurchasePriceChange
