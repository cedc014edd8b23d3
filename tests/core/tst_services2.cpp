// Parameters, rights, query services, data scope, scoped combos and the
// picture re-encoding, against the test run's database.

#include "core/Common.h"
#include "core/DataScope.h"
#include "core/FilterBuilder.h"
#include "core/ImageCompress.h"
#include "core/MasterDataChanges.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SheetImport.h"
#include "core/Transaction.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/RequiredLists.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <utility>

namespace {

// Runs the shared routines behind the forms against one seeded database: rights, parameters, text
// conversions, transactions, data scope, the filling and reading of combos, and picture
// re-encoding. initTestCase seeds departments, operators, catalog trees, partners and stores; a
// test then logs in as an unrestricted or a restricted operator and compares lists and selections
// with those rows. The login sets the scope texts and the cached parameters in DM_data, so tests
// that change a cached parameter do it after loginAs. Rows written by one test stay for the next
// unless it deletes them, which is why the counts depend on that cleaning up. The two helpers here
// turn a combo or a query into a list that can be compared whole.
QStringList itemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

// Collects the first column of the result. A failing statement is only warned about and gives an
// empty list, so a comparison with expected rows fails; value(0) of an empty list reads as 0
// through toInt().
QVariantList queryColumn(const QString& sql)
{
    QVariantList values;
    QSqlQuery q(DM_data->db());
    if (!q.exec(sql))
        qWarning("%s", qPrintable(q.lastError().text()));
    while (q.next())
        values << q.value(0);
    return values;
}

} // namespace

// Qt Test runs the slots in the order declared here and calls a test once for each row of its
// _data slot. Rows inserted by a test must therefore bear being met again by its next data row.
class TestServices2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hasRight_data();
    void hasRight();
    void sysParams();

    void columnLetters_data();
    void columnLetters();
    void textTests_data();
    void textTests();
    void personName();
    void reportHeight();

    void openQueryRaises();
    void execQueryInsideTransaction();
    void execQueryOutsideTransaction();
    void innerStepsJoinAWholeStep_data();
    void innerStepsJoinAWholeStep();

    void scopeTexts();
    void scopeConditions();
    void treeScopes();

    void scopedCombo();
    void namesInPinyinOrder();
    void personCombo_data();
    void personCombo();
    void selectCode();
    void storedIdAndCode();
    void changesTellAfterTheCommit();
    void comboFollowsItsTable();
    void checkPersonCombo();
    void checkPersonComboOnExit();
    void personComboKeepsThePersonChosen_data();
    void personComboKeepsThePersonChosen();
    void draftRestoresThePersonChosen();
    void autoLocate();
    void textTwoItemsBear_data();
    void textTwoItemsBear();
    void dictCombo();
    void storedDictValue_data();
    void storedDictValue();
    void storedText_data();
    void storedText();
    void nullableDate();
    void masterAccountStays_data();
    void masterAccountStays();
    void carAndTypeCombos();

    void compressImage();

private:
    bool exec(const QString& sql) { return m_session->database().exec(sql); }
    // Two persons of one name in department 5 besides one of another name,
    // and one outside the scope of "scoped", once.
    bool addNamesakes()
    {
        // The callers run once per data row and the codes may be inserted only once, so the flag
        // outlives the single call. It is set before the insert, so a failed insert is reported to
        // the first caller and not repeated.
        static bool seeded = false;
        if (seeded)
            return true;
        seeded = true;
        return exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) values "
                    "('w_p1', '王明', 5, 2, 1), ('w_p2', '王明', 5, 2, 1), ('w_li', '李华', 5, 2, 1), "
                    "('w_out', '赵六', 7, 2, 1)");
    }
    // QVERIFY returns from this helper only: a failed login is recorded as a failure, but the
    // calling test goes on. Logging in reloads the cached parameters and scope texts, so values
    // set in DM_data->SysParams before it are lost.
    void loginAs(const QString& id)
    {
        QVERIFY(m_session->loginAs(id));
    }

    // Created in initTestCase and kept for the whole run; the data module, the error log and the
    // operators of the tests all come from it.
    std::unique_ptr<TestSession> m_session;
};

void TestServices2::initTestCase()
{
    m_session = std::make_unique<TestSession>();
    QVERIFY(m_session->database().isValid());
    QVERIFY(m_session->dm().db().isOpen());

    // Departments 3 and 5 of a restricted operator; 7 outside its scope.
    QVERIFY(exec("insert into Department (DepartID, DepartCode, DepartName) values "
                 "(3, 'D3', '三部'), (5, 'D5', '五部'), (7, 'D7', '七部')"));
    // "free" gets no DataGuanxia rows and is therefore unrestricted, which later shows as a scope
    // of "DepartID <> 0".
    QVERIFY(m_session->addOperator("free", "自由", "x"));
    QVERIFY(m_session->addOperator("scoped", "受限", "x", 3));
    QVERIFY(m_session->addOperator("clerk", "职员", "x"));
    // The single right of "clerk"; hasRight tests parts of this number against it.
    QVERIFY(exec("insert into UserPower (UserID, PowerID) values ('clerk', 104010)"));
    // Typeflag tells what DepartID refers to: 0 a department (3 and 5), 1 a store (2), and 2 and 3
    // node 4 in the two catalog trees seeded below.
    QVERIFY(exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                 "('scoped', 3, 0), ('scoped', 5, 0), ('scoped', 2, 1), ('scoped', 4, 2), ('scoped', 4, 3)"));

    // Catalog trees: node 4 with child 9, node 14 with child 20.
    QVERIFY(exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                 "(4, 'g4', null, ',4,'), (9, 'g9', 4, ',4,9,'), (14, 'g14', null, ',14,'), (20, 'g20', 14, ',14,20,')"));
    // The same shape of tree for partner types, so that one scope on node 4 can be checked in
    // both; here the roots have parent 0 instead of null.
    QVERIFY(exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) values "
                 "(4, 't4', 0, ',4,'), (9, 't9', 4, ',4,9,'), (14, 't14', 0, ',14,'), (20, 't20', 14, ',14,20,')"));
    // LeixingFlag separates suppliers (0), stores kept as partners (1) and customers (2). Each of
    // the first two kinds has partners both inside and outside the tree of node 4, so kind and
    // scope can be told apart in the results.
    QVERIFY(exec("insert into ClientInfo (ClientID, ClientCode, ClientName, TypeID, LeixingFlag) values "
                 "(1, 'C1', '门店甲', 4, 1), (2, 'C2', '门店乙', 9, 1), (3, 'C3', '门店丙', 14, 1), "
                 "(4, 'C4', '供应商甲', 4, 0), (5, 'C5', '客户甲', 20, 2), (6, 'C6', '供应商乙', 14, 0)"));
    // Store 2 is in the scope of "scoped" and store 1 is not.
    QVERIFY(exec("insert into YansecimaKf (StoreID, TypeCode, TypeName, TypeFlags, ZTFlags) values "
                 "(1, 'K1', '一号库', 2, 0), (2, 'K2', '二号库', 2, 0)"));
}

// ---- rights and parameters -------------------------------------------------

void TestServices2::hasRight_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("held");
    // Code 0 stands for no right being required, so an operator without UserPower rows passes.
    QTest::newRow("0 for anyone") << "free" << 0 << true;
    QTest::newRow("held code") << "clerk" << 104010 << true;
    // 1040 and 4010 both occur inside 104010. A search for the digits within a text of held codes
    // would grant them; only the whole number counts.
    QTest::newRow("prefix of a held code") << "clerk" << 1040 << false;
    QTest::newRow("suffix of a held code") << "clerk" << 4010 << false;
    QTest::newRow("not held") << "clerk" << 104050 << false;
    // The master operator passes for codes that no UserPower row seeded here gives it, in three
    // spellings of its id.
    QTest::newRow("admin") << "admin" << 999999 << true;
    QTest::newRow("ADMIN") << "ADMIN" << 104060 << true;
    QTest::newRow("Admin") << "Admin" << 801300 << true;
}

void TestServices2::hasRight()
{
    QFETCH(QString, user);
    QFETCH(int, code);
    QFETCH(bool, held);
    loginAs(user);
    QCOMPARE(HasRight(code), held);
}

void TestServices2::sysParams()
{
    // Both rows are written before the login, because the login is what reads the parameters into
    // the cache.
    QVERIFY(exec("update Sysbase set ValueInt = 1 where SysID = 15"));
    QVERIFY(exec("insert into Sysbase (SysID, Name, ValueInt) values (101, 'p101', 42)"));
    loginAs("free");
    QCOMPARE(GetSysParam(15), 1);
    // No statement of this test writes SysID 12; the 7 comes with the database that the session
    // was given.
    QCOMPARE(GetSysParam(12), 7);
    // Up to 100 the login's cache answers; above it the table, each time.
    QVERIFY(exec("update Sysbase set ValueInt = 0 where SysID = 15"));
    QVERIFY(exec("update Sysbase set ValueInt = 43 where SysID = 101"));
    // The table already says 0, and 1 is what the login had read. The next login picks up the 0,
    // so later tests start with parameter 15, the switch of the incremental search, turned off.
    QCOMPARE(GetSysParam(15), 1);
    QCOMPARE(GetSysParam(101), 43);
    // An id without a row reads as 0, and so does a negative id, which must not be used as an
    // index into the cache.
    QCOMPARE(GetSysParam(150), 0);
    QCOMPARE(GetSysParam(-1), 0);
}

