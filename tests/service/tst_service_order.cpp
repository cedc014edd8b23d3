// Service orders through their service and the save procedures: new and
// re-saved orders, the installation save, the derived columns, the lock and
// repeat rules, a failing staff write, another writer between read and save,
// concurrent numbering and the delete with its dependants.

#include "core/RecordVersion.h"
#include "service/ServiceOrderService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

// Drives ServiceOrderService against a test database and checks the outcome with SQL of its own.
// One session lives from initTestCase to cleanupTestCase, and init empties the orders before each
// test function and each of its data rows, so plain row counts hold. The usual path is: sample
// builds an order, save stores it and fills in its key and code, load reads it back, and that read
// copy goes into the next save as the state the edit started from. An empty ServiceOrder in that
// place belongs to an order not stored before. The lock and repeat rules are tested on values
// alone.
class TestServiceOrder : public QObject
{
    Q_OBJECT

private:
    // Set in initTestCase and released in cleanupTestCase; db(), service() and the query helpers
    // dereference it unchecked, so they may be called only in between.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    // Builds a new service per call, so a load and the save after it share no service object; what
    // connects them is the ServiceOrder handed over. U1 is the user the tests expect in ZDMan,
    // InWangongMan and PaidanMan.
    ServiceOrderService service() { return ServiceOrderService(db(), QStringLiteral("U1"), QStringLiteral("PC1")); }

