/*
 * Fills PostgreSQL databases with a trading company's test data through libpq. GenerateStockData
 * creates the database from the template, builds goods, partners, stock documents and orders as
 * COPY text in memory, and loads them in one transaction with the stock triggers off. It then
 * rebuilds the balances and adds the remaining tables with inserts over generate_series. Last come
 * the Add functions, each on a connection of its own. The order is part of the design, since later
 * inserts look up departments, employees, goods and customers made earlier. Errors are logged
 * where they occur and passed up as false.
 */
#include "bench/StockData.h"

#include "bench/ProductionData.h"
#include "db/TestCluster.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <libpq-fe.h>
#include <algorithm>
#include <random>

namespace {

// One libpq connection to a database of the test cluster.
class StockConnection
{
public:
    // A failed connection is logged and the object still gets built, so callers must test ok()
    // before using it.
    StockConnection(const QString& socketFolder, const QString& database, QTextStream& log)
        : m_log(log)
    {
        // These byte arrays must stay alive until PQconnectdbParams returns, because `values`
        // holds only pointers into them.
        const QByteArray host = socketFolder.toUtf8();
        const QByteArray name = database.toUtf8();
        const QByteArray user = TestCluster::Role.toUtf8();
        const char* keys[] = {"host", "dbname", "user", "client_encoding", nullptr};
        const char* values[] = {host.constData(), name.constData(), user.constData(), "UTF8", nullptr};
        // The last argument, 0, makes libpq take the database name literally instead of expanding
        // it as a connection string.
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            m_log << "connect " << database << ": " << PQerrorMessage(m_conn) << Qt::endl;
    }
    // libpq wants PQfinish for a connection that failed to open as well, so there is no test here.
    // Closing also makes the server roll back a transaction left open, which is how several
    // functions below undo their work when a statement fails.
    ~StockConnection() { PQfinish(m_conn); }
    // A copy would close the same connection a second time.
    StockConnection(const StockConnection&) = delete;
    StockConnection& operator=(const StockConnection&) = delete;

    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }

    bool exec(const QByteArray& sql)
    {
        PGresult* r = PQexec(m_conn, sql.constData());
        const ExecStatusType status = PQresultStatus(r);
        // Both results are successes: most statements return no rows, but some sent through here
        // are selects run for their effect, such as setval().
        const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!good)
            m_log << sql << ": " << PQerrorMessage(m_conn) << Qt::endl;
        PQclear(r);
        return good;
    }

    // The first column of the first row, empty when none.
    QByteArray value(const QByteArray& sql)
    {
        // An SQL null also comes back as an empty value, and so does a failed query, which is
        // logged. Callers that use toInt() therefore see 0 in all these cases.
        PGresult* r = PQexec(m_conn, sql.constData());
        QByteArray v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            v = PQgetvalue(r, 0, 0);
        else if (PQresultStatus(r) != PGRES_TUPLES_OK)
            m_log << sql << ": " << PQerrorMessage(m_conn) << Qt::endl;
        PQclear(r);
        return v;
    }

    QByteArray identifier(const QString& name)
    {
        const QByteArray utf8 = name.toUtf8();
        // The quoted text is allocated by libpq: it is copied into the result and has to be
        // released with PQfreemem. Quoting keeps upper case and special characters in a database
        // name intact.
        char* quoted = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
        const QByteArray result(quoted);
        PQfreemem(quoted);
        return result;
    }

    // COPY of rows in text format (fields split by tabs, \N for null).
    bool copy(const QByteArray& tableAndColumns, const QByteArray& rows)
    {
        const QByteArray sql = "copy " + tableAndColumns + " from stdin";
        PGresult* start = PQexec(m_conn, sql.constData());
        // The server must answer that it is ready to receive. Anything else, such as an unknown
        // column, ends the call before data is sent.
        const bool started = PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        if (!started) {
            m_log << sql << ": " << PQerrorMessage(m_conn) << Qt::endl;
            return false;
        }
        // The data goes out in pieces of 1 MiB, because PQputCopyData takes an int length while
        // the text may be larger than an int can count. A piece may end in the middle of a row,
        // since the server reads the pieces as one stream.
        constexpr qsizetype Chunk = 1 << 20;
        for (qsizetype at = 0; at < rows.size(); at += Chunk) {
            const int n = int(std::min(Chunk, rows.size() - at));
            if (PQputCopyData(m_conn, rows.constData() + at, n) != 1) {
                m_log << "copy " << tableAndColumns << ": " << PQerrorMessage(m_conn) << Qt::endl;
                return false;
            }
        }
        // The null message ends the copy normally; a text here would make the server reject it.
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            return false;
        bool good = true;
        // Errors in the rows, such as a duplicate key or a bad number, are reported only now. The
        // loop reads on until null even after an error, because libpq accepts no new command
        // before that.
        while (PGresult* r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                m_log << "copy " << tableAndColumns << ": " << PQerrorMessage(m_conn) << Qt::endl;
                good = false;
            }
            PQclear(r);
        }
        return good;
    }

private:
    // Owned by this object and closed in its destructor.
    PGconn* m_conn = nullptr;
    // Kept by reference: the stream must outlive the connection.
    QTextStream& m_log;
};

// Builds the text of COPY rows.
class CopyRows
{
public:
    // Adds one field. The text goes in unescaped, so a value must not hold a tab, a line break or
    // a backslash, which the COPY text format would read as structure.
    CopyRows& operator<<(const QByteArray& text)
    {
        sep();
        m_data += text;
        return *this;
    }
    CopyRows& operator<<(const QString& text) { return *this << text.toUtf8(); }
    CopyRows& operator<<(const char* text) { return *this << QByteArray(text); }
    CopyRows& operator<<(qint64 n) { return *this << QByteArray::number(n); }
    // Has its own overload so that a plain int matches exactly and the call is not ambiguous.
    CopyRows& operator<<(int n) { return *this << QByteArray::number(n); }
    CopyRows& money(qint64 hundredths)
    {
        // The sign is written separately because integer division would lose it for small amounts:
        // -5 divided by 100 is 0, yet the result has to be "-0.05". 12345 gives "123.45".
        const qint64 size = hundredths < 0 ? -hundredths : hundredths;
        return *this << ((hundredths < 0 ? "-" : "") + QByteArray::number(size / 100) + '.'
                         + QByteArray::number(size % 100).rightJustified(2, '0'));
    }
    CopyRows& null()
    {
        sep();
        // Differs from an empty field, which COPY would load as an empty string or reject for a
        // number or a date.
        m_data += "\\N";
        return *this;
    }
    void endRow()
    {
        m_data += '\n';
        // The next field starts a line and so gets no tab in front of it.
        m_first = true;
    }
    const QByteArray& data() const { return m_data; }

private:
    void sep()
    {
        // Tabs go in front of fields, not behind them, so a row never ends in a tab, which COPY
        // would count as one more, empty column.
        if (!m_first)
            m_data += '\t';
        m_first = false;
    }
    QByteArray m_data;
    bool m_first = true;
};

// The positions matter: stock lines take the first for 85 in 100, the second for 10 and the third
// for 5, while orders use only the first and the third.
const char* const States[] = {"成品", "半成品", "样品"};
// Materials and Subjects have eight entries each, and the code below indexes them with % 8. A
// change in length needs the same change there.
const char* const Materials[] = {"汉白玉", "青铜", "花岗岩", "树脂", "砂岩", "木雕", "不锈钢", "玻璃钢"};
const char* const Subjects[] = {"人物像", "动物", "抽象", "浮雕", "园林小品", "胸像", "喷泉", "纪念碑"};

// Replaces the database: one that already has this name is dropped with its data, and "force" ends
// the sessions still connected to it.
bool createDatabase(const QString& socketFolder, const QString& database, QTextStream& log)
{
    // Connects to the maintenance database, because PostgreSQL cannot drop the database a session
    // is connected to.
    StockConnection admin(socketFolder, QStringLiteral("postgres"), log);
    if (!admin.ok())
        return false;
    const QByteArray name = admin.identifier(database);
    return admin.exec("drop database if exists " + name + " with (force)")
           && admin.exec("create database " + name + " template " + admin.identifier(TestCluster::TemplateDatabase));
}
// Plans and orders (kinds 0, 1, 2 numbered in their series), about two in
// three approved with part of their lines shipped, the rest open; and the
// sales settings: quotations per partner and goods, promotions and
// commission rates per goods or catalog node.
struct OrderRows
{
    CopyRows headers, lines, settings;
    // The last number given out per kind, indexed by the kind. GenerateStockData stores each plus
    // one as the number its series continues with.
    int numbers[3] = {0, 0, 0};
};

