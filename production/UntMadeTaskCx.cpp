#include "production/UntMadeTaskCx.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/UntFixImageInfo.h"
#include "production/ApprovedOrderPages.h"
#include "production/UntRepChangeEdit.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"

#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

// Names come from keyed joins, one per name, instead of a look-up per row.
const QString Design = QStringLiteral(
    "SELECT a.*, c.SelfCode, c.GoodsCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, st.TypeName as StoreName,\n"
    " zd.C_name as ZDManName, sm.C_name as SellManName, pm.C_name as PrintManName, mm.C_name as MassManName,\n"
    " sf.C_name as SafeManName, ck.C_name as CheckManName, se.C_name as SuccEndManName, cb.C_name as CBHSManName,\n"
    " cl.ClientName, d.DepartName\n"
    "FROM MadeInfoMaster a JOIN GoodsInfoList c ON c.GoodsCode = a.MadeGoodscode\n"
    " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
    " LEFT JOIN DepartPeson zd ON zd.C_code = a.InputMan\n"
    " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
    " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
    " LEFT JOIN DepartPeson mm ON mm.C_code = a.MassMan\n"
    " LEFT JOIN DepartPeson sf ON sf.C_code = a.SafeMan\n"
    " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
    " LEFT JOIN DepartPeson se ON se.C_code = a.SuccEndMan\n"
    " LEFT JOIN DepartPeson cb ON cb.C_code = a.CBHSMan\n"
    " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
    " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
    "WHERE 1 = 1");

const int CostColumnsRight = 201402;
const QStringList CostFields = {QStringLiteral("CBHSManName"), QStringLiteral("CBHSDate"), QStringLiteral("CBMoneys"),
                                QStringLiteral("CLCB"),        QStringLiteral("GSCB"),     QStringLiteral("YSCB"),
                                QStringLiteral("OTCB"),        QStringLiteral("OTCB2"),    QStringLiteral("OTCB3")};
const QStringList StockCostFields = {QStringLiteral("CBPrice"), QStringLiteral("CBMoneyes")};

const QString ProductionOrderRoutine = QStringLiteral("ShowProductionOrder");
const QString OutsourcingOrderRoutine = QStringLiteral("ShowOutsourcingOrder");

GridColumn column(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

QList<GridColumn> OrderColumns()
{
    return {column("InOutDate", "制单日期", 120),      column("InOutNo", "生产单号", 110),
            column("SelfCode", "商品编号", 100),       column("GoodsName", "商品名称", 120),
            column("Model", "型号", 80),               column("Style", "规格", 80),
            column("MadeNumber", "生产数量", 60),      column("SuccNumber", "已完成数", 60),
            column("BanCengNumber", "半成品数", 60),   column("MadePrice", "生产单价", 70),
            column("DJMoneys", "单据金额", 80),        column("SYmoneys", "已收金额", 80),
            column("StoreName", "库房", 80),           column("ClientName", "门店|委托单位", 100),
            column("DepartName", "部门", 80),          column("UserName", "用户姓名", 80),
            column("UserTele", "联系电话", 90),        column("UserAddress", "联系地址", 150),
            column("OldInOutNo", "计划单号", 110),     column("DesignCode", "设计单号", 110),
            column("MadeBaoCode", "报价单号", 110),    column("BeginDate", "开始日期", 90),
            column("EndDate", "结束日期", 90),         column("SellManName", "总负责人", 60),
            column("SafeManName", "总安全员", 60),     column("MassManName", "总质检员", 60),
            column("ZDManName", "制单人", 60),         column("PrintManName", "打印人", 60),
            column("PrintDate", "打印日期", 120),      column("CheckManName", "审核人", 60),
            column("CheckDate", "审核日期", 120),      column("Notes", "备注", 150),
            column("SYDate", "全款日期", 90),          column("NextSkDate", "下次付款日期", 90),
            column("NexCkeckDate", "下次巡检日期", 90), column("SuccEndDate", "完工日期", 120),
            column("SuccEndManName", "完工人员", 60),  column("SHLV", "损坏数量", 60),
            column("SuccEndNote", "完工说明", 150),    column("CBHSManName", "成本核算员", 60),
            column("CBHSDate", "核算日期", 120),       column("CBMoneys", "总成本额", 80),
            column("CLCB", "材料成本", 80),            column("GSCB", "人工成本", 80),
            column("YSCB", "运输成本", 80),            column("OTCB", "损耗成本", 80),
            column("OTCB2", "其他成本", 80),           column("OTCB3", "其他成本", 80),
            column("CBNote", "成本说明", 150)};
}

QList<GridColumn> StockRecordColumns()
{
    return {column("InOutDate", "出入日期", 120), column("InOutNo", "出入单号", 110),
            column("DepartName", "部门", 80),     column("GoodsState", "商品状态", 60),
            column("Amount", "数量", 60),         column("Unit", "单位", 40),
            column("SalePrice", "单价", 70),      column("Moneyes", "金额", 80),
            column("CBPrice", "成本价", 70),      column("CBMoneyes", "成本金额", 80),
            column("InOutTypeName", "单据类型", 80), column("ZDManName", "制单人", 60),
            column("SellManName", "责任人", 60),  column("Note", "备注", 150)};
}

QueryListConfig TaskQueryConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeTaskCx"), QStringLiteral("生产查询"));
    c.panelHeight = 145;
    c.columns = OrderColumns();
    c.layoutKey = QStringLiteral("DBGrid1_MadeTaskCX");
    c.exportTitle = QStringLiteral("生产查询表");
    return c;
}

