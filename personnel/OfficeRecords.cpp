#include "personnel/OfficeRecords.h"

#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"

#include <QSqlRecord>

const OfficeRecordInfo& OfficeRecordOf(OfficeRecordKind kind)
{
    using K = OfficeRecordKind;
    static const OfficeRecordInfo members[] = {
        {K::Training, QStringLiteral("WorkPeiXun"), QStringLiteral("培训管理"), QStringLiteral("培训信息"),
         QStringLiteral("培训"), QStringLiteral("PxDate"), QStringLiteral("培训日期"), QStringLiteral("PxMan"),
         xnTraining, pcOfficeRecord + 1, 103100},
        {K::Exam, QStringLiteral("WorkKaoshi"), QStringLiteral("考试管理"), QStringLiteral("考试信息"),
         QStringLiteral("考试"), QStringLiteral("KsDate"), QStringLiteral("考试日期"), QStringLiteral("KsMan"),
         xnExam, pcOfficeRecord + 2, 103110},
        {K::Document, QStringLiteral("WorkGongw"), QStringLiteral("公文管理"), QStringLiteral("公文信息"),
         QStringLiteral("公文"), QStringLiteral("GwDate"), QStringLiteral("公文日期"), QStringLiteral("GwMan"),
         xnOfficialDocument, pcOfficeRecord + 3, 103120},
        {K::Meeting, QStringLiteral("WorkKaihui"), QStringLiteral("会议管理"), QStringLiteral("会议信息"),
         QStringLiteral("会议"), QStringLiteral("KhDate"), QStringLiteral("会议日期"), QStringLiteral("KhMan"),
         xnMeeting, pcOfficeRecord + 4, 103130},
    };
    return members[static_cast<int>(kind)];
}

RegisterTraits OfficeRecordTraits(OfficeRecordKind kind)
{
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    RegisterTraits t;
    t.caption = m.listCaption;
    t.table = m.table;
    t.keyColumn = QStringLiteral("Recnum");
    t.numberColumn = QStringLiteral("Dancode");
    t.series = m.series;
    t.printKind = m.printKind;
    t.printCountsByKey = true;
    t.templateName = m.dialogCaption;
    // the names, as listed
    t.render = [kind, name = m.dialogCaption](QSqlDatabase db, const QSqlRecord& row) {
        return RegisterBook::renderListRow(db, name, OfficeRecordListSelect(kind), QStringLiteral("Recnum"),
                                           row.value(QStringLiteral("Recnum")));
    };
    t.rightsBase = m.rightsBase;
    t.state = RegisterStateModel::Dates;
    t.approveLogPrefix = QStringLiteral("审核") + m.word + QStringLiteral("单号：");
    t.deleteLogPrefix = QStringLiteral("删除") + m.word + QStringLiteral("单号：");
    return t;
}

QString OfficeRecordListSelect(OfficeRecordKind kind)
{
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    const auto person = [](const QString& column, const QString& as) {
        return QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = a.%1 limit 1) as %2, ")
            .arg(column, as);
    };
    QString sql = QStringLiteral("select a.*, ") + RowVersionColumn(QStringLiteral("a")) + QStringLiteral(", ")
                  + person(QStringLiteral("InputMan"), QStringLiteral("InputManName"))
                  + person(m.personColumn, m.personNameColumn())
                  + QStringLiteral("(select x.DepartName from Department x where x.DepartID = a.DepartID) as DepartName, ")
                  + person(QStringLiteral("CheckMan"), QStringLiteral("CheckManName"));
    if (kind == OfficeRecordKind::Exam)
        sql += person(QStringLiteral("KaoheMan"), QStringLiteral("KaoheManName"));
    return sql + person(QStringLiteral("PrintMan"), QStringLiteral("PrintManName")).chopped(2)
           + QStringLiteral(" from ") + m.table + QStringLiteral(" a where 1 = 1");
}
