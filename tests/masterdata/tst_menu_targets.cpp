#include "masterdata/Registrations.h"
#include "masterdata/UntBJSZ.h"
#include "masterdata/UntCONSet.h"
#include "masterdata/UntDepartment.h"
#include "masterdata/UntSys.h"
#include "masterdata/UntSysInfoSet.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <memory>

class TestMasterdataMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    template <class T>
    static T* topLevel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                return t;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        RegisterShellTargets();
        RegisterMasterdataTargets();
    }
    void cleanupTestCase() { session.reset(); }

    void menuItemsOpenTheirForms()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        const QStringList paths = {"基础设置/参数配置值", "基础设置/数据字典", "企业管理/组织结构/企业信息",
                                   "企业管理/组织结构/部门设置"};
        for (const QString& path : paths) {
            QAction* a = MainMenuAction(main.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
        }
        const int tabs = main->RzPageControl1->count();
        MainMenuAction(main.get(), paths[0])->trigger();
        MainMenuAction(main.get(), paths[1])->trigger();
        QCOMPARE(main->RzPageControl1->count(), tabs + 2);
        QVERIFY(main->findChild<TFrm_CONSet*>());
        QVERIFY(main->findChild<TFrm_BJSZ*>());

        MainMenuAction(main.get(), paths[2])->trigger();
        TFrmsys* company = main->findChild<TFrmsys*>();
        if (!company)
            company = topLevel<TFrmsys>();
        QVERIFY(company && company->isVisible());
        company->close();
        QAction* settings = MainMenuAction(main.get(), QStringLiteral("基础设置/系统设置"));
        QVERIFY(settings && settings->isEnabled());
        settings->trigger();
        TFrmSysInfoSet* settingsForm = main->findChild<TFrmSysInfoSet*>();
        QVERIFY(settingsForm && settingsForm->isVisible());
        QCOMPARE(settingsForm->windowTitle(), QStringLiteral("系统设置"));
        settingsForm->close();
        MainMenuAction(main.get(), paths[3])->trigger();
        QVERIFY(main->findChild<TFrmDepartment*>() || topLevel<TFrmDepartment>());
        if (auto* d = main->findChild<TFrmDepartment*>())
            d->close();
        if (auto* d = topLevel<TFrmDepartment>())
            d->close();
    }
};

VELMORA_TEST_MAIN(TestMasterdataMenu)
#include "tst_menu_targets.moc"
