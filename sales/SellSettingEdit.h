#pragma once

#include "sales/SellSettings.h"
#include "widgets/MasterEditDialog.h"

#include <functional>

class GoodsDropDown;
class NullableDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TreeComboBox;

// What one kind of sales settings dialog shows and checks.
struct SellSettingEditSpec
{
    int setClass = scQuotePrice;
    QString objectName;
    QString caption;               // "报价设置"; + "添加" / "修改"
    bool goods = true;             // "选择商品" with its search and "..."
    bool category = false;         // "商品类别": a category picked wins over the goods
    bool dates = true;             // "日期范围"
    bool priceFromGoods = false;   // a goods found fills the value with its list price
    QString valueLabel;            // "单    价"
    QString valueSuffix;           // "%" after the edit; empty: none
    QString valueMissing;          // "请输入单价后保存!"
    QString numberLabel;           // "总 数 量"; empty: no second figure
};

// The add and edit dialog of one sales settings row (quotation, promotion,
// commission rate, sales target): the owner's goods or category, the date
// range, the figures and the note.  A number field whose text is not a
// number stores NULL.  A successful save closes the dialog; a refused or
// failed one keeps it open with what was typed.
class TFrmSellSettingEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    TFrmSellSettingEdit(const SellSettingEditSpec& spec, QWidget* parent = nullptr);

    // The owner (store partner id or person code) and the row: 0 adds.
    void setRecord(const QVariant& owner, int setId);
    int setId() const { return m_setting.setId; }
    bool saved() const { return m_saved; }
    // The goods the field names now (0: none found yet).
    int goodsCode() const { return m_goodsCode; }

    // What "..." asks: the goods number picked, empty when cancelled.
    // SelectGoods unless a test stands in.
    using GoodsPicker = std::function<QString()>;
    void setGoodsPicker(GoodsPicker picker) { m_picker = std::move(picker); }

    const SellSettingEditSpec& spec() const { return m_spec; }

    // Only the controls the spec asks for exist; the others are null.
    QLineEdit* EdtGoods = nullptr;
    QPushButton* BtnGoods = nullptr;
    GoodsDropDown* DBGridGoods = nullptr;
    TreeComboBox* CmbCategory = nullptr;
    NullableDateEdit* DtpBegin = nullptr;
    NullableDateEdit* DtpEnd = nullptr;
    QLineEdit* EdtValue;
    QLineEdit* EdtNumber = nullptr;
    QLineEdit* EdtNotes;

public slots:
    // Leaving the goods field: a changed text is looked up.
    void EdtGoodsExit();
    void BtnGoodsClick();

protected:
    bool saveRecord() override;
    void showListRow(int row) override;

private:
    void load();
    void showGoods(int goodsCode, const QString& text);
    bool goodsNamed() const;
    bool categoryPicked() const;
    bool checkRecord();

    SellSettingEditSpec m_spec;
    SellSetting m_setting;
    QVariant m_owner;
    int m_goodsCode = 0;
    QString m_goodsText;  // what the field showed for m_goodsCode
    bool m_checkingGoods = false;
    bool m_saved = false;
    GoodsPicker m_picker;
};

// Shows the dialog modally for the owner's row (setId 0 adds); `list` is the
// opener's grid to browse, or null.  True when a save succeeded.
bool EditSellSetting(const SellSettingEditSpec& spec, const QVariant& owner, int setId, DataGrid* list);
