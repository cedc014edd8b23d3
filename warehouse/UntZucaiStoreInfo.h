#pragma once

#include "warehouse/StockDocumentEntry.h"

class QLineEdit;
class QPushButton;
class ScopedComboBox;

// "组装拆分单": goods taken out of one store and put into another or the
// same one in one step (kind 4, series 13): an out row and an in row with
// one number, each with its own lines.  A two-row member of the document
// entry family with two line grids: the out lines (RzDBGrid2, upper) and the
// in lines (RzDBGrid1).  No partner, no posting; only in lines are required.
class TFrmZuCaiStoreInfo : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    enum Grid { OutGrid = 0, InGrid = 1 };

    explicit TFrmZuCaiStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    SqlCondition listStatement() const override;

    // Not blank: show exactly this document instead of the list.
    void setDocumentNumber(const QString& number) { m_number = number.trimmed(); }
    // The in row of the shown document; 0 when none is shown.
    int inKey() const { return m_inKey; }

    DataGrid* RzDBGrid2;  // out lines
    DataGrid* RzDBGrid1;  // in lines
    ScopedComboBox* CMBStore;
    QPushButton* BtnStore;
    ScopedComboBox* CMBInStore;
    QPushButton* BtnInStore;
    ScopedComboBox* CMBSellMan;
    QPushButton* BtnSellMan;
    ScopedComboBox* CMBDepartID;
    QPushButton* BtnDepart;
    QLineEdit* EdtNote;

protected:
    bool loadsOneDocument() const override { return !m_number.isEmpty(); }
    SqlCondition oneDocumentStatement() const override;
    void showHeader(const QSqlRecord* row) override;
    void loadLines(int key) override;
    void showTotals() override;
    QList<QWidget*> headerEditors() const override;
    int storeId() const override;
    QWidget* storeControl() const override;
    bool checkLineStores(int grid) override;
    int lineStoreId(int grid) const override;
    void editLine(int grid, int goodsCode, const DocumentLine* line) override;
    StepOutcome saveDocument(int key) override;
    void focusRefused(const QString& message) override;

private:
    void fillCombos();
    int chosenDepartment() const;

    QString m_number;
    int m_inKey = 0;
};

// Creates the assembly document with the three states of its entry routine
// (number, edit mode, opened from another form), not yet shown.
TFrmZuCaiStoreInfo* CreateAssemblyDocument(const QString& number, int editMode, int fromOther);
// The entry routine of the stock movement queries: shows the document
// modally and returns when it has closed.
void ShowAssemblyDocument(const QString& number, int editMode, int fromOther);
