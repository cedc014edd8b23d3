#pragma once

#include "assets/EquipmentRecords.h"
#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

#include <QMap>
#include <functional>

class CheckResultGrid;
class DictComboBox;
class QLineEdit;
class QToolButton;

// The dialogs' entries: key 0 adds; `code` puts an asset code into the
// asset field; the lending's mode 1 returns the record (归还) and the
// inspection's mode 1 shows it read-only.
void ShowEquipmentAccidentEdit(int key, const QString& code = {});
void ShowEquipmentRepairEdit(int key, const QString& code = {});
void ShowEquipmentEnergyEdit(int key, const QString& code = {});
void ShowEquipmentInspectionEdit(int key, const QString& code = {}, int mode = 0);
void ShowEquipmentLendingEdit(int key, const QString& code = {}, int mode = 0);

// The assets in use by code for the upkeep records (trimmed, without letter
// case): the FixID, 0 none, -1 the look-up failed.
int FindAssetInUse(const QString& code);

// The list of one upkeep record kind: the family's list with the kind's
// date kinds, texts, type, state filters and columns; 资产编号 filters by the
// asset in use its code names (an unknown code says so and leaves the
// filter as it was); the kind's totals in the status line.  The accident
// list adds "图片", the lending list "归还" (its right, while not returned).
class TFrmFixedRecordList : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmFixedRecordList(TEquipmentRecordType type, QWidget* parent = nullptr);

    static RegisterSpec listSpec(TEquipmentRecordType type);
    TEquipmentRecordType type() const { return m_type; }
    QList<int> rightsAsked() const override;

    QToolButton* BtnPicture = nullptr;  // 图片 (accidents)
    QToolButton* BtnGuihai = nullptr;   // 归还 (lending)
    // Tests stand in for the return dialog and the picture manager.
    void setReturnEditor(std::function<void(int key)> editor) { m_returnEditor = std::move(editor); }
    void setPictureViewer(std::function<void(int key, const QString& number, bool readOnly)> viewer)
    {
        m_pictures = std::move(viewer);
    }

public slots:
    void BtnPictureClick();
    void BtnGuihaiClick();
    void updateRowButtons() override;

protected:
    QString logModule() const override;
    void prepareFilters() override;
    void appendMemberConditions(FilterBuilder& filters) const override;
    QString sumsText() const override;
    QString totalText(int shown) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The asset the 资产编号 box stands for; `left`: the box was left, an
    // unknown code says so.
    int filterAsset(bool left) const;

    TEquipmentRecordType m_type;
    std::function<void(int key)> m_returnEditor;
    std::function<void(int key, const QString& number, bool readOnly)> m_pictures;
    mutable int m_asset = 0;
    mutable QString m_assetCode;
};

// "设备事故记录": the list of its kind.
class TFrmFixedShigu : public TFrmFixedRecordList
{
    Q_OBJECT
public:
    explicit TFrmFixedShigu(QWidget* parent = nullptr) : TFrmFixedRecordList(erAccident, parent) {}
};
// "设备维修保养": the list of its kind.
class TFrmFixedWeixiu : public TFrmFixedRecordList
{
    Q_OBJECT
public:
    explicit TFrmFixedWeixiu(QWidget* parent = nullptr) : TFrmFixedRecordList(erRepair, parent) {}
};
// "设备能耗记录": the list of its kind.
class TFrmFixedNenghao : public TFrmFixedRecordList
{
    Q_OBJECT
public:
    explicit TFrmFixedNenghao(QWidget* parent = nullptr) : TFrmFixedRecordList(erEnergy, parent) {}
};
// "设备巡检": the list of its kind.
class TFrmFixedXunjian : public TFrmFixedRecordList
{
    Q_OBJECT
public:
    explicit TFrmFixedXunjian(QWidget* parent = nullptr) : TFrmFixedRecordList(erInspection, parent) {}
};
// "设备租借": the list of its kind.
class TFrmFixedZujie : public TFrmFixedRecordList
{
    Q_OBJECT
public:
    explicit TFrmFixedZujie(QWidget* parent = nullptr) : TFrmFixedRecordList(erLending, parent) {}
};

// One upkeep record: the asset (its code looked up among the assets in use
// when the field is left; 设备名称 shows its name and model), the kind's
// fields by column, 经办人, 部门 and 备注.  Repairs derive 总费用 from the four
// fees and fill 联系地址 and 联系电话 from the firm chosen; energy derives
// 能耗金额 from price and quantity (still editable).  A save refuses a code
// that names no asset in use ("请重新输入，你输入的信息不存在..") and never
// writes an asset found before.  Repair, energy, inspection and lending close
// after a save; an accident stays on its record (a second 保存 modifies it)
// and takes pictures once saved.  The lending's 归还 takes the return date
// and the notes alone.  An inspection lists the items that apply to its
// asset (its category's, or the nearest above it that has some) with the
// record's stored results; a found asset lists its items anew, and the save
// replaces the record's results by the judged items in the same transaction.
class TFrmFixedRecordEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmFixedRecordEdit(TEquipmentRecordType type, QWidget* parent = nullptr);

    TEquipmentRecordType type() const { return m_type; }
    // The box of a column (FixCode: the asset field), or null.
    QWidget* field(const QString& column) const { return m_fields.value(column); }
    QLineEdit* edit(const QString& column) const;
    QLineEdit* EdtFixCode = nullptr;
    QLineEdit* EdtFixInfo = nullptr;
    QPushButton* BtnImag = nullptr;  // 事故图片
    CheckResultGrid* Grid = nullptr; // the inspection's items
    int assetId() const { return m_asset; }
    // Puts a code into the asset field and looks it up.
    void setAssetCode(const QString& code);
    // Tests stand in for the picture manager.
    void setPictureViewer(std::function<void(int key, const QString& number)> viewer)
    {
        m_pictures = std::move(viewer);
    }

public slots:
    void BtnImagClick();

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    RegisterEditStep stepMode() const override;
    QList<QWidget*> entryOrder() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool writeLines(QSqlDatabase db, int key, bool created, QSqlError& error) override;

private:
    // The inspection's items of the asset shown (none without one).
    void loadItems();
    // Looks the asset field's code up; `quiet`: no message for an unknown one.
    bool lookUpAsset(bool quiet);
    void showAsset(int id);
    void recalc();

    TEquipmentRecordType m_type;
    QMap<QString, QWidget*> m_fields;
    QStringList m_columns;  // the kind's columns in the dialog's order
    int m_asset = 0;
    QString m_assetCode;    // the code of the asset found
    QString m_lookedUp;     // the code looked up last
    std::function<void(int key, const QString& number)> m_pictures;
};
