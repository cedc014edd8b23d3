/*
 * Keeps a kind of delivery job that is entered by hand, with a dialog that edits one job and a
 * list that finds, opens, deletes and prints them. The dialog is filled by setJob(), gathers its
 * boxes into an input record in fields(), and hands that to DeliveryWorkflow in saveRecord(). The
 * job key and version travel along: they come from the read or from the last save and go out with
 * the next one. The list builds its query from the filter panel, opens the dialog through an
 * editor function, and reads itself again afterwards. Its row buttons follow the current row and
 * the user's rights, and the click handlers rely on that enabled state.
 */
#include "delivery/UntDeliveryOnther.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/DecimalText.h"
#include "delivery/DeliveryPrint.h"
#include "delivery/DeliveryQuery.h"
#include "delivery/DeliveryResultPanel.h"
#include "delivery/UntVehiclePickers.h"
#include "masterdata/RegionPicker.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The list tests these four numbers for its buttons, and the dialog tests the print right again
// for its save-and-print button.
constexpr int OtherRightAdd = 900901, OtherRightChange = 900902, OtherRightDelete = 900903, OtherRightPrint = 900904;
// Shared by the print after a save and the reprint from the list, so both use the same layout.
constexpr int OtherDeliveryLayout = 4;
constexpr int OtherDeliveryKinds = 32;  // the dictionary list of the kinds
} // namespace

// ---------------------------------------------------------------- the dialog

