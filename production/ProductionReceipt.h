#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// What one receipt or conversion on an order takes.
struct ReceiptEntry
{
    int orderKey = 0;
    QString goodsState = QStringLiteral("成品");  // "成品" or "半成品" (a receipt's)
    QDateTime date;                              // invalid: the server's time
    QString sellMan;                             // 责任人
    Decimal4 quantity;
    QString note;
};

// Goods made on an order taken into stock: a receipt of finished or
// semi-finished goods, and the conversion of semi-finished goods into
// finished ones.  Each is one transaction on the order locked `for update`:
// the number is the order's next sub-number (the receipt kind's numbering
// hook, taken inside the save, so two workstations on one order get
// different numbers and the second waits only for the first one's commit),
// one production receipt document
// (kind 20, written printed and approved) through the stock document
// service, and the order's counter raised by the exact quantity.  The order
// log entry and the operation log row follow the commit.
class ProductionReceipt
{
public:
    // departScope: the operator's department scope over the alias d (the
    // document names the order's department only within it); empty: any.
    ProductionReceipt(QSqlDatabase db, QString operatorId, QString departScope = {});
    static ProductionReceipt ofLogin();

    // Whether a finished receipt of the quantity takes the received total
    // past the quantity made (the form asks before receiving).
    bool exceedsOrder(int orderKey, Decimal4 quantity) const;

    // A receipt: finished goods at the order's price raise SuccNumber,
    // semi-finished goods at price 0 raise BanCengNumber.  The number in
    // `number`.
    StepOutcome receive(const ReceiptEntry& entry);
    // A conversion: lines (product, "半成品", −q, 0) and (product, "成品", +q,
    // price); SuccNumber + q, BanCengNumber − q; more than the order holds
    // semi-finished is refused ("已入半成品数量不足，请重新核对！").
    StepOutcome convert(const ReceiptEntry& entry);

private:
    StepOutcome write(const ReceiptEntry& entry, bool conversion);

    QSqlDatabase m_db;
    QString m_operator;
    QString m_departScope;
};
