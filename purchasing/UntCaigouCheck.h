#pragma once

#include "purchasing/UntCaigouIn.h"
#include "widgets/DocumentCheck.h"

// "入库审核": approves one printed, unapproved purchase receipt or return
// found by its number, through the purchase steps of its kind: the return's
// stock test, the posting, the plan's received quantities and the payment
// by parameters 28, 31 and 22.  The header is the receipt form's,
// read-only; the approval reads everything from the database.  Closes after
// a success.
class TFrmCaigouCheck : public TFrmDocumentCheck<TFrmCaigouIn>
{
    Q_OBJECT
public:
    explicit TFrmCaigouCheck(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

protected:
    SqlCondition listCondition() const override;
};

// Creates the check form showing a document (0: none), not yet shown.
TFrmCaigouCheck* CreatePurchaseCheck(int key);
// The entry routine of the purchase query: shows the document on the check
// form modally and returns when it has closed.
void ShowPurchaseCheck(int key, int modal);
