/*
 * Lets the operator enter how a delivery job ended, with its car, driver, costs, remark and
 * porters. A job is loaded into the boxes by its number, edited there, and collected again by
 * input() as one structure; nothing here writes to the database. The porter part keeps its own
 * grid but shares the porterage box with the panel: the sum of the porters' fees goes into that
 * box until the operator types an amount there. The version read with the job is held beside the
 * boxes and goes out with the input.
 */
#include "delivery/DeliveryResultPanel.h"

#include "core/CellChanges.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "masterdata/Pickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/EditableGrid.h"
#include "widgets/LeavingRule.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The grid's fields, in the order setRows() lays them out: code, name, fee. The fee is therefore
// column 2, which the constructor highlights by number.
const QString PorterCode = QStringLiteral("C_code");
const QString PorterName = QStringLiteral("C_name");
const QString PorterFee = QStringLiteral("TruckFee");

// Nine digits at most keep a whole number within an int (999999999 is below 2147483647). An amount
// such as "12.3456" can be typed, but not a fifth place. An empty box is accepted. The validator
// limits typing only; setText() in loadJob() does not pass through it.
QLineEdit* ResultNumberBox(QWidget* parent, const QString& name, bool whole)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // amounts: digits and a point; trips: digits only (an int column)
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(whole ? QStringLiteral("[0-9]{0,9}") : QStringLiteral("[0-9]{0,14}(\\.[0-9]{0,4})?")), box));
    return box;
}

QLabel* PanelLabel(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}
} // namespace

