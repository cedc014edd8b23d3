/*
 * Lets a user assign cars and porters to waiting documents and save the assignment, for deliveries
 * and pick-ups alike. One form class serves both roads: DispatchSpec fills captions, columns and
 * filters from the variant, and ApplyDeliveryRoad supplies the part that differs by road. The two
 * choosers keep their picks in memory and leave them out of their own candidate queries. Saving
 * gathers the marked rows and both sets of picks, hands them to DeliveryWorkflow, prints if the
 * setting or the user says so, reports the result, then queries again and empties the choosers.
 */
#include "delivery/DeliveryDispatchForm.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// ---------------------------------------------------------------- the choosers

DispatchPickList::DispatchPickList(const QString& name, const QString& availableCaption, const QString& chosenCaption,
                                   QString select, QString keyField, QList<GridColumn> columns, QWidget* parent)
    : TwoListChooser(parent), m_select(std::move(select)), m_key(std::move(keyField)), m_chosenCaption(chosenCaption),
      m_columns(std::move(columns))
{
    setObjectName(name);
    LblFilter->setText(availableCaption);
    LblFilter->show();
    // a part of the dispatch form, not a window of its own
    BtnOk->hide();
    BtnClose->hide();
    // Both grids get the same columns, because a chosen row is stored in m_columns order and shown
    // again through the same fields.
    GridAvailable->setColumns(m_columns);
    GridChosen->setColumns(m_columns);
}

// Empties the list in memory before the refreshes, since chosenRows and candidateStatement both
// read it; the rows given back then turn up among the candidates again.
void DispatchPickList::clearChosen()
{
    m_chosen.clear();
    RefreshChosen();
    RefreshCandidates();
}

// Builds the query by appending to the fixed select, so m_select has to end inside a where clause
// and carry no order of its own.
SqlCondition DispatchPickList::candidateStatement() const
{
    SqlCondition s;
    s.sql = m_select;
    if (!m_chosen.isEmpty()) {
        QStringList keys;
        // The key is taken as the first value of a row, so the key field must be the first column
        // given to the constructor, as CarCPH and C_code are.
        for (const QStringList& row : m_chosen)
            keys << row.first();
        // The keys travel as one bound array, so the SQL text stays the same however many rows are
        // chosen. With two cars chosen the clause is "and not (CarCPH::text = any (cast(? as
        // text[])))" and its single value holds both plates. The cast to text lets keys kept as
        // strings be compared with a key column of another type.
        s.sql += QStringLiteral(" and not (%1::text = any (cast(? as text[])))").arg(m_key);
        s.values << TextArray(keys);
    }
    // Sorting by the key puts a row that was given back into its old place among the candidates.
    s.sql += QStringLiteral(" order by %1").arg(m_key);
    return s;
}

// Turns the stored strings back into grid rows. Fields and values both follow m_columns, which
// keeps each value under its own heading.
ChosenRows DispatchPickList::chosenRows() const
{
    ChosenRows out;
    for (const GridColumn& c : m_columns)
        out.fields << GridField(c.field);
    for (const QStringList& row : m_chosen) {
        GridModel::Row r;
        for (const QString& v : row)
            r << v;
        out.rows.push_back(r);
    }
    return out;
}

void DispatchPickList::addChosen(int row)
{
    // Each field is looked up by name in the candidates' model, so the stored row has the order of
    // m_columns whatever order the select returns. SaveClick depends on this when it reads values
    // by position.
    const GridModel* m = GridAvailable->gridModel();
    QStringList values;
    for (const GridColumn& c : m_columns)
        values << m->value(row, m->fieldIndex(c.field)).toString();
    m_chosen << values;
}

void DispatchPickList::removeChosen(int row)
{
    // The row number is used directly as an index into m_chosen, so the chosen grid has to keep
    // the order in which chosenRows lists the rows.
    m_chosen.removeAt(row);
}

QString DispatchPickList::chosenCountText(int count) const
{
    return m_chosenCaption + QStringLiteral("：%1").arg(count);
}

// ---------------------------------------------------------------- the list

