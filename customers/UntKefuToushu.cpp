/*
 * Runs customer complaints from both sides: a dialog that adds, modifies or handles one complaint,
 * and a list that filters, totals, colours and prints them. The dialog moves data through a
 * Complaints::Complaint value: loadRecord() spreads a stored row over the controls, gather()
 * collects them again, and checkFields() and writeFields() both work from what gather() returns.
 * The list turns its filter panel into a Complaints::Filter and leaves the SQL to
 * Complaints::statement(). It opens the dialog through ShowComplaint(), with handling 0 to edit
 * and 1 to handle. Both print through PrintComplaintTo().
 */
#include "customers/UntKefuToushu.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Complaints::RightHandle;

const QString ComplaintLogModule = QStringLiteral("投诉处理");

// Counts, renders and sends a print of a saved complaint, then logs it; the
// errors and a PDF file written are shown.
void PrintComplaintTo(int recnum, const PrintOutput& output)
{
    const Complaints::PrintResult r = Complaints::print(DM_data->db(), recnum, DM_data->LoginUserID, output);
    // A refusal and a failure both come back with done false; refused only picks the milder icon.
    // Returning here keeps a print that did not happen out of the system log.
    if (!r.done) {
        ShowMessage(r.message, QStringLiteral("系统提示"), r.refused ? MsgIcon::Information : MsgIcon::Error);
        return;
    }
    write_sys_log(DM_data->LoginUserID, ComplaintLogModule, Complaints::printLogRemark(r.code));
    if (!r.printedFile.isEmpty())
        ShowMessage(PdfWrittenText(r.printedFile), QStringLiteral("系统提示"), MsgIcon::Information);
}

// Describes to the base dialog the fields it owns itself: number, date, person, department and
// notes, with their captions and columns. The complaint's other fields are not listed here; the
// class adds their controls and passes their values through loadRecord() and writeFields().
RegisterEditSpec complaintEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmKefuToushuEdit");
    s.caption = QStringLiteral("投诉处理");
    s.numberCaption = QStringLiteral("投诉单号");
    s.dateCaption = QStringLiteral("投诉日期");
    s.personCaption = QStringLiteral("制 单 人");
    // none chosen: the operator is stored and shown
    s.presetPerson = false;
    s.personRequired = false;
    s.departRequired = false;
    s.dateColumn = QStringLiteral("TsDate");
    s.personColumn = QStringLiteral("ZDMan");
    s.departColumn = QStringLiteral("DepartID");
    s.notesColumn = QStringLiteral("TsNote");
    s.notesCaption = QStringLiteral("*投诉内容");
    s.locksByDisabling = true;
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

// A person combo of every role, filled when the dialog first shows a record.
ScopedComboBox* PersonCombo(QWidget* parent, const char* name)
{
    auto* combo = new ScopedComboBox(parent, ScopedComboBox::Typing::Person);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    return combo;
}

// Reduces SelectPerson() to a call with the combo alone, so both person fields of the dialog can
// hand the same function to withPicker().
void PickPerson(QComboBox* combo)
{
    SelectPerson(combo);
}

} // namespace

// ---------------------------------------------------------------- dialog

