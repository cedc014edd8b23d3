#pragma once

#include "core/SqlFilters.h"
#include "widgets/ModuleForm.h"

#include <functional>

class DataGrid;
class EditableDataGrid;
class ListToolbar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QToolButton;
struct GridColumn;
class TQueryFilterPanel;

// Stores in use ("ZTFlags = 0"), by name, each with its StoreID; no data
// scope.  Errors go to the error log and leave the combo empty.
void FillStoresInUse(QComboBox* combo);

// Parts of the count and opening forms.
// A head-row button.
QToolButton* CountButton(QWidget* parent, const QString& name, const QString& text);
// The store choice "CMBStore": stores typed by name.
QComboBox* StoreChoice(QWidget* parent);
// A head row of its own on `head`, opening with "库房名称" and the store choice.
QHBoxLayout* StoreHeadRow(QWidget* head, QComboBox** store);
// The grid of a record's lines: the goods columns, then the form's own
// `figures`; lines are written by PDRecNum and PDID, and SRNumber and
// AvePrice take numbers that are not negative (blank is 0).
void SetCountLineColumns(EditableDataGrid* grid, const QList<GridColumn>& figures);

// "库房盘点": the count of a store and day, its counted quantities and prices
// edited in the grid and saved, and its profit and loss posted.  The rules
// are StockCounts:: (warehouse/StockCount.h).
class TFrmStorePandian : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmStorePandian(QWidget* parent = nullptr);

    // The count shown (0 when none) and whether it is posted.
    int countId() const { return m_pdid; }
    // Stands in for the history dialog (tests).
    void setHistoryHandler(std::function<void()> handler) { m_history = std::move(handler); }

    ListToolbar* Toolbar;
    QToolButton* BtnHistory;
    QComboBox* CMBStore;
    QToolButton* BtnStore;
    QDateEdit* PDDate;
    TQueryFilterPanel* Panel;
    QCheckBox* CBChanged;
    QToolButton* BtnQuery;
    QToolButton* BtnSave;
    QToolButton* BtnCount;
    QToolButton* BtnPost;
    EditableDataGrid* DBGrid1;

public slots:
    void QueryClick();
    void SaveClick();
    void CountClick();
    void PostClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int selectedStore() const;
    bool saveEdits();
    void showCount(bool posted);

    int m_pdid = 0;
    // The count the last 查询 found: its store's name and its lines'
    // statement with that 查询's filters, read again after a post.
    QString m_countStore;
    SqlCondition m_countLines;
    bool m_prepared = false;
    std::function<void()> m_history;
};

// "盘点记录": the counts made so far, newest first.
class TFrmPandianlist : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmPandianlist(QWidget* parent = nullptr);

    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QComboBox* CMBStore;
    DataGrid* DBGrid1;

public slots:
    void QueryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_prepared = false;
};

// Shows the count history modally and frees it.
void ShowCountHistory();
