/*
 * Drives the system log window and its query dialog against a PostgreSQL database, checking both
 * what the grid shows and what z_sys_log holds afterwards. One TestSession, logged in as OPER1, is
 * shared by the tests; init empties the log table and grants both rights before each of them, so a
 * test may leave rows and rights behind. A typical test seeds rows with addRows, opens the window,
 * clicks buttons by object name through FormDriver, then compares the grid with count().
 * MessageRecorder answers the message boxes in the user's place and is created before the window
 * or dialog that may raise one.
 */
#include "core/Common.h"
#include "shell/SysLogService.h"
#include "shell/usyslog.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QFileInfo>

#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

class TestSysLogViewer : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase has run; the helpers below dereference it without a check.
    std::unique_ptr<TestSession> session;

    // QVERIFY2 returns from this helper, not from the test that called it: a failed statement
    // marks the test failed, but the caller runs on with the data unchanged.
    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // The condition is pasted in as SQL text, so literals bring their own quotes; the default
    // counts the whole table.
    qint64 count(const QString& where = QStringLiteral("true"))
    {
        return session->value(QStringLiteral("select count(*) from z_sys_log where ") + where).toLongLong();
    }
    // n rows of one operator and category, a minute old and older.
    void addRows(int n, const QString& user, const QString& category, const QString& remark = QStringLiteral("开单"))
    {
        // g is appended to the remark and also subtracted in seconds, so remarks are distinct and
        // the first is the newest: for n = 3 the rows are 开单1, 开单2 and 开单3, aged 61, 62 and 63
        // seconds. The first arg call fills %1 to %3 in one pass and leaves %4 for the number.
        exec(QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb, dt_date) "
                            "select '%1', '销售单', '%3' || g, '%2', localtimestamp - interval '1 minute' - g * interval '1 second' "
                            "from generate_series(1, %4) g")
                 .arg(user, category, remark)
                 .arg(n));
    }
    // The opening list is loaded, and the question about a long log already answered, when this
    // returns. A recorder and its queued answers must therefore be set up before the call.
    static std::unique_ptr<Tfrm_syslog> openViewer()
    {
        auto form = std::make_unique<Tfrm_syslog>();
        form->show();
        return form;
    }
    // Rows come in model order, so comparing the result with a list checks the sorting as well as
    // the content.
    static QStringList remarks(Tfrm_syslog* form)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        QStringList list;
        for (int r = 0; r < m->recordCount(); ++r)
            list << m->value(r, m->fieldIndex(QStringLiteral("c_remarks"))).toString();
        return list;
    }
    // Called before openViewer, so that the window works out its button states with these rights.
    void setRights(bool erase, bool exportRight)
    {
        session->dm().RightDelete = erase;
        session->dm().RightExport = exportRight;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->addOperator(QStringLiteral("OPER1"), QStringLiteral("操作员一"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("OPER2"), QStringLiteral("张三"), QStringLiteral("x")));
        // OPER3 and OPER4 share one name on purpose: operatorCondition needs a name that does not
        // settle which operator is meant.
        QVERIFY(session->addOperator(QStringLiteral("OPER3"), QStringLiteral("王五"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("OPER4"), QStringLiteral("王五"), QStringLiteral("x")));
        QVERIFY(session->loginAs(QStringLiteral("OPER1")));
    }
    void init()
    {
        // Runs before each data row too. Without it the 10000 or more rows that a
        // countQuestionAtShow case leaves behind would still be there for the next case.
        exec(QStringLiteral("delete from z_sys_log"));
        setRights(true, true);
    }

    // Rows written by the program have no category: the opening list is
    // empty, and a query without conditions lists them.
    void programRowsOnlyThroughQuery()
    {
        write_sys_log(QStringLiteral("OPER1"), QStringLiteral("销售单"), QStringLiteral("进入销售单"));
        write_sys_log(QStringLiteral("OPER2"), QStringLiteral("销售单"), QStringLiteral("退出销售单"));
        write_sys_log(QStringLiteral("NOBODY"), QStringLiteral("销售单"), QStringLiteral("无此操作员"));
        MessageRecorder messages;
        auto form = openViewer();
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        // The buttons follow the listed rows, not the table: three rows are stored here, yet
        // nothing can be cleared because none is listed.
        QVERIFY(!form->BtnClear->isEnabled());
        QVERIFY(!form->BtnExport->isEnabled());
        QVERIFY(!form->BtnDelete->isEnabled());
        // The provider takes the place of the query dialog. An empty optional means a query
        // without conditions, not a cancelled one, as the two rows listed below show.
        form->setQueryProvider([] { return std::nullopt; });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // A row of an operator without a user row is never listed.
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        QVERIFY(form->BtnClear->isEnabled());
        QVERIFY(messages.texts().isEmpty());
        // The viewer writes no entry or exit rows.
        form->close();
        QCOMPARE(count(), 3);
    }

    void countQuestionAtShow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("erase");
        QTest::addColumn<bool>("asked");
        // The limit itself is still silent and one row more asks. Without the delete right the
        // question is left out, since a Yes could not be carried out.
        QTest::newRow("10000") << 10000 << true << false;
        QTest::newRow("10001") << 10001 << true << true;
        QTest::newRow("10001 without the delete right") << 10001 << false << false;
    }
    void countQuestionAtShow()
    {
        QFETCH(int, rows);
        QFETCH(bool, erase);
        QFETCH(bool, asked);
        addRows(rows, QStringLiteral("OPER1"), QStringLiteral("设备"));
        // These two rows have no category and must stay out of the count, the opening list and the
        // clearing. In the first case the table holds 10002 rows and still no question appears.
        addRows(2, QStringLiteral("OPER1"), QString());
        setRights(erase, true);
        const QString question = QStringLiteral("系统日志已经超过10000  条，需要清除吗?");
        {
            MessageRecorder messages;
            // Queued ahead because the box comes up while the window opens. In the cases that do
            // not ask, the answer goes unused and ends with this recorder at the close of the
            // block.
            messages.answerNext(IDNO);
            auto form = openViewer();
            QCOMPARE(messages.contains(question), asked);
            QCOMPARE(form->DBGrid1->recordCount(), rows);
            QCOMPARE(form->BtnClear->isEnabled(), erase);
            QCOMPARE(form->BtnExport->isEnabled(), true);
            // A row is selected first, so that a disabled BtnDelete can be put down to the missing
            // right and not to a missing selection.
            form->DBGrid1->setCurrentRow(0);
            form->DBGrid1->selectRow(0);
            QCOMPARE(form->BtnDelete->isEnabled(), erase);
        }
        if (!asked)
            return;
        // Yes clears the category's rows and logs it; other rows stay.
        MessageRecorder messages;
        // With no answer queued the recorder says Yes, so merely opening the window erases the
        // 10001 rows.
        auto form = openViewer();
        QVERIFY(messages.contains(question));
        QCOMPARE(count(QStringLiteral("c_yylb = '设备'")), 0);
        QCOMPARE(count(QStringLiteral("c_remarks = '清除所有的日志信息' and c_menu = '系统日志管理'")), 1);
        // Two rows without a category plus the new entry about the clearing. That entry is not in
        // the opening list either, hence the empty grid below.
        QCOMPARE(count(), 3);
        QCOMPARE(form->DBGrid1->recordCount(), 0);
    }

    void exportNeedsItsRight()
    {
        addRows(3, QStringLiteral("OPER1"), QStringLiteral("设备"));
        setRights(true, false);
        MessageRecorder messages;
        auto form = openViewer();
        QVERIFY(!form->BtnExport->isEnabled());
        // Refreshing sets the button states again, so the export right has to be respected here as
        // well as at opening.
        QVERIFY(FormDriver::click(form.get(), "BtnRefresh"));
        QVERIFY(!form->BtnExport->isEnabled());
        // Shows that rows are listed, so an empty list cannot be the reason why BtnExport is off.
        QVERIFY(form->BtnClear->isEnabled());
    }

    // The dialog takes an id or a name; a text that is neither an id nor one
    // operator's name is refused with the typed box's words, the dialog open.
    void operatorCondition_data()
    {
        // operatorId is what conditions() must return after OK, and listed is how many of the five
        // seeded rows the query then finds. A refusal text marks a case in which OK must not close
        // the dialog.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("operatorId");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("refusal");
        const QString nobody = QStringLiteral("没有叫此名字的操作员，请从列表中选择!");
        QTest::newRow("name") << QStringLiteral("张三") << QStringLiteral("OPER2") << 2 << QString();
        // Spaces around the text and letter case are ignored, and the result carries the id as
        // stored: " oper2 " gives OPER2.
        QTest::newRow("id in other case") << QStringLiteral(" oper2 ") << QStringLiteral("OPER2") << 2 << QString();
        QTest::newRow("nobody") << QStringLiteral("李四") << QString() << 0 << nobody;
        // The apostrophe must lead to the ordinary refusal and not to an SQL error.
        QTest::newRow("quote") << QStringLiteral("O'Brien") << QString() << 0 << nobody;
        QTest::newRow("two of one name") << QStringLiteral("王五") << QString() << 0
                                         << QStringLiteral("有多项叫此名字，请从列表中选择!");
        // Nothing typed means no operator condition, so the rows of both operators count: 3 + 2 =
        // 5.
        QTest::newRow("blank") << QString() << QString() << 5 << QString();
    }
    void operatorCondition()
    {
        QFETCH(QString, typed);
        QFETCH(QString, operatorId);
        QFETCH(int, listed);
        QFETCH(QString, refusal);
        addRows(3, QStringLiteral("OPER1"), QStringLiteral("设备"));
        addRows(2, QStringLiteral("OPER2"), QString());
        MessageRecorder messages;
        TFrm_syslog_query dialog;
        dialog.show();
        QVERIFY(FormDriver::setText(&dialog, "EdtOperator", typed));
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        if (!refusal.isEmpty()) {
            // Comparing the whole list also rules out a second box.
            QCOMPARE(messages.texts(), QStringList{refusal});
            QVERIFY(dialog.isVisible());
            // A QDialog starts out with this result, so the visibility check above is what tells a
            // refused OK from a closed dialog.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.conditions().operatorId, operatorId);
        auto form = openViewer();
        // The lambda holds the dialog by reference. The dialog is declared before the window and
        // so outlives it.
        form->setQueryProvider([&] { return std::optional(dialog.conditions()); });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The dialog's default dates apply as well: its end is the server time at which it opened,
        // and the rows from addRows count because they are over a minute older.
        QCOMPARE(form->DBGrid1->recordCount(), listed);
    }

    void dialogDefaults()
    {
        // the server's time when it opened: between the server's times around it
        const QDateTime before = GetServerDateTime();
        // Two readings of the server clock enclose the construction, so neither a slow run nor a
        // differing client clock can upset the comparison.
        TFrm_syslog_query dialog;
        const QDateTime after = GetServerDateTime();
        const SysLog::Conditions opened = dialog.conditions();
        QVERIFY2(before <= opened.to && opened.to <= after, qPrintable(opened.to.toString(Qt::ISODateWithMs)));
        // The start lies ten days before the opening time, so both bounds are moved by the same
        // ten days.
        QVERIFY2(before.addDays(-10) <= opened.from && opened.from <= after.addDays(-10),
                 qPrintable(opened.from.toString(Qt::ISODateWithMs)));
        // The box shows a date alone, although the value behind it carries the time of day
        // compared above.
        QCOMPARE(dialog.DateFrom->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    }

    // The remark part matches literally and anywhere; old rows fall outside
    // the dates; no match says so.
    void remarkAndDates_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("单号") << QStringLiteral("单号") << QStringList{QStringLiteral("修改单号XS01"), QStringLiteral("单号50%折扣")};
        // Read as a LIKE wildcard, the percent sign would also let in 单号500折扣 and 打折50.
        QTest::newRow("50%") << QStringLiteral("50%") << QStringList{QStringLiteral("单号50%折扣")};
        // Taken as a pattern, 5_% would match the three rows that contain 50; taken literally it
        // matches none.
        QTest::newRow("no match") << QStringLiteral("5_%") << QStringList{};
    }
    void remarkAndDates()
    {
        QFETCH(QString, remark);
        QFETCH(QStringList, listed);
        // The ages fix the expected order, newest first: 1 hour, 2 hours, 150 minutes, 3 hours.
        // 旧单号 contains 单号 but is 11 days old, outside the dialog's ten days. The mixed categories
        // show that a query is not bound to one category as the opening list is.
        exec(QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb, dt_date) values "
                            "('OPER1', 'm', '修改单号XS01', '设备', localtimestamp - interval '1 hour'), "
                            "('OPER1', 'm', '单号50%折扣', '', localtimestamp - interval '2 hour'), "
                            "('OPER1', 'm', '单号500折扣', '', localtimestamp - interval '150 minutes'), "
                            "('OPER1', 'm', '打折50', '', localtimestamp - interval '3 hour'), "
                            "('OPER1', 'm', '旧单号', '', localtimestamp - interval '11 days')"));
        // 单号500 has no "%": it matches "单号" but not "50%".
        if (remark == QStringLiteral("单号"))
            listed.insert(2, QStringLiteral("单号500折扣"));
        MessageRecorder messages;
        auto form = openViewer();
        // Never shown: conditions() reads the boxes directly, so no OK click is needed.
        TFrm_syslog_query dialog;
        dialog.EdtRemark->setText(remark);
        form->setQueryProvider([&] { return std::optional(dialog.conditions()); });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The window opened with the one 设备 row listed, so an empty result here also proves that a
        // query without matches empties the grid.
        QCOMPARE(remarks(form.get()), listed);
        QCOMPARE(messages.contains(QStringLiteral("没有满足条件的记录！")), listed.isEmpty());
        QCOMPARE(form->BtnClear->isEnabled(), !listed.isEmpty());
    }

    void deleteSelectedRows()
    {
        addRows(5, QStringLiteral("OPER1"), QStringLiteral("设备"));
        MessageRecorder messages;
        auto form = openViewer();
        QCOMPARE(form->DBGrid1->recordCount(), 5);
        DataGrid* grid = form->DBGrid1;
        QStringList gone;
        // Ctrl adds each clicked row to the selection, and the gaps between 0, 2 and 4 show that
        // deletion goes by selected rows, not by a span. The remarks are noted now because row
        // numbers shift once rows are gone.
        for (int row : {0, 2, 4}) {
            const QRect rect = grid->visualRect(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
            gone << remarks(form.get()).at(row);
        }
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 3);
        QVERIFY(form->BtnDelete->isEnabled());
        // Answers the first click with No, which must leave the five rows. The second click finds
        // nothing queued and gets Yes.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(count(), 5);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QVERIFY(messages.contains(QStringLiteral("您确定要删除您选定的日志信息吗?")));
        QCOMPARE(count(QStringLiteral("c_yylb = '设备'")), 2);
        // The count alone would not tell whether the right three rows went.
        for (const QString& remark : gone)
            QVERIFY(!remarks(form.get()).contains(remark));
        // One entry covers the whole deletion, not one per row, and it carries the operator logged
        // in.
        QCOMPARE(count(QStringLiteral("c_remarks = '删除选定的日志信息' and c_userid = 'OPER1'")), 1);
    }

    void clearRemovesEveryCategory()
    {
        addRows(4, QStringLiteral("OPER1"), QStringLiteral("设备"));
        // These rows are not in the opening list, yet the button must erase them too, unlike the
        // Yes at opening, which keeps them.
        addRows(3, QStringLiteral("OPER2"), QString());
        MessageRecorder messages;
        auto form = openViewer();
        QVERIFY(FormDriver::click(form.get(), "BtnClear"));
        QVERIFY(messages.contains(QStringLiteral("您确定要清除所有的日志信息吗?")));
        // Seven rows go and one appears: the entry about the clearing must not be swept away by
        // the erasure it reports.
        QCOMPARE(count(), 1);
        QCOMPARE(count(QStringLiteral("c_remarks = '清除所有的日志信息'")), 1);
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(!form->BtnClear->isEnabled());
    }

    void withoutDeleteRightNothingErases()
    {
        addRows(4, QStringLiteral("OPER1"), QStringLiteral("设备"));
        setRights(false, true);
        MessageRecorder messages;
        auto form = openViewer();
        form->DBGrid1->selectRow(0);
        QVERIFY(!form->BtnClear->isEnabled());
        QVERIFY(!form->BtnDelete->isEnabled());
        // Calls the handlers directly, past the disabled buttons, so each must check the right
        // itself. They have to return before asking, as no message is expected.
        form->ClearClick();
        form->DeleteClick();
        QCOMPARE(count(), 4);
        QVERIFY(messages.texts().isEmpty());
    }

    void altKeysAndWheel()
    {
        addRows(3, QStringLiteral("OPER1"), QStringLiteral("设备"));
        MessageRecorder messages;
        auto form = openViewer();
        // Qt fires window shortcuts in the active window, and a window shown by a test is not sure
        // to become active by itself.
        QApplication::setActiveWindow(form.get());
        form->DBGrid1->setFocus();
        form->DBGrid1->setCurrentRow(0);
        // A delta of 120 is one notch of an ordinary wheel; a negative one turns towards the user
        // and moves the current row down.
        auto wheel = [&](int delta) {
            const QPointF at = form->DBGrid1->viewport()->rect().center();
            QWheelEvent event(at, form->DBGrid1->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form->DBGrid1->viewport(), &event);
        };
        wheel(-120);
        QCOMPARE(form->DBGrid1->currentIndex().row(), 1);
        // Two more notches from row 1 reach row 2, the last of three, and stay there. One notch
        // back then gives row 1.
        wheel(-120);
        wheel(-120);
        QCOMPARE(form->DBGrid1->currentIndex().row(), 2);
        wheel(120);
        QCOMPARE(form->DBGrid1->currentIndex().row(), 1);

        // Alt+Q queries (no conditions), Alt+A clears.
        form->setQueryProvider([] { return std::nullopt; });
        QTest::keyClick(form->DBGrid1, Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(form->DBGrid1->recordCount(), 3);
        // The recorder's Yes lets the clearing go through, so the single row counted below is the
        // entry about it.
        QTest::keyClick(form->DBGrid1, Qt::Key_A, Qt::AltModifier);
        QVERIFY(messages.contains(QStringLiteral("您确定要清除所有的日志信息吗?")));
        QCOMPARE(count(), 1);
    }

    void exportWritesTheList()
    {
        addRows(3, QStringLiteral("OPER1"), QStringLiteral("设备"));
        MessageRecorder messages;
        auto form = openViewer();
        QString title;
        const QString path = session->settingsFolder() + QStringLiteral("/log.xlsx");
        // Replaces the choice of a file: the window hands over its suggested title and gets the
        // path back.
        form->Toolbar->setExportPathProvider([&](const QString& t) {
            title = t;
            return path;
        });
        QVERIFY(FormDriver::click(form.get(), "BtnExport"));
        QCOMPARE(title, QStringLiteral("操作日志表"));
        // QFileInfo reports size 0 for a missing file as well, so this covers both no file and an
        // empty one.
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void listErrorGoesToTheErrorLog()
    {
        addRows(2, QStringLiteral("OPER1"), QStringLiteral("设备"));
        MessageRecorder messages;
        auto form = openViewer();
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        QVERIFY(form->BtnClear->isEnabled());
        // Renaming a column the list reads makes the next refresh fail with a genuine database
        // error.
        exec(QStringLiteral("alter table z_sys_log rename column c_remarks to c_remarks_x"));
        QVERIFY(FormDriver::click(form.get(), "BtnRefresh"));
        // Put back before the results are compared, so that a failed comparison below does not
        // leave the shared table unusable for later tests.
        exec(QStringLiteral("alter table z_sys_log rename column c_remarks_x to c_remarks"));
        QVERIFY(session->errorLog().contains(QStringLiteral("刷新日志信息！")));
        QVERIFY(session->errorLog().contains(QStringLiteral("Timer1Timer")));
        // The user sees one general box; the details checked above go to the error log.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库操作错误")});
        // the rows read before do not pass for the failed read's, nor offer erasing
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(!form->BtnClear->isEnabled());
        QVERIFY(!form->BtnDelete->isEnabled());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after it, or its
// meta-object would be missing at link time.
VELMORA_TEST_MAIN(TestSysLogViewer)
#include "tst_syslog.moc"
