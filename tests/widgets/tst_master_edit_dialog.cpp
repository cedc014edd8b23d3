/*
 * Checks when an edit dialog asks about unsaved changes as it closes, and how its optional date
 * boxes fill, empty and convert. A small dialog with a text box, a check box and two date boxes
 * stands for the family; its save does nothing but count calls and return the result it was told
 * to. The closing cases run from a table that pairs a change, a way of closing and an answer with
 * the expected outcome. No database session is set up here.
 */
#include "core/Common.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/MasterEditDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A member of the family with one edit and one box; its save succeeds or is
// refused as told.
class Member : public MasterEditDialog
{
public:
    // The edit starts with "旧名", which is the value that typing back has to restore. The two date
    // boxes are not put into the layout; the tests reach them through the pointers.
    Member() : MasterEditDialog(QStringLiteral("测试资料"), {}, SaveAndClose | SaveAndNew)
    {
        name = new QLineEdit(QStringLiteral("旧名"), this);
        day = addOptionalDate(QStringLiteral("EdtDay"));
        minute = addOptionalDate(QStringLiteral("EdtMinute"), true);
        name->setObjectName(QStringLiteral("EdtName"));
        flag = new QCheckBox(QStringLiteral("停用"), this);
        flag->setObjectName(QStringLiteral("ChkFlag"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(name);
        layout->addWidget(flag);
        layout->addLayout(buttonRow());
        setMode(Add);
    }

    bool saveSucceeds = true;
    // Counts attempts, so a refused save counts as well.
    int saves = 0;
    QLineEdit* name;
    QLineEdit* day;
    QLineEdit* minute;
    QCheckBox* flag;

protected:
    bool saveRecord() override
    {
        ++saves;
        return saveSucceeds;
    }
    void showListRow(int) override {}
};

// Must match the dialog's question to the letter, because it is looked up among the recorded
// messages.
const QString Question = QStringLiteral("数据已修改，是否保存？");
} // namespace

class TestMasterEditDialog : public QObject
{
    Q_OBJECT
private slots:
    void closingWithChangesAsks_data()
    {
        QTest::addColumn<QString>("change");  // "", "text", "box", "back": typed and typed back
        QTest::addColumn<QString>("how");     // "esc", "close", "button"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("open");
        // Each row reads: change, way of closing, answer, whether the save succeeds, whether the
        // question comes, number of saves, and whether the dialog is still open. An answer is
        // given even where no question is expected.
        QTest::newRow("nothing changed: Esc closes") << "" << "esc" << IDYES << true << false << 0 << false;
        QTest::newRow("changed back: closes") << "back" << "button" << IDYES << true << false << 0 << false;
        QTest::newRow("Esc, Yes saves and closes") << "text" << "esc" << IDYES << true << true << 1 << false;
        QTest::newRow("close button, No drops") << "text" << "close" << IDNO << true << true << 0 << false;
        QTest::newRow("关闭, Cancel stays") << "box" << "button" << IDCANCEL << true << true << 0 << true;
        // The answer is Yes and the save is tried once, but its refusal has to keep the dialog
        // open so that the typed work is not lost.
        QTest::newRow("Yes, refused save stays") << "text" << "esc" << IDYES << false << true << 1 << true;
    }
    void closingWithChangesAsks()
    {
        QFETCH(QString, change);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, saveSucceeds);
        Member dialog;
        dialog.saveSucceeds = saveSucceeds;
        dialog.show();
        if (change == QLatin1String("text") || change == QLatin1String("back")) {
            // Selecting everything first makes the typed text replace the old name instead of
            // adding to it.
            dialog.name->selectAll();
            QTest::keyClicks(dialog.name, QStringLiteral("A2"));
        }
        // The old value is back although the box was typed in, so the dialog must compare contents
        // and not merely remember that a key was pressed.
        if (change == QLatin1String("back"))
            dialog.name->setText(QStringLiteral("旧名"));
        if (change == QLatin1String("box"))
            dialog.flag->click();
        MessageRecorder messages;
        // The answer has to be waiting beforehand, as the question is asked and answered within
        // the closing call.
        messages.answerNext(answer);
        if (how == QLatin1String("esc"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            dialog.close();
        else
            QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnClose")));
        QTEST(messages.contains(Question), "asked");
        // The first message may be read only when there is one; in the cases without a question
        // the list can be empty.
        if (messages.contains(Question)) {
            QCOMPARE(messages.messages().first().buttons, MsgButtons::YesNoCancel);
            QCOMPARE(messages.messages().first().icon, MsgIcon::Question);
        }
        QTEST(dialog.saves, "saves");
        QTEST(dialog.isVisible(), "open");
    }

    // What was saved, or shown after "保存|新增", is the new starting point.
    void savedWorkIsNotAskedAgain()
    {
        Member dialog;
        dialog.show();
        dialog.name->setText(QStringLiteral("甲"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveNew")));
        // Made after the save, so that only messages raised by closing are counted.
        MessageRecorder messages;
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(!dialog.isVisible());
    }

    // The optional date boxes of every member: the template while entered
    // without a date, empty when left so, the workstation's date (time) on a
    // double click; a stored date before 1901-01-02 shows none, and an empty
    // box is NULL.
    void optionalDates_data()
    {
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("empty");
        // The same steps run for both kinds of box, and the template has the length of the format
        // it stands for.
        QTest::newRow("date") << false << "yyyy-MM-dd" << "0000-00-00";
        QTest::newRow("date and time") << true << "yyyy-MM-dd hh:mm" << "0000-00-00 00:00";
    }
    void optionalDates()
    {
        QFETCH(bool, withTime);
        QFETCH(QString, format);
        QFETCH(QString, empty);
        Member dialog;
        dialog.show();
        QLineEdit* box = withTime ? dialog.minute : dialog.day;
        box->clear();
        // The focus events are sent straight to the box, so the test does not depend on the window
        // being active on the desktop.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        QCOMPARE(box->text(), empty);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        QCOMPARE(box->text(), QString());
        QVERIFY(MasterEditDialog::optionalDateValue(box).isNull());
        // the clock the box reads, around the click, the earlier as the box shows it
        const QDateTime before = QDateTime::fromString(GetServerDateTime().toString(format), format);
        QTest::mouseDClick(box, Qt::LeftButton);
        const QDateTime after = GetServerDateTime();
        const QDateTime filled = QDateTime::fromString(box->text(), format);
        // The box drops what its format does not show, so the earlier time is cut the same way.
        // With a click at 10:00:30 the box reads 10:00; an uncut earlier time of 10:00:30 would
        // lie after it and fail the test.
        QVERIFY2(filled.isValid() && before <= filled && filled <= after, qPrintable(box->text()));
        // The last day that still counts as no date; its time of 10:00 must not make it appear.
        MasterEditDialog::showOptionalDate(box, QDateTime(QDate(1901, 1, 1), QTime(10, 0)));
        QCOMPARE(box->text(), QString());
        MasterEditDialog::showOptionalDate(box, QDateTime(QDate(2020, 5, 31), QTime(18, 5)));
        // The date box shows 2020-05-31 and drops the time, while the other shows 2020-05-31
        // 18:05.
        QCOMPARE(box->text(), QDateTime(QDate(2020, 5, 31), QTime(18, 5)).toString(format));
        QVERIFY(MasterEditDialog::optionalDateValue(box).toString().startsWith(QStringLiteral("2020-05-31")));
    }

    // A record that cannot be saved (view mode) closes without a question.
    void viewModeNeverAsks()
    {
        Member dialog;
        dialog.setMode(MasterEditDialog::View);
        dialog.show();
        // Whether or not the key changes the box, closing in this mode must bring no message.
        QTest::keyClicks(dialog.name, QStringLiteral("x"));
        MessageRecorder messages;
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(!dialog.isVisible());
    }
};

VELMORA_TEST_MAIN(TestMasterEditDialog)
#include "tst_master_edit_dialog.moc"
