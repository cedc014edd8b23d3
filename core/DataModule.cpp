/*
 * Keeps the program's one named PostgreSQL connection, together with the settings and colours
 * taken from SYS.INI. Both start routines load the file, take its settings and only then open the
 * connection, so colours and folders are in place even when the server cannot be reached. Later
 * callers get their handle from db(), which may first reopen a lost session. The colour functions
 * depend on one shared order: key list and member list are walked with the same index.
 */
#include "core/DataModule.h"

#include "core/ColorText.h"
#include "core/LibpqConnection.h"
#include "core/Messages.h"
#include "core/SessionZone.h"
#include "core/Transaction.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/SettingsFolder.h"
#include "platform/system/SystemInfo.h"

#include <QAtomicInt>
#include <QSqlError>

TDM_data* DM_data = nullptr;

namespace {
// Numbers the connection names. Qt keeps connections in a registry by name, so two data modules
// with the same name would share or replace each other's connection.
QAtomicInt g_connectionCounter;
} // namespace

ConnectionSettings ConnectionSettings::fromIni(const IniFile& ini)
{
    ConnectionSettings s;
    const QString section = QStringLiteral("Database");
    s.host = ini.readString(section, QStringLiteral("Host")).trimmed();
    s.embedded = s.host.isEmpty();
    const int port = ini.readInteger(section, QStringLiteral("Port"), 5432);
    // A port outside 1 to 65535 falls back to the standard one: 0 and 70000 both give 5432.
    s.port = (port > 0 && port < 65536) ? port : 5432;
    // A blank name leaves the struct's default database in place instead of overwriting it with an
    // empty text.
    const QString database = ini.readString(section, QStringLiteral("Database")).trimmed();
    if (!database.isEmpty())
        s.database = database;
    s.user = ini.readString(section, QStringLiteral("User")).trimmed();
    return s;
}

// The position of a pair is its identity: colorMembers() and the field list in readSettings() must
// name the same colour at the same index. A new key therefore goes into all three at one position,
// and the array size of 14 grows with it.
const QList<QPair<QString, QString>>& TDM_data::colorDefaults()
{
    static const QList<QPair<QString, QString>> defaults{
        {"SetColor", "$00F6E5C3"},        {"JianbianColor", "$00FDDE89"},
        {"DaohangBenginColor", "$00F0C40F"}, {"DaohangEndColor", "$00FCE9D9"},
        {"SetGridLinsColor", "clBtnShadow"}, {"SetGridFixedColor", "$00B99D7F"},
        {"BtnFrameColor", "$00743C00"},   {"EditFrameColor", "$00B99D7F"},
        {"DSColor", "$00EFEFEF"},         {"FsColor", "$00C8FFFF"},
        {"EditColor", "clWhite"},         {"GridColor", "$00F9F5F9"},
        {"GridBrushColor", "$00FFF7EF"},  {"GridSelectedColor", "$00DF977A"},
    };
    return defaults;
}

