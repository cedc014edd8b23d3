/*
 * Shows journal counts and sums grouped by a key the user picks on the tool bar. StatisticsConfig
 * lists the columns of every grouping at once, and showKeyColumn hides the key columns that do not
 * belong to the current one. Picking another grouping drops the old result, clears the status
 * texts and renames the export, but does not run a query itself. statement() reads the grouping,
 * the direction boxes and the filter panel at the moment it is called, and sumsText and totalText
 * supply the status texts.
 */
#include "accounts/UntShouFuSum.h"

#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
QueryListConfig StatisticsConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmShouFuSum");
    c.caption = QStringLiteral("账务统计");
    JournalPanelSpec panel;
    panel.summaryItems = {
        QStringLiteral("租赁收押金"),     QStringLiteral("租赁收款"),         QStringLiteral("租赁结算收款"),
        QStringLiteral("租赁退押金"),     QStringLiteral("长租收款"),         QStringLiteral("长租收押金"),
        QStringLiteral("长租结算收款"),   QStringLiteral("长租退押金"),       QStringLiteral("预约收定金"),
        QStringLiteral("预约退定金"),     QStringLiteral("预约取消收款"),     QStringLiteral("其他收入收款"),
        QStringLiteral("其他收入红冲收款"), QStringLiteral("费用报销收款"),   QStringLiteral("费用报销红冲收款"),
        QStringLiteral("其他费用付款"),   QStringLiteral("其他费用红冲付款"), QStringLiteral("费用申请付款"),
        QStringLiteral("费用申请红冲付款"), QStringLiteral("挂靠终止付款"),   QStringLiteral("挂靠结算付款"),
        QStringLiteral("客户充值提现")};
    c.filters = JournalPanel(panel);
    c.panelHeight = 122;
    // The first six columns are the grouping keys and have to stay in front, because showKeyColumn
    // addresses them by position 0 to 5. A new key column also means raising the bound of that
    // loop; the counts and amounts from SumDan onwards stay visible under each grouping.
    c.columns = {{QStringLiteral("Lyear"), QStringLiteral("年月"), 80},
                 {QStringLiteral("DepartName"), QStringLiteral("部门门店"), 100},
                 {QStringLiteral("LTypeName"), QStringLiteral("收付款类型"), 90},
                 {QStringLiteral("LComeNote"), QStringLiteral("摘要"), 100},
                 {QStringLiteral("SyManName"), QStringLiteral("收付款员"), 70},
                 {QStringLiteral("DuizhangManName"), QStringLiteral("对账员"), 70},
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 50},
                 {QStringLiteral("FkSumDan"), QStringLiteral("付款笔数"), 60},
                 {QStringLiteral("SkSumDan"), QStringLiteral("收款笔数"), 60},
                 {QStringLiteral("SumMoneys"), QStringLiteral("发生金额"), 80},
                 {QStringLiteral("FkSumMoneys"), QStringLiteral("付款金额"), 80},
                 {QStringLiteral("SkSumMoneys"), QStringLiteral("收款金额"), 80},
                 {QStringLiteral("YueSumMoneys"), QStringLiteral("收付差额"), 80},
                 {QStringLiteral("CashMoney"), QStringLiteral("现金金额"), 80},
                 {QStringLiteral("BankMoney"), QStringLiteral("银行金额"), 80},
                 {QStringLiteral("HYMoney"), QStringLiteral("余额抵扣"), 80},
                 {QStringLiteral("DJQMoney"), QStringLiteral("代金券额"), 80},
                 {QStringLiteral("OnthMoney"), QStringLiteral("其他金额"), 80}};
    c.exportTitle = QStringLiteral("账务年月统计表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    return c;
}
} // namespace

