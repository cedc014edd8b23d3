/*
 * Moves rows between a candidate grid and a chosen grid, while a subclass supplies the candidate
 * statement and keeps the chosen rows. A double click passes the row number to addChosen or
 * removeChosen, and then both grids are filled again from their sources. The first show does the
 * initial fill, because the pure virtual methods need the finished subclass. Edits in the chosen
 * grid are passed on cell by cell through chosenEdited.
 */
#include "widgets/TwoListChooser.h"

#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/UntDingwei.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TwoListChooser::TwoListChooser(QWidget* parent) : ModuleForm(parent)
{
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog an auto-default button would react to Enter, which is also used while typing
        // in the grid.
        b->setAutoDefault(false);
        return b;
    };
    LblFilter = new QLabel(this);
    CmbFilter = new QComboBox(this);
    CmbFilter->setObjectName(QStringLiteral("CmbFilter"));
    // The filter stays hidden unless a subclass calls useFilter.
    LblFilter->hide();
    CmbFilter->hide();
    BtnSearch = button("BtnSearch", QStringLiteral("搜索"));
    BtnOk = button("BtnOk", QStringLiteral("确认"));
    BtnClose = button("BtnClose", QStringLiteral("关闭"));

    GridAvailable = new DataGrid(this);
    GridAvailable->setObjectName(QStringLiteral("GridAvailable"));
    GridAvailable->setQuietErrors(true);
    GridAvailable->setSelectionBehavior(QAbstractItemView::SelectRows);

    GridChosen = new EditableDataGrid(this);
    GridChosen->setObjectName(QStringLiteral("GridChosen"));
    // a double click gives the row back, so cells are edited by typing
    GridChosen->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                | QAbstractItemView::SelectedClicked);
    // giveBackRow and chosenEdited pass on the grid's row number as it stands, so the rows must
    // stay in the order chosenRows() gave them.
    GridChosen->setTitleSort(false);

    LblChosen = new QLabel(this);
    LblChosen->setObjectName(QStringLiteral("LblChosen"));

    connect(GridAvailable, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { chooseRow(index.row()); });
    connect(GridChosen, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { giveBackRow(index.row()); });
    connect(GridChosen->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Filling the grid from RefreshChosen is no edit by the user and must not be
                // reported back to the subclass.
                if (m_refilling)
                    return;
                const GridModel* model = GridChosen->gridModel();
                // One signal can cover a block of cells, so each cell in the range is reported
                // separately. Columns with no field behind them give a negative index and are
                // skipped.
                for (int r = from.row(); r <= to.row(); ++r)
                    for (int c = from.column(); c <= to.column(); ++c) {
                        const int field = model->fieldOfColumn(c);
                        if (field >= 0)
                            chosenEdited(r, model->fields().at(field).name, model->value(r, field));
                    }
            });
    connect(CmbFilter, &QComboBox::currentIndexChanged, this, [this] {
        // A subclass may fill CmbFilter before the form is shown, and that also changes the index.
        // Such changes are ignored, since showEvent reads the candidates anyway.
        if (m_shown)
            RefreshCandidates();
    });
    connect(BtnSearch, &QPushButton::clicked, this,
            [this] { QuickLocate(GridAvailable, GridAvailable->currentPosition()); });
    // Both buttons only close. Each move has already reached the subclass's list by then, so there
    // is nothing left to confirm or undo here.
    connect(BtnOk, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(LblFilter);
    top->addWidget(CmbFilter, 1);
    top->addWidget(BtnSearch);
    top->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(GridAvailable, 1);
    lists->addWidget(GridChosen, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LblChosen);
    bottom->addStretch();
    bottom->addWidget(BtnOk);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(640, 420);
}

void TwoListChooser::useFilter(const QString& label)
{
    LblFilter->setText(label);
    LblFilter->show();
    CmbFilter->show();
}

// When there is no statement or it fails to open, the rows are cleared so that candidates of an
// earlier filter do not stay on show.
void TwoListChooser::RefreshCandidates()
{
    const SqlCondition statement = candidateStatement();
    if (statement.isEmpty() || !GridAvailable->open(statement.sql, statement.values))
        GridAvailable->gridModel()->clearRows();
}

void TwoListChooser::RefreshChosen()
{
    ChosenRows chosen = chosenRows();
    // The count is taken first because the rows are moved away into the model below.
    const int count = static_cast<int>(chosen.rows.size());
    m_refilling = true;
    GridChosen->editableModel()->setRows(chosen.fields, std::move(chosen.rows));
    m_refilling = false;
    LblChosen->setText(chosenCountText(count));
}

// candidateRow refers to the grid as it is now, so addChosen has to read the row before
// RefreshCandidates replaces the contents. Rows out of range, such as -1 from an invalid index,
// are ignored.
void TwoListChooser::chooseRow(int candidateRow)
{
    if (candidateRow < 0 || candidateRow >= GridAvailable->recordCount())
        return;
    addChosen(candidateRow);
    RefreshChosen();
    RefreshCandidates();
}

// The subclass's list changes first, as both refreshes read the new state: the row leaves the
// chosen grid and can come back as a candidate.
void TwoListChooser::giveBackRow(int chosenRow)
{
    if (chosenRow < 0 || chosenRow >= GridChosen->recordCount())
        return;
    removeChosen(chosenRow);
    RefreshChosen();
    RefreshCandidates();
}

// Does nothing by default; a subclass with editable fields overrides it to store the value.
void TwoListChooser::chosenEdited(int, const QString&, const QVariant&) {}

QString TwoListChooser::chosenCountText(int count) const
{
    return QStringLiteral("已选 %1").arg(count);
}

// Showing the form again after hiding it keeps the lists as they are. m_shown is set before the
// fill, and from then on a change of CmbFilter reads the candidates again.
void TwoListChooser::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ApplyFormSkin(this);
    RefreshChosen();
    RefreshCandidates();
}
