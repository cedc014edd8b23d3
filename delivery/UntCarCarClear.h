#pragma once

#include "delivery/VehicleDisposal.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/QueryListForm.h"

#include <functional>

class DictComboBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// Opens the disposal of a vehicle (Recnum), or with 0 an empty one whose
// vehicle is chosen by plate.
void EditVehicleDisposal(int recnum);

// "车辆清理信息": the vehicle (shown for reading), how, when, by whom and
// for how much it was disposed of.  "保存" and "保存|打印" close after a save;
// a failed save keeps the dialog open with its input and prints nothing.
class TFrmCarCarClearEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmCarCarClearEdit(QWidget* parent = nullptr);

    // Shows the vehicle (0: none) with its disposal.
    void setVehicle(int recnum);
    int recnum() const { return m_record.recnum; }

    // 查询条件>>
    QLineEdit* EdtCarCPH;
    QPushButton* BtnPickCar;
    QToolButton* BtnChaxun;
    // 车辆信息>> (read only)
    QGroupBox* GrpVehicle;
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
    // 清理信息>>
    DictComboBox* CmbMethod;
    QComboBox* CmbChuliDepart;
    QPushButton* BtnChuliDepart;
    QComboBox* CmbChuliMan;
    QPushButton* BtnChuliMan;
    QLineEdit* EdtChuliName;
    QLineEdit* EdtChuliDate;
    QLineEdit* EdtChuliMoneys;
    QPlainTextEdit* MemoChuliNote;
    QPushButton* BtnSavePrint;  // "保存|打印"

public slots:
    // Looks the plate up among the active vehicles and shows the one found.
    void BtnChaxunClick();
    void BtnPickCarClick();
    void BtnSavePrintClick();

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    bool captionShowsMode() const override { return false; }
    // The list guards viewing and changing by its own rights.
    bool mayModify() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(int recnum);
    VehicleDisposal::Record fields() const;
    QWidget* fieldWidget(VehicleDisposal::Field field) const;

    VehicleDisposal::Record m_record;
    QString m_lookedUp;  // the plate last looked up
};

// "车辆清理": the disposed vehicles, their disposal opened, restored and printed.
class TFrmCarCarClear : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmCarCarClear(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QString logModule() const override;

    // Opens the disposal (Recnum or 0); tests stand in.
    void setEditor(std::function<void(int recnum)> editor) { m_editor = std::move(editor); }

    QToolButton* BtnAdd;
    QToolButton* BtnView;
    QToolButton* BtnRestore;
    QToolButton* BtnPrint;

public slots:
    void BtnAddClick();
    void BtnViewClick();
    void BtnRestoreClick();
    void BtnPrintClick();

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    void requery();

    std::function<void(int recnum)> m_editor;
};
