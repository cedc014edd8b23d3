#include "warehouse/StockDocumentService.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/DocumentPartner.h"
#include "masterdata/Journal.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {

// The postings a save of the kind removes before it writes again: its own
// kind's (and those that count as its own), never a settlement's.
QList<TLedgerDataType> postingKinds(const StockDocTraits& t)
{
    if (!t.ownPostings.isEmpty())
        return t.ownPostings;
    return {*t.ledger};
}

const QString KindPrintedRefusal = QStringLiteral("该单已经打印,不能再做修改操作！");

QString NumericArray(const QList<Decimal4>& values)
{
    QStringList parts;
    for (Decimal4 v : values)
        parts << v.toString();
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString lineState(const DocumentLine& l)
{
    const QString state = l.goodsState.trimmed();
    return state.isEmpty() ? GoodsStates().first() : state;
}

// The balance rows (store, goods, state) the lists name, each once.
qsizetype distinctKeys(const QList<int>& stores, const QList<int>& goods, const QStringList& states)
{
    QSet<QString> keys;
    for (qsizetype i = 0; i < stores.size(); ++i)
        keys.insert(QStringLiteral("%1\x1f%2\x1f%3").arg(stores[i]).arg(goods[i]).arg(states[i]));
    return keys.size();
}


// Runs a cached statement; false with `error` set on failure.
QSqlQuery* Run(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, QSqlError& error)
{
    return RunCached(db, sql, values, &error);
}

const QString SaveTestSql = QStringLiteral(
    "select LineNo, SelfCode, GoodsName from stock_save_test(cast(:lockStores as integer[]), "
    "cast(:lockGoods as integer[]), cast(:lockStates as varchar[]), :store, cast(:goods as integer[]), "
    "cast(:states as varchar[]), cast(:amounts as numeric[]), :test, :exclude)");

// The family's header columns and their values (":" + name in lower case
// binds them); a kind's own columns follow as ":h_" + name.
const QString HeaderColumns = QStringLiteral(
    "InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, DepartID, SellMan, ShiyongMan, ZDMan, UserName, "
    "UserTele, UserAddress, Note, YewuCode, YewuFlag, SonghuoDate, DJMoneys");
const QString HeaderValues = QStringLiteral(
    ":no, :type, :flags, coalesce(cast(:date as timestamp), localtimestamp), :store, :client, :depart, :sellMan, "
    ":shiyongMan, :zdMan, :userName, :userTele, :userAddress, :note, :yewuCode, :yewuFlag, "
    "cast(:songhuo as timestamp), cast(:money as numeric(18,4))");
const QString HeaderUpdates = QStringLiteral(
    "InOutNo = :no, InOutDate = coalesce(cast(:date as timestamp), localtimestamp), StoreID = :store, "
    "ClientID = :client, DepartID = :depart, SellMan = :sellMan, ShiyongMan = :shiyongMan, ZDMan = :zdMan, "
    "UserName = :userName, UserTele = :userTele, UserAddress = :userAddress, Note = :note, "
    "YewuCode = :yewuCode, YewuFlag = :yewuFlag, "
    "SonghuoDate = case when :setSonghuo then cast(:songhuo as timestamp) else SonghuoDate end, "
    "DJMoneys = cast(:money as numeric(18,4))");

// The value text of a declared column: its placeholder, cast as the column
// is typed.  The names come from the kind's declaration, checked against the
// tables' own columns when the kind was registered.
QString ColumnValue(const StockDocColumn& c, const QString& prefix)
{
    const QString p = QLatin1Char(':') + prefix + c.name;
    switch (c.type) {
    case StockDocColumn::Money: return QStringLiteral("cast(%1 as numeric(18,4))").arg(p);
    case StockDocColumn::Time: return QStringLiteral("cast(%1 as timestamp)").arg(p);
    case StockDocColumn::Integer: return QStringLiteral("cast(%1 as integer)").arg(p);
    case StockDocColumn::Text: break;
    }
    return p;
}

QVariant ColumnBinding(const StockDocColumn& c, const QVariant& v)
{
    const bool blank = v.isNull() || !v.isValid();
    switch (c.type) {
    case StockDocColumn::Money:
        if (v.metaType() == QMetaType::fromType<Decimal4>())
            return v.value<Decimal4>().toSql();
        return blank ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
    case StockDocColumn::Time:
        return blank ? QVariant(QMetaType(QMetaType::QString)) : NaiveTime(v.toDateTime());
    case StockDocColumn::Integer:
        return blank ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::number(v.toInt()));
    case StockDocColumn::Text:
        break;
    }
    return blank ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString().trimmed());
}

void BindColumns(const QList<StockDocColumn>& columns, const QVariantMap& values, const QString& prefix,
                 QVariantMap& into)
{
    for (const StockDocColumn& c : columns)
        into.insert(QLatin1Char(':') + prefix + c.name, ColumnBinding(c, values.value(c.name)));
}

QString InsertHeaderSql(const QList<StockDocColumn>& more)
{
    QString columns = HeaderColumns, values = HeaderValues;
    for (const StockDocColumn& c : more) {
        columns += QStringLiteral(", ") + c.name;
        values += QStringLiteral(", ") + ColumnValue(c, QStringLiteral("h_"));
    }
    return QStringLiteral("insert into StoreGoodsInOut (%1) values (%2) returning InOutRecnum").arg(columns, values);
}

