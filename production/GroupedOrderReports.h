#pragma once

#include "production/ProductionReport.h"

#include <QComboBox>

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

// A production report of a kind chosen in "报表类型 → " (its change shows the
// kind's columns and empties the result); export title caption + kind.
class TFrmGroupedOrderReport : public TFrmProductionReport
{
    Q_OBJECT
public:
    QComboBox* CBBoxType;
    int kind() const { return CBBoxType->currentIndex(); }

protected:
    TFrmGroupedOrderReport(QueryListConfig config, QStringList kinds, int defaultKind, int firstDateKind,
                           int secondDateKind, QWidget* parent);
    // Whether a column shows in a kind.
    virtual bool shows(const QString& field, int kind) const = 0;
    void kindChanged();

private:
    QString m_exportTitle;
};

// "生产工时统计": the dispatch rows (hours) of the filtered orders per
// product (汇总表), per order, product and worker (明细表) or per order,
// product, worker and day (派单明细表).
class TFrmMadeManGsSum : public TFrmGroupedOrderReport
{
    Q_OBJECT
public:
    explicit TFrmMadeManGsSum(QWidget* parent = nullptr);
    static SqlCondition statementOf(const MadeOrderFilter& filter, int kind);
    SqlCondition statement() const override;

protected:
    bool shows(const QString& field, int kind) const override;
    QString sumsText() const override;
};

// "生产成本分析": the orders' quantities, amount, cost and its six parts and
// the book figures 账面材料 (used material at its recorded price) and 账面工时
// (dispatched hours) per product (汇总表) or per order (明细表); the cost
// columns and pane only with the cost right.
class TFrmMadeCBMoneys : public TFrmGroupedOrderReport
{
    Q_OBJECT
public:
    explicit TFrmMadeCBMoneys(QWidget* parent = nullptr);
    static SqlCondition statementOf(const MadeOrderFilter& filter, int kind);
    SqlCondition statement() const override;
    // The cost columns, withheld without the cost right.
    static const QStringList& CostFields();

protected:
    bool shows(const QString& field, int kind) const override;
    QString sumsText() const override;
};

// "生产材料统计": the material movements of the filtered orders per product
// and material (商品汇总表) or per order, product and material (商品明细表).
class TFrmMadeStuffSum : public TFrmGroupedOrderReport
{
    Q_OBJECT
public:
    explicit TFrmMadeStuffSum(QWidget* parent = nullptr);
    static SqlCondition statementOf(const MadeOrderFilter& filter, int kind);
    SqlCondition statement() const override;

protected:
    bool shows(const QString& field, int kind) const override;
    QString sumsText() const override;
};
