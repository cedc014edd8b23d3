#pragma once

#include "core/DocumentStep.h"
#include "core/SqlFilters.h"
#include "platform/report/ReportOutput.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// Taking a registered item (a vehicle, an asset) out of service and back:
// the disposal columns (ChuliFlag, ChuliDepartID, ChuliMan, ChuliName,
// ChuliDate, ChuliMoneys, ChuliNote, HFMan, HFDate) and bit 1 of the item's
// flag column.  The checks, the save, the restore and the print of the
// disposal record; `Kind` states what differs between the registers.  No
// widgets: the dialogs and lists call it.
namespace ItemDisposal {

struct Kind
{
    QString table;            // "CarListInfo"
    QString key;              // its integer key column
    QString code;             // the code people type (trimmed, without letter case)
    QString flag;             // the state column (bit 1 disposed)
    QString codeEmptyText;    // the first check's message
    QString methodEmptyText;  // the second check's message
    QString saveModule;       // the log of a save: module and remark before the code
    QString saveLog;
    QString restoreModule;    // the log of a restore
    QString restoreLog;
    int printKind = 0;        // the print counter raised (TPrintCounterKind)
    bool printByKey = false;  // the counter's record is the key (else the code)
    QString templateName;     // the disposal record's template
    QString listSelect;       // "select <names>, a.* from <table> a where 1 = 1"
    QString listOrder;        // " order by …"
    bool onlyInUse = false;   // a save refuses an item disposed meanwhile
    // The item picker's scope (" and …" over the alias given), so a typed
    // code finds only what the picker offers; none: every item.
    QString (*scope)(const QString& alias) = nullptr;
};

// The disposal of one item as the dialog holds it (NULL where empty).
struct Record
{
    int id = 0;        // the item's key; 0: none chosen
    QString version;   // the item's version as read (core/RecordVersion.h)
    QString code;
    QVariant method;   // ChuliFlag: ValueOrder of dictionary list 19
    QVariant depart;   // ChuliDepartID
    QVariant person;   // ChuliMan: a person code
    QVariant name;     // ChuliName: the unit or person it went to
    QVariant date;     // ChuliDate
    QVariant amount;   // ChuliMoneys, as text
    QVariant note;     // ChuliNote
};

enum class Field { Code, Method, Depart, Person };
struct Refusal
{
    Field field;
    QString message;
};

inline const QString UnknownCodeText = QStringLiteral("请重新输入，你输入的信息不存在..");
inline const QString SaveFailedText = QStringLiteral("保存失败,请重新操作!");

// The first failing check, in the dialogs' order, or none: the code box
// (`typedCode`) empty; then, unless the item read is the one the code box
// names (trimmed, without letter case), "请重新输入，你输入的信息不存在.." (a
// failed look-up never lets a save reach the item shown before); method,
// handling department, handling person.
std::optional<Refusal> check(const Kind& kind, const Record& r, const QString& typedCode);

// The item in use (flag & 1 = 0) of a code (trimmed) within the kind's
// scope: its key, 0 when there is none, -1 when the look-up failed.
int findInUse(QSqlDatabase db, const Kind& kind, const QString& code);

// Reads an item's disposal columns and version into `r`.
bool read(QSqlDatabase db, const Kind& kind, int id, Record* r);

// Writes the disposal, stamps HFMan/HFDate, sets bit 1 and logs, in one
// transaction; with an output the same transaction counts the print and
// sends the disposal record's pages to it.  Refused when the item changed
// since it was read (or, `onlyInUse`, was disposed meanwhile); failed:
// "保存失败,请重新操作!".  Done: `r.version` is the item's new version.
StepOutcome save(QSqlDatabase db, const Kind& kind, Record& r, const QString& operatorId,
                 const std::optional<PrintOutput>& output = std::nullopt);

// Clears bit 1 and the disposal columns but the person and date, stamps
// HFMan/HFDate and logs, in one transaction; an item not disposed
// (restored meanwhile) is refused; failed: "恢复失败!".
StepOutcome restore(QSqlDatabase db, const Kind& kind, int id, const QString& operatorId);

// Counts the print on the item and sends the disposal record's pages to
// `output`, in one transaction.
StepOutcome print(QSqlDatabase db, const Kind& kind, int id, const QString& operatorId,
                  const PrintOutput& output = {});

// The items with the names of the disposal list; the conditions (" and …",
// bound values) go after "where 1 = 1".
SqlCondition listStatement(const Kind& kind, const SqlCondition& conditions);

} // namespace ItemDisposal
