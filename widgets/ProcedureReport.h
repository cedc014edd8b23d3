#pragma once

#include "widgets/QueryListForm.h"

#include <QDate>
#include <QVariant>
#include <functional>

// What a member of the decision-report family differs in: the server
// function it calls and how the panel becomes its arguments.
struct ProcedureReportSpec
{
    QueryListConfig list;        // panel, columns, layout key, export title
    QString function;            // a set-returning function of the database
    // The function's arguments in order, from the panel as it stands.
    std::function<QVariantList(const TQueryFilterPanel&)> arguments;
    // The status line: its first pane (the count) and the rest, from the rows.
    std::function<QString(const GridModel&, int rows)> totals;
    QString rankField;           // numbered 1, 2, 3 … in the returned order; empty: none
    QStringList dateNames;       // the range's two date pickers (from, to)
    int daysBack = 0;            // the first date at show: that many days before today
    QString note;                // shown at the end of the status line
};


// The decision reports: one call of a server function with the panel's
// values bound, its result read once into the grid; the rank column is
// numbered in the form only, zero cells show blank, the totals come from
// the member's formatter.  Only reads.
class TFrmProcedureReport : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmProcedureReport(ProcedureReportSpec spec, QWidget* parent = nullptr);

    const ProcedureReportSpec& spec() const { return m_spec; }
    SqlCondition statement() const override;

protected:
    // The sort combo on the bar, `label` before it; `initial` chosen.
    QComboBox* addSortCombo(const QString& label, const QStringList& items, int initial);
    void afterQuery(bool opened) override;
    QString sumsText() const override;
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    ProcedureReportSpec m_spec;
    bool m_datesSet = false;
};

// Helpers for the members' argument builders.
namespace ProcedureArgs {
// The date of a date picker of the panel; `dayAfter` adds one day.
QDate date(const TQueryFilterPanel& panel, const QString& name, bool dayAfter = false);
// The chosen id of a master combo, -1 when none.
int idOrNone(const TQueryFilterPanel& panel, const QString& name);
// The chosen person's code, NULL (a text) when none.
QVariant personOrNull(const TQueryFilterPanel& panel, const QString& name);
// The logged-in operator's id.
QString operatorId();
} // namespace ProcedureArgs
