/*
 * Settles the stock documents of one side's partners, or records an advance amount, on one form
 * driven by a twin. A query lists documents in an editable grid, where ticking a row copies its
 * outstanding amount into the amount to settle now. gather() turns the form into a
 * SettlementInput, used for both the running total and the save, so the two agree. Saving checks
 * the input, writes it, keeps code, amount and partner for the printed note and then resets the
 * form. m_listed tells whether the rows come from a query that succeeded; the totals and the
 * gathered lines depend on it.
 */
#include "accounts/UntSettlement.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/ReportPreview.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tick cell: the grid's striping, then light yellow and, when ticked, a
// check 10 points from the left and 2 from the top.  It never opens an editor:
// a click flips it.
class TickCellDelegate : public GridCellDelegate
{
public:
    // The model is borrowed, not owned, and has to outlive the delegate.
    TickCellDelegate(const GridModel* model, const QString& flagField, QObject* parent)
        : GridCellDelegate(parent), m_model(model), m_flagField(flagField)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paints first; the yellow fill and the check must come after it to lie on top.
        GridCellDelegate::paint(painter, option, index);
        // With no records there is no flag to read, so the cell keeps the plain look of the grid.
        if (m_model->recordCount() == 0)
            return;
        painter->fillRect(option.rect, QColor(0xff, 0xff, 0xe6));
        // An unticked row ends here: it shows the yellow cell without an empty box.
        if (m_model->value(index.row(), m_model->fieldIndex(m_flagField)).toInt() == 0)
            return;
        QStyleOptionButton check;
        check.state = QStyle::State_Enabled | QStyle::State_On;
        // A cell whose corner is at 200, 40 gets its check at 210, 42, in a square of 13 by 13.
        check.rect = QRect(option.rect.left() + 10, option.rect.top() + 2, 13, 13);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

protected:
    // the flag shows as the check alone
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        GridCellDelegate::initStyleOption(option, index);
        // Must follow the base call, which fills the text from the model; the number of the flag
        // would otherwise be drawn in the cell.
        option->text.clear();
    }

private:
    const GridModel* m_model;
    QString m_flagField;
};

QLabel* settlementPane(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(120);
    return label;
}

// An amount that is not valid shows as an empty text.
QString money(Decimal4 value)
{
    return value.isValid() ? value.toString(2) : QString();
}

// A blank cell or one that does not parse gives a default Decimal4, so a sum over the rows can go
// on.
Decimal4 cellAmount(const GridModel* model, int row, int field)
{
    return Decimal4::parse(model->value(row, field).toString()).value_or(Decimal4());
}

// the dictionary's list of payment methods, both sides'
constexpr int SettlementMethods = 11;

// The three fields a tick works with: MoneyFlag holds the tick, and WsMoney is copied into SMoney.
// `field` arguments of columnOf and fieldIndex use these same names.
const QString Flag = QStringLiteral("MoneyFlag");
const QString Now = QStringLiteral("SMoney");
const QString Outstanding = QStringLiteral("WsMoney");

} // namespace

