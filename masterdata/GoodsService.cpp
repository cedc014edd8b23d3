/*
 * Reads, checks, writes, searches, deletes and imports the rows of GoodsInfoList, filed under the
 * nodes of GoodsMulu. An edit starts with `read`, which hands out the row's xmin as its version;
 * `save` locks the row, compares that version, runs `check` and writes, all in one transaction. A
 * delete leaves it to the database's foreign keys to refuse an item in use, and looks up its code
 * after the rollback. An import turns a sheet row into a map keyed by column name, then binds that
 * map to an insert built from the same column tables.
 */
#include "masterdata/GoodsService.h"

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Goods {

namespace {
// Shared by `check` and by the unique-key path in `save`, so the user reads the same words
// whichever of the two finds the duplicate.
const QString kDuplicateGoodsCode = QStringLiteral("商品编号重复!");
// The columns the list and the goods picker show, and what the list's
// actions read (key, node, flags); the dialogs read the whole row by its key.
const QString kGoodsListHead = QStringLiteral(
    "select GoodsCode, SelfCode, ChucangCode, GoodsName, Model, Style, Unit, BuyPrice, SalePrice, Changjia, "
    "GoodsNameMin, Chandi, MaxNumber, MinNumber, left(Memos, 500) as Note, MuluID, GoodsFlag from GoodsInfoList "
    "where ");

// The columns the dialog writes, in the order of `valuesOf`.
const QStringList& goodsColumns()
{
    // `save` pairs these with `valuesOf` by position alone: 25 names here, 25 values there, and a
    // column added to one needs its value at the same place in the other. MuluID is absent, so an
    // update leaves the item under its catalog node whatever `nodeId` says.
    static const QStringList columns{
        QStringLiteral("SelfCode"),    QStringLiteral("GoodsName"),      QStringLiteral("SPType"),
        QStringLiteral("Model"),       QStringLiteral("Style"),          QStringLiteral("Unit"),
        QStringLiteral("ChucangCode"), QStringLiteral("ChucangCode2"),   QStringLiteral("Chandi"),
        QStringLiteral("Changjia"),    QStringLiteral("GoodsNameMin"),   QStringLiteral("Tiji"),
        QStringLiteral("TichengFee"),  QStringLiteral("BuyPrice"),       QStringLiteral("SalePrice"),
        QStringLiteral("SalePrice2"),  QStringLiteral("GoodsJifen"),     QStringLiteral("GoodsYunFee"),
        QStringLiteral("GoodsBanyunFee"), QStringLiteral("Tiaoma"),      QStringLiteral("ShihePmxh"),
        QStringLiteral("Memos"),       QStringLiteral("GoodsFlag"),      QStringLiteral("MaxNumber"),
        QStringLiteral("MinNumber")};
    return columns;
}

// Null numbers go as typed NULLs, so that the server reads them for any column.
QVariant numberOrNull(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v;
}

QVariant wholeOrNull(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : v;
}

// Texts are trimmed here, so the code that is stored is the same one `check` compared.
QVariantList valuesOf(const GoodsRecord& r)
{
    return {r.code.trimmed(),         r.name.trimmed(),          r.type,
            r.model.trimmed(),        r.style.trimmed(),         r.unit.trimmed(),
            r.factoryCode.trimmed(),  r.factoryCode2.trimmed(),  r.origin.trimmed(),
            r.brand.trimmed(),        r.series.trimmed(),        numberOrNull(r.volume),
            numberOrNull(r.commission), numberOrNull(r.buyPrice), numberOrNull(r.salePrice),
            numberOrNull(r.salePrice2), numberOrNull(r.points),  numberOrNull(r.transportFee),
            numberOrNull(r.porterageFee), r.barCode.trimmed(),   r.rangeOfUse.trimmed(),
            r.notes.trimmed(),        r.flags,                   wholeOrNull(r.maxNumber),
            wholeOrNull(r.minNumber)};
}
} // namespace

const CatalogTreeSpec& catalogSpec()
{
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("GoodsMulu");
        t.idColumn = QStringLiteral("MuluID");
        t.nameColumn = QStringLiteral("MuluName");
        t.childrenMessage = QStringLiteral("有下属目录,请先删除下属目录,才能删除!");
        t.deleteChecks = {{QStringLiteral("GoodsInfoList"), QStringLiteral("MuluID"),
                           QStringLiteral("本目录下面有商品数据，不能删除！")}};
        return t;
    }();
    return s;
}

