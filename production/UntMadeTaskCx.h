#pragma once

#include "production/ProductionOrderRecord.h"
#include "production/ProductionReport.h"

#include <optional>

class QMenu;

// "生产查询": production and outsourcing orders by any of their columns,
// one row per order, newest first, with the current order's material lines
// and stock documents below.  From a row: 修改 of an open order in its form,
// a double click views an approved one, 特权打印 prints a printed one again,
// 信息跟踪 and 图片; 更多操作 carries the production steps of the row.  The
// cost columns show only with right 201402.
//
// As the order picker (a mode) one state of the panel is fixed: 审核状态
// at the mode's item (0 to 4), 打印状态 "已打印" (-1), or "已打印" and
// "委外单" of outsourcing orders not paid in full (-2); "选中返回" and a
// double click take the row's number.
class TFrmMadeTaskCx : public TFrmProductionReport
{
    Q_OBJECT
public:
    explicit TFrmMadeTaskCx(QWidget* parent = nullptr);
    explicit TFrmMadeTaskCx(int pickerMode, QWidget* parent = nullptr);

    // The statement of a panel's conditions (the benchmark reads the same).
    static SqlCondition statementOf(const MadeOrderFilter& filter);
    SqlCondition statement() const override;
    QList<int> rightsAsked() const override;

    // Stand-in for tests: the print layout of 特权打印 (default: the kind's template).
    void setRender(ProductionOrderRecord::Render render) { m_render = std::move(render); }

    QToolButton* BtnModify;
    QToolButton* BtnPrint;
    QToolButton* BtnPictures;
    QToolButton* BtnTracking;
    QToolButton* BtnMore;
    QMenu* MoreMenu;
    DataGrid* DBGridStuff;
    DataGrid* DBGridStock;

public slots:
    void ModifyClick();
    void PrivilegePrintClick();
    void PicturesClick();
    void TrackingClick();
    void GridDoubleClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override { return {}; }
    void showEvent(QShowEvent* event) override;
    void loadLowerPages() override;

private:
    // The row's kind, or none without a current row.
    std::optional<TMadeOrderType> currentKind() const;
    bool holds(int right) const { return m_rights.contains(right); }
    // Opens the row's order in its kind's form: (key, edit flag, modal).
    void openOrder(TMadeOrderType kind, int key, int editFlag);
    // A workflow item on the current row: (order id[, argument]).
    void runWorkflowItem(const char* routine, const char* argument);

    std::optional<int> m_pickerMode;
    QList<int> m_rights;
    bool m_shownOnce = false;
    ProductionOrderRecord::Render m_render;
};

// The order picker: the number taken, empty when none was.
QString PickProductionOrder(int mode);
