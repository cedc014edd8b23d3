/*
 * Shows the rows of a query in a table view and keeps its columns, stored layout, title sort and
 * spreadsheet export in step with the model. A query is either read whole, or streamed: a reader
 * fetches while a socket notifier and a timer lead to readingMoved, which puts the arrived rows on
 * screen until endReading settles the outcome. One Reading object in m_reading holds a stream's
 * state, and opening a query stops the stream before it. Columns have a logical index (m_columns,
 * the model) and a position in the header, which part once a title is dragged. Without set
 * columns, the first result's fields supply them, and only then can the layout load.
 */
#include "widgets/DataGrid.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/LibpqConnection.h"
#include "core/Transaction.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/system/WritePace.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/GridResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>
#include <QPainter>
#include <QStyle>
#include <QSqlError>

// Draws the cell through the style with the grid's own colours. GridCellColors takes the row
// counted from 1; the model's row colour replaces the text colour of unselected cells only, while
// a cell's own background holds even when selected.
void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    GridCellPaint colors = GridCellColors(index.row() + 1, selected);
    if (const auto* model = qobject_cast<const GridModel*>(index.model()); model && !selected) {
        const QColor rowColor = model->rowColor(index.row());
        if (rowColor.isValid())
            colors.text = rowColor;
    }
    // a cell with a colour of its own (a mark column) keeps it
    if (const QVariant own = index.data(Qt::BackgroundRole); own.canConvert<QColor>())
        colors.background = own.value<QColor>();
    opt.backgroundBrush = colors.background;
    // Highlight gets the same colour as the background, so the style's selection colour never
    // shows. All three groups are set so that the cell looks the same when the window is inactive
    // or the grid disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        opt.palette.setColor(group, QPalette::Text, colors.text);
        opt.palette.setColor(group, QPalette::Highlight, colors.background);
        opt.palette.setColor(group, QPalette::HighlightedText, colors.text);
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

HighlightedColumnDelegate::HighlightedColumnDelegate(int column, Qt::Alignment alignment, QObject* parent)
    : GridCellDelegate(parent), m_columns{column}, m_alignment(alignment)
{
}

// The listed columns get a fixed light fill in place of the row colours. The selected state is
// taken off before the base class draws, or its highlight would cover the fill.
void HighlightedColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    if (!m_columns.contains(index.column())) {
        GridCellDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    painter->fillRect(opt.rect, QColor(255, 255, 230));
    opt.backgroundBrush = Qt::NoBrush;
    opt.state &= ~QStyle::State_Selected;
    opt.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
    QStyledItemDelegate::paint(painter, opt, index);
}

// Both paint paths come through here, so the alignment holds for drawing either way. A zero
// alignment leaves what the base class took from the model.
void HighlightedColumnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    GridCellDelegate::initStyleOption(option, index);
    if (m_alignment && m_columns.contains(index.column()))
        option->displayAlignment = m_alignment;
}

DataGrid::DataGrid(QWidget* parent) : DataGrid(new GridModel, parent) {}

// The grid becomes the model's parent and so deletes it. The view starts no editing by itself, and
// one cell at a time can be selected.
DataGrid::DataGrid(GridModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    m_model->setParent(this);
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(8);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // A reading leaves no current row, told while the old rows still stand
    // (an edited row is written as the cursor leaves it), and the list at
    // its top, as when every row went and came; the rows that stay are
    // changed in place, so the view keeps its layout.
    connect(m_model, &GridModel::rowsAboutToBeReplaced, this, [this] {
        if (selectionModel()->currentIndex().isValid() || selectionModel()->hasSelection())
            selectionModel()->clear();
    });
    // rows read anew come in read order, so no title shows a sort
    connect(m_model, &GridModel::rowsReplaced, this, [this] {
        horizontalHeader()->setSortIndicatorShown(false);
        scrollToTop();
    });
}

// Ends the stream while the grid is still whole, which also takes its pointer out of the list that
// stopEveryReading walks.
DataGrid::~DataGrid()
{
    stopReading();
}

