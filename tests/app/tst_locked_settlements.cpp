// Every road that books money on a document decides whom it books on from
// the document's row as it locks it, never from what its dialog read: a
// second workstation moves the document to another partner (or renames
// whom it names) between the dialog's read and its save, and the save is
// refused as changed, nothing written.  The rows are the money voucher
// members the program registers, so a member is walked from the day it
// registers; one that settles a document and has no case here fails.

#include "accounts/Settlement.h"
#include "app/EveryTarget.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"
#include "masterdata/MoneyVoucherService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// How a member's document is made, and how the other station moves it.
struct SettledDocument
{
    bool payment = false;
    int kind = 0;                // SyType of the voucher
    QString create;              // returns the key; binds the department
    QString moved;               // binds the key
    QString settled;             // the document's settled sum; binds the key
};

// The members that settle no document of their own: the source they name is
// written by the same step that shows them.
const QStringList FreeMembers{
    QStringLiteral("收款"),  // a member top-up or exchange writes its transaction in the same step
};

const QMap<QString, SettledDocument>& Cases()
{
    static const QMap<QString, SettledDocument> cases{
        {QStringLiteral("销售收款"),
         {false, 12,
          QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutNo, StoreID, ClientID, DepartID, DJMoneys, "
                         "UserName) values (16, 'XS-L1', 1, 11, ?, 300, '散客') returning InOutRecnum"),
          QStringLiteral("update StoreGoodsInOut set ClientID = 12 where InOutRecnum = ?"),
          QStringLiteral("select coalesce(SYmoneys, 0)::text from StoreGoodsInOut where InOutRecnum = ?")}},
        {QStringLiteral("采购付款"),
         {true, 11,
          QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutNo, StoreID, ClientID, DepartID, DJMoneys) "
                         "values (11, 'CG-L1', 1, 21, ?, 300) returning InOutRecnum"),
          QStringLiteral("update StoreGoodsInOut set ClientID = 22 where InOutRecnum = ?"),
          QStringLiteral("select coalesce(SYmoneys, 0)::text from StoreGoodsInOut where InOutRecnum = ?")}},
        {QStringLiteral("委托付款"),
         {true, 13,
          QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, ClientID, DepartID, "
                         "InputMan, InOutDate, MadeGoodscode, MadeNumber, DJMoneys) values ('WT-L1', 1, 7, 1, 21, ?, "
                         "'ADMIN', localtimestamp, 1, 1, 300) returning ScRecNum"),
          QStringLiteral("update MadeInfoMaster set ClientID = 22 where ScRecNum = ?"),
          QStringLiteral("select coalesce(SYmoneys, 0)::text from MadeInfoMaster where ScRecNum = ?")}},
        {QStringLiteral("服务收款"),
         {false, 20,
          QStringLiteral("insert into FixRepInfo (FixCode, UserName, DepartID, DJMoneys) values ('FW-L1', '林晓', ?, 300) "
                         "returning FixNum"),
          QStringLiteral("update FixRepInfo set UserName = '王芳' where FixNum = ?"),
          QStringLiteral("select coalesce(SKMoneys, 0)::text from FixRepInfo where FixNum = ?")}},
        {QStringLiteral("分包付款"),
         {true, 21,
          QStringLiteral("insert into FixRepInfo (FixCode, WtDanwei, DepartID, WtMoneys) values ('FB-L1', '石雕厂', ?, 300) "
                         "returning FixNum"),
          QStringLiteral("update FixRepInfo set WtDanwei = '木雕厂' where FixNum = ?"),
          QStringLiteral("select coalesce(WtFkMoneys, 0)::text from FixRepInfo where FixNum = ?")}},
    };
    return cases;
}

} // namespace

