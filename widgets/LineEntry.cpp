/*
 * Runs a dialog that turns a typed goods number into one finished document line. The constructor
 * builds the input rows from the config, and the first show fills them from the caller's current
 * line when editing. confirmGoods looks the number up and keeps the result in m_goods, which the
 * labels, stock figures, checks and finished line all read. Saving goes through saveLine:
 * checkLine first, then lineOfFields, then the LineSink, which gets either a replaced or an
 * appended line. The look-ups go through DM_data, so it must exist before a number is confirmed.
 */
#include "widgets/LineEntry.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GoodsDropDown.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kLineEntryTitle = QStringLiteral("系统提示");

// Zero is a real setting here (whole-number prices), so only a negative pricePlaces falls through
// to the DM_data value. Without DM_data the answer is 2, which lets the dialog be built before the
// data module exists.
int lineEntryDecimals(const LineEntryConfig& config)
{
    if (config.pricePlaces >= 0)
        return config.pricePlaces;
    return DM_data ? DM_data->DecimalCount : 2;
}

// Goods prices arrive as double; going through Decimal4 gives them the same text form as the
// prices of stored lines.
QString priceText(double value, int minimumPlaces)
{
    return LineFigureText(Decimal4::fromDouble(value), minimumPlaces);
}
} // namespace

// Parameter 46 limits what is typed, not what is kept.
QString LineFigureText(Decimal4 value, int minimumPlaces)
{
    // Counts the places the value really uses and pads up to the minimum, never cutting any off.
    // With a minimum of 2, "12.3456" has size 7 and its point at 2, so 7 - 2 - 1 = 4 places stay;
    // "1.5" becomes "1.50"; a text without a point counts as 0 places and gets two.
    const QString shortest = value.toShortString();
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    const int places = point < 0 ? 0 : int(shortest.size() - point - 1);
    return value.toString(std::max(places, minimumPlaces));
}

int TFrmLineEntry::priceDecimals() const
{
    return lineEntryDecimals(m_config);
}

const QStringList& TFrmLineEntry::stateItems()
{
    return GoodsStates();
}

