#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

// The completion of an order and its cost as typed.  Figures are texts as
// typed: one that is no number is not written (a cost part counts 0).
struct CompletionEntry
{
    int orderKey = 0;
    QDateTime endDate;
    QString endMan;          // 完工人员
    QString damaged;         // 损坏数量 (SHLV)
    QString endNote;         // 完工说明
    QDateTime costDate;
    QString costMan;         // 成本核算员; empty: no cost columns are written
    // 材料, 人工, 运输, 损耗, 其他, 其他2: CLCB, GSCB, YSCB, OTCB, OTCB2, OTCB3
    std::array<QString, 6> costParts;
    QString costNote;
};

// The order's columns of the six cost parts, in the entry's order.
const std::array<const char*, 6>& CompletionCostColumns();
// Their captions, in the same order.
QStringList CompletionCostLabels();

// The total cost: the sum of the parts that are numbers, at four places.
Decimal4 CompletionTotalCost(const std::array<QString, 6>& parts);

// "完工及成本": in one transaction on the order locked `for update`, which
// must still be approved and not completed, the completion columns
// (SuccEndDate, SuccEndMan, SHLV when a number, SuccEndNote trimmed, an empty
// note as empty text) and, with a 成本核算员, the cost columns (CBHSDate,
// CBHSMan, each part when a number, CBMoneys = their sum, CBNote trimmed); the
// order log entry "完工处理" and the operation log row "生产完工处理 单号：" + number with it.
class OrderCompletion
{
public:
    OrderCompletion(QSqlDatabase db, QString operatorId);
    StepOutcome complete(const CompletionEntry& entry);

private:
    QSqlDatabase m_db;
    QString m_operator;
};
