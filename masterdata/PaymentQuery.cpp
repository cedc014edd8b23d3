/*
 * Builds the query window of a journal list and the filter panels and column sets such lists are
 * put together from. A spec chooses the filters, columns, batch controls and rights;
 * PaymentQueryConfig turns it into the base list's configuration, using the supplier payment
 * defaults where the spec gives none. A query takes its scope from the spec, narrowed by the
 * direction ticks if there are any, and its conditions from the panel. The batch buttons or menu
 * items all lead to runBatch, which hands the marked rows to RunPaymentBatch and reloads the list
 * on success.
 */
#include "masterdata/PaymentQuery.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "masterdata/UntCanshuInit.h"
#include "masterdata/UntPickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {
// The panel's first controls: the date range (its tick's caption, the first
// date kind's), the person by kind, 单据情况 and the department.
QList<FilterControl> LeadingControls(const QString& tick, const QString& dateFirst, const QString& personFirst)
{
    using F = FilterControl;
    // The conditions all use the alias `a`, so a statement that takes them must give that alias to
    // the table holding these columns. In the 单据情况 choice, captions and SQL fragments pair by
    // position: 未打印 is first in both lists, and an item added to one list needs its partner at the
    // same place in the other.
    return {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     tick,
                     {{dateFirst, QStringLiteral("a.SyDate")},
                      {QStringLiteral("制单日期"), QStringLiteral("a.InputDate")},
                      {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                      {QStringLiteral("对账日期"), QStringLiteral("a.DuizhangDate")}},
                     0),
        F::person(QStringLiteral("ZDMan"), QStringLiteral("CBPenson"),
                  {{personFirst, QStringLiteral("a.SyMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                   {QStringLiteral("对账员"), QStringLiteral("a.DuizhangMan")}},
                  0, [](QComboBox* combo) { SelectPerson(combo); }),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("单据情况"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未对账"),
                   QStringLiteral("已对账")},
                  {QStringLiteral(" and a.PrintDate is null"), QStringLiteral(" and a.PrintDate is not null"),
                   QStringLiteral(" and a.DuizhangDate is null"), QStringLiteral(" and a.DuizhangDate is not null")}),
        F::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
}
} // namespace

// Extends the leading controls with one of two field sets and then with the summary, accounts and
// optional kind filter that both share. Sales receipts narrow the partner to stores and give the
// user name its own field; other journals offer the whole partner scope and search customer name
// and notes through one field with a choice of column.
QList<FilterControl> JournalPanel(const JournalPanelSpec& spec)
{
    using F = FilterControl;
    // The tick's caption is fixed here while the first date kind comes from the spec, unlike
    // PaymentFilters, which uses one caption for both.
    QList<FilterControl> c = LeadingControls(QStringLiteral("制单日期"), spec.dateFirst, spec.personFirst);
    if (spec.salesReceipts) {
        // The drop-down source and the picker's code must cover the same partners: 1 lists stores,
        // as sckStorePartners does, and 200 in the other branch goes with sckPartners.
        c << F::master(QStringLiteral("ClientID"), QStringLiteral("门    店"), QStringLiteral("a.ClientID"),
                       sckStorePartners, {}, [](QComboBox* combo) { SelectPartner(combo, 1); })
          << F::text(QStringLiteral("CarCode"), QStringLiteral("销售单号"), QStringLiteral("a.CarCode"))
          << F::text(QStringLiteral("DanJucode"), QStringLiteral("收款单号"), QStringLiteral("a.DanJucode"))
          << F::text(QStringLiteral("OnthName"), QStringLiteral("其他项目"), QStringLiteral("a.OnthName"))
          << F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName"))
          << F::text(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode"))
          << F::text(QStringLiteral("DJQCodeList"), QStringLiteral("代金券号"), QStringLiteral("a.DJQCodeList"))
          << F::text(QStringLiteral("Notes"), QStringLiteral("收款说明"), QStringLiteral("a.Notes"));
    } else {
        c << F::master(QStringLiteral("ClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"),
                       sckPartners, {}, [](QComboBox* combo) { SelectPartner(combo, 200); })
          << F::text(QStringLiteral("CarCode"), QStringLiteral("业务单号"), QStringLiteral("a.CarCode"))
          << F::text(QStringLiteral("DanJucode"), QStringLiteral("单    号"), QStringLiteral("a.DanJucode"))
          << F::text(QStringLiteral("OnthName"), QStringLiteral("其他项目"), QStringLiteral("a.OnthName"))
          << F::text(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode"))
          << F::text(QStringLiteral("DJQCodeList"), QStringLiteral("代金券号"), QStringLiteral("a.DJQCodeList"))
          << F::textByKind(QStringLiteral("Notes"), QStringLiteral("CBOnther"),
                           {{QStringLiteral("客户姓名"), QStringLiteral("a.UserName")},
                            {QStringLiteral("说明"), QStringLiteral("a.Notes")}});
    }
    // Without a list of summaries the user types one, and it has to match `ComeNote` exactly.
    if (spec.summaryItems.isEmpty()) {
        c << F::exactText(QStringLiteral("ComeNote"), QStringLiteral("摘    要"), QStringLiteral("a.ComeNote"));
    } else {
        // free text is accepted too; the condition is equality
        F summary = F::goodsState(QStringLiteral("ComeNote"), QStringLiteral("摘    要"), QStringLiteral("a.ComeNote"),
                                  !spec.salesReceipts);
        // The items are set before the control is appended: `c` stores a copy, so a later change
        // to `summary` would not reach the panel.
        summary.items = spec.summaryItems;
        c << summary;
    }
    // Each account filter has two ways to an account, the picker and the typed name, and both must
    // stay with the same sort: picker code 2 goes with akCash, 3 with akBank. A journal row has
    // three bank parts, so the bank condition tests all three columns; with `BankID` alone, an
    // account used as the second or third part would not be found.
    c << F::account(QStringLiteral("CashID"), QStringLiteral("现金科目"), QStringLiteral(" and a.CashID = ?"),
                    [](QLineEdit* edit) { return SelectCashBankAccount(2, edit); },
                    [](const QString& text) { return CashAccounts::named(DM_data->db(), akCash, text); })
      << F::account(QStringLiteral("BankID"), QStringLiteral("银行科目"),
                    QStringLiteral(" and (a.BankID = ? or a.BankID2 = ? or a.BankID3 = ?)"),
                    [](QLineEdit* edit) { return SelectCashBankAccount(3, edit); },
                    [](const QString& text) { return CashAccounts::named(DM_data->db(), akBank, text); });
    if (spec.kinds)
        c << JournalKindFilter();
    return c;
}

// The opening columns for a list that mixes journal kinds. Unlike PaymentColumns it shows the
// direction (`SFname`) and the kind (`TypeName`), and its captions stay neutral, 单号 rather than
// 付款单号, because a row may be a receipt or a payment.
QList<GridColumn> JournalKindColumns()
{
    return {{QStringLiteral("Mark"), QStringLiteral("选择"), 36},
            {QStringLiteral("SFname"), QStringLiteral("收付款"), 50},
            {QStringLiteral("TypeName"), QStringLiteral("收付款类型"), 80},
            {QStringLiteral("SyDate"), QStringLiteral("账务日期"), 130},
            {QStringLiteral("InputManName"), QStringLiteral("制单员"), 60},
            {QStringLiteral("SyManName"), QStringLiteral("收付款员"), 60},
            {QStringLiteral("DanJucode"), QStringLiteral("单号"), 100},
            {QStringLiteral("CarCode"), QStringLiteral("业务单号"), 100},
            {QStringLiteral("DepartName"), QStringLiteral("部门"), 80}};
}

// One cash pair and three bank pairs, each the account's name followed by its amount. sumsText
// adds up the same amount fields by name, so a field renamed here has to be renamed there too.
QList<GridColumn> JournalAccountColumns()
{
    return {{QStringLiteral("CashIDName"), QStringLiteral("现金科目"), 80},
            {QStringLiteral("CashMoney"), QStringLiteral("现金"), 70},
            {QStringLiteral("BankIDName"), QStringLiteral("银行科目"), 80},
            {QStringLiteral("BankMoney"), QStringLiteral("银行金额"), 70},
            {QStringLiteral("BankIDName2"), QStringLiteral("银行科目2"), 80},
            {QStringLiteral("BankMoney2"), QStringLiteral("银行金额2"), 70},
            {QStringLiteral("BankIDName3"), QStringLiteral("银行科目3"), 80},
            {QStringLiteral("BankMoney3"), QStringLiteral("银行金额3"), 70}};
}

// Who reconciled and printed the row and when, followed by the notes. PaymentColumns puts this set
// last, after the amounts.
QList<GridColumn> JournalStampColumns()
{
    return {{QStringLiteral("DuizhangManName"), QStringLiteral("对账员"), 60},
            {QStringLiteral("DuizhangDate"), QStringLiteral("对账日期"), 130},
            {QStringLiteral("PrintManName"), QStringLiteral("打印员"), 60},
            {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
            {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60},
            {QStringLiteral("Notes"), QStringLiteral("说明"), 150}};
}

// A lead text and two ticks in one row, all children of this widget and so deleted with it. Both
// ticks start set, so an untouched widget asks for receipts and payments alike.
TJournalDirections::TJournalDirections(const QString& lead, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Directions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(lead, this));
    CBSK = new QCheckBox(QStringLiteral("收款"), this);
    CBSK->setObjectName(QStringLiteral("CBSK"));
    CBFK = new QCheckBox(QStringLiteral("付款"), this);
    CBFK->setObjectName(QStringLiteral("CBFK"));
    CBSK->setChecked(true);
    CBFK->setChecked(true);
    row->addWidget(CBSK);
    row->addWidget(CBFK);
}

// Works on its own copy, so the spec's scope stays as it was. Whatever the scope held for the two
// directions is overwritten, and its other fields pass through: with just 收款 ticked, receipts is
// true and payments false.
JournalListScope TJournalDirections::applied(JournalListScope scope) const
{
    scope.receipts = CBSK->isChecked();
    scope.payments = CBFK->isChecked();
    return scope;
}

namespace {
QList<GridColumn> PaymentColumns(const PaymentQuerySpec& spec)
{
    // The partner label may carry spaces that pad it to the width of the panel's other labels; the
    // column heading drops them, so "门    店" becomes "门店". The removal works on a copy because it
    // changes the string in place.
    return QList<GridColumn>{{QStringLiteral("Mark"), QStringLiteral("选择"), 36},
                             {QStringLiteral("SyDate"), QStringLiteral("付款日期"), 130},
                             {QStringLiteral("InputManName"), QStringLiteral("制单员"), 60},
                             {QStringLiteral("SyManName"), QStringLiteral("付款员"), 60},
                             {QStringLiteral("DanJucode"), QStringLiteral("付款单号"), 100},
                             {QStringLiteral("CarCode"), spec.numberLabel, 100},
                             {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                             {QStringLiteral("ClientName"), QString(spec.partnerLabel).remove(QLatin1Char(' ')), 100},
                             {QStringLiteral("ComeNote"), QStringLiteral("摘要"), 100},
                             {QStringLiteral("SumMoneys"), QStringLiteral("付款金额"), 80}}
           + JournalAccountColumns()
           + QList<GridColumn>{{QStringLiteral("OnthName"), QStringLiteral("其他项目"), 80},
                               {QStringLiteral("OnthMoney"), QStringLiteral("其他金额"), 70}}
           + JournalStampColumns();
}

QList<FilterControl> PaymentFilters(const PaymentQuerySpec& spec)
{
    using F = FilterControl;
    // `LeixingFlag = 0` is the supplier kind, and picker code 0 lists suppliers as well; change
    // one without the other and the picker could return a partner the drop-down does not offer.
    return LeadingControls(QStringLiteral("付款日期"), QStringLiteral("付款日期"), QStringLiteral("付款员")) + QList<FilterControl>{
        F::master(QStringLiteral("ClientID"), spec.partnerLabel, QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag = 0"), [](QComboBox* combo) { SelectPartner(combo, 0); }),
        F::text(QStringLiteral("CarCode"), spec.numberLabel, QStringLiteral("a.CarCode")),
        F::text(QStringLiteral("DanJucode"), QStringLiteral("付款单号"), QStringLiteral("a.DanJucode")),
        F::text(QStringLiteral("OnthName"), QStringLiteral("其他项目"), QStringLiteral("a.OnthName")),
        F::text(QStringLiteral("Notes"), QStringLiteral("付款说明"), QStringLiteral("a.Notes")),
        // accounts by their name: the cash part, or any of the three bank parts
        JournalAccountNameFilter(QStringLiteral("CashID"), QStringLiteral("现金科目"), false),
        JournalAccountNameFilter(QStringLiteral("BankID"), QStringLiteral("银行科目"), true),
    };
}

// Lets a spec replace the filters or the columns, each as a whole. A non-empty list is taken as it
// stands and nothing is merged in, so a spec that wants one more column has to supply the full
// set. An empty list means the supplier payment defaults.
QueryListConfig PaymentQueryConfig(const PaymentQuerySpec& spec)
{
    QueryListConfig c;
    c.objectName = spec.objectName;
    c.caption = spec.caption;
    c.filters = spec.filters.isEmpty() ? PaymentFilters(spec) : spec.filters;
    c.panelHeight = spec.panelHeight;
    c.columns = spec.columns.isEmpty() ? PaymentColumns(spec) : spec.columns;
    c.layoutKey = spec.layoutKey;
    c.exportTitle = spec.exportTitle;
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}
} // namespace

// The base is built from the parameter because `m_spec` does not exist yet at that point. The body
// then adds the batch controls in one of two shapes: three tool buttons, or a single menu when the
// spec names one.
TFrmPaymentQuery::TFrmPaymentQuery(const PaymentQuerySpec& spec, QWidget* parent)
    : TFrmQueryList(PaymentQueryConfig(spec), parent), m_spec(spec)
{
    // The batch log module falls back in steps: the spec's batch module, then its log module, then
    // the window's caption. It has to be settled here, since RunPaymentBatch logs under the module
    // exactly as given.
    if (m_spec.batch.module.isEmpty())
        m_spec.batch.module = logModule();
    if (m_spec.batchMenu.isEmpty()) {
        BtnPrint = Toolbar->addButton(QStringLiteral("BtnBatchPrint"), QStringLiteral("批量打印"));
        BtnReconcile = Toolbar->addButton(QStringLiteral("BtnBatchReconcile"), QStringLiteral("批量对账"));
        BtnUndo = Toolbar->addButton(QStringLiteral("BtnBatchUndo"), QStringLiteral("批量反对账"));
        connect(BtnPrint, &QToolButton::clicked, this, &TFrmPaymentQuery::BatchPrintClick);
        connect(BtnReconcile, &QToolButton::clicked, this, &TFrmPaymentQuery::BatchReconcileClick);
        connect(BtnUndo, &QToolButton::clicked, this, &TFrmPaymentQuery::BatchUndoClick);
    } else {
        // one menu on the tool bar and on the grid: a hidden item is gone from both
        BatchMenu = new QMenu(this);
        BatchMenu->setObjectName(QStringLiteral("BatchMenu"));
        // showEvent finds these actions by object name to apply the rights. A name changed here
        // but not there would leave the item visible whatever the operator's rights.
        const auto item = [this](const char* name, const QString& text, void (TFrmPaymentQuery::*slot)()) {
            QAction* a = BatchMenu->addAction(text);
            a->setObjectName(QLatin1String(name));
            connect(a, &QAction::triggered, this, slot);
        };
        item("ActBatchPrint", QStringLiteral("批量打印"), &TFrmPaymentQuery::BatchPrintClick);
        item("ActBatchReconcile", QStringLiteral("批量对账"), &TFrmPaymentQuery::BatchReconcileClick);
        item("ActBatchUndo", QStringLiteral("批量反对账"), &TFrmPaymentQuery::BatchUndoClick);
        BtnBatch = Toolbar->addButton(QStringLiteral("BtnBatch"), m_spec.batchMenu);
        BtnBatch->setMenu(BatchMenu);
        BtnBatch->setPopupMode(QToolButton::InstantPopup);
        DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the grid's viewport, not of the grid with its
        // headers, so it is the viewport that has to map it to the screen.
        connect(DBGrid1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { BatchMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    }
    // The marks are keyed by `SyRecnum`, the column RunPaymentBatch locks and looks rows up by.
    enableMarks(QStringLiteral("SyRecnum"));
    BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
    connect(BtnClear, &QToolButton::clicked, Panel, &TQueryFilterPanel::clearConditions);
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    if (m_spec.directions) {
        Directions = new TJournalDirections(QStringLiteral("查询范围 → "), this);
        addBarWidget(Directions);
    }
}

// Also the default for the batch log module and the ending of enterRemark, so one name serves all
// three unless the spec sets the batch's own.
QString TFrmPaymentQuery::logModule() const
{
    return m_spec.logModule.isEmpty() ? caption() : m_spec.logModule;
}

QString TFrmPaymentQuery::enterRemark() const
{
    return QStringLiteral("进入") + logModule();
}

void TFrmPaymentQuery::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // A window can be shown many times. The guard keeps the date tick and the rights to the first
    // showing, so a tick the user has removed does not come back when the window reappears.
    if (m_ticked)
        return;
    m_ticked = true;
    // A spec with its own filters may have no such tick; the cast then gives null and nothing is
    // set.
    if (auto* box = qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBZhidan"))))
        box->setChecked(true);
    // Buttons and menu actions share no base class with setVisible, so the helper tries each type
    // in turn. A null item matches neither and is ignored.
    const auto show = [](QObject* item, int right) {
        if (auto* b = qobject_cast<QWidget*>(item))
            b->setVisible(HasRight(right));
        else if (auto* a = qobject_cast<QAction*>(item))
            a->setVisible(HasRight(right));
    };
    // Must follow the same split as the constructor, which creates either the menu with its
    // actions or the three buttons, never both.
    if (BatchMenu) {
        show(BatchMenu->findChild<QAction*>(QStringLiteral("ActBatchPrint")), m_spec.printRight);
        show(BatchMenu->findChild<QAction*>(QStringLiteral("ActBatchReconcile")), m_spec.reconcileRight);
        show(BatchMenu->findChild<QAction*>(QStringLiteral("ActBatchUndo")), m_spec.undoRight);
    } else {
        show(BtnPrint, m_spec.printRight);
        show(BtnReconcile, m_spec.reconcileRight);
        show(BtnUndo, m_spec.undoRight);
    }
}

// The direction ticks are read each time the statement is built, so a change to them counts from
// the next query on. The panel adds its conditions to the builder JournalListStatement passes in,
// which keeps them in the same statement as the scope's own.
SqlCondition TFrmPaymentQuery::statement() const
{
    const JournalListScope scope = Directions ? Directions->applied(m_spec.scope) : m_spec.scope;
    return JournalListStatement(scope, [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

void TFrmPaymentQuery::BatchPrintClick() { runBatch(PaymentBatchOp::Print); }
void TFrmPaymentQuery::BatchReconcileClick() { runBatch(PaymentBatchOp::Reconcile); }
void TFrmPaymentQuery::BatchUndoClick() { runBatch(PaymentBatchOp::UndoReconcile); }

// Runs one operation over the marked rows and reports the outcome. A failure returns early and
// leaves the list and its marks untouched, so the operator can deal with the named row and start
// the same batch again.
void TFrmPaymentQuery::runBatch(PaymentBatchOp op)
{
    const QList<int> keys = markedKeys();
    if (keys.isEmpty()) {
        ShowMessage(QStringLiteral("请选择单据后批量操作！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // The numbers are taken from the grid before the batch runs: if a marked row has been deleted
    // in the meantime, the database can no longer supply its number, and the message would name
    // the bare key instead.
    QHash<int, QString> numbers;
    const GridModel* m = DBGrid1->gridModel();
    for (int r : markedRows())
        numbers.insert(m->value(r, m->fieldIndex(QStringLiteral("SyRecnum"))).toInt(),
                       m->value(r, m->fieldIndex(QStringLiteral("DanJucode"))).toString().trimmed());
    const PaymentBatchResult result = RunPaymentBatch(DM_data->db(), m_spec.batch, op, keys, DM_data->LoginUserID, numbers);
    if (!result.ok) {
        ShowMessage(result.message, QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    // Printing waits until the transaction has committed, so no paper comes out for a batch that
    // was rolled back. The reverse can happen: a printer error leaves the rows registered as
    // printed, which is what the error text passed here tells the operator.
    for (const RenderedReport& pages : result.pages)
        PrintDocument(pages, {}, QStringLiteral("单据已登记打印，但打印出错："));
    // The reload brings in the print and reconciliation stamps the batch has just written. The
    // marks are cleared afterwards, so another click does not repeat the batch on the same rows.
    QueryClick();
    markAll(false);
    ShowMessage(QStringLiteral("批量处理成功！"), QStringLiteral("系统提示"), MsgIcon::Information);
}

QString TFrmPaymentQuery::sumsText() const
{
    // The three bank parts are shown as one figure: column sums of 100, 50 and 0 give 银行 150.
    const Decimal4 bank = fieldSum(QStringLiteral("BankMoney")) + fieldSum(QStringLiteral("BankMoney2"))
                          + fieldSum(QStringLiteral("BankMoney3"));
    QString text = QStringLiteral("金额:") + money(fieldSum(QStringLiteral("SumMoneys"))) + QStringLiteral("  现金:")
                   + money(fieldSum(QStringLiteral("CashMoney"))) + QStringLiteral("  银行:") + money(bank);
    // The offset and voucher amounts appear just for specs that ask for full totals, and they sit
    // between the bank and the other amounts, which is why 其他 is added last.
    if (m_spec.fullTotals)
        text += QStringLiteral("  余额冲抵:") + money(fieldSum(QStringLiteral("HYMoney"))) + QStringLiteral("  代金券:")
                + money(fieldSum(QStringLiteral("DJQMoney")));
    return text + QStringLiteral("  其他:") + money(fieldSum(QStringLiteral("OnthMoney")));
}

// Gives the number of rows and no money; the amounts come from sumsText.
QString TFrmPaymentQuery::totalText(int shown) const
{
    return QStringLiteral("合计:") + QString::number(shown);
}
