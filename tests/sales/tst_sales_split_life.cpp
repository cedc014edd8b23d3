#include "sales/SalesDocument.h"
#include "sales/SalesPrivilegedEdit.h"
#include "sales/SalesSplit.h"
#include "sales/SalesSteps.h"
#include "warehouse/StockDocument.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestMain.h"
#include "warehouse/StockMovements.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// The life of a split sale: saved, printed, split into a batch piece and a
// remainder, then its pieces approved or deleted and its source approved,
// printed, reprinted, edited or deleted.  After every step the partner
// ledger, the sales order's shipped quantities and the stock are what the
// live documents (all but the split source) give.
class TestSalesSplitLife : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QTemporaryDir pdfDir;
    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    void run(const QString& sql, const QVariantList& values = {}) { QVERIFY2(exec(db(), sql, values), qPrintable(sql)); }

    static SalesStepSettings settings(int p28, int p31)
    {
        SalesStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.approveSeparately = 1;
        s.document.postOnApproval = p28;
        s.fulfilOnApproval = p31;
        return s;
    }
    static DocumentLine line(int goods, const QString& amount)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(QStringLiteral("100"));
        return l;
    }
    // 2 of goods 1 and 2 of goods 2 at 100 from store 1, shipping order XD1.
    static StockDocument sale()
    {
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = 1;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = {line(1, QStringLiteral("2")), line(2, QStringLiteral("2"))};
        doc.extra.insert(QStringLiteral("OldInOutNo"), QStringLiteral("XD1"));
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        return doc;
    }

    // What the live documents give, against what is booked; empty when
    // they agree.  The receivable: the amounts of the documents whose
    // posting step ran (printed while parameter 28 is 0, approved while it
    // is 1); the shipped quantities likewise by parameter 31; the stock: 10
    // of each goods in each store less the approved lines, the open lines
    // held, and the balances as a rebuild from the documents finds them.
    QString disagreements(int p28, int p31)
    {
        QStringList out;
        const int posted = p28 == 0 ? 2 : 4;
        const QString given = text(QStringLiteral(
            "select coalesce(sum(DJMoneys), 0)::numeric(18,4)::text from StoreGoodsInOut where InOutType = 16 "
            "and InOutFlags & 16 = 0 and InOutFlags & ? = ? and coalesce(ClientID, 0) > 0"),
            {posted, posted});
        const QString booked = text(QStringLiteral(
            "select coalesce(sum(YwMoney), 0)::numeric(18,4)::text from ClientYewu where DataType = '销售货款'"));
        if (given != booked)
            out << QStringLiteral("receivable %1, booked %2").arg(given, booked);

        const int shipping = p31 == 0 ? 2 : 4;
        const QString shipped = text(QStringLiteral(
            "select string_agg(o.GoodsCode || ':' || o.FHAmount::numeric(18,4) || '/' || coalesce((select "
            "sum(d.Amount) from StoreGoodsInOut h join StoreGoodsInOutDetail d on d.InOutRecnum = h.InOutRecnum "
            "where h.InOutType = 16 and h.InOutFlags & 16 = 0 and h.InOutFlags & ? = ? and trim(h.OldInOutNo) = 'XD1' "
            "and d.GoodsCode = o.GoodsCode), 0)::numeric(18,4), ',' order by o.GoodsCode) from OrderInOutDetail o"),
            {shipping, shipping});
        for (const QString& g : shipped.split(u','))
            if (g.section(u':', 1).section(u'/', 0, 0) != g.section(u'/', 1))
                out << QStringLiteral("shipped (booked/given) ") + g;

        const QString stock = text(QStringLiteral(
            "select string_agg(s || '/' || g || ':' || fn_StoreNumber_DQ(s, g, '成品')::numeric(18,4) || '=' || "
            "(10 - coalesce((select sum(d.Amount) from StoreGoodsInOut h join StoreGoodsInOutDetail d "
            "on d.InOutRecnum = h.InOutRecnum where h.InOutType = 16 and h.InOutFlags & 20 = 4 and h.StoreID = s "
            "and d.GoodsCode = g), 0))::numeric(18,4) || ' ' || fn_StoreNumber_KD(s, g, '成品', 0)::numeric(18,4) "
            "|| '=' || coalesce((select sum(d.Amount) from StoreGoodsInOut h join StoreGoodsInOutDetail d "
            "on d.InOutRecnum = h.InOutRecnum where h.InOutType = 16 and h.InOutFlags & 20 = 0 and h.StoreID = s "
            "and d.GoodsCode = g), 0)::numeric(18,4), ',' order by s, g) "
            "from generate_series(1, 2) s, generate_series(1, 2) g"));
        for (const QString& figure : stock.split(u',')) {
            const QString dq = figure.section(u':', 1).section(u' ', 0, 0);
            const QString kd = figure.section(u' ', 1);
            if (dq.section(u'=', 0, 0) != dq.section(u'=', 1) || kd.section(u'=', 0, 0) != kd.section(u'=', 1))
                out << QStringLiteral("stock (store/goods: current=given held=given) ") + figure;
        }
        if (rebuildDifferences(db()) != 0)
            out << QStringLiteral("the balances differ from a rebuild");
        return out.join(QStringLiteral("; "));
    }
    // One road's step on a document: its message, empty when it was done.
    QString step(const SalesStepSettings& given, const QString& action, int key)
    {
        SalesSteps steps(db(), given);
        StepOutcome out;
        if (action == QLatin1String("approve")) {
            out = steps.approve(key);
        } else if (action == QLatin1String("remove")) {
            out = steps.remove(key);
        } else if (action == QLatin1String("print")) {
            out = steps.print(key, {});
        } else if (action == QLatin1String("edit")) {
            SalesCorrection c;
            c.key = key;
            c.clientId = 1;
            c.sellMan = QStringLiteral("P1");
            c.note = QStringLiteral("改");
            out = SalesPrivilegedEdit::save(db(), c, QStringLiteral("ADMIN"));
        } else if (action == QLatin1String("reprint")) {
            const StockMovements::Reprint r =
                StockMovements::reprint(db(), key, false, PrintOutput{pdfDir.path()});
            return r.done ? QString() : r.message;
        } else {
            return QStringLiteral("no such action ") + action;
        }
        if (out.status == StepOutcome::Failed)
            return out.message + QLatin1Char(' ') + out.error.text();
        return out.done() ? QString() : out.message;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pdfDir.isValid());
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        run(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王销售', 2)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void init()
    {
        run(QStringLiteral("delete from StoreGoodsInOut"));
        run(QStringLiteral("delete from StoreGoodsShu"));
        run(QStringLiteral("delete from ClientYewu"));
        run(QStringLiteral("delete from FinSyInfo"));
        run(QStringLiteral("delete from OrderInOut"));
        // in stock: 10 of goods 1 and 2 at 50 in each store
        for (int store : {1, 2}) {
            const int in = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                                      "values (0, 0, ?) returning InOutRecnum"),
                                 {store})
                               .toInt();
            run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                               "values (?, 1, '成品', 10, 50), (?, 2, '成品', 10, 50)"),
                {in, in});
            run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutRecnum = ?"), {in});
        }
        // the approved sales order XD1 of 2 of goods 1 and 2 of goods 2
        const int order = value(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, "
                                                     "InOutFlags) values ('XD1', 1, 1, 1, 7) returning OrderRecnum"))
                              .toInt();
        run(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                           "values (?, 1, 2, 100), (?, 2, 2, 100)"),
            {order, order});
    }

    void cleanupTestCase() { session.reset(); }

    // Parameters 28 and 31 at 0 post and ship at print, the source's; at 1
    // at approval, the pieces'.  The steps after the split: "action target"
    // and the message (empty: done); the pieces are approved last, so the
    // life ends with the whole sale booked once.
    void life_data()
    {
        QTest::addColumn<int>("p28");
        QTest::addColumn<int>("p31");
        QTest::addColumn<QStringList>("steps");
        const QString superseded = QStringLiteral("该单已分批，已由分批单代替，不能%1！");
        const QString piece = QStringLiteral("该单是分批单，货款和订单发货记在分批原单上，不能删除！");
        const QString approveSource = QStringLiteral("approve source=") + superseded.arg(QStringLiteral("审核"));
        const QString removeSource = QStringLiteral("remove source=") + superseded.arg(QStringLiteral("删除"));
        const QStringList approvePieces{QStringLiteral("approve batch="), QStringLiteral("approve rest=")};
        const QStringList piecesKept{QStringLiteral("remove batch=") + piece, QStringLiteral("remove rest=") + piece};
        const QStringList sourceKept{QStringLiteral("print source=") + superseded.arg(QStringLiteral("打印")),
                                     QStringLiteral("reprint source=") + superseded.arg(QStringLiteral("打印")),
                                     QStringLiteral("edit source=") + superseded.arg(QStringLiteral("修改"))};
        for (int p : {0, 1}) {
            const QString at = p == 0 ? QStringLiteral("at print") : QStringLiteral("at approval");
            QTest::addRow("pieces approved, %s", qPrintable(at))
                << p << p
                << QStringList{approveSource, QStringLiteral("approve batch="), approveSource,
                               QStringLiteral("approve rest="), QStringLiteral("remove batch=该单已经审核不能删除!")};
            QTest::addRow("pieces deleted, %s", qPrintable(at)) << p << p << piecesKept + approvePieces;
            QTest::addRow("source deleted, %s", qPrintable(at))
                << p << p << QStringList{removeSource} + approvePieces + QStringList{removeSource};
            QTest::addRow("source printed and edited, %s", qPrintable(at))
                << p << p << sourceKept + approvePieces + sourceKept + QStringList{approveSource};
        }
        QTest::newRow("posted at print, shipped at approval")
            << 0 << 1 << QStringList{approveSource, removeSource} + piecesKept + approvePieces;
        QTest::newRow("posted at approval, shipped at print")
            << 1 << 0 << QStringList{approveSource, removeSource} + piecesKept + approvePieces;
    }
    void life()
    {
        QFETCH(int, p28);
        QFETCH(int, p31);
        QFETCH(QStringList, steps);
        const SalesStepSettings sales = settings(p28, p31);
        const StepOutcome saved = SalesSteps(db(), sales).save(sale());
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        QVERIFY2(disagreements(p28, p31).isEmpty(), qPrintable(QStringLiteral("saved: ") + disagreements(p28, p31)));
        QCOMPARE(step(sales, QStringLiteral("print"), saved.key), QString());
        QVERIFY2(disagreements(p28, p31).isEmpty(), qPrintable(QStringLiteral("printed: ") + disagreements(p28, p31)));

        // goods 1 now from store 1, goods 2 later from store 2
        SplitRequest r;
        r.key = saved.key;
        r.batch.storeId = 1;
        r.remainder.storeId = 2;
        r.quantities = {QStringLiteral("2"), QStringLiteral("0")};
        const StepOutcome split = SalesSplit::split(db(), r, QStringLiteral("ADMIN"));
        QVERIFY2(split.done(), qPrintable(split.message + split.error.text()));
        QVERIFY2(disagreements(p28, p31).isEmpty(), qPrintable(QStringLiteral("split: ") + disagreements(p28, p31)));
        const QHash<QString, int> keys{{QStringLiteral("source"), saved.key},
                                       {QStringLiteral("batch"), split.key},
                                       {QStringLiteral("rest"), split.inKey}};

        for (const QString& taken : steps) {
            const QString action = taken.section(u'=', 0, 0);
            QCOMPARE(step(sales, action.section(u' ', 0, 0), keys.value(action.section(u' ', 1))), taken.section(u'=', 1));
            QVERIFY2(disagreements(p28, p31).isEmpty(), qPrintable(action + QStringLiteral(": ") + disagreements(p28, p31)));
        }

        // the sale booked once: 400, 2 and 2 shipped, 2 of goods 1 gone from
        // store 1 and 2 of goods 2 from store 2; the source untouched
        QCOMPARE(text(QStringLiteral("select sum(YwMoney)::numeric(18,4)::text from ClientYewu where DataType = '销售货款'")),
                 QStringLiteral("400.0000"));
        QCOMPARE(text(QStringLiteral("select string_agg(FHAmount::numeric(18,4)::text, ',' order by GoodsCode) "
                                     "from OrderInOutDetail")),
                 QStringLiteral("2.0000,2.0000"));
        QCOMPARE(text(QStringLiteral("select string_agg(fn_StoreNumber_DQ(s, g, '成品')::numeric(18,4)::text, ',' "
                                     "order by s, g) from generate_series(1, 2) s, generate_series(1, 2) g")),
                 QStringLiteral("8.0000,10.0000,10.0000,8.0000"));
        QCOMPARE(text(QStringLiteral("select InOutFlags || '|' || coalesce(Note, '') from StoreGoodsInOut "
                                     "where InOutRecnum = ?"),
                      {saved.key}),
                 QStringLiteral("27|"));
    }

    // A sale filled from an order of two lines of goods 1, split line by
    // line: each piece's line keeps the order line it was filled from, and
    // the pieces, shipping at approval, ship one piece on each line.
    void piecesKeepTheirOrderLines()
    {
        const int order = value(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, "
                                                     "InOutFlags) values ('XD2', 1, 1, 1, 7) returning OrderRecnum"))
                              .toInt();
        run(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                           "values (?, 1, 1, 100), (?, 1, 1, 100)"),
            {order, order});
        const std::optional<OrderFill> fill = SalesDocument::orderFill(db(), QStringLiteral("XD2"), 0);
        QVERIFY(fill);
        StockDocument doc = sale();
        doc.lines = fill->lines;
        doc.extra.insert(QStringLiteral("OldInOutNo"), QStringLiteral("XD2"));
        const SalesStepSettings sales = settings(0, 1);
        const StepOutcome saved = SalesSteps(db(), sales).save(doc);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        QCOMPARE(step(sales, QStringLiteral("print"), saved.key), QString());
        SplitRequest r;
        r.key = saved.key;
        r.batch.storeId = 1;
        r.remainder.storeId = 2;
        r.quantities = {QStringLiteral("1"), QStringLiteral("0")};
        const StepOutcome split = SalesSplit::split(db(), r, QStringLiteral("ADMIN"));
        QVERIFY2(split.done(), qPrintable(split.message + split.error.text()));
        // the order line each piece's line names: 1 the first, 2 the second
        const QString named = QStringLiteral(
            "select string_agg(coalesce((select count(*) from OrderInOutDetail o where o.OrderRecnum = ? "
            "and o.MXRecNum <= l.OrderMXRecNum)::text, '-'), ',' order by l.MXRecNum) "
            "from StoreGoodsInOutDetail l where l.InOutRecnum = ?");
        QCOMPARE(text(named, {order, split.key}), QStringLiteral("1"));
        QCOMPARE(text(named, {order, split.inKey}), QStringLiteral("2"));
        QCOMPARE(step(sales, QStringLiteral("approve"), split.key), QString());
        QCOMPARE(step(sales, QStringLiteral("approve"), split.inKey), QString());
        QCOMPARE(text(QStringLiteral("select string_agg(coalesce(FHAmount::text, '-'), ',' order by MXRecNum) "
                                     "from OrderInOutDetail where OrderRecnum = ?"),
                      {order}),
                 QStringLiteral("1.0000,1.0000"));
    }

