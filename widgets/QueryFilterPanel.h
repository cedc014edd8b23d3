#pragma once

#include "core/FilterBuilder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
struct TreeDropDownSpec;
class QGridLayout;
class QLineEdit;

// A choice of a date-kind or person-kind combo: its caption and the column it
// filters ("a.PrintDate", "a.ZDMan"); the salesman kind of the document
// queries also tests the second salesman.
struct FilterOption
{
    QString caption;
    QString column;
    bool orSecondSalesman = false;
};

// One control of a filter panel, as a member declares it.  Names are the
// controls' object names ("CMBStore", "SelfCode", "cmbPrint" …); columns
// carry the member's alias.  Build them with the functions below.
struct FilterControl
{
    enum class Kind { DateRange, Master, Text, GoodsState, Catalog, Choice, Dictionary, Person, Dates, Check, Account,
                      TextByKind };
    Kind kind = Kind::Text;
    QString name;
    QString label;
    QString column;
    QStringList names;            // date range: tick, kind combo, from, to; person: the kind combo
    QList<FilterOption> options;  // date kinds or person kinds
    QStringList items;            // choice: the items after the empty first one
    QStringList fragments;        // choice: the fragment of each item
    bool exact = false;           // text, master: equals the trimmed text (the name) instead of containing it (the id)
    bool editable = false;        // goods state: a state typed in, not in the list, is used as typed
    QString within;               // text: program text holding the condition at "%1" (a subquery)
    int defaultIndex = 0;         // the item chosen at show (choice, date or person kind); check: 1 ticked
    int comboKind = -1;           // master: the scoped combo's kind (ScopedComboKind); dictionary: its list
    QString extraSql;             // master: the fill's extra condition (program text)
    QString idFragment;           // master: its own fragment, the chosen id bound at every "?"
    std::function<void(QComboBox*)> picker;  // master, person: the "..." button's picker
    std::function<bool(QLineEdit*)> accountPicker;  // account: puts text and id ("Tag") in the box
    std::function<QList<int>(const QString&)> accountsNamed;  // account: the accounts a typed text names
    std::function<void(QComboBox*)> fill;    // master: fills the list instead of FillScopedCombo
    const TreeDropDownSpec* tree = nullptr;  // catalog: its drop-down (none: the goods catalog)
    int dropWidth = 200;                     // catalog: the drop-down's width

    // Tick box with caption, kind combo and two date pickers (set to now).
    static FilterControl dateRange(const QStringList& names, const QString& caption,
                                   const QList<FilterOption>& kinds, int defaultKind);
    // A scoped combo (stores, partners, departments) with its picker button.
    static FilterControl master(const QString& name, const QString& label, const QString& column, int comboKind,
                                const QString& extraSql = {}, std::function<void(QComboBox*)> picker = {});
    // A scoped combo whose chosen or typed name, trimmed, equals the column
    // (a name stored as text, not as the partner's id).
    static FilterControl masterName(const QString& name, const QString& label, const QString& column, int comboKind,
                                    const QString& extraSql = {}, std::function<void(QComboBox*)> picker = {});
    // A combo of ids that `fill` lists (customer types, say); the member reads it.
    static FilterControl filled(const QString& name, const QString& label, std::function<void(QComboBox*)> fill);
    // An edit whose trimmed text is contained in the column.
    static FilterControl text(const QString& name, const QString& label, const QString& column);
    // An edit whose trimmed text is contained in the column of a subquery:
    // `within` holds the condition at "%1" (" and a.Key in (select … where %1)").
    static FilterControl textWithin(const QString& name, const QString& label, const QString& column,
                                    const QString& within);
    // An edit whose trimmed text equals the column (a code).
    static FilterControl exactText(const QString& name, const QString& label, const QString& column);
    // An edit the member reads itself (a code it looks up); it adds no
    // fragment.
    static FilterControl box(const QString& name, const QString& label);
    // "", "成品", "半成品", "样品": the chosen state equals the column; with
    // `typed` the operator may also type a state of his own.
    static FilterControl goodsState(const QString& name, const QString& label, const QString& column,
                                    bool typed = false);
    // The goods catalog drop-down; the node and its subtree.
    static FilterControl catalog(const QString& name, const QString& label, const QString& column);
    // A node of another tree drop-down (an asset category): while the combo
    // shows a text and holds a node above 0, " and column = node" (the node
    // alone, not its subtree).
    static FilterControl treeNode(const QString& name, const QString& label, const QString& column,
                                  const TreeDropDownSpec& tree, int dropWidth);
    // A state combo with an empty first item and one fragment per item.
    static FilterControl choice(const QString& name, const QString& label, const QStringList& items,
                                const QStringList& fragments, int defaultIndex = 0);
    // A dictionary list (DictComboBox, no entry chosen at first): the
    // chosen entry's number equals the column.
    static FilterControl dictionary(const QString& name, const QString& label, const QString& column, int list);
    // The same list for a column that stores the entry's text: the chosen
    // text, trimmed, equals the column.
    static FilterControl dictionaryText(const QString& name, const QString& label, const QString& column, int list);
    // A person combo (every role of the scope) beside its kind combo.
    static FilterControl person(const QString& name, const QString& kindName, const QList<FilterOption>& kinds,
                                int defaultKind = 0, std::function<void(QComboBox*)> picker = {});
    // A person combo of one column under a label (its kind combo, named
    // name + "Kind", stays hidden).
    static FilterControl labelledPerson(const QString& name, const QString& label, const QString& column,
                                        std::function<void(QComboBox*)> picker = {});
    // Two date pickers (from, to; set to now) that always bound the column:
    // from <= column < to + 1 day; without a column the member reads them.
    static FilterControl dates(const QStringList& names, const QString& label, const QString& column);
    // A tick box the member reads itself (a filter of the loaded rows, a
    // choice of test); it adds no fragment.
    static FilterControl check(const QString& name, const QString& caption, bool tickedAtShow = false);
    // A money account picked into a box ("..." runs `picker`, which leaves
    // the account's text and its id in the box's "Tag"); while the box shows
    // text and holds an id, `fragment` with the id bound at every "?".
    // Typing in the box drops the id; before a reading the typed text is
    // resolved by `named` (the ids of the accounts it names) as a typed
    // list box is (resolveTypedBoxes).
    static FilterControl account(const QString& name, const QString& label, const QString& fragment,
                                 std::function<bool(QLineEdit*)> picker,
                                 std::function<QList<int>(const QString&)> named);
    // An edit searched in the column its kind combo chooses (客户姓名 or 说明).
    static FilterControl textByKind(const QString& name, const QString& kindName, const QList<FilterOption>& kinds,
                                    int defaultKind = 0);
};