// ---- small conversions -----------------------------------------------------

void TestServices2::columnLetters_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    // The letters count in base 26 without a zero digit: 26 is still one letter, Z, and 27 starts
    // again with two, AA.
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("28") << 28 << "AB";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("78") << 78 << "BZ";
    // 702 = 26 * 26 + 26 is the last column of two letters, so 703 is the first of three.
    QTest::newRow("702") << 702 << "ZZ";
    QTest::newRow("703") << 703 << "AAA";
    QTest::newRow("728") << 728 << "AAZ";
    // X is 24, F is 6 and D is 4: 24 * 676 + 6 * 26 + 4 = 16384.
    QTest::newRow("16384") << 16384 << "XFD";
    // Zero has no letters; the way back from an empty text must give 0 again.
    QTest::newRow("0") << 0 << "";
}

void TestServices2::columnLetters()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(ColumnLetters(column), letters);
    // and back
    QCOMPARE(ColumnNumberOf(letters), column);
    // Letters are read in lower case as well, although they are written in upper case.
    QCOMPARE(ColumnNumberOf(letters.toLower()), column);
}

void TestServices2::textTests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dateTime");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<bool>("real");
    QTest::addColumn<bool>("currency");
    // The four answers are independent of each other: a text can be a real and a currency amount
    // without being an integer, and a date is none of the three.
    QTest::newRow("leap day") << "2020-02-29" << true << false << false << false;
    // The shape alone is not enough: the day has to exist, so February 30 fails where February 29
    // of a leap year passes.
    QTest::newRow("no such day") << "2020-02-30" << false << false << false << false;
    QTest::newRow("short month") << "2021-3-5" << true << false << false << false;
    QTest::newRow("date and time") << "2020-02-29 13:45:10" << true << false << false << false;
    QTest::newRow("time") << "13:45" << true << false << false << false;
    QTest::newRow("other date order") << "29.02.2020" << false << false << false << false;
    QTest::newRow("slashes") << "2020/02/29" << false << false << false << false;
    // Blanks are not trimmed by these tests, neither before a date nor before a number; a caller
    // with typed text has to trim it first.
    QTest::newRow("leading blank date") << " 2020-02-29" << false << false << false << false;
    QTest::newRow("integer") << "-12" << false << true << true << true;
    QTest::newRow("leading blank integer") << " 12" << false << false << false << false;
    // 99999999999 is above 2147483647, the largest 32-bit integer, but still reads as a real and
    // as an amount.
    QTest::newRow("too big for an integer") << "99999999999" << false << false << true << true;
    QTest::newRow("decimal point") << "12.3456" << false << false << true << true;
    // Only the point is a decimal separator here, whatever the user's locale writes.
    QTest::newRow("decimal comma") << "12,5" << false << false << false << false;
    QTest::newRow("exponent") << "1e3" << false << false << true << true;
    // A valid real that lies outside the range of a currency amount, the one row where those two
    // answers differ.
    QTest::newRow("beyond money") << "1e20" << false << false << true << false;
    QTest::newRow("empty") << "" << false << false << false << false;
    QTest::newRow("letters") << "abc" << false << false << false << false;
}

void TestServices2::textTests()
{
    QFETCH(QString, text);
    QFETCH(bool, dateTime);
    QFETCH(bool, integer);
    QFETCH(bool, real);
    QFETCH(bool, currency);
    QCOMPARE(IsDateTime(text), dateTime);
    QCOMPARE(IsInteger(text), integer);
    QCOMPARE(IsFloat(text), real);
    QCOMPARE(IsCurrency(text), currency);
}

void TestServices2::personName()
{
    // The master operator goes by its person's name, the one the lists and
    // the status bar show; without a person it is still named.
    QVERIFY(exec("update DepartPeson set C_name = '系统管理员' where C_code = 'ADMIN'"));
    // The update above changes nothing when the person is missing, and this insert does nothing
    // when it exists. Together they leave the ADMIN person with this name in either case.
    QVERIFY(exec("insert into DepartPeson (C_code, C_name) select 'ADMIN', '系统管理员' "
                 "where not exists (select 1 from DepartPeson where C_code = 'ADMIN')"));
    QCOMPARE(GetPersonName("admin"), QStringLiteral("系统管理员"));
    QCOMPARE(GetPersonName("ADMIN"), QStringLiteral("系统管理员"));
    QCOMPARE(GetPersonName(" Admin "), QStringLiteral("系统管理员"));
    QVERIFY(exec("delete from DepartPeson where C_code = 'ADMIN'"));
    // Without a person row the id still gets a fixed name, a different text from the person's
    // name, so the two sources cannot be confused.
    QCOMPARE(GetPersonName("ADMIN"), QStringLiteral("管理员"));
    // The person is put back, since later tests share the table.
    QVERIFY(exec("insert into DepartPeson (C_code, C_name) values ('ADMIN', '系统管理员')"));
    QCOMPARE(GetPersonName("clerk"), QStringLiteral("职员"));
    // Person codes are found whatever their letter case, typed blanks trimmed.
    QCOMPARE(GetPersonName("CLERK"), QStringLiteral("职员"));
    QCOMPARE(GetPersonName(" Clerk "), QStringLiteral("职员"));
    // An unknown code gives an empty text, unlike the master operator's id, which has a fallback
    // name.
    QCOMPARE(GetPersonName("nobody"), QString());
    // Pasted into the statement, this text would make the condition true for all rows and return
    // somebody's name; taken as a value it matches no code.
    QCOMPARE(GetPersonName("x' or '1'='1"), QString());
}

void TestServices2::reportHeight()
{
    // ReportGao is in centimetres with four decimals and the result in units of a ten-thousandth
    // of that: 14 becomes 140000 and 29.7 becomes 297000. The largest value that fits an int is
    // 214748.3647, giving 2147483647.
    QVERIFY(exec("insert into ReportSet (ReportName, ReportGao) values "
                 "('zero.rmf', 0), ('a4.rmf', 29.7), ('roll.rmf', 14), ('blank.rmf', null), "
                 "('greatest.rmf', 214748.3647), ('beyond.rmf', 214748.3648), ('huge.rmf', 999999.9999), "
                 "('negative.rmf', -5)"));
    // A report without a row, with height 0 or with null falls back to the same default, so a
    // caller gets a usable height without checking.
    QCOMPARE(GetReportHeight("missing.rmf"), 93200);
    QCOMPARE(GetReportHeight("zero.rmf"), 93200);
    QCOMPARE(GetReportHeight("blank.rmf"), 93200);
    QCOMPARE(GetReportHeight("roll.rmf"), 140000);
    QCOMPARE(GetReportHeight("a4.rmf"), 297000);
    // beyond an int of units, or negative, the list refuses it: no height
    QCOMPARE(GetReportHeight("greatest.rmf"), MaxReportHeightUm);
    // One ten-thousandth more gives 2147483648, which no longer fits an int, so the default is
    // returned instead of a wrapped, negative height.
    QCOMPARE(GetReportHeight("beyond.rmf"), 93200);
    QCOMPARE(GetReportHeight("huge.rmf"), 93200);
    QCOMPARE(GetReportHeight("negative.rmf"), 93200);
}

// ---- running queries -------------------------------------------------------

void TestServices2::openQueryRaises()
{
    QSqlQuery q(DM_data->db());
    QVERIFY_THROWS_EXCEPTION(QueryError, OpenQuery(q, "select nothing from nowhere"));
    try {
        // Run a second time to look into the exception, which the macro above does not hand out.
        // That macro has already established that the call throws, so the checks in the handler
        // are reached.
        OpenQuery(q, "select nothing from nowhere");
    } catch (const QueryError& e) {
        QVERIFY(e.error().isValid());
        // The server's text names the relation it did not find, so what() carries the database's
        // message and not just a general one.
        QVERIFY(QString::fromUtf8(e.what()).contains("nowhere"));
    }
    q.prepare("select ClientName from ClientInfo where ClientID = :id");
    q.bindValue(":id", 2);
    // Without a statement OpenQuery runs what was prepared, with the bound values. The same query
    // object is used on purpose after its failures above.
    OpenQuery(q);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("门店乙"));
}

void TestServices2::execQueryInsideTransaction()
{
    // Emptied first, so that the texts looked for at the end can only come from this test.
    m_session->clearErrorLog();
    {
        Transaction tx(DM_data->db());
        QVERIFY(tx.isActive());
        QSqlQuery q(DM_data->db());
        QVERIFY(q.exec("insert into ReportSet (ReportName) values ('tx1.rmf')"));
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, at least to a savepoint. ExecQuery fails here without leaving the transaction in
        // that state.
        QVERIFY(!ExecQuery(q, "update NoSuchTable set x = 1"));
        // The transaction still works and keeps what it did before.
        QVERIFY(q.exec("insert into ReportSet (ReportName) values ('tx2.rmf')"));
        QVERIFY(ExecQuery(q, "update ReportSet set PxFlag = 1 where ReportName = 'tx1.rmf'"));
        QVERIFY(tx.commit());
    }
    // Both rows count: tx1 was written before the failure and tx2 after it.
    QCOMPARE(queryColumn("select count(*) from ReportSet where ReportName in ('tx1.rmf', 'tx2.rmf')").value(0).toInt(), 2);
    QCOMPARE(queryColumn("select PxFlag from ReportSet where ReportName = 'tx1.rmf'").value(0).toInt(), 1);

    const QString text = m_session->errorLog();
    // In lower case because PostgreSQL folds unquoted names, so NoSuchTable appears in its message
    // as nosuchtable.
    QVERIFY(text.contains("nosuchtable"));
    QVERIFY(text.contains("ExecQuery"));
}

