#pragma once

#include "core/MoneyVoucher.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// The pickers of the money voucher dialogs.  They belong to master data,
// which installs them at start (RegisterMasterdataTargets); without them the
// buttons do nothing.
struct MoneyVoucherPickers
{
    std::function<bool(int kind, QLineEdit* edit)> account;   // kind 2 cash, 3 bank
    std::function<void(QComboBox* combo)> department;
    std::function<void(QComboBox* combo, int roleKind)> person;
    std::function<void(QComboBox* combo, int partnerKind)> partner;
};
void SetMoneyVoucherPickers(MoneyVoucherPickers pickers);

// What a member states: everything else is the family's.
struct MoneyVoucherConfig
{
    QString caption;
    MoneyVoucherRules rules;        // direction, first checks, balance and voucher rows
    int kind = 0;                   // SyType
    QString defaultNote;            // ComeNote when the caller gives none
    QString sourceLabel = QStringLiteral("业务单号");
    bool sourceEditable = false;    // a free entry may type a document number
    bool showsCustomer = true;      // 客户编号, 客户名称
    // 客户名称 alone beside the source number, typed freely (no 客户编号, no
    // member look-up); with showsCustomer false.
    bool freeUserName = false;
    // 保存打印 also says "保存成功！" before closing.
    bool tellsPrintedSave = true;
    bool hasSummary = false;        // 摘要: ComeNote + "(" + 摘要 + ")"
    // The caller's note starts in the 摘要 box, and ComeNote is that box (the
    // default note when it is empty) instead of note + "(" + 摘要 + ")".
    bool summaryHoldsNote = false;
    // The word of the labels (收款金额, 收款人员 …); empty: 收款 or 付款 by direction.
    QString word;
    bool showsNextDate = false;     // 下次收款日期 / 下次付款日期
    // (rules.partnerByName: the partner box holds a name, typed or picked,
    // stored as UserName; the document's user name is shown in it.)
    // 门店 or 供应商: the partner kind of FillScopedCombo and of the picker;
    // -1: no partner row
    int partnerComboKind = -1;
    QString partnerComboCondition;  // FillScopedCombo's extra condition
    int partnerPickerKind = -1;
    QString partnerLabel;
    QString sourceTitle = QStringLiteral("客户信息>>");
    QString tendersTitle = QStringLiteral("收银明细>>");
    // The opener key of the document picker of a free entry and its mode;
    // the button works once that key is registered.
    QString documentPicker;
    QString documentPickerMode = QStringLiteral("100");
};

// The money voucher dialog family: one receipt or payment as one journal row,
// split over cash, three bank accounts, the stored balance, vouchers and one
// other item, then the member's settlement of its source.
//
// The dialog only gathers and checks the input; writing is the member's
// `writeInput`, which runs inside a given transaction.  Shown on its own (menu,
// lists) the dialog writes in a transaction of its own.  A print, approval or
// top-up step sets gatherOnly before showing it: 保存 then closes with the
// checked input (`gathered()`), and the step runs its own writes and the
// member's write of that input in one transaction, so that no transaction
// waits on the dialog.
class TFrmMoneyVoucher : public ModuleForm
{
    Q_OBJECT
public:
    // Fills the lists and loads the source (the member's); call before
    // showing (once: a second call does nothing, so that a caller may prepare
    // and fix an amount before a routine that prepares).
    void prepare();

    void setGatherOnly(bool on) { m_gatherOnly = on; }
    void setQuiet(bool on) { m_quiet = on; }
    void setCallerNote(const QString& note) { m_callerNote = note; }
    void setSource(int sourceId, const QString& code);
    // |amount| ≥ 0.0001: 收款金额 shows it read-only and light yellow; with
    // the lock flag too, the dialog cannot be closed unsaved.
    void setFixedAmount(Decimal4 amount, bool locked);

    bool saved() const { return m_saved; }
    Decimal4 receivedAmount() const { return m_amount; }
    const std::optional<MoneyVoucherInput>& gathered() const { return m_gathered; }
    const MoneyVoucherConfig& config() const { return m_config; }

    // The boxes as the dialog holds them now.
    MoneyVoucherInput gather() const;

