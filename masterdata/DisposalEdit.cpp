/*
 * Finds a registered item by its code, records how it was disposed of, and lists the disposed
 * items for viewing, restoring and printing. ItemChooser turns the typed code into an item and
 * emits itemChanged; the dialog answers by loading that item's disposal into m_record and the
 * boxes. On saving, the boxes are laid over m_record, checked and handed to ItemDisposal, together
 * with the print output if one was chosen. The list opens its editor through a callback and then
 * repeats its query. Dialog and list keep only a reference to the Kind, which must outlive them.
 */
#include "masterdata/DisposalEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/DocumentPrint.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "masterdata/UntPickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/DropDownPicker.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/LeavingRule.h"
#include "widgets/NumberInput.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Matches the input mask of the date box; an invalid date gives an empty string.
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// ---------------------------------------------------------- the chooser

ItemChooser::ItemChooser(const QString& codeLabel, const QString& infoTitle, QWidget* parent) : QWidget(parent)
{
    EdtCarCPH = new QLineEdit(this);
    EdtCarCPH->setObjectName(QStringLiteral("EdtCarCPH"));
    EdtCarCPH->installEventFilter(this);
    // a save that takes no focus looks a changed code up first, as leaving
    // does; a code that finds nothing stops it with the look-up's one word
    SetLeavingRule(EdtCarCPH, [this] { return EdtCarCPH->text().trimmed() == m_lookedUp || lookUp(); });
    BtnPick = PickerButton(QStringLiteral("BtnPick"), this);
    BtnChaxun = new QToolButton(this);
    BtnChaxun->setObjectName(QStringLiteral("BtnChaxun"));
    BtnChaxun->setText(QStringLiteral("查询"));
    // A click leaves the focus in the code box, so it causes no FocusOut and the code is looked up
    // once, by the click alone.
    BtnChaxun->setFocusPolicy(Qt::NoFocus);
    auto* query = new QGroupBox(QStringLiteral("查询条件>>"), this);
    auto* queryRow = new QHBoxLayout(query);
    queryRow->addWidget(new QLabel(codeLabel, query));
    queryRow->addWidget(FieldWithPicker(EdtCarCPH, BtnPick), 1);
    queryRow->addWidget(BtnChaxun);
    connect(BtnPick, &QPushButton::clicked, this, &ItemChooser::pick);
    connect(BtnChaxun, &QToolButton::clicked, this, &ItemChooser::lookUp);

    GrpInfo = new QGroupBox(infoTitle, this);
    GrpInfo->setObjectName(QStringLiteral("GrpInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(query);
    layout->addWidget(GrpInfo);
}

// With "A01" shown, " a01 " still names it and "A02" does not. The test of m_id keeps an empty box
// from matching the empty code of no item.
bool ItemChooser::holdsTypedCode() const
{
    return m_id > 0 && EdtCarCPH->text().trimmed().compare(m_code, Qt::CaseInsensitive) == 0;
}

// Showing none (0 or less) counts as success. fillInfo writes into local variables, so code and
// version change only after a complete read; a failed one clears the item. All members are set
// before itemChanged goes out, so that its receivers already see the new item. The box takes the
// stored spelling, and m_lookedUp takes it too, so that leaving the box starts no second search.
bool ItemChooser::showItem(int id)
{
    if (id <= 0) {
        clearItem();
        return true;
    }
    QString code, version;
    if (!fillInfo(id, &code, &version)) {
        clearItem();
        ShowError(readFailedText());
        return false;
    }
    m_id = id;
    m_code = code;
    m_version = version;
    m_lookedUp = code;
    EdtCarCPH->setText(code);
    emit itemChanged(id);
    return true;
}

// The read-only box also closes the ways that bypass the buttons: lookUp and pick both return
// early on it, the latter being what a double click calls.
void ItemChooser::setLocked(bool locked)
{
    EdtCarCPH->setReadOnly(locked);
    BtnPick->setEnabled(!locked);
    BtnChaxun->setEnabled(!locked);
}

// Leaves the text in the code box alone, so that a mistyped code can be corrected. The signal with
// 0 makes the dialog drop the disposal record it had loaded.
void ItemChooser::clearItem()
{
    m_id = 0;
    m_code.clear();
    m_version.clear();
    clearInfo();
    emit itemChanged(0);
}

void ItemChooser::clearInfo()
{
    // The search also reaches boxes nested in inner widgets. Other kinds of widgets are not
    // emptied, so a chooser that shows its item in such ones needs its own clearInfo.
    for (QLineEdit* e : GrpInfo->findChildren<QLineEdit*>())
        e->clear();
    for (QComboBox* c : GrpInfo->findChildren<QComboBox*>())
        c->setCurrentIndex(-1);
}

// An empty or locked box returns true and keeps the item shown, as there is nothing to search for.
bool ItemChooser::lookUp()
{
    const QString code = EdtCarCPH->text().trimmed();
    if (code.isEmpty() || EdtCarCPH->isReadOnly())
        return true;
    // Remembered before the search, so that leaving the box again with the same failed code does
    // not repeat the message. The query button searches regardless.
    m_lookedUp = code;
    const int found = findInUse(code);
    if (found > 0) {
        showItem(found);
        return true;
    }
    // a code that finds nothing leaves no item behind it
    clearItem();
    if (found == 0)
        ShowInfo(ItemDisposal::UnknownCodeText);
    else
        ShowError(readFailedText());
    return false;
}

void ItemChooser::pick()
{
    if (EdtCarCPH->isReadOnly())
        return;
    // The look-up reads the code from the box, so the picker must have written its choice there
    // before it emits picked.
    TDropDownPicker* picker = openPicker(EdtCarCPH);
    connect(picker, &TDropDownPicker::picked, this, &ItemChooser::lookUp);
}

// The double click is swallowed, so the line edit does not also select a word. Losing the focus
// while a popup is open does not count as leaving, since the user may still be choosing. The focus
// event itself goes on to the base class and the box.
bool ItemChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtCarCPH) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            pick();
            return true;
        }
        // leaving the box looks a changed code up
        if (event->type() == QEvent::FocusOut && !QApplication::activePopupWidget())
            LeaveInput(EdtCarCPH);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------- the dialog

