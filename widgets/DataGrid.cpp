#include "widgets/DataGrid.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/GridReadGuard.h"
#include "widgets/GridResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>
#include <QPainter>
#include <QStyle>
#include <QSqlError>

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

void HighlightedColumnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    GridCellDelegate::initStyleOption(option, index);
    if (m_alignment && m_columns.contains(index.column()))
        option->displayAlignment = m_alignment;
}

DataGrid::DataGrid(QWidget* parent) : DataGrid(new GridModel, parent) {}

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

DataGrid::~DataGrid()
{
    abandonReading();
    GridReadGuard::instance().setStreamed(this, false);
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_design = columns;
    applyColumns(columns);
}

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
    for (int i = 0; i < columns.size(); ++i) {
        const int visual = header->visualIndex(i);
        if (visual != i)
            header->moveSection(visual, i);
    }
    for (int i = 0; i < columns.size(); ++i) {
        header->setSectionHidden(i, false);
        header->resizeSection(i, columns[i].width);
        header->setSectionHidden(i, !columns[i].visible || isWithheld(columns[i].field));
    }
}

void DataGrid::setWithheldFields(const QStringList& fields)
{
    m_withheld = fields;
    applyColumns(columns());
}

bool DataGrid::isWithheld(const QString& field) const
{
    return m_withheld.contains(field, Qt::CaseInsensitive);
}

