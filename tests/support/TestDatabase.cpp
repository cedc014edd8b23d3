/*
 * Gives each test process a database of its own, copied from a template, and a session in which
 * the program's data module works on it. Administrative statements run on cached connections, one
 * per database and cluster, while TestSession's statements share the data module's connection and
 * so see its open transaction. Databases are created and dropped from the maintenance database,
 * since PostgreSQL cannot drop the one a connection is using. Statement failures mostly come back
 * as false or an invalid value, with a warning in the test's output.
 */
#include "tests/support/TestDatabase.h"

#include "core/Common.h"
#include "core/LoginService.h"
#include "core/PasswordHash.h"
#include "core/SessionZone.h"
#include "db/TestCluster.h"
#include "platform/report/ReportOutput.h"
#include "platform/system/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
QString adminConnectionName()
{
    return QStringLiteral("testdb_admin");
}

// The connection comes back even when opening failed, so a caller that needs the reason checks
// isOpen() and lastError(). The shared name prefix lets the destructor find these connections
// again.
QSqlDatabase adminConnection(const QString& database)
{
    // named by the cluster too: a test may run a private cluster of its own
    const QString name = adminConnectionName() + QLatin1Char('_') + database + QLatin1Char('@') + TestDatabase::socketDir();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(TestDatabase::socketDir());
    db.setDatabaseName(database);
    db.setUserName(TestCluster::Role);
    // a fixture's rows are a workstation's: its statements read the
    // server's clock in the workstation's zone, as the program's do
    if (db.open())
        UseWorkstationZone(db);
    return db;
}
} // namespace

QString TestDatabase::socketDir()
{
    // PostgreSQL's client takes a host that begins with a slash as the folder of a Unix socket.
    return qEnvironmentVariable("VELMORA_TEST_CLUSTER") + QStringLiteral("/run");
}

TestDatabase::TestDatabase()
{
    if (qEnvironmentVariableIsEmpty("VELMORA_TEST_CLUSTER")) {
        m_error = QStringLiteral("VELMORA_TEST_CLUSTER is not set; run the tests through ctest");
        return;
    }
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
    base.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The name goes into SQL unquoted, hence lower case and underscores: a binary "Login-Test"
    // with process id 4242 gets t_login_test_4242. Cutting the base to 30 characters keeps the
    // process id within PostgreSQL's limit of 63 bytes, so two runs cannot end up with one name.
    m_name = QStringLiteral("t_%1_%2").arg(base.left(30)).arg(QCoreApplication::applicationPid());
    QSqlDatabase admin = adminConnection(QStringLiteral("postgres"));
    if (!admin.isOpen()) {
        m_error = admin.lastError().text();
        return;
    }
    QSqlQuery q(admin);
    // A run that was killed may have left a database behind under the same process id.
    q.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
    // Copies of one template may be made at the same moment by several test
    // binaries; PostgreSQL refuses only while someone is connected to it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (q.exec(QStringLiteral("create database %1 template %2").arg(m_name, TestCluster::TemplateDatabase))) {
            m_valid = true;
            return;
        }
        // Twenty attempts with a pause of 250 ms give up after about five seconds. The text stays
        // even if a later attempt succeeds, so validity goes by m_valid and not by an empty error.
        m_error = q.lastError().text();
        QThread::msleep(250);
    }
}

TestDatabase::~TestDatabase()
{
    // connectionNames() returns a list of its own, so removing connections inside the loop is
    // fine. Only those to this database go; the one to the maintenance database is still needed
    // for the drop below.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(adminConnectionName() + QLatin1Char('_') + m_name)) {
            QSqlDatabase::database(name).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (m_valid) {
        QSqlQuery q(adminConnection(QStringLiteral("postgres")));
        q.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
    }
}

ConnectionSettings TestDatabase::settings() const
{
    ConnectionSettings s;
    s.host = socketDir();
    // With a socket folder as host, the port only selects the socket file in it (.s.PGSQL.5432).
    s.port = 5432;
    s.database = m_name;
    s.user = TestCluster::Role;
    s.embedded = false;
    return s;
}

// The caller checks isOpen() and removes the connection when done. Each call needs a name not in
// use, since addDatabase() replaces a connection of the same name.
QSqlDatabase TestDatabase::openConnection(const QString& connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(socketDir());
    db.setDatabaseName(m_name);
    db.setUserName(TestCluster::Role);
    if (db.open())
        UseWorkstationZone(db);
    return db;
}

