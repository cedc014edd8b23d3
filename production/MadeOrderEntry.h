#pragma once

#include "masterdata/OrderPickers.h"
#include "production/ProductionOrderRecord.h"
#include "widgets/OrderEntry.h"

#include <vector>

class DataGrid;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;

// The pages under an order's header beside its material lines.  The step
// and log pages show with every order, the others with an approved one;
// the four material movement pages are read when first shown.
enum class OrderPage {
    Steps,              // 工序明细
    Dispatch,           // 派工工时
    Prepared,           // 备料明细
    Issued,             // 领料明细
    Used,               // 用料明细
    Returned,           // 退料明细
    QualityChecks,      // 质量检验
    SafetyInspections,  // 安全情况
    StockRecords,       // 出入库记录
    OrderLog,           // 生产日志
};
QList<OrderPage> AllOrderPages();

// The entry form of production and outsourcing orders: the order entry form
// over MadeInfoMaster, parameterised by the kind's traits.  The list
// holds the kind's unapproved orders in the operator's scopes whose product
// exists in the goods scope; the header has the order's product, quantity
// and price, the plan, quotation and design it comes from, the dates, the
// customer and the three responsible persons.  Save, print, approve and
// delete go through ProductionOrderRecord.  An approved order is only shown
// (the approved view): the material progress in place of the lines, the
// pages the kind's form lists, each read by one query, and "导出数据" with
// an item per page.
class TFrmMadeOrderEntry : public TFrmOrderEntry
{
    Q_OBJECT
public:
    TFrmMadeOrderEntry(TMadeOrderType kind, const QString& layoutKey, const OrderHeaderPickers& pickers,
                       const QList<OrderPage>& pages, QWidget* parent = nullptr);

    // The family's config of a kind: caption, rights (entry + 2 … 5), the
    // four steps, import kind 12, the material line columns.
    static DocumentEntryConfig madeConfig(const MadeOrderTraits& traits, const QString& layoutKey);

    const MadeOrderTraits& traits() const { return m_traits; }
    SqlCondition listStatement() const override;
    QString documentSelect() const override;
    // The header and lines as typed, as the save writes them.
    MadeOrder order(int key) const;

    // Whether the shown order is approved and so only shown.
    bool approvedView() const { return m_approvedView; }
    // A page's grid and its index in Pages; null and -1 when the kind's form
    // lacks the page.
    DataGrid* pageGrid(OrderPage page) const;
    int pageIndex(OrderPage page) const;

    // Stand-in for tests: the plan picker (default: approved production
    // plans); the print layout's is the family's (default: the kind's template).
    void setPlanPicker(std::function<QString()> picker) { m_planPicker = std::move(picker); }

    // the store, partner, department, product (商品编号, 商品名称), user and
    // remark boxes are the family's
    QLineEdit* EdtMadeNumber;  // 生产数量
    QLineEdit* EdtMadePrice;   // 生产单价
    QLineEdit* EdtPlanNo;      // 计划单号
    QPushButton* BtnPlan;
    QLineEdit* EdtBaoCode;     // 报价单号
    QLineEdit* EdtDesignCode;  // 设计单号
    QLineEdit* BeginDate;      // 开工日期
    QLineEdit* EndDate;        // 完成日期
    // CMBSellMan: 总负责人
    ScopedComboBox* CMBSafeMan;  // 安全员
    QPushButton* BtnSafeMan;
    ScopedComboBox* CMBMassMan;  // 质检员
    QPushButton* BtnMassMan;
    QPushButton* BtnPictures;  // 图片
    QPushButton* BtnTracking;  // 信息跟踪
    QPushButton* BtnPay;       // 付款 (kinds paid for; else null)
    QPushButton* BtnExport;    // 导出数据 (approved view)
    QMenu* PopupExport;
    DataGrid* DBGrid2;         // an approved order's material progress

public slots:
    // Loads the approved production plan whose number is in 计划单号.
    void LoadPlan();
    // 付款: the payment dialog of an approved order ("该单未审核!" else).
    void PayClick();

protected:
    void showHeader(const QSqlRecord* row) override;
    QList<QWidget*> headerEditors() const override;
    void loadLines(int key) override;
    void layoutApplied() override;
    StepOutcome saveDocument(int key) override;
    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome approveDocument(int key) override;
    StepOutcome removeDocument(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void pageShown(int page) override;
    bool editable() const override { return !m_approvedView; }
    // the family's steps, approval included, not the plans' own
    int stepsOpen(const QSqlRecord& row) const override { return TFrmDocumentEntry::stepsOpen(row); }
    // with its step category, which the step page reads
    void showProduct(int goodsCode) override;
    int shownAfterApproval(int key) override;
    void showTotals() override;

public:
    // Creates a member's form with the states of its entry routine (order
    // key, edit-on-open flag: 0 views the order, any other changes it at
    // once), not yet shown.
    template <class Form>
    static Form* create(int key, int editOnOpen)
    {
        auto* form = new Form;
        form->setDocumentKey(key);
        form->setEditMode(editOnOpen == 0 ? ViewOnly : editOnOpen);
        return form;
    }

private:
    struct Page
    {
        OrderPage which;
        int index;
        DataGrid* grid;
        bool read = false;  // for the order shown
    };
    ProductionOrderRecord record() const;
    void addPages(const QList<OrderPage>& pages);
    void showPages();
    void readPage(Page& page);
    void readSteps();
    void exportPage(DataGrid* grid, int pageIndex, const QString& title);
    void openInspection(OrderPage page, const QModelIndex& index);

    const MadeOrderTraits& m_traits;
    std::function<QString()> m_planPicker;
    std::vector<Page> m_pages;
    bool m_approvedView = false;
    int m_shownKey = 0;      // the order shown (0: a new one)
    QString m_shownNumber;
    int m_stepNode = -1;     // the product's step category (fn_GetMadeTypeSetID)
};

