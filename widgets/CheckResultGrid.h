#pragma once

#include "core/CheckResults.h"

#include <QSqlDatabase>
#include <QTableWidget>

// The item grid of a check dialog: one row per check item with its pass and
// fail titles, the two choice columns (a click sets the row passed or
// failed, a second click on the same choice clears it; painted light yellow,
// the pass and fail pictures on the chosen one) and the remark typed in
// 检验意见.  The grid never writes: the dialog's save takes `results()`.
class CheckResultGrid : public QTableWidget
{
    Q_OBJECT
public:
    // `leading`: the item columns before the choices, as (field, title);
    // `valueField`: the one of them typed in (the measured value), if any.
    CheckResultGrid(QList<QPair<QString, QString>> leading, QString remarkTitle, QString valueField = {},
                    QWidget* parent = nullptr);

    // Reads the items of `sql` (bound :key = the record, 0 for a new one):
    // fields CheckID, SuccessName, ErrorName, ResultFlag, ResultNote and the
    // leading ones.  False on a database error (the grid is then empty).
    bool load(QSqlDatabase db, const QString& sql, const QVariantMap& values);
    QList<CheckResult> results() const;
    // Empties the grid (no items apply).
    void clearItems();
    // The choice columns' cell clicked: passed (1) or failed (2) toggles.
    void toggle(int row, int choice);
    int flagOf(int row) const;
    int passColumn() const { return m_leading.size() + 1; }
    int failColumn() const { return m_leading.size() + 3; }
    int remarkColumn() const { return m_leading.size() + 4; }
    void setReadOnly(bool readOnly);

private:
    void paintRow(int row);

    QList<QPair<QString, QString>> m_leading;
    int m_valueColumn = -1;
    QList<int> m_ids;
    QList<int> m_flags;
    bool m_readOnly = false;
};
