// A query list whose statement runs long reads beside the window, on a
// connection of its own: it shows its first rows while the rest comes, ends
// as the whole reading, and while it reads (held open on a lock the test
// holds) the window answers, a save, a timer's query and another list run at
// once on the program's connection, the list's own tools that want the whole
// list are off, a new 查询 or 关闭 stops its statement on the server at once,
// a reading whose connection goes is read once more, and a failure leaves
// no list.
#include "core/DataModule.h"
#include "core/LibpqConnection.h"
#include "core/Transaction.h"
#include "tests/support/HeldReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/GridResult.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryListForm.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>
#include <QSqlError>
#include <algorithm>
#include <functional>
#include <memory>

using HeldReading::Holder;
using HeldReading::StreamedList;
using HeldReading::bursts;

namespace {
// What must come comes long before this, however busy the machine.
constexpr int Wide = 60000;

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

// A list whose tool that acts on the whole list is on while it has rows,
// as members set theirs when the current row changes.
class ListWithListTool : public StreamedList
{
protected:
    void updateRowButtons() override { Toolbar->BtnSearch->setEnabled(DBGrid1->recordCount() > 0); }
};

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

// The list's reading and what follows it are done: the count stands.
bool queried(const StreamedList& form)
{
    return !form.DBGrid1->isReading() && form.StatusTotal->text().startsWith(QStringLiteral("合计"));
}

// A clock of the window's: its ticks show the event loop turning.
struct Ticks
{
    QTimer clock;
    int count = 0;
    Ticks()
    {
        QObject::connect(&clock, &QTimer::timeout, [this] { ++count; });
        clock.start(20);
    }
};

// A marker of a statement no other run of the cluster's log has.
QString uniqueMarker(const QString& what)
{
    static int made = 0;
    return QStringLiteral("%1-%2-%3").arg(what, DM_data->DBName).arg(++made);
}

// The held reading shows its first rows (of the 200 before the lock, those
// the server has sent) and waits on the lock.
bool heldAtItsFirstRows(const StreamedList& list, const Holder& lock)
{
    return list.DBGrid1->recordCount() > 0 && list.DBGrid1->isReading() && lock.waiting() == 1;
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

    // A reading held open on a lock: the window answers meanwhile, a save
    // in another tab and a timer's query run at once, once; the end (its
    // last row, a new 查询, 关闭) comes at once, the statement stopped on the
    // server while the lock is still held.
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
        Holder lock(*session);
        QVERIFY(lock.isHeld());

        QTabWidget tabs;
        auto* list = new StreamedList;
        auto* other = new SavingTab;
        tabs.addTab(list, QStringLiteral("流式列表"));
        tabs.addTab(other, QStringLiteral("另一页"));
        tabs.resize(800, 500);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const QString marker = uniqueMarker(QStringLiteral("answering"));
        list->list = HeldReading::statement(marker);
        auto* condition = list->findChild<QLineEdit*>(QStringLiteral("EdtNote"));
        QVERIFY(condition);

        list->BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(*list, lock), Wide);
        // a tab switch and a condition typed act at once
        clickTab(tabs, 1);
        QCOMPARE(tabs.currentIndex(), 1);
        clickTab(tabs, 0);
        QTest::keyClicks(condition, QStringLiteral("abc"));
        QCOMPARE(condition->text(), QStringLiteral("abc"));
        // 保存 in another tab writes at once, once
        clickTab(tabs, 1);
        QTest::mouseClick(other->BtnSave, Qt::LeftButton);
        QCOMPARE(other->started, 1);
        QCOMPARE(other->saved, 1);
        // a timer whose slot queries answers at once
        int answer = 0;
        QTimer::singleShot(0, list, [&] { answer = session->count(QStringLiteral("select 41 + 1")); });
        QTRY_COMPARE_WITH_TIMEOUT(answer, 42, Wide);
        // all of it while the reading held on
        QVERIFY(!lock.releasedBySafety());
        QVERIFY(heldAtItsFirstRows(*list, lock));
        QCOMPARE(session->count(QStringLiteral("select count(*) from streamed_saves")), 1);

