#pragma once

#include "production/CatalogItems.h"
#include "widgets/CatalogItemList.h"
#include "widgets/MasterEditDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "工序设置": the goods catalog and the process steps of a node.
class TFrmMadeTypeSet : public TFrmCatalogItemList
{
    Q_OBJECT
public:
    explicit TFrmMadeTypeSet(QWidget* parent = nullptr);

protected:
    SqlCondition listStatement(int node) const override;
    ModuleForm* createImport(int node) override;
};

// "工序信息": one process step of a node.
class TFrmMadeTypeSetEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeTypeSetEdit(QWidget* parent = nullptr);

    // The step (0 adds) of a node.
    void setStep(int node, int id);
    int stepId() const { return m_step.id; }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QLineEdit* EdtNote;
    QLineEdit* EdtPrice;
    QLineEdit* EdtMixOf;
    QComboBox* CmbDepart;
    QPushButton* BtnDepart;
    QComboBox* CmbSellMan;
    QPushButton* BtnSellMan;
    QPlainTextEdit* MemoNotes;

public slots:
    void BtnDepartClick();
    void BtnSellManClick();

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;

private:
    void load();

    ProcessStep m_step;
};

// The editor, modal; `list` is the opener's grid to browse, or null.
void ShowStepEditor(int node, int id, DataGrid* list);
