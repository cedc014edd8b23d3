#pragma once

#include "core/MoneyVoucher.h"
#include "purchasing/PurchasePriceChange.h"
#include "purchasing/UntCaigouIn.h"
#include "widgets/DocumentCheck.h"

#include <functional>
#include <optional>

// "采购调价": records a price change (PurchasePriceChange) against one
// approved purchase receipt or return not re-priced yet, found by its number
// or opened by key from the purchase query (never a price change itself).
// The receipt form's header, read-only but for the remark; the lines with
// their old quantity, price and amount, the quantity changed (the old one,
// not typed), the new price and the note typed in their light yellow
// columns, the new amount.  "调价保存" gathers the payment first when the
// parameters ask for it, saves and closes.
class TFrmCGChangePrice : public TFrmDocumentCheck<TFrmCaigouIn>
{
    Q_OBJECT
public:
    explicit TFrmCGChangePrice(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

    // What "调价保存" saves, from the grid and the remark as they stand.
    PriceChangeRequest request() const;
    // The change of the amount the shown prices make.
    Decimal4 difference() const;

    // Stand-in for tests: the payment dialog (supplier, department, amount
    // due; the checked input, none when closed unsaved).
    using PaymentGatherer = std::function<std::optional<MoneyVoucherInput>(int client, int depart, Decimal4 due)>;
    void setPriceChangePayment(PaymentGatherer gatherer) { m_payment = std::move(gatherer); }

    QPushButton* BtnChangeSave;

public slots:
    void ChangeSaveClick();

protected:
    SqlCondition listCondition() const override;
    SqlCondition oneDocumentStatement() const override;
    void loadLines(int key) override;
    void layoutApplied() override;

private:
    PaymentGatherer m_payment;
};

// The entry routine of the purchase query: the document (key) on the form,
// modally.  The mode is kept for its callers and not used.
void ShowPurchasePriceChange(int key, int mode, int modal);
