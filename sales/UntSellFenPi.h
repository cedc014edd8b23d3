#pragma once

#include "sales/SalesDocumentEntry.h"
#include "sales/SalesSplit.h"
#include "widgets/DocumentCheck.h"

class QLineEdit;
class ScopedComboBox;
class TickedDate;

// "分批单": splits one printed, unapproved sales document (not split yet)
// into the goods that go now and the rest (SalesSplit), found by its number
// or picked among printed, unapproved sales documents.  The sales header is
// read-only but for the two pieces' own fields: 本次 (this batch: the
// header's store, delivery, installation and remark) and 剩余 (the
// remainder, a row of its own).  The lines show their quantity, price and
// amount; the batch quantity and the note are typed in their light yellow
// columns.  "保存分批" saves both pieces and closes.
class TFrmSellFenPi : public TFrmDocumentCheck<TFrmSalesDocumentEntry>
{
    Q_OBJECT
public:
    explicit TFrmSellFenPi(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

    // What "保存分批" splits, from the controls and the grid as they stand.
    SplitRequest request() const;

    ScopedComboBox* CMBStore2;
    QPushButton* BtnStore2;
    TickedDate* Delivery2;      // 剩余送货
    TickedDate* Installation2;  // 剩余安装
    QLineEdit* Note2;
    QPushButton* BtnSplitSave;

public slots:
    void SplitSaveClick();

protected:
    SqlCondition listCondition() const override;
    void showHeader(const QSqlRecord* row) override;
    void layoutApplied() override;
};
