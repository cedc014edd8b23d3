#include "service/UntServiceOrderForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/StatementCache.h"
#include "masterdata/PictureStore.h"
#include "masterdata/SmsSendList.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntFixImageInfo.h"
#include "masterdata/UntPickers.h"
#include "masterdata/UntPlmsg.h"
#include "service/UntFixCheck.h"
#include "service/UntFixServerPrint.h"
#include "service/UntServicePickers.h"
#include "warehouse/UntOutStoreInfo.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum class Kind {
    Text,       // line edit
    ReadOnly,   // line edit never typed in, never written
    Dict,       // dictionary list, saved as the entry's number
    DictText,   // dictionary list, saved as its text
    Money,      // "%0.2f", empty when 0
    Count,      // digits only
    Date,       // optional date box
    DateTime,   // optional date box to the minute
    Store,      // stores in scope, saved as text
    Depart,     // service departments in scope, saved as id
    Person,     // on-duty persons in scope, saved as code
    PlanClass,  // code list 3, saved as the entry's number
    Model,      // product model with its drop-down picker
    CodeCombo,  // code list picker on the drop-down, saved as text
    CodeEdit,   // code list picker on a double click, saved as text
};

// The groups a field belongs to: its right is the variant's right of the
// group (request 1, money 3, handling 4).
enum Group { NoGroup = 0, Request = 1, Money = 3, Handling = 4, Fixed = -1 /* always read-only, written */ };

struct FieldSpec
{
    const char* name;     // objectName
    const char* column;   // FixRepInfo column
    const char* caption;
    Kind kind;
    int list = 0;         // dictionary list or code list
    int group = NoGroup;
};

// The order's fields in the form's order; names are the form's components.
const FieldSpec Fields[] = {
    {"FixCode", "FixCode", "单 据 号", Kind::ReadOnly},
    {"FixType", "FixType", "售后类型", Kind::Dict, 34, Request},
    {"ServiceType", "ServiceType", "服务性质", Kind::Dict, 35, Request},
    {"UserType", "UserType", "客户类型", Kind::DictText, 7, Request},
    {"UserName", "UserName", "用户姓名", Kind::Text, 0, Request},
    {"MobilePhone", "MobilePhone", "手机号码", Kind::Text, 0, Request},
    {"UserTele", "UserTele", "备用电话", Kind::Text, 0, Request},
    {"UserAddress", "UserAddress", "用户地址", Kind::Text, 0, Request},
    {"SPModel", "SPModel", "商品型号", Kind::Model, 0, Request},
    {"SPnumber", "SPnumber", "数    量", Kind::Count, 0, Request},
    {"GoodCode", "GoodCode", "商品编号", Kind::Text, 0, Request},
    {"BuyStore", "BuyStore", "购买商店", Kind::Store, 0, Request},
    {"BuyDate", "BuyDate", "购买日期", Kind::Date, 0, Request},
    {"BaoxiuDate", "BaoxiuDate", "保修期限", Kind::Date, 0, Request},
    {"BaoxiuCode", "BaoxiuCode", "保修证号", Kind::Text, 0, Request},
    {"FapiaoCode", "FapiaoCode", "发 票 号", Kind::Text, 0, Request},
    {"InitGuzhang", "InitGuzhang", "售后故障", Kind::CodeEdit, 0, Request},
    {"InfoCome", "InfoCome", "信息来源", Kind::DictText, 37, Request},
    {"DayueQixian", "DayueQixian", "要求期限", Kind::Text, 0, Request},
    {"QixianDate", "QixianDate", "预约日期", Kind::DateTime, 0, Request},
    {"FixDate", "FixDate", "制单日期", Kind::DateTime, 0, Request},
    {"ZDMan", "ZDMan", "制单人员", Kind::Person, 0, Request},
    {"DanjuCode", "DanjuCode", "销售单号", Kind::Text, 0, Request},
    {"DepartID", "DepartID", "服务部门", Kind::Depart, 0, Request},
    {"FenxiResult", "FenxiResult", "原因分析", Kind::CodeCombo, 1, Handling},
    {"Chulifangan", "Chulifangan", "处理方案", Kind::CodeCombo, 2, Handling},
    {"FanganClass", "FanganClass", "方案类型", Kind::PlanClass, 3, Handling},
    {"ChaoqiInfo", "ChaoqiInfo", "超期情况", Kind::CodeCombo, 4, Handling},
    {"ChaoqiDate", "ChaoqiDate", "预计超期", Kind::DateTime, 0, Handling},
    {"WangongDate", "WangongDate", "完工日期", Kind::DateTime, 0, Handling},
    {"JiaCarFlag", "JiaodanFlag", "交单状态", Kind::Dict, 36, Handling},
    {"BaoneiCL", "BaoneiCL", "免费材料", Kind::Text, 0, Handling},
    {"BaowaiCL", "BaowaiCL", "收费材料", Kind::Text, 0, Handling},
    {"BaoneiClFee", "BaoneiClFee", "免材料费", Kind::Money, 0, Money},
    {"BaoWaiClFee", "BaoWaiClFee", "收材料费", Kind::Money, 0, Money},
    {"BaoWaiTc", "FixTc", "服务提成", Kind::Money, 0, Money},
    {"CailiaoTc", "CailiaoTc", "材料提成", Kind::Money, 0, Money},
    {"ShangMenTc", "ShangMenTc", "上门补贴", Kind::Money, 0, Money},
    {"OntherTc", "OntherTc", "其他提成", Kind::Money, 0, Money},
    {"DJMoneys", "DJMoneys", "总收费用", Kind::Money, 0, Money},
    {"SkMoneys", "SKMoneys", "已收费用", Kind::ReadOnly},
    {"TishiDay", "TishiDay", "提醒天数", Kind::ReadOnly},
    {"PaidanDate", "PaidanDate", "派单日期", Kind::DateTime, 0, Fixed},
};