// Sets the design as well as the shown columns. Layout and withheld fields go through applyColumns
// instead, so m_design stays as given; once it is not empty, showLoadedRows makes no columns from
// the query's fields.
void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_design = columns;
    applyColumns(columns);
}

// Reads the columns back in header order with their present widths: A, B, C with C dragged to the
// front gives C, A, B. A hidden section has size 0, so a hidden column reports the width kept in
// m_columns.
QList<GridColumn> DataGrid::columns() const
{
    QList<GridColumn> out;
    const QHeaderView* header = horizontalHeader();
    for (int position = 0; position < m_columns.size(); ++position) {
        const int logical = header->logicalIndex(position);
        GridColumn c = m_columns.value(logical);
        c.visible = !header->isSectionHidden(logical);
        if (c.visible)
            c.width = header->sectionSize(logical);
        out << c;
    }
    return out;
}

// Makes `columns` the model's order and then brings the header back to it, so that position and
// logical index agree again until the next drag.
void DataGrid::applyColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    QStringList fields, titles;
    for (const GridColumn& c : columns) {
        fields << c.field;
        titles << c.title;
    }
    m_model->setColumns(fields, titles);
    QHeaderView* header = horizontalHeader();
    // Positions below i are already settled, so each move comes from the right and disturbs none
    // of them. A header standing 2, 0, 1 becomes 0, 2, 1 at i = 0 and 0, 1, 2 at i = 1.
    for (int i = 0; i < columns.size(); ++i) {
        const int visual = header->visualIndex(i);
        if (visual != i)
            header->moveSection(visual, i);
    }
    for (int i = 0; i < columns.size(); ++i) {
        // The width is given while the section is shown; hidden afterwards, the header remembers
        // it and restores it when the column is shown again.
        header->setSectionHidden(i, false);
        header->resizeSection(i, columns[i].width);
        header->setSectionHidden(i, !columns[i].visible || isWithheld(columns[i].field));
    }
}

// Passes columns() and not m_design, so the order and widths the user has set survive the change.
void DataGrid::setWithheldFields(const QStringList& fields)
{
    m_withheld = fields;
    applyColumns(columns());
}

bool DataGrid::isWithheld(const QString& field) const
{
    return m_withheld.contains(field, Qt::CaseInsensitive);
}

// `position` counts in header order; one outside the header gives no valid logical index and
// changes nothing. A request to show a withheld field is turned into hiding it.
void DataGrid::setColumnVisibleAt(int position, bool visible)
{
    QHeaderView* header = horizontalHeader();
    const int logical = header->logicalIndex(position);
    if (logical < 0 || logical >= m_columns.size())
        return;
    // Taken before the section is hidden, because columns() can no longer ask the header for it
    // afterwards.
    if (!visible && !header->isSectionHidden(logical))
        m_columns[logical].width = header->sectionSize(logical);
    if (visible && isWithheld(m_columns[logical].field))
        visible = false;
    m_columns[logical].visible = visible;
    header->setSectionHidden(logical, !visible);
}

int DataGrid::currentPosition() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return -1;
    return horizontalHeader()->visualIndex(current.column());
}

// Keeps the current column if there is one, else takes the leftmost visible one; with every column
// hidden it falls back to logical column 0. Callers must test the index, as an empty grid has no
// row to give.
QModelIndex DataGrid::currentColumnAt(int row) const
{
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    const QHeaderView* header = horizontalHeader();
    for (int position = 0; column < 0 && position < m_columns.size(); ++position) {
        if (!header->isSectionHidden(header->logicalIndex(position)))
            column = header->logicalIndex(position);
    }
    return m_model->index(row, qMax(column, 0));
}

void DataGrid::setCurrentRow(int row)
{
    const QModelIndex target = currentColumnAt(row);
    if (!target.isValid())
        return;
    setCurrentIndex(target);
    scrollTo(target);
}

// Leaves an existing current cell alone and does nothing in an empty grid. Otherwise the first row
// becomes current without moving the scroll position.
void DataGrid::keepChosenRowElseFirst()
{
    const QModelIndex first = currentColumnAt(0);
    if (currentIndex().isValid() || !first.isValid())
        return;
    // a view scrolls to its new current row by itself
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    setCurrentIndex(first);
    setAutoScroll(scrolls);
}

