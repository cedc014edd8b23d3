#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "app/EveryTarget.h"
#include "tests/support/TestMain.h"
#include "accounts/Registrations.h"
#include "assets/Registrations.h"
#include "customers/Registrations.h"
#include "delivery/Registrations.h"
#include "masterdata/Registrations.h"
#include "personnel/Registrations.h"
#include "production/Registrations.h"
#include "purchasing/Registrations.h"
#include "sales/Registrations.h"
#include "service/Registrations.h"
#include "shell/ShellTargets.h"
#include "warehouse/Registrations.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

namespace {

constexpr int Room = 2;

// A control the user reads or types in.
bool isField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QLabel*>(w);
}

// Inside a scrolled view a control may lie beyond what is in sight; the
// parts of a control (a combo's edit) go with it.
bool scrolledOrPart(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p) || isField(p))
            return true;
    }
    return false;
}

// The shown fields of a window that its edges cut, or that are squeezed
// below the height they need: "name [x,y w×h]".
QStringList cutFields(QWidget* window)
{
    QStringList cut;
    // bare text or a button against the edge reads as cut off: it keeps a
    // little room; a framed control (a box, a status pane) may meet the edge
    const QRect whole = window->rect();
    const QRect roomy = whole.adjusted(Room, Room, -Room, -Room);
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!w->isVisibleTo(window) || w->isWindow() || !isField(w) || scrolledOrPart(w, window))
            continue;
        const QRect at = w->contentsRect().translated(w->mapTo(window, QPoint(0, 0)));
        // a text box scrolls its lines; any other control needs its height
        const bool scrolls = qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
        const bool squeezed = !scrolls && w->height() < std::min(w->minimumSizeHint().height(), w->sizeHint().height());
        const auto* label = qobject_cast<const QLabel*>(w);
        const bool bare = (label && label->frameShape() == QFrame::NoFrame) || qobject_cast<const QAbstractButton*>(w);
        if (!(bare ? roomy : whole).contains(at) || squeezed) {
            const QString name = w->objectName().isEmpty()
                                     ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':')
                                           + (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString())
                                     : w->objectName();
            cut << QStringLiteral("%1 [%2,%3 %4x%5]").arg(name).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        }
    }
    return cut;
}

// Targets that are not windows of their own, or that leave the program.
const QSet<QString> NotDialogs{QStringLiteral("SyncClock"), QStringLiteral("HideNavigation"),
                               QStringLiteral("ExitSystem"), QStringLiteral("Calculator"),
                               QStringLiteral("Notepad"), QStringLiteral("ResetAllGridLayouts")};

} // namespace

// Every dialog a menu item or button opens shows each of its fields whole
// at the size it opens with.
class TestDialogFit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        // docked forms open as tabs of the work area, not as dialogs
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory&) { return nullptr; });
    }
    void cleanupTestCase() { session.reset(); }

    void everyDialogShowsItsFieldsWhole()
    {
        MessageRecorder messages;
        QStringList failures;
        QSet<QString> opened;
        for (const QString& key : Openers::keys()) {
            if (NotDialogs.contains(key))
                continue;
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            QSet<QWidget*> looked;
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!w->isVisible() || before.contains(w) || looked.contains(w))
                        continue;
                    looked.insert(w);
                    if (qobject_cast<QFileDialog*>(w)) {  // the toolkit's own
                        w->close();
                        continue;
                    }
                    opened << key;
                    for (const QString& f : cutFields(w))
                        failures << key + QLatin1Char(' ') + w->windowTitle() + QStringLiteral(": ") + f;
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->reject();
                    else
                        w->close();
                }
            });
            poll.start();
            Openers::open(key, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
            QCoreApplication::processEvents();
            poll.stop();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!before.contains(w) && w->isVisible()) {
                    for (const QString& f : cutFields(w))
                        failures << key + QLatin1Char(' ') + w->windowTitle() + QStringLiteral(": ") + f;
                    w->close();
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // the step dialogs, reached through their routines
        for (const char* step : {"ShowProductionReceipt", "ShowCompletionCost", "ShowWorkDispatch"})
            QVERIFY2(opened.contains(QLatin1String(step)), step);
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), "fields cut by their dialogs (listed above)");
    }
};

VELMORA_TEST_MAIN(TestDialogFit)
#include "tst_dialog_fit.moc"
