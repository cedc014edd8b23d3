/*
 * Drives the purchase re-pricing form against a real database, from finding a document to the
 * price change it writes. Each test inserts a source document with two goods lines, loads it by
 * typed number or by key, and then checks the form's state, the recorded messages and, after a
 * save, the rows written. The session and its login last for the whole run, while the message
 * recorder, the document tables and system parameter 22 are set afresh before each test. A key has
 * to be set before the form is shown, and prices are typed through the grid's cell editor so that
 * its own acceptance rules apply.
 */
#include "purchasing/Registrations.h"
#include "purchasing/UntCGChangePrice.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/Openers.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "采购调价": the look-up of a document to re-price, the typed prices and
// "调价保存".
class TestCGChangePrice : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Made anew for each test, so texts() can be compared with the complete list of messages that
    // test expects.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }

    // Writes the header with flags 2, then its lines, and sets the wanted flags last. The header
    // total of 110 matches the lines: 5 x 10 + 3 x 20. With repriced set, ChangePriceDate gets the
    // current time; otherwise the case expression yields null. The returned key is what
    // currentKey() is compared with.
    int addDocument(const QString& number, int kind, int flags, bool repriced = false)
    {
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, DJMoneys, InOutDate, ChangePriceDate) values (?, ?, 2, 1, 2, "
                                             "'P1', 'ADMIN', 110, '2026-03-01 10:00', case when ? then localtimestamp end) "
                                             "returning InOutRecnum"),
                              {number, kind, repriced})
                            .toInt();
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                  "values (?, 1, '成品', 5, 10), (?, 2, '成品', 3, 20)"),
             {key, key});
        exec(db(), QStringLiteral("update StoreGoodsInOut set InOutFlags = ? where InOutRecnum = ?"), {flags, key});
        return key;
    }
    // Returns whether the cell took the text, so a test can also assert that a column refuses
    // typing.
    static bool typeCell(TFrmCGChangePrice& form, int row, const char* field, const QString& text)
    {
        return FormDriver::typeInCell(qobject_cast<EditableDataGrid*>(form.DBGrid1), row, QString::fromLatin1(field), text);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // 'P1' is the SellMan that addDocument writes on each document.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王库管', 8)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterPurchasingTargets();
    }
    // Emptying the headers lets the data rows of lookUp reuse the number CG1. Parameter 22 goes
    // back to 0 because saves() switches it on in the shared session.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        session->dm().SysParams[22] = 0;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // By number: approved receipts and returns not re-priced yet.
    void lookUp_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("repriced");
        QTest::addColumn<bool>("found");
        // Flags 6 are bits 2 and 4; the "not approved" row has bit 2 alone, so bit 4 is what makes
        // a document eligible. The remaining rows change one thing each: the date of an earlier
        // re-pricing, or the kind.
        QTest::newRow("approved receipt") << 11 << 6 << false << true;
        QTest::newRow("approved return") << 12 << 6 << false << true;
        QTest::newRow("not approved") << 11 << 2 << false << false;
        QTest::newRow("re-priced") << 11 << 6 << true << false;
        QTest::newRow("a price change") << 13 << 6 << false << false;
    }
    void lookUp()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(bool, repriced);
        QFETCH(bool, found);
        const int key = addDocument(QStringLiteral("CG1"), kind, flags, repriced);
        TFrmCGChangePrice form;
        form.show();
        form.InOutNoCode->setText(QStringLiteral("CG1"));
        form.BtnQueryClick();
        // For a refused document this says only that its key was not loaded; the message and the
        // disabled save button are checked separately.
        QCOMPARE(form.currentKey() == key, found);
        QCOMPARE(messages->texts(),
                 found ? QStringList() : QStringList{QStringLiteral("该单号不存在或已经调过价！")});
        QCOMPARE(form.BtnChangeSave->isEnabled(), found);
    }

    // Opened by key on a price change, the form shows nothing to re-price.
    void priceChangeByKeyIsNoSource()
    {
        // Approved and never re-priced, so its kind, 13, is the one thing that rules it out.
        // Loading by key must apply the same kind rule as the look-up by number.
        const int key = addDocument(QStringLiteral("TJ1"), 13, 6);
        TFrmCGChangePrice form;
        form.setDocumentKey(key);
        form.show();
        QCOMPARE(form.currentKey(), 0);
        QVERIFY(!form.BtnChangeSave->isEnabled());
    }

    // A typed price gives the new amount; the payment dialog is asked for
    // the difference when the parameters say so; "调价保存" saves and closes.
    void saves()
    {
        // Overrides the 0 from init(), so that the save asks for the payment of the difference.
        session->dm().SysParams[22] = 1;
        const int key = addDocument(QStringLiteral("CG2"), 11, 6);
        auto* form = new TFrmCGChangePrice;
        // Saving closes the form. With delete-on-close left on, Qt would delete it while the
        // unique_ptr below still owns it, and it would be freed twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<TFrmCGChangePrice> owner(form);
        QString asked;
        // Takes the place of the payment dialog: it notes the client, department and amount it was
        // asked for and returns an empty optional, meaning no voucher. The save must succeed all
        // the same.
        form->setPriceChangePayment([&asked](int client, int depart, Decimal4 due) {
            asked = QStringLiteral("%1|%2|%3").arg(client).arg(depart).arg(due.toString());
            return std::optional<MoneyVoucherInput>();
        });
        form->setDocumentKey(key);
        form->show();
        QVERIFY(form->BtnChangeSave->isEnabled() && form->EdtNote->isEnabled());
        // Row 0 is goods 1, 5 pieces at 10. At 12 the new amount is 5 x 12 = 60 against the old
        // 50, which gives the difference of 10 checked below; the second line keeps its price and
        // adds nothing.
        QVERIFY(typeCell(*form, 0, "NewPrice", QStringLiteral("12")));
        QVERIFY(typeCell(*form, 0, "Notes", QStringLiteral("改")));
        // The quantity column refuses typing: a price change may alter the price and the remark,
        // never how much was received.
        QVERIFY(!typeCell(*form, 0, "NewAmount", QStringLiteral("2")));
        const GridModel* m = form->DBGrid1->gridModel();
        QCOMPARE(Decimal4::parse(m->value(0, m->fieldIndex(QStringLiteral("NewMoneys"))).toString())->toString(),
                 QStringLiteral("60.0000"));
        QCOMPARE(form->difference().toString(), QStringLiteral("10.0000"));
        form->ChangeSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("调价成功!")});
        // Client 2 comes from the document, department is 0, and the amount due is the new total
        // less the old one.
        QCOMPARE(asked, QStringLiteral("2|0|10.0000"));
        // The new document has kind 13 and points back to its source through TuiInOutNo.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 13 and TuiInOutNo = 'CG2'")), 1);
        // One re-priced line is stored as a pair, and both halves carry the typed remark.
        QCOMPARE(value(db(), QStringLiteral("select string_agg(Notes, ',' order by MXRecNum) from StoreGoodsInOutDetail d "
                                            "join StoreGoodsInOut h on h.InOutRecnum = d.InOutRecnum where h.InOutType = 13"))
                     .toString(),
                 QStringLiteral("改,改"));
    }

    // No price typed: refused, the form stays.
    void nothingChanged()
    {
        const int key = addDocument(QStringLiteral("CG3"), 11, 6);
        TFrmCGChangePrice form;
        form.setDocumentKey(key);
        form.show();
        form.ChangeSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请更改价格后才能保存！")});
        // The document is still loaded after the refusal, so prices can be typed and the save
        // tried again.
        QCOMPARE(form.currentKey(), key);
    }

    void registered()
    {
        // Two separate entries are needed: the form under its class name and the routine that
        // other forms call by name.
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmCGChangePrice")));
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowPurchasePriceChange")));
    }
};

VELMORA_TEST_MAIN(TestCGChangePrice)
#include "tst_cg_change_price.moc"
