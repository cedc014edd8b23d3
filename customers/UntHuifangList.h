#pragma once

#include "customers/FollowUpService.h"
#include "widgets/ModuleForm.h"

class DataGrid;
class ListToolbar;
class QLabel;
class QTabWidget;
class QToolButton;
class TQueryFilterPanel;

// "客户回访": customers found by their data on one page, the customer
// follow-ups recorded for them within the dates on the other; "执行回访"
// records a new one.  No query runs before "查询".
class TFrmHuifangList : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmHuifangList(QWidget* parent = nullptr);

    // The panel's filters as the statements take them.
    FollowUp::ListFilter filter() const;

    TQueryFilterPanel* Panel;
    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnFollowUp;
    QTabWidget* PageControl;
    DataGrid* DBGrid1;
    DataGrid* DBGrid2;
    QLabel* StatusTotal;

public slots:
    void QueryClick();
    void FollowUpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void queryCustomers();
    void showTotal();

    bool m_prepared = false;
};
