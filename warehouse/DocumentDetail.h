#pragma once

#include "core/SqlFilters.h"

#include <QSqlDatabase>
#include <QSqlRecord>

// What "单据详情" reads of one stock document of any kind; no widgets.
namespace DocumentDetail {

// Every column of the document's row; an empty record when there is none.
// Throws QueryError.
QSqlRecord header(QSqlDatabase db, int inOutRecnum);

// Its lines in the order of entry with the goods' names, `Moneys` = price ×
// quantity.
SqlCondition linesStatement(int inOutRecnum);

} // namespace DocumentDetail
