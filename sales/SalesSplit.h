#pragma once

#include "core/DocumentStep.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One of the two documents a batch split writes: its store, delivery and
// installation wishes with their dates ("yyyy-MM-dd hh:mm"; not a date:
// none) and its remark.
struct SplitPiece
{
    int storeId = 0;
    bool delivery = false;
    QString deliveryDate;
    bool installation = false;
    QString installationDate;
    QString note;
};

// A batch split of a printed, unapproved sales document: what goes now (the
// batch piece) and what stays (the remainder), by line.
struct SplitRequest
{
    int key = 0;               // the source
    SplitPiece batch, remainder;
    QStringList quantities;    // 本次分批数量 of each line in the lines' order (MXRecNum), as typed; blank: 0
    QStringList notes;         // the lines' notes in that order, as the pieces take them
};

namespace SalesSplit {

// The number the pieces of a document are numbered under: its number up to
// the first "-" (the whole number when there is none).
QString pieceBase(const QString& number);

// In one transaction, after the source is re-read under lock: the source
// gets bits 8 and 16 and keeps everything else; two new sales documents
// copy its header, print columns and partner with their own store, wishes,
// dates and remark and carry its bits plus 64 (never 32): the batch piece
// with the lines of a batch quantity above 0 and the remainder with the
// rest, the batch's amount Σ quantity × price and the remainder's the
// source's DJMoneys less it (an overall discount stays with the remainder);
// no commission, money received or ledger rows.  The pieces are base-(n+1)
// and base-(n+2), n the highest numeric suffix of the base's pieces.  One
// log row "执行分批 销售单号：" + number.
// Refused: "请选择本次库房！" (field "StoreID"), "请选择剩余库房！" ("StoreID2"),
// a line's quantity not a number, below 0 or above the line's (named by its
// row), "本次分批数量不能为0！", "该单已审核，不能再分批操作!", a source no longer
// printed and open or split already ("该单号不存在或已经分批！").  Done: key
// and number are the batch piece's, inKey the remainder's, the message
// "分批成功!新单号：" + both numbers.  A failure says "分批出错！".
StepOutcome split(QSqlDatabase db, const SplitRequest& r, const QString& operatorId);

} // namespace SalesSplit
