/*
 * Shows the customer records in a filtered grid and starts the work that can be done on them. The
 * configuration names the filter controls, filter() reads them back by those names, and
 * statement() turns the result into the query. Rights are read once at the first showing and
 * combined with the row count in updateRowButtons(), which the row actions call again before they
 * act. Changes made through the record dialog, deletion or import end in requery(), which stays
 * idle until the operator has queried once. In picker mode the same form only hands back a
 * customer code.
 */
#include "customers/UntCustomList.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "customers/CustomerService.h"
#include "customers/CustomerSmsKinds.h"
#include "customers/UntCustomListEdit.h"
#include "masterdata/ImportSetup.h"
#include "masterdata/Pickers.h"
#include "masterdata/BulkMessages.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QToolButton>

// The numeric CustomFlag is not among these columns although CustomerRowColor looks it up, so the
// row colour relies on the query's fields and not on what the grid displays.
QList<GridColumn> CustomerListColumns()
{
    return {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
            {QStringLiteral("TypeName"), QStringLiteral("客户类型"), 80},
            {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 90},
            {QStringLiteral("CustomName"), QStringLiteral("客户名称"), 90},
            {QStringLiteral("CustomSex"), QStringLiteral("性别"), 40},
            {QStringLiteral("CustomTel"), QStringLiteral("电话"), 100},
            {QStringLiteral("CustomByTel"), QStringLiteral("备用电话"), 100},
            {QStringLiteral("CustomAdder"), QStringLiteral("客户地址"), 150},
            {QStringLiteral("Zhengjian"), QStringLiteral("证件名称"), 70},
            {QStringLiteral("ZhengjianCode"), QStringLiteral("证件号码"), 120},
            {QStringLiteral("BirthDate"), QStringLiteral("生日"), 80},
            {QStringLiteral("BirthDay"), QStringLiteral("距生日天数"), 70},
            {QStringLiteral("DisCount"), QStringLiteral("折扣"), 50},
            {QStringLiteral("InitMoneys"), QStringLiteral("初始金额"), 80},
            {QStringLiteral("DanMoneys"), QStringLiteral("当前金额"), 80},
            {QStringLiteral("InitJifen"), QStringLiteral("初始积分"), 70},
            {QStringLiteral("DanJifen"), QStringLiteral("当前积分"), 70},
            {QStringLiteral("CustomGs"), QStringLiteral("公司名称"), 120},
            {QStringLiteral("GSBankInfo"), QStringLiteral("公司账户"), 120},
            {QStringLiteral("DanbaoRen"), QStringLiteral("担保人"), 60},
            {QStringLiteral("JszCode"), QStringLiteral("介绍人员"), 60},
            {QStringLiteral("CustomFlagName"), QStringLiteral("状态"), 40},
            {QStringLiteral("Notes"), QStringLiteral("备注"), 150}};
}

