#pragma once

#include "core/DocumentStep.h"
#include "core/MoneyVoucher.h"
#include "core/DataScope.h"
#include "core/OrdersRecord.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

// What the sales and purchase documents' steps share: the hand-off rules of
// their parameters, the fulfilment of the order or plan the stored document
// names, and a money voucher gathered before a step and written inside it.
// TradeDocumentSteps runs them; a member (sales/SalesSteps.h,
// purchasing/PurchaseSteps.h) states its order kind, voucher and parameter.

// A hand-off rule (the receipt's, the payment's): 1 at print, 2 at approval
// or at print when printing approves (27 = 0), any other value never.
bool HandOffAt(int rule, int approveSeparately, DocumentStep step);
// A fulfilment rule (parameter 31): 0 at print, 1 at approval or at print
// when printing approves, any other value never.
bool FulfilAt(int rule, int approveSeparately, DocumentStep step);

// Adds the stored document's lines to the order or plan its OldInOutNo names
// (`sign` -1 takes them back): what was saved, not what a form shows.
bool FulfilStoredLines(StockDocStep& step, TOrderDocType orderKind, int sign = 1);

// The delete's writes: reads the stored document's flags and number (into
// `number` when given) and takes its lines back from the order or plan when
// its fulfilment ran (printed while the rule is 0, printed and approved
// while it is 1).
bool TakeBackFulfilment(StockDocStep& step, int rule, TOrderDocType orderKind, QString* number = nullptr);

// Writes a money voucher's checked input inside a step's transaction.
using MoneyVoucherWrite = MoneyVoucherResult (*)(QSqlDatabase db, const MoneyVoucherInput& input);

// The writes of a print or approval step: the fulfilment when `fulfils`,
// then the voucher (none: the step goes on without one).  A voucher the
// member refuses refuses the step with its text; its pages, when it asked to
// be printed, are left in `voucherPages` for after the commit.
StockDocumentService::StepWrites FulfilAndVoucherWrites(bool fulfils, TOrderDocType orderKind,
                                                        MoneyVoucherWrite write,
                                                        const std::optional<MoneyVoucherInput>& voucher,
                                                        std::optional<RenderedReport>& voucherPages);

// Prints a voucher's pages after its step committed, when it asked to be.
void PrintVoucherAfter(const StepOutcome& out, const std::optional<MoneyVoucherInput>& voucher,
                       const std::optional<RenderedReport>& voucherPages);

// The voucher dialog a print or approval shows before its transaction (the
// document's key; the checked input, none when closed unsaved).
using TradeVoucherGatherer = std::function<std::optional<MoneyVoucherInput>(int key)>;

// A stored document's kind and InOutFlags.
struct StoredTradeDocument
{
    TStockDocType kind = sdOtherIssue;
    int flags = 0;
};

// An approval in place (a pending list's): reads the stored document's kind
// and flags, then `approveAs` runs the member's steps of that kind.  A
// document gone meanwhile is refused ("该单据已不存在！"); a failed read fails.
StepOutcome ApproveStoredDocument(QSqlDatabase db, int key,
                                  const std::function<StepOutcome(const StoredTradeDocument& stored)>& approveAs);

// What a member's return takes back: a document of the source kind
// carrying the source's state bits, in the partner scope of its side.
struct TradeReturnSource
{
    TStockDocType returnKind = sdOtherIssue;  // the member's return
    TStockDocType sourceKind = sdOtherIssue;  // what it takes back (a sale, a receipt)
    int sourceFlags = 0;                      // the InOutFlags bits a source carries
    PartnerKinds partners = PartnerKinds::Any;
};

// The document a return takes back, by its number: one of the source kind
// carrying its bits, within the operator's department, store and partner
// scopes and, under the own-documents right, his own.  The return's look-up
// and its save both find the source so: another store's number names
// nothing.  0 when there is none or the read failed (`error` says so).
int FindReturnSource(QSqlDatabase db, const TradeReturnSource& source, const QString& number, QSqlError* error);

// What a trade member's steps depend on besides the stock document's
// settings.
struct TradeStepSettings
{
    StockDocSettings document;  // operator, parameters 27, 28, 30
    int fulfilOnApproval = 0;   // parameter 31: 0 the order's quantities at print, 1 at approval, other never
    int voucherAfter = 0;       // the member's hand-off parameter: 1 voucher at print, 2 at approval, other never