// `pick(n)` returns 0 to n - 1 and needs a positive n. `price` is indexed by goods code from 1, in
// hundredths, and `nodes` must not be empty if there are settings. Each call advances the caller's
// generator, so adding or moving a pick changes all the data drawn after it.
template <typename Pick>
OrderRows makeOrders(const StockDataSize& size, const QList<qint64>& price, const QList<int>& nodes, Pick pick)
{
    OrderRows out;
    const QByteArray prefixes[] = {"CJ", "XD", "SJ"};
    const QDateTime end = QDateTime::currentDateTime();
    qint64 lineKey = 0;
    for (int o = 1; o <= size.orders; ++o) {
        const int r = pick(10);
        // Of ten, four are kind 1, four kind 0 and two kind 2.
        const int kind = r < 4 ? 1 : r < 8 ? 0 : 2;
        const bool approved = pick(3) != 0;
        // An approved order is always printed as well, and so is every order of kind 2. Of the
        // others, half are.
        const bool printed = kind == 2 || approved || pick(2) == 0;
        // Bit 1 marks kind 1, bit 2 printed, bit 4 approved. An approved order of kind 1 has 7,
        // one of kind 0 has 6, and an unprinted one of kind 0 has 0.
        const int flags = (kind == 1 ? 1 : 0) | (printed ? 2 : 0) | (approved ? 4 : 0);
        const QByteArray date =
            end.addSecs(-qint64(pick(365 * 24 * 3600))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        qint64 total = 0;
        for (int i = 0; i < 5; ++i) {
            const int g = 1 + pick(size.goods);
            const int amount = 1 + pick(20);
            // Kind 0 is priced at 60 % of the sale price, the same share as the goods' purchase
            // price: 10000 gives 6000.
            const qint64 unit = kind == 0 ? price[g] * 6 / 10 : price[g];
            total += amount * unit;
            out.lines << ++lineKey << o << g << States[pick(10) < 8 ? 0 : 2] << amount;
            out.lines.money(unit);
            // On an approved order about half of the lines get a shipped amount from 0 up to the
            // full amount; the others stay null, like those of open orders.
            if (approved && pick(2) == 0)
                out.lines << pick(amount + 1);
            else
                out.lines.null();
            out.lines.endRow();
        }
        // The numbers run separately per kind, with the prefix and eight digits: the first of kind
        // 0 is CJ00000001. The fields must follow the column list of the OrderInOut copy exactly,
        // because COPY assigns them by position.
        out.headers << o << prefixes[kind] + QByteArray::number(++out.numbers[kind]).rightJustified(8, '0') << kind
                    << flags << date << 1 + pick(size.stores);
        // Kind 2 has no partner. Both branches add exactly one field, which keeps the columns
        // after it aligned.
        if (kind == 2)
            out.headers.null();
        else
            out.headers << 1 + pick(size.partners);
        out.headers << QStringLiteral("P%1").arg(1 + pick(30), 3, 10, QLatin1Char('0')) << "admin";
        out.headers.money(total);
        // Printer, date and count are either all set or all null, three fields in each case.
        if (printed)
            out.headers << "admin" << date << 1;
        else
            out.headers.null().null().null();
        if (approved)
            out.headers << "admin" << date;
        else
            out.headers.null().null();
        out.headers.endRow();
    }
    for (int s = 1; s <= size.settings; ++s) {
        // The class goes round by number: setting 1 has class 1, setting 2 class 2, setting 3
        // class 0.
        const int setClass = s % 3;
        const int g = 1 + pick(size.goods);
        out.settings << s << setClass << 1 + pick(size.partners);
        // A setting applies either to one item or to a catalog node, and the other column is null.
        // Class 0 always names an item, because its value is worked out from that item's price.
        if (setClass != 0 && pick(2) == 0) {
            out.settings.null() << nodes[pick(int(nodes.size()))];
        } else {
            out.settings << g;
            out.settings.null();
        }
        // Class 0 holds a price of 80 to 99 % of the list price, class 1 a value from 70 to 99,
        // class 2 one from 1 to 10.
        if (setClass == 0)
            out.settings.money(price[g] * (80 + pick(20)) / 100);
        else
            out.settings << (setClass == 1 ? 70 + pick(30) : 1 + pick(10));
        if (setClass == 2) {
            out.settings.null().null();
        } else {
            // The period starts today or up to 59 days ago and lasts 30 to 119 days, so some
            // settings have already expired and others still apply. Class 2 has no period.
            const QDate from = end.date().addDays(-pick(60));
            out.settings << from.toString(Qt::ISODate) << from.addDays(30 + pick(90)).toString(Qt::ISODate);
        }
        out.settings.endRow();
    }
    return out;
}
} // namespace

bool StockDatabaseExists(const QString& socketFolder, const QString& database)
{
    // The connection's error goes into a string that is thrown away, because a missing database is
    // an expected answer here. A server that cannot be reached also gives false.
    QString ignored;
    QTextStream log(&ignored);
    StockConnection probe(socketFolder, database, log);
    return probe.ok();
}

