/*
 * Shows how each item's stock is spread over the stores, with one grid column per store. The store
 * list is read when the form is made and goes both into the grid's columns and into m_stores, from
 * which statement() builds the query. Titles and figures therefore follow one list in one order.
 * The filter panel supplies the remaining conditions, and the footer texts add up the rows'
 * totals.
 */
#include "warehouse/UntStoreFenbu.h"

#include "core/DataModule.h"
#include "core/DocumentLine.h"

namespace {
// The column set depends on the list passed in, so the configuration is built per form and is not
// a constant.
QueryListConfig StoreFenbuConfig(const QList<StockQueries::StoreColumn>& stores)
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmStoreFenbu");
    c.caption = QStringLiteral("库存分布");
    c.filters = {
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("a.MuluID")),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("a.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("a.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("a.Model")),
        // the state chooses the balances summed, no condition of the rows
        F::choice(QStringLiteral("CBState"), QStringLiteral("商品状态"), GoodsStates(), {}),
        F::check(QStringLiteral("CBKucun"), QStringLiteral("只查有库存")),
    };
    c.panelHeight = 80;
    c.columns = {{QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("WHNumber"), QStringLiteral("总数量"), 60},
                 {QStringLiteral("WHAvePrice"), QStringLiteral("均价"), 70},
                 {QStringLiteral("WHMoney"), QStringLiteral("金额"), 80}};
    // Store columns are numbered by position from 1, not by store id: with three stores the fields
    // are Amount1 to Amount3, and Amount2 carries the name of stores.at(1). The query must return
    // its fields under the same numbering.
    for (int n = 0; n < stores.size(); ++n)
        c.columns << GridColumn{QStringLiteral("Amount%1").arg(n + 1), stores.at(n).name, 60};
    c.exportTitle = QStringLiteral("库存分布信息表");
    // The check box works on the rows through WHNumber, the total quantity, and so has no SQL
    // field in its filter above.
    c.rowFilterBox = QStringLiteral("CBKucun");
    c.rowFilterFields = {QStringLiteral("WHNumber")};
    return c;
}
} // namespace

// Without a data module the list is empty, and the form still opens with the fixed columns alone.
TFrmStoreFenbu::TFrmStoreFenbu(QWidget* parent)
    : TFrmStoreFenbu(DM_data ? StockQueries::distributionStores(DM_data->db()) : QList<StockQueries::StoreColumn>{},
                     parent)
{
}

// The base is initialised before m_stores, so the configuration reads the names before the list is
// moved away. Moving it in the base's arguments would leave the grid without store columns.
TFrmStoreFenbu::TFrmStoreFenbu(QList<StockQueries::StoreColumn> stores, QWidget* parent)
    : TFrmQueryList(StoreFenbuConfig(stores), parent), m_stores(std::move(stores))
{
}

SqlCondition TFrmStoreFenbu::statement() const
{
    // The columns keep the stores they were made for, so a store added or
    // disabled meanwhile never moves figures under another store's title.
    return StockQueries::stockDistribution(m_stores, Panel->currentText(QStringLiteral("CBState")),
                                           [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmStoreFenbu::sumsText() const
{
    // Both sums come from the total columns; adding the store columns as well would count the same
    // stock twice.
    return QStringLiteral("数量：") + money(fieldSum(QStringLiteral("WHNumber"))) + QStringLiteral("  库存金额：")
           + money(fieldSum(QStringLiteral("WHMoney")));
}

QString TFrmStoreFenbu::totalText(int shown) const
{
    return QStringLiteral("合计：") + QString::number(shown);
}