void DataGrid::setColumnVisibleAt(int position, bool visible)
{
    QHeaderView* header = horizontalHeader();
    const int logical = header->logicalIndex(position);
    if (logical < 0 || logical >= m_columns.size())
        return;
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

bool DataGrid::open(const QString& sql, const QVariantList& values, int timeoutSeconds)
{
    if (!DM_data) {
        m_model->clearRows();
        return false;
    }
    // this grid's reading still coming is given up before the connection
    // is asked for (which would wait for the rest of it)
    abandonReading();
    return open(DM_data->db(), sql, values, timeoutSeconds);
}

bool DataGrid::open(const QSqlDatabase& db, const QString& sql, const QVariantList& values, int timeoutSeconds)
{
    QSqlError error;
    m_lastError = QSqlError();
    m_abandoned = false;
    // a reading of this grid still streaming (a new 查询 meanwhile) is given up
    abandonReading();
    bool read = false;
    switch (readStreamed(db, sql, values, timeoutSeconds, &error)) {
    case Streamed::Gone:
        return false;
    case Streamed::Abandoned:
        m_abandoned = true;
        return false;
    case Streamed::Read:
        read = true;
        break;
    case Streamed::Failed:
        // a list is a read: one the lost connection failed is read again once
        if (!ReopenToRepeatRead(db))
            break;
        [[fallthrough]];
    case Streamed::No:
        read = LoadGridRows(*m_model, db, sql, values, &error, timeoutSeconds);
        break;
    }
    if (read) {
        showLoadedRows();
        emit rowsRead(recordCount());
        return true;
    }
    m_lastError = error;
    if (m_quietErrors)
        LogIgnoredError(error, QStringLiteral("DataGrid.open"), sql);
    else
        LogError(error, QStringLiteral("DataGrid"), QStringLiteral("open"), sql);
    return false;
}

namespace {
// How long a streamed reading reads before the event loop runs again.
constexpr int ReadSliceMs = 50;
} // namespace

void DataGrid::setStreamed(bool streamed, const QList<QWidget*>& actWhileReading)
{
    m_streamed = streamed;
    GridReadGuard::instance().setStreamed(this, streamed);
    m_actWhileReading.clear();
    for (QWidget* w : actWhileReading)
        m_actWhileReading << QPointer<QWidget>(w);
}

bool DataGrid::actsWhileReading(const QObject* receiver) const
{
    if (ObjectIsInside(receiver, verticalScrollBar()) || ObjectIsInside(receiver, horizontalScrollBar()))
        return true;
    return std::any_of(m_actWhileReading.cbegin(), m_actWhileReading.cend(),
                       [receiver](const QPointer<QWidget>& w) { return w && ObjectIsInside(receiver, w); });
}

DataGrid::Streamed DataGrid::readStreamed(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                          int timeoutSeconds, QSqlError* error)
{
    // a short list read again is read whole (LoadGridRows), and so is a
    // reading inside a transaction, which an abandoned statement would fail
    const qsizetype before = m_model->lastReadBytes();
    if (!m_streamed || !isVisible() || Transaction::isOpen(db)
        || (before >= 0 && before <= GridResult::KeptBytesAtMost))
        return Streamed::No;
    auto reader = std::make_shared<GridReader>(db, sql, values, timeoutSeconds);
    if (!reader->isSent())
        return Streamed::No;
    QPointer<DataGrid> self(this);
    GridReadFrame frame;
    frame.grid = this;
    frame.reader = reader;
    // a list that comes at once is read as every grid reads
    QElapsedTimer clock;
    clock.start();
    while (!reader->readAvailable() && clock.elapsed() < m_streamAfter)
        reader->waitForData(int(m_streamAfter - clock.elapsed()));
    if (!reader->isDone()) {
        // the rest read on a thread of its own: the server's rows keep coming
        // while the window paints (read here, between turns of the event
        // loop, where no thread can be had)
        reader->readOnThread();
        // whoever asks for the connection meanwhile waits with the window answering
        reader->setWaitForTheRest([weak = std::weak_ptr<GridReader>(reader)] {
            if (const std::shared_ptr<GridReader> held = weak.lock())
                GridReadGuard::instance().waitForTheRest(*held);
        });
        QEventLoop loop;
        QSocketNotifier notifier(reader->socket(), QSocketNotifier::Read);
        QTimer pace;
        pace.setInterval(ShowEveryMs);
        frame.loop = &loop;
        frame.notifier = &notifier;
        frame.pace = &pace;
        m_frame = &frame;
        // the old rows go before the guard watches: what their going sets off
        // (no current row, the row buttons turned off) is the list's own
        m_model->clearRows();
        GridReadGuard::instance().enter(&frame);
        connect(&notifier, &QSocketNotifier::activated, &loop, [&frame] {
            // what comes for a slice of time, then the event loop again: a
            // turn of the loop for each piece the socket holds (a few hundred
            // rows) cost a long list a tenth of its reading
            QElapsedTimer slice;
            slice.start();
            while (!frame.reader->readAvailable()) {
                if (frame.grid && frame.showDue()) {
                    frame.grid->showArrived(frame);
                    return;
                }
                const int left = ReadSliceMs - int(slice.elapsed());
                if (left <= 0 || !frame.reader->waitForData(left))
                    return;
            }
            frame.stop();
        });
        connect(&pace, &QTimer::timeout, &loop, [&frame] {
            // read to its end elsewhere (whoever took the connection back
            // waited for the rest): the socket has nothing more to tell
            if (frame.reader->isDone())
                frame.stop();
            else if (frame.grid && frame.showDue())
                frame.grid->showArrived(frame);
        });
        pace.start();
        showArrived(frame);
        if (!reader->isDone())
            loop.exec();
        if (!reader->isDone()) {
            // the program quits: the statement is stopped, not waited for
            frame.givenUp = true;
            reader->abandon();
        }
        // the connection given back before the frame goes
        reader->readToEnd();
        GridReadGuard::instance().leave(&frame);
        if (!self)
            return Streamed::Gone;
        if (m_frame == &frame)
            m_frame = nullptr;
    }
    if (frame.givenUp)
        return Streamed::Abandoned;
    const GridReading reading = reader->reading();
    if (reading.outcome != GridReading::Read) {
        // rows of a statement that failed half-way would pass for the list
        m_model->clearRows();
        *error = reading.error;
        return Streamed::Failed;
    }
    if (reading.rows && m_model->shows(reading.rows.get()))
        m_model->showArrivedRows();
    else
        m_model->loadResult(reading.rows);
    return Streamed::Read;
}

void DataGrid::showArrived(GridReadFrame& frame)
{
    frame.sinceShown.start();
    const std::shared_ptr<const GridResult> rows = frame.reader->rowsSoFar();
    if (!rows || rows->fieldCount() == 0)
        return;
    if (m_model->shows(rows.get())) {
        m_model->showArrivedRows();
    } else {
        m_model->loadResult(rows);
        showLoadedRows();
    }
    if (frame.shownAny)
        frame.showEvery = std::min(frame.showEvery * 2, ShowAtMostEveryMs);
    frame.shownAny = m_model->recordCount() > 0;
    emit rowsArriving(m_model->recordCount());
}

void DataGrid::abandonReading()
{
    GridReadFrame* frame = std::exchange(m_frame, nullptr);
    if (!frame)
        return;
    frame->givenUp = true;
    frame->reader->abandon();
    frame->stop();
}

void DataGrid::showLoadedRows()
{
    if (m_design.isEmpty()) {
        designFromFields();
        if (!m_layoutLoaded && isVisible())
            loadLayout();
    }
    const int decimals = m_decimals >= 0 ? m_decimals : (DM_data ? DM_data->DecimalCount : 2);
    SetFieldFormats(m_model, decimals);
    for (const QString& field : std::as_const(m_countFields))
        m_model->setFieldFormat(field, {});
}

int DataGrid::recordCount() const
{
    return m_model->recordCount();
}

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
    applyColumns(LoadGridLayout(columns(), m_layoutKey));
    QSet<QString> known;
    for (const GridColumn& c : m_design)
        known.insert(c.field.toLower());
    for (const GridField& f : m_model->fields())
        known.insert(f.name.toLower());
    applyColumns(LoadGridColumns(columns(), known, m_layoutKey + QStringLiteral("_sx")));
    m_layoutLoaded = true;
}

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
    if (m_layoutLoaded)
        saveLayout();
    QTableView::hideEvent(event);
}

