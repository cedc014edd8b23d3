#pragma once

#include "purchasing/PurchasePrivilegedEdit.h"
#include "purchasing/UntCaigouIn.h"
#include "widgets/DocumentCheck.h"

// "采购特权修改": corrects the header and the line notes of one purchase
// receipt or return in any state (PurchasePrivilegedEdit).  The receipt
// form's header and lines, read-only but for the fields it corrects; the
// notes are typed in their light yellow column.  Found by number (receipts
// and returns) or opened on a document by key from the purchase query (a
// price change too, edited like a receipt).
class TFrmCaigouUpdate : public TFrmDocumentCheck<TFrmCaigouIn>
{
    Q_OBJECT
public:
    explicit TFrmCaigouUpdate(QWidget* parent = nullptr);

    // The entry's and 特权修改's.
    QList<int> rightsAsked() const override;

    static DocumentEntryConfig entryConfig();

    // What "修改保存" writes, from the controls as they stand.
    PurchaseCorrection correction() const;

    QPushButton* BtnUpdateSave;

public slots:
    void UpdateSaveClick();

protected:
    SqlCondition listCondition() const override;
    void layoutApplied() override;
};

// The entry routine of the purchase query: the document (key) on the form,
// modally.  The mode is kept for its callers and not used.
void ShowPurchasePrivilegedEdit(int key, int mode, int modal);
