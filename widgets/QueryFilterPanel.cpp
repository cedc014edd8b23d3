/*
 * Turns a list of filter descriptions into a grid of input widgets and, later, into the SQL
 * conditions those widgets stand for. The static FilterControl functions fill in a description;
 * the panel's constructor hands each one to build, which creates the widgets and registers them by
 * object name in m_controls. Filling, resetting and reading walk m_specs again and find the
 * widgets through that map, so the names have to be unique within a panel and stand at the
 * position their kind expects. Combos are filled before the defaults are set, and
 * resolveTypedBoxes has to succeed before appendConditions is called, because the reading takes
 * ids and codes that typed text gets only there.
 */
#include "widgets/QueryFilterPanel.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// ---------------------------------------------------------------- specs

FilterControl FilterControl::dateRange(const QStringList& names, const QString& caption,
                                       const QList<FilterOption>& kinds, int defaultKind)
{
    FilterControl c;
    c.kind = Kind::DateRange;
    // The tick box is the control's main widget: resetControls and appendOne look it up through
    // name. The other three are read from names by position, and value() gives an empty string
    // instead of asserting when an entry is missing.
    c.name = names.value(0);
    c.label = caption;
    c.names = names;
    c.options = kinds;
    c.defaultIndex = defaultKind;
    return c;
}

// A column has to be given for the combo to filter at all, even when idFragment is set on the
// returned description: appendOne leaves a Master without a column before it looks at the
// fragment.
FilterControl FilterControl::master(const QString& name, const QString& label, const QString& column, int comboKind,
                                    const QString& extraSql, std::function<void(QComboBox*)> picker)
{
    FilterControl c;
    c.kind = Kind::Master;
    c.name = name;
    c.label = label;
    c.column = column;
    c.comboKind = comboKind;
    c.extraSql = extraSql;
    c.picker = std::move(picker);
    return c;
}

// Setting exact changes two places together: build tells the combo to accept free text, and
// appendOne compares the column with the shown text instead of the selected id.
FilterControl FilterControl::masterName(const QString& name, const QString& label, const QString& column,
                                        int comboKind, const QString& extraSql, std::function<void(QComboBox*)> picker)
{
    FilterControl c = master(name, label, column, comboKind, extraSql, std::move(picker));
    c.exact = true;
    return c;
}

FilterControl FilterControl::text(const QString& name, const QString& label, const QString& column)
{
    FilterControl c;
    c.kind = Kind::Text;
    c.name = name;
    c.label = label;
    c.column = column;
    return c;
}

// The condition is put into within by QString::arg, while its values are appended once, so within
// should hold "%1" exactly once. The exact flag must stay off, since appendOne tests it first and
// would then ignore within.
FilterControl FilterControl::textWithin(const QString& name, const QString& label, const QString& column,
                                        const QString& within)
{
    FilterControl c = text(name, label, column);
    c.within = within;
    return c;
}

FilterControl FilterControl::exactText(const QString& name, const QString& label, const QString& column)
{
    FilterControl c = text(name, label, column);
    c.exact = true;
    return c;
}

// The empty column is what keeps this edit out of the query: appendOne returns early for a Text
// control without one.
FilterControl FilterControl::box(const QString& name, const QString& label)
{
    return text(name, label, {});
}

// No column is stored, because the fragment names its own. The fragment needs one "?" for each
// place where the account id belongs.
FilterControl FilterControl::account(const QString& name, const QString& label, const QString& fragment,
                                     std::function<bool(QLineEdit*)> picker,
                                     std::function<QList<int>(const QString&)> named)
{
    FilterControl c;
    c.kind = Kind::Account;
    c.name = name;
    c.label = label;
    c.idFragment = fragment;
    c.accountPicker = std::move(picker);
    c.accountsNamed = std::move(named);
    return c;
}

// There is no label, since the kind combo in front of the edit tells what is searched. The name
// belongs to the edit and kindName to the combo, which build and appendOne find at names[0].
FilterControl FilterControl::textByKind(const QString& name, const QString& kindName, const QList<FilterOption>& kinds,
                                        int defaultKind)
{
    FilterControl c;
    c.kind = Kind::TextByKind;
    c.name = name;
    c.names = {kindName};
    c.options = kinds;
    c.defaultIndex = defaultKind;
    return c;
}

