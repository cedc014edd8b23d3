#pragma once

#include "widgets/MasterEditDialog.h"

#include <QMap>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class ScopedComboBox;

// One interview candidate of a recruitment ("面试信息"): the recruitment
// read-only above, the candidate's data, three interviews (an interviewer
// and a time each), the result, grade, score and remark.  Checks
// "姓名不能为空!", "联系电话不能为空!", "请选择面试人员!", and for a second or
// third interview time "请选择面试人员2!"/"…3!".  The first interviewer
// typed without a list entry stores the operator, a second or third one
// NULL; an interviewer without a time saves a NULL time.  The save
// (SaveInterview) is refused once the recruitment's result is handled; a
// refused or failed save keeps the dialog open with its input.
class TFrmWorkZhaoPValuesEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmWorkZhaoPValuesEdit(QWidget* parent = nullptr);

    // Shows the candidate (0: a new one) of the recruitment.
    void openRecord(int recruitment, int key);
    int key() const { return m_key; }

    // The recruitment's read-only box of a column.
    QLineEdit* recruitmentBox(const QString& column) const { return m_shown.value(column); }
    QLineEdit* UserName;
    QLineEdit* MobilePhone;
    QLineEdit* UserAddress;
    QLineEdit* Xuli;
    QLineEdit* TsYaoqiu;
    QComboBox* Sex;
    QPlainTextEdit* XixiInfo;
    ScopedComboBox* MsMan;
    QLineEdit* MsDate;
    ScopedComboBox* MsMan2;
    QLineEdit* MsDate2;
    ScopedComboBox* MsMan3;
    QLineEdit* MsDate3;
    QComboBox* MsReult;
    QComboBox* DengType;
    QLineEdit* PingFen;
    QLineEdit* Notes;

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    bool mayModify() const override;

private:
    // The checks in order; false at the first that fails.
    bool checkInput();

    QMap<QString, QLineEdit*> m_shown;
    int m_recruitment = 0;
    int m_key = 0;
    bool m_prepared = false;
};

// Opens the candidate dialog modally: key 0 adds a candidate.
void ShowInterviewEdit(int recruitment, int key);
