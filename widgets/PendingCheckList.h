#pragma once

#include "core/PendingListQuery.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryFilterPanel.h"

#include <functional>
#include <optional>

class DataGrid;
class ListToolbar;
class QLabel;
class QToolButton;

// What an approval in place reports to the list.
struct PendingApproval
{
    enum Status { Done, Refused, Failed };
    Status status = Failed;
    QString message;  // a refusal's text
    QString number;   // the document's number, for the log rows
    bool posted = false;
};

// A member's own button instead of the approval in place ("进入审核"): it
// runs the routine with the current row's key (a form of its own, say) and
// the list queries again afterwards.  Enabled for a row the predicate
// allows, with the right.
struct PendingListAction
{
    QString caption;
    int right = 0;
    std::function<void(int key)> run;
    std::function<bool(int flags)> allowsRow;  // by the row's InOutFlags; null: every row
};

// What a member of the pending-check family differs in.
struct PendingListConfig
{
    QString objectName;
    QString caption;                       // also the module of the entry and exit rows
    PendingListQuery query;
    QList<FilterControl> filters;
    int panelHeight = 147;
    QList<GridColumn> columns;             // the document list
    QString layoutKey;
    QString exportTitle;
    QString linesSql;                      // one "?": the document's key
    QList<GridColumn> lineColumns;
    int approveRight = 0;
    // Approves one document under its own transaction (flags re-read under lock).
    std::function<PendingApproval(int key)> approve;
    QString approvalLogModule;             // "出库审核"
    QString approvalLogText;               // + number
    QString postingLogText;                // + number, when the approval posted
    QString postingLogModule;              // the posting's module; empty: the approval's
    std::function<void(int key)> showDetail;  // null: no "单据详情"
    QString keyField = QStringLiteral("InOutRecnum");  // the list's key column
    // Set: the button runs the action instead of `approve` (its right
    // instead of `approveRight`).
    std::optional<PendingListAction> action;
    bool queryOnShow = true;               // false: the list stays empty until "查询"
};

// The lower grid's columns of goods lines: 商品编号, 出厂编码, 商品名称, 型号,
// 规格, 单位, 状态, 数量, 价格, 金额 (`Moneys`), 说明.
QList<GridColumn> PendingLineColumns();

// The family of lists of documents waiting for approval: a filter panel, the
// documents, the lines of the current one, and approval in place.  A member
// is a config.  "立即审核" and the double click approve only with the
// approval right; without it the double click shows the document's details.
class TFrmPendingCheckList : public ModuleForm
{
    Q_OBJECT
public:
    TFrmPendingCheckList(PendingListConfig config, QWidget* parent = nullptr);

    const PendingListConfig& config() const { return m_config; }
    // The statement "查询" opens with the panel as it stands.
    SqlCondition statement() const;
    // Stands in for the details dialog (tests).
    void setDetailHandler(std::function<void(int key)> handler) { m_config.showDetail = std::move(handler); }

    TQueryFilterPanel* Panel;
    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnCheck;
    QToolButton* BtnDetail;
    QToolButton* BtnFull;
    DataGrid* DBGrid1;
    DataGrid* DBGridLines;
    QLabel* StatusTotal;

public slots:
    void QueryClick();
    void CheckClick();
    void DetailClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int currentKey() const;
    int buttonRight() const;
    void showLines();
    void gridDoubleClicked();

    PendingListConfig m_config;
    bool m_prepared = false;
};
