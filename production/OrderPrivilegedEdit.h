#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"

#include <QSqlDatabase>
#include <QString>
#include <array>

// What the privileged edit of a printed order writes, as typed.  Figures
// and dates are texts: a figure that is no amount and a date that is no
// date are stored as NULL.  Number, date, store, product and material lines
// are not part of it: they never change here.
struct PrivilegedOrderEdit
{
    int orderKey = 0;
    QString stamp;           // the row's version as loaded (read with the order, or `stampOf`)
    int clientId = 0;        // 0: none
    int departId = 0;        // 0: none
    QString sellMan, massMan, safeMan;
    QString designCode;
    QString madeNumber, madePrice;
    QString beginDate, endDate;
    QString userName, userTele, userAddress, notes;
    // completion group: all written when succEndDate is a date, else all NULL
    QString succEndDate, succEndMan, damaged, succEndNote;
    // cost group: all written when costDate is a date, else all NULL
    QString costDate, costMan;
    std::array<QString, 6> costParts;  // CLCB, GSCB, YSCB, OTCB, OTCB2, OTCB3
    QString costNote;
};

// The privileged edit of a printed order of either kind.  `save` refuses in
// the form's order (quantity, 总负责人, 完工人员 with a completion date, 成本核算员
// with a costing date) and then, in one transaction: locks the order and
// refuses it when its row changed since it was loaded (a payment, receipt,
// completion or another save meanwhile); writes the columns this form edits
// and `DJMoneys` = quantity × price; on an outsourcing order whose amount
// changed, `SYDate` follows whether the paid sum now equals the amount; the
// customer fields and department go to the order's material issues, returns
// and receipts; an outsourcing order's own payments (Journal::DocumentRows)
// follow a changed partner; a changed price reprices the finished goods of the order's
// receipts and their amounts; the order log "特权修改" and the operation log
// row "生产特权修改 单号：" with it.  A failure says "生产特权修改出错！".
class OrderPrivilegedEdit
{
public:
    OrderPrivilegedEdit(QSqlDatabase db, QString operatorId);

    // The version of the order's row now; empty when there is no such order.
    QString stampOf(int orderKey) const;
    StepOutcome save(const PrivilegedOrderEdit& edit);

private:
    QSqlDatabase m_db;
    QString m_operator;
};