    // The login's settings, the hand-off rule read from `voucherParameter`.
    static TradeStepSettings fromLogin(int voucherParameter);
};

// What differs between the trade members' steps.
struct TradeMember
{
    TStockDocType kind;        // the member's first kind, its steps' default
    TOrderDocType orderKind;   // what the stored OldInOutNo names
    int voucherParameter;      // the voucher's hand-off rule (TradeStepSettings::voucherAfter)
    MoneyVoucherWrite writeVoucher;
    // The delete's own writes after the order's quantities were taken back,
    // with the stored document's number (the sales receipts' member
    // tenders); none: nothing more.
    bool (*afterRemove)(StockDocStep& step, const QString& number) = nullptr;
    // The member's return and the source it takes back; none: no return.
    std::optional<TradeReturnSource> returnSource = std::nullopt;
};

// The save, print, approval and delete of a trade document: the stock
// document service of the kind and, in the same transaction, the order's
// quantities and a money voucher gathered before the step.  Shows nothing.
class TradeDocumentSteps
{
public:
    TradeDocumentSteps(QSqlDatabase db, const TradeStepSettings& settings, TStockDocType kind,
                       const TradeMember& member);

    // Whether the step's rule calls for the voucher dialog (HandOffAt).
    bool voucherAt(DocumentStep step) const;
    // Whether the step of the stored document asks for the voucher dialog:
    // its rule says so and the document is no split piece (bit 64), whose
    // money is handled on its source.  False when the document is gone.
    bool voucherFor(int key, DocumentStep step) const;
    // Whether the step fulfils the order (FulfilAt, parameter 31).
    bool fulfilsAt(DocumentStep step) const;

    // A link to an order or plan (OldInOutNo) made or changed by the save
    // must name one the operator's picker offers, else it is refused
    // (`OrderMissingText`, nothing written); a return may keep the link of
    // a source its look-up finds (returnSource), a source number it does
    // not find is plain text.
    StepOutcome save(const StockDocument& doc);
    // A return's source by its number, as the return's look-up and save
    // find it (FindReturnSource with the member's source); 0 when none.
    int returnSource(const QString& number, QSqlError* error = nullptr) const;
    // `voucher`: the dialog's checked input, written in the step's
    // transaction (none: the step goes on without one); a voucher that asked
    // to be printed prints after the commit.
    StepOutcome print(const ShownRecord& doc, const StockDocumentService::Render& render, const PrintOutput& output = {},
                      const std::optional<MoneyVoucherInput>& voucher = std::nullopt);
    StepOutcome approve(const ShownRecord& doc, const std::optional<MoneyVoucherInput>& voucher = std::nullopt);
    // The delete of a document not approved, in one transaction: the
    // service's (refusal of an approved one, of a split source and of a
    // split piece, the ledger's and journal's reversal copies, the rows),
    // the order's quantities lowered when this document's fulfilment ran
    // (printed while parameter 31 is 0, printed and approved while it is 1)
    // and the member's own writes.  A failure says "删除出错！".
    StepOutcome remove(const ShownRecord& doc);

    const StockDocumentService& service() const { return m_service; }

protected:
    static QSqlDatabase loginDb();

private:
    // The order or plan numbers a save keeps without a look-up: the stored
    // document's own and, for a return, that of the source its look-up
    // finds.  Empty with `error` when a read failed.
    QStringList keptLinks(const StockDocument& doc, QSqlError* error) const;

private:
    QSqlDatabase m_db;
    TradeStepSettings m_settings;
    TradeMember m_member;
    StockDocumentService m_service;
};

// A member's steps as a type (`using SalesSteps = TradeMemberSteps<SalesMember>`):
// the member's first kind by default and the login's settings read with
// its hand-off parameter.
template <const TradeMember& Member>
class TradeMemberSteps : public TradeDocumentSteps
{
public:
    TradeMemberSteps(QSqlDatabase db, const TradeStepSettings& settings, TStockDocType kind = Member.kind)
        : TradeDocumentSteps(db, settings, kind, Member)
    {
    }
    static TradeStepSettings settingsOfLogin() { return TradeStepSettings::fromLogin(Member.voucherParameter); }
    static TradeMemberSteps ofLogin(TStockDocType kind = Member.kind)
    {
        return TradeMemberSteps(loginDb(), settingsOfLogin(), kind);
    }
};
