// The work-hour, material and cost statistics over the real database: the groups
// of each report kind, counts of source rows, NULL hours, returns kept
// positive, the order's own figures repeated in the detail, the product
// filter never selecting by the material, typed text with quotes and
// wildcards; the forms' kinds, columns and sums, and their menu items.

#include "core/SqlBinding.h"
#include "production/GroupedOrderReports.h"
#include "production/Registrations.h"
#include "production/UntMadeWorkpiece.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Builds one small set of orders once, in initTestCase, and lets the slots read it by two routes:
// the static statementOf of a form class, run directly through rows(), and the forms themselves
// with their grids and status labels. Because the set is shared, a slot that adds an order has to
// remove it again, and a change to a seeded amount moves the expected figures of several slots at
// once.
class TestGroupedReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Recreated around each test function and data row by init and cleanup, so messages of one row
    // do not reach the next.
    std::unique_ptr<MessageRecorder> messages;

    int addOrder(const QString& number, int goods)
    {
        // The returning clause makes the insert yield the new ScRecNum, which count hands back as
        // an ordinary integer.
        return session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                              "InOutDate, MadeGoodscode, MadeNumber, DJMoneys) values (?, 0, 6, 1, 'P6', 'ADMIN', "
                              "'2026-05-01', ?, 3, 30) returning ScRecNum",
                              {number, goods});
    }
    // The rows of a statement, each its fields joined by "|" (NULL as "-").
    QStringList rows(const SqlCondition& s, const QStringList& fields)
    {
        QSqlQuery q(session->dm().db());
        // A statement that fails yields one row, "error", in place of an empty list. The slots
        // that expect no rows would otherwise pass on broken SQL.
        if (!q.prepare(s.sql)) {
            qWarning() << q.lastError().text();
            return {QStringLiteral("error")};
        }
        // The placeholders are positional, so the values are bound in the order in which the
        // condition holds them.
        for (const QVariant& v : s.values)
            AddBindValue(q, v);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return {QStringLiteral("error")};
        }
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (const QString& f : fields) {
                // A field name the result does not have gives an invalid QVariant, which is null
                // too, so a misspelt column shows as "-" and not as an error.
                const QVariant v = q.value(f);
                cells << (v.isNull() ? QStringLiteral("-") : DecimalOrText(v));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Numbers print in the short form of QString::number, so 9.0000 becomes "9" and a fraction
    // keeps at most six significant digits. Text stays text even when it looks like a number;
    // dates fail the conversion and fall through to their ISO form.
    static QString DecimalOrText(const QVariant& v)
    {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && v.typeId() != QMetaType::QString ? QString::number(d) : v.toString().trimmed();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64), "
                              "('P7', '李师傅', 64)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // SC1 and SC2 make the same product, so the summaries have something to merge while the
        // details keep them apart. SC3 makes another product; it is absent from the hours and
        // material results, but the cost report still lists it.
        const int sc1 = addOrder(QStringLiteral("SC1"), 1), sc2 = addOrder(QStringLiteral("SC2"), 1);
        addOrder(QStringLiteral("SC3"), 2);  // nothing dispatched, nothing moved
        // SC1 gets 4 and NULL hours from P6 on two days and 2 from P7; SC2 gets 3 from P6.
        // Together that is 4 rows and 9 hours, the NULL counting as a row but adding nothing.
        QVERIFY(session->exec("insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, WorkTimeDuan, BeginDate, WorkMoneys) "
                              "values (0, ?, 'P6', 1, '2026-05-02 09:00', 4), (0, ?, 'P6', 1, '2026-05-03 09:00', null), "
                              "(0, ?, 'P7', 1, '2026-05-02 09:00', 2), (0, ?, 'P6', 1, '2026-05-02 10:00', 3)",
                              {sc1, sc1, sc1, sc2}));
        // a piece wage never counts
        QVERIFY(session->exec("insert into MadeManListGs (TypeFlag, SellMan, WorkMoneys) values (1, 'P6', 500)"));
        // The material is goods 3, which none of the orders makes, so a filter that confused
        // product and material would show up. The planned Amount of 10 differs from the moved
        // totals and cannot be mistaken for one of them.
        const auto line = [this](int order) {
            return session->count("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount) "
                                  "values (?, 3, '成品', 10) returning RecNum",
                                  {order});
        };
        const int line1 = line(sc1), line2 = line(sc2);
        // ChangeFlag tells the movements apart: 0 prepared, 1 issued, 2 used, 3 returned. SC1 is
        // issued 1 + 2 + 3 = 6 and returns 1, SC2 has 5 prepared.
        QVERIFY(session->exec("insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, GoodsState, Amount, ChangeFlag) "
                              "values (?, ?, 3, '成品', 1, 1), (?, ?, 3, '成品', 2, 1), (?, ?, 3, '成品', 3, 1), "
                              "(?, ?, 3, '成品', 1, 3), (?, ?, 3, '成品', 5, 0)",
                              {sc1, line1, sc1, line1, sc1, line1, sc1, line1, sc2, line2}));
        // used material: one at a price, one without
        QVERIFY(session->exec("insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, GoodsState, Amount, SalePrice, "
                              "ChangeFlag) values (?, ?, 3, '成品', 2, 1.5, 2), (?, ?, 3, '成品', 1, null, 2)",
                              {sc1, line1, sc1, line1}));
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void hours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");  // number|worker|day|rows|hours
        // All four dispatch rows fall into one group, because both orders make S1: 4 + NULL + 2 +
        // 3 = 9. Number, worker and day are NULL in a group that spans several of each.
        QTest::newRow("汇总表: two orders of one product") << 0 << QStringList{"-|-|-|S1|4|9"};
        // The two days of P6 on SC1 merge into one line of 2 rows and 4 hours.
        QTest::newRow("明细表: one worker on two days") << 1 << QStringList{"SC1|P6|-|S1|2|4", "SC1|P7|-|S1|1|2",
                                                                          "SC2|P6|-|S1|1|3"};
        // Split by day, the NULL row is alone in its group, and a sum over nothing but NULL is
        // NULL, hence "-" and not 0.
        QTest::newRow("派单明细表: a line a day, by day before worker") << 2 << QStringList{"SC1|P6|2026-05-02|S1|1|4", "SC1|P7|2026-05-02|S1|1|2",
                                                                   "SC1|P6|2026-05-03|S1|1|-", "SC2|P6|2026-05-02|S1|1|3"};
    }
    void hours()
    {
        QFETCH(int, kind);
        // QTEST compares with the named column of the current data row. Comparing whole lists also
        // fixes the order of the lines, so the sorting of the statement is part of the test.
        QTEST(rows(TFrmMadeManGsSum::statementOf({}, kind),
                   {"InOutNo", "GsSellMan", "GsDate", "LSelfCode", "SumDan", "WorkMoneys"}),
              "expected");
    }

    void materials_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");  // number|made|material|rows|prepared|issued|used|returned
        QTest::newRow("商品汇总表") << 0 << QStringList{"-|-|雕像3|7|5|6|3|1"};
        // The made quantity is the order's own 3, not multiplied by the 6 movement rows joined to
        // it. A kind of movement the order does not have shows 0 here, not NULL.
        QTest::newRow("商品明细表") << 1 << QStringList{"SC1|3|雕像3|6|0|6|3|1", "SC2|3|雕像3|1|5|0|0|0"};
    }
    void materials()
    {
        QFETCH(int, kind);
        QTEST(rows(TFrmMadeStuffSum::statementOf({}, kind),
                   {"InOutNo", "SumAmount", "LLGoodsName", "SumDan", "BLAmount", "LLAmount", "YLAmount", "TLAmount"}),
              "expected");
    }

    // Book figures: used material at its price (none: 0), dispatched hours
    // only; the summary counts the product's orders.
    void cost_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");  // number|product|orders|material|hours
        // Material for S1 is 2 x 1.5 plus 1 at no price = 3, and its hours are 6 from SC1 plus 3
        // from SC2. With nothing booked both figures are NULL, as S2 shows.
        QTest::newRow("汇总表") << 0 << QStringList{"-|S1|2|3|9", "-|S2|1|-|-"};
        // SC2 has 5 prepared and nothing used, so its material cost is NULL: preparing material is
        // not yet a cost.
        QTest::newRow("明细表") << 1 << QStringList{"SC1|S1|1|3|6", "SC2|S1|1|-|3", "SC3|S2|1|-|-"};
    }
    void cost()
    {
        QFETCH(int, kind);
        QTEST(rows(TFrmMadeCBMoneys::statementOf({}, kind), {"InOutNo", "LSelfCode", "SumDan", "CLCB2", "GSCB2"}),
              "expected");
    }

    // Without the cost right neither the cost columns nor the cost pane, nor
    // the efficiency analysis' cost and profit rate.
    void costRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without") << false;
    }
    void costRight()
    {
        QFETCH(bool, right);
        // The right is set on the shared data module before either form is built, and it keeps the
        // last row's value for the slots that follow.
        session->dm().RightCostPrice = right;
        TFrmMadeCBMoneys form;
        form.setOpenedFromOtherForm(true);
        form.show();
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("汇总表"));
        form.QueryClick();
        for (const QString& field : TFrmMadeCBMoneys::CostFields())
            QCOMPARE(form.DBGrid1->isWithheld(field), !right);
        // The hours stay readable with and without the right.
        QVERIFY(!form.DBGrid1->isWithheld(QStringLiteral("GSCB2")));
        QCOMPARE(form.StatusSums->text().contains(QStringLiteral("成本：")), right);
        // Three orders of 3 pieces and 30 each. The check stops at the beginning of the text
        // because the cost part behind it depends on the right.
        QVERIFY(form.StatusSums->text().startsWith(QStringLiteral("数量：9.00  笔数：3  金额：90.00")));
        // This form is never shown, so its columns must be withheld from construction on.
        const TFrmMadeWorkpiece efficiency;
        QCOMPARE(efficiency.DBGrid1->isWithheld(QStringLiteral("CBMoneys")), !right);
        QCOMPARE(efficiency.DBGrid1->isWithheld(QStringLiteral("LRLV")), !right);
    }

    // Completed orders only; the day counts and rates of the efficiency
    // analysis.
    void efficiency_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expected");  // allowed|taken|over|over rate|profit rate
        // 10 pieces at 150 bring 1500, and (1500 - 1000) / 1000 is 50 percent. 1 May to 11 May is
        // 10 days; the completion hour of 17:00 adds none.
        QTest::newRow("received 1500 against 1000") << "2026-05-01" << "2026-05-11" << "150" << "10|10|0|0|50";
        // A missing price counts as nothing received: (0 - 1000) / 1000 = -100 percent.
        QTest::newRow("no price") << "2026-05-01" << "2026-05-11" << "" << "10|10|0|0|-100";
        // Without a due date the allowed days come out equal to the 10 taken, so nothing is over.
        QTest::newRow("no due date") << "2026-05-01" << "" << "150" << "10|10|0|0|50";
        // Without a start neither span can be counted and the over rate has no divisor, yet the
        // overrun is still 0, since due and completion fall on the same day.
        QTest::newRow("no start date") << "" << "2026-05-11" << "150" << "-|-|0|-|50";
        // Allowed are 30 days, taken 20, over 20 - 30 = -10, and -10 / 30 gives -33.33. The
        // statement itself rounds to two decimals; unrounded, the value would print as -33.3333.
        QTest::newRow("finished early") << "2026-04-21" << "2026-05-21" << "150" << "30|20|-10|-33.33|50";
    }
    void efficiency()
    {
        QFETCH(QString, begin);
        QFETCH(QString, due);
        QFETCH(QString, price);
        // nullif turns an empty string into NULL before the cast, so a data row can leave out the
        // price or a date.
        const int order = session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, InputMan, InOutDate, MadeGoodscode, "
            "MadeNumber, SuccNumber, MadePrice, CBMoneys, BeginDate, EndDate, SuccEndDate) values ('XL1', 0, 6, 1, "
            "'ADMIN', '2026-05-01', 2, 10, 10, nullif(?, '')::numeric, 1000, nullif(?, '')::timestamp, "
            "nullif(?, '')::timestamp, '2026-05-11 17:00') returning ScRecNum",
            {price, begin, due});
        QVERIFY(order > 0);
        const QStringList got = rows(TFrmMadeWorkpiece::statementOf({}), {"QXDay", "SCDay", "Chaoshi", "ChaoshiLV", "LRLV"});
        // The order goes before the result is compared: a failed comparison returns from the slot,
        // and a leftover XL1 would add a line to the next row's result.
        QVERIFY(session->exec("delete from MadeInfoMaster where ScRecNum = ?", {order}));
        QTEST(got.value(0), "expected");
        // The seeded orders carry the same InOutFlags of 6 as XL1, so the flags alone do not make
        // an order completed.
        QCOMPARE(got.size(), 1);  // the orders not completed are never listed
        MadeOrderFilter open;
        open.approval = maApprovedOpen;  // 未完工已审核
        QCOMPARE(rows(TFrmMadeWorkpiece::statementOf(open), {"InOutNo"}).size(), 0);
    }

    // The product filters choose orders by what they make, never by the
    // material; typed quotes and wildcards are literal.
    void filters_data()
    {
        QTest::addColumn<QString>("goodsName");
        QTest::addColumn<int>("lines");
        QTest::newRow("the product") << "雕像1" << 2;
        QTest::newRow("the material's name") << "雕像3" << 0;
        QTest::newRow("quote, percent, underscore") << "'%_" << 0;
    }
    void filters()
    {
        QFETCH(QString, goodsName);
        MadeOrderFilter f;
        f.goodsName = goodsName;
        QTEST(int(rows(TFrmMadeStuffSum::statementOf(f, 1), {"InOutNo"}).size()), "lines");
        // The summary merges SC1 and SC2 into a single line.
        QCOMPARE(rows(TFrmMadeManGsSum::statementOf(f, 0), {"SumDan"}).size(), goodsName == QStringLiteral("雕像1") ? 1 : 0);
    }

    // The kinds show their columns; the sums follow the rows; the export
    // title names the kind.
    void forms()
    {
        TFrmMadeManGsSum hours;
        hours.setOpenedFromOtherForm(true);
        hours.show();
        FormDriver::control<QCheckBox>(&hours, "CBZhidan")->setChecked(false);
        QCOMPARE(hours.CBBoxType->currentText(), QStringLiteral("明细表"));
        hours.QueryClick();
        QCOMPARE(hours.DBGrid1->recordCount(), 3);
        // The status line counts the 4 source rows beneath the 3 grid lines.
        QCOMPARE(hours.StatusSums->text(), QStringLiteral("笔数：4  工时：9.00"));
        // Changing the kind empties the grid at once, so lines of the former kind do not stand
        // under the new columns until the next query.
        hours.CBBoxType->setCurrentIndex(0);
        QCOMPARE(hours.DBGrid1->recordCount(), 0);
        QCOMPARE(hours.DBGrid1->exportTitle(), QStringLiteral("生产工时统计汇总表"));
        const QList<GridColumn> columns = hours.DBGrid1->columns();
        for (const GridColumn& c : columns)
            if (c.field == QStringLiteral("InOutNo") || c.field == QStringLiteral("GsDate"))
                QVERIFY(!c.visible);
        QCOMPARE(columns.at(3).title, QStringLiteral("门店|委托单位"));

        TFrmMadeStuffSum materials;
        materials.setOpenedFromOtherForm(true);
        materials.show();
        FormDriver::control<QCheckBox>(&materials, "CBZhidan")->setChecked(false);
        QCOMPARE(materials.CBBoxType->currentText(), QStringLiteral("商品明细表"));
        materials.QueryClick();
        // Here too the 7 are movement rows, while the total below counts the 2 lines of the grid.
        QCOMPARE(materials.StatusSums->text(), QStringLiteral("笔数：7  备料：5.00  领料：6.00  用料：3.00  退料：1.00"));
        QCOMPARE(materials.StatusTotal->text(), QStringLiteral("合计：2条"));
    }

    void menuItems()
    {
        TFrmMain main;
        main.show();
        // The same four reports hang under two top menus; each path runs from the menu down to the
        // item.
        for (const char* path : {"生产管理/生产报表/工时统计", "生产管理/生产报表/材料统计", "生产管理/生产报表/成本分析",
                                 "生产管理/生产报表/效率分析", "决策报表/生产报表/工时统计", "决策报表/生产报表/材料统计",
                                 "决策报表/生产报表/成本分析", "决策报表/生产报表/效率分析"}) {
            QAction* item = MainMenuAction(&main, QString::fromUtf8(path));
            QVERIFY2(item && item->isEnabled(), path);
        }
    }
};

// The test class has Q_OBJECT inside a .cpp file, so its generated moc code has to be included at
// the end.
VELMORA_TEST_MAIN(TestGroupedReports)
#include "tst_grouped_reports.moc"
