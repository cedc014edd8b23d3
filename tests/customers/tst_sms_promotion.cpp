/*
 * Drives the promotion form and the SmsPromotion functions against a test database, then reads the
 * dx table back to see what was queued. One session is opened before the first test and shared by
 * them all, and dx is emptied ahead of each test and data row. The form tests fill in numbers and
 * text, call the button handler directly, and compare the recorded messages and the rows with
 * exact expectations. The last tests also call the number and text functions without a form.
 */
#include "customers/SmsPromotion.h"
#include "customers/UntMsgChuxiao.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

// Qt Test runs the private slots as tests in the order they are declared, apart from initTestCase,
// cleanupTestCase, init and the _data slots, which it calls around them. The helpers are plain
// private functions so that they are not run as tests.
class TestSmsPromotion : public QObject
{
    Q_OBJECT

private:
    // Exists from initTestCase to cleanupTestCase. The helpers dereference it unchecked, so they
    // must not be called outside that span.
    std::unique_ptr<TestSession> session;

    QVariant value(const QString& sql) { return session->value(sql); }
    // A failing statement marks the running test as failed, but QVERIFY2 returns from this helper
    // only and the caller carries on.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(session->dm().db(), sql), qPrintable(sql)); }

    static QPointer<TFrmMsgChuxiao> openRange(const QString& prefix, const QString& from, const QString& to)
    {
        // The form has no parent and the caller deletes it. If it has been destroyed before that,
        // the QPointer is null and the delete does nothing.
        QPointer<TFrmMsgChuxiao> form = new TFrmMsgChuxiao;
        form->show();
        // Index 1 is the page for prefix and range; index 0 is the one for a typed list of
        // numbers.
        form->PageNumbers->setCurrentIndex(1);
        form->EdtPrefix->setText(prefix);
        form->EdtFrom->setText(from);
        form->EdtTo->setText(to);
        form->textPage(1)->setPlainText(QStringLiteral("新品到店"));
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
    // Runs before each data row as well, which is why the tests can count the whole table without
    // filtering out earlier rows.
    void init() { exec(QStringLiteral("delete from dx")); }

    void rangeQueuesElevenDigitNumbers()
    {
        MessageRecorder messages;
        // Seven prefix digits leave four for the counter, so 1 becomes 13800000001 and 9999
        // becomes 13800009999.
        QPointer<TFrmMsgChuxiao> form = openRange(QStringLiteral("1380000"), QStringLiteral("1"), QStringLiteral("9999"));
        QElapsedTimer timer;
        timer.start();
        form->BtnSendClick();
        qInfo("9999 promotion messages queued in %lld ms", timer.elapsed());
        // Comparing the whole list also proves that no second message appeared.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("发送成功！")});
        // One string checks the whole batch. An equal count and distinct count rule out
        // duplicates, and the two lengths of 11 rule out bad padding. A row with another kind,
        // operator or text, or with a send date, falls out of the where clause and lowers the
        // 9999.
        QCOMPARE(value(QStringLiteral("select count(*) || '|' || count(distinct haoma) || '|' || min(haoma) || '|' || "
                                      "max(haoma) || '|' || min(length(haoma)) || '|' || max(length(haoma)) "
                                      "from dx where dxlx = 10 and fsrq is null and czy = 'ADMIN' and nr = '新品到店'"))
                     .toString(),
                 QStringLiteral("9999|9999|13800000001|13800009999|11|11"));
        // The batch is logged once, not once per number. init does not empty z_sys_log, so this
        // count relies on no earlier test having sent a promotion.
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '短信促销' "
                                      "and c_remarks = '执行短信促销'")).toInt(),
                 1);
        delete form;
    }

    // Each row breaks one rule while satisfying those tested before it, so the expected message
    // also fixes the order of the checks.
    void checksInOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Blanks and line breaks alone count as an empty list.
        QTest::newRow("empty list") << 0 << " \n " << "" << "" << "" << "a" << "请输入要发送的号码..";
        QTest::newRow("no prefix") << 1 << "" << "" << "1" << "2" << "a" << "请输入号码前缀..";
        // Six digits, one below the minimum of seven.
        QTest::newRow("short prefix") << 1 << "" << "138000" << "1" << "2" << "a" << "请输入号码前缀大于等于7位..";
        // One missing end is enough for this message, even though the start is filled in.
        QTest::newRow("no range") << 1 << "" << "1380000" << "1" << "" << "a" << "请输入号码段..";
        // the start is tested first, each by the length of its own text
        QTest::newRow("8 + 4 digits at the start") << 1 << "" << "13800000" << "1000" << "9999" << "a"
                                                   << "号码段开始数长度+号码前缀长度不能超过11位..";
        // The start passes with 8 + 1 = 9 digits, so the check goes on to the end, where 8 + 4 =
        // 12 is too long.
        QTest::newRow("8 + 4 digits at the end") << 1 << "" << "13800000" << "1" << "9999" << "a"
                                                 << "号码段结束数长度+号码前缀长度不能超过11位..";
        QTest::newRow("no text") << 0 << "13800001111" << "" << "" << "" << " " << "请输入发送内容后才发送..";
    }
    void checksInOrder()
    {
        QFETCH(int, page);
        QFETCH(QString, list);
        QFETCH(QString, prefix);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(QString, message);
        MessageRecorder messages;
        QPointer<TFrmMsgChuxiao> form = openRange(prefix, from, to);
        // openRange has chosen page 1 and filled in a valid text, so the page, the list and the
        // text are set again from the data row.
        form->PageNumbers->setCurrentIndex(page);
        form->MemoNumbers->setPlainText(list);
        form->textPage(1)->setPlainText(text);
        form->BtnSendClick();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(value(QStringLiteral("select count(*) from dx")).toInt(), 0);
        delete form;
    }

    // Every marker in the text is replaced for each number, so 13812344321 gets 4321 in both
    // places. The text is also trimmed at its ends, and the apostrophe must reach the table
    // unchanged.
    void tailMarkerTakesTheLastFourDigits()
    {
        MessageRecorder messages;
        QPointer<TFrmMsgChuxiao> form = new TFrmMsgChuxiao;
        form->show();
        // The spaces around the first number and the empty line must not produce rows or become
        // part of a number.
        form->MemoNumbers->setPlainText(QStringLiteral(" 13812344321 \n\n13900005678\n"));
        form->textPage(1)->setPlainText(QStringLiteral("  您好（尾号）客户，O'Neil（尾号）  "));
        form->BtnSendClick();
        QCOMPARE(messages.last().text, QStringLiteral("发送成功！"));
        QCOMPARE(value(QStringLiteral("select string_agg(haoma || '=' || nr, ';' order by haoma) from dx")).toString(),
                 QStringLiteral("13812344321=您好4321客户，O'Neil4321;13900005678=您好5678客户，O'Neil5678"));
        delete form;
    }

    void randomTextsUseTheFirstNPages()
    {
        QPointer<TFrmMsgChuxiao> form = new TFrmMsgChuxiao;
        form->show();
        QVERIFY(!form->SpinRandom->isEnabled());
        QCOMPARE(form->PageTexts->tabText(0), QStringLiteral("发送内容"));
        QVERIFY(!form->pageVisible(2));
        form->CheckRandom->setChecked(true);
        form->SpinRandom->setValue(3);
        QCOMPARE(form->PageTexts->tabText(0), QStringLiteral("随机1"));
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(form->pageVisible(k), k <= 3);
        // Four numbers for three pages, so that the picker below has to wrap round once.
        form->MemoNumbers->setPlainText(QStringLiteral("13800000001\n13800000002\n13800000003\n13800000004"));
        form->textPage(1)->setPlainText(QStringLiteral("甲"));
        form->textPage(4)->setPlainText(QStringLiteral("丁"));  // hidden: never used
        {
            MessageRecorder messages;
            form->BtnSendClick();
            // Page 2 is within the chosen three and still empty, which stops the sending. The same
            // form is then completed and used again.
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入随机2后才发送..")});
        }
        form->textPage(2)->setPlainText(QStringLiteral("乙"));
        form->textPage(3)->setPlainText(QStringLiteral("丙"));
        QList<int> pages;
        // Replaces the random choice with a fixed sequence. The picker returns an index counted
        // from 0, so the four calls give 0, 1, 2 and 3 % 3 = 0, which are the texts 甲, 乙, 丙 and 甲.
        form->setPagePicker([&pages](int count) {
            pages << count;
            return int(pages.size() - 1) % count;
        });
        MessageRecorder messages;
        form->BtnSendClick();
        QCOMPARE(messages.last().text, QStringLiteral("发送成功！"));
        QCOMPARE(pages, (QList<int>{3, 3, 3, 3}));  // a fresh draw per number over three pages
        QCOMPARE(value(QStringLiteral("select string_agg(nr, '' order by haoma) from dx")).toString(),
                 QStringLiteral("甲乙丙甲"));
        delete form;
    }

    // Uses the real random picker. With 300 even draws over three texts, the chance that one of
    // them never comes up is about 3 x (2/3)^300, too small to make the test fail by accident.
    void randomDrawsStayInRange()
    {
        const QStringList numbers = SmsPromotion::rangeNumbers(QStringLiteral("1390000"), QStringLiteral("1"),
                                                               QStringLiteral("300"));
        const SmsPromotion::Result result =
            SmsPromotion::queue(session->dm().db(), QStringLiteral("ADMIN"), numbers,
                                {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")},
                                &SmsPromotion::randomPage);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Each text is a single character, so the length of the joined distinct texts is the
        // number of texts used.
        QCOMPARE(value(QStringLiteral("select string_agg(distinct nr, '' order by nr) from dx")).toString().size(), 3);
        QCOMPARE(value(QStringLiteral("select count(*) from dx where nr not in ('一', '二', '三')")).toInt(), 0);
    }

    // A range from 20 to 5 passes the length checks but yields no numbers, and this must be
    // reported as such and not as a success.
    void rangeEndBelowStartQueuesNothingAndSaysSo()
    {
        MessageRecorder messages;
        QPointer<TFrmMsgChuxiao> form = openRange(QStringLiteral("1380000"), QStringLiteral("20"), QStringLiteral("5"));
        form->BtnSendClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("号码段结束数小于开始数，没有要发送的号码..")});
        QCOMPARE(value(QStringLiteral("select count(*) from dx")).toInt(), 0);
        form->BtnClearClick();
        QVERIFY(form->EdtPrefix->text().isEmpty() && form->EdtTo->text().isEmpty()
                && form->textPage(1)->toPlainText().isEmpty());
        delete form;
    }

    void numbersArePaddedToElevenDigits()
    {
        // The blanks around the prefix are dropped. Its eight digits leave three for the counter,
        // so 7 is written as 007.
        QCOMPARE(SmsPromotion::rangeNumbers(QStringLiteral(" 13800000 "), QStringLiteral("7"), QStringLiteral("9")),
                 (QStringList{QStringLiteral("13800000007"), QStringLiteral("13800000008"),
                              QStringLiteral("13800000009")}));
        QCOMPARE(SmsPromotion::rangeNumbers(QStringLiteral("1380000"), QStringLiteral("3"), QStringLiteral("2")),
                 QStringList());
        // Three digits are too few for a tail of four, so the marker is replaced by nothing and
        // the text ends up empty.
        QCOMPARE(SmsPromotion::textFor(QStringLiteral("（尾号）"), QStringLiteral("138")), QString());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
VELMORA_TEST_MAIN(TestSmsPromotion)
#include "tst_sms_promotion.moc"
