#pragma once

#include "warehouse/StockPendingLists.h"

// "其他出库未审核": other issues printed and waiting for approval.
PendingListConfig OtherIssuePendingConfig();

class TFrmOntherOutNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmOntherOutNoCheck(QWidget* parent = nullptr);
};