TDisposalEditDialog::TDisposalEditDialog(const ItemDisposal::Kind& kind, const Texts& texts, int printRight,
                                         ItemChooser* chooser, QWidget* parent)
    : MasterEditDialog(texts.caption, texts.caption, SaveAndClose, parent),
      Chooser(chooser),
      EdtCarCPH(chooser->EdtCarCPH),
      m_kind(kind),
      m_printRight(printRight)
{
    setRecordTable(kind.table);
    // The dialog becomes the chooser's owner and deletes it with its other children.
    chooser->setParent(this);
    LimitToColumn(EdtCarCPH, kind.table, kind.code);
    BtnSaveClose->setText(QStringLiteral("保存"));
    BtnSavePrint = new QPushButton(QStringLiteral("保存|打印"), this);
    BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnSaveClose) + 1, BtnSavePrint);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TDisposalEditDialog::BtnSavePrintClick);
    // The only way a disposal gets loaded: setItem does not call showDisposal itself but relies on
    // the chooser's signal.
    connect(chooser, &ItemChooser::itemChanged, this, &TDisposalEditDialog::showDisposal);

    CmbMethod = new DictComboBox(this);
    CmbMethod->setObjectName(QStringLiteral("CmbMethod"));
    CmbChuliDepart = new QComboBox(this);
    CmbChuliDepart->setObjectName(QStringLiteral("CmbChuliDepart"));
    BtnChuliDepart = PickerButton(QStringLiteral("BtnChuliDepart"), this);
    CmbChuliMan = new QComboBox(this);
    CmbChuliMan->setObjectName(QStringLiteral("CmbChuliMan"));
    BtnChuliMan = PickerButton(QStringLiteral("BtnChuliMan"), this);
    EdtChuliName = columnEdit(QStringLiteral("EdtChuliName"), QStringLiteral("ChuliName"));
    EdtChuliDate = new QLineEdit(this);
    EdtChuliDate->setObjectName(QStringLiteral("EdtChuliDate"));
    // Even when nothing is typed, the text of a masked box still holds the two dashes, so its
    // content has to go through DateOrNull and cannot be tested for emptiness.
    EdtChuliDate->setInputMask(QStringLiteral("9999-99-99;_"));
    MakeOptionalDateBox(EdtChuliDate);
    EdtChuliMoneys = columnEdit(QStringLiteral("EdtChuliMoneys"), QStringLiteral("ChuliMoneys"));
    SetNumberInput(EdtChuliMoneys, NumberInput::decimals());
    MemoChuliNote = columnMemo(QStringLiteral("MemoChuliNote"), QStringLiteral("ChuliNote"));
    connect(BtnChuliDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbChuliDepart); });
    connect(BtnChuliMan, &QPushButton::clicked, this, [this] { SelectPerson(CmbChuliMan, 4); });
    auto* disposal = new QGroupBox(texts.group, this);
    auto* grid = new QGridLayout(disposal);
    const QList<QPair<QString, QWidget*>> cells = {
        {texts.method, CmbMethod},
        {QStringLiteral("处理部门"), FieldWithPicker(CmbChuliDepart, BtnChuliDepart)},
        {QStringLiteral("处理人员"), FieldWithPicker(CmbChuliMan, BtnChuliMan)},
        {QStringLiteral("单位个人"), EdtChuliName},
        {texts.date, EdtChuliDate},
        {QStringLiteral("处理金额"), EdtChuliMoneys}};
    // Three fields to a row, each taking a label column and a box column: i = 4 lands in row 1,
    // columns 2 and 3. The note fills row 2 with its box across columns 1 to 5, so a seventh cell
    // (6 / 3 = 2) would collide with it.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first, disposal), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    grid->addWidget(new QLabel(texts.note, disposal), 2, 0);
    grid->addWidget(MemoChuliNote, 2, 1, 1, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooser);
    layout->addWidget(disposal);
    layout->addLayout(buttonRow());

    ApplyFormSkin(this);
    FillDictCombo(CmbMethod, 19);
    // Both fills share one try: if the departments fail, the persons are not filled either.
    try {
        FillScopedCombo(CmbChuliDepart, sckDepartments);
        FillPersonCombo(CmbChuliMan, 4);
    } catch (const QueryError&) {
        // logged; the dialog stays usable
    }
    BtnSavePrint->setEnabled(HasRight(printRight));
}

