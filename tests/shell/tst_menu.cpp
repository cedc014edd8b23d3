/*
 * Exercises the main window's menu, module pages, navigation column and top, quick and shortcut
 * buttons against a test database, and checks the static item tables directly. Tests that need a
 * window get it from newWindow, which logs in, sets the rights list and only then builds the
 * window, so openers for the targets under test are registered before that call. A MessageRecorder
 * answers and records message boxes, while the launcher and clock doubles keep desktop programs
 * and the system time untouched. The session, launcher and clock last for the whole run; cleanup
 * destroys the window and resets the shared launcher and openers between tests.
 */
#include "masterdata/Registrations.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/DesktopTools.h"
#include "platform/system/SystemInfo.h"
#include "masterdata/UntXuhaoNo.h"
#include "shell/DataBackup.h"
#include "shell/FunctionIcons.h"
#include "shell/MainShell.h"
#include "shell/MenuItems.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/TBtnImage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// Small docked form that tests register under a target key to turn an unbuilt target into a built
// one. Its caption is what sharedTargetsBringOneTab reads back as the tab text.
class StubForm : public ModuleForm
{
    Q_OBJECT
public:
    explicit StubForm(QWidget* parent = nullptr) : ModuleForm(parent)
    {
        setCaption(QStringLiteral("测试窗体"));
        // The label is parented to the form, so Qt deletes it together with the form.
        new QLabel(QStringLiteral("内容"), this);
    }
};
// A second class, so that guardedItems can register two keys that open forms of different types.
class StubForm2 : public StubForm
{
    Q_OBJECT
public:
    using StubForm::StubForm;
};

// Launcher double that starts nothing. Tests fill installed to decide which programs exist, then
// read started and opened to see what was asked for.
class RecordingLauncher : public DesktopLauncher
{
public:
    QStringList installed;
    QStringList started;
    QList<QUrl> opened;
    QString findProgram(const QString& name) override
    {
        // A listed name resolves to a fixed path, so kcalc gives /usr/bin/kcalc; an unlisted one
        // gives an empty string, which means not found.
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    }
    bool startDetached(const QString& program, const QStringList&) override
    {
        // Only the program is recorded. The arguments are dropped, so a test cannot check them
        // through this class.
        started << program;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        // Reporting failure after recording the URL sends the notepad fallback on to its message,
        // which desktopTools counts.
        return false;
    }
};

// Clock double that reports success without changing the system time.
class NoClock : public ClockSetter
{
public:
    // Nothing resets this counter between tests, and everyEnabledActionRuns expects it to be
    // exactly 1. A test that runs earlier and triggers the time sync would break that check.
    int calls = 0;
    bool setSystemTimeUtc(const QDateTime&, QString*) override
    {
        ++calls;
        return true;
    }
};

// Builds a rights list with one entry per code, each enclosed in commas: rights({600000, 600100})
// gives ",600000," and ",600100,".
QStringList rights(std::initializer_list<int> codes)
{
    QStringList list;
    for (int code : codes)
        list << QStringLiteral(",%1,").arg(code);
    return list;
}
} // namespace

class TestMenu : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these four by name. initTestCase and cleanupTestCase run once, while init and
    // cleanup run around each test function and, for data-driven tests, around each row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void itemTableCounts();
    void itemCodes_data();
    void itemCodes();
    void everyButtonActsAsAnItem();
    void sharedTargetsBringOneTab();
    void menuBarHoldsFifteenMenus();
    void unbuiltTargetsDisabled();
    void noModuleRights_data();
    void noModuleRights();
    void hiddenSubmenuHidesItsItems();
    void firstPageAndNavigationStack_data();
    void firstPageAndNavigationStack();
    void topSlotsCloseUp();
    void quickButtons();
    void guardedItems_data();
    void guardedItems();
    void productionMaterialsDropsItsItems();
    void desktopTools();
    void resetAllGridLayouts_data();
    void resetAllGridLayouts();
    void everyEnabledActionRuns();
    void pagePicturesTellFunctionsApart();
    void tabsAndMenuCarryPictures();
    void everyNavigationButtonReachable();
    void numberingOpensCentredOverTheWindow();

private:
    // The returned pointer is owned by m_main and is valid until the next newWindow call, an
    // m_main.reset() or cleanup. The window is already shown.
    TFrmMain* newWindow(const QStringList& userRights, bool master = false);

    // Declared before m_main so that, with members destroyed in reverse order, the session
    // outlives the window.
    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<TFrmMain> m_main;
    RecordingLauncher m_launcher;
    NoClock m_clock;
};

// A failed check here makes Qt Test skip the test functions, so a missing database shows up once
// instead of in each test.
void TestMenu::initTestCase()
{
    m_session = std::make_unique<TestSession>();
    QVERIFY2(m_session->database().isValid(), qPrintable(m_session->database().error()));
    // OPER1 is the ordinary operator newWindow logs in when master is false; the tests then give
    // it exactly the rights they need.
    QVERIFY(m_session->addOperator(QStringLiteral("OPER1"), QStringLiteral("操作员一"), QStringLiteral("x")));
    RegisterShellTargets();
    RegisterMasterdataTargets();
    // The launcher and clock are members of this object and are handed over by address, so
    // cleanupTestCase has to take them out again before the object is destroyed.
    DesktopLauncher::replace(&m_launcher);
    ClockSetter::replace(&m_clock);
    // The backup's file question is answered with no file.
    SetBackupPathProvider([](const QString&) { return QString(); });
}

void TestMenu::cleanupTestCase()
{
    DesktopLauncher::replace(nullptr);
    ClockSetter::replace(nullptr);
}

