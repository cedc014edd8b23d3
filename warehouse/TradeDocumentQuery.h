#pragma once

#include "core/DataScope.h"
#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "widgets/QueryListForm.h"

#include <functional>
#include <utility>

class QAction;
class QMenu;
class QToolButton;

// "特权打印" of a printed stock document: the output chosen, the counted
// reprint (StockMovements::reprint), its refusal or failure shown.
void PrivilegeReprint(QWidget* parent, int key, bool renderFirst);

// What a trade document query (the sales query, its purchase twin) states:
// its panel, grid and names, the kinds it lists with their names, the
// partners it is scoped by and the rights of its shared row buttons.
struct TradeQuerySpec
{
    QueryListConfig list;
    QList<std::pair<int, QString>> kinds;  // InOutType and its name in the grid
    PartnerKinds partners = PartnerKinds::Any;
    QString logModule;                     // the entry and exit rows' module
    int printRight = 0;                    // "特权打印"
    int detailRight = 0;                   // "单据详情"
    int deleteRight = 0;                   // "特权删除"
    QString deleteLogText;                 // its log row: this text + the number
    QString wishWord = QStringLiteral("需送货");  // the status text of YewuFlag bit 1
    // The approval-state choice a picker locks: the item at the mode's own
    // position, for mode 100 the fourth ("已打印").
    QString approvalChoice = QStringLiteral("cmbCheck");
};

// The money states of a trade document's "收款状态"/"付款状态" after the blank
// item: nothing received, partly, either (no full-payment date), fully.
QStringList TradeMoneyStateFragments();

// The line-by-line query of a trade's stock documents: one row per line
// with its header, names, amounts, cost (withheld without the cost right,
// also after a column choice), money received and follow-up; the panel's
// conditions between the kinds and the operator's scopes and own
// documents.  It runs with a limit of 300 seconds.  Shared row buttons:
// "单据详情" (the document viewer) and "特权打印" (a counted reprint of a
// printed document); a member adds "修改" and its own operations, and may
// be opened as a picker (setPickerMode).  The grid's pop-up menu holds the
// member's row operations and, last, "特权删除" (`addPrivilegedDelete`): a
// document not approved, after the question, through the member's
// `removeDocument`, logged under the query's module.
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
    QAction* ActPrivDelete = nullptr;  // "特权删除"

public slots:
    void DetailClick();
    void PrivilegePrintClick();
    void PrivilegedDeleteClick();
    void updateRowButtons() override;

protected:
    // The member's conditions before the panel's (a mode's, a tick box's).
    virtual void appendLeadConditions(FilterBuilder& f) const { Q_UNUSED(f); }
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;
    // Runs once, at the first show, after the shared rights are read.
    virtual void prepareShown() {}
    // The member's delete of a document not approved (its own reversals).
    virtual StepOutcome removeDocument(const ShownRecord& doc, int kind) = 0;

    // Adds a separator and "特权删除" to the pop-up menu (after the member's).
    void addPrivilegedDelete();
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
    // A routine opened on the current row's document: (key, 0, 1).
    void openOnRow(const QAction* action, const QString& routine);

    const TradeQuerySpec& spec() const { return m_spec; }
    int currentKey() const;
    int currentFlags() const;
    int currentKind() const;

private:
    TradeQuerySpec m_spec;
    bool m_shownOnce = false;
    bool m_rightPrint = false, m_rightDetail = false, m_rightDelete = false;
    int m_pickerMode = 0;
    std::function<void(int)> m_detail;
};

// Opens a trade document query as a picker in `mode`, modally; the number
// taken, empty when none was.
QString PickTradeDocument(TFrmTradeDocumentQuery* form, int mode);
