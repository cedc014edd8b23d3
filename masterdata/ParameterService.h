#pragma once

#include "core/CellChanges.h"
#include "core/SqlFilters.h"

#include <QSqlDatabase>

// The numbered parameters of `Sysbase` and their editor's rules.
namespace Parameters {

// The editor's rows: named parameters by id, those whose name or note
// contains the (trimmed) filter text when one is given.
SqlCondition listQuery(const QString& filter);
// Writes edited values (only `ValueInt`, keyed by `SysID`) in one
// transaction; false when any of them failed, and then none is written.  A
// parameter another workstation saved since the list read it (its
// RowVersion) refuses the whole write: false with `rows->changedElsewhere`.
bool save(QSqlDatabase db, const QList<CellChange>& changes, CellRows* rows = nullptr);

} // namespace Parameters
