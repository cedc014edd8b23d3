/*
 * Lets chosen cells of a grid be edited under rules and collects the edits until they are written.
 * The delegate opens an editor, and its text or date goes to the model's setTyped, where the
 * column's rule accepts or refuses it. An accepted value is stored in the row and noted as a
 * pending change, identified by field and row key. changes() gives these out for saving, and
 * acceptChanges forgets them and takes over the new row versions. A refusal stays in the delegate
 * until the grid has closed the editor and can show it.
 */
#include "widgets/EditableGrid.h"

#include "core/ColumnLengths.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "widgets/ColumnLimits.h"
#include "widgets/LeavingRule.h"
#include "widgets/NullableDateEdit.h"

#include <QDate>
#include <QLineEdit>
#include <utility>

EditableGridModel::EditableGridModel(QObject* parent) : GridModel(parent)
{
    // new rows (a refresh, a filter) drop what was not written
    const auto forget = [this] {
        m_changes.clear();
        m_order.clear();
    };
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &GridModel::rowsReplaced, this, forget);
}

void EditableGridModel::setSavedTable(const QString& table)
{
    m_savedTable = table;
    // Rules set before the table was known get their width now, so the two setters may be called
    // in either order. A length already above 0 is kept.
    for (auto it = m_editable.begin(); it != m_editable.end(); ++it)
        it.value() = withColumnWidth(it.key(), it.value());
}

void EditableGridModel::setEditableField(const QString& name, const CellRule& rule)
{
    m_editable.insert(name.toLower(), withColumnWidth(name, rule));
}

CellRule EditableGridModel::withColumnWidth(const QString& name, CellRule rule) const
{
    // Only a text rule without a length of its own is looked up; 0 stands for no length given.
    if (rule.kind == CellRule::Kind::Text && rule.maxLength == 0 && !m_savedTable.isEmpty() && DM_data)
        rule.maxLength = ColumnMaxLength(DM_data->db(), m_savedTable, name);
    return rule;
}

bool EditableGridModel::isEditableField(int field) const
{
    return field >= 0 && field < fields().size() && m_editable.contains(fields()[field].name.toLower());
}

// Null means the cell cannot be edited. The pointer leads into m_editable, so do not hold it
// across a call that sets rules or the table.
const CellRule* EditableGridModel::ruleOf(const QModelIndex& index) const
{
    const int field = index.isValid() ? fieldOfColumn(index.column()) : -1;
    if (!isEditableField(field))
        return nullptr;
    const auto it = m_editable.constFind(fields()[field].name.toLower());
    return &it.value();
}

// Identifies a pending edit by field name and key values, not by row number. Field qty with the
// key values 7 and 2 gives qty, 7 and 2 joined by the separator, which also keeps the keys 1, 23
// and 12, 3 apart. The key is read from the row as it stands, so key fields must keep their values
// while edits are pending.
QString EditableGridModel::changeId(int row, int field) const
{
    QString id = fields()[field].name;
    for (const QString& k : m_keyFields)
        id += QLatin1Char('\x1f') + GridModel::value(row, fieldIndex(k)).toString();
    return id;
}

QString EditableGridModel::editText(const QModelIndex& index) const
{
    const CellRule* rule = ruleOf(index);
    if (!rule)
        return {};
    const int field = fieldOfColumn(index.column());
    // an edit not yet written is exact; the row holds it as read
    const auto edit = m_changes.constFind(changeId(index.row(), field));
    return rule->editText(edit != m_changes.cend() ? edit->change.value : GridModel::value(index.row(), field));
}

// Gives the changes in the order in which their cells were first edited; editing a cell again
// keeps its place.
QList<CellChange> EditableGridModel::changes() const
{
    QList<CellChange> out;
    for (const QString& k : m_order) {
        if (m_changes.contains(k))
            out << m_changes[k].change;
    }
    return out;
}

void EditableGridModel::acceptChanges(const CellRows& written)
{
    // Drops every pending change, whichever rows `written` names, so call it only once the whole
    // set has been written.
    m_changes.clear();
    m_order.clear();
    const int versionField = fieldIndex(RowVersionField);
    if (versionField < 0)
        return;
    // The next edit of a row sends the version held in the row, so the new one has to replace the
    // version from before the write.
    for (const auto& [key, version] : written.written)
        storeValue(rowOfKey(key), versionField, version);
}

