#pragma once

#include "core/SheetImport.h"
#include "core/SqlFilters.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

class FilterBuilder;

// State bits of CashCouponInfo.DjFlag (TCouponStateFlag).
enum TCouponStateFlag : int { csUsed = 1, csVoid = 2 };

// One voucher as the issue dialog and the import give it; the amount as typed.
struct VoucherRecord
{
    QDateTime fabuDate;
    QDateTime beginDate;
    QDateTime endDate;
    QString amount;
    int departId = 0;     // 0: none
    QString jsrMan;       // person code
    QString notes;
    QList<int> departs;   // where it may be used; none: everywhere
    QString version;      // the row's version as loaded (RecordVersion.h); empty: not compared
};

// The rules of vouchers, callable without a window.
namespace Vouchers {

// The codes of a numbered range: the trimmed prefix followed by each number
// from `from` to `to`, left-padded with zeros to the width of the end
// number's text.  Empty when the end is below the start or a bound is no
// number.
QStringList rangeCodes(const QString& prefix, const QString& from, const QString& to);
// The trimmed, non-blank lines of a list of codes.
QStringList listCodes(const QString& text);

// What an issue wrote; `error` set when nothing was written.
struct IssueResult
{
    int created = 0;
    QStringList skipped;  // codes that already existed
    QString error;
    bool ok() const { return error.isEmpty(); }
    // "保存成功!" and the skipped codes, if any.
    QString message() const;
};
// Writes every new code with its departments in one transaction; existing
// codes (letter case aside) are skipped.  Any database error writes nothing.
IssueResult issue(QSqlDatabase db, const QStringList& codes, const VoucherRecord& record, const QString& operatorId);

// A department a voucher may be used in.
struct Depart
{
    int id = 0;
    QString name;
};
// Every department, unscoped, by name: the choices of "使用范围".
QList<Depart> departments(QSqlDatabase db, QSqlError* error);

// Loads one voucher for the dialog, with its version; false when it is gone.
bool load(QSqlDatabase db, int recnum, QString& code, VoucherRecord& record, QString* error = nullptr);
// Rewrites one unused voucher and its departments in one transaction.
// Empty on success, else the message ("代金券号信息重复!", "该代金券已经使用..",
// RecordChangedText for a voucher saved, voided or restored elsewhere since
// `record.version` was loaded; nothing written).
QString modify(QSqlDatabase db, int recnum, const QString& code, const VoucherRecord& record,
               const QString& operatorId);
// Whether another voucher than `recnum` has the code (letter case aside).
bool codeTaken(QSqlDatabase db, const QString& code, int recnum);

// Result of a step on listed vouchers.
struct ActionResult
{
    bool done = false;   // the step committed
    QString message;     // what to tell the operator
    int changed = 0;
    int skipped = 0;
};
// Each one transaction that re-reads DjFlag under a row lock and writes the
// operation-log rows ("代金券") with it.
ActionResult voidOne(QSqlDatabase db, int recnum);
ActionResult restoreOne(QSqlDatabase db, int recnum);
ActionResult removeOne(QSqlDatabase db, int recnum);
// Every listed voucher with neither bit (void) or void (restore); others
// are left alone.  "批量操作成功!".
ActionResult voidAll(QSqlDatabase db, const QList<int>& recnums);
ActionResult restoreAll(QSqlDatabase db, const QList<int>& recnums);
// Every listed voucher not used, with its departments; used ones are
// skipped and counted.
ActionResult removeAll(QSqlDatabase db, const QList<int>& recnums);

// The list's statement: names, BeginInt, EndInt and DjFlagName, then the
// filter conditions.
SqlCondition listStatement(const FilterBuilder& filters);
// The fragments of the state combo's items after "全部".
QStringList stateFragments();

// The import's fields and its sink: a row with a code becomes a voucher as
// the issue dialog makes one, its person and department among those the
// dialog's boxes offer; existing codes are skipped and counted.
QList<ImportField> importFields();
class VoucherImportSink : public ImportSink
{
public:
    VoucherImportSink(VoucherRecord defaults, QString operatorId)
        : m_defaults(std::move(defaults)), m_operatorId(std::move(operatorId))
    {
    }
    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("CashCouponInfo"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    VoucherRecord m_defaults;
    QString m_operatorId;
    PersonLookup m_persons;
    DepartmentLookup m_departments;
};

} // namespace Vouchers
