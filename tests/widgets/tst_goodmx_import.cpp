/*
 * Checks how document lines are read from a CSV file or a workbook, both by working the import
 * dialog and by calling ImportLinesOfSheet without a window. One database session, seeded with
 * three goods items, serves all tests, and accepted lines land in an in-memory sink whose contents
 * are compared. The dialog keeps its column map in a section of SYS.INI that outlasts a test, so
 * the dialog tests erase it first; the direct calls set the columns on the field list instead.
 * Source files are written to a temporary folder and closed before anything opens them for
 * reading.
 */
#include "core/DocumentLineImport.h"
#include "platform/inifile/IniFile.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/system/SettingsFolder.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/GoodMxDataInPut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// The document's lines as a list.
class GoodMxLineList : public LineSink
{
public:
    QList<DocumentLine> lines;
    // Counts calls of appendLines, not lines, so that one hand-over of three lines can be told
    // from three hand-overs.
    int bulkAppends = 0;
    // No line is ever current here, so an import can only add lines.
    const DocumentLine* currentLine() const override { return nullptr; }
    void appendLine(const DocumentLine& line) override { lines.append(line); }
    void appendLines(const QList<DocumentLine>& more) override
    {
        ++bulkAppends;
        lines.append(more);
    }
    // With nothing current, a replacement is added as one more line and would show in the size
    // checks.
    void replaceCurrentLine(const DocumentLine& line) override { lines.append(line); }
};

// Kinds as their owners declare them: lines of one side, and two-sided
// lines that receive what they issue.
const LineImport::Kind OneSided{QStringLiteral("其他出库明细导入")};
// Differs from OneSided by its caption alone; columnMap opens a second dialog with it to show that
// a map saved under one kind is found under another.
const LineImport::Kind OtherOneSided{QStringLiteral("采购退货明细导入")};
const LineImport::Kind TwoSided{.caption = QStringLiteral("调拨单明细导入"), .receivesWhatItIssues = true};

// Loads the file anew on each call, so what a test compares is what stands on disk and not a copy
// some dialog still holds.
IniFile goodMxIni()
{
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    return ini;
}
} // namespace

class TestGoodMxImport : public QObject
{
    Q_OBJECT

private:
    // Built in initTestCase and released in cleanupTestCase, so the database is there for every
    // test function and gone before the test object is.
    std::unique_ptr<TestSession> session;
    QTemporaryDir folder;

