#include "bench/ListReading.h"

#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <memory>

namespace Bench {

Figure compareList(QSqlDatabase& db, BareConnection& bare, const QString& name, const SqlCondition& list, int rounds,
                   Goal goal, int decimals)
{
    int oursRows = -1, bareRows = -1;
    std::unique_ptr<DataGrid> grid;
    const auto ours = [&]() {
        // the form and its grid are made before the clock runs
        grid.reset();
        grid = std::make_unique<DataGrid>();
        grid->setFieldDecimals(decimals);
        return secondsOf([&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            bool ok = q.prepare(list.sql);
            for (const QVariant& v : list.values)
                q.addBindValue(v);
            ok = ok && q.exec();
            if (!ok) {
                QTextStream(stderr) << name << ": " << q.lastError().text() << "\n";
                return false;
            }
            grid->open(q);
            oursRows = grid->recordCount();
            return true;
        });
    };
    const auto plain = [&]() {
        bare.clear();
        return secondsOf([&] {
            bareRows = bare.run(list.sql, list.values);
            return bareRows >= 0;
        });
    };
    Times best = bestTimes(rounds, ours, plain);
    grid.reset();
    bare.clear();
    if (oursRows != bareRows) {
        QTextStream(stderr) << name << ": " << oursRows << " rows shown, " << bareRows << " read bare\n";
        best.ours = -1;
    }
    return {QStringLiteral("%1 (%2 rows)").arg(name).arg(oursRows), Unit::Seconds, best.ours, best.bare, goal};
}

} // namespace Bench