private:
    // Each shop's balance in the partner ledger (postings less money
    // received) against what its documents give: the amounts of its live
    // posted sales less the money received on the sales it holds; one text
    // per shop that differs.
    QStringList balancesDiffer()
    {
        const QString differ = text(QStringLiteral(
            "with booked as (select ClientID, sum(coalesce(YwMoney, 0) - coalesce(SkMoney, 0)) as money "
            "from ClientYewu group by ClientID), "
            "given as (select ClientID, sum(money) as money from ("
            "select ClientID, DJMoneys as money from StoreGoodsInOut where InOutType = 16 "
            "and InOutFlags & 16 = 0 and InOutFlags & 2 = 2 "
            "union all select d.ClientID, -y.SkMoney from ClientYewu y join StoreGoodsInOut d "
            "on d.InOutRecnum = y.InOutRecnum where y.SkMoney is not null) m group by ClientID) "
            "select coalesce(string_agg(format('shop %s: booked %s, documents give %s', "
            "coalesce(b.ClientID, g.ClientID), b.money::numeric(18,4), g.money::numeric(18,4)), '; '), '') "
            "from booked b full join given g on g.ClientID = b.ClientID "
            "where coalesce(b.money, 0) <> coalesce(g.money, 0)"));
        return differ.isEmpty() ? QStringList() : QStringList{differ};
    }

