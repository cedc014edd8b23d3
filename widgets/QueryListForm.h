#pragma once

#include "core/DocumentLine.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryFilterPanel.h"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QVector>

class DataGrid;
class GridModel;
class ListToolbar;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QToolButton;

// What a member of the read-only query family differs in.
struct QueryListConfig
{
    QString objectName;
    QString caption;                 // also the module of the entry and exit rows
    QList<FilterControl> filters;
    int panelHeight = 100;
    QList<GridColumn> columns;
    QString layoutKey;               // empty: no stored layout and no "列设置"
    QString exportTitle;
    int decimals = -1;               // display formats; -1: parameter 46
    // Fields that hold counts or quantities: shown as the number they are,
    // never with the places of money (a count of 1 is "1", not "1.00").
    QStringList countFields;
    // The tick box that filters the loaded rows: while ticked, a row stays
    // when one of the fields is not 0 (an empty value counts 0).
    QString rowFilterBox;
    QStringList rowFilterFields;
    // Boxes whose click applies the row filter again at once (the row
    // filter's own box is always one).
    QStringList refilterBoxes;
    // The longest the query may run on the server, in seconds; 0: the
    // connection's own limit.
    int statementTimeout = 0;
    // A failed query shows the database's own message (a time-out, say)
    // instead of the general one.
    bool showDatabaseMessage = false;
    // Tick boxes of the panel (a date range's) ticked at show.
    QStringList tickedAtShow;
    // A list of what is due: at first show the panel folds and the query
    // runs at once instead of waiting for "查询".
    bool queryOnShow = false;
    // A second page beside the first (`summaryPageTitle` empty: none): its
    // rows are read right after the first page's with the same conditions
    // (the member's summaryStatement()); "搜索", "列设置" and "导出" act on the
    // page shown, and "合计：" counts the rows of both pages.
    QString firstPageTitle = QStringLiteral("明细表");
    QString summaryPageTitle;
    QList<GridColumn> summaryColumns;
    QString summaryLayoutKey;
    QString summaryExportTitle;
};

// The longest a report's or a query's reading may run on the server, in
// seconds: long enough for years of documents, short of holding a
// connection forever.
inline constexpr int ReportQueryTimeout = 300;

// The family of read-only query forms over one grid: a filter panel under
// the tool bar ("查询", "关闭", "搜索", "列设置", "导出", "退出"), the rows,
// and a status line of sums and the shown rows' count.  A member gives its
// statement and its sums; the sums are taken over the rows as queried, the
// count over the rows the row filter leaves.
class TFrmQueryList : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmQueryList(QueryListConfig config, QWidget* parent = nullptr);

    const QueryListConfig& config() const { return m_config; }
    // The statement "查询" opens with the panel as it stands.
    virtual SqlCondition statement() const = 0;
    // The second page's statement with the panel as it stands.
    virtual SqlCondition summaryStatement() const { return {}; }
    // The statement of the last 查询, taken with its second page's when it
    // was pressed: what the list shows, sums and reads again belongs to it,
    // whatever the panel shows since.  Empty before a 查询 and after a
    // refused one.
    const SqlCondition& queriedStatement() const { return m_query; }

    TQueryFilterPanel* Panel;
    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnClose;
    DataGrid* DBGrid1;
    QLabel* StatusSums;
    QLabel* StatusTotal;
    QToolButton* BtnTake;  // "选中返回", picker only
    QToolButton* BtnMarkAll = nullptr;   // "全选", with marks only
    QToolButton* BtnMarkNone = nullptr;  // "全反选", with marks only
    QTabWidget* PageControl = nullptr;   // with a second page
    DataGrid* DBGrid2 = nullptr;         // the second page's rows

    // Picker mode: "选中返回" instead of "关闭"; it takes the current row's
    // `numberField`, and refuses with `notQueried` before the first query
    // (with `rowRequired`, also while no row is current).
    void setPicking(bool picking, const QString& numberField = QStringLiteral("InOutNo"),
                    const QString& notQueried = QStringLiteral("请选择一张单据！"), bool rowRequired = false);
    bool isPicking() const { return m_picking; }
    // Whether "查询" ran since the form opened: the list is open.
    bool isQueried() const { return m_queried; }
    // The number "选中返回" took; empty until then (or when no row was current).
    QString takenNumber() const { return m_taken; }

    // Row marks ("选择") for a list that acts on several rows at once: a
    // click in the field-less column "Mark" toggles a row, "全选"/"全反选"
    // (added to the tool bar here) mark every row or none, and a marked row
    // is drawn blue.  Rows are told apart by `keyField`.  The marks live in
    // the form only and no row is written for them: a query starts without
    // marks, or, with `initialField`, with each row's mark read from that
    // field (not 0: marked).  The mark cells are light yellow unless
    // `paleCells` is false.
    void enableMarks(const QString& keyField, const QString& initialField = {}, bool paleCells = true);
    // The keys of the marked rows, in list order.
    QList<int> markedKeys() const;
    // The marked rows, in list order.
    QList<int> markedRows() const;
    bool isMarked(int row) const;
    void toggleMark(int row);
    void markAll(bool marked);

