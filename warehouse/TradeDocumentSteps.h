#pragma once

#include "core/DocumentStep.h"
#include "core/MoneyVoucher.h"
#include "core/OrdersRecord.h"
#include "warehouse/StockDocumentService.h"

#include <optional>

// What the sales and purchase documents' steps share: the hand-off rules of
// their parameters, the fulfilment of the order or plan the stored document
// names, and a money voucher gathered before a step and written inside it.

// A hand-off rule (the receipt's, the payment's): 1 at print, 2 at approval
// or at print when printing approves (27 = 0), any other value never.
bool HandOffAt(int rule, int approveSeparately, DocumentStep step);
// A fulfilment rule (parameter 31): 0 at print, 1 at approval or at print
// when printing approves, any other value never.
bool FulfilAt(int rule, int approveSeparately, DocumentStep step);

// Adds the stored document's lines to the order or plan its OldInOutNo names
// (`sign` -1 takes them back): what was saved, not what a form shows.
bool FulfilStoredLines(StockDocStep& step, TOrderDocType orderKind, int sign = 1);

// The delete's writes: reads the stored document's flags and number (into
// `number` when given) and takes its lines back from the order or plan when
// its fulfilment ran (printed while the rule is 0, printed and approved
// while it is 1).
bool TakeBackFulfilment(StockDocStep& step, int rule, TOrderDocType orderKind, QString* number = nullptr);

// Writes a money voucher's checked input inside a step's transaction.
using MoneyVoucherWrite = MoneyVoucherResult (*)(QSqlDatabase db, const MoneyVoucherInput& input);

// The writes of a print or approval step: the fulfilment when `fulfils`,
// then the voucher (none: the step goes on without one).  A voucher the
// member refuses refuses the step with its text; its pages, when it asked to
// be printed, are left in `voucherPages` for after the commit.
StockDocumentService::StepWrites FulfilAndVoucherWrites(bool fulfils, TOrderDocType orderKind,
                                                        MoneyVoucherWrite write,
                                                        const std::optional<MoneyVoucherInput>& voucher,
                                                        std::optional<RenderedReport>& voucherPages);

// Prints a voucher's pages after its step committed, when it asked to be.
void PrintVoucherAfter(const StepOutcome& out, const std::optional<MoneyVoucherInput>& voucher,
                       const std::optional<RenderedReport>& voucherPages);
