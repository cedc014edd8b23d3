/*
 * Drives a read-only list form from its config: the panel's conditions become a statement, the
 * first grid reads it, and the foot shows the count and the sums. QueryClick takes the statements
 * once and starts the reading. However the reading ends, finishQuery and then settleRows bring
 * marks, second page, sums, row filter and buttons up to date, in that order. The tools that act
 * on the whole list stay off from the start of a streamed reading until the list is settled or
 * dropped. Marks are a set of integer keys, not of row numbers, so a mark belongs to its record
 * wherever the row stands.
 */
#include "widgets/QueryListForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The order of construction matters: the tool bar takes the grid, the panel takes the bar that
// holds the tool bar, and the tick boxes can be looked up by name only once the panel exists. The
// second page comes after the layout because it takes the first grid's place in it.
TFrmQueryList::TFrmQueryList(QueryListConfig config, QWidget* parent) : ModuleForm(parent), m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    setCaption(m_config.caption);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(m_config.layoutKey);
    DBGrid1->setExportTitle(m_config.exportTitle);
    DBGrid1->setColumns(m_config.columns);
    DBGrid1->setFieldDecimals(m_config.decimals);
    DBGrid1->setCountFields(m_config.countFields);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // the form tells the operator itself
    DBGrid1->setQuietErrors(m_config.showDatabaseMessage);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnClose = Toolbar->addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    BtnTake = Toolbar->addButton(QStringLiteral("BtnTake"), QStringLiteral("选中返回"));
    BtnTake->hide();
    // a form without a layout key has nothing to set
    Toolbar->BtnColumns->setVisible(!m_config.layoutKey.isEmpty());

    auto* bar = new QWidget(this);
    MarkToolbarBand(bar);
    m_bar = new QHBoxLayout(bar);
    m_bar->setContentsMargins(0, 0, 0, 0);
    m_bar->addWidget(Toolbar);
    m_bar->addStretch(1);
    Panel = new TQueryFilterPanel(m_config.filters, this);
    Panel->setTopBar(bar);
    Panel->setExpandedHeight(m_config.panelHeight);

    StatusSums = new QLabel(this);
    StatusSums->setObjectName(QStringLiteral("StatusSums"));
    StatusTotal = new QLabel(this);
    StatusTotal->setObjectName(QStringLiteral("StatusTotal"));
    auto* status = m_status = new QHBoxLayout;
    status->setContentsMargins(4, 2, 4, 4);  // the last line clear of the edge
    status->setSpacing(16);  // its own: the form's layout has none
    status->addWidget(StatusTotal);
    status->addWidget(StatusSums, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(status);

    QStringList boxes = m_config.refilterBoxes;
    // A name listed twice would connect the same box twice and run the filter twice for one click,
    // so the filter's own box is added only when it is not there yet.
    if (!m_config.rowFilterBox.isEmpty() && !boxes.contains(m_config.rowFilterBox))
        boxes << m_config.rowFilterBox;
    for (const QString& name : std::as_const(boxes)) {
        // A control of another type casts to null and is passed over. The signal used is clicked,
        // which setChecked does not send, so a box ticked by code does not refilter.
        if (auto* box = qobject_cast<QCheckBox*>(Panel->control(name))) {
            connect(box, &QCheckBox::clicked, this, &TFrmQueryList::applyRowFilter);
            m_rowFilterBoxes << box;
        }
    }
    // a long list shows its first rows while the rest comes, read beside
    // the window; the sums and the count wait for the rest
    DBGrid1->setStreamed(true);
    connect(DBGrid1, &DataGrid::rowsArriving, this, [this](int rows) {
        StatusSums->clear();
        StatusTotal->setText(QStringLiteral("正在读取：") + QString::number(rows) + QStringLiteral("条"));
    });
    // Ends a streamed reading. When the statement is done or has failed at once, QueryClick calls
    // finishQuery itself.
    connect(DBGrid1, &DataGrid::readingEnded, this, &TFrmQueryList::finishQuery);
    connect(BtnQuery, &QToolButton::clicked, this, &TFrmQueryList::QueryClick);
    // The connection belongs to the selection model the grid has now; setting another model on the
    // grid would bring a new one and lose it. Inside, updateRowButtons goes first because a
    // member's version may enable tools, which are then turned off again while rows still come.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        updateRowButtons();
        // a row chosen while the rows come turns on nothing that acts on the list
        if (DBGrid1->isReading())
            setListToolsOn(false);
    });
    connect(BtnClose, &QToolButton::clicked, this, &ModuleForm::requestClose);
    connect(BtnTake, &QToolButton::clicked, this, &TFrmQueryList::TakeClick);
    if (!m_config.summaryPageTitle.isEmpty())
        addSummaryPage();
    ApplyFormSkin(this);
}

