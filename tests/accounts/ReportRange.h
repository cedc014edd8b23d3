#pragma once

#include "widgets/ProcedureReport.h"

#include <QDateTimeEdit>

// Sets the range of a decision report's panel (InOutDate1, InOutDate2).
inline void SetReportRange(TFrmProcedureReport& form, const QDate& from, const QDate& to)
{
    qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate1")))->setDate(from);
    qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate2")))->setDate(to);
}
