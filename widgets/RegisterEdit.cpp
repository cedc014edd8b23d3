/*
 * Builds and runs the entry dialog shared by register records; a subclass supplies its own fields
 * through virtual hooks, while traits and a spec supply captions, column names and rules.
 * openRecord lays out the common fields on its first call, fills them from the defaults or the
 * stored row, then decides which fields take input. Saving runs the checks, gathers column values
 * into a map and hands them to RegisterBook, which returns the key, version and number kept for
 * the next save or print. That key and version tie the steps together: opening, saving, resetting
 * and printing each read or replace them. A step opening follows the same path with a narrower set
 * of editable fields and written columns.
 */
#include "widgets/RegisterEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/QueryServices.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "widgets/FormSkin.h"
#include "widgets/MasterPicker.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The base class reads the spec's caption and flags before the members move traits and spec away,
// so the body has to use m_traits and m_spec, never the parameters.
TFrmRegisterEdit::TFrmRegisterEdit(RegisterTraits traits, RegisterEditSpec spec, QWidget* parent)
    : MasterEditDialog(spec.caption, spec.caption,
                       (spec.closesAfterSave ? SaveAndClose : SaveAndStay) | (spec.savesAndAdds ? SaveAndNew : 0),
                       parent),
      m_traits(std::move(traits)), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    // An alias for one of the base's two save buttons, not a new widget, so the text set on it
    // shows on that base button.
    BtnSaveRecord = m_spec.closesAfterSave ? BtnSaveClose : BtnSave;
    BtnSaveRecord->setText(m_spec.savesAndAdds ? QStringLiteral("保存关闭") : QStringLiteral("保存"));
    BtnSaveNew->setText(QStringLiteral("保存新增"));
    BtnSavePrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
    BtnSavePrint->setAutoDefault(false);
    BtnSavePrint->setVisible(m_traits.prints());
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnSaveClose), BtnSavePrint);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmRegisterEdit::BtnSavePrintClick);

    EdtNumber = new QLineEdit(this);
    EdtNumber->setObjectName(QStringLiteral("EdtNumber"));
    EdtNumber->setReadOnly(true);
    EdtDanDate = new QDateTimeEdit(this);
    EdtDanDate->setObjectName(QStringLiteral("EdtDanDate"));
    EdtDanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    CmbPerson = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbPerson->setObjectName(QStringLiteral("CmbPerson"));
    CmbDepart = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setMaximumHeight(60);
    setRecordTable(m_traits.table);
    // a department is saved only from an entry of its list; a person too,
    // unless a typed name will do
    if (m_spec.personRequired)
        requireList(CmbPerson, PersonsList(m_spec.personCaption, !m_spec.personChosen));
    if (m_spec.departRequired)
        requireList(CmbDepart, DepartmentsList(m_spec.departCaption));
    bindColumn(EdtNumber, m_traits.numberColumn);
    if (!m_spec.notesColumn.isEmpty())
        bindColumn(MemoNotes, m_spec.notesColumn);

    m_header = new QGridLayout;
    m_header->addWidget(new QLabel(m_spec.numberCaption, this), 0, 0);
    m_header->addWidget(EdtNumber, 0, 1);
    m_header->addWidget(new QLabel(m_spec.dateCaption, this), 0, 2);
    m_header->addWidget(EdtDanDate, 0, 3);
    // Cells are counted four to a row, a label and a field taking two. The number and the date
    // fill row 0, so cell 4 is the start of row 1; cell 6 would be row 1, column 2.
    m_nextCell = 4;
    m_main = new QVBoxLayout(this);
    m_main->addLayout(m_header);
    m_main->addStretch(1);
    // The stretch is the last item only until the button row is added, so it is fetched here;
    // setResultGrid later removes it by this pointer.
    m_fieldsEnd = m_main->itemAt(m_main->count() - 1)->spacerItem();
    m_main->addLayout(buttonRow());
    resize(760, 520);
}

void TFrmRegisterEdit::addField(const QString& label, QWidget* field, int span)
{
    // A wide field starts on a fresh row because it covers all four columns. With m_nextCell at 6,
    // 6 % 4 is 2, so 2 is added and the field goes to row 2, column 0; the cell left empty is not
    // used later.
    if (m_nextCell % 4 != 0 && span > 1)
        m_nextCell += 4 - m_nextCell % 4;
    const int row = m_nextCell / 4;
    const int column = m_nextCell % 4;
    m_header->addWidget(new QLabel(label, this), row, column);
    m_header->addWidget(field, row, column + 1, 1, span == 1 ? 1 : 3);
    m_nextCell += span == 1 ? 2 : 4;
}