class TestLockedSettlements : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int depart = 0;
    int cash = 0;

    QSqlDatabase db() { return session->dm().db(); }

    // Runs `sql` with `values` on a connection of another workstation.
    bool otherStation(const QString& sql, const QVariantList& values)
    {
        const QString name = QStringLiteral("other_station");
        bool done = false;
        {
            QSqlDatabase other = session->database().openConnection(name);
            QSqlQuery q(other);
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            done = q.exec() && q.numRowsAffected() == 1;
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    // Whom the document names as a dialog reads it: the member's own read,
    // outside any transaction (its lock ends with the statement).
    MoneyVoucherParties read(const MoneyVoucherMember& member, int key, QString& number)
    {
        QSqlQuery q(db());
        q.prepare(member.documentLock);
        q.bindValue(QStringLiteral(":doc"), key);
        if (!q.exec() || !q.next())
            return {};
        number = q.value(0).toString().trimmed();
        return {q.value(1).toInt(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                q.value(4).toInt()};
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        depart = session->value(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) "
                                               "values ('CW', '财务部', 4) returning DepartID"))
                     .toInt();
        QVERIFY(depart > 0);
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(session->exec(QStringLiteral(
            "insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value values "
            "(11, 'MD1', '一号门店', 1), (12, 'MD2', '二号门店', 1), (21, 'GY1', '石雕厂', 0), (22, 'GY2', '木雕厂', 0)")));
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) "
                                             "overriding system value values (1, 'S1', '石狮')")));
        cash = session->value(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                             "values ('XJ', '现金', 2) returning KemuID"))
                   .toInt();
        QVERIFY(cash > 0);
        // the ledger rows of receipts and payments are written
        QVERIFY(session->exec(QStringLiteral("insert into Sysbase (SysID, Name, ValueInt) values (33, '参数', 1), "
                                             "(21, '参数', 1) on conflict (SysID) do update set ValueInt = 1")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
    }
    void cleanupTestCase() { session.reset(); }

    void movedBetweenReadAndSave_data()
    {
        QTest::addColumn<QString>("member");
        for (const auto& [name, make] : MoneyVouchers::members())
            QTest::newRow(qPrintable(name)) << name;
    }
    void movedBetweenReadAndSave()
    {
        QFETCH(QString, member);
        MoneyVoucherMember m;
        for (const auto& [name, make] : MoneyVouchers::members())
            if (name == member)
                m = make();
        if (m.documentLock.isEmpty()) {
            QVERIFY2(FreeMembers.contains(member), "a member that names a document must lock it");
            return;
        }
        QVERIFY2(Cases().contains(member), "a member that settles documents needs its case here");
        const SettledDocument& c = Cases()[member];
        const int key = session->value(c.create, {depart}).toInt();
        QVERIFY(key > 0);

        MoneyVoucherInput in;
        in.payment = c.payment;
        in.kind = c.kind;
        in.sourceId = key;
        in.readParties = read(m, key, in.sourceCode);
        in.clientId = in.readParties->clientId;
        in.userName = in.readParties->userName;
        in.departId = depart;
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = member;
        in.totalText = QStringLiteral("20");
        in.accounts[0] = {cash, QStringLiteral("20")};
        in.readSettledText = session->value(c.settled, {key}).toString();

        QVERIFY(otherStation(c.moved, {key}));
        MoneyVoucherResult result;
        RunInTransaction(db(), [&](QSqlError& failure) {
            result = MoneyVouchers::write(db(), in, m);
            failure = result.error;
            return result.saved();
        });
        QCOMPARE(result.status, MoneyVoucherResult::Status::Refused);
        QVERIFY2(result.message.startsWith(RecordChangedText), qPrintable(result.message));
        QCOMPARE(session->count(QStringLiteral("select count(*) from FinSyInfo where FixNum = ?"), {key}), 0);
        QCOMPARE(session->count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ?"), {key}), 0);
        QCOMPARE(session->value(c.settled, {key}).toString(), QStringLiteral("0.0000"));

        // read again, the same payment is booked on whom the document names now
        in.readParties = read(m, key, in.sourceCode);
        in.clientId = in.readParties->clientId;
        in.userName = in.readParties->userName;
        QVERIFY(RunInTransaction(db(), [&](QSqlError& failure) {
            result = MoneyVouchers::write(db(), in, m);
            failure = result.error;
            return result.saved();
        }));
        QCOMPARE(session->value(c.settled, {key}).toString(), QStringLiteral("20.0000"));
        if (in.clientId > 0) {
            QCOMPARE(session->count(QStringLiteral("select count(*) from FinSyInfo where FixNum = ? and ClientID = ?"),
                                    {key, in.clientId}),
                     1);
            QCOMPARE(session->count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ? "
                                                   "and ClientID <> ?"),
                                    {key, in.clientId}),
                     0);
        }
    }

    // 应收账款 and 应付账款 settle the ticked documents on the partner each
    // names under its lock, whatever partner the list showed.
    void ledgerSettlementBooksOnTheLockedPartner_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::newRow("应收账款") << true;
        QTest::newRow("应付账款") << false;
    }
    void ledgerSettlementBooksOnTheLockedPartner()
    {
        QFETCH(bool, receivable);
        const SettlementTwin& twin = receivable ? ReceivableSettlement() : PayableSettlement();
        const int key = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutNo, InOutFlags, "
                                                      "StoreID, ClientID, DepartID, DJMoneys) values (?, ?, 7, 1, ?, ?, "
                                                      "300) returning InOutRecnum"),
                                       {receivable ? 16 : 11, receivable ? QStringLiteral("XS-Z1") : QStringLiteral("CG-Z1"),
                                        receivable ? 11 : 21, depart})
                            .toInt();
        QVERIFY(key > 0);
        QVERIFY(otherStation(QStringLiteral("update StoreGoodsInOut set ClientID = ? where InOutRecnum = ?"),
                             {receivable ? 12 : 22, key}));
        SettlementInput in;
        in.methodChosen = in.kindChosen = in.listOpen = true;
        in.sellManText = in.sellMan = QStringLiteral("ADMIN");
        in.lines = {{key, Decimal4::parse(QStringLiteral("20")).value()}};
        const SettlementResult r = Settlements::save(db(), twin, in, QStringLiteral("ADMIN"));
        QVERIFY2(r.saved, qPrintable(r.refusal + r.error.text()));
        QCOMPARE(session->count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ? and ClientID = ?"),
                                {key, receivable ? 12 : 22}),
                 1);
        QCOMPARE(session->count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ?"), {key}), 1);
    }
};

VELMORA_TEST_MAIN(TestLockedSettlements)
#include "tst_locked_settlements.moc"