namespace {
// How often a streamed reading shows the rows that have come: soon after
// the first ones, then less and less often (each showing holds the rows
// still while it paints).
constexpr int ShowEveryMs = 100;
constexpr int ShowAtMostEveryMs = 400;
// How long a list waits for its reading before it streams (a list that
// comes at once is read as every grid reads).
int g_streamAfter = 50;

// The grids whose reading runs now.
std::vector<DataGrid*>& readingGrids()
{
    static std::vector<DataGrid*> grids;
    return grids;
}

// Removing before adding keeps a grid in the list at most once, however often it is registered.
void setReading(DataGrid* grid, bool reading)
{
    std::vector<DataGrid*>& grids = readingGrids();
    grids.erase(std::remove(grids.begin(), grids.end(), grid), grids.end());
    if (reading)
        grids.push_back(grid);
}
} // namespace

// All that one streamed reading needs, from sending the statement to its end. The statement,
// values and timeout are kept so that a lost reading can be sent again.
struct DataGrid::Reading
{
    std::unique_ptr<GridReader> reader;
    // deleted later: a reading ends inside their signals
    QSocketNotifier* notifier = nullptr;
    QTimer* pace = nullptr;
    QString sql;
    QVariantList values;
    int timeoutSeconds = 0;
    int attempt = 0;  // 1: read again on a new connection, the first having gone
    QElapsedTimer sinceShown;
    int showEvery = ShowEveryMs;
    bool shownAny = false;  // the first rows are on screen

    // Until rows are on screen every look is due. showArrived starts the clock before it can set
    // shownAny, so elapsed() is never asked of a clock that was not started.
    bool showDue() const { return !shownAny || sinceShown.elapsed() >= showEvery; }
    ~Reading()
    {
        // Switched off at once, since deleteLater leaves the notifier alive for a while. This body
        // runs before the reader member is destroyed, so the socket is no longer watched by then.
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (pace) {
            pace->stop();
            pace->deleteLater();
        }
    }
};

void DataGrid::setStreamAfterByDefault(int milliseconds)
{
    g_streamAfter = milliseconds;
}

void DataGrid::stopEveryReading()
{
    // A copy, because stopReading takes each grid out of the list being walked.
    const std::vector<DataGrid*> grids = readingGrids();
    for (DataGrid* grid : grids)
        grid->stopReading();
}

// Reads on the program's connection and remembers the query with its size, from which streamsNow
// judges the next opening. After a failure the size is -1, meaning unknown.
bool DataGrid::open(const QString& sql, const QVariantList& values, int timeoutSeconds)
{
    stopReading();
    if (!DM_data) {
        m_model->clearRows();
        return false;
    }
    const bool read = open(DM_data->db(), sql, values, timeoutSeconds);
    m_knownSql = sql;
    m_knownValues = values;
    m_knownBytes = read ? m_model->lastReadBytes() : -1;
    return read;
}

// Reads the whole result before returning. Listeners of rowsRead find the columns and formats
// already in place; a failure is kept in m_lastError and logged.
bool DataGrid::open(const QSqlDatabase& db, const QString& sql, const QVariantList& values, int timeoutSeconds)
{
    stopReading();
    QSqlError error;
    m_lastSql = sql;
    m_lastValues = values;
    m_lastError = QSqlError();
    m_readingFailure.clear();
    // Must come after stopReading, which sets the mark when it breaks off a stream.
    m_abandoned = false;
    if (LoadGridRows(*m_model, db, sql, values, &error, timeoutSeconds)) {
        showLoadedRows();
        emit rowsRead(recordCount());
        return true;
    }
    m_lastError = error;
    logFailure(error, sql);
    return false;
}

// A text in m_readingFailure sends the error to LogIgnoredError just as m_quietErrors does, so
// endReading has to fill that text before it calls this.
void DataGrid::logFailure(const QSqlError& error, const QString& sql)
{
    if (m_quietErrors || !m_readingFailure.isEmpty())
        LogIgnoredError(error, QStringLiteral("DataGrid.open"), sql);
    else
        LogError(error, QStringLiteral("DataGrid"), QStringLiteral("open"), sql);
}

