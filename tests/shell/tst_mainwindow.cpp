#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/Startup.h"
#include "shell/UntMain.h"
#include "shell/UntTonggao.h"
#include "shell/WorkArea.h"
#include "shell/ulogin.h"
#include "tests/support/FormDriver.h"
#include "tests/support/HeldReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/TBtnImage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// What must come comes long before this, however busy the machine.
constexpr int Wide = 60000;

// A module form with an exit button, as every module form has.
class TestForm : public ModuleForm
{
    Q_OBJECT
public:
    // Builds the smallest form the work area can dock. The caption serves as tab text and, unless
    // logModule is overridden, as the name in the log rows.
    TestForm(QWidget* parent, const QString& caption) : ModuleForm(parent)
    {
        setCaption(caption);
        auto* exit = new QPushButton(QStringLiteral("退出"), this);
        // The tests find the button by this object name, so renaming it makes their clicks miss.
        exit->setObjectName(QStringLiteral("BtnExit"));
        // The click goes through the form's own way of closing, which writes an exit row and
        // leaves the freeing of the sheet to the timer, unlike the tab close button.
        connect(exit, &QPushButton::clicked, this, &ModuleForm::requestClose);
        (new QVBoxLayout(this))->addWidget(exit);
    }
};
// Each form needs a Q_OBJECT of its own. Without it the forms would share TestForm's meta-object,
// and neither the class names compared below nor a lookup by staticMetaObject could tell them
// apart.
#define TEST_FORM(Name, Caption)                                                   \
    class Name : public TestForm                                                   \
    {                                                                              \
        Q_OBJECT                                                                   \
    public:                                                                        \
        explicit Name(QWidget* parent = nullptr) : TestForm(parent, Caption) {}    \
    };
TEST_FORM(FormA, QStringLiteral("测试甲"))
TEST_FORM(FormB, QStringLiteral("测试乙"))
TEST_FORM(FormC, QStringLiteral("测试丙"))
TEST_FORM(FormD, QStringLiteral("测试丁"))

// A form that logs under a module text other than its caption.
class QueryForm : public TestForm
{
    Q_OBJECT
public:
    // Entering is logged under this caption and leaving under logModule's text, so
    // exitRowNamesTheModuleText can tell which of the two each row took.
    explicit QueryForm(QWidget* parent = nullptr) : TestForm(parent, QStringLiteral("出入库明细")) {}
    QString logModule() const override { return QStringLiteral("出入库查询"); }
};

// Names the class of the form on a sheet, so that tests can follow a form whose index shifts when
// others close. A missing sheet, or one without a docked form such as the home sheet, gives an
// empty string instead of a crash.
QString dockedClass(WorkArea* area, int index)
{
    TDockTabSheet* sheet = area->sheetAt(index);
    return sheet && sheet->DockedForm() ? QString::fromLatin1(sheet->DockedForm()->metaObject()->className())
                                        : QString();
}

// Makes a picture of one colour throughout, so that a single pixel is enough to tell which picture
// a button shows.
QPixmap solid(const QColor& color)
{
    QPixmap p(8, 8);
    p.fill(color);
    return p;
}

// Reads the top left pixel. A null picture gives 0, fully transparent, which equals none of the
// opaque colours the tests compare with.
QRgb firstPixel(const QPixmap& p)
{
    return p.isNull() ? 0 : p.toImage().pixel(0, 0);
}
} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data supplies the rows
// for its namesake, and init and cleanup wrap every row, not just every test.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleAndPanes_data();
    void titleAndPanes();
    void operatorPaneFromStartup();
    void sameClassOpensOneTab();
    void ownExitClosesTabLater_data();
    void ownExitClosesTabLater();
    void closeButton();
    void closeButtonFreesHiddenSheetsAndTimerTouchesNothingElse();
    void modalFormLeavesTabs();
    void exitRowNamesTheModuleText();
    void exitQuestion();
    void closingWhileAListReads_data();
    void closingWhileAListReads();
    void aFormOpensWhileAListReads();
    void announcementOff();
    void announcementRead();
    void announcementFailureIsQuiet();
    void hideNavigation();
    void announcementEditor();
    void skinnedCombosSearchThroughTheWindow_data();
    void skinnedCombosSearchThroughTheWindow();
    void imageButton();
    void topBarMarksThePageShown();
    void loginButtonsAreImages();
    void screenshot();

private:
    int logRows(const QString& remark);
    TFrmMain* newWindow();

    // Declared before the window, so it is destroyed after it: members go in reverse order, and
    // the window must not outlive the session it works with.
    std::unique_ptr<TestSession> m_session;
    // Owns the window made by newWindow. Tests that go through Startup leave it empty.
    std::unique_ptr<TFrmMain> m_main;
};

void TestMainWindow::initTestCase()
{
    // Made once for all tests. Changes to its parameters, rights or tables therefore outlast a
    // test unless init or the test itself puts them back.
    m_session = std::make_unique<TestSession>();
    QVERIFY(m_session->database().isValid());
    QVERIFY(m_session->loginAs(QStringLiteral("ADMIN")));
    RegisterShellTargets();
}

void TestMainWindow::init()
{
    // Turns the announcement off by default; tests that need its timer set this to 1 before they
    // create the window, since the timer's state is checked right after construction.
    m_session->dm().SysParams[1] = 0;
    m_session->dm().FeedbackSent.clear();
    // Deleting first leaves exactly one settings row, so a test that removed the row or changed
    // its texts has no effect on the next. Columns not named here, the announcement among them,
    // fall back to their defaults.
    QVERIFY(m_session->database().exec(QStringLiteral(
        "delete from SysSetInfo; insert into SysSetInfo (Infocode, SoftName, SoftVision, Bcode, Yjtsflag) "
        "values (1, '', '2.0.200306', '', 0)")));
}

