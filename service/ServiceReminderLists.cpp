/*
 * Sets up the follow-up list over service orders and the reminder lists beside it. Each class
 * hands its base a specification from its own listSpec, which takes reminderSpec's shared settings
 * and changes what differs; it is static because the object does not exist yet at that point.
 * Buttons and the follow-up box are added once the base is built. A fixedCondition is set once in
 * the specification, while memberConditions is worked out each time it is called. Button slots act
 * on the current row or pass the whole grid to the message list.
 */
#include "service/ServiceReminderLists.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/ServiceOrderStates.h"
#include "masterdata/BulkMessages.h"
#include "service/ServiceSmsKinds.h"
#include "service/UntHuifangFix.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>
#include <QToolButton>

namespace {

// The queries' columns of these fields, in this order, with other titles
// where given.
QList<GridColumn> reminderColumnsOf(const QStringList& fields, const QList<GridColumn>& own = {})
{
    // The result follows the order of the requested fields, not that of the column lists. A name
    // found in neither list is left out without notice, so a misspelt field shows up as a missing
    // column.
    const QList<GridColumn> all = ServiceOrderListColumns() + own;
    QList<GridColumn> out;
    for (const QString& f : fields)
        for (const GridColumn& c : all)
            if (c.field == f) {
                // Stops at the first match, so a field gives one column even when both lists hold
                // it; the order list's columns are searched before the extra ones.
                out << c;
                break;
            }
    return out;
}

// The reminders' shared shape over the follow-up list's.
ServiceOrderListSpec reminderSpec(const char* objectName, const char* caption, const char* layoutKey,
                                  const char* exportTitle)
{
    // These are starting values that the callers overwrite afterwards. As set here, a list queries
    // when shown and has its date unticked; 安装售后回访 reverses both.
    ServiceOrderListSpec s;
    s.objectName = QString::fromLatin1(objectName);
    s.caption = QString::fromUtf8(caption);
    s.layoutKey = QString::fromLatin1(layoutKey);
    s.exportTitle = QString::fromUtf8(exportTitle);
    s.scope.technician = false;
    s.dateKinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.personKinds = {0, 1, 2, 3, 4};
    s.stateItems = {0, 1, 2, 3, 4, 5, 6, 7};
    s.otherKinds = ServiceOrderNumberKinds().mid(0, 3);
    s.marks = false;
    s.moneySums = false;
    s.queryOnShow = true;
    s.dateTickedAtShow = false;
    s.omittedFilters = {QStringLiteral("HuifangEnd")};
    return s;
}

// The follow-up list's columns: the queries' without 选择, 质量 and a few more.
QList<GridColumn> followUpColumns()
{
    return ServiceOrderListColumns({QStringLiteral("Mark"), QStringLiteral("FixTc"), QStringLiteral("ShangMenTc"),
                                    QStringLiteral("CailiaoTc"), QStringLiteral("OntherTc"),
                                    QStringLiteral("CheckManName"), QStringLiteral("PrintDate"),
                                    QStringLiteral("PrintNum"), QStringLiteral("ZhiliangManName"),
                                    QStringLiteral("ZhiliangDate"), QStringLiteral("ZhiliangReult"),
                                    QStringLiteral("ZhiliangNote")});
}

// Shared by two lists: 需二次服务 asks for the first three fields, 安装售后未完工 for the last two.
// reminderColumnsOf ignores the columns that are not asked for.
const QList<GridColumn> RepeatColumns = {GridColumnOf("EndFuwuManName", "最后服务人", 70),
                                         GridColumnOf("EndFuwuDate", "最后服务日期", 120), GridColumnOf("TishiDay", "提醒天数", 60),
                                         GridColumnOf("WtDate", "分包日期", 120), GridColumnOf("WtDanwei", "分包单位", 100)};

// 安装售后未完工 starts from a copy of this list, so a field added here appears there too unless it is
// removed there.
const QStringList RepeatFields = {"FixDate", "FixCode", "ZDManName", "FixTypeName", "ServiceTypeName",
                                  "EndFuwuManName", "EndFuwuDate", "TishiDay", "DepartName", "FuwuListMan",
                                  "UserType", "UserName", "MobilePhone", "UserTele", "UserAddress", "SPModel",
                                  "SPnumber", "GoodCode", "BuyDate", "BuyStore", "DanjuCode", "BaoxiuDate",
                                  "BaoxiuCode", "InitGuzhang", "InfoCome", "Chulifangan", "FenxiResult",
                                  "FanganClassName", "BaoneiCL", "BaowaiCL", "DJMoneys", "BaoneiClFee",
                                  "BaoWaiClFee", "WangongDate", "Note"};

} // namespace

