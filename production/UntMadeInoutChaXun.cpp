/*
 * Assembles the description of one query window over stock documents of types 18, 19 and 20 and
 * passes it to the shared movement query form, which does the running and showing. The panel
 * controls pair captions with SQL columns or ready-made conditions under the aliases a, b and c,
 * so they only work with a statement that uses the same aliases. The panel and grid settings go
 * into a config, the config into a spec, and the fixed type condition is bound to that spec last.
 */
#include "production/UntMadeInoutChaXun.h"

#include "masterdata/Pickers.h"
#include "warehouse/StockMovementQuery.h"
#include "widgets/GridLayout.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>

namespace {

MovementQuerySpec ProductionMovementSpec()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmMadeInoutChaXun");
    c.caption = QStringLiteral("生产出入库查询");
    // Both date rows share this list, so an entry added here shows up in both. Counted from 0, the
    // trailing 0 and 2 of those rows are 制单日期 and 审核日期; an entry inserted in front of either
    // shifts what the numbers point at.
    const QList<FilterOption> dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                                           {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                           {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    // the kinds by the item's index after the blank one + 17: 18, 19, 20
    const QStringList kindItems = {QStringLiteral("材料入库"), QStringLiteral("材料出库"), QStringLiteral("生产入库单")};
    QStringList kindFragments;
    // Fragment and caption belong together by position: i = 2 gives 生产入库单 the condition " and
    // a.InOutType = 20 ". A fourth caption would get 21, which ProductionMovementKinds() does not
    // admit, so that choice would find no rows until the list there is widened too.
    for (int i = 0; i < kindItems.size(); ++i)
        kindFragments << QStringLiteral(" and a.InOutType = %1 ").arg(i + 18);
    const QList<FilterOption> persons = {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                                         {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                                         {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                         {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    // The 出入方向 choice tests the lowest bit of InOutFlags: a value of 6 (binary 110) counts as 入库
    // and 7 (binary 111) as 出库. Its fragments count on & being evaluated before =; otherwise 1 = 0
    // would be worked out first. The captions and fragments of a choice must stay in the same
    // order.
    c.filters = {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dateKinds, 2),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState"), true),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        F::text(QStringLiteral("UserName"), QStringLiteral("客户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("客户电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("客户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("YewuCode"), QStringLiteral("生产单号"), QStringLiteral("a.YewuCode")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("出入单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::choice(QStringLiteral("cmbInOut"), QStringLiteral("出入方向"), {QStringLiteral("入库"), QStringLiteral("出库")},
                  {QStringLiteral(" and a.InOutFlags & 1 = 0 "), QStringLiteral(" and a.InOutFlags & 1 = 1 ")}),
        F::choice(QStringLiteral("cmbType"), QStringLiteral("单据类型"), kindItems, kindFragments),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), persons, 0,
                  [](QComboBox* combo) { SelectPerson(combo); }),
    };
    c.panelHeight = 147;
    c.columns = {GridColumnOf("InOutDate", "制单日期", 120),   GridColumnOf("InOutNo", "出入单号", 110),
                 GridColumnOf("YewuCode", "生产单号", 110),    GridColumnOf("StoreName", "库房", 80),
                 GridColumnOf("DepartName", "部门", 80),       GridColumnOf("MuluName", "商品类别", 80),
                 GridColumnOf("SelfCode", "商品编号", 100),    GridColumnOf("GoodsName", "商品名称", 120),
                 GridColumnOf("Model", "型号", 80),            GridColumnOf("Style", "规格", 80),
                 GridColumnOf("Unit", "单位", 40),             GridColumnOf("GoodsState", "商品状态", 60),
                 GridColumnOf("Amount", "数量", 60),           GridColumnOf("SalePrice", "单价", 70),
                 GridColumnOf("Moneyes", "金额", 80),          GridColumnOf("CBPrice", "成本价", 70),
                 GridColumnOf("CBMoneyes", "成本金额", 80),    GridColumnOf("InOutTypeName", "单据类型", 80),
                 GridColumnOf("ZDManName", "制单人", 60),      GridColumnOf("SellManName", "责任人", 60),
                 GridColumnOf("UserName", "客户姓名", 80),     GridColumnOf("UserTele", "客户电话", 90),
                 GridColumnOf("UserAddress", "客户地址", 150), GridColumnOf("Note", "备注", 150)};
    c.layoutKey = QStringLiteral("DBGrid1_MadeInoutInfoCX");
    c.exportTitle = QStringLiteral("生产出入库信息表");
    // a failed query says why and leaves the form as it was
    c.showDatabaseMessage = true;

    MovementQuerySpec spec;
    // The assignment copies the config, so a later change to c would no longer reach the spec.
    // Keep every setting of c above this line.
    spec.config = c;
    spec.logModule = QStringLiteral("生产出入库查询");
    spec.printRight = 202302;
    spec.detailRight = 202303;
    spec.modify = false;
    // The type condition travels separately from the panel's filters. A user who leaves 单据类型 blank
    // therefore still gets production's three types and nothing else.
    BindStockMovements(spec, ProductionMovementKinds());
    return spec;
}

} // namespace

// The text starts with " and" and ends with a space so that it can be appended to an existing
// where clause, which must call the stock document table a. Its numbers have to cover those the
// 单据类型 choice generates.
QString ProductionMovementKinds()
{
    return QStringLiteral(" and a.InOutType in (18, 19, 20) ");
}

// The spec is built as an argument of the base constructor, before this object exists, so it
// cannot come from a non-static member function.
TFrmMadeInoutChaXun::TFrmMadeInoutChaXun(QWidget* parent) : TFrmMovementQuery(ProductionMovementSpec(), parent)
{
}