void TestMenu::init()
{
    // The data module is shared by the whole run, so this parameter is set afresh for each test.
    // Parameters 35 and 48 are not reset here; the tests that depend on them set them themselves.
    m_session->dm().SysParams[1] = 0;
}

// Qt Test also calls this after a failed test, so state left by an early return is still cleared.
void TestMenu::cleanup()
{
    // The window goes first, while the openers its actions refer to are still registered.
    m_main.reset();
    // These keys are unregistered after each test, whether or not that test registered them. A
    // test that registers a new key has to add it here, or the stub form stays registered for the
    // tests that follow.
    for (const char* key : {"TFrmInStoreInfo", "TFrmCarDeliveryCheck", "TFrmFixDataCheck", "TFrmDeliverySearch",
                            "TFrmMadeBeiLiao", "TFrmFixedSum"})
        Openers::unregister(QString::fromLatin1(key));
    m_launcher.installed.clear();
    m_launcher.started.clear();
    // New text files the notepad fallback made.
    for (const QUrl& url : std::as_const(m_launcher.opened))
        if (url.toLocalFile().endsWith(QStringLiteral(".txt")))
            QFile::remove(url.toLocalFile());
    // Cleared only after the loop above, which needs the recorded paths to find the files to
    // delete.
    m_launcher.opened.clear();
}

// Logs in as ADMIN or OPER1, replaces the rights list and builds the window, in that order, so the
// window is constructed with exactly the rights passed in.
TFrmMain* TestMenu::newWindow(const QStringList& userRights, bool master)
{
    // QVERIFY returns without a value and cannot be used in a function that returns a pointer, so
    // a failed login aborts the run with qFatal.
    if (!m_session->loginAs(master ? QStringLiteral("ADMIN") : QStringLiteral("OPER1")))
        qFatal("login state could not be filled");
    m_session->dm().UserRights = userRights;
    // The new window is constructed before the assignment destroys the old one. Tests that build a
    // second window therefore call m_main.reset() first, so that two main windows never exist at
    // once.
    m_main = std::make_unique<TFrmMain>();
    // everyNavigationButtonReachable relies on this exact size, at which the navigation column has
    // to scroll.
    m_main->resize(1005, 630);
    m_main->show();
    return m_main.get();
}

void TestMenu::itemTableCounts()
{
    const QStringList order = {
        QStringLiteral("基础设置"), QStringLiteral("采购管理"), QStringLiteral("生产管理"), QStringLiteral("销售管理"),
        QStringLiteral("库房管理"), QStringLiteral("送货管理"), QStringLiteral("安装售后"), QStringLiteral("客户管理"),
        QStringLiteral("账务管理"), QStringLiteral("资产管理"), QStringLiteral("车辆管理"), QStringLiteral("企业管理"),
        QStringLiteral("决策报表"), QStringLiteral("提醒管理"), QStringLiteral("帮助中心")};
    // Items below each top-level menu, submenus included.
    const QList<int> expected = {17, 19, 42, 30, 16, 13, 35, 19, 28, 14, 19, 16, 47, 38, 6};
    QStringList tops;
    QMap<QString, int> counts;
    QSet<QString> paths;
    for (const MenuItemDef& item : MainMenuItems()) {
        const QString path = item.pathText();
        // FindMenuItem looks items up by path, so a duplicate path would leave one of the two
        // items out of reach.
        QVERIFY2(!paths.contains(path), qPrintable(path));
        paths.insert(path);
        if (item.isTopLevel()) {
            tops << path;
            QVERIFY(item.isSubmenu());
            continue;
        }
        // Every item sits below a submenu listed before it.
        const QString parent = path.section(QLatin1Char('/'), 0, -2);
        // Cutting the last part gives the parent, so "采购管理/付款管理/付款单" belongs to "采购管理/付款管理".
        // FindMenuItem finds it anywhere in the table; paths.contains also proves that it came
        // earlier.
        const MenuItemDef* parentItem = FindMenuItem(parent);
        QVERIFY2(parentItem && parentItem->isSubmenu() && paths.contains(parent), qPrintable(path));
        // Counted under the first path part at any depth, so "采购管理/付款管理/付款单" and its submenu
        // "采购管理/付款管理" each add one to "采购管理".
        ++counts[path.section(QLatin1Char('/'), 0, 0)];
    }
    QCOMPARE(tops, order);
    // counts.value gives 0 for a menu without items, so an emptied menu is reported as a wrong
    // count under its own name.
    for (int i = 0; i < order.size(); ++i)
        QVERIFY2(counts.value(order[i]) == expected[i],
                 qPrintable(order[i] + QStringLiteral(": %1").arg(counts.value(order[i]))));
}

