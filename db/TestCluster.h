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

// The time zone of a test run: its server keeps this zone's wall clock and
// its test processes run in it (tests/support/TestMain.cpp), so that a form's
// date of today and the server's timestamps fall on one day at any hour.
// Asia/Shanghai, unless the environment variable VELMORA_TEST_TZ names
// another zone for a run.
QString zone();

bool setUp(const QString& folder, QString* error, Durability durability = Durability::Fast);
// Starts the cluster set up in `folder` again with its settings (a test of
// a server restart stops it with LocalCluster::stop).
bool start(const QString& folder, QString* error, Durability durability = Durability::Fast);
void tearDown(const QString& folder);
} // namespace TestCluster
