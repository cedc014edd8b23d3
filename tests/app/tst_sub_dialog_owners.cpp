// An order form opened from its list is a window of its own, not modal;
// every dialog it opens belongs to it, whichever routine opens the dialog
// and however that routine was registered, so that the window manager gives
// the front back to the order form when the dialog closes and the form
// does not sink behind the main window.  A dialog given no owner opens over
// the active window, so the walk is made twice: once with the order form
// active, as after a click, and once with another window active, where only
// a dialog really given to the order form leads to it.

#include "app/EveryTarget.h"
#include "service/ServiceOrderList.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/WindowPlacement.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {
// The menu a button pops up, if it has one.
QMenu* menuOf(QAbstractButton* button)
{
    if (auto* push = qobject_cast<QPushButton*>(button))
        return push->menu();
    if (auto* tool = qobject_cast<QToolButton*>(button))
        return tool->menu();
    return nullptr;
}
} // namespace

class TestSubDialogOwners : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    QWidget main;
    QWidget elsewhere;  // a window of its own, active while the order form opens its dialogs

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        // one order of each kind, done, with a technician to message
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, C_addtel, UserClass) "
                              "values ('JS1', '张工', '13900000000', 128)"));
        for (const int kind : {0, 1}) {
            const QVariant fixNum = session->value(
                "insert into FixRepInfo (FixCode, FixType, UserName, MobilePhone, DJMoneys, PaidanDate, WangongDate) "
                "values (?, ?, '林晓', '13800000000', 300, localtimestamp, localtimestamp) returning FixNum",
                {QStringLiteral("OWN-%1").arg(kind), kind});
            QVERIFY(session->exec("insert into FixRepInfo_Penson (FixNum, C_code) values (?, 'JS1')", {fixNum}));
        }
        main.setWindowTitle(QStringLiteral("主窗口"));
        main.setGeometry(0, 0, 1000, 700);
        main.show();
        SetMainWindow(&main);
        elsewhere.setWindowTitle(QStringLiteral("另一个窗口"));
        elsewhere.setGeometry(100, 100, 300, 200);
        elsewhere.show();
    }
    void cleanupTestCase()
    {
        SetMainWindow(nullptr);
        session.reset();
    }

    // The roads measured: 外包管理, 材料申请 and 服务回访 of an order form
    // opened from its list.
    void everySubDialogBelongsToTheOrderForm_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("otherActive");
        QTest::newRow("安装单 from 安装信息查询") << "TFrmFixRepInfoChaXunAz" << "OWN-0" << false;
        QTest::newRow("售后单 from 安装售后查询") << "TFrmFixRepInfoChaXun" << "OWN-1" << false;
        QTest::newRow("安装单, another window active") << "TFrmFixRepInfoChaXunAz" << "OWN-0" << true;
        QTest::newRow("售后单, another window active") << "TFrmFixRepInfoChaXun" << "OWN-1" << true;
    }
    // Every button and menu item of the order form but those that save,
    // delete, print, browse or close it: each window it opens (and the
    // windows those open in turn) leads to the order form, not to the
    // window active when it opened, nor to none.
    void everySubDialogBelongsToTheOrderForm()
    {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(bool, otherActive);
        QPointer<TFrmServiceOrderList> orders;
        FormDriver::openDockedFormsAsWindows([&orders](QWidget* w) { orders = qobject_cast<TFrmServiceOrderList*>(w); });
        QVERIFY(Openers::open(list));
        QVERIFY(orders);
        QVERIFY(FormDriver::click(orders, QStringLiteral("BtnQuery")));
        const qsizetype row = FormDriver::columnTexts(orders->DBGrid1, QStringLiteral("FixCode")).indexOf(code);
        QVERIFY(row >= 0);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        FormDriver::doubleClickRow(orders->DBGrid1, int(row));
        QPointer<QWidget> form;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible())
                form = w;
        QVERIFY(form);
        QVERIFY(!form->isModal());
        QVERIFY(QTest::qWaitForWindowActive(form));

        MessageRecorder messages;
        messages.answerNext(IDNO);
        WindowWalker walker(messages);
        walker.closeOthersWhileVisiting();
        QStringList failures;
        QStringList opened;  // the triggers that opened a window
        QString trigger;
        // the click makes the form the active window; the other rows make
        // another one active instead, which a dialog without an owner would
        // open over
        QWidget* const active = otherActive ? &elsewhere : form.data();
        const auto activate = [&] {
            QApplication::setActiveWindow(active);
            if (const QWidget* now = QApplication::activeWindow(); now != active)
                failures << QStringLiteral("%1 clicked with %2 active, not %3")
                                .arg(trigger, now ? now->windowTitle() : QStringLiteral("no window"),
                                     active->windowTitle());
        };
        const WindowWalker::Visit visit = [&](QWidget* dialog) {
            opened << trigger;
            QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            while (owner && owner != form)
                owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
            if (!owner)
                failures << QStringLiteral("%1 opens %2, owned by %3")
                                .arg(trigger, dialog->windowTitle(),
                                     dialog->parentWidget() ? dialog->parentWidget()->window()->windowTitle()
                                                            : QStringLiteral("nothing"));
        };
        const QStringList passedBy{QStringLiteral("BtnSave"),  QStringLiteral("BtnDelete"), QStringLiteral("BtnClose"),
                                   QStringLiteral("BtnPrior"), QStringLiteral("BtnNext"),   QStringLiteral("BtnNewMenu"),
                                   QStringLiteral("BtnPrint")};
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            if (!form || !b->isVisibleTo(form) || !b->isEnabled() || b->objectName().isEmpty() ||
                passedBy.contains(b->objectName()))
                continue;
            if (QMenu* menu = menuOf(b)) {
                for (QAction* a : menu->actions()) {
                    trigger = a->text();
                    if (a->isEnabled() && form) {
                        activate();
                        walker.triggerLooking(a, visit);
                        walker.look(visit);
                    }
                }
                continue;
            }
            trigger = b->text();
            activate();
            walker.clickLooking(b, visit);
            walker.look(visit);  // a window shown without a loop of its own
        }
        QVERIFY(form);
        for (const QString& road : {QStringLiteral("外包管理"), QStringLiteral("材料申请"), QStringLiteral("服务回访")})
            QVERIFY2(opened.contains(road), qPrintable(road + QStringLiteral(" opened no window")));
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), "dialogs not owned by the order form (listed above)");
        form->close();
        orders->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

VELMORA_TEST_MAIN(TestSubDialogOwners)
#include "tst_sub_dialog_owners.moc"
