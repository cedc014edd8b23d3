/*
 * Builds, fills, shows and reads the input boxes of a service order, all driven by one table that
 * gives each field its box name, database column, caption, kind and rights group. The constructor
 * makes the boxes of the wanted groups and others can be added by name; from then on the same
 * table row decides how a box gets its list, how a stored value is displayed and how it goes back
 * into the order. The usual path is fill, clear, show, then checkRequest and read before saving.
 * What the operator may change is answered separately by ServiceFieldRights, from the groups in
 * the table.
 */
#include "service/ServiceOrderFields.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/RegionPicker.h"
#include "masterdata/Pickers.h"
#include "service/UntServicePickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/LeavingRule.h"
#include "widgets/MasterPicker.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/ScopedCombo.h"

#include <QEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <functional>

namespace {

// The kind picks the widget in the constructor and the conversions in fill, show and read. A new
// kind needs a case in each of them; without one it is treated as a line edit by the default
// branches, which cast the box without a test.
enum class FieldKind {
    Text,       // line edit
    ReadOnly,   // line edit never typed in, never written
    Dict,       // dictionary list, saved as the entry's number
    DictText,   // dictionary list, saved as its text
    Money,      // two places or all four, empty when 0
    Count,      // digits only
    Date,       // optional date box
    DateTime,   // optional date box to the minute
    Store,      // stores in scope, saved as text
    Depart,     // service departments in scope, saved as id
    Person,     // on-duty persons in scope, saved as code
    PlanClass,  // code list 3, saved as the entry's number
    Model,      // product model with its drop-down picker
    CodeCombo,  // code list picker on the drop-down, saved as text
    CodeEdit,   // code list picker on a double click, saved as text
};

using G = ServiceFieldGroup;

// Numbers of the system parameters read in ServiceFieldRights::current. Parameter 54 must be 1 for
// the order's date and clerk to be editable; parameter 55 is the mode handed to
// ServiceOrder::isLocked.
constexpr int spEditOrderDateAndClerk = 54;
constexpr int spLockMode = 55;

// The box name and the column are separate on purpose and differ in places: box BaoWaiTc holds
// column FixTc, and box JiaCarFlag holds JiaodanFlag. Use name to find a box and column to reach
// the order's value. A row that stops after the kind gets list 0 and no rights group.
struct OrderFieldSpec
{
    const char* name;     // objectName
    const char* column;   // FixRepInfo column
    const char* caption;
    FieldKind kind;
    int list = 0;         // dictionary list or code list
    G group = G::None;
};

// The order's fields in the form's order; names are the form's components.
const OrderFieldSpec OrderFieldTable[] = {
    {"FixCode", "FixCode", "单 据 号", FieldKind::ReadOnly},
    {"FixType", "FixType", "售后类型", FieldKind::Dict, 34, G::Request},
    {"ServiceType", "ServiceType", "服务性质", FieldKind::Dict, 35, G::Request},
    {"UserType", "UserType", "客户类型", FieldKind::DictText, 7, G::Request},
    {"UserName", "UserName", "用户姓名", FieldKind::Text, 0, G::Request},
    {"MobilePhone", "MobilePhone", "手机号码", FieldKind::Text, 0, G::Request},
    {"UserTele", "UserTele", "备用电话", FieldKind::Text, 0, G::Request},
    {"UserAddress", "UserAddress", "用户地址", FieldKind::Text, 0, G::Request},
    {"SPModel", "SPModel", "商品型号", FieldKind::Model, 0, G::Request},
    {"SPnumber", "SPnumber", "数    量", FieldKind::Count, 0, G::Request},
    {"GoodCode", "GoodCode", "商品编号", FieldKind::Text, 0, G::Request},
    {"BuyStore", "BuyStore", "购买商店", FieldKind::Store, 0, G::Request},
    {"BuyDate", "BuyDate", "购买日期", FieldKind::Date, 0, G::Request},
    {"BaoxiuDate", "BaoxiuDate", "保修期限", FieldKind::Date, 0, G::Request},
    {"BaoxiuCode", "BaoxiuCode", "保修证号", FieldKind::Text, 0, G::Request},
    {"FapiaoCode", "FapiaoCode", "发 票 号", FieldKind::Text, 0, G::Request},
    {"InitGuzhang", "InitGuzhang", "售后故障", FieldKind::CodeEdit, 0, G::Request},
    {"InfoCome", "InfoCome", "信息来源", FieldKind::DictText, 37, G::Request},
    {"DayueQixian", "DayueQixian", "要求期限", FieldKind::Text, 0, G::Request},
    {"QixianDate", "QixianDate", "预约日期", FieldKind::DateTime, 0, G::Request},
    {"FixDate", "FixDate", "制单日期", FieldKind::DateTime, 0, G::Request},
    {"ZDMan", "ZDMan", "制单人员", FieldKind::Person, 0, G::Request},
    {"DanjuCode", "DanjuCode", "销售单号", FieldKind::Text, 0, G::Request},
    {"DepartID", "DepartID", "服务部门", FieldKind::Depart, 0, G::Request},
    {"FenxiResult", "FenxiResult", "原因分析", FieldKind::CodeCombo, 1, G::Handling},
    {"Chulifangan", "Chulifangan", "处理方案", FieldKind::CodeCombo, 2, G::Handling},
    {"FanganClass", "FanganClass", "方案类型", FieldKind::PlanClass, 3, G::Handling},
    {"ChaoqiInfo", "ChaoqiInfo", "超期情况", FieldKind::CodeCombo, 4, G::Handling},
    {"ChaoqiDate", "ChaoqiDate", "预计超期", FieldKind::DateTime, 0, G::Handling},
    {"WangongDate", "WangongDate", "完工日期", FieldKind::DateTime, 0, G::Handling},
    {"JiaCarFlag", "JiaodanFlag", "交单状态", FieldKind::Dict, 36, G::Handling},
    {"BaoneiCL", "BaoneiCL", "免费材料", FieldKind::Text, 0, G::Handling},
    {"BaowaiCL", "BaowaiCL", "收费材料", FieldKind::Text, 0, G::Handling},
    {"BaoneiClFee", "BaoneiClFee", "免材料费", FieldKind::Money, 0, G::Money},
    {"BaoWaiClFee", "BaoWaiClFee", "收材料费", FieldKind::Money, 0, G::Money},
    {"BaoWaiTc", "FixTc", "服务提成", FieldKind::Money, 0, G::Money},
    {"CailiaoTc", "CailiaoTc", "材料提成", FieldKind::Money, 0, G::Money},
    {"ShangMenTc", "ShangMenTc", "上门补贴", FieldKind::Money, 0, G::Money},
    {"OntherTc", "OntherTc", "其他提成", FieldKind::Money, 0, G::Money},
    {"DJMoneys", "DJMoneys", "总收费用", FieldKind::Money, 0, G::Money},
    {"SkMoneys", "SKMoneys", "已收费用", FieldKind::ReadOnly},
    {"TishiDay", "TishiDay", "提醒天数", FieldKind::ReadOnly},
    {"PaidanDate", "PaidanDate", "派单日期", FieldKind::DateTime, 0, G::Fixed},
};

// Matches the name exactly, including case, and gives null for names outside the table, such as
// the picker buttons' names.
const OrderFieldSpec* orderFieldSpec(const QString& name)
{
    for (const OrderFieldSpec& f : OrderFieldTable)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// A combo box whose drop-down is a picker of the form's (the product model,
// the code lists).
class OrderPickerCombo : public QComboBox
{
public:
    OrderPickerCombo(QWidget* parent, std::function<void(QComboBox*)> picker) : QComboBox(parent), m_picker(std::move(picker))
    {
    }
    // Does not call the base class, so the combo's own list never drops down; the picker takes its
    // place, and a disabled box opens nothing.
    void showPopup() override
    {
        if (isEnabled())
            m_picker(this);
    }

private:
    std::function<void(QComboBox*)> m_picker;
};

// A dictionary combo is emptied by showing a null value, other combos by dropping the selection.
// Typed text needs its own clearing: when the index is already −1, setting it again changes
// nothing and the text would remain.
void clearOrderCombo(QComboBox* c)
{
    if (auto* d = qobject_cast<DictComboBox*>(c)) {
        ComboShowDictValue(d, QVariant());
        return;
    }
    c->setCurrentIndex(-1);
    if (c->isEditable())
        c->clearEditText();
}

}  // namespace

// No amount and an amount of zero both show as an empty box; read() turns the empty box back into
// 0.
QString ServiceMoneyText(const QVariant& v)
{
    const std::optional<Decimal4> d = DecimalOf(v);
    return !d || d->isZero() ? QString() : MoneyBoxText(*d);
}

// Makes a box for each table row whose group is in groups and whose name is not in absent. Fixed
// fields are never made here, even when their group is asked for; a form that shows one brings its
// own box through add(). The widgets belong to owner, which is also this object's parent.
ServiceOrderFields::ServiceOrderFields(QWidget* owner, QGridLayout* grid, const QList<ServiceFieldGroup>& groups,
                                       const QStringList& absent, const QHash<QString, QString>& captions)
    : QObject(owner)
{
    // Counts the placed fields, three to a row with two grid columns each. The eighth field (cell
    // = 7) lands in row 2, its label in column 2 and its box in column 3.
    int cell = 0;
    // box is what goes into the grid, possibly a holder with a picker button; field is the input
    // itself, which the label's shortcut must reach.
    const auto place = [&](const QString& caption, QWidget* box, QWidget* field) {
        auto* label = new QLabel(caption, owner);
        label->setBuddy(field);
        grid->addWidget(label, cell / 3, (cell % 3) * 2);
        grid->addWidget(box, cell / 3, (cell % 3) * 2 + 1);
        ++cell;
    };
    const QString model = QStringLiteral("SPModel");
    // Looks the model up when a picker opens, not now: the SPModel box may be made later in the
    // loop, and the picker is to get the model entered at that moment.
    const auto modelText = [this, model] { return ComboTextValue(qobject_cast<QComboBox*>(m_fields.value(model))).toString(); };
    for (const OrderFieldSpec& f : OrderFieldTable) {
        const QString name = QLatin1String(f.name);
        // A skipped field uses up no cell, so the fields behind it close the gap.
        if (absent.contains(name) || f.group == G::Fixed || !groups.contains(f.group))
            continue;
        const QString column = QLatin1String(f.column);
        QWidget* box = nullptr;
        QWidget* placed = nullptr;
        // Registers the picker button in m_fields under its own name, so a form can reach it like
        // a field. The methods that go by the table pass it over, and clear() does too, since it
        // is neither a line edit nor a combo.
        const auto withButton = [&](QWidget* field, const QString& buttonName, std::function<void()> click) {
            QWidget* holder = FieldWithPicker(field, buttonName, std::move(click));
            m_fields.insert(buttonName, holder->findChild<QToolButton*>(buttonName));
            return holder;
        };
        switch (f.kind) {
        case FieldKind::Dict:
        case FieldKind::DictText: {
            auto* c = new DictComboBox(owner);
            // A Dict field is saved as the entry's number, so free text could not be stored and
            // typing is off; DictText is saved as its text and may be typed.
            c->setEditable(f.kind == FieldKind::DictText);
            // a text field whose list only proposes words
            if (f.kind == FieldKind::DictText)
                SetComboTakesText(c);
            box = c;
            break;
        }
        case FieldKind::Store: {
            auto* c = new ScopedComboBox(owner, ScopedComboBox::Typing::Text);
            c->setEditable(true);
            // the shop is kept as its name: a shop not listed is typed
            SetComboTakesText(c);
            box = c;
            placed = withButton(c, QStringLiteral("SPClientID"), [c] { SelectPartner(c, 1); });
            break;
        }
        case FieldKind::Depart: {
            auto* c = new ScopedComboBox(owner);
            box = c;
            // The picker's condition is the one fill() gives the drop-down, so both offer the same
            // departments; change them together.
            placed = withButton(c, QStringLiteral("SPDepartID"),
                                [c] { SelectDepartment(c, QStringLiteral(" and DepartFlag = 4")); });
            break;
        }
        case FieldKind::Person:
            box = new ScopedComboBox(owner, ScopedComboBox::Typing::Person);
            static_cast<QComboBox*>(box)->setEditable(true);
            break;
        case FieldKind::PlanClass:
            // Not editable, because the field is saved as the number of a list entry; the value
            // comes from the picker of code list 3.
            box = new OrderPickerCombo(owner, [modelText](QComboBox* c) {
                ShowCodeValuePicker(c, nullptr, 3, modelText(), ServiceCodeTitle(3));
            });
            // Needed for the FocusOut that eventFilter passes to LeaveInput.
            box->installEventFilter(this);
            // a save by its key leaves it too: the plan's fee goes to the staff first
            SetLeavingRule(box, [this] {
                emit planClassLeft();
                return true;
            });
            break;
        case FieldKind::Model:
            box = new OrderPickerCombo(owner, [](QComboBox* c) { DropDownProductModel(c); });
            static_cast<QComboBox*>(box)->setEditable(true);
            break;
        case FieldKind::CodeCombo: {
            const int list = f.list;
            // Keeps the list number by value and asks for the model on opening, so each of these
            // combos shows its own code list for the current model.
            box = new OrderPickerCombo(owner, [modelText, list](QComboBox* c) {
                ShowCodeValuePicker(c, nullptr, list, modelText(), ServiceCodeTitle(list));
            });
            static_cast<QComboBox*>(box)->setEditable(true);
            break;
        }
        case FieldKind::Date:
        case FieldKind::DateTime:
            // Both date kinds use the same box; the last argument switches the time to the minute
            // on.
            box = MakeOptionalDateBox(owner, name, f.kind == FieldKind::DateTime);
            break;
        // Text, ReadOnly, Money, Count and CodeEdit are all line edits; they differ in validator,
        // event filter and conversion.
        default: {
            auto* e = new QLineEdit(owner);
            e->setReadOnly(f.kind == FieldKind::ReadOnly);
            // The upper bound of 999999999 is below the largest 32-bit integer, 2147483647, so the
            // toInt() in read() cannot overflow on an accepted number.
            if (f.kind == FieldKind::Count || name == QLatin1String("TishiDay"))
                e->setValidator(new QIntValidator(0, 999999999, e));
            box = e;
            break;
        }
        }
        // eventFilter finds the table row by this object name, so it must remain the field's name.
        box->setObjectName(name);
        // Limits only boxes whose content is stored as text. Amounts, counts, dates, ids, codes
        // and dictionary numbers are left out, because the length of what is shown says nothing
        // about their column.
        if (f.kind != FieldKind::Money && f.kind != FieldKind::Dict && f.kind != FieldKind::Depart && f.kind != FieldKind::PlanClass
            && f.kind != FieldKind::Person && f.kind != FieldKind::Count && name != QLatin1String("SkMoneys")
            && name != QLatin1String("TishiDay") && f.kind != FieldKind::Date && f.kind != FieldKind::DateTime)
            LimitToColumn(box, QStringLiteral("FixRepInfo"), column);
        // Amounts need the filter for the focus coming in, the fault and the address for the
        // double click that opens their pickers.
        if (f.kind == FieldKind::Money || f.kind == FieldKind::CodeEdit || name == QLatin1String("UserAddress"))
            box->installEventFilter(this);
        m_fields.insert(name, box);
        // A caption given by the form replaces the table's; the holder is placed if there is one,
        // but the label still points to the input.
        place(captions.value(name, QString::fromUtf8(f.caption)), placed ? placed : box, box);
    }
    // The notes are kept outside m_fields and the table, so clear(), show() and read() each handle
    // them on their own.
    m_notes = new QPlainTextEdit(owner);
    m_notes->setObjectName(QStringLiteral("Notes"));
    m_notes->setMaximumHeight(60);
    LimitToColumn(m_notes, QStringLiteral("FixRepInfo"), QStringLiteral("Note"));
    // Rounds up to the first free row: 6 fields fill rows 0 and 1 and the notes go to row 2; with
    // 7 fields row 2 is begun and they go to row 3.
    const int notesRow = (cell + 2) / 3;
    grid->addWidget(new QLabel(QStringLiteral("备    注"), owner), notesRow, 0);
    // The box spans the remaining five of the six grid columns.
    grid->addWidget(m_notes, notesRow, 1, 1, 5);
}

// Null when the form has no such box, and also when the box is of another type; callers use that
// as the test for an optional field.
QLineEdit* ServiceOrderFields::edit(const QString& name) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(name));
}

