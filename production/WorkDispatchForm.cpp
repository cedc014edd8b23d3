/*
 * Lets an operator pick workers for one production order, type their hours and work content, and
 * save them together. Two grids hold the state: the worker list comes from the database, while the
 * dispatched list exists only in memory until the save. Moving a worker copies the rows of both
 * grids, changes the copies and sets them back. Loading an order fixes the dispatch time, which
 * the save later sends along with the chosen period and the dispatched rows. Only a successful
 * save empties the dispatched list.
 */
#include "production/WorkDispatchForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"
#include "widgets/UntDingwei.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

OrderBoundSpec dispatchSpec()
{
    OrderBoundSpec s;
    s.objectName = QStringLiteral("FrmMadeDispatchGs");
    s.caption = QStringLiteral("生产派工及工时");
    s.actionCaption = QStringLiteral("保存派工");
    return s;
}

// The order of these names is relied on by position: 0 is the code and 1 the name in both lists, 2
// the hours and 3 the content in the dispatched one. Changing it means changing the index reads in
// the move and save methods.
const QList<GridField> WorkerFields{{QStringLiteral("C_code")}, {QStringLiteral("C_name")}};
const QList<GridField> DispatchedFields{{QStringLiteral("C_code")}, {QStringLiteral("C_name")},
                                        {QStringLiteral("BCGs")}, {QStringLiteral("WorkNotes")}};

// Copies the rows by field name, so each result row follows the order of the given list whatever
// the order in the model. Being copies, they can be edited and then handed back to the same model.
std::vector<GridModel::Row> rowsOf(const GridModel* m, const QList<GridField>& fields)
{
    std::vector<GridModel::Row> rows;
    for (int row = 0; row < m->recordCount(); ++row) {
        GridModel::Row r;
        for (const GridField& f : fields)
            r << m->value(row, m->fieldIndex(f.name));
        rows.push_back(r);
    }
    return rows;
}

} // namespace

