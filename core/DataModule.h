#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

class IniFile;

// Where the one database connection goes.  Read from "SYS.INI" section
// "Database"; no credential is part of the program.  The password, when the
// server asks for one, comes from libpq's password file or PGPASSWORD.
struct ConnectionSettings
{
    QString host;              // host name or Unix socket folder
    int port = 5432;
    QString database = QStringLiteral("VelmoraCs2020");
    QString user;
    // True when "SYS.INI" names no server: the program runs its own private
    // server and fills host and user before connecting.
    bool embedded = true;

    static ConnectionSettings fromIni(const IniFile& ini);
};

// The data module: the program's one long-lived object.  It owns the database
// connection, the settings read from "SYS.INI", the colour scheme and the
// operator's login state.
class TDM_data : public QObject
{
    Q_OBJECT
public:
    explicit TDM_data(QObject* parent = nullptr);
    ~TDM_data() override;

    // Reads "SYS.INI" from the settings folder and connects with its settings.
    void DataModuleCreate();
    // Reads "SYS.INI" but connects with the given settings.
    void DataModuleCreate(const ConnectionSettings& settings);

    // The one connection.  A session the server ended (a restart, a
    // dropped network) is opened again here before it is handed out, unless
    // a step's transaction is still open on it (that step fails whole first,
    // core/Transaction.h); one the terminal list ended is not
    // (core/EndedSessions.h).
    QSqlDatabase db() const;
    QString connectionName() const { return m_connectionName; }
    QString iniPath() const;

    // Connection
    ConnectionSettings Connection;
    QString ServerAddr;
    QString DBName;
    int ConnState = 1;          // 0 connected, 1 the connection failed
    QString ProgVersion = QStringLiteral("2.0.200306");

    // Settings from "SYS.INI"
    QString ImeName;
    QString RecordDir;
    struct SchemeColors
    {
        QColor SetColor, SetGridFixedColor, SetGridLinsColor, BtnFrameColor, EditFrameColor,
            JianbianColor, DaohangBenginColor, DaohangEndColor, DSColor, FsColor, EditColor,
            GridColor, GridBrushColor, GridSelectedColor;
    } Colors;

    // Login state (filled by the login)
    QString LoginUserID;
    QString LoginUserName;
    int LoginDepartID = -1;
    QString LoginDepartName;
    int LoginDepartFlag = -1;
    int LoginUserClass = 0;
    bool LoginOK = false;
    std::array<int, 101> SysParams{};
    QStringList UserRights;

    // Cached right flags
    bool RightExport = false;       // 104020
    bool RightCostPrice = false;    // 104030
    bool RightModify = false;       // 104040
    bool RightDelete = false;       // 104050
    bool RightOwnOnly = false;      // 104060
    bool RightDashboard = false;    // 920000
    bool RightOwnJobsOnly = false;  // 150910; never for the master operator
    std::array<bool, 24> RemindRights{};
    std::array<bool, 34> ServiceRights{};

    // Number formats and scope filters (set at login)
    int DecimalCount = 2;
    QString DecimalFmt = QStringLiteral("%0.2f");
    QString DecimalDispFmt = QStringLiteral("#0.00");
    QString DepartScope, StoreScope, GoodsScope;
    QString PartnerScope01, PartnerScopeSupplier, PartnerScopeStore, PartnerScopeNonSupplier,
        PartnerScopeAll;

    // Exchange fields of the generic selection dialog
    QString SelectSQL, SelectKeyField, SelectTextField, SelectedText, SelectedKey;

    // "1" once the feedback dialog was saved during this run
    QString FeedbackSent;

    // The texts "ColorSetup" keys default to.
    static const QList<QPair<QString, QString>>& colorDefaults();

    // Takes the "SYS.INI" values; missing or unreadable ones give the defaults.
    void readSettings(const IniFile& ini);

    // The scheme's colours in the order of colorDefaults().
    static const std::array<QColor SchemeColors::*, 14>& colorMembers();
    static SchemeColors defaultSchemeColors();
    // Puts the colours into "ColorSetup" in their settings texts.
    static void writeColors(IniFile& ini, const SchemeColors& colors);

private:
    void connect(const ConnectionSettings& settings);

    QString m_connectionName;
    // When opening the lost connection again last failed: db() waits a few
    // seconds before the next attempt (steps try at once).
    mutable QElapsedTimer m_reopenFailed;
};

// The one data module of the running program.
extern TDM_data* DM_data;