// The order of construction matters. The default rows must be set before hasRow decides which
// optional controls exist, the part must exist before controlOf is asked for its rows, and every
// control must exist before attach and the connections. A goodsCode above 0 only sets the mode;
// the line itself is read at the first show.
TFrmLineEntry::TFrmLineEntry(const LineEntryConfig& config, int goodsCode, int storeId, const QString& goodsState,
                             LineSink& lines, QWidget* parent)
    : QDialog(parent), m_config(config), m_storeId(storeId), m_lines(lines), m_editMode(goodsCode > 0)
{
    setObjectName(QStringLiteral("FrmLineEntry"));
    setWindowTitle(config.caption);

    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    auto value = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        return l;
    };
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // QDialog makes its push buttons auto-default, which ties them to Enter. Enter is used in
        // keyPressEvent to step to the next field, so this is switched off.
        b->setAutoDefault(false);
        return b;
    };

    EdtGoodsCode = edit(QStringLiteral("EdtGoodsCode"));
    BtnSelectGoods = PickerButton(QStringLiteral("BtnSelectGoods"), this);
    auto stateCombo = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        // The combo is editable, but typed text must not become a list entry: checkState and
        // refreshFigures treat "is in the list" as "is a valid state".
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(stateItems());
        return c;
    };
    CmbGoodsState = stateCombo(QStringLiteral("CmbGoodsState"));
    // Three outcomes: a listed state is selected, an unlisted one selects the first entry, or its
    // text stays as passed. In the last case refreshFigures shows no stock and checkState refuses
    // the line until a listed state is chosen.
    const int stateIndex = CmbGoodsState->findText(goodsState.trimmed(), Qt::MatchExactly);
    if (stateIndex >= 0)
        CmbGoodsState->setCurrentIndex(stateIndex);
    else if (config.unknownStateSelectsFirst)
        CmbGoodsState->setCurrentIndex(0);
    else
        CmbGoodsState->setEditText(goodsState);
    EdtAmount = edit(QStringLiteral("EdtAmount"));
    EdtPrice = edit(QStringLiteral("EdtPrice"));
    EdtNotes = edit(QStringLiteral("EdtNotes"));
    LimitToColumn(EdtNotes, m_config.linesTable, QStringLiteral("Notes"));

    LblChucangCode = value(QStringLiteral("LblChucangCode"));
    LblGoodsName = value(QStringLiteral("LblGoodsName"));
    LblModel = value(QStringLiteral("LblModel"));
    LblStyle = value(QStringLiteral("LblStyle"));
    LblUnit = value(QStringLiteral("LblUnit"));
    LblSalePrice = value(QStringLiteral("LblSalePrice"));
    LblBuyPrice = value(QStringLiteral("LblBuyPrice"));
    LblCurrNumber = value(QStringLiteral("LblCurrNumber"));
    LblKDNumber = value(QStringLiteral("LblKDNumber"));
    // An empty list is replaced in the dialog's own copy of the config, so the loops below, hasRow
    // and checkLine need no special case for it.
    if (m_config.rows.isEmpty())
        m_config.rows = {{LineInputRow::State}, {LineInputRow::Quantity}, {LineInputRow::Price}, {LineInputRow::Notes}};
    if (hasRow(LineInputRow::InState)) {
        CmbInGoodsState = stateCombo(QStringLiteral("CmbInGoodsState"));
        CmbInGoodsState->setCurrentIndex(0);
        LblInCurrNumber = value(QStringLiteral("LblInCurrNumber"));
    }
    if (hasRow(LineInputRow::InPrice))
        EdtInPrice = edit(QStringLiteral("EdtInPrice"));
    // The factory is called once per dialog. The loop below is then the first to ask controlOf for
    // the part's rows, which is when the part makes its controls.
    if (m_config.part)
        m_part = m_config.part();
    for (const LineInputRow& row : m_config.rows)
        if (auto* e = qobject_cast<QLineEdit*>(controlOf(row)))
            e->setReadOnly(row.readOnly);

    BtnSaveNew = button(QStringLiteral("BtnSaveNew"), QStringLiteral("保存|新添"));
    BtnSaveClose = button(QStringLiteral("BtnSaveClose"), QStringLiteral("保存|关闭"));
    BtnClose = button(QStringLiteral("BtnClose"), QStringLiteral("关闭"));

    auto* input = new QGroupBox(QStringLiteral("录入信息"), this);
    m_inputGrid = new QGridLayout(input);
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(2);
    codeRow->addWidget(EdtGoodsCode);
    codeRow->addWidget(BtnSelectGoods);
    const QString noun = config.noun;
    m_inputGrid->addWidget(new QLabel(noun + QStringLiteral("编码"), input), 0, 0);
    m_inputGrid->addLayout(codeRow, 0, 1);
    for (const LineInputRow& row : m_config.rows)
        addInputRow(labelOf(row), controlOf(row));

    auto* info = new QGroupBox(noun + QStringLiteral("基础信息"), this);
    auto* infoGrid = new QGridLayout(info);
    QList<QPair<QString, QLabel*>> shown{
        {QStringLiteral("出厂编码："), LblChucangCode}, {noun + QStringLiteral("名称："), LblGoodsName},
        {noun + QStringLiteral("型号："), LblModel},   {noun + QStringLiteral("规格："), LblStyle},
        {QStringLiteral("单位："), LblUnit},           {QStringLiteral("销 售 价："), LblSalePrice},
        {QStringLiteral("最新购价："), LblBuyPrice},
        {LblInCurrNumber ? QStringLiteral("出库库存：") : QStringLiteral("当前库存："), LblCurrNumber},
        {QStringLiteral("开单数："), LblKDNumber}};
    if (LblInCurrNumber)
        shown << QPair<QString, QLabel*>{QStringLiteral("入库库存："), LblInCurrNumber};
    // Two caption/value pairs go side by side on each grid row. Index 3, for example, lands on row
    // 1 in columns 2 and 3, and the open quantity at index 8 starts row 4. Hiding that pair leaves
    // its cells in place, so the others don't move.
    for (int i = 0; i < shown.size(); ++i) {
        auto* caption = new QLabel(shown[i].first, info);
        infoGrid->addWidget(caption, i / 2, (i % 2) * 2);
        infoGrid->addWidget(shown[i].second, i / 2, (i % 2) * 2 + 1);
        if (shown[i].second == LblKDNumber && !config.showOpenQuantity) {
            caption->hide();
            LblKDNumber->hide();
        }
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSaveNew);
    buttons->addWidget(BtnSaveClose);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input);
    layout->addWidget(info);
    layout->addLayout(buttons);

    // The drop-down floats over the dialog under the code edit.
    DBGridSearch = new GoodsDropDown(EdtGoodsCode, this);
    DBGridSearch->setObjectName(QStringLiteral("DBGridSearch"));
    DBGridSearch->setPriceDecimals(lineEntryDecimals(m_config));
    DBGridSearch->setColumns({{QStringLiteral("SelfCode"), noun + QStringLiteral("编号"), 90},
                              {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
                              {QStringLiteral("GoodsName"), noun + QStringLiteral("名称"), 130},
                              {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                              {QStringLiteral("BuyPrice"), QStringLiteral("采购价"), 70}});
    connect(DBGridSearch, &GoodsDropDown::editLeft, this, [this](QWidget* target) {
        // Leaving the code edit triggers the look-up, with two exceptions: focus changes while the
        // dialog isn't visible, and a move to the close button, where a wrong number must not hold
        // up someone who is giving up the line.
        if (isVisible() && target != BtnClose)
            EdtGoodsCodeExit();
    });

    SetNumberInput(EdtAmount, NumberInput::price(m_config.quantityPlaces));
    SetNumberInput(EdtPrice, NumberInput::price(lineEntryDecimals(m_config)));
    if (EdtInPrice)
        SetNumberInput(EdtInPrice, NumberInput::price(lineEntryDecimals(m_config)));
    // Runs after the number rules of the dialog's own edits are set, so a part that sets other
    // rules on them has the last word.
    if (m_part)
        m_part->attach(*this);
    if (CmbInGoodsState)
        connect(CmbInGoodsState, &QComboBox::activated, this, &TFrmLineEntry::CmbInGoodsStateClick);
    connect(BtnSelectGoods, &QPushButton::clicked, this, &TFrmLineEntry::BtnSelectGoodsClick);
    // QComboBox::activated fires on a user's choice only. Selecting a state from code, as the
    // constructor, setInSide and checkState do, therefore starts no stock query.
    connect(CmbGoodsState, &QComboBox::activated, this, &TFrmLineEntry::CmbGoodsStateClick);
    connect(BtnSaveNew, &QPushButton::clicked, this, &TFrmLineEntry::BtnSaveNewClick);
    connect(BtnSaveClose, &QPushButton::clicked, this, &TFrmLineEntry::BtnSaveCloseClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmLineEntry::BtnCloseClick);
}

QString TFrmLineEntry::msg(const char* pattern) const
{
    // The patterns are UTF-8 literals whose %1 takes the noun: "请选择%1！" with the noun "商品" reads
    // "请选择商品！".
    return QString::fromUtf8(pattern).arg(m_config.noun);
}

bool TFrmLineEntry::hasRow(LineInputRow::Field field) const
{
    return std::any_of(m_config.rows.cbegin(), m_config.rows.cend(),
                       [field](const LineInputRow& row) { return row.field == field; });
}

// The single mapping from a row to its widget; the constructor and checkLine both rely on it.
// checkLine casts the result without testing it, so State and InState must stay combos and Price
// and InPrice line edits. An InState or InPrice control is null unless the config has such a row.
QWidget* TFrmLineEntry::controlOf(const LineInputRow& row)
{
    switch (row.field) {
    case LineInputRow::State:
        return CmbGoodsState;
    case LineInputRow::InState:
        return CmbInGoodsState;
    case LineInputRow::Quantity:
        return EdtAmount;
    case LineInputRow::Price:
        return EdtPrice;
    case LineInputRow::InPrice:
        return EdtInPrice;
    case LineInputRow::Notes:
        return EdtNotes;
    case LineInputRow::Part:
        return m_part ? m_part->control(row.part, *this) : nullptr;
    }
    return nullptr;
}

QString TFrmLineEntry::labelOf(const LineInputRow& row) const
{
    // A label from the config wins over the built-in ones. checkLine builds its messages from this
    // same text, so a renamed row is also named that way when refused.
    if (!row.label.isEmpty())
        return row.label;
    switch (row.field) {
    case LineInputRow::State:
        return m_config.noun + QStringLiteral("状态");
    case LineInputRow::InState:
        return QStringLiteral("入库状态");
    case LineInputRow::Quantity:
        return m_config.noun + QStringLiteral("数量");
    case LineInputRow::Price:
        return m_config.noun + QStringLiteral("单价");
    case LineInputRow::InPrice:
        return QStringLiteral("入库单价");
    case LineInputRow::Notes:
        return QStringLiteral("说明");
    case LineInputRow::Part:
        break;
    }
    return {};
}

void TFrmLineEntry::addInputRow(const QString& label, QWidget* control)
{
    QWidget* input = m_inputGrid->parentWidget();
    // Read before anything is added, because adding the label would already raise the count. The
    // goods code holds row 0, so the first call gets row 1 and later calls go below it.
    const int row = m_inputGrid->rowCount();
    m_inputGrid->addWidget(new QLabel(label, input), row, 0);
    m_inputGrid->addWidget(control, row, 1);
}

void TFrmLineEntry::setInSide(int inStoreId, const QString& inGoodsState)
{
    // The store is kept even without an in-state combo. Call this before the dialog is shown: it
    // runs no query itself, and a figure already on display would still belong to the earlier
    // store.
    m_inStoreId = inStoreId;
    if (!CmbInGoodsState)
        return;
    // a state not listed selects the first ("成品")
    CmbInGoodsState->setCurrentIndex(std::max(0, CmbInGoodsState->findText(inGoodsState.trimmed(), Qt::MatchExactly)));
}

QString TFrmLineEntry::inStockText() const
{
    return LblInCurrNumber ? LblInCurrNumber->text() : QString();
}

void TFrmLineEntry::CmbInGoodsStateClick()
{
    // Both tests are needed: emptying the code edit doesn't reset m_goods, so goods found earlier
    // can still be held while no number is shown.
    if (!CmbInGoodsState || !m_goods || EdtGoodsCode->text().trimmed().isEmpty())
        return;
    const QString state = CmbInGoodsState->currentText().trimmed();
    LblInCurrNumber->clear();
    // An unlisted state leaves the figure blank instead of querying for a state that doesn't
    // exist.
    if (CmbInGoodsState->findText(state) >= 0)
        LblInCurrNumber->setText(GoodsLookup::currentStock(DM_data->db(), m_inStoreId, m_goods->goodsCode, state));
}

QString TFrmLineEntry::currentStockText() const
{
    return LblCurrNumber->text();
}

QString TFrmLineEntry::openQuantityText() const
{
    return LblKDNumber->text();
}

void TFrmLineEntry::setMode(bool edit)
{
    m_editMode = edit;
    // The remembered goods code only has a meaning for an edited line; a new line has none to
    // compare with in confirmGoods.
    if (!edit)
        m_lineGoodsCode = 0;
    setWindowTitle(m_config.caption + (edit ? QStringLiteral("修改") : QStringLiteral("添加")));
}

// The loading happens once, at the first show; hiding and showing again must not overwrite what
// has been typed. By then the object is fully constructed, so the virtual calls made from
// confirmGoods reach a derived dialog's overrides.
void TFrmLineEntry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ApplyFormSkin(this);
    setMode(m_editMode);
    if (m_editMode) {
        if (const DocumentLine* line = m_lines.currentLine()) {
            // Must be set before confirmGoods runs. It then sees the line's own goods and skips
            // the refill, which would otherwise put the goods' current price in place of the
            // stored one.
            m_lineGoodsCode = line->goodsCode;
            EdtGoodsCode->setText(line->selfCode);
            // A return stored as -5 is shown as 5; lineOfFields turns the sign back when the line
            // is saved.
            EdtAmount->setText(LineFigureText(m_config.quantityStoredNegated ? Decimal4() - line->amount : line->amount, lineEntryDecimals(m_config)));
            EdtNotes->setText(line->notes);
            // Without a warning: if the goods can't be found any more, the dialog still opens with
            // the line's figures, and checkGoods reports the problem on saving.
            confirmGoods(false);
            if (m_part)
                m_part->lineShown(*line);
            // a read-only price is the member's figure as it shows it
            EdtPrice->setText(EdtPrice->isReadOnly() ? line->salePrice.toShortString()
                                                     : LineFigureText(line->salePrice, lineEntryDecimals(m_config)));
            if (EdtInPrice)
                EdtInPrice->setText(LineFigureText(line->inSalePrice, lineEntryDecimals(m_config)));
        }
    }
    // The figures wait for a confirmed number or a chosen state.
    clearFigures();
    EdtGoodsCode->setFocus();
}

