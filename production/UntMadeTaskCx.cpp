/*
 * Runs the production query form: a list of orders, two lower pages for the current order, and
 * buttons and a menu that open other forms for it. The constructor builds the controls disabled;
 * the first show collects the user's rights, withholds cost columns and locks the filters of a
 * picker. After that, updateRowButtons combines those rights with the state of the current row to
 * decide what is enabled, and the click handlers rely on that result. The same form also works as
 * a modal order picker through PickProductionOrder, where a mode number fixes part of the filter
 * both in the panel and in the SQL.
 */
#include "production/UntMadeTaskCx.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/PictureViewer.h"
#include "production/ApprovedOrderPages.h"
#include "production/UntRepChangeEdit.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/ListToolbar.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

const int CostColumnsRight = 201402;
// Columns are withheld by field name, so these must match the names used in OrderColumns. They are
// withheld from users without right 201402.
const QStringList CostFields = {QStringLiteral("CBHSManName"), QStringLiteral("CBHSDate"), QStringLiteral("CBMoneys"),
                                QStringLiteral("CLCB"),        QStringLiteral("GSCB"),     QStringLiteral("YSCB"),
                                QStringLiteral("OTCB"),        QStringLiteral("OTCB2"),    QStringLiteral("OTCB3")};

// The names under which the order forms are registered with Openers. updateRowButtons tests them
// and openOrder calls them, so both must use the same text.
const QString ProductionOrderRoutine = QStringLiteral("ShowProductionOrder");
const QString OutsourcingOrderRoutine = QStringLiteral("ShowOutsourcingOrder");

// Fields are told apart by name and not by caption: OTCB2 and OTCB3 share the caption 其他成本.
QList<GridColumn> OrderColumns()
{
    return {GridColumnOf("InOutDate", "制单日期", 120),      GridColumnOf("InOutNo", "生产单号", 110),
            GridColumnOf("SelfCode", "商品编号", 100),       GridColumnOf("GoodsName", "商品名称", 120),
            GridColumnOf("Model", "型号", 80),               GridColumnOf("Style", "规格", 80),
            GridColumnOf("MadeNumber", "生产数量", 60),      GridColumnOf("SuccNumber", "已完成数", 60),
            GridColumnOf("BanCengNumber", "半成品数", 60),   GridColumnOf("MadePrice", "生产单价", 70),
            GridColumnOf("DJMoneys", "单据金额", 80),        GridColumnOf("SYmoneys", "已收金额", 80),
            GridColumnOf("StoreName", "库房", 80),           GridColumnOf("ClientName", "门店|委托单位", 100),
            GridColumnOf("DepartName", "部门", 80),          GridColumnOf("UserName", "用户姓名", 80),
            GridColumnOf("UserTele", "联系电话", 90),        GridColumnOf("UserAddress", "联系地址", 150),
            GridColumnOf("OldInOutNo", "计划单号", 110),     GridColumnOf("DesignCode", "设计单号", 110),
            GridColumnOf("MadeBaoCode", "报价单号", 110),    GridColumnOf("BeginDate", "开始日期", 90),
            GridColumnOf("EndDate", "结束日期", 90),         GridColumnOf("SellManName", "总负责人", 60),
            GridColumnOf("SafeManName", "总安全员", 60),     GridColumnOf("MassManName", "总质检员", 60),
            GridColumnOf("ZDManName", "制单人", 60),         GridColumnOf("PrintManName", "打印人", 60),
            GridColumnOf("PrintDate", "打印日期", 120),      GridColumnOf("CheckManName", "审核人", 60),
            GridColumnOf("CheckDate", "审核日期", 120),      GridColumnOf("Notes", "备注", 150),
            GridColumnOf("SYDate", "全款日期", 90),          GridColumnOf("NextSkDate", "下次付款日期", 90),
            GridColumnOf("NexCkeckDate", "下次巡检日期", 90), GridColumnOf("SuccEndDate", "完工日期", 120),
            GridColumnOf("SuccEndManName", "完工人员", 60),  GridColumnOf("SHLV", "损坏数量", 60),
            GridColumnOf("SuccEndNote", "完工说明", 150),    GridColumnOf("CBHSManName", "成本核算员", 60),
            GridColumnOf("CBHSDate", "核算日期", 120),       GridColumnOf("CBMoneys", "总成本额", 80),
            GridColumnOf("CLCB", "材料成本", 80),            GridColumnOf("GSCB", "人工成本", 80),
            GridColumnOf("YSCB", "运输成本", 80),            GridColumnOf("OTCB", "损耗成本", 80),
            GridColumnOf("OTCB2", "其他成本", 80),           GridColumnOf("OTCB3", "其他成本", 80),
            GridColumnOf("CBNote", "成本说明", 150)};
}

