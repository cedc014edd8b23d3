#pragma once

#include "production/MadeOrderFilter.h"
#include "widgets/QueryListForm.h"

class QTabWidget;
class QTimer;

// The production panel: two date rows, store, catalog node, 门店委托,
// department, product texts, customer, numbers, remarks, states, kind and a
// person by role.  Its conditions come from BuildMadeOrderFilter, not from
// the controls, which carry no columns; `firstDateKind` and `secondDateKind`
// are the positions in MadeOrderDateKinds the two date rows open on.
QList<FilterControl> ProductionFilterControls(int firstDateKind = 0, int secondDateKind = 3);
// What the production panel holds.
MadeOrderFilter MadeOrderFilterOf(const TQueryFilterPanel& panel);
// The production panel's conditions (BuildMadeOrderFilter of what it holds).
void AppendMadeOrderConditions(const TQueryFilterPanel& panel, FilterBuilder& filters);

// The shape of the production order query and the production reports: a
// query form over orders and their product whose panel is the production
// filter (two date rows, store, catalog node, 门店委托, department, product
// texts, customer, numbers, remarks, states, kind and a person by role; the
// first row ticked, the four dates today), with "全屏" and nothing listed
// until "查询".  A member gives its statement from BuildMadeOrderFilter
// (panelFilter()) and its own selectors, its sums and its columns; it may
// add selectors whose change empties the result, and pages under the grid
// that follow the current row.  Queries run under a limit of 300 seconds,
// and a failed one shows the database's message.
class TFrmProductionReport : public TFrmQueryList
{
    Q_OBJECT
public:
    // The member's config: its filters are its own selectors, placed after
    // the production panel; `firstDateKind` and `secondDateKind` are the
    // positions in MadeOrderDateKinds the two date rows open on.
    TFrmProductionReport(QueryListConfig config, int firstDateKind = 0, int secondDateKind = 3,
                         QWidget* parent = nullptr);

    // A member's config with the family's panel height, time limit and messages.
    static QueryListConfig configOf(const QString& objectName, const QString& caption);

    // The panel as it stands.
    MadeOrderFilter panelFilter() const;

    QToolButton* BtnFull;
    QTabWidget* Pages = nullptr;

public slots:
    // "导出" follows the rows; the pages follow the current row.
    void updateRowButtons() override;
    // Empties the result (a selector changed).
    void closeResult();

protected:
    void showEvent(QShowEvent* event) override;
    // A change of this panel control (a report's kind or measure) empties the result.
    void closeResultOnChange(const QString& controlName);
    // A page under the grid; its grid is emptied whenever no row is current.
    DataGrid* addLowerPage(const QString& objectName, const QString& title, const QList<GridColumn>& columns,
                           const QString& layoutKey = {});
    // Fills the pages for the current row: once per row after each query,
    // when the events of the move are done.
    virtual void loadLowerPages() {}

private:
    void pagesDue();

    QList<DataGrid*> m_pageGrids;
    QVariant m_pagesFor;
    QTimer* m_pagesTimer;
    bool m_shownOnce = false;
};
