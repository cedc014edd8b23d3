// "配送审批" driven headless against the real database: what the approval
// mode lists, the marks and the approval of marked documents (a transfer by
// its receiving row, one approved meanwhile elsewhere), the defaults and the
// filters of the work list, the goods and porter texts, the job states and
// the menu item.

#include "delivery/DeliveryWorkflow.h"
#include "delivery/Registrations.h"
#include "delivery/UntCarDeliveryCheck.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

// Drives delivery approval against a real database: rows are inserted by SQL, the form is operated
// through its named controls, and then both its grid and the stored rows are checked. One session
// serves the whole class, so rows outlive the test that made them; number prefixes such as AM- or
// FL- keep the tests apart. add() stores a document, open() shows the list narrowed to a number
// and a day, and listed() and rowOf() read the grid. init() restores the login and parameter 35
// before each data row. The later tests need no approval form: they compare the SQL fragments of
// DeliveryWorkflow with its C++ functions, and the last one goes through the main menu.
class TestDeliveryApproval : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). The helpers below dereference
    // it unchecked, so they work only between those two.
    std::unique_ptr<TestSession> session;
    // The server's day of the last add(), and the days on which the
    // fixtures that later data rows read again were dated.
    QDate addedDay;
    // Kept apart from addedDay because every further successful insert in add() overwrites that
    // one, while the AM- rows keep the day they were stored with.
    QDate modeDay;
    // The same for the FL- rows; the second date range of filters() is also reckoned from it, as
    // the day after.
    QDate filtersDay;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // What add() writes for one document. The defaults give a printed, uncancelled document of
    // store 1 dated today, so a test states only what differs.
    struct Doc
    {
        QString number;
        int kind = 16;
        // A bit field: the bit of value 2 also makes add() fill PrintMan and PrintDate. The
        // transfer test adds the bit of value 1 on the row of the sending store.
        int flags = 2;            // printed
        int store = 1;
        // Added to the server's time, so -1 dates the document yesterday at the same time of day.
        int days = 0;             // dated today + days
        QString userName;
        QString sellMan, sellMan2;
        bool cancelled = false;   // QuxiaoDate set
        // With 1 the work list shows the document already marked after a query, as approveMarked()
        // checks.
        int msgflag = 0;
        // Left invalid it is stored as null, meaning no wanted date.
        QVariant songhuo;         // wanted delivery date
    };

    // A document row that asks for delivery with one line; printed unless
    // `set` says otherwise.
    int add(const QString& number, const std::function<void(Doc&)>& set = {})
    {
        // The caller's function changes the defaults before anything is bound. It is tested first
        // because calling an empty std::function throws.
        Doc d;
        d.number = number;
        if (set)
            set(d);
        QSqlQuery q(db());
        // The placeholders are positional, so the list bound below must keep their order.
        // PostgreSQL holds localtimestamp still within a transaction, so documents added in one
        // transaction share their time. The day returned is the server's day without the offset in
        // days.
        q.prepare(QStringLiteral(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, ZDMan, YewuFlag, "
            "UserName, SellMan, SellMan2, PrintMan, PrintDate, QuxiaoMan, QuxiaoDate, msgflag, SonghuoDate) "
            "values (?, ?, ?, ?, localtimestamp + ? * interval '1 day', 'ADMIN', 1, ?, ?, ?, "
            "case when ? then 'PR' end, case when ? then localtimestamp end, "
            "case when ? then 'QX' end, case when ? then localtimestamp end, ?, ?) "
            "returning InOutRecnum, localtimestamp::date"));
        // Flags 2 and 3 give true and 0 gives false, so the print columns always agree with
        // InOutFlags.
        const bool printed = d.flags & 2;
        // The printed and cancelled values are bound twice, once for the person and once for the
        // date. Empty salespeople and an unset wanted date go in as typed nulls rather than as
        // empty values.
        for (const QVariant& v : QVariantList{d.number, d.kind, d.flags, d.store, d.days, d.userName,
                                              d.sellMan.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : d.sellMan,
                                              d.sellMan2.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : d.sellMan2,
                                              printed, printed, d.cancelled, d.cancelled, d.msgflag,
                                              d.songhuo.isValid() ? d.songhuo : QVariant(QMetaType::fromType<QDateTime>())})
            q.addBindValue(v);
        // The database's error is printed here because callers see only the 0, which their QVERIFY
        // turns into a failure.
        if (!q.exec() || !q.next()) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return 0;
        }
        const int key = q.value(0).toInt();
        addedDay = q.value(1).toDate();
        // The single line is one piece of goods 1 from initTestCase(). If it cannot be stored the
        // result is 0 as well, so a key other than 0 means that both the document and its line
        // exist.
        return exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) values (?, 1, 1)"),
                    {key})
                   ? key
                   : 0;
    }

    // The form opened from another one: its first range ticked and every
    // date box on today as it shows; then the boxes put on `day` (the day
    // the rows were dated, so that a run crossing midnight still finds
    // them), `numbers` typed and "查询" pressed.  Null (the test failed)
    // when the form opened otherwise.
    std::unique_ptr<TFrmCarDeliveryCheck> open(const QString& numbers, const QDate& day)
    {
        auto form = std::make_unique<TFrmCarDeliveryCheck>();
        form->setOpenedFromOtherForm(true);
        // Taken from this machine's clock just before the form shows, as the expected content of
        // the date boxes; `day` comes from the database server instead.
        const QDate shownOn = QDate::currentDate();
        form->show();
        FormDriver::rangeOpensTodayThenSet(form.get(), QStringLiteral("CBDate1"), shownOn, day);
        // The second range is handed over without a check box name. Its boxes are put on the day,
        // and a test that wants the range applied ticks CBDate2 itself.
        FormDriver::rangeOpensTodayThenSet(form.get(), {}, shownOn, day, QStringLiteral("InOutDate3"),
                                           QStringLiteral("InOutDate4"));
        // A failed check inside a helper returns only from that helper, so the failure has to be
        // asked for here. The chain also makes sure that the query is pressed only after the
        // number was typed.
        if (QTest::currentTestFailed() || !FormDriver::setText(form.get(), QStringLiteral("InOutNo"), numbers)
            || !FormDriver::click(form.get(), QStringLiteral("BtnQuery")))
            return nullptr;
        return form;
    }

    // Sorted, so that comparisons do not depend on the order in which the grid shows the rows.
    static QStringList listed(const TFrmDocumentWorkList* form)
    {
        QStringList numbers = FormDriver::columnTexts(form->DBGrid1, QStringLiteral("InOutNo"));
        numbers.sort();
        return numbers;
    }

    // Gives -1 when the number is not listed. A query can move the rows, so look the row up again
    // after each one.
    static int rowOf(const TFrmDocumentWorkList* form, const QString& number)
    {
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            if (form->rowValue(r, QStringLiteral("InOutNo")).toString() == number)
                return r;
        return -1;
    }

    // Hands back the first value as a number, so some tests also use it to read a single column
    // such as msgflag or DelFlag, not just a count.
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

