// The outsourcing payment query and the lists of outsourcing orders still
// owing money, driven headless against the real database.

#include "core/MoneyVoucher.h"
#include "core/Transaction.h"
#include "production/Registrations.h"
#include "production/UntEntrustFkInfo.h"
#include "production/UntMadeEntrustCx.h"
#include "production/UntMadeEntrustYukuan.h"
#include "shell/ShellTargets.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <memory>

// Drives the three outsourcing payment forms through their controls and compares grid rows, status
// texts, recorded messages and table contents with what each case expects. One database session,
// one set of people and accounts and the registered openers are made once and shared, while the
// payment, order and log tables are emptied before each case and each data row. A typical case
// inserts its own rows, opens a form, sets conditions, clicks BtnQuery and reads the grid back by
// field name. Cases count on ADMIN being logged in, so one that logs in as somebody else has to
// switch back before it ends.
class TestEntrustPaymentLists : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Replaced for every case, so last() speaks of a message of the running case and not of an
    // earlier one.
    std::unique_ptr<MessageRecorder> messages;
    // The department and account keys are read once in initTestCase. They stay valid because init
    // does not empty the tables they come from.
    int depart = 0;
    int cash = 0;
    // In the order YH1, YH2, YH3; addPayment relies on it, putting banks[0] to banks[2] into the
    // first to third bank part.
    QList<int> banks;
    QList<int> shownOrders;  // keys the order routine was asked to show
    QSqlDatabase db() { return session->dm().db(); }

    // The caller owns the form. Held in a local variable, it is destroyed when the case returns,
    // before cleanup releases the message recorder.
    template <class Form>
    std::unique_ptr<Form> openForm()
    {
        auto form = std::make_unique<Form>();
        // Set before show(), so the flag is already in place when the form reacts to being shown.
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }
    // The values come back sorted, so a comparison does not depend on the order in which the form
    // lists its rows. Duplicates are kept: an order that a join returned twice would appear twice
    // and fail the comparison.
    template <class Form>
    static QStringList listed(Form* form, const QString& field)
    {
        QStringList values;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            values << m->value(r, m->fieldIndex(field)).toString().trimmed();
        values.sort();
        return values;
    }
    // Gives the first matching row, or -1 when there is none. Look a row up again after another
    // query, since its position may have changed.
    template <class Form>
    static int rowOf(Form* form, const QString& field, const QString& value)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(field)).toString().trimmed() == value)
                return r;
        return -1;
    }

    // An outsourcing order of the supplier made today, approved unless told.
    int addOrder(const QString& number, const QString& owed, const QString& paid = {}, int flags = 7, int kind = 1)
    {
        // The insert returns the new key, which count() reads like any other single number. An
        // empty paid amount becomes null through nullif, because casting an empty string to
        // numeric would fail. Flags 7 and kind 1 give an order the balance list shows by default;
        // cases pass flags 3 for an unapproved order and kind 0 for one that is not outsourced.
        return session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, ClientID, DepartID, "
                              "SellMan, InputMan, InOutDate, MadeGoodscode, MadeNumber, DJMoneys, SYmoneys) values "
                              "(?, ?, ?, 1, 2, ?, 'P6', 'ADMIN', localtimestamp, 1, 3, cast(? as numeric), "
                              "cast(nullif(?, '') as numeric)) returning ScRecNum",
                              {number, kind, flags, depart, owed, paid});
    }
    // A payment of the order in cash, as the dialog gathers it, written.
    bool pay(int order, const QString& total, const QString& next = {})
    {
        MoneyVoucherInput in;
        in.payment = true;
        // The same kind that addPayment writes as SyType.
        in.kind = 13;
        in.sourceId = order;
        in.sourceCode = session->text("select InOutNo from MadeInfoMaster where ScRecNum = ?", {order});
        in.clientId = 2;
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // Empty unless the caller gives a date. dueList depends on this: a payment without a next
        // date takes the order off the due list.
        in.nextDateText = next;
        in.comeNote = QStringLiteral("委托付款");
        in.totalText = total;
        // The whole total goes into the first account entry, so the parts add up to totalText.
        in.accounts[0] = {cash, total};
        // A named handle for both the transaction and the write. Copies of a QSqlDatabase share
        // one connection, so the two work on the same one.
        QSqlDatabase c = db();
        // The lambda passes the error of the write out through failure and returns whether the
        // voucher was saved; pay() returns the outcome to its caller.
        return RunInTransaction(c, [&](QSqlError& failure) {
            const MoneyVoucherResult result = TFrmEntrustFkInfo::write(c, in);
            failure = result.error;
            return result.saved();
        });
    }
    // The account of a part: none for a part of nothing.
    static QVariant account(int id, int amount) { return amount != 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int)); }
    // A payment row of kind 13: the cash part, then the three bank parts.
    void addPayment(const QString& number, const QList<int>& parts)
    {
        // parts must hold four amounts. For {0, 20, 30, 0} the sum is 50, the first two bank parts
        // name YH1 and YH2, and the cash and third bank accounts are null. A failed QVERIFY leaves
        // only this helper: the calling case is recorded as failed but runs on.
        QVERIFY(session->exec("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, CashID, CashMoney, "
                              "BankID, BankMoney, BankID2, BankMoney2, BankID3, BankMoney3, msgflag) "
                              "values (?, 1, 13, localtimestamp, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                              {number, parts[0] + parts[1] + parts[2] + parts[3], account(cash, parts[0]), parts[0],
                               account(banks[0], parts[1]), parts[1], account(banks[1], parts[2]), parts[2],
                               account(banks[2], parts[3]), parts[3]}));
    }
    // Counts the payments stamped by ADMIN today. The time of day is cut off, as the stamp's exact
    // moment is not known here.
    int reconciled()
    {
        return session->count("select count(*) from FinSyInfo where DuizhangMan = 'ADMIN' "
                              "and DuizhangDate::date = current_date");
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // Checked first, because all the steps below need the connection.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // The key goes into the orders and payments made later, so a result of zero or less stops
        // the run here.
        depart = AddProductionPeople(*session);
        QVERIFY(depart > 0);
        QVERIFY(session->exec("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2), "
                              "('YH1', '工行', 3), ('YH2', '建行', 3), ('YH3', '农行', 3)"));
        cash = session->count("select KemuID from CanshuInit where KemuCode = 'XJ'");
        // The loop order fixes the positions in banks; reading all three with one unordered query
        // would not.
        for (const char* code : {"YH1", "YH2", "YH3"})
            banks << session->count("select KemuID from CanshuInit where KemuCode = ?", {QString::fromLatin1(code)});
        // ADMIN is also the InputMan that addOrder writes and the DuizhangMan that reconciled()
        // looks for, so the login has to match both.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterProductionTargets();
        // stand-ins for the modal order form and payment dialog
        Openers::registerRoutine(QStringLiteral("ShowOutsourcingOrder"),
                                 [this](const QStringList& a) { shownOrders << a.value(0).toInt(); });
        // Pays what is still open without showing a dialog: an order of 100 with nothing paid
        // gives 100 - 0 = 100, where coalesce stands in for the null. The amount is fetched as
        // text because pay() takes it so. rowActions reaches this through BtnPay.
        Openers::registerRoutine(QStringLiteral("ShowOutsourcePayment"), [this](const QStringList& a) {
            const int order = a.value(0).toInt();
            pay(order, session->text("select (DJMoneys - coalesce(SYmoneys, 0))::text from MadeInfoMaster "
                                     "where ScRecNum = ?",
                                     {order}));
        });
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        shownOrders.clear();
        // balanceDefaults switches this on and the session outlives the case, so it is put back
        // here.
        session->dm().RightOwnOnly = false;
        // The number of days ahead that dueList works with; see the dates there.
        session->dm().SysParams[14] = 3;
        QVERIFY(session->exec("delete from FinSyInfo"));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        // batchReconcile counts log rows, so entries left by earlier cases would spoil its
        // numbers.
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    // Runs after failed cases too, so a recorder does not outlive its case.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The payments of today and their sums: "银行:" is the three bank parts.
    void paymentSums()
    {
        // The three payments give cash 10, bank 20 + 30 + 5 = 55 and a total of 65. FK2 uses two
        // bank parts and FK3 only the third, so a sum that left out a part would show.
        addPayment(QStringLiteral("FK1"), {10, 0, 0, 0});
        addPayment(QStringLiteral("FK2"), {0, 20, 30, 0});
        addPayment(QStringLiteral("FK3"), {0, 0, 0, 5});
        // Of type 11 instead of 13, so it must stay out of both the list and the sums; its 99
        // would be plain to see in either.
        QVERIFY(session->exec("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, CashMoney) "
                              "values ('CG1', 1, 11, localtimestamp, 99, 99)"));
        auto form = openForm<TFrmMadeEntrustCX>();
        QCOMPARE(form->DBGrid1->recordCount(), 0);  // nothing until 查询
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get(), QStringLiteral("DanJucode")),
                 (QStringList{QStringLiteral("FK1"), QStringLiteral("FK2"), QStringLiteral("FK3")}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:3"));
        QCOMPARE(form->StatusSums->text(), QStringLiteral("金额:65.00  现金:10.00  银行:55.00  其他:0.00"));
        // the account as the third bank part
        FormDriver::control<QLineEdit>(form.get(), "BankID")->setText(QStringLiteral("农行"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // FK3 holds this account in BankID3 while its first two bank accounts are null. A filter
        // that looked at BankID alone would list nothing.
        QCOMPARE(listed(form.get(), QStringLiteral("DanJucode")), QStringList{QStringLiteral("FK3")});
    }

    // 清除条件 empties texts and choices and puts the kinds back to their
    // first item; the date row stays ticked.
    void clearConditions()
    {
        auto form = openForm<TFrmMadeEntrustCX>();
        // Each condition is first moved off its initial value, as a clear button that did nothing
        // would otherwise pass the checks below.
        FormDriver::control<QLineEdit>(form.get(), "CarCode")->setText(QStringLiteral("WT"));
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(2);
        FormDriver::control<QComboBox>(form.get(), "CBPenson")->setCurrentIndex(2);
        FormDriver::control<QComboBox>(form.get(), "CBDate")->setCurrentIndex(3);
        QVERIFY(FormDriver::click(form.get(), "BtnClear"));
        QVERIFY(FormDriver::control<QLineEdit>(form.get(), "CarCode")->text().isEmpty());
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "COMcheck")->currentIndex(), 0);
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBPenson")->currentIndex(), 0);
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate")->currentIndex(), 0);
        // The box was not touched above, so this shows both that it starts ticked and that
        // clearing leaves it so.
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->isChecked());
    }

    void batchReconcile_data()
    {
        // init runs before each of the two rows, so the failing run does not see payments stamped
        // by the successful one.
        QTest::addColumn<bool>("failSecond");
        QTest::newRow("every row succeeds") << false;
        QTest::newRow("the second row fails") << true;
    }
    // Two marked rows in one transaction: both stamped and logged, or, when
    // one fails, neither, and the failing row is named.  The marks stay in
    // the form: no row's msgflag changes and another operator sees none.
    void batchReconcile()
    {
        QFETCH(bool, failSecond);
        for (const char* number : {"FK1", "FK2", "FK3"})
            addPayment(QString::fromLatin1(number), {10, 0, 0, 0});
        auto form = openForm<TFrmMadeEntrustCX>();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Clicked with nothing marked on purpose: the form has to answer with a message.
        QVERIFY(FormDriver::click(form.get(), "BtnBatchReconcile"));
        QCOMPARE(messages->last().text, QStringLiteral("请选择单据后批量操作！"));
        form->toggleMark(0);
        form->toggleMark(1);
        // The number is read from the grid, since the form decides which payment stands in row 1.
        // It must be the second marked row, so that the first has already been updated when the
        // failure comes.
        const QString second = form->DBGrid1->gridModel()->value(1, form->DBGrid1->gridModel()->fieldIndex(
                                                                         QStringLiteral("DanJucode"))).toString();
        if (failSecond) {
            // The number is written into the function text because a body between dollar quotes
            // cannot take bound values. The exception refuses the update of that one payment and
            // lets the others through.
            QVERIFY(session->exec(QStringLiteral("create or replace function fail_second_row() returns trigger "
                                                 "language plpgsql as $$ begin if new.DanJucode = '%1' then "
                                                 "raise exception 'refused'; end if; return new; end $$")
                                      .arg(second)));
            QVERIFY(session->exec("create trigger fail_second before update on FinSyInfo "
                                  "for each row execute function fail_second_row()"));
        }
        QVERIFY(FormDriver::click(form.get(), "BtnBatchReconcile"));
        if (failSecond) {
            QVERIFY2(messages->last().text.contains(second), qPrintable(messages->last().text));
            // Zero and not one: the stamp already given to the first marked row has to be rolled
            // back with the second.
            QCOMPARE(reconciled(), 0);
            QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '批量过账'"), 0);
            // init deletes rows only, so the trigger would otherwise stay on the table and act on
            // later updates.
            QVERIFY(session->exec("drop trigger fail_second on FinSyInfo"));
            return;
        }
        QCOMPARE(messages->last().text, QStringLiteral("批量处理成功！"));
        QCOMPARE(reconciled(), 2);
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '委托付款查询' "
                                "and c_remarks = '批量过账'"),
                 3);
        // addPayment writes msgflag 1, so any other value would mean that marking had reached the
        // table.
        QCOMPARE(session->count("select count(*) from FinSyInfo where msgflag <> 1"), 0);
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(3);  // 未对账
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Three payments less the two just stamped leave one.
        QCOMPARE(form->DBGrid1->recordCount(), 1);

        // Marks are set in the first form, which stays open while a second one is opened for
        // another operator.
        form->markAll(true);
        QVERIFY(session->loginAs(QStringLiteral("C01")));
        // Set after the login, so that the second form lists payments whoever entered them.
        session->dm().RightOwnOnly = false;
        auto other = openForm<TFrmMadeEntrustCX>();
        QVERIFY(FormDriver::click(other.get(), "BtnQuery"));
        // Without rows the check for marks below would pass and prove nothing.
        QVERIFY(other->DBGrid1->recordCount() > 0);
        QVERIFY(other->markedKeys().isEmpty());
        // The login is made once for all cases, and later ones expect ADMIN, for example as the
        // owner of orders in balanceDefaults.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // With the defaults (made today, 已审核): approved outsourcing orders
    // owing money, an overpaid one with its negative balance; own orders
    // only under 104060.
    void balanceDefaults()
    {
        addOrder(QStringLiteral("WT1"), QStringLiteral("100"));
        addOrder(QStringLiteral("WT2"), QStringLiteral("100"), {}, 3);
        const int yesterday = addOrder(QStringLiteral("WT3"), QStringLiteral("100"));
        // addOrder dates every order now, so an older one has to be moved back afterwards.
        QVERIFY(session->exec("update MadeInfoMaster set InOutDate = InOutDate - interval '1 day' where ScRecNum = ?",
                              {yesterday}));
        addOrder(QStringLiteral("SC1"), QStringLiteral("100"), {}, 7, 0);
        const int paid = addOrder(QStringLiteral("WT4"), QStringLiteral("100"), QStringLiteral("100"));
        // addOrder writes amounts but no SYDate. A full payment leaves one, as rowActions checks,
        // so it is set by hand here.
        QVERIFY(session->exec("update MadeInfoMaster set SYDate = localtimestamp where ScRecNum = ?", {paid}));
        addOrder(QStringLiteral("WT5"), QStringLiteral("100"), QStringLiteral("120"));
        const int others = addOrder(QStringLiteral("WT6"), QStringLiteral("100"));
        // Entered by somebody other than the logged-in ADMIN. It is listed at first and drops out
        // once RightOwnOnly is on.
        QVERIFY(session->exec("update MadeInfoMaster set InputMan = 'C01' where ScRecNum = ?", {others}));

        auto form = openForm<TFrmMadeEntrustYukuan>();
        QCOMPARE(form->DBGrid1->recordCount(), 0);  // nothing until 查询
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")),
                 (QStringList{QStringLiteral("WT1"), QStringLiteral("WT5"), QStringLiteral("WT6")}));
        const GridModel* m = form->DBGrid1->gridModel();
        // 100 owed less 120 paid is -20: the balance keeps its sign and is not cut off at zero.
        QCOMPARE(m->value(rowOf(form.get(), QStringLiteral("InOutNo"), QStringLiteral("WT5")),
                          m->fieldIndex(QStringLiteral("WKmoneys")))
                     .toDouble(),
                 -20.0);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：3条"));
        session->dm().RightOwnOnly = true;
        // The same form is queried again, so the changed right must take effect without reopening
        // it.
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")),
                 (QStringList{QStringLiteral("WT1"), QStringLiteral("WT5")}));
    }

    // Each order one row with the names of its store, supplier, department
    // and people; a reference to nothing leaves its name empty (a store is
    // required).
    void balanceNames()
    {
        const int named = addOrder(QStringLiteral("WT-N"), QStringLiteral("100"));
        QVERIFY(session->exec("update MadeInfoMaster set MassMan = 'P6', CheckMan = 'C01' where ScRecNum = ?", {named}));
        const int bare = addOrder(QStringLiteral("WT-X"), QStringLiteral("100"));
        // Null keys and a person code that matches nobody. Inner joins to those tables would lose
        // this order altogether, whereas it must be listed with empty names.
        QVERIFY(session->exec("update MadeInfoMaster set StoreID = 2, ClientID = null, DepartID = null, "
                              "SellMan = 'NOBODY', InputMan = 'NOBODY' where ScRecNum = ?",
                              {bare}));
        auto form = openForm<TFrmMadeEntrustYukuan>();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")), (QStringList{QStringLiteral("WT-N"), QStringLiteral("WT-X")}));
        // Read from the table, so the test does not depend on how these two people are called
        // there.
        const QString admin = session->text("select C_name from DepartPeson where C_code = 'ADMIN'");
        const QString cashier = session->text("select C_name from DepartPeson where C_code = 'C01'");
        // Grid field to expected name. The seller and MassMan are both P6, so their two fields
        // show the same name.
        const QMap<QString, QString> names{{QStringLiteral("StoreName"), QStringLiteral("一号库")},
                                           {QStringLiteral("ClientName"), QStringLiteral("石材加工厂")},
                                           {QStringLiteral("DepartName"), QStringLiteral("生产部")},
                                           {QStringLiteral("SellManName"), QStringLiteral("张师傅")},
                                           {QStringLiteral("ZDManName"), admin},
                                           {QStringLiteral("MassManName"), QStringLiteral("张师傅")},
                                           {QStringLiteral("CheckManName"), cashier}};
        const GridModel* m = form->DBGrid1->gridModel();
        const int namedRow = rowOf(form.get(), QStringLiteral("InOutNo"), QStringLiteral("WT-N"));
        const int bareRow = rowOf(form.get(), QStringLiteral("InOutNo"), QStringLiteral("WT-X"));
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            QCOMPARE(m->value(namedRow, m->fieldIndex(it.key())).toString(), it.value());
            // The store is the exception, as this order points to store 2. For the other fields a
            // null QString is expected, which compares equal to an empty one.
            QCOMPARE(m->value(bareRow, m->fieldIndex(it.key())).toString(),
                     it.key() == QLatin1String("StoreName") ? QStringLiteral("二号库") : QString());
        }
    }

    void balanceFilters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");  // a text, or a choice's item position
        QTest::addColumn<QStringList>("expected");
        // WT-B has 30 of 100 paid, WT-A nothing, so each payment state picks exactly one of them.
        QTest::newRow("已付部分") << "cmbMoney" << "2" << QStringList{QStringLiteral("WT-B")};
        QTest::newRow("未付款") << "cmbMoney" << "1" << QStringList{QStringLiteral("WT-A")};
        // This address is also the beginning of WT-B's, so a match on part of the text would list
        // both orders.
        QTest::newRow("whole address") << "UserAddress" << "北京路1号" << QStringList{QStringLiteral("WT-A")};
        // The quote has to reach the database as part of the value; pasted unescaped into the
        // statement it would end the string early.
        QTest::newRow("quote") << "UserName" << "O'N" << QStringList{QStringLiteral("WT-A")};
        // As a LIKE wildcard the underscore would also match the quote in WT-A's name; taken
        // literally it finds WT-B alone.
        QTest::newRow("underscore") << "UserName" << "O_N" << QStringList{QStringLiteral("WT-B")};
        // Taken literally, 0% occurs in 100% but not in 1000. As a wildcard pattern it would match
        // both notes.
        QTest::newRow("percent") << "Note" << "0%" << QStringList{QStringLiteral("WT-A")};
    }
    // Payment states and texts, each on its own; typed texts match literally.
    void balanceFilters()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        const int a = addOrder(QStringLiteral("WT-A"), QStringLiteral("100"));
        const int b = addOrder(QStringLiteral("WT-B"), QStringLiteral("100"), QStringLiteral("30"));
        QVERIFY(session->exec("update MadeInfoMaster set UserAddress = '北京路1号', UserName = 'O''Neil', "
                              "Notes = '100%' where ScRecNum = ?",
                              {a}));
        QVERIFY(session->exec("update MadeInfoMaster set UserAddress = '北京路1号2室', UserName = 'O_Neil', "
                              "Notes = '1000' where ScRecNum = ?",
                              {b}));
        auto form = openForm<TFrmMadeEntrustYukuan>();
        // A control that is not a combo box gives null here and is filled as text instead, so one
        // column of values serves both sorts.
        if (auto* combo = FormDriver::control<QComboBox>(form.get(), control))
            combo->setCurrentIndex(value.toInt());
        else
            QVERIFY(FormDriver::setText(form.get(), control, value));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")), expected);
    }

    // Parameter 14 = 3: due in two days and overdue listed, due in five and
    // without a date not; a payment without a new date drops the order.
    void dueList()
    {
        // The second part is SQL, not a value, so it is spliced into the update below and not
        // bound. With 3 days, +2 falls inside and +5 outside, -10 is overdue, and null has no date
        // to compare.
        const QList<std::pair<const char*, const char*>> orders{
            {"D2", "current_date + 2"}, {"D-10", "current_date - 10"}, {"D5", "current_date + 5"}, {"DN", "null"}};
        QMap<QString, int> keys;
        for (const auto& [number, due] : orders) {
            keys[QString::fromLatin1(number)] = addOrder(QString::fromLatin1(number), QStringLiteral("100"));
            QVERIFY(session->exec(QStringLiteral("update MadeInfoMaster set NextSkDate = %1 where ScRecNum = ?")
                                      .arg(QString::fromLatin1(due)),
                                  {keys[QString::fromLatin1(number)]}));
        }
        // All orders are made a month old, so a condition on the making date that was on by
        // default would empty the list.
        QVERIFY(session->exec("update MadeInfoMaster set InOutDate = InOutDate - interval '30 day'"));
        auto form = openForm<TFrmMadeEntrustYuyue>();
        QVERIFY(!FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->isChecked());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // D-10 comes first because listed() sorts as text, where the hyphen precedes the digit 2.
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")), (QStringList{QStringLiteral("D-10"), QStringLiteral("D2")}));
        // Only 10 of 100 is paid, so D2 still owes 90. It leaves the list for want of a next date,
        // not because it is settled.
        QVERIFY(pay(keys[QStringLiteral("D2")], QStringLiteral("10")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")), QStringList{QStringLiteral("D-10")});
        QCOMPARE(form->logModule(), QStringLiteral("委托约定付款"));
    }

    // 单据详情 and the double click show an approved order only; 立即付款
    // pays the current order in full and the list drops it.
    void rowActions()
    {
        const int approved = addOrder(QStringLiteral("WT1"), QStringLiteral("100"));
        addOrder(QStringLiteral("WT2"), QStringLiteral("100"), {}, 3);
        auto form = openForm<TFrmMadeEntrustYukuan>();
        // The first choice lets unapproved orders in; under the default, WT2 would not be listed
        // and could not be selected.
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const int open = rowOf(form.get(), QStringLiteral("InOutNo"), QStringLiteral("WT2"));
        form->DBGrid1->setCurrentRow(open);
        // The click itself is expected to fail while an unapproved order is current.
        QVERIFY(!FormDriver::click(form.get(), "BtnOrderDetail"));
        // The signal goes round the button, so the double click has to refuse the unapproved order
        // by its own check.
        emit form->DBGrid1->doubleClicked(form->DBGrid1->gridModel()->index(open, 1));
        QVERIFY(shownOrders.isEmpty());

        const int row = rowOf(form.get(), QStringLiteral("InOutNo"), QStringLiteral("WT1"));
        form->DBGrid1->setCurrentRow(row);
        QVERIFY(FormDriver::click(form.get(), "BtnOrderDetail"));
        emit form->DBGrid1->doubleClicked(form->DBGrid1->gridModel()->index(row, 1));
        // One entry from the button and one from the double click, both with the key of WT1. The
        // unapproved order added none.
        QCOMPARE(shownOrders, (QList<int>{approved, approved}));

        QVERIFY(FormDriver::click(form.get(), "BtnPay"));
        // There is no click on BtnQuery in between, so the form must refresh its list itself after
        // the payment.
        QCOMPARE(listed(form.get(), QStringLiteral("InOutNo")), QStringList{QStringLiteral("WT2")});
        // The list alone could hide the order for another reason; the date in the table shows that
        // the payment was written.
        QCOMPARE(session->count("select count(*) from MadeInfoMaster where ScRecNum = ? and SYDate is not null",
                                {approved}),
                 1);
    }

    // The menu's three items are registered.
    void registered_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("委外付款查询") << "TFrmMadeEntrustCX";
        QTest::newRow("委外付余款") << "TFrmMadeEntrustYukuan";
        QTest::newRow("委托付款") << "TFrmMadeEntrustYuyue";
    }
    void registered()
    {
        QFETCH(QString, key);
        // Looks the key up without opening the form. The names come from the Register calls in
        // initTestCase.
        QVERIFY(Openers::isRegistered(key));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// is included after it.
VELMORA_TEST_MAIN(TestEntrustPaymentLists)
#include "tst_entrust_payment_lists.moc"