// A step run whole: the steps inside it join its transaction, and when one
// of them fails nothing of the whole is committed, even if the outer step
// goes on as if it had not; a write that may fail alone (ExecQuery) keeps
// its own savepoint.  After it, an ordinary step nests with savepoints again.
void TestServices2::innerStepsJoinAWholeStep_data()
{
    QTest::addColumn<QString>("inner");  // the inner step's statement; empty: it refuses
    QTest::addColumn<bool>("innerSucceeds");
    QTest::addColumn<bool>("nonFatalFailure");
    QTest::addColumn<bool>("committed");
    QTest::newRow("inner writes") << "insert into ReportSet (ReportName) values ('whole2.rmf')" << true << false << true;
    // The inner step returns false without running a statement, so no SQL error exists. The whole
    // must be given up all the same.
    QTest::newRow("inner refuses") << "" << false << false << false;
    QTest::newRow("inner statement fails") << "update NoSuchTable set x = 1" << false << false << false;
    // ExecQuery fails in the outer step before the inner one runs. Its failure is confined to its
    // savepoint, so the two inserts are still committed.
    QTest::newRow("non-fatal write fails") << "insert into ReportSet (ReportName) values ('whole2.rmf')" << true << true
                                           << true;
}

void TestServices2::innerStepsJoinAWholeStep()
{
    QFETCH(QString, inner);
    QFETCH(bool, innerSucceeds);
    QFETCH(bool, nonFatalFailure);
    QFETCH(bool, committed);
    QSqlDatabase db = DM_data->db();
    // Each data row starts without "whole" rows, also when the one before stopped at a failed
    // check.
    QVERIFY(QSqlQuery(db).exec("delete from ReportSet where ReportName like 'whole%'"));
    QSqlError error;
    // Noted inside the step and checked after it: QVERIFY leaves its function with a plain return,
    // which does not fit a lambda that returns bool.
    bool innerAsExpected = false;
    const bool done = RunWholeInTransaction(db, [&](QSqlError&) {
        QSqlQuery q(db);
        if (!q.exec("insert into ReportSet (ReportName) values ('whole1.rmf')"))
            return false;
        // ExecQuery is expected to fail; should it succeed, the step is given up and the
        // comparison of the result shows it.
        if (nonFatalFailure && ExecQuery(q, "update NoSuchTable set x = 1"))
            return false;
        const bool innerDone = RunInTransaction(db, [&](QSqlError& e) {
            QSqlQuery i(db);
            if (inner.isEmpty())
                return false;
            const bool ok = i.exec(inner);
            // Copied on success too, where it is an invalid error; only the returned value decides
            // whether the inner step failed.
            e = i.lastError();
            return ok;
        });
        innerAsExpected = innerDone == innerSucceeds;
        // Success is reported even after a failed inner step, to show that the outer step cannot
        // commit by ignoring it.
        return true;  // goes on either way
    }, &error, 1);
    QVERIFY(innerAsExpected);
    QCOMPARE(done, committed);
    // An error is given exactly when nothing was committed, also for the inner step that refused
    // without an SQL error of its own.
    QCOMPARE(error.isValid(), !committed);
    // Either whole1 and whole2 are both there or neither is; a count of 1 would mean that half of
    // the step was kept.
    QCOMPARE(queryColumn("select count(*) from ReportSet where ReportName like 'whole%'").value(0).toInt(),
             committed ? 2 : 0);
    // Whatever the outcome, the connection must be free of a transaction, or the next step would
    // nest in a leftover one.
    QVERIFY(!Transaction::isOpen(db));

    // an ordinary step afterwards: a failing inner step fails alone
    QVERIFY(RunInTransaction(db, [&](QSqlError&) {
        QSqlQuery q(db);
        // The result is dropped on purpose. The insert after it works only because the inner
        // failure was rolled back to its own savepoint.
        RunInTransaction(db, [&](QSqlError&) { return QSqlQuery(db).exec("update NoSuchTable set x = 1"); });
        return q.exec("insert into ReportSet (ReportName) values ('whole3.rmf')");
    }));
    QCOMPARE(queryColumn("select count(*) from ReportSet where ReportName = 'whole3.rmf'").value(0).toInt(), 1);
    QVERIFY(QSqlQuery(db).exec("delete from ReportSet where ReportName like 'whole%'"));
}

void TestServices2::execQueryOutsideTransaction()
{
    MessageRecorder messages;
    m_session->clearErrorLog();
    QSqlQuery q(DM_data->db());
    // 'x' is no number for ReportGao, so the server refuses the row; the failure has to show in
    // the return value and the error log alone.
    QVERIFY(!ExecQuery(q, "insert into ReportSet (ReportName, ReportGao) values ('bad.rmf', 'x')"));
    QVERIFY(messages.messages().isEmpty());  // no message box for an ignored failure
    QCOMPARE(queryColumn("select count(*) from ReportSet where ReportName = 'bad.rmf'").value(0).toInt(), 0);
    QVERIFY(!m_session->errorLog().isEmpty());

    // A prepared statement with bound values.
    q.prepare("insert into ReportSet (ReportName, ReportGao) values (:name, :h)");
    // The apostrophe would end a quoted literal; as a bound value it is stored as it is, and the
    // height is found under the same name.
    q.bindValue(":name", "it's.rmf");
    q.bindValue(":h", 10.5);
    QVERIFY(ExecQuery(q));
    // 10.5 cm in units of a ten-thousandth: 105000.
    QCOMPARE(GetReportHeight("it's.rmf"), 105000);
}

// ---- data scope ------------------------------------------------------------

void TestServices2::scopeTexts()
{
    loginAs("free");
    // No rows in DataGuanxia give a condition that still excludes id 0, not an empty text, so it
    // can be joined with "and" like a restricted one.
    QCOMPARE(DM_data->DepartScope, QStringLiteral("DepartID <> 0"));
    QCOMPARE(DM_data->StoreScope, QStringLiteral("StoreID <> 0"));
    loginAs("scoped");
    // The ids are those seeded with Typeflag 0, and for the stores the one seeded with Typeflag 1.
    QCOMPARE(DM_data->DepartScope, QStringLiteral("DepartID IN (3,5)"));
    QCOMPARE(DM_data->StoreScope, QStringLiteral("StoreID IN (2)"));
    // Node 14 is outside the scope although its digits contain the 4 that is inside.
    QVERIFY(!DM_data->GoodsScope.contains(",14,"));
}

void TestServices2::scopeConditions()
{
    loginAs("scoped");
    // The condition starts with " and ", so it can be appended to a statement that already has a
    // where clause. Rows without a department are let through by the "is null" part.
    QCOMPARE(DepartScopeCondition(), QStringLiteral(" and (DepartID IN (3,5) or DepartID is null)"));
    // The alias has to stand before both uses of the column, or a join of two tables having a
    // DepartID would be ambiguous.
    QCOMPARE(DepartScopeCondition("a"), QStringLiteral(" and (a.DepartID IN (3,5) or a.DepartID is null)"));
    QCOMPARE(StoreScopeCondition("b"), QStringLiteral(" and (b.StoreID IN (2) or b.StoreID is null)"));
    QVERIFY(GoodsScopeCondition("c").startsWith(" and c.MuluID in ("));
    // An empty scope text becomes a condition that no row meets. Leaving it out would list
    // everything to an operator whose scope is not known.
    QCOMPARE(ScopeCondition(QString()), QStringLiteral(" and 1 = 0"));
    {
        // a caller without a session (no one logged in) lists nothing
        TDM_data* const session = std::exchange(DM_data, nullptr);
        // Restores the session even when one of the comparisons below fails and returns early; the
        // tests after it all depend on DM_data.
        const auto restore = qScopeGuard([session] { DM_data = session; });
        for (const QString& condition :
             {DepartScopeCondition("a"), StoreScopeCondition(), GoodsScopeCondition("c"),
              PartnerScopeCondition(PartnerKinds::Any), PartnerScopeCondition(PartnerKinds::Suppliers)})
            QCOMPARE(condition, QStringLiteral(" and 1 = 0"));
        QCOMPARE(FilterBuilder().ownDocuments(QStringLiteral("a.ZDMan")).conditions().sql, QStringLiteral(" and 1 = 0"));
    }

    // Rows without a department stay listed; departments outside the scope do not.
    QVERIFY(m_session->addOperator("nodept", "无部门", "x"));
    QVERIFY(m_session->addOperator("dept7", "七部人", "x", 7));
    QVERIFY(m_session->addOperator("dept5", "五部人", "x", 5));
    const QVariantList codes = queryColumn("select C_code from DepartPeson where C_code in ('nodept', 'dept7', 'dept5')"
                                           + DepartScopeCondition() + " order by C_code");
    // dept7 is dropped as its department 7 is not in (3,5); nodept stays because its department is
    // null.
    QCOMPARE(codes, (QVariantList{"dept5", "nodept"}));
    const QVariantList aliased = queryColumn("select a.C_code from DepartPeson a where a.C_code in ('nodept', 'dept7', 'dept5')"
                                             + DepartScopeCondition("a") + " order by a.C_code");
    // The same rows must come out with a table alias as without one.
    QCOMPARE(aliased, codes);

    loginAs("free");
    // For the unrestricted operator "DepartID <> 0" alone would drop the null department; the "is
    // null" part brings nodept in as the third row.
    QCOMPARE(queryColumn("select C_code from DepartPeson where C_code in ('nodept', 'dept7', 'dept5')"
                         + DepartScopeCondition() + " order by C_code").size(), 3);
}

