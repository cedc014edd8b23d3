/*
 * Runs the partner ledger against a real database session and checks the rows it leaves in
 * ClientYewu. Plain SQL inserts a partner and a stock document, a PartnerLedger or OpeningBalances
 * call posts from them, and amounts are read back as text so that sign and four decimal places are
 * compared exactly. One session serves the whole class, while init() empties the ledger, document
 * and partner tables before each test. Tests can therefore reuse document numbers, but must take
 * the partner id from the member that init() refills.
 */
#include "core/Transaction.h"
#include "masterdata/PartnerLedger.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {
// A stock document row with a number, a partner and an amount.
int addLedgerDocument(QSqlDatabase db, const QString& number, int clientId, const QString& amount, int type = 1)
{
    QSqlQuery q(db);
    q.prepare("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, ClientID, DJMoneys) "
              "values (?, ?, 1, ?, cast(? as numeric)) returning InOutRecnum");
    // Binding is by position, so this order must match the column list; StoreID takes no bind
    // because it is the literal 1 in the statement.
    q.addBindValue(number);
    q.addBindValue(type);
    // An id of 0 or less becomes a typed null, which gives a document without a partner instead of
    // one that points at partner 0.
    q.addBindValue(clientId > 0 ? QVariant(clientId) : QVariant(QMetaType(QMetaType::Int)));
    // The amount travels as text and the server casts it to numeric, so "123.4567" arrives digit
    // for digit and never passes through a double.
    q.addBindValue(amount);
    // The key comes back from the insert itself; -1 means the insert failed or returned no row.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Inserts a partner whose name is built from its code, so K1 gets "K1 名称", and returns its
// ClientID or -1 on failure. The kind goes to LeixingFlag as given; a typeId of 0 leaves the
// partner without a type.
int addLedgerPartner(QSqlDatabase db, const QString& code, int kind, int typeId = 0)
{
    QSqlQuery q(db);
    q.prepare("insert into ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) values (?, ?, ?, ?) "
              "returning ClientID");
    q.addBindValue(code);
    q.addBindValue(code + QStringLiteral(" 名称"));
    q.addBindValue(kind);
    q.addBindValue(typeId > 0 ? QVariant(typeId) : QVariant(QMetaType(QMetaType::Int)));
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TestPartnerLedger : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(). db(), value() and rows() dereference it
    // unchecked, so they may be called only in between.
    std::unique_ptr<TestSession> session;
    // Set anew by init() for each test, always with kind 1; an id kept from an earlier test would
    // name a deleted row.
    int partner = 0;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // The condition is pasted into the statement as it stands, so pass complete SQL; "true" counts
    // the whole table.
    int rows(const QString& where)
    {
        return value(QStringLiteral("select count(*) from ClientYewu where ") + where).toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // addLedgerDocument() writes StoreID 1 into its documents, so this store is created once
        // here; init() does not delete it.
        QSqlQuery store(db());
        QVERIFY(store.exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')")));
    }
    void cleanupTestCase() { session.reset(); }
    // Qt Test calls this before each test function and again before each data row. That is why
    // amountsAreExact() can use TJ001 and SK001 in all its rows. Ledger rows are deleted first and
    // partners last, because ledger rows and documents carry partner ids.
    void init()
    {
        QSqlQuery q(db());
        QVERIFY(q.exec("delete from ClientYewu"));
        QVERIFY(q.exec("delete from StoreGoodsInOut"));
        QVERIFY(q.exec("delete from ClientInfo"));
        partner = addLedgerPartner(db(), QStringLiteral("K1"), 1);
        QVERIFY(partner > 0);
    }

    // printing and then approving posts once; the amount comes from the row
    void documentPostedOncePerKind()
    {
        const int doc = addLedgerDocument(db(), QStringLiteral("QC001"), partner, QStringLiteral("123.4567"));
        Transaction print(db());
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leOtherIssueGoods, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
        QVERIFY(print.commit());
        // The first posting is already committed, so the second attempt, in a transaction of its
        // own, has to find it in the table.
        Transaction approve(db());
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leOtherIssueGoods, "ADMIN"),
                 PartnerLedger::Outcome::AlreadyPosted);
        QVERIFY(approve.commit());
        QCOMPARE(rows("DataType = '其他出库货款'"), 1);
        // One string checks four columns. The last part is true because a document posting fills
        // YwMoney and leaves SkMoney null; a null in any other column would turn the whole string
        // null and fail the comparison.
        QCOMPARE(value("select YwMoney::text || '|' || DanCode || '|' || ZDMan || '|' || (SkMoney is null) "
                       "from ClientYewu")
                     .toString(),
                 QStringLiteral("123.4567|QC001|ADMIN|true"));
        QCOMPARE(value(QStringLiteral("select InOutRecnum from ClientYewu")).toInt(), doc);
        // another kind of the same number is a posting of its own
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leSalesGoods, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
    }

    // Covers two cases with the same outcome: a document whose ClientID is null, and an id that
    // belongs to no document inserted here. Neither may leave a ledger row.
    void documentWithoutPartnerPostsNothing()
    {
        const int none = addLedgerDocument(db(), QStringLiteral("QC002"), 0, QStringLiteral("10"));
        QCOMPARE(PartnerLedger::postDocument(db(), none, TLedgerDataType::leOtherIssueGoods, "ADMIN"),
                 PartnerLedger::Outcome::NoPartner);
        QCOMPARE(PartnerLedger::postDocument(db(), 987654, TLedgerDataType::leOtherIssueGoods, "ADMIN"),
                 PartnerLedger::Outcome::NoPartner);
        QCOMPARE(rows("true"), 0);
    }

    // a receipt's and a return's postings count as each other's, each kind
    // posting under its own text
    void purchaseKindsCountAsEachOthers()
    {
        using L = TLedgerDataType;
        // Kinds that block a new posting when one of them already exists for the document. The
        // posted kind is passed separately, since it decides the text that is stored.
        const QList<L> counted{L::lePurchaseGoods, L::lePurchaseReturnGoods};
        const int in = addLedgerDocument(db(), QStringLiteral("CG001"), partner, QStringLiteral("50"), 11);
        const int out = addLedgerDocument(db(), QStringLiteral("CT001"), partner, QStringLiteral("-20"), 12);
        QCOMPARE(PartnerLedger::postDocument(db(), in, L::lePurchaseGoods, counted, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
        // No row with the return text exists for this document yet; the receipt posted just before
        // is what makes it AlreadyPosted. The second document has no posting of either kind, so
        // its return goes through.
        QCOMPARE(PartnerLedger::postDocument(db(), in, L::lePurchaseReturnGoods, counted, "ADMIN"),
                 PartnerLedger::Outcome::AlreadyPosted);
        QCOMPARE(PartnerLedger::postDocument(db(), out, L::lePurchaseReturnGoods, counted, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
        QCOMPARE(value("select DataType from ClientYewu where DanCode = 'CG001'").toString(),
                 QStringLiteral("采购入库货款"));
        QCOMPARE(value("select DataType from ClientYewu where DanCode = 'CT001'").toString(),
                 QStringLiteral("采购退货货款"));
    }

    // computed amounts and settlements are stored and read back to the last
    // place, up to the column's greatest figure
    void amountsAreExact_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("totalFits");  // in numeric(18,4)
        QTest::newRow("0.1 + 0.2") << "0.1" << "0.2" << "0.3000" << true;
        QTest::newRow("eleven places") << "99999999999.9999" << "0" << "99999999999.9999" << true;
        // Eighteen significant digits are more than a double can hold reliably, so a detour
        // through floating point would show in the last place.
        QTest::newRow("eighteen figures") << "12345678901234.5678" << "-0.0001" << "12345678901234.5677" << true;
        QTest::newRow("greatest") << "99999999999999.9998" << "0.0001" << "99999999999999.9999" << true;
        // numeric(18,4) leaves 14 digits before the point. Each amount fits on its own, but the
        // sum, -100000000000012.3455, needs 15.
        QTest::newRow("beyond") << "-12.3456" << "-99999999999999.9999" << "-100000000000012.3455" << false;
    }
    void amountsAreExact()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, total);
        QFETCH(bool, totalFits);
        // The document's own amount is 0, so the figures found later can only come from the amount
        // handed to postAmount().
        const int doc = addLedgerDocument(db(), QStringLiteral("TJ001"), partner, QStringLiteral("0"));
        for (const QString& amount : {first, second}) {
            // Both rounds expect Posted for the same document and kind: postAmount() adds a row
            // each time, unlike postDocument(), which posts once.
            QCOMPARE(PartnerLedger::postAmount(db(), doc, TLedgerDataType::leStockPriceAdjust, *Decimal4::parse(amount),
                                               "ADMIN"),
                     PartnerLedger::Outcome::Posted);
            PartnerLedger::Settlement s;
            s.danCode = QStringLiteral("SK001");
            s.clientId = partner;
            s.amount = *Decimal4::parse(amount);
            QVERIFY(PartnerLedger::postSettlement(db(), s));
        }
        // Ordering by YwID keeps the order of posting, so the joined text must be the first
        // amount, then the second, each with four places.
        QCOMPARE(value("select string_agg(YwMoney::text, ',' order by YwID) from ClientYewu where DanCode = 'TJ001'")
                     .toString(),
                 Decimal4::parse(first)->toString() + ',' + Decimal4::parse(second)->toString());
        // The server's sum is not bound by the column's precision, so even the "beyond" total can
        // be read here in full.
        QCOMPARE(value("select sum(SkMoney)::text from ClientYewu where DanCode = 'SK001'").toString(), total);
        // the balance nets them: a sum beyond the column's figures is no balance
        bool ok = false;
        // Each amount was posted once to YwMoney and once to SkMoney, so the two sides cancel,
        // even where one side alone would be too large.
        QCOMPARE(PartnerLedger::balance(db(), partner, &ok).toString(), QStringLiteral("0.0000"));
        QVERIFY(ok);
        // With the document postings gone only the settlements are left, and the balance has to
        // carry the whole total.
        QVERIFY(QSqlQuery(db()).exec("delete from ClientYewu where DanCode = 'TJ001'"));
        const Decimal4 balance = PartnerLedger::balance(db(), partner, &ok);
        QCOMPARE(ok, totalFits);
        // When ok is false the returned figure is not compared, so callers must look at ok before
        // using the balance.
        if (totalFits)
            QCOMPARE(balance.toString(), total);
    }

    // a re-save removes the document's own kinds, never a settlement of its number
    void resaveKeepsSettlements()
    {
        const int doc = addLedgerDocument(db(), QStringLiteral("XS001"), partner, QStringLiteral("300"));
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leSalesGoods, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
        PartnerLedger::Settlement s;
        // The settlement deliberately has the same number as the goods posting, so only its kind
        // can protect it from the removal below.
        s.danCode = QStringLiteral("XS001");
        s.clientId = partner;
        s.amount = *Decimal4::parse("100.5");
        s.inOutRecnum = doc;
        s.kind = TLedgerDataType::leSalesReceipt;
        s.operatorId = QStringLiteral("ADMIN");
        s.payMethod = 2;
        // The apostrophe shows that the code is stored as data: it must read back as SK'01.
        s.settlementCode = QStringLiteral("SK'01");
        s.sellMan = QStringLiteral("P01");
        QVERIFY(PartnerLedger::postSettlement(db(), s));
        // an advance has no document
        s.danCode = QStringLiteral("YS001");
        // The other fields keep their values from the first settlement. A document id of 0 is
        // stored as null, which the query below confirms.
        s.inOutRecnum = 0;
        s.kind = TLedgerDataType::leAdvanceReceipt;
        QVERIFY(PartnerLedger::postSettlement(db(), s));
        QVERIFY(value("select InOutRecnum is null from ClientYewu where DanCode = 'YS001'").toBool());

        // Returns the number of rows removed: the one goods posting of 300, while the receipt of
        // 100.5 stays.
        QCOMPARE(PartnerLedger::removeDocumentPostings(db(), QStringLiteral("XS001"), {TLedgerDataType::leSalesGoods}),
                 1);
        QCOMPARE(rows("DanCode = 'XS001'"), 1);
        QCOMPARE(value("select DataType || '|' || SkMoney::text || '|' || SFcode || '|' || SFType from ClientYewu "
                       "where DanCode = 'XS001'")
                     .toString(),
                 QStringLiteral("销售收款|100.5000|SK'01|2"));
    }

    void reversalCopiesNegateBothAmounts()
    {
        const int doc = addLedgerDocument(db(), QStringLiteral("XS002"), partner, QStringLiteral("80"));
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leSalesGoods, "U2"),
                 PartnerLedger::Outcome::Posted);
        // The kind is left at its default, which the expected text below shows as 销售收款.
        PartnerLedger::Settlement s;
        s.danCode = QStringLiteral("XS002");
        s.clientId = partner;
        s.amount = *Decimal4::parse("30");
        s.inOutRecnum = doc;
        // A different operator from the goods posting, so the check can tell that each reversal
        // keeps the operator of the row it copies.
        s.operatorId = QStringLiteral("U3");
        QVERIFY(PartnerLedger::postSettlement(db(), s));
        QCOMPARE(PartnerLedger::writeReversals(db(), QStringLiteral("XS002")), 2);
        QCOMPARE(rows("DanCode = 'XS002'"), 2);  // the rows stay
        // The copies stand under the number with HC added. A filled amount changes sign, 80 to
        // -80.0000, and an empty one stays null, shown here as "-", instead of becoming zero.
        QCOMPARE(value("select string_agg(DataType || ':' || coalesce(YwMoney::text, '-') || ':' "
                       "|| coalesce(SkMoney::text, '-') || ':' || ZDMan, ',' order by DataType) "
                       "from ClientYewu where DanCode = 'XS002HC'")
                     .toString(),
                 QStringLiteral("销售货款:-80.0000:-:U2,销售收款:-:-30.0000:U3"));  // pinyin order
        // Settlements count up and goods down for this partner: 30 - 80 - 30 + 80 = 0.
        QVERIFY(PartnerLedger::balance(db(), partner).isZero());
    }

    void partnerChangeFollowsTheNumber()
    {
        const int other = addLedgerPartner(db(), QStringLiteral("K2"), 1);
        const int doc = addLedgerDocument(db(), QStringLiteral("XS003"), partner, QStringLiteral("5"));
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leSalesGoods, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
        // The rows are found by document number, not by document id, and the stock document itself
        // is not touched in this test.
        QVERIFY(PartnerLedger::changePartner(db(), QStringLiteral("XS003"), other));
        QCOMPARE(value("select ClientID from ClientYewu where DanCode = 'XS003'").toInt(), other);
    }

    // a failure inside the caller's step leaves nothing once it rolls back
    void postingsFollowTheCallersTransaction()
    {
        const int doc = addLedgerDocument(db(), QStringLiteral("QC009"), partner, QStringLiteral("9"));
        {
            // Never committed: leaving the block destroys the transaction, which rolls the posting
            // back. The count must therefore stay outside the braces.
            Transaction tx(db());
            QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leOtherIssueGoods, "ADMIN"),
                     PartnerLedger::Outcome::Posted);
        }
        QCOMPARE(rows("DanCode = 'QC009'"), 0);
    }

    void balanceRuleOfEachSide()
    {
        const int supplier = addLedgerPartner(db(), QStringLiteral("G1"), 0);
        // Each call returns the number of opening rows it made. There is one partner per side, the
        // supplier of kind 0 and the partner of kind 1 from init(), so each gives 1.
        QCOMPARE(OpeningBalances::createMissing(db(), LedgerSide::Payables), 1);
        QCOMPARE(OpeningBalances::createMissing(db(), LedgerSide::Receivables), 1);
        QSqlQuery q(db());
        // Both updates select by partner alone. They must run before the sale is posted, or they
        // would overwrite its amounts too.
        QVERIFY(q.exec(QStringLiteral("update ClientYewu set YwMoney = 500 where ClientID = %1").arg(supplier)));
        QVERIFY(q.exec(QStringLiteral("update ClientYewu set SkMoney = 500 where ClientID = %1").arg(partner)));
        QCOMPARE(PartnerLedger::balance(db(), supplier).toString(), QStringLiteral("500.0000"));
        // an opening receivable is kept in SkMoney and reads with that sign
        QCOMPARE(PartnerLedger::balance(db(), partner).toString(), QStringLiteral("500.0000"));
        const int doc = addLedgerDocument(db(), QStringLiteral("XS004"), partner, QStringLiteral("200"));
        QCOMPARE(PartnerLedger::postDocument(db(), doc, TLedgerDataType::leSalesGoods, "ADMIN"),
                 PartnerLedger::Outcome::Posted);
        // For a partner of kind 1 the balance is SkMoney less YwMoney: 500 - 200 = 300. For the
        // supplier above, YwMoney counts as positive.
        QCOMPARE(PartnerLedger::balance(db(), partner).toString(), QStringLiteral("300.0000"));
    }
};

#include "tst_ledger.moc"
VELMORA_TEST_MAIN(TestPartnerLedger)
