#pragma once

#include "warehouse/StockDocumentEntry.h"

// "组装拆分单": goods taken out of one store and put into another or the
// same one in one step (kind 4, series 13): an out row and an in row with
// one number, each with its own lines.  A two-row member of the document
// entry family with two line grids: the out lines (RzDBGrid2, upper) and the
// in lines (RzDBGrid1).  No partner, no posting; only in lines are required.
class TFrmZuCaiStoreInfo : public TFrmTwoRowStockEntry
{
    Q_OBJECT
public:
    enum Grid { OutGrid = 0, InGrid = 1 };

    explicit TFrmZuCaiStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    StockDocument document(int key) const override;

    DataGrid* RzDBGrid2;  // out lines
    DataGrid* RzDBGrid1;  // in lines

protected:
    void loadLines(int key) override;
    void showTotals() override;
    QList<QWidget*> headerEditors() const override;
    int lineStoreId(int grid) const override;
    void editLine(int grid, int goodsCode, const DocumentLine* line) override;
};

// Creates the assembly document with the three states of its entry routine
// (number, edit mode, opened from another form), not yet shown.
TFrmZuCaiStoreInfo* CreateAssemblyDocument(const QString& number, int editMode, int fromOther);
// The entry routine of the stock movement queries: shows the document
// modally and returns when it has closed.
void ShowAssemblyDocument(const QString& number, int editMode, int fromOther);