// The code lists' picker titles.
const QString OrderFormTitle = QStringLiteral("系统提示");
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");
// Follow-ups are recorded under the follow-up list's right.
constexpr int FollowUpRight = 150800;
// Shared by both variants.
constexpr int TrackingRight = 150400;
constexpr int SubcontractRight = 150501;
constexpr int MaterialRequestRight = 150601;
constexpr int spEditOrderDateAndClerk = 54;
constexpr int spPlanClassFee = 57;
constexpr int spHideTechHours = 59;

// Money as the form shows it: two decimals, empty when 0.
QString moneyText(const QVariant& v)
{
    const double d = v.toDouble();
    return d == 0 ? QString() : QString::asprintf("%0.2f", d);
}

// 欠款 as the label shows it: the amount without trailing zeros; nothing
// when none is owed.
QString owedText(const QVariant& v)
{
    const double d = v.toDouble();
    return d == 0 ? QString() : QStringLiteral("欠款:") + QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

const FieldSpec* specOf(const QString& name)
{
    for (const FieldSpec& f : Fields)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

QList<QPointer<TFrmServiceOrderForm>>& openForms()
{
    static QList<QPointer<TFrmServiceOrderForm>> forms;
    return forms;
}

// A combo box whose drop-down is a picker of the form's (the product model,
// the code lists).
class PickerComboBox : public QComboBox
{
public:
    PickerComboBox(QWidget* parent, std::function<void(QComboBox*)> picker) : QComboBox(parent), m_picker(std::move(picker))
    {
    }
    void showPopup() override
    {
        if (isEnabled())
            m_picker(this);
    }

private:
    std::function<void(QComboBox*)> m_picker;
};

void clearCombo(QComboBox* c)
{
    if (auto* d = qobject_cast<DictComboBox*>(c)) {
        ComboShowDictValue(d, QVariant());
        return;
    }
    c->setCurrentIndex(-1);
    if (c->isEditable())
        c->clearEditText();
}

}  // namespace

TFrmServiceOrderForm::TFrmServiceOrderForm(ServiceOrderVariant variant, const QString& caption,
                                           const QStringList& absent, const QStringList& tagged, QWidget* parent)
    : ModuleForm(parent), m_variant(variant), m_tagged(tagged)
{
    setCaption(caption);
    // its own top-level window with a task-bar entry
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    buildFields(absent);
    fillCombos();
    openForms().append(this);
}

int TFrmServiceOrderForm::right(int n) const
{
    return (m_variant == ServiceOrderVariant::Installation ? 150200 : 150300) + n;
}

void TFrmServiceOrderForm::buildFields(const QStringList& absent)
{
    auto* grid = new QGridLayout;
    int cell = 0;
    const auto place = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, this), cell / 3, (cell % 3) * 2);
        grid->addWidget(box, cell / 3, (cell % 3) * 2 + 1);
        ++cell;
    };
    const QString model = QStringLiteral("SPModel");
    for (const FieldSpec& f : Fields) {
        const QString name = QLatin1String(f.name);
        if (absent.contains(name) || f.group == Fixed)
            continue;
        const QString column = QLatin1String(f.column);
        QWidget* box = nullptr;
        QWidget* placed = nullptr;
        const auto withButton = [&](QWidget* field, const QString& buttonName, std::function<void()> click) {
            QWidget* holder = FieldWithPicker(field, buttonName, std::move(click));
            m_fields.insert(buttonName, holder->findChild<QToolButton*>(buttonName));
            return holder;
        };
        switch (f.kind) {
        case Kind::Dict:
        case Kind::DictText: {
            auto* c = new DictComboBox(this);
            c->setEditable(f.kind == Kind::DictText);
            box = c;
            break;
        }
        case Kind::Store: {
            auto* c = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
            c->setEditable(true);
            box = c;
            placed = withButton(c, QStringLiteral("SPClientID"), [c] { SelectPartner(c, 1); });
            break;
        }
        case Kind::Depart: {
            auto* c = new ScopedComboBox(this);
            box = c;
            placed = withButton(c, QStringLiteral("SPDepartID"),
                                [c] { SelectDepartment(c, QStringLiteral(" and DepartFlag = 4")); });
            break;
        }
        case Kind::Person:
            box = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
            static_cast<QComboBox*>(box)->setEditable(true);
            break;
        case Kind::PlanClass:
            box = new PickerComboBox(this, [this, model](QComboBox* c) {
                ShowCodeValuePicker(c, nullptr, 3, ComboTextValue(qobject_cast<QComboBox*>(m_fields.value(model))).toString(),
                                    ServiceCodeTitle(3));
            });
            box->installEventFilter(this);
            break;
        case Kind::Model:
            box = new PickerComboBox(this, [](QComboBox* c) { DropDownProductModel(c); });
            static_cast<QComboBox*>(box)->setEditable(true);
            break;
        case Kind::CodeCombo: {
            const int list = f.list;
            box = new PickerComboBox(this, [this, model, list](QComboBox* c) {
                ShowCodeValuePicker(c, nullptr, list,
                                    ComboTextValue(qobject_cast<QComboBox*>(m_fields.value(model))).toString(),
                                    ServiceCodeTitle(list));
            });
            static_cast<QComboBox*>(box)->setEditable(true);
            break;
        }
        case Kind::Date:
        case Kind::DateTime:
            box = MakeOptionalDateBox(this, name, f.kind == Kind::DateTime);
            break;
        default: {
            auto* e = new QLineEdit(this);
            e->setReadOnly(f.kind == Kind::ReadOnly);
            if (f.kind == Kind::Count || name == QLatin1String("TishiDay"))
                e->setValidator(new QIntValidator(0, 999999999, e));
            box = e;
            break;
        }
        }
        box->setObjectName(name);
        if (f.kind != Kind::Money && f.kind != Kind::Dict && f.kind != Kind::Depart && f.kind != Kind::PlanClass
            && f.kind != Kind::Person && f.kind != Kind::Count && name != QLatin1String("SkMoneys")
            && name != QLatin1String("TishiDay") && f.kind != Kind::Date && f.kind != Kind::DateTime)
            LimitToColumn(box, QStringLiteral("FixRepInfo"), column);
        if (f.kind == Kind::Money || f.kind == Kind::CodeEdit || name == QLatin1String("UserAddress"))
            box->installEventFilter(this);
        m_fields.insert(name, box);
        place(QString::fromUtf8(f.caption), placed ? placed : box);
    }
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("Notes"));
    m_notes->setMaximumHeight(60);
    LimitToColumn(m_notes, QStringLiteral("FixRepInfo"), QStringLiteral("Note"));
    const int notesRow = (cell + 2) / 3;
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), notesRow, 0);
    grid->addWidget(m_notes, notesRow, 1, 1, 5);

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

