#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// poppler's command line tools (scripts/install-deps.sh installs them).
namespace PdfTools {
inline QString run(const QString& tool, const QStringList& args)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return QStringLiteral("<%1 is missing: run scripts/install-deps.sh>").arg(tool);
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// The PDF's text, pages separated by form feeds.
inline QString text(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}
inline QString fonts(const QString& pdf)
{
    return run(QStringLiteral("pdffonts"), {pdf});
}
inline int pageCount(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}
// The PDF files a folder holds, by name; `only` the one file (empty when
// the folder holds none or more than one).
inline QStringList files(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}
inline QString only(const QString& folder)
{
    const QStringList all = files(folder);
    return all.size() == 1 ? QDir(folder).filePath(all.first()) : QString();
}
} // namespace PdfTools
