/*
 * Fills two lookup tables: the record families, which tie a name to a table and its key column,
 * and the openers, which tie a target name to a docked window or a routine. Routines receive their
 * arguments as strings and turn them into numbers for the dialog functions; the two context
 * routines get the opening widget as well. No window is shown here, as the lambdas run when their
 * target is called.
 */
#include "personnel/Registrations.h"

#include "core/RecordFamilies.h"
#include "personnel/OfficeRecords.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/UntPersonCale.h"
#include "personnel/UntPersonjiangcun.h"
#include "personnel/UntWorkKaohe.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "personnel/UntWorkOffice.h"
#include "personnel/UntWorkPanl.h"
#include "personnel/UntWorkPanlEdit.h"
#include "personnel/UntWorkPapersChList.h"
#include "personnel/UntWorkPapersChValuesEdit.h"
#include "personnel/UntWorkPapersList.h"
#include "personnel/UntWorkZhaoP.h"
#include "personnel/UntWorkZhaoPValuesEdit.h"
#include "widgets/Openers.h"

// The target names are plain strings that the compiler cannot check against their users, so a name
// changed here has to be changed wherever it is opened.
void RegisterPersonnelTargets()
{
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("加班请假"), QStringLiteral("WorkKaohe"), QStringLiteral("Recnum")});
    // Both registers have ZlRecnum as their key column, unlike WorkKaohe and Workplan with Recnum.
    // The tables are written out here and must agree with OfficeRegisterInfo::table, from which
    // the borrowings and folders below derive theirs.
    RecordFamilies::declare({QStringLiteral("资料登记"), QStringLiteral("WorkZlList"), QStringLiteral("ZlRecnum")});
    RecordFamilies::declare({QStringLiteral("证件登记"), QStringLiteral("WorkPapersList"), QStringLiteral("ZlRecnum")});
    RecordFamilies::declare({QStringLiteral("工作计划"), QStringLiteral("Workplan"), QStringLiteral("Recnum")});
    // the office records by their dialog's caption (培训信息 …)
    for (const OfficeRecordKind kind : {OfficeRecordKind::Training, OfficeRecordKind::Exam, OfficeRecordKind::Document,
                                        OfficeRecordKind::Meeting, OfficeRecordKind::Recruitment})
        RecordFamilies::declare({OfficeRecordOf(kind).dialogCaption, OfficeRecordOf(kind).table, QStringLiteral("Recnum")});
    // Recnum in this table is the recruitment and is shared by its candidates, so the family has
    // to be keyed by MxRecnum.
    RecordFamilies::declare({QStringLiteral("面试信息"), QStringLiteral("WorkZhaoP_Values"), QStringLiteral("MxRecnum")});
    // a borrowing is edited when it is taken back (证件借用, 资料借用)
    for (const OfficeRegisterKind kind : {OfficeRegisterKind::Certificates, OfficeRegisterKind::Files})
        RecordFamilies::declare({OfficeRegisterOf(kind).word + QStringLiteral("借用"), OfficeRegisterOf(kind).borrowTable,
                                 QStringLiteral("Recnum")});
    // their folders, renamed in the folder dialog (证件目录, 资料目录)
    for (const OfficeRegisterKind kind : {OfficeRegisterKind::Certificates, OfficeRegisterKind::Files})
        RecordFamilies::declare({OfficeRegisterOf(kind).folderCaption(), OfficeFolderTreeSpec(kind).table,
                                 OfficeFolderTreeSpec(kind).idColumn});
    // The template argument picks the window class, the string the name it is found by; the two
    // are independent, and a wrong pair would still compile.
    Openers::registerDocked<TFrmWorkPanl>("TFrmWorkPanl");
    // (plan key or 0, mode: 1 completes the plan)
    Openers::registerRoutine(QStringLiteral("ShowWorkPlanEdit"), [](const QStringList& a) {
        // value(i) yields an empty string for a missing argument and toInt() yields 0 for empty or
        // non-numeric text, here and in the routines below. So {"12", "1"} completes plan 12,
        // {"12"} opens it in mode 0, and an empty list means key 0.
        ShowWorkPlanEdit(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmWorkKaohe>("TFrmWorkKaohe");
    // (record key or 0)
    Openers::registerRoutine(QStringLiteral("ShowOvertimeLeaveEdit"),
                             [](const QStringList& a) { ShowOvertimeLeaveEdit(a.value(0).toInt()); });
    Openers::registerDocked<TFrmWorkPeiXun>("TFrmWorkPeiXun");
    Openers::registerDocked<TFrmWorkKaoshi>("TFrmWorkKaoshi");
    Openers::registerDocked<TFrmWorkGongw>("TFrmWorkGongw");
    Openers::registerDocked<TFrmWorkKaihui>("TFrmWorkKaihui");
    // (record key or 0; exams also the mode: 1 handles the results)
    Openers::registerRoutine(QStringLiteral("EditTrainingRecord"),
                             [](const QStringList& a) { EditTrainingRecord(a.value(0).toInt()); });
    Openers::registerRoutine(QStringLiteral("EditExamRecord"), [](const QStringList& a) {
        // Without a second argument the mode is 0, so results are handled on an explicit "1".
        EditExamRecord(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerRoutine(QStringLiteral("EditOfficialDocument"),
                             [](const QStringList& a) { EditOfficialDocument(a.value(0).toInt()); });
    Openers::registerRoutine(QStringLiteral("EditMeetingRecord"),
                             [](const QStringList& a) { EditMeetingRecord(a.value(0).toInt()); });
    Openers::registerDocked<TFrmWorkZhaoP>("TFrmWorkZhaoP");
    // (recruitment key or 0, mode: 1 records the result)
    Openers::registerRoutine(QStringLiteral("ShowRecruitmentEdit"), [](const QStringList& a) {
        ShowRecruitmentEdit(a.value(0).toInt(), a.value(1).toInt());
    });
    // (recruitment key, candidate key or 0)
    Openers::registerRoutine(QStringLiteral("ShowInterviewEdit"), [](const QStringList& a) {
        // The recruitment is needed even for a new candidate, which has no row yet to tell where
        // it belongs: {"7"} adds a candidate to recruitment 7, {"7", "31"} edits candidate 31.
        ShowInterviewEdit(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmWorkPapersList>("TFrmWorkPapersList");
    Openers::registerDocked<TFrmWorkZlList>("TFrmWorkZlList");
    // (mode, folder: mode 0 with -1 adds a top folder; mode 1 renames)
    Openers::registerRoutine(QStringLiteral("EditCertificateFolder"), [](const QStringList& a) {
        // A missing folder arrives as 0, not -1, so a top folder must be asked for in full as
        // {"0", "-1"}.
        EditCertificateFolder(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerRoutine(QStringLiteral("EditFileFolder"), [](const QStringList& a) {
        EditFileFolder(a.value(0).toInt(), a.value(1).toInt());
    });
    // (record, borrowing or 0, mode: 1 returns it)
    Openers::registerRoutine(QStringLiteral("EditCertificateBorrowing"), [](const QStringList& a) {
        // {"5", "0", "0"} enters a new borrowing of record 5; {"5", "9", "1"} takes back its
        // borrowing 9.
        EditCertificateBorrowing(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerRoutine(QStringLiteral("EditFileBorrowing"), [](const QStringList& a) {
        EditFileBorrowing(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    // the borrowing lists, modal over the register that opens them
    Openers::registerContextRoutine(QStringLiteral("TFrmWorkPapersChList"), [](const QStringList&, QWidget* owner) {
        ShowOfficeBorrowingList(OfficeRegisterKind::Certificates, owner);
    });
    Openers::registerContextRoutine(QStringLiteral("TFrmWorkZlListChList"), [](const QStringList&, QWidget* owner) {
        ShowOfficeBorrowingList(OfficeRegisterKind::Files, owner);
    });
    // This window and TFrmPersonGsMingxi share the header UntPersonCale.h but are separate
    // targets.
    Openers::registerDocked<TFrmPersonCale>("TFrmPersonCale");
    Openers::registerDocked<TFrmPersonGsMingxi>("TFrmPersonGsMingxi");
    Openers::registerDocked<TFrmPersonjiangcun>("TFrmPersonjiangcun");
    Openers::registerDocked<TFrmPersonSum>("TFrmPersonSum");
}
