// velmora-db: creates or upgrades a company database, restores a backup into
// the private server or a named one, and runs the throwaway cluster of the test suite.

#include "core/DataModule.h"
#include "db/DatabaseRestore.h"
#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"
#include "db/SchemaTool.h"
#include "db/TestCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <optional>

namespace {
// Every failed command ends here, so a branch can write return fail(...) and give exit status 1.
// Status 2 is kept for a command line that was not understood (usage).
int fail(const QString& error)
{
    // The temporary stream flushes when it is destroyed at the end of the statement, so the text
    // is out before main returns.
    QTextStream(stderr) << "velmora-db: " << error << "\n";
    return 1;
}

// The usage: asked for (--help) on standard output, as the answer to a wrong
// command or count on standard error with exit status 2.
int usage(FILE* stream = stderr, int status = 2)
{
    QTextStream(stream)
        << "usage:\n"
           "  velmora-db upgrade <host-or-socket-folder> <port> <database> <user>\n"
           "      create the schema of an empty database, or upgrade an older one in place; when\n"
           "      rows of the company would make a step fail, nothing is applied and the rows are\n"
           "      listed (exit status 1); a company that a newer program upgraded (steps this program\n"
           "      does not know) is refused the same way, its unknown steps named\n"
           "  velmora-db upgrade <host-or-socket-folder> <port> <database> <user> --before <step>\n"
           "      for tests: apply only the steps before <step>, as an older program would have\n"
           "  velmora-db restore <backup-file> [<database>]\n"
           "      restore a backup into the private server's database (default VelmoraCs2020),\n"
           "      starting the server when it is down; the previous database is kept renamed\n"
           "  velmora-db restore <backup-file> <host-or-socket-folder> <port> <database> <user>\n"
           "      the same restore on a named server, as the program's role that owns the database\n"
           "  velmora-db steps\n"
           "      list the schema steps this program applies, in order\n"
           "  velmora-db test-cluster-setup <folder> [--durable]\n"
           "      the tests' throwaway cluster (fsync and synchronous commits off); --durable keeps\n"
           "      the server's durable settings, which the benchmarks switch themselves; <folder>\n"
           "      must not exist, be empty or hold a cluster set up there before (made anew)\n"
           "  velmora-db test-cluster-cleanup <folder>\n"
           "      stop that cluster and remove what the set-up made, and <folder> when it is then\n"
           "      empty; a folder holding no such cluster is left as it is\n"
           "  velmora-db --help\n";
    return status;
}

// The port typed on the command line: a number from 1 to 65535.
std::optional<int> portOf(const QString& typed)
{
    bool ok = false;
    // Text that is no number, or one too big for an int, clears ok and yields 0. "0" itself
    // parses, and only the range test below refuses it, as it does 65536.
    const int port = typed.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

int notAPort(const QString& typed)
{
    return fail(QStringLiteral("not a port (a number from 1 to 65535): ") + typed);
}

// Turns a restore's result into an exit status: a failure's message goes to standard error with 1,
// a success's to standard output with 0.
int report(const DatabaseRestore::Result& result)
{
    if (!result.ok)
        return fail(result.message);
    QTextStream(stdout) << result.message << "\n";
    return 0;
}
} // namespace

// Each branch matches the command's name together with its exact argument count, so a known
// command with too few or too many words falls through to the usage at the end. Exit status 0
// means done, 1 a failure with its reason, 2 a wrong command line.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's own path is dropped, so args[0] is the command and the sizes tested below
    // count it: upgrade with its four values has size 5.
    const QStringList args = app.arguments().mid(1);
    // Must come before args[0] is read, which an empty list does not have.
    if (args.isEmpty())
        return usage();
    const QString command = args[0];
    if (args.size() == 1 && (command == QLatin1String("--help") || command == QLatin1String("-h")))
        return usage(stdout, 0);
    QString error;
    if (command == QLatin1String("upgrade") && args.size() == 5) {
        // The port is checked first, so a mistyped one is reported before any connection is tried.
        const std::optional<int> port = portOf(args[2]);
        if (!port)
            return notAPort(args[2]);
        if (!CreateOrUpgradeDatabase(args[1], *port, args[3], args[4], &error))
            return fail(error);
        return 0;
    }
    if (command == QLatin1String("upgrade") && args.size() == 7 && args[5] == QLatin1String("--before")) {
        const std::optional<int> port = portOf(args[2]);
        if (!port)
            return notAPort(args[2]);
        // A negative index means that no step has this id. It is refused here, before the database
        // is touched.
        const int before = SchemaTool::stepIndex(args[6]);
        if (before < 0)
            return fail(QStringLiteral("no such step: ") + args[6]);
        if (!CreateOrUpgradeDatabase(args[1], *port, args[3], args[4], &error, before))
            return fail(error);
        return 0;
    }
    if (command == QLatin1String("restore") && (args.size() == 2 || args.size() == 3)) {
        // Without a name, the database is the one a default-constructed ConnectionSettings
        // carries.
        const QString database = args.size() == 3 ? args[2] : ConnectionSettings().database;
        return report(DatabaseRestore::restore(EmbeddedServer::defaultFolder(), database, args[1]));
    }
    if (command == QLatin1String("restore") && args.size() == 6) {
        // The backup file comes first here, so host, port, database and user each sit one place
        // later than in upgrade: the port is args[3], not args[2].
        const std::optional<int> port = portOf(args[3]);
        if (!port)
            return notAPort(args[3]);
        ConnectionSettings server;
        server.host = args[2];
        server.port = *port;
        server.database = args[4];
        server.user = args[5];
        // Set explicitly, so that the restore goes to the server named above and not to the
        // private one.
        server.embedded = false;
        return report(DatabaseRestore::restore(server, args[1]));
    }
    if (command == QLatin1String("steps") && args.size() == 1) {
        for (const SchemaTool::Step& step : SchemaTool::steps())
            QTextStream(stdout) << step.id << "\n";
        return 0;
    }
    // With no durability given, setUp takes its default, Fast.
    if (command == QLatin1String("test-cluster-setup") && args.size() == 2)
        return TestCluster::setUp(args[1], &error) ? 0 : fail(error);
    // Any third word other than --durable matches no branch and ends in the usage.
    if (command == QLatin1String("test-cluster-setup") && args.size() == 3 && args[2] == QLatin1String("--durable"))
        return TestCluster::setUp(args[1], &error, TestCluster::Durability::Durable) ? 0 : fail(error);
    if (command == QLatin1String("test-cluster-cleanup") && args.size() == 2)
        return TestCluster::tearDown(args[1], &error) ? 0 : fail(error);
    return usage();
}
