// The filter builder's fragments and its three ways of putting them into a
// statement, run against the test database.

#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/PendingListQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {
// Documents 1000 (target) and 1001 (decoy) over goods 100 and 101.
const QString FilterBase = QStringLiteral(
    "select distinct a.InOutRecnum from StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c "
    "where b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum");
} // namespace

// All tests share one session and one set of goods, and each documents its case in rows of
// StoreGoodsInOut. A test builds a filter, has it put into a statement and compares the document
// keys the database returns, so what counts is what a condition selects and not how its text
// reads. Tests that log in as someone else go back to ADMIN at the end, because the next test goes
// on with the same login.
class TestFilterBuilder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // The keys a statement lists; {-1} when it fails.
    QList<int> keys(const SqlCondition& s)
    {
        // Values are bound by position, so their order in the condition must be that of the
        // question marks in its text. The failure result is {-1} and not an empty list because
        // some tests expect no documents, and a broken statement would pass them.
        QSqlQuery q(db());
        q.prepare(s.sql);
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning("%s: %s", qPrintable(s.sql), qPrintable(q.lastError().text()));
            return {-1};
        }
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }

    QList<int> listed(const FilterBuilder& f, const QString& among = QStringLiteral("1000, 1001"))
    {
        // The key list comes before the filter's conditions, which begin with "and" and so extend
        // the same where clause. The order by matters since the tests compare lists in order. The
        // base joins header, detail and goods, so a document without a detail line is never
        // listed, and one with several lines comes once.
        return keys(f.appended(FilterBase + QStringLiteral(" and a.InOutRecnum in (") + among + QLatin1Char(')'),
                               QStringLiteral(" order by a.InOutRecnum")));
    }

    bool addDocument(int key, int goods, const QString& date = QStringLiteral("2024-03-10 12:00"),
                     const QString& extra = {}, const QString& extraValues = {})
    {
        // The arg calls fill the lowest numbers first: extra becomes %1, the key both %2, then
        // date and extraValues go into %3 and %4 in one pass. Key 1000 gives the number 'QT1000'.
        // The texts become part of the SQL, so extra and extraValues must each start with a comma
        // and name equally many columns and values. The header is inserted first and the detail
        // only if that worked.
        return exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutNo, InOutDate, StoreID%1) "
                                   "values (%2, 1, 'QT%2', '%3', 1%4)")
                        .arg(extra)
                        .arg(key)
                        .arg(date, extraValues))
               && exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) values (?, ?, 1)"),
                       {key, goods});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // Checked before any statement, so that a test database that could not be set up shows its
        // own error text instead of a failed insert.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0), "
                                    "(2, '二号库', 0)")));
        // Paths holds the node's ancestors and itself between commas. Node 9 lies under 4 with
        // ',4,9,', which contains ',4,'. Node 41 has ',41,', which shares the beginning ',4' but
        // not the closing comma.
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                                    "(4, 'g4', null, ',4,'), (9, 'g9', 4, ',4,9,'), (41, 'g41', null, ',41,')")));
        // One article for each node: 100 in node 4, 101 in node 41, 102 in node 9. These rows are
        // inserted once and stay for all tests, so a test that changes them has to mind the later
        // ones.
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID) values "
                                    "(100, 'T100', '目标', 4), (101, 'T101', '诱饵', 41), (102, 'T102', '子类', 9)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // Qt Test calls this before each test and before each data row, which is why the tests can use
    // keys such as 1, 2 and 1000 again. Goods, stores, operators and partners are not removed
    // here.
    void init() { QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut"))); }

    void cleanupTestCase() { session.reset(); }

    // Every text filter takes what is typed literally: quotes, backslashes
    // and the LIKE wildcards match only themselves.  A box that looks blank
    // (blanks, or a pasted control character the binding drops) filters
    // nothing.
    void textFilters_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<bool>("blank");
        // The part before the dot is the alias in FilterBase; textFilters works out from it which
        // table to fill. Ten columns with eleven inputs each make 110 rows.
        const QStringList columns = {"c.SelfCode", "c.GoodsName", "c.Model", "a.UserName", "a.UserTele",
                                     "a.UserAddress", "a.YewuCode", "a.InOutNo", "a.Note", "b.Notes"};
        const QList<int> target{1000};
        const QList<int> both{1000, 1001};
        for (const QString& column : columns) {
            const QByteArray c = column.toUtf8();
            QTest::newRow(c + " quote") << column << "A'B" << target << false;
            QTest::newRow(c + " backslash") << column << "A\\B" << target << false;
            QTest::newRow(c + " percent") << column << "A%B" << target << false;
            QTest::newRow(c + " underscore") << column << "A_B" << target << false;
            QTest::newRow(c + " chinese, other case") << column << "a雕像b" << target << false;
            // The long text must go through as a value and simply match nothing. An error in the
            // statement would give {-1} and not the expected empty list.
            QTest::newRow(c + " 10000 characters") << column << QString(10000, QLatin1Char('x')) << QList<int>{} << false;
            QTest::newRow(c + " blanks") << column << "   " << both << true;
            // Built from a QChar so that the string has a length of one and is not already empty
            // before the filter looks at it.
            QTest::newRow(c + " U+0000 alone") << column << QString(QChar(0x0000)) << both << true;
            QTest::newRow(c + " U+0001 alone") << column << QString(QChar(0x0001)) << both << true;
            QTest::newRow(c + " U+001F among blanks") << column << QStringLiteral(" \x1f ") << both << true;
            QTest::newRow(c + " a control character inside") << column << QStringLiteral("A'\x01B") << target << false;
        }
    }

    void textFilters()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QList<int>, expected);
        QFETCH(bool, blank);
        QVERIFY(addDocument(1000, 100));
        QVERIFY(addDocument(1001, 101));
        // the target holds the typed text; the decoys match it only when a
        // character is taken as a wildcard or an escape
        const QString stored = typed.size() > 100 || blank ? QStringLiteral("A-B")
                               : QString(typed).remove(QChar(0x0001)).toUpper();
        // "AQB" is what A_B or A%B would also find if the underscore or percent sign worked as a
        // wildcard. The target's text is stored in capitals while the typed text stays as it is,
        // so a雕像b finds A雕像B only when case is ignored.
        const QString decoy = QStringLiteral("AQB");
        // The update below names the table without an alias, so "c.SelfCode" is cut to "SelfCode".
        const QString field = column.section(QLatin1Char('.'), 1);
        const QString table = column.startsWith(QLatin1String("c.")) ? QStringLiteral("GoodsInfoList")
                              : column.startsWith(QLatin1String("b.")) ? QStringLiteral("StoreGoodsInOutDetail")
                                                                        : QStringLiteral("StoreGoodsInOut");
        const QString key = table == QLatin1String("GoodsInfoList") ? QStringLiteral("GoodsCode") : QStringLiteral("InOutRecnum");
        // Target and decoy have neighbouring keys in both cases, 100 and 101 for goods, 1000 and
        // 1001 for documents, so targetKey + 1 is the decoy whichever table is filled.
        const int targetKey = table == QLatin1String("GoodsInfoList") ? 100 : 1000;
        // Table and column names cannot be bound and are put into the text; the stored text is
        // bound, so a quote or backslash in it reaches the column unchanged by SQL quoting.
        QVERIFY(exec(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, field, key), {stored, targetKey}));
        QVERIFY(exec(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, field, key), {decoy, targetKey + 1}));
        FilterBuilder f;
        f.contains(column, typed);
        // Asked separately from the list: a condition that happened to match both documents would
        // give the same keys as no condition at all.
        QCOMPARE(f.isEmpty(), blank);
        QCOMPARE(listed(f), expected);
        // a code box (equals) takes the same blank text as blank
        QCOMPARE(FilterBuilder().equals(column, typed).isEmpty(), blank);
        // Goods outlive the test, so their codes go back to T100 and T101 and the model to null.
        // GoodsName is not put back; later tests must not count on the names of goods 100 and 101.
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set SelfCode = 'T' || GoodsCode, Model = null where GoodsCode in (100, 101)")));
    }

    // D1..D2 holds the whole of D2; an end before the start lists nothing;
    // a null column never matches.
    void dateRanges_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("whole last day") << "a.InOutDate" << QDate(2024, 3, 1) << QDate(2024, 3, 10) << QList<int>{1, 2};
        QTest::newRow("one day") << "a.InOutDate" << QDate(2024, 3, 10) << QDate(2024, 3, 10) << QList<int>{2};
        QTest::newRow("end before start") << "a.InOutDate" << QDate(2024, 3, 10) << QDate(2024, 3, 1) << QList<int>{};
        // Only document 1 is given a print date, so even a range of a thousand years must leave
        // out 2, 3 and 4.
        QTest::newRow("null print dates") << "a.PrintDate" << QDate(2000, 1, 1) << QDate(3000, 1, 1) << QList<int>{1};
    }

    void dateRanges()
    {
        QFETCH(QString, column);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, expected);
        // The four documents sit right at the edges of 1 to 10 March: 1 at the first instant, 2 in
        // the last second of the last day, 3 at midnight after it, 4 one second before the start.
        // The fraction in 23:59:59.9 would catch a range that stops at 23:59:59.
        QVERIFY(addDocument(1, 100, QStringLiteral("2024-03-01 00:00"), QStringLiteral(", PrintDate"), QStringLiteral(", now()")));
        QVERIFY(addDocument(2, 100, QStringLiteral("2024-03-10 23:59:59.9")));
        QVERIFY(addDocument(3, 100, QStringLiteral("2024-03-11 00:00")));
        QVERIFY(addDocument(4, 100, QStringLiteral("2024-02-29 23:59:59")));
        FilterBuilder f;
        f.dateRange(column, from, to);
        QCOMPARE(listed(f, QStringLiteral("1, 2, 3, 4")), expected);
    }

    // Due within three days: the whole third day ahead and every past date
    // are in, the fourth day ahead and a missing date out.
    void dueWithin_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("due");
        // These are SQL expressions worked out by the database when the row is updated, so the
        // cases hold on whatever day the test runs. Day 3 at 23:59 and day 4 at midnight lie one
        // minute apart, on either side of the limit.
        QTest::newRow("three days ahead, late") << "current_date + 3 + time '23:59'" << true;
        QTest::newRow("today") << "localtimestamp" << true;
        QTest::newRow("past") << "current_date - 40" << true;
        QTest::newRow("four days ahead") << "current_date + 4" << false;
        QTest::newRow("no date") << "null" << false;
    }

    void dueWithin()
    {
        QFETCH(QString, date);
        QFETCH(bool, due);
        QVERIFY(addDocument(1, 100));
        // No where clause is needed, as init has emptied the table and document 1 is the only one.
        // The expression is put into the text because a bound value would arrive as a string and
        // not be evaluated.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set SonghuoDate = %1").arg(date)));
        FilterBuilder f;
        f.dueWithin(QStringLiteral("a.SonghuoDate"), 3);
        QCOMPARE(listed(f, QStringLiteral("1")), due ? QList<int>{1} : QList<int>{});
    }

    // A node takes its whole subtree (never the node 41 whose path merely
    // begins like 4's); tag 0 adds nothing.
    void catalogNode()
    {
        // Documents 1, 2 and 3 carry goods of nodes 4, 41 and 9. Node 4 therefore lists 1 and 3,
        // and node 9 lists 3 alone, since a subtree does not include its parent.
        QVERIFY(addDocument(1, 100));
        QVERIFY(addDocument(2, 101));
        QVERIFY(addDocument(3, 102));
        FilterBuilder node4;
        node4.catalogNode(QStringLiteral("c.MuluID"), 4);
        QCOMPARE(listed(node4, QStringLiteral("1, 2, 3")), (QList<int>{1, 3}));
        FilterBuilder node9;
        node9.catalogNode(QStringLiteral("c.MuluID"), 9);
        QCOMPARE(listed(node9, QStringLiteral("1, 2, 3")), (QList<int>{3}));
        FilterBuilder none;
        none.catalogNode(QStringLiteral("c.MuluID"), 0);
        QVERIFY(none.isEmpty());
    }

    void stateCombosAndIds()
    {
        // The documents differ in flags, store and goods state but are all of type 1, so each
        // filter below can be told by the keys it leaves.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) values "
                                    "(1, 1, 2, 1), (2, 1, 6, 2), (3, 1, 0, 1)")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState) values "
                                    "(1, 100, '成品'), (2, 100, '样品'), (3, 100, '成品')")));
        auto run = [this](const FilterBuilder& f) { return listed(f, QStringLiteral("1, 2, 3")); };
        QCOMPARE(run(FilterBuilder().choice(1, ApprovalStateFragments()).choice(2, PrintStateFragments())), QList<int>{1});
        // Choice 0 leaves the list whole, as does the id -1 further down: both stand for nothing
        // chosen.
        QCOMPARE(run(FilterBuilder().choice(0, ApprovalStateFragments())), (QList<int>{1, 2, 3}));
        QCOMPARE(run(FilterBuilder().choice(2, ApprovalStateFragments())), QList<int>{2});
        QCOMPARE(run(FilterBuilder().id(QStringLiteral("a.StoreID"), 2)), QList<int>{2});
        QCOMPARE(run(FilterBuilder().id(QStringLiteral("a.StoreID"), -1)), (QList<int>{1, 2, 3}));
        // The blanks around the typed state must be dropped, or the comparison with the stored 样品
        // would find nothing.
        QCOMPARE(run(FilterBuilder().equals(QStringLiteral("b.GoodsState"), QStringLiteral(" 样品 "))), QList<int>{2});
        // All three documents have type 1. Position 2 of {0, 1} lists them all and position 1
        // none, so positions count from 1 and are not the type values themselves.
        QCOMPARE(run(FilterBuilder().kindOf(QStringLiteral("a.InOutType"), 2, {0, 1})), (QList<int>{1, 2, 3}));
        QCOMPARE(run(FilterBuilder().kindOf(QStringLiteral("a.InOutType"), 1, {0, 1})), QList<int>{});
    }

    void persons()
    {
        // P1 appears in a different role in each document: first salesman in 1, second in 2, ZDMan
        // in 3. The salesman filter must find 1 and 2, with the null SellMan2 of document 1 doing
        // no harm, and must not take 3.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, StoreID, SellMan, SellMan2, ZDMan) "
                                    "values (1, 1, 1, 'P1', null, 'Z1'), (2, 1, 1, 'P2', 'P1', 'Z2'), (3, 1, 1, 'P3', null, 'P1')")));
        // Gives each header a detail line, without which the joins in FilterBase would drop the
        // document.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode) select g, 100 from generate_series(1, 3) g")));
        auto run = [this](const FilterBuilder& f) { return listed(f, QStringLiteral("1, 2, 3")); };
        QCOMPARE(run(FilterBuilder().person(QStringLiteral("a.ZDMan"), QStringLiteral("P1"))), QList<int>{3});
        QCOMPARE(run(FilterBuilder().salesman(QStringLiteral("a"), QStringLiteral("P1"))), (QList<int>{1, 2}));
        QVERIFY(FilterBuilder().person(QStringLiteral("a.ZDMan"), {}).isEmpty());
    }

    // With the own-documents right only the operator's documents come back,
    // whatever else is chosen.
    void ownDocuments()
    {
        QVERIFY(session->addOperator(QStringLiteral("clerk"), QStringLiteral("职员"), QStringLiteral("x")));
        // The right has to be stored before the login below; the check of RightOwnOnly after it
        // makes sure the filter is really tried under that right.
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('clerk', 104060)")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, StoreID, ZDMan) "
                                    "values (1, 1, 1, 'clerk'), (2, 1, 1, 'other')")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode) values (1, 100), (2, 100)")));
        QVERIFY(session->loginAs(QStringLiteral("clerk")));
        QVERIFY(DM_data->RightOwnOnly);
        QCOMPARE(listed(FilterBuilder().ownDocuments(QStringLiteral("a.ZDMan")), QStringLiteral("1, 2")), QList<int>{1});
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The same filter under ADMIN lists both documents, which shows that the restriction comes
        // from the login and not from the call.
        QCOMPARE(listed(FilterBuilder().ownDocuments(QStringLiteral("a.ZDMan")), QStringLiteral("1, 2")), (QList<int>{1, 2}));
    }

    // Rows whose department or partner is null stay within the scope; rows
    // outside it go.
    void scopesKeepNulls()
    {
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) values (3, 'D3', '三部'), (7, 'D7', '七部')")));
        QVERIFY(exec(QStringLiteral("insert into TYClient (TypeID, TypeName, ParentID, Paths) values (4, 't4', 0, ',4,'), (14, 't14', 0, ',14,')")));
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, TypeID, LeixingFlag) values "
                                    "(1, 'C1', '门店甲', 4, 1), (2, 'C2', '门店乙', 14, 1), (3, 'C3', '客户丙', 4, 3)")));
        QVERIFY(session->addOperator(QStringLiteral("scoped"), QStringLiteral("受限"), QStringLiteral("x"), 3));
        // Typeflag tells what the number in DepartID refers to: 0 a department, 1 a store, 2 a
        // partner type. The operator is thus limited to department 3, store 1 and partner type 4.
        QVERIFY(exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                                    "('scoped', 3, 0), ('scoped', 1, 1), ('scoped', 4, 2)")));
        // Documents 3, 4 and 5 each break just one scope: 3 by department 7, 4 by store 2, 5 by a
        // partner of type 14. If one of the three conditions were lost, its document would turn up
        // in the list. Document 6 has a partner of an allowed type with another LeixingFlag.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, StoreID, DepartID, ClientID) values "
                                    "(1, 1, 1, 3, 1), (2, 1, 1, null, null), (3, 1, 1, 7, 1), (4, 1, 2, 3, 1), "
                                    "(5, 1, 1, 3, 2), (6, 1, 1, 3, 3)")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode) select g, 100 from generate_series(1, 6) g")));
        QVERIFY(session->loginAs(QStringLiteral("scoped")));
        FilterBuilder f;
        f.departScope(QStringLiteral("a")).storeScope(QStringLiteral("a")).partnerScope(PartnerKinds::NonSuppliers, QStringLiteral("a"));
        QCOMPARE(listed(f, QStringLiteral("1, 2, 3, 4, 5, 6")), (QList<int>{1, 2, 6}));
        // With the partner scope alone, 3 and 4 come back, since department and store no longer
        // count. Document 5 stays out by its partner type, and 6 because its partner, with
        // LeixingFlag 3, is not among the stores.
        FilterBuilder stores;
        stores.partnerScope(PartnerKinds::Stores, QStringLiteral("a"));
        QCOMPARE(listed(stores, QStringLiteral("1, 2, 3, 4, 5, 6")), (QList<int>{1, 2, 3, 4}));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // The three ways of assembling: values stay in the order of their places.
    void assemblies()
    {
        QVERIFY(addDocument(1, 100));
        QVERIFY(addDocument(2, 102));
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOutDetail set GoodsState = '样品' where InOutRecnum = 2")));
        // The text given to the constructor is a first condition without a value; the contains
        // below adds a second one with one value. Only goods 102, named 子类, contains 类, so
        // document 2 is the expected result.
        FilterBuilder f(QStringLiteral(" and a.InOutType = 1 "));
        f.contains(QStringLiteral("c.GoodsName"), QStringLiteral("类"));
        // placeholder: the goods state before and after the conditions
        const SqlCondition placed = f.placeholder(
            QStringLiteral("select a.InOutRecnum from StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c "
                           "where b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum "
                           "and (b.GoodsState = @GoodsState or @GoodsState = '') %s group by a.InOutRecnum"),
            QStringLiteral("样品"));
        // Two uses of @GoodsState and the one typed text at %s make three values. A name used
        // twice needs its value twice, because binding goes by position.
        QCOMPARE(placed.values.size(), 3);
        QCOMPARE(keys(placed), QList<int>{2});
        QCOMPARE(keys(FilterBuilder().placeholder(FilterBase + QStringLiteral(" and (b.GoodsState = @GoodsState or "
                                                                              "@GoodsState = '') %s order by 1"),
                                                  QString())),
                 (QList<int>{1, 2}));
        // statement lines, then wrapped with a condition on the outer columns
        const SqlCondition lines = f.statementLines(FilterBase, QStringLiteral("order by a.InOutRecnum"));
        // Pins the layout: with these two conditions and the order text, the statement has three
        // line breaks. FilterBase has none of its own.
        QCOMPARE(lines.sql.count(QLatin1Char('\n')), 3);
        QCOMPARE(keys(lines), QList<int>{2});
        FilterBuilder outer;
        // Conditions outside the wrapped statement can only use its alias aa; a, b and c are not
        // visible there. Of the keys 1 and 2, only 2 is greater than 1.
        outer.add(QStringLiteral(" and aa.InOutRecnum > ?"), {1});
        QCOMPARE(keys(FilterBuilder::wrapped(QStringLiteral("select aa.InOutRecnum"),
                                              FilterBuilder().statementLines(FilterBase), outer,
                                              QStringLiteral(" order by 1"))),
                 QList<int>{2});
    }

    // The pending list's statement: kind condition, panel, scope, order.
    void pendingStatement()
    {
        QVERIFY(addDocument(1, 100, QStringLiteral("2024-03-01")));
        QVERIFY(addDocument(2, 100, QStringLiteral("2024-03-02")));
        // A second detail line for document 2, which must still be listed only once. Document 3
        // below has type 0 and is there to be dropped by the kind condition.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode) values (2, 102)")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, StoreID) values (3, 0, 1)")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode) values (3, 100)")));
        PendingListQuery q;
        q.baseText = PendingStockHeaderText();
        // Starts with "and" because it is added to a statement that already has its where clause.
        q.kindCondition = QStringLiteral(" and InOutType = 1 ");
        q.partnerScope = PartnerKinds::NonSuppliers;
        // Document 2, dated a day later, comes before 1. No key list narrows this statement, so it
        // relies on init having removed the documents of earlier tests.
        QCOMPARE(keys(q.statement({})), (QList<int>{2, 1}));
    }
};

VELMORA_TEST_MAIN(TestFilterBuilder)
#include "tst_filterbuilder.moc"
