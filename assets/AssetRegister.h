#pragma once

#include "core/SheetImport.h"
#include "core/SqlFilters.h"
#include "platform/decimal/ExactDecimal.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The asset register `FixedListInfo`: the derived figures of the asset
// dialog, the checks of an asset, its save, read and delete, the register's
// and the query's statements, and the import.  No widgets: the forms call it.
namespace Assets {

// The assets the operator may pick and open (" and …" over `alias`): those
// of his departments and those without one.
QString ScopeCondition(const QString& alias);
// The assets in use as the asset picker offers them (DepartName,
// FixClassName, FixCode, FixName, FixModel, ShiyongType) over `a`; the
// picker appends the scope, its search and its order.
QString PickerSelect();

// The columns the asset dialog writes, in this order.  `FixFlag` and the
// disposal, change and print columns are written elsewhere.
const QStringList& EditedColumns();

// An asset as the dialog holds it: values by column (NULL where empty).
struct Record
{
    int id = 0;        // FixID; 0: a new asset
    int category = 0;  // FixClassID; written for a new asset only
    QString version;   // as read (core/RecordVersion.h)
    QVariantMap values;
    QVariant value(const QString& column) const { return values.value(column); }
};

// The figures the dialog derives from what is typed (texts as the boxes
// hold them; a text counts when it is an amount, the months when they are
// a whole number).  Net value and monthly amount show in read-only boxes
// at two places; what is stored is the figure itself at four places
// (NetValue, MonthlyAmount: its numeric text, NULL for none), never the
// box's text.
// Net value: amount - depreciated ("%0.2f"), the amount's own text when
// only it is a number, else empty.
QString NetValueText(const QString& amount, const QString& depreciated);
QVariant NetValue(const QString& amount, const QString& depreciated);
// Monthly rate in percent: 100 / months ("%0.2f"); empty for no whole
// number of months above 0.
QString RateText(const QString& months);
// Monthly amount: amount x (1 - residual rate / 100) x rate / 100 with the
// rate as its box shows it (two decimals), taken to four decimals and shown
// "%0.2f"; without a residual rate amount x rate / 100; empty without an
// amount or a rate.
QString MonthlyAmountText(const QString& amount, const QString& rate, const QString& residualRate);
QVariant MonthlyAmount(const QString& amount, const QString& rate, const QString& residualRate);
// Net value or monthly amount as its box shows it, derived or stored:
// "%0.2f", empty for none.
QString FigureText(const QVariant& figure);

// A box's text or a stored value as an amount (IsCurrency), or none; the
// months as a whole number, or none.
std::optional<ExactDecimal> AmountOf(const QVariant& v);
std::optional<int> WholeOf(const QVariant& v);

struct Refusal
{
    QString column;  // the box to put the focus into
    QString message;
};
inline const QString DuplicateCodeText = QStringLiteral("资产编号重复!");

// The first failing check, in the dialog's order: code, the code of
// another asset (trimmed, without letter case), name, department (unless
// `needDepartment` is false), depreciated above the amount, months
// depreciated above the months, residual rate above 100.
std::optional<Refusal> check(QSqlDatabase db, const Record& r, bool needDepartment = true);

enum class SaveOutcome { Saved, DuplicateCode, Changed, Failed };
// Writes the asset in one transaction: a new one into `r.category` with
// `operatorId` as InputMan, an existing one keeping its category.  A code
// taken meanwhile is refused by the unique index (DuplicateCode), an asset
// changed since read (Changed).  Sets `r.id` and `r.version` when saved.
SaveOutcome save(QSqlDatabase db, Record& r, const QString& operatorId, QString* error = nullptr);
bool read(QSqlDatabase db, int id, Record* r);

inline const QString InUseText =
    QStringLiteral("该资产已有折旧或设备记录，不能删除！如资产已不再使用，请做资产减少。");
inline const QString ValueHeldText =
    QStringLiteral("该资产有原值或已提折旧，不能删除！如资产已不再使用，请做资产减少。");
enum class RemoveOutcome { Deleted, InUse, HoldsValue, Failed };
// Deletes the asset with its workload rows and unbooked depreciation rows
// in one transaction; refused while a booked depreciation or an equipment
// record names it (InUse), or while it holds a value (原值 or 已提折旧 other
// than 0, read under the row's lock: HoldsValue), which only a disposal
// takes out of the books.
RemoveOutcome remove(QSqlDatabase db, int id);

// The register's list: department and operator names beside the asset's
// columns; `conditions` (" and …", bound values) go after "where 1 = 1".
SqlCondition listStatement(const SqlCondition& conditions);
// The asset query's list: also the category, state, disposal department,
// disposal method and disposal person's names; ordered by code and name.
SqlCondition queryStatement(const SqlCondition& conditions);
// The assets in use within the department scope (no department: visible)
// whose `dateColumn` (BaoyangDate, NextXunjianDate) is set and lies at most
// `days` ahead, overdue ones included; names by join, by code and name.
SqlCondition dueStatement(const QString& dateColumn, int days);

// The register's search ("查询信息", "查询全部"): code, name and model
// contained, the department, the state (0 全部, 1 正常, 2 已减少), within
// the operator's department scope.
struct Search
{
    QString code, name, model;
    int depart = 0;
    int state = 0;
};
SqlCondition searchConditions(const Search& s);

// The import's fields: code and name required; dictionary texts as text,
// the department by name, dates, amounts and months.
QList<ImportField> importFields();

// Assets from a spreadsheet into one category: a code already taken is
// listed with its row and skipped; the figures are derived as the dialog
// derives them.
class AssetImportSink : public ImportSink
{
public:
    AssetImportSink(int category, QString operatorId) : m_category(category), m_operator(std::move(operatorId)) {}
    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("FixedListInfo"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    int m_category;
    QString m_operator;
    DepartmentLookup m_departs;
};

} // namespace Assets
