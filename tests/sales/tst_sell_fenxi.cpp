// The sales period reports driven headless against the real database: the
// total row, returns, the salesperson shares, the split and follow-up bits,
// the week rule, the date filters against the document date, the margin
// right, typed text in the filters and the export title.

#include "core/DataModule.h"
#include "core/PeriodReport.h"
#include "sales/Registrations.h"
#include "sales/UntSellFenxi.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/PeriodCells.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// A case inserts documents, opens a report with openForm, runs it with query and reads the grid
// through cells. The expected texts therefore cover the SQL, the spreading over columns and the
// total row in one comparison.
class TestSellFenxi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // Kept as text and cast by the database, so no amount or price passes through a double.
    struct Line
    {
        QString amount;
        QString price;
    };
    // A sales document (16) or return (17) dated `date` with its lines.
    int addDocument(int kind, int flags, const QString& date, const QVariant& seller, const QVariant& seller2,
                    const QList<Line>& lines, const QVariant& client = 1)
    {
        // The date is bound twice: once as document date and once for the approval date 40 days
        // later. That gap lets datesAndPartners tell which of the two a filter or a column uses. A
        // null client or seller is stored as null.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, SellMan2, ZDMan, InOutDate, CheckDate) values "
                                             "('XS' || (select coalesce(max(InOutRecnum), 0) + 1 from StoreGoodsInOut), ?, ?, 1, ?, ?, ?, 'ADMIN', cast(? as timestamp), "
                                             "cast(? as timestamp) + interval '40 days') returning InOutRecnum"),
                              {kind, flags, client, seller, seller2, date, date})
                            .toInt();
        // Each line has a fixed cost of 6, from which the margin case derives its result.
        for (const Line& l : lines)
            exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice, CBPrice) values (?, 1, '成品', cast(? as numeric), "
                                      "cast(? as numeric), 6)"),
                 {key, l.amount, l.price});
        return key;
    }
    std::unique_ptr<TFrmPeriodReport> openForm(PeriodBucket bucket = PeriodBucket::Day)
    {
        std::unique_ptr<TFrmPeriodReport> form;
        if (bucket == PeriodBucket::Day)
            form = std::make_unique<TFrmSellFenxi>();
        else if (bucket == PeriodBucket::Week)
            form = std::make_unique<TFrmSellWeeks>();
        else
            form = std::make_unique<TFrmSellMonths>();
        form->setOpenedFromOtherForm(true);
        form->show();
        // every date unless a case says otherwise
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }
    // Maps a row's label to its filled cells, such as sumday=2|day5=2. Zero is a filled cell and
    // is listed; an empty cell is left out.
    static QMap<QString, QString> cells(TFrmPeriodReport* form) { return PeriodCells(form); }
    // Type is the index in the grouping box: 0 for the period, 1 for the store partner, 4 for the
    // salesperson. Measure is 0 for the count of lines, 1 for quantity, 2 for money and 3 for
    // margin.
    static void query(TFrmPeriodReport* form, int type, int measure) { PeriodQuery(form, type, measure); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name) values ('A', '甲'), ('B', '乙') "
                                          "on conflict do nothing")));
        RegisterSalesTargets();
    }
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        // Logged in before each test and data row, not once for the class; marginRight clears
        // RightCostPrice on the data module, which outlives that test.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    // Nothing matches: the total row alone, every cell empty.
    void onlyTheTotalRow()
    {
        auto form = openForm();
        // Before a query the status has no count. Afterwards the total row is itself counted,
        // hence one row for an empty result.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计："));
        query(form.get(), 0, 1);
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        QCOMPARE(cells(form.get()), (QMap<QString, QString>{{QStringLiteral("合计"), QString()}}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1条"));
        // changing the type clears the result and retitles the label column
        form->CBBoxType->setCurrentIndex(1);
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QCOMPARE(form->DBGrid1->columns().at(0).title, QStringLiteral("门店"));
        // The measure box retitles the second column without a new query, and both boxes feed the
        // export title.
        form->RzCBPX->setCurrentIndex(2);
        QCOMPARE(form->DBGrid1->columns().at(1).title, QStringLiteral("总金额"));
        QCOMPARE(form->exportTitle(), QStringLiteral("销售日报按门店(金额)表"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("销售日报按门店(金额)表"));
    }

    void saleAndReturn_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<QString>("expected");
        // The count adds both lines, while quantity is 5 - 5 = 0 and money is 50 - 50 = 0.
        QTest::newRow("笔数") << 0 << QStringLiteral("sumday=2|day5=2");
        QTest::newRow("数量") << 1 << QStringLiteral("sumday=0|day5=0");
        QTest::newRow("金额") << 2 << QStringLiteral("sumday=0|day5=0");
    }
    // A sale of 5 and a return of 5 on one day: nothing sold, two lines.
    void saleAndReturn()
    {
        QFETCH(int, measure);
        QFETCH(QString, expected);
        addDocument(16, 6, QStringLiteral("2026-03-05 10:00"), QStringLiteral("A"), {}, {{"5", "10"}});
        addDocument(17, 6, QStringLiteral("2026-03-05 16:00"), QStringLiteral("A"), {}, {{"-5", "10"}});
        auto form = openForm();
        query(form.get(), 0, measure);
        QCOMPARE(cells(form.get()).value(QStringLiteral("2026年3月")), expected);
        QCOMPARE(cells(form.get()).value(QStringLiteral("合计")), expected);
        // a zero cell shows nothing
        const GridModel* m = form->DBGrid1->gridModel();
        // Column 0 is the label and column 1 the total, so day n sits in column n + 1 and day 5 in
        // column 6.
        const QString shown = m->data(m->index(0, 6)).toString();
        // The stored value is still 0, as the comparison above shows; just the displayed text is
        // blank. A count of 2 must stay visible.
        QCOMPARE(shown.isEmpty(), measure != 0);
    }

    void salespersons_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<QString>("each");
        QTest::addColumn<QString>("total");
        QTest::newRow("笔数") << 0 << QStringLiteral("sumday=1|day2=1") << QStringLiteral("sumday=3|day2=3");
        // For B the two shared lines give 4 / 2 + 4 / 2 = 4. The total is 4 + 4 + 2 = 10, each
        // line counted once and not once per person.
        QTest::newRow("数量") << 1 << QStringLiteral("sumday=4|day2=4") << QStringLiteral("sumday=10|day2=10");
        QTest::newRow("金额") << 2 << QStringLiteral("sumday=40|day2=40") << QStringLiteral("sumday=100|day2=100");
    }
    // Two salespersons share each line half and half; two identical lines
    // both count; a blank second salesperson is none; a document without a
    // salesperson is in no row and not in the total.
    void salespersons()
    {
        QFETCH(int, measure);
        QFETCH(QString, each);
        QFETCH(QString, total);
        // The two lines are equal in goods, amount and price, so any step that removes duplicates
        // would lose one and halve B's figures.
        addDocument(16, 6, QStringLiteral("2026-03-02"), QStringLiteral("A"), QStringLiteral("B"),
                    {{"4", "10"}, {"4", "10"}});
        addDocument(16, 6, QStringLiteral("2026-03-02"), QStringLiteral("A"), QStringLiteral(" "), {{"2", "10"}});
        // Were this document included, the total quantity would be 17 instead of 10.
        addDocument(16, 6, QStringLiteral("2026-03-02"), {}, {}, {{"7", "10"}});
        auto form = openForm();
        query(form.get(), 4, measure);
        const QMap<QString, QString> rows = cells(form.get());
        // The rows are the two salespersons and the total, so neither the blank second name nor
        // the missing one has made a row.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.value(QStringLiteral("乙")), each);
        QCOMPARE(rows.value(QStringLiteral("合计")), total);
        // A: half of the shared lines and the whole third one
        const GridModel* m = form->DBGrid1->gridModel();
        QCOMPARE(m->value(m->recordCount() - 1, m->fieldIndex(QStringLiteral("hj"))).toString(), QStringLiteral("合计"));
        QVERIFY(!rows.value(QStringLiteral("甲")).isEmpty());
    }

    void stateBits_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("counted");
        QTest::newRow("plain") << 6 << true;
        // A split sale is counted through its source, 6 | 8 | 16 = 30. Its pieces with bit 64 are
        // left out, or the same goods would count twice.
        QTest::newRow("split source 8+16") << (6 | 8 | 16) << true;
        QTest::newRow("split piece 64") << (6 | 64) << false;
        QTest::newRow("followed up 32") << (6 | 32) << true;
    }
    void stateBits()
    {
        QFETCH(int, flags);
        QFETCH(bool, counted);
        addDocument(16, flags, QStringLiteral("2026-03-09"), QStringLiteral("A"), {}, {{"3", "10"}});
        auto form = openForm();
        query(form.get(), 0, 1);
        // An uncounted document leaves the total row with no filled cells, which cells() gives as
        // an empty text.
        QCOMPARE(cells(form.get()).value(QStringLiteral("合计")),
                 counted ? QStringLiteral("sumday=3|day9=3") : QString());
    }

    // A range on the approval date still spreads lines by their document
    // date; the store-partner view puts documents without a partner in a row
    // of their own with an empty label.
    void datesAndPartners()
    {
        // With 40 days added the approval dates are 12 April, 13 April and, for the January
        // document, 13 February, which falls outside the range below.
        addDocument(16, 6, QStringLiteral("2026-03-03"), QStringLiteral("A"), {}, {{"1", "10"}});
        // The explicit null replaces the default client 1 and produces the row without a partner.
        addDocument(16, 6, QStringLiteral("2026-03-04"), QStringLiteral("A"), {}, {{"2", "10"}}, QVariant());
        addDocument(16, 6, QStringLiteral("2026-01-04"), QStringLiteral("A"), {}, {{"9", "10"}});
        auto form = openForm();
        // openForm cleared the first date filter, so this second one alone limits the result.
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan2")->setChecked(true);
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate2")->currentText(), QStringLiteral("审核日期"));
        // approved 40 days after the document date
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate3")->setDate(QDate(2026, 4, 12));
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate4")->setDate(QDate(2026, 4, 13));
        query(form.get(), 1, 1);
        const QMap<QString, QString> rows = cells(form.get());
        QCOMPARE(rows.value(QStringLiteral("一号门店")), QStringLiteral("sumday=1|day3=1"));
        QCOMPARE(rows.value(QString()), QStringLiteral("sumday=2|day4=2"));
        // The lines fall under 3 and 4, the days of their document dates, although they were
        // selected by approval dates of 12 and 13 April.
        QCOMPARE(rows.value(QStringLiteral("合计")), QStringLiteral("sumday=3|day3=1|day4=2"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：3条"));
    }

    void weeks_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("week");
        QTest::newRow("1 January, a Saturday") << QStringLiteral("2022-01-01") << 1;
        // Week 1 of 2022 lasts a single day, because the Sunday right after 1 January already
        // begins the next week.
        QTest::newRow("the Sunday after") << QStringLiteral("2022-01-02") << 2;
        QTest::newRow("1 January, a Sunday") << QStringLiteral("2023-01-01") << 1;
        QTest::newRow("its Saturday") << QStringLiteral("2023-01-07") << 1;
        QTest::newRow("31 December of a leap year") << QStringLiteral("2020-12-31") << 53;
        // 2028 is a leap year that starts on a Saturday: week 1 has one day, 52 full weeks follow,
        // and the last Sunday, day 366, opens week 54.
        QTest::newRow("the longest year's end") << QStringLiteral("2028-12-31") << 54;
    }
    // Week 1 holds 1 January and weeks begin on Sunday, whatever the
    // server's settings.
    void weeks()
    {
        QFETCH(QString, date);
        QFETCH(int, week);
        // DateStyle governs how the server reads and prints dates. A week rule that went through
        // date text could change with it, so both settings must give the same number.
        for (const char* setting : {"set DateStyle = 'ISO, MDY'", "set DateStyle = 'SQL, DMY'"}) {
            QVERIFY(exec(db(), QString::fromLatin1(setting)));
            // Runs the bucket expression alone over a one-row subquery, so the rule is tested
            // without the report around it.
            QCOMPARE(value(db(),
                           QStringLiteral("select ") + PeriodBucketSql(PeriodBucket::Week, QStringLiteral("t.d"))
                               + QStringLiteral(" from (select cast(? as timestamp) as d) t"),
                           {date})
                         .toInt(),
                     week);
        }
        // The connection is shared by the whole class, so the setting is put back for the tests
        // that follow.
        QVERIFY(exec(db(), QStringLiteral("set DateStyle = 'ISO, MDY'")));
    }

    // Over a year the weekly report's rows are years and its last two
    // columns stay empty; the monthly report's columns are months.
    void weeklyAndMonthly()
    {
        for (int month = 1; month <= 12; ++month)
            addDocument(16, 6, QStringLiteral("2026-%1-28").arg(month), QStringLiteral("A"), {}, {{"1", "10"}});
        // Gives December a second line, so the year holds 13 and the month column can be seen to
        // add up.
        addDocument(16, 6, QStringLiteral("2026-12-31"), QStringLiteral("A"), {}, {{"1", "10"}});
        auto weekly = openForm(PeriodBucket::Week);
        // A label column, a total column and 56 weeks make 58, so the last index is 57.
        QCOMPARE(weekly->DBGrid1->columns().size(), 58);
        QCOMPARE(weekly->DBGrid1->columns().at(57).title, QStringLiteral("56周"));
        query(weekly.get(), 0, 0);
        const QMap<QString, QString> rows = cells(weekly.get());
        QCOMPARE(rows.keys(), (QStringList{QStringLiteral("2026年"), QStringLiteral("合计")}));
        // No year reaches a 55th week, so these two columns must have no value at all, not even a
        // zero.
        QVERIFY(!rows.value(QStringLiteral("合计")).contains(QStringLiteral("day55")));
        QVERIFY(!rows.value(QStringLiteral("合计")).contains(QStringLiteral("day56")));
        auto monthly = openForm(PeriodBucket::Month);
        query(monthly.get(), 0, 0);
        QCOMPARE(cells(monthly.get()).value(QStringLiteral("2026年")),
                 QStringLiteral("sumday=13|day1=1|day2=1|day3=1|day4=1|day5=1|day6=1|day7=1|day8=1|day9=1|day10=1|"
                                "day11=1|day12=2"));
    }

    // The margin needs the cost right.
    void marginRight()
    {
        addDocument(16, 6, QStringLiteral("2026-03-05"), QStringLiteral("A"), {}, {{"2", "10"}});
        auto withRight = openForm();
        QCOMPARE(withRight->RzCBPX->count(), 4);
        query(withRight.get(), 0, 3);
        // Two sold at 10 with a cost of 6 give 2 * (10 - 6) = 8.
        QCOMPARE(cells(withRight.get()).value(QStringLiteral("合计")), QStringLiteral("sumday=8|day5=8"));
        // The right is withdrawn before the second form is built; that form then offers three
        // measures, with the margin gone from the list.
        DM_data->RightCostPrice = false;
        auto without = openForm();
        QCOMPARE(without->RzCBPX->count(), 3);
        QCOMPARE(without->RzCBPX->findText(QStringLiteral("毛利")), -1);
    }

    // Typed quotes and wildcards match themselves and break nothing.
    void typedText()
    {
        addDocument(16, 6, QStringLiteral("2026-03-05"), QStringLiteral("A"), {}, {{"2", "10"}});
        auto form = openForm();
        // Neither the partner, the goods nor the notes hold these characters. A percent sign or
        // underscore taken as a wildcard would let the sale through with quantity 2, and an
        // unescaped quote would end the SQL text early.
        for (const QString& text : {QStringLiteral("'"), QStringLiteral("%"), QStringLiteral("_")}) {
            for (const char* box : {"UserName", "GoodsName", "Notes"})
                FormDriver::control<QLineEdit>(form.get(), box)->setText(text);
            query(form.get(), 0, 1);
            // One record is the total row by itself, so the query ran and matched nothing.
            QCOMPARE(form->DBGrid1->recordCount(), 1);
            QCOMPARE(cells(form.get()).value(QStringLiteral("合计")), QString());
        }
    }

    // The three menu targets open their reports.
    void menuTargets()
    {
        // Checks that each name is registered as an opener; the forms themselves are built in the
        // cases above.
        for (const char* target : {"TFrmSellFenxi", "TFrmSellWeeks", "TFrmSellMonths"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(target)));
    }
};

VELMORA_TEST_MAIN(TestSellFenxi)
#include "tst_sell_fenxi.moc"
