#pragma once

#include "core/SqlFilters.h"
#include "core/SheetImport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// One business partner (`ClientInfo`) as the edit dialog writes it.  The
// credit limit and days are not edited here: a new partner gets NULL, a
// modified one keeps its values.
struct PartnerRecord
{
    int id = 0;      // 0: a new partner
    QString version; // the row's version as read (RecordVersion.h); a save refuses a partner changed since
    int typeId = 0;  // the partner type node it is filed under
    QString code;
    QString name;
    int kind = -1;   // `TPartnerKind`; -1 without a kind
    QString connector;
    QString telephone;
    QString mobile;
    QString address;
    QString fax;
    QString email;
    QString bank;
    QString bankCode;
    QString notes;
};

// Partner kinds (`LeixingFlag`): a kind's value is its position in this list.
enum TPartnerKind { pkSupplier = 0, pkStore, pkInsurer, pkMaintenanceFirm, pkFuelStation, pkVehicleOffice, pkOther };

namespace Partners {

// The partner picker's list by code: suppliers (0), stores (1), both (10),
// all but suppliers (100), each within the operator's partner scope, any
// partner of the scope (200), or every partner without the scope (else).
PickerList pickerList(int partnerKind);

// The seven kind names in value order.
const QStringList& kindNames();
// The name a list shows for a kind: "其他" for every value outside 0 to 5.
QString kindName(int kind);

// The list of one type node (its `TypeID` bound), by code, with the kind's
// name as `LeixingFlagName`.
QString listStatement();

// The first failed check, in order: blank code, a code another partner holds
// (letter case and blanks around it ignored), blank name, a name another
// partner holds.  `field` names the edit to focus.
struct Problem
{
    enum class Field { None, Code, Name };
    QString message;
    Field field = Field::None;
    bool isEmpty() const { return message.isEmpty(); }
};
Problem check(QSqlDatabase db, const PartnerRecord& record);

bool read(QSqlDatabase db, int id, PartnerRecord* record);
// Checks and writes in one transaction (a new row gets its id, and the
// record the version it left); a partner changed since `record.version` was
// read is refused with RecordChangedText.  `problem` holds a refusal,
// `error` a failure.  True when saved.
bool save(QSqlDatabase db, PartnerRecord& record, Problem* problem, QSqlError* error = nullptr);

// Deletes a partner unless a row of another table (a document, a ledger
// row) names it: the foreign keys refuse.
enum class RemoveOutcome { Deleted, InUse, Failed };
RemoveOutcome remove(QSqlDatabase db, int id, QSqlError* error = nullptr);

// The fields of the partner import ("门店单位导入").
QList<ImportField> importFields();
// A kind name as the import reads it: any text but the seven names is "门店".
int importKind(const QString& text);

// Writes imported partners under one type node.  A code that exists (letter
// case and blanks around ignored) or a name another partner holds is skipped
// and named, never overwritten.
class PartnerImportSink : public ImportSink
{
public:
    explicit PartnerImportSink(int typeId) : m_typeId(typeId) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("ClientInfo"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    int m_typeId;
};

} // namespace Partners
