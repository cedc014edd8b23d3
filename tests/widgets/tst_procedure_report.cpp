#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ProcedureReport.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>

namespace {
// A member as small as the family allows: a date range, its call and a rank.
ProcedureReportSpec smallSpec()
{
    ProcedureReportSpec s;
    s.list.objectName = QStringLiteral("FrmSmallReport");
    s.list.caption = QStringLiteral("小报表");
    s.list.filters = {FilterControl::dates({QStringLiteral("DateFrom"), QStringLiteral("DateTo")},
                                           QStringLiteral("日期范围"), {})};
    s.list.columns = {{QStringLiteral("mc"), QStringLiteral("排名"), 40},
                      {QStringLiteral("Name"), QStringLiteral("名称"), 80},
                      {QStringLiteral("SumDan"), QStringLiteral("笔数"), 60},
                      {QStringLiteral("Moneys"), QStringLiteral("金额"), 80}};
    s.list.exportTitle = QStringLiteral("小报表");
    s.function = QStringLiteral("test_small_report");
    s.arguments = [](const TQueryFilterPanel& p) {
        return QVariantList{ProcedureArgs::date(p, QStringLiteral("DateFrom")),
                            ProcedureArgs::date(p, QStringLiteral("DateTo"), true),
                            QVariant(QMetaType::fromType<QString>())};
    };
    s.totals = [](const GridModel& m, int rows) {
        return QStringLiteral("合计: %1 金额:%2").arg(rows).arg(m.total(QStringLiteral("Moneys")).toString(2));
    };
    s.rankField = QStringLiteral("mc");
    s.dateNames = {QStringLiteral("DateFrom"), QStringLiteral("DateTo")};
    s.daysBack = 30;
    s.note = QStringLiteral("说明");
    return s;
}
} // namespace

class ProcedureReportTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        // rows in an order of its own, a stale rank, zeros and a NULL; the
        // arguments echoed back so that the test sees what was bound
        QVERIFY(session->exec(QStringLiteral(
            "create function test_small_report(p_from date, p_to date, p_person varchar)\n"
            "returns table (mc integer, Name varchar, SumDan numeric, Moneys numeric) language sql as $$\n"
            "  values (7, p_from::text || '|' || p_to::text || '|' || coalesce(p_person, 'NULL'), 2.5, 300.0),\n"
            "         (0, 'b', 0, 0), (null, 'c', 1, null)\n"
            "$$")));
    }

    void callBindsEveryArgument()
    {
        const SqlCondition s = ProcedureCall(QStringLiteral("f"), {1, QStringLiteral("a"), QVariant()});
        QCOMPARE(s.sql, QStringLiteral("select * from f(?, ?, ?)"));
        QCOMPARE(s.values.size(), 3);
    }

    // The range at show, the call with dates as dates and the day after, the
    // rank numbered in the returned order, zeros blank and the totals pane.
    void queryRanksBlanksAndTotals()
    {
        TFrmProcedureReport form(smallSpec());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QDate today = QDate::currentDate();
        QCOMPARE(qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("DateFrom")))->date(),
                 today.addDays(-30));
        QCOMPARE(qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("DateTo")))->date(), today);
        QVERIFY(form.statement().values.at(2).isNull());
        QCOMPARE(form.statement().values.at(0).typeId(), QMetaType::QDate);

        form.QueryClick();
        const GridModel* m = form.DBGrid1->gridModel();
        QCOMPARE(m->recordCount(), 3);
        const int mc = m->fieldIndex(QStringLiteral("mc"));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(m->value(row, mc).toInt(), row + 1);
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("Name"))).toString(),
                 today.addDays(-30).toString(Qt::ISODate) + QLatin1Char('|') + today.addDays(1).toString(Qt::ISODate)
                     + QStringLiteral("|NULL"));
        // zero and NULL cells show nothing, a count's and a rank's too
        QCOMPARE(m->data(m->index(1, 2)).toString(), QString());
        QCOMPARE(m->data(m->index(1, 3)).toString(), QString());
        QCOMPARE(m->data(m->index(2, 3)).toString(), QString());
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("2.5"));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计: 3 金额:300.00"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabNote"))->text(), QStringLiteral("说明"));

        // a title sort moves the ranks with their rows
        form.DBGrid1->gridModel()->sortByField(m->fieldIndex(QStringLiteral("Name")), Qt::DescendingOrder);
        QCOMPARE(m->value(0, mc).toInt(), 3);
    }

    // The family's statement limit reaches the server.
    void runsUnderTheReportLimit()
    {
        TFrmProcedureReport form(smallSpec());
        QCOMPARE(form.config().statementTimeout, ReportQueryTimeout);
        QCOMPARE(form.config().decimals, 0);
    }
};

VELMORA_TEST_MAIN(ProcedureReportTest)
#include "tst_procedure_report.moc"
