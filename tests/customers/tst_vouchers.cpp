/*
 * Checks the voucher rules directly against the service functions and the database, with no forms
 * involved. Most tests issue vouchers through Vouchers::issue, put them through checking, use,
 * voiding, restoring or removal, and then read the tables back with plain SQL. The session is
 * shared by the whole run, while the fixture is reset and the vouchers are deleted before each
 * test. In DjFlag, 0 stands for an unused voucher, 1 for a used and 2 for a void one, and much of
 * what is tested is which of these changes are allowed.
 */
#include "core/FilterBuilder.h"
#include "core/FollowOn.h"
#include "core/SqlFilters.h"
#include "core/Transaction.h"
#include "customers/VoucherService.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestVouchers : public QObject
{
    Q_OBJECT

private:
    // Has to exist before the helpers below are called, since they reach the database through it.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }
    // The service functions identify a voucher by its DjRecnum key, while the tests know it by
    // code; this translates between them.
    int recnumOf(const QString& code)
    {
        return value(QStringLiteral("select DjRecnum from CashCouponInfo where DjCode = '%1'").arg(code)).toInt();
    }
    // A voucher valid from now for 365 days. The amount is text so that its decimals reach the
    // database exactly, and an empty department list leaves the voucher without restriction.
    static VoucherRecord record(const QString& amount = QStringLiteral("100"), const QList<int>& departs = {})
    {
        VoucherRecord r;
        r.fabuDate = QDateTime::currentDateTime();
        r.beginDate = r.fabuDate;
        r.endDate = r.fabuDate.addDays(365);
        r.amount = amount;
        r.jsrMan = QStringLiteral("ADMIN");
        r.departs = departs;
        return r;
    }
    QString codes() { return value(QStringLiteral("select string_agg(DjCode, ',' order by DjCode) from CashCouponInfo")).toString(); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // the departments the vouchers below are limited to
        QVERIFY(CustomerFixture::addDepartments(db(), {1, 2, 3, 4, 5}));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        QVERIFY(CustomerFixture::reset(db()));
        exec(QStringLiteral("delete from CashCouponInfo"));
    }

    // The end number sets the width: 20 has two digits, so 1 becomes 01, while 1 to 9 needs no
    // padding. Leading zeros in the end number count too, so 8 to 0010 gives four digits, A0008 to
    // A0010. An end below the start gives an empty list.
    void rangeCodes_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("1-20") << "1" << "20"
                              << QStringList{"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10",
                                             "A11", "A12", "A13", "A14", "A15", "A16", "A17", "A18", "A19", "A20"};
        QTest::newRow("1-9") << "1" << "9"
                             << QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"};
        QTest::newRow("5-20") << "5" << "20"
                              << QStringList{"A05", "A06", "A07", "A08", "A09", "A10", "A11", "A12", "A13", "A14",
                                             "A15", "A16", "A17", "A18", "A19", "A20"};
        QTest::newRow("end below start") << "9" << "3" << QStringList{};
        QTest::newRow("padded end") << "8" << "0010" << QStringList{"A0008", "A0009", "A0010"};
    }
    void rangeCodes()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, codes);
        // The blanks around the prefix must not find their way into the codes.
        QCOMPARE(Vouchers::rangeCodes(QStringLiteral(" A "), from, to), codes);
    }

    void issueSkipsExistingCodesAndNamesThem()
    {
        const int depart = CustomerFixture::departId(*session);
        // B2 exists beforehand with an amount of 100 and no departments, so any change made to it
        // by the second issue would show.
        QVERIFY(Vouchers::issue(db(), {QStringLiteral("B2")}, record(), QStringLiteral("ADMIN")).ok());
        // listCodes takes one code per line, trims it and drops empty lines, which leaves B1, b2
        // and B3. B2 is recognised despite its case, so two vouchers are created.
        const Vouchers::IssueResult r = Vouchers::issue(
            db(), Vouchers::listCodes(QStringLiteral("B1\n b2 \n\nB3")), record(QStringLiteral("12.3456"), {depart}),
            QStringLiteral("ADMIN"));
        QVERIFY(r.ok());
        QCOMPARE(r.created, 2);
        // The skipped code is reported as the operator typed it, not as it is stored.
        QCOMPARE(r.skipped, QStringList{QStringLiteral("b2")});
        QVERIFY(r.message().startsWith(QStringLiteral("保存成功!")));
        QVERIFY(r.message().contains(QStringLiteral("b2")));
        QCOMPARE(codes(), QStringLiteral("B1,B2,B3"));
        // the skipped voucher keeps its own amount and departments
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponDept where DjCode = 'B2'")).toInt(), 0);
        // Only the new B1 and B3 got the department. Their amounts add up to 2 × 12.3456 = 24.6912
        // in the check that follows.
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponDept where DepartID = %1").arg(depart)).toInt(), 2);
        // exact to four places, stored and summed
        QCOMPARE(value(QStringLiteral("select sum(Moneys)::text from CashCouponInfo where DjCode in ('B1', 'B3')"))
                     .toString(),
                 QStringLiteral("24.6912"));
    }

    void failedIssueWritesNothing()
    {
        // C1 comes before the 61-character code that makes the issue fail, so finding no rows
        // proves that work already done was rolled back.
        const QStringList list{QStringLiteral("C1"), QString(61, QLatin1Char('X')), QStringLiteral("C3")};
        const Vouchers::IssueResult r = Vouchers::issue(db(), list, record(QStringLiteral("5"), {1}),
                                                        QStringLiteral("ADMIN"));
        QVERIFY(!r.ok());
        QVERIFY(!r.message().startsWith(QStringLiteral("保存成功")));
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo")).toInt(), 0);
        // Department rows have to be undone along with the vouchers.
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponDept")).toInt(), 0);
    }

    void couponState_data()
    {
        QTest::addColumn<QString>("values");  // DjFlag, BeginDate, EndDate
        QTest::addColumn<QString>("state");
        // Must count as usable at whatever hour the test runs, even after 23:00, so the end is
        // compared by day and not by time.
        QTest::newRow("ends today") << "0, current_date, current_date + time '23:00'" << "";
        QTest::newRow("ended yesterday") << "0, current_date - 5, current_date - 1 + time '23:59'" << "已过期";
        QTest::newRow("starts tomorrow") << "0, current_date + 1, current_date + 9" << "未开始";
        // Begins in two days but ended yesterday: both conditions hold, and the two texts are
        // joined.
        QTest::newRow("end before begin") << "0, current_date + 2, current_date - 1" << "未开始已过期";
        // 3 combines the used flag 1 and the void flag 2; used takes precedence.
        QTest::newRow("used and void") << "3, current_date, current_date" << "已使用";
        // A void voucher is reported as void even when its validity has also run out.
        QTest::newRow("void and expired") << "2, current_date - 9, current_date - 2" << "已作废";
    }
    // Obtains the state in three ways, from the SQL expression, from CheckCoupons and from the
    // list statement, and requires the same text from each, so they have to be changed together.
    void couponState()
    {
        QFETCH(QString, values);
        QFETCH(QString, state);
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, DjFlag, BeginDate, EndDate) values ('S', %1)").arg(values));
        // The argument is the table alias, so the query has to name the table a.
        QCOMPARE(value(QStringLiteral("select ") + CouponStateSql(QStringLiteral("a"))
                       + QStringLiteral(" from CashCouponInfo a where DjCode = 'S'"))
                     .toString(),
                 state);
        QString problems;
        // True means that the check could be carried out, not that the voucher is usable; the
        // reason against it, if there is one, is put into problems.
        QVERIFY(CheckCoupons(db(), QStringLiteral("S"), 1, problems));
        QCOMPARE(problems, state);
        FilterBuilder f;
        QCOMPARE(value(QStringLiteral("select DjFlagName from (%1) x").arg(Vouchers::listStatement(f).sql)).toString(),
                 state);
    }

    void departmentsOfTheirOwn()
    {
        // The operator and a voucher deliberately share the code V1, so department rows stored
        // under one could be mistaken for those of the other.
        const QString op = QStringLiteral("V1");
        QVERIFY(session->addOperator(op, QStringLiteral("收银"), QStringLiteral("1")));
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('V1', 9, 1)"));
        QVERIFY(Vouchers::issue(db(), {op, QStringLiteral("V2")}, record(QStringLiteral("10"), {3, 5}),
                                QStringLiteral("ADMIN")).ok());
        QString problems;
        // Store 4 is not among departments 3 and 5, so V2 is refused there.
        QVERIFY(CheckCoupons(db(), QStringLiteral("V2"), 4, problems));
        QCOMPARE(problems, QStringLiteral("非本店使用范围"));
        // The codes may be separated by a full-width comma. The problems string still holds the
        // previous text, so the empty result also shows that the call resets it.
        QVERIFY(CheckCoupons(db(), QStringLiteral("V2，V1"), 5, problems));
        QCOMPARE(problems, QString());
        // rewriting the voucher's departments leaves the operator's store scope
        QString code;
        VoucherRecord r;
        QVERIFY(Vouchers::load(db(), recnumOf(op), code, r));
        QCOMPARE(r.departs, (QList<int>{3, 5}));
        r.departs = {4};
        // An empty string means success here. The department list is replaced and not extended:
        // afterwards store 4 is accepted for V1, and the operator's own row for 9 is still in
        // place.
        QCOMPARE(Vouchers::modify(db(), recnumOf(op), code, r, QStringLiteral("ADMIN")), QString());
        QCOMPARE(value(QStringLiteral("select string_agg(DepartID::text, ',') from DataGuanxia where C_code = 'V1'"))
                     .toString(),
                 QStringLiteral("9"));
        QVERIFY(CheckCoupons(db(), QStringLiteral("V1"), 4, problems));
        QCOMPARE(problems, QString());
        // a voucher without departments is usable everywhere
        QVERIFY(Vouchers::issue(db(), {QStringLiteral("V3")}, record(), QStringLiteral("ADMIN")).ok());
        // 77 is not one of the departments added in initTestCase, so any store number will do for
        // an unrestricted voucher.
        QVERIFY(CheckCoupons(db(), QStringLiteral("V3"), 77, problems));
        QCOMPARE(problems, QString());
    }

    void codesAreTrimmedAndUnknownOnesReported()
    {
        QVERIFY(Vouchers::issue(db(), {QStringLiteral("A01"), QStringLiteral("A02")}, record(),
                                QStringLiteral("ADMIN")).ok());
        QString problems;
        // The blanks around A02 are ignored, and only the unknown code is named.
        QVERIFY(CheckCoupons(db(), QStringLiteral("A01, A02 ,NOPE"), 1, problems));
        QCOMPARE(problems, QStringLiteral("代金券NOPE不存在"));
        {
            // The block ends the transaction's lifetime after the commit, before the table is read
            // again.
            Transaction tx(db());
            QVERIFY(MarkCouponsUsed(db(), QStringLiteral("A01, A02"), QStringLiteral("SK1"), 1));
            QVERIFY(tx.commit());
        }
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo where DjFlag = 1")).toInt(), 2);
    }

    void voidRefusesAVoucherUsedMeanwhile()
    {
        QVERIFY(Vouchers::issue(db(), {QStringLiteral("U1"), QStringLiteral("U2")}, record(), QStringLiteral("ADMIN"))
                    .ok());
        // used at another workstation after the list was read
        QVERIFY(MarkCouponsUsed(db(), QStringLiteral("U1"), QStringLiteral("SK9"), 1));
        // recnumOf finds the key, but the decision has to rest on the flag now in the table: a
        // refusal leaves done false, gives the reason and keeps the flag at 1. Removing a used
        // voucher is refused as well.
        Vouchers::ActionResult r = Vouchers::voidOne(db(), recnumOf(QStringLiteral("U1")));
        QVERIFY(!r.done);
        QCOMPARE(r.message, QStringLiteral("该代金券已经使用.."));
        QCOMPARE(value(QStringLiteral("select DjFlag from CashCouponInfo where DjCode = 'U1'")).toInt(), 1);
        QVERIFY(!Vouchers::removeOne(db(), recnumOf(QStringLiteral("U1"))).done);

        r = Vouchers::voidOne(db(), recnumOf(QStringLiteral("U2")));
        QVERIFY(r.done);
        QCOMPARE(r.message, QStringLiteral("作废成功!"));
        // A successful voiding writes exactly one log entry, which carries the voucher's code.
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '代金券' "
                                      "and c_remarks = '作废代金券 编号：U2'")).toInt(),
                 1);
        // Voiding twice is refused with its own message, distinct from the one for a used voucher.
        QCOMPARE(Vouchers::voidOne(db(), recnumOf(QStringLiteral("U2"))).message, QStringLiteral("该代金券已经作废.."));
        QVERIFY(Vouchers::restoreOne(db(), recnumOf(QStringLiteral("U2"))).done);
        QCOMPARE(value(QStringLiteral("select DjFlag from CashCouponInfo where DjCode = 'U2'")).toInt(), 0);
    }

    void batchesLeaveOthersAlone()
    {
        // A range of 1 to 5 needs one digit, so the codes are D1 to D5.
        QVERIFY(Vouchers::issue(db(), Vouchers::rangeCodes(QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("5")),
                                record(QStringLiteral("1"), {2}), QStringLiteral("ADMIN")).ok());
        QVERIFY(MarkCouponsUsed(db(), QStringLiteral("D1,D2"), QStringLiteral("SK"), 2));
        QList<int> all;
        for (const char* code : {"D1", "D2", "D3", "D4", "D5"})
            all << recnumOf(QLatin1String(code));
        // D1 and D2 are used and the other three are not. The batch still reports success, as used
        // vouchers are passed over and don't make it fail.
        Vouchers::ActionResult r = Vouchers::voidAll(db(), all);
        QVERIFY(r.done);
        QCOMPARE(r.message, QStringLiteral("批量操作成功!"));
        // Flags in code order: the two used vouchers keep 1 and the remaining three become 2.
        QCOMPARE(value(QStringLiteral("select string_agg(DjFlag::text, ',' order by DjCode) from CashCouponInfo"))
                     .toString(),
                 QStringLiteral("1,1,2,2,2"));
        // Restoring only takes void vouchers back to 0; clearing the flag for the whole list would
        // make D1 and D2 spendable again.
        QVERIFY(Vouchers::restoreAll(db(), all).done);
        QCOMPARE(value(QStringLiteral("select string_agg(DjFlag::text, ',' order by DjCode) from CashCouponInfo"))
                     .toString(),
                 QStringLiteral("1,1,0,0,0"));
        r = Vouchers::removeAll(db(), all);
        QVERIFY(r.done);
        // Changed and skipped together account for the five keys passed in: three removed, two
        // used and kept. The two kept vouchers still have one department row each, hence the count
        // of 2 at the end.
        QCOMPARE(r.changed, 3);
        QCOMPARE(r.skipped, 2);
        QVERIFY(r.message.contains(QStringLiteral("2张已使用")));
        QCOMPARE(codes(), QStringLiteral("D1,D2"));
        // the departments went with their vouchers
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponDept")).toInt(), 2);
    }
};

VELMORA_TEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"
