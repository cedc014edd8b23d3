#pragma once

#include "core/CellChanges.h"
#include "core/SqlFilters.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The register of report templates (`ReportSet`): one row per template file
// with the page height print steps use for continuous forms.
namespace ReportTemplates {

// Adds a row for every "*.rmf" of both template folders that has none; rows
// of files deleted since stay.  A row that cannot be added is logged and
// skipped.  Returns the number of rows added.
int registerNew(QSqlDatabase db);

// The list, filtered by a contains-search of the name; blank lists all.
SqlCondition listQuery(const QString& filter);

// Writes edited heights in one transaction; a template another workstation
// saved since the list read it (its RowVersion) refuses the whole write:
// false with `rows->changedElsewhere`.
bool saveHeights(QSqlDatabase db, const QList<CellChange>& changes, CellRows* rows = nullptr);

// After the designer: `ReportGao` = the first page's height / 10,000 (cm)
// and `EditDate` = the server's time.  The row is added when it is missing.
bool storeDesignedHeight(QSqlDatabase db, const QString& name, int firstPageHeightUm);

// A height typed in the list: centimetres at four places, not negative and
// not above what a print can use (MaxReportHeightUm); blank means none.
CellRule heightRule();

} // namespace ReportTemplates