void TestServices2::treeScopes()
{
    // Node 4 takes its subtree (9) and not node 14 or its child 20.
    loginAs("scoped");
    QCOMPARE(queryColumn("select c.MuluID from GoodsMulu c where 1 = 1" + GoodsScopeCondition("c") + " order by c.MuluID"),
             (QVariantList{4, 9}));
    // Types 4 and 9 are in scope, which admits partners 1, 2 and 4. Partners 3 and 6 have type 14
    // and partner 5 has type 20, a child of 14.
    QCOMPARE(queryColumn("select ClientID from ClientInfo where 1 = 1"
                         + PartnerScopeCondition(PartnerKinds::Any) + " order by ClientID"),
             (QVariantList{1, 2, 4}));
    // Kind and scope are combined: of the suppliers 4 and 6 only 4 has a type inside the scope.
    QCOMPARE(queryColumn("select ClientID from ClientInfo where 1 = 1"
                         + PartnerScopeCondition(PartnerKinds::Suppliers) + " order by ClientID"),
             (QVariantList{4}));
    QCOMPARE(queryColumn("select ClientID from ClientInfo where 1 = 1"
                         + PartnerScopeCondition(PartnerKinds::NonSuppliers) + " order by ClientID"),
             (QVariantList{1, 2}));
    loginAs("free");
    QCOMPARE(queryColumn("select c.MuluID from GoodsMulu c where 1 = 1" + GoodsScopeCondition("c")).size(), 4);
}

// ---- combos ----------------------------------------------------------------

void TestServices2::scopedCombo()
{
    ScopedComboBox combo;
    loginAs("free");
    // Kind 0 lists stores as partners only, even for an unrestricted operator.
    FillScopedCombo(&combo, sckStorePartners, "全部");
    // The leading text and the three partners with LeixingFlag 1; suppliers and the customer are
    // left out.
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("全部"));
    for (int id : {1, 2, 3})
        QVERIFY(ComboIndexOfID(&combo, id) > 0);
    // Filling selects nothing, not even the leading text, so a form has to choose its starting
    // item itself.
    QCOMPARE(combo.currentIndex(), -1);
    // -1 means that nothing is selected, while the 0 checked below means that the leading item is.
    // A caller has to keep the two apart.
    QCOMPARE(ComboSelectedID(&combo), -1);
    combo.setCurrentIndex(0);
    QCOMPARE(ComboSelectedID(&combo), 0);  // the leading item carries no id
    combo.setCurrentIndex(ComboIndexOfID(&combo, 3));
    QCOMPARE(combo.currentText(), QStringLiteral("门店丙"));
    QCOMPARE(ComboSelectedID(&combo), 3);
    QCOMPARE(ComboIndexOfID(&combo, 4), -1);

    loginAs("scoped");
    FillScopedCombo(&combo, sckStorePartners);
    // Partner 3 has type 14 and drops out for the restricted operator; no leading text was asked
    // for this time.
    QCOMPARE(combo.count(), 2);
    QVERIFY(ComboIndexOfID(&combo, 1) >= 0 && ComboIndexOfID(&combo, 2) >= 0);

    FillScopedCombo(&combo, sckSuppliersAndStores);
    // Stores 1 and 2 together with supplier 4, the only supplier in scope.
    QCOMPARE(combo.count(), 3);
    QVERIFY(ComboIndexOfID(&combo, 4) >= 0);

    // The extra condition is appended to the statement and so has to bring its own " and ". It
    // narrows the scope and does not replace it: supplier 6 still stays out.
    FillScopedCombo(&combo, sckPartners, {}, " and LeixingFlag = 0");
    QCOMPARE(itemTexts(combo), QStringList{"供应商甲"});

    FillScopedCombo(&combo, sckDepartments);
    QCOMPARE(itemTexts(combo), (QStringList{"三部", "五部"}));
    FillScopedCombo(&combo, sckDepartments, {}, " and DepartID > 3");
    QCOMPARE(itemTexts(combo), QStringList{"五部"});

    FillScopedCombo(&combo, sckStores, "请选择");
    QCOMPARE(itemTexts(combo), (QStringList{"请选择", "二号库"}));
    // Position 1 holds store 2: the position in the list and the id of the row are different
    // things, shifted here by the leading text.
    QCOMPARE(ComboItemID(&combo, 1), 2);

    // A failing fill raises and leaves the combo as it was.
    QVERIFY_THROWS_EXCEPTION(QueryError, FillScopedCombo(&combo, sckDepartments, {}, " and NoColumn = 1"));
    // Still the leading text and the one store of the previous fill: the list is not emptied
    // before the query has succeeded.
    QCOMPARE(combo.count(), 2);
}

// The database sorts Chinese names in pinyin order, as users expect.
void TestServices2::namesInPinyinOrder()
{
    // "overriding system value" stores the ids given here in place of generated ones. The common
    // code prefix keeps the other partners out of the list.
    QVERIFY(exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
                 "values (901, 'PY1', '上海', 2), (902, 'PY2', '北京', 2), (903, 'PY3', '广州', 2)"));
    loginAs("free");
    ScopedComboBox combo;
    FillScopedCombo(&combo, sckPartners, {}, " and ClientCode like 'PY%'");
    // By pinyin this is Beijing, Guangzhou, Shanghai. Sorted by character code, 上 (U+4E0A) would
    // come before 北 (U+5317), so a plain collation fails here.
    QCOMPARE(itemTexts(combo), (QStringList{"北京", "广州", "上海"}));
    // Removed again, as other tests count the partners.
    QVERIFY(exec("delete from ClientInfo where ClientCode like 'PY%'"));
}

void TestServices2::personCombo_data()
{
    // Lets the role filter be switched off through system parameter 3; with 1 the kind no longer
    // matters.
    QTest::addColumn<int>("ignoreRoles");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("inactive");
    QTest::addColumn<QStringList>("codes");
    // The kind selects a bit of UserClass: kind 1 matches bit 2, which is set in 2 (r_sales) and
    // in 3 (r_both), while 1 and 128 lack it.
    QTest::newRow("salesmen") << 0 << 1 << false << false << QStringList{"r_sales", "r_both"};
    QTest::newRow("drivers") << 0 << 0 << false << false << QStringList{"r_both", "r_driver"};
    // Kind 7 matches the bit 128. The blank item comes first and has an empty code.
    QTest::newRow("technicians, blank first") << 0 << 7 << true << false << QStringList{"", "r_tech"};
    QTest::newRow("salesmen with inactive") << 0 << 1 << false << true
                                            << QStringList{"r_sales", "r_both", "r_gone"};
    // r_gone stays out here too: ignoring the roles does not bring in inactive persons.
    QTest::newRow("every role by parameter") << 1 << 1 << false << false
                                             << QStringList{"r_sales", "r_both", "r_driver", "r_tech"};
    // No role belongs to kind 8, and the list is then not filtered by role, where a strict bit
    // test would leave it empty.
    QTest::newRow("no role kind") << 0 << 8 << false << false
                                  << QStringList{"r_sales", "r_both", "r_driver", "r_tech"};
}

void TestServices2::personCombo()
{
    QFETCH(int, ignoreRoles);
    QFETCH(int, kind);
    QFETCH(bool, blank);
    QFETCH(bool, inactive);
    QFETCH(QStringList, codes);

    // This function runs once per data row, but the persons may be inserted only once.
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        // Persons of department 5, sorted by name: 乙 sales, 丙 both, 丁 driver, 戊 technician, 己 inactive.
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) values "
                     "('r_sales', 'a乙', 5, 2, 1), ('r_both', 'b丙', 5, 3, 1), ('r_driver', 'c丁', 5, 1, 1), "
                     "('r_tech', 'd戊', 5, 128, 1), ('r_gone', 'e己', 5, 2, 0), ('r_out', 'f庚', 7, 2, 1)"));
    }
    loginAs("scoped");
    // Set in the cache after the login, because the login fills the cache from the table.
    DM_data->SysParams[3] = ignoreRoles;
    ScopedComboBox combo;
    // The statement receives r\_%, in which the backslash makes the underscore an ordinary
    // character. Without it the underscore would match any letter, and persons seeded elsewhere
    // could slip in.
    FillPersonCombo(&combo, kind, " and C_code like 'r\\_%'", blank, inactive);
    QStringList got;
    for (int i = 0; i < combo.count(); ++i)
        got << ComboItemCode(&combo, i);
    // r_out is expected in no row: department 7 is outside the scope of "scoped", whatever the
    // role or the parameter.
    QCOMPARE(got, codes);
    if (blank)
        QCOMPARE(combo.itemText(0), QString());
    else
        QCOMPARE(combo.itemText(0), GetPersonName(codes.first()));
}

