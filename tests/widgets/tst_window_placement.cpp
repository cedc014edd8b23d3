#include "tests/support/TestMain.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/RequiredLists.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {
// A main window up and in front, registered as the program's.
struct MainUp
{
    QWidget main;
    MainUp()
    {
        main.setGeometry(0, 0, 1000, 700);
        SetMainWindow(&main);
        main.show();
        main.activateWindow();
    }
    ~MainUp() { SetMainWindow(nullptr); }
};

// A form of its own, as an order form opened from a list is (not modal).
ModuleForm* ownForm()
{
    auto* form = new ModuleForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(600, 400);
    form->show();
    return form;
}
} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    // A form opens centred on its owner at the size its layout gives it,
    // not at the default size it had when it was placed.
    void formOpensCentredAtItsOwnSize()
    {
        QWidget owner;
        owner.setGeometry(100, 80, 900, 700);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        auto* text = new QLabel(QStringLiteral("关于.."), form);
        text->setFixedSize(300, 90);
        layout->addWidget(text);
        PlaceOverOwner(form, &owner, true);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->width() < 500);  // its layout's size, not the default
        const QPoint offset = form->geometry().center() - owner.geometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    // A form opened without an owner from a modal form opens as that form's
    // window, so closing it hands the front back to that form, not to the
    // main window: the first form never sinks behind the main window.
    void subFormGivesTheFrontBack()
    {
        QWidget main;
        main.setGeometry(0, 0, 1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* order = new ModuleForm;
        ModalHost::show(order, &main);
        QVERIFY(QTest::qWaitForWindowActive(order));
        QPointer<ModuleForm> sub = new ModuleForm;
        ModalHost::show(sub, nullptr);
        QCOMPARE(sub->parentWidget(), static_cast<QWidget*>(order));
        QVERIFY(QTest::qWaitForWindowActive(sub));
        sub->close();
        QTRY_VERIFY(!sub);
        QVERIFY(order->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(order));
        order->close();
    }

    // A form that names an empty list as it opens owns the notice, even while
    // the window system still has the main window in front (it hands the
    // front over later): the window manager gives the front back to a
    // closed box's owner.  The real box, closed as soon as it is up.
    void noticeAtOpeningBelongsToTheForm()
    {
        MainUp up;
        QVERIFY(QTest::qWaitForWindowActive(&up.main));
        InstallMessageBoxes();
        QPointer<QWidget> owner;
        QWindow* transientParent = nullptr;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                owner = box->parentWidget();
                transientParent = box->windowHandle()->transientParent();
                box->accept();
            }
        });
        closer.start(10);
        QPointer<ModuleForm> form = ownForm();
        RequiredListGuard guard;
        guard.opened(form, {DepartmentsList(QStringLiteral("售后服务部门"))});
        QApplication::setActiveWindow(&up.main);  // the front not handed over yet
        QTRY_VERIFY(owner);
        setMessageSink(nullptr);
        QCOMPARE(owner.data(), static_cast<QWidget*>(form));
        QCOMPARE(transientParent, form->windowHandle());
        form->close();
        QTRY_VERIFY(!form);
    }

    // A dialog a form opens through the registry belongs to that form,
    // whether the target takes its caller or not and whether the form is
    // modal or not, so that the window manager gives the front back to the
    // form when it closes (the offscreen platform hands it to nobody).
    void subDialogBelongsToItsCaller_data()
    {
        QTest::addColumn<bool>("modalCaller");
        QTest::addColumn<bool>("takesCaller");
        QTest::newRow("own form, target without caller") << false << false;
        QTest::newRow("own form, target with caller") << false << true;
        QTest::newRow("modal form, target without caller") << true << false;
        QTest::newRow("modal form, target with caller") << true << true;
    }
    void subDialogBelongsToItsCaller()
    {
        QFETCH(bool, modalCaller);
        QFETCH(bool, takesCaller);
        MainUp up;
        QVERIFY(QTest::qWaitForWindowActive(&up.main));
        QPointer<ModuleForm> form;
        if (modalCaller) {
            form = new ModuleForm;
            ModalHost::show(form, nullptr);
        } else {
            form = ownForm();
        }
        QVERIFY(QTest::qWaitForWindowActive(form));
        QPointer<ModuleForm> sub;
        const auto open = [&sub] {
            sub = new ModuleForm;
            ModalHost::show(sub, nullptr);
        };
        const QString key = QStringLiteral("ShowTestSubDialog");
        if (takesCaller)
            Openers::registerContextRoutine(key, [open](const QStringList&, QWidget*) { open(); });
        else
            Openers::registerRoutine(key, [open](const QStringList&) { open(); });
        QVERIFY(Openers::open(key, {}, form));
        Openers::unregister(key);
        QVERIFY(sub);
        QCOMPARE(sub->parentWidget(), static_cast<QWidget*>(form));
        QVERIFY(QTest::qWaitForWindowActive(sub));
        QCOMPARE(sub->windowHandle()->transientParent(), form->windowHandle());
        sub->close();
        QTRY_VERIFY(!sub);
        QVERIFY(form);
        form->close();
        QTRY_VERIFY(!form);
    }
};

VELMORA_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
