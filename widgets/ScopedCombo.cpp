#include "widgets/ScopedCombo.h"

#include "core/ComboLists.h"
#include "core/DataModule.h"
#include "core/DictionaryFlags.h"
#include "core/DataScope.h"
#include "core/MasterDataChanges.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/LeavingRule.h"
#include "widgets/TreeDropDown.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QStringList>
#include <functional>

namespace {

constexpr int spIgnoreRoleFilter = 3;
constexpr int spComboIncrementalSearch = 15;

// The value a record stores, as the combo was told to show it, and the item
// that shows it (-1: none); the dictionary list the combo was filled from.
const char* const kStoredValue = "velmoraStoredValue";
const char* const kStoredIndex = "velmoraStoredIndex";
const char* const kDictList = "velmoraDictList";
// Items that only show a stored value the list does not offer.
constexpr int StoredOnlyRole = Qt::UserRole + 1;

void forgetStored(QComboBox* combo)
{
    combo->setProperty(kStoredValue, QVariant());
    combo->setProperty(kStoredIndex, QVariant());
}

// The item located from typed text (the incremental search, or the toolkit
// taking the first item of the text as an edit ends) is a proposal, not a
// choice: where two items bear its text it names neither.  Any other
// selection (a pick, 「…」, a code, the program) makes the item chosen.
const char* const kProposedIndex = "velmoraProposedIndex";
const char* const kProposalWatched = "velmoraProposalWatched";
const char* const kProposing = "velmoraProposing";

void forgetProposal(QComboBox* combo)
{
    combo->setProperty(kProposedIndex, QVariant());
}

bool isProposal(const QComboBox* combo, int index)
{
    const QVariant proposed = combo->property(kProposedIndex);
    return index >= 0 && proposed.isValid() && proposed.toInt() == index;
}

void propose(QComboBox* combo, int index)
{
    if (index < 0)
        return forgetProposal(combo);
    if (!combo->property(kProposalWatched).toBool()) {
        combo->setProperty(kProposalWatched, true);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
            if (!combo->property(kProposing).toBool())
                forgetProposal(combo);
        });
        QObject::connect(combo, &QComboBox::activated, combo, [combo] {
            if (!combo->property(kProposing).toBool())
                forgetProposal(combo);
        });
    }
    combo->setProperty(kProposedIndex, index);
}

// Runs `locate`, a selection made from typed text: the item it leaves
// selected is a proposal when it moved there (or one was shown before).
template <class Locate>
void proposeWhile(QComboBox* combo, Locate&& locate)
{
    const int before = combo->currentIndex();
    const bool proposed = isProposal(combo, before);
    combo->setProperty(kProposing, true);
    locate();
    combo->setProperty(kProposing, false);
    const int after = combo->currentIndex();
    if (after != before || proposed)
        propose(combo, after);
}

// Items whose text is the given one: the first of them and how many.
struct NamedItems
{
    int first = -1;
    int count = 0;
};
NamedItems itemsNamed(const QComboBox* combo, const QString& text)
{
    NamedItems named;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            named.first = named.first < 0 ? i : named.first;
            ++named.count;
        }
    }
    return named;
}

// Refills a combo as the lists always did: cleared, no item selected, and no
// change signals while it happens.
class Refill
{
public:
    explicit Refill(QComboBox* combo) : m_combo(combo), m_blocker(combo)
    {
        combo->clear();
        forgetStored(combo);
        forgetProposal(combo);
    }
    ~Refill() { m_combo->setCurrentIndex(-1); }

private:
    QComboBox* m_combo;
    QSignalBlocker m_blocker;
};

// Adds the rows of a list as the combo's items.
void addComboRows(QComboBox* combo, const QList<ComboRow>& rows)
{
    for (const ComboRow& r : rows)
        AddComboItem(combo, r.text, r.object);
}

int indexOfCode(const QComboBox* combo, const QString& code);
void dropStoredItems(QComboBox* combo);
int addStoredItem(QComboBox* combo, const QString& text, const QVariant& object);

