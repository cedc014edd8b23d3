/*
 * Keeps the vehicle file: a list beside the department tree, a dialog for a single vehicle and an
 * import dialog. The list gets its rows in two ways, by the chosen tree node (listStatement) or by
 * the search panel (BtnQueryClick), and both end in Vehicles::listStatement. Adding and modifying
 * go through m_editor, initially EditVehicleRecord, which runs TFrmCarListEdit modally, after
 * which the list is refreshed. In the dialog m_record holds the record as last read or saved;
 * fields() lays the input over a copy of it, and saveRecord() checks, stores and takes that copy
 * over. The record version travels along so that a change made elsewhere is noticed on saving.
 */
#include "delivery/UntCarList.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DecimalText.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PartnerService.h"
#include "masterdata/PictureStore.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/NumberInput.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Fills a combo and keeps going when the list cannot be read (logged).
template <typename Fill>
void fillQuietly(Fill fill)
{
    // An exception ends the whole fill, so calls that stand after the failing one in the same
    // lambda are skipped and their combos stay as they were.
    try {
        fill();
    } catch (const QueryError&) {
    }
}

// For the due boxes, which may be blank: NULL and 1901-01-01 give an empty text, 1901-01-02 is
// shown.
QString dueText(const QVariant& v)
{
    // a date before 1901-01-02 is no date
    const QDate d = v.toDate();
    return v.isNull() || d < QDate(1901, 1, 2) ? QString() : d.toString(kDateFormat);
}

// For the QDateEdit fields, which cannot be blank. An invalid date passed to setDate is ignored,
// so without this fallback the date of the vehicle shown before would stay in the field.
QDate dateOrToday(const QVariant& v)
{
    const QDate d = v.toDate();
    return v.isNull() || d < QDate(1901, 1, 2) ? QDate::currentDate() : d;
}

} // namespace

// ---------------------------------------------------------------- the list

