#pragma once

#include "core/CellChanges.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QHash>
#include <functional>

// A grid model whose named fields may be edited in the cells.  Edits stay in
// memory, listed as changes keyed by the rows' key fields, until the form
// writes them (SaveCellChanges, one transaction) and calls acceptChanges();
// reading new rows drops them.
class EditableGridModel : public GridModel
{
    Q_OBJECT
public:
    // Turns what was typed into the value to store; false refuses it.
    using CellValidator = std::function<bool(const QVariant& typed, QVariant* stored)>;

    explicit EditableGridModel(QObject* parent = nullptr);

    void setKeyFields(const QStringList& names) { m_keyFields = names; }
    void setEditableField(const QString& name, CellValidator validator = {});
    bool isEditableField(int field) const;
    // A field computed from the row's other values, computed again whenever
    // an edit of the row is accepted ("金额" = quantity × price).
    void setDerivedField(const QString& name, std::function<QVariant(const GridModel& model, int row)> compute)
    {
        m_derived.insert(name.toLower(), std::move(compute));
    }

    QList<CellChange> changes() const;
    bool hasChanges() const { return !m_changes.isEmpty(); }
    // The edits were written: they become the rows' own values.
    void acceptChanges()
    {
        m_changes.clear();
        m_order.clear();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Edit
    {
        CellChange change;
        QVariant original;
    };
    QStringList m_keyFields;
    QHash<QString, CellValidator> m_editable;  // lower-case field name
    QHash<QString, std::function<QVariant(const GridModel&, int)>> m_derived;
    QHash<QString, Edit> m_changes;            // by key and field
    QStringList m_order;                       // changes in the order made
};

// Accepts whole numbers only (blanks around them allowed).
bool IntegerCell(const QVariant& typed, QVariant* stored);
// Accepts an amount ("." as the decimal point) that a money column holds; a
// blank cell is 0.
bool AmountCell(const QVariant& typed, QVariant* stored);

// The data grid with an editable model: cells of editable fields open an
// editor on a double click or typing.
class EditableDataGrid : public DataGrid
{
    Q_OBJECT
public:
    explicit EditableDataGrid(QWidget* parent = nullptr);
    EditableGridModel* editableModel() const;
    // Commits the cell being edited, if any (before a save).
    void finishEditing();
};