// 安装售后回访

ServiceOrderListSpec TFrmFixRepInfoHFList::listSpec()
{
    ServiceOrderListSpec s = reminderSpec("FrmFixRepInfoHFList", "安装售后回访", "DBGrid1_FixRepInfoCXHF",
                                          "安装售后回访信息表");
    s.columns = followUpColumns();
    // Brings back the HuifangEnd criterion that reminderSpec leaves out.
    s.omittedFilters.clear();
    s.queryOnShow = false;
    s.dateTickedAtShow = true;
    return s;
}

TFrmFixRepInfoHFList::TFrmFixRepInfoHFList(QWidget* parent) : TFrmFixRepInfoHFList(listSpec(), SmsServiceFollowUpKind, parent) {}

// 安装售后未回访 comes through here with its own specification. While the base constructor runs, virtual
// calls do not reach this class's updateRowButtons, which needs both buttons to exist.
TFrmFixRepInfoHFList::TFrmFixRepInfoHFList(ServiceOrderListSpec spec, int smsKind, QWidget* parent)
    : TFrmServiceOrderList(std::move(spec), parent), m_smsKind(smsKind)
{
    BtnFollowUp = addRowButton(QStringLiteral("BtnFollowUp"), QStringLiteral("执行回访"));
    BtnSms = addRowButton(QStringLiteral("BtnSms"), QStringLiteral("短信"));
    CmbFollowedUp = new QComboBox(this);
    CmbFollowedUp->setObjectName(QStringLiteral("CmbFollowedUp"));
    CmbFollowedUp->addItems({QString(), QStringLiteral("已回访"), QStringLiteral("未回访")});
    // Starts on 未回访. No change signal is connected here, so a new choice takes effect when
    // memberConditions is next called.
    CmbFollowedUp->setCurrentIndex(2);
    addBarWidget(CmbFollowedUp);
    connect(BtnFollowUp, &QToolButton::clicked, this, &TFrmFixRepInfoHFList::FollowUpClick);
    connect(BtnSms, &QToolButton::clicked, this, &TFrmFixRepInfoHFList::SmsListClick);
}

SqlCondition TFrmFixRepInfoHFList::memberConditions() const
{
    // Each text opens with " and " and ends in a space so that it can be appended to a where
    // clause. The empty item, index 0, adds no condition.
    switch (CmbFollowedUp->currentIndex()) {
    case 1:
        return {QStringLiteral(" and a.HuifangDate is not null "), {}};
    case 2:
        return {QStringLiteral(" and ") + ServiceNotFollowedUpCondition() + u' ', {}};
    default:
        return {};
    }
}

void TFrmFixRepInfoHFList::memberCleared()
{
    // Clearing selects the empty item rather than the initial 未回访, so afterwards orders with and
    // without a follow-up both match.
    CmbFollowedUp->setCurrentIndex(0);
}

void TFrmFixRepInfoHFList::updateRowButtons()
{
    TFrmServiceOrderList::updateRowButtons();
    const bool rows = DBGrid1->recordCount() > 0;
    BtnFollowUp->setEnabled(rows);
    BtnSms->setEnabled(rows);
}

