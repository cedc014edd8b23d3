#pragma once

#include "warehouse/TradeDocumentQuery.h"

// "销售查询": every sales document and return line by line, and the sales
// document picker.  From a row: 修改 in its entry form, 单据详情, 出库审核,
// 销售退货, 特权修改, 特权打印 and 特权删除 (the sales steps' delete, with its
// reversals).
class TFrmSellChaXun : public TFrmTradeDocumentQuery
{
    Q_OBJECT
public:
    explicit TFrmSellChaXun(QWidget* parent = nullptr);

    // The panel, grid and names (the benchmark reads the same statement).
    static TradeQuerySpec salesSpec();

    // Picker modes (-1, 1, 2, 5 or 100) lock the approval, type, money and
    // split source presets of the mode.

protected:
    void appendLeadConditions(FilterBuilder& f) const override;
    void prepareShown() override;
};

// The picker of a sales document number (mode as setPickerMode); the number
// taken, empty when none was.
QString PickSalesDocument(int mode);
