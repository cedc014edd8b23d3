#pragma once

#include "widgets/OrderEntry.h"

// "销售订单": what a store partner (门店) has ordered for a customer, kept and
// printed here until it is approved; approved orders are taken into sales
// documents.  The order entry family's member of kind 1.
class TFrmSellOrder : public TFrmOrderEntry
{
    Q_OBJECT
public:
    explicit TFrmSellOrder(QWidget* parent = nullptr);
};

// Creates the sales order form with the states of its entry routine (order
// key, edit-on-open flag), not yet shown.
TFrmSellOrder* CreateSalesOrderEntry(int key, int editOnOpen);
// The entry routine of the order query's 修改: shows the order modally and
// returns when the form has closed; no tab of the work area is touched.
void ShowSalesOrderEntry(int key, int editOnOpen, int modal);
