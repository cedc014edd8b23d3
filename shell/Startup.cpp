/*
 * Runs the start as a chain in which each step needs the one before: formats, data module, login,
 * main window. A step that fails returns its own Result, and no main window is created.
 */
#include "shell/Startup.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "platform/system/SystemInfo.h"
#include "shell/UntMain.h"
#include "shell/ulogin.h"

#include <QApplication>
#include <QLabel>

Startup::Startup() = default;
// Members are destroyed in reverse order of declaration, so the main window goes while the data
// module still exists.
Startup::~Startup() = default;

Startup::Result Startup::run(const ConnectionSettings* settings)
{
    ProcessFormats::apply();

    m_dm = std::make_unique<TDM_data>();
    if (settings)
        m_dm->DataModuleCreate(*settings);
    else
        m_dm->DataModuleCreate();
    if (m_dm->ConnState == 1) {
        ShowMessage(QStringLiteral("连接服务器失败!"), QStringLiteral("连接"), MsgIcon::NoIcon);
        return Result::ConnectionFailed;
    }

    {
        // The inner block destroys the login form before the main window is created.
        TFrm_login login;
        login.setUpgradeFailure(m_upgradeFailure);
        login.exec();
        if (login.outcome() != TFrm_login::Outcome::OK)
            return Result::LoginEnded;
    }
    // The login form can end with OK while LoginOK is still false; that case is reported
    // separately from an ended login.
    if (!m_dm->LoginOK)
        return Result::TerminalRefused;

    showMainWindow();
    return Result::MainWindowShown;
}

TFrmMain* Startup::showMainWindow()
{
    m_main = std::make_unique<TFrmMain>();
    m_main->ke->setText(QStringLiteral("操作员：") + DM_data->LoginUserID.trimmed() + QLatin1Char(' ')
                        + DM_data->LoginUserName.trimmed());
    m_main->showMaximized();
    return m_main.get();
}
