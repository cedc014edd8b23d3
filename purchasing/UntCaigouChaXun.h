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

    QAction* ActCheck;         // "入库审核"
    QAction* ActReturn;        // "采购退货"
    QAction* ActPriceChange;   // "采购调价"
    QAction* ActPrivEdit;      // "特权修改"

public slots:
    void ModifyClick();
    void CheckClick();
    void ReturnClick();
    void PriceChangeClick();
    void PrivilegedEditClick();
    void updateRowButtons() override;

protected:
    void appendLeadConditions(FilterBuilder& f) const override;
    void prepareShown() override;
    StepOutcome removeDocument(const ShownRecord& doc, int kind) override;

private:
    bool m_rightModifyReceipt = false, m_rightModifyReturn = false, m_rightReturn = false, m_rightCheck = false;
    bool m_rightPriceChange = false, m_rightPrivEdit = false;
};

// The picker of a purchase document number (mode as the query's picker
// modes); the number taken, empty when none was.
QString PickPurchaseDocument(int mode);
