#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Reads the members of a zip file (the container of .xlsx workbooks): stored
// and deflated members, no encryption, no zip64.
//
// Our own small reader rather than QuaZip: QuaZip exports the minizip
// functions under their usual names with an incompatible I/O layer, and
// libxlsxwriter (the export) binds to them when both are in one process.
class ZipReader
{
public:
    // False (with error(), a reason that leaves the file to the caller) when
    // the file is no readable zip.
    bool open(const QString& path);
    QString error() const { return m_error; }
    bool contains(const QString& name) const;
    // The member's contents; false when it is missing or cannot be inflated.
    bool read(const QString& name, QByteArray& out);

private:
    struct Member
    {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localOffset = 0;
    };
    QByteArray m_data;
    QHash<QString, Member> m_members;   // by lower-case name
    QString m_error;
};
