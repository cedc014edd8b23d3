/*
 * The entry form of a production order: header, material lines and a set of pages about its
 * progress, shaped by the traits of the order's kind. showHeader takes over the row to show and
 * sets m_shownKey, m_shownNumber and m_approvedView; the pages, the steps, the lines and the
 * buttons all go by these three, so it has to run before them. An unapproved order is edited in
 * the lines, gathered by order() and passed to a ProductionOrderRecord for saving. An approved one
 * is only viewed: a progress grid takes the lines' place, more pages appear and export replaces
 * the editing buttons.
 */
#include "production/MadeOrderEntry.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/PictureViewer.h"
#include "production/ApprovedOrderPages.h"
#include "production/UntMadeTaskDan.h"
#include "production/UntMadePlaneCx.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/NumberInput.h"
#include "widgets/OrderEntry.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The persons of a production order are of role 6.
constexpr int MadePersonRole = 6;

// A blank or impossible date becomes an invalid QDateTime, which stands for no date; a valid one
// is stored at midnight.
QDateTime dateOf(const QLineEdit* edit)
{
    const QDate date = OrderExpectedDate(edit->text());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

// InOutFlags of an approved order.
constexpr int ApprovedBit = 4;
// The material control parameter: what 剩余数量 counts.
constexpr int MaterialControlParameter = 42;

GridColumn pageColumn(const char* field, const char* title, int width = 80)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

// What a page is: its title, its grid's name, whether it shows with every
// order, the movements it lists (-1: none) and its columns.
struct PageSpec
{
    OrderPage which;
    const char* grid;
    const char* title;
    bool always = false;
    // Also marks the material pages: a value of 0 or more means the page is read only when first
    // shown, and the value goes into MovementsSql as its second parameter.
    int changeFlag = -1;
};

const QList<PageSpec>& pageSpecs()
{
    // AllOrderPages returns the pages in this sequence. Each page needs one entry, because title,
    // grid name and reading behaviour are all looked up here.
    static const QList<PageSpec> specs{{OrderPage::Steps, "DBGridSteps", "工序明细", true},
                                       {OrderPage::Dispatch, "DBGridDispatch", "派工工时"},
                                       {OrderPage::Prepared, "DBGridPrepared", "备料明细", false, 0},
                                       {OrderPage::Issued, "DBGridIssued", "领料明细", false, 1},
                                       {OrderPage::Used, "DBGridUsed", "用料明细", false, 2},
                                       {OrderPage::Returned, "DBGridReturned", "退料明细", false, 3},
                                       {OrderPage::QualityChecks, "DBGridQuality", "质量检验"},
                                       {OrderPage::SafetyInspections, "DBGridSafety", "安全情况"},
                                       {OrderPage::StockRecords, "DBGridStock", "出入库记录"},
                                       {OrderPage::OrderLog, "DBGridLog", "生产日志", true}};
    return specs;
}

const PageSpec& specOf(OrderPage page)
{
    for (const PageSpec& s : pageSpecs())
        if (s.which == page)
            return s;
    // Keeps the returned reference valid for a page without an entry, which would then be treated
    // as the first one, Steps.
    return pageSpecs().front();
}

QList<GridColumn> pageColumns(OrderPage page)
{
    // Shared by the four material pages: they run the same query and differ only in the movement
    // flag.
    const QList<GridColumn> movements{pageColumn("SelfCode", "辅料编号", 90), pageColumn("GoodsName", "辅料名称", 130),
                                      pageColumn("Model", "型号", 70), pageColumn("Style", "规格", 70),
                                      pageColumn("Unit", "单位", 40), pageColumn("GoodsState", "状态", 50),
                                      pageColumn("Amount", "数量", 60), pageColumn("SalePrice", "价格", 70),
                                      pageColumn("Moneys", "金额"), pageColumn("InputManName", "录入人员"),
                                      pageColumn("InputDate", "录入日期"), pageColumn("Notes", "说明", 160)};
    switch (page) {
    case OrderPage::Steps:
        return {pageColumn("MadeTypeCode", "工序编号"), pageColumn("MadeTypeName", "工序名称", 110),
                pageColumn("MadeTypeNote", "工序描述", 140), pageColumn("SetPrice", "工序单价", 70),
                pageColumn("SetMixOf", "进度占比(%)", 80), pageColumn("DepartName", "负责部门"),
                pageColumn("SellManName", "负责人", 70), pageColumn("BeginDate", "开始日期"), pageColumn("EndDate", "结束日期"),
                pageColumn("SetIDMixOf", "进度(%)", 60), pageColumn("WcMixOf", "总进度(%)", 70),
                pageColumn("UpdateManName", "跟进人员", 70), pageColumn("UpdateDate", "跟进日期"),
                pageColumn("TypeNote", "跟进说明", 160)};
    case OrderPage::Dispatch:
        return {pageColumn("BeginDate", "派工日期"), pageColumn("WorkTimeName", "工作时段"),
                pageColumn("SellManName", "工作人员"), pageColumn("WorkNotes", "工作内容", 160),
                pageColumn("WorkMoneys", "工时", 60), pageColumn("InputManName", "录入人员"), pageColumn("InputDate", "录入日期")};
    case OrderPage::Prepared:
    case OrderPage::Issued:
    case OrderPage::Used:
    case OrderPage::Returned:
        return movements;
    case OrderPage::QualityChecks:
        return {pageColumn("DepartName", "部门"), pageColumn("DanDate", "制单日期"), pageColumn("Danhao", "单据编号"),
                pageColumn("BeginDate", "检查日期"), pageColumn("EndDate", "结束日期"), pageColumn("DanLianxiName", "检查人员"),
                pageColumn("ChuliMan", "负责人", 70), pageColumn("CheckNumber", "检查数量", 70),
                pageColumn("HegeNumber", "合格数量", 70), pageColumn("ChuliResult", "检查结果", 120),
                pageColumn("FuNotes", "检查说明", 140), pageColumn("JsManName", "经办人", 70), pageColumn("Notes", "备注", 140)};
    case OrderPage::SafetyInspections:
        return {pageColumn("DepartName", "部门"), pageColumn("DanDate", "制单日期"), pageColumn("Danhao", "单据编号"),
                pageColumn("BeginDate", "巡检日期"), pageColumn("EndDate", "结束日期"), pageColumn("TypeName", "巡检类型"),
                pageColumn("DanLianxiName", "巡检人员"), pageColumn("ChuliMan", "负责人", 70),
                pageColumn("FuNotes", "巡检说明", 140), pageColumn("ChuliResult", "巡检结果", 120),
                pageColumn("JsManName", "经办人", 70), pageColumn("Notes", "备注", 140)};
    case OrderPage::StockRecords:
        return ApprovedOrderPages::stockRecordColumns();
    case OrderPage::OrderLog:
        return {pageColumn("ZdManName", "操作员"), pageColumn("InputDate", "操作日期", 130), pageColumn("PcName", "操作电脑", 100),
                pageColumn("LogNote", "具体内容", 300)};
    }
    return {};
}

// The routine that shows an inspection record read-only (id, view flag 1).
QString inspectionRoutine(OrderPage page)
{
    return page == OrderPage::QualityChecks ? QStringLiteral("ShowQualityCheck")
                                            : QStringLiteral("ShowSafetyInspection");
}

} // namespace

