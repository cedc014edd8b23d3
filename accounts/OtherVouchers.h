#pragma once

#include "core/MoneyVoucher.h"
#include "masterdata/Journal.h"

#include <QSqlDatabase>
#include <QString>

// The other receipt and the payment: money received or paid for no stock
// document, one journal row each, from the menu (kind 100) or from the money
// step of an accounts document (kinds 2, 3 and 4, read from qtsk).  The two
// are twins; this is everything in which they differ.
struct OtherVoucherTwin
{
    bool payment = false;           // SyInout 1
    QString formName;               // the form's class name
    QString caption;                // with a source
    QString freeCaption;            // a free entry
    QString word;                   // 收银 / 付款 in the labels
    QString departMessage;          // the first check
    QString defaultNote;            // ComeNote without note and 摘要
    bool summaryHoldsNote = false;  // the note starts in 摘要 (the receipt)
    int printKind = 14;
    QString templateName;
    QList<int> personKinds;         // source kinds naming a person (kind 2 names a partner)
    // the operation log
    QString logModuleWithSource;
    QString enterFree, enterWithSource, exitFree, exitWithSource;
};

namespace OtherVouchers {

const OtherVoucherTwin& receipt();
const OtherVoucherTwin& payment();
const OtherVoucherTwin& twinOf(bool payment);

// The accounts document a voucher is for: its code, the partner's name (kind
// 2) or the person's (the twin's person kinds), and its department.  A key
// that names nothing gives an empty source.
struct Source
{
    QString code;
    QString userName;
    int departId = 0;
};
bool readSource(QSqlDatabase db, const OtherVoucherTwin& twin, int kind, int key, Source& source,
                QSqlError* error = nullptr);

// The row of checked input inside the caller's transaction: the journal row
// and its number and, when printing, the print counter and the rendered
// voucher.  It opens no transaction: a failure makes the caller roll back.
MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input);

} // namespace OtherVouchers
