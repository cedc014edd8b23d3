#pragma once

#include "core/DocumentStep.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The print of delivery jobs ("配送打印").  Layouts: 0 delivery, 1 its
// second form, 2 pick-up, 3 its second form, 4 other delivery; each has a
// default template of the same name in Report/.
namespace DeliveryPrint {
inline constexpr int FirstLayout = 0;
inline constexpr int LastLayout = 4;

// "送货单", "送货单二", "拉货单", "拉货单二", "其他配送单"; empty for
// another layout.
QString templateName(int layout);

// What a template is handed: master the job with its document's header
// (numbers, dates, contact, store, partner, department, salesperson, the
// car's name, the driver's and the porters' names, ZDName the operator's
// name), detail GoodsList the document's lines; variables CompanyName and
// CompanyTel.  Throws ReportError when a read fails or the job is not there.
ReportData data(const QSqlDatabase& db, int delId, const QString& operatorId);

// Prints the jobs (in their order) with the layout: in one transaction each
// is rendered, counted (PrintNum + 1; PrintMan and PrintDate of the first
// print kept) and logged ("打印配送单号:" + DelCode under "配送打印"); the
// pages go out after the commit.  A rendering failure counts nothing
// ("打印出错！" with the reason).
StepOutcome printJobs(const QSqlDatabase& db, const QList<int>& delIds, int layout, const QString& operatorId,
                      const PrintOutput& output = {});
} // namespace DeliveryPrint

// One job with the layout, for the logged-in operator, to the printer.
StepOutcome AddDeliveryPrintCount(int delId, int layout);
