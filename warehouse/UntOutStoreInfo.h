#pragma once

#include "warehouse/StockDocumentEntry.h"

class QLineEdit;
class QPushButton;
class ScopedComboBox;

// "其他出库单": goods leaving a store for use, for a partner or as the
// materials of a service job (kind 1, series 10).  A member of the document
// entry family: it states its header controls, its list and its steps.
class TFrmOutStoreInfo : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmOutStoreInfo(QWidget* parent = nullptr);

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
    ScopedComboBox* CmbShiyongMan;
    QPushButton* BtnShiyongMan;
    QLineEdit* EdtYewuCode;
    QLineEdit* EdtUserName;
    QLineEdit* EdtUserTele;
    QLineEdit* EdtUserAddress;
    QLineEdit* EdtNote;

protected:
    void showHeader(const QSqlRecord* row) override;
    void prepareNewDocument() override;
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
