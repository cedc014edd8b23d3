#pragma once

#include "widgets/MasterEditDialog.h"

#include <QMap>

struct CustomerRecord;
class NullableDateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// "客户基础信息": one customer in add (id 0), modify or view mode, browsing
// the opener's list when it gives one.  Rights: 300102 modify, 300104 the
// five balance fields, 300105 the code, 300107 the pictures.  当前金额 or
// 当前积分 of an existing customer that the operator changed is booked
// through the member account (customers/CustomerService.h); a box left as
// shown books nothing.  Every save shows the record as stored again; a
// failed or refused save keeps the dialog open with what was typed, except
// that a balance moved elsewhere meanwhile is shown at once.
class TFrmCustomListEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmCustomListEdit(QWidget* parent = nullptr);

    // The codes its buttons ask for: modify, balances, code and pictures.
    QList<int> rightsAsked() const;

    // id 0: a new customer; mode 1 views, any other mode modifies.
    void setCustomer(int id, int mode);
    int customerId() const { return m_id; }
    bool saved() const { return m_saved; }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QComboBox* CmbSex;
    QLineEdit* EdtTel;
    QLineEdit* EdtByTel;
    ScopedComboBox* CmbType;
    QLineEdit* EdtAdder;
    ScopedComboBox* CmbDepart;
    QPushButton* BtnDepart;
    NullableDateEdit* DateBirth;
    QLineEdit* EdtDanbaoAdder;
    QComboBox* CmbDanbaoSex;
    QLineEdit* EdtGsAdder;
    QLineEdit* EdtDisCount;
    QLineEdit* EdtInitJifen;
    QLineEdit* EdtDanJifen;
    QLineEdit* EdtInitMoneys;
    QLineEdit* EdtDanMoneys;
    QCheckBox* ChkDisabled;
    QCheckBox* ChkBlacklist;
    QPlainTextEdit* MemoNotes;
    QPushButton* BtnPicture;

    // The line edit of a text column of CustomInfo (tests, layout).
    QLineEdit* textEdit(const QString& column) const { return m_texts.value(column); }

public slots:
    void BtnPictureClick();
    void BtnDepartClick();

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;
    bool mayModify() const override;
    QString draftKey() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showRecord(const CustomerRecord& r);
    void showBalances(const CustomerRecord& r);
    void showEmpty();
    void applyLocks();
    QList<QLineEdit*> balanceEdits() const;

    QMap<QString, QLineEdit*> m_texts;
    int m_id = 0;
    bool m_saved = false;
    bool m_rightBalances = false;
    bool m_rightCode = false;
    bool m_rightPictures = false;
    QVariant m_loadedMoney;   // the balances as read, for the save's test
    QVariant m_loadedPoints;
    QString m_shownMoney;     // the balance boxes' texts as shown with them
    QString m_shownPoints;
};

// Shows the record dialog modally: id 0 adds, mode 1 views, another mode
// modifies; `list` (the caller's grid) is browsed with 上一条/下一条.  True
// when a save succeeded.
bool ShowCustomerRecord(int id, int mode, class DataGrid* list = nullptr);
