// The month-end run against the real database: the amount of each method,
// the booking and its reversal followed through one asset life, the
// workload of a month, and two workstations booking one month at once.

#include "assets/Depreciation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <thread>

class TestAssetDepreciation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // An asset bought in January 2026.
    int addAsset(const QString& code, const QString& method, const QString& amount, const QVariant& residualRate,
                 int months, int monthsDone, const QVariant& net = {}, int flag = 0)
    {
        return session
            ->value(QStringLiteral("insert into FixedListInfo (FixCode, FixName, ZheOldType, SumMoneys, CanzhiLV, "
                                   "SumMonth, YiMonth, YiZheMoneys, SyuMoneys, WorkValue, YiWorkValue, FixFlag, BuyDate) "
                                   "values (?, ?, ?, ?::numeric, ?::numeric, ?, ?, 0, coalesce(?::numeric, ?::numeric), "
                                   "1000, 0, ?, '2026-01-15') returning FixID"),
                    {code, code, method.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(method), amount,
                     residualRate, months, monthsDone,
                     net.isValid() ? net : QVariant(QMetaType::fromType<QString>()), amount, flag})
            .toInt();
    }
    QString amount(int id, int year, int month)
    {
        return text(QStringLiteral("select fn_GetDepMoney(?, ?, ?)::numeric(18,4)::text"), {id, year, month});
    }
    // Months, depreciated, net value and workload used of an asset.
    QString totals(int id)
    {
        return text(QStringLiteral("select concat_ws('|', YiMonth, YiZheMoneys, SyuMoneys, YiWorkValue) "
                                   "from FixedListInfo where FixID = ?"),
                    {id});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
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
        QTest::newRow("straight line, full precision") << "年限平均法" << "600" << QVariant(5) << 60 << 0 << none << "9.5000";
        QTest::newRow("workload, 120 of 1000") << "工作量法" << "600" << QVariant(0) << 60 << 0 << none << "72.0000";
        QTest::newRow("double declining") << "双倍余额递减法" << "1200" << QVariant(0) << 60 << 0 << none << "40.0000";
        QTest::newRow("double declining, last 24 months")
            << "双倍余额递减法" << "1200" << QVariant(0) << 60 << 40 << QVariant("400") << "20.0000";
        QTest::newRow("sum of years' digits") << "年数总和法" << "1200" << QVariant(0) << 24 << 0 << none << "66.6667";
        QTest::newRow("sum of years' digits, second year")
            << "年数总和法" << "1200" << QVariant(0) << 24 << 12 << QVariant("800") << "33.3333";
        QTest::newRow("no method") << "" << "600" << QVariant(5) << 60 << 0 << none << "0.0000";
        QTest::newRow("life over") << "年限平均法" << "600" << QVariant(5) << 60 << 60 << QVariant("30") << "0.0000";
        QTest::newRow("never below the residual")
            << "年限平均法" << "600" << QVariant(5) << 60 << 59 << QVariant("35") << "5.0000";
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
        const bool disposed = net == QVariant("-1");
        const int id = addAsset(QStringLiteral("ZJ1"), method, amount, residualRate, months, done,
                                disposed ? QVariant() : net, disposed ? 1 : 0);
        QVERIFY(exec(QStringLiteral("insert into Fixed_WorkValue (FixID, LYear, LMonth, WorkValues) values (?, 2026, 3, 120)"),
                     {id}));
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
        QVERIFY2(Depreciation::seedWorkload(db(), 2026, 3, &error), qPrintable(error));
        QVERIFY2(Depreciation::seedWorkload(db(), 2026, 3, &error), qPrintable(error));
        QCOMPARE(text(QStringLiteral("select string_agg(FixID::text, ',') from Fixed_WorkValue")), QString::number(work));
        QVERIFY2(Depreciation::saveWorkload(db(), 2026, 3, {{work, QStringLiteral("120")}}, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));

        QCOMPARE(Depreciation::book(db(), 2026, 3, QStringLiteral("ADMIN"), &error), 2);
        QCOMPARE(totals(line), QStringLiteral("1|9.5000|590.5000|0.0000"));
        QCOMPARE(totals(work), QStringLiteral("1|72.0000|528.0000|120.0000"));
        QCOMPARE(totals(idle), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(totals(gone), QStringLiteral("0|0.0000|600.0000|0.0000"));
        // the booked month lists its booking
        QSqlQuery q(db());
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
        QVERIFY(exec(QStringLiteral("insert into Fixed_DepValue (FixID, LYear, LMonth) values (?, 2026, 3)"), {late}));
        QVERIFY(exec(QStringLiteral("update FixedListInfo set SumMoneys = 900 where FixID = ?"), {line}));
        QVERIFY2(Depreciation::saveWorkload(db(), 2026, 3, {{work, QStringLiteral("200")}}, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        QCOMPARE(Depreciation::reverse(db(), 2026, 3, &error), 2);
        QCOMPARE(totals(line), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(totals(work), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(text(QStringLiteral("select count(*) || ':' || count(DepValue) from Fixed_DepValue")),
                 QStringLiteral("1:0"));

        // an emptied workload clears its operator and time
        QVERIFY2(Depreciation::saveWorkload(db(), 2026, 3, {{work, QVariant(QMetaType::fromType<QString>())}},
                                            QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        QCOMPARE(text(QStringLiteral("select concat_ws('|', coalesce(WorkValues::text, '-'), coalesce(InputMan, '-'), "
                                     "coalesce(InputDate::text, '-')) from Fixed_WorkValue")),
                 QStringLiteral("-|-|-"));
    }

    // Eight workstations book the same month at once: every asset moves
    // once.
    void bookingAtOnce()
    {
        for (int i = 0; i < 40; ++i)
            addAsset(QStringLiteral("ZJ%1").arg(i), QStringLiteral("年限平均法"), QStringLiteral("600"), 5, 60, 0);
        QList<int> booked(8, -2);
        std::vector<std::thread> runs;
        for (int i = 0; i < 8; ++i)
            runs.emplace_back([this, i, &booked] {
                QSqlDatabase own = session->database().openConnection(QStringLiteral("book%1").arg(i));
                QString error;
                booked[i] = Depreciation::book(own, 2026, 3, QStringLiteral("ADMIN"), &error);
                own.close();
            });
        for (std::thread& t : runs)
            t.join();
        for (int i = 0; i < 8; ++i)
            QSqlDatabase::removeDatabase(QStringLiteral("book%1").arg(i));
        int sum = 0;
        for (int n : booked) {
            QVERIFY(n >= 0);
            sum += n;
        }
        QCOMPARE(sum, 40);
        QCOMPARE(text(QStringLiteral("select string_agg(distinct YiMonth || '|' || YiZheMoneys, ',') from FixedListInfo")),
                 QStringLiteral("1|9.5000"));
    }
};

VELMORA_TEST_MAIN(TestAssetDepreciation)
#include "tst_asset_depreciation.moc"
