#include "warehouse/StockDocument.h"

#include <array>
#include <deque>

QString StockDocTypeText(int inOutType, int inOutFlags)
{
    const bool out = (inOutFlags & dsOutSide) != 0;
    switch (inOutType) {
    case sdOtherReceipt: return QStringLiteral("其他入库单");
    case sdOtherIssue: return QStringLiteral("其他出库单");
    case sdTransfer: return out ? QStringLiteral("调拨单-出库") : QStringLiteral("调拨单-入库");
    case sdStockCount: return QStringLiteral("盘点单");
    case sdAssembly: return out ? QStringLiteral("组装拆分单-出库") : QStringLiteral("组装拆分单-入库");
    case sdStockPriceAdjust: return out ? QStringLiteral("调价单-出库") : QStringLiteral("调价单-入库");
    case sdPurchaseReceipt: return QStringLiteral("采购入库单");
    case sdPurchaseReturn: return QStringLiteral("采购退货单");
    case sdPurchasePriceChange: return QStringLiteral("采购调价单");
    case sdSalesIssue: return QStringLiteral("销售出库单");
    case sdSalesReturn: return QStringLiteral("销售退货单");
    case sdMaterialReturn: return QStringLiteral("生产材料入库");
    case sdMaterialIssue: return QStringLiteral("生产材料单");
    case sdProductionReceipt: return QStringLiteral("生产入库单");
    }
    return {};
}

QString SupersededRefusal(const QString& operation)
{
    return QStringLiteral("该单已分批，已由分批单代替，不能%1！").arg(operation);
}

QString SplitPieceRemovalRefusal()
{
    return QStringLiteral("该单是分批单，货款和订单发货记在分批原单上，不能删除！");
}

bool StockDocHasSupplierContact(int inOutType)
{
    return inOutType >= sdPurchaseReceipt && inOutType <= sdPurchasePriceChange;
}

int StockDocStepsOpen(int inOutFlags)
{
    if (inOutFlags & dsSuperseded)
        return 0;
    if (inOutFlags & dsChecked)
        return 0;
    if (inOutFlags & dsPrinted)
        return StepApprove | StepRemove;
    return StepSave | StepPrint | StepRemove;
}

