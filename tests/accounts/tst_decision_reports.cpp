/*
 * Runs the follow-up report and the customer report through their forms against a seeded database
 * and compares the grids and status lines with figures worked out by hand. initTestCase fills the
 * session once, with March 2026 for follow-ups and May 2026 for customers, so neither set of
 * documents falls into the range the other report is run for. A test then shows a form, sets its
 * range and controls, calls QueryClick and reads the grid's model straight afterwards. The tests
 * add no rows of their own, so a changed fixture row shifts the expected numbers of several tests
 * at once.
 */
#include "accounts/DecisionReports.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/accounts/ReportRange.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>

namespace {
// A row of a report by its first text column's value.
int rowOf(const GridModel& m, const QString& field, const QString& value)
{
    // The scan stops at the first match, so the field searched should be one that tells the rows
    // apart, such as a code.
    for (int row = 0; row < m.recordCount(); ++row)
        if (m.value(row, m.fieldIndex(field)).toString() == value)
            return row;
    // No row has index -1, so a caller can tell a missing row from row 0.
    return -1;
}

QString cell(const GridModel& m, int row, const QString& field)
{
    return m.value(row, m.fieldIndex(field)).toString();
}

} // namespace

// The session and the ids in company are shared by the tests and filled in initTestCase, not in a
// constructor.
class DecisionReportsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;
    AccountsCompany company;

    bool addSale(const QString& date, const QString& man, const QString& man2, int flags, const QString& result,
                 int kind = 16)
    {
        // The number is built from the current row count, so it stays distinct as long as
        // documents are added and none deleted. nullif turns an empty second salesperson or result
        // into null, which is how a document with one salesperson or without a follow-up is
        // stored.
        return session->exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, "
                                            "StoreID, DepartID, SellMan, SellMan2, YewuHuifangResult) "
                                            "values ('XS' || (select count(*) from StoreGoodsInOut), ?, ?, ?, 1, ?, ?, "
                                            "nullif(?, ''), nullif(?, ''))"),
                             {kind, flags, date, company.depart, man, man2, result});
    }

    // A sale (kind 16) or return (17) of one line: quantity × price, all paid
    // or nothing.
    bool addTrade(int kind, const QString& date, const QVariant& customId, const QString& name, int quantity,
                  int price, bool paid)
    {
        // The document's total has to agree with its single line: 3 × 100 gives 300 in the head,
        // and the received amount is either that same 300 or 0.
        const int money = quantity * price;
        // Head and line go in as one statement: the new InOutRecnum comes back from the first
        // insert and feeds the second, so a failure leaves neither a head without its line nor a
        // line without its head.
        return session->exec(QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, "
                                            "StoreID, DepartID, CustomID, UserName, UserTele, DJMoneys, SYmoneys) "
                                            "values ('KH' || (select count(*) from StoreGoodsInOut), ?, ?, 1, ?, ?, ?, "
                                            "'1500', ?, ?) returning InOutRecnum) "
                                            "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                            "select InOutRecnum, 1, ?, ? from d"),
                             {kind, date, company.depart, customId, name, money, paid ? money : 0, quantity, price});
    }

    int addCustomer(const QString& code, const QString& name, int balance)
    {
        session->exec("insert into CustomInfo (CustomCode, CustomName, CustomTel, DanMoneys) values (?, ?, '1390', ?)",
                      {code, name, balance});
        // The generated id is read back by code, so codes must be unique within the fixture.
        // initTestCase requires the ids to be above 0 before it uses them.
        return session->count("select CustomID from CustomInfo where CustomCode = ?", {code});
    }

    bool addChange(int customId, const QString& date, int money, const QString& notes = {})
    {
        // The sign of the amount gives the direction: a top-up is positive, a payment out of the
        // balance negative with its note. Empty notes are stored as null.
        return session->exec("insert into CustomInfo_Xf (XFtype, XFDate, CustomID, CzMoneys, Notes) "
                             "values (1, ?, ?, ?, nullif(?, ''))",
                             {date, customId, money, notes});
    }

    int first = 0, second = 0;

