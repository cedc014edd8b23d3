#pragma once

#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// How a register keeps its life of printed and approved.
enum class RegisterStateModel {
    Bits,         // DanjuFlag: 1 printed, 2 approved
    Dates,        // no state column: printed = PrintDate set, approved = CheckDate set
    InOutFlags,   // InOutFlags: 1 printed, 2 approved, 4 red-reversed
    PrintedOnly,  // PrintDate alone; no approval
    None,         // neither print nor approval
};

// What one register (a table of its own, or one kind value of a shared
// table) differs in, for the rules without a window.  The list and edit
// forms (widgets/RegisterList.h, widgets/RegisterEdit.h) add their looks.
struct RegisterTraits
{
    QString caption;          // the list's caption: module of the log rows
    QString table;            // "Made_FuzhuInfo"
    QString keyColumn;        // "FuRecNum", given by the database
    QString kindColumn;       // empty: the table holds one register
    int kindValue = 0;
    QString numberColumn;     // "Danhao"
    int series = 0;           // numbering series (TXuhaoNo); 0: the number is typed
    // The number stays as typed (empty: none), may change on every save and
    // never falls back to the key as text.
    bool numberTyped = false;
    // The series gives the first number; a modify-save writes the number as
    // typed, and an empty one takes the series' next.
    bool numberRetyped = false;
    int printKind = -1;       // TPrintCounterKind; -1: no counter
    bool printCountsByKey = false;  // the counter finds the record by its key, not its number
    QString templateName;     // default print template ("安全巡检记录"); empty: no print
    int rightsBase = 0;       // B: the menu right; B + 1 … B + 5 add … approve
    // Rights outside that run (0: B + n): add, modify, delete, print, approve.
    struct Rights { int add = 0, modify = 0, remove = 0, print = 0, approve = 0; } ownRights;
    RegisterStateModel state = RegisterStateModel::Bits;
    QString operatorColumn = QStringLiteral("InputMan");  // the saving operator; empty: the member writes it
    QString approveLogPrefix; // "审核安全巡检单号：" + number
    QString deleteLogPrefix;  // empty: "删除" + caption + "单号：" (+ number)
    // A record with this column set is closed like an approved one: neither
    // modified nor deleted (a handled complaint's ChuliDate); empty: none.
    QString closedColumn;
    bool approveLogsKey = false;  // the log names the key instead of the number
    // The refusals of a modify-save and a delete of an approved record, and
    // the list's question before a delete.
    QString approvedModifyText = QStringLiteral("该单已审核，不能再做修改操作！");
    QString approvedDeleteText = QStringLiteral("该单已审核，不能删除!");
    QString deleteQuestion = QStringLiteral("是否确定删除该单据？");
    // The approval's refusal of a record not printed, and a failed print's text.
    QString notPrintedText = QStringLiteral("请先打印后审核!");
    QString printFailedText = QStringLiteral("打印出错！");

    // What approval also writes, on the record as read under its lock.
    std::function<bool(QSqlDatabase db, const QSqlRecord& record, QSqlError& error)> onApprove;
    // What a print also writes on the record as read under its lock, before
    // the pages (a member's own print marks instead of a counter); a failed
    // render rolls it back.
    std::function<bool(QSqlDatabase db, const QSqlRecord& record, QSqlError& error)> onPrint;
    // What a delete also removes (the record's pictures), inside its
    // transaction, before the record goes.
    std::function<bool(QSqlDatabase db, const QSqlRecord& record, QSqlError& error)> onRemove;
    // The pages of a print of the record as read in the print's
    // transaction; empty: the template over the record alone.
    std::function<RenderedReport(QSqlDatabase db, const QSqlRecord& record)> render;
    // Whether the operator may write the record as it stands (a vehicle
    // record naming another store's vehicle): asked of the row a save leaves,
    // inside the save, and of the row an approval locks.  `refusal` empty
    // allows it; false: the look-up failed (`error`).
    std::function<bool(QSqlDatabase db, const QSqlRecord& record, QString& refusal, QSqlError& error)> rowRefusal;
    // Whether the record as read under its lock allows the dialog's step
    // (完成处理, 结果处理, 归还): empty allows it, else the refusal.
    std::function<QString(const QSqlRecord& record)> stepRefusal;

    int addRight() const { return ownRights.add ? ownRights.add : rightsBase + 1; }
    int modifyRight() const { return ownRights.modify ? ownRights.modify : rightsBase + 2; }
    int deleteRight() const { return ownRights.remove ? ownRights.remove : rightsBase + 3; }
    int printRight() const { return ownRights.print ? ownRights.print : rightsBase + 4; }
    int approveRight() const { return ownRights.approve ? ownRights.approve : rightsBase + 5; }
    // The codes the list's buttons ask for: add, modify, delete, and print
    // and approve where the register has them.
    QList<int> rightCodes() const;
    bool prints() const { return state != RegisterStateModel::None && !templateName.isEmpty(); }
    bool approves() const
    {
        return state == RegisterStateModel::Bits || state == RegisterStateModel::Dates
               || state == RegisterStateModel::InOutFlags;
    }