namespace {

StockDocTraits traits(TStockDocType kind, int series, const char* caption, std::array<int, 3> rights,
                      std::optional<TLedgerDataType> ledger, bool twoRows, bool outSide, StockTest test,
                      LedgerPosting posting, LineQuantities quantities, bool approvedAtSave)
{
    StockDocTraits t;
    t.kind = kind;
    t.series = series;
    t.caption = QString::fromUtf8(caption);
    t.deleteRight = rights[0];
    t.printRight = rights[1];
    t.approveRight = rights[2];
    t.ledger = ledger;
    t.twoRows = twoRows;
    t.outSide = outSide;
    t.test = test;
    t.posting = posting;
    t.quantities = quantities;
    t.approvedAtSave = approvedAtSave;
    return t;
}

// The commission per unit of salesperson 1 or 2 of a sales line, by the
// commission mode (parameter 45) as it stands: 3 takes the salesperson's own
// rate (ywtc, percent) of the price, halved when both salespersons are set;
// any other mode shares the partner's rule (fn_GetSellTcMoney) between the
// salespersons set.  Four places at each step, as the money is kept.
QString SalesCommissionValue(int salesperson)
{
    const QString one = QStringLiteral("nullif(trim(:sellMan), '') is not null");
    const QString two = QStringLiteral("nullif(trim(:h_SellMan2), '') is not null");
    const QString own = salesperson == 1 ? one : two;
    const QString code = salesperson == 1 ? QStringLiteral(":sellMan") : QStringLiteral("trim(:h_SellMan2)");
    const QString mode = QStringLiteral("coalesce((select ValueInt from Sysbase where SysID = 45), 0)");
    return QStringLiteral(
               "case when not (%1) then 0 "
               "when %2 = 3 then round(round(l.price / case when (%3) and (%4) then 2 else 1 end, 4) "
               "* coalesce((select p.ywtc from DepartPeson p where p.C_code = %5), 0) * 0.01, 4) "
               "else round(fn_GetSellTcMoney(cast(:client as integer), l.goods, l.price, %2) "
               "/ case when (%3) and (%4) then 2 else 1 end, 4) end")
        .arg(own, mode, one, two, code);
}

// Only a transfer moves goods between two distinct stores; an assembly may
// take out and put in at one store and needs only in lines; a price
// adjustment revalues one store at the old prices as its cost; the sales
// document writes columns of its own.
std::vector<StockDocTraits> withStoreRule(std::vector<StockDocTraits> table)
{
    for (StockDocTraits& t : table) {
        t.distinctStores = t.kind == sdTransfer;
        t.twoStores = t.kind == sdTransfer || t.kind == sdAssembly;
        t.inLinesRequired = t.kind == sdAssembly;
        t.costIsLinePrice = t.kind == sdStockPriceAdjust;
        // written printed and approved by its save, without a list
        if (t.kind == sdStockPriceAdjust || t.kind == sdPurchasePriceChange)
            t.steps = StepSave;
        // the sales document's second salesperson, order, customer, invoice,
        // delivery and installation, and its lines' list price and discount;
        // a return adds the number of the sales document it takes back
        if (t.kind == sdSalesIssue || t.kind == sdSalesReturn) {
            using C = StockDocColumn;
            t.headerColumns = {{QStringLiteral("SellMan2")},   {QStringLiteral("OldInOutNo")},
                               {QStringLiteral("CustomCode")}, {QStringLiteral("CustomID"), C::Integer},
                               {QStringLiteral("Invoice")},    {QStringLiteral("Introducer")},
                               {QStringLiteral("ReceMoneys"), C::Money}, {QStringLiteral("FixOrderDate"), C::Time}};
            t.lineColumns = {{QStringLiteral("OldSalePrice"), C::Money},
                             {QStringLiteral("Discount"), C::Money},
                             {QStringLiteral("TcMoney"), C::Money, SalesCommissionValue(1)},
                             {QStringLiteral("TcMoney2"), C::Money, SalesCommissionValue(2)}};
            if (t.kind == sdSalesReturn)
                t.headerColumns << StockDocColumn{QStringLiteral("TuiInOutNo")};
            t.personMissing = QStringLiteral("请选择销售人员！");
            t.partnerMissing = QStringLiteral("请选择销售门店!");
            t.moneyVoucherKind = 12;
        }
        // a purchase receipt or return names the plan it was received
        // against; a return also the receipt it takes back
        if (t.kind == sdPurchaseReceipt || t.kind == sdPurchaseReturn) {
            t.headerColumns = {{QStringLiteral("OldInOutNo")}};
            if (t.kind == sdPurchaseReturn)
                t.headerColumns << StockDocColumn{QStringLiteral("TuiInOutNo")};
            t.partnerMissing = QStringLiteral("请选择供应商!");
            t.moneyVoucherKind = 11;
        }
        // a purchase price change names the document it re-prices; each of
        // its lines says which of a pair it is and carries the other price
        if (t.kind == sdPurchasePriceChange) {
            using C = StockDocColumn;
            t.headerColumns = {{QStringLiteral("TuiInOutNo")}};
            t.lineColumns = {{QStringLiteral("MXFlag"), C::Integer}, {QStringLiteral("CBPrice"), C::Money}};
            t.moneyVoucherKind = 11;
        }
    }
    return table;
}

// The columns of the two tables a kind may declare: every column but the
// keys, the marks and those the family writes itself.
const QStringList& declarableHeaderColumns()
{
    static const QStringList names{
        QStringLiteral("SellMan2"),       QStringLiteral("OldInOutNo"),      QStringLiteral("TuiInOutNo"),
        QStringLiteral("CustomCode"),     QStringLiteral("CustomID"),        QStringLiteral("Invoice"),
        QStringLiteral("Introducer"),     QStringLiteral("ReceMoneys"),      QStringLiteral("FixOrderDate"),
        QStringLiteral("SKMoneys"),       QStringLiteral("SKDate"),          QStringLiteral("SYmoneys"),
        QStringLiteral("SYDate"),         QStringLiteral("NextSkDate"),      QStringLiteral("ChangePriceMan"),
        QStringLiteral("ChangePriceDate"), QStringLiteral("SongHuoPdMan"),   QStringLiteral("SongHuoPdDate"),
        QStringLiteral("SongHuoCheckMan"), QStringLiteral("SongHuoCheckDate"), QStringLiteral("SongDaoDate"),
        QStringLiteral("FenpDepID"),      QStringLiteral("YewuHuifangResult")};
    return names;
}

// CBPrice only for an in-side kind: the family writes it on out lines.
const QStringList& declarableLineColumns()
{
    static const QStringList names{QStringLiteral("OldSalePrice"), QStringLiteral("Discount"),
                                   QStringLiteral("TcMoney"),      QStringLiteral("TcMoney2"),
                                   QStringLiteral("MXFlag"),       QStringLiteral("CBPrice")};
    return names;
}

const std::vector<StockDocTraits>& allTraits()
{
    using L = TLedgerDataType;
    using T = StockTest;
    using P = LedgerPosting;
    using Q = LineQuantities;
    static const std::vector<StockDocTraits> table = withStoreRule({
        // kind, series, caption, rights (delete, print, approve), ledger, two rows, out side, test,
        // posting, line quantities, approved at save
        traits(sdOtherReceipt, 9, "其他入库单", {800102, 800103, 800104}, L::leOtherReceiptGoods, false, false,
               T::None, P::ByParameters, Q::Positive, false),
        traits(sdOtherIssue, 10, "其他出库单", {800202, 800203, 800204}, L::leOtherIssueGoods, false, true,
               T::OutLines, P::ByParameters, Q::Positive, false),
        traits(sdTransfer, 11, "调拨单", {800402, 800403, 800404}, std::nullopt, true, true, T::OutLines, P::None,
               Q::Positive, false),
        traits(sdAssembly, 13, "组装拆分单", {800302, 800303, 800304}, std::nullopt, true, true, T::OutLines,
               P::None, Q::Positive, false),
        traits(sdStockPriceAdjust, 14, "调价单", {0, 0, 0}, L::leStockPriceAdjust, true, true, T::CurrentStock,
               P::Revaluation, Q::Positive, true),
        // the kinds of sales, purchasing and production: their own forms decide
        // on negative quantities, except that a return's lines are goods coming
        // back, whatever filled them; the purchase price change posts in its
        // own save (its after-marks hook), production posts nothing
        traits(sdPurchaseReceipt, 2, "采购入库单", {600403, 600404, 600600}, L::lePurchaseGoods, false, false, T::None,
               P::ByParameters, Q::Any, false),
        traits(sdPurchaseReturn, 3, "采购退货单", {600503, 600504, 600600}, L::lePurchaseReturnGoods, false, false,
               T::NegatedInLines, P::ByParameters, Q::StoredNegated, false),
        traits(sdPurchasePriceChange, 41, "采购调价单", {0, 0, 0}, L::lePurchasePriceChange, false, false,
               T::None, P::None, Q::Any, true),
        traits(sdSalesIssue, 7, "销售出库单", {700403, 700404, 700600}, L::leSalesGoods, false, true, T::OutLines,
               P::ByParameters, Q::Any, false),
        traits(sdSalesReturn, 8, "销售退货单", {700503, 700504, 700600}, L::leSalesGoods, false, true, T::None, P::ByParameters,
               Q::StoredNegated, false),
        traits(sdMaterialReturn, 45, "生产材料入库", {0, 0, 0}, std::nullopt, false, false, T::None, P::None,
               Q::Any, true),
        // the material steps never test stock: what production takes is recorded as taken
        traits(sdMaterialIssue, 46, "生产材料单", {0, 0, 0}, std::nullopt, false, true, T::None, P::None,
               Q::Any, true),
        traits(sdProductionReceipt, 0, "生产入库单", {0, 0, 0}, std::nullopt, false, false, T::None, P::None,
               Q::Any, true),
    });
    return table;
}

// The kinds registered at start-up; a deque keeps the traits where they are.
std::deque<StockDocTraits>& registeredTraits()
{
    static std::deque<StockDocTraits> kinds;
    return kinds;
}

} // namespace

