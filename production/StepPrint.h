#pragma once

#include "core/DocumentPrint.h"

#include <QSqlDatabase>
#include <QVariantMap>

// The print of a step on one order (receipt, conversion, completion): built
// in memory, no SQL from values — the company's name and telephone
// (AddCompanyVariables), the order as the form loaded it (before the step),
// its partner read by key, and the step's own values, rendered on the
// step's template.  Throws ReportError.
RenderedReport RenderOrderStep(const QString& templateName, const QVariantMap& order, const QVariantMap& values,
                               const QSqlDatabase& db = {});