void TestServices2::selectCode()
{
    loginAs("scoped");
    DM_data->SysParams[3] = 1;
    ScopedComboBox combo;
    FillPersonCombo(&combo, 1, " and C_code like 'r\\_%'", true);
    ComboSelectCode(&combo, "r_driver");
    QCOMPARE(combo.currentText(), QStringLiteral("c丁"));
    QCOMPARE(ComboSelectedCode(&combo), QStringLiteral("r_driver"));
    // Typed text that no longer names the selected item selects nothing.
    ScopedComboBox typed(nullptr, ScopedComboBox::Typing::Person);
    FillPersonCombo(&typed, 1, " and C_code like 'r\\_%'");
    ComboSelectCode(&typed, "r_driver");
    typed.setEditText("c丁x");
    // The item may still be the current one internally; reading the choice compares it with the
    // text, so that a record is not saved with a person the user has typed over.
    QCOMPARE(ComboSelectedCode(&typed), QString());
    QCOMPARE(ComboSelectedID(&typed), -1);
    // An empty code clears the selection even though the list has a blank item with an empty code.
    ComboSelectCode(&combo, "");
    QCOMPARE(combo.currentIndex(), -1);
    ComboSelectCode(&combo, "r_out");  // not listed
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(ComboSelectedCode(&combo), QString());
}

// A stored id or code the list lacks keeps an item of its own, so that it is
// read back as stored; nothing stored selects nothing.
void TestServices2::storedIdAndCode()
{
    loginAs("scoped");
    DM_data->SysParams[3] = 1;
    ScopedComboBox persons;
    FillPersonCombo(&persons, 1, " and C_code like 'r\\_%'", true);
    // The person is listed, so the name handed in as a substitute is not shown.
    ComboShowStoredCode(&persons, "r_driver", "ignored");
    QCOMPARE(persons.currentText(), QStringLiteral("c丁"));
    const int listed = persons.count();
    // The substitute name is shown for the added item while its code remains the stored one, so
    // saving the record again does not lose the person.
    ComboShowStoredCode(&persons, "gone", QStringLiteral("离职员工"));
    QCOMPARE(persons.count(), listed + 1);
    QCOMPARE(persons.currentText(), QStringLiteral("离职员工"));
    QCOMPARE(ComboSelectedCode(&persons), QStringLiteral("gone"));
    // An empty code selects nothing, although a name comes with it.
    ComboShowStoredCode(&persons, "", "x");
    QCOMPARE(persons.currentIndex(), -1);

    QComboBox types;
    AddComboItem(&types, QStringLiteral("普通"), 1);
    ComboShowStoredID(&types, 1, {});
    QCOMPARE(types.currentText(), QStringLiteral("普通"));
    // Without a name to show, the added item shows the number itself, so the user still sees that
    // something is stored.
    ComboShowStoredID(&types, 7, {});
    QCOMPARE(types.currentText(), QStringLiteral("7"));
    QCOMPARE(ComboSelectedID(&types), 7);
    // NULL and 0 both mean that nothing is stored. The name passed along must not create an item
    // for them.
    for (const QVariant& none : {QVariant(QMetaType(QMetaType::Int)), QVariant(0)}) {
        ComboShowStoredID(&types, none, QStringLiteral("无"));
        QCOMPARE(types.currentIndex(), -1);
    }
}

// A change is told once the outermost transaction commits, once per table;
// a rolled-back one is never told.
void TestServices2::changesTellAfterTheCommit()
{
    QSignalSpy told(MasterDataNotifier::instance(), &MasterDataNotifier::changed);
    QSqlDatabase db = DM_data->db();
    {
        Transaction tx(db);
        MasterDataChanged(db, StoreTable);
        {
            Transaction inner(db);
            MasterDataChanged(db, StoreTable);
            MasterDataChanged(db, PersonTable);
            // The inner commit only ends its part of the outer transaction; the outer one could
            // still be rolled back, so nothing is told yet.
            QVERIFY(inner.commit());
        }
        QCOMPARE(told.count(), 0);
        QVERIFY(tx.commit());
    }
    // Three changes were reported, two of them for the store table, and each table is told once.
    QCOMPARE(told.count(), 2);
    // The tables are told in the order in which they were first reported.
    QCOMPARE(told.at(0).at(0).toString(), StoreTable);
    QCOMPARE(told.at(1).at(0).toString(), PersonTable);
    told.clear();
    {
        // Leaving the block without commit rolls the transaction back, and the noted change is
        // dropped with it.
        Transaction tx(db);
        MasterDataChanged(db, StoreTable);
    }
    QCOMPARE(told.count(), 0);
    // With no transaction open the change is already final and is told at once.
    MasterDataChanged(db, StoreTable);
    QCOMPARE(told.count(), 1);
}

