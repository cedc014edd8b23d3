/*
 * Names the accounts that must not be deleted and answers whether the logged-in operator holds a
 * right code. Both answers use the same master-operator test. HasRight passes the code to the
 * observer, if one is set, before judging it.
 */
#include "core/Rights.h"

#include "core/DataModule.h"

bool isMasterOperator(const QString& userId)
{
    return userId.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

KeptAccount accountMustStay(const QString& userId, const QString& loggedInId)
{
    const QString own = loggedInId.trimmed();
    // The blank check keeps an empty login from matching an empty id.
    if (!own.isEmpty() && userId.trimmed().compare(own, Qt::CaseInsensitive) == 0)
        return KeptAccount::OwnAccount;
    return isMasterOperator(userId) ? KeptAccount::MasterOperator : KeptAccount::None;
}

QString keptAccountMessage(KeptAccount account)
{
    switch (account) {
    case KeptAccount::OwnAccount:
        return QStringLiteral("不能删除当前登录操作员的帐号！");
    case KeptAccount::MasterOperator:
        return QStringLiteral("不能删除系统管理员的操作员帐号！");
    case KeptAccount::None:
        break;
    }
    return {};
}

namespace {
std::function<void(int)>& rightAskedObserver()
{
    static std::function<void(int)> observer;
    return observer;
}
} // namespace

void SetRightAskedObserver(std::function<void(int code)> observer)
{
    rightAskedObserver() = std::move(observer);
}

bool HasRight(int code)
{
    if (rightAskedObserver())
        rightAskedObserver()(code);
    if (code == 0 || isMasterOperator(DM_data->LoginUserID))
        return true;
    // Whole codes are matched between commas: in ",12,15," code 12 is found, but ",1," is not.
    return DM_data->UserRights.contains(QLatin1Char(',') + QString::number(code) + QLatin1Char(','));
}
