#pragma once

#include "core/DocumentStep.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A record a form edits carries the version it was read at: PostgreSQL's
// `xmin` of the record's (header) row, as text.  Every update of the row
// gives it a new one, whichever road and workstation writes, and reading it
// costs nothing (no column, no trigger).  A save or step locks the row
// (`for update`) inside its transaction, reads the version there and refuses
// a record whose version moved since the form read it, with
// `RecordChangedText`; nothing is written and the form keeps its input.
// An empty version was never read (a new record, or a caller that reads and
// writes in one step of its own) and is not compared.
// A row that also carries running figures other roads move by bookings of
// their own (a customer's balances, which the record's save never
// overwrites) is versioned by the columns its record writes instead
// (`ColumnsVersionSql`), so that a booking elsewhere is no change to it.

inline const QString RecordChangedText = QStringLiteral("该单已被他人修改，请重新查询后再修改！");

// The field a form's read of the record names the version by.
inline const QString RowVersionField = QStringLiteral("RowVersion");

// "a.xmin::text": the version of the row under `alias` (none: unqualified).
QString RowVersionSql(const QString& alias = {});
// The same as a column of a read: "a.xmin::text as RowVersion".
QString RowVersionColumn(const QString& alias = {});
// The version of a row by the values of `columns` (column names or
// expressions over the row): a digest that changes exactly when one of them
// does.
QString ColumnsVersionSql(const QStringList& columns);

// Whether a record read at `readAt` is no longer the one stored (`now`; empty
// when the row is gone).  An empty `readAt` is never compared.
inline bool ChangedSince(const QString& readAt, const QString& now)
{
    return !readAt.isEmpty() && readAt != now;
}

// The refusal of a step on a record changed since it was read.
inline StepOutcome RecordChangedRefusal()
{
    return StepOutcome::refused(RecordChangedText);
}

// Whether a step was refused because its record changed since it was read.
inline bool IsRecordChanged(const StepOutcome& out)
{
    return out.status == StepOutcome::Refused && out.message == RecordChangedText;
}

// A stored record as a form showed it: its key and the version it was read
// at.  A plain key converts to one with no version (not compared).
struct ShownRecord
{
    ShownRecord(int recordKey = 0, QString readAt = {}) : key(recordKey), version(std::move(readAt)) {}
    int key = 0;
    QString version;
};

// Locks one row (`for update`) of `table` where `condition` holds (":key"
// and the like bound from `values`) and reads its version.  `found` false:
// no such row.  False with `error` when the statement failed.
struct LockedVersion
{
    bool found = false;
    QString version;
    // Whether the record, still there, changed since it was read at
    // `readAt` (one gone is refused as its service says).
    bool changedSince(const QString& readAt) const { return found && ChangedSince(readAt, version); }
};
// `versionSql`: how the row is versioned (xmin, or `ColumnsVersionSql`).
bool LockRowVersion(const QSqlDatabase& db, const QString& table, const QString& condition, const QVariantMap& values,
                    LockedVersion& row, QSqlError& error, const QString& versionSql = RowVersionSql());

// The version of one row now, without a lock (a form reading a record
// whose fields come through a service of their own, or a save reporting
// the version it left); empty when there is no such row or the read failed.
QString ReadRowVersion(const QSqlDatabase& db, const QString& table, const QString& condition,
                       const QVariantMap& values, QSqlError* error = nullptr,
                       const QString& versionSql = RowVersionSql());
