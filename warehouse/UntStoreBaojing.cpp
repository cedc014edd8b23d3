#include "warehouse/UntStoreBaojing.h"

#include "core/DocumentLine.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockQueries.h"
#include "widgets/ScopedCombo.h"

namespace {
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
    c.rowFilterBox = QStringLiteral("CBKucun");
    c.rowFilterFields = {QStringLiteral("WHNumber")};
    // the level boxes count at the next query; their click filters again
    c.refilterBoxes = {QStringLiteral("CBMax"), QStringLiteral("CBMin")};
    return c;
}
} // namespace

TFrmStoreBaojing::TFrmStoreBaojing(QWidget* parent) : TFrmQueryList(StoreBaojingConfig(), parent) {}

SqlCondition TFrmStoreBaojing::statement() const
{
    return StockQueries::stockAlarm(
        Panel->currentText(QStringLiteral("CBState")),
        StockQueries::alarmTestOf(Panel->isTicked(QStringLiteral("CBMax")), Panel->isTicked(QStringLiteral("CBMin"))),
        [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmStoreBaojing::sumsText() const
{
    // the captions as the status line has always read
    return QStringLiteral("最大差异：：") + money(fieldSum(QStringLiteral("MaxChayi"))) + QStringLiteral("  最小差异：")
           + money(fieldSum(QStringLiteral("MinChayi"))) + QStringLiteral("  当前库存：")
           + money(fieldSum(QStringLiteral("WHNumber")));
}