namespace {
// Each of these ids appears both in rightsAsked() and in showEvent(); a new right has to be added
// in both places.
constexpr int RightAdd = 300101;
constexpr int RightModify = 300102;
constexpr int RightDelete = 300103;
constexpr int RightSms = 300108;
constexpr int RightTopUp = 300300;
constexpr int RightExchange = 300400;
constexpr int RightClear = 300500;

QueryListConfig CustomListConfig()
{
    using F = FilterControl;
    QStringList birthdays{QStringLiteral("今日")};
    // Gives eleven entries, 今日 and then 最近1天 to 最近10天. filter() passes on the chosen position and
    // not the text, so reordering or inserting entries changes what the query receives.
    for (int n = 1; n <= 10; ++n)
        birthdays << QStringLiteral("最近%1天").arg(n);
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmCustomList");
    c.caption = QStringLiteral("客户档案");
    // the statement reads the controls itself (filter()), so no columns here
    c.filters = {
        F::check(QStringLiteral("CBZhidan"), QStringLiteral("制单日期"), true),
        F::dates({QStringLiteral("DateFrom"), QStringLiteral("DateTo")}, {}, {}),
        F::text(QStringLiteral("EdtCode"), QStringLiteral("客户编号"), {}),
        F::text(QStringLiteral("EdtName"), QStringLiteral("客户名称"), {}),
        F::text(QStringLiteral("EdtTel"), QStringLiteral("客户电话"), {}),
        F::text(QStringLiteral("EdtAdder"), QStringLiteral("联系地址"), {}),
        F::text(QStringLiteral("EdtJsz"), QStringLiteral("介绍人员"), {}),
        F::text(QStringLiteral("EdtDanbao"), QStringLiteral("担保人员"), {}),
        F::text(QStringLiteral("EdtNotes"), QStringLiteral("备注"), {}),
        F::choice(QStringLiteral("CmbType"), QStringLiteral("客户类型"), {}, {}),
        F::master(QStringLiteral("CmbDepart"), QStringLiteral("部    门"), {}, sckDepartments,
                  QStringLiteral("and DepartFlag = 0"),
                  [](QComboBox* combo) { SelectDepartment(combo, QStringLiteral("and DepartFlag = 0")); }),
        F::choice(QStringLiteral("CmbSex"), QStringLiteral("性别"), {QStringLiteral("男"), QStringLiteral("女")}, {}),
        F::choice(QStringLiteral("CmbState"), QStringLiteral("客户状态"), {}, {}, 1),
        F::choice(QStringLiteral("CmbBirth"), QStringLiteral("近期生日"), birthdays, {}),
        F::choice(QStringLiteral("CmbXiaofei"), QStringLiteral("消费情况"),
                  {QStringLiteral("有消费"), QStringLiteral("无消费")}, {}),
    };
    c.panelHeight = 110;
    c.columns = CustomerListColumns();
    c.layoutKey = QStringLiteral("DBGrid1_CustomList");
    c.exportTitle = QStringLiteral("客户信息表");
    return c;
}

// Disabled customers red, birthdays within seven days blue (blue wins).
QColor CustomerRowColor(const GridModel& model, const GridModel::Row& row)
{
    const int birthday = model.fieldIndex(QStringLiteral("BirthDay"));
    const int flag = model.fieldIndex(QStringLiteral("CustomFlag"));
    // The null test matters because a null converts to 0 and would colour customers without a
    // birthday blue. A disabled customer with BirthDay 3 returns here, before the flag is looked
    // at.
    if (birthday >= 0 && !row.at(birthday).isNull() && row.at(birthday).toInt() <= 7)
        return QColor(Qt::blue);
    // Tests a single bit, so other bits set in CustomFlag do not affect the colour.
    if (flag >= 0 && (row.at(flag).toInt() & cfDisabled))
        return QColor(Qt::red);
    return {};
}
} // namespace

QList<int> TFrmCustomList::rightsAsked() const
{
    return {RightAdd, RightModify, RightDelete, RightClear, RightTopUp, RightExchange, RightSms};
}

TFrmCustomList::TFrmCustomList(QWidget* parent) : TFrmQueryList(CustomListConfig(), parent)
{
    auto* state = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbState")));
    // The configuration leaves this choice without entries. The order set here is a contract with
    // filter(), which sends the index as the status: 0 全部, 1 正常, 2 停用.
    state->clear();
    state->addItems({QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("停用")});

    // Buttons start disabled, so nothing can be clicked before showEvent() has read the rights.
    auto add = [this](const char* name, const char* caption, void (TFrmCustomList::*slot)()) {
        QToolButton* b = Toolbar->addButton(QLatin1String(name), QString::fromUtf8(caption));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    BtnSelect = add("BtnSelect", "选择", &TFrmCustomList::BtnSelectClick);
    // Needs no right and no row, so it is enabled for good and only its visibility follows picker
    // mode.
    BtnSelect->setEnabled(true);
    BtnSelect->setVisible(false);
    BtnImport = add("BtnImport", "导入", &TFrmCustomList::BtnImportClick);
    BtnAdd = add("BtnAdd", "新增", &TFrmCustomList::BtnAddClick);
    BtnEdit = add("BtnEdit", "修改", &TFrmCustomList::BtnEditClick);
    BtnDelete = add("BtnDelete", "删除", &TFrmCustomList::BtnDeleteClick);
    BtnPointsClear = add("BtnPointsClear", "积分清理", &TFrmCustomList::BtnPointsClearClick);
    BtnTopUp = add("BtnTopUp", "充值提现", &TFrmCustomList::BtnTopUpClick);
    BtnExchange = add("BtnExchange", "积分兑换", &TFrmCustomList::BtnExchangeClick);
    BtnSms = add("BtnSms", "短信", &TFrmCustomList::BtnSmsClick);

    GridModel* model = DBGrid1->gridModel();
    // The model pointer is captured by a callback that the same model holds, so the callback does
    // not outlive what it points to.
    model->setRowColor([model](const GridModel::Row& row) { return CustomerRowColor(*model, row); });
    // m_picker is read at the click and not at connection time, so setPickerMode() may be called
    // after construction.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_picker)
            BtnSelectClick();
        else
            BtnEditClick();
    });
    // Remembers that the operator has asked for data; requery() depends on it.
    connect(BtnQuery, &QToolButton::clicked, this, [this] { m_queried = true; });
    StatusSums->setText(sumsText());
}

