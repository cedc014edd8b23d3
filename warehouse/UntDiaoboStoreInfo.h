#pragma once

#include "warehouse/StockDocumentEntry.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class TickedDate;

// "调拨单": goods moved from one store to another (kind 2, series 11), one
// out row and one in row with one number.  A two-row member of the document
// entry family: the list holds the out rows, the in row is found by number,
// kind and side, and the lines pair out and in by position.
class TFrmDiaoboStoreInfo : public TFrmTwoRowStockEntry
{
    Q_OBJECT
public:
    explicit TFrmDiaoboStoreInfo(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    StockDocument document(int key) const override;

    // Stands in for the line dialog (tests): goods code, out and in store,
    // out and in state.
    using TransferLineEditor = std::function<void(int goodsCode, int outStore, int inStore, const QString& outState,
                                                  const QString& inState, DocumentLines& lines)>;
    void setTransferLineEditor(TransferLineEditor editor) { m_transferEditor = std::move(editor); }

    QCheckBox* CBLahuo;
    QLineEdit* SonghuoDate;

protected:
    QString documentSelect() const override;
    void showHeader(const QSqlRecord* row) override;
    void loadLines(int key) override;
    QList<QWidget*> headerEditors() const override;
    void editLine(int grid, int goodsCode, const DocumentLine* line) override;

private:
    TickedDate* m_pickup;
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