    // A filled order as the after-sales form passes it, with two staff.
    static ServiceOrder sample()
    {
        ServiceOrder o;
        o.setValue(QStringLiteral("FixType"), 1);
        o.setValue(QStringLiteral("ServiceType"), 1);
        // The trailing blank must not survive: newAndSavedAgain expects the name directly followed
        // by its separator.
        o.setValue(QStringLiteral("UserName"), QStringLiteral("王先生 "));
        o.setValue(QStringLiteral("MobilePhone"), QStringLiteral("13800000000"));
        o.setValue(QStringLiteral("SPModel"), QStringLiteral("M-1"));
        o.setValue(QStringLiteral("SPnumber"), 1);
        o.setValue(QStringLiteral("GoodCode"), QStringLiteral("G1"));
        o.setValue(QStringLiteral("InitGuzhang"), QStringLiteral("不亮"));
        // Passed as text with four decimals because the tests compare the stored amount literally:
        // 120.5050 is owed at first, and 100.5050 once 20 has been received.
        o.setValue(QStringLiteral("DJMoneys"), QStringLiteral("120.5050"));
        o.setValue(QStringLiteral("JiaodanFlag"), 1);
        o.setValue(QStringLiteral("BuyDate"), QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
        // The order of the two matters. staffOf lists them as stored, moneyChecks changes the
        // first and expects 甲 in the message, and newAndSavedAgain keeps the second. Both codes
        // need their row in DepartPeson, which initTestCase inserts.
        o.staff = {{QStringLiteral("JS1"), QStringLiteral("甲"), QStringLiteral("1.5"), 0},
                   {QStringLiteral("JS2"), QStringLiteral("乙"), QStringLiteral("2"), 0}};
        return o;
    }

    // A saved sample order, read back.
    ServiceOrder saved(ServiceOrderVariant variant = ServiceOrderVariant::AfterSales)
    {
        ServiceOrder o = sample();
        // save writes the new key into o, which is why the load below can use o.fixNum.
        const StepOutcome out = service().save(o, variant, ServiceOrder());
        // QVERIFY ends in a bare return, which does not fit a function with a result, so a failed
        // save is only logged here and shows up in the caller's own checks.
        if (!out.done())
            qWarning("%s", qPrintable(out.message));
        ServiceOrder read;
        service().load(o.fixNum, variant, read);
        return read;
    }

    // The expression is pasted into the statement while the key is bound, so a test can ask for
    // several columns joined by || in one comparison. A NULL operand makes the whole || result
    // NULL; columns that may be empty need a coalesce in the expression.
    QString column(int fixNum, const char* expression)
    {
        return session->text(QStringLiteral("select (%1)::text from FixRepInfo where FixNum = ?").arg(QLatin1String(expression)),
                             {fixNum});
    }

    // Gives the staff as one string in FwNum order, such as JS1:1.5000,JS2:2.0000, so a single
    // comparison covers who is stored, their order and their hours. The hours come back with four
    // decimals whatever was typed.
    QString staffOf(int fixNum)
    {
        return session->text(QStringLiteral("select string_agg(C_code || ':' || FuwuFee::text, ',' order by FwNum) "
                                            "from FixRepInfo_Penson where FixNum = ?"),
                             {fixNum});
    }

private slots:
    // Runs once, before the first test. The rows inserted here outlive init: JS1 and JS2 are the
    // staff of sample, JS3 is the person another writer adds in otherWriterMeanwhile, and goods
    // item 500 is what the request in removeWithDependants names.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values "
                                             "('JS1', '甲'), ('JS2', '乙'), ('JS3', '丙')")));
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) values "
                                             "(500, 'P500', '配件')")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // The staff rows have to go along with their orders, since concurrentNumbering counts the
    // whole of FixRepInfo_Penson. The number series is not reset, so tests compare codes with one
    // another and not with fixed numbers.
    void init() { QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo"))); }

    void cleanupTestCase() { session.reset(); }

    // A new order gets its key and a code of the series; saving it again
    // updates that row.  The hand-in state reads back, with its date and the
    // lock's flag; the amount owed follows the charge.
    void newAndSavedAgain()
    {
        ServiceOrder o = sample();
        StepOutcome out = service().save(o, ServiceOrderVariant::AfterSales, ServiceOrder());
        QVERIFY2(out.done(), qPrintable(out.message));
        QVERIFY(o.fixNum > 0);
        QVERIFY(o.fixCode.startsWith(QStringLiteral("FW")));
        // One string checks six results: the blank is gone from the name, JiaodanFlag 1 also set
        // JiaCarFlag and JiaodanDate, QKMoney equals the full charge because nothing has been
        // received, and ZDMan is the service's user.
        QCOMPARE(column(o.fixNum, "UserName || '|' || JiaodanFlag || '|' || JiaCarFlag || '|' || QKMoney || '|' || "
                                  "(JiaodanDate is not null) || '|' || ZDMan"),
                 QStringLiteral("王先生|1|1|120.5050|true|U1"));
        QCOMPARE(staffOf(o.fixNum), QStringLiteral("JS1:1.5000,JS2:2.0000"));
        QCOMPARE(session->text("select fn_GetFuwuListName(?)", {o.fixNum}), QStringLiteral("甲 乙"));

        ServiceOrder read;
        QVERIFY(service().load(o.fixNum, ServiceOrderVariant::AfterSales, read));
        // The copy carries the key and code, which make the next save an update. read itself stays
        // untouched, because save needs it as the state before the edit.
        ServiceOrder edited = read;
        edited.setValue(QStringLiteral("UserName"), QStringLiteral("李女士"));
        // A null value clears the hand-in: JiaodanFlag and JiaodanDate become NULL, while
        // JiaCarFlag drops to 0 and does not become NULL.
        edited.setValue(QStringLiteral("JiaodanFlag"), QVariant());
        // The list stands for the complete staff, so leaving JS1 out must remove that row and not
        // merely skip it.
        edited.staff = {read.staff.at(1)};
        out = service().save(edited, ServiceOrderVariant::AfterSales, read);
        QVERIFY2(out.done(), qPrintable(out.message));
        QCOMPARE(edited.fixNum, o.fixNum);
        QCOMPARE(edited.fixCode, o.fixCode);
        QCOMPARE(session->count("select count(*) from FixRepInfo"), 1);
        QCOMPARE(column(o.fixNum, "UserName || '|' || coalesce(JiaodanFlag::text, '-') || '|' || JiaCarFlag || '|' || "
                                  "(JiaodanDate is null)"),
                 QStringLiteral("李女士|-|0|true"));
        QCOMPARE(staffOf(o.fixNum), QStringLiteral("JS2:2.0000"));
    }

    // A new order's code passes over a code in use, whatever its letter case
    // (codes are unique regardless of case), instead of failing the save.
    void newCodePassesCodesInUse()
    {
        // Taking a code moves the counter of series 61 on, and the update below moves it back by
        // one, so the next save is offered the same number again. The row inserted with that code
        // in lower case then occupies it.
        const QString taken = session->text("select fn_TakeDanCode(localtimestamp, 61)");
        QVERIFY(taken.startsWith(QStringLiteral("FW")));
        QVERIFY(session->exec(QStringLiteral("update SetXuhaoNo set CurrNo = CurrNo - 1 where XuNo = 61")));
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, FixType) "
                                             "values (lower(?), localtimestamp, 1)"),
                              {taken}));
        ServiceOrder o = sample();
        const StepOutcome out = service().save(o, ServiceOrderVariant::AfterSales, ServiceOrder());
        QVERIFY2(out.done(), qPrintable(out.message));
        QVERIFY(o.fixCode.startsWith(QStringLiteral("FW")));
        // A plain inequality would also pass if the save had reused the same code in another
        // letter case, so the comparison ignores case.
        QVERIFY(o.fixCode.compare(taken, Qt::CaseInsensitive) != 0);
        // Two rows are the one inserted directly and the one saved; fewer would mean that the save
        // had not added its own.
        QCOMPARE(session->count("select count(*) from FixRepInfo"), 2);
    }

    // A date before 1901-01-02 reads as none and is stored back as NULL.
    void oldDatesAreNone()
    {
        ServiceOrder read = saved();
        // Written by SQL, to get a value into the table that load then has to treat as absent.
        // 1900-12-31 lies before the limit, while BuyDate, 2026-05-01, lies after it and must come
        // through unchanged.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set BaoxiuDate = '1900-12-31' where FixNum = ?"),
                              {read.fixNum}));
        QVERIFY(service().load(read.fixNum, ServiceOrderVariant::AfterSales, read));
        QVERIFY(!read.has(QStringLiteral("BaoxiuDate")));
        QVERIFY(read.has(QStringLiteral("BuyDate")));
        // The same object serves as edited order and as read state, so no field was changed by
        // hand. Even so the column goes from 1900-12-31 to NULL, because the save writes what load
        // made of it.
        QVERIFY(service().save(read, ServiceOrderVariant::AfterSales, read).done());
        QCOMPARE(column(read.fixNum, "coalesce(BaoxiuDate::text, 'null')"), QStringLiteral("null"));
        QCOMPARE(column(read.fixNum, "BuyDate::date"), QStringLiteral("2026-05-01"));
    }

    // What the dialogs bound to one order read: the order of a typed code
    // (none: 0), the names its reference fields show, and a step's date,
    // none while it lies before 1901-01-02 (an old row says "not done").
    void dialogReads()
    {
        const ServiceOrder o = saved();
        // ZDMan is switched from U1 to JS2 because the name lookup checked below needs a person
        // that exists in DepartPeson, here 乙. The two dates lie on either side of the 1901-01-02
        // limit.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set ZDMan = 'JS2', WtDate = '1900-06-01', "
                                             "ZhiliangDate = '2026-05-06 14:30' where FixNum = ?"),
                              {o.fixNum}));
        QCOMPARE(service().keyOfCode(o.fixCode), o.fixNum);
        QCOMPARE(service().keyOfCode(QStringLiteral("NONE")), 0);
        QSqlRecord row;
        QVERIFY(service().loadShown(o.fixNum, row));
        QCOMPARE(row.value(QStringLiteral("UserName")).toString().trimmed(), QStringLiteral("王先生"));
        QCOMPARE(row.value(QStringLiteral("FixTypeName_")).toString(), QStringLiteral("维修"));
        QCOMPARE(row.value(QStringLiteral("ServiceTypeName_")).toString(), QStringLiteral("保内服务"));
        QCOMPARE(row.value(QStringLiteral("ZDManName_")).toString(), QStringLiteral("乙"));
        // The table holds a single order, so the key after it is certain to be missing; loadShown
        // reports that by returning false.
        QVERIFY(!service().loadShown(o.fixNum + 1, row));
        // stepDate gives null in two cases that its result does not tell apart: a date before the
        // limit, as here, and an order that does not exist, as in the last check.
        QVERIFY(service().stepDate(o.fixNum, QStringLiteral("WtDate")).isNull());
        QCOMPARE(service().stepDate(o.fixNum, QStringLiteral("ZhiliangDate")).toDateTime(),
                 QDateTime(QDate(2026, 5, 6), QTime(14, 30)));
        QVERIFY(service().stepDate(o.fixNum + 1, QStringLiteral("ZhiliangDate")).isNull());
    }

    // The installation save stores kind 0 and "安装", and keeps the invoice
    // number, the cause and the plan another form filled in.
    void installationKeepsAfterSalesFields()
    {
        ServiceOrder read = saved();
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set FapiaoCode = 'FP9', FenxiResult = '受潮', "
                                             "Chulifangan = '更换' where FixNum = ?"),
                              {read.fixNum}));
        // Loaded again after the direct update, so the save compares against a state that already
        // includes it, and with the same variant that the save uses.
        QVERIFY(service().load(read.fixNum, ServiceOrderVariant::Installation, read));
        ServiceOrder edited = read;
        // Clearing the three fields is what makes the test meaningful: had they kept their loaded
        // values, a save that wrote them would look the same as one that leaves them alone.
        edited.setValue(QStringLiteral("FapiaoCode"), QVariant());
        edited.setValue(QStringLiteral("Chulifangan"), QVariant());
        edited.setValue(QStringLiteral("FenxiResult"), QVariant());
        edited.setValue(QStringLiteral("UserAddress"), QStringLiteral("新址"));
        const StepOutcome out = service().save(edited, ServiceOrderVariant::Installation, read);
        QVERIFY2(out.done(), qPrintable(out.message));
        // FixType goes from 1 to 0 and InitGuzhang from 不亮 to 安装 although the edit touched
        // neither. The new address proves that the save did write the row.
        QCOMPARE(column(read.fixNum, "FixType || '|' || InitGuzhang || '|' || FapiaoCode || '|' || FenxiResult || '|' || "
                                     "Chulifangan || '|' || UserAddress"),
                 QStringLiteral("0|安装|FP9|受潮|更换|新址"));
    }

    // Derived on save: the completion's recording once a completion date
    // arrives, the first dispatcher kept, the amount owed after receipts.
    void derivedColumns()
    {
        ServiceOrder read = saved();
        // The receipt goes in by SQL, and the order is then read again so that the save starts
        // from the current row. The charge of 120.5050 less 20 gives the 100.5050 expected below.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set SKMoneys = 20 where FixNum = ?"), {read.fixNum}));
        QVERIFY(service().load(read.fixNum, ServiceOrderVariant::AfterSales, read));
        ServiceOrder edited = read;
        edited.setValue(QStringLiteral("WangongDate"), QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        edited.setValue(QStringLiteral("PaidanDate"), QDateTime(QDate(2026, 5, 30), QTime(9, 0)));
        QVERIFY(service().save(edited, ServiceOrderVariant::AfterSales, read).done());
        QCOMPARE(column(read.fixNum, "InWangongMan || '|' || (InWangongDate is not null) || '|' || PaidanMan || '|' || QKMoney"),
                 QStringLiteral("U1|true|U1|100.5050"));

        // A second user moves the completion date from June 1 to June 2. The date must change
        // while InWangongMan and PaidanMan stay U1, which shows that both names are set when the
        // dates first arrive and not at every save.
        ServiceOrderService other(db(), QStringLiteral("U2"), QStringLiteral("PC2"));
        QVERIFY(other.load(read.fixNum, ServiceOrderVariant::AfterSales, read));
        edited = read;
        edited.setValue(QStringLiteral("WangongDate"), QDateTime(QDate(2026, 6, 2), QTime(10, 0)));
        QVERIFY(other.save(edited, ServiceOrderVariant::AfterSales, read).done());
        QCOMPARE(column(read.fixNum, "InWangongMan || '|' || PaidanMan || '|' || WangongDate::date"),
                 QStringLiteral("U1|U1|2026-06-02"));
    }

    // The money checks of every road that writes an order's fees: a new
    // after-sales or installation order, an order saved again and a batch
    // refuse a negative (or unreadable) 总收费用, fee, commission or staff
    // hours with the field's own message and write nothing; 0 and positive
    // amounts save.
    void moneyChecks_data()
    {
        QTest::addColumn<QString>("road");    // new, installation, again, batch
        QTest::addColumn<QString>("column");  // the order's column, or "staff" for the first person's hours
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::addColumn<QString>("field");
        QTest::newRow("charges -500") << "new" << "DJMoneys" << "-500" << "总收费用不能为负数！" << "DJMoneys";
        // Together with the rows for 0 and -0.00 further down this pins the limit: one step below
        // zero at four decimals is refused, while a zero written with a minus sign is still zero
        // and saves.
        QTest::newRow("charges a ten-thousandth below 0") << "new" << "DJMoneys" << "-0.0001" << "总收费用不能为负数！"
                                                   << "DJMoneys";
        // The middle character is the letter O, so the text is no number. It gets the message for
        // unreadable input, not the one for negative amounts.
        QTest::newRow("charges unreadable") << "new" << "DJMoneys" << "5O0" << "总收费用输入有误！" << "DJMoneys";
        QTest::newRow("free materials") << "new" << "BaoneiClFee" << "-1" << "免材料费不能为负数！" << "BaoneiClFee";
        QTest::newRow("charged materials") << "new" << "BaoWaiClFee" << "-1" << "收材料费不能为负数！" << "BaoWaiClFee";
        QTest::newRow("service commission") << "new" << "FixTc" << "-1" << "服务提成不能为负数！" << "FixTc";
        QTest::newRow("material commission") << "new" << "CailiaoTc" << "-1" << "材料提成不能为负数！" << "CailiaoTc";
        QTest::newRow("call-out allowance") << "new" << "ShangMenTc" << "-1" << "上门补贴不能为负数！" << "ShangMenTc";
        QTest::newRow("other commission") << "new" << "OntherTc" << "-1" << "其他提成不能为负数！" << "OntherTc";
        // The column is the marker staff, but the field reported is FuwuFee, and the message names
        // the person, 甲, the first in sample.
        QTest::newRow("staff hours") << "new" << "staff" << "-1.5" << "服务人员甲的工时不能为负数！" << "FuwuFee";
        QTest::newRow("installation charges") << "installation" << "DJMoneys" << "-500" << "总收费用不能为负数！"
                                              << "DJMoneys";
        QTest::newRow("installation commission") << "installation" << "FixTc" << "-20" << "服务提成不能为负数！"
                                                 << "FixTc";
        QTest::newRow("charges lowered below 0") << "again" << "DJMoneys" << "-500" << "总收费用不能为负数！"
                                                 << "DJMoneys";
        QTest::newRow("hours lowered below 0") << "again" << "staff" << "-1" << "服务人员甲的工时不能为负数！"
                                               << "FuwuFee";
        QTest::newRow("batch charges") << "batch" << "DJMoneys" << "-500" << "总收费用不能为负数！" << "DJMoneys";
        QTest::newRow("charges 0") << "new" << "DJMoneys" << "0" << "" << "";
        QTest::newRow("charges -0") << "new" << "DJMoneys" << "-0.00" << "" << "";
        // An empty charge counts as not given and saves; it is not treated as unreadable.
        QTest::newRow("no charges") << "new" << "DJMoneys" << "" << "" << "";
        // sample sets no OntherTc, so 35.5 changes the text compared in moneyChecks. A row that
        // saved the stored value again would fail the check that something was written.
        QTest::newRow("fee raised") << "again" << "OntherTc" << "35.5" << "" << "";
        QTest::newRow("hours 0") << "installation" << "staff" << "0" << "" << "";
        QTest::newRow("batch of charged orders") << "batch" << "DJMoneys" << "300" << "" << "";
    }
    void moneyChecks()
    {
        QFETCH(QString, road);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, field);
        // Renders the fees and staff of all orders as one text, so equal texts before and after
        // mean that nothing checked here was written. concat_ws passes over NULL columns where ||
        // would turn the whole row into NULL, and the outer coalesce gives an empty table a text
        // of its own.
        const QString everything = QStringLiteral(
            "select coalesce(string_agg(concat_ws('|', FixCode, DJMoneys, BaoneiClFee, BaoWaiClFee, FixTc, CailiaoTc, "
            "ShangMenTc, OntherTc, QKMoney, (select string_agg(C_code || ':' || FuwuFee, ',' order by FwNum) "
            "from FixRepInfo_Penson s where s.FixNum = a.FixNum)), ';' order by FixNum), '') from FixRepInfo a");
        // Stays empty on the roads that create orders, which makes save below treat them as new;
        // on the road again it holds the read state.
        ServiceOrder loaded;
        if (road == QLatin1String("again"))
            loaded = saved();
        // Taken after the order for the road again has been saved, so that preparation does not
        // count as a change.
        const QString before = session->text(everything);
        ServiceOrder o = road == QLatin1String("again") ? loaded : sample();
        if (column == QLatin1String("staff"))
            o.staff[0].hours = value;
        else
            o.setValue(column, value);
        StepOutcome out;
        if (road == QLatin1String("batch")) {
            // The batch road goes without staff, so its data rows test order columns and not
            // hours.
            o.staff.clear();
            out = service().createBatch(o, 3);
        } else {
            out = service().save(o, road == QLatin1String("installation") ? ServiceOrderVariant::Installation
                                                                          : ServiceOrderVariant::AfterSales,
                                 loaded);
        }
        if (message.isEmpty()) {
            // Joins both texts because a refusal explains itself in message while a database error
            // carries its cause in error.
            QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
            QVERIFY(session->text(everything) != before);
            return;
        }
        // Refused means that a rule turned the save down; a write that breaks in the database
        // gives Failed, as in failedStaffWriteRollsBack.
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, message);
        QCOMPARE(out.field, field);
        QCOMPARE(session->text(everything), before);
    }

    // Mode 0 looks at the check date alone, mode 1 at the hand-in flag alone, mode 2 asks for both
    // and mode 3 never locks. The rows set the other input against the result where it must not
    // count: mode 0 with flag 1 but no check date stays open.
    void lockRule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("locked");
        QTest::newRow("0 checked") << 0 << true << 0 << true;
        QTest::newRow("0 not checked") << 0 << false << 1 << false;
        QTest::newRow("1 handed in") << 1 << false << 1 << true;
        QTest::newRow("1 not handed in") << 1 << true << 0 << false;
        QTest::newRow("2 checked, not handed in") << 2 << true << 0 << false;
        QTest::newRow("2 checked, handed in") << 2 << true << 1 << true;
        QTest::newRow("3 never") << 3 << true << 1 << false;
    }

    void lockRule()
    {
        QFETCH(int, mode);
        QFETCH(bool, checked);
        QFETCH(int, flag);
        QFETCH(bool, locked);
        // A null QVariant stands for an order not checked. The actual moment has no part in the
        // expected results, so the current time will do.
        const QVariant checkDate = checked ? QVariant(QDateTime::currentDateTime()) : QVariant();
        QCOMPARE(ServiceOrder::isLocked(mode, checkDate, flag), locked);
    }

    // With a window of 7 days, an order completed 25 days ago with a reminder after 30 falls due
    // in 5 days and counts. Completed 10 days ago, it falls due in 20 days and does not. A
    // reminder of 0 turns the rule off even after 400 days, and handling the order after its
    // completion settles it.
    void repeatRule_data()
    {
        QTest::addColumn<int>("remindDays");
        QTest::addColumn<int>("completedDaysAgo");
        QTest::addColumn<int>("handledDaysAgo");  // -1: not handled
        QTest::addColumn<bool>("due");
        QTest::newRow("completed 25 days ago, remind 30") << 30 << 25 << -1 << true;
        QTest::newRow("remind 0") << 0 << 400 << -1 << false;
        QTest::newRow("beyond the window") << 30 << 10 << -1 << false;
        QTest::newRow("handled since") << 30 << 25 << 5 << false;
        QTest::newRow("not completed") << 30 << -1 << -1 << false;
    }

    void repeatRule()
    {
        QFETCH(int, remindDays);
        QFETCH(int, completedDaysAgo);
        QFETCH(int, handledDaysAgo);
        QFETCH(bool, due);
        // The day is passed in, so the result does not depend on the clock. For the first row,
        // completion falls on 2026-06-06 and the reminder on 2026-07-06, five days after this
        // date.
        const QDate today(2026, 7, 1);
        ServiceOrder o;
        o.setValue(QStringLiteral("TishiDay"), remindDays);
        // -1 leaves the date unset, which is how a row describes an order not completed, or below,
        // not handled.
        if (completedDaysAgo >= 0)
            o.setValue(QStringLiteral("WangongDate"), QDateTime(today.addDays(-completedDaysAgo), QTime(15, 0)));
        if (handledDaysAgo >= 0)
            o.setValue(QStringLiteral("EndFuwuDate"), QDateTime(today.addDays(-handledDaysAgo), QTime(15, 0)));
        QCOMPARE(o.isDueForRepeat(7, today), due);
        // The completed state must follow from WangongDate alone, whether or not a repeat is due.
        QCOMPARE(bool(o.states() & svCompleted), completedDaysAgo >= 0);
    }

    // A staff row that cannot be written rolls the whole save back: the
    // order and its staff stay as they were, a new order is not there and
    // its number is given back; saving again writes once.
    void failedStaffWriteRollsBack()
    {
        ServiceOrder read = saved();
        ServiceOrder edited = read;
        edited.setValue(QStringLiteral("UserName"), QStringLiteral("改过"));
        // NOBODY has no row in DepartPeson, so the write of this person fails after two valid
        // ones. The changed name must vanish with it, which the check on UserName shows.
        edited.staff << ServiceStaff{QStringLiteral("NOBODY"), QString(), QStringLiteral("1"), 0};
        StepOutcome out = service().save(edited, ServiceOrderVariant::AfterSales, read);
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(column(read.fixNum, "UserName"), QStringLiteral("王先生"));
        QCOMPARE(staffOf(read.fixNum), QStringLiteral("JS1:1.5000,JS2:2.0000"));

        ServiceOrder fresh = sample();
        fresh.staff << ServiceStaff{QStringLiteral("NOBODY"), QString(), QStringLiteral("1"), 0};
        out = service().save(fresh, ServiceOrderVariant::AfterSales, ServiceOrder());
        QCOMPARE(out.status, StepOutcome::Failed);
        // The key has to be back at -1 after the failure; otherwise the retry below would take the
        // order for a stored one and try to update a row that was rolled back.
        QCOMPARE(fresh.fixNum, -1);
        QCOMPARE(session->count("select count(*) from FixRepInfo"), 1);
        fresh.staff.removeLast();
        QVERIFY(service().save(fresh, ServiceOrderVariant::AfterSales, ServiceOrder()).done());
        QCOMPARE(session->count("select count(*) from FixRepInfo"), 2);
        QCOMPARE(session->count("select count(*) from FixRepInfo_Penson where FixNum = ?", {fresh.fixNum}), 2);
        // the failed save's number was given back
        QCOMPARE(RunningNumber(fresh.fixCode), RunningNumber(read.fixCode) + 1);
    }

    // Another writer between the form's read and its save: a change to what
    // the save writes (a batch completion, a dispatch, the staff) refuses the
    // save, nothing written; a receipt or a follow-up does not, and survives.
    void otherWriterMeanwhile_data()
    {
        // The statements need no key because the table holds just the one order. The kept
        // expressions are evaluated on that order after the other writer and again after the save.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("kept");  // expression that must still hold its value after the save
        QTest::newRow("completed") << "update FixRepInfo set WangongDate = localtimestamp, InWangongMan = 'B' where WangongDate is null"
                                   << true << "(WangongDate is not null)::text";
        QTest::newRow("dispatched") << "update FixRepInfo set PaidanDate = localtimestamp, PaidanMan = 'B'" << true
                                    << "PaidanMan";
        QTest::newRow("staff") << "insert into FixRepInfo_Penson (FixNum, C_code) select FixNum, 'JS3' from FixRepInfo" << true
                               << "fn_GetFuwuListName(FixNum)";
        QTest::newRow("receipt") << "update FixRepInfo set SKMoneys = SKMoneys + 100, NextSkDate = '2026-09-01'" << false
                                 << "SKMoneys::text || NextSkDate::date";
        QTest::newRow("follow-up") << "update FixRepInfo set HuifangDate = localtimestamp, HuifangEnd = '满意'" << false
                                   << "HuifangEnd";
    }

    void otherWriterMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, refused);
        QFETCH(QString, kept);
        // Read before the other writer acts, so this copy is out of date by the time it is handed
        // to save.
        ServiceOrder read = saved();
        {
            // A connection of its own makes this a separate writer, and its change is committed
            // before the save starts. The block ends the life of the handle and the query first,
            // because removeDatabase complains about a connection that is still in use.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("elsewhere"));
            QSqlQuery q(other);
            QVERIFY2(q.exec(meanwhile), qPrintable(q.lastError().text()));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("elsewhere"));
        // Evaluated after the other writer, so it holds the value that writer left; both a refused
        // and an accepted save must leave it as it is.
        const QString keptBefore =
            session->text(QStringLiteral("select (%1)::text from FixRepInfo where FixNum = ?").arg(kept), {read.fixNum});
        ServiceOrder edited = read;
        edited.setValue(QStringLiteral("UserName"), QStringLiteral("改过"));
        const StepOutcome out = service().save(edited, ServiceOrderVariant::AfterSales, read);
        if (refused) {
            QCOMPARE(out.status, StepOutcome::Refused);
            QCOMPARE(out.message, RecordChangedText);
            QCOMPARE(column(read.fixNum, "UserName"), QStringLiteral("王先生"));
        } else {
            QVERIFY2(out.done(), qPrintable(out.message));
            QCOMPARE(column(read.fixNum, "UserName"), QStringLiteral("改过"));
        }
        // Runs for both outcomes. In the receipt row this shows that an accepted save does not put
        // the older SKMoneys from its read copy back.
        QCOMPARE(session->text(QStringLiteral("select (%1)::text from FixRepInfo where FixNum = ?").arg(kept), {read.fixNum}),
                 keptBefore);
        // the version a save leaves is the one it compares next time
        if (!refused)
            QVERIFY(service().save(edited, ServiceOrderVariant::AfterSales, edited).done());
    }

    // Eight workstations saving new orders at once: every order its own code,
    // and nobody sees a lock error.
    void concurrentNumbering()
    {
        constexpr int Workers = 8;
        constexpr int Orders = 500;
        // Holds the workers until all eight have their connection open, so that their saves really
        // overlap and the time to connect does not spread them out.
        std::latch start(Workers);
        // Workers only count their failures, because a failed QCOMPARE in a worker would not end
        // the test function; the main thread compares the total after the waits.
        std::atomic<int> failed = 0;
        QList<QThread*> workers;
        for (int t = 0; t < Workers; ++t) {
            // t is captured by value since the loop goes on changing it. The rest is captured by
            // reference and must outlive the threads, which the waits below see to.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("saver%1").arg(t);
                {
                    // Qt allows a connection to be used only in the thread that created it, so it
                    // is opened here under a name of its own. The inner block drops the handle
                    // before removeDatabase is called.
                    QSqlDatabase c = session->database().openConnection(name);
                    ServiceOrderService mine(c, QStringLiteral("U%1").arg(t), QStringLiteral("PC"));
                    start.arrive_and_wait();
                    for (int i = 0; i < Orders; ++i) {
                        ServiceOrder o = sample();
                        if (!mine.save(o, ServiceOrderVariant::AfterSales, ServiceOrder()).done())
                            ++failed;
                    }
                    c.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            // Allows up to four minutes per thread. The caller owns what QThread::create returns,
            // and a thread may be deleted only once it has finished.
            QVERIFY(w->wait(240000));
            delete w;
        }
        QCOMPARE(failed.load(), 0);
        // 8 times 500 makes 4000 different codes, so a number given out twice lowers the count.
        // The staff count below must be 8000, two for each order.
        QCOMPARE(session->count("select count(distinct FixCode) from FixRepInfo"), Workers * Orders);
        QCOMPARE(session->count("select count(*) from FixRepInfo_Penson"), Workers * Orders * 2);
    }

    // The delete takes the order's notes, staff, requests, service follow-ups
    // and pictures; a sales follow-up of the same number, a journal row of
    // another document whose key is the same number (an outsourcing
    // payment; a receipt or subcontract payment of the order refuses the
    // delete) and the call stay.
    void removeWithDependants()
    {
        ServiceOrder o = sample();
        // The save ties call 77 to the order by storing the order's code in the call's row; the
        // delete must clear that code again and leave the row.
        o.callId = 77;
        QVERIFY(service().save(o, ServiceOrderVariant::AfterSales, ServiceOrder()).done());
        const int n = o.fixNum;
        QCOMPARE(session->text("select FixCode::text from FixRepInfo_TelReced where ComeID = 77"), o.fixCode);
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_Change (FixNum, SFlag, Notes) values (?, 1, '跟踪')"), {n}));
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number) values (?, 500, 1)"), {n}));
        // Both rows carry the same number and differ only in HuifangFlag, so a delete that looked
        // at the number alone would take the sales follow-up too. The two pictures below test the
        // same with Flag 6 and 5.
        QVERIFY(session->exec(QStringLiteral("insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum) values (2, ?), (0, ?)"), {n, n}));
        QVERIFY(session->exec(QStringLiteral("insert into ImgDataInfo (FixNum, Flag) values (?, 6), (?, 5)"), {n, n}));
        QVERIFY(session->exec(QStringLiteral("insert into FinSyInfo (SyType, FixNum, SumMoneys, CashMoney) values (13, ?, 50, 50)"), {n}));

        // a goods item a request names cannot be deleted
        QVERIFY(!session->exec(QStringLiteral("delete from GoodsInfoList where GoodsCode = 500")));

        QVERIFY(service().remove(n).done());
        // The statement doubles as the failure text, so a failing pass of the loop names the table
        // that still has rows.
        for (const char* gone : {"select count(*) from FixRepInfo where FixNum = ?",
                                 "select count(*) from FixRepInfo_Penson where FixNum = ?",
                                 "select count(*) from FixRepInfo_Change where FixNum = ?",
                                 "select count(*) from FixRepInfo_WaitPJ where FixNum = ?",
                                 "select count(*) from CustomInfo_Hf where HuifangFlag = 2 and ZhuRecNum = ?",
                                 "select count(*) from ImgDataInfo where Flag = 6 and FixNum = ?"})
            QVERIFY2(session->count(QLatin1String(gone), {n}) == 0, gone);
        QCOMPARE(session->count("select count(*) from CustomInfo_Hf where HuifangFlag = 0 and ZhuRecNum = ?", {n}), 1);
        QCOMPARE(session->count("select count(*) from ImgDataInfo where Flag = 5 and FixNum = ?", {n}), 1);
        QCOMPARE(session->count("select count(*) from FinSyInfo where FixNum = ?", {n}), 1);
        QCOMPARE(session->count("select count(*) from FixRepInfo_TelReced where ComeID = 77 and FixCode is null"), 1);
        // deleting it again deletes nothing and says so
        QCOMPARE(service().remove(n).status, StepOutcome::Refused);
    }

private:
    // Reads the last eight characters as a number, which fits an int. Only the distance between
    // two codes is used: the retry in failedStaffWriteRollsBack must come exactly one after the
    // order saved before it. Text that is not numeric gives 0.
    static int RunningNumber(const QString& code) { return code.right(8).toInt(); }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it, as the next line does; without it the class lacks its meta-object and the build fails to
// link.
VELMORA_TEST_MAIN(TestServiceOrder)
#include "tst_service_order.moc"