QList<OrderPage> AllOrderPages()
{
    QList<OrderPage> pages;
    for (const PageSpec& s : pageSpecs())
        pages << s.which;
    return pages;
}

DocumentEntryConfig TFrmMadeOrderEntry::madeConfig(const MadeOrderTraits& traits, const QString& layoutKey)
{
    // rights: entry + 2 … 5
    DocumentEntryConfig c = familyConfig(traits.caption, traits.kind, layoutKey, traits.entryRight,
                                         {QStringLiteral("生产辅料明细导入"), QStringLiteral("辅料")},
                                         QStringLiteral("辅料"), QStringLiteral("MadeInfoMaster"),
                                         QStringLiteral("MadeInfo_Stuff"));
    // Adds approval to the steps the family configuration already allows, so those must not be
    // overwritten here.
    c.steps |= StepApprove;
    c.editWithoutLineAdds = true;
    c.linesPage = QStringLiteral("辅料明细");
    c.stepsWriteLogRows = true;  // the record logs each step inside it
    return c;
}

TFrmMadeOrderEntry::TFrmMadeOrderEntry(TMadeOrderType kind, const QString& layoutKey,
                                       const OrderHeaderPickers& pickers, const QList<OrderPage>& pages,
                                       QWidget* parent)
    : TFrmOrderEntry(madeConfig(MadeOrderTraitsOf(kind), layoutKey), parent), m_traits(MadeOrderTraitsOf(kind))
{
    m_region = pickers.region;
    m_render = [this](QSqlDatabase db, int key) { return record().render(db, key); };
    m_planPicker = [] { return PickProductionPlan(2); };

    auto edit = [this](const char* name) { return headerEdit(name); };
    auto combo = [this](const char* name, const char* button, bool person, std::function<void(QComboBox*)> pick) {
        return pickedCombo(name, button, person, std::move(pick));
    };
    // The pickers are captured by copy, since the handler outlives the constructor's reference.
    // The department is asked for at the click, so the offered persons follow the department
    // chosen by then. A picker that was not supplied makes the button do nothing.
    auto personPicker = [this, pickers](QComboBox* c) {
        if (pickers.person)
            pickers.person(c, MadePersonRole, chosenDepartment());
    };

    std::tie(CMBStore, BtnStore) = combo("CMBStore", "BtnStore", false, [pickers](QComboBox* c) {
        if (pickers.store)
            pickers.store(c);
    });
    // Which partners are offered depends on the kind of order, so this picker also gets the
    // partner kind from the traits.
    std::tie(CMBClientID, BtnClient) = combo("CMBClientID", "BtnClient", false, [this, pickers](QComboBox* c) {
        if (pickers.partner)
            pickers.partner(c, m_traits.partnerKind);
    });
    std::tie(CMBDepartID, BtnDepart) = combo("CMBDepartID", "BtnDepart", false, [pickers](QComboBox* c) {
        if (pickers.department)
            pickers.department(c);
    });
    std::tie(CMBSellMan, BtnSellMan) = combo("CMBSellMan", "BtnSellMan", true, personPicker);
    std::tie(CMBSafeMan, BtnSafeMan) = combo("CMBSafeMan", "BtnSafeMan", true, personPicker);
    std::tie(CMBMassMan, BtnMassMan) = combo("CMBMassMan", "BtnMassMan", true, personPicker);

    addProductControls(pickers.goods, true);
    EdtMadeNumber = edit("EdtMadeNumber");
    EdtMadePrice = edit("EdtMadePrice");
    SetNumberInput(EdtMadeNumber, NumberInput::decimals());
    SetNumberInput(EdtMadePrice, NumberInput::decimals());
    EdtPlanNo = edit("EdtPlanNo");
    // Needed for the Enter key, which loads the plan from a number typed by hand; the button loads
    // it right after picking.
    EdtPlanNo->installEventFilter(this);
    BtnPlan = headerPicker("BtnPlan");
    connect(BtnPlan, &QPushButton::clicked, this, [this] {
        // A cancelled or absent picker gives an empty number and leaves the plan number already
        // entered untouched.
        const QString number = m_planPicker ? m_planPicker() : QString();
        if (number.trimmed().isEmpty())
            return;
        EdtPlanNo->setText(number.trimmed());
        LoadPlan();
    });
    EdtBaoCode = edit("EdtBaoCode");
    EdtDesignCode = edit("EdtDesignCode");
    BeginDate = edit("BeginDate");
    EndDate = edit("EndDate");
    for (QLineEdit* e : {BeginDate, EndDate}) {
        // Digits only, with blanks shown as spaces. The dashes belong to the mask and remain in
        // the text of an empty box, so emptiness cannot be tested with isEmpty(); the date has to
        // go through OrderExpectedDate. The event filter clears what is not a date.
        e->setInputMask(QStringLiteral("9999-99-99; "));
        e->installEventFilter(this);
    }
    UserName = edit("UserName");
    UserTele = edit("UserTele");
    UserAddress = edit("UserAddress");
    UserAddress->installEventFilter(this);
    Note = edit("Note");

    // the record checks store, person, product and quantity in this order
    // and names the field it refuses
    bindHeader({QStringLiteral("StoreID"), CMBStore, HeaderBinding::Id, BtnStore});
    bindHeader({QStringLiteral("ClientID"), CMBClientID, HeaderBinding::Id, BtnClient});
    bindHeader({QStringLiteral("DepartID"), CMBDepartID, HeaderBinding::Id, BtnDepart});
    bindHeader({QStringLiteral("SellMan"), CMBSellMan, HeaderBinding::Code, BtnSellMan});
    // Left unbound where the kind has no safety officer, so headerValues() has no SafeMan and
    // order() takes it from the stored record instead.
    if (m_traits.safetyOfficer)
        bindHeader({QStringLiteral("SafeMan"), CMBSafeMan, HeaderBinding::Code, BtnSafeMan});
    bindHeader({QStringLiteral("MassMan"), CMBMassMan, HeaderBinding::Code, BtnMassMan});
    bindHeader({QStringLiteral("MadeGoodscode"), EdtGoodsCode, HeaderBinding::Text, BtnGoods});
    bindHeader({QStringLiteral("MadeNumber"), EdtMadeNumber});
    bindHeader({QStringLiteral("MadePrice"), EdtMadePrice});
    bindHeader({QStringLiteral("OldInOutNo"), EdtPlanNo, HeaderBinding::Text, BtnPlan});
    bindHeader({QStringLiteral("MadeBaoCode"), EdtBaoCode});
    bindHeader({QStringLiteral("DesignCode"), EdtDesignCode});
    bindHeader({QStringLiteral("UserName"), UserName});
    bindHeader({QStringLiteral("UserTele"), UserTele});
    bindHeader({QStringLiteral("UserAddress"), UserAddress});
    bindHeader({QStringLiteral("Notes"), Note});

    addHeaderField(0, 2, QStringLiteral("库房名称"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, m_traits.partnerLabel, withPicker(CMBClientID, BtnClient));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("商品编号"), withPicker(EdtGoodsCode, BtnGoods));
    addHeaderField(1, 2, QStringLiteral("商品名称"), EdtGoodsName, 2);
    addHeaderField(2, 0, QStringLiteral("生产数量"), EdtMadeNumber);
    addHeaderField(2, 1, QStringLiteral("生产单价"), EdtMadePrice);
    addHeaderField(2, 2, QStringLiteral("计划单号"), withPicker(EdtPlanNo, BtnPlan));
    addHeaderField(2, 3, QStringLiteral("报价单号"), EdtBaoCode);
    addHeaderField(3, 0, QStringLiteral("设计单号"), EdtDesignCode);
    addHeaderField(3, 1, QStringLiteral("开工日期"), BeginDate);
    addHeaderField(3, 2, QStringLiteral("完成日期"), EndDate);
    addHeaderField(4, 0, QStringLiteral("用户姓名"), UserName);
    addHeaderField(4, 1, QStringLiteral("用户电话"), UserTele);
    addHeaderField(4, 2, QStringLiteral("用户地址"), UserAddress, 2);
    addHeaderField(5, 0, QStringLiteral("总负责人"), withPicker(CMBSellMan, BtnSellMan));
    if (m_traits.safetyOfficer) {
        addHeaderField(5, 1, QStringLiteral("安 全 员"), withPicker(CMBSafeMan, BtnSafeMan));
    } else {
        // The combo and its button exist for each kind and are merely hidden here, so the pointers
        // stay valid.
        CMBSafeMan->hide();
        BtnSafeMan->hide();
    }
    // Moves into column 1 when no safety officer takes that place, so the row has no gap.
    addHeaderField(5, m_traits.safetyOfficer ? 2 : 1, m_traits.inspectorLabel, withPicker(CMBMassMan, BtnMassMan));
    addHeaderField(6, 0, QStringLiteral("备    注"), Note, 4);

    BtnTracking = new QPushButton(QStringLiteral("信息跟踪"), this);
    BtnTracking->setObjectName(QStringLiteral("BtnTracking"));
    BtnPictures = new QPushButton(QStringLiteral("图片"), this);
    BtnPictures->setObjectName(QStringLiteral("BtnPictures"));
    addToolbarWidget(BtnTracking);
    addToolbarWidget(BtnPictures);
    // Stays null for a kind without a payment right; PayClick and layoutApplied test for that.
    BtnPay = nullptr;
    if (m_traits.paymentRight > 0) {
        BtnPay = new QPushButton(QStringLiteral("付款"), this);
        BtnPay->setObjectName(QStringLiteral("BtnPay"));
        addToolbarWidget(BtnPay);
        connect(BtnPay, &QPushButton::clicked, this, &TFrmMadeOrderEntry::PayClick);
    }
    setLineEditor([](int goodsCode, int storeId, const QString& state, DocumentLines& lines) {
        EditOrderMaterialLine(goodsCode, storeId, state, lines);
    });
    connect(BtnTracking, &QPushButton::clicked, this, [this] {
        Openers::open(QStringLiteral("ShowOrderTrackingLog"),
                      {QString::number(currentKey()), EdtInOutNo->text().trimmed(), QStringLiteral("1")});
    });
    connect(BtnPictures, &QPushButton::clicked, this, [this] {
        ShowPictures(currentKey(), EdtInOutNo->text().trimmed(), 5, 0);
    });

    addPages(pages);

    // The partner's label is passed only when the kind requires a partner. A null combo takes the
    // safety officer's place where there is none. The three person lists all use the same role.
    fillHeaderCombos(m_traits.partnerKind, m_traits.partnerRequired ? m_traits.partnerLabel : QString(),
                     {{CMBSellMan, MadePersonRole},
                      {m_traits.safetyOfficer ? CMBSafeMan : nullptr, MadePersonRole},
                      {CMBMassMan, MadePersonRole}});
    // the save needs the 总负责人 only
    requireList(CMBSellMan, PersonsList(QStringLiteral("总负责人")));
}

