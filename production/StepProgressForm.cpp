/*
 * Shows the process steps of one order in an editable grid and saves the progress typed there. The
 * constructor sets up the grid, its editable and derived columns and the status bar; orderLoaded
 * then fills the rows and works out the overall percent, and ActionClick collects the rows through
 * typedEntries and hands them to StepProgress for saving. The derived column WcMixOf links the two
 * halves: it is computed from a step's weight and progress, and its total drives the progress bar.
 */
#include "production/StepProgressForm.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/EditableGrid.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>

namespace {

OrderBoundSpec progressSpec()
{
    OrderBoundSpec s;
    s.objectName = QStringLiteral("FrmMadeGXRate");
    s.caption = QStringLiteral("工序进度");
    s.actionCaption = QStringLiteral("保存进度");
    return s;
}

// The two inputs of the derived column. typedEntries spells the same names as literals, so a
// renamed field has to change in both places.
const QString ProgressField = QStringLiteral("SetIDMixOf");
const QString WeightField = QStringLiteral("SetMixOf");

// Called by the grid model for a row's WcMixOf. An invalid result becomes a null value rather than
// a zero, so a step without a figure can be told from one at 0.
QVariant contributionOf(const GridModel& m, int row)
{
    const Decimal4 c = StepContribution(m.value(row, m.fieldIndex(ProgressField)), m.value(row, m.fieldIndex(WeightField)));
    return c.isValid() ? QVariant(c.toString()) : QVariant();
}

} // namespace

TFrmMadeGXRate::TFrmMadeGXRate(QWidget* parent) : TFrmOrderBoundDialog(progressSpec(), parent)
{
    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_MadeGXRateKd"));
    const QList<GridColumn> columns{
        {QStringLiteral("MadeTypeCode"), QStringLiteral("工序编号"), 80},
        {QStringLiteral("MadeTypeName"), QStringLiteral("工序名称"), 120},
        {QStringLiteral("MadeTypeNote"), QStringLiteral("工序描述"), 150},
        {QStringLiteral("SetPrice"), QStringLiteral("工序单价"), 70},
        {WeightField, QStringLiteral("进度占比(%)"), 80},
        {QStringLiteral("DepartName"), QStringLiteral("负责部门"), 90},
        {QStringLiteral("SellManName"), QStringLiteral("负责人"), 70},
        {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90},
        {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 90},
        {ProgressField, QStringLiteral("进度(%)"), 70},
        {QStringLiteral("WcMixOf"), QStringLiteral("总进度(%)"), 80},
        {QStringLiteral("UpdateManName"), QStringLiteral("最后跟进人员"), 90},
        {QStringLiteral("UpdateDate"), QStringLiteral("最后跟进日期"), 120},
        {QStringLiteral("TypeNote"), QStringLiteral("跟进说明"), 200}};
    DBGrid1->setColumns(columns);
    // The form can be built without a data module; -1 is then passed instead of the configured
    // number of decimals.
    DBGrid1->setFieldDecimals(DM_data ? DM_data->DecimalCount : -1);
    EditableGridModel* model = DBGrid1->editableModel();
    model->setKeyFields({QStringLiteral("SetID")});
    model->setSavedTable(QStringLiteral("MadeType_Detail"));
    model->setEditableField(QStringLiteral("BeginDate"), CellRule::date());
    model->setEditableField(QStringLiteral("EndDate"), CellRule::date());
    // A progress cell may be emptied: Blank::Null makes that a null, not a zero. The upper bound
    // is borrowed from the money rule, so this rule does not stop at 100.
    model->setEditableField(ProgressField, CellRule::number(4, Decimal4(), CellRule::money().maximum, CellRule::Blank::Null));
    model->setEditableField(QStringLiteral("TypeNote"));
    // WcMixOf has no edit rule; its value comes from contributionOf alone.
    model->setDerivedField(QStringLiteral("WcMixOf"), contributionOf);
    // These names repeat the four editable fields above, and a new editable field must be added
    // here too or its cells stay unmarked. The loop turns names into column positions, here 7, 8,
    // 9 and 13, so reordering the columns needs no change.
    const QStringList typedFields{QStringLiteral("BeginDate"), QStringLiteral("EndDate"), ProgressField,
                                  QStringLiteral("TypeNote")};
    QList<int> typed;
    for (int c = 0; c < columns.size(); ++c)
        if (typedFields.contains(columns.at(c).field))
            typed << c;
    DBGrid1->highlightColumns(typed);
    setLowerPart(DBGrid1);
    PopupSteps = addGridPopup(DBGrid1);
    PopupSteps->setObjectName(QStringLiteral("PopupSteps"));

    LblCount = addStatusPane("LblCount");
    LblProgress = addStatusPane("LblProgress");
    LblProgress->setText(QStringLiteral("总进度："));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFormat(QStringLiteral("%v%"));
    ProgressBar->setMaximumWidth(240);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    addStatusWidget(ProgressBar);
    LblCount->setText(QStringLiteral("合计：0"));
}

