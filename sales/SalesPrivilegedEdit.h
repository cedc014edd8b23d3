#pragma once

#include "core/DocumentStep.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a privileged edit changes on a sales document or return in any
// state: the header's partner, department, salespersons, customer contact,
// delivery and installation wishes, invoice, received amount, introducer,
// remark, and the lines' notes.  Goods, quantities, prices, dates, store
// and marks stay.
struct SalesCorrection
{
    int key = 0;
    QString version;               // the document's version as shown; empty: not compared
    int clientId = 0;
    int departId = 0;              // 0: none
    QString sellMan;
    QString sellMan2;              // empty: none
    QString userName, userTele, userAddress, invoice, introducer, note;
    bool delivery = false;
    QString deliveryDate;          // "yyyy-MM-dd hh:mm"; not a date: none
    bool installation = false;
    QString installationDate;
    QString received;              // not a number (or blank): the lines' total
    QStringList lineNotes;         // the lines' notes in their order (MXRecNum); none: kept
};

namespace SalesPrivilegedEdit {

// The lines' total Σ quantity × price, each product at four places (what a
// blank received amount stores).
QString lineTotal(QSqlDatabase db, int key);

// In one transaction: the header (only bits 1 and 2 of YewuFlag follow the
// two wishes, every other bit stays; a date only with its wish), the lines'
// notes, and, when the partner changed, the document's partner ledger and
// journal rows moved to the new partner; one log row names the document and
// both partners.  Refused: no salesperson ("请选择销售人员!", field
// "SellMan"), no partner ("请选择门店!", "ClientID"), no such sales document
// or return ("该单号不存在！").  A failure says "特权修改出错！".
StepOutcome save(QSqlDatabase db, const SalesCorrection& c, const QString& operatorId);

} // namespace SalesPrivilegedEdit