QString TFrmMadeOrderEntry::documentSelect() const
{
    return MadeOrderDocumentSelect();
}

SqlCondition TFrmMadeOrderEntry::listStatement() const
{
    return MadeOrderListStatement(m_traits, DM_data->RightOwnOnly, DM_data->LoginUserID);
}

// Clears everything first, so goods that are not found leave empty boxes and node -1, for which
// readSteps empties the steps grid. The steps depend on the product as well as the order, which is
// why they are read again here, also when a plan brings in another product.
void TFrmMadeOrderEntry::showProduct(int goodsCode)
{
    EdtGoodsCode->clear();
    EdtGoodsName->clear();
    m_stepNode = -1;
    if (const std::optional<MadeOrderProduct> p = MadeOrderProductOf(DM_data->db(), goodsCode)) {
        EdtGoodsCode->setText(p->selfCode);
        EdtGoodsName->setText(p->name);
        m_stepNode = p->stepNode;
    }
    readSteps();
}

void TFrmMadeOrderEntry::addPages(const QList<OrderPage>& pages)
{
    DBGrid2 = new DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setLayoutKey(QStringLiteral("DBGrid2_MadeTaskCX"));
    DBGrid2->setColumns(ApprovedOrderPages::materialColumns());
    DBGrid2->hide();  // until an approved order takes the lines' place

    BtnExport = new QPushButton(QStringLiteral("导出数据"), this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    PopupExport = new QMenu(BtnExport);
    PopupExport->setObjectName(QStringLiteral("PopupExport"));
    BtnExport->setMenu(PopupExport);
    BtnExport->hide();
    addToolbarWidget(BtnExport);
    // A page of -1 exports the grid as it stands; any other value makes exportPage bring that page
    // to the front first. Title, grid and page are copied into the handler because they change
    // with each pass of the loop below.
    auto exportItem = [this](const QString& title, DataGrid* grid, int page) {
        connect(PopupExport->addAction(title), &QAction::triggered, this,
                [this, title, grid, page] { exportPage(grid, page, title); });
    };
    exportItem(config().linesPage, DBGrid2, -1);

    for (OrderPage which : pages) {
        const PageSpec& spec = specOf(which);
        auto* grid = new DataGrid(this);
        grid->setObjectName(QString::fromLatin1(spec.grid));
        grid->setColumns(pageColumns(which));
        const int index = addPage(QString::fromUtf8(spec.title), grid);
        m_pages.push_back({which, index, grid});
        // the material items show their page first, which reads it
        exportItem(QString::fromUtf8(spec.title), grid, spec.changeFlag >= 0 ? index : -1);
        // Cost fields are withheld unless the cost right is known to be there; a missing data
        // module counts as no right.
        if (which == OrderPage::StockRecords && !(DM_data && DM_data->RightCostPrice))
            grid->setWithheldFields(ApprovedOrderPages::StockCostFields);
        // A double click on a row opens the inspection behind it; `which` decides between the
        // quality and the safety routine.
        if (which == OrderPage::QualityChecks || which == OrderPage::SafetyInspections)
            connect(grid, &DataGrid::doubleClicked, this,
                    [this, which](const QModelIndex& index) { openInspection(which, index); });
    }
}

// Null when the form was built without this page, so callers have to test the result; pageIndex
// answers -1 in the same case.
DataGrid* TFrmMadeOrderEntry::pageGrid(OrderPage page) const
{
    for (const Page& p : m_pages)
        if (p.which == page)
            return p.grid;
    return nullptr;
}

int TFrmMadeOrderEntry::pageIndex(OrderPage page) const
{
    for (const Page& p : m_pages)
        if (p.which == page)
            return p.index;
    return -1;
}

// The pages of the order shown: the step and log pages always, the others
// in the approved view; each read by one query, the material pages when
// first shown.
void TFrmMadeOrderEntry::showPages()
{
    for (Page& p : m_pages) {
        const PageSpec& spec = specOf(p.which);
        const bool shown = spec.always || m_approvedView;
        setPageShown(p.index, shown);
        // Another order may be shown now, so what was read before no longer counts for any page.
        p.read = false;
        if (p.which == OrderPage::Steps)
            continue;  // read with the product
        // Hidden pages and a form without an order are emptied. Otherwise a page is read at once,
        // except a material page that is not in front: for an approved order with 派工工时 in front,
        // 领料明细 stays unread until pageShown is called for it.
        if (!shown || m_shownKey <= 0)
            p.grid->gridModel()->clearRows();
        else if (spec.changeFlag < 0 || Pages->currentIndex() == p.index)
            readPage(p);
    }
}

void TFrmMadeOrderEntry::readPage(Page& p)
{
    using namespace ApprovedOrderPages;
    // Marked before the query runs, so a page whose query fails is not tried again at each visit;
    // showPages resets the mark for the next order.
    p.read = true;
    const int flag = specOf(p.which).changeFlag;
    switch (p.which) {
    case OrderPage::Steps:
        readSteps();
        break;
    case OrderPage::Dispatch:
        p.grid->open(DispatchSql, {m_shownKey});
        break;
    case OrderPage::Prepared:
    case OrderPage::Issued:
    case OrderPage::Used:
    case OrderPage::Returned:
        // The flag selects the movement: 领料明细 has 1 and so asks for {m_shownKey, 1}, 退料明细 asks
        // with 3.
        p.grid->open(MovementsSql, {m_shownKey, flag});
        break;
    case OrderPage::QualityChecks:
        // The first parameter is the inspection type, 1 for quality checks and 0 for safety
        // inspections as in TProductionCheckType. Inspections and stock records are found by the
        // order's number, the other pages by its key.
        p.grid->open(InspectionsSql, {1, m_shownNumber});
        break;
    case OrderPage::SafetyInspections:
        p.grid->open(InspectionsSql, {0, m_shownNumber});
        break;
    case OrderPage::StockRecords:
        p.grid->open(StockRecordsSql, {m_shownNumber});
        break;
    case OrderPage::OrderLog:
        p.grid->open(OrderLogSql, {m_shownKey});
        break;
    }
}

void TFrmMadeOrderEntry::readSteps()
{
    DataGrid* steps = pageGrid(OrderPage::Steps);
    if (!steps)
        return;
    // Without a step node the product has no steps to list. Otherwise the order's key goes along
    // with the node, so m_shownKey must already be that of the order shown.
    if (m_stepNode < 1)
        steps->gridModel()->clearRows();
    else
        steps->open(ApprovedOrderPages::StepsSql, {m_shownKey, m_stepNode});
}

void TFrmMadeOrderEntry::pageShown(int page)
{
    // Reads a material page once per order, when it first comes to the front. The other pages were
    // read by showPages and are left alone, as is everything while the order is unapproved or
    // absent.
    for (Page& p : m_pages)
        if (p.index == page && !p.read && specOf(p.which).changeFlag >= 0 && m_approvedView && m_shownKey > 0)
            readPage(p);
}

void TFrmMadeOrderEntry::exportPage(DataGrid* grid, int page, const QString& title)
{
    // Bringing the page forward makes pageShown read it if that has not happened, so the export
    // does not start from an unread grid.
    if (page >= 0)
        Pages->setCurrentIndex(page);
    // For 领料明细 the title becomes 领料明细表(单号:…) with the number of the order shown.
    grid->setExportTitle(title + QStringLiteral("表(单号:") + m_shownNumber + QStringLiteral(")"));
    ExportGridAsking(grid, exportPathProvider());
}

void TFrmMadeOrderEntry::openInspection(OrderPage page, const QModelIndex& index)
{
    const DataGrid* grid = pageGrid(page);
    if (!grid || !index.isValid() || grid->recordCount() == 0)
        return;
    const GridModel* m = grid->gridModel();
    // FuRecNum is not among the page's columns, so it is taken from the model by field name;
    // InspectionsSql has to keep returning it.
    const QString id = m->value(index.row(), m->fieldIndex(QStringLiteral("FuRecNum"))).toString();
    // nothing while the routine is not registered; its errors are not ours
    try {
        Openers::open(inspectionRoutine(page), {id, QStringLiteral("1")});
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), inspectionRoutine(page));
    }
}

