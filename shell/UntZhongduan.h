#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class ListToolbar;
class QLabel;
class QToolButton;

// "在线终端": the sessions this program holds on its database, with the
// computer each came from; ending one needs the delete right.
class TFrmZhongduan : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmZhongduan(QWidget* parent = nullptr);

    ListToolbar* Toolbar;
    QToolButton* BtnRefresh;
    QToolButton* BtnDelete;
    QToolButton* BtnExport;
    DataGrid* DBGrid1;
    QLabel* StatusPane;

public slots:
    void RefreshClick();
    void DeleteClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

// The menu's opener: modal, frees itself when closed.
void ShowZhongduan();
