#pragma once

#include "warehouse/TradeDocumentQuery.h"

class QAction;

// "采购查询": every purchase receipt, return and price change line by line
// (a return's quantities are stored negative, so its rows count against the
// sums), and the purchase document picker.  From a row: 修改 in its entry
// form, 单据详情, 入库审核, 采购退货, 采购调价, 特权修改, 特权打印 and 特权删除
// (the purchase steps' delete, with its reversals).
class TFrmCaigouChaXun : public TFrmTradeDocumentQuery
{
    Q_OBJECT
public:
    explicit TFrmCaigouChaXun(QWidget* parent = nullptr);

    // The panel, grid and names (the benchmark reads the same statement).
    static TradeQuerySpec purchaseSpec();

    // Picker modes (-1, 1, 2, 5 or 100) lock the approval, type and payment
    // presets of the mode.

    QAction* ActPriceChange;   // "采购调价"

protected:
    void appendLeadConditions(FilterBuilder& f) const override;
    void prepareShown() override;
};

// The picker of a purchase document number (mode as the query's picker
// modes); the number taken, empty when none was.
QString PickPurchaseDocument(int mode);
