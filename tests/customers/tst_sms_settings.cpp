/*
 * Tests the form for the message account and templates, together with the settings row it writes
 * and the gateway it calls. Each test starts from the same values in the row with Infocode = 1 and
 * with no gateway installed, so the form's checks, the stored values and the service calls can be
 * told apart. A fake gateway takes the place of the real service in one test and records what it
 * is given. The form stays open after saving, and each test deletes its own.
 */
#include "core/Scrambler.h"
#include "customers/SmsGateway.h"
#include "customers/SmsSettings.h"
#include "customers/UntMsgSet.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {
// Records what the form hands the service and answers as told.
class FakeGateway : public SmsGateway
{
public:
    // Kept outside the gateway because the gateway object is handed over on installation, while
    // the test still needs to read the record.
    struct Calls
    {
        QStringList passwordChanges;  // "account|old|new"
        QStringList balances;         // "account|password"
    };
    explicit FakeGateway(Calls* calls) : m_calls(calls) {}
    // Reports success with a message of its own, so the test can tell whether the form shows the
    // service's text.
    bool changePassword(const QString& account, const QString& oldPassword, const QString& newPassword,
                        QString* message) override
    {
        m_calls->passwordChanges << account + '|' + oldPassword + '|' + newPassword;
        *message = QStringLiteral("密码已修改");
        return true;
    }
    // Returns a fixed balance as text and an empty message.
    bool balance(const QString& account, const QString& password, QString* balance, QString* message) override
    {
        m_calls->balances << account + '|' + password;
        *balance = QStringLiteral("1234");
        message->clear();
        return true;
    }

private:
    // Not owned. The record has to outlive the installed gateway.
    Calls* m_calls;
};
} // namespace

class TestSmsSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QVariant value(const QString& sql) { return session->value(sql); }
    // QVERIFY2 returns from this helper only, so a failing statement is reported while the caller
    // goes on.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(session->dm().db(), sql), qPrintable(sql)); }

    static QPointer<TFrmMsgSet> openForm()
    {
        QPointer<TFrmMsgSet> form = new TFrmMsgSet;
        form->show();
        return form;
    }
    // A form with sending on and a complete account.
    static QPointer<TFrmMsgSet> filledForm()
    {
        QPointer<TFrmMsgSet> form = openForm();
        form->CheckQiyong->setChecked(true);
        form->EdtCode->setText(QStringLiteral("acct01"));
        form->EdtPwd->setText(QStringLiteral("secret"));
        form->EdtQianzui->setText(QStringLiteral("【雕塑】"));
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // The gateway is installed globally. A test that fails halfway skips its own removal, and
        // a later test would then reach a fake whose record no longer exists.
        InstallSmsGateway(nullptr);
        // Resets the one settings row in place. The account 'old' lets a test see whether the form
        // has loaded or overwritten it.
        exec(QStringLiteral("update SysSetInfo set DxCode = 'old', DxPwr = null, DxQianzui = null, DxHouzui = null, "
                            "Dxqiyong = 0, Dxshengyu = 0, ZulinKehuDx = null where Infocode = 1"));
    }

    // The rows follow the order of the checks, account, password, then signature, each one getting
    // one check further than the row before.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account") << "" << "" << "" << "" << "请输入短信帐号。";
        // A password of blanks counts as missing, and so does the blank prefix in the next row.
        QTest::newRow("no password") << "acct" << " " << "" << "" << "请输入短信帐号的密码。";
        QTest::newRow("no signature") << "acct" << "pw" << " " << "" << "短信前缀或后缀不能同时为空。";
        // Either a prefix or a suffix is enough, so this row goes through and saves.
        QTest::newRow("suffix only") << "acct" << "pw" << "" << "退订回T" << "设置成功!";
    }
    void checksInOrder()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, message);
        MessageRecorder messages;
        QPointer<TFrmMsgSet> form = openForm();
        form->CheckQiyong->setChecked(true);
        form->EdtCode->setText(account);
        form->EdtPwd->setText(password);
        form->EdtQianzui->setText(prefix);
        form->EdtHouzui->setText(suffix);
        form->BtnOkClick();
        QCOMPARE(messages.texts(), QStringList{message});
        // init has set the flag to 0, so 1 proves that the form saved and 0 that a refused form
        // wrote nothing.
        QCOMPARE(value(QStringLiteral("select Dxqiyong from SysSetInfo where Infocode = 1")).toInt(),
                 message == QStringLiteral("设置成功!") ? 1 : 0);
        QVERIFY(form);  // the form stays open
        delete form;
    }

    // With sending switched off, the account, password and signature are not required, and an
    // empty account replaces the old one.
    void sendingOffSavesEmptyAccount()
    {
        MessageRecorder messages;
        QPointer<TFrmMsgSet> form = openForm();
        QCOMPARE(form->EdtCode->text(), QStringLiteral("old"));
        form->EdtCode->clear();
        // Not a number, so 500 is stored instead, as the expected string shows.
        form->EdtShengyu->setText(QStringLiteral("abc"));
        // Quotes, dashes and ampersands must be stored exactly as typed.
        form->templateEdit(QStringLiteral("ZulinKehuDx"))->setPlainText(QStringLiteral("It's &客户名称&'s day; --'"));
        form->BtnOkClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置成功!")});
        // The coalesce calls are needed because a null part would make the whole string null. The
        // result reads as no account, no password, sending off and 500.
        QCOMPARE(value(QStringLiteral("select coalesce(DxCode, '') || '|' || coalesce(DxPwr, '') || '|' || Dxqiyong "
                                      "|| '|' || Dxshengyu from SysSetInfo where Infocode = 1"))
                     .toString(),
                 QStringLiteral("||0|500"));
        QCOMPARE(value(QStringLiteral("select ZulinKehuDx from SysSetInfo where Infocode = 1")).toString(),
                 QStringLiteral("It's &客户名称&'s day; --'"));
        delete form;
    }

    void passwordIsScrambledAndReadBack()
    {
        MessageRecorder messages;
        QPointer<TFrmMsgSet> form = filledForm();
        // The outer blanks are dropped on saving; the apostrophe inside stays.
        form->EdtPwd->setText(QStringLiteral(" 密码'1 "));
        form->EdtShengyu->setText(QStringLiteral("80"));
        form->BtnOkClick();
        QCOMPARE(messages.last().text, QStringLiteral("设置成功!"));
        delete form;
        const QString stored = value(QStringLiteral("select DxPwr from SysSetInfo where Infocode = 1")).toString();
        QVERIFY(!stored.isEmpty());
        // The column must not hold the password as typed. Passing true to CryptText turns the
        // stored text back into it.
        QVERIFY(!stored.contains(QStringLiteral("密码")));
        QCOMPARE(CryptText(stored, true), QStringLiteral("密码'1"));
        // A second form reads everything from the database, which shows that loading reverses what
        // saving did.
        QPointer<TFrmMsgSet> again = openForm();
        QCOMPARE(again->EdtPwd->text(), QStringLiteral("密码'1"));
        QVERIFY(again->CheckQiyong->isChecked());
        QCOMPARE(again->EdtShengyu->text(), QStringLiteral("80"));
        QCOMPARE(again->EdtQianzui->text(), QStringLiteral("【雕塑】"));
        delete again;
    }

    void failureWhenTheRowIsMissing()
    {
        MessageRecorder messages;
        QPointer<TFrmMsgSet> form = filledForm();
        // Moves the row to another key, so the form's update finds nothing to change. The form is
        // opened before that and has already loaded its values.
        exec(QStringLiteral("update SysSetInfo set Infocode = 2 where Infocode = 1"));
        form->BtnOkClick();
        // Restored ahead of the comparisons, because a failing one leaves the test at once, and
        // init and the later tests need the row with key 1.
        exec(QStringLiteral("update SysSetInfo set Infocode = 1 where Infocode = 2"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置失败!")});
        QCOMPARE(value(QStringLiteral("select DxCode from SysSetInfo where Infocode = 1")).toString(),
                 QStringLiteral("old"));
        delete form;
    }

    void placeholderMenuAppends()
    {
        QPointer<TFrmMsgSet> form = openForm();
        QMenu* menu = form->placeholderMenu(QStringLiteral("ZulinKehuDx"));
        QVERIFY(menu);
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << a->text();
        // Each template has its own set of placeholders, so the menus differ in length.
        QCOMPARE(captions.size(), 7);
        QCOMPARE(captions.value(1), QStringLiteral("插入 客户名称"));
        QCOMPARE(form->placeholderMenu(QStringLiteral("ZulinUserDx"))->actions().size(), 25);
        QCOMPARE(form->placeholderMenu(QStringLiteral("FixHuifangDx"))->actions().size(), 16);
        // The caption 插入 客户名称 becomes &客户名称& in the text. The second click adds another one at the
        // end and replaces nothing.
        menu->actions().value(1)->trigger();
        QCOMPARE(form->templateEdit(QStringLiteral("ZulinKehuDx"))->toPlainText(), QStringLiteral("&客户名称&"));
        menu->actions().value(1)->trigger();
        QCOMPARE(form->templateEdit(QStringLiteral("ZulinKehuDx"))->toPlainText(),
                 QStringLiteral("&客户名称&&客户名称&"));
        // Both the leading 插入 and the shortcut in brackets are cut off before the name is put
        // between ampersands.
        QCOMPARE(SmsSettings::appendPlaceholder(QStringLiteral("您好"), QStringLiteral("插入 公司电话(&T)")),
                 QStringLiteral("您好&公司电话&"));
        delete form;
    }

    // Four clicks in growing order of completeness: no account, no password, then twice everything
    // but a service. The missing service is reported only after the fields have been checked.
    void gatewayButtonsWithoutService()
    {
        MessageRecorder messages;
        QPointer<TFrmMsgSet> form = openForm();
        form->EdtCode->clear();
        form->BtnYueClick();
        form->EdtCode->setText(QStringLiteral("acct01"));
        form->BtnChangePwdClick();
        form->EdtPwd->setText(QStringLiteral("secret"));
        form->EdtNewPwd->setText(QStringLiteral("newer"));
        form->BtnChangePwdClick();
        form->BtnYueClick();
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("请输入短信帐号。"), QStringLiteral("请输入短信帐号的密码。"),
                              QStringLiteral("没有连接短信服务，密码未修改。"),
                              QStringLiteral("没有连接短信服务，无法查询余额。")}));
        // Without a service the new password must reach neither the field nor the database.
        QCOMPARE(form->EdtPwd->text(), QStringLiteral("secret"));
        QCOMPARE(form->EdtYue->text(), QString());
        QVERIFY(value(QStringLiteral("select DxPwr from SysSetInfo where Infocode = 1")).isNull());
        delete form;
    }

    void gatewayGetsAccountAndPassword()
    {
        // Declared before the gateway is installed, since the gateway keeps a pointer to it.
        FakeGateway::Calls calls;
        InstallSmsGateway(std::make_unique<FakeGateway>(&calls));
        MessageRecorder messages;
        QPointer<TFrmMsgSet> form = filledForm();
        form->BtnYueClick();
        // The service receives the password as typed, not in its scrambled form.
        QCOMPARE(calls.balances, QStringList{QStringLiteral("acct01|secret")});
        QCOMPARE(form->EdtYue->text(), QStringLiteral("1234"));
        form->EdtOldPwd->setText(QStringLiteral("secret"));
        form->EdtNewPwd->setText(QStringLiteral("newer"));
        form->BtnChangePwdClick();
        QCOMPARE(calls.passwordChanges, QStringList{QStringLiteral("acct01|secret|newer")});
        // After a successful change the form takes over the new password, so that the next call
        // uses it.
        QCOMPARE(form->EdtPwd->text(), QStringLiteral("newer"));
        QCOMPARE(messages.last().text, QStringLiteral("密码已修改"));
        delete form;
        // Removes the fake before the record it points to goes out of scope.
        InstallSmsGateway(nullptr);
    }
};

VELMORA_TEST_MAIN(TestSmsSettings)
#include "tst_sms_settings.moc"