        clickTab(tabs, 0);
        const GridModel* rows = list->DBGrid1->gridModel();
        if (ending == QLatin1String("lock released")) {
            lock.release();
            QTRY_VERIFY_WITH_TIMEOUT(queried(*list), Wide);
            QCOMPARE(rows->recordCount(), 1000);
            QCOMPARE(rows->value(999, 0).toInt(), 1000);
            GridModel whole;
            QVERIFY(LoadGridRows(whole, DM_data->db(), list->list.sql, list->list.values));
            QCOMPARE(list->StatusSums->text(),
                     QStringLiteral("金额：") + whole.total(QStringLiteral("amount")).toString(2));
            QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：1000条"));
            return;
        }
        if (ending == QStringLiteral("查询")) {
            list->list = bursts(300, QStringLiteral("second"));
            QTest::mouseClick(list->BtnQuery, Qt::LeftButton);
        } else {
            QTest::mouseClick(list->BtnClose, Qt::LeftButton);
        }
        // the held statement stopped on the server, the lock still held
        QTRY_COMPARE_WITH_TIMEOUT(lock.waiting(), 0, Wide);
        QVERIFY(lock.isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(Holder::cancelLogged(marker), Wide);
        if (ending == QStringLiteral("查询")) {
            QTRY_VERIFY_WITH_TIMEOUT(queried(*list), Wide);
            QCOMPARE(rows->recordCount(), 300);
            QVERIFY(rows->value(0, rows->fieldIndex(QStringLiteral("pad"))).toString().startsWith(QLatin1String("second")));
            QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：300条"));
            QVERIFY(lock.isHeld());
        } else {
            QVERIFY(list->DBGrid1->wasAbandoned());
        }
    }

