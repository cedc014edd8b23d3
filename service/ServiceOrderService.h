#pragma once

#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "core/SqlFilters.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Installation and after-sales service orders: rows of FixRepInfo (FixType 0
// installation, any other value an after-sales kind) with their staff in
// FixRepInfo_Penson.  An order has no state code; its states are derived
// from its date columns, several at once.
enum TServiceOrderState : int {
    svEntered = 1,
    svDispatched = 2,
    svSubcontracted = 4,
    svCompleted = 8,
    svChecked = 16,
    svPrinted = 32,
    svFollowedUp = 64,
    svQualityChecked = 128,
    svSettled = 256,
    svSubcontractSettled = 512,
    svRepeatHandled = 1024,
};

// A column's value as every form reads it: a date before 1901-01-02 is
// none (a null date-time); anything else as it is.
QVariant ServiceDateValue(const QVariant& v);

// The two order forms' saves: the after-sales form writes every field, the
// installation form stores kind 0 and leaves the invoice number, the plan
// and the cause as they are.
enum class ServiceOrderVariant { AfterSales, Installation };

// One person of an order's staff.  `hours` (FuwuFee) is numeric text.
struct ServiceStaff
{
    QString code;
    QString name;
    QString hours;
    int fwNum = 0;
    QString phone{};  // C_addtel, shown only
};

// One order as the forms read and write it.  Columns are reached by their
// names (any letter case); dates are QDateTime, a date before 1901-01-02 is
// read as none; money is numeric text.
struct ServiceOrder
{
    int fixNum = -1;  // -1: not saved yet
    QString fixCode;
    QList<ServiceStaff> staff;
    int callId = 0;   // the incoming call the order was opened for; 0: none
    // What the save compares: the columns it writes and the staff, as read.
    QString version;

    QVariant value(const QString& column) const;
    void setValue(const QString& column, const QVariant& v);
    // Whether the column holds a value (a date: a valid one).
    bool has(const QString& column) const;

    int states() const;  // TServiceOrderState bits
    // Due for a repeat service: a reminder in days (TishiDay) above 0 after a
    // completion, and the last service (the repeat service handled, else the
    // completion) plus those days falls within `days` (parameter 63) of
    // `today`.
    bool isDueForRepeat(int days, const QDate& today = QDate::currentDate()) const;

    // The lock rule of parameter 55: 0 locked once checked, 1 once the
    // hand-in flag is above 0, 2 once both, any other value never.  The
    // caller passes its hand-in flag (the order forms JiaodanFlag, the check
    // dialog JiaCarFlag).
    static bool isLocked(int mode, const QVariant& checkDate, int handInFlag);

    QVariantMap columns;  // lower-case column name → value
};

// The money checks of an order's save: every fee the order carries (总收费用,
// the material fees, the commissions and allowances) and each staff member's
// hours must be an amount and not negative.  A receipt, not the order,
// lowers what is owed.  Empty when the order passes; else the refusal, and
// `field` the column it is about ("DJMoneys"; "FuwuFee" for the staff).
QString ServiceOrderMoneyRefusal(const ServiceOrder& order, QString* field = nullptr);

// The check dialog's view of an order.
struct ServiceOrderCheck
{
    int fixNum = 0;
    QString fixCode;
    QVariant checkDate;  // QDateTime; null when not checked
    QString checkMan;
    QString checkManName;
    int handInFlag = 0;  // JiaCarFlag, the flag the lock rule reads here
};

// When the check dialog's button works: parameter 55's lock mode and
// whether the operator holds the override right (150315).
struct ServiceCheckRule
{
    int lockMode = 0;
    bool mayOverride = false;

    // The logged-in operator's rule.
    static ServiceCheckRule current();
    // Mode 0 (check): exactly when the order is not checked, whatever the
    // lock.  Mode 1 (uncheck): when it is not locked or the operator may
    // override the lock.
    bool buttonEnabled(int mode, const ServiceOrderCheck& order) const;
};

inline constexpr int ServiceOverrideRight = 150315;

// The materials of one kind issued for an order.
struct ServiceMaterials
{
    QString text;
    QString fee;  // without fixed decimals
};

inline constexpr int ServiceFreeMaterialFlag = 8;
inline constexpr int ServiceChargedMaterialFlag = 4;

// The batch operations of the order lists, by their mode.
enum class ServiceBatchMode : int {
    Print = 1,           // the change-log rows; the sheets go out after the commit
    Complete = 2,        // WangongDate, InWangongDate, InWangongMan where not completed
    Check = 4,           // CheckDate, CheckMan where not checked
    Uncheck = 5,         // both cleared where checked
    Delete = 6,          // P_FixRepInfoDel, a log row per order, no change-log row
    DeletePictures = 7,  // the order's pictures (imServiceOrder)
};

