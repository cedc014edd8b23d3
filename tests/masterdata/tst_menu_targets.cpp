/*
 * Drives the main window's menu as the operator ADMIN and checks which forms come up. The menu
 * targets are registered once; each test then logs in, builds a fresh main window, looks up
 * actions by their slash-separated caption path, triggers them and searches for the resulting
 * form. A form can turn up as a child of the main window or as a window of its own, so several
 * tests look in both places. Some tests also hold the caption, the modality, or the mode and kind
 * with which the menu opens a form.
 */
#include "masterdata/Registrations.h"
#include "masterdata/UntBJSZ.h"
#include "masterdata/UntCONSet.h"
#include "masterdata/UntBaseClient.h"
#include "masterdata/UntCanshuInit.h"
#include "masterdata/UntPerson.h"
#include "masterdata/UntTelS.h"
#include "masterdata/UntDepartment.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntGoodsInfo.h"
#include "masterdata/UntPartnerOpening.h"
#include "masterdata/UntRepEdit.h"
#include "masterdata/UntSys.h"
#include "masterdata/UntYansecimakf.h"
#include "masterdata/UntSysInfoSet.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <memory>

class TestMasterdataMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Returns the first visible top-level window of type T, or null. Hidden windows are skipped
    // because a form closed by an earlier step may still exist as an object and would otherwise be
    // taken for the one just opened.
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
        // Both registrations run before any test builds its main window, so each window created
        // below finds the same set of targets.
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
        // All four paths are checked before the first one is triggered. A path without an action
        // gives null, which fails here with the path as the message instead of crashing at
        // trigger().
        for (const QString& path : paths) {
            QAction* a = MainMenuAction(main.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
        }
        // The count is taken before the first trigger, so the test does not depend on how many
        // tabs a new main window starts with: n tabs must become n + 2.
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
        // findChild also returns hidden children, so finding the object is not enough and
        // visibility is checked separately.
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
        // Either place is accepted for the department form. The two blocks below then close it
        // wherever it was found, so no window stays open when the main window goes out of scope.
        QVERIFY(main->findChild<TFrmDepartment*>() || topLevel<TFrmDepartment>());
        if (auto* d = main->findChild<TFrmDepartment*>())
            d->close();
        if (auto* d = topLevel<TFrmDepartment>())
            d->close();
    }

    void reportTemplatesItemOpensTheForm()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("基础设置/报表设计"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        TFrmRepEdit* form = main->findChild<TFrmRepEdit*>();
        if (!form)
            form = topLevel<TFrmRepEdit>();
        QVERIFY(form && form->isVisible());
        // trigger() has already returned while the form is still visible, so the form must be
        // modal without running a blocking loop of its own; a blocking dialog would hold the test
        // at the trigger.
        QVERIFY(form->windowModality() != Qt::NonModal);
        form->close();
    }

    void openingBalanceItemsOpenTheirForms()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const QString& path : {QStringLiteral("账务管理/往来账务/应付期初"), QStringLiteral("账务管理/往来账务/应收期初")}) {
            QAction* a = MainMenuAction(main.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
            a->trigger();
        }
        // Both forms are searched only after both items were triggered, so opening the second must
        // not replace or destroy the first.
        QVERIFY(main->findChild<TFrmGysInit*>());
        QVERIFY(main->findChild<TFrmKehuInit*>());
        QCOMPARE(main->findChild<TFrmKehuInit*>()->caption(), QStringLiteral("应收期初"));
    }

    void partnersOpenAsATab()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("基础设置/往来单位"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        TFrmBaseClient* form = main->findChild<TFrmBaseClient*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("往来单位"));
    }

    void goodsAndRegionsOpenFromTheMenu()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* goods = MainMenuAction(main.get(), QStringLiteral("库房管理/库房设置/商品资料"));
        QVERIFY(goods && goods->isEnabled());
        // Every button with this caption must be enabled like the menu item. The loop also passes
        // when no such button exists; the store test further down counts its buttons to rule that
        // out.
        for (QAbstractButton* b : main->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("商品资料"))
                QVERIFY(b->isEnabled());
        goods->trigger();
        TFrmGoodsInfo* list = main->findChild<TFrmGoodsInfo*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("商品资料"));

        QAction* regions = MainMenuAction(main.get(), QStringLiteral("基础设置/地区设置"));
        QVERIFY(regions && regions->isEnabled());
        regions->trigger();
        TFrmDiqu* form = topLevel<TFrmDiqu>();
        if (!form)
            form = main->findChild<TFrmDiqu*>();
        QVERIFY(form && form->isVisible());
        // The mode is part of what the menu item decides: the region form must come up for
        // maintenance here.
        QCOMPARE(form->mode(), TFrmDiqu::Maintenance);
        QVERIFY(form->windowModality() != Qt::NonModal);
        form->close();
    }

    void personnelPhoneBookAndAccountsOpenAsTabs()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const QString& path : {QStringLiteral("企业管理/组织结构/人员信息"), QStringLiteral("企业管理/组织结构/通讯录"),
                                    QStringLiteral("账务管理/现金银行")}) {
            QAction* a = MainMenuAction(main.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
            a->trigger();
        }
        // All three forms must exist side by side after the loop, since none of them is closed
        // between the triggers.
        QVERIFY(main->findChild<TFrmperson*>());
        QCOMPARE(main->findChild<TFrmperson*>()->caption(), QStringLiteral("人员管理"));
        QVERIFY(main->findChild<TFrmTelS*>());
        QVERIFY(main->findChild<TFrmCanshuInit*>());
        QCOMPARE(main->findChild<TFrmCanshuInit*>()->caption(), QStringLiteral("现金银行"));
    }

    void storesOpenForGoodsStores()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("库房管理/库房设置/库房设置"));
        QVERIFY(a && a->isEnabled());
        int buttons = 0;
        for (QAbstractButton* b : main->findChildren<QAbstractButton*>()) {
            if (b->text() == QStringLiteral("库房设置")) {
                QVERIFY(b->isEnabled());
                ++buttons;
            }
        }
        // Without this count the loop above would pass on a window that has no such button at all.
        QVERIFY(buttons > 0);
        a->trigger();
        TFrmYansecimakf* form = main->findChild<TFrmYansecimakf*>();
        if (!form)
            form = topLevel<TFrmYansecimakf>();
        QVERIFY(form && form->isVisible());
        // The form has a kind, and this menu item has to open it with kind 2. The caption on the
        // next line must agree with that kind.
        QCOMPARE(form->kind(), 2);
        QCOMPARE(form->caption(), QStringLiteral("商品库房"));
        form->close();
    }
};

VELMORA_TEST_MAIN(TestMasterdataMenu)
#include "tst_menu_targets.moc"
