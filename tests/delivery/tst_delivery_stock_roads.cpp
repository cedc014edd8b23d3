// Every road that puts a document on its way out of the store again
// (dispatched, delivered, its approval and dispatch put back) tests its
// stock as a dispatch does, against the real database: on a stock another
// document's dispatch has used up each road is refused with the dispatch's
// words and writes nothing, with stock enough it goes; and the road of a
// sale sent out in two cars, one failed and the other cancelled, whose
// failed car is corrected to delivered after six other sales took the six
// pieces, repeated by two racing stations, never sends out a seventh.

#include "delivery/DeliveryWorkflow.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <memory>

namespace {
DeliveryResultInput Result(DeliveryResultInput::Result result)
{
    DeliveryResultInput in;
    in.result = result;
    in.plate = QStringLiteral("闽A001");
    in.driver = QStringLiteral("D1");
    if (result == DeliveryResultInput::Done)
        in.doneDate = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    else
        in.reason = QStringLiteral("客户不在家");
    return in;
}
} // namespace

class TestDeliveryStockRoads : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int nextGoods = 10;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    double freeStock(int goods)
    {
        return session->value(QStringLiteral("select fn_StoreNumber_SH(1, ?, '成品')"), {goods}).toDouble();
    }

    // A goods item of its own with `stock` pieces in store 1 (an approved
    // receipt); its code.
    int goodsWithStock(int stock)
    {
        const int goods = ++nextGoods;
        const QString receipt = QStringLiteral("IN-%1").arg(goods);
        if (!exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag) "
                                 "values (?, ?, '铜像', ?, 0)"),
                  {goods, QStringLiteral("G%1").arg(goods), QStringLiteral("M%1").arg(goods)})
            || !exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                    "values (?, 0, 4, 1)"),
                     {receipt})
            || !exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                    "select InOutRecnum, ?, ? from StoreGoodsInOut where InOutNo = ?"),
                     {goods, stock, receipt}))
            return 0;
        return goods;
    }
    // A printed document of one piece that asks for delivery or pick-up: a
    // sales issue, a purchase return (an in line of -1) or a transfer from
    // store 1 (its out row) to store 2.
    bool add(const QString& number, int kind, int goods)
    {
        const auto row = [&](int flags, int store, int amount) {
            const int key = session
                                ->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, "
                                                       "StoreID, InOutDate, ZDMan, YewuFlag, UserName, PrintDate, "
                                                       "SonghuoDate) values (?, ?, ?, ?, localtimestamp, 'ADMIN', 1, "
                                                       "'林晓', localtimestamp, '2026-03-01 10:00') returning InOutRecnum"),
                                        {number, kind, flags | 2, store})
                                .toInt();
            return key && exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                              "values (?, ?, ?)"),
                               {key, goods, amount});
        };
        if (kind == 2)
            return row(1, 1, 1) && row(0, 2, 1);
        return kind == 12 ? row(0, 1, -1) : row(1, 1, 1);
    }
    static QList<int> jobsOf(QSqlDatabase conn, const QString& number)
    {
        QList<int> jobs;
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("select DelID from CarDelivery where InOutNo = ? order by DelID"));
        q.addBindValue(number);
        if (q.exec())
            while (q.next())
                jobs << q.value(0).toInt();
        return jobs;
    }
    // What a road may write about a document: its rows' delivery columns,
    // its jobs and their porters, and the log.
    QString written(const QString& number)
    {
        return text(QStringLiteral(
                   "select coalesce((select string_agg(concat_ws('|', InOutRecnum, SongHuoCheckDate, SongHuoCheckMan, "
                   "SongHuoPdDate, SongHuoPdMan, SongDaoDate, QueRenDate, QuxiaoDate, SonghuoDate, xmin), ';' "
                   "order by InOutRecnum) from StoreGoodsInOut where InOutNo = ?), '') || '#' || "
                   "coalesce((select string_agg(concat_ws('|', DelID, DelFlag, ResultDate, ResultMan, NextDate, "
                   "NoSuceeNote, UpdateMan, UpdateDate, xmin), ';' order by DelID) from CarDelivery where InOutNo = ?), "
                   "'') || '#' || (select count(*) from CarDelivery_Detail d join CarDelivery j using (DelID) "
                   "where j.InOutNo = ?) || '#' || (select count(*) from z_sys_log)"),
                    {number, number, number});
    }

    // One step on a document: "dispatch" (one car), "dispatch2" (two
    // cars), "fail N" / "done N" (settle its N-th job), "change-fail N" /
    // "change-done N" (配送修改 of it), "cancel N" (配送取消 of that job),
    // "cancel-doc" (of every open job of the document), "legacy-reset" (the
    // document sent back to approval and dispatch while a job of it stays
    // open, as a cancellation by job once left it).  Its message: empty
    // when it was done.
    QString step(QSqlDatabase conn, const QString& number, const QString& action)
    {
        DeliveryWorkflow workflow(conn, QStringLiteral("U1"));
        const QString verb = action.section(u' ', 0, 0);
        const int job = jobsOf(conn, number).value(action.section(u' ', 1).toInt());
        if (verb.startsWith(QLatin1String("dispatch"))) {
            const QList<DispatchDocument> docs = workflow.dispatchDocuments({number});
            if (docs.size() != 1)
                return QStringLiteral("not listed");
            const QList<DispatchCar> cars{{QStringLiteral("闽A001"), {}, QStringLiteral("D1")},
                                          {QStringLiteral("闽A002"), {}, QStringLiteral("D1")}};
            const DispatchResult r = workflow.dispatch(
                DeliveryWorkflow::variant(DeliveryWorkflow::classOfKind(docs.first().inOutType)), docs,
                cars.mid(0, verb == QLatin1String("dispatch2") ? 2 : 1), {QStringLiteral("P1")});
            if (r.refused())
                return r.refusal;
            return r.steps.allDone() ? QString() : DeliveryWorkflow::dispatchMessage(r, false);
        }
        StepOutcome out;
        if (verb == QLatin1String("fail") || verb == QLatin1String("done")) {
            out = workflow.settle(job, Result(verb == QLatin1String("done") ? DeliveryResultInput::Done
                                                                            : DeliveryResultInput::Failed),
                                  DeliveryResultUse::SettleDelivery);
        } else if (verb == QLatin1String("change-fail") || verb == QLatin1String("change-done")) {
            out = workflow.change(job, Result(verb == QLatin1String("change-done") ? DeliveryResultInput::Done
                                                                                   : DeliveryResultInput::Failed));
        } else if (verb == QLatin1String("cancel") || verb == QLatin1String("cancel-doc")) {
            const bool byDocument = verb == QLatin1String("cancel-doc");
            const DeliveryStepResult r = workflow.cancel({{job, QString::number(job), number}}, byDocument);
            return r.allDone() ? QString() : QStringLiteral("not cancelled");
        } else if (verb == QLatin1String("legacy-reset")) {
            return exec(QStringLiteral("update StoreGoodsInOut set SongHuoCheckDate = null, SongHuoCheckMan = null, "
                                       "SongHuoPdDate = null, SongHuoPdMan = null where InOutNo = ?"),
                        {number})
                       ? QString()
                       : QStringLiteral("not reset");
        } else {
            return QStringLiteral("no such step ") + action;
        }
        if (out.status == StepOutcome::Failed)
            return out.message + QLatin1Char(' ') + out.error.text();
        return out.done() ? QString() : out.message;
    }
    QString step(const QString& number, const QString& action) { return step(db(), number, action); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                    "('P1', '张三', 32, 1), ('D1', '钱七', 1, 1), ('U1', '操作员一', 0, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                    "('闽A001', '厢式货车', 'D1', 0), ('闽A002', '平板车', 'D1', 0)")));
    }

    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        for (int id : {35, 36, 37, 38, 39, 40})
            session->dm().SysParams[size_t(id)] = 0;
        // a sales issue is tested at dispatch (a pick-up always)
        session->dm().SysParams[36] = 2;
    }

    void cleanupTestCase() { session.reset(); }

    // A document X of one piece goes through `before` and gives back what
    // it held; another sale then takes the one piece in stock by its
    // dispatch; the road's step on X is refused with the dispatch's words
    // and writes nothing.  With a second piece in stock it goes.
    void roadsTestStock_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("road");
        const struct
        {
            const char* name;
            int kind;
            QStringList before;
            const char* road;
        } roads[] = {
            {"送货派工 of a sale", 16, {}, "dispatch"},
            {"送货派工 again after 配送取消 by job", 16, {"dispatch", "cancel 0"}, "dispatch"},
            {"送货派工 again after 配送取消 by document", 16, {"dispatch2", "cancel-doc 0"}, "dispatch"},
            {"送货派工 again after 未送到", 16, {"dispatch", "fail 0"}, "dispatch"},
            {"配送修改 未送到 to 已送到, the other car cancelled", 16, {"dispatch2", "fail 0", "cancel 1"},
             "change-done 0"},
            {"配送修改 未送到 to 已送到", 16, {"dispatch", "fail 0"}, "change-done 0"},
            {"配送修改 已送到 to 未送到 and back", 16, {"dispatch", "done 0", "change-fail 0"}, "change-done 0"},
            {"送达核算 已送到 of a job left open on a document sent back", 16, {"dispatch", "legacy-reset"}, "done 0"},
            {"拉货派工 of a transfer", 2, {}, "dispatch"},
            {"配送修改 未拉回 to 已拉回 of a transfer", 2, {"dispatch", "fail 0"}, "change-done 0"},
            {"配送修改 未拉回 to 已拉回 of a purchase return", 12, {"dispatch", "fail 0"}, "change-done 0"},
        };
        for (const auto& r : roads)
            QTest::newRow(r.name) << r.kind << r.before << QString::fromUtf8(r.road);
    }
    void roadsTestStock()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, before);
        QFETCH(QString, road);
        for (int stock : {1, 2}) {
            const int goods = goodsWithStock(stock);
            QVERIFY(goods > 0);
            const QString x = QStringLiteral("X%1").arg(goods), y = QStringLiteral("Y%1").arg(goods);
            QVERIFY(add(x, kind, goods));
            QVERIFY(add(y, 16, goods));
            for (const QString& s : before)
                QCOMPARE(step(x, s), QString());
            // X holds nothing now; Y takes the first piece
            QCOMPARE(freeStock(goods), double(stock));
            QCOMPARE(step(y, QStringLiteral("dispatch")), QString());
            QCOMPARE(freeStock(goods), double(stock - 1));

            const QString was = written(x);
            const QString message = step(x, road);
            if (stock == 2) {
                QCOMPARE(message, QString());
                QVERIFY(written(x) != was);
            } else {
                QCOMPARE(message, QStringLiteral("单号：%1可派剩余库存不足商品（铜像M%2），不能派单！").arg(x).arg(goods));
                QCOMPARE(written(x), was);
            }
            QCOMPARE(freeStock(goods), 0.0);
        }
    }

    // The road, repeated by two stations racing for the last piece:
    // a sale sent out in two cars, one car failed and the other's job
    // cancelled, gives its piece back; five other sales take five of the
    // six pieces; then one station corrects the failed car to delivered
    // while another dispatches a seventh sale.  Exactly one of them goes,
    // the other is refused for stock; the six pieces go out, never seven.
    void sevenOnSixEndsAtSix()
    {
        for (int round = 0; round < 6; ++round) {
            const int goods = goodsWithStock(6);
            QVERIFY(goods > 0);
            const QString first = QStringLiteral("S%1-1").arg(goods);
            QVERIFY(add(first, 16, goods));
            QCOMPARE(step(first, QStringLiteral("dispatch2")), QString());
            QCOMPARE(step(first, QStringLiteral("fail 0")), QString());
            QCOMPARE(step(first, QStringLiteral("cancel 1")), QString());
            QCOMPARE(freeStock(goods), 6.0);
            for (int i = 2; i <= 6; ++i) {
                const QString other = QStringLiteral("S%1-%2").arg(goods).arg(i);
                QVERIFY(add(other, 16, goods));
                QCOMPARE(step(other, QStringLiteral("dispatch")), QString());
            }
            const QString seventh = QStringLiteral("S%1-7").arg(goods);
            QVERIFY(add(seventh, 16, goods));
            QCOMPARE(freeStock(goods), 1.0);

            QString messages[2];
            QList<QThread*> threads;
            for (int t = 0; t < 2; ++t) {
                threads << QThread::create([&, t] {
                    const QString name = QStringLiteral("station%1").arg(t);
                    {
                        QSqlDatabase conn = session->database().openConnection(name);
                        messages[t] = t == 0 ? step(conn, first, QStringLiteral("change-done 0"))
                                             : step(conn, seventh, QStringLiteral("dispatch"));
                        conn.close();
                    }
                    QSqlDatabase::removeDatabase(name);
                });
            }
            for (QThread* thread : threads)
                thread->start();
            for (QThread* thread : threads) {
                QVERIFY(thread->wait(120000));
                delete thread;
            }
            const int went = int(messages[0].isEmpty()) + int(messages[1].isEmpty());
            QVERIFY2(went == 1, qPrintable(messages[0] + QLatin1Char('/') + messages[1]));
            const QString refused = messages[0].isEmpty() ? messages[1] : messages[0];
            QVERIFY2(refused.contains(QStringLiteral("可派剩余库存不足商品")), qPrintable(refused));
            QCOMPARE(freeStock(goods), 0.0);
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutNo like ? "
                                          "and a.InOutFlags & 20 = 0")
                               + DeliveryWorkflow::onItsWay(),
                           {QStringLiteral("S%1-%").arg(goods)}),
                     6);
        }
    }
};

VELMORA_TEST_MAIN(TestDeliveryStockRoads)
#include "tst_delivery_stock_roads.moc"
