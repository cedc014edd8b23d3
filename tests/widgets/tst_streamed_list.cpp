// A query list whose statement runs long shows its first rows while the rest
// comes; what it ends with is what the whole reading gives, a 查询 during the
// reading shows only its own rows, the list scrolls while it reads, the rows
// keep coming while the window is busy, the window answers while a reading
// is held open, a statement, another list's 查询 or a sort meanwhile waits
// for the rest, and a failure half-way leaves no list.
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryListForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <QPointer>
#include <QSqlError>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
// Rows in bursts of 100 (each row 2 KB, so the server sends them as they
// come), a pause after each burst: the reading arrives in pieces.  A row
// whose divisor is zero fails the statement there.
SqlCondition bursts(int rows, const QString& marker, int failAt = 0)
{
    return {QStringLiteral("select g as n, (g * 1.25)::numeric(18,4) as amount, ? || repeat('x', 2000) as pad,\n"
                           " 1 / (? - g) as divisor\n"
                           "from generate_series(1, ?) g\n"
                           "cross join lateral (select pg_sleep(case when g % 100 = 0 then 0.05 else 0 end)) s"),
            {marker, failAt > 0 ? failAt : rows + 1, rows}};
}

class StreamedList : public TFrmQueryList
{
public:
    StreamedList() : TFrmQueryList(config())
    {
        // every reading streamed, however soon it ends
        DBGrid1->setStreamAfter(0);
    }
    SqlCondition statement() const override { return list; }
    QString sumsText() const override { return QStringLiteral("金额：") + money(fieldSum(QStringLiteral("amount"))); }

    SqlCondition list;

private:
    static QueryListConfig config()
    {
        QueryListConfig c;
        c.objectName = QStringLiteral("StreamedList");
        c.caption = QStringLiteral("流式列表");
        c.columns = {{QStringLiteral("n"), QStringLiteral("序号")},
                     {QStringLiteral("amount"), QStringLiteral("金额")},
                     {QStringLiteral("pad"), QStringLiteral("备注")}};
        c.showDatabaseMessage = true;
        c.filters = {FilterControl::text(QStringLiteral("EdtNote"), QStringLiteral("备注"), QStringLiteral("pad"))};
        // a window that froze on a held reading would wait for ever
        c.statementTimeout = 60;
        return c;
    }
};

// A list with a row button, enabled while a row is current, as the lists
// whose buttons act on the chosen row have.
class ListWithRowButton : public StreamedList
{
public:
    ListWithRowButton()
    {
        RowButton = new QToolButton(this);
        RowButton->setEnabled(false);
    }
    QToolButton* RowButton;

protected:
    void updateRowButtons() override { RowButton->setEnabled(DBGrid1->currentIndex().isValid()); }
};

// The advisory lock a held reading waits on after its first 200 rows.
constexpr int HeldLock = 4711;

// 1000 rows, as bursts() gives them, the 201st waiting for HeldLock: the
// reading shows its first rows and then holds the connection for as long
// as the test holds the lock, however fast the machine.
SqlCondition heldOnLock()
{
    return {QStringLiteral("select g as n, (g * 1.25)::numeric(18,4) as amount, 'held' || repeat('x', 2000) as pad\n"
                           "from generate_series(1, 1000) g\n"
                           "left join lateral (select pg_advisory_xact_lock_shared(?) where g = 201) w on true"),
            {HeldLock}};
}

// Another tab's form: its 保存 writes a row in a transaction of its own.
class SavingTab : public QWidget
{
public:
    SavingTab()
    {
        BtnSave = new QPushButton(QStringLiteral("保存"), this);
        connect(BtnSave, &QPushButton::clicked, this, [this] {
            ++started;
            QSqlDatabase db = DM_data->db();
            Transaction tx(db);
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("insert into streamed_saves(note) values ('saved')")) && tx.commit())
                ++saved;
        });
    }
    QPushButton* BtnSave;
    int started = 0;
    int saved = 0;
};

// Steps run one after another from the event loop, each once its condition
// holds: whatever waits for the connection meanwhile waits in a loop of its
// own, on top of which the next steps still run.
class Steps : public QObject
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Steps(QList<Step> steps) : m_steps(std::move(steps)) { next(); }
    bool done() const { return m_done; }