// A filled combo reads its list again when its table changes: the chosen
// row stays chosen (no change signal), typed text stays, a chosen row that
// is gone leaves it blank; a selection of a row it lacks reads it too.
void TestServices2::comboFollowsItsTable()
{
    loginAs("free");
    // Three cases side by side: a combo with a chosen row, one with typed text that names no row,
    // and one filled from another table.
    ScopedComboBox stores(nullptr, ScopedComboBox::Typing::Text);
    ScopedComboBox typed(nullptr, ScopedComboBox::Typing::Text);
    ScopedComboBox partners;
    FillScopedCombo(&stores, sckStores);
    FillScopedCombo(&typed, sckStores);
    FillScopedCombo(&partners, sckStorePartners);
    stores.setCurrentIndex(ComboIndexOfID(&stores, 2));
    typed.setEditText(QStringLiteral("二号"));
    const int partnerCount = partners.count();
    // Attached after the selection above, so that it counts only signals caused by the refill.
    QSignalSpy changed(&stores, &QComboBox::currentIndexChanged);

    QVERIFY(exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (30, 'K0', '〇号库')"));
    MasterDataChanged(DM_data->db(), StoreTable);
    // The two seeded stores and the new one. The statement alone tells no combo; the call before
    // this line does.
    QCOMPARE(stores.count(), 3);
    QVERIFY(ComboIndexOfID(&stores, 30) >= 0);
    QCOMPARE(ComboSelectedID(&stores), 2);
    // A refill must be silent while the chosen row still exists, or a form would take it for a
    // choice of the user.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(typed.currentIndex(), -1);
    QCOMPARE(typed.currentText(), QStringLiteral("二号"));
    // This list comes from the partners, so a change of the store table leaves it alone.
    QCOMPARE(partners.count(), partnerCount);

    // added at another workstation: unknown until a selection names it
    QVERIFY(exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (31, 'K9', '九号库')"));
    // Looking up an index searches only the items present and does not go to the database.
    QCOMPARE(ComboIndexOfID(&stores, 31), -1);
    // Selecting an id that is missing reads the list again before giving up, and so finds the row
    // nobody told this combo about.
    ComboSelectID(&stores, 31);
    QCOMPARE(stores.currentText(), QStringLiteral("九号库"));
    // Still missing after the list was read again, so the earlier selection is cleared and not
    // kept by mistake.
    ComboSelectID(&stores, 99);
    QCOMPARE(stores.currentIndex(), -1);

    stores.setCurrentIndex(ComboIndexOfID(&stores, 30));
    QVERIFY(exec("delete from YansecimaKf where StoreID in (30, 31)"));
    MasterDataChanged(DM_data->db(), StoreTable);
    // The chosen store 30 is gone, so the refill must not move on to a neighbour: index and text
    // are both empty.
    QCOMPARE(stores.currentIndex(), -1);
    QCOMPARE(stores.currentText(), QString());
    QCOMPARE(stores.count(), 2);
}

void TestServices2::checkPersonCombo()
{
    loginAs("scoped");
    DM_data->SysParams[3] = 1;
    QWidget form;
    auto* combo = new ScopedComboBox(&form, ScopedComboBox::Typing::Person);
    new QHBoxLayout(&form);
    form.layout()->addWidget(combo);
    form.show();
    // Keyboard focus exists only in an active window, and the checks of hasFocus below need it.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    FillPersonCombo(combo, 1, " and C_code like 'r\\_%'", true);
    combo->setFocus();

    MessageRecorder messages;
    combo->setEditText("b丙");  // a listed name
    CheckPersonCombo(combo);
    QCOMPARE(ComboSelectedCode(combo), QStringLiteral("r_both"));
    // The tool tip carries the code, which tells apart persons of the same name.
    QCOMPARE(combo->toolTip(), QStringLiteral("r_both"));

    // The selection is cleared before each typed text, so that a success cannot be left over from
    // the step before.
    combo->setCurrentIndex(-1);
    combo->setEditText("r_tech");  // a listed person's code
    // A typed code is accepted in place of a name and is replaced by the person's name in the box.
    CheckPersonCombo(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("d戊"));
    QCOMPARE(ComboSelectedCode(combo), QStringLiteral("r_tech"));
    QCOMPARE(combo->toolTip(), QStringLiteral("r_tech"));
    QVERIFY(messages.messages().isEmpty());

    combo->setCurrentIndex(-1);
    // The letter case of a code is ignored, and the code read back is the stored spelling, not the
    // typed one.
    combo->setEditText("R_TECH");  // the code in another letter case
    CheckPersonCombo(combo);
    QCOMPARE(ComboSelectedCode(combo), QStringLiteral("r_tech"));
    ComboSelectCode(combo, "R_Both");
    QCOMPARE(ComboSelectedCode(combo), QStringLiteral("r_both"));
    QVERIFY(messages.messages().isEmpty());

    // An unknown name, a code of a person outside the scope and a text of blanks alone are refused
    // alike; the second must not be found through the database behind the list.
    for (const QString& text : {QStringLiteral("无此人"), QStringLiteral("r_out"), QStringLiteral("   ")}) {
        messages.clear();
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        CheckPersonCombo(combo);
        QCOMPARE(messages.texts(), QStringList{"此人员不存在!"});
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(messages.last().icon, MsgIcon::Information);
        // The refused text is removed and the focus stays, so the user can type again at once.
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->hasFocus());
    }

    // An empty text is no lookup of the blank item.
    messages.clear();
    // The box may be left empty without a message, and the result is nothing selected, not the
    // blank item, which would read as 0.
    combo->setEditText(QString());
    CheckPersonCombo(combo);
    QVERIFY(messages.messages().isEmpty());
    QCOMPARE(ComboSelectedID(combo), -1);
}

void TestServices2::checkPersonComboOnExit()
{
    loginAs("scoped");
    DM_data->SysParams[3] = 1;
    QWidget form;
    auto* combo = new ScopedComboBox(&form, ScopedComboBox::Typing::Person);
    auto* next = new QLineEdit(&form);
    auto* layout = new QHBoxLayout(&form);
    layout->addWidget(combo);
    layout->addWidget(next);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    FillPersonCombo(combo, 1, " and C_code like 'r\\_%'");

    MessageRecorder messages;
    combo->setFocus();
    QVERIFY(combo->hasFocus());
    combo->setEditText("nobody");
    // Moving the focus away is what starts the check here; the test does not call it itself.
    next->setFocus();
    QCOMPARE(messages.texts(), QStringList{"此人员不存在!"});
    // The combo takes the focus back after refusing the name, so the user cannot go on with an
    // unknown person.
    QVERIFY(combo->hasFocus());
    QCOMPARE(combo->currentText(), QString());

    messages.clear();
    // Typed key by key, as a user would, after the refusal has emptied the box. The code is
    // accepted on leaving, and this time the focus moves on.
    QTest::keyClicks(combo, "r_sales");
    next->setFocus();
    QVERIFY(messages.messages().isEmpty());
    QVERIFY(next->hasFocus());
    QCOMPARE(combo->currentText(), QStringLiteral("a乙"));
    QCOMPARE(ComboSelectedCode(combo), QStringLiteral("r_sales"));
}

void TestServices2::personComboKeepsThePersonChosen_data()
{
    QTest::addColumn<QString>("chosen");  // the item picked before (a code), or none
    QTest::addColumn<QVariant>("typed");  // typed over it; null: the pick shown as it is
    QTest::addColumn<QString>("code");    // the person chosen on leaving
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    // An invalid QVariant means that the text is not touched, as opposed to an empty text, which
    // is typed over the pick.
    const QVariant asShown;
    const QString refusedName = QStringLiteral("有多名人员叫此名字，请输入人员编号或从列表中选择!");
    const QString unknown = QStringLiteral("此人员不存在!");
    // Both picks show the same text, so the name alone cannot tell them apart; the check has to
    // keep the selected item and not look up the first match.
    QTest::newRow("second namesake picked") << "w_p2" << asShown << "w_p2" << "王明" << "";
    QTest::newRow("first namesake picked") << "w_p1" << asShown << "w_p1" << "王明" << "";
    QTest::newRow("code of the second namesake") << "" << QVariant("w_p2") << "w_p2" << "王明" << "";
    // Typing a code replaces the earlier pick, even when the new person bears the same name as the
    // old one.
    QTest::newRow("code typed over the first") << "w_p1" << QVariant("W_P2") << "w_p2" << "王明" << "";
    QTest::newRow("name of one person") << "" << QVariant("李华") << "w_li" << "李华" << "";
    QTest::newRow("name of one typed over a pick") << "w_p2" << QVariant("李华") << "w_li" << "李华" << "";
    // With two persons to choose from, the check refuses and does not take the first, and its
    // message differs from that for an unknown name.
    QTest::newRow("name two persons bear") << "" << QVariant("王明") << "" << "" << refusedName;
    QTest::newRow("shared name typed over a pick") << "w_li" << QVariant("王明") << "" << "" << refusedName;
    // Emptying the box withdraws the pick without a message.
    QTest::newRow("empty box") << "w_p2" << QVariant("") << "" << "" << "";
    QTest::newRow("neither name nor code") << "" << QVariant("无此人") << "" << "" << unknown;
    // w_out exists but belongs to department 7, outside the scope, and gets the same message as an
    // unknown person.
    QTest::newRow("code of a person not listed") << "w_p2" << QVariant("w_out") << "" << "" << unknown;
}

void TestServices2::personComboKeepsThePersonChosen()
{
    QFETCH(QString, chosen);
    QFETCH(QVariant, typed);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QVERIFY(addNamesakes());
    loginAs("scoped");
    DM_data->SysParams[3] = 1;
    QWidget form;
    auto* combo = new ScopedComboBox(&form, ScopedComboBox::Typing::Person);
    new QHBoxLayout(&form);
    form.layout()->addWidget(combo);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    FillPersonCombo(combo, 1, " and C_code like 'w\\_%'", true);
    // The blank item and three persons of department 5; w_out is not among them.
    QCOMPARE(combo->count(), 4);
    combo->setFocus();
    // An empty code leaves the combo without a selection, which is the case of nothing picked
    // before.
    ComboSelectCode(combo, chosen);
    if (!typed.isNull())
        combo->setEditText(typed.toString());

    // Set up after the fill and the selection, so only messages of the check itself are recorded.
    MessageRecorder messages;
    CheckPersonCombo(combo);
    QCOMPARE(ComboSelectedCode(combo), code);
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!code.isEmpty())
        QCOMPARE(combo->toolTip(), code);
    // The check was called directly and not by a change of focus, and it must not move the focus
    // either way.
    QVERIFY(combo->hasFocus());
}

// A dialog closed for want of a list entry and opened again shows the
// person chosen, not the first of his name.
void TestServices2::draftRestoresThePersonChosen()
{
    QVERIFY(addNamesakes());
    loginAs("scoped");
    DM_data->SysParams[3] = 1;
    // Builds the dialog afresh, with the same object name and the same list, as opening it a
    // second time would.
    const auto open = [] {
        auto form = std::make_unique<QWidget>();
        auto* combo = new ScopedComboBox(form.get(), ScopedComboBox::Typing::Person);
        combo->setObjectName(QStringLiteral("CmbSellMan"));
        FillPersonCombo(combo, 1, " and C_code like 'w\\_%'", true);
        return form;
    };
    auto form = open();
    ComboSelectCode(form->findChild<QComboBox*>(), QStringLiteral("w_p2"));
    FormDrafts::keep(QStringLiteral("namesakes"), form.get());
    // The first form is destroyed by this assignment, so the restored choice can come only from
    // the draft that was kept.
    form = open();
    QVERIFY(FormDrafts::restore(QStringLiteral("namesakes"), form.get()));
    // The draft has to hold the code: both namesakes show the same text, and restoring by text
    // would select w_p1.
    QCOMPARE(ComboSelectedCode(form->findChild<QComboBox*>()), QStringLiteral("w_p2"));
}

// A typed box whose list holds two items of one text (persons 王明, the
// departments 五部 3 and 8), the incremental search off and on and run on
// what is typed: the shared text committed by an input method, pasted or
// ended by Enter is refused on leaving the box, choosing neither item; an
// item picked from the list stays chosen, also when its own text is typed
// over it again.
void TestServices2::textTwoItemsBear_data()
{
    QTest::addColumn<int>("search");
    QTest::addColumn<bool>("persons");   // else departments
    QTest::addColumn<QString>("picked"); // first picked from the list (code or id), or nothing
    QTest::addColumn<QString>("how");    // committed, pasted, entered (committed, Enter), picked
    QTest::addColumn<QString>("text");   // what is entered; the code or id of the item picked
    QTest::addColumn<QString>("chosen"); // the code or id chosen on leaving; empty: refused
    // Each case runs with the search off and on, since the search selects an item by itself while
    // the user types and could hide that the text is shared.
    for (int search : {0, 1}) {
        SearchRow("王明 committed", search) << true << "" << "committed" << "王明" << "";
        SearchRow("王明 pasted", search) << true << "" << "pasted" << "王明" << "";
        SearchRow("王明 entered", search) << true << "" << "entered" << "王明" << "";
        SearchRow("second 王明 picked", search) << true << "" << "picked" << "w_p2" << "w_p2";
        // The text does not change when the same name is pasted over the pick, so the pick made
        // before still decides.
        SearchRow("second 王明 picked, 王明 pasted over", search) << true << "w_p2" << "pasted" << "王明" << "w_p2";
        SearchRow("五部 committed", search) << false << "" << "committed" << "五部" << "";
        SearchRow("五部 pasted", search) << false << "" << "pasted" << "五部" << "";
        SearchRow("五部 entered", search) << false << "" << "entered" << "五部" << "";
        SearchRow("second 五部 picked", search) << false << "" << "picked" << "8" << "8";
        SearchRow("first 五部 picked, 五部 pasted over", search) << false << "5" << "pasted" << "五部" << "5";
        // The counterpart: a text that only one item bears is accepted and gives its id.
        SearchRow("三部 committed", search) << false << "" << "committed" << "三部" << "3";
    }
}

