#pragma once

#include "core/CheckResults.h"
#include "core/RegisterBook.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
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
// The register of quality checks: series 47, print kind 27 with
// "Report/质量检查记录.rmf" (template "质量检查记录"), rights 201201 … 201205;
// approval writes the linked order's MassCheckDate (from BeginDate).
RegisterTraits QualityCheckTraits();
RegisterTraits CheckRecordTraits(TProductionCheckType kind);
// The records of a kind as their register lists them: the record's columns
// with its version (RowVersion), goods, state text (InoutName), the names
// of its people, department and fuel type (RanyouTypeName).
QString CheckRecordListSelect(TProductionCheckType kind);

// The key of the production order (either kind) numbered `number` as the
// record's order picker offers it (approved, within the operator's
// scopes); 0 when there is none, -1 on a database error (`error` says why).
int ApprovedOrderOfNumber(QSqlDatabase db, const QString& number, QSqlError* error = nullptr);
// The product (MadeGoodscode) of an order; 0 when none.
int OrderProductOf(QSqlDatabase db, int order);
// The goods shown beside a code: name and model (and style) joined; empty
// when there are no such goods.  `code` gets the goods number.
QString GoodsTextOf(QSqlDatabase db, int goods, bool withStyle, QString* code = nullptr);
inline const QString UnknownGoodsText = QStringLiteral("请重新输入，你输入的信息不存在..");
inline const QString UnknownOrderText = QStringLiteral("该单号不存在或未审核！");
inline const QString OrderOutOfScopeText = QStringLiteral("该生产单不在您的数据范围内！");

// Replaces the results of a record inside the caller's transaction: the
// old rows go (when the record existed) and a row is written for every
// judged item, in one statement.  `table`: "MadeSafe_Detail" or
// "MadeMass_Detail" (with CheckValue).
bool WriteCheckResults(QSqlDatabase db, const QString& table, int key, bool created,
                       const QList<CheckResult>& results, QSqlError& error);

// Every safety item with the record's result (key 0: none), by item.
QString SafetyItemsSql();
// The quality items of node :node with the record's (:key) results, by
// item; limits and the measured value as text.
QString QualityItemsSql();
// The node whose quality items apply to the goods; below 1: none.
int QualityNodeOf(QSqlDatabase db, int goods);
