#pragma once

#include "core/RankingReport.h"

// The rankings of the service orders, on the rows and the commission rule
// of the period reports (service/ServicePeriodReports.h): every value of an
// order is divided by `s.Fuwunum` in numeric, the own part is not.

// The summed fields of the fourteen service measures (SumDan … Maoli), in
// the order of ServicePeriodSpec's measures.
const QStringList& ServiceMeasureFields();

// "服务提成统计": dispatched orders, one row per staff row (orders without
// staff drop out); 汇总表 per person, 明细表 per person and order; the four
// commission parts (empty unless parameter 62 is 0 or 2), the own value
// `sumSelfTc` (empty unless it is 1 or 2) and their sum `TcMoney`, by which
// the rows are ranked.  No type chosen: 汇总表.
RankingSpec ServiceCommissionSpec();

// "服务毛利分析": the types 年 … 分包单位 ("汇总表" after each) and 明细表
// (per order), the charge, material cost, commission, subcontract, total
// cost, margin `Maoli` (the order of the rows) and `MaoliLv` (NULL without
// a charge).  No type chosen: one row "其他".
RankingSpec ServiceMarginSpec();

// "服务排行榜": the types 年 … 商品型号 and the fourteen measures; no type
// chosen: one row "其他", no measure: 收款金额.
RankingSpec ServiceRankingSpec();
