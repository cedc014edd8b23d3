// Velmora: start-up only.

#include "app/EveryTarget.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "db/EmbeddedServer.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/ProcessSetup.h"
#include "platform/system/SettingsFolder.h"
#include "platform/system/TerminationSignals.h"
#include "shell/Startup.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ReportPreview.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SetUpProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QuitOnTerminationSignals();
    InstallMessageBoxes();
    InstallQtTranslations();
    InstallReportPrinter();

    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    ConnectionSettings settings = ConnectionSettings::fromIni(ini);
    // Declared before the start-up, so that it lets go of the private server
    // after the program's connection has closed.
    EmbeddedServer::Lease lease;
    QString upgradeFailure;
    if (settings.embedded && !EmbeddedServer::prepare(settings, &upgradeFailure, lease))
        // A server that did not start fails the connection below; a company
        // it could not upgrade is refused by the login, with these words.
        // The log keeps them too.
        AppendErrorRecord(QDateTime::currentDateTime(), upgradeFailure, QStringLiteral("EmbeddedServer"),
                          QStringLiteral("main"), QStringLiteral("main"), QStringLiteral("本机数据库启动失败"));

    RegisterEveryTarget();

    Startup startup;
    startup.setUpgradeFailure(upgradeFailure);
    if (startup.run(&settings) != Startup::Result::MainWindowShown)
        return 0;
    return app.exec();
}