// Drops and rebuilds the whole database. At the first failure it returns false and leaves what has
// been committed until then, so a database from a failed run is incomplete. The goods, partners
// and stores in `size` must be at least 1 when there are documents or orders, because their codes
// are drawn from those ranges.
bool GenerateStockData(const QString& socketFolder, const QString& database, const StockDataSize& size,
                       QTextStream& log)
{
    QElapsedTimer timer;
    timer.start();
    if (!createDatabase(socketFolder, database, log))
        return false;
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    // The fixed seed makes the choices repeat from run to run for the same sizes. The dates do not
    // repeat, as they are counted back from the current time.
    std::mt19937 rng(20240611);
    // A plain remainder gives the same numbers with every standard library, which
    // std::uniform_int_distribution does not promise. n = 0 would divide by zero.
    auto pick = [&rng](int n) { return int(rng() % quint32(n)); };

    // Catalog tree: 10 roots, 10 groups under each, 10 leaves under each group.
    CopyRows mulu;
    QList<int> leaves;
    // Keys are given out in tree order: the first root is 1, its first group 2, that group's
    // leaves 3 to 12, the next group 13. The whole tree has 1110 nodes.
    int nextMulu = 1;
    for (int a = 0; a < 10; ++a) {
        const int root = nextMulu++;
        mulu << root << QString::fromUtf8(Materials[a % 8]) + QString::number(a);
        // The path lists the keys from the root down with a comma on both sides of each, so a
        // search for ",2," does not also find 12.
        mulu.null() << QStringLiteral(",%1,").arg(root);
        mulu.endRow();
        for (int b = 0; b < 10; ++b) {
            const int group = nextMulu++;
            mulu << group << QString::fromUtf8(Subjects[b % 8]) + QString::number(b) << root
                 << QStringLiteral(",%1,%2,").arg(root).arg(group);
            mulu.endRow();
            for (int c = 0; c < 10; ++c) {
                const int leaf = nextMulu++;
                mulu << leaf << QStringLiteral("规格%1").arg(c) << group
                     << QStringLiteral(",%1,%2,%3,").arg(root).arg(group).arg(leaf);
                mulu.endRow();
                leaves << leaf;
            }
        }
    }

    // Goods: price in hundredths; one in twenty may go negative.
    CopyRows goods;
    // One entry more than there are goods, so that a goods code indexes its own price; entry 0 is
    // unused.
    QList<qint64> price(size.goods + 1);
    for (int g = 1; g <= size.goods; ++g) {
        // From 50.00 to 5049.99.
        price[g] = 5000 + qint64(pick(500000));
        // The remainders combine materials and subjects into 64 names, and the number at the end
        // makes each name unique.
        goods << g << QStringLiteral("SP%1").arg(g, 6, 10, QLatin1Char('0'))
              << QString::fromUtf8(Materials[g % 8]) + QString::fromUtf8(Subjects[(g / 8) % 8]) + QString::number(g)
              << QStringLiteral("M%1").arg(g % 97) << QStringLiteral("S%1").arg(g % 13) << "件";
        goods.money(price[g] * 6 / 10).money(price[g]);
        // One item in twenty gets flag 2. The goods are dealt to the 1000 leaves in turn, so item
        // 1001 is in the first leaf again.
        goods << (pick(20) == 0 ? 2 : 0) << leaves[(g - 1) % leaves.size()];
        goods.endRow();
    }

    CopyRows partners;
    // Partners and stores get the keys from 1 up without gaps, so that `1 + pick(size)` always
    // names an existing one.
    for (int p = 1; p <= size.partners; ++p) {
        partners << p << QStringLiteral("KH%1").arg(p, 5, 10, QLatin1Char('0')) << QStringLiteral("往来单位%1").arg(p)
                 << pick(3) << QStringLiteral("联系人%1").arg(p % 50) << QStringLiteral("1390000%1").arg(p, 4, 10, QLatin1Char('0'));
        partners.endRow();
    }

    CopyRows stores;
    for (int s = 1; s <= size.stores; ++s) {
        stores << s << QStringLiteral("K%1").arg(s, 2, 10, QLatin1Char('0')) << QStringLiteral("%1号库").arg(s) << 2 << 0;
        stores.endRow();
    }

    // Documents, oldest first over three years up to today.
    const QDateTime end = QDateTime::currentDateTime();
    // Three years of 365 days. The documents are spread evenly over this span by their index.
    const QDateTime start = end.addDays(-3 * 365);
    const qint64 span = start.secsTo(end);
    // Indexed by the kind. Kind 3 is not generated; its place only keeps kind 4 at index 4, here
    // and in `numbers` and `seriesOf`.
    const QByteArray series[] = {"QR", "QC", "DB", "", "ZZ"};
    int numbers[5] = {0, 0, 0, 0, 0};
    CopyRows headers;
    CopyRows lines;
    int headerKey = 0;
    qint64 lineKey = 0;
    for (int d = 0; d < size.documents; ++d) {
        const int r = pick(100);
        // Of a hundred documents, 35 are kind 0, 35 kind 1, 20 kind 2 and 10 kind 4.
        const int kind = r < 35 ? 0 : r < 70 ? 1 : r < 90 ? 2 : 4;
        // The date grows with the index, plus up to an hour at random, so keys and numbers rise
        // roughly with time, as they would in a database in daily use.
        const QDateTime when = start.addSecs(span * d / size.documents + pick(3600));
        // A document counts as recent in the last 30 days or among the last 3 % by index. Half of
        // the recent ones are unapproved, against one in fifty of the older ones.
        const bool recent = when.daysTo(end) < 30 || d >= size.documents * 97 / 100;
        const bool approved = recent ? pick(2) == 0 : pick(50) != 0;
        // 6 is printed (2) and approved (4) together. Of the unapproved, three in ten are printed
        // only and the rest have 0.
        const int flags = approved ? 6 : (pick(10) < 3 ? 2 : 0);
        const QByteArray number = series[kind] + QByteArray::number(++numbers[kind]).rightJustified(8, '0');
        const QByteArray date = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const int store = 1 + pick(size.stores);
        // Kinds 2 and 4 consist of two rows with one number: the first goes out (bit 1), the
        // second comes in.
        const bool twoRows = kind == 2 || kind == 4;
        int otherStore = store;
        // Picks another store, never the same one: with 4 stores and store 3, the sums 3, 4 and 5
        // give 4, 1 and 2. A single store is left out because pick(0) would divide by zero.
        if (kind == 2 && size.stores > 1)
            otherStore = 1 + (store + pick(size.stores - 1)) % size.stores;
        // 0 stands for no partner and is written as null below; that is the case for four
        // documents in ten.
        const int client = pick(10) < 6 ? 1 + pick(size.partners) : 0;

        struct Row { int key; int flags; int store; };
        QList<Row> rows;
        // Braced lists are evaluated from left to right, so the outgoing row always gets the lower
        // key.
        if (twoRows)
            rows = {{++headerKey, flags | 1, store}, {++headerKey, flags, otherStore}};
        else
            rows = {{++headerKey, flags | (kind == 1 ? 1 : 0), store}};
        // Five lines in each of two rows or ten in one: every document has ten lines.
        const int perRow = twoRows ? 5 : 10;
        QList<QList<qint64>> rowMoney;
        QList<int> pickedGoods;
        for (int i = 0; i < perRow; ++i) {
            const double u = double(pick(1000000)) / 1e6;
            // Squaring favours low goods codes: half of the draws fall into the first quarter of
            // the goods, because 0.5 squared is 0.25. As u stays below 1, the code never exceeds
            // size.goods.
            pickedGoods << 1 + int(size.goods * u * u);
        }
        for (int ri = 0; ri < rows.size(); ++ri) {
            const Row& row = rows[ri];
            const bool out = row.flags & 1;
            qint64 total = 0; // in ten-thousandths
            for (int i = 0; i < perRow; ++i) {
                // In kind 4 the incoming row gets goods derived from those of the outgoing row.
                // With 1000 goods, item 5 leads to 1 + 39595 % 1000 = 596. The other kinds use the
                // picked goods as they are.
                const int g = (kind == 4 && !out) ? 1 + (pickedGoods[i] * 7919) % size.goods : pickedGoods[i];
                const int s = pick(100);
                const char* state = States[s < 85 ? 0 : s < 95 ? 1 : 2];
                // Kind 0 brings in 5 to 50 pieces a line, while kind 1 takes out 1 to 10.
                const int amount = kind == 0 ? 5 + pick(46) : kind == 4 ? 1 + pick(5) : 1 + pick(10);
                // The unit price varies from 90 to 110 % of the list price.
                const qint64 unit = price[g] * (90 + pick(21)) / 100;
                // Whole pieces times hundredths gives hundredths, the unit money() expects: 3
                // pieces at 2050 add 6150, that is 61.50.
                total += amount * unit;
                lines << ++lineKey << row.key << g << state << amount;
                lines.money(unit);
                // Only outgoing lines carry a cost price, the goods' purchase price of 60 %.
                if (out)
                    lines.money(price[g] * 6 / 10);
                else
                    lines.null();
                lines.endRow();
            }
            headers << row.key << number << kind << row.flags << date << row.store;
            client > 0 ? headers << client : headers.null();
            headers << QStringLiteral("P%1").arg(1 + pick(30), 3, 10, QLatin1Char('0')) << "admin";
            headers.money(total);
            // The groups for printing and approval are filled from the row's own flags, so that
            // bits and columns agree; the null branches keep the number of fields the same.
            if (row.flags & 2)
                headers << "admin" << date << 1;
            else
                headers.null().null().null();
            if (row.flags & 4)
                headers << "admin" << date;
            else
                headers.null().null();
            headers.endRow();
        }
    }
    // Holds roots, groups and leaves alike, so that a sales setting can apply at any level of the
    // tree.
    QList<int> nodes;
    for (int m = 1; m < nextMulu; ++m)
        nodes << m;
    // Runs after the documents because it draws on from the same generator: `pick` is copied, but
    // it refers to the one `rng`.
    const OrderRows orders = makeOrders(size, price, nodes, pick);
    log << "generated in memory: " << headerKey << " document rows, " << lineKey << " lines, " << size.orders
        << " plans and orders (" << timer.elapsed() / 1000.0 << " s)" << Qt::endl;

    // Loaded with the stock triggers off; the balances are rebuilt after.
    bool good = db.exec("begin")
                && db.exec("alter table StoreGoodsInOut disable trigger user")
                && db.exec("alter table StoreGoodsInOutDetail disable trigger user")
                && db.copy("GoodsMulu (MuluID, MuluName, ParentID, Paths)", mulu.data())
                && db.copy("GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, Style, Unit, BuyPrice, SalePrice, "
                           "GoodsFlag, MuluID)",
                           goods.data())
                && db.copy("ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, Connector, MobilePhone)",
                           partners.data())
                && db.copy("YansecimaKf (StoreID, TypeCode, TypeName, TypeFlags, ZTFlags)", stores.data())
                && db.copy("StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                           "SellMan, ZDMan, DJMoneys, PrintMan, PrintDate, PrintNum, CheckMan, CheckDate)",
                           headers.data())
                && db.copy("StoreGoodsInOutDetail (MXRecNum, InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                           "CBPrice)",
                           lines.data())
                && db.copy("OrderInOut (OrderRecnum, InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                           "SellMan, ZDMan, DJMoneys, PrintMan, PrintDate, PrintNum, CheckMan, CheckDate)",
                           orders.headers.data())
                && db.copy("OrderInOutDetail (MXRecNum, OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice, FHAmount)",
                           orders.lines.data())
                && db.copy("SellTypeSet (SetID, SetClassID, ClientID, GoodsCode, MuluID, SetValue, BeginDate, EndDate)",
                           orders.settings.data())
                && db.exec("alter table StoreGoodsInOut enable trigger user")
                && db.exec("alter table StoreGoodsInOutDetail enable trigger user");
    // Later inserts continue after the loaded keys and numbers.
    const char* const identities[][2] = {{"GoodsMulu", "MuluID"}, {"GoodsInfoList", "GoodsCode"},
                                         {"ClientInfo", "ClientID"}, {"YansecimaKf", "StoreID"},
                                         {"StoreGoodsInOut", "InOutRecnum"}, {"StoreGoodsInOutDetail", "MXRecNum"},
                                         {"OrderInOut", "OrderRecnum"}, {"OrderInOutDetail", "MXRecNum"},
                                         {"SellTypeSet", "SetID"}};
    // Rows copied with explicit keys do not advance the identity sequences, so a later insert
    // would start at a key already in use. The column name is lowered because
    // pg_get_serial_sequence takes it literally, while PostgreSQL stored the unquoted name in
    // lower case.
    for (const auto& id : identities)
        good = good
               && db.exec(QByteArray("select setval(pg_get_serial_sequence('") + id[0] + "', '" + QByteArray(id[1]).toLower()
                          + "'), (select max(" + id[1] + ") from " + id[0] + "))");
    // The row of SetXuhaoNo for each kind. CurrNo is the next number to give out, hence the last
    // one used plus 1.
    const int seriesOf[] = {9, 10, 11, 0, 13};
    for (int k : {0, 1, 2, 4})
        good = good
               && db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(numbers[k] + 1) + " where XuNo = "
                          + QByteArray::number(seriesOf[k]));
    // Indexed by the order kind, like the prefixes in makeOrders.
    const int orderSeries[] = {1, 6, 4};
    for (int k = 0; k < 3; ++k)
        good = good
               && db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(orders.numbers[k] + 1)
                          + " where XuNo = " + QByteArray::number(orderSeries[k]));
    // After a failure nothing is committed: the function returns, the connection closes and the
    // server rolls back, which also undoes the disabling of the triggers.
    good = good && db.exec("commit");
    if (!good)
        return false;
    log << "loaded (" << timer.elapsed() / 1000.0 << " s)" << Qt::endl;
    // The statements run through this same connection, after the load has been committed.
    if (!GenerateProductionData([&db](const QByteArray& sql) { return db.exec(sql); }, size.productionOrders, log))
        return false;
    // With the triggers off during the load, no balance was kept, so they are worked out here from
    // all documents.
    if (!db.exec("select rebuild_storegoodsshu()"))
        return false;
    log << "balances rebuilt: " << db.value("select count(*) from StoreGoodsShu") << " rows ("
        << timer.elapsed() / 1000.0 << " s)" << Qt::endl;
    // Vouchers issued over the same three years: a tenth used, a twentieth
    // void, departments on every seventh (the first store's; complaints name
    // it too).
    if (!db.exec("insert into Department (DepartCode, DepartName, DepartFlag) select 'MD01', '门店1', 0 "
                 "where not exists (select 1 from Department where DepartCode = 'MD01')"))
        return false;
    // A subquery as text, put into the inserts below and evaluated by the server each time. It
    // relies on the department inserted just above, and min() keeps it to one value should several
    // share the code.
    const QByteArray firstDepart = "(select min(DepartID) from Department where DepartCode = 'MD01')";
    // The state follows from the number: 20 is used (flag 1), 23 is void (flag 2). Face values run
    // from 50 to 200 in steps of 25, so the 50 entered as used never exceeds the face value.
    if (!db.exec("insert into CashCouponInfo (DjCode, FabuDate, Moneys, JsrMan, BeginDate, EndDate, DjFlag, "
                 "SyDate, SyMoneys, Notes) "
                 "select 'DJQ' || lpad(n::text, 8, '0'), d, 50 + n % 7 * 25, 'ADMIN', d, d + interval '365 days', "
                 "case when n % 10 = 0 then 1 when n % 20 = 3 then 2 else 0 end, "
                 "case when n % 10 = 0 then d + interval '30 days' end, case when n % 10 = 0 then 50 end, '批次' || n % 50 "
                 "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * interval '1 minute' as d "
                 "from generate_series(1, " + QByteArray::number(size.vouchers) + ") n) v")
        || !db.exec("insert into CashCouponDept (DjCode, DepartID) select DjCode, " + firstDepart
                    + " from CashCouponInfo where DjRecnum % 7 = 0"))
        return false;
    log << "vouchers: " << db.value("select count(*) from CashCouponInfo") << Qt::endl;
    // The SMS queue over the same three years: every kind and manual ones,
    // all sent but a quarter of the last week's.
    if (!db.exec("insert into dx (czy, tjrq, haoma, nr, dxlx, YewuCode, fsrq, FsFlag) "
                 "select 'ADMIN', d, '138' || lpad((n % 100000000)::text, 8, '0'), '您好，本店新品到店' || n % 97, "
                 "(array[null, 1, 2, 3, 6, 7, 8, 9, 10])[n % 9 + 1], case when n % 9 in (1, 2, 3) then 'XS' || n end, "
                 "case when n % 4 = 0 and n % 1095 < 7 then null else d + interval '1 minute' end, "
                 "case when n % 4 = 0 and n % 1095 < 7 then 0 else 1 end "
                 "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 1440) * interval '1 minute' as d "
                 "from generate_series(1, " + QByteArray::number(size.smsMessages) + ") n) v"))
        return false;
    log << "sms messages: " << db.value("select count(*) from dx") << Qt::endl;
    // Blacklist entries and complaints over the same three years: twenty
    // employees complained about, a third of the complaints handled, a
    // fifth printed.
    if (!db.exec("insert into DepartPeson (C_code, C_name) select 'KF' || lpad(n::text, 2, '0'), '客服' || n "
                 "from generate_series(1, 20) n on conflict do nothing")
        || !db.exec("insert into CustomInfo_Hmd (CustomName, ZhengjianCode, FabuMan, Notes, FabuDate, InputMan) "
                    "select '名单' || n, 'ID' || lpad(n::text, 10, '0'), '法院' || n % 30, '失信' || n % 50, "
                    "localtimestamp - (n % 1095) * interval '1 day', 'ADMIN' "
                    "from generate_series(1, " + QByteArray::number(size.blacklist) + ") n")
        || !db.exec("insert into Tscl (Tscode, TsDate, TsMan, TsTel, FixCode, ZDMan, BToushuMan, TsNote, DepartID, "
                    "ChuliMan, ChuliDate, ChuliFangan, ChuliMoney, ChuliNote, PrintMan, PrintNum, PrintDate) "
                    "select 'TS' || lpad(n::text, 8, '0'), d, '顾客' || n % 997, '138' || lpad(n::text, 8, '0'), "
                    "'XS' || lpad((n % 50000)::text, 8, '0'), 'ADMIN', 'KF' || lpad((1 + n % 20)::text, 2, '0'), "
                    "'投诉内容' || n % 101, " + firstDepart + ", "
                    "case when n % 3 = 0 then 'KF' || lpad((1 + n % 7)::text, 2, '0') end, "
                    "case when n % 3 = 0 then d + interval '2 days' end, case when n % 3 = 0 then n / 3 % 3 end, "
                    "case when n % 3 = 0 then 50 + n % 10 * 10 end, case when n % 3 = 0 then '已处理' end, "
                    "case when n % 5 = 0 then 'ADMIN' end, case when n % 5 = 0 then 1 end, "
                    "case when n % 5 = 0 then d + interval '3 days' end "
                    "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * interval '1 minute' as d "
                    "from generate_series(1, " + QByteArray::number(size.complaints) + ") n) v")
        || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.complaints + 1) + " where XuNo = 28"))
        return false;
    log << "blacklist entries: " << db.value("select count(*) from CustomInfo_Hmd") << ", complaints: "
        << db.value("select count(*) from Tscl") << Qt::endl;
    // Work plans over the same three years, due a month after their date,
    // given to the twenty employees: half printed, a quarter approved, two
    // in three of those completed (some late).
    if (!db.exec("insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, DepartID, "
                 "ZherenMan, InputMan, DanjuFlag, PrintNum, PrintMan, PrintDate, CheckMan, CheckDate, ResultFlag, "
                 "SjWanchengDate) "
                 "select 'GJ' || lpad(n::text, 8, '0'), d, 1 + n % 3, '计划内容' || n % 101, d, d + interval '30 days', "
                 + firstDepart + ", 'KF' || lpad((1 + n % 20)::text, 2, '0'), 'ADMIN', "
                 "case when n % 4 = 0 then 3 when n % 2 = 0 then 1 else 0 end, "
                 "case when n % 2 = 0 then 1 end, case when n % 2 = 0 then 'ADMIN' end, "
                 "case when n % 2 = 0 then d + interval '1 day' end, case when n % 4 = 0 then 'ADMIN' end, "
                 "case when n % 4 = 0 then d + interval '2 days' end, case when n % 12 in (0, 4) then 1 end, "
                 "case when n % 12 in (0, 4) then (d + (20 + n % 20) * interval '1 day')::date end "
                 "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * interval '1 minute' as d "
                 "from generate_series(1, " + QByteArray::number(size.workPlans) + ") n) v")
        || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.workPlans + 1) + " where XuNo = 33"))
        return false;
    log << "work plans: " << db.value("select count(*) from Workplan") << Qt::endl;
    // Overtime and leave records over the same three years, about ninety a
    // day, of the twenty employees: one in four leave, half printed, a
    // quarter approved; overtime with its period and day type, allowances on
    // most overtime, deductions on some leave.
    if (!db.exec("insert into WorkKaohe (Danhao, InoutType, DanDate, WorkTimeDuan, WorkDayType, C_code, DepartID, "
                 "BeginDate, EndDate, HourAmount, BuZhuMoneys, KouMoneys, Notes, InputMan, DanjuFlag, PrintNum, "
                 "PrintMan, PrintDate, CheckMan, CheckDate) "
                 "select 'JB' || lpad(n::text, 8, '0'), leave, d, case when leave = 0 then 1 + n % 3 end, "
                 "case when leave = 0 then 1 + n % 2 end, 'KF' || lpad((1 + n % 20)::text, 2, '0'), "
                 + firstDepart + ", d, d + (1 + n % 4) * interval '1 hour', 1 + n % 4, "
                 "case when leave = 0 and n % 3 <> 0 then 20 * (1 + n % 4) end, "
                 "case when leave = 1 and n % 8 = 1 then 30 end, '备注' || n % 101, 'ADMIN', "
                 "case when n % 4 = 0 then 3 when n % 2 = 0 then 1 else 0 end, "
                 "case when n % 2 = 0 then 1 end, case when n % 2 = 0 then 'ADMIN' end, "
                 "case when n % 2 = 0 then d + interval '1 day' end, case when n % 4 = 0 then 'ADMIN' end, "
                 "case when n % 4 = 0 then d + interval '2 days' end "
                 "from (select n, (n % 4 = 1)::int as leave, "
                 "localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * interval '1 minute' as d "
                 "from generate_series(1, " + QByteArray::number(size.overtimeLeave) + ") n) v")
        || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.overtimeLeave + 1) + " where XuNo = 34"))
        return false;
    log << "overtime and leave records: " << db.value("select count(*) from WorkKaohe") << Qt::endl;
    // Office records of each kind over the same three years, given to the
    // twenty employees: half printed, a quarter approved, a third of the
    // exams with their results; their codes continue in their series.
    {
        const QByteArray n = QByteArray::number(size.officeRecords);
        // The columns the four kinds share. "%1" stands for the table's column prefix: with "Px"
        // the list reads Dancode, PxDate, PxCode, PxMan and so on.
        const QByteArray common =
            "Dancode, %1Date, %1Code, %1Man, PensonList, BeginDate, EndDate, DepartID, InputMan, InputDate, "
            "PrintNum, PrintMan, PrintDate, CheckMan, CheckDate";
        // The values for `common`, in the same order. "%2" is replaced by the code's prefix, while
        // the remainders are written "n % 2" with a space, which the replacement does not match.
        // Without that space they would be overwritten too.
        const QByteArray commonValues =
            "'%2' || lpad(n::text, 8, '0'), d, '%2-' || n % 50, 'KF' || lpad((1 + n % 20)::text, 2, '0'), "
            "'人员' || n % 13, d, d + interval '90 minutes', " + firstDepart + ", 'ADMIN', d, "
            "case when n % 2 = 0 then 1 end, case when n % 2 = 0 then 'ADMIN' end, "
            "case when n % 2 = 0 then d + interval '1 day' end, case when n % 4 = 0 then 'ADMIN' end, "
            "case when n % 4 = 0 then d + interval '2 days' end";
        const QByteArray from = " from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * "
                                "interval '1 minute' as d from generate_series(1, " + n + ") n) v";
        // `columns` and `values` are what a kind has beyond the shared columns; they must match in
        // number and order. `series` is the kind's row in SetXuhaoNo.
        struct Kind { const char* table; const char* prefix; const char* code; int series; QByteArray columns, values; };
        // The head counts add up: an exam with results has 18 passed and 2 failed of 20, a meeting
        // 11 present and 1 absent of 12.
        const Kind kinds[] = {
            {"WorkPeiXun", "Px", "PX", 53, "PxName, SumPenson, PxAdder, PxDanwei, PxLaoshi",
             "'培训主题' || n % 37, 20, '地点' || n % 5, '单位' || n % 7, '老师' || n % 9"},
            {"WorkKaoshi", "Ks", "KS", 54,
             "KsName, SumPenson, KsAdder, KsLaoshi, KaoheMan, SjWanchengDate, SuccPenson, NoPenson, NoPensonList",
             "'考试主题' || n % 37, 20, '考场' || n % 5, '老师' || n % 9, case when n % 3 = 0 then 'ADMIN' end, "
             "case when n % 3 = 0 then d + interval '3 days' end, case when n % 3 = 0 then 18 end, "
             "case when n % 3 = 0 then 2 end, case when n % 3 = 0 then '人员' || n % 11 end"},
            {"WorkGongw", "Gw", "GW", 55, "GwName, GwNote, LingdaoNote",
             "'公文标题' || n % 37, '公文内容' || n % 101, '同意'"},
            {"WorkKaihui", "Kh", "HY", 56, "KhName, SumPenson, KhAdder, KhLingdao, SuccPenson, NoPenson",
             "'会议主题' || n % 37, 12, '会议室' || n % 5, '领导' || n % 3, 11, 1"},
        };
        for (const Kind& k : kinds) {
            // The prefixes are filled in before the kind's own columns and values are appended, so
            // the replacement does not touch those.
            const QByteArray insert = "insert into " + QByteArray(k.table) + " ("
                                      + QByteArray(common).replace("%1", k.prefix) + ", " + k.columns + ") select "
                                      + QByteArray(commonValues).replace("%2", k.code) + ", " + k.values + from;
            // The statements run outside a transaction, each committed by itself, because vacuum
            // is not allowed inside one. If a kind fails, the kinds before it stay in the
            // database.
            if (!db.exec(insert)
                || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.officeRecords + 1)
                            + " where XuNo = " + QByteArray::number(k.series))
                || !db.exec("vacuum analyze " + QByteArray(k.table)))
                return false;
        }
    }
    log << "office records: " << db.value("select count(*) from WorkKaoshi") << " of each kind" << Qt::endl;
    // Recruitments over the same three years (half printed, a quarter
    // approved, a third with their result) with five candidates each,
    // interviewed over the following days.
    {
        const QByteArray n = QByteArray::number(size.recruitments);
        // The candidates come from a cross join with 1 to 5, so every recruitment in the table
        // gets five. Their first interviews fall 1 to 5 days after its date and the second ones,
        // for candidates 2 and 4, on day 8, after all the first. The marks go from 67 to 95.
        if (!db.exec("insert into WorkZhaoP (Dancode, ZpDate, GwCode, GwName, SumPenson, NanPenson, NvPenson, ZpAdder, "
                     "DaiyuInfo, BeginDate, EndDate, DepartID, ZpMan, JutiInfo, InputMan, InputDate, KaoheMan, "
                     "SjWanchengDate, SuccPenson, SuccPensonList, PrintNum, PrintMan, PrintDate, CheckMan, CheckDate) "
                     "select 'ZP' || lpad(n::text, 8, '0'), d, 'GW-' || n % 40, '岗位' || n % 40, 1 + n % 5, n % 3, "
                     "n % 2, '地点' || n % 5, '面议', d, d + interval '30 days', " + firstDepart + ", "
                     "'KF' || lpad((1 + n % 20)::text, 2, '0'), '招聘详情' || n % 101, 'ADMIN', d, "
                     "case when n % 3 = 0 then 'ADMIN' end, case when n % 3 = 0 then d + interval '20 days' end, "
                     "case when n % 3 = 0 then 1 end, case when n % 3 = 0 then '人员' || n % 11 end, "
                     "case when n % 2 = 0 then 1 end, case when n % 2 = 0 then 'ADMIN' end, "
                     "case when n % 2 = 0 then d + interval '1 day' end, case when n % 4 = 0 then 'ADMIN' end, "
                     "case when n % 4 = 0 then d + interval '2 days' end"
                     " from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * "
                     "interval '1 minute' as d from generate_series(1, " + n + ") n) v")
            || !db.exec("insert into WorkZhaoP_Values (Recnum, UserName, Sex, MobilePhone, UserAddress, Xuli, MsMan, "
                        "MsDate, MsMan2, MsDate2, MsReult, PingFen, DengType, Notes, InputMan) "
                        "select z.Recnum, '应聘者' || z.Recnum || '-' || c, case when c % 2 = 0 then '男' else '女' end, "
                        "'1390000' || lpad((z.Recnum % 10000)::text, 4, '0'), '地址' || c, '本科', "
                        "'KF' || lpad((1 + (z.Recnum + c) % 20)::text, 2, '0'), z.ZpDate + c * interval '1 day', "
                        "case when c % 2 = 0 then 'KF01' end, case when c % 2 = 0 then z.ZpDate + interval '8 days' end, "
                        "case c % 3 when 0 then '合格' when 1 then '待定' else '不合格' end, 60 + c * 7, '良', "
                        "'说明' || c, 'ADMIN' from WorkZhaoP z cross join generate_series(1, 5) c")
            || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.recruitments + 1)
                        + " where XuNo = 52")
            || !db.exec("vacuum analyze WorkZhaoP") || !db.exec("vacuum analyze WorkZhaoP_Values"))
            return false;
    }
    log << "recruitments: " << db.value("select count(*) from WorkZhaoP") << ", candidates: "
        << db.value("select count(*) from WorkZhaoP_Values") << Qt::endl;
    // Certificates and files in twenty folders of each register, kept by
    // the twenty employees; a tenth lent; their codes continue in their series.
    {
        const QByteArray n = QByteArray::number(size.officeRegisters);
        // `folders` names the table of the register's folders; `columns` and `values` are the
        // register's own and have to match each other.
        struct Register { const char* table; const char* folders; const char* columns; const char* values; int series; };
        const Register registers[] = {
            {"WorkPapersList", "WorkPapersClass", "ZJCode, ZJName, ZJType, FazDanwei, PenName, PensTel, ZJNote, EndDate",
             "'ZJ' || n, '证书' || n % 97, '资格证', '发证单位' || n % 7, '持证人' || n % 50, '139' || n, '说明', "
             "current_date + (n % 900)", 59},
            {"WorkZlList", "WorkZlClass", "ZlCode, ZlName, BuyStore, BuyDate, BuyPrice, ZlNote",
             "'ZL' || n, '资料' || n % 97, '书店' || n % 7, current_date - (n % 900), 10 + n % 300, '说明'", 57},
        };
        for (const Register& r : registers) {
            const QByteArray folders = r.folders;
            // A folder's path contains its generated key, so it can only be set by a second
            // statement. The records find their folder as the lowest key plus n % 20, which relies
            // on the twenty folders having consecutive keys.
            if (!db.exec("insert into " + folders + " (ClassName) select '目录' || n from generate_series(1, 20) n")
                || !db.exec("update " + folders + " set Paths = ',' || ClassID || ','")
                || !db.exec("insert into " + QByteArray(r.table) + " (Dancode, ClassID, DepartID, BgyMan, CFAdder, "
                            "InPutDate, InputMan, ChangeDate, " + r.columns + ") "
                            "select lpad(n::text, 8, '0'), (select min(ClassID) from " + folders + ") + n % 20, "
                            + firstDepart + ", 'KF' || lpad((1 + n % 20)::text, 2, '0'), '柜' || n % 9, "
                            "localtimestamp - (n % 1095) * interval '1 day', 'ADMIN', "
                            "case when n % 10 = 0 then localtimestamp - (n % 30) * interval '1 day' end, "
                            + r.values + " from generate_series(1, " + n + ") n")
                || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.officeRegisters + 1)
                            + " where XuNo = " + QByteArray::number(r.series))
                || !db.exec("vacuum analyze " + QByteArray(r.table)))
                return false;
        }
    }
    log << "certificates: " << db.value("select count(*) from WorkPapersList") << ", files: "
        << db.value("select count(*) from WorkZlList") << Qt::endl;
    // Service orders over the same three years: most dispatched, finished and
    // followed up, two of forty technicians on each; their codes continue in
    // the series.
    const QByteArray serviceOrders = QByteArray::number(size.serviceOrders);
    // The technicians are numbered from 0 because an order takes them by remainder: order 39 gets
    // JS39 and JS0. The amounts agree on each order: every twelfth is wholly owed, so order 12 has
    // a total of 312, nothing received and 312 owed, while the others are received in full.
    if (!db.exec("insert into DepartPeson (C_code, C_name) select 'JS' || n, '技术员' || n "
                 "from generate_series(0, 39) n on conflict do nothing")
        || !db.exec("insert into FixRepInfo (FixCode, FixType, ServiceType, FixDate, ZDMan, UserName, MobilePhone, "
                    "SPModel, GoodCode, PaidanDate, PaidanMan, WtDate, WangongDate, HuifangDate, TishiDay, DJMoneys, "
                    "SKMoneys, QKMoney, NextSkDate, WtMoneys, WtFkMoneys, WtNextDate) "
                    "select 'FW' || lpad(n::text, 8, '0'), n % 5, 1, d, 'ADMIN', '用户' || n % 9973, "
                    "'139' || lpad(n::text, 8, '0'), 'M-' || n % 300, 'G' || n % 9000, "
                    "case when n % 10 <> 0 then d + interval '1 day' end, case when n % 10 <> 0 then 'ADMIN' end, "
                    "case when n % 25 = 0 then d + interval '2 day' end, "
                    "case when n % 8 <> 0 then d + interval '5 day' end, "
                    "case when n % 4 <> 0 then d + interval '9 day' end, "
                    "case when n % 5 = 0 then 180 end, 300 + n % 500, case when n % 12 = 0 then 0 else 300 + n % 500 end, "
                    "case when n % 12 = 0 then 300 + n % 500 else 0 end, "
                    "case when n % 12 = 0 then d + interval '30 day' end, case when n % 25 = 0 then 200 end, "
                    "case when n % 50 = 0 then 100 else 0 end, case when n % 25 = 0 then d + interval '20 day' end "
                    "from (select n, localtimestamp - (n % 1095) * interval '1 day' as d "
                    "from generate_series(1, " + serviceOrders + ") n) s")
        || !db.exec("insert into FixRepInfo_Penson (FixNum, C_code) select FixNum, 'JS' || (FixNum + k) % 40 "
                    "from FixRepInfo, generate_series(0, 1) k order by FixNum, k")
        || !db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(size.serviceOrders + 1) + " where XuNo = 61"))
        return false;
    log << "service orders: " << db.value("select count(*) from FixRepInfo") << Qt::endl;
    // The accounts' own documents over the same three years, the four kinds
    // in turn: half printed, a quarter checked; their codes continue in
    // their series.
    const QByteArray accountDocuments = QByteArray::number(size.accountDocuments);
    // Type and prefix both come from n % 4, with 1 added for the prefix because PostgreSQL arrays
    // start at 1: document 4 is QS00000004 of type 0. The four types share one running number, so
    // all four series continue at the same value. The state also follows n % 4, which makes the
    // checked documents those of type 0.
    if (!db.exec("insert into qtsk (Skcode, InOutType, InOutFlags, InOutDate, SKtite, SkNote, SKMoneys, Danjutype, "
                 "SKtype, DepartID, SellMan, ZDMan, Note, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
                 "select (array['QS', 'QF', 'SQ', 'BX'])[1 + n % 4] || lpad(n::text, 8, '0'), n % 4, "
                 "case when n % 4 = 0 then 3 when n % 2 = 0 then 1 else 0 end, d, '项目' || n % 13, "
                 "'内容' || n % 101, 50 + n % 950, 1 + n % 4, 1 + n % 5, " + firstDepart + ", "
                 "'KF' || lpad((1 + n % 20)::text, 2, '0'), 'ADMIN', case when n % 7 = 0 then '备注' || n end, "
                 "case when n % 2 = 0 then 'ADMIN' end, case when n % 2 = 0 then 1 end, "
                 "case when n % 2 = 0 then d + interval '1 hour' end, case when n % 4 = 0 then 'ADMIN' end, "
                 "case when n % 4 = 0 then d + interval '1 day' end "
                 "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * interval '1 minute' as d "
                 "from generate_series(1, " + accountDocuments + ") n) v")
        || !db.exec("update SetXuhaoNo set CurrNo = " + accountDocuments + " + 1 where XuNo in (24, 25, 31, 32)")
        || !db.exec("analyze qtsk"))
        return false;
    log << "accounts documents: " << db.value("select count(*) from qtsk") << Qt::endl;
    // Gives the query planner fresh statistics after the bulk load, which the selects in the
    // following functions profit from as well.
    if (!db.exec("vacuum analyze GoodsMulu, GoodsInfoList, ClientInfo, YansecimaKf, StoreGoodsInOut, "
                 "StoreGoodsInOutDetail, StoreGoodsShu, OrderInOut, OrderInOutDetail, SellTypeSet, "
                 "CashCouponInfo, CashCouponDept, dx, DepartPeson, CustomInfo_Hmd, Tscl, Workplan, WorkKaohe, FixRepInfo, FixRepInfo_Penson"))
        return false;
    // The order from here on matters. Sales documents refer to customers, delivery jobs are made
    // from the sales documents, and upkeep records from the assets. Each function connects anew,
    // so it sees only what has been committed.
    if (!AddCustomers(socketFolder, database, size.customers, size.memberTransactions, log))
        return false;
    if (!AddSalesFollowUps(socketFolder, database, size.salesDocuments, log))
        return false;
    if (!AddDeliveryJobs(socketFolder, database, log))
        return false;
    if (!AddJournalRows(socketFolder, database, size.journalRows, log))
        return false;
    // The numbers of assets and upkeep records are fixed here and do not come from `size`.
    if (!AddAssets(socketFolder, database, 10000, log))
        return false;
    if (!AddUpkeepRecords(socketFolder, database, 100000, log))
        return false;
    log << "done (" << timer.elapsed() / 1000.0 << " s)" << Qt::endl;
    return true;
}

