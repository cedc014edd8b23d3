/*
 * Keeps the region tree in `Diqu` by handing inserts, updates and deletes to the shared
 * CatalogTree routines, which learn the table and its columns from spec(). Only read and pickText
 * run SQL of their own. The version that read puts into the record travels back through modify.
 * Neither add nor modify calls check, so the caller has to run it first.
 */
#include "masterdata/RegionService.h"

#include "core/SqlBinding.h"

#include <QSqlQuery>

namespace Regions {

const CatalogTreeSpec& spec()
{
    // Built on the first call and kept for good, so the returned reference stays valid.
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("Diqu");
        t.idColumn = QStringLiteral("AddID");
        t.nameColumn = QStringLiteral("AddName");
        t.childrenMessage = QStringLiteral("有下属地址,请先删除下属地址,才能删除!");
        return t;
    }();
    return s;
}

QString check(const RegionRecord& record)
{
    if (record.code.trimmed().isEmpty())
        return QStringLiteral("区域编码不能为空");
    if (record.name.trimmed().isEmpty())
        return QStringLiteral("区域名称不能为空");
    return {};
}

namespace {
const QStringList RegionColumns{QStringLiteral("AddCode"), QStringLiteral("AddName")};
} // namespace

int add(QSqlDatabase db, int parentId, const RegionRecord& record)
{
    return CatalogTree::insertNode(db, spec(), parentId, RegionColumns, {record.code.trimmed(), record.name.trimmed()});
}

StepOutcome modify(QSqlDatabase db, int id, const RegionRecord& record)
{
    return CatalogTree::updateNode(db, spec(), {id, record.version}, RegionColumns, {record.code.trimmed(), record.name.trimmed()});
}

bool read(QSqlDatabase db, int id, RegionRecord* record)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select AddCode, AddName, %1 from Diqu where AddID = ?").arg(RowVersionSql()));
    AddBindValue(q, id);
    // A failed query and an absent row both give false, and *record is left untouched.
    if (!q.exec() || !q.next())
        return false;
    record->code = q.value(0).toString().trimmed();
    record->name = q.value(1).toString().trimmed();
    record->version = q.value(2).toString();
    return true;
}

CatalogTree::DeleteResult remove(QSqlDatabase db, int id)
{
    return CatalogTree::remove(db, spec(), id);
}

QString pickText(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    // The left join keeps a root, which has no parent row; coalesce then turns the missing parent
    // name into ''.
    q.prepare(QStringLiteral("select coalesce(p.AddName, ''), r.AddName from Diqu r "
                             "left join Diqu p on p.AddID = r.ParentID where r.AddID = ?"));
    AddBindValue(q, id);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString().trimmed() + q.value(1).toString().trimmed();
}

} // namespace Regions
