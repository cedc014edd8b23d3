/*
 * Runs the service order window for both variants: it shows, edits, saves, checks, prints and
 * deletes one order and opens the dialogs around it. open() reuses a window already on the order
 * or makes one, and loadOrder reads the order into m_order, the working copy, and m_loaded, the
 * state as read. Edits live in m_boxes and m_staff until saveOrder merges them into a copy of
 * m_order, stores it and loads it again. The staff grid only mirrors m_staff. applyRights depends
 * on m_order and has to run after each replacement of it.
 */
#include "service/UntServiceOrderForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/PictureStore.h"
#include "masterdata/SmsSendList.h"
#include "masterdata/PictureViewer.h"
#include "masterdata/Pickers.h"
#include "masterdata/BulkMessages.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServiceSmsKinds.h"
#include "service/UntFixCheck.h"
#include "service/UntFixServerPrint.h"
#include "service/UntServicePickers.h"
#include "widgets/DataGrid.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlError>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The code lists' picker titles.
const QString OrderFormTitle = QStringLiteral("系统提示");
// Follow-ups are recorded under the follow-up list's right.
constexpr int FollowUpRight = 150800;
// Shared by both variants.
constexpr int TrackingRight = 150400;
constexpr int SubcontractRight = 150501;
constexpr int MaterialRequestRight = 150601;
constexpr int spPlanClassFee = 57;
constexpr int spHideTechHours = 59;

// 欠款 as the label shows it: the amount without trailing zeros; nothing
// when none is owed.
QString owedText(const QVariant& v)
{
    const double d = v.toDouble();
    // Four decimals are written first, so that the pattern cuts zeros behind the point only:
    // 120.5000 becomes 120.5, and 80.0000 becomes 80, not 8.
    return d == 0 ? QString() : QStringLiteral("欠款:") + QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Holds weak pointers because the forms delete themselves on closing: the entry of a deleted form
// turns null, so whoever walks the list has to test each one.
QList<QPointer<TFrmServiceOrderForm>>& openForms()
{
    static QList<QPointer<TFrmServiceOrderForm>> forms;
    return forms;
}

}  // namespace

TFrmServiceOrderForm::TFrmServiceOrderForm(ServiceOrderVariant variant, const QString& caption,
                                           const QStringList& absent, const QStringList& tagged, QWidget* parent)
    : ModuleForm(parent), m_variant(variant), m_tagged(tagged)
{
    setCaption(caption);
    // its own top-level window with a task-bar entry
    setWindowFlag(Qt::Window);
    // Qt deletes the form once a close is accepted; a pointer to it that outlives the window must
    // be a guarded one, as in openForms.
    setAttribute(Qt::WA_DeleteOnClose);
    buildFields(absent);
    // m_boxes is created in buildFields, so the filling and the connection below can only follow
    // it.
    m_boxes->fill();
    connect(m_boxes, &ServiceOrderFields::planClassLeft, this, &TFrmServiceOrderForm::applyPlanClassFee);
    openForms().append(this);
}

// Both variants number their rights alike from different bases: right(9), for printing, is 150209
// for an installation and 150309 otherwise.
int TFrmServiceOrderForm::right(int n) const
{
    return (m_variant == ServiceOrderVariant::Installation ? 150200 : 150300) + n;
}

