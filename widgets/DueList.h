#pragma once

#include "core/SqlFilters.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"

#include <functional>

class DataGrid;
class GridModel;
class ListToolbar;
class QLabel;
class QToolButton;

// What a member of the due-date lists differs in.
struct DueListConfig
{
    QString objectName;
    QString caption;                  // also the module of the entry and exit rows, unless `logModule`
    QList<GridColumn> columns;
    QString layoutKey;
    QString exportTitle;
    int daysParameter = 12;           // GetSysParam id of the window in days
    // "短信" with the listed rows; none: no button.
    std::function<void(const GridModel& rows)> sms;
    QString logModule;                // of the entry and exit rows; empty: the caption
};

// The family of small reminder lists of records falling due within a number
// of days: one read-only grid, "刷新", "短信" (when the member sends
// messages), the list tools ("导出" with the export right) and "退出", and the
// status "合计:" + the row count.  The list is refreshed whenever the form is
// shown.  A failing statement is written to the error log and shown once;
// the grid stays empty.
class TFrmDueList : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmDueList(DueListConfig config, QWidget* parent = nullptr);

    const DueListConfig& config() const { return m_config; }
    // The member's statement: its template, the department scope, the due
    // condition for the window of `days` and its ordering.
    virtual SqlCondition statement(int days) const = 0;
    QString logModule() const override;

    ListToolbar* Toolbar;
    QToolButton* BtnRefresh;
    QToolButton* BtnSms;
    DataGrid* DBGrid1;
    QLabel* StatusTotal;

public slots:
    void BtnRefreshClick();
    void BtnSmsClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DueListConfig m_config;
};
