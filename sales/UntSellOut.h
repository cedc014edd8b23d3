#pragma once

#include "sales/SalesDocumentEntry.h"

#include <functional>

class QAction;

// "销售单": goods sold from a store through a store partner to a customer
// (kind 16).  A one-row stock document whose lines are priced from the
// goods' list prices at a discount: the store partner, and with parameter 18
// the customer, cannot change once there are lines (the prices depend on
// them).  It may start from an approved sales order.
class TFrmSellOut : public TFrmSalesDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmSellOut(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

    QAction* ActBatchDiscount;

public slots:
    // "批量折扣": every line at one discount of its list price.
    void BatchDiscountClick();

protected:
    QList<QWidget*> headerEditors() const override;
    bool checkLineStores(int grid) override;
    // With parameter 18 the line prices depend on the customer.
    bool acceptCustomerCode(const QString& code, const QString& held) override;
    QString pickOrder() override;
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
