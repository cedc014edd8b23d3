/*
 * Lists the vehicles that were disposed of and edits the disposal of a single vehicle. The list is
 * mostly configuration: a QueryListConfig with filters and columns plus a set of rights goes to
 * TDisposalList, which calls EditVehicleDisposal to open a record. That function runs a modal
 * dialog whose vehicle part is a TVehicleChooser, reading the vehicle through Vehicles::read and
 * showing it in boxes that cannot be edited. List and dialog are both built on
 * VehicleDisposal::Kind(), so they work on the same kind of record.
 */
#include "delivery/UntCarCarClear.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "delivery/UntVehiclePickers.h"
#include "delivery/VehicleFile.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// An invalid QDate gives an empty string here, so callers get a blank box and no error.
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A date before 1901-01-02 (a NULL reads as earlier) is no date.
QString storedDayText(const QVariant& v, bool todayWhenEmpty)
{
    // A variant that holds no date converts to an invalid QDate, which compares earlier than a
    // valid one and so lands in the same branch as NULL. For example 1901-01-01 counts as no date,
    // while 1901-01-02 is shown as it is.
    const QDate d = v.toDate();
    if (v.isNull() || d < QDate(1901, 1, 2))
        return todayWhenEmpty ? dayText(QDate::currentDate()) : QString();
    return dayText(d);
}
} // namespace

// ---------------------------------------------------------- the dialog

TVehicleChooser::TVehicleChooser(QWidget* parent)
    : ItemChooser(QStringLiteral("车牌号"), QStringLiteral("车辆信息>>"), parent)
{
    // The boxes belong to GrpInfo, which deletes them with the dialog. Read-only and not disabled,
    // so their text can still be selected and copied.
    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(GrpInfo);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    // QComboBox has no read-only state, so the combos are disabled instead; setting their value
    // from code still works.
    auto dict = [this](const char* name) {
        auto* c = new DictComboBox(GrpInfo);
        c->setObjectName(QLatin1String(name));
        c->setEnabled(false);
        return c;
    };
    EdtPlate = readOnly("EdtPlate");
    EdtName = readOnly("EdtName");
    CmbType = dict("CmbType");
    CmbColour = dict("CmbColour");
    CmbFuel = dict("CmbFuel");
    // A plain combo, as departments are filled by ID through FillScopedCombo and not from a
    // numbered dictionary.
    CmbDepart = new QComboBox(GrpInfo);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbDepart->setEnabled(false);
    EdtDisplacement = readOnly("EdtDisplacement");
    EdtMileage = readOnly("EdtMileage");
    EdtMaker = readOnly("EdtMaker");
    EdtPrice = readOnly("EdtPrice");
    EdtBuyDate = readOnly("EdtBuyDate");
    EdtInputDate = readOnly("EdtInputDate");
    EdtNextUpkeep = readOnly("EdtNextUpkeep");
    EdtYearCheck = readOnly("EdtYearCheck");
    EdtInsuranceDue = readOnly("EdtInsuranceDue");
    auto* grid = new QGridLayout(GrpInfo);
    // The order of this list is the order on screen, four pairs to a row. Entry 5 (部门) goes to row
    // 5 / 4 = 1, with its label in column (5 % 4) * 2 = 2 and its field in column 3. Fifteen
    // entries fill rows 0 to 3, the last one with three pairs.
    const QList<QPair<const char*, QWidget*>> cells = {
        {"车牌号", EdtPlate},         {"车辆名称", EdtName},       {"车辆类型", CmbType},     {"车辆颜色", CmbColour},
        {"燃油类型", CmbFuel},        {"部门", CmbDepart},         {"车辆排量", EdtDisplacement}, {"车辆里程", EdtMileage},
        {"车辆厂家", EdtMaker},       {"购车金额", EdtPrice},      {"购车日期", EdtBuyDate},  {"登记日期", EdtInputDate},
        {"下次保养", EdtNextUpkeep},  {"年检到期", EdtYearCheck},  {"保险到期", EdtInsuranceDue}};
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(cells[i].first), GrpInfo), i / 4, (i % 4) * 2);
        grid->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    // The numbers choose the dictionaries and have to agree with those of the list's filters
    // below, where the type also uses 4 and the fuel 6.
    FillDictCombo(CmbType, 4);
    FillDictCombo(CmbColour, 5);
    FillDictCombo(CmbFuel, 6);
    // An exception leaving the constructor would keep the dialog from being created at all, just
    // for a missing department list.
    try {
        FillScopedCombo(CmbDepart, sckDepartments);
    } catch (const QueryError&) {
        // logged; the dialog stays usable
    }
}