namespace {
// The ids of the rows of `sql`'s first column.
QList<int> idsOf(StockConnection& db, const QByteArray& sql, QTextStream& log)
{
    QList<int> ids;
    // The keys are joined into one text because value() reads only a single field.
    const QByteArray text = db.value("select string_agg(x::text, ',') from (" + sql + ") s(x)");
    // Splitting an empty text still gives one empty piece, which must not turn into the key 0.
    for (const QByteArray& id : text.split(','))
        if (!id.isEmpty())
            ids << id.toInt();
    if (ids.isEmpty())
        log << sql << ": no rows" << Qt::endl;
    return ids;
}

// One customer's member transactions in date order, each from the balances
// the one before left: top-ups (a quarter of them withdrawals where the
// balance allows) earning a point a yuan, points exchanged for gifts, and
// now and then the points cleared.  Money and points in hundredths; the
// balances end as the customer's.
struct MemberRun
{
    // The current customer's balances, which AddCustomers sets anew for each customer.
    qint64 money = 0, points = 0;
    // These two numbers and the key run on across all customers, because document numbers and row
    // keys are shared by the whole table.
    int topUpNumber = 0, exchangeNumber = 0;
    qint64 key = 0;
};

// Appends `count` rows for one customer to `rows` and carries the balances forward in `run`. On
// return run.money and run.points are the customer's final balances, which the caller writes into
// the customer's own row.
template <typename Pick>
void addMemberTransactions(CopyRows& rows, MemberRun& run, int customer, const QVariant& depart, const QDateTime& from,
                           int count, Pick pick)
{
    // At least 1, because a customer entered this very second would otherwise lead to pick(0).
    const qint64 span = std::max<qint64>(1, from.secsTo(QDateTime::currentDateTime()));
    QList<qint64> offsets;
    for (int i = 0; i < count; ++i)
        offsets << qint64(pick(int(std::min<qint64>(span, 2000000000))));
    // The times are drawn first and then sorted, because each row states the balance left by the
    // one before it in time.
    std::sort(offsets.begin(), offsets.end());
    for (qint64 offset : std::as_const(offsets)) {
        const QByteArray when = from.addSecs(offset).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const int r = pick(100);
        int kind = 1;
        qint64 money = 0, points = 0;
        QByteArray code, gift;
        // Clearing takes 5 in 100 and needs a balance of points; exchanging takes 20 in 100 and
        // needs at least 100 points. A draw whose condition fails becomes a top-up or withdrawal
        // instead, so the number of rows is always `count`.
        if (r >= 95 && run.points > 0) {
            kind = 3;
            points = -run.points;
        } else if (r >= 75 && run.points >= 10000) {
            kind = 2;
            // Never more than the balance: with 250 points and a draw of 400, 250 are exchanged.
            points = -std::min(run.points, qint64(100 + pick(900)) * 100);
            gift = "礼品" + QByteArray::number(1 + pick(20));
            code = "JF" + QByteArray::number(++run.exchangeNumber).rightJustified(8, '0');
        } else {
            money = qint64(100 + pick(1900)) * 100;
            // The draw comes before the balance test, so the generator advances by the same amount
            // whatever the balance. A withdrawal earns no points and never takes the money below
            // zero.
            if (pick(4) == 0 && run.money >= money)
                money = -money;
            else
                points = money; // a point a yuan
            // Top-ups and withdrawals share one series.
            code = "HC" + QByteArray::number(++run.topUpNumber).rightJustified(8, '0');
        }
        rows << ++run.key << kind;
        // A row that clears the points has no document number.
        code.isEmpty() ? rows.null() : rows << code;
        rows << when << customer;
        depart.isNull() ? rows.null() : rows << depart.toInt();
        rows << "ADMIN" << "ADMIN" << when;
        // The balances as they were before this transaction, each followed by its change: 500
        // points less an exchange of 200 are written as 500.00 and -200.00.
        rows.money(run.points).money(points).money(run.money).money(money);
        if (gift.isEmpty())
            rows.null().null();
        else
            rows << gift << "1";
        rows.null();
        rows.endRow();
        // Only after the row is written, which has to show the old balances.
        run.money += money;
        run.points += points;
    }
}
} // namespace

