// Two persons of one name, as the person form allows: every person box of
// every window of the menu (and of the windows its 新增 opens) keeps the
// second of them once picked and left, takes him by his typed code, and
// refuses the shared name an input method commits with words, choosing no
// one; with the incremental search off and on, the boxes wired by the main
// window as the running program wires them.

#include "app/EveryTarget.h"
#include "core/DataModule.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

int indexOfCode(const QComboBox* combo, const QString& code)
{
    for (int i = 0; i < combo->count(); ++i)
        if (ComboItemCode(combo, i) == code)
            return i;
    return -1;
}

} // namespace

class TestPersonNamesakes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<WindowWalker> walker;
    QString target;
    QStringList failures;
    QSet<QString> checked;  // window class / box

    void checkBoxes(QWidget* window)
    {
        for (ScopedComboBox* c : window->findChildren<ScopedComboBox*>()) {
            if (c->typing() != ScopedComboBox::Typing::Person || !c->isEnabled())
                continue;
            const int first = indexOfCode(c, QStringLiteral("W01"));
            const int second = indexOfCode(c, QStringLiteral("W02"));
            if (first < 0 || second < 0)
                continue;
            const QString box = QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('/')
                                + c->objectName();
            const QString where = target + QLatin1Char(' ') + box;
            c->setCurrentIndex(second);  // picked from the list
            leave(c);
            if (c->selectedCode() != QStringLiteral("W02") || c->toolTip() != QStringLiteral("W02"))
                failures << where + QStringLiteral(": the pick became ") + c->selectedCode();
            c->setCurrentIndex(first);
            c->setEditText(QStringLiteral("W02"));  // his code typed over another pick
            leave(c);
            if (c->selectedCode() != QStringLiteral("W02") || c->currentText() != QStringLiteral("王明"))
                failures << where + QStringLiteral(": the typed code became ") + c->selectedCode();
            c->setCurrentIndex(-1);
            c->setEditText(QString());
            const qsizetype told = messages->messages().size();
            FormDriver::commitTyped(c, QStringLiteral("王明"));  // the shared name alone
            leave(c);
            const bool refused = messages->messages().size() == told + 1
                                 && messages->last().text.contains(QStringLiteral("人员编号"));
            if (!c->selectedCode().isEmpty() || !c->currentText().isEmpty() || !refused)
                failures << where + QStringLiteral(": the shared name chose ") + c->selectedCode();
            checked << box;
        }
    }

    void meet(QWidget* window)
    {
        checkBoxes(window);
        if (QAbstractButton* add = WindowWalker::addButton(window)) {
            walker->clickLooking(add, [this](QWidget* w) { checkBoxes(w); });
            checkBoxes(window);  // a form that adds in place
        }
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // of every role, in no department: every person box lists both
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                              "('W01', '王明', 255, 1), ('W02', '王明', 255, 1), ('W03', '李华', 255, 1)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
    }
    void cleanupTestCase()
    {
        walker.reset();
        messages.reset();
        session.reset();
    }

    void everyPersonBoxKeepsTheNamesakeChosen_data()
    {
        QTest::addColumn<int>("search");  // parameter 15
        QTest::newRow("off") << 0;
        QTest::newRow("on") << 1;
    }
    void everyPersonBoxKeepsTheNamesakeChosen()
    {
        QFETCH(int, search);
        session->dm().SysParams[15] = search;
        failures.clear();
        checked.clear();
        TFrmMain main;  // wires the search into every skinned combo box
        FormDriver::openDockedFormsAsWindows();
        messages = std::make_unique<MessageRecorder>();
        walker = std::make_unique<WindowWalker>(*messages);
        walker->closeOthersWhileVisiting();
        for (const QString& key : WindowWalker::targets()) {
            target = key;
            walker->walkTarget(key, [this](QWidget* w) { meet(w); });
        }
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), "person boxes that lost the person chosen (listed above)");
        // the walk reaches the boxes of a document header, a money voucher
        // and a query panel
        const QString met = QStringList(checked.begin(), checked.end()).join(u' ');
        for (const char* box : {"TFrmCaigouIn/CmbSellMan", "TFrmOtherVoucher/CmbInputMan",
                                "TFrmCaigouChaXun/SellMan"})
            QVERIFY2(checked.contains(QString::fromLatin1(box)), qPrintable(met));
        QVERIFY2(checked.size() >= 20, qPrintable(met));
        walker.reset();
        messages.reset();
    }
};

VELMORA_TEST_MAIN(TestPersonNamesakes)
#include "tst_person_namesakes.moc"
