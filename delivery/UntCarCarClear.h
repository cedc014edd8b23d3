#pragma once

#include "delivery/VehicleDisposal.h"
#include "masterdata/DisposalEdit.h"


class DictComboBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// Opens the disposal of a vehicle (Recnum), or with 0 an empty one whose
// vehicle is chosen by plate.
void EditVehicleDisposal(int recnum);

// The vehicle chooser: the plate among the active vehicles, "车辆信息>>" for
// reading.
class TVehicleChooser : public ItemChooser
{
    Q_OBJECT
public:
    explicit TVehicleChooser(QWidget* parent = nullptr);

    QLineEdit* EdtPlate;
    QLineEdit* EdtName;
    DictComboBox* CmbType;
    DictComboBox* CmbColour;
    DictComboBox* CmbFuel;
    QComboBox* CmbDepart;
    QLineEdit* EdtDisplacement;
    QLineEdit* EdtMileage;
    QLineEdit* EdtMaker;
    QLineEdit* EdtPrice;
    QLineEdit* EdtBuyDate;
    QLineEdit* EdtInputDate;
    QLineEdit* EdtNextUpkeep;
    QLineEdit* EdtYearCheck;
    QLineEdit* EdtInsuranceDue;

protected:
    int findInUse(const QString& code) override;
    bool fillInfo(int id, QString* code, QString* version) override;
    TDropDownPicker* openPicker(QLineEdit* edit) override;
    QString readFailedText() const override { return QStringLiteral("读取车辆信息失败！"); }
};

// "车辆清理信息": the vehicle (shown for reading), how, when, by whom and
// for how much it was disposed of.  "保存" and "保存|打印" close after a save;
// a failed save keeps the dialog open with its input and prints nothing.
class TFrmCarCarClearEdit : public TDisposalEditDialog
{
    Q_OBJECT
public:
    explicit TFrmCarCarClearEdit(QWidget* parent = nullptr);

    // Shows the vehicle (0: none) with its disposal.
    void setVehicle(int recnum) { setItem(recnum); }
    int recnum() const { return itemId(); }

    TVehicleChooser* Vehicle;
    QLineEdit* EdtPlate;  // the chooser's
};

// "车辆清理": the disposed vehicles, their disposal opened, restored and printed.
class TFrmCarCarClear : public TDisposalList
{
    Q_OBJECT
public:
    explicit TFrmCarCarClear(QWidget* parent = nullptr);

    QString logModule() const override;

protected:
    void addConditions(FilterBuilder& f) const override;
};
