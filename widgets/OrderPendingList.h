#pragma once

#include "core/OrdersRecord.h"
#include "widgets/OrderQuery.h"
#include "widgets/PendingCheckList.h"

// The statement of the pending list of a kind of plans and orders, without
// a window (the form and the benchmark read the same one): one row per
// header of the kind over its lines and goods, with the rejection columns
// and the names of store, persons, partner and department; the operator's
// department, store, partner and goods scopes and own documents.  Kinds
// planning one product list one row per header with that product (alias
// c), whatever its lines.
PendingListQuery OrderPendingQuery(TOrderDocType kind);

// The person kinds of the pending lists' panel: 责任人, 拒审人, 制单员, 打印员.
QList<FilterOption> OrderPendingPersons();

// What a member of the order pending lists states besides its kind.
struct OrderPendingSpec
{
    TOrderDocType kind = odSalesOrder;
    QString objectName;   // "FrmSellOrderNoCheck"
    QString caption;      // "销售订单未审核"
    QString layoutKey;    // "DBGrid1_SellOrderNoCheckCX"
    QString exportTitle;  // "销售订单未审核表"
};

// The pending list of plans and orders: the order query's panel (dates by
// 制单日期, the expected date, 打印日期, 拒审日期, both unticked; 打印状态
// "已打印" and 拒审审核 "未审核" by default; persons 责任人, 拒审人, 制单员,
// 打印员), nothing listed until "查询", and "进入审核" (an unapproved row, the
// kind's approval right) opening the kind's approval form on the row's key.
PendingListConfig OrderPendingConfig(const OrderPendingSpec& spec, const OrderQueryPickers& pickers,
                                     std::function<void(int key)> openApproval);