// The order of the steps matters: buildButtons puts m_labelFlag into its row, and buildStaff adds
// the dispatch date to m_boxes, so both members must exist before those calls.
void TFrmServiceOrderForm::buildFields(const QStringList& absent)
{
    auto* grid = new QGridLayout;
    m_boxes = new ServiceOrderFields(this, grid, {ServiceFieldGroup::Request, ServiceFieldGroup::Handling, ServiceFieldGroup::Money, ServiceFieldGroup::None}, absent);

    m_labelFlag = new QLabel(this);
    m_labelFlag->setObjectName(QStringLiteral("LabelFlag"));
    m_labelFlag->setStyleSheet(QStringLiteral("color: red;"));

    auto* buttons = new QGridLayout;
    buildButtons(buttons);

    auto* body = new QHBoxLayout;
    body->addLayout(grid, 3);
    body->addWidget(buildStaff(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body);
}

// Builds two rows: the first holds the actions on the order itself, the second the dialogs opened
// by routine name and the two material buttons. applyRights and open() later find some of these
// controls by their object names, so a renamed one must be renamed there too.
void TFrmServiceOrderForm::buildButtons(QGridLayout* grid)
{
    auto* row = new QHBoxLayout;
    const auto addButton = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Auto default is switched off on the buttons here to leave Enter to keyPressEvent, which
        // moves the focus to the next field.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    const auto addMenu = [&](const QString& name, const QString& text,
                             const QList<std::tuple<QString, QString, std::function<void()>>>& items) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        auto* menu = new QMenu(b);
        for (const auto& [actionName, actionText, run] : items) {
            QAction* a = menu->addAction(actionText);
            a->setObjectName(actionName);
            connect(a, &QAction::triggered, this, run);
        }
        b->setMenu(menu);
        row->addWidget(b);
        return b;
    };
    const bool install = m_variant == ServiceOrderVariant::Installation;
    addMenu(QStringLiteral("BtnNewMenu"), QStringLiteral("新建"),
            {{QStringLiteral("ActNew"), QStringLiteral("录入新单"), [this] { newOrder(false); }},
             {QStringLiteral("ActCurrent"), QStringLiteral("当前信息"), [this] { newOrder(true); }}});
    addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"), [this] { saveOrder(); });
    addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"), [this] { deleteOrder(); });
    // The menu actions take a copy of this lambda, because they run after buildButtons has
    // returned and a reference to the local would dangle. Only the order's key is passed on, so
    // edits not yet saved aren't part of the call.
    const auto print = [this](int mode) {
        if (mayUse(right(9)))
            PrintServiceSheet(m_order.fixNum, mode);
    };
    // An installation prints with modes 2 and 3, the other variant with 0 and 1.
    addMenu(QStringLiteral("BtnPrint"), QStringLiteral("打印"),
            {{QStringLiteral("ActPrintDispatch"), QStringLiteral("派工单"), [print, install] { print(install ? 2 : 0); }},
             {QStringLiteral("ActPrintMaterial"), QStringLiteral("材料单"), [print, install] { print(install ? 3 : 1); }}});
    addMenu(QStringLiteral("BtnCheck"), QStringLiteral("审核"),
            {{QStringLiteral("ActCheck"), QStringLiteral("审核"), [this] { check(0); }},
             {QStringLiteral("ActUncheck"), QStringLiteral("反审核"), [this] { check(1); }}});
    addMenu(QStringLiteral("BtnSms"), QStringLiteral("短信"),
            {{QStringLiteral("ActSmsStaff"), QStringLiteral("发派工短信"),
              [this] {
                  if (!mayUse(right(6)) || m_staff.count() == 0)
                      return;
                  QList<SmsRecipient> rows;
                  // The recipients come from m_staff, so members picked but not yet saved are
                  // included.
                  for (const ServiceStaffMember& m : m_staff.members()) {
                      SmsRecipient r;
                      r.values.insert(QStringLiteral("C_code"), m.code);
                      r.values.insert(QStringLiteral("C_name"), m.name);
                      r.values.insert(QStringLiteral("C_addtel"), m.phone);
                      rows << r;
                  }
                  ShowSmsSendList(rows, SmsServiceStaffKind, m_order.fixCode, this);
              }},
             {QStringLiteral("ActSmsUser"), QStringLiteral("给用户短信"), [this] {
                  if (!mayUse(right(6)))
                      return;
                  // Filled from the order as loaded, not from the boxes: a phone number typed but
                  // not saved isn't used.
                  SmsRecipient row;
                  for (auto it = m_order.columns.cbegin(); it != m_order.columns.cend(); ++it)
                      row.values.insert(it.key(), it.value());
                  // the list names its fields as the table does
                  row.values.insert(QStringLiteral("UserName"), m_order.value(QStringLiteral("UserName")));
                  row.values.insert(QStringLiteral("MobilePhone"), m_order.value(QStringLiteral("MobilePhone")));
                  ShowSmsSendList(QList<SmsRecipient>{row}, SmsServiceCustomerKind, m_order.fixCode, this);
              }}});
    addButton(QStringLiteral("BtnPicture"), QStringLiteral("图片管理"), [this] {
        if (mayUse(right(7)))
            ShowPictures(m_order.fixNum, m_order.fixCode, imServiceOrder, 0, this);
    });
    auto* prior = addButton(QStringLiteral("BtnPrior"), QStringLiteral("上一条"), [this] { browse(-1); });
    auto* next = addButton(QStringLiteral("BtnNext"), QStringLiteral("下一条"), [this] { browse(1); });
    // Browsing needs a list to walk; open() shows the two buttons when the caller gives one.
    prior->setVisible(false);
    next->setVisible(false);
    addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"), [this] { close(); });
    row->addStretch();
    row->addWidget(m_labelFlag);
    grid->addLayout(row, 0, 0);

    // the dialogs of the order, each under its right
    auto* second = new QHBoxLayout;
    // Whether the routine is registered is asked once, while the form is built; the right is asked
    // at each click, through mayUse.
    const auto addDialog = [&](const QString& name, const QString& text, const QString& routine, auto run) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setEnabled(Openers::isRegistered(routine));
        connect(b, &QPushButton::clicked, this, run);
        second->addWidget(b);
    };
    // Evaluated at the click, so a dialog gets the key of the order shown then, not of the one
    // shown when the buttons were made.
    const auto fixNum = [this] { return QString::number(m_order.fixNum); };
    addDialog(QStringLiteral("BtnTracking"), QStringLiteral("信息跟踪"), QStringLiteral("ShowServiceTracking"),
              [this, fixNum] { openDialog(TrackingRight, QStringLiteral("ShowServiceTracking"), {fixNum(), m_order.fixCode, QStringLiteral("1")}); });
    // The same routine as the button before, told apart by the last argument: 1 opens the tracking
    // notes, 0 the change log, each under its own right.
    addDialog(QStringLiteral("BtnChanges"), QStringLiteral("改动记录"), QStringLiteral("ShowServiceTracking"),
              [this, fixNum] { openDialog(right(13), QStringLiteral("ShowServiceTracking"), {fixNum(), m_order.fixCode, QStringLiteral("0")}); });
    addDialog(QStringLiteral("BtnFollowUp"), QStringLiteral("服务回访"), QStringLiteral("ShowServiceFollowUp"),
              [this, fixNum] { openDialog(FollowUpRight, QStringLiteral("ShowServiceFollowUp"), {fixNum(), QStringLiteral("2")}); });
    // Doesn't go through openDialog, because the amounts have to be read again after the receipt.
    addDialog(QStringLiteral("BtnReceipt"), QStringLiteral("收款处理"), QStringLiteral("ShowServiceReceipt"), [this, fixNum] {
        if (!mayUse(right(10)))
            return;
        Openers::open(QStringLiteral("ShowServiceReceipt"), {fixNum(), QStringLiteral("20"), QString(), QStringLiteral("0")}, this);
        afterReceipt();
    });
    addDialog(QStringLiteral("BtnSubcontract"), QStringLiteral("外包管理"), QStringLiteral("ShowSubcontractOrder"),
              [this, fixNum] { openDialog(SubcontractRight, QStringLiteral("ShowSubcontractOrder"), {fixNum()}); });
    addDialog(QStringLiteral("BtnMaterialRequest"), QStringLiteral("材料申请"), QStringLiteral("ShowMaterialRequest"),
              [this, fixNum] { openDialog(MaterialRequestRight, QStringLiteral("ShowMaterialRequest"), {fixNum(), m_order.fixCode}); });
    // The code is that of the loaded order, while both phone numbers are taken from the boxes as
    // they stand.
    addDialog(QStringLiteral("BtnCallLog"), QStringLiteral("来电记录"), QStringLiteral("ShowCallLog"), [this] {
        openDialog(right(8), QStringLiteral("ShowCallLog"),
                   {m_order.fixCode.trimmed(), edit(QStringLiteral("MobilePhone"))->text().trimmed(),
                    edit(QStringLiteral("UserTele"))->text().trimmed()});
    });
    second->addSpacing(20);
    const auto addMaterialButton = [&](const QString& name, const QString& text, int flag) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, flag] { addMaterials(flag); });
        second->addWidget(b);
    };
    addMaterialButton(QStringLiteral("BtnBao"), QStringLiteral("免费材料"), ServiceFreeMaterialFlag);
    addMaterialButton(QStringLiteral("BtnWai"), QStringLiteral("收费材料"), ServiceChargedMaterialFlag);
    second->addStretch();
    grid->addLayout(second, 1, 0);
}

