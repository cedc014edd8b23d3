#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>

class QFocusEvent;

// Combo boxes filled with scoped master data, persons of a role, dictionary
// values, vehicles and customer types.  Every item may carry an object beside
// its text, kept under ComboObjectRole: an integer id or a person code.  The
// routines work on any QComboBox; ScopedComboBox adds the typing behaviour.

inline constexpr int ComboObjectRole = Qt::UserRole;

// Adds an item; an invalid object means "no object" (integer 0, no code).
void AddComboItem(QComboBox* combo, const QString& text, const QVariant& object = {});
// The integer object of an item (0 when it has none) and its person code
// (empty when it has none).
int ComboItemID(const QComboBox* combo, int index);
QString ComboItemCode(const QComboBox* combo, int index);

// The lists FillScopedCombo and FillPersonCombo fill are read again, keeping
// the chosen item, when their table changes in this process
// (MasterDataChanged: departments, stores, partners, persons), and when a
// selection by id or code names a row the list lacks (added at another
// workstation): the combo always offers what its fill would offer now.

// Scoped lists: 0 stores as partners (partner kind 1), 1 partners of any
// kind, 2 departments, 3 stores, 10 partners of kinds 0 and 1.  extraSql is
// a condition of the program's own text beginning with " and " (kinds 1, 2
// and 3 use it).  Throws QueryError.
enum ScopedComboKind { sckStorePartners = 0, sckPartners = 1, sckDepartments = 2, sckStores = 3,
                       sckSuppliersAndStores = 10 };
void FillScopedCombo(QComboBox* combo, int kind, const QString& firstText = {},
                     const QString& extraSql = {});

// Persons of the department scope.  roleKind 0 to 7 keeps persons with role
// bit 2^roleKind (1 driver … 128 technician) unless parameter 3 says to list
// every role; any other kind lists every role.  Items carry the person code.
// Throws QueryError.
void FillPersonCombo(QComboBox* combo, int roleKind, const QString& extraSql = {},
                     bool addBlank = false, bool includeInactive = false);

// The combo of a dictionary list.  Its entries carry their ValueOrder, the
// number a record stores, which is shown only with ComboShowDictValue and
// read only with ComboDictValue (below), so that an entry removed from its
// list still comes back as stored.  The id routines of the master-data
// combos (ComboIndexOfID, ComboSelectID, ComboSelectedID, ComboItemID,
// ComboShowStoredID) are refused for it when the program is built.
// Typed into (editable), it takes only a text one of its entries bears, as
// the focus leaves it (ResolveTypedCombo), unless its value is its text.
class DictComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DictComboBox(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_checking = false;
};

// The entries of a dictionary list.  Mode 0: when the list has entries, the
// first text (when given) and the entries with their ValueOrder.  Other
// modes: always a first item (the text or blank), then the entries without
// object.  Errors leave the combo without entries.
void FillDictCombo(DictComboBox* combo, int itemId, const QString& firstText = {}, int mode = 0);

// Values a record stores.  A form shows a record's value with
// ComboShowDictValue (a combo FillDictCombo filled, mode 0) or ComboShowText
// (a combo of fixed texts) and reads it back with ComboDictValue or
// ComboTextValue: until the user chooses another item the value comes back
// exactly as it was shown (NULL stays NULL, an empty text stays empty), even
// when the list does not offer it.  Such a value gets an item of its own: a
// dictionary entry removed from its list (or a number the list never had)
// shows its text marked "（已删除）" and carries its number; a text the list
// lacks shows as it is.  Showing the next record takes those items out again;
// a fill forgets the stored value.
void ComboShowDictValue(DictComboBox* combo, const QVariant& stored);
// The ValueOrder of the entry shown (also of an entry the user chose, as a
// filter reads it); NULL (an integer) when none.
QVariant ComboDictValue(const DictComboBox* combo);
void ComboShowText(QComboBox* combo, const QVariant& stored);
// The text shown, trimmed; NULL (a text) when it is blank.
QVariant ComboTextValue(const QComboBox* combo);
// The listed item a box whose value is its text names, as its id: the item
// chosen while the box shows it (of two of the same name, the one picked),
// else the item bearing the text shown; 0 when none does (typed freely).
int ComboNamedID(const QComboBox* combo);
// The mark of a removed dictionary entry.
QString ComboRemovedMark();

// Plates of vehicles in use; customer types (with their CustomType); gift
// names.  Errors leave the combo empty.
void FillCarCombo(QComboBox* combo);
void FillCustomTypeCombo(QComboBox* combo);
void FillGiftCombo(QComboBox* combo);

