/*
 * Describes and opens the selection lists for departments, stores, partners and persons. For each
 * kind a spec function joins the query of the matching service with a caption, grid columns,
 * search columns and a key field, and a thin subclass hands that spec to TFrmMasterPicker. Only
 * the person picker adds filters of its own, which reach the base through prepareFirstList and
 * addOwnConditions. The Select functions at the end create a picker, set its target combo and
 * conditions, and only then call ExecPicker.
 */
#include "masterdata/UntPickers.h"

#include "core/DataScope.h"
#include "core/QueryServices.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PartnerService.h"
#include "masterdata/PersonService.h"
#include "masterdata/StoreService.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Parameter numbers for GetSysParam. At 0 the caller's role kind filters the persons and the role
// boxes are hidden; at other values the role kind is dropped and the boxes stay.
constexpr int spIgnoreRoleFilter = 3;
// Only the value 1 lets the caller's department be preselected in the person picker.
constexpr int spPickerPresetDept = 47;

GridColumn pickerColumn(const char* field, const QString& title, int width)
{
    return {QLatin1String(field), title, width, true};
}
} // namespace

// The query text comes from Departments::pickerList while the field names are spelled out here, so
// renaming a field in the service means changing it here too. The store, partner and person specs
// are split the same way.
PickerSpec DepartmentPickerSpec()
{
    PickerSpec s;
    s.objectName = QStringLiteral("FrmDepartIDListSearch");
    s.caption = QStringLiteral("部门选择");
    s.columns = {pickerColumn("DepartCode", QStringLiteral("编码"), 90),
                 pickerColumn("DepartName", QStringLiteral("部门"), 150),
                 pickerColumn("PersonFZR", QStringLiteral("负责人"), 80),
                 pickerColumn("Telephone", QStringLiteral("电话"), 110)};
    const PickerList list = Departments::pickerList();
    s.select = list.select;
    s.conditions = list.conditions;
    s.searchColumns = {QStringLiteral("DepartCode"), QStringLiteral("DepartName"), QStringLiteral("PersonFZR"),
                       QStringLiteral("Telephone")};
    s.orderBy = list.orderBy;
    s.keyField = QStringLiteral("DepartID");
    return s;
}

PickerSpec StorePickerSpec()
{
    PickerSpec s;
    s.objectName = QStringLiteral("FrmStoreIDListSearch");
    s.caption = QStringLiteral("库房选择");
    s.columns = {pickerColumn("TypeCode", QStringLiteral("库房编码"), 110),
                 pickerColumn("TypeName", QStringLiteral("库房名称"), 180)};
    const PickerList list = Stores::pickerList();
    s.select = list.select;
    s.conditions = list.conditions;
    s.searchColumns = {QStringLiteral("TypeCode"), QStringLiteral("TypeName")};
    s.orderBy = list.orderBy;
    s.keyField = QStringLiteral("StoreID");
    return s;
}

// The partner kind is used up here, in choosing the query, so it cannot be changed once the picker
// exists.
PickerSpec PartnerPickerSpec(int partnerKind)
{
    PickerSpec s;
    s.objectName = QStringLiteral("FrmClientIDListSearch");
    s.caption = QStringLiteral("往来单位选择");
    s.columns = {pickerColumn("ClientCode", QStringLiteral("单位编码"), 100),
                 pickerColumn("ClientName", QStringLiteral("单位名称"), 180),
                 pickerColumn("Connector", QStringLiteral("联系人"), 80),
                 pickerColumn("TelePhone", QStringLiteral("联系电话"), 110)};
    const PickerList list = Partners::pickerList(partnerKind);
    s.select = list.select;
    s.conditions = list.conditions;
    s.searchColumns = {QStringLiteral("ClientCode"), QStringLiteral("ClientName"), QStringLiteral("Connector"),
                       QStringLiteral("TelePhone")};
    s.orderBy = list.orderBy;
    s.keyField = QStringLiteral("ClientID");
    return s;
}

