/*
 * Supplies the filters and conditions of the delivery query and the search form built on them.
 * DeliveryQueryFilters describes the panel's controls, and DeliveryQueryConditions turns their
 * state into SQL, adding what the panel cannot express itself: the porter, the plate and the
 * user's data scopes. Both refer to the document as a and the job as b, the aliases of the shared
 * source. The form combines select, source and conditions into its statement and offers document
 * details and a reprint for the current row.
 */
#include "delivery/DeliveryQuery.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "delivery/DeliveryQueryService.h"
#include "delivery/DeliveryWorkflow.h"
#include "masterdata/Pickers.h"
#include "warehouse/DocumentWorkList.h"
#include "warehouse/DocumentViewer.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QToolButton>

namespace {
// These names tie the controls made in DeliveryQueryFilters to the code that looks them up on the
// panel later. A lookup under another name finds no control, and the condition is then skipped.
const QString QueryPlateCombo = QStringLiteral("CMBCarCPH");
const QString QueryPersonKinds = QStringLiteral("CMBPersonKind");
const QString QueryPersonBox = QStringLiteral("CBPenson");
// Position of "搬运员" in the person kinds below, counted from 0. Adding or moving a kind before it
// means changing this number.
constexpr int QueryPorterKind = 9;

// A scope of the document's: a job without a document passes it.
void ScopeOrNone(FilterBuilder& filters, const QString& scope, const QString& column)
{
    // The scope is expected to start with "and", which is why it follows a condition that is
    // always true. A scope of " and a.StoreID in (1, 2)" becomes " and ((1 = 1 and a.StoreID in
    // (1, 2)) or a.StoreID is null)". The brackets keep the "or" from loosening the other filters.
    // A blank scope adds nothing.
    if (!scope.trimmed().isEmpty())
        filters.add(QStringLiteral(" and ((1 = 1%1) or %2 is null)").arg(scope, column));
}
} // namespace

