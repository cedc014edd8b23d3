/*
 * Renders the print of one order step from a map of named fields filled in layers: first the
 * order, then its partner's fields read by ClientID, last the step's own values. A later layer
 * replaces an earlier one's field of the same name. A failed partner query throws ReportError,
 * while a partner that is not found prints as empty.
 */
#include "production/StepPrint.h"

#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "production/ProductionOrderRecord.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A column's name as the row spells it (the server's are lower case).
QString keyOf(const QVariantMap& row, const QString& name)
{
    // QVariantMap keys are case-sensitive, hence the scan. If nothing matches, the name comes back
    // as given and a lookup with it yields a null value.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return name;
}
} // namespace

RenderedReport RenderOrderStep(const QString& templateName, const QVariantMap& order, const QVariantMap& values,
                               const QSqlDatabase& db)
{
    const QSqlDatabase connection = db.isValid() ? db : DM_data->db();
    ReportData data = DocumentReportData(connection);
    data.master = order;
    // the stand-ins of "no date" print empty, as the form shows them
    for (const QString& day : {QStringLiteral("BeginDate"), QStringLiteral("EndDate")}) {
        const QString key = keyOf(order, day);
        data.master.insert(key, ShownOrderDate(order.value(key)));
    }
    const int client = order.value(keyOf(order, QStringLiteral("ClientID"))).toInt();
    QSqlError error;
    QSqlQuery* partner = RunCached(connection,
                                   QStringLiteral("select ClientCode, ClientName, Connector, TelePhone, MobilePhone, "
                                                  "Address, Fax from ClientInfo where ClientID = :id"),
                                   {{QStringLiteral(":id"), client}}, &error);
    if (!partner)
        throw ReportError(QStringLiteral("%1: %2").arg(templateName, error.text()));
    // Taken before next(), since the column names are needed even when no row comes back.
    const QSqlRecord fields = partner->record();
    if (partner->next()) {
        data.master.insert(ReportRecordOf(*partner));
    } else {
        // an order without a partner prints the partner's fields empty
        for (int i = 0; i < fields.count(); ++i)
            data.master.insert(fields.fieldName(i), QString());
    }
    partner->finish();
    // Inserted last so that the step's values win over order and partner fields of the same name.
    data.master.insert(values);
    return RenderDocument(templateName, data, connection);
}
