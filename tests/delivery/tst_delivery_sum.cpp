// The delivery statistics against the real database: the groupings and
// their ranks by the chosen measure, the porter grouping (one row per
// porter, his fee only), NULL fees counting 0, the panes, the columns of a
// grouping, the export title and the menu item.

#include "delivery/DeliveryStatistics.h"
#include "delivery/Registrations.h"
#include "shell/ShellTargets.h"
#include "tests/delivery/MenuOpens.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>

namespace {
// Both enums are row numbers in the form's combos: query() hands them straight to setCurrentIndex,
// so their order must follow the entries of CBBoxType and RzCBPX. columnsAndTitle() ties two of
// them to captions through the export title: Kind, which is 6, to 单据类型 and Total, which is 5, to
// 合计费用.
enum Key { Year, YearMonth, Day, Car, Driver, Porter, Kind };
enum Measure { Count, Freight, Porterage, Toll, Other, Total, Goods, Trips };
} // namespace

// The tests share three jobs written once in initTestCase() and not changed afterwards, so the
// expected figures can be worked out from those inserts. Another job or porter row added to them
// shifts the numbers in groups_data(), panes_data() and porterChosen().
class TestDeliverySum : public QObject
{
    Q_OBJECT

private:
    // Holds the database connection and the login the forms work with, so it has to exist before a
    // form is made and outlive it.
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql) { return session->exec(sql); }

    // The form over every date.
    static std::unique_ptr<TFrmDeliverySum> open()
    {
        auto form = std::make_unique<TFrmDeliverySum>();
        form->show();
        // The jobs carry fixed dates in March and April 2026; with a date range on, the results
        // would depend on the day of the run.
        FormDriver::control<QCheckBox>(form.get(), "CBDate1")->setChecked(false);
        return form;
    }
    // Runs one query as a user would and returns the grid's rows in their shown order, each as the
    // named fields joined by a bar. The rank is checked by position as well as by the mc field.
    static QStringList query(TFrmDeliverySum& form, int key, int measure, const QStringList& fields)
    {
        form.CBBoxType->setCurrentIndex(key);
        form.RzCBPX->setCurrentIndex(measure);
        // Grouping and measure are both set before the query, so the rows read back belong to this
        // pair and not to a choice left from an earlier call.
        form.QueryClick();
        return RankingRows(form.DBGrid1, fields);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // Stops here with the database's own error text when there is no connection; the inserts
        // below would otherwise fail without saying why.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                    "('P1', '张三', 32, 1), ('P2', '李四', 32, 1), ('D1', '钱七', 1, 1), "
                                    "('D2', '孙八', 1, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                    "('闽A001', '厢式货车', 'D1', 0), ('闽A002', '平板车', 'D2', 0)")));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        // The document types decide the names expected when grouping by kind: 16 gives 销售出库单 for
        // J1 and 11 gives 采购入库单 for J2. J3 has no document and is expected as 其他配送单.
        QVERIFY(exec(QStringLiteral(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, YewuFlag) values "
            "('Q-S', 16, 1, 1, localtimestamp, 1), ('Q-R', 11, 1, 1, localtimestamp, 1)")));
        // a delivery with two porters, a pick-up whose only porter has no
        // fee, an other delivery without porters and with fees left empty
        QVERIFY(exec(QStringLiteral(
            "insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, SongLaMan, InOutNo, AreFee, GuolvFee, "
            "OntherFee, TruckageFee, GoodsNumber, TangNum, GongliNum) values "
            "(0, 'J1', '2026-03-02 09:00', '闽A001', 'D1', 'Q-S', 100, 10, null, 50, 3, 1, 20), "
            "(1, 'J2', '2026-03-15 09:00', '闽A002', 'D2', 'Q-R', 120, null, null, null, null, 2, null), "
            "(2, 'J3', '2026-04-01 09:00', '闽A001', 'D1', null, null, null, 5, null, 1, null, null)")));
        // DelID is looked up through DelCode because the database assigns it. The two fees of J1,
        // 20 and 30, add up to the 50 stored on the job itself, so the porterage agrees between
        // the groupings by car and by porter.
        QVERIFY(exec(QStringLiteral(
            "insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) "
            "select DelID, 'P1', 20 from CarDelivery where DelCode = 'J1' union all "
            "select DelID, 'P2', 30 from CarDelivery where DelCode = 'J1' union all "
            "select DelID, 'P1', null from CarDelivery where DelCode = 'J2'")));
        // The targets are registered once, before menuItem() opens the form through the menu.
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }

    // Ends the session while the test run is still active instead of leaving it to the destruction
    // of the test object.
    void cleanupTestCase() { session.reset(); }

    void groups_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("measure");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");
        const QStringList car{QStringLiteral("mc"), QStringLiteral("CarCPH"), QStringLiteral("CarName"),
                              QStringLiteral("SumDan"), QStringLiteral("AreFee"), QStringLiteral("SumFee")};
        // The order follows the measure, not the total: 闽A002 leads with a freight of 120 against
        // 100, although 闽A001 has the higher total, 100 + 10 + 50 from J1 and 5 from J3, which
        // makes 165. The next row ranks the same two cars by that total and they change places.
        QTest::newRow("车辆 by 运费") << int(Car) << int(Freight) << car
                                   << QStringList{QStringLiteral("1|闽A002|平板车|1|120|120"),
                                                  QStringLiteral("2|闽A001|厢式货车|2|100|165")};
        // empty fees count 0 in the total
        QTest::newRow("车辆 by 合计费用") << int(Car) << int(Total) << car
                                     << QStringList{QStringLiteral("1|闽A001|厢式货车|2|100|165"),
                                                    QStringLiteral("2|闽A002|平板车|1|120|120")};
        // J1 gives 100 + 10 + 50 = 160, J2 its freight of 120 and J3 its other fee of 5. J3 has no
        // InOutNo, so a query that kept only jobs with a document would lose the third row.
        QTest::newRow("单据类型 by 合计费用")
            << int(Kind) << int(Total) << QStringList{QStringLiteral("mc"), QStringLiteral("InOutTypeName"), QStringLiteral("SumFee")}
            << QStringList{QStringLiteral("1|销售出库单|160"), QStringLiteral("2|采购入库单|120"), QStringLiteral("3|其他配送单|5")};
        // a month without any freight comes last
        QTest::newRow("年月 by 运费")
            << int(YearMonth) << int(Freight) << QStringList{QStringLiteral("mc"), QStringLiteral("DayData"), QStringLiteral("SumDan"), QStringLiteral("AreFee")}
            << QStringList{QStringLiteral("1|2026年3月|2|220"), QStringLiteral("2|2026年4月|1|")};
        // 孙八 made 2 trips on J2, whose goods number is empty and stays blank. 钱七 has 1 trip from
        // J1, as J3 has none entered, and 3 + 1 = 4 goods.
        QTest::newRow("送货员 by 次数")
            << int(Driver) << int(Trips) << QStringList{QStringLiteral("mc"), QStringLiteral("SongLaManName"), QStringLiteral("TangNum"), QStringLiteral("GoodsNumber")}
            << QStringList{QStringLiteral("1|孙八|2|"), QStringLiteral("2|钱七|1|4")};
        // one row per porter: his fee, nothing else; a fee left empty adds none
        QTest::newRow("搬运员 by 搬运费")
            << int(Porter) << int(Porterage)
            << QStringList{QStringLiteral("mc"), QStringLiteral("TruckManName"), QStringLiteral("SumDan"), QStringLiteral("TruckageFee"),
                           QStringLiteral("AreFee"), QStringLiteral("SumFee")}
            << QStringList{QStringLiteral("1|李四|1|30|0|0"), QStringLiteral("2|张三|2|20|0|0")};
    }
    void groups()
    {
        QFETCH(int, key);
        QFETCH(int, measure);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        auto form = open();
        // The lists are compared in order, so a wrong rank fails even when the figures are right.
        QCOMPARE(query(*form, key, measure, fields), rows);
    }

    // The panes over the groups: the fees, their total and the jobs (each
    // porter's row counted when grouped by porter: two for a job with two).
    void panes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("panes");
        // Two cars make 2 rows but 3 jobs. The total is 220 freight + 10 toll + 50 porterage + 5
        // other = 285.
        QTest::newRow("车辆") << int(Car) << QString()
                            << QStringList{QStringLiteral("合计：2条"), QStringLiteral("运费：220.00"),
                                           QStringLiteral("过路费：10.00"), QStringLiteral("搬运费：50.00"),
                                           QStringLiteral("其他费：5.00"), QStringLiteral("总费用：285.00"),
                                           QStringLiteral("笔数：3")};
        // J1 alone, with 20 for 张三 and 30 for 李四, gives 50. Its freight of 100 and toll of 10 must
        // stay 0 here, or they would be counted once per porter.
        QTest::newRow("搬运员, one job with two porters")
            << int(Porter) << QStringLiteral("J1")
            << QStringList{QStringLiteral("合计：2条"), QStringLiteral("运费：0.00"), QStringLiteral("过路费：0.00"),
                           QStringLiteral("搬运费：50.00"), QStringLiteral("其他费：0.00"), QStringLiteral("总费用：50.00"),
                           QStringLiteral("笔数：2")};
    }
    void panes()
    {
        QFETCH(int, key);
        QFETCH(QString, code);
        QFETCH(QStringList, panes);
        auto form = open();
        // An empty code sets no limit, so the first data row sums all three jobs.
        FormDriver::setText(form.get(), QStringLiteral("DelCode"), code);
        // The empty field list is deliberate: only the panes are of interest, and they are read
        // after the query has filled them.
        query(*form, key, Freight, {});
        QStringList shown;
        for (const char* caption : {"合计：", "运费：", "过路费：", "搬运费：", "其他费：", "总费用：", "笔数："})
            shown << form->paneText(QString::fromUtf8(caption));
        QCOMPARE(shown, panes);
    }

    // A porter chosen under 搬运员: his jobs by car, his own rows alone by
    // porter (not those of the others on his jobs).
    void porterChosen()
    {
        auto form = open();
        ComboSelectCode(FormDriver::control<QComboBox>(form.get(), "CBPenson"), QStringLiteral("P2"));
        // The role is chosen by its place in the list, so an entry inserted before row 9 makes
        // this filter on another role.
        FormDriver::control<QComboBox>(form.get(), "CMBPersonKind")->setCurrentIndex(9);
        const QStringList byCar = query(*form, Car, Freight, {QStringLiteral("CarCPH"), QStringLiteral("SumDan")});
        // 李四 carried on J1 only, so 闽A002 drops out and 闽A001 counts 1 job instead of 2. By
        // porter, the 20 of 张三 on the same job must not appear.
        QCOMPARE(byCar, QStringList{QStringLiteral("闽A001|1")});
        const QStringList byPorter =
            query(*form, Porter, Porterage, {QStringLiteral("TruckManName"), QStringLiteral("TruckageFee")});
        QCOMPARE(byPorter, QStringList{QStringLiteral("李四|30")});
    }

    // Car and freight at start; each grouping its columns; the export title
    // names grouping and measure.
    void columnsAndTitle()
    {
        auto form = open();
        QCOMPARE(form->CBBoxType->currentText(), QStringLiteral("车辆"));
        QCOMPARE(form->RzCBPX->currentText(), QStringLiteral("运费"));
        QCOMPARE(form->exportTitle(), QStringLiteral("配送统计按车辆(运费)表"));
        // Switches the grouping without running a query and lists the visible columns from left to
        // right, so the columns have to follow the combo alone. The choice stays in the form after
        // the call.
        const auto shown = [&form](int key) {
            form->CBBoxType->setCurrentIndex(key);
            QStringList fields;
            for (const GridColumn& c : form->DBGrid1->columns())
                if (c.visible)
                    fields << c.field;
            return fields;
        };
        const QStringList fees{QStringLiteral("GoodsNumber"), QStringLiteral("TangNum"), QStringLiteral("AreFee"),
                               QStringLiteral("TruckageFee"), QStringLiteral("GongliNum"), QStringLiteral("GuolvFee"),
                               QStringLiteral("OntherFee"), QStringLiteral("SumFee")};
        const QStringList rank{QStringLiteral("mc")};
        const QStringList count{QStringLiteral("SumDan")};
        const QStringList car{QStringLiteral("CarCPH"), QStringLiteral("CarName")};
        const QStringList porter{QStringLiteral("TruckManName"), QStringLiteral("SumDan"), QStringLiteral("TruckageFee")};
        QCOMPARE(shown(Day), rank + QStringList(QStringLiteral("DayData")) + count + fees);
        QCOMPARE(shown(Car), rank + car + count + fees);
        QCOMPARE(shown(Porter), rank + porter);
        // Kind has to be the last grouping tried: the title checked below is built from the choice
        // this call leaves behind.
        QCOMPARE(shown(Kind), rank + QStringList(QStringLiteral("InOutTypeName")) + count + fees);
        form->RzCBPX->setCurrentIndex(Total);
        QCOMPARE(form->exportTitle(), QStringLiteral("配送统计按单据类型(合计费用)表"));
    }

    void menuItem()
    {
        MessageRecorder messages;
        // The cast checks which form the menu item opened, not merely that some form did.
        QVERIFY(MenuOpens(QStringLiteral("送货管理/配送统计"),
                          [](const ModuleForm* f) { return qobject_cast<const TFrmDeliverySum*>(f) != nullptr; }));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code must be
// included after it; without that include the program does not link.
VELMORA_TEST_MAIN(TestDeliverySum)
#include "tst_delivery_sum.moc"