QString UpdateHeaderSql(const QList<StockDocColumn>& more)
{
    QString updates = HeaderUpdates;
    for (const StockDocColumn& c : more)
        updates += QStringLiteral(", ") + c.name + QStringLiteral(" = ") + ColumnValue(c, QStringLiteral("h_"));
    return QStringLiteral("update StoreGoodsInOut set %1 where InOutRecnum = :key and InOutType = :type").arg(updates);
}

QString ArrayType(StockDocColumn::Type type)
{
    switch (type) {
    case StockDocColumn::Money: return QStringLiteral("numeric(18,4)[]");
    case StockDocColumn::Time: return QStringLiteral("timestamp[]");
    case StockDocColumn::Integer: return QStringLiteral("integer[]");
    case StockDocColumn::Text: break;
    }
    return QStringLiteral("text[]");
}

// All lines of one row in one insert, in the document's order (the keys
// follow it, which pairs a two-row document's lines by position).  The
// lines travel as one array per column (":goods", ":states", ":amounts",
// ":prices", ":notes", ":l_" + a declared column's name); a declared column
// with a value is computed in place; cost: the CBPrice value text over the
// unnested line `l`, empty for none.
QString InsertLinesSql(const QString& cost, const QList<StockDocColumn>& more)
{
    QString columns = QStringLiteral("InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice");
    QString values = QStringLiteral(":doc, l.goods, l.state, l.amount, l.price");
    // The goods travel through a sub-select, so that the server counts the
    // lines the same whether it plans for the bound arrays or for any: the
    // plan it keeps then serves every document instead of one being made
    // afresh for each.
    QString arrays = QStringLiteral(
        "(select cast(:goods as integer[])), cast(:states as varchar[]), cast(:amounts as numeric(18,4)[]), "
        "cast(:prices as numeric(18,4)[]), cast(:notes as text[])");
    QString names = QStringLiteral("goods, state, amount, price, notes");
    if (!cost.isEmpty()) {
        columns += QStringLiteral(", CBPrice");
        values += QStringLiteral(", ") + cost;
    }
    columns += QStringLiteral(", Notes");
    values += QStringLiteral(", l.notes");
    for (int i = 0; i < more.size(); ++i) {
        const QString field = QStringLiteral("x%1").arg(i);
        columns += QStringLiteral(", ") + more[i].name;
        if (!more[i].value.isEmpty()) {
            values += QStringLiteral(", cast((%1) as %2)").arg(more[i].value, ArrayType(more[i].type).chopped(2));
            continue;
        }
        values += QStringLiteral(", l.") + field;
        arrays += QStringLiteral(", cast(:l_%1 as %2)").arg(more[i].name, ArrayType(more[i].type));
        names += QStringLiteral(", ") + field;
    }
    return QStringLiteral("insert into StoreGoodsInOutDetail (%1) select %2 from unnest(%3) with ordinality "
                          "as l(%4, ord) order by l.ord")
        .arg(columns, values, arrays, names);
}

// Out lines at the store's cost, at their own price (the price adjustment's
// old price), and in lines.
const QString StoreCost = QStringLiteral("round(fn_StoreNumber_CB(:store, l.goods, l.state, l.amount), 4)");
const QString LinePriceCost = QStringLiteral("l.price");

// The number of a new document: the series' next code (taken once for both
// rows of a two-row kind), else the key as text.
const QString NumberNewDocumentSql = QStringLiteral(
    "with code as (select case when :series > 0 then nullif(trim(fn_TakeDanCode(localtimestamp, :series)), '') "
    "end as no) "
    "update StoreGoodsInOut set InOutNo = coalesce(code.no, :keyText) from code "
    "where InOutRecnum in (:key, :inKey) and InOutType = :type returning InOutNo");

// Both marks of a document written approved, row by row: the out row first,
// so that its lines leave at the cost held before the in row's arrive.
const QString MarkSavedSql = QStringLiteral(
    "update StoreGoodsInOut set InOutFlags = InOutFlags | 6, PrintMan = :op, CheckMan = :op, "
    "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp, CheckDate = localtimestamp "
    "where InOutRecnum = :key and InOutType = :type");

} // namespace

Decimal4 DocumentMoney(const QList<DocumentLine>& lines)
{
    Decimal4 total;
    for (const DocumentLine& l : lines)
        total += l.salePrice * l.amount;
    return total;
}

StockDocSettings StockDocSettings::fromLogin()
{
    StockDocSettings s;
    s.operatorId = DM_data->LoginUserID;
    s.approveSeparately = DM_data->SysParams[27];
    s.postOnApproval = DM_data->SysParams[28];
    s.allowNegativeStock = DM_data->SysParams[30];
    return s;
}

struct StockDocumentService::Rows
{
    struct Row
    {
        int key = 0;
        int flags = 0;
        int storeId = 0;
        int clientId = 0;
        QString version;  // the row's version (RowVersion) as locked
        bool onItsWay = false; // its goods are on their way out (dispatched, not approved)
    };
    QList<Row> rows;  // in key order
    QString number;
    Row main;         // the one row, or the out row of a two-row kind
    QString shortage; // the approval test's refusal, when it ran and failed

