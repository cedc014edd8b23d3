#include "delivery/UntCarCarClear.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "delivery/UntVehiclePickers.h"
#include "delivery/VehicleFile.h"
#include "masterdata/UntPickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/NumberInput.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A date before 1901-01-02 (a NULL reads as earlier) is no date.
QString storedDayText(const QVariant& v, bool todayWhenEmpty)
{
    const QDate d = v.toDate();
    if (v.isNull() || d < QDate(1901, 1, 2))
        return todayWhenEmpty ? dayText(QDate::currentDate()) : QString();
    return dayText(d);
}
} // namespace

// ---------------------------------------------------------- the dialog

TFrmCarCarClearEdit::TFrmCarCarClearEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("车辆清理信息"), QStringLiteral("车辆清理信息"), SaveAndClose, parent)
{
    setObjectName(QStringLiteral("FrmCarCarClearEdit"));
    setRecordTable(QStringLiteral("CarListInfo"));
    BtnSaveClose->setText(QStringLiteral("保存"));
    BtnSavePrint = new QPushButton(QStringLiteral("保存|打印"), this);
    BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnSaveClose) + 1, BtnSavePrint);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmCarCarClearEdit::BtnSavePrintClick);

    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    auto dict = [this](const char* name) {
        auto* c = new DictComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto tool = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto place = [this](QGridLayout* grid, const QList<QPair<const char*, QWidget*>>& cells, int columns) {
        for (int i = 0; i < cells.size(); ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(cells[i].first), this), i / columns, (i % columns) * 2);
            grid->addWidget(cells[i].second, i / columns, (i % columns) * 2 + 1);
        }
    };

    // 查询条件>>
    EdtCarCPH = columnEdit(QStringLiteral("EdtCarCPH"), QStringLiteral("CarCPH"));
    EdtCarCPH->installEventFilter(this);
    BtnPickCar = PickerButton(QStringLiteral("BtnPickCar"), this);
    BtnChaxun = tool("BtnChaxun", QStringLiteral("查询"));
    auto* query = new QGroupBox(QStringLiteral("查询条件>>"), this);
    auto* queryRow = new QHBoxLayout(query);
    queryRow->addWidget(new QLabel(QStringLiteral("车牌号"), query));
    queryRow->addWidget(FieldWithPicker(EdtCarCPH, BtnPickCar), 1);
    queryRow->addWidget(BtnChaxun);
    connect(BtnPickCar, &QPushButton::clicked, this, &TFrmCarCarClearEdit::BtnPickCarClick);
    connect(BtnChaxun, &QToolButton::clicked, this, &TFrmCarCarClearEdit::BtnChaxunClick);

    // 车辆信息>>: for reading
    EdtPlate = readOnly("EdtPlate");
    EdtName = readOnly("EdtName");
    CmbType = dict("CmbType");
    CmbColour = dict("CmbColour");
    CmbFuel = dict("CmbFuel");
    CmbDepart = new QComboBox(this);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    for (QComboBox* c : {static_cast<QComboBox*>(CmbType), static_cast<QComboBox*>(CmbColour),
                         static_cast<QComboBox*>(CmbFuel), CmbDepart})
        c->setEnabled(false);
    EdtDisplacement = readOnly("EdtDisplacement");
    EdtMileage = readOnly("EdtMileage");
    EdtMaker = readOnly("EdtMaker");
    EdtPrice = readOnly("EdtPrice");
    EdtBuyDate = readOnly("EdtBuyDate");
    EdtInputDate = readOnly("EdtInputDate");
    EdtNextUpkeep = readOnly("EdtNextUpkeep");
    EdtYearCheck = readOnly("EdtYearCheck");
    EdtInsuranceDue = readOnly("EdtInsuranceDue");
    GrpVehicle = new QGroupBox(QStringLiteral("车辆信息>>"), this);
    GrpVehicle->setObjectName(QStringLiteral("GrpVehicle"));
    auto* vehicle = new QGridLayout(GrpVehicle);
    place(vehicle,
          {{"车牌号", EdtPlate}, {"车辆名称", EdtName}, {"车辆类型", CmbType}, {"车辆颜色", CmbColour},
           {"燃油类型", CmbFuel}, {"部门", CmbDepart}, {"车辆排量", EdtDisplacement}, {"车辆里程", EdtMileage},
           {"车辆厂家", EdtMaker}, {"购车金额", EdtPrice}, {"购车日期", EdtBuyDate}, {"登记日期", EdtInputDate},
           {"下次保养", EdtNextUpkeep}, {"年检到期", EdtYearCheck}, {"保险到期", EdtInsuranceDue}},
          4);

    // 清理信息>>
    CmbMethod = dict("CmbMethod");
    CmbChuliDepart = new QComboBox(this);
    CmbChuliDepart->setObjectName(QStringLiteral("CmbChuliDepart"));
    BtnChuliDepart = PickerButton(QStringLiteral("BtnChuliDepart"), this);
    CmbChuliMan = new QComboBox(this);
    CmbChuliMan->setObjectName(QStringLiteral("CmbChuliMan"));
    BtnChuliMan = PickerButton(QStringLiteral("BtnChuliMan"), this);
    EdtChuliName = columnEdit(QStringLiteral("EdtChuliName"), QStringLiteral("ChuliName"));
    EdtChuliDate = new QLineEdit(this);
    EdtChuliDate->setObjectName(QStringLiteral("EdtChuliDate"));
    EdtChuliDate->setInputMask(QStringLiteral("9999-99-99;_"));
    MakeOptionalDateBox(EdtChuliDate);
    EdtChuliMoneys = columnEdit(QStringLiteral("EdtChuliMoneys"), QStringLiteral("ChuliMoneys"));
    SetNumberInput(EdtChuliMoneys, NumberInput::decimals());
    MemoChuliNote = columnMemo(QStringLiteral("MemoChuliNote"), QStringLiteral("ChuliNote"));
    connect(BtnChuliDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbChuliDepart); });
    connect(BtnChuliMan, &QPushButton::clicked, this, [this] { SelectPerson(CmbChuliMan, 4); });
    auto* disposal = new QGroupBox(QStringLiteral("清理信息>>"), this);
    auto* disposalGrid = new QGridLayout(disposal);
    place(disposalGrid,
          {{"清理方式", CmbMethod}, {"处理部门", FieldWithPicker(CmbChuliDepart, BtnChuliDepart)},
           {"处理人员", FieldWithPicker(CmbChuliMan, BtnChuliMan)}, {"单位个人", EdtChuliName},
           {"清理日期", EdtChuliDate}, {"处理金额", EdtChuliMoneys}},
          3);
    disposalGrid->addWidget(new QLabel(QStringLiteral("清理说明"), this), 2, 0);
    disposalGrid->addWidget(MemoChuliNote, 2, 1, 1, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query);
    layout->addWidget(GrpVehicle);
    layout->addWidget(disposal);
    layout->addLayout(buttonRow());

    ApplyFormSkin(this);
    FillDictCombo(CmbType, 4);
    FillDictCombo(CmbColour, 5);
    FillDictCombo(CmbFuel, 6);
    FillDictCombo(CmbMethod, 19);
    try {
        FillScopedCombo(CmbDepart, sckDepartments);
        FillScopedCombo(CmbChuliDepart, sckDepartments);
        FillPersonCombo(CmbChuliMan, 4);
    } catch (const QueryError&) {
        // logged; the dialog stays usable
    }
    BtnSavePrint->setEnabled(HasRight(400204));
}

