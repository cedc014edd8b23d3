/*
 * Sets up two work lists of documents that need delivery attention: jobs past their wanted date,
 * and documents due for dispatch. A spec function fills a DocumentWorkListSpec with captions,
 * filters, columns and base rows, and the form's constructor hands it to TFrmDocumentWorkList.
 * Conditions that depend on a control or a system parameter are added by memberConditions. In the
 * column expressions a. names the document and b. the delivery job.
 */
#include "delivery/UntDeliveryReminders.h"

#include "core/DeliveryReminders.h"
#include "core/QueryServices.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>

namespace {
// The spec creates the control under this name and memberConditions looks it up by the same name,
// so both use one constant.
const QString PlateCombo = QStringLiteral("CMBCarCPH");

// What the two reminders share.
DocumentWorkListSpec ReminderSpec()
{
    DocumentWorkListSpec s;
    s.storeRouteAddress = true;
    s.partnerCombo = sckSuppliersAndStores;
    s.partnerPicker = 10;
    s.partnerScope = PartnerKinds::SuppliersAndStores;
    // These four dates are columns of the document a, so either list can offer them; the date that
    // needs the job b is appended by OverdueSpec alone.
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                   {QStringLiteral("拉送日期"), QStringLiteral("a.SonghuoDate")}};
    s.documentKinds = WorkListDocumentKinds();
    s.firstRangeTicked = false;
    s.reminder = true;
    s.panelHeight = 137;
    return s;
}

QList<GridColumn> DocumentColumns()
{
    return {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
            {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
            {QStringLiteral("InOutNo"), QStringLiteral("单据号"), 110},
            {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
            {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
            {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
            {QStringLiteral("UserName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
            {QStringLiteral("UserAddress"), QStringLiteral("拉送地址"), 160},
            {QStringLiteral("SonghuoDate"), QStringLiteral("拉送日期"), 120},
            {QStringLiteral("GoodsName"), QStringLiteral("商品内容"), 200},
            {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
            {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
            {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
}

DocumentWorkListSpec OverdueSpec()
{
    DocumentWorkListSpec s = ReminderSpec();
    s.objectName = QStringLiteral("FrmDeliveryChaoTime");
    s.caption = QStringLiteral("配送超时");
    s.layoutKey = QStringLiteral("DBGrid1_DeliveryChaoTimeCX");
    s.jobs = true;
    // The leading " and " lets the condition follow others in a where clause. It is fixed here,
    // apart from what the user filters.
    s.baseRows = QStringLiteral(" and ") + DeliveryOverdueCondition();
    s.dateKinds << FilterOption{QStringLiteral("配送日期"), QStringLiteral("b.DelDate")};
    s.personKinds = {{QStringLiteral("责任人"), QStringLiteral("a.SellMan"), true},
                     {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("配送员"), QStringLiteral("b.SongLaMan")}};
    s.addressOrNote = true;
    // Unlike the job number, the plate box gets no column here, so its condition has to come from
    // TFrmDeliveryChaoTime::memberConditions.
    s.extras = {FilterControl::text(QStringLiteral("DelCode"), QStringLiteral("配送单号"), QStringLiteral("b.DelCode")),
                FilterControl::filled(PlateCombo, QStringLiteral("车牌号"), [](QComboBox* combo) { FillCarCombo(combo); })};
    s.columns = {{QStringLiteral("DelDate"), QStringLiteral("配送日期"), 120},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("预约拉送日期"), 120},
                 {QStringLiteral("DelCode"), QStringLiteral("配送单号"), 100},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("SongLaManName"), QStringLiteral("配送人员"), 70},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 120}};
    // The wanted date already stands second under a longer title, so it is skipped here to keep
    // the field from appearing twice: 6 leading columns and 13 of the 14 document columns give 19.
    for (const GridColumn& c : DocumentColumns())
        if (c.field != QLatin1String("SonghuoDate"))
            s.columns << c;
    return s;
}

DocumentWorkListSpec DueSpec()
{
    DocumentWorkListSpec s = ReminderSpec();
    s.objectName = QStringLiteral("FrmCarDeliveryYuYue");
    s.caption = QStringLiteral("预约配送");
    s.layoutKey = QStringLiteral("DBGrid1_CarDeliveryYuYueCX");
    s.baseRows = QStringLiteral(" and ") + DeliveryDueCondition();
    s.personKinds = {{QStringLiteral("责任人销售员"), QStringLiteral("a.SellMan"), true},
                     {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    // Texts and conditions pair up by position, so both lists must keep one order. Bit 0 of
    // InOutFlags is the direction: 2 & 1 = 0 is 入库, 3 & 1 = 1 is 出库. PostgreSQL binds & tighter
    // than =, so no parentheses are needed.
    s.extras = {FilterControl::choice(QStringLiteral("cmbInOut"), QStringLiteral("出入方向"),
                                      {QStringLiteral("入库"), QStringLiteral("出库")},
                                      {QStringLiteral(" and a.InOutFlags & 1 = 0 "),
                                       QStringLiteral(" and a.InOutFlags & 1 = 1 ")})};
    s.columns = DocumentColumns();
    return s;
}
} // namespace

TFrmDeliveryChaoTime::TFrmDeliveryChaoTime(QWidget* parent) : TFrmDocumentWorkList(OverdueSpec(), parent) {}

void TFrmDeliveryChaoTime::memberConditions(FilterBuilder& filters) const
{
    // Index -1 means no plate is chosen, and then no plate condition is added.
    if (auto* plates = qobject_cast<QComboBox*>(Panel->control(PlateCombo)); plates && plates->currentIndex() >= 0)
        filters.equals(QStringLiteral("b.CarCPH"), plates->currentText());
    filters.ownDocuments(QStringLiteral("a.ZDMan"));
}

TFrmCarDeliveryYuYue::TFrmCarDeliveryYuYue(QWidget* parent) : TFrmDocumentWorkList(DueSpec(), parent) {}

void TFrmCarDeliveryYuYue::memberConditions(FilterBuilder& filters) const
{
    // Parameter 41 is asked when the conditions are collected, so this bound stays out of
    // baseRows, a text fixed when the form is built.
    filters.dueWithin(QStringLiteral("a.SonghuoDate"), GetSysParam(41));
    filters.ownDocuments(QStringLiteral("a.ZDMan"));
}