    // Writes the bytes as given and returns the path. The QFile is closed when it goes out of
    // scope, which flushes the text before the dialog reads it.
    QString csv(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
    static void open(TFrmImportDialog* form, const QString& path)
    {
        // The provider answers in place of a file chooser: the button asks it for the path, and
        // Enter in the path field then takes the file.
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, QStringLiteral("BtnFilePath")));
        QVERIFY(FormDriver::pressEnter(form, QStringLiteral("EdtFilePath")));
    }
    // The key is part of both control names: "CMBAmount" gives ChkCMBAmount and CmbCMBAmount. An
    // empty column clears the tick. A column the list does not hold makes findText return -1,
    // which leaves the combo box without a choice.
    static void choose(QWidget* form, const QString& key, const QString& column)
    {
        FormDriver::control<QCheckBox>(form, QStringLiteral("Chk") + key)->setChecked(!column.isEmpty());
        auto* combo = FormDriver::control<QComboBox>(form, QStringLiteral("Cmb") + key);
        combo->setCurrentIndex(combo->findText(column));
    }
    // Puts the settings back to a first use. A map saved by an earlier test would otherwise come
    // up ticked in the next dialog.
    static void clearSection()
    {
        IniFile ini = goodMxIni();
        ini.eraseSection(LineImport::Section);
        QVERIFY(ini.save());
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QSqlQuery q(session->dm().db());
        // A1 and B2 can be imported; D1 carries GoodsFlag 1, which rowChecks expects to be
        // refused.
        QVERIFY(q.exec(QStringLiteral(
            "insert into GoodsInfoList (SelfCode, GoodsName, Model, Style, Unit, ChucangCode, SalePrice, GoodsFlag) "
            "values ('A1', '铜马', 'M1', '大', '件', 'F-1', 12.5, 0), ('B2', '石狮', 'M2', '小', '座', 'F-2', 20, 0), "
            "('D1', '停用像', 'M4', null, '件', 'F-4', 2, 1)")));
    }
    void cleanupTestCase() { session.reset(); }

    // A first use writes the five keys empty; "保存设置" saves only with
    // goods number, quantity and price set, and otherwise says nothing; a
    // map without a state column leaves "商品状态" unticked next time.
    void columnMap()
    {
        clearSection();
        MessageRecorder messages;
        GoodMxLineList lines;
        {
            // The dialog lives in a block of its own, so it is destroyed before the file is
            // checked and the second dialog opens.
            TFrmGoodMxDataInPut form(OneSided, lines);
            form.show();
            IniFile ini = goodMxIni();
            QCOMPARE(ini.keys(LineImport::Section),
                     (QStringList{QStringLiteral("CMBSelfCode"), QStringLiteral("CMBAmount"), QStringLiteral("CMBSalePrice"),
                                  QStringLiteral("CMBGoodsState"), QStringLiteral("CMBNote")}));
            for (const QString& key : ini.keys(LineImport::Section))
                QCOMPARE(ini.readString(LineImport::Section, key), QString());
            // An empty entry means no column: the box is unticked and its combo box disabled until
            // the box is ticked.
            QVERIFY(!FormDriver::control<QCheckBox>(&form, QStringLiteral("ChkCMBSelfCode"))->isChecked());
            QVERIFY(!FormDriver::control<QComboBox>(&form, QStringLiteral("CmbCMBSelfCode"))->isEnabled());

            // Five headings give the sheet columns A to E, the letters that the combo boxes offer.
            open(&form, csv(QStringLiteral("map.csv"), "编号,数量,单价,状态,说明\nA1,1,2,成品,x\n"));
            choose(&form, LineImport::SelfCodeKey, QStringLiteral("A"));
            choose(&form, LineImport::AmountKey, QStringLiteral("B"));
            QVERIFY(FormDriver::control<QComboBox>(&form, QStringLiteral("CmbCMBAmount"))->isEnabled());
            // The price box ticked with no column chosen.
            FormDriver::control<QCheckBox>(&form, QStringLiteral("ChkCMBSalePrice"))->setChecked(true);
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnSaveSet")));
            QVERIFY(messages.messages().isEmpty());
            // A column was already chosen for the goods number, yet nothing of it is stored: a
            // refused save does not write the part that was complete.
            QCOMPARE(goodMxIni().readString(LineImport::Section, LineImport::SelfCodeKey), QString());

            choose(&form, LineImport::PriceKey, QStringLiteral("C"));
            choose(&form, LineImport::NoteKey, QStringLiteral("E"));
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnSaveSet")));
            // Exactly one message, from the second click, which also shows that the first stayed
            // silent.
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存设置成功！")});
        }
        IniFile ini = goodMxIni();
        QCOMPARE(ini.readString(LineImport::Section, LineImport::SelfCodeKey), QStringLiteral("A"));
        QCOMPARE(ini.readString(LineImport::Section, LineImport::PriceKey), QStringLiteral("C"));
        // The state was left unticked and is stored empty, which does not hinder the save.
        QCOMPARE(ini.readString(LineImport::Section, LineImport::StateKey), QString());
        QCOMPARE(ini.readString(LineImport::Section, LineImport::NoteKey), QStringLiteral("E"));

        // The map is one for every kind.
        TFrmGoodMxDataInPut again(OtherOneSided, lines);
        // Opened under the other kind, the boxes are filled from the section just saved: price
        // ticked at C, state unticked.
        again.show();
        QVERIFY(FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkCMBSalePrice"))->isChecked());
        QCOMPARE(FormDriver::control<QComboBox>(&again, QStringLiteral("CmbCMBSalePrice"))->currentText(),
                 QStringLiteral("C"));
        QVERIFY(!FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkCMBGoodsState"))->isChecked());
        QVERIFY(!FormDriver::control<QComboBox>(&again, QStringLiteral("CmbCMBGoodsState"))->isEnabled());
    }

    // Through the dialog: the rows that pass become lines in sheet order,
    // "成品" without a state column, one goods item twice stays two lines;
    // the unknown number is named with its row and not added.
    void importsThroughTheDialog()
    {
        clearSection();
        MessageRecorder messages;
        GoodMxLineList lines;
        TFrmGoodMxDataInPut form(OneSided, lines);
        form.show();
        // The heading is sheet row 1, so X9 stands in row 3 and "b2" in row 4. The row numbers in
        // the messages count this way.
        open(&form, csv(QStringLiteral("lines.csv"),
                        "编号,数量,单价,说明\nA1,2,12.5,第一\nX9,1,3,\nb2,1.5,20,\nA1,3,12.5,再来\n"));
        choose(&form, LineImport::SelfCodeKey, QStringLiteral("A"));
        choose(&form, LineImport::AmountKey, QStringLiteral("B"));
        choose(&form, LineImport::PriceKey, QStringLiteral("C"));
        choose(&form, LineImport::NoteKey, QStringLiteral("D"));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));

        // The three accepted lines arrive in one call, although a refused row stands between them.
        QCOMPARE(lines.bulkAppends, 1);
        QCOMPARE(lines.lines.size(), 3);
        QCOMPARE(lines.lines[0].selfCode, QStringLiteral("A1"));
        QCOMPARE(lines.lines[0].goodsName, QStringLiteral("铜马"));
        QCOMPARE(lines.lines[0].notes, QStringLiteral("第一"));
        // The sheet says "b2"; the line carries the code as the goods table spells it.
        QCOMPARE(lines.lines[1].selfCode, QStringLiteral("B2"));
        QCOMPARE(lines.lines[1].amount, Decimal4::parse(QStringLiteral("1.5")).value());
        // Decimal4 counts ten-thousandths, so 30000 units are 3.
        QCOMPARE(lines.lines[2].amount, Decimal4::fromUnits(30000));
        for (const DocumentLine& line : std::as_const(lines.lines))
            QCOMPARE(line.goodsState, QStringLiteral("成品"));
        const QString result = FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))->toPlainText();
        // Four data rows: three imported and one skipped.
        QVERIFY2(result.contains(QStringLiteral("导入 3 条，跳过 1 条")), qPrintable(result));
        QVERIFY2(result.contains(QStringLiteral("第3行：商品编号“X9”")), qPrintable(result));
        QVERIFY(messages.last().text.contains(QStringLiteral("第3行")));
    }

    // The row checks, without a window, on a workbook with number cells.
    void rowChecks()
    {
        const QString path = folder.filePath(QStringLiteral("checks.xlsx"));
        {
            // The writer has its own block, so the workbook is closed and complete before the
            // reader opens it.
            SpreadsheetWriter book(path, QStringLiteral("明细"));
            const QStringList head{QStringLiteral("编号"), QStringLiteral("数量"), QStringLiteral("单价"),
                                   QStringLiteral("状态")};
            for (int c = 0; c < head.size(); ++c)
                book.writeText(0, c, head[c]);
            // The variant's type decides the cell: a double becomes a number cell, a text a text
            // cell, and an invalid variant leaves the cell out.
            struct Row
            {
                const char* code;
                QVariant amount;
                QVariant price;
                const char* state;
            };
            // The number behind each entry is its sheet row, which is its index plus 2, because
            // the heading takes row 1. Adding an entry in the middle shifts the expected rows
            // below and the note's row.
            const QList<Row> rows{
                {"a1", 2.0, 12.5, "半成品"},      // 2: lower case finds A1
                {"D1", 1.0, 2.0, ""},             // 3: disabled goods
                {"A1", QVariant(), 1.0, ""},      // 4: no quantity
                {"A1", "很多", 1.0, ""},          // 5
                {"A1", -1.0, 1.0, ""},            // 6: refused by the kind
                {"A1", 0.0, 1.0, ""},             // 7
                {"A1", 1.0, "贵", ""},            // 8
                {"A1", 1.0, QVariant(), ""},      // 9
                {"B2", 1.0, 0.0, "坏品"},         // 10: unknown state
                {"B2", "4", 0.0, ""},             // 11: zero price passes, blank state is 成品
                {"A1", 1e12, 1e7, ""},            // 12: an amount numeric(18,4) cannot hold
                {"A1", 1.0, 1.0, ""},             // 13: a note longer than its column
            };
            for (int r = 0; r < rows.size(); ++r) {
                book.writeText(r + 1, 0, QString::fromUtf8(rows[r].code));
                for (int c = 1; c <= 2; ++c) {
                    const QVariant v = c == 1 ? rows[r].amount : rows[r].price;
                    if (v.typeId() == QMetaType::Double)
                        book.writeNumber(r + 1, c, v.toDouble());
                    else if (v.isValid())
                        book.writeText(r + 1, c, v.toString());
                }
                book.writeText(r + 1, 3, QString::fromUtf8(rows[r].state));
            }
            // With twelve entries this is zero-based row 12, sheet row 13, the last entry. Its
            // note of 256 characters is one over the limit of 255.
            book.writeText(rows.size(), 4, QString(256, QChar(0x6CE8)));
            QVERIFY(book.close());
        }
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY(sheet->open(path) && sheet->readSheet(0));
        QList<ImportField> fields = LineImport::fields();
        const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("E")};
        // The fields come in the order goods number, quantity, price, state, note and are paired
        // with A to E by index, so the list must not grow beyond the columns given here.
        for (int i = 0; i < fields.size(); ++i) {
            fields[i].column = columns[i];
            fields[i].ticked = !columns[i].isEmpty();
        }
        GoodMxLineList lines;
        // Row numbers count from 1 and both ends are included: from 2, past the heading, to the
        // last row.
        const ImportResult result =
            ImportLinesOfSheet(session->dm().db(), *sheet, fields, 2, sheet->rowCount(), TwoSided, lines);
        QVERIFY2(!result.failed, qPrintable(result.error));
        // Only sheet rows 2 and 11 pass.
        QCOMPARE(lines.lines.size(), 2);
        QCOMPARE(lines.lines[0].selfCode, QStringLiteral("A1"));
        QCOMPARE(lines.lines[0].goodsState, QStringLiteral("半成品"));
        QCOMPARE(lines.lines[0].salePrice, Decimal4::parse(QStringLiteral("12.5")).value());
        // A transfer receives what it issues.
        QCOMPARE(lines.lines[0].inGoodsState, QStringLiteral("半成品"));
        QCOMPARE(lines.lines[0].inSalePrice, lines.lines[0].salePrice);
        QCOMPARE(lines.lines[1].goodsState, QStringLiteral("成品"));
        // The quantity was the text cell "4"; it counts like a number cell and gives 40000 units.
        QCOMPARE(lines.lines[1].amount, Decimal4::fromUnits(40000));
        QList<int> skipped;
        for (const ImportProblem& problem : result.skipped)
            skipped << problem.sheetRow;
        // Problems come in sheet order. Row 11 passed and is missing here, so index 7 is row 10
        // and index 8 is row 12.
        QCOMPARE(skipped, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 12, 13}));
        QVERIFY(result.skipped[0].reason.contains(QStringLiteral("D1")));
        QCOMPARE(result.skipped[4].reason, QStringLiteral("商品数量不能为零"));
        QVERIFY(result.skipped[7].reason.contains(QStringLiteral("坏品")));
        // 1e12 times 1e7 is 1e19, while numeric(18,4) ends just below 1e14.
        QCOMPARE(result.skipped[8].reason, QStringLiteral("商品金额超出范围"));
        QCOMPARE(result.skipped[9].reason, QStringLiteral("说明超过255个字"));

        // lines of one side leave the in side alone; the kind's noun names
        // what a refused row holds
        GoodMxLineList materials;
        // The same sheet again under a kind with a noun of its own and without
        // receivesWhatItIssues.
        const ImportResult auxiliary =
            ImportLinesOfSheet(session->dm().db(), *sheet, fields, 2, sheet->rowCount(),
                               {QStringLiteral("生产辅料明细导入"), QStringLiteral("辅料")}, materials);
        QCOMPARE(materials.lines.size(), 2);
        QCOMPARE(materials.lines[0].inGoodsState, QString());
        QCOMPARE(auxiliary.skipped[4].reason, QStringLiteral("辅料数量不能为零"));
    }

    // A price is read as the line dialog reads a typed one, from the figure
    // the sheet shows (a number cell by its shown value): exactly, or the
    // row is refused.
    void pricesAsTheSheetShowsThem_data()
    {
        QTest::addColumn<QVariant>("cell");      // a double is a number cell
        QTest::addColumn<QString>("price");      // empty: the row is refused
        QTest::newRow("a number cell") << QVariant(19.99) << "19.99";
        QTest::newRow("a round number cell") << QVariant(100000.0) << "100000";
        QTest::newRow("a million") << QVariant(QStringLiteral("1000000")) << "1000000";
        QTest::newRow("four places") << QVariant(QStringLiteral("12345.6789")) << "12345.6789";
        // numeric(18,4) leaves 14 digits before the point, so 15 are one too many.
        QTest::newRow("fifteen digits") << QVariant(QStringLiteral("123456789012345")) << "";
        QTest::newRow("a fifth place") << QVariant(QStringLiteral("1.23456")) << "";
        QTest::newRow("a number cell's fifth place") << QVariant(1.23456) << "";
    }
    void pricesAsTheSheetShowsThem()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, price);
        const QString path = folder.filePath(QStringLiteral("price.xlsx"));
        {
            SpreadsheetWriter book(path, QStringLiteral("明细"));
            book.writeText(0, 0, QStringLiteral("编号"));
            book.writeText(1, 0, QStringLiteral("A1"));
            book.writeNumber(1, 1, 1);
            if (cell.typeId() == QMetaType::Double)
                book.writeNumber(1, 2, cell.toDouble());
            else
                book.writeText(1, 2, cell.toString());
            QVERIFY(book.close());
        }
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY(sheet->open(path) && sheet->readSheet(0));
        QList<ImportField> fields = LineImport::fields();
        // Only the first three fields get a column, A to C: goods number, quantity and price.
        // State and note stay without one.
        for (int i = 0; i < 3; ++i) {
            fields[i].column = QString(QChar(u'A' + i));
            fields[i].ticked = true;
        }
        GoodMxLineList lines;
        // First and last row are both 2, so exactly one row is read.
        const ImportResult result = ImportLinesOfSheet(session->dm().db(), *sheet, fields, 2, 2, OneSided, lines);
        QVERIFY2(!result.failed, qPrintable(result.error));
        if (price.isEmpty()) {
            QCOMPARE(lines.lines.size(), 0);
            QCOMPARE(result.skipped.size(), 1);
            QCOMPARE(result.skipped.first().sheetRow, 2);
            // The reason has to name the price, otherwise the row could have been refused for
            // something else.
            QVERIFY2(result.skipped.first().reason.contains(QStringLiteral("单价")), qPrintable(result.text()));
            return;
        }
        QVERIFY2(result.skipped.isEmpty(), qPrintable(result.text()));
        QCOMPARE(lines.lines.size(), 1);
        // The short text has no trailing zeros: "100000" and not "100000.0000".
        QCOMPARE(lines.lines.first().salePrice.toShortString(), price);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so the .moc include below is needed for
// its meta-object, through which Qt Test finds the slots.
VELMORA_TEST_MAIN(TestGoodMxImport)
#include "tst_goodmx_import.moc"
