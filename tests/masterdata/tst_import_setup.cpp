/*
 * Tests the import dialog from its column map to the rows it writes. A test usually sets the map
 * in ExcelInsertList, writes a small sheet into the temporary folder, drives the form's controls,
 * and then compares the ImportResult, the recorded messages and the database. Orders are emptied
 * before each test, but the map and the staff list live as long as the session, so tests that
 * depend on certain columns set the map themselves before they open the form.
 */
#include "core/QueryServices.h"
#include "masterdata/ExcelImport.h"
#include "masterdata/Registrations.h"
#include "masterdata/UntExcelInsertList.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestImportSetup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The folder and the files in it are removed when the test object is destroyed.
    QTemporaryDir folder;

    QSqlDatabase db() { return session->dm().db(); }
    // A failure ends this helper only; the calling test is marked as failed but runs on.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // A null or a text that is no number gives 0.
    int count(const QString& sql) { return session->value(sql).toInt(); }

    // Gives the full path, or an empty string when the file cannot be opened or is written short.
    // The file is closed on return, so the form reads complete contents.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // A .csv whose first row holds titles.
    QString sheet(const QString& name, const QStringList& rows)
    {
        // The titles take sheet row 1, so the first entry of rows is sheet row 2. Problem reports
        // use these sheet numbers.
        return writeFile(name, (QStringLiteral("单号,用户姓名,商品编号,商品型号,服务人员,总收费用\n") +
                                rows.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                                   .toUtf8());
    }

    // Maps the service-order fields of the sheet above to its columns.
    void mapServiceOrders()
    {
        // Every field is cleared first, since earlier tests may have left all fields ticked or all
        // letters empty. After this only the fields listed below take part.
        exec(QStringLiteral("update ExcelInsertList set msgflag = 0, LExcel = null where TableName = 'FixRepInfo'"));
        // The letters follow the title order in sheet(): 单号 is the first title and so column A,
        // 总收费用 the sixth and so column F. A change to one needs the same change to the other.
        const QList<QPair<QString, QString>> map{{"FixCode", "A"},         {"UserName", "B"}, {"GoodCode", "C"},
                                                 {"SPModel", "D"},         {"FixRepInfo_Penson", "E"},
                                                 {"DJMoneys", "F"}};
        for (const auto& [field, column] : map)
            exec(QStringLiteral("update ExcelInsertList set msgflag = 1, LExcel = '%1' "
                                "where TableName = 'FixRepInfo' and LField = '%2'")
                     .arg(column, field));
    }

    std::unique_ptr<TFrmExcelInsertList> openSetup(const QString& table = QStringLiteral("FixRepInfo"))
    {
        auto form = std::make_unique<TFrmExcelInsertList>(table, QStringLiteral("安装售后导入"), 0);
        form->show();
        return form;
    }
    // The provider takes the place of the file dialog. The button only puts the path into the
    // edit; Enter is what opens the workbook, so both steps are needed.
    static void openFile(TFrmExcelInsertList* form, const QString& path)
    {
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, QStringLiteral("BtnFilePath")));
        QVERIFY(FormDriver::pressEnter(form, QStringLiteral("EdtFilePath")));
    }
    // With both flags false the form keeps its preset choices: rows are added, and numbers that
    // exist are skipped. The result is returned by value, so it outlives the form, which is
    // destroyed here. Callers set the map beforehand.
    ImportResult runImport(const QString& path, bool renumber = false, bool modify = false)
    {
        auto form = openSetup();
        openFile(form.get(), path);
        if (renumber)
            FormDriver::control<QRadioButton>(form.get(), QStringLiteral("RbRenumber"))->setChecked(true);
        if (modify)
            FormDriver::control<QRadioButton>(form.get(), QStringLiteral("RbModify"))->setChecked(true);
        FormDriver::click(form.get(), QStringLiteral("BtnImport"));
        return form->lastResult();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // 张工 stands for both T03 and T04 on purpose: badRowsAreListed needs a name that does not
        // identify one person. The other names are used to look up T01 and T02.
        exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values ('T01', '王工'), ('T02', '李工'), "
                            "('T03', '张工'), ('T04', '张工')"));
    }
    void cleanupTestCase() { session.reset(); }
    // Qt calls this before each test and before each data row, so a row of existingNumbers never
    // meets the orders of the row before. Tests that count all of FixRepInfo_Penson rely on staff
    // rows going with their orders.
    void init() { exec(QStringLiteral("delete from FixRepInfo")); }

    void showsTheMapOfTheTable()
    {
        auto form = openSetup();
        QCOMPARE(form->windowTitle(), QStringLiteral("安装售后导入"));
        const QTableWidget* grid = form->mapGrid()->grid();
        QCOMPARE(grid->rowCount(), count("select count(*) from ExcelInsertList where TableName = 'FixRepInfo'"));
        // Column 3 of the grid holds the field's title; column 1, read in a later test, holds its
        // sheet letter.
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("单号"));
        QVERIFY(FormDriver::control<QGroupBox>(form.get(), QStringLiteral("GrpDuplicate"))->isVisible());
        QVERIFY(FormDriver::control<QGroupBox>(form.get(), QStringLiteral("GrpImportMode"))->isVisible());

        // The choices for existing numbers and for adding or modifying belong to service orders;
        // the blacklist form hides both groups.
        auto blacklist = openSetup(QStringLiteral("CustomInfo_Hmd"));
        QVERIFY(!FormDriver::control<QGroupBox>(blacklist.get(), QStringLiteral("GrpImportMode"))->isVisible());
        QVERIFY(!FormDriver::control<QGroupBox>(blacklist.get(), QStringLiteral("GrpDuplicate"))->isVisible());
    }

    void clearAllThenSaveUnticksEveryField()
    {
        MessageRecorder messages;
        auto form = openSetup();
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnClearAll")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSaveSet")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功")});
        QCOMPARE(count("select count(*) from ExcelInsertList where TableName = 'FixRepInfo' and msgflag <> 0"), 0);
        // Saving the opposite state as well shows that the stored flags follow the ticks, whatever
        // they were before. The map is left with every field ticked.
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSelectAll")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSaveSet")));
        QCOMPARE(count("select count(*) from ExcelInsertList where TableName = 'FixRepInfo' and msgflag <> 1"), 0);
    }

    // The button empties the letters in the grid alone. The table still holds the six letters of
    // mapServiceOrders until the save.
    void initColumnsChangesTheGridUntilSaved()
    {
        mapServiceOrders();
        MessageRecorder messages;
        auto form = openSetup();
        QCOMPARE(form->mapGrid()->grid()->item(0, 1)->text(), QStringLiteral("A"));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnInitColumns")));
        QCOMPARE(form->mapGrid()->grid()->item(0, 1)->text(), QString());
        QCOMPARE(count("select count(*) from ExcelInsertList where TableName = 'FixRepInfo' and LExcel is not null"),
                 6);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSaveSet")));
        // The count is of values that are not null, so an emptied letter must be stored as null;
        // an empty string would still be counted.
        QCOMPARE(count("select count(*) from ExcelInsertList where TableName = 'FixRepInfo' and LExcel is not null"),
                 0);
    }

    // 30 used columns offer "A" … "AD"; the last row is the used row count;
    // another file is opened at the next exit from the path edit.
    void opensTheChosenWorkbook()
    {
        const QString wide = folder.filePath(QStringLiteral("wide.xlsx"));
        {
            // The writer lives in its own block and is closed there, so the file is finished
            // before the form opens it.
            SpreadsheetWriter writer(wide, QStringLiteral("工单"));
            for (int c = 0; c < 30; ++c)
                writer.writeText(0, c, QStringLiteral("列%1").arg(c + 1));
            // Rows 1 to 6, counted from 0, follow the title row, which makes seven used rows and
            // the "7" expected in EdtEndRow.
            for (int r = 1; r < 7; ++r)
                writer.writeText(r, 0, QStringLiteral("x"));
            QVERIFY(writer.close());
        }
        const QString narrow = sheet(QStringLiteral("narrow.csv"), {QStringLiteral("A1,甲,G1,M1,,1")});
        auto form = openSetup();
        openFile(form.get(), wide);
        QVERIFY(form->isWorkbookOpen());
        QStringList letters;
        for (int c = 1; c <= 30; ++c)
            letters << ColumnLetters(c);
        QCOMPARE(form->columnChoices(), letters);
        // Index 24 is the 25th column, Y. Spelling out the letters past Z checks ColumnLetters
        // too, as the comparison above would pass if form and test shared the same wrong letters.
        QCOMPARE(form->columnChoices().mid(24), (QStringList{"Y", "Z", "AA", "AB", "AC", "AD"}));
        QCOMPARE(form->mapGrid()->columnChoices(), letters);
        QCOMPARE(FormDriver::text(form.get(), QStringLiteral("EdtEndRow")), QStringLiteral("7"));

        form->setOpenFileProvider([narrow] { return narrow; });
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnFilePath")));
        // Choosing another file closes the earlier workbook at once, so between the button and the
        // exit from the edit nothing is open.
        QVERIFY(!form->isWorkbookOpen());
        // The signal is emitted by hand to stand for leaving the edit, the other way to open a
        // file besides Enter.
        emit FormDriver::control<QLineEdit>(form.get(), QStringLiteral("EdtFilePath"))->editingFinished();
        QVERIFY(form->isWorkbookOpen());
        QCOMPARE(form->workbook()->path(), narrow);
        QCOMPARE(form->columnChoices().size(), 6);
        // One title row and one data row make 2, so the end row of the wide file has been
        // replaced.
        QCOMPARE(FormDriver::text(form.get(), QStringLiteral("EdtEndRow")), QStringLiteral("2"));
    }

    // The name is part of the data because the message about a file that cannot be opened has to
    // contain it.
    void damagedFilesImportNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "empty.xlsx" << QByteArray();
        QTest::newRow("bad zip") << "badzip.xlsx" << QByteArray("PK\x03\x04 this is no zip at all", 30);
        QTest::newRow("compound file") << "locked.xls"
                                       << QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
    }
    void damagedFilesImportNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        mapServiceOrders();
        const QString path = writeFile(name, bytes);
        MessageRecorder messages;
        auto form = openSetup();
        openFile(form.get(), path);
        // Opening reports the damage exactly once and leaves no workbook open.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.last().text.contains(name), qPrintable(messages.last().text));
        QVERIFY(!form->isWorkbookOpen());
        messages.clear();
        // Import is pressed with no workbook open and must leave the order table empty.
        FormDriver::click(form.get(), QStringLiteral("BtnImport"));
        QCOMPARE(count("select count(*) from FixRepInfo"), 0);

        // The dialog stays usable: the next file imports.
        const QString good = sheet(QStringLiteral("good.csv"), {QStringLiteral("A1,甲,G1,M1,,1")});
        openFile(form.get(), good);
        QVERIFY(form->isWorkbookOpen());
        FormDriver::click(form.get(), QStringLiteral("BtnImport"));
        QCOMPARE(form->lastResult().imported, 1);
        QCOMPARE(count("select count(*) from FixRepInfo"), 1);
    }

    // Three rows whose second number exists.
    void existingNumbers_data()
    {
        QTest::addColumn<bool>("renumber");
        QTest::addColumn<int>("imported");
        QTest::newRow("不导入") << false << 2;
        QTest::newRow("按新单号导入") << true << 3;
    }
    void existingNumbers()
    {
        QFETCH(bool, renumber);
        QFETCH(int, imported);
        mapServiceOrders();
        // The stored number is S-2 and the sheet has s-2, so the two must be matched without
        // regard to case.
        exec(QStringLiteral("insert into FixRepInfo (FixCode, UserName) values ('S-2', '旧单')"));
        // The staff cells cover a name, a code and two names parted by a blank.
        const QString path = sheet(QStringLiteral("three.csv"), {QStringLiteral("S-1,赵一,G1,M1,王工,100.5"),
                                                               QStringLiteral("s-2,钱二,G2,M2,T02,"),
                                                               QStringLiteral("S-3,孙三,G3,M3,王工 李工,")});
        MessageRecorder messages;
        const ImportResult result = runImport(path, renumber);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, imported);
        // The order inserted above adds one: 3 rows in all when the number is skipped, 4 when it
        // is replaced. The distinct count below gives the same figure, so no number is used twice.
        QCOMPARE(count("select count(*) from FixRepInfo"), imported + 1);
        QCOMPARE(count("select count(distinct FixCode) from FixRepInfo"), imported + 1);
        if (!renumber) {
            QCOMPARE(result.skipped.size(), 1);
            // S-1 is sheet row 2 after the titles, so s-2 is row 3, the row the message names as
            // 第3行.
            QCOMPARE(result.skipped[0].sheetRow, 3);
            QVERIFY2(result.skipped[0].reason.contains(QStringLiteral("s-2")), qPrintable(result.skipped[0].reason));
            QVERIFY(messages.last().text.contains(QStringLiteral("第3行")));
        } else {
            // The existing order stays untouched, and the incoming one is stored under a generated
            // number that begins with FW.
            QCOMPARE(session->value("select UserName from FixRepInfo where FixCode = 'S-2'").toString(),
                     QStringLiteral("旧单"));
            QCOMPARE(count("select count(*) from FixRepInfo where UserName = '钱二' and FixCode like 'FW%'"), 1);
        }
        // The amount is compared as text to show that it is kept with four decimals: 100.5 becomes
        // 100.5000.
        QCOMPARE(session->value("select DJMoneys::text from FixRepInfo where FixCode = 'S-1'").toString(),
                 QStringLiteral("100.5000"));
        QCOMPARE(session->value("select ZDMan from FixRepInfo where FixCode = 'S-1'").toString(),
                 QStringLiteral("ADMIN"));
        // Sorting by FwNum instead of by code checks that staff are stored in the order the cell
        // names them: 王工 is T01, 李工 is T02.
        QCOMPARE(session->value("select string_agg(p.C_code::text, ',' order by FwNum) from FixRepInfo_Penson p "
                                "join FixRepInfo f using (FixNum) where f.FixCode = 'S-3'")
                     .toString(),
                 QStringLiteral("T01,T02"));
    }

    // Rows that cannot be imported are listed by row and skipped; the rest is
    // written; text that looks like SQL is stored as text.
    void badRowsAreListed()
    {
        mapServiceOrders();
        // By sheet row: 2 lacks the user name, 3 holds SQL text, 4 has an amount that is no
        // number, 5 names an unknown person, 6 names 张工, who exists twice, 7 is blank and 8 has no
        // order number. Rows 3 and 8 are imported.
        const QString path =
            sheet(QStringLiteral("bad.csv"),
                  {QStringLiteral("B-1,,G1,M1,,"), QStringLiteral("B-2,\"'; drop table x\",G2,M2,,"),
                   QStringLiteral("B-3,丙,G3,M3,,12元"), QStringLiteral("B-4,丁,G4,M4,赵工,"),
                   QStringLiteral("B-5,戊,G5,M5,张工,"), QStringLiteral(",,,,,"), QStringLiteral(",己,G6,M6,,")});
        MessageRecorder messages;
        const ImportResult result = runImport(path);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 2);
        QList<int> rows;
        for (const ImportProblem& problem : result.skipped)
            rows << problem.sheetRow;
        // The blank row 7 is neither imported nor listed as a problem.
        QCOMPARE(rows, (QList<int>{2, 4, 5, 6}));
        QVERIFY(result.skipped[0].reason.contains(QStringLiteral("用户姓名")));
        QVERIFY(result.skipped[1].reason.contains(QStringLiteral("12元")));
        // Entry 3 is sheet row 6, where the shared name 张工 leaves open which person is meant.
        QVERIFY(result.skipped[3].reason.contains(QStringLiteral("重名")));
        QCOMPARE(session->value("select UserName from FixRepInfo where FixCode = 'B-2'").toString(),
                 QStringLiteral("'; drop table x"));
        // A missing number is no error when adding: the row gets a generated one.
        QCOMPARE(count("select count(*) from FixRepInfo where UserName = '己' and FixCode like 'FW%'"), 1);
    }

    void modifyUpdatesTheSameNumber()
    {
        mapServiceOrders();
        exec(QStringLiteral("insert into FixRepInfo (FixCode, UserName, GoodCode, SPModel) values "
                            "('M-1', '旧', 'G0', 'M0')"));
        // Only m-1 meets an existing order, again regardless of case. The row without a number and
        // the one with the unknown number M-9 are skipped, not added, as modifying never creates
        // orders.
        const QString path = sheet(QStringLiteral("modify.csv"), {QStringLiteral("m-1,新,G9,,李工,"),
                                                                 QStringLiteral(",无号,G1,M1,,"),
                                                                 QStringLiteral("M-9,没有,G1,M1,,")});
        MessageRecorder messages;
        const ImportResult result = runImport(path, false, true);
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped.size(), 2);
        QCOMPARE(count("select count(*) from FixRepInfo"), 1);
        // The user name and the goods code come from the sheet, while M0 survives because its cell
        // is blank.
        QCOMPARE(session->value("select UserName || GoodCode || SPModel from FixRepInfo").toString(),
                 QStringLiteral("新G9M0"));
        QCOMPARE(count("select count(*) from FixRepInfo_Penson"), 1);
    }

    // 修改 changes only what its cells name: a staff cell naming nobody
    // (blank, or separators alone) keeps the order's staff, as a blank cell
    // of any other column keeps its value; one naming persons replaces them.
    void modifyChangesOnlyWhatItsCellsName_data()
    {
        QTest::addColumn<QString>("staff");   // the 服务人员 cell
        QTest::addColumn<QString>("stored");  // the order's staff afterwards
        QTest::newRow("空白") << "" << "T01,T02";
        QTest::newRow("只有分隔符") << " 、 " << "T01,T02";
        QTest::newRow("一人") << "李工" << "T02";
        // A person may be given by name or by code in the same cell. T03 goes by code because the
        // name 张工 would be ambiguous.
        QTest::newRow("两人") << "王工 T03" << "T01,T03";
    }
    void modifyChangesOnlyWhatItsCellsName()
    {
        QFETCH(QString, staff);
        QFETCH(QString, stored);
        mapServiceOrders();
        exec(QStringLiteral("insert into FixRepInfo (FixCode, UserName, GoodCode, SPModel, DJMoneys) values "
                            "('M-2', '旧', 'G0', 'M0', 80)"));
        // Joining the order with the unnested array gives one staff row per code, so the order
        // starts with T01 and T02.
        exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) select FixNum, c from FixRepInfo, "
                            "unnest(array['T01', 'T02']) c where FixCode = 'M-2'"));
        // Only the user name and the staff cell can carry a value; the goods code, model and
        // amount cells stay blank.
        const QString path = sheet(QStringLiteral("staff.csv"), {QStringLiteral("M-2,新,,,%1,").arg(staff)});
        MessageRecorder messages;
        const ImportResult result = runImport(path, false, true);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 1);
        // The pieces are joined with a bar, and concat_ws leaves out nulls, so a value wiped to
        // null would shorten the text and fail the check. The amount 80 reads back as 80.0000.
        QCOMPARE(session->value("select concat_ws('|', UserName, GoodCode, SPModel, DJMoneys) from FixRepInfo "
                                "where FixCode = 'M-2'")
                     .toString(),
                 QStringLiteral("新|G0|M0|80.0000"));
        // Staff are sorted by code here, so only who is assigned counts. Without coalesce an order
        // that lost its staff would give null instead of an empty text.
        QCOMPARE(session->value("select coalesce(string_agg(p.C_code::text, ',' order by p.C_code), '') "
                                "from FixRepInfo_Penson p join FixRepInfo f using (FixNum) where f.FixCode = 'M-2'")
                     .toString(),
                 stored);
    }

    void databaseErrorRollsTheRunBack()
    {
        mapServiceOrders();
        // The constraint makes the database refuse the second row after the first, with its staff
        // member, has been accepted. Such an error differs from a bad cell: it ends the run
        // instead of skipping the row.
        exec(QStringLiteral("alter table FixRepInfo add constraint no_boom check (UserName <> 'boom')"));
        const QString path = sheet(QStringLiteral("boom.csv"), {QStringLiteral("R-1,甲,G1,M1,王工,"),
                                                               QStringLiteral("R-2,boom,G2,M2,,")});
        MessageRecorder messages;
        const ImportResult result = runImport(path);
        // Dropped before the checks, since a failed check leaves the function and the constraint
        // would stay for later tests.
        exec(QStringLiteral("alter table FixRepInfo drop constraint no_boom"));
        QVERIFY(result.failed);
        // R-1 was good but is taken back with the rest, so nothing counts as imported and neither
        // table keeps a row.
        QCOMPARE(result.imported, 0);
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("导入失败")));
        QCOMPARE(count("select count(*) from FixRepInfo"), 0);
        QCOMPARE(count("select count(*) from FixRepInfo_Penson"), 0);
    }

    void blacklistImportSkipsRepeatedEntries()
    {
        // PX gives the column: 1 becomes chr(65), which is A, 2 becomes B and so on, matching the
        // title order of the file below.
        exec(QStringLiteral("update ExcelInsertList set LExcel = chr(64 + PX) where TableName = 'CustomInfo_Hmd'"));
        // The second row repeats the first, and the third has month 13. That leaves one row to
        // import and two different reasons to skip.
        const QString path = writeFile(QStringLiteral("hmd.csv"),
                                       QStringLiteral("姓名,证件,机构,事由,日期\n甲,110,法院,欠款,2024-03-01\n"
                                                      "甲,110,法院,欠款,2024-03-01\n乙,120,,,2024-13-01\n")
                                           .toUtf8());
        MessageRecorder messages;
        auto form = openSetup(QStringLiteral("CustomInfo_Hmd"));
        openFile(form.get(), path);
        FormDriver::click(form.get(), QStringLiteral("BtnImport"));
        const ImportResult result = form->lastResult();
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped.size(), 2);
        QCOMPARE(result.skipped[0].reason, QStringLiteral("信息重复，不能保存!"));
        QVERIFY(result.skipped[1].reason.contains(QStringLiteral("发布日期")));
        // The query reads the table as a whole, and init does not empty it; this works because no
        // other test here writes to it. The user logged in is stored as InputMan.
        QCOMPARE(session->value("select InputMan || to_char(FabuDate, 'YYYY-MM-DD') from CustomInfo_Hmd").toString(),
                 QStringLiteral("ADMIN2024-03-01"));
    }

    void menuItemOpensTheSetup()
    {
        RegisterMasterdataTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), QStringLiteral("安装售后/更多功能/导入数据"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        // The menu creates the form, so the test has no pointer to it and searches the top-level
        // windows. Hidden ones are passed over, so a form that was made but not shown does not
        // count.
        TFrmExcelInsertList* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFrmExcelInsertList*>(w); f && f->isVisible())
                form = f;
        QVERIFY(form);
        QCOMPARE(form->tableName(), QStringLiteral("FixRepInfo"));
        QCOMPARE(form->windowTitle(), QStringLiteral("安装售后导入"));
        QCOMPARE(form->importKind(), 0);
        form->close();
    }
};

VELMORA_TEST_MAIN(TestImportSetup)
#include "tst_import_setup.moc"
