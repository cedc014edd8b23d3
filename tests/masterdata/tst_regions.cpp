/*
 * Checks the region tree in its two uses: as a drop-down that writes the picked region into a line
 * edit, and as a maintenance window with its edit dialog, rights and messages. Before each test
 * init() restores the rights and rebuilds a province, a city and a district, and the tests address
 * these by the ids it keeps. Forms are expected to delete themselves after closing, so they are
 * watched through QPointer and the deferred deletes are delivered by hand.
 */
#include "masterdata/RegionService.h"
#include "masterdata/UntDiqu.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"

#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class TestRegions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The ids the database gave to the current tree. They are fetched anew for each test, because
    // deleting the rows need not restart the numbering.
    int province = 0;
    int city = 0;
    int district = 0;

    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // Returns the id of the new region; a parent of -1 makes it a root.
    int add(const QString& code, const QString& name, int parent)
    {
        return Regions::add(session->dm().db(), parent, {code, name});
    }
    // Drops the tree under an edit, selects a node and ends the drop-down.
    static QString dropAndPick(QLineEdit* edit, int node, void (*finish)(TFrmDiqu*))
    {
        // Problems come back as marker texts instead of through QVERIFY, which needs a function
        // returning void; the caller's QCOMPARE then shows the marker. As finish is a plain
        // function pointer, the lambdas passed in can't capture anything.
        QPointer<TFrmDiqu> form = DropDownRegion(edit, -1);
        if (!form || !form->isVisible() || form->mode() != TFrmDiqu::DropDown)
            return QStringLiteral("<no drop-down>");
        form->TreeView1->expandAll();
        form->TreeView1->setCurrentItem(FindCatalogItem(form->TreeView1, node));
        finish(form);
        // deleteLater() waits for the event loop, which doesn't run here. Delivering the event now
        // clears the QPointer if the form was to delete itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form ? QStringLiteral("<still open>") : edit->text();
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
        // The data module is shared and the maintenance test switches both rights off, so they are
        // set again here.
        session->dm().RightDelete = true;
        session->dm().RightModify = true;
        exec("delete from Diqu");
        province = add(QStringLiteral("33"), QStringLiteral("浙江省"), -1);
        city = add(QStringLiteral("3301"), QStringLiteral("杭州市"), province);
        district = add(QStringLiteral("330106"), QStringLiteral("西湖区"), city);
    }

    void picksWriteTheParentAndTheNode()
    {
        QWidget owner;
        auto* edit = new QLineEdit(&owner);
        edit->setText(QStringLiteral("旧地址"));
        owner.show();
        // Using the drop-down, with or without a pick, must leave the system log as it was, unlike
        // the maintenance window with its entry and exit remarks.
        const int logRows = count("select count(*) from z_sys_log");
        QCOMPARE(dropAndPick(edit, province, [](TFrmDiqu* f) { f->pick(); }), QStringLiteral("浙江省"));
        // The direct parent is written before the node, but not the province above it. The
        // province itself has no parent and gives just its own name.
        QCOMPARE(dropAndPick(edit, district, [](TFrmDiqu* f) {
                     QTest::keyClick(f->TreeView1, Qt::Key_Return);
                 }),
                 QStringLiteral("杭州市西湖区"));
        // Esc and a click elsewhere close without a pick
        edit->setText(QStringLiteral("旧地址"));
        QCOMPARE(dropAndPick(edit, city, [](TFrmDiqu* f) { QTest::keyClick(f->TreeView1, Qt::Key_Escape); }),
                 QStringLiteral("旧地址"));
        QCOMPARE(dropAndPick(edit, city, [](TFrmDiqu* f) { f->close(); }), QStringLiteral("旧地址"));
        QCOMPARE(count("select count(*) from z_sys_log"), logRows);

        QPointer<TFrmDiqu> form = DropDownRegion(edit, 250);
        // Opens flush below the edit, with its left edges aligned. The width is the one passed in,
        // the height is 300.
        QCOMPARE(form->geometry(), QRect(edit->mapToGlobal(QPoint(0, edit->height())), QSize(250, 300)));
        QVERIFY(form->windowFlags() & Qt::Popup);
        form->close();
    }

    void maintenanceAddsChangesAndDeletes()
    {
        MessageRecorder messages;
        TFrmDiquSX dialog;
        dialog.setMode(TFrmDiquSX::Add, city);
        dialog.show();
        // The checks stop at the first problem: with both fields empty only the code is reported,
        // and the name's turn comes once the code is filled in. The dialog stays open meanwhile.
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        FormDriver::setText(&dialog, "EdtCode", QStringLiteral("330105"));
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("区域编码不能为空"), QStringLiteral("区域名称不能为空")}));
        FormDriver::setText(&dialog, "EdtName", QStringLiteral(" 拱墅区 "));
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        QCOMPARE(messages.last().text, QStringLiteral("数据保存成功!"));
        QVERIFY(!dialog.isVisible());
        // Finding the row by the name without blanks shows that the dialog trimmed it.
        const int added = session->value("select AddID from Diqu where AddName = '拱墅区'").toInt();
        // Paths runs from the root to the node itself with a comma at both ends. With province 1,
        // city 2 and the new region 4, ParentID is "2" and Paths ",1,2,4,", joined as "2,1,2,4,".
        QCOMPARE(session->value(QStringLiteral("select ParentID || Paths from Diqu where AddID = %1").arg(added)).toString(),
                 QStringLiteral("%1,%2,%1,%3,").arg(city).arg(province).arg(added));

        TFrmDiquSX modify;
        modify.setMode(TFrmDiquSX::Modify, added);
        QCOMPARE(modify.EdtCode->text(), QStringLiteral("330105"));
        QCOMPARE(modify.EdtName->text(), QStringLiteral("拱墅区"));

        auto* form = new TFrmDiqu(TFrmDiqu::Maintenance);
        QPointer<TFrmDiqu> guard(form);
        QList<QList<int>> edits;
        // Replaces the edit dialog and notes its arguments: mode 0 adds below the id, with -1 for
        // a root, and mode 1 changes the id itself. Returning false tells the form that nothing
        // was saved.
        form->setEditor([&edits](int mode, int id) {
            edits.append({mode, id});
            return false;
        });
        form->show();
        QCOMPARE(form->enterRemark(), QStringLiteral("进入区域地址"));
        QCOMPARE(form->exitRemark(), QStringLiteral("退出区域地址"));
        form->TreeView1->setCurrentItem(FindCatalogItem(form->TreeView1, city));
        form->NNewRootClick();
        form->NNewChildClick();
        form->NModifyClick();
        QCOMPARE(edits, (QList<QList<int>>{{0, -1}, {0, city}, {1, city}}));

        // The question comes before the check for children, and the four rows, the three from
        // init() and the added one, stay.
        messages.clear();
        form->NDeleteClick();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您是否确定要删除本地址区域？"),
                                                QStringLiteral("有下属地址,请先删除下属地址,才能删除!")}));
        QCOMPARE(count("select count(*) from Diqu"), 4);

        // Without the right there is no question, just the refusal.
        session->dm().RightDelete = false;
        session->dm().RightModify = false;
        messages.clear();
        form->TreeView1->setCurrentItem(FindCatalogItem(form->TreeView1, added));
        form->NDeleteClick();
        form->NModifyClick();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("没有删除基础资料权限！"),
                                                QStringLiteral("没有修改基础资料权限！")}));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));

        session->dm().RightDelete = true;
        form->NDeleteClick();
        QCOMPARE(count("select count(*) from Diqu"), 3);
        QVERIFY(!FindCatalogItem(form->TreeView1, added));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing the maintenance window deletes it, so the test must not delete the pointer
        // itself.
        QVERIFY(!guard);
    }
};

VELMORA_TEST_MAIN(TestRegions)
#include "tst_regions.moc"
