/*
 * Lists the installation appointments that are coming due. It consists of settings for the base
 * list and two added conditions, with no marks and no action of its own.
 */
#include "service/UntFixDataYuyue.h"

#include "core/QueryServices.h"
#include "core/ServiceOrderStates.h"
#include "service/InstallWorkList.h"

namespace {
DocumentWorkListSpec AppointmentSpec()
{
    DocumentWorkListSpec s = InstallWorkListSpec(QStringLiteral("责任人销售员"));
    s.objectName = QStringLiteral("FrmFixDataYuyue");
    s.caption = QStringLiteral("预约安装");
    s.layoutKey = QStringLiteral("DBGrid1_FixDataInfoYuyue");
    s.marks = false;
    s.reminder = true;
    // the appointments of every day, as the dashboard counts them
    s.firstRangeTicked = false;
    s.panelHeight = 130;
    return s;
}
} // namespace

TFrmFixDataYuyue::TFrmFixDataYuyue(QWidget* parent) : TFrmDocumentWorkList(AppointmentSpec(), parent) {}

void TFrmFixDataYuyue::memberConditions(FilterBuilder& filters) const
{
    // The shared condition comes without a leading "and", so the word and the spaces around it are
    // added here; otherwise it would run into the neighbouring SQL.
    filters.add(QStringLiteral(" and ") + InstallAppointmentCondition() + u' ');
    filters.dueWithin(QStringLiteral("a.FixOrderDate"), GetSysParam(53));
}
