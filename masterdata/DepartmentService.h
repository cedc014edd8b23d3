#pragma once

#include "core/SqlFilters.h"
#include "core/CatalogTree.h"

#include <QSqlDatabase>
#include <QString>

// The fields of one department as the edit dialog shows them.
struct DepartmentRecord
{
    QString code;
    QString name;
    QString personFZR;
    QString telephone;
    int kind = -1;  // ValueOrder of dictionary list 0; -1 none chosen
    QString version; // the row's version as read (core/RecordVersion.h); empty: not compared
};

// The department tree: its spec for the catalog-tree routines and the saving
// rules of the edit dialog, callable without a window.
namespace Departments {

// The department picker's list: the departments of the operator's scope by
// code.
PickerList pickerList();

const CatalogTreeSpec& spec();

// The first check the record fails ("部门编码不能为空", "部门名称不能为空",
// "请选择部门属性"), or empty.
QString check(const DepartmentRecord& record);
// Adds a department under parentId (-1: a new root); its new id, or -1.
int add(QSqlDatabase db, int parentId, const DepartmentRecord& record);
// Changes a department's own fields; parent and path stay.  One saved
// elsewhere since `record.version` was read is refused with
// RecordChangedText; Failed when it failed or the department is gone.
StepOutcome modify(QSqlDatabase db, int id, const DepartmentRecord& record);
// Reads one department with its version; false when there is none or the read failed.
bool read(QSqlDatabase db, int id, DepartmentRecord* record);
// Deletes a department unless it has sub-departments or a row of any table
// names it (persons, customers, documents, orders …: their keys refuse it).
CatalogTree::DeleteResult remove(QSqlDatabase db, int id);

} // namespace Departments