int TFrmMadeOrderEntry::shownAfterApproval(int key)
{
    if (m_traits.approvedShownAlone) {
        // The form turns into a view of this one order: the key is fixed to it and editing is
        // switched off. The returned key is the order to show next, 0 for none.
        setDocumentKey(key);
        setEditMode(ViewOnly);
        return key;
    }
    // the form of one order shows it again in the approved view; the list
    // holds unapproved orders only
    return documentKey() > 0 ? key : 0;
}

void TFrmMadeOrderEntry::PayClick()
{
    const int key = currentKey();
    // The button's state was set when the layout was last applied, so editing, key and right are
    // tested again at the click.
    if (!BtnPay || isEditing() || key <= 0 || !HasRight(m_traits.paymentRight))
        return;
    // the flags as they stand now, not as the order was read
    if (!record().isApproved(key)) {
        ShowMessage(QStringLiteral("该单未审核!"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    Openers::open(QStringLiteral("ShowOutsourcePayment"),
                  {QString::number(key), QStringLiteral("13"), QString(), QStringLiteral("0")});
}

// In the approved view loadLines has emptied the lines, so the base would count none; the label is
// set again afterwards with the number of progress rows.
void TFrmMadeOrderEntry::showTotals()
{
    TFrmDocumentEntry::showTotals();
    if (m_approvedView)
        LblCount->setText(QStringLiteral("合计：%1").arg(DBGrid2->recordCount()));
}

// A null row means no order: the key becomes 0, the number empty and the view unapproved, and all
// boxes filled here are cleared. The shared members are set directly after the base call because
// everything further down reads them.
void TFrmMadeOrderEntry::showHeader(const QSqlRecord* row)
{
    TFrmDocumentEntry::showHeader(row);
    m_shownKey = row ? row->value(QStringLiteral("InOutRecnum")).toInt() : 0;
    m_shownNumber = row ? row->value(QStringLiteral("InOutNo")).toString().trimmed() : QString();
    // Approval is one bit among the flags: 5 & 4 is 4, so the order is approved; 3 & 4 is 0, so it
    // is not. Comparing the whole value would miss orders that carry other flags too.
    m_approvedView = row && (row->value(QStringLiteral("InOutFlags")).toInt() & ApprovedBit) != 0;
    // Null puts the editable lines back when an unapproved order follows an approved one.
    showInPlaceOfLines(m_approvedView ? DBGrid2 : nullptr);
    if (!m_approvedView)
        DBGrid2->gridModel()->clearRows();
    // showPages leaves the steps page out and showProduct, called next, reads it, because its
    // query needs the product's step node.
    showPages();
    showProduct(row ? row->value(QStringLiteral("MadeGoodscode")).toInt() : 0);
    // Both figures are written in their short form, and an absent or unreadable one as an empty
    // box. The cast relies on the constructor binding these two fields to line edits.
    for (const QString& field : {QStringLiteral("MadeNumber"), QStringLiteral("MadePrice")}) {
        const auto figure = row ? Decimal4::parse(row->value(field).toString()) : std::optional<Decimal4>();
        static_cast<QLineEdit*>(boundControl(field))->setText(figure ? figure->toShortString() : QString());
    }
    // These boxes are not bound, so they are filled by hand. The field may come as
    // yyyy-MM-ddThh:mm:ss; its first ten characters are the date.
    for (auto [edit, field] : {std::pair{BeginDate, "BeginDate"}, std::pair{EndDate, "EndDate"}}) {
        const QDate date = row ? OrderExpectedDate(row->value(QString::fromLatin1(field)).toString().left(10)) : QDate();
        edit->setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
}

QList<QWidget*> TFrmMadeOrderEntry::headerEditors() const
{
    // These three are not bound to a field, so the base does not know them and they have to be
    // added to the editors it handles.
    return TFrmDocumentEntry::headerEditors() << EdtGoodsName << BeginDate << EndDate;
}

void TFrmMadeOrderEntry::layoutApplied()
{
    // the approved view only shows: no moves, no steps, the export instead
    for (QPushButton* b : {BtnPrior, BtnNext, BtnAdd, BtnEdit, BtnDelete, BtnCancel, BtnSave, BtnPrint, BtnCheck})
        b->setVisible(!m_approvedView);
    BtnExport->setVisible(m_approvedView);
    LblAmount->setVisible(!m_approvedView);
    LblMoney->setVisible(!m_approvedView);
    // Tracking, pictures and payment refer to a stored order, so they need a key and a number and
    // rest while editing. Each also needs its right, and the two that go through Openers need
    // their routine registered.
    const bool shown = !isEditing() && currentKey() > 0 && !EdtInOutNo->text().trimmed().isEmpty();
    BtnTracking->setEnabled(shown && HasRight(m_traits.trackingRight())
                            && Openers::isRegistered(QStringLiteral("ShowOrderTrackingLog")));
    BtnPictures->setEnabled(shown && HasRight(m_traits.picturesRight()));
    if (BtnPay)
        BtnPay->setEnabled(shown && HasRight(m_traits.paymentRight)
                           && Openers::isRegistered(QStringLiteral("ShowOutsourcePayment")));
    // a blank number leaves nothing to change, delete, print or approve
    if (EdtInOutNo->text().trimmed().isEmpty() && !isEditing())
        for (QPushButton* b : {BtnEdit, BtnDelete, BtnPrint, BtnCheck})
            b->setEnabled(false);
}

// Depends on m_approvedView, so the header has to be shown before the lines are loaded.
void TFrmMadeOrderEntry::loadLines(int key)
{
    if (m_approvedView) {
        // the progress of the lines in their place; none to edit
        DBGrid2->open(ApprovedOrderPages::linesSql(DM_data->SysParams[MaterialControlParameter]), {key});
        lines().setLines({});
        return;
    }
    QSqlError error;
    QList<DocumentLine> read = MadeOrderLines(DM_data->db(), key, &error);
    if (error.isValid())
        LogIgnoredError(error, metaObject()->className(), QStringLiteral("loadLines"));
    lines().setLines(read);
}

void TFrmMadeOrderEntry::LoadPlan()
{
    const QString number = EdtPlanNo->text().trimmed();
    if (number.isEmpty())
        return;
    QSqlError error;
    // No plan comes back both when none matches and when the query fails; only `error` tells the
    // two apart. Either way the form is left as it was.
    const std::optional<PlanForOrder> plan = ApprovedPlanForOrder(DM_data->db(), number, &error);
    if (!plan) {
        // a look-up that did not run says why, not that the number names nothing
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("LoadPlan"), number);
        else
            ShowMessage(QStringLiteral("该单不存在或未审核！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    EdtPlanNo->setText(plan->number);
    // From here the plan overwrites the header: fields it leaves empty are emptied in the form as
    // well, and a plan without a quantity clears the quantity box.
    selectId(CMBStore, plan->storeId);
    selectId(CMBClientID, plan->clientId);
    selectId(CMBDepartID, plan->departId);
    selectCode(CMBSellMan, plan->sellMan);
    Note->setText(plan->notes);
    UserName->setText(plan->userName);
    UserTele->setText(plan->userTele);
    UserAddress->setText(plan->userAddress);
    EdtMadeNumber->setText(plan->planned ? plan->planned->toShortString() : QString());
    // Shows the goods by their number and also loads the steps that belong to them, which setting
    // the code's text alone would not do.
    showProduct(plan->goodsCode);

    // Asked only when lines exist. Yes leaves just the plan's lines; any other answer keeps the
    // typed ones and appends the plan's to them.
    if (lines().count() > 0
        && ShowMessage(QStringLiteral("辅料列表已录入数据是否清除，不清除将新增添加？"), QStringLiteral("系统提示"),
                       MsgIcon::Question, MsgButtons::YesNo)
               == IDYES)
        lines().setLines({});
    for (const DocumentLine& line : plan->lines)
        lines().appendLine(line);
}

// Gathers the form into an order without checking it; a key of 0 stands for a new one. Bound
// fields come from headerValues() under the names given to bindHeader, the rest straight from
// their boxes.
MadeOrder TFrmMadeOrderEntry::order(int key) const
{
    MadeOrder o;
    o.key = key;
    // The version of the record as it was shown, not one read again now.
    o.version = shownRecord(key).version;
    o.number = EdtInOutNo->text().trimmed();
    o.date = DtpInOutDate->dateTime();
    const QVariantMap values = headerValues();
    o.storeId = values.value(QStringLiteral("StoreID")).toInt();
    o.clientId = values.value(QStringLiteral("ClientID")).toInt();
    o.departId = values.value(QStringLiteral("DepartID")).toInt();
    o.sellMan = values.value(QStringLiteral("SellMan")).toString().trimmed();
    // a kind without a safety officer keeps a stored order's, a new one none
    o.safeMan = m_traits.safetyOfficer ? values.value(QStringLiteral("SafeMan")).toString().trimmed()
                : key > 0 ? currentRecord().value(QStringLiteral("SafeMan")).toString().trimmed()
                          : QString();
    o.massMan = values.value(QStringLiteral("MassMan")).toString().trimmed();
    o.userName = UserName->text();
    o.userTele = UserTele->text();
    o.userAddress = UserAddress->text();
    o.notes = Note->text();
    // the product of the code as it stands, never one found before it
    o.goodsCode = PlanGoodsOfCode(DM_data->db(), EdtGoodsCode->text());
    // a figure that is no number (".") is stored as none
    o.madeNumber = Decimal4::parse(EdtMadeNumber->text().trimmed());
    o.madePrice = Decimal4::parse(EdtMadePrice->text().trimmed());
    o.beginDate = dateOf(BeginDate);
    o.endDate = dateOf(EndDate);
    o.planNumber = EdtPlanNo->text().trimmed();
    o.quotationNumber = EdtBaoCode->text().trimmed();
    o.designCode = EdtDesignCode->text().trimmed();
    const DocumentLines& typed = lines(0);
    for (int i = 0; i < typed.count(); ++i) {
        const DocumentLine& l = typed.at(i);
        o.lines << MadeOrderLine{0, l.goodsCode, l.goodsState, l.amount, l.salePrice, l.notes};
    }
    return o;
}

ProductionOrderRecord TFrmMadeOrderEntry::record() const
{
    // Made afresh for each step from the current connection and user, so no state is carried from
    // one step to the next.
    return ProductionOrderRecord(DM_data->db(), m_traits.kind, DM_data->LoginUserID);
}

StepOutcome TFrmMadeOrderEntry::saveDocument(int key)
{
    MadeOrder o = order(key);
    return record().save(o);
}

StepOutcome TFrmMadeOrderEntry::printDocument(int key, const PrintOutput& output)
{
    // Printing, approving and removing take the record as shown, not the bare key, so the step
    // knows which state of the order the operator was looking at.
    return record().print(shownRecord(key), m_render, output);
}

StepOutcome TFrmMadeOrderEntry::approveDocument(int key)
{
    return record().approve(shownRecord(key));
}

StepOutcome TFrmMadeOrderEntry::removeDocument(int key)
{
    // the family has asked already
    return record().remove(shownRecord(key));
}

bool TFrmMadeOrderEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a date box with an incomplete or impossible date clears it, so a half-typed text
    // does not remain on screen although order() would store no date for it. A double click puts
    // in today's date, but only while the box is enabled.
    if (watched == BeginDate || watched == EndDate) {
        auto* e = static_cast<QLineEdit*>(watched);
        const bool valid = OrderExpectedDate(e->text()).isValid();
        if (event->type() == QEvent::FocusOut && !valid)
            e->clear();
        else if (event->type() == QEvent::MouseButtonDblClick && e->isEnabled())
            e->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else if (watched == EdtGoodsCode && event->type() == QEvent::MouseButtonDblClick && isEditing()) {
        // Goes through the button, so a double click on the code does exactly what the picker
        // button does.
        BtnGoods->click();
    } else if (watched == EdtPlanNo && event->type() == QEvent::KeyPress && isEditing()) {
        // Return is the main key and Enter the one on the number pad; both load the plan.
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            LoadPlan();
    }
    // the product's code and the address as on every order form
    return TFrmOrderEntry::eventFilter(watched, event);
}
