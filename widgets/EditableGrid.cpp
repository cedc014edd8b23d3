#include "widgets/EditableGrid.h"

#include <cmath>

EditableGridModel::EditableGridModel(QObject* parent) : GridModel(parent)
{
    // new rows (a refresh, a filter) drop what was not written
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_changes.clear();
        m_order.clear();
    });
}

void EditableGridModel::setEditableField(const QString& name, CellValidator validator)
{
    m_editable.insert(name.toLower(), validator ? validator : [](const QVariant& v, QVariant* out) {
        *out = v;
        return true;
    });
}

bool EditableGridModel::isEditableField(int field) const
{
    return field >= 0 && field < fields().size() && m_editable.contains(fields()[field].name.toLower());
}

QList<CellChange> EditableGridModel::changes() const
{
    QList<CellChange> out;
    for (const QString& k : m_order) {
        if (m_changes.contains(k))
            out << m_changes[k].change;
    }
    return out;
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
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int field = fieldOfColumn(index.column());
    if (!isEditableField(field))
        return false;
    QVariant stored;
    if (!m_editable.value(fields()[field].name.toLower())(value, &stored))
        return false;
    const int row = index.row();
    CellChange change;
    for (const QString& k : m_keyFields)
        change.key << GridModel::value(row, fieldIndex(k));
    change.field = fields()[field].name;
    change.value = stored;
    QString id = change.field;
    for (const QVariant& k : change.key)
        id += QLatin1Char('\x1f') + k.toString();
    const QVariant current = GridModel::value(row, field);
    if (!m_changes.contains(id)) {
        if (current == stored)
            return true;
        m_changes.insert(id, {change, current});
        m_order << id;
    } else if (m_changes[id].original == stored) {
        m_changes.remove(id);
        m_order.removeAll(id);
    } else {
        m_changes[id].change = change;
    }
    storeValue(row, field, stored);
    for (auto it = m_derived.cbegin(); it != m_derived.cend(); ++it)
        storeValue(row, fieldIndex(it.key()), it.value()(*this, row));
    return true;
}

bool IntegerCell(const QVariant& typed, QVariant* stored)
{
    bool ok = false;
    const int v = typed.toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    *stored = v;
    return true;
}

bool AmountCell(const QVariant& typed, QVariant* stored)
{
    const QString text = typed.toString().trimmed();
    if (text.isEmpty()) {
        *stored = 0.0;
        return true;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);  // C locale: "." is the decimal point
    // what a four-decimal money column holds
    if (!ok || !std::isfinite(v) || std::abs(v) >= 1e14)
        return false;
    *stored = v;
    return true;
}

EditableDataGrid::EditableDataGrid(QWidget* parent) : DataGrid(new EditableGridModel, parent)
{
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
}

EditableGridModel* EditableDataGrid::editableModel() const
{
    return static_cast<EditableGridModel*>(gridModel());
}

void EditableDataGrid::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
