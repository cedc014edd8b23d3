/*
 * Sets up the stock alarm list, which compares stock with the maximum and minimum levels. The
 * configuration describes filters and columns, statement() turns the panel's current state into
 * the query, and sumsText() supplies the totals for the status line.
 */
#include "warehouse/UntStoreBaojing.h"

#include "core/DocumentLine.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockQueries.h"
#include "widgets/ScopedCombo.h"

namespace {
QueryListConfig StoreBaojingConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmStoreBaojing");
    c.caption = QStringLiteral("库存报警");
    c.filters = StockLevelFilters();
    c.filters += {
        F::check(QStringLiteral("CBKucun"), QStringLiteral("只显示有库存商品"), true),
        F::check(QStringLiteral("CBMax"), QStringLiteral("只判断最大库存")),
        F::check(QStringLiteral("CBMin"), QStringLiteral("只判断最小库存")),
    };
    c.panelHeight = 80;
    c.columns = StockLevelColumns();
    c.columns += {{QStringLiteral("MaxNumber"), QStringLiteral("最大库存"), 60},
                 {QStringLiteral("MaxChayi"), QStringLiteral("最大差异"), 60},
                 {QStringLiteral("MinNumber"), QStringLiteral("最小库存"), 60},
                 {QStringLiteral("MinChayi"), QStringLiteral("最小差异"), 60}};
    c.layoutKey = QStringLiteral("DBGrid1_Storebaojing");
    c.exportTitle = QStringLiteral("库存报警信息表");
    c.decimals = 0;
    // This box filters rows by WHNumber, whereas CBMax and CBMin are read by statement() and so
    // shape the query itself.
    c.rowFilterBox = QStringLiteral("CBKucun");
    c.rowFilterFields = {QStringLiteral("WHNumber")};
    // the level boxes count at the next query; their click filters again
    c.refilterBoxes = {QStringLiteral("CBMax"), QStringLiteral("CBMin")};
    return c;
}
} // namespace

TFrmStoreBaojing::TFrmStoreBaojing(QWidget* parent) : TFrmQueryList(StoreBaojingConfig(), parent) {}

// The controls are looked up by name: CBMax and CBMin are added in StoreBaojingConfig, CBState
// comes with StockLevelFilters. The remaining panel conditions are added through the callback.
SqlCondition TFrmStoreBaojing::statement() const
{
    return StockQueries::stockAlarm(
        Panel->currentText(QStringLiteral("CBState")),
        StockQueries::alarmTestOf(Panel->isTicked(QStringLiteral("CBMax")), Panel->isTicked(QStringLiteral("CBMin"))),
        [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

// Adds up three fields by name: both differences and the current stock. The names must match
// fields of the statement.
QString TFrmStoreBaojing::sumsText() const
{
    // the captions as the status line has always read
    return QStringLiteral("最大差异：：") + money(fieldSum(QStringLiteral("MaxChayi"))) + QStringLiteral("  最小差异：")
           + money(fieldSum(QStringLiteral("MinChayi"))) + QStringLiteral("  当前库存：")
           + money(fieldSum(QStringLiteral("WHNumber")));
}
