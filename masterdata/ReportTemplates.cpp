/*
 * Maintains `ReportSet`, whose rows are keyed by template name. registerNew adds rows for template
 * files, listQuery builds the statement that lists them, and edited heights come back through
 * saveHeights together with the row versions read. storeDesignedHeight overwrites a height without
 * comparing versions. Heights are centimetres with four places, so the last place is one
 * micrometre.
 */
#include "masterdata/ReportTemplates.h"

#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "platform/report/ReportOutput.h"

#include <QSqlQuery>

namespace ReportTemplates {

int registerNew(QSqlDatabase db)
{
    int added = 0;
    for (const QString& name : ReportFolders::templateNames()) {
        QSqlError error;
        // another workstation may register the same file at the same moment
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("insert into ReportSet (ReportName) values (:name) "
                                                "on conflict (ReportName) do nothing"),
                                 {{QStringLiteral(":name"), name.trimmed()}}, &error);
        if (!q) {
            LogIgnoredError(error, QStringLiteral("ReportTemplates.registerNew"), name);
            continue;
        }
        // A name already registered affects 0 rows, so a second run over unchanged folders returns
        // 0.
        added += q->numRowsAffected() > 0 ? 1 : 0;
    }
    return added;
}

SqlCondition listQuery(const QString& filter)
{
    const SqlCondition contains = ContainsCondition({QStringLiteral("ReportName")}, filter);
    SqlCondition q;
    // PostgreSQL gives a row a new xmin when it is updated, so its text serves as the version.
    q.sql = QStringLiteral("select ReportName, ReportGao, PxFlag, EditDate, xmin::text as RowVersion from ReportSet");
    if (!contains.isEmpty()) {
        q.sql += QStringLiteral(" where ") + contains.sql;
        q.values = contains.values;
    }
    q.sql += QStringLiteral(" order by PxFlag, ReportName");
    return q;
}

bool saveHeights(QSqlDatabase db, const QList<CellChange>& changes, CellRows* rows)
{
    for (const CellChange& c : changes) {
        // All changes are looked at before any is written: one for another column refuses the
        // whole batch.
        if (c.field.compare(QLatin1String("ReportGao"), Qt::CaseInsensitive) != 0)
            return false;
    }
    QSqlError error;
    if (SaveCellChanges(db, QStringLiteral("ReportSet"), {QStringLiteral("ReportName")}, changes, &error, rows))
        return true;
    if (error.isValid())
        LogIgnoredError(error, QStringLiteral("ReportTemplates.saveHeights"), {});
    return false;
}

// One centimetre is 10,000 micrometres: a first page of 297000 is stored as 29.7.
bool storeDesignedHeight(QSqlDatabase db, const QString& name, int firstPageHeightUm)
{
    QSqlError error;
    // localtimestamp: the server's clock, never the workstation's
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("insert into ReportSet (ReportName, ReportGao, EditDate) "
                                            "values (:name, :gao, localtimestamp) on conflict (ReportName) do update "
                                            "set ReportGao = excluded.ReportGao, EditDate = excluded.EditDate"),
                             {{QStringLiteral(":name"), name.trimmed()},
                              {QStringLiteral(":gao"), firstPageHeightUm / 10000.0}},
                             &error);
    if (!q) {
        LogIgnoredError(error, QStringLiteral("ReportTemplates.storeDesignedHeight"), name);
        return false;
    }
    return true;
}

// fromUnits counts ten-thousandths, so the limit in micrometres goes in unconverted: 297000 units
// are 29.7 cm. The assertion stops the build if that scale ever changes.
CellRule heightRule()
{
    // ten-thousandths of a centimetre are micrometres
    static_assert(Decimal4::Scale == 10000);
    return CellRule::number(4, Decimal4{}, Decimal4::fromUnits(MaxReportHeightUm), CellRule::Blank::Null);
}

} // namespace ReportTemplates
