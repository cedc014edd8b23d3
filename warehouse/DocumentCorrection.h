#pragma once

#include "core/DocumentStep.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a privileged edit writes on one stored trade document in any state:
// the member's header assignments, the lines' notes, and the partner.
// Goods, quantities, prices, store and marks are never touched.
struct HeaderCorrection
{
    int key = 0;
    QString version;           // the document's version as shown (RowVersion); empty: not compared
    QList<int> kinds;          // the kinds the edit may reach
    int clientId = 0;          // the partner after the edit
    QString assignments;       // program text "SellMan = :sellMan, …" (ClientID is the service's)
    QVariantMap values;        // bound at the assignments' placeholders
    QStringList lineNotes;     // the lines' notes in their order (MXRecNum); none: kept
    QString logModule;         // the log row's module
    QString logText;           // %1 the number, %2 and %3 the old and new partner's names
};

// In one transaction: the document re-read under lock (not of the kinds:
// refused "该单号不存在！"; a split source: refused as `SupersededRefusal`;
// one changed since `version` was shown: RecordChangedText; a split piece
// moved to another partner: `SplitPiecePartnerRefusal`; one whose open job
// (on its way, a delivery job or installation order open) went by a wish the assignments take away:
// `OnItsWayRefusal`,
// nothing written), the header, the
// notes (the n-th to the n-th line),
// and, when the partner changed, the document's partner ledger and journal
// rows moved to the new one; one log row naming both partners.  A failure
// says "特权修改出错！".
StepOutcome CorrectStockDocument(QSqlDatabase db, const HeaderCorrection& c, const QString& operatorId);

// Bound values: a trimmed text, NULL when blank; a "yyyy-MM-dd hh:mm" date
// when wanted and valid, else NULL (timestamps travel as text).
QVariant CorrectionText(const QString& text);
QVariant CorrectionDate(bool wanted, const QString& text);
