#pragma once

#include "core/MoneyVoucher.h"
#include "core/OrdersRecord.h"
#include "warehouse/StockDocumentEntry.h"
#include "warehouse/TradeDocumentSteps.h"
#include "widgets/DocumentCheck.h"

#include <algorithm>
#include <functional>
#include <optional>

// What a trade member's form states besides its config (the kind's traits
// name its print's template): its header, and whether its order number fills the document from an
// approved order or plan (and with which sign).
struct TradeEntrySpec
{
    OneRowHeaderSpec header;
    bool fillsFromOrder = false;  // the order number has its "..." and Enter fills the document
    int fillSign = 1;             // -1: the lines taken from the order are negated (a return)
};

// A return's link to the document it takes back: the toolbar's look-up
// (label, picker in mode 2); the source it finds is the member's
// (TradeMember::returnSource), as the save finds it.
struct TradeReturnSpec
{
    QString label;      // "按销售单号退货→"
    QString pickerKey;  // "PickSalesDocument"
};

// The form of a trade document (sales, purchase): a one-row stock document
// whose steps are its member's trade steps (TradeDocumentSteps) with the
// money voucher gathered before a print or approval, whose list holds the
// kind's open documents (neither approved, or printed without the approval
// step, nor superseded by a split), whose order number may fill it from an
// approved order or plan, and which, as a return, names and may be filled
// from the document it takes back.  Members state what differs.
class TFrmTradeDocumentEntry : public TFrmOneRowStockEntry
{
    Q_OBJECT
public:
    TFrmTradeDocumentEntry(const DocumentEntryConfig& config, const TradeEntrySpec& spec, QWidget* parent = nullptr);

    StockDocument document(int key) const override;

    // The voucher dialog a print or approval shows before its transaction.
    using VoucherGatherer = TradeVoucherGatherer;
    void setVoucherGatherer(VoucherGatherer gatherer) { m_voucherGatherer = std::move(gatherer); }
    // A return: the source a new one is filled from once shown.
    void setReturnSource(int key) { m_returnSource = key; }

    QLineEdit* OldInOutNo = nullptr;
    QPushButton* BtnOldInOutNo = nullptr;  // with the order fill only

public slots:
    // Enter in the order number (or a number picked): the document takes
    // the approved order's header and lines.
    void OldInOutNoEnter();
    void BtnOldInOutNoClick();

protected:
    // The member's steps of a kind as the login's parameters set them.
    virtual TradeDocumentSteps stepsOf(TStockDocType kind) const = 0;
    // The approved order of a number; none when there is none (or the read
    // failed: `error` says so).
    virtual std::optional<OrderFill> readOrder(const QString& number, QSqlError* error) const;
    // The number the order picker chose; empty when none.
    virtual QString pickOrder() { return {}; }
    // A return's source header shown as the return's own; by default its
    // header, then a new document's state.
    virtual void showSourceHeader(const QSqlRecord& source);

    // Makes the order number (OldInOutNo; with the order fill its "...",
    // double click and Enter) and places it in the header.
    void addOrderNumberField(int row, int column, const QString& label);
    // Makes the form a return's: the look-up bar before "新增", the source
    // number written as TuiInOutNo.
    NumberLookupBar addReturnLink(const TradeReturnSpec& spec);
    // The look-up bar's "查询" or Enter: a source of the operator's scopes,
    // else "该单号不存在！".
    void returnLookUp();
    // Fills the return being edited from a source: the clearing question
    // when there are lines, its header, its number, its lines negated.
    void fillFromSource(int sourceKey);

    SqlCondition listCondition() const override;
    void showHeader(const QSqlRecord* row) override;
    // a new document is neither printed nor approved, and says so
    void prepareNewDocument() override;
    void showEvent(QShowEvent* event) override;
    StepOutcome saveDocument(int key) override;
    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome approveDocument(int key) override;
    StepOutcome removeDocument(int key) override;

private:
    std::optional<MoneyVoucherInput> gatherVoucher(int key, DocumentStep step);

    TradeEntrySpec m_spec;
    VoucherGatherer m_voucherGatherer;
    QLineEdit* m_returnNumber = nullptr;
    int m_returnSource = 0;
};

// Parameter 32: approval is a step of its own.
bool TradeApprovalStep();

// A trade form of an entry routine with its states (document key, edit
// mode, a return's source), not yet shown.
template <class Form>
Form* CreateTradeEntry(int key, int editMode, int returnSource = 0)
{
    auto* form = new Form;
    form->setDocumentKey(std::max(0, key));
    form->setEditMode(editMode);
    form->setReturnSource(returnSource);
    return form;
}
