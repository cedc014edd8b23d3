#pragma once

#include "production/MadeOrderEntry.h"

// "委托加工单": one article a supplier makes or processes for the company,
// with the materials that go with the work.  The outsourcing member of the
// order entry family: the kind's traits say the rest (suppliers, no safety
// officer, 付款, the approved order shown alone).
class TFrmMadeEntrustDan : public TFrmMadeOrderEntry
{
    Q_OBJECT
public:
    explicit TFrmMadeEntrustDan(QWidget* parent = nullptr);
};

// Creates the form with the states of its entry routine, not yet shown.
TFrmMadeEntrustDan* CreateOutsourcingOrderEntry(int key, int editOnOpen);
// The entry routine of the order lists: shows the order modally and returns
// when the form has closed; the work area's tabs are never touched.
void ShowOutsourcingOrder(int key, int editOnOpen, int modal);
