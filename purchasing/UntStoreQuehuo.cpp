/*
 * Lists goods short of their minimum stock. StoreQuehuoConfig adapts the shared stock level
 * filters and columns, statement() turns the panel's state into the shortage query, and sumsText()
 * totals two of its columns.
 */
#include "purchasing/UntStoreQuehuo.h"

#include "warehouse/StockQueries.h"
#include "warehouse/StockLevelLists.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>

namespace {
QueryListConfig StoreQuehuoConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmStoreQuehuo");
    c.caption = QStringLiteral("缺货分析");
    c.filters = StockLevelFilters();
    for (FilterControl& f : c.filters) {
        // statement() reads this control as CBGoodsState, so the shared filter is renamed before
        // the configuration reaches the form.
        if (f.name == QStringLiteral("CBState"))
            f.name = QStringLiteral("CBGoodsState");
    }
    c.filters << FilterControl::check(QStringLiteral("CBSK"), QStringLiteral("按各库房算"), true);
    c.panelHeight = 80;
    c.columns = StockLevelColumns();
    c.columns += {{QStringLiteral("MinNumber"), QStringLiteral("最低库存"), 60},
                  {QStringLiteral("MinChayi"), QStringLiteral("缺货数"), 60}};
    c.layoutKey = QStringLiteral("DBGrid1_StoreQuehuo");
    c.exportTitle = QStringLiteral("缺货分析信息表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}
} // namespace

TFrmStoreQuehuo::TFrmStoreQuehuo(QWidget* parent) : TFrmQueryList(StoreQuehuoConfig(), parent) {}

SqlCondition TFrmStoreQuehuo::statement() const
{
    // Choosing a store forces the calculation per store even with CBSK unticked. Only with no
    // store chosen and the box unticked are the stores taken together.
    const bool storeChosen = ComboSelectedID(qobject_cast<const QComboBox*>(Panel->control(QStringLiteral("CMBStore")))) > 0;
    return StockQueries::shortage(Panel->currentText(QStringLiteral("CBGoodsState")),
                                  Panel->isTicked(QStringLiteral("CBSK")) || storeChosen,
                                  [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmStoreQuehuo::sumsText() const
{
    // Both sums read fields by name, so the shortage statement has to return MinChayi and
    // WHNumber.
    return QStringLiteral("缺货数：") + money(fieldSum(QStringLiteral("MinChayi"))) + QStringLiteral("  当前库存：")
           + money(fieldSum(QStringLiteral("WHNumber")));
}
