#pragma once

#include "widgets/DropDownPicker.h"
#include "widgets/TwoListChooser.h"

class QComboBox;
class QLineEdit;
class ServiceStaffModel;

// The product models (goods of SPType 1) under a combo box of an order
// form: brand, name, series and model, searched anywhere in the four written
// one after another; a pick writes the four joined into the combo box.
class TFixServerPmxhSelect : public TDropDownPicker
{
    Q_OBJECT
public:
    TFixServerPmxhSelect(QComboBox* combo, int width);

protected:
    SqlCondition searchCondition(const QString& text) const override;
    QString openingText() const override;
    void pickRow(int row) override;
};

// The entries of one code list that apply to the order's product model
// (no model of their own, or one the model's text contains), searched on
// code or value; a pick writes the trimmed value into the field.
class TFrmPmxhlistData : public TDropDownPicker
{
    Q_OBJECT
public:
    TFrmPmxhlistData(QWidget* field, int itemId, const QString& model, const QString& title);

protected:
    SqlCondition searchCondition(const QString& text) const override;
    void pickRow(int row) override;
};

// "服务人员列表": the technicians of a service department beside the order's
// staff.  Nothing reaches the database; the order's save writes the staff.
// As the staff panel of the installation dispatch ("分派人员", Panel) it is
// a part of that form: "部门过滤" lists every technician while no department
// is chosen, the chosen list shows names only, and it has no buttons of
// its own.
class TFrmFuwumanList : public TwoListChooser
{
    Q_OBJECT
public:
    enum Use { OrderStaff, Panel };
    // departId -1: no department yet, so (for an order's staff) no
    // candidates until one is chosen.
    TFrmFuwumanList(int departId, ServiceStaffModel& staff, QWidget* parent = nullptr, Use use = OrderStaff);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

protected:
    SqlCondition candidateStatement() const override;
    ChosenRows chosenRows() const override;
    void addChosen(int candidateRow) override;
    void removeChosen(int chosenRow) override;
    void chosenEdited(int row, const QString& field, const QVariant& value) override;
    QString chosenCountText(int count) const override;

private:
    ServiceStaffModel& m_staff;
    bool m_departChosen;
};

// Opens the product-model picker under the combo box (a negative width
// takes the combo box's) and returns at once.
TFixServerPmxhSelect* DropDownProductModel(QComboBox* combo, int width = -1);
// Opens the code-value picker of list itemId under the combo box, or when
// there is none under the edit, and returns at once.
TFrmPmxhlistData* ShowCodeValuePicker(QComboBox* combo, QLineEdit* edit, int itemId, const QString& model,
                                      const QString& title);
// Shows the staff picker modally over owner; every change is already in staff.
void PickServiceStaff(int departId, ServiceStaffModel& staff, QWidget* owner = nullptr);

// The title of a code list's picker: 售后故障, 原因分析, 处理方案, 方案类型,
// 超期情况 (lists 0 to 4).
QString ServiceCodeTitle(int list);
// Fills a combo with the entries of code list 3 (the plan classes), each
// carrying its ItemRecnum; a failed read leaves it empty.
void FillPlanClassCombo(QComboBox* combo);
