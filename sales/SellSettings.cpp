/*
 * Reads, saves, deletes and copies the rows of SellTypeSet, and reads the owners they belong to.
 * The set class steers the SQL: classes 0 to 2 are keyed by ClientID, class 3 by SellMan. A read
 * hands out the row's version; save compares it before writing and hands back the new one, so the
 * same SellSetting can be saved again. Writes run inside RunInTransaction, whose body returns
 * false to give up the change. In the structs an id of 0 or an invalid date stands for NULL.
 */
#include "sales/SellSettings.h"

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"
#include "masterdata/CatalogSpecs.h"
#include "masterdata/DepartmentService.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// Turns a struct's id into a bind value: 7 stays 7, while 0 or below becomes a NULL that still has
// the integer type.
QVariant nullableId(int id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int));
}

QVariant nullableDate(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant nullableText(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

int intOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

// The goods columns every partner list shows, then the row's own columns.
const QString GoodsColumns = QStringLiteral(
    "select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.SetNumber, a.SetValue, "
    "a.Notes, a.ClientID, a.SetID, a.BeginDate, a.EndDate, a.MuluID, m.MuluName, c.ClientName "
    "from SellTypeSet a "
    "left join GoodsInfoList b on b.GoodsCode = a.GoodsCode ");

} // namespace

namespace SellSettings {

bool loadOwnerTree(QSqlDatabase db, int setClass, SellOwnerTree* tree, QSqlError* error)
{
    const bool persons = ownedByPerson(setClass);
    bool ok = false;
    tree->nodes = CatalogTree::load(db, persons ? Departments::spec() : PartnerTypeTreeSpec(), &ok);
    tree->leaves.clear();
    if (!ok) {
        if (error)
            *error = QSqlError(QStringLiteral("The tree could not be read."), {}, QSqlError::StatementError);
        return false;
    }
    // one statement for every leaf, filed under its node afterwards
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(ownerLeavesStatement(setClass))) {  // nothing to bind: one round trip
        if (error)
            *error = q.lastError();
        return false;
    }
    // Rows arrive sorted by name across all nodes. Grouping keeps that order inside a folder: A in
    // node 2, B in node 1 and C in node 2 come out as B, A, C when node 1 is listed first. Owners
    // whose node is not in the tree are dropped.
    QHash<int, QList<SellOwnerLeaf>> byNode;
    while (q.next()) {
        const QString name = q.value(1).toString().trimmed();
        SellOwnerLeaf leaf;
        leaf.nodeId = q.value(2).toInt();
        if (persons) {
            const QString code = q.value(0).toString().trimmed();
            leaf.owner = code;
            leaf.text = code + QStringLiteral("_") + name;
        } else {
            leaf.owner = q.value(0).toInt();
            leaf.text = name;
        }
        byNode[leaf.nodeId].append(leaf);
    }
    for (const CatalogNode& node : tree->nodes)
        tree->leaves += byNode.value(node.id);
    return true;
}

// loadOwnerTree reads these columns by position. The second sort column gives owners of the same
// name a fixed order.
QString ownerLeavesStatement(int setClass)
{
    return ownedByPerson(setClass) ? QStringLiteral("select C_code, C_name, DepartID from DepartPeson "
                                                    "where I_signed = 1 order by C_name, C_code")
                                   : QStringLiteral("select ClientID, ClientName, TypeID from ClientInfo "
                                                    "where LeixingFlag = 1 order by ClientName, ClientID");
}

QString listStatement(int setClass)
{
    switch (setClass) {
    case scQuotePrice:  // the goods' own category
        return GoodsColumns
               + QStringLiteral("left join GoodsMulu m on m.MuluID = b.MuluID "
                                "left join ClientInfo c on c.ClientID = a.ClientID "
                                "where a.SetClassID = 0 and a.ClientID = ? order by a.SetID");
    case scPromotion:
    case scCommissionRate:  // the row's category: goods rows show none
        return GoodsColumns
               + QStringLiteral("left join GoodsMulu m on m.MuluID = a.MuluID "
                                "left join ClientInfo c on c.ClientID = a.ClientID "
                                "where a.SetClassID = %1 and a.ClientID = ? order by a.SetID")
                     .arg(setClass);
    // Any other class lands here and reads class 3. The person's name is returned as ClientName,
    // as in the partner lists, and the left join keeps rows whose person is not found.
    default:
        return QStringLiteral("select a.SetNumber, a.SetValue, a.Notes, a.ClientID, a.SetID, a.BeginDate, a.EndDate, "
                              "a.SellMan, p.C_name as ClientName "
                              "from SellTypeSet a left join DepartPeson p on p.C_code = cast(a.SellMan as citext) "
                              "where a.SetClassID = 3 and a.SellMan = ? order by a.SetID");
    }
}

// A failed query and a missing row both give false, but only the failure is logged; in either case
// *row is untouched.
bool read(QSqlDatabase db, int setId, SellSettingRead* row)
{
    QSqlQuery q(db);
    QSqlError error;
    if (!ExecBound(q,
                   QStringLiteral("select a.SetID, a.SetClassID, a.ClientID, a.SellMan, a.GoodsCode, a.MuluID, "
                                  "a.SetValue, a.SetNumber, a.BeginDate, a.EndDate, a.Notes, "
                                  "b.SelfCode, b.GoodsName, b.Model, m.MuluName, a.xmin::text "
                                  "from SellTypeSet a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                                  "left join GoodsMulu m on m.MuluID = a.MuluID where a.SetID = ?"),
                   {setId}, error)) {
        LogIgnoredError(error, QStringLiteral("SellSettings.read"), QString::number(setId));
        return false;
    }
    if (!q.next())
        return false;
    SellSetting& s = row->setting;
    s.setId = q.value(0).toInt();
    s.setClass = q.value(1).toInt();
    s.clientId = intOf(q.value(2));
    s.sellMan = q.value(3).toString().trimmed();
    s.goodsCode = intOf(q.value(4));
    s.muluId = intOf(q.value(5));
    s.setValue = q.value(6);
    s.setNumber = q.value(7);
    s.beginDate = q.value(8).toDate();
    s.endDate = q.value(9).toDate();
    s.notes = q.value(10).toString();
    // Goods A1, Lamp, X2 give "A1,Lamp,X2". A goods code without a goods record still gives the
    // two commas, as the joined columns are NULL.
    row->goodsText = s.goodsCode > 0 ? q.value(11).toString().trimmed() + QStringLiteral(",")
                                           + q.value(12).toString().trimmed() + QStringLiteral(",")
                                           + q.value(13).toString().trimmed()
                                     : QString();
    row->muluName = q.value(14).toString().trimmed();
    // xmin is PostgreSQL's id of the transaction that wrote this row version; an update changes
    // it, so the table needs no version column of its own.
    s.version = q.value(15).toString();
    return true;
}

SaveOutcome save(QSqlDatabase db, SellSetting& s, const QString& inputMan, QSqlError* error)
{
    // RunInTransaction gives back only success or failure; these flags carry the reason out of the
    // body.
    bool duplicate = false;
    bool missing = false;
    bool changed = false;
    int newId = 0;
    QString version;
    // The order must match the first seven placeholders of both the insert and the update below.
    const QVariantList values{nullableId(s.goodsCode), nullableId(s.muluId), s.setValue, s.setNumber,
                              nullableDate(s.beginDate), nullableDate(s.endDate), s.notes.trimmed()};
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        duplicate = missing = changed = false;
        QSqlQuery q(db);
        if (s.setId > 0) {
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("SellTypeSet"), QStringLiteral("SetID = :key"),
                                {{QStringLiteral(":key"), s.setId}}, row, err))
                return false;
            // Compared after the row is locked and before anything is written, so another save
            // cannot slip in between the check and the update.
            changed = row.changedSince(s.version);
            if (changed)
                return false;
        }
        if (s.setClass == scQuotePrice) {
            // two adders of one partner's quotation wait for each other here
            if (!ExecBound(q, QStringLiteral("select 1 from ClientInfo where ClientID = ? for no key update"),
                           {s.clientId}, err))
                return false;
            // A modified row must not count itself, hence SetID <> ?; on an add that value is 0.
            // Without goods the bound NULL equals nothing, so the count is 0.
            if (!ExecBound(q,
                           QStringLiteral("select count(*) from SellTypeSet where SetClassID = 0 and ClientID = ? "
                                          "and GoodsCode = ? and SetID <> ?"),
                           {s.clientId, nullableId(s.goodsCode), s.setId}, err)
                || !q.next())
                return false;
            if (q.value(0).toInt() > 0) {
                duplicate = true;
                return false;
            }
        }
        if (s.setId == 0) {
            // Only one owner column is filled: class 1 with client 5 stores ClientID 5 and SellMan
            // NULL, class 3 stores ClientID NULL and the person code.
            const QVariant client = ownedByPerson(s.setClass) ? nullableId(0) : nullableId(s.clientId);
            const QVariant person = ownedByPerson(s.setClass) ? nullableText(s.sellMan.trimmed())
                                                             : nullableText({});
            if (!ExecBound(q,
                           QStringLiteral("insert into SellTypeSet (GoodsCode, MuluID, SetValue, SetNumber, BeginDate, "
                                          "EndDate, Notes, SetClassID, ClientID, SellMan, InputMan) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning SetID, xmin::text"),
                           values + QVariantList{s.setClass, client, person, nullableText(inputMan)}, err)
                || !q.next())
                return false;
            newId = q.value(0).toInt();
            version = q.value(1).toString();
            return true;
        }
        // Owner, class and InputMan stay as first stored. RETURNING yields a row only when one was
        // updated, so it serves both as the existence test and as the source of the new version.
        if (!ExecBound(q,
                       QStringLiteral("update SellTypeSet set GoodsCode = ?, MuluID = ?, SetValue = ?, SetNumber = ?, "
                                      "BeginDate = ?, EndDate = ?, Notes = ? where SetID = ? returning xmin::text"),
                       values + QVariantList{s.setId}, err))
            return false;
        missing = !q.next();
        if (!missing)
            version = q.value(0).toString();
        return !missing;
    }, error);
    // The setting is changed only after success. After a failed add setId is still 0, so a retry
    // adds again instead of updating a key that was rolled back.
    if (done) {
        if (s.setId == 0)
            s.setId = newId;
        s.version = version;
        return SaveOutcome::Saved;
    }
    // At most one flag is set, since the body ends as soon as it sets one; Failed covers the rest,
    // such as an SQL error.
    if (changed)
        return SaveOutcome::Changed;
    if (duplicate)
        return SaveOutcome::Duplicate;
    return missing ? SaveOutcome::Missing : SaveOutcome::Failed;
}

