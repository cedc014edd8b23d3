// Other deliveries against the real database: the dialog's checks in
// order, new jobs done or open, numbering without a series, porters, a
// failed save that keeps the dialog and prints nothing, and the list's
// buttons by state and right, its removal and its menu item.

#include "delivery/DeliveryResultPanel.h"
#include "delivery/DeliveryWorkflow.h"
#include "delivery/Registrations.h"
#include "delivery/UntDeliveryOnther.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// One session and one database serve all the tests, and jobs saved by one are still there for the
// next. Each test therefore marks its jobs with a content or code of its own, such as 展台, LB- or
// LN-, and looks them up by it. Qt Test runs the slots in the order declared. A test that alters
// something shared, such as a number series, a trigger or the rights, has to put it back before
// its comparisons, because a failing check leaves the function at once.
class TestOtherDelivery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Print output goes here, so failedSaveKeepsDialog() can tell by counting files whether
    // anything was printed. The folder is removed with the test object.
    QTemporaryDir pdfFolder;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // A dialog for a new job, filled to pass every check.
    std::unique_ptr<TFrmDeliveryOntherEdit> filled(const QString& content)
    {
        // Job 0 stands for a new one. Since the dialog would pass as it is returned, a test that
        // spoils one field knows that field to be the cause of a refusal.
        auto d = std::make_unique<TFrmDeliveryOntherEdit>();
        d->setJob(0);
        d->show();
        d->CarCPH->setText(QStringLiteral("闽A001"));
        ComboSelectCode(d->SongLaMan, QStringLiteral("D1"));
        // The entry is found by its name because the number saved comes from the database: 展会运输
        // has ValueOrder 1, and checks() expects a stored 1.
        d->OntherType->setCurrentIndex(d->OntherType->findText(QStringLiteral("展会运输")));
        d->GoodsInfo->setText(content);
        return d;
    }
    int jobOf(const QString& content)
    {
        // max() over no rows is null, which coalesce turns into 0, so 0 means that no job with
        // this content was written. Should several share the content, the one with the highest key
        // is returned.
        return count(QStringLiteral("select coalesce(max(DelID), 0) from CarDelivery where GoodsInfo = ?"), {content});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The ValueOrder of these entries is what a job stores as its kind, 1 or 2. listNames()
        // relies on it too when it expects 样品送达 for kind 2.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                                    "(32, 1, '展会运输'), (32, 2, '样品送达')")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                    "('P1', '张三', 32, 1), ('P2', '李四', 32, 1), ('D1', '钱七', 1, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                    "('闽A001', '厢式货车', 'D1', 0)")));
        // Set before any test prints; the PDF files then land in the temporary folder whatever
        // argument the provider is given.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    // Logging in before each test gives it ADMIN as operator, which newJobs() expects in ResultMan
    // and InputMan.
    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }

    void cleanupTestCase() { session.reset(); }

    // The checks in order, each with its focus; a refused save writes
    // nothing and the dialog stays.  A kind typed (never left) is the entry
    // bearing it; one no entry bears is refused, never stored as nothing.
    void checks_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("typedKind");  // typed over the pick; empty: the pick stays
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("stored");  // the kind saved
        // The first four rows show the order of the checks: all four fields are left blank, then
        // the last three, two and one. The message must name the first blank field, so moving a
        // check in the dialog makes one of these rows fail.
        QTest::newRow("plate first") << "plate person kind content" << "" << "车牌号不能为空!" << "CarCPH" << "";
        QTest::newRow("person") << "person kind content" << "" << "配送人员不能为空!" << "SongLaMan" << "";
        QTest::newRow("kind") << "kind content" << "" << "请选择配送类型!" << "OntherType" << "";
        QTest::newRow("content") << "content" << "" << "配送内容不能为空!" << "GoodsInfo" << "";
        QTest::newRow("kind picked") << "" << "" << "保存成功!" << "" << "1";
        // The pick made by filled() is 展会运输, kind 1. With 样品送达 typed over it the job must store 2,
        // which shows that the text counts and not the pick underneath.
        QTest::newRow("an entry's name typed") << "" << "样品送达" << "保存成功!" << "" << "2";
        QTest::newRow("a name no entry bears typed")
            << "" << "临时搬运" << "没有叫此名字的配送类型，请从列表中选择!" << "OntherType" << "";
    }
    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, typedKind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, stored);
        // The data tag makes the content unique to the row, so jobOf() cannot find a job saved by
        // an earlier one.
        const QString content = QStringLiteral("CK ") + QTest::currentDataTag();
        MessageRecorder messages;
        auto d = filled(content);
        if (!typedKind.isEmpty())
            d->OntherType->setEditText(typedKind);
        if (blank.contains(QStringLiteral("plate")))
            d->CarCPH->setText(QStringLiteral("  "));
        if (blank.contains(QStringLiteral("person")))
            d->SongLaMan->setCurrentIndex(-1);
        if (blank.contains(QStringLiteral("kind")))
            d->OntherType->setEditText(QString());
        if (blank.contains(QStringLiteral("content")))
            d->GoodsInfo->clear();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        // Exactly one message is expected: a refused save stops at its first failing check, and a
        // good one reports success once.
        QCOMPARE(messages.texts(), QStringList{message});
        // An empty focus column marks the rows where the save goes through: the dialog closes and
        // the kind is read back from the job.
        if (focus.isEmpty()) {
            QVERIFY(!d->isVisible());
            QCOMPARE(text(QStringLiteral("select coalesce(OntherType::text, 'null') from CarDelivery where DelID = ?"),
                          {jobOf(content)}),
                     stored);
        } else {
            QVERIFY(d->isVisible());
            // an editable combo's focus is its line edit's
            QWidget* focused = d->focusWidget();
            // The line edit inside a combo has no object name, so the loop climbs to the nearest
            // named parent, for example OntherType. It ends with null when no parent has a name,
            // and the comparison then sees an empty text.
            while (focused && focused->objectName().isEmpty())
                focused = focused->parentWidget();
            QCOMPARE(focused ? focused->objectName() : QString(), focus);
            QCOMPARE(jobOf(content), 0);
        }
    }

    // The service itself refuses a kind shown that names no entry, whoever
    // calls it.
    void serviceRefusesAKindOfNoEntry()
    {
        // Plate, person and content are all filled in, so the kind is the only reason left to
        // refuse. Only its text is given, as when a name was typed and matched no entry.
        OtherDeliveryInput in;
        in.plate = QStringLiteral("闽A001");
        in.person = QStringLiteral("D1");
        in.kindText = QStringLiteral("临时搬运");
        in.content = QStringLiteral("SV no entry");
        // The workflow is called directly, past the dialog's own checks, with the same message
        // expected as in checks().
        const StepOutcome out = DeliveryWorkflow(session->dm().db(), QStringLiteral("ADMIN")).saveOtherDelivery(in);
        QVERIFY(!out.done());
        QCOMPARE(out.message, QStringLiteral("没有叫此名字的配送类型，请从列表中选择!"));
        QCOMPARE(jobOf(in.content), 0);
    }

    // A new job with a completion date is done by the operator at once; one
    // without is open; a series without a code numbers the job by its key.
    void newJobs()
    {
        MessageRecorder messages;
        auto d = filled(QStringLiteral("展台"));
        d->ResultDate->setText(QStringLiteral("2026-03-05 16:20"));
        d->AreFee->setText(QStringLiteral("300"));
        // A lone decimal point is no number. The toll must end up as null, not as 0 and not as a
        // database error; the first comparison below reads it as 'null'.
        d->GuolvFee->setText(QStringLiteral("."));
        ComboSelectCode(d->Porters->TruckMan, QStringLiteral("P1"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnAddPorter")));
        // The second click adds the same porter again. It must be refused with a message and leave
        // one row, which is why the porters read back later are just P1:40.0000.
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnAddPorter")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请重新选择,已有相同人员!")});
        QVERIFY(FormDriver::typeInCell(d->Porters->PorterGrid, 0, QStringLiteral("TruckFee"), 40));
        // Called directly in place of leaving the grid. This is the step that carries the porters'
        // fees into 搬运费, so the job stores 40.
        d->Porters->PorterGridExit();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        const int done = jobOf(QStringLiteral("展台"));
        // concat_ws leaves out nulls, which would shift the fields after them; coalesce keeps the
        // empty toll visible in its place. The code starting with QP shows that the number came
        // from the series.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', DelClassID, DelFlag, to_char(ResultDate, 'YYYY-MM-DD HH24:MI'), "
                                     "ResultMan, InputMan, OntherType, AreFee, coalesce(GuolvFee::text, 'null'), "
                                     "TruckageFee, DelCode like 'QP%') from CarDelivery where DelID = ?"),
                      {done}),
                 QStringLiteral("2|1|2026-03-05 16:20|ADMIN|ADMIN|1|300.0000|null|40.0000|t"));
        QCOMPARE(text(QStringLiteral("select string_agg(TruckMan || ':' || TruckFee, ',') from CarDelivery_Detail where DelID = ?"),
                      {done}),
                 QStringLiteral("P1:40.0000"));

        // The series is set aside in a temporary table, removed for one save and restored before
        // the job is compared, so a failing comparison does not leave the later tests without it.
        QVERIFY(exec(QStringLiteral("create temp table series_42 as select * from SetXuhaoNo where XuNo = 42")));
        QVERIFY(exec(QStringLiteral("delete from SetXuhaoNo where XuNo = 42")));
        d = filled(QStringLiteral("样品"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QVERIFY(exec(QStringLiteral("insert into SetXuhaoNo select * from series_42")));
        const int open = jobOf(QStringLiteral("样品"));
        // Without a completion date the flag stays 0 and no one is entered as having completed the
        // job. Its code must equal its own key written as text.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', DelFlag, coalesce(ResultDate::text, 'null'), "
                                     "coalesce(ResultMan, 'null'), DelCode = DelID::text) from CarDelivery where DelID = ?"),
                      {open}),
                 QStringLiteral("0|null|null|t"));

        // removing every porter leaves 0.00
        TFrmDeliveryOntherEdit edit;
        // Reopens the finished job from above with its one porter. The delete button works on the
        // current row, so row 0 is selected first. Nothing is saved, so the stored job keeps its
        // 40.
        edit.setJob(done);
        edit.show();
        edit.Porters->PorterGrid->setCurrentIndex(edit.Porters->PorterGrid->model()->index(0, 0));
        QVERIFY(FormDriver::click(&edit, QStringLiteral("BtnDeletePorter")));
        QCOMPARE(edit.TruckageFee->text(), QStringLiteral("0.00"));
    }

    // 搬运费 follows the porters only when the grid is left or a porter
    // removed: a porterage typed after that is what the save stores, with
    // the porters' own fees.
    void typedPorterageSurvivesSave()
    {
        MessageRecorder messages;
        auto d = filled(QStringLiteral("搬运"));
        ComboSelectCode(d->Porters->TruckMan, QStringLiteral("P1"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnAddPorter")));
        ComboSelectCode(d->Porters->TruckMan, QStringLiteral("P2"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnAddPorter")));
        QVERIFY(FormDriver::typeInCell(d->Porters->PorterGrid, 0, QStringLiteral("TruckFee"), 40));
        QVERIFY(FormDriver::typeInCell(d->Porters->PorterGrid, 1, QStringLiteral("TruckFee"), 25));
        d->Porters->PorterGridExit();
        // Leaving the grid sums the fees: 40 + 25 = 65. The 50 typed next must win, so the save
        // may not add up the porters again.
        QCOMPARE(d->TruckageFee->text(), QStringLiteral("65.00"));
        d->TruckageFee->setText(QStringLiteral("50"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        const int job = jobOf(QStringLiteral("搬运"));
        QVERIFY(job > 0);
        QCOMPARE(text(QStringLiteral("select TruckageFee::text from CarDelivery where DelID = ?"), {job}),
                 QStringLiteral("50.0000"));
        // string_agg has no fixed order by itself; ordering by RecNum keeps the porters in the
        // order they were added.
        QCOMPARE(text(QStringLiteral("select string_agg(TruckMan || ':' || TruckFee, ',' order by RecNum) "
                                     "from CarDelivery_Detail where DelID = ?"),
                      {job}),
                 QStringLiteral("P1:40.0000,P2:25.0000"));
    }

    // A save the database refuses writes nothing, says so and keeps the
    // dialog with its input; 保存打印 then prints nothing.
    void failedSaveKeepsDialog()
    {
        // PostgreSQL does not look for functions in the temporary schema unless it is named, hence
        // pg_temp in both statements. The exception makes the insert fail inside the database,
        // after the dialog's checks have passed.
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_job before insert on CarDelivery for each row "
                                    "execute function pg_temp.refuse()")));
        MessageRecorder messages;
        auto d = filled(QStringLiteral("失败"));
        d->UserName->setText(QStringLiteral("王经理"));
        // Counted before the click, because files from other tests may already be in the folder.
        const qsizetype files = QDir(pdfFolder.path()).entryList(QDir::Files).size();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSavePrint")));
        // Dropped before the first comparison: a failure below would otherwise leave the trigger
        // in place, and the inserts of the next tests would be refused as well.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_job on CarDelivery")));
        QCOMPARE(messages.last().text, QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->UserName->text(), QStringLiteral("王经理"));
        QCOMPARE(jobOf(QStringLiteral("失败")), 0);
        QCOMPARE(QDir(pdfFolder.path()).entryList(QDir::Files).size(), files);
    }

    // 修改 and 删除 only for open jobs and with their rights; 删除 asks and
    // takes the porters along; a job completed meanwhile is not removed.
    void listButtons()
    {
        // The finished job is dated an hour earlier, so with the newest first LB-OPEN is row 0 and
        // LB-DONE row 1. The selections below depend on this order.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, GoodsInfo, DelFlag, "
                                    "ResultDate) values (2, 'LB-OPEN', localtimestamp, '闽A001', '开放', 0, null), "
                                    "(2, 'LB-DONE', localtimestamp - interval '1 hour', '闽A001', '完成', 1, localtimestamp)")));
        QVERIFY(exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan) select DelID, 'P1' from CarDelivery "
                                    "where DelCode = 'LB-OPEN'")));
        MessageRecorder messages;
        TFrmDeliveryOnther list;
        // An empty editor stands in for the dialog, so the list cannot open one during the test.
        list.setEditor([](int) {});
        list.show();
        // The list stays empty until it is queried, even though matching jobs exist.
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        // The common start of both codes is enough to match and keeps the jobs of earlier tests
        // out of the row numbers.
        FormDriver::setText(&list, QStringLiteral("DelCode"), QStringLiteral("LB-"));
        QVERIFY(FormDriver::click(&list, QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(list.DBGrid1, QStringLiteral("DelCode")),
                 (QStringList{QStringLiteral("LB-OPEN"), QStringLiteral("LB-DONE")}));
        const auto select = [&](int row) { list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(row, 0)); };
        select(1);
        QVERIFY(!list.BtnEdit->isEnabled() && !list.BtnDelete->isEnabled() && list.BtnPrint->isEnabled());
        select(0);
        QVERIFY(list.BtnEdit->isEnabled() && list.BtnDelete->isEnabled());
        const QStringList rights = session->dm().UserRights;
        // A user with these two rights in place of ADMIN: 修改 must be enabled and 删除 must not, on
        // the same open job that allowed both before.
        session->dm().UserRights = {QStringLiteral(",900900,"), QStringLiteral(",900902,")};
        const QString user = session->dm().LoginUserID;
        session->dm().LoginUserID = QStringLiteral("U1");
        // The buttons are worked out again when the current row changes, and selecting the current
        // row once more is no change. Going to row 1 and back makes the list look at the new
        // rights.
        select(1);
        select(0);
        // The states are kept in variables so that user and rights can be restored before the
        // check, which leaves the function when it fails.
        const bool edit = list.BtnEdit->isEnabled(), remove = list.BtnDelete->isEnabled();
        session->dm().LoginUserID = user;
        session->dm().UserRights = rights;
        QVERIFY(edit && !remove);

        select(1);
        select(0);
        // The question is answered with no, so the job has to remain. The later calls set no
        // answer and count on the recorder to agree.
        messages.answerNext(IDNO);
        list.BtnDeleteClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否确定删除?删除后无法恢复..")});
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where DelCode = 'LB-OPEN'")), 1);
        // completed at another workstation meanwhile
        QVERIFY(exec(QStringLiteral("update CarDelivery set ResultDate = localtimestamp, DelFlag = 1 where DelCode = 'LB-OPEN'")));
        messages.clear();
        // The list was not queried again, so its row still shows the job as open and the button's
        // state is out of date. The removal must test the job in the database, not in the grid.
        list.BtnDeleteClick();
        QCOMPARE(messages.last().text, QStringLiteral("该配送单已完成或已删除，不能删除！"));
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where DelCode = 'LB-OPEN'")), 1);
        // Opens the job again and reloads the list, so the last attempt meets an open job both on
        // screen and in the database.
        QVERIFY(exec(QStringLiteral("update CarDelivery set ResultDate = null, DelFlag = 0 where DelCode = 'LB-OPEN'")));
        list.QueryClick();
        select(1);
        select(0);
        messages.clear();
        list.BtnDeleteClick();
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where DelCode = 'LB-OPEN'")), 0);
        // Looks for porter rows whose job is gone, over the whole table; the one added for LB-OPEN
        // must have been removed with it.
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery_Detail d where not exists (select 1 from "
                                      "CarDelivery b where b.DelID = d.DelID)")),
                 0);
        // Only LB-DONE is left, and the grid shows this without another query by the test.
        QCOMPARE(list.DBGrid1->recordCount(), 1);
    }

    // The list reads its names by joins: every other delivery once, named
    // where its person, plate and kind are known, kept with blanks where
    // not; jobs of the other classes stay out.
    void listNames()
    {
        // LN-FULL has a known person, plate and kind. In LN-BARE none of the three exists, so
        // inner joins would drop the job from the list. LN-ROAD has class 0 and must not appear
        // although its code matches.
        QVERIFY(exec(QStringLiteral(
            "insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, OntherType, SongLaMan, ResultMan, InputMan, "
            "GoodsInfo, DelFlag) values "
            "(2, 'LN-FULL', localtimestamp, '闽A001', 2, 'D1', 'P2', 'P1', '名称', 1), "
            "(2, 'LN-BARE', localtimestamp - interval '1 hour', '闽Z999', 9, 'X9', null, null, '空白', 0), "
            "(0, 'LN-ROAD', localtimestamp, '闽A001', null, 'D1', null, null, '送货', 0)")));
        // The unnest gives one detail row per porter. Both names must come back in a single field,
        // 张三 李四, because a plain join to the details would list the job twice.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan) select DelID, c from CarDelivery, "
                                    "unnest(array['P1', 'P2']) c where DelCode = 'LN-FULL'")));
        QSqlQuery q(session->dm().db());
        // The shared select must end inside a where clause and call the job table a, since the
        // code filter is appended to it as it stands.
        QVERIFY(q.prepare(DeliveryWorkflow::otherDeliveryListSelect()
                          + QStringLiteral(" and a.DelCode like 'LN-%' order by a.DelDate desc")));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (const char* column : {"DelCode", "SongLaManName", "ResultManName", "InputManName", "TruckManName",
                                       "CarName", "OntherTypeName"})
                row << q.value(QLatin1String(column)).toString();
            rows << row.join(QLatin1Char('|'));
        }
        // LN-BARE has a code and six blank names, hence six bars in a row. The hour between the
        // two dates settles which of them comes first.
        QCOMPARE(rows, (QStringList{QStringLiteral("LN-FULL|钱七|李四|张三|张三 李四|厢式货车|样品送达"),
                                    QStringLiteral("LN-BARE||||||")}));
    }

    void menuItem()
    {
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("送货管理/其他配送"));
        // The action is tested for null first, so a renamed menu path fails here instead of
        // crashing at the trigger.
        QVERIFY(a && a->isEnabled());
        a->trigger();
        // The list must be a child of the main window, which shows that the menu item opened it
        // there.
        QVERIFY(main->findChild<TFrmDeliveryOnther*>());
    }
};

// The test's main function comes from this macro, and the generated .moc is included after the
// class it describes, as a Q_OBJECT class in a .cpp file needs.
VELMORA_TEST_MAIN(TestOtherDelivery)
#include "tst_other_delivery.moc"
