#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// One judged (or unjudged) item of a check or inspection record.
struct CheckResult
{
    int checkId = 0;
    int flag = 0;        // 0 unjudged, 1 passed, 2 failed
    QString note;        // 检验意见
    QVariant value;      // the measured value as text; NULL: none
};

// One item of a check as its dialog lists it: the choice stored (ResultFlag),
// the pass and fail titles, the remark and the texts of the item's leading
// fields in the order asked for.
struct CheckItemRow
{
    int checkId = 0;
    int flag = 0;
    QString successName;
    QString errorName;
    QString note;
    QStringList leading;
};

// Reads the items of a record's check: `sql` (run with `values`) selects
// CheckID, SuccessName, ErrorName, ResultFlag, ResultNote and the
// `leadingFields`.  False on a database error.
bool ReadCheckItems(QSqlDatabase db, const QString& sql, const QVariantMap& values, const QStringList& leadingFields,
                    QList<CheckItemRow>& items);

// Where a kind of record keeps its results.
struct CheckResultTable
{
    QString table;         // "MadeMass_Detail"
    QString recordColumn;  // the record's key column, "FuRecNum"
    bool measured = false; // a CheckValue column, numeric(18,4)
};

// Replaces the results of a record inside the caller's transaction: the
// old rows go (when the record existed) and a row is written for every
// judged item, in one statement; items without a choice are not stored.
// A measured value is rounded to four places; one that is no number is
// stored as NULL.
bool WriteCheckResults(QSqlDatabase db, const CheckResultTable& table, int key, bool created,
                       const QList<CheckResult>& results, QSqlError& error);
