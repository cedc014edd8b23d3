#pragma once

#include <QString>
#include <memory>

struct ConnectionSettings;
class TDM_data;
class TFrmMain;

// The program's start: formats, data module, login, main window.
class Startup
{
public:
    Startup();
    ~Startup();

    enum class Result { MainWindowShown, ConnectionFailed, LoginEnded, TerminalRefused };

    // Runs every step up to showing the main window; settings, when given,
    // replace those of "SYS.INI".  The login refuses a company whose schema
    // steps differ from the program's (LoginEnded).
    Result run(const ConnectionSettings* settings = nullptr);
    // The words of the private server's upgrade when it failed at this
    // start; the login's refusal repeats them.
    void setUpgradeFailure(const QString& words) { m_upgradeFailure = words; }

    // The last step: creates the main window, writes the operator pane and
    // shows the window maximised.
    TFrmMain* showMainWindow();

    TDM_data* dataModule() const { return m_dm.get(); }
    TFrmMain* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<TDM_data> m_dm;
    std::unique_ptr<TFrmMain> m_main;
    QString m_upgradeFailure;
};