DictComboBox* ServiceOrderFields::dict(const QString& name) const
{
    return qobject_cast<DictComboBox*>(m_fields.value(name));
}

// Takes a form's own box into filling, showing, reading and clearing when name is one of the
// table's. The box must then be of the type its kind implies, as show() and read() cast by kind
// without a test. An earlier box of that name is replaced in the map, not deleted.
void ServiceOrderFields::add(const QString& name, QWidget* box)
{
    m_fields.insert(name, box);
}

// Names in table order of the fields that have a box, made here or added; picker buttons are not
// among them.
QStringList ServiceOrderFields::names() const
{
    QStringList out;
    for (const OrderFieldSpec& f : OrderFieldTable)
        if (m_fields.contains(QLatin1String(f.name)))
            out << QLatin1String(f.name);
    return out;
}

// A name the table does not know has no group, and fieldEditable treats a field without a group as
// editable.
ServiceFieldGroup ServiceOrderFields::groupOf(const QString& name)
{
    const OrderFieldSpec* f = orderFieldSpec(name);
    return f ? f->group : G::None;
}

// Column names are compared without regard to case. The caption loses the blanks that only align
// the labels on the form: "单 据 号" becomes "单据号". When nothing matches, the result is empty and
// caption is left as it was.
QString ServiceOrderFields::nameOfColumn(const QString& column, QString* caption)
{
    for (const OrderFieldSpec& f : OrderFieldTable)
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0) {
            if (caption)
                *caption = QString::fromUtf8(f.caption).remove(QLatin1Char(' '));
            return QLatin1String(f.name);
        }
    return {};
}

