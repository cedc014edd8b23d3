/*
 * Keeps one process-wide table from stock kind to role bits; registration writes it, and the list
 * and membership queries filter it by bit masks under one lock.
 */
#include "core/StockKindRoles.h"

#include <QStringList>
#include <map>
#include <mutex>

namespace {
std::mutex rolesLock;
std::map<int, unsigned>& recorded()
{
    // Built on first call, so a registration during static initialization finds it ready; the
    // map's key order makes the lists ascending.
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
    // With roles 4 and except 4096, a kind holding 4100 is left out.
    for (const auto& [kind, held] : recorded())
        if ((held & roles) != 0 && (held & except) == 0)
            kinds << QString::number(kind);
    // An empty "in ()" is a syntax error in PostgreSQL.
    return kinds.isEmpty() ? QStringLiteral("-1") : kinds.join(QStringLiteral(", "));
}

QList<int> StockKinds(unsigned roles, unsigned except)
{
    const std::lock_guard<std::mutex> hold(rolesLock);
    QList<int> kinds;
    for (const auto& [kind, held] : recorded())
        if ((held & roles) != 0 && (held & except) == 0)
            kinds << kind;
    return kinds;
}

bool StockKindHolds(int inOutType, unsigned roles)
{
    const std::lock_guard<std::mutex> hold(rolesLock);
    // find() adds no entry for an unrecorded kind, as [] would.
    const auto found = recorded().find(inOutType);
    return found != recorded().end() && (found->second & roles) != 0;
}
