#pragma once

#include "core/CatalogItems.h"
#include "core/CheckResults.h"
#include "core/SheetImport.h"
#include "core/SqlFilters.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <optional>

// The inspection items (`FixedCheckClass`, filed under the asset
// categories) and the results an inspection record stores for them
// (`FixedCheck_Detail`).  No widgets: the items form, the item dialog and the
// inspection dialog call it.
namespace InspectionItems {

struct Item
{
    int id = 0;        // CheckID; 0: a new item
    int category = 0;  // FixClassID
    QString typeName;  // 巡检大类
    QString minTypeName;
    QVariant lower, upper;  // the bounds as typed (a number or NULL)
    QString successName, errorName, notes;
    QString version;   // as read (core/RecordVersion.h); empty: not compared
};

struct Refusal
{
    QString field;  // the column whose box takes the focus
    QString message;
};
inline const QString DuplicateText = QStringLiteral("巡检类目重复!");

// The first failing check in the dialog's order: "巡检大类不能为空!"; another
// item of the category with the same major class and, when one is given,
// the same minor class ("巡检类目重复!"; an item may keep its own names);
// "通过标题不能为空!"; "未通过标题不能为空!".
std::optional<Refusal> check(QSqlDatabase db, const Item& item);
enum class SaveOutcome { Saved, Changed, Failed };
// Writes the item (trimmed texts, bounds as numbers or NULL) in one
// transaction; an item saved elsewhere since `item.version` was read is
// refused (Changed, nothing written).  Sets `id` of a new one and the
// version the save left.
SaveOutcome save(QSqlDatabase db, Item& item, QSqlError* error = nullptr);
bool read(QSqlDatabase db, int id, Item* item);

// Where the items are kept: by category, a paste takes every column along.
const CatalogItemTable& table();
// The items of a category (bound) as their list shows them, by id.
SqlCondition listStatement(int category);

// Every item of `from` added to `to` in one statement (items of the same
// names there already are doubled); false when it failed.
bool paste(QSqlDatabase db, int from, int to, QSqlError* error = nullptr);

inline const QString UsedText = QStringLiteral("所选巡检参数已有巡检记录，不能删除！");
enum class RemoveOutcome { Removed, Used, Failed };
// Deletes the items in one transaction; refused while a stored result
// points to one of them.
RemoveOutcome remove(QSqlDatabase db, const QList<int>& ids);
// The category's items no result points to, in one statement.
bool removeUnused(QSqlDatabase db, int category, QSqlError* error = nullptr);

// The category whose items apply to the asset (fn_GetFixedCheckClassID); 0
// when none apply.
int categoryFor(QSqlDatabase db, int fixId);
// Every item of `category` once, in CheckID order, with the record's stored
// value, choice and remark (record 0: none), as :category and :record.
QString itemsSql();

// One judged item of an inspection record as the grid holds it.
using Result = CheckResult;
// Replaces the record's results inside the caller's transaction: the old
// rows go (`created` false) and every judged item is written in one
// statement, its value to four places; items without a choice are not
// stored.
bool writeResults(QSqlDatabase db, int record, bool created, const QList<Result>& results, QSqlError& error);

// The import's fields: major class and both titles required.
QList<ImportField> importFields();

// Items from a sheet into one category: the texts at their columns' widths,
// the bounds as numbers or blank; a row the item dialog would refuse (the
// duplicate rule among them) is skipped with its message.
class ItemImportSink : public ImportSink
{
public:
    explicit ItemImportSink(int category) : m_category(category) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("FixedCheckClass"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    int m_category;
};

} // namespace InspectionItems