void TestServices2::textTwoItemsBear()
{
    QFETCH(int, search);
    QFETCH(bool, persons);
    QFETCH(QString, picked);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, chosen);
    QVERIFY(addNamesakes());
    // Clears a department left behind by a data row that stopped early, so that the insert below
    // does not clash with it.
    QVERIFY(exec("delete from Department where DepartID = 8"));
    QVERIFY(exec("insert into Department (DepartID, DepartCode, DepartName) values (8, 'D8', '五部')"));
    // Department 8 is not in the scope of "scoped", so the case of two departments needs the
    // unrestricted operator.
    loginAs(persons ? "scoped" : "free");
    DM_data->SysParams[3] = 1;
    DM_data->SysParams[15] = search;
    // Switches the search off again even after a failed check, as the later tests share the cached
    // parameters.
    const auto searchOff = qScopeGuard([] { DM_data->SysParams[15] = 0; });
    QWidget form;
    auto* combo = new ScopedComboBox(&form, persons ? ScopedComboBox::Typing::Person : ScopedComboBox::Typing::Text);
    new QHBoxLayout(&form);
    form.layout()->addWidget(combo);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (persons)
        FillPersonCombo(combo, 1, " and C_code like 'w\\_%'", true);
    else
        FillScopedCombo(combo, sckDepartments);
    // The combo already has its items and is not told of this deletion, so it goes on listing both
    // departments while the table is as it was seeded.
    QVERIFY(exec("delete from Department where DepartID = 8"));
    // the search runs on what is typed, as the main window wires it
    connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { ComboAutoLocate(combo); });
    // Finds an item by its code or id, since the text cannot tell the two items apart. -1 means
    // not listed.
    const auto indexOf = [combo, persons](const QString& key) {
        for (int i = 0; i < combo->count(); ++i)
            if (persons ? ComboItemCode(combo, i) == key : ComboItemID(combo, i) == key.toInt())
                return i;
        return -1;
    };
    combo->setFocus();
    combo->setCurrentIndex(-1);
    if (!picked.isEmpty())
        QVERIFY(FormDriver::pick(combo, indexOf(picked)));
    // With the whole text selected, what is pasted or committed replaces it instead of being added
    // to it.
    combo->lineEdit()->selectAll();
    if (how == QLatin1String("pasted")) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("picked")) {
        QVERIFY(FormDriver::pick(combo, indexOf(text)));
    } else {
        FormDriver::commitTyped(combo, text);
        if (how == QLatin1String("entered"))
            QTest::keyClick(combo, Qt::Key_Return);
    }

    MessageRecorder messages;
    // Sent straight to the combo to start its check on leaving; no other widget takes part, so
    // hasFocus below tells whether the combo kept the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(combo, &out);
    // A missing selection, -1, becomes an empty text, so persons and departments can be compared
    // with the same column.
    const QString selected = persons ? ComboSelectedCode(combo)
                                     : (ComboSelectedID(combo) < 0 ? QString() : QString::number(ComboSelectedID(combo)));
    QCOMPARE(selected, chosen);
    if (chosen.isEmpty()) {
        // Persons are asked for a code or a pick from the list, while other lists offer only the
        // pick.
        QCOMPARE(messages.texts(), QStringList{persons ? "有多名人员叫此名字，请输入人员编号或从列表中选择!"
                                                       : "有多项叫此名字，请从列表中选择!"});
        QCOMPARE(combo->currentText(), QString());
        QVERIFY(combo->hasFocus());
    } else {
        QVERIFY(messages.messages().isEmpty());
    }
}

void TestServices2::autoLocate()
{
    loginAs("free");
    ScopedComboBox combo(nullptr, ScopedComboBox::Typing::Text);
    combo.addItems({"甲", "乙一", "乙二", "丙"});
    combo.setCurrentIndex(-1);

    DM_data->SysParams[15] = 0;
    combo.setEditText("乙");
    ComboAutoLocate(&combo);
    // With parameter 15 at 0 the call leaves the combo alone, although the text matches two items.
    QCOMPARE(combo.currentIndex(), -1);

    DM_data->SysParams[15] = 1;
    ComboAutoLocate(&combo);
    // The first item beginning with the text is found when nothing is selected: index 1, 乙一.
    QCOMPARE(combo.currentIndex(), 1);
    combo.setEditText("乙");
    ComboAutoLocate(&combo);
    // The search continues behind the selected item, so the same text moves on from 1 to 2.
    QCOMPARE(combo.currentIndex(), 2);
    // Nothing after the selected item matches: no wrap-around.
    combo.setEditText("乙");
    ComboAutoLocate(&combo);
    QCOMPARE(combo.currentIndex(), 2);
    combo.setEditText("甲");
    ComboAutoLocate(&combo);
    // 甲 is at index 0, before the selected item, and is therefore not found; the selection stays
    // at 2.
    QCOMPARE(combo.currentIndex(), 2);

    // Run on what the user types (here a word an input method commits), the
    // change it makes itself searches nothing.
    combo.setCurrentIndex(-1);
    combo.setEditText(QString());
    // textEdited is emitted for input of the user and not when the program sets the text, so
    // selecting the found item does not start the search again. With textChanged, one word could
    // run on to 乙二.
    connect(combo.lineEdit(), &QLineEdit::textEdited, &combo, [&combo] { ComboAutoLocate(&combo); });
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("乙"));
    QApplication::sendEvent(&combo, &commit);
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(combo.currentText(), QStringLiteral("乙一"));
    DM_data->SysParams[15] = 0;
    combo.setCurrentIndex(-1);
    combo.setEditText(QString());
    QApplication::sendEvent(&combo, &commit);
    // The same input with the search off: the text stays as committed and nothing is selected.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QStringLiteral("乙"));
}

// The routines of master-data ids do not build for a dictionary combo: its
// stored numbers go through ComboShowDictValue and ComboDictValue only.
template <typename Combo>
concept FindsIndexOfID = requires(Combo* c) { ComboIndexOfID(c, 1); };
template <typename Combo>
concept ReadsSelectedID = requires(Combo* c) { ComboSelectedID(c); };
template <typename Combo>
concept ReadsItemID = requires(Combo* c) { ComboItemID(c, 0); };
template <typename Combo>
concept SelectsID = requires(Combo* c) { ComboSelectID(c, 1); };
template <typename Combo>
concept ShowsStoredID = requires(Combo* c) { ComboShowStoredID(c, QVariant(1), QString()); };
// Checks the concepts themselves: if a routine were renamed or changed its parameters, the negated
// conditions below would hold for the wrong reason.
static_assert(FindsIndexOfID<QComboBox> && ReadsSelectedID<QComboBox> && ReadsItemID<QComboBox>
              && SelectsID<QComboBox> && ShowsStoredID<QComboBox>);
// Keeps a dictionary number from being taken for a row id: a call such as ComboSelectedID on this
// combo type fails to compile instead of returning a wrong number.
static_assert(!FindsIndexOfID<DictComboBox> && !ReadsSelectedID<DictComboBox> && !ReadsItemID<DictComboBox>
              && !SelectsID<DictComboBox> && !ShowsStoredID<DictComboBox>);

void TestServices2::dictCombo()
{
    // Inserted out of order and with blanks around one text, to show that the list is sorted by
    // ValueOrder and trimmed.
    QVERIFY(exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                 "(4, 2, ' 货车 '), (4, 1, '轿车'), (4, 5, '客车')"));
    DictComboBox combo;
    FillDictCombo(&combo, 4, "全部", 0);
    QCOMPARE(itemTexts(combo), (QStringList{"全部", "轿车", "货车", "客车"}));
    // an entry chosen reads as its number; the first text carries none
    combo.setCurrentIndex(0);
    QVERIFY(ComboDictValue(&combo).isNull());
    combo.setCurrentIndex(3);
    // The value is the ValueOrder of the entry, 5, and not its position in the list, 3; the
    // numbers have a gap between 2 and 5.
    QCOMPARE(ComboDictValue(&combo), QVariant(5));
    ComboShowDictValue(&combo, 2);
    QCOMPARE(combo.currentIndex(), 2);

    FillDictCombo(&combo, 4, {}, 1);
    QCOMPARE(itemTexts(combo), (QStringList{"", "轿车", "货车", "客车"}));
    combo.setCurrentIndex(3);
    // The same position that gave 5 above gives null here, so after a fill with mode 1 a form
    // cannot read the number of an entry.
    QVERIFY(ComboDictValue(&combo).isNull());

    // An empty list: mode 0 adds nothing, other modes the first item alone.
    FillDictCombo(&combo, 5, "全部", 0);
    QCOMPARE(combo.count(), 0);
    // Item 5 has no rows in the table. The difference between the modes matters to a form that
    // relies on the first text being there.
    FillDictCombo(&combo, 5, "全部", 2);
    QCOMPARE(itemTexts(combo), QStringList{"全部"});
}

// A record's value comes back as it was stored while the user chooses no
// other item, also when its entry was removed from the list.
void TestServices2::storedDictValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("entry in use") << QVariant(2) << "柴油";
    // Removed entries are not listed, but a record that still holds one shows its text with a
    // mark.
    QTest::newRow("removed entry") << QVariant(3) << "天然气（已删除）";
    // With no entry to take a text from, the number itself is shown with the same mark.
    QTest::newRow("number the list never had") << QVariant(9) << "9（已删除）";
    QTest::newRow("NULL") << QVariant(QMetaType(QMetaType::Int)) << "";
}