// The items are compared with the column as they stand, so they are stored data values as well as
// captions; translating them would change what the filter matches.
FilterControl FilterControl::goodsState(const QString& name, const QString& label, const QString& column, bool typed)
{
    FilterControl c = text(name, label, column);
    c.kind = Kind::GoodsState;
    c.editable = typed;
    c.items = {QStringLiteral("成品"), QStringLiteral("半成品"), QStringLiteral("样品")};
    return c;
}

// Leaving tree null makes build use the goods catalog drop-down, and leaving exact off makes
// appendOne filter by the node's whole subtree.
FilterControl FilterControl::catalog(const QString& name, const QString& label, const QString& column)
{
    FilterControl c = text(name, label, column);
    c.kind = Kind::Catalog;
    return c;
}

// Only the address of tree is kept, so the object passed in has to live at least until the panel
// has been built from the description; a temporary would dangle.
FilterControl FilterControl::treeNode(const QString& name, const QString& label, const QString& column,
                                      const TreeDropDownSpec& tree, int dropWidth)
{
    FilterControl c = catalog(name, label, column);
    c.tree = &tree;
    c.dropWidth = dropWidth;
    c.exact = true;
    return c;
}

// The defaultIndex counts the empty item that build puts in front: 0 chooses that one, 1 chooses
// items[0]. The fragments run parallel to items.
FilterControl FilterControl::choice(const QString& name, const QString& label, const QStringList& items,
                                    const QStringList& fragments, int defaultIndex)
{
    FilterControl c;
    c.kind = Kind::Choice;
    c.name = name;
    c.label = label;
    c.items = items;
    c.fragments = fragments;
    c.defaultIndex = defaultIndex;
    return c;
}

// The comboKind field is reused here for the number of the dictionary list, which fillCombos
// passes to FillDictCombo.
FilterControl FilterControl::dictionary(const QString& name, const QString& label, const QString& column, int list)
{
    FilterControl c = text(name, label, column);
    c.kind = Kind::Dictionary;
    c.comboKind = list;
    return c;
}

FilterControl FilterControl::dictionaryText(const QString& name, const QString& label, const QString& column,
                                            int list)
{
    FilterControl c = dictionary(name, label, column, list);
    c.exact = true;
    return c;
}

// The name belongs to the combo of people and kindName to the combo beside it. The position of an
// entry in kinds is its combo index, which appendOne uses to find the column.
FilterControl FilterControl::person(const QString& name, const QString& kindName, const QList<FilterOption>& kinds,
                                    int defaultKind, std::function<void(QComboBox*)> picker)
{
    FilterControl c;
    c.kind = Kind::Person;
    c.name = name;
    c.names = {kindName};
    c.options = kinds;
    c.defaultIndex = defaultKind;
    c.picker = std::move(picker);
    return c;
}

// Reuses the person control with a single kind, so that appendOne needs no case of its own. A name
// "X" gives a hidden kind combo "XKind" that stays at index 0 and so always selects this column.
// The non-empty label is what makes build hide it.
FilterControl FilterControl::labelledPerson(const QString& name, const QString& label, const QString& column,
                                            std::function<void(QComboBox*)> picker)
{
    FilterControl c = person(name, name + QStringLiteral("Kind"), {{label, column}}, 0, std::move(picker));
    c.label = label;
    return c;
}

FilterControl FilterControl::dates(const QStringList& names, const QString& label, const QString& column)
{
    FilterControl c;
    c.kind = Kind::Dates;
    c.name = names.value(0);
    c.label = label;
    c.names = names;
    c.column = column;
    return c;
}

// A Master without a column: fillCombos runs fill, and appendOne adds nothing. The function has to
// be callable, because with an empty one fillCombos would fall back to FillScopedCombo with the
// default comboKind of -1.
FilterControl FilterControl::filled(const QString& name, const QString& label, std::function<void(QComboBox*)> fill)
{
    FilterControl c;
    c.kind = Kind::Master;
    c.name = name;
    c.label = label;
    c.fill = std::move(fill);
    return c;
}

