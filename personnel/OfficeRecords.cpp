/*
 * Describes five kinds of office record by one constant table and derives from it the settings
 * RegisterBook works by and the list's select. OfficeRecordOf is the single source of what differs
 * between the kinds; OfficeRecordTraits and OfficeRecordListSelect read it and hold no cases of
 * their own beyond the result step. The select serves the list and also the printed page, so a
 * column added to it reaches both.
 */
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
         xnTraining, pcOfficeRecord + 1, 103100, 0, {}, 130},
        {K::Exam, QStringLiteral("WorkKaoshi"), QStringLiteral("考试管理"), QStringLiteral("考试信息"),
         QStringLiteral("考试"), QStringLiteral("KsDate"), QStringLiteral("考试日期"), QStringLiteral("KsMan"),
         xnExam, pcOfficeRecord + 2, 103110, RightExamResults, {}, 130},
        {K::Document, QStringLiteral("WorkGongw"), QStringLiteral("公文管理"), QStringLiteral("公文信息"),
         QStringLiteral("公文"), QStringLiteral("GwDate"), QStringLiteral("公文日期"), QStringLiteral("GwMan"),
         xnOfficialDocument, pcOfficeRecord + 3, 103120, 0, {}, 130},
        {K::Meeting, QStringLiteral("WorkKaihui"), QStringLiteral("会议管理"), QStringLiteral("会议信息"),
         QStringLiteral("会议"), QStringLiteral("KhDate"), QStringLiteral("会议日期"), QStringLiteral("KhMan"),
         xnMeeting, pcOfficeRecord + 4, 103130, 0, {}, 130},
        {K::Recruitment, QStringLiteral("WorkZhaoP"), QStringLiteral("人事招聘"), QStringLiteral("招聘信息"),
         QStringLiteral("招聘"), QStringLiteral("ZpDate"), QStringLiteral("招聘日期"), QStringLiteral("ZpMan"),
         xnRecruitment, pcOfficeRecord, 103090, RightRecruitmentResults, QStringLiteral("人事招聘及面试"), 105},
    };
    // The position in the table is the enum value, so a new kind needs its entry at the same place
    // in both.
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
        // The callback keeps the kind and name by value because the traits outlive this call. It
        // reads the record again through the list's select, which supplies the joined names.
        return RegisterBook::renderListRow(db, name, OfficeRecordListSelect(kind), QStringLiteral("Recnum"),
                                           row.value(QStringLiteral("Recnum")));
    };
    t.rightsBase = m.rightsBase;
    t.state = RegisterStateModel::Dates;
    // The remarks are built from the kind's word: for an exam the approval's begins "审核考试单号：".
    t.approveLogPrefix = QStringLiteral("审核") + m.word + QStringLiteral("单号：");
    t.deleteLogPrefix = QStringLiteral("删除") + m.word + QStringLiteral("单号：");
    return t;
}

QString OfficeRecordListSelect(OfficeRecordKind kind)
{
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    // the names by join: person codes and department ids are keys of their tables
    QStringList persons{QStringLiteral("InputMan"), m.personColumn, QStringLiteral("CheckMan")};
    // Just the kinds with a result step have KaoheMan joined; for the others the select does not
    // mention that column.
    if (m.hasResults())
        persons << QStringLiteral("KaoheMan");
    persons << QStringLiteral("PrintMan");
    QString names, joins;
    // Each person column gets its own join, numbered by its place. For an exam the list is
    // InputMan, KsMan, CheckMan, KaoheMan, PrintMan, so KaoheMan yields "p3.C_name as
    // KaoheManName" and PrintMan uses p4; for a training PrintMan is p3. Code that uses the result
    // should therefore rely on the column names and not on the aliases. The left joins keep a
    // record whose person is still empty, such as one not yet approved.
    for (int i = 0; i < persons.size(); ++i) {
        names += QStringLiteral(", p%1.C_name as %2Name").arg(i).arg(persons[i]);
        joins += QStringLiteral(" left join DepartPeson p%1 on p%1.C_code = a.%2").arg(i).arg(persons[i]);
    }
    return QStringLiteral("select a.*, ") + RowVersionColumn(QStringLiteral("a")) + names
           + QStringLiteral(", d.DepartName from ") + m.table + QStringLiteral(" a") + joins
           + QStringLiteral(" left join Department d on d.DepartID = a.DepartID where 1 = 1");
}
