#pragma once

#include "platform/report/ReportEngine.h"

#include <QFontMetricsF>
#include <QImage>

namespace ReportChecks {
// Measured as the PDF prints it: the text of the op in the op's font and
// flags against the op's box.
inline bool fitsItsBox(const ReportOp& op)
{
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(ReportTextDpi / 0.0254));
    device.setDotsPerMeterY(qRound(ReportTextDpi / 0.0254));
    const double px = ReportTextDpi / 25400.0;
    const QRectF box(0, 0, op.rect.width() * px, op.rect.height() * px);
    const QRectF used = QFontMetricsF(op.font, &device).boundingRect(box, ReportTextFlags(op), op.text);
    return used.width() <= box.width() && used.height() <= box.height();
}
} // namespace ReportChecks
