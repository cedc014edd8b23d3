/*
 * Checks how open documents are listed, ticked and settled, on the customer and on the supplier
 * side. Some tests call the statement builders, the input check and the save directly; others
 * drive the form, where a query fills the grid, ticks put amounts into SMoney, gather() turns them
 * into lines and the save writes ClientYewu and the settled amounts of StoreGoodsInOut. All tests
 * share one session. Ledger, documents and log are emptied before each test or data row, but the
 * number series run on, so those are compared before and after. Documents have to be inserted
 * before open(), which queries at once.
 */
#include "accounts/Registrations.h"
#include "accounts/Settlement.h"
#include "accounts/UntSettlement.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "platform/decimal/ExactDecimal.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/ReportPreview.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <memory>

// "应收账款" and "应付账款": open documents listed, ticked and settled into the
// partner ledger and the documents' settled amounts, or an advance.
class TestSettlement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    AccountsCompany company;
    // Key of store K1, read back in initTestCase; document() books its rows on it.
    int store = 0;
    static constexpr int Customer = 3;  // 城东门店, a store partner
    static constexpr int Supplier = 2;  // 石材加工厂, from the fixture

    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql, const QVariantList& v = {}) { return session->count(sql, v); }
    QString text(const QString& sql, const QVariantList& v = {}) { return session->text(sql, v); }
    // The current number of a series: 27 serves the receivable side, 26 the payable side. Tests
    // compare it with an earlier reading, since it is not reset between them.
    int series(int xuNo) { return count("select CurrNo from SetXuhaoNo where XuNo = ?", {xuNo}); }

    // A document; a null approval date: not approved.  Its key.
    int document(const QString& no, int kind, int client, const QString& checked, const QString& amount,
                 const QString& settled = {})
    {
        // An unapproved document still gets a document date inside the queried days, so its
        // missing CheckDate is what keeps it off the list. An empty settled amount is stored as
        // NULL, not as 0.
        session->exec("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                      "CheckDate, DJMoneys, SKMoneys, Note) values (?, ?, 4, cast(? as timestamp), ?, ?, "
                      "cast(? as timestamp), cast(? as numeric), cast(? as numeric), '备注')",
                      {no, kind, checked.isEmpty() ? QStringLiteral("2026-12-01") : checked, store, client,
                       checked.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(checked), amount,
                       settled.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(settled)});
        // The key is generated, so it is read back by number; a test must therefore give each of
        // its documents a number of its own.
        return count("select InOutRecnum from StoreGoodsInOut where InOutNo = ?", {no});
    }
    QStringList listed(const SettlementTwin& twin, const QDate& from, const QDate& to)
    {
        // Runs the list's statement without a form. listValues supplies the values in the order of
        // the placeholders, and the numbers come back in the order of the statement.
        QSqlQuery q(db());
        q.prepare(Settlements::listSql(twin, false));
        for (const QVariant& v : Settlements::listValues(from, to, 0))
            q.addBindValue(v);
        if (!q.exec())
            qWarning() << q.lastError().text();
        QStringList numbers;
        while (q.next())
            numbers << q.value(QStringLiteral("InOutNo")).toString();
        return numbers;
    }
    // The form deletes itself after close(), and the QPointer then turns null instead of dangling.
    // The query runs in here, so the list shows the documents that exist at the time of the call.
    QPointer<TFrmSettlement> open(bool payables)
    {
        // The casts give both branches the common base type, which the conditional operator needs.
        QPointer<TFrmSettlement> f = payables ? static_cast<TFrmSettlement*>(new TFrmCaigouFukuan)
                                              : static_cast<TFrmSettlement*>(new TFrmSellShoukuan);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->resize(1600, 700);
        f->show();
        f->InOutDate1->setDate(QDate(2026, 12, 1));
        f->InOutDate2->setDate(QDate(2026, 12, 10));
        f->BtnChaxun->click();
        return f;
    }
    // The method and the person a save needs.
    void fillHeader(TFrmSettlement* f)
    {
        // Method 1 appears as 现金 on the printed note and person C01 as 出纳; noteInThePreview looks
        // for both.
        ComboShowDictValue(f->SKtype, 1);
        ComboSelectCode(f->SellMan, QStringLiteral("C01"));
    }
    // Row of a document in the grid as it stands, -1 when it is not listed. A save or a new query
    // can move the rows, so look the number up again afterwards.
    int row(TFrmSettlement* f, const QString& no)
    {
        const GridModel* m = f->RzDBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString() == no)
                return r;
        return -1;
    }
    // Brings the value to four places for comparison, 200 becoming "200.0000". An empty cell also
    // reads as "0.0000", so this cannot tell empty from zero.
    QString cell(TFrmSettlement* f, int r, const QString& field)
    {
        const GridModel* m = f->RzDBGrid1->gridModel();
        return Decimal4::parse(m->value(r, m->fieldIndex(field)).toString()).value_or(Decimal4()).toString(4);
    }
    // Position of the field among the displayed columns, as a model index needs it; fieldIndex
    // counts the fields of the record instead.
    int column(TFrmSettlement* f, const QString& field)
    {
        const GridModel* m = f->RzDBGrid1->gridModel();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldNameOfColumn(c) == field)
                return c;
        return -1;
    }
    // A real mouse click in the middle of the tick cell, so it takes the same way as a user's
    // click. The cell is scrolled into view first, because the click must land inside the
    // viewport.
    void clickTick(TFrmSettlement* f, int r)
    {
        EditableDataGrid* g = f->RzDBGrid1;
        const QModelIndex index = g->model()->index(r, column(f, QStringLiteral("MoneyFlag")));
        g->scrollTo(index);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
    }
    // Counts the whole ledger, which is possible because init() empties it.
    int ledgerRows() { return count("select count(*) from ClientYewu"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
        // The key is forced to 3 to agree with the constant Customer.
        QVERIFY(session->exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system "
                              "value values (3, 'MD1', '城东门店', 1)"));
        QVERIFY(session->exec("insert into YansecimaKf (TypeCode, TypeName) values ('K1', '成品库')"));
        store = count("select StoreID from YansecimaKf where TypeCode = 'K1'");
        // Name and telephone are what noteInThePreview expects in the note's data.
        QVERIFY(session->exec("update sysinfo set COMname = '青石雕塑', tel = '0591-1' where userID = 9999"));
        RegisterShellTargets();
        RegisterAccountsTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec("delete from ClientYewu"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
        // The log is cleared as well, because several tests look for their own entries in it.
        // Partners and the number series stay.
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Which documents the lists of 2026-12-01 to 2026-12-10 hold.
    void listing_data()
    {
        QTest::addColumn<bool>("payables");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("settled");
        QTest::addColumn<bool>("listed");
        // One minute before the first day; the approval date decides, not the date of the
        // document.
        QTest::newRow("approved before the first date") << false << 1 << Customer << "2026-11-30 23:59" << "100" << "" << false;
        QTest::newRow("not approved") << false << 1 << Customer << "" << "100" << "" << false;
        QTest::newRow("approved on the second date") << false << 1 << Customer << "2026-12-10 23:30" << "100" << "" << true;
        QTest::newRow("approved the day after") << false << 1 << Customer << "2026-12-11 00:00" << "100" << "" << false;
        QTest::newRow("a supplier on the receivable side") << false << 1 << Supplier << "2026-12-05" << "100" << "" << false;
        // 100 - 100 leaves nothing to settle.
        QTest::newRow("outstanding 0") << false << 4 << Customer << "2026-12-05" << "100" << "100" << false;
        // 100 - 120 = -20 is still open: the list asks for a remainder other than zero, not for a
        // positive one.
        QTest::newRow("over-settled") << false << 6 << Customer << "2026-12-05" << "100" << "120" << true;
        QTest::newRow("a sales document") << false << 16 << Customer << "2026-12-05" << "100" << "" << false;
        QTest::newRow("payables: other receipt of a supplier") << true << 0 << Supplier << "2026-12-05" << "100" << "" << true;
        // Kind 1 is listed for customers but not for suppliers, so each side has its own set of
        // kinds.
        QTest::newRow("payables: other issue") << true << 1 << Supplier << "2026-12-05" << "100" << "" << false;
        QTest::newRow("payables: a store partner") << true << 0 << Customer << "2026-12-05" << "100" << "" << false;
    }
    void listing()
    {
        QFETCH(bool, payables);
        QFETCH(int, kind);
        QFETCH(int, client);
        QFETCH(QString, checked);
        QFETCH(QString, amount);
        QFETCH(QString, settled);
        QFETCH(bool, listed);
        // The number can be D-1 in each case, since init() runs before every data row.
        document(QStringLiteral("D-1"), kind, client, checked, amount, settled);
        const SettlementTwin& twin = payables ? PayableSettlement() : ReceivableSettlement();
        // this-> is needed because the fetched flag of the same name hides the method.
        QCOMPARE(this->listed(twin, QDate(2026, 12, 1), QDate(2026, 12, 10)),
                 listed ? QStringList{QStringLiteral("D-1")} : QStringList{});
    }

    // The list of a month reads the partial index of open documents.
    void listUsesTheOpenDocumentsIndex()
    {
        // On a table this small the planner would rather scan it whole. With that discouraged, the
        // plan shows whether the index can serve the statement at all.
        QVERIFY(session->exec("set enable_seqscan = off"));
        // the dates as the list binds them, written in for the plan
        QString sql = Settlements::listSql(ReceivableSettlement(), false);
        // Each pass replaces the first question mark left, so the values land in the order in
        // which they would be bound.
        for (const QVariant& v : Settlements::listValues(QDate(2026, 12, 1), QDate(2026, 12, 31), 0))
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
        QSqlQuery q(db());
        QVERIFY2(q.exec(QStringLiteral("explain ") + sql), qPrintable(q.lastError().text()));
        QString plan;
        while (q.next())
            plan += q.value(0).toString() + QLatin1Char('\n');
        // Put back before the plan is checked, because a failed check returns at once and would
        // leave the setting on for the later tests.
        QVERIFY(session->exec("reset enable_seqscan"));
        QVERIFY2(plan.contains(QStringLiteral("storegoodsinout_open_settlement")), qPrintable(plan));
    }

    // A click on the tick fills 本次收款 with the outstanding amount, a
    // second one sets 0; 全选 ticks every row, 全反选 none; the red pane
    // follows.  Nothing ticked: the save refuses and writes nothing.
    void ticking()
    {
        // Outstanding are 300 - 100 = 200 here and 50.5 on A-2, which makes the 250.50 of the
        // panes.
        document(QStringLiteral("A-1"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("300"),
                 QStringLiteral("100"));
        document(QStringLiteral("A-2"), 4, Customer, QStringLiteral("2026-12-03"), QStringLiteral("50.5"));
        const int before = series(27);
        QPointer<TFrmSettlement> f = open(false);
        QCOMPARE(f->RzStatusPane1->text(), QStringLiteral("合计：2条"));
        QCOMPARE(f->RzStatusPane2->text(), QStringLiteral("单据金额：350.50"));
        QCOMPARE(f->RzStatusPane3->text(), QStringLiteral("已收金额：100.00"));
        QCOMPARE(f->RzStatusPane4->text(), QStringLiteral("未收金额：250.50"));
        // The index stays valid for both clicks, as nothing queries the list in between.
        const int a1 = row(f, QStringLiteral("A-1"));
        clickTick(f, a1);
        QCOMPARE(cell(f, a1, QStringLiteral("SMoney")), QStringLiteral("200.0000"));
        QCOMPARE(f->RzStatusPane6->text(), QStringLiteral("200.00"));
        // The second click leaves a zero in the amount, and the red pane goes back to 0.00 with
        // it.
        clickTick(f, a1);
        QCOMPARE(cell(f, a1, QStringLiteral("SMoney")), QStringLiteral("0.0000"));
        QCOMPARE(f->RzStatusPane6->text(), QStringLiteral("0.00"));
        f->ButtonAll->click();
        QCOMPARE(f->gather().lines.size(), 2);
        QCOMPARE(f->RzStatusPane6->text(), QStringLiteral("250.50"));
        f->ButtonNo->click();
        QVERIFY(f->gather().lines.isEmpty());
        // With method and person filled in, the missing ticks are the one thing left for the save
        // to refuse.
        fillHeader(f);
        f->RzToolButton1->click();
        QCOMPARE(messages->last().text, QStringLiteral("请选择要收款的单据！"));
        QCOMPARE(ledgerRows(), 0);
        // A refused save must not use up a number.
        QCOMPARE(series(27), before);
        f->close();
    }

    // The checks before a save, in their order.
    void checks_data()
    {
        QTest::addColumn<bool>("payables");
        // Names the one thing to spoil in an otherwise complete input; checks() builds the input
        // from it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no method") << false << "method" << "请选择收款方式！";
        QTest::newRow("no method, payables") << true << "method" << "请选择付款方式！";
        QTest::newRow("no kind") << false << "kind" << "请选择单据类型！";
        QTest::newRow("no person") << false << "person" << "请输入经办人！";
        QTest::newRow("a typed name of nobody") << false << "typed person" << "请输入经办人！";
        QTest::newRow("advance, no amount") << false << "advance amount" << "请输入正确的收款金额！";
        QTest::newRow("advance, no partner") << true << "advance partner" << "请选择供应商！";
        QTest::newRow("nothing ticked, payables") << true << "no ticks" << "请选择要付款的单据！";
        // Zero is a proper amount for an advance; what is refused is a text that is no number.
        QTest::newRow("advance of 0 passes") << false << "advance zero" << "";
        // The save is refused here without a message, so an empty message alone does not mean that
        // the input passed.
        QTest::newRow("list not queried: no word") << false << "no list" << "";
    }
    void checks()
    {
        QFETCH(bool, payables);
        QFETCH(QString, change);
        QFETCH(QString, message);
        SettlementInput in;
        in.methodChosen = change != QStringLiteral("method");
        in.kindChosen = change != QStringLiteral("kind");
        in.sellManText = change == QStringLiteral("person") ? QString() : QStringLiteral("出纳");
        // Matches both "person" and "typed person". The latter keeps its text in sellManText but
        // has no code, as when a name is typed that belongs to nobody.
        in.sellMan = change.endsWith(QStringLiteral("person")) ? QString() : QStringLiteral("C01");
        in.advance = change.startsWith(QStringLiteral("advance"));
        // The middle character is the letter o, so the text does not parse as a number.
        in.amountText = change == QStringLiteral("advance amount") ? QStringLiteral("1o0")
                                                                  : QStringLiteral("0");
        in.clientId = change == QStringLiteral("advance partner") ? 0 : Customer;
        in.listOpen = change != QStringLiteral("no list");
        // Two cases go without lines: "no ticks" with the list open and "no list" with it closed.
        // They differ in the message.
        if (change != QStringLiteral("no ticks") && change != QStringLiteral("no list"))
            in.lines << SettlementLine{1, Decimal4::parse(QStringLiteral("5")).value()};
        const SettlementProblem p = Settlements::check(payables ? PayableSettlement() : ReceivableSettlement(), in);
        QCOMPARE(p.message, message);
        // Of all the cases, the advance of zero is the one that may be saved.
        QCOMPARE(p.ok(), change == QStringLiteral("advance zero"));
    }

    // Two ticked documents of one partner, one in full and one in part: two
    // ledger rows under the documents' numbers and one settlement code of the
    // side's series; the full one is stamped and leaves the list, the partial
    // one stays with what it still owes.
    void settleTwoDocuments_data()
    {
        QTest::addColumn<bool>("payables");
        QTest::newRow("receivables") << false;
        QTest::newRow("payables") << true;
    }
    void settleTwoDocuments()
    {
        QFETCH(bool, payables);
        const int client = payables ? Supplier : Customer;
        // Each side needs a kind of its own for the first document; kind 4 of the second one is
        // listed on both.
        const int kind = payables ? 0 : 1;
        const int full = document(QStringLiteral("S-1"), kind, client, QStringLiteral("2026-12-02"), QStringLiteral("300"),
                                  QStringLiteral("100"));
        const int part = document(QStringLiteral("S-2"), 4, client, QStringLiteral("2026-12-03"), QStringLiteral("80"));
        const int own = payables ? 26 : 27;
        const int other = payables ? 27 : 26;
        // Both series are read, so the test also notices a number taken from the wrong side.
        const int ownBefore = series(own);
        const int otherBefore = series(other);
        QPointer<TFrmSettlement> f = open(payables);
        fillHeader(f);
        clickTick(f, row(f, QStringLiteral("S-1")));
        clickTick(f, row(f, QStringLiteral("S-2")));
        EditableGridModel* m = f->RzDBGrid1->editableModel();
        // The tick has put in the whole 80; typing 30.25 over it turns this into a part
        // settlement.
        QVERIFY(m->setTyped(m->index(row(f, QStringLiteral("S-2")), column(f, QStringLiteral("SMoney"))),
                            QStringLiteral("30.25")));
        // The answer is queued before the click because the question comes up while the click is
        // still being handled. No skips the print.
        messages->answerNext(IDNO);
        f->RzToolButton1->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功是否打印单据?"));
        const QString code = f->lastCode();
        QVERIFY(!code.isEmpty());
        // Two documents are settled, yet the series moves by one: they share a settlement code.
        QCOMPARE(series(own), ownBefore + 1);
        QCOMPARE(series(other), otherBefore);
        const QString kindText = payables ? QStringLiteral("采购付款") : QStringLiteral("销售收款");
        // concat_ws leaves NULLs out, so a missing value would shift the text and fail the
        // comparison. In the expected text each arg() fills the lowest marker left: client %1, key
        // of S-1 %2, kind and code %3 and %4 together, key of S-2 %5.
        QCOMPARE(text("select string_agg(concat_ws('|', DanCode, ClientID, SkMoney, InOutRecnum, DataType, SFType, "
                      "SFcode, SellMan, ZDMan, YwMoney is null), ';' order by DanCode) from ClientYewu"),
                 QStringLiteral("S-1|%1|200.0000|%2|%3|1|%4|C01|ADMIN|t;S-2|%1|30.2500|%5|%3|1|%4|C01|ADMIN|t")
                     .arg(client)
                     .arg(full)
                     .arg(kindText, code)
                     .arg(part));
        // S-1 reaches 100 + 200 = 300, its full amount, and gets its date; S-2 has 30.25 of 80 and
        // gets none.
        QCOMPARE(text("select string_agg(concat_ws('|', InOutNo, SKMoneys, SKDate is not null), ';' order by InOutNo) "
                      "from StoreGoodsInOut"),
                 QStringLiteral("S-1|300.0000|t;S-2|30.2500|f"));
        QCOMPARE(text("select string_agg(c_remarks, ';') from z_sys_log where c_remarks like '%单号：%'"),
                 (payables ? QStringLiteral("应付账款单号：") : QStringLiteral("应收账款单号：")) + code);
        // the list was read again
        QCOMPARE(f->RzDBGrid1->recordCount(), 1);
        // 80 - 30.25 = 49.75 is still owed on S-2, the one row left.
        QCOMPARE(cell(f, 0, QStringLiteral("WsMoney")), QStringLiteral("49.7500"));
        // After the list is read again the pane is blank, not 0.00.
        QCOMPARE(f->RzStatusPane6->text(), QString());
        f->close();
    }

    // An advance: one "预收款"/"预付款" row of the amount as typed (negative
    // too), its own number as DanCode, no document key, no document touched;
    // the amount box is cleared after the commit.
    void advance_data()
    {
        QTest::addColumn<bool>("payables");
        QTest::addColumn<QString>("amount");
        QTest::newRow("receivables") << false << "1500.5";
        QTest::newRow("payables, negative") << true << "-12";
    }
    void advance()
    {
        QFETCH(bool, payables);
        QFETCH(QString, amount);
        // An open document of the same partner is there to show that an advance empties the list
        // and leaves documents alone.
        document(QStringLiteral("V-1"), payables ? 0 : 1, payables ? Supplier : Customer, QStringLiteral("2026-12-02"),
                 QStringLiteral("300"));
        QPointer<TFrmSettlement> f = open(payables);
        // isVisibleTo asks whether the box would show within the form, whatever the state of the
        // window itself.
        QVERIFY(!f->Ysmoneys->isVisibleTo(f));
        QCOMPARE(f->RzDBGrid1->recordCount(), 1);
        // Index 1 is the advance. Choosing it reveals the amount box and closes the list.
        f->Danjutype->setCurrentIndex(1);
        QVERIFY(f->Ysmoneys->isVisibleTo(f) && f->Label26->isVisibleTo(f));
        QVERIFY(!f->listOpen());
        QCOMPARE(f->RzDBGrid1->recordCount(), 0);
        fillHeader(f);
        f->Ysmoneys->setText(amount);
        // The amount is in place but no partner is chosen, so this first save is refused and the
        // ledger stays empty.
        f->RzToolButton1->click();
        QCOMPARE(messages->last().text, payables ? QStringLiteral("请选择供应商！") : QStringLiteral("请选择客户名称！"));
        QCOMPARE(ledgerRows(), 0);
        ComboSelectID(f->CMBClientID, payables ? Supplier : Customer);
        messages->answerNext(IDNO);
        f->RzToolButton1->click();
        const QString code = f->lastCode();
        // The code appears twice in the expected text, as DanCode and as SFcode, because an
        // advance has no document number to carry.
        QCOMPARE(text("select concat_ws('|', DanCode, ClientID, SkMoney, InOutRecnum is null, DataType, SFcode) "
                      "from ClientYewu"),
                 QStringLiteral("%1|%2|%3|t|%4|%1")
                     .arg(code)
                     .arg(payables ? Supplier : Customer)
                     .arg(Decimal4::parse(amount)->toString())
                     .arg(payables ? QStringLiteral("预付款") : QStringLiteral("预收款")));
        // The open document keeps both its settled amount and its settlement date at NULL.
        QCOMPARE(text("select concat_ws('|', SKMoneys is null, SKDate is null) from StoreGoodsInOut"),
                 QStringLiteral("t|t"));
        QVERIFY(f->Ysmoneys->text().isEmpty());
        f->close();
    }

    // The amounts are decided under the row lock at four places: an amount
    // taking the settled sum past the document's amount (in its sign) refuses
    // the whole save naming the document, with nothing written.
    void amountsDecidedUnderLock_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("settled");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("cleared");
        // The whole amount down to the fourth decimal; rounding to two places would lose the
        // 0.0001.
        QTest::newRow("100.0001 in full") << "100.0001" << "" << "100.0001" << true << true;
        QTest::newRow("a part") << "100" << "" << "60" << true << false;
        QTest::newRow("one ten-thousandth too much") << "100" << "" << "100.0001" << false << false;
        // 70 + 40 = 110 goes past 100, although 40 by itself would fit.
        QTest::newRow("settled meanwhile") << "100" << "70" << "40" << false << false;
        QTest::newRow("a negative document in full") << "-50" << "" << "-50" << true << true;
        // For a negative document the limit lies below zero: -60 goes past -50.
        QTest::newRow("a negative document, too much") << "-50" << "" << "-60" << false << false;
        // 120 - 20 = 100 meets the document's amount exactly, so it is cleared by a negative
        // settlement.
        QTest::newRow("over-settled brought back") << "100" << "120" << "-20" << true << true;
    }
    void amountsDecidedUnderLock()
    {
        QFETCH(QString, amount);
        QFETCH(QString, settled);
        QFETCH(QString, now);
        QFETCH(bool, saved);
        QFETCH(bool, cleared);
        // A harmless line placed ahead of the one under test. When L-2 is refused, L-1 must not be
        // settled either, which the empty ledger below shows.
        const int first = document(QStringLiteral("L-1"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("10"));
        const int doc = document(QStringLiteral("L-2"), 1, Customer, QStringLiteral("2026-12-02"), amount, settled);
        SettlementInput in;
        in.methodChosen = in.kindChosen = in.listOpen = true;
        in.payMethod = 2;
        in.sellManText = QStringLiteral("出纳");
        in.sellMan = QStringLiteral("C01");
        in.lines << SettlementLine{first, Decimal4::parse(QStringLiteral("10")).value()}
                 << SettlementLine{doc, Decimal4::parse(now).value()};
        const int before = series(27);
        // Called without the form, so "now" reaches the save as it is, with no list or grid before
        // it.
        const SettlementResult r = Settlements::save(db(), ReceivableSettlement(), in, QStringLiteral("ADMIN"));
        QCOMPARE(r.saved, saved);
        // A number is used for a successful save and none for a refused one.
        QCOMPARE(series(27), before + (saved ? 1 : 0));
        if (!saved) {
            QCOMPARE(r.refusal, QStringLiteral("单据L-2的本次收款超过了未收金额，请重新查询！"));
            QCOMPARE(ledgerRows(), 0);
            QCOMPARE(count("select count(*) from StoreGoodsInOut where SKDate is not null"), 0);
            return;
        }
        QCOMPARE(ledgerRows(), 2);
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutRecnum = ? and SKDate is not null", {doc}),
                 cleared ? 1 : 0);
    }

    // Eight connections settle one document in full at once: one succeeds,
    // the others are refused naming it; settled once, stamped once.
    void eightWorkstationsSettleOneDocument()
    {
        const int doc = document(QStringLiteral("C-8"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("500"));
        constexpr int Workstations = 8;
        // Counts the threads that have their connection and input ready; each waits until all
        // eight are, so that the saves overlap as far as possible.
        std::atomic<int> ready{0};
        // Sized in advance: each thread fills its own slot, and the slots are read after all the
        // threads have been waited for.
        QList<SettlementResult> results(Workstations);
        QList<QThread*> threads;
        for (int t = 0; t < Workstations; ++t) {
            // t is captured by value because the loop variable moves on while the threads run.
            threads << QThread::create([&, t] {
                // Each thread opens a connection under a name of its own, since Qt allows a
                // connection to be used only in the thread that created it.
                const QString name = QStringLiteral("settle_%1").arg(t);
                {
                    // The inner block ends the life of conn before removeDatabase is called, which
                    // would otherwise find the connection still in use.
                    QSqlDatabase conn = session->database().openConnection(name);
                    SettlementInput in;
                    in.methodChosen = in.kindChosen = in.listOpen = true;
                    in.payMethod = 1;
                    in.sellManText = QStringLiteral("出纳");
                    in.sellMan = QStringLiteral("C01");
                    in.lines << SettlementLine{doc, Decimal4::parse(QStringLiteral("500")).value()};
                    ++ready;
                    while (ready < Workstations)
                        QThread::yieldCurrentThread();
                    results[t] = Settlements::save(conn, ReceivableSettlement(), in, QStringLiteral("ADMIN"));
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // Up to two minutes per thread, so saves that block each other for good fail the test
            // instead of hanging it.
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        int saved = 0;
        for (const SettlementResult& r : results) {
            if (r.saved) {
                ++saved;
                continue;
            }
            // The losers must be turned down by the amount check; a database error such as a
            // deadlock would count as a failure.
            QVERIFY2(!r.error.isValid(), qPrintable(r.error.text()));
            QCOMPARE(r.refusal, QStringLiteral("单据C-8的本次收款超过了未收金额，请重新查询！"));
        }
        QCOMPARE(saved, 1);
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(text("select concat_ws('|', SKMoneys = DJMoneys, SKDate is not null) from StoreGoodsInOut"),
                 QStringLiteral("t|t"));
    }

    // A failure after the first ledger row: nothing written, no log row, the
    // number given back, "保存出错！", and the ticks stay for another try.
    void failureKeepsTheTicks()
    {
        document(QStringLiteral("F-1"), 1, Customer, QStringLiteral("2026-12-03"), QStringLiteral("100"));
        document(QStringLiteral("F-2"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("40"));
        // Makes every update of a document fail. The save then breaks off at the point where it
        // updates the settled amounts.
        QVERIFY(session->exec(
            "create function refuse_settlement() returns trigger language plpgsql as $$ "
            "begin raise exception 'settlement refused by the test'; end $$"));
        QVERIFY(session->exec("create trigger refuse_settlement before update on StoreGoodsInOut "
                              "for each row execute function refuse_settlement()"));
        const int before = series(27);
        QPointer<TFrmSettlement> f = open(false);
        fillHeader(f);
        f->ButtonAll->click();
        f->RzToolButton1->click();
        // Removed before any comparison, because a failed one returns at once and the trigger
        // would break the tests after it. The trigger goes before the function it depends on.
        QVERIFY(session->exec("drop trigger refuse_settlement on StoreGoodsInOut"));
        QVERIFY(session->exec("drop function refuse_settlement()"));
        QCOMPARE(messages->last().text, QStringLiteral("保存出错！"));
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(count("select count(*) from StoreGoodsInOut where SKMoneys is not null or SKDate is not null"), 0);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '应收账款单号%'"), 0);
        // The number drawn for the failed save is given back, so the series shows no gap.
        QCOMPARE(series(27), before);
        QCOMPARE(f->gather().lines.size(), 2);
        // 100 + 40, the two outstanding amounts still ticked.
        QCOMPARE(f->RzStatusPane6->text(), QStringLiteral("140.00"));
        // the same ticks save once the fault is gone
        messages->answerNext(IDNO);
        f->RzToolButton1->click();
        // Two rows prove that the second try saved both documents and that the first left nothing
        // behind.
        QCOMPARE(ledgerRows(), 2);
        f->close();
    }

    // Yes to the question previews the note: company, number and amount.
    void noteInThePreview()
    {
        document(QStringLiteral("P-1"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("88.8"));
        QPointer<TFrmSettlement> f = open(false);
        fillHeader(f);
        f->ButtonAll->click();
        // Yes leads on to the preview, which is then found as a child of the form.
        messages->answerNext(IDYES);
        f->RzToolButton1->click();
        auto* preview = f->findChild<ReportPreviewDialog*>();
        QVERIFY(preview);
        QCOMPARE(preview->report().pageCount(), 1);
        const QString page = preview->report().pages[0].text();
        for (const QString& part : {QStringLiteral("青石雕塑"), f->lastCode(), QStringLiteral("88.8"),
                                    QStringLiteral("销售收款"), QStringLiteral("现金"), QStringLiteral("出纳")})
            QVERIFY2(page.contains(part), qPrintable(part + QStringLiteral(" in ") + page));
        preview->close();

        // A note with just a code and an amount: company name, telephone and the current date have
        // to be added by noteData.
        SettlementNote note;
        note.code = QStringLiteral("N-1");
        note.amountText = QStringLiteral("12.5");
        const ReportData data = Settlements::noteData(db(), note);
        QCOMPARE(data.master.value(QStringLiteral("COMname")).toString(), QStringLiteral("青石雕塑"));
        QCOMPARE(data.master.value(QStringLiteral("COMtel")).toString(), QStringLiteral("0591-1"));
        QCOMPARE(data.master.value(QStringLiteral("SFcode")).toString(), QStringLiteral("N-1"));
        // Compared as a number read from the variant, since the amount was handed over as text.
        QCOMPARE(ExactDecimal::fromVariant(data.master.value(QStringLiteral("SKMoneys")))->toString(),
                 QStringLiteral("12.5"));
        QCOMPARE(data.master.value(QStringLiteral("InOutDate")).toDate(), QDate::currentDate());
        f->close();
    }

    // The note names the partner the 查询 listed, whatever the box shows
    // when the settlement is saved (another partner, none); an advance the
    // partner it was saved for.
    void noteNamesThePartnerListed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another partner picked") << "other";
        QTest::newRow("box emptied") << "empty";
        QTest::newRow("advance") << "advance";
    }
    void noteNamesThePartnerListed()
    {
        QFETCH(QString, change);
        // ClientInfo is not emptied between the data rows, so from the second row on the partner
        // exists already and the insert has to pass over it.
        QVERIFY(session->exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system "
                              "value values (7, 'MD2', '城西门店', 1) on conflict do nothing"));
        document(QStringLiteral("A-1"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("100"));
        document(QStringLiteral("A-2"), 1, Customer, QStringLiteral("2026-12-03"), QStringLiteral("50"));
        QPointer<TFrmSettlement> f = open(false);
        // The partner is chosen before the query, so the list belongs to 城东门店 by the time the box
        // is changed.
        ComboSelectID(f->CMBClientID, Customer);
        QTest::mouseClick(f->BtnChaxun, Qt::LeftButton);
        QCOMPARE(f->RzDBGrid1->recordCount(), 2);
        fillHeader(f);
        if (change == "advance") {
            // Switching to an advance closes the list, so the note has to take its partner from
            // the box, where Customer is still chosen.
            f->Danjutype->setCurrentIndex(1);
            f->Ysmoneys->setText(QStringLiteral("20"));
        } else {
            QTest::mouseClick(f->ButtonAll, Qt::LeftButton);
        }
        // The box is changed after the ticks and before the save, so what it shows no longer
        // agrees with the list.
        if (change == "other")
            f->CMBClientID->setCurrentIndex(f->CMBClientID->findText(QStringLiteral("城西门店")));
        else if (change == "empty")
            f->CMBClientID->setCurrentIndex(-1);
        messages->answerNext(IDYES);
        QTest::mouseClick(f->RzToolButton1, Qt::LeftButton);
        // One row for the advance, two for the ticked documents, and in each case booked on the
        // partner that was listed.
        QCOMPARE(count("select count(*) from ClientYewu where ClientID = ?", {Customer}), change == "advance" ? 1 : 2);
        auto* preview = f->findChild<ReportPreviewDialog*>();
        QVERIFY(preview);
        const QString page = preview->report().pages[0].text();
        // Checked both ways: the listed partner is on the page and the other one is not.
        QVERIFY2(page.contains(QStringLiteral("城东门店")) && !page.contains(QStringLiteral("城西门店")), qPrintable(page));
        preview->close();
        f->close();
    }

    // A partner the box refuses at 查询 leaves no documents of the one before.
    void refusedPartnerEmptiesTheList()
    {
        document(QStringLiteral("R-1"), 1, Customer, QStringLiteral("2026-12-02"), QStringLiteral("100"));
        QPointer<TFrmSettlement> f = open(false);
        ComboSelectID(f->CMBClientID, Customer);
        QTest::mouseClick(f->BtnChaxun, Qt::LeftButton);
        // The list has to hold a document first, or its emptiness further down would prove
        // nothing.
        QCOMPARE(f->RzDBGrid1->recordCount(), 1);
        f->CMBClientID->setFocus();
        // A name that no partner bears, typed over the valid choice.
        f->CMBClientID->setEditText(QStringLiteral("无此单位"));
        QTest::mouseClick(f->BtnChaxun, Qt::LeftButton);
        QVERIFY2(messages->last().text.contains(QStringLiteral("叫此名字")), qPrintable(messages->last().text));
        QCOMPARE(f->RzDBGrid1->recordCount(), 0);
        // The list counts as closed, not as open and empty; a save would then be refused without a
        // message.
        QVERIFY(!f->listOpen());
        QCOMPARE(f->RzStatusPane1->text(), QStringLiteral("合计：0条"));
        f->close();
    }

    // 账务管理 > 往来账务 > 应收账款 and 应付账款 open their forms.
    void menuItemsOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("应收账款") << "账务管理/往来账务/应收账款" << "应收账款";
        QTest::newRow("应付账款") << "账务管理/往来账务/应付账款" << "应付账款";
    }
    void menuItemsOpen()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, path);
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        // The base class of both forms; the caption decides which side was opened.
        auto* form = main.findChild<TFrmSettlement*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
        // Opening a form writes one entry to the log. The count is exact because init() clears the
        // log before each data row.
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?",
                       {caption, QStringLiteral("进入") + caption}),
                 1);
    }
};

// The generated moc source is included below, as the Q_OBJECT class has no header of its own.
VELMORA_TEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
