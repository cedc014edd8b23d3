#pragma once

#include "production/ProductionReportStatements.h"
#include "production/ProductionReport.h"

#include <QComboBox>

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
