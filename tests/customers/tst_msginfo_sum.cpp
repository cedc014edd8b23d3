// "短信统计" against the real database: rows per month, operator and kind,
// the total row last, empty days, "清空".

#include "customers/Registrations.h"
#include "customers/UntMsginfoSum.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/PeriodCells.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>

// The two query tests each open their own form over the same five seeded messages and compare the
// grid as text, so every expected number can be counted from the insert in init().
class TestMsginfoSum : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    // When a statement fails, QVERIFY2 returns from this helper only; the failure is recorded, but
    // the caller runs on.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }

    std::unique_ptr<TFrmMsginfoSum> openForm()
    {
        auto form = std::make_unique<TFrmMsginfoSum>();
        form->setOpenedFromOtherForm(true);
        form->show();
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // menuTarget looks for an opener that this call registers.
        RegisterCustomersTargets();
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // init() runs before each test function and each data row, so every count starts from
        // exactly the five messages below.
        exec(QStringLiteral("delete from dx"));
        // two in March (one manual, one of kind 1), three in April of which two on the 2nd
        exec(QStringLiteral("insert into dx (czy, tjrq, haoma, nr, dxlx) values "
                            "('ADMIN', '2026-03-05 10:00', '1', 'a', null), "
                            "('ADMIN', '2026-03-06 10:00', '1', 'b', 1), "
                            "('ADMIN', '2026-04-02 10:00', '1', 'c', 99), "
                            "('ADMIN', '2026-04-02 11:00', '1', 'd', 1), "
                            "('S01', '2026-04-03 11:00', '1', 'e', 1)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void groupings_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("labels");  // in the rows' order
        QTest::addColumn<QString>("second");      // the cells of the second row
        // The second row is March, whose two messages stand behind April's three: one on the 5th
        // and one on the 6th. Days without messages are left out of the text.
        QTest::newRow("年月") << 0
                            << QStringList{QStringLiteral("2026年4月"), QStringLiteral("2026年3月"), QStringLiteral("合计")}
                            << QStringLiteral("sumday=2|day5=1|day6=1");
        // A null dxlx and the value 99 both fall under 手动添加: message a on the 5th and c on the
        // 2nd, two in all. The three messages of kind 1 come first as 销售短信.
        QTest::newRow("短信类别") << 2
                              << QStringList{QStringLiteral("销售短信"), QStringLiteral("手动添加"), QStringLiteral("合计")}
                              << QStringLiteral("sumday=2|day2=1|day5=1");
    }
    // Group rows by count, largest first; the total row last; a day without
    // messages is an empty cell.
    void groupings()
    {
        QFETCH(int, grouping);
        QFETCH(QStringList, labels);
        QFETCH(QString, second);
        auto form = openForm();
        QVERIFY(!form->RzCBPX->isVisibleTo(form.get()));
        PeriodQuery(form.get(), grouping, 0);
        QCOMPARE(form->DBGrid1->columns().at(1).title, QStringLiteral("总数量"));
        const GridModel* m = form->DBGrid1->gridModel();
        QStringList shown;
        for (int r = 0; r < m->recordCount(); ++r)
            shown << m->value(r, m->fieldIndex(QStringLiteral("hj"))).toString();
        QCOMPARE(shown, labels);
        QCOMPARE(PeriodCells(form.get()).value(labels.at(1)), second);
        // The total adds each day over both months: c and d on the 2nd, e on the 3rd, a on the 5th
        // and b on the 6th. That makes five, whatever the grouping.
        QCOMPARE(PeriodCells(form.get()).value(QStringLiteral("合计")),
                 QStringLiteral("sumday=5|day2=2|day3=1|day5=1|day6=1"));
        // The status text counts grid rows, not messages: two groups and the total row make 3.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：3条"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("短信统计表"));
    }

    // The person and kind filters; "清空" puts the dates back to today and
    // the first grouping.
    void filtersAndClear()
    {
        auto form = openForm();
        auto* kind = FormDriver::control<QComboBox>(form.get(), "CBMsgType");
        kind->setCurrentIndex(1);  // 手动添加
        // Grouping 1 has no row in groupings_data. Only a and c pass the kind filter, so the total
        // falls from five to two.
        PeriodQuery(form.get(), 1, 0);
        QCOMPARE(PeriodCells(form.get()).value(QStringLiteral("合计")), QStringLiteral("sumday=2|day2=1|day5=1"));
        FormDriver::click(form.get(), "BtnClear");
        QCOMPARE(form->CBBoxType->currentIndex(), 0);
        QCOMPARE(kind->currentIndex(), 0);
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->isChecked());
        // As long as today is not one of the seeded days, this query finds nothing, and looking up
        // the total row gives an empty text.
        form->QueryClick();
        QCOMPARE(PeriodCells(form.get()).value(QStringLiteral("合计")), QString());
    }

    void menuTarget() { QVERIFY(Openers::isRegistered(QStringLiteral("TFrmMsginfoSum"))); }
};

VELMORA_TEST_MAIN(TestMsginfoSum)
#include "tst_msginfo_sum.moc"