TFrmCarList::TFrmCarList(QWidget* parent)
    : MasterListForm(Departments::spec(),
                     {QStringLiteral("CarListInfo"), QStringLiteral("Recnum"), QStringLiteral("CarCPH"),
                      QStringLiteral("CarName"), QStringLiteral("DepartID")},
                     {QStringLiteral("请先选择需要更换部门的车辆！"), QStringLiteral("你选中车辆为: "),
                      QStringLiteral(" 请选择对应部门"), QStringLiteral("您确认将: "), QStringLiteral(" 等车辆移到"),
                      QStringLiteral("吗?"), QStringLiteral("部门更换成功"), QStringLiteral("部门更换失败!"), QString()},
                     parent),
      m_editor(EditVehicleRecord)
{
    setObjectName(QStringLiteral("FrmCarList"));
    setCaption(QStringLiteral("车辆档案"));
    setMarkNeedsNoList(true);
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_CarList"));
    DBGrid1->setExportTitle(QStringLiteral("车辆信息表"));
    DBGrid1->setColumns({{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                         {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                         {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 100},
                         {QStringLiteral("CarTypeName"), QStringLiteral("车辆类型"), 70},
                         {QStringLiteral("CarYanse"), QStringLiteral("颜色"), 50},
                         {QStringLiteral("RanyouName"), QStringLiteral("燃油"), 50},
                         {QStringLiteral("CarPailiang"), QStringLiteral("排量"), 50},
                         {QStringLiteral("ZuoweiNumber"), QStringLiteral("座位"), 40},
                         {QStringLiteral("JsyName"), QStringLiteral("驾驶员"), 60},
                         {QStringLiteral("CarState"), QStringLiteral("状态"), 50},
                         {QStringLiteral("ClientName"), QStringLiteral("挂靠单位"), 100},
                         {QStringLiteral("GuakaoText"), QStringLiteral("挂靠状态"), 60},
                         {QStringLiteral("JiesuanText"), QStringLiteral("结算方式"), 70},
                         {QStringLiteral("Lichen"), QStringLiteral("里程"), 60},
                         {QStringLiteral("BuyDate"), QStringLiteral("购车日期"), 80},
                         {QStringLiteral("BuyPrice"), QStringLiteral("购车金额"), 80},
                         {QStringLiteral("NextBaoyangDate"), QStringLiteral("下次保养"), 80},
                         {QStringLiteral("YearCheckDaoqiDate"), QStringLiteral("年检到期"), 80},
                         {QStringLiteral("BaoxianDaoqiDate"), QStringLiteral("保险到期"), 80},
                         {QStringLiteral("CarNotes"), QStringLiteral("备注"), 140}});
    GridModel* model = DBGrid1->gridModel();
    // Bit 0 of CarFlag marks a disposed vehicle, the same bit stateCondition tests, and turns the
    // row red. Other bits do not matter: 3 & 1 = 1 is red, 2 & 1 = 0 is not. The field index is
    // looked up for each row, and a result without CarFlag leaves the rows uncoloured.
    model->setRowColor([model](const GridModel::Row& row) {
        const int flag = model->fieldIndex(QStringLiteral("CarFlag"));
        return flag >= 0 && (row.at(flag).toInt() & 1) ? QColor(Qt::red) : QColor();
    });

    BtnImport->setEnabled(true);
    BtnQueryPanel = Toolbar->addButton(QStringLiteral("BtnQueryPanel"), QStringLiteral("查询"));
    setNodeLabel(QStringLiteral("当前部门："));
    setEmptyTreeHint(QStringLiteral("请先在“部门设置”中新增部门"));
    setAddNeedsNodeText(QStringLiteral("请先选择部门！"));
    setTreeList(DepartmentsList());
    Toolbar->setButtons({BtnImport, BtnAdd, BtnModify, BtnDelete, Toolbar->BtnColumns, Toolbar->BtnSearch, BtnQueryPanel,
                         Toolbar->BtnExport, Toolbar->BtnExit});
    // The tree shows departments, which this form does not maintain; createNode below returns -1
    // to match. The actions are hidden and not removed, as they belong to the base form.
    for (QAction* a : {NNewNode, NNewChild, NRenameNode, NDeleteNode})
        a->setVisible(false);
    NMove->setText(QStringLiteral("部门更换"));
    NMark->setText(QStringLiteral("更换部门"));

    PanelSearch = new QWidget(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(PanelSearch);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto dict = [this](const char* name) {
        auto* c = new DictComboBox(PanelSearch);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    EdtPlate = edit("EdtPlate");
    EdtName = edit("EdtName");
    EdtNotes = edit("EdtNotes");
    CmbType = dict("CmbType");
    CmbColour = dict("CmbColour");
    CmbFuel = dict("CmbFuel");
    CmbDepart = new QComboBox(PanelSearch);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbState = new QComboBox(PanelSearch);
    CmbState->setObjectName(QStringLiteral("CmbState"));
    // stateCondition relies on this order by index, so an entry added or moved here needs the same
    // change there.
    CmbState->addItems({QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("已清理")});
    // Adding items to an empty combo selects the first one, so the selection has to be taken back
    // afterwards.
    CmbState->setCurrentIndex(-1);  // no state chosen: both are listed
    BtnQuery = new QPushButton(QStringLiteral("查询"), PanelSearch);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    auto* grid = new QGridLayout(PanelSearch);
    const QList<QPair<const char*, QWidget*>> cells = {
        {"车牌号", EdtPlate}, {"车辆名称", EdtName}, {"颜色", CmbColour}, {"备注", EdtNotes},
        {"车辆类型", CmbType}, {"部门", CmbDepart}, {"燃油", CmbFuel}, {"状态", CmbState}};
    // Four pairs to a row, label before field: entry 5 (部门) stands in row 1, columns 2 and 3. The
    // eight pairs take up columns 0 to 7, which leaves column 8 for the query button.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(cells[i].first), PanelSearch), i / 4, (i % 4) * 2);
        grid->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    grid->addWidget(BtnQuery, 0, 8);
    PanelSearch->hide();
    // Position 1 puts the panel second in the form's layout. The cast is unchecked and needs the
    // base form to have installed a QVBoxLayout by now.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, PanelSearch);

    // Only shows or hides the panel; the input stays in its boxes and no query is run.
    connect(BtnQueryPanel, &QToolButton::clicked, this, [this] { PanelSearch->setVisible(!PanelSearch->isVisible()); });
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmCarList::BtnQueryClick);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmCarList::BtnImportClick);
    connect(NImport, &QAction::triggered, this, &TFrmCarList::BtnImportClick);
}

// Toolbar button and menu action both end here. The list is refreshed whether or not something was
// imported, since exec's result is not looked at.
void TFrmCarList::BtnImportClick()
{
    ModalHost::exec(new TFrmCarListDataInPut, window());
    refreshListKeepingRow();
}

QString TFrmCarList::logModule() const
{
    return QStringLiteral("车辆档案");
}

QString TFrmCarList::enterRemark() const
{
    return QStringLiteral("进入车辆档案");
}

QString TFrmCarList::exitRemark() const
{
    return QStringLiteral("退出车辆档案");
}

void TFrmCarList::showEvent(QShowEvent* event)
{
    // showEvent comes again each time the window is shown after being hidden, so the flag keeps
    // the combos from being refilled and the user's choice from being lost. It is set before the
    // filling, which means a department list that could not be read is not tried again.
    if (!m_filled) {
        m_filled = true;
        FillDictCombo(CmbType, 4, QString(), 1);
        FillDictCombo(CmbColour, 5, QString(), 1);
        FillDictCombo(CmbFuel, 6, QString(), 1);
        fillQuietly([this] { FillScopedCombo(CmbDepart, sckDepartments, QStringLiteral(" ")); });
    }
    // The base class runs last, so whatever it does on showing finds the search combos already
    // filled.
    MasterListForm::showEvent(event);
}

// The choice list starts with the second entry: index 1 (正常) takes the condition for bit 0 clear,
// index 2 (已清理) the one for bit 0 set. Both the tree list and the search use this, so the state
// chosen in the panel also applies when a department is clicked.
SqlCondition TFrmCarList::stateCondition() const
{
    FilterBuilder f;
    // "全部" (item 0) and no choice list both states
    f.choice(CmbState->currentIndex(), {QStringLiteral(" and a.CarFlag & 1 = 0"), QStringLiteral(" and a.CarFlag & 1 = 1")});
    return f.conditions();
}

// Rows of a single department. The node is bound as a parameter and the values follow the order of
// the question marks, so state.values must be added together with state.sql. The alias a in each
// condition has to be the one Vehicles::listStatement gives the vehicle table.
SqlCondition TFrmCarList::listStatement(int node) const
{
    FilterBuilder f;
    f.add(QStringLiteral(" and a.DepartID = ?"), {node});
    f.departScope(QStringLiteral("a"));
    const SqlCondition state = stateCondition();
    f.add(state.sql, state.values);
    return Vehicles::listStatement(f.conditions());
}

// Searches without regard to the chosen tree node; the department comes from the panel's own
// combo. departScope still limits the rows, as it does in listStatement.
void TFrmCarList::BtnQueryClick()
{
    FilterBuilder f;
    f.departScope(QStringLiteral("a"));
    f.contains(QStringLiteral("a.CarCPH"), EdtPlate->text());
    f.contains(QStringLiteral("a.CarName"), EdtName->text());
    // the colour is stored as the name chosen from its list: matched exactly
    f.equals(QStringLiteral("a.CarYanse"), CmbColour->currentText());
    f.contains(QStringLiteral("a.CarNotes"), EdtNotes->text());
    // A null value means no type was chosen. The condition is then left out, because comparing
    // with NULL in SQL matches no row at all; the same goes for the fuel below.
    const QVariant type = ComboDictValue(CmbType);
    if (!type.isNull())
        f.add(QStringLiteral(" and a.CarType = ?"), {type});
    f.id(QStringLiteral("a.DepartID"), ComboSelectedID(CmbDepart));
    const QVariant fuel = ComboDictValue(CmbFuel);
    if (!fuel.isNull())
        f.add(QStringLiteral(" and a.RanyouType = ?"), {fuel});
    const SqlCondition state = stateCondition();
    f.add(state.sql, state.values);
    openList(Vehicles::listStatement(f.conditions()));
}


// A negative node means that no department is selected. Record number 0 asks the editor for a new
// vehicle, and no grid is passed because a new record has no row to browse from.
void TFrmCarList::addRecord(int node)
{
    if (node < 0)
        return;
    m_editor(node, 0, nullptr);
    refreshListKeepingRow();
}

// The node argument is ignored. The department is read from the row, as a search can list vehicles
// of departments other than the one selected in the tree. The grid goes along so that the dialog
// can move to other rows through showListRow.
void TFrmCarList::modifyRecord(int)
{
    if (DBGrid1->recordCount() == 0)
        return;
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    m_editor(m->value(row, m->fieldIndex(QStringLiteral("DepartID"))).toInt(), currentKey().toInt(), DBGrid1);
    refreshListKeepingRow();
}

// The plate is read before the question so that the user sees which vehicle is meant, while the
// deletion itself goes by the key of the current row. Only a completed deletion refreshes the
// list; the other two outcomes just tell the user.
void TFrmCarList::deleteRecord()
{
    if (DBGrid1->recordCount() == 0)
        return;
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    const QString plate = m->value(row, m->fieldIndex(QStringLiteral("CarCPH"))).toString().trimmed();
    if (AskYesNo(QStringLiteral("您是否确定要删除车辆 %1？").arg(plate)) != IDYES)
        return;
    switch (Vehicles::remove(DM_data->db(), currentKey().toInt())) {
    case Vehicles::RemoveOutcome::Deleted:
        refreshListKeepingRow();
        return;
    case Vehicles::RemoveOutcome::InUse:
        ShowWarning(QStringLiteral("该车辆已有配送或维保记录，不能删除！"));
        return;
    case Vehicles::RemoveOutcome::Failed:
        ShowError(QStringLiteral("删除失败！"));
        return;
    }
}

int TFrmCarList::createNode(const QString&, int, QSqlError*)
{
    return -1;  // departments are made in their own form
}

// Names the vehicles by codes and names together. The texts passed to the constructor contain the
// same phrases, so a change of wording belongs in both places.
QString TFrmCarList::moveQuestion(const Mark& mark, const QString& nodeText) const
{
    return QStringLiteral("您确认将: ") + mark.codes + mark.names + QStringLiteral(" 等车辆移到") + nodeText
           + QStringLiteral("吗?");
}

// ---------------------------------------------------------- the record

TFrmCarListEdit::TFrmCarListEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("车辆基础信息"), QStringLiteral("车辆基础信息"),
                       SaveAndClose | SaveAndNew | SaveAndStay, parent)
{
    setObjectName(QStringLiteral("FrmCarListEdit"));
    setRecordTable(QStringLiteral("CarListInfo"));
    // Each box is created together with the CarListInfo column it stands for; the table itself is
    // named just above.
    auto edit = [this](const char* name, const char* column) {
        return columnEdit(QLatin1String(name), QLatin1String(column));
    };
    auto dict = [this](const char* name) {
        auto* c = new DictComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    // With a column the combo takes typed text and is bound to that column (maker, insurer). With
    // nullptr it is left as a plain choice, used for department and driver, whose value is an ID
    // or a code and not the text shown.
    auto combo = [this](const char* name, const char* column) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        if (column) {
            c->setEditable(true);
            bindColumn(c, QLatin1String(column));
        }
        return c;
    };
    auto date = [this](const char* name) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
        return d;
    };
    EdtPlate = edit("EdtPlate", "CarCPH");
    EdtName = edit("EdtName", "CarName");
    CmbType = dict("CmbType");
    CmbColour = dict("CmbColour");
    CmbColour->setEditable(true);
    // the colour is kept as its text: a colour not listed is typed
    SetComboTakesText(CmbColour);
    // The type and fuel combos are not bound like this, since they yield a dictionary value and
    // not their text.
    bindColumn(CmbColour, QStringLiteral("CarYanse"));
    CmbFuel = dict("CmbFuel");
    CmbDepart = combo("CmbDepart", nullptr);
    EdtDisplacement = edit("EdtDisplacement", "CarPailiang");
    EdtSeats = edit("EdtSeats", "ZuoweiNumber");
    EdtLicence = edit("EdtLicence", "XingshiCode");
    EdtPermit = edit("EdtPermit", "YunyingCode");
    EdtEngine = edit("EdtEngine", "FadongCode");
    EdtChassis = edit("EdtChassis", "DipanCode");
    EdtFrame = edit("EdtFrame", "ChejiaCode");
    CmbMaker = combo("CmbMaker", "CarPmtype");
    EdtMileage = edit("EdtMileage", "Lichen");
    EdtPolicy = edit("EdtPolicy", "BaoxianCode");
    CmbInsurer = combo("CmbInsurer", "BaoxianGs");
    EdtPrice = edit("EdtPrice", "BuyPrice");
    DtpBuy = date("DtpBuy");
    DtpInput = date("DtpInput");
    EdtNextUpkeep = edit("EdtNextUpkeep", "NextBaoyangDate");
    EdtYearCheck = edit("EdtYearCheck", "YearCheckDaoqiDate");
    EdtInsuranceDue = edit("EdtInsuranceDue", "BaoxianDaoqiDate");
    // Money may have decimals, whereas mileage and seats are whole numbers, in line with
    // CurrencyOrNull and IntegerOrNull in fields().
    SetNumberInput(EdtPrice, NumberInput::decimals());
    SetNumberInput(EdtMileage, NumberInput::digits());
    SetNumberInput(EdtSeats, NumberInput::digits());
    for (QLineEdit* e : {EdtNextUpkeep, EdtYearCheck, EdtInsuranceDue}) {
        // With this mask QLineEdit::text() returns the two dashes even when no digit was typed, so
        // an empty text is no test for a blank date; fields() reads these boxes through
        // DateOrNull.
        e->setInputMask(QStringLiteral("9999-99-99;_"));
        MakeOptionalDateBox(e);
    }
    CmbDriver = combo("CmbDriver", nullptr);
    // the small choosers beside department and driver
    BtnDepart = PickerButton(QStringLiteral("BtnDepart"), this);
    BtnDriver = PickerButton(QStringLiteral("BtnDriver"), this);
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbDepart); });
    connect(BtnDriver, &QPushButton::clicked, this, [this] { SelectPerson(CmbDriver, 0); });
    // The wrapping widget holds combo and button, so the grid below must be given departBox and
    // driverBox and not the combos themselves.
    QWidget* departBox = FieldWithPicker(CmbDepart, BtnDepart);
    QWidget* driverBox = FieldWithPicker(CmbDriver, BtnDriver);
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("CarNotes"));

    ImgPhoto = new QLabel(this);
    ImgPhoto->setObjectName(QStringLiteral("ImgPhoto"));
    ImgPhoto->setMinimumSize(240, 180);
    ImgPhoto->setFrameShape(QFrame::Box);
    ImgPhoto->setAlignment(Qt::AlignCenter);
    // Without this policy the label does not emit customContextMenuRequested and the photo menu
    // would never open.
    ImgPhoto->setContextMenuPolicy(Qt::CustomContextMenu);
    PhotoPopup = new QMenu(this);
    NPhotoAdd = PhotoPopup->addAction(QStringLiteral("添加"));
    NPhotoAdd->setObjectName(QStringLiteral("NPhotoAdd"));
    NPhotoDelete = PhotoPopup->addAction(QStringLiteral("删除"));
    NPhotoDelete->setObjectName(QStringLiteral("NPhotoDelete"));
    // The signal reports the position relative to the label, while popup() expects screen
    // coordinates.
    connect(ImgPhoto, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PhotoPopup->popup(ImgPhoto->mapToGlobal(at)); });
    connect(NPhotoAdd, &QAction::triggered, this, &TFrmCarListEdit::NPhotoAddClick);
    connect(NPhotoDelete, &QAction::triggered, this, &TFrmCarListEdit::NPhotoDeleteClick);

    auto* grid = new QGridLayout;
    const QList<QPair<const char*, QWidget*>> cells = {
        {"车牌号", EdtPlate},       {"车辆名称", EdtName},       {"车辆类型", CmbType},     {"车辆颜色", CmbColour},
        {"燃油类型", CmbFuel},      {"部门", departBox},         {"车辆排量", EdtDisplacement}, {"座位", EdtSeats},
        {"行驶证号", EdtLicence},   {"运营证号", EdtPermit},     {"发动机号", EdtEngine},   {"底盘编号", EdtChassis},
        {"车架编号", EdtFrame},     {"车辆厂家", CmbMaker},      {"车辆里程", EdtMileage},  {"保险单号", EdtPolicy},
        {"保险公司", CmbInsurer},   {"购车金额", EdtPrice},      {"购车日期", DtpBuy},      {"登记日期", DtpInput},
        {"下次保养", EdtNextUpkeep}, {"年检到期", EdtYearCheck}, {"保险到期", EdtInsuranceDue}, {"驾驶员", driverBox}};
    // Two pairs to a row here: entry 5 (部门) stands in row 5 / 2 = 2, columns 2 and 3. The 24
    // entries fill rows 0 to 11.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(cells[i].first), this), i / 2, (i % 2) * 2);
        grid->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    auto* photo = new QVBoxLayout;
    photo->addWidget(ImgPhoto);
    photo->addWidget(new QLabel(QStringLiteral("提示：图片区域右键菜单编辑操作。"), this));
    photo->addStretch();
    top->addLayout(photo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("备注"), this));
    layout->addWidget(MemoNotes);
    layout->addLayout(buttonRow());

    ApplyFormSkin(this);
    // The numbers must match the DictionaryList calls below, so that the list filled into a combo
    // is the one it is tied to.
    FillDictCombo(CmbType, 4);
    FillDictCombo(CmbColour, 5);
    FillDictCombo(CmbFuel, 6);
    requireList(CmbType, DictionaryList(4));
    requireList(CmbColour, DictionaryList(5));
    requireList(CmbFuel, DictionaryList(6));
    requireList(CmbDepart, DepartmentsList());
    // makers and insurers come from 往来单位; a name may be typed as well
    requireList(CmbMaker, PartnersList(Partners::kindName(pkSupplier), true));
    requireList(CmbInsurer, PartnersList(Partners::kindName(pkInsurer), true));
    // One guard covers all four fills: when the departments cannot be read, makers, insurers and
    // drivers are not filled either. The LeixingFlag values 0 and 2 have to select the same
    // partners as pkSupplier and pkInsurer above.
    fillQuietly([this] {
        FillScopedCombo(CmbDepart, sckDepartments);
        FillScopedCombo(CmbMaker, sckPartners, QString(), QStringLiteral(" and LeixingFlag = 0 "));
        FillScopedCombo(CmbInsurer, sckPartners, QString(), QStringLiteral(" and LeixingFlag = 2 "));
        FillPersonCombo(CmbDriver, 0);
    });
}

