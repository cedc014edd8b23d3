#pragma once

#include "warehouse/StockDocumentEntry.h"

class QLineEdit;

// "其他出库单": goods leaving a store for use, for a partner or as the
// materials of a service job (kind 1, series 10).  A member of the one-row
// stock documents: its job number and its job link.
class TFrmOutStoreInfo : public TFrmOneRowStockEntry
{
    Q_OBJECT
public:
    explicit TFrmOutStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    StockDocument document(int key) const override;

    QLineEdit* EdtYewuCode;

protected:
    SqlCondition listCondition() const override;
    void prepareNewDocument() override;
};

// Creates the other issue with the six states of its entry routine (key,
// edit mode, opened from another form, job code, follow-on flag, job lookup),
// not yet shown.
TFrmOutStoreInfo* CreateOtherIssue(int key, int editMode, int fromOther, const QString& jobCode, int yewuFlag,
                                   int jobLookup);
// The entry routine of other forms: shows the other issue modally over the
// main window and returns when it has closed.  It always closes as a form
// opened from another form, whatever fromOther says, so no tab of the work
// area is touched.
void ShowOtherIssue(int key, int editMode, int fromOther, const QString& jobCode, int yewuFlag, int jobLookup);
