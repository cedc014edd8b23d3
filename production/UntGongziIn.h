#pragma once

#include "production/ProductionRegisters.h"
#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

class DictComboBox;
class QLineEdit;
class ScopedComboBox;

// "计件工资录入": the list of piece-work wage records with the sum of the
// amounts.
class TFrmGongziIn : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmGongziIn(QWidget* parent = nullptr);

    static RegisterSpec listSpec();

protected:
    QString sumsText() const override;
};

// "计件工资": one wage record; 保存新增 keeps the date, period, department,
// start, end and handling person for the next one.
class TFrmGongziInEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmGongziInEdit(QWidget* parent = nullptr);

    DictComboBox* CmbPeriod;     // 工作时段
    QLineEdit* EdtBeginDate;     // 开始时间
    QLineEdit* EdtEndDate;       // 结束时间
    QLineEdit* EdtWorkValue;     // 工作量
    QLineEdit* EdtWorkMoneys;    // 工资金额
    ScopedComboBox* CmbHandler;  // 经办人 (finance staff)

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    void clearForNext() override;
    QList<QWidget*> entryOrder() const override;
};

// The editor's entry: 0 adds a wage record.
void ShowPieceWageEditor(int id);
