#pragma once

#include "widgets/OrderEntry.h"

// "生产计划单": which one product is to be made and how many, by whom, for
// which store, shop and end customer, by when, with the auxiliary materials
// (辅料) that go into it.  The order entry family's member of kind 2, whose
// traits give the header its product (商品编号, 商品名称) and planned quantity.
class TFrmMadePlane : public TFrmOrderEntry
{
    Q_OBJECT
public:
    explicit TFrmMadePlane(QWidget* parent = nullptr);
};

// Creates the plan form with the states of its entry routine (plan key,
// edit-on-open flag), not yet shown.
TFrmMadePlane* CreateProductionPlanEntry(int key, int editOnOpen);
// The entry routine of the plan query's 修改: shows the plan modally and
// returns when the form has closed.
void ShowProductionPlan(int key, int editOnOpen, int modal);
