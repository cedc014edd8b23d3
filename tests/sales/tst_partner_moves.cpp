// A paid document changed by 修改 to another partner takes its money with
// it: the journal rows it owns and its ledger rows (the settlement its
// voucher wrote) name the new partner, so that after the print both
// partners' balances are what their documents give; a free voucher that
// only quotes the number stays with whom it names.

#include "core/Transaction.h"
#include "masterdata/PartnerLedger.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "sales/SalesSteps.h"
#include "sales/UntShoukuanSell.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

class TestPartnerMoves : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). db() dereferences it, so the
    // query helpers below work only between those two calls.
    std::unique_ptr<TestSession> session;
    int cash = 0;
    int depart = 0;

    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    // A failed QVERIFY2 normally returns from this helper alone, so the calling test is marked as
    // failed but still runs its next lines.
    void run(const QString& sql, const QVariantList& values = {}) { QVERIFY2(exec(db(), sql, values), qPrintable(sql)); }

    // Every step in a test builds on these settings. With postOnApproval at 0 the document is not
    // posted until print, so balances can only be compared after that step.
    static TradeStepSettings settings()
    {
        TradeStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.approveSeparately = 1;
        s.document.postOnApproval = 0;  // posted at print
        return s;
    }
    // Document kinds from 16 up go to the sales steps and lower ones to the purchase steps, so 16
    // and 17 are sales here, 11 and 12 purchases. The common base type lets one test body drive
    // both trades.
    static std::unique_ptr<TradeDocumentSteps> steps(QSqlDatabase db, int kind)
    {
        if (kind >= 16)
            return std::make_unique<SalesSteps>(db, settings(), TStockDocType(kind));
        return std::make_unique<PurchaseSteps>(db, settings(), TStockDocType(kind));
    }
    // A failed read comes back as "<unread>" rather than as a number. Otherwise a broken query
    // could pass for the zero balance expected of the first partner.
    QString balance(int clientId)
    {
        bool ok = false;
        const Decimal4 b = PartnerLedger::balance(db(), clientId, &ok);
        return ok ? b.toString(4) : QStringLiteral("<unread>");
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // 1 一号门店 and 2 供应商 from the fixture
        run(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
                           "values (3, 'MD2', '二号门店', 1), (4, 'GY2', '二号供应商', 0)"));
        run(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王销售', 2)"));
        run(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) values ('MD', '门店', 0)"));
        depart = count(QStringLiteral("select DepartID from Department where DepartCode = 'MD'"));
        run(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        // a voucher settles its document in the ledger (33 receipts, 21 payments)
        for (int p : {21, 33})
            run(QStringLiteral("insert into Sysbase (SysID, Name, ValueInt) values (?, '参数', 1) "
                               "on conflict (SysID) do update set ValueInt = 1"),
                {p});
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Runs before each data row. Rows reuse the same partners, so documents or ledger rows left
    // from an earlier one would enter the balances compared at the end.
    void init()
    {
        run(QStringLiteral("delete from FinSyInfo"));
        run(QStringLiteral("delete from ClientYewu"));
        run(QStringLiteral("delete from StoreGoodsInOut"));
        run(QStringLiteral("delete from StoreGoodsShu"));
        // 10 pieces of goods 1 in store 1, for the sale and the purchase return
        const int in = count(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                            "values (0, 0, 1) returning InOutRecnum"));
        run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                           "values (?, 1, '成品', 10, 50)"),
            {in});
        // The header is inserted with InOutFlags 0 and raised to 6 only now, once its detail line
        // exists. Keep the three statements in this order.
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutRecnum = ?"), {in});
    }

    // Each document is worth 100 and 60 of it is paid, which leaves 40. The balance takes its sign
    // from the trade: a purchase gives 100 - 60 = 40, a sale the same with the sign turned, -40.
    // Returns carry negative amounts throughout, so a purchase return gives -100 + 60 = -40 and a
    // sales return 40.
    void paidDocumentTakesItsMoneyToTheNewPartner_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("secondBalance");
        QTest::newRow("采购入库") << 11 << 2 << 4 << "60" << "40.0000";
        QTest::newRow("采购退货") << 12 << 2 << 4 << "-60" << "-40.0000";
        QTest::newRow("销售单") << 16 << 1 << 3 << "60" << "-40.0000";
        QTest::newRow("销售退货") << 17 << 1 << 3 << "-60" << "40.0000";
    }
    void paidDocumentTakesItsMoneyToTheNewPartner()
    {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, paid);
        QFETCH(QString, secondBalance);
        const bool sales = kind >= 16;
        const bool goodsBack = kind == 12 || kind == 17;
        std::unique_ptr<TradeDocumentSteps> s = steps(db(), kind);

        DocumentLine l;
        l.goodsCode = 1;
        l.goodsState = QStringLiteral("成品");
        // Goods going back are a negative quantity at a positive price: -1 x 100 = -100. This
        // matches the sign of the -60 paid on returns.
        l.amount = *Decimal4::parse(goodsBack ? QStringLiteral("-1") : QStringLiteral("1"));
        l.salePrice = *Decimal4::parse(QStringLiteral("100"));
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = first;
        doc.departId = depart;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = {l};
        if (sales)
            doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        const StepOutcome saved = s->save(doc);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        // The test never sets a number on the new document, so the one given by the save is read
        // back here. The voucher, the later edit and the ledger queries rely on it.
        const QString number = text(QStringLiteral("select trim(InOutNo) from StoreGoodsInOut where InOutRecnum = ?"),
                                    {saved.key});

        // paid before the print: the typed number finds the open document
        MoneyVoucherInput in;
        in.payment = !sales;
        // Voucher kinds are a different numbering from document kinds, although 11 and 12 occur in
        // both. A sale of kind 16 and a sales return of kind 17 both get voucher kind 12; the
        // purchase kinds 11 and 12 both get 11.
        in.kind = sales ? 12 : 11;
        in.sourceId = saved.key;
        in.sourceCode = number;
        in.clientId = first;
        in.departId = depart;
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = sales ? QStringLiteral("销售收款") : QStringLiteral("采购付款");
        in.totalText = paid;
        in.accounts[0] = {cash, paid};
        MoneyVoucherResult result;
        // The lambda returns whether the voucher was saved and hands its error to the transaction.
        // The result is declared outside so that its message can still be reported afterwards.
        RunInTransaction(db(), [&](QSqlError& failure) {
            result = sales ? TFrmShoukuanSell::write(db(), in) : TFrmCaigouFkInfo::write(db(), in);
            failure = result.error;
            return result.saved();
        });
        QVERIFY2(result.saved(), qPrintable(result.message + result.error.text()));
        // a free voucher of another kind that only quotes the number
        run(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, ClientID, SumMoneys, "
                           "CashMoney) values ('QT1', 0, 100, -1, ?, ?, 10, 10)"),
            {number, first});

        // 修改 to the other partner
        doc.key = saved.key;
        doc.number = number;
        // xmin changes whenever PostgreSQL writes a new version of the row, and the voucher above
        // has just settled this document. The version must therefore be read after the voucher;
        // one taken right after the first save would be out of date.
        doc.version = text(QStringLiteral("select xmin::text from StoreGoodsInOut where InOutRecnum = ?"), {saved.key});
        doc.clientId = second;
        // The same structure is saved again, now with key, number and version filled in, which
        // makes it an edit of the existing document instead of a second one.
        const StepOutcome moved = s->save(doc);
        QVERIFY2(moved.done(), qPrintable(moved.message + moved.error.text()));
        const StepOutcome printed = s->print(ShownRecord(saved.key), {});
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));

        // Aggregating the rows into one string checks count and content together. For the sale the
        // result must be exactly "3:60.0000": a missing row gives an empty text, a duplicate adds
        // a second part after a comma.
        QCOMPARE(text(QStringLiteral("select string_agg(ClientID::text || ':' || SumMoneys::text, ',') from FinSyInfo "
                                     "where SyType = ? and FixNum = ?"),
                      {in.kind, saved.key}),
                 QStringLiteral("%1:%2.0000").arg(second).arg(paid));
        // The ledger may hold several rows for this number, so distinct reduces them to their
        // partners. One row left behind on the first partner would show up as a second value.
        QCOMPARE(text(QStringLiteral("select string_agg(distinct ClientID::text, ',') from ClientYewu where DanCode = ?"),
                      {number}),
                 QString::number(second));
        // Exactly one row carries settled money, so the move must neither lose the settlement nor
        // write it a second time.
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where DanCode = ? and SkMoney is not null"),
                       {number}),
                 1);
        QCOMPARE(count(QStringLiteral("select ClientID from FinSyInfo where DanJucode = 'QT1'")), first);
        // 应收统计 / 应付统计 by the ledger's rule: the first partner owes and
        // is owed nothing, the second what is left of the document
        QCOMPARE(balance(first), QStringLiteral("0.0000"));
        QCOMPARE(balance(second), secondBalance);
    }
};

VELMORA_TEST_MAIN(TestPartnerMoves)
#include "tst_partner_moves.moc"