int addNode(QSqlDatabase db, int parentId, const QString& name, QSqlError* error)
{
    return CatalogTree::insertNode(db, catalogSpec(), parentId, {QStringLiteral("MuluName")}, {name.trimmed()}, error);
}

// A failed query and an unknown id both give an empty string, and the error is dropped, so a
// caller can't tell the two apart.
QString nodeName(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    if (!ExecBound(q, QStringLiteral("select MuluName from GoodsMulu where MuluID = ?"), {id}, nullptr) || !q.next())
        return {};
    return q.value(0).toString();
}

QString listStatement()
{
    return kGoodsListHead + QStringLiteral("MuluID = ? order by GoodsCode");
}

bool Search::isBlank() const
{
    return code.trimmed().isEmpty() && name.trimmed().isEmpty() && factoryCode.trimmed().isEmpty()
           && model.trimmed().isEmpty();
}

SqlCondition searchStatement(const Search& search)
{
    // The constant 1 = 1 lets each condition be added with a leading "and", whether or not another
    // precedes it. With only code and model filled, the text ends: where 1 = 1 and (code
    // condition) and (model condition) order by GoodsCode.
    SqlCondition statement{kGoodsListHead + QStringLiteral("1 = 1"), {}};
    const QList<QPair<QString, QString>> fields{{QStringLiteral("SelfCode"), search.code},
                                                {QStringLiteral("GoodsName"), search.name},
                                                {QStringLiteral("ChucangCode"), search.factoryCode},
                                                {QStringLiteral("Model"), search.model}};
    for (const auto& [column, text] : fields) {
        const SqlCondition c = ContainsCondition({column}, text);
        if (c.isEmpty())
            continue;
        statement.sql += QStringLiteral(" and ") + c.sql;
        statement.values += c.values;
    }
    statement.sql += QStringLiteral(" order by GoodsCode");
    return statement;
}

// Stops at the first failure, so one problem is reported at a time with the field it concerns. A
// failed query comes back as a problem too, with the database's text and Field::None, so an
// unanswered duplicate check blocks the save.
Problem check(QSqlDatabase db, const GoodsRecord& record)
{
    const QString code = record.code.trimmed();
    if (code.isEmpty())
        return {QStringLiteral("商品编号不能为空!"), Problem::Field::Code};
    // A new item has id 0, so GoodsCode <> 0 excludes no stored key, while item 42 being edited is
    // not counted as its own duplicate. The test is a plain =, so whether letter case matters is
    // settled by the column, not here.
    QSqlQuery q(db);
    QSqlError error;
    // another item: in modify mode the item's own row never counts
    if (!ExecBound(q, QStringLiteral("select 1 from GoodsInfoList where SelfCode = ? and GoodsCode <> ? limit 1"),
                  {code, record.id}, &error))
        return {error.text(), Problem::Field::None};
    if (q.next())
        return {kDuplicateGoodsCode, Problem::Field::Code};
    if (record.name.trimmed().isEmpty())
        return {QStringLiteral("商品名称不能为空!"), Problem::Field::Name};
    return {};
}