void TestMainWindow::cleanup()
{
    // Runs even after a failed check, so no window, timer or docked form reaches into the next
    // test.
    m_main.reset();
}

// Counts log rows with exactly this remark. Tests take the count before acting and expect one
// more, since rows from earlier tests stay in the table. A failed query gives -1, so a check for
// before + 1 cannot pass by accident: -1 would have to equal 0.
int TestMainWindow::logRows(const QString& remark)
{
    QSqlQuery q(m_session->dm().db());
    q.prepare(QStringLiteral("select count(*) from z_sys_log where c_remarks = :r"));
    q.bindValue(QStringLiteral(":r"), remark);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Creates and shows the window, keeping ownership in m_main; callers use the returned pointer and
// must not delete it. Settings read during construction have to be in place before the call.
TFrmMain* TestMainWindow::newWindow()
{
    m_main = std::make_unique<TFrmMain>();
    m_main->show();
    return m_main.get();
}

void TestMainWindow::titleAndPanes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("bcode");
    QTest::addColumn<bool>("feedback");

    // The prefix ends in a space that separates it from the firm's name. With no name that space
    // must go too, hence the trimmed prefix as the expected title in the last two rows.
    const QString prefix = QStringLiteral("Velmora雕塑行业管理系统软件2020.1 ");
    QTest::newRow("names trimmed")
        << "update SysSetInfo set SoftName = '  华东雕塑厂 ', Bcode = ' 0571-8888 ', Yjtsflag = 1"
        << prefix + QStringLiteral("华东雕塑厂") << QStringLiteral("0571-8888") << true;
    // A null in the settings row and a missing row must both end in the same bare title and an
    // empty phone pane, without a message.
    QTest::newRow("null names")
        << "update SysSetInfo set SoftName = null, Bcode = null, Yjtsflag = 0" << prefix.trimmed() << QString() << false;
    QTest::newRow("no settings row") << "delete from SysSetInfo" << prefix.trimmed() << QString() << false;
}

