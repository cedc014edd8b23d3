/*
 * Builds the SQL of the unapproved-document lists, with the header table under alias a. For
 * one-row kinds, oneRowOpen, scoped and ordered are applied in that order; twoRowOpen does the
 * same work for two-row kinds in one call. Values stay beside the text in the order of their
 * question marks.
 */
#include "warehouse/StockEntryLists.h"

#include "core/DataModule.h"

namespace {
const QString Documents = QStringLiteral("a");

void ownDocuments(SqlCondition& list)
{
    if (DM_data->RightOwnOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << DM_data->LoginUserID;
    }
}

QString twoRowOpenCondition(TStockDocType kind)
{
    // 5 masks bits 1 and 4, so flags 3 pass as an out row not yet approved, while 0 and 5 fail.
    return QStringLiteral(" where a.InOutFlags & 5 = 1 and a.InOutType = %1").arg(int(kind));
}
} // namespace

namespace StockEntryLists {

SqlCondition oneRowOpen(TStockDocType kind)
{
    return {QStringLiteral(" where a.InOutFlags & 4 = 0 and a.InOutType = %1").arg(int(kind)), {}};
}

SqlCondition scoped(const QString& select, SqlCondition condition, PartnerKinds partners)
{
    condition.sql = select + condition.sql + DepartScopeCondition(Documents) + StoreScopeCondition(Documents)
                    + PartnerScopeCondition(partners, Documents);
    ownDocuments(condition);
    return condition;
}

SqlCondition ordered(SqlCondition list)
{
    list.sql += QStringLiteral(" order by a.InOutRecnum");
    return list;
}

SqlCondition twoRowOpen(const QString& select, TStockDocType kind)
{
    SqlCondition list{select + twoRowOpenCondition(kind) + DepartScopeCondition(Documents), {}};
    ownDocuments(list);
    return ordered(list);
}

SqlCondition twoRowByNumber(const QString& select, TStockDocType kind, const QString& number)
{
    return {select + twoRowOpenCondition(kind) + QStringLiteral(" and a.InOutNo = ?"), {number}};
}

} // namespace StockEntryLists
