// The service orders' daily, weekly and monthly reports against the real
// database: orders shared by their staff, the commission modes, the
// material cost of an order's issues, the buckets of each report and the
// date kind of the filter.

#include "service/Registrations.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServicePeriodReports.h"
#include "service/UntFixRepSum.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <tuple>

// One database session serves the whole run. initTestCase writes the staff, the orders and the
// material issues; the later tests read them and change nothing but parameter 62, which reports,
// completedInMarch and dailyForm each write before they query. The expected figures come from four
// orders: FWA1 (300, paid), FWA2 (100), FW-JAN (50) and FW-FEB (70). A fifth order would break at
// least the 520 expected in dailyForm.
class TestServicePeriodReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Gives -1 for a caption that is not in the list. The row "nothing chosen" counts on this: its
    // empty captions reach the statement as -1, the index a combo box without a selection has in
    // dailyForm.
    static int indexOf(const QStringList& captions, const QString& caption)
    {
        return static_cast<int>(captions.indexOf(caption));
    }

    // The rows of a report: "label=sum/column", amounts at two places, "-"
    // for an empty cell.
    QStringList report(PeriodBucket bucket, const QString& grouping, const QString& measure,
                       const ServiceOrderFilter& filter, int column)
    {
        const PeriodReportSpec spec = ServicePeriodSpec(bucket);
        QStringList groupings, measures;
        for (const PeriodGrouping& g : spec.groupings)
            groupings << g.caption;
        for (const PeriodMeasure& m : spec.measures)
            measures << m.caption;
        FilterBuilder f;
        // The condition's text and its values go into the builder together, because the values are
        // bound by position further down.
        const SqlCondition condition = BuildServiceOrderFilter(filter);
        f.add(condition.sql, condition.values);
        const SqlCondition s = PeriodReportStatement(spec, indexOf(groupings, grouping), indexOf(measures, measure), f);
        QSqlQuery q(session->dm().db());
        q.prepare(s.sql);
        // Positional binding: the values must come in the order of the placeholders in the
        // statement.
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        // A failed statement gives a single row that no expected list contains, so the comparison
        // fails and the log shows the database's own text.
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return {QStringLiteral("failed")};
        }
        // A null sum is kept apart from a zero: "-" means that nothing was added up, "0.00" that
        // the amounts came to nothing.
        const auto text = [](const QVariant& v) {
            return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
        };
        QStringList rows;
        // The cells are called day1, day2 and so on in the weekly and monthly reports too, so the
        // column number is a day of the month, a week or a month depending on the bucket.
        while (q.next())
            rows << q.value(QStringLiteral("hj")).toString() + QLatin1Char('=') + text(q.value(QStringLiteral("SumDay")))
                        + QLatin1Char('/') + text(q.value(QStringLiteral("day%1").arg(column)));
        return rows;
    }