// Takes a snapshot of the rights for one order, so it has to be taken again when another order is
// loaded or its check date or hand-over state changes. Installation orders use the rights from
// 150200, the others those from 150300; firstRight is set first because the later right() calls
// build on it.
ServiceFieldRights ServiceFieldRights::current(ServiceOrderVariant variant, const ServiceOrder& order)
{
    ServiceFieldRights r;
    r.firstRight = variant == ServiceOrderVariant::Installation ? 150200 : 150300;
    // An order without a key yet is never locked. For a saved one the mode, the check date and the
    // hand-over flag decide together.
    r.locked = order.fixNum > 0
               && ServiceOrder::isLocked(GetSysParam(spLockMode), order.value(QStringLiteral("CheckDate")),
                                         order.value(QStringLiteral("JiaodanFlag")).toInt());
    // Right 15 lifts both the lock and the lack of a group's right, see groupEditable.
    r.override = HasRight(r.right(15));
    r.clerkEditable = GetSysParam(spEditOrderDateAndClerk) == 1;
    return r;
}

bool ServiceFieldRights::groupEditable(ServiceFieldGroup group) const
{
    // The group's enum value is itself the number of its right, so reordering ServiceFieldGroup
    // would tie the groups to other rights.
    return override || (HasRight(right(int(group))) && !locked);
}