// Brings the table up to `customers` in total and keeps those already there, so calling it again
// with the same number adds nothing. Everything added is committed together or not at all.
bool AddCustomers(const QString& socketFolder, const QString& database, int customers, int transactions,
                  QTextStream& log)
{
    QElapsedTimer timer;
    timer.start();
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    const int existing = db.value("select count(*) from CustomInfo").toInt();
    const int added = customers - existing;
    if (added <= 0) {
        log << "customers: " << existing << " kept" << Qt::endl;
        return true;
    }
    // The new customers get their part of the transactions: for 100000 among 50000 customers,
    // 40000 of whom exist, the 10000 new ones get 20000. The product is taken in 64 bits because
    // it can exceed an int.
    const int share = customers > 0 ? int(qint64(transactions) * added / customers) : 0;
    // The seed depends on the number of existing customers, so a later extension does not repeat
    // the draws of the first fill.
    std::mt19937 rng(20261212u + quint32(existing));
    auto pick = [&rng](int n) { return int(rng() % quint32(n)); };

    const char* const typeNames[] = {"普通会员", "银卡会员", "金卡会员", "钻石会员", "企业客户"};
    bool good = db.exec("begin");
    // The five types have discounts from 100 down to 80 and point rates from 1 to 5. Types already
    // present are kept.
    for (int t = 0; t < 5; ++t)
        good = good
               && db.exec(QByteArray("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) values ('")
                          + typeNames[t] + "', " + QByteArray::number(100 - 5 * t) + ", " + QByteArray::number(t + 1)
                          + ", 0) on conflict do nothing");
    // Each department is added only if its code is missing; GenerateStockData may have made MD01
    // already.
    for (int d = 1; d <= 8; ++d) {
        const QByteArray code = "MD0" + QByteArray::number(d);
        good = good
               && db.exec("insert into Department (DepartCode, DepartName, DepartFlag) select '" + code + "', '门店"
                          + QByteArray::number(d) + "', 0 where not exists (select 1 from Department where DepartCode = '"
                          + code + "')");
    }
    const QList<int> types = idsOf(db, "select CustomType from CustomInfo_Type where TypeFlag = 0 order by CustomType", log);
    // In a like pattern "_" matches exactly one character, so this finds MD01 to MD08 but no
    // longer codes.
    const QList<int> departs =
        idsOf(db, "select DepartID from Department where DepartCode like 'MD0_' order by DepartCode", log);
    // The keys are assigned here rather than by the database, because the member transactions need
    // them before the customers are loaded.
    const int firstId = db.value("select coalesce(max(CustomID), 0) from CustomInfo").toInt() + 1;
    MemberRun run;
    run.key = db.value("select coalesce(max(XFRecnum), 0) from CustomInfo_Xf").toLongLong();
    // CurrNo is the next number, so one less is the last used. If the series is missing, value()
    // is empty, toInt() gives 0 and the result is -1, which the test below turns into a failure.
    run.topUpNumber = db.value("select CurrNo from SetXuhaoNo where XuNo = 29").toInt() - 1;
    run.exchangeNumber = db.value("select CurrNo from SetXuhaoNo where XuNo = 30").toInt() - 1;
    if (!good || types.isEmpty() || departs.isEmpty() || run.topUpNumber < 0 || run.exchangeNumber < 0) {
        db.exec("rollback");
        return false;
    }

    // the transactions shared out at random: about `share / added` each
    QList<int> counts(added, 0);
    // Dealing them out one by one gives uneven counts, including customers with none.
    for (int t = 0; t < share; ++t)
        ++counts[pick(added)];
    const QDateTime now = QDateTime::currentDateTime();
    const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
    // The text is built and sent for 10000 customers at a time, which limits the memory used. All
    // batches belong to the one transaction.
    constexpr int Batch = 10000;
    for (int first = 0; good && first < added; first += Batch) {
        CopyRows people, ledger;
        for (int i = first; i < std::min(added, first + Batch); ++i) {
            const int id = firstId + i;
            // One customer in ten has no department. The same choice goes into the customer's
            // transactions.
            const QVariant depart = pick(10) == 0 ? QVariant() : QVariant(departs[pick(int(departs.size()))]);
            const QDateTime entered = now.addSecs(-qint64(pick(3 * 365 * 24 * 3600)));
            // One in five starts with money, up to 490.00, and independently one in five with
            // points, up to 499. The opening values are kept aside because the next call changes
            // `run`.
            run.money = pick(5) == 0 ? qint64(pick(50)) * 1000 : 0;
            run.points = pick(5) == 0 ? qint64(pick(500)) * 100 : 0;
            const qint64 initMoney = run.money, initPoints = run.points;
            // Comes before the customer's own row because that row needs the closing balances. It
            // is also the reason for two separate texts.
            addMemberTransactions(ledger, run, id, depart, entered, counts[i], pick);

            people << id << QStringLiteral("HY%1").arg(id, 8, 10, QLatin1Char('0'))
                   << QString::fromUtf8(surnames[pick(12)]) + QStringLiteral("会员%1").arg(id);
            pick(10) == 0 ? people.null() : people << types[pick(int(types.size()))];
            // Multiplying by 7919, which shares no factor with 10, gives different last nine
            // digits for different keys below a thousand million. The LL suffix keeps the product
            // from overflowing an int.
            people << (pick(2) == 0 ? "男" : "女")
                   << QStringLiteral("1%1%2").arg(3 + pick(7)).arg(id * 7919LL % 1000000000, 9, 10, QLatin1Char('0'));
            pick(5) == 0 ? people << QStringLiteral("0571%1").arg(id, 8, 10, QLatin1Char('0')) : people.null();
            people << QStringLiteral("城东路%1号").arg(1 + pick(999));
            depart.isNull() ? people.null() : people << depart.toInt();
            // Kind and number of the identity paper are set together or are null together.
            if (pick(3) == 0)
                people << "身份证" << QStringLiteral("3301%1").arg(id, 14, 10, QLatin1Char('0'));
            else
                people.null().null();
            if (pick(20) == 0) {
                people.null();
            } else {
                const int year = 1950 + pick(56);
                const QDate born(year, 1, 1);
                // Born from 1950 to 2005; daysInYear() covers the extra day of leap years.
                people << born.addDays(pick(born.daysInYear())).toString(Qt::ISODate);
            }
            pick(8) == 0 ? people << QStringLiteral("介绍人%1").arg(pick(100)) : people.null();
            pick(30) == 0 ? people << QStringLiteral("担保人%1").arg(pick(100)) : people.null();
            people << 90 + pick(11);
            people.money(initPoints).money(run.points).money(initMoney).money(run.money);
            pick(10) == 0 ? people << QStringLiteral("备注%1").arg(pick(1000)) : people.null();
            // One in twenty gets flag 1; of the others, one in two hundred gets flag 2.
            const int flag = pick(20) == 0 ? 1 : pick(200) == 0 ? 2 : 0;
            people << flag << "ADMIN" << entered.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            people.endRow();
        }
        // Customers go in before their transactions, which refer to them by key. The field order
        // above must stay the same as these column lists.
        good = db.copy("CustomInfo (CustomID, CustomCode, CustomName, CustomType, CustomSex, CustomTel, CustomByTel, "
                       "CustomAdder, DepartID, Zhengjian, ZhengjianCode, BirthDate, JszCode, DanbaoRen, DisCount, "
                       "InitJifen, DanJifen, InitMoneys, DanMoneys, Notes, CustomFlag, InputMan, InPutDate)",
                       people.data())
               && db.copy("CustomInfo_Xf (XFRecnum, XFtype, XFCode, XFDate, CustomID, DepartID, JsrMan, InputMan, "
                          "Inputdate, OldJifen, Jifen, OldCzMoneys, CzMoneys, DhGoodsName, DhNumber, Notes)",
                          ledger.data());
    }
    // later customers, rows and numbers continue after the loaded ones
    good = good
           && db.exec("select setval(pg_get_serial_sequence('custominfo', 'customid'), (select max(CustomID) from "
                      "CustomInfo))")
           && db.exec("select setval(pg_get_serial_sequence('custominfo_xf', 'xfrecnum'), (select coalesce(max(XFRecnum), "
                      "1) from CustomInfo_Xf))")
           && db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(run.topUpNumber + 1) + " where XuNo = 29")
           && db.exec("update SetXuhaoNo set CurrNo = " + QByteArray::number(run.exchangeNumber + 1) + " where XuNo = 30")
           && db.exec("commit");
    if (!good) {
        db.exec("rollback");
        return false;
    }
    // Has to wait for the commit, since vacuum cannot run inside a transaction.
    if (!db.exec("vacuum analyze CustomInfo, CustomInfo_Xf, CustomInfo_Type, Department"))
        return false;
    log << "customers: " << added << " added to " << existing << ", " << db.value("select count(*) from CustomInfo_Xf")
        << " member transactions (" << timer.elapsed() / 1000.0 << " s)" << Qt::endl;
    return true;
}