// How a combo's list was read, kept as a child of the combo: its fill and the
// table its rows come from.  The list is read again, keeping the chosen item,
// when that table changes in this process, or when a pick names a row the
// list lacks (another workstation added it).
class ComboSource : public QObject
{
public:
    ComboSource(QComboBox* combo, QString table, std::function<void()> fill)
        : QObject(combo), m_combo(combo), m_table(std::move(table)), m_fill(std::move(fill))
    {
        setObjectName(QStringLiteral("velmoraComboSource"));
        connect(MasterDataNotifier::instance(), &MasterDataNotifier::changed, this, [this](const QString& table) {
            if (table.compare(m_table, Qt::CaseInsensitive) == 0)
                reread();
        });
    }
    void replace(QString table, std::function<void()> fill)
    {
        m_table = std::move(table);
        m_fill = std::move(fill);
        m_soughtSinceRead.clear();
    }
    const QString& table() const { return m_table; }
    bool reread();
    // Reads the list again for a row it lacks (`key`), once: a row still
    // missing afterwards (outside the list's role or scope) is not sought
    // again until the list is read again.  False when nothing was read.
    bool rereadFor(const QString& key)
    {
        if (m_soughtSinceRead.contains(key) || !reread())
            return false;
        m_soughtSinceRead.insert(key);
        return true;
    }

private:
    QSet<QString> m_soughtSinceRead;
    QComboBox* m_combo;
    QString m_table;
    std::function<void()> m_fill;
};

ComboSource* comboSourceOf(const QComboBox* combo)
{
    return combo->findChild<ComboSource*>(QStringLiteral("velmoraComboSource"), Qt::FindDirectChildrenOnly);
}

void rememberComboFill(QComboBox* combo, const QString& table, std::function<void()> fill)
{
    if (ComboSource* source = comboSourceOf(combo))
        source->replace(table, std::move(fill));
    else
        new ComboSource(combo, table, std::move(fill));
}

// A combo filled otherwise no longer follows the table of an earlier fill.
void forgetComboFill(QComboBox* combo)
{
    delete comboSourceOf(combo);
}

// The item carrying an object: an id, a person code, or (no object) a text.
int comboIndexOfObject(const QComboBox* combo, const QVariant& object, const QString& text)
{
    if (object.typeId() == QMetaType::Int)
        return ComboIndexOfID(combo, object.toInt());
    if (object.typeId() == QMetaType::QString)
        return indexOfCode(combo, object.toString());
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool ComboSource::reread()
{
    QComboBox* combo = m_combo;
    const int chosen = combo->currentIndex();
    const QVariant object = chosen >= 0 ? combo->itemData(chosen, ComboObjectRole) : QVariant();
    const QString chosenText = chosen >= 0 ? combo->itemText(chosen) : QString();
    const QString typed = combo->currentText();
    const bool storedOnly = chosen >= 0 && combo->itemData(chosen, StoredOnlyRole).toBool();
    const bool proposed = isProposal(combo, chosen);
    m_soughtSinceRead.clear();
    try {
        m_fill();
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("ComboSource"), m_table);
        return false;
    }
    // the same choice is no change: nothing is signalled
    const QSignalBlocker blocker(combo);
    int again = chosen >= 0 ? comboIndexOfObject(combo, object, chosenText) : -1;
    // a record's stored value the list does not offer stays shown
    if (again < 0 && storedOnly)
        again = addStoredItem(combo, chosenText, object);
    combo->setCurrentIndex(again);
    // a proposal read again is still one
    if (proposed)
        propose(combo, again);
    // typed text stays; a chosen row that is gone leaves the combo blank
    if (combo->isEditable())
        combo->setEditText(again >= 0 || chosen < 0 ? typed : QString());
    return true;
}

} // namespace

void AddComboItem(QComboBox* combo, const QString& text, const QVariant& object)
{
    combo->addItem(text, object);
}

int ComboItemID(const QComboBox* combo, int index)
{
    const QVariant object = combo->itemData(index, ComboObjectRole);
    return object.typeId() == QMetaType::Int ? object.toInt() : 0;
}

QString ComboItemCode(const QComboBox* combo, int index)
{
    const QVariant object = combo->itemData(index, ComboObjectRole);
    return object.typeId() == QMetaType::QString ? object.toString() : QString();
}