void TFrmCarCarClearEdit::setVehicle(int recnum)
{
    setMode(recnum == 0 ? Add : Modify);
    CmbChuliMan->setCurrentIndex(-1);
    ComboSelectCode(CmbChuliMan, DM_data->LoginUserID);
    EdtChuliDate->setText(dayText(QDate::currentDate()));
    CmbChuliDepart->setCurrentIndex(-1);
    ComboSelectID(CmbChuliDepart, DM_data->LoginDepartID);
    if (recnum > 0)
        load(recnum);
    markUnmodified();
}

void TFrmCarCarClearEdit::load(int recnum)
{
    Vehicles::Record v;
    VehicleDisposal::Record d;
    if (!Vehicles::read(DM_data->db(), recnum, &v) || !VehicleDisposal::read(DM_data->db(), recnum, &d)) {
        ShowError(QStringLiteral("读取车辆信息失败！"));
        return;
    }
    m_record = d;
    m_lookedUp = v.plate;
    EdtCarCPH->setText(v.plate);
    EdtPlate->setText(v.plate);
    EdtName->setText(v.name);
    ComboShowDictValue(CmbType, v.type);
    ComboShowText(CmbColour, v.colour);
    ComboShowDictValue(CmbFuel, v.fuel);
    CmbDepart->setCurrentIndex(-1);
    if (!v.depart.isNull())
        ComboSelectID(CmbDepart, v.depart.toInt());
    EdtDisplacement->setText(v.displacement.toString());
    EdtMileage->setText(v.mileage.toString());
    EdtMaker->setText(v.maker.toString());
    EdtPrice->setText(v.price.isNull() ? QString() : QString::number(v.price.toDouble(), 'f', 2));
    EdtBuyDate->setText(storedDayText(v.buyDate, true));
    EdtInputDate->setText(storedDayText(v.inputDate, true));
    EdtNextUpkeep->setText(storedDayText(v.nextUpkeep, false));
    EdtYearCheck->setText(storedDayText(v.yearCheck, false));
    EdtInsuranceDue->setText(storedDayText(v.insuranceDue, false));

    ComboShowDictValue(CmbMethod, d.method);
    // a vehicle without a handling department drops the preselected one
    CmbChuliDepart->setCurrentIndex(-1);
    if (!d.depart.isNull())
        ComboSelectID(CmbChuliDepart, d.depart.toInt());
    if (!CmbMethod->currentText().isEmpty()) {
        CmbChuliMan->setCurrentIndex(-1);
        ComboSelectCode(CmbChuliMan, d.person.toString());
        EdtChuliDate->setText(storedDayText(d.date, false));
    }
    EdtChuliName->setText(d.name.toString());
    EdtChuliMoneys->setText(d.amount.isNull() ? QString() : QString::number(d.amount.toDouble(), 'f', 2));
    MemoChuliNote->setPlainText(d.note.toString());
}