void TFrmMadeGXRate::orderLoaded()
{
    // prepare has to run before the list is opened, because the node it returns is the second
    // value bound to listSql.
    const int node = StepProgress(DM_data->db(), DM_data->LoginUserID).prepare(orderKey());
    // A node below 1 empties the grid, so no rows of an earlier load remain and the figures below
    // are taken over an empty list.
    if (node < 1)
        DBGrid1->gridModel()->clearRows();
    else
        DBGrid1->open(StepProgress::listSql(), {orderKey(), node});
    // The total below sums WcMixOf, so the derived cells must be filled first.
    DBGrid1->editableModel()->computeDerivedFields();
    m_percent = ProgressPercent(DBGrid1->gridModel()->total(QStringLiteral("WcMixOf")));
    LblCount->setText(QStringLiteral("合计：") + QString::number(DBGrid1->recordCount()));
    // no cap at 100: the weights need not add up to it
    ProgressBar->setRange(0, std::max(100, m_percent));
    ProgressBar->setValue(m_percent);
}

// Takes every row of the grid, edited or not. The values are given by position, so their order
// must match the members of StepProgressEntry. RowVersion travels along as it was loaded.
QList<StepProgressEntry> TFrmMadeGXRate::typedEntries() const
{
    QList<StepProgressEntry> entries;
    const GridModel* m = DBGrid1->gridModel();
    const auto field = [m](const char* name) { return m->fieldIndex(QString::fromLatin1(name)); };
    for (int row = 0; row < m->recordCount(); ++row)
        entries.append({m->value(row, field("SetID")).toInt(), m->value(row, field("SetIDMixOf")),
                        m->value(row, field("BeginDate")), m->value(row, field("EndDate")),
                        m->value(row, field("TypeNote")).toString(), m->value(row, field("SetMixOf")),
                        m->value(row, field("RowVersion")).toString()});
    return entries;
}

void TFrmMadeGXRate::ActionClick()
{
    // finishEditing closes a cell still being edited before the rows are read; if it reports
    // failure nothing is saved and the form stays open.
    if (orderKey() <= 0 || !DBGrid1->finishEditing())
        return;
    const StepOutcome out = StepProgress(DM_data->db(), DM_data->LoginUserID).save(orderKey(), typedEntries());
    if (out.done()) {
        ShowMessage(QStringLiteral("工序进度成功!"), OrderStepTitle, MsgIcon::Information);
        requestClose();
        return;
    }
    // Only the Failed status is logged. Other outcomes that are not done just show their message,
    // and in both cases the form stays open with its rows untouched.
    if (out.status == StepOutcome::Failed)
        LogIgnoredError(out.error, QStringLiteral("TFrmMadeGXRate.save"), out.message);
    ShowMessage(out.message, OrderStepTitle, MsgIcon::Information);
}

void ShowStepProgress(int orderKey, int modal)
{
    Q_UNUSED(modal);  // always modal: no tab is touched
    TFrmOrderBoundDialog::showFor(new TFrmMadeGXRate, orderKey);
}