// A DBGrid2 that is not null is the sign of a second page for the rest of the form, so it is made
// only when the config gives that page a title.
void TFrmQueryList::addSummaryPage()
{
    DBGrid2 = new DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setLayoutKey(m_config.summaryLayoutKey);
    DBGrid2->setExportTitle(m_config.summaryExportTitle);
    DBGrid2->setColumns(m_config.summaryColumns);
    DBGrid2->setFieldDecimals(m_config.decimals);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setQuietErrors(m_config.showDatabaseMessage);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // replaceWidget hands back the layout item that held the grid, and the caller owns it. Only
    // that item is deleted; the grid lives on and moves into the first tab.
    delete layout()->replaceWidget(DBGrid1, PageControl);
    PageControl->addTab(DBGrid1, m_config.firstPageTitle);
    PageControl->addTab(DBGrid2, m_config.summaryPageTitle);
    // the list tools act on the page in view
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        // The tool bar was built over DBGrid1, which is page 0, so nothing is lost by connecting
        // after the first addTab has already made that page current.
        Toolbar->setGrid(page == 0 ? DBGrid1 : DBGrid2);
        updateRowButtons();
    });
}

void TFrmQueryList::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // Show events come again after a hide. Without the flag each would prepare the panel anew and,
    // with queryOnShow, run the query once more.
    if (m_prepared)
        return;
    m_prepared = true;
    // Must come before the query below, whose statement is read from the panel.
    Panel->prepareAtFirstShow(objectName(), m_config.caption, m_config.tickedAtShow);
    if (m_config.queryOnShow) {
        Panel->setFolded(true);
        QueryClick();
    }
}

void TFrmQueryList::addBarWidget(QWidget* widget)
{
    // The last item of the bar is the stretch, so the widget goes in just before it: with the tool
    // bar and the stretch count() is 2, and the first widget added lands at index 1.
    m_bar->insertWidget(m_bar->count() - 1, widget);
}

void TFrmQueryList::addStatusWidget(QWidget* widget)
{
    m_status->addWidget(widget);
}

void TFrmQueryList::setLowerPart(QWidget* part)
{
    // The cast holds because the constructor sets a QVBoxLayout. In a form without a second page
    // the panel is item 0 and the grid item 1, so the part goes in at 2, above the status line,
    // with the same stretch as the grid.
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(box->indexOf(DBGrid1) + 1, part, 1);
}

void TFrmQueryList::setPicking(bool picking, const QString& numberField, const QString& notQueried, bool rowRequired)
{
    m_picking = picking;
    m_rowRequired = rowRequired;
    m_pickField = numberField;
    m_notQueried = notQueried;
    BtnTake->setVisible(picking);
    BtnClose->setVisible(!picking);
}

void TFrmQueryList::TakeClick()
{
    // m_queried is already true while rows are still arriving, so a row can be taken before the
    // reading ends.
    if (!m_queried || (m_rowRequired && !current(m_pickField).isValid())) {
        Tell(MsgPurpose::Refusal, m_notQueried, QStringLiteral("系统提示"));
        return;
    }
    // Without m_rowRequired a queried list with no current row gets here too: the invalid value
    // turns into an empty string, and picked carries that. The signal goes out before the close is
    // requested, so receivers run while the form is still open.
    m_taken = current(m_pickField).toString().trimmed();
    emit picked(m_taken);
    requestClose();
}

