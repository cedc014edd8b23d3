#pragma once

#include "widgets/OrderPendingList.h"

// "生产计划未审核": saved production plans waiting for approval, one row per
// plan with its materials below; "进入审核" opens the plan approval form.
class TFrmMadePlaneNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmMadePlaneNoCheck(QWidget* parent = nullptr);
};
