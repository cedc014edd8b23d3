#include "sales/UntSellResult.h"

#include "customers/FollowUpService.h"
#include "masterdata/UntPickers.h"
#include "masterdata/UntPlmsg.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
constexpr int SmsSalesFollowUp = 3;

const QString HeaderText = QStringLiteral(
    "SELECT DISTINCT a.InOutRecnum, a.InOutType, a.InOutDate, a.InOutNo, a.CustomCode, a.UserName, a.UserTele,\n"
    "a.UserAddress, a.SonghuoDate, a.OldInOutNo, a.CheckDate, a.PrintDate, a.HuifangEnd, a.YewuHuifangResult,\n"
    "a.EndHuifangDate, a.Note, a.msgflag, a.FixOrderDate,\n"
    "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
    "case a.InOutType when 16 then '销售单' when 17 then '退货单' else '' end as InOutTypeName,\n"
    "(case when a.YewuFlag & 1 = 1 then '需送货' else '' end)\n"
    " || (case when a.InOutFlags & 2 = 2 then '已打印' else '未打印' end)\n"
    " || (case when a.InOutFlags & 4 = 4 then '已审核' else '未审核' end) as InoutName,\n"
    "(select x.C_name from DepartPeson x where x.C_code = a.ZDMan limit 1) as ZDManName,\n"
    "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
    "(select x.C_name from DepartPeson x where x.C_code = a.SellMan2 limit 1) as SellManName2,\n"
    "(select x.C_name from DepartPeson x where x.C_code = a.CheckMan limit 1) as CheckManName,\n"
    "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n"
    "(select x.C_name from DepartPeson x where x.C_code = a.EndHuifangMan limit 1) as EndHuifangManName,\n"
    "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
    "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName\n"
    "FROM StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c WHERE\n"
    "b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum");

