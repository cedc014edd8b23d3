#pragma once

#include "core/DataScope.h"
#include "masterdata/JournalLists.h"
#include "masterdata/PaymentBatch.h"
#include "widgets/QueryListForm.h"

class QCheckBox;
class QMenu;
class QToolButton;

// The filter panel of the journal lists (detail list, sales receipts,
// statistics), its controls in the order their fragments join the WHERE:
// date range, person, 单据情况, department, partner, the texts, 摘要, the
// cash account, a bank account in any of the three bank parts, 单据类型.
struct JournalPanelSpec
{
    QString dateFirst = QStringLiteral("账务日期");  // the first date kind (SyDate)
    QString personFirst = QStringLiteral("收付款员");  // the first person kind (SyMan)
    // Sales receipts: 门店 (stores, filtering the partner), 用户姓名 and
    // 收款说明 boxes; otherwise 往来单位 of any kind and one box searching
    // 客户姓名 or 说明.
    bool salesReceipts = false;
    QStringList summaryItems;  // 摘要 as a combo of these after an empty item; empty: a plain box
    bool kinds = true;         // 单据类型
};
QList<FilterControl> JournalPanel(const JournalPanelSpec& spec);

// The first columns of a list of several journal kinds: 选择, 收付款,
// 收付款类型, 账务日期, 制单员, 收付款员, 单号, 业务单号, 部门.
QList<GridColumn> JournalKindColumns();
// The grid columns every journal list shows of a row's money parts (现金科目
// … 银行金额3) and of its stamps (对账员 … 说明).
QList<GridColumn> JournalAccountColumns();
QList<GridColumn> JournalStampColumns();

// The 收款 and 付款 boxes of a journal list's tool bar ("查询范围 → "), both
// ticked.
class TJournalDirections : public QWidget
{
    Q_OBJECT
public:
    explicit TJournalDirections(const QString& lead, QWidget* parent = nullptr);
    // The scope with the boxes' directions.
    JournalListScope applied(JournalListScope scope) const;

    QCheckBox* CBSK;
    QCheckBox* CBFK;
};

// What a query of journal rows differs in.
struct PaymentQuerySpec
{
    QString objectName;    // "FrmCaigouFkChaXun"
    QString caption;       // "采购付款查询", also the batches' log module
    QString logModule;     // the log rows' module when it is not the caption
    JournalListScope scope;
    QString numberLabel;   // the document number's filter and column ("采购单号")
    QString partnerLabel;  // the partner's filter ("供 应 商"); the column without the spaces
    // A member's own panel and columns; empty: the payment query's.
    QList<FilterControl> filters;
    QList<GridColumn> columns;
    int panelHeight = 106;
    bool directions = false;  // the 收款/付款 boxes on the tool bar
    bool fullTotals = false;  // "余额冲抵:" and "代金券:" among the sums
    QString layoutKey;
    QString exportTitle;
    int printRight = 0;    // 批量打印
    int reconcileRight = 0;  // 批量对账
    int undoRight = 0;     // 批量反对账
    PaymentBatchSpec batch;  // print kinds and templates (the module is the log module)
    // The batch operations as one drop-down button with this text, also the
    // grid's context menu; empty: three buttons.
    QString batchMenu;
};

// A query of journal rows: the rows, their sums, and batch print, reconcile
// and undo over the rows the operator marks.  The marks live in the form
// only: a new query clears them and no row is written for them, so two
// operators never see each other's marks.  "清除条件" empties the panel's
// conditions, "全屏" folds the panel.
class TFrmPaymentQuery : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmPaymentQuery(const PaymentQuerySpec& spec, QWidget* parent = nullptr);
    SqlCondition statement() const override;
    QList<int> rightsAsked() const override { return {m_spec.printRight, m_spec.reconcileRight, m_spec.undoRight}; }
    QString logModule() const override;
    QString enterRemark() const override;

    QToolButton* BtnPrint = nullptr;      // three buttons, or
    QToolButton* BtnReconcile = nullptr;
    QToolButton* BtnUndo = nullptr;
    QToolButton* BtnBatch = nullptr;      // the drop-down
    QMenu* BatchMenu = nullptr;
    QToolButton* BtnClear;
    QToolButton* BtnFull;
    TJournalDirections* Directions = nullptr;

public slots:
    void BatchPrintClick();
    void BatchReconcileClick();
    void BatchUndoClick();

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    void runBatch(PaymentBatchOp op);

    PaymentQuerySpec m_spec;
    bool m_ticked = false;
};
