/*
 * Lists trade documents line by line and runs operations on the current row's document. A
 * TradeQuerySpec supplies the kinds, wording, rights and openers, from which the constructor makes
 * the row's buttons and popup actions, disabled at first. The first show reads the rights into
 * members; updateRowButtons then combines them with the row's flags and kind to decide what is
 * enabled. The SQL is built by statementOf from the spec alone, so it can be had without a form.
 * Free functions make the columns and date filters of such a list, run it as a modal picker and
 * reprint a document.
 */
#include "warehouse/TradeDocumentQuery.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockMovements.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

// Fields withheld from the grid when the operator lacks the cost right. TradeQueryColumns does not
// make them itself; a list can add them through its extra columns.
const QStringList TradeCostFields = {QStringLiteral("CBPrice"), QStringLiteral("CBMoneyes")};

// Works on a copy, so the caller's spec keeps its own timeout. It is a function because the base
// class needs the finished config in the constructor's initializer list.
QueryListConfig TradeWithTimeout(QueryListConfig c)
{
    c.statementTimeout = ReportQueryTimeout;
    return c;
}

} // namespace

// Four alternative conditions, told apart only by their position in the list. For a document of
// 100 with 40 settled and no SYDate, the first fails (something is settled), the second holds (60
// is left), the third holds and the fourth fails. The third and fourth are exact opposites, and a
// missing amount counts as 0. With nothing settled, both the first and the second hold.
QStringList TradeMoneyStateFragments()
{
    return {QStringLiteral(" and coalesce(a.SYmoneys, 0) = 0 and coalesce(a.DJMoneys, 0) <> 0 "),
            QStringLiteral(" and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0 and coalesce(a.DJMoneys, 0) <> 0 "),
            QStringLiteral(" and a.SYDate is null and coalesce(a.DJMoneys, 0) <> 0"),
            QStringLiteral(" and (a.SYDate is not null or coalesce(a.DJMoneys, 0) = 0) ")};
}