void ApplyDeliveryRoad(DocumentWorkListSpec& s, const DeliveryVariant& v)
{
    // Any class other than dcDelivery takes the pick-up side of each choice below.
    const bool delivery = v.jobClass == dcDelivery;
    if (!delivery) {
        s.baseRows = DeliveryWorkflow::listedRow();
        s.storeRouteAddress = true;
    }
    // The flag, the picker and the scope have to agree on one kind of partner: flag 1 and picker 1
    // go with stores, flag 0 and picker 0 with suppliers.
    s.partnerExtra = delivery ? QStringLiteral(" and LeixingFlag = 1") : QStringLiteral(" and LeixingFlag = 0");
    s.partnerPicker = delivery ? 1 : 0;
    s.partnerCombo = sckPartners;
    s.partnerScope = delivery ? PartnerKinds::Stores : PartnerKinds::Suppliers;
    s.partnerLabel = delivery ? QStringLiteral("门店") : QStringLiteral("供 应 商");
    s.addressLabel = delivery ? QStringLiteral("送货地址") : QStringLiteral("拉货地址");
    s.nameLabel = delivery ? QStringLiteral("客户姓名") : QStringLiteral("联 系 人");
    s.numberLabel = delivery ? QStringLiteral("销售单号") : QStringLiteral("单 据 号");
    s.dateKinds = {{delivery ? QStringLiteral("销售日期") : QStringLiteral("单据日期"), QStringLiteral("a.InOutDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                   {delivery ? QStringLiteral("送货日期") : QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")}};
    // Both numbers are positions in dateKinds above: 0 is a.InOutDate and 3 is a.SonghuoDate.
    // Reordering that list means changing them too.
    s.firstDateKind = 0;
    s.secondDateKind = 3;
    s.personKinds = {{delivery ? QStringLiteral("销售员") : QStringLiteral("责任人"), QStringLiteral("a.SellMan"), true},
                     {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    s.documentKinds = WorkListDocumentKinds(v.roadRole);
}

namespace {
DocumentWorkListSpec DispatchSpec(const DeliveryVariant& v)
{
    const bool delivery = v.jobClass == dcDelivery;
    DocumentWorkListSpec s;
    s.objectName = delivery ? QStringLiteral("FrmDeliverySong") : QStringLiteral("FrmDeliveryLahuo");
    s.caption = delivery ? QStringLiteral("送货派工") : QStringLiteral("拉货派工");
    s.layoutKey = delivery ? QStringLiteral("DBGrid1_DeliverySongCX") : QStringLiteral("DBGrid1_DeliveryLahuoCX");
    // Has to run before the columns are built, as they reuse the number, partner, name and address
    // labels it sets.
    ApplyDeliveryRoad(s, v);
    s.marks = true;
    s.actionName = QStringLiteral("BtnSave");
    s.actionCaption = QStringLiteral("保存派工");
    s.detailOnDoubleClick = true;
    s.panelHeight = 130;
    s.columns = {{QStringLiteral("InOutDate"), delivery ? QStringLiteral("销售日期") : QStringLiteral("单据日期"), 120},
                 {QStringLiteral("InOutNo"), s.numberLabel, 110},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), s.partnerLabel, 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("SellManName"), delivery ? QStringLiteral("销售员") : QStringLiteral("责任人"), 60},
                 {QStringLiteral("UserName"), s.nameLabel, 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), s.addressLabel, 160},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品信息"), 200},
                 {QStringLiteral("SonghuoDate"), delivery ? QStringLiteral("送货日期") : QStringLiteral("拉货日期"), 120},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("Note"), QStringLiteral("业务备注"), 150}};
    return s;
}
} // namespace

// The variant is kept as a reference, so DeliveryWorkflow::variant has to hand out an object that
// outlives the form.
TFrmDeliveryDispatch::TFrmDeliveryDispatch(TDeliveryClass jobClass, QWidget* parent)
    : TFrmDocumentWorkList(DispatchSpec(DeliveryWorkflow::variant(jobClass)), parent),
      m_variant(DeliveryWorkflow::variant(jobClass))
{
    // The column order is a contract with SaveClick, which reads plate, name and driver back as
    // values 0, 1 and 2.
    CarList = new DispatchPickList(QStringLiteral("CarList"), QStringLiteral("车辆列表（双击列表车辆派工）"),
                                   QStringLiteral("已派车辆(双击列表撤销选择)"),
                                   DeliveryWorkflow::dispatchCarsSelect(),
                                   QStringLiteral("CarCPH"),
                                   {{QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 90},
                                    {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 100},
                                    {QStringLiteral("JsyMan"), QStringLiteral("驾驶员"), 70}},
                                   this);
    // SaveClick passes on just the code at position 0; the name is there for the user to choose
    // by.
    TruckManList = new DispatchPickList(
        QStringLiteral("TruckManList"), QStringLiteral("搬运员列表"), QStringLiteral("已派搬运员"),
        DeliveryWorkflow::dispatchPortersSelect(),
        QStringLiteral("C_code"),
        {{QStringLiteral("C_code"), QStringLiteral("人员编号"), 80}, {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 90}},
        this);
    auto* lower = new QWidget(this);
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(CarList, 1);
    row->addWidget(TruckManList, 1);
    setLowerPart(lower);
    connect(BtnAction, &QToolButton::clicked, this, &TFrmDeliveryDispatch::SaveClick);
}

