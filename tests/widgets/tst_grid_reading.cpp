// A grid reads its statement through libpq and keeps the server's text; the
// values it gives must be those of the Qt driver's reading of the same
// statement, type for type and cell for cell.
#include "core/DataModule.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/system/LargeBlocks.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/DocumentEntry.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/GridResult.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

namespace {
// The grid's rows as the Qt driver reads them (what loadQuery keeps).
bool loadThroughQt(GridModel& model, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_data->db());
    q.setForwardOnly(true);
    ReadNumericExactly(q);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        AddBindValue(q, v);
    ok = ok && q.exec();
    if (ok)
        model.loadQuery(q);
    return ok;
}

bool loadThroughLibpq(GridModel& model, const QString& sql, const QVariantList& values = {})
{
    const GridReading reading = ReadGridRows(DM_data->db(), sql, values);
    if (reading.outcome != GridReading::Read)
        return false;
    model.loadResult(reading.rows);
    return true;
}

// Same type, same nullness, same value; a date-time also in the same time spec.
QString differenceOf(const QVariant& qt, const QVariant& ours)
{
    const QString shown = QStringLiteral("Qt %1 (%2), ours %3 (%4)")
                              .arg(qt.toString(), QString::fromLatin1(qt.typeName()), ours.toString(),
                                   QString::fromLatin1(ours.typeName()));
    if (qt.typeId() != ours.typeId() || qt.isNull() != ours.isNull() || qt.isValid() != ours.isValid())
        return shown;
    if (qt.typeId() == QMetaType::Double && std::isnan(qt.toDouble()))
        return std::isnan(ours.toDouble()) ? QString() : shown;
    if (qt.typeId() == QMetaType::QDateTime) {
        const QDateTime a = qt.toDateTime(), b = ours.toDateTime();
        if (a.timeSpec() != b.timeSpec() || a.offsetFromUtc() != b.offsetFromUtc()
            || a.toString(Qt::ISODateWithMs) != b.toString(Qt::ISODateWithMs))
            return shown;
    }
    return qt == ours ? QString() : shown;
}

// Field by field and cell by cell; empty when the two models agree.
QString differenceOf(const GridModel& qt, const GridModel& ours)
{
    if (qt.fields().size() != ours.fields().size() || qt.recordCount() != ours.recordCount())
        return QStringLiteral("%1 fields, %2 rows against %3, %4")
            .arg(qt.fields().size()).arg(qt.recordCount()).arg(ours.fields().size()).arg(ours.recordCount());
    for (int f = 0; f < qt.fields().size(); ++f) {
        if (qt.fields()[f].name != ours.fields()[f].name || qt.fields()[f].type != ours.fields()[f].type)
            return QStringLiteral("field %1: %2 %3 against %4 %5")
                .arg(f).arg(qt.fields()[f].name).arg(qt.fields()[f].type).arg(ours.fields()[f].name)
                .arg(ours.fields()[f].type);
        for (int r = 0; r < qt.recordCount(); ++r) {
            const QString d = differenceOf(qt.value(r, f), ours.value(r, f));
            if (!d.isEmpty())
                return QStringLiteral("row %1, %2: %3").arg(r).arg(qt.fields()[f].name, d);
        }
    }
    return {};
}
} // namespace

class GridReadingTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
    }

    // One column of each type the schema uses, a value and a NULL of it.
    void cellsAsTheQtDriverGivesThem_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("varchar") << "'甲乙 ✓ abc'::varchar(40)";
        QTest::newRow("empty text") << "''::text";
        QTest::newRow("citext") << "'AbC'::citext";
        QTest::newRow("char") << "'ab'::char(3)";
        QTest::newRow("quote and backslash") << "E'it''s \\\\ here'::varchar";
        QTest::newRow("integer") << "'-2147483648'::integer";
        QTest::newRow("smallint") << "-7::smallint";
        QTest::newRow("bigint") << "9223372036854775807::bigint";
        QTest::newRow("negative bigint") << "'-9223372036854775808'::bigint";
        QTest::newRow("numeric") << "'-99999999999999.9999'::numeric(18,4)";
        QTest::newRow("numeric zero") << "0::numeric(18,4)";
        QTest::newRow("numeric unbounded") << "'123456789012345678901234567890.123456789'::numeric";
        QTest::newRow("double") << "-0.1::double precision";
        QTest::newRow("large double") << "1e300::double precision";
        QTest::newRow("double NaN") << "'NaN'::double precision";
        QTest::newRow("double infinity") << "'-Infinity'::double precision";
        QTest::newRow("real") << "1.5::real";
        QTest::newRow("money") << "12.34::money";
        QTest::newRow("boolean true") << "true";
        QTest::newRow("boolean false") << "false";
        QTest::newRow("date") << "date '2024-02-29'";
        QTest::newRow("date before 1970") << "date '1901-12-13'";
        QTest::newRow("timestamp") << "timestamp '2024-03-05 10:20:30'";
        QTest::newRow("timestamp with fractions") << "timestamp '2024-03-05 10:20:30.123456'";
        QTest::newRow("timestamp before 1970") << "timestamp '1969-12-31 23:59:59.5'";
        QTest::newRow("timestamp with zone") << "timestamptz '2024-07-01 08:00:00+08'";
        QTest::newRow("time") << "time '23:59:58.25'";
        QTest::newRow("bytea") << "'\\x00ff41'::bytea";
        QTest::newRow("interval") << "interval '1 day 02:00'";
    }
    void cellsAsTheQtDriverGivesThem()
    {
        QFETCH(QString, value);
        const QString sql = QStringLiteral("select v as \"Value\", v is null as \"IsNull\" from (values (%1), (null)) t(v)")
                                .arg(value);
        GridModel qt, ours;
        QVERIFY(loadThroughQt(qt, sql));
        QVERIFY(loadThroughLibpq(ours, sql));
        QCOMPARE(ours.recordCount(), 2);
        QCOMPARE(differenceOf(qt, ours), QString());
        // converted once and kept: asked again, the same
        QCOMPARE(differenceOf(qt, ours), QString());
    }

    // A document form's list, read as a grid reads it, gives its readers
    // the values of a plain QSqlQuery (a numeric as a double), by value and
    // in the record of a row.
    void documentListAsAPlainQuery_data() { cellsAsTheQtDriverGivesThem_data(); }
    void documentListAsAPlainQuery()
    {
        QFETCH(QString, value);
        const QString sql = QStringLiteral("select v as \"Value\", v is null as \"IsNull\" from (values (%1), (null)) t(v)")
                                .arg(value);
        QSqlQuery plain(DM_data->db());
        QVERIFY(plain.exec(sql));
        DocumentListRows rows;
        QVERIFY(rows.append({sql, {}}, nullptr));
        QCOMPARE(rows.size(), 2);
        for (int r = 0; plain.next(); ++r) {
            const QSqlRecord record = rows.record(r);
            for (int f = 0; f < 2; ++f) {
                const QString name = plain.record().fieldName(f);
                QCOMPARE(differenceOf(plain.value(f), rows.value(r, name)), QString());
                QCOMPARE(differenceOf(plain.value(f), record.value(name)), QString());
                QCOMPARE(record.field(name).metaType(), plain.record().field(f).metaType());
            }
        }
    }

    // A later reading of another shape (a document read by its key after
    // the list) fills the fields of the same names; a failed one adds no row.
    void documentListOfTwoReadings()
    {
        DocumentListRows rows;
        QVERIFY(rows.append({QStringLiteral("select 1 as \"InOutRecnum\", 'A' as \"InOutNo\", "
                                            "2.5::numeric(18,4) as \"DJMoneys\""),
                             {}},
                            nullptr));
        QVERIFY(rows.append({QStringLiteral("select ?::text as \"InOutNo\", 7 as \"InOutRecnum\""),
                             {QStringLiteral("B")}},
                            nullptr));
        QSqlError error;
        QVERIFY(!rows.append({QStringLiteral("select NoSuchColumn from SysUser"), {}}, &error));
        QVERIFY(error.isValid());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(0, QStringLiteral("DJMoneys")), QVariant(2.5));
        QCOMPARE(rows.value(1, QStringLiteral("inoutrecnum")).toInt(), 7);
        QCOMPARE(rows.record(1).value(QStringLiteral("InOutNo")).toString(), QStringLiteral("B"));
        QVERIFY(!rows.value(1, QStringLiteral("DJMoneys")).isValid());
        QVERIFY(!rows.value(2, QStringLiteral("InOutNo")).isValid());
        rows.clear();
        QVERIFY(rows.isEmpty());
    }

    // Values bound by the grid reach the statement as the Qt driver's do,
    // through BindableValue; '?' inside quotes is no placeholder.
    void boundValuesAsTheQtDriverBindsThem_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("甲'乙?"));
        QTest::newRow("control character stripped") << QVariant(QStringLiteral("a\u0001b\tc"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("no value") << QVariant();
        QTest::newRow("integer") << QVariant(-42);
        QTest::newRow("long") << QVariant(qlonglong(9007199254740993LL));
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("double") << QVariant(0.1);
        QTest::newRow("date") << QVariant(QDate(1965, 3, 1));
        QTest::newRow("date-time, read through QSqlQuery") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    }
    void boundValuesAsTheQtDriverBindsThem()
    {
        QFETCH(QVariant, value);
        const QString sql = QStringLiteral("select ?::text as \"Text\", '?''?' as \"Literal\", ?::text is null as \"IsNull\"");
        GridModel qt;
        QVERIFY(loadThroughQt(qt, sql, {value, value}));
        DataGrid grid;
        QVERIFY(grid.open(sql, {value, value}));
        QCOMPARE(differenceOf(qt, *grid.gridModel()), QString());
    }

    // Named placeholders take the values in order, as QSqlQuery takes them;
    // a cast is none, nor is anything quoted (a '?' in a quoted name the Qt
    // driver would number).
    void placeholdersInOrder()
    {
        const QString sql = QStringLiteral("select :code::text as \"Code\", ?::int as \"Number\", "
                                           "':x ?' as \"Literal\", :code::text || '!' as \"Again\"");
        const QVariantList values{QStringLiteral("A"), 7, QStringLiteral("B")};
        GridModel qt;
        QVERIFY(loadThroughQt(qt, sql, values));
        DataGrid grid;
        QVERIFY(grid.open(sql, values));
        QCOMPARE(differenceOf(qt, *grid.gridModel()), QString());
        QCOMPARE(grid.gridModel()->value(0, 3).toString(), QStringLiteral("B!"));

        QVERIFY(grid.open("select \"?\" as \"Who?\", ? as \"Value\" from (select 1 as \"?\") t", {7}));
        QCOMPARE(grid.gridModel()->fields()[0].name, QStringLiteral("Who?"));
        QCOMPARE(grid.gridModel()->value(0, 1).toString(), QStringLiteral("7"));
    }

    // A failing statement empties the grid and is logged with the server's
    // message, in the words the Qt driver uses.
    void failureEmptiesTheGrid_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("sameState");
        QTest::newRow("unknown column") << "select NoSuchColumn from SysUser" << QVariantList{} << true;
        QTest::newRow("syntax") << "select from where" << QVariantList{} << true;
        QTest::newRow("at run time") << "select 1 / ?::int as x" << QVariantList{0} << true;
        QTest::newRow("bad value") << "select ?::int as x" << QVariantList{QStringLiteral("abc")} << true;
        // the server answers a missing value in its own words for each way
        QTest::newRow("too few values") << "select ?::int as x, ?::int as y" << QVariantList{1} << false;
    }
    void failureEmptiesTheGrid()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(bool, sameState);
        QSqlQuery q(DM_data->db());
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (const QVariant& v : values)
            AddBindValue(q, v);
        QVERIFY(!(ok && q.exec()));
        const GridReading reading = ReadGridRows(DM_data->db(), sql, values);
        QCOMPARE(reading.outcome, GridReading::Failed);
        QCOMPARE(reading.error.type(), q.lastError().type());
        if (sameState) {
            QCOMPARE(reading.error.driverText(), q.lastError().driverText());
            QCOMPARE(reading.error.nativeErrorCode(), q.lastError().nativeErrorCode());
        }

        DataGrid grid;
        QVERIFY(grid.open("select 1 as x"));
        QCOMPARE(grid.recordCount(), 1);
        QVERIFY(!grid.open(sql, values));
        QCOMPARE(grid.recordCount(), 0);
        QVERIFY(session->errorLog().contains(sql));
    }

    // The grid reads on the program's connection: it sees the rows of the
    // transaction the caller has open, and the connection serves the next
    // statement (of the grid or of QSqlQuery) as before.
    void readsInTheOpenTransaction()
    {
        QVERIFY(session->exec("create temporary table GridSeen (Code varchar(10))"));
        {
            Transaction tx(DM_data->db());
            QVERIFY(tx.isActive());
            QSqlQuery insert(DM_data->db());
            QVERIFY(insert.prepare("insert into GridSeen values (?)"));
            AddBindValue(insert, QStringLiteral("T1"));
            QVERIFY(insert.exec());
            DataGrid grid;
            QVERIFY(grid.open("select Code from GridSeen"));
            QCOMPARE(grid.recordCount(), 1);
            QCOMPARE(grid.gridModel()->value(0, 0).toString(), QStringLiteral("T1"));
        }   // rolled back
        DataGrid grid;
        QVERIFY(grid.open("select Code from GridSeen"));
        QCOMPARE(grid.recordCount(), 0);
        QCOMPARE(session->count("select count(*) from GridSeen"), 0);
    }

    // A statement under a time limit: the limit goes with it (a runaway
    // statement stops with the server's message), in or out of a transaction
    // and for a value only the Qt driver binds; after it the connection's
    // own limit holds again and the connection serves the next statement.
    void timeLimitGoesWithTheStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("runsAway");
        const QString quick = QStringLiteral("select ?::int as x");
        const QString slow = QStringLiteral("select ?::int as x, pg_sleep(2)");
        const QVariantList number{7};
        const QVariantList moment{QDateTime(QDate(2024, 1, 2), QTime(3, 4))};
        const QString quickMoment = QStringLiteral("select ?::timestamp as x");
        const QString slowMoment = QStringLiteral("select ?::timestamp as x, pg_sleep(2)");
        QTest::newRow("within") << quick << number << false << false;
        QTest::newRow("runs away") << slow << number << false << true;
        QTest::newRow("within, in a transaction") << quick << number << true << false;
        QTest::newRow("runs away, in a transaction") << slow << number << true << true;
        QTest::newRow("driver's value, within") << quickMoment << moment << false << false;
        QTest::newRow("driver's value, runs away") << slowMoment << moment << false << true;
        QTest::newRow("driver's value, in a transaction") << slowMoment << moment << true << true;
    }
    void timeLimitGoesWithTheStatement()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(bool, inTransaction);
        QFETCH(bool, runsAway);
        const auto limit = [this] { return session->text("select current_setting('statement_timeout')"); };
        QVERIFY(session->exec("set statement_timeout = '45s'"));
        {
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(DM_data->db());
            DataGrid grid;
            QCOMPARE(grid.open(sql, values, 1), !runsAway);
            if (runsAway) {
                QVERIFY2(grid.lastError().databaseText().contains(QStringLiteral("statement timeout")),
                         qPrintable(grid.lastError().databaseText()));
            } else {
                QCOMPARE(grid.recordCount(), 1);
                QCOMPARE(limit(), QStringLiteral("45s"));
            }
        }   // rolled back
        QCOMPARE(limit(), QStringLiteral("45s"));
        DataGrid next;
        QVERIFY(next.open(QStringLiteral("select ?::int as x"), {3}));
        QCOMPARE(next.gridModel()->value(0, 0).toInt(), 3);
        QVERIFY(session->exec("reset statement_timeout"));
    }

    // A forward-only query left before its last row does not keep the grid
    // from reading, as it would not keep the driver's next statement.
    void readsAfterAnUnfinishedForwardQuery()
    {
        QSqlQuery open(DM_data->db());
        open.setForwardOnly(true);
        QVERIFY(open.prepare("select g from generate_series(1, ?) g"));
        AddBindValue(open, 1000);
        QVERIFY(open.exec());
        QVERIFY(open.next());
        DataGrid grid;
        QVERIFY(grid.open("select 'after' as Code"));
        QCOMPARE(grid.recordCount(), 1);
        QCOMPARE(grid.gridModel()->value(0, 0).toString(), QStringLiteral("after"));
        QCOMPARE(session->count("select 2"), 2);
    }

    // Sorting, totals, row colours, filters and edits see the values the Qt
    // driver's rows hold.
    void rowsServeTheGridAsValues()
    {
        const QString sql = QStringLiteral(
            "select i as \"RecNum\", case when i % 3 = 0 then null else ('N' || (10 - i)) end as \"Name\", "
            "(i * 1.005 - 3)::numeric(18,4) as \"Moneys\", timestamp '1968-05-01 12:00' + i * interval '37 hours' "
            "as \"InDate\", i % 2 = 0 as \"Flag\" from generate_series(1, 9) i");
        GridModel qt, ours;
        QVERIFY(loadThroughQt(qt, sql));
        QVERIFY(loadThroughLibpq(ours, sql));
        QCOMPARE(ours.total(QStringLiteral("Moneys")).toString(4), qt.total(QStringLiteral("Moneys")).toString(4));

        for (int field = 0; field < qt.fields().size(); ++field) {
            for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                qt.sortByField(field, order);
                ours.sortByField(field, order);
                QCOMPARE(differenceOf(qt, ours), QString());
            }
        }

        QList<GridModel::Row> qtSeen, oursSeen;
        qt.setRowColor([&](const GridModel::Row& row) { qtSeen << row; return QColor(Qt::red); });
        ours.setRowColor([&](const GridModel::Row& row) { oursSeen << row; return QColor(Qt::red); });
        for (int r = 0; r < qt.recordCount(); ++r)
            QCOMPARE(ours.rowColor(r), qt.rowColor(r));
        QCOMPARE(oursSeen, qtSeen);

        const auto flagged = [](const GridModel::Row& row) { return row.value(4).toBool(); };
        qt.setRowFilter(flagged);
        ours.setRowFilter(flagged);
        QCOMPARE(ours.recordCount(), 4);
        QCOMPARE(differenceOf(qt, ours), QString());
        qt.setRowFilter({});
        ours.setRowFilter({});
        QCOMPARE(differenceOf(qt, ours), QString());
    }

    // The store keeps each distinct text of a column once; repeated values,
    // NULL beside the empty text, numbers equal by value in other texts
    // ("1.5", "1.50") and dates still sort, sum and filter as the Qt
    // driver's rows do, ties in their read order.
    void repeatedValuesAsTheQtDriverGivesThem()
    {
        const QString sql = QStringLiteral(
            "select i as \"RecNum\", (array['b', 'a', null, '', 'a', 'B'])[i % 6 + 1] as \"Name\", "
            "(array[1.5, null, 1.50, -2, 1.5, 0, -0.00005])[i % 7 + 1]::numeric as \"Moneys\", "
            "(array[date '2024-01-02', null, date '1969-12-31', date '2024-01-02'])[i % 4 + 1] as \"Day\", "
            "(i % 3)::int as \"Small\", (array[0.25, null, -0.5]::float8[])[i % 3 + 1] as \"Ratio\", "
            "(i % 5 = 0) as \"Flag\" from generate_series(1, 60) i order by i % 2, i");
        const GridReading reading = ReadGridRows(DM_data->db(), sql, {});
        QCOMPARE(reading.outcome, GridReading::Read);
        QVERIFY(reading.rows);
        QCOMPARE(reading.rows->entryCount(1), 4);  // 'b', 'a', '', 'B'; NULL is no text
        QCOMPARE(reading.rows->entryCount(2), 5);  // 1.5 and 1.50 are two texts
        GridModel qt, ours;
        QVERIFY(loadThroughQt(qt, sql));
        ours.loadResult(reading.rows);
        QCOMPARE(differenceOf(qt, ours), QString());
        QVERIFY(ours.value(0, 1).isNull());  // i = 2
        QCOMPARE(ours.value(1, 1), QVariant(QStringLiteral("a")));  // i = 4
        QVERIFY(!ours.value(31, 1).isNull());  // i = 3: the empty text, no NULL
        QCOMPARE(ours.value(31, 1).toString(), QString());
        for (const char* name : {"Moneys", "Ratio", "Small"})
            QCOMPARE(ours.total(QLatin1String(name)).toString(4), qt.total(QLatin1String(name)).toString(4));
        for (int field = 0; field < qt.fields().size(); ++field) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                qt.sortByField(field, order);
                ours.sortByField(field, order);
                QCOMPARE(differenceOf(qt, ours), QString());
            }
        }
        // a filter given only the fields it tests keeps the rows a whole-row filter keeps
        const auto nonZero = [](const GridModel::Row& row) {
            return !row.value(2).isNull() && row.value(2).toDouble() != 0;
        };
        qt.setRowFilter(nonZero);
        ours.setRowFilter(nonZero, {2});
        QVERIFY(ours.recordCount() > 0 && ours.recordCount() < 60);
        QCOMPARE(differenceOf(qt, ours), QString());
        QCOMPARE(ours.total(QStringLiteral("Moneys")).toString(4), qt.total(QStringLiteral("Moneys")).toString(4));
        ours.setRowFilter({});
        QCOMPARE(ours.recordCount(), 60);
    }

    // The first rows are sorted out once they are in (at the end of a short
    // reading, or at the row where a long one decides which columns look
    // on): on either side of that row each distinct text is one entry, a
    // text of the first rows met again later finds its entry, and the
    // values stay the Qt driver's.
    void repeatsAcrossTheFirstRows_data()
    {
        QTest::addColumn<int>("rows");
        for (const int rows : {60, 4095, 4096, 4097, 9000})
            QTest::addRow("%d rows", rows) << rows;
    }
    void repeatsAcrossTheFirstRows()
    {
        QFETCH(int, rows);
        const QString sql = QStringLiteral(
            "select i as \"RecNum\", (i % 700)::text as \"Seven\", "
            "case when i % 5 = 0 then null else (i % 3)::text end as \"Three\", 'c' as \"Same\", "
            "(i / 4 % 300)::text as \"Runs\" from generate_series(1, %1) i order by i").arg(rows);
        const GridReading reading = ReadGridRows(DM_data->db(), sql, {});
        QCOMPARE(reading.outcome, GridReading::Read);
        QCOMPARE(reading.rows->entryCount(0), rows);
        QCOMPARE(reading.rows->entryCount(1), std::min(rows, 700));
        QCOMPARE(reading.rows->entryCount(2), 3);
        QCOMPARE(reading.rows->entryCount(3), 1);
        QSet<int> runs;  // runs of four equal cells, one crossing the row where a long reading decides
        for (int i = 1; i <= rows; ++i)
            runs.insert(i / 4 % 300);
        QCOMPARE(reading.rows->entryCount(4), runs.size());
        QCOMPARE(reading.rows->entryAt(rows - 1, 1), reading.rows->entryAt(rows - 701 < 0 ? rows - 1 : rows - 701, 1));
        GridModel qt, ours;
        QVERIFY(loadThroughQt(qt, sql));
        ours.loadResult(reading.rows);
        QCOMPARE(differenceOf(qt, ours), QString());
        for (int field = 1; field < 5; ++field) {
            qt.sortByField(field, Qt::DescendingOrder);
            ours.sortByField(field, Qt::DescendingOrder);
            QCOMPARE(differenceOf(qt, ours), QString());
        }
    }

    // A reading kept as read (a document list) gives the values, NULLs,
    // sorts and sums of the compact store while libpq's result takes at
    // most its budget; a larger one is sorted out into the compact store,
    // its entries shared.
    void keptAsReadAsTheCompactStore_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("padding");  // a text column of that many bytes a row
        QTest::addColumn<bool>("kept");
        QTest::newRow("a row") << 1 << 0 << true;
        QTest::newRow("60 rows") << 60 << 0 << true;
        QTest::newRow("5000 narrow rows") << 5000 << 0 << true;
        QTest::newRow("3000 rows of 3000 bytes") << 3000 << 3000 << false;
    }
    void keptAsReadAsTheCompactStore()
    {
        QFETCH(int, rows);
        QFETCH(int, padding);
        QFETCH(bool, kept);
        const QString sql = QStringLiteral(
            "select i as \"RecNum\", case when i % 5 = 0 then null else (i % 3)::text end as \"Three\", "
            "(i % 7 - 3)::numeric(18,4) as \"Moneys\", timestamp '2024-03-05 10:20:30' + i * interval '1 hour' "
            "as \"Stamp\", repeat(chr(65 + i % 26), %2) as \"Padding\" from generate_series(1, %1) i order by i")
                                .arg(rows)
                                .arg(padding);
        const GridReading read = ReadGridRows(DM_data->db(), sql, {}, 0, GridResult::Store::AsRead);
        QCOMPARE(read.outcome, GridReading::Read);
        QCOMPARE(read.rows->rowCount(), rows);
        QCOMPARE(read.rows->keptAsRead(), kept);
        QCOMPARE(read.rows->readBytes() <= GridResult::KeptBytesAtMost, kept);
        QCOMPARE(read.rows->entryCount(1), kept ? rows : 3);
        QCOMPARE(read.rows->entryAt(std::min(rows, 5) - 1, 1) == GridResult::NullEntry, rows >= 5);
        QVERIFY(read.rows->textBytes() > 0 && read.rows->bytes() > read.rows->textBytes());
        GridModel compact, ours;
        QVERIFY(loadThroughLibpq(compact, sql));
        // the compact store counts about what libpq would have taken read
        // whole (libpq adds a few kilobytes of its own)
        QVERIFY(std::abs(compact.lastReadBytes() - read.rows->readBytes()) < read.rows->readBytes() / 5 + 4096);
        ours.loadResult(read.rows);
        QCOMPARE(differenceOf(compact, ours), QString());
        QCOMPARE(ours.total(QStringLiteral("Moneys")).toString(4), compact.total(QStringLiteral("Moneys")).toString(4));
        for (int field = 1; field < 4; ++field) {
            compact.sortByField(field, Qt::DescendingOrder);
            ours.sortByField(field, Qt::DescendingOrder);
            QCOMPARE(differenceOf(compact, ours), QString());
        }
    }

    // A grid's list read again is kept as read when its last reading was
    // small, whatever this one brings: a list grown large is sorted out into
    // the compact store, and the next reading after it comes row by row.
    // Each reading gives the Qt driver's values.
    void listReadAgainKeptAsReadWhenItWasSmall()
    {
        const QString sql = QStringLiteral(
            "select i as \"RecNum\", case when i % 5 = 0 then null else 'n' || (i % 9) end as \"Name\", "
            "(i % 7)::numeric(18,4) as \"Moneys\", repeat('x', ?) as \"Padding\" from generate_series(1, ?) i "
            "order by i");
        GridModel ours;
        // the third is read whole but too large to keep; the fourth and
        // fifth come row by row after a large one
        const struct
        {
            int rows;
            int padding;
            bool keptAsRead;
        } readings[] = {{40, 0, false},    {40, 0, true},     {3000, 3000, false}, {3000, 3000, false},
                        {5000, 0, false}, {5000, 0, true}, {0, 0, true},         {40, 0, true}};
        for (const auto& reading : readings) {
            QVERIFY(LoadGridRows(ours, DM_data->db(), sql, {reading.padding, reading.rows}));
            QCOMPARE(ours.recordCount(), reading.rows);
            QCOMPARE(ours.rowsKeptAsRead(), reading.keptAsRead);
            GridModel qt;
            QVERIFY(loadThroughQt(qt, sql, {reading.padding, reading.rows}));
            QCOMPARE(differenceOf(qt, ours), QString());
        }
    }

    // A grid read again with the same fields keeps their display formats
    // and changes the rows that stay in place: only the rows beyond go or
    // come.  Its current row is given up while the old rows still stand,
    // and the list shows its top.
    void gridReadAgainKeepsItsFormats()
    {
        DataGrid grid;
        grid.resize(300, 120);
        grid.show();
        grid.setFieldDecimals(2);
        const QString sql = QStringLiteral(
            "select i as \"RecNum\", (i * 1.5)::numeric(18,4) as \"Moneys\", "
            "timestamp '2026-12-31 23:58' + i * interval '1 minute' as \"InDate\", ?::text as \"Reading\" "
            "from generate_series(1, ?) i");
        GridModel* model = grid.gridModel();
        const auto shown = [&](int row, int column) { return model->data(model->index(row, column)).toString(); };
        QVERIFY(grid.open(sql, {3, 3}));
        const QString money = shown(0, 1), date = shown(0, 2);
        QCOMPARE(money, QStringLiteral("1.50"));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy titles(model, &QAbstractItemModel::headerDataChanged);
        // the record under the cursor when it left, read as it went
        QString left;
        connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid,
                [&](const QModelIndex& current, const QModelIndex& previous) {
                    if (!current.isValid() && previous.isValid())
                        left = shown(previous.row(), 3);
                });
        const struct
        {
            int rows;
            int kept, came, went;
        } readings[] = {{5, 3, 2, 0}, {3, 3, 0, 2}, {40, 3, 37, 0}, {0, 0, 0, 40}, {2, 0, 2, 0}};
        for (const auto& reading : readings) {
            changed.clear();
            inserted.clear();
            removed.clear();
            if (grid.recordCount() > 1) {
                grid.setCurrentRow(1);
                grid.scrollToBottom();
            }
            const QString wasCurrent = grid.recordCount() > 1 ? shown(1, 3) : QString();
            left.clear();
            QVERIFY(grid.open(sql, {reading.rows, reading.rows}));
            QCOMPARE(grid.recordCount(), reading.rows);
            QCOMPARE(left, wasCurrent);
            QVERIFY(!grid.currentIndex().isValid());
            QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->minimum());
            if (reading.rows > 0) {
                QCOMPARE(shown(0, 1), money);
                QCOMPARE(shown(0, 2), date);
                QCOMPARE(shown(reading.rows - 1, 1), QStringLiteral("%1").arg(reading.rows * 1.5, 0, 'f', 2));
            }
            QCOMPARE(changed.count(), reading.kept > 0 ? 1 : 0);
            if (reading.kept > 0) {
                QCOMPARE(changed[0][0].toModelIndex().row(), 0);
                QCOMPARE(changed[0][1].toModelIndex().row(), reading.kept - 1);
            }
            QCOMPARE(inserted.count(), reading.came > 0 ? 1 : 0);
            if (reading.came > 0)
                QCOMPARE(inserted[0][2].toInt() - inserted[0][1].toInt() + 1, reading.came);
            QCOMPARE(removed.count(), reading.went > 0 ? 1 : 0);
            if (reading.went > 0)
                QCOMPARE(removed[0][2].toInt() - removed[0][1].toInt() + 1, reading.went);
        }
        QCOMPARE(titles.count(), 0);
    }

    // An edit not written does not outlive its rows: a list read again over
    // as many rows, changed in place, shows the new values and has no changes.
    void editsGoWithTheirRows()
    {
        EditableGridModel model;
        const QString sql = QStringLiteral("select i as \"RecNum\", ?::text as \"Notes\" from generate_series(1, 3) i");
        QVERIFY(LoadGridRows(model, DM_data->db(), sql, {QStringLiteral("旧")}));
        model.setColumns({QStringLiteral("RecNum"), QStringLiteral("Notes")}, {QStringLiteral("号"), QStringLiteral("备注")});
        model.setEditableField(QStringLiteral("Notes"));
        const QModelIndex notes = model.index(1, 1);
        QVERIFY(model.setTyped(notes, QStringLiteral("改")));
        QVERIFY(model.hasChanges());
        QVERIFY(LoadGridRows(model, DM_data->db(), sql, {QStringLiteral("新")}));
        QVERIFY(!model.hasChanges());
        QCOMPARE(model.value(1, model.fieldIndex(QStringLiteral("Notes"))).toString(), QStringLiteral("新"));
    }

    // A long column whose first rows all differ stops looking for repeats:
    // its later equal texts still sort as one value and sum as before.
    void longColumnOfFewRepeats()
    {
        const QString sql = QStringLiteral(
            "select case when i <= 4500 then 'u' || lpad(i::text, 5, '0') else 'r' || (i % 3) end as \"Code\", "
            "case when i <= 4500 then i::numeric(18,4) else (i % 3)::numeric(18,4) end as \"Moneys\" "
            "from generate_series(1, 6000) i");
        const GridReading reading = ReadGridRows(DM_data->db(), sql, {});
        QCOMPARE(reading.outcome, GridReading::Read);
        QVERIFY(reading.rows->entryCount(0) > 4500);
        GridModel qt, ours;
        QVERIFY(loadThroughQt(qt, sql));
        ours.loadResult(reading.rows);
        QCOMPARE(ours.total(QStringLiteral("Moneys")).toString(4), qt.total(QStringLiteral("Moneys")).toString(4));
        for (int field = 0; field < 2; ++field) {
            for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                qt.sortByField(field, order);
                ours.sortByField(field, order);
                QCOMPARE(differenceOf(qt, ours), QString());
            }
        }
    }

    // A cell takes the bytes its column's count of texts needs, none in a
    // column whose every row has a text of its own in row order (keys,
    // codes): a wide list costs its texts and a few bytes a row.  Columns
    // that must grow (a key broken late by a NULL or a repeat, texts past
    // 255 and 65535) still give the Qt driver's values and order.
    void cellsTakeTheBytesTheirColumnNeeds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("cellBytesPerRow");  // bytes a row beyond the texts, at most
        // keys 0 + 4 (offset), code 0 + 4, few 1, sparse 1, empty 1, thousand 2
        QTest::newRow("keys and few texts")
            << QStringLiteral("select i as \"RecNum\", 'K' || lpad(i::text, 6, '0') as \"Code\", "
                              "(array['甲', '乙', '丙'])[i % 3 + 1] as \"Few\", "
                              "case when i % 7 = 0 then 'x' end as \"Sparse\", null::text as \"Empty\", "
                              "(i % 1000)::numeric(18,4) as \"Thousand\" from generate_series(1, 20000) i order by i")
            << 14.0;
        QTest::newRow("columns that grow")
            << QStringLiteral("select case when i = 70000 then null else i end as \"LateNull\", "
                              "case when i = 300 then 299 else i end as \"LateRepeat\", "
                              "(i / 2) as \"Pairs\", (i % 300)::text as \"ThreeHundred\" "
                              "from generate_series(1, 70001) i order by i")
            << 24.0;
        // past 256 KiB a column's blocks are mapped apart from the heap:
        // grown from the heap's, grown again, widened and trimmed there
        // (late null 4 + 4 offset, code 0 + 4)
        QTest::newRow("columns past a megabyte")
            << QStringLiteral("select case when i = 275000 then null else i end as \"LateNull\", "
                              "'K' || lpad(i::text, 6, '0') as \"Code\" from generate_series(1, 280000) i order by i")
            << 12.1;
    }
    void cellsTakeTheBytesTheirColumnNeeds()
    {
        QFETCH(QString, sql);
        QFETCH(double, cellBytesPerRow);
        // every block the reading mapped is given back with it
        const size_t mappedBefore = LargeBlocks::mappedBytes();
        auto givesBackItsBlocks = qScopeGuard([mappedBefore] { QCOMPARE(LargeBlocks::mappedBytes(), mappedBefore); });
        const GridReading reading = ReadGridRows(DM_data->db(), sql, {});
        QCOMPARE(reading.outcome, GridReading::Read);
        const double rows = reading.rows->rowCount();
        const double beyondTexts = double(reading.rows->bytes() - reading.rows->textBytes()) / rows;
        QVERIFY2(beyondTexts <= cellBytesPerRow, qPrintable(QString::number(beyondTexts)));
        GridModel qt, ours;
        QVERIFY(loadThroughQt(qt, sql));
        ours.loadResult(reading.rows);
        QCOMPARE(differenceOf(qt, ours), QString());
        for (int field = 0; field < qt.fields().size(); ++field) {
            qt.sortByField(field, Qt::DescendingOrder);
            ours.sortByField(field, Qt::DescendingOrder);
            QCOMPARE(differenceOf(qt, ours), QString());
        }
    }

    // A statement failing after rows have come fails whole, and the
    // connection serves the next.
    void failureAfterRowsReadsNothing()
    {
        const GridReading failed =
            ReadGridRows(DM_data->db(), QStringLiteral("select 1 / (6000 - i) as x from generate_series(1, 9000) i"), {});
        QCOMPARE(failed.outcome, GridReading::Failed);
        QVERIFY(!failed.rows);
        QCOMPARE(failed.error.nativeErrorCode(), QStringLiteral("22012"));
        GridModel model;
        QVERIFY(loadThroughLibpq(model, QStringLiteral("select 2 as x")));
        QCOMPARE(model.value(0, 0), QVariant(2));
    }

    // An edited row holds plain values: the edit and the row's other cells.
    void editedRowKeepsItsValues()
    {
        struct EditedModel : GridModel
        {
            using GridModel::storeValue;
        };
        const QString sql = QStringLiteral("select 'A' || i as \"Code\", (i / 4.0)::numeric(18,4) as \"Price\", "
                                           "date '1960-01-01' + i as \"Day\" from generate_series(1, 3) i");
        GridModel qt;
        EditedModel ours;
        QVERIFY(loadThroughQt(qt, sql));
        QVERIFY(loadThroughLibpq(ours, sql));
        ours.storeValue(1, 1, 9.5);
        QCOMPARE(ours.value(1, 1), QVariant(9.5));
        QCOMPARE(differenceOf(qt.value(1, 0), ours.value(1, 0)), QString());
        QCOMPARE(differenceOf(qt.value(1, 2), ours.value(1, 2)), QString());
        ours.storeValue(1, 1, QVariant());
        QVERIFY(!ours.value(1, 1).isValid());
        ours.sortByField(0, Qt::DescendingOrder);
        QCOMPARE(ours.value(0, 0).toString(), QStringLiteral("A3"));
        QCOMPARE(ours.value(1, 0).toString(), QStringLiteral("A2"));
        QVERIFY(!ours.value(1, 1).isValid());
    }
};

VELMORA_TEST_MAIN(GridReadingTest)
#include "tst_grid_reading.moc"