void TestMenu::itemCodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("args");
    // The path doubles as the row's tag, so a failure names the menu item. Arguments are written
    // joined by "|" and default to none.
    const auto row = [](const char* path, int code, const char* target, const char* args = "") {
        QTest::newRow(path) << QString::fromUtf8(path) << code << QString::fromUtf8(target) << QString::fromUtf8(args);
    };
    // A submenu has no target of its own, so its expected key is empty.
    row("基础设置", 0, "");
    row("基础设置/序号设置", 102040, "ShowNumbering");
    // This item and 同步时间 carry code 0, and noModuleRights expects both to be shown to an operator
    // who holds no rights at all.
    row("基础设置/修改密码", 0, "Tfrm_changepwd");
    row("基础设置/数据备份", 101020, "DataBackup");
    row("基础设置/其他更多/同步时间", 0, "SyncClock");
    row("采购管理", 600000, "");
    // Four arguments, the third of them empty: -1, 11, nothing and 0. The empty one has to be
    // kept, or the 0 would move up a place.
    row("采购管理/付款管理/付款单", 600900, "ShowPurchasePayment", "-1|11||0");
    row("生产管理/生产入库/半成品入库", 202000, "ShowProductionReceipt", "-1|半成品");
    row("生产管理/生产报表/生产周报", 202705, "TFrmMadeWeeks");
    row("生产管理/生产设置/安全巡检项目", 0, "TFrmMadeSafeClass");
    row("销售管理/销售单", 700400, "TFrmSellOut");
    row("库房管理/调价单", 801000, "TFrmStoreTiaojiaInfo");
    row("库房管理/库房设置/库房设置", 801300, "ShowStores", "2");
    row("送货管理/配送审批", 900100, "TFrmCarDeliveryCheck");
    row("安装售后/安装单", 150200, "OpenInstallOrder", "-1|||0");
    row("安装售后/更多功能/导入数据", 151500, "ShowImportSetup", "FixRepInfo|安装售后导入|0");
    row("客户管理/投诉处理", 200500, "TFrmKefuToushu");
    row("客户管理/积分兑换", 300400, "ShowTopUp", "0|2");
    row("账务管理/现金银行", 102080, "TFrmCanshuInit");
    row("资产管理/设备日常/设备租借", 911000, "TFrmFixedZujie");
    row("车辆管理/车辆统计/内用统计", 401002, "TFrmSelfCarSum");
    row("企业管理/组织结构/企业信息", 103010, "TFrmsys");
    row("决策报表/账务报表", 500000, "");
    row("决策报表/账务报表/账务余额表", 0, "TFrmZhangwuYuE");
    row("决策报表/安装售后/效率分析", 151308, "TFrmWorkXiaolvSum");
    row("提醒管理/收付款/需分包付款", 920405, "TFrmFixFenbaoNoFkTs");
    row("提醒管理/回访提醒/安装售后未回访", 0, "TFrmFixRepInfoHFListTs");
    row("帮助中心/初始化列", 0, "ResetAllGridLayouts");
}

void TestMenu::itemCodes()
{
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, target);
    QFETCH(QString, args);
    const MenuItemDef* item = FindMenuItem(path);
    // An unknown path gives a null pointer, so this check has to come before the item is used.
    QVERIFY(item);
    QCOMPARE(item->code, code);
    QCOMPARE(item->targetKey(), target);
    // Joining compares the arguments in order and in one go, but an empty text stands both for no
    // arguments and for a single empty one.
    QCOMPARE(item->arguments().join(QLatin1Char('|')), args);
}

void TestMenu::everyButtonActsAsAnItem()
{
    for (auto table : {PageButtons(), QuickButtons(), TopButtons(), ShortcutButtons()})
        for (const ShellButtonDef& def : table)
            QVERIFY2(FindMenuItem(def.itemPath()), qPrintable(def.itemPath()));
    // Buttons keep their own codes where they differ from the item's.
    const auto codeOf = [](std::span<const ShellButtonDef> table, int page, const char* caption) {
        // Page and caption together pick the button. When none matches, the result is -1, so a
        // renamed or moved button fails the comparison instead of passing unnoticed.
        for (const ShellButtonDef& def : table)
            if (def.page == page && def.captionText() == QString::fromUtf8(caption))
                return def.code;
        return -1;
    };
    QCOMPARE(codeOf(PageButtons(), 11, "系统配置"), 102050);
    QCOMPARE(codeOf(PageButtons(), 6, "回访跟踪"), 300400);
    QCOMPARE(codeOf(PageButtons(), 2, "生产材料"), 800600);
    QCOMPARE(codeOf(ShortcutButtons(), 0, "客户档案"), 102030);
}

void TestMenu::sharedTargetsBringOneTab()
{
    QCOMPARE(FindMenuItem(QStringLiteral("库房管理/其他入库单"))->targetKey(),
             FindMenuItem(QStringLiteral("安装售后/材料管理/其他入库"))->targetKey());
    QCOMPARE(FindMenuItem(QStringLiteral("资产管理/资产分析"))->targetKey(),
             FindMenuItem(QStringLiteral("决策报表/资产统计"))->targetKey());

    // Registered before the window is built, so that both menu items for this target come up
    // enabled.
    Openers::registerDocked<StubForm>(QStringLiteral("TFrmInStoreInfo"));
    TFrmMain* w = newWindow({}, true);
    MessageRecorder messages;
    QAction* store = MainMenuAction(w, QStringLiteral("库房管理/其他入库单"));
    QAction* install = MainMenuAction(w, QStringLiteral("安装售后/材料管理/其他入库"));
    QVERIFY(store->isEnabled() && install->isEnabled());
    store->trigger();
    // Two, because a fresh window already has its fixed first tab at index 0.
    QCOMPARE(w->RzPageControl1->count(), 2);
    // Going back to the first tab makes the later check meaningful: index 1 can be current again
    // only if the second item brought the existing tab forward.
    w->RzPageControl1->setCurrentIndex(0);
    install->trigger();
    QCOMPARE(w->RzPageControl1->count(), 2);
    QCOMPARE(w->RzPageControl1->currentIndex(), 1);
    QCOMPARE(w->RzPageControl1->tabText(1), QStringLiteral("测试窗体"));
}