TDM_data::TDM_data(QObject* parent) : QObject(parent)
{
    m_connectionName = QStringLiteral("velmora_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    DM_data = this;
}

TDM_data::~TDM_data()
{
    {
        // This handle lives in its own block because Qt wants no QSqlDatabase copy left when
        // removeDatabase() runs; otherwise it warns that the connection is still in use. The false
        // argument fetches the connection without opening it.
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        if (database.isValid())
            database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    // A data module created later has already taken over the pointer, and then it must stay.
    if (DM_data == this)
        DM_data = nullptr;
}

QSqlDatabase TDM_data::db() const
{
    // With false, Qt does not open a closed connection by itself; whether to reopen is decided by
    // the test below.
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    // an unreachable server would hold every read for the connect timeout
    constexpr qint64 pauseAfterFailure = 5000;
    // Reopening needs a lost session, no open transaction and no recent failure. After a failed
    // attempt, a call 3 seconds later gets the lost connection back at once, and one after more
    // than 5 seconds tries again. Callers can therefore receive a handle that is not usable and
    // must check their statements for errors.
    if (IsConnectionLost(database) && !Transaction::isOpen(database)
        && (!m_reopenFailed.isValid() || m_reopenFailed.hasExpired(pauseAfterFailure))) {
        // Success clears the timer, so that the next loss is tried without a pause.
        if (ReopenLostConnection(database))
            m_reopenFailed.invalidate();
        else
            m_reopenFailed.start();
    }
    return database;
}

QString TDM_data::iniPath() const
{
    return SettingsFolder::file(QStringLiteral("SYS.INI"));
}

void TDM_data::DataModuleCreate()
{
    IniFile ini(iniPath());
    ini.load();
    readSettings(ini);
    connect(ConnectionSettings::fromIni(ini));
}

void TDM_data::DataModuleCreate(const ConnectionSettings& settings)
{
    IniFile ini(iniPath());
    ini.load();
    readSettings(ini);
    connect(settings);
}

// Same order as colorDefaults(), not the order in which the struct declares its colours. Pointers
// to members let one loop serve any SchemeColors value, not just the current scheme.
const std::array<QColor TDM_data::SchemeColors::*, 14>& TDM_data::colorMembers()
{
    using S = SchemeColors;
    static const std::array<QColor S::*, 14> members{
        &S::SetColor,         &S::JianbianColor,     &S::DaohangBenginColor, &S::DaohangEndColor,
        &S::SetGridLinsColor, &S::SetGridFixedColor, &S::BtnFrameColor,      &S::EditFrameColor,
        &S::DSColor,          &S::FsColor,           &S::EditColor,          &S::GridColor,
        &S::GridBrushColor,   &S::GridSelectedColor};
    return members;
}

TDM_data::SchemeColors TDM_data::defaultSchemeColors()
{
    SchemeColors colors;
    const auto& defaults = colorDefaults();
    for (qsizetype i = 0; i < defaults.size(); ++i)
        colors.*colorMembers()[size_t(i)] = ColorFromText(defaults[i].second);
    return colors;
}

void TDM_data::writeColors(IniFile& ini, const SchemeColors& colors)
{
    const auto& defaults = colorDefaults();
    for (qsizetype i = 0; i < defaults.size(); ++i)
        ini.writeString(QStringLiteral("ColorSetup"), defaults[i].first,
                        ColorSettingText(colors.*colorMembers()[size_t(i)]));
}

void TDM_data::readSettings(const IniFile& ini)
{
    // Rights and parameters belong to a login, so reading the settings again drops those of the
    // previous operator.
    UserRights.clear();
    SysParams.fill(0);
    ImeName = ini.readString(QStringLiteral("SrfNameSet"), QStringLiteral("ImeName"));
    RecordDir = ini.readString(QStringLiteral("ModemSet"), QStringLiteral("RecordDir"),
                               QStringLiteral("D:\\Record"));
    // The name counts only when the switch is on; a missing "qiyong" key reads as "0" and clears
    // it.
    if (ini.readString(QStringLiteral("SrfNameSet"), QStringLiteral("qiyong"), QStringLiteral("0")) == QLatin1String("0"))
        ImeName.clear();

    // Addresses of the current scheme's colours, again in the order of colorDefaults(), since the
    // loop pairs them by index.
    QColor* fields[] = {&Colors.SetColor, &Colors.JianbianColor, &Colors.DaohangBenginColor,
                        &Colors.DaohangEndColor, &Colors.SetGridLinsColor, &Colors.SetGridFixedColor,
                        &Colors.BtnFrameColor, &Colors.EditFrameColor, &Colors.DSColor,
                        &Colors.FsColor, &Colors.EditColor, &Colors.GridColor,
                        &Colors.GridBrushColor, &Colors.GridSelectedColor};
    const auto& defaults = colorDefaults();
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        const QString text = ini.readString(QStringLiteral("ColorSetup"), defaults[i].first, defaults[i].second);
        QColor color = ColorFromText(text);
        // A value that is no colour text falls back to the key's default.
        *fields[i] = color.isValid() ? color : ColorFromText(defaults[i].second);
    }
}

// Shared by both start routines. The settings are recorded before the attempt, so that they can be
// read after a failure too; the outcome is left in ConnState.
void TDM_data::connect(const ConnectionSettings& settings)
{
    Connection = settings;
    DBName = settings.database;
    // Host and port joined by a comma, for example "dbhost,5432".
    ServerAddr = settings.host + QLatin1Char(',') + QString::number(settings.port);
    ConnState = 0;

    // A second call reuses the registered connection and merely gives it new settings. Calling
    // addDatabase() again under the same name would replace the connection and leave handles held
    // elsewhere invalid.
    QSqlDatabase database = QSqlDatabase::contains(m_connectionName)
                                ? QSqlDatabase::database(m_connectionName, false)
                                : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    database.setHostName(settings.host);
    database.setPort(settings.port);
    database.setDatabaseName(settings.database);
    database.setUserName(settings.user);
    // Keepalives hold an idle connection open through firewalls that drop
    // quiet ones, and with the send timeout a dead network is noticed within
    // a minute instead of when TCP gives up (a socket folder ignores them).
    database.setConnectOptions(QStringLiteral("application_name=%1;connect_timeout=10;keepalives=1;"
                                              "keepalives_idle=60;keepalives_interval=10;keepalives_count=3;"
                                              "tcp_user_timeout=60000;options=%2")
                                   .arg(QuotedConnectionValue(QStringLiteral("VelmoracsSoft|") + computerName()),
                                        QuotedConnectionValue(QString::fromLatin1(SessionServerOptions))));
    // On failure the user is told and the session steps below are skipped, as they need an open
    // connection.
    if (!database.open()) {
        ShowMessage(QStringLiteral("连接系统不成功,请检查网络情况.."), QStringLiteral("提示"),
                    MsgIcon::Information);
        ConnState = 1;
        return;
    }
    UseWorkstationZone(database);
    // its loss is told from an end the terminal list ordered by this
    RememberSession(database);
}
