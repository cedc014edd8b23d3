#include "sales/UntSellNoCheck.h"

#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "masterdata/UntPickers.h"
#include "sales/SalesSteps.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/ScopedCombo.h"

#include <QSqlQuery>

PendingListQuery SalesPendingQuery()
{
    PendingListQuery q;
    q.baseText = QStringLiteral(
        "SELECT DISTINCT a.InOutRecnum, a.xmin::text as RowVersion, a.InOutType, a.InOutDate, a.InOutNo, a.CustomCode, a.UserName,\n"
        "a.UserTele, a.UserAddress, a.SonghuoDate, a.OldInOutNo, a.StoreID, a.CheckDate, a.PrintDate,\n"
        "a.YewuHuifangResult, a.EndHuifangDate, a.Note, a.msgflag, a.DJMoneys, a.SYmoneys,\n"
        "coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) as WKmoneys, a.NextSkDate,\n"
        "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.ZDMan limit 1) as ZDManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SellMan2 limit 1) as SellManName2,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.CheckMan limit 1) as CheckManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.EndHuifangMan limit 1) as EndHuifangManName,\n"
        "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName\n"
        "FROM StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c WHERE\n"
        "b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum\n"
        "and a.CheckDate is null");
    // printed, not approved, not superseded by a split
    q.kindCondition = QStringLiteral(" and a.InOutFlags & 16 = 0 and a.InOutType in (16, 17) and a.InOutFlags & 6 = 2 ");
    q.partnerScope = PartnerKinds::Stores;
    return q;
}

std::function<PendingApproval(const ShownRecord& doc)> SalesDocApprover(ReceiptGatherer gather)
{
    if (!gather)
        gather = [](int key) { return GatherSalesReceipt(key); };
    return [gather](const ShownRecord& doc) {
        const int key = doc.key;
        PendingApproval result;
        QSqlError error;
        QSqlQuery* q = RunCached(DM_data->db(),
                                 QStringLiteral("select InOutType from StoreGoodsInOut where InOutRecnum = :key"),
                                 {{QStringLiteral(":key"), key}}, &error);
        if (!q)
            return result;
        if (!q->next()) {
            result.status = PendingApproval::Refused;
            result.message = QStringLiteral("该单据已不存在！");
            return result;
        }
        const auto kind = static_cast<TStockDocType>(q->value(0).toInt());
        q->finish();
        SalesSteps steps = SalesSteps::ofLogin(kind);
        std::optional<MoneyVoucherInput> receipt;
        if (steps.receiptFor(key, StepApprove))
            receipt = gather(key);
        return PendingApprovalOf(steps.approve(doc, receipt));
    };
}

QList<FilterControl> SalesPartyFilters()
{
    using F = FilterControl;
    return {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("门    店"), QStringLiteral("a.ClientID"),
                  sckStorePartners, {}, [](QComboBox* combo) { SelectPartner(combo, 1); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
}

QList<FilterControl> SalesTextFilters()
{
    using F = FilterControl;
    return {
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("订 单 号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("销售单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
        F::exactText(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode")),
    };
}

PendingListConfig SalesPendingConfig()
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")},
                                        {QStringLiteral("约定收款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmSellNoCheck");
    c.caption = QStringLiteral("销售出库未审核");
    c.query = SalesPendingQuery();
    c.filters = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dateKinds, 1),
    };
    c.filters += SalesPartyFilters();
    c.filters += PendingGoodsFilters();
    c.filters += SalesTextFilters();
    c.filters += {
        F::choice(QStringLiteral("YewuFlag"), QStringLiteral("送货情况"),
                  {QStringLiteral("需送货"), QStringLiteral("不需送货")},
                  {QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 ")}),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments(), 1),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments(), 2),
        F::choice(QStringLiteral("InOutType"), QStringLiteral("单据类型"),
                  {QStringLiteral("销售单"), QStringLiteral("销售退货单")},
                  {QStringLiteral(" and a.InOutType = 16 "), QStringLiteral(" and a.InOutType = 17 ")}),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                  {{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                   {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                   {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}},
                  0, [](QComboBox* combo) { SelectPerson(combo); }),
    };
    c.panelHeight = 170;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("销售单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("DJMoneys"), QStringLiteral("销售金额"), 80},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("送货地址"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("送货日期"), 130},
                 {QStringLiteral("OldInOutNo"), QStringLiteral("订单号"), 100},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("销售员"), 60},
                 {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_SellNoCheckCX");
    c.exportTitle = QStringLiteral("销售出库未审核信息表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.approveRight = 700600;
    c.approve = SalesDocApprover();
    c.approvalLogModule = QStringLiteral("出库审核");
    c.approvalLogText = QStringLiteral("审核销售单号：");
    c.postingLogText = QStringLiteral("挂账销售单号：");
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    return c;
}

TFrmSellNoCheck::TFrmSellNoCheck(QWidget* parent) : TFrmPendingCheckList(SalesPendingConfig(), parent)
{
}
