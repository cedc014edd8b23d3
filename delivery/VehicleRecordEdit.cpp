/*
 * Builds one edit dialog for all upkeep records of a vehicle from a table of fields, checks and
 * settings per record type. The constructor creates an input for each field, prepareFields() fills
 * the lists, loadRecord() shows a stored row or the defaults of a new one, and checkFields() and
 * writeFields() take the inputs back for the save in the base class. These steps switch over the
 * same input kinds, so a new kind needs a branch in each that handles it. The functions at the end
 * open the dialog for a given type.
 */
#include "delivery/VehicleRecordEdit.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "delivery/UntVehiclePickers.h"
#include "masterdata/PictureStore.h"
#include "masterdata/PictureViewer.h"
#include "masterdata/PartnerService.h"
#include "masterdata/Pickers.h"
#include "widgets/NumberInput.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <algorithm>

namespace {
using In = VehicleFieldInput;

// The four prices that make up a summed total. The constructor watches these boxes and
// computeTotal() adds them, so both use this one list.
const QStringList feeColumns{QStringLiteral("DanPrice"), QStringLiteral("DanPrice2"), QStringLiteral("DanPrice3"),
                             QStringLiteral("DanPrice4")};

// Called while the base class is being constructed, before m_kind exists, which is why it takes
// the kind as a parameter and is no member.
RegisterEditSpec vehicleEditSpec(const VehicleRecordKind& kind)
{
    RegisterEditSpec s;
    // mid(4) drops the first four characters, so a form name such as "TFrmAddYouEdit" becomes
    // "FrmAddYouEdit".
    s.objectName = QStringLiteral("Frm") + kind.editForm.mid(4);
    s.caption = kind.caption;
    // A kind with pictures stays open after the save, because pictures can only be added to a
    // saved record; saveRecord() then reloads it.
    s.closesAfterSave = !kind.pictures;
    s.personCaption = QStringLiteral("经 办 人");
    s.notesCaption = QStringLiteral("备    注");
    s.departCaption = kind.departCaption;
    s.departMissing = kind.departMissing;
    s.presetDepart = kind.presetsDepart;
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

// A stored amount as the box shows it: "100" for 100.0000.
QString amountText(const QVariant& stored)
{
    // NULL shows as an empty box and not as 0. Text that does not parse as an amount is shown
    // unchanged instead of being lost.
    if (stored.isNull())
        return {};
    const std::optional<Decimal4> d = Decimal4::parse(stored.toString());
    return d ? d->toShortString() : stored.toString();
}
} // namespace

TFrmVehicleRecordEdit::TFrmVehicleRecordEdit(TVehicleRecordType type, QWidget* parent)
    : TFrmRegisterEdit(VehicleRecordKindOf(type).traits(), vehicleEditSpec(VehicleRecordKindOf(type)), parent),
      m_kind(VehicleRecordKindOf(type))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    EdtDanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdtDanDate->setCalendarPopup(true);
    // Cleared before the loop because makeField() sets it on meeting the plate column.
    CarCPH = nullptr;
    // The widgets are kept twice: by column for lookup through field(), and in the order of the
    // kind's definition for entryOrder().
    for (const VehicleRecordField& f : m_kind.fields) {
        QWidget* w = makeField(f);
        m_fields.insert(f.column, w);
        m_order << w;
    }
    if (m_kind.total != VehicleRecordTotal::None) {
        const QStringList inputs = m_kind.total == VehicleRecordTotal::SumOfPrices
                                       ? feeColumns
                                       : QStringList{QStringLiteral("DanPrice"), QStringLiteral("DanNumber")};
        // Recalculates on each change of an input. The cast passes over a column for which the
        // kind has no line edit.
        for (const QString& column : inputs)
            if (auto* box = qobject_cast<QLineEdit*>(field(column)))
                connect(box, &QLineEdit::textChanged, this, &TFrmVehicleRecordEdit::computeTotal);
    }
    if (m_kind.pictures) {
        BtnImag = new QPushButton(QStringLiteral("事故图片"), this);
        BtnImag->setObjectName(QStringLiteral("BtnImag"));
        // Keeps the Enter key from triggering the picture button, as a push button in a dialog is
        // otherwise a default candidate.
        BtnImag->setAutoDefault(false);
        buttonRow()->insertWidget(1, BtnImag);
        connect(BtnImag, &QPushButton::clicked, this, &TFrmVehicleRecordEdit::BtnImagClick);
    }
}

