#pragma once

#include "core/SheetImport.h"
#include "core/SqlFilters.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The vehicle file `CarListInfo` and its photo (one `ImgDataInfo` row of
// owner kind imVehiclePhoto): the checks of a vehicle record, its save with
// the photo in one transaction, its delete, and the list statement.  No
// widgets: the forms call it.
namespace Vehicles {

// The vehicles the operator may pick and open (" and …" over `alias`): those
// of his departments and those without one.
QString ScopeCondition(const QString& alias);

// The plate pickers' list: every vehicle the operator may pick, or only those
// in use (with their seats and numbers), with its type, fuel and department
// by name; and the search over plate, name, colour and displacement written
// one after another (a match may span two of them), " and …".
PickerList PickerListOf(bool activeOnly);
SqlCondition PickerSearch(const QString& text);

// A vehicle record as the edit dialog holds it.  Values are what is stored
// (NULL where the column is empty).
struct Record
{
    int recnum = 0;  // 0: a new vehicle
    QString version; // as read (core/RecordVersion.h)
    QString plate, name;
    QVariant type, colour, fuel, depart;
    QVariant displacement, seats, licence, permit, engine, chassis, frame, maker, mileage, policy, insurer;
    QVariant price, buyDate, inputDate, nextUpkeep, yearCheck, insuranceDue, notes, driver;
};

// The fields a check names, in the order they are checked.
enum class Field { Plate, Name, Type, Colour, Fuel, Depart };
struct Refusal
{
    Field field;
    QString message;
};
inline const QString DuplicatePlateText = QStringLiteral("车牌号重复!");

// The first failing check of a record, or none.  The plate is compared
// trimmed and without letter case with the other vehicles.
std::optional<Refusal> check(QSqlDatabase db, const Record& r);

enum class SaveOutcome { Saved, DuplicatePlate, Changed, Failed };
// Writes the vehicle (insert or update by `recnum`) and, when `photo` is
// not empty, its photo, all in one transaction; `r.recnum` and `r.version`
// are set when saved.  A plate taken meanwhile by another workstation is
// refused by the unique index (DuplicatePlate); a record changed since it
// was read is refused (Changed).
SaveOutcome save(QSqlDatabase db, Record& r, const QByteArray& photo, const QString& operatorId,
                 QString* error = nullptr);
bool read(QSqlDatabase db, int recnum, Record* r);

// The stored photo; empty when there is none.  False when the read failed.
bool loadPhoto(QSqlDatabase db, int recnum, QByteArray* photo);
bool removePhoto(QSqlDatabase db, int recnum);

enum class RemoveOutcome { Deleted, InUse, Failed };
// Deletes the vehicle and its photo in one transaction; refused while
// delivery jobs or upkeep records carry its plate.
RemoveOutcome remove(QSqlDatabase db, int recnum);

// The list of the vehicle file with its names and state texts; the
// conditions (" and …", bound values) go after "where 1 = 1".
SqlCondition listStatement(const SqlCondition& conditions);

// The active vehicles of the department scope whose `dateColumn` (one of
// the due dates) falls within `days` of today, overdue ones included and
// NULL never, with the names of the due lists, by plate and name.
SqlCondition dueStatement(const QString& dateColumn, int days);

// The colours (dictionary list 5, removed entries too) in their order: a
// vehicle stores its colour as the text, so the lists match it by name.
QStringList colours(QSqlDatabase db);

// The fields of the vehicle import: plate, name, type, colour, fuel and
// department (by name) required, the other texts optional.
QList<ImportField> importFields();

// Vehicles from a spreadsheet: names of type, fuel and department (one in
// the operator's scope) become their keys; a row failing a check of the
// vehicle record (its message) or naming an unknown entry is skipped.
class VehicleImportSink : public ImportSink
{
public:
    explicit VehicleImportSink(QString operatorId) : m_operator(std::move(operatorId)) {}
    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("CarListInfo"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    QString m_operator;
    QHash<QString, int> m_types, m_fuels;  // by name
    DepartmentLookup m_departs;
};

} // namespace Vehicles
