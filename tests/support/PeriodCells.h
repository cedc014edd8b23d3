#pragma once

#include "core/DecimalText.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/PeriodReport.h"

#include <QMap>
#include <QStringList>

// The cells of a period report's result that hold a value (zeros included):
// row label -> "sumday=…|dayN=…|…", the empty label for a row without one.
inline QMap<QString, QString> PeriodCells(const TFrmPeriodReport* form)
{
    QMap<QString, QString> out;
    const GridModel* m = form->DBGrid1->gridModel();
    for (int r = 0; r < m->recordCount(); ++r) {
        QStringList parts;
        for (int f = m->fieldIndex(QStringLiteral("SumDay")); f < m->fields().size(); ++f) {
            const QVariant v = m->value(r, f);
            if (!v.isNull())
                parts << m->fields().at(f).name.toLower() + QLatin1Char('=') + FormatDecimal(v, -1);
        }
        out.insert(m->value(r, m->fieldIndex(QStringLiteral("hj"))).toString(), parts.join(QLatin1Char('|')));
    }
    return out;
}

// Chooses the report type and the measure and presses "查询".
inline void PeriodQuery(TFrmPeriodReport* form, int type, int measure)
{
    form->CBBoxType->setCurrentIndex(type);
    form->RzCBPX->setCurrentIndex(measure);
    form->QueryClick();
}