// `w` is the input itself; `placed` is set only when a button sits beside it, and is then what
// goes into the layout. The object name is the column name.
QWidget* TFrmVehicleRecordEdit::makeField(const VehicleRecordField& f)
{
    QWidget* w = nullptr;
    QWidget* placed = nullptr;
    switch (f.input) {
    case In::Text:
    case In::Amount:
    case In::Total: {
        auto* e = new QLineEdit(this);
        if (f.input == In::Text) {
            e->setObjectName(f.column);
            bindColumn(e, f.column);
        } else {
            // Amounts get a fixed length limit and a decimal filter instead of being bound to the
            // column like text.
            e->setObjectName(f.column);
            e->setMaxLength(50);
            SetNumberInput(e, NumberInput::decimals());
            // a sum only shows; price × quantity may be typed over
            if (f.input == In::Total && m_kind.total == VehicleRecordTotal::SumOfPrices) {
                e->setProperty("readOnlyField", true);
                e->setReadOnly(true);
            }
        }
        w = e;
        if (f.column == QLatin1String("CarCPH")) {
            CarCPH = e;
            // Lets eventFilter() open the vehicle picker on a double click, next to the button
            // added below.
            e->installEventFilter(this);
            placed = withButton(e, [this] { pickVehicle(); });
        }
        break;
    }
    case In::Counterparty:
    case In::Insurer:
    case In::Person: {
        auto* c = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
        c->setObjectName(f.column);
        c->setEditable(true);
        // Text typed and confirmed with Enter stays in the box without becoming a new list entry.
        c->setInsertPolicy(QComboBox::NoInsert);
        w = c;
        if (f.input == In::Person) {
            placed = withPicker(c, [](QComboBox* combo) { SelectPerson(combo); });
        } else {
            bindColumn(c, f.column);
            // textActivated is emitted when the user picks an entry, not when code sets the box.
            // Loading a record therefore does not overwrite its stored address and phone with the
            // partner's present ones.
            if (f.input == In::Counterparty)
                connect(c, &QComboBox::textActivated, this, &TFrmVehicleRecordEdit::counterpartyPicked);
        }
        break;
    }
    case In::Dictionary: {
        auto* c = new DictComboBox(this);
        c->setObjectName(f.column);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        w = c;
        break;
    }
    case In::Date: {
        auto* d = new QDateTimeEdit(this);
        d->setObjectName(f.column);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        w = d;
        break;
    }
    case In::OptionalDate:
    // Both use the same line edit, which can be empty, unlike the date box above; only the
    // date-time one also shows the time, and checkFields() demands a value there.
    case In::DateTime:
        w = addOptionalDate(f.column, f.input == In::DateTime);
        break;
    }
    addField(f.caption, placed ? placed : w);
    // Returns the input and not its wrapper, since the other methods cast the stored widget to its
    // concrete type.
    return w;
}

