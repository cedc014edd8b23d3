#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A folder where no file can be created, by anyone, root included, on any
// file system: the folder exists and is empty, but its path is so long that
// the path of any file in it exceeds the longest path the kernel accepts
// (ENAMETOOLONG).  Nothing outside the test's own temporary folder is touched
// and nobody's permissions or identity change, so the code under test still
// reads its templates and settings as it always does.
class UnwritableFolder
{
public:
    UnwritableFolder()
    {
        // A path of at most 4095 bytes is accepted; "/" and the shortest
        // file name a print writes ("x.pdf") take the folder's path beyond it.
        constexpr qsizetype FolderBytes = 4094;
        constexpr qsizetype NameBytes = 100;  // each folder name well within any file system's limit
        QString folder = m_dir.path();
        while (QFile::encodeName(folder).size() + 2 <= FolderBytes) {
            const qsizetype room = FolderBytes - QFile::encodeName(folder).size() - 1;
            folder += u'/' + QString(std::min(room, NameBytes), u'd');
        }
        m_path = folder;
        QDir().mkpath(m_path);
    }

    QString path() const { return m_path; }
    QStringList files() const { return QDir(m_path).entryList(QDir::Files); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
