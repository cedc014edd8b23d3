// A new company's first opening of every form and dialog of the menu, and of
// the dialogs their lists' 新增 opens: on a company that holds no list
// entries yet, and on one that holds departments, persons and a store only,
// each window that saves is saved as a person would try it, typing a "1"
// into each text box its checks ask for.  When a check asks for an entry of
// a list that offers none, that list must have been named, with where it is
// kept, as the window opened (the dialogs' one rule,
// widgets/RequiredLists.h); the box then gets a stand-in entry and the
// saving goes on, so that every empty list the save needs is met.

#include "app/EveryTarget.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/RequiredLists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Nothing entered yet: no dictionary entry, money account, partner, store,
// person or department.
const QString EmptyCompany = QStringLiteral(
    "delete from SBItemValue; delete from CanshuInit; delete from ClientInfo; delete from YansecimaKf;"
    "delete from DepartPeson; delete from Department;");
// Departments (a shop and a service one), a person in each who may act in
// every role, and a store; the other lists empty.
const QString PeopleAndStoreOnly = EmptyCompany + QStringLiteral(
    "insert into Department (DepartID, DepartCode, DepartName, DepartFlag, Paths) overriding system value "
    "values (1, 'D1', '门店', 0, ',1,'), (2, 'D2', '售后服务部', 4, ',2,');"
    "insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) "
    "values ('P1', '张三', 1, 255, 1), ('P2', '李四', 2, 255, 1);"
    "insert into YansecimaKf (StoreID, TypeCode, TypeName, TypeFlags, ZTFlags) overriding system value "
    "values (1, 'K1', '一号库', 2, 0);");
// Back to that company after a save added to a list (what was saved may
// name its departments, persons and store).
const QString PeopleAndStoreAgain = QStringLiteral(
    "delete from SBItemValue; delete from CanshuInit; delete from ClientInfo; delete from YansecimaKf where StoreID <> 1;"
    "delete from DepartPeson where C_code not in ('P1', 'P2'); delete from Department where DepartID not in (1, 2);");

// Boxes that take typed text and fill their drop-down only when it opens
// (商品型号: the models of the goods): typed into, as a text box is.
const QSet<QString> TypedBoxes{QStringLiteral("SPModel")};

bool offersNothing(const QComboBox* box)
{
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemText(i).trimmed().isEmpty())
            return false;
    return true;
}

// The window's button shown and enabled whose text starts so ("保存",
// "保存|关闭", …).
QAbstractButton* button(QWidget* window, const QString& start)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (text.startsWith(start) && b->isVisibleTo(window) && b->isEnabled())
            return b;
    }
    return nullptr;
}

} // namespace

class TestEmptyCompanyWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<WindowWalker> walker;
    QStringList failures;
    QString target;                   // the menu target being walked
    qsizetype opening = 0;            // the first message of the opening under way
    int windows = 0;
    int emptyBoxes = 0;

    // Each statement alone, so that every failure is seen.
    bool run(const QString& statements)
    {
        for (const QString& statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!session->exec(statement))
                return false;
        return true;
    }

    // The lists the opening's messages named empty ("车辆类型为空，…").
    QStringList namedSince(qsizetype from) const
    {
        QStringList named;
        for (qsizetype i = from; i < messages->messages().size(); ++i)
            for (const QString& line : messages->messages().at(i).text.split(QLatin1Char('\n')))
                if (const qsizetype at = line.indexOf(QStringLiteral("为空，")); at > 0)
                    named << line.left(at);
        return named;
    }

    void fail(QWidget* window, const QString& what)
    {
        failures << QStringLiteral("%1 %2: %3").arg(target, window->windowTitle(), what);
    }

    // A window met: walked, unless it asks for a file.
    void meet(QWidget* window)
    {
        if (!qobject_cast<QFileDialog*>(window))
            walk(window);
    }

    // One window just opened: its notices, its saves, and for a list form
    // the dialog its 新增 opens.
    void walk(QWidget* window)
    {
        QApplication::setActiveWindow(window);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ++windows;
        QPointer<QWidget> alive = window;
        const QStringList named = namedSince(opening);
        checkNamed(window, named);
        save(window, named);
        QAbstractButton* add = alive && alive->isVisible() ? WindowWalker::addButton(window) : nullptr;
        if (!add)
            return;
        // a list kept under a tree adds under the node chosen: the first one
        for (QTreeWidget* tree : window->findChildren<QTreeWidget*>())
            if (tree->isVisibleTo(window) && tree->selectedItems().isEmpty() && tree->topLevelItemCount() > 0)
                tree->setCurrentItem(tree->topLevelItem(0));
        const qsizetype outer = opening;
        opening = messages->messages().size();
        const auto meetEach = [this](QWidget* w) { meet(w); };
        walker->clickLooking(add, meetEach);
        walker->look(meetEach);  // a dialog shown without a loop of its own
        opening = outer;
    }

    // A list named empty whose boxes all offer entries: a notice in vain.
    void checkNamed(QWidget* window, const QStringList& named)
    {
        QHash<QString, bool> oneEmpty;  // by list: whether one of its boxes offers nothing
        for (const QComboBox* box : window->findChildren<QComboBox*>()) {
            const QString list = box->property(RequiredListProperty).toString();
            if (!list.isEmpty())
                oneEmpty[list] = oneEmpty.value(list) || offersNothing(box);
        }
        for (const QString& list : named)
            if (oneEmpty.contains(list) && !oneEmpty.value(list))
                fail(window, QStringLiteral("%1 is named empty but its box offers entries").arg(list));
    }

    // Saves until the save passes or asks for what the walk cannot give.
    void save(QWidget* window, const QStringList& named)
    {
        QSet<QWidget*> given;
        QHash<QComboBox*, int> standIns;
        const auto press = [this, window] {
            QAbstractButton* save = button(window, QStringLiteral("保存"));
            if (!save)
                return false;
            QApplication::setActiveWindow(window);
            walker->clickLooking(save, {});  // windows a save opens are closed unlooked
            return true;
        };
        walker->saveUntilPassed(window, 40, press, [&](const WindowWalker::Asked& asked) {
            QWidget* focus = asked.focus;
            QComboBox* box = asked.list;
            if (given.contains(focus))
                return false;
            if (box && TypedBoxes.contains(box->objectName())) {
                if (!box->currentText().trimmed().isEmpty())
                    return false;
                given << focus;
                box->setEditText(QStringLiteral("1"));
                return true;
            }
            if (box) {
                const int tries = standIns.value(box);
                if (tries == 0 && !offersNothing(box)) {
                    // entries offered and none chosen: the first one, once
                    if (given.contains(box) || !box->currentText().trimmed().isEmpty())
                        return false;
                    given << box;
                    for (int i = 0; i < box->count() && box->currentText().trimmed().isEmpty(); ++i)
                        box->setCurrentIndex(i);
                    return true;
                }
                if (tries == 0) {
                    ++emptyBoxes;
                    const QString list = box->property(RequiredListProperty).toString();
                    if (list.isEmpty())
                        fail(window, QStringLiteral("%1 offers nothing and belongs to no declared list (asked for by \"%2\")")
                                         .arg(box->objectName(), asked.message));
                    else if (!named.contains(list))
                        fail(window, QStringLiteral("%1 (%2) is empty without a notice (asked for by \"%3\")")
                                         .arg(box->objectName(), list, asked.message));
                    // a stand-in entry, so that the lists the save needs next
                    // are met too: an id, and if that is not taken a code
                    box->addItem(QStringLiteral("1"), 1);
                } else if (tries == 1) {
                    box->setItemData(box->count() - 1, QStringLiteral("1"));
                } else {
                    return false;
                }
                standIns[box] = tries + 1;
                box->setCurrentIndex(box->count() - 1);
                return true;
            }
            given << focus;
            if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && !edit->isReadOnly()) {
                if (!edit->text().trimmed().isEmpty())
                    return false;
                QTest::keyClicks(edit, QStringLiteral("1"));
                if (edit->text().trimmed().isEmpty())
                    edit->setText(QStringLiteral("1"));
                return true;
            }
            if (auto* memo = qobject_cast<QPlainTextEdit*>(focus); memo && !memo->isReadOnly()) {
                if (!memo->toPlainText().trimmed().isEmpty())
                    return false;
                memo->setPlainText(QStringLiteral("1"));
                return true;
            }
            return false;
        });
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        RegisterEveryTarget();
        // docked forms open as windows of their own here
        FormDriver::openDockedFormsAsWindows();
    }
    void cleanupTestCase() { session.reset(); }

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
        QVERIFY(run(EmptyCompany));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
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

    void everyEmptyRequiredListIsNamed_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("again");
        QTest::newRow("nothing entered") << EmptyCompany << EmptyCompany;
        QTest::newRow("departments, persons and a store only") << PeopleAndStoreOnly << PeopleAndStoreAgain;
    }
    void everyEmptyRequiredListIsNamed()
    {
        QFETCH(QString, company);
        QFETCH(QString, again);
        QVERIFY(run(company));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        messages = std::make_unique<MessageRecorder>();
        messages->whileShown([](const MessageRecorder::Message&) {});
        walker = std::make_unique<WindowWalker>(*messages);
        failures.clear();
        windows = emptyBoxes = 0;
        for (const QString& key : WindowWalker::targets()) {
            target = key;
            opening = messages->messages().size();
            walker->walkTarget(key, [this](QWidget* w) { meet(w); });
            // what a save added is gone before the next window opens
            QVERIFY2(run(again), qPrintable(key));
        }
        walker.reset();
        messages.reset();
        qInfo().noquote() << QStringLiteral("%1 windows walked, %2 empty boxes met").arg(windows).arg(emptyBoxes);
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), "required lists empty without a notice (listed above)");
    }
};

VELMORA_TEST_MAIN(TestEmptyCompanyWalk)
#include "tst_empty_company_walk.moc"