void TFrmCarCarClearEdit::BtnChaxunClick()
{
    const QString plate = EdtCarCPH->text().trimmed();
    if (plate.isEmpty())
        return;
    m_lookedUp = plate;
    const int found = VehicleDisposal::findActive(DM_data->db(), plate);
    if (found > 0) {
        load(found);
        return;
    }
    // the dialog holds no vehicle now
    m_record.recnum = 0;
    m_record.version.clear();
    for (QLineEdit* e : GrpVehicle->findChildren<QLineEdit*>())
        e->clear();
    for (QComboBox* c : GrpVehicle->findChildren<QComboBox*>())
        c->setCurrentIndex(-1);
    if (found == 0)
        ShowInfo(VehicleDisposal::UnknownPlateText);
    else
        ShowError(QStringLiteral("读取车辆信息失败！"));
}

void TFrmCarCarClearEdit::BtnPickCarClick()
{
    if (EdtCarCPH->isReadOnly())
        return;
    TFixPmxhSelect* picker = PickActiveVehicle(EdtCarCPH, 540);
    connect(picker, &TDropDownPicker::picked, this, &TFrmCarCarClearEdit::BtnChaxunClick);
}

bool TFrmCarCarClearEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtCarCPH) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            BtnPickCarClick();
            return true;
        }
        // leaving the box looks a changed plate up
        if (event->type() == QEvent::FocusOut && EdtCarCPH->text().trimmed() != m_lookedUp
            && !QApplication::activePopupWidget())
            BtnChaxunClick();
    }
    return MasterEditDialog::eventFilter(watched, event);
}

VehicleDisposal::Record TFrmCarCarClearEdit::fields() const
{
    VehicleDisposal::Record r = m_record;
    r.plate = r.recnum > 0 ? EdtPlate->text().trimmed() : QString();
    r.method = ComboDictValue(CmbMethod);
    const int depart = ComboSelectedID(CmbChuliDepart);
    r.depart = depart > 0 ? QVariant(depart) : QVariant(QMetaType::fromType<int>());
    r.person = NullableText(ComboSelectedCode(CmbChuliMan));
    r.name = NullableText(EdtChuliName->text());
    r.note = NullableText(MemoChuliNote->toPlainText());
    r.amount = CurrencyOrNull(EdtChuliMoneys->text());
    r.date = DateOrNull(EdtChuliDate->text());
    return r;
}

