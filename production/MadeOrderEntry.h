#pragma once

#include "masterdata/OrderPickers.h"
#include "production/ProductionOrderRecord.h"
#include "widgets/DocumentEntry.h"

class QLineEdit;
class QPushButton;

// The entry form of production and outsourcing orders: the document entry
// family over MadeInfoMaster, parameterised by the kind's traits.  The list
// holds the kind's unapproved orders in the operator's scopes whose product
// exists in the goods scope; the header has the order's product, quantity
// and price, the plan, quotation and design it comes from, the dates, the
// customer and the three responsible persons.  Save, print, approve and
// delete go through ProductionOrderRecord.
class TFrmMadeOrderEntry : public TFrmDocumentEntry
{
    Q_OBJECT
public:
    TFrmMadeOrderEntry(TMadeOrderType kind, const QString& layoutKey, const OrderHeaderPickers& pickers,
                       QWidget* parent = nullptr);

    // The family's config of a kind: caption, rights (entry + 2 … 5), the
    // four steps, import kind 12, the material line columns.
    static DocumentEntryConfig madeConfig(const MadeOrderTraits& traits, const QString& layoutKey);
    // The lines of one order (:key), in their order, with the goods' data.
    static const QString LinesSql;

    const MadeOrderTraits& traits() const { return m_traits; }
    SqlCondition listStatement() const override;
    QString documentSelect() const override;
    // The header and lines as typed, as the save writes them.
    MadeOrder order(int key) const;

    // Stand-ins for tests: the print layout (default: the kind's template)
    // and the plan picker (default: approved production plans).
    void setRender(ProductionOrderRecord::Render render) { m_render = std::move(render); }
    void setPlanPicker(std::function<QString()> picker) { m_planPicker = std::move(picker); }

    ScopedComboBox* CMBStore;
    QPushButton* BtnStore;
    ScopedComboBox* CMBClientID;
    QPushButton* BtnClient;
    ScopedComboBox* CMBDepartID;
    QPushButton* BtnDepart;
    QLineEdit* EdtGoodsCode;   // 商品编号
    QPushButton* BtnGoods;
    QLineEdit* EdtGoodsName;   // 商品名称
    QLineEdit* EdtMadeNumber;  // 生产数量
    QLineEdit* EdtMadePrice;   // 生产单价
    QLineEdit* EdtPlanNo;      // 计划单号
    QPushButton* BtnPlan;
    QLineEdit* EdtBaoCode;     // 报价单号
    QLineEdit* EdtDesignCode;  // 设计单号
    QLineEdit* BeginDate;      // 开工日期
    QLineEdit* EndDate;        // 完成日期
    QLineEdit* UserName;
    QLineEdit* UserTele;
    QLineEdit* UserAddress;
    ScopedComboBox* CMBSellMan;  // 总负责人
    QPushButton* BtnSellMan;
    ScopedComboBox* CMBSafeMan;  // 安全员
    QPushButton* BtnSafeMan;
    ScopedComboBox* CMBMassMan;  // 质检员
    QPushButton* BtnMassMan;
    QLineEdit* Note;
    QPushButton* BtnPictures;  // 图片
    QPushButton* BtnTracking;  // 信息跟踪

public slots:
    // Leaving 商品编号: the code typed is looked up and its product shown.
    void GoodsCodeExit();
    // Loads the approved production plan whose number is in 计划单号.
    void LoadPlan();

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

private:
    ProductionOrderRecord record() const;
    void showGoods(int goodsCode);

    const MadeOrderTraits& m_traits;
    ProductionOrderRecord::Render m_render;
    std::function<QString()> m_planPicker;
    std::function<void(QLineEdit*)> m_region;
};

