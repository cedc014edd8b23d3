/*
 * Reads one document for a money voucher, either by key or by number. Both ways add their
 * condition to the same select and share one read function, which takes the first row and maps it
 * by column position. Only the lookup by number applies the operator's scopes; a lookup by key
 * finds the document whatever they are.
 */
#include "masterdata/VoucherDocuments.h"

#include "core/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

// read() takes the columns by position, so their order is fixed. The text ends inside the where
// clause, ready for a condition that starts with "and".
const QString StockDocumentColumns = QStringLiteral(
    "select a.InOutRecnum, a.InOutNo, a.CustomCode, a.UserName, a.ClientID, a.DepartID, "
    "(coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0))::text from StoreGoodsInOut a "
    "where a.InOutType = any(cast(:kinds as integer[])) ");

// Kinds 1 and 3 give {1,3}, bound as one value, so the statement text stays the same for any
// number of kinds. An empty list gives {}, which matches no document.
QString KindsArray(const QList<int>& kinds)
{
    QStringList parts;
    for (int k : kinds)
        parts << QString::number(k);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

bool read(QSqlDatabase db, const VoucherDocumentSpec& spec, const QString& condition, const QVariant& value,
          const QString& operatorId, VoucherDocument& document, QSqlError* error)
{
    const QString select = spec.select.isEmpty() ? StockDocumentColumns : spec.select;
    QSqlQuery* q = RunCached(db, select + condition,
                             {{QStringLiteral(":kinds"), KindsArray(spec.kinds)},
                              {QStringLiteral(":value"), value},
                              {QStringLiteral(":me"), operatorId.trimmed()}},
                             error);
    // No row and a failed run both return false and leave `document` untouched; only `error` tells
    // them apart.
    if (!q || !q->next())
        return false;
    VoucherDocument d;
    d.key = q->value(0).toInt();
    d.number = q->value(1).toString().trimmed();
    d.customCode = q->value(2).toString().trimmed();
    d.userName = q->value(3).toString().trimmed();
    d.partner = q->value(4).toInt();
    d.depart = q->value(5).toInt();
    d.outstanding = q->value(6).toString();
    d.settled = q->record().count() > 7 ? q->value(7).toString() : QString();
    // Only the first row is used, so the rest of the result is released while the cached query
    // lives on.
    q->finish();
    document = d;
    return true;
}

// What the picker's list requires of a document.
QString lookupScope(const VoucherDocumentSpec& spec, bool ownOnly)
{
    const QString a = QStringLiteral("a");
    // goodsOf has to end inside its own where clause, because the goods scope is appended straight
    // after it.
    QString scope = DepartScopeCondition(a) + StoreScopeCondition(a) + PartnerScopeCondition(spec.partners, a)
                    + QStringLiteral(" and exists (select 1 from ") + spec.goodsOf
                    + GoodsScopeCondition(QStringLiteral("c")) + QStringLiteral(")");
    if (ownOnly)
        scope += QStringLiteral(" and a.") + spec.ownColumn + QStringLiteral(" = :me");
    return scope;
}

} // namespace

namespace VoucherDocuments {

bool byKey(QSqlDatabase db, const VoucherDocumentSpec& spec, int key, VoucherDocument& document, QSqlError* error)
{
    return read(db, spec, QStringLiteral("and a.InOutRecnum = :value"), key, {}, document, error);
}

bool byNumber(QSqlDatabase db, const VoucherDocumentSpec& spec, const QString& number, const QString& operatorId,
              bool ownOnly, VoucherDocument& document, QSqlError* error)
{
    return read(db, spec,
                QStringLiteral("and a.InOutNo = :value") + lookupScope(spec, ownOnly)
                    + QStringLiteral(" order by a.InOutRecnum"),
                number, operatorId, document, error);
}

} // namespace VoucherDocuments