// Fixed fields stay closed even to the override, and fields without a group are open as far as
// rights go. The order's date and clerk need parameter 54 on top of their group: with it off they
// stay closed even when the override opens the rest of the request.
bool ServiceFieldRights::fieldEditable(const QString& name) const
{
    const ServiceFieldGroup group = ServiceOrderFields::groupOf(name);
    if (group == G::Fixed)
        return false;
    if (group == G::None)
        return true;
    const bool clerk = name == QLatin1String("FixDate") || name == QLatin1String("ZDMan");
    return groupEditable(group) && (!clerk || clerkEditable);
}

// Depends on right 2 alone; neither the lock nor the override plays a part.
bool ServiceFieldRights::staffEditable() const
{
    return HasRight(right(2));
}

// Loads the lists of the combos that have one. The model and code list combos are passed over, as
// their drop-down is a picker that reads for itself.
void ServiceOrderFields::fill()
{
    for (const OrderFieldSpec& f : OrderFieldTable) {
        auto* c = qobject_cast<QComboBox*>(m_fields.value(QLatin1String(f.name)));
        if (!c)
            continue;
        // Caught for each field separately, so one list that cannot be read does not keep the
        // following ones from being filled.
        try {
            // The type is tested as well as the kind, because a box brought in by add() may be
            // another sort of combo.
            if (auto* d = qobject_cast<DictComboBox*>(c); d && (f.kind == FieldKind::Dict || f.kind == FieldKind::DictText))
                FillDictCombo(d, f.list);
            else if (f.kind == FieldKind::Store)
                FillScopedCombo(c, sckPartners, {}, QStringLiteral(" and LeixingFlag = 1"));
            else if (f.kind == FieldKind::Depart)
                FillScopedCombo(c, sckDepartments, {}, QStringLiteral(" and DepartFlag = 4"));
            else if (f.kind == FieldKind::Person)
                FillPersonCombo(c, -1);
        } catch (const QueryError&) {
            // the list stays empty; the error is logged where it was read
        }
        if (f.kind == FieldKind::PlanClass)
            FillPlanClassCombo(c);
    }
}