QList<FilterControl> DeliveryQueryFilters()
{
    using F = FilterControl;
    // Both date ranges share this list and name their kind by position: 0 is the document date
    // a.InOutDate, 5 the delivery date b.DelDate. New entries belong at the end, or those numbers
    // shift.
    const QList<FilterOption> dates{{QStringLiteral("业务单据日期"), QStringLiteral("a.InOutDate")},
                                    {QStringLiteral("业务打印日期"), QStringLiteral("a.PrintDate")},
                                    {QStringLiteral("业务审核日期"), QStringLiteral("a.CheckDate")},
                                    {QStringLiteral("业务拉送日期"), QStringLiteral("a.SonghuoDate")},
                                    {QStringLiteral("配送打印日期"), QStringLiteral("b.PrintDate")},
                                    {QStringLiteral("配送日期"), QStringLiteral("b.DelDate")},
                                    {QStringLiteral("拉送完成日期"), QStringLiteral("b.ResultDate")},
                                    {QStringLiteral("修改日期"), QStringLiteral("b.UpdateDate")}};
    return {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dates, 0),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dates, 5),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"),
                  sckSuppliersAndStores, {}, [](QComboBox* combo) { SelectPartner(combo, 10, {}); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"), sckDepartments,
                  {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("UserName"), QStringLiteral("联 系 人"), QStringLiteral("b.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("b.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("拉送地址"), QStringLiteral("b.UserAddress")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("业务单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("DelCode"), QStringLiteral("配送单号"), QStringLiteral("b.DelCode")),
        F::text(QStringLiteral("Note"), QStringLiteral("业务备注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("配送备注"), QStringLiteral("b.Notes")),
        F::filled(QueryPlateCombo, QStringLiteral("车 牌 号"), [](QComboBox* combo) {
            FillCarCombo(combo);
            // Leaves the box without a choice after filling. DeliveryQueryConditions treats any
            // index from 0 up as a chosen plate, so a preselected first car would narrow the query
            // unasked.
            combo->setCurrentIndex(-1);
        }),
        // without a kind chosen the box searches the reason
        F::textByKind(QStringLiteral("GoodsInfo"), QStringLiteral("CMBGoodsKind"),
                      {{QStringLiteral("配送内容"), QStringLiteral("b.GoodsInfo")},
                       {QStringLiteral("未送/拉回原因"), QStringLiteral("b.NoSuceeNote")}},
                      -1),
        F::choice(QStringLiteral("cmbState"), QStringLiteral("配送状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未回单"), QStringLiteral("已回单")},
                  {QStringLiteral(" and b.PrintDate is null "), QStringLiteral(" and b.PrintDate is not null"),
                   QStringLiteral(" and b.ResultDate is null "), QStringLiteral(" and b.ResultDate is not null")}),
        DeliveryQueryKindFilter(),
        F::dictionary(QStringLiteral("CMBOntherType"), QStringLiteral("配送类型"), QStringLiteral("b.OntherType"), 32),
        F::person(QueryPersonBox, QueryPersonKinds,
                  {{QStringLiteral("配送制单员"), QStringLiteral("b.InputMan")},
                   {QStringLiteral("配送打印员"), QStringLiteral("b.PrintMan")},
                   {QStringLiteral("配送回单员"), QStringLiteral("b.ResultMan")},
                   {QStringLiteral("配送修改人"), QStringLiteral("b.UpdateMan")},
                   {QStringLiteral("配送员"), QStringLiteral("b.SongLaMan")},
                   {QStringLiteral("业务制单员"), QStringLiteral("a.ZDMan")},
                   {QStringLiteral("业务打印员"), QStringLiteral("a.PrintMan")},
                   {QStringLiteral("业务审核员"), QStringLiteral("a.CheckMan")},
                   {QStringLiteral("业务责任人"), QStringLiteral("a.SellMan"), true},
                   // read by DeliveryQueryConditions: a porter of the job
                   {QStringLiteral("搬运员"), QStringLiteral("c.TruckMan")}},
                  -1, [](QComboBox* combo) { SelectPerson(combo); })};
}

// Puts the panel's combos in order first and only then collects conditions, as appendConditions
// reads the kinds from those combos. The defaults set here stay visible on the panel afterwards,
// even though the panel is passed as const. The second date range also falls back to kind 0, not
// to the 5 it was created with.
void DeliveryQueryConditions(const TQueryFilterPanel& panel, FilterBuilder& filters)
{
    // a person chosen while no kind is: the first kind
    if (auto* kinds = qobject_cast<QComboBox*>(panel.control(QueryPersonKinds)); kinds && kinds->currentIndex() < 0)
        kinds->setCurrentIndex(0);
    // a ticked range without a kind is the document date's
    for (const char* name : {"CMBDateKind1", "CMBDateKind2"})
        if (auto* kinds = qobject_cast<QComboBox*>(panel.control(QLatin1String(name))); kinds && kinds->currentIndex() < 0)
            kinds->setCurrentIndex(0);
    // the content box without its kind searches the reason a job failed
    if (auto* kinds = qobject_cast<QComboBox*>(panel.control(QStringLiteral("CMBGoodsKind"))); kinds && kinds->currentIndex() < 0)
        kinds->setCurrentIndex(1);
    // the porter kind is no column of the row: the panel leaves it out and
    // it is asked of the job's porters here
    auto* persons = qobject_cast<QComboBox*>(panel.control(QueryPersonKinds));
    // Has to be read before the index is changed below; a panel without the person kinds counts as
    // no porter search.
    const bool porter = persons && persons->currentIndex() == QueryPorterKind;
    // With no kind selected the panel writes no condition on c.TruckMan. The alias c belongs to
    // the porters' table, which the plain source does not join.
    if (porter)
        persons->setCurrentIndex(-1);
    panel.appendConditions(filters);
    if (porter) {
        // The kind is restored before the porter is asked for, because DeliveryQueryPorter returns
        // an empty code for any other kind. It also leaves the user's choice on the panel as it
        // was.
        persons->setCurrentIndex(QueryPorterKind);
        const QString code = DeliveryQueryPorter(panel);
        if (!code.isEmpty())
            DeliveryQueryPorterCondition(filters, code);
    }
    // The plate is compared in full by the text shown in the box.
    if (auto* plates = qobject_cast<QComboBox*>(panel.control(QueryPlateCombo)); plates && plates->currentIndex() >= 0)
        filters.equals(QStringLiteral("b.CarCPH"), plates->currentText());
    // The scopes limit rows by department, store and partner whatever the user has filtered by.
    // They test the document's columns, so each goes through ScopeOrNone to keep jobs that have no
    // document.
    ScopeOrNone(filters, DepartScopeCondition(QStringLiteral("a")), QStringLiteral("a.DepartID"));
    ScopeOrNone(filters, StoreScopeCondition(QStringLiteral("a")), QStringLiteral("a.StoreID"));
    ScopeOrNone(filters, PartnerScopeCondition(PartnerKinds::SuppliersAndStores, QStringLiteral("a")),
                QStringLiteral("a.ClientID"));
}

QString DeliveryQueryPorter(const TQueryFilterPanel& panel)
{
    // Gives the code of the chosen porter, or an empty string when another kind is selected. A
    // missing control ends the same way, since qobject_cast turns a null pointer into null.
    const auto* persons = qobject_cast<QComboBox*>(panel.control(QueryPersonKinds));
    if (!persons || persons->currentIndex() != QueryPorterKind)
        return {};
    return ComboSelectedCode(qobject_cast<QComboBox*>(panel.control(QueryPersonBox)));
}

// ---------------------------------------------------------------- the query

namespace {
// Describes the search list to the base form. The field names in the columns have to match the
// names the select returns, while the captions are free to change.
QueryListConfig SearchConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmDeliverySearch");
    c.caption = QStringLiteral("配送查询");
    c.filters = DeliveryQueryFilters();
    c.panelHeight = 146;
    c.layoutKey = QStringLiteral("DBGrid1_DeliverySearchCX");
    c.exportTitle = QStringLiteral("配送查询表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    // The first date range is active when the form opens, so the first query is limited by
    // document date unless the user unticks it.
    c.tickedAtShow = {QStringLiteral("CBDate1")};
    c.columns = {{QStringLiteral("DelDate"), QStringLiteral("配送日期"), 120},
                 {QStringLiteral("DelCode"), QStringLiteral("配送单号"), 100},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("InOutNo"), QStringLiteral("业务单号"), 110},
                 {QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 120},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 90},
                 {QStringLiteral("SongLaManName"), QStringLiteral("配送人员"), 70},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 120},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉送地址"), 160},
                 {QStringLiteral("GoodsInfo"), QStringLiteral("商品内容"), 200},
                 {QStringLiteral("OntherTypeName"), QStringLiteral("配送类型"), 80},
                 {QStringLiteral("GoodsNumber"), QStringLiteral("配送总量"), 70},
                 {QStringLiteral("TangNum"), QStringLiteral("配送次数"), 60},
                 {QStringLiteral("AreFee"), QStringLiteral("运费"), 70},
                 {QStringLiteral("TruckageFee"), QStringLiteral("搬运费"), 70},
                 {QStringLiteral("GongliNum"), QStringLiteral("公里数"), 60},
                 {QStringLiteral("GuolvFee"), QStringLiteral("过路费"), 70},
                 {QStringLiteral("OntherFee"), QStringLiteral("其他费用"), 70},
                 {QStringLiteral("ResultDate"), QStringLiteral("拉送完成日期"), 120},
                 {QStringLiteral("NoSuceeNote"), QStringLiteral("未拉/送回原因"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉送日期"), 120},
                 {QStringLiteral("Note"), QStringLiteral("业务备注"), 150},
                 {QStringLiteral("Notes"), QStringLiteral("配送备注"), 150}};
    return c;
}
} // namespace

// Adds the two row buttons to the inherited toolbar. Their state is set last, because
// updateRowButtons uses both pointers and would fail before they exist.
TFrmDeliverySearch::TFrmDeliverySearch(QWidget* parent) : TFrmQueryList(SearchConfig(), parent)
{
    BtnDetail = Toolbar->addButton(QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    connect(BtnDetail, &QToolButton::clicked, this, &TFrmDeliverySearch::DetailClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmDeliverySearch::PrintClick);
    updateRowButtons();
}

// Collects the conditions afresh from the panel on each call, then places them between the source
// and the order. The latest delivery date comes first.
SqlCondition TFrmDeliverySearch::statement() const
{
    FilterBuilder f;
    DeliveryQueryConditions(*Panel, f);
    return f.appended(DeliveryQuerySelect() + DeliveryQuerySource(), QStringLiteral(" ORDER BY b.DelDate DESC "));
}

int TFrmDeliverySearch::reprintLayout(int jobClass)
{
    // Other deliveries are answered before the variant is looked up and use layout 4, the last one
    // templateName knows. The remaining classes reprint with the same layout as a dispatch. The
    // cast below checks nothing, so the number has to be a valid TDeliveryClass.
    if (jobClass == dcOtherDelivery)
        return 4;
    return DeliveryWorkflow::dispatchLayout(DeliveryWorkflow::variant(TDeliveryClass(jobClass)));
}

// Adds up four fee columns over the rows of the grid model. The arguments follow the order of the
// captions, with toll before porterage, which is not the order of the list's columns.
QString DeliveryFeeSums(const GridModel* rows)
{
    return QStringLiteral("运费：%1  过路费：%2  搬运费：%3  其他费：%4")
        .arg(rows->total(QStringLiteral("AreFee")).toString(2), rows->total(QStringLiteral("GuolvFee")).toString(2),
             rows->total(QStringLiteral("TruckageFee")).toString(2), rows->total(QStringLiteral("OntherFee")).toString(2));
}

void ReprintDeliveryJob(QWidget* parent, int delId, int layout)
{
    // No value means that no output was chosen; the function then ends before anything is printed
    // or counted.
    const std::optional<PrintOutput> output = ChoosePrintOutput(parent, NoPrinterRefusal);
    if (!output)
        return;
    const StepOutcome out = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).printJobs({delId}, layout, *output);
    // Only a failure is reported; a successful print ends without a message.
    if (!out.done())
        ShowError(out.message);
}

QString TFrmDeliverySearch::sumsText() const
{
    return DeliveryFeeSums(DBGrid1->gridModel());
}

// Sets both buttons by the current row. Without a row current() gives no usable DelID, and both
// are disabled. Details need more than a row: the job must not be of the class for other
// deliveries and must carry the key of a document, as DetailClick opens that document by it.
void TFrmDeliverySearch::updateRowButtons()
{
    const QVariant job = current(QStringLiteral("DelID"));
    const bool row = job.isValid() && !job.isNull();
    BtnPrint->setEnabled(row);
    BtnDetail->setEnabled(row && current(QStringLiteral("DelClassID")).toInt() != dcOtherDelivery
                          && !current(QStringLiteral("InOutRecnum")).isNull());
}

void TFrmDeliverySearch::DetailClick()
{
    // The slot can also be called without a click, so the button's state is tested again. It
    // stands for the checks made in updateRowButtons, which ensure that InOutRecnum is not null
    // before it is turned into a number.
    if (!BtnDetail->isEnabled())
        return;
    const int key = current(QStringLiteral("InOutRecnum")).toInt();
    // A handler set in m_detail takes the place of the standard detail window and receives the
    // same key.
    if (m_detail)
        m_detail(key);
    else
        ShowInOutDetail(key);
}

void TFrmDeliverySearch::PrintClick()
{
    // The enabled button vouches for a current row with a DelID. Without this test a missing row
    // would turn into job 0.
    if (!BtnPrint->isEnabled())
        return;
    // The layout follows the class of the job itself, so one list can reprint deliveries, pick-ups
    // and other jobs alike.
    ReprintDeliveryJob(this, current(QStringLiteral("DelID")).toInt(),
                       reprintLayout(current(QStringLiteral("DelClassID")).toInt()));
}
