#pragma once

#include <QString>

// Operator passwords are stored as a salted PBKDF2-SHA256 hash in the text
// form "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64), never reversibly.
namespace PasswordHash {
inline constexpr int DefaultIterations = 60000;

QString make(const QString& password, int iterations = DefaultIterations);
bool verify(const QString& password, const QString& stored);
bool isHash(const QString& stored);
} // namespace PasswordHash

// The password a new operator account starts with; the login form shows it.
inline const QString InitialPassword = QStringLiteral("1");
