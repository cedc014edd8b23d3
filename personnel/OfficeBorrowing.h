#pragma once

#include "core/RegisterBook.h"
#include "core/SqlFilters.h"
#include "personnel/OfficeRegisters.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Lending a certificate or file of the office registers and taking it back.
// Each lending is a borrowing record (WorkPapersCh_Values,
// WorkZlChange_Values), numbered from its series at its save (the key as
// text when the series yields none) and counted when printed (by its key).
// While a borrowing is open the register row names it in EndRecnum and
// carries the server's time of that save in ChangeDate: the lent state.
struct OfficeBorrowingInfo
{
    OfficeRegisterKind kind;
    int series = 0;         // 60 / 58
    int printKind = 0;      // 42 / 39
    QString templateName;   // "证件借用"
    QString listCaption;    // "证件借用明细"
    QString layoutKey;      // "DBGrid1_WorkPapersChList"
    QString exportTitle;    // "证件租借表"
    QString numberLabel;    // the list's borrowing-number filter: "租借单号" / "借用单号"
};
const OfficeBorrowingInfo& OfficeBorrowingOf(OfficeRegisterKind kind);

// The dialog's caption: "证件" + "借用" or "归还".
QString OfficeBorrowingCaption(OfficeRegisterKind kind, bool returning);

// The record's rules: numbering, the print counted by the key, the saving
// operator in InputMan, a returned record refused another return.
RegisterTraits OfficeBorrowingTraits(OfficeRegisterKind kind);

// The register row as the database holds it now: its name and open
// borrowing (0: none, EndRecnum 0 or NULL).
struct OfficeLendState
{
    bool there = false;
    QString name;
    int openBorrowing = 0;
};
OfficeLendState ReadOfficeLendState(QSqlDatabase db, OfficeRegisterKind kind, int record);

// The borrowing record with its version (RowVersionField); empty when not there.
QSqlRecord ReadOfficeBorrowing(QSqlDatabase db, OfficeRegisterKind kind, int key);

// One save of the dialog.  A borrowing (key 0) writes the borrowing part; a
// return (the open borrowing's key) writes the return part and the remark.
struct OfficeBorrowingSave
{
    int record = 0;         // the register row (ZlRecnum)
    int key = 0;            // the borrowing (Recnum); 0: a new one
    QString version;        // the borrowing as the dialog read it (a return)
    QDateTime changeDate;   // 借用日期
    QVariant changeEndDate; // 结束时间; NULL when none
    int depart = 0;         // 借用部门; 0: none (NULL)
    QString borrower;       // 借 用 人 (person code)
    QString note;           // 借用备注
    QString handler;        // 处理人员 (person code)
    QVariant returnDate;    // 归还日期
    QString returnNote;     // 归还说明
    QString number;         // out: the borrowing number
};

// The refusals of a save that finds the register row moved on meanwhile at
// another workstation: "该证件已借出，请刷新后再操作！" for a borrowing,
// "该证件已归还，请刷新后再操作！" for a return.
QString OfficeLentRefusal(OfficeRegisterKind kind);
QString OfficeReturnedRefusal(OfficeRegisterKind kind);

// Saves in one transaction.  A borrowing inserts and numbers the record and
// marks the register row (EndRecnum := the key, ChangeDate := the server's
// time) only while it names no borrowing; a return completes the record
// (InputMan := the operator) and clears the row only while it names this
// borrowing.  Either refusal rolls the whole save back.  With `pages` the
// print is counted and rendered (the borrowing template over the listed
// row) inside the same transaction; the caller sends the pages after.
// Done: the key, number and version in the outcome and in `save`.
StepOutcome SaveOfficeBorrowing(QSqlDatabase db, OfficeRegisterKind kind, OfficeBorrowingSave& save,
                                const QString& operatorId, RenderedReport* pages = nullptr);

// The borrowing list up to its conditions (alias a, the register row b):
// the record with its version, DepartName, ChangeManName, GhManName,
// InputManName, PrintManName and the register row's number and name.
QString OfficeBorrowingSelect(OfficeRegisterKind kind);
// The name filter: the register row's name or number contains the text.
SqlCondition OfficeBorrowingNameCondition(OfficeRegisterKind kind, const QString& text);
inline const QString OfficeBorrowingOrder = QStringLiteral(" order by a.ChangeDate desc, a.Recnum desc");