// The tick state travels in defaultIndex as 1 or 0, and resetControls tests it for being equal to
// 1.
FilterControl FilterControl::check(const QString& name, const QString& caption, bool tickedAtShow)
{
    FilterControl c;
    c.kind = Kind::Check;
    c.name = name;
    c.label = caption;
    c.defaultIndex = tickedAtShow ? 1 : 0;
    return c;
}

// ---------------------------------------------------------------- panel

TQueryFilterPanel::TQueryFilterPanel(const QList<FilterControl>& controls, QWidget* parent, int columns)
    : QWidget(parent), m_specs(controls), m_columns(qMax(1, columns))
{
    setObjectName(QStringLiteral("PanelFilter"));
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("PanelConditions"));
    m_grid = new QGridLayout(m_area);
    m_grid->setContentsMargins(4, 2, 4, 2);
    m_grid->setVerticalSpacing(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area);
    // Cells are placed in list order, so the order of the descriptions sets both the layout on
    // screen and the order of the conditions in the query.
    for (const FilterControl& spec : m_specs)
        build(spec);
    // The cells use columns 0 to m_columns - 1. The stretch goes to the empty column after them,
    // which takes the spare width and keeps the cells packed to the left.
    m_grid->setColumnStretch(m_columns, 1);
}

// The cast holds because the constructor installs a QVBoxLayout. Inserting at 0 puts the bar above
// the conditions and makes it a child of the panel. The bar's height counts from the next
// setFolded, which showEvent also runs.
void TQueryFilterPanel::setTopBar(QWidget* bar)
{
    m_topBar = bar;
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
}

// The widget becomes a child of the conditions area and so hides with it. It is not entered in
// m_controls, so control(), the resets and the conditions know nothing of it.
void TQueryFilterPanel::addCell(QWidget* widget)
{
    widget->setParent(m_area);
    place(widget);
}

// Calling setFolded with the present state applies the new height at once when the panel is open;
// when it is folded the height is only remembered. Without a height above 0, opening sets no fixed
// height.
void TQueryFilterPanel::setExpandedHeight(int height)
{
    m_height = height;
    setFolded(m_folded);
}

// The lambda reads m_folded at the moment of the click, so it stays right when other code folds
// the panel. The last call gives the button its first caption.
void TQueryFilterPanel::setFoldButton(QAbstractButton* button)
{
    m_foldButton = button;
    connect(button, &QAbstractButton::clicked, this, [this] { setFolded(!m_folded); });
    setFolded(m_folded);
}

// May be called with the state the panel already has: setExpandedHeight, setFoldButton and
// showEvent do so to work out the height and caption again. Folding hides only m_area, so the top
// bar remains; without a top bar the folded height is 0.
void TQueryFilterPanel::setFolded(bool folded)
{
    m_folded = folded;
    m_area->setVisible(!folded);
    if (folded)
        setFixedHeight(m_topBar ? m_topBar->sizeHint().height() : 0);
    else if (m_height > 0)
        // the member's height, but never less than its rows need
        setFixedHeight(std::max(m_height, expandedMinimum()));
    if (m_foldButton)
        m_foldButton->setText(folded ? QStringLiteral("查询") : QStringLiteral("全屏"));
}

void TQueryFilterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFolded(m_folded);
}

// The outer layout has no margins or spacing, so the bar and the grid add up to the whole height.
// With a bar of 30 and rows needing 90 the result is 120, and a set height of 100 is raised to
// that by setFolded.
int TQueryFilterPanel::expandedMinimum() const
{
    return (m_topBar ? m_topBar->sizeHint().height() : 0) + m_grid->minimumSize().height();
}

// Fills the grid row by row. With 4 columns the sixth cell has m_placed 5 and lands in row 1,
// column 1. The constructor keeps m_columns at 1 or more, so the division is defined.
void TQueryFilterPanel::place(QWidget* cell)
{
    m_grid->addWidget(cell, m_placed / m_columns, m_placed % m_columns);
    ++m_placed;
}