// Starts from the common report configuration and replaces only the parts particular to this list.
// The showEvent picker code looks up COMcheck, cmbPrint and CMBInOutType by name, so the panel
// built from this configuration has to contain them.
QueryListConfig TaskQueryConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeTaskCx"), QStringLiteral("生产查询"));
    c.panelHeight = 145;
    c.columns = OrderColumns();
    c.layoutKey = QStringLiteral("DBGrid1_MadeTaskCX");
    c.exportTitle = QStringLiteral("生产查询表");
    return c;
}

// The steps of an order the workflow menu offers: the routine, whether the
// order id is followed by the modal flag or by a goods state, the right, and
// whether the item follows the row (approved, not completed; production
// orders only) or only its right.
struct WorkflowItem
{
    // Caption and argument may hold Chinese text and are decoded as UTF-8; the routine is an ASCII
    // name read as Latin-1.
    const char* caption;
    const char* routine;
    const char* argument;  // after the order id; none when empty
    int right;
    // OpenOrder accepts both order kinds, OpenProductionOrder leaves out outsourcing orders, and
    // Always ignores the row.
    enum { OpenOrder, OpenProductionOrder, Always } offered;
};

// The order matters: the constructor adds one menu action per entry, and updateRowButtons pairs
// action i with entry i. A separator or extra action in the menu would shift that pairing.
const WorkflowItem WorkflowItems[] = {
    {"生产备料", "ShowMaterialPreparation", "1", 200801, WorkflowItem::OpenOrder},
    {"生产领料", "ShowMaterialIssue", "1", 200802, WorkflowItem::OpenOrder},
    {"生产用料", "ShowMaterialUse", "1", 200803, WorkflowItem::OpenOrder},
    {"生产退料", "ShowMaterialReturn", "1", 200804, WorkflowItem::OpenOrder},
    {"工序进度", "ShowStepProgress", "1", 200900, WorkflowItem::OpenProductionOrder},
    {"派工工时", "ShowWorkDispatch", "1", 201000, WorkflowItem::OpenProductionOrder},
    {"完工及成本", "ShowCompletionCost", "", 201300, WorkflowItem::OpenOrder},
    {"半成品入库", "ShowProductionReceipt", "半成品", 202000, WorkflowItem::Always},
    {"半成品转成品", "ShowSemiToFinished", "", 202100, WorkflowItem::Always},
    {"成品入库", "ShowProductionReceipt", "成品", 202200, WorkflowItem::Always},
    {"特权修改", "ShowProductionPrivilegedEdit", "", 202400, WorkflowItem::Always},
};

} // namespace

