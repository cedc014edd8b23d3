/*
 * Lists received and issued invoices and runs the work on them: import, add, edit, delete, print,
 * reconcile and void. The base list gets its columns and filters from a configuration, and
 * statement() turns the filter panel into the query. Work on the current row goes through
 * singleStep() and work on marked rows through RunInvoiceBatch(); both leave the writing to
 * Invoices and read the list again after success. Rights are applied at the first show and, for
 * the buttons that depend on a row, in updateRowButtons(). The import dialog at the end only
 * supplies fields, texts and a sink to its base class.
 */
#include "accounts/UntFinInvoiceInOut.h"

#include "accounts/UntInvoiceInOutEdit.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ModuleForm.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace {

// These ids go to HasRight(), and rightsAsked() has to list each of them, so a new one belongs in
// both places. Voiding and its reversal have no separate batch right: RightVoid and RightUnvoid
// cover the single and the batch items.
enum Right {
    RightAdd = 501601, RightEdit = 501602, RightDelete = 501603, RightPrint = 501604, RightBatchDelete = 501605,
    RightBatchPrint = 501606, RightBatchReconcile = 501607, RightBatchUndo = 501608, RightVoid = 501609,
    RightUnvoid = 501610
};

// Identifies an invoice for the marks, the current row and the batches. It is not among the
// configured columns, yet the list query has to return it, or no row counts as chosen.
const QString Key = QStringLiteral("Recnum");