// The order matters. The login's person and department and today's date go in first, so that
// showItem can then replace them with what the item has stored. markUnmodified comes last, so that
// this filling does not count as the user's input.
void TDisposalEditDialog::setItem(int id, bool readOnly)
{
    setMode(readOnly ? View : id == 0 ? Add : Modify);
    CmbChuliMan->setCurrentIndex(-1);
    ComboSelectCode(CmbChuliMan, DM_data->LoginUserID);
    EdtChuliDate->setText(dayText(QDate::currentDate()));
    CmbChuliDepart->setCurrentIndex(-1);
    ComboSelectID(CmbChuliDepart, DM_data->LoginDepartID);
    if (id > 0)
        Chooser->showItem(id);
    Chooser->setLocked(readOnly);
    BtnSavePrint->setEnabled(!readOnly && HasRight(m_printRight));
    markUnmodified();
}

// Without an item, or after a failed read, only the record is emptied and the boxes keep their
// content. The second reset discards whatever a failed read may already have written.
void TDisposalEditDialog::showDisposal(int id)
{
    m_record = ItemDisposal::Record{};
    if (id <= 0 || !ItemDisposal::read(DM_data->db(), m_kind, id, &m_record)) {
        m_record = ItemDisposal::Record{};
        return;
    }
    const ItemDisposal::Record& d = m_record;
    ComboShowDictValue(CmbMethod, d.method);
    // an item without a handling department drops the preselected one
    ComboShowStoredID(CmbChuliDepart, d.depart, {});
    // A null method means no disposal has been recorded yet; the person and date preset by setItem
    // then stay as proposals.
    if (!d.method.isNull()) {
        CmbChuliMan->setCurrentIndex(-1);
        ComboShowStoredCode(CmbChuliMan, d.person.toString(), {});
        const QDate date = d.date.toDate();
        // Days before 1901-01-02 stand for no date: 1901-01-01 leaves the box empty, 1901-01-02 is
        // shown. An invalid date sorts before every valid one and leaves it empty too.
        EdtChuliDate->setText(d.date.isNull() || date < QDate(1901, 1, 2) ? QString() : dayText(date));
    }
    EdtChuliName->setText(d.name.toString());
    EdtChuliMoneys->setText(MoneyBoxText(d.amount));
    MemoChuliNote->setPlainText(d.note.toString());
}

