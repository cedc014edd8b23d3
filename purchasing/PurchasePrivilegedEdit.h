#pragma once

#include "core/DocumentStep.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a privileged edit changes on a purchase receipt, return or price
// change in any state: supplier, department, responsible person, contact,
// the pick-up wish with its date and address, remark and the lines' notes.
// Goods, quantities, prices, dates, store and marks stay.
struct PurchaseCorrection
{
    int key = 0;
    QString version;               // the document's version as shown; empty: not compared
    int clientId = 0;
    int departId = 0;          // 0: none
    QString sellMan;
    QString userName, userTele, note;
    bool pickup = false;
    QString pickupDate;        // "yyyy-MM-dd hh:mm"; not a date: none
    QString pickupAddress;
    QStringList lineNotes;     // the lines' notes in their order (MXRecNum); none: kept
};

namespace PurchasePrivilegedEdit {

// In one transaction (CorrectStockDocument): the header, where only bit 1
// of YewuFlag follows the pick-up wish and the pick-up date and address are
// kept only with it; the notes; and, when the supplier changed, the
// document's ledger and journal rows moved to the new one; one log row
// names the document and both suppliers.  Refused: no responsible person
// ("请选择责任人！", field "SellMan"), no supplier ("请选择供应商!",
// "ClientID"), no such document ("该单号不存在！").  A failure says
// "特权修改出错！".
StepOutcome save(QSqlDatabase db, const PurchaseCorrection& c, const QString& operatorId);

} // namespace PurchasePrivilegedEdit
