#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

// One entry of a combo box's list: its text, trimmed, and the object it
// carries (an integer id, a person code, or none: an invalid value).
struct ComboRow
{
    QString text;
    QVariant object;
};

// The readers of the lists the combo boxes and pick lists of every form
// offer (widgets/ScopedCombo.h fills them): the statements the fills
// declare, run here.  The scoped and person lists throw QueryError (the
// caller keeps its list); the others log a failure and give no rows.
namespace ComboLists {

// Rows of a statement selecting a text and an integer id; throws QueryError.
QList<ComboRow> idRows(const QSqlDatabase& db, const QString& sql);
// Rows of a statement selecting a person code and a name; throws QueryError.
QList<ComboRow> personRows(const QSqlDatabase& db, const QString& sql);

// The entries of a dictionary list still offered, in their order, each with
// its ValueOrder.
QList<ComboRow> dictionaryEntries(const QSqlDatabase& db, int itemId);
// The scoped lists of the operator: store partners, partners (`extraSql`
// narrows them), departments and stores (both narrowed by `extraSql`),
// suppliers and stores; throws QueryError.
enum class ScopedList { StorePartners, Partners, Departments, Stores, SuppliersAndStores };
QList<ComboRow> scopedRows(const QSqlDatabase& db, ScopedList list, const QString& extraSql);
// The statement of a scoped list: text, id and the record's own code, so
// that a sheet import finds by name or code what the list offers.
QString scopedStatement(ScopedList list, const QString& extraSql);
// The persons of the operator's departments, persons without a department
// first: only those signed on unless `includeInactive`, of a role kind (0 to
// 7; any other value: every role), narrowed by `extraSql`; throws QueryError.
QList<ComboRow> scopedPersons(const QSqlDatabase& db, int roleKind, const QString& extraSql, bool includeInactive);
// Its statement: code, then name.
QString scopedPersonsStatement(int roleKind, const QString& extraSql, bool includeInactive);
// An entry's text, also of one removed from its list; empty when none.
QString dictionaryEntryText(const QSqlDatabase& db, int itemId, int order);
// The name of a stored row of a combo's table (partners, departments, stores
// by id; persons by code), also of one no list offers; empty when none (or
// another table).
QString storedName(const QSqlDatabase& db, const QString& table, const QVariant& key);
// The name the dictionary gives a list ("车辆类型"); empty when none.
QString dictionaryName(const QSqlDatabase& db, int itemId);

// Plates of vehicles in use; customer types with their CustomType; gift names.
QList<ComboRow> cars(const QSqlDatabase& db);
QList<ComboRow> customTypes(const QSqlDatabase& db);
QList<ComboRow> gifts(const QSqlDatabase& db);

// Key and text pairs of a statement of the program's own text, by the names
// of their fields (the "选择" list); false with `error` when it failed.
bool keyTextRows(const QSqlDatabase& db, const QString& sql, const QString& keyField, const QString& textField,
                 QList<ComboRow>& rows, QSqlError* error);

} // namespace ComboLists