// Fills only the inputs that have a list. requireList() ties the box to the list its text is
// expected to come from.
void TFrmVehicleRecordEdit::prepareFields()
{
    for (const VehicleRecordField& f : m_kind.fields) {
        QWidget* w = field(f.column);
        switch (f.input) {
        case In::Counterparty:
        case In::Insurer: {
            // the partners of the record's kind, kept in 往来单位; a name
            // may be typed as well
            const int kind = f.input == In::Insurer ? m_kind.insurerKind : m_kind.counterpartyKind;
            auto* combo = static_cast<QComboBox*>(w);
            FillScopedCombo(combo, sckPartners, {}, QStringLiteral(" and LeixingFlag = %1").arg(kind));
            requireList(combo, PartnersList(Partners::kindName(kind), true));
            break;
        }
        case In::Person: {
            auto* combo = static_cast<QComboBox*>(w);
            FillPersonCombo(combo, -1);
            // the record keeps the person's code: a name no person bears is
            // refused as the box is left and at the save, never stored as none
            if (std::any_of(m_kind.checks.cbegin(), m_kind.checks.cend(),
                            [&f](const VehicleRecordCheck& c) { return c.column == f.column; }))
                requireList(combo, PersonsList(f.caption));
            break;
        }
        case In::Dictionary:
            // List and rule use the same dictionary number from the kind, so what is offered and
            // what is accepted agree.
            FillDictCombo(static_cast<DictComboBox*>(w), m_kind.dictionaryList);
            requireList(static_cast<DictComboBox*>(w), DictionaryList(m_kind.dictionaryList));
            break;
        default:
            break;
        }
    }
}

// The plate is set after openRecord(), which fills the boxes and would overwrite it. Marking the
// form unmodified keeps a preset plate from counting as the user's own change. An empty plate
// leaves the loaded one.
void TFrmVehicleRecordEdit::start(int key, const QString& plate)
{
    openRecord(key, false);
    if (!plate.isEmpty()) {
        CarCPH->setText(plate);
        markUnmodified();
    }
}

// Covers line edits and combo boxes; a date box gives an empty text, so a plain date cannot be
// tested for presence through it.
QString TFrmVehicleRecordEdit::textOf(const QString& column) const
{
    QWidget* w = field(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().trimmed();
    return {};
}

// Does nothing if the kind has no line edit for the column, so callers need not ask first whether
// it exists.
void TFrmVehicleRecordEdit::setText(const QString& column, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(field(column)))
        e->setText(text);
}

// Serves new and stored records alike: for a key of 0 or less the date fields fall back to
// defaults.
void TFrmVehicleRecordEdit::loadRecord(int key, const QSqlRecord& row)
{
    // Keeps computeTotal() quiet while the price boxes are filled; otherwise each of them would
    // replace the stored total with one worked out from half-loaded inputs.
    m_loading = true;
    // Default for the dates of a new record, so the entry date box must already hold its value
    // when this runs.
    const QDateTime entry = EdtDanDate->dateTime();
    for (const VehicleRecordField& f : m_kind.fields) {
        QWidget* w = field(f.column);
        const QVariant v = row.value(f.column);
        switch (f.input) {
        case In::Text:
            static_cast<QLineEdit*>(w)->setText(v.toString());
            break;
        case In::Amount:
        case In::Total:
            static_cast<QLineEdit*>(w)->setText(amountText(v));
            break;
        case In::Counterparty:
        case In::Insurer: {
            auto* c = static_cast<QComboBox*>(w);
            // Drops the selection left from a previously shown record before the stored name is
            // written, which may be a name no longer in the list.
            c->setCurrentIndex(-1);
            c->setEditText(v.toString());
            break;
        }
        case In::Person: {
            auto* c = static_cast<QComboBox*>(w);
            c->setCurrentIndex(-1);
            // The row holds only the person's code, so it is passed both as code and as the text
            // to show.
            if (!v.toString().isEmpty())
                ComboShowStoredCode(c, v.toString(), v.toString());
            break;
        }
        case In::Dictionary:
            ComboShowDictValue(static_cast<DictComboBox*>(w), v);
            break;
        case In::Date: {
            auto* d = static_cast<QDateTimeEdit*>(w);
            // A date box cannot be empty, so a stored NULL also shows a default. For EndDate that
            // is the entry date plus the kind's days: 30 gives 30 days later, 0 the entry date
            // itself, and a negative number means no special rule.
            if (key > 0 && !v.isNull())
                d->setDateTime(v.toDateTime());
            else if (f.column == QLatin1String("EndDate") && m_kind.endDaysAfterEntry >= 0)
                d->setDateTime(entry.addDays(m_kind.endDaysAfterEntry));
            else
                d->setDateTime(entry);
            break;
        }
        case In::OptionalDate:
            showOptionalDate(static_cast<QLineEdit*>(w), v);
            break;
        case In::DateTime:
            // a new record's date-times start at the entry date, to the minute
            showOptionalDate(static_cast<QLineEdit*>(w), key > 0 ? v : QVariant(entry));
            break;
        }
    }
    // the stored total stands as it was saved (its inputs filled in above)
    if (m_kind.total != VehicleRecordTotal::None)
        setText(QStringLiteral("DanMoney"), amountText(row.value(QStringLiteral("DanMoney"))));
    // From here on a change by the user recalculates the total again.
    m_loading = false;
}