void TFrmRegisterEdit::setResultGrid(QWidget* grid)
{
    // takeAt hands the spacer over to the caller, hence the delete. Clearing the pointer lets a
    // second call skip this and simply insert another grid above the buttons.
    if (m_fieldsEnd) {
        delete m_main->takeAt(m_main->indexOf(m_fieldsEnd));
        m_fieldsEnd = nullptr;
    }
    // Stretch factor 1 gives the grid the spare height the removed spacer used to take.
    m_main->insertWidget(m_main->indexOf(buttonRow()), grid, 1);
}

QWidget* TFrmRegisterEdit::withPicker(QComboBox* combo, std::function<void(QComboBox*)> picker)
{
    return picker ? ComboWithPicker(combo, picker, this) : combo;
}

QWidget* TFrmRegisterEdit::withButton(QLineEdit* edit, std::function<void()> click)
{
    // The button's name is built from the edit's object name, so that name must be set before this
    // call.
    return FieldWithPicker(edit, edit->objectName() + QStringLiteral("Pick"), std::move(click));
}

// Runs at the first opening rather than in the constructor, so that fields a subclass adds in its
// own constructor come before these. The skin is applied last, once these fields are in place.
void TFrmRegisterEdit::placeCommonFields()
{
    addField(m_spec.personCaption, withPicker(CmbPerson, m_spec.personPicker));
    addField(m_spec.departCaption, withPicker(CmbDepart, m_spec.departmentPicker));
    addField(m_spec.notesCaption, MemoNotes, 3);
    ApplyFormSkin(this);
}

QWidget* TFrmRegisterEdit::enterTarget(QWidget* from)
{
    const QList<QWidget*> order = entryOrder();
    // the focus may sit in a part of the field (a combo's or a date's edit)
    qsizetype at = -1;
    // Climbs from the focused widget through its parents until one is found in the order, stopping
    // at the dialog itself.
    for (QWidget* w = from; w && w != this && at < 0; w = w->parentWidget())
        at = order.indexOf(w);
    if (at < 0)
        return nullptr;
    // Searches forward only and does not wrap: from the last usable field the result is null. Null
    // entries in the order are passed over, so a subclass may leave gaps.
    for (qsizetype i = at + 1; i < order.size(); ++i)
        if (order.at(i) && order.at(i)->isVisibleTo(this) && FieldTakesInput(order.at(i)))
            return order.at(i);
    return nullptr;
}

bool TFrmRegisterEdit::mayModify() const
{
    // The answer depends on m_inStep, which openRecord therefore sets before it calls setMode and
    // canSave.
    return HasRight(m_inStep ? stepMode().right : m_traits.modifyRight());
}

void TFrmRegisterEdit::openStep(int key)
{
    // A one-time request: openRecord reads the flag and clears it, so a later plain openRecord
    // does not enter the step.
    m_stepAsked = true;
    openRecord(key, false);
    const RegisterEditStep step = stepMode();
    // Set after openRecord so that this title replaces the one given while opening. A step caption
    // is appended to the dialog's caption unless it is the whole title.
    setWindowTitle((step.wholeTitle ? step.caption : m_spec.caption + step.caption)
                   + (canSave() ? QString() : QStringLiteral("(无权限修改)")));
}

void TFrmRegisterEdit::lockForStep(const RegisterEditStep& step)
{
    // The common fields are added in case entryOrder() leaves them out. A step field that is in
    // neither list is not reached by this method, so subclasses must name their step fields in
    // entryOrder().
    const QList<QWidget*> common{EdtDanDate, CmbPerson, CmbDepart, MemoNotes};
    QList<QWidget*> fields = entryOrder();
    for (QWidget* w : common)
        if (!fields.contains(w))
            fields << w;
    for (QWidget* w : fields) {
        // The number is skipped because openRecord works out its lock separately.
        if (!w || w == EdtNumber)
            continue;
        // In the step, just its own fields are open. Outside it, a step field is closed unless it
        // is a common one or a new record is being added with inputWhenAdding; m_key must
        // therefore already hold the record being opened.
        const bool takesInput = m_inStep ? step.fields.contains(w)
                                : !step.fields.contains(w) || common.contains(w) || (step.inputWhenAdding && m_key <= 0);
        // When fields are locked by disabling, a line edit goes back to its own readOnlyField
        // setting, so that the read-only state is not used as a second lock.
        if (m_spec.locksByDisabling) {
            w->setEnabled(takesInput);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setReadOnly(e->property("readOnlyField").toBool());
        } else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!takesInput || e->property("readOnlyField").toBool());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setReadOnly(!takesInput);
        else
            w->setEnabled(takesInput);
    }
}

