#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QSqlQuery;

// A PostgreSQL cluster of the program's own in a folder: created with initdb,
// reachable only through a Unix socket in <folder>/run, its superuser
// "postgres" trusted on that socket alone.  When the program runs as root the
// server runs as the "postgres" system user, as PostgreSQL requires.
class LocalCluster
{
public:
    // The folder is made absolute by its text alone ("a/lnk/.." is "a"): a
    // caller that first checks what a typed folder holds passes it resolved.
    explicit LocalCluster(QString folder);

    QString folder() const { return m_folder; }
    QString dataDir() const;
    QString socketDir() const;
    QString logFile() const;
    static QString binDir();

    // Why no server may live in `folder`, or empty when one may.  pg_ctl
    // starts the server through the shell with the data folder and the log in
    // double quotes, so a path holding " $ ` \ or ' would be read as shell
    // text: a folder named d$(date>stamp)x ran the command.  Such a path is
    // refused before anything is made or run.
    static QString whyUnusable(const QString& folder);

    bool isInitialised() const;
    bool isRunning() const;
    // False, with why, when the folder may hold no server (whyUnusable).
    bool usable(QString* error) const;
    bool initialise(QString* error);
    // Starts the server; extra server settings such as "fsync=off" for tests.
    // A failed start gives the last lines of the server's log.
    bool start(QString* error, const QStringList& settings = {});
    bool stop(bool immediate = false);
    // Stops the running server (fast: its sessions end) and starts it again
    // with the settings it was started with.
    bool restart(QString* error);
    // Initialises when needed and starts when not running.
    bool ensureRunning(QString* error, const QStringList& settings = {});

    // Creates the login role and its database when missing (as the cluster's
    // superuser) and returns the database's connection name for `role`.
    bool ensureRoleAndDatabase(const QString& role, const QString& database, QString* error,
                               bool createdb = false);

    // Runs `work` on a connection of the cluster's superuser to its
    // maintenance database; false with the reason when it cannot connect or
    // `work` fails (the query's error).
    bool asSuperuser(const std::function<bool(QSqlQuery& q)>& work, QString* error) const;
    // A name as an SQL identifier in double quotes.
    static QString quoted(const QString& name);

private:
    bool run(const QString& program, const QStringList& args, QString* error, int timeoutMs = 120000) const;
    // Runs pg_ctl to start the server (start, restart): the log's last lines
    // join the error, since pg_ctl only says to look there.
    bool startServer(const QStringList& args, QString* error) const;

    QString m_folder;
};
