#include "tests/support/TestMain.h"
#include "widgets/ModuleForm.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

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
};

VELMORA_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
