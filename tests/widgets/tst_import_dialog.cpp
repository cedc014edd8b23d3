/*
 * Runs an import dialog and its row-by-row engine over small CSV files and checks what reaches a
 * probe table in a test database. A form turns the ticked fields into column choices, and its sink
 * converts each row into a record, writes it and may finish the run with a last step. The tests
 * share one session, one table and one temporary folder, so rows written by one test are still
 * there for the next. Tests that count rows after an earlier import therefore empty the table
 * first, and the first importing test relies on finding it as created.
 */
#include "core/Messages.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/SettingsFolder.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// A member as small as the partner and goods imports will be: two fields
// kept in "SYS.INI", a sink writing one table.
class NoteSink : public ImportSink
{
public:
    // The amount is checked before anything is put into the record, so a refused row leaves the
    // record as it came. Text such as "很多" sets the reason and skips the row, while an empty cell
    // passes: the row "P3," below counts as imported.
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override
    {
        QVariant amount;
        if (!ImportAmount(row.value(QStringLiteral("Amount")), &amount)) {
            *reason = QStringLiteral("数量不是数字");
            return false;
        }
        record->insert(QStringLiteral("code"), row.text(QStringLiteral("Code")));
        record->insert(QStringLiteral("amount"), amount);
        return true;
    }
    // Inserts through the connection handed in rather than one of its own, so the row belongs to
    // the run and is taken back with it. A database error goes out through error, not through
    // reason; a code already in the table breaks the primary key and comes back as Failed.
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override
    {
        Q_UNUSED(reason);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into import_probe (code, amount) values (?, ?)"));
        q.addBindValue(record.value(QStringLiteral("code")));
        q.addBindValue(record.value(QStringLiteral("amount")));
        if (q.exec())
            return Outcome::Written;
        *error = q.lastError();
        return Outcome::Failed;
    }
};

// The smallest dialog that can run: a field's key also names its controls, so "Code" is reached as
// "ChkCode" and "CmbCode", and the caption is what messages show. Only the code is marked
// required, so the amount may be left unticked.
class TFrmProbeImport : public TFrmImportDialog
{
public:
    TFrmProbeImport()
    {
        setCaption(QStringLiteral("试导入"));
        ImportField code;
        code.key = QStringLiteral("Code");
        code.caption = QStringLiteral("编号");
        code.required = true;
        ImportField amount;
        amount.key = QStringLiteral("Amount");
        amount.caption = QStringLiteral("数量");
        setFields({code, amount});
        // The name is the section of the settings file in which the choices are kept. Forms
        // derived from this one share the section, and so start from the same saved choices.
        setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("ProbeImport")));
    }

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>&) override { return std::make_unique<NoteSink>(); }
};
// Gathers the codes and writes them as one row when the run finishes; the
// result is restated as that one piece.  A code "FAIL" fails the finish.
class GatherSink : public ImportSink
{
public:
    // Takes every row without a check and leaves the amount out, because the amount column is
    // filled by finish() with the number of codes.
    bool convert(const ImportRow& row, QVariantMap* record, QString*) override
    {
        record->insert(QStringLiteral("code"), row.text(QStringLiteral("Code")));
        return true;
    }
    // Reports the row as written although it is only held in the list; nothing reaches the table
    // before finish().
    Outcome write(QSqlDatabase, const QVariantMap& record, QString*, QSqlError*) override
    {
        m_codes << record.value(QStringLiteral("code")).toString();
        return Outcome::Written;
    }
    // Joins the codes with "+" and stores their number as the amount: "G1" and "G2" become the one
    // row "G1+G2", 2. The joined text has to fit the ten characters of the code column. The result
    // is touched only after the insert succeeded, so a failed finish leaves no summary behind.
    bool finish(QSqlDatabase db, ImportResult& result, QSqlError* error) override
    {
        QSqlQuery q(db);
        // The missing table makes the database itself refuse the statement, so the failure carries
        // a real QSqlError instead of an invented one.
        q.prepare(m_codes.contains(QStringLiteral("FAIL"))
                      ? QStringLiteral("insert into no_such_table values (?, ?)")
                      : QStringLiteral("insert into import_probe (code, amount) values (?, ?)"));
        q.addBindValue(m_codes.join(QLatin1Char('+')));
        q.addBindValue(m_codes.size());
        if (!q.exec()) {
            *error = q.lastError();
            return false;
        }
        // Replaces the count of rows taken: two rows went through write(), but one row is stored,
        // so the result must say 1.
        result.imported = 1;
        result.summary = QStringLiteral("合并导入 1 条。");
        return true;
    }

private:
    QStringList m_codes;
};

