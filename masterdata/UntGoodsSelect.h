#pragma once

#include "masterdata/GoodsPicker.h"

#include <QDialog>

class DataGrid;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "商品选择": the goods catalog beside a goods list.  A click on a catalog
// node lists the goods filed directly under it; "查询" searches every node
// by goods number, name, factory code and model (contains, typed text bound).
// "选择" or a double click returns the current row's goods number.
class TFrmGoodsSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodsSelect(QWidget* parent = nullptr);

    // The picked goods number; empty when nothing was picked.
    QString result() const { return m_result; }

    QTreeWidget* TreeView1;
    QLineEdit* EdtSelfCode;
    QLineEdit* EdtGoodsName;
    QLineEdit* EdtChucangCode;
    QLineEdit* EdtModel;
    QPushButton* BtnQuery;
    QPushButton* BtnSelect;
    QPushButton* BtnClose;
    DataGrid* DBGrid1;

public slots:
    void TreeView1Click();
    void BtnQueryClick();
    void BtnSelectClick();
    void BtnCloseClick();

private:
    bool m_listed = false;
    QString m_result;
};
