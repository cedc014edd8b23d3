#pragma once

#include "service/ServiceMoney.h"
#include "service/ServiceOrderList.h"

// The lists of service orders with money open, members of the order list
// family: one kind of money (ServiceMoneyColumns), its voucher opened on
// the current row, and the status sums of that money.  A kind states only
// what differs in ServiceMoneyListSpec; its order-list spec usually starts
// from ServiceMoneyListPanel (the panel the receivable lists share).
struct ServiceMoneyListSpec
{
    // Caption, layout key, export title, the date box at show, the columns,
    // a fixed condition before the open money (" and a.WtDate is not null ").
    ServiceOrderListSpec list;
    ServiceMoneyColumns money;
    // Only orders whose agreed next date is set and due within parameter 14
    // days (overdue ones too).
    bool due = false;
    // Only orders with money open; a list with a state choice of its own
    // (分包付款's 付款状态) leaves that to the choice.
    bool openOnly = true;
    // The row button and the voucher it opens: the opener key and the
    // arguments after the order's FixNum.
    QString actionCaption = QStringLiteral("进入收款");
    QString voucher = QStringLiteral("ShowServiceReceipt");
    QStringList voucherArgs = {QStringLiteral("20"), QString(), QStringLiteral("0")};
    // The status labels of the sums of the due, settled and open money.
    QStringList sumLabels = {QStringLiteral("收费金额:"), QStringLiteral("已收金额:"), QStringLiteral("未收金额:")};
};

// The money lists' panel and behaviour: date kinds 制单/派单/完工日期,
// 分包日期, 下次付款日期; persons 制单/派单/审核员, 分包员, 付款员; 分包单位 from
// the suppliers; 分包说明 (read by ServiceMoneyConditions); 单据情况 to 已审核;
// 销售单号/保修单号/发票号; no marks; the query at show; panel 146.
void ServiceMoneyListPanel(ServiceOrderListSpec& list);
// The order list spec a money list runs with: the member's, its fixed
// condition followed by the due date's set (a due list) and the open money.
ServiceOrderListSpec ServiceMoneyOrderListSpec(const ServiceMoneyListSpec& spec);
// The member's conditions after the panel's: 分包说明, then the due window of
// `dueDays` when the list is a due one.
SqlCondition ServiceMoneyConditions(const ServiceMoneyListSpec& spec, const QString& subcontractNote, int dueDays);

class TFrmServiceMoneyList : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    TFrmServiceMoneyList(ServiceMoneyListSpec spec, QWidget* parent = nullptr);

    const ServiceMoneyListSpec& moneySpec() const { return m_money; }

    QToolButton* BtnVoucher = nullptr;

public slots:
    // The voucher of the current row, then the list runs again.
    void VoucherClick();
    void updateRowButtons() override;

protected:
    SqlCondition memberConditions() const override;
    QString sumsText() const override;
    // It queries at show with its panel open (全屏 folds it).
    void showEvent(QShowEvent* event) override;

private:
    ServiceMoneyListSpec m_money;
    bool m_shown = false;
};

// "服务收款": every order with charges open, today's at first.
class TFrmFixFuwuShoukSelf : public TFrmServiceMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFixFuwuShoukSelf(QWidget* parent = nullptr);
    static ServiceMoneyListSpec listSpec();
};

// "预约服务收款": orders with charges open whose agreed receipt date is due.
class TFrmFixFuwuShoukuan : public TFrmServiceMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFixFuwuShoukuan(QWidget* parent = nullptr);
    static ServiceMoneyListSpec listSpec();
};