TFrmDeliveryOntherEdit::TFrmDeliveryOntherEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("其他配送"), QStringLiteral("其他配送"), SaveAndClose, parent)
{
    setObjectName(QStringLiteral("FrmDeliveryOntherEdit"));
    setRecordTable(QStringLiteral("CarDelivery"));
    BtnSaveClose->setText(QStringLiteral("保存"));
    BtnSavePrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
    // The new button goes directly after the save button, so the row must already hold
    // BtnSaveClose when its index is asked for.
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnSaveClose) + 1, BtnSavePrint);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmDeliveryOntherEdit::BtnSavePrintClick);

    // Builds a number box that limits what can be typed. Whole numbers take up to 9 digits, so the
    // largest, 999999999, still fits a 32-bit int. Amounts take up to 14 digits and 4 decimals:
    // 12.3456 can be typed, 12.34567 and -5 cannot. Both patterns accept an empty box, which
    // stands for no value. Text put in by setText() does not pass the validator.
    const auto number = [this](const char* name, const char* column, bool whole) {
        QLineEdit* e = columnEdit(QLatin1String(name), QLatin1String(column));
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(whole ? QStringLiteral("[0-9]{0,9}") : QStringLiteral("[0-9]{0,14}(\\.[0-9]{0,4})?")), e));
        return e;
    };
    DelCode = columnEdit(QStringLiteral("DelCode"), QStringLiteral("DelCode"));
    DelCode->setReadOnly(true);
    CarCPH = columnEdit(QStringLiteral("CarCPH"), QStringLiteral("CarCPH"));
    // A double click on the plate is caught in eventFilter() and opens the same picker as the
    // button beside it.
    CarCPH->installEventFilter(this);
    BtnPickCar = PickerButton(QStringLiteral("BtnPickCar"), this);
    connect(BtnPickCar, &QPushButton::clicked, this, &TFrmDeliveryOntherEdit::BtnPickCarClick);
    DelDate = MakeOptionalDateBox(this, QStringLiteral("DelDate"), true);
    OntherType = new DictComboBox(this);
    OntherType->setObjectName(QStringLiteral("OntherType"));
    OntherType->setEditable(true);
    FillDictCombo(OntherType, OtherDeliveryKinds);
    // Filling the list must not leave its first entry chosen, or a new job would get a kind nobody
    // picked. The same holds for the delivery person below.
    OntherType->setCurrentIndex(-1);
    SongLaMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    SongLaMan->setObjectName(QStringLiteral("SongLaMan"));
    FillPersonCombo(SongLaMan, 0);
    SongLaMan->setCurrentIndex(-1);
    requireList(OntherType, DictionaryList(OtherDeliveryKinds));
    requireList(SongLaMan, PersonsList(QStringLiteral("配送人员")));
    UserName = columnEdit(QStringLiteral("UserName"), QStringLiteral("UserName"));
    UserAddress = columnEdit(QStringLiteral("UserAddress"), QStringLiteral("UserAddress"));
    UserAddress->installEventFilter(this);
    UserTele = columnEdit(QStringLiteral("UserTele"), QStringLiteral("UserTele"));
    GoodsInfo = columnEdit(QStringLiteral("GoodsInfo"), QStringLiteral("GoodsInfo"));
    GoodsNumber = number("GoodsNumber", "GoodsNumber", false);
    TangNum = number("TangNum", "TangNum", true);
    AreFee = number("AreFee", "AreFee", false);
    TruckageFee = number("TruckageFee", "TruckageFee", false);
    GongliNum = number("GongliNum", "GongliNum", false);
    GuolvFee = number("GuolvFee", "GuolvFee", false);
    OntherFee = number("OntherFee", "OntherFee", false);
    ResultDate = MakeOptionalDateBox(this, QStringLiteral("ResultDate"), true);
    Notes = columnMemo(QStringLiteral("Notes"), QStringLiteral("Notes"));
    // The porter part is given the porterage box, so that box has to exist before this line.
    Porters = new DeliveryPorterPart(TruckageFee, this);
    Porters->setTitle(QStringLiteral("搬运员"));

    auto* grid = new QGridLayout;
    // The order here is the order on screen, read from left to right and then down; adding an
    // entry moves those after it and, when a new row is needed, the notes too.
    const QList<QPair<QString, QWidget*>> cells{
        {QStringLiteral("配送单号"), DelCode},
        {QStringLiteral("车 牌 号"), FieldWithPicker(CarCPH, BtnPickCar)},
        {QStringLiteral("配送日期"), DelDate},
        {QStringLiteral("配送类型"), OntherType},
        {QStringLiteral("配送人员"), ComboWithPicker(SongLaMan, [](QComboBox* c) { SelectPerson(c, 0); }, this)},
        {QStringLiteral("联 系 人"), UserName},
        {QStringLiteral("配送地址"), UserAddress},
        {QStringLiteral("联系电话"), UserTele},
        {QStringLiteral("配送内容"), GoodsInfo},
        {QStringLiteral("配送总量"), GoodsNumber},
        {QStringLiteral("配送次数"), TangNum},
        {QStringLiteral("运    费"), AreFee},
        {QStringLiteral("搬 运 费"), TruckageFee},
        {QStringLiteral("公 里 数"), GongliNum},
        {QStringLiteral("过 路 费"), GuolvFee},
        {QStringLiteral("其他费用"), OntherFee},
        {QStringLiteral("完成日期"), ResultDate}};
    // Three label and field pairs share a row, labels in even columns and fields in odd ones.
    // Entry 4, the delivery person, lands in row 1 with its label in column 2 and its combo in
    // column 3.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first, this), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    // Rounds up to the first free row: 17 entries give (17 + 2) / 3 = 6, below rows 0 to 5. The
    // memo then spans the remaining five columns.
    const int notesRow = (cells.size() + 2) / 3;
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), notesRow, 0);
    grid->addWidget(Notes, notesRow, 1, 1, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch factor gives spare height to the porter part when the dialog grows.
    layout->addWidget(Porters, 1);
    layout->addLayout(buttonRow());
}

