#pragma once

#include "service/UntServiceOrderForm.h"

// 售后单: the after-sales order form.
class TFrmFixInfo : public TFrmServiceOrderForm
{
    Q_OBJECT
public:
    explicit TFrmFixInfo(QWidget* parent = nullptr);
};