// The integer object of the selected item: 0 for an item without one, -1
// when nothing is selected, the text is blank or typed text no longer
// matches the selected item.
int ComboSelectedID(const QComboBox* combo);
// The person code of the selected item; empty when none.
QString ComboSelectedCode(const QComboBox* combo);
// The first item whose integer object equals id; -1 when none.
int ComboIndexOfID(const QComboBox* combo, int id);
// Selects the item of an id or of a person code.  When the list lacks it,
// the list is read again first (once for that row until the list is read
// again: a row outside the list's role or scope costs one read, not one a
// document); still lacking (or an empty code): no selection.
void ComboSelectID(QComboBox* combo, int id);
void ComboSelectCode(QComboBox* combo, const QString& code);
// A dictionary entry's number is no master-data id: see DictComboBox.
int ComboItemID(const DictComboBox* combo, int index) = delete;
int ComboSelectedID(const DictComboBox* combo) = delete;
int ComboIndexOfID(const DictComboBox* combo, int id) = delete;
void ComboSelectID(DictComboBox* combo, int id) = delete;
// Shows a record's stored id or person code as ComboSelectID/ComboSelectCode
// do; a row the list still lacks (outside the scope, removed) gets an item of
// its own named `text` (the id or code when blank), so that an untouched
// value is read back as stored.  NULL, 0 or an empty code: no selection.
void ComboShowStoredID(QComboBox* combo, const QVariant& id, const QString& text);
void ComboShowStoredID(DictComboBox* combo, const QVariant& id, const QString& text) = delete;
void ComboShowStoredCode(QComboBox* combo, const QString& code, const QString& text);
// Reads the list again as its last FillScopedCombo or FillPersonCombo did,
// keeping the chosen item (or the typed text); false for a combo they did not
// fill and after a failed read (logged; the list stays as it was).
bool RereadCombo(QComboBox* combo);

// An item located from typed text (the incremental search below, or the
// first item of the text as an edit ends) is a proposal: where two items bear
// its text it is no selection (ComboSelectedID, ComboSelectedCode, the exit
// checks).  Any other selection (a pick from the list, 「…」, a code, the
// program) chooses its item, and keeps it while the box shows its text.

// Exit check of a person combo: keeps the item chosen while the box shows
// its text; otherwise selects the one person of that name or, failing that,
// the listed person of the typed code, and sets the hint to the person's
// code.  A name several persons bear and no code, or a text that is neither,
// is refused ("请输入人员编号…" or "此人员不存在!"): the text is cleared and
// the focus kept (false).  An empty text selects no one.
bool CheckPersonCombo(QComboBox* combo);

// The leaving rule of a typed box, run as the focus leaves it and by
// whatever reads or saves the box without its leaving (a list's 查询, a
// save, a dialog's 确认): a person box as CheckPersonCombo; a tree box as
// ResolveTreeCombo (widgets/TreeDropDown.h); a typed ScopedComboBox or an
// editable DictComboBox keeps the item chosen while it shows its text, else
// takes the one item bearing the text, and refuses a text two items bear
// ("有多项叫此名字…") and, in a box whose value is its item's id, code or
// dictionary entry, a text nothing bears (ComboUnknownNameText of its kind:
// 部门, 库房, 单位, a dictionary's own name …).  A refusal clears the text,
// keeps the focus there and answers false.  An empty box is no choice and no
// refusal.  A box whose value is the text it shows (SetComboTakesText; every
// box shown by ComboShowText) keeps a new word.  Other combo boxes: true.
bool ResolveTypedCombo(QComboBox* combo);
// Whether the focus going so leaves a typed box, so that its leaving rule
// runs: opening its own list or drop-down, or another window coming up (a
// message box), is no exit.
bool FocusLeavesBox(const QFocusEvent* event);
// What an act that reads `area` runs first: the edit in progress in its form
// ended (EndEditInProgress, widgets/LeavingRule.h: the focused input's
// leaving rule, a grid's open cell posted), then every enabled typed box
// under `area`, in turn, until one is refused (false).
bool ResolveTypedBoxes(const QWidget* area);
// "没有叫此名字的" + noun + "，请从列表中选择!"
QString ComboUnknownNameText(const QString& noun);
// "有多项叫此名字，请从列表中选择!"
QString ComboSharedNameText();
// A leaving rule's refusal: the words, the text cleared, the focus back,
// nothing chosen.
void RefuseComboText(QComboBox* combo, const QString& words);
// Marks a box of a list whose value is the text it shows, not its item.
void SetComboTakesText(QComboBox* combo);
// What a box its caller fills item by item (no list of its own) calls its
// items in the leaving rule's words ("没有叫此名字的库房…"); else "项".
void SetComboKindNoun(QComboBox* combo, const QString& noun);

// Incremental search (parameter 15): selects the first item after the
// selected one whose text contains the typed text; never wraps around.  Typed
// text equal to the text of the item shown keeps that item.
void ComboAutoLocate(QComboBox* combo);

// The combo every form uses for these lists.  Typed combos insert nothing
// and complete nothing on their own (the search above does); as the focus
// leaves them they run their leaving rule (ResolveTypedCombo).
class ScopedComboBox : public QComboBox
{
    Q_OBJECT
public:
    enum class Typing { None, Text, Person };
    explicit ScopedComboBox(QWidget* parent = nullptr, Typing typing = Typing::None);

    Typing typing() const { return m_typing; }
    int selectedID() const { return ComboSelectedID(this); }
    QString selectedCode() const { return ComboSelectedCode(this); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Typing m_typing;
    bool m_checking = false;
};
