/*
 * Builds four delivery screens on the shared document work list: settling a job, changing a
 * finished job, confirming receipt, and cancelling jobs. Each screen starts from a spec function
 * that fixes its base row conditions, filters, columns and action button, and memberConditions
 * adds conditions from the panel to each query. The settlement and change screens share a result
 * panel that follows the selected row, and their save button works on the job loaded there.
 * Confirmation and cancellation work on the marked rows instead. Every action goes through
 * DeliveryWorkflow with the logged-in user, reports the outcome and queries the list again.
 */
#include "delivery/UntDeliveryJobs.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "delivery/DeliveryDispatchForm.h"
#include "widgets/DataGrid.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QToolButton>

namespace {
// Names the plate combo both when PlateFilter creates it and when PlateCondition looks it up on
// the panel, so the two must share this constant.
const QString JobPlateCombo = QStringLiteral("CMBCarCPH");
const QString ChangeFailedBox = QStringLiteral("CBFailed");

// The control is given no column, unlike the text filters in the specs. Choosing a plate therefore
// narrows the query only if the screen's memberConditions calls PlateCondition.
FilterControl PlateFilter()
{
    return FilterControl::filled(JobPlateCombo, QStringLiteral("车牌号"), [](QComboBox* combo) { FillCarCombo(combo); });
}

// Adds the plate condition from the displayed text of the combo. The cast gives null when the
// panel has no such combo, and an index of -1 means nothing is chosen; in both cases the query
// stays unrestricted by plate.
void PlateCondition(const TQueryFilterPanel* panel, FilterBuilder& filters)
{
    if (auto* plates = qobject_cast<QComboBox*>(panel->control(JobPlateCombo)); plates && plates->currentIndex() >= 0)
        filters.equals(QStringLiteral("b.CarCPH"), plates->currentText());
}

// Every kind of document a job may carry, a transfer by its receiving row.
QString EveryRoad()
{
    // Both parts are SQL fragments joined as they stand, so a caller can append further " and ..."
    // conditions to the result.
    return DeliveryWorkflow::listedRow() + DeliveryWorkflow::roadKinds();
}

// The lists over jobs of both roads: their date and person kinds (the
// driver first chosen), the job number, the plate and the address or note.
DocumentWorkListSpec BothRoadsJobSpec()
{
    // Common start for the change and cancellation screens. Callers still have to set the name,
    // caption, layout key, base rows, action and columns.
    DocumentWorkListSpec s;
    s.jobs = true;
    s.storeRouteAddress = true;
    s.dateKinds = WorkListDateKinds(QStringLiteral("拉送日期"), QStringLiteral("a.SonghuoDate"));
    s.dateKinds << FilterOption{QStringLiteral("配送日期"), QStringLiteral("b.DelDate")};
    s.firstDateKind = 0;
    s.secondDateKind = 4;
    s.personKinds = WorkListPersonKinds(QStringLiteral("责任人"));
    s.personKinds << FilterOption{QStringLiteral("配送员"), QStringLiteral("b.SongLaMan")};
    // The driver option was just appended, so position 4 is the driver only as long as
    // WorkListPersonKinds returns exactly four options. Adding or removing one there means
    // changing this number too.
    s.personKind = 4;
    s.documentKinds = WorkListDocumentKinds();
    s.addressOrNote = true;
    s.extras = {FilterControl::text(QStringLiteral("DelCode"), QStringLiteral("配送单号"), QStringLiteral("b.DelCode")),
                PlateFilter()};
    return s;
}

// One spec serves both roads: any class other than dcDelivery gets the pick-up names, captions and
// layout key. The separate layout keys keep the two column layouts apart.
DocumentWorkListSpec SettlementSpec(const DeliveryVariant& v)
{
    const bool delivery = v.jobClass == dcDelivery;
    DocumentWorkListSpec s;
    s.objectName = delivery ? QStringLiteral("FrmSongHesuan") : QStringLiteral("FrmLahuoHesuan");
    s.caption = delivery ? QStringLiteral("送达核算") : QStringLiteral("拉回核算");
    s.layoutKey = delivery ? QStringLiteral("DBGrid1_SongHesuanCX") : QStringLiteral("DBGrid1_LahuoHesuanCX");
    // Has to run before the columns are built, because the number, partner, name and address
    // captions below are read back from the spec.
    ApplyDeliveryRoad(s, v);
    s.jobs = true;
    // Appending keeps any conditions already in the spec; an assignment here would drop them.
    s.baseRows += v.kindCondition();
    s.baseRows += DeliveryWorkflow::openJob();
    s.dateKinds << FilterOption{QStringLiteral("配送日期"), QStringLiteral("b.DelDate")};
    s.secondDateKind = 4;
    s.extras = {PlateFilter()};
    s.actionName = QStringLiteral("BtnSave");
    s.actionCaption = QStringLiteral("保存核算");
    s.panelHeight = 130;
    // Four captions come from the spec's labels and three are chosen directly by road. For
    // example, SongLaManName is headed 送货人 on the delivery screen and 拉货人 on the pick-up screen.
    s.columns = {{QStringLiteral("DelDate"), QStringLiteral("配送日期"), 120},
                 {QStringLiteral("DelCode"), QStringLiteral("配送单号"), 100},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("SongLaManName"), delivery ? QStringLiteral("送货人") : QStringLiteral("拉货人"), 70},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 120},
                 {QStringLiteral("InOutDate"), delivery ? QStringLiteral("销售日期") : QStringLiteral("单据日期"), 120},
                 {QStringLiteral("InOutNo"), s.numberLabel, 110},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), s.partnerLabel, 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), s.nameLabel, 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), s.addressLabel, 160},
                 {QStringLiteral("SonghuoDate"), delivery ? QStringLiteral("送货日期") : QStringLiteral("拉货日期"), 120},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品内容"), 200},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    return s;
}

