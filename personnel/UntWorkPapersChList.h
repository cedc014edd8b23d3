#pragma once

#include "personnel/OfficeBorrowing.h"
#include "widgets/QueryListForm.h"

// The borrowing records of a register ("证件借用明细", "资料借用明细"), a
// modal window over the register form: the records within the department
// scope (no department: listed for everyone) with the register row's number
// and name, by a ticked date range (制单日期, 借用日期, 归还日期, 打印日期;
// the last day whole), department, the name or number of the record, the
// remark, number and return note, and a person by kind (借用人, 处理人, 制单员,
// 打印员); newest borrowing first.  "打印" (with rows) counts and prints the
// current record and queries again.
class TFrmOfficeBorrowingList : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmOfficeBorrowingList(OfficeRegisterKind kind, QWidget* parent = nullptr);

    OfficeRegisterKind kind() const { return m_kind; }
    SqlCondition statement() const override;

    QToolButton* BtnPrint;

public slots:
    void BtnPrintClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override { return {}; }

private:
    OfficeRegisterKind m_kind;
};

class TFrmWorkPapersChList : public TFrmOfficeBorrowingList
{
    Q_OBJECT
public:
    explicit TFrmWorkPapersChList(QWidget* parent = nullptr)
        : TFrmOfficeBorrowingList(OfficeRegisterKind::Certificates, parent)
    {
    }
};
class TFrmWorkZlListChList : public TFrmOfficeBorrowingList
{
    Q_OBJECT
public:
    explicit TFrmWorkZlListChList(QWidget* parent = nullptr)
        : TFrmOfficeBorrowingList(OfficeRegisterKind::Files, parent)
    {
    }
};

// Shows the register's borrowing list as a modal window over `owner`; it
// frees itself when closed.
void ShowOfficeBorrowingList(OfficeRegisterKind kind, QWidget* owner);