void TestMenu::menuBarHoldsFifteenMenus()
{
    TFrmMain* w = newWindow({}, true);
    QStringList titles;
    for (QAction* a : w->MainMenu1->actions())
        if (a->isVisible())
            titles << a->text();
    QCOMPARE(titles.size(), 15);
    QCOMPARE(titles.first(), QStringLiteral("基础设置"));
    QCOMPARE(titles.last(), QStringLiteral("帮助中心"));
    // 隐藏导航 is the window's own check item.
    QCOMPARE(MainMenuAction(w, QStringLiteral("帮助中心/隐藏导航")), w->ActHideNav);
}

void TestMenu::unbuiltTargetsDisabled()
{
    TFrmMain* w = newWindow({}, true);
    QAction* sale = MainMenuAction(w, QStringLiteral("销售管理/销售单"));
    // An item without an opener stays visible and is only greyed out; hiding is what happens when
    // the right is missing, as noModuleRights checks.
    QVERIFY(MenuItemShown(sale));
    QVERIFY(!sale->isEnabled());
    QCOMPARE(sale->text(), QStringLiteral("销售单"));
    QVERIFY(!MainMenuAction(w, QStringLiteral("销售管理/销售单"))->isEnabled());
    QVERIFY(MainMenuAction(w, QStringLiteral("基础设置/数据备份"))->isEnabled());
    QVERIFY(MainMenuAction(w, QStringLiteral("基础设置/序号设置"))->isEnabled());
    QVERIFY(MainMenuAction(w, QStringLiteral("基础设置/其他更多/同步时间"))->isEnabled());
    // Page, top and shortcut buttons of unbuilt targets are off even for the master operator.
    auto* pageButton = w->findChild<TBtnImage*>(QStringLiteral("BtnPage3_3"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("LabPage3_3"))->text(), QStringLiteral("销售开单"));
    QVERIFY(!pageButton->PEnable());
    QVERIFY(w->BtnTop[3]->isVisibleTo(w) && !w->BtnTop[3]->PEnable());
    QVERIFY(w->BtnTop[8]->PEnable());  // help
    QVERIFY(w->BtnTop[9]->PEnable());  // exit
    QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("TBShortcut1"))->isEnabled());
}

void TestMenu::noModuleRights_data()
{
    QTest::addColumn<QStringList>("userRights");
    QTest::addColumn<int>("page");
    // The page column is the page index expected to open first: 11 without any rights, and 0 once
    // the reminder right 920000 is held.
    QTest::newRow("nothing") << QStringList() << 11;
    QTest::newRow("reminders") << rights({920000}) << 0;
}

// An operator without module rights still gets the system page and the menus 基础设置 and 帮助中心; the
// reminder right adds one page and one menu in front of or between them.
void TestMenu::noModuleRights()
{
    QFETCH(QStringList, userRights);
    QFETCH(int, page);
    TFrmMain* w = newWindow(userRights);
    QStringList shownPages;
    // Captions are collected in ModulePages order, so the comparison below checks the order of the
    // pages as well as which are shown.
    for (const ModulePageDef& def : ModulePages())
        if (w->NavButtons[def.index]->isVisibleTo(w))
            shownPages << QString::fromUtf8(def.caption);
    QStringList expected;
    if (page == 0)
        expected << QStringLiteral("信息提示");
    expected << QStringLiteral("系统维护");
    QCOMPARE(shownPages, expected);
    QCOMPARE(w->PageMain->currentIndex(), page);
    QVERIFY(!w->NavButtons[page]->PEnable());  // the mark of the current page
    // In the first row page 11 is itself the current page, so its button is off; in the reminder
    // row it is a page to switch to, so its button is on.
    QVERIFY(w->NavButtons[11]->PEnable() == (page != 11));
    QVERIFY(!w->PanelQuick->isVisibleTo(w));

    QStringList menus;
    for (QAction* a : w->MainMenu1->actions())
        if (a->isVisible())
            menus << a->text();
    QStringList expectedMenus = {QStringLiteral("基础设置")};
    if (page == 0)
        expectedMenus << QStringLiteral("提醒管理");
    expectedMenus << QStringLiteral("帮助中心");
    QCOMPARE(menus, expectedMenus);
    QVERIFY(MenuItemShown(MainMenuAction(w, QStringLiteral("基础设置/修改密码"))));
    QVERIFY(MenuItemShown(MainMenuAction(w, QStringLiteral("基础设置/其他更多/同步时间"))));
    QVERIFY(MenuItemShown(MainMenuAction(w, QStringLiteral("帮助中心/计算器"))));
    QVERIFY(!MenuItemShown(MainMenuAction(w, QStringLiteral("基础设置/其他更多/操作日志"))));
    QVERIFY(!MenuItemShown(MainMenuAction(w, QStringLiteral("基础设置/权限分配"))));
    QVERIFY(!MenuItemShown(MainMenuAction(w, QStringLiteral("采购管理/采购入库"))));
    // The system page's buttons stay in place but are off.
    QVERIFY(!w->findChild<TBtnImage*>(QStringLiteral("BtnPage11_1"))->PEnable());
    QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("TBShortcut2"))->isEnabled());
    // Slots 0 to 7 need rights and vanish without them. Slots 8 and 9, help and exit, remain.
    for (int slot = 0; slot < 8; ++slot)
        QVERIFY(!w->BtnTop[slot]->isVisibleTo(w));
    QVERIFY(w->BtnTop[8]->isVisibleTo(w) && w->BtnTop[9]->isVisibleTo(w));
}

