#pragma once

#include "core/DocumentStep.h"
#include "masterdata/MoneyVoucherService.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Subcontracting a service order: the agreed work of an outside firm
// (WtDanwei, WtDate, WtMan, WtNote, WtMoneys) and the payments to it, each
// one journal row of kind 21 numbered in series 27.  What is owed
// (WtQKMoney) and the settled mark (WtSYDate, WtSYMan: set exactly when
// nothing is owed) follow from WtMoneys and WtFkMoneys after every write, by
// the server's subcontract_settle.

// The payment's member of the money voucher family (print kind 32, "分包付款单").
// A payment gathered by the subcontract order (`fixedAmount`) leaves
// WtFkMoneys to the order's save, which adds it; any other raises it and
// settles.  Both lock the order, set WtNextDate to 下次付款日期 or NULL and
// add the change-log row "分包付款 金额：" + amount (SFlag 0; its failure is
// logged and passed over).  An order gone refuses the payment.
MoneyVoucherMember SubcontractPaymentMember(bool fixedAmount);

// What the subcontract order form saves.
struct SubcontractOrder
{
    int fixNum = 0;
    QString fixCode;
    QDateTime date;                    // 分包日期
    QString man;                       // 分包人员's code
    QString note;
    std::optional<Decimal4> amount;    // 分包金额; none: NULL
    Decimal4 paidNow;                  // 本次付款
    QString subcontractor;             // 分包单位, typed or picked
    int subcontractorId = 0;           // the listed partner picked; 0: typed freely
    QString version;                   // SubcontractVersion as read; empty: not compared
};

// The version of the order's subcontract columns (empty when there is none).
QString SubcontractVersion(QSqlDatabase db, int fixNum);

// The subcontract order's save in one transaction: the order locked and
// refused when its subcontract changed since it was read (RecordChangedText);
// the payment gathered for the amount paid now written (journal row, number,
// change-log row; `paymentResult` its row and rendered voucher when printing);
// P_RepFixRepInfoFenbao; another 分包单位 takes the order's payments with it
// (its kind-21 journal rows name the new firm: its id, NULL when typed
// freely, and its name; WtFkMoneys stays on the order).  A failure anywhere
// leaves nothing behind.
StepOutcome SaveSubcontract(QSqlDatabase db, const QString& operatorId, const QString& terminal,
                            const SubcontractOrder& order, const std::optional<MoneyVoucherInput>& payment,
                            MoneyVoucherResult* paymentResult = nullptr);
