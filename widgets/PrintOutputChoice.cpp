/*
 * Picks the output of a print step: an available printer is taken without a question, as a default
 * PrintOutput, while a refused question and an empty folder end alike, in the declined message and
 * nullopt.
 */
#include "widgets/PrintOutputChoice.h"
#include "core/Messages.h"

#include <QDir>
#include <QFileDialog>

namespace {
// One instance, shared by the setter and askFolder().
PrintPdfFolderProvider& folderProvider()
{
    static PrintPdfFolderProvider provider;
    return provider;
}

QString askFolder(QWidget* parent)
{
    const QString suggested = ReportOutput::pdfFolder();
    // The dialog can only start in a folder that exists.
    QDir().mkpath(suggested);
    const QString folder = folderProvider()
        ? folderProvider()(suggested)
        : QFileDialog::getExistingDirectory(parent, QStringLiteral("选择PDF文件的保存位置"), suggested);
    return folder.trimmed();
}
} // namespace

void SetPrintPdfFolderProvider(PrintPdfFolderProvider provider)
{
    folderProvider() = std::move(provider);
}

std::optional<PrintOutput> ChoosePrintOutput(QWidget* parent, const QString& declined)
{
    if (ReportOutput::printerAvailable())
        return PrintOutput{};
    if (AskYesNo(QStringLiteral("没有可用的打印机，是否输出为PDF文件？")) == IDYES) {
        const QString folder = askFolder(parent);
        if (!folder.isEmpty())
            return PrintOutput{folder};
    }
    Tell(MsgPurpose::Refusal, declined, QStringLiteral("系统提示"));
    return std::nullopt;
}
