/*
 * Exercises the import of sales documents from spreadsheets against a real test database, partly
 * by calling ImportSalesDocuments directly and partly by driving the import form's own controls. A
 * test builds rows as string lists, writes them to an .xlsx or .csv file in a temporary folder,
 * runs the import, and compares what the database then holds with the text it expects. One session
 * serves the whole class, and init() empties the documents and lays in a fixed stock again before
 * a test starts. The column map lives in a settings file that init() does not reset, so tests that
 * depend on it clear its section themselves. Tests that need a database failure install a trigger
 * and drop it straight after the run, since a trigger left behind would affect later tests.
 */
#include "core/QueryServices.h"
#include "platform/inifile/IniFile.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/system/SettingsFolder.h"
#include "sales/Registrations.h"
#include "sales/SalesImport.h"
#include "sales/UntSellInfoDataInPut.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FigureSheets.h"
#include "tests/support/FormDriver.h"
#include "tests/support/HeldReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/ZipFixture.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using namespace SalesFixture;

namespace {
// Reads the file from disk anew on each call, so a test sees what a form has saved up to now. An
// object obtained earlier does not follow later saves; call this again after the form has written.
IniFile settingsIni()
{
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    return ini;
}

// The sheet's columns follow the fields: 原单号 in A … 安装日期 in Q.
using SheetRow = QStringList;
// Builds a row of 17 cells, the list index being the column counted from zero: index 0 is A, 9 is
// J, 16 is Q. Cells not named here stay empty. The salesperson P1 is filled in on every row, also
// on continuation rows whose date and partner are left empty; a test that needs another value
// overwrites the cell afterwards.
SheetRow sheetRow(const QString& source, const QString& date, const QString& partner, const QString& goods,
                  const QString& amount, const QString& price)
{
    SheetRow row(17);
    row[0] = source;
    row[1] = date;
    row[2] = partner;
    row[9] = QStringLiteral("P1");
    row[11] = goods;
    row[12] = amount;
    row[13] = price;
    return row;
}

// Three source numbers over seven rows, not consecutive, and a row without
// a goods number.
QList<SheetRow> threeDocuments()
{
    // The entry at index i stands on sheet row i + 2, because row 1 holds the captions. B1
    // therefore occupies rows 4, 6, 8 and 9, mixed with the rows of C1 on 5 and 7. The second row
    // writes the goods number as "s2" in lower case and B1 names its partner by name instead of by
    // code, so both ways of looking up are covered by importsDocuments().
    QList<SheetRow> rows{
        sheetRow("A1", "2026-03-01 10:30", "MD1", "S1", "2", "120"),
        sheetRow("A1", "", "", "s2", "1", "90"),
        sheetRow("B1", "2026-03-02", "一号门店", "S1", "1", "100"),
        sheetRow("C1", "2026-03-03", "MD1", "S3", "2", "80"),
        sheetRow("B1", "", "", "S2", "3", "100"),
        sheetRow("C1", "", "", "S1", "1", "100"),
        sheetRow("B1", "", "", "S3", "1", "80"),
        sheetRow("B1", "", "", "", "", ""),
    };
    // The optional cells of A1 all sit on its first row, and importsDocuments() reads them back
    // from the stored header and line. Column 15 is the note of a line, as opposed to column 10,
    // which is the remark of the document.
    rows[0][3] = QStringLiteral("张三");
    rows[0][4] = QStringLiteral("13800000000");
    rows[0][5] = QStringLiteral("销售部");
    rows[0][6] = QStringLiteral("人民路1号");
    rows[0][7] = QStringLiteral("FP001");
    rows[0][8] = QStringLiteral("2026-03-05");
    rows[0][15] = QStringLiteral("小心轻放");
    // B1 names its salesperson by name where the other rows carry the code P1; the stored document
    // is still expected to hold P1.
    rows[2][9] = QStringLiteral("王销售");
    rows[2][14] = QStringLiteral("成品");
    // Only C1 has an installation date. That is what makes importsDocuments() expect YewuFlag 2
    // for C1 and 1 for A1.
    rows[3][16] = QStringLiteral("2026-03-10 09:00");
    return rows;
}

// `count` documents YD-0 … of three lines each, in order from row 2;
// `whole` gets each document as the stored rows read it back.
QList<SheetRow> threeLineDocuments(int count, QStringList* whole)
{
    // Document d takes the indexes 3d to 3d + 2, that is sheet rows 3d + 2 to 3d + 4: YD-190
    // stands on rows 572 to 574. Tests that spoil or move a single line count on this. S1 appears
    // twice in a document, so lines of the same goods must stay separate and in order to match the
    // expected text.
    QList<SheetRow> rows;
    for (int d = 0; d < count; ++d) {
        for (const char* goods : {"S1", "S2", "S1"})
            rows << sheetRow(QStringLiteral("YD-%1").arg(d), "2026-03-01", "MD1", goods, "1", "90");
        *whole << QStringLiteral("YD-%1 S1:1@90 S2:1@90 S1:1@90").arg(d);
    }
    return rows;
}

QList<ImportField> allColumns()
{
    // Ticks every field and gives it the column of its position, the first field A and the
    // seventeenth Q. This fits sheetRow() only as long as the order of SalesImport::fields() and
    // the cell indexes used there agree.
    QList<ImportField> fields = SalesImport::fields();
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].column = ColumnLetters(i + 1);
        fields[i].ticked = true;
    }
    return fields;
}

QByteArray csvText(const QList<SheetRow>& rows)
{
    // The caption line takes row 1, so data starts on row 2 as in the workbooks. Cells are joined
    // without quoting: a comma or a line break inside a cell would shift the columns after it, so
    // rows passed here must contain neither.
    QStringList lines{QStringLiteral("原单号,日期,门店,姓名,电话,部门,地址,发票,送货,销售,备注,编码,数量,单价,状态,说明,安装")};
    for (const SheetRow& row : rows)
        lines << row.join(QLatin1Char(','));
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}
} // namespace

