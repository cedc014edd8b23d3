#pragma once

#include "widgets/PeriodReport.h"

// What the sales reports share with the reports of later subsystems over
// sales lines (the introducer analysis): the lines, the scope and the panel.

// The sales lines the period reports spread (sales and returns, returns with
// their negative quantities; split pieces out, split sources and followed-up
// documents in), bucketed by the document date, with the report types and
// measures of the sales reports; the margin only `withMargin`.  Without a
// window: the benchmark reads the same statement.
PeriodReportSpec SalesPeriodSpec(PeriodBucket bucket, bool withMargin);
// The operator's department, store, store-partner and goods scopes and the
// own-documents rule of the sales reports (aliases a and c).
void AppendSalesReportScope(FilterBuilder& filters);

// The filter panel of the sales reports: two date ranges by 销售日期, 打印日期
// or 审核日期, store, store partner, department, goods, goods state and
// catalog, the texts, 送货安装, approval and print states, 单据类型 and a
// person by kind (销售员: either salesperson).
QList<FilterControl> SalesReportFilters();

// The daily, weekly or monthly sales report: its caption, panel and spec;
// the margin is offered only with the cost right.
PeriodReportConfig SalesPeriodConfig(PeriodBucket bucket);
