// The statistics of the upkeep records per kind, and the vehicle analysis
// and statistics over all kinds and the delivery jobs, read from the real
// database through their forms.

#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "delivery/Registrations.h"
#include "delivery/VehicleAnalysis.h"
#include "delivery/VehicleStatistics.h"
#include "masterdata/DepartmentService.h"
#include "shell/ShellTargets.h"
#include "tests/delivery/MenuOpens.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

// Inserts vehicles, upkeep records and delivery jobs into the database, runs the statistics forms
// on them and compares the grids and status texts with figures worked out by hand. A test adds its
// rows through addVehicle and addRecord, shows a form, sets the criteria on its controls and calls
// QueryClick; rows() then flattens a grid into one string to compare. The session, the two
// departments, the dictionary entries and the two persons come from initTestCase and stay for the
// whole run. init empties the record, vehicle and job tables before each test and each data row,
// so no figure carries over from one to the next.
class TestVehicleStatistics : public QObject
{
    Q_OBJECT

private:
    // Owned here, created in initTestCase and released in cleanupTestCase; the helpers below use
    // it unchecked, so none of them may run outside that span.
    std::unique_ptr<TestSession> session;
    // Keys of the departments V1 and V2, filled by initTestCase. addRecord files a record under
    // depart unless the caller passes another DepartID.
    int depart = 0, other = 0;

