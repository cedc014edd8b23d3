#pragma once

#include "warehouse/TradeDocumentQuery.h"

class QAction;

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

    QAction* ActCheck;         // "出库审核"
    QAction* ActReturn;        // "销售退货"
    QAction* ActPrivEdit;      // "特权修改"

public slots:
    void ModifyClick();
    void CheckClick();
    void ReturnClick();
    void PrivilegedEditClick();
    void updateRowButtons() override;

protected:
    void appendLeadConditions(FilterBuilder& f) const override;
    void prepareShown() override;
    StepOutcome removeDocument(const ShownRecord& doc, int kind) override;

private:
    bool m_rightModifySale = false, m_rightModifyReturn = false, m_rightReturn = false, m_rightCheck = false;
    bool m_rightPrivEdit = false;
};

// The picker of a sales document number (mode as setPickerMode); the number
// taken, empty when none was.
QString PickSalesDocument(int mode);
