#pragma once

#include "assets/InspectionItems.h"
#include "widgets/CatalogItemList.h"
#include "widgets/MasterEditDialog.h"

class QLineEdit;
class QPlainTextEdit;

// "设备巡检参数": the asset categories beside the inspection items filed
// directly under the clicked one (several may be selected).  Copy, paste,
// move and import are the settings lists'; "删除" and "删除数据" refuse the
// items that stored results point to ("删除数据" removes the others).
class TFrmFixedCheckClass : public TFrmCatalogItemList
{
    Q_OBJECT
public:
    explicit TFrmFixedCheckClass(QWidget* parent = nullptr);

protected:
    SqlCondition listStatement(int node) const override;
    ModuleForm* createImport(int node) override;
    bool removeItems(const QVariantList& keys) override;
    bool clearItems(int node) override;
};

// "设备巡检参数信息": one inspection item of a category.  "保存|新增" empties
// the fields for the next item of the same category; "上条"/"下条" browse the
// opener's list.  A refused or failed save keeps the input.
class TFrmFixedCheckClassEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmFixedCheckClassEdit(QWidget* parent = nullptr);

    // The item (0 adds) of a category.
    void setItem(int category, int id);
    int itemId() const { return m_item.id; }

    QLineEdit* EdtTypeName;
    QLineEdit* EdtMinTypeName;
    QLineEdit* EdtBeginValue;
    QLineEdit* EdtEndValue;
    QLineEdit* EdtSuccessName;
    QLineEdit* EdtErrorName;
    QPlainTextEdit* MemoNotes;

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;

private:
    void load();

    InspectionItems::Item m_item;
};

// Opens the item dialog modally; `list` is the opener's grid to browse, or null.
void ShowInspectionItemEdit(int category, int id, DataGrid* list);