TFrmMadeTaskCx::TFrmMadeTaskCx(QWidget* parent) : TFrmProductionReport(TaskQueryConfig(), 0, 3, parent)
{
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    BtnPictures = Toolbar->addButton(QStringLiteral("BtnPictures"), QStringLiteral("图片"));
    BtnTracking = Toolbar->addButton(QStringLiteral("BtnTracking"), QStringLiteral("信息跟踪"));
    BtnMore = Toolbar->addButton(QStringLiteral("BtnMore"), QStringLiteral("更多操作"));
    MoreMenu = new QMenu(BtnMore);
    MoreMenu->setObjectName(QStringLiteral("MoreMenu"));
    // The lambda keeps a reference to the table entry, not a copy. This works because
    // WorkflowItems has static storage and outlives every form. The actions start disabled until
    // updateRowButtons has seen a row and the rights.
    for (const WorkflowItem& item : WorkflowItems) {
        QAction* action = MoreMenu->addAction(QString::fromUtf8(item.caption));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, &item] { runWorkflowItem(item.routine, item.argument); });
    }
    BtnMore->setMenu(MoreMenu);
    BtnMore->setPopupMode(QToolButton::InstantPopup);
    // The grid's right-click menu is the same menu as the 更多操作 button, so one enabling step covers
    // both. A scroll area reports the position in viewport coordinates, so it is mapped from the
    // viewport; mapping from the grid would be off by the header size.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MoreMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // Fixes the order on the toolbar, which differs from the order in which the buttons were
    // created.
    Toolbar->setButtons({BtnQuery, BtnModify, BtnPrint, BtnTake, BtnClose, Toolbar->BtnSearch, Toolbar->BtnColumns,
                         BtnPictures, BtnTracking, BtnMore, Toolbar->BtnExport, BtnFull, Toolbar->BtnExit});

    // The lower pages get only their columns here; loadLowerPages fills them for the current
    // order.
    DBGridStuff = addLowerPage(QStringLiteral("DBGrid2"), QStringLiteral("辅料明细"), ApprovedOrderPages::materialColumns(),
                               QStringLiteral("DBGrid2_MadeTaskCX"));
    DBGridStock = addLowerPage(QStringLiteral("DBGrid3"), QStringLiteral("出入库记录"), ApprovedOrderPages::stockRecordColumns());
    Toolbar->addColumnActions(DBGridStuff, QStringLiteral("辅料显示列"), QStringLiteral("恢复辅料默认列"));

    for (QToolButton* b : {BtnModify, BtnPrint, BtnPictures, BtnTracking})
        b->setEnabled(false);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmMadeTaskCx::ModifyClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmMadeTaskCx::PrivilegePrintClick);
    connect(BtnPictures, &QToolButton::clicked, this, &TFrmMadeTaskCx::PicturesClick);
    connect(BtnTracking, &QToolButton::clicked, this, &TFrmMadeTaskCx::TrackingClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmMadeTaskCx::GridDoubleClick);
}

// Delegates first, so all controls exist before picking is set up. The mode is held in an optional
// because 0 is a valid picker mode and must differ from "not a picker".
TFrmMadeTaskCx::TFrmMadeTaskCx(int pickerMode, QWidget* parent) : TFrmMadeTaskCx(parent)
{
    m_pickerMode = pickerMode;
    setPicking(true, QStringLiteral("InOutNo"), QStringLiteral("请选择一张单据！"), true);
}

// Lists the codes that showEvent passes to HasRight: 1 for the cost columns, 4 for each of the 2
// order kinds and 11 for the workflow items, 20 in all. A right newly tested there belongs here
// too.
QList<int> TFrmMadeTaskCx::rightsAsked() const
{
    QList<int> codes{CostColumnsRight};
    for (const TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder}) {
        const MadeOrderTraits& t = MadeOrderTraitsOf(kind);
        codes << t.modifyRight() << t.printRight() << t.trackingRight() << t.picturesRight();
    }
    for (const WorkflowItem& item : WorkflowItems)
        codes << item.right;
    return codes;
}

void TFrmMadeTaskCx::showEvent(QShowEvent* event)
{
    TFrmProductionReport::showEvent(event);
    // Later shows stop here, so rights are collected once per form and a picker's combos are not
    // set again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    for (const TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder}) {
        const MadeOrderTraits& t = MadeOrderTraitsOf(kind);
        for (const int right : {t.modifyRight(), t.printRight(), t.trackingRight(), t.picturesRight()})
            if (HasRight(right))
                m_rights << right;
    }
    for (const WorkflowItem& item : WorkflowItems)
        if (HasRight(item.right))
            m_rights << item.right;
    // also after a column choice
    DBGrid1->setWithheldFields(HasRight(CostColumnsRight) ? QStringList() : CostFields);
    // Cost fields in the stock records depend on the general cost price right, not on the code
    // that governs the order list.
    DBGridStock->setWithheldFields(DM_data->RightCostPrice ? QStringList() : ApprovedOrderPages::StockCostFields);
    if (m_pickerMode) {
        const int mode = *m_pickerMode;
        // Selects the item and disables the combo, so the user sees the fixed condition but cannot
        // change it.
        const auto fix = [this](const char* name, int item) {
            auto* combo = qobject_cast<QComboBox*>(Panel->control(QString::fromLatin1(name)));
            combo->setCurrentIndex(item);
            combo->setEnabled(false);
        };
        // A mode of 0 or more is the index in the approval combo; mode 2, for example, selects its
        // third item. A negative mode fixes the print state instead, and -2 also fixes the order
        // kind.
        if (mode >= 0)
            fix("COMcheck", mode);
        else
            fix("cmbPrint", 2);  // "已打印"
        if (mode == -2)
            fix("CMBInOutType", 2);  // "委外单"
    }
    // The rights were gathered after the base had shown the form, so the buttons are worked out
    // again now that they are known.
    updateRowButtons();
}