// The select and the order come from the service; the conditions on persons are built in
// addOwnConditions from the state of the filter controls.
PickerSpec PersonPickerSpec()
{
    PickerSpec s;
    s.objectName = QStringLiteral("FrmPensonListSearch");
    s.caption = QStringLiteral("人员选择");
    s.columns = {pickerColumn("DepartName", QStringLiteral("部门"), 110),
                 pickerColumn("C_code", QStringLiteral("人员编码"), 90),
                 pickerColumn("C_name", QStringLiteral("姓名"), 80),
                 pickerColumn("C_addtel", QStringLiteral("联系电话"), 110),
                 pickerColumn("PensonSx", QStringLiteral("人员属性"), 160)};
    const PickerList list = Persons::pickerList();
    s.select = list.select;
    // Search columns carry the table alias of the query, whereas the grid columns above use the
    // bare names of the result fields.
    s.searchColumns = {QStringLiteral("a.C_code"), QStringLiteral("a.C_name"), QStringLiteral("a.C_addtel")};
    s.orderBy = list.orderBy;
    s.keyField = QStringLiteral("C_code");
    // A person is identified by C_code, not by an ID field as in the other three specs, so the key
    // type has to be set explicitly.
    s.key = PickerSpec::Key::Code;
    s.statusText = QStringLiteral("说明：除搜索条件外，选择其他条件后点查询，双击列表即可选择返回。");
    return s;
}

TFrmDepartIDListSearch::TFrmDepartIDListSearch(QWidget* parent) : TFrmMasterPicker(DepartmentPickerSpec(), parent) {}

TFrmStoreIDListSearch::TFrmStoreIDListSearch(QWidget* parent) : TFrmMasterPicker(StorePickerSpec(), parent) {}

TFrmClientIDListSearch::TFrmClientIDListSearch(int partnerKind, QWidget* parent)
    : TFrmMasterPicker(PartnerPickerSpec(partnerKind), parent)
{
}

TFrmPensonListSearch::TFrmPensonListSearch(QWidget* parent) : TFrmMasterPicker(PersonPickerSpec(), parent)
{
    auto* departLabel = new QLabel(QStringLiteral("部    门"), this);
    CmbDepart = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    BtnDepart = PickerButton(QStringLiteral("BtnDepart"), this);
    ChkStop = new QCheckBox(QStringLiteral("含停用"), this);
    ChkStop->setObjectName(QStringLiteral("ChkStop"));
    BtnQuery = new QPushButton(QStringLiteral("查询"), this);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    // Inside a dialog a push button is auto-default and would react to Enter; this one should run
    // only when it is pressed itself.
    BtnQuery->setAutoDefault(false);

    GrpRoles = new QGroupBox(QStringLiteral("人员属性"), this);
    GrpRoles->setObjectName(QStringLiteral("GrpRoles"));
    auto* roles = new QHBoxLayout(GrpRoles);
    // The order here is the order on screen; the number is the role bit. 其他人员 stands last but is
    // stored in ChkRoles[4], so the boxes can be rearranged without changing which role each one
    // filters.
    const std::array<std::pair<int, const char*>, 8> shown = {{{0, "驾驶员"}, {1, "业务员"}, {2, "财务员"},
                                                               {3, "库管员"}, {5, "搬运员"}, {6, "生产员"},
                                                               {7, "安装售后员"}, {4, "其他人员"}}};
    for (const auto& [bit, text] : shown) {
        auto* box = new QCheckBox(QString::fromUtf8(text), GrpRoles);
        box->setObjectName(QStringLiteral("ChkRole%1").arg(bit));
        ChkRoles[size_t(bit)] = box;
        roles->addWidget(box);
    }
    // the boxes stand together at the left, however wide the picker
    roles->addStretch(1);

    CmbDepart->setMinimumContentsLength(16);
    auto* row = new QHBoxLayout;
    row->addWidget(departLabel);
    row->addWidget(CmbDepart);
    row->addWidget(BtnDepart);
    row->addWidget(ChkStop);
    row->addWidget(BtnQuery);
    row->addStretch(1);
    filterArea()->addLayout(row);
    filterArea()->addWidget(GrpRoles);

    // Opens the department picker on top of this one, with CmbDepart as the combo it fills.
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbDepart); });
    // 查询 takes no focus: the department typed is resolved as leaving it would
    connect(BtnQuery, &QPushButton::clicked, this, [this] {
        // If the typed text cannot be resolved, the list stays as it was.
        if (ResolveTypedCombo(CmbDepart))
            RefreshList();
    });

    // A failed department query is logged and not passed on, so persons can still be picked
    // without the department filter.
    try {
        FillScopedCombo(CmbDepart, sckDepartments);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmPensonListSearch"), QStringLiteral("FillScopedCombo"));
    }
}

