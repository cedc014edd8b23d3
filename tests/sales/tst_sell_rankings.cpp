// The sales ranking and the sales margin report driven headless against the
// real database: the salesperson halves, the introducer, ranks without ties,
// the average price, the cost right, cost and margin of lines without a cost
// price, returns, the detail view and typed text in the filters.

#include "core/DataModule.h"
#include "sales/Registrations.h"
#include "sales/UntSellMaoliList.h"
#include "sales/UntSellOrderList.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestMain.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

namespace {
// Keys of the sales ranking by their place in 排名内容.
constexpr int KeySalesman = 6, KeyIntroducer = 10, KeyGoods = 11, KeyDepartGoods = 17;
// Keys of the margin report.
constexpr int MarginSalesman = 6, MarginGoods = 10, MarginDetail = 21;
// The order of these fields is the order of the parts in the expected rows, so "甲|1.5|3|30|12"
// reads as name, documents, quantity, money and margin. Adding or moving a field here means
// rewriting the rows in salespersonHalves_data, and the section index that picks the count out of
// them.
const QStringList Sums{QStringLiteral("SellManName"), QStringLiteral("SumDan"), QStringLiteral("SumAmount"),
                       QStringLiteral("SumMoneyes"), QStringLiteral("Maoli")};
} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test
// function, and around each data row where a _data slot supplies rows. Every test writes its own
// documents, opens a form on them and compares the grid rows and the totals in the panes.
class TestSellRankings : public QObject
{
    Q_OBJECT

private:
    // db() dereferences the session, so nothing may touch the database before initTestCase has
    // built it. The forms are locals of the test functions and are gone before cleanup drops the
    // recorder.
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }

    // Filled by position as amount, price, cost, goods, so {"5", "10", 6, 3} is five of goods 3 at
    // 10 with cost 6. Leaving out the last two gives goods 1 with cost 6, a margin of 4 a piece at
    // price 10.
    struct Line
    {
        QString amount;
        QString price;
        // A null QVariant is stored as SQL NULL, which is a line without a cost price and not one
        // that costs 0.
        QVariant cost = QStringLiteral("6");
        int goods = 1;
    };
    // A sales document (16) or return (17) with its lines.
    int addDocument(int kind, const QString& date, const QVariant& seller, const QVariant& seller2,
                    const QList<Line>& lines, const QVariant& introducer = {})
    {
        // The date is bound twice, first as text inside the document number and last as the
        // timestamp. The highest key plus one at the end of the number keeps two documents of the
        // same day and kind apart. The returned key ties the lines to their document.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, DepartID, SellMan, SellMan2, ZDMan, Introducer, InOutDate) "
                                             "values ('XS' || ? || '-' || (select coalesce(max(InOutRecnum), 0) + 1 from StoreGoodsInOut), ?, 6, 1, 1, 1, ?, ?, 'ADMIN', ?, "
                                             "cast(? as timestamp)) returning InOutRecnum"),
                              {date, kind, seller, seller2, introducer, date})
                            .toInt();
        // The sign of the amount is stored as given and not derived from the kind, so a return has
        // to be passed with a negative amount, such as "-3". Amounts and prices travel as text and
        // are cast to numeric, which keeps them exact decimals.
        for (const Line& l : lines)
            exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice, CBPrice) values (?, ?, '成品', cast(? as numeric), "
                                      "cast(? as numeric), cast(? as numeric))"),
                 {key, l.goods, l.amount, l.price, l.cost});
        return key;
    }
    // Opens either report ready for a query. The documents carry fixed dates in March 2026, so the
    // date limit is switched off; otherwise the rows found could depend on the day the test runs.
    template <typename Form>
    static std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        // every date
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }
    // Works for both reports through their common base. The grid is asked for only after the key
    // is set and the query has run, because the margin report shows its detail lines in another
    // grid than its summaries. Each row comes back as its fields joined by "|", in the order asked
    // for.
    static QStringList query(TFrmRankingReport* form, int key, int measure, const QStringList& fields)
    {
        form->CBBoxType->setCurrentIndex(key);
        form->RzCBPX->setCurrentIndex(measure);
        form->QueryClick();
        return RankingRows(form->shownGrid(), fields);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // These two names are what the expected rows show for the codes A and B. The insert
        // tolerates people who are already there.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name) values ('A', '甲'), ('B', '乙') "
                                          "on conflict do nothing")));
        QVERIFY(exec(db(), QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) "
                                          "values (1, 'D1', '门店部')")));
        // Must run before menuTargets, which finds the two forms only by their registered names.
        RegisterSalesTargets();
    }
    void init()
    {
        // Expected rows and pane totals are exact, so each test and each data row has to start
        // without any sales documents.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // A fresh recorder for each run means that marginRight, when it expects no refusal, cannot
        // trip over a message from an earlier row.
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void salespersonHalves_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("salesman");  // the person filter, by code
        QTest::addColumn<QStringList>("rows");
        // A and B share a line of 4 at 10 (cost 6); A alone (B blank) sells 1 at 10
        QTest::newRow("销售员") << KeySalesman << QString()
                             << QStringList{QStringLiteral("甲|1.5|3|30|12"), QStringLiteral("乙|0.5|2|20|8")};
        // The filter finds only the shared document: 4 at 10 with cost 6 gives money 40 and margin
        // 16, and each person gets half a document, 2 pieces, 20 and 8. The sale A made alone
        // drops out, so A falls from 1.5 documents to 0.5.
        QTest::newRow("销售员, filtered by B") << KeySalesman << QStringLiteral("B")
                                            << QStringList{QStringLiteral("甲|0.5|2|20|8"),
                                                           QStringLiteral("乙|0.5|2|20|8")};
        // Without salespersons in the key nothing is halved: 4 and 1 pieces make 5, money 50,
        // margin 20, from 2 whole documents. The name part stays empty.
        QTest::newRow("部门和商品 counts once") << KeyDepartGoods << QString()
                                           << QStringList{QStringLiteral("|2|5|50|20")};
    }
    // Two salespersons each take half of every line; a blank second one is
    // none; filtering by one brings the other's half along.
    void salespersonHalves()
    {
        QFETCH(int, key);
        QFETCH(QString, salesman);
        QFETCH(QStringList, rows);
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), QStringLiteral("B"), {{"4", "10"}});
        // The second salesperson here is a single space, not null. If it counted as a person, A
        // would get only half of this sale.
        addDocument(16, QStringLiteral("2026-03-03"), QStringLiteral("A"), QStringLiteral(" "), {{"1", "10"}});
        auto form = open<TFrmSellOrderList>();
        if (!salesman.isEmpty())
            ComboSelectCode(FormDriver::control<QComboBox>(form.get(), "SellMan"), salesman);
        // equal sums may come in either order
        QStringList got = query(form.get(), key, 2, Sums);
        got.sort();
        rows.sort();
        QCOMPARE(got, rows);
        // The pane holds whole documents, the sum of the shares: 1.5 and 0.5 make 2, and with the
        // filter 0.5 and 0.5 make 1.
        QCOMPARE(form->paneText(QStringLiteral("笔数：")), key == KeySalesman && !salesman.isEmpty()
                                                           ? QStringLiteral("笔数：1")
                                                           : QStringLiteral("笔数：2"));
        QVERIFY(ColumnShown(form->DBGrid1, QStringLiteral("SellManName")) == (key == KeySalesman));
        QVERIFY(ColumnShown(form->DBGrid1, QStringLiteral("LGoodsName")) == (key == KeyDepartGoods));
        // the grid shows a count as the number it is, never as money ("2.00")
        const GridModel* model = form->DBGrid1->gridModel();
        const int count = model->fieldIndex(QStringLiteral("SumDan"));
        QStringList shown;
        for (int r = 0; r < model->recordCount(); ++r)
            shown << model->displayText(r, count);
        // Part 1 of an expected row is its document count, for instance "1.5" in "甲|1.5|3|30|12".
        // Both lists are sorted as text because the grid order of equal sums is open.
        QStringList counts;
        for (const QString& row : std::as_const(rows))
            counts << row.section(QLatin1Char('|'), 1, 1);
        shown.sort();
        counts.sort();
        QCOMPARE(shown, counts);
    }

    // The tool bar band runs under the key and measure choices across the
    // whole width, not under the buttons alone.
    void toolbarBandSpansTheWidth()
    {
        auto form = open<TFrmSellOrderList>();
        form->resize(1400, 600);
        form->show();
        // The widths compared below are settled only once the resized window has been laid out and
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget* band = form->Toolbar->parentWidget();
        QVERIFY(band->autoFillBackground());
        QVERIFY(band->isAncestorOf(form->RzCBPX));
        QCOMPARE(band->width(), form->Panel->width());
        QCOMPARE(band->palette().window(), form->Toolbar->palette().window());
        // Only the band paints the background; the tool bar lies on it and lets it show through.
        QVERIFY(!form->Toolbar->autoFillBackground());
    }

    // Documents without an introducer stay out; equal sums keep ranks 1 and
    // 2; the average price is empty for a zero quantity.
    void introducersAndRanks()
    {
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, {{"2", "10"}}, QStringLiteral("张三"));
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, {{"2", "10"}}, QStringLiteral("李四"));
        addDocument(16, QStringLiteral("2026-03-03"), QStringLiteral("A"), {}, {{"3", "10"}}, QStringLiteral("王五"));
        // Sale and return cancel to quantity 0, which would make the average price a division by
        // zero. The row still has to appear, with rank 3 and an empty price.
        addDocument(17, QStringLiteral("2026-03-04"), QStringLiteral("A"), {}, {{"-3", "10"}}, QStringLiteral("王五"));
        // Null, empty and blank text all mean no introducer. Each document has 9 pieces, so
        // letting even one in would raise the quantity total from 4 to 13 and add a row.
        for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("   "))})
            addDocument(16, QStringLiteral("2026-03-05"), QStringLiteral("A"), {}, {{"9", "10"}}, none);
        auto form = open<TFrmSellOrderList>();
        const QStringList rows = query(form.get(), KeyIntroducer, 1,
                                       {QStringLiteral("mc"), QStringLiteral("Introducer"), QStringLiteral("SumAmount"),
                                        QStringLiteral("AvePrice")});
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).left(2), QStringLiteral("1|"));
        QCOMPARE(rows.at(1).left(2), QStringLiteral("2|"));
        // The two tied introducers may come in either order, so only the rank and the figures are
        // checked: 2 pieces for 20 give an average of 10.
        QVERIFY(rows.at(0).endsWith(QStringLiteral("|2|10")) && rows.at(1).endsWith(QStringLiteral("|2|10")));
        QCOMPARE(rows.at(2), QStringLiteral("3|王五|0|"));
        QCOMPARE(form->paneText(QStringLiteral("合计：")), QStringLiteral("合计：3条"));
        QCOMPARE(form->paneText(QStringLiteral("数量：")), QStringLiteral("数量：4.00"));
        QCOMPARE(form->exportTitle(), QStringLiteral("销售排行榜按介绍人(数量)表"));
    }

    // Goods rows carry the catalog node's name and the factory code.
    void goodsRows()
    {
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set ChucangCode = 'F1' where GoodsCode = 1")));
        // The two lines of goods 1 add up to 3 and rank below the 5 of goods 3, although they are
        // entered first.
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), {},
                    {{"1", "10"}, {"2", "10"}, {"5", "10", 6, 3}});
        auto form = open<TFrmSellOrderList>();
        QCOMPARE(query(form.get(), KeyGoods, 1,
                       {QStringLiteral("MuluName"), QStringLiteral("LSelfCode"), QStringLiteral("LChucangCode"),
                        QStringLiteral("SumAmount")}),
                 (QStringList{QStringLiteral("狮子|S3||5"), QStringLiteral("狮子|S1|F1|3")}));
        // init clears only the sales documents, so a change to the goods catalog has to be undone
        // here.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set ChucangCode = null")));
    }

    // Without the cost right the margin measure is refused and its column
    // and pane stay hidden; with it both show.
    void marginRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the cost right") << true;
        QTest::newRow("without") << false;
    }
    void marginRight()
    {
        QFETCH(bool, right);
        DM_data->RightCostPrice = right;
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, {{"2", "10"}});
        auto form = open<TFrmSellOrderList>();
        form->RzCBPX->setCurrentIndex(3);
        QCOMPARE(messages->contains(QStringLiteral("没有成本查看权限，不能看毛利排名！")), !right);
        QCOMPARE(form->RzCBPX->currentIndex(), right ? 3 : 2);
        form->QueryClick();
        QCOMPARE(ColumnShown(form->DBGrid1, QStringLiteral("Maoli")), right);
        // isHidden tells whether the label itself was hidden, whatever the state of its parents.
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("StatusMaoli"))->isHidden(), !right);
        auto margin = open<TFrmSellMaoliList>();
        QCOMPARE(margin->CBBoxType->currentIndex(), MarginDetail);
        QVERIFY(margin->detailShown());
        for (const char* field : {"CBPrice", "sumCBMoneyes", "Maoli", "MaoliLv"}) {
            // a column choice cannot show them either
            const QList<GridColumn> columns = margin->DBGrid2->columns();
            // Columns are switched by position, so the field has to be looked up first. Without
            // the right, even this explicit request must leave the column hidden.
            for (int p = 0; p < columns.size(); ++p) {
                if (columns.at(p).field == QLatin1String(field))
                    margin->DBGrid2->setColumnVisibleAt(p, true);
            }
            QCOMPARE(ColumnShown(margin->DBGrid2, QLatin1String(field)), right);
        }
        // No query follows this change of key, so the columns and panes must respect the right as
        // soon as the key is chosen.
        margin->CBBoxType->setCurrentIndex(MarginGoods);
        QCOMPARE(ColumnShown(margin->DBGrid1, QStringLiteral("MaoliLv")), right);
        QCOMPARE(margin->findChild<QLabel*>(QStringLiteral("StatusMaoli"))->isHidden(), !right);
        QCOMPARE(margin->findChild<QLabel*>(QStringLiteral("StatussumCBMoneyes"))->isHidden(), !right);
        DM_data->RightCostPrice = true;
    }

    // A line without a cost: no cost in the summary, 0 in the detail, its
    // whole amount margin; a sale and its full return leave no rate; a
    // return line's rate is the sale's.
    void marginFigures()
    {
        // No cost price: money 20, cost 0 and margin 20, hence the rate of 100. The next two
        // documents are 40 less cost 24, margin 16, rate 40, and the same with negative signs; -16
        // over -40 is 40 again.
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, {{"2", "10", QVariant(), 2}});
        addDocument(16, QStringLiteral("2026-03-03"), QStringLiteral("A"), QStringLiteral("B"), {{"4", "10"}});
        addDocument(17, QStringLiteral("2026-03-04"), QStringLiteral("A"), QStringLiteral("B"), {{"-4", "10"}});
        auto form = open<TFrmSellMaoliList>();
        const QStringList detail = query(form.get(), MarginDetail, 0,
                                         {QStringLiteral("InOutType"), QStringLiteral("sumCBMoneyes"),
                                          QStringLiteral("Maoli"), QStringLiteral("MaoliLv")});
        // newest first
        QCOMPARE(detail, (QStringList{QStringLiteral("17|-24|-16|40"), QStringLiteral("16|24|16|40"),
                                      QStringLiteral("16|0|20|100")}));
        // The sale and its return cancel, leaving margin 20 on money 20.
        QCOMPARE(form->paneText(QStringLiteral("毛利率：")), QStringLiteral("毛利率：100.00%"));
        QCOMPARE(form->DBGrid2->exportTitle(), QStringLiteral("销售毛利明细表"));
        const QStringList goods = query(form.get(), MarginGoods, 0,
                                        {QStringLiteral("LSelfCode"), QStringLiteral("SumMoneyes"),
                                         QStringLiteral("sumCBMoneyes"), QStringLiteral("Maoli"),
                                         QStringLiteral("MaoliLv")});
        // S2 has no cost at all and shows an empty field, while S1 has costs of 24 and -24 that
        // add up to a real 0. Its money is 0 as well, so its rate is empty.
        QCOMPARE(goods, (QStringList{QStringLiteral("S2|20||20|100"), QStringLiteral("S1|0|0|0|")}));
        QCOMPARE(form->paneText(QStringLiteral("成本：")), QStringLiteral("成本：0.00"));
        QCOMPARE(form->exportTitle(), QStringLiteral("销售毛利按商品汇总表"));
        // the salespersons halve the cost too
        QCOMPARE(query(form.get(), MarginSalesman, 0,
                       {QStringLiteral("SellManName"), QStringLiteral("SumDan"), QStringLiteral("sumCBMoneyes")}),
                 (QStringList{QStringLiteral("甲|2|0"), QStringLiteral("乙|1|0")}));
        // Removes the sale without a cost, so only the sale and its return remain. Total money is
        // then 0 and the rate pane must show its label with no figure.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut where InOutType = 16 and InOutDate < '2026-03-03'")));
        query(form.get(), MarginGoods, 0, {});
        QCOMPARE(form->paneText(QStringLiteral("毛利率：")), QStringLiteral("毛利率："));
    }

    void typedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("quote") << QStringLiteral("'") << 0;
        // Taken as a wildcard, this would match both goods sold and give rows where none are
        // expected.
        QTest::newRow("percent") << QStringLiteral("%") << 0;
        QTest::newRow("underscore") << QStringLiteral("_") << 0;
        QTest::newRow("CJK") << QStringLiteral("雕像1") << 1;
    }
    // Typed quotes and wildcards match themselves and break nothing.
    void typedText()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        addDocument(16, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, {{"2", "10"}, {"1", "10", 6, 2}});
        auto ranking = open<TFrmSellOrderList>();
        auto margin = open<TFrmSellMaoliList>();
        // The casts give both pointers one type, which the braced list needs.
        for (TFrmRankingReport* form : {static_cast<TFrmRankingReport*>(ranking.get()),
                                        static_cast<TFrmRankingReport*>(margin.get())}) {
            FormDriver::control<QLineEdit>(form, "GoodsName")->setText(text);
            QCOMPARE(query(form, KeyGoods, 0, {QStringLiteral("LSelfCode")}).size(), rows);
        }
    }

    void menuTargets()
    {
        for (const char* target : {"TFrmSellOrderList", "TFrmSellMaoliList"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(target)));
    }
};

// The test class is declared in a source file, so its moc output has to be included here, after
// the class.
VELMORA_TEST_MAIN(TestSellRankings)
#include "tst_sell_rankings.moc"
