/*
 * Tests the blacklist from the entry dialog to the list, its import and its menu item, against a
 * real test database. Entries get in through the dialog, through Blacklist::save or from a
 * workbook, and the tests then read CustomInfo_Hmd with SQL to see what was really stored. Many
 * click methods are called directly, and a MessageRecorder takes the message boxes. The session is
 * shared, so init empties the table and signs in as ADMIN before each test; counts therefore start
 * from zero.
 */
#include "core/RecordVersion.h"
#include "customers/BlacklistService.h"
#include "customers/Registrations.h"
#include "customers/UntHeimingdan.h"
#include "masterdata/UntExcelInsertList.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestBlacklist : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // Id 0 opens an empty dialog for a new entry, another id loads that entry. The caller owns the
    // dialog, which therefore can still be read after a save has closed it.
    static std::unique_ptr<TFrmHeimingdanEdit> openEntry(int id)
    {
        auto dialog = std::make_unique<TFrmHeimingdanEdit>();
        dialog->setEntry(id);
        dialog->show();
        return dialog;
    }
    static void type(TFrmHeimingdanEdit* d, const QString& name, const QString& number)
    {
        d->EdtCustomName->setText(name);
        d->EdtZhengjianCode->setText(number);
        d->EdtFabuMan->setText(QStringLiteral("人民法院"));
        d->MemoNotes->setPlainText(QStringLiteral("拖欠货款"));
    }
    // Goes through the service, without a dialog. A refused save is only printed and does not stop
    // the test, so a wrong setup shows up in the checks that follow.
    int addEntry(const QString& name, const QString& number, const QDate& published = QDate::currentDate())
    {
        Blacklist::Entry e;
        e.name = name;
        e.number = number;
        e.published = published.startOfDay();
        const Blacklist::SaveResult r = Blacklist::save(session->dm().db(), e, QStringLiteral("ADMIN"));
        if (!r.saved)
            qWarning("%s", qPrintable(r.message));
        return r.id;
    }
    static QStringList names(TFrmHeimingdan* list)
    {
        QStringList out;
        const GridModel* m = list->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QStringLiteral("CustomName"))).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->addOperator(QStringLiteral("B01"), QStringLiteral("录入员"), QStringLiteral("1")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        QVERIFY(session->exec(QStringLiteral("delete from CustomInfo_Hmd")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // The checks in their order, each with its message; nothing is written.
    void checksRefuse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // The number is empty here too, so getting the name's message shows that the name is
        // checked first. A single blank counts as empty.
        QTest::newRow("no name") << " " << "" << "姓名单位不能为空!";
        QTest::newRow("no number") << "张三" << " " << "证件号码不能为空!";
        // The blanks around the name are dropped before comparing, so this is the pair 张三 and
        // 110101 already stored.
        QTest::newRow("the same pair") << " 张三 " << "110101" << "信息重复，不能保存!";
    }
    void checksRefuse()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        // The entry the third row collides with; it is also why the count at the end is 1 and not
        // 0.
        addEntry(QStringLiteral("张三"), QStringLiteral("110101"));
        MessageRecorder messages;
        auto d = openEntry(0);
        type(d.get(), name, number);
        d->BtnSaveCloseClick();
        QTEST(messages.last().text, "message");
        QVERIFY(d->isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hmd")), 1);
    }

    // The same name with another number is a second entry; "保存|新增"
    // empties the dialog for the next one.
    void sameNameOtherNumberIsAnotherEntry()
    {
        MessageRecorder messages;
        auto d = openEntry(0);
        QCOMPARE(d->windowTitle(), QStringLiteral("黑名单基础信息添加"));
        type(d.get(), QStringLiteral(" 李四 "), QStringLiteral("A1"));
        d->BtnSaveNewClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QVERIFY(d->EdtCustomName->text().isEmpty());
        QVERIFY(d->MemoNotes->toPlainText().isEmpty());
        // With the id back at 0 the next save adds an entry; with the first one's id it would
        // overwrite A1.
        QCOMPARE(d->entryId(), 0);
        type(d.get(), QStringLiteral("李四"), QStringLiteral("A2"));
        d->BtnSaveCloseClick();
        QVERIFY(!d->isVisible());
        // The name was typed with blanks around it the first time and is stored without them;
        // InputMan is the signed-in operator.
        QCOMPARE(session->text(QStringLiteral("select string_agg(CustomName || ':' || ZhengjianCode || ':' || InputMan, ',' "
                                              "order by ZhengjianCode) from CustomInfo_Hmd")),
                 QStringLiteral("李四:A1:ADMIN,李四:A2:ADMIN"));

        // modifying into the other entry's pair is refused
        const int second = session->count(QStringLiteral("select CustomID from CustomInfo_Hmd where ZhengjianCode = 'A2'"));
        auto m = openEntry(second);
        QCOMPARE(m->windowTitle(), QStringLiteral("黑名单基础信息修改"));
        QCOMPARE(m->EdtZhengjianCode->text(), QStringLiteral("A2"));
        // 李四 with A1 belongs to the first entry. A3 is free, and saving it from the same dialog
        // shows that the refusal left it usable.
        m->EdtZhengjianCode->setText(QStringLiteral("A1"));
        m->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("信息重复，不能保存!"));
        m->EdtZhengjianCode->setText(QStringLiteral("A3"));
        m->BtnSaveCloseClick();
        QCOMPARE(session->text(QStringLiteral("select ZhengjianCode from CustomInfo_Hmd where CustomID = ?"), {second}),
                 QStringLiteral("A3"));
    }

    // Saved at another workstation while the dialog shows it: the dialog's
    // save is refused with the program's text, nothing written, the typed
    // reason kept; opened again, it saves, and saves again.
    void entrySavedElsewhereStays()
    {
        const int id = addEntry(QStringLiteral("赵六"), QStringLiteral("Z1"));
        MessageRecorder messages;
        auto d = openEntry(id);
        {
            // The inner block ends the life of the connection object before removeDatabase, which
            // Qt requires; otherwise it warns that the connection is still in use.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            Blacklist::Entry theirs = *Blacklist::read(other, id);
            theirs.reason = QStringLiteral("他人的理由");
            QVERIFY(Blacklist::save(other, theirs, QStringLiteral("ADMIN")).saved);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        const QString stored = QStringLiteral("select Notes from CustomInfo_Hmd where CustomID = ?");
        d->MemoNotes->setPlainText(QStringLiteral("我的理由"));
        // The dialog still holds the state it read before the other save, which is how the change
        // is noticed.
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, RecordChangedText);
        QCOMPARE(session->text(stored, {id}), QStringLiteral("他人的理由"));
        QCOMPARE(d->MemoNotes->toPlainText(), QStringLiteral("我的理由"));
        d = openEntry(id);
        d->MemoNotes->setPlainText(QStringLiteral("我的理由"));
        d->BtnSaveClick();
        // The second save works only if the dialog took over the record's state from its own first
        // save; otherwise it would be refused as changed elsewhere.
        d->BtnSaveClick();
        QCOMPARE(messages.texts().mid(1), (QStringList{"保存成功!", "保存成功!"}));
        QCOMPARE(session->text(stored, {id}), QStringLiteral("我的理由"));
    }

    // Without 300702 an entry opens marked and cannot be saved.
    void withoutTheRightAnEntryCannotBeSaved()
    {
        const int id = addEntry(QStringLiteral("王五"), QStringLiteral("W1"));
        QVERIFY(session->loginAs(QStringLiteral("B01")));
        // Set after the sign-in, so that these rights are the ones in force: 300701 is there,
        // 300702 is missing.
        session->dm().UserRights = {QStringLiteral(",300600,"), QStringLiteral(",300701,")};
        auto d = openEntry(id);
        QCOMPARE(d->windowTitle(), QStringLiteral("黑名单基础信息(无权限修改)"));
        QVERIFY(!d->BtnSaveClose->isEnabled());
        QVERIFY(!d->BtnSaveNew->isEnabled());
        // The slot is called although its button is disabled, so the refusal has to come from the
        // save itself.
        d->EdtCustomName->setText(QStringLiteral("改名"));
        d->BtnSaveCloseClick();
        QCOMPARE(session->text(QStringLiteral("select CustomName from CustomInfo_Hmd")), QStringLiteral("王五"));

        // the list: adding, no modifying or deleting, but the double click opens it
        TFrmHeimingdan list;
        QList<int> opened;
        // Records the key in place of opening a dialog, so the test can tell which entry the
        // double click asked for.
        list.setEntryHandler([&](int key, int) { opened << key; });
        list.show();
        QVERIFY(list.BtnAdd->isEnabled());
        QVERIFY(list.BtnImport->isEnabled());
        QVERIFY(!list.BtnModify->isEnabled());
        QVERIFY(!list.BtnDelete->isEnabled());
        emit list.DBGrid1->doubleClicked(list.DBGrid1->model()->index(0, 0));
        QCOMPARE(opened, QList<int>{id});
    }

    // The list opens with the last year's entries, newest first; the filters
    // search contained text; "删除" asks, then deletes.
    void listFiltersAndDeletes()
    {
        const QDate today = QDate::currentDate();
        // 10 and 0 days ago fall within the last year, 400 days does not, so the list opens with
        // two of the three.
        addEntry(QStringLiteral("甲公司"), QStringLiteral("91-1"), today.addDays(-10));
        addEntry(QStringLiteral("乙_公司"), QStringLiteral("91-2"), today);
        addEntry(QStringLiteral("丙公司"), QStringLiteral("91-3"), today.addDays(-400));
        TFrmHeimingdan list;
        list.show();
        QCOMPARE(list.caption(), QStringLiteral("黑名单"));
        QCOMPARE(names(&list), (QStringList{QStringLiteral("乙_公司"), QStringLiteral("甲公司")}));
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：2"));
        // an underscore matches itself
        FormDriver::setText(&list, QStringLiteral("EdtName"), QStringLiteral("_"));
        // As an SQL wildcard the underscore would match any character and bring 甲公司 as well; taken
        // literally it finds one name.
        list.QueryClick();
        QCOMPARE(names(&list), QStringList{QStringLiteral("乙_公司")});
        FormDriver::setText(&list, QStringLiteral("EdtName"), {});
        // With the name filter emptied, only the date filter still holds back the entry from 400
        // days ago.
        FormDriver::control<QCheckBox>(&list, QStringLiteral("CBFabuDate"))->setChecked(false);
        list.QueryClick();
        QCOMPARE(names(&list).size(), 3);

        MessageRecorder messages;
        // Applies to the next question only; the second delete has no prepared answer and goes
        // through.
        messages.answerNext(IDNO);
        list.BtnDeleteClick();
        QCOMPARE(messages.last().text, QStringLiteral("数据删除后不能恢复,是否确定删除?"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hmd")), 3);
        list.BtnDeleteClick();
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hmd")), 2);
        QCOMPARE(names(&list).size(), 2);
    }

    // "导入" of 200 rows from a workbook adds 200 entries.
    void importAddsEveryRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blacklist.xlsx"));
        {
            SpreadsheetWriter sheet(path, QStringLiteral("黑名单"));
            const QStringList titles{"姓名单位", "证件号码", "发布机构", "黑名事由", "发布日期"};
            for (int c = 0; c < titles.size(); ++c)
                sheet.writeText(0, c, titles[c]);
            for (int r = 1; r <= 200; ++r) {
                sheet.writeText(r, 0, QStringLiteral("名单%1").arg(r));
                // Pads to six digits, so row 7 gets ID000007; row 0 holds the titles, which is why
                // data starts at 1.
                sheet.writeText(r, 1, QStringLiteral("ID%1").arg(r, 6, 10, QLatin1Char('0')));
                sheet.writeText(r, 2, QStringLiteral("法院"));
                sheet.writeText(r, 3, QStringLiteral("失信"));
                sheet.writeText(r, 4, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            }
            // The workbook must be complete on disk before the import opens it.
            QVERIFY(sheet.close());
        }
        // Maps fields to columns by position: PX 1 becomes A, PX 2 becomes B. The order of the
        // titles above has to follow PX.
        QVERIFY(session->exec(
            QStringLiteral("update ExcelInsertList set LExcel = chr(64 + PX), msgflag = 1 where TableName = 'CustomInfo_Hmd'")));
        MessageRecorder messages;
        TFrmHeimingdan list;
        // Runs the import form as the list's handler. A failed check in here leaves only the
        // lambda, so the counts after the click are what prove the import.
        list.setImportHandler([&] {
            TFrmExcelInsertList setup(QStringLiteral("CustomInfo_Hmd"), QStringLiteral("黑名单导入"), 0);
            setup.show();
            // Stands in for the file dialog, which would wait for a user.
            setup.setOpenFileProvider([path] { return path; });
            QVERIFY(FormDriver::click(&setup, QStringLiteral("BtnFilePath")));
            QVERIFY(FormDriver::pressEnter(&setup, QStringLiteral("EdtFilePath")));
            QVERIFY(FormDriver::click(&setup, QStringLiteral("BtnImport")));
            QCOMPARE(setup.lastResult().imported, 200);
        });
        list.show();
        QVERIFY(FormDriver::click(&list, QStringLiteral("BtnImport")));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hmd")), 200);
        // The list must have read its rows again after the handler returned.
        QCOMPARE(list.DBGrid1->recordCount(), 200);
    }

    void menuOpensTheList()
    {
        RegisterCustomersTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), QStringLiteral("客户管理/黑名单"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        auto* list = main->findChild<TFrmHeimingdan*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("黑名单"));
    }
};

VELMORA_TEST_MAIN(TestBlacklist)
#include "tst_blacklist.moc"