// Prepares the boxes for a new order, or for show(). Fields named in kept are left out of the
// emptying; the notes are always emptied.
void ServiceOrderFields::clear(const QStringList& kept)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (kept.contains(it.key()))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(it.value()))
            clearOrderCombo(c);
    }
    m_notes->clear();
    // The defaults must follow the loop, which would wipe them. The time comes from the server, so
    // a wrong clock at the workstation does not get into the order; the clerk is the logged-in
    // user and the quantity 1.
    if (QLineEdit* d = edit(QStringLiteral("FixDate")))
        d->setText(GetServerDateTime().toString(ServiceMinuteFormat));
    if (auto* clerk = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("ZDMan"))))
        ComboSelectCode(clerk, DM_data->LoginUserID);
    if (QLineEdit* n = edit(QStringLiteral("SPnumber")))
        n->setText(QStringLiteral("1"));
}

// Puts the order's values into the boxes that exist and ignores the other columns. It expects a
// clear() before it, because the order's date is left alone when the order has none.
void ServiceOrderFields::show(const ServiceOrder& order)
{
    for (const OrderFieldSpec& f : OrderFieldTable) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box)
            continue;
        const QVariant v = order.value(QLatin1String(f.column));
        switch (f.kind) {
        case FieldKind::Dict:
            ComboShowDictValue(static_cast<DictComboBox*>(box), v);
            break;
        case FieldKind::Depart:
        case FieldKind::PlanClass:
            // These fields hold ids, so the stored number is shown through the list's entry,
            // unlike the text kinds below, whose value is shown as it stands.
            ComboShowStoredID(static_cast<QComboBox*>(box), v, QString());
            break;
        case FieldKind::Person:
            ComboShowStoredCode(static_cast<QComboBox*>(box), v.toString(), QString());
            break;
        case FieldKind::DictText:
        case FieldKind::Store:
        case FieldKind::Model:
        case FieldKind::CodeCombo:
            ComboShowText(static_cast<QComboBox*>(box), v);
            break;
        case FieldKind::Date:
        case FieldKind::DateTime:
            // a date before 1901-01-02 leaves 制单日期 at the time of the clear
            if (order.has(QLatin1String(f.column)) || QLatin1String(f.name) != QLatin1String("FixDate"))
                ShowOptionalDate(static_cast<QLineEdit*>(box), v);
            break;
        case FieldKind::Money:
            // A zero amount appears as an empty box, so untouched amounts do not look like
            // entries.
            static_cast<QLineEdit*>(box)->setText(ServiceMoneyText(v));
            break;
        default:
            // a column without a value (no reminder days) shows nothing
            static_cast<QLineEdit*>(box)->setText(QLatin1String(f.name) == QLatin1String("SkMoneys") ? ServiceMoneyText(v)
                                                  : v.isNull()                                      ? QString()
                                                                                                    : v.toString());
            break;
        }
    }
    m_notes->setPlainText(order.value(QStringLiteral("Note")).toString());
}