TFrmKefuToushuEdit::TFrmKefuToushuEdit(int handling, QWidget* parent)
    : TFrmRegisterEdit(Complaints::traits(), complaintEditSpec(), parent), m_handling(handling == 1 ? 1 : 0)
{
    // The base class has already created the common controls; these names are aliases for the same
    // widgets, not new ones. Changing one through either name changes both.
    EdtTscode = EdtNumber;
    DateTs = EdtDanDate;
    DateTs->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    DateTs->setCalendarPopup(true);
    CmbZDMan = CmbPerson;
    MemoTsNote = MemoNotes;
    // Tab leaves the memo instead of typing a tab character, so the keyboard can move on from it.
    MemoTsNote->setTabChangesFocus(true);
    const auto edit = [this](const char* name, const char* column) {
        return columnEdit(QLatin1String(name), QLatin1String(column));
    };
    EdtTsMan = edit("EdtTsMan", "TsMan");
    EdtTsTel = edit("EdtTsTel", "TsTel");
    EdtFixCode = edit("EdtFixCode", "FixCode");
    CmbBToushuMan = PersonCombo(this, "CmbBToushuMan");
    addField(QStringLiteral("*投 诉 人"), EdtTsMan);
    addField(QStringLiteral("*投诉电话"), EdtTsTel);
    addField(QStringLiteral("业务单号"), EdtFixCode);
    addField(QStringLiteral("*被投诉人"), withPicker(CmbBToushuMan, PickPerson));

    CmbChuliMan = PersonCombo(this, "CmbChuliMan");
    // The handling date lives in a line edit, so it can stay empty while a complaint is unhandled;
    // it travels as text in handledAtText in both directions.
    EdtChuliDate = addOptionalDate(QStringLiteral("EdtChuliDate"), true);
    CmbChuliFangan = new QComboBox(this);
    CmbChuliFangan->setObjectName(QStringLiteral("CmbChuliFangan"));
    // The position in this list is the handling kind itself: loadRecord() sets it as the index and
    // gather() reads it back. Reordering the names would change what the kinds already stored
    // mean.
    CmbChuliFangan->addItems(Complaints::handlingKindNames());
    EdtChuliMoney = edit("EdtChuliMoney", "ChuliMoney");
    // digits and the decimal point only
    EdtChuliMoney->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")),
                                                                EdtChuliMoney));
    EdtChuliNote = edit("EdtChuliNote", "ChuliNote");
    auto* handlingBox = new QGroupBox(QStringLiteral("处理"), this);
    auto* grid = new QGridLayout(handlingBox);
    // Counts half rows: at / 2 is the grid row, and an odd value selects the right-hand pair of
    // columns. The four single fields take 0 to 3 and fill rows 0 and 1; the note then starts at
    // 4, so its label goes to row 2, column 0 and its box covers columns 1 to 3. A wide field uses
    // up two halves and must start on an even count, or it would run past the fourth column.
    int at = 0;
    auto add = [&](const QString& caption, QWidget* w, int span = 1) {
        const int column = (at % 2) * 2;
        grid->addWidget(new QLabel(caption, handlingBox), at / 2, column);
        grid->addWidget(w, at / 2, column + 1, 1, span);
        at += span == 1 ? 1 : 2;
    };
    add(QStringLiteral("处 理 人"), withPicker(CmbChuliMan, PickPerson));
    add(QStringLiteral("处理日期"), EdtChuliDate);
    add(QStringLiteral("处理方式"), CmbChuliFangan);
    add(QStringLiteral("处罚金额"), EdtChuliMoney);
    add(QStringLiteral("处理说明"), EdtChuliNote, 3);
    setResultGrid(handlingBox);
    resize(620, 420);
    // Opening the empty complaint comes last because the overrides that fill the form write to the
    // controls created above. Calls made from here reach this class's own overrides, since its
    // base part is complete.
    setComplaint(0);
}

// Enters the handling step only for a saved complaint. With handling 1 but recnum 0 there is
// nothing to handle yet, so the dialog opens as an ordinary new entry.
void TFrmKefuToushuEdit::setComplaint(int recnum)
{
    if (m_handling == 1 && recnum > 0)
        openStep(recnum);
    else
        openRecord(recnum, false);
}

// Fills both person combos. A failed query is caught and logged here, so it does not stop the
// dialog from opening. If the first fill throws, the second is not tried.
void TFrmKefuToushuEdit::prepareFields()
{
    try {
        FillPersonCombo(CmbBToushuMan, -1);
        FillPersonCombo(CmbChuliMan, -1);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), windowTitle());
    }
}

void TFrmKefuToushuEdit::loadRecord(int key, const QSqlRecord& row)
{
    // Without a key the row is not read at all; a default Complaint clears the controls, so
    // nothing of an earlier record stays behind.
    const Complaints::Complaint c = key > 0 ? Complaints::fromRecord(row) : Complaints::Complaint{};
    EdtTsMan->setText(c.complainant);
    EdtTsTel->setText(c.phone);
    EdtFixCode->setText(c.businessCode);
    ComboShowStoredCode(CmbBToushuMan, c.accused, c.accused);
    ComboShowStoredCode(CmbChuliMan, c.handler, c.handler);
    EdtChuliDate->setText(c.handledAtText);
    CmbChuliFangan->setCurrentIndex(c.handlingKind);
    EdtChuliMoney->setText(c.amountText);
    EdtChuliNote->setText(c.handlingNote);
}

