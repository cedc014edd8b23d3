// Delivery and pick-up dispatch, the job print and the two delivery
// reminders, against the real database: the dispatch's refusals in order,
// its jobs, numbers, porters and stamps, the stock tests, two dispatchers of
// one document, a failure amid several documents, printing after dispatch,
// the note's pages, the lists beside their dashboard counters and the menu
// items.

#include "core/Dashboard.h"
#include "core/DocumentPrint.h"
#include "delivery/DeliveryPrint.h"
#include "delivery/DeliveryWorkflow.h"
#include "delivery/Registrations.h"
#include "delivery/UntDeliveryLahuo.h"
#include "delivery/UntDeliveryReminders.h"
#include "delivery/UntDeliverySong.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

namespace {
// A document of the tests: its kind, store, goods line and states.
struct Doc
{
    // Kinds used below: 16 sales issue, 17 sales return, 12 purchase return, 11 purchase receipt,
    // 2 transfer. The default is a sale, so tests that set no kind go through the delivery class.
    int kind = 16;
    int store = 1;
    // Goods 1 has 1000 pieces in store 1 from initTestCase, so the default amount of 1 passes a
    // stock test. Tests that want a shortage ask for 100000, or use goods of their own with a
    // small stock.
    int goods = 1;
    double amount = 1;
    // Sets bit 2 of InOutFlags and also fills PrintDate, so the two agree in each row that add()
    // writes. The reminders test relies on it to make an unprinted document.
    bool printed = true;
    bool approved = false;
    // Spliced into the insert as SQL text and not bound, so it may be an expression such as
    // "current_date - 1" or the word null. Pass a constant of the test here.
    QString songhuo = QStringLiteral("localtimestamp");  // SQL of the wanted date
    QString userName = QStringLiteral("林晓");
};
} // namespace

