/*
 * Summarises receipts and issues per store and goods item, next to the current stock. The
 * configuration names the filters and columns, statement() joins the panel's conditions to the
 * summary query, and the footer adds up the columns of the result. Cost figures depend on
 * StockQueries::ShowsCost(): the constructor withholds their fields from the grid, and sumsText
 * leaves them out of the footer, so both places must agree on what counts as cost.
 */
#include "warehouse/UntStoreInOutSum.h"

#include "core/DecimalText.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockQueries.h"
#include "widgets/ScopedCombo.h"

namespace {
// The prefixes in the filter fields are table aliases of the summary query: a for date, store,
// partner and department, b for the goods state, c for the goods item. They must match the aliases
// in StockQueries::inOutSummary.
QueryListConfig StoreInOutSumConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmStoreInOutSum");
    c.caption = QStringLiteral("商品汇总");
    // in the order the conditions are built
    c.filters = {
        F::dates({QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")}, QStringLiteral("日期范围"),
                 QStringLiteral("a.CheckDate")),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"), sckPartners,
                  {}, [](QComboBox* combo) { SelectPartner(combo, 200); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::goodsState(QStringLiteral("CBState"), QStringLiteral("状态"), QStringLiteral("b.GoodsState")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
    };
    c.panelHeight = 80;
    c.columns = {{QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("RKAmount"), QStringLiteral("入库数量"), 60},
                 {QStringLiteral("RKMoneyes"), QStringLiteral("入库金额"), 80},
                 {QStringLiteral("CKAmount"), QStringLiteral("出库数量"), 60},
                 {QStringLiteral("CKMoneyes"), QStringLiteral("出库金额"), 80},
                 {QStringLiteral("CKCBMoneyes"), QStringLiteral("出库成本"), 80},
                 {QStringLiteral("Maoli"), QStringLiteral("毛利"), 80},
                 {QStringLiteral("MaoliLv"), QStringLiteral("毛利率(%)"), 70},
                 {QStringLiteral("DQNumber"), QStringLiteral("当前库存"), 60},
                 {QStringLiteral("DQAvePrice"), QStringLiteral("当前均价"), 70},
                 {QStringLiteral("DQMoney"), QStringLiteral("库存金额"), 80}};
    // The layout key is set explicitly here, so renaming the form's object does not change this
    // key.
    c.layoutKey = QStringLiteral("DBGrid1_StoreInoutsum");
    c.exportTitle = QStringLiteral("商品汇总表");
    c.decimals = 0;
    return c;
}
} // namespace

TFrmStoreInOutSum::TFrmStoreInOutSum(QWidget* parent) : TFrmQueryList(StoreInOutSumConfig(), parent)
{
    // An empty list withholds nothing. The columns stay in the configuration either way, so a new
    // cost column must also be listed in StockQueries::CostFields() to be held back.
    DBGrid1->setWithheldFields(StockQueries::ShowsCost() ? QStringList() : StockQueries::CostFields());
}

SqlCondition TFrmStoreInOutSum::statement() const
{
    // The state is passed twice: as text for the summary itself and, through the panel, as a
    // condition on b.GoodsState.
    return StockQueries::inOutSummary(Panel->currentText(QStringLiteral("CBState")),
                                      [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmStoreInOutSum::sumsText() const
{
    // Kept in a variable because it is used twice, as the issue amount and as the base of the
    // margin rate.
    const Decimal4 out = fieldSum(QStringLiteral("CKMoneyes"));
    const bool cost = StockQueries::ShowsCost();
    QString text = QStringLiteral("入库数量:") + money(fieldSum(QStringLiteral("RKAmount"))) + QStringLiteral("  入库金额:")
                   + money(fieldSum(QStringLiteral("RKMoneyes")));
    // Cost and margin are left out together, since the issue amount less the margin would give the
    // cost away.
    if (cost)
        text += QStringLiteral("  出库成本:") + money(fieldSum(QStringLiteral("CKCBMoneyes")));
    text += QStringLiteral("  出库金额:") + money(out) + QStringLiteral("  出库数量:")
            + money(fieldSum(QStringLiteral("CKAmount")));
    if (cost) {
        const Decimal4 margin = fieldSum(QStringLiteral("Maoli"));
        // The rate is worked out from the two sums, not by adding or averaging the rows' rates.
        // Rows of 10 on 100 and 450 on 900 have rates of 10 and 50, but together 460 on 1000,
        // which is 46 percent.
        text += QStringLiteral("  毛利:") + money(margin) + QStringLiteral("  毛利率(%):") + FormatPercent(margin, out, 2);
    }
    return text;
}

QString TFrmStoreInOutSum::totalText(int shown) const
{
    return QStringLiteral("合计:") + QString::number(shown);
}