bool remove(QSqlDatabase db, const QList<int>& setIds, QSqlError* error)
{
    return RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        // A key that is already gone deletes nothing and counts as success; an SQL error on one
        // key ends the loop with false, which undoes the earlier deletes.
        for (int id : setIds) {
            if (!ExecBound(q, QStringLiteral("delete from SellTypeSet where SetID = ?"), {id}, err))
                return false;
        }
        return true;
    }, error);
}

// One insert from a select does the copy. NOT EXISTS sees the table as it was when the statement
// began, so two source rows with the same goods do not block each other.
int paste(QSqlDatabase db, int setClass, const QVariant& source, const QVariant& target, QSqlError* error)
{
    if (source == target)
        return 0;
    QString sql;
    switch (setClass) {
    case scQuotePrice:
        sql = QStringLiteral(
            "insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SetValue, Notes, BeginDate, EndDate) "
            "select s.SetClassID, ?, s.GoodsCode, s.SetValue, s.Notes, s.BeginDate, s.EndDate from SellTypeSet s "
            "where s.SetClassID = 0 and s.ClientID = ? and not exists (select 1 from SellTypeSet t "
            "where t.SetClassID = 0 and t.ClientID = ? and t.GoodsCode = s.GoodsCode) order by s.SetID");
        break;
    // Goods 10 without a category is left out only if the target has goods 10 without a category;
    // a target row with category 4 does not block it. Rows with neither are not copied.
    case scPromotion:
    case scCommissionRate:
        // a category row stands for its category, any other row for its goods
        sql = QStringLiteral(
                  "insert into SellTypeSet (SetClassID, ClientID, MuluID, GoodsCode, SetNumber, SetValue, Notes, "
                  "BeginDate, EndDate) "
                  "select s.SetClassID, ?, s.MuluID, s.GoodsCode, s.SetNumber, s.SetValue, s.Notes, s.BeginDate, "
                  "s.EndDate from SellTypeSet s "
                  "where s.SetClassID = %1 and s.ClientID = ? and (s.MuluID is not null or s.GoodsCode is not null) "
                  "and not exists (select 1 from SellTypeSet t where t.SetClassID = %1 and t.ClientID = ? "
                  "and ((s.MuluID is not null and t.MuluID = s.MuluID) "
                  "or (s.MuluID is null and t.MuluID is null and t.GoodsCode = s.GoodsCode))) order by s.SetID")
                  .arg(setClass);
        break;
    default:
        // IS NOT DISTINCT FROM treats two NULLs as equal. With = a row without an end date would
        // never match and would be copied again at every paste.
        sql = QStringLiteral(
            "insert into SellTypeSet (SetClassID, SellMan, SetNumber, SetValue, Notes, BeginDate, EndDate) "
            "select s.SetClassID, ?, s.SetNumber, s.SetValue, s.Notes, s.BeginDate, s.EndDate from SellTypeSet s "
            "where s.SetClassID = 3 and s.SellMan = ? and not exists (select 1 from SellTypeSet t "
            "where t.SetClassID = 3 and t.SellMan = ? and t.BeginDate is not distinct from s.BeginDate "
            "and t.EndDate is not distinct from s.EndDate and t.SetValue is not distinct from s.SetValue "
            "and t.SetNumber is not distinct from s.SetNumber) order by s.SetID");
        break;
    }
    int copied = 0;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        // Target comes first as the new owner, then the source to read, then the target again for
        // NOT EXISTS; the three statements share this order.
        if (!ExecBound(q, sql, {target, source, target}, err))
            return false;
        copied = q.numRowsAffected();
        return true;
    }, error);
    return done ? copied : -1;
}

} // namespace SellSettings
