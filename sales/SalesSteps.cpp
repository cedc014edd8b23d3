/*
 * Supplies what is particular to sales in the shared trade steps: giving back members' money on
 * delete, gathering the receipt, approving a stored document and describing the pending list.
 * SalesMember ties the sales kinds, the receipt writer and the give-back function into the shared
 * steps. Approval builds its steps from the stored kind, gathers a receipt if those steps ask for
 * one, and then approves with it.
 */
#include "sales/SalesSteps.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "masterdata/MoneyVoucherService.h"
#include "sales/UntShoukuanSell.h"

namespace {
// the receipts of a deleted document took from members' balances (a sale's
// and a return's receipts are of one voucher kind)
bool GiveBackMemberTenders(StockDocStep& s, const QString& number)
{
    const Journal::DocumentRows doc{RegisteredStockDocTraits(sdSalesIssue).moneyVoucherKind, s.keys.value(0), number};
    QString refusal;
    // A document without a number has nothing looked up and passes. Otherwise a false result comes
    // either with a refusal text or without one, and the two are told apart below.
    if (number.isEmpty() || MoneyVouchers::reverseMemberTenders(s.db, doc, s.operatorId, &s.error, &refusal))
        return true;
    // no member to give the money back to: said as such, nothing deleted
    if (!refusal.isEmpty()) {
        // The error is cleared along with setting the refusal, so that the caller doesn't take a
        // refusal for a database failure.
        s.out = StepOutcome::refused(refusal);
        s.error = QSqlError();
    }
    return false;
}
} // namespace

// a return takes back a printed sale of a store partner
const TradeMember SalesMember{sdSalesIssue, odSalesOrder, 34, &TFrmShoukuanSell::write, &GiveBackMemberTenders,
                              TradeReturnSource{sdSalesReturn, sdSalesIssue, dsPrinted, PartnerKinds::Stores}};

std::optional<MoneyVoucherInput> GatherSalesReceipt(int documentId)
{
    // The voucher kind is that of the sale, for a return as well.
    return GatherVoucherInput(new TFrmShoukuanSell(documentId, RegisteredStockDocTraits(sdSalesIssue).moneyVoucherKind));
}

StepOutcome ApproveStoredSalesDocument(const ShownRecord& doc, const TradeVoucherGatherer& gather)
{
    // The callback receives the document as stored, and its kind picks the steps, not the kind a
    // list happened to show.
    return ApproveStoredDocument(DM_data->db(), doc.key, [&](const StoredTradeDocument& stored) {
        SalesSteps steps = SalesSteps::ofLogin(stored.kind);
        std::optional<MoneyVoucherInput> receipt;
        // A dialog closed unsaved leaves the receipt empty, and approve is still called, so what
        // an absent receipt means is decided there.
        if (steps.voucherFor(doc.key, StepApprove))
            receipt = gather ? gather(doc.key) : GatherSalesReceipt(doc.key);
        return steps.approve(doc, receipt);
    });
}

PendingListQuery SalesPendingQuery()
{
    PendingListQuery q;
    // The join to the lines would repeat a document for each of its lines; DISTINCT brings it back
    // to one row. As an inner join it also leaves out a document without lines, while the left
    // joins keep one whose names are missing. The text ends inside its WHERE, so further
    // conditions are added with " and". RowVersion is PostgreSQL's xmin, which changes when the
    // row is updated. A total of 100 with nothing received shows 100 as WKmoneys, since nulls
    // count as 0.
    q.baseText = QStringLiteral(
        "SELECT DISTINCT a.InOutRecnum, a.xmin::text as RowVersion, a.InOutType, a.InOutDate, a.InOutNo, a.CustomCode, a.UserName,\n"
        "a.UserTele, a.UserAddress, a.SonghuoDate, a.OldInOutNo, a.StoreID, a.CheckDate, a.PrintDate,\n"
        "a.YewuHuifangResult, a.EndHuifangDate, a.Note, a.msgflag, a.DJMoneys, a.SYmoneys,\n"
        "coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) as WKmoneys, a.NextSkDate,\n"
        "st.TypeName as StoreName, pz.C_name as ZDManName, ps.C_name as SellManName,\n"
        "ps2.C_name as SellManName2, pc.C_name as CheckManName, pp.C_name as PrintManName,\n"
        "ph.C_name as EndHuifangManName, ci.ClientName, d.DepartName\n"
        "FROM StoreGoodsInOut a join StoreGoodsInOutDetail b on a.InOutRecnum = b.InOutRecnum\n"
        "join GoodsInfoList c on b.GoodsCode = c.GoodsCode\n"
        "left join YansecimaKf st on st.StoreID = a.StoreID\n"
        "left join DepartPeson pz on pz.C_code = a.ZDMan left join DepartPeson ps on ps.C_code = a.SellMan\n"
        "left join DepartPeson ps2 on ps2.C_code = a.SellMan2 left join DepartPeson pc on pc.C_code = a.CheckMan\n"
        "left join DepartPeson pp on pp.C_code = a.PrintMan left join DepartPeson ph on ph.C_code = a.EndHuifangMan\n"
        "left join ClientInfo ci on ci.ClientID = a.ClientID left join Department d on d.DepartID = a.DepartID\n"
        "WHERE a.CheckDate is null");
    // printed, not approved, not superseded by a split
    q.kindCondition = QStringLiteral(" and a.InOutFlags & 16 = 0 and a.InOutType in (16, 17) and a.InOutFlags & 6 = 2 ");
    // With the condition above, marks of 66 are listed (66 & 6 is 2, bit 16 clear), while 26 is
    // left out because bit 16 is set.
    q.partnerScope = PartnerKinds::Stores;
    return q;
}
