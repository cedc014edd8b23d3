#pragma once

#include "customers/CustomerList.h"
#include "widgets/QueryListForm.h"

#include <functional>

class QToolButton;

// The customer columns of the lists of customers.
QList<GridColumn> CustomerListColumns();

// "客户档案": the customers within the operator's department scope, opened
// empty; the entry point of adding, editing, deleting and importing
// customers, of their money and points and of mass messages.  In picker
// mode "选择" and the double click close it with the current row's code.
class TFrmCustomList : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmCustomList(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QList<int> rightsAsked() const override;
    // The panel's filters as the statement takes them.
    CustomerList::Filter filter() const;

    // Picker mode: "选择" shown; a pick closes the form with the row's code.
    void setPickerMode(bool picker);
    bool isPickerMode() const { return m_picker; }
    // The code picked; empty when nothing was (an empty list, a close).
    QString pickedCode() const { return m_picked; }

    // Tests stand in for the record dialog (id 0 adds).
    void setRecordHandler(std::function<void(int id)> handler) { m_record = std::move(handler); }

    QToolButton* BtnImport;
    QToolButton* BtnAdd;
    QToolButton* BtnEdit;
    QToolButton* BtnDelete;
    QToolButton* BtnPointsClear;
    QToolButton* BtnTopUp;
    QToolButton* BtnExchange;
    QToolButton* BtnSms;
    QToolButton* BtnSelect;

signals:
    void picked(const QString& code);

public slots:
    void BtnImportClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnPointsClearClick();
    void BtnTopUpClick();
    void BtnExchangeClick();
    void BtnSmsClick();
    void BtnSelectClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override { return QStringLiteral("合计：") + QString::number(shown); }
    void showEvent(QShowEvent* event) override;

private:
    void openRecord(int id);
    void openTopUp(int mode);
    void requery();

    bool m_shownOnce = false;
    bool m_queried = false;
    bool m_picker = false;
    QString m_picked;
    bool m_rightAdd = false;
    bool m_rightModify = false;
    bool m_rightDelete = false;
    bool m_rightClear = false;
    bool m_rightTopUp = false;
    bool m_rightExchange = false;
    bool m_rightSms = false;
    std::function<void(int)> m_record;
};

// Shows the customer list as a modal picker over `owner` (closing it never
// touches a tab) and gives the code of the row chosen with "选择" or a double
// click; empty when none was, and the caller keeps its own value.
QString PickCustomerCode(QWidget* owner);