void TFrmLineEntry::clearFigures()
{
    LblCurrNumber->clear();
    LblKDNumber->clear();
    if (LblInCurrNumber)
        LblInCurrNumber->clear();
}

void TFrmLineEntry::refreshFigures()
{
    // Cleared first, so that no early return below leaves the stock of other goods or another
    // state on display.
    clearFigures();
    const QString state = CmbGoodsState->currentText().trimmed();
    if (!m_goods || EdtGoodsCode->text().trimmed().isEmpty() || CmbGoodsState->findText(state) < 0)
        return;
    const QSqlDatabase db = DM_data->db();
    LblCurrNumber->setText(GoodsLookup::currentStock(db, m_storeId, m_goods->goodsCode, state));
    if (m_config.showOpenQuantity)
        LblKDNumber->setText(GoodsLookup::openQuantity(db, m_storeId, m_goods->goodsCode, state));
    // Does nothing in a dialog without an in-state combo, so one call serves both kinds of line.
    CmbInGoodsStateClick();
    // Reached only when goods and state are both valid; a member's override can count on goods()
    // holding a value.
    figuresShown();
}

void TFrmLineEntry::showGoods()
{
    const GoodsLookup::Goods g = m_goods.value_or(GoodsLookup::Goods{});
    LblChucangCode->setText(g.chucangCode);
    LblGoodsName->setText(g.goodsName);
    LblModel->setText(g.model);
    LblStyle->setText(g.style);
    LblUnit->setText(g.unit);
    // The prices test m_goods themselves: the empty Goods used above still has numbers in its
    // price fields, which would be shown as if they were prices.
    LblSalePrice->setText(m_goods ? priceText(g.salePrice, lineEntryDecimals(m_config)) : QString());
    LblBuyPrice->setText(m_goods ? priceText(g.buyPrice, lineEntryDecimals(m_config)) : QString());
}