// One database session serves all test methods, and the documents they add mostly stay in it. Each
// method therefore uses its own number prefix (RF-, DJ-, ST- and so on) and checks by that prefix.
// A new test needs a fresh prefix, and goods of its own if it asserts exact stock, because goods 1
// is shared.
class TestDeliveryDispatch : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase, so the helpers below may be called
    // only between the two.
    std::unique_ptr<TestSession> session;
    // Filled by the sink set in initTestCase, one entry per rendered report, and emptied by init()
    // before each test or data row.
    std::vector<RenderedReport> printed;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }


    // A document that asks for delivery or pick-up with one line of goods
    // 1; a transfer gets its out row (store 1) and its receiving row (store 2).
    bool add(const QString& number, Doc d = {})
    {
        // Bit 1 of InOutFlags, the outgoing direction. A sales issue (16) and a purchase return
        // (12) get 1, other single-row kinds 0. A transfer does not use this value, since its two
        // rows pass their own direction.
        const int direction = d.kind == 16 || d.kind == 12 ? 1 : 0;
        const auto row = [&](int flags, int store) {
            // The states are added to the direction bit: a printed sale is 1 + 2 = 3, and a
            // printed and approved one is 3 + 4 = 7.
            flags |= (d.printed ? 2 : 0) | (d.approved ? 4 : 0);
            // The statement returns the new InOutRecnum, which links the goods line to this row.
            // The document number could not do that, because the two rows of a transfer share one
            // number.
            const int key = session
                                ->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, "
                                                       "StoreID, InOutDate, ZDMan, YewuFlag, UserName, UserTele, "
                                                       "UserAddress, PrintDate, SonghuoDate) values (?, ?, ?, ?, "
                                                       "localtimestamp, 'ADMIN', 1, ?, '13800000000', '五四路88号', "
                                                       "case when ? then localtimestamp end, %1) returning InOutRecnum")
                                            .arg(d.songhuo),
                                        {number, d.kind, flags, store, d.userName, d.printed})
                                .toInt();
            // A key of 0 means the insert gave no row. Then no goods line is written and add()
            // returns false, which the callers catch with QVERIFY.
            return key && exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                              "values (?, ?, ?)"),
                               {key, d.goods, d.amount});
        };
        // The store in the Doc is ignored for a transfer. Both rows carry the same number, goods
        // and amount, so a query by InOutNo finds two rows where other kinds have one.
        if (d.kind == 2)
            return row(1, 1) && row(0, 2);
        return row(direction, d.store);
    }

    // Reads the documents as they are now. A list kept from an earlier call still shows the state
    // of that moment, which oneDispatcherPerDocument uses on purpose.
    QList<DispatchDocument> docs(const QStringList& numbers)
    {
        return DeliveryWorkflow(db(), QStringLiteral("U1")).dispatchDocuments(numbers);
    }
    // Gives the first n cars, and an empty list for 0, which is how the tests ask for a dispatch
    // without a car. The third car has no driver, so a dispatch to three cars also covers a job
    // without one.
    static QList<DispatchCar> cars(int n)
    {
        const QList<DispatchCar> all{{QStringLiteral("闽A001"), QStringLiteral("厢式货车"), QStringLiteral("D1")},
                                     {QStringLiteral("闽A002"), QStringLiteral("平板车"), QStringLiteral("D2")},
                                     {QStringLiteral("闽A003"), QStringLiteral("小货车"), QString()}};
        return all.mid(0, n);
    }
    // Reads the documents afresh and dispatches them as operator U1 on the session's connection.
    // The variant chosen by c decides between delivery and pick-up. Tests that need stale
    // documents, another operator or another connection call DeliveryWorkflow directly.
    DispatchResult dispatch(TDeliveryClass c, const QStringList& numbers, int carCount,
                            const QStringList& porters = {QStringLiteral("P1"), QStringLiteral("P2")})
    {
        return DeliveryWorkflow(db(), QStringLiteral("U1"))
            .dispatch(DeliveryWorkflow::variant(c), docs(numbers), cars(carCount), porters);
    }
    int jobsOf(const QString& number) { return count(QStringLiteral("select count(*) from CarDelivery where InOutNo = ?"), {number}); }
    // True as soon as one row of the number has both the date and the operator. For a transfer
    // that would not prove both rows stamped, so pickUp counts the unstamped rows instead.
    bool stamped(const QString& number)
    {
        return count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and SongHuoPdDate is not null "
                                    "and SongHuoPdMan is not null"),
                     {number})
               > 0;
    }
    // Joins the text pieces in drawing order over all pages, one per line, and skips other drawing
    // operations. A phrase drawn in two pieces is therefore not found as a whole, while comparing
    // positions in the result does tell which piece was drawn first.
    static QString pagesText(const RenderedReport& r)
    {
        QStringList texts;
        for (const ReportPage& page : r.pages)
            for (const ReportOp& op : page.ops)
                if (op.kind == ReportOp::Kind::Text)
                    texts << op.text;
        return texts.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        // The name and the model appear in two forms in the expected texts: run together in a
        // refusal (铜像A1) and with a space and the amount in a job's goods text (铜像 A1:1).
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag) values "
                                    "(1, 'G1', '铜像', 'A1', 0), (2, 'G2', '石雕', 'B2', 0)")));
        // plenty of the first goods in the first store (an approved receipt)
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                    "values ('IN-1', 0, 4, 1)")));
        // 1000 pieces, with the receipt's flag 4 set. That covers the small dispatches of the
        // tests and stays well below the 100000 of the documents meant to be short.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                    "select InOutRecnum, 1, 1000 from StoreGoodsInOut where InOutNo = 'IN-1'")));
        // Only P1 and P2 are porters who can be chosen: they have UserClass 32 and 33 and I_signed
        // 1. P3 has I_signed 0, P4 another class. D1 and U1 are here so that a printed sheet can
        // show the names of a driver and an operator instead of their codes.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                    "('P1', '张三', 32, 1), ('P2', '李四', 33, 1), ('P3', '王五', 32, 0), "
                                    "('P4', '赵六', 1, 1), ('D1', '钱七', 1, 1), ('U1', '操作员一', 0, 1)")));
        // CarFlag 1 marks the last car as disposed, and the dispatch form must not offer it. The
        // first three match the list in cars().
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                    "('闽A001', '厢式货车', 'D1', 0), ('闽A002', '平板车', 'D2', 0), "
                                    "('闽A003', '小货车', null, 0), ('闽A009', '报废车', 'D1', 1)")));
        RegisterShellTargets();
        RegisterDeliveryTargets();
        // Reports end in the vector instead of going to a printer, and returning true reports the
        // output as done. The lambda holds this object, so the sink has to be reset before the
        // object goes away.
        ReportOutput::setSink([this](const RenderedReport& r, QString*) {
            printed.push_back(r);
            return true;
        });
    }

    // Qt Test runs this before each test method and again before each row of a data-driven one. A
    // parameter or login changed by one row therefore does not reach the next.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The tests set 36 (stock test of sales), 39 (printing after dispatch) and 41 (how far
        // ahead the due list looks). Zero for all of these is the starting point that a test
        // changes after init().
        for (int id : {35, 36, 37, 38, 39, 41})
            session->dm().SysParams[size_t(id)] = 0;
        printed.clear();
    }

    void cleanupTestCase()
    {
        // The sink goes first, so that no report can reach this object once the session is being
        // closed.
        ReportOutput::resetSink();
        session.reset();
    }

    // The check refuses in its order, each time writing nothing: no car
    // before anything, a short document before the count of documents, no
    // document, several documents to several cars.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("carCount");
        QTest::addColumn<QString>("message");
        const QString shortage = QStringLiteral("单号：RF-S可派剩余库存不足商品（铜像A1），不能派单！");
        QTest::newRow("no car") << QStringList{} << 0 << QStringLiteral("请选择车辆后操作！");
        // Two reasons to refuse hold here, the missing car and the shortage. The expected text
        // shows that the car is checked first.
        QTest::newRow("no car, short") << QStringList{QStringLiteral("RF-S")} << 0 << QStringLiteral("请选择车辆后操作！");
        // Two documents for two cars would also break the rule on several to several. The shortage
        // is reported, so the stock is tested before the documents are counted.
        QTest::newRow("short among several") << QStringList{QStringLiteral("RF-1"), QStringLiteral("RF-S")} << 2 << shortage;
        QTest::newRow("no document") << QStringList{} << 1 << QStringLiteral("请选择单据后操作！");
        QTest::newRow("several to several")
            << QStringList{QStringLiteral("RF-1"), QStringLiteral("RF-2")} << 2
            << QStringLiteral("不能多单对多车，只能是1车多单或1单多车进行操作！");
    }
    void refusals()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, carCount);
        QFETCH(QString, message);
        // This method runs once per row on the same database. The three documents are added in the
        // first run and found again in the later ones, which works because a refused dispatch
        // leaves them unchanged.
        if (!count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like 'RF-%'"))) {
            QVERIFY(add(QStringLiteral("RF-1")));
            QVERIFY(add(QStringLiteral("RF-2")));
            QVERIFY(add(QStringLiteral("RF-S"), Doc{.amount = 100000}));
        }
        // Needed for the shortage rows, since with the 0 set by init() a sales issue is not
        // stock-tested. It stays on for the other rows too, where RF-1 and RF-2 must be refused
        // for their count and not for stock.
        session->dm().SysParams[36] = 2;
        // Counted over the whole log and not by document number, so that a row written under any
        // text would show in the comparison below.
        const int logRows = count(QStringLiteral("select count(*) from z_sys_log"));
        const DispatchResult r = dispatch(dcDelivery, numbers, carCount);
        QCOMPARE(r.refusal, message);
        QVERIFY(r.jobs.isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo like 'RF-%'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like 'RF-%' "
                                      "and SongHuoPdDate is not null")),
                 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log")), logRows);
    }

    // One document to three cars: three delivery jobs at the server's time,
    // numbered from series 15, each car's driver (none for the third), every
    // porter on each; the document stamped and logged.  Two documents to one
    // car: two jobs on that car.
    void deliveryJobs()
    {
        QVERIFY(add(QStringLiteral("DJ-1")));
        // A sales return is delivered by the same dispatch class as a sale, so it goes through
        // dcDelivery together with DJ-3.
        QVERIFY(add(QStringLiteral("DJ-2"), Doc{.kind = 17}));
        QVERIFY(add(QStringLiteral("DJ-3")));
        // dated with the server's time: from the minute before the dispatch to after it
        const QString before = text(QStringLiteral("select date_trunc('minute', localtimestamp)::text"));
        DispatchResult r = dispatch(dcDelivery, {QStringLiteral("DJ-1")}, 3);
        QVERIFY2(!r.refused(), qPrintable(r.refusal));
        QCOMPARE(r.steps.done, QStringList{QStringLiteral("DJ-1")});
        QCOMPARE(r.jobs.size(), 3);
        QCOMPARE(DeliveryWorkflow::dispatchMessage(r, false), QStringLiteral("派工成功！"));
        // One text in DelID order checks content, number of jobs and order of creation together.
        // The coalesce is needed because in PostgreSQL joining null to a text gives null and
        // string_agg skips nulls, so the third car's job would drop out of the result.
        QCOMPARE(text(QStringLiteral("select string_agg(DelClassID || '|' || CarCPH || '|' || coalesce(SongLaMan, '-') "
                                     "|| '|' || (DelCode like 'SH%') || '|' || UserName || '|' || UserTele || '|' "
                                     "|| UserAddress || '|' || GoodsInfo || '|' || InputMan, ',' order by DelID) "
                                     "from CarDelivery where InOutNo = 'DJ-1'")),
                 QStringLiteral("0|闽A001|D1|true|林晓|13800000000|五四路88号|铜像 A1:1|U1,"
                                "0|闽A002|D2|true|林晓|13800000000|五四路88号|铜像 A1:1|U1,"
                                "0|闽A003|-|true|林晓|13800000000|五四路88号|铜像 A1:1|U1"));
        QCOMPARE(count(QStringLiteral("select count(distinct DelCode) from CarDelivery where InOutNo = 'DJ-1'")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo = 'DJ-1' "
                                      "and DelDate between ?::timestamp and localtimestamp"),
                       {before}),
                 3);
        // Three jobs with two porters each give six rows, the porters in the order they were
        // passed.
        QCOMPARE(text(QStringLiteral("select string_agg(TruckMan, ',' order by DelID, RecNum) from CarDelivery_Detail d "
                                     "join CarDelivery b using (DelID) where b.InOutNo = 'DJ-1'")),
                 QStringLiteral("P1,P2,P1,P2,P1,P2"));
        QVERIFY(stamped(QStringLiteral("DJ-1")));
        // One log row for the document, although it produced three jobs.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '送货派工' "
                                      "and c_remarks = '销售单号：DJ-1'")),
                 1);

        // without porters the jobs have none
        r = dispatch(dcDelivery, {QStringLiteral("DJ-2"), QStringLiteral("DJ-3")}, 1, {});
        QCOMPARE(r.steps.done, (QStringList{QStringLiteral("DJ-2"), QStringLiteral("DJ-3")}));
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo in ('DJ-2', 'DJ-3') "
                                      "and CarCPH = '闽A001'")),
                 2);
        // The empty porter list was passed explicitly. Leaving the argument out would have given
        // both jobs P1 and P2.
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery_Detail d join CarDelivery b using (DelID) "
                                      "where b.InOutNo in ('DJ-2', 'DJ-3')")),
                 0);
    }

    // A series that yields no code numbers each job with its own DelID.
    void numberedByDelIdWithoutSeries()
    {
        QVERIFY(add(QStringLiteral("NS-1")));
        // The series row is set aside in a temporary table, which PostgreSQL shows only to the
        // connection that created it. Saving and restoring both go through exec() for that reason.
        QVERIFY(exec(QStringLiteral("create temp table series_15 as select * from SetXuhaoNo where XuNo = 15")));
        QVERIFY(exec(QStringLiteral("delete from SetXuhaoNo where XuNo = 15")));
        const DispatchResult r = dispatch(dcDelivery, {QStringLiteral("NS-1")}, 2);
        // Restored before the first check, because a failing QCOMPARE leaves the method at once
        // and later tests would then find no series 15.
        QVERIFY(exec(QStringLiteral("insert into SetXuhaoNo select * from series_15")));
        QCOMPARE(r.steps.done.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo = 'NS-1' and DelCode = DelID::text")),
                 2);
    }

    // Pick-up: class 1, series 16; a transfer by its receiving row with the
    // stores' route as address; transfers and purchase returns are always
    // stock-tested, purchase receipts never.
    void pickUp_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("tested");
        // The column tested tells whether the kind is refused for lack of stock while parameter 36
        // is 0, as init() leaves it.
        QTest::newRow("transfer") << 2 << true;
        QTest::newRow("purchase return") << 12 << true;
        QTest::newRow("purchase receipt") << 11 << false;
    }
    void pickUp()
    {
        QFETCH(int, kind);
        QFETCH(bool, tested);
        const QString number = QStringLiteral("PU-%1").arg(kind);
        // Two documents per kind: one asks for 100000 pieces, far over the stock of 1000, the
        // other for a single piece. The first shows whether the kind is tested, the second that a
        // document in stock goes through.
        QVERIFY(add(number, Doc{.kind = kind, .amount = 100000}));
        QVERIFY(add(number + QStringLiteral("-ok"), Doc{.kind = kind}));
        DispatchResult r = dispatch(dcPickUp, {number}, 1);
        // For a purchase receipt the outcome is reversed: the 100000 pieces are dispatched,
        // because the goods are still to come in.
        QCOMPARE(r.refused(), tested);
        if (tested)
            QCOMPARE(r.refusal, QStringLiteral("单号：%1可派剩余库存不足商品（铜像A1），不能派单！").arg(number));
        r = dispatch(dcPickUp, {number + QStringLiteral("-ok")}, 1);
        QVERIFY2(!r.refused(), qPrintable(r.refusal));
        // The text has one row per job, so the comparison also fails if a transfer, having two
        // rows in StoreGoodsInOut, were given two jobs.
        QCOMPARE(text(QStringLiteral("select DelClassID || '|' || (DelCode like 'ZT%') || '|' || UserAddress "
                                     "from CarDelivery where InOutNo = ?"),
                      {number + QStringLiteral("-ok")}),
                 kind == 2 ? QStringLiteral("1|true|一号库 到 二号库") : QStringLiteral("1|true|五四路88号"));
        // Counts the rows without a stamp instead of using stamped(), so for a transfer both the
        // outgoing and the receiving row must have one.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and SongHuoPdDate is null"),
                       {number + QStringLiteral("-ok")}),
                 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '拉货派工' and c_remarks = ?"),
                       {QStringLiteral("单据号：") + number + QStringLiteral("-ok")}),
                 1);
    }

    // With parameter 36 = 2 what a dispatched, unapproved sales issue will
    // take is no longer free: of 8 in stock, 5 go to the first document, and
    // the second 5 are refused; an approved document is not tested (its
    // goods already left the balance); with 36 = 0 nothing is tested.
    void dispatchedStockIsHeld()
    {
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                    "values ('ST-IN', 0, 4, 1)")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                    "select InOutRecnum, 2, 8 from StoreGoodsInOut where InOutNo = 'ST-IN'")));
        QVERIFY(add(QStringLiteral("ST-1"), Doc{.goods = 2, .amount = 5}));
        QVERIFY(add(QStringLiteral("ST-2"), Doc{.goods = 2, .amount = 5}));
        session->dm().SysParams[36] = 2;
        DispatchResult r = dispatch(dcDelivery, {QStringLiteral("ST-1")}, 1);
        QCOMPARE(r.steps.done, QStringList{QStringLiteral("ST-1")});
        // 8 in stock less the 5 dispatched with ST-1 leaves 3 free, and ST-2 below needs 5.
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_SH(1, 2, '成品')")).toDouble(), 3.0);
        r = dispatch(dcDelivery, {QStringLiteral("ST-2")}, 1);
        QCOMPARE(r.refusal, QStringLiteral("单号：ST-2可派剩余库存不足商品（石雕B2），不能派单！"));
        QCOMPARE(jobsOf(QStringLiteral("ST-2")), 0);

        // approved: its goods have left the balance (3 left, 5 held by ST-1),
        // it is not tested again
        QVERIFY(add(QStringLiteral("ST-3"), Doc{.goods = 2, .amount = 3, .approved = true}));
        // The balance is the 8 received less the 3 of the approved ST-3. The 5 of ST-1 are still
        // in it, because that document is dispatched but not approved.
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_DQ(1, 2, '成品')")).toDouble(), 5.0);
        r = dispatch(dcDelivery, {QStringLiteral("ST-3")}, 1);
        // ST-3 asks for 3 while nothing is free: 5 in the balance less the 5 held by ST-1. It goes
        // through just because an approved document is not tested.
        QVERIFY2(!r.refused(), qPrintable(r.refusal));
        QCOMPARE(r.steps.done, QStringList{QStringLiteral("ST-3")});
        // Still 0 after the dispatch. Had ST-3 been held as well, its 3 pieces would have been
        // taken off twice and the result would be -3.
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_SH(1, 2, '成品')")).toDouble(), 0.0);

        session->dm().SysParams[36] = 0;
        // The same document was refused above and the free stock has since fallen from 3 to 0, so
        // the parameter alone makes the difference.
        r = dispatch(dcDelivery, {QStringLiteral("ST-2")}, 1);
        QCOMPARE(r.steps.done, QStringList{QStringLiteral("ST-2")});
    }

    // Eight workstations dispatch the same three documents at once: each
    // document ends with the job of exactly one dispatch, stamped by the same
    // operator; the others skip it as dispatched meanwhile.
    void oneDispatcherPerDocument()
    {
        const QStringList numbers{QStringLiteral("CC-1"), QStringLiteral("CC-2"), QStringLiteral("CC-3")};
        for (const QString& n : numbers)
            QVERIFY(add(n));
        // Read once before the threads start, so each of them works from documents that look
        // undispatched. The skipping must then come from dispatch() looking at the database again,
        // not from the list it was given.
        const QList<DispatchDocument> documents = docs(numbers);
        QCOMPARE(documents.size(), 3);
        constexpr int Threads = 8;
        // The threads add to these at the same time, hence atomic. They are read after the threads
        // have been waited for.
        std::atomic<int> done{0}, skipped{0}, failed{0};
        QList<QThread*> threads;
        for (int t = 0; t < Threads; ++t) {
            // The counter t is captured by value, because the loop changes it while the threads
            // run. The rest is captured by reference, so those locals must outlive the threads.
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("dispatch%1").arg(t);
                {
                    // A Qt database connection may be used only in the thread that opened it, so
                    // each thread opens one under its own name. The inner braces end the
                    // connection object before removeDatabase(), which otherwise warns that the
                    // connection is still in use.
                    QSqlDatabase conn = session->database().openConnection(name);
                    const DispatchResult r = DeliveryWorkflow(conn, QStringLiteral("T%1").arg(t))
                                                 .dispatch(DeliveryWorkflow::variant(dcDelivery), documents, cars(1), {});
                    done += int(r.steps.done.size());
                    skipped += int(r.steps.skipped.size());
                    failed += int(r.steps.failed.size());
                    conn.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        QCOMPARE(done.load(), 3);
        // Eight threads try three documents each, 24 attempts in all. Three succeed and the other
        // 21 must be skipped, not failed.
        QCOMPARE(skipped.load(), Threads * 3 - 3);
        QCOMPARE(failed.load(), 0);
        for (const QString& n : numbers) {
            QCOMPARE(jobsOf(n), 1);
            // Joins the job to its document and compares the operators, so a job written by one
            // station beside a stamp written by another would be noticed.
            QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery b join StoreGoodsInOut a using (InOutNo) "
                                          "where a.InOutNo = ? and a.SongHuoPdMan = b.InputMan"),
                           {n}),
                     1);
        }
        // A later dispatch by U1 is turned away in the same manner, even with documents read
        // afresh. The message must name the skipped numbers, joined by the Chinese enumeration
        // comma.
        const DispatchResult again = dispatch(dcDelivery, numbers, 1);
        QCOMPARE(again.steps.skipped, numbers);
        QVERIFY(DeliveryWorkflow::dispatchMessage(again, false).contains(QStringLiteral("CC-1、CC-2、CC-3")));
    }

    // What a document holds back from the stock free for dispatch (10 in
    // stock): whatever takes goods out of the store, from its dispatch
    // through delivery and confirmation until it is approved (then the
    // balance itself has let them go) or superseded; a return brings goods
    // back and holds nothing.
    void freeStockByDocumentState_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("reached");  // dispatched, delivered, confirmed
        QTest::addColumn<double>("free");
        // Flag 1 is the outgoing direction, 5 adds approved (4), and 17 adds superseded (16). A
        // negative amount turns the direction round: flag 1 with -2 brings goods in, flag 0 with
        // -2 takes them out.
        QTest::newRow("sale, not dispatched") << 16 << 1 << 2 << "" << 10.0;
        QTest::newRow("sale, dispatched") << 16 << 1 << 2 << "P" << 8.0;
        QTest::newRow("sale, delivered") << 16 << 1 << 2 << "PD" << 8.0;
        QTest::newRow("sale, confirmed") << 16 << 1 << 2 << "PDQ" << 8.0;
        // The approval has already lowered the balance from 10 to 8, so nothing more may be held.
        // Holding the document as well would count its 2 pieces twice and give 6.
        QTest::newRow("sale, delivered and approved") << 16 << 5 << 2 << "PD" << 8.0;
        QTest::newRow("sale, superseded") << 16 << 17 << 2 << "PD" << 10.0;
        QTest::newRow("sales return, delivered") << 17 << 1 << -2 << "PD" << 10.0;
        QTest::newRow("purchase return, picked up") << 12 << 0 << -2 << "PD" << 8.0;
        QTest::newRow("transfer out row, picked up") << 2 << 1 << 2 << "P" << 8.0;
    }
    void freeStockByDocumentState()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(int, amount);
        QFETCH(QString, reached);
        QFETCH(double, free);
        // Goods 5 and its receipt of 10 are created in the first row's run and used by the later
        // ones. No other test may touch these goods, because the expected figures assume exactly
        // 10.
        if (!count(QStringLiteral("select count(*) from GoodsInfoList where GoodsCode = 5"))) {
            QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, GoodsFlag) "
                                        "values (5, 'G5', '玉雕', 0)")));
            QVERIFY(exec(QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                        "values ('FS-IN', 0, 4, 1) returning InOutRecnum) "
                                        "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                        "select InOutRecnum, 5, 10 from d")));
        }
        // The document and its line are written in one statement. Each letter in reached sets one
        // stamp and a missing letter leaves null: "PD" gives the dispatch and delivery dates but
        // no confirmation.
        QVERIFY(exec(QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                    "YewuFlag, SongHuoPdDate, SongDaoDate, QueRenDate) values ('FS-1', ?, ?, 1, 1, "
                                    "case when ? then localtimestamp end, case when ? then localtimestamp end, "
                                    "case when ? then localtimestamp end) returning InOutRecnum) "
                                    "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                    "select InOutRecnum, 5, ? from d"),
                     {kind, flags, reached.contains(u'P'), reached.contains(u'D'), reached.contains(u'Q'), amount}));
        // All three figures are read while the document exists and compared after it is deleted. A
        // failing comparison then cannot leave FS-1 behind to change the figures of the next row.
        const double stock = session->value(QStringLiteral("select fn_StoreNumber_SH(1, 5, '成品')")).toDouble();
        // The fourth argument names a document whose own hold is not counted. For a dispatched
        // sale of 2 the plain call gives 8, while this one gives 10, the same as the balance.
        const double self = session->value(QStringLiteral("select fn_StoreNumber_SH(1, 5, '成品', 'FS-1')")).toDouble();
        const double balance = session->value(QStringLiteral("select fn_StoreNumber_DQ(1, 5, '成品')")).toDouble();
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutNo = 'FS-1'")));
        QCOMPARE(stock, free);
        QCOMPARE(self, balance);  // the document under test leaves itself out
    }

    // Twenty one-piece sales on a stock of 6, dispatched by one station one
    // document after another or by eight stations at once, each station
    // settling every other document it dispatched as delivered and having
    // its receipt confirmed, none approved: exactly 6 go out, the rest are
    // short.  A delivered or confirmed sale has left the store but not yet
    // the balance, so it frees nothing.  The balance moves not at all.
    void neverMoreDispatchedThanStock_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<int>("stations");
        // Each row has its own goods, so the six pieces used up by the first row do not affect the
        // second. The document prefix is built from the goods number for the same reason.
        QTest::newRow("one station") << 3 << 1;
        QTest::newRow("eight stations") << 4 << 8;
    }
    void neverMoreDispatchedThanStock()
    {
        QFETCH(int, goods);
        QFETCH(int, stations);
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag) "
                                    "values (?, ?, '木雕', 'C3', 0)"),
                     {goods, QStringLiteral("G%1").arg(goods)}));
        const QString prefix = QStringLiteral("SX%1-").arg(goods);
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                    "values (?, 0, 4, 1)"),
                     {prefix + QStringLiteral("IN")}));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                    "select InOutRecnum, ?, 6 from StoreGoodsInOut where InOutNo = ?"),
                     {goods, prefix + QStringLiteral("IN")}));
        QStringList numbers;
        for (int i = 1; i <= 20; ++i) {
            numbers << prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(add(numbers.last(), Doc{.goods = goods}));
        }
        const QList<DispatchDocument> documents = docs(numbers);
        QCOMPARE(documents.size(), 20);
        // Reads both stored figures of the goods in store 1 as one text. The casts fix two
        // decimals, so the text can be compared before and after the dispatches.
        const auto balance = [&] {
            return text(QStringLiteral("select CurrNumber::numeric(9,2) || '|' || KDNumber::numeric(9,2) "
                                       "from StoreGoodsShu where StoreID = 1 and GoodsCode = ?"),
                        {goods});
        };
        // 6 pieces in stock and 20 on the unapproved one-piece sales. The same text is expected at
        // the end, since neither dispatch nor delivery nor confirmation may move these figures.
        QCOMPARE(balance(), QStringLiteral("6.00|20.00"));
        session->dm().SysParams[36] = 2;

        // A station dispatches each document by itself, starting at a point
        // of its own; every other one it dispatched is delivered and confirmed.
        std::atomic<int> done{0}, shortDocuments{0}, skipped{0}, faults{0}, delivered{0};
        // Goes once through all 20 documents and sorts each attempt into done, skipped, short or
        // fault. It takes the connection as an argument so that the same code runs in the test's
        // own thread or in a thread with its own connection.
        const auto station = [&](QSqlDatabase conn, int t) {
            DeliveryWorkflow workflow(conn, QStringLiteral("T%1").arg(t));
            int mine = 0;
            for (int i = 0; i < documents.size(); ++i) {
                // The start is shifted by three per station and wraps round: station 0 begins with
                // the first document, station 1 with the fourth, and station 7 with the second (21
                // % 20 = 1). The stations thus compete for stock with different documents and not
                // just for the same one.
                const DispatchDocument& doc = documents.at((i + t * 3) % documents.size());
                const DispatchResult r = workflow.dispatch(DeliveryWorkflow::variant(dcDelivery), {doc}, cars(1), {});
                // A refusal here is expected to be the shortage found by the check before anything
                // is written. A refusal with another text counts as a fault.
                if (r.refused()) {
                    (r.refusal.contains(QStringLiteral("可派剩余库存不足商品")) ? shortDocuments : faults) += 1;
                    continue;
                }
                skipped += int(r.steps.skipped.size());
                // A document can also turn out short after the check has passed, when another
                // station took the last pieces in between. Such a document is listed among the
                // failed steps too, so the next line takes the shortages off before counting
                // faults.
                shortDocuments += int(r.shortages.size());
                faults += int(r.steps.failed.size() - r.shortages.size());
                if (r.steps.done.isEmpty())
                    continue;
                ++done;
                // The station's first, third and fifth dispatches are settled, the second and
                // fourth stay merely dispatched. A single station with 6 dispatches therefore
                // delivers 3, which leaves both states holding stock side by side.
                if (++mine % 2 == 0)
                    continue;
                DeliveryResultInput in;
                in.result = DeliveryResultInput::Done;
                in.doneDate = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
                in.plate = QStringLiteral("闽A001");
                in.driver = QStringLiteral("D1");
                // The documents went to one car, so the job wanted is the first. Settling comes
                // before the confirmation of receipt, and both must succeed for the document to
                // count as delivered.
                const bool settled = workflow.settle(r.jobs.value(0), in, DeliveryResultUse::SettleDelivery).done();
                const bool confirmed = workflow.confirmReceipt({doc.inOutNo}).allDone();
                (settled && confirmed ? delivered : faults) += 1;
            }
        };
        if (stations == 1) {
            // A single station needs no thread and uses the session's connection. It shows that
            // the limit holds for dispatches in sequence, apart from any question of timing.
            station(db(), 0);
        } else {
            QList<QThread*> threads;
            for (int t = 0; t < stations; ++t) {
                threads << QThread::create([&, t] {
                    const QString name = QStringLiteral("stock%1").arg(t);
                    {
                        QSqlDatabase conn = session->database().openConnection(name);
                        station(conn, t);
                        conn.close();
                    }
                    QSqlDatabase::removeDatabase(name);
                });
                threads.last()->start();
            }
            for (QThread* thread : threads) {
                QVERIFY(thread->wait(120000));
                delete thread;
            }
        }
        QCOMPARE(faults.load(), 0);
        QCOMPARE(done.load(), 6);
        QVERIFY(delivered.load() > 0);
        // each document is dispatched by one station or found short by each
        QCOMPARE(done.load() + skipped.load() + shortDocuments.load(), 20 * stations);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like ? "
                                      "and SongHuoPdDate is not null"),
                       {prefix + QLatin1Char('%')}),
                 6);
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo like ?"), {prefix + QLatin1Char('%')}),
                 6);
        // In PostgreSQL the & binds tighter than the =, so the condition reads (InOutFlags & 4) =
        // 0, not approved. The count proves that the confirmed documents are still outside the
        // balance.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like ? "
                                      "and QueRenDate is not null and InOutFlags & 4 = 0"),
                       {prefix + QLatin1Char('%')}),
                 delivered.load());
        // 6 in the balance less the 6 dispatched. If a delivered or confirmed sale released its
        // piece, this would be above 0 and more than six documents would have gone out.
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_SH(1, ?, '成品')"), {goods}).toDouble(), 0.0);
        QCOMPARE(balance(), QStringLiteral("6.00|20.00"));
    }

    // A failure while the second document's jobs are written: the first and
    // third are dispatched, the second keeps no job, stamp, number or log
    // row, and the message names it.
    void failureAmidDocuments()
    {
        for (const char* n : {"FF-1", "FF-2", "FF-3"})
            QVERIFY(add(QString::fromLatin1(n)));
        // The trigger raises an error for FF-2 alone, at the insert of its job. The failure thus
        // comes from the database in the middle of a document, after the check has accepted all
        // three.
        QVERIFY(exec(QStringLiteral("create function fail_ff2() returns trigger language plpgsql as $$ begin "
                                    "if new.InOutNo = 'FF-2' then raise exception 'forced'; end if; return new; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger fail_ff2 before insert on CarDelivery for each row "
                                    "execute function fail_ff2()")));
        const DispatchResult r = dispatch(dcDelivery, {QStringLiteral("FF-1"), QStringLiteral("FF-2"), QStringLiteral("FF-3")}, 1);
        // Dropped before the checks, so that a failing one cannot leave the trigger on the table
        // for later tests. The function may stay, as nothing calls it without the trigger.
        QVERIFY(exec(QStringLiteral("drop trigger fail_ff2 on CarDelivery")));
        QCOMPARE(r.steps.done, (QStringList{QStringLiteral("FF-1"), QStringLiteral("FF-3")}));
        QCOMPARE(r.steps.failed, QStringList{QStringLiteral("FF-2")});
        QVERIFY(stamped(QStringLiteral("FF-1")) && stamped(QStringLiteral("FF-3")));
        QVERIFY(!stamped(QStringLiteral("FF-2")));
        QCOMPARE(jobsOf(QStringLiteral("FF-2")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '销售单号：FF-2'")), 0);
        // the numbers of the two jobs follow each other: the failed one gave its number back
        QCOMPARE(count(QStringLiteral("select max(substr(DelCode, 3)::integer) - min(substr(DelCode, 3)::integer) "
                                      "from CarDelivery where InOutNo in ('FF-1', 'FF-3')")),
                 1);
        const QString message = DeliveryWorkflow::dispatchMessage(r, true);
        // The message is for the operator to act on, so it must name the document that failed and
        // leave out those that went through.
        QVERIFY2(message.contains(QStringLiteral("FF-2")) && !message.contains(QStringLiteral("FF-1")), qPrintable(message));
    }

    // A job printed twice by two operators: counted twice, the first printer
    // and time kept, logged each time; the sheet holds the job, its document
    // and porters.  A template that fails counts nothing.
    void printTwice()
    {
        QVERIFY(add(QStringLiteral("PR-1")));
        const DispatchResult r = dispatch(dcDelivery, {QStringLiteral("PR-1")}, 1);
        QCOMPARE(r.jobs.size(), 1);
        const int job = r.jobs.first();
        const QString code = text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"), {job});
        StepOutcome out = DeliveryWorkflow(db(), QStringLiteral("U1")).printJobs({job}, 0);
        QVERIFY2(out.done(), qPrintable(out.message));
        QCOMPARE(printed.size(), size_t(1));
        const QString sheet = pagesText(printed.front());
        // The job stores codes, but the sheet must show names: 钱七 for driver D1, 张三 李四 for porters
        // P1 and P2, and 操作员一 for U1, who prints it.
        for (const QString& s : {code, QStringLiteral("闽A001"), QStringLiteral("厢式货车"), QStringLiteral("钱七"),
                                 QStringLiteral("张三 李四"), QStringLiteral("PR-1"), QStringLiteral("铜像"),
                                 QStringLiteral("操作员一"), QStringLiteral("送货单")})
            QVERIFY2(sheet.contains(s), qPrintable(s));
        // Kept with the full time, so that the second print can be shown to leave both the printer
        // and the moment unchanged.
        const QString first = text(QStringLiteral("select PrintMan || '|' || PrintDate::text from CarDelivery where DelID = ?"),
                                   {job});
        QVERIFY(first.startsWith(QStringLiteral("U1|")));
        // Printed by another operator and with the second layout. The count belongs to the job, so
        // a different layout adds to the same PrintNum.
        out = DeliveryWorkflow(db(), QStringLiteral("U2")).printJobs({job}, 1);
        QVERIFY2(out.done(), qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select PrintNum || '|' || PrintMan || '|' || PrintDate::text from CarDelivery "
                                     "where DelID = ?"),
                      {job}),
                 QStringLiteral("2|") + first);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '配送打印' and c_remarks = ?"),
                       {QStringLiteral("打印配送单号:") + code}),
                 2);

        // A file of this name in the save folder is used instead of the default template, which
        // lets the test bring in an unreadable one.
        const QString broken = ReportFolders::savePath(DeliveryPrint::templateName(0) + QStringLiteral(".rmf"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a template");
        // Closing writes the buffered bytes to disk, so printJobs() reads the broken content and
        // not an empty file.
        file.close();
        // The two earlier prints would otherwise still be in the vector, and the check for no
        // output below would fail.
        printed.clear();
        out = DeliveryWorkflow(db(), QStringLiteral("U1")).printJobs({job}, 0);
        // Removed straight after the call and before the checks. If it stayed, later tests
        // printing this layout would pick up the broken template.
        QFile::remove(broken);
        QVERIFY(!out.done());
        QVERIFY2(out.message.startsWith(QStringLiteral("打印出错！")), qPrintable(out.message));
        QVERIFY(printed.empty());
        // count() serves here to read a single number: PrintNum must still be 2 from the
        // successful prints.
        QCOMPARE(count(QStringLiteral("select PrintNum from CarDelivery where DelID = ?"), {job}), 2);
    }

    // Every layout prints its job with the default template: the pick-up
    // sheets their transfer, the other delivery its goods text.
    void everyLayoutPrints_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("expected");
        QTest::newRow("送货单") << 0 << QStringLiteral("铜像");
        QTest::newRow("送货单二") << 1 << QStringLiteral("铜像");
        QTest::newRow("拉货单") << 2 << QStringLiteral("一号库 到 二号库");
        QTest::newRow("拉货单二") << 3 << QStringLiteral("一号库 到 二号库");
        QTest::newRow("其他配送单") << 4 << QStringLiteral("雕像两座");
    }
    void everyLayoutPrints()
    {
        QFETCH(int, layout);
        QFETCH(QString, expected);
        int job = 0;
        if (layout == 4) {
            // A job of class 2 has no document behind it, so it is written directly with its goods
            // text instead of being dispatched. The sheet has to take the goods from the job
            // itself.
            job = session->value(QStringLiteral("insert into CarDelivery (DelClassID, DelCode, CarCPH, GoodsInfo) "
                                                "values (2, 'QT00000001', '闽A002', '雕像两座') returning DelID"))
                      .toInt();
        } else {
            const QString number = QStringLiteral("LY-%1").arg(layout);
            // Layouts 0 and 1 are delivery notes and get a sale, 2 and 3 are pick-up notes and get
            // a transfer. A transfer's sheet is recognised by its route, which the other kinds do
            // not have.
            QVERIFY(add(number, Doc{.kind = layout < 2 ? 16 : 2}));
            const DispatchResult r = dispatch(layout < 2 ? dcDelivery : dcPickUp, {number}, 1);
            QCOMPARE(r.jobs.size(), 1);
            job = r.jobs.first();
        }
        const StepOutcome out = DeliveryWorkflow(db(), QStringLiteral("U1")).printJobs({job}, layout);
        QVERIFY2(out.done(), qPrintable(out.message));
        QCOMPARE(printed.size(), size_t(1));
        const QString sheet = pagesText(printed.front());
        QVERIFY2(sheet.contains(DeliveryPrint::templateName(layout)) && sheet.contains(expected), qPrintable(sheet));
    }

    // A delivery or pick-up note of a few lines is one page, header, goods
    // and signatures together, whether the company registered no height for
    // its template or a continuous form's; a long note goes on over pages,
    // each with the title and the goods' header again.
    void notePrintsOnOnePage_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QVariant>("reportGao");  // invalid: no ReportSet row
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("onePage");
        // Each of the two templates is tried with a few lines and no height, with a few lines and
        // a stored height, and with 30 lines.
        for (const int layout : {0, 2}) {
            const QByteArray kind = DeliveryPrint::templateName(layout).toUtf8();
            QTest::newRow(kind + ", no height stored") << layout << QVariant() << 3 << true;
            QTest::newRow(kind + ", 9.32 cm stored") << layout << QVariant(9.32) << 3 << true;
            QTest::newRow(kind + ", many lines") << layout << QVariant() << 30 << false;
        }
    }
    void notePrintsOnOnePage()
    {
        QFETCH(int, layout);
        QFETCH(QVariant, reportGao);
        QFETCH(int, lines);
        QFETCH(bool, onePage);
        const QString name = DeliveryPrint::templateName(layout);
        const QString file = name + QStringLiteral(".rmf");
        // Clears a row left for this template, so that the height in force is the one of the data
        // row or none at all.
        QVERIFY(exec(QStringLiteral("delete from ReportSet where ReportName = ?"), {file}));
        if (reportGao.isValid())
            QVERIFY(exec(QStringLiteral("insert into ReportSet (ReportName, ReportGao) values (?, ?)"), {file, reportGao}));
        // Each data row needs a document of its own. The last part separates the two rows of three
        // lines, which differ just in whether a height is stored.
        const QString number = QStringLiteral("NP-%1-%2-%3").arg(layout).arg(lines).arg(reportGao.isValid());
        QVERIFY(add(number, Doc{.kind = layout == 0 ? 16 : 2}));
        // the document's further lines
        for (int i = 2; i <= lines; ++i)
            QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                        "select InOutRecnum, 1, 1 from StoreGoodsInOut where InOutNo = ?"),
                         {number}));
        const DispatchResult r = dispatch(layout == 0 ? dcDelivery : dcPickUp, {number}, 1);
        QCOMPARE(r.jobs.size(), 1);
        const StepOutcome out = DeliveryWorkflow(db(), QStringLiteral("U1")).printJobs({r.jobs.first()}, layout);
        // Removed before the checks, so that a failing one does not leave a stored height to
        // change the pages of later prints.
        QVERIFY(exec(QStringLiteral("delete from ReportSet where ReportName = ?"), {file}));
        QVERIFY2(out.done(), qPrintable(out.message));
        QCOMPARE(printed.size(), size_t(1));
        const RenderedReport& note = printed.front();
        const QString code = text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"), {r.jobs.first()});
        if (onePage) {
            QCOMPARE(note.pageCount(), 1);
            const QString page = note.pages.front().text();
            // The texts come from the top, the middle and the foot of the note. Finding all of
            // them in the text of one page shows that nothing was pushed to a second.
            for (const QString& s : {name, code, QStringLiteral("商品名称"), QStringLiteral("铜像"), QStringLiteral("签字："),
                                     QStringLiteral("第1页，共1页")})
                QVERIFY2(page.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + page));
            return;
        }
        QVERIFY2(note.pageCount() >= 2, qPrintable(QString::number(note.pageCount())));
        QVERIFY(note.pages.front().text().contains(code));
        // Every page must carry goods too, which rules out a last page with nothing but the
        // signatures.
        for (const ReportPage& page : note.pages)
            for (const QString& s : {name, QStringLiteral("商品名称"), QStringLiteral("铜像")})
                QVERIFY2(page.text().contains(s), qPrintable(s + QStringLiteral(" not on:\n") + page.text()));
        QVERIFY(note.pages.back().text().contains(QStringLiteral("签字：")));
    }

    // The dispatch form: the cars not disposed and the active porters to
    // choose; with parameter 39 = 1 and the answer No "派工成功！"; with 2
    // each job printed once, in creation order, and no message; the list and
    // the choices start again.
    void dispatchForm_data()
    {
        QTest::addColumn<int>("printMode");
        QTest::newRow("ask, no") << 1;
        QTest::newRow("print at once") << 2;
    }
    void dispatchForm()
    {
        QFETCH(int, printMode);
        const QString number = QStringLiteral("FM-%1").arg(printMode);
        QVERIFY(add(number));
        session->dm().SysParams[39] = printMode;
        MessageRecorder messages;
        // Answers the question that mode 1 asks after saving. In mode 2 no question is expected,
        // and the check for no messages below would show one.
        messages.answerNext(IDNO);
        TFrmDeliverySong form;
        form.setOpenedFromOtherForm(true);
        form.show();
        FormDriver::control<QLineEdit>(&form, "InOutNo")->setText(number);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        form.markAll(true);

        // Finds a row by the key in the first column and gives -1 if it is not there. Choosing
        // moves a row out of the available grid and shifts those after it, so the position is
        // looked up anew before each choice.
        const auto rowOf = [](DataGrid* grid, const QString& key) {
            for (int r = 0; r < grid->recordCount(); ++r)
                if (grid->gridModel()->value(r, 0).toString() == key)
                    return r;
            return -1;
        };
        QCOMPARE(rowOf(form.CarList->GridAvailable, QStringLiteral("闽A009")), -1);  // disposed
        QCOMPARE(rowOf(form.TruckManList->GridAvailable, QStringLiteral("P3")), -1);  // left
        QCOMPARE(rowOf(form.TruckManList->GridAvailable, QStringLiteral("P4")), -1);  // no porter
        // 闽A002 is chosen before 闽A001 on purpose: the jobs must follow the order of choice and
        // not the order of the plates. Both the DelID order and the printed sheet are checked for
        // it below.
        form.CarList->chooseRow(rowOf(form.CarList->GridAvailable, QStringLiteral("闽A002")));
        form.CarList->chooseRow(rowOf(form.CarList->GridAvailable, QStringLiteral("闽A001")));
        form.TruckManList->chooseRow(rowOf(form.TruckManList->GridAvailable, QStringLiteral("P2")));
        QCOMPARE(rowOf(form.CarList->GridAvailable, QStringLiteral("闽A002")), -1);
        QCOMPARE(form.CarList->GridChosen->recordCount(), 2);

        QVERIFY(FormDriver::click(&form, "BtnSave"));
        // PrintNum may be null for a job not yet printed, and the coalesce turns that into 0 so
        // the job stays in the text.
        QCOMPARE(text(QStringLiteral("select string_agg(CarCPH || '|' || coalesce(PrintNum, 0), ',' order by DelID) "
                                     "from CarDelivery where InOutNo = ?"),
                      {number}),
                 printMode == 2 ? QStringLiteral("闽A002|1,闽A001|1") : QStringLiteral("闽A002|0,闽A001|0"));
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery_Detail d join CarDelivery b using (DelID) "
                                      "where b.InOutNo = ? and d.TruckMan = 'P2'"),
                       {number}),
                 2);
        if (printMode == 1) {
            QCOMPARE(messages.texts(), (QStringList{QStringLiteral("派工已保存,是否打印单据？"), QStringLiteral("派工成功！")}));
            QVERIFY(printed.empty());
        } else {
            QVERIFY(messages.texts().isEmpty());
            // Both jobs come in a single report, so one entry is expected for two cars. Their
            // order is read from the positions of the plates in its text.
            QCOMPARE(printed.size(), size_t(1));
            const QString sheet = pagesText(printed.front());
            QVERIFY(sheet.indexOf(QStringLiteral("闽A002")) < sheet.indexOf(QStringLiteral("闽A001")));
        }
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QCOMPARE(form.CarList->GridChosen->recordCount(), 0);
        QCOMPARE(form.TruckManList->GridChosen->recordCount(), 0);
        // The car chosen and used is offered again, so the operator can go on with the next
        // document without opening the form anew.
        QVERIFY(rowOf(form.CarList->GridAvailable, QStringLiteral("闽A002")) >= 0);
    }

    // The pick-up form lists its kinds (a transfer once, by its receiving
    // row) under its own labels; a sales issue is not its.
    void pickUpForm()
    {
        QVERIFY(add(QStringLiteral("PF-2"), Doc{.kind = 2}));
        QVERIFY(add(QStringLiteral("PF-11"), Doc{.kind = 11}));
        QVERIFY(add(QStringLiteral("PF-16")));
        TFrmDeliveryLahuo form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // The number field matches by its beginning, so this finds all three documents of the
        // test. The sale is then missing because of its kind and not because of the filter.
        FormDriver::control<QLineEdit>(&form, "InOutNo")->setText(QStringLiteral("PF-"));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QStringList listed;
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r)
            listed << form.rowValue(r, QStringLiteral("InOutNo")).toString() + QLatin1Char('|')
                          + form.rowValue(r, QStringLiteral("UserAddress")).toString();
        // Sorted as text, so PF-11 comes before PF-2.
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("PF-11|五四路88号"), QStringLiteral("PF-2|一号库 到 二号库")}));
        QStringList labels;
        for (const QLabel* l : form.findChildren<QLabel*>())
            labels << l->text();
        for (const char* s : {"供 应 商", "拉货地址", "联 系 人", "单 据 号"})
            QVERIFY2(labels.contains(QString::fromUtf8(s)), s);
    }

    // 配送超时 lists the open job of a document wanted an hour ago, not a
    // failed one nor one wanted later; 预约配送 with parameter 41 = 0 the
    // printed undispatched documents wanted today or earlier, never one
    // without a wanted date.  Each list shows what its dashboard counter
    // counts.  The one wanted tomorrow is dated just before the dashboard
    // and the due list read it: a day turning in between makes it due.
    void reminders()
    {
        QVERIFY(add(QStringLiteral("RM-LATE"), Doc{.songhuo = QStringLiteral("localtimestamp - interval '1 hour'")}));
        QVERIFY(add(QStringLiteral("RM-FAIL"), Doc{.songhuo = QStringLiteral("localtimestamp - interval '1 hour'")}));
        QVERIFY(add(QStringLiteral("RM-SOON"), Doc{.songhuo = QStringLiteral("localtimestamp + interval '2 days'")}));
        QCOMPARE(dispatch(dcDelivery, {QStringLiteral("RM-LATE"), QStringLiteral("RM-FAIL"), QStringLiteral("RM-SOON")}, 1)
                     .steps.done.size(),
                 3);
        // DelFlag 2 marks the job as failed. It was dispatched with the same wanted time as
        // RM-LATE, so this flag alone keeps it off the overdue list.
        QVERIFY(exec(QStringLiteral("update CarDelivery set DelFlag = 2 where InOutNo = 'RM-FAIL'")));
        QVERIFY(add(QStringLiteral("RM-YESTERDAY"), Doc{.songhuo = QStringLiteral("current_date - 1")}));
        QVERIFY(add(QStringLiteral("RM-TONIGHT"), Doc{.songhuo = QStringLiteral("current_date + interval '23 hours 59 minutes'")}));
        QVERIFY(add(QStringLiteral("RM-NODATE"), Doc{.songhuo = QStringLiteral("null")}));
        // Keeps the default wanted date of now, so it would be due today. Only the missing print
        // keeps it off the due list.
        QVERIFY(add(QStringLiteral("RM-UNPRINTED"), Doc{.printed = false}));

        // Works on the common base class, so it serves both reminder forms. The numbers are sorted
        // because the order of the list is not what is tested.
        const auto listed = [](TFrmDocumentWorkList& form) {
            QStringList numbers;
            for (int r = 0; r < form.DBGrid1->recordCount(); ++r)
                numbers << form.rowValue(r, QStringLiteral("InOutNo")).toString();
            numbers.sort();
            return numbers;
        };
        DashboardCounts counts;
        QVERIFY(ReadDashboard(db(), BuildDashboardStatement(), counts));

        TFrmDeliveryChaoTime overdue;
        overdue.setOpenedFromOtherForm(true);
        overdue.show();  // read at once
        // Compared before any filter is set, because the counter covers the whole database with
        // the jobs left by other tests. The RM- filter afterwards narrows the list to the
        // documents of this test.
        QCOMPARE(QString::number(overdue.DBGrid1->recordCount()), counts[11]);
        QVERIFY(listed(overdue).contains(QStringLiteral("RM-LATE")));
        FormDriver::control<QLineEdit>(&overdue, "InOutNo")->setText(QStringLiteral("RM-"));
        QVERIFY(FormDriver::click(&overdue, "BtnQuery"));
        QCOMPARE(listed(overdue), QStringList{QStringLiteral("RM-LATE")});

        QVERIFY(add(QStringLiteral("RM-TOMORROW"), Doc{.songhuo = QStringLiteral("current_date + 1")}));
        QVERIFY(ReadDashboard(db(), BuildDashboardStatement(), counts));
        TFrmCarDeliveryYuYue due;
        due.setOpenedFromOtherForm(true);
        due.show();
        QCOMPARE(QString::number(due.DBGrid1->recordCount()), counts[10]);
        FormDriver::control<QLineEdit>(&due, "InOutNo")->setText(QStringLiteral("RM-"));
        QVERIFY(FormDriver::click(&due, "BtnQuery"));
        QCOMPARE(listed(due), (QStringList{QStringLiteral("RM-TONIGHT"), QStringLiteral("RM-YESTERDAY")}));
        // With 1 the list looks one day further, which adds RM-TOMORROW. RM-SOON stays out, as it
        // already has its dispatch.
        session->dm().SysParams[41] = 1;
        QVERIFY(FormDriver::click(&due, "BtnQuery"));
        QCOMPARE(listed(due), (QStringList{QStringLiteral("RM-TOMORROW"), QStringLiteral("RM-TONIGHT"),
                                           QStringLiteral("RM-YESTERDAY")}));
    }

    // The four menu items open their forms.
    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // The path gives the menu levels separated by slashes, and its last part is the title the
        // opened form must show.
        QTest::newRow("送货派工") << "送货管理/送货处理/送货派工" << "送货派工";
        QTest::newRow("拉货派工") << "送货管理/拉货处理/拉货派工" << "拉货派工";
        QTest::newRow("配送超时") << "提醒管理/配送提醒/配送超时" << "配送超时";
        QTest::newRow("预约配送") << "提醒管理/配送提醒/预约配送" << "预约配送";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        MessageRecorder messages;
        // Each row builds a new main window, so the form found below is the one just opened and
        // not one left by an earlier row.
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        // The pointer is tested first, so a wrong path ends as a failed check and not as a crash.
        QVERIFY(a && a->isEnabled());
        a->trigger();
        // Looks for the base class, which the two dispatch forms and the two reminders share. The
        // caption then tells which of them was opened.
        auto* form = main->findChild<TFrmDocumentWorkList*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output has to be included at the
// end, after the full definition.
VELMORA_TEST_MAIN(TestDeliveryDispatch)
#include "tst_delivery_dispatch.moc"
