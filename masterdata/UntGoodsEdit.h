#pragma once

#include "masterdata/GoodsService.h"
#include "widgets/CatalogNodeDialog.h"
#include "widgets/MasterEditDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "商品基础信息": one goods item in add (id 0) or modify mode, browsing the
// opener's list when it gives one.  A failed or refused save keeps the
// dialog open with what was typed; "保存|新增" empties it only after a
// successful save, with the type at "辅料".
class TFrmGoodsEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodsEdit(QWidget* parent = nullptr);

    // Sets the dialog up for goods under catalog node `node` (id 0: a new one).
    void setGoods(int node, int id);
    int goodsId() const { return m_id; }
    // Whether a save succeeded while the dialog was open.
    bool saved() const { return m_saved; }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QComboBox* CmbType;
    QLineEdit* EdtModel;
    QLineEdit* EdtStyle;
    QLineEdit* EdtUnit;
    QLineEdit* EdtFactoryCode;
    QLineEdit* EdtFactoryCode2;
    QLineEdit* EdtOrigin;
    QLineEdit* EdtBrand;
    QLineEdit* EdtSeries;
    QLineEdit* EdtVolume;
    QLineEdit* EdtCommission;
    QLineEdit* EdtBuyPrice;
    QLineEdit* EdtSalePrice;
    QLineEdit* EdtSalePrice2;
    QLineEdit* EdtPoints;
    QLineEdit* EdtTransportFee;
    QLineEdit* EdtPorterageFee;
    QLineEdit* EdtBarCode;
    QLineEdit* EdtRange;
    QLineEdit* EdtMaxNumber;
    QLineEdit* EdtMinNumber;
    QCheckBox* ChkDisabled;
    QCheckBox* ChkAllowNegative;
    QPlainTextEdit* MemoNotes;

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;

private:
    void load();
    void showRecord(const GoodsRecord& r);
    QList<QLineEdit*> numberEdits() const;

    int m_node = 0;
    int m_id = 0;
    bool m_saved = false;
};

// Shows the goods dialog modally for goods of node `node` (id 0 to add),
// browsing `list` when given; true when a save succeeded.
bool EditGoods(int node, int id, class DataGrid* list = nullptr);

// "商品目录": the goods catalog's node dialog.
class TFrmGoodsListMuluEdit : public CatalogNodeDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodsListMuluEdit(QWidget* parent = nullptr);
};

// Shows the node dialog modally; true when it saved.
bool EditGoodsCatalogNode(int mode, int id);
