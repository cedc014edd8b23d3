/*
 * Checks the correction of a stored purchase document, both through PurchasePrivilegedEdit::save()
 * and through the form that offers it. Before each data row init() rebuilds one approved and paid
 * receipt, CG-1, and keeps its key. The save tests start from loaded(), a correction that matches
 * this receipt, change one or two fields, save and read the tables back. The form tests open the
 * document by key or by number and compare the recorded messages as well. The database session and
 * its login last for the whole run, so a test that logs in as somebody else has to switch back.
 */
#include "purchasing/PurchasePrivilegedEdit.h"
#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouUpdate.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "采购特权修改": the correction of a purchase document's header and line notes.
class TestCaigouUpdate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // A new recorder for each data row, so a test sees only the messages raised since its own
    // init().
    std::unique_ptr<MessageRecorder> messages;
    // The database assigns a new key whenever init() inserts CG-1 again, so it must be read from
    // here and not kept across rows.
    int key = 0;
    QSqlDatabase db() { return session->dm().db(); }
    // Reading everything back as text lets a test join several columns in SQL and compare them as
    // one string.
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }

    // As loaded: the approved receipt CG-1 of supplier 2 with a pick-up on
    // its date and address, and a further mark of another subsystem (128).
    PurchaseCorrection loaded() const
    {
        PurchaseCorrection c;
        c.key = key;
        c.clientId = 2;
        c.sellMan = QStringLiteral("P1");
        c.pickup = true;
        c.pickupDate = QStringLiteral("2026-05-01 10:00");
        c.pickupAddress = QStringLiteral("东门");
        return c;
    }
    // The key is set before the form is shown, and callers find the document loaded as soon as
    // this returns.
    std::unique_ptr<TFrmCaigouUpdate> shown()
    {
        auto form = std::make_unique<TFrmCaigouUpdate>();
        // The unique_ptr owns the form. If closing also deleted it, the pointer would later delete
        // it a second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->setDocumentKey(key);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // Supplier 3 is the target of the change in supplierMoves(); the receipt itself belongs to
        // supplier 2.
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                          "overriding system value values (3, 'GY2', '二号供应商', 0)")));
        // P1 is the responsible person of CG-1 and the value that loaded() puts in sellMan.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王库管', 8)")));
        // The only login for most tests, since init() does not repeat it.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterPurchasingTargets();
    }
    // CG-1: approved, paid twice ('采购入库货款', two '采购付款' rows and
    // their two journal rows)
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(db(), QStringLiteral("delete from FinSyInfo")));
        // YewuFlag 129 is 128 + 1: bit 1 is the pick-up wish, and 128 is a foreign mark that every
        // correction has to leave alone.
        key = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                         "SellMan, YewuFlag, SonghuoDate, UserAddress, InOutDate) values ('CG-1', 11, 6, 1, 2, "
                                         "'P1', 129, '2026-05-01 10:00', '东门', localtimestamp) returning InOutRecnum"))
                  .toInt();
        // The lines add up to 2 * 100.5 + 50 = 251, the payable booked for CG-1 below. The notes
        // 'a' and 'b' make it visible which line a correction reached.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                          "SalePrice, Notes) values (?, 1, '成品', 2, 100.5, 'a'), (?, 2, '成品', 1, 50, 'b')"),
                     {key, key}));
        QVERIFY(exec(db(), QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwMoney, SkMoney, DataType) values "
                                          "('CG-1', 2, 251, null, '采购入库货款'), ('CG-1', 2, null, 100, '采购付款'), "
                                          "('CG-1', 2, null, 50, '采购付款')")));
        for (const char* payment : {"FK1", "FK2"})
            QVERIFY(exec(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, ClientID, "
                                              "SumMoneys, CashMoney) values (?, 1, 11, 'CG-1', 2, 100, 100)"),
                         {QString::fromLatin1(payment)}));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // A new supplier takes the payable, the payments' ledger rows and the
    // journal rows; the same supplier moves nothing.  The log row names both.
    void supplierMoves_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("log");
        // The five values are the three ClientYewu rows and the two FinSyInfo rows of CG-1, so
        // each of them has to carry the new supplier.
        QTest::newRow("changed") << 3 << "3,3,3,3,3" << "特权修改采购单号：CG-1 供应商：供应商→二号供应商";
        QTest::newRow("kept") << 2 << "2,2,2,2,2" << "特权修改采购单号：CG-1 供应商：供应商→供应商";
    }
    void supplierMoves()
    {
        QFETCH(int, client);
        PurchaseCorrection c = loaded();
        c.clientId = client;
        QVERIFY(PurchasePrivilegedEdit::save(db(), c, QStringLiteral("ADMIN")).done());
        // "union all" keeps equal values, so every row shows up in the result; a plain union would
        // merge them into one and hide how many rows moved. The order does not matter, as the
        // expected values are all the same.
        QTEST(text(QStringLiteral("select string_agg(ClientID::text, ',') from (select ClientID from ClientYewu "
                                  "where DanCode = 'CG-1' union all select ClientID from FinSyInfo where CarCode = 'CG-1') x")),
              "rows");
        QTEST(text(QStringLiteral("select c_remarks from z_sys_log where c_menu = '采购特权修改' order by 1 desc limit 1")),
              "log");
        // The header is checked separately, because the query above covers only the ledger and the
        // journal.
        QCOMPARE(text(QStringLiteral("select ClientID from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(), client);
    }

    // Only bit 1 follows the pick-up wish; its date (only a valid one) and
    // address go with it.
    void pickupRules_data()
    {
        QTest::addColumn<bool>("pickup");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("stored");
        // The correction still carries a date and an address here, but without the wish both are
        // emptied and 129 drops to 128.
        QTest::newRow("no pick-up any more") << false << "2026-05-01 10:00" << "128||";
        // Month 13 does not exist. The save still succeeds and keeps bit and address, but the
        // stored date becomes empty; the old date does not survive.
        QTest::newRow("a bad date") << true << "2026-13-01 10:00" << "129||东门";
        QTest::newRow("a new date") << true << "2026-06-02 09:30" << "129|2026-06-02 09:30|东门";
    }
    void pickupRules()
    {
        QFETCH(bool, pickup);
        QFETCH(QString, date);
        PurchaseCorrection c = loaded();
        c.pickup = pickup;
        c.pickupDate = date;
        QVERIFY(PurchasePrivilegedEdit::save(db(), c, QStringLiteral("ADMIN")).done());
        // In SQL, joining text with a null gives null, so coalesce turns a missing date or address
        // into an empty field and keeps the other parts readable.
        QTEST(text(QStringLiteral("select YewuFlag || '|' || coalesce(to_char(SonghuoDate, 'YYYY-MM-DD HH24:MI'), '') "
                                  "|| '|' || coalesce(UserAddress, '') from StoreGoodsInOut where InOutRecnum = ?"),
                   {key}),
              "stored");
    }

    // Each row breaks exactly one condition and leaves the others valid, so the message shows
    // which check refused. Kind 16 is set on the stored document itself, which is then no longer
    // found as a purchase document.
    void refusals_data()
    {
        QTest::addColumn<QString>("sellMan");
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no responsible person") << "" << 2 << 11 << "请选择责任人！";
        QTest::newRow("no supplier") << "P1" << 0 << 11 << "请选择供应商!";
        QTest::newRow("not a purchase document") << "P1" << 2 << 16 << "该单号不存在！";
    }
    void refusals()
    {
        QFETCH(QString, sellMan);
        QFETCH(int, client);
        QFETCH(int, kind);
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutType = ? where InOutRecnum = ?"), {kind, key}));
        PurchaseCorrection c = loaded();
        c.sellMan = sellMan;
        c.clientId = client;
        // With the pick-up switched off, a save that went through would turn 129 into 128. The
        // unchanged 129 at the end thus proves that a refusal wrote nothing.
        c.pickup = false;
        const StepOutcome out = PurchasePrivilegedEdit::save(db(), c, QStringLiteral("ADMIN"));
        QCOMPARE(out.status, StepOutcome::Refused);
        QTEST(out.message, "message");
        QCOMPARE(text(QStringLiteral("select YewuFlag from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("129"));
    }

    // The form: the document by key with its fields open for correction, a
    // note typed in its column, "修改保存"; without 601300 it refuses.
    void formSavesTheCorrection()
    {
        auto form = shown();
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->CmbClient->isEnabled() && form->EdtUserAddress->isEnabled() && form->BtnUpdateSave->isEnabled());
        // The store stays locked even in this form; supplier, address and saving are open.
        QVERIFY(!form->CmbStore->isEnabled());
        // Grid rows count from zero, so row 1 is the second line, whose note goes from 'b' to 'b改'
        // while 'a' has to stay.
        QVERIFY(FormDriver::typeInCell(qobject_cast<EditableDataGrid*>(form->DBGrid1), 1, QStringLiteral("Notes"),
                                       QStringLiteral("b改")));
        // Clearing the tick must disable the address at once and, after saving, remove both bit
        // and address.
        form->Pickup->tick->setChecked(false);
        QVERIFY(!form->EdtUserAddress->isEnabled());
        form->UpdateSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("特权修改成功!")});
        QCOMPARE(text(QStringLiteral("select string_agg(Notes, ',' order by MXRecNum) from StoreGoodsInOutDetail "
                                     "where InOutRecnum = ?"),
                      {key}),
                 QStringLiteral("a,b改"));
        // The dash appears only for a null, so "128-" proves that the address was really cleared
        // and not stored as an empty text.
        QCOMPARE(text(QStringLiteral("select YewuFlag || coalesce(UserAddress, '-') from StoreGoodsInOut "
                                     "where InOutRecnum = ?"),
                      {key}),
                 QStringLiteral("128-"));

        QVERIFY(session->loginAs(QStringLiteral("CLERK")));
        // The success message of the first save is still recorded and would otherwise be part of
        // the comparison below.
        messages->clear();
        auto refused = shown();
        refused->UpdateSaveClick();
        // The administrator is logged in again before the comparison, because a failing QCOMPARE
        // returns at once and would leave the following tests running as CLERK.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("没有修改权限,不能操作！")});
    }

    // By number: receipts and returns; a price change only by key.
    void lookUp_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("found");
        QTest::newRow("receipt") << 11 << true;
        QTest::newRow("return") << 12 << true;
        QTest::newRow("price change") << 13 << false;
    }
    void lookUp()
    {
        QFETCH(int, kind);
        QFETCH(bool, found);
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutType = ? where InOutRecnum = ?"), {kind, key}));
        // Opened without a key, unlike the forms from shown(), so the document can come only from
        // the search by number.
        TFrmCaigouUpdate form;
        form.show();
        form.InOutNoCode->setText(QStringLiteral("CG-1"));
        form.BtnQueryClick();
        // A hit loads the key and stays silent; a miss leaves another key and reports a message.
        // Both signs have to agree with the expected result.
        QCOMPARE(form.currentKey() == key, found);
        QCOMPARE(messages->texts().isEmpty(), found);
        // The same price change, opened by key, can still be corrected: only the search by number
        // leaves it out.
        if (!found)
            QVERIFY(shown()->BtnUpdateSave->isEnabled());
    }
};

VELMORA_TEST_MAIN(TestCaigouUpdate)
#include "tst_caigou_update.moc"