// Looks the typed number up and makes the result the current goods. A miss drops the earlier goods
// with their labels and figures, so nothing stale can be saved. With warn a miss is also reported
// and the code selected for retyping; mayRefill = false keeps the price and quantity edits
// untouched.
bool TFrmLineEntry::confirmGoods(bool warn, bool mayRefill)
{
    QSqlError error;
    const std::optional<GoodsLookup::Goods> found = GoodsLookup::exact(DM_data->db(), EdtGoodsCode->text(), &error);
    if (!found) {
        m_goods.reset();
        showGoods();
        clearFigures();
        if (warn) {
            // The message and the focus calls can make the code edit lose focus again, which would
            // re-enter EdtGoodsCodeExit and repeat the look-up and its message. The flag blocks
            // that until focus is back.
            m_checkingCode = true;
            // a look-up that did not run says why, not that the number is wrong
            if (error.isValid())
                LogError(error, objectName(), QStringLiteral("confirmGoods"), EdtGoodsCode->text());
            else
                Tell(MsgPurpose::Refusal, msg("输入的%1编号错误!"), kLineEntryTitle);
            EdtGoodsCode->setFocus();
            EdtGoodsCode->selectAll();
            m_checkingCode = false;
        }
        return false;
    }
    // Other goods than those shown (and, editing, than the line's) bring
    // their own price; the same goods keep the price typed or stored.
    const bool otherGoods = !m_goods || m_goods->goodsCode != found->goodsCode;
    // Decided before m_goods is overwritten, since otherGoods compares with the previous goods.
    // Editing a line of goods 7: finding 7 again gives false and the price stands; finding 9 gives
    // true and its price is filled in.
    const bool refill = mayRefill && otherGoods && (!m_editMode || found->goodsCode != m_lineGoodsCode);
    m_goods = found;
    if (refill && m_config.priceSource == LineEntryConfig::PriceSource::None) {
        EdtPrice->clear();
        EdtInPrice->clear();
    } else if (refill) {
        const QString price = priceText(m_config.priceSource == LineEntryConfig::PriceSource::BuyPrice
                                            ? found->buyPrice
                                            : found->salePrice, lineEntryDecimals(m_config));
        // the member's price when it has one
        const Decimal4 selling = sellingPrice(*found);
        // A zero or invalid member price means "no special price", so the goods' own price is
        // used. If the goods cost 10 and sellingPrice gives 8, the price edit shows 8 while the in
        // price, set below, gets 10.
        const QString sellAt =
            selling.isZero() || !selling.isValid() ? price : LineFigureText(selling, lineEntryDecimals(m_config));
        EdtPrice->setText(sellAt);
        if (EdtInPrice)
            EdtInPrice->setText(price);
        if (m_part)
            m_part->goodsPriced(price, sellAt);
    }
    showGoods();
    refreshFigures();
    // Has to follow refreshFigures, because it copies the label that call fills. With an unlisted
    // state the label is empty, and so the quantity is too.
    if (refill && m_config.quantityFromStock)
        EdtAmount->setText(LblCurrNumber->text());
    return true;
}

