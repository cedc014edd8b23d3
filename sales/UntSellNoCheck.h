#pragma once

#include "core/MoneyVoucher.h"
#include "sales/SalesSteps.h"
#include "warehouse/TradeDocumentSteps.h"
#include "warehouse/TradeLists.h"
#include "widgets/PendingCheckList.h"

#include <optional>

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

// The kinds that sell goods (skSalesGoods) with their names in a list.
TradeKindNames SalesKindNames();
// The sales kinds with their names in a list, "需送货", the install date
// and follow-up person, and the store partners.
TradeListSide SalesListSide();
// The sales words of the lists' columns.
TradeListWords SalesListWords();
// The lines under a sales list, with the list price and discount.
QList<GridColumn> SalesPendingLineColumns();
// What the sales document lists' panels share: the store partner, the sales
// texts with the customer code last, the delivery (under `deliveryLabel`),
// the sales kinds and the persons (销售员, 审核人 when `approver`, 制单员,
// 打印员, 回访员).
TradeFilterParts SalesFilterParts(const QString& deliveryLabel, bool approver);

PendingListConfig SalesPendingConfig();

class TFrmSellNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellNoCheck(QWidget* parent = nullptr);
};