// Builds the staff pane. Rows reach the grid only through showStaff; typed hours go the other way,
// through dataChanged into m_staff, from where saveOrder takes them.
QWidget* TFrmServiceOrderForm::buildStaff()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("服务人员列表"), box));
    m_staffGrid = new EditableDataGrid(box);
    m_staffGrid->setObjectName(QStringLiteral("DBGridService"));
    // Grid row r must stay member r of m_staff, since both the hours and removeStaff go by the row
    // number; sorting by title would break that.
    m_staffGrid->setTitleSort(false);
    // Double click is left out of the triggers because it opens the staff picker.
    m_staffGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    // With the hours hidden, the name column takes over their width: 80 + 60 = 140.
    const bool hideHours = GetSysParam(spHideTechHours) == 1;
    m_staffGrid->setColumns({{QStringLiteral("C_name"), QStringLiteral("姓名"), hideHours ? 140 : 80, true},
                             {QStringLiteral("FuwuFee"), QStringLiteral("工时"), 60, !hideHours}});
    m_staffGrid->editableModel()->setEditableField(QStringLiteral("FuwuFee"), CellRule::money());
    m_staffGrid->highlightColumn(1);
    connect(m_staffGrid->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Rows set by showStaff come from m_staff already and must not be written back to
                // it.
                if (m_showingStaff)
                    return;
                const GridModel* model = m_staffGrid->gridModel();
                const int hours = model->fieldIndex(QStringLiteral("FuwuFee"));
                for (int r = from.row(); r <= to.row(); ++r) {
                    const QVariant v = model->value(r, hours);
                    // An emptied cell becomes empty text, not 0, and showStaff turns empty text
                    // back into an empty cell, so blank hours stay distinct from zero hours.
                    m_staff.setHours(r, v.isNull() ? QString() : Decimal4::fromDouble(v.toDouble()).toShortString());
                }
            });
    // a double click opens the picker; the hours are typed
    connect(m_staffGrid, &QAbstractItemView::doubleClicked, this, [this] { pickStaff(); });
    column->addWidget(m_staffGrid, 1);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), box);
    add->setObjectName(QStringLiteral("BtnAddStaff"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { pickStaff(); });
    auto* remove = new QPushButton(QStringLiteral("删除"), box);
    remove->setObjectName(QStringLiteral("BtnDelStaff"));
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, [this] { removeStaff(); });
    row->addWidget(add);
    row->addWidget(remove);
    column->addLayout(row);
    auto* dispatch = MakeOptionalDateBox(box, QStringLiteral("PaidanDate"), true);
    dispatch->setReadOnly(true);
    // As a member of m_boxes the date is cleared, shown and read with the other fields, although
    // it sits in the staff pane. It is read-only for the user; pickStaff sets it.
    m_boxes->add(QStringLiteral("PaidanDate"), dispatch);
    auto* dispatchRow = new QHBoxLayout;
    dispatchRow->addWidget(new QLabel(QStringLiteral("派单日期"), box));
    dispatchRow->addWidget(dispatch, 1);
    column->addLayout(dispatchRow);
    return box;
}

