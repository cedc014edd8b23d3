#pragma once

#include "core/MoneyVoucher.h"
#include "warehouse/StockDocumentEntry.h"

#include <functional>
#include <optional>

class TickedDate;

// "采购入库单": goods bought from a supplier booked into a store (kind 11),
// possibly from an approved purchase plan.  A one-row stock document whose
// print and approval post to the supplier, advance the plan's received
// quantities and may hand off to the purchase payment (PurchaseSteps).
class TFrmCaigouIn : public TFrmOneRowStockEntry
{
    Q_OBJECT
public:
    explicit TFrmCaigouIn(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

    StockDocument document(int key) const override;

    // Stand-ins for tests: the plan picker (mode 2; the number chosen, empty
    // when none) and the payment dialog a print or approval shows before its
    // transaction (the document's key; the checked input, none when closed
    // unsaved).
    void setPlanPicker(std::function<QString(int mode)> picker) { m_planPicker = std::move(picker); }
    using PaymentGatherer = std::function<std::optional<MoneyVoucherInput>(int key)>;
    void setPaymentGatherer(PaymentGatherer gatherer) { m_paymentGatherer = std::move(gatherer); }

    QLineEdit* OldInOutNo;
    QPushButton* BtnOldInOutNo;
    TickedDate* Pickup;  // "需拉货" and "拉货日期"

public slots:
    // Enter in the plan number (or a number picked): the receipt takes the
    // approved plan's header and lines.
    void OldInOutNoEnter();
    void BtnOldInOutNoClick();

protected:
    // A member of the receipt's twin kinds (the return): its config, print
    // caption and line dialog; quantities filled from a plan are multiplied
    // by `fillSign`.
    TFrmCaigouIn(const DocumentEntryConfig& config, const QString& printCaption, LineEditor lineEditor,
                 int fillSign, QWidget* parent);

    SqlCondition listCondition() const override;
    void showHeader(const QSqlRecord* row) override;
    void prepareNewDocument() override;
    QList<QWidget*> headerEditors() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    StepOutcome saveDocument(int key) override;
    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome approveDocument(int key) override;
    StepOutcome removeDocument(int key) override;

private:
    std::optional<MoneyVoucherInput> gatherPayment(int key, DocumentStep step);
    void enablePickupAddress();

    std::function<QString(int mode)> m_planPicker;
    PaymentGatherer m_paymentGatherer;
    int m_fillSign = 1;
};

// Creates the purchase receipt with the states of its entry routine
// (document key, mode), not yet shown.
TFrmCaigouIn* CreatePurchaseReceipt(int key, int mode);
// The entry routine of the purchase query: shows the receipt modally and
// returns when it has closed; no tab of the work area is touched.
void ShowPurchaseReceiptEntry(int key, int mode, int modal);
