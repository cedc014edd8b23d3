/*
 * Exercises the sales line dialog against a live test database: a goods code goes in, the dialog
 * fills its price, discount and stock figures, and a save click either adds a line or is refused
 * with a message. The tests set the boxes and call the exit and click handlers themselves, then
 * compare the box texts, the recorded messages and the DocumentLines handed to the dialog. One
 * database session with fixed goods, quotation and stock rows serves the whole class, while the
 * message recorder, the lines and the dialog are made anew for each test.
 */
#include "core/DocumentLines.h"
#include "core/PriceDiscount.h"
#include "sales/UntSellOutDetail.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "销售商品明细": the price the rules give, the discount of the list price,
// the checks and the line written.
class TestSellOutDetail : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase() and dropped in cleanupTestCase(). db() dereferences it unchecked, so
    // it may be called only between the two.
    std::unique_ptr<TestSession> session;
    // Replaced around every test and every data row, so messages->last() can't return a message
    // left by an earlier one.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }

    // A shown dialog of store 1 and store partner 1; `goods` > 0 edits the
    // lines' current line.
    static std::unique_ptr<TFrmSellOutDetail> open(DocumentLines& lines, int goods = 0)
    {
        // The dialog writes into `lines` when it saves, so the caller's lines must outlive it. The
        // tests declare them before the dialog, which is therefore destroyed first.
        auto d = std::make_unique<TFrmSellOutDetail>(goods, 1, 1, 0, QStringLiteral("成品"), lines);
        d->show();
        return d;
    }
    static void find(TFrmSellOutDetail& d, const QString& code)
    {
        // Setting the text moves no focus, so the exit handler that looks the goods up has to be
        // called by hand.
        d.EdtGoodsCode->setText(code);
        d.EdtGoodsCodeExit();
    }
    static QString extra(const DocumentLine& line, const char* field)
    {
        // Extra figures may be held as text or as a double, as the stored line further down shows.
        // Reading both through extraFigure() and printing four places makes them comparable, e.g.
        // 0.7 as "0.7000".
        return PriceDiscount::extraFigure(line.extra.value(QString::fromLatin1(field))).toString(4);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Price boxes show two places because of this, e.g. "80.00", while the saved line prints
        // four, "80.0000".
        session->dm().DecimalCount = 2;
        session->dm().SysParams[46] = 2;
        session->dm().SysParams[20] = 0;
        // goods 5: no list price; goods 4 disabled; the partner's quotation of goods 1
        QVERIFY(exec(db(), QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, SalePrice) "
                                          "overriding system value values (5, 'S5', '赠品', 0)")));
        // Goods 4 stays in the table but is no longer accepted: checks() expects the same refusal
        // for S4 as for a code that does not exist.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set GoodsFlag = 1 where GoodsCode = 4")));
        // Partner 1 pays 80 for goods 1, whose list price is 100; the tests on S1 derive their
        // discount of 0.8000 from this pair.
        QVERIFY(exec(db(), QStringLiteral("insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SetValue) "
                                          "values (0, 1, 1, 80)")));
        // 7 of goods 1 in store 1 after an approved receipt; an open sale holds 2
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) "
                                          "values (101, 0, 4, 1), (102, 16, 1, 1)")));
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                          "Amount, SalePrice) values (101, 1, '成品', 7, 8), (102, 1, '成品', 2, 90)")));
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void pricesOfAFoundGoods_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("listPrice");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::newRow("the rules price it") << "S1" << "100.00" << "80.00" << "0.8000";
        QTest::newRow("no rule: the list price") << "S2" << "100.00" << "100.00" << "1.0000";
        // A list price of 0 allows no ratio, so the discount falls back to a plain "1" instead of
        // a quotient with four places.
        QTest::newRow("no list price") << "S5" << "0.00" << "0.00" << "1";
    }
    void pricesOfAFoundGoods()
    {
        QFETCH(QString, code);
        DocumentLines lines;
        auto d = open(lines);
        find(*d, code);
        QFETCH(QString, listPrice);
        QCOMPARE(d->EdtListPrice->text(), listPrice);
        QFETCH(QString, price);
        QCOMPARE(d->EdtPrice->text(), price);
        QFETCH(QString, discount);
        QCOMPARE(d->EdtDiscount->text(), discount);
    }

    // Follows one line through three changes: 100 × 0.5 gives the price 50.00, then 25 / 100 gives
    // the discount 0.2500, and the new list price 200 × 0.25 gives 50.00 again.
    void discountAndPriceFollowEachOther()
    {
        DocumentLines lines;
        auto d = open(lines);
        find(*d, QStringLiteral("S2"));
        d->EdtDiscount->setText(QStringLiteral("0.5"));
        d->EdtDiscountExit();
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("50.00"));
        d->EdtPrice->setText(QStringLiteral("25"));
        d->EdtPriceExit();
        QCOMPARE(d->EdtDiscount->text(), QStringLiteral("0.2500"));
        // No exit handler is called here: the change of text alone must bring the new price,
        // unlike the discount and price boxes above.
        d->EdtListPrice->setText(QStringLiteral("200"));  // a new list price prices the line anew
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("50.00"));
    }

    void placesTyped()
    {
        DocumentLines lines;
        auto d = open(lines);
        // Keys are sent one by one so that the box can turn each of them away; the third decimal,
        // 4, never arrives.
        QTest::keyClicks(d->EdtPrice, QStringLiteral("1.234"));
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("1.23"));
        QTest::keyClicks(d->EdtAmount, QStringLiteral("2.5"));
        QCOMPARE(d->EdtAmount->text(), QStringLiteral("2.5"));
        // The keys are added to the "2.5" already there: the first 5 makes 2.55 and the second
        // would be a third place, so it is dropped.
        QTest::keyClicks(d->EdtAmount, QStringLiteral("55"));
        QCOMPARE(d->EdtAmount->text(), QStringLiteral("2.55"));
        // Emptied first, since typed keys join whatever the box holds. The fifth place is cut off
        // and not rounded, giving 0.1234 and not 0.1235.
        d->EdtDiscount->clear();
        QTest::keyClicks(d->EdtDiscount, QStringLiteral("0.12345"));
        QCOMPARE(d->EdtDiscount->text(), QStringLiteral("0.1234"));
    }

    void stockFigures()
    {
        DocumentLines lines;
        auto d = open(lines);
        find(*d, QStringLiteral("S1"));
        QCOMPARE(d->currentStockText().toDouble(), 7.0);
        // The dialog's figure is held against the database function and that function against the
        // plain 2, so the two cannot agree on a wrong number unnoticed.
        const QVariant open = value(db(), QStringLiteral("select fn_StoreNumber_KD(1, 1, '成品', 1)::text"));
        QCOMPARE(d->openQuantityText().toDouble(), open.toDouble());
        QCOMPARE(open.toDouble(), 2.0);
        // Goods without stock show an empty text, not 0, and the 7 of the goods before must be
        // gone.
        find(*d, QStringLiteral("S2"));
        QVERIFY(d->currentStockText().isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("disabled goods") << "S4" << "1" << "输入的商品编号错误!";
        QTest::newRow("unknown goods") << "X9" << "1" << "输入的商品编号错误!";
        QTest::newRow("no goods") << "" << "1" << "请选择商品！";
        QTest::newRow("quantity 0") << "S1" << "0" << "商品数量不能为零！";
        // An empty quantity is unreadable and a 0 is readable but not allowed, hence two different
        // messages.
        QTest::newRow("no quantity") << "S1" << "" << "商品数量输入错误！";
    }
    void checks()
    {
        QFETCH(QString, code);
        DocumentLines lines;
        auto d = open(lines);
        // The exit handler is not called, so the save click has to judge a code that was never
        // looked up through it.
        d->EdtGoodsCode->setText(code);
        QFETCH(QString, amount);
        d->EdtAmount->setText(amount);
        d->BtnSaveCloseClick();
        QFETCH(QString, message);
        QCOMPARE(messages->last().text, message);
        QCOMPARE(lines.count(), 0);
        // A refusal leaves the dialog open, so the user can correct the box and save again.
        QVERIFY(d->isVisible());
    }

    // Each box is read by the rule that checked it: what passes is saved
    // as typed, anything else is refused naming its box.
    void typedFigures_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");    // empty: saved
        QTest::addColumn<QString>("price");      // the line's price when saved
        // Exponent forms are numbers to a general parser (8e-1 is 0.8), but these boxes refuse
        // them, as they do full-width digits and separators.
        QTest::newRow("discount 8e-1") << "Discount" << "8e-1" << "折扣输入错误！" << "";
        QTest::newRow("list price 1e3") << "ListPrice" << "1e3" << "原价输入错误！" << "";
        QTest::newRow("quantity full-width") << "Amount" << "１２" << "商品数量输入错误！" << "";
        QTest::newRow("price with separator") << "Price" << "12,000.50" << "商品单价输入错误！" << "";
        // Fifteen digits before the point are too many; the last row shows that fourteen with two
        // decimals still pass.
        QTest::newRow("price of 15 digits") << "Price" << "123456789012345" << "商品单价输入错误！" << "";
        QTest::newRow("discount of five places") << "Discount" << "0.12345" << "折扣输入错误！" << "";
        QTest::newRow("quantity -1") << "Amount" << "-1" << "商品数量输入错误！" << "";
        QTest::newRow("price empty") << "Price" << "" << "商品单价输入错误！" << "";
        QTest::newRow("discount 0.8") << "Discount" << "0.8" << "" << "80.0000";
        // An empty discount counts as 1, so the price stays at 100. An empty price, in the row
        // above, has no such default.
        QTest::newRow("discount empty") << "Discount" << "" << "" << "100.0000";
        QTest::newRow("list price at the limit") << "ListPrice" << "99999999999999.99" << ""
                                                 << "99999999999999.9900";
    }
    void typedFigures()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        DocumentLines lines;
        auto d = open(lines);
        find(*d, QStringLiteral("S2"));  // list price 100
        d->EdtAmount->setText(QStringLiteral("1"));
        // Names other than the three listed fall through to the quantity box, which the "Amount"
        // rows rely on.
        QLineEdit* edit = box == QLatin1String("Discount") ? d->EdtDiscount
                          : box == QLatin1String("ListPrice") ? d->EdtListPrice
                          : box == QLatin1String("Price")     ? d->EdtPrice
                                                              : d->EdtAmount;
        // Text set this way is not held back as typed keys are: 0.12345 reaches the save whole,
        // whereas placesTyped() sees it cut to 0.1234.
        edit->setText(typed);
        // The discount changes the price only in its exit handler; without this call, 0.8 would
        // not have turned 100 into the expected 80.0000.
        if (edit == d->EdtDiscount)
            d->EdtDiscountExit();
        d->BtnSaveCloseClick();
        QFETCH(QString, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(messages->last().text, refusal);
            QCOMPARE(lines.count(), 0);
            QVERIFY(d->isVisible());
            return;
        }
        QVERIFY2(lines.count() == 1, qPrintable(messages->last().text));
        QFETCH(QString, price);
        QCOMPARE(lines.at(0).salePrice.toString(), price);
        // The stored discount must be the typed figure itself, not one worked back from the
        // rounded price.
        if (edit == d->EdtDiscount)
            QCOMPARE(extra(lines.at(0), "Discount"), typed.isEmpty() ? QStringLiteral("1.0000")
                                                                     : Decimal4::parse(typed)->toString(4));
        if (edit == d->EdtListPrice)
            QCOMPARE(extra(lines.at(0), "OldSalePrice"), Decimal4::parse(typed)->toString(4));
    }

    void zeroPriceAsks()
    {
        DocumentLines lines;
        auto d = open(lines);
        find(*d, QStringLiteral("S5"));
        d->EdtAmount->setText(QStringLiteral("1"));
        // The answer has to be lined up before the click, because the question is asked and
        // answered while the click handler runs. Answering no must leave the lines empty.
        messages->answerNext(IDNO);
        d->BtnSaveCloseClick();
        QCOMPARE(messages->last().text, QStringLiteral("商品单价为零,是否继续?"));
        QCOMPARE(lines.count(), 0);
    }

    // Traces a saved line: the price 80 × quantity 2 gives the amount 160.0000, with the list
    // price 100 and the discount 0.8000 kept beside it in `extra`.
    void writesTheLineWithItsPrices()
    {
        DocumentLines lines;
        auto d = open(lines);
        find(*d, QStringLiteral("S1"));
        d->EdtAmount->setText(QStringLiteral("2"));
        d->EdtNotes->setText(QStringLiteral("包装"));
        d->BtnSaveNewClick();  // written, and the dialog waits for the next line
        QVERIFY(d->isVisible());
        // These two checks show that the boxes were reset for the next line and hold nothing of
        // S1's prices.
        QCOMPARE(d->EdtDiscount->text(), QStringLiteral("1"));
        QVERIFY(d->EdtListPrice->text().isEmpty());
        QCOMPARE(lines.count(), 1);
        const DocumentLine& l = lines.at(0);
        QCOMPARE(l.salePrice.toString(), QStringLiteral("80.0000"));
        QCOMPARE(l.moneys.toString(), QStringLiteral("160.0000"));
        QCOMPARE(extra(l, "OldSalePrice"), QStringLiteral("100.0000"));
        QCOMPARE(extra(l, "Discount"), QStringLiteral("0.8000"));
        // an empty discount is 1, an empty list price the price
        find(*d, QStringLiteral("S2"));
        d->EdtAmount->setText(QStringLiteral("1"));
        d->EdtDiscount->clear();
        d->EdtListPrice->clear();
        // Set after the list price is cleared, since a change of list price may price the line
        // anew and overwrite the 60.
        d->EdtPrice->setText(QStringLiteral("60"));
        d->BtnSaveCloseClick();
        QCOMPARE(lines.count(), 2);
        QCOMPARE(extra(lines.at(1), "Discount"), QStringLiteral("1.0000"));
        QCOMPARE(extra(lines.at(1), "OldSalePrice"), QStringLiteral("60.0000"));
    }

    // The stored price of 70 differs from the 80 the rules would give for goods 1, so a dialog
    // that repriced the line on opening would be caught.
    void aChangedLineKeepsItsPricesWhileItsGoodsStays()
    {
        DocumentLines lines;
        DocumentLine stored;
        stored.goodsCode = 1;
        stored.selfCode = QStringLiteral("S1");
        stored.goodsState = QStringLiteral("成品");
        stored.amount = *Decimal4::parse(QStringLiteral("3"));
        stored.salePrice = *Decimal4::parse(QStringLiteral("70"));
        stored.extra.insert(QStringLiteral("OldSalePrice"), QStringLiteral("100.0000"));  // as read back
        stored.extra.insert(QStringLiteral("Discount"), 0.7);
        lines.appendLine(stored);
        // A dialog opened with a goods number edits the current line, so the row must be chosen
        // before open().
        lines.setCurrentRow(0);
        auto d = open(lines, 1);
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("70.00"));
        QCOMPARE(d->EdtDiscount->text(), QStringLiteral("0.7000"));
        QCOMPARE(d->EdtListPrice->text(), QStringLiteral("100.00"));
        d->BtnSaveCloseClick();
        // Still one line: saving an edited line replaces it in place and adds none.
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).salePrice.toString(), QStringLiteral("70.0000"));
        // another goods brings its own prices
        auto again = open(lines, 1);
        find(*again, QStringLiteral("S2"));
        QCOMPARE(again->EdtPrice->text(), QStringLiteral("100.00"));
    }
};

// Supplies the program's entry point. The moc output is included after it because a Q_OBJECT class
// defined in a .cpp has its meta-object code compiled in the same unit.
VELMORA_TEST_MAIN(TestSellOutDetail)
#include "tst_sell_out_detail.moc"