// This is a different server session from the data module's: it does not see what the program has
// not committed yet, and it can wait on the program's locks.
bool TestDatabase::exec(const QString& sql) const
{
    QSqlQuery q(adminConnection(m_name));
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

bool TestDatabase::execOnCluster(const QString& sql)
{
    QSqlQuery q(adminConnection(QStringLiteral("postgres")));
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

TestSession::TestSession()
{
    // Both folders are set before the data module is made, so they are in force when it connects.
    SettingsFolder::setPath(m_folder.path());
    // prints go to the session's folder, never to the documents folder of the machine
    ReportOutput::setDefaultPdfFolder(QDir(m_folder.path()).filePath(QStringLiteral("Print")));
    m_db = std::make_unique<TestDatabase>();
    // The data module is made even without a valid database, only left unconnected, so dm() can be
    // called either way.
    m_dm = std::make_unique<TDM_data>();
    if (m_db->isValid())
        m_dm->DataModuleCreate(m_db->settings());
    else
        qWarning("test database: %s", qPrintable(m_db->error()));
}

TestSession::~TestSession()
{
    // The data module goes first, or the forced drop would cut its connection while it is in use.
    // Resetting both here also keeps the settings folder until they are gone: as the last member
    // declared, it would otherwise be destroyed before them.
    m_dm.reset();
    m_db.reset();
}

bool TestSession::loginAs(const QString& userId, const QString& userName)
{
    // Rights of an operator logged in earlier in the same session must not carry over to the next
    // one.
    m_dm->UserRights.clear();
    return LoginService::FillLoginState(userId, userName) == LoginService::LoginFill::LoggedIn;
}

namespace {

// Without values the text goes as it is, so it may hold several statements.
bool runBound(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        // PostgreSQL prepares one command at a time, so text with bound values must be a single
        // statement. A failed prepare shows in the result of exec().
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (ok)
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

} // namespace

// A failed statement, like one without rows, gives an invalid value, which count() turns into 0
// and text() into an empty string; only the warning tells them apart.
QVariant TestSession::value(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_dm->db());
    if (!runBound(q, sql, values) || !q.next())
        return {};
    return q.value(0);
}

bool TestSession::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_dm->db());
    return runBound(q, sql, values);
}

namespace {
// Every day's error log of the settings folder: a step at 23:59:59 logs into
// the file of a day that has ended when the test reads it.
QFileInfoList errorLogFiles()
{
    // Today's path serves only to find the folder. Time order puts the newest first, so it is
    // reversed to let errorLog() join the texts from oldest to newest.
    return QFileInfo(ErrorLogPath(QDate::currentDate()))
        .dir()
        .entryInfoList({QStringLiteral("Error_*.log")}, QDir::Files, QDir::Time | QDir::Reversed);
}
} // namespace

QString TestSession::errorLog() const
{
    QString text;
    for (const QFileInfo& log : errorLogFiles()) {
        QFile file(log.filePath());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void TestSession::clearErrorLog()
{
    for (const QFileInfo& log : errorLogFiles())
        QFile::remove(log.filePath());
}

bool TestSession::addOperator(const QString& userId, const QString& name, const QString& password,
                              int departId, int userClass)
{
    QSqlQuery q(m_dm->db());
    q.prepare(QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values (:id, :name, :pwd)"));
    q.bindValue(QStringLiteral(":id"), userId);
    q.bindValue(QStringLiteral(":name"), name);
    q.bindValue(QStringLiteral(":pwd"), PasswordHash::make(password, 1000));
    if (!q.exec())
        return false;
    q.prepare(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass, FlagInt) "
                             "values (:id, :name, :dept, :cls, 1)"));
    q.bindValue(QStringLiteral(":id"), userId);
    q.bindValue(QStringLiteral(":name"), name);
    // A negative department, the default, is stored as null through an empty QVariant of type int.
    q.bindValue(QStringLiteral(":dept"), departId < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(departId));
    q.bindValue(QStringLiteral(":cls"), userClass);
    return q.exec();
}

// The steps run in order and stop at the first failure. Clerk "c1" of department 3, store 7 and
// customer type 2 gets the scope rows (c1, 3, 0), (c1, 7, 1) and (c1, 2, 2), the last number
// telling the kind of scope.
bool TestSession::addStoreClerk(const QString& userId, int departId, int storeId, int clientTypeId)
{
    return addOperator(userId, QStringLiteral("店员"), QStringLiteral("x"), departId)
           && exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values (?, ?, 0), (?, ?, 1), "
                                  "(?, ?, 2)"),
                   {userId, departId, userId, storeId, userId, clientTypeId})
           && exec(QStringLiteral("insert into UserPower (UserID, PowerID) select ?, PowerId from PowerQX "
                                  "where PowerId not in (104030, 104060, 150910) on conflict do nothing"),
                   {userId});
}