void TFrmLineEntry::EdtGoodsCodeExit()
{
    if (m_checkingCode)
        return;
    DBGridSearch->hide();
    // An emptied code is no error at this point; checkGoods refuses it on saving.
    if (EdtGoodsCode->text().trimmed().isEmpty())
        return;
    confirmGoods(true);
}

void TFrmLineEntry::searchDropDown()
{
    DBGridSearch->search();
}

void TFrmLineEntry::DBGridSearchPick()
{
    DBGridSearch->pick();
}

void TFrmLineEntry::BtnSelectGoodsClick()
{
    EdtGoodsCode->setFocus();
    // The picked number is only put into the edit. It is confirmed when focus leaves the edit or
    // when the line is saved. An empty result, or no picker at all, empties the edit.
    EdtGoodsCode->setText(m_picker ? m_picker() : QString());
}

void TFrmLineEntry::CmbGoodsStateClick()
{
    if (!EdtGoodsCode->text().trimmed().isEmpty() && !CmbGoodsState->currentText().trimmed().isEmpty())
        refreshFigures();
}

bool TFrmLineEntry::checkGoods()
{
    if (EdtGoodsCode->text().trimmed().isEmpty()) {
        Tell(MsgPurpose::Refusal, msg("请选择%1！"), kLineEntryTitle);
        EdtGoodsCode->setFocus();
        return false;
    }
    // A number typed but never confirmed (or changed since) is looked up
    // now; the price typed meanwhile stands.
    return (m_goods && m_goods->selfCode.compare(EdtGoodsCode->text().trimmed(), Qt::CaseInsensitive) == 0)
           || confirmGoods(true, false);
}