void TestMenu::hiddenSubmenuHidesItsItems()
{
    // 600100 held, but not its submenu's 601900.
    TFrmMain* w = newWindow(rights({600000, 600100, 600400, 200500, 300000}));
    QAction* plan = MainMenuAction(w, QStringLiteral("采购管理/采购计划/采购计划单"));
    // The action's own flag is still true, because the operator holds its right. Only
    // MenuItemShown also takes the hidden submenu above it into account, so visibility checks
    // should use that function.
    QVERIFY(plan->isVisible());
    QVERIFY(!MenuItemShown(plan));
    QVERIFY(!MenuItemShown(MainMenuAction(w, QStringLiteral("采购管理/采购计划"))));
    QVERIFY(MenuItemShown(MainMenuAction(w, QStringLiteral("采购管理/采购入库"))));
    QVERIFY(!MenuItemShown(MainMenuAction(w, QStringLiteral("采购管理/采购退货"))));
    // Complaints share 200500 with the production plan check.
    QVERIFY(MenuItemShown(MainMenuAction(w, QStringLiteral("客户管理/投诉处理"))));
    // Holding 200500 is not enough here: the production module's right 200000 is missing, while
    // the customer module's 300000 is held and lets the complaints item through.
    QVERIFY(!MenuItemShown(MainMenuAction(w, QStringLiteral("生产管理/生产计划/计划审核"))));
}

void TestMenu::firstPageAndNavigationStack_data()
{
    QTest::addColumn<QStringList>("userRights");
    QTest::addColumn<int>("page");
    QTest::newRow("production in purchasing's place") << rights({200000}) << 2;
    // Two modules are held and the page expected first is 9, not the company page 10.
    QTest::newRow("installation and company") << rights({150000, 103000}) << 9;
    QTest::newRow("reminders first") << rights({920000, 600000, 700000}) << 0;
}

void TestMenu::firstPageAndNavigationStack()
{
    QFETCH(QStringList, userRights);
    QFETCH(int, page);
    TFrmMain* w = newWindow(userRights);
    QCOMPARE(w->PageMain->currentIndex(), page);
    // The shown buttons stack from 8 px down in navigation order, 11 to 15 px apart.
    int expectedTop = 8;
    // Negative until the first shown button has been placed, which is how the loop tells the first
    // position from the later gaps.
    int previousBottom = -1;
    for (int index : NavigationOrder()) {
        TBtnImage* nav = w->NavButtons[index];
        // Hidden buttons are skipped without moving previousBottom, so space left open for one
        // would show up as a gap above 15 and fail.
        if (!nav->isVisibleTo(w))
            continue;
        if (previousBottom < 0) {
            QCOMPARE(nav->y(), expectedTop);
        } else {
            // Measured from the bottom edge of the last shown button: if that one ends at 68, the
            // next may start anywhere from 79 to 83.
            const int gap = nav->y() - previousBottom;
            QVERIFY2(gap >= 11 && gap <= 15, qPrintable(QString::number(gap)));
        }
        previousBottom = nav->y() + nav->height();
    }
}

void TestMenu::topSlotsCloseUp()
{
    TFrmMain* w = newWindow(rights({600400, 200700}));
    QVERIFY(w->BtnTop[0]->isVisibleTo(w));
    QVERIFY(!w->BtnTop[1]->isVisibleTo(w));
    QVERIFY(w->BtnTop[2]->isVisibleTo(w));
    // Slots are 70 apart, starting at 238. With slot 1 hidden, slot 2 moves up to 308 instead of
    // 378, and its label moves with it.
    QCOMPARE(w->BtnTop[0]->x(), 238);
    QCOMPARE(w->BtnTop[2]->x(), w->BtnTop[0]->x() + 70);
    QCOMPARE(w->LabTop[2]->x(), w->LabTop[0]->x() + 70);
    QVERIFY(!w->LabTop[1]->isVisibleTo(w));
    // Help and exit follow slot 8's computed place.
    QCOMPARE(w->BtnTop[7]->x(), w->BtnTop[2]->x() + 70);
    QCOMPARE(w->BtnTop[8]->x(), w->BtnTop[7]->x() + 70);
    QCOMPARE(w->BtnTop[9]->x(), w->BtnTop[8]->x() + 70);
    QCOMPARE(w->LabTop[9]->x(), w->LabTop[8]->x() + 70);
}

void TestMenu::quickButtons()
{
    Openers::registerDocked<StubForm>(QStringLiteral("TFrmDeliverySearch"));
    // 900000 opens the delivery page and 901100 covers only the second quick button, so one button
    // lacks its right and the other its opener.
    TFrmMain* w = newWindow(rights({900000, 901100}));
    QCOMPARE(w->PageMain->currentIndex(), 5);
    QVERIFY(w->PanelQuick->isVisibleTo(w));
    QCOMPARE(w->TBPr[0]->text(), QStringLiteral("配送查询"));
    QCOMPARE(w->TBPr[1]->text(), QStringLiteral("配送统计"));
    for (int i = 2; i < 8; ++i)
        QVERIFY(!w->TBPr[i]->isVisibleTo(w));
    // Built but not held: shown, off.
    QVERIFY(w->TBPr[0]->isVisibleTo(w) && !w->TBPr[0]->isEnabled());
    // Held but not built: off as well.
    QVERIFY(!w->TBPr[1]->isEnabled());

    // Destroys the first window before newWindow builds the second, since rights are given to a
    // window when it is built.
    m_main.reset();
    // 901000 turns on the button that was off before, and 103000 makes the company page available
    // for the switch further down.
    w = newWindow(rights({900000, 901000, 103000}));
    QVERIFY(w->TBPr[0]->isEnabled());
    MessageRecorder messages;
    QTest::mouseClick(w->TBPr[0], Qt::LeftButton);
    QCOMPARE(w->RzPageControl1->count(), 2);
    // Another page brings its own buttons; the company page has none.
    w->RzPageControl1->setCurrentIndex(0);
    QTest::mouseClick(w->NavButtons[10], Qt::LeftButton);
    QCOMPARE(w->PageMain->currentIndex(), 10);
    QVERIFY(!w->PanelQuick->isVisibleTo(w));
    QVERIFY(!w->NavButtons[10]->PEnable());
    // Leaving a page has to turn its navigation button back on, otherwise there would be no way to
    // return to it.
    QVERIFY(w->NavButtons[5]->PEnable());
}

