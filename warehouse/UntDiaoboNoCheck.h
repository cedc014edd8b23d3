#pragma once

#include "widgets/PendingCheckList.h"

// "调拨单未审核": transfers printed and waiting for approval, found by the
// store that gives or receives; approval marks both rows.
PendingListConfig TransferPendingConfig();

class TFrmDiaoboNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmDiaoboNoCheck(QWidget* parent = nullptr);
};
