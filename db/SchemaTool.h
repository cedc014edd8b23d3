#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Creates a company database from every subsystem's sql/ scripts, or brings
// an older one up to date in place.  Each script is one step, applied once in
// its own transaction and recorded in velmora_schema_steps; nothing is ever
// dropped.  After the scripts, the seed rows that need the program (the ADMIN
// operator with its hashed initial password) are added when missing.
class SchemaTool
{
public:
    struct Step
    {
        QString id;        // "<subsystem>/<file name>"
        QString resource;  // where the script is embedded
    };

    explicit SchemaTool(QSqlDatabase db);

    // Every step the program knows, in the order they are applied.
    static QList<Step> steps();

    QStringList appliedSteps() const;
    // Applies the steps not yet applied; with a limit, only the first
    // `limit` steps of the program are considered (for building older
    // databases in tests).
    bool apply(QString* error, int limit = -1);
    bool seed(QString* error);
    bool createOrUpgrade(QString* error) { return apply(error) && seed(error); }

private:
    bool ensureStepTable(QString* error);

    QSqlDatabase m_db;
};
