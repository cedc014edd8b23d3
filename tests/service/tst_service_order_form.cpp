// The after-sales and installation order forms: the save checks in order,
// the first and later saves, the combos, dates and staff round trip, a
// refused save keeping the input, the owed amount, one window per order,
// list navigation, the rights of both variants, check, the plan-class fee,
// delete and the entry and exit log; the captions of the phone and model
// boxes, and the cells that show nothing without a value.

#include "core/Common.h"
#include "core/RecordVersion.h"
#include "service/UntFixAnMain.h"
#include "service/UntFixMain.h"
#include "service/UntFixPiliang.h"
#include "service/UntSerWaibao.h"
#include "service/Registrations.h"
#include "tests/service/ServiceFixture.h"
#include "service/UntServicePickers.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <memory>

// Drives the after-sales and installation order forms against a test database and compares three
// things: what the boxes show, what the tables hold and which messages appeared. One database
// session and one message recorder serve the whole class. Before each test or data row the orders,
// the log and the recorded messages are emptied, and afterwards open order windows are closed.
// Rights and system parameters are not reset in between, so a value set by one test lasts until
// other code changes it. A typical test writes an order by SQL, loads it into a form, acts through
// the form's methods or widgets, then reads the row back.
class TestServiceOrderForm : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(), so departments, staff and the
    // login set up there last for the whole run. Lookup rows that a test adds also stay until
    // someone deletes them.
    std::unique_ptr<TestSession> session;
    // Collects the message boxes a form raises. Tests compare the whole list of texts, so an extra
    // message fails them too, and a test with several steps has to clear the list before it
    // expects only the new message.
    MessageRecorder messages;

    // Gives null when the form has no such field or the field is another kind of widget. fill()
    // relies on that to tell the kinds apart; callers that use the result directly must name a
    // line edit.
    static QLineEdit* edit(TFrmServiceOrderForm& f, const QString& name)
    {
        return qobject_cast<QLineEdit*>(f.field(name));
    }

    // Every required field filled.
    static void fill(TFrmServiceOrderForm& f)
    {
        // The amount is typed without decimals on purpose of comparison: it reads 300 as long as
        // the form keeps the typed text and 300.00 once a save has shown the stored value.
        // UserTele and SPnumber are not in the list, so they keep what a new order gives them.
        const QList<QPair<QString, QString>> values = {{"UserName", "林晓"},       {"MobilePhone", "13800000000"},
                                                       {"SPModel", "铜雕-80"},     {"GoodCode", "XQ-1"},
                                                       {"InitGuzhang", "底座松动"}, {"DJMoneys", "300"}};
        // The else branches belong to the inner if: a name that is not a line edit is tried as a
        // combo box, and one that is neither is skipped without failing the test.
        for (const auto& [name, value] : values)
            if (QLineEdit* e = edit(f, name))
                e->setText(value);
            else if (auto* c = qobject_cast<QComboBox*>(f.field(name)))
                c->setEditText(value);
    }

    // Counts the whole table, not one order. The number is exact because init() empties the table
    // before every test and data row.
    int orders() { return session->count(QStringLiteral("select count(*) from FixRepInfo")); }

    // A time as a box to the minute shows it.
    static QDateTime toMinute(QDateTime time)
    {
        // Building the time from hour and minute alone sets seconds and milliseconds to zero:
        // 10:05:42 becomes 10:05:00.
        time.setTime(QTime(time.time().hour(), time.time().minute()));
        return time;
    }
    // A time a box shows, taken from a clock between `before` (as the box
    // would show it) and `after`.
    static bool within(const QDateTime& shown, const QDateTime& before, const QDateTime& after)
    {
        // Both ends count as inside. The lower end must already be cut to the box's precision: a
        // box filled at 10:05:42 shows 10:05, which would lie before an uncut 10:05:42. Text that
        // did not parse gives an invalid time and fails at once.
        return shown.isValid() && before <= shown && shown <= after;
    }

    static void closeAll()
    {
        // The cast to the common base class finds windows of both variants and passes over other
        // top-level widgets. The list is a copy, so closing windows does not disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmServiceOrderForm*>(w))
                w->close();
        // Qt normally carries out deferred deletions when control returns to the event loop.
        // Sending them here destroys the windows whose closing posted one right away, so that
        // later searches of the top-level widgets do not meet them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        // The session has to exist and its database be valid before any statement below can run; a
        // failed connection stops here with the database's own error text.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The two departments differ in DepartFlag. 41 with flag 4 is offered in the form's
        // department box and 43 with flag 1 is not, which fieldsRoundTrip() checks.
        QVERIFY(session->exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) values "
                                             "(41, 'D41', '服务一部', 4), (43, 'D43', '销售部', 1)")));
        // T1 and T2 belong to department 41 and are the two people staffAndDispatch() expects from
        // the picker. 甲, 乙 and 丙 have no department; two of these names are what
        // refusedSaveKeepsStaff() finds left on its order.
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass, C_addtel) values "
                                             "('JS1', '甲', null, 0, null), ('JS2', '乙', null, 0, null), "
                                             "('JS3', '丙', null, 0, null), ('U1', '操作员一', 41, 0, null), "
                                             "('T1', '张工', 41, 128, '13500000001'), ('T2', '李工', 41, 130, '13500000002')")));
        // The login decides two later results: a new order preselects U1 as its clerk, and a
        // dispatch is stored with U1 as PaidanMan.
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        // Makes the forms and dialogs reachable by routine name. It has to come before the first
        // form is built, because a button whose dialog is not registered stays disabled.
        RegisterServiceTargets();
    }

    void init()
    {
        // Qt Test calls init() before each data row as well, so each row starts without orders.
        // Staff rows, stock documents and plan classes are not deleted here; tests that depend on
        // them clear them on their own.
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(session->exec(QStringLiteral("delete from z_sys_log")));
        messages.clear();
    }

    // Runs after a failed test too, so a window left open by an early return does not reach the
    // next test, where OpenServiceOrder() or a search of the top-level widgets could meet it.
    void cleanup() { closeAll(); }
    // Ends the session at the close of the run instead of leaving it to the destructor of the test
    // object.
    void cleanupTestCase() { session.reset(); }

    // Each check stops the save with its message, writes nothing and keeps
    // what was typed.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<QString>("blankField");
        QTest::addColumn<QString>("message");
        // Field and message arrive as UTF-8 literals and are converted here, since the columns are
        // declared as QString and Qt Test requires the streamed types to match them.
        const auto row = [](const char* name, bool install, const char* field, const char* message) {
            QTest::newRow(name) << install << QString::fromUtf8(field) << QString::fromUtf8(message);
        };
        row("after-sales kind", false, "FixType", "请选择售后类型！");
        row("after-sales nature", false, "ServiceType", "请选择服务性质！");
        row("after-sales name", false, "UserName", "用户姓名不能为空！");
        // Blanking the mobile number alone is enough to trigger the message about both phones,
        // because fill() never writes UserTele.
        row("after-sales phones", false, "MobilePhone", "手机号码和座机号码不能同时为空！");
        row("after-sales model", false, "SPModel", "商品型号为必须录入项目！");
        row("after-sales goods", false, "GoodCode", "商品编号为必须录入项目！");
        row("after-sales fault", false, "InitGuzhang", "除安装外必须填写售后故障！");
        // fill() does not set the count, so the other rows depend on a new order starting with one
        // that passes. This row empties it to reach the check.
        row("after-sales count", false, "SPnumber", "数量输入有误！");
        // The installation rows leave out the kind and the fault: this variant stores kind 0 and
        // the fault 安装, as saves() shows, and so has no choice of either to check.
        row("installation nature", true, "ServiceType", "请选择服务性质！");
        row("installation name", true, "UserName", "用户姓名不能为空！");
        row("installation phones", true, "MobilePhone", "手机号码和座机号码不能同时为空！");
        row("installation model", true, "SPModel", "商品型号为必须录入项目！");
        row("installation goods", true, "GoodCode", "商品编号为必须录入项目！");
        row("installation count", true, "SPnumber", "数量输入有误！");
    }
    void saveChecks()
    {
        QFETCH(bool, install);
        QFETCH(QString, blankField);
        QFETCH(QString, message);
        // The cast on one branch gives both branches the common base type; the two form classes
        // are otherwise unrelated pointer types and the conditional would not compile.
        std::unique_ptr<TFrmServiceOrderForm> f(install ? static_cast<TFrmServiceOrderForm*>(new TFrmFixAnInfo)
                                                        : new TFrmFixInfo);
        // -1 loads an empty new order. It must come before fill(), or the load would replace the
        // typed values.
        f->loadOrder(-1);
        fill(*f);
        // Each kind of widget is emptied in its own way: a dictionary box by showing it a null
        // value, another combo by blanking its edit text. What remains has to be a line edit,
        // since the last branch uses it without a null check.
        if (auto* c = qobject_cast<DictComboBox*>(f->field(blankField)))
            ComboShowDictValue(c, QVariant());
        else if (auto* c = qobject_cast<QComboBox*>(f->field(blankField)))
            c->setEditText(QString());
        else
            edit(*f, blankField)->clear();
        QVERIFY(!f->saveOrder());
        // Comparing the whole list proves that the save stopped at the first failing check: a
        // second message from a later check would make the lists differ.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(orders(), 0);
        // Still 300 and not 300.00, so the refused save did not load anything back into the form.
        QCOMPARE(edit(*f, QStringLiteral("DJMoneys"))->text(), QStringLiteral("300"));
        // The row that blanks UserName has nothing to compare here, as the test itself removed the
        // name.
        if (blankField != QLatin1String("UserName"))
            QCOMPARE(edit(*f, QStringLiteral("UserName"))->text(), QStringLiteral("林晓"));
    }

    // A first save shows the new code, a second updates the same order; the
    // installation form stores kind 0 and "安装", an after-sales order its
    // preselected second kind.
    void saves_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<QString>("kind");
        QTest::newRow("after-sales") << false << QStringLiteral("1");
        QTest::newRow("installation") << true << QStringLiteral("0");
    }
    void saves()
    {
        QFETCH(bool, install);
        QFETCH(QString, kind);
        std::unique_ptr<TFrmServiceOrderForm> f(install ? static_cast<TFrmServiceOrderForm*>(new TFrmFixAnInfo)
                                                        : new TFrmFixInfo);
        f->loadOrder(-1);
        fill(*f);
        QVERIFY(f->saveOrder());
        // The form drops its -1 and takes the new key during the save. The queries below use that
        // key, so they also prove that it points to a real row.
        const int fixNum = f->fixNum();
        const QString code = session->text(QStringLiteral("select FixCode from FixRepInfo where FixNum = ?"), {fixNum});
        QVERIFY(!code.isEmpty());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！单号为: ") + code});
        // Code and formatted amount appear in the boxes without another call to loadOrder(), so
        // the save itself shows the stored order again: typed 300 has become 300.00.
        QCOMPARE(edit(*f, QStringLiteral("FixCode"))->text(), code);
        QCOMPARE(edit(*f, QStringLiteral("DJMoneys"))->text(), QStringLiteral("300.00"));
        QCOMPARE(session->text(QStringLiteral("select FixType::text from FixRepInfo where FixNum = ?"), {fixNum}), kind);
        // Whatever fill() managed to put into InitGuzhang, the row of an installation order holds
        // 安装.
        if (install)
            QCOMPARE(session->text(QStringLiteral("select InitGuzhang from FixRepInfo where FixNum = ?"), {fixNum}),
                     QStringLiteral("安装"));

        // Without this the message of the first save would still be in the list and the comparison
        // after the second save would fail.
        messages.clear();
        edit(*f, QStringLiteral("UserName"))->setText(QStringLiteral("林晓明"));
        QVERIFY(f->saveOrder());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        // An unchanged key together with a count of 1 shows an update; an insert would have left
        // two rows.
        QCOMPARE(f->fixNum(), fixNum);
        QCOMPARE(orders(), 1);
        QCOMPARE(session->text(QStringLiteral("select UserName from FixRepInfo where FixNum = ?"), {fixNum}),
                 QStringLiteral("林晓明"));
    }

    // An order completed by another writer after the form read it: the save
    // is refused and the form keeps what was typed.
    void refusedSaveKeepsInput()
    {
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        edit(f, QStringLiteral("UserName"))->setText(QStringLiteral("改过的名字"));
        // Changes the row behind the form's back, after loadOrder() has read it. Run before the
        // load, the form would know the new state and there would be no conflict to detect.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set WangongDate = now() where FixNum = ?"), {fixNum}));
        QVERIFY(!f.saveOrder());
        QCOMPARE(messages.texts(), QStringList{RecordChangedText});
        QCOMPARE(edit(f, QStringLiteral("UserName"))->text(), QStringLiteral("改过的名字"));
        // The row still holds the name the order was created with, so the refusal came before
        // anything was written.
        QCOMPARE(session->text(QStringLiteral("select UserName from FixRepInfo where FixNum = ?"), {fixNum}),
                 QStringLiteral("林晓"));
    }

    // 欠款 shows only when the owed amount is not 0.
    void owedLabel_data()
    {
        QTest::addColumn<QString>("owed");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing owed") << QStringLiteral("0") << QString();
        QTest::newRow("owed") << QStringLiteral("120.5") << QStringLiteral("欠款:120.5");
    }
    void owedLabel()
    {
        QFETCH(QString, owed);
        QFETCH(QString, label);
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // The amount is bound as text, so the statement converts it to numeric itself.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set QKMoney = ?::numeric where FixNum = ?"), {owed, fixNum}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        const QString shown = f.findChild<QLabel*>(QStringLiteral("LabelFlag"))->text();
        QCOMPARE(shown.isEmpty(), label.isEmpty());
        if (!label.isEmpty())
            QCOMPARE(shown.left(3), QStringLiteral("欠款:"));
        // The prefix 欠款: is three characters long, so mid(3) of 欠款:120.5 leaves 120.5. Comparing
        // numbers accepts 120.50 as well; an empty label counts as 0, which is the amount in the
        // row with nothing owed.
        QCOMPARE(shown.isEmpty() ? 0.0 : shown.mid(3).toDouble(), owed.toDouble());
    }

    // The captions the order form and the batch entry give the phone and
    // the model box.
    void fieldCaptions_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("order phone") << false << QStringLiteral("UserTele") << QStringLiteral("备用电话");
        QTest::newRow("order model") << false << QStringLiteral("SPModel") << QStringLiteral("商品型号");
        QTest::newRow("batch phone") << true << QStringLiteral("UserTele") << QStringLiteral("座机号码");
        QTest::newRow("batch model") << true << QStringLiteral("SPModel") << QStringLiteral("机器型号");
    }
    void fieldCaptions()
    {
        QFETCH(bool, batch);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        // Holds either form through the plain widget type and deletes it at the end, also when a
        // check returns early. The found box belongs to that form, so it must not be used after
        // the form is gone.
        std::unique_ptr<QWidget> form;
        QWidget* box = nullptr;
        if (batch) {
            auto* f = ShowBatchServiceOrders();
            form.reset(f);
            box = f->field(field);
        } else {
            auto* f = new TFrmFixInfo;
            form.reset(f);
            box = f->field(field);
        }
        QVERIFY(box);
        // A caption is tied to its box by the label's buddy, not by its place on the form. All
        // labels pointing at the box are collected, so a missing label and a second one both fail
        // the comparison.
        QStringList captions;
        for (const QLabel* l : form->findChildren<QLabel*>())
            if (l->buddy() == box)
                captions << l->text();
        QCOMPARE(captions, QStringList{caption});
    }

    // A cell without a value shows nothing: no reminder days, nothing paid
    // to the subcontractor; a stored value shows as stored.
    void emptyCells_data()
    {
        QTest::addColumn<bool>("subcontract");
        // Holds SQL assignments which addOrder() applies to the new order, so that a row can leave
        // a column out altogether.
        QTest::addColumn<QString>("sets");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("提醒天数 none") << false << QStringLiteral("TishiDay = null") << QStringLiteral("TishiDay") << QString();
        QTest::newRow("提醒天数 30") << false << QStringLiteral("TishiDay = 30") << QStringLiteral("TishiDay")
                                 << QStringLiteral("30");
        // Only the agreed amount is set and WtFkMoneys is not mentioned, so the cell has to stay
        // empty and not show 0.00. The next row sets 300 and expects two decimals.
        QTest::newRow("已付金额 never paid") << true << QStringLiteral("WtMoneys = 800") << QStringLiteral("EdtWtFkMoneys")
                                       << QString();
        QTest::newRow("已付金额 paid") << true << QStringLiteral("WtMoneys = 800, WtFkMoneys = 300")
                                   << QStringLiteral("EdtWtFkMoneys") << QStringLiteral("300.00");
    }
    void emptyCells()
    {
        QFETCH(bool, subcontract);
        QFETCH(QString, sets);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        const int fixNum = addOrder(*session, QStringLiteral("FW00000009"), sets);
        if (subcontract) {
            TFrmSerWaibao f;
            f.loadOrder(fixNum);
            QCOMPARE(FormDriver::text(&f, field), shown);
        } else {
            TFrmFixInfo f;
            f.loadOrder(fixNum);
            QCOMPARE(FormDriver::text(&f, field), shown);
        }
    }

    // Two opens of one order show one window; the menu's routines open the
    // forms, each logging its entry and exit.
    void windows()
    {
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // A QPointer turns null when its window is destroyed, so closing the windows further down
        // leaves no dangling pointers behind.
        QPointer<TFrmServiceOrderForm> a = OpenServiceOrder(fixNum);
        QPointer<TFrmServiceOrderForm> b = OpenServiceOrder(fixNum);
        QCOMPARE(a.data(), b.data());
        QVERIFY(a->isWindow());
        // A new order has no key by which it could match an open window, so it gets a window of
        // its own beside the one already showing.
        QPointer<TFrmServiceOrderForm> c = OpenServiceOrder(-1);
        QVERIFY(c && c != a);

        // The split keeps empty parts, so the routine receives four arguments: -1, two empty
        // strings and 0.
        QVERIFY(Openers::open(QStringLiteral("OpenInstallOrder"), QStringLiteral("-1|||0").split(QLatin1Char('|'))));
        TFrmServiceOrderForm* install = nullptr;
        // Opening by routine name reports only success, not the window, so the test looks for it
        // among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFrmFixAnInfo*>(w))
                install = f;
        QVERIFY(install);
        QCOMPARE(install->caption(), QStringLiteral("安装单"));
        // The exits are counted below, so the windows have to be closed and destroyed first.
        closeAll();
        const auto logged = [this](const char* module, const char* remark) {
            return session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?"),
                                  {QString::fromUtf8(module), QString::fromUtf8(remark)});
        };
        // Three calls opened after-sales orders but the log holds two entries, because the second
        // call returned the window of the first.
        QCOMPARE(logged("售后单", "进入售后单"), 2);
        QCOMPARE(logged("售后单", "退出售后单"), 2);
        QCOMPARE(logged("安装单", "进入安装单"), 1);
        QCOMPARE(logged("安装单", "退出安装单"), 1);
    }

    // A material button before the first save shows its message and opens
    // nothing; the picture button does nothing then, and without its right
    // it says so once the order is saved.
    void buttonsBeforeSave()
    {
        // With this right held, the message below can only come from the order not being saved,
        // not from a missing right.
        session->dm().UserRights = {QStringLiteral(",150304,")};
        TFrmFixInfo f;
        f.loadOrder(-1);
        // Taken after the form exists, so the form is part of the count and a later difference
        // means that a button opened something.
        const int windows = QApplication::topLevelWidgets().size();
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnBao")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存单据后，添加出库材料！")});
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnPicture")), Qt::LeftButton);
        // Still the one message of the material button, so the picture button stayed silent.
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);

        f.loadOrder(addServiceOrder(*session, QStringLiteral("FW00000001")));
        // The right is withdrawn after the order is loaded and the click is still refused, so the
        // picture button checks the right at the click and does not rely on the load.
        session->dm().UserRights.clear();
        messages.clear();
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnPicture")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你没有权限操作此功能！")});
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    // Parameter 55 = 0 and a checked order: the three groups read-only and
    // light yellow for the group rights alone, editable with the override.
    void lockedGroups_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<bool>("override");
        QTest::newRow("group rights only") << false << false;
        QTest::newRow("with the override") << false << true;
        QTest::newRow("installation, group rights only") << true << false;
        QTest::newRow("installation, with the override") << true << true;
    }
    void lockedGroups()
    {
        QFETCH(bool, install);
        QFETCH(bool, override);
        // The variants share the numbering within their own block: right(15) is 150215 for
        // installation and 150315 for after-sales.
        const int base = install ? 150200 : 150300;
        const auto right = [base](int n) { return QStringLiteral(",%1,").arg(base + n); };
        session->dm().SysParams[55] = 0;
        session->dm().UserRights = {right(1), right(3), right(4)};
        if (override)
            session->dm().UserRights << right(15);
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // The date must be in the row before loadOrder(), since the form decides what is locked
        // from the order it reads.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set CheckDate = now() where FixNum = ?"), {fixNum}));
        std::unique_ptr<TFrmServiceOrderForm> f(install ? static_cast<TFrmServiceOrderForm*>(new TFrmFixAnInfo)
                                                        : new TFrmFixInfo);
        f->loadOrder(fixNum);
        // One line edit stands for each of the three groups. A locked line edit turns read-only
        // and takes the light yellow; the boxes and the button below are disabled instead.
        for (const char* name : {"UserName", "WangongDate", "DJMoneys"}) {
            QLineEdit* e = edit(*f, QString::fromUtf8(name));
            QCOMPARE(e->isReadOnly(), !override);
            QCOMPARE(e->styleSheet().contains(QStringLiteral("rgb(255, 255, 230)")), !override);
        }
        QCOMPARE(f->field(QStringLiteral("ServiceType"))->isEnabled(), override);
        QCOMPARE(f->field(QStringLiteral("ChaoqiInfo"))->isEnabled(), override);
        QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("BtnBao"))->isEnabled(), override);
        // the other variant's rights count for nothing
        session->dm().UserRights = {QStringLiteral(",%1,").arg(install ? 150301 : 150201)};
        // A new order is not checked, so only the missing right can lock the name box here. For an
        // installation form the right held is 150301, which belongs to the after-sales block.
        f->loadOrder(-1);
        QVERIFY(edit(*f, QStringLiteral("UserName"))->isReadOnly());
        session->dm().UserRights.clear();
    }

    // Two issue documents of one kind: the text and fee are their totals by
    // goods; the other kind and other orders' documents stay out.
    void materialTotals()
    {
        // init() does not touch goods and stores, so the rows may be there already; the insert
        // then leaves them as they are.
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, Unit) values "
                                             "(1, 'PJ-1', '铜质螺栓', 'M12', '套'), (2, 'PJ-2', '防锈漆', '1L', '桶') "
                                             "on conflict do nothing")));
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '总部成品库') "
                                             "on conflict do nothing")));
        // Removes issue documents left for service orders, as they would be added into the totals
        // below.
        QVERIFY(session->exec(QStringLiteral("delete from StoreGoodsInOut where YewuCode like 'FW%'")));
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // Writes the head of one issue document and returns its generated key, which the detail
        // lines need to refer to it. YewuCode links the document to an order and YewuFlag gives
        // the kind.
        const auto issue = [this](const char* no, const char* order, int flag) {
            return session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, YewuCode, YewuFlag) "
                                                 "values (?, 1, 1, ?, ?) returning InOutRecnum"),
                                  {QString::fromUtf8(no), QString::fromUtf8(order), flag})
                .toInt();
        };
        const int first = issue("QC1", "FW00000001", 8);
        const int second = issue("QC2", "FW00000001", 8);
        const int charged = issue("QC3", "FW00000001", 4);
        const int other = issue("QC4", "FW00000002", 8);
        // The keys fill the placeholders in order: two lines for the first document, then one
        // each. For flag 8 the first order gets 4 + 2 = 6 of goods 1 at 25 and 1 of goods 2 at
        // 60.5, so 150 + 60.5 = 210.5. The lines of the flag 4 document and of FW00000002 must not
        // enter that sum.
        QVERIFY(session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                             "values (?, 1, 4, 25), (?, 2, 1, 60.5), (?, 1, 2, 25), (?, 2, 9, 100), "
                                             "(?, 1, 7, 1)"),
                              {first, first, second, charged, other}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        f.showMaterials(ServiceFreeMaterialFlag);
        // Each goods item is written as name, model, colon and total amount, followed by a space,
        // so the text also ends in one.
        QCOMPARE(edit(f, QStringLiteral("BaoneiCL"))->text(), QStringLiteral("铜质螺栓M12:6 防锈漆1L:1 "));
        QCOMPARE(edit(f, QStringLiteral("BaoneiClFee"))->text(), QStringLiteral("210.5"));
        // Each call fills only the boxes of the kind it is given; the charged ones stay empty
        // until the second call, which gives 9 x 100 = 900.
        QVERIFY(edit(f, QStringLiteral("BaowaiCL"))->text().isEmpty());
        f.showMaterials(ServiceChargedMaterialFlag);
        QCOMPARE(edit(f, QStringLiteral("BaowaiCL"))->text(), QStringLiteral("防锈漆1L:9 "));
        QCOMPARE(edit(f, QStringLiteral("BaoWaiClFee"))->text(), QStringLiteral("900"));
    }

    // 删除 with No keeps the order; with Yes removes it with its staff, logs
    // the code and shows a new order.
    void remove()
    {
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        // The answer has to be set before deleteOrder(), which asks its question and waits for the
        // reply within the call.
        messages.answerNext(IDNO);
        QVERIFY(!f.deleteOrder());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否确定删除?删除后无法恢复..")});
        QCOMPARE(orders(), 1);

        messages.answerNext(IDYES);
        QVERIFY(f.deleteOrder());
        QCOMPARE(orders(), 0);
        QCOMPARE(session->count(QStringLiteral("select count(*) from FixRepInfo_Penson where FixNum = ?"), {fixNum}), 0);
        // The log keeps the order's code, which still identifies the order once its row is gone.
        QCOMPARE(session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = '售后单' and "
                                               "c_remarks = '删除服务单号：FW00000001'")),
                 1);
        QCOMPARE(f.fixNum(), -1);
        QVERIFY(edit(f, QStringLiteral("UserName"))->text().isEmpty());
    }

    // Combos, dates, the clerk and the plan class go to their columns and
    // come back as stored.
    void fieldsRoundTrip()
    {
        // Clears the earlier plan classes so that 上门安装 exists once, and finding it by text leads
        // to the key returned below.
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo_DaimaValue where ItemID = 3")));
        const int plan = session->value(QStringLiteral("insert into FixRepInfo_DaimaValue (ItemID, SBcode, SBValues, Gsfee) "
                                                       "values (3, 'F1', '上门安装', 80) returning ItemRecnum"))
                             .toInt();
        // FixDate accepts input only with this parameter. It is set before the form is built and
        // loaded, and put back at the end of the test.
        session->dm().SysParams[54] = 1;
        TFrmFixInfo f;
        f.loadOrder(-1);
        fill(f);
        auto* depart = qobject_cast<QComboBox*>(f.field(QStringLiteral("DepartID")));
        ComboSelectID(depart, 41);
        QCOMPARE(depart->currentText(), QStringLiteral("服务一部"));
        QCOMPARE(ComboIndexOfID(depart, 43), -1);  // no service department
        auto* planBox = qobject_cast<QComboBox*>(f.field(QStringLiteral("FanganClass")));
        planBox->setCurrentIndex(planBox->findText(QStringLiteral("上门安装")));
        // Nobody chose a clerk here: the logged-in operator is preselected on a new order.
        QCOMPARE(ComboSelectedCode(qobject_cast<QComboBox*>(f.field(QStringLiteral("ZDMan")))), QStringLiteral("U1"));
        edit(f, QStringLiteral("BuyDate"))->setText(QStringLiteral("2026-03-05"));
        edit(f, QStringLiteral("QixianDate"))->setText(QStringLiteral("2026-03-09 14:30"));
        // The untouched template counts as no date. The column stays empty and the box is empty
        // after the save.
        edit(f, QStringLiteral("WangongDate"))->setText(QStringLiteral("0000-00-00 00:00"));
        edit(f, QStringLiteral("FixDate"))->setText(QStringLiteral("2026-03-01 08:15"));
        qobject_cast<QComboBox*>(f.field(QStringLiteral("ChaoqiInfo")))->setEditText(QStringLiteral("配件缺货"));
        QVERIFY(f.saveOrder());
        // A column name cannot be a bound parameter, so it is put into the statement text, while
        // the key stays bound. The key is read at each call, after the save has assigned it.
        const auto stored = [&](const char* column) {
            return session->text(QStringLiteral("select %1::text from FixRepInfo where FixNum = ?").arg(QLatin1String(column)),
                                 {f.fixNum()});
        };
        QCOMPARE(stored("DepartID"), QStringLiteral("41"));
        QCOMPARE(stored("FanganClass"), QString::number(plan));
        QCOMPARE(stored("ZDMan"), QStringLiteral("U1"));
        // The box holds a date without a time, which is stored as midnight of that day and shown
        // again without the time.
        QCOMPARE(stored("BuyDate"), QStringLiteral("2026-03-05 00:00:00"));
        QCOMPARE(stored("QixianDate"), QStringLiteral("2026-03-09 14:30:00"));
        QCOMPARE(stored("FixDate"), QStringLiteral("2026-03-01 08:15:00"));
        QVERIFY(stored("WangongDate").isEmpty());
        QCOMPARE(stored("ChaoqiInfo"), QStringLiteral("配件缺货"));
        // the reload shows what is stored
        QCOMPARE(depart->currentText(), QStringLiteral("服务一部"));
        QCOMPARE(planBox->currentText(), QStringLiteral("上门安装"));
        QCOMPARE(edit(f, QStringLiteral("QixianDate"))->text(), QStringLiteral("2026-03-09 14:30"));
        QCOMPARE(edit(f, QStringLiteral("BuyDate"))->text(), QStringLiteral("2026-03-05"));
        QVERIFY(edit(f, QStringLiteral("WangongDate"))->text().isEmpty());
        session->dm().SysParams[54] = 0;
    }

    // 制单日期 and 制单人员 take input only with parameter 54 = 1; a new
    // order's 制单日期 is the server's time.
    void orderDateAndClerk_data()
    {
        QTest::addColumn<int>("param");
        QTest::newRow("fixed") << 0;
        QTest::newRow("editable") << 1;
    }
    void orderDateAndClerk()
    {
        QFETCH(int, param);
        session->dm().SysParams[54] = param;
        // With the edit right held, the parameter is the only thing that differs between the two
        // rows.
        session->dm().UserRights = {QStringLiteral(",150301,")};
        // the server's time when it opened, to the minute: within the server's times around it
        const QDateTime before = toMinute(session->value(QStringLiteral("select localtimestamp")).toDateTime());
        TFrmFixInfo f;
        f.loadOrder(-1);
        // Not cut to the minute, unlike the lower end: the shown minute never lies after the
        // moment it was taken from.
        const QDateTime after = session->value(QStringLiteral("select localtimestamp")).toDateTime();
        const QString shown = edit(f, QStringLiteral("FixDate"))->text();
        QVERIFY2(within(QDateTime::fromString(shown, "yyyy-MM-dd hh:mm"), before, after), qPrintable(shown));
        QCOMPARE(edit(f, QStringLiteral("FixDate"))->isReadOnly(), param != 1);
        QCOMPARE(f.field(QStringLiteral("ZDMan"))->isEnabled(), param == 1);
        session->dm().SysParams[54] = 0;
        session->dm().UserRights.clear();
    }

    // The staff picker: the first technician stamps 派单日期 with the
    // server's time; removing everyone and adding again keeps it; the save
    // writes one row per technician with the typed hours (empty 0) and the
    // operator as dispatcher.
    void staffAndDispatch()
    {
        session->dm().UserRights = {QStringLiteral(",150301,"), QStringLiteral(",150302,")};
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // addServiceOrder() gives the order staff of its own. They are removed before the load so
        // that the technicians picked below are the first ones.
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo_Penson where FixNum = ?"), {fixNum}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        ComboSelectID(qobject_cast<QComboBox*>(f.field(QStringLiteral("DepartID"))), 41);
        // pickStaff() does not return until the picker is closed, so the clicks have to be
        // arranged before it is called. The timer with 0 ms fires once the picker's event loop
        // runs, and then finds the visible picker among the top-level widgets.
        const auto pickTwo = [] {
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* picker = qobject_cast<TFrmFuwumanList*>(w); picker && picker->isVisible()) {
                        FormDriver::doubleClickRow(picker->GridAvailable, 0);
                        // Row 0 again, yet another person: the first double click took the chosen
                        // technician out of the available list, and the next one moved up.
                        FormDriver::doubleClickRow(picker->GridAvailable, 0);
                        // Without closing the picker, pickStaff() would never return and the test
                        // would hang.
                        picker->close();
                    }
            });
        };
        pickTwo();
        const QDateTime before = toMinute(session->value(QStringLiteral("select localtimestamp")).toDateTime());
        f.pickStaff();
        const QDateTime after = session->value(QStringLiteral("select localtimestamp")).toDateTime();
        QCOMPARE(f.staff().count(), 2);
        QLineEdit* dispatch = edit(f, QStringLiteral("PaidanDate"));
        const QDateTime stamped = QDateTime::fromString(dispatch->text(), "yyyy-MM-dd hh:mm");
        QVERIFY2(within(stamped, before, after), qPrintable(dispatch->text()));

        // removing everyone keeps the date; the next pick does not stamp again
        dispatch->setText(QStringLiteral("2026-01-02 09:00"));
        // Each call removes one technician, so two calls empty the list of two.
        f.removeStaff();
        f.removeStaff();
        QCOMPARE(f.staff().count(), 0);
        QCOMPARE(dispatch->text(), QStringLiteral("2026-01-02 09:00"));
        pickTwo();
        f.pickStaff();
        QCOMPARE(dispatch->text(), QStringLiteral("2026-01-02 09:00"));

        // Hours are typed only for the first row; the second stays empty to show that it is stored
        // as 0.
        QVERIFY(FormDriver::typeInCell(f.staffGrid(), 0, QStringLiteral("FuwuFee"), QStringLiteral("2.5")));
        messages.clear();
        QVERIFY(f.saveOrder());
        // The cast to two decimals fixes the text form, and ordering by FwNum makes the list
        // follow the stored order: T2 with 2.50, then T1 with 0.00.
        QCOMPARE(session->text(QStringLiteral("select string_agg(C_code || ':' || FuwuFee::numeric(10,2)::text, ',' "
                                              "order by FwNum) from FixRepInfo_Penson where FixNum = ?"),
                               {fixNum}),
                 QStringLiteral("T2:2.50,T1:0.00"));
        QCOMPARE(session->text(QStringLiteral("select to_char(PaidanDate, 'YYYY-MM-DD HH24:MI') || '/' || PaidanMan "
                                              "from FixRepInfo where FixNum = ?"),
                               {fixNum}),
                 QStringLiteral("2026-01-02 09:00/U1"));
        QCOMPARE(FormDriver::columnTexts(f.staffGrid(), QStringLiteral("C_name")), (QStringList{"李工", "张工"}));

        // without the staff right the list's 删除 says so and keeps the row
        session->dm().UserRights = {QStringLiteral(",150301,")};
        messages.clear();
        f.removeStaff();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你没有权限派单操作！")});
        QCOMPARE(f.staff().count(), 2);
        session->dm().UserRights.clear();
    }

    // A refused save keeps the staff list as edited.
    void refusedSaveKeepsStaff()
    {
        session->dm().UserRights = {QStringLiteral(",150302,")};
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        // Rows count from 0, so this selects 乙, the middle one of the order's three technicians.
        // removeStaff() takes the current row.
        f.staffGrid()->setCurrentRow(1);
        f.removeStaff();
        // Makes the loaded order out of date without touching its staff, so the save is refused
        // because of the order row.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set PaidanDate = now() where FixNum = ?"), {fixNum}));
        QVERIFY(!f.saveOrder());
        QCOMPARE(messages.texts(), QStringList{RecordChangedText});
        QCOMPARE(FormDriver::columnTexts(f.staffGrid(), QStringLiteral("C_name")), (QStringList{"甲", "丙"}));
        // The removal exists only in the form's list; the table keeps its three rows because the
        // refused save wrote none of its parts.
        QCOMPARE(session->count(QStringLiteral("select count(*) from FixRepInfo_Penson where FixNum = ?"), {fixNum}), 3);
        session->dm().UserRights.clear();
    }

    // With parameter 57 and staff chosen, leaving 方案类型 puts the class's
    // standard fee into 服务提成; without either it stays.
    void planClassFee_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("withStaff");
        QTest::addColumn<QString>("fee");
        // The stored fee of 80 appears with four decimals here, unlike the amounts with two
        // decimals elsewhere on the form.
        QTest::newRow("fee") << 1 << true << QStringLiteral("80.0000");
        QTest::newRow("parameter off") << 0 << true << QString();
        QTest::newRow("no staff") << 1 << false << QString();
    }
    void planClassFee()
    {
        QFETCH(int, param);
        QFETCH(bool, withStaff);
        QFETCH(QString, fee);
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo_DaimaValue where ItemID = 3")));
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_DaimaValue (ItemID, SBcode, SBValues, Gsfee) "
                                             "values (3, 'F1', '上门安装', 80)")));
        session->dm().SysParams[57] = param;
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // The order comes with staff, so the case without staff has to delete them before the form
        // loads.
        if (!withStaff)
            QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo_Penson where FixNum = ?"), {fixNum}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        auto* plan = qobject_cast<QComboBox*>(f.field(QStringLiteral("FanganClass")));
        plan->setCurrentIndex(plan->findText(QStringLiteral("上门安装")));
        // Called directly in place of moving the focus out of the box; choosing the entry from
        // code does not count as leaving it.
        f.applyPlanClassFee();
        QCOMPARE(edit(f, QStringLiteral("BaoWaiTc"))->text(), fee);
        session->dm().SysParams[57] = 0;
    }

    // 上一条/下一条 walk the caller's list and stop at its ends.
    void browseList()
    {
        const int first = addServiceOrder(*session, QStringLiteral("FW00000001"));
        const int second = addServiceOrder(*session, QStringLiteral("FW00000002"));
        // The form walks this grid while it is open, so the grid must live longer than the window.
        // closeAll() further down ends the window while the grid still exists.
        DataGrid list;
        list.setColumns({{QStringLiteral("FixNum"), QStringLiteral("序号"), 60, true}});
        // Each row carries only the order's key, which is what the form needs to load the
        // neighbouring order.
        std::vector<GridModel::Row> rows{{first}, {second}};
        list.gridModel()->setRows({GridField(QStringLiteral("FixNum"), QMetaType::Int)}, std::move(rows));
        list.setCurrentRow(0);
        QPointer<TFrmServiceOrderForm> f = OpenServiceOrder(first, &list);
        auto* prior = f->findChild<QPushButton*>(QStringLiteral("BtnPrior"));
        auto* next = f->findChild<QPushButton*>(QStringLiteral("BtnNext"));
        // isHidden() asks whether the button itself was hidden, so the answer does not depend on
        // the window being visible.
        QVERIFY(!prior->isHidden() && !next->isHidden());
        QVERIFY(!prior->isEnabled() && next->isEnabled());
        // The button for this direction is disabled on the first row, but the method can still be
        // called and must stop with a message instead of leaving the list.
        f->browse(-1);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已到第一条记录!")});
        f->browse(1);
        QCOMPARE(f->fixNum(), second);
        QCOMPARE(edit(*f, QStringLiteral("FixCode"))->text(), QStringLiteral("FW00000002"));
        QVERIFY(prior->isEnabled() && !next->isEnabled());
        messages.clear();
        f->browse(1);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已到最后一条记录!")});
        // The refused step keeps the order that was showing.
        QCOMPARE(f->fixNum(), second);
        closeAll();
        // Opened without a list there is nothing to walk, so the button is hidden and not merely
        // disabled.
        QPointer<TFrmServiceOrderForm> plain = OpenServiceOrder(first);
        QVERIFY(plain->findChild<QPushButton*>(QStringLiteral("BtnPrior"))->isHidden());
    }

    // 审核 wants a completion date; 反审核 only for a checked order; neither
    // for a new one.
    void checkButtons()
    {
        session->dm().UserRights = {QStringLiteral(",150311,"), QStringLiteral(",150312,")};
        TFrmFixInfo f;
        f.loadOrder(-1);
        auto* check = f.findChild<QAction*>(QStringLiteral("ActCheck"));
        auto* uncheck = f.findChild<QAction*>(QStringLiteral("ActUncheck"));
        QVERIFY(!check->isEnabled() && !uncheck->isEnabled());
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        f.loadOrder(fixNum);
        // 审核 is available although the order has no completion date; that condition is tested only
        // when the action is triggered.
        QVERIFY(check->isEnabled() && !uncheck->isEnabled());
        check->trigger();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请完工后才能审核！")});
        // Sets the check date directly, as the action itself refuses an order that is not
        // completed. The form learns of it only through the reload that follows.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set CheckDate = now() where FixNum = ?"), {fixNum}));
        f.loadOrder(fixNum);
        QVERIFY(uncheck->isEnabled());
        session->dm().UserRights.clear();
    }

    // 收款处理 opens the receipt routine and then shows the money received
    // and owed as stored; the dialogs not registered stay disabled.
    void receiptRereadsMoney()
    {
        session->dm().UserRights = {QStringLiteral(",150310,")};
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // every dialog of the order is registered by now: take one away to
        // see its button stay disabled
        Openers::unregister(QStringLiteral("ShowCallLog"));
        // Built while ShowCallLog is missing. The routines are registered again before the order
        // is loaded and the button still stays disabled, so its state is settled when the form is
        // built.
        TFrmFixInfo f;
        RegisterServiceTargets();
        QStringList passed;
        // Registered after RegisterServiceTargets(), so that the test's own routine is the one in
        // place. It records its arguments and changes the money columns as a receipt would. It
        // refers to local variables and is therefore unregistered before the test ends.
        Openers::registerRoutine(QStringLiteral("ShowServiceReceipt"), [&](const QStringList& a) {
            passed = a;
            session->exec(QStringLiteral("update FixRepInfo set SKMoneys = 120, QKMoney = 180 where FixNum = ?"), {fixNum});
        });
        f.loadOrder(fixNum);
        // An unsaved change made before the receipt. It has to survive, which shows that only the
        // money is read again and not the whole order.
        edit(f, QStringLiteral("UserName"))->setText(QStringLiteral("未保存的名字"));
        QVERIFY(!f.findChild<QPushButton*>(QStringLiteral("BtnCallLog"))->isEnabled());
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnReceipt")), Qt::LeftButton);
        Openers::unregister(QStringLiteral("ShowServiceReceipt"));
        QCOMPARE(passed, (QStringList{QString::number(fixNum), "20", "", "0"}));
        QCOMPARE(edit(f, QStringLiteral("SkMoneys"))->text(), QStringLiteral("120.00"));
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("LabelFlag"))->text().left(3), QStringLiteral("欠款:"));
        QCOMPARE(edit(f, QStringLiteral("UserName"))->text(), QStringLiteral("未保存的名字"));
        // the receipt does not make the next save a conflict
        messages.clear();
        // The routine changed the row after the form had read it, which would normally refuse the
        // save as in refusedSaveKeepsInput(). It passes because the form takes over the new state
        // of the row together with the money.
        QVERIFY(f.saveOrder());
        session->dm().UserRights.clear();
    }

    // The date boxes: the template on entry, cleared on leave without a
    // date, the workstation's date or time on a double click; read-only
    // boxes take none of it.
    void dateBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("format");
        QTest::newRow("date") << QStringLiteral("BuyDate") << QStringLiteral("0000-00-00") << QStringLiteral("yyyy-MM-dd");
        QTest::newRow("to the minute") << QStringLiteral("WangongDate") << QStringLiteral("0000-00-00 00:00")
                                       << QStringLiteral("yyyy-MM-dd hh:mm");
    }
    void dateBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, blank);
        QFETCH(QString, format);
        // Both rights are needed because the two boxes belong to different groups; a box that is
        // read-only would show no template.
        session->dm().UserRights = {QStringLiteral(",150301,"), QStringLiteral(",150304,")};
        TFrmFixInfo f;
        f.loadOrder(-1);
        QLineEdit* box = edit(f, name);
        QFocusEvent in(QEvent::FocusIn);
        QFocusEvent out(QEvent::FocusOut);
        // The focus events are sent straight to the box, so the test does not depend on the window
        // system giving the form real focus.
        QApplication::sendEvent(box, &in);
        QCOMPARE(box->text(), blank);
        QApplication::sendEvent(box, &out);
        QVERIFY(box->text().isEmpty());
        // the clock the box reads, around the click, the earlier as the box shows it
        const QDateTime before = QDateTime::fromString(GetServerDateTime().toString(format), format);
        QTest::mouseDClick(box, Qt::LeftButton);
        const QDateTime after = GetServerDateTime();
        QVERIFY2(within(QDateTime::fromString(box->text(), format), before, after), qPrintable(box->text()));
        // the dispatch date is never typed
        QLineEdit* dispatch = edit(f, QStringLiteral("PaidanDate"));
        // The same two actions on a read-only box leave it empty: neither the template nor the
        // current time is put in.
        QApplication::sendEvent(dispatch, &in);
        QTest::mouseDClick(dispatch, Qt::LeftButton);
        QVERIFY(dispatch->text().isEmpty());
        session->dm().UserRights.clear();
    }

    // Parameter 59 = 1 hides the hours; the name takes their width.
    void hiddenHours_data()
    {
        QTest::addColumn<int>("param");
        QTest::newRow("shown") << 0;
        QTest::newRow("hidden") << 1;
    }
    void hiddenHours()
    {
        QFETCH(int, param);
        session->dm().SysParams[59] = param;
        // No order is loaded here: the columns are arranged when the form is built, so the
        // parameter must be set before this line.
        TFrmFixInfo f;
        QCOMPARE(f.staffGrid()->columns().at(1).visible, param != 1);
        // Column 0 is the name and column 1 the hours. Hiding the hours widens the name by 60,
        // from 80 to 140, so the grid's total width stays the same.
        QCOMPARE(f.staffGrid()->columns().at(0).width, param == 1 ? 140 : 80);
        session->dm().SysParams[59] = 0;
    }

    // The picture of the after-sales form in docs/ (under Xvfb, with the
    // variable naming the file).
    void screenshot()
    {
        // Takes no part in a normal run: without the variable the test is skipped, not failed.
        const QString path = qEnvironmentVariable("VELMORA_SERVICE_ORDER_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("VELMORA_SERVICE_ORDER_SCREENSHOT not set");
        session->dm().UserRights = {QStringLiteral(",150301,"), QStringLiteral(",150302,"), QStringLiteral(",150303,"),
                                    QStringLiteral(",150304,")};
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // Gives the picture filled boxes: department 41 shows as 服务一部, and an owed amount other
        // than 0 makes the 欠款 label appear.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set DepartID = 41, QixianDate = '2026-12-15 09:30', "
                                             "PaidanDate = '2026-12-13 10:05', SKMoneys = 100, QKMoney = 200 "
                                             "where FixNum = ?"),
                              {fixNum}));
        QPointer<TFrmServiceOrderForm> f = OpenServiceOrder(fixNum);
        // Lets the event loop run for a while so that the window is shown and painted before the
        // screen is read.
        QTest::qWait(600);
        const QRect frame = f->frameGeometry();
        // Window id 0 means the screen itself, so the frame with its title bar is included, and
        // anything lying over the form would be as well. A file that cannot be written makes
        // save() return false and fails the test.
        QVERIFY(f->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path));
        session->dm().UserRights.clear();
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc file named after it has to be included
// below the class for the slots to be found.
VELMORA_TEST_MAIN(TestServiceOrderForm)

#include "tst_service_order_form.moc"