void TestMainWindow::titleAndPanes()
{
    QFETCH(QString, setup);
    QFETCH(QString, title);
    QFETCH(QString, bcode);
    QFETCH(bool, feedback);
    QVERIFY(m_session->database().exec(setup));
    // Installed before the window is built, so that a message raised during construction is caught
    // as well.
    MessageRecorder messages;
    TFrmMain* w = newWindow();
    QCOMPARE(w->windowTitle(), title);
    // Nothing is appended to window titles.
    QCOMPARE(QApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(FormDriver::text(w, QStringLiteral("RSComeTel")), bcode);
    QCOMPARE(w->TimerYijian->isActive(), feedback);
    // A fresh window holds just the home sheet at index 0, which is why the first form opened in
    // the other tests is at index 1.
    QCOMPARE(w->RzPageControl1->count(), 1);
    QCOMPARE(w->RzPageControl1->tabText(0), QStringLiteral("首页导航"));
    QVERIFY(messages.messages().isEmpty());
}

void TestMainWindow::operatorPaneFromStartup()
{
    // the name the login takes from the operator's account
    m_session->dm().LoginUserName = m_session->text(QStringLiteral("select C_username from z_sys_user where C_userid = 'ADMIN'"));
    // Goes through the program's own start instead of newWindow, to cover how the operator's name
    // gets from the login into the pane.
    Startup startup;
    TFrmMain* w = startup.showMainWindow();
    QCOMPARE(FormDriver::text(w, QStringLiteral("ke")),
             QStringLiteral("操作员：ADMIN ") + m_session->dm().LoginUserName.trimmed());
    // the same name as 制单 and the lists give the operator
    QCOMPARE(FormDriver::text(w, QStringLiteral("ke")), QStringLiteral("操作员：ADMIN ") + GetPersonName("ADMIN"));
    QVERIFY(w->isVisible());
    // A long name widens the pane instead of being cut off.
    w->ke->setText(QStringLiteral("操作员：ADMIN 华东雕塑厂系统管理员"));
    // The new width comes from a layout pass, which needs events to be handled; the check below
    // then retries in case one pass is not enough.
    QApplication::processEvents();
    QTRY_VERIFY(w->ke->width() >= w->ke->fontMetrics().horizontalAdvance(w->ke->text()));
    // 145 is the least width of the pane; a longer text may only widen it.
    QVERIFY(w->ke->width() >= 145);
}

// Opens A, B and A again. A sits at index 1 and B at 2, so the second request for A must return
// the same pointer, go back to index 1 and leave the count at 3, home sheet included.
void TestMainWindow::sameClassOpensOneTab()
{
    WorkArea* area = newWindow()->RzPageControl1;
    const int entered = logRows(QStringLiteral("进入测试甲"));
    FormA* first = area->open<FormA>();
    QVERIFY(first);
    area->open<FormB>();
    QCOMPARE(area->currentIndex(), 2);
    FormA* second = area->open<FormA>();
    QCOMPARE(second, first);
    QCOMPARE(area->count(), 3);
    QCOMPARE(area->currentIndex(), 1);
    QCOMPARE(area->tabText(1), QStringLiteral("测试甲"));
    // Brought forward, not opened again.
    QCOMPARE(logRows(QStringLiteral("进入测试甲")), entered + 1);
}

void TestMainWindow::ownExitClosesTabLater_data()
{
    QTest::addColumn<int>("closing");
    QTest::addColumn<QString>("selectedAfter");
    // The indexes count the home sheet: 0 home, 1 A, 2 B, 3 C. Closing 2 leaves home, A, C with C
    // selected; closing 3 leaves home, A, B with B selected.
    QTest::newRow("middle: the next takes its place") << 2 << "FormC";
    QTest::newRow("last: the one before") << 3 << "FormB";
}

void TestMainWindow::ownExitClosesTabLater()
{
    QFETCH(int, closing);
    QFETCH(QString, selectedAfter);
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    area->open<FormA>();
    area->open<FormB>();
    area->open<FormC>();
    area->setCurrentIndex(closing);
    // A QPointer turns null when the form is destroyed, which lets the end of the test prove that
    // the form is gone and not just hidden.
    QPointer<ModuleForm> form = area->sheetAt(closing)->DockedForm();
    // Built before the click, because the form may not be touched once its sheet has been freed.
    const QString remark = QStringLiteral("退出") + form->caption();
    const int before = logRows(remark);

    QVERIFY(FormDriver::click(form, QStringLiteral("BtnExit")));
    QCOMPARE(logRows(remark), before + 1);
    QSqlQuery q(m_session->dm().db());
    // The highest i_id is the newest row, so this reads the one the click has just written.
    QVERIFY(q.exec(QStringLiteral("select c_userid, c_menu from z_sys_log order by i_id desc limit 1")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ADMIN"));
    // Drops the two characters of 退出, leaving the module text: 退出测试乙 becomes 测试乙.
    QCOMPARE(q.value(1).toString(), remark.mid(2));
    // Hidden at once, freed by the close timer: nothing posted frees it (the
    // form's own deletion included), only the timer's turn does.
    QCOMPARE(area->count(), 4);
    QVERIFY(area->isSheetHidden(closing));
    QVERIFY(w->TimerClose->isActive());
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type, since a general pass over posted events can hold
    // them back. Neither call gives the close timer its turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(area->count(), 4);
    QVERIFY(area->isSheetHidden(closing));
    // From here on the event loop runs and the timer can fire; the count then falls from 4 to 3.
    QTRY_COMPARE_WITH_TIMEOUT(area->count(), 3, Wide);
    QVERIFY(form.isNull());
    QCOMPARE(dockedClass(area, area->currentIndex()), selectedAfter);
}

// The window's close button differs from a form's own exit in two ways: the sheet leaves the tabs
// at once, with no wait for the timer, and no exit row is written. On the home sheet it does
// nothing.
void TestMainWindow::closeButton()
{
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    area->open<FormA>();
    QPointer<ModuleForm> b = area->open<FormB>();
    QSqlQuery q(m_session->dm().db());
    QVERIFY(q.exec(QStringLiteral("select count(*) from z_sys_log")) && q.next());
    const int rows = q.value(0).toInt();

    QVERIFY(FormDriver::click(w, QStringLiteral("BtnTabClose")));
    QCOMPARE(area->count(), 2);
    // The sheet has already left the tabs, but the form is destroyed through a deferred deletion,
    // which has to be delivered before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(b.isNull());
    QCOMPARE(dockedClass(area, area->currentIndex()), QStringLiteral("FormA"));
    QVERIFY(q.exec(QStringLiteral("select count(*) from z_sys_log")) && q.next());
    // Counts all rows and not just those with an exit remark, so that a row under another text
    // would be noticed too.
    QCOMPARE(q.value(0).toInt(), rows);

    area->setCurrentIndex(0);
    // Called with the home sheet current: the count, the selection and the sheet itself must stay
    // as they are.
    w->RzPageControl1Close();
    QCOMPARE(area->count(), 2);
    QCOMPARE(area->currentIndex(), 0);
    QCOMPARE(area->widget(0), w->TabSheet1);
}

// Two sheets wait hidden for the timer when the close button is pressed on a third. The button
// must sweep up the waiting ones as well, and the timer, firing later, must not take the sheet
// that has moved into a freed index.
void TestMainWindow::closeButtonFreesHiddenSheetsAndTimerTouchesNothingElse()
{
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    QPointer<ModuleForm> a = area->open<FormA>();
    QPointer<ModuleForm> b = area->open<FormB>();
    area->open<FormC>();
    area->open<FormD>();
    // Each form is made current before it asks to close, as it would be if the user clicked its
    // exit button.
    area->setCurrentIndex(1);
    a->requestClose();
    area->setCurrentIndex(2);
    b->requestClose();
    QVERIFY(area->isSheetHidden(1) && area->isSheetHidden(2));
    area->setCurrentIndex(3);

    // Set up before the close, so that the count of 0 below proves that the button and not the
    // timer freed the hidden sheets.
    QSignalSpy turns(w->TimerClose, &QTimer::timeout);
    w->RzPageControl1Close();  // before the close timer runs
    // Five sheets less C and the hidden A and B leave two. D thereby moves from index 4 to 1, an
    // index that belonged to a closing sheet a moment ago.
    QCOMPARE(area->count(), 2);
    QCOMPARE(dockedClass(area, 1), QStringLiteral("FormD"));
    QVERIFY(w->TimerClose->isActive());
    QCOMPARE(turns.count(), 0);
    // its turn comes and finds nothing left to free
    QTRY_COMPARE_WITH_TIMEOUT(turns.count(), 1, Wide);
    // The timer stops after a turn that finds no work, instead of running on.
    QVERIFY(!w->TimerClose->isActive());
    QCOMPARE(area->count(), 2);
    QCOMPARE(dockedClass(area, 1), QStringLiteral("FormD"));
}

// A form shown modally logs its exit like a docked one but has no sheet. Its closing must
// therefore neither hide the caller's tab nor start the close timer, in both the variant that
// returns at once and the one that waits.
void TestMainWindow::modalFormLeavesTabs()
{
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    area->open<FormA>();
    QPointer<ModuleForm> b = area->open<FormB>();
    const int exits = logRows(QStringLiteral("退出测试丙"));

    // Opened from the docked form B, whatever flag its caller had in mind.
    QPointer<FormC> modal = new FormC;
    ModalHost::show(modal, b);
    QVERIFY(modal->openedFromOtherForm());
    QVERIFY(modal->isWindow());
    QVERIFY(FormDriver::click(modal, QStringLiteral("BtnExit")));
    QCOMPARE(logRows(QStringLiteral("退出测试丙")), exits + 1);
    // ModalHost::show has returned already and the form is freed a little later, so the check
    // waits; after ModalHost::exec further down the form must be gone without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(modal.isNull(), Wide);
    // no sheet left to free, no close timer started
    QVERIFY(!area->hasClosingSheet());
    QVERIFY(!w->TimerClose->isActive());
    QCOMPARE(area->count(), 3);
    QVERIFY(!area->isSheetHidden(1) && !area->isSheetHidden(2));
    QVERIFY(!b.isNull());
    QCOMPARE(area->currentIndex(), 2);

    // The waiting variant returns once the form has closed.
    QPointer<FormD> waited = new FormD;
    // Has to be set up before exec, which blocks until the form closes; the shot then fires inside
    // the wait and ends it. The form as receiver cancels the shot if it is destroyed first.
    QTimer::singleShot(50, waited, &ModuleForm::requestClose);
    ModalHost::exec(waited, b);
    QVERIFY(waited.isNull());
    QVERIFY(!area->hasClosingSheet());
    QVERIFY(!w->TimerClose->isActive());
    QCOMPARE(area->count(), 3);
}

// Entering looks for the caption 出入库明细, leaving for the logModule text 出入库查询. Both counts are
// taken first, so each check sees just the row written by its own step.
void TestMainWindow::exitRowNamesTheModuleText()
{
    WorkArea* area = newWindow()->RzPageControl1;
    const int entered = logRows(QStringLiteral("进入出入库明细"));
    const int left = logRows(QStringLiteral("退出出入库查询"));
    QPointer<ModuleForm> form = area->open<QueryForm>();
    QCOMPARE(logRows(QStringLiteral("进入出入库明细")), entered + 1);
    QVERIFY(FormDriver::click(form, QStringLiteral("BtnExit")));
    QCOMPARE(logRows(QStringLiteral("退出出入库查询")), left + 1);
}

void TestMainWindow::exitQuestion()
{
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    area->open<FormA>();
    area->open<FormB>();
    area->setCurrentIndex(1);
    // Ending the program must not log an exit for the forms still open, so the sum has to be the
    // same after the window has closed.
    const int exits = logRows(QStringLiteral("退出测试甲")) + logRows(QStringLiteral("退出测试乙"));

    MessageRecorder messages;
    messages.answerNext(IDNO);
    // Refusing must make close return false and leave visibility, tabs and selection untouched,
    // not merely keep the window on screen.
    QVERIFY(!w->close());
    QCOMPARE(messages.messages().size(), 1);
    const MessageRecorder::Message asked = messages.last();
    QCOMPARE(asked.text, QStringLiteral("您是否确定要退出系统？"));
    QCOMPARE(asked.title, QStringLiteral("询问"));
    QCOMPARE(asked.icon, MsgIcon::Question);
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QVERIFY(w->isVisible());
    QCOMPARE(area->count(), 3);
    QCOMPARE(area->currentIndex(), 1);
    QCOMPARE(dockedClass(area, 2), QStringLiteral("FormB"));

    messages.answerNext(IDYES);
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    QCOMPARE(logRows(QStringLiteral("退出测试甲")) + logRows(QStringLiteral("退出测试乙")), exits);
}

namespace {
// A list of the work area whose reading the test holds open.
HeldReading::StreamedList* queryHeldList(WorkArea* area, const QString& marker, const HeldReading::Holder& lock)
{
    auto* list = area->open<HeldReading::StreamedList>();
    list->list = HeldReading::statement(marker);
    list->BtnQuery->click();
    if (!QTest::qWaitFor([&] { return list->DBGrid1->recordCount() > 0 && lock.waiting() == 1; }, Wide))
        return nullptr;
    return list;
}
} // namespace

// The main window's question while a list reads: 否 leaves the list reading
// on to its last row, 是 ends the program with the list's statement stopped
// on the server at once.
void TestMainWindow::closingWhileAListReads_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("否") << int(IDNO);
    QTest::newRow("是") << int(IDYES);
}

void TestMainWindow::closingWhileAListReads()
{
    QFETCH(int, answer);
    // Taken before the list is opened, since the reading can be caught half way only while the
    // lock is held.
    HeldReading::Holder lock(*m_session);
    TFrmMain* w = newWindow();
    // The database name and the answer make the marker specific to this run and row, so the
    // cancellation looked up at the end cannot be one left by another statement.
    const QString marker = QStringLiteral("exit-%1-%2").arg(m_session->database().name()).arg(answer);
    HeldReading::StreamedList* list = queryHeldList(w->RzPageControl1, marker, lock);
    QVERIFY(list);
    MessageRecorder messages;
    messages.answerNext(answer);
    const bool closed = w->close();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您是否确定要退出系统？")});
    if (answer == IDNO) {
        QVERIFY(!closed);
        QVERIFY(list->DBGrid1->isReading());
        QCOMPARE(lock.waiting(), 1);
        // Only after the checks above have seen the list still reading is it let go; it must then
        // bring in all 1000 rows, which shows that the refused exit did no harm to the reading.
        lock.release();
        QTRY_COMPARE_WITH_TIMEOUT(list->StatusTotal->text(), QStringLiteral("合计：1000条"), Wide);
        QCOMPARE(list->DBGrid1->recordCount(), 1000);
    } else {
        QVERIFY(closed);
        QTRY_COMPARE_WITH_TIMEOUT(lock.waiting(), 0, Wide);
        // With the lock still held, a waiting count of 0 cannot come from the statement having got
        // through; it was stopped. The server's log entry then confirms the cancellation.
        QVERIFY(lock.isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(HeldReading::Holder::cancelLogged(marker), Wide);
    }
    // Had the holder let go by its own safety release, the states seen above would not have been
    // the ones meant to be tested.
    QVERIFY(!lock.releasedBySafety());
}

// A form opened from the menu while a list reads opens at once, painted and
// answering, the list reading on.
void TestMainWindow::aFormOpensWhileAListReads()
{
    HeldReading::Holder lock(*m_session);
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    HeldReading::StreamedList* list = queryHeldList(area, QStringLiteral("menu"), lock);
    QVERIFY(list);
    const int entered = logRows(QStringLiteral("进入测试甲"));
    FormA* form = area->open<FormA>();
    QVERIFY(form && form->isVisible());
    // Painting of the work area must be on again once open returns, or the new form would be there
    // but not drawn.
    QVERIFY(area->updatesEnabled());
    QCOMPARE(area->currentForm(), form);
    QCOMPARE(logRows(QStringLiteral("进入测试甲")), entered + 1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // all of it while the list still reads, held
    QVERIFY(list->DBGrid1->isReading());
    // Checked after the form has opened, to show that opening neither waited for the list nor
    // cancelled its statement.
    QCOMPARE(lock.waiting(), 1);
    QVERIFY(!lock.releasedBySafety());
    lock.release();
    QTRY_COMPARE_WITH_TIMEOUT(list->StatusTotal->text(), QStringLiteral("合计：1000条"), Wide);
}

void TestMainWindow::announcementOff()
{
    QVERIFY(m_session->database().exec(QStringLiteral("update SysSetInfo set TonggaoInfo = '通告'")));
    TFrmMain* w = newWindow();
    // nothing will read it: its only reader is that timer
    QVERIFY(!w->Timer2->isActive());
    // Lets anything the window posted to itself during construction run, so that a timer started
    // late would be seen too.
    QVERIFY(FormDriver::passPostedEvents());
    QVERIFY(!w->Timer2->isActive());
    QCOMPARE(w->RzMarqueeStatus1->text(), QString());
}

void TestMainWindow::announcementRead()
{
    m_session->dm().SysParams[1] = 1;
    QVERIFY(m_session->database().exec(QStringLiteral("update SysSetInfo set TonggaoInfo = '  今日盘点，提前下班 '")));
    TFrmMain* w = newWindow();
    QVERIFY(w->Timer2->isActive());
    QCOMPARE(w->Timer2->interval(), 10000);
    // Called directly rather than waiting out the first interval of ten seconds. A successful
    // reading trims the text and stretches the interval from 10000 to 300000 ms.
    w->TimerTimer();
    QCOMPARE(w->RzMarqueeStatus1->text(),
             QStringLiteral("今日盘点，提前下班"));
    QCOMPARE(w->Timer2->interval(), 300000);
}

// A reading that fails must leave the old text on show, raise no message and write one error
// record however often it repeats.
void TestMainWindow::announcementFailureIsQuiet()
{
    m_session->dm().SysParams[1] = 1;
    TFrmMain* w = newWindow();
    QVERIFY(m_session->database().exec(QStringLiteral("update SysSetInfo set TonggaoInfo = '旧通告'")));
    w->TimerTimer();
    // The good reading has just set the long interval. Going back to the short one makes it
    // visible whether a failed reading changes it: 10000 must remain.
    w->Timer2->setInterval(10000);

    auto records = [this] {
        return int(m_session->errorLog().count(QStringLiteral("读取通告错误！")));
    };
    const int before = records();
    MessageRecorder messages;
    // Renaming the column makes the real query fail on the server, with the connection itself
    // intact.
    QVERIFY(m_session->database().exec(QStringLiteral("alter table SysSetInfo rename column TonggaoInfo to TonggaoInfoGone")));
    for (int i = 0; i < 3; ++i)
        w->TimerTimer();
    // Restored before the checks, because a failing check leaves the function at once and would
    // leave later tests without the column.
    QVERIFY(m_session->database().exec(QStringLiteral("alter table SysSetInfo rename column TonggaoInfoGone to TonggaoInfo")));
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    // Three failed readings, one new record: repeats of the same fault are not logged again.
    QCOMPARE(records(), before + 1);
    QCOMPARE(w->Timer2->interval(), 10000);
    QCOMPARE(w->RzMarqueeStatus1->text(), QStringLiteral("旧通告"));

    // Reading again after the fault goes back to the long interval.
    w->TimerTimer();
    QCOMPARE(w->Timer2->interval(), 300000);
}

// The action works as a toggle: the first trigger hides the panel and narrows the strip from 10 to
// 5, the second brings both back, and the check mark follows.
void TestMainWindow::hideNavigation()
{
    TFrmMain* w = newWindow();
    w->ActHideNav->trigger();
    QVERIFY(!w->RzPanel1->isVisible());
    QCOMPARE(w->RzPanel15->height(), 5);
    QVERIFY(w->ActHideNav->isChecked());
    w->ActHideNav->trigger();
    QVERIFY(w->RzPanel1->isVisible());
    QCOMPARE(w->RzPanel15->height(), 10);
    QVERIFY(!w->ActHideNav->isChecked());
}

void TestMainWindow::announcementEditor()
{
    QVERIFY(m_session->database().exec(QStringLiteral("update SysSetInfo set TonggaoInfo = '旧通告'")));
    TFrmMain* w = newWindow();
    QVERIFY(Openers::open(QStringLiteral("TFrmTonggao")));
    auto* editor = w->findChild<TFrmTonggao*>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("通告设置"));
    QCOMPARE(editor->size(), QSize(433, 231));
    QCOMPARE(editor->MemoTg->toPlainText(), QStringLiteral("旧通告"));

    QPointer<TFrmTonggao> guard(editor);
    editor->MemoTg->setPlainText(QStringLiteral("明天放假，O'Neil 值班"));
    QVERIFY(editor->close());
    // Besides proving that the editor is freed, this makes sure that the next findChild finds the
    // newly opened editor and not the one just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    // Announcements are switched off in this test, yet a direct call reads the text all the same;
    // the parameter governs the timer. The apostrophe in the text must come back unchanged.
    w->TimerTimer();
    QCOMPARE(w->RzMarqueeStatus1->text(), QStringLiteral("明天放假，O'Neil 值班"));

    // Only a close box; Esc stores the text like any other way out.
    QVERIFY(Openers::open(QStringLiteral("TFrmTonggao")));
    editor = w->findChild<TFrmTonggao*>();
    QVERIFY(editor && editor->isVisible());
    const Qt::WindowFlags flags = editor->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    guard = editor;
    editor->MemoTg->setPlainText(QStringLiteral("Esc 也保存"));
    // Sent to the memo, where the focus is while typing, so the key has to get past the text field
    // to close the editor.
    QTest::keyClick(editor->MemoTg, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(m_session->value(QStringLiteral("select TonggaoInfo from SysSetInfo order by RecNum limit 1")).toString(),
             QStringLiteral("Esc 也保存"));

    // Another workstation's text saved meanwhile is shown beside the typed
    // one; no keeps it (nothing written), yes puts the typed one in its place.
    for (const int answer : {IDNO, IDYES}) {
        QVERIFY(Openers::open(QStringLiteral("TFrmTonggao")));
        editor = w->findChild<TFrmTonggao*>();
        QVERIFY(editor);
        guard = editor;
        const QString theirs = QStringLiteral("他人的通告%1").arg(answer);
        // Written after the editor has loaded its text, so the stored announcement no longer
        // matches what the editor started from; that difference brings up the question. The
        // answer's number in the text makes it differ between the two rounds.
        QVERIFY(m_session->exec(QStringLiteral("update SysSetInfo set TonggaoInfo = ?"), {theirs}));
        editor->MemoTg->setPlainText(QStringLiteral("我的通告"));
        MessageRecorder messages;
        messages.answerNext(answer);
        QVERIFY(editor->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QCOMPARE(messages.texts(),
                 QStringList{TFrmTonggao::ReplacementQuestion(theirs, QStringLiteral("我的通告"))});
        // Reads the table itself, as the question alone would not show which text was kept.
        QCOMPARE(m_session->value(QStringLiteral("select TonggaoInfo from SysSetInfo order by RecNum limit 1")).toString(),
                 answer == IDYES ? QStringLiteral("我的通告") : theirs);
    }
}

// A skinned combo box searches what the user types (a word an input method
// commits, or a key), through the window's handler, in a box editable from
// the start or made so after the skin; an item or a text the program sets
// and a pick from the drop-down stay as they are, though a later item's name
// contains theirs.
void TestMainWindow::skinnedCombosSearchThroughTheWindow_data()
{
    QTest::addColumn<bool>("editableLater");
    QTest::newRow("editable before the skin") << false;
    QTest::newRow("editable after the skin") << true;
}
void TestMainWindow::skinnedCombosSearchThroughTheWindow()
{
    QFETCH(bool, editableLater);
    // The search runs through the main window's handler, so a window must exist even though the
    // combo box sits on a separate form.
    newWindow();
    m_session->dm().SysParams[15] = 1;
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->setEditable(!editableLater);
    // 乙一 is contained in 乙一二 as well, so a search that wrongly ran on from row 1 would end at row
    // 2. 丙x has its x in second place, which takes a match inside the text and not just at its
    // start.
    combo->addItems({QStringLiteral("甲一"), QStringLiteral("乙一"), QStringLiteral("乙一二"), QStringLiteral("丙x")});
    combo->setCurrentIndex(-1);
    ApplyFormSkin(&form);
    // Does nothing in the first row, where the box was editable already; in the second row the
    // line edit comes into being only here, after the skin was applied.
    combo->setEditable(true);
    form.show();
    // Starts from no selection and an empty text, so an index found below can come only from the
    // typing.
    combo->setEditText(QString());
    FormDriver::commitTyped(combo, QStringLiteral("乙"));
    QCOMPARE(combo->currentIndex(), 1);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    QTest::keyClick(combo, Qt::Key_X);
    QCOMPARE(combo->currentIndex(), 3);

    combo->setCurrentIndex(-1);
    combo->setCurrentIndex(1);
    QCOMPARE(combo->currentIndex(), 1);
    combo->setEditText(QStringLiteral("乙一"));
    QCOMPARE(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    QVERIFY(FormDriver::pick(combo, 1));
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("乙一"));

    // With the parameter at 0 the same typing selects nothing. This also puts the session back for
    // the tests that follow.
    m_session->dm().SysParams[15] = 0;
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    FormDriver::commitTyped(combo, QStringLiteral("乙"));
    QCOMPARE(combo->currentIndex(), -1);
}

// Walks the button through its states and reads the colour shown: green at first, red under the
// mouse, blue after it, grey when switched off, yellow when current.
void TestMainWindow::imageButton()
{
    TBtnImage button;
    button.setXEnterPicture(solid(Qt::red));
    button.setXLeavePicture(solid(Qt::blue));
    button.setXDisablePicture(solid(Qt::gray));
    button.setPicture(solid(Qt::green));
    int entered = 0, left = 0, clicks = 0;
    connect(&button, &TBtnImage::OnMouseEnter, this, [&entered] { ++entered; });
    connect(&button, &TBtnImage::OnMouseLeave, this, [&left] { ++left; });
    connect(&button, &TBtnImage::clicked, this, [&clicks] { ++clicks; });
    // The events are sent straight to the button, so the test needs neither a visible widget nor a
    // real pointer, and each handler has run when the call returns.
    auto enter = [&button] {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&button, &event);
    };
    auto leave = [&button] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &event);
    };

    // Not active: the picture stays, the events still fire.
    enter();
    leave();
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::green).rgb());
    QCOMPARE(entered, 1);
    QCOMPARE(left, 1);

    button.setXActive(true);
    enter();
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::red).rgb());
    leave();
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::blue).rgb());

    button.setPEnable(false);
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::gray).rgb());
    enter();
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::gray).rgb());
    button.click();
    QCOMPARE(clicks, 0);
    button.setPEnable(true);
    // Blue and not red: the enter event sent while the button was switched off is not taken as the
    // mouse resting on it.
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::blue).rgb());
    button.click();
    QCOMPARE(clicks, 1);

    // Current: it rests on its current picture, also under the mouse; the
    // mark outranks the mouse, and the switched-off picture outranks both.
    button.setXCurrentPicture(solid(Qt::yellow));
    button.setCurrent(true);
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::yellow).rgb());
    enter();
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::yellow).rgb());
    button.setCurrent(false);  // another page is shown while the mouse rests on it
    // Here red appears without a new enter event, since the one received while the button was
    // current was remembered. After the leave further down, the same step ends in blue.
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::red).rgb());
    button.setCurrent(true);
    leave();
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::yellow).rgb());
    button.setPEnable(false);
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::gray).rgb());
    button.setPEnable(true);
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::yellow).rgb());
    button.setCurrent(false);
    QCOMPARE(firstPixel(button.Picture()), QColor(Qt::blue).rgb());
}