void TFrmServiceOrderForm::buildButtons(QGridLayout* grid)
{
    auto* row = new QHBoxLayout;
    const auto addButton = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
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
    const auto print = [this](int mode) {
        if (mayUse(right(9)))
            PrintServiceSheet(m_order.fixNum, mode);
    };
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
                  for (const ServiceStaffMember& m : m_staff.members()) {
                      SmsRecipient r;
                      r.values.insert(QStringLiteral("C_code"), m.code);
                      r.values.insert(QStringLiteral("C_name"), m.name);
                      r.values.insert(QStringLiteral("C_addtel"), m.phone);
                      rows << r;
                  }
                  ShowSmsSendList(rows, 12, m_order.fixCode);
              }},
             {QStringLiteral("ActSmsUser"), QStringLiteral("给用户短信"), [this] {
                  if (!mayUse(right(6)))
                      return;
                  SmsRecipient row;
                  for (auto it = m_order.columns.cbegin(); it != m_order.columns.cend(); ++it)
                      row.values.insert(it.key(), it.value());
                  // the list names its fields as the table does
                  row.values.insert(QStringLiteral("UserName"), m_order.value(QStringLiteral("UserName")));
                  row.values.insert(QStringLiteral("MobilePhone"), m_order.value(QStringLiteral("MobilePhone")));
                  ShowSmsSendList(QList<SmsRecipient>{row}, 13, m_order.fixCode);
              }}});
    addButton(QStringLiteral("BtnPicture"), QStringLiteral("图片管理"), [this] {
        if (mayUse(right(7)))
            ShowPictures(m_order.fixNum, m_order.fixCode, imServiceOrder, 0);
    });
    auto* prior = addButton(QStringLiteral("BtnPrior"), QStringLiteral("上一条"), [this] { browse(-1); });
    auto* next = addButton(QStringLiteral("BtnNext"), QStringLiteral("下一条"), [this] { browse(1); });
    prior->setVisible(false);
    next->setVisible(false);
    addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"), [this] { close(); });
    row->addStretch();
    row->addWidget(m_labelFlag);
    grid->addLayout(row, 0, 0);

    // the dialogs of the order, each under its right
    auto* second = new QHBoxLayout;
    const auto addDialog = [&](const QString& name, const QString& text, const QString& routine, auto run) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setEnabled(Openers::isRegistered(routine));
        connect(b, &QPushButton::clicked, this, run);
        second->addWidget(b);
    };
    const auto fixNum = [this] { return QString::number(m_order.fixNum); };
    addDialog(QStringLiteral("BtnTracking"), QStringLiteral("信息跟踪"), QStringLiteral("ShowServiceTracking"),
              [this, fixNum] { openDialog(TrackingRight, QStringLiteral("ShowServiceTracking"), {fixNum(), m_order.fixCode, QStringLiteral("1")}); });
    addDialog(QStringLiteral("BtnChanges"), QStringLiteral("改动记录"), QStringLiteral("ShowServiceTracking"),
              [this, fixNum] { openDialog(right(13), QStringLiteral("ShowServiceTracking"), {fixNum(), m_order.fixCode, QStringLiteral("0")}); });
    addDialog(QStringLiteral("BtnFollowUp"), QStringLiteral("服务回访"), QStringLiteral("ShowServiceFollowUp"),
              [this, fixNum] { openDialog(FollowUpRight, QStringLiteral("ShowServiceFollowUp"), {fixNum(), QStringLiteral("2")}); });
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