QLineEdit* TFrmServiceOrderForm::edit(const QString& name) const
{
    return m_boxes->edit(name);
}

DictComboBox* TFrmServiceOrderForm::dict(const QString& name) const
{
    return m_boxes->dict(name);
}

ServiceOrderService TFrmServiceOrderForm::service() const
{
    return ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
}

// Empties the boxes, except the tagged ones when keepTagged is set, and always the owed label and
// the staff. The number given to open() is put back into the phone box afterwards and stays in use
// until saveOrder drops it.
void TFrmServiceOrderForm::clearFields(bool keepTagged)
{
    m_boxes->clear(keepTagged ? m_tagged : QStringList());
    m_labelFlag->clear();
    if (auto* tele = edit(QStringLiteral("UserTele")))
        tele->setText(m_phone);
    if (auto* done = edit(QStringLiteral("WangongDate")))
        done->setToolTip(QString());
    m_staff.setStaff({});
    showStaff();
}

// With a single kind in the list, index 0 is taken instead; three kinds give index 1. A box the
// form doesn't have is passed over.
void TFrmServiceOrderForm::newOrderDefaults()
{
    // the second kind (the first is installation) and the first nature
    if (auto* c = dict(QStringLiteral("FixType")))
        c->setCurrentIndex(c->count() > 1 ? 1 : 0);
    if (auto* c = dict(QStringLiteral("ServiceType")))
        c->setCurrentIndex(0);
}

// Turns the window to an unsaved order. With keepTagged the tagged boxes carry over as a start for
// the next order, but the key goes with m_order, so a save creates a new order instead of changing
// the one shown before.
void TFrmServiceOrderForm::newOrder(bool keepTagged)
{
    clearFields(keepTagged);
    m_order = ServiceOrder();
    m_loaded = ServiceOrder();
    if (keepTagged) {
        // the kind and nature return to their defaults
        for (const QString& name : {QStringLiteral("FixType"), QStringLiteral("ServiceType")})
            if (auto* c = dict(name))
                ComboShowDictValue(c, QVariant());
    }
    newOrderDefaults();
    applyRights();
}

// Replaces all that the window shows; a key below 1 starts a new order. If reading fails, the
// window also ends up on a new order, so it never keeps showing the old one under a failed load.
void TFrmServiceOrderForm::loadOrder(int fixNum)
{
    if (fixNum < 1) {
        newOrder(false);
        return;
    }
    ServiceOrder read;
    QSqlError error;
    if (!service().load(fixNum, m_variant, read, &error)) {
        // A failed load without a database error means that there is no such order.
        ShowMessage(error.isValid() ? error.text() : QStringLiteral("该服务单不存在！"), OrderFormTitle, MsgIcon::Warning);
        newOrder(false);
        return;
    }
    // Two copies are kept: m_order is the base of the next save, m_loaded the state as read that
    // goes to the service along with it.
    m_order = read;
    m_loaded = read;
    // Cleared first, so that nothing of the order shown before is left behind.
    clearFields(false);
    showOrder();
}