// The top bar marks the button whose form is the page shown, whichever way
// the page was reached; a button the mouse rests on is not marked by it.
void TestMainWindow::topBarMarksThePageShown()
{
    // Puts the small test forms behind the keys the window's buttons and menus open. The entries
    // are shared by the whole process, so they are removed at the end.
    Openers::registerDocked<FormA>(QStringLiteral("TFrmSellOut"));      // top slot 4, 销售开单
    Openers::registerDocked<FormB>(QStringLiteral("TFrmCaigouIn"));     // top slot 1, 采购入库
    Openers::registerDocked<FormC>(QStringLiteral("TFrmSellNoCheck"));  // a reminder row's list
    m_session->dm().RightDashboard = true;
    // Gives the right for the reminder row whose button, Chakan07, is clicked further down; like
    // the dashboard right, it is set before the window is built.
    m_session->dm().RemindRights[6] = true;
    TFrmMain* w = newWindow();
    WorkArea* area = w->RzPageControl1;
    // Lists the marked buttons by slot, counted from 1, so BtnTop[3] appears as 4. Returning a
    // list also catches two buttons marked at once.
    const auto marked = [w] {
        QList<int> marks;
        for (int i = 0; i < int(w->BtnTop.size()); ++i)
            if (w->BtnTop[i]->Current())
                marks << i + 1;
        return marks;
    };
    const auto shown = [area] { return dockedClass(area, area->currentIndex()); };
    QCOMPARE(marked(), QList<int>{});

    QTest::mouseClick(w->BtnTop[3], Qt::LeftButton);  // a top button
    QCOMPARE(shown(), QStringLiteral("FormA"));
    QCOMPARE(marked(), QList<int>{4});
    // Equal cache keys mean the very same picture, a stricter test than comparing what it looks
    // like.
    QCOMPARE(w->BtnTop[3]->Picture().cacheKey(), w->BtnTop[3]->XCurrentPicture().cacheKey());

    MainMenuAction(w, QStringLiteral("采购管理/采购入库"))->trigger();  // a menu item
    QCOMPARE(shown(), QStringLiteral("FormB"));
    QCOMPARE(marked(), QList<int>{1});

    // the tab menu
    auto* tabMenu = area->findChild<QToolButton*>(QStringLiteral("BtnTabMenu"))->menu();
    // Emitted by hand because the menu is not popped up here; its entries are read only after the
    // signal has given it the chance to fill them in.
    emit tabMenu->aboutToShow();
    const QList<QAction*> tabs = tabMenu->actions();
    const auto first = std::find_if(tabs.cbegin(), tabs.cend(),
                                    [](QAction* a) { return a->text() == QStringLiteral("测试甲"); });
    QVERIFY(first != tabs.cend());
    (*first)->trigger();
    QCOMPARE(marked(), QList<int>{4});

    // a form's own button opening another form
    Openers::open(QStringLiteral("TFrmCaigouIn"));
    QCOMPARE(marked(), QList<int>{1});

    // the keyboard, the mouse resting on the last button clicked
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w->BtnTop[0], &enter);
    // The sheets are 0 home, 1 A, 2 B, with B current. The first Ctrl+Tab wraps round to the home
    // sheet and the second reaches A, so two presses are needed.
    QTest::keyClick(area, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(shown(), QStringLiteral("FormA"));
    QCOMPARE(marked(), QList<int>{4});
    // The mouse still rests on the button for B, which shows its hover picture but is no longer
    // marked.
    QCOMPARE(w->BtnTop[0]->Picture().cacheKey(), w->BtnTop[0]->XEnterPicture().cacheKey());

    // the reminder page: a list on no top button
    area->setCurrentIndex(0);
    QCOMPARE(marked(), QList<int>{});
    QVERIFY(FormDriver::click(w, QStringLiteral("Chakan07")));
    QCOMPARE(shown(), QStringLiteral("FormC"));
    QCOMPARE(marked(), QList<int>{});

    // the close button: the neighbour before the last sheet is shown
    area->closeActiveByButton();
    QCOMPARE(shown(), QStringLiteral("FormB"));
    QCOMPARE(marked(), QList<int>{1});

    // a form's own exit, its sheet freed later
    QVERIFY(FormDriver::click(area->findForm(FormB::staticMetaObject), QStringLiteral("BtnExit")));
    QCOMPARE(shown(), QStringLiteral("FormA"));
    QCOMPARE(marked(), QList<int>{4});
    QTRY_VERIFY_WITH_TIMEOUT(!area->hasClosingSheet(), Wide);
    // Repeated after the sheet is freed, because removing it shifts the indexes; the mark must
    // follow the page and not its old position.
    QCOMPARE(marked(), QList<int>{4});

    // the last form's own exit shows the home sheet; a top button opens a new sheet again
    QVERIFY(FormDriver::click(area->findForm(FormA::staticMetaObject), QStringLiteral("BtnExit")));
    QCOMPARE(marked(), QList<int>{});
    QTRY_VERIFY_WITH_TIMEOUT(!area->hasClosingSheet(), Wide);
    // Both of B's earlier sheet and form are gone by now, so this click has to build a new one
    // rather than bring an old one forward.
    QTest::mouseClick(w->BtnTop[0], Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("FormB"));
    QCOMPARE(marked(), QList<int>{1});

    for (const char* key : {"TFrmSellOut", "TFrmCaigouIn", "TFrmSellNoCheck"})
        Openers::unregister(QString::fromLatin1(key));
    m_session->dm().RightDashboard = false;
    m_session->dm().RemindRights[6] = false;
}

