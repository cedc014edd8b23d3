#pragma once

#include "core/MoneyVoucher.h"
#include "warehouse/StockDocumentEntry.h"

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QPushButton;
class TickedDate;

// "销售单": goods sold from a store through a store partner to a customer
// (kind 16).  A one-row stock document whose lines are priced from the
// goods' list prices at a discount: the store partner, and with parameter 18
// the customer, cannot change once there are lines (the prices depend on
// them).  It may start from an approved sales order.
class TFrmSellOut : public TFrmOneRowStockEntry
{
    Q_OBJECT
public:
    explicit TFrmSellOut(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    StockDocument document(int key) const override;

    // The customer the code names (its id kept from the last look-up that
    // found the code now typed); 0 for none.
    int customerId() const;

    // Stand-ins for tests: the customer list as a picker (the code chosen,
    // empty when none).
    void setCustomerPicker(std::function<QString()> picker) { m_customerPicker = std::move(picker); }
    // ... and the sales receipt dialog a print or approval shows before its
    // transaction (the document's key; the checked input, none when closed
    // unsaved).
    using ReceiptGatherer = std::function<std::optional<MoneyVoucherInput>(int key)>;
    void setReceiptGatherer(ReceiptGatherer gatherer) { m_receiptGatherer = std::move(gatherer); }

    ScopedComboBox* CMBSellMan2;
    QPushButton* BtnSellMan2;
    QLineEdit* OldInOutNo;
    QPushButton* BtnOldInOutNo;
    QLineEdit* CustomCode;
    QPushButton* BtnCustomCode;
    QLineEdit* Invoice;
    QLineEdit* Introducer;
    QLineEdit* ReceMoneys;
    TickedDate* Delivery;      // "需送货" and "送货日期"
    TickedDate* Installation;  // "需安装" and "安装日期"
    QAction* ActBatchDiscount;

public slots:
    // Enter in the order number (or a number picked): the document takes the
    // approved sales order's header and lines.
    void OldInOutNoEnter();
    void BtnOldInOutNoClick();
    // Leaving the customer code: the customer lock, then the look-up.
    void CustomCodeExit();
    void BtnCustomCodeClick();
    // "批量折扣": every line at one discount of its list price.
    void BatchDiscountClick();

protected:
    SqlCondition listCondition() const override;
    void showHeader(const QSqlRecord* row) override;
    void prepareNewDocument() override;
    QList<QWidget*> headerEditors() const override;
    bool checkLineStores(int grid) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The sales steps: the service's, with the shipped quantities and the
    // receipt in the same transaction.
    StepOutcome saveDocument(int key) override;
    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome approveDocument(int key) override;

private:
    std::optional<MoneyVoucherInput> gatherReceipt(int key, DocumentStep step);

    void lookUpCustomer();

    int m_customerId = 0;
    QString m_customerIdCode;  // the code m_customerId was found by
    QString m_heldCustomerCode;
    std::function<QString()> m_customerPicker;
    ReceiptGatherer m_receiptGatherer;
};

// The sales order picker of the order queries (mode 2: approved orders),
// registered by them; the number chosen, empty when none.  Without one the
// order number's "..." stays disabled.
using SalesOrderPicker = std::function<QString(int mode)>;
void SetSalesOrderPicker(SalesOrderPicker picker);

// Creates the sales document with the states of its entry routine (document
// key, edit-on-open flag), not yet shown.
TFrmSellOut* CreateSalesDocument(int key, int editOnOpen);
// The entry routine of the sales queries: shows the document modally and
// returns when it has closed; no tab of the work area is touched.
void ShowSalesDocument(int key, int editOnOpen, int modal);
