/*
 * Seeds a test database once with reward rows, journal rows and stock documents, then drives the
 * rewards query form and the statistics form over them. The tests set the filter panel, run the
 * query, and compare the grid model and status texts with totals worked out from the seed. The
 * tests share the session and do not change the seeded rows, so expected figures depend on
 * initTestCase alone; the message recorder is renewed for each test.
 */
#include "core/DataModule.h"
#include "personnel/Registrations.h"
#include "personnel/UntPersonjiangcun.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>
#include <memory>

// The rewards query over what a pay run left, and the per-person role
// counts of the personnel statistics.
class TestPersonnelStatistics : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;

    // Only the dates are set; turning the last day into an exclusive end is left to the form,
    // which statisticsArguments checks.
    static void setRange(TFrmQueryList& form, const QDate& from, const QDate& to)
    {
        qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate1")))->setDate(from);
        qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate2")))->setDate(to);
    }
    // Values come in the model's row order, so comparing with a list checks the sorting as well as
    // the content. A null value comes out as an empty string.
    static QStringList column(const GridModel& m, const QString& field)
    {
        QStringList values;
        for (int row = 0; row < m.recordCount(); ++row)
            values << m.value(row, m.fieldIndex(field)).toString();
        return values;
    }
    // Returns -1 when the person has no row, which keeps a missing person apart from a count of
    // zero.
    static int number(const GridModel& m, const QString& person, const QString& field)
    {
        for (int row = 0; row < m.recordCount(); ++row)
            if (m.value(row, m.fieldIndex(QStringLiteral("C_code"))).toString() == person)
                return m.value(row, m.fieldIndex(field)).toInt();
        return -1;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // DepartID is an identity column, so the insert must override it to get the fixed numbers
        // 1 and 2 that the people below and the department filter refer to.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '销售部'), (2, 'D2', '财务部') on conflict do nothing"));
        // Q sits in department 1 and P in department 2, so ordering by department puts Q's rewards
        // before P's although P sorts first by code.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                              "('P', '彭', 2, 4), ('Q', '秦', 1, 2), ('ADMIN', '管理员', 1, 0) on conflict do nothing"));
        QVERIFY(session->exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        RegisterShellTargets();
        RegisterPersonnelTargets();

        // rewards and penalties a run left
        QVERIFY(session->exec(
            "insert into FixRepGs_Detail (GzYear, GzMonth, C_code, JCtype, FixCode, DanjuDate, JCFee, InputMan, Inputdate, Note) "
            "values (2024, 3, 'Q', -2, 'HF31', '2024-03-31 16:30', 10, 'ADMIN', now(), '回访满意'), "
            "(2024, 3, 'Q', 1, 'TS01', '2024-03-01 00:00', 5.5, 'ADMIN', now(), '投诉'), "
            "(2024, 3, 'P', -1, 'TS02', '2024-03-15', 20, 'ADMIN', now(), '投诉'), "
            "(2024, 3, 'P', -3, 'HF15', '2024-03-15', 6, 'ADMIN', now(), '回访不满意'), "
            "(2024, 4, 'Q', 2, 'HF41', '2024-04-01 00:00', 7, 'ADMIN', now(), '回访满意'), "
            "(2024, 3, 'Q', 0, 'X0', '2024-03-10', 1, 'ADMIN', now(), ''), "
            "(2024, 3, 'Q', 4, 'X4', '2024-03-10', 1, 'ADMIN', now(), ''), "
            "(2024, 3, 'Q', null, 'XN', '2024-03-10', 1, 'ADMIN', now(), '')"));

        // March 20th: P prints two journal rows and approves another issue;
        // Q sells with P; a row printed on April 1st is outside March
        QVERIFY(session->exec("insert into FinSyInfo (SyDate, SyType, InputMan, PrintMan) values "
                              "('2024-03-20 09:00', 1, 'Q', 'P'), ('2024-03-20 10:00', 1, 'Q', 'P'), "
                              "('2024-04-01 00:00', 1, 'Q', 'P')"));
        // CK1 gives P one approval. XS1 names Q as first and P as second seller, so one document
        // must count once for each of them.
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, StoreID, CheckMan, SellMan, "
                              "SellMan2) values ('CK1', 1, '2024-03-20 11:00', 1, 'P', null, null), "
                              "('XS1', 16, '2024-03-20 12:00', 1, null, 'Q', 'P')"));
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The range takes the whole last day and not the next; cleared, every date.
    void rewardsByDate()
    {
        TFrmPersonjiangcun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The date filter is expected to be on when the form opens; the second half of the test
        // switches it off.
        auto* ticked = qobject_cast<QCheckBox*>(form.Panel->control(QStringLiteral("CBZhidan")));
        QVERIFY(ticked->isChecked());
        QCOMPARE(qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate1")))->date(),
                 QDate::currentDate());
        setRange(form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        form.QueryClick();
        // The reference is used again after the second query, so the grid has to refill this model
        // and not replace it.
        const GridModel& m = *form.DBGrid1->gridModel();
        // by department, then person and date
        QCOMPARE(column(m, QStringLiteral("FixCode")), (QStringList{"TS01", "HF31", "TS02", "HF15"}));
        // Row 0 is TS01, a row of Q's, hence the name of department 1.
        QCOMPARE(column(m, QStringLiteral("DepartName")).value(0), QStringLiteral("销售部"));
        QCOMPARE(column(m, QStringLiteral("InputManName")).value(0),
                 session->text("select C_name from DepartPeson where C_code = 'ADMIN'"));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：4"));
        // 5.50 + 10 + 20 + 6 = 41.50. The March 10th rows with type 0, 4 or null add nothing, as
        // they are not listed.
        QCOMPARE(form.StatusSums->text(), QStringLiteral("金额：41.50"));

        ticked->setChecked(false);
        form.QueryClick();
        // The four March rows plus HF41 of April 1st. The rows of type 0, 4 and null stay out even
        // without a date range.
        QCOMPARE(m.recordCount(), 5);
    }

    // The kind is the button's id in the group. A kind matches the type whatever its sign: TS01
    // has type 1 and TS02 has type -1, and both are listed under kind 1 with the same name.
    void rewardKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("全部") << 0 << QStringList{"TS01", "HF31", "TS02", "HF15"}
                              << QStringList{"投诉", "回访满意", "投诉", "回访不满意"};
        QTest::newRow("投诉") << 1 << QStringList{"TS01", "TS02"} << QStringList{"投诉", "投诉"};
        QTest::newRow("回访满意") << 2 << QStringList{"HF31"} << QStringList{"回访满意"};
        QTest::newRow("回访不满意") << 3 << QStringList{"HF15"} << QStringList{"回访不满意"};
    }
    void rewardKinds()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);
        TFrmPersonjiangcun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.kind(), RewardKind::All);
        setRange(form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // A real click, so the form's own button handling is covered along with the query.
        form.KindButtons->button(kind)->click();
        form.QueryClick();
        const GridModel& m = *form.DBGrid1->gridModel();
        QCOMPARE(column(m, QStringLiteral("FixCode")), codes);
        QCOMPARE(column(m, QStringLiteral("JCtypeName")), names);
        // The expected sum is built from the listed fees, so the status must follow the filter:
        // for kind 1 it is 5.5 + 20, shown as 25.50.
        double sum = 0;
        for (const QString& fee : column(m, QStringLiteral("JCFee")))
            sum += fee.toDouble();
        QCOMPARE(form.StatusSums->text(), QStringLiteral("金额：") + QString::number(sum, 'f', 2));
    }

    // Reads the bound values without running the query: 0 is the first day, 1 the day after the
    // last, 2 the department, 3 the person.
    void statisticsArguments()
    {
        TFrmPersonSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVariantList args = form.statement().values;
        QCOMPARE(args.value(0).toDate(), QDate::currentDate().addDays(-30));
        // The end is exclusive, so a range that runs through today is bound as tomorrow.
        QCOMPARE(args.value(1).toDate(), QDate::currentDate().addDays(1));
        setRange(form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        args = form.statement().values;
        QCOMPARE(args.value(0).toDate(), QDate(2024, 3, 1));
        QCOMPARE(args.value(1).toDate(), QDate(2024, 4, 1));
        // With nothing chosen the department is bound as -1 and the person as NULL.
        QCOMPARE(args.value(2).toInt(), -1);
        QVERIFY(args.value(3).isNull());
        ComboSelectID(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("DepartID"))), 2);
        ComboSelectCode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("ZDMan"))), QStringLiteral("P"));
        args = form.statement().values;
        QCOMPARE(args.value(2).toInt(), 2);
        QCOMPARE(args.value(3).toString(), QStringLiteral("P"));
    }

    // Each role counted once per record, the total the sum of the roles, a
    // record on the range's end left out, zero counts blank.
    void statisticsCountRoles()
    {
        TFrmPersonSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setRange(form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        form.QueryClick();
        const GridModel& m = *form.DBGrid1->gridModel();
        // ADMIN has no journal row or stock document in the range and so gets no row.
        QCOMPARE(m.recordCount(), 2);
        QCOMPARE(number(m, "P", "DYNumber"), 2);
        QCOMPARE(number(m, "P", "SHNumber"), 1);
        QCOMPARE(number(m, "P", "ZZNumber_XS11"), 1);
        // 2 printed + 1 approved + 1 sold = 4. The journal row of April 1st 00:00 would make it 5.
        QCOMPARE(number(m, "P", "SumNumber"), 4);
        QCOMPARE(number(m, "Q", "ZZNumber_XS11"), 1);
        QCOMPARE(number(m, "Q", "ZDNumber"), 2);
        // 1 sold + 2 made = 3.
        QCOMPARE(number(m, "Q", "SumNumber"), 3);
        QCOMPARE(column(m, QStringLiteral("PensonSx")), (QStringList{"业务员", "财务员"}));
        // Compares the first four characters only; what follows the count is left open.
        QCOMPARE(form.StatusTotal->text().left(4), QStringLiteral("合计:2"));
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("LabNote"))->text().startsWith(QStringLiteral("统计范围：生产、采购")));
        // P's zero count of makes shows blank
        const int made = m.fieldIndex(QStringLiteral("ZDNumber"));
        // Display text is asked for by view column, while fieldIndex gives a field number, so the
        // column is searched for. The loop has no upper bound and relies on the field being shown.
        int col = 0;
        while (m.fieldOfColumn(col) != made)
            ++col;
        const int p = column(m, QStringLiteral("C_code")).indexOf(QStringLiteral("P"));
        // data() gives the displayed text, blank for zero, where value() used above gives the
        // stored count.
        QCOMPARE(m.data(m.index(p, col)).toString(), QString());
    }

    void menuOpensBothForms()
    {
        // Clears earlier entries so that the count at the end covers just these two openings.
        QVERIFY(session->exec("delete from z_sys_log"));
        TFrmMain main;
        main.show();
        for (const char* path : {"账务管理/工资管理/奖惩查询", "决策报表/人员统计"}) {
            QAction* entry = MainMenuAction(&main, QString::fromUtf8(path));
            QVERIFY(entry && entry->isEnabled());
            entry->trigger();
        }
        // The forms are looked up as descendants of the main window, so they must be opened inside
        // it.
        QVERIFY(main.findChild<TFrmPersonjiangcun*>());
        QVERIFY(main.findChild<TFrmPersonSum*>());
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks in ('进入奖惩查询', '进入人员统计')"), 2);
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
VELMORA_TEST_MAIN(TestPersonnelStatistics)
#include "tst_personnel_statistics.moc"
