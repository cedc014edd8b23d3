#pragma once

#include "warehouse/StockDocumentEntry.h"

// "其他入库单": goods booked into a store by a document of its own (kind 0,
// series 9), posted to the supplier when one is named.  A member of the
// one-row stock documents: a receipt has no stock test and no cost price.
class TFrmInStoreInfo : public TFrmOneRowStockEntry
{
    Q_OBJECT
public:
    explicit TFrmInStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
};

// Creates the other receipt with the three states of its entry routine (key,
// edit mode, opened from another form), not yet shown.
TFrmInStoreInfo* CreateOtherStockReceipt(int key, int editMode, int fromOther);
// The entry routine of the stock movement queries: shows the other receipt
// modally and returns when it has closed; no tab of the work area is touched.
void ShowOtherStockReceipt(int key, int editMode, int fromOther);
