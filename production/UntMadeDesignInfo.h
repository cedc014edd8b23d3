#pragma once

#include "production/GoodsCodeBox.h"
#include "production/ProductionRegisters.h"

#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

#include <functional>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "设计管理": the list of design records with "图纸" (the pictures of the
// current record).
class TFrmMadeDesignInfo : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmMadeDesignInfo(QWidget* parent = nullptr);

    static RegisterSpec listSpec();

    QToolButton* BtnPictures;  // 图纸

public slots:
    void BtnPicturesClick();
    void updateRowButtons() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_pictures = false;
};

// "设计记录": one design record; stays open after 保存.
class TFrmMadeDesignEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmMadeDesignEdit(QWidget* parent = nullptr);

    QLineEdit* EdtGoodsCode;     // 商品编号
    QLineEdit* EdtGoodsName;     // 商品名称
    QDateTimeEdit* EdtBeginDate; // 开始日期
    QLineEdit* EdtEndDate;       // 结束日期
    QLineEdit* EdtDesignNote;    // 设计描述
    QLineEdit* EdtTuZiCode;      // 图纸编号
    QLineEdit* EdtMadeCbPrice;   // 生产成本
    QPushButton* BtnPictures;    // 图纸信息

    // Tests stand in for the picture manager: (owner, number).
    void setPictures(std::function<void(int, const QString&)> show) { m_pictures = std::move(show); }

public slots:
    void BtnPicturesClick();
    void PickGoodsClick() { m_goodsBox->pick(); }
    void GoodsCodeExit() { m_goodsBox->codeLeft(); }

protected:
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    QList<QWidget*> entryOrder() const override;

private:
    GoodsCodeBox* m_goodsBox = nullptr;
    std::function<void(int, const QString&)> m_pictures;
};

// The editor's entry: 0 adds a design record.
void ShowDesignEditor(int id);
