#include "platform/report/ReportOutput.h"
#include "platform/inifile/IniFile.h"
#include "platform/report/ReportEngine.h"
#include "platform/system/SettingsFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_programFolder;
ReportOutput::Sink g_sink;
ReportOutput::PrinterCheck g_printerCheck;

const QString SettingsSection = QStringLiteral("ReportSettings");
} // namespace

QString ReportFolders::programFolder()
{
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
    return n.endsWith(QLatin1String(".rmf"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".rmf");
}

QString ReportFolders::locate(const QString& name)
{
    const QString file = fileNameOf(name);
    for (const QString& folder : {userFolder(), programFolder()}) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ReportFolders::savePath(const QString& name)
{
    QDir().mkpath(userFolder());
    return QDir(userFolder()).filePath(fileNameOf(name));
}

QStringList ReportFolders::templateNames()
{
    QStringList names;
    for (const QString& folder : {userFolder(), programFolder()}) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.rmf")}, QDir::Files);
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
    return !g_printerCheck || g_printerCheck();
}

QString ReportOutput::pdfFolder()
{
    return ReportSettings::value(QStringLiteral("PdfFolder"), SettingsFolder::file(QStringLiteral("Print")));
}

bool ReportOutput::print(const RenderedReport& report, QString* error)
{
    if (g_sink)
        return g_sink(report, error);
    const QString folder = pdfFolder();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”").arg(folder);
        return false;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    const QString file = QFileInfo(report.name).completeBaseName() + u'-' + stamp + QStringLiteral(".pdf");
    return WriteReportPdf(report, QDir(folder).filePath(file), error);
}

bool ReportOutput::print(const RenderedReport& report, const PrintOutput& output, QString* error)
{
    return output.toPdfFile() ? WriteReportPdf(report, output.pdfFile, error) : print(report, error);
}