private slots:
    void initTestCase()
    {
        // Has to come first, since exec() and the other helpers go through the session. The
        // validity check reports the database's own error before any insert can fail for a less
        // clear reason.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Both names return in transferByReceivingRow(), where the address reads as the route from
        // store 1 to store 2.
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        // The second goods have no model on purpose: goodsText() expects their name to be followed
        // directly by the colon.
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag) values "
                                    "(1, 'G1', '铜像', 'A1', 0), (2, 'G2', '石雕', null, 0), (3, 'G3', '木雕', 'B2', 0)")));
        // The porter code GONE used in goodsText() must stay out of this list, because that test
        // wants a code without a person.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values "
                                    "('P1', '张三'), ('P2', '李四'), ('P3', '王五')")));
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    // Qt Test calls this before every data row as well, so a parameter changed by approvalMode()
    // or menuItem() does not reach the next test. A test that needs another mode sets it in its
    // own body.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        session->dm().SysParams[35] = 1;
    }

    // From here on db(), exec() and count() have no session to work on, so nothing may use them
    // later.
    void cleanupTestCase() { session.reset(); }

    // Mode 0 lists nothing whatever the filters; 1 every printed document
    // not yet approved; 2 only those whose delivery was cancelled.
    void approvalMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no approval") << 0 << QStringList{};
        // The cancelled AM-2 belongs here too, since it is printed and not yet approved. AM-3 is
        // expected in no mode because its flags are 0.
        QTest::newRow("printed documents") << 1 << QStringList{QStringLiteral("AM-1"), QStringLiteral("AM-2")};
        QTest::newRow("cancelled only") << 2 << QStringList{QStringLiteral("AM-2")};
    }
    void approvalMode()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        // Whichever data row runs first creates the documents and the others reuse them, so a
        // single row can also be run alone. This works because the test approves nothing.
        if (!count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like 'AM-%'"))) {
            QVERIFY(db().transaction());  // one time stamps them all
            QVERIFY(add(QStringLiteral("AM-1")));
            QVERIFY(add(QStringLiteral("AM-2"), [](Doc& d) { d.cancelled = true; }));
            QVERIFY(add(QStringLiteral("AM-3"), [](Doc& d) { d.flags = 0; }));  // not printed
            QVERIFY(db().commit());
            // The three documents share one transaction time, so the day left by the last add()
            // holds for all of them.
            modeDay = addedDay;
        }
        // Replaces the 1 set by init(), and does so before the form is made and queried.
        session->dm().SysParams[35] = mode;
        auto form = open(QStringLiteral("AM-"), modeDay);
        QVERIFY(form);
        QCOMPARE(listed(form.get()), expected);
        // nor without the date range and the number
        FormDriver::control<QCheckBox>(form.get(), "CBDate1")->setChecked(false);
        FormDriver::control<QLineEdit>(form.get(), "InOutNo")->clear();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Without filters the list may also hold documents of other tests, so modes 1 and 2 can be
        // checked only for a minimum. Mode 0 must still give exactly none.
        if (mode == 0)
            QCOMPARE(form->DBGrid1->recordCount(), 0);
        else
            QVERIFY(form->DBGrid1->recordCount() >= expected.size());
    }

    // Nothing marked: the refusal; the document marked by its msgflag and
    // one marked by a click are approved, logged and leave the list; the
    // unmarked one stays, its msgflag never written.
    void approveMarked()
    {
        // last() is the most recent message, so each check on it has to follow the click that
        // caused it.
        MessageRecorder messages;
        // The msgflag supplies the mark that is there without a click. The cancellation is there
        // to show that the approval clears it.
        const int first = add(QStringLiteral("AP-1"), [](Doc& d) { d.cancelled = true; d.msgflag = 1; });
        QVERIFY(first);
        QVERIFY(add(QStringLiteral("AP-2")));
        QVERIFY(add(QStringLiteral("AP-3")));
        auto form = open(QStringLiteral("AP-"), addedDay);
        QVERIFY(form);
        // The marks are document keys (InOutRecnum), not row numbers. Here they come from the
        // query alone, before any click.
        QCOMPARE(form->markedKeys(), QList<int>{first});
        // Takes the msgflag mark off in the form only. The stored value stays 1, which is why the
        // query further down marks AP-1 again.
        form->markAll(false);
        QVERIFY(FormDriver::click(form.get(), "BtnApprove"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后操作！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like 'AP-%' "
                                      "and SongHuoCheckDate is not null")),
                 0);

        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));  // the msgflag mark again
        // Now AP-1 is marked through its msgflag and AP-2 through this toggle, while AP-3 stays
        // unmarked.
        form->toggleMark(rowOf(form.get(), QStringLiteral("AP-2")));
        QVERIFY(FormDriver::click(form.get(), "BtnApprove"));
        QCOMPARE(messages.last().text, QStringLiteral("审批成功！"));
        // Only AP-1 carried a cancellation, so the two Quxiao conditions matter for that row: a
        // count of 1 would point to a cancellation that was kept.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo in ('AP-1', 'AP-2') "
                                      "and SongHuoCheckMan = 'ADMIN' and SongHuoCheckDate is not null "
                                      "and QuxiaoDate is null and QuxiaoMan is null")),
                 2);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '配送审批' "
                                      "and c_remarks in ('配送审批单号：AP-1', '配送审批单号：AP-2')")),
                 2);
        // The 1 is the value of msgflag itself, not a number of rows: the approval leaves it as it
        // was.
        QCOMPARE(count(QStringLiteral("select msgflag from StoreGoodsInOut where InOutNo = 'AP-1'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'AP-3' "
                                      "and SongHuoCheckDate is null")),
                 1);
        // Read without pressing the query button again, so the approval itself must have refreshed
        // the grid.
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("AP-3")});
    }

    // A transfer is listed once, by its receiving row, with the route as its
    // address; its approval stamps both rows.
    void transferByReceivingRow()
    {
        MessageRecorder messages;
        // Two rows under one number make the transfer. Flags 3 on store 1 is the sending row and
        // flags 2 on store 2 the receiving one, whose key is kept to tell which of them is listed.
        QVERIFY(add(QStringLiteral("TR-1"), [](Doc& d) { d.kind = 2; d.flags = 2 | 1; d.store = 1; }));
        const int in = add(QStringLiteral("TR-1"), [](Doc& d) { d.kind = 2; d.flags = 2; d.store = 2; });
        QVERIFY(in);
        auto form = open(QStringLiteral("TR-"), addedDay);
        QVERIFY(form);
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        QCOMPARE(form->rowValue(0, QStringLiteral("InOutRecnum")).toInt(), in);
        QCOMPARE(form->rowValue(0, QStringLiteral("UserAddress")).toString(), QStringLiteral("一号库 到 二号库"));
        QCOMPARE(form->rowValue(0, QStringLiteral("InOutTypeName")).toString(), QStringLiteral("调拨单"));
        form->markAll(true);
        QVERIFY(FormDriver::click(form.get(), "BtnApprove"));
        QCOMPARE(messages.last().text, QStringLiteral("审批成功！"));
        // The one mark held the receiving row's key, yet both rows must be stamped, while the log
        // below gets a single entry for the number.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'TR-1' "
                                      "and SongHuoCheckDate is not null")),
                 2);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '配送审批单号：TR-1'")), 1);
    }

    // Approved by another workstation after the list was read: not stamped
    // again, not logged here, and named in the message; the other marked
    // document is approved.
    void approvedMeanwhile()
    {
        MessageRecorder messages;
        QVERIFY(add(QStringLiteral("AW-1")));
        QVERIFY(add(QStringLiteral("AW-2")));
        auto form = open(QStringLiteral("AW-"), addedDay);
        QVERIFY(form);
        // Both documents must be marked before the other connection writes; otherwise the form
        // would not be working from an outdated list.
        form->markAll(true);
        {
            // The inner block lets the query and the connection object go before removeDatabase(),
            // which Qt requires: a connection still in use there gives a warning and leaves its
            // queries unusable.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("update StoreGoodsInOut set SongHuoCheckDate = timestamp '2024-01-02 03:04', "
                                          "SongHuoCheckMan = 'OTHER' where InOutNo = 'AW-1'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        QVERIFY(FormDriver::click(form.get(), "BtnApprove"));
        QVERIFY(messages.last().text != QStringLiteral("审批成功！"));
        QVERIFY2(messages.last().text.contains(QStringLiteral("AW-1")), qPrintable(messages.last().text));
        QVERIFY(!messages.last().text.contains(QStringLiteral("AW-2")));
        // Person and time are compared together, so overwriting either of them would show. The
        // fixed date cannot be mistaken for a stamp of this run.
        QCOMPARE(session->text(QStringLiteral("select SongHuoCheckMan || to_char(SongHuoCheckDate, ' YYYY-MM-DD HH24:MI') "
                                              "from StoreGoodsInOut where InOutNo = 'AW-1'")),
                 QStringLiteral("OTHER 2024-01-02 03:04"));
        QCOMPARE(session->text(QStringLiteral("select SongHuoCheckMan from StoreGoodsInOut where InOutNo = 'AW-2'")),
                 QStringLiteral("ADMIN"));
        // The pattern covers both numbers, so an entry for AW-1 beside that of AW-2 would make
        // this 2.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks like '配送审批单号：AW-%'")), 1);
        // AW-1 has to leave the list as well, although it was not approved here.
        QVERIFY(listed(form.get()).isEmpty());
    }

    // The defaults list today's documents only; the total and the help
    // line; "单据详情" only with rows, showing the current row's document.
    void defaults()
    {
        const int today = add(QStringLiteral("DF-1"));
        QVERIFY(today);
        QVERIFY(add(QStringLiteral("DF-2"), [](Doc& d) { d.days = -1; }));
        // Made by hand because open() would overwrite the very date boxes whose defaults are
        // tested here.
        auto form = std::make_unique<TFrmCarDeliveryCheck>();
        form->setOpenedFromOtherForm(true);
        form->show();
        QVERIFY(!form->BtnDetail->isEnabled());
        QVERIFY(!form->BtnAction->isEnabled());
        QCOMPARE(form->DBGrid1->recordCount(), 0);  // empty until "查询"
        FormDriver::control<QLineEdit>(form.get(), "InOutNo")->setText(QStringLiteral("DF-"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("DF-1")});
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1条"));
        QVERIFY(form->StatusHelp->text().startsWith(QStringLiteral("说明：1.")));
        QVERIFY(form->BtnDetail->isEnabled());
        QVERIFY(form->BtnAction->isEnabled());
        // Starts at 0, which add() returns only on failure, so a handler that was not called
        // cannot pass. No row is selected first: after the query the only row is the current one.
        int shown = 0;
        form->setDetailHandler([&shown](int key) { shown = key; });
        QVERIFY(FormDriver::click(form.get(), "BtnDetail"));
        QCOMPARE(shown, today);
        // A text that no document number matches, to see both buttons go back to disabled after
        // having been enabled.
        FormDriver::control<QLineEdit>(form.get(), "InOutNo")->setText(QStringLiteral("none"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：0条"));
        QVERIFY(!form->BtnDetail->isEnabled());
        QVERIFY(!form->BtnAction->isEnabled());
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("配送审批表"));
    }

    // Typed texts match literally; the second date range applies only when
    // ticked; a person chosen while no kind is filters either salesperson.
    void filters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("secondRange");  // -1 untouched, 0 set but not ticked, 1 ticked
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("expected");
        // The quote must reach the database as part of the text. FL-2 with OXBrien is the near
        // miss that must stay out.
        QTest::newRow("quote") << "O'Brien" << -1 << "" << QStringList{"FL-1"};
        // Found as a part of the name 50%折 of FL-3. Were the percent sign a wildcard, the 500 of
        // FL-4 would match too.
        QTest::newRow("percent") << "50%" << -1 << "" << QStringList{"FL-3"};
        // As a wildcard the underscore would also let in the axb of FL-6.
        QTest::newRow("underscore") << "a_b" << -1 << "" << QStringList{"FL-5"};
        // The boxes are on tomorrow, which fits FL-5 alone, so six rows show that an unticked
        // range is ignored.
        QTest::newRow("second range not ticked") << "" << 0 << "" << QStringList{"FL-1", "FL-2", "FL-3", "FL-4", "FL-5", "FL-6"};
        QTest::newRow("second range ticked") << "" << 1 << "" << QStringList{"FL-5"};
        // P2 is the second salesperson of FL-2 and the first of FL-3, so both columns have to be
        // searched.
        QTest::newRow("person without kind") << "" << -1 << "P2" << QStringList{"FL-2", "FL-3"};
    }
    void filters()
    {
        QFETCH(QString, name);
        QFETCH(int, secondRange);
        QFETCH(QString, person);
        QFETCH(QStringList, expected);
        if (!count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like 'FL-%'"))) {
            QVERIFY(db().transaction());  // one time stamps them all
            QVERIFY(add("FL-1", [](Doc& d) { d.userName = "O'Brien"; d.sellMan = "P1"; }));
            // Taken after the first add() because the wanted date of FL-5 is reckoned from it. The
            // later ones run in the same transaction and return the same day.
            filtersDay = addedDay;
            const QDateTime tomorrow = QDateTime(filtersDay.addDays(1), QTime(9, 0));
            QVERIFY(add("FL-2", [](Doc& d) { d.userName = "OXBrien"; d.sellMan = "P1"; d.sellMan2 = "P2"; }));
            QVERIFY(add("FL-3", [](Doc& d) { d.userName = "50%折"; d.sellMan = "P2"; }));
            QVERIFY(add("FL-4", [](Doc& d) { d.userName = "500"; }));
            QVERIFY(add("FL-5", [&](Doc& d) { d.userName = "a_b"; d.songhuo = tomorrow; }));
            QVERIFY(add("FL-6", [](Doc& d) { d.userName = "axb"; d.sellMan = "P3"; }));
            QVERIFY(db().commit());
        }
        auto form = open(QStringLiteral("FL-"), filtersDay);
        QVERIFY(form);
        // open() has already queried by number and day. These filters come on top and take effect
        // with the second query below; an empty name leaves the name unfiltered.
        FormDriver::control<QLineEdit>(form.get(), "UserName")->setText(name);
        if (secondRange >= 0) {
            FormDriver::control<QComboBox>(form.get(), "CMBDateKind2")->setCurrentText(QStringLiteral("拉送日期"));
            // Both ends are put on the same day, while FL-5 is wanted at 9:00 on it. The range
            // must therefore reach past midnight at the start of its last day.
            FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate3")->setDate(filtersDay.addDays(1));
            FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate4")->setDate(filtersDay.addDays(1));
            FormDriver::control<QCheckBox>(form.get(), "CBDate2")->setChecked(secondRange == 1);
        }
        if (!person.isEmpty()) {
            // Index -1 leaves no kind chosen, which is the case under test. The person is then
            // picked by code, not by the name shown.
            FormDriver::control<QComboBox>(form.get(), "CMBPersonKind")->setCurrentIndex(-1);
            ComboSelectCode(FormDriver::control<QComboBox>(form.get(), "CBPenson"), person);
        }
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), expected);
    }

    // A member listing jobs: each open job of a document is a row with its
    // porters by name, marked by the job.
    void jobRows()
    {
        QVERIFY(add(QStringLiteral("JL-1")));
        // Neither DelFlag nor ResultDate is given, so this job is open. The finished job inserted
        // next for the same document must not become a row.
        const int open = session->value(QStringLiteral("insert into CarDelivery (InOutNo, CarCPH) values ('JL-1', '车1') "
                                                       "returning DelID")).toInt();
        QVERIFY(open);
        QVERIFY(exec(QStringLiteral("insert into CarDelivery (InOutNo, DelFlag, ResultDate) values "
                                    "('JL-1', 1, localtimestamp)")));
        // P2 is stored before P1, and the names are expected in that order below.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan) values (?, 'P2'), (?, 'P1')"),
                     {open, open}));
        // Builds the general work list from a description instead of using the approval form. With
        // jobs set the rows are those of CarDelivery, which the column expressions address as b.
        DocumentWorkListSpec spec;
        spec.objectName = QStringLiteral("FrmJobs");
        spec.caption = QStringLiteral("配送取消");
        spec.jobs = true;
        spec.baseRows = DeliveryWorkflow::openJob();
        spec.dateKinds = {{QStringLiteral("配送日期"), QStringLiteral("b.DelDate")}};
        spec.personKinds = {{QStringLiteral("配送员"), QStringLiteral("b.SongLaMan")}};
        spec.extras = {FilterControl::text(QStringLiteral("DelCode"), QStringLiteral("配送单号"), QStringLiteral("b.DelCode"))};
        spec.addressOrNote = true;
        spec.marks = true;
        TFrmDocumentWorkList form(spec);
        form.setOpenedFromOtherForm(true);
        form.show();
        // The range would apply to the delivery date, which the inserts above do not give.
        FormDriver::control<QCheckBox>(&form, "CBDate1")->setChecked(false);
        FormDriver::control<QLineEdit>(&form, "InOutNo")->setText(QStringLiteral("JL-"));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(form.rowValue(0, QStringLiteral("TruckManName")).toString(), QStringLiteral("李四 张三"));
        QCOMPARE(form.rowValue(0, QStringLiteral("CarCPH")).toString(), QStringLiteral("车1"));
        form.markAll(true);
        // In this kind of list the marks hold the job's DelID, not the document's InOutRecnum.
        QCOMPARE(form.markedKeys(), QList<int>{open});
        QVERIFY(exec(QStringLiteral("delete from CarDelivery where InOutNo = 'JL-1'")));
    }

    // The goods of a three-line document by mode (another mode as 0); the
    // porters of a job by name.
    void goodsText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // Each line gives name, model and quantity: 2 and 1.5 come without padding zeros, the
        // missing model of the second goods leaves no gap, and the negative amount keeps its sign.
        QTest::newRow("name model:quantity") << 0 << QStringLiteral("铜像 A1:2 石雕:1.5 木雕 B2:-3");
        QTest::newRow("names") << 1 << QStringLiteral("铜像 石雕 木雕");
        QTest::newRow("other mode") << 7 << QStringLiteral("铜像 A1:2 石雕:1.5 木雕 B2:-3");
    }
    void goodsText()
    {
        QFETCH(int, mode);
        QFETCH(QString, expected);
        // Inserted directly because add() would bring a line of its own, and the text would then
        // start with a fourth entry.
        const int key = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) "
                                                      "values ('GT-1', 16, 1) returning InOutRecnum")).toInt();
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) values "
                                    "(?, 1, 2), (?, 2, 1.5), (?, 3, -3)"),
                     {key, key, key}));
        QCOMPARE(session->text(QStringLiteral("select fn_GetDeliveryGoodsName(?, ?)"), {key, mode}), expected);
        // A key without a document gives an empty text, not an error.
        QCOMPARE(session->text(QStringLiteral("select fn_GetDeliveryGoodsName(-1, 0)")), QString());
        const int job = session->value(QStringLiteral("insert into CarDelivery (InOutNo) values ('GT-1') "
                                                      "returning DelID")).toInt();
        // GONE has no entry among the persons, so the code itself must appear in place of a name.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan) values (?, 'P2'), (?, 'P1'), "
                                    "(?, 'GONE')"),
                     {job, job, job}));
        QCOMPARE(session->text(QStringLiteral("select fn_GetTruckManName(?)"), {job}), QStringLiteral("李四 张三 GONE"));
        // The function runs once per data row with the same number, so document and job are
        // removed again each time.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutNo = 'GT-1'")));
        QVERIFY(exec(QStringLiteral("delete from CarDelivery where InOutNo = 'GT-1'")));
    }

    // A job inserted without a result is open, in SQL and in code; done and
    // failed jobs are told apart the same way.
    void jobStates_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<int>("state");
        // Leaves the state to the column defaults of the table, as an insert that names only the
        // document does.
        QTest::newRow("without DelFlag") << "InOutNo" << "'JS-1'" << int(DeliveryJobState::Open);
        QTest::newRow("delivered") << "InOutNo, DelFlag, ResultDate" << "'JS-1', 1, localtimestamp"
                                   << int(DeliveryJobState::Done);
        // Has no ResultDate, so the flag alone must mark the job as failed.
        QTest::newRow("not delivered") << "InOutNo, DelFlag" << "'JS-1', 2" << int(DeliveryJobState::Failed);
    }
    void jobStates()
    {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(int, state);
        // Column names cannot be bound, so both texts from the data table are put into the
        // statement. Passing them to one arg() call fills both places at once.
        const int job = session->value(QStringLiteral("insert into CarDelivery (%1) values (%2) returning DelID")
                                           .arg(columns, values)).toInt();
        QVERIFY(job);
        // The fragment is appended behind an existing condition and refers to the job as b. The
        // key limits the count to this job, so the result is either 0 or 1.
        const auto inState = [&](const QString& fragment) {
            return count(QStringLiteral("select count(*) from CarDelivery b where b.DelID = ?") + fragment, {job}) == 1;
        };
        // All three fragments are tried on every job. For the delivered one they must give false,
        // true, false, so an overlap or a gap between the states fails the test.
        QCOMPARE(inState(DeliveryWorkflow::openJob()), state == int(DeliveryJobState::Open));
        QCOMPARE(inState(DeliveryWorkflow::doneJob()), state == int(DeliveryJobState::Done));
        QCOMPARE(inState(DeliveryWorkflow::failedJob()), state == int(DeliveryJobState::Failed));
        // Result and flag are read back from the stored row, so that jobState() judges the same
        // values as the SQL, column defaults included.
        const bool result = count(QStringLiteral("select count(*) from CarDelivery where DelID = ? "
                                                 "and ResultDate is not null"), {job}) != 0;
        const int flag = count(QStringLiteral("select DelFlag from CarDelivery where DelID = ?"), {job});
        QCOMPARE(int(DeliveryWorkflow::jobState(result, flag)), state);
        QVERIFY(exec(QStringLiteral("delete from CarDelivery where DelID = ?"), {job}));
    }

    // A document dispatched to two cars is delivered only when both jobs
    // have their completion; a failed one holds it back.
    void allJobsFinished_data()
    {
        QTest::addColumn<QString>("second");  // the second job's result columns
        QTest::addColumn<bool>("finished");
        QTest::newRow("both done") << "1, localtimestamp" << true;
        QTest::newRow("second open") << "0, null" << false;
        QTest::newRow("second failed") << "2, null" << false;
    }
    void allJobsFinished()
    {
        QFETCH(QString, second);
        QFETCH(bool, finished);
        const int key = add(QStringLiteral("JF-1"));
        QVERIFY(key);
        // The first job is always done, so the outcome depends on the second alone, whose flag and
        // date fill the placeholder.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery (InOutNo, DelFlag, ResultDate) values "
                                    "('JF-1', 1, localtimestamp), ('JF-1', %1)").arg(second)));
        // The fragment refers to the document as a; the row is counted only if it passes.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutRecnum = ?")
                           + DeliveryWorkflow::allJobsFinished(),
                       {key}) == 1,
                 finished);
        // The next data row uses the same number. A failed job left behind would hold its document
        // back as well.
        QVERIFY(exec(QStringLiteral("delete from CarDelivery where InOutNo = 'JF-1'")));
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutRecnum = ?"), {key}));
    }

    // With parameter 35 = 2 a document needs the approval before dispatch
    // only while it carries a cancellation; the SQL and the code agree.
    void readyForDispatch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("state");
        // The states travel as plain numbers, which Qt Test can store in a data column and print
        // on a mismatch without further registration.
        const int ready = int(DeliveryDocumentState::ReadyForDispatch);
        const int awaiting = int(DeliveryDocumentState::AwaitingApproval);
        QTest::newRow("mode 0") << 0 << false << false << true << ready;
        QTest::newRow("mode 1, not approved") << 1 << false << false << false << awaiting;
        QTest::newRow("mode 1, approved") << 1 << false << true << true << ready;
        // The same document has to wait in mode 1. Here it passes because it has no QuxiaoDate.
        QTest::newRow("mode 2, never cancelled") << 2 << false << false << true << ready;
        QTest::newRow("mode 2, cancelled") << 2 << true << false << false << awaiting;
    }
    void readyForDispatch()
    {
        QFETCH(int, mode);
        QFETCH(bool, cancelled);
        QFETCH(bool, approved);
        QFETCH(bool, ready);
        QFETCH(int, state);
        const int key = add(QStringLiteral("RD-1"), [&](Doc& d) { d.cancelled = cancelled; });
        QVERIFY(key);
        // Only the date is stamped, by plain SQL, so this test does not depend on the approval
        // form.
        if (approved)
            QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set SongHuoCheckDate = localtimestamp where InOutRecnum = ?"),
                         {key}));
        // Both fragments must let the row through. add() writes YewuFlag 1 and a printed document,
        // so the first is met and the outcome rests on the approval rule.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutRecnum = ?")
                           + DeliveryWorkflow::asksForDelivery() + DeliveryWorkflow::readyForDispatch(mode, 0),
                       {key}) == 1,
                 ready);
        // Repeats by hand what add() stored. If the defaults there change, these values have to
        // follow, or SQL and code are compared on different documents.
        DeliveryDocumentColumns d;
        d.yewuFlag = 1;
        d.printed = true;
        d.cancelled = cancelled;
        d.approved = approved;
        QCOMPARE(DeliveryWorkflow::readyForDispatch(d, mode, 0), ready);
        QCOMPARE(int(DeliveryWorkflow::documentState(d, mode, 0)), state);
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutRecnum = ?"), {key}));
    }

    // The menu item opens the form while deliveries are approved, and says
    // why not otherwise.
    void menuItem()
    {
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("送货管理/配送审批"));
        // Looked up while parameter 35 is 1, as init() set it; the same action is then used for
        // both cases.
        QVERIFY(a && a->isEnabled());
        // Changed after the menu was built, so the item has to read the parameter when it is
        // triggered. With 0 it must answer with the message and create no form.
        session->dm().SysParams[35] = 0;
        a->trigger();
        QVERIFY(!main->findChild<TFrmCarDeliveryCheck*>());
        QCOMPARE(messages.last().text, QStringLiteral("系统设置不需要配送审批，可以直接去派工.."));
        // Back to 1 without a new main window: the very next trigger has to open the form, which
        // is looked for among the main window's children.
        session->dm().SysParams[35] = 1;
        a->trigger();
        auto* form = main->findChild<TFrmCarDeliveryCheck*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("配送审批"));
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header.
VELMORA_TEST_MAIN(TestDeliveryApproval)
#include "tst_delivery_approval.moc"
