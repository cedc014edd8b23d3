// The stock query forms driven headless against the real database: stock
// by store, distribution, in/out summary and stock alarm; their row
// filters, sums, scopes and menu items.

#include "core/DataModule.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockQueries.h"
#include "warehouse/UntStoreBaojing.h"
#include "warehouse/UntStoreChaxun.h"
#include "warehouse/UntStoreFenbu.h"
#include "warehouse/UntStoreInOutSum.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// One line of a document as the tests write it. A list such as {1, fin, 10, 5} fills goods, state,
// amount and price and leaves the cost at its default.
struct QueryLine
{
    int goods;
    QString state;
    double amount;
    double price;
    // Left invalid when a test gives no cost; document() then stores a null CBPrice rather than 0.
    // The summary test needs the difference: an issue without a cost has no margin at all.
    QVariant cost = {};
};

using FormFactory = std::function<TFrmQueryList*()>;
} // namespace

// Lets QTest::addColumn and QFETCH carry the factory through a QVariant. The macro has to stand at
// global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(FormFactory)

class TestStockQueries : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase and shared by the tests, so the database outlives each of them. A
    // test that writes rows has to leave the stock as it found it, or the figures expected further
    // down no longer hold.
    std::unique_ptr<TestSession> session;
    // Keys of the documents a single test adds. cleanup() deletes them, and Qt Test runs it after
    // a failed test as well, so a check that stops a test halfway leaves none of them behind.
    QList<int> extraDocs;
    QDate stockDay;  // the day the stock was approved, two days before the fixture was made

    QSqlDatabase db() { return session->dm().db(); }

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // A document of one row written open, its lines added, then approved at
    // the given time when asked (the triggers move the balances).
    int document(int kind, bool outSide, int store, const QList<QueryLine>& lines, const QDateTime& approvedAt,
                 const QString& maker = QStringLiteral("ADMIN"))
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutDate, ZDMan) "
                                 "values (?, ?, ?, localtimestamp, ?) returning InOutRecnum"));
        q.addBindValue(kind);
        q.addBindValue(outSide ? 1 : 0);
        q.addBindValue(store);
        q.addBindValue(maker);
        if (!q.exec() || !q.next()) {
            qWarning("header: %s", qPrintable(q.lastError().text()));
            return 0;
        }
        const int key = q.value(0).toInt();
        for (const QueryLine& l : lines) {
            // A missing cost is bound as a null of type double, so the parameter keeps its type
            // although it has no value.
            if (!exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                     "SalePrice, CBPrice) values (?, ?, ?, ?, ?, ?)"),
                      {key, l.goods, l.state, l.amount, l.price,
                       l.cost.isValid() ? l.cost : QVariant(QMetaType::fromType<double>())}))
                return 0;
        }
        // An invalid time leaves the document open. Otherwise bits 2 and 4 are added with a
        // bitwise or, which keeps bit 1, the side written with the header: an issue goes from 1 to
        // 7, a receipt from 0 to 6.
        if (approvedAt.isValid()
            && !exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 6, CheckDate = ? "
                                    "where InOutRecnum = ?"),
                     {approvedAt, key}))
            return 0;
        return key;
    }

    // What the cell shows.
    static QString text(const TFrmQueryList* form, int row, const QString& field)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        return m->displayText(row, m->fieldIndex(field));
    }

    static QVariant value(const TFrmQueryList* form, int row, const QString& field)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(field));
    }

    // "SelfCode@TypeName" (or the given second field) of every shown row.
    static QStringList pairs(const TFrmQueryList* form, const QString& second = QStringLiteral("TypeName"))
    {
        QStringList out;
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            out << text(form, r, QStringLiteral("SelfCode")) + QLatin1Char('@') + text(form, r, second);
        out.sort();
        return out;
    }

    // The first shown row with this code, narrowed by the second field when one is given, or -1.
    // Rows hidden by a filter are not found, which is how the distribution test proves that G4 is
    // gone.
    static int rowOf(const TFrmQueryList* form, const QString& code, const QString& second = {},
                     const QString& secondField = QStringLiteral("TypeName"))
    {
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r) {
            if (text(form, r, QStringLiteral("SelfCode")) == code
                && (second.isEmpty() || text(form, r, secondField) == second))
                return r;
        }
        return -1;
    }

    // The caller owns the form, so it is destroyed when the test function ends, before cleanup()
    // deletes the rows it was showing.
    template <typename Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

    // Clicks instead of calling setChecked, because the forms filter again on a click;
    // alarmFigures shows that setting the box from code alone changes no row. A click toggles, so
    // a box already in the wanted state is left alone.
    static void tick(TFrmQueryList* form, const char* box, bool on)
    {
        auto* b = FormDriver::control<QCheckBox>(form, box);
        QVERIFY(b);
        if (b->isChecked() != on)
            b->click();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Store 3 is out of use yet gets stock below, so the tests can tell a form that skips such
        // a store from one that counts it in a total.
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0), (3, '停用库', 1)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) "
                                    "values (50, '雕塑', null, ',50,')")));
        // The levels are picked around the stock that follows: G1 has 10 in store 1, exactly its
        // maximum, and G2 has 5, exactly its minimum. G2 and G5 each lack one level, G3 and G4
        // lack both. G4 is flagged as disabled and never gets stock.
        QVERIFY(exec(QStringLiteral(
            "insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, MuluID, GoodsFlag, MaxNumber, "
            "MinNumber) values "
            "(1, 'G1', '铜像', 'MX-100', 50, 0, 10, 2), (2, 'G2', '石像', 'AB-1', 50, 0, null, 5), "
            "(3, 'G3', '样品像', 'MX-300', 50, 0, null, null), (4, 'G4', '停用像', 'CD', 50, 1, null, null), "
            "(5, 'G5', '旧库像', 'EF', 50, 0, 1, null), (6, 'G6', '半成品像', 'GH', 50, 0, 3, 0)")));
        // the stock, approved two days ago
        const QDateTime before = QDateTime::currentDateTime().addDays(-2);
        stockDay = before.date();
        const QString fin = QStringLiteral("成品");
        // G6 is held in two states, 3 semi-finished and 1 finished, so a form that mixes up the
        // states gives a wrong figure for it.
        QVERIFY(document(0, false, 1,
                         {{1, fin, 10, 5}, {2, fin, 5, 8}, {6, QStringLiteral("半成品"), 3, 6}, {6, fin, 1, 6}},
                         before));
        QVERIFY(document(0, false, 2, {{3, QStringLiteral("样品"), 2, 3}}, before));
        QVERIFY(document(0, false, 3, {{5, fin, 7, 4}}, before));
        // A second operator with the right 104060, which the summary test expects to limit the
        // operator to documents of his own making.
        QVERIFY(session->addOperator(QStringLiteral("zd2"), QStringLiteral("制单乙"), QStringLiteral("x")));
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('zd2', 104060)")));
    }

    // Runs before each test and each data row, so a test may log in as someone else, as summary()
    // does, without logging back.
    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }

    void cleanup()
    {
        // The tests that follow count on the balances being back at the fixture's figures once
        // these documents are gone: alarmFigures, for one, expects a current stock of 19.
        for (int key : std::as_const(extraDocs))
            QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutRecnum = ?"), {key}));
        extraDocs.clear();
        // The fixture ends at store 3, goods 6 and catalog node 50, so anything above was added by
        // a test. New fixture rows must stay within these limits or move them.
        QVERIFY(exec(QStringLiteral("delete from YansecimaKf where StoreID = 4")));
        QVERIFY(exec(QStringLiteral("delete from GoodsInfoList where GoodsCode > 6")));
        QVERIFY(exec(QStringLiteral("delete from GoodsMulu where MuluID > 50")));
    }

    void cleanupTestCase() { session.reset(); }

    // Every goods item once per store in use, pairs without stock included;
    // the tick box hides goods with sample stock only and keeps the sums.
    void storeStockPairs()
    {
        auto form = open<TFrmStoreChaxun>();
        QVERIFY(!FormDriver::control<QCheckBox>(form.get(), "CBKucun")->isChecked());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QStringList expected;
        for (const char* g : {"G1", "G2", "G3", "G4", "G5", "G6"})
            expected << QString::fromLatin1(g) + QStringLiteral("@一号库") << QString::fromLatin1(g) + QStringLiteral("@二号库");
        expected.sort();
        QCOMPARE(pairs(form.get()), expected);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：12条"));
        const int g1 = rowOf(form.get(), QStringLiteral("G1"), QStringLiteral("一号库"));
        QCOMPARE(value(form.get(), g1, QStringLiteral("WHNumber")).toDouble(), 10.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("WHMoney")).toDouble(), 50.0);
        QCOMPARE(text(form.get(), g1, QStringLiteral("MuluName")), QStringLiteral("雕塑"));
        // A state the store never held shows as null, not as 0, and so does the quantity of a pair
        // without stock in the check after it.
        QVERIFY(value(form.get(), g1, QStringLiteral("PSNumber")).isNull());
        QVERIFY(value(form.get(), rowOf(form.get(), QStringLiteral("G1"), QStringLiteral("二号库")),
                      QStringLiteral("WHNumber"))
                    .isNull());
        const int g6 = rowOf(form.get(), QStringLiteral("G6"), QStringLiteral("一号库"));
        QCOMPARE(value(form.get(), g6, QStringLiteral("PSNumber")).toDouble(), 3.0);
        QCOMPARE(value(form.get(), g6, QStringLiteral("WHAvePrice")).toDouble(), 6.0);
        // Finished 10 + 5 + 1 = 16, semi-finished 3, samples 2. The money is 10×5 + 5×8 + 3×6 +
        // 1×6 + 2×3 = 120. The 7 pieces of G5 lie in store 3, which is out of use, and are not
        // counted.
        const QString sums = QStringLiteral("成品数量：16.00  半成品数量：3.00  样品数量：2.00  库存金额：120.00");
        QCOMPARE(form->StatusSums->text(), sums);

        // The box works on the rows already loaded, without a new query. G3 in store 2 has nothing
        // but samples and goes with the empty pairs, which leaves 3 of the 12 rows, while the sums
        // still include its 2 pieces.
        tick(form.get(), "CBKucun", true);
        QCOMPARE(pairs(form.get()),
                 (QStringList{QStringLiteral("G1@一号库"), QStringLiteral("G2@一号库"), QStringLiteral("G6@一号库")}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：3条"));
        QCOMPARE(form->StatusSums->text(), sums);
        // a new query keeps the box's filter; clearing shows every pair again
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 3);
        tick(form.get(), "CBKucun", false);
        QCOMPARE(form->DBGrid1->recordCount(), 12);
        QCOMPARE(form->DBGrid1->layoutKey(), QStringLiteral("DBGrid1_StoreInfoCX"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("库房信息表"));

        // a chosen store; the store combo lists the stores in use
        auto* stores = FormDriver::control<QComboBox>(form.get(), "CMBStore");
        QCOMPARE(stores->count(), 2);
        // The entry is looked up by store number, not by position, so the order of the combo does
        // not matter. Store 2 then gives six rows, one for each goods item, with or without stock.
        stores->setCurrentIndex(ComboIndexOfID(stores, 2));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 6);
    }

    // A sort of the shown rows holds when the row filter is cleared.
    void storeStockSortAndFilter()
    {
        auto form = open<TFrmStoreChaxun>();
        tick(form.get(), "CBKucun", true);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        GridModel* m = form->DBGrid1->gridModel();
        // Sorted while three rows are shown. Once the filter is lifted the nine rows that were
        // hidden must fall into the same descending order, so G6 stays first and G1 comes last.
        m->sortByField(m->fieldIndex(QStringLiteral("SelfCode")), Qt::DescendingOrder);
        QCOMPARE(text(form.get(), 0, QStringLiteral("SelfCode")), QStringLiteral("G6"));
        tick(form.get(), "CBKucun", false);
        QCOMPARE(form->DBGrid1->recordCount(), 12);
        QCOMPARE(text(form.get(), 0, QStringLiteral("SelfCode")), QStringLiteral("G6"));
        QCOMPARE(text(form.get(), 11, QStringLiteral("SelfCode")), QStringLiteral("G1"));
    }

    // 商品类别 reads the node the box shows, 查询 pressed without leaving the
    // box: a pick (of two nodes of one name, the one picked), a name typed
    // over a pick or into the empty box (the one node bearing it), a name
    // two nodes or none bear refused with words and nothing read.
    void catalogBoxReadsTheNodeItShows_data()
    {
        QTest::addColumn<QStringList>("picked");  // a path in the box's tree, or none
        QTest::addColumn<QString>("typed");       // typed over it afterwards; "-": nothing typed
        QTest::addColumn<QStringList>("listed");  // goods listed (each in both stores)
        QTest::addColumn<QString>("refusal");
        // A node brings the goods of its whole branch: 铜雕 has G9 directly and G8 in its child 小件.
        const QStringList copper{QStringLiteral("G8"), QStringLiteral("G9")};
        QTest::newRow("typed over a pick")
            << QStringList{QStringLiteral("雕塑"), QStringLiteral("石雕")} << QStringLiteral("铜雕") << copper << QString();
        QTest::newRow("typed into the empty box") << QStringList{} << QStringLiteral("铜雕") << copper << QString();
        QTest::newRow("the first of two namesakes picked")
            << QStringList{QStringLiteral("雕塑"), QStringLiteral("石雕"), QStringLiteral("小件")} << QStringLiteral("-")
            << QStringList{QStringLiteral("G7")} << QString();
        QTest::newRow("the second of two namesakes picked")
            << QStringList{QStringLiteral("雕塑"), QStringLiteral("铜雕"), QStringLiteral("小件")} << QStringLiteral("-")
            << QStringList{QStringLiteral("G8")} << QString();
        // Two nodes are called 小件, so the typed name does not settle which is meant. The earlier
        // pick of 石雕 must not be used in its place either: the list stays empty.
        QTest::newRow("a namesake's name typed")
            << QStringList{QStringLiteral("雕塑"), QStringLiteral("石雕")} << QStringLiteral("小件") << QStringList{}
            << QStringLiteral("有多项叫此名字，请从列表中选择!");
        QTest::newRow("a name no node bears typed")
            << QStringList{} << QStringLiteral("木雕") << QStringList{}
            << QStringLiteral("没有叫此名字的商品类别，请从列表中选择!");
    }
    void catalogBoxReadsTheNodeItShows()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QString, refusal);
        // 雕塑 › 石雕 › 小件 (G7), 雕塑 › 铜雕 › 小件 (G8) and 铜雕 itself (G9)
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                                    "(51, '石雕', 50, ',50,51,'), (52, '铜雕', 50, ',50,52,'), "
                                    "(53, '小件', 51, ',50,51,53,'), (54, '小件', 52, ',50,52,54,')")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID, GoodsFlag) values "
                                    "(7, 'G7', '石狮', 53, 0), (8, 'G8', '铜狮', 54, 0), (9, 'G9', '铜马', 52, 0)")));
        MessageRecorder messages;
        auto form = open<TFrmStoreChaxun>();
        auto* box = FormDriver::control<TreeComboBox>(form.get(), "CBMGoodsType");
        QVERIFY(box);
        if (!picked.isEmpty())
            QVERIFY(FormDriver::pickNode(box, picked));
        // The text is changed while the box is still in use, and the query is pressed straight
        // after, so the form itself has to match the text to a node.
        if (typed != QStringLiteral("-"))
            box->setEditText(typed);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QStringList expected;
        for (const QString& goods : listed)
            expected << goods + QStringLiteral("@一号库") << goods + QStringLiteral("@二号库");
        expected.sort();
        QCOMPARE(pairs(form.get()), expected);
        if (refusal.isEmpty()) {
            QVERIFY(messages.messages().isEmpty());
            // After a good query the box still shows what was picked or typed; after a refusal, in
            // the other branch, it is empty.
            QCOMPARE(box->currentText(), typed == QStringLiteral("-") ? picked.last() : typed);
        } else {
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.last().text, refusal);
            QCOMPARE(box->currentText(), QString());
        }
    }

    // The model text alone narrows each form to goods whose model holds it.
    void modelSearch_data()
    {
        // The column carries a function that makes the form rather than the form itself, so each
        // form is created inside the test, after init() has logged in.
        QTest::addColumn<FormFactory>("make");
        QTest::newRow("stock by store") << FormFactory([] { return new TFrmStoreChaxun; });
        QTest::newRow("distribution") << FormFactory([] { return new TFrmStoreFenbu; });
        QTest::newRow("summary") << FormFactory([] { return new TFrmStoreInOutSum; });
        QTest::newRow("alarm") << FormFactory([] { return new TFrmStoreBaojing; });
    }

    void modelSearch()
    {
        QFETCH(FormFactory, make);
        // The same steps as open(), by hand, because the form is known here just by its base type.
        // The pointer takes ownership of what the factory returns.
        std::unique_ptr<TFrmQueryList> form(make());
        form->setOpenedFromOtherForm(true);
        form->show();
        // Not every form has this box or the date box below, so both are optional. The alarm form
        // starts with the stock box ticked, and it is cleared to have the search run on all loaded
        // rows.
        if (auto* box = FormDriver::control<QCheckBox>(form.get(), "CBKucun"); box && box->isChecked())
            box->click();
        // The summary starts with today alone, but the fixture's documents were approved two days
        // ago; going three days back brings them into the range.
        if (auto* from = FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1"))
            from->setDate(QDate::currentDate().addDays(-3));
        // Lower case on purpose: the models are stored as MX-100 and MX-300, so the search has to
        // ignore case to find them.
        QVERIFY(FormDriver::setText(form.get(), "Model", QStringLiteral("mx")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(form->DBGrid1->recordCount() > 0);
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            QVERIFY2(text(form.get(), r, QStringLiteral("Model")).contains(QStringLiteral("MX")),
                     qPrintable(text(form.get(), r, QStringLiteral("Model"))));
        // an apostrophe or a wildcard is only text
        QVERIFY(FormDriver::setText(form.get(), "Model", QStringLiteral("M'%")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
    }

    // One column per store in use and in scope, titled with its name and
    // kept for the store it was made for; stock held only in a disabled
    // store counts in the total alone.
    void distribution()
    {
        auto form = open<TFrmStoreFenbu>();
        QCOMPARE(form->stores().size(), 2);
        const QList<GridColumn> columns = form->DBGrid1->designedColumns();
        // Ten fixed columns and one for each of the two stores in use, so the store columns sit at
        // index 10 and 11, in the order of stores().
        QCOMPARE(columns.size(), 12);
        QStringList titles;
        for (int n = 0; n < 2; ++n) {
            QCOMPARE(columns.at(10 + n).title, form->stores().at(n).name);
            QCOMPARE(columns.at(10 + n).width, 60);
            titles << columns.at(10 + n).title;
        }
        titles.sort();
        QCOMPARE(titles, (QStringList{QStringLiteral("一号库"), QStringLiteral("二号库")}));
        QCOMPARE(form->DBGrid1->layoutKey(), QString());
        QVERIFY(!form->Toolbar->BtnColumns->isVisible());

        // a store added after the form was made moves no figure
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (4, '阿库', 0)")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 6);
        // The fields are numbered from 1 by the position of the store in stores(), not by its
        // number, so the field for store 1 is worked out from that order.
        const int store1Column = form->stores().at(0).storeId == 1 ? 1 : 2;
        const QString store1Field = QStringLiteral("Amount%1").arg(store1Column);
        const int g1 = rowOf(form.get(), QStringLiteral("G1"));
        QCOMPARE(value(form.get(), g1, store1Field).toDouble(), 10.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("WHNumber")).toDouble(), 10.0);
        const int g5 = rowOf(form.get(), QStringLiteral("G5"));
        QCOMPARE(value(form.get(), g5, QStringLiteral("WHNumber")).toDouble(), 7.0);
        // G5 lies in store 3 alone, which has no column: the total shows 7 while both store
        // columns stay null.
        QVERIFY(value(form.get(), g5, QStringLiteral("Amount1")).isNull());
        QVERIFY(value(form.get(), g5, QStringLiteral("Amount2")).isNull());
        // The 21 pieces worth 120 in the stores in use, plus 7 of G5 at 4 in store 3, make 28
        // pieces and 148.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：28.00  库存金额：148.00"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：6"));

        // "只查有库存" hides the disabled goods without stock
        tick(form.get(), "CBKucun", true);
        QCOMPARE(form->DBGrid1->recordCount(), 5);
        QCOMPARE(rowOf(form.get(), QStringLiteral("G4")), -1);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：5"));

        // the state sums only its own balances
        FormDriver::control<QComboBox>(form.get(), "CBState")->setCurrentText(QStringLiteral("半成品"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(pairs(form.get(), QStringLiteral("WHNumber")), QStringList{QStringLiteral("G6@3")});
    }

    // The count and the opening list every store in use whatever the
    // operator's store scope; the distribution keeps to the scope.
    void storesInUseIgnoreTheScope()
    {
        const QString scope = DM_data->StoreScope;
        DM_data->StoreScope = QStringLiteral("StoreID IN (2)");
        QList<StockQueries::StoreColumn> stores;
        QSqlError error;
        const bool read = StockQueries::storesInUse(db(), stores, &error);
        const QList<StockQueries::StoreColumn> scoped = StockQueries::distributionStores(db());
        // Put back before the first check, because a failing QVERIFY leaves the function at once
        // and would skip the restore. That is why the result of the read is kept in a variable and
        // tested afterwards.
        DM_data->StoreScope = scope;
        QVERIFY2(read, qPrintable(error.text()));
        auto names = [](const QList<StockQueries::StoreColumn>& list) {
            QStringList n;
            for (const StockQueries::StoreColumn& s : list)
                n << QStringLiteral("%1:%2").arg(s.storeId).arg(s.name);
            return n;
        };
        // Store 2 is expected ahead of store 1, so the list is not in the order of the store
        // numbers, and code that needs a certain store must look it up.
        QCOMPARE(names(stores), (QStringList{QStringLiteral("2:二号库"), QStringLiteral("1:一号库")}));
        QCOMPARE(names(scoped), QStringList{QStringLiteral("2:二号库")});
    }

    // One balance row as exact text; a state or store that holds nothing
    // has no row (the dialog's boxes then stay blank).
    void balanceRow_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<int>("goods");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::newRow("held") << 1 << 1 << "成品" << true << "10.0000" << "5.0000";
        // G6 also has 1 finished piece in the same store; the answer must be the 3 semi-finished
        // ones, not 4.
        QTest::newRow("its other state") << 1 << 6 << "半成品" << true << "3.0000" << "6.0000";
        QTest::newRow("state never held") << 1 << 1 << "样品" << false << "" << "";
        QTest::newRow("another store") << 2 << 1 << "成品" << false << "" << "";
    }

    void balanceRow()
    {
        QFETCH(int, store);
        QFETCH(int, goods);
        QFETCH(QString, state);
        QFETCH(bool, found);
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        StockQueries::Balance balance;
        QSqlError error;
        // The return value tells whether the query ran, balance.found whether there was a row. A
        // balance that does not exist is therefore a success with found false, not an error.
        QVERIFY2(StockQueries::readBalance(db(), store, goods, state, balance, &error), qPrintable(error.text()));
        QCOMPARE(balance.found, found);
        QCOMPARE(balance.quantity, quantity);
        QCOMPARE(balance.averageCost, cost);
    }

    // Documents approved in the range, kinds 5 and 13 left out; a line
    // without a cost counts 0 in the cost and nothing in the margin; the
    // margin rate and the status line.
    void summary()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QString fin = QStringLiteral("成品");
        extraDocs << document(0, false, 1, {{1, fin, 4, 5}}, now);
        // Made by zd2, the one document the own-documents check at the end may show. The cost of 5
        // against a price of 9 gives a margin of 3×(9−5) = 12.
        extraDocs << document(1, true, 1, {{1, fin, 3, 9, 5.0}}, now, QStringLiteral("zd2"));
        extraDocs << document(1, true, 1, {{2, fin, 2, 10}}, now);
        extraDocs << document(1, true, 1, {{1, fin, 1, 9, 5.0}}, {});  // never approved
        // Kinds 5 and 13 are each written as an issue and a receipt of one piece in the same
        // store. They cancel out in the current stock, so a wrong DQNumber cannot come from them,
        // while their amounts would show if they were summed.
        extraDocs << document(5, true, 1, {{1, fin, 1, 6, 5.0}}, now) << document(5, false, 1, {{1, fin, 1, 7}}, now);
        extraDocs << document(13, true, 1, {{2, fin, 1, 8, 8.0}}, now) << document(13, false, 1, {{2, fin, 1, 9}}, now);
        QVERIFY(!extraDocs.contains(0));

        auto form = open<TFrmStoreInOutSum>();
        QCOMPARE(FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->date(), QDate::currentDate());
        QCOMPARE(FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->date(), QDate::currentDate());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(pairs(form.get(), QStringLiteral("StoreName")),
                 (QStringList{QStringLiteral("G1@一号库"), QStringLiteral("G2@一号库")}));
        const int g1 = rowOf(form.get(), QStringLiteral("G1"));
        QCOMPARE(value(form.get(), g1, QStringLiteral("RKAmount")).toDouble(), 4.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("RKMoneyes")).toDouble(), 20.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("CKAmount")).toDouble(), 3.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("CKMoneyes")).toDouble(), 27.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("CKCBMoneyes")).toDouble(), 15.0);
        QCOMPARE(value(form.get(), g1, QStringLiteral("Maoli")).toDouble(), 12.0);
        // 10 from the fixture, plus 4 received, minus 3 issued. The issue that was never approved
        // does not move the stock, or this would be 10.
        QCOMPARE(value(form.get(), g1, QStringLiteral("DQNumber")).toDouble(), 11.0);
        const int g2 = rowOf(form.get(), QStringLiteral("G2"));
        QCOMPARE(value(form.get(), g2, QStringLiteral("CKCBMoneyes")).toDouble(), 0.0);
        QCOMPARE(value(form.get(), g2, QStringLiteral("CKMoneyes")).toDouble(), 20.0);
        QVERIFY(value(form.get(), g2, QStringLiteral("Maoli")).isNull());
        QVERIFY(value(form.get(), g2, QStringLiteral("MaoliLv")).isNull());
        QCOMPARE(value(form.get(), g2, QStringLiteral("DQNumber")).toDouble(), 3.0);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:2"));
        // The issues bring 27 + 20 = 47. The margin is the 12 of G1 alone, since G2 has no cost,
        // but the rate divides by all 47: 12 / 47 = 25.53 %.
        QCOMPARE(form->StatusSums->text(),
                 QStringLiteral("入库数量:4.00  入库金额:20.00  出库成本:15.00  出库金额:47.00  出库数量:5.00  "
                                "毛利:12.00  毛利率(%):25.53"));

        // the state also chooses the current stock's balances
        FormDriver::control<QComboBox>(form.get(), "CBState")->setCurrentText(QStringLiteral("样品"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);

        // the receipts of two days ago alone: no issues, no rate
        FormDriver::control<QComboBox>(form.get(), "CBState")->setCurrentIndex(0);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->setDate(stockDay);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(stockDay);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 5);
        // Without issues there is no sales amount to divide by, so the rate is left blank after
        // its label instead of showing a number.
        QVERIFY(form->StatusSums->text().endsWith(QStringLiteral("毛利:0.00  毛利率(%):")));
        QVERIFY(value(form.get(), 0, QStringLiteral("MaoliLv")).isNull());

        // the own-documents right: only the operator's documents
        QVERIFY(session->loginAs(QStringLiteral("zd2")));
        QVERIFY(DM_data->RightOwnOnly);
        // A new form is opened after the login, so it is built under the rights of zd2; the form
        // above was built for ADMIN.
        auto own = open<TFrmStoreInOutSum>();
        QVERIFY(FormDriver::click(own.get(), "BtnQuery"));
        QCOMPARE(pairs(own.get(), QStringLiteral("CKAmount")), QStringList{QStringLiteral("G1@3")});
        QVERIFY(value(own.get(), 0, QStringLiteral("RKAmount")).toDouble() == 0);
        // without the cost right (104030) neither cost nor margin, in the
        // columns or the sums
        QVERIFY(!DM_data->RightCostPrice);
        QVERIFY2(own->StatusSums->text().startsWith(QStringLiteral("入库数量:"))
                     && !own->StatusSums->text().contains(QStringLiteral("成本"))
                     && !own->StatusSums->text().contains(QStringLiteral("毛利")),
                 qPrintable(own->StatusSums->text()));
        // A cost column may still be in the grid as long as it is not visible. The field names are
        // compared without regard to case.
        for (const GridColumn& c : own->DBGrid1->columns())
            QVERIFY2(!c.visible || !StockQueries::CostFields().contains(c.field, Qt::CaseInsensitive), qPrintable(c.field));
    }

    // The alarm's tests and row filter.
    void alarm_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("maxOnly");
        QTest::addColumn<bool>("minOnly");
        QTest::addColumn<QStringList>("withStock");
        QTest::addColumn<QStringList>("all");
        // G3 and G4 have neither level and are never listed. For the other goods a missing level
        // counts as 0 and so does missing stock, so each pair meets at least one level.
        const QStringList either{"G1@一号库", "G1@二号库", "G2@一号库", "G2@二号库", "G5@一号库",
                                 "G5@二号库", "G6@一号库", "G6@二号库"};
        QTest::newRow("neither box") << QString() << false << false
                                     << QStringList{"G1@一号库", "G2@一号库", "G6@一号库"} << either;
        QTest::newRow("both boxes") << QString() << true << true
                                    << QStringList{"G1@一号库", "G2@一号库", "G6@一号库"} << either;
        // Listed when the stock reaches the maximum: G1 with 10 of 10, G6 with 3 + 1 = 4 of 3, and
        // G2 in both stores, because its missing maximum counts as 0 and even an empty store
        // reaches that.
        QTest::newRow("maximum only") << QString() << true << false
                                      << QStringList{"G1@一号库", "G2@一号库", "G6@一号库"}
                                      << QStringList{"G1@一号库", "G2@一号库", "G2@二号库", "G6@一号库"};
        // Listed when the stock is at or below the minimum. G5 has none, which counts as 0, and
        // its empty stores meet that exactly; G6 in store 1 has 4 against 0 and is left out.
        QTest::newRow("minimum only") << QString() << false << true << QStringList{"G2@一号库"}
                                      << QStringList{"G1@二号库", "G2@一号库", "G2@二号库", "G5@一号库",
                                                     "G5@二号库", "G6@二号库"};
        // The state changes the stock that is compared: G1 has no semi-finished pieces, so in
        // store 1 it is now listed for its minimum of 2 rather than its maximum.
        QTest::newRow("semi-finished") << QStringLiteral("半成品") << false << false << QStringList{"G6@一号库"}
                                       << either;
    }

    void alarm()
    {
        QFETCH(QString, state);
        QFETCH(bool, maxOnly);
        QFETCH(bool, minOnly);
        QFETCH(QStringList, withStock);
        QFETCH(QStringList, all);
        auto form = open<TFrmStoreBaojing>();
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), "CBKucun")->isChecked());
        tick(form.get(), "CBMax", maxOnly);
        tick(form.get(), "CBMin", minOnly);
        FormDriver::control<QComboBox>(form.get(), "CBState")->setCurrentText(state);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(pairs(form.get()), withStock);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1条").arg(withStock.size()));
        tick(form.get(), "CBKucun", false);
        QCOMPARE(pairs(form.get()), all);
    }

    // Levels met exactly are listed with a difference of 0; the status sums
    // are over the rows as queried.
    void alarmFigures()
    {
        auto form = open<TFrmStoreBaojing>();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const int g1 = rowOf(form.get(), QStringLiteral("G1"), QStringLiteral("一号库"));
        QCOMPARE(value(form.get(), g1, QStringLiteral("MaxChayi")).toDouble(), 0.0);
        // Both differences are stock minus level, here 10 − 2 = 8; a negative figure means the
        // stock lies below the level.
        QCOMPARE(value(form.get(), g1, QStringLiteral("MinChayi")).toDouble(), 8.0);
        const int g2 = rowOf(form.get(), QStringLiteral("G2"), QStringLiteral("一号库"));
        QCOMPARE(value(form.get(), g2, QStringLiteral("MinChayi")).toDouble(), 0.0);
        // Summed over all eight loaded rows, though three are shown. Minimum: 8 − 2 + 0 − 5 + 0 +
        // 0 + 4 + 0 = 5. Maximum: 0 − 10 + 5 + 0 − 1 − 1 + 1 − 3 = −9. Stock: 10 + 5 + 4 = 19.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("最大差异：：-9.00  最小差异：5.00  当前库存：19.00"));
        // a level box filters the loaded rows again at once
        tick(form.get(), "CBKucun", false);
        QCOMPARE(form->DBGrid1->recordCount(), 8);
        FormDriver::control<QCheckBox>(form.get(), "CBKucun")->setChecked(true);  // no click: nothing yet
        QCOMPARE(form->DBGrid1->recordCount(), 8);
        // The click filters by the present state of all the boxes, so the stock box set from code
        // a moment ago now counts too, and the eight rows drop to three.
        FormDriver::control<QCheckBox>(form.get(), "CBMax")->click();
        QCOMPARE(form->DBGrid1->recordCount(), 3);
        QCOMPARE(form->DBGrid1->layoutKey(), QStringLiteral("DBGrid1_Storebaojing"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("库存报警信息表"));
    }

    void menuItemsOpenTheForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("stock by store") << QStringLiteral("库房管理/库房查询") << QStringLiteral("库房查询");
        QTest::newRow("distribution") << QStringLiteral("库房管理/库房统计/库存分布") << QStringLiteral("库存分布");
        QTest::newRow("summary") << QStringLiteral("库房管理/库房统计/商品汇总") << QStringLiteral("商品汇总");
        QTest::newRow("alarm") << QStringLiteral("库房管理/库房统计/库存报警") << QStringLiteral("库存报警");
    }

    void menuItemsOpenTheForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        RegisterWarehouseTargets();
        // Emptied first, so the single entry counted at the end can come from this opening alone.
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        auto* form = main->findChild<TFrmQueryList*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
        QSqlQuery q(db());
        // The one call to arg() fills both places marked %1: the menu name and the remark, which
        // is the caption with 进入 before it.
        QVERIFY(q.exec(QStringLiteral("select count(*) from z_sys_log where c_menu = '%1' and c_remarks = '进入%1'")
                           .arg(caption)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
VELMORA_TEST_MAIN(TestStockQueries)
#include "tst_stock_queries.moc"
