// Text order and comparison of the company database on the test cluster.

#include "core/ColumnLengths.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Checks on a real PostgreSQL database that Chinese names sort by pinyin and that typed keys match
// whatever their letter case. One session, opened in initTestCase, is shared by the tests, and the
// rows they insert stay in it. The key test runs once per data row and takes its table, column and
// length from there.
class TestCollation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_s = std::make_unique<TestSession>();
        QVERIFY2(m_s->database().isValid(), qPrintable(m_s->database().error()));
    }

    void namesInPinyinOrder()
    {
        // Inserted out of the expected order, so rows returned as stored would fail. Sorting by
        // character code fails too, as 上 (U+4E0A) comes before 北 (U+5317).
        QVERIFY(m_s->database().exec("insert into Department (DepartCode, DepartName) values "
                                     "('S', '上海'), ('B', '北京'), ('G', '广州')"));
        QSqlQuery q(m_s->dm().db());
        QVERIFY(q.exec("select DepartName from Department where DepartCode in ('S', 'B', 'G') order by DepartName"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        QCOMPARE(names, (QStringList{"北京", "广州", "上海"}));
    }

    void typedKeysWithoutLetterCase_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("length");
        QTest::newRow("operator id") << "z_sys_user" << "C_userid" << "Op1" << "OP1" << 20;
        QTest::newRow("rights of an operator") << "UserPower" << "UserID" << "op2" << "OP2" << 20;
        QTest::newRow("terminal name") << "UserSysOk" << "Zhongduan" << "WS-Lab" << "ws-lab" << 40;
        QTest::newRow("person code") << "DepartPeson" << "C_code" << "p1" << "P1" << 20;
        QTest::newRow("data scope of a person") << "DataGuanxia" << "C_code" << "p2" << "P2" << 20;
    }

    // Found whatever the letter case, never stored twice, length kept for edits.
    void typedKeysWithoutLetterCase()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, length);
        // These two tables get a second column, fixed at 1, so a repeated insert differs from the
        // first in letter case alone.
        const QString extra = table == "UserPower"     ? ", PowerID"
                              : table == "DataGuanxia" ? ", Typeflag"
                                                       : QString();
        const QString insert = "insert into " + table + " (" + column + extra + ") values (:v" + (extra.isEmpty() ? ")" : ", 1)");
        QSqlQuery q(m_s->dm().db());
        q.prepare(insert);
        q.bindValue(":v", stored);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        q.prepare("select " + column + " from " + table + " where " + column + " = :v");
        q.bindValue(":v", typed);
        QVERIFY(q.exec());
        QVERIFY(q.next());
        // The answer is the stored spelling: a search for OP1 gives back Op1.
        QCOMPARE(q.value(0).toString(), stored);
        if (table != "DataGuanxia") {
            q.prepare(insert);
            q.bindValue(":v", typed);
            QVERIFY(!q.exec());
        }
        q.prepare(insert);
        // One character too many must be refused, not cut: for a length of 20 the value has 21.
        q.bindValue(":v", QString(length + 1, QLatin1Char('x')));
        QVERIFY(!q.exec());
        QCOMPARE(ColumnMaxLength(m_s->dm().db(), table, column), length);
    }

private:
    std::unique_ptr<TestSession> m_s;
};

VELMORA_TEST_MAIN(TestCollation)
#include "tst_collation.moc"
