#pragma once

#include "widgets/DropDownPicker.h"

class QLineEdit;

// The assets in use within the department scope (no department: visible to
// all) under an edit, searched on code, name or model; a pick writes the
// asset code into the edit.
class TFixedListSelect : public TDropDownPicker
{
    Q_OBJECT
public:
    TFixedListSelect(QLineEdit* edit, int width);

protected:
    SqlCondition searchCondition(const QString& text) const override;
    QString openingText() const override;
    void pickRow(int row) override;
};

// Opens the picker under the edit and returns at once.
TFixedListSelect* SelectAsset(QLineEdit* edit, int width);
