#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TreeComboBox;

// "选择类别": one tree combo box over the partner types (kind 2, "客户范围")
// or the goods catalog (kind 3, "商品目录").
class TFrmSelectType : public QDialog
{
    Q_OBJECT
public:
    TFrmSelectType(int kind, QWidget* parent = nullptr);

    QLabel* Label1;
    TreeComboBox* ComboBox1;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOKClick();

private:
    int m_kind;
};

enum { SelectPartnerTypeKind = 2, SelectGoodsCatalogKind = 3 };

// Shows the dialog with the given node; on confirmation `nodeId` and
// `nodeText` receive the chosen node, otherwise both stay.  True when confirmed.
bool SelectCategory(int& nodeId, QString& nodeText, int kind);
