#pragma once

#include <QString>

// The throwaway cluster of one test run: a fresh server in the build folder
// (fsync off), an ordinary role allowed to create databases, and a template
// database with the whole schema from which every test binary copies its own.
namespace TestCluster {
inline const QString Role = QStringLiteral("velmora_test");
inline const QString TemplateDatabase = QStringLiteral("velmora_template");

// Fast: fsync, synchronous commits and full page writes off, fixed on the
// server's command line (the tests).  Durable: the server's own defaults,
// which the cluster's superuser may change with ALTER SYSTEM (the
// benchmarks, which state the settings they ran on).
enum class Durability { Fast, Durable };

// The time zone of a test run's workstations: its test processes run in it
// (tests/support/TestMain.cpp).  Asia/Shanghai, unless the environment
// variable VELMORA_TEST_TZ names another zone for a run.
QString zone();

// The zone the run's server keeps, never the workstations' own, so that
// every test crosses the seam of a shared server in another zone: its
// sessions take the workstation's zone on connecting (core/SessionZone.h).
// America/New_York (Asia/Shanghai when the workstations run in New York),
// unless VELMORA_TEST_SERVER_TZ names another.
QString serverZone();

// Sets the cluster up in `folder`, which must not exist, be empty, or hold a
// cluster set up there before (renewed).  Any other folder is refused
// untouched, its name in `error`: the folder a person types may hold their
// own files.  The folder is the one the system opens (links and ".."
// followed), the very one checked and acted on; one the user may not read
// and change, or whose path the server's shell would read
// (LocalCluster::whyUnusable), is refused with the reason.
bool setUp(const QString& folder, QString* error, Durability durability = Durability::Fast);
// Starts the cluster set up in `folder` again with its settings (a test of
// a server restart stops it with LocalCluster::stop).
bool start(const QString& folder, QString* error, Durability durability = Durability::Fast);
// Stops the cluster set up in `folder` and removes what setUp made there,
// then the folder when nothing else is left in it.  A folder holding no such
// cluster, or one whose server is running and does not stop, or whose data,
// socket folder or log is a link (pg_ctl would stop the cluster it leads
// to), is refused untouched; the folder is taken as setUp takes it.  A
// renewal by setUp refuses the same.
bool tearDown(const QString& folder, QString* error = nullptr);
} // namespace TestCluster