void TFrmServiceOrderForm::showOrder()
{
    m_boxes->show(m_order);
    // The time of entry is shown as a tooltip only when the order has both dates.
    if (auto* done = edit(QStringLiteral("WangongDate")); done && m_order.has(QStringLiteral("WangongDate"))
        && m_order.has(QStringLiteral("InWangongDate")))
        done->setToolTip(QStringLiteral("录入日期：")
                         + m_order.value(QStringLiteral("InWangongDate")).toDateTime().toString(ServiceMinuteFormat));
    applyRights();
    m_labelFlag->setText(owedText(m_order.value(QStringLiteral("QKMoney"))));
    m_staff.setStaff(m_order.staff);
    showStaff();
}

void TFrmServiceOrderForm::showStaff()
{
    if (!m_staffGrid)
        return;
    QList<GridField> fields = {GridField(QStringLiteral("C_code")), GridField(QStringLiteral("C_name")),
                               GridField(QStringLiteral("C_addtel")),
                               GridField(QStringLiteral("FuwuFee"), QMetaType::Double)};
    std::vector<GridModel::Row> rows;
    for (const ServiceStaffMember& m : m_staff.members())
        rows.push_back({m.code, m.name, m.phone, m.hours.isEmpty() ? QVariant() : QVariant(m.hours.toDouble())});
    // Setting the rows can raise dataChanged; the flag keeps its handler from writing to m_staff
    // meanwhile.
    m_showingStaff = true;
    m_staffGrid->editableModel()->setRows(fields, std::move(rows));
    m_showingStaff = false;
}

// Lays the boxes over the order passed in, so what has no box here keeps the value the caller gave
// it.
void TFrmServiceOrderForm::readFields(ServiceOrder& order) const
{
    m_boxes->read(order);
    order.staff = m_staff.staff();
}

QString TFrmServiceOrderForm::checkOrder(QString& field) const
{
    return m_boxes->checkRequest(field);
}

// Stores the order and returns true only when it was saved. On every refusal or failure it returns
// before m_order is touched, so the user can correct the input and save again.
bool TFrmServiceOrderForm::saveOrder()
{
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this))
        return false;
    QString field;
    // checkOrder also names the box at fault, which gets the focus.
    const QString refusal = checkOrder(field);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, OrderFormTitle, MsgIcon::Warning);
        if (QWidget* w = m_boxes->field(field))
            w->setFocus();
        return false;
    }
    // Hours still being typed sit in the cell editor. They reach m_staff only once the cell is
    // finished, so this must come before readFields.
    if (!m_staffGrid->finishEditing())
        return false;
    ServiceOrder edited = m_order;
    edited.callId = m_callId;
    readFields(edited);
    // Noted before the save: afterwards edited carries the new order's key and code, which the
    // message and the reload use.
    const bool wasNew = edited.fixNum < 1;
    const StepOutcome out = service().save(edited, m_variant, m_loaded);
    if (!out.done()) {
        // every field and the staff stay as typed
        ShowMessage(out.message.isEmpty() ? QStringLiteral("保存出错, 请检查原因！") : out.message, OrderFormTitle,
                    out.status == StepOutcome::Refused ? MsgIcon::Warning : MsgIcon::Error);
        // The service names a column, not a box; the hours are the one column that lives in the
        // staff grid.
        if (QWidget* w = out.field == QLatin1String("FuwuFee") ? m_staffGrid : m_boxes->fieldOfColumn(out.field))
            w->setFocus();
        return false;
    }
    ShowMessage(wasNew ? QStringLiteral("保存成功！单号为: ") + edited.fixCode : QStringLiteral("保存成功！"), OrderFormTitle,
                MsgIcon::Information);
    // the call is linked once; the phone was the caller's
    m_callId = 0;
    m_phone.clear();
    // Takes the key from edited, as m_order of a new order has none yet. It must follow the
    // clearing of m_phone, which clearFields would otherwise put into the phone box again.
    loadOrder(edited.fixNum);
    return true;
}

