/*
 * Runs the select statements behind the combo boxes and turns their rows into ComboRow pairs.
 * comboRowsOf is told by field number where text and object stand, so the column order of a
 * statement handed to it matters. idRows and personRows open theirs with OpenQuery and let its
 * exception through, while fixedComboRows and dictionaryEntries use openComboList, which logs a
 * failure and leaves the list empty. Scoped lists take two steps: one function joins the statement
 * with the operator's scope conditions, then idRows or personRows runs it.
 */
#include "core/ComboLists.h"

#include "core/DataScope.h"
#include "core/DictionaryFlags.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Runs a list statement whose failure only leaves the list empty.
bool openComboList(QSqlQuery& q, const QString& procTag)
{
    if (q.exec())
        return true;
    LogIgnoredError(q.lastError(), procTag, q.lastQuery());
    return false;
}

// The rows of an executed list: text and object fields, the object an id
// (`asId`) or a code.
QList<ComboRow> comboRowsOf(QSqlQuery& q, int textField, int objectField, bool asId)
{
    QList<ComboRow> rows;
    while (q.next()) {
        // A negative objectField means the statement selects no object, and the row carries an
        // invalid QVariant. With asId a null field becomes 0; without it the code stays text, so
        // leading zeros survive.
        const QVariant object = objectField < 0 ? QVariant()
                                : asId          ? QVariant(q.value(objectField).toInt())
                                                : QVariant(q.value(objectField).toString().trimmed());
        rows.append({q.value(textField).toString().trimmed(), object});
    }
    return rows;
}

// The rows of a fixed statement without values.
QList<ComboRow> fixedComboRows(const QSqlDatabase& db, const QString& sql, const QString& procTag, int objectField)
{
    QSqlQuery q(db);
    q.prepare(sql);
    if (!openComboList(q, procTag))
        return {};
    return comboRowsOf(q, 0, objectField, true);
}

} // namespace

namespace ComboLists {

QList<ComboRow> idRows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    OpenQuery(q, sql);
    return comboRowsOf(q, 0, 1, true);
}

QList<ComboRow> personRows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    OpenQuery(q, sql);
    // The code comes first and the name second here, the reverse of the id lists, hence text field
    // 1 and object field 0.
    return comboRowsOf(q, 1, 0, false);
}

QList<ComboRow> dictionaryEntries(const QSqlDatabase& db, int itemId)
{
    QSqlQuery q(db);
    // The ValueOrder read as the object is the same number dictionaryEntryText later takes as its
    // order, so a stored choice can be turned back into its text.
    q.prepare(QStringLiteral("select SBValues, ValueOrder from SBItemValue where ItemID = :item "
                             "and ValueFlags & %1 = 0 order by ValueOrder").arg(DictEntryRemoved));
    BindValue(q, QStringLiteral(":item"), itemId);
    if (!openComboList(q, QStringLiteral("FillDictCombo")))
        return {};
    return comboRowsOf(q, 0, 1, true);
}

QString dictionaryEntryText(const QSqlDatabase& db, int itemId, int order)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select SBValues from SBItemValue where ItemID = ? and ValueOrder = ?"));
    AddBindValue(q, itemId);
    AddBindValue(q, order);
    // A failed statement and a missing row both end as an empty text, but only the failure is
    // logged.
    if (!openComboList(q, QStringLiteral("ComboShowDictValue")) || !q.next())
        return {};
    return q.value(0).toString().trimmed();
}

QString storedName(const QSqlDatabase& db, const QString& table, const QVariant& key)
{
    // The keys must be lower case, because the lookup lowers the table name first. Each statement
    // selects one name and takes one key, which is what the code below binds and reads.
    static const QHash<QString, QString> statements{
        {QStringLiteral("clientinfo"), QStringLiteral("select ClientName from ClientInfo where ClientID = ?")},
        {QStringLiteral("department"), QStringLiteral("select DepartName from Department where DepartID = ?")},
        {QStringLiteral("yansecimakf"), QStringLiteral("select TypeName from YansecimaKf where StoreID = ?")},
        {QStringLiteral("departpeson"), QStringLiteral("select C_name from DepartPeson where C_code = ?")},
    };
    const QString sql = statements.value(table.toLower());
    if (sql.isEmpty())
        return {};
    QSqlQuery q(db);
    q.prepare(sql);
    AddBindValue(q, key);
    if (!openComboList(q, QStringLiteral("ComboShowStored")) || !q.next())
        return {};
    return q.value(0).toString().trimmed();
}