// Prepares the dialog for one job: a positive id loads that job for change, zero or less starts a
// new one. A new job gets just its date and an empty porter list here; the other boxes stay as the
// constructor left them, so the call expects a freshly built dialog.
void TFrmDeliveryOntherEdit::setJob(int delId)
{
    m_job = delId;
    // A new job has no version yet, and one left from an earlier load must not go out with its
    // save.
    m_version.clear();
    setMode(delId > 0 ? Modify : Add);
    BtnSavePrint->setEnabled(HasRight(OtherRightPrint));
    if (delId <= 0) {
        // The date comes from the server, so workstations with differing clocks enter comparable
        // times.
        DelDate->setText(GetServerDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        Porters->load(0);
        // Comes after the prefilled date, so that the default does not count as an edit by the
        // user.
        markUnmodified();
        return;
    }
    QSqlError error;
    const std::optional<DeliveryJob> job = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).job(delId, &error);
    // An empty result can mean a failed read or simply no such job; a valid error tells the two
    // apart, and just the failure is logged.
    if (!job) {
        if (error.isValid())
            LogError(error, QStringLiteral("TFrmDeliveryOntherEdit"), QStringLiteral("setJob"), QString::number(delId));
        return;
    }
    DelCode->setText(job->code);
    CarCPH->setText(job->plate);
    ShowOptionalDate(DelDate, job->delDate);
    ComboShowDictValue(OntherType, job->kind);
    ComboShowStoredCode(SongLaMan, job->person, job->person);
    UserName->setText(job->contact);
    UserAddress->setText(job->address);
    UserTele->setText(job->phone);
    GoodsInfo->setText(job->content);
    const QList<QPair<QLineEdit*, QVariant>> amounts{
        {GoodsNumber, job->goodsNumber}, {TangNum, job->trips},  {AreFee, job->freight},
        {TruckageFee, job->porterage},   {GongliNum, job->kilometres}, {GuolvFee, job->tolls},
        {OntherFee, job->otherCosts}};
    // A null amount leaves its box empty instead of showing 0, so a value that was not entered
    // stays distinct from a real zero when fields() reads the boxes back.
    for (const auto& [box, value] : amounts)
        box->setText(value.isNull() ? QString() : FormatDecimal(value, -1));
    ShowOptionalDate(ResultDate, job->doneDate);
    Notes->setPlainText(job->notes);
    // Kept from the same read as the shown values and sent back by fields(), so the save names the
    // state the user was looking at.
    m_version = job->version;
    Porters->load(delId);
    // Has to stay last: the boxes filled above would otherwise look like changes made by the user.
    markUnmodified();
}

// Collects the boxes into the record the workflow saves. It does no checking of its own; refusals
// come back from the workflow and are shown by saveRecord().
OtherDeliveryInput TFrmDeliveryOntherEdit::fields() const
{
    OtherDeliveryInput in;
    // Zero for a new job until saveRecord() has stored the key of the first successful save.
    in.delId = m_job;
    in.version = m_version;
    in.plate = CarCPH->text();
    in.delDate = OptionalDateOf(DelDate);
    // The kind box is editable, so its text can be something outside the dictionary list. Both the
    // text and the dictionary value are passed on.
    in.kindText = OntherType->currentText();
    in.kind = ComboDictValue(OntherType);
    in.person = SongLaMan->selectedCode();
    in.contact = UserName->text();
    in.address = UserAddress->text();
    in.phone = UserTele->text();
    in.content = GoodsInfo->text();
    in.goodsNumber = CurrencyOrNull(GoodsNumber->text());
    in.trips = IntegerOrNull(TangNum->text());
    in.freight = CurrencyOrNull(AreFee->text());
    in.porterage = CurrencyOrNull(TruckageFee->text());
    in.kilometres = CurrencyOrNull(GongliNum->text());
    in.tolls = CurrencyOrNull(GuolvFee->text());
    in.otherCosts = CurrencyOrNull(OntherFee->text());
    in.doneDate = OptionalDateOf(ResultDate);
    in.notes = Notes->toPlainText();
    in.porters = Porters->porters();
    return in;
}

// Turns the field name in a workflow refusal into the box to focus. Names without a case of their
// own fall to GoodsInfo, so the caller gets a widget and can set the focus without a null test. A
// new field that can be refused needs its case here.
QWidget* TFrmDeliveryOntherEdit::fieldWidget(const QString& field) const
{
    if (field == QLatin1String("CarCPH"))
        return CarCPH;
    if (field == QLatin1String("SongLaMan"))
        return SongLaMan;
    if (field == QLatin1String("OntherType"))
        return OntherType;
    return GoodsInfo;
}