void TFrmFixRepInfoHFList::FollowUpClick()
{
    const QVariant key = current(QStringLiteral("FixNum"));
    // Without a current row or with a null key there is no order to open, and the click does
    // nothing.
    if (!key.isValid() || key.isNull())
        return;
    ShowServiceFollowUp(key.toInt(), 2, DBGrid1);
}

void TFrmFixRepInfoHFList::SmsListClick()
{
    // Passes the grid's whole model, not just the current row. The row check is repeated here
    // because the slot is public and can be called without the button.
    if (DBGrid1->recordCount() > 0)
        ShowSmsSendList(*DBGrid1->gridModel(), m_smsKind, QString());
}

// 安装售后未回访

ServiceOrderListSpec TFrmFixRepInfoHFListTs::listSpec()
{
    ServiceOrderListSpec s = reminderSpec("FrmFixRepInfoHFListTs", "安装售后未回访", "DBGrid1_FixRepInfoCXHFNO",
                                          "安装售后未回访信息表");
    // The condition belongs to the specification because this class overrides memberConditions to
    // return nothing; the inherited box has no influence on the rows.
    s.fixedCondition = QStringLiteral(" and ") + ServiceNotFollowedUpCondition() + u' ';
    // the follow-up list's columns without its own
    QList<GridColumn> columns;
    for (const GridColumn& c : followUpColumns())
        if (!QStringList{"TishiDay", "HuifangEnd", "HuifangManName", "HuifangDate"}.contains(c.field))
            columns << c;
    s.columns = columns;
    return s;
}

TFrmFixRepInfoHFListTs::TFrmFixRepInfoHFListTs(QWidget* parent) : TFrmFixRepInfoHFList(listSpec(), SmsServiceFollowUpKind, parent)
{
    // The box is hidden but must exist, since the inherited memberCleared still sets its index.
    CmbFollowedUp->hide();
}

// 需二次服务

ServiceOrderListSpec TFrmFixRepInfoDuoci::listSpec()
{
    ServiceOrderListSpec s = reminderSpec("FrmFixRepInfoDuoci", "需二次服务", "DBGrid1_FixRepInfoCXDuoCi",
                                          "需二次服务信息表");
    s.fixedCondition = QStringLiteral(" and ") + ServiceRepeatCondition() + u' ';
    s.columns = reminderColumnsOf(RepeatFields, RepeatColumns);
    return s;
}

SqlCondition TFrmFixRepInfoDuoci::dueCondition()
{
    // The parameter is read on each call. Put into listSpec, the window would be fixed when the
    // form is built and would not follow a later change of the parameter.
    FilterBuilder f;
    f.dueWithin(ServiceRepeatDueDate(), GetSysParam(63));
    return f.conditions();
}

TFrmFixRepInfoDuoci::TFrmFixRepInfoDuoci(QWidget* parent) : TFrmServiceOrderList(listSpec(), parent)
{
    BtnHandle = addRowButton(QStringLiteral("BtnHandle"), QStringLiteral("服务处理"));
    BtnSms = addRowButton(QStringLiteral("BtnSms"), QStringLiteral("短信"));
    connect(BtnHandle, &QToolButton::clicked, this, &TFrmFixRepInfoDuoci::HandleClick);
    connect(BtnSms, &QToolButton::clicked, this, [this] {
        if (DBGrid1->recordCount() > 0)
            ShowSmsSendList(*DBGrid1->gridModel(), SmsServiceCustomerKind, QString());
    });
}

void TFrmFixRepInfoDuoci::updateRowButtons()
{
    TFrmServiceOrderList::updateRowButtons();
    const bool rows = DBGrid1->recordCount() > 0;
    BtnHandle->setEnabled(rows);
    BtnSms->setEnabled(rows);
}