private:
    void next()
    {
        QTimer::singleShot(10, this, [this] {
            if (m_steps.isEmpty()) {
                m_done = true;
                return;
            }
            if (!m_steps.first().ready || m_steps.first().ready())
                m_steps.takeFirst().act();
            next();
        });
    }
    QList<Step> m_steps;
    bool m_done = false;
};

void clickTab(QTabWidget& tabs, int index)
{
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
}

// Runs `act` once, when the list first shows rows while the rest still comes;
// true afterwards once it ran.
std::shared_ptr<bool> atFirstRows(StreamedList& form, std::function<void(int rows)> act)
{
    auto ran = std::make_shared<bool>(false);
    QObject::connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [ran, act = std::move(act)](int rows) {
        if (*ran || rows == 0)
            return;
        *ran = true;
        act(rows);
    });
    return ran;
}
} // namespace

class StreamedListTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->exec(QStringLiteral("create table streamed_saves (note text)")));
    }

    // A reading held open on a lock: the window answers meanwhile, what
    // needs the connection runs once after, and the end (its last row, a new
    // 查询, 关闭) comes at once.
    void aHeldReadingLeavesTheWindowAnswering_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("its last row comes") << QStringLiteral("lock released");
        QTest::newRow("a new 查询") << QStringLiteral("查询");
        QTest::newRow("关闭") << QStringLiteral("关闭");
    }

    void aHeldReadingLeavesTheWindowAnswering()
    {
        QFETCH(QString, ending);
        QVERIFY(session->exec(QStringLiteral("truncate streamed_saves")));
        static int holders = 0;
        QSqlDatabase holder = session->database().openConnection(QStringLiteral("holder%1").arg(++holders));
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(HeldLock)));
        const auto waitingOnTheLock = [&] {
            QSqlQuery q(holder);
            q.exec(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                  "and wait_event_type = 'Lock' and wait_event = 'advisory'"));
            return q.next() ? q.value(0).toInt() : -1;
        };

        QTabWidget tabs;
        auto* list = new StreamedList;
        auto* other = new SavingTab;
        tabs.addTab(list, QStringLiteral("流式列表"));
        tabs.addTab(other, QStringLiteral("另一页"));
        tabs.resize(800, 500);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        list->list = heldOnLock();
        auto* condition = list->findChild<QLineEdit*>(QStringLiteral("EdtNote"));
        QVERIFY(condition);

        int shown = 0;
        connect(list->DBGrid1, &DataGrid::rowsArriving, list, [&](int rows) { shown = rows; });
        // a timer whose slot queries, turning every 20 ms until its query has answered
        QTimer asking;
        asking.setInterval(20);
        int asked = 0;
        int answer = 0;
        bool ended = false;  // the test's ending done
        bool answeredAfterTheEnd = false;
        connect(&asking, &QTimer::timeout, list, [&] {
            ++asked;
            answer = session->count(QStringLiteral("select 41 + 1"));
            answeredAfterTheEnd = ended;
            asking.stop();
        });
        const auto waitNotice = [&] {
            const auto* notice = tabs.findChild<QLabel*>(QStringLiteral("ReadingWaitNotice"));
            return notice && notice->isVisible();
        };
        // what acted while the reading held the connection
        QStringList actedWhileHeld;
        const auto held = [&] { return list->DBGrid1->isReading() && waitingOnTheLock() == 1; };
        int cancelledAtOnce = -1;
        Steps steps({
            {[&] { return shown > 0 && waitingOnTheLock() == 1; }, [&] {
                 clickTab(tabs, 1);
                 if (tabs.currentIndex() == 1 && held())
                     actedWhileHeld << QStringLiteral("tab");
             }},
            {{}, [&] {
                 clickTab(tabs, 0);
                 QTest::keyClicks(condition, QStringLiteral("abc"));
                 if (condition->text() == QLatin1String("abc") && held())
                     actedWhileHeld << QStringLiteral("condition");
                 clickTab(tabs, 1);
                 // from the event loop: its slot waits for the connection
                 QTimer::singleShot(0, other->BtnSave, [&] { QTest::mouseClick(other->BtnSave, Qt::LeftButton); });
             }},
            {[&] { return other->started == 1; }, [&] {
                 if (other->saved == 0 && waitNotice() && held())
                     actedWhileHeld << QStringLiteral("save waits");
                 asking.start();
             }},
            // a few of the timer's turns while its slot waits
            {[&] { return asked == 1; }, [] {}}, {{}, [] {}}, {{}, [] {}}, {{}, [] {}}, {{}, [] {}},
            {{}, [&] {
                 if (answer == 0 && other->saved == 0 && held())
                     actedWhileHeld << QStringLiteral("query waits");
                 clickTab(tabs, 0);
                 ended = true;
                 if (ending == QLatin1String("lock released")) {
                     hold.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(HeldLock));
                     return;
                 }
                 if (ending == QLatin1String("查询")) {
                     list->list = bursts(300, QStringLiteral("second"));
                     QTest::mouseClick(list->BtnQuery, Qt::LeftButton);
                 } else {
                     QTest::mouseClick(list->BtnClose, Qt::LeftButton);
                 }
                 // the held statement stopped on the server, the lock still held
                 cancelledAtOnce = waitingOnTheLock();
             }},
        });
        list->BtnQuery->click();
        QTRY_VERIFY(steps.done());
        QTRY_COMPARE(other->saved, 1);
        QTRY_VERIFY(!waitNotice());

        QCOMPARE(actedWhileHeld, (QStringList{QStringLiteral("tab"), QStringLiteral("condition"),
                                             QStringLiteral("save waits"), QStringLiteral("query waits")}));
        // each ran once, after the reading
        QCOMPARE(asked, 1);
        QCOMPARE(answer, 42);
        QVERIFY(answeredAfterTheEnd);
        QCOMPARE(other->started, 1);
        QCOMPARE(session->count(QStringLiteral("select count(*) from streamed_saves")), 1);
        QCOMPARE(waitingOnTheLock(), 0);
        const GridModel* rows = list->DBGrid1->gridModel();
        if (ending == QLatin1String("lock released")) {
            QCOMPARE(rows->recordCount(), 1000);
            QCOMPARE(rows->value(999, 0).toInt(), 1000);
            GridModel whole;
            QVERIFY(LoadGridRows(whole, DM_data->db(), list->list.sql, list->list.values));
            QCOMPARE(list->StatusSums->text(),
                     QStringLiteral("金额：") + whole.total(QStringLiteral("amount")).toString(2));
            QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：1000条"));
        } else {
            QCOMPARE(cancelledAtOnce, 0);
            QVERIFY(hold.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(HeldLock)));
        }
        if (ending == QLatin1String("查询")) {
            QCOMPARE(rows->recordCount(), 300);
            QVERIFY(rows->value(0, rows->fieldIndex(QStringLiteral("pad"))).toString().startsWith(QLatin1String("second")));
            QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：300条"));
        }
        if (ending == QLatin1String("关闭"))
            QVERIFY(list->DBGrid1->wasAbandoned());
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }

    // Another list's 查询 while a list reads waits for that reading's end,
    // count and sums included: run inside it, its own reading held the
    // first list's end back until it ended.
    void anotherListsQueryWaitsItsTurn()
    {
        static int holders = 0;
        QSqlDatabase holder = session->database().openConnection(QStringLiteral("turn%1").arg(++holders));
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(HeldLock)));
        QTabWidget tabs;
        auto* first = new StreamedList;
        auto* second = new StreamedList;
        tabs.addTab(first, QStringLiteral("第一"));
        tabs.addTab(second, QStringLiteral("第二"));
        tabs.resize(800, 500);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // both shown once before (a form's first showing writes its log row)
        tabs.setCurrentIndex(1);
        tabs.setCurrentIndex(0);
        first->list = heldOnLock();
        second->list = bursts(1000, QStringLiteral("second"));
        int shown = 0;
        connect(first->DBGrid1, &DataGrid::rowsArriving, first, [&](int rows) { shown = rows; });
        QString firstWhenSecondBegan;
        connect(second->DBGrid1, &DataGrid::rowsArriving, second, [&](int) {
            if (firstWhenSecondBegan.isEmpty())
                firstWhenSecondBegan = first->StatusTotal->text();
        });
        bool secondHeld = false;
        Steps steps({
            {[&] { return shown > 0; }, [&] {
                 clickTab(tabs, 1);
                 QTimer::singleShot(0, second->BtnQuery, [&] { QTest::mouseClick(second->BtnQuery, Qt::LeftButton); });
             }},
            {{}, [&] {
                 secondHeld = !second->DBGrid1->isReading() && first->DBGrid1->isReading();
                 hold.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(HeldLock));
             }},
        });
        first->BtnQuery->click();
        QVERIFY(steps.done() || QTest::qWaitFor([&] { return steps.done(); }));
        QVERIFY(secondHeld);
        QCOMPARE(first->StatusTotal->text(), QStringLiteral("合计：1000条"));
        QTRY_COMPARE(second->StatusTotal->text(), QStringLiteral("合计：1000条"));
        QCOMPARE(firstWhenSecondBegan, QStringLiteral("合计：1000条"));
    }

    // A press whose handler waits for the connection (a tab shown for the
    // first time writes its log row) gets its release after the handler,
    // not inside it.
    void aReleaseWaitsForItsPress()
    {
        static int holders = 0;
        QSqlDatabase holder = session->database().openConnection(QStringLiteral("press%1").arg(++holders));
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(HeldLock)));
        struct PressWaits : QTabBar
        {
            TestSession* session = nullptr;
            bool inPress = false;
            bool releasedInPress = false;
            int released = 0;
            void mousePressEvent(QMouseEvent* event) override
            {
                inPress = true;
                session->count(QStringLiteral("select 1"));
                QTabBar::mousePressEvent(event);
                inPress = false;
            }
            void mouseReleaseEvent(QMouseEvent* event) override
            {
                releasedInPress |= inPress;
                ++released;
                QTabBar::mouseReleaseEvent(event);
            }
        };
        QWidget window;
        auto* list = new StreamedList;
        auto* bar = new PressWaits;
        bar->session = session.get();
        bar->addTab(QStringLiteral("一"));
        bar->addTab(QStringLiteral("二"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(list);
        window.resize(800, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->list = heldOnLock();
        int shown = 0;
        connect(list->DBGrid1, &DataGrid::rowsArriving, list, [&](int rows) { shown = rows; });
        const QPoint at = bar->tabRect(1).center();
        Steps steps({
            {[&] { return shown > 0; }, [&] {
                 // as the window system sends them: both queued, the release
                 // coming while the press's handler still waits
                 for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                     QCoreApplication::postEvent(bar, new QMouseEvent(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                                                                      type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                       : Qt::NoButton,
                                                                      Qt::NoModifier));
             }},
            {[&] { return bar->inPress; }, [&] {}}, {{}, [] {}}, {{}, [] {}},
            {{}, [&] { hold.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(HeldLock)); }},
        });
        list->BtnQuery->click();
        QTRY_VERIFY(steps.done());
        QTRY_COMPARE(bar->released, 1);
        QVERIFY(!bar->releasedInPress);
        QCOMPARE(bar->currentIndex(), 1);
    }

    void endsAsTheWholeReading()
    {
        StreamedList form;
        form.list = bursts(1000, QStringLiteral("a"));
        form.show();
        QList<int> pieces;
        QStringList totals, sums;
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) {
            pieces << rows;
            totals << form.StatusTotal->text();
            sums << form.StatusSums->text();
        });
        form.BtnQuery->click();
        // shown in pieces, the count growing, the sums left for the end
        QVERIFY2(pieces.size() >= 2, qPrintable(QString::number(pieces.size())));
        QVERIFY(pieces.first() > 0 && pieces.first() < 1000);
        QVERIFY(std::is_sorted(pieces.cbegin(), pieces.cend()));
        QCOMPARE(totals.first(), QStringLiteral("正在读取：%1条").arg(pieces.first()));
        QCOMPARE(sums.first(), QString());

        GridModel whole;
        QVERIFY(LoadGridRows(whole, DM_data->db(), form.list.sql, form.list.values));
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 1000);
        QCOMPARE(shown->fields().size(), whole.fields().size());
        for (int row = 0; row < whole.recordCount(); ++row)
            for (int field = 0; field < whole.fields().size(); ++field)
                QCOMPARE(shown->value(row, field), whole.value(row, field));
        QCOMPARE(form.StatusSums->text(), QStringLiteral("金额：") + whole.total(QStringLiteral("amount")).toString(2));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
        QVERIFY(!form.DBGrid1->isReading());
    }

    // The rows growing (the scroll bars' range changing, the bar shown) and
    // a clock's ticking do not stop the reading from handing the event loop
    // on: a turn of the wheel while it reads scrolls the rows shown before
    // the rest has come.
    void scrollsWhileReading()
    {
        StreamedList form;
        form.list = bursts(3000, QStringLiteral("a"));
        form.resize(600, 300);
        form.show();
        // clicked as a user clicks: on a window already active (its
        // activation would take the rest of the rows first)
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // a clock ticking meanwhile, as the main window's does
        QTimer clock;
        int ticks = 0;
        connect(&clock, &QTimer::timeout, &form, [&] { ++ticks; });
        clock.start(20);
        QScrollBar* bar = form.DBGrid1->verticalScrollBar();
        QList<int> scrolled;  // where the rows stood at each piece
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) {
            if (rows == 0)
                return;
            scrolled << bar->value();
            QWidget* viewport = form.DBGrid1->viewport();
            const QPointF at = viewport->rect().center();
            QCoreApplication::postEvent(viewport, new QWheelEvent(at, viewport->mapToGlobal(at), {}, {0, -120},
                                                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                                                  false));
        });
        form.BtnQuery->click();
        QCOMPARE(form.DBGrid1->recordCount(), 3000);
        // the turns still taken as the last pieces come (the first ones may
        // stop at the few rows shown)
        QVERIFY2(scrolled.size() >= 4, qPrintable(QString::number(scrolled.size())));
        QVERIFY2(scrolled.last() > scrolled[1], qPrintable(QStringLiteral("%1 → %2").arg(scrolled[1]).arg(scrolled.last())));
        QVERIFY(ticks > 0);
        // the end leaves the rows where they were scrolled, the first current
        QVERIFY2(bar->value() >= scrolled.last(), qPrintable(QString::number(bar->value())));
        QCOMPARE(form.DBGrid1->currentIndex().row(), 0);
    }

    // A row the user chose while the rows came stays current at the end,
    // and a 查询 read at once makes its first row current again.
    void aRowChosenWhileReadingStays()
    {
        StreamedList form;
        form.list = bursts(1000, QStringLiteral("a"));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        atFirstRows(form, [&](int rows) { form.DBGrid1->setCurrentRow(rows - 1); });
        form.BtnQuery->click();
        QCOMPARE(form.DBGrid1->recordCount(), 1000);
        const int chosen = form.DBGrid1->currentIndex().row();
        QVERIFY2(chosen > 0, qPrintable(QString::number(chosen)));
        form.DBGrid1->setStreamed(false);
        form.BtnQuery->click();
        QCOMPARE(form.DBGrid1->currentIndex().row(), 0);
    }

    // The server's rows keep coming while the window is busy (a slow paint,
    // a long handler): the next showing holds what came meanwhile, not only
    // what the connection's buffers could hold.
    void readsOnWhileTheWindowIsBusy()
    {
        StreamedList form;
        form.list = bursts(3000, QStringLiteral("a"));
        form.show();
        QList<int> pieces;
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) {
            if (rows == 0)
                return;
            pieces << rows;
            // busy for ten of the statement's bursts of 100 rows
            if (pieces.size() == 1)
                QThread::msleep(500);
        });
        form.BtnQuery->click();
        QCOMPARE(form.DBGrid1->recordCount(), 3000);
        QVERIFY(!pieces.isEmpty());
        const int next = pieces.size() > 1 ? pieces[1] : 3000;
        QVERIFY2(next - pieces.first() >= 500, qPrintable(QStringLiteral("%1 → %2").arg(pieces.first()).arg(next)));
    }

    // A statement run while a list reads (whatever asks for the program's
    // connection) first waits for the rest: it answers, and the list ends
    // whole.
    void aStatementWhileReadingWaitsForTheRest()
    {
        StreamedList form;
        form.list = bursts(1000, QStringLiteral("a"));
        form.show();
        int answer = 0;
        int shownThen = 0;
        atFirstRows(form, [&](int rows) {
            shownThen = rows;
            answer = session->count(QStringLiteral("select 41 + 1"));
        });
        form.BtnQuery->click();
        QCOMPARE(answer, 42);
        QVERIFY(shownThen < 1000);
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 1000);
        for (int row = 0; row < shown->recordCount(); ++row)
            QCOMPARE(shown->value(row, 0).toInt(), row + 1);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
    }

    // A title clicked while the list reads sorts the whole list: the click
    // is handed on once the rest is in.
    void aSortWhileReadingSortsTheWholeList()
    {
        StreamedList form;
        form.list = bursts(1000, QStringLiteral("a"));
        form.show();
        const auto clicked = atFirstRows(form, [&](int) {
            // twice on 序号: ascending, then descending
            QHeaderView* header = form.DBGrid1->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(0) + 5, header->height() / 2);
            for (int i = 0; i < 2; ++i) {
                QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
            }
        });
        form.BtnQuery->click();
        QVERIFY(*clicked);
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 1000);
        QTRY_COMPARE(shown->value(0, 0).toInt(), 1000);
        for (int row = 0; row < shown->recordCount(); ++row)
            QCOMPARE(shown->value(row, 0).toInt(), 1000 - row);
    }

    void aQueryWhileReadingShowsOnlyItsRows()
    {
        StreamedList form;
        form.list = bursts(1000, QStringLiteral("first"));
        form.show();
        const auto asked = atFirstRows(form, [&](int) {
            form.list = bursts(300, QStringLiteral("second"));
            form.BtnQuery->click();
        });
        form.BtnQuery->click();
        QVERIFY(*asked);
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 300);
        const int pad = shown->fieldIndex(QStringLiteral("pad"));
        for (int row = 0; row < shown->recordCount(); ++row) {
            QVERIFY(shown->value(row, pad).toString().startsWith(QLatin1String("second")));
            QCOMPARE(shown->value(row, 0).toInt(), row + 1);
        }
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：300条"));
        // the abandoned reading left nothing on the connection
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }

    // A second 查询 with a row chosen streams as the first did: the rows
    // cleared and the row button turned off by the list itself end nothing,
    // and the new count never stands over the old rows.
    void aSecondQueryStreamsToo()
    {
        ListWithRowButton form;
        // long enough that the list read again streams too (a short one is read whole)
        form.list = bursts(5000, QStringLiteral("first"));
        form.show();
        form.BtnQuery->click();
        QCOMPARE(form.DBGrid1->recordCount(), 5000);
        form.DBGrid1->setCurrentRow(5);
        QVERIFY(form.RowButton->isEnabled());
        form.list = bursts(1000, QStringLiteral("second"));
        // a clock ticks on while the window answers; a window frozen on the
        // reading gives it no turn
        QTimer clock;
        int ticks = 0;
        connect(&clock, &QTimer::timeout, &form, [&] { ++ticks; });
        clock.start(20);
        QList<int> pieces;
        QStringList firstShown;
        const int pad = form.DBGrid1->gridModel()->fieldIndex(QStringLiteral("pad"));
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) {
            pieces << rows;
            const GridModel* shown = form.DBGrid1->gridModel();
            for (int row = 0; row < shown->recordCount(); ++row)
                if (!shown->value(row, pad).toString().startsWith(QLatin1String("second")))
                    firstShown << QString::number(row);
        });
        form.BtnQuery->click();
        QVERIFY2(pieces.size() >= 2 && pieces.first() < 1000,
                 qPrintable(QStringLiteral("pieces: %1").arg(pieces.size())));
        QVERIFY2(ticks > 0, "the window did not answer while the second reading came");
        QVERIFY2(firstShown.isEmpty(), qPrintable(QStringLiteral("the first reading's rows shown: ") + firstShown.mid(0, 5).join(u' ')));
        QCOMPARE(form.DBGrid1->recordCount(), 1000);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
    }

    void aFailureHalfWayLeavesNoList()
    {
        MessageRecorder messages;
        StreamedList form;
        form.list = bursts(1000, QStringLiteral("a"), 650);
        form.show();
        int shownBefore = 0;
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) { shownBefore = qMax(shownBefore, rows); });
        form.BtnQuery->click();
        QVERIFY(shownBefore > 0);
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(form.DBGrid1->lastError().databaseText().contains(QStringLiteral("division by zero")));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("division by zero")));
        QCOMPARE(form.StatusSums->text(), QString());
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：0条"));
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }

    void closingWhileReading()
    {
        QPointer<StreamedList> form = new StreamedList;
        form->list = bursts(1000, QStringLiteral("a"));
        form->show();
        connect(form->DBGrid1, &DataGrid::rowsArriving, form, [&](int rows) {
            if (rows > 0 && !form->isClosing())
                form->BtnClose->click();
        });
        form->BtnQuery->click();
        QVERIFY(form && form->isClosing());
        QVERIFY(form->DBGrid1->wasAbandoned());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }
};

VELMORA_TEST_MAIN(StreamedListTest)
#include "tst_streamed_list.moc"
