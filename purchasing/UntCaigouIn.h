#pragma once

#include "warehouse/TradeDocumentEntry.h"

#include <functional>

class TickedDate;

// "采购入库单": goods bought from a supplier booked into a store (kind 11),
// possibly from an approved purchase plan.  A trade document whose print
// and approval post to the supplier, advance the plan's received quantities
// and may hand off to the purchase payment (PurchaseSteps).
class TFrmCaigouIn : public TFrmTradeDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmCaigouIn(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

    StockDocument document(int key) const override;

    // Stand-ins for tests: the plan picker (mode 2; the number chosen, empty
    // when none) and the payment dialog (the trade document's voucher).
    void setPlanPicker(std::function<QString(int mode)> picker) { m_planPicker = std::move(picker); }
    void setPaymentGatherer(VoucherGatherer gatherer) { setVoucherGatherer(std::move(gatherer)); }

    TickedDate* Pickup;  // "需拉货" and "拉货日期"

protected:
    // A member of the receipt's twin kinds (the return): its config and
    // line dialog; quantities filled from a plan are multiplied
    // by `fillSign`.
    TFrmCaigouIn(const DocumentEntryConfig& config, LineEditor lineEditor,
                 int fillSign, QWidget* parent);

    void showHeader(const QSqlRecord* row) override;
    QList<QWidget*> headerEditors() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    TradeDocumentSteps stepsOf(TStockDocType kind) const override;
    std::optional<OrderFill> readOrder(const QString& number, QSqlError* error) const override;
    QString pickOrder() override;

private:
    void enablePickupAddress();

    std::function<QString(int mode)> m_planPicker;
};

// Creates the purchase receipt with the states of its entry routine
// (document key, mode), not yet shown.
TFrmCaigouIn* CreatePurchaseReceipt(int key, int mode);
// The entry routine of the purchase query: shows the receipt modally and
// returns when it has closed; no tab of the work area is touched.
void ShowPurchaseReceiptEntry(int key, int mode, int modal);