bool TFrmLineEntry::checkState(QComboBox* combo, const QString& refusal)
{
    const int state = combo->findText(combo->currentText().trimmed(), Qt::MatchExactly);
    if (state < 0) {
        Tell(MsgPurpose::Refusal, refusal, kLineEntryTitle);
        combo->setFocus();
        return false;
    }
    // Puts the listed spelling back into the edit, for instance when blanks were typed around it.
    combo->setCurrentIndex(state);
    return true;
}

bool TFrmLineEntry::checkQuantity()
{
    const QString amountText = EdtAmount->text().trimmed();
    const std::optional<Decimal4> amount = Decimal4::typed(amountText);
    // The negated storage overrules allowNegativeQuantity. A typed -3 would be stored as +3 and
    // turn a return into its opposite, so it is refused even if the config allows negatives.
    const bool negativeAllowed = m_config.allowNegativeQuantity && !m_config.quantityStoredNegated;
    if (!amount || (amount->isNegative() && !negativeAllowed)) {
        Tell(MsgPurpose::Refusal, msg("%1数量输入错误！"), kLineEntryTitle);
        EdtAmount->setFocus();
        return false;
    }
    if (amount->isZero()) {
        Tell(MsgPurpose::Refusal, msg("%1数量不能为零！"), kLineEntryTitle);
        EdtAmount->setFocus();
        return false;
    }
    return true;
}

