#pragma once

#include "warehouse/TradeDocumentEntry.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TickedDate;

// What the sales document, the sales return and the sales check forms
// share: the sales header (store, store partner, department, two
// salespersons, order number, the customer and its look-up by code,
// invoice, introducer, received amount, delivery and installation), the
// document as the save writes it, the sales order it may be filled from and
// the sales steps (sales/SalesSteps.h) with the receipt as the trade
// document's voucher.  Members state what differs.
class TFrmSalesDocumentEntry : public TFrmTradeDocumentEntry
{
    Q_OBJECT
public:
    // `orderPicker`: the order number has a "..." (the sales document's).
    TFrmSalesDocumentEntry(const DocumentEntryConfig& config, bool orderPicker,
                           QWidget* parent = nullptr);

    // The config of a sales kind with the sales line columns (list price and
    // discount).
    static DocumentEntryConfig salesConfig(TStockDocType kind, const QString& layoutKey,
                                           const LineImport::Kind& lineImport);

    StockDocument document(int key) const override;

    // The customer the code names (its id kept from the last look-up that
    // found the code now typed); 0 for none.
    int customerId() const;

    // Stand-ins for tests: the customer list as a picker (the code chosen,
    // empty when none).
    void setCustomerPicker(std::function<QString()> picker) { m_customerPicker = std::move(picker); }
    // ... and the sales receipt dialog (the trade document's voucher).
    void setReceiptGatherer(VoucherGatherer gatherer) { setVoucherGatherer(std::move(gatherer)); }

    ScopedComboBox* CMBSellMan2;
    QPushButton* BtnSellMan2;
    QLineEdit* CustomCode;
    QPushButton* BtnCustomCode;
    QLineEdit* Invoice;
    QLineEdit* Introducer;
    QLineEdit* ReceMoneys;
    QLabel* LblReceMoneys;
    QLabel* LblInstallation;
    TickedDate* Delivery;      // "需送货" and "送货日期"
    TickedDate* Installation;  // "需安装" and "安装日期"

public slots:
    // Leaving the customer code: the member's lock, then the look-up.
    void CustomCodeExit();
    void BtnCustomCodeClick();

protected:
    void showHeader(const QSqlRecord* row) override;
    QList<QWidget*> headerEditors() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The sales steps of a kind: the service's, with the shipped quantities
    // and the receipt in the same transaction.
    TradeDocumentSteps stepsOf(TStockDocType kind) const override;
    std::optional<OrderFill> readOrder(const QString& number, QSqlError* error) const override;

    // Whether a typed customer code may replace the one held (the sales
    // document's lock); the member restores what it holds when not.
    virtual bool acceptCustomerCode(const QString& code, const QString& held)
    {
        Q_UNUSED(code);
        Q_UNUSED(held);
        return true;
    }
    // The customer id found for the code now typed (a document filled from
    // another one keeps that one's).
    void keepCustomer(int id, const QString& code);

private:
    void lookUpCustomer();

    int m_customerId = 0;
    QString m_customerIdCode;  // the code m_customerId was found by
    QString m_heldCustomerCode;
    std::function<QString()> m_customerPicker;
};

// Parameter 32: approval is a step of its own.
inline bool SalesApprovalStep()
{
    return TradeApprovalStep();
}
