/*
 * Shows one asset's fields in a grid and, when opened for changes, derives the dependent figures
 * while the user types. m_boxes maps each FixedListInfo column to its widget; loading, reading and
 * locking all go through it, so a widget left out of the map is missed by all three. The net value
 * and monthly amount live twice, as box text and as the more exact m_net and m_monthly that
 * figure() returns. m_loading is up while code fills or clears the boxes, so that stored figures
 * are not replaced by derived ones.
 */
#include "assets/AssetChooser.h"

#include "assets/AssetDisposal.h"
#include "assets/AssetRegister.h"
#include "assets/UntFixedListSelect.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/MasterPicker.h"
#include "widgets/NumberInput.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kChooserDateFormat = QStringLiteral("yyyy-MM-dd");
// The columns fillInfo shows as dates; a date column missing here would be shown through plain
// toString instead.
const QStringList kDates{QStringLiteral("OutDate"), QStringLiteral("BuyDate"), QStringLiteral("InPutDate"),
                         QStringLiteral("BaoyangDate"), QStringLiteral("NextXunjianDate")};
const QStringList kChooserAmounts{QStringLiteral("SumMoneys"),      QStringLiteral("YiZheMoneys"), QStringLiteral("SyuMoneys"),
                           QStringLiteral("ZheLv"),          QStringLiteral("WorkValue"),   QStringLiteral("YiWorkValue"),
                           QStringLiteral("WorkMonthValue"), QStringLiteral("CanzhiMoney"), QStringLiteral("CanzhiLV")};

// An empty or unreadable amount gives an empty box, not 0.
QString chooserAmountText(const QVariant& v)
{
    const auto d = Assets::AmountOf(v);
    return d ? d->toString(4, 2) : QString();
}
} // namespace

// The columns setChangeable may open. The names must equal the keys of m_boxes. SyuMoneys, ZheLv
// and MonthDepMoneys are left out because the recalc methods write them.
const QStringList& TAssetChooser::ChangeableColumns()
{
    static const QStringList c{QStringLiteral("DepartID"),    QStringLiteral("Baocundifang"),  QStringLiteral("ShiyongType"),
                               QStringLiteral("ZheOldType"),  QStringLiteral("SumMoneys"),     QStringLiteral("SumMonth"),
                               QStringLiteral("WorkValue"),   QStringLiteral("YiWorkValue"),   QStringLiteral("WorkMonthValue"),
                               QStringLiteral("CanzhiMoney"), QStringLiteral("CanzhiLV"),      QStringLiteral("Note")};
    return c;
}

