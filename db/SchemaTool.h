#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Creates a company database from every subsystem's sql/ scripts, or brings
// an older one up to date in place.  Each script is one step, applied once and
// recorded in velmora_schema_steps; all the steps an upgrade applies commit in
// one transaction, so a failure leaves the company as it was; nothing is ever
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
    // Where a step stands in that order; -1 for a step the program does not know.
    static int stepIndex(const QString& id);

    // The company's recorded steps against the program's: those it lacks
    // (an older company, or one whose upgrade stopped) and those the program
    // does not know (a newer program's).  `readable` is false, with the
    // server's words, when the recorded steps cannot be read; a company
    // without the step table lacks every step.
    struct Difference
    {
        QStringList missing;
        QStringList unknown;
        bool readable = true;
        QString error;
        bool none() const { return readable && missing.isEmpty() && unknown.isEmpty(); }
    };
    Difference compareWithProgram() const;
    // Empty when the company's steps are the program's; otherwise why the
    // program does not open it ("程序和数据库不匹配"), naming every step it
    // lacks or does not know, with `upgradeFailure` (the words of this
    // start's own upgrade of a private server) when given.  A company
    // holding steps the program does not know is refused in the words its
    // upgrade gives (apply), without that upgrade's failure or any advice
    // to upgrade.
    QString mismatch(const QString& upgradeFailure = {}) const;

    QStringList appliedSteps() const;
    // Applies the steps not yet applied, all in one transaction; with a
    // limit, only the first `limit` steps of the program are considered (for
    // building older databases in tests).  Before it applies any, it runs the
    // look-aheads of the steps it is about to apply (db/StepLookAhead.h):
    // when one finds rows that would make its step fail, nothing is applied
    // and `error` tells the user which rows to mend.  A step that fails all
    // the same is named in `error`, with the rows the server names; nothing
    // is applied then either.  A company holding steps the program does not
    // know (a newer program upgraded it) is refused first, whatever the
    // limit: nothing is applied and `error` names every such step in the
    // login's words (mismatch).
    bool apply(QString* error, int limit = -1);
    bool seed(QString* error);
    bool createOrUpgrade(QString* error) { return apply(error) && seed(error); }

    // The words that begin a refusal by a look-ahead.
    static QString refusalHead();
    // The words that begin every failed upgrade's error.
    static QString untouched();

private:
    static QString stepFailure(const QString& step, const QString& statement, const QSqlError& failure);
    bool ensureStepTable(QString* error);
    bool lookAhead(const QStringList& pending, QString* error);
    bool applyPending(QSqlQuery& q, int limit, QString* error);

    QSqlDatabase m_db;
};