    bool found() const { return !rows.isEmpty(); }
    bool onItsWay() const
    {
        for (const Row& r : rows)
            if (r.onItsWay)
                return true;
        return false;
    }
    bool any(int bit) const
    {
        for (const Row& r : rows)
            if (r.flags & bit)
                return true;
        return false;
    }
    QList<int> keys() const
    {
        QList<int> k;
        for (const Row& r : rows)
            k << r.key;
        return k;
    }
    QList<int> outKeys() const
    {
        QList<int> k;
        for (const Row& r : rows)
            if (r.flags & dsOutSide)
                k << r.key;
        return k;
    }
    int inKey() const
    {
        for (const Row& r : rows)
            if (!(r.flags & dsOutSide))
                return r.key;
        return 0;
    }
};

StockDocumentService::Balances StockDocumentService::approvalBalances() const
{
    const bool tests = m_traits->test == StockTest::OutLines || m_traits->test == StockTest::NegatedInLines;
    if (tests && m_settings.allowNegativeStock != 1)
        return Balances::LockAndTest;
    // one row's approval moves its balance rows in the order the locks would
    // take them (the trigger's goods order in its one store): nothing to take
    // first unless it reads them for an out row's cost
    return m_traits->twoRows || m_traits->outSide ? Balances::Lock : Balances::None;
}

StockDocumentService StockDocumentService::ofLogin(TStockDocType kind)
{
    return StockDocumentService(DM_data->db(), kind, StockDocSettings::fromLogin());
}

StockDocumentService::StockDocumentService(QSqlDatabase db, TStockDocType kind, StockDocSettings settings)
    : m_db(db), m_traits(&RegisteredStockDocTraits(kind)), m_settings(std::move(settings))
{
    QString misfit;
    if (!VerifyStockDocColumns(db, &misfit))
        qFatal("%s", qPrintable(misfit));
}

bool StockDocumentService::refuseMissingStep(DocumentStep step, StepOutcome& out) const
{
    if (m_traits->offers(step))
        return false;
    out.status = StepOutcome::Refused;
    out.message = m_traits->caption + QStringLiteral("没有此操作！");
    return true;
}

bool StockDocumentService::runAfterMarks(DocumentStep step, const StockDocument* doc, const QList<int>& keys,
                                         StepOutcome& out, QSqlError& error, const StepWrites& writes) const
{
    StockDocStep context{step, m_db, doc, keys, out, error, m_settings.operatorId};
    return (!m_traits->hooks.afterMarks || m_traits->hooks.afterMarks(context)) && (!writes || writes(context));
}

QString StockDocumentService::shortageText(const QString& selfCode, const QString& goodsName, const QString& tail)
{
    return QStringLiteral("商品编号/名称:") + selfCode + QLatin1Char('/') + goodsName + tail;
}

QString StockDocumentService::wrongSignText(int lineNo, const DocumentLine& line)
{
    const QString goods = line.selfCode.trimmed().isEmpty()
                              ? QString()
                              : QStringLiteral("商品编号/名称:") + line.selfCode.trimmed() + QLatin1Char('/') + line.goodsName;
    return QStringLiteral("第%1行%2：退货数量不能为正数！").arg(lineNo).arg(goods);
}

// Locks the document's rows (both rows of a two-row kind, found by number and
// kind) and reads their flags as they are now.  With `balances` it then locks
// the balance rows of their lines and, for a test, finds the first out line
// short of stock, all in the same statement.
bool StockDocumentService::lockRows(int key, Rows& rows, QSqlError& error, Balances balances)
{
    rows = Rows();
    // two texts for the rows, so that each keeps a plan on its index
    // built once: every step of every document locks its rows here
    static const QString columns =
        QStringLiteral("select InOutRecnum, InOutFlags, StoreID, coalesce(ClientID, 0) as ClientID, "
                       "InOutNo, xmin::text as RowVersion, ")
        + DispatchOpenValue() + QStringLiteral(" as OnItsWay from StoreGoodsInOut ");
    const QString documentRows =
        columns
        + (m_traits->twoRows ? QStringLiteral("where InOutType = :type and (InOutRecnum = :key "
                                              "or InOutNo = (select x.InOutNo from StoreGoodsInOut x "
                                              "where x.InOutRecnum = :key and x.InOutType = :type)) "
                                              "order by InOutRecnum for update")
                             : QStringLiteral("where InOutRecnum = :key and InOutType = :type for update"));
    QVariantMap values{{QStringLiteral(":type"), int(m_traits->kind)}, {QStringLiteral(":key"), key}};
    QString sql = documentRows;
    if (balances != Balances::None) {
        // the rows are locked before the balances: d is read whole first
        sql = QStringLiteral("with d as materialized (") + documentRows
              + QStringLiteral("), t as (select * from stock_approval_test(array(select InOutRecnum from d), "
                               "array(select InOutRecnum from d where InOutFlags & 1 = 1 or :inRows), :run)) "
                               "select d.*, (select SelfCode from t), (select GoodsName from t) from d "
                               "order by d.InOutRecnum");
        values.insert(QStringLiteral(":run"), balances == Balances::LockAndTest);
        // a kind whose in lines take stock away has its in rows tested too
        values.insert(QStringLiteral(":inRows"), m_traits->test == StockTest::NegatedInLines);
    }
    QSqlQuery* q = Run(m_db, sql, values, error);
    if (!q)
        return false;
    while (q->next()) {
        Rows::Row r{q->value(0).toInt(), q->value(1).toInt(), q->value(2).toInt(), q->value(3).toInt(),
                    q->value(5).toString(), q->value(6).toBool()};
        rows.rows << r;
        if (r.key == key)
            rows.number = q->value(4).toString();
        if (balances == Balances::LockAndTest && !q->value(7).isNull() && rows.shortage.isEmpty())
            rows.shortage =
                shortageText(q->value(7).toString(), q->value(8).toString(), QStringLiteral("是负库不允许审核！"));
    }
    for (const Rows::Row& r : rows.rows)
        if (r.key == key)
            rows.main = r;
    if (m_traits->twoRows)
        for (const Rows::Row& r : rows.rows)
            if (r.flags & dsOutSide)
                rows.main = r;
    return true;
}