// The sales document import: its column map, and documents gathered by
// source number and saved through the sales steps.
class TestSalesImport : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and not with the object, because a failure to set up the database
    // has to be reported as a failed check. The helpers below dereference it without a test for
    // null and can only be used after that.
    std::unique_ptr<TestSession> session;
    // Holds the files the tests write. They stay until this object goes, so a test that reuses a
    // file name replaces the earlier file.
    QTemporaryDir folder;
    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    // A failed statement is recorded as a test failure, but the check returns from this helper
    // only; by default the calling test goes on with its next line.
    void run(const QString& sql, const QVariantList& values = {}) { QVERIFY2(exec(db(), sql, values), qPrintable(sql)); }

    static SalesStepSettings settings()
    {
        // Uses the same operator that initTestCase() logs in, and leaves the other step settings
        // at their defaults.
        SalesStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        return s;
    }
    QString xlsx(const QString& name, const QList<SheetRow>& rows)
    {
        // Writes the captions on row 1 and the data from row 2; the writer counts from zero, hence
        // r + 1 for the data rows.
        const QString path = folder.filePath(name);
        SpreadsheetWriter book(path, QStringLiteral("销售"));
        for (int c = 0; c < 17; ++c)
            book.writeText(0, c, SalesImport::fields()[c].caption);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                bool number = false;
                const double figure = rows[r][c].toDouble(&number);
                // Quantity (12) and price (13) become number cells when they parse as numbers, and
                // all other content is written as text. A telephone number such as 13800000000
                // thus stays text, and a quantity of "abc" reaches the import unchanged. Empty
                // cells are not written at all, so they are absent from the sheet instead of being
                // empty strings.
                if (number && (c == 12 || c == 13))
                    book.writeNumber(r + 1, c, figure);
                else if (!rows[r][c].isEmpty())
                    book.writeText(r + 1, c, rows[r][c]);
            }
        // A failed close is only warned about and the path is returned anyway; the test then fails
        // later, when the import cannot read the file.
        if (!book.close())
            qWarning("%s", qPrintable(book.error()));
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        // The file object closes when the function ends, which flushes the bytes before the caller
        // opens the path.
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    ImportResult importFile(const QString& path, SalesImport::Counts* counts = nullptr)
    {
        // Turns a file that cannot be opened or read into a failed result with the reader's error,
        // so that a test has one result to check whichever stage went wrong. A readable sheet is
        // imported from row 2 to its last row into store 1 with the full column map.
        auto sheet = SpreadsheetReader::forFile(path);
        if (!sheet->open(path) || !sheet->readSheet(0)) {
            ImportResult failed;
            failed.failed = true;
            failed.error = sheet->error();
            return failed;
        }
        return ImportSalesDocuments(db(), settings(), SalesImport::Scope::ofLogin(), 1, *sheet, allColumns(), 2,
                                    sheet->rowCount(), {}, counts);
    }
    // The imported documents: remark, then the lines as goods:quantity@price.
    QStringList documents()
    {
        // One string per document of type 16, with the lines in the order of their record numbers.
        // The cast to float8 drops trailing zeros, so a stored price of 120.0000 reads as 120. A
        // document without a remark yields a string that begins with a space, and a document
        // without lines is left out by the inner joins.
        QSqlQuery q(db());
        const bool read = q.exec(QStringLiteral(
            "select coalesce(h.Note, '') || ' ' || string_agg(g.SelfCode || ':' || d.Amount::float8 || '@' || d.SalePrice::float8, ' ' "
            "order by d.MXRecNum) from StoreGoodsInOut h join StoreGoodsInOutDetail d using (InOutRecnum) "
            "join GoodsInfoList g using (GoodsCode) where h.InOutType = 16 group by h.InOutRecnum, h.Note order by coalesce(h.Note, '')"));
        // A failing query returns an empty list with a warning, which then shows up as a mismatch
        // in the caller's comparison.
        if (!read)
            qWarning("%s", qPrintable(q.lastError().text()));
        QStringList docs;
        while (q.next())
            docs << q.value(0).toString();
        return docs;
    }
    static void open(TFrmImportDialog* form, const QString& path)
    {
        // The provider answers in place of the file dialog, which would otherwise wait for a user.
        // The path is captured by value because the form keeps the function beyond this call. As
        // in run(), a failed check here ends this helper and not the test.
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, QStringLiteral("BtnFilePath")));
        QVERIFY(FormDriver::pressEnter(form, QStringLiteral("EdtFilePath")));
    }
    static void choose(QWidget* form, const QString& key, const QString& column)
    {
        // An empty column means "not used": the box is unticked and the list set to no entry. The
        // tick is set before the list because unticking empties and disables the list, so the
        // column has to be chosen afterwards. A column the open sheet does not offer gives index
        // -1 from findText() and leaves the list without a choice; open the sheet first.
        FormDriver::control<QCheckBox>(form, QStringLiteral("Chk") + key)->setChecked(!column.isEmpty());
        auto* combo = FormDriver::control<QComboBox>(form, QStringLiteral("Cmb") + key);
        combo->setCurrentIndex(combo->findText(column));
    }
    // Another 1000 pieces of `goods` in store 1.
    void stockUp(const QList<int>& goods)
    {
        // The header is inserted with flag 0 to obtain its number, then the lines, and only then
        // does the update set flag 6 and the check date. Keep this order: the goods count as in
        // stock from that update on, and by then the lines must exist. The price of 50 equals that
        // in init(), so the average cost stays at 50.
        const int in = count(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                            "values (0, 0, 1) returning InOutRecnum"));
        for (int g : goods)
            run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                               "SalePrice) values (?, ?, '成品', 1000, 50)"),
                {in, g});
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutRecnum = ?"), {in});
    }
    // The documents(), sorted as text.
    QStringList sortedDocuments()
    {
        // documents() is ordered by the collation of the database, which may place "YD-10" and
        // "YD-1" differently from Qt. Sorting again here, and sorting the expected list the same
        // way, makes the two comparable.
        QStringList docs = documents();
        docs.sort();
        return docs;
    }
    static void clearSection()
    {
        // Removes only this section and leaves the rest of the settings file as it was. Without it
        // a map saved by an earlier test would be ticked when the next form opens.
        IniFile ini = settingsIni();
        ini.eraseSection(SalesImport::Section);
        QVERIFY(ini.save());
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // P1 is the salesperson used throughout. P3 exists as well but does not qualify as one,
        // which refusals() needs in order to tell "not a salesperson" from a person who is not
        // there at all.
        run(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, ywtc, I_signed) values "
                           "('P1', '王销售', 2, 10, 1), ('P3', '库管', 1, 0, 1)"));
        // The fixed number 7 is what importsDocuments() expects for the department that the sheet
        // gives by name.
        run(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '销售部')"));
        // Goods S5 are present but disabled, for the refusal of a disabled item. The "overriding
        // system value" clause lets the insert set GoodsCode itself where the database would
        // otherwise generate it.
        run(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, SalePrice, BuyPrice, MuluID, "
                           "GoodsFlag) overriding system value values (5, 'S5', '停用像', 100, 150, 3, 1)"));
        // the partner's commission rule: 15 % of the price
        run(QStringLiteral("insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SetValue) values (2, 1, 1, 15)"));
        run(QStringLiteral("update Sysbase set ValueInt = 0 where SysID = 45"));
        // The login comes before any import, as the tests pass the scope of the logged-in user to
        // ImportSalesDocuments.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterSalesTargets();
    }

    void init()
    {
        // Runs before each test function and also before each row of a data-driven one, so no case
        // sees the documents or the stock of another. The settings file and any triggers are not
        // reset here.
        run(QStringLiteral("delete from StoreGoodsInOut"));
        run(QStringLiteral("delete from StoreGoodsShu"));
        // in stock at store 1: 100 of goods 1 and 2 at 50, 5 of goods 3
        const int in = count(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                            "values (0, 0, 1) returning InOutRecnum"));
        // Goods 3 are kept scarce on purpose. The sheet of threeDocuments() takes 2 for C1 and 1
        // for B1, which fits into 5, while raising B1's line to 10 makes that document alone fall
        // short.
        run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                           "values (?, 1, '成品', 100, 50), (?, 2, '成品', 100, 50), (?, 3, '成品', 5, 50)"),
            {in, in, in});
        // Setting the flag comes last, after the lines are in, for the same reason as in
        // stockUp().
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutRecnum = ?"), {in});
    }

    void cleanupTestCase() { session.reset(); }

    // Depends on RegisterSalesTargets() having been called in initTestCase(); the test only checks
    // that the opener's name is known afterwards.
    void registered() { QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesImport"))); }

    // The first showing writes the 17 keys empty; "保存设置" saves only with
    // the five required columns and otherwise says nothing; the map comes
    // back ticked; a sheet 30 columns wide offers "A" … "AD" in every list.
    void columnMap()
    {
        // The section has to be missing for the form to count as shown for the first time.
        clearSection();
        MessageRecorder messages;
        QStringList keys;
        for (const ImportField& f : SalesImport::fields())
            keys << f.key;
        // Three rows of 30 cells. Letters run A to Z for the first 26 columns and go on with AA,
        // so the thirtieth is AD.
        QByteArray wide;
        for (int r = 0; r < 3; ++r) {
            QStringList cells;
            for (int c = 0; c < 30; ++c)
                cells << QStringLiteral("r%1c%2").arg(r).arg(c);
            wide += cells.join(QLatin1Char(',')).toUtf8() + '\n';
        }
        {
            TFrmSellDataInPut form;
            form.show();
            QCOMPARE(form.windowTitle(), QStringLiteral("导入销售单"));
            // Compares the keys as a list, so their order in the file must follow the order of the
            // fields too.
            QCOMPARE(settingsIni().keys(SalesImport::Section), keys);
            open(&form, file(QStringLiteral("wide.csv"), wide));
            // Opening a sheet fills the lists but ticks nothing, so every list is still disabled
            // while it already offers its 30 columns.
            for (const QString& key : keys) {
                auto* combo = FormDriver::control<QComboBox>(&form, QStringLiteral("Cmb") + key);
                QCOMPARE(combo->count(), 30);
                QCOMPARE(combo->itemText(29), QStringLiteral("AD"));
                QVERIFY(!combo->isEnabled());
            }
            const QStringList required{QStringLiteral("CMBInOutDate"), QStringLiteral("CMBClientID"),
                                       QStringLiteral("CMBSelfCode"), QStringLiteral("CMBAmount"),
                                       QStringLiteral("CMBSalePrice")};
            // Leaves out one required column per round and maps the other four, which shows that
            // each of them is needed on its own. The key checked after the click is the one for
            // the quantity: in four of the five rounds it is chosen as D on the form, so a save
            // that slipped through would leave D in the file.
            for (const QString& missing : required) {
                for (int i = 0; i < required.size(); ++i)
                    choose(&form, required[i], required[i] == missing ? QString() : ColumnLetters(i + 1));
                QVERIFY(FormDriver::click(&form, QStringLiteral("BtnSaveSet")));
                QVERIFY(messages.messages().isEmpty());
                QCOMPARE(settingsIni().readString(SalesImport::Section, QStringLiteral("CMBAmount")), QString());
            }
            for (int i = 0; i < required.size(); ++i)
                choose(&form, required[i], ColumnLetters(i + 1));
            // Adds an optional column to the five required ones, to show that it is saved along
            // with them.
            choose(&form, SalesImport::InstallKey, QStringLiteral("M"));
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnSaveSet")));
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存设置成功！")});
            // unticking empties and disables the list
            FormDriver::control<QCheckBox>(&form, QStringLiteral("ChkCMBFixOrderDate"))->setChecked(false);
            // The box was unticked after the save, so the form now shows nothing for this field
            // while the file still holds M. The checks on the file below rely on unticking not
            // writing by itself.
            auto* install = FormDriver::control<QComboBox>(&form, QStringLiteral("CmbCMBFixOrderDate"));
            QCOMPARE(install->currentText(), QString());
            QVERIFY(!install->isEnabled());
        }
        // Read again after the form is gone. The five required fields were given A to E in order,
        // so the quantity, fourth among them, is stored as D. The source number was not chosen and
        // its key remains present with an empty value.
        IniFile ini = settingsIni();
        QCOMPARE(ini.keys(SalesImport::Section), keys);
        QCOMPARE(ini.readString(SalesImport::Section, QStringLiteral("CMBAmount")), QStringLiteral("D"));
        QCOMPARE(ini.readString(SalesImport::Section, SalesImport::InstallKey), QStringLiteral("M"));
        QCOMPARE(ini.readString(SalesImport::Section, SalesImport::SourceKey), QString());

        TFrmSellDataInPut again;
        again.show();
        // A second sheet of the same width is opened so that the saved letter M is among the
        // columns on offer. The map is expected to survive the opening of a file.
        open(&again, file(QStringLiteral("wide2.csv"), wide));
        QVERIFY(FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkCMBFixOrderDate"))->isChecked());
        QCOMPARE(FormDriver::control<QComboBox>(&again, QStringLiteral("CmbCMBFixOrderDate"))->currentText(),
                 QStringLiteral("M"));
        QVERIFY(!FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkCMBInOutNo"))->isChecked());
    }

    // A workbook of three sheets offers the three names.
    void threeSheets()
    {
        // Builds the smallest workbook the test needs by hand, because the writer used elsewhere
        // in these tests is given a single sheet name.
        const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        QByteArray sheets, rels;
        ZipFixture::Members members;
        const QStringList names{QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月")};
        // The number n ties the parts together: the sheet entry points to relation rIdn, and that
        // relation points to worksheets/sheetn.xml. If one of the three differs, the sheet cannot
        // be found.
        for (int i = 1; i <= 3; ++i) {
            const QByteArray n = QByteArray::number(i);
            sheets += "<sheet name=\"" + names[i - 1].toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
            members.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i),
                             "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>" + n
                                 + "</v></c></row></sheetData></worksheet>"});
        }
        // The relations and then the workbook are put in front of the sheets, so the archive lists
        // the workbook first, then its relations, then sheets 1 to 3.
        members.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"),
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels
                             + "</Relationships>"});
        members.prepend({QStringLiteral("xl/workbook.xml"),
                         "<workbook xmlns=\"" + main
                             + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                               "<sheets>" + sheets + "</sheets></workbook>"});
        MessageRecorder messages;
        TFrmSellDataInPut form;
        form.show();
        open(&form, file(QStringLiteral("months.xlsx"), ZipFixture::zipOf(members)));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.last().text));
        auto* sheet = FormDriver::control<QComboBox>(&form, QStringLiteral("CmbSheet"));
        QStringList shown;
        // The names are collected in the order of the list, so the comparison covers the order of
        // the sheets as well as their names.
        for (int i = 0; i < sheet->count(); ++i)
            shown << sheet->itemText(i);
        QCOMPARE(shown, names);
    }

    // A map written without the source number's key keeps its other keys.
    void mapWithoutSourceNumber()
    {
        clearSection();
        {
            IniFile ini = settingsIni();
            // Only two keys are written, so the form finds a section that exists but is
            // incomplete, unlike the missing section in columnMap().
            ini.writeString(SalesImport::Section, QStringLiteral("CMBSelfCode"), QStringLiteral("L"));
            ini.writeString(SalesImport::Section, QStringLiteral("CMBAmount"), QStringLiteral("M"));
            QVERIFY(ini.save());
        }
        TFrmSellDataInPut form;
        form.show();
        // No file is opened here. The saved letter has to show even though no sheet has offered
        // any columns yet.
        QVERIFY(FormDriver::control<QCheckBox>(&form, QStringLiteral("ChkCMBSelfCode"))->isChecked());
        QCOMPARE(FormDriver::control<QComboBox>(&form, QStringLiteral("CmbCMBSelfCode"))->currentText(),
                 QStringLiteral("L"));
        IniFile ini = settingsIni();
        // Showing the form completes the section to 17 keys, the source number among them, and
        // must leave the values already there alone.
        QCOMPARE(ini.keys(SalesImport::Section).size(), 17);
        QVERIFY(ini.hasKey(SalesImport::Section, SalesImport::SourceKey));
        QCOMPARE(ini.readString(SalesImport::Section, QStringLiteral("CMBAmount")), QStringLiteral("M"));
    }

    // Three source numbers over seven rows: three unprinted documents of
    // series 7 with the sheet's lines, the source number as remark, cost
    // and commission as the form's save fills them.
    void importsDocuments()
    {
        SalesImport::Counts counts;
        const ImportResult result = importFile(xlsx(QStringLiteral("three.xlsx"), threeDocuments()), &counts);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(counts.written, 3);
        QCOMPARE(counts.refused, 0);
        QVERIFY2(result.text().startsWith(QStringLiteral("导入完成：导入销售单 3 张，未导入 0 张。")),
                 qPrintable(result.text()));
        // The lines of a document are gathered from rows that do not follow each other and keep
        // the order of the sheet: B1 takes its three lines from rows 4, 6 and 8. Its row 9 has no
        // goods number and adds neither a line nor a refusal. The "s2" of the sheet comes back as
        // S2 because the text is read from the goods table.
        QCOMPARE(documents(), (QStringList{QStringLiteral("A1 S1:2@120 S2:1@90"),
                                           QStringLiteral("B1 S1:1@100 S2:3@100 S3:1@80"),
                                           QStringLiteral("C1 S3:2@80 S1:1@100")}));
        // Store 1 comes from the argument of the import, while client 1 and P1 were looked up from
        // the sheet, by code in some rows and by name in others.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16 and PrintDate is null "
                                      "and InOutFlags = 1 and InOutNo like 'XS%' and StoreID = 1 and ClientID = 1 "
                                      "and SellMan = 'P1'")),
                 3);
        QCOMPARE(count(QStringLiteral("select count(distinct InOutNo) from StoreGoodsInOut where InOutType = 16")), 3);
        // concat_ws skips nulls, so the text ends with the delivery date exactly because A1 has no
        // installation date. A value in FixOrderDate would add another part and break the match.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', UserName, UserTele, UserAddress, Invoice, DepartID, "
                                     "YewuFlag, to_char(InOutDate, 'YYYY-MM-DD HH24:MI'), "
                                     "to_char(SonghuoDate, 'YYYY-MM-DD'), FixOrderDate) "
                                     "from StoreGoodsInOut where Note = 'A1'")),
                 QStringLiteral("张三|13800000000|人民路1号|FP001|7|1|2026-03-01 10:30|2026-03-05"));
        // The other side of the check above: with an installation date given, the flag becomes 2
        // and the time of day is kept.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', YewuFlag, to_char(FixOrderDate, 'YYYY-MM-DD HH24:MI')) "
                                     "from StoreGoodsInOut where Note = 'C1'")),
                 QStringLiteral("2|2026-03-10 09:00"));
        // the first line of A1: cost at the store's average, the partner's
        // commission, list price and discount, the note
        QCOMPARE(text(QStringLiteral(
                     "select concat_ws('|', d.CBPrice, d.TcMoney, d.OldSalePrice, d.Discount, d.GoodsState, d.Notes) "
                     "from StoreGoodsInOutDetail d join StoreGoodsInOut h using (InOutRecnum) "
                     "where h.Note = 'A1' and d.GoodsCode = 1")),
                 QStringLiteral("50.0000|18.0000|100.0000|1.2000|成品|小心轻放"));
        // The document total is 2 × 120 + 1 × 90 = 330. The line figures checked just above come
        // from the same first row: a commission of 15 % of the price 120 is 18, taken per piece
        // and not on the 240 of the line, and the discount is 120 / 100 = 1.2 against the list
        // price.
        QCOMPARE(text(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where Note = 'A1'")),
                 QStringLiteral("330.0000"));
    }

    // Without the source number every row is its own document; a remark
    // follows the source number.
    void oneDocumentPerRowWithoutSourceNumber()
    {
        // The field at index 0 is the source number. Both its tick and its column are removed, as
        // the form leaves them when the box is unticked.
        QList<ImportField> fields = allColumns();
        fields[0].ticked = false;
        fields[0].column.clear();
        QList<SheetRow> rows{sheetRow("", "2026-03-01", "MD1", "S1", "1", "100"),
                             sheetRow("", "2026-03-01", "MD1", "S2", "1", "100")};
        // Index 10 is the document's remark. With no source number before it, it becomes the whole
        // stored remark; the first row has neither, so its text from documents() starts with a
        // space.
        rows[1][10] = QStringLiteral("加急");
        const QString path = xlsx(QStringLiteral("rows.xlsx"), rows);
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY(sheet->open(path) && sheet->readSheet(0));
        const ImportResult result = ImportSalesDocuments(db(), settings(), SalesImport::Scope::ofLogin(), 1, *sheet,
                                                         fields, 2, sheet->rowCount());
        QCOMPARE(result.imported, 2);
        QCOMPARE(documents(), (QStringList{QStringLiteral(" S1:1@100"), QStringLiteral("加急 S2:1@100")}));
    }

    // 单价 from a real .xlsx and .xls sheet, number cells and text cells
    // alike, is read as a money box takes it (no sign, at most four places,
    // no exponent): each row a document of its own, written at the price the
    // sheet shows (1000000, never 1e+06), or refused by its row.
    void pricesFromRealSheets_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("numbers");  // the number cells, else the text cells
        // Two formats times two kinds of cell give four cases, named for example "xls text cells".
        for (const char* format : {"xlsx", "xls"})
            for (const bool numbers : {true, false})
                QTest::addRow("%s %s cells", format, numbers ? "number" : "text") << format << numbers;
    }
    void pricesFromRealSheets()
    {
        QFETCH(QString, format);
        QFETCH(bool, numbers);
        const QString path = FigureSheets::sheet(folder.path(), format);
        QVERIFY(!path.isEmpty());
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY2(sheet->open(path) && sheet->readSheet(0), qPrintable(sheet->error()));
        // The sheet carries two sets of source numbers and prices: A with C for number cells and E
        // with D for text cells. The remaining columns F to J serve both. The codes differ between
        // the sets, so the documents found afterwards can only come from the set chosen here.
        const QHash<QString, QString> columns{{SalesImport::SourceKey, numbers ? "A" : "E"},
                                              {SalesImport::DateKey, "F"},
                                              {SalesImport::PartnerKey, "G"},
                                              {LineImport::SelfCodeKey, "H"},
                                              {LineImport::AmountKey, "I"},
                                              {SalesImport::SellManKey, "J"},
                                              {LineImport::PriceKey, numbers ? "C" : "D"}};
        // Fields missing from the table above get an empty column and are left unticked, so only
        // the seven listed ones are read.
        QList<ImportField> fields = SalesImport::fields();
        for (ImportField& f : fields) {
            f.column = columns.value(f.key);
            f.ticked = !f.column.isEmpty();
        }
        // The range ends at row 7 explicitly instead of at the sheet's last row. The figure at
        // index i stands on row i + 2, which is also the row number expected in a refusal.
        const ImportResult result =
            ImportSalesDocuments(db(), settings(), SalesImport::Scope::ofLogin(), 1, *sheet, fields, 2, 7);
        QVERIFY2(!result.failed, qPrintable(result.error));
        for (qsizetype i = 0; i < FigureSheets::figures().size(); ++i) {
            const QString figure = FigureSheets::figures()[i];
            const QString code = FigureSheets::code(numbers, i);
            const int documents = count(QStringLiteral("select count(*) from StoreGoodsInOut where Note = ?"), {code});
            // A sign and a fifth decimal place are refused in both kinds of cell. "1e5" is refused
            // only as text, where the characters themselves are read; in a number cell it is
            // simply the number 100000 and has to be imported.
            if (figure == QLatin1String("-5") || figure == QLatin1String("1.23456")
                || (!numbers && figure == QLatin1String("1e5"))) {
                // The two-argument arg() fills the code and the figure in one step, so the text
                // put in for one is not searched for place markers of the other.
                QVERIFY2(result.text().contains(QStringLiteral("第%1行：原单号“%2”：商品单价“%3”输入错误")
                                                    .arg(i + 2)
                                                    .arg(code, figure)),
                         qPrintable(result.text()));
                QCOMPARE(documents, 0);
            } else {
                QVERIFY2(documents == 1, qPrintable(figure + QLatin1Char('\n') + result.text()));
                // The price is compared as a numeric in the database, so 5 and 5.0000 are equal
                // while a rounding difference would show. With a quantity of 1 the document total
                // must equal the price.
                QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut h join StoreGoodsInOutDetail d "
                                              "using (InOutRecnum) where h.Note = ? and d.SalePrice = cast(? as numeric) "
                                              "and d.Amount = 1 and h.DJMoneys = d.SalePrice"),
                               {code, FigureSheets::shown(figure)}),
                         1);
            }
        }
    }

    // One refused document is not written, the others are, and the result
    // names its source number, its row and the reason.
    void refusals_data()
    {
        QTest::addColumn<int>("row");     // index into the rows
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("line");
        // Each case spoils one cell of threeDocuments(), and always in a row of B1: index 2 is
        // sheet row 4, and index 4 is row 6. A1 and C1 are untouched and must be imported.
        QTest::newRow("unknown store partner") << 2 << 2 << "无此门店" << "第4行：原单号“B1”：找不到门店“无此门店”";
        QTest::newRow("disabled goods") << 4 << 11 << "S5" << "第6行：原单号“B1”：商品编号“S5”不存在或已停用";
        QTest::newRow("quantity no number") << 4 << 12 << "abc" << "第6行：原单号“B1”：商品数量“abc”输入错误";
        QTest::newRow("no such date") << 2 << 1 << "31/13/2020" << "第4行：原单号“B1”：销售日期“31/13/2020”不正确";
        // P3 is in the table of persons, so this refusal comes from the person not being a
        // salesperson and not from an unknown code.
        QTest::newRow("not a salesperson") << 2 << 9 << "P3" << "第4行：原单号“B1”：找不到人员“P3”";
        QTest::newRow("stock short")
            << 6 << 12 << "10" << "第4行：原单号“B1”：商品编号/名称:S3/雕像3是负库不允许保存！";
    }
    void refusals()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, line);
        // Indexes count from zero, so the cell changed is on sheet row `row` + 2.
        QList<SheetRow> rows = threeDocuments();
        rows[row][column] = cell;
        SalesImport::Counts counts;
        const ImportResult result = importFile(xlsx(QStringLiteral("refused.xlsx"), rows), &counts);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(counts.written, 2);
        QCOMPARE(counts.refused, 1);
        const QStringList lines = result.text().split(QLatin1Char('\n'));
        // Compares the complete text: the summary and one line of reason, nothing more. In the
        // stock case the quantity changed is on row 8, yet the message names row 4, the first row
        // of the document, as the shortage concerns the document as a whole.
        QCOMPARE(lines, (QStringList{QStringLiteral("导入完成：导入销售单 2 张，未导入 1 张。"), line}));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16 and Note = 'B1'")), 0);
    }

    // A database error in the last document takes back the ones before.
    void databaseErrorWritesNothing()
    {
        // Raises an error inside the database for C1, the last of the three documents by first
        // row. Unlike the refusals above, which concern one document, this is a failure of the
        // database itself and ends the run.
        run(QStringLiteral("create function refuse_c1() returns trigger language plpgsql as $$ begin "
                           "if new.Note = 'C1' then raise exception 'C1 refused by the test'; end if; return new; end $$"));
        run(QStringLiteral("create trigger refuse_c1 before insert on StoreGoodsInOut for each row "
                           "execute function refuse_c1()"));
        const ImportResult result = importFile(xlsx(QStringLiteral("error.xlsx"), threeDocuments()));
        // The trigger goes before the checks, because a failed check returns from the test at once
        // and would leave the trigger in place for the tests that follow.
        run(QStringLiteral("drop trigger refuse_c1 on StoreGoodsInOut"));
        run(QStringLiteral("drop function refuse_c1()"));
        QVERIFY(result.failed);
        QVERIFY2(result.text().contains(QStringLiteral("C1 refused by the test")), qPrintable(result.text()));
        // A1 and B1 were processed before the error and must be gone too. The sheet is short
        // enough to be a single part, so there was no earlier commit to keep.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 0);
    }

    // A long run commits as it goes, a few hundred rows at a time: a database
    // error stops it there, and what the parts before it saved stays saved
    // and is said.
    void aStoppedRunKeepsItsCommittedParts()
    {
        // The run needs more of goods 1 than the 100 pieces from init(); with these 1000 no
        // document is refused for lack of stock.
        const int in = count(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                            "values (0, 0, 1) returning InOutRecnum"));
        run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                           "values (?, 1, '成品', 1000, 50)"),
            {in});
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutRecnum = ?"), {in});
        QList<SheetRow> rows;
        // One document per row: N0001 on row 2, and in general document d on row d + 1. The
        // numbers are padded to four digits so that comparing remarks as text, as done below,
        // gives the same order as comparing the numbers.
        for (int d = 1; d <= 600; ++d)
            rows << sheetRow(QStringLiteral("N%1").arg(d, 4, 10, QLatin1Char('0')), "2026-03-01", "MD1", "S1", "1", "90");
        run(QStringLiteral("create function refuse_n0550() returns trigger language plpgsql as $$ begin "
                           "if new.Note = 'N0550' then raise exception 'N0550 refused by the test'; end if; "
                           "return new; end $$"));
        run(QStringLiteral("create trigger refuse_n0550 before insert on StoreGoodsInOut for each row "
                           "execute function refuse_n0550()"));
        SalesImport::Counts counts;
        const ImportResult result = importFile(xlsx(QStringLiteral("long.xlsx"), rows), &counts);
        run(QStringLiteral("drop trigger refuse_n0550 on StoreGoodsInOut"));
        run(QStringLiteral("drop function refuse_n0550()"));
        // A run that has kept some of its parts is not reported as failed; it is told apart by
        // stoppedAtRow. Compare databaseErrorWritesNothing(), where nothing was kept and `failed`
        // is set.
        QVERIFY2(!result.failed, qPrintable(result.text()));
        // Above 2 means that at least one part was committed. The refused N0550 stands on row 551,
        // so the run cannot claim to have got past it, but it may name an earlier row, since the
        // part that contains it is undone as a whole.
        QVERIFY(result.stoppedAtRow > 2 && result.stoppedAtRow <= 551);
        const int kept = count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16"));
        // every document of a row before the stop, none from it on
        QCOMPARE(kept, result.stoppedAtRow - 2);
        // Row r holds document r - 1. If the run stopped at row 502, then 500 documents are kept
        // and N0501 is the first that must be missing.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16 and Note >= ?"),
                       {QStringLiteral("N%1").arg(result.stoppedAtRow - 1, 4, 10, QLatin1Char('0'))}),
                 0);
        QCOMPARE(counts.written, kept);
        QCOMPARE(counts.refused, 0);
        const QString text = result.text();
        QVERIFY2(text.startsWith(QStringLiteral("导入中断")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("请从第%1行起导入").arg(result.stoppedAtRow)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("N0550 refused by the test")), qPrintable(text));
    }

    // A run the database stops names the first row of the first document it
    // did not save, never a line of a saved one, and the form goes on from
    // there: then every document of the sheet is stored once with all its
    // lines, its rows following each other or not.
    void aStoppedRunGoesOnFromTheRowItNames()
    {
        // The 200 documents need 400 pieces of goods 1 and 200 of goods 2, more than init()
        // provides.
        stockUp({1, 2});
        // 200 documents of three lines in rows 2 to 601, the last line of
        // YD-160 moved among those of YD-168, past the 500th row; a line of
        // YD-190 the database refuses
        QStringList whole;
        QList<SheetRow> rows = threeLineDocuments(200, &whole);
        // Takes the last line of YD-160 from index 482 and puts it at index 505, between the
        // second and third lines of YD-168, which is sheet row 507. YD-160 is then complete only
        // on row 507 although it begins on row 482, so a part that ended between these rows would
        // cut it in two. Rows after 507 keep their places.
        rows.insert(505, rows.takeAt(3 * 160 + 2));
        // The middle line of YD-190, index 571 or sheet row 573. The trigger below looks for this
        // note.
        rows[3 * 190 + 1][15] = QStringLiteral("refuse");
        // Later rows overwrite earlier ones, so the map ends up with the last sheet row of each
        // document, moved lines included.
        QHash<QString, int> lastRowOf;
        for (int i = 0; i < rows.size(); ++i)
            lastRowOf[rows[i][0]] = i + 2;

        run(QStringLiteral("create function refuse_line() returns trigger language plpgsql as $$ begin "
                           "if new.Notes = 'refuse' then raise exception 'line refused by the test'; end if; "
                           "return new; end $$"));
        run(QStringLiteral("create trigger refuse_line before insert on StoreGoodsInOutDetail for each row "
                           "execute function refuse_line()"));
        // The form starts without a saved map; the columns are then chosen by hand once the file
        // is open.
        clearSection();
        MessageRecorder messages;
        TFrmSellDataInPut form;
        form.setStepSettings(settings());
        form.show();
        open(&form, file(QStringLiteral("stopped.csv"), csvText(rows)));
        for (const ImportField& f : allColumns())
            choose(&form, f.key, f.column);
        // The step settings and the store are set on the form itself, since the import here runs
        // through the button and not through importFile().
        ComboSelectID(form.CmbStore, 1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
        run(QStringLiteral("drop trigger refuse_line on StoreGoodsInOutDetail"));
        run(QStringLiteral("drop function refuse_line()"));

        // saved: exactly the documents all of whose rows lie before the row
        // the run names, and the result counts their rows
        const int next = form.lastResult().stoppedAtRow;
        // A document counts as saved only if its last row lies before `next`. This list is worked
        // out from the sheet alone and then compared with the database, so a document stored in
        // part, or one missing, shows as a difference.
        QStringList before;
        for (auto it = lastRowOf.cbegin(); it != lastRowOf.cend(); ++it)
            if (it.value() < next)
                before << it.key();
        before.sort();
        // Makes sure that a sizeable first part was committed; with an empty list the comparison
        // below would prove nothing.
        QVERIFY(before.size() > 100);
        QStringList saved;
        // The text before the first space is the remark, which is the source number.
        for (const QString& doc : sortedDocuments())
            saved << doc.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(saved, before);
        // For a stopped run the count is of rows, from row 2 up to the one before `next`. This
        // differs from a completed run, where csvEncodings() expects the number of documents.
        QCOMPARE(form.lastResult().imported, next - 2);
        const QString stopped = FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))->toPlainText();
        QVERIFY2(stopped.startsWith(QStringLiteral("导入中断：第2行至第%1行已保存").arg(next - 1))
                     && stopped.contains(QStringLiteral("请从第%1行起导入").arg(next))
                     && stopped.contains(QStringLiteral("line refused by the test")),
                 qPrintable(stopped));
        // the form goes on from there
        QCOMPARE(FormDriver::control<QLineEdit>(&form, QStringLiteral("EdtBeginRow"))->text(), QString::number(next));
        // The same form is used again without touching its start row. The trigger is gone by now,
        // so the note "refuse" is an ordinary text and YD-190 can be saved.
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
        const QString resumed = FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))->toPlainText();
        // The second run must write only the remaining documents. A higher number would mean that
        // some were stored twice.
        QVERIFY2(resumed.startsWith(QStringLiteral("导入完成：导入销售单 %1 张，未导入 0 张。").arg(200 - before.size())),
                 qPrintable(resumed));
        whole.sort();
        // Compares the full text of all 200 documents, lines and order included, so a document
        // resumed in the middle would be noticed as well as a missing or doubled one.
        QCOMPARE(sortedDocuments(), whole);
        // An empty list means that the stock balances agree with the stored documents after both
        // the undone part and the resumed run.
        QCOMPARE(stockDiffersFromDocuments(db()), QStringList());
    }

    // A run cut short after its first part (a later part the database
    // refuses: the mark a run the program's end cuts short leaves too): the
    // dialog opened again on that file's worksheet begins at the row the
    // saved part reached and says so; importing from there saves every
    // document once; a run that finished leaves no mark.
    void anUnfinishedRunGoesOnWhereItStopped()
    {
        // As in the test before, the sheet needs more of goods 1 and 2 than init() lays in.
        stockUp({1, 2});
        // 200 documents of three lines in rows 2 to 601; a line of YD-190,
        // in the second part, the database refuses
        QStringList whole;
        QList<SheetRow> rows = threeLineDocuments(200, &whole);
        rows[3 * 190 + 1][15] = QStringLiteral("refuse");
        clearSection();
        const QString path = file(QStringLiteral("unfinished.csv"), csvText(rows));
        // Brings a new form to the point just before the import. It is used for three separate
        // forms, and the columns are chosen anew each time because this test does not save the
        // map. The file must be the same one each time, as the mark belongs to it.
        const auto chosen = [this, path](TFrmSellDataInPut& form) {
            form.setStepSettings(settings());
            form.show();
            open(&form, path);
            for (const ImportField& f : allColumns())
                choose(&form, f.key, f.column);
            ComboSelectID(form.CmbStore, 1);
        };
        // Taken before the run so that, with `after`, it encloses the time the form later shows
        // for that run.
        const QDateTime before = QDateTime::currentDateTime();
        run(QStringLiteral("create function refuse_line() returns trigger language plpgsql as $$ begin "
                           "if new.Notes = 'refuse' then raise exception 'line refused by the test'; end if; "
                           "return new; end $$"));
        run(QStringLiteral("create trigger refuse_line before insert on StoreGoodsInOutDetail for each row "
                           "execute function refuse_line()"));
        {
            // The inner block destroys the form, so the next one can learn about the stopped run
            // only from what was stored outside it.
            MessageRecorder messages;
            TFrmSellDataInPut form;
            chosen(form);
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
            QVERIFY(form.lastResult().stoppedAtRow > 2);
        }
        run(QStringLiteral("drop trigger refuse_line on StoreGoodsInOutDetail"));
        run(QStringLiteral("drop function refuse_line()"));
        const QDateTime after = QDateTime::currentDateTime();
        // Both limits matter: more than 100 shows that the first part was kept, fewer than 200
        // that the run really was cut short.
        const qsizetype saved = documents().size();
        QVERIFY(saved > 100 && saved < 200);

        MessageRecorder messages;
        {
            TFrmSellDataInPut form;
            chosen(form);
            // the next row after the documents saved, all of whose rows lie before it
            const QString next = QString::number(2 + 3 * saved);
            QCOMPARE(FormDriver::control<QLineEdit>(&form, QStringLiteral("EdtBeginRow"))->text(), next);
            const auto* mark = FormDriver::control<QLabel>(&form, QStringLiteral("LblRunMark"));
            QVERIFY(mark->isVisible());
            // Both place markers take the same row number, as arg() replaces each occurrence of
            // the lowest one. The round brackets in full width are plain characters of the
            // message, while the normal ones capture the time between them.
            const QRegularExpressionMatch words =
                QRegularExpression(QStringLiteral("^上次导入（(.+)）在第%1行前已保存，请从第%1行继续$").arg(next))
                    .match(mark->text());
            QVERIFY2(words.hasMatch(), qPrintable(mark->text()));
            const QDateTime began = QDateTime::fromString(words.captured(1), QStringLiteral("yyyy-MM-dd hh:mm"));
            // The label gives the time in whole minutes, so the lower limit is cut to the minute
            // too. A run begun at 10:15:42 is shown as 10:15, which would otherwise lie before the
            // start taken above.
            QVERIFY2(began >= QDateTime(before.date(), QTime(before.time().hour(), before.time().minute()))
                         && began <= after,
                     qPrintable(words.captured(1)));
            // The start row proposed by the form is used as it stands, and the trigger has been
            // dropped, so this run completes.
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
            const QString resumed = FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))->toPlainText();
            QVERIFY2(resumed.startsWith(QStringLiteral("导入完成：导入销售单 %1 张，未导入 0 张。").arg(200 - saved)),
                     qPrintable(resumed));
        }
        whole.sort();
        QCOMPARE(sortedDocuments(), whole);
        QCOMPARE(stockDiffersFromDocuments(db()), QStringList());

        // A third form on the same file, after the run was completed: the start row is back at 2
        // and the label is hidden. The form itself is shown by `chosen`, so isVisible() speaks for
        // the label and not for a hidden parent.
        TFrmSellDataInPut finished;
        chosen(finished);
        QCOMPARE(FormDriver::control<QLineEdit>(&finished, QStringLiteral("EdtBeginRow"))->text(), QStringLiteral("2"));
        QVERIFY(!FormDriver::control<QLabel>(&finished, QStringLiteral("LblRunMark"))->isVisible());
    }

    // A document whose rows stand so far apart that no part of 1,000 rows
    // can end before its last one would hold the balance rows of every goods
    // item of the sheet for the whole run: the sheet is refused before any
    // row is saved, naming the source number and two of its rows, and the
    // form keeps 导入起始行.
    void rowsFarApartAreRefused_data()
    {
        QTest::addColumn<QList<SheetRow>>("rows");
        QTest::addColumn<QString>("words");
        // The message names the first and the last row of the document; rows in between are not
        // mentioned. The text is kept with its place markers and filled in for each case.
        const QString words =
            QStringLiteral("第%1行和第%2行的原单号“YD-1”相隔太远：同一单据的行须相邻或相近，请按原单号排序后再导入。");
        // 500 documents of three lines, the sheet sorted by goods: YD-1 on
        // rows 2, 502 and 1002
        QList<SheetRow> byGoods;
        // With the goods in the outer loop, document d stands at the indexes d - 1, d + 499 and d
        // + 999. Every document is spread out like this, and the first of them, YD-1, is the one
        // named.
        for (const char* goods : {"S1", "S2", "S3"})
            for (int d = 1; d <= 500; ++d)
                byGoods << sheetRow(QStringLiteral("YD-%1").arg(d), "2026-03-01", "MD1", goods, "1", "90");
        QTest::newRow("sorted by goods") << byGoods << words.arg(2).arg(1002);
        // YD-1 on rows 2 and 1502, a document of one row on each row between
        QList<SheetRow> farApart{sheetRow("YD-1", "2026-03-01", "MD1", "S1", "1", "90")};
        // Documents 2 to 1500 take rows 3 to 1501, so the second line of YD-1 lands on row 1502. A
        // single stretched document is enough for the refusal even though the others take one row
        // each.
        for (int d = 2; d <= 1500; ++d)
            farApart << sheetRow(QStringLiteral("YD-%1").arg(d), "2026-03-01", "MD1", d % 2 ? "S1" : "S2", "1", "90");
        farApart << sheetRow("YD-1", "", "", "S2", "1", "90");
        QTest::newRow("one document on rows 2 and 1502") << farApart << words.arg(2).arg(1502);
        // 200 documents of three lines in order on rows 2 to 601, where a
        // part could end, then YD-1 on rows 602 and 2102 with a document of
        // one row on each row between: refused before the first part is saved
        QList<SheetRow> laterApart;
        // These 600 rows could be committed as a part before the distant document is reached. The
        // case therefore shows that the whole sheet is checked first and not part by part during
        // the run.
        for (int d = 1; d <= 200; ++d)
            for (const char* goods : {"S1", "S2", "S3"})
                laterApart << sheetRow(QStringLiteral("A-%1").arg(d), "2026-03-01", "MD1", goods, "1", "90");
        laterApart << sheetRow("YD-1", "2026-03-01", "MD1", "S1", "1", "90");
        // The 1,499 single rows take 603 to 2101, which puts the second line of YD-1 on row 2102.
        for (int d = 2; d <= 1500; ++d)
            laterApart << sheetRow(QStringLiteral("YD-%1").arg(d), "2026-03-01", "MD1", d % 2 ? "S1" : "S2", "1", "90");
        laterApart << sheetRow("YD-1", "", "", "S2", "1", "90");
        QTest::newRow("600 rows in order, then one document on rows 602 and 2102")
            << laterApart << words.arg(602).arg(2102);
    }
    void rowsFarApartAreRefused()
    {
        QFETCH(QList<SheetRow>, rows);
        QFETCH(QString, words);
        // stock enough for every document, so that nothing but the rule refuses
        stockUp({1, 2, 3});
        // Puts all balance rows into one text in a fixed order, so that a single comparison covers
        // the quantities, averages and amounts of every item.
        const auto balances = [this] {
            return text(QStringLiteral("select string_agg(concat_ws(':', StoreID, GoodsCode, GoodsState, CurrNumber, "
                                       "AvePrice, SPMoney, KDNumber), ' ' order by StoreID, GoodsCode, GoodsState) "
                                       "from StoreGoodsShu"));
        };
        // Read after stockUp(), whose goods are part of the state that must not change.
        const QString before = balances();
        clearSection();
        MessageRecorder messages;
        TFrmSellDataInPut form;
        form.setStepSettings(settings());
        form.show();
        open(&form, file(QStringLiteral("apart.csv"), csvText(rows)));
        for (const ImportField& f : allColumns())
            choose(&form, f.key, f.column);
        ComboSelectID(form.CmbStore, 1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));

        const QString result = FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))->toPlainText();
        // The wording states that nothing was imported, in contrast to "导入中断" for a run that kept
        // its first parts. The same text has to appear both in the result box and as the one
        // message.
        QCOMPARE(result, QStringLiteral("导入失败，没有导入任何数据：") + words);
        QCOMPARE(messages.texts(), QStringList{result});
        // The start row stays at 2 because no row was saved; moving it would make the next run
        // leave out rows.
        QCOMPARE(FormDriver::control<QLineEdit>(&form, QStringLiteral("EdtBeginRow"))->text(), QStringLiteral("2"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 0);
        QCOMPARE(balances(), before);
        // the bar went with the reading of every row, the half of a run
        const auto* bar = FormDriver::control<QProgressBar>(&form, QStringLiteral("ProgressBar1"));
        // The maximum counts each row twice, once for reading and once for saving. For the 1,500
        // rows sorted by goods it is 3,000, and the bar stands at 1,500 when the sheet is refused.
        QCOMPARE(bar->maximum(), 2 * int(rows.size()));
        QCOMPARE(bar->value(), int(rows.size()));
    }

    // A document of 2,000 consecutive rows is one part however long, and
    // documents whose rows are near, before and after it, import with it.
    void aLongDocumentOfConsecutiveRowsImportsWhole()
    {
        // The sheet uses 1,002 pieces of goods 1 and 1,004 of goods 2, just within the 1,100 then
        // in stock. Lengthening the document calls for more stock, or it will be refused for that
        // reason.
        stockUp({1, 2});
        // A1 stands on rows 2 and 4 around B1 on row 3: not consecutive, but near enough to be
        // accepted.
        QList<SheetRow> rows{sheetRow("A1", "2026-03-01", "MD1", "S1", "1", "90"),
                             sheetRow("B1", "2026-03-01", "MD1", "S2", "1", "90"),
                             sheetRow("A1", "", "", "S2", "1", "90")};
        rows << sheetRow("YD-1", "2026-03-01", "MD1", "S1", "1", "90");
        // YD-1 fills rows 5 to 2004. It is longer than a part of 1,000 rows, but no other document
        // lies between its rows, which is what separates it from the refused sheets.
        for (int l = 2; l <= 2000; ++l)
            rows << sheetRow("YD-1", "", "", l % 2 ? "S1" : "S2", "1", "90");
        // C1 and D1 repeat the pattern of A1 and B1 behind the long document, on rows 2005 to
        // 2007.
        rows << sheetRow("C1", "2026-03-01", "MD1", "S1", "1", "90")
             << sheetRow("D1", "2026-03-01", "MD1", "S2", "1", "90") << sheetRow("C1", "", "", "S2", "1", "90");
        SalesImport::Counts counts;
        const ImportResult result = importFile(file(QStringLiteral("long.csv"), csvText(rows)), &counts);
        QCOMPARE(result.text(), QStringLiteral("导入完成：导入销售单 5 张，未导入 0 张。"));
        QCOMPARE(counts.written, 5);
        // Counts the lines per document instead of listing them, as the text of 2,000 lines would
        // be of little use when the comparison fails.
        QCOMPARE(text(QStringLiteral("select string_agg(h.Note || ':' || (select count(*) from StoreGoodsInOutDetail d "
                                     "where d.InOutRecnum = h.InOutRecnum), ' ' order by h.Note) "
                                     "from StoreGoodsInOut h where h.InOutType = 16")),
                 QStringLiteral("A1:2 B1:1 C1:2 D1:1 YD-1:2000"));
        QCOMPARE(stockDiffersFromDocuments(db()), QStringList());
    }

    // Two stations import sheets sharing goods, in opposite orders, at once:
    // one waits for the other instead of a deadlock undoing its part, and
    // every document is written once.  The first document of each sheet
    // waits, once its line holds its balance row, on a lock the test holds
    // until both stations wait.
    void twoStationsImportSharedGoodsAtOnce()
    {
        // A sequence is not rolled back with its transaction, so it also counts headers whose
        // insert was later undone. That is how the test can tell a part that was written once from
        // one that was undone and repeated.
        run(QStringLiteral("create sequence sales_headers_written"));
        run(QStringLiteral("create function count_sales_header() returns trigger language plpgsql as $$ begin "
                           "perform nextval('sales_headers_written'); return new; end $$"));
        run(QStringLiteral("create trigger count_sales_header before insert on StoreGoodsInOut for each row "
                           "when (new.InOutType = 16) execute function count_sales_header()"));
        // The lock is a shared one: both stations can hold it together and neither blocks the
        // other through it, but both wait as long as the test holds it. It is released at the end
        // of the transaction. The trigger fires after the insert, when the line has already taken
        // its balance row.
        run(QStringLiteral("create function wait_at_gate() returns trigger language plpgsql as $$ begin "
                           "perform pg_advisory_xact_lock_shared(%1); return null; end $$")
                .arg(HeldReading::Lock));
        run(QStringLiteral("create trigger wait_at_gate after insert on StoreGoodsInOutDetail for each row "
                           "when (new.Notes = 'gate') execute function wait_at_gate()"));
        // The first station takes goods 1 and then goods 2, the second the other way round. Each
        // starting with the row the other needs next is the classic way into a deadlock.
        QList<SheetRow> first{sheetRow("A1", "2026-03-01", "MD1", "S1", "1", "90"),
                              sheetRow("A2", "2026-03-01", "MD1", "S2", "1", "90")};
        QList<SheetRow> second{sheetRow("B1", "2026-03-01", "MD1", "S2", "1", "90"),
                               sheetRow("B2", "2026-03-01", "MD1", "S1", "1", "90")};
        first[0][15] = second[0][15] = QStringLiteral("gate");
        // The files are opened and read here, before the threads start; afterwards each reader is
        // used by one station only.
        std::unique_ptr<SpreadsheetReader> sheets[2];
        for (int t = 0; t < 2; ++t) {
            const QString path = xlsx(QStringLiteral("station%1.xlsx").arg(t), t == 0 ? first : second);
            sheets[t] = SpreadsheetReader::forFile(path);
            QVERIFY(sheets[t]->open(path) && sheets[t]->readSheet(0));
        }
        // Obtained once on the main thread and then shared by both stations, which only pass it
        // on.
        const SalesImport::Scope scope = SalesImport::Scope::ofLogin();
        // Each thread writes its own element, and the test reads them only after both threads have
        // been waited for, so no lock is needed.
        ImportResult results[2];
        const auto station = [&](int t) {
            // The station number is captured by value because `t` is a parameter of the outer
            // function and is gone by the time the thread runs.
            return QThread::create([&, t] {
                const QString name = QStringLiteral("station%1").arg(t);
                {
                    // Qt allows a connection to be used only in the thread that created it, so
                    // each station opens its own. The inner block destroys `c` before
                    // removeDatabase() is called, which requires that no object still refers to
                    // the connection.
                    QSqlDatabase c = session->database().openConnection(name);
                    results[t] = ImportSalesDocuments(c, settings(), scope, 1, *sheets[t], allColumns(), 2,
                                                      sheets[t]->rowCount());
                }
                QSqlDatabase::removeDatabase(name);
            });
        };
        // Declared before the guard below, so the threads still exist when the guard waits for
        // them.
        std::unique_ptr<QThread> stations[2];
        // a failed check ends the test only once the stations are done (the gate let go first)
        const auto joined = qScopeGuard([&stations] {
            for (const auto& s : stations)
                if (s)
                    s->wait();
        });
        {
            // The gate lives in an inner block so that it is released on leaving it, also when a
            // check fails there. Only then does the guard wait for the threads; in the opposite
            // order they would wait for the gate and the test for them.
            HeldReading::Holder gate(*session);
            QVERIFY(gate.isHeld());
            stations[0].reset(station(0));
            stations[0]->start();
            // The second station starts only when the first is at the gate with its balance row
            // taken. This fixes the order of events and makes the conflict occur on each run, not
            // by chance.
            QTRY_COMPARE_WITH_TIMEOUT(gate.waiting(), 1, 60000);
            stations[1].reset(station(1));
            stations[1]->start();
            // the second waits too: at the gate, or for the rows the first holds
            QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("select count(*) from pg_stat_activity "
                                                           "where datname = current_database() "
                                                           "and wait_event_type = 'Lock'")),
                                      2, 60000);
        }
        // Waits at most five minutes per station, so that a run that hangs is reported as a
        // failure here.
        for (const auto& s : stations)
            QVERIFY(s->wait(QDeadlineTimer(300000)));
        // Read before the sequence is dropped further down.
        const int headers = count(QStringLiteral("select last_value from sales_headers_written"));
        run(QStringLiteral("drop trigger wait_at_gate on StoreGoodsInOutDetail"));
        run(QStringLiteral("drop function wait_at_gate()"));
        run(QStringLiteral("drop trigger count_sales_header on StoreGoodsInOut"));
        run(QStringLiteral("drop function count_sales_header()"));
        run(QStringLiteral("drop sequence sales_headers_written"));

        for (const ImportResult& result : results)
            QCOMPARE(result.text(), QStringLiteral("导入完成：导入销售单 2 张，未导入 0 张。"));
        // Two documents per station make four headers. Any more would mean that one of them was
        // inserted, undone and inserted again.
        QCOMPARE(headers, 4);
        QCOMPARE(sortedDocuments(), (QStringList{QStringLiteral("A1 S1:1@90"), QStringLiteral("A2 S2:1@90"),
                                                 QStringLiteral("B1 S2:1@90"), QStringLiteral("B2 S1:1@90")}));
        QCOMPARE(stockDiffersFromDocuments(db()), QStringList());
    }

    // The same rows as .csv in GBK and in UTF-8 with a byte-order mark.
    void csvEncodings()
    {
        const QByteArray utf8 = csvText(threeDocuments());
        // GB18030 contains GBK, so the bytes produced for these characters are what a GBK file
        // would hold.
        QStringEncoder gbk("GB18030");
        const QByteArray gbkBytes = gbk.encode(QString::fromUtf8(utf8));
        QVERIFY(importFile(file(QStringLiteral("gbk.csv"), gbkBytes)).imported == 3);
        const QStringList fromGbk = documents();
        // The first import is removed so that documents() afterwards shows the second one alone;
        // otherwise each document would be listed twice.
        run(QStringLiteral("delete from StoreGoodsInOut where InOutType = 16"));
        // The three bytes put in front are the UTF-8 byte-order mark. They must not end up in the
        // first caption or change what is read.
        QVERIFY(importFile(file(QStringLiteral("bom.csv"), "\xEF\xBB\xBF" + utf8)).imported == 3);
        QCOMPARE(documents(), fromGbk);
        QCOMPARE(fromGbk.size(), 3);
    }

    // Through the form: a store must be chosen; the run says how many
    // documents it wrote and logs the file; a damaged workbook says why and
    // writes nothing.
    void throughTheForm()
    {
        clearSection();
        MessageRecorder messages;
        TFrmSellDataInPut form;
        form.setStepSettings(settings());
        form.show();
        const QString path = file(QStringLiteral("form.csv"), csvText(threeDocuments()));
        open(&form, path);
        const QList<ImportField> fields = allColumns();
        for (const ImportField& f : fields)
            choose(&form, f.key, f.column);
        // Everything but the store is filled in, so the message can only concern the store. The
        // check after it makes sure that nothing was written before the message came.
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择库房！")});
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 0);

        ComboSelectID(form.CmbStore, 1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
        const QString result = FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))->toPlainText();
        // The same form runs the import after the store is chosen; the earlier refusal must not
        // have changed its file or its columns.
        QCOMPARE(result, QStringLiteral("导入完成：导入销售单 3 张，未导入 0 张。"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 3);
        // The log entry carries the full path and both counts, and there must be exactly one: the
        // attempt without a store is not logged under this text.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = ?"),
                       {QStringLiteral("导入销售单：%1，导入 3 张，未导入 0 张").arg(path)}),
                 1);

        // Drops the message about the store, so that the count below covers the damaged file
        // alone.
        messages.clear();
        TFrmSellDataInPut damaged;
        damaged.show();
        // Starts with the four-byte signature of a zip archive and goes on with text, so the file
        // looks like a workbook at first and fails when its contents are read. The length of 11
        // covers the signature and the seven letters.
        open(&damaged, file(QStringLiteral("bad.xlsx"), QByteArray("PK\x03\x04garbage", 11)));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("bad.xlsx")), qPrintable(messages.last().text));
        QVERIFY(!damaged.isWorkbookOpen());
        // Still the three documents of the good file: opening the damaged one neither added nor
        // removed any.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 3);
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the generated .moc file has to be included
// after it; without that the test's meta-object code would not be compiled in.
VELMORA_TEST_MAIN(TestSalesImport)
#include "tst_sales_import.moc"