// Adds sales documents with five lines each and the follow-ups belonging to them. It needs
// customers, goods and stores to be loaded already, as the rows refer to their keys.
bool AddSalesFollowUps(const QString& socketFolder, const QString& database, int documents, QTextStream& log)
{
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    const QByteArray n = QByteArray::number(documents);
    // The counts serve as divisors in "1 + n % count", so greatest() keeps them from being 0 on an
    // empty table. The result is used directly as a key, which relies on keys that run from 1
    // without gaps, as GenerateStockData loads them.
    const QByteArray goods = db.value("select greatest(count(*), 1) from GoodsInfoList");
    const QByteArray stores = db.value("select greatest(count(*), 1) from YansecimaKf");
    const QByteArray customers = db.value("select greatest(max(CustomID), 1) from CustomInfo");
    // The flags start from 2, with 32 added for even numbers and 64 where n % 50 is 1. Document 10
    // is thus type 17 with flags 34, and document 51 type 16 with 66. Bit 32 links the two parts:
    // documents that have it carry a result, a date and a person, and the later insert copies
    // these into CustomInfo_Hf. Every fifth customer also gets a follow-up that belongs to no
    // document.
    const bool good =
        db.exec("begin") && db.exec("alter table StoreGoodsInOut disable trigger user")
        && db.exec("alter table StoreGoodsInOutDetail disable trigger user")
        && db.exec("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, SellMan2, "
                   "ZDMan, UserName, UserTele, UserAddress, CustomID, YewuFlag, PrintMan, PrintDate, PrintNum, "
                   "YewuHuifangResult, EndHuifangDate, EndHuifangMan) "
                   "select 'XS' || lpad(n::text, 8, '0'), case when n % 10 = 0 then 17 else 16 end, "
                   "2 | case when n % 2 = 0 then 32 else 0 end | case when n % 50 = 1 then 64 else 0 end, d, "
                   "1 + n % " + stores + ", 'P' || lpad((1 + n % 30)::text, 3, '0'), "
                   "case when n % 4 = 0 then 'P' || lpad((1 + n % 29)::text, 3, '0') end, 'admin', "
                   "'顾客' || n % 997, '139' || lpad(n::text, 8, '0'), '滨江路' || n % 500 || '号', "
                   "case when n % 3 <> 0 then 1 + n % " + customers + " end, n % 4, 'admin', d, 1, "
                   "case when n % 2 = 0 then (array['非常满意', '满意', '一般', '不满意', '非常不满意'])[1 + n % 5] end, "
                   "case when n % 2 = 0 then d + interval '2 days' end, case when n % 2 = 0 then 'ADMIN' end "
                   "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 480) * interval '1 minute' "
                   "as d from generate_series(1, " + n + ") n) v")
        && db.exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                   "OldSalePrice, Discount) "
                   "select a.InOutRecnum, 1 + (a.InOutRecnum * 7 + k * 13) % " + goods + ", '成品', k, 100, 100, 1 "
                   "from StoreGoodsInOut a, generate_series(1, 5) k where a.InOutType in (16, 17) "
                   "and a.InOutNo like 'XS%'")
        && db.exec("insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum, CustomID, HuifangDate, HuifangMan, "
                   "YewuHuifangResult, HuifangNote1, HuifangNote2, HuifangNote3, Notes, Dancode) "
                   "select 0, InOutRecnum, CustomID, EndHuifangDate, 'ADMIN', YewuHuifangResult, '态度好', '', '', "
                   "'电话回访', InOutNo from StoreGoodsInOut where InOutType in (16, 17) and InOutFlags & 32 = 32")
        && db.exec("insert into CustomInfo_Hf (HuifangFlag, CustomID, HuifangDate, HuifangMan, YewuHuifangResult, "
                   "HuifangNote1, HuifangNote2, HuifangNote3, Notes, Dancode) "
                   "select 1, CustomID, localtimestamp - (CustomID % 1095) * interval '1 day', 'ADMIN', '满意', '', '', "
                   "'多联系', '回访' || CustomID % 50, '' from CustomInfo where CustomID % 5 = 0")
        && db.exec("alter table StoreGoodsInOut enable trigger user")
        && db.exec("alter table StoreGoodsInOutDetail enable trigger user") && db.exec("commit")
        && db.exec("vacuum analyze StoreGoodsInOut, StoreGoodsInOutDetail, CustomInfo_Hf");
    // A failure before the commit is undone when the connection closes, and the triggers are then
    // enabled again as before.
    if (!good)
        return false;
    log << "sales documents: " << n << ", follow-ups: " << db.value("select count(*) from CustomInfo_Hf") << Qt::endl;
    return true;
}