QWidget* TFrmServiceOrderForm::buildStaff()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("服务人员列表"), box));
    m_staffGrid = new EditableDataGrid(box);
    m_staffGrid->setObjectName(QStringLiteral("DBGridService"));
    m_staffGrid->setTitleSort(false);
    m_staffGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    const bool hideHours = GetSysParam(spHideTechHours) == 1;
    m_staffGrid->setColumns({{QStringLiteral("C_name"), QStringLiteral("姓名"), hideHours ? 140 : 80, true},
                             {QStringLiteral("FuwuFee"), QStringLiteral("工时"), 60, !hideHours}});
    m_staffGrid->editableModel()->setEditableField(QStringLiteral("FuwuFee"), CellRule::money());
    m_staffGrid->highlightColumn(1);
    connect(m_staffGrid->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                if (m_showingStaff)
                    return;
                const GridModel* model = m_staffGrid->gridModel();
                const int hours = model->fieldIndex(QStringLiteral("FuwuFee"));
                for (int r = from.row(); r <= to.row(); ++r) {
                    const QVariant v = model->value(r, hours);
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
    m_fields.insert(QStringLiteral("PaidanDate"), dispatch);
    auto* dispatchRow = new QHBoxLayout;
    dispatchRow->addWidget(new QLabel(QStringLiteral("派单日期"), box));
    dispatchRow->addWidget(dispatch, 1);
    column->addLayout(dispatchRow);
    return box;
}

void TFrmServiceOrderForm::fillCombos()
{
    for (const FieldSpec& f : Fields) {
        auto* c = qobject_cast<QComboBox*>(m_fields.value(QLatin1String(f.name)));
        if (!c)
            continue;
        try {
            if (auto* d = qobject_cast<DictComboBox*>(c); d && (f.kind == Kind::Dict || f.kind == Kind::DictText))
                FillDictCombo(d, f.list);
            else if (f.kind == Kind::Store)
                FillScopedCombo(c, sckPartners, {}, QStringLiteral(" and LeixingFlag = 1"));
            else if (f.kind == Kind::Depart)
                FillScopedCombo(c, sckDepartments, {}, QStringLiteral(" and DepartFlag = 4"));
            else if (f.kind == Kind::Person)
                FillPersonCombo(c, -1);
        } catch (const QueryError&) {
            // the list stays empty; the error is logged where it was read
        }
        if (f.kind == Kind::PlanClass) {
            FillPlanClassCombo(c);
        }
    }
}

QLineEdit* TFrmServiceOrderForm::edit(const QString& name) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(name));
}

