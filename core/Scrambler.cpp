/*
 * Turns text into upper-case hexadecimal and back by mixing each byte with its neighbours under a
 * two-byte key. Encoding goes from text to UTF-8 to mixed bytes to hex, and decoding runs the same
 * path backwards. Key and cycle count must be the same in both directions.
 */
#include "core/Scrambler.h"

#include "core/Messages.h"

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}
} // namespace

QByteArray EncodeBytes(QByteArray b, quint16 key, int cycles)
{
    const quint8 kLo = key & 0xFF;
    const quint8 kHi = key >> 8;
    const qsizetype n = b.size();
    auto at = [&](qsizetype i) -> quint8 { return static_cast<quint8>(b[i]); };
    for (int c = 0; c < cycles; ++c) {
        // Bytes 4, 1 with kLo 2 and kHi 1: this pass makes the first (4^2)-1 = 5, and the next
        // makes the second (1^1)-5 = 251, wrapping modulo 256.
        for (qsizetype i = 0; i + 1 < n; ++i)
            b[i] = static_cast<char>(static_cast<quint8>((at(i) ^ kLo) - at(i + 1)));
        for (qsizetype j = n - 1; j >= 1; --j)
            b[j] = static_cast<char>(static_cast<quint8>((at(j) ^ kHi) - at(j - 1)));
    }
    return b;
}

QByteArray DecodeBytes(QByteArray b, quint16 key, int cycles)
{
    const quint8 kLo = key & 0xFF;
    const quint8 kHi = key >> 8;
    const qsizetype n = b.size();
    auto at = [&](qsizetype i) -> quint8 { return static_cast<quint8>(b[i]); };
    for (int c = 0; c < cycles; ++c) {
        // Undoes the encoder's second pass first, going upwards because each byte was mixed with
        // its left neighbour before that one changed. From 5, 251: 1^(251+5) gives 1, then 2^(5+1)
        // gives 4.
        for (qsizetype j = 1; j < n; ++j)
            b[j] = static_cast<char>(static_cast<quint8>(kHi ^ static_cast<quint8>(at(j) + at(j - 1))));
        for (qsizetype i = n - 2; i >= 0; --i)
            b[i] = static_cast<char>(static_cast<quint8>(kLo ^ static_cast<quint8>(at(i) + at(i + 1))));
    }
    return b;
}

QString EncodeText(const QString& text, quint16 key, int cycles)
{
    if (text.isEmpty())
        return {};
    return TextToHex(EncodeBytes(text.toUtf8(), key, cycles));
}

QString DecodeText(const QString& hex, quint16 key, int cycles)
{
    const QByteArray bytes = HexToText(hex);
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(DecodeBytes(bytes, key, cycles));
}

QByteArray HexToText(const QString& hex)
{
    QByteArray out;
    const qsizetype pairs = hex.size() / 2;
    for (qsizetype p = 0; p < pairs; ++p) {
        const int hi = hexDigit(hex[p * 2]);
        const int lo = hexDigit(hex[p * 2 + 1]);
        if (hi < 0 || lo < 0) {
            Beep();
            // "12G4AB" yields the two bytes 12 and AB, so the result can be shorter than half the
            // text.
            continue;
        }
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

QString TextToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString CryptText(const QString& text, bool decode)
{
    if (text.trimmed().isEmpty())
        return {};
    return decode ? DecodeText(text, ProgramKey, ProgramCycles)
                  : EncodeText(text, ProgramKey, ProgramCycles);
}
