/*
 * Lists opening amounts, receipts, payments and balance for cash and bank accounts over a period.
 * BalanceConfig names the filter controls, and query() later finds them again by those same names,
 * so the two have to change together. query() gathers the date kind, the period, the picked
 * accounts and the two tool bar ticks into one AccountBalanceQuery, which statement() turns into
 * SQL. Nothing is cached between calls: each statement reflects the controls as they stand.
 */
#include "accounts/UntZhangwuYuE.h"

#include "core/DataModule.h"
#include "masterdata/CashAccountPicker.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {
// An account picked into its box: the box shows text and holds the id.
int PickedAccount(const TQueryFilterPanel* panel, const QString& name)
{
    const auto* edit = qobject_cast<const QLineEdit*>(panel->control(name));
    // The text decides whether an account counts as picked, since the id is kept apart from it in
    // the Tag property. A box with Tag 17 but blank text gives 0, so clearing the text is enough
    // to drop the choice; a missing control gives 0 as well.
    if (!edit || edit->text().trimmed().isEmpty())
        return 0;
    return edit->property("Tag").toInt();
}

QueryListConfig BalanceConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmZhangwuYuE");
    c.caption = QStringLiteral("账务余额");
    // The four date choices are read back by position in query(), so their order has to match
    // JournalDateKind: 0 is SyDate, 1 InputDate, 2 PrintDate, 3 DuizhangDate. Each account box
    // gets two callbacks, one that opens the picker on the box and one that looks up typed text;
    // the database is asked for when the lookup runs, not while the configuration is built.
    c.filters = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QString(),
                     {{QStringLiteral("账务日期"), QStringLiteral("SyDate")},
                      {QStringLiteral("制单日期"), QStringLiteral("InputDate")},
                      {QStringLiteral("打印日期"), QStringLiteral("PrintDate")},
                      {QStringLiteral("对账日期"), QStringLiteral("DuizhangDate")}},
                     0),
        F::account(QStringLiteral("CashID"), QStringLiteral("现金科目"), {},
                   [](QLineEdit* edit) { return SelectCashBankAccount(2, edit); },
                   [](const QString& text) { return CashAccounts::named(DM_data->db(), akCash, text); }),
        F::account(QStringLiteral("BankID"), QStringLiteral("银行科目"), {},
                   [](QLineEdit* edit) { return SelectCashBankAccount(3, edit); },
                   [](const QString& text) { return CashAccounts::named(DM_data->db(), akBank, text); }),
    };
    c.panelHeight = 70;
    c.columns = {{QStringLiteral("KemuCode"), QStringLiteral("科目编号"), 80},
                 {QStringLiteral("KemuName"), QStringLiteral("科目名称"), 120},
                 {QStringLiteral("InitMoney"), QStringLiteral("原始期初"), 90},
                 {QStringLiteral("SQInitMoney"), QStringLiteral("上期发生额"), 90},
                 {QStringLiteral("OldInitMoney"), QStringLiteral("上期累计"), 90},
                 {QStringLiteral("SkMoney"), QStringLiteral("收款金额"), 90},
                 {QStringLiteral("FkMoney"), QStringLiteral("付款金额"), 90},
                 {QStringLiteral("Yue"), QStringLiteral("余额"), 90}};
    c.layoutKey = QStringLiteral("DBGrid1_KemuYueSum");
    c.exportTitle = QStringLiteral("账务余额表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    // The constructor hides this box, so the user cannot change the tick. query() takes both dates
    // without looking at it.
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    return c;
}

// A tick box on the tool bar, ticked.
QCheckBox* BarBox(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // Both ranges start ticked, so a first query covers cash and banks without further input.
    box->setChecked(true);
    row->addWidget(box);
    return box;
}
} // namespace

TFrmZhangwuYuE::TFrmZhangwuYuE(QWidget* parent) : TFrmQueryList(BalanceConfig(), parent)
{
    // the period always applies
    Panel->control(QStringLiteral("CBZhidan"))->hide();
    DBGrid1->gridModel()->setBlankZeros(true);
    auto* range = new QWidget(this);
    auto* row = new QHBoxLayout(range);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(QStringLiteral("统计范围 → "), range));
    // The boxes are kept as members for query() to read. No signal is connected to them here, so a
    // changed tick takes effect when the next statement is built.
    CBCash = BarBox(range, row, "CBCash", QStringLiteral("现金"));
    CBBank = BarBox(range, row, "CBBank", QStringLiteral("银行"));
    addBarWidget(range);
}

AccountBalanceQuery TFrmZhangwuYuE::query() const
{
    AccountBalanceQuery q;
    // The date controls are used without a null check, so BalanceConfig has to provide CBDate,
    // InOutDate1 and InOutDate2 under these names and with these widget types.
    const auto* kind = qobject_cast<const QComboBox*>(Panel->control(QStringLiteral("CBDate")));
    // A combo box without a selection reports -1, which is no valid date kind; clamping turns it
    // into 0, the SyDate choice. Adding a fifth date kind means raising the upper bound of 3, or
    // it would be read as the fourth.
    q.dateKind = static_cast<JournalDateKind>(std::clamp(kind->currentIndex(), 0, 3));
    // Just the day is taken from the date and time control, so 31 May 18:30 counts as 31 May.
    q.from = qobject_cast<const QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate1")))->date();
    q.to = qobject_cast<const QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate2")))->date();
    // The picked accounts and the ticks are passed on independently: an account can be set while
    // its range is unticked, and AccountBalanceStatement receives both facts.
    q.cashAccount = PickedAccount(Panel, QStringLiteral("CashID"));
    q.bankAccount = PickedAccount(Panel, QStringLiteral("BankID"));
    q.cash = CBCash->isChecked();
    q.banks = CBBank->isChecked();
    return q;
}

SqlCondition TFrmZhangwuYuE::statement() const
{
    return AccountBalanceStatement(query());
}

QString TFrmZhangwuYuE::sumsText() const
{
    // the 上期累计 pane sums the column it names
    return QStringLiteral("上期累计：") + money(fieldSum(QStringLiteral("OldInitMoney"))) + QStringLiteral("  收款金额：")
           + money(fieldSum(QStringLiteral("SkMoney"))) + QStringLiteral("  付款金额：")
           + money(fieldSum(QStringLiteral("FkMoney"))) + QStringLiteral("  余额：")
           + money(fieldSum(QStringLiteral("Yue")));
}
