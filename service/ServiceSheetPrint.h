#pragma once

#include "core/DocumentStep.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The service sheets: every service print of the subsystem.  Modes 0 and 1
// are the dispatch and material sheets of an after-sales order, 2 and 3 the
// same of an installation order, 4 the subcontract order, 6 the quality
// inspection (key: the order's FixNum); mode 5 the installation dispatch
// sheet of a sales document (key: its InOutRecnum).
namespace ServiceSheets {
inline constexpr int FirstMode = 0;
inline constexpr int LastMode = 6;
inline constexpr int SalesDocumentMode = 5;

// The default template of a mode; empty for a mode there is none of.
QString templateName(int mode);

// What the template of `mode` is handed: master FixMaster (the order's row
// with its names, through P_CarPrintList), details ADOPerson (the staff) and
// GoodsList (the material lines); in mode 5 the sales document and its
// lines.  Variables: CompanyName, CompanyTel, COMadder and ZDName (the
// operator's name).  Throws ReportError when a read fails or the record is
// not there.
ReportData data(const QSqlDatabase& db, int key, int mode, const QString& operatorName);

struct PrintResult
{
    StepOutcome outcome;         // failure message "打印出错！" and the reason
    QStringList printedFiles;    // the PDF files written, in list order
};

// Prints the sheets of `keys` (in their order) in one transaction: each
// rendered, and, except in mode 5, its order's print counted (PrintNum + 1;
// PrintMan and PrintDate of the first print kept) and logged ("打印单号:" +
// FixCode under "安装售后单"); the pages go out at the end of the step.  A
// rendering failure rolls every count back.
PrintResult print(const QSqlDatabase& db, const QList<int>& keys, int mode, const QString& operatorId,
                  const QString& operatorName, const PrintOutput& output);
} // namespace ServiceSheets