namespace {
void fillScopedRows(QComboBox* combo, int kind, const QString& firstText, const QString& extraSql)
{
    ComboLists::ScopedList list;
    switch (kind) {
    case sckStorePartners: list = ComboLists::ScopedList::StorePartners; break;
    case sckPartners: list = ComboLists::ScopedList::Partners; break;
    case sckDepartments: list = ComboLists::ScopedList::Departments; break;
    case sckStores: list = ComboLists::ScopedList::Stores; break;
    case sckSuppliersAndStores: list = ComboLists::ScopedList::SuppliersAndStores; break;
    default:
        Q_ASSERT_X(false, "FillScopedCombo", "unknown kind");
        return;
    }
    const QList<ComboRow> rows = ComboLists::scopedRows(DM_data->db(), list, extraSql);
    Refill refill(combo);
    if (!firstText.isEmpty())
        AddComboItem(combo, firstText);
    addComboRows(combo, rows);
}

const QString& scopedComboTable(int kind)
{
    switch (kind) {
    case sckDepartments: return DepartmentTable;
    case sckStores: return StoreTable;
    default: return PartnerTable;
    }
}

void fillPersonRows(QComboBox* combo, int roleKind, const QString& extraSql, bool addBlank, bool includeInactive)
{
    // the caller's role kind filters unless the parameter says to ignore it
    const int role = GetSysParam(spIgnoreRoleFilter) == 0 ? roleKind : -1;
    const QList<ComboRow> rows = ComboLists::scopedPersons(DM_data->db(), role, extraSql, includeInactive);
    Refill refill(combo);
    if (addBlank)
        AddComboItem(combo, QString());
    addComboRows(combo, rows);
}
} // namespace

void FillScopedCombo(QComboBox* combo, int kind, const QString& firstText, const QString& extraSql)
{
    fillScopedRows(combo, kind, firstText, extraSql);
    rememberComboFill(combo, scopedComboTable(kind), [combo, kind, firstText, extraSql] {
        fillScopedRows(combo, kind, firstText, extraSql);
    });
}

void FillPersonCombo(QComboBox* combo, int roleKind, const QString& extraSql, bool addBlank, bool includeInactive)
{
    fillPersonRows(combo, roleKind, extraSql, addBlank, includeInactive);
    rememberComboFill(combo, PersonTable, [combo, roleKind, extraSql, addBlank, includeInactive] {
        fillPersonRows(combo, roleKind, extraSql, addBlank, includeInactive);
    });
}

bool RereadCombo(QComboBox* combo)
{
    ComboSource* source = comboSourceOf(combo);
    return source && source->reread();
}

namespace {
bool rereadComboFor(QComboBox* combo, const QString& key)
{
    ComboSource* source = comboSourceOf(combo);
    return source && source->rereadFor(key);
}
} // namespace

DictComboBox::DictComboBox(QWidget* parent) : QComboBox(parent) {}

void DictComboBox::focusOutEvent(QFocusEvent* event)
{
    // the toolkit's item of the text typed is a proposal, as in a typed list box
    proposeWhile(this, [this, event] { QComboBox::focusOutEvent(event); });
    if (!isEditable() || m_checking || !FocusLeavesBox(event))
        return;
    m_checking = true;
    ResolveTypedCombo(this);
    m_checking = false;
}

void FillDictCombo(DictComboBox* combo, int itemId, const QString& firstText, int mode)
{
    forgetComboFill(combo);
    const QList<ComboRow> entries = ComboLists::dictionaryEntries(DM_data->db(), itemId);
    Refill refill(combo);
    combo->setProperty(kDictList, itemId);
    if (mode != 0) {
        AddComboItem(combo, firstText);
        for (const ComboRow& e : entries)
            AddComboItem(combo, e.text);
        return;
    }
    if (!entries.isEmpty() && !firstText.isEmpty())
        AddComboItem(combo, firstText);
    addComboRows(combo, entries);
}

void FillCarCombo(QComboBox* combo)
{
    forgetComboFill(combo);
    const QList<ComboRow> rows = ComboLists::cars(DM_data->db());
    Refill refill(combo);
    addComboRows(combo, rows);
}

void FillCustomTypeCombo(QComboBox* combo)
{
    forgetComboFill(combo);
    const QList<ComboRow> rows = ComboLists::customTypes(DM_data->db());
    Refill refill(combo);
    addComboRows(combo, rows);
}

void FillGiftCombo(QComboBox* combo)
{
    forgetComboFill(combo);
    const QList<ComboRow> rows = ComboLists::gifts(DM_data->db());
    Refill refill(combo);
    addComboRows(combo, rows);
}

namespace {
// The selected item, unless typed text no longer matches it or it is a
// proposal of a text two items bear.
int selectedIndex(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0 || combo->currentText().trimmed().isEmpty())
        return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    if (isProposal(combo, index) && itemsNamed(combo, combo->itemText(index)).count > 1)
        return -1;
    return index;
}
} // namespace

int ComboSelectedID(const QComboBox* combo)
{
    const int index = selectedIndex(combo);
    return index < 0 ? -1 : ComboItemID(combo, index);
}

