/*
 * Drives ProductionOrderRecord against a real test database and checks what it returns as well as
 * what it leaves in the tables. One TestSession serves the whole run. init() empties the order,
 * log, plan and quotation tables before each data row, while number series and partners carry over
 * from test to test. Most tests start from order(), pass it through save(), print() and approve()
 * in that order, since approval asks for a print first, then read columns back with SQL. Where a
 * test changes shared state, such as a trigger, a parameter or a scope, it undoes the change
 * itself, mostly before its first check, because a failed check leaves the function at once.
 */
#include "core/DocumentPrint.h"
#include "production/ProductionOrderRecord.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/UnwritableFolder.h"
#include "warehouse/StockDocument.h"

#include <QFile>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

// Production and outsourcing orders through their record: numbering, the
// amount, print, approval with the plan and the quotation, concurrent
// approvals, deletes and the list helpers.
class TestProductionOrder : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(); the helpers below dereference
    // it unchecked, so they work only between the two.
    std::unique_ptr<TestSession> session;
    // Receives the PDF files that pdf() asks for; QTemporaryDir deletes the folder with its
    // contents when the test object goes.
    QTemporaryDir folder;
    QSqlDatabase db() { return session->dm().db(); }

    // Dereferences the parse result without a look, so it is for literals known to be valid. Tests
    // that want an absent or unreadable number call Decimal4::parse themselves and keep the
    // optional.
    static Decimal4 d(const char* text) { return *Decimal4::parse(QString::fromLatin1(text)); }

    // A complete order that save() accepts. Its figures are the base of the expected values
    // further down: 3 × 12.5 gives the amount 37.5, and approval raises plans and quotations by
    // the 3. The key is left at its default 0, which marks an order not stored yet; save() fills
    // it in.
    static MadeOrder order(TMadeOrderType kind = moProductionOrder)
    {
        MadeOrder o;
        o.date = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
        o.storeId = 1;
        o.clientId = kind == moOutsourcingOrder ? 2 : 1;
        o.sellMan = QStringLiteral("P1");
        o.goodsCode = 1;
        o.madeNumber = d("3");
        o.madePrice = d("12.5");
        o.endDate = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
        // The second line leaves the goods state empty on purpose: firstSaveNumbersTheOrder()
        // expects it to be stored as 成品. Changing the number of lines breaks the tests that count
        // 2 rows in MadeInfo_Stuff.
        o.lines = {{0, 2, QStringLiteral("成品"), d("2"), d("100"), QStringLiteral("石料")},
                   {0, 3, QString(), d("1.5"), d("12.3456"), {}}};
        return o;
    }

    // Printing to a folder keeps the tests independent of an installed printer; calling print()
    // without this argument takes the way that asks the printer check.
    PrintOutput pdf() { return PrintOutput{folder.path()}; }

    // CurrNo is the number the next order will get, not the last one given: a save that finds 12
    // uses 12 and leaves 13.
    int counter(int series) { return session->count("select CurrNo from SetXuhaoNo where XuNo = ?", {series}); }

    // The name is pasted into the statement, so it may be a whole SQL expression such as
    // "DJMoneys::text" or a concatenation of columns; the key is bound. Pass nothing but
    // expressions written in the test.
    QString column(int key, const QString& name)
    {
        return session->text(QStringLiteral("select %1 from MadeInfoMaster where ScRecNum = ?").arg(name), {key});
    }

    // Joins the notes in the order they were written, so a single comparison covers their number,
    // their text and their sequence.
    QString logs(int key)
    {
        return session->text("select string_agg(LogNote, ',' order by RecNum) from MadeInfo_Log "
                             "where ScRecNum = ? and SFlag = 0",
                             {key});
    }

    // Saved and printed: ready for approval.
    int printedOrder(ProductionOrderRecord& record, MadeOrder o)
    {
        // The order is a copy, so the caller's own MadeOrder gets neither key nor number. A test
        // that goes on with it has to set the returned key by hand. A failed save or print gives
        // 0, which callers test before they approve.
        const StepOutcome saved = record.save(o);
        if (!saved.done())
            return 0;
        return record.print(o.key, pdf()).done() ? o.key : 0;
    }

