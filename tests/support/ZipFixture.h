#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Zip files made byte by byte, so that tests can build workbooks (and
// damaged ones) the writer never makes.
namespace ZipFixture {

using Members = QList<QPair<QString, QByteArray>>;

inline quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// A zip of stored members; method 8 with the bytes as they are makes a
// member whose compressed data is damaged.
inline QByteArray zipOf(const Members& members, quint16 method = 0)
{
    QByteArray out, directory;
    for (const auto& [name, data] : members) {
        const QByteArray n = name.toUtf8();
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20), put16(out, 0), put16(out, method), put32(out, 0);
        put32(out, crc32Of(data)), put32(out, quint32(data.size())), put32(out, quint32(data.size()));
        put16(out, quint16(n.size())), put16(out, 0);
        out += n + data;

        put32(directory, 0x02014b50);
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, method);
        put32(directory, 0);
        put32(directory, crc32Of(data)), put32(directory, quint32(data.size())),
            put32(directory, quint32(data.size()));
        put16(directory, quint16(n.size())), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
        directory += n;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0), put16(out, quint16(members.size())), put16(out, quint16(members.size()));
    put32(out, quint32(directory.size())), put32(out, start), put16(out, 0);
    return out;
}

} // namespace ZipFixture
