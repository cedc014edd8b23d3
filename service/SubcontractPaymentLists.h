#pragma once

#include "service/ServiceMoneyLists.h"

class QComboBox;

// The subcontract payment lists: members of the money lists over the
// subcontract's sum (WtMoneys, WtFkMoneys, WtQKMoney), "进入付款" opening the
// payment of the current row with no fixed amount and no lock.

// "分包付款": the subcontracted orders, 付款状态 in the tool bar ("未付或付部分"
// at first, none after 清除条件); the date box ticked on 分包日期 with the
// person kind 分包员; waits for 查询.
class TFrmFixFenbaoNoFukuan : public TFrmServiceMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFixFenbaoNoFukuan(QWidget* parent = nullptr);
    static ServiceMoneyListSpec listSpec();
    // The condition of a 付款状态 item (0 未付或付部分, 1 未付款, 2 已付部分,
    // 3 已付款); none for any other.
    static QString paymentStateCondition(int item);

    QComboBox* CmbPayState;

protected:
    SqlCondition memberConditions() const override;
    void memberCleared() override;
};

// "预约分包付款": subcontracts not paid in full whose agreed next payment
// date is due within parameter 14 days; at show.
class TFrmFixFenbaoNoFkTs : public TFrmServiceMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFixFenbaoNoFkTs(QWidget* parent = nullptr);
    static ServiceMoneyListSpec listSpec();
};