void TestServices2::storedDictValue()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    // 3 | 256 is 259: the same flags as the other two entries plus the bit that marks the third as
    // removed. The rows are met again by the next data row, so "on conflict" skips them.
    QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values "
                                "(6, 1, '汽油', 3), (6, 2, '柴油', 3), (6, 3, '天然气', %1) "
                                "on conflict do nothing").arg(3 | 256)));
    DictComboBox combo;
    FillDictCombo(&combo, 6);
    QCOMPARE(itemTexts(combo), (QStringList{"汽油", "柴油"}));
    ComboShowDictValue(&combo, stored);
    QCOMPARE(combo.currentText(), shown);
    // Checked apart from the number, because NULL also reads as 0 through toInt().
    QCOMPARE(ComboDictValue(&combo).isNull(), stored.isNull());
    QCOMPARE(ComboDictValue(&combo).toInt(), stored.toInt());
    // the next record takes the item of a removed entry out again
    ComboShowDictValue(&combo, 1);
    // Without this the removed entries of records shown earlier would pile up in the list and
    // could be chosen for a new record.
    QCOMPARE(itemTexts(combo), (QStringList{"汽油", "柴油"}));
    QCOMPARE(ComboDictValue(&combo), QVariant(1));
    // a choice counts from then on
    ComboShowDictValue(&combo, stored);
    // Once the user picks another item, the stored value kept for the record must no longer be
    // returned.
    combo.setCurrentIndex(0);
    QCOMPARE(ComboDictValue(&combo), QVariant(1));
    // a refill forgets the record
    FillDictCombo(&combo, 6);
    // Otherwise the value of the earlier record could be saved into the next one.
    QVERIFY(ComboDictValue(&combo).isNull());
}

void TestServices2::storedText_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("listed") << QVariant(QStringLiteral("女")) << "女";
    QTest::newRow("not listed") << QVariant(QStringLiteral("未知")) << "未知";
    // Built from an empty literal so that the text is empty but not null; it has to come back as
    // an empty text, unlike the NULL of the next row.
    QTest::newRow("empty") << QVariant(QString(QLatin1String(""))) << "";
    QTest::newRow("NULL") << QVariant(QMetaType(QMetaType::QString)) << "";
}

void TestServices2::storedText()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QComboBox combo;
    combo.addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboShowText(&combo, stored);
    QCOMPARE(combo.currentText(), shown);
    const QVariant value = ComboTextValue(&combo);
    // Both show an empty box, so the displayed text alone cannot tell an empty string from NULL;
    // the value read back must.
    QCOMPARE(value.isNull(), stored.isNull());
    QCOMPARE(value.toString(), stored.toString());
    // From a choice on, the item's text counts, also when the stored value was NULL or not in the
    // list.
    combo.setCurrentIndex(0);
    QCOMPARE(ComboTextValue(&combo), QVariant(QStringLiteral("男")));
}

void TestServices2::nullableDate()
{
    NullableDateEdit edit;
    edit.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit.setValue(QVariant(QMetaType(QMetaType::QDate)));
    QVERIFY(edit.isNull());
    QVERIFY(edit.value().isNull());
    // The null still has the type of a date, so it can be bound to a date column as it is.
    QCOMPARE(edit.value().typeId(), QMetaType::QDate);
    // A null date shows as blanks and not as some smallest date of the widget.
    QVERIFY(edit.text().trimmed().isEmpty());
    edit.setValue(QDate(2021, 3, 4));
    QCOMPARE(edit.value(), QVariant(QDate(2021, 3, 4)));
    QCOMPARE(edit.text(), QStringLiteral("2021-03-04"));
    // dates the program reads as none
    edit.setValue(QDate(1900, 6, 1));
    // An early date such as this one of 1900 is taken as no date, so it cannot be entered as a
    // real one.
    QVERIFY(edit.isNull());
    // the user's first step starts from today
    edit.show();
    // From null, one step gives today itself, not the day after today.
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.value(), QVariant(QDate::currentDate()));
    edit.setValue({});
    // Typing a digit into the empty field is enough to turn it into a date, which the user can
    // then complete.
    QTest::keyClick(&edit, Qt::Key_2);
    QVERIFY(!edit.isNull());
    edit.setReadOnly(true);
    edit.setValue({});
    QTest::keyClick(&edit, Qt::Key_Up);
    // A read-only field must not gain a date from the keys that start one in an editable field.
    QVERIFY(edit.isNull());
}

// The database keeps the master operator's account, whichever statement
// reaches it; other accounts and other columns change as before.
void TestServices2::masterAccountStays_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("refused");
    QTest::newRow("delete") << "delete from z_sys_user where C_userid = 'ADMIN'" << true;
    // Refused as well, so the protection does not depend on how the id is written in the
    // statement.
    QTest::newRow("delete in other letter case") << "delete from z_sys_user where C_userid = 'admin'" << true;
    // A statement for all accounts also reaches the master operator and has to fail as a whole.
    QTest::newRow("delete every account") << "delete from z_sys_user" << true;
    // Giving the account another id would remove it just as a deletion does.
    QTest::newRow("id changed away") << "update z_sys_user set C_userid = 'root' where C_userid = 'ADMIN'" << true;
    QTest::newRow("name changed") << "update z_sys_user set C_username = '管理员' where C_userid = 'ADMIN'" << false;
    QTest::newRow("another account") << "delete from z_sys_user where C_userid = 'clerk'" << false;
}

void TestServices2::masterAccountStays()
{
    QFETCH(QString, statement);
    QFETCH(bool, refused);
    QSqlDatabase db = DM_data->db();
    // The statements that succeed are undone too, so the accounts needed by the other data rows
    // are still there.
    QVERIFY(db.transaction());
    QSqlQuery q(db);
    const bool done = q.exec(statement);
    // Read before the rollback, so the text is surely that of the tested statement.
    const QString error = q.lastError().text();
    QVERIFY(db.rollback());
    QCOMPARE(done, !refused);
    // Checking the text shows that the refusal is the intended one and not another error, such as
    // a misspelled column.
    if (refused)
        QVERIFY2(error.contains(QStringLiteral("不能删除系统管理员的操作员帐号")), qPrintable(error));
}

void TestServices2::carAndTypeCombos()
{
    // Flag 1 marks a vehicle that is no longer in use. D-4 has flag 2, a different bit, and must
    // stay in the list.
    QVERIFY(exec("insert into CarListInfo (CarCPH, CarName, CarFlag) values "
                 "('B-2', '在用', 0), ('C-3', '已清理', 1), ('D-4', '其他位', 2)"));
    QVERIFY(exec("insert into CarListInfo (CarCPH, CarName) values ('A-1', '无标志')"));
    QVERIFY(exec("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) values "
                 "('普通', 1, 1, 0), ('杯子', 10, 100, 1), ('贵宾', 0.9, 2, 0)"));
    QComboBox combo;
    FillCarCombo(&combo);
    // A vehicle written without flags has none set: it is in use.
    QCOMPARE(itemTexts(combo), (QStringList{"A-1", "B-2", "D-4"}));

    // The same combo is filled again for another list, so the items of the vehicles have to be
    // gone. The type with TypeFlag 1 is kept for the gift list.
    FillCustomTypeCombo(&combo);
    QCOMPARE(itemTexts(combo), (QStringList{"普通", "贵宾"}));
    // The insert above gives no id, so the one the database assigned is looked up by name.
    const int vip = queryColumn("select CustomType from CustomInfo_Type where TypeName = '贵宾'").value(0).toInt();
    QCOMPARE(ComboItemID(&combo, 1), vip);

    FillGiftCombo(&combo);
    QCOMPARE(itemTexts(combo), QStringList{"杯子"});
    // The gift items carry no id that a form could store; only their text is of use.
    QCOMPARE(ComboItemID(&combo, 0), 0);
}

// ---- pictures --------------------------------------------------------------

void TestServices2::compressImage()
{
    // A photo-like picture: gradients with noise, stored at high quality.
    QImage photo(1024, 768, QImage::Format_RGB32);
    // Noise compresses badly in JPEG. A smooth picture would be small from the start and leave
    // nothing to show.
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = int(random->bounded(40));
            // The remainder keeps each channel within 0 to 255: at x = 1023 and noise 39 the red
            // is 255 + 39 = 294, which wraps to 38.
            line[x] = qRgb((x / 4 + noise) % 256, (y / 3 + noise) % 256, ((x + y) / 7 + noise) % 256);
        }
    }
    const QByteArray stored = EncodeJpeg(photo, 95);
    // Makes sure that the input is large enough, above 307200 bytes, before its reduction is
    // measured.
    QVERIFY2(stored.size() > 300 * 1024, qPrintable(QString::number(stored.size())));

    const QByteArray compressed = CompressImage(stored);
    QVERIFY(!compressed.isEmpty());
    QVERIFY(compressed.size() < stored.size() / 4);
    const QImage decoded = QImage::fromData(compressed, "JPEG");
    QVERIFY(!decoded.isNull());
    // The saving has to come from the encoding alone: the picture keeps its 1024 by 768 pixels.
    QCOMPARE(decoded.size(), photo.size());

    // Transparent parts land on white; no picture gives nothing.
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // JPEG has no transparency, so the picture has to be laid on a background first; otherwise
    // transparent pixels, whose colour values are 0, would turn black.
    const QImage white = QImage::fromData(CompressImage(clear), "JPEG");
    // A little below 255 is allowed, since JPEG does not keep exact values.
    QVERIFY(qGray(white.pixel(8, 8)) > 240);
    // Bytes that are not a picture and a null image both give an empty result, so a caller can
    // test for that instead of handling an error.
    QVERIFY(CompressImage(QByteArray("not a picture")).isEmpty());
    QVERIFY(CompressImage(QImage()).isEmpty());
}

VELMORA_TEST_MAIN(TestServices2)
#include "tst_services2.moc"
