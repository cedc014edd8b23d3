#pragma once

#include "core/DataScope.h"
#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "warehouse/TradeLists.h"
#include "widgets/QueryListForm.h"

#include <functional>
#include <utility>

class QAction;
class QMenu;
class QToolButton;

// "特权打印" of a printed stock document: the output chosen, the counted
// reprint (StockMovements::reprint), its refusal or failure shown.
void PrivilegeReprint(QWidget* parent, int key, bool renderFirst);

class TFrmTradeDocumentQuery;

// A row operation of a trade document query: its item, the right it needs,
// the row state it wants beyond a chosen row (none: any), and what it opens
// on the row: a routine of the opener registry on (key, 0, 1), offered only
// while registered, or else `open` with the row's key.
struct TradeRowOperation
{
    QString text;
    int right = 0;
    std::function<bool(const TFrmTradeDocumentQuery& form)> takes;
    QString routine;
    std::function<void(int key)> open;
};

// The rights of "特权打印", "单据详情" and "特权删除".
struct TradeQueryRights
{
    int print = 0;
    int detail = 0;
    int remove = 0;
};

// "修改" of a kind: the right it needs and the entry form it opens.
struct TradeKindEntry
{
    int kind = 0;
    int right = 0;
    std::function<void(int key)> open;
};

// What a trade document query (the sales query, its purchase twin) states:
// its panel, grid and names, its side (the kinds it lists with their names,
// the word of the delivery state, the partners it is scoped by), the rights
// of its shared row buttons and its row operations.
struct TradeQuerySpec
{
    TradeQuerySpec() = default;
    TradeQuerySpec(TradeListSide side, TradeQueryRights rights, QString deleteLogText)
        : side(std::move(side)), rights(rights), deleteLogText(std::move(deleteLogText))
    {
    }

    QueryListConfig list;                  // its caption is the module of the log rows
    TradeListSide side;                    // the kinds and their names, the partners
    TradeQueryRights rights;               // of the shared row buttons
    QString deleteLogText;                 // the log row of "特权删除": this text + the number
    // The approval-state choice a picker locks: the item at the mode's own
    // position, for mode 100 the fourth ("已打印").
    QString approvalChoice = QStringLiteral("cmbCheck");

    // "修改" of a row that is still open: each kind's right and entry form.
    QList<TradeKindEntry> entries;
    // The approval of a printed row not yet approved.
    TradeRowOperation check;
    // The return of an approved row of the source kind.
    struct
    {
        TradeRowOperation op;
        int source = 0;
    } giveBack;
    // The member's own operations, after the return.
    QList<TradeRowOperation> more;
    // "特权修改" of a row its split has not superseded.
    TradeRowOperation privilegedEdit;
    // The delete of a document not approved (the member's steps, with their
    // reversals).
    std::function<StepOutcome(const ShownRecord& doc, int kind)> remove;
};

// The money states of a trade document's "收款状态"/"付款状态" after the blank
// item: nothing received, partly, either (no full-payment date), fully.
QStringList TradeMoneyStateFragments();

// The grid of a trade query in its side's words: the header, the line's
// goods and figures, the states and persons, the user, the money and the
// remark; `more` puts a side's own columns each after the field named.
QList<GridColumn> TradeQueryColumns(const TradeListWords& words, const QList<std::pair<QString, GridColumn>>& more);
// The date kinds of a trade query in its side's words: the document's,
// print, approval, delivery, agreed and full settling dates.
QList<FilterOption> TradeQueryDateKinds(const TradeListWords& words);
// The two date ranges of a trade query over the date kinds given.
QList<FilterControl> TradeQueryDateRanges(const QList<FilterOption>& kinds);

