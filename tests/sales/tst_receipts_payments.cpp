/*
 * Exercises sales receipts and purchase payments against a PostgreSQL database, both through their
 * dialogs and through the write functions behind them. Tests start from the tables emptied by
 * init(), add documents with addDocument(), book money by write() or by saving a dialog from
 * open(), and read journal, partner ledger and document rows back as text. A payment flag selects
 * the trade, so many tests run the same body for both sides. The session, department and cash
 * account are shared by the whole run. A test that switches on parameter 33 or 21, or logs in as
 * C01, has to restore the parameter to 0 and the login to ADMIN before it ends.
 */
#include "core/MoneyVoucher.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"
#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "sales/Registrations.h"
#include "sales/UntShoukuanSell.h"
#include "tests/customers/CustomerFixture.h"
#include "warehouse/DocumentCorrection.h"
#include "warehouse/StockDocumentService.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

// The sales receipt and the purchase payment: loading a document, the
// settlement of its received (paid) amount and dates, the partner ledger by
// parameters 33 and 21, and the checks of the payment.
class TestReceiptsPayments : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int depart = 0;
    int cash = 0;
    // Keys of the two partners that the tests book on: sales documents and receipts use the store,
    // purchase documents and payments the supplier.
    static constexpr int Store = 1;     // store partner
    static constexpr int Supplier = 2;

    QSqlDatabase db() { return session->dm().db(); }
    // Many tests join several columns with || into one text. In SQL one null part makes the whole
    // result null, which reads here as an empty string, so an unexpected null fails the comparison
    // instead of going unnoticed.
    QString text(const QString& sql, const QVariantList& values = {})
    {
        return SalesFixture::value(db(), sql, values).toString();
    }
    int count(const QString& sql, const QVariantList& values = {})
    {
        return SalesFixture::value(db(), sql, values).toInt();
    }
    // Qualified calls to SalesFixture::exec are needed inside, since this member has the same
    // name. A failed statement marks the test as failed but normally returns only from this
    // helper.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QVERIFY2(SalesFixture::exec(db(), sql, values), qPrintable(sql));
    }
    // Writes the parameter and then logs in as ADMIN, whoever was logged in before. A test that
    // needs another operator must therefore set its parameters first and log in afterwards, as
    // retypedNumbers() does.
    void setParameter(int id, int value)
    {
        exec(QStringLiteral("insert into Sysbase (SysID, Name, ValueInt) values (?, '参数', ?) "
                            "on conflict (SysID) do update set ValueInt = excluded.ValueInt"),
             {id, value});
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    // Returns the key of a header without lines. The partner follows from the type: 16 and above
    // get the store, lower types the supplier. The amount is passed as text and cast to numeric,
    // so that values such as 300.1234 arrive exactly rather than through a floating point number.
    int addDocument(int type, const QString& number, const QString& amount, const QString& customCode = {})
    {
        return SalesFixture::value(db(),
                                   QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutNo, StoreID, ClientID, "
                                                  "DepartID, DJMoneys, CustomCode, UserName) values (?, ?, 1, ?, ?, "
                                                  "cast(? as numeric), ?, '散客') returning InOutRecnum"),
                                   {type, number, type >= 16 ? Store : Supplier, depart, amount, customCode})
            .toInt();
    }
    // A line of goods 1 (in every catalog scope): what the document pickers list.
    void addLine(int document)
    {
        // The line is worth 100 whatever the header says. The amounts that the dialogs show come
        // from DJMoneys: DJ003 in retypedNumbers() has this line and still shows 200.00.
        exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                            "values (?, 1, 1, 100)"),
             {document});
    }
    // A receipt or payment of a document (or none) as its dialog gathers it.
    MoneyVoucherInput input(bool payment, int document, const QString& number, const QString& total)
    {
        // The kind is that of the voucher, 11 for a payment and 12 for a receipt, and not the type
        // of the document. The whole total goes to the first account, so details and total agree;
        // a test that pays some other way must clear accounts[0]. A key of -1 stands for an entry
        // without a document.
        MoneyVoucherInput in;
        in.payment = payment;
        in.kind = payment ? 11 : 12;
        in.sourceId = document;
        in.sourceCode = number;
        in.clientId = payment ? Supplier : Store;
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = payment ? QStringLiteral("采购付款") : QStringLiteral("销售收款");
        in.totalText = total;
        in.accounts[0] = {cash, total};
        return in;
    }
    // Books a voucher without a dialog, in a transaction of its own. The lambda reports whether it
    // was saved and passes on the error, while the result survives outside for the tests that
    // check a refusal and its message.
    MoneyVoucherResult write(const MoneyVoucherInput& in)
    {
        MoneyVoucherResult result;
        RunInTransaction(db(), [&](QSqlError& failure) {
            result = in.payment ? TFrmCaigouFkInfo::write(db(), in) : TFrmShoukuanSell::write(db(), in);
            failure = result.error;
            return result.saved();
        });
        return result;
    }
    // Takes the place of choosing an account in the dialog: the box shows the text, while the key
    // of the account travels in its Tag property.
    static void pickAccount(QLineEdit* edit, int id)
    {
        edit->setText(QStringLiteral("XJ-现金"));
        edit->setProperty("Tag", id);
    }
    // Opens a dialog without running it modally, so the test can go on filling it in. The dialog
    // deletes itself on closing and the QPointer then turns null, which is how tests recognise a
    // completed save. Deletion waits for the event loop, hence QTRY_VERIFY(!d) rather than a plain
    // check. C01 is chosen as the person because the dialog checks for one before saving.
    template <class Dialog>
    QPointer<Dialog> open(int document)
    {
        QPointer<Dialog> d = new Dialog(document, std::is_same_v<Dialog, TFrmCaigouFkInfo> ? 11 : 12);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        d->show();
        return d;
    }
    // A new purchase payment or sales receipt.
    QPointer<TFrmMoneyVoucher> openNew(bool payment)
    {
        // Both dialogs are opened with -1, meaning no source document. data() yields the plain
        // pointer, which converts to the common base class so that one test can handle either
        // dialog.
        if (payment)
            return open<TFrmCaigouFkInfo>(-1).data();
        return open<TFrmShoukuanSell>(-1).data();
    }
    // sendEvent() delivers at once, so the lookup of a typed number has finished when this
    // returns. Sending the event directly also avoids depending on the window really having the
    // keyboard focus.
    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    // Closes the first visible dialog of the class once the event loop runs.
    template <class Dialog>
    static void closeWhenShown(bool* seen)
    {
        // The zero timer fires as soon as an event loop runs, including the one of a modal dialog.
        // It has to be armed before the dialog is opened, and the flag behind the pointer must
        // live until the timer has fired.
        QTimer::singleShot(0, [seen] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                    *seen = true;
                    d->btnClose->click();
                }
        });
    }