bool TFrmLineEntry::checkPrice(QLineEdit* edit, const QString& wrong, const QString& zero)
{
    const QString priceText = edit->text().trimmed();
    const std::optional<Decimal4> price = Decimal4::typed(priceText);
    if (!price) {
        Tell(MsgPurpose::Refusal, wrong, kLineEntryTitle);
        edit->setFocus();
        return false;
    }
    // A price of zero is allowed, but only after a Yes. Answering No makes the check fail, so the
    // dialog stays open with nothing written.
    return !price->isZero() || ShowMessage(zero, kLineEntryTitle, MsgIcon::Question, MsgButtons::YesNo) == IDYES;
}

bool TFrmLineEntry::checkLine()
{
    // Before any check, so that the checks see the completed values and not blanks the part is
    // able to fill.
    if (m_part)
        m_part->completeFields();
    if (!checkGoods())
        return false;
    for (const LineInputRow& row : m_config.rows) {
        // Read-only rows can't be corrected by the user, so refusing them would leave no way out.
        // Part rows are covered by the part's own check at the end.
        if (row.readOnly || row.field == LineInputRow::Part)
            continue;
        const QString label = labelOf(row);
        bool passed = true;
        switch (row.field) {
        case LineInputRow::State:
        case LineInputRow::InState:
            passed = checkState(static_cast<QComboBox*>(controlOf(row)),
                                QStringLiteral("请选择") + label + QStringLiteral("！"));
            break;
        case LineInputRow::Quantity:
            passed = checkQuantity();
            break;
        case LineInputRow::Price:
        case LineInputRow::InPrice:
            passed = checkPrice(static_cast<QLineEdit*>(controlOf(row)), label + QStringLiteral("输入错误！"),
                                label + QStringLiteral("为零,是否继续?"));
            break;
        case LineInputRow::Notes:
        case LineInputRow::Part:
            break;
        }
        // Stops at the first failure: one message at a time, with the focus left where that check
        // put it.
        if (!passed)
            return false;
    }
    return !m_part || m_part->check();
}

