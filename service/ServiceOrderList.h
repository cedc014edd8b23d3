#pragma once

#include "service/ServiceOrderFilter.h"
#include "service/ServiceOrderService.h"
#include "widgets/QueryListForm.h"

#include <QMap>

class QMenu;
class QAction;

// What a member of the service order list family differs in.  Everything
// else (the select with its names, the panel, marks, sums, 清除条件, 全屏,
// 单据详情) is the family's.
struct ServiceOrderListSpec
{
    QString objectName;
    QString caption;
    QString logModule;            // of the entry, exit and batch log rows; empty: the caption
    QString layoutKey;
    QString exportTitle;
    int panelHeight = 192;        // unfolded ("全屏" folds it to the tool bar)
    QString fixedCondition;       // program text first in the condition (" and a.FixType = 0")
    ServiceOrderScope scope;
    // Panel controls left out, by name: "FixType", "InitGuzhang",
    // "Chulifangan", "FenxiResult", "SkFlag" …
    QStringList omittedFilters;
    // Positions in ServiceOrderDateKinds, ServiceOrderPersonKinds and
    // ServiceStateItems the member offers; empty: all of them.
    QList<int> dateKinds, personKinds, stateItems;
    // The other-number kinds (ServiceOrderNumberKinds or ServiceOrderTextKinds).
    QList<ServiceOrderColumn> otherKinds = ServiceOrderNumberKinds();
    bool dateTickedAtShow = true;
    // The date and person kinds chosen at show, positions in the member's
    // kinds (清除条件 chooses the first ones).
    int dateKindAtShow = 0, personKindAtShow = 0;
    // Row marks (选择, 全选, 全反选), their cells light yellow or not.
    bool marks = true;
    bool paleMarks = true;
    // Kinds of the member's own after the chosen ones (分包日期, 分包员 …).
    QList<ServiceOrderColumn> moreDateKinds, morePersonKinds;
    // 分包单位 after 备注.
    bool subcontractorFilter = false;
    // 分包单位 offers the suppliers (typed text still searches).
    bool subcontractorSuppliers = false;
    // Extra controls of the member's, after the family's (a state of its own).
    QList<FilterControl> memberFilters;
    // The grid's columns; ServiceOrderListColumns() is the queries' set.
    QList<GridColumn> columns;
    // Red not dispatched, blue dispatched and open, purple also overdue.
    bool rowColours = false;
    // Open the orders in the installation form (else the after-sales form).
    bool installOrders = false;
    // Query at show and fold the panel.
    bool queryOnShow = false;
    // All the status sums ("总/已/未收费:", the fees and commissions) or only
    // the rows and "数量:".
    bool moneySums = true;
    // The batch operations' rights: base + 2 (群发短信) … base + 9; 0: no
    // batch menu.  Deletion logs `deleteRemark` + the order's code.
    int batchRightBase = 0;
    QString deleteRemark;
};

// The queries' grid columns (选择, 制单日期 … 质量检验说明), optionally without
// some fields.
QList<GridColumn> ServiceOrderListColumns(const QStringList& without = {});

// The panel controls of ServiceOrderFilter as a member offers them.
QList<FilterControl> ServiceOrderFilterControls(const ServiceOrderListSpec& spec);
// What the panel holds (a kind combo without a choice counts as its first
// kind; the blank other-number kind as none).
ServiceOrderFilter ServiceOrderFilterOf(const TQueryFilterPanel& panel, const ServiceOrderListSpec& spec);
// "清除条件" on that panel: the panel's own clearing and the typed texts of
// its editable choices.
void ClearServiceOrderFilter(TQueryFilterPanel& panel);

// The family of service order lists over `FixRepInfo a`: a query form
// (TFrmQueryList) whose panel is ServiceOrderFilter, with row marks,
// "清除条件", "全屏", "单据详情" (and a double click) opening the order with
// the list for browsing, and the status sums.  A member gives its spec and,
// where it differs, its own conditions (memberConditions) and actions.
class TFrmServiceOrderList : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmServiceOrderList(ServiceOrderListSpec spec, QWidget* parent = nullptr);

    const ServiceOrderListSpec& spec() const { return m_spec; }
    // The panel as it stands.
    ServiceOrderFilter panelFilter() const { return ServiceOrderFilterOf(*Panel, m_spec); }
    // The statement of a panel's conditions and the member's own (the
    // benchmark reads the same).
    static SqlCondition statementOf(const ServiceOrderListSpec& spec, const ServiceOrderFilter& filter,
                                    const SqlCondition& member = {});
    SqlCondition statement() const override;

    QString logModule() const override;
    QString enterRemark() const override;
    QString exitRemark() const override;

    QToolButton* BtnDetail;
    QToolButton* BtnClear;
    QToolButton* BtnFull;
    QToolButton* BtnBatch = nullptr;
    QMenu* BatchMenu = nullptr;

    // The batch items, by mode.
    QAction* batchAction(ServiceBatchMode mode) const;
    QAction* SmsAction = nullptr;
    // Runs a batch operation on the marked rows (the routine of the menu).
    void RunBatchOperation(ServiceBatchMode mode);

public slots:
    void DetailClick();
    void ClearClick();
    void GridDoubleClick();
    void SmsClick();
    void updateRowButtons() override;

protected:
    // The member's conditions after the panel's (a tool bar state).
    virtual SqlCondition memberConditions() const { return {}; }
    // A button of the member's acting on the rows, after 单据详情.
    QToolButton* addRowButton(const QString& objectName, const QString& caption);
    // 清除条件 empties the member's own controls here (a tool bar state).
    virtual void memberCleared() {}
    QString sumsText() const override;
    QString totalText(int shown) const override;
    QColor memberRowColor(const GridModel* model, const QVector<QVariant>& row) const override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ServiceOrderListSpec m_spec;
    QMap<int, QAction*> m_batch;
    QList<QToolButton*> m_buttons;
    bool m_shownOnce = false;
};