// From -1 up the value is the grid's own, and -1 switches streaming off in streamsNow. Anything
// lower takes the shared default, 50 ms unless setStreamAfterByDefault changed it.
int DataGrid::streamAfter() const
{
    return m_streamAfter >= -1 ? m_streamAfter : g_streamAfter;
}

bool DataGrid::streamsNow(const QString& sql, const QVariantList& values) const
{
    if (!m_streamed || streamAfter() < 0 || !isVisible() || !DM_data)
        return false;
    // a short list read again is read whole (a list read again mostly comes
    // back as long as it was)
    if (sql == m_knownSql && values == m_knownValues && m_knownBytes >= 0
        && m_knownBytes <= GridResult::KeptBytesAtMost)
        return false;
    const QSqlDatabase db = DM_data->db();
    // A stream reads in a session of its own, which could not see what an open transaction here
    // has not yet committed; such a query is read on the program's connection.
    return db.isOpen() && !Transaction::isOpen(db);
}

// Read and Failed are final, and the caller learns them from the return value alone. Reading means
// that the rest follows through rowsArriving and rowsRead, with readingEnded last.
DataGrid::Opened DataGrid::openStreamed(const QString& sql, const QVariantList& values, int timeoutSeconds)
{
    if (!streamsNow(sql, values))
        return open(sql, values, timeoutSeconds) ? Opened::Read : Opened::Failed;
    stopReading();
    m_lastSql = sql;
    m_lastValues = values;
    m_lastError = QSqlError();
    m_readingFailure.clear();
    m_abandoned = false;
    // A statement that could not be sent has changed neither the rows nor m_reading, so the query
    // is simply read whole on the program's connection.
    if (!beginReading(sql, values, timeoutSeconds, 0))
        return open(sql, values, timeoutSeconds) ? Opened::Read : Opened::Failed;
    // a list that comes at once is read as every grid reads
    const int after = streamAfter();
    QElapsedTimer clock;
    clock.start();
    GridReader& reader = *m_reading->reader;
    // Each wait gets only what is left of the limit: with 50 ms allowed and 20 gone, the next is
    // at most 30.
    while (!reader.readAvailable() && clock.elapsed() < after)
        reader.waitForData(int(after - clock.elapsed()));
    if (reader.isDone())
        return endReading(false);
    showArrived();
    return Opened::Reading;
}

// Sends the statement and sets up the two triggers, both leading to readingMoved. `attempt` is 0
// for the first sending and 1 for the repeat after a lost connection. False leaves the grid
// untouched.
bool DataGrid::beginReading(const QString& sql, const QVariantList& values, int timeoutSeconds, int attempt)
{
    auto reading = std::make_unique<Reading>();
    reading->reader = std::make_unique<GridReader>(SessionRecipeOf(DM_data->db()), sql, values, timeoutSeconds);
    if (!reading->reader->isSent())
        return false;
    reading->sql = sql;
    reading->values = values;
    reading->timeoutSeconds = timeoutSeconds;
    reading->attempt = attempt;
    // what its thread tells (the first rows, the end) and, between, a look
    // at what has come on a pace of its own
    reading->notifier = new QSocketNotifier(reading->reader->socket(), QSocketNotifier::Read);
    connect(reading->notifier, &QSocketNotifier::activated, this, &DataGrid::readingMoved);
    reading->pace = new QTimer;
    reading->pace->setInterval(ShowEveryMs);
    connect(reading->pace, &QTimer::timeout, this, &DataGrid::readingMoved);
    reading->pace->start();
    // Set before the rows are cleared and rowsArriving is sent, so that whoever reacts to either
    // finds the reading under way.
    m_reading = std::move(reading);
    setReading(this, true);
    // the old rows go at once: the list says it reads, nothing of the last one stands
    m_model->clearRows();
    emit rowsArriving(0);
    return true;
}

// Called by the notifier and by the timer. A true readAvailable() means the reading is over, well
// or badly, and endReading finds out which; otherwise rows are shown only when due.
void DataGrid::readingMoved()
{
    if (!m_reading)
        return;
    if (m_reading->reader->readAvailable())
        endReading(true);
    else if (m_reading->showDue())
        showArrived();
}

