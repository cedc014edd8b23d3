// Upgrading a company that an older program made: `velmora-db upgrade`
// refuses before any step when the company's own rows would make a step
// fail, and names them; every step's look-ahead reads the company as that
// step finds it.

#include "core/DataModule.h"
#include "db/SchemaTool.h"
#include "db/StepLookAhead.h"
#include "db/TestCluster.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QMultiHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString NumbersStep = QStringLiteral("warehouse/0014_numbers_without_case.sql");

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// velmora-db with the arguments, as an administrator runs it.
Run velmoraDb(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_DB_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(240000)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A connection to a company of the test cluster, closed at the end.
class CompanyConnection
{
public:
    explicit CompanyConnection(const QString& name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(TestDatabase::socketDir());
        db.setDatabaseName(m_name);
        db.setUserName(TestCluster::Role);
        if (!db.open())
            qWarning("%s: %s", qPrintable(m_name), qPrintable(db.lastError().text()));
    }
    ~CompanyConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    CompanyConnection(const CompanyConnection&) = delete;
    CompanyConnection& operator=(const CompanyConnection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    int appliedSteps() const { return int(SchemaTool(db()).appliedSteps().size()); }
    bool exec(const QString& sql) const
    {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    QString text(const QString& sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<%1>").arg(q.lastError().text());
    }

private:
    QString m_name;
};

QStringList upgradeArguments(const QString& database)
{
    return {QStringLiteral("upgrade"), TestDatabase::socketDir(), QStringLiteral("5432"), database, TestCluster::Role};
}
} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // The company of an older program holding two sales numbers that differ
    // only in letter case: refused with every pair before any step, and
    // upgraded once one of each pair is renumbered.
    void caseBlindNumbersRefusedBeforeAnyStep()
    {
        const QString name = QStringLiteral("upgrade_case_pairs");
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name));
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("create database ") + name));
        const Run made = velmoraDb(upgradeArguments(name) << QStringLiteral("--before") << NumbersStep);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const int before = SchemaTool::stepIndex(NumbersStep);
        {
            CompanyConnection old(name);
            QCOMPARE(old.appliedSteps(), before);
            QVERIFY(old.exec(QStringLiteral(
                "with store as (insert into YansecimaKf (TypeCode, TypeName) values ('01', '总库') returning StoreID) "
                "insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, StoreID) "
                "select n, k, d::timestamp, StoreID from store, (values "
                "('XS00000001', 16, '2026-03-01 10:00'), ('xs00000001', 16, '2026-03-02 11:00'), "
                "('TH001', 17, '2026-04-01'), ('th001', 17, '2026-04-05'), ('Th001', 17, null), "
                // one number in two kinds, and a pair of a kind no number key holds
                "('XS2', 16, '2026-03-01'), ('xs2', 17, '2026-03-01'), "
                "('RK1', 1, '2026-03-01'), ('rk1', 1, '2026-03-01')) v (n, k, d)")));

            const Run refused = velmoraDb(upgradeArguments(name));
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("以下单号仅大小写不同，请先修改其中一张的单号：\n"
                                                         "TH001（销售退货单，2026-04-01） / Th001（销售退货单，无日期） / "
                                                         "th001（销售退货单，2026-04-05）\n"
                                                         "XS00000001（销售单，2026-03-01） / xs00000001（销售单，2026-03-02）")),
                     qPrintable(refused.err));
            QVERIFY2(!refused.err.contains(QStringLiteral("XS2")) && !refused.err.contains(QStringLiteral("RK1")),
                     qPrintable(refused.err));
            QVERIFY(refused.err.contains(SchemaTool::refusalHead()));
            QCOMPARE(old.appliedSteps(), before);
            QCOMPARE(old.text(QStringLiteral("select data_type from information_schema.columns "
                                             "where table_name = 'storegoodsinout' and column_name = 'inoutno'")),
                     QStringLiteral("character varying"));

            QVERIFY(old.exec(QStringLiteral("update StoreGoodsInOut set InOutNo = case InOutNo "
                                            "when 'xs00000001' then 'XS00000002' when 'th001' then 'TH002' "
                                            "else 'TH003' end where InOutNo in ('xs00000001', 'th001', 'Th001')")));
            const Run upgraded = velmoraDb(upgradeArguments(name));
            QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.err));
            QCOMPARE(old.appliedSteps(), int(SchemaTool::steps().size()));
            QVERIFY2(SchemaTool(old.db()).compareWithProgram().none(), "steps differ after the upgrade");
            QCOMPARE(old.text(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'th002'")),
                     QStringLiteral("1"));
        }
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name + " with (force)"));
    }

    // Every look-ahead names a step of the program and runs, without an
    // error, on the company as its step finds it: the steps are applied one
    // by one and each step's look-aheads run just before it.  A full company
    // with no faulty rows passes every one.
    void everyLookAheadRunsBeforeItsStep()
    {
        const QList<SchemaTool::Step> steps = SchemaTool::steps();
        QStringList ids;
        for (const SchemaTool::Step& step : steps)
            ids << step.id;
        QMultiHash<QString, const StepLookAhead*> byStep;
        for (const StepLookAhead& check : StepLookAheads()) {
            QVERIFY2(ids.contains(check.step), qPrintable(check.step));
            QVERIFY2(!check.headline.isEmpty(), qPrintable(check.step));
            byStep.insert(check.step, &check);
        }

        const QString name = QStringLiteral("upgrade_step_by_step");
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name));
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("create database ") + name));
        {
            CompanyConnection company(name);
            QSqlDatabase db = company.db();
            QVERIFY(db.isOpen());
            SchemaTool tool(db);
            int checked = 0;
            for (int i = 0; i < steps.size(); ++i) {
                for (const StepLookAhead* check : byStep.values(steps[i].id)) {
                    QSqlQuery q(db);
                    QVERIFY2(q.exec(check->query), qPrintable(check->step + ": " + q.lastError().text()));
                    QVERIFY2(!q.next(), qPrintable(check->step + " finds rows in a company without any"));
                    ++checked;
                }
                QString error;
                QVERIFY2(tool.apply(&error, i + 1), qPrintable(error));
            }
            QCOMPARE(checked, int(StepLookAheads().size()));
        }
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name + " with (force)"));
    }
};

VELMORA_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
