// One sale followed through its whole life by the program's own steps: the
// sales order it comes from, its lines taken from the order and imported
// from a sheet, its print and approval, a privileged edit moving it to
// another store, a partial return, two receipts (one from the member's
// stored value), a delivery whose failed car is corrected to delivered, and
// a second sale of the order deleted after it was paid.  After every step
// the stock and held stock, each store's ledger and journal, the order's
// shipped quantity, the sale's received sum and the member's stored value
// are what the step's hand sums say.

#include "app/EveryTarget.h"
#include "core/DocumentLineImport.h"
#include "core/OrdersRecord.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"
#include "delivery/DeliveryWorkflow.h"
#include "masterdata/MoneyVoucherService.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "sales/SalesDocument.h"
#include "sales/SalesKinds.h"
#include "sales/SalesPrivilegedEdit.h"
#include "sales/SalesSteps.h"
#include "sales/UntShoukuanSell.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The lines a sheet import hands over, as the document form's list.
class ImportedLines : public LineSink
{
public:
    QList<DocumentLine> lines;
    const DocumentLine* currentLine() const override { return nullptr; }
    void appendLine(const DocumentLine& line) override { lines.append(line); }
    void replaceCurrentLine(const DocumentLine& line) override { lines.append(line); }
};

Decimal4 money(const char* text)
{
    return *Decimal4::parse(QString::fromLatin1(text));
}

} // namespace

