#pragma once

#include "customers/ComplaintService.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/RegisterList.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// "投诉处理": one complaint, added (everything but the number), modified (the
// complaint and its number) or handled ("投诉处罚处理": the handling only).
class TFrmKefuToushuEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    // handling 1: the handling of a saved complaint.
    explicit TFrmKefuToushuEdit(int handling = 0, QWidget* parent = nullptr);

    // recnum 0: a new complaint.
    void setComplaint(int recnum);
    int complaintId() const { return m_recnum; }
    bool saved() const { return m_saved; }

    QLineEdit* EdtTscode;
    QDateTimeEdit* DateTs;
    QLineEdit* EdtTsMan;
    QLineEdit* EdtTsTel;
    QLineEdit* EdtFixCode;
    ScopedComboBox* CmbZDMan;
    ScopedComboBox* CmbBToushuMan;
    ScopedComboBox* CmbDepart;
    QPlainTextEdit* MemoTsNote;
    ScopedComboBox* CmbChuliMan;
    QLineEdit* EdtChuliDate;
    QComboBox* CmbChuliFangan;
    QLineEdit* EdtChuliMoney;
    QLineEdit* EdtChuliNote;
    QPushButton* BtnSavePrint;

public slots:
    void BtnSavePrintClick();

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    bool mayModify() const override;
    bool captionShowsMode() const override { return m_handling == 0; }

private:
    Complaints::Complaint gather() const;
    Complaints::Mode editMode() const;
    void enableFields();

    int m_handling;
    QList<QWidget*> m_complaintFields;  // the number apart
    QWidget* m_handlingFields = nullptr;
    int m_recnum = 0;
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