bool DataGrid::exportTo(const QString& path, QString* error) const
{
    const QHeaderView* header = horizontalHeader();
    QList<int> shown;
    for (int position = 0; position < m_columns.size(); ++position) {
        const int logical = header->logicalIndex(position);
        if (!header->isSectionHidden(logical))
            shown << logical;
    }
    SpreadsheetWriter writer(path, m_exportTitle.isEmpty() ? QStringLiteral("Sheet1") : m_exportTitle);
    int row = 0;
    if (!m_exportTitle.isEmpty())
        writer.writeText(row++, 0, m_exportTitle);
    for (int c = 0; c < shown.size(); ++c) {
        writer.setColumnWidth(c, qMax(4.0, header->sectionSize(shown[c]) / 7.0));
        writer.writeText(row, c, m_model->titleOfColumn(shown[c]));
    }
    ++row;
    const int records = m_model->recordCount();
    for (int r = 0; r < records; ++r, ++row) {
        for (int c = 0; c < shown.size(); ++c) {
            const int field = m_model->fieldOfColumn(shown[c]);
            if (field < 0)
                continue;
            const QVariant v = m_model->value(r, field);
            if (GridModel::isNumeric(v, m_model->fields()[field].type))
                writer.writeNumber(row, c, v.toDouble());
            else
                writer.writeText(row, c, m_model->displayText(r, field));
        }
    }
    const bool ok = writer.close();
    if (!ok && error)
        *error = writer.error();
    return ok;
}

void DataGrid::titleClicked(int logicalIndex)
{
    if (!m_titleSort)
        return;
    GridTitleSort(this, horizontalHeader()->visualIndex(logicalIndex));
}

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
    const Qt::SortOrder order = model->sortText().endsWith(QLatin1String(" ASC")) ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder;
    model->sortByField(field, order);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(logical, order);
}