// Creates every box under its column name, lays them out, connects the recalculation, fills the
// lists and ends locked. The signals are connected only after the number rules are set on the
// boxes.
TAssetChooser::TAssetChooser(QWidget* parent)
    : ItemChooser(QStringLiteral("资产编号"), QStringLiteral("资产信息>>"), parent)
{
    // Every box starts read-only, limited to its column and registered in m_boxes, where fillInfo
    // finds it again by the same name.
    auto edit = [this](const char* column) {
        auto* e = new QLineEdit(GrpInfo);
        e->setObjectName(QLatin1String(column));
        e->setReadOnly(true);
        LimitToColumn(e, QStringLiteral("FixedListInfo"), QLatin1String(column));
        m_boxes.insert(QLatin1String(column), e);
        return e;
    };
    // The editable combos can hold a text that is no longer in the dictionary, which an older
    // record may still carry.
    auto dict = [this](const char* column) {
        auto* c = new DictComboBox(GrpInfo);
        c->setObjectName(QLatin1String(column));
        c->setEditable(true);
        SetComboTakesText(c);  // the record keeps the text
        LimitToColumn(c, QStringLiteral("FixedListInfo"), QLatin1String(column));
        m_boxes.insert(QLatin1String(column), c);
        return c;
    };
    QLineEdit* code = edit("FixCode");
    QLineEdit* name = edit("FixName");
    QLineEdit* model = edit("FixModel");
    QLineEdit* unit = edit("FixUnit");
    QLineEdit* params = edit("Canshu");
    QLineEdit* standard = edit("Biaohao");
    QLineEdit* maker = edit("Cangjia");
    QLineEdit* place = edit("Baocundifang");
    FixCome = dict("FixCome");
    AddType = dict("AddType");
    ShiyongType = dict("ShiyongType");
    DepartID = new QComboBox(GrpInfo);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    m_boxes.insert(QStringLiteral("DepartID"), DepartID);
    BtnDepart = PickerButton(QStringLiteral("BtnDepart"), GrpInfo);
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(DepartID); });
    ZheOldType = new QComboBox(GrpInfo);
    ZheOldType->setObjectName(QStringLiteral("ZheOldType"));
    // The blank entry must stay at index 0: fillInfo falls back to it when the stored method is
    // empty or not in this list.
    ZheOldType->addItems({QString(), QStringLiteral("年限平均法"), QStringLiteral("工作量法"),
                          QStringLiteral("双倍余额递减法"), QStringLiteral("年数总和法")});
    m_boxes.insert(QStringLiteral("ZheOldType"), ZheOldType);
    QLineEdit* outDate = edit("OutDate");
    QLineEdit* buyDate = edit("BuyDate");
    QLineEdit* inputDate = edit("InPutDate");
    QLineEdit* upkeep = edit("BaoyangDate");
    QLineEdit* inspection = edit("NextXunjianDate");
    QLineEdit* amount = edit("SumMoneys");
    QLineEdit* depreciated = edit("YiZheMoneys");
    QLineEdit* net = edit("SyuMoneys");
    QLineEdit* months = edit("SumMonth");
    QLineEdit* monthsDone = edit("YiMonth");
    QLineEdit* rate = edit("ZheLv");
    QLineEdit* monthly = edit("MonthDepMoneys");
    QLineEdit* residual = edit("CanzhiMoney");
    QLineEdit* residualRate = edit("CanzhiLV");
    QLineEdit* work = edit("WorkValue");
    QLineEdit* workDone = edit("YiWorkValue");
    QLineEdit* workMonth = edit("WorkMonthValue");
    Note = new QPlainTextEdit(GrpInfo);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setReadOnly(true);
    LimitToColumn(Note, QStringLiteral("FixedListInfo"), QStringLiteral("Note"));
    m_boxes.insert(QStringLiteral("Note"), Note);
    for (QLineEdit* e : {amount, workMonth, work, workDone})
        SetNumberInput(e, NumberInput::decimals());
    for (QLineEdit* e : {months, residual, residualRate})
        SetNumberInput(e, NumberInput::digits());

    // Combo and picker button share one cell, so the grid places this wrapper and not DepartID
    // itself.
    auto* departCell = FieldWithPicker(DepartID, BtnDepart);
    auto* grid = new QGridLayout(GrpInfo);
    const QList<QPair<const char*, QWidget*>> cells = {
        {"资产编号", code},         {"资产名称", name},         {"资产型号", model},        {"单位", unit},
        {"详细参数", params},       {"国标编号", standard},     {"生产厂家", maker},        {"存放位置", place},
        {"资产来源", FixCome},      {"增加方式", AddType},      {"使用情况", ShiyongType},  {"所属部门", departCell},
        {"出厂日期", outDate},      {"购买日期", buyDate},      {"登记日期", inputDate},    {"下次保养", upkeep},
        {"下次巡检", inspection},   {"折旧方式", ZheOldType},   {"资产金额", amount},       {"已折金额", depreciated},
        {"净值", net},              {"总折月份", months},       {"已折月份", monthsDone},   {"折旧率(%)", rate},
        {"月折旧额", monthly},      {"预计残值", residual},     {"残值率(%)", residualRate}, {"总工作量", work},
        {"已工作量", workDone},     {"工作量值", workMonth}};
    // Three label and box pairs to a row: i = 4 lands in row 1, label in column 2 and box in
    // column 3.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(cells[i].first), GrpInfo), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    // Rounds up to the first free row: 30 cells fill rows 0 to 9, and (30 + 2) / 3 = 10 is the
    // memo's row. The memo spans the five columns right of its label.
    const int row = int(cells.size() + 2) / 3;
    grid->addWidget(new QLabel(QStringLiteral("备    注"), GrpInfo), row, 0);
    grid->addWidget(Note, row, 1, 1, 5);

    // textChanged also fires when code calls setText, not just on typing, which is why every
    // recalc method first looks at m_loading. The derived boxes have no handler of their own, so
    // writing them starts no further round.
    connect(amount, &QLineEdit::textChanged, this, [this] {
        recalcNet();
        recalcRate();
    });
    connect(months, &QLineEdit::textChanged, this, &TAssetChooser::recalcRate);
    connect(residual, &QLineEdit::textChanged, this, &TAssetChooser::recalcRate);
    connect(residualRate, &QLineEdit::textChanged, this, &TAssetChooser::recalcMonthly);

    FillDictCombo(FixCome, 27);
    FillDictCombo(AddType, 26);
    FillDictCombo(ShiyongType, 28);
    try {
        FillScopedCombo(DepartID, sckDepartments);
    } catch (const QueryError&) {
        // logged; the chooser stays usable
    }
    // The line edits and the memo are read-only already; this call is what disables the combos and
    // the department button at the start.
    setChangeable(false);
}

