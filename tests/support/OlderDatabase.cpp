/*
 * Builds a database that stops short of a given schema step and brings it forward on request. The
 * constructor creates it through the cluster's maintenance connection, then opens a named
 * connection of its own, which every later method looks up again by that name. A failure on the
 * way leaves its text in m_error, and validity is judged by that text alone.
 */
#include "tests/support/OlderDatabase.h"

#include "db/SchemaTool.h"
#include "db/TestCluster.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

OlderDatabase::OlderDatabase(const QString& name, const QString& step)
    : m_name(name), m_connection(QStringLiteral("older_") + name)
{
    if (!TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name)
        || !TestDatabase::execOnCluster(QStringLiteral("create database ") + name)) {
        m_error = QStringLiteral("cannot create ") + name;
        return;
    }
    // The step's index doubles as the number of steps to apply; zero or less leaves no earlier
    // step and is refused.
    const int before = SchemaTool::stepIndex(step);
    if (before <= 0) {
        m_error = QStringLiteral("no step before ") + step;
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    db.setHostName(TestDatabase::socketDir());
    db.setDatabaseName(name);
    db.setUserName(TestCluster::Role);
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    SchemaTool tool(db);
    tool.apply(&m_error, before);
}

OlderDatabase::~OlderDatabase()
{
    // The connection exists only if the constructor got that far. It is closed through a temporary
    // handle, because removeDatabase() needs every handle to be gone.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    // Force ends sessions still open on the database, which would otherwise make the drop fail.
    TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + m_name + QStringLiteral(" with (force)"));
}

QSqlDatabase OlderDatabase::db() const
{
    // False keeps the lookup from reopening a connection that was closed.
    return QSqlDatabase::database(m_connection, false);
}

bool OlderDatabase::upgrade(QString* error)
{
    SchemaTool tool(db());
    return tool.createOrUpgrade(error);
}

bool OlderDatabase::upgradeBefore(const QString& step, QString* error)
{
    const int before = SchemaTool::stepIndex(step);
    if (before <= 0) {
        if (error)
            *error = QStringLiteral("no step before ") + step;
        return false;
    }
    SchemaTool tool(db());
    return tool.apply(error, before);
}

int OlderDatabase::appliedSteps() const
{
    return int(SchemaTool(db()).appliedSteps().size());
}

bool OlderDatabase::exec(const QString& sql, QString* error) const
{
    QSqlQuery q(db());
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

QString OlderDatabase::text(const QString& sql) const
{
    QSqlQuery q(db());
    // A statement that runs but finds no row gives the brackets without an error text, which keeps
    // it apart from an empty value.
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<%1>").arg(q.lastError().text());
}