// Has three ways out. A box the panel refuses empties the list, a false from beforeQuery leaves
// list and stored statements as they were, and otherwise the statements are replaced and the
// reading starts.
void TFrmQueryList::QueryClick()
{
    // 查询 takes no focus: a box typed into has not been left
    if (!Panel->resolveTypedBoxes()) {
        emptyList();
        return;
    }
    if (!beforeQuery())
        return;
    m_queried = true;
    // A 查询 pressed while the last list still reads starts with the tools on again; the Reading
    // case below turns them off for the new one.
    setListToolsOn(true);
    // the panel is read once, now: the second page read when the rows end
    // and every re-read of this 查询 take these, not a box changed meanwhile
    m_query = statement();
    m_summaryQuery = DBGrid2 ? summaryStatement() : SqlCondition();
    // a failed query leaves the grid empty (the grid logs it) and nothing to sum
    switch (DBGrid1->openStreamed(m_query.sql, m_query.values, m_config.statementTimeout)) {
    case DataGrid::Opened::Reading:
        // the last list's marks go with its rows
        m_marked.clear();
        setListToolsOn(false);
        break;
    case DataGrid::Opened::Read:
        finishQuery(true);
        break;
    case DataGrid::Opened::Failed:
        finishQuery(false);
        break;
    }
}

