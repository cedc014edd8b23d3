#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class ListToolbar;
class QAction;
class QLabel;
class QToolButton;
class TQueryFilterPanel;

// "商品统计": approved documents of a range summed per goods item, per store
// ("库房商品汇总表") or over every store ("商品汇总表"); the statement is
// GoodsStatistics:: (warehouse/StockCount.h).
class TFrmGoodsCodeSum : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmGoodsCodeSum(QWidget* parent = nullptr);

    bool perStore() const { return m_perStore; }
    void setPerStore(bool perStore);

    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnReportType;
    QAction* NAllStores;
    QAction* NPerStore;
    QToolButton* BtnClose;
    TQueryFilterPanel* Panel;
    DataGrid* DBGrid1;
    QLabel* StatusBar;

public slots:
    void QueryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTotals();

    bool m_perStore = true;
    bool m_prepared = false;
};