// The department is stored first because resetRecord preselects it for a new vehicle. For an
// existing one load() shows the department of the record itself and this value merely waits for
// the next new record.
void TFrmCarListEdit::setVehicle(int departId, int recnum)
{
    m_departId = departId;
    if (recnum == 0) {
        setMode(Add);
        resetRecord();
    } else {
        setMode(Modify);
        load(recnum);
    }
}

void TFrmCarListEdit::resetRecord()
{
    // A fresh record has no number, which NPhotoDeleteClick takes to mean that nothing is stored
    // yet.
    m_record = Vehicles::Record{};
    // findChildren also returns the inner editors of editable combos and date fields. They are
    // skipped here because their owners are reset through their own calls below; clearing them
    // directly would bypass the owner's selection or date.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parent()) && !qobject_cast<QDateEdit*>(e->parent()))
            e->clear();
    for (DictComboBox* c : {CmbType, CmbColour, CmbFuel})
        ComboShowDictValue(c, {});
    // Dropping the selection does not reliably empty a text typed by hand, so the edit text is
    // cleared as well.
    for (QComboBox* c : {CmbMaker, CmbInsurer, CmbDriver}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // The previous record's department is dropped before m_departId is selected.
    CmbDepart->setCurrentIndex(-1);
    ComboSelectID(CmbDepart, m_departId);
    DtpBuy->setDate(QDate::currentDate());
    DtpInput->setDate(QDate::currentDate());
    MemoNotes->clear();
    showPhoto({});
    m_photoNew = false;
    setRecordVersion({});
    // Has to come last, since the calls above change the very fields that are watched for
    // modifications.
    markUnmodified();
}

// A failed read returns before anything is touched, so the form, m_record and the version still
// belong together and describe the earlier vehicle.
void TFrmCarListEdit::load(int recnum)
{
    Vehicles::Record r;
    if (!Vehicles::read(DM_data->db(), recnum, &r))
        return;
    m_record = r;
    // Set along with m_record: fields() takes the version from here and not from the record copy.
    setRecordVersion(r.version);
    EdtPlate->setText(r.plate);
    EdtName->setText(r.name);
    ComboShowDictValue(CmbType, r.type);
    ComboShowText(CmbColour, r.colour);
    ComboShowDictValue(CmbFuel, r.fuel);
    ComboShowStoredID(CmbDepart, r.depart, {});
    EdtDisplacement->setText(r.displacement.toString());
    EdtSeats->setText(r.seats.toString());
    EdtLicence->setText(r.licence.toString());
    EdtPermit->setText(r.permit.toString());
    EdtEngine->setText(r.engine.toString());
    EdtChassis->setText(r.chassis.toString());
    EdtFrame->setText(r.frame.toString());
    ComboShowText(CmbMaker, r.maker);
    EdtMileage->setText(r.mileage.toString());
    EdtPolicy->setText(r.policy.toString());
    ComboShowText(CmbInsurer, r.insurer);
    EdtPrice->setText(MoneyBoxText(r.price));
    DtpBuy->setDate(dateOrToday(r.buyDate));
    DtpInput->setDate(dateOrToday(r.inputDate));
    EdtNextUpkeep->setText(dueText(r.nextUpkeep));
    EdtYearCheck->setText(dueText(r.yearCheck));
    EdtInsuranceDue->setText(dueText(r.insuranceDue));
    CmbDriver->setCurrentIndex(-1);
    ComboShowStoredCode(CmbDriver, r.driver.toString(), {});
    MemoNotes->setPlainText(r.notes.toString());
    // The buffer starts empty and the result of loadPhoto is not checked, so a vehicle without a
    // picture simply clears the photo area.
    QByteArray picture;
    Vehicles::loadPhoto(DM_data->db(), recnum, &picture);
    showPhoto(picture);
    // The picture came from the database, so saving need not write it again.
    m_photoNew = false;
    markUnmodified();
}

// Keeps the original bytes in m_photo and scales just the displayed copy, so what is saved later
// does not depend on the label's size. An empty array clears the photo. Bytes that cannot be
// decoded are dropped from m_photo too, so an unreadable picture is not kept for saving.
void TFrmCarListEdit::showPhoto(const QByteArray& picture)
{
    m_photo = picture;
    ImgPhoto->clear();
    if (picture.isEmpty())
        return;
    const QImage image = DecodePicture(picture);
    if (image.isNull()) {
        m_photo.clear();
        ShowMessage(QStringLiteral("显示图片出错!"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    ImgPhoto->setPixmap(QPixmap::fromImage(image).scaled(ImgPhoto->size(), Qt::KeepAspectRatio));
}

// An unreadable file leaves the current picture and its flag untouched. Otherwise m_photoNew is
// set, which is what makes saveRecord pass the picture on; nothing is written to the database
// before that.
bool TFrmCarListEdit::addPhotoFile(const QString& path)
{
    QByteArray picture;
    QImage image;
    if (!ReadPictureFile(path, DM_data->SysParams[4] == 1, &picture, &image)) {
        ShowMessage(QStringLiteral("不能打开此图片文件!"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return false;
    }
    showPhoto(picture);
    m_photoNew = true;
    return true;
}

void TFrmCarListEdit::NPhotoAddClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("支持图片 (*.bmp *.jpg)"));
    // The path is empty when the file dialog was cancelled.
    if (!path.isEmpty())
        addPhotoFile(path);
}

// Unlike adding, deleting takes effect in the database at once and does not wait for a save. For a
// vehicle not yet stored it ends after clearing the display, as there is no row to delete from.
void TFrmCarListEdit::NPhotoDeleteClick()
{
    showPhoto({});
    m_photoNew = false;
    if (m_record.recnum == 0)
        return;
    if (!Vehicles::removePhoto(DM_data->db(), m_record.recnum)) {
        ShowError(QStringLiteral("删除失败！"));
        return;
    }
    ShowMessage(QStringLiteral("删除成功!"), QStringLiteral("系统提示"), MsgIcon::Information);
}

Vehicles::Record TFrmCarListEdit::fields() const
{
    // Starts from the record as last read or saved, so members without a box here, such as recnum,
    // keep their values.
    Vehicles::Record r = m_record;
    r.version = recordVersion();
    r.plate = EdtPlate->text().trimmed();
    r.name = EdtName->text().trimmed();
    r.type = ComboDictValue(CmbType);
    r.colour = ComboTextValue(CmbColour);
    r.fuel = ComboDictValue(CmbFuel);
    const int depart = ComboSelectedID(CmbDepart);
    // No department gives a null of type int and not the number 0, so that the column is stored as
    // empty. The driver below does the same with a null string.
    r.depart = depart > 0 ? QVariant(depart) : QVariant(QMetaType::fromType<int>());
    r.displacement = NullableText(EdtDisplacement->text());
    r.seats = IntegerOrNull(EdtSeats->text());
    r.licence = NullableText(EdtLicence->text());
    r.permit = NullableText(EdtPermit->text());
    r.engine = NullableText(EdtEngine->text());
    r.chassis = NullableText(EdtChassis->text());
    r.frame = NullableText(EdtFrame->text());
    r.maker = ComboTextValue(CmbMaker);
    r.mileage = IntegerOrNull(EdtMileage->text());
    r.policy = NullableText(EdtPolicy->text());
    r.insurer = ComboTextValue(CmbInsurer);
    r.price = CurrencyOrNull(EdtPrice->text());
    // The date fields carry no time, so the value is stored as the start of the chosen day.
    r.buyDate = DtpBuy->date().startOfDay();
    r.inputDate = DtpInput->date().startOfDay();
    r.nextUpkeep = DateOrNull(EdtNextUpkeep->text());
    r.yearCheck = DateOrNull(EdtYearCheck->text());
    r.insuranceDue = DateOrNull(EdtInsuranceDue->text());
    r.notes = NullableText(MemoNotes->toPlainText());
    const QString driver = ComboSelectedCode(CmbDriver);
    r.driver = driver.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(driver);
    return r;
}

// Covers the fields that Vehicles::check can refuse. saveRecord uses the result without a null
// test, so a new enumerator needs its own case here; as there is no default branch, compilers can
// warn when one is missing.
QWidget* TFrmCarListEdit::fieldWidget(Vehicles::Field field) const
{
    switch (field) {
    case Vehicles::Field::Plate: return EdtPlate;
    case Vehicles::Field::Name: return EdtName;
    case Vehicles::Field::Type: return CmbType;
    case Vehicles::Field::Colour: return CmbColour;
    case Vehicles::Field::Fuel: return CmbFuel;
    case Vehicles::Field::Depart: return CmbDepart;
    }
    return nullptr;
}

// Checks first, then stores. Returning false leaves the input in place, and the focus goes to the
// field at fault where one is known.
bool TFrmCarListEdit::saveRecord()
{
    Vehicles::Record r = fields();
    if (const auto refusal = Vehicles::check(DM_data->db(), r)) {
        ShowInfo(refusal->message);
        fieldWidget(refusal->field)->setFocus();
        return false;
    }
    QString error;
    // The picture is passed only when it was newly chosen; an empty array means there is no new
    // one.
    switch (Vehicles::save(DM_data->db(), r, m_photoNew ? m_photo : QByteArray(), DM_data->LoginUserID, &error)) {
    case Vehicles::SaveOutcome::Saved:
        break;
    case Vehicles::SaveOutcome::DuplicatePlate:
        ShowInfo(Vehicles::DuplicatePlateText);
        EdtPlate->setFocus();
        return false;
    // The stored record no longer has the version that was loaded. The input is kept, and saving
    // again without reloading would meet the same mismatch.
    case Vehicles::SaveOutcome::Changed:
        ShowWarning(RecordChangedText);
        return false;
    case Vehicles::SaveOutcome::Failed:
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // Takes the saved state over as the new starting point. The dialog can stay open after a save,
    // so the next fields() must build on this record and version, and the picture must not count
    // as new any more. The plate is shown again as r holds it, at least without the blanks trimmed
    // in fields().
    m_record = r;
    m_photoNew = false;
    setRecordVersion(r.version);
    EdtPlate->setText(r.plate);
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// Moves the dialog to another row of the browsed list, so browseList() must not be null.
// m_departId follows the row, which lets a new record started from here begin in the department
// last looked at.
void TFrmCarListEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    m_departId = m->value(row, m->fieldIndex(QStringLiteral("DepartID"))).toInt();
    load(m->value(row, m->fieldIndex(QStringLiteral("Recnum"))).toInt());
}

// Supplies the generic import dialog with the vehicle fields and notes. The column assignments are
// kept by an IniFieldMapStore under the key CarImport, and the dialog takes ownership of that
// store.
TFrmCarListDataInPut::TFrmCarListDataInPut(QWidget* parent) : TFrmImportDialog(parent)
{
    setObjectName(QStringLiteral("FrmCarListDataInPut"));
    setCaption(QStringLiteral("车辆导入"));
    setFields(Vehicles::importFields());
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("CarImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、车辆类型、燃油类型、部门按名称对应"),
              QStringLiteral("2、已有的车牌号不导入")});
}

// Hands the caller a new sink that it owns. The field list is not needed here; the sink just
// learns which user is importing.
std::unique_ptr<ImportSink> TFrmCarListDataInPut::createSink(const QList<ImportField>&)
{
    return std::make_unique<Vehicles::VehicleImportSink>(DM_data->LoginUserID);
}

// The default for m_editor. Record 0 opens an empty form in the given department. A null list
// means there are no rows to browse, and both settings are made before exec(), which returns once
// the dialog is closed.
void EditVehicleRecord(int departId, int recnum, DataGrid* list)
{
    TFrmCarListEdit dialog(QApplication::activeWindow());
    dialog.setVehicle(departId, recnum);
    dialog.setBrowseList(list);
    dialog.exec();
}
