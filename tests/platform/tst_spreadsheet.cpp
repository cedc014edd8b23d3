/*
 * Checks SpreadsheetReader on .xlsx, .xls and CSV input by writing real files into a temporary
 * directory and reading them back by path. workbook() builds the XML parts in memory, zipOf()
 * packs them, writeFile() puts the bytes on disk, and read() picks a back-end, opens the file and
 * loads sheet 0. initTestCase() writes cells.xlsx, mac.xlsx and sample.xls first, and later tests
 * depend on them. Data functions supply inputs with their expected results, among them damaged
 * files with the message they must give. The reader counts rows and columns from zero, the XML
 * counts rows from one.
 */
#include "core/QueryServices.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/spreadsheet/XlsxReader.h"
#include "tests/support/TestMain.h"
#include "tests/support/ZipFixture.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ZipFixture::Members;
using ZipFixture::zipOf;

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The members of a one-sheet workbook "数据" with the given <sheetData>
// content, shared strings and styles:
//   style 0 general, 1 built-in date (14), 2 "yyyy"年"m"月"d"日"", 3 "yyyy-mm-dd hh:mm",
//   4 built-in time (20), 5 "[h]:mm:ss", 6 "0.00" (a number), 7 "0.0" d"" (quoted d: a number),
//   8 built-in percent (10), 9 built-in Chinese date (31).
Members workbook(const QByteArray& sheetData, const QStringList& shared = {}, bool date1904 = false)
{
    // The r:id value rId1 leads through the relationships below to the sheet part. date1904 moves
    // the day from which date serials count, so the same cell content then means another date.
    const QByteArray book = QByteArray("<workbook xmlns=\"") + kMain
                            + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            + (date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>")
                            + "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Targets are relative to xl/, where workbook.xml lies, so the first one means
    // xl/worksheets/sheet1.xml, as the member is named at the end. sharedStrings.xml is packed
    // without a relationship.
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"styles\" Target=\"styles.xml\"/></Relationships>";
    // A cell's s attribute is a zero-based position in cellXfs, and the xf there names the number
    // format: s="3" picks the fourth xf, numFmtId 165, hence yyyy-mm-dd hh:mm. Were the lone xf of
    // cellStyleXfs counted too, positions would shift by one and plain cells of style 0 would turn
    // into dates.
    const QByteArray styles =
        QByteArray("<styleSheet xmlns=\"") + kMain + "\"><numFmts count=\"4\">"
        "<numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm:ss\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"0.0&quot; d&quot;\"/></numFmts>"
        // A date style outside cellXfs must not count.
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"10\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"20\"/><xf numFmtId=\"166\"/><xf numFmtId=\"2\"/>"
        "<xf numFmtId=\"167\"/><xf numFmtId=\"10\"/><xf numFmtId=\"31\"/></cellXfs></styleSheet>";
    QByteArray strings = QByteArray("<sst xmlns=\"") + kMain + "\">";
    // A string's place in this list is the index that t="s" cells refer to, so the order of
    // `shared` matters. Escaping keeps characters such as & and < from breaking the XML.
    for (const QString& s : shared)
        strings += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    strings += "</sst>";
    // The cell XML goes in as given, neither escaped nor checked, which lets damaged_data() pass
    // in a row that is not closed.
    const QByteArray sheet =
        QByteArray("<worksheet xmlns=\"") + kMain + "\"><sheetData>" + sheetData + "</sheetData></worksheet>";
    // damaged_data() edits members by position: 0 must stay the workbook and 4 the sheet, or its
    // broken files would be broken in another part than the expected message names.
    return {{"xl/workbook.xml", book},
            {"xl/_rels/workbook.xml.rels", rels},
            {"xl/styles.xml", styles},
            {"xl/sharedStrings.xml", strings},
            {"xl/worksheets/sheet1.xml", sheet}};
}

// Opening for writing truncates, so a file reused by several data rows keeps nothing of the
// previous one. Empty input succeeds too: 0 bytes written equals size 0, which the empty-file
// cases need.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads a file compiled into the test as a Qt resource. A missing one gives an empty array rather
// than an error, and shows later when the copy in initTestCase() cannot be read as a workbook.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(":/spreadsheet/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs initTestCase() before the other slots and calls a slot once for each row of its
// _data function. The temporary directory belongs to the object, so the files written at the start
// last for the whole run and go when it is destroyed.
class TestSpreadsheetReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString pathOf(const QString& name) const { return m_dir.filePath(name); }

    // Opens the file through the back-end its content asks for and reads sheet 0.
    std::unique_ptr<SpreadsheetReader> read(const QString& path, bool* ok = nullptr)
    {
        auto reader = SpreadsheetReader::forFile(path);
        // readSheet() is reached only after a successful open(), so error() still tells of the
        // step that failed first.
        const bool done = reader->open(path) && reader->readSheet(0);
        if (ok)
            *ok = done;
        // The reader is handed back after a failure as well, because callers take error() and the
        // empty row and column counts from it.
        return reader;
    }

private slots:
    void initTestCase()
    {
        // Every file of this test goes into the directory, so without it nothing below could work.
        QVERIFY(m_dir.isValid());
        // One row holds a cell of each kind, A1 to S1, and xlsxCells_data() expects them in the
        // same order as columns 0 to 18. Date serials count days and their fraction is the time of
        // day: 0.6042824074 × 86400 s is 52210 s, or 14:30:10. In t="s" cells the value is an
        // index into the strings passed below, so A1 takes 0, S1 takes 1 and the first cell of row
        // 5 takes 2.
        const QByteArray cells =
            "<row r=\"1\">"
            "<c r=\"A1\" t=\"s\"><v>0</v></c>"                              // shared string
            "<c r=\"B1\" t=\"inlineStr\"><is><t>铜</t><r><t>像</t></r></is></c>"
            "<c r=\"C1\"><v>42</v></c>"
            "<c r=\"D1\"><v>-1234.125</v></c>"
            "<c r=\"E1\" s=\"1\"><v>43896</v></c>"                           // built-in date
            "<c r=\"F1\" s=\"2\"><v>43896</v></c>"                           // custom Chinese date
            "<c r=\"G1\" s=\"3\"><v>43896.6042824074</v></c>"                // date and time
            "<c r=\"H1\" s=\"4\"><v>0.5</v></c>"                             // time
            "<c r=\"I1\" s=\"5\"><v>1.25</v></c>"                            // elapsed hours
            "<c r=\"J1\" s=\"6\"><v>3.5</v></c>"                             // number format
            "<c r=\"K1\" s=\"7\"><v>2</v></c>"                               // quoted d
            "<c r=\"L1\" s=\"8\"><v>0.15</v></c>"                            // percent
            "<c r=\"M1\" s=\"9\"><v>1</v></c>"                               // built-in Chinese date, day 1
            "<c r=\"N1\"><f>C1*2</f><v>84</v></c>"                           // formula, cached number
            "<c r=\"O1\" t=\"str\"><f>A1&amp;\"x\"</f><v>客户名称x</v></c>"    // formula, cached text
            "<c r=\"P1\" t=\"b\"><v>1</v></c>"
            "<c r=\"Q1\" t=\"e\"><v>#N/A</v></c>"
            "<c r=\"R1\"><f>1/0</f></c>"                                     // formula never computed
            "<c r=\"S1\" t=\"s\"><v>1</v></c>"                               // "'; drop table x"
            "</row>"
            // Row 2 missing; row 5 without cell references, the third cell in C5.
            "<row r=\"5\"><c t=\"s\"><v>2</v></c><c/><c><v>7</v></c></row>";
        QVERIFY(writeFile(pathOf("cells.xlsx"),
                          zipOf(workbook(cells, {"客户名称", "'; drop table x", "末行"}))));
        // Serial 0 with a date style under the 1904 system, which must come out as that system's
        // first day.
        QVERIFY(writeFile(pathOf("mac.xlsx"), zipOf(workbook("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c></row>",
                                                             {}, true))));
        // The resource is copied to disk so that xls() and the recovery step of damaged() can open
        // it by an ordinary path.
        QVERIFY(writeFile(pathOf("sample.xls"), fixture("sample.xls")));
    }

    // A number cell's text is the figure the sheet shows, written out in
    // full: never with an exponent ("1e-05", "1.23456789012346e+17"), which
    // no figure box takes, never with a double's binary tail.
    void numbersAsTheSheetShowsThem_data()
    {
        // The first rows cross the point where six-digit %g formatting would change form: 100000
        // still prints in full, 1000000 would become 1e+06, and 1234567.89 would lose its
        // decimals.
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("100000") << 100000.0 << "100000";
        QTest::newRow("1000000") << 1000000.0 << "1000000";
        QTest::newRow("1234567.89") << 1234567.89 << "1234567.89";
        QTest::newRow("1e5") << 1e5 << "100000";
        QTest::newRow("-5") << -5.0 << "-5";
        QTest::newRow("1.23456") << 1.23456 << "1.23456";
        QTest::newRow("a hundred-thousandth") << 0.00001 << "0.00001";
        // In binary, 0.1 + 0.2 is 0.30000000000000004; fifteen significant digits round that back
        // to 0.3.
        QTest::newRow("a sum's binary tail") << 0.1 + 0.2 << "0.3";
        // Rounding to fifteen significant digits gives 123456789012346, and three zeros restore
        // the magnitude.
        QTest::newRow("fifteen digits kept") << 123456789012345678.0 << "123456789012346000";
        // A double keeps the sign of a negative zero, so the minus has to be dropped on purpose.
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void numbersAsTheSheetShowsThem()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        QCOMPARE(SpreadsheetReader::textOf(number), text);
    }

    void xlsxCells_data()
    {
        // Row and column are zero-based, so row 4 below is r="5" in the XML. The expected QVariant
        // also fixes the kind of value: double for numbers, QDate, QDateTime or QTime for dates
        // and times, QString for text.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("shared string") << 0 << 0 << QVariant("客户名称") << "客户名称";
        QTest::newRow("inline rich text") << 0 << 1 << QVariant("铜像") << "铜像";
        QTest::newRow("integer") << 0 << 2 << QVariant(42.0) << "42";
        QTest::newRow("decimal") << 0 << 3 << QVariant(-1234.125) << "-1234.125";
        // The 1900 system counts a 29 February 1900 that never existed. Serial 43896 is therefore
        // 2020-03-06 counted from 1899-12-30, while serial 1 in M1 must be 1900-01-01, counted
        // from 1899-12-31. The two rows together catch a single offset used for both.
        QTest::newRow("built-in date") << 0 << 4 << QVariant(QDate(2020, 3, 6)) << "2020-03-06";
        QTest::newRow("custom Chinese date") << 0 << 5 << QVariant(QDate(2020, 3, 6)) << "2020-03-06";
        QTest::newRow("date and time") << 0 << 6 << QVariant(QDateTime(QDate(2020, 3, 6), QTime(14, 30, 10)))
                                       << "2020-03-06 14:30:10";
        // Half a day with a time-only format gives a QTime without any date.
        QTest::newRow("time") << 0 << 7 << QVariant(QTime(12, 0)) << "12:00:00";
        // 1.25 days are 30 elapsed hours, more than a QTime can hold, so the [h] format must not
        // be taken for a time of day.
        QTest::newRow("elapsed hours stay a number") << 0 << 8 << QVariant(1.25) << "1.25";
        QTest::newRow("0.00 stays a number") << 0 << 9 << QVariant(3.5) << "3.5";
        // The d of this format stands in quotes and is literal text, not the day code.
        QTest::newRow("quoted d stays a number") << 0 << 10 << QVariant(2.0) << "2";
        QTest::newRow("percent stays a number") << 0 << 11 << QVariant(0.15) << "0.15";
        QTest::newRow("day 1 of 1900") << 0 << 12 << QVariant(QDate(1900, 1, 1)) << "1900-01-01";
        QTest::newRow("formula cached number") << 0 << 13 << QVariant(84.0) << "84";
        QTest::newRow("formula cached text") << 0 << 14 << QVariant("客户名称x") << "客户名称x";
        QTest::newRow("boolean") << 0 << 15 << QVariant("TRUE") << "TRUE";
        QTest::newRow("error value") << 0 << 16 << QVariant("#N/A") << "#N/A";
        // A formula without a cached result is an empty cell, an invalid QVariant; the reader is
        // not expected to compute it.
        QTest::newRow("formula without value") << 0 << 17 << QVariant() << "";
        QTest::newRow("text that looks like SQL") << 0 << 18 << QVariant("'; drop table x") << "'; drop table x";
        QTest::newRow("missing row") << 1 << 0 << QVariant() << "";
        // Without an r attribute a cell follows the one before it. The empty second cell still
        // takes up column B, which is why 7 lands in column C, index 2.
        QTest::newRow("cell without reference") << 4 << 0 << QVariant("末行") << "末行";
        QTest::newRow("empty cell without reference") << 4 << 1 << QVariant() << "";
        QTest::newRow("third cell without reference") << 4 << 2 << QVariant(7.0) << "7";
        // Positions beyond the used range give an empty value instead of failing, so callers may
        // ask for any cell of a ragged sheet.
        QTest::newRow("outside the range") << 9 << 40 << QVariant() << "";
    }

    void xlsxCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        bool ok = false;
        const auto reader = read(pathOf("cells.xlsx"), &ok);
        QVERIFY2(ok, qPrintable(reader->error()));
        QCOMPARE(reader->sheetNames(), QStringList{"数据"});
        // The counts reach to the last used row and column: row 5 gives 5 although rows 2 to 4 are
        // absent, and S, the 19th letter, gives 19 although row 5 has three cells.
        QCOMPARE(reader->rowCount(), 5);
        QCOMPARE(reader->columnCount(), 19);
        QCOMPARE(reader->value(row, column), value);
        QCOMPARE(reader->text(row, column), text);
    }

    void xlsxDate1904()
    {
        const auto reader = read(pathOf("mac.xlsx"));
        QCOMPARE(reader->value(0, 0), QVariant(QDate(1904, 1, 1)));
    }

    // A workbook from the export writer: 30 used columns, CJK text and numbers.
    void xlsxFromWriter()
    {
        const QString path = pathOf("written.xlsx");
        {
            // The block ends the writer's life before the file is read. close() is checked inside
            // it, since its result tells whether the workbook was completed.
            SpreadsheetWriter writer(path, "商品信息表");
            QVERIFY(writer.isOpen());
            for (int c = 0; c < 30; ++c)
                writer.writeText(0, c, QStringLiteral("列%1").arg(c + 1));
            // Row 0 holds the headings, so 1000 data rows make 1001 in all. Columns 1 to 28 stay
            // unwritten below the headings and must read as empty.
            for (int r = 1; r <= 1000; ++r) {
                writer.writeText(r, 0, QStringLiteral("铜像%1号").arg(r));
                writer.writeNumber(r, 29, r * 0.5);
            }
            QVERIFY2(writer.close(), qPrintable(writer.error()));
        }
        bool ok = false;
        const auto reader = read(path, &ok);
        QVERIFY2(ok, qPrintable(reader->error()));
        QCOMPARE(reader->sheetNames(), QStringList{"商品信息表"});
        QCOMPARE(reader->rowCount(), 1001);
        QCOMPARE(reader->columnCount(), 30);
        // ColumnLetters() takes a count from one here: 26 is Z, 27 is AA, and so 30 is AD.
        QCOMPARE(ColumnLetters(reader->columnCount()), QStringLiteral("AD"));
        QCOMPARE(reader->text(0, 29), QStringLiteral("列30"));
        QCOMPARE(reader->text(1000, 0), QStringLiteral("铜像1000号"));
        // Row 999 was written with 999 × 0.5, which is 499.5.
        QCOMPARE(reader->value(999, 29), QVariant(499.5));
        QVERIFY(!reader->value(999, 1).isValid());
    }

    void xls()
    {
        bool ok = false;
        const auto reader = read(pathOf("sample.xls"), &ok);
        QVERIFY2(ok, qPrintable(reader->error()));
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into two macro arguments.
        QCOMPARE(reader->sheetNames(), (QStringList{"客户", "Sheet2"}));
        QCOMPARE(reader->rowCount(), 5);
        QCOMPARE(reader->columnCount(), 8);
        QCOMPARE(reader->text(0, 1), QStringLiteral("名称"));
        QCOMPARE(reader->value(1, 1), QVariant("铜像工作室"));
        QCOMPARE(reader->value(1, 2), QVariant(12.0));
        QCOMPARE(reader->value(1, 3), QVariant(1234.5));
        QCOMPARE(reader->value(1, 4), QVariant(QDate(2020, 3, 6)));
        QCOMPARE(reader->value(1, 5), QVariant(QDateTime(QDate(2020, 3, 6), QTime(14, 30, 15))));
        QCOMPARE(reader->value(2, 2), QVariant(-3.0));
        QCOMPARE(reader->text(2, 3), QStringLiteral("0.25"));
        QVERIFY(!reader->value(3, 0).isValid());
        QCOMPARE(reader->text(4, 7), QStringLiteral("末"));
        // Loading another sheet replaces the cells of the first: the row count falls from 5 to 1,
        // and (0, 0) now belongs to the second sheet. The file need not be opened again.
        QVERIFY(reader->readSheet(1));
        QCOMPARE(reader->text(0, 0), QStringLiteral("第二页"));
        QCOMPARE(reader->rowCount(), 1);
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        // Three encodings must give these same rows. The byte order mark may not end up in the
        // first cell, and the second case also lacks a final line break, yet its last row counts.
        const QList<QStringList> names{{"编号", "客户名称"}, {"007", "铜像"}};
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF编号,客户名称\r\n007,铜像\r\n") << names;
        QTest::newRow("UTF-8 without BOM") << QByteArray("编号,客户名称\n007,铜像") << names;
        QTest::newRow("GBK") << QByteArray("\xB1\xE0\xBA\xC5,\xBF\xCD\xBB\xA7\xC3\xFB\xB3\xC6\r\n007,"
                                           "\xCD\xAD\xCF\xF1\r\n")
                             << names;
        // Inside quotes a comma and a line break belong to the field, and a doubled quote stands
        // for one. Three lines of the file thus make two rows, and the two adjacent commas give an
        // empty middle field.
        QTest::newRow("quotes, commas and line breaks")
            << QByteArray("a,\"b,c\",\"say \"\"hi\"\"\"\n\"two\nlines\",,x\n")
            << QList<QStringList>{{"a", "b,c", "say \"hi\""}, {"two\nlines", "", "x"}};
        // Blank lines keep their place as empty rows, so row numbers match the file; the final
        // line break does not add a fifth row.
        QTest::newRow("blank lines inside") << QByteArray("a\n\n\nb\n") << QList<QStringList>{{"a"}, {}, {}, {"b"}};
    }

    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        // CSV has no sheet names, so the file's base name serves as one, which the check below
        // relies on.
        const QString path = pathOf("客户.csv");
        QVERIFY(writeFile(path, bytes));
        bool ok = false;
        const auto reader = read(path, &ok);
        QVERIFY2(ok, qPrintable(reader->error()));
        QCOMPARE(reader->sheetNames(), QStringList{"客户"});
        QCOMPARE(reader->rowCount(), rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            // Rows may be shorter than the widest one. QList::value() gives an empty string past
            // the end, so the missing cells must read as empty text.
            for (int c = 0; c < reader->columnCount(); ++c)
                QCOMPARE(reader->text(r, c), rows[r].value(c));
        }
        // Text stays text: codes keep their leading zeros.
        if (rows.value(1).value(0) == QLatin1String("007"))
            QCOMPARE(reader->value(1, 0).typeId(), int(QMetaType::QString));
    }

    void damaged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");

        const QByteArray good = zipOf(workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {"甲"}));
        // The row is left open, and cutting 20 of the 24 bytes of the two closing tags leaves the
        // part ending in "</sh". The zip built from it is intact, so the fault must be found by
        // the XML parser.
        Members brokenSheet = workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c>");
        brokenSheet[4].second.chop(20);
        Members brokenBook = workbook("");
        brokenBook[0].second.replace("</sheets>", "</sheet>");
        Members noBook = workbook("");
        noBook.removeFirst();
        // The name begins at byte 512, after these 8 bytes and 504 zeros. Its 16 characters take
        // 32 bytes in UTF-16, and 480 more zeros fill a second block of 512.
        QByteArray encrypted("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        encrypted += QByteArray(504, '\0')
                     + QByteArray(reinterpret_cast<const char*>(u"EncryptedPackage"), 32) + QByteArray(480, '\0');
        // The fixture with its first record after the start (INTERFACEHDR, 2 bytes)
        // turned into FILEPASS: what a workbook with a password begins with.
        QByteArray xlsPassword = fixture("sample.xls");
        // The explicit length 4 matters: the pattern contains zero bytes, at the first of which a
        // plain literal would end.
        const qsizetype header = xlsPassword.indexOf(QByteArray("\xE1\x00\x02\x00", 4));
        // indexOf() gives -1 when nothing is found, and that must not be used as an index below.
        QVERIFY(header > 0);
        // Only the low byte of the record type changes. The length of 2 stays true, so the records
        // after it keep their positions.
        xlsPassword[header] = '\x2F';

        QTest::newRow("empty .xlsx") << "empty.xlsx" << QByteArray() << "文件是空的";
        QTest::newRow("empty .csv") << "empty.csv" << QByteArray() << "文件是空的";
        QTest::newRow("empty .xls") << "empty.xls" << QByteArray() << "文件是空的";
        QTest::newRow("text named .xlsx") << "text.xlsx" << QByteArray("a,b\n") << "不是 .xlsx 工作簿";
        QTest::newRow("bad zip") << "bad.xlsx" << QByteArray("PK\x03\x04garbage", 11) << "不是 .xlsx 工作簿";
        // A zip keeps its directory at the end, so half a file has lost it and is no longer
        // recognised as a workbook.
        QTest::newRow("truncated zip") << "cut.xlsx" << good.left(good.size() / 2) << "不是 .xlsx 工作簿";
        // replace() changes the array it is called on, hence the copy: `good` stays whole. The end
        // record still points to a directory, but its entries no longer carry their signature.
        QTest::newRow("damaged directory") << "dir.xlsx" << QByteArray(good).replace("PK\x01\x02", "PK\x01\x07")
                                           << "压缩目录已损坏";
        QTest::newRow("damaged compressed data") << "deflate.xlsx" << zipOf(workbook(""), 8)
                                                 << "xl/workbook.xml 已损坏，无法解压";
        QTest::newRow("no workbook part") << "nobook.xlsx" << zipOf(noBook) << "缺少 xl/workbook.xml";
        QTest::newRow("broken workbook XML") << "book.xlsx" << zipOf(brokenBook) << "xl/workbook.xml 已损坏";
        QTest::newRow("broken sheet XML") << "sheet.xlsx" << zipOf(brokenSheet) << "xl/worksheets/sheet1.xml 已损坏";
        // With a single shared string only index 0 exists; the message must name the cell as well
        // as the index.
        QTest::newRow("shared string out of range")
            << "shared.xlsx" << zipOf(workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>", {"甲"}))
            << "单元格 A1 引用的共享字符串 5 不存在";
        QTest::newRow("negative shared string")
            << "negative.xlsx" << zipOf(workbook("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>-1</v></c></row>", {"甲"}))
            << "共享字符串 -1 不存在";
        QTest::newRow("number that is none")
            << "nan.xlsx" << zipOf(workbook("<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>")) << "数值“abc”无效";
        // An .xlsx sheet ends at row 1048576, so this row number must be refused rather than used
        // to size the table.
        QTest::newRow("row beyond any sheet")
            << "far.xlsx" << zipOf(workbook("<row r=\"2000000\"><c><v>1</v></c></row>")) << "超出工作表范围";
        // The replacement works on the finished zip and is as long as the original, 11 bytes, so
        // the offsets in the archive still hold.
        QTest::newRow("no sheets") << "nosheet.xlsx"
                                   << zipOf(workbook("")).replace("<sheet name", "<other name") << "没有工作表";
        QTest::newRow("password-protected .xlsx") << "secret.xlsx" << encrypted << "设有打开密码";
        QTest::newRow("password-protected .xls") << "secret.xls" << xlsPassword << "设有打开密码";
        QTest::newRow("truncated .xls") << "cut.xls" << fixture("sample.xls").left(1500) << "无法读取文件";
        QTest::newRow("text named .xls") << "text.xls" << QByteArray("a,b\n") << "不是 .xls 工作簿";
        QTest::newRow("csv quote left open") << "open.csv" << QByteArray("a,\"b\nc\n") << "第 1 行的引号没有结束";
        QTest::newRow("csv neither UTF-8 nor GBK") << "bytes.csv" << QByteArray("\xFF\xFE\xFF", 3)
                                                   << "文字编码无法识别";
    }

    // Each damaged file gives its message naming the file, keeps no cells,
    // and the reader opens the next file as if nothing had happened.
    void damaged()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString path = pathOf(name);
        QVERIFY(writeFile(path, bytes));
        // Starts as true, so a false below can only come from read().
        bool ok = true;
        auto reader = read(path, &ok);
        QVERIFY(!ok);
        QVERIFY2(reader->error().contains(path), qPrintable(reader->error()));
        QVERIFY2(reader->error().contains(problem), qPrintable(reader->error()));
        QCOMPARE(reader->rowCount(), 0);
        QCOMPARE(reader->columnCount(), 0);

        // The same reader object is used again, so the next file must suit the back-end already
        // chosen for this extension.
        const QString good = name.endsWith(QLatin1String(".xls")) ? pathOf("sample.xls")
                             : name.endsWith(QLatin1String(".csv")) ? pathOf("good.csv")
                                                                   : pathOf("cells.xlsx");
        QVERIFY(writeFile(pathOf("good.csv"), "a,b\n"));
        QVERIFY2(reader->open(good) && reader->readSheet(0), qPrintable(reader->error()));
        QVERIFY(reader->rowCount() > 0);
        // A successful read must also clear the earlier message, or callers would report an old
        // problem for a good file.
        QVERIFY(reader->error().isEmpty());
    }

    void missingFile()
    {
        // forFile() must return a reader even for a path without a file, since the error is read
        // from it. readSheet() after a failed open() has to refuse.
        auto reader = SpreadsheetReader::forFile(pathOf("none.xlsx"));
        QVERIFY(!reader->open(pathOf("none.xlsx")));
        QVERIFY(reader->error().contains(QStringLiteral("文件不存在或不可读")));
        QVERIFY(!reader->readSheet(0));
    }

    // The export's own read-back keeps working: texts by row.
    void xlsxRowsAsText()
    {
        XlsxReader reader;
        QVERIFY(reader.open(pathOf("cells.xlsx")) && reader.readSheet(0));
        QCOMPARE(reader.rows().size(), 5);
        // The row ends at its own last cell: three texts, not padded to the sheet's 19 columns.
        QCOMPARE(reader.rows()[4], (QStringList{"末行", "", "7"}));
        QCOMPARE(reader.cell(0, 4), QStringLiteral("2020-03-06"));
    }
};

VELMORA_TEST_MAIN(TestSpreadsheetReader)
#include "tst_spreadsheet.moc"