// Extends the spec of both roads to jobs that already have a result, whether completed or flagged
// as failed.
DocumentWorkListSpec ChangeSpec()
{
    DocumentWorkListSpec s = BothRoadsJobSpec();
    s.objectName = QStringLiteral("FrmDeliveryUpdate");
    s.caption = QStringLiteral("配送修改");
    s.layoutKey = QStringLiteral("DBGrid1_DeliveryUpdateCX");
    // The parentheses are needed because the fragment is joined to others with "and", which binds
    // tighter than "or"; without them, flagged rows would slip past the other conditions. In SQL,
    // & is evaluated before =, so DelFlag 3 matches (3 & 2 = 2) while DelFlag 5 does not (5 & 2 =
    // 0).
    s.baseRows = EveryRoad() + QStringLiteral(" and (b.ResultDate is not null or b.DelFlag & 2 = 2)");
    // Changes only the caption; the option keeps its column. first() requires a list that is not
    // empty.
    s.dateKinds.first().caption = QStringLiteral("单据日期");
    // Appended at the end, so the positions chosen in BothRoadsJobSpec still point to the same
    // options.
    s.dateKinds << FilterOption{QStringLiteral("拉送完成日期"), QStringLiteral("b.ResultDate")};
    // The two text filters carry their own columns. The check box has none and takes effect only
    // through TFrmDeliveryUpdate::memberConditions, which finds it by name.
    s.extras << FilterControl::text(QStringLiteral("Notes"), QStringLiteral("配送备注"), QStringLiteral("b.Notes"))
             << FilterControl::text(QStringLiteral("NoSuceeNote"), QStringLiteral("未拉/送回原因"), QStringLiteral("b.NoSuceeNote"))
             << FilterControl::check(ChangeFailedBox, QStringLiteral("含未拉/送回数据"));
    s.actionName = QStringLiteral("BtnSave");
    s.actionCaption = QStringLiteral("保存修改");
    s.panelHeight = 160;
    s.columns = {{QStringLiteral("DelDate"), QStringLiteral("配送日期"), 120},
                 {QStringLiteral("ResultDate"), QStringLiteral("拉送完成日期"), 120},
                 {QStringLiteral("DelCode"), QStringLiteral("配送单号"), 100},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("SongLaManName"), QStringLiteral("配送人员"), 70},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("单据号"), 110},
                 {QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 120},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("业务对象"), 100},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("地址"), 160},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉送货日期"), 120},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品内容"), 200},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("Note"), QStringLiteral("业务备注"), 150},
                 {QStringLiteral("NoSuceeNote"), QStringLiteral("未拉/送回原因"), 150},
                 {QStringLiteral("Notes"), QStringLiteral("配送备注"), 150}};
    return s;
}