DictComboBox* TFrmServiceOrderForm::dict(const QString& name) const
{
    return qobject_cast<DictComboBox*>(m_fields.value(name));
}

ServiceOrderService TFrmServiceOrderForm::service() const
{
    return ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
}

void TFrmServiceOrderForm::clearFields(bool keepTagged)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (keepTagged && m_tagged.contains(it.key()))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(it.value()))
            clearCombo(c);
    }
    m_notes->clear();
    m_labelFlag->clear();
    if (auto* d = edit(QStringLiteral("FixDate")))
        d->setText(GetServerDateTime().toString(MinuteFormat));
    if (auto* clerk = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("ZDMan"))))
        ComboSelectCode(clerk, DM_data->LoginUserID);
    if (auto* n = edit(QStringLiteral("SPnumber")))
        n->setText(QStringLiteral("1"));
    if (auto* tele = edit(QStringLiteral("UserTele")))
        tele->setText(m_phone);
    if (auto* done = edit(QStringLiteral("WangongDate")))
        done->setToolTip(QString());
    m_staff.setStaff({});
    showStaff();
}

void TFrmServiceOrderForm::newOrderDefaults()
{
    // the second kind (the first is installation) and the first nature
    if (auto* c = dict(QStringLiteral("FixType")))
        c->setCurrentIndex(c->count() > 1 ? 1 : 0);
    if (auto* c = dict(QStringLiteral("ServiceType")))
        c->setCurrentIndex(0);
}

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

void TFrmServiceOrderForm::loadOrder(int fixNum)
{
    if (fixNum < 1) {
        newOrder(false);
        return;
    }
    ServiceOrder read;
    QSqlError error;
    if (!service().load(fixNum, m_variant, read, &error)) {
        ShowMessage(error.isValid() ? error.text() : QStringLiteral("该服务单不存在！"), OrderFormTitle, MsgIcon::Warning);
        newOrder(false);
        return;
    }
    m_order = read;
    m_loaded = read;
    clearFields(false);
    showOrder();
}

void TFrmServiceOrderForm::showOrder()
{
    for (const FieldSpec& f : Fields) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box)
            continue;
        const QVariant v = m_order.value(QLatin1String(f.column));
        switch (f.kind) {
        case Kind::Dict:
            ComboShowDictValue(static_cast<DictComboBox*>(box), v);
            break;
        case Kind::Depart:
        case Kind::PlanClass:
            ComboShowStoredID(static_cast<QComboBox*>(box), v, QString());
            break;
        case Kind::Person:
            ComboShowStoredCode(static_cast<QComboBox*>(box), v.toString(), QString());
            break;
        case Kind::DictText:
        case Kind::Store:
        case Kind::Model:
        case Kind::CodeCombo:
            ComboShowText(static_cast<QComboBox*>(box), v);
            break;
        case Kind::Date:
        case Kind::DateTime:
            // a date before 1901-01-02 leaves 制单日期 at the time of the clear
            if (m_order.has(QLatin1String(f.column)) || QLatin1String(f.name) != QLatin1String("FixDate"))
                ShowOptionalDate(static_cast<QLineEdit*>(box), v);
            break;
        case Kind::Money:
            static_cast<QLineEdit*>(box)->setText(moneyText(v));
            break;
        default:
            static_cast<QLineEdit*>(box)->setText(QLatin1String(f.name) == QLatin1String("SkMoneys") ? moneyText(v)
                                                                                                   : v.toString());
            break;
        }
    }
    if (auto* done = edit(QStringLiteral("WangongDate")); done && m_order.has(QStringLiteral("WangongDate"))
        && m_order.has(QStringLiteral("InWangongDate")))
        done->setToolTip(QStringLiteral("录入日期：")
                         + m_order.value(QStringLiteral("InWangongDate")).toDateTime().toString(MinuteFormat));
    m_notes->setPlainText(m_order.value(QStringLiteral("Note")).toString());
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
    m_showingStaff = true;
    m_staffGrid->editableModel()->setRows(fields, std::move(rows));
    m_showingStaff = false;
}

