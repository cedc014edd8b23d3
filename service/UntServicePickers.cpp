/*
 * Supplies the pick lists of the service order forms: two drop-down pickers that write text back
 * into a form field, and a two-list chooser that edits a staff model. Each drop-down is set up
 * from a DropDownSpec holding its columns, select, fixed conditions and order; its class then adds
 * the search condition and says what a picked row writes. The staff chooser keeps no list of its
 * own: it rebuilds its chosen side from the ServiceStaffModel it was given and passes additions,
 * removals and hour edits straight back to it. The free functions at the end open these pickers or
 * give the forms titles and combo entries.
 */
#include "service/UntServicePickers.h"

#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "service/ServiceCodes.h"
#include "service/ServiceStaffModel.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Looks the column up by field name, so callers do not depend on the order or visibility of the
// grid's columns.
QString cellText(const DataGrid* grid, int row, const QString& field)
{
    const GridModel* m = grid->gridModel();
    return m->value(row, m->fieldIndex(field)).toString();
}

// The system parameter that hides the hours of the chosen staff.
constexpr int spHideStaffHours = 59;

DropDownSpec productModelSpec()
{
    DropDownSpec s;
    s.objectName = QStringLiteral("TFixServerPmxhSelect");
    s.columns = {{QStringLiteral("Changjia"), QStringLiteral("品牌"), 80, true},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 100, true},
                 {QStringLiteral("GoodsNameMin"), QStringLiteral("系列"), 80, true},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 100, true}};
    s.select = ServiceCodes::productChoiceSql();
    s.orderBy = QStringLiteral(" order by Changjia, GoodsName, GoodsNameMin, Model");
    return s;
}

DropDownSpec codeValueSpec(int itemId, const QString& model, const QString& title)
{
    DropDownSpec s;
    s.objectName = QStringLiteral("TFrmPmxhlistData");
    s.columns = {{QStringLiteral("SBcode"), QStringLiteral("编码"), 60, true},
                 {QStringLiteral("SBValues"), title, 160, true}};
    s.select = ServiceCodes::entryChoiceSql();
    s.conditionValues = {itemId};
    // A blank model adds no condition, so the entries of the list are offered whatever their own
    // model. Otherwise an order model "KX-35GW" keeps an entry for "kx-35" (strpos gives 1) and
    // drops one for "KX-50" (strpos gives 0).
    if (!model.trimmed().isEmpty()) {
        // the entry's model is found in the order's as plain text, letter case ignored
        s.conditions << QStringLiteral(" and (coalesce(pmxh, '') = '' or strpos(lower(cast(? as text)), "
                                       "lower(pmxh)) > 0)");
        // Appended after itemId because the values are bound by position; the model's placeholder
        // comes last.
        s.conditionValues << model.trimmed();
    }
    s.orderBy = QStringLiteral(" order by SBcode");
    return s;
}
} // namespace

TFixServerPmxhSelect::TFixServerPmxhSelect(QComboBox* combo, int width)
    : TDropDownPicker(productModelSpec(), combo, width)
{
}

// The coalesce calls matter: in SQL, joining a null to text gives null, so a product without a
// series would otherwise match no search. With brand "AB" and name "CD", searching "BC" finds the
// row.
SqlCondition TFixServerPmxhSelect::searchCondition(const QString& text) const
{
    // the four written one after another, so a match may span two of them
    SqlCondition c = ContainsCondition({QStringLiteral("coalesce(Changjia, '') || coalesce(GoodsName, '') || "
                                                       "coalesce(GoodsNameMin, '') || coalesce(Model, '')")},
                                       text);
    c.sql = QStringLiteral(" and ") + c.sql;
    return c;
}

QString TFixServerPmxhSelect::openingText() const
{
    const auto* combo = qobject_cast<const QComboBox*>(field());
    return combo ? combo->currentText() : QString();
}

// Joins the four in the order searchCondition uses and without separators, so the text written has
// the same form as the text searched.
void TFixServerPmxhSelect::pickRow(int row)
{
    writeText(field(), cellText(DBGrid1, row, QStringLiteral("Changjia"))
                           + cellText(DBGrid1, row, QStringLiteral("GoodsName"))
                           + cellText(DBGrid1, row, QStringLiteral("GoodsNameMin"))
                           + cellText(DBGrid1, row, QStringLiteral("Model")));
}

TFrmPmxhlistData::TFrmPmxhlistData(QWidget* field, int itemId, const QString& model, const QString& title)
    : TDropDownPicker(codeValueSpec(itemId, model, title), field, -1)
{
}

SqlCondition TFrmPmxhlistData::searchCondition(const QString& text) const
{
    SqlCondition c = ContainsCondition({QStringLiteral("SBcode"), QStringLiteral("SBValues")}, text);
    c.sql = QStringLiteral(" and ") + c.sql;
    return c;
}

// Only the value reaches the field; the code helps to find the entry and is not written.
void TFrmPmxhlistData::pickRow(int row)
{
    writeText(field(), cellText(DBGrid1, row, QStringLiteral("SBValues")).trimmed());
}

