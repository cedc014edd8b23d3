#pragma once

#include "core/DocumentStep.h"
#include "core/MoneyVoucher.h"
#include "purchasing/PurchaseSteps.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// A purchase price change of an approved receipt or return: the new price
// of each of its lines (in the lines' order, MXRecNum, as typed), the notes
// and the remark of the new document.
struct PriceChangeRequest
{
    int sourceKey = 0;
    QString note;
    QStringList newPrices;
    QStringList notes;
};

namespace PurchasePriceChange {

// The lines of a price change for a document's lines at their new prices:
// a pair for each changed line, the quantity negated at the old price with
// the new as its CBPrice (MXFlag 0), then the quantity at the new price with
// the old as its CBPrice (MXFlag 1); the notes as given.  Their sum
// (DocumentMoney) is the change of the amount.
QList<DocumentLine> pricePairs(const QList<DocumentLine>& lines, const QList<Decimal4>& newPrices,
                               const QStringList& notes);

// Whether the payment dialog comes with a change of this amount (parameter
// 22 of 1 or 2, an amount that is not 0).
bool wantsPayment(const PurchaseStepSettings& s, Decimal4 difference);

// In one transaction, after the source is re-read under lock: a new price
// change (kind 13) saved approved by the stock document service, numbered in
// its series (no code: its key), with the source's date as its date and its
// print and approval dates, the source's store, supplier, department,
// person and contact, the source's number in TuiInOutNo and the pairs
// (pricePairs) as lines, so that the balances keep the quantity and take
// the new cost; the change of the amount posted to the supplier as
// '采购调价货款' when there is a supplier and parameter 28 is 0 or 1 (logged
// "挂账采购调价单号："); the payment gathered before, written for the new
// document; the source's ChangePriceDate set.
// Refused: a new price that is no number ("第n行新价格输入错误！"), no such
// approved receipt or return ("该单号不存在或已经调过价！"), a source re-priced
// or no longer approved ("该单已经被其他人调价!"), no price changed
// ("请更改价格后才能保存！"), or the payment's own refusal.  Done: the new
// document's key and number.  A failure says "调价出错！".
StepOutcome save(QSqlDatabase db, const PriceChangeRequest& r, const PurchaseStepSettings& s,
                 const std::optional<MoneyVoucherInput>& payment = std::nullopt);

} // namespace PurchasePriceChange