namespace {
// Hands back two things: the cell as the result and its layout through row, to which the caller
// adds the input widgets. An empty label adds no QLabel, so no gap is left in front of them.
QWidget* FilterCell(QWidget* parent, const QString& label, QHBoxLayout*& row)
{
    auto* cell = new QWidget(parent);
    row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (!label.isEmpty())
        row->addWidget(new QLabel(label, cell));
    return cell;
}

// The combo must already have its object name, because the button's name is derived from it; build
// therefore runs named() on the combo first. Using combo as the connection's context ends the
// connection when the combo is destroyed.
QToolButton* PickerButton(QWidget* parent, QComboBox* combo, const std::function<void(QComboBox*)>& picker)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("Btn") + combo->objectName());
    button->setText(QStringLiteral("..."));
    QObject::connect(button, &QToolButton::clicked, combo, [combo, picker] { picker(combo); });
    PickerFollowsField(button, combo);
    return button;
}

// A kind combo ("制单日期", "责任人销售员") keeps room for its longest item.
QComboBox* KindCombo(QWidget* parent, const QList<FilterOption>& options)
{
    auto* kinds = new QComboBox(parent);
    // The items go in without sorting, so a combo index is also an index into options, which
    // appendOne relies on. Adding the first item to an empty combo selects it, so kind 0 is
    // current even before a reset.
    for (const FilterOption& o : options)
        kinds->addItem(o.caption);
    kinds->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    kinds->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return kinds;
}

// The edit still holds a time of day that the display format hides; appendOne reads only date(),
// so the time does not reach the query. In build the name is passed empty and set by named()
// instead.
QDateTimeEdit* DatePicker(QWidget* parent, const QString& name)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}
} // namespace

namespace {
// An account box's typed text: the one account it names is taken, else the
// text is refused as a typed list box's is.
bool resolveAccountBox(QLineEdit* edit, const std::function<QList<int>(const QString&)>& named)
{
    const QString text = TypedText(edit->text());
    // A Tag above 0 means the id is already known, from the picker or an earlier lookup. This
    // keeps resolveTypedBoxes from looking up again what the end of the edit has resolved. Without
    // a lookup function the text is accepted but yields no id.
    if (text.isEmpty() || edit->property("Tag").toInt() > 0 || !named)
        return true;
    const QList<int> ids = named(text);
    // Only a single match is taken: ids {17} stores 17 in the Tag. An empty list is refused as an
    // unknown name, and {3, 9} as a name shared by several accounts, so no account is picked by
    // guesswork.
    if (ids.size() == 1) {
        edit->setProperty("Tag", ids.first());
        return true;
    }
    // cleared first: the message box taking the focus ends the edit again
    edit->clear();
    edit->setProperty("Tag", 0);
    ShowMessage(ids.isEmpty() ? ComboUnknownNameText(QStringLiteral("账户")) : ComboSharedNameText(),
                QStringLiteral("系统提示"), MsgIcon::Information);
    edit->setFocus();
    return false;
}
} // namespace

