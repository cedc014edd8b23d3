/*
 * Two month forms share one base here: the base lays out toolbar, year and month boxes, grid and
 * count pane, and the derived forms supply columns, buttons and statements. The first show fills
 * the years, picks the server's month and runs the virtual QueryClick(); later picks and the query
 * button go the same way. The actions read year() and month() at the moment of the click, so they
 * work on the month then picked. Statements and writes come from Depreciation, which hands
 * failures back as a text to show.
 */
#include "assets/UntFixedDepValue.h"

#include "assets/Depreciation.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by both column lists and by the edit rule, so the cell made editable is the column shown
// under this name.
const QString WorkField = QStringLiteral("WorkValues");
}

// The grid is made in the derived class's initializer list, before the form exists, so it arrives
// without a parent and is adopted here. Derived constructors get it back through Toolbar->grid().
AssetMonthForm::AssetMonthForm(DataGrid* grid, QWidget* parent) : ModuleForm(parent)
{
    grid->setParent(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setQuietErrors(true);

    Toolbar = new ListToolbar(grid, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));

    auto* head = new QWidget(this);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("过滤 → "), head));
    Lyear = new QComboBox(head);
    Lyear->setObjectName(QStringLiteral("Lyear"));
    Lyear->setToolTip(QStringLiteral("选择年份"));
    row->addWidget(Lyear);
    LMonth = new QComboBox(head);
    LMonth->setObjectName(QStringLiteral("LMonth"));
    LMonth->setToolTip(QStringLiteral(" 月份"));
    // Months need no server and are filled at once, in order, so an item's index is its month less
    // one; showEvent() relies on that.
    for (int m = 1; m <= 12; ++m)
        LMonth->addItem(QString::number(m));
    row->addWidget(LMonth);
    row->addStretch();

    StatusPane = new QLabel(QStringLiteral("合计:"), this);
    StatusPane->setObjectName(QStringLiteral("StatusPane"));
    StatusPane->setFrameShape(QFrame::Panel);
    StatusPane->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(head);
    layout->addWidget(grid, 1);
    layout->addWidget(StatusPane);

    // The slot is virtual: although connected in the base constructor, a click runs the derived
    // form's override.
    connect(BtnQuery, &QToolButton::clicked, this, &AssetMonthForm::QueryClick);
}

// Read from the box's text, so it is 0 until the first show has filled the years.
int AssetMonthForm::year() const
{
    return Lyear->currentText().toInt();
}

int AssetMonthForm::month() const
{
    return LMonth->currentText().toInt();
}

// The years depend on the server's clock, so they are filled at the first show and not in the
// constructor.
void AssetMonthForm::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A form can be shown again after being hidden; a second pass would append the years again and
    // connect the boxes twice.
    if (m_prepared)
        return;
    m_prepared = true;
    const QDate today = GetServerDateTime().date();
    // With a server date in 2024 the list runs from 2019 to 2029.
    for (int y = today.year() - 5; y <= today.year() + 5; ++y)
        Lyear->addItem(QString::number(y));
    // Without this the box would stay on the first year added, five years back.
    Lyear->setCurrentText(QString::number(today.year()));
    LMonth->setCurrentIndex(today.month() - 1);
    Toolbar->setExportEnabled(true);
    // The boxes are still unconnected while they are filled and set, so the form queries once here
    // instead of at every step above.
    QueryClick();
    // only a pick made after the form is up asks again
    connect(Lyear, &QComboBox::currentIndexChanged, this, &AssetMonthForm::QueryClick);
    connect(LMonth, &QComboBox::currentIndexChanged, this, &AssetMonthForm::QueryClick);
}

// The count is taken after the open, so it belongs to the rows now shown. It is a number of rows,
// not a sum of amounts.
void AssetMonthForm::showRows(DataGrid* grid, const QString& sql, const QVariantList& values)
{
    grid->open(sql, values);
    StatusPane->setText(QStringLiteral("合计:") + QString::number(grid->recordCount()));
}

