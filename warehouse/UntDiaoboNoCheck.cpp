/*
 * Builds the list of transfers that are printed and wait for approval by filling one
 * PendingListConfig, which the form's constructor hands to its base class. The configuration ties
 * together the query, the filters, the list columns, the statement for the paired lines and the
 * approval routine. The form adds no behaviour of its own, so a change to this window is made in
 * the configuration. The filters name their columns through the aliases a and b, which have to be
 * the ones TransferPendingQuery uses.
 */
#include "warehouse/UntDiaoboNoCheck.h"

#include "masterdata/Pickers.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/TransferLines.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/ScopedCombo.h"

PendingListConfig TransferPendingConfig()
{
    using F = FilterControl;
    FilterControl store = F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"),
                                    sckStores, {}, [](QComboBox* combo) { SelectStore(combo); });
    // A transfer has an out row and an in row with a store each, so a plain match on a.StoreID is
    // replaced by the transfer's own fragment. This has to happen before the filter list below
    // takes its copy of store; a later change to the local variable would not reach the list.
    store.idFragment = TransferStoreFragment();
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmDiaoboNoCheck");
    c.caption = QStringLiteral("调拨单未审核");
    c.query = TransferPendingQuery();
    c.filters = PendingDateRanges(QStringLiteral("单据日期"));
    c.filters += {
        store,
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
    // The filters are joined block by block with +=, and their order in the list is the order of
    // these statements. A plain assignment here would drop the date, store and department filters
    // added before.
    c.filters += PendingGoodsFilters();
    c.filters += {
        F::text(QStringLiteral("InOutNo"), QStringLiteral("调拨单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
    };
    c.filters += PendingStateFilters();
    c.panelHeight = 124;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("调拨单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("调出库房"), 90},
                 {QStringLiteral("StoreNameIn"), QStringLiteral("调入库房"), 90},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_DiaoboNoCheckCX");
    c.exportTitle = QStringLiteral("调拨单未审核信息表");
    // False asks for the figures as numbers, the form meant for a grid. The one placeholder of the
    // statement takes the out row's key, not the in row's.
    c.linesSql = PairedLinesSql(false);
    // Each row is one out/in pair: a single Amount serves both halves, while state, price and
    // money appear once for the issue and once, with the prefix In, for the receipt.
    c.lineColumns = {{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                     {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                     {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                     {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                     {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                     {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                     {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
                     {QStringLiteral("GoodsState"), QStringLiteral("出库状态"), 60},
                     {QStringLiteral("SalePrice"), QStringLiteral("出库价格"), 70},
                     {QStringLiteral("Moneys"), QStringLiteral("金额"), 80},
                     {QStringLiteral("InGoodsState"), QStringLiteral("入库状态"), 60},
                     {QStringLiteral("InSalePrice"), QStringLiteral("入库价格"), 70},
                     {QStringLiteral("InMoneys"), QStringLiteral("入库金额"), 80},
                     {QStringLiteral("Notes"), QStringLiteral("说明"), 150}};
    c.approveRight = 800404;
    c.approve = StockDocApprover(sdTransfer);
    c.approvalLogModule = QStringLiteral("调拨单");
    c.approvalLogText = QStringLiteral("审核调拨单号：");
    return c;
}

TFrmDiaoboNoCheck::TFrmDiaoboNoCheck(QWidget* parent) : TFrmPendingCheckList(TransferPendingConfig(), parent)
{
}