// Works from the texts in the boxes, so it follows the typing before anything is saved. A kind
// without a total does nothing here.
void TFrmVehicleRecordEdit::computeTotal()
{
    if (m_loading)
        return;
    if (m_kind.total == VehicleRecordTotal::SumOfPrices) {
        QStringList fees;
        for (const QString& column : feeColumns)
            fees << textOf(column);
        setText(QStringLiteral("DanMoney"), VehicleFeeTotalText(fees));
    } else if (m_kind.total == VehicleRecordTotal::PriceByQuantity) {
        // Replaces whatever stands in the total, including an amount typed by hand, as soon as
        // price or quantity changes again. An amount typed after both stays and is saved.
        setText(QStringLiteral("DanMoney"),
                VehicleProductText(textOf(QStringLiteral("DanPrice")), textOf(QStringLiteral("DanNumber"))));
    }
}

// If the lookup fails, the contact boxes keep their contents; if it succeeds, both are
// overwritten, also by an empty address or phone.
void TFrmVehicleRecordEdit::counterpartyPicked(const QString& name)
{
    QString address, phone;
    if (!VehicleCounterpartyContact(DM_data->db(), name, &address, &phone))
        return;
    setText(QStringLiteral("DanLianxiAdder"), address);
    setText(QStringLiteral("DanLianxiTel"), phone);
}

// Reports one problem at a time, in the order of the kind's checks, and passes the widget
// concerned to refuse().
bool TFrmVehicleRecordEdit::checkFields()
{
    for (const VehicleRecordCheck& c : m_kind.checks) {
        if (textOf(c.column).isEmpty())
            return refuse(c.message, field(c.column));
        // The box can hold typed text that is no dictionary entry. It is then not empty, yet has
        // no value to store, so it needs a message of its own.
        if (c.column == QLatin1String("RanyouType")
            && ComboDictValue(static_cast<DictComboBox*>(field(c.column))).isNull())
            return refuse(m_kind.dictionaryNotListed, field(c.column));
    }
    // Runs for all date-time fields of the kind, whether or not its checks name them; an empty box
    // is refused as invalid too.
    for (const VehicleRecordField& f : m_kind.fields)
        if (f.input == In::DateTime && !OptionalDateOf(static_cast<QLineEdit*>(field(f.column))).isValid())
            return refuse(QStringLiteral("请输入正确的日期时间！"), field(f.column));
    return true;
}

// The counterpart of loadRecord(): one value per field under its column name, with blank texts and
// amounts becoming NULL.
void TFrmVehicleRecordEdit::writeFields(QVariantMap& fields) const
{
    for (const VehicleRecordField& f : m_kind.fields) {
        QWidget* w = field(f.column);
        QVariant v;
        switch (f.input) {
        case In::Text:
        case In::Counterparty:
        case In::Insurer:
            v = NullableText(textOf(f.column));
            break;
        case In::Amount:
        case In::Total:
            v = CurrencyOrNull(textOf(f.column));
            break;
        case In::Person:
            // Stores the code of the chosen person and not the displayed name, in the form
            // loadRecord() expects to read back.
            v = NullableText(static_cast<ScopedComboBox*>(w)->selectedCode());
            break;
        case In::Dictionary:
            v = ComboDictValue(static_cast<DictComboBox*>(w));
            break;
        case In::Date:
            v = NaiveTime(static_cast<QDateTimeEdit*>(w)->dateTime());
            break;
        case In::OptionalDate:
        case In::DateTime:
            v = optionalDateValue(static_cast<QLineEdit*>(w));
            break;
        }
        fields.insert(f.column, v);
    }
}