void TFrmCustomList::setPickerMode(bool picker)
{
    m_picker = picker;
    BtnSelect->setVisible(picker);
}

void TFrmCustomList::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // The base handler runs at every showing, but the part below only once. Without this guard,
    // showing the form again would fill the type combo a second time and overwrite the operator's
    // type and start date.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    auto* type = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbType")));
    FillCustomTypeCombo(type);
    // The blank first entry lets the operator search without choosing a type.
    type->insertItem(0, QString());
    type->setCurrentIndex(0);
    // Counts 365 days and not a calendar year, so across a leap day the range starts one day later
    // than the same date last year.
    qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateFrom")))
        ->setDate(QDate::currentDate().addDays(-365));
    m_rightAdd = HasRight(RightAdd);
    m_rightModify = HasRight(RightModify);
    m_rightDelete = HasRight(RightDelete);
    m_rightClear = HasRight(RightClear);
    m_rightTopUp = HasRight(RightTopUp);
    m_rightExchange = HasRight(RightExchange);
    m_rightSms = HasRight(RightSms);
    BtnAdd->setEnabled(m_rightAdd);
    BtnImport->setEnabled(m_rightAdd);
    // DM_data is tested first because the form can be shown without a data module; export is then
    // disabled.
    Toolbar->BtnExport->setEnabled(DM_data && DM_data->RightExport);
    updateRowButtons();
}

// Controls are found by object name and the casts are not checked, so every name used here must
// match one in CustomListConfig() and keep its control type.
CustomerList::Filter TFrmCustomList::filter() const
{
    auto text = [this](const char* name) { return Panel->text(QLatin1String(name)); };
    auto combo = [this](const char* name) { return qobject_cast<const QComboBox*>(Panel->control(QLatin1String(name))); };
    auto date = [this](const char* name) {
        return qobject_cast<const QDateTimeEdit*>(Panel->control(QLatin1String(name)))->date();
    };
    CustomerList::Filter f;
    f.byDate = Panel->isTicked(QStringLiteral("CBZhidan"));
    f.from = date("DateFrom");
    f.to = date("DateTo");
    f.code = text("EdtCode");
    f.name = text("EdtName");
    f.phone = text("EdtTel");
    f.address = text("EdtAdder");
    f.sex = combo("CmbSex")->currentText().trimmed();
    f.introducer = text("EdtJsz");
    f.guarantor = text("EdtDanbao");
    f.notes = text("EdtNotes");
    // A combo without a selection can give -1; the clamp turns it into 0, so the filter carries no
    // negative id. The birthday and consumption positions below are clamped likewise.
    f.customType = std::max(0, ComboSelectedID(combo("CmbType")));
    f.departId = std::max(0, ComboSelectedID(combo("CmbDepart")));
    f.status = combo("CmbState")->currentIndex();
    f.birthday = std::max(0, combo("CmbBirth")->currentIndex());
    f.consumption = std::max(0, combo("CmbXiaofei")->currentIndex());
    return f;
}

SqlCondition TFrmCustomList::statement() const
{
    return CustomerList::statement(filter());
}

QString TFrmCustomList::sumsText() const
{
    return QStringLiteral("颜色提示：红色停用、蓝色为7天内生日客户");
}

// A row action needs its right and at least one row; with 0 rows even a fully entitled operator
// gets these buttons disabled. Points clearing, top-up and exchange also need their opener
// registered, and the last two share ShowTopUp.
void TFrmCustomList::updateRowButtons()
{
    const bool rows = DBGrid1->recordCount() > 0;
    BtnEdit->setEnabled(m_rightModify && rows);
    BtnDelete->setEnabled(m_rightDelete && rows);
    BtnPointsClear->setEnabled(m_rightClear && rows && Openers::isRegistered(QStringLiteral("ShowPointsClearing")));
    const bool topUp = Openers::isRegistered(QStringLiteral("ShowTopUp"));
    BtnTopUp->setEnabled(m_rightTopUp && rows && topUp);
    BtnExchange->setEnabled(m_rightExchange && rows && topUp);
    BtnSms->setEnabled(m_rightSms && rows);
}

