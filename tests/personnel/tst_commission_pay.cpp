/*
 * Checks the monthly commission run against one hand-made set of sales, overtime, complaints,
 * production, deliveries and repairs for March 2024. initTestCase writes that set once; the tests
 * then start a run through CommissionPay, the SQL function or the calculation form, and compare
 * FixRepGs, which gets one row for a person on duty, and FixRepGs_Detail, which holds rewards and
 * penalties. The detail form is checked against the same rows. Several tests share these figures,
 * so a changed seed row shifts expected values in more than one place. Tests that need other data
 * use another month or put the settings back.
 */
#include "core/DataModule.h"
#include "core/Messages.h"
#include "personnel/CommissionPay.h"
#include "personnel/Registrations.h"
#include "personnel/UntPersonCale.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <latch>
#include <memory>

// The commission pay run: the pay period of the settings, what each source
// of money pays whom, a rerun and concurrent runs of one month, and the two
// forms over it.
class TestCommissionPay : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole class, since the seed rows written in initTestCase are used by nearly
    // all the tests after it.
    std::unique_ptr<TestSession> session;
    // Replaced for each test, so messages and queued answers do not carry over from one to the
    // next.
    std::unique_ptr<MessageRecorder> messages;

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    // A FixRepGs figure of a person for a month of 2024 (March unless told).
    double figure(const QString& person, const QString& column, int month = 3)
    {
        // A column name cannot be bound as a value, so it is put into the text; month and person
        // are bound. A NULL figure reads as 0.
        return value(QStringLiteral("select %1 from FixRepGs where GzYear = 2024 and GzMonth = ? and C_code = ?")
                         .arg(column),
                     {month, person})
            .toDouble();
    }

    // An approved sale (kind 16) or return (17) of one line, approved at `checked`.
    void addSale(const QString& number, int kind, const QString& checked, const QString& man, const QString& man2,
                 int amount, int tc, int tc2, int flags = 4, const QString& result = {})
    {
        // One statement writes header and line: the first insert returns its key and the second
        // uses it. `checked` is bound twice, and the document date is set a day earlier. XS1 is
        // thus dated 29 February and approved on 1 March, which shows that the approval decides
        // the month. Empty strings for the second seller and the follow-up result become NULL.
        QVERIFY(session->exec(
            "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, CheckDate, StoreID, "
            "DepartID, SellMan, SellMan2, YewuHuifangResult) values (?, ?, ?, ?::timestamp - interval '1 day', ?, 1, 1, "
            "?, nullif(?, ''), nullif(?, '')) returning InOutRecnum) "
            "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, TcMoney, TcMoney2) "
            "select InOutRecnum, 1, ?, 100, ?, ? from d",
            {number, kind, flags, checked, checked, man, man2, result, amount, tc, tc2}));
    }

    // The plain calendar month. The error text goes to the log, because the caller sees only true
    // or false.
    bool runMarch(const QString& operatorId = QStringLiteral("ADMIN"))
    {
        QString error;
        const bool ok = CommissionPay::run({QDate(2024, 3, 1), QDate(2024, 3, 31)}, 2024, 3, operatorId, &error);
        if (!ok)
            qWarning() << error;
        return ok;
    }

    // Year and month are set by hand, since otherwise the form would depend on its own start
    // values and not on the month of the seed.
    std::unique_ptr<TFrmPersonCale> openCale()
    {
        auto form = std::make_unique<TFrmPersonCale>();
        form->show();
        form->CBYear->setCurrentText(QStringLiteral("2024"));
        form->CBMonth->setCurrentText(QStringLiteral("03"));
        return form;
    }

