#include "warehouse/UntOntherOutNoCheck.h"

#include "core/DataModule.h"
#include "masterdata/Pickers.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "widgets/ScopedCombo.h"

PendingApproval PendingApprovalOf(const StepOutcome& step)
{
    PendingApproval result;
    result.status = step.done() ? PendingApproval::Done
                    : step.status == StepOutcome::Refused ? PendingApproval::Refused
                                                           : PendingApproval::Failed;
    result.message = step.message;
    result.number = step.number;
    result.posted = step.posted;
    return result;
}

std::function<PendingApproval(const ShownRecord& doc)> StockDocApprover(TStockDocType kind)
{
    return [kind](const ShownRecord& doc) { return PendingApprovalOf(StockDocumentService::ofLogin(kind).approve(doc)); };
}

QList<FilterControl> PendingDateRanges(const QString& label)
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("单据日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}};
    return {F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                          QStringLiteral("InOutDate2")},
                         label, dateKinds, 0),
            F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                          QStringLiteral("InOutDate4")},
                         label, dateKinds, 1)};
}

QList<FilterControl> PendingGoodsFilters()
{
    using F = FilterControl;
    return {F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
            F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
            F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
            F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID"))};
}

QList<FilterControl> PendingStateFilters()
{
    using F = FilterControl;
    return {F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                      {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments(), 1),
            F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                      {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments(), 2),
            F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                      {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                       {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                       {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                      0, [](QComboBox* combo) { SelectPerson(combo); })};
}

PendingListConfig OtherIssuePendingConfig()
{
    using F = FilterControl;
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmOntherOutNoCheck");
    c.caption = QStringLiteral("其他出库未审核");
    c.query = OtherIssuePendingQuery();
    c.filters = PendingDateRanges(QStringLiteral("制单日期"));
    c.filters += {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag <> 0"), [](QComboBox* combo) { SelectPartner(combo, 100); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
    c.filters += PendingGoodsFilters();
    c.filters += {
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("出库单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
    };
    c.filters += PendingStateFilters();
    c.panelHeight = 147;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("出库单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("用户地址"), 150},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_OntherOutNoCheckCX");
    c.exportTitle = QStringLiteral("其他出库未审核信息表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.approveRight = 800204;
    c.approve = StockDocApprover(sdOtherIssue);
    c.approvalLogModule = QStringLiteral("出库审核");
    c.approvalLogText = QStringLiteral("审核其他出库单号：");
    c.postingLogText = QStringLiteral("挂账其他出库单号：");
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    return c;
}

TFrmOntherOutNoCheck::TFrmOntherOutNoCheck(QWidget* parent) : TFrmPendingCheckList(OtherIssuePendingConfig(), parent)
{
}
