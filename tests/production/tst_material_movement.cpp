// The four material steps of an order against the real database: what a
// save writes per step and parameter, the stock document it makes, the
// limit test on the locked totals, exact quantities, a failing document
// and two workstations on one line.

#include "production/MaterialMovement.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/TestMain.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

// Saves material steps through MaterialMovement on a real database and reads back each table a
// step touches: the movement rows, the totals on the order line, the logs and the stock document.
// Before each test init rebuilds one approved order with two lines and leaves their keys in shared
// fields. Tests build a fresh movement with the parameters they need, feed it typed entries and
// check the outcome first, then the stored rows. Exact values are compared as database text, so no
// rounding through floating point can hide a difference. The last test runs the same save from
// several threads, each on its own connection.
class TestMaterialMovement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Keys of the order and its lines, replaced by init before each test, so a test must not keep
    // them beyond its own run.
    int order = 0;
    int line1 = 0;
    int line2 = 0;

    // control is parameter 42, which limits the issue by the prepared quantity; stockPoint is
    // parameter 43, which picks the steps that make a stock document.
    MaterialMovement movement(TMaterialMoveType kind, int control, int stockPoint)
    {
        return MaterialMovement(session->dm().db(), kind, {QStringLiteral("ADMIN"), control, stockPoint, {}});
    }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    // Receives stock of goods 2 at a cost of 6 into store 1.
    bool receive(const QString& quantity)
    {
        StockDocument doc;
        doc.storeId = 1;
        doc.sellMan = QStringLiteral("P6");
        DocumentLine line;
        line.goodsCode = 2;
        line.goodsState = QStringLiteral("成品");
        // parse gives an optional that is dereferenced unchecked, so callers must pass a
        // well-formed number.
        line.amount = *Decimal4::parse(quantity);
        line.salePrice = *Decimal4::parse(QStringLiteral("6"));
        doc.lines << line;
        StockDocSettings settings;
        settings.operatorId = QStringLiteral("ADMIN");
        return StockDocumentService(session->dm().db(), sdMaterialReturn, settings).save(doc).done();
    }
    // An empty text stands for a cell nobody typed in and becomes a default Decimal4 without going
    // through parse, while "0" is parsed as a typed zero. Each entry carries the same note, which
    // members checks in the saved row.
    static QList<MaterialMoveEntry> entries(std::initializer_list<std::pair<int, const char*>> typed)
    {
        QList<MaterialMoveEntry> list;
        for (const auto& [rec, quantity] : typed)
            list.append({rec, QString::fromUtf8(quantity).isEmpty() ? Decimal4()
                                                                    : *Decimal4::parse(QString::fromUtf8(quantity)),
                         QStringLiteral("说明")});
        return list;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        // Fixed unit, model and style make the log text predictable: name, then M and S, then the
        // quantity and 件, as in 雕像2MS 2 件.
        QVERIFY(session->exec("update GoodsInfoList set Unit = '件', Model = 'M', Style = 'S'"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    // Several tests read whole tables without a where clause, so anything left by an earlier test
    // would change their results.
    void init()
    {
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
        QVERIFY(session->exec("delete from StoreGoodsShu"));
        QVERIFY(session->exec("delete from z_sys_log"));
        // This only updates the two counters; it does not bring back a missing row, so a test that
        // deletes one has to restore it itself.
        QVERIFY(session->exec("update SetXuhaoNo set CurrNo = 1 where XuNo in (45, 46)"));
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                               "InOutDate, MadeGoodscode, MadeNumber) values ('SC001', 0, 6, 1, 'P6', 'ADMIN', "
                               "localtimestamp, 1, 3) returning ScRecNum");
        // The 5 prepared are the ceiling in the limit tests, and the price of 10.5 gives the
        // document total in members.
        line1 = session->count("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice, ZBAmount) "
                               "values (?, 2, '成品', 10, 10.5, 5) returning RecNum",
                               {order});
        // ZBAmount is left out and stays null, so this line shows how a step treats a total that
        // was never written.
        line2 = session->count("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                               "values (?, 3, '成品', 4, 2) returning RecNum",
                               {order});
        QVERIFY(order > 0 && line1 > 0 && line2 > 0);
    }
    void cleanupTestCase() { session.reset(); }

    // Which step makes which document under parameter 43.
    void members_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stockPoint");
        QTest::addColumn<QString>("document");  // kind|flags|number prefix; empty: none
        QTest::addColumn<QString>("total");
        // With 43 at 1 the issue and the return make documents, of type 19 and 18; with 43 at 2
        // only the use does, as type 19. The total column names the field on the order line that
        // the step adds to.
        QTest::newRow("43=1 prepare") << int(mmPrepare) << 1 << "" << "ZBAmount";
        QTest::newRow("43=1 issue") << int(mmIssue) << 1 << "19|7|LC" << "LYAmount";
        QTest::newRow("43=1 use") << int(mmUse) << 1 << "" << "SYAmount";
        QTest::newRow("43=1 return") << int(mmReturn) << 1 << "18|6|LR" << "TJAmount";
        QTest::newRow("43=2 issue") << int(mmIssue) << 2 << "" << "LYAmount";
        QTest::newRow("43=2 use") << int(mmUse) << 2 << "19|7|LC" << "SYAmount";
        QTest::newRow("43=2 return") << int(mmReturn) << 2 << "" << "TJAmount";
        QTest::newRow("43=0 issue") << int(mmIssue) << 0 << "" << "LYAmount";
    }
    void members()
    {
        QFETCH(int, kind);
        QFETCH(int, stockPoint);
        QFETCH(QString, document);
        QFETCH(QString, total);
        const auto step = static_cast<TMaterialMoveType>(kind);
        // The second line is left untyped and must leave nothing behind. The queries below would
        // show an extra row or log entry for it.
        const StepOutcome out = movement(step, 0, stockPoint).save(order, entries({{line1, "2"}, {line2, ""}}));
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        // ChangeFlag is the enum value itself, so reordering TMaterialMoveType would change the
        // meaning of rows already stored.
        QCOMPARE(text("select concat_ws('|', Amount, ChangeFlag, Notes, InputMan) from MadeChangeStuff"),
                 QStringLiteral("2.0000|%1|说明|ADMIN").arg(kind));
        // The date field shares the first two letters of the total, as LYAmount goes with LYDate.
        // Preparing 2 on top of 5 gives 7, while the other totals start at null and become 2.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', coalesce(%1, 0), (%2 is not null)::text) from MadeInfo_Stuff "
                                     "where RecNum = ?")
                          .arg(total, total.left(2) + QStringLiteral("Date")),
                      {line1}),
                 total == QStringLiteral("ZBAmount") ? QStringLiteral("7.0000|true") : QStringLiteral("2.0000|true"));
        const QString step0 = MaterialMoveTraitsOf(step).step;
        QCOMPARE(text("select string_agg(LogNote, ',') from MadeInfo_Log where ScRecNum = ?", {order}),
                 step0 + QStringLiteral("：雕像2MS 2 件"));
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '生产单' and c_remarks = ?",
                                {step0 + QStringLiteral("生产单号：SC001")}),
                 1);
        // When the step makes no document the query finds no row, and the empty text matches the
        // empty expectation.
        const QString made = text("select concat_ws('|', InOutType, InOutFlags, left(InOutNo, 2)) from StoreGoodsInOut "
                                  "where YewuCode = 'SC001'");
        QCOMPARE(made, document);
        if (!document.isEmpty()) {
            // The total of 21 is 2 pieces at the order line's price of 10.5.
            QCOMPARE(text("select concat_ws('|', PrintNum, SellMan, ZDMan, DJMoneys, StoreID) from StoreGoodsInOut"),
                     QStringLiteral("1|P6|ADMIN|21.0000|1"));
            QCOMPARE(text("select concat_ws('|', GoodsCode, Amount, SalePrice) from StoreGoodsInOutDetail"),
                     QStringLiteral("2|2.0000|10.5000"));
        }
    }

    // Nothing typed, 0 typed: nothing written; a negative quantity lowers the total.
    void emptyZeroAndNegative()
    {
        const MaterialMovement issue = movement(mmIssue, 0, 1);
        // Each save runs on its own copy of the movement, so nothing one save keeps in the object
        // can affect the next.
        StepOutcome out = MaterialMovement(issue).save(order, entries({{line1, ""}, {line2, "0"}}));
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("请输入本次领料数量后保存.."));
        QCOMPARE(session->count("select count(*) from MadeChangeStuff"), 0);
        out = MaterialMovement(issue).save(order, entries({{line1, "3"}, {line2, "0"}}));
        QVERIFY(out.done());
        out = MaterialMovement(issue).save(order, entries({{line1, "-2"}}));
        QVERIFY(out.done());
        // The dash shows that the total is still null: a typed zero is skipped, not written as 0.
        QCOMPARE(text("select coalesce(LYAmount::text, '-') from MadeInfo_Stuff where RecNum = ?", {line2}),
                 QStringLiteral("-"));
        // 3 issued and then -2 leaves 1 on the line.
        QCOMPARE(text("select LYAmount::text from MadeInfo_Stuff where RecNum = ?", {line1}), QStringLiteral("1.0000"));
        // The correction gets its own negative row in both tables; the earlier row of 3 is not
        // altered.
        QCOMPARE(text("select string_agg(b.Amount::text, ',' order by b.MXRecNum) from StoreGoodsInOutDetail b"),
                 QStringLiteral("3.0000,-2.0000"));
        QCOMPARE(text("select string_agg(Amount::text, ',' order by MXRecNum) from MadeChangeStuff"),
                 QStringLiteral("3.0000,-2.0000"));
    }

    // Parameter 42 = 1 limits the issue by what was prepared, on the locked totals.
    void limit_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("saved");
        // Line one has 5 prepared and nothing issued yet, so 5 just fits and 6 is one too many.
        // With 42 at 0 the same 6 goes through.
        QTest::newRow("42=1, within") << 1 << "5" << true;
        QTest::newRow("42=1, short") << 1 << "6" << false;
        QTest::newRow("42=0, more than prepared") << 0 << "6" << true;
    }
    void limit()
    {
        QFETCH(int, control);
        QFETCH(QString, quantity);
        QFETCH(bool, saved);
        const QList<MaterialMoveEntry> typed{{line1, *Decimal4::parse(quantity), {}}};
        const StepOutcome out = movement(mmIssue, control, 1).save(order, typed);
        QCOMPARE(out.done(), saved);
        if (!saved) {
            // The refusal names the goods by number and name, and neither the movement nor a stock
            // document may remain.
            QCOMPARE(out.message, QStringLiteral("商品编号/名称:S2/雕像2已备料数量不足,不能保存！"));
            QCOMPARE(session->count("select count(*) from MadeChangeStuff"), 0);
            QCOMPARE(session->count("select count(*) from StoreGoodsInOut"), 0);
        }
    }

    // The open column falls back by parameter 42.
    void openColumn()
    {
        QVERIFY(session->exec("update MadeInfo_Stuff set ZBAmount = null where RecNum = ?", {line1}));
        const auto open = [this](int control) {
            QSqlQuery q(session->dm().db());
            // linesSql takes the order key as its one bound value. Only the first row is read, so
            // the check also relies on line one coming first.
            q.prepare(movement(mmIssue, control, 0).linesSql());
            q.addBindValue(order);
            q.exec();
            q.next();
            return q.value(QStringLiteral("CYAmount")).toString();
        };
        // With nothing prepared, 42 at 1 leaves 0 open, while 42 at 0 falls back to the ordered
        // 10.
        QCOMPARE(open(1).toDouble(), 0.0);
        QCOMPARE(open(0).toDouble(), 10.0);
    }

    // Quantities at four places everywhere; the cost is the store's at that
    // moment; the stock falls by exactly the quantity, even below zero.
    void exactQuantitiesAndCost()
    {
        QVERIFY(receive(QStringLiteral("1")));
        // Cost and stock are read before the issue, because the issue itself changes the stock
        // they are worked out from.
        const QString cost = text("select fn_StoreNumber_CB(1, 2, '成品', 1.2345)::text");
        const QString before = text("select fn_StoreNumber_DQ(1, 2, '成品')::text");
        QVERIFY(movement(mmIssue, 0, 1).save(order, entries({{line1, "1.2345"}})).done());
        QCOMPARE(text("select Amount::text from MadeChangeStuff"), QStringLiteral("1.2345"));
        QCOMPARE(text("select LYAmount::text from MadeInfo_Stuff where RecNum = ?", {line1}), QStringLiteral("1.2345"));
        // Type 19 picks the issue and leaves out the receipt made above. Both costs are cast to
        // numeric, so 6 and 6.0000 compare as equal.
        QCOMPARE(text("select concat_ws('|', b.Amount, (b.CBPrice::numeric = ?::numeric)::text) from StoreGoodsInOutDetail b "
                      "join StoreGoodsInOut a on a.InOutRecnum = b.InOutRecnum where a.InOutType = 19",
                      {cost}),
                 QStringLiteral("1.2345|true"));
        // Before minus after must be the issued quantity: a stock of 1 goes to -0.2345.
        QCOMPARE(text("select (?::numeric - fn_StoreNumber_DQ(1, 2, '成品'))::text", {before}), QStringLiteral("1.2345"));
        QVERIFY(movement(mmIssue, 0, 1).save(order, entries({{line1, "100"}})).done());
        QVERIFY(text("select fn_StoreNumber_DQ(1, 2, '成品')::text").startsWith(QLatin1Char('-')));
    }

    // A series without a row numbers the document by its key.
    void numberFallsBackToTheKey()
    {
        // The row is kept in a temporary table, which is visible only on the session's own
        // connection.
        QVERIFY(session->exec("create temp table kept as select * from SetXuhaoNo where XuNo = 46"));
        QVERIFY(session->exec("delete from SetXuhaoNo where XuNo = 46"));
        const bool saved = movement(mmIssue, 0, 1).save(order, entries({{line1, "1"}})).done();
        // The series is put back before the result is checked, because a failing QVERIFY leaves
        // the function at once and later tests would then run without the row.
        QVERIFY(session->exec("insert into SetXuhaoNo select * from kept"));
        QVERIFY(session->exec("drop table kept"));
        QVERIFY(saved);
        QCOMPARE(text("select (InOutNo = InOutRecnum::text)::text from StoreGoodsInOut"), QStringLiteral("true"));
    }

    // A document that cannot be saved (no responsible person) undoes the whole step.
    void failingDocumentUndoesTheStep()
    {
        // The stock document needs a person, so this makes the save fail inside the document, not
        // in the step's own checks.
        QVERIFY(session->exec("update MadeInfoMaster set SellMan = null"));
        const StepOutcome out = movement(mmIssue, 0, 1).save(order, entries({{line1, "1"}}));
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(out.message, QStringLiteral("生产领料出错！"));
        QCOMPARE(session->count("select count(*) from MadeChangeStuff"), 0);
        // The total must be null again, not 0, and the log must be empty too: movement, total, log
        // and document stand or fall together.
        QCOMPARE(text("select coalesce(LYAmount::text, '-') from MadeInfo_Stuff where RecNum = ?", {line1}),
                 QStringLiteral("-"));
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ?", {order}), 0);
    }

    // An order no longer approved is refused.
    void unapprovedOrderRefused()
    {
        // The order is withdrawn after its keys were read, so the save has to test the state
        // itself and cannot rely on an earlier look-up.
        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = 2"));
        const StepOutcome out = movement(mmIssue, 0, 1).save(order, entries({{line1, "1"}}));
        QCOMPARE(out.message, QStringLiteral("该单号不存在或未审核！"));
        QCOMPARE(session->count("select count(*) from MadeChangeStuff"), 0);
    }

    // Eight workstations issue one piece each of five prepared: five pass.
    void concurrentIssues()
    {
        // The threads only count their outcomes; the comparisons are made on the test's thread
        // after all have ended.
        std::atomic<int> saved = 0, short_ = 0, other = 0;
        // The latch holds every thread until all eight have a connection, so the saves really
        // overlap. Its count must equal the number of threads, or the threads wait for ever or
        // start too early.
        std::latch start(8);
        QList<QThread*> threads;
        for (int i = 0; i < 8; ++i) {
            // i is captured by value because the loop goes on changing it. The rest is captured by
            // reference and lives on this stack, so the threads must end before the function
            // returns.
            threads << QThread::create([&, i] {
                const QString name = QStringLiteral("issue%1").arg(i);
                {
                    // A Qt database connection may be used only in the thread that opened it, so
                    // each thread opens its own under a unique name.
                    QSqlDatabase db = session->database().openConnection(name);
                    MaterialMovement step(db, mmIssue, {QStringLiteral("ADMIN"), 1, 1, {}});
                    start.arrive_and_wait();
                    const StepOutcome out = step.save(order, {{line1, *Decimal4::parse(QStringLiteral("1")), {}}});
                    if (out.done())
                        ++saved;
                    else if (out.message.endsWith(QStringLiteral("已备料数量不足,不能保存！")))
                        ++short_;
                    else
                        ++other;
                }
                // The inner block has ended by now, so the connection handle and the movement
                // using it are gone; Qt requires that before a connection is removed.
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* t : threads) {
            // The time limit of a minute turns a save stuck on a lock into a failure instead of a
            // hang.
            QVERIFY(t->wait(60000));
            delete t;
        }
        // With 5 prepared and one piece each, five saves fit and three are refused. The final
        // total of 5 shows that no save overwrote another's addition.
        QCOMPARE(saved.load(), 5);
        QCOMPARE(short_.load(), 3);
        QCOMPARE(other.load(), 0);
        QCOMPARE(text("select LYAmount::text from MadeInfo_Stuff where RecNum = ?", {line1}), QStringLiteral("5.0000"));
    }
};

// As the class is declared in this source file, its moc output has to be included below it.
VELMORA_TEST_MAIN(TestMaterialMovement)
#include "tst_material_movement.moc"
