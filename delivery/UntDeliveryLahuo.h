#pragma once

#include "delivery/DeliveryDispatchForm.h"

// "拉货派工": purchase receipts and returns and transfers (by their
// receiving row) to cars and porters.
class TFrmDeliveryLahuo : public TFrmDeliveryDispatch
{
    Q_OBJECT
public:
    explicit TFrmDeliveryLahuo(QWidget* parent = nullptr) : TFrmDeliveryDispatch(dcPickUp, parent) {}
};