void TFrmRegisterEdit::openRecord(int key, bool view)
{
    // Done once, and not in the constructor, where virtual calls would not reach the subclass. The
    // flag is set first, so an exception from prepareFields does not make the next opening place
    // the fields twice.
    if (!m_prepared) {
        m_prepared = true;
        placeCommonFields();
        try {
            FillScopedCombo(CmbDepart, sckDepartments);
            FillPersonCombo(CmbPerson, m_spec.personRole);
        } catch (const QueryError& e) {
            // A failed list query is logged and the dialog still opens, with whatever entries the
            // combos have.
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), m_spec.caption);
        }
        prepareFields();
    }
    m_key = key;
    m_version.clear();
    // A new record or a view never counts as being in the step, even when openStep asked for it.
    m_inStep = m_stepAsked && key > 0 && !view;
    m_stepAsked = false;
    setMode(view ? View : key > 0 ? Modify : Add);
    BtnSavePrint->setEnabled(canSave() && HasRight(m_traits.printRight()));
    if (view)
        setWindowTitle(m_spec.caption + QStringLiteral("查看"));
    // Defaults are set for existing records too; the stored values below then replace those whose
    // column is named in the spec.
    EdtDanDate->setDateTime(GetServerDateTime());
    if (m_spec.presetPerson)
        ComboSelectCode(CmbPerson, DM_data->LoginUserID);
    else
        CmbPerson->setCurrentIndex(-1);
    CmbDepart->setCurrentIndex(m_spec.presetDepart ? ComboIndexOfID(CmbDepart, DM_data->LoginDepartID) : -1);
    EdtNumber->clear();
    MemoNotes->clear();
    QSqlRecord row;
    if (key > 0) {
        row = RegisterBook(DM_data->db(), m_traits, DM_data->LoginUserID).read(key);
        // Kept from the read and handed back by saveRecord and printSaved together with the key.
        m_version = row.value(RowVersionField).toString();
        EdtNumber->setText(row.value(m_traits.numberColumn).toString());
        if (!m_spec.dateColumn.isEmpty())
            EdtDanDate->setDateTime(row.value(m_spec.dateColumn).toDateTime());
        if (!m_spec.personColumn.isEmpty()) {
            const QString code = row.value(m_spec.personColumn).toString();
            // The row supplies just the code, so it is passed in the place of the name as well.
            ComboShowStoredCode(CmbPerson, code, code);
        }
        if (!m_spec.departColumn.isEmpty())
            ComboShowStoredID(CmbDepart, row.value(m_spec.departColumn), {});
        if (!m_spec.notesColumn.isEmpty())
            MemoNotes->setPlainText(row.value(m_spec.notesColumn).toString());
    }
    // Comes after the common fields, so a subclass can still change what they show.
    loadRecord(key, row);
    // Edits inside combos and spin boxes are left out, as they belong to their parent control. The
    // readOnlyField property keeps an edit read-only in modify and add modes too.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e != EdtNumber && !e->parentWidget()->inherits("QComboBox")
                                                     && !e->parentWidget()->inherits("QAbstractSpinBox"))
            e->setReadOnly(view || e->property("readOnlyField").toBool());
    }
    MemoNotes->setReadOnly(view);
    // nothing is chosen in a record only viewed (their pickers follow them)
    CmbPerson->setEnabled(!view);
    CmbDepart->setEnabled(!view);
    // A typed number is open whenever the record is not just viewed; a retyped one needs an
    // existing record and is closed in the step.
    const bool numberTakesInput =
        !view && (m_traits.numberTyped || (m_traits.numberRetyped && key > 0 && !m_inStep));
    EdtNumber->setReadOnly(!numberTakesInput);
    if (m_spec.locksByDisabling)
        EdtNumber->setEnabled(numberTakesInput);
    // Follows the general pass because it overrides the states set there. It also runs outside the
    // step, to close the step's fields.
    if (const RegisterEditStep step = stepMode(); step.isValid() && !view)
        lockForStep(step);
    // Last, so that filling the fields above does not count as the user's changes.
    markUnmodified();
}

void TFrmRegisterEdit::resetRecord()
{
    // Key 0 makes the next save create a record instead of overwriting the one just saved. The
    // date and the department are left as they are.
    m_key = 0;
    m_version.clear();
    EdtNumber->clear();
    if (m_spec.presetPerson)
        ComboSelectCode(CmbPerson, DM_data->LoginUserID);
    else
        CmbPerson->setCurrentIndex(-1);
    MemoNotes->clear();
    clearForNext();
}