TFrmShouFuSum::TFrmShouFuSum(QWidget* parent) : TFrmQueryList(StatisticsConfig(), parent)
{
    DBGrid1->gridModel()->setBlankZeros(true);
    BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    Directions = new TJournalDirections(QStringLiteral("查询范围 → "), this);
    addBarWidget(Directions);
    auto* kinds = new QWidget(this);
    auto* row = new QHBoxLayout(kinds);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(QStringLiteral("统计类型→"), kinds));
    CBBoxType = new QComboBox(kinds);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    // Filling the empty box already moves its index to 0. The signal is connected further down, so
    // this does not reach groupingChosen too early; the direct call after the widgets are in place
    // sets the first column and title once.
    CBBoxType->addItems(JournalGroupingNames());
    row->addWidget(CBBoxType);
    addBarWidget(kinds);
    groupingChosen();
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmShouFuSum::groupingChosen);
    connect(BtnClear, &QToolButton::clicked, this, [this] {
        Panel->clearConditions();
        // Moving to -1 emits the index change, so groupingChosen also drops the rows and status
        // texts. If nothing was chosen before, the index does not change and no signal follows.
        CBBoxType->setCurrentIndex(-1);
    });
}

JournalGrouping TFrmShouFuSum::grouping() const
{
    // The box index is cast straight to the enum, so JournalGroupingNames has to list its names in
    // the order of the JournalGrouping values. Reordering one without the other would group by a
    // different key than the one displayed.
    return static_cast<JournalGrouping>(CBBoxType->currentIndex());
}

void TFrmShouFuSum::groupingChosen()
{
    // a result of another grouping no longer matches the columns
    dropRows();
    StatusSums->clear();
    StatusTotal->clear();
    showKeyColumn();
    // The title is built from the chosen name, so an export carries its grouping. With no choice
    // the name is empty and the title becomes 账务统计表.
    DBGrid1->setExportTitle(QStringLiteral("账务") + CBBoxType->currentText() + QStringLiteral("统计表"));
}

void TFrmShouFuSum::showKeyColumn()
{
    const QString shown = JournalGroupingColumn(grouping());
    // Compares field names rather than assuming that the grouping number equals the column number.
    // For DepartName, column 1 stays and columns 0 and 2 to 5 are hidden; a name that matches none
    // of the six hides them all.
    for (int c = 0; c < 6; ++c)
        DBGrid1->setColumnHidden(c, DBGrid1->gridModel()->fieldNameOfColumn(c) != shown);
}

void TFrmShouFuSum::afterQuery(bool opened)
{
    Q_UNUSED(opened);
    // Applied again whether or not the query opened, so the visible key follows the box after each
    // run.
    showKeyColumn();
}

SqlCondition TFrmShouFuSum::statement() const
{
    // Starts from partners of any kind; the direction boxes then adjust this scope, and the panel
    // adds its own conditions through the callback. The grouping goes in separately, as it shapes
    // the result rather than the selection.
    JournalListScope every;
    every.partners = PartnerKinds::Any;
    const FilterBuilder where = JournalListConditions(Directions->applied(every),
                                                      [this](FilterBuilder& f) { Panel->appendConditions(f); });
    return JournalStatisticsStatement(grouping(), where);
}

QString TFrmShouFuSum::sumsText() const
{
    // Adds up the grid's own fields, so the labels need not equal the column titles: 余额冲抵 is the
    // sum of HYMoney, headed 余额抵扣. The separate receipt and payment amounts are left to their
    // columns.
    return QStringLiteral("金额:") + money(fieldSum(QStringLiteral("SumMoneys"))) + QStringLiteral("  现金:")
           + money(fieldSum(QStringLiteral("CashMoney"))) + QStringLiteral("  银行:")
           + money(fieldSum(QStringLiteral("BankMoney"))) + QStringLiteral("  余额冲抵:")
           + money(fieldSum(QStringLiteral("HYMoney"))) + QStringLiteral("  代金券:")
           + money(fieldSum(QStringLiteral("DJQMoney"))) + QStringLiteral("  其他:")
           + money(fieldSum(QStringLiteral("OnthMoney")));
}

QString TFrmShouFuSum::totalText(int shown) const
{
    return QStringLiteral("合计:") + QString::number(shown);
}
