#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/fsuid.h>
#include <unistd.h>

// A read-only folder, where no file can be created.  Permissions do not stop
// root, so while an active `Denied` scope lasts a test run as root checks its
// file access as "nobody" (the file-system user of the calling thread alone;
// the database connections stay as they are).
class UnwritableFolder
{
public:
    UnwritableFolder()
    {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir().mkpath(path());
        QFile::setPermissions(path(), ReadOnly);
    }
    ~UnwritableFolder() { QFile::setPermissions(path(), ReadOnly | QFile::WriteOwner); }

    QString path() const { return m_dir.filePath(QStringLiteral("只读")); }
    QStringList files() const { return QDir(path()).entryList(QDir::Files); }

    class Denied
    {
    public:
        explicit Denied(bool active = true) : m_root(active && geteuid() == 0)
        {
            if (m_root)
                setfsuid(65534);
        }
        ~Denied()
        {
            if (m_root)
                setfsuid(0);
        }
        Denied(const Denied&) = delete;
        Denied& operator=(const Denied&) = delete;

    private:
        bool m_root;
    };

private:
    static constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QTemporaryDir m_dir;
};
