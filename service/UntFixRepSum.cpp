/*
 * Configures the daily, weekly and monthly service reports, which share one panel of order filters
 * and differ in bucket, object name and column widths. ServicePeriodConfig starts from
 * NamedPeriodConfig and sets the service parts over it; each form passes the result to
 * TFrmPeriodReport.
 */
#include "service/UntFixRepSum.h"

#include "service/ServiceOrderList.h"
#include "service/ServicePeriodReports.h"

#include <QComboBox>

namespace {
// The panel of the reports: every control, the longer list of other texts.
ServiceOrderListSpec ReportPanel()
{
    ServiceOrderListSpec panel;
    panel.otherKinds = ServiceOrderTextKinds();
    return panel;
}
} // namespace

PeriodReportConfig ServicePeriodConfig(PeriodBucket bucket)
{
    PeriodReportConfig c = NamedPeriodConfig(bucket, QStringLiteral("Fix"), QStringLiteral("服务"));
    c.objectName = bucket == PeriodBucket::Day    ? QStringLiteral("FrmFixDaysRepSum")
                   : bucket == PeriodBucket::Week ? QStringLiteral("FrmFixWeeksRepSum")
                                                  : QStringLiteral("FrmFixMonthsRepSum");
    c.spec = ServicePeriodSpec(bucket);
    const ServiceOrderListSpec panel = ReportPanel();
    c.filters = ServiceOrderFilterControls(panel);
    c.panelHeight = 147;
    // The panel is captured by copy because the config outlives this function. It must be the same
    // spec that made c.filters, so that the reading side matches the controls on show.
    c.panelConditions = [panel](const TQueryFilterPanel& p, FilterBuilder& filters) {
        const SqlCondition condition = BuildServiceOrderFilter(ServiceOrderFilterOf(p, panel));
        filters.add(condition.sql, condition.values);
    };
    c.defaultMeasure = 2;
    c.clearConditions = ClearServiceOrderFilter;
    // Monthly reports set both widths; the others change only the count width and keep the
    // bucketWidth they already have.
    if (bucket == PeriodBucket::Month)
        c.bucketWidth = c.countBucketWidth = 65;
    else
        c.countBucketWidth = 36;
    return c;
}

TFrmFixDaysRepSum::TFrmFixDaysRepSum(QWidget* parent) : TFrmPeriodReport(ServicePeriodConfig(PeriodBucket::Day), parent)
{
    CBBoxType->setCurrentIndex(1);  // 年月
}

TFrmFixWeeksRepSum::TFrmFixWeeksRepSum(QWidget* parent)
    : TFrmPeriodReport(ServicePeriodConfig(PeriodBucket::Week), parent)
{
}

TFrmFixMonthsRepSum::TFrmFixMonthsRepSum(QWidget* parent)
    : TFrmPeriodReport(ServicePeriodConfig(PeriodBucket::Month), parent)
{
}