// Sets what can be edited from the user's rights and the state of m_order. It sets each state both
// ways, on and off, so it can run again for the next order in the same window.
void TFrmServiceOrderForm::applyRights()
{
    const bool saved = m_order.fixNum > 0;
    const ServiceFieldRights rights = ServiceFieldRights::current(m_variant, m_order);
    // read-only boxes are painted light yellow
    const QString readOnlyPaint = QStringLiteral("background-color: rgb(255, 255, 230);");
    // A line edit becomes read-only rather than disabled, so its text can still be selected and
    // copied; other boxes have to be disabled.
    const auto paint = [&](QWidget* box, bool on) {
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setReadOnly(!on);
        else
            box->setEnabled(on);
        box->setStyleSheet(on ? QString() : readOnlyPaint);
    };
    for (const QString& name : m_boxes->names()) {
        QWidget* box = m_boxes->field(name);
        const ServiceFieldGroup group = ServiceOrderFields::groupOf(name);
        // These boxes stay read-only whatever the rights say.
        if (group == ServiceFieldGroup::Fixed || name == QLatin1String("TishiDay")) {
            paint(box, false);
            continue;
        }
        // Boxes of no group are left as they are.
        if (group == ServiceFieldGroup::None)
            continue;
        paint(box, rights.fieldEditable(name));
    }
    // the search buttons follow their combos
    for (const auto& [button, combo] : {std::pair{"SPClientID", "BuyStore"}, std::pair{"SPDepartID", "DepartID"}})
        if (QWidget* b = m_boxes->field(QLatin1String(button)))
            b->setEnabled(m_boxes->field(QLatin1String(combo))->isEnabled());
    m_boxes->notes()->setStyleSheet(m_boxes->notes()->isReadOnly() ? readOnlyPaint : QString());
    // The material buttons follow the right to edit the handling fields.
    const bool handling = rights.groupEditable(ServiceFieldGroup::Handling);
    for (const QString& name : {QStringLiteral("BtnBao"), QStringLiteral("BtnWai")})
        if (auto* b = findChild<QPushButton*>(name))
            b->setEnabled(handling);
    if (auto* a = findChild<QAction*>(QStringLiteral("ActCheck")))
        a->setEnabled(saved);
    // Taking back a check needs a saved order that has a check date.
    if (auto* a = findChild<QAction*>(QStringLiteral("ActUncheck")))
        a->setEnabled(saved && m_order.has(QStringLiteral("CheckDate")));
}

// Gives the message itself when the right is missing, so callers simply return on false.
bool TFrmServiceOrderForm::mayUse(int right) const
{
    // before the first save the guarded buttons do nothing
    if (m_order.fixCode.isEmpty())
        return false;
    if (HasRight(right))
        return true;
    ShowMessage(QStringLiteral("你没有权限操作此功能！"), OrderFormTitle, MsgIcon::Warning);
    return false;
}

void TFrmServiceOrderForm::openDialog(int right, const QString& routine, const QStringList& args)
{
    if (mayUse(right))
        Openers::open(routine, args, this);
}

void TFrmServiceOrderForm::check(int mode)
{
    if (!mayUse(right(mode == 0 ? 11 : 12)))
        return;
    // Only the check asks for a completion date; taking it back doesn't.
    if (mode == 0 && !OptionalDateOf(edit(QStringLiteral("WangongDate"))).isValid()) {
        ShowMessage(QStringLiteral("请完工后才能审核！"), OrderFormTitle, MsgIcon::Warning);
        return;
    }
    const int fixNum = m_order.fixNum;
    ShowOrderCheck(fixNum, mode, this);
    // Reads the order again whatever the outcome, because the check date decides about 反审核; input
    // not yet saved is replaced by the stored values.
    loadOrder(fixNum);
}

void TFrmServiceOrderForm::afterReceipt()
{
    // the receipt books money only: the rest of the form stays as typed
    ServiceOrder read;
    // If the order can't be read, the old amounts stay and no message is shown.
    if (!service().load(m_order.fixNum, m_variant, read))
        return;
    // Both copies take the new amounts. With only one updated, the next save would be handed a
    // difference that the user never typed.
    for (const QString& column : {QStringLiteral("SKMoneys"), QStringLiteral("QKMoney")}) {
        m_order.setValue(column, read.value(column));
        m_loaded.setValue(column, read.value(column));
    }
    // The box is named SkMoneys, the column SKMoneys; keep each spelling.
    if (QLineEdit* e = edit(QStringLiteral("SkMoneys")))
        e->setText(ServiceMoneyText(read.value(QStringLiteral("SKMoneys"))));
    m_labelFlag->setText(owedText(read.value(QStringLiteral("QKMoney"))));
}

