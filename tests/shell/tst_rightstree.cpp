/*
 * Compares the rights stored in PowerQX with the program's menu table and with the list of rights
 * that KnownRights returns. initTestCase reads the table once into a hash by code, and the
 * comparing tests work on that copy, so a mismatch means that seed rows and program have drifted
 * apart. One function can write the seed statements to a file instead of checking anything, and
 * the last test looks at how UserPower follows a deleted account.
 */
#include "shell/MenuItems.h"
#include "shell/RightsTree.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The seed rows of PowerQX against the program's menu table and the rights
// its forms test.  VELMORA_RIGHTS_SEED=<file> writes the seed statements
// from the table (to be pasted into the rights tree script).
class TestRightsTree : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // One row of PowerQX without its code, which is the key of the hash. Parent 0 stands for a
    // right at the top.
    struct Stored
    {
        QString name;
        int parent = 0;
        QString paths;
        int flag = 0;
    };
    // Filled by initTestCase and only read afterwards.
    QHash<int, Stored> stored;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QSqlQuery q(session->dm().db());
        // A null parent is read as 0, so top-level rows compare equal to rights without a parent,
        // and blanks around Paths are cut off because the paths are compared exactly below.
        QVERIFY2(q.exec(QStringLiteral("select PowerId, PowerName, coalesce(ParentPowerID, 0), btrim(Paths), PowerFlag "
                                       "from PowerQX")),
                 qPrintable(q.lastError().text()));
        while (q.next())
            stored.insert(q.value(0).toInt(),
                          {q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toInt()});
    }

    void writeSeed()
    {
        // Without the variable the function is skipped, so a normal run writes nothing. An
        // existing file of that name is overwritten.
        const QString path = qEnvironmentVariable("VELMORA_RIGHTS_SEED");
        if (path.isEmpty())
            QSKIP("VELMORA_RIGHTS_SEED names no file");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(KnownRightsSeedSql().toUtf8());
    }

    // Every coded menu item is a right under the nearest coded submenu above
    // it (the first item of a code decides where a shared code stands).
    void menuCodesStandUnderTheirSubmenu()
    {
        // Several menu items may share a code. Each of them must be stored, but parent and name
        // are checked for the first one alone.
        QSet<int> seen;
        for (const MenuItemDef& item : MainMenuItems()) {
            // Code 0 marks an item that is not guarded by a right.
            if (item.code == 0)
                continue;
            QVERIFY2(stored.contains(item.code), qPrintable(item.pathText()));
            if (seen.contains(item.code))
                continue;
            seen.insert(item.code);
            int parent = 0;
            // Cuts the last part off the path until a coded submenu is found. For 基础设置/其他更多/操作日志
            // it tries 基础设置/其他更多 first and, if that has no code, 基础设置. If none has one, parent
            // stays 0 and the right must stand at the top.
            for (QString path = item.pathText(); parent == 0 && path.contains(QLatin1Char('/'));) {
                path = path.section(QLatin1Char('/'), 0, -2);
                if (const MenuItemDef* above = FindMenuItem(path))
                    parent = above->code;
            }
            const Stored row = stored.value(item.code);
            QVERIFY2(row.parent == parent, qPrintable(item.pathText()));
            QCOMPARE(row.name, item.caption());
        }
    }

    void knownRightsAreStoredAsListed()
    {
        const QList<RightNode> known = KnownRights();
        // Goes from the program's list to the table; the loop after it covers the stored rows,
        // including those the list does not have.
        for (const RightNode& right : known) {
            QVERIFY2(stored.contains(right.code), qPrintable(QString::number(right.code)));
            const Stored row = stored.value(right.code);
            QCOMPARE(row.name, right.name);
            QCOMPARE(row.parent, right.parent);
            QCOMPARE(row.paths, right.paths);
            QCOMPARE(row.flag, 0);
        }
        // the tree is whole: every parent is a right and each path ends in its own code
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (it->parent) {
                QVERIFY2(stored.contains(it->parent), qPrintable(QString::number(it.key())));
                // The path is the parent's path plus the own code and a comma: 800000 has
                // ",800000,", 801600 below it ",800000,801600,", and 801300 below that
                // ",800000,801600,801300,". Commas on both sides keep a code from matching inside
                // a longer one.
                QCOMPARE(it->paths, stored.value(it->parent).paths + QString::number(it.key()) + QLatin1Char(','));
            } else {
                QCOMPARE(it->paths, QStringLiteral(",%1,").arg(it.key()));
            }
        }
    }

    // Codes written out by hand, so that a right dropped from both the table and the program's
    // list would still be missed here.
    void rightsWithoutMenuItems_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("general") << QList<int>{104010, 104020, 104030, 104040, 104050, 104060};
        QTest::newRow("documents") << QList<int>{800102, 800103, 800104, 800202, 800203, 800204, 800302, 800303,
                                                 800304, 800402, 800403, 800404, 800502, 800503};
        QTest::newRow("reminders") << QList<int>{920000, 920101, 920102, 920201, 920202, 920203, 920204, 920205,
                                                 920208, 920401, 920403, 920301, 920302, 920801, 920802, 920803,
                                                 920601, 920602, 920701, 920503, 920504, 920404, 920405, 920804,
                                                 920702};
        QTest::newRow("service") << QList<int>{150910, 150301, 150304, 150303, 150315, 150314, 150302, 150601,
                                               150307, 150400, 150313, 150308, 150306, 150311, 150312, 150309,
                                               920502, 150310, 150201, 150204, 150203, 150215, 150214, 150202,
                                               150207, 150213, 150208, 150206, 150211, 150212, 150209, 150210,
                                               150501, 150502};
        QTest::newRow("vehicle disposal") << QList<int>{400201, 400202, 400203, 400204};
        // buttons whose code no menu item carries
        QTest::newRow("buttons") << QList<int>{601300};
    }

    void rightsWithoutMenuItems()
    {
        QFETCH(QList<int>, codes);
        for (int code : codes)
            QVERIFY2(stored.contains(code), qPrintable(QString::number(code)));
    }

    void anAccountsRightsGoWithIt()
    {
        QVERIFY(session->addOperator(QStringLiteral("gone"), QStringLiteral("离职"), QStringLiteral("1")));
        QVERIFY(session->database().exec(
            QStringLiteral("insert into UserPower (UserID, PowerID) values ('gone', 101030), ('gone', 800100)")));
        // The account was added in small letters and is deleted in capitals, so the id matches
        // without regard to case. The rights are not deleted by a statement of their own; the
        // database has to remove them along with the account.
        QVERIFY(session->database().exec(QStringLiteral("delete from z_sys_user where C_userid = 'GONE'")));
        QCOMPARE(session->value(QStringLiteral("select count(*) from UserPower where UserID = 'gone'")).toInt(), 0);
    }
};

VELMORA_TEST_MAIN(TestRightsTree)

#include "tst_rightstree.moc"
