#pragma once

#include "core/DataScope.h"
#include "widgets/QueryListForm.h"

#include <functional>
#include <utility>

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
};

// The line-by-line query of a trade's stock documents: one row per line
// with its header, names, amounts, cost (withheld without the cost right,
// also after a column choice), money received and follow-up; the panel's
// conditions between the kinds and the operator's scopes and own
// documents.  It runs with a limit of 300 seconds.  Shared row buttons:
// "单据详情" (the document viewer) and "特权打印" (a counted reprint of a
// printed document); a member adds "修改" and its own operations, and may
// be opened as a picker (TFrmQueryList::setPicking).
class TFrmTradeDocumentQuery : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmTradeDocumentQuery(TradeQuerySpec spec, QWidget* parent = nullptr);

    // The statement for a panel's conditions (the benchmark reads the same).
    static SqlCondition statementOf(const TradeQuerySpec& spec, const std::function<void(FilterBuilder&)>& panel);
    SqlCondition statement() const override;
    QString logModule() const override;
    QString enterRemark() const override;

    // Tests stand in for the document viewer.
    void setDetailHandler(std::function<void(int key)> handler) { m_detail = std::move(handler); }

    QToolButton* BtnModify;
    QToolButton* BtnDetail;
    QToolButton* BtnPrint;
    QToolButton* BtnFull;

public slots:
    void DetailClick();
    void PrivilegePrintClick();
    void updateRowButtons() override;

protected:
    // The member's conditions before the panel's (a mode's, a tick box's).
    virtual void appendLeadConditions(FilterBuilder& f) const { Q_UNUSED(f); }
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;
    // Runs once, at the first show, after the shared rights are read.
    virtual void prepareShown() {}

    const TradeQuerySpec& spec() const { return m_spec; }
    int currentKey() const;
    int currentFlags() const;
    int currentKind() const;

private:
    TradeQuerySpec m_spec;
    bool m_shownOnce = false;
    bool m_rightPrint = false, m_rightDetail = false;
    std::function<void(int)> m_detail;
};