int TVehicleChooser::findInUse(const QString& code)
{
    return VehicleDisposal::findActive(DM_data->db(), code);
}

// The record is read into a local first, so a failed read returns false with the boxes and both
// output values as they were. On success code and version are written without a check, so both
// pointers must be valid.
bool TVehicleChooser::fillInfo(int id, QString* code, QString* version)
{
    Vehicles::Record v;
    if (!Vehicles::read(DM_data->db(), id, &v))
        return false;
    *code = v.plate;
    *version = v.version;
    EdtPlate->setText(v.plate);
    EdtName->setText(v.name);
    // Type and fuel are shown by their dictionary value, the colour by its text, because the
    // colour is stored as a name.
    ComboShowDictValue(CmbType, v.type);
    ComboShowText(CmbColour, v.colour);
    ComboShowDictValue(CmbFuel, v.fuel);
    ComboShowStoredID(CmbDepart, v.depart, {});
    EdtDisplacement->setText(v.displacement.toString());
    EdtMileage->setText(v.mileage.toString());
    EdtMaker->setText(v.maker.toString());
    // A NULL price leaves the box blank so that it is not mistaken for a price of zero; 12.5 is
    // shown as 12.50.
    EdtPrice->setText(v.price.isNull() ? QString() : QString::number(v.price.toDouble(), 'f', 2));
    // Purchase and registration dates fall back to today, while the three due dates below stay
    // blank, so that a missing due date does not look like something due today.
    EdtBuyDate->setText(storedDayText(v.buyDate, true));
    EdtInputDate->setText(storedDayText(v.inputDate, true));
    EdtNextUpkeep->setText(storedDayText(v.nextUpkeep, false));
    EdtYearCheck->setText(storedDayText(v.yearCheck, false));
    EdtInsuranceDue->setText(storedDayText(v.insuranceDue, false));
    return true;
}

TDropDownPicker* TVehicleChooser::openPicker(QLineEdit* edit)
{
    return PickActiveVehicle(edit, 540);
}

namespace {
// The texts are matched by position, so two swapped strings still compile and merely appear in the
// wrong place.
const TDisposalEditDialog::Texts kVehicleTexts{QStringLiteral("车辆清理信息"), QStringLiteral("清理信息>>"),
                                               QStringLiteral("清理方式"), QStringLiteral("清理日期"),
                                               QStringLiteral("清理说明")};
}

// 400204 is also the printRight of the list below; change both together.
TFrmCarCarClearEdit::TFrmCarCarClearEdit(QWidget* parent)
    : TDisposalEditDialog(VehicleDisposal::Kind(), kVehicleTexts, 400204, new TVehicleChooser, parent)
{
    setObjectName(QStringLiteral("FrmCarCarClearEdit"));
    // The cast is unchecked. It holds because the constructor above hands a TVehicleChooser to the
    // base class.
    Vehicle = static_cast<TVehicleChooser*>(Chooser);
    // The same widget as in the chooser, not a second box.
    EdtPlate = Vehicle->EdtPlate;
}

