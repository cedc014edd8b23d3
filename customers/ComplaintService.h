#pragma once

#include "core/FilterBuilder.h"
#include "core/RegisterBook.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Complaints "投诉处理": who complained about which employee and business
// document, and once handled, who handled it, when, how and with which
// amount; numbered by series 28 and printed on "投诉处理单".  Without a
// window.  A complaint is handled exactly when its handling time is set.
namespace Complaints {

inline constexpr int RightModify = 300601;   // "新增" and "修改"
inline constexpr int RightDelete = 300602;
inline constexpr int RightPrint = 300603;
inline constexpr int RightHandle = 300604;

// The complaints as a register: numbered by series 28 at the first save (a
// modify-save writes the typed number, an empty one the series' next),
// printed (counted on the row itself), never approved; a handled complaint
// is closed to modifying, handling and deleting.
RegisterTraits traits();

// The handling kinds by their stored number: the dialog's texts and the
// list's.
QStringList handlingKindNames();        // "罚款", "奖励", "其他"
QStringList handlingKindListNames();    // "处罚", "奖励", "其他"

// What the dialog edits.
enum class Mode { Add, Modify, Handle };

struct Complaint
{
    int recnum = 0;             // TsRecnum; 0 for a new complaint
    QString version;            // the row's version as read (RecordVersion.h); empty: not compared
    QString code;               // Tscode; empty: the next number of series 28 at save
    QDateTime date;             // TsDate
    QString complainant;        // TsMan, required
    QString phone;              // TsTel, required
    QString businessCode;       // FixCode
    QString recorder;           // ZDMan, a person code; empty: the operator
    QString accused;            // BToushuMan, a person code, required
    QString note;               // TsNote, required
    int departId = 0;           // 0: none
    // Handling: written only when a handler is chosen.
    QString handler;            // ChuliMan, a person code
    QString handledAtText;      // typed; not a date and time: the server's time
    int handlingKind = -1;      // ChuliFangan; -1 none
    QString amountText;         // ChuliMoney; not an amount: NULL
    QString handlingNote;       // ChuliNote
    // As stored (reading only).
    QDateTime handledAt;
    int printCount = 0;
    QString recorderName, accusedName, handlerName, departName;
};

// The complaint as stored; none when it is gone or cannot be read.
std::optional<Complaint> read(QSqlDatabase db, int recnum);
// The complaint of a row of Tscl (the names, where the row has them).
Complaint fromRecord(const QSqlRecord& row);

// The columns a save in `mode` writes: the complaint's own when adding and
// modifying (the recorder the operator when none is chosen), the handling
// when adding and handling, and only with a handler (a typed time that is
// no date and time is `now`, the server's).
QVariantMap columns(const Complaint& c, Mode mode, const QString& operatorId, const QDateTime& now);
// The columns of the handling step.
QStringList handlingColumns();

// The refusal of the first check the complaint fails, in the dialog's
// order; empty when it passes.
QString check(const Complaint& c);

// The pages of a print and what the step did.
struct PrintResult
{
    bool done = false;
    bool refused = false;       // nothing ran: the pages could not go out
    QString message;            // the refusal or the failure
    QString code;               // the complaint's number, for the log
    RenderedReport pages;       // what went to the output before the commit
    QString printedFile;        // the PDF file written (empty: the printer)
};

struct SaveResult
{
    bool saved = false;
    bool refused = false;       // a check or the complaint's state refused it
    QString message;            // "保存成功!", the refusal or "保存失败,请重新操作!"
    int recnum = 0;
    QString code;               // the number after the save
    QString version;            // the complaint's version the save left
};
// Checks, then the register's save of `columns()` in one transaction
// (handling: the step's): a complaint handled meanwhile is refused
// ("该投诉已处理，不能修改!"), one saved meanwhile since `c.version` was read
// with RecordChangedText, a gone one fails; the next number of series 28
// when the number is empty (a typed one replaces the stored one).  Nothing
// is written on any failure.
SaveResult save(QSqlDatabase db, const Complaint& c, Mode mode, const QString& operatorId);

// Counts a print (operator, count + 1, time), renders "投诉处理单" and sends
// the pages to the output in one transaction (a savepoint inside an open
// one); a failure to build, render or send the pages rolls the count back
// with "打印出现错误，请检查原因！".  The caller logs it.
PrintResult print(QSqlDatabase db, int recnum, const QString& operatorId, const PrintOutput& output = {});
// The log remark of a print.
QString printLogRemark(const QString& code);

// Deletes an unhandled complaint (the register's delete, logged for the
// operator); a handled or deleted one stays.  False with the refusal or the
// failure.
bool remove(QSqlDatabase db, int recnum, QString* message = nullptr, const QString& operatorId = {});

// The list's filters, as its panel holds them.
struct Filter
{
    enum DateKind { Complained = 0, Printed = 1, Handled = 2 };
    bool byDate = true;
    int dateKind = Complained;
    QDate from, to;
    QString complainant, handlingNote, note, code, businessCode, phone;  // contains-searches
    int handlingKind = -1;      // -1 any
    int printState = 0;         // 0 any, 1 "未打印", 2 "已打印"
    int handlingState = 0;      // 0 any, 1 "未处理", 2 "已处理"
    QString accused, recorder, handler;  // person codes; empty any
    int departId = 0;           // 0 any
};
// The list: every complaint with its state and kind texts and the names of
// its persons and department, the filters in the panel's order, the newest
// first.
SqlCondition statement(const Filter& filter);

} // namespace Complaints
