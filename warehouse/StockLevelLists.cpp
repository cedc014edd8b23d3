/*
 * Describes the filter panel and the goods columns that the stock level lists share. The filters
 * name SQL columns, so a statement run with this panel must have the goods under alias a and the
 * stores under alias b.
 */
#include "warehouse/StockLevelLists.h"

#include "core/DocumentLine.h"
#include "masterdata/Pickers.h"
#include "widgets/ScopedCombo.h"

namespace {
// Given both to the filter and to SelectStore, so the stores offered and the store preselected
// follow one rule.
const QString AlarmStoresInUse = QStringLiteral(" and ZTFlags = 0");
} // namespace

QList<FilterControl> StockLevelFilters()
{
    using F = FilterControl;
    return {
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("a.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("a.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("a.Model")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("a.MuluID")),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("b.StoreID"), sckStores,
                  AlarmStoresInUse, [](QComboBox* combo) { SelectStore(combo, AlarmStoresInUse); }),
        // the state chooses the balances compared, no condition of the rows
        F::choice(QStringLiteral("CBState"), QStringLiteral("状    态"), GoodsStates(), {}),
    };
}

QList<GridColumn> StockLevelColumns()
{
    // The names must equal result columns of the list's statement; StockQueries::storeStock and
    // stockAlarm both return all nine.
    return {{QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
            {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
            {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
            {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
            {QStringLiteral("Model"), QStringLiteral("型号"), 80},
            {QStringLiteral("Style"), QStringLiteral("规格"), 80},
            {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
            {QStringLiteral("TypeName"), QStringLiteral("库房"), 80},
            {QStringLiteral("WHNumber"), QStringLiteral("当前数量"), 60}};
}
