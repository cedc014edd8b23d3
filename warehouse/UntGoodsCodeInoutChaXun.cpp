/*
 * Sets up two query windows over the goods lines of stock documents, one for goods and one for
 * materials, from the same functions. The flag `materials` runs through MovementSpec,
 * MovementQueryConfig and MovementChoiceKinds and picks the names, titles, layout key and list of
 * document kinds. BindStockMovements then completes the spec, and the constructors pass it on to
 * TFrmMovementQuery, which does the rest. Filter conditions are written with the aliases a for the
 * document, b for its line and c for the goods, so the bound statement has to use the same ones.
 */
#include "warehouse/UntGoodsCodeInoutChaXun.h"

#include "masterdata/Pickers.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockMovementQuery.h"
#include "warehouse/StockMovements.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <algorithm>

namespace {
// The kinds of 单据类型: the warehouse's own, then (not for the materials)
// every registered kind by its number, under the name its traits give.
QList<std::pair<QString, int>> MovementChoiceKinds(bool materials)
{
    // Receipts and issues stand first in both windows, and for the materials the list ends with
    // these two.
    QList<std::pair<QString, int>> kinds{{QStringLiteral("入库单"), sdOtherReceipt}, {QStringLiteral("出库单"), sdOtherIssue}};
    if (materials)
        return kinds;
    kinds << std::pair<QString, int>{QStringLiteral("调拨单"), sdTransfer}
          << std::pair<QString, int>{QStringLiteral("盘点单"), sdStockCount}
          << std::pair<QString, int>{QStringLiteral("组装拆分单"), sdAssembly}
          << std::pair<QString, int>{QStringLiteral("调价单"), sdStockPriceAdjust};
    // Kinds numbered up to sdStockPriceAdjust are the ones written out by hand above, so only
    // higher numbers are taken from the registry; without the test those kinds would be offered
    // twice. A new kind with a higher number appears in the box by being registered, while one
    // with a lower number has to be added by hand.
    QList<const StockDocTraits*> registered;
    for (const StockDocTraits* t : StockDocKinds())
        if (t->kind > sdStockPriceAdjust)
            registered << t;
    // Sorting by number makes the order of the box independent of the order of registration. The
    // comparison has to go through kind, since the list holds pointers and would otherwise be
    // sorted by address.
    std::sort(registered.begin(), registered.end(),
              [](const StockDocTraits* x, const StockDocTraits* y) { return x->kind < y->kind; });
    for (const StockDocTraits* t : registered) {
        // The first name that is not empty wins: movementChoice, then movementName, then caption.
        // A kind that leaves movementChoice empty is thus listed under its movementName, and
        // caption is used only when both are empty.
        const QString name = !t->movementChoice.isEmpty() ? t->movementChoice
                             : !t->movementName.isEmpty() ? t->movementName
                                                          : t->caption;
        kinds << std::pair<QString, int>{name, t->kind};
    }
    return kinds;
}

// Choice filters pair the label and the fragment at the same position, so a label added or moved
// needs the same change in its fragments. This also holds for cmbPrint, whose five labels stand
// here while the fragments come from StockMovements::PrintCheckFragments. The direction and
// delivery choices test the lowest bit only: with InOutFlags = 5, 5 & 1 is 1 and the row counts as
// an issue, with 4 it is 0 and the row counts as a receipt.
QueryListConfig MovementQueryConfig(bool materials)
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = materials ? QStringLiteral("FrmGoodsCodeClChaXun") : QStringLiteral("FrmGoodsCodeInoutChaXun");
    c.caption = materials ? QStringLiteral("材料出入查询") : QStringLiteral("出入查询");
    // Both date ranges offer this same list, so one query can limit two different dates, for
    // instance documents entered in one month and approved in the next.
    const QList<FilterOption> dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                                           {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                           {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    // Two parallel lists for the cmbType box, filled in one loop so that item and fragment keep
    // the same index.
    QStringList kindItems, kindFragments;
    for (const auto& [item, value] : MovementChoiceKinds(materials)) {
        kindItems << item;
        // A transfer, kind 2, gives " and a.InOutType = 2 ". The leading "and" and the blanks at
        // both ends let the fragment be appended to a condition that already stands. The value is
        // an integer from the kind list, so it needs no quoting.
        kindFragments << QStringLiteral(" and a.InOutType = %1 ").arg(value);
    }
    // One person box serves four roles: the option chosen beside it decides which column of the
    // document the person is compared with.
    const QList<FilterOption> persons = {
        {materials ? QStringLiteral("责任人") : QStringLiteral("责任人销售员"), QStringLiteral("a.SellMan"), true},
        {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
        {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
        {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    // in the order the conditions are built
    c.filters = {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("日期范围"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("日期范围"), dateKinds, 2),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"), sckPartners,
                  {}, [](QComboBox* combo) { SelectPartner(combo, 200); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        F::text(QStringLiteral("UserName"), QStringLiteral("客户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("客户电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("客户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("YewuCode"), QStringLiteral("业务单号"), QStringLiteral("a.YewuCode")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("出入单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说明"), QStringLiteral("b.Notes")),
        F::choice(QStringLiteral("cmbInOut"), QStringLiteral("出入方向"), {QStringLiteral("入库"), QStringLiteral("出库")},
                  {QStringLiteral(" and a.InOutFlags & 1 = 0 "), QStringLiteral(" and a.InOutFlags & 1 = 1 ")}),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印审核"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未审核"),
                   QStringLiteral("已打印未审核"), QStringLiteral("已审核")},
                  StockMovements::PrintCheckFragments()),
        F::choice(QStringLiteral("cmbSonghuo"), QStringLiteral("送货拉货"),
                  {QStringLiteral("需送拉货"), QStringLiteral("不需要送拉货")},
                  {QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 ")}),
        F::choice(QStringLiteral("cmbType"), QStringLiteral("单据类型"), kindItems, kindFragments),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), persons, 0,
                  [](QComboBox* combo) { SelectPerson(combo); }),
    };
    c.panelHeight = 170;
    // The rows are goods lines, so the header fields, such as number, store, partner and customer,
    // repeat on every line of a document. The field names have to match the columns of the
    // statement that BindStockMovements supplies.
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("出入单号"), 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("GoodsState"), QStringLiteral("商品状态"), 60},
                 {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
                 {QStringLiteral("SalePrice"), QStringLiteral("单价"), 70},
                 {QStringLiteral("Moneyes"), QStringLiteral("金额"), 80},
                 {QStringLiteral("CBPrice"), QStringLiteral("成本价"), 70},
                 {QStringLiteral("CBMoneyes"), QStringLiteral("成本金额"), 80},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 100},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 100},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("YewuCode"), QStringLiteral("业务单号"), 100},
                 {QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("客户电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("客户地址"), 150},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    // Each window has a layout key of its own, so that the column layout of one is not taken for
    // the other's.
    c.layoutKey = materials ? QStringLiteral("DBGrid1_CLGoodsInoutInfoCX") : QStringLiteral("DBGrid1_GoodsInoutInfoCX");
    c.exportTitle = materials ? QStringLiteral("材料出入库查询信息表") : QStringLiteral("出入库信息表");
    return c;
}

MovementQuerySpec MovementSpec(bool materials)
{
    // Each call makes a fresh spec, so the two windows share no state. They differ only in the
    // values set here and in the configuration, with renderFirst set for the materials alone.
    MovementQuerySpec spec;
    spec.config = MovementQueryConfig(materials);
    spec.logModule = materials ? QStringLiteral("材料出入库查询") : QStringLiteral("出入库查询");
    spec.renderFirst = materials;
    // Works on the spec in place; its return value, if there is one, is not used. Both windows go
    // through this one call and so get their data from the same source.
    BindStockMovements(spec);
    return spec;
}
} // namespace

TFrmGoodsCodeInoutChaXun::TFrmGoodsCodeInoutChaXun(QWidget* parent) : TFrmGoodsCodeInoutChaXun(MovementSpec(false), parent)
{
}

// Protected, so that the materials window can come in with a spec of its own. The spec is taken by
// value and moved on to the base, and must not be read here after that.
TFrmGoodsCodeInoutChaXun::TFrmGoodsCodeInoutChaXun(MovementQuerySpec spec, QWidget* parent)
    : TFrmMovementQuery(std::move(spec), parent)
{
}

// Calls the constructor that takes a spec. Passing only the parent would compile as well, but
// would give this window the names, titles and kinds of the goods query.
TFrmGoodsCodeClChaXun::TFrmGoodsCodeClChaXun(QWidget* parent) : TFrmGoodsCodeInoutChaXun(MovementSpec(true), parent) {}
