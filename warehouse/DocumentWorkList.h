#pragma once

#include "core/DataScope.h"
#include "core/StockKindRoles.h"
#include "warehouse/DocumentWorkListStatements.h"
#include "widgets/QueryListForm.h"

#include <functional>
#include <utility>

class QLabel;
class QToolButton;

// What a member of the stock-document work lists states; everything else
// is the family's.
struct DocumentWorkListSpec
{
    QString objectName;
    QString caption;        // also the export title's start and the log module
    QString module;         // when they differ from the caption: the log module and the export title's start
    QString layoutKey;
    int wishBit = 1;        // the YewuFlag bit of the road: 1 delivery, 2 installation
    QString baseRows;       // program text: the member's base rows (" and …")
    bool jobs = false;      // rows of delivery jobs (CarDelivery b) joined on the number
    // For a transfer UserAddress shows "issuing store 到 receiving store".
    bool storeRouteAddress = false;
    // The partner combo: its fill's extra condition, its picker's kind and
    // the operator's partner scope.
    QString partnerExtra;
    int partnerPicker = 10;
    int partnerCombo = 10;  // ScopedComboKind
    PartnerKinds partnerScope = PartnerKinds::SuppliersAndStores;
    // The captions of the date range ticks, the partner combo, the name,
    // phone, address, number and note boxes and the print-and-approval state.
    QString dateLabel = QStringLiteral("日期范围");
    QString partnerLabel = QStringLiteral("往来单位");
    QString nameLabel = QStringLiteral("客户姓名");
    QString phoneLabel = QStringLiteral("客户电话");
    QString addressLabel = QStringLiteral("拉送地址");
    QString numberLabel = QStringLiteral("单据编号");
    QString noteLabel = QStringLiteral("业务备注");
    QString stateLabel = QStringLiteral("单据状态");
    QList<FilterOption> dateKinds;
    int firstDateKind = 0;
    int secondDateKind = 0;
    QList<FilterOption> personKinds;  // the first: either salesperson
    int personKind = 0;
    QList<std::pair<QString, int>> documentKinds;  // item and InOutType
    QList<FilterControl> extras;      // the member's own controls (direction, job number …)
    // The switch ("拉送地址", "业务备注") that applies the address box to
    // the address or to the note.
    bool addressOrNote = false;
    bool marks = false;
    QString helpLine;                 // beside the total; empty: none
    QString actionName;               // the action button's object name and caption
    QString actionCaption;
    bool detailOnDoubleClick = false;
    int panelHeight = 130;
    QList<GridColumn> columns;        // with marks "选择" goes in by itself:
    QString marksAfter;               // after this field's column; none: first
    bool firstRangeTicked = true;     // the first date range's box ticked at show
    // A reminder: at first show the panel folds and the list is read at
    // once, for up to the reports' time limit.
    bool reminder = false;
};

// What the members mostly share: the date kinds (制单日期, 打印日期, 审核日期
// and the road's own date last), the person kinds (the first, either
// salesperson, under the member's caption; 审核人, 制单员, 打印员), the
// document kinds holding a road's roles (by default the delivery and
// pick-up roads', core/StockKindRoles.h), by their captions in the order of
// their numbers, and "出入方向".
QList<FilterOption> WorkListDateKinds(const QString& roadCaption, const QString& roadColumn);
QList<FilterOption> WorkListPersonKinds(const QString& firstCaption);
QList<std::pair<QString, int>> WorkListDocumentKinds(unsigned roles = skShippedToCustomer | skCollected);
FilterControl WorkListDirectionFilter();


// The stock-document work lists of the delivery and installation roads: a
// filter panel (two date ranges by kind, store, partner and department with
// their pickers, contact texts, print and approval state, document kind,
// person by kind, the member's extras), the rows with their marks, and the
// family's chores ("全选"/"全反选", "列设置", "搜索", "导出", "全屏",
// "单据详情").  The rows are those that ask for the road's work and are not
// superseded, in the operator's scopes, newest first; a member adds its base
// rows, its fixed conditions (`memberConditions`) and its action.
class TFrmDocumentWorkList : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmDocumentWorkList(DocumentWorkListSpec spec, QWidget* parent = nullptr);

    const DocumentWorkListSpec& spec() const { return m_spec; }
    SqlCondition statement() const override;
    QString logModule() const override;
    QString enterRemark() const override;

    // Tests stand in for the document viewer.
    void setDetailHandler(std::function<void(int key)> handler) { m_detail = std::move(handler); }
    // A field of a row.
    QVariant rowValue(int row, const QString& field) const;

    QToolButton* BtnAction = nullptr;
    QToolButton* BtnDetail;
    QToolButton* BtnFull;
    QLabel* StatusHelp = nullptr;

public slots:
    void DetailClick();
    void updateRowButtons() override;

protected:
    // The member's fixed conditions, before the panel's (a parameter's).
    virtual void memberConditions(FilterBuilder& filters) const { Q_UNUSED(filters); }
    QString sumsText() const override { return {}; }

private:
    DocumentWorkListSpec m_spec;
    std::function<void(int)> m_detail;
};
