#pragma once

#include "personnel/OfficeBorrowing.h"
#include "widgets/MasterEditDialog.h"

class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// A borrowing of a certificate or file ("证件借用"/"证件归还", "资料借用"/
// "资料归还"): the upper group "借用信息>>" (number, the record's name, the
// borrowing date from the server, borrower, department, end of the period,
// remark) takes input when lending, the lower one "归还处理>>" (handler,
// return date, note) when returning; the remark in both.  Checks
// "请选择借用人人!", on return "请选择处理人员!" and "请输入归还日期!"; a
// borrower or handler typed without a list entry stores the operator.  "保存"
// and "保存打印" save in one transaction (SaveOfficeBorrowing), say
// "保存成功!" and close; a refused or failed save keeps the dialog open.
class TFrmOfficeBorrowingEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    // `returning`: the dialog takes back the borrowing it is opened on.
    TFrmOfficeBorrowingEdit(OfficeRegisterKind kind, bool returning, QWidget* parent = nullptr);

    // Shows the register row and the borrowing (0: a new one).
    void openBorrowing(int record, int key);
    bool returning() const { return m_returning; }
    int key() const { return m_key; }

    QGroupBox* GroupBorrow;        // "借用信息>>"
    QGroupBox* GroupReturn;        // "归还处理>>"
    QLineEdit* Dancode;            // 借用单号
    QLineEdit* ZLName;             // 证件内容 / 资料内容
    QDateTimeEdit* ChangeDate;     // 借用日期
    ScopedComboBox* ChangeMan;     // 借 用 人
    ScopedComboBox* CMBDepartID;   // 借用部门
    QLineEdit* ChangeEndDate;      // 结束时间
    QPlainTextEdit* ChNote;        // 借用备注
    ScopedComboBox* GhMan;         // 处理人员
    QLineEdit* GhDate;             // 归还日期
    QLineEdit* GhNote;             // 归还说明
    QPushButton* BtnSavePrint;     // 保存打印

public slots:
    void BtnSavePrintClick();

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    bool captionShowsMode() const override { return false; }
    // the register form's borrow right let the operator in
    bool mayModify() const override { return true; }

private:
    bool checkInput();

    OfficeRegisterKind m_kind;
    bool m_returning;
    int m_record = 0;
    int m_key = 0;
    bool m_prepared = false;
    std::optional<PrintOutput> m_output;  // 保存打印's
};

class TFrmWorkPapersChValuesEdit : public TFrmOfficeBorrowingEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkPapersChValuesEdit(bool returning, QWidget* parent = nullptr)
        : TFrmOfficeBorrowingEdit(OfficeRegisterKind::Certificates, returning, parent)
    {
    }
};
class TFrmWorkZlChangeValuesEdit : public TFrmOfficeBorrowingEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkZlChangeValuesEdit(bool returning, QWidget* parent = nullptr)
        : TFrmOfficeBorrowingEdit(OfficeRegisterKind::Files, returning, parent)
    {
    }
};

// The dialogs' entries: the register row, the borrowing (0: a new one) and
// the mode (1: its return).
void EditCertificateBorrowing(int record, int borrowing, int mode);
void EditFileBorrowing(int record, int borrowing, int mode);
