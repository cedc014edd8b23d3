#pragma once

#include "widgets/OrderEntry.h"

// "采购计划单": what is to be bought from one supplier into one store, kept
// and printed here until it is approved; approved plans are the source of
// purchase receipts and returns.  The order entry family's member of kind 0.
class TFrmInOrderInfo : public TFrmOrderEntry
{
    Q_OBJECT
public:
    explicit TFrmInOrderInfo(QWidget* parent = nullptr);
};

// Creates the purchase plan form with the states of its entry routine (plan
// key, edit-on-open flag), not yet shown.
TFrmInOrderInfo* CreatePurchasePlanEntry(int key, int editOnOpen);
// The entry routine of the plan query's 修改: shows the plan modally and
// returns when the form has closed; no tab of the work area is touched.
void ShowPurchasePlanEntry(int key, int editOnOpen, int modal);