// Only the SQL text is changed: the filter's conditions go between the list query and the sort,
// and the rest of the condition stays as built. ScRecNum as second sort key gives orders with the
// same date a fixed sequence.
SqlCondition TFrmMadeTaskCx::statementOf(const MadeOrderFilter& filter)
{
    SqlCondition s = BuildMadeOrderFilter(filter);
    s.sql = MadeOrderListDesign() + s.sql + QStringLiteral("\n ORDER BY a.InOutDate DESC, a.ScRecNum DESC");
    return s;
}

SqlCondition TFrmMadeTaskCx::statement() const
{
    MadeOrderFilter f = panelFilter();
    // a picker's fixed state holds whatever the panel says
    if (m_pickerMode) {
        const int mode = *m_pickerMode;
        // The approval index is set here as well as in the combo, while the print state stays as
        // chosen in the panel.
        if (mode >= 0)
            f.approval = mode;
        else
            f.print = 2;
        // Mode -2 yields printed outsourcing orders that are unpaid. The unpaid condition is set
        // only here; showEvent locks no combo for it.
        if (mode == -2) {
            f.orderKind = 2;
            f.unpaidOnly = true;
        }
    }
    return statementOf(f);
}

// Empty when no row is current, so callers must test the result before using it. Any InOutType
// other than the outsourcing value counts as production.
std::optional<TMadeOrderType> TFrmMadeTaskCx::currentKind() const
{
    const QVariant key = current(QStringLiteral("ScRecNum"));
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    return current(QStringLiteral("InOutType")).toInt() == moOutsourcingOrder ? moOutsourcingOrder : moProductionOrder;
}

void TFrmMadeTaskCx::updateRowButtons()
{
    TFrmProductionReport::updateRowButtons();
    const std::optional<TMadeOrderType> kind = currentKind();
    // the approval-bound steps on an approved row not yet completed (its
    // completion date, not its note, says so); the others by right alone
    const int rowFlags = kind ? current(QStringLiteral("InOutFlags")).toInt() : 0;
    // `open` can be true only when a kind exists, which is what allows *kind to be read in the
    // loop below.
    const bool open = kind && (rowFlags & dsChecked) && current(QStringLiteral("SuccEndDate")).isNull();
    const QList<QAction*> actions = MoreMenu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const WorkflowItem& item = WorkflowItems[i];
        // For an approved, uncompleted outsourcing order, 生产备料 is offered but 工序进度 is not. Items
        // marked Always stay enabled for a user with the right even when no row is current;
        // runWorkflowItem then ignores the click.
        const bool offered = item.offered == WorkflowItem::Always
                             || (open && (item.offered == WorkflowItem::OpenOrder || *kind == moProductionOrder));
        actions.at(i)->setEnabled(holds(item.right) && offered);
    }
    // Must return before the traits are looked up, since there is no kind to read.
    if (!kind) {
        for (QToolButton* b : {BtnModify, BtnPrint, BtnPictures, BtnTracking})
            b->setEnabled(false);
        return;
    }
    const MadeOrderTraits& t = MadeOrderTraitsOf(*kind);
    const int flags = current(QStringLiteral("InOutFlags")).toInt();
    const QString routine = *kind == moOutsourcingOrder ? OutsourcingOrderRoutine : ProductionOrderRoutine;
    // Editing needs an order not yet approved, the right for its kind, and a registered form to
    // open.
    BtnModify->setEnabled(!(flags & dsChecked) && holds(t.modifyRight()) && Openers::isRegistered(routine));
    // Only orders already printed qualify, as this button prints them again. Tracking and pictures
    // below depend on the right alone, whatever the order's state.
    BtnPrint->setEnabled((flags & dsPrinted) && holds(t.printRight()));
    BtnTracking->setEnabled(holds(t.trackingRight()));
    BtnPictures->setEnabled(holds(t.picturesRight()));
}

// The two pages use different keys: material lines go by the order's ScRecNum, stock records by
// its document number. A missing key is converted to 0.
void TFrmMadeTaskCx::loadLowerPages()
{
    const int key = current(QStringLiteral("ScRecNum")).toInt();
    DBGridStuff->open(ApprovedOrderPages::linesSql(GetSysParam(42)), {key});
    DBGridStock->open(ApprovedOrderPages::StockRecordsSql, {current(QStringLiteral("InOutNo")).toString()});
}