void TestMenu::guardedItems_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QString delivery = QStringLiteral("送货管理/配送审批");
    const QString install = QStringLiteral("安装售后/安装分派/安装审批");
    const QString noDelivery = QStringLiteral("系统设置不需要配送审批，可以直接去派工..");
    const QString noInstall = QStringLiteral("系统设置不需要操作此流程！");
    // An empty button name means the item is triggered from the menu. Qt Test stores a plain
    // string literal as QString, so it fits these columns without a wrapper.
    QTest::newRow("delivery off") << delivery << "" << 35 << 0 << noDelivery << "提示";
    QTest::newRow("delivery off, page button") << delivery << "BtnPage5_1" << 35 << 0 << noDelivery << "提示";
    // An empty text means that no message is expected and the form has to open.
    QTest::newRow("delivery on") << delivery << "" << 35 << 1 << "" << "";
    QTest::newRow("install off") << install << "" << 48 << 0 << noInstall << "系统提示";
    QTest::newRow("install off, page button") << install << "BtnPage9_1" << 48 << 0 << noInstall << "系统提示";
    QTest::newRow("install on") << install << "BtnPage9_1" << 48 << 2 << "" << "";
}

void TestMenu::guardedItems()
{
    QFETCH(QString, path);
    QFETCH(QString, button);
    QFETCH(int, param);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, title);
    // Both targets get an opener, so the menu item and the page button are enabled and only the
    // system parameter decides the outcome.
    Openers::registerDocked<StubForm>(QStringLiteral("TFrmCarDeliveryCheck"));
    Openers::registerDocked<StubForm2>(QStringLiteral("TFrmFixDataCheck"));
    TFrmMain* w = newWindow({}, true);
    // Set after the window is built, so the test passes only if the parameter is read when the
    // item is triggered.
    m_session->dm().SysParams[param] = value;
    MessageRecorder messages;
    if (button.isEmpty())
        MainMenuAction(w, path)->trigger();
    else
        QTest::mouseClick(w->findChild<TBtnImage*>(button), Qt::LeftButton);
    if (text.isEmpty()) {
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(w->RzPageControl1->count(), 2);
    } else {
        // Compares the whole list, so a second message would fail as well. The tab count of 1
        // below shows that no form was opened after the notice.
        QCOMPARE(messages.texts(), QStringList{text});
        QCOMPARE(messages.last().title, title);
        QCOMPARE(messages.last().icon, MsgIcon::Information);
        QCOMPARE(w->RzPageControl1->count(), 1);
    }
}

void TestMenu::productionMaterialsDropsItsItems()
{
    Openers::registerDocked<StubForm>(QStringLiteral("TFrmMadeBeiLiao"));
    // The button's own code is 800600; each item asks for its own right as well.
    TFrmMain* w = newWindow(rights({200000, 800600, 200801}));
    auto* button = w->findChild<TBtnImage*>(QStringLiteral("BtnPage2_8"));
    QVERIFY(button->PEnable());
    // The click returns while the list is still open, so the button must show it without blocking;
    // a menu run with exec would hang the test here.
    QTest::mouseClick(button, Qt::LeftButton);
    auto* popup = w->findChild<QMenu*>(QStringLiteral("PopupSubmenu"));
    QVERIFY(popup);
    QStringList captions;
    for (QAction* a : popup->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("生产备料"), QStringLiteral("生产领料"),
                                    QStringLiteral("生产用料"), QStringLiteral("生产退料")}));
    QVERIFY(popup->actions()[0]->isEnabled());
    // Listed but off: the button's right shows the list, yet does not enable the items in it.
    QVERIFY(!popup->actions()[1]->isEnabled());
    popup->actions()[0]->trigger();
    QCOMPARE(w->RzPageControl1->count(), 2);
    popup->close();
}

