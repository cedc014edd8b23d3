/*
 * Takes a login from the version check and the operator list through password and terminal to the
 * filled session state in DM_data. FillLoginState does the main part: it empties the state, reads
 * the system parameters, tests the terminal, loads rights and department, derives the right flags
 * and builds the data scopes, in that order because later parts use earlier ones. The scopes are
 * SQL conditions kept as text; an operator without scope rows gets one that excludes only id 0. A
 * failed read empties the state again and is reported, so no half-filled login remains.
 */
#include "core/LoginService.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/PasswordHash.h"
#include "core/Rights.h"
#include "core/SessionZone.h"
#include "core/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The position is the meaning: entry i fills `ServiceRights[i]`, so codes may not be reordered,
// and the count must agree with the loop in FillLoginState. 920502 stands here twice, at positions
// 15 and 30, and one right switches both.
constexpr int ServiceRightCodes[34] = {
    150301, 150304, 150303, 150315, 150314, 150302, 150601, 150307, 150400, 150313, 150308, 150306,
    150311, 150312, 150309, 920502, 150310, 150201, 150204, 150203, 150215, 150214, 150202, 150207,
    150213, 150208, 150206, 150211, 150212, 150209, 920502, 150210, 150501, 150502};

// Bound by position to `RemindRights` in the same way.
constexpr int RemindRightCodes[24] = {
    920101, 920102, 920201, 920202, 920203, 920204, 920205, 920208, 920401, 920403, 920301, 920302,
    920801, 920802, 920803, 920601, 920602, 920701, 920503, 920504, 920404, 920405, 920804, 920702};

// The ids the operator's DataGuanxia rows of one kind name; nothing for the
// master operator.  False on a failed read.
bool scopedIds(int typeFlag, QList<int>& ids, QSqlError* error)
{
    ids.clear();
    // An empty list with true means "not restricted", for the master operator as for one without
    // rows of this kind.
    if (isMasterOperator(DM_data->LoginUserID))
        return true;
    QSqlQuery* q = RunCached(DM_data->db(),
                             QStringLiteral("select DepartID from DataGuanxia where C_code = :code and Typeflag = :kind "
                                            "and DepartID is not null order by DepartID"),
                             {{QStringLiteral(":code"), DM_data->LoginUserID}, {QStringLiteral(":kind"), typeFlag}},
                             error);
    // A failed read has to be told apart from an empty list, which would open the whole scope.
    if (!q)
        return false;
    while (q->next())
        ids << q->value(0).toInt();
    return true;
}

// The ids are integers, so their digits can be put straight into the SQL text: 3 and 7 give "3,7".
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
    // The commas round the id keep it whole: '%,4,%' finds the path ",1,4,9," but not ",1,14,".
    QStringList parts;
    for (int id : ids)
        parts << QStringLiteral("'%,%1,%'").arg(id);
    // Needs at least one id, since PostgreSQL cannot tell the type of an empty array[]; the
    // callers return before this when the list is empty.
    return QStringLiteral("XX.Paths like any (array[") + parts.join(QLatin1Char(',')) + QStringLiteral("])");
}

} // namespace

// Three results: empty text after a failed read, "DepartID <> 0" when not restricted, else a list
// such as "DepartID IN (3,7)". Empty text is no usable condition, so the caller must look at
// `error` first.
QString DepartScopeFilter(QSqlError* error)
{
    QList<int> ids;
    if (!scopedIds(0, ids, error))
        return {};
    return ids.isEmpty() ? QStringLiteral("DepartID <> 0")
                         : QStringLiteral("DepartID IN (") + idList(ids) + QLatin1Char(')');
}

// For this kind of row the DepartID column of DataGuanxia holds store ids.
QString StoreScopeFilter(QSqlError* error)
{
    QList<int> ids;
    if (!scopedIds(1, ids, error))
        return {};
    return ids.isEmpty() ? QStringLiteral("StoreID <> 0")
                         : QStringLiteral("StoreID IN (") + idList(ids) + QLatin1Char(')');
}