void TFrmQueryList::finishQuery(bool opened)
{
    settleRows(opened);
    // A failure with a readingFailure text is already shown at the foot by settleRows, so a
    // message appears only when that text is empty. The driver's general text stands in when the
    // database gave none.
    if (!opened && m_config.showDatabaseMessage && DBGrid1->readingFailure().isEmpty()) {
        const QSqlError& error = DBGrid1->lastError();
        ShowError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
}

void TFrmQueryList::emptyList()
{
    // The reading stops before the rows are cleared, or rows still on their way could fill the
    // list again.
    DBGrid1->stopReading();
    DBGrid1->gridModel()->clearRows();
    m_queried = false;
    m_query = m_summaryQuery = SqlCondition();
    // Runs the common ending as for a failure, so marks, second page and whatever a member does in
    // afterQuery(false) follow the emptied list.
    settleRows(false);
    // no reading failed: the foot keeps no word of an earlier one
    StatusSums->clear();
}

// Later steps use what earlier ones leave: afterQuery runs before sumsText, which may need what
// the member read there; filterRows runs after the second page is read, because the count names
// both pages; the buttons come last, when the current row is settled.
void TFrmQueryList::settleRows(bool opened)
{
    setListToolsOn(true);
    if (!m_markKey.isEmpty())
        readInitialMarks();
    if (DBGrid2 && !opened) {
        // the second page empty with the first
        DBGrid2->gridModel()->clearRows();
    } else if (DBGrid2) {
        // the second page under the 查询's conditions
        if (!DBGrid2->open(m_summaryQuery.sql, m_summaryQuery.values, m_config.statementTimeout)
            && m_config.showDatabaseMessage) {
            const QSqlError& error = DBGrid2->lastError();
            ShowError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
        }
    }
    afterQuery(opened);
    // a reading whose connection failed says so at the foot
    StatusSums->setText(opened ? sumsText() : DBGrid1->readingFailure());
    filterRows();
    // a row chosen while the rows came stays current, and the rows where
    // they were scrolled
    DBGrid1->keepChosenRowElseFirst();
    updateRowButtons();
}

// Turning off records only the tools that were enabled, and turning on restores just those. With A
// enabled and B disabled, off records A, and on enables A while B stays disabled. A second off
// adds only what has been enabled since.
void TFrmQueryList::setListToolsOn(bool on)
{
    if (on) {
        // The list is emptied as it is read, so a second on does nothing. A tool deleted meanwhile
        // reads as null in its QPointer.
        for (const QPointer<QWidget>& tool : std::exchange(m_toolsOff, {}))
            if (tool)
                tool->setEnabled(true);
        return;
    }
    QList<QWidget*> tools;
    // The buttons are looked up at each call, so those added later, such as the two of
    // enableMarks, are covered too.
    for (QAbstractButton* button : Toolbar->findChildren<QAbstractButton*>())
        if (button != BtnQuery && button != BtnClose && button != BtnTake && button != Toolbar->BtnExit)
            tools << button;
    tools << m_rowFilterBoxes;
    for (QWidget* tool : std::as_const(tools)) {
        if (tool->isEnabled()) {
            tool->setEnabled(false);
            m_toolsOff << tool;
        }
    }
}

// Unlike emptyList this keeps m_queried, the stored statements and the marks, and does not run the
// steps of settleRows.
void TFrmQueryList::dropRows()
{
    DBGrid1->stopReading();
    setListToolsOn(true);
    DBGrid1->gridModel()->clearRows();
}

void TFrmQueryList::closeEvent(QCloseEvent* event)
{
    // The base class decides first: a refused close must leave the list reading.
    ModuleForm::closeEvent(event);
    if (event->isAccepted())
        DBGrid1->stopReading();
}

// A click on a filter box goes to the first row left, whereas settleRows calls filterRows alone
// and keeps the row already chosen.
void TFrmQueryList::applyRowFilter()
{
    filterRows();
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmQueryList::filterRows()
{
    GridModel* model = DBGrid1->gridModel();
    if (!m_config.rowFilterBox.isEmpty() && Panel->isTicked(m_config.rowFilterBox)) {
        QList<int> fields;
        for (const QString& name : std::as_const(m_config.rowFilterFields)) {
            // The filter keeps positions, not names, so it has to be built anew when a query may
            // bring other fields; settleRows does that. Names the rows lack are dropped, and if
            // none is found the filter passes no row.
            const int f = model->fieldIndex(name);
            if (f >= 0)
                fields << f;
        }
        model->setRowFilter([fields](const GridModel::Row& row) {
            for (int f : fields) {
                const QVariant& v = row.at(f);
                // A row with null, 0 and -2 stays because of the -2; a row with null and 0 goes.
                if (!v.isNull() && v.toDouble() != 0)
                    return true;
            }
            return false;
        }, fields);
    } else if (model->isRowFiltered()) {
        model->setRowFilter({});
    }
    StatusTotal->setText(totalText(DBGrid1->recordCount()));
}

QString TFrmQueryList::totalText(int shown) const
{
    // With 12 rows shown and 5 on the second page the text is "合计：12条,5条".
    QString text = QStringLiteral("合计：") + QString::number(shown) + QStringLiteral("条");
    if (DBGrid2)
        text += QStringLiteral(",") + QString::number(DBGrid2->recordCount()) + QStringLiteral("条");
    return text;
}

Decimal4 TFrmQueryList::fieldSum(const QString& field) const
{
    return DBGrid1->gridModel()->total(field);
}

QString TFrmQueryList::money(Decimal4 value)
{
    return value.toString(2);
}

QVariant TFrmQueryList::current(const QString& field) const
{
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    if (row < 0 || row >= m->recordCount())
        return {};
    return m->value(row, m->fieldIndex(field));
}

// To be called once, before the first query: each call adds two more buttons and connections, and
// initial marks are read only when a query settles.
void TFrmQueryList::enableMarks(const QString& keyField, const QString& initialField, bool paleCells)
{
    m_markKey = keyField;
    m_markInitial = initialField;
    BtnMarkAll = Toolbar->addButton(QStringLiteral("BtnMarkAll"), QStringLiteral("全选"));
    BtnMarkNone = Toolbar->addButton(QStringLiteral("BtnMarkNone"), QStringLiteral("全反选"));
    connect(BtnMarkAll, &QToolButton::clicked, this, [this] { markAll(true); });
    connect(BtnMarkNone, &QToolButton::clicked, this, [this] { markAll(false); });
    connect(DBGrid1, &DataGrid::clicked, this, [this](const QModelIndex& index) {
        // marks are made on the whole list: its initial marks come with its last row
        if (DBGrid1->isReading())
            return;
        if (DBGrid1->gridModel()->fieldNameOfColumn(index.column()).compare(QStringLiteral("Mark"), Qt::CaseInsensitive) == 0)
            toggleMark(index.row());
    });
    // the mark cell: light yellow, a check picture on a marked row
    DBGrid1->gridModel()->setCellData([this, paleCells](int row, int column, int role) -> QVariant {
        if (role != Qt::BackgroundRole && role != Qt::DecorationRole)
            return {};
        if (DBGrid1->gridModel()->fieldNameOfColumn(column).compare(QStringLiteral("Mark"), Qt::CaseInsensitive) != 0)
            return {};
        if (role == Qt::BackgroundRole)
            return paleCells ? QVariant(QColor(255, 255, 204)) : QVariant();
        if (!isMarked(row))
            return {};
        // Made when the first marked cell is drawn and then shared by all forms of this class, so
        // a later change of style does not alter it.
        static const QIcon check = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        return check;
    });
    DBGrid1->gridModel()->setRowColor([this](const GridModel::Row& row) {
        const QColor own = memberRowColor(DBGrid1->gridModel(), row);
        if (own.isValid())
            return own;
        // The colouring gets the row's values and no row number, so the key is looked up here
        // instead of through markKeyOf. A member's own colour has already won over the blue.
        const int field = DBGrid1->gridModel()->fieldIndex(m_markKey);
        return field >= 0 && m_marked.contains(row.value(field).toInt()) ? QColor(Qt::blue) : QColor();
    });
}

// The key field must hold an integer that differs from row to row. A null or non-numeric value
// becomes 0, and rows sharing a key are marked together.
int TFrmQueryList::markKeyOf(int row) const
{
    const GridModel* m = DBGrid1->gridModel();
    return m->value(row, m->fieldIndex(m_markKey)).toInt();
}

void TFrmQueryList::readInitialMarks()
{
    // Cleared whether or not there is an initial field, so no mark outlives the list it was made
    // on.
    m_marked.clear();
    const GridModel* m = DBGrid1->gridModel();
    const int field = m_markInitial.isEmpty() ? -1 : m->fieldIndex(m_markInitial);
    if (field >= 0)
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, field).toInt() != 0)
                m_marked.insert(markKeyOf(r));
    // The marks lie outside the model, which sends no change signal for them, so the grid must be
    // told to repaint.
    DBGrid1->viewport()->update();
}

