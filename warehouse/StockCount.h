#pragma once

#include "core/CellChanges.h"
#include "core/SqlFilters.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class FilterBuilder;

// What a step of the count or the opening stock reports to its form.
struct CountStep
{
    enum Status { Done, Refused, Failed };
    Status status = Failed;
    QString message;  // a refusal's text
    QSqlError error;  // a failure's database error
    int pdid = 0;
    // refused: the lines another workstation saved since the form read
    // them (message RecordChangedText) or deleted; done: the versions the
    // write left
    CellRows lines;

    bool done() const { return status == Done; }
};

// Stock counts of a store ("盘点", warehouse/sql/0004_stock_counts.sql, 0023, 0025, 0028):
// made by the server, edited in their counted quantities and prices, and
// posted as approved kind-3 documents numbered "PD-" + PDID.  A line's book
// quantity leaves out the pieces on their way out (shown beside it); a typed
// line keeps the difference found against the book its grid showed, and
// the posting books that difference.  Every step is one transaction;
// nothing here shows a message.
namespace StockCounts {

// The count of a store and day: its key (0 when there is none) and flags.
struct CountHeader
{
    int pdid = 0;
    int flags = 0;
    bool posted() const { return flags >= 1; }
};
// Throws QueryError.
CountHeader find(QSqlDatabase db, int store, const QDate& day);

// Makes the count of a store and day (refused before the store's last
// count, and for a day counted already).
CountStep create(QSqlDatabase db, const QString& operatorId, int store, const QDate& day);

// The lines of a count with the panel's conditions (columns a. goods,
// b. lines, each line's version as RowVersion); changed lines only when
// asked.
SqlCondition linesStatement(int pdid, const FilterBuilder& filters, bool changedOnly);

// Takes every line of an open count to the store as it stands (each query
// of the count): book quantity and pieces on their way out again, the
// counted quantity the book plus the difference a typed line found (a typed
// loss the store no longer holds is a line not yet typed again).
CountStep refresh(QSqlDatabase db, int pdid);

// Writes edited counted quantities and prices of an open count; a line
// another workstation saved since the form read it refuses the whole write.
CountStep saveLines(QSqlDatabase db, int pdid, const QList<CellChange>& changes);

// Writes the waiting edits and posts the count's profit and loss, all in one
// transaction; refused for a posted count, for one older than another count
// of its store ("该库房有更晚的盘点（日期）…") and when a loss would leave goods
// that may not go below zero there with fewer pieces than are on their way
// out ("…库存不足，请重新查询后再盘点！"), nothing written.
CountStep post(QSqlDatabase db, int pdid, const QList<CellChange>& changes, const QString& operatorId);

// The count history, newest first; store 0 lists every store.
SqlCondition historyStatement(int store);

} // namespace StockCounts

// A store's opening stock ("期初"): the record P_StoreInit keeps per store,
// its lines edited in the form and posted as one approved in document.
namespace StockOpening {

// The rows of a store's opening record, made on the first reading, each with
// its line's version (RowVersion); its key is every row's PDID.
SqlCondition rowsStatement(const QString& operatorId, int store);

// The form's narrowing: whole values, compared in code (no letter case,
// blanks around ignored); blank filters pass everything.
struct RowFilter
{
    QString selfCode;
    QString goodsName;
    QString model;
    QString goodsState;

    bool accepts(const QString& selfCode, const QString& goodsName, const QString& model,
                 const QString& goodsState) const;
};

// Writes the edited lines and, in the same transaction, replaces what the
// record posted before with its figures now; a line another workstation
// saved since the form read it refuses the whole step, and so does one
// whose goods item was deleted meanwhile (`lines.gone`, GoneRowsText; its
// empty line went with it) and a store deleted meanwhile
// ("该库房已被删除，不能保存期初！").
// It locks the store, the record and the goods items first, in the order
// their deletes do, so that a delete at the same moment waits or is waited
// for and answers in its words.
CountStep save(QSqlDatabase db, int pdid, const QList<CellChange>& changes, const QString& operatorId);

// The words for a failed reading of the rows (rowsStatement): a store
// deleted since it was chosen; empty for any other failure.
QString rowsRefusal(const QSqlError& error);

} // namespace StockOpening

// Goods statistics over the approved documents of a range ("商品统计").
namespace GoodsStatistics {

// The statement with the conditions in their order and the goods state as
// one bound value; per store, or over every store (one row per goods item,
// the stock of every store).
SqlCondition statement(const FilterBuilder& filters, const QString& goodsState, bool perStore);

} // namespace GoodsStatistics
