#pragma once

#include "core/DecimalText.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QStringList>

// The rows of a grid in their order, each the given fields' values joined
// by "|" (numbers without trailing zeros, empty for null).
inline QStringList RankingRows(const DataGrid* grid, const QStringList& fields)
{
    QStringList rows;
    const GridModel* m = grid->gridModel();
    for (int r = 0; r < m->recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells << FormatDecimal(m->value(r, m->fieldIndex(f)), -1);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Whether the column showing a field is shown.
inline bool ColumnShown(const DataGrid* grid, const QString& field)
{
    for (const GridColumn& c : grid->columns()) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.visible;
    }
    return false;
}
