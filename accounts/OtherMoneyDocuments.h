#pragma once

#include "core/MoneyVoucher.h"
#include "core/RecordVersion.h"
#include "core/RegisterBook.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The accounts' own documents in qtsk: one table, four kinds by InOutType.

// The values of InOutType.
enum TQtskType : int {
    qtOtherIncome = 0,
    qtOtherExpense = 1,
    qtExpenseApplication = 2,
    qtReimbursement = 3,
};

// The bits of InOutFlags.
enum TQtskStateFlag : int {
    qsPrinted = 1,
    qsChecked = 2,
    qsRedReversed = 4,  // on the reversed document and on its "-HC" copy
};

struct QtskKind
{
    TQtskType type;
    QString caption;
    int series;        // numbering series (TXuhaoNo)
    int itemList;      // the dictionary list of SKtite
    int journalKind;   // SyType of the journal row its money writes
    bool payment;      // the journal row pays (SyInout 1) or receives (0)
};
const QtskKind& QtskKindOf(TQtskType type);

// The list's state texts of the row under `alias`: 未打印/已打印 followed
// by 未审核/已审核, and "红冲单" for a reversed document or copy (else NULL).
QString QtskStateNameSql(const QString& alias);
QString QtskReversedNameSql(const QString& alias);

// The list and dialog of one kind of qtsk document: other income and other
// expense are twins, expense applications and reimbursements their
// siblings; this is everything in which the four differ.
struct OtherMoneyTwin
{
    TQtskType type;
    QString caption;        // 其他收入 / 其他费用 / 费用申请 / 费用报销: also the log module
    QString formName;       // the list's class name
    int rightsBase;         // the menu right; +1 … +6 add … reverse
    QString layoutName;     // "qtsr" / "qtfee" / "FeeShenqing" / "FeeBaoxiao"
    QString templateName;
    QString word;           // 收款 / 付款: the money's way (方式, the dialog's 单号, journal notes)
    QString docWord;        // 收款 / 付款 / 申请 / 报销: 内容, 金额, 日期 and the list's 单号
    QString itemCaption;    // 收款名称 / 费用名称 / 申请名称 / 报销名称
    QString itemMissing, amountWrong, methodMissing;
    QString checkNote, reverseNote;  // the journal dialog's note
    // The journal dialog closed without saving, and whether it is told as
    // an error.
    QString moneyCancelled;
    bool cancelledIsError;
    QString dateCaption;     // the list's first date kind and date column: 制单日期 / 申请日期 / 报销日期
    QString sellManCaption;  // who SellMan is: 经办人 / 申请人 / 报销人
    QString zdManCaption;    // who ZDMan is: 收款人 / 付款人 / 经办人
    bool documentType;       // 单据类型 (Danjutype) in the dialog, the filters and the columns
    // ZDMan is the 经办人 (applications, reimbursements): required, the
    // operator preselected, a typed name that is no entry stores the
    // operator.  Otherwise SellMan is the 经办人 (the operator preselected)
    // and ZDMan optional, a typed name that is no entry refused.
    bool operatorHandles;
    int settleParameter;     // the system parameter that hands the money to the journal
    // Reimbursements: 抵扣申请 (DikouMoneys) sets part of the claim against
    // the person's applications and only 实报金额 (SjbxMoneys) is paid.
    bool offsets;

    const QtskKind& kind() const { return QtskKindOf(type); }
    int reverseRight() const { return rightsBase + 6; }
    // The column of the amount the check pays (the reversal its negation).
    QString paidColumn() const { return offsets ? QStringLiteral("SjbxMoneys") : QStringLiteral("SKMoneys"); }
};
const OtherMoneyTwin& OtherIncomeTwin();
const OtherMoneyTwin& OtherExpenseTwin();
const OtherMoneyTwin& ExpenseApplicationTwin();
const OtherMoneyTwin& ReimbursementTwin();

namespace OtherMoneyDocuments {

inline const QString NotPrinted = QStringLiteral("该单未打印!");
inline const QString AlreadyChecked = QStringLiteral("该单已审核，不需再审核!");
inline const QString NotChecked = QStringLiteral("该单未审核，可以直接删除!");
inline const QString AlreadyReversed = QStringLiteral("该单已经是红冲单据!");
inline const QString ReverseFailed = QStringLiteral("红冲出错！");

// The register's rules of the twin: numbering, print marks (bit 1,
// PrintMan, PrintNum, PrintDate, the log row) and pages, the check and the
// delete's refusal.  `operatorId` empty: the operator logged in at the step.
RegisterTraits traits(const OtherMoneyTwin& twin, const QString& operatorId = {});
// The list's statement, ending inside its WHERE (alias a), with the names
// it looks up and the record's version.
QString listSelect(const OtherMoneyTwin& twin);
// The print's one row: the document with its names, the company's name
// and telephone.
RenderedReport render(QSqlDatabase db, const OtherMoneyTwin& twin, int key);

// The state as stored now, before any dialog: empty when the step may go
// on, else its refusal.
QString checkRefusal(QSqlDatabase db, int key, QSqlError* error = nullptr);
QString reverseRefusal(QSqlDatabase db, int key, QSqlError* error = nullptr);

// The check in one transaction: the state re-read under a row lock, bit 2,
// CheckMan and CheckDate, the journal row of `money` (none: no row), the
// log row.
StepOutcome check(QSqlDatabase db, const OtherMoneyTwin& twin, const QString& operatorId, const ShownRecord& shown,
                  const std::optional<MoneyVoucherInput>& money);
// The red reversal in one transaction: the state re-read under a row lock,
// bit 4 on the document, its copy (code + "-HC", the amounts negated, the
// operator as ZDMan, state 7, no print data), the journal row of `money`
// for the copy, the log row.  Done: `key` is the copy's.
StepOutcome reverse(QSqlDatabase db, const OtherMoneyTwin& twin, const QString& operatorId, const ShownRecord& shown,
                    const std::optional<MoneyVoucherInput>& money);

// 实报金额 of a reimbursement, computed here alone: 0, plus the claim and
// minus the offset each when it is a currency text (a negative keeps its
// sign), at four places; NULL when it comes to 0.  The save stores this
// figure, never the box that shows it, so that what is paid is what was
// claimed less the offset to the last place.
QVariant actualReimbursed(const QString& claim, const QString& offset);
// 实报金额 as the dialog shows it, computed or stored: "%0.2f", empty for
// NULL or 0.
QString actualReimbursedText(const QVariant& actual);
// A money box's text as stored: its number, or NULL when it is no
// currency text.
QVariant amountValue(const QString& text);

} // namespace OtherMoneyDocuments
