/*
 * Checks how the text message form picks its recipients, fills in its text and queues messages in
 * the table dx. Recipients are handed over as field values with a tick, and the message kind
 * decides the starting ticks, the template and the placeholder names. Submitting writes one dx row
 * for each ticked recipient with a phone number, or none if the batch fails. The tests read dx as
 * if it held only their own rows, so it is emptied before each one. The last part checks that the
 * C++ and the SQL side give every tested message kind the same name.
 */
#include "customers/CustomerSmsKinds.h"
#include "masterdata/PersonListService.h"
#include "masterdata/UntPlmsg.h"
#include "sales/SalesKinds.h"
#include "service/ServiceSmsKinds.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/GridModel.h"

#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <memory>

class TestSmsSendList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        // The failing statement and the driver's error go into the report. The check leaves only
        // this helper, so the calling test carries on.
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    QVariant value(const QString& sql) { return session->value(sql); }

    // Staff rows as the personnel list gives them.
    static QList<SmsRecipient> staff()
    {
        QList<SmsRecipient> rows;
        const struct
        {
            const char* name;
            const char* phone;
            // The rows cover three cases: flagged with a phone, not flagged, and flagged without a
            // phone.
            int flag;
        } data[] = {{"张三", "13800000001", 1}, {"李四", "13800000002", 0}, {"王五", "", 1}};
        for (const auto& d : data) {
            SmsRecipient r;
            r.values = {{"c_name", QString::fromUtf8(d.name)},
                        {"c_addtel", QLatin1String(d.phone)},
                        {"dt_birthday", QDate(1990, 5, 17)},
                        {"msgflag", d.flag}};
            // The tick starts as the stored flag; whether it survives depends on the message kind
            // the form is opened with.
            r.ticked = d.flag != 0;
            rows << r;
        }
        return rows;
    }
    static QList<bool> ticks(const TFrmPlmsg* form)
    {
        QList<bool> out;
        for (const SmsRecipient& r : form->recipients()->recipients())
            out << r.ticked;
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The blanks around both values are deliberate: later tests expect them trimmed in the
        // form and in the sent text.
        exec("update sysinfo set COMname = ' 雕塑公司 ', tel = ' 010-8888 ' where userID = 9999");
    }
    void cleanupTestCase() { session.reset(); }
    // QTest calls this before every test and every data row.
    void init() { exec("delete from dx"); }

    void startTicks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<bool>>("ticked");
        // Each kind treats the same flags 1, 0, 1 differently: staff messages clear them, service
        // customers are all ticked, and the plain list keeps them.
        QTest::newRow("staff: none") << SmsStaffKind << "员工短信" << QList<bool>{false, false, false};
        QTest::newRow("service customer: all") << SmsServiceCustomerKind << "售后用户短信" << QList<bool>{true, true, true};
        QTest::newRow("plain: as left") << SmsPersonsPlainKind << "短信发送" << QList<bool>{true, false, true};
    }
    void startTicks()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QList<bool>, ticked);
        auto* form = new TFrmPlmsg(staff(), kind, {});
        form->show();
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(ticks(form), ticked);
        form->close();
    }

    void numberLabel_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("blank") << "   " << false << "";
        QTest::newRow("number") << " XS00000012 " << true << "单号：XS00000012";
    }
    void numberLabel()
    {
        QFETCH(QString, number);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        auto* form = new TFrmPlmsg(staff(), SmsStaffKind, number);
        form->show();
        // A child widget counts as visible only while its window is shown, so this check has to
        // follow show().
        QCOMPARE(form->LabNumber->isVisible(), shown);
        if (shown)
            QCOMPARE(form->LabNumber->text(), text);
        form->close();
    }

    void templateQueuedPerTickedRecipient()
    {
        // The last placeholder is unknown to the form on purpose, to see what becomes of it in the
        // queued text.
        exec("update SysSetInfo set ZulinPensonDx = '&员工姓名&生日(&员工生日&)快乐！&公司名称&，电话&公司电话&，&未知&'");
        exec("delete from z_sys_log");
        MessageRecorder rec;
        auto* form = new TFrmPlmsg(staff(), SmsStaffKind, QStringLiteral("D1"));
        form->show();
        QCOMPARE(form->MemoText->toPlainText(),
                 QStringLiteral("&员工姓名&生日(&员工生日&)快乐！&公司名称&，电话&公司电话&，&未知&"));
        QCOMPARE(form->company().telephone, QStringLiteral("010-8888"));
        // ticking by a click on the tick column; the name column does not tick
        form->GridList->clicked(form->recipients()->index(0, SmsRecipientModel::ColTick));
        form->GridList->clicked(form->recipients()->index(1, SmsRecipientModel::ColName));
        form->GridList->clicked(form->recipients()->index(2, SmsRecipientModel::ColTick));
        QCOMPARE(ticks(form), (QList<bool>{true, false, true}));
        // Rows left out are greyed; a ticked row gives no background of its own.
        QCOMPARE(form->recipients()->data(form->recipients()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
                 QColor(0xE4, 0xE4, 0xE4));
        QVERIFY(!form->recipients()->data(form->recipients()->index(0, 0), Qt::BackgroundRole).isValid());
        // Two recipients are ticked but 王五 has no number, so one message is queued and the success
        // text reports one skipped.
        QVERIFY(FormDriver::click(form, "BtnSubmit"));
        // the third recipient has no phone number
        QCOMPARE(rec.texts(), QStringList{"发送成功！\n1位接收人没有手机号码，未发送。"});
        QCOMPARE(value("select count(*) from dx").toInt(), 1);
        QCOMPARE(value("select haoma from dx").toString(), QStringLiteral("13800000001"));
        // The name, birthday, company and telephone are filled in from the recipient and the
        // company record, the date as year-month-day, while the unknown placeholder stays as
        // written.
        QCOMPARE(value("select nr from dx").toString(),
                 QStringLiteral("张三生日(1990-05-17)快乐！雕塑公司，电话010-8888，&未知&"));
        QCOMPARE(value("select czy || '|' || dxlx || '|' || YewuCode || '|' || FsFlag from dx").toString(),
                 QStringLiteral("ADMIN|9|D1|0"));
        // The time is compared inside the database, with its own clock, and one minute of slack
        // allows for a slow run.
        QVERIFY(value("select abs(extract(epoch from localtimestamp - tjrq)) < 60 from dx").toBool());
        form->close();
        QCOMPARE(value("select string_agg(c_menu || ':' || c_remarks, ',' order by i_id) from z_sys_log").toString(),
                 QStringLiteral("员工短信:进入员工短信,员工短信:退出员工短信"));
    }

    void allTickedEachQueued()
    {
        exec("update SysSetInfo set ShouhouUserDx = '&客户姓名&您好，&公司电话&'");
        QList<SmsRecipient> rows;
        for (int i = 0; i < 3; ++i) {
            // The tick is not set here, as this kind ticks everyone. The field names also differ
            // from the staff rows: username and mobilephone instead of c_name and c_addtel.
            SmsRecipient r;
            r.values = {{"username", QStringLiteral("客户%1").arg(i)}, {"mobilephone", QStringLiteral("1390000000%1").arg(i)}};
            rows << r;
        }
        MessageRecorder rec;
        auto* form = new TFrmPlmsg(rows, SmsServiceCustomerKind, QStringLiteral("SH1"));
        form->show();
        QVERIFY(FormDriver::click(form, "BtnSubmit"));
        QCOMPARE(rec.texts(), QStringList{"发送成功！"});
        // Sorted by phone number so that the comparison does not depend on the order of the rows
        // in the table.
        QCOMPARE(value("select string_agg(haoma || '=' || nr || '/' || dxlx, ',' order by haoma) from dx").toString(),
                 QStringLiteral("13900000000=客户0您好，010-8888/13,13900000001=客户1您好，010-8888/13,"
                                "13900000002=客户2您好，010-8888/13"));
        form->close();
    }

    void callerRowsNeverChange()
    {
        GridModel caller;
        caller.setRows({{"C_name", QMetaType::QString, {}}, {"C_addtel", QMetaType::QString, {}}, {"msgflag", QMetaType::Int, {}}},
                       {{"张三", "1", 1}, {"李四", "2", 0}});
        MessageRecorder rec;
        TFrmPlmsg* form = ShowSmsSendList(caller, SmsPersonsPlainKind, {});
        // The starting ticks come from the msgflag column of the caller's grid.
        QCOMPARE(ticks(form), (QList<bool>{true, false}));
        QVERIFY(FormDriver::click(form, "BtnAll"));
        QCOMPARE(ticks(form), (QList<bool>{true, true}));
        QVERIFY(FormDriver::click(form, "BtnNone"));
        QCOMPARE(ticks(form), (QList<bool>{false, false}));
        // Clearing all ticks also leaves the first row current.
        QCOMPARE(form->GridList->currentIndex().row(), 0);
        // The form ticks its own copies: after ticking all and then none, the caller still has
        // flags 1 and 0.
        QCOMPARE(caller.value(0, 2).toInt(), 1);
        QCOMPARE(caller.value(1, 2).toInt(), 0);
        QCOMPARE(caller.value(0, 0).toString(), QStringLiteral("张三"));
        // nothing ticked: nothing is queued
        QVERIFY(FormDriver::click(form, "BtnSubmit"));
        QCOMPARE(rec.texts(), QStringList{"请选择短信接收人！"});
        QCOMPARE(value("select count(*) from dx").toInt(), 0);
        form->close();
    }

    void emptyTemplateQueuesTypedText()
    {
        // Without a stored template the text box starts empty.
        exec("update SysSetInfo set ZulinKehuDx = null");
        QList<SmsRecipient> rows;
        SmsRecipient r;
        r.values = {{"customname", QStringLiteral("O'Brien")}, {"customtel", QStringLiteral("13700000000")}};
        rows << r;
        MessageRecorder rec;
        auto* form = new TFrmPlmsg(rows, SmsCustomerMassKind, {});
        form->show();
        QCOMPARE(form->MemoText->toPlainText(), QString());
        // Everyone is ticked first, so that the missing text is what gets refused and not a
        // missing recipient.
        QVERIFY(FormDriver::click(form, "BtnAll"));
        QVERIFY(FormDriver::click(form, "BtnSubmit"));
        QCOMPARE(rec.texts(), QStringList{"请输入发送内容！"});
        // Placeholders in typed text are replaced just like those of a template, and the percent
        // sign and apostrophes must arrive in dx unchanged.
        form->MemoText->setPlainText(QStringLiteral("&客户名称&: 50% off, it's on"));
        rec.clear();
        QVERIFY(FormDriver::click(form, "BtnSubmit"));
        QCOMPARE(rec.texts(), QStringList{"发送成功！"});
        QCOMPARE(value("select nr from dx").toString(), QStringLiteral("O'Brien: 50% off, it's on"));
        QCOMPARE(value("select dxlx from dx").toInt(), 6);
        form->close();
    }

    void queueKindNames_data()
    {
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QVariant() << "手动添加";
        QTest::newRow("sales") << QVariant(SmsSaleKind) << "销售短信";
        QTest::newRow("delivery") << QVariant(SmsSaleDeliveryKind) << "销售送货短信";
        QTest::newRow("customers") << QVariant(SmsCustomerMassKind) << "客户群发短信";
        QTest::newRow("top-up") << QVariant(SmsTopUpKind) << "充值提现短信";
        QTest::newRow("staff") << QVariant(SmsStaffKind) << "员工短信";
        // the promotion's number is the installation staff's: the queue names the promotion
        QTest::newRow("promotion") << QVariant(SmsPromotionKind) << "短信促销";
        QTest::newRow("installation") << QVariant(SmsInstallCustomerKind) << "手动添加";
        // A number nobody has registered gets the same name as a row without a kind.
        QTest::newRow("unknown") << QVariant(99) << "手动添加";
    }
    void queueKindNames()
    {
        QFETCH(QVariant, kind);
        QFETCH(QString, name);
        QCOMPARE(SmsQueueKindName(kind), name);
        // the lists' expression names every kind the same way
        QSqlQuery q(session->dm().db());
        // The kind goes in through a subquery column named k, because the label expression takes a
        // column name; the cast gives the bound parameter its type.
        q.prepare(QStringLiteral("select ") + SmsKindLabelSql(QStringLiteral("k"))
                  + QStringLiteral(" from (select ?::integer as k) t"));
        // A missing kind is bound as an integer null, so the null keeps the type of the column it
        // stands for.
        q.addBindValue(kind.isNull() ? QVariant(QMetaType(QMetaType::Int)) : kind);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), name);
    }

    // before any owner registers its kinds the expression is still valid:
    // every row is a manual one
    void labelWithoutKinds()
    {
        QSqlQuery q(session->dm().db());
        // The empty second argument leaves the expression without any kinds. The three rows are a
        // null, a kind that normally has a name, and an unknown number.
        QVERIFY2(q.exec(QStringLiteral("select ") + SmsKindLabelSql(QStringLiteral("k"), {})
                        + QStringLiteral(" from (values (null::integer), (%1), (99)) t(k)").arg(SmsSaleKind)),
                 qPrintable(q.lastError().text()));
        int rows = 0;
        for (; q.next(); ++rows)
            QCOMPARE(q.value(0).toString(), QStringLiteral("手动添加"));
        // Counted because the loop above would also pass on an empty result.
        QCOMPARE(rows, 3);
    }

    void failedQueueWritesNothing()
    {
        QList<SmsRecipient> rows;
        // The first number is ordinary and the second far too long to be stored, so the batch
        // fails only after a valid recipient.
        for (const char* phone : {"13600000000", "136000000001234567890123456789012345678901234567890123"}) {
            SmsRecipient r;
            r.values = {{"c_name", QStringLiteral("x")}, {"c_addtel", QLatin1String(phone)}};
            // Needed here because the plain kind keeps the ticks it is given.
            r.ticked = true;
            rows << r;
        }
        MessageRecorder rec;
        auto* form = new TFrmPlmsg(rows, SmsPersonsPlainKind, {});
        form->show();
        form->MemoText->setPlainText(QStringLiteral("hi"));
        QVERIFY(FormDriver::click(form, "BtnSubmit"));
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.last().text.startsWith(QStringLiteral("发送失败！")));
        // Not even the valid first recipient is left in the queue, so sending again later cannot
        // reach that person twice.
        QCOMPARE(value("select count(*) from dx").toInt(), 0);
        // The form stays open after the failure, with the text still there for another try.
        QVERIFY(form->isVisible());
        form->close();
    }
};

VELMORA_TEST_MAIN(TestSmsSendList)
#include "tst_sms.moc"
