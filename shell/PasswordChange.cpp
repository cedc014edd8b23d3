/*
 * Lists the accounts whose password an operator may change, and changes one. The change first runs
 * the checks that need no database, then locks the account row, verifies the old password where
 * one is required and stores a new hash, all in one transaction. Each refusal has its own outcome,
 * which is turned into the text for the user.
 */
#include "shell/PasswordChange.h"

#include "core/PasswordHash.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace PasswordChange {

QString listStatement(bool everyAccount)
{
    // Each inner select is limited to one row, so an account appears once however many person rows
    // share its code; without a match c_name is null.
    const QString sql = QStringLiteral(
        "select rtrim(u.C_userid) as c_userid, rtrim(u.C_username) as c_username, "
        "(select d.DepartName from Department d where d.DepartID = "
        "  (select p.DepartID from DepartPeson p where p.C_code = u.C_userid limit 1) limit 1) as c_name "
        "from z_sys_user u");
    return everyAccount ? sql + QStringLiteral(" order by u.C_userid") : sql + QStringLiteral(" where u.C_userid = ?");
}

bool listsEveryAccount(const QString& loggedInId)
{
    return isMasterOperator(loggedInId);
}

bool needsOldPassword(const QString& loggedInId, const QString& targetId)
{
    // The master operator skips the old password only for other accounts, not for the own one. Ids
    // compare without letter case or outer spaces.
    return !isMasterOperator(loggedInId) || loggedInId.trimmed().compare(targetId.trimmed(), Qt::CaseInsensitive) == 0;
}

Outcome change(QSqlDatabase db, const QString& loggedInId, const QString& targetId, const QString& oldPassword,
               const QString& newPassword, const QString& confirmation, QSqlError* error)
{
    const QString target = targetId.trimmed();
    if (target.isEmpty())
        return Outcome::NoOperator;
    if (!isMasterOperator(loggedInId) && target.compare(loggedInId.trimmed(), Qt::CaseInsensitive) != 0)
        return Outcome::NotAllowed;
    const QString fresh = newPassword.trimmed();
    if (fresh.isEmpty())
        return Outcome::BlankNew;
    // Measured after trimming: ten characters between spaces pass, eleven do not.
    if (fresh.size() > MaxLength)
        return Outcome::TooLong;
    if (fresh != confirmation.trimmed())
        return Outcome::Mismatch;
    const bool proveOld = needsOldPassword(loggedInId, target);
    Outcome outcome = Outcome::Changed;
    const bool done = RunInTransaction(db, [&](QSqlError& e) {
        QSqlQuery q(db);
        // The row lock lasts from reading the hash to the update, so no other change can slip in
        // between the check and the write.
        q.prepare(QStringLiteral("select pwd from z_sys_user where C_userid = ? for update"));
        AddBindValue(q, target);
        if (!q.exec()) {
            e = q.lastError();
            return false;
        }
        if (!q.next()) {
            outcome = Outcome::Missing;
            return false;
        }
        // Trimmed like the new password is before hashing, so outer spaces typed in either do not
        // matter.
        if (proveOld && !PasswordHash::verify(oldPassword.trimmed(), q.value(0).toString())) {
            outcome = Outcome::WrongOld;
            return false;
        }
        q.prepare(QStringLiteral("update z_sys_user set pwd = ? where C_userid = ?"));
        AddBindValue(q, PasswordHash::make(fresh));
        AddBindValue(q, target);
        if (!q.exec()) {
            e = q.lastError();
            return false;
        }
        return true;
    }, error);
    if (done)
        return Outcome::Changed;
    // Still Changed here means that no check refused and the database work itself failed; `error`
    // then holds the cause.
    return outcome == Outcome::Changed ? Outcome::Failed : outcome;
}

QString message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Changed:
        return QStringLiteral("密码修改成功！");
    case Outcome::NoOperator:
        return QStringLiteral("请先在用户列表中选择操作员！");
    case Outcome::NotAllowed:
        return QStringLiteral("只能修改自己的密码！");
    case Outcome::BlankNew:
        return QStringLiteral("新密码不能为空！");
    case Outcome::TooLong:
        return QStringLiteral("新密码不能超过%1个字符！").arg(MaxLength);
    case Outcome::Mismatch:
        return QStringLiteral("新密码与确认密码不一致，请重新输入！");
    case Outcome::WrongOld:
        return QStringLiteral("原密码错误，请重新输入！");
    case Outcome::Missing:
        return QStringLiteral("该操作员不存在！");
    case Outcome::Failed:
        return QStringLiteral("密码修改失败！");
    }
    return {};
}

} // namespace PasswordChange