// Writes only the columns whose box exists and is not of the ReadOnly kind; the other values in
// order stay as loaded, so a form showing part of the fields does not wipe the rest.
void ServiceOrderFields::read(ServiceOrder& order) const
{
    for (const OrderFieldSpec& f : OrderFieldTable) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box || f.kind == FieldKind::ReadOnly)
            continue;
        const QString column = QLatin1String(f.column);
        QVariant v;
        switch (f.kind) {
        case FieldKind::Dict:
            // Null while nothing is chosen; checkRequest relies on the same answer.
            v = ComboDictValue(static_cast<DictComboBox*>(box));
            break;
        case FieldKind::Depart:
        case FieldKind::PlanClass: {
            const int id = ComboSelectedID(static_cast<QComboBox*>(box));
            // Ids count from 1; 0 or less means nothing is chosen and is stored as null, not as a
            // number that refers to no entry.
            v = id > 0 ? QVariant(id) : QVariant();
            break;
        }
        case FieldKind::Person: {
            const QString code = ComboSelectedCode(static_cast<QComboBox*>(box));
            v = code.isEmpty() ? QVariant() : QVariant(code);
            break;
        }
        case FieldKind::DictText:
        case FieldKind::Store:
        case FieldKind::Model:
        case FieldKind::CodeCombo:
            v = ComboTextValue(static_cast<QComboBox*>(box));
            break;
        case FieldKind::Date:
        case FieldKind::DateTime: {
            const QDateTime d = OptionalDateOf(static_cast<QLineEdit*>(box));
            // An empty date becomes a null that still carries the date-time type, so the value
            // remains recognisable as a date.
            v = d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
            break;
        }
        case FieldKind::Money: {
            // The amount is passed on as text, not by way of a double, so 12.3456 keeps its four
            // places exactly. An empty box means 0, the counterpart of ServiceMoneyText.
            const QString t = static_cast<QLineEdit*>(box)->text().trimmed();
            v = t.isEmpty() ? QStringLiteral("0") : t;
            break;
        }
        case FieldKind::Count:
            // Text that is no number yields 0 here, which is why checkRequest has to run before
            // the order is saved.
            v = static_cast<QLineEdit*>(box)->text().trimmed().toInt();
            break;
        default:
            v = static_cast<QLineEdit*>(box)->text().trimmed();
            break;
        }
        order.setValue(column, v);
    }
    order.setValue(QStringLiteral("Note"), m_notes->toPlainText());
}

