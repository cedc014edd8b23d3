#include "widgets/PrintOutputChoice.h"
#include "core/Messages.h"

#include <QDir>
#include <QFileDialog>

namespace {
PrintPdfPathProvider& pathProvider()
{
    static PrintPdfPathProvider provider;
    return provider;
}

QString askPath(QWidget* parent)
{
    const QString suggested = ReportOutput::pdfFolder();
    QDir().mkpath(suggested);
    QString path = pathProvider()
        ? pathProvider()(suggested)
        : QFileDialog::getSaveFileName(parent, QStringLiteral("输出为PDF文件"), suggested, QStringLiteral("PDF (*.pdf)"));
    path = path.trimmed();
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}
} // namespace

void SetPrintPdfPathProvider(PrintPdfPathProvider provider)
{
    pathProvider() = std::move(provider);
}

std::optional<PrintOutput> ChoosePrintOutput(QWidget* parent, const QString& declined)
{
    if (ReportOutput::printerAvailable())
        return PrintOutput{};
    if (AskYesNo(QStringLiteral("没有可用的打印机，是否输出为PDF文件？")) == IDYES) {
        const QString path = askPath(parent);
        if (!path.isEmpty())
            return PrintOutput{path};
    }
    ShowMessage(declined, QStringLiteral("系统提示"), MsgIcon::Information);
    return std::nullopt;
}
