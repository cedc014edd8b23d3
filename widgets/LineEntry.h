#pragma once

#include "core/DocumentLine.h"
#include "core/GoodsLookup.h"
#include "widgets/GoodsDropDown.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmLineEntry;

// One input row of a line dialog: the line field it edits and its label.
struct LineInputRow
{
    // InState brings the in store's stock ("入库库存：") and makes the
    // current stock the out store's ("出库库存："). Part: a row of the
    // config's part (`part` names it), its control the part's.
    enum Field { State, InState, Quantity, Price, InPrice, Notes, Part };
    Field field;
    QString label{};        // empty: noun + "状态" / "数量" / "单价", "入库状态", "入库单价", "说明"
    bool readOnly = false;  // filled by the member, never typed nor checked
    QString part{};         // the part's name of a Part row
};

// Fields a member's config brings into the line dialog: its rows among the
// config's (LineInputRow::Part), what they show when a goods item is found
// or a line edited, their check after the rows and what they write into
// the line.  The dialog makes one part of the config's factory and keeps it.
class LineEntryPart : public std::enable_shared_from_this<LineEntryPart>
{
public:
    virtual ~LineEntryPart() = default;
    // The control of the part's row `name`: made for (and owned by) `dialog`
    // at the first call, the same one at every later call.
    virtual QWidget* control(const QString& name, TFrmLineEntry& dialog) = 0;
    // Every row exists: input rules and signals.
    virtual void attach(TFrmLineEntry& dialog) { Q_UNUSED(dialog); }
    // A newly found goods item: its own price (`goodsPrice`) and the price it
    // sells at, already in the price edit.
    virtual void goodsPriced(const QString& goodsPrice, const QString& sellingPrice)
    {
        Q_UNUSED(goodsPrice);
        Q_UNUSED(sellingPrice);
    }
    // Editing a line: its figures, before the line's own price is shown.
    virtual void lineShown(const DocumentLine& line) { Q_UNUSED(line); }
    // Before the checks: what may be left blank made whole.
    virtual void completeFields() {}
    // After the rows' checks; false keeps the dialog open.
    virtual bool check() { return true; }
    virtual void writeInto(DocumentLine& line) const { Q_UNUSED(line); }
    // The next line starts.
    virtual void clearForNextLine() {}
};

// What the members of the line entry family differ in.
struct LineEntryConfig
{
    // None: the goods' own prices are not used (the member fills them).
    enum class PriceSource { SalePrice, BuyPrice, None };

    QString caption;                            // "其他出库明细"; + "添加" / "修改"
    PriceSource priceSource = PriceSource::SalePrice;
    bool showOpenQuantity = true;               // the "开单数：" figure
    bool unknownStateSelectsFirst = true;       // a passed state not listed selects "成品"
    QString noun = QStringLiteral("商品");     // "辅料" in production
    bool quantityFromStock = false;             // quantity starts as the current stock
    bool allowNegativeQuantity = false;         // the purchase receipt and the orders
    // The returns' lines: the quantity is typed positive (a negative one is
    // refused) and the line stores it negated; an edited line shows it
    // positive again.
    bool quantityStoredNegated = false;
    int quantityPlaces = -1;                    // the places a typed quantity may have; -1: any
    int pricePlaces = -1;                       // the places of a price, typed or proposed; -1: parameter 46's
    // The input rows below the goods code, top to bottom; empty: state,
    // quantity, price and notes.  The check goes through them in this order.
    QList<LineInputRow> rows{};
    // The table the lines are stored in: the remark takes at most what its
    // Notes column holds, and a line holding more is refused, naming it.
    QString linesTable = QStringLiteral("StoreGoodsInOutDetail");
    // The member's own fields (the sales list price and discount); none: the rows above only.
    std::function<std::shared_ptr<LineEntryPart>()> part{};
};

// A stored figure with every place it has and at least `minimumPlaces`, so
// that a line saved untouched keeps its figures.
QString LineFigureText(Decimal4 value, int minimumPlaces);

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
    const std::optional<GoodsLookup::Goods>& goods() const { return m_goods; }
    // The current text of the two figures.
    QString currentStockText() const;
    QString openQuantityText() const;

    static const QStringList& stateItems();
    // The places of a price, typed or proposed (the config's or parameter 46's).
    int priceDecimals() const;
    // The config's part; null without one.
    LineEntryPart* part() const { return m_part.get(); }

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
    // Only with an InState / InPrice row (null otherwise).
    QComboBox* CmbInGoodsState = nullptr;
    QLineEdit* EdtInPrice = nullptr;
    QLabel* LblInCurrNumber = nullptr;
    GoodsDropDown* DBGridSearch;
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

    const LineEntryConfig& config() const { return m_config; }
    int storeId() const { return m_storeId; }
    // A row of the member's own after the config's (a figure it computes);
    // its control is the member's to fill, check and read.
    void addInputRow(const QString& label, QWidget* control);
    // The check before a line is written; false keeps the dialog open.  By
    // default the goods, then each row of the config in order.
    virtual bool checkLine();
    // The checks the rows are made of, each with its message and the focus.
    bool checkGoods();
    static bool checkState(QComboBox* combo, const QString& refusal);
    bool checkQuantity();
    static bool checkPrice(QLineEdit* edit, const QString& wrong, const QString& zero);
    // The line the dialog's fields make.
    virtual DocumentLine lineOfFields() const;
    // The figures of a found goods item and a listed state were just shown;
    // members that fill more from the store do it here.
    virtual void figuresShown() {}
    // The price a newly found goods item sells at (the member's price
    // rules); zero sells at the goods' own price.
    virtual Decimal4 sellingPrice(const GoodsLookup::Goods& goods) const
    {
        Q_UNUSED(goods);
        return {};
    }

private:
    bool saveLine();
    bool confirmGoods(bool warn, bool mayRefill = true);
    void showGoods();
    void refreshFigures();
    void clearFigures();
    void clearForNextLine();
    void setMode(bool edit);
    QString msg(const char* pattern) const;
    bool hasRow(LineInputRow::Field field) const;
    QWidget* controlOf(const LineInputRow& row);
    QString labelOf(const LineInputRow& row) const;

    LineEntryConfig m_config;
    std::shared_ptr<LineEntryPart> m_part;
    QGridLayout* m_inputGrid = nullptr;
    int m_storeId;
    int m_inStoreId = 0;
    LineSink& m_lines;
    bool m_editMode;
    bool m_shown = false;
    bool m_checkingCode = false;
    std::optional<GoodsLookup::Goods> m_goods;
    int m_lineGoodsCode = 0; // the goods of the edited line
    GoodsPicker m_picker;
};
