#pragma once

#include "core/CatalogItems.h"
#include "core/SheetImport.h"
#include "core/SqlFilters.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The production settings kept per goods catalog node (quality check items,
// process steps) or as one list (safety check items): the rules of their
// editors and their imports (the node operations: core/CatalogItems.h).  Forms call
// these; tests call them without a window.

// A refusal of an editor's checks: the message and the field to focus.
struct ItemProblem
{
    enum class Field { None, TypeName, SuccessName, ErrorName, Code, Name };
    QString message;
    Field field = Field::None;
    bool isEmpty() const { return message.isEmpty(); }
};

// Safety check items (one list) and quality check items (per node).
enum class CheckItemKind { Safety, Quality };

struct CheckItem
{
    int id = 0;    // 0: a new item
    QString version;  // the row's version as read (RecordVersion.h); empty: not compared
    int node = 0;  // the catalog node of a quality item
    QString typeName;
    QString minTypeName;
    QString successName;
    QString errorName;
    QString notes;
    QVariant beginValue;  // quality: number text or NULL
    QVariant endValue;
};

namespace CheckItems {

const CatalogItemTable& table(CheckItemKind kind);
// The items as their list shows them: every safety item by major class and
// id (no node), or the quality items of the bound node by id.
SqlCondition listStatement(CheckItemKind kind, int node);
bool read(QSqlDatabase db, CheckItemKind kind, int id, CheckItem* item);
// The editor's checks in order: the major class, no other item with the same
// major and minor class (a blank minor class compares the major class alone;
// quality items within their node), the pass and fail captions.  False when
// the duplicate query failed; `problem` empty when the item may be saved.
bool check(QSqlDatabase db, CheckItemKind kind, const CheckItem& item, ItemProblem* problem, QSqlError* error);
// Checks and writes the trimmed item in one transaction; a new item gets its
// id, and the item the version the save left.  An item saved elsewhere since
// `item.version` was read is refused with RecordChangedText.  False with the
// problem, or with an empty problem and the error.
bool save(QSqlDatabase db, CheckItemKind kind, CheckItem& item, ItemProblem* problem, QSqlError* error = nullptr);

QList<ImportField> importFields(CheckItemKind kind);

// Items from a sheet into one node (quality) or the list (safety); a row the
// editor would refuse is skipped with the editor's message.
class ItemImportSink : public ImportSink
{
public:
    ItemImportSink(CheckItemKind kind, int node) : m_kind(kind), m_node(node) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return CheckItems::table(m_kind).table; }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    CheckItemKind m_kind;
    int m_node;
};

} // namespace CheckItems

// A process step of a catalog node.
struct ProcessStep
{
    int id = 0;  // 0: a new step
    QString version;  // the row's version as read (RecordVersion.h); empty: not compared
    int node = 0;
    QString code;
    QString name;
    QString note;
    QVariant price;   // number text or NULL
    QVariant weight;  // percent of an order's progress, number text or NULL
    QVariant departId;  // NULL for none
    QVariant sellMan;   // person code, NULL for none
    QString notes;
};

namespace ProcessSteps {

const CatalogItemTable& table();
// A node's steps with the names of their department and person.
QString listStatement();
bool read(QSqlDatabase db, int id, ProcessStep* step);
// The editor's checks: code, name, and no other step of the node with the code.
bool check(QSqlDatabase db, const ProcessStep& step, ItemProblem* problem, QSqlError* error);
// Checks and writes the trimmed step in one transaction; `InputMan` becomes
// `operatorId` while it is empty.  A new step gets its id, and the step the
// version the save left; one saved elsewhere since `step.version` was read
// is refused with RecordChangedText.
bool save(QSqlDatabase db, ProcessStep& step, const QString& operatorId, ItemProblem* problem,
          QSqlError* error = nullptr);

QList<ImportField> importFields();

// Steps from a sheet into one node; a row the editor would refuse is skipped
// with the editor's message.
class StepImportSink : public ImportSink
{
public:
    StepImportSink(int node, QString operatorId) : m_node(node), m_operator(std::move(operatorId)) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return ProcessSteps::table().table; }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    int m_node;
    QString m_operator;
};

} // namespace ProcessSteps
