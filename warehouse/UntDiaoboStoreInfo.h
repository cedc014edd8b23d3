#pragma once

#include "warehouse/StockDocumentEntry.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class ScopedComboBox;

// "调拨单": goods moved from one store to another (kind 2, series 11), one
// out row and one in row with one number.  A two-row member of the document
// entry family: the list holds the out rows, the in row is found by number,
// kind and side, and the lines pair out and in by position.
class TFrmDiaoboStoreInfo : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmDiaoboStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    SqlCondition listStatement() const override;

    // Not blank: show exactly this transfer instead of the list.
    void setDocumentNumber(const QString& number) { m_number = number.trimmed(); }
    // The in row of the shown transfer; 0 when none is shown.
    int inKey() const { return m_inKey; }

    // Stands in for the line dialog (tests): goods code, out and in store,
    // out and in state.
    using TransferLineEditor = std::function<void(int goodsCode, int outStore, int inStore, const QString& outState,
                                                  const QString& inState, DocumentLines& lines)>;
    void setTransferLineEditor(TransferLineEditor editor) { m_transferEditor = std::move(editor); }

    ScopedComboBox* CMBStore;
    QPushButton* BtnStore;
    ScopedComboBox* CMBInStore;
    QPushButton* BtnInStore;
    ScopedComboBox* CMBDepartID;
    QPushButton* BtnDepart;
    ScopedComboBox* CMBSellMan;
    QPushButton* BtnSellMan;
    QCheckBox* CBLahuo;
    QLineEdit* SonghuoDate;
    QLineEdit* EdtNote;

protected:
    bool loadsOneDocument() const override { return !m_number.isEmpty(); }
    QString documentSelect() const override;
    SqlCondition oneDocumentStatement() const override;
    void showHeader(const QSqlRecord* row) override;
    void loadLines(int key) override;
    QList<QWidget*> headerEditors() const override;
    int storeId() const override;
    QWidget* storeControl() const override;
    bool checkLineStores(int grid) override;
    void editLine(int grid, int goodsCode, const DocumentLine* line) override;
    StepOutcome saveDocument(int key) override;
    void focusRefused(const QString& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCombos();
    int chosenDepartment() const;
    void enablePickupDate();

    QString m_number;
    int m_inKey = 0;
    TransferLineEditor m_transferEditor;
};

// A valid pick-up date typed as "yyyy-mm-dd hh:nn"; invalid otherwise.
QDateTime TransferPickupDate(const QString& text);

// Creates the transfer with the three states of its entry routine (number,
// edit mode, opened from another form), not yet shown.
TFrmDiaoboStoreInfo* CreateTransfer(const QString& number, int editMode, int fromOther);
// The entry routine of the stock movement queries: shows the transfer
// modally and returns when it has closed; no tab of the work area is touched.
void ShowTransfer(const QString& number, int editMode, int fromOther);
