#pragma once

#include <QString>

// The throwaway cluster of one test run: a fresh server in the build folder
// (fsync off), an ordinary role allowed to create databases, and a template
// database with the whole schema from which every test binary copies its own.
namespace TestCluster {
inline const QString Role = QStringLiteral("velmora_test");
inline const QString TemplateDatabase = QStringLiteral("velmora_template");

bool setUp(const QString& folder, QString* error);
void tearDown(const QString& folder);
} // namespace TestCluster