// Lists documents rather than jobs: the jobs switch is left alone, and there is no plate filter or
// job column.
DocumentWorkListSpec ConfirmationSpec()
{
    DocumentWorkListSpec s;
    ApplyDeliveryRoad(s, DeliveryWorkflow::variant(dcDelivery));
    s.objectName = QStringLiteral("FrmDeliveryQueRen");
    s.caption = QStringLiteral("收货确认");
    s.layoutKey = QStringLiteral("DBGrid1_DeliveryQueRenCX");
    // Assigns instead of appending, so it replaces any base rows set by ApplyDeliveryRoad.
    // Conditions added for that road do not reach this screen unless they are repeated here.
    s.baseRows = QStringLiteral(" and a.PrintDate is not null") + DeliveryWorkflow::confirmable();
    s.documentKinds.clear();
    s.dateKinds.first().caption = QStringLiteral("制单日期");
    s.dateKinds << FilterOption{QStringLiteral("送到日期"), QStringLiteral("a.SongDaoDate")};
    s.secondDateKind = 4;
    // Row marks are what ConfirmClick works on; the selected row alone is not enough.
    s.marks = true;
    s.actionName = QStringLiteral("BtnConfirm");
    s.actionCaption = QStringLiteral("收货确认");
    s.columns = {{QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 120},
                 {QStringLiteral("SongDaoDate"), QStringLiteral("送到日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("单据号"), 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("姓名"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("送货地址"), 160},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("送货日期"), 120},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品内容"), 200},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    return s;
}

// Takes the filters of both roads unchanged and limits the rows to open jobs. Marks are switched
// on because CancelClick handles several rows at once.
DocumentWorkListSpec CancellationSpec()
{
    DocumentWorkListSpec s = BothRoadsJobSpec();
    s.objectName = QStringLiteral("FrmDeliveryQuXiao");
    s.caption = QStringLiteral("配送取消");
    s.layoutKey = QStringLiteral("DBGrid1_DeliveryQuXiaoCX");
    s.baseRows = EveryRoad() + DeliveryWorkflow::openJob();
    s.marks = true;
    s.actionName = QStringLiteral("BtnCancel");
    s.actionCaption = QStringLiteral("执行取消");
    s.panelHeight = 137;
    s.columns = {{QStringLiteral("DelDate"), QStringLiteral("配送日期"), 120},
                 {QStringLiteral("DelCode"), QStringLiteral("配送单号"), 100},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("SongLaManName"), QStringLiteral("配送人员"), 70},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 120},
                 {QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("单据号"), 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉送地址"), 160},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉送日期"), 120},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品内容"), 200},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    return s;
}

// Returns true after telling the user that nothing is marked, so the caller only has to leave.
bool NothingMarked(const QList<int>& rows)
{
    if (!rows.isEmpty())
        return false;
    ShowMessage(QStringLiteral("请选择单据后操作！"), QStringLiteral("系统提示"), MsgIcon::Information);
    return true;
}
} // namespace

// ---------------------------------------------------------------- result lists