// Lets the picker change m_staff and then brings grid and dispatch date in line with it. An
// unsaved order has no code yet, so mayUse ends this silently there.
void TFrmServiceOrderForm::pickStaff()
{
    if (!mayUse(right(2)))
        return;
    const int depart = ComboSelectedID(qobject_cast<QComboBox*>(m_boxes->field(QStringLiteral("DepartID"))));
    // Without a chosen department, -1 is passed.
    PickServiceStaff(depart > 0 ? depart : -1, m_staff, this);
    showStaff();
    QLineEdit* dispatch = edit(QStringLiteral("PaidanDate"));
    // The date follows the staff: no members clear it, the first ones set it to the server's time,
    // and later additions leave a valid date alone.
    if (m_staff.count() == 0)
        dispatch->clear();
    else if (!OptionalDateOf(dispatch).isValid())
        dispatch->setText(GetServerDateTime().toString(ServiceMinuteFormat));
}

void TFrmServiceOrderForm::removeStaff()
{
    if (m_staff.count() == 0)
        return;
    if (!ServiceFieldRights::current(m_variant, m_order).staffEditable()) {
        ShowMessage(ServiceNoDispatchRightText, OrderFormTitle, MsgIcon::Warning);
        return;
    }
    const int row = m_staffGrid->currentIndex().row();
    // Without a current row the first member is removed; the list isn't empty here, so row 0
    // exists.
    m_staff.removeAt(row >= 0 ? row : 0);
    showStaff();
}

// Proposes the fee of the chosen plan class when its box is left. Nothing happens unless system
// parameter 57 is on, at least one staff member is listed and a class is selected.
void TFrmServiceOrderForm::applyPlanClassFee()
{
    auto* plan = qobject_cast<QComboBox*>(m_boxes->field(QStringLiteral("FanganClass")));
    const int planClass = plan ? ComboSelectedID(plan) : 0;
    if (GetSysParam(spPlanClassFee) == 0 || m_staff.count() == 0 || planClass <= 0)
        return;
    QString fee;
    QSqlError error;
    if (!service().planClassFee(planClass, fee, &error)) {
        // A failure without a database error is passed over silently, and the fee box keeps its
        // value.
        if (error.isValid())
            ShowMessage(error.text(), OrderFormTitle, MsgIcon::Error);
        return;
    }
    if (QLineEdit* e = edit(QStringLiteral("BaoWaiTc")))
        e->setText(fee);
}

// The issue is booked under the order's code, which exists only after the first save.
void TFrmServiceOrderForm::addMaterials(int yewuFlag, int lookup)
{
    if (m_order.fixNum < 1) {
        ShowMessage(QStringLiteral("保存单据后，添加出库材料！"), QString(), MsgIcon::Information);
        return;
    }
    // warehouse's other issue, modal, for this job: (key, edit mode, opened
    // from another form, job code, follow-on flag, job lookup)
    Openers::open(QStringLiteral("ShowOtherIssue"),
                  {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"), m_order.fixCode,
                   QString::number(yewuFlag), QString::number(lookup)},
                  this);
    // Reads the order's materials again after the issue window, without asking whether anything
    // was issued there.
    showMaterials(yewuFlag);
}

void TFrmServiceOrderForm::showMaterials(int yewuFlag)
{
    if (m_order.fixCode.trimmed().isEmpty())
        return;
    ServiceMaterials m;
    QSqlError error;
    if (!service().materials(m_order.fixCode, yewuFlag, m, &error)) {
        ShowMessage(error.text(), OrderFormTitle, MsgIcon::Error);
        return;
    }
    // The flag selects the pair of boxes: free materials fill BaoneiCL and BaoneiClFee, charged
    // ones BaowaiCL and BaoWaiClFee. The other pair stays untouched, and the values are only put
    // into the boxes until the order is saved.
    const bool free = yewuFlag == ServiceFreeMaterialFlag;
    if (QLineEdit* e = edit(free ? QStringLiteral("BaoneiCL") : QStringLiteral("BaowaiCL")))
        e->setText(m.text);
    if (QLineEdit* e = edit(free ? QStringLiteral("BaoneiClFee") : QStringLiteral("BaoWaiClFee")))
        e->setText(m.fee);
}