DeliveryResultPanel::DeliveryResultPanel(const DeliveryResultWording& words, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DeliveryResultPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    // the result
    GroupResult = new QGroupBox(words.resultGroup, this);
    GroupResult->setObjectName(QStringLiteral("GroupResult"));
    auto* g = new QGridLayout(GroupResult);
    RBDone = new QRadioButton(words.doneCaption, GroupResult);
    RBDone->setObjectName(QStringLiteral("RBDone"));
    RBFailed = new QRadioButton(words.failedCaption, GroupResult);
    RBFailed->setObjectName(QStringLiteral("RBFailed"));
    // the two are ticked by hand: the change form's load unticks one
    // without ticking the other
    RBDone->setAutoExclusive(false);
    RBFailed->setAutoExclusive(false);
    ResultDate = MakeOptionalDateBox(GroupResult, QStringLiteral("ResultDate"), true);
    NextDate = MakeOptionalDateBox(GroupResult, QStringLiteral("NextDate"), true);
    NoSuceeNote = new QLineEdit(GroupResult);
    NoSuceeNote->setObjectName(QStringLiteral("NoSuceeNote"));
    LimitToColumn(NoSuceeNote, QStringLiteral("CarDelivery"), QStringLiteral("NoSuceeNote"));
    g->addWidget(RBDone, 0, 0, 1, 2);
    g->addWidget(PanelLabel(GroupResult, words.doneDate, ResultDate), 1, 0);
    g->addWidget(ResultDate, 1, 1);
    g->addWidget(RBFailed, 2, 0, 1, 2);
    g->addWidget(PanelLabel(GroupResult, words.nextDate, NextDate), 3, 0);
    g->addWidget(NextDate, 3, 1);
    g->addWidget(PanelLabel(GroupResult, words.reason, NoSuceeNote), 4, 0);
    g->addWidget(NoSuceeNote, 4, 1);
    row->addWidget(GroupResult);

    // the car, driver, quantities and costs
    auto* costs = new QGroupBox(QStringLiteral("核算情况"), this);
    costs->setObjectName(QStringLiteral("GroupCosts"));
    auto* c = new QGridLayout(costs);
    CarCPH = new ScopedComboBox(costs);
    CarCPH->setObjectName(QStringLiteral("CarCPH"));
    FillCarCombo(CarCPH);
    SongLaMan = new ScopedComboBox(costs, ScopedComboBox::Typing::Person);
    SongLaMan->setObjectName(QStringLiteral("SongLaMan"));
    FillPersonCombo(SongLaMan, 0);
    BtnDriver = new QToolButton(costs);
    BtnDriver->setObjectName(QStringLiteral("BtnDriver"));
    BtnDriver->setText(QStringLiteral("..."));
    connect(BtnDriver, &QToolButton::clicked, this, [this] { SelectPerson(SongLaMan, 0); });
    GoodsNumber = ResultNumberBox(costs, QStringLiteral("GoodsNumber"), false);
    TangNum = ResultNumberBox(costs, QStringLiteral("TangNum"), true);
    AreFee = ResultNumberBox(costs, QStringLiteral("AreFee"), false);
    TruckageFee = ResultNumberBox(costs, QStringLiteral("TruckageFee"), false);
    GongliNum = ResultNumberBox(costs, QStringLiteral("GongliNum"), false);
    GuolvFee = ResultNumberBox(costs, QStringLiteral("GuolvFee"), false);
    OntherFee = ResultNumberBox(costs, QStringLiteral("OntherFee"), false);
    auto* driver = new QHBoxLayout;
    driver->addWidget(SongLaMan, 1);
    driver->addWidget(BtnDriver);
    c->addWidget(PanelLabel(costs, QStringLiteral("车 牌 号"), CarCPH), 0, 0);
    c->addWidget(CarCPH, 0, 1);
    c->addWidget(PanelLabel(costs, words.person, SongLaMan), 0, 2);
    c->addLayout(driver, 0, 3);
    // The order here is the order on the form; a new box goes into the list and finds its own
    // place.
    const QList<std::pair<QString, QLineEdit*>> boxes{
        {words.quantity, GoodsNumber}, {words.trips, TangNum},          {QStringLiteral("运    费"), AreFee},
        {QStringLiteral("搬 运 费"), TruckageFee}, {QStringLiteral("公 里 数"), GongliNum},
        {QStringLiteral("过 路 费"), GuolvFee},    {QStringLiteral("其他费用"), OntherFee}};
    for (int i = 0; i < boxes.size(); ++i) {
        // Two boxes to a row, each with its label to the left, below the car and driver in row 0.
        // Box 1 lands in row 1, columns 2 and 3; box 6 in row 4, columns 0 and 1.
        const int r = 1 + i / 2, col = (i % 2) * 2;
        c->addWidget(PanelLabel(costs, boxes[i].first, boxes[i].second), r, col);
        c->addWidget(boxes[i].second, r, col + 1);
    }
    row->addWidget(costs);

    auto* remark = new QGroupBox(words.remark, this);
    remark->setObjectName(QStringLiteral("GroupNotes"));
    auto* r = new QVBoxLayout(remark);
    Notes = new QPlainTextEdit(remark);
    Notes->setObjectName(QStringLiteral("Notes"));
    LimitToColumn(Notes, QStringLiteral("CarDelivery"), QStringLiteral("Notes"));
    r->addWidget(Notes);
    row->addWidget(remark);

    // TruckageFee must exist by now: the part keeps the pointer and connects to its signals while
    // it is being built.
    Porters = new DeliveryPorterPart(TruckageFee, this);
    // The panel's pointers are shortcuts to the part's own widgets; the part stays their parent.
    TruckMan = Porters->TruckMan;
    BtnTruckMan = Porters->BtnTruckMan;
    BtnAddPorter = Porters->BtnAddPorter;
    BtnDeletePorter = Porters->BtnDeletePorter;
    PorterGrid = Porters->PorterGrid;
    // No job is loaded yet, so a porter cannot be added; loadCarAndPorters() allows it once there
    // is a job number.
    Porters->setAdding(false);
    row->addWidget(Porters, 1);

    // clicked comes from the operator only, not from setChecked(), so the ticks that loadJob() and
    // reset() change do not run these handlers.
    connect(RBDone, &QRadioButton::clicked, this, &DeliveryResultPanel::DoneClick);
    connect(RBFailed, &QRadioButton::clicked, this, &DeliveryResultPanel::FailedClick);
    RBDone->setChecked(true);
    // setChecked() above emits no clicked, so the boxes have to be switched by hand.
    setResult(true);
}

// Switches only which boxes can be filled. It ticks nothing and clears nothing: a reason left in
// the disabled NoSuceeNote is still read by input().
void DeliveryResultPanel::setResult(bool done)
{
    ResultDate->setEnabled(done);
    NextDate->setEnabled(!done);
    NoSuceeNote->setEnabled(!done);
}

// With autoExclusive off, a click on a ticked button unticks it. Ticking it again here keeps a
// second click from leaving no result, and the other button has to be unticked by hand.
void DeliveryResultPanel::DoneClick()
{
    RBDone->setChecked(true);
    RBFailed->setChecked(false);
    setResult(true);
}

void DeliveryResultPanel::FailedClick()
{
    RBFailed->setChecked(true);
    RBDone->setChecked(false);
    setResult(false);
}

// ---------------------------------------------------------------- the porters

