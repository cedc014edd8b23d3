#pragma once

#include "delivery/VehicleFile.h"
#include "widgets/ImportDialog.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/MasterListForm.h"

#include <QByteArray>
#include <functional>

class DictComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QDateEdit;

// Opens the vehicle record: Recnum 0 a new vehicle in `departId`; with the
// list the dialog browses it.
void EditVehicleRecord(int departId, int recnum, DataGrid* list);

// "车辆档案": the department tree and its vehicles, the criteria panel,
// department moves, the vehicle record.
class TFrmCarList : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmCarList(QWidget* parent = nullptr);

    // Opens the vehicle record (department, Recnum, list); tests stand in.
    using Editor = std::function<void(int departId, int recnum, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QString logModule() const override;
    QString enterRemark() const override;
    QString exitRemark() const override;

    QToolButton* BtnQueryPanel;
    QWidget* PanelSearch;
    QLineEdit* EdtPlate;
    QLineEdit* EdtName;
    QLineEdit* EdtNotes;
    DictComboBox* CmbType;
    DictComboBox* CmbColour;
    DictComboBox* CmbFuel;
    QComboBox* CmbDepart;
    QComboBox* CmbState;  // "全部", "正常", "已清理"
    QPushButton* BtnQuery;

public slots:
    void BtnQueryClick();
    void BtnImportClick();

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;
    QString moveQuestion(const Mark& mark, const QString& nodeText) const override;
    void showEvent(QShowEvent* event) override;

private:
    SqlCondition stateCondition() const;

    Editor m_editor;
    bool m_filled = false;
};

// "车辆基础信息": one vehicle with its photo.
class TFrmCarListEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmCarListEdit(QWidget* parent = nullptr);

    // Shows a vehicle (Recnum) or, with 0, a new one in `departId`.
    void setVehicle(int departId, int recnum);
    int recnum() const { return m_record.recnum; }

    // Reads a picture file into the picture box (parameter 4 = 1 shrinks a
    // large one); "不能打开此图片文件!" when it is no picture.
    bool addPhotoFile(const QString& path);
    const QByteArray& photo() const { return m_photo; }

    QLineEdit* EdtPlate;
    QLineEdit* EdtName;
    DictComboBox* CmbType;
    DictComboBox* CmbColour;
    DictComboBox* CmbFuel;
    QComboBox* CmbDepart;
    QPushButton* BtnDepart;  // SelectDepartment
    QLineEdit* EdtDisplacement;
    QLineEdit* EdtSeats;
    QLineEdit* EdtLicence;
    QLineEdit* EdtPermit;
    QLineEdit* EdtEngine;
    QLineEdit* EdtChassis;
    QLineEdit* EdtFrame;
    QComboBox* CmbMaker;
    QLineEdit* EdtMileage;
    QLineEdit* EdtPolicy;
    QComboBox* CmbInsurer;
    QLineEdit* EdtPrice;
    QDateEdit* DtpBuy;
    QDateEdit* DtpInput;
    QLineEdit* EdtNextUpkeep;
    QLineEdit* EdtYearCheck;
    QLineEdit* EdtInsuranceDue;
    QComboBox* CmbDriver;
    QPushButton* BtnDriver;  // SelectPerson of the drivers
    QPlainTextEdit* MemoNotes;
    QLabel* ImgPhoto;
    QMenu* PhotoPopup;
    QAction* NPhotoAdd;
    QAction* NPhotoDelete;

public slots:
    void NPhotoAddClick();
    void NPhotoDeleteClick();

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;

private:
    void load(int recnum);
    void showPhoto(const QByteArray& picture);
    Vehicles::Record fields() const;
    QWidget* fieldWidget(Vehicles::Field field) const;

    Vehicles::Record m_record;
    QByteArray m_photo;        // shown in the picture box
    bool m_photoNew = false;   // added since loaded: stored at the next save
    int m_departId = 0;
};

// "车辆导入": vehicles from a spreadsheet, their department by name.
class TFrmCarListDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmCarListDataInPut(QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
};
