#include "customers/UntKefuToushu.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/UntPickers.h"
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
using Complaints::RightModify;
using Complaints::RightPrint;

const QString ComplaintLogModule = QStringLiteral("投诉处理");

// Counts, renders and sends a print of a saved complaint, then logs it; the
// errors and a PDF file written are shown.
void PrintComplaintTo(int recnum, const PrintOutput& output)
{
    const Complaints::PrintResult r = Complaints::print(DM_data->db(), recnum, DM_data->LoginUserID, output);
    if (!r.done) {
        ShowMessage(r.message, QStringLiteral("系统提示"), r.refused ? MsgIcon::Information : MsgIcon::Error);
        return;
    }
    write_sys_log(DM_data->LoginUserID, ComplaintLogModule, Complaints::printLogRemark(r.code));
    if (!r.printedFile.isEmpty())
        ShowMessage(PdfWrittenText(r.printedFile), QStringLiteral("系统提示"), MsgIcon::Information);
}

// A person combo of every role with its picker button.
QWidget* PersonField(QWidget* parent, ScopedComboBox*& combo, const char* name)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    combo = new ScopedComboBox(box, ScopedComboBox::Typing::Person);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    QPushButton* pick = PickerButton(QStringLiteral("Btn") + QLatin1String(name).mid(3), box);
    QObject::connect(pick, &QPushButton::clicked, combo, [combo] { SelectPerson(combo); });
    row->addWidget(combo, 1);
    row->addWidget(pick);
    return box;
}

} // namespace

// ---------------------------------------------------------------- dialog

TFrmKefuToushuEdit::TFrmKefuToushuEdit(int handling, QWidget* parent)
    : MasterEditDialog(handling == 1 ? QStringLiteral("投诉处罚处理") : QStringLiteral("投诉处理"),
                       handling == 1 ? QStringLiteral("投诉处罚处理") : QStringLiteral("投诉处理"), SaveAndClose,
                       parent),
      m_handling(handling == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("FrmKefuToushuEdit"));
    BtnSaveClose->setText(QStringLiteral("保存"));
    BtnSavePrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
    BtnSavePrint->setAutoDefault(false);
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnSaveClose), BtnSavePrint);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmKefuToushuEdit::BtnSavePrintClick);

    setRecordTable(QStringLiteral("Tscl"));
    const auto edit = [this](const char* name, const char* column) {
        return columnEdit(QLatin1String(name), QLatin1String(column));
    };
    EdtTscode = edit("EdtTscode", "Tscode");
    DateTs = new QDateTimeEdit(this);
    DateTs->setObjectName(QStringLiteral("DateTs"));
    DateTs->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    DateTs->setCalendarPopup(true);
    EdtTsMan = edit("EdtTsMan", "TsMan");
    EdtTsTel = edit("EdtTsTel", "TsTel");
    EdtFixCode = edit("EdtFixCode", "FixCode");
    QWidget* recorder = PersonField(this, CmbZDMan, "CmbZDMan");
    QWidget* accused = PersonField(this, CmbBToushuMan, "CmbBToushuMan");
    auto* departBox = new QWidget(this);
    auto* departRow = new QHBoxLayout(departBox);
    departRow->setContentsMargins(0, 0, 0, 0);
    CmbDepart = new ScopedComboBox(departBox, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbDepart->setEditable(true);
    QPushButton* pickDepart = PickerButton(QStringLiteral("BtnDepart"), departBox);
    connect(pickDepart, &QPushButton::clicked, CmbDepart, [this] { SelectDepartment(CmbDepart); });
    departRow->addWidget(CmbDepart, 1);
    departRow->addWidget(pickDepart);
    MemoTsNote = columnMemo(QStringLiteral("MemoTsNote"), QStringLiteral("TsNote"));
    MemoTsNote->setTabChangesFocus(true);

    QWidget* handler = PersonField(this, CmbChuliMan, "CmbChuliMan");
    EdtChuliDate = new QLineEdit(this);
    EdtChuliDate->setObjectName(QStringLiteral("EdtChuliDate"));
    EdtChuliDate->setInputMask(QStringLiteral("0000-00-00 00:00;_"));
    CmbChuliFangan = new QComboBox(this);
    CmbChuliFangan->setObjectName(QStringLiteral("CmbChuliFangan"));
    CmbChuliFangan->addItems(Complaints::handlingKindNames());
    EdtChuliMoney = edit("EdtChuliMoney", "ChuliMoney");
    // digits and the decimal point only
    EdtChuliMoney->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")),
                                                                EdtChuliMoney));
    EdtChuliNote = edit("EdtChuliNote", "ChuliNote");

    auto* complaint = new QGridLayout;
    int at = 0;
    auto add = [&](QGridLayout* g, const QString& caption, QWidget* w, int span = 1) {
        const int column = (at % 2) * 2;
        g->addWidget(new QLabel(caption, this), at / 2, column);
        g->addWidget(w, at / 2, column + 1, 1, span);
        at += span;
    };
    add(complaint, QStringLiteral("投诉单号"), EdtTscode);
    add(complaint, QStringLiteral("投诉日期"), DateTs);
    add(complaint, QStringLiteral("*投 诉 人"), EdtTsMan);
    add(complaint, QStringLiteral("*投诉电话"), EdtTsTel);
    add(complaint, QStringLiteral("业务单号"), EdtFixCode);
    add(complaint, QStringLiteral("制 单 人"), recorder);
    add(complaint, QStringLiteral("*被投诉人"), accused);
    add(complaint, QStringLiteral("部    门"), departBox);
    add(complaint, QStringLiteral("*投诉内容"), MemoTsNote, 3);
    auto* handlingBox = new QGroupBox(QStringLiteral("处理"), this);
    auto* handlingGrid = new QGridLayout(handlingBox);
    at = 0;
    add(handlingGrid, QStringLiteral("处 理 人"), handler);
    add(handlingGrid, QStringLiteral("处理日期"), EdtChuliDate);
    add(handlingGrid, QStringLiteral("处理方式"), CmbChuliFangan);
    add(handlingGrid, QStringLiteral("处罚金额"), EdtChuliMoney);
    add(handlingGrid, QStringLiteral("处理说明"), EdtChuliNote, 3);

    m_complaintFields = {DateTs, EdtTsMan, EdtTsTel, EdtFixCode, recorder, accused, departBox, MemoTsNote};
    m_handlingFields = handlingBox;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(complaint);
    layout->addWidget(handlingBox);
    layout->addLayout(buttonRow());
    resize(620, 420);
    ApplyFormSkin(this);

    try {
        for (QComboBox* persons : {static_cast<QComboBox*>(CmbZDMan), static_cast<QComboBox*>(CmbBToushuMan),
                                   static_cast<QComboBox*>(CmbChuliMan)})
            FillPersonCombo(persons, -1);
        FillScopedCombo(CmbDepart, sckDepartments);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), windowTitle());
    }
    setComplaint(0);
}