TFrmSettlement::TFrmSettlement(const SettlementTwin& twin, QWidget* parent) : ModuleForm(parent), m_twin(twin)
{
    setObjectName(twin.formName);
    setCaption(twin.caption);

    InOutDate1 = new QDateEdit(this);
    InOutDate1->setObjectName(QStringLiteral("InOutDate1"));
    InOutDate2 = new QDateEdit(this);
    InOutDate2->setObjectName(QStringLiteral("InOutDate2"));
    for (QDateEdit* d : {InOutDate1, InOutDate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    CMBClientID = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CMBClientID->setObjectName(QStringLiteral("CMBClientID"));
    CMBClientID->setEditable(true);
    SPClientID = PickerButton(QStringLiteral("SPClientID"), this);
    SKtype = new DictComboBox(this);
    SKtype->setObjectName(QStringLiteral("SKtype"));
    Danjutype = new QComboBox(this);
    Danjutype->setObjectName(QStringLiteral("Danjutype"));
    // The order is fixed by advanceMode(), which takes index 1 for the advance kind. A new item
    // may only be added at the end.
    Danjutype->addItems({LedgerDataTypeText(twin.documentKind), LedgerDataTypeText(twin.advanceKind)});
    SellMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    SellMan->setObjectName(QStringLiteral("SellMan"));
    SellMan->setEditable(true);
    SPSellMan = PickerButton(QStringLiteral("SPSellMan"), this);
    Label26 = new QLabel(twin.amountLabel, this);
    Label26->setObjectName(QStringLiteral("Label26"));
    Ysmoneys = new QLineEdit(this);
    Ysmoneys->setObjectName(QStringLiteral("Ysmoneys"));
    Ysmoneys->setMaxLength(20);
    BtnChaxun = new QPushButton(QStringLiteral("查询"), this);
    BtnChaxun->setObjectName(QStringLiteral("BtnChaxun"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto* filter = new QGridLayout;
    filter->addWidget(new QLabel(QStringLiteral("单据日期"), this), 0, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(InOutDate1);
    dates->addWidget(new QLabel(QStringLiteral("-----"), this));
    dates->addWidget(InOutDate2);
    filter->addLayout(dates, 0, 1);
    filter->addWidget(new QLabel(twin.partnerLabel, this), 0, 2);
    filter->addWidget(FieldWithPicker(CMBClientID, SPClientID), 0, 3);
    filter->addWidget(BtnChaxun, 0, 4);
    filter->addWidget(new QLabel(twin.methodLabel, this), 1, 0);
    filter->addWidget(SKtype, 1, 1);
    filter->addWidget(new QLabel(QStringLiteral("单据类型"), this), 1, 2);
    filter->addWidget(Danjutype, 1, 3);
    filter->addWidget(BtnClose, 1, 4);
    filter->addWidget(new QLabel(QStringLiteral("经 办 人"), this), 2, 0);
    filter->addWidget(FieldWithPicker(SellMan, SPSellMan), 2, 1);
    filter->addWidget(Label26, 2, 2);
    filter->addWidget(Ysmoneys, 2, 3);

    RzDBGrid1 = new EditableDataGrid(this);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    // The form's name is part of the key, so forms with different twins keep their own column
    // layouts.
    RzDBGrid1->setLayoutKey(QStringLiteral("RzDBGrid1_") + twin.formName);
    RzDBGrid1->setExportTitle(twin.exportTitle);
    RzDBGrid1->setFieldDecimals(0);
    RzDBGrid1->setColumns({{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                           {QStringLiteral("InOutNo"), QStringLiteral("单号"), 110},
                           {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                           {QStringLiteral("ClientName"), twin.partnerTitle, 140},
                           {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                           {QStringLiteral("SKMoneys"), twin.settledTitle, 80},
                           {Outstanding, twin.outstandingTitle, 80},
                           {Now, twin.nowTitle, 80},
                           {Flag, QStringLiteral("付款"), 40},
                           {QStringLiteral("DepartmentName"), QStringLiteral("部门"), 100},
                           {QStringLiteral("StoreName"), QStringLiteral("库房"), 100},
                           {QStringLiteral("Remark"), QStringLiteral("备注"), 200}});
    EditableGridModel* model = RzDBGrid1->editableModel();
    // InOutRecnum identifies a document; gather() puts the same field into the lines that are
    // saved.
    model->setKeyFields({QStringLiteral("InOutRecnum")});
    model->setEditableField(Now, CellRule::money());
    // Changed through setTick and not through an editor, as the tick delegate does not open one.
    model->setEditableField(Flag, CellRule::integer());
    RzDBGrid1->highlightColumn(columnOf(Now));
    // Created once and owned by the grid, since a view does not take ownership of a column's
    // delegate. It is put on its column after a query, when the column's position is known.
    m_tickDelegate = new TickCellDelegate(model, Flag, RzDBGrid1);

    Toolbar = new ListToolbar(RzDBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    ButtonAll = Toolbar->addButton(QStringLiteral("ButtonAll"), QStringLiteral("全选"));
    ButtonNo = Toolbar->addButton(QStringLiteral("ButtonNo"), QStringLiteral("全反选"));
    RzToolButton1 = Toolbar->addButton(QStringLiteral("RzToolButton1"), twin.saveText);
    Toolbar->BtnSearch->setText(QStringLiteral("快速定位"));
    Toolbar->BtnExport->setText(QStringLiteral("导出数据"));
    Toolbar->setButtons({ButtonAll, ButtonNo, Toolbar->BtnSearch, Toolbar->BtnExport, RzToolButton1, Toolbar->BtnExit});
    Toolbar->setExportEnabled(false);

    RzStatusPane1 = settlementPane(this, "RzStatusPane1");
    RzStatusPane2 = settlementPane(this, "RzStatusPane2");
    RzStatusPane3 = settlementPane(this, "RzStatusPane3");
    RzStatusPane4 = settlementPane(this, "RzStatusPane4");
    RzStatusPane5 = settlementPane(this, "RzStatusPane5");
    RzStatusPane6 = settlementPane(this, "RzStatusPane6");
    // Pane 5 holds a fixed caption and pane 6 the amount that goes with it, hence the same red for
    // both.
    RzStatusPane5->setText(twin.nowStatus);
    for (QLabel* red : {RzStatusPane5, RzStatusPane6})
        red->setStyleSheet(QStringLiteral("color: red"));
    auto* status = new QHBoxLayout;
    for (QLabel* p : {RzStatusPane1, RzStatusPane2, RzStatusPane3, RzStatusPane4, RzStatusPane5, RzStatusPane6})
        status->addWidget(p);
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar);
    layout->addLayout(filter);
    layout->addWidget(RzDBGrid1, 1);
    layout->addLayout(status);

    connect(BtnChaxun, &QPushButton::clicked, this, &TFrmSettlement::BtnChaxunClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmSettlement::requestClose);
    connect(ButtonAll, &QToolButton::clicked, this, &TFrmSettlement::ButtonAllClick);
    connect(ButtonNo, &QToolButton::clicked, this, &TFrmSettlement::ButtonNoClick);
    connect(RzToolButton1, &QToolButton::clicked, this, &TFrmSettlement::RzToolButton1Click);
    connect(Danjutype, &QComboBox::currentIndexChanged, this, &TFrmSettlement::DanjutypeChange);
    connect(RzDBGrid1, &QAbstractItemView::clicked, this, &TFrmSettlement::gridCellClicked);
    connect(SPClientID, &QPushButton::clicked, this,
            [this] { SelectPartner(CMBClientID, m_twin.pickerKind); });
    connect(SPSellMan, &QPushButton::clicked, this, [this] { SelectPerson(SellMan); });

    Danjutype->setCurrentIndex(0);
    // Called by hand because index 0 is already current after addItems, so the line above emits no
    // change. Without this call the amount box would not get its first state.
    DanjutypeChange();
    showTotals();
    ApplyFormSkin(this);
}

void TFrmSettlement::showEvent(QShowEvent* event)
{
    if (!m_prepared) {
        // Set before the fills, so they run a single time even if one of them fails; later shows
        // keep the user's entries.
        m_prepared = true;
        try {
            FillScopedCombo(CMBClientID, sckPartners, {}, m_twin.comboCondition);
            FillPersonCombo(SellMan, -1);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
        }
        CMBClientID->setCurrentIndex(-1);
        SellMan->setCurrentIndex(-1);
        FillDictCombo(SKtype, SettlementMethods);
        const QDate today = QDate::currentDate();
        InOutDate1->setDate(today);
        InOutDate2->setDate(today);
    }
    ModuleForm::showEvent(event);
    // Comes after the fills above, because a combo that has not been filled yet would pass for an
    // empty list. Once this has been opened, later shows stop here.
    if (m_required.hasOpened())
        return;
    m_required.setKey(objectName());
    m_required.opened(this, EmptyLists({{SKtype, DictionaryList(SettlementMethods)},
                                        {SellMan, PersonsList(QStringLiteral("经办人"))},
                                        {CMBClientID, {m_twin.partnerTitle, QStringLiteral("TFrmBaseClient"), {}}}}));
}

void TFrmSettlement::closeEvent(QCloseEvent* event)
{
    ModuleForm::closeEvent(event);
    // Reported only if the base class let the form close. m_code is set by a successful save and
    // not cleared again, so the second argument tells whether anything was settled while the form
    // existed.
    if (event->isAccepted())
        m_required.closed(this, !m_code.isEmpty());
}

// Gives a field's column in the grid, ignoring case, or -1 if it has none. This is not the number
// from fieldIndex(): model->index() is called with columns and model->value() with field indexes,
// and mixing them would hit the wrong cell.
int TFrmSettlement::columnOf(const QString& field) const
{
    const GridModel* model = RzDBGrid1->gridModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool TFrmSettlement::advanceMode() const
{
    // With no item chosen the index is -1 and this answers false; gather() reports that case
    // separately in kindChosen.
    return Danjutype->currentIndex() == 1;
}

void TFrmSettlement::DanjutypeChange()
{
    const bool advance = advanceMode();
    // isHidden() and not isVisible(), because the latter is also false while the whole form is not
    // shown.
    const bool shown = !Ysmoneys->isHidden();
    Label26->setVisible(advance);
    Ysmoneys->setVisible(advance);
    // The list is dropped on the step into advance mode alone. Going back to documents leaves it
    // closed until the next query.
    if (advance && !shown)
        closeList();
}

void TFrmSettlement::closeList()
{
    // Cleared before showTotals(), which then shows a count of 0 and blank amounts; gather()
    // returns no lines from here on.
    m_listed = false;
    RzDBGrid1->gridModel()->clearRows();
    showTotals();
}

void TFrmSettlement::BtnChaxunClick()
{
    // a button clicked by its key takes no focus: the partner typed is resolved as leaving it would;
    // a partner refused stands emptied over no documents of another
    if (!ResolveTypedCombo(CMBClientID)) {
        closeList();
        return;
    }
    const int partner = ComboSelectedID(CMBClientID);
    // Remembered at the time of the query, as the box may show another partner by the time of the
    // save. Empty when the list is not limited to one partner.
    m_listedPartner = partner > 0 ? CMBClientID->currentText() : QString();
    RzDBGrid1->setQuietErrors(false);
    // listSql and listValues have to be given the same partner, so that the statement and its
    // values match. A query that fails leaves m_listed false, and the form behaves as if nothing
    // were listed.
    m_listed = RzDBGrid1->open(Settlements::listSql(m_twin, partner > 0),
                               Settlements::listValues(InOutDate1->date(), InOutDate2->date(), partner), 300);
    // the stored layout may have moved the tick column
    if (m_tickColumn >= 0)
        RzDBGrid1->setItemDelegateForColumn(m_tickColumn, nullptr);
    // The old column has given the delegate back before the new one is looked up. If the tick
    // column moves from 8 to 2, column 8 returns to the grid's own delegate and column 2 gets the
    // checks.
    m_tickColumn = columnOf(Flag);
    if (m_tickColumn >= 0)
        RzDBGrid1->setItemDelegateForColumn(m_tickColumn, m_tickDelegate);
    showTotals();
}

void TFrmSettlement::showTotals()
{
    const GridModel* model = RzDBGrid1->gridModel();
    // Without listed rows the captions stay and the amounts are left blank.
    const bool rows = m_listed && model->recordCount() > 0;
    RzStatusPane1->setText(QStringLiteral("合计：%1条").arg(m_listed ? model->recordCount() : 0));
    RzStatusPane2->setText(QStringLiteral("单据金额：") + (rows ? money(model->total(QStringLiteral("DJMoneys"))) : QString()));
    RzStatusPane3->setText(m_twin.settledStatus + (rows ? money(model->total(QStringLiteral("SKMoneys"))) : QString()));
    RzStatusPane4->setText(m_twin.outstandingStatus + (rows ? money(model->total(Outstanding)) : QString()));
    RzStatusPane6->clear();
    // Goes with the cleared pane above. Code that wants to keep the ticks and refresh their sum
    // calls UpdateSelectedTotal() instead.
    m_selected = Decimal4();
    Toolbar->setExportEnabled(rows);
}

void TFrmSettlement::setTick(int row, bool ticked)
{
    EditableGridModel* model = RzDBGrid1->editableModel();
    // Ticking proposes the full outstanding amount and replaces one typed before. With 350.5
    // outstanding, a tick sets the flag to 1 and the amount to 350.5; removing it sets both to 0.
    const QString amount = ticked ? cellAmount(model, row, model->fieldIndex(Outstanding)).toString() : QStringLiteral("0");
    model->setTyped(model->index(row, columnOf(Flag)), ticked ? 1 : 0);
    model->setTyped(model->index(row, columnOf(Now)), amount);
}

void TFrmSettlement::gridCellClicked(const QModelIndex& index)
{
    const EditableGridModel* model = RzDBGrid1->editableModel();
    // Only a click in the tick column flips the flag, and the column is looked up anew since the
    // layout may have moved it.
    if (m_listed && model->recordCount() > 0 && index.isValid() && index.column() == columnOf(Flag)) {
        const bool ticked = model->value(index.row(), model->fieldIndex(Flag)).toInt() != 0;
        setTick(index.row(), !ticked);
    }
    // Runs for clicks in other columns too, so an amount changed by hand enters the total with the
    // next click in the grid.
    UpdateSelectedTotal();
}

void TFrmSettlement::ButtonAllClick()
{
    tickAll(true);
}

void TFrmSettlement::ButtonNoClick()
{
    // Removes the ticks from all rows and sets their amounts to 0; it does not invert them.
    tickAll(false);
}

void TFrmSettlement::tickAll(bool ticked)
{
    for (int row = 0; row < RzDBGrid1->recordCount(); ++row)
        setTick(row, ticked);
    // Goes back to the first row; an empty list has none to make current.
    if (RzDBGrid1->recordCount() > 0)
        RzDBGrid1->setCurrentRow(0);
    UpdateSelectedTotal();
}

void TFrmSettlement::UpdateSelectedTotal()
{
    // Uses gather() so that the total counts exactly the lines a save would take. It adds the
    // amounts to settle now, not the outstanding ones: ticked rows of 100 and 50.25 give 150.25
    // even if more is open.
    const SettlementInput in = gather();
    Decimal4 sum;
    for (const SettlementLine& line : in.lines)
        sum += line.amount;
    m_selected = sum;
    RzStatusPane6->setText(money(sum));
}

// Reads the form without judging it; Settlements::check decides what is acceptable. In advance
// mode the list has been closed, so the lines stay empty.
SettlementInput TFrmSettlement::gather() const
{
    SettlementInput in;
    // A null value reads as 0 in payMethod, so this flag is needed to tell an unchosen method from
    // one with the value 0.
    in.methodChosen = !ComboDictValue(SKtype).isNull();
    in.payMethod = ComboDictValue(SKtype).toInt();
    in.kindChosen = Danjutype->currentIndex() >= 0;
    in.advance = advanceMode();
    in.sellManText = SellMan->currentText().trimmed();
    in.sellMan = ComboSelectedCode(SellMan);
    in.amountText = Ysmoneys->text().trimmed();
    // Negative ids of an empty selection become 0, so there is a single value for "no partner".
    in.clientId = qMax(0, ComboSelectedID(CMBClientID));
    in.listOpen = m_listed;
    const GridModel* model = RzDBGrid1->gridModel();
    if (!m_listed)
        return in;
    const int flag = model->fieldIndex(Flag);
    const int now = model->fieldIndex(Now);
    const int key = model->fieldIndex(QStringLiteral("InOutRecnum"));
    // The flag alone decides: an amount typed on an unticked row is left out, while a ticked row
    // with a blank amount still becomes a line.
    for (int row = 0; row < model->recordCount(); ++row)
        if (model->value(row, flag).toInt() != 0)
            in.lines << SettlementLine{model->value(row, key).toInt(), cellAmount(model, row, now)};
    return in;
}

// Finishes an open cell edit first, and stops before resolving the boxes if that fails. Both have
// to be done before gather(), which sees just what has reached the model and the combos.
void TFrmSettlement::RzToolButton1Click()
{
    // the tool button takes no focus: the boxes typed are resolved as leaving them would
    if (!RzDBGrid1->finishEditing() || !ResolveTypedBoxes(this))
        return;
    const SettlementInput in = gather();
    const SettlementProblem problem = Settlements::check(m_twin, in);
    if (!problem.ok()) {
        // A problem without a message ends the save silently.
        if (problem.message.isEmpty())
            return;
        ShowMessage(problem.message, QStringLiteral("系统提示"), MsgIcon::Information);
        using F = SettlementField;
        // Leads from the refused field to its box, so the focus lands where the entry has to be
        // corrected. A field missing from this table still shows its message but moves no focus.
        const std::pair<F, QWidget*> boxes[] = {{F::Method, SKtype},  {F::Kind, Danjutype},
                                                {F::SellMan, SellMan}, {F::Amount, Ysmoneys},
                                                {F::Partner, CMBClientID}, {F::List, RzDBGrid1}};
        for (const auto& [field, box] : boxes)
            if (field == problem.field)
                box->setFocus();
        return;
    }
    const QString operatorId = DM_data->LoginUserID.trimmed();
    const SettlementResult result = Settlements::save(DM_data->db(), m_twin, in, operatorId);
    if (!result.saved) {
        // ticks and amounts stay as typed for another try
        if (!result.refusal.isEmpty()) {
            // A refusal carries a text meant for the user and is shown as it is. Other failures go
            // to the error record below, and the user sees a general message.
            Tell(MsgPurpose::Refusal, result.refusal, QStringLiteral("系统提示"));
            return;
        }
        AppendErrorRecord(QDateTime::currentDateTime(), result.error.text(), objectName(),
                          QStringLiteral("RzToolButton1Click"), caption(), {});
        Tell(MsgPurpose::Failure, QStringLiteral("保存出错！"), QStringLiteral("系统提示"));
        return;
    }
    // Kept beyond this call: the printed note shows it, and closeEvent reads it to tell that
    // something was saved.
    m_code = result.code;
    // Amounts may have been typed since the last click, so the sum is worked out again before it
    // goes onto the note. An advance has no lines to add up.
    if (!in.advance)
        UpdateSelectedTotal();
    // The note repeats an advance as the user typed it; for documents it gets the sum of the
    // ticked lines.
    m_savedAmount = in.advance ? in.amountText : m_selected.toString(4);
    // the documents settled are those the 查询 listed, whatever the box shows since
    m_savedPartner = !in.advance ? m_listedPartner : in.clientId > 0 ? CMBClientID->currentText() : QString();
    // The save is already complete, so answering no skips the note and nothing else.
    if (AskYesNo(QStringLiteral("保存成功是否打印单据?")) == IDYES)
        PrintSettlement();
    write_sys_log(operatorId, caption(), m_twin.logPrefix + m_code);
    // Prepares the next entry after the note has taken its values from the form. An emptied box
    // keeps the same advance from being sent again by another click; for documents the query runs
    // again, and the settled ones appear as the database now has them.
    if (in.advance)
        Ysmoneys->clear();
    else
        BtnChaxunClick();
}

// Code, amount and partner come from what was stored at the save, but kind, method and person are
// read from the boxes. It must therefore run before the form is changed for another entry.
void TFrmSettlement::PrintSettlement()
{
    SettlementNote note;
    note.kindText = Danjutype->currentText();
    note.methodText = SKtype->currentText();
    note.code = m_code;
    note.amountText = m_savedAmount;
    note.sellManName = SellMan->currentText();
    note.partnerName = m_savedPartner;
    note.operatorName = DM_data->LoginUserName;
    RenderedReport report;
    try {
        report = Settlements::render(DM_data->db(), m_twin, note);
    } catch (const ReportError& e) {
        // A failed print leaves the saved settlement in place; the caller goes on with its log
        // entry and the reset of the form.
        AppendErrorRecord(QDateTime::currentDateTime(), e.message(), objectName(), QStringLiteral("PrintSettlement"),
                          caption(), {});
        ShowMessage(QStringLiteral("打印出现错误，请检查原因！"), QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
    // the preview prints; it frees itself when closed
    auto* preview = new ReportPreviewDialog(std::move(report), this);
    preview->setObjectName(QStringLiteral("SettlementPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the log entry and the reset happen while the preview is still open. The
    // report was rendered before, and the reset no longer affects it.
    preview->open();
}