// Puts the rows read so far on screen. Before the result has fields there is nothing to lay out,
// and the next look tries again.
void DataGrid::showArrived()
{
    Reading& reading = *m_reading;
    reading.sinceShown.start();
    const std::shared_ptr<const GridResult> rows = reading.reader->rowsSoFar();
    if (!rows || rows->fieldCount() == 0)
        return;
    // A result the model already holds has only grown, so its new rows are added; columns and
    // formats are needed just for the first load.
    if (m_model->shows(rows.get())) {
        m_model->showArrivedRows();
    } else {
        m_model->loadResult(rows);
        showLoadedRows();
    }
    // The first showing with rows leaves the gap at 100 ms, the second makes it 200, the third
    // 400, where it stays.
    if (reading.shownAny)
        reading.showEvery = std::min(reading.showEvery * 2, ShowAtMostEveryMs);
    reading.shownAny = m_model->recordCount() > 0;
    emit rowsArriving(m_model->recordCount());
}

// Settles a finished reading: shows the rest, sends the statement once more, or reports the
// failure. `tell` is false when openStreamed hands the outcome to its caller itself, so
// readingEnded is not sent as well.
DataGrid::Opened DataGrid::endReading(bool tell)
{
    // Taken out of m_reading first: the signals below may open a new query, and the repeat puts
    // its own Reading there. The old one lives until this method returns.
    std::unique_ptr<Reading> done = std::move(m_reading);
    setReading(this, false);
    done->reader->readToEnd();
    const GridReading reading = done->reader->reading();
    if (reading.outcome == GridReading::Read) {
        if (reading.rows && m_model->shows(reading.rows.get()))
            m_model->showArrivedRows();
        else
            m_model->loadResult(reading.rows);
        m_knownSql = done->sql;
        m_knownValues = done->values;
        m_knownBytes = m_model->lastReadBytes();
        showLoadedRows();
        emit rowsRead(recordCount());
        if (tell)
            emit readingEnded(true);
        return Opened::Read;
    }
    // rows of a statement that failed half-way would pass for the list
    m_model->clearRows();
    m_knownBytes = -1;
    const bool lost = done->reader->connectionLost();
    // the terminal list ending the reading's session ends the workstation
    const bool ended = lost && EndedWithSession(DM_data->db(), done->reader->sessionOrigin());
    // a list is a read: one whose connection went is read again, once, on a new one
    if (lost && !ended && done->attempt == 0) {
        LogIgnoredError(reading.error, QStringLiteral("DataGrid.read"), done->sql);
        // If the repeat cannot even be sent, that counts as the second loss and the failure is
        // reported below.
        if (beginReading(done->sql, done->values, done->timeoutSeconds, 1))
            return Opened::Reading;
    }
    m_lastError = reading.error;
    // An error of the statement itself matches none of these cases; m_readingFailure then stays
    // empty, and logFailure logs it as a real error unless the grid is quiet.
    if (ended) {
        m_readingFailure = EndedSessions::StationEndedText;
    } else if (lost) {
        m_readingFailure = QStringLiteral("与数据库服务器的连接两次断开，列表没有读完，请重新查询！");
    } else if (IsConnectionFailure(reading.error)) {
        // what could not be had, and the server's own words for why
        QString why = reading.error.driverText();
        if (!reading.error.databaseText().isEmpty())
            why += QStringLiteral("：") + reading.error.databaseText();
        m_readingFailure = why + QStringLiteral("，列表没有读取，请稍后重新查询！");
    }
    logFailure(reading.error, done->sql);
    if (tell)
        emit readingEnded(false);
    return Opened::Failed;
}

// Without a stream this does nothing. Otherwise the rows that had come stay in the model and no
// signal is sent; m_abandoned is the only mark that the list was broken off.
void DataGrid::stopReading()
{
    std::unique_ptr<Reading> reading = std::move(m_reading);
    if (!reading)
        return;
    setReading(this, false);
    m_abandoned = true;
    // the statement stopped on the server at once, the connection closed
    reading->reader->abandon();
}