// The entry date comes first, then the kind's own fields as defined, and the person, department
// and notes shared by all kinds last.
QList<QWidget*> TFrmVehicleRecordEdit::entryOrder() const
{
    return QList<QWidget*>{EdtDanDate} + m_order + QList<QWidget*>{CmbPerson, CmbDepart, MemoNotes};
}

bool TFrmVehicleRecordEdit::saveRecord()
{
    // The base class does the checking and writing; if it refuses, the dialog stays as it is, with
    // the user's input in place.
    if (!TFrmRegisterEdit::saveRecord())
        return false;
    // the accident dialog goes on with the saved record, so that pictures
    // can be added and a further save changes the same row
    if (m_kind.pictures)
        openRecord(key(), false);
    return true;
}

void TFrmVehicleRecordEdit::pickVehicle()
{
    // Button and double click both end here, so this one test keeps a read-only record's plate
    // from being replaced.
    if (!CarCPH->isReadOnly())
        PickVehicle(CarCPH, 395);
}

bool TFrmVehicleRecordEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CarCPH && event->type() == QEvent::MouseButtonDblClick) {
        pickVehicle();
        // Consumes the double click, so the line edit does not also select the word under the
        // cursor.
        return true;
    }
    return TFrmRegisterEdit::eventFilter(watched, event);
}

void TFrmVehicleRecordEdit::BtnImagClick()
{
    // Pictures are filed under the record's key, which a new record does not have before its first
    // save.
    if (key() <= 0) {
        ShowInfo(QStringLiteral("请保存单据后，才添加图片.."));
        return;
    }
    ShowPictures(key(), EdtNumber->text().trimmed(), imVehicleAccident, 0);
}

namespace {
// The dialog is modal and lives on the stack, so the call returns only once it is closed. `Dialog`
// needs a constructor taking just the parent, which fixes its record type.
template <class Dialog>
void editRecord(int key, const QString& plate)
{
    Dialog dialog(QApplication::activeWindow());
    dialog.start(key, plate);
    dialog.exec();
}
} // namespace

void EditVehicleInspection(int key, const QString& plate) { editRecord<TFrmCarYearCheckEdit>(key, plate); }
void EditVehicleInsurance(int key, const QString& plate) { editRecord<TFrmCarBaoxianEdit>(key, plate); }
void EditVehicleMaintenance(int key, const QString& plate) { editRecord<TFrmCarBaoYangEdit>(key, plate); }
void EditVehicleRefuel(int key, const QString& plate) { editRecord<TFrmAddYouEdit>(key, plate); }
void EditVehicleAccident(int key, const QString& plate) { editRecord<TFrmCarShiguEdit>(key, plate); }
void EditVehicleViolation(int key, const QString& plate) { editRecord<TFrmCarWeizhangEdit>(key, plate); }
void EditVehicleInternalUse(int key, const QString& plate) { editRecord<TFrmSelfCarInfoEdit>(key, plate); }

void EditVehicleUpkeep(TVehicleRecordType type, int key, const QString& plate)
{
    // Has no default branch, so compilers can warn when a type is added to the enum without a
    // dialog here; a value outside the list opens nothing.
    switch (type) {
    case vrInternalUse: return EditVehicleInternalUse(key, plate);
    case vrInspection: return EditVehicleInspection(key, plate);
    case vrInsurance: return EditVehicleInsurance(key, plate);
    case vrMaintenance: return EditVehicleMaintenance(key, plate);
    case vrRefuel: return EditVehicleRefuel(key, plate);
    case vrViolation: return EditVehicleViolation(key, plate);
    case vrAccident: return EditVehicleAccident(key, plate);
    }
}
