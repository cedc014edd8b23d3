#pragma once

#include <QSqlDatabase>
#include <QString>

// An older company's database for an upgrade test: a database of the test
// cluster made with every schema step before `step` (its file id, such as
// "assets/0005_asset_categories.sql"), so a test can put rows into the old
// tables and then upgrade.  Closed and dropped again at the end.
class OlderDatabase
{
public:
    OlderDatabase(const QString& name, const QString& step);
    ~OlderDatabase();
    OlderDatabase(const OlderDatabase&) = delete;
    OlderDatabase& operator=(const OlderDatabase&) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QSqlDatabase db() const;

    // Applies the remaining steps and the seed rows, as the program's
    // upgrade does; also when nothing is left.  False with the error.
    bool upgrade(QString* error);
    // Applies the remaining steps before `step` only, as an older program's
    // upgrade did.  False with the error.
    bool upgradeBefore(const QString& step, QString* error);
    // How many steps the database has applied.
    int appliedSteps() const;
    // Runs a statement; false with its error.
    bool exec(const QString& sql, QString* error = nullptr) const;
    // The first value of a statement as text, or "<error text>".
    QString text(const QString& sql) const;

private:
    QString m_name;
    QString m_connection;
    QString m_error;
};
