/*
 * Describes the purchase query as one specification of filters, columns and actions, and leaves
 * running it to the shared trade query form. Choice filters pair their captions with SQL fragments
 * by position. The actions open the entry, check, return, price change and privileged edit forms
 * for the chosen document. When the form serves as a picker, its mode either locks one filter or
 * adds a condition of its own.
 */
#include "purchasing/UntCaigouChaXun.h"

#include "core/DataModule.h"
#include "masterdata/Pickers.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouCheck.h"
#include "purchasing/UntCaigouIn.h"
#include "purchasing/UntCaigouOut.h"
#include "purchasing/UntCaigouYukuan.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockPendingLists.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>

namespace {

const QString CheckCombo = QStringLiteral("cmbCheck");
const QString TypeCombo = QStringLiteral("cmbType");
const QString MoneyCombo = QStringLiteral("cmbMoney");

} // namespace

TradeQuerySpec TFrmCaigouChaXun::purchaseSpec()
{
    TradeListWords words = PurchaseListWords();
    // Must be set before the date filters and the columns are built, since both are made from
    // these words.
    words.date = QStringLiteral("制单日期");
    TradeQuerySpec s(PurchaseListSide(), {600802, 600803, 600804}, QStringLiteral("删除采购单号："));
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmCaigouChaXun");
    c.caption = QStringLiteral("采购查询");
    using F = FilterControl;
    // in the order the conditions are built
    c.filters = TradeQueryDateRanges(TradeQueryDateKinds(words));
    c.filters += TradePartyFilters(SupplierFilter());
    c.filters += PendingGoodsFilters();
    // Goes in just before the last goods filter: with 12 filters so far, it takes index 11 and the
    // former last one moves to 12. The list must not be empty at this point.
    c.filters.insert(c.filters.size() - 1,
                     F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState")));
    // Each fragment begins with "and" because it is appended to a condition already begun.
    // Captions and fragments must be added or removed together, or every later choice would filter
    // by its neighbour's fragment. The order within the type and payment choices matters as well,
    // since prepareShown locks them by position.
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
    c.columns = TradeQueryColumns(words, {});
    c.layoutKey = QStringLiteral("DBGrid1_CaigouInfoCX");
    c.exportTitle = QStringLiteral("采购信息表");
    // The row's kind selects the form, opened modally with mode -1. A price change has no entry
    // here, and the 0 for a return means that no source receipt is given.
    s.entries = {{sdPurchaseReceipt, 600402, [](int key) { ShowPurchaseReceiptEntry(key, -1, 1); }},
                 {sdPurchaseReturn, 600502, [](int key) { ShowPurchaseReturnEntry(key, -1, 1, 0); }}};
    s.check = {QStringLiteral("入库审核"), 600600, {}, {}, [](int key) { ShowPurchaseCheck(key, 1); }};
    // Starts a new return, hence the key of -1, and passes the chosen row's key as the source
    // receipt. The kind at the end ties the action to receipts.
    s.giveBack = {{QStringLiteral("采购退货"), 600500, {}, {}, [](int key) { ShowPurchaseReturnEntry(-1, 0, 1, key); }},
                  sdPurchaseReceipt};
    // an approved document re-priced once, never a price change itself
    s.more = {{QStringLiteral("采购调价"), 600700,
               [](const TFrmTradeDocumentQuery& form) {
                   return (form.currentFlags() & dsChecked) && form.currentKind() != sdPurchasePriceChange
                          && form.current(QStringLiteral("ChangePriceDate")).toString().isEmpty();
               },
               QStringLiteral("ShowPurchasePriceChange"), {}}};
    s.privilegedEdit = {QStringLiteral("特权修改"), 601300, {}, QStringLiteral("ShowPurchasePrivilegedEdit"), {}};
    // The steps are chosen by the kind of the row being deleted, as one list shows several kinds.
    s.remove = [](const ShownRecord& doc, int kind) { return PurchaseSteps::ofLogin(TStockDocType(kind)).remove(doc); };
    return s;
}

// The price change action is fetched by its index, so it must stay the first entry of s.more. The
// base is built from the specification before this member is set, so the action can be asked for
// here.
TFrmCaigouChaXun::TFrmCaigouChaXun(QWidget* parent)
    : TFrmTradeDocumentQuery(purchaseSpec(), parent), ActPriceChange(moreAction(0))
{
}

void TFrmCaigouChaXun::prepareShown()
{
    // Opened as a plain query, the form leaves all its filters to the user.
    if (!isPicking())
        return;
    // Modes 2 and 100 each fix one choice by its position; other modes lock nothing here.
    if (pickerMode() == 2)
        lockChoice(TypeCombo, 1);
    if (pickerMode() == 100)
        lockChoice(MoneyCombo, 3);
}

// the price change takes no price change as its source
void TFrmCaigouChaXun::appendLeadConditions(FilterBuilder& f) const
{
    // A locked type choice could hold only one kind, while a price change accepts both receipts
    // and returns. Excluding kind 13 leaves the type filter free to choose between those two.
    if (pickerMode() == 5)
        f.add(QStringLiteral(" and a.InOutType <> 13"));
}

QString PickPurchaseDocument(int mode)
{
    // The mode given here decides which of the picker restrictions above apply, and the picked
    // document's number comes back as text.
    return PickTradeDocument(new TFrmCaigouChaXun, mode);
}
