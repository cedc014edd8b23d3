// The month-end run against the real database: the amount of each method,
// the booking and its reversal followed through one asset life, the
// workload of a month, two workstations booking one month at once, the
// two forms driven headless, and the upgrade of months booked before a
// booking recorded the months it counted.

#include "assets/Depreciation.h"
#include "assets/UntFixedDepValue.h"
#include "core/DocumentLine.h"
#include "db/SchemaTool.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"

#include <QComboBox>
#include <QLabel>

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <thread>

namespace {
// Names the recount step in two ways: its index tells SchemaTool where to stop so that the state
// before the recount can be examined, and its text is the key deleted from velmora_schema_steps to
// make the step run a second time. It has to match the stored step name exactly.
const QString RecountStep = QStringLiteral("assets/0013_depreciation_months_in_life.sql");
}

// The tests share one logged-in session and its database, and init empties the three asset tables
// in between. Most checks act through the Depreciation functions or a form's buttons, then read
// the tables back as one joined string, so a single comparison covers months, amounts and workload
// together. The two upgrade tests work in databases of their own.
class TestAssetDepreciation : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase, so the helpers below may be called
    // only between those two.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // An asset bought in January 2026 unless told.
    int addAsset(const QString& code, const QString& method, const QString& amount, const QVariant& residualRate,
                 int months, int monthsDone, const QVariant& net = {}, int flag = 0,
                 const QString& bought = QStringLiteral("2026-01-15"))
    {
        // A missing net value is bound as a typed null, and coalesce then takes the cost, which is
        // why amount is bound twice. YiZheMoneys starts at 0 even when a lower net value is given,
        // so such an asset suits amount checks but not checks of its totals. An empty method is
        // stored as null, and the total workload is fixed at 1000.
        return session
            ->value(QStringLiteral("insert into FixedListInfo (FixCode, FixName, ZheOldType, SumMoneys, CanzhiLV, "
                                   "SumMonth, YiMonth, YiZheMoneys, SyuMoneys, WorkValue, YiWorkValue, FixFlag, BuyDate) "
                                   "values (?, ?, ?, ?::numeric, ?::numeric, ?, ?, 0, coalesce(?::numeric, ?::numeric), "
                                   "1000, 0, ?, ?::date) returning FixID"),
                    {code, code, method.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(method), amount,
                     residualRate, months, monthsDone,
                     net.isValid() ? net : QVariant(QMetaType::fromType<QString>()), amount, flag, bought})
            .toInt();
    }
    QString amount(int id, int year, int month)
    {
        // The cast rounds to four places and pads with zeros, so results compare as plain text: a
        // third of 200 reads 66.6667 and 40 reads 40.0000.
        return text(QStringLiteral("select fn_GetDepMoney(?, ?, ?)::numeric(18,4)::text"), {id, year, month});
    }
    // Months, depreciated, net value and workload used of an asset.
    QString totals(int id)
    {
        // concat_ws leaves out null columns instead of marking them, so a total that became null
        // shortens the string and fails the comparison.
        return text(QStringLiteral("select concat_ws('|', YiMonth, YiZheMoneys, SyuMoneys, YiWorkValue) "
                                   "from FixedListInfo where FixID = ?"),
                    {id});
    }
    // A month-end form shown on March of the server's year.
    template <class Form>
    std::unique_ptr<Form> shownOnMarch()
    {
        // Only the month is chosen here. The year stays the one the form set for itself, so
        // callers take form->year() for their own queries instead of a fixed 2026.
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        form->LMonth->setCurrentText(QStringLiteral("3"));
        return form;
    }
    // The month's booked amounts the list shows, "-" where none.
    static QStringList bookedShown(const DataGrid* grid)
    {
        // A null amount becomes "-" while a booked zero keeps its number, which keeps a month not
        // yet booked apart from one booked at nothing.
        const GridModel* m = grid->gridModel();
        const int f = m->fieldIndex(QStringLiteral("YZMonthMoneys"));
        QStringList out;
        for (int r = 0; r < m->recordCount(); ++r)
            out << (m->value(r, f).isNull() ? QStringLiteral("-") : m->value(r, f).toString());
        return out;
    }
    // A statement on the table that fails for the asset, until dropped.
    bool failFor(const QString& table, int id)
    {
        // Table and asset are put into the text because a trigger definition takes no bound
        // values. The function and trigger names are fixed, so one refusal can exist at a time and
        // stopFailing has to run before the next failFor. Only updates of the given asset raise
        // the error; rows of other assets go through first or after, which lets a test see whether
        // they are rolled back.
        return exec(QStringLiteral("create function test_refuse() returns trigger language plpgsql as $$ begin "
                                   "raise exception 'refused for the test'; end $$; "
                                   "create trigger test_refuse before update on %1 for each row "
                                   "when (new.FixID = %2) execute function test_refuse()")
                        .arg(table)
                        .arg(id));
    }
    bool stopFailing(const QString& table)
    {
        // The trigger goes first because it depends on the function, and PostgreSQL refuses to
        // drop a function still in use by a trigger.
        return exec(QStringLiteral("drop trigger test_refuse on %1; drop function test_refuse()").arg(table));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The forms record the logged-in user, so the ADMIN expected later as operator comes from
        // this login.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Qt Test runs this before each test function and also before each data row. That is why every
    // row can register ZJ1 again and why several queries can aggregate a whole table without
    // naming an asset.
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from Fixed_WorkValue; delete from Fixed_DepValue; delete from FixedListInfo")));
    }

    // Each method's amount for March 2026, and the bounds of every method.
    void amounts_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QVariant>("residualRate");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("done");
        QTest::addColumn<QVariant>("net");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        // 5 % of 600 is 30, which leaves 570 to spread over 60 months: 9.5 each.
        QTest::newRow("straight line, full precision") << "年限平均法" << "600" << QVariant(5) << 60 << 0 << none << "9.5000";
        // The month used 120 of the 1000 units, so it takes 12 % of 600, which is 72.
        QTest::newRow("workload, 120 of 1000") << "工作量法" << "600" << QVariant(0) << 60 << 0 << none << "72.0000";
        // Twice the straight-line rate on the net value: 1200 × 2 / 60 = 40.
        QTest::newRow("double declining") << "双倍余额递减法" << "1200" << QVariant(0) << 60 << 0 << none << "40.0000";
        // With 40 of 60 months done the asset is inside its last 24 months, where the remaining
        // 400 is spread evenly over the 20 months left.
        QTest::newRow("double declining, last 24 months")
            << "双倍余额递减法" << "1200" << QVariant(0) << 60 << 40 << QVariant("400") << "20.0000";
        // Two years give the digits 2 + 1 = 3. The first year takes 2/3 of 1200, which is 800, or
        // 66.6667 a month; the row below takes the remaining third, 400, or 33.3333 a month.
        QTest::newRow("sum of years' digits") << "年数总和法" << "1200" << QVariant(0) << 24 << 0 << none << "66.6667";
        QTest::newRow("sum of years' digits, second year")
            << "年数总和法" << "1200" << QVariant(0) << 24 << 12 << QVariant("800") << "33.3333";
        // A life of 2.5 years has the digits 2.5 + 1.5 + 0.5 = 4.5. The first year takes 2.5/4.5
        // of 3000, which is 1666.67, or 138.8889 a month.
        QTest::newRow("sum of years' digits, 30 months")
            << "年数总和法" << "3000" << QVariant(0) << 30 << 0 << none << "138.8889";
        // The net value is 3000 less twelve bookings of 138.8889. The second year's share is
        // 1.5/4.5 of 3000, which is 1000, or 83.3333 a month.
        QTest::newRow("sum of years' digits, 30 months, second year")
            << "年数总和法" << "3000" << QVariant(0) << 30 << 12 << QVariant("1333.3332") << "83.3333";
        // The final share, 0.5/4.5 of 3000, is 333.33 and falls on six months instead of twelve,
        // hence 55.5556.
        QTest::newRow("sum of years' digits, 30 months, last half year")
            << "年数总和法" << "3000" << QVariant(0) << 30 << 24 << QVariant("333.3336") << "55.5556";
        // Two months of 333.3333 leave 333.3334, so the last month takes the odd 0.0001 that
        // rounding left over and the asset ends exactly at its residual.
        QTest::newRow("straight line, the last month takes the rest")
            << "年限平均法" << "1000" << QVariant(0) << 3 << 2 << QVariant("333.3334") << "333.3334";
        QTest::newRow("no method") << "" << "600" << QVariant(5) << 60 << 0 << none << "0.0000";
        QTest::newRow("life over") << "年限平均法" << "600" << QVariant(5) << 60 << 60 << QVariant("30") << "0.0000";
        // The usual 9.5 would bring the net value from 35 down to 25.5, below the residual of 30,
        // so only 5 is due.
        QTest::newRow("never below the residual")
            << "年限平均法" << "600" << QVariant(5) << 60 << 59 << QVariant("35") << "5.0000";
        // The net value of -1 is a marker read by amounts(), not a value that gets stored.
        QTest::newRow("disposed") << "年限平均法" << "600" << QVariant(5) << 60 << 0 << QVariant("-1") << "0.0000";
    }
    void amounts()
    {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(QVariant, residualRate);
        QFETCH(int, months);
        QFETCH(int, done);
        QFETCH(QVariant, net);
        QFETCH(QString, expected);
        // A disposed asset is registered with its full cost as net value and FixFlag 1, so the
        // zero expected for it comes from the flag and not from an exhausted value.
        const bool disposed = net == QVariant("-1");
        const int id = addAsset(QStringLiteral("ZJ1"), method, amount, residualRate, months, done,
                                disposed ? QVariant() : net, disposed ? 1 : 0);
        // The workload is written for every method, which also shows that 120 units do not change
        // the amount of a method that ignores workload.
        QVERIFY(exec(QStringLiteral("insert into Fixed_WorkValue (FixID, LYear, LMonth, WorkValues) values (?, 2026, 3, 120)"),
                     {id}));
        // The fetched variable hides the helper of the same name, so the helper is called through
        // this.
        QCOMPARE(this->amount(id, 2026, 3), expected);
        // before the month of purchase nothing is due
        QCOMPARE(this->amount(id, 2025, 12), QStringLiteral("0.0000"));
    }

    // A month booked, booked again, then given back after the asset and its
    // workload changed: the totals return to what they were; rows never
    // booked stay; an asset without a method and a disposed one stay still.
    void bookAndReverse()
    {
        const int line = addAsset(QStringLiteral("ZJ1"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        const int work = addAsset(QStringLiteral("ZJ2"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0);
        const int idle = addAsset(QStringLiteral("ZJ3"), QString(), QStringLiteral("600"), 5, 60, 0);
        const int gone = addAsset(QStringLiteral("ZJ4"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0,
                                  {}, 1);
        QString error;
        // Seeding runs twice on purpose: the second run must add no duplicate. Only the workload
        // asset in use gets a row; the straight-line one, the one without a method and the
        // disposed one get none.
        QVERIFY2(Depreciation::seedWorkload(db(), 2026, 3, &error), qPrintable(error));
        QVERIFY2(Depreciation::seedWorkload(db(), 2026, 3, &error), qPrintable(error));
        QCOMPARE(text(QStringLiteral("select string_agg(FixID::text, ',') from Fixed_WorkValue")), QString::number(work));
        QVERIFY2(Depreciation::saveWorkload(db(), 2026, 3, {{work, QStringLiteral("120")}}, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));

        // The result counts the assets booked, here the straight-line and the workload one.
        QCOMPARE(Depreciation::book(db(), 2026, 3, QStringLiteral("ADMIN"), &error), 2);
        QCOMPARE(totals(line), QStringLiteral("1|9.5000|590.5000|0.0000"));
        QCOMPARE(totals(work), QStringLiteral("1|72.0000|528.0000|120.0000"));
        QCOMPARE(totals(idle), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(totals(gone), QStringLiteral("0|0.0000|600.0000|0.0000"));
        // the booked month lists its booking
        QSqlQuery q(db());
        // The list comes as SQL text with its values beside it, and they are bound by position, so
        // their order must be kept.
        const SqlCondition list = Depreciation::depreciationList(2026, 3);
        q.prepare(list.sql);
        for (const QVariant& v : list.values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList listed;
        while (q.next())
            listed << q.value(QStringLiteral("FixCode")).toString() + QLatin1Char(':')
                          + QString::number(q.value(QStringLiteral("YZMonthMoneys")).toDouble(), 'f', 4);
        QCOMPARE(listed, (QStringList{QStringLiteral("ZJ1:9.5000"), QStringLiteral("ZJ2:72.0000")}));

        // booking again books nothing more
        QCOMPARE(Depreciation::book(db(), 2026, 3, QStringLiteral("ADMIN"), &error), 0);
        QCOMPARE(totals(line), QStringLiteral("1|9.5000|590.5000|0.0000"));

        // a month seeded for an asset registered later stays when given back
        const int late = addAsset(QStringLiteral("ZJ5"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        // A row with a null DepValue stands for a month not yet booked, so giving the month back
        // must neither count it nor delete it.
        QVERIFY(exec(QStringLiteral("insert into Fixed_DepValue (FixID, LYear, LMonth) values (?, 2026, 3)"), {late}));
        // Cost and workload change after the booking, so an amount worked out anew would differ:
        // 900 at 5 % gives 14.25 instead of 9.5, and 200 units give 120 instead of 72. The totals
        // return to zero only if the reversal takes back what the booking recorded.
        QVERIFY(exec(QStringLiteral("update FixedListInfo set SumMoneys = 900 where FixID = ?"), {line}));
        QVERIFY2(Depreciation::saveWorkload(db(), 2026, 3, {{work, QStringLiteral("200")}}, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        QCOMPARE(Depreciation::reverse(db(), 2026, 3, &error), 2);
        QCOMPARE(totals(line), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(totals(work), QStringLiteral("0|0.0000|600.0000|0.0000"));
        // count(*) counts rows while count(DepValue) skips nulls, so 1:0 says that the booked rows
        // are gone and the seeded row of ZJ5 is still there.
        QCOMPARE(text(QStringLiteral("select count(*) || ':' || count(DepValue) from Fixed_DepValue")),
                 QStringLiteral("1:0"));

        // an emptied workload clears its operator and time
        QVERIFY2(Depreciation::saveWorkload(db(), 2026, 3, {{work, QVariant(QMetaType::fromType<QString>())}},
                                            QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        // concat_ws would drop nulls silently, so each column is turned into a visible "-" first.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', coalesce(WorkValues::text, '-'), coalesce(InputMan, '-'), "
                                     "coalesce(InputDate::text, '-')) from Fixed_WorkValue")),
                 QStringLiteral("-|-|-"));
    }

    // One asset of each method bought in March 2026 (1000, residual 5 %)
    // booked month by month from January to two months past its life: the
    // months before the purchase and after the life book nothing and count
    // no month; a month given back in the middle of the life, and another
    // one after the life, books its own amount again; the life ends at
    // exactly 950 depreciated over exactly its months.  The workload asset
    // uses its 1000 up in its last month; a workload typed for a month
    // outside its life is not used.
    void wholeLife_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("life");
        const QList<std::pair<const char*, QString>> methods{{"straight line", QStringLiteral("年限平均法")},
                                                             {"workload", QStringLiteral("工作量法")},
                                                             {"double declining", QStringLiteral("双倍余额递减法")},
                                                             {"sum of years' digits", QStringLiteral("年数总和法")}};
        // Four methods with three lives give twelve rows. The life of 30 months matters most to
        // the methods that work by year, as it ends in the middle of one.
        for (const auto& [name, method] : methods)
            for (int life : {12, 30, 60})
                QTest::addRow("%s, %d months", name, life) << method << life;
    }
    void wholeLife()
    {
        QFETCH(QString, method);
        QFETCH(int, life);
        const bool byWork = method == QStringLiteral("工作量法");
        const int id = addAsset(QStringLiteral("ZJ1"), method, QStringLiteral("1000"), 5, life, 0, {}, 0,
                                QStringLiteral("2026-03-20"));
        // month n of the life (1 = March 2026); 0 and -1 are February and January
        auto yearOf = [](int n) { return 2026 + (n + 1) / 12; };
        auto monthOf = [](int n) { return (n + 1) % 12 + 1; };
        // Whole units are shared out evenly and the last month takes what the division left. For
        // 12 months that is 83 for eleven months, 913 together, and 87 in the last. Months outside
        // the life get 50, which must not show up in the used workload.
        auto workOf = [life](int n) {
            if (n < 1 || n > life)
                return 50;
            return n < life ? 1000 / life : 1000 - (life - 1) * (1000 / life);
        };
        int months = 0;
        Decimal4 booked;
        Decimal4 used;
        QString error;
        // Builds the string that totals() should return, in the same column order, from the
        // running figures kept by give().
        auto expected = [&] {
            return QStringLiteral("%1|%2|%3|%4")
                .arg(months)
                .arg(booked.toString(), (*Decimal4::parse(QStringLiteral("1000")) - booked).toString(), used.toString());
        };
        // The parse result is dereferenced without a test, so this may be called only for a month
        // that has a booked row.
        auto bookedOn = [&](int n) {
            return *Decimal4::parse(text(QStringLiteral("select DepValue::text from Fixed_DepValue "
                                                        "where FixID = ? and LYear = ? and LMonth = ?"),
                                         {id, yearOf(n), monthOf(n)}));
        };
        auto workOn = [&](int n) { return n >= 1 && n <= life && byWork ? workOf(n) : 0; };
        // Moves the expected totals by one month, forward or back. The amount is read from the
        // stored booking, so give(n, -1) has to run before the reversal removes that row, and
        // give(n, 1) after the booking has written it.
        auto give = [&](int n, int sign) {
            months += sign;
            booked = sign > 0 ? booked + bookedOn(n) : booked - bookedOn(n);
            used = used + Decimal4::fromUnits(sign * workOn(n) * Decimal4::Scale);
        };
        // gives month n back and books it again: the same amount as before
        auto reverseAndBook = [&](int n) {
            // The amount is kept before the row disappears and compared with the new booking. A
            // failed QCOMPARE in here returns from the lambda only and not from the test, which is
            // why the loop asks currentTestFailed() afterwards.
            const Decimal4 own = bookedOn(n);
            give(n, -1);
            QCOMPARE(Depreciation::reverse(db(), yearOf(n), monthOf(n), &error), 1);
            QCOMPARE(totals(id), expected());
            QCOMPARE(Depreciation::book(db(), yearOf(n), monthOf(n), QStringLiteral("ADMIN"), &error), 1);
            QCOMPARE(bookedOn(n).toString(), own.toString());
            give(n, 1);
            QCOMPARE(totals(id), expected());
        };
        for (int n = -1; n <= life + 2; ++n) {
            if (byWork)
                QVERIFY(exec(QStringLiteral("insert into Fixed_WorkValue (FixID, LYear, LMonth, WorkValues) "
                                            "values (?, ?, ?, ?)"),
                             {id, yearOf(n), monthOf(n), workOf(n)}));
            // A month outside the life still books one asset, with an amount of zero, so the
            // result is 1 on every pass.
            QCOMPARE(Depreciation::book(db(), yearOf(n), monthOf(n), QStringLiteral("ADMIN"), &error), 1);
            const bool inLife = n >= 1 && n <= life;
            // The stored amount must be zero exactly when the month lies outside the life, so a
            // zero booked inside it fails as well.
            QCOMPARE(bookedOn(n).isZero(), !inLife);
            if (inLife)
                give(n, 1);
            QCOMPARE(totals(id), expected());
            // For 12 months this happens after month 8 and takes back month 4. Months 5 to 8 stay
            // booked meanwhile, so the new booking must find the amount belonging to month 4 and
            // not that of the next open month.
            if (n == life * 2 / 3)
                reverseAndBook(life / 3);
            if (QTest::currentTestFailed())
                return;
        }
        // 950 is the cost of 1000 less the residual of 5 %. It is compared to four places, so
        // rounding in the single months must have been made up by the end.
        QCOMPARE(totals(id), QStringLiteral("%1|950.0000|50.0000|%2").arg(life).arg(byWork ? "1000.0000" : "0.0000"));
        // Here the life is already complete, so the month given back must become bookable again
        // and close the life a second time at the same figures.
        reverseAndBook(life / 2);
        QCOMPARE(totals(id), QStringLiteral("%1|950.0000|50.0000|%2").arg(life).arg(byWork ? "1000.0000" : "0.0000"));
    }

    // A negative workload is refused by the service with nothing of the
    // save written; the form shows why and keeps the edit.
    void negativeWorkload()
    {
        const int first = addAsset(QStringLiteral("ZJ1"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0);
        const int second = addAsset(QStringLiteral("ZJ2"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0);
        MessageRecorder messages;
        // Showing the form creates the March rows that the saves below write to, so it has to come
        // before the first saveWorkload.
        auto form = shownOnMarch<TFrmFixedWorkValue>();
        const int year = form->year();
        QString error;
        QVERIFY2(Depreciation::saveWorkload(db(), year, 3, {{first, QStringLiteral("120")}}, QStringLiteral("ADMIN"),
                                            &error),
                 qPrintable(error));
        const QString stored = QStringLiteral("select string_agg(coalesce(WorkValues::text, '-'), ',' order by FixID) "
                                              "from Fixed_WorkValue where LYear = ? and LMonth = 3");
        // The valid 80 comes before the refused -0.5, so finding 120 still stored for the first
        // asset shows that the pair was refused as a whole.
        QVERIFY(!Depreciation::saveWorkload(db(), year, 3, {{first, QStringLiteral("80")}, {second, QStringLiteral("-0.5")}},
                                            QStringLiteral("ADMIN"), &error));
        QCOMPARE(error, QStringLiteral("当期工作量不能为负数！"));
        QCOMPARE(text(stored, {year}), QStringLiteral("120.0000,-"));

        // The 120 was saved past the open form, so the grid is loaded again before a cell is
        // edited.
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QVERIFY(FormDriver::typeInCell(form->DBGrid1, 0, QStringLiteral("WorkValues"), QStringLiteral("-50")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.last().text, QStringLiteral("当期工作量不能为负数！"));
        QCOMPARE(text(stored, {year}), QStringLiteral("120.0000,-"));
        QVERIFY(form->DBGrid1->editableModel()->hasChanges());
    }

    // Eight workstations book the same month at once: every asset moves
    // once.
    void bookingAtOnce()
    {
        for (int i = 0; i < 40; ++i)
            addAsset(QStringLiteral("ZJ%1").arg(i), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        // Each run starts at -2, so one that never stored its result fails the check for n >= 0
        // just as a failed booking does. Each thread writes only its own element, and the list is
        // not copied while they run.
        QList<int> booked(8, -2);
        std::vector<std::thread> runs;
        for (int i = 0; i < 8; ++i)
            runs.emplace_back([this, i, &booked] {
                // A Qt SQL connection may be used only in the thread that opened it, so each run
                // opens its own under a separate name. The handle must be gone before
                // removeDatabase is called, which the join below ensures.
                QSqlDatabase own = session->database().openConnection(QStringLiteral("book%1").arg(i));
                QString error;
                booked[i] = Depreciation::book(own, 2026, 3, QStringLiteral("ADMIN"), &error);
                own.close();
            });
        for (std::thread& t : runs)
            t.join();
        for (int i = 0; i < 8; ++i)
            QSqlDatabase::removeDatabase(QStringLiteral("book%1").arg(i));
        // How the 40 assets are divided among the runs is left open. Only the sum is fixed: more
        // would mean an asset booked twice, less one left out.
        int sum = 0;
        for (int n : booked) {
            QVERIFY(n >= 0);
            sum += n;
        }
        QCOMPARE(sum, 40);
        // distinct folds equal assets together, so a single pair in the result proves that all 40
        // moved by one month and 9.5.
        QCOMPARE(text(QStringLiteral("select string_agg(distinct YiMonth || '|' || YiZheMoneys, ',') from FixedListInfo")),
                 QStringLiteral("1|9.5000"));
    }

    // The workload form: showing a month creates its rows once, the typed
    // workloads are written together, an emptied one clears its operator
    // and time, and a save failing on one row writes none.
    void workloadForm()
    {
        const int first = addAsset(QStringLiteral("ZJ1"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0);
        const int second = addAsset(QStringLiteral("ZJ2"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0);
        addAsset(QStringLiteral("ZJ3"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        addAsset(QStringLiteral("ZJ4"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0, {}, 1);
        MessageRecorder messages;
        auto form = shownOnMarch<TFrmFixedWorkValue>();
        const int year = form->year();
        // Each row reads as asset, workload, operator and whether a time is set. The time itself
        // changes from run to run, so only its presence is compared.
        const QString month = QStringLiteral("select string_agg(FixID || ':' || coalesce(WorkValues::text, '-') || ':' "
                                             "|| coalesce(InputMan, '-') || ':' || (InputDate is not null), ',' "
                                             "order by FixID) from Fixed_WorkValue where LYear = ? and LMonth = 3");
        // Two rows for four assets: ZJ3 does not go by workload and ZJ4 is disposed.
        QCOMPARE(text(month, {year}), QStringLiteral("%1:-:-:false,%2:-:-:false").arg(first).arg(second));
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("ZJ1"), QStringLiteral("ZJ2")}));
        QCOMPARE(form->StatusPane->text(), QStringLiteral("合计:2"));
        // Querying the same month again goes through the seeding once more and must leave the
        // count at two.
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(session->count(QStringLiteral("select count(*) from Fixed_WorkValue where LYear = ? and LMonth = 3"),
                                {year}),
                 2);
        // another month gets its rows at once
        form->LMonth->setCurrentText(QStringLiteral("4"));
        // No button was pressed here: the change of month alone has to create the rows for April.
        QCOMPARE(session->count(QStringLiteral("select count(*) from Fixed_WorkValue where LYear = ? and LMonth = 4"),
                                {year}),
                 2);
        form->LMonth->setCurrentText(QStringLiteral("3"));

        QVERIFY(FormDriver::typeInCell(form->DBGrid1, 0, QStringLiteral("WorkValues"), QStringLiteral("120")));
        QVERIFY(FormDriver::typeInCell(form->DBGrid1, 1, QStringLiteral("WorkValues"), QStringLiteral("80.5")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(text(month, {year}),
                 QStringLiteral("%1:120.0000:ADMIN:true,%2:80.5000:ADMIN:true").arg(first).arg(second));

        QVERIFY(FormDriver::typeInCell(form->DBGrid1, 0, QStringLiteral("WorkValues"), QString()));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        QCOMPARE(text(month, {year}), QStringLiteral("%1:-:-:false,%2:80.5000:ADMIN:true").arg(first).arg(second));

        // the second row fails: the first stays as it was
        QVERIFY(failFor(QStringLiteral("Fixed_WorkValue"), second));
        QVERIFY(FormDriver::typeInCell(form->DBGrid1, 0, QStringLiteral("WorkValues"), QStringLiteral("50")));
        QVERIFY(FormDriver::typeInCell(form->DBGrid1, 1, QStringLiteral("WorkValues"), QStringLiteral("60")));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        // The refusal is lifted right after the click and before the checks on its outcome, so a
        // failing check there does not leave the trigger behind for later tests.
        QVERIFY(stopFailing(QStringLiteral("Fixed_WorkValue")));
        QVERIFY(messages.last().text.contains(QStringLiteral("refused for the test")));
        QCOMPARE(text(month, {year}), QStringLiteral("%1:-:-:false,%2:80.5000:ADMIN:true").arg(first).arg(second));
        // the edits stay for another try
        QVERIFY(form->DBGrid1->editableModel()->hasChanges());

        // a row whose asset is gone meanwhile writes none either
        QVERIFY(exec(QStringLiteral("delete from Fixed_WorkValue where FixID = ?"), {second}));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.last().text, QStringLiteral("工作量记录已不存在，请重新查询！"));
        QCOMPARE(text(QStringLiteral("select coalesce(WorkValues::text, '-') from Fixed_WorkValue "
                                     "where FixID = ? and LYear = ? and LMonth = 3"),
                      {first, year}),
                 QStringLiteral("-"));
    }

    // The depreciation form lists the assets in use with a method, books the
    // month once with "折旧", books a later asset on the next run, gives the
    // month back with "反折旧", and a run failing on one asset books none.
    void depreciationForm()
    {
        const int line = addAsset(QStringLiteral("ZJ1"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        const int work = addAsset(QStringLiteral("ZJ2"), QStringLiteral("工作量法"), QStringLiteral("600"), 0, 60, 0);
        addAsset(QStringLiteral("ZJ3"), QString(), QStringLiteral("600"), 5, 60, 0);
        addAsset(QStringLiteral("ZJ4"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0, {}, 1);
        MessageRecorder messages;
        auto form = shownOnMarch<TFrmFixedDepValue>();
        const int year = form->year();
        QString error;
        // The depreciation form is already open, so the workload is prepared through the service:
        // the rows must exist before a value can be saved, and the query click then brings the 72
        // into the list.
        QVERIFY2(Depreciation::seedWorkload(db(), year, 3, &error), qPrintable(error));
        QVERIFY2(Depreciation::saveWorkload(db(), year, 3, {{work, QStringLiteral("120")}}, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("ZJ1"), QStringLiteral("ZJ2")}));
        // MonthMoneys shows what is due for the month while YZMonthMoneys shows what was booked,
        // so before the first run the former is filled and the latter empty.
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("MonthMoneys")),
                 (QStringList{QStringLiteral("9.5000"), QStringLiteral("72.0000")}));
        QCOMPARE(bookedShown(form->DBGrid1), (QStringList{QStringLiteral("-"), QStringLiteral("-")}));

        // a run failing on the second asset books nothing
        QVERIFY(failFor(QStringLiteral("FixedListInfo"), work));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnBook")));
        QVERIFY(stopFailing(QStringLiteral("FixedListInfo")));
        QVERIFY(messages.last().text.contains(QStringLiteral("refused for the test")));
        QCOMPARE(session->count(QStringLiteral("select count(*) from Fixed_DepValue")), 0);
        QCOMPARE(totals(line), QStringLiteral("0|0.0000|600.0000|0.0000"));

        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnBook")));
        QCOMPARE(messages.last().text, QStringLiteral("折旧成功!"));
        QCOMPARE(bookedShown(form->DBGrid1), (QStringList{QStringLiteral("9.5000"), QStringLiteral("72.0000")}));
        QCOMPARE(totals(line), QStringLiteral("1|9.5000|590.5000|0.0000"));
        QCOMPARE(totals(work), QStringLiteral("1|72.0000|528.0000|120.0000"));
        // A repeated run with nothing left to book still reports success and leaves the totals
        // alone.
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnBook")));
        QCOMPARE(messages.last().text, QStringLiteral("折旧成功!"));
        QCOMPARE(totals(line), QStringLiteral("1|9.5000|590.5000|0.0000"));

        // an asset registered later is booked by the next run alone
        const int late = addAsset(QStringLiteral("ZJ5"), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnBook")));
        QCOMPARE(totals(late), QStringLiteral("1|9.5000|590.5000|0.0000"));
        QCOMPARE(totals(line), QStringLiteral("1|9.5000|590.5000|0.0000"));
        QCOMPARE(form->StatusPane->text(), QStringLiteral("合计:3"));

        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnReverse")));
        QCOMPARE(messages.last().text, QStringLiteral("反折旧成功!"));
        // The reversal covers the whole month, so the asset booked by the later run goes back
        // together with the first two.
        for (int id : {line, work, late})
            QCOMPARE(totals(id), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(bookedShown(form->DBGrid1), QStringList(3, QStringLiteral("-")));
    }

    // Months booked before a booking kept the months it counted: the zero
    // months before the purchase month, those after the life, and the zero
    // month inside the life that the inflated count made (2027-01 of the
    // asset bought in March) count no more, so that asset still reaches its
    // value at the end of its life; every other booking keeps its month,
    // and a month given back books its own amount again.
    void upgradeCountsNoMonthOutsideTheLife()
    {
        // A separate database named after the session's, built at an earlier schema step, so the
        // old bookings can be stored before the later steps run over them.
        OlderDatabase old(session->database().name() + QStringLiteral("_depr"),
                          QStringLiteral("assets/0011_depreciation_life.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        // A1 has 13 bookings, ten of them of 100, yet its count is 13 because the zero months were
        // counted too. A2 has eight bookings, six of them of 100, and a count of 8. The amounts
        // are right in both; only the counts need correcting, to 10 and 6.
        QVERIFY2(old.exec(QStringLiteral(
                              "insert into FixedListInfo (FixID, FixCode, FixName, FixFlag, ZheOldType, SumMoneys, "
                              "CanzhiLV, SumMonth, YiMonth, YiZheMoneys, SyuMoneys, BuyDate) values "
                              "(1, 'A1', 'A1', 0, '年限平均法', 1200, 0, 12, 13, 1000, 200, '2026-03-10'), "
                              "(2, 'A2', 'A2', 0, '年限平均法', 600, 0, 6, 8, 600, 0, '2026-01-10'); "
                              "insert into Fixed_DepValue (FixID, LYear, LMonth, DepValue, InputMan, InputDate) "
                              "select 1, 2026, m, case when m < 3 then 0 else 100 end, 'ADMIN', localtimestamp "
                              "from generate_series(1, 12) m union all select 1, 2027, 1, 0, 'ADMIN', localtimestamp "
                              "union all select 2, 2026, m, case when m <= 6 then 100 else 0 end, 'ADMIN', "
                              "localtimestamp from generate_series(1, 8) m"),
                          &error),
                 qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        const QString assets = QStringLiteral("select string_agg(FixID || ':' || YiMonth || '|' || YiZheMoneys || '|' "
                                              "|| SyuMoneys, ',' order by FixID) from FixedListInfo");
        QCOMPARE(old.text(assets), QStringLiteral("1:10|1000.0000|200.0000,2:6|600.0000|0.0000"));
        QCOMPARE(old.text(QStringLiteral("select string_agg(FixID || '/' || LYear || '-' || LMonth, ',' "
                                         "order by FixID, LYear, LMonth) from Fixed_DepValue where DepMonth = 0")),
                 QStringLiteral("1/2026-1,1/2026-2,1/2027-1,2/2026-7,2/2026-8"));
        // 13 and 8 bookings make 21, less the five marked 0 leaves 16. A null DepMonth would be
        // counted here too, as "is distinct from" treats null as different from 0.
        QCOMPARE(old.text(QStringLiteral("select count(*) from Fixed_DepValue where DepMonth is distinct from 0")),
                 QStringLiteral("16"));

        // March 2026 is the first month of life for A1 and the third for A2, so each loses one
        // month and 100.
        QCOMPARE(Depreciation::reverse(old.db(), 2026, 3, &error), 2);
        QCOMPARE(old.text(assets), QStringLiteral("1:9|900.0000|300.0000,2:5|500.0000|100.0000"));
        QCOMPARE(Depreciation::book(old.db(), 2026, 3, QStringLiteral("ADMIN"), &error), 2);
        QCOMPARE(old.text(assets), QStringLiteral("1:10|1000.0000|200.0000,2:6|600.0000|0.0000"));
        // January 2027 already holds a zero booking, so the two months A1 still lacks are booked
        // in February and March. A2 is past its life and is booked at zero, which is why the
        // result stays 2 while its totals stand still.
        QCOMPARE(Depreciation::book(old.db(), 2027, 2, QStringLiteral("ADMIN"), &error), 2);
        QCOMPARE(old.text(assets), QStringLiteral("1:11|1100.0000|100.0000,2:6|600.0000|0.0000"));
        QCOMPARE(Depreciation::book(old.db(), 2027, 3, QStringLiteral("ADMIN"), &error), 2);
        QCOMPARE(old.text(assets), QStringLiteral("1:12|1200.0000|0.0000,2:6|600.0000|0.0000"));
    }

    void upgradeEndsLifeAtItsAmount_data()
    {
        QTest::addColumn<QString>("method");
        // One set of expected figures serves all three methods because the life is so short: six
        // months lie within the last 24 of double declining and form a single part year for the
        // sum of digits, so each method spreads 11,400 evenly at 1,900 a month.
        for (const char* method : {"年限平均法", "双倍余额递减法", "年数总和法"})
            QTest::newRow(method) << QString::fromUtf8(method);
    }

    // A 6-month asset bought on 2026-03-15 for 12,000 (residual 5 %) that
    // an older program booked every month of 2026, each booked month
    // counting one: January and February 0, March to June 1,900, July to
    // December 0 because the count had reached 6.  The first repair left it
    // complete at 7,600; the recount gives July and August back, and
    // 2027-01 and 2027-02 end the life at 11,400 with 6 of 6.
    void upgradeEndsLifeAtItsAmount()
    {
        QFETCH(QString, method);
        OlderDatabase old(session->database().name() + QStringLiteral("_life"),
                          QStringLiteral("assets/0011_depreciation_life.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        // The count of 12 exceeds the life of 6 while only four months carry an amount: 4 × 1,900
        // = 7,600, which leaves 4,400 of the 12,000.
        QVERIFY2(old.exec(QStringLiteral(
                              "insert into FixedListInfo (FixID, FixCode, FixName, FixFlag, ZheOldType, SumMoneys, "
                              "CanzhiLV, SumMonth, YiMonth, YiZheMoneys, SyuMoneys, BuyDate) values "
                              "(1, 'A1', 'A1', 0, '%1', 12000, 5, 6, 12, 7600, 4400, '2026-03-15'); "
                              "insert into Fixed_DepValue (FixID, LYear, LMonth, DepValue, InputMan, InputDate) "
                              "select 1, 2026, m, case when m between 3 and 6 then 1900 else 0 end, 'ADMIN', "
                              "localtimestamp from generate_series(1, 12) m")
                              .arg(method),
                          &error),
                 qPrintable(error));
        const QString asset = QStringLiteral("select YiMonth || '|' || YiZheMoneys || '|' || SyuMoneys "
                                             "from FixedListInfo where FixID = 1");
        // what the first repair left
        QVERIFY2(SchemaTool(old.db()).apply(&error, SchemaTool::stepIndex(RecountStep)), qPrintable(error));
        QCOMPARE(old.text(asset), QStringLiteral("6|7600.0000|4400.0000"));

        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.text(asset), QStringLiteral("4|7600.0000|4400.0000"));
        // The zero bookings from July to December no longer count, and the four that carry an
        // amount keep their month.
        QCOMPARE(old.text(QStringLiteral("select string_agg(LMonth::text, ',' order by LMonth) from Fixed_DepValue "
                                         "where DepMonth = 1")),
                 QStringLiteral("3,4,5,6"));
        // 11,400 less 7,600 leaves 3,800 for the two months given back, so January and February
        // 2027 take 1,900 each.
        QCOMPARE(Depreciation::book(old.db(), 2027, 1, QStringLiteral("ADMIN"), &error), 1);
        QCOMPARE(old.text(asset), QStringLiteral("5|9500.0000|2500.0000"));
        QCOMPARE(Depreciation::book(old.db(), 2027, 2, QStringLiteral("ADMIN"), &error), 1);
        QCOMPARE(old.text(asset), QStringLiteral("6|11400.0000|600.0000"));
        // The life is complete, so March is booked at zero: the asset is counted in the result but
        // its totals stay.
        QCOMPARE(Depreciation::book(old.db(), 2027, 3, QStringLiteral("ADMIN"), &error), 1);
        QCOMPARE(old.text(asset), QStringLiteral("6|11400.0000|600.0000"));
        // a second run of the recount changes nothing
        QVERIFY(old.exec(QStringLiteral("delete from velmora_schema_steps where step = '%1'").arg(RecountStep)));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.text(asset), QStringLiteral("6|11400.0000|600.0000"));
    }
};

// The .moc include belongs at the end of this source: the Q_OBJECT class is defined here and not
// in a header, so its generated code has to be compiled in after the class.
VELMORA_TEST_MAIN(TestAssetDepreciation)
#include "tst_asset_depreciation.moc"