bool TFrmDeliveryOntherEdit::saveRecord()
{
    // a fee still being typed is taken; 搬运费 stays as the box holds it (the
    // sum comes only when the grid is left or a porter removed)
    Porters->PorterGrid->finishEditing();
    const StepOutcome out = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).saveOtherDelivery(fields());
    // A refusal carries its own reason, while other failures get the general text. If a field is
    // named, the cursor goes there. The boxes, key and version stay as they are, so the user can
    // correct the entry and save again.
    if (!out.done()) {
        ShowInfo(out.status == StepOutcome::Refused ? out.message : QStringLiteral("保存失败,请重新操作!"));
        if (!out.field.isEmpty())
            fieldWidget(out.field)->setFocus();
        return false;
    }
    // Taking over the key and version turns a new job into an existing one. A further save from
    // this dialog then addresses the same job instead of adding a second, and BtnSavePrintClick()
    // has the key it prints.
    m_job = out.key;
    m_version = out.version;
    DelCode->setText(out.number);
    ShowInfo(out.message);
    return true;
}

void TFrmDeliveryOntherEdit::BtnPickCarClick()
{
    // The read-only test sits here because the double click on the plate box also ends in this
    // method.
    if (!CarCPH->isReadOnly())
        PickVehicle(CarCPH, 395);
}

void TFrmDeliveryOntherEdit::BtnSavePrintClick()
{
    if (!BtnSavePrint->isEnabled())
        return;
    // The output is chosen before the save, so cancelling the choice leaves the job unsaved.
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    // The order of the tests matters: checkedSave() runs only once an output has been chosen.
    if (!output || !checkedSave())
        return;
    markUnmodified();
    // the print follows only a save
    const StepOutcome printed = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID)
                                    .printJobs({m_job}, OtherDeliveryLayout, *output);
    // A failed print is reported, but the dialog still closes as accepted, because the job itself
    // is already saved. It can be printed again from the list.
    if (!printed.done())
        ShowError(printed.message);
    accept();
}

// Adds double clicks to two boxes. Returning true ends the event here, so the line edit does not
// also select the word under the mouse. A read-only address box falls through to the base class
// and keeps its normal behaviour.
bool TFrmDeliveryOntherEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == CarCPH) {
            BtnPickCarClick();
            return true;
        }
        if (watched == UserAddress && !UserAddress->isReadOnly()) {
            DropDownRegion(UserAddress, UserAddress->width());
            return true;
        }
    }
    return MasterEditDialog::eventFilter(watched, event);
}

// Runs the dialog modally on a new instance. It returns nothing about the outcome, so a caller
// that shows jobs has to read them again.
void EditOtherDelivery(int delId, const QString& plate)
{
    TFrmDeliveryOntherEdit dialog(QApplication::activeWindow());
    dialog.setJob(delId);
    // Set after setJob(), which would otherwise replace it with the stored plate of an existing
    // job.
    if (!plate.isEmpty())
        dialog.CarCPH->setText(plate);
    dialog.exec();
}

// ---------------------------------------------------------------- the list

