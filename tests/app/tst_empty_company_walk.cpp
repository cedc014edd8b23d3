// A new company's first opening of every form and dialog of the menu: on a
// company that holds no list entries yet (no departments, persons, stores,
// partners, accounts or dictionary entries), each window that saves is
// saved as a person would try it, typing a "1" into each text box its
// checks ask for, until a check asks for an entry of a list that offers
// none.  Such a window must have named an empty list, and where it is kept,
// as it opened (the dialogs' one rule, widgets/RequiredLists.h).

#include "app/EveryTarget.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/RequiredLists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Targets that are not windows of their own, or that leave the program.
const QSet<QString> NotWindows{QStringLiteral("SyncClock"), QStringLiteral("HideNavigation"),
                               QStringLiteral("ExitSystem"), QStringLiteral("Calculator"),
                               QStringLiteral("Notepad"), QStringLiteral("ResetAllGridLayouts")};

bool offersNothing(const QComboBox* box)
{
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemText(i).trimmed().isEmpty())
            return false;
    return true;
}

// The window's button that saves ("保存", "保存|关闭", …), shown and enabled.
QAbstractButton* saveButton(QWidget* window)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (text.startsWith(QStringLiteral("保存")) && b->isVisibleTo(window) && b->isEnabled())
            return b;
    }
    return nullptr;
}

// What a label beside the box calls it, else its name.
QString nameOf(const QComboBox* box, QWidget* window)
{
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == box)
            return l->text();
    return box->objectName();
}

bool told(const MessageRecorder& messages, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to && i < messages.messages().size(); ++i)
        if (messages.messages().at(i).text.contains(QStringLiteral("为空，")))
            return true;
    return false;
}

} // namespace

class TestEmptyCompanyWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;

    // One window just opened (messages told since `atOpening` are its
    // opening's): the notices it told, then its saves.
    QString walk(QWidget* window, MessageRecorder& messages, qsizetype atOpening)
    {
        QApplication::setActiveWindow(window);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const bool noticed = told(messages, atOpening, messages.messages().size());
        for (int attempt = 0; attempt < 12; ++attempt) {
            QPointer<QAbstractButton> save = saveButton(window);
            if (!save || !window->isVisible())
                return {};
            const qsizetype before = messages.messages().size();
            QApplication::setActiveWindow(window);
            save->click();
            QCoreApplication::processEvents();
            if (!window->isVisible() || messages.messages().size() == before)
                return {};
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != window)
                return {};
            auto* box = qobject_cast<QComboBox*>(focus);
            if (!box && focus->parentWidget())
                box = qobject_cast<QComboBox*>(focus->parentWidget());
            if (box) {
                if (!offersNothing(box))
                    return {};
                return noticed ? QString()
                               : QStringLiteral("%1 is empty without a notice (asked for by \"%2\")")
                                     .arg(nameOf(box, window), messages.messages().at(before).text);
            }
            if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && !edit->isReadOnly()) {
                if (!edit->text().trimmed().isEmpty())
                    return {};
                QTest::keyClicks(edit, QStringLiteral("1"));
                if (edit->text().trimmed().isEmpty())
                    edit->setText(QStringLiteral("1"));
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus); memo && !memo->isReadOnly()) {
                if (!memo->toPlainText().trimmed().isEmpty())
                    return {};
                memo->setPlainText(QStringLiteral("1"));
            } else {
                return {};
            }
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // a company nobody has set up: no list holds an entry
        for (const char* table : {"SBItemValue", "CanshuInit", "ClientInfo", "YansecimaKf", "DepartPeson"})
            QVERIFY2(session->exec(QStringLiteral("delete from %1").arg(QLatin1String(table))), table);
        QVERIFY(session->exec(QStringLiteral("delete from Department")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        // docked forms open as windows of their own here
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory& create) {
            ModuleForm* form = create(nullptr);
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->show();
            return form;
        });
    }
    void cleanupTestCase() { session.reset(); }

    void everyEmptyRequiredListIsNamed()
    {
        MessageRecorder messages;
        messages.whileShown([](const MessageRecorder::Message&) {});
        QMap<QString, QString> unnamed;
        for (const QString& key : Openers::keys()) {
            if (NotWindows.contains(key))
                continue;
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            const qsizetype atOpening = messages.messages().size();
            QSet<QWidget*> looked;
            bool busy = false;
            QTimer poll;
            poll.setInterval(10);
            const auto look = [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!w->isVisible() || before.contains(w) || looked.contains(w) || w->isHidden())
                        continue;
                    looked.insert(w);
                    // a window a save opened (a print choice, a file dialog): closed
                    if (busy || qobject_cast<QFileDialog*>(w)) {
                        if (auto* d = qobject_cast<QDialog*>(w))
                            d->reject();
                        else
                            w->close();
                        continue;
                    }
                    busy = true;
                    QPointer<QWidget> window = w;
                    const QString failure = walk(w, messages, atOpening);
                    busy = false;
                    if (!failure.isEmpty())
                        unnamed.insert(key, (window ? window->windowTitle() : QString()) + QStringLiteral(": ") + failure);
                    if (!window)
                        continue;
                    messages.answerNext(IDNO);  // "数据已修改，是否保存？"
                    if (auto* d = qobject_cast<QDialog*>(window.data()))
                        d->reject();
                    else
                        window->close();
                }
            };
            QObject::connect(&poll, &QTimer::timeout, look);
            poll.start();
            Openers::open(key, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
            QCoreApplication::processEvents();
            look();
            poll.stop();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!before.contains(w) && w->isVisible())
                    w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (auto it = unnamed.cbegin(); it != unnamed.cend(); ++it)
            qWarning().noquote() << it.key() + QLatin1Char(' ') + it.value();
        QVERIFY2(unnamed.isEmpty(), "required lists empty without a notice (listed above)");
    }

    // A list's 新增 that cannot start for want of a folder (departments,
    // partner folders) says why instead of doing nothing.
    void addWithoutFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("told");
        QTest::newRow("车辆档案") << QStringLiteral("TFrmCarList") << EmptyListText(DepartmentsList());
        QTest::newRow("往来单位") << QStringLiteral("TFrmBaseClient")
                              << QStringLiteral("目录为空，请先在左侧目录树中右击，选“添加新目录”添加。");
    }
    void addWithoutFolderSaysWhy()
    {
        QFETCH(QString, key);
        QFETCH(QString, told);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QVERIFY(Openers::open(key));
        QPointer<ModuleForm> form;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible())
                form = qobject_cast<ModuleForm*>(w);
        QVERIFY(form);
        MessageRecorder messages;
        QVERIFY(FormDriver::click(form, QStringLiteral("BtnAdd")));
        QCOMPARE(messages.texts(), QStringList{told});
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(before.contains(w) || w == form || !w->isVisible(), "新增 opened a window");
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

VELMORA_TEST_MAIN(TestEmptyCompanyWalk)
#include "tst_empty_company_walk.moc"