// Builds the complaint from the controls as they stand, common fields included. A control added to
// the dialog has to be read here as well as set in loadRecord(), or its value would be shown but
// neither checked nor written.
Complaints::Complaint TFrmKefuToushuEdit::gather() const
{
    Complaints::Complaint c;
    c.recnum = key();
    c.code = EdtTscode->text();
    c.date = DateTs->dateTime();
    c.complainant = EdtTsMan->text();
    c.phone = EdtTsTel->text();
    c.businessCode = EdtFixCode->text();
    c.recorder = ComboSelectedCode(CmbZDMan);
    c.accused = ComboSelectedCode(CmbBToushuMan);
    c.note = MemoTsNote->toPlainText();
    // A negative ID from the combo becomes 0, the value used for no department.
    c.departId = std::max(0, ComboSelectedID(CmbDepart));
    c.handler = ComboSelectedCode(CmbChuliMan);
    c.handledAtText = EdtChuliDate->text();
    c.handlingKind = CmbChuliFangan->currentIndex();
    c.amountText = EdtChuliMoney->text();
    c.handlingNote = EdtChuliNote->text();
    return c;
}

// Checks the same gathered value that writeFields() later turns into columns. An empty text means
// the complaint is accepted; otherwise the text goes to refuse(), whose result is returned.
bool TFrmKefuToushuEdit::checkFields()
{
    const QString refusal = Complaints::check(gather());
    return refusal.isEmpty() || refuse(refusal, nullptr);
}

void TFrmKefuToushuEdit::writeFields(QVariantMap& fields) const
{
    // The step has to be tested first: a complaint being handled also has a key above 0 and would
    // otherwise be taken for a modification. A plain record with key 0 is an addition.
    const Complaints::Mode mode = inStep() ? Complaints::Mode::Handle
                                  : key() > 0 ? Complaints::Mode::Modify
                                              : Complaints::Mode::Add;
    const QVariantMap own = Complaints::columns(gather(), mode, DM_data->LoginUserID, GetServerDateTime());
    // insert() replaces a value already stored under the same column, so where the base has filled
    // a column too, this complaint's value wins.
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        fields.insert(it.key(), it.value());
}

// Names the controls and columns that belong to the handling, as opposed to the complaint itself.
// The control list and Complaints::handlingColumns() describe the same part from two sides, so a
// new handling field has to be added to both.
RegisterEditStep TFrmKefuToushuEdit::stepMode() const
{
    RegisterEditStep step{QStringLiteral("投诉处罚处理"), RightHandle,
                          {CmbChuliMan, EdtChuliDate, CmbChuliFangan, EdtChuliMoney, EdtChuliNote},
                          Complaints::handlingColumns()};
    step.wholeTitle = true;
    // a complaint may be handled as it is entered
    step.inputWhenAdding = true;
    return step;
}

// The order differs from the layout: the complaint text comes last, after the handling fields. A
// new control needs its own place in this list.
QList<QWidget*> TFrmKefuToushuEdit::entryOrder() const
{
    return {EdtTscode,     DateTs,      EdtTsMan,       EdtTsTel,      EdtFixCode,   CmbPerson, CmbBToushuMan,
            CmbDepart,     CmbChuliMan, EdtChuliDate,   CmbChuliFangan, EdtChuliMoney, EdtChuliNote, MemoTsNote};
}

bool TFrmKefuToushuEdit::saveRecord()
{
    const bool done = TFrmRegisterEdit::saveRecord();
    // Once true it stays true, so a later save that fails does not hide an earlier one from the
    // caller of ShowComplaint().
    m_saved = m_saved || done;
    return done;
}

void TFrmKefuToushuEdit::printSaved(const PrintOutput& output)
{
    // the complaint counts its prints on its own row
    PrintComplaintTo(key(), output);
}

bool ShowComplaint(int recnum, int handling)
{
    TFrmKefuToushuEdit dialog(handling, QApplication::activeWindow());
    dialog.setComplaint(recnum);
    // The result of exec() is not used: the user may save and then dismiss the dialog, so saved()
    // is what tells whether anything was written.
    dialog.exec();
    return dialog.saved();
}

// ---------------------------------------------------------------- list

