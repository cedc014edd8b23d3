// "介绍分析": sales and returns ranked per introducer, or per introducer and
// goods, against the real database.

#include "accounts/Registrations.h"
#include "accounts/UntIntroducerList.h"
#include "core/DataModule.h"
#include "sales/SalesKinds.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestMain.h"
#include "widgets/TreeDropDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

namespace {
// Positions in the CBBoxType box; a change in the order of its entries must be followed here.
constexpr int Summary = 0, Detail = 1;
// Positions in the RzCBPX box. Position 1, on which the form opens, has no name here and is
// written as a plain number in the tests.
constexpr int ByLines = 0, ByAmount = 2, ByMargin = 3;
// The order of these fields is the order of the parts in each expected row text: rank, introducer,
// line count, quantity, amount and margin.
const QStringList Sums{QStringLiteral("mc"), QStringLiteral("Introducer"), QStringLiteral("SumDan"),
                       QStringLiteral("SumAmount"), QStringLiteral("SumMoneyes"), QStringLiteral("Maoli")};
} // namespace

// Each test stores its own documents, opens the report, runs the query and compares the grid rows
// as texts joined by bars. The database session lasts for the whole run, while documents, login,
// cost right and recorded messages are set afresh before every test.
class TestIntroducerList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }

    // Quantity and price are texts that the insert casts to numeric, so decimals reach the
    // database without passing through a floating-point value. The goods default to 1, so a test
    // names them only when they matter.
    struct Line
    {
        QString amount;
        QString price;
        QVariant cost;
        int goods = 1;
    };
    // Stores one document with its lines and returns its key. The introducer is a QVariant because
    // null, empty and blank values have to be told apart. The date is fixed at 2026-03-02, which
    // is why open() switches the date range off.
    int addDocument(int kind, const QVariant& introducer, const QList<Line>& lines, int flags = 6)
    {
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, ZDMan, Introducer, InOutDate) values ('XS-' || (select "
                                             "coalesce(max(InOutRecnum), 0) + 1 from StoreGoodsInOut), ?, ?, 1, 1, "
                                             "'ADMIN', ?, '2026-03-02') returning InOutRecnum"),
                              {kind, flags, introducer})
                            .toInt();
        for (const Line& l : lines)
            exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice, CBPrice) values (?, ?, '成品', cast(? as numeric), "
                                      "cast(? as numeric), cast(? as numeric))"),
                 {key, l.goods, l.amount, l.price, l.cost});
        return key;
    }
    // Opens the report with its date range unticked; otherwise the fixed date of the stored
    // documents could fall outside the range and the result would depend on the day of the run.
    std::unique_ptr<TFrmIntroducerList> open()
    {
        auto form = std::make_unique<TFrmIntroducerList>();
        form->setOpenedFromOtherForm(true);
        form->show();
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }
    // Sets both boxes before the query, since changing either one empties the grid. The rows come
    // back as texts holding just the requested fields, in the order given.
    static QStringList query(TFrmIntroducerList* form, int key, int measure, const QStringList& fields = Sums)
    {
        form->CBBoxType->setCurrentIndex(key);
        form->RzCBPX->setCurrentIndex(measure);
        form->QueryClick();
        return RankingRows(form->DBGrid1, fields);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // The catalog key is an identity column, so "overriding system value" is needed to store
        // the chosen number 4. Goods 4 move there next, which gives the filter tests a second
        // catalog apart from the one holding goods 1 and 2.
        QVERIFY(exec(db(), QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system "
                                          "value values (4, '木雕', 0, ',4,')")));
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set MuluID = 4 where GoodsCode = 4")));
        RegisterShellTargets();
        RegisterAccountsTargets();
        RegisterSalesKinds();  // the report takes the sales kinds by their role
    }
    // Puts back what a test may have changed: costRight takes the cost right away, and documents
    // left from an earlier test would enter the ranking of the next.
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        DM_data->RightCostPrice = true;
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Lines 2 × 100 and 1 × 50 (costs 60 and 30), then a return of one unit
    // of the first; the detail splits the goods.
    void figures()
    {
        // Amount 2 × 100 + 1 × 50 = 250, cost 2 × 60 + 1 × 30 = 150, so the margin is 100. SumDan
        // becomes 2 for this single document because it counts lines.
        addDocument(16, QStringLiteral("甲"), {{"2", "100", "60", 1}, {"1", "50", "30", 2}});
        auto form = open();
        QCOMPARE(form->CBBoxType->currentIndex(), Detail);
        QCOMPARE(form->RzCBPX->currentIndex(), 1);
        QCOMPARE(query(form.get(), Summary, 1), QStringList{"1|甲|2|3|250|100"});
        const GridModel* m = form->DBGrid1->gridModel();
        // The average price is amount over quantity, 250 / 3, shown with two decimals.
        QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("AvePrice"))), QStringLiteral("83.33"));
        QCOMPARE(form->paneText(QStringLiteral("合计：")), QStringLiteral("合计：1条"));
        QCOMPARE(form->paneText(QStringLiteral("笔数：")), QStringLiteral("笔数：2"));
        QCOMPARE(form->paneText(QStringLiteral("金额：")), QStringLiteral("金额：250.00"));
        QCOMPARE(form->paneText(QStringLiteral("毛利：")), QStringLiteral("毛利：100.00"));
        // A return is stored with a negative quantity and simply adds up: quantity 3 - 1 = 2,
        // amount 250 - 100 = 150, margin 100 - 40 = 60. The line count still rises, from 2 to 3.
        addDocument(17, QStringLiteral("甲"), {{"-1", "100", "60", 1}});
        QCOMPARE(query(form.get(), Summary, 1), QStringList{"1|甲|3|2|150|60"});
        // By goods, the return affects only the first one: 2 - 1 = 1 piece for 100. The second
        // keeps its 50 and ranks below it.
        QCOMPARE(query(form.get(), Detail, ByAmount, {QStringLiteral("mc"), QStringLiteral("LSelfCode"),
                                                      QStringLiteral("SumAmount"), QStringLiteral("SumMoneyes")}),
                 (QStringList{"1|S1|1|100", "2|S2|1|50"}));
        // The title follows the kind chosen last, here the detail.
        QCOMPARE(form->exportTitle(), QStringLiteral("介绍人分析按明细表"));
        // a new kind or measure empties the result
        form->CBBoxType->setCurrentIndex(Summary);
        // The old rows must go at once, as they would otherwise stand under a heading they were
        // not computed for. The query in between fills the grid again so that the measure box can
        // be tested in the same way.
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QCOMPARE(query(form.get(), Summary, ByLines).size(), 1);
        form->RzCBPX->setCurrentIndex(ByAmount);
        QCOMPARE(form->DBGrid1->recordCount(), 0);
    }

    // Which documents count: a named introducer (not blanks), sales and
    // returns, not a split piece (64); a followed-up one (32) counts.
    void counted_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("introducer");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("counted");
        QTest::newRow("sale") << 16 << QVariant(QStringLiteral("乙")) << 6 << true;
        QTest::newRow("return") << 17 << QVariant(QStringLiteral("乙")) << 6 << true;
        // The sum is worked out before the stream operator applies, so the column receives 38; the
        // split piece below gets 70 in the same way.
        QTest::newRow("followed up") << 16 << QVariant(QStringLiteral("乙")) << 6 + 32 << true;
        QTest::newRow("split piece") << 16 << QVariant(QStringLiteral("乙")) << 6 + 64 << false;
        // Three spellings of "nobody" follow: blanks, an empty text and null. Each must be left
        // out, not ranked as a nameless introducer.
        QTest::newRow("blanks") << 16 << QVariant(QStringLiteral("   ")) << 6 << false;
        QTest::newRow("empty") << 16 << QVariant(QString()) << 6 << false;
        QTest::newRow("none") << 16 << QVariant() << 6 << false;
        QTest::newRow("other issue") << 1 << QVariant(QStringLiteral("乙")) << 6 << false;
    }
    void counted()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, introducer);
        QFETCH(int, flags);
        QFETCH(bool, counted);
        addDocument(kind, introducer, {{"1", "10", "5"}}, flags);
        auto form = open();
        QCOMPARE(query(form.get(), Summary, 1).size(), counted ? 1 : 0);
    }

    // Without the cost right 毛利 cannot be chosen and its column and pane
    // stay withheld.
    void costRight()
    {
        // The right is taken away before the form is built, so it holds from the start.
        DM_data->RightCostPrice = false;
        addDocument(16, QStringLiteral("甲"), {{"2", "100", "60"}});
        auto form = open();
        form->RzCBPX->setCurrentIndex(ByMargin);
        QVERIFY(messages->contains(QStringLiteral("没有成本查看权限，不能看毛利排名！")));
        // The form opens on position 1, yet the refused choice ends on the amount and does not
        // return to the earlier position.
        QCOMPARE(form->RzCBPX->currentIndex(), ByAmount);
        QCOMPARE(query(form.get(), Summary, ByAmount, {QStringLiteral("SumMoneyes")}), QStringList{"200"});
        QVERIFY(!ColumnShown(form->DBGrid1, QStringLiteral("Maoli")));
        QVERIFY(form->findChild<QLabel*>(QStringLiteral("StatusMaoli"))->isHidden());
    }

    // A catalog node takes the goods of its subtree; typed texts match as
    // they stand.
    void filters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("introducers");
        QTest::newRow("catalog root") << "CBMGoodsType" << "1" << QStringList{"500", "A_1", "a'b"};
        QTest::newRow("catalog middle node") << "CBMGoodsType" << "2" << QStringList{"500", "A_1", "a'b"};
        QTest::newRow("other catalog") << "CBMGoodsType" << "4" << QStringList{"50%", "AB1"};
        // Read as a LIKE pattern, the underscore would stand for any character and also find AB1.
        QTest::newRow("underscore") << "Introducer" << "A_" << QStringList{"A_1"};
        // Read as a pattern, 50% would also find 500, which is stored for this purpose.
        QTest::newRow("percent") << "Introducer" << "50%" << QStringList{"50%"};
        // A quote pasted unescaped into the statement would end the text literal early.
        QTest::newRow("quote") << "Introducer" << "a'b" << QStringList{"a'b"};
    }
    void filters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, introducers);
        addDocument(16, QStringLiteral("A_1"), {{"1", "10", "5", 1}});
        addDocument(16, QStringLiteral("AB1"), {{"1", "10", "5", 4}});
        addDocument(16, QStringLiteral("a'b"), {{"2", "10", "5", 2}});
        addDocument(16, QStringLiteral("50%"), {{"3", "10", "5", 4}});
        addDocument(16, QStringLiteral("500"), {{"1", "10", "5", 1}});
        auto form = open();
        // The catalog box is set by node number, not by typed text, so the column holds a number
        // for it and plain text for the line edit.
        if (box == QLatin1String("CBMGoodsType"))
            SetComboNode(FormDriver::control<QComboBox>(form.get(), "CBMGoodsType"), QStringLiteral("节点"), typed.toInt());
        else
            FormDriver::control<QLineEdit>(form.get(), box.toUtf8().constData())->setText(typed);
        QStringList found = query(form.get(), Summary, ByLines, {QStringLiteral("Introducer")});
        // This test is about which introducers are found, so both lists are sorted and ties in the
        // ranking cannot disturb it.
        found.sort();
        introducers.sort();
        QCOMPARE(found, introducers);
    }

    // 销售管理 and 决策报表 > 销售报表 > 介绍统计 open the report.
    void menuItemsOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("sales") << "销售管理/销售报表/介绍统计";
        QTest::newRow("decision reports") << "决策报表/销售报表/介绍统计";
    }
    void menuItemsOpen()
    {
        QFETCH(QString, path);
        // Clears the log so that the single entry counted at the end can only come from this
        // opening.
        exec(db(), QStringLiteral("delete from z_sys_log"));
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, path);
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        // The form is looked up among the main window's children, so it also goes away with the
        // window at the end of the test.
        auto* form = main.findChild<TFrmIntroducerList*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("介绍分析"));
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '介绍人分析' and "
                                            "c_remarks = '进入介绍人分析'")).toInt(),
                 1);
    }
};

VELMORA_TEST_MAIN(TestIntroducerList)
#include "tst_introducer_list.moc"