// Creates the widgets of one description and puts them in the next grid cell. A new kind needs a
// case here and in resetControls and appendOne, all three agreeing on which widget is registered
// under which name.
void TQueryFilterPanel::build(const FilterControl& spec)
{
    QHBoxLayout* row = nullptr;
    // a person control with a label has one kind and shows the label instead
    const bool labelled = spec.kind != FilterControl::Kind::DateRange && spec.kind != FilterControl::Kind::Check
                          && spec.kind != FilterControl::Kind::TextByKind
                          && (spec.kind != FilterControl::Kind::Person || !spec.label.isEmpty());
    // For the kinds left out, the caption is shown by the tick box or replaced by the kind combo,
    // so a label in front would repeat it or stand empty.
    QWidget* cell = FilterCell(m_area, labelled ? spec.label : QString(), row);
    // Every widget that a later method must find goes through here. QMap::insert replaces an entry
    // with the same key, so a second widget of the same name would hide the first from the resets
    // and the reading.
    auto named = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        m_controls.insert(name, w);
        return w;
    };
    switch (spec.kind) {
    case FilterControl::Kind::DateRange: {
        auto* tick = new QCheckBox(spec.label, cell);
        QComboBox* kinds = KindCombo(cell, spec.options);
        row->addWidget(named(tick, spec.names.value(0)));
        row->addWidget(named(kinds, spec.names.value(1)));
        row->addWidget(named(DatePicker(cell, {}), spec.names.value(2)));
        row->addWidget(new QLabel(QStringLiteral("至"), cell));
        row->addWidget(named(DatePicker(cell, {}), spec.names.value(3)));
        break;
    }
    case FilterControl::Kind::Master: {
        auto* combo = new ScopedComboBox(cell, ScopedComboBox::Typing::Text);
        combo->setEditable(true);
        // a name filter reads the text, a new word too
        if (spec.exact)
            SetComboTakesText(combo);
        row->addWidget(named(combo, spec.name), 1);
        if (spec.picker)
            row->addWidget(PickerButton(cell, combo, spec.picker));
        break;
    }
    case FilterControl::Kind::Text:
        row->addWidget(named(new QLineEdit(cell), spec.name), 1);
        break;
    case FilterControl::Kind::GoodsState:
    case FilterControl::Kind::Choice: {
        auto* combo = new QComboBox(cell);
        // The empty item at index 0 stands for no choice, and items[0] therefore sits at index 1.
        // Clearing the conditions returns to this item.
        combo->addItem(QString());
        combo->addItems(spec.items);
        combo->setEditable(spec.editable);
        row->addWidget(named(combo, spec.name), 1);
        break;
    }
    case FilterControl::Kind::Dictionary: {
        // The class matters beyond this case: fillCombos and appendOne cast the widget back to
        // DictComboBox.
        auto* combo = new DictComboBox(cell);
        // a filter by the entry's text reads the text, a new word too
        if (spec.exact)
            SetComboTakesText(combo);
        row->addWidget(named(combo, spec.name), 1);
        break;
    }
    case FilterControl::Kind::Catalog: {
        auto* combo = new TreeComboBox(spec.tree ? *spec.tree : GoodsCatalogDropDown(), spec.dropWidth, cell);
        row->addWidget(named(combo, spec.name), 1);
        break;
    }
    case FilterControl::Kind::Person: {
        QComboBox* kinds = KindCombo(cell, spec.options);
        auto* combo = new ScopedComboBox(cell, ScopedComboBox::Typing::Person);
        combo->setEditable(true);
        row->addWidget(named(kinds, spec.names.value(0)));
        // A hidden kind combo is still registered, since resetControls sets its index and
        // appendOne reads it to find the column.
        kinds->setVisible(spec.label.isEmpty());
        row->addWidget(named(combo, spec.name), 1);
        if (spec.picker)
            row->addWidget(PickerButton(cell, combo, spec.picker));
        break;
    }
    case FilterControl::Kind::Dates:
        row->addWidget(named(DatePicker(cell, {}), spec.names.value(0)));
        row->addWidget(new QLabel(QStringLiteral("至"), cell));
        row->addWidget(named(DatePicker(cell, {}), spec.names.value(1)));
        break;
    case FilterControl::Kind::Check:
        row->addWidget(named(new QCheckBox(spec.label, cell), spec.name));
        break;
    case FilterControl::Kind::Account: {
        // The id lives in the edit's dynamic property "Tag", with 0 meaning none. The signal
        // textEdited comes only from the user's own typing, not from setText, so text put in by a
        // picker does not drop the id stored with it.
        auto* edit = new QLineEdit(cell);
        row->addWidget(named(edit, spec.name), 1);
        // typed text names no account until it is resolved, as the edit ends
        connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty("Tag", 0); });
        // The result can be ignored here, because a refusal has already cleared the box and told
        // the user. The lookup function is copied into the lambda, which outlives this call.
        connect(edit, &QLineEdit::editingFinished, edit, [edit, named = spec.accountsNamed] {
            resolveAccountBox(edit, named);
        });
        auto* button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("Btn") + spec.name);
        button->setText(QStringLiteral("..."));
        const auto picker = spec.accountPicker;
        connect(button, &QToolButton::clicked, edit, [edit, picker] {
            if (picker)
                picker(edit);
        });
        row->addWidget(button);
        break;
    }
    case FilterControl::Kind::TextByKind:
        row->addWidget(named(KindCombo(cell, spec.options), spec.names.value(0)));
        row->addWidget(named(new QLineEdit(cell), spec.name), 1);
        break;
    }
    place(cell);
}

