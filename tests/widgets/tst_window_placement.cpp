#include "tests/support/TestMain.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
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
};

VELMORA_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