bool TFrmKefuToushuEdit::mayModify() const
{
    return HasRight(m_handling == 1 ? RightHandle : RightModify);
}

Complaints::Mode TFrmKefuToushuEdit::editMode() const
{
    if (m_recnum == 0)
        return Complaints::Mode::Add;
    return m_handling == 1 ? Complaints::Mode::Handle : Complaints::Mode::Modify;
}

void TFrmKefuToushuEdit::setComplaint(int recnum)
{
    const std::optional<Complaints::Complaint> c =
        recnum > 0 ? Complaints::read(DM_data->db(), recnum) : std::nullopt;
    m_recnum = c ? c->recnum : 0;
    setRecordVersion(c ? c->version : QString());
    DateTs->setDateTime(c && c->date.isValid() ? c->date : GetServerDateTime());
    EdtTscode->setText(c ? c->code : QString());
    EdtTsMan->setText(c ? c->complainant : QString());
    EdtTsTel->setText(c ? c->phone : QString());
    EdtFixCode->setText(c ? c->businessCode : QString());
    MemoTsNote->setPlainText(c ? c->note : QString());
    ComboShowStoredCode(CmbZDMan, c ? c->recorder : QString(), c ? c->recorderName : QString());
    ComboShowStoredCode(CmbBToushuMan, c ? c->accused : QString(), c ? c->accusedName : QString());
    ComboShowStoredID(CmbDepart, c ? c->departId : 0, c ? c->departName : QString());
    ComboShowStoredCode(CmbChuliMan, c ? c->handler : QString(), c ? c->handlerName : QString());
    EdtChuliDate->setText(c ? c->handledAtText : QString());
    CmbChuliFangan->setCurrentIndex(c ? c->handlingKind : -1);
    EdtChuliMoney->setText(c ? c->amountText : QString());
    EdtChuliNote->setText(c ? c->handlingNote : QString());
    enableFields();
    setMode(m_recnum > 0 ? Modify : Add);
    BtnSavePrint->setEnabled(canSave() && HasRight(RightPrint));
    markUnmodified();
}

void TFrmKefuToushuEdit::enableFields()
{
    const Complaints::Mode mode = editMode();
    for (QWidget* w : std::as_const(m_complaintFields))
        w->setEnabled(mode != Complaints::Mode::Handle);
    // the number is given at the first save; typed when modifying
    EdtTscode->setEnabled(mode == Complaints::Mode::Modify);
    m_handlingFields->setEnabled(mode != Complaints::Mode::Modify);
}

