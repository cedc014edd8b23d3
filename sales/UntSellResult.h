#pragma once

#include "widgets/PendingCheckList.h"

// The sales follow-up lists: sales documents and returns (one row each,
// their lines below) with their follow-up state; "执行回访" records a
// follow-up of the current document and the list is queried again.
// "销售回访" lists followed-up documents too and waits for "查询"; "未回访"
// lists only documents not followed up and queries when shown.

// The list's statement with the panel's fragments (a benchmark reads it).
PendingListQuery SellFollowUpQuery(bool notFollowedOnly);
PendingListConfig SellFollowUpConfig(bool notFollowedOnly);

class TFrmSellResult : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellResult(QWidget* parent = nullptr);
};

class TFrmSellResultNo : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellResultNo(QWidget* parent = nullptr);
};
