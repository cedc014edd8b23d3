/*
 * Prints service sheets for the logged-in operator: the output is chosen first,
 * ServiceSheets::print does the work, and the outcome is reported. The single-sheet call is a
 * batch of one, so both share the same messages.
 */
#include "service/UntFixServerPrint.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "service/ServiceSheetPrint.h"
#include "widgets/PrintOutputChoice.h"

#include <QApplication>

bool PrintServiceSheets(const QList<int>& keys, int mode)
{
    const std::optional<PrintOutput> output = ChoosePrintOutput(QApplication::activeWindow(), NoPrinterRefusal);
    // No chosen output ends the call before anything is printed. A caller therefore gets false
    // here as well as after a refusal or failure.
    if (!output)
        return false;
    const ServiceSheets::PrintResult r = ServiceSheets::print(DM_data->db(), keys, mode, DM_data->LoginUserID,
                                                              DM_data->LoginUserName, *output);
    if (!r.outcome.done()) {
        Tell(r.outcome.status == StepOutcome::Refused ? MsgPurpose::Refusal : MsgPurpose::Failure, r.outcome.message,
             QStringLiteral("系统提示"));
        return false;
    }
    if (!r.printedFiles.isEmpty())  // one message for a batch, its files one a line
        Tell(MsgPurpose::Success, PdfWrittenText(r.printedFiles.join(u'\n')), QStringLiteral("系统提示"));
    return true;
}

bool PrintServiceSheet(int key, int mode)
{
    return PrintServiceSheets({key}, mode);
}