// Gives nullptr for an unknown column and also for one kept in a combo box or the memo, so callers
// may use the result unchecked only for columns made by the constructor's edit lambda.
QLineEdit* TAssetChooser::edit(const QString& column) const
{
    return qobject_cast<QLineEdit*>(m_boxes.value(column));
}

// Every name other than SyuMoneys gets the monthly amount, so ask only for the two columns held
// here.
QVariant TAssetChooser::figure(const QString& column) const
{
    return column == QStringLiteral("SyuMoneys") ? m_net : m_monthly;
}

// The casts accept a null widget, so an unknown column ends in the empty text. The memo is trimmed
// here too, while fillInfo puts its text in untrimmed.
QString TAssetChooser::text(const QString& column) const
{
    QWidget* w = m_boxes.value(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().trimmed();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText().trimmed();
    return {};
}

// Line edits and the memo turn read-only instead of disabled, so their text can still be selected
// and copied. A combo box has no such state for its list and is disabled.
void TAssetChooser::setChangeable(bool changeable)
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const bool open = changeable && ChangeableColumns().contains(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->setReadOnly(!open);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(it.value()))
            m->setReadOnly(!open);
        else
            it.value()->setEnabled(open);
    }
    BtnDepart->setEnabled(changeable);
}

int TAssetChooser::findInUse(const QString& code)
{
    return ItemDisposal::findInUse(DM_data->db(), AssetDisposal::Kind(), code);
}