// The ids name nodes of the goods catalogue. The subquery widens them to everything below, so
// goods filed in a deeper node are still in scope.
QString GoodsScopeFilter(QSqlError* error)
{
    QList<int> ids;
    if (!scopedIds(3, ids, error))
        return {};
    if (ids.isEmpty())
        return QStringLiteral("MuluID <> 0");
    return QStringLiteral("MuluID in (select XX.MuluID from GoodsMulu XX where ") + subtreePatterns(ids)
           + QLatin1Char(')');
}

// Limits partners to the operator's type subtrees and to a group by LeixingFlag: 0 and 1 take that
// flag, 100 all but 0, 200 every one, and another value, such as the -1 passed at login, takes 0
// and 1. For an operator without restriction the kind is not looked at.
QString PartnerScopeFilter(int kind, QSqlError* error)
{
    QList<int> ids;
    if (!scopedIds(2, ids, error))
        return {};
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
    // Each `head` leaves its bracket open; the two closing ones here end the inner and the outer
    // subquery.
    return head + QStringLiteral(" and TypeID in (select XX.TypeID from TYClient XX where ")
           + subtreePatterns(ids) + QStringLiteral("))");
}

namespace LoginService {

// The details and `procTag`, which names the step that failed, go to the error record; the user
// sees only the general text.
void ReportFailure(const QSqlError& error, const QString& procTag)
{
    AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"),
                      QStringLiteral("ulogin"), procTag, QStringLiteral("登录失败"));
    ShowError(QString::fromUtf8(SystemFailureText));
}

VersionCheck CheckVersion(QSqlError* error)
{
    QSqlQuery q(DM_data->db());
    if (!q.exec(QStringLiteral("select SoftVision from SysSetInfo order by RecNum limit 1"))) {
        if (error)
            *error = q.lastError();
        return VersionCheck::Failed;
    }
    // Without a settings row there is nothing to match, which counts as a different version and
    // not as a failure.
    if (!q.next())
        return VersionCheck::Differs;
    return q.value(0).toString().trimmed() == DM_data->ProgVersion ? VersionCheck::Matches : VersionCheck::Differs;
}

// An empty list alone does not tell "no operators" from a failed read; `ok` does.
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
    // "001|Li" gives the id "001" and the name "Li". Without a bar the whole text is taken as the
    // name and the id stays empty.
    const qsizetype p = t.indexOf(QLatin1Char('|'));
    OperatorItem item;
    item.id = t.left(p < 0 ? 0 : p).trimmed();
    // At most 10 bytes of the name, never cutting a character in two.
    const QString rest = p < 0 ? t : t.mid(p + 1);
    QString name;
    int bytes = 0;
    for (const QChar c : rest) {
        const int size = QString(c).toUtf8().size() > 1 ? 2 : 1;  // a double-byte character counts 2
        // Stops before the limit is passed: five Chinese characters fill the 10 bytes, and at 9
        // bytes a further one would make 11, so it is left out whole.
        if (bytes + size > 10)
            break;
        bytes += size;
        name += c;
    }
    item.name = name.trimmed();
    return item;
}

PasswordCheck CheckPassword(const QString& userId, const QString& password, QString* storedId, QSqlError* error)
{
    QSqlQuery* q = RunCached(DM_data->db(), QStringLiteral("select pwd, C_userid from z_sys_user where C_userid = :id"),
                             {{QStringLiteral(":id"), userId.trimmed()}}, error);
    if (!q)
        return PasswordCheck::QueryFailed;
    // An unknown operator and a wrong password give the same result, so the caller cannot tell
    // them apart.
    if (!q->next() || !PasswordHash::verify(password.trimmed(), q->value(0).toString()))
        return PasswordCheck::Rejected;
    // Hands back the id as stored, since the typed one may differ in letter case.
    if (storedId)
        *storedId = q->value(1).toString().trimmed();
    return PasswordCheck::Accepted;
}

