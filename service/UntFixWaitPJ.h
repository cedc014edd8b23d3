#pragma once

#include "core/RecordVersion.h"
#include "service/ServiceOrderDialog.h"

class DataGrid;
class GoodsDropDown;

// "材料申请": the material requests of one order (FixRepInfo_WaitPJ): the
// list with the goods, and the request's goods, quantity, arrival date and
// note; 新增, 修改 (right 150603), 删除 (150604), 取消, 保存.
class TFrmFixWaitpj : public TFrmServiceOrderDialog
{
    Q_OBJECT
public:
    explicit TFrmFixWaitpj(QWidget* parent = nullptr);

    QList<int> rightsAsked() const override;

    bool isEditing() const { return m_editing; }
    // The goods the request takes (GoodsCode); 0 while none.
    int goodsCode() const { return m_goods; }

    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;
    QPushButton* BtnSave;
    QPushButton* BtnGoods;
    QLineEdit* EDSelfCode;
    QLineEdit* EDGoodsName;
    QLineEdit* EDAmount;
    QLineEdit* DaohuoDate;
    QLineEdit* Note;
    DataGrid* DBGrid1;
    GoodsDropDown* GoodsList;
    QLabel* StatusText;

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnGoodsClick();
    // Takes the goods of the code box's text; false (and says so) when
    // there is none.
    bool takeGoods(const QString& selfCode);

protected:
    void orderLoaded() override;
    void orderCleared() override;
    void codeNotFound(const QString& code) override;

private:
    void reload();
    void setEditing(bool editing);
    void showCurrent();

    ShownRecord m_row;  // the request edited, as the list read it; key 0: a new one
    int m_goods = 0;
    bool m_editing = false;
};

// Shows the material requests of an order (or, with −1, of the order whose
// code is typed) modally; a given code fixes the order.
void ShowMaterialRequest(int fixNum, const QString& code);
