#pragma once

#include "core/MoneyVoucher.h"
#include "warehouse/TradeDocumentSteps.h"
#include "warehouse/TradeLists.h"
#include "widgets/PendingCheckList.h"

#include <optional>

// The statement of the sales pending list, without a window (the form and
// the benchmark read the same one): printed, unapproved, not superseded
// sales documents and returns, one row per document, with the outstanding
// amount `WKmoneys` and the names of store, persons, partner and department.
PendingListQuery SalesPendingQuery();

// The pending list's approval in place (ApproveStoredSalesDocument).
using ReceiptGatherer = TradeVoucherGatherer;
std::function<PendingApproval(const ShownRecord& doc)> SalesDocApprover(ReceiptGatherer gather = {});

// "销售出库未审核": printed sales documents and returns waiting for approval.
// The filters the sales document lists share: store, store partner and
// department with their pickers; and, after the goods, the texts (user name,
// phone, address, order number, number, remark, line note, customer code).
// The sales words of the header texts.
TradeTextLabels SalesTextLabels();
QList<FilterControl> SalesPartyFilters();
QList<FilterControl> SalesTextFilters();

PendingListConfig SalesPendingConfig();

class TFrmSellNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellNoCheck(QWidget* parent = nullptr);
};
