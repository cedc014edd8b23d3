#include "core/DocumentStep.h"

QString DocumentStateText(const QVariant& checkDate, const QVariant& printDate)
{
    if (!checkDate.isNull() && checkDate.isValid())
        return QStringLiteral("单据已审核");
    if (!printDate.isNull() && printDate.isValid())
        return QStringLiteral("单据已打印未审核");
    return QStringLiteral("单据未打印未审核");
}
