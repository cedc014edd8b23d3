/*
 * Builds the call statistics report from one configuration, which CallStatisticsConfig fills in
 * and the constructor passes to the TFrmPeriodReport base. The base gets the filters, labels and
 * default measure from it; this class adds a clear button, whose slot resets the filters and the
 * grouping.
 */
#include "service/UntComeTelSum.h"

#include "masterdata/Pickers.h"
#include "service/CallLog.h"

#include <QComboBox>
#include <QToolButton>

namespace {
PeriodReportConfig CallStatisticsConfig()
{
    using F = FilterControl;
    PeriodReportConfig c;
    c.objectName = QStringLiteral("FrmFixComeTelSum");
    c.caption = QStringLiteral("来电统计");
    c.spec = CallStatisticsSpec();
    // The conditions name columns of alias a, so the statement behind CallStatisticsSpec has to
    // keep that alias.
    c.filters = {F::dates({QStringLiteral("TelDate1"), QStringLiteral("TelDate2")}, QStringLiteral("来电日期"),
                          QStringLiteral("a.TelDate")),
                 F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("接听人员"), QStringLiteral("a.ZdMan"),
                                   [](QComboBox* combo) { SelectPerson(combo); }),
                 F::text(QStringLiteral("TelCode"), QStringLiteral("电话号码"), QStringLiteral("a.TelCode"))};
    c.panelHeight = 70;
    c.tickedAtShow = {};
    c.groupingLabel = QStringLiteral("统计方式 → ");
    c.defaultMeasure = 0;
    c.exportTitle = QStringLiteral("来电统计表");
    c.countSuffix = {};
    return c;
}
} // namespace

TFrmFixComeTelSum::TFrmFixComeTelSum(QWidget* parent) : TFrmPeriodReport(CallStatisticsConfig(), parent)
{
    BtnClear = addToolButton(QStringLiteral("BtnClear"), QStringLiteral("清空"));
    connect(BtnClear, &QToolButton::clicked, this, &TFrmFixComeTelSum::ClearClick);
}

void TFrmFixComeTelSum::ClearClick()
{
    resetFilters();
    // The grouping box is put back separately from the filters; index 0 is the default grouping,
    // 年月.
    CBBoxType->setCurrentIndex(0);
}
