#pragma once

#include "production/OutsourcePayment.h"
#include "widgets/PendingCheckList.h"

// "委托付余款" (`dueOnly` false) or "委托预约付款" (true: the orders whose
// agreed payment date is at most parameter 14's days ahead, overdue ones
// included).  Nothing is listed until "查询"; "单据详情" and the double
// click show an approved order, "立即付款" pays the current one and the
// list queries again.
PendingListConfig OutsourcingBalanceConfig(bool dueOnly);

class TFrmMadeEntrustYukuan : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmMadeEntrustYukuan(QWidget* parent = nullptr);
};

class TFrmMadeEntrustYuyue : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmMadeEntrustYuyue(QWidget* parent = nullptr);
    QString logModule() const override;
    QString enterRemark() const override;
};