// Marks documents for delivery, plans them and creates their jobs, so it has to run after the
// documents exist. Only printed documents over a day old are planned, as the planning times are
// counted from PrintDate. Documents over three days old also get an arrival two days after their
// date, which therefore never lies in the future. Of the two rows of a type 2 document only the
// incoming one gets a job, so it is delivered once. Every job has two workers, whose fee is set
// only after arrival.
bool AddDeliveryJobs(const QString& socketFolder, const QString& database, QTextStream& log)
{
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    // a transfer's two rows ask alike: chosen by number
    const bool good =
        db.exec("begin") && db.exec("alter table StoreGoodsInOut disable trigger user")
        && db.exec("update StoreGoodsInOut set YewuFlag = YewuFlag | 1, SonghuoDate = InOutDate + interval '2 day' "
                   "where InOutType in (2, 11, 12) and abs(hashtext(InOutNo)) % 5 = 0")
        && db.exec("update StoreGoodsInOut set SonghuoDate = InOutDate + interval '2 day' "
                   "where YewuFlag & 1 = 1 and SonghuoDate is null")
        && db.exec("update StoreGoodsInOut set SongHuoCheckMan = 'ADMIN', "
                   "SongHuoCheckDate = PrintDate + interval '1 hour', SongHuoPdMan = 'ADMIN', "
                   "SongHuoPdDate = PrintDate + interval '2 hour', "
                   "SongDaoDate = case when InOutDate < localtimestamp - interval '3 day' "
                   "then InOutDate + interval '2 day' end "
                   "where YewuFlag & 1 = 1 and InOutFlags & 16 = 0 and PrintDate is not null "
                   "and InOutDate < localtimestamp - interval '1 day' and abs(hashtext(InOutNo)) % 10 <> 0")
        && db.exec("insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, SongLaMan, InOutNo, InOutRecnum, "
                   "UserName, UserTele, UserAddress, InputMan, DelFlag, ResultDate, ResultMan) "
                   "select case when a.InOutType in (16, 17) then 0 else 1 end, 'PS' || a.InOutRecnum, "
                   "a.SongHuoPdDate, '车' || (1 + a.InOutRecnum % 40), 'ADMIN', a.InOutNo, a.InOutRecnum, "
                   "a.UserName, a.UserTele, a.UserAddress, 'ADMIN', "
                   "case when a.SongDaoDate is not null then 1 else 0 end, a.SongDaoDate, "
                   "case when a.SongDaoDate is not null then 'ADMIN' end "
                   "from StoreGoodsInOut a where a.SongHuoPdDate is not null "
                   "and (a.InOutType <> 2 or a.InOutFlags & 1 = 0)")
        && db.exec("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) "
                   "select DelID, 'KF' || lpad((1 + (DelID + k) % 9)::text, 2, '0'), "
                   "case when ResultDate is not null then 20 end "
                   "from CarDelivery, generate_series(0, 1) k")
        && db.exec("alter table StoreGoodsInOut enable trigger user") && db.exec("commit")
        && db.exec("vacuum analyze StoreGoodsInOut, CarDelivery, CarDelivery_Detail");
    // Both updates and jobs are in one transaction, so a failure before its commit leaves no
    // document marked without a job.
    if (!good)
        return false;
    log << "delivery jobs: " << db.value("select count(*) from CarDelivery") << Qt::endl;
    return true;
}