DocumentLine TFrmLineEntry::lineOfFields() const
{
    DocumentLine line;
    const GoodsLookup::Goods g = m_goods.value_or(GoodsLookup::Goods{});
    line.goodsCode = g.goodsCode;
    line.selfCode = g.selfCode;
    line.chucangCode = g.chucangCode;
    line.goodsName = g.goodsName;
    line.model = g.model;
    line.style = g.style;
    line.unit = g.unit;
    line.goodsState = CmbGoodsState->currentText().trimmed();
    // Text that doesn't parse becomes zero. For checked rows that was ruled out before; it can
    // still apply to read-only rows, which checkLine skips.
    line.amount = Decimal4::parse(EdtAmount->text()).value_or(Decimal4{});
    // A typed 3 becomes -3. Everything after this point, including the part's writeInto and the
    // range check in saveLine, sees the stored sign.
    if (m_config.quantityStoredNegated)
        line.amount = Decimal4() - line.amount;
    line.salePrice = Decimal4::parse(EdtPrice->text()).value_or(Decimal4{});
    line.notes = EdtNotes->text();
    if (CmbInGoodsState)
        line.inGoodsState = CmbInGoodsState->currentText().trimmed();
    if (EdtInPrice)
        line.inSalePrice = Decimal4::parse(EdtInPrice->text()).value_or(Decimal4{});
    // Last, so the part finds the dialog's own fields already set and may replace them.
    if (m_part)
        m_part->writeInto(line);
    return line;
}

bool TFrmLineEntry::saveLine()
{
    if (!CheckBoxLengths(this) || !checkLine())
        return false;
    DocumentLine line = lineOfFields();
    // an edited line of the same goods stays the order line it was filled from
    const QString orderLine = QLatin1String(OrderLineColumn);
    // lineOfFields starts from an empty line, so the order reference has to be copied over by
    // hand. It is dropped when the goods were changed. The pointer is read only before
    // replaceCurrentLine, which changes the line it refers to.
    const DocumentLine* edited = m_editMode ? m_lines.currentLine() : nullptr;
    if (edited && edited->goodsCode == line.goodsCode && edited->extra.contains(orderLine))
        line.extra.insert(orderLine, edited->extra.value(orderLine));
    if (!LineAmountsInRange(line)) {
        Tell(MsgPurpose::Refusal, AmountOutOfRangeText, kLineEntryTitle);
        EdtAmount->setFocus();
        return false;
    }
    if (m_editMode)
        m_lines.replaceCurrentLine(line);
    else
        m_lines.appendLine(line);
    return true;
}

// The states of both combos are left alone, so a run of lines in the same state needs it chosen
// only once.
void TFrmLineEntry::clearForNextLine()
{
    // The next line is always a new one, also after an edit.
    setMode(false);
    DBGridSearch->hide();
    EdtGoodsCode->clear();
    // Forgetting the goods makes the next look-up count as other goods even if the same number is
    // typed again, so its price is filled in anew.
    m_goods.reset();
    showGoods();
    clearFigures();
    EdtAmount->clear();
    EdtPrice->clear();
    if (EdtInPrice)
        EdtInPrice->clear();
    EdtNotes->clear();
    if (m_part)
        m_part->clearForNextLine();
    EdtGoodsCode->setFocus();
}

void TFrmLineEntry::BtnSaveNewClick()
{
    if (saveLine())
        clearForNextLine();
}

void TFrmLineEntry::BtnSaveCloseClick()
{
    if (saveLine())
        accept();
}

void TFrmLineEntry::BtnCloseClick()
{
    reject();
}

void TFrmLineEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves on to the next field and goes no further. Other keys keep QDialog's
        // handling, such as Escape closing the dialog.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

