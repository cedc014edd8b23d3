#pragma once

#include "production/GoodsCodeBox.h"

#include "production/CheckRecords.h"
#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

#include <functional>

class CheckResultGrid;
class DictComboBox;
class QDateTimeEdit;
class QLineEdit;

// The list of safety inspections or quality checks; the safety list
// filters by 巡检类型 (dictionary 33).
class TFrmCheckRecordList : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmCheckRecordList(TProductionCheckType kind, QWidget* parent = nullptr);

private:
    TProductionCheckType m_kind;
};

// The list's spec of a kind (the benchmark's statement too).
RegisterSpec CheckRecordListSpec(TProductionCheckType kind);

// "安全巡检".
class TFrmMadeSafe : public TFrmCheckRecordList
{
    Q_OBJECT
public:
    explicit TFrmMadeSafe(QWidget* parent = nullptr) : TFrmCheckRecordList(qcSafetyInspection, parent) {}
};

// "质量检验".
class TFrmMadeMass : public TFrmCheckRecordList
{
    Q_OBJECT
public:
    explicit TFrmMadeMass(QWidget* parent = nullptr) : TFrmCheckRecordList(qcQualityCheck, parent) {}
};

// The dialog of a safety inspection or a quality check: the order link,
// the dates, the goods, the people, the results of the items; the kind
// adds its own fields (巡检类型 and 下次巡检; 抽检数量 and 合格数量).
class TFrmCheckRecordEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    TFrmCheckRecordEdit(TProductionCheckType kind, QWidget* parent = nullptr);

    TProductionCheckType kind() const { return m_kind; }

    QLineEdit* EdtInfoCode;       // 生产单号
    QDateTimeEdit* EdtBeginDate;  // 巡检日期 / 检查日期
    DictComboBox* CmbRanyouType = nullptr;  // 巡检类型 (safety; a drop-down list: no free text)
    QLineEdit* EdtFuNotes;        // 巡检说明 / 检查说明
    QLineEdit* EdtGoodsCode;      // 商品编号
    QLineEdit* EdtGoodsName;      // 商品名称
    QLineEdit* EdtDanLianxiName;  // 巡检人员 / 检查人员
    QLineEdit* EdtChuliMan;       // 负责人
    QLineEdit* EdtChuliResult;    // 巡检结果 / 检查结果
    QLineEdit* EdtEndDate;        // 结束日期
    QLineEdit* EdtNextDate = nullptr;     // 下次巡检 (safety)
    QLineEdit* EdtCheckNumber = nullptr;  // 抽检数量 (quality)
    QLineEdit* EdtHegeNumber = nullptr;   // 合格数量 (quality)
    CheckResultGrid* Grid;

    // The order linked to 生产单号; 0: none.
    int orderKey() const { return m_orderKey; }
    int goodsCode() const { return m_goodsBox->goods(); }
    // Tests stand in for the order picker (its mode 2).
    void setOrderPicker(std::function<QString()> picker) { m_pickOrder = std::move(picker); }

public slots:
    // The 生产单号 button: the picked number, looked up; none clears the link.
    void PickOrderClick();
    // Leaving 生产单号: a typed number is looked up like a picked one.
    void InfoCodeExit();
    void PickGoodsClick() { m_goodsBox->pick(); }
    void GoodsCodeExit() { m_goodsBox->codeLeft(); }

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    bool writeLines(QSqlDatabase db, int key, bool created, QSqlError& error) override;
    QList<QWidget*> entryOrder() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool safety() const { return m_kind == qcSafetyInspection; }
    // The table of the item results.
    QString resultsTable() const;
    // Links the number in the box; false (with the message) when it names
    // no approved order.  A quality check takes the order's product.
    bool linkOrder();
    // Shows the goods and, for a quality check, the items of its node.
    void showGoods(int goods);
    void loadItems();

    TProductionCheckType m_kind;
    int m_orderKey = 0;
    bool m_orderLinked = true;  // the box's text is the linked order's (or empty)
    GoodsCodeBox* m_goodsBox = nullptr;
    std::function<QString()> m_pickOrder;
};

// "安全巡检记录": one inspection with the result of every safety item.
class TFrmMadeSafeEdit : public TFrmCheckRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmMadeSafeEdit(QWidget* parent = nullptr) : TFrmCheckRecordEdit(qcSafetyInspection, parent) {}
};

// "质量检查记录": one check of an order's product with the items of its
// goods node (the measured value, pass or fail, remark).
class TFrmMadeMassEdit : public TFrmCheckRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmMadeMassEdit(QWidget* parent = nullptr) : TFrmCheckRecordEdit(qcQualityCheck, parent) {}
};

// The dialogs' entries: key 0 adds; view 1 shows the record read-only.
void ShowSafetyInspection(int key, int view);
void ShowQualityCheck(int key, int view);