private slots:
    // The order matters: departments come before the persons in them, and store and goods before
    // the sales that name them by the fixed id 1.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '销售部'), (2, 'D2', '车间') on conflict do nothing"));
        // A and B have a basic salary and C has none, so C's pay is made of commission alone. A
        // person who already exists, such as ADMIN, is left unchanged by the conflict clause.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, DepartID, BasicSalary, OntherM, I_signed) values "
                              "('A', '甲', 1, 3000, 0, 1), ('B', '乙', 1, 2000, 100, 1), ('C', '丙', 2, null, null, 1), "
                              "('Z', '离职', 2, 1000, 0, 0), ('ADMIN', '管理员', 1, null, null, 0) on conflict do nothing"));
        // Takes everyone else off duty, including persons the database brought along, so that a
        // run makes exactly three rows.
        QVERIFY(session->exec("update DepartPeson set I_signed = 0 where C_code not in ('A', 'B', 'C')"));
        // A department without persons, used later as a filter that matches no pay row.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (3, 'D3', '空部门') on conflict do nothing"));
        QVERIFY(session->exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(session->exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        // Both registrations have to be done before menuOpensBothForms looks for the menu entries.
        RegisterShellTargets();
        RegisterPersonnelTargets();

        // March 2024: A alone sells 2 × 100 at commission 5; A and B share 1
        // × 100 at 4 and 2; one approved overtime of A pays 50.  Not counted:
        // sales approved half an hour before and after the month, an
        // unapproved one, a split piece.
        addSale(QStringLiteral("XS1"), 16, QStringLiteral("2024-03-01 00:30"), QStringLiteral("A"), {}, 2, 5, 0);
        addSale(QStringLiteral("XS0"), 16, QStringLiteral("2024-02-29 23:30"), QStringLiteral("A"), {}, 9, 9, 0);
        // Worth 4 to A and 2 to B, and half a sale to each in the count of business.
        addSale(QStringLiteral("XS2"), 16, QStringLiteral("2024-03-31 23:30"), QStringLiteral("A"), QStringLiteral("B"),
                1, 4, 2);
        addSale(QStringLiteral("XS3"), 16, QStringLiteral("2024-04-01 00:30"), QStringLiteral("A"), {}, 9, 9, 0);
        addSale(QStringLiteral("XS4"), 16, QStringLiteral("2024-03-06 10:00"), QStringLiteral("A"), {}, 9, 9, 0, 0);
        // Approved like the others, but with the additional bit 64 that marks the split piece, so
        // it must be left out in spite of its approval.
        addSale(QStringLiteral("XS5"), 16, QStringLiteral("2024-03-07 10:00"), QStringLiteral("A"), {}, 9, 9, 0, 4 | 64);
        // The two rows differ in DanjuFlag: JB1 with 3 pays its 50, while JB2 with 1 is not yet
        // approved and its 70 must not appear.
        QVERIFY(session->exec("insert into WorkKaohe (Danhao, InoutType, DanDate, C_code, DepartID, BuZhuMoneys, "
                              "DanjuFlag) values ('JB1', 0, '2024-03-10', 'A', 1, 50, 3), ('JB2', 0, '2024-03-11', 'A', 1, 70, 1)"));

        // C has a share of every other source; B a complaint and follow-ups
        QVERIFY(session->exec("update Sysbase set ValueInt = 10 where SysID = 201"));
        // The two settings price a follow-up: 10 is paid for a satisfied customer and 6 is taken
        // off for a very dissatisfied one.
        QVERIFY(session->exec("update Sysbase set ValueInt = 6 where SysID = 202"));
        // Bit 32 goes with a sale that has been followed up. Its commission is 0, so it adds to
        // B's count of business and to the follow-up figures but not to the sales commission.
        addSale(QStringLiteral("XS6"), 16, QStringLiteral("2024-03-12 10:00"), QStringLiteral("B"), {}, 1, 0, 0, 4 | 32,
                QStringLiteral("满意"));
        addSale(QStringLiteral("XS7"), 16, QStringLiteral("2024-03-13 10:00"), QStringLiteral("B"), {}, 1, 0, 0, 4 | 32,
                QStringLiteral("非常不满意"));
        // a return takes back B's commission and counts no business
        addSale(QStringLiteral("TH1"), 17, QStringLiteral("2024-03-14 10:00"), QStringLiteral("B"), {}, -1, 3, 0);
        // The two complaints are settled in opposite ways: TS1 costs B 20, while TS2 brings C 15.
        QVERIFY(session->exec("insert into Tscl (Tscode, TsDate, TsMan, TsTel, BToushuMan, TsNote, ChuliDate, "
                              "ChuliFangan, ChuliMoney) values ('TS1', '2024-03-02', '客户', '1', 'B', '慢', "
                              "'2024-03-03', 0, 20), ('TS2', '2024-03-04', '客户', '1', 'C', '好', '2024-03-05', 1, 15)"));
        // Leave taken by C, in the same table as the overtime but with type 1 and an amount to
        // deduct.
        QVERIFY(session->exec("insert into WorkKaohe (Danhao, InoutType, DanDate, C_code, DepartID, KouMoneys, DanjuFlag) "
                              "values ('QJ1', 1, '2024-03-20', 'C', 2, 30, 2)"));
        // Piecework of C: JJ1 counts with 120. JJ2 has flag 0, and its 999 would stand out at once
        // in the total.
        QVERIFY(session->exec("insert into MadeManListGs (TypeFlag, SellMan, InputDate, WorkMoneys, Danhao, DanjuFlag) "
                              "values (1, 'C', '2024-03-08', 120, 'JJ1', 2), (1, 'C', '2024-03-09', 999, 'JJ2', 0)"));
        // Both orders are dated February and finished in March, so they count only if the
        // finishing date decides.
        QVERIFY(session->exec("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                              "MadeGoodscode, SellMan, SuccEndDate, GSCB) values "
                              "('SC1', 0, 4, '2024-02-20', 1, 1, 'A', '2024-03-15', 300), "
                              "('SC2', 0, 4, '2024-02-21', 1, 1, 'C', '2024-03-16', 80)"));
        // Gives SC1 two workers with 1 and 2 hours. Its 300 is split into 100 for B and 200 for C,
        // and A, who is named on the order, gets nothing. SC2 has no workers listed, so its 80
        // goes to C, who is named there.
        QVERIFY(session->exec("insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, BeginDate, WorkMoneys) "
                              "select 0, ScRecNum, m, '2024-03-01', h from MadeInfoMaster, "
                              "(values ('B', 1), ('C', 2)) w(m, h) where InOutNo = 'SC1'"));
        // PS1 has been delivered. PS2 has no result date and must not count, which keeps C's
        // number of deliveries at 1.
        QVERIFY(session->exec("insert into CarDelivery (DelCode, DelDate, SongLaMan, DelFlag, ResultDate, AreFee, "
                              "TruckageFee) values ('PS1', '2024-03-18', 'C', 1, '2024-03-18 18:00', 35, 40), "
                              "('PS2', '2024-03-19', 'C', 2, null, 35, 40)"));
        // C is also a porter on the job he drove, with a fee of 25 out of the porterage of 40.
        QVERIFY(session->exec("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) "
                              "select DelID, 'C', 25 from CarDelivery where DelCode = 'PS1'"));
        // The repair and its person are written in one statement, the person taking the key that
        // the first insert returns.
        QVERIFY(session->exec("with f as (insert into FixRepInfo (FixCode, FixDate, CheckDate) values "
                              "('FW1', '2024-03-21', '2024-03-22') returning FixNum) "
                              "insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) select FixNum, 'C', 60 from f"));
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Flag 0 is the calendar month and ignores the day. Flag 1 runs from that day of the month
    // before to the day before it in the chosen month, and gives no period if the month before
    // lacks that day. An invalid QDate marks the rows in which a refusal is expected.
    void payPeriod_data()
    {
        QTest::addColumn<int>("dayFlag");
        QTest::addColumn<int>("day1");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("own month, February of a leap year") << 0 << 26 << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("from the 26th before") << 1 << 26 << 3 << QDate(2024, 2, 26) << QDate(2024, 3, 25);
        QTest::newRow("from the 1st before") << 1 << 1 << 3 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // With flag 3 a missing day is moved to the end of its month. February 2024 has no 31st,
        // so 29 is taken instead and the period ends one day before it, on the 28th.
        QTest::newRow("a missing day is the month's last") << 3 << 31 << 2 << QDate(2024, 1, 31) << QDate(2024, 2, 28);
        QTest::newRow("31 before March: no date") << 1 << 31 << 3 << QDate() << QDate();
        QTest::newRow("day 0: no date") << 1 << 0 << 3 << QDate() << QDate();
    }
    void payPeriod()
    {
        QFETCH(int, dayFlag);
        QFETCH(int, day1);
        QFETCH(int, month);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QString refusal;
        const std::optional<PayPeriod> period = CommissionPay::periodOf(2024, month, dayFlag, day1, &refusal);
        // Ties both directions together: a period where the row has dates, and none where it does
        // not.
        QCOMPARE(period.has_value(), start.isValid());
        if (period) {
            QCOMPARE(period->start, start);
            QCOMPARE(period->end, end);
        } else {
            // The refused rows are both for March, so the text must name February, the month in
            // which the day was looked for, as well as the settings to be changed.
            QVERIFY(refusal.contains(QStringLiteral("系统设置")) && refusal.contains(QStringLiteral("2024年02月")));
        }
    }

    // Every source pays its person; the month stored is the month chosen,
    // whatever the period; a rerun replaces the month.
    void runPaysEachSource()
    {
        // Starts without pay rows, so the counts over the whole table below belong to the two runs
        // that follow.
        QVERIFY(session->exec("delete from FixRepGs"));
        QString error;
        // This period takes in XS0, approved on 29 February. If the second run added to the first
        // instead of replacing it, or left its rows standing, the figures below would be wrong.
        QVERIFY(CommissionPay::run({QDate(2024, 2, 26), QDate(2024, 3, 31)}, 2024, 3, QStringLiteral("ADMIN"), &error));
        QVERIFY(runMarch());
        QCOMPARE(count("select count(*) from FixRepGs where GzYear = 2024 and GzMonth = 3"), 3);  // A, B, C on duty
        // The same 3 without a condition: the run that began in February stored nothing under
        // February.
        QCOMPARE(count("select count(*) from FixRepGs"), 3);
        QCOMPARE(count("select count(*) from FixRepGs_Detail"), 4);
        // One distinct value over the three rows: they all carry the operator and the period of
        // the second run, and none is left from the first.
        QCOMPARE(value("select string_agg(distinct InputMan || Notes, ',') from FixRepGs").toString(),
                 QStringLiteral("ADMIN2024-03-01 至 2024-03-31"));

        // 1 for XS1 and 0.5 for the shared XS2. XS1 sold two pieces, so sales are counted here,
        // not pieces.
        QCOMPARE(figure("A", "YeNumber"), 1.5);
        // 2 × 5 from XS1 and 1 × 4 from XS2.
        QCOMPARE(figure("A", "YewuTc"), 14.0);
        QCOMPARE(figure("A", "JiaBanTc"), 50.0);
        QCOMPARE(figure("A", "MadeTc"), 0.0);  // SC1 goes to its workers
        // 3000 salary, 14 commission and 50 overtime.
        QCOMPARE(figure("A", "SumGs"), 3064.0);

        // B: half of XS2 and two followed-up sales; the return takes back 3
        QCOMPARE(figure("B", "YeNumber"), 2.5);
        // 2 from XS2 less 3 for the returned piece. A commission may go below zero.
        QCOMPARE(figure("B", "YewuTc"), -1.0);
        QCOMPARE(figure("B", "HfOKNumber"), 1.0);
        QCOMPARE(figure("B", "HfOKTc"), 10.0);
        QCOMPARE(figure("B", "HfNoNumber"), 1.0);
        QCOMPARE(figure("B", "HfNoKk"), 6.0);
        QCOMPARE(figure("B", "TsNumber"), 1.0);
        QCOMPARE(figure("B", "TousuKk"), 20.0);
        QCOMPARE(figure("B", "MadeTc"), 100.0);  // a third of SC1's labour by hours
        // -1 from sales, 10 from the follow-up and 100 from production. The deductions are not in
        // this sum; they come off only in SumGs.
        QCOMPARE(figure("B", "SumTc"), 109.0);
        // Commission 109, salary 2000 and other pay 100, less 26, which is 20 for the complaint
        // and 6 for the dissatisfied customer: 2183.
        QCOMPARE(figure("B", "SumGs"), 109.0 + 2000 + 100 - 26);

        QCOMPARE(figure("C", "MadeTc"), 280.0);  // two thirds of SC1 and SC2 alone
        QCOMPARE(figure("C", "JijianTc"), 120.0);
        // C drove PS1 (freight 35) and carried on it (his fee 25 of its
        // porterage 40): the driver is paid on the freight, never on the
        // porterage the porters are paid
        QCOMPARE(figure("C", "DjNumber"), 1.0);
        QCOMPARE(figure("C", "DaijiaTc"), 35.0);
        QCOMPARE(figure("C", "BanyunTc"), 25.0);
        QCOMPARE(figure("C", "FixNumber"), 1.0);
        QCOMPARE(figure("C", "FixTc"), 60.0);
        QCOMPARE(figure("C", "TousuKk"), -15.0);  // a reward
        QCOMPARE(figure("C", "QingjiaKK"), 30.0);
        // The complaint figure is subtracted, so its -15 adds 15. The missing salary counts as 0,
        // which leaves 505.
        QCOMPARE(figure("C", "SumGs"), 280.0 + 120 + 35 + 25 + 60 + 15 - 30);

        // the rewards and penalties behind it, a deduction negated
        QCOMPARE(value("select string_agg(C_code || JCtype || FixCode || JCFee::numeric(9,2), ',' order by JCtype) "
                       "from FixRepGs_Detail where GzYear = 2024 and GzMonth = 3")
                     .toString(),
                 QStringLiteral("B-3XS76.00,B-1TS120.00,C1TS215.00,B2XS610.00"));

        // another month leaves March as it is
        QVERIFY(CommissionPay::run({QDate(2024, 4, 1), QDate(2024, 4, 30)}, 2024, 4, QStringLiteral("ADMIN"), &error));
        // The April run must replace only rows of its own month, in the pay table as well as in
        // the detail table.
        QCOMPARE(count("select count(*) from FixRepGs where GzMonth = 3"), 3);
        QCOMPARE(count("select count(*) from FixRepGs_Detail where GzMonth = 3"), 4);
        // a person with pay rows stays
        QVERIFY(!session->exec("delete from DepartPeson where C_code = 'B'"));
    }

    // A job whose driver is also its only porter, porterage 80 and freight
    // 50: he is paid the porterage once, as its porter, and the freight as
    // its driver (130, not the porterage twice); the detail list shows the
    // two events.  Without freight the driver's figure is 0.
    void driverWhoCarriesIsPaidOnce_data()
    {
        // Held as text so that an empty string can stand for a missing freight; the insert turns
        // it into NULL.
        QTest::addColumn<QString>("freight");
        QTest::addColumn<double>("delivery");
        QTest::newRow("freight 50") << QStringLiteral("50") << 50.0;
        QTest::newRow("no freight") << QString() << 0.0;
    }
    void driverWhoCarriesIsPaidOnce()
    {
        QFETCH(QString, freight);
        QFETCH(double, delivery);
        // The second data row uses the same delivery code, so the job of the first has to go
        // before it is written again.
        QVERIFY(session->exec("delete from CarDelivery where DelCode = 'PS5'"));
        QVERIFY(session->exec("insert into CarDelivery (DelCode, DelDate, SongLaMan, DelFlag, ResultDate, AreFee, "
                              "TruckageFee) values ('PS5', '2024-05-10', 'C', 1, '2024-05-10 17:00', "
                              "cast(nullif(?, '') as numeric), 80)",
                              {freight}));
        QVERIFY(session->exec("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) "
                              "select DelID, 'C', 80 from CarDelivery where DelCode = 'PS5'"));
        QString error;
        // May holds nothing but this job, and running it leaves the March rows that other tests
        // compare untouched.
        QVERIFY2(CommissionPay::run({QDate(2024, 5, 1), QDate(2024, 5, 31)}, 2024, 5, QStringLiteral("ADMIN"), &error),
                 qPrintable(error));
        QCOMPARE(figure("C", "DjNumber", 5), 1.0);
        QCOMPARE(figure("C", "DaijiaTc", 5), delivery);
        QCOMPARE(figure("C", "BanyunTc", 5), 80.0);
        // 50 + 80 = 130 with freight and 80 without.
        QCOMPARE(figure("C", "SumTc", 5), delivery + 80);
        // Lists C's events for this job as name, driver's pay and porter's pay. Without freight
        // the delivery event disappears from the list instead of showing with 0.
        QCOMPARE(value("select string_agg(JCtypeName || ':' || coalesce(DaijiaTc, 0)::numeric(9,2) || '/' "
                       "|| coalesce(BanyunTc, 0)::numeric(9,2), ',' order by JCtypeName) "
                       "from P_InertRepCalGs_Mx('2024-05-01', '2024-05-31', -1, 'C') where FixCode = 'PS5'")
                     .toString(),
                 delivery > 0 ? QStringLiteral("搬运:0.00/80.00,配送:50.00/0.00") : QStringLiteral("搬运:0.00/80.00"));
    }

    // Eight workstations run one month at once: one set of rows.
    void concurrentRunsLeaveOneSet()
    {
        // Holds the threads until all eight have connected and prepared, so that the calls really
        // overlap. The count must equal the number of threads, or they would wait for ever.
        std::latch start(8);
        // The threads only count their failures here; the checks are made on the main thread once
        // they have finished.
        std::atomic<int> failed{0};
        QList<QThread*> stations;
        for (int t = 0; t < 8; ++t) {
            // t is copied because the loop goes on changing it while the thread starts; the rest
            // is shared by reference and outlives the threads, which are waited for below.
            stations << QThread::create([&, t] {
                const QString name = QStringLiteral("payrun%1").arg(t);
                {
                    // A Qt database connection may be used only in the thread that opened it, so
                    // each thread opens one under its own name.
                    QSqlDatabase c = session->database().openConnection(name);
                    QSqlQuery q(c);
                    q.prepare(QStringLiteral("select P_InertRepCalGs(?, ?, ?, ?, ?)"));
                    for (const QVariant& v : QVariantList{QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("ADMIN"),
                                                          2024, 3})
                        q.addBindValue(v);
                    // Last step before the call, so the time spent connecting does not spread the
                    // runs out.
                    start.arrive_and_wait();
                    if (!q.exec())
                        ++failed;
                }
                // Comes after the inner block, because a connection must not be removed while the
                // handle or a query on it still exists.
                QSqlDatabase::removeDatabase(name);
            });
            stations.last()->start();
        }
        for (QThread* s : stations) {
            // Gives up after a minute, so runs that block each other show as a failure and not as
            // a test that hangs.
            QVERIFY(s->wait(60000));
            delete s;
        }
        QCOMPARE(failed.load(), 0);
        // Runs that did not see each other could leave up to 24 pay rows and 32 detail rows; 3 and
        // 4 are the figures of a single run.
        QCOMPARE(count("select count(*) from FixRepGs where GzYear = 2024 and GzMonth = 3"), 3);
        QCOMPARE(count("select count(*) from FixRepGs_Detail where GzYear = 2024 and GzMonth = 3"), 4);
    }

    // Listing a month never computed asks, and Yes computes; a computed
    // month asks before computing again, No changes nothing; the log row and
    // the message of a success; a failing run shows its text, logs nothing.
    void calculationForm()
    {
        // Makes March a month that was never computed; earlier tests have already filled it.
        QVERIFY(session->exec("delete from FixRepGs where GzYear = 2024 and GzMonth = 3"));
        // The log rows are counted below, so entries from earlier openings must be gone.
        QVERIFY(session->exec("delete from z_sys_log where c_menu = '提成核算'"));
        auto form = openCale();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '提成核算' and c_remarks = '进入提成核算'"), 1);
        // Opening the form and choosing the month list nothing yet; the query has to be started.
        QCOMPARE(form->DBGrid1->recordCount(), 0);

        // The answer must be queued before the click, because the question is asked and answered
        // within it.
        messages->answerNext(IDYES);
        form->QueryClick();
        QCOMPARE(messages->messages().value(0).text, QStringLiteral("本月未核算，是否马上核算?"));
        QCOMPARE(messages->messages().value(0).title, QStringLiteral("系统提示"));
        QCOMPARE(messages->messages().value(1).text, QStringLiteral("核算成功！"));
        // The question and the success, and nothing more: a run started from here is not followed
        // by the question about computing again.
        QCOMPARE(messages->messages().size(), 2);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '提成核算' and c_remarks = '核算2024年03月 提成'"), 1);
        const GridModel& m = *form->DBGrid1->gridModel();
        QCOMPARE(m.recordCount(), 3);
        QCOMPARE(m.value(0, m.fieldIndex(QStringLiteral("C_code"))).toString(), QStringLiteral("A"));
        QCOMPARE(m.value(0, m.fieldIndex(QStringLiteral("DepartName"))).toString(), QStringLiteral("销售部"));
        // The expected name is read from the table, because the seed leaves an ADMIN row that
        // already existed as it was.
        QCOMPARE(m.value(0, m.fieldIndex(QStringLiteral("InputManName"))).toString(),
                 value("select C_name from DepartPeson where C_code = 'ADMIN'").toString());
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：3"));
        // By the figures of runPaysEachSource this is 3064 + 2183 + 505 = 5752.
        const double total = value("select sum(SumGs) from FixRepGs where GzYear = 2024 and GzMonth = 3").toDouble();
        QCOMPARE(form->StatusSums->text(), QStringLiteral("总工资：") + QString::number(total, 'f', 2));
        // A's zero production commission shows blank
        const int made = m.fieldIndex(QStringLiteral("MadeTc"));
        // Grid columns and fields are numbered separately, so the column that shows this field has
        // to be searched for.
        int column = 0;
        while (m.fieldOfColumn(column) != made)
            ++column;
        QCOMPARE(m.data(m.index(0, column)).toString(), QString());

        // computed: asked first; No changes nothing
        const QString stamp = value("select max(Inputdate)::text from FixRepGs").toString();
        messages->clear();
        messages->answerNext(IDNO);
        form->CaleClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("本月已经核算，是否需要重新核算?")});
        // A run writes new rows with a new input time, so an unchanged stamp shows that nothing
        // was computed.
        QCOMPARE(value("select max(Inputdate)::text from FixRepGs").toString(), stamp);

        // a filter that leaves out every row asks as for a month not computed
        messages->clear();
        auto* depart = qobject_cast<QComboBox*>(form->Panel->control(QStringLiteral("DepartID")));
        // Department 3 has no persons, so the list is empty although March has been computed.
        ComboSelectID(depart, 3);
        messages->answerNext(IDNO);
        form->QueryClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("本月未核算，是否马上核算?")});
        // Takes the filter off again, so the steps below work on all departments.
        depart->setCurrentIndex(-1);

        // a failing run: its own text, the error icon, no log row
        QVERIFY(session->exec("create function pay_refused() returns trigger language plpgsql as "
                              "$$ begin raise exception '工资表已锁定'; end $$"));
        // Fails the run when it writes the new rows, the point at which the month's old rows could
        // already be lost.
        QVERIFY(session->exec("create trigger pay_refused before insert on FixRepGs "
                              "for each statement execute function pay_refused()"));
        messages->clear();
        messages->answerNext(IDYES);
        form->CaleClick();
        // Removed before the checks, so a failed check does not leave the table refusing pay rows
        // in the tests that follow.
        QVERIFY(session->exec("drop trigger pay_refused on FixRepGs"));
        QVERIFY(session->exec("drop function pay_refused()"));
        // The question about computing again, answered with Yes, and then the failure.
        QCOMPARE(messages->messages().size(), 2);
        QVERIFY(messages->last().text.contains(QStringLiteral("工资表已锁定")));
        QCOMPARE(messages->last().icon, MsgIcon::Error);
        // Still the one row of the successful run above; the failed one adds none.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '核算2024年03月 提成'"), 1);
        // The old pay rows are still there with their old time, so the failed run was undone as a
        // whole.
        QCOMPARE(value("select max(Inputdate)::text from FixRepGs").toString(), stamp);

        // a cross-month setting without that day in the month before stops first
        QVERIFY(session->exec("update SysSetInfo set DayFlag = 1, Day1 = 31"));
        messages->clear();
        form->CaleClick();
        // Put back before the checks for the same reason as the trigger: the settings are shared
        // with the tests after this one.
        QVERIFY(session->exec("update SysSetInfo set DayFlag = 0, Day1 = null"));
        // No answer was queued and only one message came, so the period is checked before the user
        // is asked about computing again.
        QCOMPARE(messages->messages().size(), 1);
        QVERIFY(messages->last().text.contains(QStringLiteral("跨月")));
        QCOMPARE(value("select max(Inputdate)::text from FixRepGs").toString(), stamp);
    }

    // The detail list: −1 and NULL without filters, one row per event that
    // moves money, "提成金额：" the sum of SumTc.
    void detailList()
    {
        TFrmPersonGsMingxi form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.CBYear->setCurrentText(QStringLiteral("2024"));
        form.CBMonth->setCurrentText(QStringLiteral("03"));
        // The values are in the order start, end, department, person. Without a choice the
        // department is -1 and the person NULL.
        QVariantList args = form.statement().values;
        QCOMPARE(args.value(0).toDate(), QDate(2024, 3, 1));
        QCOMPARE(args.value(1).toDate(), QDate(2024, 3, 31));
        QCOMPARE(args.value(2).toInt(), -1);
        QVERIFY(args.value(3).isNull());

        ComboSelectCode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("ZDMan"))), QStringLiteral("A"));
        // Fetched again, because args is a copy of the values from before the person was chosen.
        args = form.statement().values;
        QCOMPARE(args.value(3).toString(), QStringLiteral("A"));
        form.QueryClick();
        const GridModel& m = *form.DBGrid1->gridModel();
        // XS1, XS2 and the approved overtime
        QCOMPARE(m.recordCount(), 3);
        // 10 from XS1, 4 from XS2 and 50 for the overtime.
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：3    提成金额：64.00"));
        // The overtime of 10 March stands between the sales approved on 1 and 31 March.
        QCOMPARE(m.value(1, m.fieldIndex(QStringLiteral("JCtypeName"))).toString(), QStringLiteral("加班"));

        // B: the deductions count against the pay
        ComboSelectCode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("ZDMan"))), QStringLiteral("B"));
        form.QueryClick();
        // Six events: 2 from XS2, 10 and -6 from the follow-ups, -3 for the return, -20 for the
        // complaint and 100 from production make 83. That is SumTc 109 less the deductions of 26
        // in the pay row.
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：6    提成金额：83.00"));

        // a setting without that day: refused, nothing listed
        QVERIFY(session->exec("update SysSetInfo set DayFlag = 1, Day1 = 31"));
        messages->clear();
        form.QueryClick();
        QVERIFY(session->exec("update SysSetInfo set DayFlag = 0, Day1 = null"));
        QCOMPARE(messages->messages().size(), 1);
        // B's six rows from the query before are still shown: a refusal leaves the grid as it was.
        QCOMPARE(m.recordCount(), 6);
    }

    // Goes through the real main menu, so path, enabled state and registered target must all fit
    // together for the forms to appear.
    void menuOpensBothForms()
    {
        TFrmMain main;
        main.show();
        for (const auto& [path, caption] : {std::pair{"账务管理/工资管理/工资核算", "工资提成核算"},
                                            std::pair{"账务管理/工资管理/工资明细", "提成明细"}}) {
            QAction* entry = MainMenuAction(&main, QString::fromUtf8(path));
            QVERIFY(entry && entry->isEnabled());
            // The opened form becomes a child of the main window, which is how it is found below.
            entry->trigger();
        }
        QVERIFY(main.findChild<TFrmPersonCale*>());
        QCOMPARE(main.findChild<TFrmPersonGsMingxi*>()->caption(), QStringLiteral("提成明细"));
        // At least one enabled button whose object name begins with BtnPage must carry this tool
        // tip; which one it is does not matter.
        bool lit = false;
        for (QWidget* b : main.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^BtnPage"))))
            lit = lit || (b->toolTip() == QStringLiteral("工资核算") && b->isEnabled());
        QVERIFY(lit);
    }
};

// Supplies the program's entry point for this class; the moc output has to be included below, as
// the class has no header of its own.
VELMORA_TEST_MAIN(TestCommissionPay)
#include "tst_commission_pay.moc"