void TFrmFixRepInfoDuoci::HandleClick()
{
    const QVariant key = current(QStringLiteral("FixNum"));
    if (!key.isValid() || key.isNull())
        return;
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    const StepOutcome out = service.markRepeatHandled(key.toInt());
    if (!out.done()) {
        // A refusal and any other unfinished outcome are told with different purposes. Both leave
        // the grid as it is, because the query below runs on success alone.
        Tell(out.status == StepOutcome::Refused ? MsgPurpose::Refusal : MsgPurpose::Failure, out.message,
             QStringLiteral("提示"));
        return;
    }
    ShowMessage(QStringLiteral("二次服务处理成功！"), QStringLiteral("提示"), MsgIcon::Information);
    // Queries again so that the order just handled is tested afresh against the list's conditions.
    QueryClick();
}

// 安装售后未完工

ServiceOrderListSpec TFrmFixRepInfoNoWangong::listSpec()
{
    ServiceOrderListSpec s = reminderSpec("FrmFixRepInfoNoWangong", "安装售后未完工", "DBGrid1_FixRepInfoCXNoWG",
                                          "安装售后未完工信息表");
    s.fixedCondition = QStringLiteral(" and ") + ServiceNotCompletedCondition() + u' ';
    // Turns the technician's restriction back on, which reminderSpec had switched off.
    s.scope.technician = true;
    s.dateKinds = {0, 1, 3, 4, 5, 6};
    s.subcontractorFilter = true;
    QStringList fields = RepeatFields;
    // Note is removed here and appended again below so that it stays the last column, after WtDate
    // and WtDanwei. The edit works on a copy and leaves RepeatFields intact for 需二次服务.
    for (const char* f : {"EndFuwuManName", "EndFuwuDate", "TishiDay", "WangongDate", "Note"})
        fields.removeAll(QString::fromLatin1(f));
    fields << QStringLiteral("WtDate") << QStringLiteral("WtDanwei") << QStringLiteral("Note");
    s.columns = reminderColumnsOf(fields, RepeatColumns);
    return s;
}

TFrmFixRepInfoNoWangong::TFrmFixRepInfoNoWangong(QWidget* parent) : TFrmServiceOrderList(listSpec(), parent) {}

// 安装售后未派工

ServiceOrderListSpec TFrmFixRepInfoNoPaigong::listSpec()
{
    ServiceOrderListSpec s = reminderSpec("FrmFixRepInfoNoPaigong", "安装售后未派工", "DBGrid1_FixRepInfoCXNoPG2",
                                          "安装售后未派工信息表");
    s.fixedCondition = QStringLiteral(" and ") + ServiceNotDispatchedCondition() + u' ';
    s.dateKinds = {0, 3, 4, 5, 6};
    s.personKinds = {0, 2, 4};
    s.stateItems = {0, 1, 6, 7};
    // Appends to the shared list instead of replacing it, so HuifangEnd stays left out as well.
    s.omittedFilters << QStringLiteral("FuwuMan") << QStringLiteral("JiaCarFlag") << QStringLiteral("FanganClass")
                     << QStringLiteral("Chulifangan") << QStringLiteral("FenxiResult") << QStringLiteral("ChaoqiInfo");
    // No extra columns are passed, so a field appears here only if the order list itself has a
    // column for it.
    s.columns = reminderColumnsOf({"FixDate", "FixCode", "ZDManName", "FixTypeName", "ServiceTypeName", "DepartName",
                           "UserType", "UserName", "MobilePhone", "UserTele", "UserAddress", "SPModel", "SPnumber",
                           "GoodCode", "BuyDate", "BuyStore", "DanjuCode", "BaoxiuDate", "BaoxiuCode", "InitGuzhang",
                           "InfoCome", "DJMoneys", "Note"});
    return s;
}

// Adds neither buttons nor conditions; the specification makes the whole difference to the base
// list.
TFrmFixRepInfoNoPaigong::TFrmFixRepInfoNoPaigong(QWidget* parent) : TFrmServiceOrderList(listSpec(), parent) {}
