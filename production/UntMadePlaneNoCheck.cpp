/*
 * Sets up the list of plans awaiting approval on top of the config shared with the plan query,
 * with its own date kinds and preset states. Opening a row leads to the approval form.
 */
#include "production/UntMadePlaneNoCheck.h"

#include "production/UntMadePlaneCheck.h"
#include "production/UntMadePlaneCx.h"

namespace {
PendingListConfig NoCheckConfig()
{
    OrderFilterChoices choices;
    choices.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                         {QStringLiteral("计划完成日期"), QStringLiteral("a.DaohuoDate")},
                         {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                         {QStringLiteral("拒审日期"), QStringLiteral("a.ReslutDate")}};
    // Position 3 is 拒审日期. The plan query uses 4 for the same kind because its list also has 审核日期
    // in front of it.
    choices.secondDateKind = 3;
    choices.checkDefault = 1;  // 未审核
    choices.printDefault = 2;  // 已打印
    return ProductionPlanListConfig({odProductionPlan, QStringLiteral("FrmMadePlaneNoCheck"),
                                     QStringLiteral("生产计划未审核"), QStringLiteral("DBGrid1_MadePlaneNoCheck"),
                                     QStringLiteral("生产计划未审核表")},
                                    choices, ProductionPlanPendingColumns(),
                                    [](int key) { ShowProductionPlanCheck(key, 1); });
}
} // namespace

TFrmMadePlaneNoCheck::TFrmMadePlaneNoCheck(QWidget* parent) : TFrmPendingCheckList(NoCheckConfig(), parent) {}
