#include "core/LoginService.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/PasswordHash.h"
#include "core/Rights.h"
#include "core/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

constexpr int ServiceRightCodes[34] = {
    150301, 150304, 150303, 150315, 150314, 150302, 150601, 150307, 150400, 150313, 150308, 150306,
    150311, 150312, 150309, 920502, 150310, 150201, 150204, 150203, 150215, 150214, 150202, 150207,
    150213, 150208, 150206, 150211, 150212, 150209, 920502, 150210, 150501, 150502};

constexpr int RemindRightCodes[24] = {
    920101, 920102, 920201, 920202, 920203, 920204, 920205, 920208, 920401, 920403, 920301, 920302,
    920801, 920802, 920803, 920601, 920602, 920701, 920503, 920504, 920404, 920405, 920804, 920702};

// The ids the operator's DataGuanxia rows of one kind name.
QList<int> scopedIds(int typeFlag)
{
    QList<int> ids;
    QSqlQuery* q = RunCached(DM_data->db(),
                             QStringLiteral("select DepartID from DataGuanxia where C_code = :code and Typeflag = :kind "
                                            "and DepartID is not null order by DepartID"),
                             {{QStringLiteral(":code"), DM_data->LoginUserID}, {QStringLiteral(":kind"), typeFlag}});
    if (!q)
        return ids;
    while (q->next())
        ids << q->value(0).toInt();
    return ids;
}

QString idList(const QList<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// "Paths like any (array['%,4,%', ...])": a node and every node below it.
QString subtreePatterns(const QList<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QStringLiteral("'%,%1,%'").arg(id);
    return QStringLiteral("XX.Paths like any (array[") + parts.join(QLatin1Char(',')) + QStringLiteral("])");
}

bool restrictedOperator()
{
    return !isMasterOperator(DM_data->LoginUserID);
}

} // namespace

QString DepartScopeFilter()
{
    const QList<int> ids = restrictedOperator() ? scopedIds(0) : QList<int>{};
    return ids.isEmpty() ? QStringLiteral("DepartID <> 0")
                         : QStringLiteral("DepartID IN (") + idList(ids) + QLatin1Char(')');
}

QString StoreScopeFilter()
{
    const QList<int> ids = restrictedOperator() ? scopedIds(1) : QList<int>{};
    return ids.isEmpty() ? QStringLiteral("StoreID <> 0")
                         : QStringLiteral("StoreID IN (") + idList(ids) + QLatin1Char(')');
}

QString GoodsScopeFilter()
{
    const QList<int> ids = restrictedOperator() ? scopedIds(3) : QList<int>{};
    if (ids.isEmpty())
        return QStringLiteral("MuluID <> 0");
    return QStringLiteral("MuluID in (select XX.MuluID from GoodsMulu XX where ") + subtreePatterns(ids)
           + QLatin1Char(')');
}

QString PartnerScopeFilter(int kind)
{
    const QList<int> ids = restrictedOperator() ? scopedIds(2) : QList<int>{};
    if (ids.isEmpty())
        return QStringLiteral("ClientID <> 0");
    QString head;
    switch (kind) {
    case 0: head = QStringLiteral("ClientID IN (select ClientID from ClientInfo where LeixingFlag = 0 "); break;
    case 1: head = QStringLiteral("ClientID IN (select ClientID from ClientInfo where LeixingFlag = 1"); break;
    case 100: head = QStringLiteral("ClientID IN (select ClientID from ClientInfo where LeixingFlag <> 0"); break;
    case 200: head = QStringLiteral("ClientID IN (select ClientID from ClientInfo where 1 = 1 "); break;
    default: head = QStringLiteral("ClientID IN (select ClientID from ClientInfo where LeixingFlag in (0, 1)"); break;
    }
    return head + QStringLiteral(" and TypeID in (select XX.TypeID from TYClient XX where ")
           + subtreePatterns(ids) + QStringLiteral("))");
}