// The first QueryError leaves the loop, so the combos after the failing one stay unfilled. Choice
// and goods state combos got their items in build and need nothing here.
void TQueryFilterPanel::fillCombos()
{
    for (const FilterControl& spec : m_specs) {
        // The cast gives null for a control whose main widget is no combo; the branches below use
        // the pointer only for kinds that build made as combos.
        auto* combo = qobject_cast<QComboBox*>(m_controls.value(spec.name));
        if (spec.kind == FilterControl::Kind::Master && spec.fill)
            spec.fill(combo);
        else if (spec.kind == FilterControl::Kind::Master)
            FillScopedCombo(combo, spec.comboKind, {}, spec.extraSql);
        else if (spec.kind == FilterControl::Kind::Person)
            FillPersonCombo(combo, -1);
        else if (spec.kind == FilterControl::Kind::Dictionary)
            FillDictCombo(qobject_cast<DictComboBox*>(combo), spec.comboKind);
    }
}

// The ticks come after the reset, which would otherwise switch a date range's box off again. A
// name that is unknown or belongs to another sort of widget is skipped.
void TQueryFilterPanel::resetDefaults(const QStringList& ticked)
{
    resetControls(true);
    for (const QString& name : ticked) {
        if (auto* box = qobject_cast<QCheckBox*>(control(name)))
            box->setChecked(true);
    }
}

void TQueryFilterPanel::prepareAtFirstShow(const QString& formName, const QString& caption, const QStringList& ticked)
{
    // Only QueryError is held back here; any other exception passes on to the caller.
    try {
        fillCombos();
    } catch (const QueryError& e) {
        LogError(e.error(), formName, QStringLiteral("FormShow"), caption);
    }
    // Stands outside the try block so that the defaults are set even when a fill failed, and after
    // it so that no item a fill may have left selected stays chosen.
    resetDefaults(ticked);
}

void TQueryFilterPanel::clearConditions()
{
    resetControls(false);
}

// Both resets share this one walk so that they cover the same controls. With toDefaults false, the
// dates and tick boxes are left alone.
void TQueryFilterPanel::resetControls(bool toDefaults)
{
    // Read once, so that all date pickers of the panel get the same moment, even when the reset
    // runs across midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const auto setNow = [this, toDefaults, &now](const QString& name) {
        if (toDefaults)
            qobject_cast<QDateTimeEdit*>(m_controls.value(name))->setDateTime(now);
    };
    for (const FilterControl& spec : m_specs) {
        QWidget* main = m_controls.value(spec.name);
        // A defaultIndex of 2 gives item 2 when the defaults are set and item 0 when the
        // conditions are cleared.
        const int item = toDefaults ? spec.defaultIndex : 0;
        switch (spec.kind) {
        case FilterControl::Kind::DateRange:
            if (toDefaults)
                qobject_cast<QCheckBox*>(main)->setChecked(false);
            qobject_cast<QComboBox*>(m_controls.value(spec.names.value(1)))->setCurrentIndex(item);
            setNow(spec.names.value(2));
            setNow(spec.names.value(3));
            break;
        case FilterControl::Kind::Master:
        case FilterControl::Kind::Dictionary:
            // An index of -1 means no item is chosen; on an editable combo it empties the text as
            // well, so typed words go too.
            qobject_cast<QComboBox*>(main)->setCurrentIndex(-1);
            break;
        case FilterControl::Kind::Text:
            qobject_cast<QLineEdit*>(main)->clear();
            break;
        case FilterControl::Kind::GoodsState:
        case FilterControl::Kind::Choice:
            qobject_cast<QComboBox*>(main)->setCurrentIndex(item);
            break;
        case FilterControl::Kind::Catalog:
            SetComboNode(qobject_cast<QComboBox*>(main), {}, 0);
            break;
        case FilterControl::Kind::Person:
            qobject_cast<QComboBox*>(main)->setCurrentIndex(-1);
            qobject_cast<QComboBox*>(m_controls.value(spec.names.value(0)))->setCurrentIndex(item);
            break;
        case FilterControl::Kind::Dates:
            setNow(spec.names.value(0));
            setNow(spec.names.value(1));
            break;
        case FilterControl::Kind::Check:
            if (toDefaults)
                qobject_cast<QCheckBox*>(main)->setChecked(spec.defaultIndex == 1);
            break;
        case FilterControl::Kind::Account:
            qobject_cast<QLineEdit*>(main)->clear();
            // Calling clear() does not emit textEdited, so the handler that drops the id does not
            // run and the Tag has to be reset here.
            main->setProperty("Tag", 0);
            break;
        case FilterControl::Kind::TextByKind:
            qobject_cast<QLineEdit*>(main)->clear();
            qobject_cast<QComboBox*>(m_controls.value(spec.names.value(0)))->setCurrentIndex(item);
            break;
        }
    }
}