namespace {
// The filter and statement() both use this name; if they differed, the plate condition would be
// left out without any error.
const QString OtherPlateCombo = QStringLiteral("CMBCarCPH");

// Describes the list: its filters, columns and titles. The conditions use the alias a, which the
// select from DeliveryWorkflow has to define.
QueryListConfig OtherDeliveryConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmDeliveryOnther");
    c.caption = QStringLiteral("其他配送");
    c.layoutKey = QStringLiteral("DBGrid1_DeliveryOntherList");
    c.exportTitle = QStringLiteral("其他配送表");
    c.decimals = 0;
    // In the state choice, texts and conditions are paired by position: the third text, 未完单, goes
    // with ResultDate IS NULL. Insert or move entries in both lists together.
    c.filters = {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("DelDate1"),
                      QStringLiteral("DelDate2")},
                     QStringLiteral("制单日期"),
                     {{QStringLiteral("配送日期"), QStringLiteral("a.DelDate")},
                      {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                      {QStringLiteral("完成日期"), QStringLiteral("a.ResultDate")}},
                     0),
        F::dictionary(QStringLiteral("CMBOntherType"), QStringLiteral("配送类型"), QStringLiteral("a.OntherType"),
                      OtherDeliveryKinds),
        F::filled(OtherPlateCombo, QStringLiteral("车牌号"), [](QComboBox* combo) {
            // This filter names no database column; statement() adds its condition. The box is
            // editable so that part of a plate can be typed, and starts without a choice so that
            // the first car does not narrow the list.
            FillCarCombo(combo);
            combo->setEditable(true);
            combo->setCurrentIndex(-1);
        }),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("配送地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("DelCode"), QStringLiteral("配送单号"), QStringLiteral("a.DelCode")),
        F::text(QStringLiteral("Notes"), QStringLiteral("备    注"), QStringLiteral("a.Notes")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserName"), QStringLiteral("联 系 人"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("GoodsInfo"), QStringLiteral("配送内容"), QStringLiteral("a.GoodsInfo")),
        F::choice(QStringLiteral("cmbState"), QStringLiteral("单据状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未完单"), QStringLiteral("已完单")},
                  {QStringLiteral(" and a.PrintDate IS NULL "), QStringLiteral(" and a.PrintDate IS NOT NULL "),
                   QStringLiteral(" and a.ResultDate IS NULL "), QStringLiteral(" and a.ResultDate IS NOT NULL ")}),
        // the delivery person, as the delivery query reads the same kind
        F::person(QStringLiteral("CBPenson"), QStringLiteral("CMBPersonKind"),
                  {{QStringLiteral("配送员"), QStringLiteral("a.SongLaMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                  0, [](QComboBox* combo) { SelectPerson(combo); })};
    // The names have to match the fields of the select. DelID is not shown as a column, yet the
    // row buttons and click handlers read it, so the select must return it as well.
    c.columns = {{QStringLiteral("DelDate"), QStringLiteral("配送日期"), 120},
                 {QStringLiteral("DelCode"), QStringLiteral("配送单号"), 100},
                 {QStringLiteral("OntherTypeName"), QStringLiteral("配送类型"), 80},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 90},
                 {QStringLiteral("SongLaManName"), QStringLiteral("配送人员"), 70},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 120},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("配送地址"), 160},
                 {QStringLiteral("GoodsInfo"), QStringLiteral("配送内容"), 200},
                 {QStringLiteral("GoodsNumber"), QStringLiteral("配送总量"), 70},
                 {QStringLiteral("TangNum"), QStringLiteral("配送次数"), 60},
                 {QStringLiteral("AreFee"), QStringLiteral("运费"), 70},
                 {QStringLiteral("TruckageFee"), QStringLiteral("搬运费"), 70},
                 {QStringLiteral("GongliNum"), QStringLiteral("公里数"), 60},
                 {QStringLiteral("GuolvFee"), QStringLiteral("过路费"), 70},
                 {QStringLiteral("OntherFee"), QStringLiteral("其他费用"), 70},
                 {QStringLiteral("ResultDate"), QStringLiteral("完成日期"), 120},
                 {QStringLiteral("ResultManName"), QStringLiteral("完单人"), 70},
                 {QStringLiteral("InputManName"), QStringLiteral("制单人"), 70},
                 {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60},
                 {QStringLiteral("Notes"), QStringLiteral("备注"), 150}};
    return c;
}
} // namespace

QList<int> TFrmDeliveryOnther::rightsAsked() const
{
    return {OtherRightAdd, OtherRightChange, OtherRightDelete, OtherRightPrint};
}

// The editor is held as a function taking the job id, and both add and edit go through it. The
// wrapper is needed because EditOtherDelivery() also takes a plate.
TFrmDeliveryOnther::TFrmDeliveryOnther(QWidget* parent)
    : TFrmQueryList(OtherDeliveryConfig(), parent), m_editor([](int delId) { EditOtherDelivery(delId); })
{
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnEdit = Toolbar->addButton(QStringLiteral("BtnEdit"), QStringLiteral("修改"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    Toolbar->setButtons({BtnAdd, BtnEdit, BtnDelete, BtnPrint, BtnQuery, Toolbar->BtnColumns, Toolbar->BtnSearch,
                         Toolbar->BtnExport, BtnClose, Toolbar->BtnExit});
    connect(BtnAdd, &QToolButton::clicked, this, &TFrmDeliveryOnther::BtnAddClick);
    connect(BtnEdit, &QToolButton::clicked, this, &TFrmDeliveryOnther::BtnEditClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrmDeliveryOnther::BtnDeleteClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmDeliveryOnther::BtnPrintClick);
    // Called once the buttons exist; with no current row yet, it switches edit, delete and print
    // off.
    updateRowButtons();
}

void TFrmDeliveryOnther::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // Adding depends on the right alone and not on a row, so it is set here and updateRowButtons()
    // leaves it untouched.
    BtnAdd->setEnabled(HasRight(OtherRightAdd));
}

// Builds the query from the panel's present state. The panel adds its own conditions first, then
// the plate is added as contained text, so typing 123 finds plates with 123 in them. The newest
// delivery dates come first.
SqlCondition TFrmDeliveryOnther::statement() const
{
    // a person chosen without a kind is the first kind's
    if (auto* kinds = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CMBPersonKind")));
        kinds && kinds->currentIndex() < 0 && kinds->count() > 0)
        kinds->setCurrentIndex(0);
    FilterBuilder f;
    Panel->appendConditions(f);
    if (auto* plates = qobject_cast<QComboBox*>(Panel->control(OtherPlateCombo)))
        f.contains(QStringLiteral("a.CarCPH"), plates->currentText());
    return f.appended(DeliveryWorkflow::otherDeliveryListSelect(),
        QStringLiteral(" ORDER BY a.DelDate DESC "));
}

QString TFrmDeliveryOnther::sumsText() const
{
    return DeliveryFeeSums(DBGrid1->gridModel());
}

void TFrmDeliveryOnther::updateRowButtons()
{
    // A missing row and a row without a key are treated alike, since either way there is no id to
    // act on.
    const bool row = current(QStringLiteral("DelID")).isValid() && !current(QStringLiteral("DelID")).isNull();
    // A job is open while it has no completion date. With ResultDate filled, edit and delete go
    // off, but printing stays available to users with that right.
    const bool open = row && current(QStringLiteral("ResultDate")).isNull();
    BtnEdit->setEnabled(open && HasRight(OtherRightChange));
    BtnDelete->setEnabled(open && HasRight(OtherRightDelete));
    BtnPrint->setEnabled(row && HasRight(OtherRightPrint));
}

void TFrmDeliveryOnther::requery()
{
    // Before the first query the list stays empty, so adding a job does not start a query the user
    // has not asked for.
    if (isQueried())
        QueryClick();
}

void TFrmDeliveryOnther::BtnAddClick()
{
    // The enabled state carries the rights rule, so testing it also covers a call that does not
    // come from a mouse click. The other handlers do the same, and for them it includes the state
    // of the row.
    if (!BtnAdd->isEnabled())
        return;
    // Zero makes setJob() start a new job.
    m_editor(0);
    requery();
}

void TFrmDeliveryOnther::BtnEditClick()
{
    if (!BtnEdit->isEnabled())
        return;
    m_editor(current(QStringLiteral("DelID")).toInt());
    // The editor does not tell whether something was saved, so the list is read again in either
    // case.
    requery();
}

void TFrmDeliveryOnther::BtnDeleteClick()
{
    if (!BtnDelete->isEnabled())
        return;
    if (AskYesNo(QStringLiteral("是否确定删除?删除后无法恢复..")) != IDYES)
        return;
    const StepOutcome out = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID)
                                .removeOtherDelivery(current(QStringLiteral("DelID")).toInt());
    // A refusal is shown as information, another failure as a warning.
    if (!out.done())
        ShowMessage(out.message, QStringLiteral("系统提示"),
                    out.status == StepOutcome::Refused ? MsgIcon::Information : MsgIcon::Warning);
    // Runs after a failure too, so the list shows what the database now holds, for instance if the
    // job was changed elsewhere.
    requery();
}

void TFrmDeliveryOnther::BtnPrintClick()
{
    if (!BtnPrint->isEnabled())
        return;
    ReprintDeliveryJob(this, current(QStringLiteral("DelID")).toInt(), OtherDeliveryLayout);
    // Reading again brings the print count column up to date.
    requery();
}