signals:
    // "选中返回" took a row's number.
    void picked(const QString& number);

public slots:
    void QueryClick();
    void TakeClick();
    // Applies the row filter box to the loaded rows, counts them and makes
    // the first current.
    void applyRowFilter();
    // Sets the buttons that act on the current row; runs after every query
    // (a failed one too) and whenever the current row changes.
    virtual void updateRowButtons() {}

protected:
    // Runs when "查询" is clicked, before anything is read: false stops the
    // query (the member has told why) and leaves the list as it is.  A box
    // the panel refuses at "查询" empties the list instead (the box emptied
    // would stand over rows it no longer chose).
    virtual bool beforeQuery() { return true; }
    // Runs right after "查询" opened the grid (or failed to), before the
    // status line: a member's second page reads its rows here.
    virtual void afterQuery(bool opened) { Q_UNUSED(opened); }
    // Drops the list's rows, its reading stopped (a choice the rows no
    // longer match, made while they came); the foot is the member's.
    void dropRows();
    // A member's colour of a row of a list with marks (a void record's),
    // before the marks' blue; invalid: none of its own.
    virtual QColor memberRowColor(const GridModel* model, const QVector<QVariant>& row) const
    {
        Q_UNUSED(model);
        Q_UNUSED(row);
        return {};
    }
    // The status text of the sums over the rows just queried.
    virtual QString sumsText() const = 0;
    // The count of the shown rows: "合计：" + n + "条" (with a second page
    // "合计：" + n + "条," + its rows + "条").
    virtual QString totalText(int shown) const;
    // The sum of a field over the rows, each value taken to four decimals.
    Decimal4 fieldSum(const QString& field) const;
    // At two places, rounded half away from zero.
    static QString money(Decimal4 value);
    // A field of the current row; null when no row is current.
    QVariant current(const QString& field) const;
    // Places a widget of the member's (a choice of report type) after the
    // tool bar's buttons.
    void addBarWidget(QWidget* widget);
    // Places a pane of the member's (a hint) at the end of the status line.
    void addStatusWidget(QWidget* widget);

    void showEvent(QShowEvent* event) override;
    // A close stops the list's reading (its statement on the server) at once.
    void closeEvent(QCloseEvent* event) override;
    // Puts a member's lower part (pages of the current row) under the grid.
    void setLowerPart(QWidget* part);

private:
    // What follows the last row of a 查询 (or its failure): settleRows, and
    // a failure's message where the list shows the database's.
    void finishQuery(bool opened);
    // The list after its rows (or none): the marks, the second page, the
    // member's step, the sums, the count and the row buttons.
    void settleRows(bool opened);
    // A refused 查询: the reading stopped, the list, its second page, marks
    // and sums empty, and nothing queried.
    void emptyList();
    // While the list reads, the tools that act on its rows as a whole (the
    // tool bar's but 查询, 关闭, 选中返回 and 退出; the boxes that filter the rows
    // read) are off.
    void setListToolsOn(bool on);
    // The row filter box applied to the loaded rows, and their count shown.
    void filterRows();
    void addSummaryPage();
    int markKeyOf(int row) const;
    void readInitialMarks();

    QueryListConfig m_config;
    QHBoxLayout* m_bar = nullptr;
    QHBoxLayout* m_status = nullptr;
    bool m_prepared = false;
    bool m_picking = false;
    bool m_queried = false;
    SqlCondition m_query, m_summaryQuery;  // the last 查询's pages
    QList<QWidget*> m_rowFilterBoxes;     // boxes whose click filters the rows read
    QList<QPointer<QWidget>> m_toolsOff;  // turned off while the list reads
    bool m_rowRequired = false;
    QString m_pickField, m_notQueried, m_taken;
    QString m_markKey, m_markInitial;
    QSet<int> m_marked;
};