void TDisposalEditDialog::BtnChaxunClick()
{
    Chooser->lookUp();
}

// Starts from the loaded record, so that what has no box here, such as the id, reaches the save
// unchanged.
ItemDisposal::Record TDisposalEditDialog::fields() const
{
    ItemDisposal::Record r = m_record;
    r.method = ComboDictValue(CmbMethod);
    const int depart = ComboSelectedID(CmbChuliDepart);
    // No department becomes a null that still carries the type int, not the number 0.
    r.depart = depart > 0 ? QVariant(depart) : QVariant(QMetaType::fromType<int>());
    r.person = NullableText(ComboSelectedCode(CmbChuliMan));
    r.name = NullableText(EdtChuliName->text());
    r.note = NullableText(MemoChuliNote->toPlainText());
    r.amount = CurrencyOrNull(EdtChuliMoneys->text());
    r.date = DateOrNull(EdtChuliDate->text());
    return r;
}

// saveRecord sets the focus on the result without testing it, so each Field that the check can
// name needs a case here.
QWidget* TDisposalEditDialog::fieldWidget(ItemDisposal::Field field) const
{
    switch (field) {
    case ItemDisposal::Field::Code: return EdtCarCPH;
    case ItemDisposal::Field::Method: return CmbMethod;
    case ItemDisposal::Field::Depart: return CmbChuliDepart;
    case ItemDisposal::Field::Person: return CmbChuliMan;
    }
    return nullptr;
}

// Nothing is written before the check has passed, and a refusal puts the focus on the box it
// concerns. A return of false leaves the input as it stands.
bool TDisposalEditDialog::saveRecord()
{
    if (mode() == View)
        return false;
    ItemDisposal::Record r = fields();
    // The typed code goes in beside the record, because the record alone cannot show that the box
    // now names another item than the one loaded.
    if (const auto refusal = ItemDisposal::check(m_kind, r, EdtCarCPH->text())) {
        ShowInfo(refusal->message);
        fieldWidget(refusal->field)->setFocus();
        return false;
    }
    // a disposal date that is no date becomes the server's day
    if (r.date.isNull()) {
        // The day is written into the box and read back from it, so that screen and record agree.
        EdtChuliDate->setText(dayText(GetServerDateTime().date()));
        r.date = DateOrNull(EdtChuliDate->text());
    }
    const StepOutcome out = ItemDisposal::save(DM_data->db(), m_kind, r, DM_data->LoginUserID, m_output);
    if (!out.done()) {
        ShowInfo(out.message);
        return false;
    }
    // Becomes the base for the next call of fields and the source of itemId.
    m_record = r;
    ShowInfo(out.message);
    return true;
}

// The slot is public and can be called without a click, hence the test of the button. The output
// is chosen before anything is saved, so cancelling the choice leaves the data untouched.
void TDisposalEditDialog::BtnSavePrintClick()
{
    if (!BtnSavePrint->isEnabled())
        return;
    m_output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    if (!m_output)
        return;
    const bool saved = checkedSave();
    // Cleared whether the save succeeded or not; otherwise a later plain save would still carry
    // the output and print.
    m_output.reset();
    if (!saved)
        return;
    markUnmodified();
    accept();
}

// ---------------------------------------------------------- the list