void TestMenu::desktopTools()
{
    MessageRecorder messages;
    // xcalc is listed first but kcalc is expected to start, so the choice follows the calculator
    // target's own preference and not the order of this list.
    m_launcher.installed = {QStringLiteral("xcalc"), QStringLiteral("kcalc")};
    QVERIFY(Openers::open(QStringLiteral("Calculator")));
    QCOMPARE(m_launcher.started, QStringList{QStringLiteral("/usr/bin/kcalc")});
    QVERIFY(messages.messages().isEmpty());

    m_launcher.installed.clear();
    m_launcher.started.clear();
    // The result is still true when no calculator exists: it tells that the target has an opener,
    // and the missing program is reported by message instead.
    QVERIFY(Openers::open(QStringLiteral("Calculator")));
    QVERIFY(m_launcher.started.isEmpty());
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY(messages.last().text.contains(QStringLiteral("计算器")));
    QCOMPARE(messages.last().icon, MsgIcon::Information);

    // No editor: the desktop is asked to open a new text file; it cannot either.
    messages.clear();
    QVERIFY(Openers::open(QStringLiteral("Notepad")));
    QCOMPARE(m_launcher.opened.size(), 1);
    const QString note = m_launcher.opened.first().toLocalFile();
    QVERIFY(note.endsWith(QStringLiteral(".txt")));
    QCOMPARE(QFileInfo(note).size(), 0);
    // Each time a new file, never an earlier note.
    QVERIFY(Openers::open(QStringLiteral("Notepad")));
    QCOMPARE(m_launcher.opened.size(), 2);
    QVERIFY(m_launcher.opened.last().toLocalFile() != note);
    // One message for each of the two attempts, counted from the clear above.
    QCOMPARE(messages.messages().size(), 2);
    QVERIFY(messages.last().text.contains(QStringLiteral("文本编辑")));

    messages.clear();
    m_launcher.installed = {QStringLiteral("mousepad")};
    QVERIFY(Openers::open(QStringLiteral("Notepad")));
    // started was emptied earlier and the fallback starts no program, so the editor must be its
    // only entry.
    QCOMPARE(m_launcher.started, QStringList{QStringLiteral("/usr/bin/mousepad")});
    QVERIFY(messages.messages().isEmpty());

    // No help file beside the program.
    QVERIFY(Openers::open(QStringLiteral("QuickStart")));
    QVERIFY(messages.last().text.contains(QStringLiteral("rumen.chm")));
}

void TestMenu::resetAllGridLayouts_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << true << IDYES;
    QTest::newRow("no") << true << IDNO;
    QTest::newRow("no file") << false << IDYES;
}