// Checks the login form without showing it: both controls must be found as image buttons, and a
// click on Image4 must end with the outcome that closes the program.
void TestMainWindow::loginButtonsAreImages()
{
    TFrm_login login;
    auto* enter = FormDriver::control<TBtnImage>(&login, QStringLiteral("Image2"));
    QVERIFY(enter);
    QVERIFY(FormDriver::control<TBtnImage>(&login, QStringLiteral("Image4")));
    QVERIFY(!enter->Picture().isNull());
    QVERIFY(FormDriver::click(&login, QStringLiteral("Image4")));
    QCOMPARE(login.outcome(), TFrm_login::Outcome::EndProgram);
}

// Under a real display (VELMORA_SCREENSHOT=<file>) saves a picture of the
// window with two module forms open.
void TestMainWindow::screenshot()
{
    const QString path = qEnvironmentVariable("VELMORA_SCREENSHOT");
    // Skipped rather than failed when no path is given, so ordinary runs need no real display.
    if (path.isEmpty())
        QSKIP("VELMORA_SCREENSHOT not set");
    QVERIFY(m_session->database().exec(QStringLiteral(
        "update SysSetInfo set SoftName = '华东雕塑厂', Bcode = '客服电话 0571-8888 6666', "
        "TonggaoInfo = '本周五下午盘点库房，请提前办理出入库。'")));
    m_session->dm().SysParams[1] = 1;
    m_session->dm().LoginUserName = QStringLiteral("系统管理员");
    InstallQtTranslations();
    Startup startup;
    TFrmMain* w = startup.showMainWindow();  // maximised, as the program opens it
    w->RzPageControl1->open<FormA>();
    w->RzPageControl1->open<FormB>();
    w->RzPageControl1->setCurrentIndex(0);
    QTest::mouseClick(w->NavButtons[3], Qt::LeftButton);  // a module page with its buttons
    w->TimerTimer();
    // Gives the window system time to map, decorate and paint the window; grabbing earlier could
    // catch it half drawn.
    QTest::qWait(600);
    // The screen, so that the window manager's title bar shows the title.
    QScreen* screen = w->screen();
    QVERIFY(screen->grabWindow(0).save(path));

    // The exit question over the window, with its title and buttons.
    const QString boxPath = qEnvironmentVariable("VELMORA_MESSAGE_SCREENSHOT");
    // The second picture is optional; without a path for it the test ends here as passed.
    if (boxPath.isEmpty())
        return;
    std::unique_ptr<QMessageBox> box = CreateMessageBox(QStringLiteral("您是否确定要退出系统？"), QStringLiteral("询问"),
                                                        MsgIcon::Question, MsgButtons::YesNo);
    // Shown without blocking, so that the test can go on to take the picture; the unique_ptr frees
    // the box at the end.
    box->show();
    QTest::qWait(600);
    // Takes the frame with its title bar and adds 12 pixels on each side, so a frame of 300 by 150
    // is saved as 324 by 174.
    const QRect frame = box->frameGeometry().adjusted(-12, -12, 12, 12);
    QVERIFY(screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(boxPath));
}

// The Q_OBJECT classes are defined in this .cpp, so the moc output has to be included below, after
// their definitions, or their meta-objects would be missing at link time.
VELMORA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