class TestDocumentLife : public QObject
{
    Q_OBJECT

private:
    static constexpr int MD1 = 1;  // the store partner of SalesFixture::addCompany
    static constexpr int MD2 = 3;
    std::unique_ptr<TestSession> session;
    QTemporaryDir folder;
    int depart = 0;
    int cash = 0;

    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql, const QVariantList& values = {})
    {
        return SalesFixture::value(db(), sql, values).toString();
    }

    static SalesStepSettings settings()
    {
        SalesStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.approveSeparately = 1;  // parameter 27
        s.document.postOnApproval = 0;     // 28: the ledger at print
        s.fulfilOnApproval = 0;            // 31: the order's quantities at print
        s.voucherAfter = 0;                // no receipt inside a step
        return s;
    }

    // The figures every step is checked by, as one line:
    //   stock  goods:current/held/free for delivery, store 1, goods 1 and 2
    //   ledger store goods posted/received (ClientYewu), MD1 and MD2
    //   journal store rows x sum (FinSyInfo), "-" when empty
    //   shipped the order line's FHAmount; received the sale's SYmoneys;
    //   member M001's stored value (the sum of its history's changes)
    QString figures(int sale)
    {
        const QString stock = text(QStringLiteral(
            "select string_agg(g || ':' || trim_scale(coalesce(s.CurrNumber, 0)) || '/' || "
            "trim_scale(coalesce(s.KDNumber, 0)) || '/' || trim_scale(fn_StoreNumber_SH(1, g, '成品')), ' ' "
            "order by g) from generate_series(1, 2) g left join StoreGoodsShu s on s.StoreID = 1 "
            "and s.GoodsCode = g and s.GoodsState = '成品'"));
        const QString ledger = text(QStringLiteral(
            "select string_agg(c.ClientCode || ' ' || trim_scale(coalesce((select sum(YwMoney) from ClientYewu y "
            "where y.ClientID = c.ClientID), 0)) || '/' || trim_scale(coalesce((select sum(SkMoney) "
            "from ClientYewu y where y.ClientID = c.ClientID), 0)), ' ' order by c.ClientID) "
            "from ClientInfo c where c.ClientID in (?, ?)"),
            {MD1, MD2});
        const QString journal = text(QStringLiteral(
            "select coalesce(string_agg(j, ' ' order by j), '-') from (select coalesce(c.ClientCode, 'none') || ' ' "
            "|| count(*) || 'x' || trim_scale(sum(f.SumMoneys)) as j from FinSyInfo f "
            "left join ClientInfo c on c.ClientID = f.ClientID group by c.ClientCode) s"));
        const QString shipped = text(QStringLiteral(
            "select coalesce(string_agg(trim_scale(coalesce(FHAmount, 0))::text, ','), '-') from OrderInOutDetail"));
        const QString received = sale == 0 ? QStringLiteral("-")
                                           : text(QStringLiteral("select trim_scale(coalesce(SYmoneys, 0))::text "
                                                                 "from StoreGoodsInOut where InOutRecnum = ?"),
                                                  {sale});
        const QString member = text(QStringLiteral(
            "select trim_scale(c.DanMoneys) || ' (' || trim_scale(coalesce((select sum(x.CzMoneys) "
            "from CustomInfo_Xf x where x.CustomID = c.CustomID), 0)) || ')' from CustomInfo c "
            "where c.CustomCode = 'M001'"));
        return QStringLiteral("stock %1; ledger %2; journal %3; shipped %4; received %5; member %6")
            .arg(stock, ledger, journal, shipped, received, member);
    }

    // A sale of the order: its lines as the sales form takes them, for the
    // member M001, to be delivered.
    StockDocument saleOfOrder(const QString& order)
    {
        const std::optional<OrderFill> fill = SalesDocument::orderFill(db(), order, 0);
        if (!fill)
            return {};
        StockDocument doc;
        doc.storeId = fill->storeId;
        doc.clientId = fill->clientId;
        doc.departId = depart;
        doc.sellMan = fill->sellMan;
        doc.userName = QStringLiteral("林晓");
        doc.yewuFlag = 1;  // delivery wished
        doc.lines = fill->lines;
        doc.extra.insert(QStringLiteral("OldInOutNo"), order);
        doc.extra.insert(QStringLiteral("CustomCode"), QStringLiteral("M001"));
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        return doc;
    }

    // A receipt of a sale as its dialog gathers it: whom the document names
    // as read, `cashPart` in cash and `storedPart` from the member's stored
    // value (shown at its balance now).
    MoneyVoucherInput receipt(int sale, const char* cashPart, const char* storedPart)
    {
        MoneyVoucherInput in;
        in.kind = 12;
        in.sourceId = sale;
        QSqlQuery q(db());
        q.prepare(MoneyVouchers::StockDocumentLock);
        q.bindValue(QStringLiteral(":doc"), sale);
        if (q.exec() && q.next()) {
            in.sourceCode = q.value(0).toString().trimmed();
            in.readParties = MoneyVoucherParties{q.value(1).toInt(), q.value(2).toString().trimmed(),
                                                 q.value(3).toString().trimmed(), q.value(4).toInt()};
            in.clientId = in.readParties->clientId;
            in.customCode = in.readParties->customCode;
            in.userName = in.readParties->userName;
        }
        q.finish();
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = QStringLiteral("销售收款");
        const Decimal4 total = money(cashPart) + money(storedPart);
        in.totalText = total.toString();
        if (!money(cashPart).isZero())
            in.accounts[0] = {cash, QString::fromLatin1(cashPart)};
        if (!money(storedPart).isZero()) {
            in.shownBalanceText = text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = ?"),
                                       {in.customCode});
            in.balanceText = QString::fromLatin1(storedPart);
        }
        return in;
    }
    QString write(const MoneyVoucherInput& in)
    {
        MoneyVoucherResult result;
        RunInTransaction(db(), [&](QSqlError& failure) {
            result = TFrmShoukuanSell::write(db(), in);
            failure = result.error;
            return result.saved();
        });
        return result.saved() ? QString() : result.message + result.error.text();
    }

    // The sheet of the line import: goods number, quantity, price.
    QString sheet(const QByteArray& rows)
    {
        const QString path = folder.filePath(QStringLiteral("lines.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("编号,数量,单价\n" + rows);
        return path;
    }

    static QString outcome(const StepOutcome& out)
    {
        return out.done() ? QString() : out.message + QLatin1Char(' ') + out.error.text();
    }
    // What the books give beyond the hand sums: each posting the one of a
    // live printed document at its amount, the order's quantities those of
    // its printed documents, the balances a rebuild's.
    static QString disagreements(QSqlDatabase db)
    {
        return SalesFixture::booksDifferFromDocuments(db, 2, 2).join(QStringLiteral("; "));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(SalesFixture::addCompany(db()));
        QVERIFY(CustomerFixture::reset(db()));
        depart = CustomerFixture::departId(*session);
        QVERIFY(session->exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                             "overriding system value values (?, 'MD2', '二号门店', 1)"),
                              {MD2}));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                             "('P1', '王销售', 2, 1), ('D1', '钱七', 1, 1)")));
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4));
        QVERIFY(session->exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                             "('闽A001', '厢式货车', 'D1', 0), ('闽A002', '平板车', 'D1', 0)")));
        cash = session->value(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                             "values ('XJ', '现金', 2) returning KemuID"))
                   .toInt();
        QVERIFY(cash > 0);
        QVERIFY(CustomerFixture::addCustomer(*session, QStringLiteral("M001"), QStringLiteral("100")) > 0);
        // in stock: 10 of goods 1 and 2 at 50 in store 1
        const int in = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                                     "values (0, 0, 1) returning InOutRecnum"))
                           .toInt();
        QVERIFY(session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                             "Amount, SalePrice) values (?, 1, '成品', 10, 50), (?, 2, '成品', 10, 50)"),
                              {in, in}));
        QVERIFY(session->exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() "
                                             "where InOutRecnum = ?"),
                              {in}));
        // receipts write their ledger rows (33); delivery without approval
        // or check (35, 36)
        QVERIFY(session->exec(QStringLiteral("insert into Sysbase (SysID, Name, ValueInt) values (33, '参数', 1), "
                                             "(35, '参数', 0), (36, '参数', 0) "
                                             "on conflict (SysID) do update set ValueInt = excluded.ValueInt")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
    }
    void cleanupTestCase() { session.reset(); }

    void life()
    {
        QCOMPARE(figures(0), QStringLiteral("stock 1:10/0/10 2:10/0/10; ledger MD1 0/0 MD2 0/0; journal -; "
                                            "shipped -; received -; member 100 (0)"));

        // the order: 3 of goods 1 at 100 for MD1, printed and approved
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("ADMIN"));
        OrderDocument order;
        order.date = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        order.storeId = 1;
        order.clientId = MD1;
        order.sellMan = QStringLiteral("P1");
        order.lines = {{0, 1, QStringLiteral("成品"), money("3"), money("100"), {}, {}}};
        QCOMPARE(outcome(orders.save(order)), QString());
        QCOMPARE(outcome(orders.print(order.key)), QString());
        QCOMPARE(outcome(orders.approve(order.key)), QString());
        QCOMPARE(figures(0), QStringLiteral("stock 1:10/0/10 2:10/0/10; ledger MD1 0/0 MD2 0/0; journal -; "
                                            "shipped 0; received -; member 100 (0)"));

        // the sale takes the order's line: 3 of goods 1 held
        SalesSteps sales(db(), settings());
        StockDocument sale = saleOfOrder(order.number);
        QCOMPARE(sale.lines.size(), 1);
        StepOutcome saved = sales.save(sale);
        QCOMPARE(outcome(saved), QString());
        const int s1 = saved.key;
        const QString s1Number = saved.number;
        QCOMPARE(figures(s1), QStringLiteral("stock 1:10/3/10 2:10/0/10; ledger MD1 0/0 MD2 0/0; journal -; "
                                             "shipped 0; received 0; member 100 (0)"));
        QCOMPARE(disagreements(db()), QString());

        // a line imported from a sheet, saved again: 2 of goods 2 held too
        auto reader = SpreadsheetReader::forFile(sheet("S2,2,100\n"));
        QVERIFY(reader->open(folder.filePath(QStringLiteral("lines.csv"))) && reader->readSheet(0));
        QList<ImportField> fields = LineImport::fields();
        const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (int i = 0; i < fields.size(); ++i) {
            fields[i].column = columns.value(i);
            fields[i].ticked = i < columns.size();
        }
        ImportedLines imported;
        const ImportResult run = ImportLinesOfSheet(db(), *reader, fields, 2, reader->rowCount(), SalesIssueLines(), imported);
        QVERIFY2(!run.failed && run.skipped.isEmpty(), qPrintable(run.error));
        QCOMPARE(imported.lines.size(), 1);
        sale.key = s1;
        sale.number = s1Number;
        sale.lines += imported.lines;
        sale.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(sale.lines)));
        QCOMPARE(outcome(sales.save(sale)), QString());
        QCOMPARE(text(QStringLiteral("select DJMoneys::numeric(18,2)::text from StoreGoodsInOut where InOutRecnum = ?"),
                      {s1}),
                 QStringLiteral("500.00"));
        QCOMPARE(figures(s1), QStringLiteral("stock 1:10/3/10 2:10/2/10; ledger MD1 0/0 MD2 0/0; journal -; "
                                             "shipped 0; received 0; member 100 (0)"));
        QCOMPARE(disagreements(db()), QString());

        // printed: 500 owed by MD1, the order's 3 shipped
        QCOMPARE(outcome(sales.print(s1, {})), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:10/3/10 2:10/2/10; ledger MD1 500/0 MD2 0/0; journal -; "
                                             "shipped 3; received 0; member 100 (0)"));
        QCOMPARE(disagreements(db()), QString());

        // approved: the goods leave the stock, nothing held
        QCOMPARE(outcome(sales.approve(s1)), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:7/0/7 2:8/0/8; ledger MD1 500/0 MD2 0/0; journal -; shipped 3; "
                                             "received 0; member 100 (0)"));
        QCOMPARE(disagreements(db()), QString());

        // a receipt dialog shows the sale on MD1 while another station's
        // privileged edit moves it to MD2, its posting with it; the receipt
        // saved then is refused, nothing booked
        const MoneyVoucherInput shownOnMD1 = receipt(s1, "20", "10");
        QCOMPARE(shownOnMD1.clientId, MD1);
        SalesCorrection moved;
        moved.key = s1;
        moved.clientId = MD2;
        moved.departId = depart;
        moved.sellMan = QStringLiteral("P1");
        moved.userName = QStringLiteral("林晓");
        moved.delivery = true;
        moved.note = QStringLiteral("改门店");
        {
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_station"));
            QCOMPARE(outcome(SalesPrivilegedEdit::save(other, moved, QStringLiteral("ADMIN"))), QString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
        QCOMPARE(write(shownOnMD1), RecordChangedText + QStringLiteral("（往来单位已改为二号门店）"));
        QCOMPARE(figures(s1), QStringLiteral("stock 1:7/0/7 2:8/0/8; ledger MD1 0/0 MD2 500/0; journal -; shipped 3; "
                                             "received 0; member 100 (0)"));
        QCOMPARE(disagreements(db()), QString());

        // one of goods 1 comes back: saved, printed (100 off MD2's goods,
        // 1 off the order's shipped), approved (back in stock)
        SalesSteps returns(db(), settings(), sdSalesReturn);
        StockDocument back;
        back.storeId = 1;
        back.clientId = MD2;
        back.departId = depart;
        back.sellMan = QStringLiteral("P1");
        DocumentLine line = sale.lines.at(0);
        line.amount = money("-1");
        back.lines = {line};
        back.extra.insert(QStringLiteral("OldInOutNo"), order.number);
        back.extra.insert(QStringLiteral("TuiInOutNo"), s1Number);
        back.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(back.lines)));
        saved = returns.save(back);
        QCOMPARE(outcome(saved), QString());
        const int r1 = saved.key;
        QCOMPARE(figures(s1), QStringLiteral("stock 1:7/0/7 2:8/0/8; ledger MD1 0/0 MD2 500/0; journal -; shipped 3; "
                                             "received 0; member 100 (0)"));
        QCOMPARE(outcome(returns.print(r1, {})), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:7/0/7 2:8/0/8; ledger MD1 0/0 MD2 400/0; journal -; shipped 2; "
                                             "received 0; member 100 (0)"));
        QCOMPARE(outcome(returns.approve(r1)), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:8/0/8 2:8/0/8; ledger MD1 0/0 MD2 400/0; journal -; shipped 2; "
                                             "received 0; member 100 (0)"));
        QCOMPARE(disagreements(db()), QString());

        // two receipts on the sale, both booked on MD2 where it stands now:
        // 150 in cash, then 50 from the member's stored value
        QCOMPARE(write(receipt(s1, "150", "0")), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:8/0/8 2:8/0/8; ledger MD1 0/0 MD2 400/150; journal MD2 1x150; "
                                             "shipped 2; received 150; member 100 (0)"));
        QCOMPARE(write(receipt(s1, "0", "50")), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:8/0/8 2:8/0/8; ledger MD1 0/0 MD2 400/200; journal MD2 2x200; "
                                             "shipped 2; received 200; member 50 (-50)"));
        QCOMPARE(text(QStringLiteral("select string_agg(distinct ClientID::text, ',') from FinSyInfo")),
                 QString::number(MD2));
        QCOMPARE(disagreements(db()), QString());

        // delivered in two cars: one arrives, one fails (the sale stays
        // dispatched: the first car's goods are at the customer), and the
        // failed car is corrected to delivered; the
        // sale is approved, so no stock moves and none is held for it
        DeliveryWorkflow delivery(db(), QStringLiteral("ADMIN"));
        const DispatchResult dispatched = delivery.dispatch(
            DeliveryWorkflow::variant(dcDelivery), delivery.dispatchDocuments({s1Number}),
            {{QStringLiteral("闽A001"), {}, QStringLiteral("D1")},
             {QStringLiteral("闽A002"), {}, QStringLiteral("D1")}},
            {});
        QVERIFY2(!dispatched.refused() && dispatched.shortages.isEmpty(),
                 qPrintable(dispatched.refusal + dispatched.shortages.join(u' ')));
        QCOMPARE(dispatched.jobs.size(), 2);
        const auto deliveryState = [&] {
            return text(QStringLiteral("select (SongHuoPdDate is not null) || '|' || (SongDaoDate is not null) "
                                       "from StoreGoodsInOut where InOutRecnum = ?"),
                        {s1});
        };
        QCOMPARE(deliveryState(), QStringLiteral("true|false"));
        DeliveryResultInput arrived;
        arrived.result = DeliveryResultInput::Done;
        arrived.doneDate = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
        arrived.plate = QStringLiteral("闽A001");
        arrived.driver = QStringLiteral("D1");
        QCOMPARE(outcome(delivery.settle(dispatched.jobs[0], arrived, DeliveryResultUse::SettleDelivery)), QString());
        DeliveryResultInput failed = arrived;
        failed.result = DeliveryResultInput::Failed;
        failed.doneDate = {};
        failed.plate = QStringLiteral("闽A002");
        failed.reason = QStringLiteral("客户不在家");
        QCOMPARE(outcome(delivery.settle(dispatched.jobs[1], failed, DeliveryResultUse::SettleDelivery)), QString());
        QCOMPARE(deliveryState(), QStringLiteral("true|false"));
        DeliveryResultInput corrected = arrived;
        corrected.plate = QStringLiteral("闽A002");
        QCOMPARE(outcome(delivery.change(dispatched.jobs[1], corrected)), QString());
        QCOMPARE(deliveryState(), QStringLiteral("true|true"));
        QCOMPARE(figures(s1), QStringLiteral("stock 1:8/0/8 2:8/0/8; ledger MD1 0/0 MD2 400/200; journal MD2 2x200; "
                                             "shipped 2; received 200; member 50 (-50)"));
        QCOMPARE(disagreements(db()), QString());

        // a second sale of the order's last piece for MD1: saved (1 held),
        // printed (100 owed, 3 shipped), paid 70 in cash and 30 stored value
        StockDocument second = saleOfOrder(order.number);
        QCOMPARE(second.lines.size(), 1);
        QCOMPARE(second.lines.at(0).amount, money("1"));
        saved = sales.save(second);
        QCOMPARE(outcome(saved), QString());
        const int s2 = saved.key;
        QCOMPARE(figures(s2), QStringLiteral("stock 1:8/1/8 2:8/0/8; ledger MD1 0/0 MD2 400/200; journal MD2 2x200; "
                                             "shipped 2; received 0; member 50 (-50)"));
        QCOMPARE(outcome(sales.print(s2, {})), QString());
        QCOMPARE(figures(s2), QStringLiteral("stock 1:8/1/8 2:8/0/8; ledger MD1 100/0 MD2 400/200; "
                                             "journal MD2 2x200; shipped 3; received 0; member 50 (-50)"));
        QCOMPARE(write(receipt(s2, "70", "30")), QString());
        QCOMPARE(figures(s2), QStringLiteral("stock 1:8/1/8 2:8/0/8; ledger MD1 100/100 MD2 400/200; "
                                             "journal MD1 1x100 MD2 2x200; shipped 3; received 100; member 20 (-80)"));
        QCOMPARE(disagreements(db()), QString());

        // deleted after payment: its posting and receipt reversed in MD1's
        // ledger and journal, the stored value back, nothing held, the order
        // shipped as before; the first sale untouched
        QCOMPARE(outcome(sales.remove(s2)), QString());
        QCOMPARE(figures(s1), QStringLiteral("stock 1:8/0/8 2:8/0/8; ledger MD1 0/0 MD2 400/200; "
                                             "journal MD1 2x0 MD2 2x200; shipped 2; received 200; member 50 (-50)"));
        QCOMPARE(text(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {s2}),
                 QStringLiteral("0"));
        // (its posting and reversal copy stay under its key, which the
        // document check reads as a posting of a gone document)
        QCOMPARE(SalesFixture::stockDiffersFromDocuments(db()), QStringList());
    }
};

VELMORA_TEST_MAIN(TestDocumentLife)
#include "tst_document_life.moc"