// The accounts' keys are collected as arrays in a temporary table, so that a row can pick its
// account by number. Each row takes one of fourteen pairs of kind and direction by n % 14. Odd
// rows are paid by bank, even ones in cash, and some split over up to three different bank
// accounts. Row 1 has 61, 40 and 10, so its total is 111. The total uses coalesce because adding a
// null part would make it null.
bool AddJournalRows(const QString& socketFolder, const QString& database, int rows, QTextStream& log)
{
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    // (kind, direction) of the journal's kinds, taken in turn
    const bool good =
        db.exec("insert into CanshuInit (KemuCode, KemuName, KemuFlag, InitMoney) values "
                "('XJ1', '现金1', 2, 10000), ('XJ2', '现金2', 2, 5000), ('YH1', '银行1', 3, 200000), "
                "('YH2', '银行2', 3, 100000), ('YH3', '银行3', 3, 0) on conflict do nothing")
        && db.exec("begin")
        && db.exec("create temporary table bench_accounts as select "
                   "(select array_agg(KemuID order by KemuCode) from CanshuInit where KemuFlag = 2) as cash, "
                   "(select array_agg(KemuID order by KemuCode) from CanshuInit where KemuFlag = 3) as bank, "
                   "(select array_agg(ClientID order by ClientID) from ClientInfo) as partners")
        && db.exec("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, CustomCode, UserName, ClientID, "
                   "DepartID, SyMan, InputMan, InputDate, SyDate, Notes, ComeNote, SumMoneys, CashID, CashMoney, "
                   "BankID, BankMoney, BankID2, BankMoney2, BankID3, BankMoney3, HYMoney, PrintNum, PrintMan, "
                   "PrintDate, DuizhangMan, DuizhangDate) "
                   "select 'SF' || lpad(n::text, 9, '0'), k.inout, k.kind, 'YW' || n % 50000, "
                   "case when n % 3 = 0 then 'KH' || n % 9973 end, '客户' || n % 997, "
                   "case when n % 4 <> 0 then a.partners[1 + n % cardinality(a.partners)] end, "
                   "case when n % 5 <> 0 then (select min(DepartID) from Department) end, "
                   "'KF' || lpad((1 + n % 20)::text, 2, '0'), 'KF' || lpad((1 + n % 7)::text, 2, '0'), d, d, "
                   "'说明' || n % 101, '摘要' || n % 23, "
                   // the total is the sum of its parts (a table rule)
                   "coalesce(v.cash, 0) + coalesce(v.bank, 0) + coalesce(v.bank2, 0) + coalesce(v.bank3, 0) "
                   "+ coalesce(v.member, 0), "
                   "case when n % 2 = 0 then a.cash[1 + n % 2] end, v.cash, "
                   "case when n % 2 = 1 then a.bank[1 + n % 3] end, v.bank, "
                   "case when n % 6 = 1 then a.bank[1 + (n + 1) % 3] end, v.bank2, "
                   "case when n % 12 = 1 then a.bank[1 + (n + 2) % 3] end, v.bank3, "
                   "v.member, "
                   "case when n % 3 = 0 then 1 end, case when n % 3 = 0 then 'ADMIN' end, "
                   "case when n % 3 = 0 then d + interval '1 hour' end, case when n % 4 = 0 then 'ADMIN' end, "
                   "case when n % 4 = 0 then d + interval '1 day' end "
                   "from (select n, localtimestamp - (n % 1095) * interval '1 day' - (n % 600) * interval '1 minute' as d, "
                   "case when n % 2 = 0 then 100 + n % 900 end as cash, case when n % 2 = 1 then 60 + n % 500 end as bank, "
                   "case when n % 6 = 1 then 40 end as bank2, case when n % 12 = 1 then 10 end as bank3, "
                   "case when n % 9 = 0 then 5 end as member "
                   "from generate_series(1, " + QByteArray::number(rows) + ") n) v "
                   "cross join bench_accounts a "
                   "join (select row_number() over () - 1 as i, kind, inout from (values "
                   "(12, 0), (11, 1), (13, 1), (20, 0), (21, 1), (100, 0), (100, 1), (200, 0), (200, 1), (1, 0), "
                   "(3, 1), (4, 1), (2, 0), (2, 1)) t(kind, inout)) k on k.i = v.n % 14")
        && db.exec("drop table bench_accounts") && db.exec("commit") && db.exec("vacuum analyze FinSyInfo, CanshuInit");
    // The accounts are inserted before the transaction begins and so remain after a failure. "On
    // conflict do nothing" lets a later call pass over them.
    if (!good)
        return false;
    log << "journal rows: " << db.value("select count(*) from FinSyInfo") << Qt::endl;
    return true;
}

bool AddAssets(const QString& socketFolder, const QString& database, int assets, QTextStream& log)
{
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    // With enough assets present nothing is added, so a repeated call leaves the table as it is.
    const int existing = db.value("select count(*) from FixedListInfo").toInt();
    if (existing >= assets) {
        log << "assets: " << existing << " kept" << Qt::endl;
        return true;
    }
    const QByteArray count = QByteArray::number(assets);
    // A class's path contains its own generated key, so each level is inserted first and gets its
    // path in an update; the second level puts the parent's path in front, as in ",1,11,". Assets
    // are spread over the second level only. Nothing is written off yet: the remaining value
    // equals the purchase value and the months used are 0. Every tenth asset has flag 1 and a
    // disposal date.
    const bool good =
        db.exec("begin")
        && db.exec("insert into FixedClass (FixClassName, Paths) select '类别' || n, '' from generate_series(1, 10) n")
        && db.exec("update FixedClass set Paths = ',' || FixClassID || ',' where Paths = ''")
        && db.exec("insert into FixedClass (FixClassName, ParentID, Paths) "
                   "select c.FixClassName || '-' || n, c.FixClassID, '' from FixedClass c, generate_series(1, 10) n "
                   "where c.ParentID is null")
        && db.exec("update FixedClass c set Paths = p.Paths || c.FixClassID || ',' from FixedClass p "
                   "where c.Paths = '' and p.FixClassID = c.ParentID")
        && db.exec("insert into FixedListInfo (FixCode, FixName, FixModel, FixUnit, FixClassID, DepartID, ShiyongType, "
                   "AddType, FixCome, ZheOldType, BuyDate, InPutDate, InputMan, SumMoneys, YiZheMoneys, SyuMoneys, "
                   "SumMonth, YiMonth, ZheLv, CanzhiLV, FixFlag, ChuliDate, Note) "
                   "select 'ZC' || lpad(n::text, 6, '0'), (array['车床', '铣床', '钻床', '叉车', '电脑', '空调'])[1 + n % 6] || n, "
                   "'型' || n % 97, '台', l.ids[1 + n % array_length(l.ids, 1)], "
                   "d.ids[1 + n % array_length(d.ids, 1)], (array['在用', '闲置', '维修'])[1 + n % 3], '购入', '采购', "
                   "case when n % 5 = 0 then (array['年限平均法', '工作量法'])[1 + n % 2] end, "
                   "current_date - (n % 1095), current_date - (n % 1095), 'ADMIN', 1000 + n % 9000, 0, 1000 + n % 9000, "
                   "60, 0, 1.67, 5, case when n % 10 = 0 then 1 else 0 end, "
                   "case when n % 10 = 0 then current_date - (n % 300) end, case when n % 7 = 0 then '备注' || n end "
                   "from generate_series(1, " + count + ") n, "
                   "(select array_agg(FixClassID order by FixClassID) ids from FixedClass where ParentID is not null) l, "
                   "(select array_agg(DepartID order by DepartID) ids from Department) d")
        && db.exec("commit") && db.exec("vacuum analyze FixedClass, FixedListInfo");
    if (!good)
        return false;
    log << "assets: " << db.value("select count(*) from FixedListInfo") << Qt::endl;
    return true;
}

// Needs assets and departments in place: their keys are taken from arrays, and over empty tables
// those arrays would be null. Assets with flag 1 are left out.
bool AddUpkeepRecords(const QString& socketFolder, const QString& database, int records, QTextStream& log)
{
    StockConnection db(socketFolder, database, log);
    if (!db.ok())
        return false;
    const int existing = db.value("select count(*) from Fixed_FuzhuInfo").toInt();
    if (existing >= records) {
        log << "upkeep records: " << existing << " kept" << Qt::endl;
        return true;
    }
    const QByteArray count = QByteArray::number(records);
    // The type, n % 5, decides which columns are filled. Type 2 has a price and a quantity whose
    // product is the amount: record 2 has 12 times 3, that is 36. A quarter are printed and half
    // of those approved, with flags 1 and 3. The lateral part works out each record's time once,
    // so that all its dates agree; every 400th record is dated now, so there are current ones
    // whenever the data was made.
    const bool good =
        db.exec("begin")
        && db.exec("insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, EndDate, NextDate, "
                   "DepartID, JsMan, InputMan, DanjuFlag, PrintNum, PrintMan, PrintDate, CheckMan, CheckDate, "
                   "FixNote, InfoCode, DanLianxiName, RanyouType, DanPrice, DanPrice2, DanNumber, DanMoney, Notes) "
                   "select n % 5, 'SB' || lpad(n::text, 8, '0'), a.ids[1 + n % array_length(a.ids, 1)], "
                   "t, t, case when n % 5 in (0, 1, 3) then t::date + 2 end, "
                   "case when n % 5 in (1, 3) then t::date + 90 when n % 5 = 4 and n % 3 = 0 then t::date + 30 end, "
                   "d.ids[1 + n % array_length(d.ids, 1)], 'ADMIN', 'ADMIN', "
                   "case when n % 8 = 0 then 3 when n % 4 = 0 then 1 else 0 end, "
                   "case when n % 4 = 0 then 1 end, case when n % 4 = 0 then 'ADMIN' end, "
                   "case when n % 4 = 0 then t + interval '1 hour' end, case when n % 8 = 0 then 'ADMIN' end, "
                   "case when n % 8 = 0 then t + interval '2 hours' end, "
                   "(array['更换轴承', '例行保养', '用电读数', '日常巡检', '借出使用'])[1 + n % 5] || n, "
                   "'WB' || n, case when n % 5 in (1, 3, 4) then '维修公司' || n % 50 end, "
                   "case when n % 5 in (1, 2, 3) then 1 + n % 3 end, "
                   "case when n % 5 in (0, 1, 2) then 10 + n % 500 end, case when n % 5 = 1 then 20 + n % 300 end, "
                   "case when n % 5 = 2 then 1 + n % 900 end, "
                   "case when n % 5 = 1 then 30 + n % 800 when n % 5 = 2 then (10 + n % 500) * (1 + n % 900) end, "
                   "case when n % 9 = 0 then '备注' || n end "
                   "from generate_series(1, " + count + ") n, "
                   "lateral (select case when n % 400 = 0 then localtimestamp "
                   "else localtimestamp - (n % 1095) * interval '1 day' - (n % 600) * interval '1 minute' end t) x, "
                   "(select array_agg(FixID order by FixID) ids from FixedListInfo where FixFlag & 1 = 0) a, "
                   "(select array_agg(DepartID order by DepartID) ids from Department) d")
        && db.exec("commit") && db.exec("vacuum analyze Fixed_FuzhuInfo");
    if (!good)
        return false;
    log << "upkeep records: " << db.value("select count(*) from Fixed_FuzhuInfo") << Qt::endl;
    return true;
}
