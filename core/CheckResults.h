#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

// One judged (or unjudged) item of a check or inspection record.
struct CheckResult
{
    int checkId = 0;
    int flag = 0;        // 0 unjudged, 1 passed, 2 failed
    QString note;        // 检验意见
    QVariant value;      // the measured value as text; NULL: none
};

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
