#pragma once

#include "core/CatalogTree.h"
#include "core/SheetImport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// `GoodsFlag` bits.
enum TGoodsFlag { gfDisabled = 1, gfAllowNegative = 2 };

// One goods item (`GoodsInfoList`) as the edit dialog writes it.  Numbers
// that may be empty are QVariants: a null one is stored as NULL.
struct GoodsRecord
{
    int id = 0;      // GoodsCode; 0: a new item
    QString version; // the row's version as read (RecordVersion.h); a save refuses an item changed since
    int nodeId = 0;  // MuluID, the catalog node it is filed under
    QString code;    // SelfCode
    QString name;
    int type = 1;    // SPType: 0 "辅料", 1 "商品"
    QString model;
    QString style;
    QString unit;
    QString factoryCode;
    QString factoryCode2;
    QString origin;   // Chandi
    QString brand;    // Changjia
    QString series;   // GoodsNameMin
    QVariant volume;  // Tiji
    QVariant commission;  // TichengFee
    QVariant buyPrice;
    QVariant salePrice;
    QVariant salePrice2;
    QVariant points;      // GoodsJifen
    QVariant transportFee;  // GoodsYunFee
    QVariant porterageFee;  // GoodsBanyunFee
    QString barCode;   // Tiaoma
    QString rangeOfUse;  // ShihePmxh
    QString notes;     // Memos
    int flags = 0;     // TGoodsFlag bits
    QVariant maxNumber;
    QVariant minNumber;
};

// Goods and their catalog: the rules of the goods list and its dialogs,
// callable without a window.
namespace Goods {

// The catalog as the goods list edits it: a node keeps its sub-nodes and goods.
const CatalogTreeSpec& catalogSpec();
// Adds a catalog node under parentId (-1: a new root); its id, or -1.
int addNode(QSqlDatabase db, int parentId, const QString& name, QSqlError* error = nullptr);
// The name of a node; empty when there is none.
QString nodeName(QSqlDatabase db, int id);

// The list of one node (its MuluID bound) with the remark as `Note`, in the
// order the goods were made; the goods list and the goods picker show it.
QString listStatement();
// The search: every non-blank text is contained in its column (code, name,
// factory code, model), letter case ignored; no text at all lists every item.
struct Search
{
    QString code;
    QString name;
    QString factoryCode;
    QString model;
    bool isBlank() const;
};
SqlCondition searchStatement(const Search& search);

// The first failed check, in order: blank code, a code another item holds
// (letter case and blanks around it ignored), blank name.
struct Problem
{
    enum class Field { None, Code, Name };
    QString message;
    Field field = Field::None;
    bool isEmpty() const { return message.isEmpty(); }
};
Problem check(QSqlDatabase db, const GoodsRecord& record);

bool read(QSqlDatabase db, int id, GoodsRecord* record);
// Checks and writes in one transaction (a new row gets its id and the
// server's time as `InsertDate`; the record the version the save left); an
// item changed since `record.version` was read is refused with
// RecordChangedText.  `problem` holds a refusal.  True when saved.
bool save(QSqlDatabase db, GoodsRecord& record, Problem* problem, QSqlError* error = nullptr);

// Deletes goods items in one transaction; an item that a row of another table
// names (every such table declares its key) deletes nothing and is named in
// `inUse` by its code.  Its 库房期初 lines of 0 and its balance rows that
// hold nothing go with it.  HeldByOpening: what holds it is only a store's
// 库房期初 (a line with a quantity or a price, and what it posted), that
// store's name in `openingStore`.
enum class RemoveOutcome { Deleted, InUse, HeldByOpening, Failed };
RemoveOutcome remove(QSqlDatabase db, const QVariantList& ids, QString* inUse = nullptr, QSqlError* error = nullptr,
                     QString* openingStore = nullptr);
// The words of a refused delete of the item of that code (`several`: one of
// a batch, none of which was deleted).
QString removeRefusal(RemoveOutcome outcome, const QString& code, const QString& openingStore, bool several);

// The fields of the goods import ("商品信息导入").
QList<ImportField> importFields();
// A goods type as the import reads it: "辅料" is 0, any other text "商品" (1).
int importType(const QString& text);
// The columns an imported record holds, in the order of the import's insert.
const QStringList& importColumns();
// The import's insert: ":MuluID" and ":" + each of `importColumns` bound; a
// code that exists inserts nothing.
QString importInsertStatement();

// Writes imported goods under one catalog node.  A code that exists (letter
// case and blanks around ignored) is skipped and named, never overwritten.
class GoodsImportSink : public ImportSink
{
public:
    explicit GoodsImportSink(int nodeId) : m_nodeId(nodeId) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("GoodsInfoList"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    int m_nodeId;
};

} // namespace Goods
