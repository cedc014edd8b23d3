#pragma once

#include "core/PendingListQuery.h"
#include "core/RecordVersion.h"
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

class TFrmPendingCheckList;

// A member's own command on the list ("执行回访", "短信", "进入审核"): its
// button, the right it needs (0: none) and the rows it acts on, by their
// InOutFlags (null: every row).  A command with a right or a row test is
// enabled only for a current row it allows, with the right; one with
// neither is always enabled.
struct PendingCommand
{
    QString objectName;
    QString caption;
    std::function<void(TFrmPendingCheckList& list)> run;
    int right = 0;
    std::function<bool(int flags)> allowsRow;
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
    // The row's document as the list read it (its key and RowVersion): one
    // changed since is refused.
    std::function<PendingApproval(const ShownRecord& doc)> approve;
    QString approvalLogModule;             // "出库审核"
    QString approvalLogText;               // + number
    QString postingLogText;                // + number, when the approval posted
    QString postingLogModule;              // the posting's module; empty: the approval's
    std::function<void(int key)> showDetail;  // null: no "单据详情"
    QString keyField = QStringLiteral("InOutRecnum");  // the list's key column
    // A list without approval in place: its action takes the approval
    // button's place ("BtnCheck", also the double click; enabled for an
    // allowed row with the right) and the list queries again after it; other
    // commands follow, before "单据详情".
    PendingCommand action;
    QList<PendingCommand> commands;
    // The command (by object name) the double click runs instead of the
    // action, when its button is enabled; empty: the action's.
    QString doubleClickCommand;
    // Conditions the panel's controls do not make (bound values), after theirs.
    std::function<void(const TQueryFilterPanel& panel, FilterBuilder& filters)> memberConditions;
    // Defaults beyond the panel's own (a ticked date range), at first show.
    std::function<void(TQueryFilterPanel& panel)> panelDefaults;
    bool queryOnShow = true;               // false: the list stays empty until "查询"
    bool foldedOnShow = false;             // the panel folded to its tool bar at first show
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
    // 审核 (or the action in its place) and the member's commands.
    QList<int> rightsAsked() const override
    {
        QList<int> codes{m_config.approveRight, m_config.action.right};
        for (const PendingCommand& c : m_config.commands)
            codes << c.right;
        return codes;
    }
    // The current document's key; 0 when there is none.
    int currentKey() const;
    // The current document's version as the list read it; empty without.
    QString currentVersion() const;
    // The statement "查询" opens with the panel as it stands.
    SqlCondition statement() const;
    // Picker mode: "选中返回" takes the current row's `numberField` (empty when
    // the list is empty) and closes the form; before the first query it
    // refuses with `notQueried`.
    void setPicking(const QString& numberField = QStringLiteral("InOutNo"),
                    const QString& notQueried = QStringLiteral("请选择一张单据！"));
    bool isPicking() const { return m_picking; }
    // The number "选中返回" took; empty until then.
    QString takenNumber() const { return m_taken; }
    // Stands in for the details dialog (tests).
    void setDetailHandler(std::function<void(int key)> handler) { m_config.showDetail = std::move(handler); }

    TQueryFilterPanel* Panel;
    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnCheck;   // "立即审核", or the member's action
    QToolButton* BtnTake;    // "选中返回", picker only
    QToolButton* BtnDetail;
    QToolButton* BtnFull;
    DataGrid* DBGrid1;
    DataGrid* DBGridLines;
    QLabel* StatusTotal;

signals:
    // "选中返回" took a row's number.
    void picked(const QString& number);

public slots:
    void QueryClick();
    void CheckClick();
    void DetailClick();
    void TakeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int buttonRight() const;
    void showLines();
    void gridDoubleClicked();

    // Whether a command may act on the current row (key, its flags).
    static bool commandAllows(const PendingCommand& command, int key, const QVariant& flags);

    PendingListConfig m_config;
    bool m_prepared = false;
    QList<std::pair<QToolButton*, PendingCommand>> m_rowCommands;
    bool m_picking = false;
    bool m_queried = false;
    QString m_pickField, m_notQueried, m_taken;
};