bool StockDocumentService::mark(const Rows& rows, int bits, QSqlError& error)
{
    // A one-row document's row by its key alone: the server keeps one plan
    // of a look-up by key for it, where a list of keys is planned afresh
    // every time and read slower.
    const QList<int> keys = rows.keys();
    const QString set = bits == dsPrinted ? QStringLiteral("InOutFlags = InOutFlags | 2, PrintMan = :op, "
                                                           "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp")
                                          : QStringLiteral("InOutFlags = InOutFlags | 4, CheckMan = :op, "
                                                           "CheckDate = localtimestamp");
    QVariantMap values{{QStringLiteral(":op"), m_settings.operatorId}, {QStringLiteral(":type"), int(m_traits->kind)}};
    if (keys.size() == 1)
        values.insert(QStringLiteral(":key"), keys.first());
    else
        values.insert(QStringLiteral(":keys"), IntArray(keys));
    return Run(m_db,
               QStringLiteral("update StoreGoodsInOut set %1 where %2 and InOutType = :type")
                   .arg(set, keys.size() == 1 ? QStringLiteral("InOutRecnum = :key")
                                              : QStringLiteral("InOutRecnum = any (cast(:keys as integer[]))")),
               values, error)
           != nullptr;
}

bool StockDocumentService::post(const Rows& rows, StepOutcome& out, QSqlError& error)
{
    if (m_traits->posting != LedgerPosting::ByParameters || !m_traits->ledger || rows.main.clientId <= 0)
        return true;
    // a posting of any kind that counts as the kind's own stands for it
    const PartnerLedger::Outcome posted = PartnerLedger::postDocument(
        m_db, rows.main.key, *m_traits->ledger, postingKinds(*m_traits), m_settings.operatorId, &error);
    if (posted == PartnerLedger::Outcome::Failed)
        return false;
    out.posted = posted == PartnerLedger::Outcome::Posted;
    return true;
}

StepOutcome StockDocumentService::finish(bool ok, StepOutcome out, const QSqlError& error, const QString& failure)
{
    return StepOutcome::ended(ok, std::move(out), error, failure);
}

StockDocumentService::Sides StockDocumentService::sidesOf(const StockDocument& doc) const
{
    const StockDocTraits& t = *m_traits;
    return {t.twoRows || t.outSide ? doc.lines : QList<DocumentLine>(),
            t.twoRows ? doc.inLines : (t.outSide ? QList<DocumentLine>() : doc.lines),
            t.twoRows ? doc.inStoreId : doc.storeId};
}

bool StockDocumentService::lockBalances(const QList<StockDocument>& docs, QSqlError& error) const
{
    QList<int> stores, goods;
    QStringList states;
    const auto add = [&](const QList<DocumentLine>& lines, int store) {
        for (const DocumentLine& l : lines) {
            stores << store;
            goods << l.goodsCode;
            states << lineState(l);
        }
    };
    // every line's row, an in line's too (a save locks some of them only)
    for (const StockDocument& doc : docs) {
        const Sides sides = sidesOf(doc);
        add(sides.outLines, doc.storeId);
        add(sides.inLines, sides.inStore);
    }
    if (stores.isEmpty())
        return true;
    // lock_stock_keys takes them in its order, whatever the order given
    QSqlQuery* q = Run(m_db,
                       QStringLiteral("select lock_stock_keys(cast(:stores as integer[]), cast(:goods as integer[]), "
                                      "cast(:states as varchar[]))"),
                       {{QStringLiteral(":stores"), IntArray(stores)},
                        {QStringLiteral(":goods"), IntArray(goods)},
                        {QStringLiteral(":states"), TextArray(states)}},
                       error);
    if (!q)
        return false;
    q->finish();
    return true;
}

