#pragma once

#include "core/CellChanges.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QHash>
#include <functional>

class EditableCellDelegate;

// A grid model whose named fields may be edited in the cells.  Edits stay in
// memory, listed as changes keyed by the rows' key fields, until the form
// writes them (SaveCellChanges, one transaction) and calls acceptChanges();
// reading new rows drops them.  What a cell takes is its field's CellRule.
// Rows read with their version (a `RowVersion` field, core/RecordVersion.h)
// carry it in their changes, so that the write refuses a row another
// workstation saved since; acceptChanges gives them the versions the write
// left.
class EditableGridModel : public GridModel
{
    Q_OBJECT
public:
    explicit EditableGridModel(QObject* parent = nullptr);

    void setKeyFields(const QStringList& names) { m_keyFields = names; }
    // The table the edited cells are written to: a text field whose rule
    // states no length takes its column's there.
    void setSavedTable(const QString& table);
    void setEditableField(const QString& name, const CellRule& rule = CellRule::text());
    bool isEditableField(int field) const;
    // The rule of an editable cell; null for any other cell.
    const CellRule* ruleOf(const QModelIndex& index) const;
    // The text the cell's editor starts with.
    QString editText(const QModelIndex& index) const;
    // Takes what was typed in a cell; false and the reason (naming the
    // column) when its rule refuses it.
    bool setTyped(const QModelIndex& index, const QVariant& typed, QString* refusal = nullptr);
    // A field computed from the row's other values, computed again whenever
    // an edit of the row is accepted ("金额" = quantity × price).
    void setDerivedField(const QString& name, std::function<QVariant(const GridModel& model, int row)> compute)
    {
        m_derived.insert(name.toLower(), std::move(compute));
    }
    // Computes the derived fields of every row (after rows were read).
    void computeDerivedFields();

    QList<CellChange> changes() const;
    bool hasChanges() const { return !m_changes.isEmpty(); }
    // The edits were written: they become the rows' own values, and the
    // rows written take the versions the write left.
    void acceptChanges(const CellRows& written = {});
    // The rows of those keys by the value of `field` (a refusal naming the
    // rows another workstation changed).
    QStringList rowNames(const QList<QVariantList>& keys, const QString& field) const;
    // The refusal of a write whose rows changed elsewhere, naming them by
    // `field` (ChangedRowsText).
    QString changedRowsText(const CellRows& refused, const QString& field) const
    {
        return ChangedRowsText(rowNames(refused.changedElsewhere, field));
    }
    // The row of a key; -1 when no row has it.
    int rowOfKey(const QVariantList& key) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Edit
    {
        CellChange change;
        QVariant original;
    };
    QString changeId(int row, int field) const;

    // A text rule without a length gets the saved table's column width.
    CellRule withColumnWidth(const QString& name, CellRule rule) const;

    QStringList m_keyFields;
    QString m_savedTable;
    QHash<QString, CellRule> m_editable;       // lower-case field name
    QHash<QString, std::function<QVariant(const GridModel&, int)>> m_derived;
    QHash<QString, Edit> m_changes;            // by key and field
    QStringList m_order;                       // changes in the order made
};

// The data grid with an editable model: cells of editable fields open a
// text editor on a double click or typing, starting with every place of the
// stored number; date cells open a date picker over the cell at a click.  What the field's rule refuses is dropped with a message
// naming the column, shown once the editor has closed.
class EditableDataGrid : public DataGrid
{
    Q_OBJECT
public:
    explicit EditableDataGrid(QWidget* parent = nullptr);
    EditableGridModel* editableModel() const;
    // Paints the column the user types in on light yellow (an alignment,
    // when given, is the column's own).
    void highlightColumn(int column, Qt::Alignment alignment = {});
    // The same for several columns.
    void highlightColumns(const QList<int>& columns);
    // Commits the cell being edited, if any (before a save); false when
    // what was typed there was refused.
    bool finishEditing();

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void showRefusal(const QString& refusal);

    EditableCellDelegate* m_delegate;
};
