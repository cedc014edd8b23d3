#pragma once

#include "core/DocumentLineImport.h"
#include "warehouse/StockDocument.h"

// The sales kinds of the stock documents (InOutType), declared and
// registered here, beside the sales forms.
inline constexpr TStockDocType sdSalesIssue = static_cast<TStockDocType>(16);
inline constexpr TStockDocType sdSalesReturn = static_cast<TStockDocType>(17);

// Registers the sales kinds with the document family; a second call does
// nothing.  RegisterSalesTargets() calls it; a test or program that writes a
// sales document without the forms calls it itself.
void RegisterSalesKinds();

// The sales messages of the SMS send list (dx.dxlx), each listed in the
// queue: the sale's, the delivery's and the follow-up's (the follow-up
// lists send it).
inline constexpr int SmsSaleKind = 1;
inline constexpr int SmsSaleDeliveryKind = 2;
inline constexpr int SmsSaleFollowUpKind = 3;
// Registers them with the send list (masterdata/SmsSendList.h); a second
// call changes nothing.  RegisterSalesTargets() calls it.
void RegisterSalesSmsKinds();

// The line import of the sales document: its entry's "导入明细" and the
// lines of the sales import.
LineImport::Kind SalesIssueLines();