StepOutcome StockDocumentService::save(const StockDocument& doc, const Render& render, const PrintOutput& output,
                                       const StepWrites& stepWrites)
{
    StepOutcome out;
    out.status = StepOutcome::Refused;
    const StockDocTraits& t = *m_traits;
    const Sides sides = sidesOf(doc);
    const QList<DocumentLine>& outLines = sides.outLines;
    const QList<DocumentLine>& inLines = sides.inLines;
    const int inStore = sides.inStore;
    if (refuseMissingStep(StepSave, out))
        return out;
    if (t.twoStores && (doc.storeId <= 0 || inStore <= 0)) {
        out.message = doc.storeId <= 0 ? QStringLiteral("请选择出库库房！") : QStringLiteral("请选择入库库房！");
        out.field = doc.storeId <= 0 ? QStringLiteral("StoreID") : QStringLiteral("InStoreID");
        return out;
    }
    if (t.distinctStores && doc.storeId == inStore) {
        out.message = QStringLiteral("出库和入库库房不能相同！");
        out.title = QStringLiteral("系统列表");
        return out;
    }
    if (doc.storeId <= 0 || inStore <= 0) {
        out.message = QStringLiteral("请选择库房！");
        out.field = QStringLiteral("StoreID");
        return out;
    }
    if (doc.sellMan.trimmed().isEmpty()) {
        out.message = t.personMissing;
        out.field = QStringLiteral("SellMan");
        return out;
    }
    if (!t.partnerMissing.isEmpty() && doc.clientId <= 0) {
        out.message = t.partnerMissing;
        out.field = QStringLiteral("ClientID");
        return out;
    }
    if (t.inLinesRequired ? inLines.isEmpty() : outLines.isEmpty() && inLines.isEmpty()) {
        out.message = QStringLiteral("商品列表不能为空！");
        return out;
    }
    if (t.quantities == LineQuantities::Positive) {
        for (const DocumentLine& l : outLines + inLines) {
            if (l.amount.isNegative() || l.amount.isZero()) {
                out.message = QStringLiteral("商品数量输入错误！");
                return out;
            }
        }
    }
    // goods coming back: a line above zero would be a sale or a receipt
    if (t.quantities == LineQuantities::StoredNegated) {
        const QList<DocumentLine> all = outLines + inLines;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Decimal4 amount = all[i].amount;
            if (amount.isValid() && !amount.isNegative() && !amount.isZero()) {
                out.message = wrongSignText(int(i) + 1, all[i]);
                return out;
            }
        }
    }
    if (render && !CanPrintTo(output)) {
        out.message = NoPrinterSaveRefusal;
        return out;
    }

    // Every figure the save writes fits numeric(18,4): a line's amount out of
    // range leaves its row's total invalid, and so does a total beyond it.
    const Decimal4 outMoney = DocumentMoney(outLines);
    const Decimal4 inMoney = DocumentMoney(inLines);
    const bool revalued = t.approvedAtSave && t.posting == LedgerPosting::Revaluation;
    if (!outMoney.isValid() || !inMoney.isValid() || (revalued && !(inMoney - outMoney).isValid())) {
        out.message = AmountOutOfRangeText;
        return out;
    }

    // what the stock test and the locks need, built once
    QList<int> lockStores, lockGoods, goods;
    QStringList lockStates, states;
    QList<Decimal4> amounts;
    for (const DocumentLine& l : outLines) {
        lockStores << doc.storeId;
        lockGoods << l.goodsCode;
        lockStates << lineState(l);
        goods << l.goodsCode;
        states << lineState(l);
        amounts << l.amount;
    }
    // in lines that take stock away are tested by the quantity they take
    if (t.test == StockTest::NegatedInLines) {
        for (const DocumentLine& l : inLines) {
            goods << l.goodsCode;
            states << lineState(l);
            amounts << (l.amount.isNegative() ? Decimal4() - l.amount : l.amount);
        }
    }
    // An open in line moves a balance only when it takes stock away; the
    // others wait for the approval's locks unless the save itself approves
    // or runs writes of its own.
    const bool inLinesMove = t.approvedAtSave || t.hooks.afterMarks || stepWrites;
    for (const DocumentLine& l : inLines) {
        if (!inLinesMove && !l.amount.isNegative())
            continue;
        lockStores << inStore;
        lockGoods << l.goodsCode;
        lockStates << lineState(l);
    }
    const int testMode = t.test == StockTest::OutLines || t.test == StockTest::NegatedInLines ? 1
                         : t.test == StockTest::CurrentStock                                 ? 2
                                                                                            : 0;
    const bool computedLineValues = std::any_of(t.lineColumns.cbegin(), t.lineColumns.cend(),
                                                [](const StockDocColumn& c) { return !c.value.isEmpty(); });
    const QString shortageTail =
        t.test == StockTest::CurrentStock ? QStringLiteral("库存不足不允许保存！") : QStringLiteral("是负库不允许保存！");

    QSqlError error;
    const bool ok = RunInTransaction(m_db, [&](QSqlError& failure) {
        out = StepOutcome();
        out.status = StepOutcome::Failed;
        Rows stored;
        QString number = doc.number.trimmed();
        if (doc.key > 0) {
            if (!lockRows(doc.key, stored, failure))
                return false;
            if (!stored.found()) {
                out.status = StepOutcome::Refused;
                out.message = QStringLiteral("该单据已不存在！");
                return false;
            }
            if (stored.any(dsPrinted) || stored.any(dsChecked)) {
                out.status = StepOutcome::Refused;
                out.message = KindPrintedRefusal;
                return false;
            }
            if (stored.onItsWay()) {
                out.status = StepOutcome::Refused;
                out.message = OnItsWayRefusal(QStringLiteral("修改"));
                return false;
            }
            // another workstation saved it since the form read it
            if (ChangedSince(doc.version, stored.main.version)) {
                out = RecordChangedRefusal();
                return false;
            }
            if (number.isEmpty())
                number = stored.number.trimmed();
        }

        // nothing to lock or test: a receipt's save leaves the balances alone;
        // one balance row and no test: the write that moves it locks it (the
        // order of the locks matters only among two rows or more)
        const bool balances = testMode != 0 || distinctKeys(lockStores, lockGoods, lockStates) > 1;
        QSqlQuery* q = !balances ? nullptr : Run(m_db, SaveTestSql,
                           {{QStringLiteral(":lockStores"), IntArray(lockStores)},
                            {QStringLiteral(":lockGoods"), IntArray(lockGoods)},
                            {QStringLiteral(":lockStates"), TextArray(lockStates)},
                            {QStringLiteral(":store"), doc.storeId},
                            {QStringLiteral(":goods"), IntArray(goods)},
                            {QStringLiteral(":states"), TextArray(states)},
                            {QStringLiteral(":amounts"), NumericArray(amounts)},
                            {QStringLiteral(":test"), testMode},
                            {QStringLiteral(":exclude"), stored.found() ? stored.main.key : 0}},
                           failure);
        if (balances && !q)
            return false;
        if (q && q->next()) {
            out.status = StepOutcome::Refused;
            out.message = shortageText(q->value(1).toString(), q->value(2).toString(), shortageTail);
            return false;
        }

        if (stored.found()) {
            for (int key : stored.keys())
                if (!Run(m_db, QStringLiteral("delete from StoreGoodsInOutDetail where InOutRecnum = :key"),
                         {{QStringLiteral(":key"), key}}, failure))
                    return false;
            // only this kind's own postings: settlements under the number stay
            if (t.ledger && t.posting == LedgerPosting::ByParameters && !stored.number.isEmpty()
                && PartnerLedger::removeDocumentPostings(m_db, stored.number, postingKinds(t), &failure) < 0)
                return false;
            // what was paid on it, and settled, goes with it to a new partner
            if (!stored.number.isEmpty() && stored.main.clientId != std::max(doc.clientId, 0)
                && !DocumentPartner::move(m_db,
                                          {{t.moneyVoucherKind, stored.main.key, stored.number},
                                           t.ledger ? stored.number : QString()},
                                          doc.clientId, &failure))
                return false;
        }
        StockDocStep step{StepSave, m_db, &doc, {}, out, failure, m_settings.operatorId};
        if (number.isEmpty() && t.series == 0 && t.hooks.number && !t.hooks.number(step, number))
            return false;

        // the rows: the one row, or the out row and the in row
        struct RowWrite
        {
            int key;
            int flags;
            int store;
            Decimal4 money;
            QList<DocumentLine> lines;
        };
        QList<RowWrite> writes;
        if (t.twoRows) {
            writes << RowWrite{stored.found() ? stored.main.key : 0, dsOutSide, doc.storeId, outMoney, outLines};
            writes << RowWrite{stored.found() ? stored.inKey() : 0, 0, inStore, inMoney, inLines};
        } else {
            writes << RowWrite{stored.found() ? stored.main.key : 0, t.outSide ? dsOutSide : 0, doc.storeId,
                               t.outSide ? outMoney : inMoney, t.outSide ? outLines : inLines};
        }
        for (RowWrite& w : writes) {
            QVariantMap values{{QStringLiteral(":no"), NullableText(number)},
                               {QStringLiteral(":type"), int(t.kind)},
                               {QStringLiteral(":date"), NaiveTime(doc.date)},
                               {QStringLiteral(":store"), w.store},
                               {QStringLiteral(":client"), NullableId(doc.clientId)},
                               {QStringLiteral(":depart"), NullableId(doc.departId)},
                               {QStringLiteral(":sellMan"), doc.sellMan.trimmed()},
                               {QStringLiteral(":shiyongMan"), NullableText(doc.shiyongMan)},
                               {QStringLiteral(":zdMan"), m_settings.operatorId},
                               {QStringLiteral(":userName"), doc.userName.trimmed()},
                               {QStringLiteral(":userTele"), doc.userTele.trimmed()},
                               {QStringLiteral(":userAddress"), doc.userAddress.trimmed()},
                               {QStringLiteral(":note"), doc.note.trimmed()},
                               {QStringLiteral(":yewuCode"), doc.yewuCode.trimmed()},
                               {QStringLiteral(":yewuFlag"), doc.yewuFlag},
                               {QStringLiteral(":songhuo"), NaiveTime(doc.songhuoDate.value_or(QDateTime()))},
                               {QStringLiteral(":money"), w.money.toSql()}};
            BindColumns(t.headerColumns, doc.extra, QStringLiteral("h_"), values);
            if (w.key > 0) {
                values.insert(QStringLiteral(":key"), w.key);
                values.insert(QStringLiteral(":setSonghuo"), doc.songhuoDate.has_value());
                if (!Run(m_db, UpdateHeaderSql(t.headerColumns), values, failure))
                    return false;
            } else {
                values.insert(QStringLiteral(":flags"), w.flags);
                QSqlQuery* h = Run(m_db, InsertHeaderSql(t.headerColumns), values, failure);
                if (!h || !h->next())
                    return false;
                w.key = h->value(0).toInt();
            }
        }
        out.key = writes.first().key;
        out.inKey = t.twoRows ? writes.last().key : 0;
        for (const RowWrite& w : writes)
            step.keys << w.key;

        for (RowWrite& w : writes) {
            if (w.lines.isEmpty())
                continue;
            QList<int> goods;
            QStringList states, notes;
            QList<Decimal4> amounts, prices;
            QHash<QString, QVariantList> extras;
            for (DocumentLine& l : w.lines) {
                if (t.hooks.perLine && !t.hooks.perLine(step, l))
                    return false;
                goods << l.goodsCode;
                states << lineState(l);
                amounts << l.amount;
                prices << l.salePrice;
                notes << l.notes;
                for (const StockDocColumn& c : t.lineColumns)
                    if (c.value.isEmpty())
                        extras[c.name] << ColumnBinding(c, l.extra.value(c.name));
            }
            QVariantMap values{{QStringLiteral(":doc"), w.key},
                               {QStringLiteral(":goods"), IntArray(goods)},
                               {QStringLiteral(":states"), TextArray(states)},
                               {QStringLiteral(":amounts"), NumericArray(amounts)},
                               {QStringLiteral(":prices"), NumericArray(prices)},
                               {QStringLiteral(":notes"), TextArray(notes)}};
            for (const StockDocColumn& c : t.lineColumns)
                if (c.value.isEmpty())
                    values.insert(QStringLiteral(":l_") + c.name, ArrayOf(extras.value(c.name)));
            const bool outRow = w.flags & dsOutSide;
            const bool storeCost = outRow && t.costOnOutLines && !t.costIsLinePrice;
            if (storeCost || computedLineValues)
                values.insert(QStringLiteral(":store"), w.store);
            if (computedLineValues) {
                values.insert(QStringLiteral(":client"), NullableId(doc.clientId));
                values.insert(QStringLiteral(":sellMan"), doc.sellMan.trimmed());
                BindColumns(t.headerColumns, doc.extra, QStringLiteral("h_"), values);
            }
            // only the save builds its statements' texts, and only those it sends
            const QString cost = storeCost ? StoreCost : outRow && t.costIsLinePrice ? LinePriceCost : QString();
            if (!Run(m_db, InsertLinesSql(cost, t.lineColumns), values, failure))
                return false;
        }

        if (number.isEmpty()) {
            // Numbered last, so that the series row stays locked only for
            // the rest of the step; a series that yields no code: the key.
            QSqlQuery* n = Run(m_db, NumberNewDocumentSql,
                               {{QStringLiteral(":series"), t.series},
                                {QStringLiteral(":keyText"), QString::number(out.key)},
                                {QStringLiteral(":key"), out.key},
                                {QStringLiteral(":inKey"), out.inKey},
                                {QStringLiteral(":type"), int(t.kind)}},
                               failure);
            if (!n || !n->next())
                return false;
            number = n->value(0).toString();
        }
        out.number = number;

        if (t.approvedAtSave) {
            for (const RowWrite& w : writes)
                if (!Run(m_db, MarkSavedSql,
                         {{QStringLiteral(":op"), m_settings.operatorId},
                          {QStringLiteral(":key"), w.key},
                          {QStringLiteral(":type"), int(t.kind)}},
                         failure))
                    return false;
            out.approved = true;
            if (t.posting == LedgerPosting::Revaluation && doc.clientId > 0 && t.ledger) {
                const auto posted = PartnerLedger::postAmount(m_db, out.inKey > 0 ? out.inKey : out.key, *t.ledger,
                                                              inMoney - outMoney, m_settings.operatorId, &failure);
                if (posted == PartnerLedger::Outcome::Failed)
                    return false;
                out.posted = posted == PartnerLedger::Outcome::Posted;
            }
        }
        if (t.hooks.afterMarks && !t.hooks.afterMarks(step))
            return false;
        if (stepWrites && !stepWrites(step))
            return false;
        if (render && !PrintInStep(m_db, [&] { return render(m_db, out.key); }, output, out.number, out, failure))
            return false;
        return true;
    }, &error);
    StepOutcome result = finish(ok, out, error, QStringLiteral("数据保存出错！"));
    EndPrintStep(result, QStringLiteral("数据保存出错！"));
    return result;
}