TFrmDeliveryResultList::TFrmDeliveryResultList(DocumentWorkListSpec spec, DeliveryResultUse use, QWidget* parent)
    : TFrmDocumentWorkList(std::move(spec), parent), m_use(use)
{
    // The panel must exist before the first row is selected, because updateRowButtons uses it
    // without a null check. The use selects the panel's wording.
    ResultPanel = new DeliveryResultPanel(DeliveryWorkflow::resultWording(use), this);
    setLowerPart(ResultPanel);
    connect(BtnAction, &QToolButton::clicked, this, &TFrmDeliveryResultList::SaveClick);
}

// Base condition for both result screens; an override has to call it or the plate filter stops
// working there.
void TFrmDeliveryResultList::memberConditions(FilterBuilder& filters) const
{
    PlateCondition(Panel, filters);
}

// Keeps the panel in step with the selected row. A job is loaded only when it differs from the one
// already held, so a refresh on job 17 keeps what was typed for job 17, while moving to a row of
// job 18 loads that one. A row without a DelID leaves the panel as it is.
void TFrmDeliveryResultList::updateRowButtons()
{
    TFrmDocumentWorkList::updateRowButtons();
    const QVariant job = current(QStringLiteral("DelID"));
    if (job.isValid() && !job.isNull() && job.toInt() != ResultPanel->job())
        loadJob(job.toInt());
}

// Saves the panel's input for the job loaded in it, with saveJob supplied by the derived screen.
// On failure nothing is reset or queried again, so the user can correct the entry and retry.
void TFrmDeliveryResultList::SaveClick()
{
    // A job number of 0 means that the panel holds no job.
    if (!isQueried() || DBGrid1->recordCount() == 0 || ResultPanel->job() == 0)
        return;
    // the tool button takes no focus: the people typed are resolved as leaving their boxes would
    if (!ResolveTypedBoxes(ResultPanel))
        return;
    const StepOutcome out = saveJob(ResultPanel->job(), ResultPanel->input());
    // A refusal is shown as information and any other failure as a warning. If the outcome names a
    // field, the focus moves there.
    if (!out.done()) {
        // the entry stays as typed
        ShowMessage(out.message, out.title.isEmpty() ? QStringLiteral("系统提示") : out.title,
                    out.status == StepOutcome::Refused ? MsgIcon::Information : MsgIcon::Warning);
        if (!out.field.isEmpty())
            ResultPanel->focusField(out.field);
        return;
    }
    ShowMessage(out.message, QStringLiteral("系统提示"), MsgIcon::Information);
    // The panel is cleared before the new query, because updateRowButtons compares the selected
    // row with the job the panel holds.
    ResultPanel->reset();
    QueryClick();
}

// The spec and the panel's use are both derived from jobClass by the same test, so the list and
// the save step always concern the same road.
TFrmDeliveryHesuan::TFrmDeliveryHesuan(TDeliveryClass jobClass, QWidget* parent)
    : TFrmDeliveryResultList(SettlementSpec(DeliveryWorkflow::variant(jobClass)),
                             jobClass == dcDelivery ? DeliveryResultUse::SettleDelivery : DeliveryResultUse::SettlePickUp,
                             parent)
{
}

// Fills the panel from the selected row, so the plate, driver and row version are those of the
// last query. SongLaMan and the version are not among the displayed columns, but the query result
// has to contain them.
void TFrmDeliveryHesuan::loadJob(int delId)
{
    ResultPanel->loadCarAndPorters(delId, current(QStringLiteral("CarCPH")).toString(),
                                   current(QStringLiteral("SongLaMan")).toString(),
                                   current(RowVersionField).toString());
}

// use() tells settle which of the two roads is being settled. The workflow object lives for this
// one call.
StepOutcome TFrmDeliveryHesuan::saveJob(int delId, const DeliveryResultInput& input)
{
    return DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).settle(delId, input, use());
}

TFrmDeliveryUpdate::TFrmDeliveryUpdate(QWidget* parent)
    : TFrmDeliveryResultList(ChangeSpec(), DeliveryResultUse::Change, parent)
{
}

