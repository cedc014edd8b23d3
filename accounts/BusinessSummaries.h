#pragma once

#include "widgets/ProcedureReport.h"

// What the business and profit summaries differ in.
struct SummaryReportKind
{
    QString objectName;       // "FrmYingyeSum"
    QString caption;          // "营业总表"
    QString functionPrefix;   // "P_RepSearch_Yingye": + "DaySum", "MonthSum", "YearSum", "DepartIDSum"
    QString exportPrefix;     // "营业": + the report type's text
    QString layoutKey;
    QStringList types;        // the report types: 日报表, 月报表, 年报表 and the department's
    QList<GridColumn> figures; // the columns after the first
    QStringList counts;       // the figures that count (笔数, 次数, …) or total quantities
    QString note;
};

// The business and profit summaries: every area's figures of a range per
// day, month, year or department (the report type), one server function
// per type.  Their second date is passed as it is shown: the functions
// count it.  Choosing a type retitles the first column and empties the list.
class TFrmSummaryReport : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmSummaryReport(const SummaryReportKind& kind, QWidget* parent = nullptr);

    SqlCondition statement() const override;

    QComboBox* CBType;

private:
    void typeChanged();

    QString m_prefix;
    QString m_exportPrefix;
};

// "营业总表".
class TFrmYingyeSum : public TFrmSummaryReport
{
    Q_OBJECT
public:
    explicit TFrmYingyeSum(QWidget* parent = nullptr);
};

// "利润总表", with the note that it is for reference only.
class TFrmLirunSumRep : public TFrmSummaryReport
{
    Q_OBJECT
public:
    explicit TFrmLirunSumRep(QWidget* parent = nullptr);
};