StepOutcome StockDocumentService::print(const ShownRecord& doc, const Render& render, const PrintOutput& output,
                                        const StepWrites& writes)
{
    const int key = doc.key;
    StepOutcome out;
    if (refuseMissingStep(StepPrint, out))
        return out;
    if (render && !CanPrintTo(output)) {
        out.status = StepOutcome::Refused;
        out.message = NoPrinterRefusal;
        return out;
    }
    QSqlError error;
    const bool approves = m_settings.approveSeparately == 0;
    const bool ok = RunInTransaction(m_db, [&](QSqlError& failure) {
        out = StepOutcome();
        out.status = StepOutcome::Failed;
        Rows rows;
        if (!lockRows(key, rows, failure, approves ? approvalBalances() : Balances::None))
            return false;
        if (!rows.found()) {
            out.status = StepOutcome::Refused;
            out.message = QStringLiteral("该单据已不存在！");
            return false;
        }
        if (rows.any(dsSuperseded)) {
            out.status = StepOutcome::Refused;
            out.message = SupersededRefusal(QStringLiteral("打印"));
            return false;
        }
        if (rows.any(dsPrinted)) {
            out.status = StepOutcome::Refused;
            out.message = QStringLiteral("该单已经打印,只能特权打印!");
            return false;
        }
        if (ChangedSince(doc.version, rows.main.version)) {
            out = RecordChangedRefusal();
            return false;
        }
        out.key = rows.main.key;
        out.inKey = m_traits->twoRows ? rows.inKey() : 0;
        out.number = rows.number;
        if (!rows.shortage.isEmpty()) {
            out.status = StepOutcome::Refused;
            out.message = rows.shortage;
            return false;
        }
        if (!mark(rows, dsPrinted, failure))
            return false;
        if (approves) {
            if (!rows.any(dsChecked) && !mark(rows, dsChecked, failure))
                return false;
            out.approved = true;
        }
        const int p28 = m_settings.postOnApproval;
        if ((p28 == 0 || (approves && p28 == 1)) && !post(rows, out, failure))
            return false;
        if (!runAfterMarks(StepPrint, nullptr, rows.keys(), out, failure, writes))
            return false;
        if (render && !PrintInStep(m_db, [&] { return render(m_db, rows.main.key); }, output, out.number, out, failure))
            return false;
        return true;
    }, &error);
    StepOutcome result = finish(ok, out, error, QStringLiteral("打印出错！"));
    EndPrintStep(result, QStringLiteral("打印出错！"));
    return result;
}