    QGroupBox* GrpSource;
    ScopedComboBox* CmbClient;
    QPushButton* SPClient;
    QLineEdit* EdtCarCode;
    QPushButton* SPCarCode;
    QLineEdit* EdtCustomCode;
    QLineEdit* EdtUserName;
    ScopedComboBox* CmbDepart;
    QPushButton* SPDepartID;
    QLineEdit* EdtSumMoneys;
    QLabel* LblOutstanding;
    QLineEdit* EdtNextDate;
    QLineEdit* EdtSummary;
    QGroupBox* GrpTenders;
    QLineEdit* EdtCash;
    QLineEdit* EdtCashMoney;
    QLineEdit* EdtBank;
    QLineEdit* EdtBankMoney;
    QLineEdit* EdtBank2;
    QLineEdit* EdtBankMoney2;
    QLineEdit* EdtBank3;
    QLineEdit* EdtBankMoney3;
    QLineEdit* EdtOldHYMoney;
    QLineEdit* EdtHYMoney;
    QLineEdit* EdtDJQCodeList;
    QLineEdit* EdtDJQMoney;
    QLineEdit* EdtOnthName;
    QLineEdit* EdtOnthMoney;
    ScopedComboBox* CmbInputMan;
    QPushButton* SPSellMan;
    QLineEdit* EdtSyDate;
    QPlainTextEdit* MemoNotes;
    QPushButton* btnSave;
    QPushButton* BtnPrint;
    QPushButton* btnClose;

signals:
    // The dialog is closing: saved(), receivedAmount() and gathered() still
    // answer.
    void voucherFinished();

public slots:
    void btnSaveClick();
    void BtnPrintClick();

protected:
    TFrmMoneyVoucher(const MoneyVoucherConfig& config, QWidget* parent);

    // The member's write of checked input inside the caller's transaction:
    // the journal row, its tenders and the member's settlement.
    virtual MoneyVoucherResult writeInput(QSqlDatabase db, const MoneyVoucherInput& input) = 0;
    // Loads the source named by setSource (after the lists are filled).
    virtual void loadSource() {}
    // The focus left the source number box (a free entry may look it up).
    virtual void sourceCodeLeft() {}
    // A document was found for a free entry: the receipt settles it.
    void adoptSource(int sourceId) { m_sourceId = sourceId; }
    // Disables the partner and the source number (a document is loaded).
    void lockSource();
    // A free entry drops the document it found (its number was retyped):
    // what the document filled in (partner, department, amount, label,
    // customer and balance) goes with it; a fixed amount stays.
    void clearDocument();
    void pickDocument();
    // The entry and exit rows of the operation log.
    QString exitRemark() const override;

    int sourceId() const { return m_sourceId; }
    QString callerNote() const { return m_callerNote; }
    // Looks the customer up by code or phone (disabled ones skipped) and
    // shows name and balance; an empty code clears the balance.
    void lookupMember();
    // A document found: its partner and department (none when 0), its
    // outstanding amount as the total and in the label (应收余款：/应付余款：).
    void showDocument(int partner, int depart, const QString& label, const QString& outstanding);
    // What the document had settled as read with it; the save carries it,
    // so that a write finding it changed refuses (readSettledText).
    void setReadSettled(const QString& settled) { m_readSettled = settled; }
    // Whom the document named as read with it; the save carries it, so that
    // a write finding the document moved to others refuses (readParties).
    void setReadParties(const MoneyVoucherParties& parties) { m_readParties = parties; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save(bool print);
    QWidget* fieldWidget(MoneyVoucherField field) const;
    void addRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* field,
                QWidget* button = nullptr);

    MoneyVoucherConfig m_config;
    int m_sourceId = -1;
    QString m_readSettled;
    std::optional<MoneyVoucherParties> m_readParties;
    QString m_outstandingLabel;
    QString m_callerNote;
    bool m_gatherOnly = false;
    bool m_prepared = false;
    bool m_quiet = false;
    bool m_locked = false;
    bool m_saved = false;
    bool m_finished = false;
    Decimal4 m_amount;
    std::optional<MoneyVoucherInput> m_gathered;
    QList<QWidget*> m_balanceRows;
    // no account to split an amount over: said at opening, typing kept
    RequiredListGuard m_required;
};

// Account boxes keep the picked KemuID in their "Tag" property; typing into
// one forgets it.
int MoneyVoucherAccountId(const QLineEdit* edit);

// The family's date box ("yyyy-mm-dd hh:nn"): the optional date box with
// its time (widgets/OptionalDateBox.h): digits typed over its template or a
// selected date, pasted text read as a date, a bad date refused with words
// and kept, a double click on an empty box filling in the server's time.
QLineEdit* NewVoucherDateBox(QWidget* parent, const QString& objectName);

// The lists a money dialog cannot save without that offer no entry now:
// the departments (when `departments` is given), the persons (named
// `personList`: "收款人员") and the cash and bank accounts; told at opening
// through the dialog's RequiredListGuard.
QList<RequiredList> MoneyDialogEmptyLists(const QComboBox* departments, const QComboBox* persons,
                                          const QString& personList);

// The family's defaults, filled before a dialog shows: the operator's
// departments and the finance persons listed, his department (when listed)
// and his person chosen, the date the server's time.  A failing read is
// logged under the form's name.
void PrepareVoucherBoxes(ModuleForm* form, QComboBox* departments, QComboBox* persons, QLineEdit* date);

// Shows a voucher dialog gathering only, modally over the active window, and
// returns its checked input; none when it was closed unsaved.  The dialog
// frees itself when it closes.
std::optional<MoneyVoucherInput> GatherVoucherInput(TFrmMoneyVoucher* dialog);
