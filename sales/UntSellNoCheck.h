#pragma once

#include "core/MoneyVoucher.h"
#include "warehouse/TradeLists.h"
#include "widgets/PendingCheckList.h"

#include <optional>

// The statement of the sales pending list, without a window (the form and
// the benchmark read the same one): printed, unapproved, not superseded
// sales documents and returns, one row per document, with the outstanding
// amount `WKmoneys` and the names of store, persons, partner and department.
PendingListQuery SalesPendingQuery();

// Approval in place through the sales steps of the document's kind (a
// return has no stock test); the receipt is gathered first when parameter
// 34 asks for it at approval, except for split pieces (bit 64).
// `gather`: the receipt dialog (tests stand in for it); null: the sales one.
using ReceiptGatherer = std::function<std::optional<MoneyVoucherInput>(int key)>;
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
