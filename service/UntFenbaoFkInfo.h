#pragma once

#include "masterdata/DocumentVoucher.h"

#include <optional>

// "分包付款": one payment to the subcontractor of a service order, a journal
// row of kind 21 (series 27) that settles the order's subcontract money in
// the same transaction (service/Subcontracting.h).  The subcontractor is a
// name, typed or picked among the suppliers.
class TFrmFenbaoFkInfo : public TFrmDocumentVoucher
{
    Q_OBJECT
public:
    // `fixedAmount`: the payment of a subcontract order's save, which adds
    // the amount to what was paid itself.
    TFrmFenbaoFkInfo(int fixNum, int kind, bool fixedAmount, QWidget* parent = nullptr);

    // Applies the caller's note and amount: a fixed amount read-only (the
    // window without its close only with `lock` too) and no balance banner;
    // else the amount still owed, shown in the banner.
    void prepareWith(const QString& note, Decimal4 fixedAmount, bool lock);
};

// Shows the payment modally, writing in a transaction of its own; true when
// it saved, `paid` then the amount paid.  It closes without a message.
bool ShowSubcontractPayment(int fixNum, int kind, Decimal4& paid, Decimal4 fixedAmount, bool lock,
                            const QString& note);

// The payment of a subcontract order's save: the dialog with the amount
// fixed gathers and checks its input only; none when closed unsaved.  The
// subcontractor is the one the order form holds (not stored yet on a first
// subcontracting).
std::optional<MoneyVoucherInput> GatherSubcontractPayment(int fixNum, Decimal4 amount, const QString& note,
                                                          const QString& subcontractor);
