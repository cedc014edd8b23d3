/*
 * Runs the ledger list form against a real test database and compares what the grid and its
 * buttons show. A test adds a customer through the fixture, puts ledger rows in by direct insert
 * or through MemberAccount::book, opens the form, clicks its query button and reads the grid model
 * back. One session serves the whole class, and init logs ADMIN in and resets the customer data
 * before a test starts, so a change of operator or rights does not carry over. The last test
 * leaves the fixture rows aside and reaches the forms through the main menu.
 */
#include "customers/MemberAccount.h"
#include "customers/MemberLedger.h"
#include "customers/Registrations.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntCustomType.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <memory>

class TestMemberLedger : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Fetched from the session's data module at the time of the call, so it works only between
    // initTestCase and cleanupTestCase.
    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // A ledger row of a customer: kind, number (or null), days before today.
    int addRow(int customer, int kind, const QString& code, int daysAgo = 0, const QString& notes = {})
    {
        QSqlQuery q(db());
        // The database computes the date from its own clock: daysAgo 1 gives yesterday at the
        // present time of day. The money columns are fixed at 0 and 10, so a test about empty
        // money cells cannot use this helper.
        q.prepare(QStringLiteral("insert into CustomInfo_Xf (XFtype, XFCode, XFDate, CustomID, OldCzMoneys, CzMoneys, Notes) "
                                 "values (?, ?, localtimestamp - make_interval(days => ?), ?, 0, 10, ?) returning XFRecnum"));
        q.addBindValue(kind);
        // An empty code is bound as a typed NULL, not as an empty string. The kind 3 row of the
        // print test is a row without a number for this reason.
        q.addBindValue(code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code));
        q.addBindValue(daysAgo);
        q.addBindValue(customer);
        q.addBindValue(notes);
        // A failed insert comes back as key 0; the test is not stopped here.
        if (!q.exec() || !q.next())
            return 0;
        return q.value(0).toInt();
    }
    static std::unique_ptr<TFrmCustomListXiaofei> openList()
    {
        // Showing the form runs no query, so a caller has to click BtnQuery before it reads rows.
        // The caller owns the form, which goes away at the end of the test's scope.
        auto form = std::make_unique<TFrmCustomListXiaofei>();
        form->show();
        return form;
    }
    static QStringList codes(TFrmCustomListXiaofei* f)
    {
        QStringList out;
        const GridModel* m = f->DBGrid1->gridModel();
        // Reads the model by field name and sorts the result, so the comparisons depend neither on
        // the column layout nor on the order of the query.
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QStringLiteral("XFCode"))).toString();
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->addOperator(QStringLiteral("OPER1"), QStringLiteral("操作员一"), QStringLiteral("x")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Logs in anew for each test and data row, because the print test ends as OPER1 with its
        // rights emptied.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(CustomerFixture::reset(db()));
    }

    void opensEmptyAndListsTodayOfActiveCustomers()
    {
        const int active = CustomerFixture::addCustomer(*session, QStringLiteral("L001"));
        const int disabled = CustomerFixture::addCustomer(*session, QStringLiteral("L002"), QStringLiteral("null"),
                                                          QStringLiteral("null"), 1);
        // Four rows, two of which pass the form's default filters: OLD is dated yesterday and OFF
        // belongs to the customer set up with the extra argument 1.
        addRow(active, 1, QStringLiteral("T1"));
        addRow(active, 2, QStringLiteral("T2"));
        addRow(active, 1, QStringLiteral("OLD"), 1);
        addRow(disabled, 1, QStringLiteral("OFF"));
        auto form = openList();
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(!form->BtnCustom->isEnabled());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), (QStringList{"T1", "T2"}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2"));
        QVERIFY(form->BtnCustom->isEnabled());

        // The date range still covers today alone, so lifting the state filter adds OFF while OLD
        // stays out.
        auto* state = FormDriver::control<QComboBox>(form.get(), "CmbState");
        state->setCurrentIndex(0);  // 全部
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), (QStringList{"OFF", "T1", "T2"}));
        FormDriver::control<QDateTimeEdit>(form.get(), "DateFrom")->setDate(QDate::currentDate().addDays(-1));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), (QStringList{"OFF", "OLD", "T1", "T2"}));

        // no writer uses "购物消费"
        auto* kind = FormDriver::control<QComboBox>(form.get(), "CmbKind");
        QCOMPARE(kind->itemText(1), QStringLiteral("购物消费"));
        // The filters add up: state and start date keep their widened values from the steps above.
        // The box index is not the stored kind, as index 1 finds nothing although three rows have
        // XFtype 1, and index 3 finds T2, whose XFtype is 2.
        kind->setCurrentIndex(1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        kind->setCurrentIndex(3);  // 积分兑换
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), QStringList{"T2"});
    }

    void textFilters_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The edit column holds the object name of the box to fill, and found the expected codes
        // in sorted order.
        QTest::newRow("phone prefix") << "EdtTel" << "1380000L0" << QStringList{"A", "B"};
        QTest::newRow("phone prefix of the spare") << "EdtTel" << "0591" << QStringList{"B"};
        // Both customers' numbers contain 0000L, but after the leading 138, so a search for
        // "contains" would wrongly find two rows.
        QTest::newRow("phone inside is no prefix") << "EdtTel" << "0000L" << QStringList{};
        QTest::newRow("code contains, any case") << "EdtCode" << "l002" << QStringList{"B"};
        // Taken as a LIKE wildcard, % would match both notes; as a plain character it occurs in
        // B's note alone. The underscore row below works the same way, except that neither note
        // contains one.
        QTest::newRow("percent is a character") << "EdtNotes" << "%" << QStringList{"B"};
        QTest::newRow("apostrophe") << "EdtNotes" << "O'B" << QStringList{"A"};
        QTest::newRow("underscore is a character") << "EdtNotes" << "_" << QStringList{};
    }
    void textFilters()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const int a = CustomerFixture::addCustomer(*session, QStringLiteral("L001"));
        const int b = CustomerFixture::addCustomer(*session, QStringLiteral("L002"));
        // Gives the second customer alone a spare number, so the 0591 row shows that this column
        // is searched as well.
        CustomerFixture::exec(db(), QStringLiteral("update CustomInfo set CustomByTel = '0591-1234' where CustomID = %1").arg(b));
        addRow(a, 1, QStringLiteral("A"), 0, QStringLiteral("O'Brien 充值"));
        addRow(b, 1, QStringLiteral("B"), 0, QStringLiteral("满100%返"));
        auto form = openList();
        FormDriver::setText(form.get(), edit, text);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), found);
    }

    // A part of a transaction nobody entered is NULL and its cell stays
    // empty: no points on a money top-up, no money on an exchange.
    void partsNobodyEnteredShowEmptyCells()
    {
        // The opening balances of 100 and 10 give the top-up an old balance to show and the
        // exchange enough points to take 4.
        const int c = CustomerFixture::addCustomer(*session, QStringLiteral("L004"), QStringLiteral("100"),
                                                   QStringLiteral("10"));
        // Neither kind nor points is set. The row is looked up below as mtTopUp, which is
        // therefore the default kind, and its points cell must stay empty.
        MemberChange topUp;
        topUp.customerId = c;
        topUp.money = *Decimal4::parse(QStringLiteral("25"));
        QVERIFY(MemberAccount::book(db(), topUp).booked());
        MemberChange exchange;
        exchange.customerId = c;
        exchange.kind = mtPointsExchange;
        exchange.points = *Decimal4::parse(QStringLiteral("-4"));
        QVERIFY(MemberAccount::book(db(), exchange).booked());
        auto form = openList();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const GridModel* m = form->DBGrid1->gridModel();
        QCOMPARE(m->recordCount(), 2);
        QMap<int, QString> cells;  // kind → 发生积分|原金额|发生金额 as shown
        for (int r = 0; r < m->recordCount(); ++r) {
            QStringList shown;
            // Takes displayText instead of the value, because the point is what a user sees: a
            // NULL must not appear as a zero.
            for (const char* field : {"Jifen", "OldCzMoneys", "CzMoneys"})
                shown << m->displayText(r, m->fieldIndex(QLatin1String(field)));
            cells.insert(m->value(r, m->fieldIndex(QStringLiteral("XFtype"))).toInt(), shown.join(QLatin1Char('|')));
        }
        QCOMPARE(cells.value(mtTopUp).section(QLatin1Char('|'), 0, 0), QString());
        QVERIFY2(!cells.value(mtTopUp).section(QLatin1Char('|'), 1, 1).isEmpty(), qPrintable(cells.value(mtTopUp)));
        QVERIFY2(!cells.value(mtTopUp).section(QLatin1Char('|'), 2, 2).isEmpty(), qPrintable(cells.value(mtTopUp)));
        QVERIFY2(!cells.value(mtPointsExchange).section(QLatin1Char('|'), 0, 0).isEmpty(),
                 qPrintable(cells.value(mtPointsExchange)));
        // The section from the second field to the end is a lone separator only when both money
        // cells are empty.
        QCOMPARE(cells.value(mtPointsExchange).section(QLatin1Char('|'), 1), QStringLiteral("|"));
    }

    void privilegedPrintOnNumberedTopUpsAndExchanges()
    {
        const int c = CustomerFixture::addCustomer(*session, QStringLiteral("L003"));
        // P0 has a number and still may not be printed, so a number alone does not enable the
        // button; the kind counts too.
        addRow(c, 0, QStringLiteral("P0"));
        const int topUp = addRow(c, 1, QStringLiteral("P1"));
        addRow(c, 3, {});
        auto form = openList();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const GridModel* m = form->DBGrid1->gridModel();
        QMap<int, bool> enabled;
        for (int r = 0; r < m->recordCount(); ++r) {
            // The button follows the current row, so the row is selected before the state is read.
            // Each kind occurs once, which lets the kind serve as the map key.
            form->DBGrid1->setCurrentRow(r);
            enabled.insert(m->value(r, m->fieldIndex(QStringLiteral("XFtype"))).toInt(), form->BtnPrint->isEnabled());
        }
        QCOMPARE(enabled, (QMap<int, bool>{{0, false}, {1, true}, {3, false}}));

        // each print counts once; the first printer and date stay
        QTemporaryDir dir;
        for (int i = 1; i <= 2; ++i) {
            const MemberLedger::Reprint r =
                MemberLedger::reprint(db(), topUp, PrintOutput{dir.path()});
            QVERIFY2(r.done, qPrintable(r.message));
            QVERIFY(!r.pages.pages.empty());
        }
        // In SQL a concatenation with NULL is NULL, so the match also proves that both columns
        // were filled.
        QCOMPARE(value(QStringLiteral("select PrintNum || '/' || PrintMan from CustomInfo_Xf where XFRecnum = %1")
                           .arg(topUp))
                     .toString(),
                 QStringLiteral("2/ADMIN"));
        // a clearing row is never printed
        const int clearing = value("select XFRecnum from CustomInfo_Xf where XFtype = 3").toInt();
        // The refusal comes from the ledger function itself and does not rest on the state of the
        // button.
        QVERIFY(MemberLedger::reprint(db(), clearing, PrintOutput{dir.path()}).refused);

        // without the rights the buttons stay off
        session->loginAs(QStringLiteral("OPER1"));
        session->dm().UserRights = {};
        // A second form is opened after the rights were emptied, since the first one was opened
        // under ADMIN.
        auto denied = openList();
        QVERIFY(FormDriver::click(denied.get(), "BtnQuery"));
        for (int r = 0; r < denied->DBGrid1->recordCount(); ++r) {
            denied->DBGrid1->setCurrentRow(r);
            QVERIFY(!denied->BtnPrint->isEnabled());
        }
        QVERIFY(!denied->BtnCustom->isEnabled());
    }

    void customerOpensInViewMode()
    {
        const int c = CustomerFixture::addCustomer(*session, QStringLiteral("L004"));
        addRow(c, 1, QStringLiteral("V1"));
        auto form = openList();
        QList<int> shown;
        // The handler receives the customer's key from the form, so the test can note which
        // customer would be shown.
        form->setRecordHandler([&](int id) { shown << id; });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(FormDriver::click(form.get(), "BtnCustom"));
        // visualRect answers in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the grid.
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, 0));
        QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        // One entry comes from the button and one from the double click; the single click before
        // it must add none.
        QCOMPARE(shown, (QList<int>{c, c}));
    }

    void menuOpensTheForms()
    {
        // Registered before the main form is built and its menu entries are looked up.
        RegisterCustomersTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const QString& path : {QStringLiteral("客户管理/客户设置/客户类型"), QStringLiteral("客户管理/客户设置/赠品管理")}) {
            QAction* a = MainMenuAction(main.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
            a->trigger();
            TFrmCustomType* form = nullptr;
            // Both entries open the same class in a window of its own, so it is searched among the
            // top-level widgets. The visibility check passes over an earlier, closed instance, and
            // the caption tells the two uses apart.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<TFrmCustomType*>(w); t && t->isVisible())
                    form = t;
            QVERIFY(form);
            QCOMPARE(form->caption(), path.endsWith(QStringLiteral("赠品管理")) ? QStringLiteral("赠品管理")
                                                                               : QStringLiteral("客户类型"));
            form->close();
            QTRY_VERIFY(!form->isVisible());
        }
        QAction* ledger = MainMenuAction(main.get(), QStringLiteral("客户管理/消费明细"));
        QVERIFY(ledger && ledger->isEnabled());
        ledger->trigger();
        // Unlike the forms above, the ledger is found as a descendant of the main window.
        QVERIFY(main->findChild<TFrmCustomListXiaofei*>());
    }
};

VELMORA_TEST_MAIN(TestMemberLedger)
#include "tst_member_ledger.moc"
