#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class ListToolbar;
class DictComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// "通讯录": the staff phone book, read only.
class TFrmTelS : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmTelS(QWidget* parent = nullptr);

    QString logModule() const override;
    QString enterRemark() const override;
    QString exitRemark() const override;

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    DictComboBox* CmbPost;  // dictionary list 2, a blank item first
    QComboBox* CmbDuty;  // "显示全部", "显示在岗", "显示离岗"
    DataGrid* DBGrid1;
    ListToolbar* Toolbar;
    QToolButton* BtnRefresh;
    QLabel* LblCount;

public slots:
    void BtnRefreshClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
