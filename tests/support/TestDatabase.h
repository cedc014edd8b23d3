#pragma once

#include "core/DataModule.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

// A fresh company database for one test binary, copied from the template
// that the test run's cluster fixture built.  Dropped again at the end.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    ConnectionSettings settings() const;
    static QString socketDir();

    // A further connection to the same database (for concurrency tests).
    QSqlDatabase openConnection(const QString& connectionName) const;
    // Runs statements on an administrative connection; false on any error.
    bool exec(const QString& sql) const;
    // Runs a statement on the cluster's maintenance database (create or drop
    // further databases).
    static bool execOnCluster(const QString& sql);

private:
    QString m_name;
    QString m_error;
    bool m_valid = false;
};

// Everything a database test of the program needs: a fresh database, a data
// module connected to it, a private settings folder and the message recorder.
class TestSession
{
public:
    TestSession();
    ~TestSession();

    TestDatabase& database() { return *m_db; }
    TDM_data& dm() { return *m_dm; }
    QString settingsFolder() const { return m_folder.path(); }

    // Fills the login state for an operator without the login form.
    bool loginAs(const QString& userId, const QString& userName = {});
    // Statements on the data module's connection, the values bound in order
    // (`?` placeholders).  A failing statement prints its error as a warning.
    // The first column of the first row; invalid when there is none.
    QVariant value(const QString& sql, const QVariantList& values = {});
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toString(); }
    // False when the statement fails.
    bool exec(const QString& sql, const QVariantList& values = {});
    // The error logs of the session's settings folder, whatever day they
    // were written on; empty when there is none.
    QString errorLog() const;
    void clearErrorLog();

    // Adds an operator with a hashed password and its person row.
    bool addOperator(const QString& userId, const QString& name, const QString& password,
                     int departId = -1, int userClass = 0);
    // A clerk of one store (店员): an operator of `departId` whose scope is
    // that department, store `storeId` and customer type `clientTypeId`,
    // holding every right but the cost price and the two that narrow his
    // lists to his own records.
    bool addStoreClerk(const QString& userId, int departId, int storeId, int clientTypeId);

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TDM_data> m_dm;
    QTemporaryDir m_folder;
};
