#pragma once

#include "core/OrderLines.h"
#include "core/OrdersRecord.h"
#include "widgets/DocumentEntry.h"
#include "widgets/LineEntry.h"

#include <QSqlDatabase>
#include <functional>
#include <utility>

class QComboBox;
class QGroupBox;
class QLineEdit;

// The master-data pickers of an order's header; the subsystem passes those of
// masterdata (widgets cannot reach them).
struct OrderHeaderPickers
{
    std::function<void(QComboBox*)> store;
    std::function<void(QComboBox*, int partnerKind)> partner;
    std::function<void(QComboBox*)> department;
    std::function<void(QComboBox*, int role, int department)> person;
    std::function<void(QLineEdit*)> region;  // the address's drop-down
    std::function<QString()> goods;          // a planned product's code (kinds planning one); empty: none chosen
};

// The entry form of plans and orders (sales orders, purchase and production plans): the
// document entry family over OrderInOut, parameterised by the kind's traits.
// The list holds the kind's unapproved headers in the operator's scopes; the
// header has store, partner, department, responsible person, name, phone,
// address (kinds that write it), expected date and remark, and the box of a
// rejection while the shown header has one.  Save, print and delete go
// through OrdersRecord; there is no approval step here.
class TFrmOrderEntry : public TFrmDocumentEntry
{
    Q_OBJECT
public:
    TFrmOrderEntry(TOrderDocType kind, const QString& layoutKey, const OrderHeaderPickers& pickers,
                   QWidget* parent = nullptr);
    // A form of the kind with a config of its own (the approval form's
    // read-only copy).
    TFrmOrderEntry(TOrderDocType kind, const DocumentEntryConfig& config, const OrderHeaderPickers& pickers,
                   QWidget* parent = nullptr);

    // The family's config of a kind: caption, rights (entry + 2, 3, 4),
    // save, print and delete, import kind, the order's line columns.
    static DocumentEntryConfig orderConfig(const OrderKindTraits& traits, const QString& layoutKey);

    const OrderKindTraits& traits() const { return *m_traits; }
    // The lines of one header (:key), in their order, with the goods' data.
    static const QString LinesSql;
    SqlCondition listStatement() const override;
    QString documentSelect() const override;
    // The header and lines as typed, as the save writes them.
    OrderDocument document(int key) const;
    // The header's row 3: the planned product and quantity of the kinds
    // planning one (`plansGoods`); empty for the others.
    static constexpr int MemberHeaderRow = 3;

    // Stand-in for tests: the print layout (default: the kind's template,
    // its caption).
    void setRender(OrdersRecord::Render render) { m_render = std::move(render); }

    ScopedComboBox* CMBStore;
    QPushButton* BtnStore;
    ScopedComboBox* CMBClientID = nullptr;  // kinds with a partner
    QPushButton* BtnClient = nullptr;
    ScopedComboBox* CMBDepartID;
    QPushButton* BtnDepart;
    ScopedComboBox* CMBSellMan = nullptr;  // kinds with a responsible person
    QPushButton* BtnSellMan = nullptr;
    QLineEdit* UserName;
    QLineEdit* UserTele;
    QLineEdit* UserAddress = nullptr;  // kinds that write the address
    QLineEdit* DaohuoDate;
    QLineEdit* Note;
    QGroupBox* RBNoCheck;  // "拒审情况（可重新修改计划保存）"
    QLineEdit* ReslutMan;
    QLineEdit* ReslutDate;
    QLineEdit* ReslutNote;
    // kinds planning one product
    QLineEdit* EdtGoodsCode = nullptr;   // 商品编号
    QPushButton* BtnGoods = nullptr;
    QLineEdit* EdtGoodsName = nullptr;   // 商品名称: name, model and style of the product found
    QLineEdit* EdtPlanNumber = nullptr;  // 计划数量

public slots:
    // Leaving 商品编号: the code typed is looked up and its product shown.
    void GoodsCodeExit();

protected:
    // A member over another header table (the production orders): the
    // family's form alone, whose header the member builds with the helpers
    // below; it offers the family's steps as its config says.
    TFrmOrderEntry(const DocumentEntryConfig& config, QWidget* parent);
    // The config every order form shares: caption, kind, rights (entry + 2,
    // 3, 4, 5), line import, the tables and the line columns named by the noun.
    static DocumentEntryConfig familyConfig(const QString& caption, int kind, const QString& layoutKey, int entryRight,
                                            const LineImport::Kind& lineImport, const QString& lineNoun,
                                            const QString& headerTable,
                                            const QString& linesTable);
    QLineEdit* headerEdit(const char* name);
    // A header combo box with its picker button, which calls `pick`.
    std::pair<ScopedComboBox*, QPushButton*> pickedCombo(const char* combo, const char* button, bool person,
                                                         std::function<void(QComboBox*)> pick);
    // 商品编号 with its picker and 商品名称; `lookUpPicked`: the picked code
    // is looked up at once.
    void addProductControls(const std::function<QString()>& pick, bool lookUpPicked);
    // Fills the store, partner (LeixingFlag `partnerKind`) and department
    // boxes, and each person box with its role's persons; `requiredPartner`
    // names the partners' list when a save needs one ("供应商"), else empty.
    void fillHeaderCombos(int partnerKind, const QString& requiredPartner,
                          const QList<std::pair<ScopedComboBox*, int>>& persons);
    // The product of a code shown (none: both boxes cleared).
    virtual void showProduct(int goodsCode);
    std::function<void(QLineEdit*)> m_region;  // the address's drop-down
    OrdersRecord::Render m_render;

    // What a kind's own header controls add to the document (a plan's
    // product and quantity).
    virtual void completeDocument(OrderDocument& doc) const { Q_UNUSED(doc); }
    // The list's state and kind condition, " where …" (the entry form: the
    // kind's unapproved headers); the scopes and own documents follow.
    virtual SqlCondition listPredicate() const;
    void showHeader(const QSqlRecord* row) override;
    QList<QWidget*> headerEditors() const override;
    // The stored lines; each carries its MXRecNum in `extra`.
    void loadLines(int key) override;
    StepOutcome saveDocument(int key) override;
    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome removeDocument(int key) override;
    int stepsOpen(const QSqlRecord& row) const override
    {
        return OrdersRecord::stepsOpen(row.value(QStringLiteral("InOutFlags")).toInt());
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrdersRecord record() const;
    void addPlannedGoods(const OrderHeaderPickers& pickers);

    const OrderKindTraits* m_traits = nullptr;  // OrderInOut's kinds; null for a member over another table
};

// The line dialog's config of a kind: caption + "明细", the kind's price, no
// "开单数", negative quantities allowed, parameter 46's places on quantity
// and price.
LineEntryConfig OrderLineConfig(const OrderKindTraits& traits);

// The expected date as typed ("yyyy-MM-dd"); null when it is no valid date.
QDate OrderExpectedDate(const QString& text);