private slots:
    // A split sale posted at print, with two receipts on its source: its
    // pieces' receivable and money received stay under the source's number,
    // so moving a piece to another shop would leave them on the old one.
    // The partner change of a piece is refused, again and again, whichever
    // piece; each shop's balance stays what its documents give; the piece's
    // other corrections still go.
    void pieceKeepsItsPartner()
    {
        run(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                           "overriding system value values (3, 'MD2', '二号门店', 1) on conflict do nothing"));
        const SalesStepSettings sales = settings(0, 0);
        const StepOutcome saved = SalesSteps(db(), sales).save(sale());
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        QCOMPARE(step(sales, QStringLiteral("print"), saved.key), QString());
        const QString source = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {saved.key});
        for (const char* amount : {"120", "30"})
            run(QStringLiteral("insert into ClientYewu (DanCode, ClientID, SkMoney, DataType, InOutRecnum) "
                               "values (?, 1, ?, '销售收款', ?)"),
                {source, QString::fromLatin1(amount), saved.key});
        SplitRequest r;
        r.key = saved.key;
        r.batch.storeId = 1;
        r.remainder.storeId = 1;
        r.quantities = {QStringLiteral("2"), QStringLiteral("0")};
        const StepOutcome split = SalesSplit::split(db(), r, QStringLiteral("ADMIN"));
        QVERIFY2(split.done(), qPrintable(split.message + split.error.text()));
        QCOMPARE(balancesDiffer(), QStringList());
        const QString ledger = text(QStringLiteral("select string_agg(concat_ws('|', DanCode, ClientID, YwMoney, SkMoney), "
                                                   "',' order by YwID) from ClientYewu"));

        const auto correct = [&](int key, int client, const QString& note) {
            SalesCorrection c;
            c.key = key;
            c.clientId = client;
            c.sellMan = QStringLiteral("P1");
            c.note = note;
            return SalesPrivilegedEdit::save(db(), c, QStringLiteral("ADMIN"));
        };
        for (int round = 0; round < 3; ++round) {
            for (int piece : {split.key, split.inKey}) {
                const StepOutcome moved = correct(piece, 3, QStringLiteral("改到二号门店"));
                QCOMPARE(moved.status, StepOutcome::Refused);
                QCOMPARE(moved.message, SplitPiecePartnerRefusal());
                QCOMPARE(text(QStringLiteral("select ClientID || '|' || coalesce(Note, '') from StoreGoodsInOut "
                                             "where InOutRecnum = ?"),
                              {piece}),
                         QStringLiteral("1|") + (round == 0 ? QString() : QStringLiteral("改%1").arg(round - 1)));
                QCOMPARE(balancesDiffer(), QStringList());
                // the same shop: the other corrections go
                const StepOutcome kept = correct(piece, 1, QStringLiteral("改%1").arg(round));
                QVERIFY2(kept.done(), qPrintable(kept.message + kept.error.text()));
                QCOMPARE(balancesDiffer(), QStringList());
            }
        }
        QCOMPARE(text(QStringLiteral("select string_agg(concat_ws('|', DanCode, ClientID, YwMoney, SkMoney), "
                                     "',' order by YwID) from ClientYewu")),
                 ledger);
        QCOMPARE(text(QStringLiteral("select count(*) from StoreGoodsInOut where ClientID = 3")), QStringLiteral("0"));
    }
};

VELMORA_TEST_MAIN(TestSalesSplitLife)
#include "tst_sales_split_life.moc"