DeliveryPorterPart::DeliveryPorterPart(QLineEdit* porterage, QWidget* parent)
    : QGroupBox(QStringLiteral("搬运员费用明细"), parent), m_porterage(porterage)
{
    setObjectName(QStringLiteral("GroupPorters"));
    auto* p = new QGridLayout(this);
    TruckMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    TruckMan->setObjectName(QStringLiteral("TruckMan"));
    FillPersonCombo(TruckMan, 5);
    BtnTruckMan = new QToolButton(this);
    BtnTruckMan->setObjectName(QStringLiteral("BtnTruckMan"));
    BtnTruckMan->setText(QStringLiteral("..."));
    connect(BtnTruckMan, &QToolButton::clicked, this, [this] { SelectPerson(TruckMan, 5); });
    BtnAddPorter = new QPushButton(QStringLiteral("新增"), this);
    BtnAddPorter->setObjectName(QStringLiteral("BtnAddPorter"));
    BtnDeletePorter = new QPushButton(QStringLiteral("删除"), this);
    BtnDeletePorter->setObjectName(QStringLiteral("BtnDeletePorter"));
    PorterGrid = new EditableDataGrid(this);
    PorterGrid->setObjectName(QStringLiteral("PorterGrid"));
    EditableGridModel* m = PorterGrid->editableModel();
    // The code identifies a row, which is why AddPorterClick() refuses a porter already listed.
    m->setKeyFields({PorterCode});
    // a fee keeps the four places its column holds
    m->setEditableField(PorterFee, CellRule::number(4, Decimal4{}, Decimal4::fromUnits(Decimal4::Limit - 1),
                                                    CellRule::Blank::Null));
    // An empty list still sets up the fields and columns, so the fee column exists before it is
    // highlighted.
    setRows({});
    PorterGrid->highlightColumn(2, Qt::AlignRight | Qt::AlignVCenter);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("人员"), this));
    top->addWidget(TruckMan, 1);
    top->addWidget(BtnTruckMan);
    top->addWidget(BtnAddPorter);
    top->addWidget(BtnDeletePorter);
    p->addLayout(top, 0, 0);
    p->addWidget(PorterGrid, 1, 0);
    // textEdited comes only from the operator's typing, not from setText(), so the sum written by
    // sumPorterage() does not count as typed.
    connect(m_porterage, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_typed = !text.trimmed().isEmpty(); });
    // textChanged also comes from the program, so emptying the box in either way, clearBoxes()
    // included, lets the fees be summed into it again.
    connect(m_porterage, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty())
            m_typed = false;
    });
    connect(BtnAddPorter, &QPushButton::clicked, this, &DeliveryPorterPart::AddPorterClick);
    connect(BtnDeletePorter, &QPushButton::clicked, this, &DeliveryPorterPart::DeletePorterClick);
    // the grid is left when the focus goes from it (or its cell editor) to
    // anything outside it
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moving into a cell editor stays inside the grid and posts nothing. The new focus widget
        // is null when the application loses the focus, and that counts as leaving.
        const auto inGrid = [this](QWidget* w) { return w && (w == PorterGrid || PorterGrid->isAncestorOf(w)); };
        if (inGrid(old) && !inGrid(now))
            PorterGridExit();
    });
    // a save that takes no focus leaves it as well: the fee typed is posted and summed
    SetLeavingRule(PorterGrid, [this] { return PorterGridExit(); });
}

// Replaces the whole grid. Each entry is code, name and fee as text, the order rows() returns, so
// a caller can take the list, change it and put it back. A blank or missing fee becomes null
// rather than 0; "12.5" becomes the number 12.5.
void DeliveryPorterPart::setRows(const QList<QStringList>& list)
{
    std::vector<GridModel::Row> data;
    for (const QStringList& r : list) {
        const QString fee = r.value(2).trimmed();
        data.push_back({r.value(0), r.value(1), fee.isEmpty() ? QVariant() : QVariant(fee.toDouble())});
    }
    EditableGridModel* m = PorterGrid->editableModel();
    m->setRows({GridField(PorterCode), GridField(PorterName), GridField(PorterFee, QMetaType::Double)}, std::move(data));
    m->setColumns({PorterCode, PorterName, PorterFee}, {QStringLiteral("人员编号"), QStringLiteral("人员姓名"), QStringLiteral("搬运费")});
}