void TestMenu::resetAllGridLayouts()
{
    QFETCH(bool, fileExists);
    QFETCH(int, answer);
    const QString path = GridLayoutFile();
    const QString content = QStringLiteral("[SellList]\nFieldName1=1,1,65,\n[SellList_sx]\nFieldName1=DanCode,单号,\n"
                                           "[Goods]\nFieldName1=1,0,80,\n");
    // An open grid keeps its columns and, once reset, stores nothing on closing.
    DataGrid grid;
    // This key is not among the sections written below, so anything the grid stored after the
    // reset would appear as a new section.
    grid.setLayoutKey(QStringLiteral("OpenList"));
    grid.setColumns({{QStringLiteral("Code"), QStringLiteral("编号"), 80, true}});
    grid.loadLayout();
    // Clears whatever is left from an earlier row or grid, so that the "no file" row really starts
    // without one.
    QFile::remove(path);
    if (fileExists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    MessageRecorder messages;
    // The answer is queued before the call, because the question is asked and answered inside it.
    messages.answerNext(answer);
    ResetAllGridLayouts();
    // Imitates closing the open grid after the reset. If it still wrote its columns, the sections
    // check would fail, and in the "no file" row a file would appear.
    if (answer == IDYES)
        grid.saveLayout();
    QCOMPARE(messages.messages().first().text, QStringLiteral("是否恢复默认显示列？"));
    QCOMPARE(messages.messages().first().title, QStringLiteral("提示"));
    QCOMPARE(messages.messages().first().buttons, MsgButtons::YesNo);
    if (answer == IDNO) {
        QCOMPARE(messages.messages().size(), 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // After No, the file must be unchanged to the last character and the open grid must not be
        // marked as reset.
        QCOMPARE(QString::fromUtf8(f.readAll()), content);
        QVERIFY(!grid.layoutWasReset());
        return;
    }
    QCOMPARE(messages.last().text, QStringLiteral("恢复成功！"));
    QCOMPARE(messages.last().title, QStringLiteral("提示"));
    QCOMPARE(messages.last().icon, MsgIcon::Information);
    // The reset neither creates nor deletes the file: an existing one stays but loses its three
    // sections, and a missing one stays missing while success is still reported.
    QCOMPARE(QFile::exists(path), fileExists);
    IniFile ini(path);
    ini.load();
    QVERIFY(ini.sections().isEmpty());
}

void TestMenu::everyEnabledActionRuns()
{
    TFrmMain* w = newWindow({}, true);
    m_session->dm().SysParams[35] = 0;
    m_session->dm().SysParams[48] = 0;
    MessageRecorder messages;
    int triggered = 0;
    // findChildren returns a finished list, so actions created while the loop runs are not
    // visited.
    for (QAction* action : w->findChildren<QAction*>()) {
        // Skips submenu titles, separators and disabled items. The MenuPath property separates the
        // main menu's items from other actions inside the window.
        if (action->menu() || action->isSeparator() || !action->isEnabled()
            || action->property("MenuPath").toString().isEmpty())
            continue;
        // Every question is answered No, so the window stays.
        for (int i = 0; i < 3; ++i)
            messages.answerNext(IDNO);
        // Windows and tabs are noted before each trigger, so that only those opened by this action
        // are checked afterwards.
        const QWidgetList tops = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(tops.cbegin(), tops.cend());
        const int tabs = w->RzPageControl1->count();
        action->trigger();
        ++triggered;
        // Lets queued work and newly shown windows take effect before they are examined.
        QApplication::processEvents();
        const QString what = action->property("MenuPath").toString();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (before.contains(top) || !top->isVisible() || qobject_cast<QMenu*>(top))
                continue;
            // A new window without any child widgets counts as a failure, since it would be an
            // empty frame.
            QVERIFY2(!top->findChildren<QWidget*>().isEmpty(), qPrintable(what));
            // Closed at once so it does not stay open over the following actions. Tabs are left
            // open, which is why their count is read again in each round.
            top->close();
        }
        for (int i = tabs; i < w->RzPageControl1->count(); ++i)
            QVERIFY2(w->RzPageControl1->sheetAt(i) && w->RzPageControl1->sheetAt(i)->DockedForm(), qPrintable(what));
        QVERIFY2(w->isVisible(), qPrintable(what));
    }
    QApplication::processEvents();
    // Clock, help, calculator, notepad, hide navigation, layouts, exit, numbering.
    QVERIFY2(triggered >= 8, qPrintable(QString::number(triggered)));
    // Exactly one of the triggered actions may set the clock.
    QCOMPARE(m_clock.calls, 1);
}

// No two buttons of a module page share a picture; each page's functions
// have their own theme icon.
void TestMenu::pagePicturesTellFunctionsApart()
{
    // Names only have to differ within one page; the same icon may be used on different pages.
    QHash<int, QSet<QString>> iconsByPage;
    for (const ShellButtonDef& def : PageButtons()) {
        const MenuItemDef* item = FindMenuItem(def.itemPath());
        QVERIFY(item);
        const QString name = FunctionIconName(FunctionKey(*item));
        QVERIFY2(!name.isEmpty(), qPrintable(def.captionText()));
        QVERIFY2(!iconsByPage[def.page].contains(name), qPrintable(def.captionText() + QLatin1Char(' ') + name));
        iconsByPage[def.page].insert(name);
    }
    // The name checks above work without an icon theme, but the pixel comparison below needs real
    // pictures and is skipped otherwise.
    if (FunctionIcon(QStringLiteral("TFrmSellOut")).isNull())
        QSKIP("the icon theme is not installed");
    TFrmMain* w = newWindow({}, true);
    QSet<QByteArray> pictures;
    int buttons = 0;
    for (TBtnImage* button : w->PagePanels[3]->findChildren<TBtnImage*>()) {
        const QImage image = button->XLeavePicture().toImage();
        // The raw pixels serve as the set's key, so equal pictures collapse into one entry. This
        // QByteArray constructor copies the data, which matters because the image is gone after
        // this round.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        ++buttons;
    }
    QCOMPARE(buttons, 9);
    QCOMPARE(pictures.size(), buttons);
}

void TestMenu::tabsAndMenuCarryPictures()
{
    if (FunctionIcon(QStringLiteral("TFrmSellOut")).isNull())
        QSKIP("the icon theme is not installed");
    // Written to the database before the window is built, since the pictures are decided by then.
    // The first tab has its icon with either value.
    QVERIFY(m_session->database().exec("update Sysbase set ValueInt = 0 where SysID = 5"));
    TFrmMain* w = newWindow({}, true);
    QVERIFY(!w->RzPageControl1->tabIcon(0).isNull());
    QAction* numbering = MainMenuAction(w, QStringLiteral("基础设置/序号设置"));
    QVERIFY(numbering);
    QVERIFY(numbering->icon().isNull());
    // The old window is destroyed before the parameter changes, so only the next one is built with
    // the new value.
    m_main.reset();
    // Parameter 5 switches the menu's item pictures on.
    QVERIFY(m_session->database().exec("update Sysbase set ValueInt = 1 where SysID = 5"));
    w = newWindow({}, true);
    // This item has no opener and is greyed out, yet it carries its picture too.
    QVERIFY(!MainMenuAction(w, QStringLiteral("销售管理/销售单"))->icon().isNull());
    QVERIFY(!MainMenuAction(w, QStringLiteral("基础设置/退出系统"))->icon().isNull());
    // Put back because the database is shared with the tests that run later.
    QVERIFY(m_session->database().exec("update Sysbase set ValueInt = 0 where SysID = 5"));
}

// At the design size the navigation column scrolls to its last button.
void TestMenu::everyNavigationButtonReachable()
{
    TFrmMain* w = newWindow({}, true);
    QCOMPARE(w->size(), QSize(1005, 630));
    QScrollArea* column = w->ScrollNav;
    for (int index : NavigationOrder()) {
        TBtnImage* nav = w->NavButtons[index];
        QVERIFY(nav->isVisibleTo(w));
        // Margins of 0 scroll just far enough to show the button, without extra space around it.
        column->ensureWidgetVisible(nav, 0, 0);
        QApplication::processEvents();
        // The button's rectangle is converted to viewport coordinates, where it must fit
        // completely; a partly cut button fails.
        const QRect inViewport(nav->mapTo(column->viewport(), QPoint(0, 0)), nav->size());
        QVERIFY2(column->viewport()->rect().contains(inViewport),
                 qPrintable(QString::number(index)));
    }
    // Shows that the column really needs scrolling at this size; if everything fitted, the loop
    // above would prove nothing.
    QVERIFY(column->verticalScrollBar()->maximum() > 0);
}

void TestMenu::numberingOpensCentredOverTheWindow()
{
    TFrmMain* w = newWindow({}, true);
    // Moved away from its initial place, so that the form has to follow the window's position to
    // pass.
    w->move(40, 30);
    // The call returns while the form is still open, although the form is modal, so it can be
    // examined here.
    ShowNumbering();
    TfrmXuhaoNo* form = w->findChild<TfrmXuhaoNo*>();
    QVERIFY(form);
    QCOMPARE(form->parentWidget(), w);
    // The form has the main window as its parent and must still be a window of its own, not a
    // widget embedded in it.
    QVERIFY(form->isWindow());
    QVERIFY(form->isModal());
    const QPoint offset = form->frameGeometry().center() - w->frameGeometry().center();
    // Allows for rounding when centring: an offset of 1,1 passes and one of 2,1 does not.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    form->close();
}

// The classes with Q_OBJECT are defined in this .cpp, so the moc output has to be included below;
// without it their meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
