/*
 * Settles where printing finds its templates and where finished pages go. Templates are looked up
 * in the user's folder and then the program's, and the engine's options come from SYS.INI, read
 * anew on each use. Pages go to the installed sink if there is one, otherwise to writePdf(), which
 * has WriteReportPdf() render into a file it has just created. The sink, the printer check and the
 * two folder overrides are file-wide state, so a setter affects the calls that follow it.
 */
#include "platform/report/ReportOutput.h"
#include "platform/inifile/IniFile.h"
#include "platform/report/ReportEngine.h"
#include "platform/system/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_programFolder;
ReportOutput::Sink g_sink;
ReportOutput::PrinterCheck g_printerCheck;
QString g_defaultPdfFolder;

const QString SettingsSection = QStringLiteral("ReportSettings");
} // namespace

QString ReportFolders::programFolder()
{
    // An empty override counts as none, so setProgramFolder({}) brings back the folder beside the
    // executable.
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Report"));
}

void ReportFolders::setProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

QString ReportFolders::userFolder()
{
    return SettingsFolder::file(QStringLiteral("Report"));
}

QString ReportFolders::fileNameOf(const QString& name)
{
    const QString n = name.trimmed();
    // The suffix test ignores case: " a.RMF " gives "a.RMF", while "a" gives "a.rmf".
    return n.endsWith(QLatin1String(".rmf"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".rmf");
}

QString ReportFolders::locate(const QString& name)
{
    const QString file = fileNameOf(name);
    // The order lets a user's copy win over the installed template of the same name. isFile()
    // passes over a folder that happens to carry that name.
    for (const QString& folder : {userFolder(), programFolder()}) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ReportFolders::savePath(const QString& name)
{
    // The user's folder may not exist yet, so it is made before the caller opens the path for
    // writing.
    QDir().mkpath(userFolder());
    return QDir(userFolder()).filePath(fileNameOf(name));
}

QStringList ReportFolders::templateNames()
{
    QStringList names;
    for (const QString& folder : {userFolder(), programFolder()}) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.rmf")}, QDir::Files);
        // A template present in both folders is listed once; which copy gets used is decided by
        // locate().
        for (const QString& f : files)
            if (!names.contains(f.trimmed()))
                names << f.trimmed();
    }
    names.sort();
    return names;
}

QString ReportSettings::value(const QString& key, const QString& fallback)
{
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    return ini.readString(SettingsSection, key, fallback);
}

void ReportSettings::setValue(const QString& key, const QString& value)
{
    IniFile::writeValue(SettingsFolder::file(QStringLiteral("SYS.INI")), SettingsSection, key, value);
}

QString ReportSettings::cjkFont()
{
    return value(QStringLiteral("Font"), QStringLiteral("WenQuanYi Micro Hei"));
}

void ReportOutput::setSink(Sink sink)
{
    g_sink = std::move(sink);
}

void ReportOutput::resetSink()
{
    g_sink = nullptr;
}

void ReportOutput::setPrinterCheck(PrinterCheck check)
{
    g_printerCheck = std::move(check);
}

bool ReportOutput::printerAvailable()
{
    // The null test comes first because calling an empty std::function throws.
    return !g_printerCheck || g_printerCheck();
}

void ReportOutput::setDefaultPdfFolder(const QString& folder)
{
    g_defaultPdfFolder = folder;
}

QString ReportOutput::pdfFolder()
{
    // Trimmed, so an option holding only blanks counts as unset and the next choice applies.
    const QString chosen = ReportSettings::value(QStringLiteral("PdfFolder")).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    if (!g_defaultPdfFolder.isEmpty())
        return g_defaultPdfFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString ReportOutput::pdfFileName(const RenderedReport& report, int counter)
{
    // Template "A.rmf", number "QC/1" and counter 2 give "A-QC/1-2", which the replacement below
    // turns into "A-QC_1-2.pdf". Counter 1 adds nothing.
    QStringList parts{QFileInfo(report.name).completeBaseName().trimmed()};
    if (parts.first().isEmpty())
        parts.first() = QStringLiteral("打印");
    if (!report.documentNumber.trimmed().isEmpty())
        parts << report.documentNumber.trimmed();
    if (counter > 1)
        parts << QString::number(counter);
    QString name = parts.join(u'-');
    // a number may hold what a file name cannot
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    // A leading dot would make the file hidden on Unix-like systems.
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name + QStringLiteral(".pdf");
}

bool ReportOutput::writePdf(const RenderedReport& report, const QString& folder, QString* written, QString* error)
{
    // Cleared first, so a path left from an earlier call does not survive a failure.
    if (written)
        written->clear();
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("无法建立文件夹“%1”").arg(QDir::toNativeSeparators(folder)));
    // Created new, never opened over another file: a name taken by an
    // earlier print or by another workstation at the same moment gets the
    // next counter.
    QFile file;
    for (int counter = 1;; ++counter) {
        file.setFileName(QDir(folder).filePath(pdfFileName(report, counter)));
        // NewOnly makes the existence test and the creation one step, so two workstations cannot
        // both get the same name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // If the file does not exist after a failed open, the name was not taken: the folder
        // refuses the write, and further counters would fail the same way.
        if (!file.exists() || counter >= 9999)
            return fail(QStringLiteral("无法写入文件“%1”：%2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }
    QString why;
    // Buffered data may meet a full disk only when it is flushed, so a successful render alone
    // does not count as success. The close below is checked for the same reason.
    const bool ok = WriteReportPdf(report, &file, &why) && file.flush();
    if (ok && file.error() == QFileDevice::NoError) {
        file.close();
        if (file.error() == QFileDevice::NoError) {
            if (written)
                *written = file.fileName();
            return true;
        }
    }
    // The error string is read before the close below, because closing a device resets it.
    if (why.isEmpty())
        why = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    file.close();
    // NewOnly proved that this call created the file, so removing it cannot delete an earlier
    // print.
    file.remove();
    return fail(why);
}

bool ReportOutput::print(const RenderedReport& report, QString* written, QString* error)
{
    if (written)
        written->clear();
    // The sink has no file to report, so `written` stays empty on this path.
    if (g_sink)
        return g_sink(report, error);
    return writePdf(report, pdfFolder(), written, error);
}

bool ReportOutput::print(const RenderedReport& report, const PrintOutput& output, QString* written, QString* error)
{
    // A folder chosen for this step bypasses the sink even when one is installed.
    return output.toPdf() ? writePdf(report, output.pdfFolder, written, error) : print(report, written, error);
}