    // Another list's 查询 while a list reads runs at once, to its count and
    // sums; the first list ends as its own reading.
    void anotherListReadsWhileOneIsHeld()
    {
        Holder lock(*session);
        QTabWidget tabs;
        auto* first = new StreamedList;
        auto* second = new StreamedList;
        tabs.addTab(first, QStringLiteral("第一"));
        tabs.addTab(second, QStringLiteral("第二"));
        tabs.resize(800, 500);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        first->list = HeldReading::statement(QStringLiteral("first-of-two"));
        second->list = bursts(300, QStringLiteral("second"));
        first->BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(*first, lock), Wide);
        clickTab(tabs, 1);
        QTest::mouseClick(second->BtnQuery, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(queried(*second), Wide);
        QCOMPARE(second->StatusTotal->text(), QStringLiteral("合计：300条"));
        QVERIFY(heldAtItsFirstRows(*first, lock));
        QVERIFY(first->StatusTotal->text().startsWith(QStringLiteral("正在读取：")));
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(*first), Wide);
        QCOMPARE(first->StatusTotal->text(), QStringLiteral("合计：1000条"));
        QCOMPARE(second->StatusTotal->text(), QStringLiteral("合计：300条"));
    }

    // A press whose handler queries (a tab shown for the first time writes
    // its log row) is answered while the list reads, and its release comes
    // after it.
    void aPressThatQueriesIsAnsweredWhileAListReads()
    {
        Holder lock(*session);
        struct PressQueries : QTabBar
        {
            TestSession* session = nullptr;
            bool inPress = false;
            bool releasedInPress = false;
            int released = 0;
            int answer = 0;
            void mousePressEvent(QMouseEvent* event) override
            {
                inPress = true;
                answer = session->count(QStringLiteral("select 41 + 1"));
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
        auto* bar = new PressQueries;
        bar->session = session.get();
        bar->addTab(QStringLiteral("一"));
        bar->addTab(QStringLiteral("二"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(list);
        window.resize(800, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->list = HeldReading::statement(QStringLiteral("press"));
        list->BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(*list, lock), Wide);
        // as the window system sends them: both queued
        const QPoint at = bar->tabRect(1).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(bar, new QMouseEvent(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                              : Qt::NoButton,
                                                             Qt::NoModifier));
        QTRY_COMPARE_WITH_TIMEOUT(bar->released, 1, Wide);
        QCOMPARE(bar->answer, 42);
        QVERIFY(!bar->releasedInPress);
        QCOMPARE(bar->currentIndex(), 1);
        QVERIFY(heldAtItsFirstRows(*list, lock));
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(*list), Wide);
    }

    void endsAsTheWholeReading()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("whole"));
        form.show();
        QList<int> pieces;
        QStringList totals, sums;
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) {
            if (rows == 0)
                return;
            pieces << rows;
            totals << form.StatusTotal->text();
            sums << form.StatusSums->text();
        });
        form.BtnQuery->click();
        // shown in pieces while the rest is held back, the sums left for the end
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(form, lock), Wide);
        QVERIFY(!pieces.isEmpty());
        QVERIFY(pieces.first() > 0 && pieces.first() <= 200);
        QCOMPARE(totals.first(), QStringLiteral("正在读取：%1条").arg(pieces.first()));
        QCOMPARE(sums.first(), QString());
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        // the count only growing, to the whole
        QVERIFY(std::is_sorted(pieces.cbegin(), pieces.cend()));
        QVERIFY(std::all_of(sums.cbegin(), sums.cend(), [](const QString& sum) { return sum.isEmpty(); }));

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
    }

    // The rows growing (the scroll bars' range changing, the bar shown) and
    // a clock's ticking do not stop the reading: a turn of the wheel while
    // it reads scrolls the rows shown before the rest has come.
    void scrollsWhileReading()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("scrolls"));
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Ticks ticks;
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
        // the turns taken showing after showing while the rest is held back
        // (the first ones may stop at the few rows shown)
        QTRY_VERIFY_WITH_TIMEOUT(scrolled.size() >= 4 && scrolled.last() > scrolled[1], Wide);
        QVERIFY(heldAtItsFirstRows(form, lock));
        QVERIFY(ticks.count > 0);
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.DBGrid1->recordCount(), 1000);
        // the end leaves the rows where they were scrolled, the first current
        QVERIFY2(bar->value() >= scrolled.last(), qPrintable(QString::number(bar->value())));
        QCOMPARE(form.DBGrid1->currentIndex().row(), 0);
    }

    // A row the user chose while the rows came stays current at the end,
    // and a 查询 read at once makes its first row current again.
    void aRowChosenWhileReadingStays()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("chosen"));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(form, lock) && form.DBGrid1->recordCount() > 1, Wide);
        const int chosen = form.DBGrid1->recordCount() - 1;
        form.DBGrid1->setCurrentRow(chosen);
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.DBGrid1->recordCount(), 1000);
        QCOMPARE(form.DBGrid1->currentIndex().row(), chosen);
        form.DBGrid1->setStreamed(false);
        form.BtnQuery->click();
        QVERIFY(queried(form));
        QCOMPARE(form.DBGrid1->currentIndex().row(), 0);
    }

    // The server's rows keep coming while the window is busy (a slow paint,
    // a long handler): the statement sends all its rows, far more than the
    // connection's buffers hold, while the window's thread is held, and the
    // next showing holds what came meanwhile.
    void readsOnWhileTheWindowIsBusy()
    {
        Holder lock(*session);
        StreamedList form;
        const QString marker = uniqueMarker(QStringLiteral("busy"));
        form.list = HeldReading::statement(marker);
        form.show();
        // whether the server still runs the statement, asked on the program's connection
        const auto running = [&] {
            return session->count(QStringLiteral("select count(*) from pg_stat_activity where pid <> pg_backend_pid() "
                                                 "and state = 'active' and strpos(query, ?) > 0"),
                                  {marker})
                   > 0;
        };
        QList<int> pieces;
        bool sentWhileBusy = false;
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) {
            if (rows == 0)
                return;
            pieces << rows;
            if (pieces.size() > 1)
                return;
            // busy, the event loop held, from the first rows until the
            // server has sent the last (a fail-safe lets go should it not)
            lock.release();
            for (int look = 0; look < 12000 && !sentWhileBusy; ++look) {
                sentWhileBusy = !running();
                if (!sentWhileBusy)
                    QThread::msleep(5);
            }
        });
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QVERIFY(sentWhileBusy);
        QCOMPARE(form.DBGrid1->recordCount(), 1000);
        QVERIFY(!pieces.isEmpty());
        QVERIFY(pieces.first() <= 200);
        const int next = pieces.size() > 1 ? pieces[1] : 1000;
        QVERIFY2(next - pieces.first() >= 500, qPrintable(QStringLiteral("%1 → %2").arg(pieces.first()).arg(next)));
    }

    // A statement run while a list reads (whatever asks for the program's
    // connection) answers at once, the list still reading, and the list
    // ends whole.
    void aStatementWhileReadingRunsAtOnce()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("statement"));
        form.show();
        int answer = 0;
        bool stillReading = false;
        const auto asked = atFirstRows(form, [&](int) {
            answer = session->count(QStringLiteral("select 41 + 1"));
            stillReading = form.DBGrid1->isReading();
        });
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(*asked, Wide);
        QCOMPARE(answer, 42);
        QVERIFY(stillReading);
        QVERIFY(heldAtItsFirstRows(form, lock));
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 1000);
        for (int row = 0; row < shown->recordCount(); ++row)
            QCOMPARE(shown->value(row, 0).toInt(), row + 1);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
    }

    // A reading's own connection is the program's session again: its zone
    // and its operator (the data scope every report reads); one whose zone
    // cannot be set reads nothing and says so.
    void aReadingConnectionIsTheProgramsSession()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        const QString settings =
            QStringLiteral("select current_setting('TimeZone') || '|' || current_setting('velmora.operator', true) as s");
        const QString programs = session->text(settings);
        QVERIFY(programs.endsWith(QStringLiteral("|ADMIN")));
        GridReader same(SessionRecipeOf(DM_data->db()), settings, {});
        same.readToEnd();
        const GridReading read = same.reading();
        QCOMPARE(read.outcome, GridReading::Read);
        QCOMPARE(read.rows->value(0, 0).toString(), programs);

        SessionRecipe zoneless = SessionRecipeOf(DM_data->db());
        zoneless.zones = {QStringLiteral("Nowhere/Never")};
        GridReader refused(zoneless, settings, {});
        refused.readToEnd();
        const GridReading none = refused.reading();
        QCOMPARE(none.outcome, GridReading::Failed);
        QVERIFY(!none.rows);
        QVERIFY2(none.error.text().contains(QStringLiteral("时区或操作员")), qPrintable(none.error.text()));
    }

    // A list read inside a step's transaction (a dialog of a save) reads on
    // the program's connection, whole: it sees the step's own rows.
    void aReadingInsideATransactionIsReadWhole()
    {
        QVERIFY(session->exec(QStringLiteral("truncate streamed_saves")));
        StreamedList form;
        form.list = {QStringLiteral("select 1 as n, 1.25::numeric(18,4) as amount, note as pad from streamed_saves"), {}};
        form.show();
        QSqlDatabase db = DM_data->db();
        Transaction step(db);
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("insert into streamed_saves(note) values ('in the step')")));
        form.BtnQuery->click();
        QVERIFY(!form.DBGrid1->isReading());
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1条"));
    }

    // While the list reads, what acts on its rows as a whole is off: a
    // title's sort, a row's double click, 搜索 and 导出; after the last row
    // they act on the whole list, and 退出 and 查询 stay on throughout.
    void theListsToolsWaitForItsLastRow()
    {
        Holder lock(*session);
        DM_data->RightExport = true;
        ListWithListTool form;
        form.list = HeldReading::statement(QStringLiteral("tools"));
        form.resize(800, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        int doubleClicks = 0;
        connect(form.DBGrid1, &DataGrid::doubleClicked, &form, [&] { ++doubleClicks; });
        int menus = 0;
        form.DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(form.DBGrid1, &QWidget::customContextMenuRequested, &form, [&] { ++menus; });
        const auto rowMenu = [&] {
            QWidget* viewport = form.DBGrid1->viewport();
            QContextMenuEvent mouse(QContextMenuEvent::Mouse, viewport->rect().center());
            QCoreApplication::sendEvent(viewport, &mouse);
            QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5));
            QCoreApplication::sendEvent(form.DBGrid1, &key);
        };
        QHeaderView* header = form.DBGrid1->horizontalHeader();
        const QPoint title(header->sectionViewportPosition(0) + 5, header->height() / 2);
        const auto clickTitle = [&] {
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, title);
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, title);
        };
        const auto doubleClickRow = [&] {
            const QRect cell = form.DBGrid1->visualRect(form.DBGrid1->gridModel()->index(1, 0));
            QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        };
        QVERIFY(form.Toolbar->BtnSearch->isEnabled());
        QVERIFY(form.Toolbar->BtnExport->isEnabled());
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(form, lock), Wide);
        clickTitle();
        doubleClickRow();
        rowMenu();
        // a row chosen turns on nothing that acts on the list
        form.DBGrid1->setCurrentRow(3);
        QCOMPARE(form.DBGrid1->gridModel()->value(0, 0).toInt(), 1);
        QCOMPARE(doubleClicks, 0);
        QCOMPARE(menus, 0);
        QVERIFY(!form.Toolbar->BtnSearch->isEnabled());
        QVERIFY(!form.Toolbar->BtnExport->isEnabled());
        QVERIFY(form.Toolbar->BtnExit->isEnabled());
        QVERIFY(form.BtnQuery->isEnabled());
        QVERIFY(form.BtnClose->isEnabled());

        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 1000);
        QCOMPARE(shown->value(0, 0).toInt(), 1);
        QVERIFY(form.Toolbar->BtnSearch->isEnabled());
        QVERIFY(form.Toolbar->BtnExport->isEnabled());
        // twice on 序号: ascending, then descending, over every row
        clickTitle();
        clickTitle();
        for (int row = 0; row < shown->recordCount(); ++row)
            QCOMPARE(shown->value(row, 0).toInt(), 1000 - row);
        doubleClickRow();
        QCOMPARE(doubleClicks, 1);
        rowMenu();
        QCOMPARE(menus, 2);
    }

    void aQueryWhileReadingShowsOnlyItsRows()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("first"));
        form.show();
        const auto asked = atFirstRows(form, [&](int) {
            form.list = bursts(300, QStringLiteral("second"));
            form.BtnQuery->click();
        });
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(*asked && queried(form), Wide);
        const GridModel* shown = form.DBGrid1->gridModel();
        QCOMPARE(shown->recordCount(), 300);
        const int pad = shown->fieldIndex(QStringLiteral("pad"));
        for (int row = 0; row < shown->recordCount(); ++row) {
            QVERIFY(shown->value(row, pad).toString().startsWith(QLatin1String("second")));
            QCOMPARE(shown->value(row, 0).toInt(), row + 1);
        }
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：300条"));
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }

    // 查询 pressed again and again before the first row has come: each
    // press stops the reading before it on the server, one statement is
    // left, the window answers throughout, and the last one's rows come.
    void queryPressedAgainBeforeTheFirstRow()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("again"), 1000, 1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Ticks ticks;
        for (int press = 0; press < 6; ++press) {
            QTest::mouseClick(form.BtnQuery, Qt::LeftButton);
            QCOMPARE(form.StatusTotal->text(), QStringLiteral("正在读取：0条"));
            QTRY_COMPARE_WITH_TIMEOUT(lock.waiting(), 1, Wide);
        }
        const int before = ticks.count;
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count > before, Wide);
        QCOMPARE(lock.waiting(), 1);
        QVERIFY(form.DBGrid1->isReading());
        QVERIFY(lock.isHeld() && !lock.releasedBySafety());
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
    }

    // A new 查询 shows that it reads from the click: no rows and no count or
    // sums of the list before.
    void theFootSaysItReadsFromTheClick()
    {
        Holder lock(*session);
        StreamedList form;
        form.list = bursts(300, QStringLiteral("before"));
        form.show();
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：300条"));
        QVERIFY(!form.StatusSums->text().isEmpty());
        form.list = HeldReading::statement(QStringLiteral("foot"), 1000, 1);
        form.BtnQuery->click();
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("正在读取：0条"));
        QCOMPARE(form.StatusSums->text(), QString());
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(lock.isHeld());
    }

    // A reading whose connection the server ends (the terminal list's 删除,
    // a restart) is read once more on a new connection, streamed; ended
    // again, the foot says so and no rows stand.  The program's own
    // connection is untouched.
    void aReadingWhoseConnectionGoesIsReadOnceMore_data()
    {
        QTest::addColumn<int>("ended");
        QTest::newRow("ended once") << 1;
        QTest::newRow("ended twice") << 2;
    }

    void aReadingWhoseConnectionGoesIsReadOnceMore()
    {
        QFETCH(int, ended);
        Holder lock(*session);
        MessageRecorder messages;
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("lost"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int backend = session->count(QStringLiteral("select pg_backend_pid()"));
        Ticks ticks;
        form.BtnQuery->click();
        // Each reading is told by its server process: until the grid has
        // taken the end of the one before, its rows, its reading and the
        // ended process still waiting on the lock would pass for the next.
        // Once seen held, a reading stays the one to end: the look that saw
        // it decides, not a second look a moment later.
        int endedPid = -1;
        int heldPid = -1;
        const auto heldOnANewProcess = [&] {
            if (heldPid < 0 || heldPid == endedPid) {
                const int pid = lock.waitingPid();
                if (pid > 0 && pid != endedPid && heldAtItsFirstRows(form, lock))
                    heldPid = pid;
            }
            return heldPid > 0 && heldPid != endedPid;
        };
        const auto state = [&] {
            return QStringLiteral("rows %1, reading %2, waiting %3 (process %4, the ended one %5)")
                .arg(form.DBGrid1->recordCount())
                .arg(form.DBGrid1->isReading())
                .arg(lock.waiting())
                .arg(lock.waitingPid())
                .arg(endedPid);
        };
        for (int time = 0; time < ended; ++time) {
            QTRY_VERIFY2_WITH_TIMEOUT(heldOnANewProcess(), qPrintable(state()), Wide);
            endedPid = heldPid;
            QCOMPARE(lock.endWaiting(), 1);
            // the window answers meanwhile
            const int before = ticks.count;
            QTRY_VERIFY_WITH_TIMEOUT(ticks.count > before, Wide);
        }
        if (ended == 1) {
            // read again, streamed: its first rows while the lock holds
            QTRY_VERIFY2_WITH_TIMEOUT(heldOnANewProcess(), qPrintable(state()), Wide);
            lock.release();
            QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
            QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
            QCOMPARE(form.DBGrid1->recordCount(), 1000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
            QCOMPARE(form.DBGrid1->recordCount(), 0);
            QVERIFY2(form.StatusSums->text().contains(QStringLiteral("断开")), qPrintable(form.StatusSums->text()));
            // the ended process leaves the server's list of sessions as it exits
            QTRY_COMPARE_WITH_TIMEOUT(lock.waiting(), 0, Wide);
            QVERIFY(messages.messages().isEmpty());
        }
        QCOMPARE(session->count(QStringLiteral("select pg_backend_pid()")), backend);
    }

    // A reading connection the server refuses (its connection limit) leaves
    // the list saying so at its foot, no box, nothing held.
    void aRefusedReadingConnectionSaysSoAtTheFoot()
    {
        MessageRecorder messages;
        StreamedList form;
        form.list = bursts(300, QStringLiteral("refused"));
        form.show();
        const QString database = session->text(QStringLiteral("select current_database()"));
        // the program's own sessions only: an autovacuum worker on the
        // database counted here and gone by the 查询 would leave room for
        // the reading connection
        const int open = session->count(QStringLiteral("select count(*) from pg_stat_activity where "
                                                       "datname = current_database() and backend_type = 'client backend'"));
        QVERIFY(session->database().exec(QStringLiteral("alter database \"%1\" connection limit %2").arg(database).arg(open)));
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QVERIFY(session->database().exec(QStringLiteral("alter database \"%1\" connection limit -1").arg(database)));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY2(form.StatusSums->text().contains(QStringLiteral("too many connections")),
                 qPrintable(form.StatusSums->text()));
        QVERIFY(messages.messages().isEmpty());
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：300条"));
        QCOMPARE(form.StatusSums->text(), QStringLiteral("金额：") + QStringLiteral("56437.50"));
    }

    // A second 查询 with a row chosen streams as the first did: the rows
    // cleared and the row button turned off by the list itself end nothing,
    // and the new count never stands over the old rows.
    void aSecondQueryStreamsToo()
    {
        Holder lock(*session);
        ListWithRowButton form;
        // long enough that the list read again streams too (a short one is read whole)
        form.list = bursts(5000, QStringLiteral("first"));
        form.show();
        form.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.DBGrid1->recordCount(), 5000);
        form.DBGrid1->setCurrentRow(5);
        QVERIFY(form.RowButton->isEnabled());
        form.list = HeldReading::statement(QStringLiteral("second"));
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
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(form, lock), Wide);
        QVERIFY(!pieces.isEmpty());
        QCOMPARE(pieces.first(), 0);
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QVERIFY2(firstShown.isEmpty(), qPrintable(QStringLiteral("the first reading's rows shown: ") + firstShown.mid(0, 5).join(u' ')));
        QCOMPARE(form.DBGrid1->recordCount(), 1000);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1000条"));
    }

    void aFailureHalfWayLeavesNoList()
    {
        Holder lock(*session);
        MessageRecorder messages;
        StreamedList form;
        form.list = HeldReading::statement(QStringLiteral("fails"), 1000, 201, 650);
        form.show();
        int shownBefore = 0;
        connect(form.DBGrid1, &DataGrid::rowsArriving, &form, [&](int rows) { shownBefore = qMax(shownBefore, rows); });
        form.BtnQuery->click();
        // rows shown before the failure comes
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(form, lock), Wide);
        QVERIFY(shownBefore > 0);
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(queried(form), Wide);
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(form.DBGrid1->lastError().databaseText().contains(QStringLiteral("division by zero")));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("division by zero")));
        QCOMPARE(form.StatusSums->text(), QString());
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：0条"));
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }

    // Closing the form stops its statement on the server at once.
    void closingWhileReading()
    {
        Holder lock(*session);
        QPointer<StreamedList> form = new StreamedList;
        const QString marker = uniqueMarker(QStringLiteral("closing"));
        form->list = HeldReading::statement(marker);
        form->show();
        form->BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAtItsFirstRows(*form, lock), Wide);
        QVERIFY(form->close());
        QVERIFY(form->DBGrid1->wasAbandoned());
        QTRY_COMPARE_WITH_TIMEOUT(lock.waiting(), 0, Wide);
        QVERIFY(lock.isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(Holder::cancelLogged(marker), Wide);
        form->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        QCOMPARE(session->count(QStringLiteral("select 41 + 1")), 42);
    }
};

VELMORA_TEST_MAIN(StreamedListTest)
#include "tst_streamed_list.moc"