void TFrmServiceOrderForm::readFields(ServiceOrder& order) const
{
    for (const FieldSpec& f : Fields) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box || f.kind == Kind::ReadOnly)
            continue;
        const QString column = QLatin1String(f.column);
        QVariant v;
        switch (f.kind) {
        case Kind::Dict:
            v = ComboDictValue(static_cast<DictComboBox*>(box));
            break;
        case Kind::Depart:
        case Kind::PlanClass: {
            const int id = ComboSelectedID(static_cast<QComboBox*>(box));
            v = id > 0 ? QVariant(id) : QVariant();
            break;
        }
        case Kind::Person: {
            const QString code = ComboSelectedCode(static_cast<QComboBox*>(box));
            v = code.isEmpty() ? QVariant() : QVariant(code);
            break;
        }
        case Kind::DictText:
        case Kind::Store:
        case Kind::Model:
        case Kind::CodeCombo:
            v = ComboTextValue(static_cast<QComboBox*>(box));
            break;
        case Kind::Date:
        case Kind::DateTime: {
            const QDateTime d = OptionalDateOf(static_cast<QLineEdit*>(box));
            v = d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
            break;
        }
        case Kind::Money: {
            const QString t = static_cast<QLineEdit*>(box)->text().trimmed();
            v = t.isEmpty() ? QStringLiteral("0") : t;
            break;
        }
        case Kind::Count:
            v = static_cast<QLineEdit*>(box)->text().trimmed().toInt();
            break;
        default:
            v = static_cast<QLineEdit*>(box)->text().trimmed();
            break;
        }
        order.setValue(column, v);
    }
    order.setValue(QStringLiteral("Note"), m_notes->toPlainText());
    order.staff = m_staff.staff();
}

QString TFrmServiceOrderForm::checkOrder(QString& field) const
{
    const auto blank = [this](const char* name) {
        QWidget* w = m_fields.value(QLatin1String(name));
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText().trimmed().isEmpty();
        const QLineEdit* e = qobject_cast<QLineEdit*>(w);
        return !e || e->text().trimmed().isEmpty();
    };
    const auto unchosen = [this](const char* name) {
        const DictComboBox* c = dict(QLatin1String(name));
        return c && ComboDictValue(c).isNull();
    };
    if (unchosen("FixType"))
        return field = QStringLiteral("FixType"), QStringLiteral("请选择售后类型！");
    if (unchosen("ServiceType"))
        return field = QStringLiteral("ServiceType"), QStringLiteral("请选择服务性质！");
    if (blank("UserName"))
        return field = QStringLiteral("UserName"), QStringLiteral("用户姓名不能为空！");
    if (blank("MobilePhone") && blank("UserTele"))
        return field = QStringLiteral("MobilePhone"), QStringLiteral("手机号码和座机号码不能同时为空！");
    if (blank("SPModel"))
        return field = QStringLiteral("SPModel"), QStringLiteral("商品型号为必须录入项目！");
    if (blank("GoodCode"))
        return field = QStringLiteral("GoodCode"), QStringLiteral("商品编号为必须录入项目！");
    // a fault is required for every kind but installation, the list's first entry
    if (const DictComboBox* kind = dict(QStringLiteral("FixType")); kind && edit(QStringLiteral("InitGuzhang"))
        && kind->currentIndex() > 0 && blank("InitGuzhang"))
        return field = QStringLiteral("InitGuzhang"), QStringLiteral("除安装外必须填写售后故障！");
    bool isInt = false;
    edit(QStringLiteral("SPnumber"))->text().trimmed().toInt(&isInt);
    if (!isInt)
        return field = QStringLiteral("SPnumber"), QStringLiteral("数量输入有误！");
    return {};
}