private slots:
    // Qt Test calls this once before the first test and runs none of them if it fails, so the
    // tests need not check the session again.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // a plan is found in the operator's scope
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // Runs before each test function and again before each of its data rows, which is why tests
    // may count whole tables. MadeInfo_Stuff is not named here, although failedSaveLeavesNothing()
    // expects it empty: its rows have to go with their order. SetXuhaoNo is not reset, so tests
    // compare the series with a value read beforehand and not with a fixed number.
    void init()
    {
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from MadeInfo_Log"));
        QVERIFY(session->exec("delete from z_sys_log"));
        QVERIFY(session->exec("delete from OrderInOut"));
        QVERIFY(session->exec("delete from MadeBaoPrice"));
    }

    // Ends the session while the test object still exists, instead of leaving it to the member's
    // destruction.
    void cleanupTestCase() { session.reset(); }

    // The first save numbers the order from its kind's series (the text of
    // its key when the series gives none); a second one keeps the number.
    void firstSaveNumbersTheOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("caption");
        QTest::newRow("production") << int(moProductionOrder) << true << "SC" << "生产单";
        QTest::newRow("outsourcing") << int(moOutsourcingOrder) << true << "WA" << "委托加工单";
        // The prefix is empty because without a series row the number is the bare key.
        QTest::newRow("production, no series") << int(moProductionOrder) << false << "" << "生产单";
    }
    void firstSaveNumbersTheOrder()
    {
        QFETCH(int, kind);
        QFETCH(bool, series);
        QFETCH(QString, prefix);
        QFETCH(QString, caption);
        const auto type = TMadeOrderType(kind);
        ProductionOrderRecord record(db(), type, QStringLiteral("U1"));
        const int seriesNo = record.traits().series;
        // Guards the two series numbers that the rest of this test and others use as literals: 5
        // for production, 49 for outsourcing.
        QCOMPARE(seriesNo, type == moProductionOrder ? 5 : 49);
        if (!series) {
            // The series row is parked in a temporary table, which belongs to this connection; it
            // has to be put back through the same session.
            QVERIFY(session->exec("create temp table kept_series as select * from SetXuhaoNo where XuNo = 5"));
            QVERIFY(session->exec("delete from SetXuhaoNo where XuNo = 5"));
        }
        const int before = series ? counter(seriesNo) : 0;
        MadeOrder o = order(type);
        const StepOutcome out = record.save(o);
        // Put back before any result is checked: a failing check returns from the function and
        // would leave the later tests without series 5.
        if (!series) {
            QVERIFY(session->exec("insert into SetXuhaoNo select * from kept_series"));
            QVERIFY(session->exec("drop table kept_series"));
        }
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QVERIFY(o.key > 0);
        QCOMPARE(out.key, o.key);
        // The series value is padded with zeros to eight digits, so production with CurrNo 12
        // gives SC00000012.
        QCOMPARE(o.number, series ? prefix + QStringLiteral("%1").arg(before, 8, 10, QLatin1Char('0')) : QString::number(o.key));
        QCOMPARE(column(o.key, "InOutNo"), o.number);
        QCOMPARE(column(o.key, "InOutType").toInt(), kind);
        QCOMPARE(column(o.key, "InOutFlags"), QStringLiteral("0"));
        // 3 × 12.5 = 37.5, read as text so that the four stored decimals are compared too.
        QCOMPARE(column(o.key, "DJMoneys::text"), QStringLiteral("37.5000"));
        QCOMPARE(column(o.key, "InputMan"), QStringLiteral("U1"));
        QCOMPARE(column(o.key, "EndDate::text"), QStringLiteral("2026-06-01 00:00:00"));
        // order() sets no begin date, and a missing date has to arrive as null and not as some
        // default day.
        QCOMPARE(column(o.key, "(BeginDate is null)::text"), QStringLiteral("true"));
        // Ordering by RecNum shows that the lines are stored in the sequence of the list. The
        // state of goods 3 was empty in the order and comes back as 成品.
        QCOMPARE(session->text("select string_agg(GoodsCode || ':' || GoodsState || ':' || Amount || ':' || SalePrice, "
                               "',' order by RecNum) from MadeInfo_Stuff where ScRecNum = ?",
                               {o.key}),
                 QStringLiteral("2:成品:2.0000:100.0000,3:成品:1.5000:12.3456"));
        QCOMPARE(logs(o.key), QStringLiteral("建立") + caption);
        // The general log holds a row of its own beside the order's log; it names the order by
        // number, so it can still be read when the order is gone.
        QCOMPARE(session->text("select c_remarks from z_sys_log where c_menu = ?", {caption}),
                 caption + QStringLiteral("号：") + o.number);

        // Kept aside because o.number is overwritten below with a text that the save must throw
        // away.
        const QString number = o.number;
        o.lines.removeLast();
        o.number = QStringLiteral("typed"); // a stored order keeps its number
        // The key is set by now, so this save updates the order. It writes the stored number back
        // into o and replaces the stored lines by the one that is left.
        QVERIFY(record.save(o).done());
        QCOMPARE(o.number, number);
        QCOMPARE(column(o.key, "InOutNo"), number);
        if (series)
            QCOMPARE(counter(seriesNo), before + 1);
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff where ScRecNum = ?", {o.key}), 1);
        // Both %1 are filled by the one caption. The update adds a second log row and leaves the
        // first as it was.
        QCOMPARE(logs(o.key), QStringLiteral("建立%1,更新%1").arg(caption));
    }

    // A material line prints its quantity and price at the three places its
    // dialog holds, its amount (the stored one) and the order's price and
    // amount at parameter 46's places; 辅料数量 at its lines' places.
    void materialLinesPrintTheirPlaces()
    {
        // The change of the parameter and its undoing below are each followed by a login; keep the
        // two steps together when editing either.
        QVERIFY(session->exec("update Sysbase set ValueInt = 4 where SysID = 46"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // A guard and not plain statements at the end, since the many checks below can leave the
        // function early and other tests expect 37.50 at two places.
        const auto restore = qScopeGuard([this] {
            session->exec("update Sysbase set ValueInt = 2 where SysID = 46");
            session->loginAs(QStringLiteral("ADMIN"));
        });
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        // The figures have a third decimal that counts: cut to two places they would read 1.24,
        // 3.13, 3.86 and 21.24, the very texts that must not appear. The exact product 1.235 ×
        // 3.125 is 3.859375, stored as 3.8594.
        o.lines = {{0, 2, QStringLiteral("成品"), d("20"), d("1"), {}}, {0, 3, QStringLiteral("成品"), d("1.235"), d("3.125"), {}}};
        QVERIFY(record.save(o).done());
        const StepOutcome printed = record.print(o.key, pdf());
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        // Split into separate items so that contains() compares whole texts. In one long string
        // "20.000" would also be found inside "20.0000", and a quantity at the wrong places would
        // pass.
        const QStringList texts = printed.pages.pages.front().text().split(u'\n');
        // 1.235 × 3.125 = 3.8594; 辅料数量 21.235, 辅料金额 23.8594;
        // 生产单价 12.5 and 单据金额 37.5 at four places
        for (const char* figure : {"20.000", "1.000", "20.0000", "1.235", "3.125", "3.8594", "21.235", "23.8594",
                                   "12.5000", "37.5000"})
            QVERIFY2(texts.contains(QString::fromLatin1(figure)), qPrintable(QString::fromLatin1(figure) + u'\n' + texts.join(u'|')));
        // Looks for the same figures at two places, which would show that a quantity, price or
        // total took the wrong setting.
        for (const char* rounded : {"1.24", "3.13", "3.86", "21.24"})
            QVERIFY2(!texts.contains(QString::fromLatin1(rounded)), rounded);
    }

    // DJMoneys = MadeNumber × MadePrice at four places; no price counts as 0.
    void amountAtFourPlaces_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("amount");
        // 3 × 33.3333 is exactly 99.9999; an amount rounded to two places on the way would come
        // out as 100.00.
        QTest::newRow("thirds") << "33.3333" << "33.3333" << "99.9999";
        // The "-" is what the query's coalesce puts for a null price, so the price stays null
        // while the amount becomes 0.0000 and not null.
        QTest::newRow("no price") << "" << "-" << "0.0000";
    }
    void amountAtFourPlaces()
    {
        QFETCH(QString, price);
        QFETCH(QString, stored);
        QFETCH(QString, amount);
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        // An empty text stands for no price at all, which differs from a price of 0: the column
        // has to stay null.
        o.madePrice = price.isEmpty() ? std::nullopt : Decimal4::parse(price);
        QVERIFY(record.save(o).done());
        QCOMPARE(column(o.key, "coalesce(MadePrice::text, '-')"), stored);
        QCOMPARE(column(o.key, "DJMoneys::text"), amount);
    }

    // What a save refuses, in the order the form checks; nothing is written.
    void saveRefusesIncompleteOrders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The second column picks the input that the test spoils; the last one is the field name
        // the refusal must hand back with its message.
        QTest::newRow("store") << int(moProductionOrder) << "store" << "请选择库房！" << "StoreID";
        QTest::newRow("outsourcing partner") << int(moOutsourcingOrder) << "partner" << "请选择委托单位！" << "ClientID";
        QTest::newRow("person") << int(moProductionOrder) << "person" << "请选择总负责人！" << "SellMan";
        QTest::newRow("product") << int(moProductionOrder) << "product" << "请选择商品信息!" << "MadeGoodscode";
        QTest::newRow("quantity") << int(moProductionOrder) << "quantity" << "生产数量不能为空!" << "MadeNumber";
    }
    void saveRefusesIncompleteOrders()
    {
        QFETCH(int, kind);
        QFETCH(QString, what);
        QFETCH(QString, message);
        QFETCH(QString, field);
        MadeOrder o = order(TMadeOrderType(kind));
        // Spoils one input and leaves the others valid, so the message can come from that one
        // alone. The person is set to two spaces, which must count as empty. The last branch is
        // the quantity: "1.2.3" does not parse, the number is absent, and the order is refused as
        // having none.
        if (what == u"store")
            o.storeId = 0;
        else if (what == u"partner")
            o.clientId = 0;
        else if (what == u"person")
            o.sellMan = QStringLiteral("  ");
        else if (what == u"product")
            o.goodsCode = 0;
        else
            o.madeNumber = Decimal4::parse(QStringLiteral("1.2.3"));
        const StepOutcome out = ProductionOrderRecord(db(), TMadeOrderType(kind), QStringLiteral("U1")).save(o);
        // Refused means that a rule said no; a database error gives Failed instead, and the tests
        // keep the two apart.
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, message);
        QCOMPARE(out.field, field);
        // Whole tables can be counted because init() emptied them just before this row.
        QCOMPARE(session->count("select count(*) from MadeInfoMaster"), 0);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 0);
        // a production order needs no partner
        if (what == u"store") {
            // Run for one row only, as the result does not depend on the data. It stands after the
            // counts above because it does store an order.
            MadeOrder without = order();
            without.clientId = 0;
            QVERIFY(ProductionOrderRecord(db(), moProductionOrder, QStringLiteral("U1")).save(without).done());
        }
    }

    // A printed order saved again is open again: approval asks for a print
    // although the state text still reads printed.
    void savingAPrintedOrderOpensItAgain()
    {
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        QVERIFY(record.save(o).done());
        QCOMPARE(record.stateText(o.key), QStringLiteral("单据未打印未审核"));
        // A refused approval writes no log row; the log compared at the end of this test would
        // show it.
        QCOMPARE(record.approve(o.key).message, QStringLiteral("请先打印后审核!"));

        const StepOutcome printed = record.print(o.key, pdf());
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        QVERIFY(printed.pages.pageCount() > 0);
        QString printedText;
        // The texts of the pages are joined, so an expected text may stand on whichever page it
        // likes; the page count is checked on its own below.
        for (const ReportPage& page : printed.pages.pages)
            printedText += page.text();
        for (const QString& expected : {o.number, QStringLiteral("2026-06-01"), QStringLiteral("雕像1"),
                                        QStringLiteral("37.50"), QStringLiteral("单据已打印未审核"), QStringLiteral("一号门店")})
            QVERIFY2(printedText.contains(expected), qPrintable(expected + u'\n' + printedText));
        // The file is named after the kind's caption and the order number, so printing the same
        // order again aims at the same name.
        QCOMPARE(printed.printedFile, folder.filePath(QStringLiteral("生产单-%1.pdf").arg(o.number)));
        // a two-line order prints on one page, its totals and signatures too
        QCOMPARE(printed.pages.pageCount(), 1);
        QVERIFY(printedText.contains(QStringLiteral("制单：")) && printedText.contains(QStringLiteral("辅料金额：")));
        QFile file(printed.printedFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first four bytes tell a real PDF from an empty or broken file without reading its
        // content.
        QVERIFY(file.read(4) == "%PDF");
        QCOMPARE(column(o.key, "InOutFlags").toInt(), int(dsPrinted));
        QCOMPARE(column(o.key, "PrintMan || ':' || PrintNum"), QStringLiteral("U1:1"));
        QCOMPARE(record.stateText(o.key), QStringLiteral("单据已打印未审核"));

        // Saving sets InOutFlags back to 0 but keeps PrintMan and PrintNum. That is how the state
        // text can still read printed while approval is refused, so the text must not be used to
        // decide whether an order can be approved.
        QVERIFY(record.save(o).done());
        QCOMPARE(column(o.key, "InOutFlags").toInt(), 0);
        QCOMPARE(column(o.key, "PrintMan || ':' || PrintNum"), QStringLiteral("U1:1"));
        QCOMPARE(record.stateText(o.key), QStringLiteral("单据已打印未审核"));
        const StepOutcome refused = record.approve(o.key);
        QCOMPARE(refused.status, StepOutcome::Refused);
        QCOMPARE(refused.message, QStringLiteral("请先打印后审核!"));

        QVERIFY(record.print(o.key, pdf()).done());
        // The count goes on from the earlier print, 1 to 2; the save in between does not start it
        // again.
        QCOMPARE(column(o.key, "PrintNum").toInt(), 2);
        QVERIFY(record.approve(o.key).done());
        QCOMPARE(record.stateText(o.key), QStringLiteral("单据已审核"));
        // Five steps were done and five rows stand here, in that order. The two refused approvals
        // are missing, as they should be.
        QCOMPARE(logs(o.key), QStringLiteral("建立生产单,打印生产单,更新生产单,打印生产单,审核生产单"));
        // Aggregated and not read as a single row, so a second approval entry would show up in the
        // text.
        QCOMPARE(session->text("select string_agg(c_remarks, ',' order by c_remarks) from z_sys_log "
                               "where c_remarks like '审核%'"),
                 QStringLiteral("审核生产单号：") + o.number);
    }

    // No printer and no file: nothing is marked.
    void printWithoutOutputMarksNothing()
    {
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        QVERIFY(record.save(o).done());
        // The check is replaced for the whole process, so it is set back right after the print and
        // before the first comparison can leave the function.
        ReportOutput::setPrinterCheck([] { return false; });
        const StepOutcome out = record.print(o.key);
        ReportOutput::setPrinterCheck(nullptr);
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, NoPrinterRefusal);
        QCOMPARE(column(o.key, "InOutFlags").toInt(), 0);
        // Null and not 0: the order has never been printed, and a refused attempt must not start
        // the count.
        QCOMPARE(column(o.key, "(PrintNum is null)::text"), QStringLiteral("true"));
    }

    // A print whose PDF file cannot be written fails whole: the order is
    // neither marked, counted nor logged (privileged print neither) and no
    // file stays.
    void printToUnwritableFolder_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::newRow("print") << false;
        QTest::newRow("privileged print") << true;
    }
    void printToUnwritableFolder()
    {
        QFETCH(bool, privileged);
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        QVERIFY(record.save(o).done());
        // The privileged case starts from an order that has been printed once, so there are a
        // count, a name and a date that a failed reprint could spoil.
        if (privileged)
            QVERIFY(record.print(o.key, pdf()).done());
        // One text for the four print marks. concat_ws leaves out nulls, so an order never printed
        // gives just "0"; a mark that appears or changes alters the text.
        const QString marks = QStringLiteral("concat_ws('|', InOutFlags, PrintNum, PrintMan, PrintDate)");
        const QString before = column(o.key, marks);
        const QString logsBefore = logs(o.key);
        UnwritableFolder readOnly;
        // The normal print renders by itself, whereas reprint() is handed the rendering as a
        // function of connection and key. Both must fail in the same way when the file cannot be
        // written.
        const StepOutcome failed =
            privileged ? record.reprint(o.key, [&](QSqlDatabase c, int k) { return record.render(c, k); },
                                        PrintOutput{readOnly.path()})
                       : record.print(o.key, PrintOutput{readOnly.path()});
        QCOMPARE(failed.status, StepOutcome::Failed);
        // Only the start is compared, since what follows it is not fixed by this test.
        QVERIFY2(failed.message.startsWith(QStringLiteral("打印出错！\n无法写入文件")), qPrintable(failed.message));
        QCOMPARE(column(o.key, marks), before);
        QCOMPARE(logs(o.key), logsBefore);
        QCOMPARE(readOnly.files(), QStringList());
    }

    // Approval raises the production plan of that number (not a sales order
    // that carries it too) and the quotation line of the product.
    void approvalRaisesPlanAndQuotation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("plan");       // the numbers as typed
        QTest::addColumn<QString>("quotation");
        // The blanks around JH1 are typed on purpose: the plan has to be found although the stored
        // number has none.
        QTest::newRow("production") << int(moProductionOrder) << "生产单" << " JH1 " << "BJ1";
        QTest::newRow("outsourcing") << int(moOutsourcingOrder) << "委托加工单" << " JH1 " << "BJ1";
        QTest::newRow("numbers in another letter case") << int(moProductionOrder) << "生产单" << "jh1" << "bj1";
    }
    void approvalRaisesPlanAndQuotation()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, plan);
        QFETCH(QString, quotation);
        // Two rows share the number JH1. The plan has type 2 and nothing produced yet, the sales
        // order has type 1 and already 7. Approval must turn the null into 3 and leave the 7
        // alone.
        QVERIFY(session->exec("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, PlanGoodscode, SuccNumber) "
                              "values ('JH1', 2, 6, 1, 1, null), ('JH1', 1, 5, 1, 1, 7)"));
        // BJ2 is for the same product as BJ1, so it shows that the typed number picks the
        // quotation and not the product alone.
        QVERIFY(session->exec("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, SuccNumber) values ('BJ1', 1, 1), "
                              "('BJ2', 1, 1)"));
        // Another user than in most tests, so that CheckMan is seen to come from the record that
        // approves.
        ProductionOrderRecord record(db(), TMadeOrderType(kind), QStringLiteral("U2"));
        MadeOrder o = order(TMadeOrderType(kind));
        o.planNumber = plan;
        o.quotationNumber = quotation;
        const int key = printedOrder(record, o);
        QVERIFY(key > 0);
        const StepOutcome out = record.approve(key);
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QVERIFY(out.approved);
        // Approval adds its flag to the printed one and does not replace it.
        QCOMPARE(column(key, "InOutFlags").toInt(), dsPrinted | dsChecked);
        QCOMPARE(column(key, "CheckMan || ':' || (CheckDate is not null)"), QStringLiteral("U2:true"));
        QCOMPARE(session->text("select string_agg(InOutType || ':' || coalesce(SuccNumber::text, '-'), ',' "
                               "order by InOutType) from OrderInOut"),
                 QStringLiteral("1:7.0000,2:3.0000"));
        // The quotation had 1 and gains the order's 3, which makes 4. It also takes over the
        // order's price, and its note names the order by caption and number.
        QCOMPARE(session->text("select SuccNumber || ':' || SuccPrice || ':' || SuccNote || ':' || (SuccDate is not null) "
                               "from MadeBaoPrice where MadeBaoCode = 'BJ1'"),
                 QStringLiteral("4.0000:12.5000:%1：%2:true").arg(caption, out.number));
        QCOMPARE(session->text("select SuccNumber || ':' || (SuccNote is null) from MadeBaoPrice where MadeBaoCode = 'BJ2'"),
                 QStringLiteral("1.0000:true"));

        // an approved order is never changed, printed or approved again
        QCOMPARE(record.approve(key).message, QStringLiteral("该单已经审核!"));
        QCOMPARE(record.print(key, pdf()).message, QStringLiteral("该单已经审核,只能特权打印!"));
        // A fresh order with the stored key stands for a form that still holds the old data. Its
        // note differs from the stored null, so a save that slipped through would be seen.
        MadeOrder again = order(TMadeOrderType(kind));
        again.key = key;
        again.notes = QStringLiteral("改");
        QCOMPARE(record.save(again).message, QStringLiteral("该单已经审核,不能再做修改操作！"));
        QCOMPARE(column(key, "coalesce(Notes, '-')"), QStringLiteral("-"));
        // Still 3 after the second approval attempt; had the plan been raised before the refusal,
        // it would be 6.
        QCOMPARE(session->text("select SuccNumber::text from OrderInOut where InOutType = 2"), QStringLiteral("3.0000"));
    }

    // The typed quotation number marks a quotation of the order's product
    // only when it names the order's 门店 or none and the approving clerk's
    // quotation list shows it; another stays as it was.
    void approvalMarksOnlyItsOwnStoresQuotation_data()
    {
        QTest::addColumn<QVariant>("quotationStore");
        QTest::addColumn<QString>("scope");  // the clerk's store partners
        QTest::addColumn<bool>("marked");
        // A null variant that still has the type int, so that the insert below binds an SQL null
        // for the store.
        const QVariant none(QMetaType(QMetaType::Int));
        // The order belongs to store 1. The rows vary the quotation's store and the clerk's scope
        // separately: a quotation without a store is marked even under a scope that leaves out
        // store 1, store 3 fails although it is in scope, and store 1 fails when the scope lacks
        // it.
        QTest::newRow("the order's store") << QVariant(1) << "ClientID in (1, 3)" << true;
        QTest::newRow("no store") << none << "ClientID in (3)" << true;
        QTest::newRow("another store") << QVariant(3) << "ClientID in (1, 3)" << false;
        QTest::newRow("out of the clerk's scope") << QVariant(1) << "ClientID in (3)" << false;
    }
    void approvalMarksOnlyItsOwnStoresQuotation()
    {
        QFETCH(QVariant, quotationStore);
        QFETCH(QString, scope);
        QFETCH(bool, marked);
        // Partners are not cleared by init(), so from the second row on the store exists already
        // and the conflict is ignored. The fixed ID is needed because the rows name partner 3 in
        // their scopes.
        QVERIFY(session->exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system "
                              "value values (3, 'MD2', '二号门店', 1) on conflict do nothing"));
        QVERIFY(session->exec("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, ClientID, SuccNumber) "
                              "values ('BJ1', 1, ?, 1)",
                              {quotationStore}));
        // The whole row as one text, so that a change in a column this test does not name is
        // noticed as well.
        const QString before = session->text("select row_to_json(b)::text from MadeBaoPrice b");
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U2"));
        MadeOrder o = order();
        o.quotationNumber = QStringLiteral("BJ1");
        const int key = printedOrder(record, o);
        QVERIFY(key > 0);
        // The scope is swapped just around the approval and put back before the checks, otherwise
        // a failed one would leave the shared session with the narrow scope.
        const QString partners = session->dm().PartnerScopeStore;
        session->dm().PartnerScopeStore = scope;
        const StepOutcome out = record.approve(key);
        session->dm().PartnerScopeStore = partners;
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        // The order keeps the typed number in each case, and the approval itself succeeds; only
        // the mark on the quotation depends on store and scope.
        QCOMPARE(column(key, "MadeBaoCode"), QStringLiteral("BJ1"));
        if (marked)
            QCOMPARE(session->text("select SuccNumber || ':' || SuccNote from MadeBaoPrice"),
                     QStringLiteral("4.0000:生产单：%1").arg(out.number));
        else
            QCOMPARE(session->text("select row_to_json(b)::text from MadeBaoPrice b"), before);
    }

    // Eight workstations approve one order: one approves, the others are
    // told it is approved, and the plan rises once.
    void eightApproversOneApproval()
    {
        // SuccNumber starts as null, so one approval gives 3 and a second one that got through
        // would give 6.
        QVERIFY(session->exec("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, PlanGoodscode) "
                              "values ('JH8', 2, 6, 1, 1)"));
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        o.planNumber = QStringLiteral("JH8");
        const int key = printedOrder(record, o);
        QVERIFY(key > 0);
        constexpr int Workers = 8;
        // Holds the workers until each has its connection open. Without it the first could finish
        // before the last has connected, and the approvals would hardly meet. Its count has to
        // equal the number of threads, or those waiting would never go on.
        std::latch start(Workers);
        // Written by several threads at once, hence atomic. The workers only count, and the
        // comparisons are made in the test's own thread after they have ended.
        std::atomic<int> done{0}, approvedAlready{0}, other{0};
        QList<QThread*> workers;
        for (int t = 0; t < Workers; ++t) {
            // t is captured by value because the loop goes on changing it while the threads start;
            // the rest is shared by reference, which is why the test waits for the threads before
            // it returns.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("approver%1").arg(t);
                {
                    // A Qt database connection may be used only in the thread that opened it, so
                    // each worker opens one under its own name.
                    QSqlDatabase c = session->database().openConnection(name);
                    ProductionOrderRecord mine(c, moProductionOrder, QStringLiteral("U%1").arg(t));
                    start.arrive_and_wait();
                    const StepOutcome out = mine.approve(key);
                    if (out.done())
                        ++done;
                    else if (out.message == QStringLiteral("该单已经审核!"))
                        ++approvedAlready;
                    else
                        ++other;
                    c.close();
                }
                // Stands outside the inner block so that the connection object and the record that
                // uses it are gone by now; Qt warns when a connection is removed while still in
                // use.
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            QVERIFY(w->wait(60000));
            delete w;
        }
        QCOMPARE(done.load(), 1);
        QCOMPARE(approvedAlready.load(), Workers - 1);
        // The losers must be told that the order is approved; a lock error or another message
        // would be counted here.
        QCOMPARE(other.load(), 0);
        QCOMPARE(session->text("select SuccNumber::text from OrderInOut where InOutNo = 'JH8'"), QStringLiteral("3.0000"));
        // One log row too, so the losers are turned away before they write anything.
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ? and LogNote = '审核生产单'", {key}), 1);
    }

    // An order read at one workstation and approved at another meanwhile:
    // saving what was read changes nothing.
    void savingAnOrderApprovedElsewhereChangesNothing()
    {
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        const int key = printedOrder(record, o);
        QVERIFY(key > 0);
        // printedOrder() worked on a copy, so the key is set by hand. Quantity 9 and the empty
        // list differ from what is stored, 3 and two lines, so that a save that went through would
        // show in both.
        MadeOrder onScreen = o;
        onScreen.key = key;
        onScreen.madeNumber = d("9");
        onScreen.lines.clear();
        {
            // A second connection plays the other workstation. The block ends its life before
            // removeDatabase() is called on its name.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("elsewhere"));
            QVERIFY(ProductionOrderRecord(other, moProductionOrder, QStringLiteral("U2")).approve(key).done());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("elsewhere"));
        const StepOutcome out = record.save(onScreen);
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("该单已经审核,不能再做修改操作！"));
        // Quantity 3, flags 6 for printed and approved together, and the first user: the refused
        // save touched none of them.
        QCOMPARE(column(key, "MadeNumber::text || ':' || InOutFlags || ':' || InputMan"), QStringLiteral("3.0000:6:U1"));
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff where ScRecNum = ?", {key}), 2);
    }

    // A number names one order of either kind, whatever its letter case.
    void numbersAreUniqueWithoutCase()
    {
        ProductionOrderRecord production(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder first = order();
        // A number typed into an order not yet stored is kept, unlike one typed over a stored
        // order, which the save discards.
        first.number = QStringLiteral("SC0001");
        QVERIFY(production.save(first).done());
        QCOMPARE(first.number, QStringLiteral("SC0001"));
        MadeOrder second = order(moOutsourcingOrder);
        second.number = QStringLiteral("sc0001");
        // Read just before the save, since the series must not move when the order is not stored.
        const int before = counter(49);
        const StepOutcome out = ProductionOrderRecord(db(), moOutsourcingOrder, QStringLiteral("U1")).save(second);
        // Failed with the general save message, unlike the refusals that explain a rule. The key
        // stays 0, so the order in hand still counts as new.
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(out.message, QStringLiteral("数据保存出错！"));
        QCOMPARE(second.key, 0);
        QCOMPARE(counter(49), before);
        QCOMPARE(session->count("select count(*) from MadeInfoMaster"), 1);
    }

    // Typed text reaches the database as typed.
    void textIsStoredIntact()
    {
        // The quote would end an SQL literal and the rest would run as a statement if the text
        // were pasted in; it comes back unchanged only when it travels as a value. Header and line
        // notes are both tried, as they are stored in different tables.
        const QString note = QStringLiteral("O'Brien 的汉白玉'; drop table MadeInfoMaster; --");
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        o.notes = note;
        o.userName = QStringLiteral("张'三");
        o.lines.first().notes = note;
        QVERIFY(record.save(o).done());
        QCOMPARE(column(o.key, "Notes"), note);
        QCOMPARE(column(o.key, "UserName"), QStringLiteral("张'三"));
        QCOMPARE(session->text("select Notes from MadeInfo_Stuff where ScRecNum = ? order by RecNum limit 1", {o.key}),
                 note);
    }

    // A failure after the header is written leaves no order, no log and the
    // series where it was.
    void failedSaveLeavesNothing()
    {
        // The trigger lets lines through unless their note is 'fail'. Only the last line carries
        // it, so the header and the first line are already written when the error comes, and the
        // save has to take them back.
        QVERIFY(session->exec("create function fail_line() returns trigger language plpgsql as $$ "
                              "begin if new.Notes = 'fail' then raise exception 'forced'; end if; return new; end $$"));
        QVERIFY(session->exec("create trigger fail_line before insert on MadeInfo_Stuff "
                              "for each row execute function fail_line()"));
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        const int before = counter(5);
        MadeOrder o = order();
        o.lines.last().notes = QStringLiteral("fail");
        const StepOutcome out = record.save(o);
        // Trigger and function go before the first check; left behind, they would stay for the
        // tests that follow.
        QVERIFY(session->exec("drop trigger fail_line on MadeInfo_Stuff"));
        QVERIFY(session->exec("drop function fail_line()"));
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(out.message, QStringLiteral("数据保存出错！"));
        // The database's own text is kept in the outcome beside the general message shown to the
        // user.
        QVERIFY(out.error.text().contains(QStringLiteral("forced")));
        // Key and number are as they were before the save, so the same object can be saved again
        // as a new order.
        QCOMPARE(o.key, 0);
        QCOMPARE(o.number, QString());
        QCOMPARE(counter(5), before);
        QCOMPARE(session->count("select count(*) from MadeInfoMaster"), 0);
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff"), 0);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 0);
    }

    // A log row that cannot be written leaves the step done.
    void failedLogLeavesTheStep()
    {
        // Unlike the trigger in the test above, this one fails on each insert, so both the save
        // and the print run into it.
        QVERIFY(session->exec("create function fail_log() returns trigger language plpgsql as $$ "
                              "begin raise exception 'no log'; end $$"));
        QVERIFY(session->exec("create trigger fail_log before insert on MadeInfo_Log "
                              "for each row execute function fail_log()"));
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        const StepOutcome saved = record.save(o);
        const StepOutcome printed = record.print(o.key, pdf());
        QVERIFY(session->exec("drop trigger fail_log on MadeInfo_Log"));
        QVERIFY(session->exec("drop function fail_log()"));
        // In PostgreSQL an error makes the rest of its transaction unusable, so the step can
        // survive only if the log is written apart from it, after the commit or behind a
        // savepoint.
        QVERIFY2(saved.done(), qPrintable(saved.error.text()));
        QVERIFY2(printed.done(), qPrintable(printed.error.text()));
        QCOMPARE(column(o.key, "InOutFlags").toInt(), int(dsPrinted));
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff where ScRecNum = ?", {o.key}), 2);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 0);
        // The trigger sits on MadeInfo_Log alone, yet the general log is empty as well: the two
        // rows of a step are kept or lost together.
        QCOMPARE(session->count("select count(*) from z_sys_log"), 0);
        // The lost log row is not passed over in silence; its reason ends up in the session's
        // error log.
        QVERIFY(session->errorLog().contains(QStringLiteral("no log")));
    }

    // A delete takes the order's lines, step and dispatch rows, log and
    // pictures; approved or paid orders stay.
    void removeTakesWhatBelongsToTheOrder()
    {
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        QVERIFY(record.save(o).done());
        // Both pictures carry the order's key, but FixNum alone does not say what a picture
        // belongs to. Only the one with flag 5 may go with the order; the one with flag 4 has to
        // stay.
        QVERIFY(session->exec("insert into ImgDataInfo (FixNum, Flag) values (?, 5), (?, 4)", {o.key, o.key}));
        QVERIFY(session->exec("insert into MadeType_Detail (ScRecNum, SetID) values (?, 77)", {o.key}));
        QVERIFY(session->exec("insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, BeginDate) "
                              "values (0, ?, 'P1', localtimestamp)", {o.key}));
        // A second order that must keep its two lines, so a delete that reaches too far is
        // noticed.
        MadeOrder kept = order();
        QVERIFY(record.save(kept).done());

        const StepOutcome out = record.remove(o.key);
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QCOMPARE(session->count("select count(*) from MadeInfoMaster where ScRecNum = ?", {o.key}), 0);
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff where ScRecNum = ?", {o.key}), 0);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ?", {o.key}), 0);
        QCOMPARE(session->count("select count(*) from MadeType_Detail where ScRecNum = ?", {o.key}), 0);
        QCOMPARE(session->count("select count(*) from MadeManListGs where ScRecNum = ?", {o.key}), 0);
        QCOMPARE(session->text("select string_agg(Flag::text, ',') from ImgDataInfo where FixNum = ?", {o.key}),
                 QStringLiteral("4"));
        // The order's own log is deleted with it, so this entry in the general log is what remains
        // of the delete.
        QCOMPARE(session->text("select c_remarks from z_sys_log where c_remarks like '删除%'"),
                 QStringLiteral("删除生产单号：") + o.number);
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff where ScRecNum = ?", {kept.key}), 2);
        QCOMPARE(record.remove(o.key).message, QStringLiteral("该单不存在,可能已被删除!"));

        // Two separate signs of a payment are tried one at a time: first the paid amount in the
        // order itself, then a row in FinSyInfo while that amount is null again. Either of them
        // alone must stop the delete.
        QVERIFY(session->exec("update MadeInfoMaster set SYmoneys = 10 where ScRecNum = ?", {kept.key}));
        QCOMPARE(record.remove(kept.key).message, QStringLiteral("该单已有付款记录,不能删除!"));
        QVERIFY(session->exec("update MadeInfoMaster set SYmoneys = null where ScRecNum = ?", {kept.key}));
        QVERIFY(session->exec("insert into FinSyInfo (SyType, FixNum, SumMoneys, CashMoney) values (13, ?, 5, 5)", {kept.key}));
        QCOMPARE(record.remove(kept.key).message, QStringLiteral("该单已有付款记录,不能删除!"));
        // init() does not clear this table, so the test removes its own payment row.
        QVERIFY(session->exec("delete from FinSyInfo"));
        const int approved = printedOrder(record, order());
        QVERIFY(record.approve(approved).done());
        QCOMPARE(record.remove(approved).message, QStringLiteral("该单已经审核不能删除!"));
        // The kept order and the approved one; the refused deletes took neither.
        QCOMPARE(session->count("select count(*) from MadeInfoMaster"), 2);
        // an order of the other kind is not this record's
        QCOMPARE(ProductionOrderRecord(db(), moOutsourcingOrder, QStringLiteral("U1")).remove(kept.key).message,
                 QStringLiteral("该单不存在,可能已被删除!"));
    }

    // What the lists work out from the stored values.
    void listValues_data()
    {
        QTest::addColumn<int>("materialControl");
        QTest::addColumn<QString>("issued");
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<QString>("left");
        // With an ordered amount of 10 and SYAmount 1: under control only the issued amount
        // counts, and none gives 0 - 1 = -1. Without control the first value present is taken,
        // issued 6 - 1 = 5, else prepared 4 - 1 = 3, else ordered 10 - 1 = 9.
        QTest::newRow("control, nothing issued") << 1 << "null" << "4" << "-1.0000";
        QTest::newRow("no control, nothing issued") << 0 << "null" << "4" << "3.0000";
        QTest::newRow("no control, nothing prepared") << 0 << "null" << "null" << "9.0000";
        QTest::newRow("no control, issued") << 0 << "6" << "4" << "5.0000";
    }
    void listValues()
    {
        QFETCH(int, materialControl);
        QFETCH(QString, issued);
        QFETCH(QString, prepared);
        QFETCH(QString, left);
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        o.lines = {{0, 2, QString(), d("10"), d("1"), {}}};
        QVERIFY(record.save(o).done());
        // The two amounts are pasted in as text because the rows use the word null, which has to
        // reach the statement as a keyword. TJAmount is set to null and must count as nothing
        // instead of making the result null.
        QVERIFY(session->exec(QStringLiteral("update MadeInfo_Stuff set LYAmount = %1, ZBAmount = %2, SYAmount = 1, "
                                             "TJAmount = null where ScRecNum = ?")
                                  .arg(issued, prepared),
                              {o.key}));
        // The helper returns an SQL expression and not a value, built for the table alias it is
        // given, so the query has to use that same alias.
        QCOMPARE(session->text("select " + MaterialLeftSql("a", materialControl) + "::text from MadeInfo_Stuff a "
                               "where a.ScRecNum = ?",
                               {o.key}),
                 left);
        // 3 ordered less 1.25 done leaves 1.75, and 37.5 less 30 paid leaves 7.5.
        QVERIFY(session->exec("update MadeInfoMaster set SuccNumber = 1.25, SYmoneys = 30 where ScRecNum = ?", {o.key}));
        QCOMPARE(session->text("select " + NoSuccNumberSql("m") + " || ':' || " + UnpaidAmountSql("m")
                                   + " from MadeInfoMaster m where m.ScRecNum = ?",
                               {o.key}),
                 QStringLiteral("1.7500:7.5000"));
        // Missing values count as 0, so the unpaid amount becomes 0 - 30 = -30. Joining with ||
        // would give null if either expression did, so the comparison also shows that neither can.
        QVERIFY(session->exec("update MadeInfoMaster set MadeNumber = null, DJMoneys = null, SuccNumber = null "
                              "where ScRecNum = ?", {o.key}));
        QCOMPARE(session->text("select " + NoSuccNumberSql("m") + " || ':' || " + UnpaidAmountSql("m")
                                   + " from MadeInfoMaster m where m.ScRecNum = ?",
                               {o.key}),
                 QStringLiteral("0:-30.0000"));
    }

    // Dates before 1901-01-02 stood for "no date" and are shown empty.
    void oldDatesAreShownEmpty_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QDateTime)) << false;
        QTest::newRow("1900-01-01") << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0))) << false;
        // The last minute before the limit, paired with the next row: the whole of 1901-01-01
        // still means no date, and midnight of the day after is the first one shown.
        QTest::newRow("1901-01-01 23:59") << QVariant(QDateTime(QDate(1901, 1, 1), QTime(23, 59))) << false;
        QTest::newRow("1901-01-02") << QVariant(QDateTime(QDate(1901, 1, 2), QTime(0, 0))) << true;
        QTest::newRow("2026-05-04") << QVariant(QDateTime(QDate(2026, 5, 4), QTime(9, 0))) << true;
    }
    void oldDatesAreShownEmpty()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        const QVariant v = ShownOrderDate(stored);
        // No date is an invalid QVariant, not an empty date inside a valid one.
        QCOMPARE(v.isValid(), shown);
        if (shown)
            QCOMPARE(v.toDateTime(), stored.toDateTime());
        // and a date before it is stored as none
        ProductionOrderRecord record(db(), moProductionOrder, QStringLiteral("U1"));
        MadeOrder o = order();
        // For the null row toDateTime() gives an invalid date. Saving has to keep to the same
        // limit as showing, so what would be shown empty is stored as null.
        o.beginDate = stored.toDateTime();
        QVERIFY(record.save(o).done());
        QCOMPARE(column(o.key, "(BeginDate is not null)::text"), QString::fromLatin1(shown ? "true" : "false"));
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so its meta-object code has to be included
// at the end here; without it the slots could not be found and the program would not link.
VELMORA_TEST_MAIN(TestProductionOrder)
#include "tst_production_order.moc"
