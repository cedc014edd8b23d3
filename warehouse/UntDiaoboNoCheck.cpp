#include "warehouse/UntDiaoboNoCheck.h"

#include "masterdata/UntPickers.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/TransferLines.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/ScopedCombo.h"

PendingListConfig TransferPendingConfig()
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("单据日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}};
    FilterControl store = F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"),
                                    sckStores, {}, [](QComboBox* combo) { SelectStore(combo); });
    store.idFragment = TransferStoreFragment();
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmDiaoboNoCheck");
    c.caption = QStringLiteral("调拨单未审核");
    c.query = TransferPendingQuery();
    c.filters = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("单据日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("单据日期"), dateKinds, 1),
        store,
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("调拨单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments(), 1),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments(), 2),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                  {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                  0, [](QComboBox* combo) { SelectPerson(combo); }),
    };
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
    c.linesSql = PairedLinesSql(false);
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
