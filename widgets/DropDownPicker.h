#pragma once

#include "core/SqlFilters.h"
#include "widgets/GridLayout.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class DataGrid;
class QLabel;
class QLineEdit;

// What a drop-down picker lists: the statement's head ("select … where
// 1 = 1"), fixed condition lines with their bound values, the shown columns
// and the order.  The searched text is the member's (searchCondition).
struct DropDownSpec
{
    QString objectName;
    QList<GridColumn> columns;
    QString select;
    QStringList conditions;
    QVariantList conditionValues;
    QString orderBy;
};

// A borderless list that drops down under a field of a form: the search box
// "过滤" above a read-only grid and the count "合计：n条" below.  Every change
// of the search box lists again with the trimmed text bound; Down (or Enter)
// enters the grid, a click on a row or Enter in the grid picks it, Esc closes
// without a pick, and so does a click elsewhere.  It writes no log and frees
// itself when closed.
class TDropDownPicker : public QWidget
{
    Q_OBJECT
public:
    // A negative width takes the field's.
    TDropDownPicker(DropDownSpec spec, QWidget* field, int width);

    // Places it under the field (above it near the screen's bottom,
    // DropDownPosition), shows it, lists with the member's opening text and
    // puts the focus into the search box.
    void popup();

    // The statement for a search text.
    SqlCondition listStatement(const QString& text) const;

    QWidget* field() const { return m_field; }

    QLineEdit* EdtFilter;
    DataGrid* DBGrid1;
    QLabel* LblCount;
    QLabel* LblHint;  // under the search box; hidden while empty

    // The hint under the search box (what the search matches).
    void setHint(const QString& text);

public slots:
    // Lists for the search box's trimmed text.
    void RefreshList();
    // Picks the current row, if any, and closes.
    void PickCurrent();

signals:
    void picked();

protected:
    // The member's condition for a (trimmed, not blank) search text, " and …"
    // with its bound values.
    virtual SqlCondition searchCondition(const QString& text) const = 0;
    // The text of the first list (the field's text, say); blank: none.
    virtual QString openingText() const { return {}; }
    // Hands the picked row to the field.
    virtual void pickRow(int row) = 0;

    // Writes a text into a combo box (its edit text, or the item holding it)
    // or a line edit.
    static void writeText(QWidget* field, const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void listFor(const QString& text);

    DropDownSpec m_spec;
    QPointer<QWidget> m_field;
};
