#pragma once

#include "customers/ComplaintService.h"
#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// "投诉处理": one complaint, added (everything but the number), modified (the
// complaint and its number) or handled ("投诉处罚处理": the handling only), a
// register dialog whose step is the handling.  The number, 投诉日期, 制单人,
// 部门 and 投诉内容 are the family's common fields.
class TFrmKefuToushuEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    // handling 1: the handling of a saved complaint.
    explicit TFrmKefuToushuEdit(int handling = 0, QWidget* parent = nullptr);

    // recnum 0: a new complaint.
    void setComplaint(int recnum);
    int complaintId() const { return key(); }
    bool saved() const { return m_saved; }

    QLineEdit* EdtTscode;          // the number
    QDateTimeEdit* DateTs;         // 投诉日期
    QLineEdit* EdtTsMan;
    QLineEdit* EdtTsTel;
    QLineEdit* EdtFixCode;
    ScopedComboBox* CmbZDMan;      // 制单人
    ScopedComboBox* CmbBToushuMan;
    QPlainTextEdit* MemoTsNote;    // 投诉内容
    ScopedComboBox* CmbChuliMan;
    QLineEdit* EdtChuliDate;
    QComboBox* CmbChuliFangan;
    QLineEdit* EdtChuliMoney;
    QLineEdit* EdtChuliNote;

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    RegisterEditStep stepMode() const override;
    QList<QWidget*> entryOrder() const override;
    bool saveRecord() override;
    void printSaved(const PrintOutput& output) override;

private:
    Complaints::Complaint gather() const;

    int m_handling;
    bool m_saved = false;
};

// Shows the complaint dialog modally (0 adds; handling 1 handles); true when
// it saved.
bool ShowComplaint(int recnum, int handling);

// "投诉处理": the complaints by date (complained, printed or handled), texts,
// states, kind, persons and department, queried at first show; unhandled
// ones red.  A register of the family: add, modify and delete unhandled
// complaints (a handled one is closed), print any; "处罚" handles an
// unhandled one.
class TFrmKefuToushu : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmKefuToushu(QWidget* parent = nullptr);

    static RegisterSpec listSpec();
    SqlCondition statement() const override;
    Complaints::Filter filter() const;

    QToolButton* BtnHandle = nullptr;  // 处罚

public slots:
    void BtnHandleClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override;
    void prepareFilters() override;
    void printRow(const PrintOutput& output) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_rightHandle = false;
};
