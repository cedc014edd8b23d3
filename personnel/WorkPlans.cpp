/*
 * Describes work plans to the shared register code: a traits record names table, key, numbering,
 * printing and rights, and two callbacks supply the printed row and the reasons to refuse
 * completion. The list statement is shared by the list and the print callback, so both show the
 * same names. The completion filters are fragments to append to that statement.
 */
#include "personnel/WorkPlans.h"

#include "core/Numbering.h"
#include "core/PrintCounters.h"

#include <QSqlRecord>

RegisterTraits WorkPlanTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("工作计划");
    t.table = QStringLiteral("Workplan");
    t.keyColumn = QStringLiteral("Recnum");
    t.numberColumn = QStringLiteral("JihuaCode");
    t.series = xnWorkPlan;
    t.printKind = pcWorkPlan;
    t.printCountsByKey = true;
    t.templateName = QStringLiteral("工作计划");
    // the names of the type, the persons and the department, as listed
    t.render = [](QSqlDatabase db, const QSqlRecord& row) {
        return RegisterBook::renderListRow(db, QStringLiteral("工作计划"), WorkPlanListSelect(),
                                           QStringLiteral("Recnum"), row.value(QStringLiteral("Recnum")));
    };
    t.rightsBase = WorkPlanRights;
    t.state = RegisterStateModel::Bits;
    t.approveLogPrefix = QStringLiteral("审核工作计划单号：");
    // completion follows approval, once
    t.stepRefusal = [](const QSqlRecord& row) {
        // Bit 2 of DanjuFlag marks approval: 3 & 2 gives 2 and passes, 1 & 2 gives 0 and is
        // refused. A NULL flag reads as 0 and is refused too.
        if (!(row.value(QStringLiteral("DanjuFlag")).toInt() & 2))
            return QStringLiteral("该计划未审核，不能完成处理!");
        if (!row.value(QStringLiteral("SjWanchengDate")).isNull())
            return QStringLiteral("该计划已完成处理!");
        return QString();
    };
    return t;
}

QString WorkPlanListSelect()
{
    // Ends in "where 1 = 1" so that conditions can be appended as " and ...". The left joins keep
    // plans whose persons or department are not found, and "limit 1" holds each lookup to one
    // value. xmin changes with each update of a row, so its text serves as the row version.
    return QStringLiteral(
        "select a.*, a.xmin::text as RowVersion, "
        "(select x.SBValues from SBItemValue x where x.ItemID = 22 and x.ValueOrder = a.JihuaType limit 1) "
        "as JihuaTypeName, "
        "(select x.SBValues from SBItemValue x where x.ItemID = 23 and x.ValueOrder = a.ResultFlag limit 1) "
        "as ResultFlagName, "
        "pi.C_name as InputManName, pz.C_name as ZherenManName, pc.C_name as CheckManName, "
        "pp.C_name as PrintManName, d.DepartName "
        "from Workplan a left join DepartPeson pi on pi.C_code = a.InputMan "
        "left join DepartPeson pz on pz.C_code = a.ZherenMan left join DepartPeson pc on pc.C_code = a.CheckMan "
        "left join DepartPeson pp on pp.C_code = a.PrintMan left join Department d on d.DepartID = a.DepartID "
        "where 1 = 1");
}

QStringList WorkPlanCompletionStates()
{
    return {QStringLiteral("未完成"), QStringLiteral("未完成已到期"), QStringLiteral("已完成"),
            QStringLiteral("已完成已到期")};
}

QStringList WorkPlanCompletionFragments()
{
    // Same order as WorkPlanCompletionStates, matched by position; change both together. The
    // second filter narrows the first, so an overdue plan is found by either. A plan due today is
    // not overdue yet, and one without EndDate never is.
    return {QStringLiteral(" and a.SjWanchengDate is null "),
            QStringLiteral(" and a.SjWanchengDate is null and a.EndDate::date < current_date "),
            QStringLiteral(" and a.SjWanchengDate is not null "),
            QStringLiteral(" and a.SjWanchengDate is not null and a.SjWanchengDate > a.EndDate::date ")};
}