// Returns false both for a failed query, which is logged, and for a missing row, which is not. The
// record is filled only after a row was found, so on false it keeps its old contents.
bool read(QSqlDatabase db, int id, GoodsRecord* record)
{
    QSqlQuery q(db);
    QSqlError error;
    // xmin is PostgreSQL's id of the transaction that wrote this row version, so an update by
    // another session changes it; `save` compares it.
    if (!ExecBound(q, QStringLiteral("select *, xmin::text as RowVersion from GoodsInfoList where GoodsCode = ?"), {id},
                   &error)) {
        LogIgnoredError(error, QStringLiteral("GoodsService.read"), {});
        return false;
    }
    if (!q.next())
        return false;
    auto text = [&q](const char* field) { return q.value(QLatin1String(field)).toString().trimmed(); };
    // Keeps a NULL as a null QVariant, so an empty price goes back to the table as NULL and does
    // not turn into 0.
    auto value = [&q](const char* field) { return q.value(QLatin1String(field)); };
    GoodsRecord& r = *record;
    r.id = id;
    r.nodeId = value("MuluID").toInt();
    r.code = text("SelfCode");
    r.name = text("GoodsName");
    r.type = value("SPType").toInt();
    r.model = text("Model");
    r.style = text("Style");
    r.unit = text("Unit");
    r.factoryCode = text("ChucangCode");
    r.factoryCode2 = text("ChucangCode2");
    r.origin = text("Chandi");
    r.brand = text("Changjia");
    r.series = text("GoodsNameMin");
    r.volume = value("Tiji");
    r.commission = value("TichengFee");
    r.buyPrice = value("BuyPrice");
    r.salePrice = value("SalePrice");
    r.salePrice2 = value("SalePrice2");
    r.points = value("GoodsJifen");
    r.transportFee = value("GoodsYunFee");
    r.porterageFee = value("GoodsBanyunFee");
    r.barCode = text("Tiaoma");
    r.rangeOfUse = text("ShihePmxh");
    r.notes = value("Memos").toString();
    r.flags = value("GoodsFlag").toInt();
    r.maxNumber = value("MaxNumber");
    r.minNumber = value("MinNumber");
    r.version = value("RowVersion").toString();
    return true;
}

bool save(QSqlDatabase db, GoodsRecord& record, Problem* problem, QSqlError* error)
{
    const bool adding = record.id <= 0;
    const QVariantList values = valuesOf(record);
    const QStringList& columns = goodsColumns();
    // These live outside the transaction body so that the record is touched only after it
    // succeeded; a refused or failed save leaves the caller's id and version as they were.
    Problem refusal;
    int newId = 0;
    QString version;
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        refusal = {};
        if (!adding) {
            // The lock comes before the comparison: from here to the commit no other session can
            // update the row, so the version compared is still the current one when the update
            // runs.
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("GoodsInfoList"), QStringLiteral("GoodsCode = :key"),
                                {{QStringLiteral(":key"), record.id}}, row, err))
                return false;
            if (row.changedSince(record.version)) {
                refusal = {RecordChangedText, Problem::Field::None};
                return false;
            }
        }
        // Two workstations can both pass this check at the same moment. The unique key then
        // refuses the later write with SQLSTATE 23505, which is turned into the same refusal after
        // the transaction.
        refusal = check(db, record);
        if (!refusal.isEmpty())
            return false;
        if (adding) {
            // One mark more than the columns, for MuluID: 26 marks for 25 columns, with `nodeId`
            // bound first. InsertDate needs none, as the server's clock fills it.
            QStringList marks(columns.size() + 1, QStringLiteral("?"));
            if (!ExecBound(q, QStringLiteral("insert into GoodsInfoList (MuluID, %1, InsertDate) values (%2, "
                                            "localtimestamp(0)) returning GoodsCode, xmin::text")
                                 .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          QVariantList{record.nodeId} + values, &err))
                return false;
            if (!q.next())
                return false;
            newId = q.value(0).toInt();
            version = q.value(1).toString();
            return true;
        }
        // Builds "SelfCode = ?, GoodsName = ?, ..." so that the 25 values bind in column order and
        // the key goes last, to the mark in the where clause.
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        if (!ExecBound(q, QStringLiteral("update GoodsInfoList set %1 where GoodsCode = ? returning xmin::text")
                              .arg(sets.join(QStringLiteral(", "))),
                      values + QVariantList{record.id}, &err))
            return false;
        if (!q.next())
            return false;
        version = q.value(0).toString();
        return true;
    }, &failure);
    // Only now is the record changed. Taking over the new version lets the same record be saved
    // again; with the old one the next save would be refused as changed by someone else.
    if (done) {
        if (adding)
            record.id = newId;
        record.version = version;
        return true;
    }
    // another workstation stored the code meanwhile
    if (failure.nativeErrorCode() == QLatin1String("23505"))
        refusal = {kDuplicateGoodsCode, Problem::Field::Code};
    if (problem)
        *problem = refusal;
    // Logs only what no refusal explains; a duplicate code is an answer for the user and stays out
    // of the log.
    if (failure.isValid() && refusal.isEmpty())
        LogIgnoredError(failure, QStringLiteral("GoodsService.save"), {});
    if (error)
        *error = failure;
    return false;
}

