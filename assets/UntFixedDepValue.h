#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class EditableDataGrid;
class ListToolbar;
class QComboBox;
class QLabel;
class QToolButton;

// A month-end form of the assets: its toolbar, the year and month behind
// "过滤 → " (on show the eleven years around the server's and the server's
// month; a pick after that queries again), the grid and the "合计:" pane.
class AssetMonthForm : public ModuleForm
{
    Q_OBJECT
public:
    int year() const;
    int month() const;

    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QComboBox* Lyear;
    QComboBox* LMonth;
    QLabel* StatusPane;

public slots:
    virtual void QueryClick() = 0;

protected:
    AssetMonthForm(DataGrid* grid, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Opens the grid on the statement and counts its rows; an error leaves
    // the grid empty.
    void showRows(DataGrid* grid, const QString& sql, const QVariantList& values);

private:
    bool m_prepared = false;
};

// "工作量录入": the month's workload of the assets depreciated by workload,
// typed in the grid and written together by "保存".
class TFrmFixedWorkValue : public AssetMonthForm
{
    Q_OBJECT
public:
    explicit TFrmFixedWorkValue(QWidget* parent = nullptr);

    QToolButton* BtnSave;
    EditableDataGrid* DBGrid1;

public slots:
    void QueryClick() override;
    void SaveClick();
};

// "资产折旧": the month's amount of every asset in use with a method, booked
// by "折旧" and taken back by "反折旧" (Depreciation::, assets/Depreciation.h).
class TFrmFixedDepValue : public AssetMonthForm
{
    Q_OBJECT
public:
    explicit TFrmFixedDepValue(QWidget* parent = nullptr);

    QToolButton* BtnBook;
    QToolButton* BtnReverse;
    DataGrid* DBGrid1;

public slots:
    void QueryClick() override;
    void BookClick();
    void ReverseClick();
};