// Null for an unknown column as well as for a known one without a box on this form. FixTc, for
// example, leads to the box BaoWaiTc.
QWidget* ServiceOrderFields::fieldOfColumn(const QString& column) const
{
    for (const OrderFieldSpec& f : OrderFieldTable)
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return field(QLatin1String(f.name));
    return nullptr;
}

// Stops at the first rule that is broken, returns its message and puts the box's name in field so
// that the caller can set the focus. An empty result means the request is complete, and field is
// then unchanged.
QString ServiceOrderFields::checkRequest(QString& field) const
{
    // A box that is not on the form counts as blank, so the rules using this test also demand that
    // the box exists; unchosen, in contrast, lets an absent box pass.
    const auto blank = [this](const char* name) {
        QWidget* w = m_fields.value(QLatin1String(name));
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText().trimmed().isEmpty();
        const QLineEdit* e = qobject_cast<QLineEdit*>(w);
        return !e || e->text().trimmed().isEmpty();
    };
    const auto unchosen = [this](const char* name) {
        const DictComboBox* c = dict(QLatin1String(name));
        return c && ComboDictValue(c).isNull();
    };
    if (unchosen("FixType"))
        return field = QStringLiteral("FixType"), QStringLiteral("请选择售后类型！");
    if (unchosen("ServiceType"))
        return field = QStringLiteral("ServiceType"), QStringLiteral("请选择服务性质！");
    if (blank("UserName"))
        return field = QStringLiteral("UserName"), QStringLiteral("用户姓名不能为空！");
    // One of the two numbers is enough; when both are blank the focus goes to the mobile number.
    if (blank("MobilePhone") && blank("UserTele"))
        return field = QStringLiteral("MobilePhone"), QStringLiteral("手机号码和座机号码不能同时为空！");
    if (blank("SPModel"))
        return field = QStringLiteral("SPModel"), QStringLiteral("商品型号为必须录入项目！");
    if (blank("GoodCode"))
        return field = QStringLiteral("GoodCode"), QStringLiteral("商品编号为必须录入项目！");
    // a fault is required for every kind but installation, the list's first entry
    if (const DictComboBox* kind = dict(QStringLiteral("FixType")); kind && edit(QStringLiteral("InitGuzhang"))
        && kind->currentIndex() > 0 && blank("InitGuzhang"))
        return field = QStringLiteral("InitGuzhang"), QStringLiteral("除安装外必须填写售后故障！");
    bool isInt = false;
    // Only whole numbers pass: "3" and " 3 " do, while "3.5" and an empty box do not.
    edit(QStringLiteral("SPnumber"))->text().trimmed().toInt(&isInt);
    if (!isInt)
        return field = QStringLiteral("SPnumber"), QStringLiteral("数量输入有误！");
    return {};
}