// All ids go or none: the first refused delete ends the loop and rolls back those before it. An
// empty list deletes nothing and counts as Deleted.
RemoveOutcome remove(QSqlDatabase db, const QVariantList& ids, QString* inUse, QSqlError* error, QString* openingStore)
{
    QVariant usedId;
    bool used = false;
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        used = false;
        // One statement per id, so that the failing item is known; a single delete of all keys
        // would not tell which one was in use.
        for (const QVariant& id : ids) {
            if (!ExecBound(q, QStringLiteral("delete from GoodsInfoList where GoodsCode = ?"), {id},
                          &err)) {
                // a key of a row that names the item refuses it: name it
                if (IsForeignKeyViolation(err)) {
                    used = true;
                    usedId = id;
                }
                return false;
            }
        }
        return true;
    }, &failure);
    if (done)
        return RemoveOutcome::Deleted;
    if (used) {
        // The transaction is rolled back by now, so the row exists again and its code can be read.
        // The key number stands in when that read gives nothing.
        QString usedCode = usedId.toString();
        QSqlQuery c(db);
        if (ExecBound(c, QStringLiteral("select SelfCode from GoodsInfoList where GoodsCode = ?"), {usedId}, nullptr)
            && c.next())
            usedCode = c.value(0).toString();
        if (inUse)
            *inUse = usedCode;
        // the words point to the 库房期初 when nothing but a store's opening holds it
        QString store;
        // The function's answer is taken as the name of the store whose opening holds the item; an
        // empty or failed answer falls back to the general InUse.
        if (ExecBound(c, QStringLiteral("select goods_held_by_opening_alone(?)"), {usedId}, nullptr) && c.next())
            store = c.value(0).toString();
        if (store.isEmpty())
            return RemoveOutcome::InUse;
        if (openingStore)
            *openingStore = store;
        return RemoveOutcome::HeldByOpening;
    }
    LogIgnoredError(failure, QStringLiteral("GoodsService.remove"), {});
    if (error)
        *error = failure;
    return RemoveOutcome::Failed;
}

QString removeRefusal(RemoveOutcome outcome, const QString& code, const QString& openingStore, bool several)
{
    QString words;
    // Failed and Deleted return at once, so for a batch the sentence that nothing was deleted is
    // added only to the two refusals that name an item.
    switch (outcome) {
    case RemoveOutcome::InUse: words = QStringLiteral("商品“%1”已有单据或库存记录，不能删除！").arg(code); break;
    case RemoveOutcome::HeldByOpening:
        words = QStringLiteral("商品“%1”在“%2”的库房期初中有数量或单价，不能删除！").arg(code, openingStore);
        break;
    case RemoveOutcome::Failed: return QStringLiteral("删除失败！");
    case RemoveOutcome::Deleted: return {};
    }
    return several ? words + QStringLiteral("没有删除任何商品。") : words;
}

QList<ImportField> importFields()
{
    // The first string is the key under which `convert` looks for the cell, so it must match the
    // keys of the import tables below. The two fields marked true are those whose blank makes
    // `convert` refuse the row.
    return MakeImportFields({{"SelfCode", "商品编号", true},      {"GoodsName", "商品名称", true},
                             {"SPType", "商品类型", false},       {"Model", "型号", false},
                             {"Style", "规格", false},            {"Unit", "单位", false},
                             {"ChucangCode", "出厂编码", false},  {"ChucangCode2", "出厂编码2", false},
                             {"GoodsNameMin", "系列", false},     {"Changjia", "品牌", false},
                             {"Tiji", "体积大小", false},         {"TichengFee", "单件提成", false},
                             {"BuyPrice", "采购价格", false},     {"SalePrice", "销售价格", false},
                             {"SalePrice2", "销售价格2", false},  {"GoodsJifen", "商品积分", false},
                             {"GoodsYunFee", "运输费", false},    {"GoodsBanyunFee", "搬运费", false},
                             {"Tiaoma", "条码", false},           {"ShihePmxh", "适合范围", false},
                             {"Memos", "备注", false}});
}

// Anything but "辅料", a blank cell included, is taken as 1; "商品" itself is not tested for.
int importType(const QString& text)
{
    return text.trimmed() == QStringLiteral("辅料") ? 0 : 1;
}