bool TFrmServiceOrderForm::saveOrder()
{
    QString field;
    const QString refusal = checkOrder(field);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, OrderFormTitle, MsgIcon::Warning);
        if (QWidget* w = m_fields.value(field))
            w->setFocus();
        return false;
    }
    if (!m_staffGrid->finishEditing())
        return false;
    ServiceOrder edited = m_order;
    edited.callId = m_callId;
    readFields(edited);
    const bool wasNew = edited.fixNum < 1;
    const StepOutcome out = service().save(edited, m_variant, m_loaded);
    if (!out.done()) {
        // every field and the staff stay as typed
        ShowMessage(out.message.isEmpty() ? QStringLiteral("保存出错, 请检查原因！") : out.message, OrderFormTitle,
                    out.status == StepOutcome::Refused ? MsgIcon::Warning : MsgIcon::Error);
        return false;
    }
    ShowMessage(wasNew ? QStringLiteral("保存成功！单号为: ") + edited.fixCode : QStringLiteral("保存成功！"), OrderFormTitle,
                MsgIcon::Information);
    // the call is linked once; the phone was the caller's
    m_callId = 0;
    m_phone.clear();
    loadOrder(edited.fixNum);
    return true;
}

void TFrmServiceOrderForm::applyRights()
{
    const bool saved = m_order.fixNum > 0;
    const bool locked = saved
        && ServiceOrder::isLocked(GetSysParam(55), m_order.value(QStringLiteral("CheckDate")),
                                  m_order.value(QStringLiteral("JiaodanFlag")).toInt());
    const bool override = HasRight(right(15));
    const auto editable = [&](int group) { return override || (HasRight(right(group)) && !locked); };
    const bool clerkEditable = GetSysParam(spEditOrderDateAndClerk) == 1;
    // read-only boxes are painted light yellow
    const QString readOnlyPaint = QStringLiteral("background-color: rgb(255, 255, 230);");
    const auto paint = [&](QWidget* box, bool on) {
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setReadOnly(!on);
        else
            box->setEnabled(on);
        box->setStyleSheet(on ? QString() : readOnlyPaint);
    };
    for (const FieldSpec& f : Fields) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box)
            continue;
        if (f.group == Fixed || QLatin1String(f.name) == QLatin1String("TishiDay")) {
            paint(box, false);
            continue;
        }
        if (f.group == NoGroup)
            continue;
        bool on = editable(f.group);
        if (QLatin1String(f.name) == QLatin1String("FixDate") || QLatin1String(f.name) == QLatin1String("ZDMan"))
            on = on && clerkEditable;
        paint(box, on);
    }
    // the search buttons follow their combos
    for (const auto& [button, combo] : {std::pair{"SPClientID", "BuyStore"}, std::pair{"SPDepartID", "DepartID"}})
        if (QWidget* b = m_fields.value(QLatin1String(button)))
            b->setEnabled(m_fields.value(QLatin1String(combo))->isEnabled());
    m_notes->setStyleSheet(m_notes->isReadOnly() ? readOnlyPaint : QString());
    const bool handling = editable(Handling);
    for (const QString& name : {QStringLiteral("BtnBao"), QStringLiteral("BtnWai")})
        if (auto* b = findChild<QPushButton*>(name))
            b->setEnabled(handling);
    if (auto* a = findChild<QAction*>(QStringLiteral("ActCheck")))
        a->setEnabled(saved);
    if (auto* a = findChild<QAction*>(QStringLiteral("ActUncheck")))
        a->setEnabled(saved && m_order.has(QStringLiteral("CheckDate")));
}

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
    if (mode == 0 && !OptionalDateOf(edit(QStringLiteral("WangongDate"))).isValid()) {
        ShowMessage(QStringLiteral("请完工后才能审核！"), OrderFormTitle, MsgIcon::Warning);
        return;
    }
    const int fixNum = m_order.fixNum;
    ShowOrderCheck(fixNum, mode);
    loadOrder(fixNum);
}

void TFrmServiceOrderForm::afterReceipt()
{
    // the receipt books money only: the rest of the form stays as typed
    ServiceOrder read;
    if (!service().load(m_order.fixNum, m_variant, read))
        return;
    for (const QString& column : {QStringLiteral("SKMoneys"), QStringLiteral("QKMoney")}) {
        m_order.setValue(column, read.value(column));
        m_loaded.setValue(column, read.value(column));
    }
    if (QLineEdit* e = edit(QStringLiteral("SkMoneys")))
        e->setText(moneyText(read.value(QStringLiteral("SKMoneys"))));
    m_labelFlag->setText(owedText(read.value(QStringLiteral("QKMoney"))));
}

