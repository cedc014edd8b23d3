#pragma once

#include "production/OrderBoundDialog.h"
#include "production/StepProgress.h"

class EditableDataGrid;
class QMenu;
class QProgressBar;

// "工序进度": the steps of the product's category with this order's
// progress.  Loading gives the order the step rows it lacks; 开始日期 and
// 结束日期 (a date picker over the cell), 进度(%) and 跟进说明 are typed in
// the pale yellow cells, 总进度(%) follows each edit.  The status bar shows
// the steps, "总进度：" and a progress bar as loaded.  "保存进度" writes every
// listed step and closes; a failed save keeps the edits.  Pop-up 导出明细,
// 快速定位, 列设置, 恢复列.
class TFrmMadeGXRate : public TFrmOrderBoundDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeGXRate(QWidget* parent = nullptr);

    // The overall percent of the list as loaded.
    int percent() const { return m_percent; }

    EditableDataGrid* DBGrid1;
    QMenu* PopupSteps;
    QLabel* LblCount;
    QLabel* LblProgress;
    QProgressBar* ProgressBar;

public slots:
    void ActionClick() override;

protected:
    void orderLoaded() override;

private:
    QList<StepProgressEntry> typedEntries() const;

    int m_percent = 0;
};

// The workflow menu's entry routine: the form for an order, modal; the
// order is loaded only when it passes the look-up.
void ShowStepProgress(int orderKey, int modal);
