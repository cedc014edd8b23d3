#pragma once

#include "core/SqlFilters.h"
#include <QSqlDatabase>
#include <QString>

// One store as the store form edits it.
struct StoreRecord
{
    int id = -1;       // StoreID; -1 for a store not saved yet
    QString code;      // TypeCode
    QString name;      // TypeName
    int status = 0;    // ZTFlags: 0 in use, 1 disabled
    QString version;   // the row's version as listed (RecordVersion.h); empty: not compared
};

// The saving rules of the store form, callable without a window.
namespace Stores {

// The store picker's list: the stores of the operator's scope by code,
// disabled ones too.
PickerList pickerList();

// The statement that lists the stores of a kind (the kind bound as its one
// value): every column, the row's version (RowVersion), ZTFlagsName
// ("正常"/"停用") and the two names of the store attribute.
QString listStatement();

// The first check the record fails within the kind ("编号不能为空!",
// "名称不能为空!", "信息重复，不能保存!"), or empty.  The pair of code and name
// is compared trimmed and without letter case; a saved store's own row does
// not count.
QString check(QSqlDatabase db, int kind, const StoreRecord& record);

// Checks and writes the record (a new store when id is -1, its id is set) in
// one transaction; a store saved elsewhere since `record.version` was listed
// is refused with RecordChangedText.  Empty on success, else the refusal,
// the check's message or the database's.
QString save(QSqlDatabase db, int kind, StoreRecord& record);

enum class DeleteOutcome { Deleted, InUse, Failed };
// Deletes a store, and the data scope's rows of it, its 库房期初 lines of 0
// and its balance rows that hold nothing, unless a row of another table (a
// document, a balance, a count) still names it: the foreign keys refuse.
// The message says why it was not deleted (the 库房期初 when only the
// store's opening holds it).
DeleteOutcome remove(QSqlDatabase db, int id, QString* message = nullptr);

} // namespace Stores