// Reads `SysParams`, so the system parameters must be loaded before this is called, as
// FillLoginState does. A refusal is told to the user here; a failed read is left to the caller to
// report.
Admission CheckTerminal(const QString& userId, QSqlError* error)
{
    if (isMasterOperator(userId))
        return Admission::Admitted;
    // A parameter value of 0 switches the terminal check off.
    const int check = DM_data->SysParams[2];
    if (check == 0)
        return Admission::Admitted;
    QSqlQuery* q = RunCached(DM_data->db(), QStringLiteral("select UserList from UserSysOk where Zhongduan = :name"),
                             {{QStringLiteral(":name"), GetTerminalName()}}, error);
    if (!q)
        return Admission::Failed;
    if (!q->next()) {
        ShowInfo(QStringLiteral("此电脑未开通使用权限，请联系管理员!"));
        return Admission::Refused;
    }
    // Operator ids compare without letter case, as the database compares them.
    const QString users = q->value(0).toString().trimmed();
    // An empty UserList opens the computer to every operator.
    if (users.isEmpty() || users.compare(userId.trimmed(), Qt::CaseInsensitive) == 0)
        return Admission::Admitted;
    ShowInfo(QStringLiteral("本操作员无权限在此电脑上登录，请联系管理员!"));
    return Admission::Refused;
}

// Builds a printf format: 2 gives "%0.2f".
QString DecimalFormat(int count)
{
    return QStringLiteral("%0.") + QString::number(count) + QLatin1Char('f');
}

// Counts outside 1 to 4 fall back to 2, so 0 and 5 both give 2.
int DecimalPlaces(int count)
{
    return count >= 1 && count <= 4 ? count : 2;
}

// 3 gives "#0.000"; a count out of range is shown with two places, "#0.00".
QString DecimalDisplayFormat(int count)
{
    return QStringLiteral("#0.") + QString(DecimalPlaces(count), u'0');
}

// Puts every login field back to its logged-out value. It runs at the start of FillLoginState and
// after each failure in it, so nothing of the former operator carries over to the next. A login
// field added to the data module needs its reset here.
void ClearLoginState()
{
    TDM_data& dm = *DM_data;
    dm.LoginUserID.clear();
    dm.LoginUserName.clear();
    dm.LoginDepartID = -1;
    dm.LoginDepartName.clear();
    dm.LoginDepartFlag = -1;
    dm.LoginUserClass = 0;
    dm.LoginOK = false;
    dm.SysParams.fill(0);
    dm.UserRights.clear();
    dm.RightExport = dm.RightCostPrice = dm.RightModify = dm.RightDelete = false;
    dm.RightOwnOnly = dm.RightDashboard = dm.RightOwnJobsOnly = false;
    dm.RemindRights.fill(false);
    dm.ServiceRights.fill(false);
    dm.DecimalCount = 2;
    dm.DecimalFmt = DecimalFormat(2);
    dm.DecimalDispFmt = DecimalDisplayFormat(2);
    // Empty scopes list nothing.
    dm.DepartScope.clear();
    dm.StoreScope.clear();
    dm.GoodsScope.clear();
    dm.PartnerScope01.clear();
    dm.PartnerScopeSupplier.clear();
    dm.PartnerScopeStore.clear();
    dm.PartnerScopeNonSupplier.clear();
    dm.PartnerScopeAll.clear();
    // The server session is told to forget its operator too, which needs an open connection.
    if (dm.db().isOpen())
        UseSessionOperator(dm.db(), {});
}

namespace {
// Empties the state before reporting, so that the login is already gone while the error is shown.
LoginFill failed(const QSqlError& error, const QString& procTag)
{
    ClearLoginState();
    ReportFailure(error, procTag);
    return LoginFill::Failed;
}
} // namespace

