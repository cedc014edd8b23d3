#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A step's share of the order's progress: progress (%) × weight (%) × 0.01,
// exact, brought to four places with halves to the even neighbour.  A
// missing progress or weight counts 0.
Decimal4 StepContribution(const QVariant& progress, const QVariant& weight);
// The overall percent shown and logged: the fraction cut off, no cap at 100.
int ProgressPercent(Decimal4 total);

// One listed step as the operator left it.
struct StepProgressEntry
{
    int setId = 0;
    QVariant progress;   // 进度(%): a number, or null
    QVariant beginDate;  // a date, or null
    QVariant endDate;
    QString note;        // 跟进说明
    QVariant weight;     // the step's 进度占比(%) as listed
    QString version;     // the version its row was listed at (RowVersion; empty: none)
};

// The progress of the steps of one order.  Its steps are those of the
// category `fn_GetMadeTypeSetID` gives its product; each has one row per
// order in MadeType_Detail (unique on order and step).
class StepProgress
{
public:
    StepProgress(QSqlDatabase db, QString operatorId);

    // The category of the order's product (< 1: none), after giving the
    // order a row for every step of it that it lacks: loading twice never
    // doubles a row, a step added to the category gets its row.  -1 when the
    // order cannot be read (logged).
    int prepare(int orderKey);

    // The steps of :node with the progress of order :key, in step order.
    static QString listSql();

    // "保存进度": in one transaction, every listed step stamped with the
    // operator and one server time, its progress, dates and note; a listed
    // step without a row of the order gets it; the order log entry
    // "工序进度：完成" + percent + "%" and the operation log row.  Refused
    // when the product has no step category (nothing written; "工序进度出错！"),
    // and with `RecordChangedText` when a listed step's row was saved
    // elsewhere since it was listed (nothing written); failed on any
    // database error ("工序进度出错！").
    StepOutcome save(int orderKey, const QList<StepProgressEntry>& entries);

private:
    QSqlDatabase m_db;
    QString m_operator;
};