// Also answers for a date range, whose tick box is registered under its first name. An unknown
// name, or one of another sort of widget, counts as not ticked.
bool TQueryFilterPanel::isTicked(const QString& name) const
{
    const auto* box = qobject_cast<const QCheckBox*>(m_controls.value(name));
    return box && box->isChecked();
}

// Works for any registered combo, kind combos included; a name that is not a combo gives an empty
// string.
QString TQueryFilterPanel::currentText(const QString& name) const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_controls.value(name));
    return combo ? TypedText(combo->currentText()) : QString();
}

QString TQueryFilterPanel::text(const QString& name) const
{
    const auto* edit = qobject_cast<const QLineEdit*>(m_controls.value(name));
    return edit ? TypedText(edit->text()) : QString();
}

// Has to run before appendConditions: typed account text that is not yet resolved has Tag 0, and
// appendOne would leave that condition out without a word, giving a wider result than the box
// suggests.
bool TQueryFilterPanel::resolveTypedBoxes()
{
    if (!ResolveTypedBoxes(this))
        return false;
    // Account boxes are plain line edits with a lookup of their own, so they are resolved here one
    // by one. The loop stops at the first refusal, so the user gets one message at a time;
    // disabled boxes are passed over.
    for (const FilterControl& spec : std::as_const(m_specs)) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(spec.name));
        if (spec.kind == FilterControl::Kind::Account && edit && edit->isEnabled()
            && !resolveAccountBox(edit, spec.accountsNamed))
            return false;
    }
    return true;
}

// Changes no widget, so it may be called repeatedly. The fragments and their bound values are
// added together, which keeps each "?" matched with its value.
void TQueryFilterPanel::appendConditions(FilterBuilder& filters) const
{
    for (const FilterControl& spec : m_specs)
        appendOne(spec, filters);
}