int EditableGridModel::rowOfKey(const QVariantList& key) const
{
    if (key.size() != m_keyFields.size())
        return -1;
    QList<int> keyFields;
    for (const QString& k : m_keyFields)
        keyFields << fieldIndex(k);
    for (int row = 0; row < recordCount(); ++row) {
        bool same = true;
        // Compared as text, so a key that comes back as the string 7 still finds the row holding
        // the number 7.
        for (qsizetype i = 0; i < keyFields.size() && same; ++i)
            same = GridModel::value(row, keyFields[i]).toString() == key[i].toString();
        if (same)
            return row;
    }
    return -1;
}

QStringList EditableGridModel::rowNames(const QList<QVariantList>& keys, const QString& field) const
{
    QStringList names;
    for (const QVariantList& key : keys) {
        const int row = rowOfKey(key);
        // A key whose row is no longer listed is named by its first value, so the result keeps one
        // name for each key, in the same order.
        names << (row >= 0 ? GridModel::value(row, fieldIndex(field)).toString().trimmed() : key.value(0).toString());
    }
    return names;
}

Qt::ItemFlags EditableGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = GridModel::flags(index);
    if (index.isValid() && isEditableField(fieldOfColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool EditableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // This path has nowhere to put the reason of a refusal and only returns false; the delegate
    // calls setTyped directly to get it.
    return role == Qt::EditRole && setTyped(index, value);
}

// Takes a typed value through the rule into the row and the pending changes. False means the cell
// is not editable or the rule refused, and then nothing has changed. `refusal` may be left out.
bool EditableGridModel::setTyped(const QModelIndex& index, const QVariant& typed, QString* refusal)
{
    const CellRule* rule = ruleOf(index);
    if (!rule)
        return false;
    const int field = fieldOfColumn(index.column());
    const std::optional<QVariant> stored = rule->accept(typed, titleOfColumn(index.column()), refusal);
    if (!stored)
        return false;
    const int row = index.row();
    CellChange change;
    for (const QString& k : m_keyFields)
        change.key << GridModel::value(row, fieldIndex(k));
    change.field = fields()[field].name;
    change.value = *stored;
    change.version = GridModel::value(row, fieldIndex(RowVersionField)).toString();
    const QString id = changeId(row, field);
    const QVariant current = GridModel::value(row, field);
    // A change remembers the value from before the first edit. Starting from 5, typing 5 notes
    // nothing, 8 adds a change, 9 replaces it with 5 still as the original, and 5 again removes
    // it, so nothing is written for that cell.
    if (!m_changes.contains(id)) {
        if (rule->same(current, *stored))
            return true;
        m_changes.insert(id, {change, current});
        m_order << id;
    } else if (rule->same(m_changes[id].original, *stored)) {
        m_changes.remove(id);
        m_order.removeAll(id);
    } else {
        m_changes[id].change = change;
    }
    // the row holds a number as the rows read hold it (a double); the
    // change keeps its exact text
    const bool exactText = rule->kind == CellRule::Kind::Number && stored->typeId() == QMetaType::QString;
    storeValue(row, field, exactText ? QVariant(stored->toDouble()) : *stored);
    // Runs after the row has its new value, because the functions compute from the row. The
    // results go in through storeValue and so do not become pending changes.
    for (auto it = m_derived.cbegin(); it != m_derived.cend(); ++it)
        storeValue(row, fieldIndex(it.key()), it.value()(*this, row));
    return true;
}

// Fills the derived fields of all rows, where setTyped recomputes only the edited row. A derived
// field that the rows lack is skipped.
void EditableGridModel::computeDerivedFields()
{
    for (auto it = m_derived.cbegin(); it != m_derived.cend(); ++it) {
        const int field = fieldIndex(it.key());
        if (field < 0)
            continue;
        for (int row = 0; row < recordCount(); ++row)
            storeValue(row, field, it.value()(*this, row));
    }
}

// Paints as the grid's delegate and edits every editable cell in a line
// edit under its column's rule; a refusal waits for the grid to show it.
class EditableCellDelegate : public HighlightedColumnDelegate
{
public:
    EditableCellDelegate(int column, Qt::Alignment alignment, QObject* parent)
        : HighlightedColumnDelegate(column, alignment, parent)
    {
    }

    // Empties the refusal as it hands it over, so that each one is shown only once.
    QString takeRefusal() { return std::exchange(m_refusal, QString()); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const CellRule* rule = modelOf(index) ? modelOf(index)->ruleOf(index) : nullptr;
        if (!rule)
            return HighlightedColumnDelegate::createEditor(parent, option, index);
        // setEditorData and setModelData tell the cell's kind by the editor's class, so a new kind
        // of editor has to be added in all three methods.
        if (rule->kind == CellRule::Kind::Date) {
            auto* picker = new NullableDateEdit(parent);
            picker->setCalendarPopup(true);
            return picker;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (rule->kind == CellRule::Kind::Number)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else
            LimitToLength(edit, rule->maxLength);  // a longer stored text opens whole, for the rule to refuse
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        auto* picker = qobject_cast<NullableDateEdit*>(editor);
        // The date travels as ISO text, so editText has to give that form for date rules; empty
        // text parses to an invalid date.
        if (picker && modelOf(index))
            picker->setValue(QDate::fromString(modelOf(index)->editText(index), Qt::ISODate));
        else if (edit && modelOf(index))
            edit->setText(modelOf(index)->editText(index));
        else
            HighlightedColumnDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        auto* picker = qobject_cast<NullableDateEdit*>(editor);
        auto* editable = qobject_cast<EditableGridModel*>(model);
        if ((!edit && !picker) || !editable) {
            HighlightedColumnDelegate::setModelData(editor, model, index);
            return;
        }
        QString refusal;
        // A refused value leaves the row as it was; the reason is only kept here, since the editor
        // is still open.
        if (!editable->setTyped(index, picker ? picker->value() : QVariant(edit->text()), &refusal))
            m_refusal = refusal;
    }

private:
    static const EditableGridModel* modelOf(const QModelIndex& index)
    {
        return qobject_cast<const EditableGridModel*>(index.model());
    }

    // Mutable because Qt declares setModelData const, and that is where a refusal arises.
    mutable QString m_refusal;
};

EditableDataGrid::EditableDataGrid(QWidget* parent)
    : DataGrid(new EditableGridModel, parent), m_delegate(new EditableCellDelegate(-1, {}, this))
{
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // an act that reads the window while a cell is typed into posts it first
    SetLeavingRule(this, [this] { return finishEditing(); });
    // A date cell opens its picker on a single click; the other kinds wait for a double click, the
    // edit key or typing.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const CellRule* rule = editableModel()->ruleOf(index);
        if (rule && rule->kind == CellRule::Kind::Date)
            edit(index);
    });
}