Complaints::Complaint TFrmKefuToushuEdit::gather() const
{
    Complaints::Complaint c;
    c.recnum = m_recnum;
    c.version = recordVersion();
    c.code = EdtTscode->text();
    c.date = DateTs->dateTime();
    c.complainant = EdtTsMan->text();
    c.phone = EdtTsTel->text();
    c.businessCode = EdtFixCode->text();
    c.recorder = ComboSelectedCode(CmbZDMan);
    c.accused = ComboSelectedCode(CmbBToushuMan);
    c.note = MemoTsNote->toPlainText();
    c.departId = std::max(0, ComboSelectedID(CmbDepart));
    if (editMode() != Complaints::Mode::Modify) {
        c.handler = ComboSelectedCode(CmbChuliMan);
        c.handledAtText = EdtChuliDate->text();
        c.handlingKind = CmbChuliFangan->currentIndex();
        c.amountText = EdtChuliMoney->text();
        c.handlingNote = EdtChuliNote->text();
    }
    return c;
}

bool TFrmKefuToushuEdit::saveRecord()
{
    const Complaints::Complaint c = gather();
    if (const QString refusal = Complaints::check(c); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return false;
    }
    const Complaints::SaveResult r = Complaints::save(DM_data->db(), c, editMode(), DM_data->LoginUserID);
    if (!r.saved) {
        // what was typed stays for another try
        if (r.refused)
            ShowWarning(r.message);
        else
            ShowError(r.message);
        return false;
    }
    m_recnum = r.recnum;
    setRecordVersion(r.version);
    m_saved = true;
    EdtTscode->setText(r.code);
    if (c.recorder.isEmpty())
        ComboShowStoredCode(CmbZDMan, DM_data->LoginUserID, DM_data->LoginUserName);
    ShowInfo(r.message);
    return true;
}

void TFrmKefuToushuEdit::BtnSavePrintClick()
{
    if (!canSave() || !HasRight(RightPrint))
        return;
    // the output first: a print that cannot go out saves nothing either
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    if (!output || !checkedSave())
        return;
    markUnmodified();
    PrintComplaintTo(m_recnum, *output);
    accept();
}

bool ShowComplaint(int recnum, int handling)
{
    TFrmKefuToushuEdit dialog(handling, QApplication::activeWindow());
    dialog.setComplaint(recnum);
    dialog.exec();
    return dialog.saved();
}

// ---------------------------------------------------------------- list

RegisterSpec TFrmKefuToushu::listSpec()
{
    using F = FilterControl;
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
    c.openEditor = [](int key, bool) { ShowComplaint(key, 0); };
    return c;
}

TFrmKefuToushu::TFrmKefuToushu(QWidget* parent) : TFrmRegisterList(listSpec(), parent)
{
    BtnHandle = Toolbar->addButton(QStringLiteral("BtnHandle"), QStringLiteral("处罚"));
    BtnHandle->setEnabled(false);
    connect(BtnHandle, &QToolButton::clicked, this, &TFrmKefuToushu::BtnHandleClick);
    Toolbar->setButtons({BtnQuery, BtnClose, BtnAdd, BtnModify, BtnDelete, BtnPrint, BtnHandle, Toolbar->BtnExport,
                         Toolbar->BtnColumns, Toolbar->BtnSearch, Toolbar->BtnExit});
    GridModel* model = DBGrid1->gridModel();
    model->setRowColor([model](const GridModel::Row& row) {
        const int handled = model->fieldIndex(QStringLiteral("ChuliDate"));
        return handled >= 0 && row.at(handled).isNull() ? QColor(Qt::red) : QColor();
    });
}

void TFrmKefuToushu::showEvent(QShowEvent* event)
{
    m_rightHandle = HasRight(RightHandle);
    TFrmRegisterList::showEvent(event);
}

void TFrmKefuToushu::prepareFilters()
{
    qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBDate")))->setChecked(true);
}

Complaints::Filter TFrmKefuToushu::filter() const
{
    auto text = [this](const char* name) { return Panel->text(QLatin1String(name)); };
    auto combo = [this](const char* name) { return qobject_cast<const QComboBox*>(Panel->control(QLatin1String(name))); };
    auto date = [this](const char* name) {
        return qobject_cast<const QDateTimeEdit*>(Panel->control(QLatin1String(name)))->date();
    };
    Complaints::Filter f;
    f.byDate = Panel->isTicked(QStringLiteral("CBDate"));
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
    if (BtnHandle)
        BtnHandle->setEnabled(m_rightHandle && currentKey() > 0 && !rowApproved());
}

void TFrmKefuToushu::BtnHandleClick()
{
    updateRowButtons();
    if (!BtnHandle->isEnabled())
        return;
    ShowComplaint(currentKey(), 1);
    QueryClick();
}

void TFrmKefuToushu::printRow(const PrintOutput& output)
{
    PrintComplaintTo(currentKey(), output);
}