StepOutcome StockDocumentService::approve(const ShownRecord& doc, const StepWrites& writes)
{
    const int key = doc.key;
    StepOutcome out;
    if (refuseMissingStep(StepApprove, out))
        return out;
    QSqlError error;
    const bool ok = RunInTransaction(m_db, [&](QSqlError& failure) {
        out = StepOutcome();
        out.status = StepOutcome::Failed;
        Rows rows;
        if (!lockRows(key, rows, failure, approvalBalances()))
            return false;
        out.status = StepOutcome::Refused;
        if (!rows.found()) {
            out.message = QStringLiteral("该单据已不存在！");
            return false;
        }
        // a split source's pieces are approved instead: approving it too
        // would post and ship the sale twice
        if (rows.any(dsSuperseded)) {
            out.message = SupersededRefusal(QStringLiteral("审核"));
            return false;
        }
        if (!(rows.main.flags & dsPrinted)) {
            out.message = QStringLiteral("该单未打印!");
            return false;
        }
        if (rows.main.flags & dsChecked) {
            out.message = QStringLiteral("该单已审核，不需再审核!");
            return false;
        }
        if (ChangedSince(doc.version, rows.main.version)) {
            out = RecordChangedRefusal();
            return false;
        }
        out.status = StepOutcome::Failed;
        out.key = rows.main.key;
        out.inKey = m_traits->twoRows ? rows.inKey() : 0;
        out.number = rows.number;
        if (!rows.shortage.isEmpty()) {
            out.status = StepOutcome::Refused;
            out.message = rows.shortage;
            return false;
        }
        if (!mark(rows, dsChecked, failure))
            return false;
        out.approved = true;
        return (m_settings.postOnApproval != 1 || post(rows, out, failure))
               && runAfterMarks(StepApprove, nullptr, rows.keys(), out, failure, writes);
    }, &error);
    return finish(ok, out, error, QStringLiteral("审核出错！"));
}