// The steps of an order that the workflow menu offers; they light up once
// their forms are there.
const char* const WorkflowItems[] = {"生产备料", "生产领料", "生产用料", "生产退料", "工序进度", "派工工时",
                                     "完工及成本", "半成品入库", "半成品转成品", "成品入库", "特权修改"};

} // namespace

QList<GridColumn> MadeOrderMaterialColumns()
{
    return {column("SelfCode", "辅料编号", 100),  column("GoodsName", "辅料名称", 120), column("Model", "型号", 80),
            column("Style", "规格", 80),          column("Unit", "单位", 40),           column("GoodsState", "状态", 50),
            column("Amount", "数量", 60),         column("SalePrice", "价格", 70),      column("Moneys", "金额", 80),
            column("ZBManName", "备件人", 60),    column("ZBDate", "备件日期", 90),     column("ZBAmount", "备件数量", 60),
            column("LYManName", "领用人", 60),    column("LYDate", "领料日期", 90),     column("LYAmount", "领用数量", 60),
            column("SYManName", "用料人", 60),    column("SYDate", "用料日期", 90),     column("SYAmount", "用料数量", 60),
            column("TJManName", "退料人", 60),    column("TJDate", "退料日期", 90),     column("TJAmount", "退料数量", 60),
            column("YuAmount", "剩余数量", 60),   column("Notes", "说明", 150)};
}

TFrmMadeTaskCx::TFrmMadeTaskCx(QWidget* parent) : TFrmProductionReport(TaskQueryConfig(), 0, 3, parent)
{
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    BtnPictures = Toolbar->addButton(QStringLiteral("BtnPictures"), QStringLiteral("图片"));
    BtnTracking = Toolbar->addButton(QStringLiteral("BtnTracking"), QStringLiteral("信息跟踪"));
    BtnMore = Toolbar->addButton(QStringLiteral("BtnMore"), QStringLiteral("更多操作"));
    MoreMenu = new QMenu(BtnMore);
    MoreMenu->setObjectName(QStringLiteral("MoreMenu"));
    for (const char* item : WorkflowItems)
        MoreMenu->addAction(QString::fromUtf8(item))->setEnabled(false);
    BtnMore->setMenu(MoreMenu);
    BtnMore->setPopupMode(QToolButton::InstantPopup);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MoreMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    Toolbar->setButtons({BtnQuery, BtnModify, BtnPrint, BtnTake, BtnClose, Toolbar->BtnSearch, Toolbar->BtnColumns,
                         BtnPictures, BtnTracking, BtnMore, Toolbar->BtnExport, BtnFull, Toolbar->BtnExit});

    DBGridStuff = addLowerPage(QStringLiteral("DBGrid2"), QStringLiteral("辅料明细"), MadeOrderMaterialColumns(),
                               QStringLiteral("DBGrid2_MadeTaskCX"));
    DBGridStock = addLowerPage(QStringLiteral("DBGrid3"), QStringLiteral("出入库记录"), StockRecordColumns());
    Toolbar->addColumnActions(DBGridStuff, QStringLiteral("辅料显示列"), QStringLiteral("恢复辅料默认列"));

    for (QToolButton* b : {BtnModify, BtnPrint, BtnPictures, BtnTracking})
        b->setEnabled(false);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmMadeTaskCx::ModifyClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmMadeTaskCx::PrivilegePrintClick);
    connect(BtnPictures, &QToolButton::clicked, this, &TFrmMadeTaskCx::PicturesClick);
    connect(BtnTracking, &QToolButton::clicked, this, &TFrmMadeTaskCx::TrackingClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmMadeTaskCx::GridDoubleClick);
}

TFrmMadeTaskCx::TFrmMadeTaskCx(int pickerMode, QWidget* parent) : TFrmMadeTaskCx(parent)
{
    m_pickerMode = pickerMode;
    setPicking(true, QStringLiteral("InOutNo"), QStringLiteral("请选择一张单据！"), true);
}