bool TFrmServiceOrderForm::deleteOrder()
{
    if (m_order.fixNum < 1)
        return false;
    if (ShowMessage(QStringLiteral("是否确定删除?删除后无法恢复.."), OrderFormTitle, MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return false;
    const QString code = m_order.fixCode;
    const StepOutcome out = service().remove(m_order.fixNum);
    if (!out.done()) {
        ShowMessage(out.message, OrderFormTitle, MsgIcon::Error);
        return false;
    }
    // Logged only after the delete has succeeded; the window then goes over to a new order.
    write_sys_log(DM_data->LoginUserID, logModule(), QStringLiteral("删除服务单号：") + code);
    newOrder(false);
    return true;
}

// In a list of three, row 0 allows only 下一条 and row 2 only 上一条; without a current row it is -1 and
// both are off.
void TFrmServiceOrderForm::updateBrowseButtons()
{
    if (!m_list)
        return;
    const int row = m_list->currentIndex().row();
    findChild<QPushButton*>(QStringLiteral("BtnPrior"))->setEnabled(row > 0);
    findChild<QPushButton*>(QStringLiteral("BtnNext"))->setEnabled(row >= 0 && row < m_list->recordCount() - 1);
}

// Steps from the current row of the caller's list. Without a current row, 1 leads from -1 to row
// 0, while -1 leads to -2 and the message about the first record.
void TFrmServiceOrderForm::browse(int step)
{
    if (!m_list)
        return;
    const int row = m_list->currentIndex().row() + step;
    if (row < 0) {
        ShowMessage(QStringLiteral("已到第一条记录!"), OrderFormTitle, MsgIcon::Information);
        return;
    }
    if (row >= m_list->recordCount()) {
        ShowMessage(QStringLiteral("已到最后一条记录!"), OrderFormTitle, MsgIcon::Information);
        return;
    }
    // Moves the caller's list along, so the list and the form stay on the same order and the row
    // change updates the browse buttons.
    m_list->setCurrentRow(row);
    const GridModel* model = m_list->gridModel();
    loadOrder(model->value(row, model->fieldIndex(QStringLiteral("FixNum"))).toInt());
}

void TFrmServiceOrderForm::keyPressEvent(QKeyEvent* event)
{
    // Enter walks the fields; the memo keeps it as a line break
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_boxes->notes()) {
        focusNextChild();
        return;
    }
    ModuleForm::keyPressEvent(event);
}

void TFrmServiceOrderForm::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // The required lists are looked at only for a window without a saved order, and not again once
    // m_required has opened.
    if (m_required.hasOpened() || m_order.fixNum > 0)
        return;
    m_required.setKey(objectName());
    m_required.opened(this, EmptyLists(m_boxes->requiredLists()));
}

void TFrmServiceOrderForm::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close. The window then stays, so m_required hears of it only
    // after an accepted close, and learns whether a saved order is shown.
    ModuleForm::closeEvent(event);
    if (event->isAccepted())
        m_required.closed(this, m_order.fixNum > 0);
}

// A key below 1 matches no window, so each new order gets a window of its own. A closing form is
// skipped as well: it can exist for a while before Qt deletes it, and its pointer isn't null yet.
TFrmServiceOrderForm* TFrmServiceOrderForm::openWindowOf(ServiceOrderVariant variant, int fixNum)
{
    if (fixNum < 1)
        return nullptr;
    for (const auto& f : openForms())
        if (f && !f->isClosing() && f->variant() == variant && f->fixNum() == fixNum)
            return f;
    return nullptr;
}

TFrmServiceOrderForm* TFrmServiceOrderForm::open(ServiceOrderVariant variant,
                                                 const std::function<TFrmServiceOrderForm*()>& make, int fixNum,
                                                 DataGrid* list, const QString& phone, int callId)
{
    // a key from a call or a link opens only an order the picker offers
    if (fixNum > 0 && !ServiceOrderInScope(DM_data->db(), fixNum)) {
        ShowMessage(ServiceOrderOutOfScopeText, OrderFormTitle, MsgIcon::Warning);
        return nullptr;
    }
    // A window already open keeps its own list, phone and call; the ones passed in go unused.
    if (TFrmServiceOrderForm* shown = openWindowOf(variant, fixNum)) {
        shown->showNormal();
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    TFrmServiceOrderForm* form = make();
    // Set before loadOrder, which puts the phone into its box through clearFields.
    form->m_phone = phone;
    form->m_callId = callId;
    if (list) {
        form->m_list = list;
        form->findChild<QPushButton*>(QStringLiteral("BtnPrior"))->setVisible(true);
        form->findChild<QPushButton*>(QStringLiteral("BtnNext"))->setVisible(true);
        // the buttons follow the list while the form is open
        if (list->selectionModel())
            connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, form,
                    &TFrmServiceOrderForm::updateBrowseButtons);
        form->updateBrowseButtons();
    }
    form->loadOrder(fixNum);
    form->adjustSize();
    // Centers on the area free of the task bar, after adjustSize has fixed the size that the
    // calculation uses.
    if (const QScreen* screen = QApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    // Starts in the notes only if the user can write there.
    if (form->m_boxes->notes()->isEnabled() && !form->m_boxes->notes()->isReadOnly())
        form->m_boxes->notes()->setFocus();
    return form;
}