StepOutcome StockDocumentService::remove(const ShownRecord& doc, const StepWrites& writes)
{
    const int key = doc.key;
    StepOutcome out;
    if (refuseMissingStep(StepRemove, out))
        return out;
    QSqlError error;
    const bool ok = RunInTransaction(m_db, [&](QSqlError& failure) {
        out = StepOutcome();
        out.status = StepOutcome::Failed;
        Rows rows;
        // the balance rows too: the lines going by cascade move what they hold
        if (!lockRows(key, rows, failure, Balances::Lock))
            return false;
        if (!rows.found()) {
            out.status = StepOutcome::Refused;
            out.message = QStringLiteral("该单据已不存在！");
            return false;
        }
        // a split source's receivable and shipped quantities stand for its
        // live pieces; a piece's are its source's
        if (rows.any(dsSuperseded)) {
            out.status = StepOutcome::Refused;
            out.message = SupersededRefusal(QStringLiteral("删除"));
            return false;
        }
        if (rows.any(dsChecked)) {
            out.status = StepOutcome::Refused;
            out.message = QStringLiteral("该单已经审核不能删除!");
            return false;
        }
        // its dispatch's job or installation order would be left for a
        // document that is gone, and its goods freed while on the road
        if (rows.onItsWay()) {
            out.status = StepOutcome::Refused;
            out.message = OnItsWayRefusal(QStringLiteral("删除"));
            return false;
        }
        if (rows.any(dsSplitPiece)) {
            out.status = StepOutcome::Refused;
            out.message = SplitPieceRemovalRefusal();
            return false;
        }
        if (ChangedSince(doc.version, rows.main.version)) {
            out = RecordChangedRefusal();
            return false;
        }
        out.key = rows.main.key;
        out.inKey = m_traits->twoRows ? rows.inKey() : 0;
        out.number = rows.number;
        if (writes) {
            StockDocStep step{StepRemove, m_db, nullptr, rows.keys(), out, failure, m_settings.operatorId};
            if (!writes(step))
                return false;
        }
        if (!rows.number.isEmpty()) {
            if (PartnerLedger::writeReversals(m_db, rows.number, &failure) < 0)
                return false;
            if (Journal::reverseDocument(m_db, {m_traits->moneyVoucherKind, rows.main.key, rows.number}, &failure) < 0)
                return false;
        }
        // the header rows alone: their lines go with them
        return Run(m_db,
                   QStringLiteral("delete from StoreGoodsInOut where InOutRecnum = any (cast(:keys as integer[])) "
                                  "and InOutType = :type"),
                   {{QStringLiteral(":keys"), IntArray(rows.keys())}, {QStringLiteral(":type"), int(m_traits->kind)}},
                   failure)
               != nullptr;
    }, &error);
    return finish(ok, out, error, QStringLiteral("数据删除出错！"));
}