TFrmMadeDispatchGs::TFrmMadeDispatchGs(QWidget* parent) : TFrmOrderBoundDialog(dispatchSpec(), parent)
{
    auto* lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("PanelDispatch"));
    auto* layout = new QVBoxLayout(lower);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("部门过滤"), lower));
    CMBDepart = new ScopedComboBox(lower);
    CMBDepart->setObjectName(QStringLiteral("CMBDepart"));
    // A failed department query is only logged, so the form still opens and can be used without
    // the filter.
    try {
        FillScopedCombo(CMBDepart, sckDepartments, QStringLiteral(" "));
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmMadeDispatchGs"), caption());
    }
    filter->addWidget(CMBDepart);
    BtnDepart = new QPushButton(QStringLiteral("..."), lower);
    BtnDepart->setObjectName(QStringLiteral("BtnDepart"));
    BtnDepart->setMaximumWidth(28);
    filter->addWidget(BtnDepart);
    filter->addWidget(new QLabel(QStringLiteral("派单日期"), lower));
    DispatchDate = new QDateTimeEdit(QDateTime::currentDateTime(), lower);
    DispatchDate->setObjectName(QStringLiteral("DispatchDate"));
    DispatchDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    DispatchDate->setEnabled(false);
    filter->addWidget(DispatchDate);
    filter->addWidget(new QLabel(QStringLiteral("工作时段"), lower));
    CMBPeriod = new DictComboBox(lower);
    CMBPeriod->setObjectName(QStringLiteral("CMBPeriod"));
    FillDictCombo(CMBPeriod, 24);
    // Starts with no period chosen; the save turns a null period value into -1.
    CMBPeriod->setCurrentIndex(-1);
    filter->addWidget(CMBPeriod);
    filter->addStretch();
    layout->addLayout(filter);

    auto* lists = new QHBoxLayout;
    auto* workers = new QGroupBox(QStringLiteral("生产员列表"), lower);
    auto* workersLayout = new QVBoxLayout(workers);
    BtnLocate = new QPushButton(QStringLiteral("查找"), workers);
    BtnLocate->setObjectName(QStringLiteral("BtnLocate"));
    workersLayout->addWidget(BtnLocate, 0, Qt::AlignRight);
    DBGridWorkers = new DataGrid(workers);
    DBGridWorkers->setObjectName(QStringLiteral("DBGridWorkers"));
    DBGridWorkers->setColumns({{QStringLiteral("C_code"), QStringLiteral("人员编号"), 80},
                               {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 100}});
    workersLayout->addWidget(DBGridWorkers);
    auto* dispatched = new QGroupBox(QStringLiteral("已派人员"), lower);
    auto* dispatchedLayout = new QVBoxLayout(dispatched);
    DBGridDispatched = new EditableDataGrid(dispatched);
    DBGridDispatched->setObjectName(QStringLiteral("DBGridDispatched"));
    DBGridDispatched->setColumns({{QStringLiteral("C_code"), QStringLiteral("人员编号"), 80},
                                  {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 100},
                                  {QStringLiteral("BCGs"), QStringLiteral("本次工时"), 70},
                                  {QStringLiteral("WorkNotes"), QStringLiteral("工作内容"), 200}});
    EditableGridModel* model = DBGridDispatched->editableModel();
    model->setKeyFields({QStringLiteral("C_code")});
    model->setSavedTable(QStringLiteral("MadeManListGs"));
    // hours as typed: what is no number is stored as none
    model->setEditableField(QStringLiteral("BCGs"), CellRule::text(30));
    model->setEditableField(QStringLiteral("WorkNotes"));
    // Columns 2 and 3, counted from 0, are the hours and the content, the same two made editable
    // above. They must move along with the column list.
    DBGridDispatched->highlightColumns({2, 3});
    model->setRows(DispatchedFields, {});
    dispatchedLayout->addWidget(DBGridDispatched);
    lists->addWidget(workers, 1);
    lists->addWidget(dispatched, 2);
    layout->addLayout(lists, 1);
    setLowerPart(lower);

    LblHint = addStatusPane("LblHint");
    LblHint->setText(QStringLiteral("提示：双击生产员列表即可派工，双击已派人员可撤销派工"));

    // The activated signal comes only from a choice made by the user, not from a change made in
    // code. That is why the button's handler below reads the workers itself after the department
    // picker returns.
    connect(CMBDepart, QOverload<int>::of(&QComboBox::activated), this, &TFrmMadeDispatchGs::readWorkers);
    connect(BtnDepart, &QPushButton::clicked, this, [this] {
        SelectDepartment(CMBDepart);
        readWorkers();
    });
    connect(BtnLocate, &QPushButton::clicked, this,
            [this] { QuickLocate(DBGridWorkers, DBGridWorkers->currentPosition()); });
    connect(DBGridWorkers, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { dispatchWorker(index.row()); });
    connect(DBGridDispatched, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // a double click on 本次工时 or 工作内容 edits the cell
        if (!DBGridDispatched->editableModel()->ruleOf(index))
            recallWorker(index.row());
    });
    // Runs last because it needs both the filter combo and the worker grid.
    readWorkers();
}

// Replaces the worker list without looking at the dispatched one, so a worker already dispatched
// can show up here again after a change of filter. A department id of 0 or less means no filter.
void TFrmMadeDispatchGs::readWorkers()
{
    const int depart = ComboSelectedID(CMBDepart);
    if (depart > 0)
        DBGridWorkers->open(WorkDispatch::workersSql(true), {depart});
    else
        DBGridWorkers->open(WorkDispatch::workersSql(false));
}