TDisposalList::TDisposalList(const QueryListConfig& config, const ItemDisposal::Kind& kind, const Setup& setup,
                             std::function<void(int id)> editor, QWidget* parent)
    : TFrmQueryList(config, parent), m_kind(kind), m_setup(setup), m_editor(std::move(editor))
{
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnView = Toolbar->addButton(QStringLiteral("BtnView"), QStringLiteral("查看"));
    BtnRestore = Toolbar->addButton(QStringLiteral("BtnRestore"), QStringLiteral("恢复"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    Toolbar->setButtons({BtnAdd, BtnView, BtnRestore, BtnPrint, BtnQuery, Toolbar->BtnColumns, Toolbar->BtnSearch,
                         Toolbar->BtnExport, BtnClose, Toolbar->BtnExit});
    connect(BtnAdd, &QToolButton::clicked, this, &TDisposalList::BtnAddClick);
    connect(BtnView, &QToolButton::clicked, this, &TDisposalList::BtnViewClick);
    connect(BtnRestore, &QToolButton::clicked, this, &TDisposalList::BtnRestoreClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TDisposalList::BtnPrintClick);
    // A double click runs the same slot as the button and so meets the same test of the right.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TDisposalList::BtnViewClick);
}

// The print right is asked again each time the list is shown. The other three buttons stay
// clickable and name the missing right when pressed.
void TDisposalList::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    BtnPrint->setEnabled(HasRight(m_setup.printRight));
}

// Only rows with the lowest bit of the flag column set are listed: a value of 3 qualifies, 2 does
// not. The alias a must be the one that listStatement gives the register's table. The member's own
// conditions come last, after the panel's.
SqlCondition TDisposalList::statement() const
{
    FilterBuilder f;
    f.departScope(QStringLiteral("a"));
    f.add(QStringLiteral(" and a.%1 & 1 = 1").arg(m_kind.flag));
    Panel->appendConditions(f);
    addConditions(f);
    return ItemDisposal::listStatement(m_kind, f.conditions());
}

QString TDisposalList::sumsText() const
{
    return m_setup.sumLabel + fieldSum(QStringLiteral("ChuliMoneys")).toString(2);
}

QString TDisposalList::totalText(int shown) const
{
    return QStringLiteral("合计：") + QString::number(shown);
}

// A list that was never queried stays empty after an edit instead of filling itself unasked.
void TDisposalList::requery()
{
    if (isQueried())
        QueryClick();
}

void TDisposalList::BtnAddClick()
{
    if (!HasRight(m_setup.addRight)) {
        ShowMessage(QStringLiteral("你没有权限添加！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // The query is repeated as soon as the editor returns, whatever the user did there. The
    // callback must therefore block until its dialog is closed, or the list would miss the change.
    m_editor(0);
    requery();
}

void TDisposalList::BtnViewClick()
{
    if (!HasRight(m_setup.viewRight)) {
        ShowMessage(QStringLiteral("你没有权限查看及修改！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (DBGrid1->recordCount() == 0)
        return;
    // The id comes from the current row, so the list statement has to deliver the column named by
    // the kind's key.
    m_editor(current(m_kind.key).toInt());
    requery();
}

// Right, row and question are settled in this order before any data changes. After a failure the
// list is not queried again and keeps its rows.
void TDisposalList::BtnRestoreClick()
{
    if (!HasRight(m_setup.restoreRight)) {
        ShowMessage(QStringLiteral("你没有权限恢复！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (DBGrid1->recordCount() == 0)
        return;
    if (AskYesNo(m_setup.restoreQuestion) != IDYES)
        return;
    const StepOutcome out =
        ItemDisposal::restore(DM_data->db(), m_kind, current(m_kind.key).toInt(), DM_data->LoginUserID);
    if (!out.done()) {
        ShowError(out.message);
        return;
    }
    ShowInfo(out.message);
    requery();
}

// Tests the button because the slot can also be called directly. Success is silent and leaves the
// list as it is; only a failure is reported.
void TDisposalList::BtnPrintClick()
{
    if (!BtnPrint->isEnabled() || DBGrid1->recordCount() == 0)
        return;
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    const StepOutcome out =
        ItemDisposal::print(DM_data->db(), m_kind, current(m_kind.key).toInt(), DM_data->LoginUserID, *output);
    if (!out.done())
        ShowError(out.message);
}
