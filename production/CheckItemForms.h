#pragma once

#include "production/CatalogItems.h"
#include "widgets/CatalogItemList.h"
#include "widgets/MasterEditDialog.h"

class QLineEdit;
class QPlainTextEdit;

// The goods catalog's texts of the settings lists filed under it.
CatalogItemTexts GoodsCatalogItemTexts();

// "安全巡检项目": every safety check item in one list.
class TFrmMadeSafeClass : public TFrmCatalogItemList
{
    Q_OBJECT
public:
    explicit TFrmMadeSafeClass(QWidget* parent = nullptr);

protected:
    SqlCondition listStatement(int node) const override;
    ModuleForm* createImport(int node) override;
};

// "质量检验项目": the goods catalog and the quality check items of a node.
class TFrmMadeMassClass : public TFrmCatalogItemList
{
    Q_OBJECT
public:
    explicit TFrmMadeMassClass(QWidget* parent = nullptr);

protected:
    SqlCondition listStatement(int node) const override;
    ModuleForm* createImport(int node) override;
};

// "安全巡检项目信息": one safety check item; the quality editor adds the
// node and the limits.
class TFrmMadeSafeClassEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeSafeClassEdit(QWidget* parent = nullptr);

    // The item (0 adds) of a node (quality items).
    void setItem(int node, int id);
    int itemId() const { return m_item.id; }

    QLineEdit* EdtTypeName;
    QLineEdit* EdtMinTypeName;
    QLineEdit* EdtBeginValue = nullptr;  // quality only
    QLineEdit* EdtEndValue = nullptr;
    QLineEdit* EdtSuccessName;
    QLineEdit* EdtErrorName;
    QPlainTextEdit* MemoNotes;

protected:
    TFrmMadeSafeClassEdit(CheckItemKind kind, const QString& caption, QWidget* parent);

    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;

private:
    void load();

    CheckItemKind m_kind;
    CheckItem m_item;
};

// "质量检验项目信息": a quality check item of a catalog node.
class TFrmMadeMassClassEdit : public TFrmMadeSafeClassEdit
{
    Q_OBJECT
public:
    explicit TFrmMadeMassClassEdit(QWidget* parent = nullptr);
};

// The editors, modal; `list` is the opener's grid to browse, or null.
void ShowSafetyItemEditor(int id, DataGrid* list);
void ShowQualityItemEditor(int node, int id, DataGrid* list);