QWidget* TFrmCarCarClearEdit::fieldWidget(VehicleDisposal::Field field) const
{
    switch (field) {
    case VehicleDisposal::Field::Plate: return EdtCarCPH;
    case VehicleDisposal::Field::Method: return CmbMethod;
    case VehicleDisposal::Field::Depart: return CmbChuliDepart;
    case VehicleDisposal::Field::Person: return CmbChuliMan;
    }
    return nullptr;
}

bool TFrmCarCarClearEdit::saveRecord()
{
    VehicleDisposal::Record r = fields();
    if (const auto refusal = VehicleDisposal::check(r)) {
        ShowInfo(refusal->message);
        fieldWidget(refusal->field)->setFocus();
        return false;
    }
    // a disposal date that is no date becomes the server's day
    if (r.date.isNull()) {
        EdtChuliDate->setText(dayText(GetServerDateTime().date()));
        r.date = DateOrNull(EdtChuliDate->text());
    }
    const StepOutcome out = VehicleDisposal::save(DM_data->db(), r, DM_data->LoginUserID);
    if (!out.done()) {
        ShowInfo(out.message);
        return false;
    }
    m_record = r;
    ShowInfo(out.message);
    return true;
}

void TFrmCarCarClearEdit::BtnSavePrintClick()
{
    if (!BtnSavePrint->isEnabled())
        return;
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    if (!output || !checkedSave())
        return;
    markUnmodified();
    const StepOutcome printed = VehicleDisposal::print(DM_data->db(), m_record.recnum, DM_data->LoginUserID, *output);
    if (!printed.done())
        ShowError(printed.message);
    accept();
}

void EditVehicleDisposal(int recnum)
{
    TFrmCarCarClearEdit dialog(QApplication::activeWindow());
    dialog.setVehicle(recnum);
    dialog.exec();
}

// ---------------------------------------------------------- the list

namespace {
QueryListConfig CarCarClearConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmCarCarClear");
    c.caption = QStringLiteral("车辆清理");
    c.layoutKey = QStringLiteral("DBGrid1_CarListClear");
    c.exportTitle = QStringLiteral("车辆信息表");
    c.decimals = 0;
    c.filters = {
        FilterControl::text(QStringLiteral("EdtCarCPH"), QStringLiteral("车牌号"), QStringLiteral("a.CarCPH")),
        FilterControl::text(QStringLiteral("EdtCarName"), QStringLiteral("车辆名称"), QStringLiteral("a.CarName")),
        // the colour is stored as its name: matched exactly, read by the form
        FilterControl::filled(QStringLiteral("CmbColour"), QStringLiteral("颜色"),
                              [](QComboBox* combo) {
                                  combo->clear();
                                  combo->addItem(QString());
                                  QSqlQuery* q = RunCached(DM_data->db(),
                                                           QStringLiteral("select SBValues from SBItemValue "
                                                                          "where ItemID = 5 order by ValueOrder"));
                                  while (q && q->next())
                                      combo->addItem(q->value(0).toString());
                              }),
        FilterControl::text(QStringLiteral("EdtChuliNote"), QStringLiteral("清理说明"), QStringLiteral("a.ChuliNote")),
        FilterControl::dictionary(QStringLiteral("CmbType"), QStringLiteral("车辆类型"), QStringLiteral("a.CarType"), 4),
        FilterControl::master(QStringLiteral("CmbDepart"), QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        FilterControl::dictionary(QStringLiteral("CmbFuel"), QStringLiteral("燃油类型"), QStringLiteral("a.RanyouType"), 6),
        FilterControl::dictionary(QStringLiteral("CmbMethod"), QStringLiteral("清理方式"), QStringLiteral("a.ChuliFlag"),
                                  19)};
    auto col = [](const char* field, const char* title, int width) {
        return GridColumn{QLatin1String(field), QString::fromUtf8(title), width};
    };
    c.columns = {col("DepartName", "部门", 80),         col("CarTypeName", "车辆类型", 70),
                 col("CarCPH", "车牌号", 80),           col("CarName", "车辆名称", 100),
                 col("CarYanse", "颜色", 50),           col("CarPailiang", "排量", 50),
                 col("RanyouName", "燃油类型", 60),     col("Lichen", "里程", 60),
                 col("CarPmtype", "厂家", 100),         col("BuyDate", "购买日期", 80),
                 col("ChuliDate", "处理日期", 80),      col("ChuliName", "单位个人", 100),
                 col("ChuliDepartIDName", "处理部门", 80), col("ChuliManName", "处理人", 60),
                 col("ChuliMoneys", "处理金额", 80),    col("ChuliFlagName", "清理方式", 70),
                 col("ChuliNote", "清理说明", 140)};
    return c;
}
} // namespace

