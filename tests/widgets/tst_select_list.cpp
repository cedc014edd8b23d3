/*
 * Runs the selection dialog against a test database. The statement and column names go in through
 * the shared data module, and the chosen row's text and key come back through the same object.
 * Both cases use one session, so each sets its own statement before building the dialog.
 */
#include "core/DataModule.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/SelectList.h"

#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class TestGenericList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->addOperator(QStringLiteral("u7"), QStringLiteral("Anna Maria Li"), QStringLiteral("pw")));
    }
    void cleanupTestCase() { session.reset(); }

    void textWithABlankKeepsItsKey()
    {
        TDM_data& dm = session->dm();
        dm.SelectSQL = QStringLiteral("select * from z_sys_user order by C_userid");
        dm.SelectKeyField = QStringLiteral("C_userid");
        dm.SelectTextField = QStringLiteral("C_username");
        // Cleared so that the checks below see only what this dialog writes.
        dm.SelectedText.clear();
        dm.SelectedKey.clear();
        Tfrm_select list;
        list.show();
        QTreeWidgetItem* anna = nullptr;
        for (int i = 0; i < list.TreeView1->topLevelItemCount(); ++i)
            if (list.TreeView1->topLevelItem(i)->text(0).startsWith(QStringLiteral("Anna")))
                anna = list.TreeView1->topLevelItem(i);
        QVERIFY(anna);
        // Text and key share one cell, joined by a blank. Cutting at the first blank would give
        // "Anna" and "Maria Li u7", so a name with blanks exposes a wrong split.
        QCOMPARE(anna->text(0), QStringLiteral("Anna Maria Li u7"));

        // Enter without a row does nothing
        QTest::keyClick(list.TreeView1, Qt::Key_Return);
        QVERIFY(dm.SelectedKey.isEmpty());

        list.TreeView1->setCurrentItem(anna);
        QTest::keyClick(list.TreeView1, Qt::Key_Return);
        QCOMPARE(dm.SelectedText, QStringLiteral("Anna Maria Li"));
        QCOMPARE(dm.SelectedKey, QStringLiteral("u7"));
        QCOMPARE(list.result(), int(QDialog::Accepted));
    }

    void failedQueryIsLoggedAndLeavesTheListEmpty()
    {
        MessageRecorder messages;
        session->dm().SelectSQL = QStringLiteral("select * from no_such_table");
        // Never shown: building the dialog is enough to run the statement.
        Tfrm_select list;
        QCOMPARE(list.TreeView1->topLevelItemCount(), 0);
        // A query without rows also leaves the list empty; the log tells the failure apart.
        const QString log = session->errorLog();
        QVERIFY(log.contains(QStringLiteral("ufrm_select")));
        QVERIFY(log.contains(QStringLiteral("显示！")));
    }
};

#include "tst_select_list.moc"
VELMORA_TEST_MAIN(TestGenericList)