void TFrmMadeTaskCx::showEvent(QShowEvent* event)
{
    TFrmProductionReport::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    for (const TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder}) {
        const MadeOrderTraits& t = MadeOrderTraitsOf(kind);
        for (const int right : {t.modifyRight(), t.printRight(), t.trackingRight(), t.picturesRight()})
            if (HasRight(right))
                m_rights << right;
    }
    // also after a column choice
    DBGrid1->setWithheldFields(HasRight(CostColumnsRight) ? QStringList() : CostFields);
    DBGridStock->setWithheldFields(DM_data->RightCostPrice ? QStringList() : StockCostFields);
    if (m_pickerMode) {
        const int mode = *m_pickerMode;
        const auto fix = [this](const char* name, int item) {
            auto* combo = qobject_cast<QComboBox*>(Panel->control(QString::fromLatin1(name)));
            combo->setCurrentIndex(item);
            combo->setEnabled(false);
        };
        if (mode >= 0)
            fix("COMcheck", mode);
        else
            fix("cmbPrint", 2);  // "已打印"
        if (mode == -2)
            fix("CMBInOutType", 2);  // "委外单"
    }
    updateRowButtons();
}

SqlCondition TFrmMadeTaskCx::statementOf(const MadeOrderFilter& filter)
{
    SqlCondition s = BuildMadeOrderFilter(filter);
    s.sql = Design + s.sql + QStringLiteral("\n ORDER BY a.InOutDate DESC, a.ScRecNum DESC");
    return s;
}

SqlCondition TFrmMadeTaskCx::statement() const
{
    MadeOrderFilter f = panelFilter();
    // a picker's fixed state holds whatever the panel says
    if (m_pickerMode) {
        const int mode = *m_pickerMode;
        if (mode >= 0)
            f.approval = mode;
        else
            f.print = 2;
        if (mode == -2) {
            f.orderKind = 2;
            f.unpaidOnly = true;
        }
    }
    return statementOf(f);
}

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
    if (!kind) {
        for (QToolButton* b : {BtnModify, BtnPrint, BtnPictures, BtnTracking})
            b->setEnabled(false);
        return;
    }
    const MadeOrderTraits& t = MadeOrderTraitsOf(*kind);
    const int flags = current(QStringLiteral("InOutFlags")).toInt();
    const QString routine = *kind == moOutsourcingOrder ? OutsourcingOrderRoutine : ProductionOrderRoutine;
    BtnModify->setEnabled(!(flags & dsChecked) && holds(t.modifyRight()) && Openers::isRegistered(routine));
    BtnPrint->setEnabled((flags & dsPrinted) && holds(t.printRight()));
    BtnTracking->setEnabled(holds(t.trackingRight()));
    BtnPictures->setEnabled(holds(t.picturesRight()));
}

void TFrmMadeTaskCx::loadLowerPages()
{
    const int key = current(QStringLiteral("ScRecNum")).toInt();
    DBGridStuff->open(ApprovedOrderPages::linesSql(GetSysParam(42)), {key});
    DBGridStock->open(ApprovedOrderPages::StockRecordsSql, {current(QStringLiteral("InOutNo")).toString()});
}

void TFrmMadeTaskCx::openOrder(TMadeOrderType kind, int key, int editFlag)
{
    Openers::open(kind == moOutsourcingOrder ? OutsourcingOrderRoutine : ProductionOrderRoutine,
                  {QString::number(key), QString::number(editFlag), QStringLiteral("1")});
}

void TFrmMadeTaskCx::ModifyClick()
{
    updateRowButtons();
    if (!BtnModify->isEnabled())
        return;
    openOrder(*currentKind(), current(QStringLiteral("ScRecNum")).toInt(), -1);
    QueryClick();
}

void TFrmMadeTaskCx::GridDoubleClick()
{
    const std::optional<TMadeOrderType> kind = currentKind();
    if (!kind)
        return;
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
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    ProductionOrderRecord record(DM_data->db(), *currentKind(), DM_data->LoginUserID);
    const ProductionOrderRecord::Render render =
        m_render ? m_render : [&record](QSqlDatabase db, int key) { return record.render(db, key); };
    const StepOutcome out = record.reprint(current(QStringLiteral("ScRecNum")).toInt(), render, *output);
    if (out.status == StepOutcome::Refused)
        ShowMessage(out.message, QStringLiteral("系统提示"), MsgIcon::Warning);
    else if (!out.done())
        ShowError(out.message);
    else
        QueryClick();
}

void TFrmMadeTaskCx::PicturesClick()
{
    if (BtnPictures->isEnabled())
        ShowPictures(current(QStringLiteral("ScRecNum")).toInt(), current(QStringLiteral("InOutNo")).toString(), 5, 0);
}

void TFrmMadeTaskCx::TrackingClick()
{
    if (BtnTracking->isEnabled())
        ShowOrderTrackingLog(current(QStringLiteral("ScRecNum")).toInt(), current(QStringLiteral("InOutNo")).toString(),
                             plTrackingEntry);
}

QString PickProductionOrder(int mode)
{
    auto* form = new TFrmMadeTaskCx(mode);
    QString number;
    QObject::connect(form, &TFrmQueryList::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}
