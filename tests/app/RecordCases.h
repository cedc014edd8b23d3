#pragma once

// The record families' cases: for each family the program declares
// (core/RecordFamilies.h), how a record of it is stored and how the
// dialog (or service) that edits it opens it and saves it untouched.  The
// stale-save test walks every declared family through them; the money
// round trip those stored with amounts at four places.

#include "core/RecordFamilies.h"
#include "tests/support/TestDatabase.h"

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <functional>

class EditableDataGrid;
class QAbstractButton;

// A record's key: an integer, or a text (a code).  It converts to either,
// so a case takes the kind its family has.
struct RecordKey
{
    RecordKey(int key = 0) : value(key) {}
    RecordKey(const QString& key) : value(key) {}
    operator int() const { return value.toInt(); }
    operator QString() const { return value.toString(); }
    bool isValid() const { return value.typeId() == QMetaType::QString ? !value.toString().isEmpty() : value.toInt() > 0; }
    QVariant value;
};

struct RecordCase
{
    QStringList stamps;      // columns the save is there to write
    QString details;         // its detail rows: a jsonb expression over the row `t` (none: "")
    QString saved;           // the save's message
    std::function<RecordKey()> store;
    std::function<void(const RecordKey& key)> saveUntouched;
    // For a family versioned by the columns its save writes: one of them
    // (text), which another workstation changes.  Empty: any column of the
    // row, even to its own value, is a change.
    QString changedByOther{};
    bool money = false;      // stored with amounts at four places
};

class RecordCaseBook
{
public:
    explicit RecordCaseBook(TestSession& session) : session(session) {}

    // Stores what every case refers to (a department, the operator C01,
    // people, partners, a vehicle, an asset class, a file folder), logs in
    // as ADMIN, registers every subsystem (which declares the families) and
    // adds the cases.  False when a statement failed.
    bool setUp();

    TestSession& session;
    int depart = 0;
    int assetClass = 0;
    int fileFolder = 0;

    QStringList names;  // the cases in the order added
    QMap<QString, RecordCase> cases;
    void add(const QString& family, RecordCase c);

    // The case's record, stored once for the tests that use it.
    RecordKey stored(const QString& family);

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session.value(sql, values); }
    int insert(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }

    // The record's row, with its detail rows, as the database holds it
    // (jsonb text), the case's stamps left out.
    QString snapshot(const QString& family, const RecordKey& key);

    // "column: before -> after" for each column of two snapshots that
    // differs, compared by the server as the values they are; empty when none.
    QString differences(const QString& before, const QString& after);

    // What happens between a dialog's read and its save (another
    // workstation's save of the same record); cases call it right before
    // their save.
    static inline std::function<void()> beforeSave;
    static void aboutToSave()
    {
        if (beforeSave)
            beforeSave();
    }
    // Shows the dialog, lets the other workstation act, clicks the save.
    static void clickSave(QWidget& dialog, QAbstractButton* button);
    // Types a value into the cell of `field` in the grid's row whose
    // `keyField` holds `key` (a grid family's edit before its save); false
    // when there is no such row or cell, or the cell refused it.
    static bool editCell(EditableDataGrid* grid, const QString& keyField, const QVariant& key, const QString& field,
                         const QVariant& typed);

private:
    QMap<QString, RecordKey> m_stored;
};

// The cases of each subsystem's families (one file each).
void AddMoneyRecordCases(RecordCaseBook& book);
void AddDeliveryRecordCases(RecordCaseBook& book);
void AddAssetsRecordCases(RecordCaseBook& book);
void AddPersonnelRecordCases(RecordCaseBook& book);
void AddMasterdataRecordCases(RecordCaseBook& book);
void AddCustomersRecordCases(RecordCaseBook& book);
void AddSalesRecordCases(RecordCaseBook& book);
void AddProductionRecordCases(RecordCaseBook& book);
void AddMasterRecordsRecordCases(RecordCaseBook& book);
void AddWarehouseRecordCases(RecordCaseBook& book);
void AddShellRecordCases(RecordCaseBook& book);
void AddFoldersRecordCases(RecordCaseBook& book);
void AddSettlementRecordCases(RecordCaseBook& book);
void AddServiceRecordCases(RecordCaseBook& book);