private slots:
    // Qt Test runs this before the other slots, and a failed check here keeps them from running
    // against half a fixture.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        QVERIFY(AddAccountsCompany(*session, company));
        QVERIFY(session->exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        // Goods code 1 is the one addTrade writes into its lines, as store 1 is the one both
        // document helpers use.
        QVERIFY(session->exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                              "('A', '甲', ?, 2), ('B', '乙', ?, 2)",
                              {company.depart, company.depart}));
        // March: A alone on two documents (one followed up 满意, one on the
        // last evening), A and B on a third (不满意); a split piece, a return
        // and a sale of April 1st count nothing
        QVERIFY(addSale("2026-03-05 10:00", "A", {}, 32, QStringLiteral("满意")));
        // Without flag 32 and without a result this document counts as not followed up: it is the
        // 1.0 in A's NoHuifangNumber.
        QVERIFY(addSale("2026-03-31 23:00", "A", {}, 0, {}));
        QVERIFY(addSale("2026-03-10 09:00", "A", "B", 32, QStringLiteral("不满意")));
        // Flag 64 marks the split piece. It also carries 32 and a result, so if it were let
        // through, A's documents would rise from 2.5 to 3.5 and the followed-up ones from 1.5 to
        // 2.5.
        QVERIFY(addSale("2026-03-12 09:00", "A", {}, 64 | 32, QStringLiteral("满意")));
        // Midnight is the first moment outside March, which fails a report that includes its upper
        // bound.
        QVERIFY(addSale("2026-04-01 00:00", "A", {}, 32, QStringLiteral("满意")));
        QVERIFY(addSale("2026-03-06 09:00", "A", {}, 32, QStringLiteral("满意"), 17));

        // May: a member who bought 3 × 100 and returned 1, topped up 500 and
        // paid 50 from the balance (100 stored before); a larger buyer; one
        // whose code differs from the larger's only where a "%" stands; a
        // buyer without a customer
        first = addCustomer(QStringLiteral("VIP'1"), QStringLiteral("张三"), 550);
        second = addCustomer(QStringLiteral("50%OFF"), QStringLiteral("李四"), 0);
        const int third = addCustomer(QStringLiteral("50XOFF"), QStringLiteral("王五"), 0);
        QVERIFY(first > 0 && second > 0 && third > 0);
        QVERIFY(addTrade(16, "2026-05-03 10:00", first, QStringLiteral("张三"), 3, 100, true));
        QVERIFY(addTrade(17, "2026-05-04 10:00", first, QStringLiteral("张三"), 1, 100, true));
        QVERIFY(addTrade(16, "2026-05-05 10:00", second, QStringLiteral("李四"), 1, 500, false));
        QVERIFY(addTrade(16, "2026-05-06 10:00", third, QStringLiteral("王五"), 1, 10, true));
        // A QVariant made from a type without a value is a null int, so this sale is stored with
        // no CustomID and only the buyer's name.
        QVERIFY(addTrade(16, "2026-05-07 10:00", QVariant(QMetaType::fromType<int>()), QStringLiteral("路人"), 2, 20, true));
        // Dated before May, so it belongs to the opening balance and not to the range's top-ups.
        QVERIFY(addChange(first, "2026-04-20 10:00", 100));
        QVERIFY(addChange(first, "2026-05-03 10:05", 500));
        QVERIFY(addChange(first, "2026-05-03 10:06", -50, QStringLiteral("抵扣余额")));
    }

    void followUpOpensWithThirtyDays()
    {
        TFrmHuifangSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QDate today = QDate::currentDate();
        // The values are read by position: first day, day after the last, a -1, the salesperson's
        // code or null, and the mode. A new parameter in the statement shifts these indexes.
        const QVariantList args = form.statement().values;
        QCOMPARE(args.value(0).toDate(), today.addDays(-30));
        QCOMPARE(args.value(1).toDate(), today.addDays(1));
        QCOMPARE(args.value(2).toInt(), -1);
        QVERIFY(args.value(3).isNull());
        QCOMPARE(args.value(4).toInt(), 2);
        ComboSelectCode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("ZDMan"))), QStringLiteral("B"));
        QCOMPARE(form.statement().values.value(3).toString(), QStringLiteral("B"));
    }

    // Halves for a shared document, the range's last day in and the next
    // day out, the rates of the status line from the totals.
    void followUpCountsPerSalesperson()
    {
        TFrmHuifangSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        SetReportRange(form, QDate(2026, 3, 1), QDate(2026, 3, 31));
        form.QueryClick();
        // This reference is read again after later queries, so it relies on the form refilling one
        // model and not replacing it. Row numbers such as a and b hold only until the next
        // QueryClick.
        const GridModel& m = *form.DBGrid1->gridModel();
        QCOMPARE(m.recordCount(), 2);
        const int a = rowOf(m, QStringLiteral("C_code"), QStringLiteral("A"));
        const int b = rowOf(m, QStringLiteral("C_code"), QStringLiteral("B"));
        QVERIFY(a >= 0 && b >= 0);
        QCOMPARE(cell(m, a, "C_name"), QStringLiteral("甲"));
        QCOMPARE(cell(m, a, "DepartName"), QStringLiteral("财务部"));
        QCOMPARE(cell(m, a, "PensonSx"), QStringLiteral("业务员"));
        // A has two documents alone and half of the shared one: 1 + 1 + 0.5 = 2.5. Of these, 1 +
        // 0.5 are followed up, and 1.5 / 2.5 gives the 60 in HuifangLv.
        QCOMPARE(cell(m, a, "DanjuNumber").toDouble(), 2.5);
        QCOMPARE(cell(m, a, "HuifangNumber").toDouble(), 1.5);
        QCOMPARE(cell(m, a, "NoHuifangNumber").toDouble(), 1.0);
        QCOMPARE(cell(m, a, "MYNumber").toDouble(), 1.0);
        QCOMPARE(cell(m, a, "NMYNumber").toDouble(), 0.5);
        QCOMPARE(cell(m, a, "HuifangLv").toDouble(), 60.0);
        QCOMPARE(cell(m, b, "DanjuNumber").toDouble(), 0.5);
        QCOMPARE(cell(m, b, "HuifangNumber").toDouble(), 0.5);
        // B's whole share is the half document with the bad result, so 0.5 / 0.5 makes 100.
        QCOMPARE(cell(m, b, "NoManyiLv").toDouble(), 100.0);
        QVERIFY(m.value(b, m.fieldIndex(QStringLiteral("ManyiLv"))).toDouble() == 0);
        // B's zero satisfied count shows blank
        QCOMPARE(m.data(m.index(b, 9)).toString(), QString());
        // The rates come from the summed columns: 2.0 / 3.0 is 66.67%, while averaging the rows'
        // 60% and 100% would give 80%. Satisfied and unsatisfied are 1.0 each out of 2.0 followed
        // up.
        QCOMPARE(form.StatusTotal->text(),
                 QStringLiteral("合计:2 单据数:3.0 已回访数:2.0 回访率:66.67% 满意数:1.0 不满意数:1.0 "
                                "满意率:50.00% 不满意率:50.00%"));

        // one person: that person's row only
        ComboSelectCode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("ZDMan"))), QStringLiteral("B"));
        form.QueryClick();
        QCOMPARE(m.recordCount(), 1);
        QCOMPARE(cell(m, 0, "C_code"), QStringLiteral("B"));

        // no documents: the count and the two totals only
        SetReportRange(form, QDate(2025, 1, 1), QDate(2025, 1, 31));
        // With nothing counted there is no divisor for the rates, and the line ends after the
        // totals. B is still chosen here.
        form.QueryClick();
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计:0 单据数:0.0 已回访数:0.0"));
    }

    // Sales against returns, stored value before, within and now, the rank
    // by the chosen figure, the non-member row on demand.
    void customerFigures()
    {
        TFrmCustomSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.RzCBPX->currentText(), QStringLiteral("笔数"));
        SetReportRange(form, QDate(2026, 5, 1), QDate(2026, 5, 31));
        form.RzCBPX->setCurrentText(QStringLiteral("销售金额"));
        form.QueryClick();
        const GridModel& m = *form.DBGrid1->gridModel();
        QCOMPARE(m.recordCount(), 3);
        // Ranking by sales amount puts 500 before 200 (300 sold less 100 returned) and 10,
        // although the buyer of 200 has more documents.
        QCOMPARE(cell(m, 0, "CustomCode"), QStringLiteral("50%OFF"));
        QCOMPARE(cell(m, 0, "mc").toInt(), 1);
        const int a = rowOf(m, QStringLiteral("CustomCode"), QStringLiteral("VIP'1"));
        QCOMPARE(cell(m, a, "mc").toInt(), 2);
        // A return counts as a document but takes its quantity and money away: 2 documents, 3 - 1
        // pieces, 300 - 100.
        QCOMPARE(cell(m, a, "SumDan").toDouble(), 2.0);
        QCOMPARE(cell(m, a, "SumAmount").toDouble(), 2.0);
        QCOMPARE(cell(m, a, "DJMoneys").toDouble(), 200.0);
        QCOMPARE(cell(m, a, "CZMoneys").toDouble(), 500.0);
        QCOMPARE(cell(m, a, "DKMoneys").toDouble(), 50.0);
        QCOMPARE(cell(m, a, "BegMoneys").toDouble(), 100.0);
        // Opening 100 plus 500 topped up less 50 used gives 550, the same as the stored balance
        // handed to addCustomer. Changing one of the balance rows means changing that figure too.
        QCOMPARE(cell(m, a, "EndMoneys").toDouble(), 550.0);
        QCOMPARE(cell(m, a, "DanMoneys").toDouble(), 550.0);
        QCOMPARE(cell(m, 0, "QkMoneys").toDouble(), 500.0);
        // a zero shows blank, the first buyer's debt too
        QCOMPARE(m.data(m.index(a, 9)).toString(), QString());
        // Across the three members: 2 + 1 + 1 documents, 200 + 500 + 10 sold, 200 + 0 + 10
        // received, and 500 owed by the second buyer.
        QCOMPARE(form.StatusTotal->text(),
                 QStringLiteral("合计: 3    总笔数/总数量：4/4.00    销售金额/已收/欠款:710.00/210.00/500.00    "
                                "当前余额:550.00 抵扣余额:50.00"));

        qobject_cast<QCheckBox*>(form.Panel->control(QStringLiteral("CBNoHuiyuan")))->setChecked(true);
        form.QueryClick();
        QCOMPARE(m.recordCount(), 4);
        const int walkIn = rowOf(m, QStringLiteral("UserName"), QStringLiteral("路人"));
        QVERIFY(walkIn >= 0);
        QCOMPARE(cell(m, walkIn, "DJMoneys").toDouble(), 40.0);
        QCOMPARE(cell(m, walkIn, "CustomCode"), QString());
    }

    // The code filter takes "'" and "%" as themselves.
    void customerCodeMatchesLiterally_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("codes");
        // Taken as a wildcard, "50%" would also find 50XOFF, which has a sale in May too.
        QTest::newRow("percent") << "50%" << QStringList{"50%OFF"};
        // The lower-case "p" in the middle of the code also shows that the filter ignores case and
        // matches inside a code.
        QTest::newRow("quote") << "p'1" << QStringList{"VIP'1"};
        // As a LIKE wildcard "_" would match one character and find both codes that begin with 50,
        // so an empty list proves that it is escaped.
        QTest::newRow("underscore") << "50_" << QStringList{};
    }
    void customerCodeMatchesLiterally()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, codes);
        TFrmCustomSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        SetReportRange(form, QDate(2026, 5, 1), QDate(2026, 5, 31));
        qobject_cast<QLineEdit*>(form.Panel->control(QStringLiteral("CustomCode")))->setText(code);
        form.QueryClick();
        const GridModel& m = *form.DBGrid1->gridModel();
        QStringList found;
        for (int row = 0; row < m.recordCount(); ++row)
            found << cell(m, row, "CustomCode");
        QCOMPARE(found, codes);
    }

    void followUpRefusesAnUnknownMode()
    {
        // An empty result would still count as a successful statement, so the check needs the
        // function to raise an error for mode 1. The form itself passes 2.
        QVERIFY(!session->exec("select * from P_RepSell_Huifang(date '2026-03-01', date '2026-04-01', -1, null, 1)"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after the
// class.
VELMORA_TEST_MAIN(DecisionReportsTest)
#include "tst_decision_reports.moc"