// What a batch writes besides its statements: the note of the change-log
// rows and of the one log row, the log module, and the remark of a deletion's
// log row (followed by the order's code).
struct ServiceBatchLog
{
    QString note;
    QString module;
    QString deleteRemark;
};

// Reads, saves and deletes orders on one connection for one operator at one
// terminal.
class ServiceOrderService
{
public:
    ServiceOrderService(QSqlDatabase db, QString operatorId, QString terminal);

    // The order with its staff and the version the variant's save compares;
    // false when there is no such order or the read failed.
    bool load(int fixNum, ServiceOrderVariant variant, ServiceOrder& order, QSqlError* error = nullptr);

    // Saves `order` in one transaction, refused first by the money checks
    // (ServiceOrderMoneyRefusal, nothing written): the row locked, refused with
    // RecordChangedText when a column the save writes or the staff
    // changed since `loaded` was read (a new order compares nothing); the
    // save procedure (the operator its dispatcher when the order carries a
    // dispatch date); the staff rewritten; the call linked.  Done, `order`
    // carries its key, code and new version.
    StepOutcome save(ServiceOrder& order, ServiceOrderVariant variant, const ServiceOrder& loaded);

    // Deletes the order with its dependants (P_FixRepInfoDel); an order with a
    // payment is refused, naming it (ServiceOrderPaid).
    StepOutcome remove(int fixNum);

    // `count` new after-sales orders alike from the columns of `order` (no
    // staff, no call), each through the save procedure with its own FixNum
    // and code, all in one transaction: a failure creates none, nor does an
    // order the money checks refuse.  Done,
    // `created` holds them (key and code) in the order made.
    StepOutcome createBatch(const ServiceOrder& order, int count, QList<ServiceOrder>* created = nullptr);

    // The order's row as the dialogs bound to one order show it: every
    // column of FixRepInfo with the names of its reference fields
    // (DepartName_, FixTypeName_, ServiceTypeName_, ZDManName_); false when
    // there is none or the read failed.
    bool loadShown(int fixNum, QSqlRecord& row, QSqlError* error = nullptr);
    // The key of the order with this code; 0 when there is none, -1 when
    // the read failed (`error` says why).
    int keyOfCode(const QString& code, QSqlError* error = nullptr);
    // A step's date column of the order (WtDate: subcontracted, ZhiliangDate:
    // inspected) as ServiceDateValue reads it: null when not set, before
    // 1901-01-02 or the order is gone.
    QVariant stepDate(int fixNum, const QString& column);

    // What the check dialog shows of an order; false when there is none.
    bool loadCheck(int fixNum, ServiceOrderCheck& check, QSqlError* error = nullptr);
    // Checks (CheckDate the server's time, CheckMan the operator) or
    // unchecks (both NULL) the order in one transaction, with its log row.
    // The row is read again under its lock: an order checked (unchecked)
    // meanwhile, or one the rule no longer lets this operator uncheck, is
    // left as it is and the step fails with "审核失败！" ("反审核失败！").
    StepOutcome setChecked(int fixNum, bool checked, const ServiceCheckRule& rule);

    // The order's issued materials of one kind (YewuFlag 8 free, 4 charged)
    // as the order shows them: "name model:amount " per goods, and the fee,
    // the sum of amount × sale price.  False when the read failed.
    bool materials(const QString& fixCode, int yewuFlag, ServiceMaterials& out, QSqlError* error = nullptr);

    // The standard fee (Gsfee, as stored) of a plan class (an entry of code
    // list 3); false when there is none or the read failed.
    bool planClassFee(int planClass, QString& fee, QSqlError* error = nullptr);

    // One batch operation on the orders in their order, in one transaction:
    // each order locked and its statement run (the guarded updates change
    // an order only in the state they name), then, for every mode but
    // deletion, its change-log row (SFlag 0, the note, operator, terminal)
    // and in the end one log row; a deletion logs each order instead.  An
    // order that no longer exists, a deletion of an order the customer paid
    // on (refused naming it) or any failure rolls the whole batch back.
    StepOutcome runBatch(ServiceBatchMode mode, const QList<int>& fixNums, const ServiceBatchLog& log);

    // A tracking note (FixRepInfo_Change, SFlag 1): a new one (rowId 0) or
    // the row's type and content replaced; the editor becomes its author
    // (ZDman), EndEditDate the server's time, PcName the terminal; ZDdate
    // keeps the creation time.  With its log row "添加信息跟踪单号：" or
    // "修改信息跟踪单号：" + code under "信息跟踪", in one transaction.  A note
    // saved elsewhere since `row.version` was read is refused with
    // RecordChangedText.
    StepOutcome saveTracking(int fixNum, const QString& code, const ShownRecord& row, const QString& type,
                             const QString& content);
    // Deletes a tracking note of the order, logging "删除信息跟踪单号：" + code.
    StepOutcome removeTracking(int fixNum, int rowId, const QString& code);
    // The order's notes as the notes dialog lists them: every column of
    // FixRepInfo_Change with its version (RowVersionField) and the author's
    // name (ZdManName), oldest first.  Bound: the order, SFlag (0 the change
    // log, 1 the tracking notes).
    static QString trackingListSql();

