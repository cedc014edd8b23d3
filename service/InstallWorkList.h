#pragma once

#include "service/InstallationWorkflow.h"
#include "warehouse/DocumentWorkList.h"

// The installation members of the stock-document work lists: printed sales
// documents and returns that ask for installation, with their filters,
// columns and marks.  `firstPerson` is the first person kind's caption
// ("责任人销售员" or "销售员"); the member adds its texts and action.
DocumentWorkListSpec InstallWorkListSpec(const QString& firstPerson);

// The marked rows of an installation list as the workflow takes them, in
// list order.
QList<InstallDocumentRef> MarkedInstallDocuments(const TFrmDocumentWorkList* list);
