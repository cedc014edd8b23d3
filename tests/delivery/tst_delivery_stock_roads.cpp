// Every road that puts a document on its way out of the store again
// (dispatched, delivered, its approval and dispatch put back) tests its
// stock as a dispatch does, against the real database: on a stock another
// document's dispatch has used up each road is refused with the dispatch's
// words and writes nothing, with stock enough it goes; and the road of a
// sale sent out in two cars, one failed and the other cancelled, whose
// failed car is corrected to delivered after six other sales took the six
// pieces, repeated by two racing stations, never sends out a seventh.
// Goods on their way out are held in one place: what the delivery and the
// installation roads hold counts against both, a document is tested on its
// quantities summed per goods, an approval leaves what others hold, and a
// document on its way stays as it went (no modify, split or delete, no
// privileged edit of the wish it went by) until its dispatch is cancelled;
// a sale one of whose cars has delivered stays on its way out, however its
// other car's job ends.  A split document's old jobs deliver nothing:
// its goods travel under its pieces.

#include "delivery/DeliveryWorkflow.h"
#include "sales/SalesKinds.h"
#include "sales/SalesPrivilegedEdit.h"
#include "sales/SalesSplit.h"
#include "sales/SalesSteps.h"
#include "service/InstallationWorkflow.h"
#include "warehouse/StockDocumentService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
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
    // A sales issue of `amounts` (one line each) of one goods in store 1 that
    // asks for delivery and installation; printed unless told otherwise.
    int sale(const QString& number, int goods, const QList<int>& amounts, bool printed = true)
    {
        const int key = session
                            ->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                                   "InOutDate, ZDMan, YewuFlag, UserName, PrintDate, SonghuoDate) "
                                                   "values (?, 16, ?, 1, localtimestamp, 'ADMIN', 3, '林晓', "
                                                   "case when ? then localtimestamp end, '2026-03-01 10:00') "
                                                   "returning InOutRecnum"),
                                    {number, printed ? 3 : 1, printed})
                            .toInt();
        for (int amount : amounts)
            if (!exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                     "values (?, ?, ?, 100)"),
                      {key, goods, amount}))
                return 0;
        return key;
    }
    // A printed sale of `amount` pieces (one line) of a goods of its own
    // with `stock` pieces in store 1; its number, `prefix` + the goods (set
    // in `goods`), empty when not made.
    QString saleOfItsOwn(const QString& prefix, int stock, int amount, int& goods)
    {
        goods = goodsWithStock(stock);
        const QString number = prefix + QString::number(goods);
        return goods > 0 && sale(number, goods, {amount}) ? number : QString();
    }
    int keyOf(const QString& number)
    {
        return session->value(QStringLiteral("select InOutRecnum from StoreGoodsInOut where InOutNo = ? and InOutType = 16"),
                              {number})
            .toInt();
    }
    // Pieces on their way out of store 1 beyond its balance, per goods, as
    // the documents give them: none, whatever the roads did.
    QString piecesOutBeyondStock()
    {
        return text(QStringLiteral(
            "select coalesce(string_agg(g || ':' || held || '>' || stock, ' '), '') from ("
            "select b.GoodsCode as g, sum(greatest(case when a.InOutFlags & 1 = 1 then b.Amount else -b.Amount end, 0)) "
            "as held, (select coalesce(sum(CurrNumber), 0) from StoreGoodsShu s where s.StoreID = 1 "
            "and s.GoodsCode = b.GoodsCode) as stock "
            "from StoreGoodsInOut a join StoreGoodsInOutDetail b using (InOutRecnum) "
            "where a.StoreID = 1 and a.InOutFlags & 20 = 0 and (a.SongHuoPdDate is not null "
            "or a.SongDaoDate is not null or a.QueRenDate is not null or a.YewuFlag & 128 = 128) "
            "group by b.GoodsCode) t where held > stock"));
    }
    // Everything a step may write about the sales of one goods: their rows,
    // lines, jobs and installation orders.
    QString salesOf(int goods)
    {
        return text(QStringLiteral(
                        "select coalesce(string_agg(concat_ws('|', a.InOutRecnum, a.InOutNo, a.InOutFlags, a.YewuFlag, "
                        "a.xmin, (select string_agg(concat_ws(',', b.MXRecNum, b.Amount, b.xmin), ';' order by b.MXRecNum) "
                        "from StoreGoodsInOutDetail b where b.InOutRecnum = a.InOutRecnum), "
                        "(select count(*) from CarDelivery j where j.InOutNo = a.InOutNo), "
                        "(select count(*) from FixRepInfo f where f.DanjuCode = a.InOutNo)), ' ' order by a.InOutRecnum), '') "
                        "from StoreGoodsInOut a where a.InOutType = 16 and exists (select 1 from StoreGoodsInOutDetail b "
                        "where b.InOutRecnum = a.InOutRecnum and b.GoodsCode = ?)"),
                    {goods});
    }
    StockDocumentService sales(QSqlDatabase conn)
    {
        StockDocSettings settings;
        settings.operatorId = QStringLiteral("ADMIN");
        return StockDocumentService(conn, sdSalesIssue, settings);
    }
    static InstallationRules installRules()
    {
        InstallationRules r;
        r.target = 3;       // neither department nor installers asked for
        r.needsChecked = 2; // the stock test of sales issues
        return r;
    }
    // The steps of the sale itself: "install" (安装分派), "install-cancel"
    // (分派取消), "modify" (its quantity raised by one), "split" (one piece
    // now, the rest later), "approve", "delete".  Empty when done.
    QString saleStep(QSqlDatabase conn, const QString& number, const QString& action)
    {
        const int key = keyOf(number);
        const QList<InstallDocumentRef> docs{{number, 16, key}};
        InstallationWorkflow installation(conn, QStringLiteral("ADMIN"), QStringLiteral("T1"), installRules());
        if (action == QLatin1String("install")) {
            const InstallStepResult r = installation.dispatch(docs, -1, {});
            return r.allDone() ? QString() : InstallationWorkflow::dispatchMessage(r);
        }
        if (action == QLatin1String("install-cancel")) {
            const InstallStepResult r = installation.cancel(docs);
            return r.allDone() ? QString() : QStringLiteral("not cancelled");
        }
        StepOutcome out;
        if (action == QLatin1String("modify")) {
            StockDocument doc;
            doc.key = key;
            doc.number = number;
            doc.storeId = 1;
            doc.clientId = 1;
            doc.sellMan = QStringLiteral("P1");
            doc.yewuFlag = 3;
            QSqlQuery q(conn);
            q.prepare(QStringLiteral("select GoodsCode, Amount::text from StoreGoodsInOutDetail where InOutRecnum = ? "
                                     "order by MXRecNum"));
            q.addBindValue(key);
            if (!q.exec())
                return q.lastError().text();
            while (q.next()) {
                DocumentLine line;
                line.goodsCode = q.value(0).toInt();
                line.amount = *Decimal4::parse(q.value(1).toString()) + Decimal4::parse(QStringLiteral("1")).value();
                line.salePrice = Decimal4::parse(QStringLiteral("100")).value();
                doc.lines << line;
            }
            out = sales(conn).save(doc);
        } else if (action == QLatin1String("split")) {
            SplitRequest r;
            r.key = key;
            r.batch.storeId = 1;
            r.remainder.storeId = 1;
            r.batch.delivery = r.remainder.delivery = true;
            r.quantities = {QStringLiteral("1")};
            out = SalesSplit::split(conn, r, QStringLiteral("ADMIN"));
        } else if (action.startsWith(QLatin1String("privileged"))) {
            // 特权修改 of the header: the note, and a wish taken away when asked
            SalesCorrection c;
            c.key = key;
            c.clientId = 1;
            c.sellMan = QStringLiteral("P1");
            c.note = QStringLiteral("改");
            c.delivery = action != QLatin1String("privileged-no-delivery");
            c.installation = action != QLatin1String("privileged-no-installation");
            out = SalesPrivilegedEdit::save(conn, c, QStringLiteral("ADMIN"));
        } else if (action == QLatin1String("approve")) {
            out = sales(conn).approve({key});
        } else if (action == QLatin1String("delete")) {
            out = sales(conn).remove({key});
        } else {
            return QStringLiteral("no such step ") + action;
        }
        if (out.status == StepOutcome::Failed)
            return out.message + QLatin1Char(' ') + out.error.text();
        return out.done() ? QString() : out.message;
    }
    // A step of either family: the sale's own or the delivery road's.
    QString anyStep(const QString& number, const QString& action)
    {
        static const QStringList own{QStringLiteral("install"), QStringLiteral("install-cancel"),
                                     QStringLiteral("modify"), QStringLiteral("split"),
                                     QStringLiteral("approve"), QStringLiteral("delete")};
        return own.contains(action) || action.startsWith(QLatin1String("privileged")) ? saleStep(db(), number, action)
                                                                                       : step(number, action);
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
    // cars), "approve-delivery" (配送审批 of a sale), "fail N" / "done N" (settle its N-th job), "change-fail N" /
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
        } else if (verb == QLatin1String("approve-delivery")) {
            const DeliveryStepResult r = workflow.approve({{number, 16}});
            return r.allDone() ? QString() : DeliveryWorkflow::approvalMessage(r);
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
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                    "overriding system value values (1, 'C1', '一号门店', 1)")));
    }

    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        for (int id : {35, 36, 37, 38, 39, 40})
            session->dm().SysParams[size_t(id)] = 0;
        // a sales issue is tested at dispatch (a pick-up always)
        session->dm().SysParams[36] = 2;
        RegisterSalesKinds();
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

    // The issue's road, repeated by two stations racing for the last piece:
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

    // One free stock for every road: sale A goes out first (when it has
    // lines), then sale B of the same goods on one piece or two; what the
    // delivery and installation roads hold counts against both, a
    // document's lines count as their sum, and a document on both roads
    // holds its piece once.
    void oneFreeStock_data()
    {
        QTest::addColumn<int>("stock");
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QStringList>("firstRoads");
        QTest::addColumn<QList<int>>("second");
        QTest::addColumn<QString>("secondRoad");
        QTest::addColumn<bool>("secondGoes");
        const QStringList delivered{QStringLiteral("dispatch")}, installed{QStringLiteral("install")};
        QTest::newRow("delivered, then installed") << 1 << QList<int>{1} << delivered << QList<int>{1}
                                                   << QStringLiteral("install") << false;
        QTest::newRow("installed, then delivered") << 1 << QList<int>{1} << installed << QList<int>{1}
                                                   << QStringLiteral("dispatch") << false;
        QTest::newRow("installed twice") << 1 << QList<int>{1} << installed << QList<int>{1}
                                         << QStringLiteral("install") << false;
        QTest::newRow("installed, then delivered, on two pieces") << 2 << QList<int>{1} << installed << QList<int>{1}
                                                                  << QStringLiteral("dispatch") << true;
        QTest::newRow("two lines on one piece, delivered") << 1 << QList<int>{} << QStringList{} << QList<int>{1, 1}
                                                           << QStringLiteral("dispatch") << false;
        QTest::newRow("two lines on one piece, installed") << 1 << QList<int>{} << QStringList{} << QList<int>{1, 1}
                                                           << QStringLiteral("install") << false;
        QTest::newRow("two lines on two pieces, delivered") << 2 << QList<int>{} << QStringList{} << QList<int>{1, 1}
                                                            << QStringLiteral("dispatch") << true;
        QTest::newRow("one sale delivered and installed") << 1 << QList<int>{} << QStringList{} << QList<int>{1}
                                                          << QStringLiteral("dispatch install") << true;
    }
    void oneFreeStock()
    {
        QFETCH(int, stock);
        QFETCH(QList<int>, first);
        QFETCH(QStringList, firstRoads);
        QFETCH(QList<int>, second);
        QFETCH(QString, secondRoad);
        QFETCH(bool, secondGoes);
        session->dm().SysParams[50] = 2;
        const int goods = goodsWithStock(stock);
        QVERIFY(goods > 0);
        const QString a = QStringLiteral("A%1").arg(goods), b = QStringLiteral("B%1").arg(goods);
        if (!first.isEmpty()) {
            QVERIFY(sale(a, goods, first));
            for (const QString& road : firstRoads)
                QCOMPARE(anyStep(a, road), QString());
        }
        QVERIFY(sale(b, goods, second));
        QString message;
        for (const QString& road : secondRoad.split(u' '))
            if (message.isEmpty())
                message = anyStep(b, road);
        if (secondGoes)
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(QStringLiteral("单号：%1可派剩余库存不足商品").arg(b)), qPrintable(message));
        QCOMPARE(piecesOutBeyondStock(), QString());
    }

    // A sale on its way out stays as it went: modify, split, delete and a
    // privileged edit taking away the wish it went by are refused and write
    // nothing (its other header fields stay editable); once its dispatch is
    // cancelled they go.
    void onItsWayHeldStill_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("words");
        QTest::newRow("delivered, modified") << "dispatch" << "cancel-doc 0" << "modify" << "修改";
        QTest::newRow("delivered, split") << "dispatch" << "cancel-doc 0" << "split" << "分批";
        QTest::newRow("delivered, deleted") << "dispatch" << "cancel-doc 0" << "delete" << "删除";
        QTest::newRow("installed, split") << "install" << "install-cancel" << "split" << "分批";
        QTest::newRow("installed, deleted") << "install" << "install-cancel" << "delete" << "删除";
        QTest::newRow("delivered, delivery unwished")
            << "dispatch" << "cancel-doc 0" << "privileged-no-delivery" << "修改";
        QTest::newRow("installed, installation unwished")
            << "install" << "install-cancel" << "privileged-no-installation" << "修改";
    }
    void onItsWayHeldStill()
    {
        QFETCH(QString, road);
        QFETCH(QString, cancel);
        QFETCH(QString, operation);
        QFETCH(QString, words);
        session->dm().SysParams[50] = 2;
        const int goods = goodsWithStock(3);  // the modified sale's 3 too
        QVERIFY(goods > 0);
        const QString s = QStringLiteral("S%1").arg(goods);
        // a sale is modified only before it is printed, and dispatched either way
        QVERIFY(sale(s, goods, {2}, operation != QLatin1String("modify")));
        QCOMPARE(anyStep(s, road), QString());
        const QString before = salesOf(goods);
        QCOMPARE(anyStep(s, operation), OnItsWayRefusal(words));
        QCOMPARE(salesOf(goods), before);
        QCOMPARE(piecesOutBeyondStock(), QString());
        if (operation.startsWith(QLatin1String("privileged"))) {
            QCOMPARE(anyStep(s, QStringLiteral("privileged")), QString());
            QCOMPARE(session->text(QStringLiteral("select Note from StoreGoodsInOut where InOutNo = ?"), {s}),
                     QStringLiteral("改"));
        }

        QCOMPARE(anyStep(s, cancel), QString());
        QCOMPARE(anyStep(s, operation), QString());
        QCOMPARE(piecesOutBeyondStock(), QString());
    }

    // An approved document whose job is still open keeps the wish it went
    // by (the job would show in no list of its road); once the job is
    // settled or cancelled the wish goes.
    void openJobKeepsItsWish_data()
    {
        QTest::addColumn<QString>("roads");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("release");
        QTest::newRow("delivery open, approved")
            << "dispatch approve" << "privileged-no-delivery" << true << "cancel-doc 0";
        QTest::newRow("delivery settled, approved")
            << "dispatch approve done" << "privileged-no-delivery" << false << "";
        QTest::newRow("installation open, approved")
            << "install approve" << "privileged-no-installation" << true << "install-cancel";
    }
    void openJobKeepsItsWish()
    {
        QFETCH(QString, roads);
        QFETCH(QString, operation);
        QFETCH(bool, held);
        QFETCH(QString, release);
        session->dm().SysParams[50] = 2;
        const int goods = goodsWithStock(2);
        QVERIFY(goods > 0);
        const QString s = QStringLiteral("W%1").arg(goods);
        QVERIFY(sale(s, goods, {2}, true));
        for (const QString& road : roads.split(u' '))
            QCOMPARE(anyStep(s, road), QString());
        if (held) {
            const QString before = salesOf(goods);
            QCOMPARE(anyStep(s, operation), OnItsWayRefusal(QStringLiteral("修改")));
            QCOMPARE(salesOf(goods), before);
            QCOMPARE(anyStep(s, release), QString());
        }
        QCOMPARE(anyStep(s, operation), QString());
    }

    // A sale of 5 on two cars stays dispatched while a car has delivered or
    // is still on the road, whatever ends the other car's job and in which
    // order: its 5 pieces stay held, no list offers it for dispatch, and
    // 删除 and 特权删除 are refused with the one-car words, writing nothing.
    // Once every car has ended without delivering (or a delivery is
    // corrected away) it goes back to dispatch with its pieces free.
    void deliveredCarKeepsTheSale_data()
    {
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<bool>("dispatched");
        QTest::addColumn<bool>("delivered");
        const struct
        {
            const char* name;
            QStringList ends;
            bool dispatched, delivered;
        } rows[] = {
            {"car 1 delivered, car 2 cancelled by job", {"done 0", "cancel 1"}, true, true},
            {"car 1 delivered, car 2 cancelled by document", {"done 0", "cancel-doc 1"}, true, true},
            {"car 1 delivered, car 2 not delivered", {"done 0", "fail 1"}, true, false},
            {"car 2 not delivered, car 1 delivered", {"fail 1", "done 0"}, true, false},
            {"car 2 cancelled by job, car 1 delivered", {"cancel 1", "done 0"}, true, true},
            {"both delivered, car 1 corrected to not delivered", {"done 0", "done 1", "change-fail 0"}, true, false},
            {"both not delivered, car 1 corrected to delivered", {"fail 0", "fail 1", "change-done 0"}, true, false},
            {"car 1 delivered then corrected to not delivered, car 2 cancelled",
             {"done 0", "cancel 1", "change-fail 0"}, false, false},
            {"both cancelled by job", {"cancel 1", "cancel 0"}, false, false},
            {"both cancelled by document", {"cancel-doc 0"}, false, false},
            {"both not delivered", {"fail 0", "fail 1"}, false, false},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.ends << r.dispatched << r.delivered;
    }
    void deliveredCarKeepsTheSale()
    {
        QFETCH(QStringList, ends);
        QFETCH(bool, dispatched);
        QFETCH(bool, delivered);
        int goods = 0;
        const QString s = saleOfItsOwn(QStringLiteral("K"), 100, 5, goods);
        QVERIFY(!s.isEmpty());
        QCOMPARE(step(s, QStringLiteral("dispatch2")), QString());
        QCOMPARE(freeStock(goods), 95.0);
        for (const QString& end : ends)
            QCOMPARE(step(s, end), QString());

        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutNo = ?")
                           + DeliveryWorkflow::dispatched(),
                       {s}),
                 int(dispatched));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutNo = ?")
                           + DeliveryWorkflow::readyForDispatch(0, 0),
                       {s}),
                 int(!dispatched));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutNo = ?")
                           + DeliveryWorkflow::delivered(),
                       {s}),
                 int(delivered));
        QCOMPARE(freeStock(goods), dispatched ? 95.0 : 100.0);
        if (!dispatched)
            return;
        // never cancelled: the document did not leave its dispatch
        QCOMPARE(text(QStringLiteral("select coalesce(QuxiaoDate::text, '') from StoreGoodsInOut where InOutNo = ?"),
                      {s}),
                 QString());

        // the sale, its jobs, the log and the goods' balances
        const auto books = [&] {
            return salesOf(goods) + written(s)
                   + text(QStringLiteral("select string_agg(concat_ws('|', StoreID, GoodsState, CurrNumber, xmin), ' ') "
                                         "from StoreGoodsShu where GoodsCode = ?"),
                          {goods});
        };
        const QString before = books();
        QCOMPARE(anyStep(s, QStringLiteral("delete")), OnItsWayRefusal(QStringLiteral("删除")));
        QCOMPARE(books(), before);
        // 特权删除 of the sales query
        const StepOutcome privileged = SalesSteps::ofLogin().remove({keyOf(s), {}});
        QCOMPARE(privileged.message, OnItsWayRefusal(QStringLiteral("删除")));
        QCOMPARE(books(), before);
        QCOMPARE(freeStock(goods), 95.0);
    }

    // A sale whose cars all failed is deleted; its failed job corrected to
    // delivered would deliver goods of no document: refused, nothing written.
    void deliveredForGoneDocumentRefused()
    {
        const int goods = goodsWithStock(5);
        QVERIFY(goods > 0);
        const QString s = QStringLiteral("G%1").arg(goods);
        QVERIFY(sale(s, goods, {5}));
        for (const char* action : {"dispatch2", "fail 0", "fail 1", "delete"})
            QCOMPARE(anyStep(s, QString::fromUtf8(action)), QString());
        const QString before = written(s);
        QCOMPARE(step(s, QStringLiteral("change-done 0")), QStringLiteral("该单据已不存在！"));
        QCOMPARE(written(s), before);
        QCOMPARE(freeStock(goods), 5.0);
    }

    // A sale of 2 on two cars, neither delivered (or one car's job left
    // open on a document sent back), is split; its jobs stay with the
    // split source.  A road to delivered of such a job, and the delivery
    // approval of the source, is refused and writes nothing: the goods
    // travel under the pieces.  A not-delivered or cancelled result stays
    // as it was.  Either way the pieces are approved, dispatched and
    // delivered as any sale.
    void splitAwayNotDelivered_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("refusal");
        const QStringList bothFailed{"dispatch2", "fail 0", "fail 1"};
        const QStringList oneOpen{"dispatch2", "fail 0", "legacy-reset"};
        const QString split = SupersededRefusal(QStringLiteral("送达核算"));
        const QString notApproved = QStringLiteral("已审批 0 张单据。\n以下单据已被他人审批或已不存在，未再审批：");
        QTest::newRow("配送修改 未送到 to 已送到") << bothFailed << "change-done 0" << split;
        QTest::newRow("配送修改 of the other car to 已送到") << bothFailed << "change-done 1" << split;
        QTest::newRow("送达核算 已送到 of the job left open") << oneOpen << "done 1" << split;
        QTest::newRow("配送审批 of the source") << bothFailed << "approve-delivery" << notApproved;
        QTest::newRow("配送修改 未送到 again") << bothFailed << "change-fail 0" << QString();
        QTest::newRow("送达核算 未送到 of the job left open") << oneOpen << "fail 1" << QString();
        QTest::newRow("配送取消 of the job left open") << oneOpen << "cancel 1" << QString();
        QTest::newRow("配送取消 by document of the job left open") << oneOpen << "cancel-doc 1" << QString();
    }
    void splitAwayNotDelivered()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, road);
        QFETCH(QString, refusal);
        int goods = 0;
        const QString s = saleOfItsOwn(QStringLiteral("Z"), 2, 2, goods);
        QVERIFY(!s.isEmpty());
        for (const QString& b : before)
            QCOMPARE(step(s, b), QString());
        QCOMPARE(anyStep(s, QStringLiteral("split")), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and InOutFlags & 16 = 16"),
                       {s}),
                 1);
        const auto books = [&] { return salesOf(goods) + written(s); };
        const QString was = books();
        const QString message = step(s, road);
        if (refusal.isEmpty()) {
            QCOMPARE(message, QString());
        } else {
            QCOMPARE(message, refusal.endsWith(QStringLiteral("：")) ? refusal + s : refusal);
            QCOMPARE(books(), was);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo = ?") + DeliveryWorkflow::doneJob(
                           QStringLiteral("CarDelivery")),
                       {s}),
                 0);
        QCOMPARE(freeStock(goods), 2.0);

        for (const QString& piece : {s + QStringLiteral("-1"), s + QStringLiteral("-2")})
            for (const char* action : {"approve-delivery", "dispatch", "done 0"})
                QCOMPARE(step(piece, QString::fromUtf8(action)), QString());
        QCOMPARE(freeStock(goods), 0.0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutNo like ?")
                           + DeliveryWorkflow::delivered(),
                       {s + QStringLiteral("-%")}),
                 2);
        QCOMPARE(piecesOutBeyondStock(), QString());
    }

    // An approval may not take what other documents hold on their way out,
    // even of goods that may be sold short; the document on its way is then
    // approved on what it holds.
    void approvalLeavesWhatOthersHold()
    {
        const int goods = goodsWithStock(3);
        QVERIFY(goods > 0);
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = 2 where GoodsCode = ?"), {goods}));
        const QString a = QStringLiteral("A%1").arg(goods), b = QStringLiteral("B%1").arg(goods);
        QVERIFY(sale(a, goods, {2}));
        QVERIFY(sale(b, goods, {2}));
        QCOMPARE(anyStep(a, QStringLiteral("dispatch")), QString());
        const QString before = salesOf(goods);
        QVERIFY(anyStep(b, QStringLiteral("approve")).endsWith(QStringLiteral("是负库不允许审核！")));
        QCOMPARE(salesOf(goods), before);
        QCOMPARE(anyStep(a, QStringLiteral("approve")), QString());
        QCOMPARE(freeStock(goods), 1.0);
    }

    // A return dispatched for installation holds no goods, but its
    // installation order stands for it: it is neither modified nor deleted
    // until that dispatch is cancelled.
    void installedReturnHeldStill()
    {
        const int goods = goodsWithStock(1);
        QVERIFY(goods > 0);
        const QString number = QStringLiteral("T%1").arg(goods);
        const int key = session->count(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, ZDMan, YewuFlag, "
            "UserName, PrintDate) values (?, 17, 3, 1, localtimestamp, 'ADMIN', 2, '林晓', localtimestamp) "
            "returning InOutRecnum",
            {number});
        QVERIFY(key > 0);
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                    "values (?, ?, -1, 100)"),
                     {key, goods}));
        const QList<InstallDocumentRef> docs{{number, int(sdSalesReturn), key}};
        InstallationWorkflow installation(db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), installRules());
        const InstallStepResult dispatched = installation.dispatch(docs, -1, {});
        QVERIFY2(dispatched.allDone(), qPrintable(InstallationWorkflow::dispatchMessage(dispatched)));
        StockDocSettings settings;
        settings.operatorId = QStringLiteral("ADMIN");
        StockDocumentService returns(db(), sdSalesReturn, settings);
        const QString before = text(QStringLiteral("select xmin::text from StoreGoodsInOut where InOutRecnum = ?"), {key});
        QCOMPARE(returns.remove({key}).message, OnItsWayRefusal(QStringLiteral("删除")));
        QCOMPARE(text(QStringLiteral("select xmin::text from StoreGoodsInOut where InOutRecnum = ?"), {key}), before);
        QVERIFY(installation.cancel(docs).allDone());
        QVERIFY(returns.remove({key}).done());
    }

    // No piece without lines: a split that would leave the remainder empty
    // is refused, and a document without lines gets no installation order.
    void noPieceWithoutLines()
    {
        const int goods = goodsWithStock(1);
        QVERIFY(goods > 0);
        const QString s = QStringLiteral("S%1").arg(goods), e = QStringLiteral("E%1").arg(goods);
        QVERIFY(sale(s, goods, {1}));
        const QString before = salesOf(goods);
        QCOMPARE(anyStep(s, QStringLiteral("split")), QStringLiteral("剩余数量不能为0！本次分批数量应小于原数量。"));
        QCOMPARE(salesOf(goods), before);

        QVERIFY(sale(e, goods, {}));
        const QString message = anyStep(e, QStringLiteral("install"));
        QVERIFY2(message.contains(e), qPrintable(message));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where DanjuCode = ?"), {e}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and YewuFlag & 128 = 128"),
                       {e}),
                 0);
    }
};

VELMORA_TEST_MAIN(TestDeliveryStockRoads)
#include "tst_delivery_stock_roads.moc"
