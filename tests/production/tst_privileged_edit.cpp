// The privileged edit of a printed order against the real database: the
// refusals in their order, the groups cleared with their date, the amount
// and the outsourcing payment date, what reaches the order's receipts and
// stock documents (and what does not), the payments a new partner takes
// (and by the 修改 of a printed order),
// a change made meanwhile by another connection, and the form: a refused order, a kept input.

#include "production/OrderPrivilegedEdit.h"
#include "production/OutsourcePayment.h"
#include "production/ProductionOrderRecord.h"
#include "production/ProductionReceipt.h"
#include "production/UntMadeUpdataEdit.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/support/VoucherDriver.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

// Each test and data row works on an order SC001 that init inserts anew, reached through the key
// in order. The usual path is loaded() for an edit that matches the stored order, a change to a
// few fields, save() by a new editor, and a look at the order, its receipts or its payments in the
// database.
class TestPrivilegedEdit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // ScRecNum of the current order. Tests that need another kind or state delete the one from
    // init and assign the key of their own.
    int order = 0;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    // A new object for each call, so nothing is carried from loading to saving except what the
    // edit itself holds, above all its stamp.
    OrderPrivilegedEdit editor() { return OrderPrivilegedEdit(session->dm().db(), QStringLiteral("ADMIN")); }
    // Inserts an order with its completion and costing groups filled in and returns its key. The
    // kind is 0 for a production order and 1 for an outsourcing order; the flags used here are 0
    // for unprinted, 2 for printed and 6 for approved. The amount 125 is the quantity 10 times the
    // price 12.5, and paid becomes the paid sum.
    int addOrder(int kind, int flags, const char* paid = "0")
    {
        return session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, InOutDate, "
            "MadeGoodscode, MadeNumber, MadePrice, DJMoneys, SYmoneys, SYDate, SuccEndDate, SuccEndMan, SHLV, "
            "SuccEndNote, CBHSDate, CBHSMan, CBMoneys, CLCB, CBNote) values ('SC001', ?, ?, 1, 'P6', 'ADMIN', "
            "localtimestamp, 1, 10, 12.5, 125, ?::numeric, '2024-05-01', '2024-05-02', 'P6', 1, '交', '2024-05-03', "
            "'P2', 7, 7, '成本') returning ScRecNum",
            {kind, flags, QString::fromLatin1(paid)});
    }
    // The edit as the form would send it for the order as stored.
    PrivilegedOrderEdit loaded()
    {
        // The stamp is read from the database now, while the other values are fixed and match
        // addOrder. Call this after the test's own setup and again before a second save. A
        // quantity or price changed by an earlier save goes back to 10 and 12.5 unless the test
        // sets it anew.
        PrivilegedOrderEdit e;
        e.orderKey = order;
        e.stamp = editor().stampOf(order);
        e.sellMan = QStringLiteral("P6");
        e.madeNumber = QStringLiteral("10");
        e.madePrice = QStringLiteral("12.5");
        e.userName = QStringLiteral("王先生");
        e.userTele = QStringLiteral("123");
        e.succEndDate = QStringLiteral("2024-05-02");
        e.succEndMan = QStringLiteral("P6");
        e.costDate = QStringLiteral("2024-05-03");
        e.costMan = QStringLiteral("P2");
        e.costParts[0] = QStringLiteral("7");
        return e;
    }
    // The quantity must be a number, since the parsed value is used without a test. A failing
    // QVERIFY in here records the failure but returns only from this helper, not from the calling
    // test.
    void receive(const char* state, const char* quantity)
    {
        ReceiptEntry r;
        r.orderKey = order;
        r.goodsState = QString::fromUtf8(state);
        r.sellMan = QStringLiteral("P3");
        r.quantity = *Decimal4::parse(QString::fromLatin1(quantity));
        QVERIFY(ProductionReceipt(session->dm().db(), QStringLiteral("ADMIN")).receive(r).done());
    }
    // One part per receipt line with the receipt's amount, the goods state and the price, in the
    // order the receipts were made. Type 20 keeps other stock documents for the same order out of
    // the text.
    QString receipts()
    {
        return text("select string_agg(concat_ws('|', a.DJMoneys, b.GoodsState, b.SalePrice), ',' order by "
                    "a.InOutRecnum) from StoreGoodsInOut a join StoreGoodsInOutDetail b using (InOutRecnum) "
                    "where a.YewuCode = 'SC001' and a.InOutType = 20");
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P3', '库管员', 8), "
                              "('P6', '张师傅', 64), ('P2', '会计', 2)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void init()
    {
        // The orders, stock documents and stock quantities go, but the two log tables are not
        // emptied here; checks on MadeInfo_Log therefore filter by the new order's key.
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
        QVERIFY(session->exec("delete from StoreGoodsShu"));
        order = addOrder(0, 6);
        QVERIFY(order > 0);
    }
    void cleanupTestCase() { session.reset(); }

    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Only a space is given, which must count as an empty quantity.
        QTest::newRow("quantity blank") << "madeNumber" << " " << "生产数量不能为空!";
        QTest::newRow("no 总负责人") << "sellMan" << "" << "请选择总负责人！";
        // The person is required because loaded() also sends the completion date; the costing row
        // relies on its date in the same way.
        QTest::newRow("completed without 完工人员") << "succEndMan" << "" << "请选择完工人员！";
        QTest::newRow("costed without 成本核算员") << "costMan" << "" << "请选择成本核算员！";
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        PrivilegedOrderEdit e = loaded();
        // Maps the field name of the data row to the member of the edit and assigns through the
        // pointer. A name missing from this table would yield a null pointer, so a new data row
        // needs an entry here as well.
        QHash<QString, QString*>{{"madeNumber", &e.madeNumber}, {"sellMan", &e.sellMan},
                                 {"succEndMan", &e.succEndMan}, {"costMan", &e.costMan}}
            .value(field)
            ->operator=(value);
        const StepOutcome out = editor().save(e);
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, message);
        // A refusal must come before anything is written, so the order has no log entry either.
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ?", {order}), 0);
    }

    // Each group goes as a whole with its date; figures that are no number are NULL.
    void groupsAndFigures()
    {
        PrivilegedOrderEdit e = loaded();
        // The completion person is still P6 in the edit; the empty date alone must clear the
        // person, the rate and the note.
        e.succEndDate.clear();
        // This is what an input mask leaves when no digit was typed, and it has to count as no
        // date, clearing the costing group.
        e.costDate = QStringLiteral("    -  -  ");
        e.madePrice = QStringLiteral("abc");
        // February has no 30th day, so the text is no date and must be stored as null, while the
        // valid end date beside it is kept.
        e.beginDate = QStringLiteral("2024-02-30");
        e.endDate = QStringLiteral("2024-06-01");
        QVERIFY(editor().save(e).done());
        // Nulls are turned into a dash because concat_ws would skip them and shift the parts. The
        // price "abc" becomes null and the amount 0.0000; the number, store and goods at the end
        // show that columns outside the edit are untouched.
        QCOMPARE(text("select concat_ws('|', coalesce(SuccEndDate::text, '-'), coalesce(SuccEndMan, '-'), "
                      "coalesce(SHLV::text, '-'), coalesce(SuccEndNote, '-'), coalesce(CBHSDate::text, '-'), "
                      "coalesce(CBHSMan, '-'), coalesce(CBMoneys::text, '-'), coalesce(CLCB::text, '-'), "
                      "coalesce(CBNote, '-'), coalesce(MadePrice::text, '-'), DJMoneys, coalesce(BeginDate::text, '-'), "
                      "EndDate::date, InOutNo, StoreID, MadeGoodscode) from MadeInfoMaster where ScRecNum = ?",
                      {order}),
                 QStringLiteral("-|-|-|-|-|-|-|-|-|-|0.0000|-|2024-06-01|SC001|1|1"));
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ? and LogNote = '特权修改'", {order}), 1);
        // This counts over the whole log, so it relies on no earlier test having saved
        // successfully and on standing before the second save below.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '生产特权修改 单号：SC001'"), 1);
        // a cost total at four places from the parts
        e = loaded();
        // The edit was loaded again because the first save changed the order. Blank parts and "x"
        // add nothing, so the total is 1.00005 + 2 = 3.00005, stored at four places as 3.0001.
        e.costParts = {QStringLiteral("1.00005"), QStringLiteral("2"), QString(), QStringLiteral("x"), QString(), QString()};
        QVERIFY(editor().save(e).done());
        QCOMPARE(text("select CBMoneys from MadeInfoMaster where ScRecNum = ?", {order}), QStringLiteral("3.0001"));
    }

    // A new price reaches the finished lines of the receipts; their stock quantity stays.
    void receiptsFollowThePrice()
    {
        receive("成品", "2");
        receive("半成品", "3");
        // Two further stock documents quote the order with an old customer name, one of type 2 and
        // one of type 19, to show which of them the edit reaches.
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, YewuCode, "
                              "UserName, InOutDate) values ('X1', 2, 0, 1, 'SC001', '旧', localtimestamp), "
                              "('X2', 19, 6, 1, 'SC001', '旧', localtimestamp)"));
        // Taken after the receipts and before the first edit, as the value that must be unchanged
        // at the end.
        const QString stock = text("select string_agg(CurrNumber::text, ',' order by GoodsState) from StoreGoodsShu");
        PrivilegedOrderEdit e = loaded();
        e.madeNumber = QStringLiteral("20");  // a new quantity alone reprices nothing
        QVERIFY(editor().save(e).done());
        // The finished receipt is worth 2 × 12.5 = 25, the semi-finished one stays at 0, although
        // the order's quantity has just been doubled.
        QCOMPARE(receipts(), QStringLiteral("25.0000|成品|12.5000,0.0000|半成品|0.0000"));
        e = loaded();
        e.madePrice = QStringLiteral("8.125");
        QVERIFY(editor().save(e).done());
        // Now 2 × 8.125 = 16.25 for the finished line; the semi-finished line is again left at 0.
        QCOMPARE(receipts(), QStringLiteral("16.2500|成品|8.1250,0.0000|半成品|0.0000"));
        // 10 × 8.125: loaded() sent the quantity 10 again, so the 20 from the first save no longer
        // counts.
        QCOMPARE(text("select DJMoneys from MadeInfoMaster where ScRecNum = ?", {order}), QStringLiteral("81.25"));
        QCOMPARE(text("select string_agg(CurrNumber::text, ',' order by GoodsState) from StoreGoodsShu"), stock);
        // The new customer name reaches the type 19 document and both receipts, while the type 2
        // document keeps the old one.
        QCOMPARE(text("select string_agg(concat_ws('|', InOutType, coalesce(UserName, '-')), ',' order by InOutType) "
                      "from StoreGoodsInOut where YewuCode = 'SC001'"),
                 QStringLiteral("2|旧,19|王先生,20|王先生,20|王先生"));
    }

    // An outsourcing order's full-payment date follows its amount against the paid sum.
    void paymentDate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("paidDate");
        // With the quantity 10 the amount becomes 130, more than the 125 paid, so the order is no
        // longer fully paid and the date goes. In the next row it drops to 100, exactly the sum
        // paid, and the date stands.
        QTest::newRow("raised above the paid sum") << 1 << "125" << "13" << "-";
        QTest::newRow("lowered to the paid sum") << 1 << "100" << "10" << "2024-05-01";
        // The amount stays at 125 and exceeds the 50 paid, yet the date stays: only a changed
        // amount may touch it. The last row has 130 against 0 but is no outsourcing order.
        QTest::newRow("unchanged") << 1 << "50" << "12.5" << "2024-05-01";
        QTest::newRow("production order") << 0 << "0" << "13" << "2024-05-01";
    }
    void paymentDate()
    {
        QFETCH(int, kind);
        QFETCH(QString, paid);
        QFETCH(QString, price);
        QFETCH(QString, paidDate);
        // Replaces the order from init, because the kind and the paid sum are set when the order
        // is inserted.
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        order = addOrder(kind, 6, qPrintable(paid));
        PrivilegedOrderEdit e = loaded();
        e.madePrice = price;
        QVERIFY(editor().save(e).done());
        QCOMPARE(text("select coalesce(SYDate::date::text, '-') from MadeInfoMaster where ScRecNum = ?", {order}), paidDate);
    }

    // A paid outsourcing order given another 委托单位, by the privileged
    // edit of an approved order or the 修改 of a printed one: its own
    // payment row names the new partner and the partners' sums move with it;
    // a free payment to the old partner quoting the order's number stays his.
    void newPartnerTakesThePayments_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::newRow("生产特权修改") << true;
        QTest::newRow("修改") << false;
    }
    void newPartnerTakesThePayments()
    {
        QFETCH(bool, privileged);
        QVERIFY(session->exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system "
                              "value values (3, 'GY2', '木雕厂', 0) on conflict do nothing"));
        // The account is added only if it is missing, because this test runs twice on the same
        // database; its KemuID is read afterwards for the vouchers.
        QVERIFY(session->exec("insert into CanshuInit (KemuCode, KemuName, KemuFlag) select 'XJ', '现金', 2 "
                              "where not exists (select 1 from CanshuInit where KemuCode = 'XJ')"));
        const QString cash = text("select KemuID from CanshuInit where KemuCode = 'XJ'");
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        // The partners' sums run over this whole table, so payments from the previous data row
        // would be added to them.
        QVERIFY(session->exec("delete from FinSyInfo"));
        order = addOrder(1, privileged ? 6 : 2);
        // Partner 2 is set before the payments are written, as both vouchers name that partner
        // too.
        QVERIFY(session->exec("update MadeInfoMaster set ClientID = 2 where ScRecNum = ?", {order}));
        // Writes a payment to partner 2 in its own transaction. A source key ties it to the order;
        // source 0 makes it a free payment, which can mention the order only in its notes.
        const auto pay = [&](int source, const QString& number, const QString& total, const QString& notes) {
            MoneyVoucherInput in;
            in.payment = true;
            in.kind = 13;
            in.sourceId = source;
            in.sourceCode = number;
            in.clientId = 2;
            in.dateText = QStringLiteral("2026-12-12 10:30");
            in.comeNote = QStringLiteral("委托付款");
            in.notes = notes;
            in.totalText = total;
            in.accounts[0] = {cash.toInt(), total};
            return WriteVoucherInTransaction(session->dm().db(), in, [](QSqlDatabase db, const MoneyVoucherInput& i) {
                return MoneyVouchers::write(db, i, OutsourcePaymentMember());
            });
        };
        QVERIFY(pay(order, QStringLiteral("SC001"), QStringLiteral("300"), QString()).saved());
        QVERIFY(pay(0, QString(), QStringLiteral("20"), QStringLiteral("SC001运费")).saved());
        // The inner sum is taken per partner with 0 for none, so a partner without payments still
        // appears in the text.
        const QString bySupplier = QStringLiteral(
            "select string_agg(c.ClientName || ':' || (select coalesce(sum(j.SumMoneys), 0)::numeric(18, 2) "
            "from FinSyInfo j where j.ClientID = c.ClientID), ' ' order by c.ClientID) from ClientInfo c "
            "where c.ClientID in (2, 3)");
        // Both payments stand with the old partner at first: 300 + 20 = 320.
        QCOMPARE(text(bySupplier), QStringLiteral("石材加工厂:320.00 木雕厂:0.00"));

        StepOutcome out;
        if (privileged) {
            // Loaded after the two payments, so its stamp is that of the order as they left it.
            PrivilegedOrderEdit e = loaded();
            e.clientId = 3;
            out = editor().save(e);
        } else {
            // The ordinary save takes a whole order record, so quantity and price are given again
            // as stored, 10 and 12.5, beside the new partner.
            MadeOrder m;
            m.key = order;
            m.date = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
            m.storeId = 1;
            m.clientId = 3;
            m.sellMan = QStringLiteral("P6");
            m.goodsCode = 1;
            m.madeNumber = Decimal4::parse(QStringLiteral("10"));
            m.madePrice = Decimal4::parse(QStringLiteral("12.5"));
            out = ProductionOrderRecord(session->dm().db(), moOutsourcingOrder, QStringLiteral("ADMIN")).save(m);
        }
        QVERIFY2(out.done(), qPrintable(out.message));
        // The placeholder inside the select compares each payment's FixNum with the order key: t
        // marks the order's own payment, now with partner 3, and f the free one, still with
        // partner 2.
        QCOMPARE(text("select string_agg(concat_ws('|', FixNum = ?, ClientID, coalesce(nullif(Notes, ''), '-')), ' ' "
                      "order by SyRecnum) "
                      "from FinSyInfo",
                      {order}),
                 QStringLiteral("t|3|- f|2|SC001运费"));
        // The 300 has moved and the 20 has not, so the two sums still add up to 320.
        QCOMPARE(text(bySupplier), QStringLiteral("石材加工厂:20.00 木雕厂:300.00"));
    }

    // A payment another connection committed after loading: the save is refused, the payment stays.
    void changedMeanwhile()
    {
        // Loaded before the other connection writes, so the edit holds a stamp that is out of date
        // by the time it is saved.
        const PrivilegedOrderEdit e = loaded();
        {
            // The inner block destroys the query and the database handle before removeDatabase,
            // which Qt requires of a connection that is to be removed.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("cashier"));
            QSqlQuery q(other);
            QVERIFY(q.exec("update MadeInfoMaster set SYmoneys = 30 where InOutNo = 'SC001'"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cashier"));
        const StepOutcome out = editor().save(e);
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("该单已被他人修改，请重新查询后再修改！"));
        QCOMPARE(text("select SYmoneys from MadeInfoMaster where ScRecNum = ?", {order}), QStringLiteral("30"));
    }

    // The form: an unprinted order is not loaded; a refused save keeps what was typed.
    void form()
    {
        // Declared before the forms, so it is destroyed after them and can still take their
        // messages.
        MessageRecorder messages;
        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = 0 where ScRecNum = ?", {order}));
        {
            // A refused order leaves the form without a key and with its action button off, so
            // nothing can be saved from it.
            TFrmMadeUpdataEdit f;
            f.setOrderKey(order);
            f.show();
            QCOMPARE(f.orderKey(), 0);
            QVERIFY(!f.BtnAction->isEnabled());
            QCOMPARE(messages.last().text, QStringLiteral("该单号不存在或未打印！"));
        }
        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = 2 where ScRecNum = ?", {order}));
        TFrmMadeUpdataEdit f;
        f.setOrderKey(order);
        f.show();
        QCOMPARE(f.orderKey(), order);
        // the editable controls stand in the header fields' places
        QVERIFY(f.EdtUserName->isHidden() && f.UserName->isVisible());
        QCOMPARE(f.UserName->parentWidget(), f.EdtUserName->parentWidget());
        QCOMPARE(f.MadePrice->text(), QStringLiteral("12.5"));
        // The stored total is shown as it is; once a part changes it is added up anew and shown
        // with two places, 7 + 2.5 = 9.50.
        QCOMPARE(f.CBMoneys->text(), QStringLiteral("7"));
        f.CostParts[1]->setText(QStringLiteral("2.5"));
        QCOMPARE(f.CBMoneys->text(), QStringLiteral("9.50"));
        // Changes the order behind the open form, so that its stamp no longer matches when
        // ActionClick saves.
        QVERIFY(session->exec("update MadeInfoMaster set SYmoneys = 1 where ScRecNum = ?", {order}));
        f.MadePrice->setText(QStringLiteral("99"));
        f.ActionClick();
        QCOMPARE(messages.last().text, QStringLiteral("该单已被他人修改，请重新查询后再修改！"));
        QCOMPARE(f.MadePrice->text(), QStringLiteral("99"));
        QCOMPARE(f.CMBSellMan->selectedCode(), QStringLiteral("P6"));
        // The typed 99 stays in the form only; the database still has the old price.
        QCOMPARE(text("select MadePrice from MadeInfoMaster where ScRecNum = ?", {order}), QStringLiteral("12.5"));
    }
};

VELMORA_TEST_MAIN(TestPrivilegedEdit)
#include "tst_privileged_edit.moc"
