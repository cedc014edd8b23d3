#include "purchasing/UntCaigouChaXun.h"

#include "core/DataModule.h"
#include "core/Rights.h"
#include "masterdata/UntPickers.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouCheck.h"
#include "purchasing/UntCaigouIn.h"
#include "purchasing/UntCaigouOut.h"
#include "warehouse/StockDocument.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

const QString QueryCaption = QStringLiteral("采购查询");
const QString CheckCombo = QStringLiteral("cmbCheck");
const QString TypeCombo = QStringLiteral("cmbType");
const QString MoneyCombo = QStringLiteral("cmbMoney");
const QString PriceChangeRoutine = QStringLiteral("ShowPurchasePriceChange");
const QString PrivilegedEditRoutine = QStringLiteral("ShowPurchasePrivilegedEdit");

QueryListConfig PurchaseQueryConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmCaigouChaXun");
    c.caption = QueryCaption;
    const QList<FilterOption> dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                                           {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                           {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                           {QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")},
                                           {QStringLiteral("约定付款日期"), QStringLiteral("a.NextSkDate")},
                                           {QStringLiteral("全款日期"), QStringLiteral("a.SYDate")}};
    // in the order the conditions are built
    c.filters = {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dateKinds, 2),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("供 应 商"), QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag = 0"), [](QComboBox* combo) { SelectPartner(combo, 0); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
    c.filters += PendingGoodsFilters();
    c.filters.insert(c.filters.size() - 1,
                     F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState")));
    c.filters += {
        F::text(QStringLiteral("UserName"), QStringLiteral("联 系 人"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("拉货地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("计划单号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("采购单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
        F::choice(QStringLiteral("cmbLahuo"), QStringLiteral("拉货情况"), {QStringLiteral("需拉货"), QStringLiteral("不需拉货")},
                  {QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 ")}),
        // "未调价": approved and never re-priced, price changes included
        F::choice(CheckCombo, QStringLiteral("审核打印"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("未打印"), QStringLiteral("已打印"),
                   QStringLiteral("未调价"), QStringLiteral("已调价")},
                  {QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 4 = 4 "),
                   QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 "),
                   QStringLiteral(" and a.InOutFlags & 4 = 4 and a.ChangePriceDate is null "),
                   QStringLiteral(" and a.ChangePriceDate is not null ")}),
        F::choice(MoneyCombo, QStringLiteral("付款状态"),
                  {QStringLiteral("未付款"), QStringLiteral("已付部分"), QStringLiteral("未付和付部分"), QStringLiteral("全款")},
                  TradeMoneyStateFragments()),
        F::choice(TypeCombo, QStringLiteral("单据类型"),
                  {QStringLiteral("采购入库单"), QStringLiteral("采购退货单"), QStringLiteral("采购调价单")},
                  {QStringLiteral(" and a.InOutType = 11 "), QStringLiteral(" and a.InOutType = 12 "),
                   QStringLiteral(" and a.InOutType = 13 ")}),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                  {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                   {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                  -1, [](QComboBox* combo) { SelectPerson(combo); }),
    };
    c.panelHeight = 170;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("采购单号"), 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("供应商"), 100},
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
                 {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 110},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("OldInOutNo"), QStringLiteral("计划单号"), 110},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉货地址"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉货日期"), 120},
                 {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                 {QStringLiteral("SYmoneys"), QStringLiteral("已付金额"), 80},
                 {QStringLiteral("WKmoneys"), QStringLiteral("未付金额"), 80},
                 {QStringLiteral("NextSkDate"), QStringLiteral("约定付款日期"), 120},
                 {QStringLiteral("SYDate"), QStringLiteral("全款日期"), 120},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_CaigouInfoCX");
    c.exportTitle = QStringLiteral("采购信息表");
    return c;
}

} // namespace

TradeQuerySpec TFrmCaigouChaXun::purchaseSpec()
{
    TradeQuerySpec s;
    s.list = PurchaseQueryConfig();
    s.kinds = {{int(sdPurchaseReceipt), QStringLiteral("入库单")},
               {int(sdPurchaseReturn), QStringLiteral("退货单")},
               {int(sdPurchasePriceChange), QStringLiteral("调价单")}};
    s.partners = PartnerKinds::Suppliers;
    s.logModule = QueryCaption;
    s.printRight = 600802;
    s.detailRight = 600803;
    s.deleteRight = 600804;
    s.deleteLogText = QStringLiteral("删除采购单号：");
    s.wishWord = QStringLiteral("需拉货");
    return s;
}

TFrmCaigouChaXun::TFrmCaigouChaXun(QWidget* parent) : TFrmTradeDocumentQuery(purchaseSpec(), parent)
{
    if (auto* kind = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CBpenson"))))
        kind->setPlaceholderText(QStringLiteral("责任人"));
    ActCheck = PopupMenu->addAction(QStringLiteral("入库审核"), this, &TFrmCaigouChaXun::CheckClick);
    ActReturn = PopupMenu->addAction(QStringLiteral("采购退货"), this, &TFrmCaigouChaXun::ReturnClick);
    ActPriceChange = PopupMenu->addAction(QStringLiteral("采购调价"), this, &TFrmCaigouChaXun::PriceChangeClick);
    ActPrivEdit = PopupMenu->addAction(QStringLiteral("特权修改"), this, &TFrmCaigouChaXun::PrivilegedEditClick);
    addPrivilegedDelete();
    connect(BtnModify, &QToolButton::clicked, this, &TFrmCaigouChaXun::ModifyClick);
}

void TFrmCaigouChaXun::prepareShown()
{
    m_rightModifyReceipt = HasRight(600402);
    m_rightModifyReturn = HasRight(600502);
    m_rightReturn = HasRight(600500);
    m_rightCheck = HasRight(600600);
    m_rightPriceChange = HasRight(600700);
    m_rightPrivEdit = HasRight(601300);
    if (!isPicking())
        return;
    if (pickerMode() == 2)
        lockChoice(TypeCombo, 1);
    if (pickerMode() == 100)
        lockChoice(MoneyCombo, 3);
}

// the price change takes no price change as its source
void TFrmCaigouChaXun::appendLeadConditions(FilterBuilder& f) const
{
    if (pickerMode() == 5)
        f.add(QStringLiteral(" and a.InOutType <> 13"));
}

void TFrmCaigouChaXun::updateRowButtons()
{
    TFrmTradeDocumentQuery::updateRowButtons();
    const bool row = currentKey() > 0;
    const int flags = currentFlags();
    const int kind = currentKind();
    const bool approved = flags & dsChecked;
    const bool printed = flags & dsPrinted;
    const bool open = DM_data->SysParams[32] != 0 ? !approved : !printed;
    const bool modifyRight =
        (kind == sdPurchaseReceipt && m_rightModifyReceipt) || (kind == sdPurchaseReturn && m_rightModifyReturn);
    const bool repriced = !current(QStringLiteral("ChangePriceDate")).toString().isEmpty();
    BtnModify->setEnabled(row && open && modifyRight);
    ActReturn->setEnabled(row && approved && kind == sdPurchaseReceipt && m_rightReturn);
    ActCheck->setEnabled(row && printed && !approved && m_rightCheck);
    ActPriceChange->setEnabled(row && approved && !repriced && kind != sdPurchasePriceChange && m_rightPriceChange
                               && Openers::isRegistered(PriceChangeRoutine));
    ActPrivEdit->setEnabled(row && m_rightPrivEdit && Openers::isRegistered(PrivilegedEditRoutine));
}

void TFrmCaigouChaXun::ModifyClick()
{
    runForRow(BtnModify, [this] {
        if (currentKind() == sdPurchaseReceipt)
            ShowPurchaseReceiptEntry(currentKey(), -1, 1);
        else
            ShowPurchaseReturnEntry(currentKey(), -1, 1, 0);
    });
}

void TFrmCaigouChaXun::CheckClick()
{
    runForRow(ActCheck, [this] { ShowPurchaseCheck(currentKey(), 1); });
}

void TFrmCaigouChaXun::ReturnClick()
{
    runForRow(ActReturn, [this] { ShowPurchaseReturnEntry(-1, 0, 1, currentKey()); });
}

void TFrmCaigouChaXun::PriceChangeClick()
{
    openOnRow(ActPriceChange, PriceChangeRoutine);
}

void TFrmCaigouChaXun::PrivilegedEditClick()
{
    openOnRow(ActPrivEdit, PrivilegedEditRoutine);
}

StepOutcome TFrmCaigouChaXun::removeDocument(const ShownRecord& doc, int kind)
{
    return PurchaseSteps::ofLogin(TStockDocType(kind)).remove(doc);
}

QString PickPurchaseDocument(int mode)
{
    return PickTradeDocument(new TFrmCaigouChaXun, mode);
}