// Keeps the fields and the store of the probe form and changes only the sink and the permission to
// run.
class TFrmGatherImport : public TFrmProbeImport
{
public:
    // Starts as false, so the first click on import is refused until the test sets it.
    bool allowed = false;

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>&) override
    {
        // A new sink for each call matters here, because the sink collects codes: one kept from an
        // earlier run would join the old codes to the new ones.
        return std::make_unique<GatherSink>();
    }
    // The member gives its own warning before it refuses; the test expects that warning to be the
    // only message of the refused run.
    bool canImport() override
    {
        if (!allowed)
            ShowWarning(QStringLiteral("不导入"));
        return allowed;
    }
};
// Keeps the codes in memory; `database` says whether it claims to write
// into the database.
class MemorySink : public ImportSink
{
public:
    explicit MemorySink(bool database) : m_database(database) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString*) override
    {
        record->insert(QStringLiteral("code"), row.text(QStringLiteral("Code")));
        return true;
    }
    // Leaves the connection unused, so the sink works even when it is handed an invalid one.
    Outcome write(QSqlDatabase, const QVariantMap& record, QString*, QSqlError*) override
    {
        codes << record.value(QStringLiteral("code")).toString();
        return Outcome::Written;
    }
    // Only this answer differs between the two sinks of the test, so a difference in the outcome
    // of their runs comes from it alone.
    bool writesToDatabase() const override { return m_database; }

    // Public so that the test can read the codes from its own sink object after the run.
    QStringList codes;

private:
    bool m_database;
};
} // namespace

class TestImportDialog : public QObject
{
    Q_OBJECT

private:
    // Made before the first test and released after the last one, so the tables and rows live as
    // long as the whole test class.
    std::unique_ptr<TestSession> session;
    QTemporaryDir folder;

