#pragma once

#include "core/DataScope.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The documents a money voucher of one document settles: how they are read
// (the member's declaration) and the reads themselves.
struct VoucherDocumentSpec
{
    QList<int> kinds;          // InOutType of the documents it settles
    QString outstandingLabel;  // "应收余款：", "应付余款："
    // The partners of the documents, as the member's picker scopes them.
    PartnerKinds partners = PartnerKinds::Any;
    // The documents' read: key (InOutRecnum), number, customer code, user
    // name, partner, department, outstanding amount as text, of rows
    // aliased `a` whose InOutType is one of :kinds and that carry the
    // scope's columns (DepartID, StoreID, ClientID, `ownColumn`), and
    // optionally what it has settled as text, which the save carries to
    // be compared under lock; empty: the stock documents.  A member whose partner is a name
    // (rules.partnerByName) gives it as the user name.
    QString select{};
    // Who entered a document (the own-documents right 104060).
    QString ownColumn = QStringLiteral("ZDMan");
    // The goods a document is offered for, as the text after "select 1
    // from": rows of the goods table aliased `c`, tied to the document `a`.
    QString goodsOf = QStringLiteral("StoreGoodsInOutDetail b join GoodsInfoList c on c.GoodsCode = b.GoodsCode "
                                     "where b.InOutRecnum = a.InOutRecnum");
};

// One document as the voucher shows it; texts trimmed.
struct VoucherDocument
{
    int key = 0;
    QString number;
    QString customCode;
    QString userName;          // also the partner's name of a member whose partner is a name
    int partner = 0;
    int depart = 0;
    QString outstanding;       // as the server's text
    QString settled;           // what it has settled, when the read gives it
};

namespace VoucherDocuments {
// The document of the key among the spec's kinds.  False when there is none
// (`error` left invalid) or the read failed.
bool byKey(QSqlDatabase db, const VoucherDocumentSpec& spec, int key, VoucherDocument& document, QSqlError* error);
// The first document (by key) of the number, in any letter case, where the
// member's picker would offer it: the operator's department, store, partner
// and goods scopes and, with `ownOnly`, the documents `operatorId` entered.
bool byNumber(QSqlDatabase db, const VoucherDocumentSpec& spec, const QString& number, const QString& operatorId,
              bool ownOnly, VoucherDocument& document, QSqlError* error);
} // namespace VoucherDocuments
