/*
 * Turns a password into a text that describes its own derivation, and checks a typed password
 * against such a text. The iteration count and the salt travel beside the derived key, so verify
 * repeats make's derivation with the stored values and older texts still match after the default
 * count changes. A text that does not parse gives false, not an error.
 */
#include "core/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
// Must stay a multiple of 4: make fills the salt as 32-bit words, here 16 / 4 = 4 of them.
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KeyBytes);
}
} // namespace

QString PasswordHash::make(const QString& password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool PasswordHash::isHash(const QString& stored)
{
    return stored.trimmed().startsWith(Scheme + QLatin1Char('$'));
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    // Neither the scheme, a number nor base64 contains '$', so a text from make splits into
    // exactly four parts.
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(password, salt, iterations);
    if (actual.size() != expected.size())
        return false;
    // Compare without an early exit, so timing says nothing about the hash.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}
