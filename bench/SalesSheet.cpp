/*
 * Provides the data of the sales import benchmarks and a plain-SQL twin of the import's writes.
 * row() is the one source of content: writeWorkbook() puts its cells into a spreadsheet and
 * documents() turns the same cells into StockDocument values for bareSave(). prepareCompany() has
 * to run first, because the rows refer to its partner, salesperson and goods. clear() removes the
 * written documents so that another run can start.
 */
#include "bench/SalesSheet.h"

#include "bench/BareRoad.h"
#include "core/SheetImport.h"
#include "core/Transaction.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "sales/SalesImport.h"
#include "sales/SalesKinds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace SalesSheet {

bool run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    return false;
}

bool prepareCompany(QSqlDatabase& db, int goods)
{
    // The order matters: the receipt is inserted open, then gets its lines, and only then its
    // flags and dates. That update has no where clause, so it expects this receipt to be the
    // table's only document.
    return run(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)"))
        && run(db, QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                  "overriding system value values (1, 'C1', '城市园林', 1)"))
        && run(db, QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) "
                                  "values ('P01', '王销售', 2, 1)"))
        && run(db, QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, SalePrice) "
                                  "overriding system value select 100000 + g, 'SG' || g, '雕像' || g, '件', 1600 "
                                  "from generate_series(1, %1) g").arg(goods))
        && run(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) "
                                  "values (0, 0, 1, 'R1')"))
        && run(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice) select a.InOutRecnum, 100000 + g, '成品', 1000000, 10 "
                                  "from StoreGoodsInOut a, generate_series(1, %1) g").arg(goods))
        && run(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, PrintDate = localtimestamp, "
                                  "CheckDate = localtimestamp"))
        && run(db, QStringLiteral("insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SetValue) "
                                  "select 2, 1, 100000 + g, 5 from generate_series(1, %1) g").arg(goods));
}

QStringList row(int r, int goods)
{
    QStringList cells(17);
    // Five rows share a number: rows 0 to 4 give D00001, row 5 gives D00002.
    cells[0] = QStringLiteral("D%1").arg(r / LinesPerDocument + 1, 5, 10, QLatin1Char('0'));
    cells[1] = QStringLiteral("2026-12-01 10:00");
    cells[2] = QStringLiteral("C1");
    cells[9] = QStringLiteral("P01");
    cells[11] = QStringLiteral("SG%1").arg(r % goods + 1);
    cells[12] = QStringLiteral("1");
    cells[13] = QStringLiteral("1280");
    return cells;
}

bool writeWorkbook(const QString& path, int rows, int goods)
{
    SpreadsheetWriter book(path, QStringLiteral("销售"));
    const QList<ImportField> fields = SalesImport::fields();
    for (int c = 0; c < fields.size(); ++c)
        book.writeText(0, c, fields[c].caption);
    for (int r = 0; r < rows; ++r) {
        // Sheet row 0 holds the captions, so data row r lands on r + 1. Empty cells are not
        // written.
        const QStringList cells = row(r, goods);
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                book.writeText(r + 1, c, cells[c]);
    }
    return book.close();
}

QList<StockDocument> documents(int rows, int goods)
{
    QList<StockDocument> docs;
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = row(r, goods);
        // Row 0 always opens a document, so docs.last() below is valid. Twelve rows give three
        // documents, the last with two lines.
        if (r % LinesPerDocument == 0) {
            StockDocument doc;
            doc.storeId = 1;
            doc.clientId = 1;
            doc.sellMan = cells[9];
            doc.note = cells[0];
            docs << doc;
        }
        DocumentLine l;
        // The same goods as row()'s code: row 0 gives 100001, which prepareCompany() names SG1.
        l.goodsCode = 100000 + r % goods + 1;
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(cells[12]);
        l.salePrice = *Decimal4::parse(cells[13]);
        // The commission worked out beforehand: 5 % of 1280 for one piece.
        l.extra.insert(QStringLiteral("TcMoney"), QStringLiteral("64"));
        docs.last().lines << l;
    }
    return docs;
}

bool bareSave(QSqlDatabase& db, const QList<StockDocument>& docs)
{
    const BareRoad::Road road{sdSalesIssue, QStringLiteral("销售货款"), true};
    // 250 documents are committed as 100, 100 and 50. A failure abandons its own batch, while
    // earlier ones stay committed.
    for (qsizetype first = 0; first < docs.size(); first += DocumentsPerCommit) {
        Transaction tx(db);
        bool ok = tx.isActive();
        for (qsizetype d = first; ok && d < std::min(docs.size(), first + DocumentsPerCommit); ++d) {
            int key = 0;
            ok = BareRoad::save(db, docs[d], QStringLiteral("ADMIN"), 7, &key, road) == BareRoad::Outcome::Done;
        }
        if (!ok || !tx.commit())
            return false;
    }
    return true;
}

bool clear(QSqlDatabase& db)
{
    // PostgreSQL refuses vacuum inside a transaction block, so this must not be called within one.
    return run(db, QStringLiteral("delete from StoreGoodsInOut where InOutType = 16"))
        && run(db, QStringLiteral("vacuum analyze StoreGoodsInOut, StoreGoodsInOutDetail, StoreGoodsShu"));
}

} // namespace SalesSheet
