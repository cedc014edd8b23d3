/*
 * Supplies the register traits of the WorkKaohe records and the SQL text of their list and
 * per-person summary. The traits' print renderer uses the list statement, so a printed row has the
 * same joined names as the list. Both selects end in "where 1 = 1", so conditions can follow as "
 * and …"; the summary's grouping is a separate tail because it must come after them.
 */
#include "personnel/OvertimeLeave.h"

#include "core/Numbering.h"
#include "core/PrintCounters.h"

#include <QSqlRecord>

RegisterTraits OvertimeLeaveTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("加班请假");
    t.table = QStringLiteral("WorkKaohe");
    t.keyColumn = QStringLiteral("Recnum");
    t.numberColumn = QStringLiteral("Danhao");
    t.series = xnOvertimeLeave;
    t.printKind = pcOvertimeLeave;
    t.printCountsByKey = true;
    t.templateName = QStringLiteral("加班请假");
    // the names of the kind, the persons and the department, as listed
    t.render = [](QSqlDatabase db, const QSqlRecord& row) {
        // Just the key is taken from the row passed in; a name wanted in print therefore has to be
        // a column of the list statement.
        return RegisterBook::renderListRow(db, QStringLiteral("加班请假"), OvertimeLeaveListSelect(),
                                           QStringLiteral("Recnum"), row.value(QStringLiteral("Recnum")));
    };
    t.rightsBase = OvertimeLeaveRights;
    t.state = RegisterStateModel::Bits;
    t.approveLogPrefix = QStringLiteral("审核加班请假单号：");
    return t;
}

QString OvertimeLeaveListSelect()
{
    // Left joins keep a record listed when a code has no match, its name being NULL. The literals
    // 25 and 24 have to stay equal to WorkDayTypes and WorkPeriods. An InoutType other than 1,
    // NULL included, reads 加班.
    return QStringLiteral(
        "select a.*, a.xmin::text as RowVersion, "
        "case when a.InoutType = 1 then '请假' else '加班' end as InoutTypeName, "
        "dt.SBValues as WorkDayTypeName, wp.SBValues as WorkTimeDuanName, "
        "pi.C_name as InputManName, pz.C_name as C_codeName, pc.C_name as CheckManName, "
        "pp.C_name as PrintManName, d.DepartName "
        "from WorkKaohe a left join SBItemValue dt on dt.ItemID = 25 and dt.ValueOrder = a.WorkDayType "
        "left join SBItemValue wp on wp.ItemID = 24 and wp.ValueOrder = a.WorkTimeDuan "
        "left join DepartPeson pi on pi.C_code = a.InputMan left join DepartPeson pz on pz.C_code = a.C_code "
        "left join DepartPeson pc on pc.C_code = a.CheckMan left join DepartPeson pp on pp.C_code = a.PrintMan "
        "left join Department d on d.DepartID = a.DepartID "
        "where 1 = 1");
}

QString OvertimeLeaveSummarySelect()
{
    // A person with 8 overtime and 3 leave hours gets 8, 3 and 5. The coalesce is needed per
    // record: without it a record with an allowance but no deduction would drop out of
    // ChayiMoneys.
    return QStringLiteral(
        "select b.C_code, b.C_name, b.C_addtel, b.DepartID, d.DepartName, "
        "sum(case when a.InoutType = 0 then a.HourAmount else 0 end) as JiabanHour, "
        "sum(case when a.InoutType = 1 then a.HourAmount else 0 end) as QingjiaHour, "
        "sum(case when a.InoutType = 0 then a.HourAmount else -a.HourAmount end) as ChayiHour, "
        "sum(a.BuZhuMoneys) as BuZhuMoneys, sum(a.KouMoneys) as KouMoneys, "
        "sum(coalesce(a.BuZhuMoneys, 0) - coalesce(a.KouMoneys, 0)) as ChayiMoneys "
        "from WorkKaohe a join DepartPeson b on b.C_code = a.C_code "
        "left join Department d on d.DepartID = b.DepartID "
        "where 1 = 1");
}

QString OvertimeLeaveSummaryTail()
{
    // The leading blank separates it from the last condition. A plain column added to the summary
    // select must be added to this group by too.
    return QStringLiteral(" group by b.DepartID, d.DepartName, b.C_code, b.C_name, b.C_addtel "
                          "order by b.DepartID, b.C_code, b.C_name, b.C_addtel");
}