// A free function, because the base constructor needs the configuration before any member of the
// form exists.
QueryListConfig InvoiceListConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFinInvoiceInOut");
    c.caption = InvoiceModule;
    c.filters = InvoiceFilters();
    // the first range ticked: the first 查询 reads today's invoices, not the register
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    c.panelHeight = 125;
    // The names on the left must match the fields of the list query. Code below also reads
    // ZuofeiDate, SumMoneys and InvoiceCode by name, so renaming one here is not enough.
    c.columns = {{QStringLiteral("Mark"), QStringLiteral("选择"), 36},
                 {QStringLiteral("InoutName"), QStringLiteral("收开票"), 50},
                 {QStringLiteral("TypeName"), QStringLiteral("发票类型"), 70},
                 {QStringLiteral("InvoiceDate"), QStringLiteral("发票日期"), 120},
                 {QStringLiteral("InvoiceCode"), QStringLiteral("发票号"), 110},
                 {QStringLiteral("YewuCode"), QStringLiteral("业务单号"), 110},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 120},
                 {QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
                 {QStringLiteral("SumMoneys"), QStringLiteral("发票金额"), 90},
                 {QStringLiteral("InputManName"), QStringLiteral("操作员"), 70},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印员"), 70},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60},
                 {QStringLiteral("DuizhangManName"), QStringLiteral("对账员"), 70},
                 {QStringLiteral("DuizhangDate"), QStringLiteral("对账日期"), 120},
                 {QStringLiteral("ZuofeiManName"), QStringLiteral("作废人员"), 70},
                 {QStringLiteral("ZuofeiDate"), QStringLiteral("作废日期"), 120},
                 {QStringLiteral("Notes"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_FinInvoiceInOutCX");
    c.exportTitle = QStringLiteral("账务明细表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}

} // namespace

// Each filter ties a control to a column of the table aliased "a", so the list query must keep
// that alias. The ready-made conditions begin with " and " because they are appended to a where
// clause that already exists. Some control names are used elsewhere as plain strings: CBSK and
// CBFK in statement(), CBZhidan in the configuration.
QList<FilterControl> InvoiceFilters()
{
    using F = FilterControl;
    // Shared by both date ranges, so two dates can be limited at once, such as the invoice date in
    // one and the printing date in the other.
    const QList<FilterOption> dateKinds{{QStringLiteral("发票日期"), QStringLiteral("a.InvoiceDate")},
                                        {QStringLiteral("制单日期"), QStringLiteral("a.InputDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("对账日期"), QStringLiteral("a.DuizhangDate")},
                                        {QStringLiteral("作废日期"), QStringLiteral("a.ZuofeiDate")}};
    // In the choice filters, texts and conditions pair up by position: the third text, 未对账, takes
    // the third condition, "DuizhangDate is null". Adding or moving one means doing the same in
    // the other list. InvoiceTypeTexts() likewise has to keep the order of types 0, 1 and 2.
    return {
        F::check(QStringLiteral("CBSK"), QStringLiteral("收到"), true),
        F::check(QStringLiteral("CBFK"), QStringLiteral("开出"), true),
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("日期"), dateKinds, 1),
        F::person(QStringLiteral("ZDMan"), QStringLiteral("CBPenson"),
                  {{QStringLiteral("制单员 "), QStringLiteral("a.InputMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                   {QStringLiteral("对账员"), QStringLiteral("a.DuizhangMan")},
                   {QStringLiteral("作废员"), QStringLiteral("a.ZuofeiMan")}},
                  0, [](QComboBox* box) { SelectPerson(box); }),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("单据情况"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未对账"), QStringLiteral("已对账"),
                   QStringLiteral("未作废"), QStringLiteral("已作废")},
                  {QStringLiteral(" and a.PrintDate is null"), QStringLiteral(" and a.PrintDate is not null"),
                   QStringLiteral(" and a.DuizhangDate is null"), QStringLiteral(" and a.DuizhangDate is not null"),
                   QStringLiteral(" and a.ZuofeiDate is null"), QStringLiteral(" and a.ZuofeiDate is not null")}),
        F::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"), sckDepartments, {},
                  [](QComboBox* box) { SelectDepartment(box); }),
        F::master(QStringLiteral("ClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"), sckPartners, {},
                  [](QComboBox* box) { SelectPartner(box, 200); }),
        F::text(QStringLiteral("InvoiceCode"), QStringLiteral("发票编号"), QStringLiteral("a.InvoiceCode")),
        F::text(QStringLiteral("YewuCode"), QStringLiteral("业务单号"), QStringLiteral("a.YewuCode")),
        F::text(QStringLiteral("Summary"), QStringLiteral("摘    要"), QStringLiteral("a.Summary")),
        F::text(QStringLiteral("UserName"), QStringLiteral("客户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("Notes"), QStringLiteral("备    注"), QStringLiteral("a.Notes")),
        F::choice(QStringLiteral("CBType"), QStringLiteral("发票类型"), InvoiceTypeTexts(),
                  {QStringLiteral(" and a.InvoiceType = 0 "), QStringLiteral(" and a.InvoiceType = 1 "),
                   QStringLiteral(" and a.InvoiceType = 2 ")}),
    };
}

QList<int> TFrmFinInvoiceInOut::rightsAsked() const
{
    return {RightAdd,        RightEdit,           RightDelete,    RightPrint, RightBatchDelete,
            RightBatchPrint, RightBatchReconcile, RightBatchUndo, RightVoid,  RightUnvoid};
}

TFrmFinInvoiceInOut::TFrmFinInvoiceInOut(QWidget* parent) : TFrmQueryList(InvoiceListConfig(), parent)
{
    ButtonAddDao = Toolbar->addButton(QStringLiteral("ButtonAddDao"), QStringLiteral("导入"));
    ButtonAdd = Toolbar->addButton(QStringLiteral("ButtonAdd"), QStringLiteral("新增"));
    ButtonEdit = Toolbar->addButton(QStringLiteral("ButtonEdit"), QStringLiteral("修改"));
    ButtonDel = Toolbar->addButton(QStringLiteral("ButtonDel"), QStringLiteral("删除"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    // Marks are kept by Recnum, the key that RunInvoiceBatch() gets back from markedKeys().
    enableMarks(Key);
    // one menu on the tool bar and on the grid: a hidden item is gone from both
    MoreMenu = new QMenu(this);
    MoreMenu->setObjectName(QStringLiteral("MoreMenu"));
    const auto item = [this](const char* name, const QString& text) {
        QAction* a = MoreMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    NBatchPrint = item("NBatchPrint", QStringLiteral("批量打印"));
    NBatchReconcile = item("NBatchReconcile", QStringLiteral("批量对账"));
    NBatchUndo = item("NBatchUndo", QStringLiteral("批量反对账"));
    NVoid = item("NVoid", QStringLiteral("作废"));
    NUnvoid = item("NUnvoid", QStringLiteral("反作废"));
    NBatchVoid = item("NBatchVoid", QStringLiteral("批量作废"));
    NBatchUnvoid = item("NBatchUnvoid", QStringLiteral("批量反作废"));
    NBatchDelete = item("NBatchDelete", QStringLiteral("批量删除"));
    RzToolButton3 = Toolbar->addButton(QStringLiteral("RzToolButton3"), QStringLiteral("更多操作"));
    RzToolButton3->setMenu(MoreMenu);
    // The button has no action of its own, so a plain click opens the menu at once.
    RzToolButton3->setPopupMode(QToolButton::InstantPopup);
    // Without this policy the grid does not emit the signal connected next. The position it gives
    // is relative to the viewport, so it is mapped from there and not from the grid's frame.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MoreMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
    connect(BtnClear, &QToolButton::clicked, Panel, &TQueryFilterPanel::clearConditions);
    BtnFull = Toolbar->addButton(QStringLiteral("RzToolButton5"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);

    connect(ButtonAddDao, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::ButtonAddDaoClick);
    connect(ButtonAdd, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::ButtonAddClick);
    connect(ButtonEdit, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::ButtonEditClick);
    connect(ButtonDel, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::ButtonDelClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::BtnPrintClick);
    connect(NVoid, &QAction::triggered, this, &TFrmFinInvoiceInOut::VoidClick);
    connect(NUnvoid, &QAction::triggered, this, &TFrmFinInvoiceInOut::UnvoidClick);
    // The batch items share one routine and differ only in the operation they pass.
    connect(NBatchPrint, &QAction::triggered, this, [this] { RunInvoiceBatch(InvoiceOp::Print); });
    connect(NBatchReconcile, &QAction::triggered, this, [this] { RunInvoiceBatch(InvoiceOp::Reconcile); });
    connect(NBatchUndo, &QAction::triggered, this, [this] { RunInvoiceBatch(InvoiceOp::UndoReconcile); });
    connect(NBatchVoid, &QAction::triggered, this, [this] { RunInvoiceBatch(InvoiceOp::Void); });
    connect(NBatchUnvoid, &QAction::triggered, this, [this] { RunInvoiceBatch(InvoiceOp::Unvoid); });
    connect(NBatchDelete, &QAction::triggered, this, [this] { RunInvoiceBatch(InvoiceOp::Delete); });
    // The editor is held as a function taking a Recnum, with 0 standing for a new invoice.
    // window() is asked at each call, since the form's top-level window may change after
    // construction.
    m_editor = [this](int recnum) { ShowInvoiceEdit(recnum, window()); };
    // Gives the row buttons a correct state before any query has run, when there is no invoice to
    // work on.
    updateRowButtons();
}

QString TFrmFinInvoiceInOut::enterRemark() const
{
    return QStringLiteral("进入发票管理");
}

void TFrmFinInvoiceInOut::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // The rights are applied once per form; later shows leave the buttons as they are.
    if (m_rightsSet)
        return;
    m_rightsSet = true;
    ButtonAdd->setEnabled(HasRight(RightAdd));
    ButtonAddDao->setEnabled(HasRight(RightAdd));
    // A batch item without its right disappears, while the single items stay visible and are only
    // disabled, because their state also changes with the row.
    NBatchDelete->setVisible(HasRight(RightBatchDelete));
    NBatchPrint->setVisible(HasRight(RightBatchPrint));
    NBatchReconcile->setVisible(HasRight(RightBatchReconcile));
    NBatchUndo->setVisible(HasRight(RightBatchUndo));
    NBatchVoid->setVisible(HasRight(RightVoid));
    NBatchUnvoid->setVisible(HasRight(RightUnvoid));
    updateRowButtons();
}

SqlCondition TFrmFinInvoiceInOut::statement() const
{
    // The two direction ticks are passed as arguments. The panel's other filters are added through
    // the callback, so listStatement() decides where in the query they go.
    return Invoices::listStatement(Panel->isTicked(QStringLiteral("CBSK")), Panel->isTicked(QStringLiteral("CBFK")),
                                   [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmFinInvoiceInOut::sumsText() const
{
    return QStringLiteral("金额:") + money(fieldSum(QStringLiteral("SumMoneys")));
}

QString TFrmFinInvoiceInOut::totalText(int shown) const
{
    return QStringLiteral("合计:") + QString::number(shown);
}

QColor TFrmFinInvoiceInOut::memberRowColor(const GridModel* model, const QVector<QVariant>& row) const
{
    // A voided invoice is drawn in purple. fieldIndex() gives a negative number for a missing
    // column, so it is tested before the row is read. The invalid QColor means that the row gets
    // no colour of its own.
    const int field = model->fieldIndex(QStringLiteral("ZuofeiDate"));
    return field >= 0 && !row.value(field).isNull() && row.value(field).isValid() ? QColor(0x80, 0x00, 0x80) : QColor();
}

bool TFrmFinInvoiceInOut::currentIsVoid() const
{
    // False both for a live invoice and for no current row, so callers that need a row have to
    // test for one themselves.
    const QVariant date = current(QStringLiteral("ZuofeiDate"));
    return date.isValid() && !date.isNull();
}

// Sets the buttons from the current row, its void state and the rights. With all rights, a live
// invoice allows everything but 反作废. A voided one blocks editing and 作废 and allows 反作废, while
// deleting and printing stay possible.
void TFrmFinInvoiceInOut::updateRowButtons()
{
    const bool row = current(Key).isValid();
    const bool isVoid = currentIsVoid();
    ButtonEdit->setEnabled(row && !isVoid && HasRight(RightEdit));
    ButtonDel->setEnabled(row && HasRight(RightDelete));
    BtnPrint->setEnabled(row && HasRight(RightPrint));
    NVoid->setEnabled(row && !isVoid && HasRight(RightVoid));
    NUnvoid->setEnabled(row && isVoid && HasRight(RightUnvoid));
}

void TFrmFinInvoiceInOut::requery()
{
    // Before the user's first query the list stays empty, so adding or importing an invoice
    // doesn't start a query that nobody asked for.
    if (isQueried())
        QueryClick();
}

void TFrmFinInvoiceInOut::ButtonAddDaoClick()
{
    // The slot is public and can be called without the button, so the right is tested here as
    // well.
    if (!HasRight(RightAdd))
        return;
    ModalHost::exec(new TFrmInvoiceDataInPut, window());
    requery();
}

void TFrmFinInvoiceInOut::ButtonAddClick()
{
    if (!HasRight(RightAdd))
        return;
    // 0 opens the editor on a new invoice; ButtonEditClick() passes the Recnum of the current one.
    m_editor(0);
    requery();
}

void TFrmFinInvoiceInOut::ButtonEditClick()
{
    // The button's state already combines row, void state and right, so testing it repeats all
    // three conditions.
    if (!ButtonEdit->isEnabled())
        return;
    m_editor(current(Key).toInt());
    requery();
}

void TFrmFinInvoiceInOut::ButtonDelClick()
{
    if (!ButtonDel->isEnabled())
        return;
    if (AskYesNo(QStringLiteral("数据删除后不能恢复,是否确定删除?")) != IDYES)
        return;
    // With no success text singleStep() stays silent, and the refreshed list shows the result.
    singleStep(InvoiceOp::Delete, {});
}

void TFrmFinInvoiceInOut::BtnPrintClick()
{
    if (!BtnPrint->isEnabled())
        return;
    singleStep(InvoiceOp::Print, {});
}

void TFrmFinInvoiceInOut::VoidClick()
{
    // A disabled item stops the step, except on an invoice that is already void: that one goes on,
    // and the answer comes from Invoices::step().
    if (!NVoid->isEnabled() && !currentIsVoid())
        return;
    singleStep(InvoiceOp::Void, QStringLiteral("作废成功!"));
}

void TFrmFinInvoiceInOut::UnvoidClick()
{
    // Only the row and the right are tested here. An invoice that isn't void still reaches
    // Invoices::step(), which gives the answer.
    if (!current(Key).isValid() || !HasRight(RightUnvoid))
        return;
    singleStep(InvoiceOp::Unvoid, QStringLiteral("反作废成功!"));
}

// Runs one operation on the current row and reports the outcome. The list is read again only after
// success, so a refusal or an error leaves the rows and the cursor in place.
void TFrmFinInvoiceInOut::singleStep(InvoiceOp op, const QString& done)
{
    const QVariant key = current(Key);
    if (!key.isValid())
        return;
    const InvoiceStepResult result = Invoices::step(DM_data->db(), op, key.toInt(), DM_data->LoginUserID);
    // Tested before ok, because a refusal carries its own wording and is shown as information,
    // whereas a failure gets a prefix and a warning icon.
    if (!result.refusal.isEmpty()) {
        ShowMessage(result.refusal, QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (!result.ok) {
        ShowMessage(QStringLiteral("操作失败：") + result.message, QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    if (!done.isEmpty())
        ShowMessage(done, QStringLiteral("系统提示"), MsgIcon::Information);
    requery();
}

void TFrmFinInvoiceInOut::RunInvoiceBatch(InvoiceOp op)
{
    const QList<int> keys = markedKeys();
    // Also settles that a query has run, which is why the refresh after the batch can call
    // QueryClick() directly instead of requery().
    if (!isQueried() || keys.isEmpty()) {
        ShowMessage(QStringLiteral("请选择单据后批量操作！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // Maps each marked Recnum to its trimmed invoice number, so the batch has the number users
    // know next to the internal key. It is read from the grid now, because the refresh below
    // replaces the rows.
    QHash<int, QString> numbers;
    const GridModel* m = DBGrid1->gridModel();
    for (int r : markedRows())
        numbers.insert(m->value(r, m->fieldIndex(Key)).toInt(),
                       m->value(r, m->fieldIndex(QStringLiteral("InvoiceCode"))).toString().trimmed());
    const PaymentBatchResult result = Invoices::batch(DM_data->db(), op, keys, DM_data->LoginUserID, numbers);
    // On failure the list is not read again, so the user still sees the rows the batch was started
    // on.
    if (!result.ok) {
        ShowMessage(result.message, QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    QueryClick();
    ShowMessage(QStringLiteral("批量处理成功！"), QStringLiteral("系统提示"), MsgIcon::Information);
}

TFrmInvoiceDataInPut::TFrmInvoiceDataInPut(QWidget* parent) : TFrmImportDialog(parent)
{
    setObjectName(QStringLiteral("FrmInvoiceDataInPut"));
    setCaption(QStringLiteral("发票导入"));
    setFields(Invoices::importFields());
    // The dialog takes ownership of the store. The name keeps the column mapping of invoice
    // imports under its own entry.
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("InvoiceImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、发票类型、收开类型按名称对应，往来单位、经办人按编号或名称对应，部门按名称对应"),
              QStringLiteral("2、已有的发票单号不导入")});
}

std::unique_ptr<ImportSink> TFrmInvoiceDataInPut::createSink(const QList<ImportField>&)
{
    // The sink doesn't depend on the mapped fields, so the argument is left unnamed. It takes the
    // login user at the moment it is created.
    return std::make_unique<Invoices::InvoiceImportSink>(DM_data->LoginUserID);
}