QString dictionaryName(const QSqlDatabase& db, int itemId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ItemName from SBItem where ItemID = :item"));
    BindValue(q, QStringLiteral(":item"), itemId);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

QList<ComboRow> cars(const QSqlDatabase& db)
{
    // The -1 says there is no object field: the plate itself is the only thing selected.
    return fixedComboRows(db, QStringLiteral("select CarCPH from CarListInfo where CarFlag & 1 = 0 order by CarCPH"),
                     QStringLiteral("FillCarCombo"), -1);
}

QList<ComboRow> customTypes(const QSqlDatabase& db)
{
    return fixedComboRows(db,
                     QStringLiteral("select TypeName, CustomType from CustomInfo_Type where TypeFlag = 0 "
                                    "order by CustomType"),
                     QStringLiteral("FillCustomTypeCombo"), 1);
}

QList<ComboRow> gifts(const QSqlDatabase& db)
{
    // Gifts share their table with the customer types; TypeFlag 1 tells them from the 0 that
    // customTypes asks for.
    return fixedComboRows(db, QStringLiteral("select TypeName from CustomInfo_Type where TypeFlag = 1 order by CustomType"),
                     QStringLiteral("FillGiftCombo"), -1);
}

bool keyTextRows(const QSqlDatabase& db, const QString& sql, const QString& keyField, const QString& textField,
                 QList<ComboRow>& rows, QSqlError* error)
{
    // Cleared before the statement runs, so a caller that gets false is left with an empty list
    // and not with its earlier rows.
    rows.clear();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError();
        return false;
    }
    // QSqlRecord::indexOf ignores case, so the names match although PostgreSQL folds unquoted
    // column names to lower case. A name not in the result gives -1, and its values then read as
    // empty text.
    const int key = q.record().indexOf(keyField);
    const int text = q.record().indexOf(textField);
    while (q.next())
        rows.append({q.value(text).toString().trimmed(), q.value(key).toString().trimmed()});
    return true;
}

QString scopedStatement(ScopedList list, const QString& extraSql)
{
    // The conditions are appended directly to a where clause that already has a first term; the "1
    // = 1" serves only that purpose. A non-empty extraSql must therefore begin with "and".
    // StorePartners and SuppliersAndStores do not use extraSql at all.
    switch (list) {
    case ScopedList::StorePartners:
        return QStringLiteral("select ClientName, ClientID, ClientCode from ClientInfo where LeixingFlag = 1")
               + PartnerScopeCondition(PartnerKinds::Stores) + QStringLiteral(" order by ClientName");
    case ScopedList::Partners:
        return QStringLiteral("select ClientName, ClientID, ClientCode from ClientInfo where 1 = 1 ") + extraSql
               + PartnerScopeCondition(PartnerKinds::Any) + QStringLiteral(" order by ClientName");
    case ScopedList::Departments:
        return QStringLiteral("select DepartName, DepartID, DepartCode from Department where 1 = 1 ") + extraSql
               + DepartScopeCondition() + QStringLiteral(" order by DepartID");
    case ScopedList::Stores:
        return QStringLiteral("select TypeName, StoreID, TypeCode from YansecimaKf where 1 = 1 ") + extraSql
               + StoreScopeCondition() + QStringLiteral(" order by TypeName");
    case ScopedList::SuppliersAndStores:
        return QStringLiteral("select ClientName, ClientID, ClientCode from ClientInfo where LeixingFlag in (0,1)")
               + PartnerScopeCondition(PartnerKinds::SuppliersAndStores) + QStringLiteral(" order by ClientName");
    }
    return {};
}

QList<ComboRow> scopedRows(const QSqlDatabase& db, ScopedList list, const QString& extraSql)
{
    return idRows(db, scopedStatement(list, extraSql));
}

QString scopedPersonsStatement(int roleKind, const QString& extraSql, bool includeInactive)
{
    QStringList lines{QStringLiteral("select C_code, C_name from DepartPeson where 1 = 1") + DepartScopeCondition()};
    if (!includeInactive)
        lines << QStringLiteral(" and I_signed = 1");
    // Each role is one bit of UserClass: role kind 3 gives 1 << 3 = 8 and the condition "UserClass
    // & 8 = 8". Both %1 marks are filled by the single arg call. A value such as -1 adds no
    // condition.
    if (roleKind >= 0 && roleKind <= 7)
        lines << QStringLiteral(" and UserClass & %1 = %1").arg(1 << roleKind);
    // The line break put in by join separates this from its neighbours, so trimming is harmless,
    // but the text still has to start with "and".
    if (!extraSql.trimmed().isEmpty())
        lines << extraSql.trimmed();
    lines << QStringLiteral(" order by DepartID nulls first, C_name, C_code");
    return lines.join(QLatin1Char('\n'));
}

QList<ComboRow> scopedPersons(const QSqlDatabase& db, int roleKind, const QString& extraSql, bool includeInactive)
{
    return personRows(db, scopedPersonsStatement(roleKind, extraSql, includeInactive));
}

} // namespace ComboLists