EditableGridModel* EditableDataGrid::editableModel() const
{
    return static_cast<EditableGridModel*>(gridModel());
}

void EditableDataGrid::highlightColumn(int column, Qt::Alignment alignment)
{
    EditableCellDelegate* old = m_delegate;
    m_delegate = new EditableCellDelegate(column, alignment, this);
    setItemDelegate(m_delegate);
    // setItemDelegate does not take ownership, so the old delegate has to be released here;
    // deleteLater lets a call still running in it return first.
    old->deleteLater();
}

void EditableDataGrid::highlightColumns(const QList<int>& columns)
{
    if (columns.isEmpty())
        return;
    // Creates the new delegate, so it must come before setColumns, which would otherwise set the
    // columns on the one being replaced.
    highlightColumn(columns.first());
    m_delegate->setColumns(columns);
}

// Commits and closes the open editor, if there is one. True means that nothing was being edited or
// the value was accepted; false means it was refused, the reason shown and the old value kept.
bool EditableDataGrid::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    commitData(editor);
    // Taken before closeEditor, which would otherwise take and show the refusal itself and leave
    // this method to report success.
    const QString refusal = m_delegate->takeRefusal();
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    showRefusal(refusal);
    return refusal.isEmpty();
}

void EditableDataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    DataGrid::closeEditor(editor, hint);
    // shown once the editor is gone: a message box taking the focus from it
    // would commit it again
    showRefusal(m_delegate->takeRefusal());
}

void EditableDataGrid::showRefusal(const QString& refusal)
{
    if (!refusal.isEmpty())
        Tell(MsgPurpose::Refusal, refusal, QStringLiteral("系统提示"));
}
