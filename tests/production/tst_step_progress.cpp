// The progress of an order's steps: the contribution of a step at four
// places with halves to even, the rows a loading gives the order, the save
// (every listed step stamped, a row missing meanwhile written anew, the log
// entry with the percent cut), a product without steps, and the form over
// it: the look-up, the computed column, a save closing it, the menu item.

#include "production/Registrations.h"
#include "production/StepProgress.h"
#include "production/StepProgressForm.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

// Checks step progress by loading and saving through StepProgress or its form and then reading the
// tables back with SQL. One session serves the whole class, while init gives each test, and each
// data row of a test, a fresh approved order with two steps weighing 30 and 70. That order starts
// without detail rows; a loading writes them, so tests that need them call prepare or show the
// form first. The save test counts detail rows without naming the order, so it relies on those of
// earlier orders being gone once init has deleted orders and steps.
class TestStepProgress : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Made anew for each test, because tests compare the whole list of texts and a message left
    // from an earlier one would fail them.
    std::unique_ptr<MessageRecorder> messages;
    int order = 0;
    int step1 = 0;
    int step2 = 0;

    // Each call builds a new object, so a prepare and a later save in one test share only what is
    // in the database.
    StepProgress progress() { return StepProgress(session->dm().db(), QStringLiteral("ADMIN")); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    // Returns the new step's key through the returning clause. The default node 3 is the category
    // that product 1 leads to, which is why prepare is expected to return 3 for the order made in
    // init.
    int addStep(const QString& code, const QString& weight, int node = 3)
    {
        return session->count("insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName, SetMixOf) "
                              "values (?, ?, '工序' || ?, ?) returning SetID",
                              {node, code, code, weight});
    }
    // An empty text becomes a null progress, which is how a step with nothing typed reaches the
    // save. Dates and note keep their defaults unless the test sets them.
    static StepProgressEntry entry(int set, const QString& done, const QString& weight)
    {
        StepProgressEntry e;
        e.setId = set;
        e.progress = done.isEmpty() ? QVariant() : QVariant(done);
        e.weight = weight;
        return e;
    }
    int rows() { return session->count("select count(*) from MadeType_Detail where ScRecNum = ?", {order}); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // The order inserted by init names P6 as its SellMan, so the worker is added once here,
        // before the first init runs.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    // Runs before each data row too. The steps are deleted along with the orders, since a third
    // step added by one test would otherwise change the row counts and the percent of the next.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from MadeTypeSet"));
        QVERIFY(session->exec("delete from z_sys_log"));
        // Flags 6 let the look-up accept the order, while 2 makes it refuse. Product 1 has steps
        // through category 3; tests switch to product 5 to get an order without any.
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                               "InOutDate, MadeGoodscode, MadeNumber) values ('SC001', 0, 6, 1, 'P6', 'ADMIN', "
                               "localtimestamp, 1, 3) returning ScRecNum");
        step1 = addStep(QStringLiteral("01"), QStringLiteral("30"));
        step2 = addStep(QStringLiteral("02"), QStringLiteral("70"));
        QVERIFY(order > 0 && step1 > 0 && step2 > 0);
    }
    // Frees the recorder before the next init. Assigning a new one over it would build the second
    // while the first still existed.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The share is progress times weight over 100. 33.33 of 33.33 is 11.108889 and gives 11.1089.
    // The ties are 0.00005, which goes down to 0.0000, and 0.00015, which goes up to 0.0002;
    // rounding halves up would give 0.0001 for the first.
    void contribution_data()
    {
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("share");
        QTest::newRow("100 of 30") << "100" << "30" << "30.0000";
        QTest::newRow("50 of 70") << "50" << "70" << "35.0000";
        QTest::newRow("33.33 of 33.33") << "33.33" << "33.33" << "11.1089";
        QTest::newRow("a half to the even 0") << "0.5" << "0.01" << "0.0000";
        QTest::newRow("a half to the even 2") << "1.5" << "0.01" << "0.0002";
        QTest::newRow("no progress") << "" << "30" << "0.0000";
    }
    void contribution()
    {
        QFETCH(QString, done);
        QFETCH(QString, weight);
        // Compared as text, so the four decimal places are checked as well, even for a zero share.
        QTEST(StepContribution(done.isEmpty() ? QVariant() : QVariant(done), weight).toString(), "share");
    }

    // The percent is cut, never rounded, and not capped at 100.
    void percent_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("79.99") << "79.99" << 79;
        QTest::newRow("120") << "120" << 120;
    }
    void percent()
    {
        QFETCH(QString, total);
        // The parse result is dereferenced unchecked, so a total added to the table must be a text
        // that Decimal4 can read.
        QTEST(ProgressPercent(*Decimal4::parse(total)), "percent");
    }

    // Loading twice doubles nothing; a step added to the category gets its
    // row at the next loading; a product without steps has no category.
    void loadingGivesTheMissingRows()
    {
        QCOMPARE(progress().prepare(order), 3);
        QCOMPARE(progress().prepare(order), 3);
        QCOMPARE(rows(), 2);
        // A weight of 0 does not keep a step from getting its row.
        addStep(QStringLiteral("03"), QStringLiteral("0"));
        QCOMPARE(progress().prepare(order), 3);
        QCOMPARE(rows(), 3);
        // No where clause is needed, as init leaves a single order in the table.
        QVERIFY(session->exec("update MadeInfoMaster set MadeGoodscode = 5"));
        QVERIFY(progress().prepare(order) < 1);
    }

    // Every listed step is stamped; empty dates are NULL; the log gets the
    // percent; a row removed between loading and saving is written anew.
    void save_data()
    {
        QTest::addColumn<QString>("weights");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("log");
        // 100 percent of 30 plus 50 percent of 70 is 30 + 35 = 65.
        QTest::newRow("30 and 70 at 100 and 50") << "30,70" << "100,50" << "工序进度：完成65%";
        QTest::newRow("weights of 120 at 100") << "50,70" << "100,100" << "工序进度：完成120%";
        // Splitting a lone comma gives two empty texts, so both steps still have an entry, each
        // with null progress.
        QTest::newRow("nothing typed") << "30,70" << "," << "工序进度：完成0%";
    }
    void save()
    {
        QFETCH(QString, weights);
        QFETCH(QString, done);
        QCOMPARE(progress().prepare(order), 3);
        // Leaves one row to update and one to insert, so a single save has to take both paths.
        QVERIFY(session->exec("delete from MadeType_Detail where SetID = ?", {step2}));
        const QStringList w = weights.split(QLatin1Char(',')), d = done.split(QLatin1Char(','));
        // The weights come from the entries, not from the category: with 50 and 70 the log must
        // say 120%, although step 1 was set up with a weight of 30.
        QList<StepProgressEntry> entries{entry(step1, d[0], w[0]), entry(step2, d[1], w[1])};
        entries[0].beginDate = QDate(2026, 3, 1);
        entries[0].note = QStringLiteral("开工");
        const StepOutcome out = progress().save(order, entries);
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QCOMPARE(rows(), 2);
        QCOMPARE(session->count("select count(*) from MadeType_Detail where UpdateMan = 'ADMIN' and UpdateDate is not null"),
                 2);
        // concat_ws leaves out nulls, so the missing end date is turned into a dash to prove that
        // it is NULL and to keep its place in the text.
        QCOMPARE(text("select concat_ws('|', BeginDate, coalesce(EndDate::text, '-'), TypeNote) from MadeType_Detail "
                      "where SetID = ?",
                      {step1}),
                 QStringLiteral("2026-03-01|-|开工"));
        // One save stamps its steps with one and the same time. A distinct count ignores nulls, so
        // this only means something after the check above that both dates are filled.
        QCOMPARE(session->count("select count(distinct UpdateDate) from MadeType_Detail"), 1);
        QTEST(text("select LogNote from MadeInfo_Log where ScRecNum = ?", {order}), "log");
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '生产单' and c_remarks = '工序进度 单号：SC001'"),
                 1);
    }

    // A product without steps: the save fails and writes nothing.
    void productWithoutSteps()
    {
        QVERIFY(session->exec("update MadeInfoMaster set MadeGoodscode = 5"));
        // The missing category alone must make the save fail, before it writes a detail row or a
        // log entry.
        const StepOutcome out = progress().save(order, {});
        QVERIFY(!out.done());
        QCOMPARE(out.message, QStringLiteral("工序进度出错！"));
        QCOMPARE(rows(), 0);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ?", {order}), 0);
    }

    // The look-up by number and by an entry routine's key alike.
    void lookUp_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("store");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("approved, by number") << 6 << 1 << false << true;
        QTest::newRow("approved, by key") << 6 << 1 << true << true;
        QTest::newRow("unapproved, by number") << 2 << 1 << false << false;
        QTest::newRow("unapproved, by key") << 2 << 1 << true << false;
        // The order is approved but its store 2 lies outside the scope set in the test, and the
        // user gets the same message as for an unapproved one.
        QTest::newRow("out of store scope, by key") << 6 << 2 << true << false;
    }
    void lookUp()
    {
        QFETCH(int, flags);
        QFETCH(int, store);
        QFETCH(bool, byKey);
        QFETCH(bool, loaded);
        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = ?, StoreID = ?", {flags, store}));
        session->dm().StoreScope = QStringLiteral("StoreID IN (1)");
        TFrmMadeGXRate form;
        form.setOpenedFromOtherForm(true);
        // With a key the order has to be looked up by the time show returns, as nothing is
        // clicked. By number, the text is typed into the shown form and the query button's handler
        // is called.
        if (byKey)
            form.setOrderKey(order);
        form.show();
        if (!byKey) {
            form.InOutNoCode->setText(QStringLiteral("SC001"));
            form.BtnQueryClick();
        }
        QCOMPARE(form.orderKey(), loaded ? order : 0);
        QCOMPARE(form.BtnAction->isEnabled(), loaded);
        QCOMPARE(form.DBGrid1->recordCount(), loaded ? 2 : 0);
        // A successful look-up writes the missing detail rows by itself, without a call to prepare
        // here; a refused one must leave the table untouched.
        QCOMPARE(rows(), loaded ? 2 : 0);
        QCOMPARE(messages->texts(), loaded ? QStringList() : QStringList{QStringLiteral("该单号不存在或未审核！")});
    }

    // The computed column follows an edit; the bar shows the percent as
    // loaded; the save closes the form.
    void formSaves()
    {
        // The rows must exist before the update below can give step 1 its 100 percent. The form
        // then loads 100 of 30 and nothing of 70, so the bar stands at 30.
        QCOMPARE(progress().prepare(order), 3);
        QVERIFY(session->exec("update MadeType_Detail set SetIDMixOf = 100 where SetID = ?", {step1}));
        TFrmMadeGXRate form;
        form.setOpenedFromOtherForm(true);
        form.setOrderKey(order);
        form.show();
        QCOMPARE(form.LblCount->text(), QStringLiteral("合计：2"));
        QCOMPARE(form.ProgressBar->value(), 30);
        EditableGridModel* m = form.DBGrid1->editableModel();
        const QList<GridColumn> columns = form.DBGrid1->columns();
        // The progress column is found by its field name, so the test does not depend on the order
        // of the grid's columns.
        int progressColumn = -1;
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).field == QStringLiteral("SetIDMixOf"))
                progressColumn = c;
        // Row 1 is the step weighing 70, so 50 percent contributes 35.0000.
        QVERIFY(m->setData(m->index(1, progressColumn), QStringLiteral("50"), Qt::EditRole));
        QCOMPARE(m->value(1, m->fieldIndex(QStringLiteral("WcMixOf"))).toString(), QStringLiteral("35.0000"));
        // The refused negative value must leave the 50 in place; the log at the end shows it with
        // 30 + 35 = 65 percent.
        QVERIFY(!m->setData(m->index(1, progressColumn), QStringLiteral("-1"), Qt::EditRole));
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("工序进度成功!")});
        QVERIFY(form.isClosing());
        QCOMPARE(text("select LogNote from MadeInfo_Log where ScRecNum = ?", {order}), QStringLiteral("工序进度：完成65%"));
    }

    // Without steps the list is empty and the save says so, keeping the form open.
    void formWithoutSteps()
    {
        QVERIFY(session->exec("update MadeInfoMaster set MadeGoodscode = 5"));
        TFrmMadeGXRate form;
        form.setOpenedFromOtherForm(true);
        form.setOrderKey(order);
        form.show();
        // The look-up itself succeeds, since the order is approved, so the failure only shows when
        // saving.
        QCOMPARE(form.orderKey(), order);
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("工序进度出错！")});
        QVERIFY(!form.isClosing());
    }

    // Needs the targets registered in initTestCase. Triggering the item must create a form below
    // the main window, which is recognised by its caption.
    void menuItem()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("生产管理/生产过程/工序进度"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        bool found = false;
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == QStringLiteral("工序进度");
        QVERIFY(found);
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowStepProgress")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included after it.
VELMORA_TEST_MAIN(TestStepProgress)
#include "tst_step_progress.moc"
