/*
 * Checks department records and moves them between DepartmentRecord and the Department table.
 * Adding, modifying and deleting are left to CatalogTree, steered by spec(); reading and the
 * picker's SQL are done here. check() is not called by add or modify, so callers must run it
 * first.
 */
#include "masterdata/DepartmentService.h"

#include "core/DataScope.h"
#include "core/SqlBinding.h"

#include <QSqlQuery>

namespace Departments {

const CatalogTreeSpec& spec()
{
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("Department");
        t.idColumn = QStringLiteral("DepartID");
        t.nameColumn = QStringLiteral("DepartName");
        t.childrenMessage = QStringLiteral("该部门有下属部门，请先删除下属部门！");
        // every column that names a department declares its key
        t.keyRefusal = QStringLiteral("该部门已有人员、客户或单据使用，不能删除！");
        return t;
    }();
    return s;
}

// Returns the message of the first failed test, or an empty string when the record can be saved.
// Any kind of 0 or above passes.
QString check(const DepartmentRecord& record)
{
    if (record.code.trimmed().isEmpty())
        return QStringLiteral("部门编码不能为空");
    if (record.name.trimmed().isEmpty())
        return QStringLiteral("部门名称不能为空");
    if (record.kind < 0)
        return QStringLiteral("请选择部门属性");
    return {};
}

namespace {
// The order must match columnsOf, since values and columns are passed on as two separate lists.
QVariantList valuesOf(const DepartmentRecord& r)
{
    return {r.code.trimmed(), r.name.trimmed(), r.personFZR.trimmed(), r.telephone.trimmed(), r.kind};
}

// The dialog's columns, in the order of valuesOf.
QStringList columnsOf()
{
    return {QStringLiteral("DepartCode"), QStringLiteral("DepartName"), QStringLiteral("PersonFZR"),
            QStringLiteral("Telephone"), QStringLiteral("DepartFlag")};
}
} // namespace

int add(QSqlDatabase db, int parentId, const DepartmentRecord& record)
{
    return CatalogTree::insertNode(db, spec(), parentId, columnsOf(), valuesOf(record));
}

// Passes the version from read along with the id, so the tree code can tell which state of the row
// was edited.
StepOutcome modify(QSqlDatabase db, int id, const DepartmentRecord& record)
{
    return CatalogTree::updateNode(db, spec(), {id, record.version}, columnsOf(), valuesOf(record));
}

bool read(QSqlDatabase db, int id, DepartmentRecord* record)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select DepartCode, DepartName, PersonFZR, Telephone, DepartFlag, %1 from Department "
                             "where DepartID = ?")
                  .arg(RowVersionSql()));
    AddBindValue(q, id);
    if (!q.exec() || !q.next())
        return false;
    record->code = q.value(0).toString().trimmed();
    record->name = q.value(1).toString().trimmed();
    record->personFZR = q.value(2).toString().trimmed();
    record->telephone = q.value(3).toString().trimmed();
    // toInt would turn NULL into 0, which check accepts; -1 makes it ask for a kind instead.
    record->kind = q.isNull(4) ? -1 : q.value(4).toInt();
    record->version = q.value(5).toString();
    return true;
}

CatalogTree::DeleteResult remove(QSqlDatabase db, int id)
{
    return CatalogTree::remove(db, spec(), id);
}

// The scope condition is worked out at each call, so a list kept for later holds the scope of the
// moment it was made.
PickerList pickerList()
{
    return {QStringLiteral("select DepartID, DepartCode, DepartName, PersonFZR, Telephone from Department where 1 = 1 "),
            {DepartScopeCondition()}, {}, QStringLiteral(" order by DepartCode, DepartName")};
}

} // namespace Departments
