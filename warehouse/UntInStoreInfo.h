#pragma once

#include "warehouse/StockDocumentEntry.h"

class QLineEdit;
class QPushButton;
class ScopedComboBox;

// "其他入库单": goods booked into a store by a document of its own (kind 0,
// series 9), posted to the supplier when one is named.  A member of the
// document entry family: a receipt has no stock test and no cost price.
class TFrmInStoreInfo : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmInStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    SqlCondition listStatement() const override;

    ScopedComboBox* CmbStore;
    QPushButton* BtnStore;
    ScopedComboBox* CmbClient;
    QPushButton* BtnClient;
    ScopedComboBox* CmbDepart;
    QPushButton* BtnDepart;
    ScopedComboBox* CmbSellMan;
    QPushButton* BtnSellMan;
    // Hidden: keeps a loaded document's receiving person.
    ScopedComboBox* CmbShiyongMan;
    QLineEdit* EdtUserName;
    QLineEdit* EdtUserTele;
    QLineEdit* EdtUserAddress;
    QLineEdit* EdtNote;

protected:
    void showHeader(const QSqlRecord* row) override;
    QList<QWidget*> headerEditors() const override;
    int storeId() const override;
    QWidget* storeControl() const override;
    StepOutcome saveDocument(int key) override;
    void focusRefused(const QString& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCombos();
    int chosenDepartment() const;
};

// Creates the other receipt with the three states of its entry routine (key,
// edit mode, opened from another form), not yet shown.
TFrmInStoreInfo* CreateOtherStockReceipt(int key, int editMode, int fromOther);
// The entry routine of the stock movement queries: shows the other receipt
// modally and returns when it has closed; no tab of the work area is touched.
void ShowOtherStockReceipt(int key, int editMode, int fromOther);