    // The values bind to the question marks in order. A false result has to be checked by the
    // caller, which is why the calls stand inside QVERIFY.
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // The fixed CarType 1 and RanyouType 1 are dictionary positions, which initTestCase names 货车
    // and 柴油; namesByKey expects exactly these words back. A QVERIFY that fails in here leaves
    // only this helper, and the calling test goes on although it already counts as failed.
    void addVehicle(const QString& plate, const QString& name, int dept)
    {
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, "
                                    "CarFlag) values (?, ?, 1, '白色', 1, ?, 0)"),
                     {plate, name, dept}));
    }

    // A record as stored: kind, plate, the entry and event dates, more columns.
    void addRecord(TVehicleRecordType type, const QString& plate, const QString& entered, const QString& happened,
                   const QVariantMap& more = {})
    {
        // columns and values run in parallel, so a position in one must mean the same column in
        // the other. The two lists have to be changed together.
        QStringList columns{"DanjuType", "CarCPH", "DanDate", "BeginDate", "DepartID", "Danhao"};
        // Counts on through the whole run, also after init has emptied the table, so two records
        // never share a number N1, N2 and so on.
        static int number = 0;
        QVariantList values{int(type), plate, entered, happened, depart, QStringLiteral("N%1").arg(++number)};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            // A column that is already listed is overwritten in place, since PostgreSQL refuses an
            // insert that names a column twice. {"DepartID", other} is found at position 4 and
            // replaces depart there; "DanMoney" gives -1 and is appended. The comparison is
            // case-sensitive, so a key must be spelled as in the list above.
            const int at = columns.indexOf(it.key());
            if (at >= 0)
                values[at] = it.value();
            else {
                columns << it.key();
                values << it.value();
            }
        }
        // One question mark for each column: the names go into the statement's text, the values
        // are bound.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QVERIFY(exec(QStringLiteral("insert into CarFuzhuInfo (%1) values (%2)")
                         .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values));
    }

    // The rows of a grid: the fields joined by "|", the rows by ",".
    static QString rows(DataGrid* grid, const QStringList& fields)
    {
        // Cells are looked up by field name, so the order of the fields argument decides the order
        // in the string, whatever the grid's own columns are.
        const GridModel* model = grid->gridModel();
        QStringList out;
        for (int r = 0; r < grid->recordCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = model->value(r, model->fieldIndex(f));
                // Figures are shortened so that a test can write 170 for an amount held with four
                // decimals; a text that is no number stays as it is. The null check comes first
                // and gives an empty cell, so two bars with nothing between them mean "no value"
                // in the expected strings.
                const std::optional<Decimal4> figure = Decimal4::parse(v.toString());
                cells << (v.isNull() ? QString() : figure ? figure->toShortString() : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(','));
    }

    // For the forms that need no argument. A TFrmStatSum is built from the specification of a
    // kind, so states and namesByKey create theirs by hand. The caller owns the form, which goes
    // at the end of the test.
    template <class Form>
    std::unique_ptr<Form> shown()
    {
        auto form = std::make_unique<Form>();
        form->show();
        return form;
    }

    // The editors' names are arguments because the forms differ: InOutDate1 and InOutDate2 on the
    // statistics per kind, DateFrom and DateTo on the analysis and the overall statistics. Dates
    // are written yyyy-MM-dd; another format gives an invalid date, which the editor ignores and
    // so keeps its old one.
    static void setDates(TFrmQueryList* form, const QString& from, const QString& to, const QString& fromName,
                         const QString& toName)
    {
        FormDriver::control<QDateTimeEdit>(form, fromName)->setDate(QDate::fromString(from, Qt::ISODate));
        FormDriver::control<QDateTimeEdit>(form, toName)->setDate(QDate::fromString(to, Qt::ISODate));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        DepartmentRecord r;
        r.code = QStringLiteral("V1");
        r.name = QStringLiteral("车队");
        depart = Departments::add(session->dm().db(), -1, r);
        r.code = QStringLiteral("V2");
        r.name = QStringLiteral("工程部");
        other = Departments::add(session->dm().db(), -1, r);
        QVERIFY(depart > 0 && other > 0);
        // RanyouType is read against a different dictionary per kind: item 14 names the upkeep
        // type of a maintenance record, item 6 the fuel of a refuel record. The same value 1 is
        // therefore 小修 in maintenance() and 柴油 in refuel().
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (14, 1, '小修'), "
                                    "(6, 1, '柴油'), (6, 2, '汽油'), (4, 1, '货车')")));
        // Records store the codes P4 and P5, while the grids are expected to show the names 王强 and
        // 李明.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, DepartID, I_signed) values "
                                    "('P4', '王强', 16, ?, 1), ('P5', '李明', 16, ?, 1)"),
                     {depart, depart}));
        // Logs in once more now that the departments exist, so that they fall into the operator's
        // scope.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // menuItems opens its forms by menu path and needs these targets; the other tests
        // construct their forms directly.
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    void cleanupTestCase() { session.reset(); }

    void init()
    {
        // Without this the data rows of states() would add up: each inserts three records for the
        // same plate, so the second row would count the first one's too.
        QVERIFY(exec(QStringLiteral("delete from CarFuzhuInfo; delete from CarListInfo; delete from CarDelivery")));
    }

    // ------------------------------------------------------------ per kind

    // 维保统计: per vehicle with the vehicle's department and name (empty when
    // the vehicle is gone), a record of another department under its
    // vehicle; page 2 per company and type, no company in one row; the
    // panes of page 1 stay while page 2 shows.
    void maintenance()
    {
        // Only the first three records count for March 2020. The one of 2021 lies outside the
        // dates and the refuel record is of another kind; both would show up in the money at once.
        // 闽Z9 gets no vehicle row, which leaves its department and name empty.
        addVehicle(QStringLiteral("闽A1"), QStringLiteral("货车一"), depart);
        addRecord(vrMaintenance, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01",
                  {{"DanPrice", 100}, {"DanPrice2", 50}, {"DanMoney", 150}, {"DanLianxiName", "O'Brien & Co"},
                   {"RanyouType", 1}});
        addRecord(vrMaintenance, QStringLiteral("闽A1"), "2020-03-02", "2020-03-09",
                  {{"DanPrice", 20}, {"DanMoney", 20}, {"DepartID", other}, {"RanyouType", 1}});
        addRecord(vrMaintenance, QStringLiteral("闽Z9"), "2020-03-03", "2020-03-03", {{"DanMoney", 10}});
        addRecord(vrMaintenance, QStringLiteral("闽A1"), "2021-05-01", "2021-05-01", {{"DanMoney", 1000}});
        addRecord(vrRefuel, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01", {{"DanMoney", 7}});
        auto form = shown<TFrmSumBaoYang>();
        QCOMPARE(form->caption(), QStringLiteral("维保统计"));
        auto* kinds = FormDriver::control<QComboBox>(form.get(), QStringLiteral("CBDate"));
        QCOMPARE(kinds->currentText(), QStringLiteral("维保日期"));
        setDates(form.get(), "2020-03-01", "2020-03-31", QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2"));
        form->QueryClick();
        const QStringList page1{"DepartName", "CarCPH", "CarName", "YearSum", "DanPrice", "DanPrice2", "DanMoney",
                                "AvgDanMoney", "BeginDate"};
        // 闽A1 adds 100 + 20 = 120 and 150 + 20 = 170, the average is 170 / 2 = 85, and the date is
        // the later event date, 03-09, not the entry date 03-02.
        QCOMPARE(rows(form->DBGrid1, page1),
                 QStringLiteral("车队|闽A1|货车一|2|120|50|170|85|2020-03-09,|闽Z9||1|||10|10|2020-03-03"));
        // The two records without a company stay apart because their types differ: 20 under 小修,
        // and 10 with no type at all.
        QCOMPARE(rows(form->DBGrid2, {"DanLianxiName", "RanyouTypeName", "YearSum", "DanMoney"}),
                 QStringLiteral("|小修|1|20,||1|10,O'Brien & Co|小修|1|150"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条,3条"));
        // Taken while page 1 shows and compared after the switch. The panes add 150 + 20 + 10 =
        // 180.00 over three records.
        const QString sums = form->StatusSums->text();
        form->PageControl->setCurrentIndex(1);
        QCOMPARE(form->StatusSums->text(), sums);
        QVERIFY2(sums.contains(QStringLiteral("总费用：180.00")) && sums.contains(QStringLiteral("维保次数：3")),
                 qPrintable(sums));
        // The toolbar follows the page, so its actions work on the grid the user sees.
        QCOMPARE(form->Toolbar->grid(), form->DBGrid2);

        // With the box cleared the dates no longer limit the query: the record of 2021 makes three
        // for 闽A1, while the refuel record still stays out.
        FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBZhidan"))->setChecked(false);
        form->QueryClick();
        QCOMPARE(rows(form->DBGrid1, {"CarCPH", "YearSum"}), QStringLiteral("闽A1|3,闽Z9|1"));
    }

    // Fuel: one row per vehicle and fuel type; 平均单价 is money over
    // quantity, empty when no quantity was recorded.
    void refuel()
    {
        addVehicle(QStringLiteral("闽A1"), QStringLiteral("货车一"), depart);
        addRecord(vrRefuel, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01",
                  {{"RanyouType", 1}, {"DanNumber", 40}, {"DanMoney", 300}});
        addRecord(vrRefuel, QStringLiteral("闽A1"), "2020-03-02", "2020-03-02",
                  {{"RanyouType", 1}, {"DanNumber", 10}, {"DanMoney", 80}});
        addRecord(vrRefuel, QStringLiteral("闽A1"), "2020-03-03", "2020-03-03", {{"RanyouType", 2}, {"DanMoney", 50}});
        auto form = shown<TFrmAddYouSum>();
        // The records are from 2020, so the date limit is taken off instead of relying on the
        // dates the form starts with.
        FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBZhidan"))->setChecked(false);
        form->QueryClick();
        // For 柴油 300 + 80 = 380 over 40 + 10 = 50 gives 7.6, the price weighted by quantity. 汽油
        // has money but no quantity, so quantity and price stay empty and nothing is divided by
        // zero.
        QCOMPARE(rows(form->DBGrid1, {"CarCPH", "RanyouTypeName", "YearSum", "DanNumber", "AvgPrice", "DanMoney"}),
                 QStringLiteral("闽A1|柴油|2|50|7.6|380,闽A1|汽油|1|||50"));
    }

    // 违章统计: 最近责任人 and 最近违章地点 come from the vehicle's latest
    // violation, also when the panel leaves that record out.
    void latestViolation()
    {
        addVehicle(QStringLiteral("闽A1"), QStringLiteral("货车一"), depart);
        addRecord(vrViolation, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01",
                  {{"DanjuName6", "P4"}, {"InfoAdder", "北环路"}, {"DanPrice", 200}});
        addRecord(vrViolation, QStringLiteral("闽A1"), "2020-04-01", "2020-04-01",
                  {{"DanjuName6", "P5"}, {"InfoAdder", "南环路"}, {"DanPrice", 100}});
        auto form = shown<TFrmSumWeizhang>();
        setDates(form.get(), "2020-03-01", "2020-03-31", QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2"));
        form->QueryClick();
        // Count and money cover only the March record, 1 and 200, yet person and place are those
        // of April. The person's code P5 is shown as the name 李明.
        QCOMPARE(rows(form->DBGrid1, {"CarCPH", "YearSum", "DanPrice", "DanjuName6", "InfoAdder"}),
                 QStringLiteral("闽A1|1|200|李明|南环路"));
        // This kind has no second page, so the page control is null and the total names a single
        // count. Code that works with PageControl has to allow for that.
        QVERIFY(!form->PageControl);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1条"));
    }

    // The single 单据状态 entries select what they say.
    void states_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("count");
        // The counts refer to the three records states() inserts, with DanjuFlag 1, 0 and 3. 未审核
        // takes flags 0 and 1, so 2; the printed entry takes flag 1 alone. Refuel words its entry
        // the other way round, hence a row of its own.
        QTest::newRow("printed, not approved") << int(vrInsurance) << "已打印未审核" << "1";
        QTest::newRow("fuel printed, not approved") << int(vrRefuel) << "未审核已打印" << "1";
        QTest::newRow("not approved") << int(vrInsurance) << "未审核" << "2";
        QTest::newRow("not returned") << int(vrInternalUse) << "未还车" << "2";
        QTest::newRow("returned") << int(vrInternalUse) << "已还车" << "1";
    }
    void states()
    {
        QFETCH(int, type);
        QFETCH(QString, state);
        QFETCH(QString, count);
        const auto t = TVehicleRecordType(type);
        addRecord(t, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01", {{"DanjuFlag", 1}});
        addRecord(t, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01", {{"DanjuFlag", 0}});
        // The only record with an end date, and also the one with flag 3: it is the one 已还车 finds
        // and 未还车 leaves out.
        addRecord(t, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01", {{"DanjuFlag", 3}, {"EndDate", "2020-03-02"}});
        std::unique_ptr<TFrmStatSum> form = std::make_unique<TFrmStatSum>(VehicleStatSpecOf(t));
        form->show();
        FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBZhidan"))->setChecked(false);
        auto* combo = FormDriver::control<QComboBox>(form.get(), QStringLiteral("CMBState"));
        combo->setCurrentIndex(combo->findText(state));
        // findText returns -1 for an entry the combo does not have, and index 0 is its first
        // entry. Both are refused here, so a renamed state fails at this line and not with a
        // puzzling count.
        QVERIFY(combo->currentIndex() > 0);
        form->QueryClick();
        // All three records share one plate and fall into one row, so the whole grid reduces to a
        // single number.
        QCOMPARE(rows(form->DBGrid1, {"YearSum"}), count);
    }

    // ------------------------------------------------------------ analysis

    // Page 1 lists every vehicle, those without records with empty figures,
    // then "合计"; each kind is dated as it is; page 2 sorts months as numbers.
    void analysis()
    {
        addVehicle(QStringLiteral("闽A1"), QStringLiteral("货车一"), depart);
        addVehicle(QStringLiteral("闽A2"), QStringLiteral("货车二"), depart);
        addVehicle(QStringLiteral("闽B1"), QStringLiteral("货车三"), other);
        // inspection entered in February for April: February; maintenance entered in February for October: October
        addRecord(vrInspection, QStringLiteral("闽A1"), "2020-02-10", "2020-04-01", {{"DanMoney", 300}});
        // Filed under the other department on purpose: the filter below goes by the vehicle's
        // department, so the record still counts for 闽A1.
        addRecord(vrMaintenance, QStringLiteral("闽A1"), "2020-02-10", "2020-10-05", {{"DanMoney", 80}, {"DepartID", other}});
        addRecord(vrRefuel, QStringLiteral("闽B1"), "2020-02-11", "2020-02-11", {{"DanNumber", 30}, {"DanMoney", 200}});
        auto form = shown<TFrmCarSearch>();
        setDates(form.get(), "2020-01-01", "2020-12-31", QStringLiteral("DateFrom"), QStringLiteral("DateTo"));
        ComboSelectID(FormDriver::control<QComboBox>(form.get(), QStringLiteral("DepartID")), depart);
        form->QueryClick();
        const QStringList page1{"DepartName", "CarCPH", "YearCs", "YearFee", "WBCs", "WBFee", "AddCs"};
        // 闽A2 has no records and shows empty cells, not zeros. 闽B1 belongs to the other
        // department, so its refuel record is missing from the total row too, where AddCs stays
        // empty.
        QCOMPARE(rows(form->DBGrid1, page1),
                 QStringLiteral("车队|闽A1|1|300|1|80|,车队|闽A2|||||,合计||1|300|1|80|"));
        // Sorted as text, month 10 would come before month 2.
        QCOMPARE(rows(form->DBGrid2, {"Lyear", "LMonth", "YearCs", "WBCs"}),
                 QStringLiteral("2020|2|1|,2020|10||1,合计||1|1"));
        // The 合计 row is not counted: the first grid holds three rows but reports 2.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条, 2条"));

        FormDriver::control<QLineEdit>(form.get(), QStringLiteral("CarCPH"))->setText(QStringLiteral("无此车"));
        form->QueryClick();
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：0条, 0条"));
    }

    // Every name comes from its key: the analysis' type, fuel and
    // department; internal use's latest department and user per vehicle, and
    // per department and user their names and the latest car.
    void namesByKey()
    {
        addVehicle(QStringLiteral("闽A1"), QStringLiteral("货车一"), depart);
        addRecord(vrInternalUse, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01", {{"JiashiYuan", "P4"}});
        // The later of the two uses, so the row per vehicle takes 工程部 and 李明 from it, while the
        // count covers both.
        addRecord(vrInternalUse, QStringLiteral("闽A1"), "2020-03-02", "2020-03-02",
                  {{"JiashiYuan", "P5"}, {"DepartID", other}});
        auto analysis = shown<TFrmCarSearch>();
        setDates(analysis.get(), "2020-01-01", "2020-12-31", QStringLiteral("DateFrom"), QStringLiteral("DateTo"));
        analysis->QueryClick();
        QCOMPARE(rows(analysis->DBGrid1, {"DepartName", "CarTypeName", "CarCPH", "RanyouTypeName", "SelfCs"}),
                 QStringLiteral("车队|货车|闽A1|柴油|2,合计||||2"));

        auto form = std::make_unique<TFrmStatSum>(VehicleStatSpecOf(vrInternalUse));
        form->show();
        FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBZhidan"))->setChecked(false);
        form->QueryClick();
        QCOMPARE(rows(form->DBGrid1, {"CarCPH", "CarName", "YearSum", "DepartName", "JiashiYuanName"}),
                 QStringLiteral("闽A1|货车一|2|工程部|李明"));
        // The grid's rows are split again at the comma that rows() put between them, which works
        // because no value here contains one.
        QStringList second = rows(form->DBGrid2, {"DepartName", "JiashiYuanName", "YearSum", "CarCPH", "CarName"})
                                 .split(QLatin1Char(','));
        second.sort();  // the names' order is the server's collation
        // The sort goes by character code, which puts 工 before 车; the expected list is written in
        // that order.
        QCOMPARE(second, (QStringList{QStringLiteral("工程部|李明|1|闽A1|货车一"), QStringLiteral("车队|王强|1|闽A1|货车一")}));
    }

    // The statistics add the jobs: a month with records and jobs shows two
    // rows; 总里程 sums the kilometres.
    void statisticsWithDeliveries()
    {
        addVehicle(QStringLiteral("闽A1"), QStringLiteral("货车一"), depart);
        addRecord(vrRefuel, QStringLiteral("闽A1"), "2020-03-01", "2020-03-01", {{"DanNumber", 30}, {"DanMoney", 200}});
        // The first two jobs add up to 35.5 + 10 = 45.5 kilometres and 100 + 20 + 50 = 170 in
        // fees, the null counting as nothing. The third lies one day before the range, and its
        // nines would stand out in any sum.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery (CarCPH, DelDate, GoodsNumber, TangNum, GongliNum, AreFee, "
                                    "GuolvFee) values ('闽A1', '2020-03-05', 2, 1, 35.5, 100, 20), "
                                    "('闽A1', '2020-03-20', 1, 1, 10, 50, null), ('闽A1', '2019-12-31', 9, 9, 99, 9, 9)")));
        auto form = shown<TFrmCarInfoSum>();
        setDates(form.get(), "2020-01-01", "2020-12-31", QStringLiteral("DateFrom"), QStringLiteral("DateTo"));
        form->QueryClick();
        // The second row, without a plate, is the total. PsTangNum is the kilometre sum 45.5, not
        // the two trips.
        QCOMPARE(rows(form->DBGrid1, {"CarCPH", "PeisongCs", "PsTangNum", "PsSumFee", "AddCs", "AddYouFee"}),
                 QStringLiteral("闽A1|2|45.5|170|1|200,|2|45.5|170|1|200"));
        // March appears first with the refuel record and then with the jobs, each row leaving the
        // other's figures empty; the total row brings them together.
        QCOMPARE(rows(form->DBGrid2, {"Lyear", "LMonth", "PeisongCs", "PsTangNum", "AddCs"}),
                 QStringLiteral("2020|3|||1,2020|3|2|45.5|,合计||2|45.5|1"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1条, 2条"));
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // The last part of the path is also the caption the opened form must bear, so one word
        // serves as row name, path and expectation.
        for (const char* item : {"内用统计", "年检统计", "保险统计", "维保统计", "加油统计", "事故统计", "违章统计", "车辆分析"})
            QTest::newRow(item) << QStringLiteral("车辆管理/车辆统计/") + QString::fromUtf8(item) << QString::fromUtf8(item);
        QTest::newRow("decision") << "决策报表/车辆统计" << "车辆统计";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QVERIFY(MenuOpens(path, [&](const ModuleForm* f) { return f->caption() == caption; }));
    }
};

VELMORA_TEST_MAIN(TestVehicleStatistics)
#include "tst_vehicle_statistics.moc"
