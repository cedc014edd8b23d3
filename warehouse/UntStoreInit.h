#pragma once

#include "widgets/ModuleForm.h"

class EditableDataGrid;
class ListToolbar;
class QComboBox;
class QLineEdit;
class QToolButton;

// "库房期初": a store's opening quantities and prices, typed into the lines
// of its opening record and posted as one approved document on "保存"
// (StockOpening::, warehouse/StockCount.h).
class TFrmStoreInit : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmStoreInit(QWidget* parent = nullptr);

    // The opening record shown (0 before the first "查询").
    int recordId() const { return m_pdid; }

    ListToolbar* Toolbar;
    QLineEdit* SelfCode;
    QLineEdit* GoodsName;
    QLineEdit* Model;
    QComboBox* CMBStore;
    QToolButton* BtnStore;
    QComboBox* GoodsState;
    QToolButton* BtnQuery;
    QToolButton* BtnSave;
    QToolButton* BtnClose;
    EditableDataGrid* DBGrid1;

public slots:
    void QueryClick();
    void SaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool saveEdits();

    int m_pdid = 0;
    bool m_prepared = false;
};
