#include "app/EveryTarget.h"
#include "core/Dashboard.h"
#include "shell/Dashboard.h"
#include "shell/MainShell.h"
#include "shell/MenuItems.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/TBtnImage.h"

#include <QAction>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// Stands in for every docked form: a road that gets through opens a tab.
class RoadForm : public ModuleForm
{
public:
    explicit RoadForm(QWidget* parent = nullptr) : ModuleForm(parent) { setCaption(QStringLiteral("road")); }
};

bool enabled(QWidget* button)
{
    if (auto* image = qobject_cast<TBtnImage*>(button))
        return image->isVisible() && image->PEnable();
    return button->isVisible() && button->isEnabled();
}
} // namespace

// Every road to a form (menu item, page, top-bar and shortcut buttons, quick
// buttons, dashboard links) asks for its own code and for the right of the
// form it opens: with either withheld it is hidden or switched off, and
// running it anyway opens nothing.
class TestRoadRights : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<TFrmMain> main;
    QStringList everyRight;

    // A clerk holding every right of the tree but `withheld`.
    TFrmMain* windowWithout(const QList<int>& withheld)
    {
        main.reset();
        if (!session->loginAs(QStringLiteral("ROAD")))
            qFatal("login state could not be filled");
        QStringList held = everyRight;
        for (int code : withheld)
            held.removeAll(QStringLiteral(",%1,").arg(code));
        session->dm().UserRights = held;
        session->dm().RightDashboard = true;
        session->dm().RemindRights.fill(true);
        main = std::make_unique<TFrmMain>();
        main->resize(1005, 630);
        main->show();
        return main.get();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->addOperator(QStringLiteral("ROAD"), QStringLiteral("店员"), QStringLiteral("x")));
        RegisterEveryTarget();
        // every form a road opens docks as a stand-in tab
        for (const QString& key : Openers::keys())
            if (!Openers::dockedClass(key).isEmpty())
                Openers::registerDocked<RoadForm>(key);
        QSqlQuery q(session->dm().db());
        QVERIFY(q.exec(QStringLiteral("select PowerId from PowerQX")));
        while (q.next())
            everyRight << QStringLiteral(",%1,").arg(q.value(0).toInt());
    }
    void cleanup() { main.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The form's right withheld: the menu hides the item and running it by
    // its path (what every road does) is refused.
    void menuItemsAskForTheirRight()
    {
        for (const MenuItemDef& item : MainMenuItems()) {
            if (item.code == 0 || item.isSubmenu() || Openers::dockedClass(item.targetKey()).isEmpty())
                continue;
            TFrmMain* w = windowWithout({item.code});
            QVERIFY2(!MenuItemShown(MainMenuAction(w, item.pathText())), qPrintable(item.pathText()));
            MessageRecorder messages;
            QVERIFY2(!RunMenuItem(item), qPrintable(item.pathText()));
            QCOMPARE(w->RzPageControl1->count(), 1);
        }
    }

    void buttonsAskForBothCodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ownCode");
        for (const char* kind : {"page", "top", "shortcut", "quick"})
            QTest::addRow("%s, own code withheld", kind) << QString::fromLatin1(kind) << true;
        // the top-bar and quick buttons carry their items' own codes
        for (const char* kind : {"page", "shortcut"})
            QTest::addRow("%s, form's right withheld", kind) << QString::fromLatin1(kind) << false;
    }

    void buttonsAskForBothCodes()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ownCode);
        std::span<const ShellButtonDef> defs = kind == QLatin1String("page")       ? PageButtons()
                                               : kind == QLatin1String("top")      ? TopButtons()
                                               : kind == QLatin1String("shortcut") ? ShortcutButtons()
                                                                                   : QuickButtons();
        int walked = 0;
        for (int i = 0; i < int(defs.size()); ++i) {
            const ShellButtonDef& def = defs[i];
            const MenuItemDef* item = FindMenuItem(def.itemPath());
            QVERIFY(item);
            if (item->isSubmenu() || !Openers::isRegistered(item->targetKey()))
                continue;
            const int withheld = ownCode ? def.code : item->code;
            // a road whose two codes are one is walked by the own-code row
            if (withheld == 0 || (!ownCode && item->code == def.code))
                continue;
            TFrmMain* w = windowWithout({withheld});
            QWidget* button = nullptr;
            if (kind == QLatin1String("page")) {
                int n = 0, index = 0;
                for (const ShellButtonDef& other : PageButtons()) {
                    if (other.page == def.page)
                        ++n;
                    if (&other == &def)
                        index = n;
                }
                w->PageMain->setCurrentIndex(def.page);
                button = w->findChild<TBtnImage*>(QStringLiteral("BtnPage%1_%2").arg(def.page).arg(index));
            } else if (kind == QLatin1String("top")) {
                button = w->BtnTop[size_t(i)];
            } else if (kind == QLatin1String("shortcut")) {
                button = w->findChild<QToolButton*>(QStringLiteral("TBShortcut%1").arg(i + 1));
            } else {
                w->PageMain->setCurrentIndex(def.page);
                w->BuildQuickToolbar();
                for (QToolButton* quick : w->TBPr)
                    if (quick->isVisible() && quick->text() == def.captionText())
                        button = quick;
            }
            const QString what = kind + QLatin1Char(' ') + def.captionText() + QLatin1Char(' ') + QString::number(withheld);
            QVERIFY2(button, qPrintable(what));
            QVERIFY2(!enabled(button), qPrintable(what));
            MessageRecorder messages;
            QVERIFY2(!RunMenuItem(*item, def.code), qPrintable(what));
            QCOMPARE(w->RzPageControl1->count(), 1);
            ++walked;
        }
        QVERIFY(walked > 0);
    }

    // A dashboard's [查看] link acts as its reminder list's item: with the
    // list's right withheld (the row's own right held) it is off.
    void dashboardLinksAskForTheListsRight()
    {
        int walked = 0;
        for (int r = 1; r <= DashboardRowCount; ++r) {
            const MenuItemDef* item = FindMenuItem(QString::fromUtf8(DashboardRow(r).menuPath));
            QVERIFY(item);
            if (item->code == 0 || !Openers::isRegistered(item->targetKey()))
                continue;
            TFrmMain* w = windowWithout({item->code});
            QVERIFY2(!w->Chakan[size_t(r - 1)]->isEnabled(), qPrintable(item->pathText()));
            ++walked;
        }
        QVERIFY(walked > 0);
    }
};

VELMORA_TEST_MAIN(TestRoadRights)

#include "tst_road_rights.moc"