// Edit flag -1 opens the order for change and 0 for viewing. The last argument is the modal flag.
void TFrmMadeTaskCx::openOrder(TMadeOrderType kind, int key, int editFlag)
{
    Openers::open(kind == moOutsourcingOrder ? OutsourcingOrderRoutine : ProductionOrderRoutine,
                  {QString::number(key), QString::number(editFlag), QStringLiteral("1")});
}

void TFrmMadeTaskCx::runWorkflowItem(const char* routine, const char* argument)
{
    const QVariant key = current(QStringLiteral("ScRecNum"));
    if (!key.isValid() || key.isNull())
        return;
    QStringList arguments{QString::number(key.toInt())};
    // An empty argument is left out, so 完工及成本 passes the key alone while 生产备料 passes the key and
    // "1".
    if (*argument)
        arguments << QString::fromUtf8(argument);
    // the opened form tests the order itself; nothing is read again here
    Openers::open(QString::fromLatin1(routine), arguments);
}

void TFrmMadeTaskCx::ModifyClick()
{
    // Recomputes the state from the current row instead of relying on the last update. An enabled
    // button also proves that a row exists, so *currentKind() can be read below.
    updateRowButtons();
    if (!BtnModify->isEnabled())
        return;
    openOrder(*currentKind(), current(QStringLiteral("ScRecNum")).toInt(), -1);
    // Rereads the list after the order form, so that changes made there appear.
    QueryClick();
}

void TFrmMadeTaskCx::GridDoubleClick()
{
    const std::optional<TMadeOrderType> kind = currentKind();
    if (!kind)
        return;
    // Picking comes first: in a picker a double click takes the row without testing approval or
    // rights here.
    if (isPicking()) {
        TakeClick();
        return;
    }
    // only an approved order is viewed this way; an open one goes through 修改
    if ((current(QStringLiteral("InOutFlags")).toInt() & dsChecked) && holds(MadeOrderTraitsOf(*kind).modifyRight()))
        openOrder(*kind, current(QStringLiteral("ScRecNum")).toInt(), 0);
}

void TFrmMadeTaskCx::PrivilegePrintClick()
{
    updateRowButtons();
    if (!BtnPrint->isEnabled())
        return;
    // No output chosen means the user gave up, and nothing is printed.
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    ProductionOrderRecord record(DM_data->db(), *currentKind(), DM_data->LoginUserID);
    // A renderer set in m_render takes precedence; otherwise the record renders itself. The lambda
    // refers to the local `record`, so it must not be kept beyond this function.
    const ProductionOrderRecord::Render render =
        m_render ? m_render : [&record](QSqlDatabase db, int key) { return record.render(db, key); };
    const StepOutcome out = record.reprint(current(QStringLiteral("ScRecNum")).toInt(), render, *output);
    // A refusal is shown as a warning and any other failure as an error. The list is queried again
    // only after success.
    if (out.status == StepOutcome::Refused)
        ShowMessage(out.message, QStringLiteral("系统提示"), MsgIcon::Warning);
    else if (!out.done())
        ShowError(out.message);
    else
        QueryClick();
}

// Tests the button because a slot can also be called directly. Unlike ModifyClick it uses the
// state from the last updateRowButtons call.
void TFrmMadeTaskCx::PicturesClick()
{
    if (BtnPictures->isEnabled())
        ShowPictures(current(QStringLiteral("ScRecNum")).toInt(), current(QStringLiteral("InOutNo")).toString(), 5, 0);
}

// Opens the log for the current order by key and number, under the same button test as the
// pictures; the list is not queried again.
void TFrmMadeTaskCx::TrackingClick()
{
    if (BtnTracking->isEnabled())
        ShowOrderTrackingLog(current(QStringLiteral("ScRecNum")).toInt(), current(QStringLiteral("InOutNo")).toString(),
                             plTrackingEntry);
}

// Returns the picked document number, or an empty string when the form closes without a pick. The
// lambda writes to the local `number`, which works because exec returns only after the modal form
// is done. The safety inspection form, for one, uses mode 2.
QString PickProductionOrder(int mode)
{
    auto* form = new TFrmMadeTaskCx(mode);
    QString number;
    QObject::connect(form, &TFrmQueryList::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}
