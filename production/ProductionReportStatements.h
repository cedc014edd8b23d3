#pragma once

#include "production/MadeOrderFilter.h"

#include <QList>
#include <QPair>
#include <QString>

// A column a grouped report groups by: its alias, its expression over the
// order a, its product c and the source rows x, its SQL type (for the NULL
// it is in the kinds that leave it out) and the first report kind that
// groups by it (0: every kind; `onlyKind`: that kind alone).
struct GroupColumn
{
    QString alias;
    QString expression;
    QString type;
    int fromKind = 0;
    int onlyKind = -1;
    bool inKind(int kind) const { return onlyKind >= 0 ? kind == onlyKind : kind >= fromKind; }
};

// What a grouped production report states: the source rows joined to each
// order (none: a row per order), its group columns in their sort order, its
// sums and the names the outer query looks up over the groups g.
struct GroupedReportSpec
{
    QString source;                 // " join MadeChangeStuff x on x.ScRecNum = a.ScRecNum"
    QList<GroupColumn> groups;
    QList<QPair<QString, QString>> sums;  // alias, aggregate
    QString names;                  // ", y.Unit as LLUnit" …
    QString nameJoins;              // " left join GoodsInfoList y on y.GoodsCode = g.LlGoodsCode" …
};

// The order's date as "yyyy-mm-dd" text.
QString ReportDay(const QString& column);
// The product's columns (every kind).
QList<GroupColumn> ProductGroups();
// The order's columns (dates, number, partner, department, person, from
// kind 1) with the product's and the order's quantity and amount (from 1):
// the work-hour and material statistics' groups before their own.
QList<GroupColumn> OrderAndProductGroups();
// Their names: partner, department, person and catalog node.
extern const QString OrderGroupNames;
extern const QString OrderGroupNameJoins;

// One statement: a row per group of the report kind over the source rows of
// the filtered orders (the filter acts on the order and its product), the
// groups ascending with NULLs first, names by keyed joins.
SqlCondition GroupedOrderStatement(const GroupedReportSpec& spec, int kind, const MadeOrderFilter& filter);

// The grouped production reports' statements, each for its report kind:
// the dispatch hours (0 per product, 1 per order, product and worker, 2 per
// order, product, worker and day), the orders' cost (0 per product, 1 per
// order) and the material movements (0 per product and material, 1 per
// order, product and material).
SqlCondition WorkHoursStatement(const MadeOrderFilter& filter, int kind);
SqlCondition ProductionCostStatement(const MadeOrderFilter& filter, int kind);
SqlCondition MaterialUseStatement(const MadeOrderFilter& filter, int kind);

// The efficiency of the filtered completed orders, one a row: day counts
// (to the due date, else to completion; taken; over), damage and finished
// rates, used material, dispatch rows, received value, the rates over them
// and the expected profit rate against the cost; by order date.
SqlCondition WorkEfficiencyStatement(const MadeOrderFilter& filter);