bool IsDeclarableStockColumn(const QString& name, bool header)
{
    return (header ? declarableHeaderColumns() : declarableLineColumns()).contains(name, Qt::CaseInsensitive);
}

bool RegisterStockDocKind(const StockDocTraits& traits, QString* refusal)
{
    auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    if (StockDocTraitsOf(traits.kind))
        return refuse(QStringLiteral("kind %1 is held already").arg(int(traits.kind)));
    for (const StockDocColumn& c : traits.headerColumns)
        if (!IsDeclarableStockColumn(c.name, true))
            return refuse(QStringLiteral("unknown header column %1").arg(c.name));
    for (const StockDocColumn& c : traits.lineColumns) {
        if (!IsDeclarableStockColumn(c.name, false))
            return refuse(QStringLiteral("unknown line column %1").arg(c.name));
        if ((traits.outSide || traits.twoRows) && c.name.compare(QStringLiteral("CBPrice"), Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("CBPrice is the family's on out lines"));
    }
    registeredTraits().push_back(traits);
    return true;
}

const StockDocTraits* StockDocTraitsOf(int inOutType)
{
    for (const StockDocTraits& t : allTraits())
        if (t.kind == inOutType)
            return &t;
    for (const StockDocTraits& t : registeredTraits())
        if (t.kind == inOutType)
            return &t;
    return nullptr;
}