QString ComboSelectedCode(const QComboBox* combo)
{
    const int index = selectedIndex(combo);
    return index < 0 ? QString() : ComboItemCode(combo, index);
}

int ComboIndexOfID(const QComboBox* combo, int id)
{
    for (int i = 0; i < combo->count(); ++i)
        if (ComboItemID(combo, i) == id)
            return i;
    return -1;
}

namespace {
// Person codes compare without letter case, as the database compares them.
int indexOfCode(const QComboBox* combo, const QString& code)
{
    if (code.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString itemCode = ComboItemCode(combo, i);
        if (!itemCode.isEmpty() && itemCode.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

void ComboSelectCode(QComboBox* combo, const QString& code)
{
    int index = indexOfCode(combo, code);
    if (index < 0 && !code.isEmpty() && rereadComboFor(combo, code.toLower()))
        index = indexOfCode(combo, code);
    forgetProposal(combo);
    combo->setCurrentIndex(index);
}

void ComboSelectID(QComboBox* combo, int id)
{
    int index = ComboIndexOfID(combo, id);
    if (index < 0 && rereadComboFor(combo, QLatin1Char('#') + QString::number(id)))
        index = ComboIndexOfID(combo, id);
    forgetProposal(combo);
    combo->setCurrentIndex(index);
}

namespace {
// The name a stored value's row has in the table the combo's list comes from
// (the value itself when none).
QString storedText(const QComboBox* combo, const QVariant& key, const QString& text)
{
    if (!text.trimmed().isEmpty())
        return text;
    QString name;
    if (const ComboSource* source = comboSourceOf(combo))
        name = ComboLists::storedName(DM_data->db(), source->table(), key);
    return name.isEmpty() ? key.toString() : name;
}
} // namespace

void ComboShowStoredID(QComboBox* combo, const QVariant& id, const QString& text)
{
    dropStoredItems(combo);
    if (id.isNull() || id.toInt() == 0) {
        combo->setCurrentIndex(-1);
        return;
    }
    ComboSelectID(combo, id.toInt());
    if (combo->currentIndex() >= 0)
        return;
    combo->setCurrentIndex(addStoredItem(combo, storedText(combo, id.toInt(), text), id.toInt()));
}

void ComboShowStoredCode(QComboBox* combo, const QString& code, const QString& text)
{
    dropStoredItems(combo);
    const QString c = code.trimmed();
    ComboSelectCode(combo, c);
    if (c.isEmpty() || combo->currentIndex() >= 0)
        return;
    combo->setCurrentIndex(addStoredItem(combo, storedText(combo, c, text), c));
}

namespace {
// Takes out the items an earlier record's value added.
void dropStoredItems(QComboBox* combo)
{
    const QSignalBlocker blocker(combo);
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, StoredOnlyRole).toBool())
            combo->removeItem(i);
}

int addStoredItem(QComboBox* combo, const QString& text, const QVariant& object)
{
    const QSignalBlocker blocker(combo);
    AddComboItem(combo, text, object);
    const int index = combo->count() - 1;
    combo->setItemData(index, true, StoredOnlyRole);
    return index;
}

void showStored(QComboBox* combo, const QVariant& stored, int index)
{
    forgetProposal(combo);
    combo->setCurrentIndex(index);
    combo->setProperty(kStoredValue, stored);
    combo->setProperty(kStoredIndex, index);
}

// Whether the combo still shows the stored value it was told to show.
bool showsStored(const QComboBox* combo)
{
    const QVariant stored = combo->property(kStoredIndex);
    if (!stored.isValid())
        return false;
    const int index = stored.toInt();
    if (index < 0)
        return combo->currentIndex() < 0 && combo->currentText().isEmpty();
    return selectedIndex(combo) == index;
}

} // namespace

QString ComboRemovedMark()
{
    return QStringLiteral("（已删除）");
}

void ComboShowDictValue(DictComboBox* combo, const QVariant& stored)
{
    dropStoredItems(combo);
    if (stored.isNull()) {
        showStored(combo, QVariant(QMetaType(QMetaType::Int)), -1);
        return;
    }
    const int order = stored.toInt();
    int index = -1;
    for (int i = 0; i < combo->count() && index < 0; ++i) {
        const QVariant object = combo->itemData(i, ComboObjectRole);
        if (object.typeId() == QMetaType::Int && object.toInt() == order)
            index = i;
    }
    if (index < 0) {
        const QVariant list = combo->property(kDictList);
        QString text = list.isValid() ? ComboLists::dictionaryEntryText(DM_data->db(), list.toInt(), order) : QString();
        if (text.isEmpty())
            text = QString::number(order);
        index = addStoredItem(combo, text + ComboRemovedMark(), order);
    }
    showStored(combo, order, index);
}

QVariant ComboDictValue(const DictComboBox* combo)
{
    if (showsStored(combo))
        return combo->property(kStoredValue);
    const int index = selectedIndex(combo);
    const QVariant object = index < 0 ? QVariant() : combo->itemData(index, ComboObjectRole);
    return object.typeId() == QMetaType::Int ? object : QVariant(QMetaType(QMetaType::Int));
}

void ComboShowText(QComboBox* combo, const QVariant& stored)
{
    // a box that shows a stored text stores its text
    SetComboTakesText(combo);
    dropStoredItems(combo);
    const QString text = stored.toString().trimmed();
    int index = -1;
    if (!text.isEmpty()) {
        index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            index = addStoredItem(combo, text, {});
    }
    showStored(combo, stored.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(stored.toString()), index);
}

QVariant ComboTextValue(const QComboBox* combo)
{
    if (showsStored(combo))
        return combo->property(kStoredValue);
    const QString text = combo->currentText().trimmed();
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

int ComboNamedID(const QComboBox* combo)
{
    if (const int chosen = ComboSelectedID(combo); chosen > 0)
        return chosen;
    const int listed = combo->findText(ComboTextValue(combo).toString().trimmed());
    return listed >= 0 ? qMax(0, ComboItemID(combo, listed)) : 0;
}

namespace {
QString sharedPersonNameText()
{
    return QStringLiteral("有多名人员叫此名字，请输入人员编号或从列表中选择!");
}

const char* const kTakesText = "velmoraTakesText";

const char* const kKindNoun = "velmoraKindNoun";

// What a box of the list is called in its words: the noun its filler gave
// it, else the table its fill reads.
QString kindNoun(const QComboBox* combo)
{
    const QString given = combo->property(kKindNoun).toString();
    if (!given.isEmpty())
        return given;
    // a dictionary list is called by its own name ("配送类型"), read only
    // for the words of a refusal
    if (const QVariant list = combo->property(kDictList); list.isValid() && DM_data) {
        const QString name = ComboLists::dictionaryName(DM_data->db(), list.toInt());
        if (!name.isEmpty())
            return name;
    }
    const ComboSource* source = comboSourceOf(combo);
    const QString table = source ? source->table() : QString();
    if (table == DepartmentTable)
        return QStringLiteral("部门");
    if (table == StoreTable)
        return QStringLiteral("库房");
    if (table == PartnerTable)
        return QStringLiteral("单位");
    return QStringLiteral("项");
}

// Whether the box's value is the id or code its items carry (a scoped,
// person or other list of objects), not the text it shows.
bool takesItem(const QComboBox* combo)
{
    if (combo->property(kTakesText).toBool())
        return false;
    if (comboSourceOf(combo))
        return true;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, ComboObjectRole).isValid())
            return true;
    return false;
}

// Leaving rule of a typed box of any other list: the item chosen while the
// box shows it stays; else a text one item bears chooses it, a text two
// bear picks neither, and in a box whose value is an item a text nothing
// bears is refused.  A box whose value is its text keeps a new word.
bool checkTypedText(QComboBox* combo)
{
    const QString text = combo->currentText();
    if (text.trimmed().isEmpty() || selectedIndex(combo) >= 0)
        return true;
    // a list of persons takes a person's code too, as a person box does
    const ComboSource* listed = comboSourceOf(combo);
    if (listed && listed->table() == PersonTable && takesItem(combo))
        return CheckPersonCombo(combo);
    const NamedItems named = itemsNamed(combo, text);
    if (named.count > 1) {
        RefuseComboText(combo,
                        listed && listed->table() == PersonTable ? sharedPersonNameText() : ComboSharedNameText());
        return false;
    }
    if (!takesItem(combo))
        return true;
    if (named.count == 1) {
        forgetProposal(combo);
        combo->setCurrentIndex(named.first);
        return true;
    }
    RefuseComboText(combo, ComboUnknownNameText(kindNoun(combo)));
    return false;
}
} // namespace

void RefuseComboText(QComboBox* combo, const QString& words)
{
    combo->setCurrentIndex(-1);
    ShowMessage(words, QStringLiteral("系统提示"), MsgIcon::Information);
    combo->setEditText(QString());
    combo->setFocus();
}

QString ComboSharedNameText()
{
    return QStringLiteral("有多项叫此名字，请从列表中选择!");
}

QString ComboUnknownNameText(const QString& noun)
{
    return QStringLiteral("没有叫此名字的") + noun + QStringLiteral("，请从列表中选择!");
}

void SetComboTakesText(QComboBox* combo)
{
    combo->setProperty(kTakesText, true);
}

void SetComboKindNoun(QComboBox* combo, const QString& noun)
{
    combo->setProperty(kKindNoun, noun);
}

bool ResolveTypedCombo(QComboBox* combo)
{
    if (!combo->isEditable())
        return true;
    if (auto* tree = qobject_cast<TreeComboBox*>(combo))
        return tree->resolveTypedText();
    if (qobject_cast<DictComboBox*>(combo))
        return checkTypedText(combo);
    auto* typed = qobject_cast<ScopedComboBox*>(combo);
    if (!typed || typed->typing() == ScopedComboBox::Typing::None)
        return true;
    if (typed->typing() == ScopedComboBox::Typing::Person)
        return CheckPersonCombo(combo);
    return checkTypedText(combo);
}

bool FocusLeavesBox(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool ResolveTypedBoxes(const QWidget* area)
{
    if (!EndEditInProgress(area))
        return false;
    for (QComboBox* combo : area->findChildren<QComboBox*>()) {
        if (!combo->isEnabled())
            continue;
        if (!ResolveTypedCombo(combo))
            return false;
    }
    return true;
}

bool CheckPersonCombo(QComboBox* combo)
{
    const QString text = combo->currentText();
    if (text.isEmpty()) {
        combo->setCurrentIndex(-1);
        return true;
    }
    // The item chosen (a pick, 「…」, a code resolved before) while the box
    // still shows it stays: another person may bear the same name.  An item
    // the search located is no choice where another bears its name.
    int index = selectedIndex(combo);
    if (index < 0) {
        const NamedItems named = itemsNamed(combo, text);
        index = named.count == 1 ? named.first : indexOfCode(combo, text.trimmed());
        if (index < 0) {
            // a name two persons bear picks neither of them
            RefuseComboText(combo, named.count > 1 ? sharedPersonNameText() : QStringLiteral("此人员不存在!"));
            return false;
        }
        // the person of the one name or of the code is chosen
        forgetProposal(combo);
        combo->setCurrentIndex(index);
    }
    combo->setToolTip(ComboItemCode(combo, index));
    return true;
}

void ComboAutoLocate(QComboBox* combo)
{
    // Selecting an item changes the text again; that change searches nothing.
    static const char* const busy = "velmoraAutoLocating";
    if (combo->property(busy).toBool() || GetSysParam(spComboIncrementalSearch) == 0)
        return;
    const QString text = combo->currentText();
    if (text.trimmed().isEmpty())
        return;
    // Retyping the text the box shows keeps its item: the next one containing
    // it would be another of the same name, or a longer name.
    const int shown = combo->currentIndex();
    if (shown >= 0 && combo->itemText(shown) == text)
        return;
    for (int i = shown + 1; i < combo->count(); ++i) {
        if (combo->itemText(i).contains(text)) {
            combo->setProperty(busy, true);
            proposeWhile(combo, [combo, i] { combo->setCurrentIndex(i); });
            combo->setProperty(busy, false);
            return;
        }
    }
}

ScopedComboBox::ScopedComboBox(QWidget* parent, Typing typing) : QComboBox(parent), m_typing(typing)
{
    if (typing == Typing::None)
        return;
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void ScopedComboBox::focusOutEvent(QFocusEvent* event)
{
    {
        // As its edit ends the toolkit would select the first item of the
        // text shown, one of two persons of the same name; a person box
        // resolves its text itself (CheckPersonCombo).  In other boxes that
        // item is a proposal.
        const QSignalBlocker quiet(m_typing == Typing::Person ? lineEdit() : nullptr);
        proposeWhile(this, [this, event] { QComboBox::focusOutEvent(event); });
    }
    if (m_typing == Typing::None || m_checking || !FocusLeavesBox(event))
        return;
    m_checking = true;
    ResolveTypedCombo(this);
    m_checking = false;
}

void ScopedComboBox::keyPressEvent(QKeyEvent* event)
{
    // Enter ends the edit: the toolkit's item of the text typed is a proposal.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        proposeWhile(this, [this, event] { QComboBox::keyPressEvent(event); });
    else
        QComboBox::keyPressEvent(event);
}