// When the read fails, code, version and boxes are left as they were. The loop fills only the line
// edits; the combos and the memo follow one by one, so a new combo needs its own line below.
bool TAssetChooser::fillInfo(int id, QString* code, QString* version)
{
    Assets::Record r;
    if (!Assets::read(DM_data->db(), id, &r))
        return false;
    *code = r.value(QStringLiteral("FixCode")).toString().trimmed();
    *version = r.version;
    // From here to the reset, setText must not start a recalculation, or merely showing an asset
    // would replace its stored net value and monthly amount. Any return added in between has to
    // lower the flag first.
    m_loading = true;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        auto* e = qobject_cast<QLineEdit*>(it.value());
        if (!e)
            continue;
        const QVariant v = r.value(it.key());
        if (kDates.contains(it.key())) {
            // 1901-01-01 and earlier count as no date: a stored 1900-01-01 leaves OutDate empty
            // but shows today in BuyDate and InPutDate.
            const bool none = v.isNull() || v.toDate() < QDate(1901, 1, 2);
            const bool todayWhenNone = it.key() == QStringLiteral("BuyDate") || it.key() == QStringLiteral("InPutDate");
            e->setText(none ? (todayWhenNone ? QDate::currentDate().toString(kChooserDateFormat) : QString())
                            : v.toDate().toString(kChooserDateFormat));
        } else if (kChooserAmounts.contains(it.key())) {
            e->setText(chooserAmountText(v));
        } else {
            e->setText(v.toString().trimmed());
        }
    }
    ComboShowText(FixCome, r.value(QStringLiteral("FixCome")));
    ComboShowText(AddType, r.value(QStringLiteral("AddType")));
    ComboShowText(ShiyongType, r.value(QStringLiteral("ShiyongType")));
    // findText gives -1 for a method that is not listed; max turns that into 0, the blank entry,
    // instead of leaving nothing selected.
    ZheOldType->setCurrentIndex(
        std::max(0, ZheOldType->findText(r.value(QStringLiteral("ZheOldType")).toString().trimmed())));
    ComboShowStoredID(DepartID, r.value(QStringLiteral("DepartID")), {});
    Note->setPlainText(r.value(QStringLiteral("Note")).toString());
    // The stored values are kept as read, next to their display text. The two boxes were already
    // filled in the loop and are written again here, this time through FigureText.
    m_net = r.value(QStringLiteral("SyuMoneys"));
    m_monthly = r.value(QStringLiteral("MonthDepMoneys"));
    edit(QStringLiteral("SyuMoneys"))->setText(Assets::FigureText(m_net));
    edit(QStringLiteral("MonthDepMoneys"))->setText(Assets::FigureText(m_monthly));
    m_loading = false;
    return true;
}

void TAssetChooser::clearInfo()
{
    m_loading = true;
    ItemChooser::clearInfo();
    Note->clear();
    // A null of string type, so figure() reports no value after clearing instead of the previous
    // asset's amounts.
    m_net = m_monthly = QVariant(QMetaType::fromType<QString>());
    m_loading = false;
}

TDropDownPicker* TAssetChooser::openPicker(QLineEdit* edit)
{
    return SelectAsset(edit, 450);
}

// The box gets the display text and m_net the value to store; both come from the same inputs, so
// they must be changed together.
void TAssetChooser::recalcNet()
{
    if (m_loading)
        return;
    const QString amount = text(QStringLiteral("SumMoneys"));
    const QString depreciated = text(QStringLiteral("YiZheMoneys"));
    edit(QStringLiteral("SyuMoneys"))->setText(Assets::NetValueText(amount, depreciated));
    m_net = Assets::NetValue(amount, depreciated);
}

// The rate has to be in its box before recalcMonthly runs, because that method reads ZheLv back
// from the box. Writing the box triggers nothing, hence the explicit call.
void TAssetChooser::recalcRate()
{
    if (m_loading)
        return;
    edit(QStringLiteral("ZheLv"))->setText(Assets::RateText(text(QStringLiteral("SumMonth"))));
    recalcMonthly();
}

// Last link of the chain, reached from the amount, the months and the residual value through
// recalcRate, and directly from the residual rate. It works with the rate as displayed.
void TAssetChooser::recalcMonthly()
{
    if (m_loading)
        return;
    const QString amount = text(QStringLiteral("SumMoneys"));
    const QString rate = text(QStringLiteral("ZheLv"));
    const QString residualRate = text(QStringLiteral("CanzhiLV"));
    edit(QStringLiteral("MonthDepMoneys"))->setText(Assets::MonthlyAmountText(amount, rate, residualRate));
    m_monthly = Assets::MonthlyAmount(amount, rate, residualRate);
}