QList<FilterControl> SellFollowUpFilters(bool notFollowedOnly)
{
    using F = FilterControl;
    QList<FilterControl> filters = PendingGoodsFilters();
    filters += {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("门    店"), QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag = 1"), [](QComboBox* combo) { SelectPartner(combo, 1); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("订 单 号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("销售单号"), QStringLiteral("a.InOutNo")),
        F::exactText(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode")),
        // the split marks: a source carries 8 and 16, a piece 64
        F::choice(QStringLiteral("CmbDocType"), QStringLiteral("单据类型"),
                  {QStringLiteral("销售单"), QStringLiteral("销售退货单"), QStringLiteral("销售分批原单"),
                   QStringLiteral("销售分批单")},
                  {QStringLiteral(" and a.InOutType = 16 "), QStringLiteral(" and a.InOutType = 17 "),
                   QStringLiteral(" and a.InOutType = 16 and a.InOutFlags & 24 = 24 "),
                   QStringLiteral(" and a.InOutType = 16 and a.InOutFlags & 64 = 64 ")}),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments()),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments()),
    };
    QStringList delivery{QStringLiteral("需送货"), QStringLiteral("不需送货")};
    QStringList deliveryFragments{QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 ")};
    if (!notFollowedOnly) {
        delivery += {QStringLiteral("需安装"), QStringLiteral("不需安装"), QStringLiteral("需送货不安装"),
                     QStringLiteral("需安装不送货"), QStringLiteral("需送货安装"), QStringLiteral("都不需要")};
        deliveryFragments += {QStringLiteral(" and a.YewuFlag & 2 = 2 "), QStringLiteral(" and a.YewuFlag & 2 = 0 "),
                              QStringLiteral(" and a.YewuFlag & 3 = 1 "), QStringLiteral(" and a.YewuFlag & 3 = 2 "),
                              QStringLiteral(" and a.YewuFlag & 3 = 3 "), QStringLiteral(" and a.YewuFlag & 3 = 0 ")};
    }
    filters << F::choice(QStringLiteral("CmbDelivery"), notFollowedOnly ? QStringLiteral("送货情况")
                                                                       : QStringLiteral("送货安装"),
                         delivery, deliveryFragments);
    // no kind chosen (the box shows "责任人"): a chosen person filters nothing
    filters << F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                         {{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                          {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                          {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                          {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                          {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}},
                         -1, [](QComboBox* combo) { SelectPerson(combo); });
    QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                  {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                  {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                  {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
                                  {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")}};
    if (!notFollowedOnly)
        dateKinds << FilterOption{QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")};
    filters << F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                             QStringLiteral("InOutDate2")},
                            QStringLiteral("制单日期"), dateKinds, 0)
            << F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                             QStringLiteral("InOutDate4")},
                            QStringLiteral("制单日期"), dateKinds, 1)
            << F::check(QStringLiteral("CBFenpi"), QStringLiteral("含分批单"));
    if (!notFollowedOnly) {
        filters << F::choice(QStringLiteral("CmbHuifang"), QStringLiteral("回访情况"),
                             {QStringLiteral("已回访"), QStringLiteral("未回访")},
                             {QStringLiteral(" and a.InOutFlags & 32 = 32 "), QStringLiteral(" and a.InOutFlags & 32 = 0 ")},
                             2)
                << F::choice(QStringLiteral("CmbResult"), QStringLiteral("回访结果"), FollowUp::ResultTexts(), {});
    }
    return filters;
}

// What the panel's controls cannot say: split pieces left out unless asked
// for, and the follow-up result on either follow-up text.
void SellFollowUpConditions(const TQueryFilterPanel& panel, FilterBuilder& filters)
{
    if (!panel.isTicked(QStringLiteral("CBFenpi")))
        filters.add(QStringLiteral(" and a.InOutFlags & 64 = 0 "));
    const QString result = panel.currentText(QStringLiteral("CmbResult"));
    if (!result.isEmpty())
        filters.add(QStringLiteral(" and (a.HuifangEnd = ? or a.YewuHuifangResult = ?) "), {result, result});
}

QList<GridColumn> SellFollowUpColumns(bool notFollowedOnly)
{
    QList<GridColumn> columns{{QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 130},
                              {QStringLiteral("InOutNo"), QStringLiteral("销售单号"), 100},
                              {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                              {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                              {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                              {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                              {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                              {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                              {QStringLiteral("UserAddress"), QStringLiteral("送货地址"), 150},
                              {QStringLiteral("SonghuoDate"), QStringLiteral("送货日期"), 80}};
    if (!notFollowedOnly)
        columns << GridColumn{QStringLiteral("FixOrderDate"), QStringLiteral("安装日期"), 80};
    columns += {{QStringLiteral("OldInOutNo"), QStringLiteral("订单号"), 100},
                {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 110},
                {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                {QStringLiteral("SellManName"), QStringLiteral("销售员"), 60},
                {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 60},
                {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 130},
                {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                {QStringLiteral("EndHuifangManName"), QStringLiteral("回访人员"), 60},
                {QStringLiteral("HuifangEnd"), QStringLiteral("送货员回访"), 80},
                {QStringLiteral("YewuHuifangResult"), QStringLiteral("销售员回访"), 80},
                {QStringLiteral("EndHuifangDate"), QStringLiteral("回访日期"), 130},
                {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    return columns;
}
} // namespace

PendingListQuery SellFollowUpQuery(bool notFollowedOnly)
{
    PendingListQuery q;
    q.baseText = HeaderText;
    q.kindCondition = QStringLiteral(" and a.InOutType in (16, 17) ");
    if (notFollowedOnly)
        q.kindCondition += QStringLiteral(" and a.InOutFlags & 32 = 0 ");
    q.partnerScope = notFollowedOnly ? PartnerKinds::SuppliersAndStores : PartnerKinds::Stores;
    return q;
}

PendingListConfig SellFollowUpConfig(bool notFollowedOnly)
{
    PendingListConfig c;
    c.objectName = notFollowedOnly ? QStringLiteral("FrmSellResultNo") : QStringLiteral("FrmSellResult");
    c.caption = notFollowedOnly ? QStringLiteral("未回访") : QStringLiteral("销售回访");
    c.query = SellFollowUpQuery(notFollowedOnly);
    c.filters = SellFollowUpFilters(notFollowedOnly);
    c.panelHeight = 170;
    c.columns = SellFollowUpColumns(notFollowedOnly);
    c.layoutKey = notFollowedOnly ? QStringLiteral("DBGrid1_SellHuifangNoCX") : QStringLiteral("DBGrid1_SellHuifangCX");
    c.exportTitle = notFollowedOnly ? QStringLiteral("未回访信息表") : QStringLiteral("销售回访信息表");
    const PendingListConfig lines = OtherIssuePendingConfig();
    c.linesSql = lines.linesSql;
    c.lineColumns = lines.lineColumns;
    c.lineColumns.insert(8, {QStringLiteral("OldSalePrice"), QStringLiteral("原价"), 70});
    c.lineColumns.insert(9, {QStringLiteral("Discount"), QStringLiteral("折扣"), 50});
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    c.action = {QStringLiteral("BtnFollowUp"), QStringLiteral("执行回访"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    if (key <= 0)
                        return;
                    Openers::open(QStringLiteral("ShowFollowUp"), {QString::number(key), QString::number(fuSalesDocument)},
                                  list.DBGrid1);
                }, 0, {}};
    c.commands = {{QStringLiteral("BtnSms"), QStringLiteral("短信"), [](TFrmPendingCheckList& list) {
                       if (list.DBGrid1->recordCount() > 0)
                           ShowSmsSendList(*list.DBGrid1->gridModel(), SmsSalesFollowUp, QString());
                   }, 0, {}}};
    c.memberConditions = SellFollowUpConditions;
    c.panelDefaults = [notFollowedOnly](TQueryFilterPanel& panel) {
        qobject_cast<QComboBox*>(panel.control(QStringLiteral("CBpenson")))->setPlaceholderText(QStringLiteral("责任人"));
        if (!notFollowedOnly)
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
    };
    c.queryOnShow = notFollowedOnly;
    c.foldedOnShow = notFollowedOnly;
    return c;
}

TFrmSellResult::TFrmSellResult(QWidget* parent) : TFrmPendingCheckList(SellFollowUpConfig(false), parent) {}

TFrmSellResultNo::TFrmSellResultNo(QWidget* parent) : TFrmPendingCheckList(SellFollowUpConfig(true), parent) {}
