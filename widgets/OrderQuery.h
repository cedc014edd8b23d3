#pragma once

#include "core/OrdersRecord.h"
#include "widgets/QueryListForm.h"

#include <functional>

class QComboBox;
class QToolButton;

// The master-data pickers of an order query's panel (masterdata gives them).
struct OrderQueryPickers
{
    std::function<void(QComboBox*)> store;
    std::function<void(QComboBox*)> partner;
    std::function<void(QComboBox*)> department;
    std::function<void(QComboBox*)> person;
};

// The panel of the order lists (query, pending list) in the statement's
// order: two date ranges by kind (the first on the first kind), store,
// partner (kinds with one), department, goods, state, catalog node, texts,
// 拒审审核 "cmbCheck", 打印状态 "cmbPrint", a person by kind.
struct OrderFilterChoices
{
    QList<FilterOption> dateKinds;
    int secondDateKind = 0;
    QList<FilterOption> persons;
    int checkDefault = 0;  // item chosen at show
    int printDefault = 0;
};
// Kinds planning one product (`plansGoods`): the goods fields are the
// product's (alias c), there is no goods state, 联系地址 matches the whole
// address and 说明 any line's remark (the header listed once).
QList<FilterControl> OrderFilterControls(const OrderKindTraits& traits, const OrderQueryPickers& pickers,
                                         const OrderFilterChoices& choices);

// 特权打印 of a printed header (approved or not): asks for the output, then
// OrdersRecord::reprint; logs "特权打印" + caption + "号：" + number under
// `logModule`.  True when it printed.
bool PrivilegedOrderPrint(QWidget* parent, TOrderDocType kind, int key, const OrdersRecord::Render& render,
                          const QString& logModule);

// What an order query differs in besides its kind: names, layout, export.
struct OrderQuerySpec
{
    TOrderDocType kind = odSalesOrder;
    QString objectName;    // "FrmSellOrderChaXun"
    QString caption;       // "销售订单查询"
    QString layoutKey;     // "DBGrid1_SellOrderlnfoCX"
    QString exportTitle;   // "销售订单信息表"
    int amountPlaces = 2;  // "金额：" places; -1: parameter 46's
    bool expectedDateColumn = true;  // the grid lists the expected date
};

// The query and picker of plans and orders: one row per line of the kind's
// headers with the ordered, fulfilled and remaining quantities, filtered by
// the panel (two date ranges by kind, store, partner, department, goods,
// state, catalog node, texts, approval, print and rejection state, a person
// by kind) and the operator's scopes.  From a row: 修改 of an open header in
// its entry form, 特权打印 of a printed one.  As a picker the approval and
// print states are preset and locked and "选中返回" takes the row's number.
class TFrmOrderQuery : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmOrderQuery(const OrderQuerySpec& spec, const OrderQueryPickers& pickers, QWidget* parent = nullptr);

    // The statement "查询" sends, for a panel's conditions (the benchmark
    // reads the same).
    static SqlCondition statementOf(TOrderDocType kind, const std::function<void(FilterBuilder&)>& panel);
    SqlCondition statement() const override;
    QString enterRemark() const override;

    const OrderKindTraits& traits() const { return m_traits; }
    // 修改 and 打印 of the kind's entry.
    QList<int> rightsAsked() const override { return {m_traits.entryRight + 2, m_traits.entryRight + 4}; }

    // Picker mode: 拒审审核 at item `mode` (1 未审核, 2 已审核) and 打印状态 at
    // "已打印", both locked; "选中返回" instead of "关闭".
    void setPickerMode(int mode);
    bool isPicker() const { return m_pickerMode > 0; }

    // The entry routine 修改 opens (key); the subsystem gives it.
    void setModifier(std::function<void(int key)> modifier) { m_modify = std::move(modifier); }
    // Stand-in for tests: the print layout (default: the kind's template).
    void setRender(OrdersRecord::Render render) { m_render = std::move(render); }

    QToolButton* BtnModify;
    QToolButton* BtnPrint;
    QToolButton* BtnFull;

public slots:
    void ModifyClick();
    void PrivilegePrintClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;

private:
    OrderQuerySpec m_spec;
    const OrderKindTraits& m_traits;
    int m_pickerMode = 0;
    bool m_shownOnce = false;
    bool m_rightEdit = false, m_rightPrint = false;
    std::function<void(int)> m_modify;
    OrdersRecord::Render m_render;
};