TFrmFixedWorkValue::TFrmFixedWorkValue(QWidget* parent) : AssetMonthForm(new EditableDataGrid, parent)
{
    setObjectName(QStringLiteral("FrmFixedWorkValue"));
    setCaption(QStringLiteral("工作量录入"));
    // The cast holds because the initializer above hands the base an EditableDataGrid; change that
    // and this line must change too.
    DBGrid1 = static_cast<EditableDataGrid*>(Toolbar->grid());
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_FixedWorkValue"));
    DBGrid1->setExportTitle(QStringLiteral("工作量录入表"));
    DBGrid1->setColumns({{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                         {QStringLiteral("FixClassName"), QStringLiteral("资产类型"), 80},
                         {QStringLiteral("FixCode"), QStringLiteral("资产编号"), 90},
                         {QStringLiteral("FixName"), QStringLiteral("资产名称"), 120},
                         {QStringLiteral("FixModel"), QStringLiteral("型号"), 80},
                         {QStringLiteral("FixUnit"), QStringLiteral("单位"), 40},
                         {QStringLiteral("WorkValue"), QStringLiteral("总工作量"), 80},
                         {QStringLiteral("YiWorkValue"), QStringLiteral("已用工作量"), 80},
                         {WorkField, QStringLiteral("当期工作量"), 80}});
    // Counted from zero, 8 is the ninth column, the month's workload. A column put in before it
    // shifts the number.
    DBGrid1->highlightColumn(8);
    EditableGridModel* model = DBGrid1->editableModel();
    // FixID is not among the columns shown, so the list statement has to deliver it; SaveClick()
    // takes it from the key to know which asset a change belongs to.
    model->setKeyFields({QStringLiteral("FixID")});
    // a numeric(18,4) workload; an emptied cell clears the month's entry
    const CellRule money = CellRule::money();
    model->setEditableField(WorkField, CellRule::number(4, money.minimum, money.maximum, CellRule::Blank::Null));

    BtnSave = Toolbar->addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    Toolbar->setButtons({BtnQuery, Toolbar->BtnExport, BtnSave, Toolbar->BtnExit});
    connect(BtnSave, &QToolButton::clicked, this, &TFrmFixedWorkValue::SaveClick);
    ApplyFormSkin(this);
}

// The month is seeded before it is listed, and a failed seeding reports its error and stops before
// the list is opened.
void TFrmFixedWorkValue::QueryClick()
{
    QString error;
    if (!Depreciation::seedWorkload(DM_data->db(), year(), month(), &error)) {
        ShowError(error);
        return;
    }
    const SqlCondition list = Depreciation::workloadList(year(), month());
    showRows(DBGrid1, list.sql, list.values);
}

// finishEditing() comes before the changes are collected, so a value still being typed is either
// taken in or, when refused, stops the save.
void TFrmFixedWorkValue::SaveClick()
{
    if (DBGrid1->recordCount() == 0 || !DBGrid1->finishEditing())
        return;
    EditableGridModel* model = DBGrid1->editableModel();
    QList<Depreciation::Workload> rows;
    // The key has the one field FixID, hence value(0). Only the workload column is editable, so a
    // change needs no test of its column.
    for (const CellChange& c : model->changes())
        rows.append({c.key.value(0).toInt(), c.value});
    QString error;
    if (!Depreciation::saveWorkload(DM_data->db(), year(), month(), rows, DM_data->LoginUserID, &error)) {
        ShowError(error);
        return;
    }
    // Reached only after a successful save; after a failure the changes stay pending and "保存" can
    // be pressed again.
    model->acceptChanges();
    ShowInfo(QStringLiteral("保存成功!"));
}

// Unlike the workload form this one takes a plain DataGrid and switches editing off: its figures
// are changed by booking and reversing, not by typing.
TFrmFixedDepValue::TFrmFixedDepValue(QWidget* parent) : AssetMonthForm(new DataGrid, parent)
{
    setObjectName(QStringLiteral("FrmFixedDepValue"));
    setCaption(QStringLiteral("资产折旧"));
    DBGrid1 = Toolbar->grid();
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_FixedDepValue"));
    DBGrid1->setExportTitle(QStringLiteral("资产折旧表"));
    DBGrid1->setColumns({{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                         {QStringLiteral("FixCode"), QStringLiteral("资产编号"), 90},
                         {QStringLiteral("FixName"), QStringLiteral("资产名称"), 120},
                         {QStringLiteral("FixModel"), QStringLiteral("型号"), 80},
                         {QStringLiteral("ZheOldType"), QStringLiteral("折旧方式"), 90},
                         {QStringLiteral("CanzhiMoney"), QStringLiteral("预计残值"), 70},
                         {QStringLiteral("CanzhiLV"), QStringLiteral("残值率(%)"), 60},
                         {QStringLiteral("SumMoneys"), QStringLiteral("总金额"), 80},
                         {QStringLiteral("YiZheMoneys"), QStringLiteral("已折金额"), 80},
                         {QStringLiteral("SyuMoneys"), QStringLiteral("净值"), 80},
                         {QStringLiteral("SumMonth"), QStringLiteral("总月份"), 50},
                         {QStringLiteral("YiMonth"), QStringLiteral("已折月份"), 50},
                         {QStringLiteral("ZheLv"), QStringLiteral("折旧率(%)"), 60},
                         {QStringLiteral("WorkValue"), QStringLiteral("总工作量"), 70},
                         {QStringLiteral("YiWorkValue"), QStringLiteral("已工作量"), 70},
                         {QStringLiteral("WorkMonthValue"), QStringLiteral("工作量值"), 70},
                         {WorkField, QStringLiteral("当期工作值"), 70},
                         {QStringLiteral("MonthMoneys"), QStringLiteral("当期折旧额"), 80},
                         {QStringLiteral("YZMonthMoneys"), QStringLiteral("当期已折额"), 80}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    BtnBook = Toolbar->addButton(QStringLiteral("BtnBook"), QStringLiteral("折旧"));
    BtnReverse = Toolbar->addButton(QStringLiteral("BtnReverse"), QStringLiteral("反折旧"));
    Toolbar->setButtons({Toolbar->BtnSearch, BtnQuery, Toolbar->BtnExport, BtnBook, BtnReverse, Toolbar->BtnExit});
    connect(BtnBook, &QToolButton::clicked, this, &TFrmFixedDepValue::BookClick);
    connect(BtnReverse, &QToolButton::clicked, this, &TFrmFixedDepValue::ReverseClick);
    ApplyFormSkin(this);
}

// Only lists; no seeding goes before it, unlike in the workload form.
void TFrmFixedDepValue::QueryClick()
{
    const SqlCondition list = Depreciation::depreciationList(year(), month());
    showRows(DBGrid1, list.sql, list.values);
}

// Books the whole picked month, whatever row is selected. A negative result means failure with its
// reason in error; zero or more counts as success. An empty list ends it without a message.
void TFrmFixedDepValue::BookClick()
{
    if (DBGrid1->recordCount() == 0)
        return;
    QString error;
    if (Depreciation::book(DM_data->db(), year(), month(), DM_data->LoginUserID, &error) < 0) {
        ShowError(error);
        return;
    }
    ShowInfo(QStringLiteral("折旧成功!"));
    // The booking changes the stored figures, so the list is read again to show them.
    QueryClick();
}

// Mirrors BookClick() with the same result convention, but passes no user.
void TFrmFixedDepValue::ReverseClick()
{
    if (DBGrid1->recordCount() == 0)
        return;
    QString error;
    if (Depreciation::reverse(DM_data->db(), year(), month(), &error) < 0) {
        ShowError(error);
        return;
    }
    ShowInfo(QStringLiteral("反折旧成功!"));
    QueryClick();
}