QList<QStringList> DeliveryPorterPart::rows() const
{
    const EditableGridModel* m = PorterGrid->editableModel();
    QList<QStringList> out;
    for (int i = 0; i < m->recordCount(); ++i) {
        const QVariant fee = m->value(i, m->fieldIndex(PorterFee));
        out << QStringList{m->value(i, m->fieldIndex(PorterCode)).toString(), m->value(i, m->fieldIndex(PorterName)).toString(),
                           MoneyBoxText(fee)};
    }
    return out;
}

// An amount typed by the operator wins over the sum. With fees of 20 and 15 the box gets 35, but a
// typed 50 stays until the box is emptied; the next sum then puts 35 there.
void DeliveryPorterPart::sumPorterage()
{
    if (m_typed)
        return;
    m_porterage->setText(MoneyBoxText(PorterGrid->editableModel()->total(PorterFee)));
}

void DeliveryPorterPart::AddPorterClick()
{
    // 新增 takes no focus: the porter typed is resolved as leaving the box would
    if (!m_adding || !ResolveTypedCombo(TruckMan))
        return;
    const QString code = TruckMan->selectedCode();
    if (code.isEmpty()) {
        ShowMessage(QStringLiteral("请选择搬运员!"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // Compared by code, not by name, so two porters with the same name can both be listed.
    for (const QStringList& r : rows())
        if (r.value(0) == code) {
            ShowMessage(QStringLiteral("请重新选择,已有相同人员!"), QStringLiteral("系统提示"), MsgIcon::Information);
            return;
        }
    // The rows are about to be rebuilt from rows(), which does not see a fee still open in its
    // cell editor, so it is posted first.
    PorterGrid->finishEditing();
    QList<QStringList> list = rows();
    // The new porter starts with a blank fee, to be typed in the grid.
    list << QStringList{code, TruckMan->currentText(), QString()};
    setRows(list);
}

void DeliveryPorterPart::DeletePorterClick()
{
    // Posted before the rows are read, or a fee being typed in another row would be lost when the
    // grid is rebuilt.
    PorterGrid->finishEditing();
    QList<QStringList> list = rows();
    // The row is -1 when no cell is current; then nothing is removed and only the sum is renewed.
    const int current = PorterGrid->currentIndex().row();
    if (current >= 0 && current < list.size()) {
        list.removeAt(current);
        setRows(list);
    }
    sumPorterage();
}

// Runs when the focus leaves the grid and again as its leaving rule. The result tells the rule
// whether the open cell could be posted; the sum is renewed either way.
bool DeliveryPorterPart::PorterGridExit()
{
    const bool posted = PorterGrid->finishEditing();
    sumPorterage();
    return posted;
}

// The grid is replaced even when the query fails, so the porters of the job shown before do not
// stay under the new one. The error is only logged.
void DeliveryPorterPart::load(int delId)
{
    QList<QStringList> list;
    QSqlError error;
    for (const DeliveryJobPorter& p : DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).porters(delId, &error))
        list << QStringList{p.code, p.name, MoneyBoxText(p.fee)};
    if (error.isValid())
        LogError(error, QStringLiteral("DeliveryPorterPart"), QStringLiteral("load"), QString::number(delId));
    setRows(list);
}

// The fees go out as text, blank where none was entered. Only posted cells are seen, so a fee
// being typed has to be posted through PorterGridExit() first.
QList<DeliveryPorterFee> DeliveryPorterPart::porters() const
{
    QList<DeliveryPorterFee> out;
    for (const QStringList& r : rows())
        out << DeliveryPorterFee{r.value(0), r.value(2)};
    return out;
}

// ---------------------------------------------------------------- the panel

void DeliveryResultPanel::loadCarAndPorters(int delId, const QString& plate, const QString& driver,
                                            const QString& version)
{
    m_job = delId;
    // Kept as read and returned by input(), so what is saved carries the version of the job that
    // was loaded.
    m_version = version;
    Porters->setAdding(delId != 0);
    // A plate missing from the list gives index -1, which selects no car; input() then returns an
    // empty plate.
    CarCPH->setCurrentIndex(CarCPH->findText(plate));
    ComboShowStoredCode(SongLaMan, driver, {});
    Porters->load(delId);
}

// Fills every box from the stored job. When there is no such job or the query fails, the panel is
// emptied by reset() instead, and only a failure is logged.
void DeliveryResultPanel::loadJob(int delId)
{
    QSqlError error;
    const std::optional<DeliveryJob> job = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).job(delId, &error);
    if (!job) {
        if (error.isValid())
            LogError(error, QStringLiteral("DeliveryResultPanel"), QStringLiteral("loadJob"), QString::number(delId));
        reset();
        return;
    }
    // the matching result is not ticked: the operator ticks it
    if (job->flags & drNotDelivered) {
        // Only the opposite button is unticked. The boxes follow the stored result, and those of
        // the other result are cleared so that nothing from the job shown before remains.
        RBDone->setChecked(false);
        setResult(false);
        ResultDate->clear();
        ShowOptionalDate(NextDate, job->nextDate);
        NoSuceeNote->setText(job->reason);
    } else {
        RBFailed->setChecked(false);
        setResult(true);
        NextDate->clear();
        NoSuceeNote->clear();
        ShowOptionalDate(ResultDate, job->doneDate);
    }
    Notes->setPlainText(job->notes);
    // A null value leaves its box blank, which keeps "not entered" apart from a stored 0.
    const QList<QPair<QLineEdit*, QVariant>> boxes{
        {GoodsNumber, job->goodsNumber}, {TangNum, job->trips},  {AreFee, job->freight},
        {TruckageFee, job->porterage},   {GongliNum, job->kilometres}, {GuolvFee, job->tolls},
        {OntherFee, job->otherCosts}};
    for (const auto& [box, value] : boxes)
        box->setText(value.isNull() ? QString() : FormatDecimal(value, -1));
    loadCarAndPorters(delId, job->plate, job->person, job->version);
}

// Leaves the result buttons, the car, the driver and the porters alone; reset() deals with those.
// Clearing TruckageFee also makes the porter part forget a typed amount.
void DeliveryResultPanel::clearBoxes()
{
    for (QLineEdit* box : {ResultDate, NextDate, NoSuceeNote, GoodsNumber, TangNum, AreFee, TruckageFee, GongliNum,
                           GuolvFee, OntherFee})
        box->clear();
    Notes->clear();
}

// Back to the state without a job: the boxes for a finished delivery are open, and no porter can
// be added. RBDone keeps the tick it had.
void DeliveryResultPanel::reset()
{
    RBFailed->setChecked(false);
    setResult(true);
    clearBoxes();
    CarCPH->setCurrentIndex(-1);
    SongLaMan->setCurrentIndex(-1);
    m_job = 0;
    m_version.clear();
    Porters->setAdding(false);
    // Loading job 0 goes the same way as a real job, so the grid is replaced here too.
    Porters->load(0);
}

DeliveryResultInput DeliveryResultPanel::input() const
{
    DeliveryResultInput in;
    in.version = m_version;
    // Neither button may be ticked after loadJob(); in.result then keeps the default of
    // DeliveryResultInput.
    if (RBDone->isChecked())
        in.result = DeliveryResultInput::Done;
    else if (RBFailed->isChecked())
        in.result = DeliveryResultInput::Failed;
    // Both dates and the reason are passed on whichever result is ticked.
    in.doneDate = OptionalDateOf(ResultDate);
    in.nextDate = OptionalDateOf(NextDate);
    in.reason = NoSuceeNote->text();
    // Only a plate chosen from the list counts; text that matches no entry is passed as empty.
    in.plate = CarCPH->currentIndex() >= 0 ? CarCPH->currentText() : QString();
    in.driver = SongLaMan->selectedCode();
    in.goodsNumber = MasterEditDialog::CurrencyOrNull(GoodsNumber->text());
    in.trips = MasterEditDialog::IntegerOrNull(TangNum->text());
    in.freight = MasterEditDialog::CurrencyOrNull(AreFee->text());
    in.porterage = MasterEditDialog::CurrencyOrNull(TruckageFee->text());
    in.kilometres = MasterEditDialog::CurrencyOrNull(GongliNum->text());
    in.tolls = MasterEditDialog::CurrencyOrNull(GuolvFee->text());
    in.otherCosts = MasterEditDialog::CurrencyOrNull(OntherFee->text());
    in.notes = Notes->toPlainText();
    in.porters = Porters->porters();
    return in;
}

// Takes the field's column name. Any name other than these three, an empty one included, puts the
// focus on RBDone. The casts give the branches one common pointer type.
void DeliveryResultPanel::focusField(const QString& field)
{
    QWidget* target = field == QLatin1String("CarCPH")        ? static_cast<QWidget*>(CarCPH)
                      : field == QLatin1String("SongLaMan")   ? static_cast<QWidget*>(SongLaMan)
                      : field == QLatin1String("NoSuceeNote") ? static_cast<QWidget*>(NoSuceeNote)
                                                              : static_cast<QWidget*>(RBDone);
    target->setFocus();
}
