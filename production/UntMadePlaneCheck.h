#pragma once

#include "widgets/OrderCheck.h"

// "生产计划审核": approves or rejects one saved production plan, the order
// approval form of kind 2 (the plan form's header with its product and
// quantity, its line layout); entry and exit are logged under
// "生产计划单审核".
class TFrmMadePlaneCheck : public TFrmOrderCheck
{
    Q_OBJECT
public:
    explicit TFrmMadePlaneCheck(QWidget* parent = nullptr);

    QString logModule() const override;
    QString enterRemark() const override;
};

// Creates the approval form showing a plan (0: none), not yet shown.
TFrmMadePlaneCheck* CreateProductionPlanCheck(int key);
// The entry routine of the unapproved plan list's "进入审核": shows the plan
// on the approval form modally and returns when it has closed.
void ShowProductionPlanCheck(int key, int modal);