// Runs after each load of a result. A visible grid without set columns gets its layout here, as
// its showEvent came before there were columns; a hidden one gets it when shown.
void DataGrid::showLoadedRows()
{
    if (m_design.isEmpty()) {
        designFromFields();
        if (!m_layoutLoaded && isVisible())
            loadLayout();
    }
    // The grid's own number of decimals counts from 0 up; below that the program's setting
    // applies, or 2 without a data module.
    const int decimals = m_decimals >= 0 ? m_decimals : (DM_data ? DM_data->DecimalCount : 2);
    // The count fields come second, since clearing their format must undo what was just set for
    // them.
    SetFieldFormats(m_model, decimals);
    for (const QString& field : std::as_const(m_countFields))
        m_model->setFieldFormat(field, {});
}

int DataGrid::recordCount() const
{
    return m_model->recordCount();
}

// Each field becomes a visible column, 64 wide, titled with its own name. A result without fields
// leaves the design empty, so the next result is tried again.
void DataGrid::designFromFields()
{
    QList<GridColumn> design;
    for (const GridField& f : m_model->fields())
        design << GridColumn{f.name, f.name, 64, true};
    setColumns(design);
}

void DataGrid::loadLayout()
{
    // A grid that takes its columns from its first query loads its layout then.
    if (m_layoutKey.isEmpty() || m_columns.isEmpty())
        return;
    // Two stored parts are applied in turn. The second call to columns() reads the header as this
    // step left it, so the part under the "_sx" key builds on the first.
    applyColumns(LoadGridLayout(columns(), m_layoutKey));
    QSet<QString> known;
    for (const GridColumn& c : m_design)
        known.insert(c.field.toLower());
    for (const GridField& f : m_model->fields())
        known.insert(f.name.toLower());
    applyColumns(LoadGridColumns(columns(), known, m_layoutKey + QStringLiteral("_sx")));
    // Set only at the end, so a grid that returned early for want of columns tries again later.
    m_layoutLoaded = true;
}

// After a reset nothing is saved, or hiding the grid would write the columns still on screen back
// over the reset layout.
void DataGrid::saveLayout()
{
    if (m_layoutKey.isEmpty() || m_layoutReset)
        return;
    SaveGridLayout(columns(), m_layoutKey);
    WriteGridColumns(columns(), m_layoutKey + QStringLiteral("_sx"));
}

bool DataGrid::resetLayout()
{
    if (!ResetGridLayout(m_layoutKey))
        return false;
    m_layoutReset = true;
    return true;
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (!m_layoutLoaded)
        loadLayout();
}

void DataGrid::hideEvent(QHideEvent* event)
{
    // A grid whose layout never loaded must not overwrite the stored one with its bare design.
    if (m_layoutLoaded)
        saveLayout();
    QTableView::hideEvent(event);
}