void TFrmServiceOrderForm::pickStaff()
{
    if (!mayUse(right(2)))
        return;
    const int depart = ComboSelectedID(qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("DepartID"))));
    PickServiceStaff(depart > 0 ? depart : -1, m_staff, this);
    showStaff();
    QLineEdit* dispatch = edit(QStringLiteral("PaidanDate"));
    if (m_staff.count() == 0)
        dispatch->clear();
    else if (!OptionalDateOf(dispatch).isValid())
        dispatch->setText(GetServerDateTime().toString(MinuteFormat));
}

void TFrmServiceOrderForm::removeStaff()
{
    if (m_staff.count() == 0)
        return;
    if (!HasRight(right(2))) {
        ShowMessage(QStringLiteral("你没有权限派单操作！"), OrderFormTitle, MsgIcon::Warning);
        return;
    }
    const int row = m_staffGrid->currentIndex().row();
    m_staff.removeAt(row >= 0 ? row : 0);
    showStaff();
}

void TFrmServiceOrderForm::applyPlanClassFee()
{
    auto* plan = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("FanganClass")));
    const int planClass = plan ? ComboSelectedID(plan) : 0;
    if (GetSysParam(spPlanClassFee) == 0 || m_staff.count() == 0 || planClass <= 0)
        return;
    QString fee;
    QSqlError error;
    if (!service().planClassFee(planClass, fee, &error)) {
        if (error.isValid())
            ShowMessage(error.text(), OrderFormTitle, MsgIcon::Error);
        return;
    }
    if (QLineEdit* e = edit(QStringLiteral("BaoWaiTc")))
        e->setText(fee);
}

void TFrmServiceOrderForm::addMaterials(int yewuFlag, int lookup)
{
    if (m_order.fixNum < 1) {
        ShowMessage(QStringLiteral("保存单据后，添加出库材料！"), QString(), MsgIcon::Information);
        return;
    }
    ShowOtherIssue(-1, 0, 0, m_order.fixCode, yewuFlag, lookup);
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
    write_sys_log(DM_data->LoginUserID, logModule(), QStringLiteral("删除服务单号：") + code);
    newOrder(false);
    return true;
}

void TFrmServiceOrderForm::updateBrowseButtons()
{
    if (!m_list)
        return;
    const int row = m_list->currentIndex().row();
    findChild<QPushButton*>(QStringLiteral("BtnPrior"))->setEnabled(row > 0);
    findChild<QPushButton*>(QStringLiteral("BtnNext"))->setEnabled(row >= 0 && row < m_list->recordCount() - 1);
}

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
    m_list->setCurrentRow(row);
    const GridModel* model = m_list->gridModel();
    loadOrder(model->value(row, model->fieldIndex(QStringLiteral("FixNum"))).toInt());
}

void TFrmServiceOrderForm::keyPressEvent(QKeyEvent* event)
{
    // Enter walks the fields; the memo keeps it as a line break
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_notes) {
        focusNextChild();
        return;
    }
    ModuleForm::keyPressEvent(event);
}

bool TFrmServiceOrderForm::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    const FieldSpec* f = specOf(name);
    if (!f)
        return ModuleForm::eventFilter(watched, event);
    if (f->kind == Kind::Money && event->type() == QEvent::FocusIn) {
        // an amount that is none is cleared on entry
        auto* e = static_cast<QLineEdit*>(watched);
        bool ok = false;
        e->text().trimmed().toDouble(&ok);
        if (!ok)
            e->clear();
    } else if (event->type() == QEvent::MouseButtonDblClick && (f->kind == Kind::CodeEdit || name == QLatin1String("UserAddress"))) {
        auto* e = static_cast<QLineEdit*>(watched);
        if (!e->isReadOnly()) {
            if (f->kind == Kind::CodeEdit)
                ShowCodeValuePicker(nullptr, e, f->list, ComboTextValue(qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("SPModel")))).toString(),
                                    ServiceCodeTitle(f->list));
            else
                DropDownRegion(e, -1);
        }
    } else if (f->kind == Kind::PlanClass && event->type() == QEvent::FocusOut) {
        applyPlanClassFee();
    }
    return ModuleForm::eventFilter(watched, event);
}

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
    if (TFrmServiceOrderForm* shown = openWindowOf(variant, fixNum)) {
        shown->showNormal();
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    TFrmServiceOrderForm* form = make();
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
    if (const QScreen* screen = QApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    if (form->m_notes->isEnabled() && !form->m_notes->isReadOnly())
        form->m_notes->setFocus();
    return form;
}