private slots:
    // Order matters here: the staff rows need the order's generated key, and the issue lines need
    // the key of their issue. Logging in and registering the targets come last, ready for the
    // forms and the menu test.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values ('JS1', '王强'), ('JS2', '周琳')")));
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '总部成品库')")));
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) values "
                                             "(1, 'PJ-1', '铜质螺栓'), (2, 'PJ-2', '防锈漆')")));
        // rows by label descending in pinyin order: 周琳, 王强, 其他
        // two persons, commissions 10 + 20, an own value for one of them,
        // material issues of 4 x 10 (warranty) and 1 x 30 (charged)
        const int shared = session
                               ->value(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, DJMoneys, SKMoneys, FixTc, "
                                                      "ShangMenTc) values ('FWA1', '2026-03-05 10:00', 300, 300, 10, 20) "
                                                      "returning FixNum"))
                               .toInt();
        // JS2's own value is null rather than 0, which gives one person with and one without a
        // value on the same order. With mode 2 they get 15 + 5 = 20 and 15.
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values "
                                             "(?, 'JS1', 5), (?, 'JS2', null)"),
                              {shared, shared}));
        // The issues name the order by its code FWA1, not by its key. Their cost is 4 x 10 + 1 x
        // 30 = 70, the figure the cost and margin rows build on.
        for (const auto& [no, flag, goods, amount, cost] :
             {std::tuple{"QC1", 8, 1, 4, 10}, std::tuple{"QC2", 4, 2, 1, 30}}) {
            const int key = session
                                ->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, YewuCode, "
                                                       "YewuFlag) values (?, 1, 1, 'FWA1', ?) returning InOutRecnum"),
                                        {QString::fromUtf8(no), flag})
                                .toInt();
            QVERIFY(session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, CBPrice) "
                                                 "values (?, ?, ?, ?)"),
                                  {key, goods, amount, cost}));
        }
        // no staff, paid nothing
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, DJMoneys) values "
                                             "('FWA2', '2026-04-05 10:00', 100), ('FW-JAN', '2027-01-01 10:00', 50)")));
        // entered in February, completed in March
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, WangongDate, DJMoneys) values "
                                             "('FW-FEB', '2026-02-10 10:00', '2026-03-02 10:00', 70)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    void cleanupTestCase() { session.reset(); }

    // The code text "FWA" takes in FWA1 and FWA2 and leaves out FW-JAN and FW-FEB. Both orders
    // were entered on the 5th, of March and of April, which is why the daily rows look at column
    // 5.
    void reports_data()
    {
        QTest::addColumn<int>("bucket");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<int>("mode");  // parameter 62
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("rows");
        // The bucket travels through the table as an int and is cast back in reports().
        const int day = int(PeriodBucket::Day), week = int(PeriodBucket::Week), month = int(PeriodBucket::Month);
        // FWA1 counts as one order split over two persons, 0.50 each; FWA2 has no staff and goes
        // in full to 其他, so the total is still two orders.
        QTest::newRow("two persons count half each, no staff in full")
            << day << "服务员" << "笔数" << 0 << "FWA" << 5
            << QStringList{"周琳=0.50/0.50", "王强=0.50/0.50", "其他=1.00/1.00", "合计=2.00/2.00"};
        QTest::newRow("amounts shared")
            << day << "服务员" << "收款金额" << 0 << "FWA" << 5
            << QStringList{"周琳=150.00/150.00", "王强=150.00/150.00", "其他=100.00/100.00", "合计=400.00/400.00"};
        // The order's commissions 10 + 20 = 30 give 15 to each person, and 王强 adds his own 5. FWA2
        // has neither, yet its row shows 0.00 and not an empty cell.
        QTest::newRow("both commissions: a half each plus the own value in full")
            << day << "服务员" << "人工提成" << 2 << "FWA" << 5
            << QStringList{"周琳=15.00/15.00", "王强=20.00/20.00", "其他=0.00/0.00", "合计=35.00/35.00"};
        // Material 70 is halved to 35 each. 周琳 then carries 35 + 15 = 50 and 王强 35 + 20 = 55,
        // together 105.
        QTest::newRow("a person without an own value carries his share of the cost")
            << day << "服务员" << "总成本" << 2 << "FWA1" << 5
            << QStringList{"周琳=50.00/50.00", "王强=55.00/55.00", "合计=105.00/105.00"};
        QTest::newRow("mode 0: the order's commissions") << day << "年" << "人工提成" << 0 << "FWA1" << 5
                                                         << QStringList{"2026年=30.00/30.00", "合计=30.00/30.00"};
        QTest::newRow("mode 1: the own values") << day << "年" << "人工提成" << 1 << "FWA1" << 5
                                                << QStringList{"2026年=5.00/5.00", "合计=5.00/5.00"};
        // A mode outside 0 to 2 gives zero commission rather than an error or an empty cell.
        QTest::newRow("another mode: neither") << day << "年" << "人工提成" << 3 << "FWA1" << 5
                                               << QStringList{"2026年=0.00/0.00", "合计=0.00/0.00"};
        QTest::newRow("material cost of both issues") << day << "年" << "材料成本" << 0 << "FWA1" << 5
                                                      << QStringList{"2026年=70.00/70.00", "合计=70.00/70.00"};
        // Charge 300 less material 70 less the order's commissions 30 leaves 200.
        QTest::newRow("margin") << day << "年" << "毛利" << 0 << "FWA1" << 5
                                << QStringList{"2026年=200.00/200.00", "合计=200.00/200.00"};
        // 5 March (300) and 5 April (100) share the cell of day 5, because grouping by year drops
        // the month.
        QTest::newRow("by year the same day of every month adds up")
            << day << "年" << "收款金额" << 0 << "FWA" << 5 << QStringList{"2026年=400.00/400.00", "合计=400.00/400.00"};
        QTest::newRow("by month a row each")
            << day << "年月" << "收款金额" << 0 << "FWA" << 5
            << QStringList{"2026年4月=100.00/100.00", "2026年3月=300.00/300.00", "合计=400.00/400.00"};
        // FWA1 is charged 300 and paid 300, so its month stays in the report with 0.00; FWA2 has
        // no received amount and counts with its whole 100.
        QTest::newRow("unpaid: a paid order adds nothing")
            << day << "年月" << "未收金额" << 0 << "FWA" << 5
            << QStringList{"2026年4月=100.00/100.00", "2026年3月=0.00/0.00", "合计=100.00/100.00"};
        // The apostrophe must reach the database as part of a value. No order matches, and the
        // total row still comes back, with null sums.
        QTest::newRow("no order: the total row alone") << day << "部门" << "收款金额" << 0 << "O'Brien" << 5
                                                       << QStringList{"合计=-/-"};
        QTest::newRow("nothing chosen: one row of the charge") << day << "" << "" << 0 << "FWA" << 5
                                                              << QStringList{"其他=400.00/400.00", "合计=400.00/400.00"};
        // 1 January 2027 is a Friday, which ISO numbering would put in week 53 of 2026. The report
        // counts it in week 1 of its own year.
        QTest::newRow("1 January falls in week 1") << week << "年" << "收款金额" << 0 << "FW-JAN" << 1
                                                   << QStringList{"2027年=50.00/50.00", "合计=50.00/50.00"};
        // The first figure is the total of the year, 300 + 100; the second is April alone, column
        // 4.
        QTest::newRow("monthly: a month each") << month << "年" << "收款金额" << 0 << "FWA" << 4
                                               << QStringList{"2026年=400.00/100.00", "合计=400.00/100.00"};
    }
    void reports()
    {
        QFETCH(int, bucket);
        QFETCH(QString, grouping);
        QFETCH(QString, measure);
        QFETCH(int, mode);
        QFETCH(QString, code);
        QFETCH(int, column);
        QFETCH(QStringList, rows);
        // The mode is changed in the table after the login, so the rows come out right only if the
        // report picks up the current value each time.
        QVERIFY(session->exec(QStringLiteral("update Sysbase set ValueInt = ? where SysID = 62"), {mode}));
        // Apart from the code the filter keeps its defaults, so no date range narrows the fixed
        // dates of the orders.
        ServiceOrderFilter filter;
        filter.code = code;
        QCOMPARE(report(PeriodBucket(bucket), grouping, measure, filter, column), rows);
    }

    // The columns follow the entry date whatever the filter's date kind: an
    // order entered in February and completed in March counts in February.
    void completedInMarch()
    {
        // reports() leaves the mode of its last row behind, so a known one is set first.
        QVERIFY(session->exec(QStringLiteral("update Sysbase set ValueInt = 0 where SysID = 62")));
        ServiceOrderFilter filter;
        // FW-FEB is the one order with a completion date, so the March range selects it alone. Its
        // 70 must then stand in column 2, the month of entry.
        filter.dated = true;
        filter.dateColumn = QStringLiteral("a.WangongDate");
        filter.from = QDate(2026, 3, 1);
        filter.to = QDate(2026, 3, 31);
        QCOMPARE(report(PeriodBucket::Month, QStringLiteral("年"), QStringLiteral("收款金额"), filter, 2),
                 (QStringList{QStringLiteral("2026年=70.00/70.00"), QStringLiteral("合计=70.00/70.00")}));
    }

    // The daily report starts on 年月 and 收款金额; a query with a text
    // holding "'" runs; changing the measure empties the grid; the export
    // title names the type and the measure.
    void dailyForm()
    {
        QVERIFY(session->exec(QStringLiteral("update Sysbase set ValueInt = 0 where SysID = 62")));
        // Declared before the form so that it outlives it; the last check of the test is that no
        // message was shown.
        MessageRecorder messages;
        TFrmFixDaysRepSum form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("年月"));
        QCOMPARE(form.RzCBPX->currentText(), QStringLiteral("收款金额"));
        // every entry date, not today's alone
        QCheckBox* dated = FormDriver::control<QCheckBox>(&form, QStringLiteral("CBZhidan"));
        QVERIFY(dated && dated->isChecked());
        // Left ticked, the box would limit the query to orders entered today, and the fixed dates
        // of the test orders would drop out.
        dated->setChecked(false);
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), QStringLiteral("FWA")));
        form.CBBoxType->setCurrentText(QStringLiteral("部门"));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        // The orders were entered without a department, so grouping by department puts them under
        // 其他.
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("hj")),
                 (QStringList{QStringLiteral("其他"), QStringLiteral("合计")}));
        QCOMPARE(form.exportTitle(), QStringLiteral("服务日报按部门(收款金额)表"));
        // Column 1 is the total, so column 2 is the first cell after it: 58 wide for amounts, 36
        // once the measure is a count.
        QCOMPARE(form.DBGrid1->columnWidth(2), 58);
        form.RzCBPX->setCurrentText(QStringLiteral("笔数"));
        // Rows left standing would show the old measure's figures under the new title until the
        // next query.
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QCOMPARE(form.DBGrid1->columnWidth(2), 36);
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), QStringLiteral("O'Brien")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("hj")), QStringList{QStringLiteral("合计")});

        // 清除条件 leaves both boxes empty: one row "其他" summing the charge
        // of every order, the titles as they were
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnClear")));
        QCOMPARE(form.CBBoxType->currentIndex(), -1);
        QCOMPARE(form.RzCBPX->currentIndex(), -1);
        QVERIFY(FormDriver::text(&form, QStringLiteral("FixCode")).isEmpty());
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("hj")),
                 (QStringList{QStringLiteral("其他"), QStringLiteral("合计")}));
        // Both the row 其他 and the total hold 300 + 100 + 50 + 70 = 520. This also shows that
        // clearing the conditions brings back no limit to today's orders.
        for (const QString& sum : FormDriver::columnTexts(form.DBGrid1, QStringLiteral("SumDay")))
            QCOMPARE(sum.toDouble(), 520.0);
        // With no measure chosen the query sums the charge, while the heading still names the
        // count selected last.
        QCOMPARE(form.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("总笔数"));
        QVERIFY(messages.texts().isEmpty());
    }

    // The monthly report's columns are 65 wide whatever the measure.
    void monthlyWidths()
    {
        // Counterpart of the widths in dailyForm, where a change from an amount to a count narrows
        // the columns.
        TFrmFixMonthsRepSum form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.DBGrid1->columnWidth(2), 65);
        form.RzCBPX->setCurrentText(QStringLiteral("数量"));
        QCOMPARE(form.DBGrid1->columnWidth(2), 65);
    }

    // The items of both menus open the three reports.
    void menuItems()
    {
        MessageRecorder messages;
        // The reports are looked up as children of the main window, so it has to stay alive until
        // the last check.
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"安装售后/报表统计/服务日报", "安装售后/报表统计/服务周报", "安装售后/报表统计/服务月报",
                                 "决策报表/安装售后/服务日报"}) {
            QAction* item = MainMenuAction(main.get(), QString::fromUtf8(path));
            // The path is passed as the failure text, so a missing or disabled item is named in
            // the log.
            QVERIFY2(item && item->isEnabled(), path);
            item->trigger();
        }
        QVERIFY(main->findChild<TFrmFixDaysRepSum*>());
        QVERIFY(main->findChild<TFrmFixWeeksRepSum*>());
        QVERIFY(main->findChild<TFrmFixMonthsRepSum*>());
    }
};

// The class is declared in this source file, so the moc output must be included here for its slots
// to be known.
VELMORA_TEST_MAIN(TestServicePeriodReports)
#include "tst_service_period_reports.moc"
