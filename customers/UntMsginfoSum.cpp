/*
 * Sets up a per-day count of the rows in table dx as a TFrmPeriodReport and adds a clearing button
 * to it. SmsPeriodSpec holds the SQL side, smsReportConfig wraps it with filters and captions, and
 * the constructor passes the result to the base class before the button is made.
 */
#include "customers/UntMsginfoSum.h"

#include "customers/SmsQueue.h"
#include "masterdata/SmsSendList.h"
#include "masterdata/Pickers.h"

#include <QComboBox>
#include <QToolButton>

PeriodReportSpec SmsPeriodSpec()
{
    using G = PeriodGrouping;
    PeriodReportSpec s;
    s.bucket = PeriodBucket::Day;
    s.dateColumn = QStringLiteral("a.tjrq");
    // The condition that is always true lets further conditions follow, each starting with "and".
    s.source = QStringLiteral("from dx a where 1 = 1");
    // Reads s.dateColumn, so the assignment above has to stay ahead of this line.
    s.groupings = {G::period(PeriodBucket::Day, s.dateColumn),
                   G::person(QStringLiteral("接听人员"), QStringLiteral("a.czy")),
                   // the kind's name is the key: every kind the queue does not know is one "手动添加" row
                   G::keyed(QStringLiteral("短信类别"), SmsKindLabelSql(QStringLiteral("a.dxlx")), {})};
    // The constant 1 per row makes the sum of this measure a count of messages.
    s.measures = {{QStringLiteral("数量"), QStringLiteral("1")}};
    s.orderBy = QStringLiteral("SumDay desc");
    return s;
}

namespace {
PeriodReportConfig smsReportConfig()
{
    PeriodReportConfig c;
    c.objectName = QStringLiteral("FrmMsginfoSum");
    c.caption = QStringLiteral("短信统计");
    c.spec = SmsPeriodSpec();
    c.filters = {
        FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                  QStringLiteral("InOutDate2")},
                                 QStringLiteral("发送日期"), {{QStringLiteral("发送日期"), QStringLiteral("a.tjrq")}}, 0),
        FilterControl::labelledPerson(QStringLiteral("SellMan"), QStringLiteral("发送人员"), QStringLiteral("a.czy"),
                                      [](QComboBox* combo) { SelectPerson(combo); }),
        FilterControl::choice(QStringLiteral("CBMsgType"), QStringLiteral("短信类型"), SmsQueue::kindItems(),
                              SmsQueue::kindFragments()),
    };
    c.panelHeight = 60;
    c.groupingLabel = QStringLiteral("统计方式 ");
    c.defaultMeasure = 0;
    c.exportTitle = QStringLiteral("短信统计表");
    c.titleSort = true;
    return c;
}
} // namespace

TFrmMsginfoSum::TFrmMsginfoSum(QWidget* parent) : TFrmPeriodReport(smsReportConfig(), parent)
{
    BtnClear = addToolButton(QStringLiteral("BtnClear"), QStringLiteral("清空"));
    connect(BtnClear, &QToolButton::clicked, this, &TFrmMsginfoSum::BtnClearClick);
}

void TFrmMsginfoSum::BtnClearClick()
{
    resetFilters();
    // The grouping is not one of the filters in the configuration, so it is put back to its first
    // entry separately.
    CBBoxType->setCurrentIndex(0);
}
