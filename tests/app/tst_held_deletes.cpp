// A record that holds money is not deleted away: a member's balance or
// points, an account's opening balance and an asset's value refuse the
// list's delete with words, every row standing as it was; a member some row
// still names by id stays too.  An opening line of 0 and a balance row that
// holds nothing are no use: a goods item, a store or a partner whose only
// rows are such goes with them, while an opening of a figure keeps refusing,
// in words that point to the 库房期初 when nothing else holds the record.
// A store's or a goods item's delete and a save of a 库房期初 at the same
// moment wait for each other in one order and both answer in words.

#include "assets/AssetRegister.h"
#include "customers/CustomerList.h"
#include "masterdata/CashAccounts.h"
#include "masterdata/GoodsService.h"
#include "masterdata/PartnerService.h"
#include "masterdata/StoreService.h"
#include "core/MasterDataChanges.h"
#include "core/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/StockCount.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>

namespace {
// Every fixture's record has the code Z1; the store K1 and the goods G1 stand by.
const QString StoreK1 = QStringLiteral("(select StoreID from YansecimaKf where TypeCode = 'K1')");
// The brackets let this stand where SQL expects a single value. It is looked up when the statement
// runs, so the item must be inserted by then; with no such item it yields null.
const QString GoodsZ1 = QStringLiteral("(select GoodsCode from GoodsInfoList where SelfCode = 'Z1')");
// StoreK1 is read while this string is built, so it must stay above: the constants of one file are
// set up in the order they are written.
const QString OpenK1 = QStringLiteral("select count(*) from P_StoreInit('ADMIN', %1)").arg(StoreK1);
// Calls storeinit_post with the PDID of K1's 期初 document, so a fixture need not know the id.
// Without such a document the select finds no row and posts nothing.
const QString PostK1 = QStringLiteral("select storeinit_post(PDID, 'ADMIN') from StorePD "
                                      "where PDType = '期初' and StoreID = %1").arg(StoreK1);
const QString StoreZ1 = QStringLiteral("(select StoreID from YansecimaKf where TypeCode = 'Z1')");
const QString PostZ1 = QStringLiteral("select storeinit_post(PDID, 'ADMIN') from StorePD "
                                      "where PDType = '期初' and StoreID = %1").arg(StoreZ1);
// An approved receipt (kind 0) or issue (kind 1) numbered DOC of 5 (or 4)
// pieces at 100 of a goods item in a store.
QString approved(const QString& number, bool issue, const QString& store, const QString& goods)
{
    // Starts with a semicolon because it is appended to a fixture that ends without one. The
    // detail line finds its header by InOutNo, so the number must not be in use already. The issue
    // CK1 gets InOutType 1, InOutFlags 5 and Amount 4; the receipt RK1 gets 0, 4 and 5.
    return QStringLiteral("; insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, CheckDate) "
                          "values ('%1', %2, %3, %4, localtimestamp); "
                          "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                          "select InOutRecnum, %5, '成品', %6, 100 from StoreGoodsInOut where InOutNo = '%1'")
        .arg(number, issue ? QStringLiteral("1") : QStringLiteral("0"), issue ? QStringLiteral("5") : QStringLiteral("4"),
             store, goods, issue ? QStringLiteral("4") : QStringLiteral("5"));
}

// The tables a delete may touch, each row as its text.
const char* const Watched[] = {"CustomInfo",  "CustomInfo_Xf", "CustomInfo_Hf", "ImgDataInfo", "StoreGoodsInOut",
                               "StoreGoodsInOutDetail", "StoreGoodsShu", "CanshuInit", "FixedListInfo",
                               "Fixed_DepValue", "GoodsInfoList", "YansecimaKf", "StorePD", "StorePDDetail",
                               "ClientInfo", "ClientYewu"};
} // namespace

// Both tests build a record with the code Z1 by SQL and delete it through the services of the
// program. In the first, remove() turns the answer into one string, recordRows() tells what is
// left of the record and tables() whether a refusal changed anything. The second runs the delete
// against a save on connections of their own. cleanup() clears Z1 away so that the next data row
// can make it again.
class TestHeldDeletes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql) { return session->exec(sql); }

    // Gives the watched tables as one text, to compare before and after a refused delete. Rows are
    // sorted by their own text, because the server promises no order and a mere change of order
    // would look like changed data; coalesce keeps an empty table from turning its whole entry
    // into null.
    QString tables()
    {
        QString all;
        for (const char* table : Watched)
            all += session->text(QStringLiteral("select '%1:' || coalesce(string_agg(t::text, E'\\n' order by t::text), '') "
                                                "from %1 t").arg(QLatin1String(table))) + QLatin1Char('\n');
        return all;
    }

    // The record Z1 of the kind and the rows that go with it: its opening lines.
    QString recordRows(const QString& kind)
    {
        // Goods, stores and partners answer with two numbers, record/lines. The left joins keep a
        // record without lines, which reads 1/0, and repeat a record for each of its lines, hence
        // count(distinct): an item with 2 opening lines is joined into 2 rows but reads 1/2.
        static const QHash<QString, QString> sql{
            {QStringLiteral("member"), QStringLiteral("select count(*) from CustomInfo where CustomCode = 'Z1'")},
            {QStringLiteral("account"), QStringLiteral("select count(*) from CanshuInit where KemuCode = 'Z1'")},
            {QStringLiteral("asset"), QStringLiteral("select count(*) from FixedListInfo where FixCode = 'Z1'")},
            {QStringLiteral("goods"),
             QStringLiteral("select count(distinct g.GoodsCode) || '/' || count(d.PDRecNum) from GoodsInfoList g "
                            "left join StorePDDetail d on d.GoodsCode = g.GoodsCode where g.SelfCode = 'Z1'")},
            {QStringLiteral("store"),
             QStringLiteral("select count(distinct s.StoreID) || '/' || count(d.PDRecNum) from YansecimaKf s "
                            "left join StorePD p on p.StoreID = s.StoreID "
                            "left join StorePDDetail d on d.PDID = p.PDID where s.TypeCode = 'Z1'")},
            {QStringLiteral("partner"),
             QStringLiteral("select count(distinct c.ClientID) || '/' || count(y.YwID) from ClientInfo c "
                            "left join ClientYewu y on y.ClientID = c.ClientID where c.ClientCode = 'Z1'")}};
        return session->text(sql.value(kind));
    }

    // The list's delete of Z1 as its form calls it: empty when deleted, else
    // the words of the refusal (the outcome's name where the form has them).
    QString remove(const QString& kind)
    {
        // Each branch finds the id by the code Z1 and turns the service's own outcome type into a
        // string, so one column of the data can state the answer for every kind.
        QSqlDatabase db = session->dm().db();
        if (kind == QLatin1String("member")) {
            const CustomerList::Removal r = CustomerList::remove(
                db, session->count(QStringLiteral("select CustomID from CustomInfo where CustomCode = 'Z1'")));
            return r.done ? QString() : r.message;
        }
        if (kind == QLatin1String("account")) {
            const CashAccounts::RemoveOutcome outcome = CashAccounts::remove(
                db, session->count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'Z1'")));
            return outcome == CashAccounts::RemoveOutcome::Deleted ? QString() : CashAccounts::removeRefusal(outcome);
        }
        if (kind == QLatin1String("asset")) {
            // Failed leaves the switch and becomes the word "Failed", which no data row expects,
            // so an error cannot pass for a refusal.
            switch (Assets::remove(db, session->count(QStringLiteral("select FixID from FixedListInfo where FixCode = 'Z1'")))) {
            case Assets::RemoveOutcome::Deleted: return {};
            case Assets::RemoveOutcome::InUse: return Assets::InUseText;
            case Assets::RemoveOutcome::HoldsValue: return Assets::ValueHeldText;
            case Assets::RemoveOutcome::Failed: break;
            }
            return QStringLiteral("Failed");
        }
        if (kind == QLatin1String("goods")) {
            QString code;
            QString store;
            // The call takes a list of ids, here just one, and fills code and store, from which
            // removeRefusal() builds its words about the item and the store's opening.
            const Goods::RemoveOutcome outcome =
                Goods::remove(db, {session->count(QStringLiteral("select GoodsCode from GoodsInfoList where SelfCode = 'Z1'"))},
                              &code, nullptr, &store);
            return outcome == Goods::RemoveOutcome::Deleted ? QString() : Goods::removeRefusal(outcome, code, store, false);
        }
        if (kind == QLatin1String("store")) {
            QString message;
            const Stores::DeleteOutcome outcome = Stores::remove(
                db, session->count(QStringLiteral("select StoreID from YansecimaKf where TypeCode = 'Z1'")), &message);
            return outcome == Stores::DeleteOutcome::Deleted ? QString() : message;
        }
        // Partner is the kind left over. The outcome's name stands in for words here, so the data
        // row expects "InUse".
        const Partners::RemoveOutcome outcome =
            Partners::remove(db, session->count(QStringLiteral("select ClientID from ClientInfo where ClientCode = 'Z1'")));
        return outcome == Partners::RemoveOutcome::Deleted ? QString()
               : outcome == Partners::RemoveOutcome::InUse ? QStringLiteral("InUse")
                                                           : QStringLiteral("Failed");
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // K1 and G1 stay for all data rows. K1 gives the goods item Z1 a store to have an opening
        // in, and G1 gives the store Z1 an item to hold.
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (TypeCode, TypeName) values ('K1', '一号库'); "
                                    "insert into GoodsInfoList (SelfCode, GoodsName) values ('G1', '石狮')")));
    }
    void cleanupTestCase() { session.reset(); }
    void cleanup()
    {
        // Qt Test runs this after every data row, a failed one too. Rows that name others go
        // first: the follow-ups and the stock documents before the members, the openings before
        // the goods and stores, ClientYewu before ClientInfo. Goods and stores are deleted by the
        // code Z1 so that G1 and K1 remain.
        QVERIFY(exec(QStringLiteral(
            "delete from CustomInfo_Hf; delete from ImgDataInfo; delete from StoreGoodsInOut; "
            "delete from StoreGoodsShu; delete from StorePD; delete from CustomInfo; "
            "delete from CanshuInit where KemuCode = 'Z1'; delete from Fixed_DepValue; delete from FixedListInfo; "
            "delete from ClientYewu; delete from ClientInfo where ClientCode = 'Z1'; "
            "delete from GoodsInfoList where SelfCode = 'Z1'; delete from YansecimaKf where TypeCode = 'Z1'")));
    }

    void deleteAsTheListDoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fixture");  // makes Z1 and what names it
        QTest::addColumn<QString>("words");    // of the refusal; empty: deleted, with its lines
        // arg() fills the lowest number still open, so member.arg(500).arg(0) means DanMoneys 500
        // and DanJifen 0.
        const QString member = QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys, DanJifen) "
                                              "values ('Z1', '储值会员', %1, %2)");
        const QString held = QStringLiteral("该客户还有余额或积分，不能删除!");
        QTest::newRow("member with money") << "member" << member.arg(500).arg(0) << held;
        QTest::newRow("member with points") << "member" << member.arg(0).arg(80) << held;
        // A balance of -10 is refused like one of 500: a figure other than zero is what counts,
        // not one above it.
        QTest::newRow("member below zero") << "member" << member.arg(-10).arg(0) << held;
        QTest::newRow("member at zero") << "member" << member.arg(0).arg(0) << QString();
        // Balance and points are 0 here, which leaves the follow-up as the reason to refuse; the
        // expected words name it instead of the money.
        QTest::newRow("member named by a follow-up")
            << "member"
            << member.arg(0).arg(0)
                   + QStringLiteral("; insert into CustomInfo_Hf (HuifangFlag, CustomID, Notes) "
                                    "select 1, CustomID, '回访' from CustomInfo where CustomCode = 'Z1'")
            << "该客户已有回访记录，不能删除!";
        QTest::newRow("member named by a receipt of goods")
            << "member"
            << member.arg(0).arg(0)
                   + QStringLiteral("; insert into StoreGoodsInOut (InOutType, StoreID, CustomID) "
                                    "select 2, %1, CustomID from CustomInfo where CustomCode = 'Z1'").arg(StoreK1)
            << "该客户已有出入库单据，不能删除!";

        const QString account = QStringLiteral("insert into CanshuInit (KemuCode, KemuName, InitMoney, KemuFlag, TypeID) "
                                               "values ('Z1', '零用金', %1, 2, 1)");
        QTest::newRow("account with an opening") << "account" << account.arg(1000) << "该账户有期初余额，不能删除！";
        QTest::newRow("account at zero") << "account" << account.arg(0) << QString();

        const QString asset = QStringLiteral("insert into FixedListInfo (FixCode, FixName, SumMoneys, YiZheMoneys) "
                                             "values ('Z1', '雕刻机', %1, %2)");
        QTest::newRow("asset with a value") << "asset" << asset.arg(100000).arg(20000) << Assets::ValueHeldText;
        QTest::newRow("asset at zero") << "asset" << asset.arg(0).arg(0) << QString();

        // The item is inserted before P_StoreInit runs, so that the opening can take it in; the
        // test stops at a fixture whose item has no opening line.
        const QString goods = QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName) values ('Z1', '石狮'); ")
                              + OpenK1;
        // %1 is filled here, %2 and %3 by each data row. The text starts with a semicolon and ends
        // without one, so it can be appended twice: 5 at 100 and then 0 at 0 is typed and posted
        // both times, the second posting working on what the first left.
        const QString goodsOpening = QStringLiteral("; update StorePDDetail set SRNumber = %2, AvePrice = %3 "
                                                    "where GoodsCode = %1 and GoodsState = '成品'; ").arg(GoodsZ1)
                                     + PostK1;
        const QString goodsHeld = QStringLiteral("商品“Z1”已有单据或库存记录，不能删除！");
        const QString goodsInOpening = QStringLiteral("商品“Z1”在“一号库”的库房期初中有数量或单价，不能删除！");
        QTest::newRow("goods with zero openings") << "goods" << goods << QString();
        QTest::newRow("goods with an opening of 5") << "goods" << goods + goodsOpening.arg(5).arg(100) << goodsInOpening;
        QTest::newRow("goods with an opening of 5 set back to 0")
            << "goods" << goods + goodsOpening.arg(5).arg(100) + goodsOpening.arg(0).arg(0) << QString();
        // The receipt is inserted and deleted again inside the fixture, so no document stands when
        // the delete runs, and whatever the receipt left in the stock must not hold the item.
        QTest::newRow("goods whose receipt was deleted")
            << "goods"
            << goods + approved("RK1", false, StoreK1, GoodsZ1) + QStringLiteral("; delete from StoreGoodsInOut")
            << QString();
        // A document stands beside the opening here, so the general words are expected and not
        // those about the 库房期初: setting the opening back to 0 would not free this item.
        QTest::newRow("goods with an opening of 5, an issue of 4")
            << "goods" << goods + goodsOpening.arg(5).arg(100) + approved("CK1", true, StoreK1, GoodsZ1) << goodsHeld;
        // Quantity 0 with price 100: the price alone keeps the item.
        QTest::newRow("goods with a price only in an opening")
            << "goods" << goods + goodsOpening.arg(0).arg(100) << goodsInOpening;

        // The store itself is under test, so the opening is made for Z1 and not for K1, again
        // after the insert it depends on.
        const QString store = QStringLiteral("insert into YansecimaKf (TypeCode, TypeName) values ('Z1', '二号库'); "
                                             "select count(*) from P_StoreInit('ADMIN', %1)").arg(StoreZ1);
        // Picks the lines through the store's documents, whatever their goods, where the goods
        // fixture picks them by the item.
        const QString storeOpening = QStringLiteral("; update StorePDDetail d set SRNumber = %2, AvePrice = %3 "
                                                    "from StorePD p where p.PDID = d.PDID and p.StoreID = %1 "
                                                    "and d.GoodsState = '成品'; ").arg(StoreZ1)
                                     + PostZ1;
        const QString storeHeld = QStringLiteral("该库房已有单据或库存记录，不能删除!");
        const QString storeInOpening = QStringLiteral("该库房在库房期初中有数量或单价，不能删除!");
        const QString goodsG1 = QStringLiteral("(select GoodsCode from GoodsInfoList where SelfCode = 'G1')");
        QTest::newRow("store with zero openings") << "store" << store << QString();
        // The reverse of the price-only case: quantity 5 at price 0 is enough to keep the store.
        QTest::newRow("store with an opening of 5") << "store" << store + storeOpening.arg(5).arg(0) << storeInOpening;
        QTest::newRow("store with an opening of 5 set back to 0")
            << "store" << store + storeOpening.arg(5).arg(100) + storeOpening.arg(0).arg(0) << QString();
        QTest::newRow("store whose receipt was deleted")
            << "store"
            << store + approved("RK1", false, StoreZ1, goodsG1) + QStringLiteral("; delete from StoreGoodsInOut")
            << QString();
        QTest::newRow("store with an opening of 5, an issue of 4")
            << "store" << store + storeOpening.arg(5).arg(100) + approved("CK1", true, StoreZ1, goodsG1) << storeHeld;
        QTest::newRow("store with a price only in an opening")
            << "store" << store + storeOpening.arg(0).arg(100) << storeInOpening;

        // YwMoney is the figure that varies, while SkMoney stays 0. With 0 the ClientYewu line
        // goes together with the partner and the count reads 0/0; with 5 both stay.
        const QString partner = QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) "
                                               "values ('Z1', '石材厂', 0); "
                                               "insert into ClientYewu (ClientID, YwDate, DataType, YwMoney, SkMoney) "
                                               "select ClientID, '2016-01-01', '期初', %1, 0 from ClientInfo "
                                               "where ClientCode = 'Z1'");
        QTest::newRow("partner with a zero opening") << "partner" << partner.arg(0) << QString();
        QTest::newRow("partner with an opening of 5") << "partner" << partner.arg(5) << "InUse";
    }
    void deleteAsTheListDoes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fixture);
        QFETCH(QString, words);
        QVERIFY(exec(fixture));
        // Read after the fixture and before the delete, so that a refusal is measured against the
        // state it met.
        const QString before = tables();
        const QString made = recordRows(kind);
        // Makes sure the fixture made the record, and its lines where the kind has them; otherwise
        // the counts after the delete would be zero without anything having been deleted. Ten
        // lines pass, since 1/10 does not end in /0.
        QVERIFY2(made != QLatin1String("0") && !made.startsWith(QLatin1String("0/")) && !made.endsWith(QLatin1String("/0")),
                 qPrintable(made));
        QCOMPARE(remove(kind), words);
        // Empty words mean deleted. Two-number kinds must then read 0/0, which shows that the
        // lines went along with the record. After a refusal the full text of all watched tables
        // has to match, not just the rows of Z1.
        if (words.isEmpty())
            QCOMPARE(recordRows(kind), kind == QLatin1String("member") || kind == QLatin1String("account")
                                               || kind == QLatin1String("asset")
                                           ? QStringLiteral("0")
                                           : QStringLiteral("0/0"));
        else
            QCOMPARE(tables(), before);
    }

    // The delete of a store or a goods item and a save of the store's
    // 库房期初 typing 5 of the item at the same moment, on two connections.
    // The test holds a line of the opening locked: the one the save writes
    // (the save comes first and waits there) or an empty one of the item
    // that the delete takes away (the delete comes first).  The later one
    // waits for the first and then answers in words: the delete refused by
    // what the save posted, or the save refused for what went; no deadlock,
    // nothing half written.
    void deleteRacesOpeningSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("deleteWords");  // empty: deleted
        QTest::addColumn<QString>("saveWords");    // empty: saved
        QTest::addColumn<QString>("rows");         // store/opening/its quantity/documents/stock/goods
        // 1/1/5/1/5/1 reads: the store and its opening stand, 5 was typed, the save left one
        // document and a stock of 5, and the item stands. With the delete first, all but the item
        // reads 0.
        QTest::newRow("store, save first") << "store" << true << "该库房在库房期初中有数量或单价，不能删除!" << QString()
                                           << "1/1/5/1/5/1";
        QTest::newRow("store, delete first") << "store" << false << QString() << "该库房已被删除，不能保存期初！"
                                             << "0/0/0/0/0/1";
        QTest::newRow("goods, save first") << "goods" << true << "商品“Z1”在“二号库”的库房期初中有数量或单价，不能删除！"
                                           << QString() << "1/1/5/1/5/1";
        // The store and its opening outlive the item, hence 1/1 followed by zeros. The save is
        // refused for its missing line here, not for a missing store, so the words differ from
        // those of the store case.
        QTest::newRow("goods, delete first") << "goods" << false << QString() << "明细已被删除，请重新查询后再修改！"
                                             << "1/1/0/0/0/0";
    }
    void deleteRacesOpeningSave()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saveFirst);
        QFETCH(QString, deleteWords);
        QFETCH(QString, saveWords);
        QFETCH(QString, rows);
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName) values ('Z1', '石狮'); "
                                    "insert into YansecimaKf (TypeCode, TypeName) values ('Z1', '二号库'); "
                                    "select count(*) from P_StoreInit('ADMIN', %1)").arg(StoreZ1)));
        // The ids are read now because the workers and the last query need them after the rows may
        // have gone.
        const int store = session->count(QStringLiteral("select StoreID from YansecimaKf where TypeCode = 'Z1'"));
        const int goods = session->count(QStringLiteral("select GoodsCode from GoodsInfoList where SelfCode = 'Z1'"));
        const int pdid = session->count(QStringLiteral("select PDID from StorePD where StoreID = ?"), {store});
        const QString line =
            QStringLiteral("select PDRecNum from StorePDDetail where PDID = ? and GoodsCode = ? and GoodsState = ?");
        const int typed = session->count(line, {pdid, goods, QStringLiteral("成品")});
        // With the save first, the test holds the very line the save writes. With the delete
        // first, it holds the item's 半成品 line, which the delete has to remove but the save does
        // not type into, so it is the delete that runs into the test's lock.
        const int held = saveFirst ? typed : session->count(line, {pdid, goods, QStringLiteral("半成品")});
        // xmin names the transaction that wrote this version of the row, and the save hands it in
        // with its change. Locking the row with "for update" leaves xmin as it is, so the value
        // still fits after the test has held the line.
        const QString version =
            session->text(QStringLiteral("select xmin::text from StorePDDetail where PDRecNum = ?"), {typed});
        MasterDataNotifier::instance();  // made in this thread, not in the delete's

        const QString watchName = QStringLiteral("race_watch");
        // Watching needs its own connection: the session's is inside a transaction during the
        // race, and PostgreSQL keeps showing a transaction the activity it read first, so polling
        // there would not see new waits.
        QSqlDatabase watch = session->database().openConnection(watchName);
        // Gives -1 when the query fails or has no row, a number the waits below do not look for.
        const auto watched = [&watch](const QString& sql) {
            QSqlQuery q(watch);
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        // the server's count of deadlocks in this database, each worker's
        // count sent to it before the worker ends
        const auto deadlocks = [&] {
            watched(QStringLiteral("select pg_stat_clear_snapshot()"));
            return watched(QStringLiteral("select deadlocks from pg_stat_database where datname = current_database()"));
        };
        // Counts every connection to this database that waits for a lock, not just the two
        // workers, so the exact 1 and 2 below rely on nobody else waiting there.
        const auto waiting = [&] {
            return watched(QStringLiteral("select count(*) from pg_stat_activity "
                                          "where datname = current_database() and wait_event_type = 'Lock'"));
        };
        // The server's counter runs on over time, so the test compares it before and after instead
        // of expecting 0.
        const int deadlocksBefore = deadlocks();

        CountStep saved;
        // Starts with a text no row expects, because an empty answer would mean deleted. The
        // answer and saved are each written by one worker and read after both threads have been
        // waited for, so they need no mutex.
        QString deleteAnswer = QStringLiteral("(not run)");
        QList<QThread*> workers;
        // Name and work are copied into the thread, as start() returns before the thread is done.
        // The work itself refers to locals of this function, so between the first start and the
        // waits nothing may return early; that is why the results there go into bools and not into
        // QVERIFY.
        const auto start = [&](const QString& name, std::function<void(QSqlDatabase)> work) {
            workers << QThread::create([this, name, work] {
                {
                    // Opened inside the thread, since Qt allows a connection to be used only in
                    // the thread that made it. The inner block ends the handle and its query
                    // before removeDatabase(), which must not find the connection in use.
                    QSqlDatabase c = session->database().openConnection(name);
                    work(c);
                    QSqlQuery(c).exec(QStringLiteral("select pg_stat_force_next_flush()"));
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        };
        const auto saveOpening = [&](QSqlDatabase c) {
            saved = StockOpening::save(c, pdid, {CellChange{{typed, pdid}, QStringLiteral("SRNumber"), 5, version}},
                                       QStringLiteral("ADMIN"));
        };
        const auto deleteIt = [&](QSqlDatabase c) {
            if (kind == QLatin1String("store")) {
                QString words;
                deleteAnswer = Stores::remove(c, store, &words) == Stores::DeleteOutcome::Deleted ? QString() : words;
                return;
            }
            QString code;
            QString openingStore;
            const Goods::RemoveOutcome outcome = Goods::remove(c, {goods}, &code, nullptr, &openingStore);
            // Unlike remove() above, this passes the outcome on even when it is Deleted, so the
            // row with the goods deleted first relies on removeRefusal() giving an empty text for
            // it.
            deleteAnswer = Goods::removeRefusal(outcome, code, openingStore, false);
        };
        bool bothWaited = false;
        {
            // The row lock lasts as long as this transaction. The QVERIFY after it may still
            // return, because no worker has been started yet.
            Transaction hold(session->dm().db());
            QVERIFY(exec(QStringLiteral("select 1 from StorePDDetail where PDRecNum = %1 for update").arg(held)));
            using Work = std::function<void(QSqlDatabase)>;
            // The two lambdas have different types, so both are turned into Work to give the
            // conditional one common type.
            start(QStringLiteral("race_first"), saveFirst ? Work(saveOpening) : Work(deleteIt));
            // The second worker starts after the first has been seen waiting, or after a minute
            // without that, which settles who comes first without fixed sleeps. The count of 2
            // then shows that the second waits as well.
            const bool firstWaits = QTest::qWaitFor([&] { return waiting() == 1; }, 60000);
            start(QStringLiteral("race_second"), saveFirst ? Work(deleteIt) : Work(saveOpening));
            bothWaited = firstWaits && QTest::qWaitFor([&] { return waiting() == 2; }, 60000);
            // Lets the first worker go on, and the second after it. This must come before the
            // threads are waited for, as they would otherwise stay blocked by the test's own lock.
            hold.rollback();
        }
        bool ended = true;
        for (QThread* w : workers) {
            // wait() stands left of && so that the second thread is waited for even if the first
            // ran out of time.
            ended = w->wait(120000) && ended;
            delete w;
        }
        QVERIFY(ended);
        // Read after the workers have ended, as each sends its counts on at its end.
        const int deadlocksAfter = deadlocks();
        // The handle is closed and emptied before the connection is removed, since Qt warns about
        // a connection still in use. The watching lambdas refer to watch and must not be called
        // from here on.
        watch.close();
        watch = {};
        QSqlDatabase::removeDatabase(watchName);
        // Checked this late so that a failure cannot leave threads or the watching connection
        // behind. Without both waits the two may simply have run one after the other, and the
        // results below would say nothing about a race.
        QVERIFY2(bothWaited, "the two did not wait in turn");
        QCOMPARE(deadlocksAfter, deadlocksBefore);

        QCOMPARE(deleteAnswer, deleteWords);
        if (saveWords.isEmpty()) {
            QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        } else {
            QCOMPARE(saved.status, CountStep::Refused);
            QCOMPARE(saved.message, saveWords);
        }
        // Counts by the ids read at the start, so a deleted record reads 0; coalesce does the same
        // for a sum over no rows, which would be null and blank out the whole text.
        QCOMPARE(session->text(QStringLiteral(
                     "select (select count(*) from YansecimaKf where StoreID = %1) || '/' || "
                     "(select count(*) from StorePD where StoreID = %1) || '/' || "
                     "(select coalesce(sum(SRNumber), 0)::int from StorePDDetail where PDID = %2) || '/' || "
                     "(select count(*) from StoreGoodsInOut where StoreID = %1) || '/' || "
                     "(select coalesce(sum(CurrNumber), 0)::int from StoreGoodsShu where StoreID = %1) || '/' || "
                     "(select count(*) from GoodsInfoList where GoodsCode = %3)")
                                   .arg(store)
                                   .arg(pdid)
                                   .arg(goods)),
                 rows);
    }
};

// As the class with Q_OBJECT is in this .cpp, its .moc file has to be included below it.
VELMORA_TEST_MAIN(TestHeldDeletes)
#include "tst_held_deletes.moc"
