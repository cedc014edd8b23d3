#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class DataGrid;
class GridReader;
class QEvent;
class QEventLoop;
class QLabel;
class QSocketNotifier;
class QTimer;

// How often a streamed reading shows the rows that have come: soon after
// the first ones, then less and less often (each showing holds the reading
// up while it paints).
constexpr int ShowEveryMs = 100;
constexpr int ShowAtMostEveryMs = 400;

// Whether `object` is `ancestor` or one of its children's children.
bool ObjectIsInside(const QObject* object, const QObject* ancestor);

// A streamed reading under way: its grid, its reader and what drives it.
struct GridReadFrame
{
    QPointer<DataGrid> grid;
    std::shared_ptr<GridReader> reader;
    QEventLoop* loop = nullptr;
    QSocketNotifier* notifier = nullptr;
    QTimer* pace = nullptr;
    QElapsedTimer sinceShown;
    bool givenUp = false;  // abandoned, even after its last row came
    int showEvery = ShowEveryMs;
    bool shownAny = false;  // the first rows are on screen

    bool showDue() const { return !shownAny || sinceShown.elapsed() >= showEvery; }
    bool running() const;
    void stop();
};

// Keeps the window answering while a list streams over the program's one
// connection, and keeps every other statement off that connection until
// the last row (DataGrid::setStreamed):
// - whoever asks for the connection meanwhile (a save, a timer's query)
//   waits in an event loop of its own, the window painting and saying that
//   it waits, and goes on once the reading has ended or been given up; a
//   timer whose slot waits does not fire again meanwhile;
// - a click or key on the reading list's own tools (a title's sort, 导出,
//   a row's double click: what wants the whole list) is held and handed on
//   once the last row is in; so is any input while something waits, so that
//   nothing acts out of turn; so is another list's 查询 or 关闭, whose own
//   reading, run inside this one, would hold this list's count and sums back
//   until it ended.  The list's scrolling, its act-while-reading widgets
//   (查询, 关闭, the filter's conditions) and every tab bar act at once,
//   whatever waits;
// - closing the list's form gives its reading up, and a form whose grid is
//   reading, or anything at all while something waits, is deleted only once
//   the reading has returned and nothing waits (its deferred delete held
//   back).
// What paints, lays out, a widget's own timers and anything else no one
// clicked goes on as always: nothing of the list's own making ends the
// reading.
class GridReadGuard : public QObject
{
public:
    static GridReadGuard& instance();

    // The lists that stream (DataGrid::setStreamed): another one's 查询
    // meanwhile waits for this reading's end.
    void setStreamed(DataGrid* grid, bool streamed);
    void enter(GridReadFrame* frame);
    void leave(GridReadFrame* frame);
    // The wait of whoever asks for the connection `reader` holds (the lent
    // connection's waitForTheRest): returns once the reading is done.
    void waitForTheRest(GridReader& reader);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held;
    GridReadGuard();
    ~GridReadGuard() override;
    bool reading() const;
    bool postponesDelete(QObject* receiver);
    bool deliversTimer(QObject* receiver, QEvent* event);
    bool actsAtOnce(const QObject* receiver, const QEvent* event) const;
    bool mustHold(const QObject* receiver, const QEvent* event) const;
    // Hands on what was held and deleted what waited, once nothing reads or waits.
    void settle();
    void tell(QObject* near);

    std::vector<GridReadFrame*> m_frames;
    std::vector<DataGrid*> m_lists;   // every grid that streams
    std::vector<Held> m_held;
    QList<QPointer<QObject>> m_postponed;
    int m_waits = 0;
    QObject* m_acting = nullptr;      // the timer whose slot runs now
    QPointer<QObject> m_pressed;      // pressed and not yet released
    QList<QObject*> m_pressesWaiting; // pressed before a wait that runs now began
    QList<QObject*> m_waitingOn;      // timers whose slot waits
    QPointer<QLabel> m_notice;        // "the window waits"
    bool m_busyCursor = false;
};
