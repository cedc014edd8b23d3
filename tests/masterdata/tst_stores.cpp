/*
 * Drives the store form through simulated clicks and typing, then compares its widgets, the
 * recorded messages and the rows in YansecimaKf. One TestSession serves the whole run:
 * initTestCase creates it and logs in, and init empties both tables before each test, so a test
 * inserts the stores it needs first and opens the form afterwards. The helpers find a row by code
 * and name, double-click it to show it, and press the buttons that move the form between its
 * states. The last two tests leave the form out and put their questions to the Stores functions
 * and the table's unique key.
 */
#include "masterdata/StoreService.h"
#include "masterdata/UntYansecimakf.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QGroupBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestStores : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // QSqlDatabase is a handle, so the copy returned here works on the session's own connection.
    QSqlDatabase db() { return session->dm().db(); }
    // A failed QVERIFY2 returns from this helper alone: the test is marked as failed, but the
    // calling slot runs on to its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int storeCount(const QString& where = QStringLiteral("true"))
    {
        // The condition is appended as raw SQL, so callers pass a complete boolean expression. The
        // default "true" counts the stores of every kind.
        return session->value(QStringLiteral("select count(*) from YansecimaKf where ") + where).toInt();
    }
    static std::unique_ptr<TFrmYansecimakf> openForm(int kind = 2)
    {
        auto form = std::make_unique<TFrmYansecimakf>();
        // The kind is set before the form is shown because it decides the caption, and the log
        // entries carry that caption.
        form->setKind(kind);
        form->show();
        return form;
    }
    // Returns the first record whose code matches, or -1. Two stores may share a code if their
    // names differ, so a test that has such a pair must pass the name too; an empty name matches
    // any store with that code.
    static int rowOf(TFrmYansecimakf* form, const QString& code, const QString& name = {})
    {
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("TypeCode"))).toString() == code
                && (name.isEmpty() || m->value(r, m->fieldIndex(QStringLiteral("TypeName"))).toString() == name))
                return r;
        return -1;
    }
    static QString cell(TFrmYansecimakf* form, int row, const char* field)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QLatin1String(field))).toString();
    }
    static void doubleClickRow(TFrmYansecimakf* form, int row)
    {
        // The mouse events go to the viewport, since that is the widget of an item view that
        // receives them. The row must exist: the -1 of rowOf gives no rectangle to click on.
        DataGrid* grid = form->DBGrid1;
        const QRect rect = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // "新增" (or "修改"), type, "保存"
    static void typeAndSave(TFrmYansecimakf* form, const QString& code, const QString& name)
    {
        FormDriver::setText(form, "EdtCode", code);
        FormDriver::setText(form, "EdtName", name);
        // The save is expected to run whether or not the input is accepted, so this checks the
        // click and leaves the outcome to the caller.
        QVERIFY(FormDriver::click(form, "BtnSave"));
    }
    static QList<bool> buttons(TFrmYansecimakf* f)
    {
        // The order is add, modify, delete, save, cancel; the expected lists in the tests rely on
        // it.
        return {f->BtnAdd->isEnabled(), f->BtnModify->isEnabled(), f->BtnDelete->isEnabled(),
                f->BtnSave->isEnabled(), f->BtnCancel->isEnabled()};
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Documents go before stores, because a document row must name an existing store and the
        // database would refuse to delete one still in use. QtTest calls init before each data row
        // as well, so the rows of saveChecks do not see each other's stores.
        exec("delete from StoreGoodsInOut");
        exec("delete from YansecimaKf");
    }

    void kindAdaptsTheForm()
    {
        auto goods = openForm(2);
        QCOMPARE(goods->caption(), QStringLiteral("商品库房"));
        QCOMPARE(goods->LblCode->text(), QStringLiteral("库房编码"));
        QCOMPARE(goods->LblName->text(), QStringLiteral("库房名称"));
        QCOMPARE(goods->DBGrid1->columns().at(0).title, QStringLiteral("库房编码"));
        QCOMPARE(goods->DBGrid1->columns().at(1).title, QStringLiteral("库房名称"));
        QCOMPARE(goods->DBGrid1->columns().at(2).field, QStringLiteral("ZTFlagsName"));
        QVERIFY(goods->GrpStatus->isVisible());
        QCOMPARE(goods->RbEnabled->text(), QStringLiteral("启用"));
        QCOMPARE(goods->RbDisabled->text(), QStringLiteral("停用"));

        // entry and exit are logged under the caption
        QPointer<TFrmYansecimakf> logged = new TFrmYansecimakf;
        // Closing this form deletes it, which the QPointer shows by turning null. It is therefore
        // made with plain new: the unique_ptr from openForm would delete it a second time.
        logged->setKind(2);
        logged->show();
        QVERIFY(FormDriver::click(logged, "BtnClose"));
        QTRY_VERIFY(logged.isNull());
        // Two entries, from goods and logged, but one exit, as goods is still open. The log is not
        // emptied by init, so these exact counts need this test to run before the others that open
        // a form of kind 2.
        QCOMPARE(session->value("select count(*) from z_sys_log where c_menu = '商品库房' and c_remarks = '进入商品库房'")
                     .toInt(), 2);
        QCOMPARE(session->value("select count(*) from z_sys_log where c_menu = '商品库房' and c_remarks = '退出商品库房'")
                     .toInt(), 1);

        auto other = openForm(1);
        QCOMPARE(other->caption(), QStringLiteral("库房"));
        QCOMPARE(other->LblCode->text(), QStringLiteral("编号(条码)"));
        QVERIFY(!other->GrpStatus->isVisible());
    }

    void statesSetButtonsAndEdits()
    {
        // ZTFlags 1 marks the store as disabled, so showing it has to check RbDisabled, which is
        // not the choice an idle form starts with.
        exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags, ZTFlags) values ('K1', '一号库', 2, 1)");
        auto form = openForm();
        const QList<bool> idle{true, false, false, false, false};
        QCOMPARE(buttons(form.get()), idle);
        QVERIFY(form->EdtCode->isReadOnly());

        const int row = rowOf(form.get(), QStringLiteral("K1"));
        doubleClickRow(form.get(), row);
        QCOMPARE(form->state(), TFrmYansecimakf::State::Showing);
        // A shown store can be modified or deleted, and cancel leaves it; save stays off until an
        // edit has begun.
        QCOMPARE(buttons(form.get()), (QList<bool>{true, true, true, false, true}));
        QCOMPARE(form->EdtCode->text(), QStringLiteral("K1"));
        QCOMPARE(form->EdtName->text(), QStringLiteral("一号库"));
        QVERIFY(form->RbDisabled->isChecked());
        QVERIFY(form->EdtCode->isReadOnly());

        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        QCOMPARE(form->state(), TFrmYansecimakf::State::Modifying);
        QCOMPARE(buttons(form.get()), (QList<bool>{false, false, false, true, true}));
        QCOMPARE(form->EdtName->text(), QStringLiteral("一号库"));
        QVERIFY(!form->EdtCode->isReadOnly());
        // The grid is locked during an edit, so another row cannot be picked while the edits hold
        // unsaved input.
        QVERIFY(!form->DBGrid1->isEnabled());

        QVERIFY(FormDriver::click(form.get(), "BtnCancel"));
        QCOMPARE(buttons(form.get()), idle);
        QVERIFY(form->EdtCode->text().isEmpty());
        QVERIFY(form->RbEnabled->isChecked());

        // "新增" appends a row; "取消" leaves the list as it was
        const int rows = form->DBGrid1->recordCount();
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        QCOMPARE(form->state(), TFrmYansecimakf::State::Adding);
        // Unlike in Modifying, the add button stays enabled while a store is being added.
        QCOMPARE(buttons(form.get()), (QList<bool>{true, false, false, true, true}));
        QCOMPARE(form->DBGrid1->recordCount(), rows + 1);
        QVERIFY(!form->DBGrid1->isEnabled());
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("K9"));
        QVERIFY(FormDriver::click(form.get(), "BtnCancel"));
        QCOMPARE(form->DBGrid1->recordCount(), rows);
        // The appended row lived in the grid alone: after the cancel the table still holds just
        // K1.
        QCOMPARE(storeCount(), 1);
    }

    void saveChecks_data()
    {
        // The last column is the number of stores of kind 2 after the save. One exists beforehand,
        // so a refusal leaves 1 and a success gives 2.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stores");
        QTest::newRow("blank code") << "  " << "新库" << "编号不能为空!" << 1;
        QTest::newRow("blank name") << "K2" << " " << "名称不能为空!" << 1;
        QTest::newRow("same code and name") << "K1" << "一号库" << "信息重复，不能保存!" << 1;
        // Outer blanks and letter case are ignored in the comparison: " k1 " with "一号库 " equals
        // the stored K1 pair.
        QTest::newRow("other letter case, blanks") << " k1 " << "一号库 " << "信息重复，不能保存!" << 1;
        QTest::newRow("same code, other name") << "K1" << "二号库" << "信息保存成功!" << 2;
        // An apostrophe in code and name has to reach the table as data and not end an SQL string.
        QTest::newRow("apostrophe") << "K'2" << "O'Brien库" << "信息保存成功!" << 2;
    }
    void saveChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, stores);
        exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags) values ('K1', '一号库', 2)");
        // the same pair in another kind does not count
        exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags) values ('K1', '二号库', 3)");
        auto form = openForm();
        MessageRecorder rec;
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        typeAndSave(form.get(), code, name);
        // The whole list is compared, so a second message after the first would fail the test too.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        const bool saved = message == QStringLiteral("信息保存成功!");
        QCOMPARE(rec.last().icon, saved ? MsgIcon::Information : MsgIcon::Warning);
        // The filter is needed because the table also holds the store of kind 3 inserted above.
        QCOMPARE(storeCount(QStringLiteral("TypeFlags = 2")), stores);
        if (saved) {
            QCOMPARE(form->state(), TFrmYansecimakf::State::Idle);
            // Stores are saved without outer blanks, so the lookup trims what was typed. The name
            // is passed because in the "same code, other name" row both stores have the code K1.
            const int row = rowOf(form.get(), code.trimmed(), name.trimmed());
            QVERIFY(row >= 0);
            QCOMPARE(cell(form.get(), row, "ZTFlagsName"), QStringLiteral("正常"));
        } else {
            // the input stays for the operator to mend
            QCOMPARE(form->state(), TFrmYansecimakf::State::Adding);
            // Compared untrimmed: a refused save must not tidy the text, so " k1 " still stands
            // there with its blanks.
            QCOMPARE(form->EdtCode->text(), code);
        }
    }

    void modifyKeepsOwnPairAndDisables()
    {
        exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags) values ('K1', '一号库', 2), ('K2', '二号库', 2)");
        auto form = openForm();
        MessageRecorder rec;
        doubleClickRow(form.get(), rowOf(form.get(), QStringLiteral("K1")));
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        // Code and name stay as they were, so the duplicate check must leave out the record being
        // edited; otherwise a store could not be saved under its own pair.
        form->RbDisabled->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("信息保存成功!")});
        QCOMPARE(storeCount(QStringLiteral("TypeCode = 'K1' and ZTFlags = 1")), 1);
        // a disabled store stays listed here
        const int row = rowOf(form.get(), QStringLiteral("K1"));
        QVERIFY(row >= 0);
        QCOMPARE(cell(form.get(), row, "ZTFlagsName"), QStringLiteral("停用"));

        // taking another store's pair is refused
        rec.clear();
        // The store is picked again because the edit buttons work on a shown row, and the save
        // before ended the earlier edit.
        doubleClickRow(form.get(), rowOf(form.get(), QStringLiteral("K1")));
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        typeAndSave(form.get(), QStringLiteral("K2"), QStringLiteral("二号库"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("信息重复，不能保存!")});
        // K1 still has its own code, so the refused save wrote nothing.
        QCOMPARE(storeCount(QStringLiteral("TypeCode = 'K1'")), 1);
    }

    void deleteUnusedAndRefuseUsed()
    {
        exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags) values ('K1', '一号库', 2), ('K2', '二号库', 2)");
        // The database assigns StoreID, so it is read back to let the document below point at K1.
        const int used = session->value("select StoreID from YansecimaKf where TypeCode = 'K1'").toInt();
        exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) values ('QR1', 0, %1)").arg(used));
        auto form = openForm();
        MessageRecorder rec;

        // "No" keeps the store
        doubleClickRow(form.get(), rowOf(form.get(), QStringLiteral("K2")));
        rec.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(rec.last().icon, MsgIcon::Question);
        QCOMPARE(storeCount(), 2);

        // K2 is still shown after the "No", so no new double-click is needed. No answer is queued
        // this time, and the deletion goes ahead.
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(storeCount(QStringLiteral("TypeCode = 'K2'")), 0);
        QCOMPARE(form->state(), TFrmYansecimakf::State::Idle);
        QCOMPARE(rowOf(form.get(), QStringLiteral("K2")), -1);

        // a store a stock document names is kept, and the message says why
        rec.clear();
        doubleClickRow(form.get(), rowOf(form.get(), QStringLiteral("K1")));
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(rec.last().text, QStringLiteral("该库房已有单据或库存记录，不能删除!"));
        QCOMPARE(rec.last().icon, MsgIcon::Warning);
        QCOMPARE(storeCount(QStringLiteral("TypeCode = 'K1'")), 1);
        // After a refusal the store stays shown, whereas a completed deletion returns the form to
        // Idle.
        QCOMPARE(form->state(), TFrmYansecimakf::State::Showing);

        // and the database itself refuses a document of a store that does not exist
        QSqlQuery q(db());
        // Run on a plain query because failure is the expected result here; the exec helper would
        // fail the test.
        QVERIFY(!q.exec("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) values ('QR2', 0, 999999)"));
    }

    void attributeNamesAreRead()
    {
        // The same order number 77 is stored under two items with different names, which shows
        // that one Zuflag value is looked up twice: item 12 gives ZuflagName and item 13 gives
        // ZuflagName2.
        exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (12, 77, '成品库'), (13, 77, '北区') "
             "on conflict do nothing");
        exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags, Zuflag) values ('K1', '一号库', 2, 77)");
        QSqlQuery q(db());
        q.prepare(Stores::listStatement());
        q.addBindValue(2);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value("ZuflagName").toString(), QStringLiteral("成品库"));
        QCOMPARE(q.value("ZuflagName2").toString(), QStringLiteral("北区"));
        // The insert gave no ZTFlags, and such a store must read as normal.
        QCOMPARE(q.value("ZTFlagsName").toString(), QStringLiteral("正常"));
    }

    void concurrentSameNewPairSavesOnce()
    {
        // the check passed at both workstations: the unique key decides
        StoreRecord a;
        a.code = QStringLiteral("K5");
        a.name = QStringLiteral("五号库");
        // An empty string from save means success; after it the record carries the id of its new
        // row.
        QVERIFY(Stores::save(db(), 2, a).isEmpty());
        QVERIFY(a.id > 0);
        QSqlQuery q(db());
        // Plain SQL skips the check in Stores, so the key alone can refuse the row. It ignores
        // letter case, as k5 collides with K5, and it includes the kind: the next statement
        // differs only in having 3 and is accepted.
        QVERIFY(!q.exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags) values ('k5', '五号库', 2)"));
        QVERIFY(q.exec("insert into YansecimaKf (TypeCode, TypeName, TypeFlags) values ('k5', '五号库', 3)"));
    }
};

VELMORA_TEST_MAIN(TestStores)
#include "tst_stores.moc"
