#include "core/StockKindRoles.h"

#include <QStringList>
#include <map>
#include <mutex>

namespace {
std::mutex rolesLock;
std::map<int, unsigned>& recorded()
{
    static std::map<int, unsigned> roles;
    return roles;
}
} // namespace

void RecordStockKindRoles(int inOutType, unsigned roles)
{
    const std::lock_guard<std::mutex> hold(rolesLock);
    recorded()[inOutType] = roles;
}

QString StockKindList(unsigned roles, unsigned except)
{
    const std::lock_guard<std::mutex> hold(rolesLock);
    QStringList kinds;
    for (const auto& [kind, held] : recorded())
        if ((held & roles) != 0 && (held & except) == 0)
            kinds << QString::number(kind);
    return kinds.isEmpty() ? QStringLiteral("-1") : kinds.join(QStringLiteral(", "));
}
