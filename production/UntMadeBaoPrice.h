#pragma once

#include "production/GoodsCodeBox.h"
#include "production/ProductionRegisters.h"

#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class ScopedComboBox;


// "生产报价": the list of quotations (department and store-partner scopes;
// no read-only double click; the state filter 审核打印 on the dates).
class TFrmMadeBaoPrice : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmMadeBaoPrice(QWidget* parent = nullptr);

    // The list's spec (the benchmark's statement too).
    static RegisterSpec listSpec();

protected:
    void appendMemberConditions(FilterBuilder& filters) const override;
};

// "生产报价记录": one quotation; stays open after 保存 and 保存打印, later
// saves change the same row.
class TFrmMadeBaoPriceEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmMadeBaoPriceEdit(QWidget* parent = nullptr);

    QLineEdit* EdtGoodsCode;       // 商品编号
    QLineEdit* EdtGoodsName;       // 商品名称
    ScopedComboBox* CmbClient;     // 门店
    QLineEdit* EdtUserName;        // 用户姓名
    QLineEdit* EdtUserTele;        // 联系电话
    QLineEdit* EdtUserAddress;     // 用户地址
    QDateTimeEdit* EdtBaoPriceDate;  // 报价日期
    QLineEdit* EdtBaoPrice;        // 报价
    QLineEdit* EdtBaoNumber;       // 报价数量
    QLineEdit* EdtSuccNote;        // 成交情况
    QLineEdit* EdtSuccPrice;       // 成交单价
    QLineEdit* EdtSuccNumber;      // 成交数量
    QLineEdit* EdtSuccDate;        // 成交日期

public slots:
    void PickGoodsClick() { m_goodsBox->pick(); }
    void GoodsCodeExit() { m_goodsBox->codeLeft(); }

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    QList<QWidget*> entryOrder() const override;

private:
    GoodsCodeBox* m_goodsBox = nullptr;
};

// The dialog's entry: 0 adds a quotation.
void ShowQuotationEdit(int priceId);