// The filter panel at the top of a list, query or report form, made from a
// member's list of controls: it fills its combos, sets its defaults, and
// appends each control's fragment in the list's order.  A tool bar given to
// it stays at its top; "全屏" folds the panel to the tool bar's height and
// "查询" opens it again to the member's height.
class TQueryFilterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TQueryFilterPanel(const QList<FilterControl>& controls, QWidget* parent = nullptr, int columns = 4);

    void setTopBar(QWidget* bar);
    void setExpandedHeight(int height);
    // The toggle button: its caption is "全屏" while open, "查询" while folded.
    void setFoldButton(QAbstractButton* button);
    void setFolded(bool folded);
    // Places a member's own widget (a button of its panel) in the next cell
    // after the controls; it folds with them.
    void addCell(QWidget* widget);
    bool isFolded() const { return m_folded; }
    // The least height that shows every row of controls whole.
    int expandedMinimum() const;

    // Fills the master and person combos (throws QueryError).
    void fillCombos();
    // Dates := now, tick boxes off, edits empty, combos at their defaults;
    // then the named tick boxes (a date range's) ticked.
    void resetDefaults(const QStringList& ticked = {});
    // A form's first show: the combos filled (a failure is logged under the
    // form's name and caption; the panel stays usable) and the defaults set.
    void prepareAtFirstShow(const QString& formName, const QString& caption, const QStringList& ticked = {});
    // "清除条件": edits empty, combos without a choice (a state combo at its
    // empty first item, no catalog node), date and person kinds at their
    // first item; tick boxes and dates stay as they are.
    void clearConditions();
    // What every list runs before it reads its filters: each typed box
    // whose value is an item's id or code (person, department, store,
    // partner, account …) resolved by its leaving rule (ResolveTypedCombo;
    // an account box by the accounts its text names), so that the reading
    // carries the item the box shows.  False when one was refused (its
    // words shown, the box cleared): nothing may be read.
    bool resolveTypedBoxes();
    // Appends the fragment of every control with a value, in the list's order.
    void appendConditions(FilterBuilder& filters) const;

    QWidget* control(const QString& name) const { return m_controls.value(name); }
    QList<QWidget*> controls() const { return m_controls.values(); }
    // A check control's state; a combo's current text (the goods state); an
    // edit's text.  Texts come as TypedText: control characters dropped and
    // trimmed, so that a box holding only an invisible character is blank.
    bool isTicked(const QString& name) const;
    QString currentText(const QString& name) const;
    QString text(const QString& name) const;

protected:
    // The rows' height is known once the form's skin is on.
    void showEvent(QShowEvent* event) override;

private:
    void build(const FilterControl& spec);
    // The defaults of resetDefaults, or the cleared state of clearConditions.
    void resetControls(bool toDefaults);
    void place(QWidget* cell);
    void appendOne(const FilterControl& spec, FilterBuilder& filters) const;

    QList<FilterControl> m_specs;
    QMap<QString, QWidget*> m_controls;
    QWidget* m_area = nullptr;
    QGridLayout* m_grid = nullptr;
    QWidget* m_topBar = nullptr;
    QAbstractButton* m_foldButton = nullptr;
    int m_columns;
    int m_placed = 0;
    int m_height = 0;
    bool m_folded = false;
};