// Keeps a reference to staff, which must therefore outlive this window. The department is filled
// in and preselected before the signals are connected; otherwise that setup would itself count as
// a choice, and a chooser opened without a department would list candidates at once.
TFrmFuwumanList::TFrmFuwumanList(int departId, ServiceStaffModel& staff, QWidget* parent, Use use)
    : TwoListChooser(parent), m_staff(staff), m_departChosen(departId >= 0 || use == Panel)
{
    setObjectName(QStringLiteral("TFrmFuwumanList"));
    setCaption(QStringLiteral("服务人员列表"));
    useFilter(use == Panel ? QStringLiteral("部门过滤") : QStringLiteral("服务部门"));
    CmbFilter->setEditable(true);
    FillScopedCombo(CmbFilter, sckDepartments, {}, QStringLiteral("and DepartFlag = 4"));
    if (departId >= 0)
        ComboSelectID(CmbFilter, departId);
    else
        CmbFilter->setCurrentIndex(-1);
    // from here on every change of the department is the user's choice
    auto chosen = [this] {
        m_departChosen = true;
        RefreshCandidates();
    };
    // Both signals are needed because the combo is editable: typing changes the text without
    // necessarily changing the index. Picking an entry can raise both and so refresh the
    // candidates twice.
    connect(CmbFilter, &QComboBox::currentIndexChanged, this, chosen);
    connect(CmbFilter, &QComboBox::editTextChanged, this, chosen);

    GridAvailable->setColumns({{QStringLiteral("DepartName"), QStringLiteral("部门"), 90, true},
                               {QStringLiteral("C_code"), QStringLiteral("人员编码"), 70, true},
                               {QStringLiteral("C_name"), QStringLiteral("姓名"), 80, true}});
    // The panel hides the hours without asking the parameter. The name column then takes over the
    // width of the hidden one: 80 + 60 = 140.
    const bool hideHours = use == Panel || GetSysParam(spHideStaffHours) == 1;
    GridChosen->setColumns({{QStringLiteral("C_name"), QStringLiteral("姓名"), hideHours ? 140 : 80, true},
                            {QStringLiteral("FuwuFee"), QStringLiteral("工时"), 60, !hideHours}});
    GridChosen->editableModel()->setEditableField(QStringLiteral("FuwuFee"), CellRule::money());
    GridChosen->highlightColumn(1);
    if (use == Panel) {
        BtnOk->hide();
        BtnClose->hide();
    }
}

// Once set, m_departChosen does not go back to false, so clearing the department later still runs
// the statement, with whatever ID the combo then reports.
SqlCondition TFrmFuwumanList::candidateStatement() const
{
    if (!m_departChosen)
        return {};
    return m_staff.candidatesStatement(ComboSelectedID(CmbFilter));
}

// The values of each row must follow the order of out.fields. Rows are in member order, which lets
// removeChosen and chosenEdited use a grid row directly as an index into the staff model. Empty
// hours become a null value, so they stay distinct from an entered 0.
ChosenRows TFrmFuwumanList::chosenRows() const
{
    ChosenRows out;
    out.fields = {GridField(QStringLiteral("C_code")),      GridField(QStringLiteral("C_name")),
                  GridField(QStringLiteral("C_addtel")),    GridField(QStringLiteral("JsDengji")),
                  GridField(QStringLiteral("BasicSalary")), GridField(QStringLiteral("OntherM")),
                  GridField(QStringLiteral("FuwuFee"), QMetaType::Double)};
    for (const ServiceStaffMember& m : m_staff.members())
        out.rows.push_back({m.code, m.name, m.phone, m.grade, m.salary, m.other,
                            m.hours.isEmpty() ? QVariant() : QVariant(m.hours.toDouble())});
    return out;
}

// The row counts in the candidate grid, not in the chosen one. The last value, the hours, starts
// empty until someone enters it through chosenEdited.
void TFrmFuwumanList::addChosen(int row)
{
    auto text = [this, row](const char* field) { return cellText(GridAvailable, row, QLatin1String(field)); };
    m_staff.append({text("C_code"), text("C_name"), text("C_addtel"), text("JsDengji"), text("BasicSalary"),
                    text("OntherM"), {}});
}

void TFrmFuwumanList::removeChosen(int row)
{
    m_staff.removeAt(row);
}

// Edits of other fields are ignored. A cleared cell is stored as an empty string, which chosenRows
// turns back into null.
void TFrmFuwumanList::chosenEdited(int row, const QString& field, const QVariant& value)
{
    if (field.compare(QStringLiteral("FuwuFee"), Qt::CaseInsensitive) == 0)
        m_staff.setHours(row, value.isNull() ? QString() : Decimal4::fromDouble(value.toDouble()).toShortString());
}

QString TFrmFuwumanList::chosenCountText(int count) const
{
    return QStringLiteral("已选 %1 人").arg(count);
}

TFixServerPmxhSelect* DropDownProductModel(QComboBox* combo, int width)
{
    auto* picker = new TFixServerPmxhSelect(combo, width);
    picker->popup();
    return picker;
}

TFrmPmxhlistData* ShowCodeValuePicker(QComboBox* combo, QLineEdit* edit, int itemId, const QString& model,
                                      const QString& title)
{
    // The combo box wins when both are given; with neither, no picker is made and the caller gets
    // null. The cast gives the two pointer types a common one.
    QWidget* field = combo ? static_cast<QWidget*>(combo) : edit;
    if (!field)
        return nullptr;
    auto* picker = new TFrmPmxhlistData(field, itemId, model, title);
    picker->popup();
    return picker;
}

void PickServiceStaff(int departId, ServiceStaffModel& staff, QWidget* owner)
{
    ModalHost::exec(new TFrmFuwumanList(departId, staff), owner);
}

// List 4 has no case of its own: it shares the default with every number outside 0 to 3.
QString ServiceCodeTitle(int list)
{
    switch (list) {
    case 0: return QStringLiteral("售后故障");
    case 1: return QStringLiteral("原因分析");
    case 2: return QStringLiteral("处理方案");
    case 3: return QStringLiteral("方案类型");
    default: return QStringLiteral("超期情况");
    }
}

// Clearing first keeps a repeated call from doubling the entries, but it also drops the current
// selection.
void FillPlanClassCombo(QComboBox* combo)
{
    combo->clear();
    for (const ServiceCodes::PlanClass& c : ServiceCodes::planClasses())
        AddComboItem(combo, c.value, c.recnum);
}
