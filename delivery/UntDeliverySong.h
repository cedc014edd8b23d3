#pragma once

#include "delivery/DeliveryDispatchForm.h"

// "送货派工": sales issues and returns to cars and porters.
class TFrmDeliverySong : public TFrmDeliveryDispatch
{
    Q_OBJECT
public:
    explicit TFrmDeliverySong(QWidget* parent = nullptr) : TFrmDeliveryDispatch(dcDelivery, parent) {}
};
