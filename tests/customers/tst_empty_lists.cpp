/*
 * Opens the customer dialog and the receipt dialog while the tables behind their lists are empty,
 * and follows each through one cycle: notice, typing, refused save, closing, adding the missing
 * row, opening again. The second opening must show the typed values without the notice, and the
 * save must then succeed. Both tests share the session and the department made in initTestCase.
 * MessageRecorder collects what the dialogs say and hands out queued answers, so each step is
 * checked against recorded texts. Clearing it between steps keeps an earlier message from
 * answering a later check.
 */
#include "customers/UntCustomListEdit.h"
#include "customers/UntFinSyInfo.h"
#include "shell/ShellTargets.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

// A new company: the customer types and the cash and bank accounts are still
// empty.  The dialogs that need them say so as they open, naming the menu
// item that keeps each list, and what was typed survives closing.
class TestEmptyLists : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and reset in cleanupTestCase; the helpers below dereference it
    // unchecked, so they may be called only between the two.
    std::unique_ptr<TestSession> session;
    // Stays 0 until initTestCase reads the key. Both dialogs select this department, and operator
    // C01 belongs to it.
    int depart = 0;

    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // QVERIFY2 returns from this helper alone: a failing statement marks the test as failed, but
    // the calling test goes on with its next line.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }

    // The notice told at opening, or an empty text.
    static QString notice(const MessageRecorder& messages)
    {
        // The first message holding these two characters wins. The refusal "客户类型不能为空!" holds them
        // as well, so messages must be cleared before a later check that no notice came.
        for (const MessageRecorder::Message& m : messages.messages())
            if (m.text.contains(QStringLiteral("为空")))
                return m.text;
        return {};
    }

    // The dialog deletes itself on closing, so nobody else may delete it. The QPointer turns null
    // at that moment, which is how the test sees that the dialog is gone.
    QPointer<TFrmFinSyInfo> openReceipt()
    {
        QPointer<TFrmFinSyInfo> d = new TFrmFinSyInfo(-1, 1);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        ComboSelectID(d->CmbDepart, depart);
        d->show();
        return d;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(CustomerFixture::reset(db()));
        // These two deletes create the state under test; they come after the reset, so whatever it
        // leaves in the tables is gone too.
        exec(QStringLiteral("delete from CustomInfo_Type"));
        exec(QStringLiteral("delete from CanshuInit"));
        depart = CustomerFixture::departId(*session);
        // openReceipt selects C01 as the input operator, so this row must exist before a receipt
        // is opened.
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("收银员"), QStringLiteral("1"), depart, 4));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();  // the menu the notices point to
    }
    void cleanupTestCase() { session.reset(); }

    void customerDialogKeepsWhatWasTyped()
    {
        MessageRecorder messages;
        auto d = std::make_unique<TFrmCustomListEdit>();
        d->setCustomer(0, 0);
        d->show();
        // QTRY_VERIFY keeps the event loop running while it waits, so the notice may arrive after
        // show() has returned.
        QTRY_VERIFY(!notice(messages).isEmpty());
        QCOMPARE(notice(messages), QStringLiteral("客户类型为空，请先在“客户管理 > 客户设置 > 客户类型”中添加。\n"
                                                  "关闭本窗口时，已录入的内容会保留，下次打开时恢复。"));
        QCOMPARE(messages.last().icon, MsgIcon::Warning);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));

        d->EdtCode->setText(QStringLiteral("K001"));
        d->EdtName->setText(QStringLiteral("新客户"));
        d->EdtTel->setText(QStringLiteral("13800000001"));
        ComboSelectID(d->CmbDepart, depart);
        d->MemoNotes->setPlainText(QStringLiteral("第一周"));
        messages.clear();
        d->BtnSave->click();
        // Comparing the whole list shows that the refusal is the only message of this save.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("客户类型不能为空!")});
        // closed without saving: "数据已修改，是否保存？" answered No
        messages.answerNext(IDNO);
        // The answer has to be queued before the click, because the question is asked while the
        // click is handled: the next line already expects the window to be hidden.
        d->BtnClose->click();
        QVERIFY(!d->isVisible());
        // The first dialog is destroyed before the second is made, so the values found later
        // cannot come from the old object.
        d.reset();

        exec(QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) "
                            "values ('普通', 1, 0, 0)"));
        messages.clear();
        d = std::make_unique<TFrmCustomListEdit>();
        d->setCustomer(0, 0);
        d->show();
        // Posted events are handled first; otherwise a notice still on its way would be missed and
        // the check for its absence would prove nothing.
        QVERIFY(FormDriver::passPostedEvents());
        QCOMPARE(notice(messages), QString());
        QCOMPARE(d->EdtCode->text(), QStringLiteral("K001"));
        QCOMPARE(d->EdtName->text(), QStringLiteral("新客户"));
        QCOMPARE(d->EdtTel->text(), QStringLiteral("13800000001"));
        QCOMPARE(ComboSelectedID(d->CmbDepart), depart);
        QCOMPARE(d->MemoNotes->toPlainText(), QStringLiteral("第一周"));
        // The type is the one value that could not be chosen the first time.
        d->CmbType->setCurrentIndex(0);
        d->BtnSave->click();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo where CustomCode = 'K001' and Notes = '第一周'")), 1);
        d->BtnClose->click();
        d.reset();

        // saved: nothing comes back the next time
        d = std::make_unique<TFrmCustomListEdit>();
        d->setCustomer(0, 0);
        d->show();
        // An empty code shows that the successful save dropped the kept values, where closing
        // without saving had kept them.
        QCOMPARE(d->EdtCode->text(), QString());
    }

    void receiptKeepsWhatWasTyped()
    {
        MessageRecorder messages;
        QPointer<TFrmFinSyInfo> d = openReceipt();
        QTRY_VERIFY(!notice(messages).isEmpty());
        QCOMPARE(notice(messages), QStringLiteral("现金科目和银行科目为空，请先在“账务管理 > 现金银行”中添加。\n"
                                                  "关闭本窗口时，已录入的内容会保留，下次打开时恢复。"));
        QCOMPARE(messages.last().icon, MsgIcon::Warning);
        d->EdtSumMoneys->setText(QStringLiteral("300"));
        d->EdtCashMoney->setText(QStringLiteral("300"));
        d->MemoNotes->setPlainText(QStringLiteral("定金"));
        messages.clear();
        d->btnSave->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择现金科目！")});
        d->btnClose->click();
        // Deletion on close is deferred to the event loop, hence the wait instead of a plain
        // check.
        QTRY_VERIFY(!d);

        // One cash account is enough to silence the notice, although its text names the bank
        // accounts too.
        exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        const int cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        messages.clear();
        d = openReceipt();
        QVERIFY(FormDriver::passPostedEvents());
        QCOMPARE(notice(messages), QString());
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("300"));
        QCOMPARE(d->EdtCashMoney->text(), QStringLiteral("300"));
        QCOMPARE(d->MemoNotes->toPlainText(), QStringLiteral("定金"));
        d->EdtCash->setText(QStringLiteral("XJ-现金"));
        // The text shows code and name, while the key of the account travels in the Tag property;
        // both are set here by hand in place of a choice from a list.
        d->EdtCash->setProperty("Tag", cash);
        d->btnSave->click();
        // No click on btnClose here: a successful save closes the receipt itself, and closing
        // deletes it.
        QTRY_VERIFY(!d);
        QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where CashMoney = 300 and Notes = '定金'")), 1);
    }
};

VELMORA_TEST_MAIN(TestEmptyLists)
#include "tst_empty_lists.moc"
