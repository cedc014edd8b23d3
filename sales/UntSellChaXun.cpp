#include "sales/UntSellChaXun.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/UntPickers.h"
#include "sales/SalesDocumentEntry.h"
#include "sales/SalesSteps.h"
#include "sales/UntSellCheck.h"
#include "sales/UntSellOut.h"
#include "sales/UntSellTuiDan.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

namespace {

const QString QueryCaption = QStringLiteral("销售查询");
const QString SplitSourcesBox = QStringLiteral("CBSplitSources");
const QString QueryCheckCombo = QStringLiteral("cmbCheck");
const QString QueryTypeCombo = QStringLiteral("cmbType");
const QString QueryMoneyCombo = QStringLiteral("cmbMoney");

QStringList QueryFragments(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

QueryListConfig SalesQueryConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmSellChaXun");
    c.caption = QueryCaption;
    const QList<FilterOption> dateKinds = {
        {QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
        {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
        {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")},
        {QStringLiteral("约定收款日期"), QStringLiteral("a.NextSkDate")},
        {QStringLiteral("全款日期"), QStringLiteral("a.SYDate")},
        {QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")}};
    const QList<FilterOption> persons = {{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                                         {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                                         {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                         {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                                         {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}};
    const QStringList results = {QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                                 QStringLiteral("不满意"), QStringLiteral("非常不满意")};
    QStringList resultFragments;
    for (const QString& r : results)
        resultFragments << QStringLiteral(" and (a.HuifangEnd = '%1' or a.YewuHuifangResult = '%1')").arg(r);
    // in the order the conditions are built
    c.filters = {
        F::check(SplitSourcesBox, QStringLiteral("含分批原单")),
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dateKinds, 2),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("门店"), QStringLiteral("a.ClientID"),
                  sckStorePartners, {}, [](QComboBox* combo) { SelectPartner(combo, 1); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("订 单 号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("销售单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说明"), QStringLiteral("b.Notes")),
        F::exactText(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode")),
        F::text(QStringLiteral("Invoice"), QStringLiteral("发票号"), QStringLiteral("a.Invoice")),
        F::choice(QStringLiteral("cmbSonghuo"), QStringLiteral("送货安装"),
                  QueryFragments({"需送货", "不需送货", "需安装", "不需安装", "需送货不安装", "需安装不送货", "需送货安装",
                             "都不需要"}),
                  QueryFragments({" and a.YewuFlag & 1 = 1 ", " and a.YewuFlag & 1 = 0 ", " and a.YewuFlag & 2 = 2 ",
                             " and a.YewuFlag & 2 = 0 ", " and a.YewuFlag & 3 = 1 ", " and a.YewuFlag & 3 = 2 ",
                             " and a.YewuFlag & 3 = 3 ", " and a.YewuFlag & 3 = 0 "})),
        F::choice(QueryCheckCombo, QStringLiteral("审核打印"), QueryFragments({"未审核", "已审核", "未打印", "已打印", "已打印未审核"}),
                  QueryFragments({" and a.InOutFlags & 4 = 0 ", " and a.InOutFlags & 4 = 4 ", " and a.InOutFlags & 2 = 0 ",
                             " and a.InOutFlags & 2 = 2 ", " and a.InOutFlags & 6 = 2 "})),
        F::choice(QueryMoneyCombo, QStringLiteral("收款状态"), QueryFragments({"未收款", "已收部分", "未收和收部分", "全款"}),
                  TradeMoneyStateFragments()),
        // a split piece carries bit 64; bit 32 means followed up
        F::choice(QueryTypeCombo, QStringLiteral("单据类型"), QueryFragments({"销售单", "销售退货单", "销售分批原单", "销售分批单"}),
                  QueryFragments({" and a.InOutType = 16 ", " and a.InOutType = 17 ",
                             " and a.InOutType = 16 and a.InOutFlags & 24 = 24",
                             " and a.InOutType = 16 and a.InOutFlags & 64 = 64 "})),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), persons, -1,
                  [](QComboBox* combo) { SelectPerson(combo); }),
        F::choice(QStringLiteral("cmbHuifang"), QStringLiteral("回访情况"), QueryFragments({"已回访", "未回访"}),
                  QueryFragments({" and a.InOutFlags & 32 = 32 ", " and a.InOutFlags & 32 = 0 "})),
        F::choice(QStringLiteral("cmbResult"), QStringLiteral("回访结果"), results, resultFragments),
    };
    c.panelHeight = 193;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("销售单号"), 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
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
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 100},
                 {QStringLiteral("CBPrice"), QStringLiteral("成本价"), 70},
                 {QStringLiteral("CBMoneyes"), QStringLiteral("成本金额"), 80},
                 {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 110},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("销售员"), 60},
                 {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("OldInOutNo"), QStringLiteral("订单号"), 110},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 90},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("用户地址"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("送货日期"), 120},
                 {QStringLiteral("FixOrderDate"), QStringLiteral("安装日期"), 120},
                 {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                 {QStringLiteral("SYmoneys"), QStringLiteral("已收金额"), 80},
                 {QStringLiteral("WKmoneys"), QStringLiteral("未收金额"), 80},
                 {QStringLiteral("NextSkDate"), QStringLiteral("约定收款日期"), 120},
                 {QStringLiteral("SYDate"), QStringLiteral("全款日期"), 120},
                 {QStringLiteral("EndHuifangManName"), QStringLiteral("回访人员"), 60},
                 {QStringLiteral("YewuHuifangResult"), QStringLiteral("销售员回访"), 100},
                 {QStringLiteral("EndHuifangDate"), QStringLiteral("回访日期"), 120},
                 {QStringLiteral("HuifangEnd"), QStringLiteral("送货员回访"), 100},
                 {QStringLiteral("Introducer"), QStringLiteral("介绍人"), 80},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_SellInfoCX");
    c.exportTitle = QStringLiteral("销售信息表");
    return c;
}

} // namespace

TradeQuerySpec TFrmSellChaXun::salesSpec()
{
    TradeQuerySpec s;
    s.list = SalesQueryConfig();
    s.kinds = {{int(sdSalesIssue), QStringLiteral("销售单")}, {int(sdSalesReturn), QStringLiteral("退货单")}};
    s.partners = PartnerKinds::Stores;
    s.logModule = QueryCaption;
    s.printRight = 700902;
    s.detailRight = 700903;
    s.deleteRight = 700904;
    s.deleteLogText = QStringLiteral("删除销售单号：");
    return s;
}

TFrmSellChaXun::TFrmSellChaXun(QWidget* parent) : TFrmTradeDocumentQuery(salesSpec(), parent)
{
    if (auto* kind = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CBpenson"))))
        kind->setPlaceholderText(QStringLiteral("责任人"));
    ActCheck = PopupMenu->addAction(QStringLiteral("出库审核"), this, &TFrmSellChaXun::CheckClick);
    ActReturn = PopupMenu->addAction(QStringLiteral("销售退货"), this, &TFrmSellChaXun::ReturnClick);
    ActPrivEdit = PopupMenu->addAction(QStringLiteral("特权修改"), this, &TFrmSellChaXun::PrivilegedEditClick);
    addPrivilegedDelete();
    connect(BtnModify, &QToolButton::clicked, this, &TFrmSellChaXun::ModifyClick);
}

void TFrmSellChaXun::prepareShown()
{
    m_rightModifySale = HasRight(700402);
    m_rightModifyReturn = HasRight(700502);
    m_rightReturn = HasRight(700500);
    m_rightCheck = HasRight(700600);
    m_rightPrivEdit = HasRight(700800);
    if (!isPicking())
        return;
    if (pickerMode() == 2 || pickerMode() == 5)
        lockChoice(QueryTypeCombo, 1);
    if (pickerMode() == 100) {
        lockChoice(QueryMoneyCombo, 3);
        auto* sources = qobject_cast<QCheckBox*>(Panel->control(SplitSourcesBox));
        sources->setChecked(true);
        sources->setEnabled(false);
    }
}

void TFrmSellChaXun::appendLeadConditions(FilterBuilder& f) const
{
    if (!Panel->isTicked(SplitSourcesBox))
        f.add(QStringLiteral(" and a.InOutFlags & 16 = 0"));
    // the receipt dialog takes no split piece: its money is its source's
    if (pickerMode() == 100)
        f.add(QStringLiteral(" and a.InOutFlags & 64 = 0"));
}

void TFrmSellChaXun::updateRowButtons()
{
    TFrmTradeDocumentQuery::updateRowButtons();
    const bool row = currentKey() > 0;
    const int flags = currentFlags();
    const int kind = currentKind();
    const bool approved = flags & dsChecked;
    const bool printed = flags & dsPrinted;
    // a split source stands for nothing any more: its pieces take the steps
    const bool live = !(flags & dsSuperseded);
    const bool open = SalesApprovalStep() ? !approved : !printed;
    const bool modifyRight = (kind == sdSalesIssue && m_rightModifySale) || (kind == sdSalesReturn && m_rightModifyReturn);
    BtnModify->setEnabled(row && live && open && modifyRight);
    ActReturn->setEnabled(row && approved && kind == sdSalesIssue && m_rightReturn);
    ActPrivEdit->setEnabled(row && live && m_rightPrivEdit
                            && Openers::isRegistered(QStringLiteral("ShowSalesPrivilegedEdit")));
    ActCheck->setEnabled(row && live && printed && !approved && m_rightCheck);
}

void TFrmSellChaXun::ModifyClick()
{
    runForRow(BtnModify, [this] {
        if (currentKind() == sdSalesIssue)
            ShowSalesDocument(currentKey(), -1, 1);
        else
            ShowSalesReturn(currentKey(), -1, 1, 0);
    });
}

void TFrmSellChaXun::CheckClick()
{
    runForRow(ActCheck, [this] { ShowSalesCheck(currentKey(), 1); });
}

void TFrmSellChaXun::ReturnClick()
{
    runForRow(ActReturn, [this] { ShowSalesReturn(-1, 0, 1, currentKey()); });
}

void TFrmSellChaXun::PrivilegedEditClick()
{
    openOnRow(ActPrivEdit, QStringLiteral("ShowSalesPrivilegedEdit"));
}

StepOutcome TFrmSellChaXun::removeDocument(const ShownRecord& doc, int kind)
{
    return SalesSteps::ofLogin(TStockDocType(kind)).remove(doc);
}

QString PickSalesDocument(int mode)
{
    return PickTradeDocument(new TFrmSellChaXun, mode);
}