QList<int> TFrmQueryList::markedKeys() const
{
    QList<int> keys;
    for (int r : markedRows())
        keys << markKeyOf(r);
    return keys;
}

// Goes by the rows the model has now, so a key left in the set without such a row is not reported.
QList<int> TFrmQueryList::markedRows() const
{
    QList<int> rows;
    if (m_markKey.isEmpty())
        return rows;
    for (int r = 0; r < DBGrid1->gridModel()->recordCount(); ++r)
        if (m_marked.contains(markKeyOf(r)))
            rows << r;
    return rows;
}

bool TFrmQueryList::isMarked(int row) const
{
    return !m_markKey.isEmpty() && m_marked.contains(markKeyOf(row));
}

void TFrmQueryList::toggleMark(int row)
{
    if (m_markKey.isEmpty())
        return;
    const int key = markKeyOf(row);
    // remove tells whether the key was there: a marked row loses its mark here, and only an
    // unmarked one reaches the insert.
    if (!m_marked.remove(key))
        m_marked.insert(key);
    DBGrid1->viewport()->update();
}

void TFrmQueryList::markAll(bool marked)
{
    m_marked.clear();
    if (marked && !m_markKey.isEmpty())
        for (int r = 0; r < DBGrid1->gridModel()->recordCount(); ++r)
            m_marked.insert(markKeyOf(r));
    DBGrid1->viewport()->update();
}
