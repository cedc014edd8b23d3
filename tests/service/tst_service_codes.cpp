/*
 * Tests of the service code lists: entering, changing, deleting and importing entries, checked
 * through the form's state, the recorded messages and the rows in the database. One logged-in
 * session serves the whole class, while the entries and the message recorder are renewed before
 * each test. Most tests open the form on a list, press its buttons by name and then count rows in
 * FixRepInfo_DaimaValue and z_sys_log. The log is not emptied between tests, so an expected log
 * text has to be unique to its case or be compared with a count taken beforehand.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "service/Registrations.h"
#include "service/ServiceCodes.h"
#include "service/UntWeixiuDaima.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

class TestServiceCodes : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and dropped in cleanupTestCase; the database, the login and the
    // log rows are therefore shared by the tests.
    std::unique_ptr<TestSession> session;
    // Lives for one test or one data row. The forms are locals of the test functions, so they are
    // gone before cleanup drops the recorder.
    std::unique_ptr<MessageRecorder> messages;

    // The form on the list of the given ItemID.
    std::unique_ptr<TFrm_Daima> openOn(int itemId)
    {
        auto form = std::make_unique<TFrm_Daima>();
        form->show();
        // The lists are found by the ItemID kept in the item's UserRole data, not by position. An
        // ItemID that no item carries raises no error here: the form simply stays on the list it
        // opened with.
        for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i)
            if (form->TreeView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == itemId)
                form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(i));
        return form;
    }
    // Counts exact matches of list, code and value, so 0 can mean either that the code is absent
    // or that it holds another value.
    int entries(int itemId, const QString& code, const QString& value)
    {
        return session->count(QStringLiteral("select count(*) from FixRepInfo_DaimaValue "
                                             "where ItemID = ? and SBcode = ? and SBValues = ?"),
                              {itemId, code, value});
    }
    // Counts over the whole run, because init leaves z_sys_log alone.
    int logRows(const QString& remark)
    {
        return session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?"),
                              {ServiceCodes::LogModule, remark});
    }
    // Looks the code up by field name, so the column order does not matter. When no row has the
    // code, the current row stays as it was, and a following edit or delete would act on that one.
    static void selectCode(TFrm_Daima* form, const QString& code)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("SBcode"))).toString() == code)
                form->DBGrid1->setCurrentRow(r);
    }

    // A sheet of `text` (a CSV file) in `dir`; empty when it cannot be written.
    static QString writeSheet(const QTemporaryDir& dir, const QString& text)
    {
        // The name is fixed, so a second sheet in the same directory replaces the first. The
        // directory must outlive each use of the path, since QTemporaryDir removes its files when
        // destroyed.
        const QString path = dir.filePath(QStringLiteral("codes.csv"));
        QFile f(path);
        // The file is flushed and closed when f goes out of scope, so the caller can read the
        // whole text as soon as it has the path.
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // Checked before the login so that a database that could not be set up is reported with
        // its own error text.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Every test starts with exactly F01 and F02 in list 0 and nothing in the other lists; the
        // record counts expected below build on this.
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo_DaimaValue")));
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_DaimaValue (ItemID, SBcode, SBValues) values "
                                             "(0, 'F01', '不通电'), (0, 'F02', '异响')")));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The checks and the question before an entry is stored, and what is stored.
    void storingAnEntry_data()
    {
        QTest::addColumn<int>("itemId");
        QTest::addColumn<QString>("modifies");  // the code of the entry changed; empty: a new one
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");  // entries of the list with the code and value afterwards
        QTest::addColumn<QString>("log");
        // The blank is a space, not an empty string, so the check has to trim what was typed.
        QTest::newRow("blank code") << 0 << "" << " " << "漏水" << true << "类别编码不能为空!" << 0 << "";
        QTest::newRow("blank value") << 0 << "" << "F09" << "  " << true << "售后故障不能为空!" << 0 << "";
        // f01 collides with the stored F01, so the comparison ignores case. The duplicate message
        // is the last one recorded and the question is expected too, so this check answers only
        // after Yes, unlike the two for blanks.
        QTest::newRow("code in the list") << 0 << "" << "f01" << "漏水" << true << "类别编码重复,不能保存!" << 0 << "";
        // A code needs to be unique only within its list: F01 exists in list 0 and is still
        // accepted in list 1. The log text carries the name of the list.
        QTest::newRow("code in another list")
            << 1 << "" << "F01" << "老化" << true << "信息保存成功!" << 1 << "增加原因分析.编码:F01";
        // With an empty message the text comparison is skipped; the last message recorded is then
        // the question itself.
        QTest::newRow("no to the question") << 0 << "" << "F09" << "漏水" << false << "" << 0 << "";
        // The entry being changed must not count as a duplicate of itself.
        QTest::newRow("modified keeps its code")
            << 0 << "F02" << "F02" << "异响大" << true << "信息保存成功!" << 1 << "修改售后故障.编码:F02";
        // The expected count is 0 although F01 exists, because that entry still has the value 不通电
        // and not 异响.
        QTest::newRow("modified onto another code") << 0 << "F02" << "F01" << "异响" << true
                                                    << "类别编码重复,不能保存!" << 0 << "";
    }
    void storingAnEntry()
    {
        QFETCH(int, itemId);
        QFETCH(QString, modifies);
        QFETCH(QString, code);
        QFETCH(QString, value);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(int, stored);
        QFETCH(QString, log);
        auto form = openOn(itemId);
        if (modifies.isEmpty()) {
            QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnAdd")));
        } else {
            selectCode(form.get(), modifies);
            QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnEdit")));
        }
        // Both ways in, adding and modifying, must lead to the same button state.
        QVERIFY(form->BtnSave->isEnabled() && form->BtnCancel->isEnabled() && !form->BtnEdit->isEnabled());
        form->EdtCode->setText(code);
        form->EdtValue->setText(value);
        // Taken before the save, so that a refused one can be shown to have added or removed no
        // row.
        const int before = session->count(QStringLiteral("select count(*) from FixRepInfo_DaimaValue"));
        // The answer has to be queued before the click, as the question is raised while the click
        // is handled. With nothing queued the save goes ahead.
        if (!yes)
            messages->answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        if (!message.isEmpty()) {
            QCOMPARE(messages->last().text, message);
            QCOMPARE(messages->last().title, QStringLiteral("系统提示"));
        }
        // Compared trimmed, as the blank rows type only spaces.
        QCOMPARE(entries(itemId, code.trimmed(), value.trimmed()), stored);
        if (stored == 0) {
            QCOMPARE(session->count(QStringLiteral("select count(*) from FixRepInfo_DaimaValue")), before);
            // a refusal keeps what was typed; No ends the edit
            QCOMPARE(form->mode() == TFrm_Daima::Mode::Browse, !yes);
        } else {
            QCOMPARE(form->mode(), TFrm_Daima::Mode::Browse);
            QCOMPARE(logRows(log), 1);
        }
        // the question comes only after the checks pass
        QCOMPARE(messages->contains(QStringLiteral("确定要保存吗?")),
                 !message.contains(QStringLiteral("不能为空")));
    }

    // The grid's columns follow the list's kind; the value column takes its name.
    void columnsFollowTheList()
    {
        auto form = openOn(2);  // 处理方案, with fees
        // Gives the width of a visible column, 0 for a hidden one and -1 for a field the grid
        // lacks, so a comparison with 0 also proves that the column still exists. It reads the
        // columns anew at each call and so follows a change of list.
        auto shown = [&form](const QString& field) {
            for (const GridColumn& c : form->DBGrid1->columns())
                if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                    return c.visible ? c.width : 0;
            return -1;
        };
        QCOMPARE(shown("Wxfee"), 60);
        QCOMPARE(shown("Gsfee"), 60);
        QVERIFY(shown("pmxh") > 0);
        QCOMPARE(form->DBGrid1->gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("处理方案"));
        for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i)
            if (form->TreeView1->topLevelItem(i)->text(0) == QStringLiteral("好评选项"))
                form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(i));
        QCOMPARE(shown("Wxfee"), 0);
        QCOMPARE(shown("pmxh"), 0);
        QCOMPARE(form->TreeView1->topLevelItem(0)->text(0), QStringLiteral("售后故障"));
        // 修改 and 删除 need an entry; the list of 好评选项 has none
        QVERIFY(!form->BtnEdit->isEnabled() && !form->BtnDelete->isEnabled() && !form->BtnSave->isEnabled());
    }

    // An entry changed at another workstation since it was read is not overwritten.
    void changedMeanwhileIsRefused()
    {
        auto form = openOn(0);
        selectCode(form.get(), QStringLiteral("F02"));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnEdit")));
        form->EdtValue->setText(QStringLiteral("我的"));
        // A second connection plays the other workstation. Its update must fall between BtnEdit,
        // when the form has the old value, and BtnSave.
        QSqlDatabase other = session->database().openConnection(QStringLiteral("other"));
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("update FixRepInfo_DaimaValue set SBValues = '他的' where SBcode = 'F02'")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages->last().text, ServiceCodes::ChangedText);
        QCOMPARE(entries(0, QStringLiteral("F02"), QStringLiteral("他的")), 1);
        // The refusal leaves the typed text in the box, so the user's work is not lost.
        QCOMPARE(form->EdtValue->text(), QStringLiteral("我的"));
    }

    void deleteAsksAndLogs()
    {
        auto form = openOn(0);
        selectCode(form.get(), QStringLiteral("F01"));
        // Holds for the next question only; the second click below is not answered No and deletes
        // the entry.
        messages->answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDelete")));
        QCOMPARE(messages->last().text, ServiceCodes::DeleteQuestion);
        QCOMPARE(entries(0, QStringLiteral("F01"), QStringLiteral("不通电")), 1);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDelete")));
        QCOMPARE(entries(0, QStringLiteral("F01"), QStringLiteral("不通电")), 0);
        QCOMPARE(logRows(QStringLiteral("删除售后故障.编码:F01")), 1);
        QCOMPARE(form->DBGrid1->recordCount(), 1);
    }

    // Columns found by their titles; the rows that cannot be stored are named.
    void importSkipsAndNamesRows()
    {
        QTemporaryDir dir;
        // Sheet rows are counted with the title line as row 1: F01 is row 2, N1 row 3, the missing
        // code row 4, the bad fee row 5 and N3 row 6. Rows 2, 4 and 5 are skipped, which leaves
        // two imported.
        const QString path = writeSheet(dir, QStringLiteral("说明,编码,名称,售后收费\n"
                                                            "旧的,F01,重复,\n"
                                                            "新的,N1,显示异常,12.5\n"
                                                            ",,无编码,\n"
                                                            ",N2,费用错,abc\n"
                                                            ",N3,断电,\n"));
        QVERIFY(!path.isEmpty());
        auto form = openOn(0);
        // Supplies the path that BtnImport reads from.
        form->setImportFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnImport")));
        const QString text = messages->last().text;
        QVERIFY2(text.contains(QStringLiteral("导入 2 条，跳过 3 条")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第2行")) && text.contains(QStringLiteral("F01")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第4行")) && text.contains(QStringLiteral("第5行")), qPrintable(text));
        // 说明 ends up in Notes, and 12.5 comes back with the four decimals of its column.
        QCOMPARE(session->text(QStringLiteral("select Notes || ':' || Wxfee::text from FixRepInfo_DaimaValue "
                                              "where ItemID = 0 and SBcode = 'N1'")),
                 QStringLiteral("新的:12.5000"));
        // An empty fee does not refuse the row.
        QCOMPARE(entries(0, QStringLiteral("N3"), QStringLiteral("断电")), 1);
        // The sheet's 重复 for F01 has not replaced the stored value.
        QCOMPARE(entries(0, QStringLiteral("F01"), QStringLiteral("不通电")), 1);
        // The two entries from init plus N1 and N3, already listed without reopening the form.
        QCOMPARE(form->DBGrid1->recordCount(), 4);
    }

    // 售后收费 is written as the sheet shows it, read as the entry's check
    // takes it (a sign, four places, no exponent); a figure past its column
    // or one the entry would not take refuses its own row, named, and the
    // others are written.
    void importWritesTheFeeAsTheSheetShowsIt()
    {
        QTemporaryDir dir;
        const QString path = writeSheet(dir, QStringLiteral("编码,名称,售后收费\n"
                                                            "X1,整数,100000\n"
                                                            "X2,太大,123456789012345\n"
                                                            "X3,四位,12345.6789\n"
                                                            "X4,百万,1000000\n"
                                                            "X5,负数,-5\n"
                                                            "X6,指数,1e5\n"
                                                            "X7,五位,1.23456\n"));
        QVERIFY(!path.isEmpty());
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY(sheet->open(path) && sheet->readSheet(0));
        // Kept in a local because the iterator found below points into it.
        const QList<ServiceCodes::CodeList> all = ServiceCodes::lists();
        const auto list = std::find_if(all.cbegin(), all.cend(),
                                       [](const ServiceCodes::CodeList& l) { return l.itemId == 0; });
        QVERIFY(list != all.cend());
        // Called without the form, so that each skipped row and its reason can be compared exactly
        // rather than searched for in a message.
        const ImportResult result = ServiceCodes::importSheet(*list, *sheet);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 4);
        QCOMPARE(result.skipped.size(), 3);
        // X2 stands on sheet row 3, after the titles and X1. It is a well-formed number, so its
        // reason is the range and not the notation.
        QCOMPARE(result.skipped[0].sheetRow, 3);
        QCOMPARE(result.skipped[0].reason, QStringLiteral("售后收费超出范围：123456789012345"));
        QCOMPARE(result.skipped[1].sheetRow, 7);
        // 1e5 equals the 100000 accepted for X1; it is refused for how it is written, not for its
        // size.
        QCOMPARE(result.skipped[1].reason, QStringLiteral("售后收费“1e5”不正确，应填写数字，最多4位小数"));
        QCOMPARE(result.skipped[2].sheetRow, 8);
        QCOMPARE(result.skipped[2].reason, QStringLiteral("售后收费“1.23456”不正确，应填写数字，最多4位小数"));
        // Ordered by code so that the joined text is predictable; it also shows that the rows
        // after a refused one were still written.
        QCOMPARE(session->text(QStringLiteral("select string_agg(SBcode || ' ' || Wxfee::text, ', ' order by SBcode) "
                                              "from FixRepInfo_DaimaValue where ItemID = 0 and SBcode like 'X%'")),
                 QStringLiteral("X1 100000.0000, X3 12345.6789, X4 1000000.0000, X5 -5.0000"));
    }

    void menuOpensTheCodeTable()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("安装售后/更多功能/售后代码表"));
        QVERIFY(item && item->isEnabled());
        // Counted first because earlier entries may remain in the log; the test asks for exactly
        // one more.
        const int entered = logRows(QStringLiteral("进入售后代码表设置"));
        item->trigger();
        // The form is found among the main window's children, which also means it is destroyed
        // together with that window.
        auto* form = main.findChild<TFrm_Daima*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("售后代码表"));
        QCOMPARE(logRows(QStringLiteral("进入售后代码表设置")), entered + 1);
    }
};

#include "tst_service_codes.moc"
VELMORA_TEST_MAIN(TestServiceCodes)