// Runs modally on the stack: exec() returns when the dialog is closed, and the dialog is destroyed
// with the function. The vehicle is set before exec() so that the window appears already filled.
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
    // Most filters carry their own column and need no further code. The colour filter has none, so
    // its condition is added in addConditions, which finds the combo by the name CmbColour;
    // renaming it here means renaming it there.
    c.filters = {
        FilterControl::text(QStringLiteral("EdtCarCPH"), QStringLiteral("车牌号"), QStringLiteral("a.CarCPH")),
        FilterControl::text(QStringLiteral("EdtCarName"), QStringLiteral("车辆名称"), QStringLiteral("a.CarName")),
        // the colour is stored as its name: matched exactly, read by the form
        FilterControl::filled(QStringLiteral("CmbColour"), QStringLiteral("颜色"),
                              [](QComboBox* combo) {
                                  // Cleared first so that a repeated fill does not double the
                                  // entries. The blank entry comes before the colours because an
                                  // empty combo selects the first item it receives, which would
                                  // otherwise be a real colour.
                                  combo->clear();
                                  combo->addItem(QString());
                                  combo->addItems(Vehicles::colours(DM_data->db()));
                              }),
        FilterControl::text(QStringLiteral("EdtChuliNote"), QStringLiteral("清理说明"), QStringLiteral("a.ChuliNote")),
        FilterControl::dictionary(QStringLiteral("CmbType"), QStringLiteral("车辆类型"), QStringLiteral("a.CarType"), 4),
        FilterControl::master(QStringLiteral("CmbDepart"), QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        FilterControl::dictionary(QStringLiteral("CmbFuel"), QStringLiteral("燃油类型"), QStringLiteral("a.RanyouType"), 6),
        FilterControl::dictionary(QStringLiteral("CmbMethod"), QStringLiteral("清理方式"), QStringLiteral("a.ChuliFlag"),
                                  19)};
    // The first value of each entry is a field name of the query result, the second the heading,
    // the third the width.
    c.columns = {GridColumnOf("DepartName", "部门", 80),         GridColumnOf("CarTypeName", "车辆类型", 70),
                 GridColumnOf("CarCPH", "车牌号", 80),           GridColumnOf("CarName", "车辆名称", 100),
                 GridColumnOf("CarYanse", "颜色", 50),           GridColumnOf("CarPailiang", "排量", 50),
                 GridColumnOf("RanyouName", "燃油类型", 60),     GridColumnOf("Lichen", "里程", 60),
                 GridColumnOf("CarPmtype", "厂家", 100),         GridColumnOf("BuyDate", "购买日期", 80),
                 GridColumnOf("ChuliDate", "处理日期", 80),      GridColumnOf("ChuliName", "单位个人", 100),
                 GridColumnOf("ChuliDepartIDName", "处理部门", 80), GridColumnOf("ChuliManName", "处理人", 60),
                 GridColumnOf("ChuliMoneys", "处理金额", 80),    GridColumnOf("ChuliFlagName", "清理方式", 70),
                 GridColumnOf("ChuliNote", "清理说明", 140)};
    return c;
}
} // namespace

TFrmCarCarClear::TFrmCarCarClear(QWidget* parent)
    : TDisposalList(CarCarClearConfig(), VehicleDisposal::Kind(),
                    {.addRight = 400201,
                     .viewRight = 400202,
                     .restoreRight = 400203,
                     .printRight = 400204,
                     .restoreQuestion = QStringLiteral("您是否确定要恢复车辆信息？"),
                     .sumLabel = QStringLiteral("清理金额：")},
                    EditVehicleDisposal, parent)
{
}

// Disposals are logged under the vehicle file's caption and not under this window's own caption
// 车辆清理.
QString TFrmCarCarClear::logModule() const
{
    return QStringLiteral("车辆档案");
}

// Adds what the configuration cannot express: the chosen colour compared as a whole with CarYanse,
// where the other text filters name their column directly.
void TFrmCarCarClear::addConditions(FilterBuilder& f) const
{
    f.equals(QStringLiteral("a.CarYanse"), Panel->currentText(QStringLiteral("CmbColour")));
}