TFrmCarCarClear::TFrmCarCarClear(QWidget* parent) : TFrmQueryList(CarCarClearConfig(), parent), m_editor(EditVehicleDisposal)
{
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnView = Toolbar->addButton(QStringLiteral("BtnView"), QStringLiteral("查看"));
    BtnRestore = Toolbar->addButton(QStringLiteral("BtnRestore"), QStringLiteral("恢复"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    Toolbar->setButtons({BtnAdd, BtnView, BtnRestore, BtnPrint, BtnQuery, Toolbar->BtnColumns, Toolbar->BtnSearch,
                         Toolbar->BtnExport, BtnClose, Toolbar->BtnExit});
    connect(BtnAdd, &QToolButton::clicked, this, &TFrmCarCarClear::BtnAddClick);
    connect(BtnView, &QToolButton::clicked, this, &TFrmCarCarClear::BtnViewClick);
    connect(BtnRestore, &QToolButton::clicked, this, &TFrmCarCarClear::BtnRestoreClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmCarCarClear::BtnPrintClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmCarCarClear::BtnViewClick);
}

QString TFrmCarCarClear::logModule() const
{
    return QStringLiteral("车辆档案");
}

void TFrmCarCarClear::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    BtnPrint->setEnabled(HasRight(400204));
}

SqlCondition TFrmCarCarClear::statement() const
{
    FilterBuilder f;
    f.departScope(QStringLiteral("a"));
    f.add(QStringLiteral(" and a.CarFlag & 1 = 1"));
    Panel->appendConditions(f);
    f.equals(QStringLiteral("a.CarYanse"), Panel->currentText(QStringLiteral("CmbColour")));
    return VehicleDisposal::listStatement(f.conditions());
}

QString TFrmCarCarClear::sumsText() const
{
    return QStringLiteral("清理金额：") + fieldSum(QStringLiteral("ChuliMoneys")).toString(2);
}

QString TFrmCarCarClear::totalText(int shown) const
{
    return QStringLiteral("合计：") + QString::number(shown);
}

void TFrmCarCarClear::requery()
{
    if (isQueried())
        QueryClick();
}

void TFrmCarCarClear::BtnAddClick()
{
    if (!HasRight(400201)) {
        ShowMessage(QStringLiteral("你没有权限添加！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    m_editor(0);
    requery();
}

void TFrmCarCarClear::BtnViewClick()
{
    if (!HasRight(400202)) {
        ShowMessage(QStringLiteral("你没有权限查看及修改！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (DBGrid1->recordCount() == 0)
        return;
    m_editor(current(QStringLiteral("Recnum")).toInt());
    requery();
}

void TFrmCarCarClear::BtnRestoreClick()
{
    if (!HasRight(400203)) {
        ShowMessage(QStringLiteral("你没有权限恢复！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (DBGrid1->recordCount() == 0)
        return;
    if (AskYesNo(QStringLiteral("您是否确定要恢复车辆信息？")) != IDYES)
        return;
    const StepOutcome out = VehicleDisposal::restore(DM_data->db(), current(QStringLiteral("Recnum")).toInt(),
                                                     DM_data->LoginUserID);
    if (!out.done()) {
        ShowError(out.message);
        return;
    }
    ShowInfo(out.message);
    requery();
}

void TFrmCarCarClear::BtnPrintClick()
{
    if (!BtnPrint->isEnabled() || DBGrid1->recordCount() == 0)
        return;
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    const StepOutcome out =
        VehicleDisposal::print(DM_data->db(), current(QStringLiteral("Recnum")).toInt(), DM_data->LoginUserID, *output);
    if (!out.done())
        ShowError(out.message);
}
