#pragma once

#include "widgets/RegisterEdit.h"

class DictComboBox;
class QComboBox;
class QLineEdit;

// "加班请假": one overtime or leave record.  Overtime needs its period and
// day type, leave neither; the hours are stored as typed (a text that is no
// number is refused), an allowance or deduction that is no amount is
// refused naming its field.  A person typed without a list entry counts as
// none.
class TFrmWorkKaoheEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkKaoheEdit(QWidget* parent = nullptr);

    QComboBox* CmbInoutType;        // 加班请假: "加班", "请假"
    DictComboBox* CmbWorkTimeDuan;  // 工作时段
    DictComboBox* CmbWorkDayType;   // 工作日类型
    QLineEdit* EdtBeginDate;        // 开始时间
    QLineEdit* EdtEndDate;          // 结束时间
    QLineEdit* EdtHourAmount;       // 发生小时
    QLineEdit* EdtBuZhuMoneys;      // 补助金额
    QLineEdit* EdtKouMoneys;        // 扣款金额

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    QList<QWidget*> entryOrder() const override;
};

// The dialog's entry: record 0 adds one.
void ShowOvertimeLeaveEdit(int recnum);
