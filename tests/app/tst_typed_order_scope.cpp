// A typed order or plan number finds only what its picker offers the
// clerk.  Stores D and E each hold an approved sales order, purchase plan
// and production plan; the clerk of D (his department, store and partners
// alone) types E's numbers into 销售单's 订单号, 采购入库's 计划单号 and the
// production order's 计划单号: each is answered as a number of nothing, with
// nothing filled, while D's own fill the window.  The services refuse a
// save that links a document to E's order or plan with the same words and
// write nothing; a stored document keeps the link it has, and its return
// may take it.  A return typed with E's sale or receipt as its source takes
// no link from it: E's order then refuses it as with a source of nothing.

#include "app/EveryTarget.h"
#include "core/DataModule.h"
#include "production/ProductionOrderRecord.h"
#include "production/UntMadeTaskDan.h"
#include "purchasing/PurchaseKinds.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouIn.h"
#include "sales/SalesKinds.h"
#include "sales/SalesSteps.h"
#include "sales/UntSellOut.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

class TestTypedOrderScope : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    int d = 0, e = 0;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // An approved order or plan of a kind in a store and department, with
    // one line of goods 1.
    bool addOrder(const QString& number, TOrderDocType kind, int store, int depart, int client)
    {
        const int key = count("insert into OrderInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, "
                              "ClientID, SellMan, PlanGoodscode, PlanNumber) values (?, ?, 6, '2026-06-01 09:00', ?, ?, "
                              "?, 'PD', 1, 2) returning OrderRecnum",
                              {number, int(kind), store, depart, client > 0 ? QVariant(client) : QVariant(QMetaType(QMetaType::Int))});
        return key > 0
               && exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                       "values (?, 1, '成品', 3, 100)",
                       {key});
    }

    static TradeStepSettings settings()
    {
        TradeStepSettings s;
        s.document.operatorId = QStringLiteral("CLERK");
        s.document.approveSeparately = 1;
        s.document.allowNegativeStock = 0;
        return s;
    }
    StockDocument document(int client, const QString& link)
    {
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = client;
        doc.departId = d;
        doc.sellMan = QStringLiteral("PD");
        DocumentLine l;
        l.goodsCode = 1;
        l.goodsState = QStringLiteral("成品");
        l.amount = Decimal4::fromUnits(Decimal4::Scale);
        l.salePrice = Decimal4::fromUnits(100 * Decimal4::Scale);
        doc.lines << l;
        doc.extra.insert(QStringLiteral("OldInOutNo"), link);
        return doc;
    }
    // A save linking a document of `kind` ("sale", "receipt", "production")
    // of D to the number.
    StepOutcome saveLinked(const QString& kind, const QString& number, int key = 0)
    {
        if (kind == QLatin1String("production")) {
            ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("CLERK"));
            MadeOrder o;
            o.key = key;
            o.date = QDateTime(QDate(2026, 6, 2), QTime(9, 0));
            o.storeId = 1;
            o.clientId = 11;
            o.departId = d;
            o.sellMan = QStringLiteral("PD");
            o.goodsCode = 1;
            o.madeNumber = Decimal4::fromUnits(Decimal4::Scale);
            o.planNumber = number;
            return record.save(o);
        }
        const bool sale = kind.startsWith(QLatin1String("sale"));
        StockDocument doc = document(sale ? 11 : 21, number);
        doc.key = key;
        if (kind == QLatin1String("sale"))
            return SalesSteps(db(), settings()).save(doc);
        if (kind == QLatin1String("receipt"))
            return PurchaseSteps(db(), settings()).save(doc);
        // the returns: a piece comes back
        doc.lines.first().amount = Decimal4::fromUnits(-Decimal4::Scale);
        if (kind == QLatin1String("sale return")) {
            doc.extra.insert(QStringLiteral("TuiInOutNo"), QStringLiteral("XS-OLD"));
            return SalesSteps(db(), settings(), sdSalesReturn).save(doc);
        }
        return PurchaseSteps(db(), settings(), sdPurchaseReturn).save(doc);
    }
    // A stored trade document of `kind` with one line of goods 1, linked
    // to the order `link`, its line counted on the order's first line (or
    // the line `orderLine`).
    int addDocument(const QString& number, TStockDocType kind, int store, int depart, int client,
                    const QString& link, int orderLine = 0)
    {
        const int key = count("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, PrintDate, "
                              "CheckDate, StoreID, DepartID, ClientID, SellMan, OldInOutNo, ZDMan) values (?, ?, 7, "
                              "'2026-06-01 10:00', '2026-06-01 10:00', '2026-06-01 10:00', ?, ?, ?, 'PD', ?, 'CLERK') "
                              "returning InOutRecnum",
                              {number, int(kind), store, depart, client, link});
        if (orderLine == 0)
            orderLine = count("select min(d.MXRecNum) from OrderInOutDetail d join OrderInOut o on o.OrderRecnum = "
                              "d.OrderRecnum where o.InOutNo = ?",
                              {link});
        return key > 0
                       && exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                               "SalePrice, OrderMXRecNum) values (?, 1, '成品', 1, 100, ?)",
                               {key, orderLine})
                       && exec("update OrderInOutDetail set FHAmount = coalesce(FHAmount, 0) + 1 where MXRecNum = ?",
                               {orderLine})
                   ? key
                   : 0;
    }
    // The clerk's return of `kind` ("sale return", "purchase return") typed
    // with the source `source` and the order `link`, one piece back of the
    // order line `orderLine` (0: as a line typed anew).
    StepOutcome saveReturn(const QString& kind, const QString& source, const QString& link, int orderLine = 0)
    {
        const bool sale = kind == QLatin1String("sale return");
        StockDocument doc = document(sale ? 11 : 21, link);
        doc.lines.first().amount = Decimal4::fromUnits(-Decimal4::Scale);
        if (orderLine > 0)
            doc.lines.first().extra.insert(QLatin1String(OrderLineColumn), orderLine);
        doc.extra.insert(QStringLiteral("TuiInOutNo"), source);
        return sale ? SalesSteps(db(), settings(), sdSalesReturn).save(doc)
                    : PurchaseSteps(db(), settings(), sdPurchaseReturn).save(doc);
    }
    StepOutcome printReturn(const QString& kind, int key)
    {
        return kind == QLatin1String("sale return") ? SalesSteps(db(), settings(), sdSalesReturn).print(key, {})
                                                    : PurchaseSteps(db(), settings(), sdPurchaseReturn).print(key, {});
    }
    // Every order and plan line's shipped quantity.
    QString shipped()
    {
        return session->text("select string_agg(o.InOutNo || ':' || d.MXRecNum || '=' || coalesce(d.FHAmount, 0), "
                             "',' order by d.MXRecNum) from OrderInOutDetail d join OrderInOut o "
                             "on o.OrderRecnum = d.OrderRecnum");
    }

    // Everything a save may write.
    QString written()
    {
        return session->text(
            "select (select count(*) from StoreGoodsInOut) || '/' || (select count(*) from StoreGoodsInOutDetail) || '/' "
            "|| (select count(*) from MadeInfoMaster) || '/' || (select coalesce(string_agg(OldInOutNo, ',' order by "
            "InOutRecnum), '') from StoreGoodsInOut) || '/' || (select coalesce(string_agg(OldInOutNo, ',' order by "
            "ScRecNum), '') from MadeInfoMaster)");
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0), "
                     "('E1', '二店', 0)"));
        d = count("select DepartID from Department where DepartCode = 'D1'");
        e = count("select DepartID from Department where DepartCode = 'E1'");
        QVERIFY(d > 0 && e > 0);
        QVERIFY(exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'), "
                     "(2, 'K2', '二号库')"));
        QVERIFY(exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, GoodsFlag) values "
                     "(1, 'A1', '铜马', '件', 2)"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID, I_signed) values "
                     "('PD', '一店师傅', 127, ?, 1)",
                     {d}));
        QVERIFY(exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value values "
                     "(91, '一店客户', 0, ',91,'), (92, '二店客户', 0, ',92,')"));
        QVERIFY(exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding system "
                     "value values (11, 'MD1', '一店门市', 1, 91), (12, 'MD2', '二店门市', 1, 92), "
                     "(21, 'GY1', '一店供应商', 0, 91), (22, 'GY2', '二店供应商', 0, 92)"));
        QVERIFY(session->addStoreClerk(QStringLiteral("CLERK"), d, 1, 91));
        QVERIFY(addOrder(QStringLiteral("XD-D"), odSalesOrder, 1, d, 11));
        QVERIFY(addOrder(QStringLiteral("XD-E"), odSalesOrder, 2, e, 12));
        QVERIFY(addOrder(QStringLiteral("CG-D"), odPurchasePlan, 1, d, 21));
        QVERIFY(addOrder(QStringLiteral("CG-E"), odPurchasePlan, 2, e, 22));
        QVERIFY(addOrder(QStringLiteral("SC-D"), odProductionPlan, 1, d, 11));
        QVERIFY(addOrder(QStringLiteral("SC-E"), odProductionPlan, 2, e, 12));
        QVERIFY(addOrder(QStringLiteral("XD-E2"), odSalesOrder, 2, e, 12));
        // E's sale and receipt, each filled from E's order or plan
        QVERIFY(addDocument(QStringLiteral("XS-E"), sdSalesIssue, 2, e, 12, QStringLiteral("XD-E")) > 0);
        QVERIFY(addDocument(QStringLiteral("CR-E"), sdPurchaseReceipt, 2, e, 22, QStringLiteral("CG-E")) > 0);
        QVERIFY(session->loginAs(QStringLiteral("CLERK")));
        RegisterEveryTarget();
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanupTestCase()
    {
        messages.reset();
        session.reset();
    }

    // The three boxes: E's number shows exactly what a number of nothing
    // shows; D's fills the window.
    void typedNumberFindsOnlyWhatThePickerOffers_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("found");
        for (const auto& [form, prefix] : {std::pair{"sale", "XD"}, {"receipt", "CG"}, {"production", "SC"}}) {
            QTest::addRow("%s, own store", form) << form << QStringLiteral("%1-D").arg(prefix) << true;
            QTest::addRow("%s, other store", form) << form << QStringLiteral("%1-E").arg(prefix) << false;
            QTest::addRow("%s, nothing", form) << form << QStringLiteral("%1-X").arg(prefix) << false;
        }
    }
    void typedNumberFindsOnlyWhatThePickerOffers()
    {
        QFETCH(QString, form);
        QFETCH(QString, number);
        QFETCH(bool, found);
        messages->clear();
        int lines = 0, client = 0, store = 0;
        if (form == QLatin1String("production")) {
            std::unique_ptr<TFrmMadeTaskDan> w(CreateProductionOrderEntry(0, -1));
            w->show();
            w->EdtPlanNo->setText(number);
            w->LoadPlan();
            lines = w->lines().count();
            client = w->CMBClientID->selectedID();
            store = w->CMBStore->selectedID();
        } else {
            std::unique_ptr<TFrmTradeDocumentEntry> w;
            if (form == QLatin1String("sale"))
                w = std::make_unique<TFrmSellOut>();
            else
                w = std::make_unique<TFrmCaigouIn>();
            w->show();
            w->OldInOutNo->setText(number);
            w->OldInOutNoEnter();
            lines = w->lines().count();
            client = w->CmbClient->selectedID();
            store = w->CmbStore->selectedID();
        }
        if (found) {
            QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'|')));
            QCOMPARE(store, 1);
            QVERIFY(client > 0);
            QVERIFY(lines > 0 || form == QLatin1String("production"));
            return;
        }
        QCOMPARE(messages->texts(), QStringList{OrderMissingText});
        QCOMPARE(lines, 0);
        QVERIFY(client <= 0);
    }

    // A save that links to E's order or plan is refused as one naming
    // nothing, nothing written; D's own links.
    void saveLinkedOutOfScopeRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("sale") << "sale" << "XD";
        QTest::newRow("purchase receipt") << "receipt" << "CG";
        QTest::newRow("purchase return") << "purchase return" << "CG";
        QTest::newRow("production order") << "production" << "SC";
    }
    void saveLinkedOutOfScopeRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        const QString before = written();
        for (const QString& number : {prefix + QStringLiteral("-E"), prefix + QStringLiteral("-X")}) {
            const StepOutcome refused = saveLinked(kind, number);
            QCOMPARE(refused.status, StepOutcome::Refused);
            QCOMPARE(refused.message, OrderMissingText);
            QCOMPARE(written(), before);
        }
        const StepOutcome linked = saveLinked(kind, prefix + QStringLiteral("-D"));
        QVERIFY2(linked.done(), qPrintable(linked.message + linked.error.text()));
    }

    // A return of D typed with E's source and E's order is refused as one
    // whose source names nothing: the same words, nothing written, E's
    // order line as it was (a return saved meanwhile would count on it as
    // it is printed).
    void returnTakesNoLinkFromAnotherStoresSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("order");
        QTest::newRow("sale return") << "sale return" << "XS-E" << "XD-E";
        QTest::newRow("purchase return") << "purchase return" << "CR-E" << "CG-E";
    }
    void returnTakesNoLinkFromAnotherStoresSource()
    {
        QFETCH(QString, kind);
        QFETCH(QString, source);
        QFETCH(QString, order);
        const QString before = written(), lines = shipped();
        const StepOutcome ofNothing = saveReturn(kind, QStringLiteral("XS-X"), order);
        const StepOutcome ofE = saveReturn(kind, source, order);
        if (ofE.done())
            printReturn(kind, ofE.key);
        for (const StepOutcome& refused : {ofNothing, ofE}) {
            QCOMPARE(refused.status, StepOutcome::Refused);
            QCOMPARE(refused.message, OrderMissingText);
            QCOMPARE(refused.field, QStringLiteral("OldInOutNo"));
        }
        QCOMPARE(written(), before);
        QCOMPARE(shipped(), lines);
    }

    // A return of D from its own source keeps the source's link and takes
    // its piece back from the order line the source counted on, not from
    // another line of the same goods.
    void ownReturnCountsOnItsSourcesLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sale return") << "sale return";
        QTest::newRow("purchase return") << "purchase return";
    }
    void ownReturnCountsOnItsSourcesLine()
    {
        QFETCH(QString, kind);
        const bool sale = kind == QLatin1String("sale return");
        const QString order = sale ? QStringLiteral("XD-D3") : QStringLiteral("CG-D3");
        const QString source = sale ? QStringLiteral("XS-D3") : QStringLiteral("CR-D3");
        // two lines of the goods, the source counted on the first and
        // another document on the second
        QVERIFY(addOrder(order, sale ? odSalesOrder : odPurchasePlan, 1, d, sale ? 11 : 21));
        const int orderKey = count("select OrderRecnum from OrderInOut where InOutNo = ?", {order});
        QVERIFY(exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                     "values (?, 1, '成品', 3, 100)",
                     {orderKey}));
        const int first = count("select min(MXRecNum) from OrderInOutDetail where OrderRecnum = ?", {orderKey});
        const int second = count("select max(MXRecNum) from OrderInOutDetail where OrderRecnum = ?", {orderKey});
        const TStockDocType sourceKind = sale ? sdSalesIssue : sdPurchaseReceipt;
        QVERIFY(addDocument(source, sourceKind, 1, d, sale ? 11 : 21, order, first) > 0);
        QVERIFY(addDocument(source + QStringLiteral("b"), sourceKind, 1, d, sale ? 11 : 21, order, second) > 0);
        const QString shippedBefore = shipped();
        QVERIFY(shippedBefore.contains(QStringLiteral("%1:%2=1").arg(order).arg(first)));

        const StepOutcome saved = saveReturn(kind, source, order, first);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        QCOMPARE(session->text("select OldInOutNo || '/' || TuiInOutNo from StoreGoodsInOut where InOutRecnum = ?",
                               {saved.key}),
                 order + QLatin1Char('/') + source);
        const StepOutcome printed = printReturn(kind, saved.key);
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        QString expected = shippedBefore;
        expected.replace(QStringLiteral("%1:%2=1").arg(order).arg(first), QStringLiteral("%1:%2=0").arg(order).arg(first));
        QCOMPARE(shipped(), expected);
    }

    // A sale stored with E's order (written before the rule, or by a wider
    // operator) keeps it through the clerk's save; moving it to another of
    // E's orders is refused.
    void storedLinkKept()
    {
        const int key = count("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, DepartID, ClientID, "
                              "SellMan, OldInOutNo) values ('XS-OLD', 16, 1, 1, ?, 11, 'PD', 'XD-E') "
                              "returning InOutRecnum",
                              {d});
        QVERIFY(key > 0);
        QVERIFY2(saveLinked(QStringLiteral("sale"), QStringLiteral("XD-E"), key).done(), "the stored link is kept");
        QCOMPARE(session->text("select OldInOutNo from StoreGoodsInOut where InOutRecnum = ?", {key}),
                 QStringLiteral("XD-E"));
        const QString before = written();
        QCOMPARE(saveLinked(QStringLiteral("sale"), QStringLiteral("XD-E2"), key).message, OrderMissingText);
        QCOMPARE(written(), before);
        // its return takes the sale's link, and no other of E's
        QVERIFY(exec("update StoreGoodsInOut set InOutFlags = 7, CheckDate = localtimestamp where InOutRecnum = ?", {key}));
        QCOMPARE(saveLinked(QStringLiteral("sale return"), QStringLiteral("XD-E2")).message, OrderMissingText);
        const StepOutcome back = saveLinked(QStringLiteral("sale return"), QStringLiteral("XD-E"));
        QVERIFY2(back.done(), qPrintable(back.message + back.error.text()));
    }
};

VELMORA_TEST_MAIN(TestTypedOrderScope)
#include "tst_typed_order_scope.moc"
