#pragma once

#include "production/MaterialMovement.h"
#include "production/OrderBoundDialog.h"

class EditableDataGrid;
class QMenu;

// The four material steps of one order ("生产备料", "生产领料", "生产用料",
// "生产退料"): the order's material lines with the totals so far and the
// open quantity, the quantity of this movement (本次) and 说明 typed in the
// pale yellow cells, and the save through MaterialMovement, which closes
// the form; a refused or failed save keeps every typed value.  Pop-up:
// 导出明细, 快速定位, 列设置, 恢复列.
class TFrmMaterialMovement : public TFrmOrderBoundDialog
{
    Q_OBJECT
public:
    explicit TFrmMaterialMovement(TMaterialMoveType kind, QWidget* parent = nullptr);

    const MaterialMoveTraits& traits() const { return m_traits; }
    // Stand-in for tests: where 导出明细 writes.
    void setExportPath(std::function<QString(const QString& title)> path) { m_exportPath = std::move(path); }

    EditableDataGrid* DBGrid1;
    QMenu* PopupLines;
    QLabel* LblCount;
    QLabel* LblAmount;
    QLabel* LblDone;
    QLabel* LblOpen;

public slots:
    void ActionClick() override;

protected:
    void orderLoaded() override;

private:
    void showTotals();
    QList<MaterialMoveEntry> typedEntries() const;

    const MaterialMoveTraits& m_traits;
    std::function<QString(const QString&)> m_exportPath;
};

class TFrmMadeBeiLiao : public TFrmMaterialMovement
{
    Q_OBJECT
public:
    explicit TFrmMadeBeiLiao(QWidget* parent = nullptr) : TFrmMaterialMovement(mmPrepare, parent) {}
};

class TFrmMadeLingLiao : public TFrmMaterialMovement
{
    Q_OBJECT
public:
    explicit TFrmMadeLingLiao(QWidget* parent = nullptr) : TFrmMaterialMovement(mmIssue, parent) {}
};

class TFrmMadeJinLiao : public TFrmMaterialMovement
{
    Q_OBJECT
public:
    explicit TFrmMadeJinLiao(QWidget* parent = nullptr) : TFrmMaterialMovement(mmUse, parent) {}
};

class TFrmMadeTuiLiao : public TFrmMaterialMovement
{
    Q_OBJECT
public:
    explicit TFrmMadeTuiLiao(QWidget* parent = nullptr) : TFrmMaterialMovement(mmReturn, parent) {}
};

// The entry routines of the workflow menu: the form of the step for an
// order, modal; the order is loaded only when it passes the look-up.
void ShowMaterialPreparation(int orderKey, int modal);
void ShowMaterialIssue(int orderKey, int modal);
void ShowMaterialUse(int orderKey, int modal);
void ShowMaterialReturn(int orderKey, int modal);
