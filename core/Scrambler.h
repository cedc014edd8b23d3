#pragma once

#include <QByteArray>
#include <QString>

// The reversible scrambler for values the program must read back (the SMS
// account password).  Operator passwords are never stored with it; they are
// hashed (PasswordHash.h).  Texts are handled as their UTF-8 bytes.

// The program-wide scrambler key; values scrambled with it are bound to it.
inline constexpr quint16 ProgramKey = 23417;
inline constexpr int ProgramCycles = 17;

// Upper-case hexadecimal text of the scrambled bytes; empty for an empty text.
QString EncodeText(const QString& text, quint16 key, int cycles);
// The exact inverse of EncodeText; empty for an empty text.
QString DecodeText(const QString& hex, quint16 key, int cycles);
QByteArray EncodeBytes(QByteArray bytes, quint16 key, int cycles);
QByteArray DecodeBytes(QByteArray bytes, quint16 key, int cycles);

// Digit pairs to bytes: an odd last digit is ignored, a pair that is not
// hexadecimal beeps and is skipped.
QByteArray HexToText(const QString& hex);
// Two upper-case digits per byte.
QString TextToHex(const QByteArray& bytes);

// The scrambler with the program's key and 17 cycles; decode when the flag is
// set.  A text that is blank after trimming gives the empty text.
QString CryptText(const QString& text, bool decode);
