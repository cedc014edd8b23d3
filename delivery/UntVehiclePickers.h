#pragma once

#include "widgets/DropDownPicker.h"

class QLineEdit;

// The vehicles of the department scope under a plate box (vehicles without a
// department always shown), searched anywhere in plate, name, colour and
// displacement written one after another; a pick writes the plate into the
// box.  `activeOnly`: disposed vehicles are left out, the department comes
// first in the order, three more columns are shown and a title click sorts.
class TFixCarAddSelect : public TDropDownPicker
{
    Q_OBJECT
public:
    TFixCarAddSelect(QLineEdit* edit, int width, bool activeOnly = false);

protected:
    SqlCondition searchCondition(const QString& text) const override;
    QString openingText() const override;
    void pickRow(int row) override;
};

// The active vehicles' picker of the disposal dialog.
class TFixPmxhSelect : public TFixCarAddSelect
{
    Q_OBJECT
public:
    TFixPmxhSelect(QLineEdit* edit, int width) : TFixCarAddSelect(edit, width, true) {}
};

// Both open under the edit (a negative width takes the edit's) and return at once.
TFixCarAddSelect* PickVehicle(QLineEdit* edit, int width = -1);
TFixPmxhSelect* PickActiveVehicle(QLineEdit* edit, int width = 540);