RegisterSpec TFrmKefuToushu::listSpec()
{
    using F = FilterControl;
    // filter() passes on only the position chosen here: 0 is the complaint date, 1 the print date
    // and 2 the handling date. The order must therefore match what Complaints::statement()
    // expects.
    const QList<FilterOption> dateKinds{{QStringLiteral("投诉日期"), QStringLiteral("a.TsDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("处理日期"), QStringLiteral("a.ChuliDate")}};
    auto person = [](const char* name, const char* label, const char* column) {
        return F::labelledPerson(QLatin1String(name), QString::fromUtf8(label), QLatin1String(column),
                                 [](QComboBox* combo) { SelectPerson(combo); });
    };
    RegisterSpec c;
    c.traits = Complaints::traits();
    c.objectName = QStringLiteral("FrmKefuToushu");
    c.name = QStringLiteral("Toushu");
    c.commonFilters = false;
    c.stateFilter = false;
    c.queryOnShow = true;
    c.viewOnDoubleClick = false;
    // the statement reads the controls itself (filter())
    c.filters = {
        F::dateRange({QStringLiteral("CBDate"), QStringLiteral("CmbDateKind"), QStringLiteral("DateFrom"),
                      QStringLiteral("DateTo")},
                     {}, dateKinds, 0),
        F::text(QStringLiteral("EdtTsMan"), QStringLiteral("投 诉 人"), QStringLiteral("a.TsMan")),
        F::text(QStringLiteral("EdtTsTel"), QStringLiteral("投诉电话"), QStringLiteral("a.TsTel")),
        F::text(QStringLiteral("EdtTscode"), QStringLiteral("投诉单号"), QStringLiteral("a.Tscode")),
        F::text(QStringLiteral("EdtFixCode"), QStringLiteral("业务单号"), QStringLiteral("a.FixCode")),
        F::text(QStringLiteral("EdtTsNote"), QStringLiteral("投诉内容"), QStringLiteral("a.TsNote")),
        F::text(QStringLiteral("EdtChuliNote"), QStringLiteral("处理说明"), QStringLiteral("a.ChuliNote")),
        F::choice(QStringLiteral("CmbChuliState"), QStringLiteral("处理状态"),
                  {QStringLiteral("未处理"), QStringLiteral("已处理")}, {}),
        F::choice(QStringLiteral("CmbPrintState"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, {}),
        F::choice(QStringLiteral("CmbFangshi"), QStringLiteral("处罚方式"), Complaints::handlingKindListNames(), {}),
        F::master(QStringLiteral("CmbDepart"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        person("CmbBToushuMan", "被投诉人", "a.BToushuMan"),
        person("CmbZDMan", "制 单 人", "a.ZDMan"),
        person("CmbChuliMan", "处 理 人", "a.ChuliMan"),
    };
    c.panelHeight = 140;
    // The row colour and the totals look up ChuliDate, and the totals also ChuliMoney, by these
    // field names; renaming one means changing it there too.
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("TsDate"), QStringLiteral("投诉日期"), 120},
                 {QStringLiteral("Tscode"), QStringLiteral("投诉单号"), 100},
                 {QStringLiteral("FixCode"), QStringLiteral("业务单号"), 100},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("TsMan"), QStringLiteral("投诉人"), 70},
                 {QStringLiteral("TsTel"), QStringLiteral("投诉电话"), 100},
                 {QStringLiteral("BToushuManName"), QStringLiteral("被投诉人"), 60},
                 {QStringLiteral("TsNote"), QStringLiteral("投诉内容"), 200},
                 {QStringLiteral("ChuliFlag"), QStringLiteral("处理状态"), 60},
                 {QStringLiteral("ChuliManName"), QStringLiteral("处理人"), 60},
                 {QStringLiteral("ChuliDate"), QStringLiteral("处理日期"), 120},
                 {QStringLiteral("ChuliFangshi"), QStringLiteral("处理方式"), 60},
                 {QStringLiteral("ChuliMoney"), QStringLiteral("处罚金额"), 80},
                 {QStringLiteral("ChuliNote"), QStringLiteral("处理说明"), 150},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60}};
    c.exportTitle = QStringLiteral("投诉表");
    // The flag in the second parameter is not used, and the result of ShowComplaint() is dropped.
    // Handling 0 keeps this path apart from the handling button.
    c.openEditor = [](int key, bool) { ShowComplaint(key, 0); };
    return c;
}

TFrmKefuToushu::TFrmKefuToushu(QWidget* parent) : TFrmRegisterList(listSpec(), parent)
{
    BtnHandle = Toolbar->addButton(QStringLiteral("BtnHandle"), QStringLiteral("处罚"));
    // Stays disabled until updateRowButtons() finds a row that may be handled.
    BtnHandle->setEnabled(false);
    connect(BtnHandle, &QToolButton::clicked, this, &TFrmKefuToushu::BtnHandleClick);
    Toolbar->setButtons({BtnQuery, BtnClose, BtnAdd, BtnModify, BtnDelete, BtnPrint, BtnHandle, Toolbar->BtnExport,
                         Toolbar->BtnColumns, Toolbar->BtnSearch, Toolbar->BtnExit});
    GridModel* model = DBGrid1->gridModel();
    // Runs per row and finds the field by name each time, so it follows the model's current field
    // order. A row whose ChuliDate is null turns red; if the field is absent, as before any data
    // has arrived, an invalid QColor sets no colour.
    model->setRowColor([model](const GridModel::Row& row) {
        const int handled = model->fieldIndex(QStringLiteral("ChuliDate"));
        return handled >= 0 && row.at(handled).isNull() ? QColor(Qt::red) : QColor();
    });
}

void TFrmKefuToushu::showEvent(QShowEvent* event)
{
    // Read before the base handles the event, so a button update made while the list is being
    // shown already sees the right. It is read again at each show.
    m_rightHandle = HasRight(RightHandle);
    TFrmRegisterList::showEvent(event);
}

// Starts with the date range ticked, which filter() reports as byDate; without it the first query
// would not be limited by date.
void TFrmKefuToushu::prepareFilters()
{
    qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBDate")))->setChecked(true);
}

// Collects the panel into a plain value. The controls are found by the object names given in
// listSpec(), and the combo and date pointers are used without a null test, so a control renamed
// there must be renamed here too.
Complaints::Filter TFrmKefuToushu::filter() const
{
    auto text = [this](const char* name) { return Panel->text(QLatin1String(name)); };
    auto combo = [this](const char* name) { return qobject_cast<const QComboBox*>(Panel->control(QLatin1String(name))); };
    auto date = [this](const char* name) {
        return qobject_cast<const QDateTimeEdit*>(Panel->control(QLatin1String(name)))->date();
    };
    Complaints::Filter f;
    f.byDate = Panel->isTicked(QStringLiteral("CBDate"));
    // currentIndex() is -1 when nothing is selected; max() turns that into 0, the first entry. The
    // two state combos below are treated alike.
    f.dateKind = std::max(0, combo("CmbDateKind")->currentIndex());
    f.from = date("DateFrom");
    f.to = date("DateTo");
    f.complainant = text("EdtTsMan");
    f.phone = text("EdtTsTel");
    f.code = text("EdtTscode");
    f.businessCode = text("EdtFixCode");
    f.note = text("EdtTsNote");
    f.handlingNote = text("EdtChuliNote");
    f.handlingState = std::max(0, combo("CmbChuliState")->currentIndex());
    f.printState = std::max(0, combo("CmbPrintState")->currentIndex());
    // The list has one entry ahead of the kinds, so the index is shifted down: entry 0 gives -1
    // for no restriction, entry 1 gives kind 0. Unlike the states above, -1 is kept here because 0
    // is a real kind.
    f.handlingKind = combo("CmbFangshi")->currentIndex() - 1;
    f.departId = std::max(0, ComboSelectedID(combo("CmbDepart")));
    f.accused = ComboSelectedCode(combo("CmbBToushuMan"));
    f.recorder = ComboSelectedCode(combo("CmbZDMan"));
    f.handler = ComboSelectedCode(combo("CmbChuliMan"));
    return f;
}

SqlCondition TFrmKefuToushu::statement() const
{
    return Complaints::statement(filter());
}

QString TFrmKefuToushu::sumsText() const
{
    const GridModel* m = DBGrid1->gridModel();
    const int handledField = m->fieldIndex(QStringLiteral("ChuliDate"));
    int handled = 0;
    // Counts over the loaded records, not the database, using the same null test as the row
    // colour. With 10 records of which 3 have a handling date, the line reads 7 unhandled and 3
    // handled.
    for (int r = 0; r < m->recordCount(); ++r)
        if (!m->value(r, handledField).isNull())
            ++handled;
    // "未处理：：" as the form has always shown it
    return QStringLiteral("未处理：：%1条  已处理：%2条  处罚金额：%3")
        .arg(m->recordCount() - handled)
        .arg(handled)
        .arg(money(fieldSum(QStringLiteral("ChuliMoney"))));
}

void TFrmKefuToushu::updateRowButtons()
{
    TFrmRegisterList::updateRowButtons();
    // The button is null until the constructor has added it, so the test covers a call that comes
    // earlier. Handling then needs the right, a selected record and a row not yet closed.
    if (BtnHandle)
        BtnHandle->setEnabled(m_rightHandle && currentKey() > 0 && !rowApproved());
}

void TFrmKefuToushu::BtnHandleClick()
{
    // Works out the button state afresh and then trusts it, so a direct call of this slot obeys
    // the same conditions as a click.
    updateRowButtons();
    if (!BtnHandle->isEnabled())
        return;
    ShowComplaint(currentKey(), 1);
    // Queries again whether or not the dialog saved, so the row's colour and the totals reflect
    // the current data.
    QueryClick();
}

void TFrmKefuToushu::printRow(const PrintOutput& output)
{
    PrintComplaintTo(currentKey(), output);
}
