// The material step forms driven headless: the look-up by number and by an
// entry routine's key with the state and scopes, typing and saving, a failed
// save keeping what was typed, the layout keys and the menu items.

#include "production/MaterialMovementForms.h"
#include "production/Registrations.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

// Drives the material step forms through their own widgets against a real test database and judges
// them by what the operator would see. The session and the registered targets live for the whole
// run, while each test gets a fresh login, parameters, empty order tables and a new message
// recorder. A test adds its order with addOrder, opens a form on it, types through the grid model
// with type, and then compares the grid, the recorded messages and the saved rows.
class TestMaterialForms : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    TDM_data& dm() { return session->dm(); }

    // Adds an order with two material lines and returns its key. Flags of 6 make it approved; 2
    // leaves it unapproved.
    int addOrder(const QString& number, int flags, int store = 1)
    {
        // count also runs the insert here, because the returning clause hands back the new key as
        // its single value. The begin date 1900-01-01 stands for no date, which lookUp expects to
        // see as an empty text.
        const int key = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, "
                                       "InputMan, InOutDate, MadeGoodscode, MadeNumber, BeginDate) values (?, 0, ?, ?, "
                                       "'P6', 'ADMIN', localtimestamp, 1, 3, '1900-01-01') returning ScRecNum",
                                       {number, flags, store});
        // The first line wants 10 with 5 prepared, the second wants 4 with nothing prepared. The
        // null is deliberate: with parameter 42 at 0 such a line counts as open by its ordered
        // amount.
        session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice, ZBAmount) "
                      "values (?, 2, '成品', 10, 10, 5), (?, 3, '成品', 4, 2, null)",
                      {key, key});
        return key;
    }
    // Types a value into a cell of the grid as the operator does.
    static bool type(TFrmMaterialMovement& form, int row, const char* field, const QString& text)
    {
        EditableGridModel* m = form.DBGrid1->editableModel();
        const QList<GridColumn> columns = form.DBGrid1->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).field == QString::fromLatin1(field))
                return m->setData(m->index(row, c), text, Qt::EditRole);
        return false;
    }
    // Reads by the model's field index, not by the displayed column position that type uses.
    static QString cell(TFrmMaterialMovement& form, int row, const char* field)
    {
        const GridModel* m = form.DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QString::fromLatin1(field))).toString();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        dm().DecimalCount = 2;
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    // Deletes only the order and stock masters. The tests count MadeChangeStuff from zero, so its
    // rows have to go with their order.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // With 42 at 0 the issue is not limited by what was prepared. With 43 at 1 the issue
        // itself makes a stock document, which the failing save below depends on.
        dm().SysParams[42] = 0;
        dm().SysParams[43] = 1;
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The look-up takes approved orders in the operator's scope only, by
    // number and by an entry routine's key alike.
    void lookUp_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("store");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("approved, by number") << 6 << 1 << false << true;
        QTest::newRow("approved, by key") << 6 << 1 << true << true;
        QTest::newRow("unapproved, by number") << 2 << 1 << false << false;
        QTest::newRow("unapproved, by key") << 2 << 1 << true << false;
        QTest::newRow("out of store scope, by key") << 6 << 2 << true << false;
    }
    void lookUp()
    {
        QFETCH(int, flags);
        QFETCH(int, store);
        QFETCH(bool, byKey);
        QFETCH(bool, loaded);
        const int key = addOrder(QStringLiteral("SC-L"), flags, store);
        dm().StoreScope = QStringLiteral("StoreID IN (1)");
        TFrmMadeLingLiao form;
        form.setOpenedFromOtherForm(true);
        // The key has to be set before show, because on this path nothing but showing the form
        // triggers the load.
        if (byKey)
            form.setOrderKey(key);
        form.show();
        if (!byKey) {
            form.InOutNoCode->setText(QStringLiteral("SC-L"));
            form.BtnQueryClick();
        }
        // A refused order leaves no trace in the form: key 0, action disabled, empty grid.
        // Unapproved and out of scope give the same single message.
        QCOMPARE(form.orderKey(), loaded ? key : 0);
        QCOMPARE(form.BtnAction->isEnabled(), loaded);
        QCOMPARE(form.DBGrid1->recordCount(), loaded ? 2 : 0);
        QCOMPARE(messages->texts(), loaded ? QStringList() : QStringList{QStringLiteral("该单号不存在或未审核！")});
        if (loaded) {
            QCOMPARE(form.EdtBeginDate->text(), QString());  // an unset date
            QCOMPARE(form.LblMaker->text(), QStringLiteral("制单：系统管理员"));
            // 5 prepared on the first line plus 4 ordered on the second, which has nothing
            // prepared, gives 9.
            QCOMPARE(form.LblOpen->text(), QStringLiteral("未领数量：9"));
        }
    }

    // Typed quantities and notes are saved; a failed save keeps them.
    void saveKeepsWhatWasTypedOnFailure()
    {
        const int key = addOrder(QStringLiteral("SC-S"), 6);
        // Without a person the stock document of the issue fails, and the whole step with it.
        QVERIFY(session->exec("update MadeInfoMaster set SellMan = null"));  // the document needs a person
        TFrmMadeLingLiao form;
        form.setOpenedFromOtherForm(true);
        form.setOrderKey(key);
        form.show();
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请输入本次领料数量后保存..")});
        QVERIFY(type(form, 0, "BCAmount", QStringLiteral("1.5")));
        QVERIFY(type(form, 0, "Notes", QStringLiteral("急用")));
        // The texts are compared as a whole list, so earlier messages must be dropped before each
        // new click.
        messages->clear();
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("生产领料出错！")});
        QCOMPARE(cell(form, 0, "BCAmount").toDouble(), 1.5);
        QCOMPARE(cell(form, 0, "Notes"), QStringLiteral("急用"));
        QCOMPARE(session->count("select count(*) from MadeChangeStuff"), 0);

        // The form stays open and is not reloaded, so the next save succeeds only if it reads the
        // person from the database rather than from what the form loaded.
        QVERIFY(session->exec("update MadeInfoMaster set SellMan = 'P6'"));
        messages->clear();
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("生产领料成功!")});
        // The kept entries are saved without being typed again; 1.5 is stored at four places.
        QCOMPARE(session->text("select concat_ws('|', Amount, Notes) from MadeChangeStuff"), QStringLiteral("1.5000|急用"));
        QVERIFY(form.isClosing());
    }

    // Each member keeps its own layout; 恢复列 forgets only its own.
    void layoutKeys()
    {
        TFrmMadeBeiLiao prepare;
        TFrmMadeTuiLiao giveBack;
        QCOMPARE(prepare.DBGrid1->layoutKey(), QStringLiteral("DBGrid1_MadeBeiLiaoKd"));
        QCOMPARE(giveBack.DBGrid1->layoutKey(), QStringLiteral("DBGrid1_MadeTuiLiaoKd"));
        // Triggers the action by its object name, so the popup need not be opened.
        prepare.PopupLines->findChild<QAction*>(QStringLiteral("ActResetColumns"))->trigger();
        QVERIFY(prepare.DBGrid1->layoutWasReset());
        QVERIFY(!giveBack.DBGrid1->layoutWasReset());
        QCOMPARE(giveBack.BtnAction->text(), QStringLiteral("保存退料"));
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // The last part of each path equals the caption expected on the opened form.
        QTest::newRow("prepare") << "生产管理/生产材料/生产备料" << "生产备料";
        QTest::newRow("issue") << "生产管理/生产材料/生产领料" << "生产领料";
        QTest::newRow("use") << "生产管理/生产材料/生产用料" << "生产用料";
        QTest::newRow("return") << "生产管理/生产材料/生产退料" << "生产退料";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, path);
        // The pointer is tested first, so a missing menu item fails here instead of crashing in
        // trigger.
        QVERIFY(item && item->isEnabled());
        item->trigger();
        bool found = false;
        // The opened form is looked for among the main window's children and recognised by its
        // caption alone.
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == caption;
        QVERIFY(found);
        for (const char* routine : {"ShowMaterialPreparation", "ShowMaterialIssue", "ShowMaterialUse", "ShowMaterialReturn"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(routine)));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it for its meta-object code to be compiled.
VELMORA_TEST_MAIN(TestMaterialForms)
#include "tst_material_forms.moc"
