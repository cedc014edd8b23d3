/*
 * Sets up the store stock query, which lists goods per store with finished, semi-finished and
 * sample stock, each with quantity, average price and value. The configuration describes the panel
 * and grid, statement() adds the panel's conditions to the stock query, and sumsText() totals the
 * quantities and the value. The query itself is built in StockQueries.
 */
#include "warehouse/UntStoreChaxun.h"

#include "masterdata/Pickers.h"
#include "warehouse/StockQueries.h"
#include "widgets/ScopedCombo.h"

namespace {
// Used for both the store combo and its picker, so the two offer the same stores. Being at
// namespace scope, it can be used in the picker's lambda without a capture.
const QString StoresInUse = QStringLiteral(" and ZTFlags = 0");

QueryListConfig StoreChaxunConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmStoreChaxun");
    c.caption = QStringLiteral("库房查询");
    // The columns carry the aliases of the stock statement: b for the store, a for the goods
    // fields. A change of alias there has to be followed here.
    c.filters = {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("b.StoreID"), sckStores,
                  StoresInUse, [](QComboBox* combo) { SelectStore(combo, StoresInUse); }),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("a.MuluID")),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("a.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("a.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("a.Model")),
        F::check(QStringLiteral("CBKucun"), QStringLiteral("只显示有库存商品")),
    };
    c.panelHeight = 80;
    // The quantity and money fields named here are also added up by name in sumsText().
    c.columns = {{QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("TypeName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("WHNumber"), QStringLiteral("成品数量"), 60},
                 {QStringLiteral("WHAvePrice"), QStringLiteral("成品均价"), 70},
                 {QStringLiteral("WHMoney"), QStringLiteral("成品金额"), 80},
                 {QStringLiteral("PSNumber"), QStringLiteral("半成品数量"), 70},
                 {QStringLiteral("PSAvePrice"), QStringLiteral("半成品均价"), 70},
                 {QStringLiteral("PSMoney"), QStringLiteral("半成品金额"), 80},
                 {QStringLiteral("YPNumber"), QStringLiteral("样品数量"), 60},
                 {QStringLiteral("YPAvePrice"), QStringLiteral("样品均价"), 70},
                 {QStringLiteral("YPMoney"), QStringLiteral("样品金额"), 80},
                 {QStringLiteral("BuyPrice"), QStringLiteral("采购价"), 70},
                 {QStringLiteral("SalePrice"), QStringLiteral("销售价"), 70}};
    c.layoutKey = QStringLiteral("DBGrid1_StoreInfoCX");
    c.exportTitle = QStringLiteral("库房信息表");
    // sample stock alone keeps no row
    c.rowFilterBox = QStringLiteral("CBKucun");
    // With the box ticked, a row with 0 finished, 0 semi-finished and 5 samples is hidden.
    c.rowFilterFields = {QStringLiteral("WHNumber"), QStringLiteral("PSNumber")};
    return c;
}
} // namespace

TFrmStoreChaxun::TFrmStoreChaxun(QWidget* parent) : TFrmQueryList(StoreChaxunConfig(), parent) {}

SqlCondition TFrmStoreChaxun::statement() const
{
    return StockQueries::storeStock([this](FilterBuilder& f) { Panel->appendConditions(f); });
}

// Shows the three quantities separately but adds the three values into one stock amount: 100
// finished, 50 semi-finished and 20 samples give 170. Samples count in that amount even though the
// stock box ignores them when choosing rows.
QString TFrmStoreChaxun::sumsText() const
{
    const Decimal4 value = fieldSum(QStringLiteral("WHMoney")) + fieldSum(QStringLiteral("PSMoney"))
                         + fieldSum(QStringLiteral("YPMoney"));
    return QStringLiteral("成品数量：") + money(fieldSum(QStringLiteral("WHNumber"))) + QStringLiteral("  半成品数量：")
           + money(fieldSum(QStringLiteral("PSNumber"))) + QStringLiteral("  样品数量：")
           + money(fieldSum(QStringLiteral("YPNumber"))) + QStringLiteral("  库存金额：") + money(value);
}