// Writes the visible columns in header order. False means no finished file, with a reason in
// `error` except when `pace` alone stopped the writing.
bool DataGrid::exportTo(const QString& path, QString* error, WritePace* pace) const
{
    const QHeaderView* header = horizontalHeader();
    QList<int> shown;
    for (int position = 0; position < m_columns.size(); ++position) {
        const int logical = header->logicalIndex(position);
        if (!header->isSectionHidden(logical))
            shown << logical;
    }
    // The title row, the header row and the records: refused whole, before any
    // file is touched, when they cannot all stand on one sheet.
    const int records = m_model->recordCount();
    // One row for the headers and one more for a title: 100 records need 101 rows, or 102 with a
    // title.
    const qint64 rows = qint64(records) + (m_exportTitle.isEmpty() ? 1 : 2);
    if (rows > SpreadsheetWriter::rowLimit()) {
        if (error)
            *error = QStringLiteral("共%1条记录，超过表格的最大行数 %2，请缩小查询范围后再导出！")
                         .arg(records)
                         .arg(SpreadsheetWriter::rowLimit());
        return false;
    }
    SpreadsheetWriter writer(path, m_exportTitle.isEmpty() ? QStringLiteral("Sheet1") : m_exportTitle);
    if (!writer.isOpen()) {
        if (error)
            *error = writer.error();
        return false;
    }
    int row = 0;
    if (!m_exportTitle.isEmpty())
        writer.writeText(row++, 0, m_exportTitle);
    for (int c = 0; c < shown.size(); ++c) {
        // Turns pixels into the sheet's width: 64 becomes about 9.1, and anything under 28 pixels
        // is held at 4.
        writer.setColumnWidth(c, qMax(4.0, header->sectionSize(shown[c]) / 7.0));
        writer.writeText(row, c, m_model->titleOfColumn(shown[c]));
    }
    ++row;
    // Between slices the window's events run: whatever replaces or reorders
    // the rows ends the export, as the rows written would not be the list.
    bool changed = false;
    const auto change = [&changed] { changed = true; };
    const QMetaObject::Connection watches[] = {
        connect(m_model, &QAbstractItemModel::modelAboutToBeReset, change),
        connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, change),
        connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, change),
        connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, change),
    };
    // The watches write to the local `changed`, so they are cut on every way out; declared after
    // it, the guard runs before it goes.
    const auto unwatched = qScopeGuard([&watches] {
        for (const QMetaObject::Connection& watch : watches)
            disconnect(watch);
    });
    for (int r = 0; r < records; ++r, ++row) {
        for (int c = 0; c < shown.size(); ++c) {
            const int field = m_model->fieldOfColumn(shown[c]);
            // A column whose field the result lacks keeps its header but leaves its cells empty.
            if (field < 0)
                continue;
            // Numbers go out as the raw value, so the sheet can calculate with them; the rest goes
            // out as the grid displays it.
            const QVariant v = m_model->value(r, field);
            if (GridModel::isNumeric(v, m_model->fields()[field].type))
                writer.writeNumber(row, c, v.toDouble());
            else
                writer.writeText(row, c, m_model->displayText(r, field));
        }
        // This call is where events can run, so `changed` is looked at right after it, before
        // another row is read from the model.
        const bool stopped = pace && !pace->written(r + 1);
        if (changed && error)
            *error = QStringLiteral("导出时列表已改变，请重新导出！");
        if (stopped || changed) {
            writer.discard();
            return false;
        }
    }
    const bool ok = pace ? writer.close(*pace) : writer.close();
    if (!ok && error)
        *error = writer.error();
    return ok;
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // a row's action would see a part of the list as the whole
    if (isReading()) {
        event->ignore();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// True ends the event here, accepted, so it does not travel on to a parent's menu. False lets both
// callers pass it to the base class.
bool DataGrid::swallowsMenuWhileReading(QEvent* event) const
{
    if (event->type() != QEvent::ContextMenu || !isReading())
        return false;
    event->accept();
    return true;
}

// The rows' menu, by the mouse (the viewport's) or the keyboard (the grid's).
bool DataGrid::viewportEvent(QEvent* event)
{
    return swallowsMenuWhileReading(event) || QTableView::viewportEvent(event);
}

bool DataGrid::event(QEvent* event)
{
    return swallowsMenuWhileReading(event) || QTableView::event(event);
}

void DataGrid::titleClicked(int logicalIndex)
{
    // a sort of the rows so far would be undone by the rest
    if (!m_titleSort || isReading())
        return;
    // The header reports a logical index while GridTitleSort expects a position; they differ once
    // columns have been moved.
    GridTitleSort(this, horizontalHeader()->visualIndex(logicalIndex));
}

// Sorts by the column at a header position and shows the arrow there. A column without a field in
// the result cannot be sorted and is left alone.
void GridTitleSort(DataGrid* grid, int position)
{
    if (!grid)
        return;
    QHeaderView* header = grid->horizontalHeader();
    const int logical = header->logicalIndex(position);
    GridModel* model = grid->gridModel();
    const int field = model->fieldOfColumn(logical);
    if (field < 0)
        return;
    // The direction depends on the last sort, whichever column it was by: while the sort text ends
    // in " ASC" the next sort is descending, otherwise ascending.
    const Qt::SortOrder order = model->sortText().endsWith(QLatin1String(" ASC")) ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder;
    model->sortByField(field, order);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(logical, order);
}