QList<GridColumn> TradeQueryColumns(const TradeListWords& w, const QList<std::pair<QString, GridColumn>>& more)
{
    // The word in w.money is set into several headings: with 收, the pattern 已%1金额 becomes 已收金额.
    QList<GridColumn> columns{{QStringLiteral("InOutDate"), w.date, 120},
                              {QStringLiteral("InOutNo"), w.number, 110},
                              {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                              {QStringLiteral("ClientName"), w.partner, 100},
                              {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                              {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                              {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                              {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                              {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                              {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                              {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                              {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                              {QStringLiteral("GoodsState"), QStringLiteral("商品状态"), 60},
                              {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
                              {QStringLiteral("SalePrice"), QStringLiteral("单价"), 70},
                              {QStringLiteral("Moneyes"), QStringLiteral("金额"), 80},
                              {QStringLiteral("Notes"), QStringLiteral("说明"), 100},
                              {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 110},
                              {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                              {QStringLiteral("SellManName"), w.responsible, 60},
                              {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                              {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                              {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                              {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                              {QStringLiteral("OldInOutNo"), w.source, 110},
                              {QStringLiteral("UserName"), w.contact, 80},
                              {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                              {QStringLiteral("UserAddress"), w.address, 150},
                              {QStringLiteral("SonghuoDate"), w.delivery, 120},
                              {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                              {QStringLiteral("SYmoneys"), QStringLiteral("已%1金额").arg(w.money), 80},
                              {QStringLiteral("WKmoneys"), QStringLiteral("未%1金额").arg(w.money), 80},
                              {QStringLiteral("NextSkDate"), QStringLiteral("约定%1款日期").arg(w.money), 120},
                              {QStringLiteral("SYDate"), QStringLiteral("全款日期"), 120},
                              {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    // Each extra column goes directly behind the field it names, which may be one added by an
    // earlier entry. Two entries naming the same field end up in reverse: X and then Y after
    // Amount gives Amount, Y, X.
    for (const auto& [after, column] : more) {
        qsizetype at = 0;
        while (at < columns.size() && columns.at(at).field != after)
            ++at;
        // The named field must exist. If the search ran off the end, at + 1 would lie beyond the
        // last valid insert position.
        Q_ASSERT(at < columns.size());
        columns.insert(at + 1, column);
    }
    return columns;
}

QList<FilterOption> TradeQueryDateKinds(const TradeListWords& w)
{
    return {{w.date, QStringLiteral("a.InOutDate")},
            {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
            {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
            {w.delivery, QStringLiteral("a.SonghuoDate")},
            {QStringLiteral("约定%1款日期").arg(w.money), QStringLiteral("a.NextSkDate")},
            {QStringLiteral("全款日期"), QStringLiteral("a.SYDate")}};
}

QList<FilterControl> TradeQueryDateRanges(const QList<FilterOption>& kinds)
{
    using F = FilterControl;
    // Both ranges offer the same date kinds but need control names of their own. showEvent looks
    // up CBDate1 by name to tick the first range.
    return {F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                          QStringLiteral("InOutDate2")},
                         QStringLiteral("制单日期"), kinds, 0),
            F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                          QStringLiteral("InOutDate4")},
                         QStringLiteral("制单日期"), kinds, 2)};
}

// The base class is initialised before m_spec, so spec.list is still intact when it is copied, and
// only then is the spec moved into the member.
TFrmTradeDocumentQuery::TFrmTradeDocumentQuery(TradeQuerySpec spec, QWidget* parent)
    : TFrmQueryList(TradeWithTimeout(spec.list), parent), m_spec(std::move(spec))
{
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDetail = Toolbar->addButton(QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    // These stay off until showEvent has read the operator's rights.
    BtnModify->setEnabled(false);
    BtnDetail->setEnabled(false);
    BtnPrint->setEnabled(false);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmTradeDocumentQuery::ModifyClick);
    connect(BtnDetail, &QToolButton::clicked, this, &TFrmTradeDocumentQuery::DetailClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmTradeDocumentQuery::PrivilegePrintClick);
    if (auto* kind = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CBpenson"))))
        kind->setPlaceholderText(QStringLiteral("责任人"));
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this position in viewport coordinates, hence the mapping through
    // the viewport and not the grid itself.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    // a split source stands for nothing any more: its pieces take the steps
    auto live = [this] { return !(currentFlags() & dsSuperseded); };
    ActCheck = addOperation(m_spec.check, [this, live] {
        // Comparing both bits with dsPrinted asks for printed and not yet approved: neither bit
        // set fails, and so do both together.
        return live() && (currentFlags() & (dsPrinted | dsChecked)) == dsPrinted;
    });
    // A return can start only from an approved document, and only from the kind that this return
    // takes back.
    ActReturn = addOperation(m_spec.giveBack.op, [this] {
        return (currentFlags() & dsChecked) && currentKind() == m_spec.giveBack.source;
    });
    // These have no condition on the flags; the right, the operation's own takes test and its
    // routine's registration still decide in updateRowButtons.
    for (const TradeRowOperation& op : m_spec.more)
        addOperation(op, [] { return true; });
    // Asks only that the document is not a split source, so printed and approved documents pass
    // here although BtnModify is closed to them.
    ActPrivEdit = addOperation(m_spec.privilegedEdit, live);
    PopupMenu->addSeparator();
    // Kept out of m_operations because it has its own flag rule and its own handler. It is made
    // last, and updateRowButtons returns early while it is null.
    ActPrivDelete = PopupMenu->addAction(QStringLiteral("特权删除"), this, &TFrmTradeDocumentQuery::PrivilegedDeleteClick);
    ActPrivDelete->setEnabled(false);
}

QAction* TFrmTradeDocumentQuery::addOperation(const TradeRowOperation& op, std::function<bool()> state)
{
    QAction* action = PopupMenu->addAction(op.text);
    action->setEnabled(false);
    // The right starts as false and is filled in by the first showEvent, so an operation cannot be
    // enabled before then.
    m_operations.append({op, std::move(state), action, false});
    // The handler holds copies of action and op, not a reference into m_operations, whose elements
    // may move as more are appended.
    connect(action, &QAction::triggered, this, [this, action, op] {
        runForRow(action, [&] {
            const int key = currentKey();
            // A routine takes precedence: op.open is called only when no routine is named. The key
            // is read at the click, so it belongs to the row current at that moment.
            if (!op.routine.isEmpty())
                Openers::open(op.routine, {QString::number(key), QStringLiteral("0"), QStringLiteral("1")});
            else if (op.open)
                op.open(key);
        });
    });
    return action;
}

// Call this before the form is shown: the first showEvent turns the mode into a locked approval
// choice and does not look at it again.
void TFrmTradeDocumentQuery::setPickerMode(int mode)
{
    m_pickerMode = mode;
    setPicking(true, QStringLiteral("InOutNo"), QStringLiteral("请选择一张出库单！"));
}

void TFrmTradeDocumentQuery::lockChoice(const QString& name, int index)
{
    // The name must be that of a combo box on the panel. Disabling it afterwards keeps the
    // picker's list restricted to the chosen state.
    auto* combo = qobject_cast<QComboBox*>(Panel->control(name));
    combo->setCurrentIndex(index);
    combo->setEnabled(false);
}

QString TFrmTradeDocumentQuery::logModule() const
{
    return m_spec.list.caption;
}

QString TFrmTradeDocumentQuery::enterRemark() const
{
    return QStringLiteral("进入") + m_spec.list.caption;
}

void TFrmTradeDocumentQuery::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // The base class handles every show; what follows runs once, so the rights are read a single
    // time for the life of the form.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_rightPrint = HasRight(m_spec.rights.print);
    m_rightDetail = HasRight(m_spec.rights.detail);
    m_rightDelete = HasRight(m_spec.rights.remove);
    // Taken by reference, so that the right is written into the stored operation and not into a
    // copy.
    for (RowOperation& op : m_operations)
        op.right = HasRight(op.op.right);
    for (const TradeKindEntry& entry : m_spec.entries)
        m_modifyRights.append({entry.kind, HasRight(entry.right)});
    // The detail button follows the right alone and updateRowButtons leaves it as it is, so
    // DetailClick has to check for a row itself.
    BtnDetail->setEnabled(m_rightDetail);
    if (auto* first = qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBDate1"))))
        first->setChecked(true);
    // the cost columns follow the cost right, also after a column choice
    DBGrid1->setWithheldFields(DM_data->RightCostPrice ? QStringList() : TradeCostFields);
    // Mode 100 selects entry 4 and a negative mode falls back to 0; otherwise the mode is the
    // index itself, so mode 2 selects entry 2.
    if (isPicking())
        lockChoice(m_spec.approvalChoice, m_pickerMode == 100 ? 4 : std::max(m_pickerMode, 0));
    prepareShown();
    // Needs the rights read above, and runs last so that the buttons fit the state the list is in
    // after prepareShown.
    updateRowButtons();
}

QString TFrmTradeDocumentQuery::linesDesign(const TradeQuerySpec& spec)
{
    return TradeLinesDesign(spec.side);
}

// Builds the whole statement without a window. The operator's scopes are added whatever the panel
// contributes, so a filter can narrow the result but not widen it beyond them.
SqlCondition TFrmTradeDocumentQuery::statementOf(const TradeQuerySpec& spec,
                                                 const std::function<void(FilterBuilder&)>& panel)
{
    FilterBuilder f(TradeKindCondition(spec.side.kinds));
    // The function may be empty, meaning no filters; calling an empty std::function would throw.
    if (panel)
        panel(f);
    f.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(spec.side.partners, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
    // the key and line keep a document's lines together and in their order
    return f.appended(linesDesign(spec), QStringLiteral(" ORDER BY a.InOutDate DESC, a.InOutRecnum, b.MXRecNum"));
}

SqlCondition TFrmTradeDocumentQuery::statement() const
{
    // The lead conditions go in before the panel's, and statementOf adds the scopes after both.
    return statementOf(m_spec, [this](FilterBuilder& f) {
        appendLeadConditions(f);
        Panel->appendConditions(f);
    });
}

QString TFrmTradeDocumentQuery::sumsText() const
{
    return QStringLiteral("数量：") + money(fieldSum(QStringLiteral("Amount"))) + QStringLiteral("  金额：")
           + money(fieldSum(QStringLiteral("Moneyes")));
}

// Callers treat a key of 0 or less as no current row.
int TFrmTradeDocumentQuery::currentKey() const
{
    return current(QStringLiteral("InOutRecnum")).toInt();
}

int TFrmTradeDocumentQuery::currentFlags() const
{
    return current(QStringLiteral("InOutFlags")).toInt();
}

int TFrmTradeDocumentQuery::currentKind() const
{
    return current(QStringLiteral("InOutType")).toInt();
}

void TFrmTradeDocumentQuery::updateRowButtons()
{
    if (!ActPrivDelete)  // not yet made
        return;
    const bool row = currentKey() > 0;
    const int flags = currentFlags();
    // True when the row's kind is among those the spec lists; the privileged print requires it.
    bool listed = false;
    for (const auto& kind : m_spec.side.kinds)
        listed = listed || kind.first == currentKind();
    // a split source takes no step (its pieces do), a split piece is not deleted
    const bool superseded = flags & dsSuperseded;
    // This is a reprint, so the document must have been printed already.
    BtnPrint->setEnabled(row && (flags & dsPrinted) && !superseded && listed && m_rightPrint);
    // A document that is merely printed can still be deleted; being approved, split, or a piece of
    // a split each rules it out.
    ActPrivDelete->setEnabled(row && !(flags & (dsChecked | dsSuperseded | dsSplitPiece)) && m_rightDelete);
    // All conditions must hold together. An operation without a takes test passes that part, and
    // one that names a routine also needs that routine to be registered with Openers.
    for (const RowOperation& op : m_operations)
        op.action->setEnabled(row && op.right && op.state() && (!op.op.takes || op.op.takes(*this))
                              && (op.op.routine.isEmpty() || Openers::isRegistered(op.op.routine)));
    // with the approval step (parameter 32) a document is open until approved
    const bool open = !(flags & (DM_data->SysParams[32] != 0 ? dsChecked : dsPrinted));
    bool modifyRight = false;
    // The right belongs to the document's kind, so it can change from row to row. Before the first
    // show the list is empty and the button stays off.
    for (const auto& [kind, right] : m_modifyRights)
        modifyRight = modifyRight || (kind == currentKind() && right);
    BtnModify->setEnabled(row && !superseded && open && modifyRight);
}

void TFrmTradeDocumentQuery::ModifyClick()
{
    runForRow(BtnModify, [this] {
        // The row's kind chooses the form to open; an entry without an opener is passed over.
        for (const TradeKindEntry& entry : m_spec.entries)
            if (entry.kind == currentKind() && entry.open)
                entry.open(currentKey());
    });
}

void TFrmTradeDocumentQuery::DetailClick()
{
    const int key = currentKey();
    // Checked here because the button can be enabled while the list has no current row.
    if (!m_rightDetail || key <= 0)
        return;
    // A detail handler set on the form replaces the standard detail window.
    if (m_detail)
        m_detail(key);
    else
        ShowInOutDetail(key);
}

void TFrmTradeDocumentQuery::PrivilegePrintClick()
{
    // The state is worked out afresh at the click, so the test below does not rest on what was
    // enabled earlier.
    updateRowButtons();
    if (!BtnPrint->isEnabled())
        return;
    PrivilegeReprint(this, currentKey(), false);
}

void TFrmTradeDocumentQuery::PrivilegedDeleteClick()
{
    // Same renewed check as for the privileged print, made before the user is asked to confirm.
    updateRowButtons();
    if (!ActPrivDelete || !ActPrivDelete->isEnabled())
        return;
    const QString title = QStringLiteral("系统提示");
    if (ShowMessage(QStringLiteral("数据删除后不能恢复,是否确定删除?"), title, MsgIcon::Question, MsgButtons::YesNo)
        != IDYES)
        return;
    // the document as the list read it: one changed since is refused
    const StepOutcome out = m_spec.remove({currentKey(), current(RowVersionField).toString()}, currentKind());
    // Only a completed deletion reaches the system log, with the document number the step
    // reported.
    if (out.done())
        write_sys_log(DM_data->LoginUserID, m_spec.list.caption, m_spec.deleteLogText + out.number);
    // A failure is logged as an error as well as shown; a refusal is an ordinary answer and is
    // only shown, with the information icon.
    if (out.status == StepOutcome::Failed)
        LogIgnoredError(out.error, metaObject()->className(), out.message);
    if (!out.done())
        ShowMessage(out.message, title, out.status == StepOutcome::Refused ? MsgIcon::Information : MsgIcon::Error);
    // The list is read again after a refusal or failure too, since the document may have changed
    // since the list was loaded.
    QueryClick();
}

// Returns the number chosen, or an empty string when the form is closed without a choice.
QString PickTradeDocument(TFrmTradeDocumentQuery* form, int mode)
{
    form->setPickerMode(mode);
    QString number;
    // Capturing the local by reference works because exec returns only after the form has closed,
    // so number is still alive whenever a pick arrives during it.
    QObject::connect(form, &TFrmQueryList::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}

void PrivilegeReprint(QWidget* parent, int key, bool renderFirst)
{
    // The output is chosen before anything is done to the document; without a choice the function
    // ends with no further message.
    const std::optional<PrintOutput> output = ChoosePrintOutput(parent, NoPrinterRefusal);
    if (!output)
        return;
    const StockMovements::Reprint r = StockMovements::reprint(DM_data->db(), key, renderFirst, *output);
    const QString failure = QStringLiteral("打印出错！\n");
    // A refusal is told apart from an error first, since it carries its own message. Success is
    // reported only when a file was written, naming that file; otherwise nothing is shown.
    if (r.refused)
        ShowMessage(r.message, QStringLiteral("系统提示"), MsgIcon::Warning);
    else if (!r.done)
        ShowError(r.message.isEmpty() ? failure.trimmed() : failure + r.message);
    else if (!r.printedFile.isEmpty())
        ShowMessage(PdfWrittenText(r.printedFile), QStringLiteral("系统提示"), MsgIcon::Information);
}
