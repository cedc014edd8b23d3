#pragma once

#include "widgets/RegisterEdit.h"

class DictComboBox;
class QDateTimeEdit;
class QLineEdit;

// "工作计划": one plan.  A new plan starts on its date and is due 30 days
// later.  Mode 1 is the completion (完成处理): only the result, the
// completion date, its note and 备注 take input.
class TFrmWorkPanlEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkPanlEdit(QWidget* parent = nullptr);

    DictComboBox* CmbJihuaType;    // 计划类型
    QLineEdit* EdtMailTile;        // 计划内容
    QDateTimeEdit* EdtBeginDate;   // 开始日期
    QDateTimeEdit* EdtEndDate;     // 到期日期
    DictComboBox* CmbResultFlag;   // 处理结果
    QLineEdit* EdtWanchengDate;    // 完成日期
    QLineEdit* EdtResultNote;      // 处理说明

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    bool checkStep() override;
    void writeFields(QVariantMap& fields) const override;
    RegisterEditStep stepMode() const override;
    QList<QWidget*> entryOrder() const override;
};

// The dialog's entry: plan 0 adds one; mode 1 completes the plan.
void ShowWorkPlanEdit(int recnum, int mode);