namespace LoginService {

bool VersionMatches()
{
    QSqlQuery q(DM_data->db());
    if (!q.exec(QStringLiteral("select SoftVision from SysSetInfo order by RecNum limit 1")) || !q.next())
        return false;
    return q.value(0).toString().trimmed() == DM_data->ProgVersion;
}

QList<OperatorItem> LoadOperators(bool* ok)
{
    QList<OperatorItem> items;
    QSqlQuery q(DM_data->db());
    const bool done = q.exec(QStringLiteral("select C_userid, C_username from z_sys_user order by C_userid"));
    if (ok)
        *ok = done;
    while (done && q.next())
        items.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return items;
}

OperatorItem ParseOperatorText(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype p = t.indexOf(QLatin1Char('|'));
    OperatorItem item;
    item.id = t.left(p < 0 ? 0 : p).trimmed();
    // At most 10 bytes of the name, never cutting a character in two.
    const QString rest = p < 0 ? t : t.mid(p + 1);
    QString name;
    int bytes = 0;
    for (const QChar c : rest) {
        const int size = QString(c).toUtf8().size() > 1 ? 2 : 1;  // a double-byte character counts 2
        if (bytes + size > 10)
            break;
        bytes += size;
        name += c;
    }
    item.name = name.trimmed();
    return item;
}

PasswordCheck CheckPassword(const QString& userId, const QString& password)
{
    QSqlQuery* q = RunCached(DM_data->db(), QStringLiteral("select pwd from z_sys_user where C_userid = :id"),
                             {{QStringLiteral(":id"), userId.trimmed()}});
    if (!q)
        return PasswordCheck::QueryFailed;
    if (!q->next())
        return PasswordCheck::Rejected;
    return PasswordHash::verify(password.trimmed(), q->value(0).toString()) ? PasswordCheck::Accepted
                                                                           : PasswordCheck::Rejected;
}

bool CheckTerminal(const QString& userId)
{
    if (isMasterOperator(userId))
        return true;
    const int check = DM_data->SysParams[2];
    if (check == 0)
        return true;
    QSqlQuery* q = RunCached(DM_data->db(), QStringLiteral("select UserList from UserSysOk where Zhongduan = :name"),
                             {{QStringLiteral(":name"), GetTerminalName()}});
    if (!q || !q->next()) {
        ShowInfo(QStringLiteral("此电脑未开通使用权限，请联系管理员!"));
        return false;
    }
    const QString users = q->value(0).toString().trimmed();
    if (users.isEmpty() || users == userId.trimmed())
        return true;
    ShowInfo(QStringLiteral("本操作员无权限在此电脑上登录，请联系管理员!"));
    return false;
}

QString DecimalFormat(int count)
{
    return QStringLiteral("%0.") + QString::number(count) + QLatin1Char('f');
}

QString DecimalDisplayFormat(int count)
{
    switch (count) {
    case 4: return QStringLiteral("#0.0000");
    case 3: return QStringLiteral("#0.000");
    case 1: return QStringLiteral("#0.0");
    default: return QStringLiteral("#0.00");
    }
}

bool FillLoginState(const QString& userId, const QString& userName)
{
    TDM_data& dm = *DM_data;
    dm.LoginUserID = userId.trimmed();
    dm.LoginUserName = userName.trimmed();

    QSqlQuery q(dm.db());
    dm.SysParams.fill(0);
    if (q.exec(QStringLiteral("select SysID, ValueInt from Sysbase order by SysID"))) {
        while (q.next()) {
            const int id = q.value(0).toInt();
            if (id >= 0 && id <= 100)
                dm.SysParams[id] = q.value(1).toInt();
        }
    }
    dm.DecimalCount = dm.SysParams[46];
    dm.DecimalFmt = DecimalFormat(dm.DecimalCount);
    dm.DecimalDispFmt = DecimalDisplayFormat(dm.DecimalCount);
    dm.LoginOK = true;

    if (!isMasterOperator(dm.LoginUserID)) {
        if (!CheckTerminal(dm.LoginUserID)) {
            dm.LoginOK = false;
            return false;
        }
        if (QSqlQuery* r = RunCached(dm.db(), QStringLiteral("select PowerID from UserPower where UserID = :id order by PowerID"),
                                     {{QStringLiteral(":id"), dm.LoginUserID}})) {
            QStringList rights;
            while (r->next())
                rights << QLatin1Char(',') + r->value(0).toString().trimmed() + QLatin1Char(',');
            if (!rights.isEmpty())
                dm.UserRights = rights;
        }
    }

    dm.LoginDepartID = -1;
    dm.LoginDepartName.clear();
    dm.LoginDepartFlag = -1;
    dm.LoginUserClass = 0;
    QSqlQuery* depart = RunCached(dm.db(),
                             QStringLiteral("select a.DepartID, d.DepartName, d.DepartFlag, a.UserClass from DepartPeson a "
                                            "left join Department d on d.DepartID = a.DepartID where a.C_code = :id limit 1"),
                             {{QStringLiteral(":id"), dm.LoginUserID}});
    if (depart && depart->next()) {
        dm.LoginDepartID = depart->value(0).isNull() ? -1 : depart->value(0).toInt();
        dm.LoginDepartName = depart->value(1).toString().trimmed();
        dm.LoginDepartFlag = depart->value(2).isNull() ? -1 : depart->value(2).toInt();
        dm.LoginUserClass = depart->value(3).toInt();
    }

    dm.RightExport = HasRight(104020);
    dm.RightCostPrice = HasRight(104030);
    dm.RightModify = HasRight(104040);
    dm.RightDelete = HasRight(104050);
    dm.RightOwnOnly = HasRight(104060) && !isMasterOperator(dm.LoginUserID);
    dm.RightDashboard = HasRight(920000);
    dm.RightOwnJobsOnly = HasRight(150910);
    for (int i = 0; i < 34; ++i)
        dm.ServiceRights[i] = HasRight(ServiceRightCodes[i]);
    for (int i = 0; i < 24; ++i)
        dm.RemindRights[i] = HasRight(RemindRightCodes[i]);

    dm.DepartScope = DepartScopeFilter();
    dm.PartnerScope01 = PartnerScopeFilter(-1);
    dm.PartnerScopeSupplier = PartnerScopeFilter(0);
    dm.PartnerScopeStore = PartnerScopeFilter(1);
    dm.PartnerScopeNonSupplier = PartnerScopeFilter(100);
    dm.PartnerScopeAll = PartnerScopeFilter(200);
    dm.StoreScope = StoreScopeFilter();
    dm.GoodsScope = GoodsScopeFilter();
    return true;
}

} // namespace LoginService
