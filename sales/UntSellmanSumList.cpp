/*
 * Shows sales commission in one grid that serves several reports, chosen in a combo box. The
 * combo's index is cast to CommissionReport, and both the visible columns and the SQL follow from
 * that value. Changing the report hides or shows columns and drops the rows on display; the
 * statement is built from the panel and the combo as they stand when it is asked for. The filters
 * are those of the sales reports with a few changes, and the status line totals four of the
 * fields.
 */
#include "sales/UntSellmanSumList.h"

#include "sales/UntSellFenxi.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {
// The position of each caption is its CommissionReport value, because the combo's index is cast
// straight to the enum. Keep this order and the enum's alike, or a caption would run another
// report.
QStringList reportTypes()
{
    return {QStringLiteral("汇总表"), QStringLiteral("商品汇总表"), QStringLiteral("明细表")};
}

QueryListConfig commissionConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmSellmanSumList");
    c.caption = QStringLiteral("销售提成统计");
    // Walks the shared filters in their order, so a filter added there also appears here. cmbPrint
    // is dropped because its states move into the COMcheck box, and Introducer is placed directly
    // after Notes.
    for (const FilterControl& f : SalesReportFilters()) {
        if (f.name == QStringLiteral("cmbPrint"))
            continue;
        // The four captions pair with the joined fragments by position: the approval states come
        // first, then the print states. Swapping one side alone would filter by the wrong state.
        if (f.name == QStringLiteral("COMcheck")) {
            // one box for both states
            c.filters << F::choice(QStringLiteral("COMcheck"), QStringLiteral("打印审核"),
                                   {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("未打印"),
                                    QStringLiteral("已打印")},
                                   ApprovalStateFragments() + PrintStateFragments());
            continue;
        }
        c.filters << f;
        if (f.name == QStringLiteral("Notes"))
            c.filters << F::text(QStringLiteral("Introducer"), QStringLiteral("介 绍 人"), QStringLiteral("a.Introducer"));
    }
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    c.panelHeight = 170;
    // The columns of the different reports together; reportTypeChanged hides those the chosen
    // report has no use for.
    c.columns = {{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                 {QStringLiteral("SellManName"), QStringLiteral("销售人员"), 70},
                 {QStringLiteral("InOutNo"), QStringLiteral("销售单号"), 100},
                 {QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 130},
                 {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("LSelfCode"), QStringLiteral("商品编号"), 80},
                 {QStringLiteral("LGoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("LModel"), QStringLiteral("型号"), 70},
                 {QStringLiteral("LStyle"), QStringLiteral("规格"), 70},
                 {QStringLiteral("LUnit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 50},
                 {QStringLiteral("SumAmount"), QStringLiteral("总数量"), 60},
                 {QStringLiteral("AvePrice"), QStringLiteral("均价"), 70},
                 {QStringLiteral("SumMoneyes"), QStringLiteral("总金额"), 80},
                 {QStringLiteral("TcMoney"), QStringLiteral("提成金额"), 80}};
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}
} // namespace

TFrmSellmanSumList::TFrmSellmanSumList(QWidget* parent) : TFrmQueryList(commissionConfig(), parent)
{
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    CBBoxType = new QComboBox(this);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    CBBoxType->addItems(reportTypes());
    CBBoxType->setCurrentIndex(static_cast<int>(CommissionReport::Detail));
    addBarWidget(new QLabel(QStringLiteral("报表类型 → "), this));
    addBarWidget(CBBoxType);
    // Connected only after the captions and the starting index are set, so filling the box does
    // not run the slot. The direct call that follows applies the starting report once.
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmSellmanSumList::reportTypeChanged);
    reportTypeChanged();
}

void TFrmSellmanSumList::reportTypeChanged()
{
    const auto report = static_cast<CommissionReport>(CBBoxType->currentIndex());
    const QList<GridColumn> columns = DBGrid1->columns();
    for (int position = 0; position < columns.size(); ++position) {
        // An empty optional means the report has no say over this column, which then keeps its
        // visibility; only a definite true or false is applied.
        if (const std::optional<bool> shown = CommissionKeyShown(report, columns.at(position).field))
            DBGrid1->setColumnVisibleAt(position, *shown);
    }
    // The rows on display came from the previous report's statement and do not fit the new
    // columns, so they go together with their totals until the next query.
    dropRows();
    DBGrid1->setExportTitle(QStringLiteral("销售提成统计") + CBBoxType->currentText());
    StatusTotal->clear();
    StatusSums->clear();
}

SqlCondition TFrmSellmanSumList::statement() const
{
    // The panel's conditions and the report scope go into the same builder, so the scope holds
    // whatever the user typed or left blank.
    FilterBuilder filters;
    Panel->appendConditions(filters);
    AppendSalesReportScope(filters);
    return SalesCommissionStatement(static_cast<CommissionReport>(CBBoxType->currentIndex()), filters);
}

QString TFrmSellmanSumList::sumsText() const
{
    // a half count is rounded half away from zero in the total of lines
    return QStringLiteral("数量：") + money(fieldSum(QStringLiteral("SumAmount"))) + QStringLiteral("    笔数：")
           + fieldSum(QStringLiteral("SumDan")).toString(0) + QStringLiteral("    金额：")
           + money(fieldSum(QStringLiteral("SumMoneyes"))) + QStringLiteral("    提成：")
           + money(fieldSum(QStringLiteral("TcMoney")));
}
