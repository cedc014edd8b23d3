#pragma once

#include "warehouse/StockDocumentEntry.h"

class QLineEdit;
class QPushButton;
class ScopedComboBox;

// "调价单": revalues goods held in one store (kind 5, series 14).  The goods
// leave at their old price (the store's average cost) and come back at the
// new one: an out row and an in row with one number, both written printed
// and approved by the save, and with a partner the difference posted as
// "调价货款".  No list: one new document per opening; a save that wrote
// closes the form.  The kind offers the save alone.
class TFrmStoreTiaojiaInfo : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmStoreTiaojiaInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    SqlCondition listStatement() const override { return {}; }

    // The document as typed, as its save writes it: the out lines at the old
    // prices, the in lines at the new ones.
    StockDocument document(int key = 0) const override;

    ScopedComboBox* CMBStore;
    QPushButton* BtnStore;
    ScopedComboBox* CMBSellMan;
    QPushButton* BtnSellMan;
    ScopedComboBox* CMBDepartID;
    QPushButton* BtnDepart;
    ScopedComboBox* CMBClient;
    QPushButton* BtnClient;
    QLineEdit* EdtNote;

protected:
    void showTotals() override;
    StepOutcome saveAndPrintDocument(int key, const PrintOutput& output) override;
};
