#pragma once

#include "core/DocumentLine.h"
#include "widgets/ModuleForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ScopedComboBox;

// The rules of "积分清理" that need no window.
namespace PointsClearingRules {

enum Method : int { ClearAll = 0, Half = 1, CustomRatio = 2 };

// The refusal of a ratio text ("请输入自定义比例..", "输入自定义比例不能大于1.."); empty
// for a ratio from 0 to 1.
QString ratioRefusal(const QString& text);
// The remark of a run whose remark is empty: "积分清零", "积分对半清理", or
// "积分清理" + the ratio in per cent + "%".
QString defaultRemark(int method, Decimal4 ratio);

} // namespace PointsClearingRules

// "积分清理": lowers the points of the customers its range selects by a
// ratio, in one transaction through the member account.  It stays open after
// a run.
class TFrmJifenClear : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmJifenClear(QWidget* parent = nullptr);

    ScopedComboBox* CmbType;
    ScopedComboBox* CmbDepart;
    QPushButton* BtnDepart;
    QRadioButton* RbZero;
    QRadioButton* RbHalf;
    QRadioButton* RbCustom;
    QLineEdit* EdtRatio;
    QLabel* LblHint;
    QPlainTextEdit* MemoNotes;
    QPushButton* BtnClear;
    QPushButton* BtnClose;

public slots:
    void BtnClearClick();

private:
    int method() const;
};

// Shows the form modally.
void ShowPointsClearing();
