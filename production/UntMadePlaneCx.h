#pragma once

#include "widgets/OrderPendingList.h"

// The panel of the plan lists with their own date kinds (the first ticked
// or not) and the lower grid of a plan's materials: the shape both plan
// lists share over the order pending list.
PendingListConfig ProductionPlanListConfig(const OrderPendingSpec& spec, const OrderFilterChoices& choices,
                                           const QList<GridColumn>& columns, std::function<void(int key)> openApproval);
// The unapproved list's columns.
QList<GridColumn> ProductionPlanPendingColumns();

// "生产计划查询": production plans by many conditions, one row per plan with
// its materials below; 修改 (an unapproved plan, 200402) opens it in the plan
// form, 特权打印 (a printed plan, 200404) prints it again.  With a picker
// item it is the plan picker: 拒审审核 fixed to the item (1 "未审核", 2
// "已审核") and 打印状态 to "已打印", and "选中返回".
class TFrmMadePlaneCx : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmMadePlaneCx(QWidget* parent = nullptr);
    explicit TFrmMadePlaneCx(int pickerItem, QWidget* parent = nullptr);

    // Stand-in for tests: the print layout of 特权打印.
    void setRender(OrdersRecord::Render render) { m_render = std::move(render); }

public slots:
    // 特权打印 of the current plan; the list is queried again after it.
    void PrivilegePrintClick();

private:
    OrdersRecord::Render m_render;
};

// The plan picker: the number of the plan taken, empty when the form was
// closed without taking one.  Item 1 offers unapproved plans only, 2
// approved ones only.
QString PickProductionPlan(int item);
