/*
 * Shows check items as table rows in which the user marks pass or fail and types a remark and,
 * where a value field is named, a value. Loading fills the rows together with two parallel lists,
 * the check ids and the flags, both indexed by row. Clicks change the flags and repaint the row,
 * and results() joins the lists with the cell texts for saving. Sorting the rows would break this
 * pairing, because the lists would not move with the cells.
 */
#include "widgets/CheckResultGrid.h"

#include "widgets/AppImages.h"

#include <QHeaderView>

namespace {
const QColor CheckChoiceColour(255, 255, 204);

QIcon checkChoiceIcon(int flag)
{
    return ThemeIcon(flag == 1 ? QStringLiteral("dialog-ok-apply") : QStringLiteral("dialog-cancel"));
}
} // namespace

CheckResultGrid::CheckResultGrid(QList<QPair<QString, QString>> leading, QString remarkTitle, QString valueField,
                                 QWidget* parent)
    : QTableWidget(parent), m_leading(std::move(leading))
{
    // Reads m_leading because `leading` has been moved from. If no leading field matches,
    // m_valueColumn keeps its initial value and results() depends on that being negative.
    for (int c = 0; c < m_leading.size(); ++c)
        if (!valueField.isEmpty() && m_leading[c].first == valueField)
            m_valueColumn = c;
    setObjectName(QStringLiteral("DBGridResults"));
    QStringList titles;
    for (const auto& c : std::as_const(m_leading))
        titles << c.second;
    // These five columns follow the leading ones: with two leading columns, the pass title is
    // column 2, the pass choice 3, the fail title 4, the fail choice 5 and the remark 6.
    titles << QStringLiteral("通过标题") << QStringLiteral("选择通过") << QStringLiteral("未通过标题")
           << QStringLiteral("选择未通过") << remarkTitle;
    setColumnCount(int(titles.size()));
    setHorizontalHeaderLabels(titles);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // These triggers take effect just on the value and remark cells, since load() strips the
    // editable flag from the others.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == passColumn())
            toggle(row, 1);
        else if (column == failColumn())
            toggle(row, 2);
    });
}

void CheckResultGrid::clearItems()
{
    setRowCount(0);
    m_ids.clear();
    m_flags.clear();
}

// The grid is emptied before the read, so a failed read returns false with no rows left from an
// earlier load.
bool CheckResultGrid::load(QSqlDatabase db, const QString& sql, const QVariantMap& values)
{
    clearItems();
    QStringList fields;
    for (const auto& c : std::as_const(m_leading))
        fields << c.first;
    QList<CheckItemRow> items;
    if (!ReadCheckItems(db, sql, values, fields, items))
        return false;
    for (const CheckItemRow& checkItem : std::as_const(items)) {
        const int row = rowCount();
        insertRow(row);
        m_ids << checkItem.checkId;
        m_flags << checkItem.flag;
        const auto fixed = [this, row](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(row, column, item);
        };
        for (int c = 0; c < m_leading.size(); ++c) {
            const QString text = checkItem.leading.value(c);
            if (c == m_valueColumn)
                setItem(row, c, new QTableWidgetItem(text));
            else
                fixed(c, text);
        }
        fixed(passColumn() - 1, checkItem.successName);
        fixed(passColumn(), {});
        fixed(failColumn() - 1, checkItem.errorName);
        fixed(failColumn(), {});
        setItem(row, remarkColumn(), new QTableWidgetItem(checkItem.note));
        // Must come after both choice cells are set, because paintRow uses them without a null
        // test.
        paintRow(row);
    }
    return true;
}

void CheckResultGrid::toggle(int row, int choice)
{
    if (m_readOnly || row < 0 || row >= m_flags.size())
        return;
    // Choosing the same mark again clears it, and choosing the other replaces it. From 0, a pass
    // click gives 1, a fail click then gives 2, and a second fail click gives 0.
    m_flags[row] = m_flags[row] == choice ? 0 : choice;
    paintRow(row);
}

int CheckResultGrid::flagOf(int row) const
{
    // A row outside the list gives 0, the same as a row without a choice.
    return m_flags.value(row);
}

void CheckResultGrid::paintRow(int row)
{
    for (int column : {passColumn(), failColumn()}) {
        QTableWidgetItem* cell = item(row, column);
        cell->setBackground(CheckChoiceColour);
        const int flag = column == passColumn() ? 1 : 2;
        const bool chosen = m_flags[row] == flag;
        const QIcon icon = chosen ? checkChoiceIcon(flag) : QIcon();
        cell->setIcon(icon);
        // a theme without the pictures still shows the choice
        cell->setText(chosen && icon.isNull() ? (flag == 1 ? QStringLiteral("✔") : QStringLiteral("✘")) : QString());
    }
}

QList<CheckResult> CheckResultGrid::results() const
{
    QList<CheckResult> list;
    for (int row = 0; row < m_ids.size(); ++row) {
        CheckResult r;
        r.checkId = m_ids[row];
        r.flag = m_flags[row];
        r.note = item(row, remarkColumn()) ? item(row, remarkColumn())->text() : QString();
        // The value is trimmed, and a blank one is returned as an invalid QVariant rather than an
        // empty string; the remark is passed on as typed.
        const QString value = m_valueColumn >= 0 && item(row, m_valueColumn) ? item(row, m_valueColumn)->text().trimmed()
                                                                              : QString();
        r.value = value.isEmpty() ? QVariant() : QVariant(value);
        list << r;
    }
    return list;
}

void CheckResultGrid::setReadOnly(bool readOnly)
{
    // Both steps are needed: the edit triggers stop typing, while the flag stops toggle(), which
    // is reached by clicks and not by editing.
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                   | QAbstractItemView::EditKeyPressed);
}