    // Writes the bytes as they are and returns the path. The file closes when the function is
    // left, so its content is on disk before the caller can open it. Reusing a name overwrites the
    // earlier file, as the folder is shared.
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
        // The provider answers with the prepared path in place of a file chosen by a user; Enter
        // in the path box then follows the click.
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, QStringLiteral("BtnFilePath")));
        QVERIFY(FormDriver::pressEnter(form, QStringLiteral("EdtFilePath")));
    }
    // Finds both controls by their prefix and the field's key. A column name that is not in the
    // list makes findText return -1, which clears the selection; a null name is used that way to
    // get a ticked field without a column.
    static void choose(TFrmImportDialog* form, const QString& key, const QString& column)
    {
        FormDriver::control<QCheckBox>(form, QStringLiteral("Chk") + key)->setChecked(true);
        auto* combo = FormDriver::control<QComboBox>(form, QStringLiteral("Cmb") + key);
        combo->setCurrentIndex(combo->findText(column));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The primary key makes a second import of the same codes fail. The four decimals of the
        // amount show when it is read back as text, where 8 becomes "8.0000".
        QVERIFY(session->database().exec(
            QStringLiteral("create table import_probe (code varchar(10) primary key, amount numeric(18,4))")));
    }
    void cleanupTestCase() { session.reset(); }

    void columnsOfTheSheetAndTheLastRow()
    {
        QByteArray text;
        for (int r = 0; r < 5; ++r) {
            QStringList cells;
            for (int c = 0; c < 30; ++c)
                cells << QStringLiteral("r%1c%2").arg(r).arg(c);
            text += cells.join(QLatin1Char(',')).toUtf8() + '\n';
        }
        TFrmProbeImport form;
        form.show();
        open(&form, csv(QStringLiteral("wide.csv"), text));
        auto* combo = FormDriver::control<QComboBox>(&form, QStringLiteral("CmbCode"));
        // Five rows of thirty cells: the letters run from A at index 0 to Z at 25, then start over
        // with AA at 26, so index 29 is AD.
        QCOMPARE(combo->count(), 30);
        QCOMPARE(combo->itemText(0), QStringLiteral("A"));
        QCOMPARE(combo->itemText(25), QStringLiteral("Z"));
        QCOMPARE(combo->itemText(29), QStringLiteral("AD"));
        QCOMPARE(FormDriver::text(&form, QStringLiteral("EdtEndRow")), QStringLiteral("5"));
        // The first row is taken for the heading, so reading starts at row 2 and ends at the last
        // row of the sheet, here 5.
        QCOMPARE(FormDriver::text(&form, QStringLiteral("EdtBeginRow")), QStringLiteral("2"));
        // The row edits take digits only.
        QVERIFY(FormDriver::setText(&form, QStringLiteral("EdtEndRow"), QString()));
        // Real key presses are needed, as input limits of a line edit apply to typing. The letter
        // and the minus sign are dropped and "1a-2" leaves "12".
        QTest::keyClicks(FormDriver::control<QWidget>(&form, QStringLiteral("EdtEndRow")), QStringLiteral("1a-2"));
        QCOMPARE(FormDriver::text(&form, QStringLiteral("EdtEndRow")), QStringLiteral("12"));
    }

    // The choices are kept in "SYS.INI" and offered again; a required field
    // left out stops the run before any row; the valid rows are written and
    // the bad ones listed.
    void savesChoicesAndImports()
    {
        MessageRecorder messages;
        const QString path = csv(QStringLiteral("probe.csv"), "编号,数量\nP1,1.5\nP2,很多\nP3,\n");
        {
            TFrmProbeImport form;
            form.show();
            open(&form, path);
            // No column has been chosen yet, so the required code stops the run and the message
            // names it by its caption.
            FormDriver::click(&form, QStringLiteral("BtnImport"));
            QVERIFY(form.lastResult().failed);
            QVERIFY(messages.last().text.contains(QStringLiteral("编号")));

            choose(&form, QStringLiteral("Code"), QStringLiteral("A"));
            choose(&form, QStringLiteral("Amount"), QStringLiteral("B"));
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnSaveSet")));
            QCOMPARE(messages.last().text, QStringLiteral("保存设置成功！"));
            FormDriver::click(&form, QStringLiteral("BtnImport"));
            // "P1" with 1.5 and "P3" with an empty amount go in; "P2" is skipped. The rows are
            // counted as in the sheet, heading included, so "P2" is row 3.
            QCOMPARE(form.lastResult().imported, 2);
            QCOMPARE(form.lastResult().skipped.size(), 1);
            QCOMPARE(form.lastResult().skipped[0].sheetRow, 3);
            QVERIFY(FormDriver::control<QPlainTextEdit>(&form, QStringLiteral("MemoResult"))
                        ->toPlainText()
                        .contains(QStringLiteral("第3行：数量不是数字")));
        }
        // Reads the file anew, after the first form is gone, so the choice is proved to be on disk
        // and not just held by the form.
        IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
        QVERIFY(ini.load());
        QCOMPARE(ini.readString(QStringLiteral("ProbeImport"), QStringLiteral("Amount")), QStringLiteral("B"));

        TFrmProbeImport again;
        again.show();
        // Nothing is chosen by hand on the second form: the tick and the column can only come from
        // the stored settings.
        QVERIFY(FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkAmount"))->isChecked());
        QCOMPARE(FormDriver::control<QComboBox>(&again, QStringLiteral("CmbAmount"))->currentText(),
                 QStringLiteral("B"));
        // Importing the same codes again fails on the key: nothing is written.
        open(&again, path);
        FormDriver::click(&again, QStringLiteral("BtnImport"));
        QVERIFY(again.lastResult().failed);
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // The count stays at the two rows of the first run.
        QCOMPARE(session->value(QStringLiteral("select count(*) from import_probe")).toInt(), 2);
    }

    // A member may refuse a run on its own choices; a sink that gathers its
    // rows writes them when the run finishes and restates the result, and a
    // failed finish takes back the whole run.
    void memberRefusesAndSinkFinishes()
    {
        // The previous test leaves "P1" and "P3" in the table, and the counts below start from
        // zero.
        QVERIFY(session->database().exec(QStringLiteral("delete from import_probe")));
        MessageRecorder messages;
        TFrmGatherImport form;
        form.show();
        open(&form, csv(QStringLiteral("gather.csv"), "编号,数量\nG1,1\nG2,2\n"));
        choose(&form, QStringLiteral("Code"), QStringLiteral("A"));
        FormDriver::click(&form, QStringLiteral("BtnImport"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("不导入")});
        QCOMPARE(session->value(QStringLiteral("select count(*) from import_probe")).toInt(), 0);

        form.allowed = true;
        FormDriver::click(&form, QStringLiteral("BtnImport"));
        QCOMPARE(form.lastResult().imported, 1);
        QCOMPARE(form.lastResult().text(), QStringLiteral("合并导入 1 条。"));
        QCOMPARE(session->value(QStringLiteral("select code from import_probe")).toString(), QStringLiteral("G1+G2"));

        // A second form with a finish that must fail. The row "G1+G2" stays in the table from the
        // run before, so the count of 1 at the end means that the failed run added nothing and
        // removed nothing.
        TFrmGatherImport failing;
        failing.allowed = true;
        failing.show();
        open(&failing, csv(QStringLiteral("fail.csv"), "编号\nF1\nFAIL\n"));
        choose(&failing, QStringLiteral("Code"), QStringLiteral("A"));
        FormDriver::click(&failing, QStringLiteral("BtnImport"));
        QVERIFY(failing.lastResult().failed);
        QCOMPARE(failing.lastResult().summary, QString());
        QCOMPARE(session->value(QStringLiteral("select count(*) from import_probe")).toInt(), 1);
    }

    // "导入终止行" beyond the sheet reads the sheet's rows and says so; the
    // run never walks the rows typed.
    void lastRowIsBroughtDownToTheSheet_data()
    {
        // Kept as text because it is typed into an edit, and because the last case does not fit
        // into an integer type at all.
        QTest::addColumn<QString>("lastRow");
        QTest::addColumn<bool>("clamped");
        // The sheet has a heading and three rows, so 4 is the last row that needs no correction
        // and 5 the first that does.
        QTest::newRow("the sheet's") << "4" << false;
        QTest::newRow("one more") << "5" << true;
        QTest::newRow("nine hundred million") << "999999999" << true;
        QTest::newRow("largest int") << "2147483647" << true;
        QTest::newRow("beyond int") << "99999999999999999999999" << true;
    }
    void lastRowIsBroughtDownToTheSheet()
    {
        QFETCH(QString, lastRow);
        QFETCH(bool, clamped);
        QVERIFY(session->database().exec(QStringLiteral("delete from import_probe")));
        MessageRecorder messages;
        TFrmProbeImport form;
        form.show();
        open(&form, csv(QStringLiteral("rows.csv"), "编号,数量\nR1,1\nR2,2\nR3,3\n"));
        choose(&form, QStringLiteral("Code"), QStringLiteral("A"));
        choose(&form, QStringLiteral("Amount"), QStringLiteral("B"));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("EdtEndRow"), lastRow));
        FormDriver::click(&form, QStringLiteral("BtnImport"));
        QCOMPARE(form.lastResult().imported, 3);
        // Whatever was typed, rows 2 to 4 are read and three records stored; only the flag and the
        // note in the message differ. The note is compared with the flag, so it must also be
        // absent when nothing was cut.
        QCOMPARE(form.lastResult().clamped, clamped);
        QCOMPARE(form.lastResult().lastRowRead, 4);
        QCOMPARE(messages.last().text.contains(QStringLiteral("导入终止行超过工作表的行数，只读到第4行。")), clamped);
        QCOMPARE(session->value(QStringLiteral("select count(*) from import_probe")).toInt(), 3);
    }

    // A sink that writes into memory alone opens no transaction: its run
    // needs no connection, where a database sink's run fails without one.
    void memorySinkOpensNoTransaction()
    {
        const QString path = csv(QStringLiteral("memory.csv"), "编号\nM1\nM2\n");
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY(sheet->open(path) && sheet->readSheet(0));
        // The engine is called without a form here, so the column and the tick that a user would
        // choose are set by hand.
        ImportField code;
        code.key = QStringLiteral("Code");
        code.caption = QStringLiteral("编号");
        code.column = QStringLiteral("A");
        code.ticked = true;
        MemorySink memory(false);
        // A default-made QSqlDatabase is not valid, which stands for having no connection. Both
        // row bounds are included: rows 2 to 3 are "M1" and "M2".
        const ImportResult result = RunImport(QSqlDatabase(), *sheet, {code}, 2, 3, memory);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 2);
        QCOMPARE(memory.codes, QStringList({QStringLiteral("M1"), QStringLiteral("M2")}));
        MemorySink database(true);
        QVERIFY(RunImport(QSqlDatabase(), *sheet, {code}, 2, 3, database).failed);
    }

    // A ticked field without a column is named before any row is read.
    void tickedFieldWithoutColumnIsNamed()
    {
        QVERIFY(session->database().exec(QStringLiteral("delete from import_probe")));
        MessageRecorder messages;
        TFrmProbeImport form;
        form.show();
        open(&form, csv(QStringLiteral("tick.csv"), "编号,数量\nT1,1\n"));
        choose(&form, QStringLiteral("Code"), QStringLiteral("A"));
        // The null name clears any column already selected while the tick stays set.
        choose(&form, QStringLiteral("Amount"), QString());
        FormDriver::click(&form, QStringLiteral("BtnImport"));
        QVERIFY(form.lastResult().failed);
        QCOMPARE(form.lastResult().error, QStringLiteral("“数量”未选择对应列"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // The code had its column and the row was good, yet nothing was stored, as the check
        // covers the fields before the rows.
        QCOMPARE(session->value(QStringLiteral("select count(*) from import_probe")).toInt(), 0);
    }

    // Columns past "ZZ" are offered and read like any other.
    void columnsBeyondZZ()
    {
        QVERIFY(session->database().exec(QStringLiteral("delete from import_probe")));
        QByteArray text;
        for (int r = 0; r < 2; ++r) {
            QStringList cells;
            // Counts columns from 1. Only 703 and 705 are filled, with "W0" and 7 in the first row
            // and "W1" and 8 in the second; the rest are empty cells that keep the positions
            // right.
            for (int c = 1; c <= 705; ++c)
                cells << (c == 703 ? QStringLiteral("W%1").arg(r) : c == 705 ? QStringLiteral("%1").arg(r + 7)
                                                                               : QString());
            text += cells.join(QLatin1Char(',')).toUtf8() + '\n';
        }
        MessageRecorder messages;
        TFrmProbeImport form;
        form.show();
        open(&form, csv(QStringLiteral("wider.csv"), text));
        auto* combo = FormDriver::control<QComboBox>(&form, QStringLiteral("CmbCode"));
        QCOMPARE(combo->count(), 705);
        // One letter gives 26 columns and two letters 676 more, so ZZ is column 702, at index 701.
        // AAA follows at 702 and AAC at 704.
        QCOMPARE(combo->itemText(701), QStringLiteral("ZZ"));
        QCOMPARE(combo->itemText(702), QStringLiteral("AAA"));
        QCOMPARE(combo->itemText(704), QStringLiteral("AAC"));
        choose(&form, QStringLiteral("Code"), QStringLiteral("AAA"));
        choose(&form, QStringLiteral("Amount"), QStringLiteral("AAC"));
        FormDriver::click(&form, QStringLiteral("BtnImport"));
        QVERIFY2(!form.lastResult().failed, qPrintable(form.lastResult().error));
        // The first row is skipped as the heading, so the only record is "W1" with 1 + 7 = 8.
        QCOMPARE(session->value(QStringLiteral("select code || ':' || amount::text from import_probe")).toString(),
                 QStringLiteral("W1:8.0000"));
    }
};

VELMORA_TEST_MAIN(TestImportDialog)
#include "tst_import_dialog.moc"