// Without the tick, jobs with bit 2 of DelFlag set are excluded. Combined with the base rows, that
// leaves only jobs with a ResultDate; ticking the box brings the flagged ones back.
void TFrmDeliveryUpdate::memberConditions(FilterBuilder& filters) const
{
    TFrmDeliveryResultList::memberConditions(filters);
    if (!Panel->isTicked(ChangeFailedBox))
        filters.add(QStringLiteral(" and b.DelFlag & 2 = 0"));
}

// Hands over only the job number, unlike the settlement screen, which also passes values from the
// list row.
void TFrmDeliveryUpdate::loadJob(int delId)
{
    ResultPanel->loadJob(delId);
}

StepOutcome TFrmDeliveryUpdate::saveJob(int delId, const DeliveryResultInput& input)
{
    return DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).change(delId, input);
}

// ---------------------------------------------------------------- confirmation

TFrmDeliveryQueRen::TFrmDeliveryQueRen(QWidget* parent) : TFrmDocumentWorkList(ConfirmationSpec(), parent)
{
    connect(BtnAction, &QToolButton::clicked, this, &TFrmDeliveryQueRen::ConfirmClick);
}

// Limits the list to documents that have arrived but are not yet confirmed, so a document leaves
// it once its QueRenDate is set.
void TFrmDeliveryQueRen::memberConditions(FilterBuilder& filters) const
{
    filters.add(QStringLiteral(" and a.SongDaoDate is not null and a.QueRenDate is null "));
}

void TFrmDeliveryQueRen::ConfirmClick()
{
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    const QList<int> rows = markedRows();
    if (NothingMarked(rows))
        return;
    // The numbers are read before the new query, since row indexes refer to the result currently
    // shown.
    QStringList numbers;
    for (int r : rows)
        numbers << rowValue(r, QStringLiteral("InOutNo")).toString();
    const DeliveryStepResult result = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).confirmReceipt(numbers);
    // The message is built from the whole result, and the icon turns to a warning unless every
    // step was done.
    ShowMessage(DeliveryWorkflow::confirmationMessage(result), QStringLiteral("系统提示"),
                result.allDone() ? MsgIcon::Information : MsgIcon::Warning);
    // Queries again even after a partial result, because some of the documents may have been
    // confirmed.
    QueryClick();
}

// ---------------------------------------------------------------- cancellation

TFrmDeliveryQuXiao::TFrmDeliveryQuXiao(QWidget* parent) : TFrmDocumentWorkList(CancellationSpec(), parent)
{
    connect(BtnAction, &QToolButton::clicked, this, &TFrmDeliveryQuXiao::CancelClick);
}

void TFrmDeliveryQuXiao::memberConditions(FilterBuilder& filters) const
{
    PlateCondition(Panel, filters);
}

// Cancels the marked jobs in a single workflow call, then reports and reloads in the same way as
// ConfirmClick.
void TFrmDeliveryQuXiao::CancelClick()
{
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    const QList<int> rows = markedRows();
    if (NothingMarked(rows))
        return;
    // Each marked row gives one entry with the job's ID, its code and the document number, so two
    // marked rows of one job produce two entries with the same DelID.
    QList<DeliveryWorkflow::CancelRow> jobs;
    for (int r : rows)
        jobs << DeliveryWorkflow::CancelRow{rowValue(r, QStringLiteral("DelID")).toInt(),
                                            rowValue(r, QStringLiteral("DelCode")).toString(),
                                            rowValue(r, QStringLiteral("InOutNo")).toString()};
    // cancelsByDocument() is asked at each click, so this screen keeps no copy of the mode.
    const DeliveryStepResult result = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID)
                                          .cancel(jobs, DeliveryWorkflow::cancelsByDocument());
    ShowMessage(DeliveryWorkflow::cancellationMessage(result), QStringLiteral("系统提示"),
                result.allDone() ? MsgIcon::Information : MsgIcon::Warning);
    QueryClick();
}
