#pragma once

#include <QFile>
#include <QTemporaryDir>

// A temporary folder for a test's own database server.  It lies in /tmp, as
// the shared test cluster does, whatever TMPDIR names: as root the server runs
// as its own user, who must be able to enter every folder above it, and the
// path of the server's socket must stay short.
class ServerFolder
{
public:
    ServerFolder()
    {
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ReadOther);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/velmora-server-XXXXXX")};
};
