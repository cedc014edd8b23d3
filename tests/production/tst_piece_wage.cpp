/*
 * Tests piece-work wage records through three ways in: the editor form, the list form and a
 * RegisterBook used without any form. Base data such as departments, people and periods is
 * inserted once, while each test starts with no wage records, a new login and a new message
 * recorder. Editor tests begin with a form that would save and spoil chosen fields; list tests
 * write their records by SQL and then query. A test that changes shared base data, a trigger or a
 * parameter puts it back itself, because init does not.
 */
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "production/Registrations.h"
#include "production/UntGongziIn.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

// Piece-work wages: the editor's checks in order, 保存新增 and what it
// keeps, a failed save, print counting by the key before approval, and the
// list's date kinds and sum.
class TestPieceWage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Lives for one test: made in init and released in cleanup, so it is gone before
    // cleanupTestCase releases the session.
    std::unique_ptr<MessageRecorder> messages;

    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Returns an open editor for a new record, key 0, whose values pass the save checks, so a test
    // spoils only the field it is about. CmbDepart is not set here: the form arrives at a
    // department by itself, and the saved record shows DepartID 1.
    std::unique_ptr<TFrmGongziInEdit> filledEditor()
    {
        auto d = std::make_unique<TFrmGongziInEdit>();
        d->openRecord(0, false);
        d->show();
        d->EdtNumber->setText("YW-1");
        ComboSelectCode(d->CmbPerson, "P6");
        // findText returns -1 for an unknown name, which would leave the period unselected; 上午 is
        // found because initTestCase put it in the list.
        d->CmbPeriod->setCurrentIndex(d->CmbPeriod->findText("上午"));
        d->EdtBeginDate->setText("2024-05-01 08:00");
        d->EdtEndDate->setText("2024-05-01 12:00");
        d->EdtWorkValue->setText("12");
        d->EdtWorkMoneys->setText("96.5");
        ComboSelectCode(d->CmbHandler, "F1");
        return d;
    }
    // Writes a record past the editor and returns its GsRecnum. The argument printed decides two
    // columns together: a date such as today's gives DanjuFlag 1 and that PrintDate, an empty
    // string gives DanjuFlag 0 and a null PrintDate.
    int addRecord(const QString& worker, const QString& money, const QString& printed)
    {
        // The last placeholder is bound as text or as a null string, so the cast names the type
        // PostgreSQL should read it as.
        return session->value("insert into MadeManListGs (TypeFlag, Danhao, SellMan, DepartID, InputDate, WorkMoneys, "
                              "InputMan, DanjuFlag, PrintDate) values (1, 'YW', ?, 1, localtimestamp, ?, 'F1', ?, "
                              "?::timestamp) returning GsRecnum",
                              {worker, money, printed.isEmpty() ? 0 : 1,
                               printed.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(printed)})
            .toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // The identity column would normally number the row itself; overriding it fixes DepartID
        // at 1, which the people below and addRecord use.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '生产部')"));
        // Rows that exist already are left as they are instead of failing the whole insert.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张师傅', 64, 1), ('F1', '钱会计', 4, 1), ('ADMIN', '管理员', 0, 1) "
                              "on conflict do nothing"));
        // The order number is what a wage record stores as its period: 1 for 上午 and 2 for 下午, as
        // the saved and the listed records show later.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (24, 1, '上午'), "
                              "(24, 2, '下午') on conflict do nothing"));
        // Done once for the class; printBeforeApproval looks up two of the registered names at its
        // end.
        RegisterProductionTargets();
    }
    // Qt calls this before every test and also before every data row, so rows of the same test do
    // not see each other's records.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = 1;
        QVERIFY(session->exec("delete from MadeManListGs"));
    }
    // Assigning a new recorder in init would construct it before the old one is destroyed;
    // releasing it here keeps two from existing at once.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The checks in order; a person typed that is no list entry is refused
    // as leaving the box would, before the checks.
    void checks_data()
    {
        // The first word of blank is the field from which the blanking starts. The rows with
        // "typed" enter a name that is not in the list instead of leaving that field empty.
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("worker") << "worker" << "请选择计件员!";
        QTest::newRow("worker typed") << "worker typed" << "此人员不存在!";
        QTest::newRow("department") << "department" << "请选择部门!";
        QTest::newRow("start") << "start" << "请输入开始时间!";
        QTest::newRow("end") << "end" << "请输入结束时间!";
        QTest::newRow("amount") << "amount" << "请输入工资金额!";
        QTest::newRow("handler typed") << "handler typed" << "此人员不存在!";
    }
    // Spoils the chosen field and the ones after it, then expects the message of the chosen one.
    // For "department" the worker stays valid, while department, start, end, amount and handler
    // are spoilt, and the department must be named.
    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        auto d = filledEditor();
        // every later field blank too: the first missing one is named
        const QStringList order{"worker", "department", "start", "end", "amount", "handler"};
        // The text is set without a selection, as if a clerk had typed a name nobody has.
        if (blank == "worker typed")
            d->CmbPerson->setEditText("路人甲");
        else if (blank == "handler typed")
            d->CmbHandler->setEditText("路人乙");
        // section() cuts "worker typed" down to "worker", index 0, and "handler typed" to
        // "handler", index 5. An unknown name gives -1 and the loop does not run. The start is not
        // emptied but cut to a date without a time, which must count as missing too.
        for (qsizetype i = order.indexOf(blank.section(' ', 0, 0)); i >= 0 && i < order.size(); ++i) {
            const QString& f = order[i];
            // A typed name has to survive the blanking, otherwise the row would test the empty
            // field again; the same holds for the handler at the end of the chain.
            if (f == "worker" && blank != "worker typed")
                d->CmbPerson->setCurrentIndex(-1);
            else if (f == "department")
                d->CmbDepart->setCurrentIndex(-1);
            else if (f == "start")
                d->EdtBeginDate->setText("2024-05-01");
            else if (f == "end")
                d->EdtEndDate->clear();
            else if (f == "amount")
                d->EdtWorkMoneys->clear();
            else if (f == "handler" && blank != "handler typed")
                d->CmbHandler->setCurrentIndex(-1);
        }
        d->BtnSaveRecord->click();
        QCOMPARE(messages->texts().last(), message);
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from MadeManListGs"), 0);
    }

    // 保存新增 stores the record as typed and keeps date, period,
    // department, start, end and handling person for the next one.
    void saveAndAddKeepsThePeriod()
    {
        auto d = filledEditor();
        // A fixed document date makes InputDate comparable; left alone, the expected text below
        // could not name it.
        d->EdtDanDate->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
        d->BtnSaveNew->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QVERIFY(d->isVisible());
        // The period is stored as its order number 1 and the amounts with four places, so 96.5
        // reads 96.5000. InputMan is F1, the handling person chosen in the form, although ADMIN is
        // logged in.
        QCOMPARE(text("select concat_ws('|', TypeFlag, Danhao, SellMan, WorkTimeDuan, BeginDate, EndDate, WorkValue, "
                      "WorkMoneys, InputMan, DepartID, InputDate) from MadeManListGs"),
                 QStringLiteral("1|YW-1|P6|1|2024-05-01 08:00:00|2024-05-01 12:00:00|12.0000|96.5000|F1|1|"
                                "2024-05-01 18:00:00"));
        // Key 0 means the form stands on a new record again, so the next save inserts instead of
        // changing the one just stored.
        QCOMPARE(d->key(), 0);
        QVERIFY(d->EdtNumber->text().isEmpty() && d->EdtWorkMoneys->text().isEmpty()
                && d->EdtWorkValue->text().isEmpty() && d->CmbPerson->currentIndex() < 0);
        QCOMPARE(d->EdtBeginDate->text(), QStringLiteral("2024-05-01 08:00"));
        QCOMPARE(d->EdtEndDate->text(), QStringLiteral("2024-05-01 12:00"));
        QCOMPARE(d->CmbPeriod->currentText(), QStringLiteral("上午"));
        QCOMPARE(d->CmbHandler->selectedCode(), QStringLiteral("F1"));
        QCOMPARE(d->CmbDepart->selectedID(), 1);
        // The worker and the amount were cleared and are required, so they are entered again; the
        // number is left blank on purpose.
        ComboSelectCode(d->CmbPerson, "P6");
        d->EdtWorkMoneys->setText("40");
        d->BtnSaveRecord->click();
        QVERIFY(!d->isVisible());
        // Finding two records with the same start shows that the kept time was really stored with
        // the second one, not merely displayed.
        QCOMPARE(count("select count(*) from MadeManListGs where TypeFlag = 1 and BeginDate = '2024-05-01 08:00'"), 2);
        // The blank number of the second record is stored as null, not as an empty string.
        QCOMPARE(count("select count(*) from MadeManListGs where Danhao is null"), 1);
    }

    // A failed save writes nothing and keeps the editor with its values.
    void failedSaveKeepsTheEditor_data()
    {
        // Both save buttons are tried, since one would otherwise close the form and the other
        // clear it.
        QTest::addColumn<QString>("button");
        QTest::newRow("保存关闭") << "close";
        QTest::newRow("保存新增") << "new";
    }
    void failedSaveKeepsTheEditor()
    {
        QFETCH(QString, button);
        // The function refuses only the number "boom". It is created with "or replace" because
        // this test runs once per button and drops just the trigger at its end.
        QVERIFY(session->exec("create or replace function refuse_wage() returns trigger language plpgsql as "
                              "$$ begin if new.Danhao = 'boom' then raise exception 'refused'; end if; "
                              "return new; end $$"));
        QVERIFY(session->exec("create trigger refuse_wage before insert on MadeManListGs for each row "
                              "execute function refuse_wage()"));
        auto d = filledEditor();
        // Replaces YW-1 so that the trigger strikes; the remaining values are valid and pass the
        // form's checks, leaving the database as the cause of the failure.
        d->EdtNumber->setText("boom");
        (button == "close" ? d->BtnSaveRecord : d->BtnSaveNew)->click();
        QCOMPARE(messages->texts().last(), QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtWorkMoneys->text(), QStringLiteral("96.5"));
        QCOMPARE(d->CmbPerson->selectedCode(), QStringLiteral("P6"));
        QCOMPARE(count("select count(*) from MadeManListGs"), 0);
        QVERIFY(session->exec("drop trigger refuse_wage on MadeManListGs"));
    }

    // Printing counts by the key; an unprinted record is not approved; the
    // approval logs the key.
    void printBeforeApproval()
    {
        // An empty print date makes an unprinted record, with DanjuFlag 0.
        const int key = addRecord("P6", "10", {});
        RegisterBook book(session->dm().db(), PieceWageTraits(), QStringLiteral("ADMIN"));
        QCOMPARE(book.approve(key).message, QStringLiteral("请先打印后审核!"));
        TFrmGongziIn list;
        list.show();
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 1);
        // The buttons follow the same rule as the book: for an unprinted record approval is off
        // while changing is still possible.
        QVERIFY(!list.BtnCheck->isEnabled() && list.BtnModify->isEnabled());
        // The Render passed is empty, yet the record must be counted as printed: PrintNum 1,
        // DanjuFlag 1 and PrintMan ADMIN.
        QVERIFY(book.print(key, RegisterBook::Render{}, {}).done());
        QCOMPARE(text("select concat_ws('|', PrintNum, DanjuFlag, PrintMan) from MadeManListGs"),
                 QStringLiteral("1|1|ADMIN"));
        // The log is emptied so that the row counted below can come only from the approval.
        QVERIFY(session->exec("delete from z_sys_log"));
        QVERIFY(book.approve(key).done());
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?",
                       {QStringLiteral("审核计件工资录入ID：%1").arg(key)}),
                 1);
        QCOMPARE(book.approve(key).message, QStringLiteral("该单已审核，不需再审核!"));
        // the print shows the names of the record
        QSqlRecord row;
        // The row holds nothing but the key, so the amount looked for on the page must be fetched
        // by render itself.
        row.append(QSqlField(QStringLiteral("GsRecnum"), QMetaType(QMetaType::Int)));
        row.setValue(0, key);
        // money keeps two places whatever parameter 46 says for documents
        QVERIFY(session->exec("update Sysbase set ValueInt = 4 where SysID = 46"));
        // The guard puts the parameter back even when a check below fails and leaves the function
        // early.
        const auto restore = qScopeGuard([this] { session->exec("update Sysbase set ValueInt = 2 where SysID = 46"); });
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        const RenderedReport pages = PieceWageTraits().render(session->dm().db(), row);
        QVERIFY(pages.pageCount() > 0);
        // The page is split so that a whole line must equal 10.00; a plain search would also
        // accept 10.0000, the four-place form this check is meant to rule out.
        QVERIFY2(pages.pages.front().text().split(u'\n').contains(QStringLiteral("10.00")), qPrintable(pages.pages.front().text()));
        QVERIFY(Openers::isRegistered("TFrmGongziIn"));
        QVERIFY(Openers::isRegistered("ShowPieceWageEditor"));
    }

    // A range by 打印日期 leaves out the unprinted; "金额：" sums the rows queried.
    void dateKindAndSum_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("sum");
        // By the first kind both records count, 10.25 + 20.25 = 30.50; by the second only the
        // printed one, 10.25.
        QTest::newRow("发生日期") << 0 << 2 << "金额：30.50";
        QTest::newRow("打印日期") << 1 << 1 << "金额：10.25";
    }
    void dateKindAndSum()
    {
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(QString, sum);
        // Printed today, so it falls within the range the list opens with; the test sets no dates
        // of its own. The second record has no print date.
        addRecord("P6", "10.25", QDate::currentDate().toString("yyyy-MM-dd"));
        addRecord("P6", "20.25", {});
        TFrmGongziIn list;
        list.show();
        qobject_cast<QComboBox*>(list.Panel->control("CBDate"))->setCurrentIndex(kind);
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), rows);
        QCOMPARE(list.StatusSums->text(), sum);
        // The first figure is the number of records and varies with the kind; the second stays 1
        // here, where both records belong to one worker.
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：%1条,1条").arg(rows));
    }

    // Each record one row with the names of its period, department and
    // people; a period that is no entry of its list leaves the name empty.
    void listedNames()
    {
        const int named = addRecord("P6", "10", {});
        const int bare = addRecord("P6", "5", {});
        // Period 2 has a list entry, period 9 has none. Both records must still be listed, so the
        // missing entry may cost the name but not the row.
        QVERIFY(session->exec("update MadeManListGs set WorkTimeDuan = 2 where GsRecnum = ?", {named}));
        QVERIFY(session->exec("update MadeManListGs set WorkTimeDuan = 9 where GsRecnum = ?", {bare}));
        TFrmGongziIn list;
        list.show();
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 2);
        const GridModel* m = list.DBGrid1->gridModel();
        for (int row = 0; row < 2; ++row) {
            const auto cell = [m, row](const char* field) {
                return m->value(row, m->fieldIndex(QLatin1String(field))).toString();
            };
            // Rows are recognised by their key, because the test does not rely on the order in
            // which the list returns them.
            const bool isNamed = m->value(row, m->fieldIndex(QStringLiteral("GsRecnum"))).toInt() == named;
            QCOMPARE(cell("WorkTimeDuanName"), isNamed ? QStringLiteral("下午") : QString());
            QCOMPARE(cell("DepartName"), QStringLiteral("生产部"));
            QCOMPARE(cell("SellManName"), QStringLiteral("张师傅"));
            QCOMPARE(cell("InputManName"), QStringLiteral("钱会计"));
        }
    }

    // The summary groups by the worker's own department: a worker who
    // moved shows all records under the new one; the tools follow the page.
    void summaryUnderTheWorkersDepartment()
    {
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (2, 'D2', '雕刻部') on conflict do nothing"));
        addRecord("P6", "10", {});
        addRecord("P6", "5", {});
        // Moves the worker after the records were written, so they still carry DepartID 1 while
        // the worker belongs to 2. The summary must show the latter, with 10 + 5 = 15 in a single
        // row.
        QVERIFY(session->exec("update DepartPeson set DepartID = 2 where C_code = 'P6'"));
        TFrmGongziIn list;
        list.show();
        list.QueryClick();
        QCOMPARE(list.DBGrid2->recordCount(), 1);
        QCOMPARE(list.DBGrid2->gridModel()->value(0, list.DBGrid2->gridModel()->fieldIndex("DepartName")).toString(), QStringLiteral("雕刻部"));
        QCOMPARE(list.DBGrid2->gridModel()->value(0, list.DBGrid2->gridModel()->fieldIndex("WorkMoneys")).toDouble(), 15.0);
        list.PageControl->setCurrentIndex(1);
        QCOMPARE(list.Toolbar->grid(), list.DBGrid2);
        QCOMPARE(list.DBGrid2->exportTitle(), QStringLiteral("计件工资录入汇总表"));
        // Moves the worker back, as the people are inserted once for the whole class.
        QVERIFY(session->exec("update DepartPeson set DepartID = 1 where C_code = 'P6'"));
    }
};

VELMORA_TEST_MAIN(TestPieceWage)
#include "tst_piece_wage.moc"
