/*
 * Runs a database function as a query list: the base form drives the query, and the overrides here
 * supply its statement, number the ranks after it and replace the status texts. The ProcedureArgs
 * helpers turn panel controls into the argument values that a member's builder puts in the
 * function's order.
 */
#include "widgets/ProcedureReport.h"

#include "core/DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>

namespace {
// Decimals and timeout are set here whatever the member's list config says.
QueryListConfig listOf(const ProcedureReportSpec& spec)
{
    QueryListConfig c = spec.list;
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}
} // namespace

// The base is initialized first, so listOf() copies the list config before spec is moved into
// m_spec.
TFrmProcedureReport::TFrmProcedureReport(ProcedureReportSpec spec, QWidget* parent)
    : TFrmQueryList(listOf(spec), parent), m_spec(std::move(spec))
{
    DBGrid1->gridModel()->setBlankZeros(true);
    if (!m_spec.note.isEmpty()) {
        auto* note = new QLabel(m_spec.note, this);
        note->setObjectName(QStringLiteral("LabNote"));
        addStatusWidget(note);
    }
}

QComboBox* TFrmProcedureReport::addSortCombo(const QString& label, const QStringList& items, int initial)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("RzCBPX"));
    combo->addItems(items);
    combo->setCurrentIndex(initial);
    addBarWidget(new QLabel(label, this));
    addBarWidget(combo);
    return combo;
}

void TFrmProcedureReport::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_datesSet)
        return;
    m_datesSet = true;
    // Only the first date moves: with daysBack 30, a first show on 31 March starts at 1 March.
    if (m_spec.daysBack > 0 && !m_spec.dateNames.isEmpty()) {
        if (auto* from = qobject_cast<QDateTimeEdit*>(Panel->control(m_spec.dateNames.first())))
            from->setDate(QDate::currentDate().addDays(-m_spec.daysBack));
    }
}

SqlCondition TFrmProcedureReport::statement() const
{
    return ProcedureCall(m_spec.function, m_spec.arguments(*Panel));
}

// Ranks follow the row order as loaded, so they can be given only after a successful query.
void TFrmProcedureReport::afterQuery(bool opened)
{
    if (!opened || m_spec.rankField.isEmpty())
        return;
    // in the form only: the rows are never written back
    DBGrid1->gridModel()->numberRows(m_spec.rankField);
}

// Empty, so the base adds no sums of its own beside the member's totals.
QString TFrmProcedureReport::sumsText() const
{
    return {};
}

QString TFrmProcedureReport::totalText(int shown) const
{
    return m_spec.totals ? m_spec.totals(*DBGrid1->gridModel(), shown) : TFrmQueryList::totalText(shown);
}

namespace ProcedureArgs {

// A name that is no date picker yields today; with dayAfter, 31 May becomes 1 June.
QDate date(const TQueryFilterPanel& panel, const QString& name, bool dayAfter)
{
    const auto* edit = qobject_cast<const QDateTimeEdit*>(panel.control(name));
    const QDate d = edit ? edit->date() : QDate::currentDate();
    return dayAfter ? d.addDays(1) : d;
}

// Zero and negative ids both become -1.
int idOrNone(const TQueryFilterPanel& panel, const QString& name)
{
    const int id = ComboSelectedID(qobject_cast<QComboBox*>(panel.control(name)));
    return id > 0 ? id : -1;
}

// The null keeps the QString type, which a plain QVariant() would lack when bound.
QVariant personOrNull(const TQueryFilterPanel& panel, const QString& name)
{
    const QString code = ComboSelectedCode(qobject_cast<QComboBox*>(panel.control(name)));
    return code.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(code);
}

QString operatorId()
{
    return DM_data->LoginUserID;
}

} // namespace ProcedureArgs
