#include "widgets/GridReadGuard.h"

#include "widgets/DataGrid.h"
#include "widgets/GridResult.h"
#include "widgets/ModuleForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
// How often a wait for the connection looks whether the reading is done.
constexpr int WaitLooksEveryMs = 20;

bool onTabBar(const QObject* object)
{
    for (; object; object = object->parent())
        if (qobject_cast<const QTabBar*>(object))
            return true;
    return false;
}

// What a user's hand sends: a click, a key, the wheel, a drag.
bool isInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Shortcut:
    case QEvent::ContextMenu: case QEvent::InputMethod:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

// The form a reading list belongs to: its own tools are what wait for its
// last row (a docked form shares its window with every other tab).
const QWidget* formOf(const DataGrid* grid)
{
    for (const QWidget* w = grid; w; w = w->parentWidget())
        if (qobject_cast<const ModuleForm*>(w))
            return w;
    return grid->window();
}
} // namespace

bool ObjectIsInside(const QObject* object, const QObject* ancestor)
{
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

bool GridReadFrame::running() const
{
    return grid && !reader->isDone();
}

void GridReadFrame::stop()
{
    if (notifier)
        notifier->setEnabled(false);
    if (pace)
        pace->stop();
    if (loop)
        loop->quit();
}

struct GridReadGuard::Held
{
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

GridReadGuard::GridReadGuard() = default;
GridReadGuard::~GridReadGuard() = default;

GridReadGuard& GridReadGuard::instance()
{
    static GridReadGuard guard;
    return guard;
}

void GridReadGuard::setStreamed(DataGrid* grid, bool streamed)
{
    m_lists.erase(std::remove(m_lists.begin(), m_lists.end(), grid), m_lists.end());
    if (streamed)
        m_lists.push_back(grid);
}

void GridReadGuard::enter(GridReadFrame* frame)
{
    if (m_frames.empty())
        QCoreApplication::instance()->installEventFilter(this);
    m_frames.push_back(frame);
}

void GridReadGuard::leave(GridReadFrame* frame)
{
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), frame), m_frames.end());
    settle();
    if (m_frames.empty()) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_pressed = nullptr;
    }
}

bool GridReadGuard::reading() const
{
    return std::any_of(m_frames.cbegin(), m_frames.cend(), [](const GridReadFrame* f) { return f->running(); });
}

void GridReadGuard::waitForTheRest(GridReader& reader)
{
    if (reader.isDone() || QThread::currentThread() != QCoreApplication::instance()->thread()
        || QCoreApplication::closingDown()) {
        reader.readToEnd();
        return;
    }
    // the timer whose slot waits; nothing runs on its behalf meanwhile
    QObject* const waiting = std::exchange(m_acting, nullptr);
    if (waiting)
        m_waitingOn << waiting;
    // pressed before this wait began: the press's handler may be what waits
    QObject* const pressed = std::exchange(m_pressed, nullptr);
    m_pressesWaiting << pressed;
    ++m_waits;
    tell(waiting);
    {
        QEventLoop loop;
        QTimer look;
        look.setInterval(WaitLooksEveryMs);
        connect(&look, &QTimer::timeout, &loop, [&] {
            if (reader.isDone())
                loop.quit();
        });
        look.start();
        loop.exec();
    }
    --m_waits;
    m_waitingOn.removeOne(waiting);
    m_pressesWaiting.removeOne(pressed);
    m_acting = waiting;
    // done, or the program quits: the connection back either way
    reader.readToEnd();
    settle();
}

bool GridReadGuard::eventFilter(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DeferredDelete:
        return postponesDelete(receiver);
    case QEvent::Close:
        // closing the list's form gives its reading up (a window's close is
        // handed on to its widget, judged then)
        if (receiver->isWidgetType())
            for (GridReadFrame* frame : m_frames)
                if (frame->running() && ObjectIsInside(frame->grid, receiver))
                    frame->grid->abandonReading();
        return false;
    case QEvent::Timer:
        return deliversTimer(receiver, event);
    default:
        break;
    }
    if (!isInput(event) || receiver->isWindowType())
        return false;
    if (!mustHold(receiver, event)) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = receiver;
        else if (event->type() == QEvent::MouseButtonRelease && receiver == m_pressed)
            m_pressed = nullptr;
        return false;
    }
    m_held.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone())});
    tell(receiver);
    return true;
}