// Expects an operator whose password has already been accepted; none is tested here.
LoginFill FillLoginState(const QString& userId, const QString& userName)
{
    ClearLoginState();
    TDM_data& dm = *DM_data;
    dm.LoginUserID = userId.trimmed();
    dm.LoginUserName = userName.trimmed();

    QSqlQuery q(dm.db());
    if (!q.exec(QStringLiteral("select SysID, ValueInt from Sysbase order by SysID")))
        return failed(q.lastError(), QStringLiteral("SysParams"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        // Only ids from 0 to 100 have a place in the array; other rows are passed over.
        if (id >= 0 && id <= 100)
            dm.SysParams[id] = q.value(1).toInt();
    }
    dm.DecimalCount = dm.SysParams[46];
    dm.DecimalFmt = DecimalFormat(dm.DecimalCount);
    dm.DecimalDispFmt = DecimalDisplayFormat(dm.DecimalCount);
    dm.LoginOK = true;

    // The master operator skips both the terminal test and the reading of single rights.
    if (!isMasterOperator(dm.LoginUserID)) {
        QSqlError error;
        switch (CheckTerminal(dm.LoginUserID, &error)) {
        case Admission::Failed:
            return failed(error, QStringLiteral("CheckTerminal"));
        case Admission::Refused:
            // CheckTerminal has already told the user why, so nothing is reported as an error.
            dm.LoginOK = false;
            return LoginFill::TerminalRefused;
        case Admission::Admitted:
            break;
        }
        QSqlQuery* rights = RunCached(dm.db(), QStringLiteral("select PowerID from UserPower where UserID = :id order by PowerID"),
                                      {{QStringLiteral(":id"), dm.LoginUserID}}, &error);
        if (!rights)
            return failed(error, QStringLiteral("UserRights"));
        // Each code is kept between commas: 104020 is stored as ",104020,".
        while (rights->next())
            dm.UserRights << QLatin1Char(',') + rights->value(0).toString().trimmed() + QLatin1Char(',');
    }

    // A person row without a department gives department 0; -1 means the
    // operator has no person row.
    QSqlError departError;
    // The left join keeps a person whose department does not exist; the department name is then
    // empty.
    QSqlQuery* depart = RunCached(dm.db(), QStringLiteral(
        "select coalesce(a.DepartID, 0), d.DepartName, d.DepartFlag, a.UserClass from DepartPeson a "
        "left join Department d on d.DepartID = a.DepartID where a.C_code = :id limit 1"),
        {{QStringLiteral(":id"), dm.LoginUserID}}, &departError);
    if (!depart)
        return failed(departError, QStringLiteral("LoginDepart"));
    if (depart->next()) {
        dm.LoginDepartID = depart->value(0).toInt();
        dm.LoginDepartName = depart->value(1).toString().trimmed();
        // A NULL flag would turn into 0, which is a value of its own, so it is set to -1 as in the
        // logged-out state.
        dm.LoginDepartFlag = depart->value(2).isNull() ? -1 : depart->value(2).toInt();
        dm.LoginUserClass = depart->value(3).toInt();
    }

    // The flags are worked out once, after the rights have been loaded, and do not follow a later
    // change in UserPower until the next login.
    dm.RightExport = HasRight(104020);
    dm.RightCostPrice = HasRight(104030);
    dm.RightModify = HasRight(104040);
    dm.RightDelete = HasRight(104050);
    dm.RightOwnOnly = HasRight(104060) && !isMasterOperator(dm.LoginUserID);
    dm.RightDashboard = HasRight(920000);
    // Like 104060, a right that narrows what is listed never narrows the
    // master operator, who holds every right.
    dm.RightOwnJobsOnly = HasRight(150910) && !isMasterOperator(dm.LoginUserID);
    for (int i = 0; i < 34; ++i)
        dm.ServiceRights[i] = HasRight(ServiceRightCodes[i]);
    for (int i = 0; i < 24; ++i)
        dm.RemindRights[i] = HasRight(RemindRightCodes[i]);

    // All filters are built into local texts and taken over together after one look at `error`, so
    // a failed read never leaves some scopes set and others empty.
    QSqlError error;
    const QString departScope = DepartScopeFilter(&error);
    const QString partner01 = PartnerScopeFilter(-1, &error);
    const QString supplier = PartnerScopeFilter(0, &error);
    const QString store = PartnerScopeFilter(1, &error);
    const QString nonSupplier = PartnerScopeFilter(100, &error);
    const QString partnerAll = PartnerScopeFilter(200, &error);
    const QString storeScope = StoreScopeFilter(&error);
    const QString goodsScope = GoodsScopeFilter(&error);
    if (error.isValid())
        return failed(error, QStringLiteral("DataScope"));
    dm.DepartScope = departScope;
    dm.PartnerScope01 = partner01;
    dm.PartnerScopeSupplier = supplier;
    dm.PartnerScopeStore = store;
    dm.PartnerScopeNonSupplier = nonSupplier;
    dm.PartnerScopeAll = partnerAll;
    dm.StoreScope = storeScope;
    dm.GoodsScope = goodsScope;
    // the server's reports read his departments when none is chosen
    if (!UseSessionOperator(dm.db(), dm.LoginUserID, &error))
        return failed(error, QStringLiteral("SessionOperator"));
    return LoginFill::LoggedIn;
}

} // namespace LoginService