    // One follow-up of an order in one transaction: the order locked (gone:
    // "该服务单不存在！"), a CustomInfo_Hf row (flag 2, the order's code, the
    // result, the ticked options of each group joined by ",", the note, the
    // operator, `date`), the order stamped (HuifangEnd, HuifangDate kept when
    // set, HuifangEndDate, HuifangMan) and the log row "服务单号：" + code under
    // "回访处理".
    StepOutcome saveFollowUp(int fixNum, const QString& result, const QStringList& groups, const QString& note,
                             const QDate& date);

    // The quality inspection through P_RepFixRepInfoZhiling: the four
    // quality columns of the order, its log row; fails when the order is gone.
    // An inspection saved elsewhere since `readAt` (`qualityVersionSql`) was
    // read is refused with RecordChangedText.
    StepOutcome saveQuality(int fixNum, const QString& code, const QDateTime& when, const QString& inspector,
                            const QString& note, const QString& result, const QString& readAt = {});
    // The version of an order's inspection: its four columns only, as the
    // order's other roads (money, prints, steps) write the same row.
    static QString qualityVersionSql();
    // The order's inspection version now (`qualityVersionSql`), what the
    // dialog hands back to `saveQuality`; empty when the order is gone.
    QString qualityVersion(int fixNum);

    // The repeat service of an order done: the row locked, EndFuwuDate the
    // server's time, EndFuwuMan the operator, the log row "处理服务单号：" +
    // code under "需二次服务", in one transaction.
    StepOutcome markRepeatHandled(int fixNum);

    // A material request of the order (FixRepInfo_WaitPJ): new (rowId 0) or
    // the row's goods, quantity, arrival (null: not arrived) and note
    // replaced; EndEditDate the server's time, AddTime only when empty, the
    // operator; with its log row "添加材料申请单号："/"修改材料申请单号：" + code
    // under "材料申请", in one transaction.
    // A quantity below 1 is refused ("请输入数量"), writing nothing; so is a
    // request saved elsewhere since `row.version` was read (RecordChangedText).
    StepOutcome saveMaterialRequest(int fixNum, const QString& code, const ShownRecord& row, int goodsCode, int number,
                                    const QVariant& arrival, const QString& note);
    // A request asks for at least one piece.
    static bool materialQuantityAllowed(int number) { return number >= 1; }
    // Deletes a request of the order, logging "删除材料申请单号：" + code.
    StepOutcome removeMaterialRequest(int fixNum, int rowId, const QString& code);
    // The order's requests as the request dialog lists them: every column
    // of FixRepInfo_WaitPJ with its version (RowVersionField) and the goods'
    // SelfCode, ChucangCode, GoodsName and Model, oldest first.  Bound: the
    // order.
    static QString materialRequestListSql();
    // The request query over every order, `filter` (" and …" over the
    // request a, its order b and its goods c) applied: each request with
    // the goods' columns, the order's FixCode and the applicant's name
    // (ZDManName) by time, order, goods; and the sums per goods (Number
    // asked, DHNumber arrived, WDNumber not arrived) by SelfCode.
    static SqlCondition materialRequestQuery(const SqlCondition& filter);
    static SqlCondition materialRequestSummary(const SqlCondition& filter);

private:
    // Locks the order and reads its code; false with `o` refused when it is
    // gone, or, `deleting`, when it has a payment (ServiceOrderPaid).
    bool lockOrder(int fixNum, bool deleting, QString& code, StepOutcome& o, QSqlError& error);
    // The save procedure's positions bound from the order's columns: a new
    // order (fixNum < 1) asks for its key and code; the staff gives
    // positions 51 and 52.
    QVariantMap procedureValues(const ServiceOrder& order, const QStringList& staffNames,
                                const QStringList& staffCodes) const;
    // One row of an order's notes or requests written in one step: `sql`
    // (an insert when `added`, else an update) returns the row's key, a row
    // or order gone is refused; the log row "添加"/"修改" + what + code under
    // `module`.  An update first locks the row (`table` by `keyColumn`) and
    // refuses one changed since `row.version` was read.
    StepOutcome writeChildRow(const QString& sql, const QVariantMap& values, const QString& table,
                              const QString& keyColumn, const ShownRecord& row, const QString& module,
                              const QString& what, const QString& code);
    // Deletes an order's row of `table` by its key, logging "删除" + what + code.
    StepOutcome removeChildRow(const QString& table, const QString& keyColumn, int fixNum, int rowId,
                               const QString& module, const QString& what, const QString& code);

    QSqlDatabase m_db;
    QString m_operator;
    QString m_terminal;
};