// The line-by-line query of a trade's stock documents: one row per line
// with its header, names, amounts, cost (withheld without the cost right,
// also after a column choice), money received and follow-up; the panel's
// conditions between the kinds and the operator's scopes and own
// documents.  It runs with a limit of 300 seconds.  Row buttons: "修改"
// (the kind's entry while the document is open), "单据详情" (the document
// viewer) and "特权打印" (a counted reprint of a printed document); it may be
// opened as a picker (setPickerMode).  The grid's pop-up menu holds the
// approval, the return, the member's own operations, "特权修改" and, last,
// "特权删除": a document not approved, after the question, through the
// spec's `remove`, logged under the query's module.  A split source takes
// none of the steps (its pieces do).
class TFrmTradeDocumentQuery : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmTradeDocumentQuery(TradeQuerySpec spec, QWidget* parent = nullptr);

    // The statement for a panel's conditions (the benchmark reads the same).
    static SqlCondition statementOf(const TradeQuerySpec& spec, const std::function<void(FilterBuilder&)>& panel);
    // Its lines with headers, goods and names, ending inside the WHERE clause
    // (no kind or scope yet): what a report over the same lines reads.
    static QString linesDesign(const TradeQuerySpec& spec);
    SqlCondition statement() const override;
    QString logModule() const override;
    QString enterRemark() const override;

    // Tests stand in for the document viewer.
    void setDetailHandler(std::function<void(int key)> handler) { m_detail = std::move(handler); }

    // Picker mode: "选中返回" instead of "关闭" (refusing "请选择一张出库单！"
    // before a search); at the first show the approval choice is locked at
    // the mode's item and the member locks its other presets.
    void setPickerMode(int mode);
    int pickerMode() const { return m_pickerMode; }

    QToolButton* BtnModify;
    QToolButton* BtnDetail;
    QToolButton* BtnPrint;
    QToolButton* BtnFull;
    QMenu* PopupMenu;
    QAction* ActCheck = nullptr;       // the spec's approval
    QAction* ActReturn = nullptr;      // the spec's return
    QAction* ActPrivEdit = nullptr;    // "特权修改"
    QAction* ActPrivDelete = nullptr;  // "特权删除", the last made

    // The row shown as current: its key, flags and kind, a field of it.
    int currentKey() const;
    int currentFlags() const;
    int currentKind() const;
    using TFrmQueryList::current;

public slots:
    void ModifyClick();
    void DetailClick();
    void PrivilegePrintClick();
    void PrivilegedDeleteClick();
    void updateRowButtons() override;

protected:
    // The member's conditions before the panel's (a mode's, a tick box's).
    virtual void appendLeadConditions(FilterBuilder& f) const { Q_UNUSED(f); }
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;
    // Runs once, at the first show, after the rights are read.
    virtual void prepareShown() {}

    // The action of the spec's own operation at `index`.
    QAction* moreAction(qsizetype index) const { return m_operations.at(2 + index).action; }
    // A choice of the panel set to an item and locked (a picker's preset).
    void lockChoice(const QString& name, int index);
    // A row operation: its enabling tested again for the current row, then
    // `run`, then the query again.
    template <class Control, class Run>
    void runForRow(const Control* control, Run&& run)
    {
        updateRowButtons();
        if (!control->isEnabled())
            return;
        run();
        QueryClick();
    }

    const TradeQuerySpec& spec() const { return m_spec; }

private:
    // An operation of the pop-up menu: the spec's, the row state the base
    // asks of it, its action and its right as read at the first show.
    struct RowOperation
    {
        TradeRowOperation op;
        std::function<bool()> state;
        QAction* action = nullptr;
        bool right = false;
    };
    QAction* addOperation(const TradeRowOperation& op, std::function<bool()> state);

    TradeQuerySpec m_spec;
    QList<RowOperation> m_operations;  // approval, return, the member's own, privileged edit
    QList<std::pair<int, bool>> m_modifyRights;  // kind and its "修改" right
    bool m_shownOnce = false;
    bool m_rightPrint = false, m_rightDetail = false, m_rightDelete = false;
    int m_pickerMode = 0;
    std::function<void(int)> m_detail;
};

// Opens a trade document query as a picker in `mode`, modally; the number
// taken, empty when none was.
QString PickTradeDocument(TFrmTradeDocumentQuery* form, int mode);