// Keeps a list that was opened empty from filling itself after an add or import when no query was
// ever run.
void TFrmCustomList::requery()
{
    if (m_queried)
        QueryClick();
}

// Id 0 adds a customer and gets no list to browse, while an existing one gets the grid so the
// dialog can step through its rows. The requery follows whether or not anything was saved.
void TFrmCustomList::openRecord(int id)
{
    if (m_record)
        m_record(id);
    else
        ShowCustomerRecord(id, 0, id ? DBGrid1 : nullptr);
    requery();
}

void TFrmCustomList::BtnAddClick()
{
    // Adding needs no current row, so only the right is checked and not updateRowButtons().
    if (m_rightAdd)
        openRecord(0);
}

void TFrmCustomList::BtnEditClick()
{
    // the double click needs the right as the button does
    updateRowButtons();
    if (!BtnEdit->isEnabled())
        return;
    // The id is invalid when there is no current row, and nothing opens then.
    const QVariant id = current(QStringLiteral("CustomID"));
    if (id.isValid())
        openRecord(id.toInt());
}

void TFrmCustomList::BtnDeleteClick()
{
    updateRowButtons();
    const QVariant id = current(QStringLiteral("CustomID"));
    // Checked before the question is asked, so the operator never confirms a deletion that cannot
    // start.
    if (!BtnDelete->isEnabled() || !id.isValid())
        return;
    if (AskYesNo(QStringLiteral("数据删除后不能恢复,是否确定删除?")) != IDYES)
        return;
    const CustomerList::Removal r = CustomerList::remove(DM_data->db(), id.toInt());
    // A refused removal shows its reason and leaves the grid as it was; only a completed one
    // requeries.
    if (!r.done) {
        ShowError(r.message);
        return;
    }
    requery();
}

void TFrmCustomList::BtnImportClick()
{
    if (!m_rightAdd)
        return;
    ShowImportSetup(QStringLiteral("CustomInfo"), QStringLiteral("客户资料导入"), 0);
    requery();
}

void TFrmCustomList::BtnPointsClearClick()
{
    updateRowButtons();
    if (BtnPointsClear->isEnabled())
        Openers::open(QStringLiteral("ShowPointsClearing"));
}

// The form is reached through the opener registry, so id and mode travel as strings: customer 57
// with mode 2 becomes "57" and "2". Mode 1 is top-up and 2 is exchange.
void TFrmCustomList::openTopUp(int mode)
{
    const QVariant id = current(QStringLiteral("CustomID"));
    if (id.isValid())
        Openers::open(QStringLiteral("ShowTopUp"), {id.toString(), QString::number(mode)});
}

void TFrmCustomList::BtnTopUpClick()
{
    updateRowButtons();
    if (BtnTopUp->isEnabled())
        openTopUp(1);
}

void TFrmCustomList::BtnExchangeClick()
{
    updateRowButtons();
    if (BtnExchange->isEnabled())
        openTopUp(2);
}

void TFrmCustomList::BtnSmsClick()
{
    updateRowButtons();
    // Hands over the whole grid model, so the message concerns the listed customers and not just
    // the current row.
    if (BtnSms->isEnabled())
        ShowSmsSendList(*DBGrid1->gridModel(), SmsCustomerMassKind, QString());
}

// The code is stored and signalled before the close is requested, so a listener has it by the time
// the form goes away. With no code the form still closes, but without the signal.
void TFrmCustomList::BtnSelectClick()
{
    if (!m_picker)
        return;
    // an empty list picks nothing; the caller keeps its value
    m_picked = current(QStringLiteral("CustomCode")).toString().trimmed();
    if (!m_picked.isEmpty())
        emit picked(m_picked);
    requestClose();
}

// The result arrives through the signal and lands in a local variable, so the list is not touched
// after exec() returns. Closing without a pick leaves the string empty.
QString PickCustomerCode(QWidget* owner)
{
    auto* list = new TFrmCustomList;
    list->setPickerMode(true);
    QString code;
    QObject::connect(list, &TFrmCustomList::picked, list, [&code](const QString& c) { code = c; });
    ModalHost::exec(list, owner);
    return code;
}
