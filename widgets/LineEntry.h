#pragma once

#include "core/DocumentLine.h"
#include "core/GoodsLookup.h"

#include <QDialog>
#include <functional>
#include <optional>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the members of the line entry family differ in.
struct LineEntryConfig
{
    enum class PriceSource { SalePrice, BuyPrice };

    QString caption;                            // "其他出库明细"; + "添加" / "修改"
    PriceSource priceSource = PriceSource::SalePrice;
    bool showOpenQuantity = true;               // the "开单数：" figure
    bool unknownStateSelectsFirst = true;       // a passed state not listed selects "成品"
    QString noun = QStringLiteral("商品");     // "辅料" in production
    bool quantityFromStock = false;             // quantity starts as the current stock
    bool allowNegativeQuantity = false;         // only the return kinds
    // The extra fields of two-sided lines (transfers): the in state, the in
    // price and the in store's stock; the state and price become the out side.
    bool inFields = false;
    // The price adjustment's prices: "原单价" (the price edit, read-only, that
    // the member fills from the store) and "新单价" (the in price); the goods'
    // own prices are not used.
    bool oldAndNewPrice = false;
};

// The line entry dialog family: finds one goods item (typed number with a
// live drop-down search, or the goods picker), shows its master data and its
// stock in the document's store, takes quantity, price and remark, checks
// them and writes the line into the caller's lines.  Nothing is written to
// the database.  A goods code above 0 edits the caller's current line; 0 adds.
// "保存|新添" writes and clears the dialog for the next line, "保存|关闭"
// writes and closes, "关闭" writes nothing.
class TFrmLineEntry : public QDialog
{
    Q_OBJECT
public:
    TFrmLineEntry(const LineEntryConfig& config, int goodsCode, int storeId, const QString& goodsState,
                  LineSink& lines, QWidget* parent = nullptr);

    // The goods picker behind "..." (the goods number picked, empty when
    // cancelled).  Members give the master-data picker; tests stand in.
    using GoodsPicker = std::function<QString()>;
    void setGoodsPicker(GoodsPicker picker) { m_picker = std::move(picker); }

    bool isEditMode() const { return m_editMode; }
    // The goods the typed number found; nothing before a confirmed number.
    const std::optional<GoodsItem>& goods() const { return m_goods; }
    // The current text of the two figures.
    QString currentStockText() const;
    QString openQuantityText() const;

    static const QStringList& stateItems();

    // Two-sided lines: the in store and the in state to preselect.
    void setInSide(int inStoreId, const QString& inGoodsState);
    QString inStockText() const;

    QLineEdit* EdtGoodsCode;
    QPushButton* BtnSelectGoods;
    QComboBox* CmbGoodsState;
    QLineEdit* EdtAmount;
    QLineEdit* EdtPrice;
    QLineEdit* EdtNotes;
    QLabel* LblChucangCode;
    QLabel* LblGoodsName;
    QLabel* LblModel;
    QLabel* LblStyle;
    QLabel* LblUnit;
    QLabel* LblSalePrice;
    QLabel* LblBuyPrice;
    QLabel* LblCurrNumber;
    QLabel* LblKDNumber;
    // Two-sided lines only (null otherwise).
    QComboBox* CmbInGoodsState = nullptr;
    QLineEdit* EdtInPrice = nullptr;  // also the new price of oldAndNewPrice
    QLabel* LblInCurrNumber = nullptr;
    DataGrid* DBGridSearch;
    QPushButton* BtnSaveNew;
    QPushButton* BtnSaveClose;
    QPushButton* BtnClose;

public slots:
    // Leaving the code edit: looks the typed number up.
    void EdtGoodsCodeExit();
    // A key released in the code edit with a number typed: the drop-down search.
    void searchDropDown();
    // Double click or Enter in the drop-down.
    void DBGridSearchPick();
    void BtnSelectGoodsClick();
    // The state chosen: both figures again.
    void CmbGoodsStateClick();
    // The in state chosen: the in store's stock again.
    void CmbInGoodsStateClick();
    void BtnSaveNewClick();
    void BtnSaveCloseClick();
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const LineEntryConfig& config() const { return m_config; }
    int storeId() const { return m_storeId; }
    // The check before a line is written; false keeps the dialog open.
    virtual bool checkLine();
    // The line the dialog's fields make.
    virtual DocumentLine lineOfFields() const;
    // The figures of a found goods item and a listed state were just shown;
    // members that fill more from the store do it here.
    virtual void figuresShown() {}

private:
    bool saveLine();
    bool confirmGoods(bool warn, bool mayRefill = true);
    void showGoods();
    void refreshFigures();
    void clearFigures();
    void clearForNextLine();
    void placeDropDown();
    void setMode(bool edit);
    QString msg(const char* pattern) const;

    LineEntryConfig m_config;
    int m_storeId;
    int m_inStoreId = 0;
    LineSink& m_lines;
    bool m_editMode;
    bool m_shown = false;
    bool m_checkingCode = false;
    std::optional<GoodsItem> m_goods;
    int m_lineGoodsCode = 0; // the goods of the edited line
    GoodsPicker m_picker;
};
