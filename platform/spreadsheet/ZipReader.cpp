/*
 * Reads a zip archive held whole in memory. open() finds the directory at the end of the file and
 * indexes its members by lower-case name; read() then locates one member through that index and
 * copies or inflates it. The stored offsets point into m_data, so index and data belong together
 * and open() replaces both. open() explains a failure in m_error, read() only returns false.
 */
#include "platform/spreadsheet/ZipReader.h"

#include <QFile>
#include <zlib.h>

namespace {
quint16 u16(const QByteArray& d, qsizetype at)
{
    // Little-endian, byte by byte, so neither alignment nor the host's byte order matters: 34 12
    // gives 0x1234. The range is not checked; callers do that first.
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 u32(const QByteArray& d, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    // Each byte is widened before the shift, so the top one cannot run into an int's sign bit.
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8)
           | (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24);
}
} // namespace

bool ZipReader::open(const QString& path)
{
    m_members.clear();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("无法打开文件");
        return false;
    }
    m_data = file.readAll();

    // The end-of-directory record sits in the last 64 KiB + 22 bytes.
    qsizetype end = -1;
    // Searches backwards from the last place the 22-byte record fits; 65535 is the longest comment
    // that may follow it. A file under 22 bytes skips the loop and is reported as no workbook.
    for (qsizetype at = m_data.size() - 22; at >= 0 && at >= m_data.size() - 22 - 65535; --at) {
        if (u32(m_data, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        m_error = QStringLiteral("不是 .xlsx 工作簿（文件已损坏或格式不对）");
        return false;
    }
    const quint16 count = u16(m_data, end + 10);
    qsizetype at = u32(m_data, end + 16);
    for (int i = 0; i < count; ++i) {
        // The fixed part of an entry is 46 bytes; it must lie within the data before its fields
        // are read.
        if (at + 46 > m_data.size() || u32(m_data, at) != 0x02014b50) {
            m_error = QStringLiteral("工作簿的压缩目录已损坏");
            return false;
        }
        Member m;
        m.flags = u16(m_data, at + 8);
        m.method = u16(m_data, at + 10);
        // Sizes come from the directory, as a local header may leave them zero when the archive
        // was written as a stream.
        m.compressedSize = u32(m_data, at + 20);
        m.size = u32(m_data, at + 24);
        const quint16 nameLength = u16(m_data, at + 28);
        const quint16 extraLength = u16(m_data, at + 30);
        const quint16 commentLength = u16(m_data, at + 32);
        m.localOffset = u32(m_data, at + 42);
        if (at + 46 + nameLength > m_data.size())
            break;
        const QString name = QString::fromUtf8(m_data.constData() + at + 46, nameLength);
        m_members.insert(name.toLower(), m);
        // The next entry follows the three fields of variable length.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

bool ZipReader::contains(const QString& name) const
{
    return m_members.contains(name.toLower());
}

bool ZipReader::read(const QString& name, QByteArray& out)
{
    const auto it = m_members.constFind(name.toLower());
    if (it == m_members.constEnd())
        return false;
    const Member& m = *it;
    if (m.flags & 1)   // encrypted member
        return false;
    const qsizetype local = m.localOffset;
    if (local + 30 > m_data.size() || u32(m_data, local) != 0x04034b50)
        return false;
    // The name and extra lengths are read again from the local header, since its extra field may
    // differ from the directory's.
    const qsizetype start = local + 30 + u16(m_data, local + 26) + u16(m_data, local + 28);
    if (start + m.compressedSize > m_data.size())
        return false;
    // Method 0 is stored: the bytes are copied as they are.
    if (m.method == 0) {
        out = m_data.mid(start, m.compressedSize);
        return true;
    }
    // Deflate shrinks at most about 1032 to 1: a larger size is a damaged
    // (or hostile) header, not a reason to allocate gigabytes.
    if (m.method != 8 || m.size > qint64(m.compressedSize) * 1032 + 1024)
        return false;
    out.resize(m.size);
    z_stream s{};
    // Negative window bits select raw deflate, as zip members carry no zlib header.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_data.constData() + start));
    s.avail_in = m.compressedSize;
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = m.size;
    // One call is enough because the output buffer has the full declared size.
    const int result = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    // The stream must end and fill exactly the declared size. On false, out may hold partial data.
    return result == Z_STREAM_END && s.total_out == m.size;
}
