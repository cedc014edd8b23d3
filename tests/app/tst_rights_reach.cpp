#include "app/EveryTarget.h"
#include "shell/MainShell.h"
#include "shell/MenuItems.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QSet>
#include <QTest>
#include <memory>

// Every right a road or a form's button asks for is a row of the rights tree
// of a database made by the normal upgrade: 权限分配 offers only the tree's
// rows, so a code missing there can be held by the master operator alone.
class TestRightsReach : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSet<int> tree;

    // "what: code" for each code the tree lacks.
    QStringList missing(const QString& what, const QList<int>& codes) const
    {
        QStringList lacking;
        for (int code : codes)
            if (code != 0 && !tree.contains(code))
                lacking << QStringLiteral("%1: %2").arg(what).arg(code);
        return lacking;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory&) { return nullptr; });
        QSqlQuery q(session->dm().db());
        QVERIFY(q.exec(QStringLiteral("select PowerId from PowerQX")));
        while (q.next())
            tree.insert(q.value(0).toInt());
        QVERIFY(!tree.isEmpty());
    }
    void cleanupTestCase() { session.reset(); }

    // The menu's items and the main window's buttons.
    void everyRoadsRightIsInTheTree()
    {
        QStringList lacking;
        for (const MenuItemDef& item : MainMenuItems())
            lacking += missing(item.pathText(), {item.code});
        for (auto buttons : {PageButtons(), QuickButtons(), TopButtons(), ShortcutButtons()})
            for (const ShellButtonDef& button : buttons)
                lacking += missing(button.captionText() + QStringLiteral(" → ") + button.itemPath(), {button.code});
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }

    // Every registered form, made as its opener makes it, says what its
    // buttons ask for.
    void everyFormsButtonRightIsInTheTree()
    {
        MessageRecorder messages;
        QStringList lacking;
        int forms = 0;
        for (const QString& key : Openers::keys()) {
            std::unique_ptr<ModuleForm> form(Openers::createDocked(key));
            if (!form)
                continue;
            ++forms;
            lacking += missing(key, form->rightsAsked());
        }
        QVERIFY(forms > 100);
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestRightsReach)

#include "tst_rights_reach.moc"
