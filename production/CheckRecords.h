#pragma once

#include "core/RegisterBook.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Safety inspections and quality checks: rows of Made_FuzhuInfo told apart
// by DanjuType, with their per-item results (MadeSafe_Detail,
// MadeMass_Detail).  Rules without a window.
enum TProductionCheckType : int {
    qcSafetyInspection = 0,
    qcQualityCheck = 1,
};

// The dictionary list of the inspection types.
inline constexpr int diProductionCheckType = 33;

// The register of safety inspections: series 47, print kind 26 with
// "Report/安全巡检记录.rmf" (template "安全巡检记录"), rights 201101 … 201105; approval writes the
// linked order's NexCkeckDate (when NextDate is set) and SafeCkeckDate
// (from BeginDate).
RegisterTraits SafetyInspectionTraits();

// The key of the approved production order (either kind) numbered
// `number`; 0 when there is none, -1 on a database error.
int ApprovedOrderOfNumber(QSqlDatabase db, const QString& number);
inline const QString UnknownOrderText = QStringLiteral("该单号不存在或未审核！");

// One judged (or unjudged) item of a check.
struct CheckResult
{
    int checkId = 0;
    int flag = 0;        // 0 unjudged, 1 passed, 2 failed
    QString note;        // 检验意见
    QVariant value;      // quality checks: the measured value as text; NULL: none
};

// Replaces the results of a record inside the caller's transaction: the
// old rows go (when the record existed) and a row is written for every
// judged item, in one statement.  `table`: "MadeSafe_Detail" or
// "MadeMass_Detail" (with CheckValue).
bool WriteCheckResults(QSqlDatabase db, const QString& table, int key, bool created,
                       const QList<CheckResult>& results, QSqlError& error);

// Every safety item with the record's result (key 0: none), by item.
QString SafetyItemsSql();