private slots:
    // The cashier C01 is created before any dialog opens, because open() selects that code. Both
    // ledger parameters are written as 0 explicitly, which is the state that tests start from and
    // return to; setting them also leaves ADMIN logged in.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(SalesFixture::addCompany(db()));
        QVERIFY(CustomerFixture::reset(db()));
        depart = CustomerFixture::departId(*session);
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4));
        exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        setParameter(33, 0);
        setParameter(21, 0);
    }
    void cleanupTestCase() { session.reset(); }
    // Runs before each test and data row, and settlement() calls it once more between the trades.
    // Because the tables are emptied completely, many queries below can do without a where clause.
    // Departments, partners, operator scopes and the system log are not emptied, so tests adding
    // to those must cope with rows from earlier runs.
    void init()
    {
        exec(QStringLiteral("delete from FinSyInfo"));
        exec(QStringLiteral("delete from ClientYewu"));
        exec(QStringLiteral("delete from StoreGoodsInOut"));
        exec(QStringLiteral("delete from CustomInfo_Xf"));
        exec(QStringLiteral("delete from CustomInfo"));
        exec(QStringLiteral("delete from CashCouponInfo"));
    }

    void receiptLoadsItsDocument()
    {
        const int doc = addDocument(16, QStringLiteral("XS001"), QStringLiteral("300"));
        MessageRecorder messages;
        QPointer<TFrmShoukuanSell> d = open<TFrmShoukuanSell>(doc);
        QCOMPARE(d->caption(), QStringLiteral("销售收款"));
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("300.00"));
        QCOMPARE(d->LblOutstanding->text(), QStringLiteral("应收余款：300.00"));
        // Opened from a document, the dialog fixes partner and number. Only a free entry lets the
        // clerk type a number.
        QVERIFY(!d->CmbClient->isEnabled());
        QVERIFY(!d->EdtCarCode->isEnabled());
        QCOMPARE(d->EdtCarCode->text(), QStringLiteral("XS001"));
        QCOMPARE(ComboSelectedID(d->CmbClient), Store);
        QVERIFY(d->EdtHYMoney->isVisibleTo(d) && d->EdtDJQCodeList->isVisibleTo(d));
        QVERIFY(!d->SPCarCode->isEnabled());  // no document picker registered yet
        // The log is not emptied between tests, so the count is narrowed by the number, which no
        // other test here uses.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '进入销售收款 单号：XS001'")), 1);

        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("300.00"));
        d->EdtSummary->setText(QStringLiteral("尾款"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        // The fields in order: direction 0 for money received, voucher kind 12, the key and number
        // of the document, the partner, the text with the clerk's summary added in brackets, and
        // the prefix of the voucher number.
        QCOMPARE(text(QStringLiteral("select SyInout || '|' || SyType || '|' || FixNum || '|' || CarCode || '|' || "
                                     "ClientID || '|' || ComeNote || '|' || left(DanJucode, 2) from FinSyInfo")),
                 QStringLiteral("0|12|%1|XS001|%2|销售收款(尾款)|SK").arg(doc).arg(Store));
        // The 300 received equal the 300 due, so besides the received sum the settlement date must
        // be set.
        QCOMPARE(text(QStringLiteral("select SYmoneys::text || '|' || (SYDate is not null) from StoreGoodsInOut")),
                 QStringLiteral("300.0000|true"));
    }

    void settlement_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QString>("received");
        // Holds one entry for each receipt, in the same order: whether the document counts as
        // settled after that receipt. The two lists must have the same length, since settlement()
        // indexes both with one counter.
        QTest::addColumn<QList<bool>>("settledAfter");
        QTest::newRow("in full") << "300" << QStringList{"300"} << "300.0000" << QList<bool>{true};
        QTest::newRow("in part") << "300" << QStringList{"100"} << "100.0000" << QList<bool>{false};
        QTest::newRow("in two") << "300" << QStringList{"100", "200"} << "300.0000" << QList<bool>{false, true};
        QTest::newRow("more after full") << "300" << QStringList{"300", "50"} << "350.0000" << QList<bool>{true, true};
        QTest::newRow("over") << "300" << QStringList{"350"} << "350.0000" << QList<bool>{true};
        // Returns have a negative amount, so comparing received >= amount would not do for them:
        // -20 is greater than -120, yet 100 of the refund is still open. Settled means reaching
        // the amount in its own direction.
        QTest::newRow("return refund") << "-120" << QStringList{"-120"} << "-120.0000" << QList<bool>{true};
        QTest::newRow("return part") << "-120" << QStringList{"-20"} << "-20.0000" << QList<bool>{false};
        // These two rows pin the comparison to four decimal places. Rounded to two, both 300.1234
        // and 300.1233 would become 300.12 and the second document would wrongly count as settled.
        QTest::newRow("four places") << "300.1234" << QStringList{"300.1234"} << "300.1234" << QList<bool>{true};
        QTest::newRow("short by 0.0001") << "300.1234" << QStringList{"300.1233"} << "300.1233" << QList<bool>{false};
    }
    void settlement()
    {
        QFETCH(QString, amount);
        QFETCH(QStringList, receipts);
        QFETCH(QString, received);
        QFETCH(QList<bool>, settledAfter);
        for (const bool payment : {false, true}) {
            // Both trades use the number D1 and the queries below read the whole table, so the
            // documents and journal rows of the first pass have to go before the second.
            init();
            const int doc = addDocument(payment ? 11 : 16, QStringLiteral("D1"), amount);
            for (int i = 0; i < receipts.size(); ++i) {
                const MoneyVoucherResult r = write(input(payment, doc, QStringLiteral("D1"), receipts[i]));
                QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
                // There is one document, so the count is 0 or 1 and can be compared with the flag.
                // In the row "in two" it is 0 after the first 100 and 1 once the 200 follow.
                QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYDate is not null")),
                         int(settledAfter[i]));
            }
            // The sum kept on the document must equal the sum of its journal rows. For "more after
            // full" both are 300 + 50 = 350, so money beyond the amount is added and not cut off.
            QCOMPARE(text(QStringLiteral("select SYmoneys::text from StoreGoodsInOut")), received);
            QCOMPARE(text(QStringLiteral("select sum(SumMoneys)::text from FinSyInfo")), received);
        }
    }

    void settlesOnlyItsOwnKinds()
    {
        // a receipt handed the key of a purchase receipt writes nothing
        const int purchase = addDocument(11, QStringLiteral("CG001"), QStringLiteral("300"));
        // The number really belongs to the key, so the refusal must come from the type of the
        // document: 11 is a purchase receipt and a sales receipt may not settle it.
        const MoneyVoucherResult r = write(input(false, purchase, QStringLiteral("CG001"), QStringLiteral("10")));
        QCOMPARE(r.status, MoneyVoucherResult::Status::Refused);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYmoneys is null")), 1);
    }

    void agreedDate()
    {
        const int doc = addDocument(16, QStringLiteral("XS002"), QStringLiteral("300"));
        exec(QStringLiteral("update StoreGoodsInOut set NextSkDate = '2026-02-01'"));
        // This input has no next date, and booking it must clear the agreed date stored above.
        // With 10 of 300 paid the document is still open, so the date does not vanish because of a
        // full settlement.
        QVERIFY(write(input(false, doc, QStringLiteral("XS002"), QStringLiteral("10"))).saved());
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where NextSkDate is null")), 1);
        // A second part payment that brings a new date must store it, including its time of day.
        MoneyVoucherInput in = input(false, doc, QStringLiteral("XS002"), QStringLiteral("10"));
        in.nextDateText = QStringLiteral("2026-04-15 09:00");
        QVERIFY(write(in).saved());
        QCOMPARE(text(QStringLiteral("select to_char(NextSkDate, 'YYYY-MM-DD HH24:MI') from StoreGoodsInOut")),
                 QStringLiteral("2026-04-15 09:00"));
    }

    void paidFromStoredBalance()
    {
        CustomerFixture::addCustomer(*session, QStringLiteral("M001"), QStringLiteral("80"));
        const int doc = addDocument(16, QStringLiteral("XS003"), QStringLiteral("300"), QStringLiteral("M001"));
        MessageRecorder messages;
        QPointer<TFrmShoukuanSell> d = open<TFrmShoukuanSell>(doc);
        QCOMPARE(d->EdtCustomCode->text(), QStringLiteral("M001"));
        QCOMPARE(d->EdtOldHYMoney->text(), QStringLiteral("80.00"));
        // The dialog proposes the full 300 of the document. The total is lowered to 50 and paid
        // from the balance entirely, so no cash account is picked and the details still add up.
        d->EdtSumMoneys->setText(QStringLiteral("50.00"));
        d->EdtHYMoney->setText(QStringLiteral("50.00"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(text(QStringLiteral("select HYMoney::text || '|' || CustomCode from FinSyInfo")),
                 QStringLiteral("50.0000|M001"));
        // Using stored value writes a movement with a negative amount and the balance before it.
        // Taking 50 from 80 gives -50.0000 and 80.0000 here, and leaves 30.0000 on the customer
        // below.
        QCOMPARE(text(QStringLiteral("select CzMoneys::text || '|' || OldCzMoneys::text || '|' || Notes from CustomInfo_Xf")),
                 QStringLiteral("-50.0000|80.0000|抵扣余额"));
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo")), QStringLiteral("30.0000"));
        QCOMPARE(text(QStringLiteral("select SYmoneys::text from StoreGoodsInOut")), QStringLiteral("50.0000"));
    }

    void staleCustomerCode()
    {
        // the code shown matches no active customer at save time
        CustomerFixture::addCustomer(*session, QStringLiteral("M002"), QStringLiteral("80"), QStringLiteral("null"), 1);
        const int doc = addDocument(16, QStringLiteral("XS004"), QStringLiteral("300"), QStringLiteral("M002"));
        MoneyVoucherInput in = input(false, doc, QStringLiteral("XS004"), QStringLiteral("50"));
        in.customCode = QStringLiteral("M002");
        in.shownBalanceText = QStringLiteral("80");
        in.balanceText = QStringLiteral("50");
        // input() has put the 50 on the cash account as well. Clearing it leaves the balance as
        // the sole means of payment, so the details equal the total.
        in.accounts[0] = {};
        const MoneyVoucherResult r = write(in);
        // The balance shown, 80, would cover the 50. The message appears because no active
        // customer stands behind the code; neither a journal row nor a received sum may remain.
        QCOMPARE(r.message, QStringLiteral("客户余额不足！"));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYmoneys is not null")), 0);
    }

    // Parameter 33 governs receipts and 21 payments. Each is tried on and off, since with the
    // value 0 a voucher must leave the partner ledger alone.
    void ledgerByParameter_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("value");
        QTest::newRow("receipt, 33 = 1") << false << 33 << 1;
        QTest::newRow("receipt, 33 = 0") << false << 33 << 0;
        QTest::newRow("payment, 21 = 1") << true << 21 << 1;
        QTest::newRow("payment, 21 = 0") << true << 21 << 0;
    }
    void ledgerByParameter()
    {
        QFETCH(bool, payment);
        QFETCH(int, parameter);
        QFETCH(int, value);
        setParameter(parameter, value);
        const int doc = addDocument(payment ? 11 : 16, QStringLiteral("D2"), QStringLiteral("300"));
        const MoneyVoucherResult r = write(input(payment, doc, QStringLiteral("D2"), QStringLiteral("120.5")));
        // Restored before the first check, because a failing check ends the test at once and would
        // leave the parameter switched on for the tests that follow.
        setParameter(parameter, 0);
        QVERIFY(r.saved());
        const QString kind = payment ? QStringLiteral("采购付款") : QStringLiteral("销售收款");
        if (value == 1) {
            // The text is filled in two ways on purpose of order: single arg() calls replace %1
            // and %2, and the last call replaces %3 and %4 together, so that nothing inserted for
            // one is searched for the other. SFcode links the ledger row to its voucher number.
            QCOMPARE(text(QStringLiteral("select DanCode || '|' || ClientID || '|' || SkMoney::text || '|' || InOutRecnum "
                                         "|| '|' || DataType || '|' || SFType || '|' || SFcode || '|' || SellMan || '|' || "
                                         "ZDMan from ClientYewu")),
                     QStringLiteral("D2|%1|120.5000|%2|%3|0|%4|ADMIN|ADMIN")
                         .arg(payment ? Supplier : Store)
                         .arg(doc)
                         .arg(kind, r.code));
            // SKMoneys is the amount settled through the ledger, kept apart from SYmoneys. Its
            // date is still null, as 120.5 of 300 does not complete the document.
            QCOMPARE(text(QStringLiteral("select SKMoneys::text || '|' || (SKDate is null) from StoreGoodsInOut")),
                     QStringLiteral("120.5000|true"));
        } else {
            QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu")), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SKMoneys is null")), 1);
        }
    }

    void freeReceiptWithoutNumber()
    {
        // A document that nothing should touch. The last check of the test makes sure that it has
        // received no money.
        addDocument(16, QStringLiteral("XS005"), QStringLiteral("300"));
        MessageRecorder messages;
        QPointer<TFrmShoukuanSell> d = open<TFrmShoukuanSell>(-1);
        // Counts over the whole run, because init() leaves the log alone. It holds only while no
        // earlier test opens a free receipt; one placed before this test would raise the count.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '进入销售收款'")), 1);
        QVERIFY(d->EdtCarCode->isEnabled() && !d->EdtCarCode->isReadOnly());
        // Leaving the box while it is empty must not start a lookup: neither a message nor an
        // outstanding amount may appear.
        leave(d->EdtCarCode);
        QVERIFY(d->LblOutstanding->text().isEmpty());
        QVERIFY(messages.texts().isEmpty());
        // the receipt's own first checks
        d->btnSave->click();
        QCOMPARE(messages.last().text, QStringLiteral("请选择部门！"));
        ComboSelectID(d->CmbDepart, depart);
        d->btnSave->click();
        QCOMPARE(messages.last().text, QStringLiteral("请选择门店！"));
        // Besides naming the missing entry, the refusal must put the focus into the box concerned.
        QCOMPARE(d->focusWidget(), d->CmbClient);
        ComboSelectID(d->CmbClient, Store);
        d->EdtSumMoneys->setText(QStringLiteral("40"));
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("40"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        // A free entry stores -1 as its document key and an empty number, not a null one. With a
        // null the joined text would be empty instead of "-1|".
        QCOMPARE(text(QStringLiteral("select FixNum || '|' || CarCode from FinSyInfo")), QStringLiteral("-1|"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYmoneys is null")), 1);
    }

    void typedNumberFindsItsDocument()
    {
        const int doc = addDocument(17, QStringLiteral("XT001"), QStringLiteral("-80"));
        // Without a line the number would not be found, since a typed number is matched against
        // the documents that the picker lists.
        addLine(doc);
        MessageRecorder messages;
        QPointer<TFrmShoukuanSell> d = open<TFrmShoukuanSell>(-1);
        // The blanks around the number are deliberate: the lookup has to ignore them and load the
        // document as if it had been typed exactly.
        d->EdtCarCode->setText(QStringLiteral(" XT001 "));
        leave(d->EdtCarCode);
        QCOMPARE(d->LblOutstanding->text(), QStringLiteral("应收余款：-80.00"));
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("-80.00"));
        QCOMPARE(d->EdtUserName->text(), QStringLiteral("散客"));
        QCOMPARE(ComboSelectedID(d->CmbClient), Store);
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("-80"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(text(QStringLiteral("select FixNum::text from FinSyInfo")), QString::number(doc));
        QCOMPARE(text(QStringLiteral("select SYmoneys::text || '|' || (SYDate is not null) from StoreGoodsInOut")),
                 QStringLiteral("-80.0000|true"));
    }

    // An operator scoped to one department: a typed number finds only what
    // the member's picker would offer him, so another department's document
    // leaves the receipt or payment free, in every member of the family.
    void typedNumberFindsOnlyWhatThePickerOffers_data()
    {
        // Two rows for each trade: in one the document lies in the operator's own department, in
        // the other it is moved away before he types its number.
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("ownDepartment");
        QTest::newRow("receipt, own department") << false << true;
        QTest::newRow("receipt, another department") << false << false;
        QTest::newRow("payment, own department") << true << true;
        QTest::newRow("payment, another department") << true << false;
    }
    void typedNumberFindsOnlyWhatThePickerOffers()
    {
        QFETCH(bool, payment);
        QFETCH(bool, ownDepartment);
        // Inserted only if it is missing, as departments outlive init() and this runs once for
        // each data row.
        exec(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) select 'QT', '其他部', 0 "
                            "where not exists (select 1 from Department where DepartCode = 'QT')"));
        const int other = count(QStringLiteral("select DepartID from Department where DepartCode = 'QT'"));
        exec(QStringLiteral("delete from DataGuanxia where C_code = 'C01'"));
        // Limits C01 to the shared department. Earlier entries were deleted first, so this row is
        // the whole scope whatever ran before.
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('C01', ?, 0)"), {depart});
        const int doc = addDocument(payment ? 11 : 16, QStringLiteral("DJ001"), QStringLiteral("300"));
        addLine(doc);
        if (!ownDepartment)
            exec(QStringLiteral("update StoreGoodsInOut set DepartID = ? where InOutRecnum = ?"), {other, doc});
        // The scope, the document and its department are complete before C01 logs in, and the
        // dialog is opened after that. ADMIN is logged in again at the end for the tests that
        // follow.
        QVERIFY(session->loginAs(QStringLiteral("C01")));

        MessageRecorder messages;
        const QPointer<TFrmMoneyVoucher> d = openNew(payment);
        d->EdtCarCode->setText(QStringLiteral("DJ001"));
        leave(d->EdtCarCode);
        const QString label = payment ? QStringLiteral("应付余款：300.00") : QStringLiteral("应收余款：300.00");
        // A document outside the scope must look exactly like none at all: no label, no proposed
        // amount and no partner chosen.
        QCOMPARE(d->LblOutstanding->text(), ownDepartment ? label : QString());
        QCOMPARE(d->EdtSumMoneys->text(), ownDepartment ? QStringLiteral("300.00") : QString());
        if (!ownDepartment)
            QCOMPARE(ComboSelectedID(d->CmbClient), -1);
        d->btnClose->click();
        QTRY_VERIFY(!d);
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // A free receipt or payment looks the typed number up again at every
    // leaving of the box, in the operator's scope and in any letter case.
    // The clerk loads her own document, then types another number: one not
    // found (unknown, another department's, or a fresh entry's) says so,
    // drops the first document's partner, customer and amount, and 保存 is
    // refused with journal, partner ledger and documents untouched; one found
    // in lower case becomes the document and is paid.
    void retypedNumbers_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("found");  // empty: none
        // The four cases are built for both trades, eight rows in all, with the side as a prefix
        // to keep the row names distinct.
        for (const bool payment : {false, true}) {
            const QString side = payment ? QStringLiteral("payment, ") : QStringLiteral("receipt, ");
            QTest::newRow(qPrintable(side + "retyped to an unknown number")) << payment << "DJ001" << "DJ999" << "";
            QTest::newRow(qPrintable(side + "retyped to another department's")) << payment << "DJ001" << "DJ002" << "";
            QTest::newRow(qPrintable(side + "unknown, nothing loaded")) << payment << "" << "DJ999" << "";
            QTest::newRow(qPrintable(side + "retyped in lower case")) << payment << "DJ001" << " dj003 " << "DJ003";
        }
    }
    void retypedNumbers()
    {
        QFETCH(bool, payment);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, found);
        const int ledgerParameter = payment ? 21 : 33;
        // Switched on so that an unwanted ledger row could appear at all. It has to precede the
        // login as C01 below, because setParameter() logs in as ADMIN.
        setParameter(ledgerParameter, 1);
        exec(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) select 'QT', '其他部', 0 "
                            "where not exists (select 1 from Department where DepartCode = 'QT')"));
        const int other = count(QStringLiteral("select DepartID from Department where DepartCode = 'QT'"));
        exec(QStringLiteral("delete from DataGuanxia where C_code = 'C01'"));
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('C01', ?, 0)"), {depart});
        const int type = payment ? 11 : 16;
        CustomerFixture::addCustomer(*session, QStringLiteral("M001"), QStringLiteral("80"));
        // The three documents have different amounts, 300, 250 and 200, so the figure on screen
        // tells which one is loaded. Only the first has a customer, which shows whether that code
        // is dropped when the number changes.
        const int own = addDocument(type, QStringLiteral("DJ001"), QStringLiteral("300"), QStringLiteral("M001"));
        const int others = addDocument(type, QStringLiteral("DJ002"), QStringLiteral("250"));
        const int third = addDocument(type, QStringLiteral("DJ003"), QStringLiteral("200"));
        for (int doc : {own, others, third})
            addLine(doc);
        // addDocument() puts documents into the shared department, so the second is moved out of
        // the clerk's scope afterwards.
        exec(QStringLiteral("update StoreGoodsInOut set DepartID = ? where InOutRecnum = ?"), {other, others});
        QVERIFY(session->loginAs(QStringLiteral("C01")));

        MessageRecorder messages;
        const QPointer<TFrmMoneyVoucher> d = openNew(payment);
        const QString label = payment ? QStringLiteral("应付余款：") : QStringLiteral("应收余款：");
        if (!first.isEmpty()) {
            d->EdtCarCode->setText(first);
            leave(d->EdtCarCode);
            QCOMPARE(d->LblOutstanding->text(), label + QStringLiteral("300.00"));
            // Checked for receipts only, since the payment dialog does not show the customer code.
            if (!payment)
                QCOMPARE(d->EdtCustomCode->text(), QStringLiteral("M001"));
        }
        d->EdtCarCode->setText(second);
        leave(d->EdtCarCode);
        if (found.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("该单号不存在！")});
            // Nothing of the first document may stay behind. Otherwise the clerk could save its
            // partner and amount under a number that belongs to no document.
            QCOMPARE(d->LblOutstanding->text(), QString());
            QCOMPARE(d->EdtSumMoneys->text(), QString());
            QCOMPARE(ComboSelectedID(d->CmbClient), -1);
            QCOMPARE(d->EdtCustomCode->text(), QString());
            QCOMPARE(d->EdtOldHYMoney->text(), QString());
            // leaving it again says nothing more
            leave(d->EdtCarCode);
            QCOMPARE(messages.texts().size(), 1);
            // what the clerk fills in herself is refused while the number names nothing
            ComboSelectID(d->CmbClient, payment ? Supplier : Store);
            d->EdtSumMoneys->setText(QStringLiteral("300"));
            pickAccount(d->EdtCash, cash);
            d->EdtCashMoney->setText(QStringLiteral("300"));
            d->btnSave->click();
            QCOMPARE(messages.last().text, QStringLiteral("该单号不存在！"));
            QVERIFY(d && d->isVisible());
            // The refused dialog is still open and must be closed here, as the check after both
            // branches waits for it to disappear.
            d->close();
            QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        } else {
            QVERIFY(messages.texts().isEmpty());
            // The clerk typed " dj003 " and the box now shows the number as stored. The journal
            // row and the ledger row below must carry this form too.
            QCOMPARE(d->EdtCarCode->text(), found);
            QCOMPARE(d->LblOutstanding->text(), label + QStringLiteral("200.00"));
            // The customer M001 of the first document must be gone, since the third has none.
            QCOMPARE(d->EdtCustomCode->text(), QString());
            // Only the cash account and its amount are entered. Partner and total come from the
            // lookup, so a successful save also proves that they were loaded.
            pickAccount(d->EdtCash, cash);
            d->EdtCashMoney->setText(QStringLiteral("200.00"));
            d->btnSave->click();
            QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
            QCOMPARE(text(QStringLiteral("select FixNum || '|' || CarCode || '|' || ClientID from FinSyInfo")),
                     QStringLiteral("%1|DJ003|%2").arg(third).arg(payment ? Supplier : Store));
            QCOMPARE(text(QStringLiteral("select DanCode || '|' || InOutRecnum || '|' || SkMoney::text from ClientYewu")),
                     QStringLiteral("DJ003|%1|200.0000").arg(third));
        }
        QTRY_VERIFY(!d);
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        setParameter(ledgerParameter, 0);
        if (found.isEmpty())
            QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu")), 0);
        // Covers all three documents in one text, with a dash for null. After a save only DJ003
        // may show 200.0000, once as received and once as settled through the ledger; after a
        // refusal six dashes remain.
        QCOMPARE(text(QStringLiteral("select string_agg(InOutNo || ':' || coalesce(SYmoneys::text, '-') || ':' || "
                                     "coalesce(SKMoneys::text, '-'), ' ' order by InOutNo) from StoreGoodsInOut")),
                 found.isEmpty() ? QStringLiteral("DJ001:-:- DJ002:-:- DJ003:-:-")
                                 : QStringLiteral("DJ001:-:- DJ002:-:- DJ003:200.0000:200.0000"));
    }

    // The write itself refuses a number that names no document it carries,
    // whatever road built the input; letter case aside.
    void writeRefusesNumbersOfNoDocument_data()
    {
        QTest::addColumn<bool>("payment");
        // Tells whether the input carries the key of D1. Together with the number this gives the
        // four combinations: key with a foreign number, number without key, key with its own
        // number in lower case, and neither.
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("saved");
        for (const bool payment : {false, true}) {
            const QString side = payment ? QStringLiteral("payment, ") : QStringLiteral("receipt, ");
            QTest::newRow(qPrintable(side + "another document's number")) << payment << true << "D2" << false;
            QTest::newRow(qPrintable(side + "a number without its document")) << payment << false << "D1" << false;
            QTest::newRow(qPrintable(side + "its number in lower case")) << payment << true << "d1" << true;
            QTest::newRow(qPrintable(side + "no number, a free entry")) << payment << false << "" << true;
        }
    }
    void writeRefusesNumbersOfNoDocument()
    {
        QFETCH(bool, payment);
        QFETCH(bool, withKey);
        QFETCH(QString, number);
        QFETCH(bool, saved);
        // With the ledger on, a saved voucher writes exactly one row there and a refused one none,
        // so both tables can be checked against the same flag.
        setParameter(payment ? 21 : 33, 1);
        const int doc = addDocument(payment ? 11 : 16, QStringLiteral("D1"), QStringLiteral("300"));
        // A second document, so that D2 is a number that really exists. The refusal then shows
        // that a number must belong to the key given and not merely be known.
        addDocument(payment ? 11 : 16, QStringLiteral("D2"), QStringLiteral("300"));
        const MoneyVoucherResult r = write(input(payment, withKey ? doc : -1, number, QStringLiteral("100")));
        setParameter(payment ? 21 : 33, 0);
        QCOMPARE(r.saved(), saved);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), saved ? 1 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu")), saved ? 1 : 0);
        if (!saved)
            QCOMPARE(r.message, QStringLiteral("该单号不存在！"));
        // A free entry is saved but has no document to settle, so a received sum is expected only
        // when the voucher was saved and had a key.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYmoneys is not null")),
                 saved && withKey ? 1 : 0);
    }

    void paymentChecksInOrder()
    {
        MessageRecorder messages;
        QPointer<TFrmCaigouFkInfo> d = open<TFrmCaigouFkInfo>(-1);
        QCOMPARE(d->caption(), QStringLiteral("采购付款"));
        QVERIFY(!d->EdtHYMoney->isVisibleTo(d) && !d->EdtDJQCodeList->isVisibleTo(d) && !d->EdtCustomCode->isVisibleTo(d));
        QCOMPARE(d->CmbClient->count(), 1);  // suppliers only
        // Empties what the dialog may have filled in by itself, so that every check gets its turn
        // to complain.
        d->CmbClient->setCurrentIndex(-1);
        d->CmbDepart->setCurrentIndex(-1);
        d->EdtSyDate->clear();
        d->CmbInputMan->setCurrentIndex(-1);
        // Each pair holds the message expected next and the action that removes its cause. The
        // order of the list is the order of the checks in the dialog, so a check that is added or
        // moved there needs the same change here.
        const QList<QPair<QString, std::function<void()>>> steps{
            {QStringLiteral("请选择供应商！"), [&] { ComboSelectID(d->CmbClient, Supplier); }},
            {QStringLiteral("请选择部门！"), [&] { ComboSelectID(d->CmbDepart, depart); }},
            {QStringLiteral("请输入付款日期！"), [&] { d->EdtSyDate->setText(QStringLiteral("2026-03-02 08:00")); }},
            {QStringLiteral("请选择付款人员！"), [&] { ComboSelectCode(d->CmbInputMan, QStringLiteral("C01")); }},
            {QStringLiteral("请输入付款金额！"), [&] { d->EdtSumMoneys->setText(QStringLiteral("30")); }},
            {QStringLiteral("付款明细金额和付款金额不等，请检查后才保存！"), [&] {
                 pickAccount(d->EdtCash, cash);
                 d->EdtCashMoney->setText(QStringLiteral("30"));
             }},
        };
        // Save, compare, then mend just the entry complained about. If an action did not help, the
        // next round would meet the old message again and fail.
        for (const auto& [message, mend] : steps) {
            d->btnSave->click();
            QCOMPARE(messages.last().text, message);
            mend();
        }
        d->btnSave->click();
        QTRY_VERIFY(!d);
        // A payment has direction 1 and kind 11. The counter already points to the next number
        // after the save, so the voucher's own is CurrNo - 1 padded to eight digits: with CurrNo
        // at 6 it ends in 00000005.
        QCOMPARE(text(QStringLiteral("select SyInout || '|' || SyType || '|' || FixNum || '|' || ClientID || '|' || ComeNote "
                                     "|| '|' || DanJucode from FinSyInfo")),
                 QStringLiteral("1|11|-1|%1|采购付款|%2")
                     .arg(Supplier)
                     .arg(text(QStringLiteral("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo "
                                              "where XuNo = 27"))));
    }

    void paymentLoadsItsDocument()
    {
        // Here 12 is the document type of a purchase return; the payment for it is still a voucher
        // of kind 11. Its amount is negative, and paying -80 in full must settle it like any other
        // document.
        const int doc = addDocument(12, QStringLiteral("CT001"), QStringLiteral("-80"));
        MessageRecorder messages;
        QPointer<TFrmCaigouFkInfo> d = open<TFrmCaigouFkInfo>(doc);
        QCOMPARE(d->LblOutstanding->text(), QStringLiteral("应付余款：-80.00"));
        QVERIFY(!d->CmbClient->isEnabled());
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("-80"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(text(QStringLiteral("select SYmoneys::text || '|' || (SYDate is not null) from StoreGoodsInOut")),
                 QStringLiteral("-80.0000|true"));
    }

    void failureInLedgerLeavesNothing()
    {
        // Needed for the failure to happen at all: with the parameter at 0 no row goes into
        // ClientYewu and the trigger below would not fire.
        setParameter(33, 1);
        exec(QStringLiteral("create or replace function fail_ledger() returns trigger language plpgsql as $$ "
                            "begin raise exception 'forced'; end $$"));
        // Raises an error inside the saving transaction at the ledger step, so whatever the save
        // has written by then must be rolled back.
        exec(QStringLiteral("create trigger fail_ledger before insert on ClientYewu for each row "
                            "execute function fail_ledger()"));
        // A coupon valid from yesterday until tomorrow, so its dates cannot be the reason for the
        // refusal whenever the test runs.
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, Moneys, DjFlag, BeginDate, EndDate) values "
                            "('Q01', 50, 0, localtimestamp - interval '1 day', localtimestamp + interval '1 day')"));
        const int doc = addDocument(16, QStringLiteral("XS006"), QStringLiteral("300"));
        MessageRecorder messages;
        QPointer<TFrmShoukuanSell> d = open<TFrmShoukuanSell>(doc);
        d->EdtSumMoneys->setText(QStringLiteral("50"));
        d->EdtDJQCodeList->setText(QStringLiteral("Q01"));
        d->EdtDJQMoney->setText(QStringLiteral("50"));
        d->btnSave->click();
        // Trigger and parameter are taken back before the first check. A failing check leaves the
        // test immediately, and the trigger would then break each later insert into the ledger.
        exec(QStringLiteral("drop trigger fail_ledger on ClientYewu"));
        setParameter(33, 0);
        QCOMPARE(messages.last().text, QStringLiteral("保存出错, 请检查原因！"));
        QVERIFY(d && d->isVisible());
        // Journal, received sum and coupon are checked separately, because the save writes to
        // different tables: the coupon must still be unused and can be entered again.
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYmoneys is null")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from CashCouponInfo where DjFlag = 0")), 1);
        d->close();
    }

    // Another station moves the sale to another store (its privileged edit)
    // while the receipt dialog shows it: the save is refused with the house's
    // text naming the new store, the dialog keeps its input, nothing is booked
    // (journal, ledger, the document's received sum, the member's balance).
    void receiptOfASaleMovedMeanwhile_data()
    {
        // The same 20 are paid once in cash and once from the customer's balance, as the second
        // way has one more table that must stay unchanged.
        QTest::addColumn<bool>("storedValue");
        QTest::newRow("cash") << false;
        QTest::newRow("stored value") << true;
    }
    void receiptOfASaleMovedMeanwhile()
    {
        QFETCH(bool, storedValue);
        setParameter(33, 1);
        exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system "
                            "value values (3, 'MD2', '二号门店', 1) on conflict do nothing"));
        CustomerFixture::addCustomer(*session, QStringLiteral("M001"), QStringLiteral("80"));
        const int doc = addDocument(16, QStringLiteral("XS010"), QStringLiteral("300"), QStringLiteral("M001"));
        MessageRecorder messages;
        // Opened before the change below, so the dialog holds the old store while the database
        // already names the new one.
        QPointer<TFrmShoukuanSell> d = open<TFrmShoukuanSell>(doc);
        if (storedValue) {
            d->EdtHYMoney->setText(QStringLiteral("20"));
        } else {
            pickAccount(d->EdtCash, cash);
            d->EdtCashMoney->setText(QStringLiteral("20"));
        }
        d->EdtSumMoneys->setText(QStringLiteral("20"));

        // The name is kept outside the block because it is needed again to remove the connection.
        // The block itself matters: Qt expects no QSqlDatabase object to be using a connection
        // when it is removed.
        const QString connection = QStringLiteral("other_station");
        {
            QSqlDatabase other = session->database().openConnection(connection);
            HeaderCorrection c;
            c.key = doc;
            c.kinds = {16};
            c.clientId = 3;
            // A piece of the update statement with a named placeholder; its value is supplied
            // separately under the same name in c.values.
            c.assignments = QStringLiteral("Note = :note");
            c.values.insert(QStringLiteral(":note"), QStringLiteral("改门店"));
            c.logModule = QStringLiteral("销售单");
            c.logText = QStringLiteral("%1 %2 %3");
            QVERIFY(CorrectStockDocument(other, c, QStringLiteral("ADMIN")).done());
        }
        QSqlDatabase::removeDatabase(connection);

        d->btnSave->click();
        QCOMPARE(messages.last().text, RecordChangedText + QStringLiteral("（往来单位已改为二号门店）"));
        QVERIFY(d && d->isVisible());
        // The dialog must keep what the clerk typed, so that the entry is not lost with the
        // refusal.
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("20"));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where SYmoneys is null")), 1);
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'M001'")),
                 QStringLiteral("80.0000"));
        d->close();

        // read again, the receipt is booked on the store the sale names now
        QVERIFY(write(input(false, doc, QStringLiteral("XS010"), QStringLiteral("20"))).saved());
        // input() still passes partner 1, yet the row must name 3: the partner comes from the
        // document as it stands when the voucher is written.
        QCOMPARE(text(QStringLiteral("select string_agg(distinct ClientID::text, ',') from FinSyInfo")),
                 QStringLiteral("3"));
        setParameter(33, 0);
    }

    // A document's delete and privileged partner change follow the journal
    // rows of its own voucher kind that name it (by its key, or, written by
    // earlier versions, by its number with no key), never another row that
    // merely quotes its number.
    void documentStepsTouchOnlyItsOwnJournalRows_data()
    {
        QTest::addColumn<int>("kind");
        // Two document types share each voucher kind, so sale and sales return both look for rows
        // of kind 12, purchase receipt and purchase return for kind 11.
        QTest::addColumn<int>("voucherKind");
        QTest::newRow("sale") << 16 << 12;
        QTest::newRow("sales return") << 17 << 12;
        QTest::newRow("purchase receipt") << 11 << 11;
        QTest::newRow("purchase return") << 12 << 11;
    }
    void documentStepsTouchOnlyItsOwnJournalRows()
    {
        QFETCH(int, kind);
        QFETCH(int, voucherKind);
        exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system "
                            "value values (3, 'MD2', '二号门店', 1) on conflict do nothing"));
        const int doc = addDocument(kind, QStringLiteral("DJ001"), QStringLiteral("300"));
        const int other = addDocument(kind, QStringLiteral("DJ002"), QStringLiteral("300"));
        const int partner = kind >= 16 ? Store : Supplier;
        // Every row quotes DJ001 and names the same partner at first. Only the voucher kind and
        // the document key differ, so these two have to decide which rows belong to the document.
        const auto journal = [&](const QString& code, int syType, const QVariant& source, const QString& amount) {
            exec(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, ClientID, DepartID, "
                                "SyDate, SumMoneys, CashID, CashMoney) values (?, 0, ?, ?, 'DJ001', ?, ?, "
                                "'2026-03-01 10:30', cast(? as numeric), ?, cast(? as numeric))"),
                 {code, syType, source, partner, depart, amount, cash, amount});
        };
        journal(QStringLiteral("SK1"), voucherKind, doc, QStringLiteral("100"));             // its own receipt
        journal(QStringLiteral("SK2"), voucherKind, -1, QStringLiteral("50"));               // typed by an earlier version
        // The typed null QVariant binds a real SQL null, so this row has no document key at all,
        // in contrast to the -1 above.
        journal(QStringLiteral("SK3"), voucherKind, QVariant(QMetaType(QMetaType::Int)), QStringLiteral("25"));
        journal(QStringLiteral("QT1"), 100, -1, QStringLiteral("1000"));                     // a free entry quoting it
        // 23 - voucherKind swaps the two voucher kinds: 12 gives 11 and 11 gives 12.
        journal(QStringLiteral("QT2"), 23 - voucherKind, -1, QStringLiteral("70"));          // the other trade's kind
        journal(QStringLiteral("QT3"), voucherKind, other, QStringLiteral("30"));            // another document's
        // Turns each foreign row into JSON with all its columns, in a fixed order, so a change to
        // any field shows. A reversal wrongly written for one of them, such as QT1HC, would match
        // the pattern as well and lengthen the text.
        const QString strangers = QStringLiteral(
            "select string_agg(row_to_json(f)::text, '|' order by SyRecnum) from FinSyInfo f where DanJucode like 'QT%'");
        const QString before = text(strangers);

        HeaderCorrection c;
        c.key = doc;
        c.kinds = {kind};
        c.clientId = 3;
        c.assignments = QStringLiteral("Note = :note");
        c.values.insert(QStringLiteral(":note"), QStringLiteral("改单位"));
        c.logModule = QStringLiteral("单据");
        c.logText = QStringLiteral("%1 %2 %3");
        const StepOutcome corrected = CorrectStockDocument(db(), c, QStringLiteral("ADMIN"));
        QVERIFY2(corrected.done(), qPrintable(corrected.message + corrected.error.text()));
        // All three ways of naming the document must be followed: by key, by number with -1, and
        // by number with a null key.
        QCOMPARE(text(QStringLiteral("select string_agg(DanJucode || ':' || ClientID, ',' order by DanJucode) "
                                     "from FinSyInfo where DanJucode like 'SK%'")),
                 QStringLiteral("SK1:3,SK2:3,SK3:3"));
        QCOMPARE(text(strangers), before);

        StockDocSettings settings;
        settings.operatorId = QStringLiteral("ADMIN");
        const StepOutcome removed =
            StockDocumentService(db(), static_cast<TStockDocType>(kind), settings).remove(ShownRecord(doc));
        QVERIFY2(removed.done(), qPrintable(removed.message + removed.error.text()));
        // The delete leaves a reversal for each of the three rows: the code with HC added, the
        // negated amount, and the partner as corrected before. The original key is carried over,
        // and coalesce shows the null of SK3 as 0, since a null would drop that row from the
        // aggregate.
        QCOMPARE(text(QStringLiteral("select string_agg(DanJucode || ':' || SumMoneys || ':' || ClientID || ':' "
                                     "|| coalesce(FixNum, 0), ',' order by DanJucode) from FinSyInfo "
                                     "where DanJucode like '%HC'")),
                 QStringLiteral("SK1HC:-100.0000:3:%1,SK2HC:-50.0000:3:-1,SK3HC:-25.0000:3:0").arg(doc));
        // Compared a second time because the delete looks up the journal rows on its own and could
        // pick up a foreign one even if the correction did not.
        QCOMPARE(text(strangers), before);
    }

    void menuOpensTheDialogs()
    {
        // Registered here and not in initTestCase(), so the tests before this one run without
        // these targets.
        RegisterSalesTargets();
        RegisterPurchasingTargets();
        bool seen = false;
        // Armed before the open call, since the dialog has to be closed from inside its own event
        // loop for that call to return.
        closeWhenShown<TFrmShoukuanSell>(&seen);
        // split() keeps empty parts by default, so the target receives four arguments: "-1", "12",
        // an empty one and "0". The third has to keep its place for the last to stay in position.
        QVERIFY(Openers::open(QStringLiteral("ShowSalesReceipt"), QStringLiteral("-1|12||0").split(QLatin1Char('|'))));
        QVERIFY(seen);
        // Reset between the two calls; otherwise the receipt dialog seen first would make the
        // check for the payment dialog pass.
        seen = false;
        closeWhenShown<TFrmCaigouFkInfo>(&seen);
        QVERIFY(Openers::open(QStringLiteral("ShowPurchasePayment"), QStringLiteral("-1|11||0").split(QLatin1Char('|'))));
        QVERIFY(seen);
    }
};

VELMORA_TEST_MAIN(TestReceiptsPayments)
#include "tst_receipts_payments.moc"
