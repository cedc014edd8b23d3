#pragma once

#include "production/CheckRecords.h"
#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

#include <functional>

class CheckResultGrid;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;

// "安全巡检": the register list of safety inspections.
class TFrmMadeSafe : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmMadeSafe(QWidget* parent = nullptr);

    // The list's spec (the benchmark's statement too).
    static RegisterSpec listSpec();

protected:
    void prepareFilters() override;
    void appendMemberConditions(FilterBuilder& filters) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "安全巡检记录": one inspection with the result of every safety item.
class TFrmMadeSafeEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmMadeSafeEdit(QWidget* parent = nullptr);

    QLineEdit* EdtInfoCode;       // 生产单号
    QDateTimeEdit* EdtBeginDate;  // 巡检日期
    QComboBox* CmbRanyouType;     // 巡检类型 (a drop-down list: no free text)
    QLineEdit* EdtFuNotes;        // 巡检说明
    QLineEdit* EdtGoodsCode;      // 商品编号
    QLineEdit* EdtGoodsName;      // 商品名称
    QLineEdit* EdtDanLianxiName;  // 巡检人员
    QLineEdit* EdtChuliMan;       // 负责人
    QLineEdit* EdtChuliResult;    // 巡检结果
    QLineEdit* EdtEndDate;        // 结束日期
    QLineEdit* EdtNextDate;       // 下次巡检
    CheckResultGrid* Grid;

    // The order linked to 生产单号; 0: none.
    int orderKey() const { return m_orderKey; }
    // Tests stand in for the order picker (its mode 2).
    void setOrderPicker(std::function<QString()> picker) { m_pickOrder = std::move(picker); }

public slots:
    // The 生产单号 button: the picked number, looked up; none clears the link.
    void PickOrderClick();
    // Leaving 生产单号: a typed number is looked up like a picked one.
    void InfoCodeExit();
    void PickGoodsClick();
    void GoodsCodeExit();

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    bool writeLines(QSqlDatabase db, int key, bool created, QSqlError& error) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Links the number in the box; false (with the message) when it names
    // no approved order.
    bool linkOrder();
    void showGoods(int goods);

    int m_orderKey = 0;
    bool m_orderLinked = true;  // the box's text is the linked order's (or empty)
    int m_goods = 0;
    std::function<QString()> m_pickOrder;
};

// The dialog's entry: key 0 adds; view 1 shows the record read-only.
void ShowSafetyInspection(int key, int view);
