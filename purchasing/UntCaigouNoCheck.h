#pragma once

#include "purchasing/UntCaigouIn.h"
#include "widgets/PendingCheckList.h"

// The statement of the purchase pending list, without a window (the form and
// the benchmark read the same one): purchase receipts and returns not yet
// approved, one row per document, with the pick-up date and plan number.
PendingListQuery PurchasePendingQuery();

// The pending list's approval in place (ApproveStoredPurchaseDocument).
std::function<PendingApproval(const ShownRecord& doc)> PurchaseDocApprover(TFrmCaigouIn::VoucherGatherer gather = {});

// "采购入库未审核": the sales pending list's twin over purchase receipts and
// returns; it states only what differs.
PendingListConfig PurchasePendingConfig();

class TFrmCaigouNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmCaigouNoCheck(QWidget* parent = nullptr);
};
