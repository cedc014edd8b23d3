// The month-end run against the real database: the amount of each method,
// the booking and its reversal followed through one asset life, the
// workload of a month, two workstations booking one month at once, and the
// two forms driven headless.

#include "assets/Depreciation.h"
#include "assets/UntFixedDepValue.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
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
    // A month-end form shown on March of the server's year.
    template <class Form>
    std::unique_ptr<Form> shownOnMarch()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        form->LMonth->setCurrentText(QStringLiteral("3"));
        return form;
    }
    // The month's booked amounts the list shows, "-" where none.
    static QStringList bookedShown(const DataGrid* grid)
    {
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
        return exec(QStringLiteral("create function test_refuse() returns trigger language plpgsql as $$ begin "
                                   "raise exception 'refused for the test'; end $$; "
                                   "create trigger test_refuse before update on %1 for each row "
                                   "when (new.FixID = %2) execute function test_refuse()")
                        .arg(table)
                        .arg(id));
    }
    bool stopFailing(const QString& table)
    {
        return exec(QStringLiteral("drop trigger test_refuse on %1; drop function test_refuse()").arg(table));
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
        const QString month = QStringLiteral("select string_agg(FixID || ':' || coalesce(WorkValues::text, '-') || ':' "
                                             "|| coalesce(InputMan, '-') || ':' || (InputDate is not null), ',' "
                                             "order by FixID) from Fixed_WorkValue where LYear = ? and LMonth = 3");
        QCOMPARE(text(month, {year}), QStringLiteral("%1:-:-:false,%2:-:-:false").arg(first).arg(second));
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("ZJ1"), QStringLiteral("ZJ2")}));
        QCOMPARE(form->StatusPane->text(), QStringLiteral("合计:2"));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(session->count(QStringLiteral("select count(*) from Fixed_WorkValue where LYear = ? and LMonth = 3"),
                                {year}),
                 2);
        // another month gets its rows at once
        form->LMonth->setCurrentText(QStringLiteral("4"));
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
        QVERIFY2(Depreciation::seedWorkload(db(), year, 3, &error), qPrintable(error));
        QVERIFY2(Depreciation::saveWorkload(db(), year, 3, {{work, QStringLiteral("120")}}, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("ZJ1"), QStringLiteral("ZJ2")}));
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
        for (int id : {line, work, late})
            QCOMPARE(totals(id), QStringLiteral("0|0.0000|600.0000|0.0000"));
        QCOMPARE(bookedShown(form->DBGrid1), QStringList(3, QStringLiteral("-")));
    }
};

VELMORA_TEST_MAIN(TestAssetDepreciation)
#include "tst_asset_depreciation.moc"