bool TFrmRegisterEdit::checkCommonFields()
{
    // With personChosen a typed name without a list code is missing; otherwise the text alone is
    // enough, and saveRecord stores the operator's code for it.
    const bool noPerson = m_spec.personChosen ? CmbPerson->selectedCode().isEmpty()
                                              : CmbPerson->currentText().trimmed().isEmpty();
    if (noPerson && m_spec.personRequired)
        return refuse(m_spec.personMissing, CmbPerson);
    if (m_spec.departRequired && CmbDepart->currentText().trimmed().isEmpty())
        return refuse(m_spec.departMissing, CmbDepart);
    return true;
}

bool TFrmRegisterEdit::refuse(const QString& message, QWidget* field)
{
    ShowInfo(message);
    if (field)
        field->setFocus();
    return false;
}

bool TFrmRegisterEdit::saveRecord()
{
    if (!canSave())
        return false;
    // Either order stops at the first refusal, so one message appears and the focus stays on the
    // field it names.
    if (m_spec.commonChecksFirst ? !checkCommonFields() || !checkFields() : !checkFields() || !checkCommonFields())
        return false;
    if (m_inStep && !checkStep())
        return false;
    RegisterSave record;
    record.key = m_key;
    record.version = m_version;
    record.number = EdtNumber->text();
    if (!m_spec.dateColumn.isEmpty())
        record.fields.insert(m_spec.dateColumn, NaiveTime(EdtDanDate->dateTime()));
    if (!m_spec.personColumn.isEmpty()) {
        QString person = CmbPerson->selectedCode();
        if (person.isEmpty())
            person = DM_data->LoginUserID;
        record.fields.insert(m_spec.personColumn, person);
    }
    if (!m_spec.departColumn.isEmpty())
        record.fields.insert(m_spec.departColumn, NullableId(CmbDepart->selectedID()));
    if (!m_spec.notesColumn.isEmpty())
        record.fields.insert(m_spec.notesColumn, NullableText(MemoNotes->toPlainText()));
    writeFields(record.fields);
    if (m_inStep) {
        // the step writes its own columns alone, on the record as approved
        record.step = true;
        const QStringList columns = stepMode().columns;
        // keys() returns a separate list, so removing entries from the map does not disturb the
        // loop. The filter covers the common columns and those from writeFields alike.
        for (const QString& column : record.fields.keys())
            if (!columns.contains(column))
                record.fields.remove(column);
    }
    record.writeLines = [this](QSqlDatabase db, int key, bool created, QSqlError& error) {
        return writeLines(db, key, created, error);
    };
    const StepOutcome out = RegisterBook(DM_data->db(), m_traits, DM_data->LoginUserID).save(record);
    if (!out.done()) {
        // a failure: the book's "保存失败,请重新操作!", or the lost connection
        if (out.status == StepOutcome::Failed)
            Tell(MsgPurpose::Failure, out.message, QStringLiteral("系统提示"));
        else
            ShowInfo(out.message);
        // Returns before m_key and m_version are touched, so a retry sends the same key and
        // version again.
        return false;
    }
    // Taken from the saved record so that another save in a dialog left open updates this record,
    // where the old key 0 would create a second one.
    m_key = record.key;
    m_version = record.version;
    EdtNumber->setText(record.number);
    // Shows the operator whose code was stored in place of a missing or unlisted person.
    if (CmbPerson->selectedCode().isEmpty())
        ComboShowStoredCode(CmbPerson, DM_data->LoginUserID, DM_data->LoginUserName);
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmRegisterEdit::BtnSavePrintClick()
{
    if (!canSave() || !BtnSavePrint->isEnabled())
        return;
    // The output is chosen before saving, so cancelling the choice leaves the record unsaved.
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    if (!output || !checkedSave())
        return;
    // The record is already stored at this point, so a print that fails neither marks it as
    // changed nor keeps the dialog from closing.
    markUnmodified();
    printSaved(*output);
    if (m_spec.closesAfterSave)
        accept();
}

void TFrmRegisterEdit::printSaved(const PrintOutput& output)
{
    const StepOutcome out =
        RegisterBook(DM_data->db(), m_traits, DM_data->LoginUserID).print({m_key, m_version}, output);
    // The print returns a new version for the record; without taking it over, a later save or
    // print from the open dialog would send the earlier one. On failure the version held stays in
    // use.
    if (out.done())
        m_version = out.version;
    else
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
}
