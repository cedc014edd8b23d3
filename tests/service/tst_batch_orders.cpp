// The batch order entry against the real database: the request checks and
// the bounds of 批量单据, several orders in one transaction each with its
// own key and code, and a failure on one order that leaves none.

#include "service/Registrations.h"
#include "service/UntFixPiliang.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

class TestBatchOrders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    MessageRecorder messages;

    int orders() { return session->count(QStringLiteral("select count(*) from FixRepInfo")); }

    // The form as the menu shows it, with every required request field
    // filled and 批量单据 `count`.
    static std::unique_ptr<TFrmFixPiliang> filledForm(const QString& count)
    {
        std::unique_ptr<TFrmFixPiliang> form(ShowBatchServiceOrders());
        const QList<QPair<QString, QString>> values = {{"UserName", "林晓"},   {"MobilePhone", "13800000000"},
                                                       {"SPModel", "铜雕-80"}, {"GoodCode", "XQ-1"},
                                                       {"InitGuzhang", "底座松动"}};
        for (const auto& [name, value] : values)
            if (auto* e = qobject_cast<QLineEdit*>(form->field(name)))
                e->setText(value);
            else if (auto* c = qobject_cast<QComboBox*>(form->field(name)))
                c->setEditText(value);
        form->EditNumber->setText(count);
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                                             "('U1', '操作员一', null, 0)")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        RegisterServiceTargets();
    }
    void init()
    {
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(session->exec(QStringLiteral("delete from z_sys_log")));
        messages.clear();
    }
    void cleanupTestCase() { session.reset(); }

    // Each refusal names its field or the count, asks nothing and makes no order.
    void refusals_data()
    {
        QTest::addColumn<QString>("blankField");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << QStringLiteral("UserName") << QStringLiteral("3") << QStringLiteral("用户姓名不能为空！");
        QTest::newRow("goods") << QStringLiteral("GoodCode") << QStringLiteral("3") << QStringLiteral("商品编号为必须录入项目！");
        QTest::newRow("none") << QString() << QStringLiteral("0") << QStringLiteral("批量单据请输入1到99之间的数！");
        QTest::newRow("hundred") << QString() << QStringLiteral("100") << QStringLiteral("批量单据请输入1到99之间的数！");
        QTest::newRow("empty") << QString() << QString() << QStringLiteral("批量单据请输入1到99之间的数！");
    }
    void refusals()
    {
        QFETCH(QString, blankField);
        QFETCH(QString, count);
        QFETCH(QString, message);
        auto form = filledForm(count);
        if (!blankField.isEmpty())
            qobject_cast<QLineEdit*>(form->field(blankField))->clear();
        QVERIFY(!form->SaveClick());
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(orders(), 0);
    }

    // Three orders after the question, each with its own key and code, the
    // request fields on every one; the fields stay for another run.  No to
    // the question makes none.
    void threeOrders()
    {
        auto form = filledForm(QStringLiteral("3"));
        QVERIFY(form->isWindow() && form->isVisible());
        QCOMPARE(qobject_cast<QLineEdit*>(form->field(QStringLiteral("SPnumber")))->text(), QStringLiteral("1"));
        QVERIFY(form->field(QStringLiteral("FixDate"))->property("readOnly").toBool());
        QVERIFY(!form->field(QStringLiteral("ZDMan"))->isEnabled());
        messages.answerNext(IDNO);
        QVERIFY(!form->SaveClick());
        QCOMPARE(orders(), 0);
        QVERIFY(form->SaveClick());
        QCOMPARE(messages.texts().first(), QStringLiteral("确定生成3张服务单吗？"));
        QCOMPARE(session->count(QStringLiteral("select count(distinct FixNum) + count(distinct FixCode) from FixRepInfo "
                                               "where UserName = '林晓' and SPModel = '铜雕-80' and ZDMan = 'U1' "
                                               "and SPnumber = 1 and PaidanDate is null")),
                 6);
        const QString first = session->value(QStringLiteral("select FixCode from FixRepInfo order by FixNum limit 1")).toString();
        const QString last = session->value(QStringLiteral("select FixCode from FixRepInfo order by FixNum desc limit 1")).toString();
        QCOMPARE(messages.last().text, QStringLiteral("成功生成3张服务单：") + first + QStringLiteral("至") + last);
        QCOMPARE(qobject_cast<QLineEdit*>(form->field(QStringLiteral("UserName")))->text(), QStringLiteral("林晓"));
        QCOMPARE(form->EditNumber->text(), QStringLiteral("3"));
        TFrmFixPiliang* shown = form.release();  // its close frees it
        shown->close();
        QCOMPARE(session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装售后批量开单' "
                                               "and c_remarks in ('进入安装售后批量开单', '退出安装售后批量开单')")),
                 2);
    }

    // A failure on the third order rolls the first two back and says so.
    void failureCreatesNone()
    {
        QVERIFY(session->exec(QStringLiteral(
            "create function tst_third_order_fails() returns trigger language plpgsql as $$ begin "
            "if (select count(*) from FixRepInfo) >= 2 then raise exception 'third order refused'; end if; "
            "return new; end $$")));
        QVERIFY(session->exec(QStringLiteral("create trigger tst_third_order_fails before insert on FixRepInfo "
                                             "for each row execute function tst_third_order_fails()")));
        auto form = filledForm(QStringLiteral("3"));
        const bool saved = form->SaveClick();
        QVERIFY(session->exec(QStringLiteral("drop trigger tst_third_order_fails on FixRepInfo")));
        QVERIFY(session->exec(QStringLiteral("drop function tst_third_order_fails()")));
        QVERIFY(!saved);
        QCOMPARE(orders(), 0);
        QCOMPARE(messages.last().text, QStringLiteral("批量开单失败，没有生成服务单！"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // the next run makes all of them
        QVERIFY(form->SaveClick());
        QCOMPARE(orders(), 3);
    }
};

VELMORA_TEST_MAIN(TestBatchOrders)
#include "tst_batch_orders.moc"