    // The condition naming one record (" and kind = …" with it).
    QString keyCondition() const;
    // The list's state text ("未打印"/"已打印" followed by "未审核"/"已审核")
    // of the row under `alias`.
    QString stateTextSql(const QString& alias) const;
    // The fragments of the 单据状态 combo's "未打印", "已打印", "未审核",
    // "未审核已打印", "已审核" under `alias`.
    QStringList stateFragments(const QString& alias) const;
    // Those items' texts: the date model says "已打未审" for the fourth.
    QStringList stateTexts() const;
};

// One save of a record: its fields by column (program names, bound values)
// and the member's result lines.
struct RegisterSave
{
    int key = 0;              // 0: a new record
    QString version;          // the record's version as the dialog read it (RowVersion); empty: not compared
    QString number;           // a typed number; empty: the series', else the key as text
    QVariantMap fields;       // column -> value (NULL: an invalid QVariant of the column's type)
    // The dialog's step on an existing record: `fields` are the step's
    // columns alone, written whatever the approval; the member's
    // `stepRefusal` decides on the record as locked.
    bool step = false;
    // Writes the lines of the record inside the save (after the row and its
    // number); `created` false: the record existed, its old lines are there.
    // To refuse the save on what it finds (another row's state), it sets
    // `refusal` and returns false: the whole save rolls back and is refused
    // with that text.
    std::function<bool(QSqlDatabase db, int key, bool created, QSqlError& error)> writeLines;
    QString refusal;
};

// The steps of a register, each one transaction on `db` that re-reads the
// record under a row lock: save (number first, then the row, then its
// lines), print (the print contract), approve (state, the member's
// statements and the log row) and delete.  A record read at a version
// (`RegisterSave::version`, a step's `ShownRecord`) that has moved since is
// refused with `RecordChangedText` after the state refusals.  A save and a
// print give the version they left in the outcome (`StepOutcome::version`),
// for the dialog's next step.
class RegisterBook
{
public:
    RegisterBook(QSqlDatabase db, RegisterTraits traits, QString operatorId);

    const RegisterTraits& traits() const { return m_traits; }

    // The record as its dialog shows it, its version as RowVersionField;
    // an empty record when it is not there or the read failed.
    QSqlRecord read(int key) const;

    // Refused for a record approved or closed meanwhile (a step: as the member's
    // `stepRefusal` says); failed: "保存失败,请重新操作!".
    // Done: the key, number and version in the outcome and in `record`.
    StepOutcome save(RegisterSave& record);
    // Renders the record and counts the print (RegisterPrint's counter) in
    // one transaction, then sends the pages; "打印出错！" rolls it back.
    StepOutcome print(const ShownRecord& record, const PrintOutput& output = {});
    // The same with another render; none counts without rendering (what a
    // benchmark of the marks measures).
    using Render = std::function<RenderedReport(QSqlDatabase db, const QSqlRecord& record)>;
    StepOutcome print(const ShownRecord& record, const Render& render, const PrintOutput& output);
    // "该单已审核，不需再审核!", "请先打印后审核!"; failed: "审核出错！".
    StepOutcome approve(const ShownRecord& record);
    // Refused for an approved or closed record (`approvedDeleteText`); the record's
    // lines go with it (by their keys).
    StepOutcome remove(const ShownRecord& record);

    // The pages of the template over the record, with the company's
    // variables (the default render).
    static RenderedReport renderRecord(QSqlDatabase db, const QString& templateName, const QSqlRecord& record,
                                       const QString& detailName = {}, const ReportRows& details = {});
    // The pages of the template over the record as the member's list shows
    // it (`listSelect` ending inside its WHERE, alias a: the names it looks
    // up), with the company's variables.
    static RenderedReport renderListRow(QSqlDatabase db, const QString& templateName, const QString& listSelect,
                                        const QString& keyColumn, const QVariant& key);

private:
    // The record under a row lock, its version as RowVersionField; an empty
    // record when it is not there.
    bool lock(int key, QSqlRecord& record, QSqlError& error);
    // The record read as it stands (`lockClause` " for update": locked).
    bool readRow(int key, const QString& lockClause, QSqlRecord& record, QSqlError& error) const;
    // The record's version now (inside a step: what the step left).
    QString versionOf(int key, QSqlError& error);
    // One step on the record locked in a transaction of its own: a record no
    // longer there is refused; `step` refuses (through `out`) or writes and
    // says whether the transaction may commit; `failure` names a failed one.
    StepOutcome onLockedRecord(int key, const QString& failure,
                               const std::function<bool(const QSqlRecord&, StepOutcome&, QSqlError&)>& step);
    bool changedSince(const ShownRecord& shown, const QSqlRecord& row, StepOutcome& out) const;
    bool isApproved(const QSqlRecord& record) const;
    // Approved, or closed by the member's `closedColumn`.
    bool isClosed(const QSqlRecord& record) const;
    bool isPrinted(const QSqlRecord& record) const;

    QSqlDatabase m_db;
    RegisterTraits m_traits;
    QString m_operator;
};