bool GridReadGuard::postponesDelete(QObject* receiver)
{
    bool holds = m_waits > 0;
    for (GridReadFrame* frame : m_frames) {
        if (frame->grid && ObjectIsInside(frame->grid, receiver)) {
            frame->grid->abandonReading();
            holds = true;
        }
    }
    if (holds)
        m_postponed << QPointer<QObject>(receiver);
    return holds;
}

bool GridReadGuard::deliversTimer(QObject* receiver, QEvent* event)
{
    // a widget's own timers (a cursor's blink, a view's layout) and the
    // readings' own pace wait for no one
    if (receiver->isWidgetType()
        || std::any_of(m_frames.cbegin(), m_frames.cend(), [receiver](const GridReadFrame* f) {
               return receiver == f->pace;
           }))
        return false;
    // its slot waits for the connection already: it runs once, after the reading
    if (m_waitingOn.contains(receiver))
        return true;
    // handed on here, so that a wait inside its slot knows whose it is
    QObject* const before = std::exchange(m_acting, receiver);
    receiver->event(event);
    m_acting = before;
    return true;
}

bool GridReadGuard::actsAtOnce(const QObject* receiver, const QEvent* event) const
{
    if (onTabBar(receiver))
        return true;
    return std::any_of(m_frames.cbegin(), m_frames.cend(), [&](const GridReadFrame* f) {
        return f->running()
               && (f->grid->actsWhileReading(receiver)
                   || (event->type() == QEvent::Wheel && ObjectIsInside(receiver, f->grid)));
    });
}

bool GridReadGuard::mustHold(const QObject* receiver, const QEvent* event) const
{
    // a press whose own handler waits (a tab shown for the first time
    // writes its log row): its release comes after the handler, not inside it
    if (event->type() != QEvent::MouseButtonPress && m_pressesWaiting.contains(receiver))
        return true;
    if (actsAtOnce(receiver, event))
        return false;
    // while something waits, or was held, input keeps its turn
    if (m_waits > 0 || !m_held.empty())
        return true;
    // another list's 查询 or 关闭 (not its conditions, typed at once)
    if (qobject_cast<const QAbstractButton*>(receiver) && reading()
        && std::any_of(m_lists.cbegin(), m_lists.cend(),
                       [receiver](const DataGrid* g) { return g->actsWhileReading(receiver); }))
        return true;
    return std::any_of(m_frames.cbegin(), m_frames.cend(), [receiver](const GridReadFrame* f) {
        return f->running() && ObjectIsInside(receiver, formOf(f->grid));
    });
}

void GridReadGuard::settle()
{
    if (m_waits == 0 && !reading()) {
        // in the order it came, after whatever runs now
        std::vector<Held> held = std::exchange(m_held, {});
        for (Held& h : held)
            if (h.receiver)
                QCoreApplication::postEvent(h.receiver, h.event.release());
        if (m_frames.empty()) {
            const QList<QPointer<QObject>> postponed = std::exchange(m_postponed, {});
            for (const QPointer<QObject>& object : postponed)
                if (object)
                    object->deleteLater();
        }
    }
    tell(nullptr);
}

void GridReadGuard::tell(QObject* near)
{
    const bool waits = m_waits > 0 || !m_held.empty();
    if (!waits) {
        delete m_notice.data();
        if (std::exchange(m_busyCursor, false))
            QApplication::restoreOverrideCursor();
        return;
    }
    QWidget* window = near && near->isWidgetType() ? static_cast<QWidget*>(near)->window() : nullptr;
    if (!window)
        window = QApplication::activeWindow();
    if (!window && !m_frames.empty() && m_frames.back()->grid)
        window = m_frames.back()->grid->window();
    if (!window)
        return;
    if (!m_notice) {
        m_notice = new QLabel(QStringLiteral("等待列表读完后继续……"));
        m_notice->setObjectName(QStringLiteral("ReadingWaitNotice"));
        m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_notice->setStyleSheet(
            QStringLiteral("background: #fff6cc; border: 1px solid #c9a640; padding: 4px 12px;"));
    }
    if (!std::exchange(m_busyCursor, true))
        QApplication::setOverrideCursor(Qt::BusyCursor);
    if (m_notice->parentWidget() != window)
        m_notice->setParent(window);
    m_notice->adjustSize();
    m_notice->move((window->width() - m_notice->width()) / 2, window->height() - m_notice->height() - 8);
    m_notice->raise();
    m_notice->show();
}
