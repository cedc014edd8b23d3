#include "warehouse/TradeDocumentSteps.h"

#include "core/DocumentPrint.h"
#include "core/FollowOn.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

bool HandOffAt(int rule, int approveSeparately, DocumentStep step)
{
    if (step == StepApprove)
        return rule == 2;
    return step == StepPrint && (rule == 1 || (rule == 2 && approveSeparately == 0));
}

bool FulfilAt(int rule, int approveSeparately, DocumentStep step)
{
    return (rule == 0 || rule == 1) && HandOffAt(rule + 1, approveSeparately, step);
}

bool FulfilStoredLines(StockDocStep& step, TOrderDocType orderKind, int sign)
{
    return AddStoredShippedAmounts(step.db, step.keys.value(0), orderKind, sign, &step.error);
}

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
    const bool ran = (rule == 0 && printed) || (rule == 1 && printed && (flags & dsChecked));
    return !ran || FulfilStoredLines(step, orderKind, -1);
}

StockDocumentService::StepWrites FulfilAndVoucherWrites(bool fulfils, TOrderDocType orderKind,
                                                        MoneyVoucherWrite write,
                                                        const std::optional<MoneyVoucherInput>& voucher,
                                                        std::optional<RenderedReport>& voucherPages)
{
    return [fulfils, orderKind, write, &voucher, &voucherPages](StockDocStep& s) {
        voucherPages.reset();
        if (fulfils && !FulfilStoredLines(s, orderKind))
            return false;
        if (!voucher)
            return true;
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

void PrintVoucherAfter(const StepOutcome& out, const std::optional<MoneyVoucherInput>& voucher,
                       const std::optional<RenderedReport>& voucherPages)
{
    if (out.done() && voucher && voucher->print && voucherPages)
        PrintDocument(*voucherPages, voucher->output);
}