void TQueryFilterPanel::appendOne(const FilterControl& spec, FilterBuilder& filters) const
{
    QWidget* main = m_controls.value(spec.name);
    // a box the member reads itself (a text box, a combo `fill` lists)
    if ((spec.kind == FilterControl::Kind::Text || spec.kind == FilterControl::Kind::Master) && spec.column.isEmpty())
        return;
    switch (spec.kind) {
    case FilterControl::Kind::DateRange: {
        if (!qobject_cast<QCheckBox*>(main)->isChecked())
            return;
        const int kind = qobject_cast<QComboBox*>(m_controls.value(spec.names.value(1)))->currentIndex();
        // An index of -1 means the kind combo has no current item. The check also keeps at()
        // within the list, as it asserts on a bad index.
        if (kind < 0 || kind >= spec.options.size())
            return;
        filters.dateRange(spec.options.at(kind).column,
                          qobject_cast<QDateTimeEdit*>(m_controls.value(spec.names.value(2)))->date(),
                          qobject_cast<QDateTimeEdit*>(m_controls.value(spec.names.value(3)))->date());
        return;
    }
    case FilterControl::Kind::Master: {
        // Tested first, so a name filter uses neither the selected id nor idFragment.
        if (spec.exact) {
            filters.equals(spec.column, qobject_cast<QComboBox*>(main)->currentText());
            return;
        }
        const int id = ComboSelectedID(qobject_cast<QComboBox*>(main));
        if (spec.idFragment.isEmpty()) {
            filters.id(spec.column, id);
        } else if (id > 0) {
            // The id is repeated once per placeholder: id 42 and a fragment with two "?" give the
            // values {42, 42}. Every question mark is counted, so the fragment may contain them
            // only as placeholders.
            QVariantList values;
            for (qsizetype i = spec.idFragment.count(QLatin1Char('?')); i > 0; --i)
                values << id;
            filters.add(spec.idFragment, values);
        }
        return;
    }
    case FilterControl::Kind::Text:
        if (spec.exact) {
            filters.equals(spec.column, qobject_cast<QLineEdit*>(main)->text());
        } else if (!spec.within.isEmpty()) {
            const SqlCondition c = ContainsCondition({spec.column}, qobject_cast<QLineEdit*>(main)->text());
            // Without this test a blank edit would still add the subquery, with nothing in the
            // place of "%1".
            if (!c.isEmpty())
                filters.add(spec.within.arg(c.sql), c.values);
        } else
            filters.contains(spec.column, qobject_cast<QLineEdit*>(main)->text());
        return;
    case FilterControl::Kind::GoodsState:
        filters.equals(spec.column, qobject_cast<QComboBox*>(main)->currentText());
        return;
    case FilterControl::Kind::Catalog: {
        auto* combo = qobject_cast<QComboBox*>(main);
        // The plain catalog filters by the node and its subtree. The exact form takes the node
        // alone, and only while the combo shows text, so a node still held behind a blank box does
        // not filter.
        if (!spec.exact)
            filters.catalogNode(spec.column, ComboTag(combo));
        else if (!combo->currentText().trimmed().isEmpty())
            filters.id(spec.column, ComboTag(combo));
        return;
    }
    case FilterControl::Kind::Choice:
        // The raw combo index is passed on, with 0 for the empty item, so the fragment of index 1
        // is fragments[0].
        filters.choice(qobject_cast<QComboBox*>(main)->currentIndex(), spec.fragments);
        return;
    case FilterControl::Kind::Dictionary: {
        if (spec.exact) {
            filters.equals(spec.column, qobject_cast<QComboBox*>(main)->currentText());
            return;
        }
        const QVariant entry = ComboDictValue(qobject_cast<DictComboBox*>(main));
        // A null value means no entry is chosen, and no condition is added. The column is spliced
        // in as program text, while the entry itself is bound as a value.
        if (!entry.isNull())
            filters.add(QStringLiteral(" and ") + spec.column + QStringLiteral(" = ? "), {entry});
        return;
    }
    case FilterControl::Kind::Person: {
        const QString code = ComboSelectedCode(qobject_cast<QComboBox*>(main));
        const int kind = qobject_cast<QComboBox*>(m_controls.value(spec.names.value(0)))->currentIndex();
        // A person without a valid kind has no column to be compared with, and a kind without a
        // person has no value, so both are needed.
        if (code.isEmpty() || kind < 0 || kind >= spec.options.size())
            return;
        const FilterOption& option = spec.options.at(kind);
        // The salesman test gets only the table alias, the part before the first dot: "a.ZDMan"
        // would give "a". The column of such an option therefore has to carry its alias.
        if (option.orSecondSalesman)
            filters.salesman(option.column.section(QLatin1Char('.'), 0, 0), code);
        else
            filters.person(option.column, code);
        return;
    }
    case FilterControl::Kind::Dates:
        // dates without a column the member reads itself
        if (spec.column.isEmpty())
            return;
        filters.dateRange(spec.column, qobject_cast<QDateTimeEdit*>(m_controls.value(spec.names.value(0)))->date(),
                          qobject_cast<QDateTimeEdit*>(m_controls.value(spec.names.value(1)))->date());
        return;
    // Listed although it adds nothing, so that the switch names every kind and a compiler can warn
    // when a new one is missing.
    case FilterControl::Kind::Check:
        return;
    case FilterControl::Kind::Account: {
        // the box must show the account it holds
        const int id = qobject_cast<QLineEdit*>(main)->text().trimmed().isEmpty() ? 0 : main->property("Tag").toInt();
        if (id <= 0)
            return;
        // Bound as in the Master case, one copy of the id for each "?" in the fragment.
        QVariantList values;
        for (qsizetype i = spec.idFragment.count(QLatin1Char('?')); i > 0; --i)
            values << id;
        filters.add(spec.idFragment, values);
        return;
    }
    case FilterControl::Kind::TextByKind: {
        // The kind chooses the column and the edit gives the text. The orSecondSalesman flag of an
        // option is not looked at here; it counts only for person controls.
        const int kind = qobject_cast<QComboBox*>(m_controls.value(spec.names.value(0)))->currentIndex();
        if (kind >= 0 && kind < spec.options.size())
            filters.contains(spec.options.at(kind).column, qobject_cast<QLineEdit*>(main)->text());
        return;
    }
    }
}