void TFrmDeliveryDispatch::memberConditions(FilterBuilder& filters) const
{
    // The two conditions narrow the list first to the variant's document kinds and then to what
    // may be dispatched. The approval mode and the check rule are asked for on each call, not
    // stored in the form.
    filters.add(m_variant.kindCondition());
    filters.add(DeliveryWorkflow::readyForDispatch(DeliveryWorkflow::approvalMode(), DeliveryWorkflow::needsChecked()));
}

void TFrmDeliveryDispatch::SaveClick()
{
    // Without a query or with an empty list no row can be marked, so the click ends silently.
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    // Contact, address and goods come from the rows as the list loaded them, not from a fresh
    // read. If no row is marked the list stays empty and still goes to dispatch, since the form
    // makes no check of its own.
    QList<DispatchDocument> documents;
    for (int r : markedRows()) {
        DispatchDocument d;
        d.inOutNo = rowValue(r, QStringLiteral("InOutNo")).toString();
        d.inOutType = rowValue(r, QStringLiteral("InOutType")).toInt();
        d.inOutRecnum = rowValue(r, QStringLiteral("InOutRecnum")).toInt();
        d.userName = rowValue(r, QStringLiteral("UserName")).toString();
        d.userTele = rowValue(r, QStringLiteral("UserTele")).toString();
        d.userAddress = rowValue(r, QStringLiteral("UserAddress")).toString();
        d.goodsName = rowValue(r, QStringLiteral("GoodsName")).toString();
        documents << d;
    }
    QList<DispatchCar> cars;
    for (const QStringList& car : CarList->chosen())
        cars << DispatchCar{car.value(0), car.value(1), car.value(2)};
    QStringList porters;
    for (const QStringList& porter : TruckManList->chosen())
        porters << porter.value(0);

    DeliveryWorkflow workflow(DM_data->db(), DM_data->LoginUserID);
    const DispatchResult result = workflow.dispatch(m_variant, documents, cars, porters);
    // A refusal leaves before the refresh below, so marks and chosen cars and porters stay in
    // place for another try.
    if (result.refused()) {
        ShowMessage(result.refusal, QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // Stays false when there are no jobs, when printing is off or declined, when the output choice
    // is cancelled and when printing fails; dispatchMessage words its text by it.
    bool printed = false;
    if (!result.jobs.isEmpty()) {
        // Mode 2 prints without asking, mode 1 asks first and any other value does not print. The
        // question is reached in mode 1 alone, because the comparison with 2 is made first.
        const int mode = DeliveryWorkflow::printAfterDispatch();
        const bool print = mode == 2
                           || (mode == 1
                               && ShowMessage(QStringLiteral("派工已保存,是否打印单据？"), QStringLiteral("系统提示"),
                                              MsgIcon::Question, MsgButtons::YesNo)
                                      == IDYES);
        if (print) {
            if (const auto output = ChoosePrintOutput(this, QStringLiteral("未打印配送单。"))) {
                const StepOutcome out = workflow.printJobs(result.jobs, DeliveryWorkflow::dispatchLayout(m_variant), *output);
                printed = out.done();
                if (!printed)
                    ShowError(out.message);
            }
        }
    }
    const QString message = DeliveryWorkflow::dispatchMessage(result, printed);
    if (!message.isEmpty())
        ShowMessage(message, QStringLiteral("系统提示"), result.steps.allDone() ? MsgIcon::Information : MsgIcon::Warning);
    // Runs after a partial success as well, where steps.allDone() is false and the message was a
    // warning, so the list is read again after whatever was saved. The picks are dropped so that
    // they do not carry over to the next dispatch.
    QueryClick();
    CarList->clearChosen();
    TruckManList->clearChosen();
}
