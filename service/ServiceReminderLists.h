#pragma once

#include "service/ServiceOrderList.h"

class QComboBox;

// The follow-up list and the four reminders over service orders, members of
// the order list family.  They differ in their fixed condition, the
// technician's restriction (only 未完工), date and person kinds, 单据情况
// items, criteria left out, columns, layout keys and export titles; all
// lack row marks and show "合计:" and "数量:".

// "安装售后回访": waits for 查询; 回访情况 in the tool bar (empty, 已回访,
// 未回访, the last at first); 执行回访 and 短信 (kind 14).
class TFrmFixRepInfoHFList : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoHFList(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();

    QComboBox* CmbFollowedUp;
    QToolButton* BtnFollowUp;
    QToolButton* BtnSms;

public slots:
    void FollowUpClick();
    void SmsListClick();
    void updateRowButtons() override;

protected:
    TFrmFixRepInfoHFList(ServiceOrderListSpec spec, int smsKind, QWidget* parent);
    SqlCondition memberConditions() const override;
    void memberCleared() override;

private:
    int m_smsKind;
};

// "安装售后未回访": the orders without a follow-up, at show.
class TFrmFixRepInfoHFListTs : public TFrmFixRepInfoHFList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoHFListTs(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();

protected:
    SqlCondition memberConditions() const override { return {}; }
};

// "需二次服务": completed orders due again within parameter 63 days; 服务处理
// stamps the repeat service; 短信 (kind 13).
class TFrmFixRepInfoDuoci : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoDuoci(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();
    // The due window of parameter 63 (the benchmark reads the same).
    static SqlCondition dueCondition();

    QToolButton* BtnHandle;
    QToolButton* BtnSms;

public slots:
    void HandleClick();
    void updateRowButtons() override;

protected:
    SqlCondition memberConditions() const override { return dueCondition(); }
};

// "安装售后未完工": dispatched or subcontracted, not completed; a
// technician with parameter 60 = 1 sees his orders only.
class TFrmFixRepInfoNoWangong : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoNoWangong(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();
};

// "安装售后未派工": neither dispatched nor subcontracted nor completed.
class TFrmFixRepInfoNoPaigong : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoNoPaigong(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();
};
