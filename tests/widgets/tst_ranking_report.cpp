// The ranking base on a small member against the real database: a key that
// reads rows of its own with its own values (the rest adding 0), conditions
// that only such a key's rows take, and a pane adding several sums.

#include "tests/support/RankingRows.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/RankingReport.h"

#include <QLineEdit>
#include <QTest>

namespace {
// Jobs with a driver, a fee and a toll; each job's helpers with their own
// fee.  Key 0 ranks drivers over the jobs, key 1 helpers over the helpers'
// rows.
RankingReportConfig smallConfig()
{
    using D = RankingDimension;
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmSmallRanking");
    c.caption = QStringLiteral("小排行");
    c.spec.source = QStringLiteral("from rank_jobs j where 1 = 1");
    c.spec.keys = {{QStringLiteral("司机"), {D::keyed(QStringLiteral("Driver"), QStringLiteral("j.driver"), QStringLiteral("%1"))}},
                   {QStringLiteral("帮手"),
                    {D::keyed(QStringLiteral("Helper"), QStringLiteral("h.helper"), QStringLiteral("%1"))},
                    QStringLiteral("from rank_jobs j join rank_helpers h on h.job = j.id where 1 = 1"),
                    {{QStringLiteral("n"), QStringLiteral("1")}, {QStringLiteral("Fee"), QStringLiteral("h.fee")}}}};
    c.spec.values = {{QStringLiteral("n"), QStringLiteral("1")},
                     {QStringLiteral("Fee"), QStringLiteral("j.fee")},
                     {QStringLiteral("Toll"), QStringLiteral("j.toll")}};
    c.spec.measures = {{QStringLiteral("笔数"), QStringLiteral("n")}, {QStringLiteral("费用"), QStringLiteral("Fee")}};
    c.filters = {FilterControl::text(QStringLiteral("Driver"), QStringLiteral("司机"), QStringLiteral("j.driver")),
                 FilterControl::box(QStringLiteral("Helper"), QStringLiteral("帮手"))};
    // the helper box names a helper's own rows: a driver's jobs know no helper
    c.keyConditions = [](const TQueryFilterPanel& panel, int key, FilterBuilder& filters) {
        if (key == 1)
            filters.contains(QStringLiteral("h.helper"), panel.text(QStringLiteral("Helper")));
    };
    c.tickedAtShow = {};
    c.columns = {{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                 {QStringLiteral("Driver"), QStringLiteral("司机"), 60},
                 {QStringLiteral("Helper"), QStringLiteral("帮手"), 60},
                 {QStringLiteral("n"), QStringLiteral("笔数"), 40},
                 {QStringLiteral("Fee"), QStringLiteral("费用"), 60},
                 {QStringLiteral("Toll"), QStringLiteral("路费"), 60}};
    c.panes = {{QStringLiteral("总费用："), QStringLiteral("Fee"), RankingPane::Kind::Money, {}, {QStringLiteral("Toll")}}};
    return c;
}
} // namespace

class RankingReportTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        QVERIFY(session->exec(QStringLiteral(
            "create table rank_jobs (id integer primary key, driver varchar(10), fee numeric(18,4), toll numeric(18,4));"
            "create table rank_helpers (job integer, helper varchar(10), fee numeric(18,4));"
            "insert into rank_jobs values (1, 'A', 10, null), (2, 'B', 5, 2), (3, 'B', null, 1);"
            "insert into rank_helpers values (1, 'H1', 3), (1, 'H2', 4), (2, 'H1', null)")));
    }
    void cleanupTestCase() { session.reset(); }

    void keyRows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QStringList>("rows");  // mc|Driver|Helper|n|Fee|Toll
        QTest::addColumn<QString>("pane");
        QTest::newRow("the spec's rows") << 0 << QString() << QStringLiteral("H1")
                                         << QStringList{QStringLiteral("1|A||1|10|"), QStringLiteral("2|B||2|5|3")}
                                         << QStringLiteral("总费用：18.00");
        // a job with two helpers is a row for each; the toll, not named by
        // the key, adds 0
        QTest::newRow("the key's own rows") << 1 << QString() << QString()
                                            << QStringList{QStringLiteral("1||H2|1|4|0"), QStringLiteral("2||H1|2|3|0")}
                                            << QStringLiteral("总费用：7.00");
        QTest::newRow("the key's own condition") << 1 << QString() << QStringLiteral("H1")
                                                 << QStringList{QStringLiteral("1||H1|2|3|0")}
                                                 << QStringLiteral("总费用：3.00");
        QTest::newRow("the panel's condition on both") << 1 << QStringLiteral("B") << QString()
                                                       << QStringList{QStringLiteral("1||H1|1||0")}
                                                       << QStringLiteral("总费用：0.00");
    }
    // Ranked by the fee: the rows of the key with its values, the panel's
    // conditions on every source, the key's own only on its rows, and the
    // pane adding the toll to the fee.
    void keyRows()
    {
        QFETCH(int, key);
        QFETCH(QString, driver);
        QFETCH(QString, helper);
        QFETCH(QStringList, rows);
        QFETCH(QString, pane);
        TFrmRankingReport form(smallConfig());
        form.show();
        form.findChild<QLineEdit*>(QStringLiteral("Driver"))->setText(driver);
        form.findChild<QLineEdit*>(QStringLiteral("Helper"))->setText(helper);
        form.CBBoxType->setCurrentIndex(key);
        form.RzCBPX->setCurrentIndex(1);
        form.QueryClick();
        QCOMPARE(RankingRows(form.DBGrid1, {QStringLiteral("mc"), QStringLiteral("Driver"), QStringLiteral("Helper"),
                                            QStringLiteral("n"), QStringLiteral("Fee"), QStringLiteral("Toll")}),
                 rows);
        QCOMPARE(form.paneText(QStringLiteral("总费用：")), pane);
    }
};

VELMORA_TEST_MAIN(RankingReportTest)
#include "tst_ranking_report.moc"