// Both lists are built completely before either grid is changed. A row outside the list, such as
// the -1 of an invalid index, does nothing.
void TFrmMadeDispatchGs::dispatchWorker(int row)
{
    GridModel* workers = DBGridWorkers->gridModel();
    if (row < 0 || row >= workers->recordCount())
        return;
    std::vector<GridModel::Row> left = rowsOf(workers, WorkerFields);
    std::vector<GridModel::Row> chosen = rowsOf(DBGridDispatched->gridModel(), DispatchedFields);
    // Taken as a copy, since the erase on the next line would invalidate a reference into the
    // vector.
    const GridModel::Row worker = left.at(size_t(row));
    left.erase(left.begin() + row);
    // Compares the codes as text. When the worker is found, his existing row stays as it is, so
    // hours and content already typed for him survive.
    const bool already = std::any_of(chosen.begin(), chosen.end(), [&](const GridModel::Row& r) {
        return r.at(0).toString() == worker.at(0).toString();
    });
    if (!already)
        chosen.push_back({worker.at(0), worker.at(1), QString(), QString()});
    workers->setRows(WorkerFields, std::move(left));
    DBGridDispatched->gridModel()->setRows(DispatchedFields, std::move(chosen));
}

// Drops the typed hours and content, as the worker list has only code and name. The worker goes to
// the end of that list and returns to his place by code at the next readWorkers.
void TFrmMadeDispatchGs::recallWorker(int row)
{
    GridModel* dispatched = DBGridDispatched->gridModel();
    if (row < 0 || row >= dispatched->recordCount())
        return;
    std::vector<GridModel::Row> chosen = rowsOf(dispatched, DispatchedFields);
    std::vector<GridModel::Row> left = rowsOf(DBGridWorkers->gridModel(), WorkerFields);
    // Must come before the erase, which removes the row being read.
    left.push_back({chosen.at(size_t(row)).at(0), chosen.at(size_t(row)).at(1)});
    chosen.erase(chosen.begin() + row);
    DBGridWorkers->gridModel()->setRows(WorkerFields, std::move(left));
    dispatched->setRows(DispatchedFields, std::move(chosen));
}

// The stored value is what gets saved; the control merely displays it, down to the minute. Until
// an order is loaded the control shows the workstation's own time.
void TFrmMadeDispatchGs::orderLoaded()
{
    m_dispatchTime = GetServerDateTime();
    DispatchDate->setDateTime(m_dispatchTime);
}

void TFrmMadeDispatchGs::ActionClick()
{
    // Closes an open cell editor first, so that a value still being typed reaches the model before
    // the rows are read. If the editor cannot be closed, nothing is saved.
    if (orderKey() <= 0 || !DBGridDispatched->finishEditing())
        return;
    DispatchRequest request;
    request.orderKey = orderKey();
    request.dispatchTime = m_dispatchTime;
    const QVariant period = ComboDictValue(CMBPeriod);
    request.period = period.isNull() ? -1 : period.toInt();
    request.periodText = CMBPeriod->currentText();
    const GridModel* m = DBGridDispatched->gridModel();
    // Sends columns 0, 2 and 3, the code, hours and content; the name in column 1 is for display
    // only.
    for (int row = 0; row < m->recordCount(); ++row)
        request.workers.append({m->value(row, 0).toString(), m->value(row, 2).toString(), m->value(row, 3).toString()});
    const StepOutcome out = WorkDispatch(DM_data->db(), DM_data->LoginUserID).save(request);
    // A refusal is only shown, while a database failure is also logged with its error. Both return
    // before the loop below, which keeps the typed entries for another try.
    if (!out.done()) {
        if (out.status == StepOutcome::Failed)
            LogIgnoredError(out.error, QStringLiteral("TFrmMadeDispatchGs.save"), out.message);
        ShowMessage(out.message, OrderStepTitle, MsgIcon::Information);
        return;
    }
    ShowMessage(QStringLiteral("生产派工及工时成功!"), OrderStepTitle, MsgIcon::Information);
    // Recalls row 0 each time because the remaining rows move up. With three workers, a rising
    // index would recall the first, then the third, and miss the second.
    while (DBGridDispatched->gridModel()->recordCount() > 0)
        recallWorker(0);
}

void ShowWorkDispatch(int orderKey, int modal)
{
    Q_UNUSED(modal);  // always modal: no tab is touched
    TFrmOrderBoundDialog::showFor(new TFrmMadeDispatchGs, orderKey);
}