namespace {
const QList<ImportTextColumn>& goodsImportTexts()
{
    static const QList<ImportTextColumn> texts = {
        {"SelfCode", "商品编号", 50},      {"GoodsName", "商品名称", 100},     {"Model", "型号", 100},
        {"Style", "规格", 100},            {"Unit", "单位", 10},               {"ChucangCode", "出厂编码", 50},
        {"ChucangCode2", "出厂编码2", 50}, {"GoodsNameMin", "系列", 50},       {"Changjia", "品牌", 50},
        {"Tiaoma", "条码", 50},            {"ShihePmxh", "适合范围", 100},     {"Memos", "备注", 0}};
    return texts;
}

const QList<ImportFieldRow>& goodsImportNumbers()
{
    static const QList<ImportFieldRow> numbers = {
        {"Tiji", "体积大小", false},      {"TichengFee", "单件提成", false}, {"BuyPrice", "采购价格", false},
        {"SalePrice", "销售价格", false}, {"SalePrice2", "销售价格2", false}, {"GoodsJifen", "商品积分", false},
        {"GoodsYunFee", "运输费", false}, {"GoodsBanyunFee", "搬运费", false}};
    return numbers;
}
} // namespace

const QStringList& importColumns()
{
    // Derived from the two tables, so a column added to one reaches the insert and `write` without
    // further change: 12 texts, 8 numbers and SPType, 21 in all. SPType comes on its own because
    // `importType` turns its text into a number.
    static const QStringList columns = [] {
        QStringList c;
        for (const ImportTextColumn& t : goodsImportTexts())
            c << QLatin1String(t.key);
        for (const ImportFieldRow& n : goodsImportNumbers())
            c << QLatin1String(n.key);
        c << QStringLiteral("SPType");
        return c;
    }();
    return columns;
}

QString importInsertStatement()
{
    QStringList marks;
    for (const QString& c : importColumns())
        marks << QLatin1Char(':') + c;
    // The conflict clause needs a unique index on SelfCode. A duplicate then affects no row and
    // raises no error, so a transaction around the import stays usable for the rows that follow.
    return QStringLiteral("insert into GoodsInfoList (MuluID, GoodsFlag, InsertDate, %1) values (:MuluID, 0, "
                          "localtimestamp(0), %2) on conflict (SelfCode) do nothing")
        .arg(importColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Stops at the first cell it can't take; the record may then be half filled and must not be
// written.
bool GoodsImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    if (!ImportTexts(row, goodsImportTexts(), record, reason))
        return false;
    if (record->value(QStringLiteral("SelfCode")).toString().isEmpty()) {
        *reason = QStringLiteral("商品编号为空");
        return false;
    }
    if (record->value(QStringLiteral("GoodsName")).toString().isEmpty()) {
        *reason = QStringLiteral("商品名称为空");
        return false;
    }
    for (const ImportFieldRow& n : goodsImportNumbers()) {
        // as the goods editor's boxes take them (digits and a point, no
        // sign): prices and fees as money, volume and points with any places
        const QString key = QLatin1String(n.key);
        const FigureBox box = key == QLatin1String("Tiji") || key == QLatin1String("GoodsJifen")
                                  ? FigureBox::decimals()
                                  : FigureBox::money();
        QVariant number;
        if (!ImportNumber(row.value(key), box, &number)) {
            *reason = FigureRefusal(QString::fromUtf8(n.caption), row.text(key), box);
            return false;
        }
        record->insert(QLatin1String(n.key), number);
    }
    record->insert(QStringLiteral("SPType"), importType(row.text(QStringLiteral("SPType"))));
    return true;
}

ImportSink::Outcome GoodsImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                           QSqlError* error)
{
    static const QString insert = importInsertStatement();
    QVariantMap values{{QStringLiteral(":MuluID"), m_nodeId}};
    for (const QString& c : importColumns())
        values.insert(QLatin1Char(':') + c, record.value(c));
    QSqlQuery* q = RunCached(db, insert, values, error);
    if (!q)
        return Outcome::Failed;
    // No affected row without an error means that the conflict clause took effect, so the code
    // exists already.
    if (q->numRowsAffected() > 0)
        return Outcome::Written;
    *reason = QStringLiteral("商品编号已存在：") + record.value(QStringLiteral("SelfCode")).toString();
    return Outcome::Skipped;
}

} // namespace Goods
