#pragma once

#include "sales/SalesDocumentEntry.h"
#include "widgets/DocumentCheck.h"

// "出库审核": approves one printed, unapproved sales document or return (not
// superseded by a split) found by its number, through the sales steps of
// its kind: the stock test only for a sale, the posting, shipped quantities
// and receipt by parameters 28, 31 and 34 (no receipt for a split piece,
// bit 64).  The header is the sales form's, read-only; the
// approval reads everything from the database.  Closes after a success.
class TFrmSellCheck : public TFrmDocumentCheck<TFrmSalesDocumentEntry>
{
    Q_OBJECT
public:
    explicit TFrmSellCheck(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

protected:
    SqlCondition listCondition() const override;
};

// Creates the check form showing a document (0: none), not yet shown.
TFrmSellCheck* CreateSalesCheck(int key);
// The entry routine of the sales queries: shows the document on the check
// form modally and returns when it has closed.
void ShowSalesCheck(int key, int modal);