// Pairs each list box on the form with the list it draws from, so that a caller can name a list
// that came back empty. Fields the form does not have are left out.
QList<RequiredBox> ServiceOrderFields::requiredLists() const
{
    QList<RequiredBox> boxes;
    // the customer's type may be typed, but an empty list is named too, as
    // is an empty list of service departments: a box empty without a word
    // looks broken
    for (const char* name : {"FixType", "ServiceType", "UserType"})
        if (const DictComboBox* box = dict(QLatin1String(name)))
            boxes << RequiredBox{box, DictionaryList(orderFieldSpec(QLatin1String(name))->list)};
    if (const auto* depart = qobject_cast<const QComboBox*>(m_fields.value(QStringLiteral("DepartID"))))
        boxes << RequiredBox{depart, DepartmentsList(QStringLiteral("售后服务部门"))};
    return boxes;
}

// Serves the boxes on which the constructor installed it, telling them apart by object name. It
// acts beside the normal handling and then passes the event on, so the box still gets its focus
// change or double click.
bool ServiceOrderFields::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    const OrderFieldSpec* f = orderFieldSpec(name);
    if (!f)
        return QObject::eventFilter(watched, event);
    if (f->kind == FieldKind::Money && event->type() == QEvent::FocusIn) {
        // an amount that is none is cleared on entry
        auto* e = static_cast<QLineEdit*>(watched);
        bool ok = false;
        // "12.5" stays for editing; "abc" is cleared, so typing starts in an empty box.
        e->text().trimmed().toDouble(&ok);
        if (!ok)
            e->clear();
    } else if (event->type() == QEvent::MouseButtonDblClick && (f->kind == FieldKind::CodeEdit || name == QLatin1String("UserAddress"))) {
        auto* e = static_cast<QLineEdit*>(watched);
        // A box closed to the operator must not be changed through the picker either.
        if (!e->isReadOnly()) {
            if (f->kind == FieldKind::CodeEdit)
                ShowCodeValuePicker(nullptr, e, f->list,
                                    ComboTextValue(qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("SPModel")))).toString(),
                                    ServiceCodeTitle(f->list));
            else
                DropDownRegion(e, -1);
        }
    } else if (f->kind == FieldKind::PlanClass && event->type() == QEvent::FocusOut) {
        // Losing the focus takes the same way as a save by key, the leaving rule set in the
        // constructor, so planClassLeft is emitted for both.
        LeaveInput(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}
