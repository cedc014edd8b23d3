#pragma once

#include "core/DocumentPrint.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

// The templates of the steps' prints.
namespace OrderStepTemplates {
inline const QString Receipt = QStringLiteral("生产入库单");
inline const QString Conversion = QStringLiteral("半成品转成品单");
inline const QString Completion = QStringLiteral("生产完工单");
inline QStringList all() { return {Receipt, Conversion, Completion}; }
} // namespace OrderStepTemplates

// The print of a step on one order (receipt, conversion, completion): built
// in memory, no SQL from values — the company's name and telephone
// (AddCompanyVariables), the order as the form loaded it (before the step),
// its partner read by key, and the step's own values, rendered on the
// step's template.  Throws ReportError.
RenderedReport RenderOrderStep(const QString& templateName, const QVariantMap& order, const QVariantMap& values,
                               const QSqlDatabase& db = {});