// Does what depends on the caller's settings. The constructor is too early for it, because
// SelectPerson calls setRoleKind and setPresetDepartment only on the finished object.
void TFrmPensonListSearch::prepareFirstList()
{
    // Both -1, the initial value, and 0 mean that no department was given. For the role kind
    // below, 0 is a real value and only negatives mean none.
    if (GetSysParam(spPickerPresetDept) == 1 && m_presetDepart > 0)
        CmbDepart->setCurrentIndex(ComboIndexOfID(CmbDepart, m_presetDepart));
    // the caller's role kind already filters
    if (GetSysParam(spIgnoreRoleFilter) == 0 && m_roleKind >= 0)
        GrpRoles->hide();
}

// Turns the filter controls into one condition line plus its bound values. With 业务员 and 生产员
// ticked, roles is {1, 6}. A hidden role group has no ticks, since the boxes start unticked, so
// only the caller's role kind counts then.
void TFrmPensonListSearch::addOwnConditions(QStringList& lines, QVariantList& values) const
{
    QList<int> roles;
    for (int bit = 0; bit < 8; ++bit) {
        if (ChkRoles[size_t(bit)]->isChecked())
            roles << bit;
    }
    // the caller's role kind filters unless the parameter says to ignore it
    const SqlCondition own = Persons::pickerConditions(ChkStop->isChecked(), roles,
                                                       GetSysParam(spIgnoreRoleFilter) == 0 ? m_roleKind : -1,
                                                       ComboSelectedID(CmbDepart));
    // An empty condition must not add a blank line. Line and values are appended together so that
    // both lists keep the same order.
    if (!own.isEmpty())
        lines << own.sql;
    values << own.values;
}

void SelectDepartment(QComboBox* target, const QString& extraCondition)
{
    auto* picker = new TFrmDepartIDListSearch;
    picker->setTarget(target);
    picker->setExtraCondition(extraCondition);
    ExecPicker(picker);
}

// The role kind and department must be set before ExecPicker, because the first list already
// depends on them.
void SelectPerson(QComboBox* target, int roleKind, int departId, const QString& extraCondition)
{
    auto* picker = new TFrmPensonListSearch;
    picker->setTarget(target);
    picker->setRoleKind(roleKind);
    picker->setPresetDepartment(departId);
    picker->setExtraCondition(extraCondition);
    ExecPicker(picker);
}

void SelectStore(QComboBox* target, const QString& extraCondition)
{
    auto* picker = new TFrmStoreIDListSearch;
    picker->setTarget(target);
    picker->setExtraCondition(extraCondition);
    ExecPicker(picker);
}

// Unlike the role kind of a person, the partner kind goes into the constructor, where the spec is
// built.
void SelectPartner(QComboBox* target, int partnerKind, const QString& extraCondition)
{
    auto* picker = new TFrmClientIDListSearch(partnerKind);
    picker->setTarget(target);
    picker->setExtraCondition(extraCondition);
    ExecPicker(picker);
}
