/*
 * Checks the department and partner statistics at three levels: the provider functions that yield
 * single figures, the report functions called in SQL, and the forms with their grids and status
 * lines. The June 2026 fixture is written once in initTestCase and holds rows that must count next
 * to rows that must not, such as a split piece, an unapproved order, a transfer, a sale on July
 * 1st and a department outside the operator's scope. August is added later by the tests that need
 * it, and its dates keep it out of the June figures. Expected numbers are worked out by hand from
 * these rows, so a new June row usually changes several tests.
 */
#include "accounts/DepartmentPartnerStatistics.h"
#include "accounts/Registrations.h"
#include "core/DataModule.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/accounts/DockedTargets.h"
#include "tests/accounts/ProviderFigure.h"
#include "tests/accounts/ReportRange.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>
#include <memory>

// Fixture of June 2026: department D trades with supplier S and store T,
// department E sells more to store U on the month's last day, department X
// lies outside the operator's scope; August holds what has no department.
class DepartmentPartnerStatisticsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;
    AccountsCompany company;
    // These ids stay 0 until initTestCase has stored the rows, so they can be used from the tests
    // but not while the class is being built.
    int d = 0, e = 0, x = 0;
    int s = 0, t = 0, u = 0, other = 0;
    int member = 0;

    int addDepartment(const QString& code, const QString& name)
    {
        session->exec("insert into Department (DepartCode, DepartName, DepartFlag) values (?, ?, 0)", {code, name});
        // The id is looked up by code, since the database assigns it. initTestCase checks that it
        // is above 0.
        return session->count("select DepartID from Department where DepartCode = ?", {code});
    }

    // ids of our own: the company's supplier holds one given by hand
    int addPartner(int id, const QString& code, const QString& name, int kind)
    {
        // An id inserted by hand does not move the identity's sequence, so a generated id could
        // run into the one already taken. "overriding system value" is what lets PostgreSQL accept
        // an explicit id in an identity column that is always generated. The kind is 0 for a
        // supplier, 1 for a store and 2 for another partner.
        session->exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
                      "values (?, ?, ?, ?)",
                      {id, code, name, kind});
        return session->count("select ClientID from ClientInfo where ClientCode = ?", {code});
    }

    // A stock document of one line: quantity × price, `paid` into the
    // kind's paid column (purchases SKMoneys, sales SYmoneys).
    bool addDocument(int kind, const QString& date, const QVariant& depart, int client, int quantity, int price, int paid,
                     const QVariant& customId = QVariant(QMetaType::fromType<int>()), int flags = 0)
    {
        // One statement writes the head and its line, linked by the returned InOutRecnum. Kinds
        // below 16 put the paid amount into SKMoneys and the rest into SYmoneys, with 0 in the
        // other column, so a purchase of kind 11 never shows up as money received from a sale. A
        // null department or customer is stored as null.
        return session->exec(QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, "
                                            "InOutDate, StoreID, DepartID, ClientID, CustomID, DJMoneys, SKMoneys, "
                                            "SYmoneys) values ('TJ' || (select count(*) from StoreGoodsInOut), ?, ?, "
                                            "?, 1, ?, ?, ?, ?, ?, ?) returning InOutRecnum) "
                                            "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                            "select InOutRecnum, 1, ?, ? from d"),
                             {kind, flags, date, depart, client, customId, quantity * price,
                              kind < 16 ? paid : 0, kind >= 16 ? paid : 0, quantity, price});
    }

    bool addOrder(int kind, int flags, int depart, int client, int quantity, int money, int paid)
    {
        // Kind 0 is the company's own production and kind 1 is outsourced work, which has an
        // amount and a paid part. Flag 4 marks an approved order. The date is fixed inside June,
        // so these orders stay out of the August figures.
        return session->exec("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                             "DepartID, ClientID, MadeGoodscode, MadeNumber, DJMoneys, SYmoneys) "
                             "values ('SC' || (select count(*) from MadeInfoMaster), ?, ?, '2026-06-10 09:00', 1, ?, "
                             "?, 1, ?, ?, ?)",
                             {kind, flags, depart, client, quantity, money, paid});
    }

    bool addJournal(int direction, const QVariant& depart, int client, int money, int voucher = 0, int type = 1)
    {
        // Direction 0 is money received and 1 money paid. The voucher is part of the sum and not
        // added to it: 120 with a voucher of 10 is stored as 110 in cash. Type 1 is an ordinary
        // entry, while type 200 is used for a transfer.
        return session->exec("insert into FinSyInfo (SyInout, SyType, SyDate, DepartID, ClientID, SumMoneys, "
                             "CashMoney, DJQMoney) values (?, ?, '2026-06-10 11:00', ?, ?, ?, ?, ?)",
                             {direction, type, depart, client, money, money - voucher, voucher});
    }

    // The August fixture, once.
    void addAugust()
    {
        // The data-driven test calls this once for each of its rows and another test calls it as
        // well, so whichever comes first writes the rows. A second set would double the documents
        // and break the fixed counts in noDepartmentRowShown.
        if (session->count("select count(*) from StoreGoodsInOut where InOutDate >= '2026-08-01'") > 0)
            return;
        // A typed null, stored as a document without a department.
        const QVariant none(QMetaType::fromType<int>());
        QVERIFY(addDocument(16, "2026-08-05 10:00", none, t, 2, 30, 60));
        QVERIFY(addDocument(11, "2026-08-05 11:00", none, s, 5, 4, 10));
        // The one row here with a department. It makes the company's figure differ from that of
        // the row without one: 60 + 100 = 160 in sales.
        QVERIFY(addDocument(16, "2026-08-06 10:00", d, t, 1, 100, 0));
        // DepartID is left out of both journal rows, so the receipt of 80 and the payment of 15
        // belong to no department.
        QVERIFY(session->exec("insert into FinSyInfo (SyInout, SyType, SyDate, SumMoneys, CashMoney) values "
                              "(0, 1, '2026-08-05 12:00', 80, 80), (1, 1, '2026-08-05 13:00', 15, 15)"));
        QVERIFY(session->exec("insert into CustomInfo (CustomCode, CustomName, InPutDate) values "
                              "('M9', '散客会员', '2026-08-05 08:00')"));
    }

    bool addPosting(int client, const QString& date, const QString& kind, int business, int settled)
    {
        // A posting has a business side and a settled side, and the text in DataType tells what it
        // stands for. The openings are postings too, dated long before the range.
        return session->exec("insert into ClientYewu (DanCode, ClientID, YwDate, DataType, YwMoney, SkMoney) "
                             "values ('YW', ?, ?, ?, ?, ?)",
                             {client, date, kind, business, settled});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        QVERIFY(AddAccountsCompany(*session, company));
        // The helpers write store 1 and goods code 1 as constants, so both rows must be there
        // under these numbers.
        QVERIFY(session->exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(session->exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        d = addDepartment(QStringLiteral("D1"), QStringLiteral("一店"));
        e = addDepartment(QStringLiteral("E1"), QStringLiteral("二店"));
        x = addDepartment(QStringLiteral("X1"), QStringLiteral("外店"));
        s = addPartner(11, QStringLiteral("S1"), QStringLiteral("铜料厂"), 0);
        t = addPartner(12, QStringLiteral("T1"), QStringLiteral("甲门店"), 1);
        u = addPartner(13, QStringLiteral("U1"), QStringLiteral("乙门店"), 1);
        other = addPartner(14, QStringLiteral("O1"), QStringLiteral("物流公司"), 2);
        QVERIFY(d > 0 && e > 0 && x > 0 && s > 0 && t > 0 && u > 0 && other > 0);
        // the operator sees D, E and the finance department, not X
        QVERIFY(session->exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('ADMIN', ?, 0), "
                              "('ADMIN', ?, 0), ('ADMIN', ?, 0)",
                              {d, e, company.depart}));

        // M1 registers inside June and M0 long before, which separates the new members (1) from
        // the total (2).
        QVERIFY(session->exec("insert into CustomInfo (CustomCode, CustomName, DepartID, InPutDate) "
                              "values ('M1', '会员甲', ?, '2026-06-10 08:00'), ('M0', '老会员', ?, '2025-01-01')",
                              {d, d}));
        member = session->count("select CustomID from CustomInfo where CustomCode = 'M1'");

        // D: a purchase of 10 × 5.00 paid 20, a sale of 4 × 50.00 received
        // 120 to a member, a split piece and an unapproved order counting
        // nothing
        QVERIFY(addDocument(11, "2026-06-10 09:00", d, s, 10, 5, 20));
        // The sale leaves 200 - 120 = 80 unpaid, and the purchase above 50 - 20 = 30. These are
        // the debts the forms must show.
        QVERIFY(addDocument(16, "2026-06-10 10:00", d, t, 4, 50, 120, member));
        // Flag 64 marks the split piece. Its 9 × 50 = 450 would lift D's sales from 200 to 650 if
        // it were counted, and it carries the member so that member sales are tested for it as
        // well.
        QVERIFY(addDocument(16, "2026-06-10 10:30", d, t, 9, 50, 0, member, 64));
        QVERIFY(addJournal(0, d, t, 120, 10));
        QVERIFY(addJournal(1, d, s, 20));
        QVERIFY(addJournal(1, d, s, 999, 0, 200));  // a transfer moves money within the company
        QVERIFY(addOrder(0, 4, d, s, 3, 0, 0));
        // Two approved orders of 3 and 4 show that quantities are added up to 7. The next one, of
        // 5, has no approval flag and would make it 12.
        QVERIFY(addOrder(0, 4, d, s, 4, 0, 0));
        QVERIFY(addOrder(0, 0, d, s, 5, 0, 0));
        // The outsourced order's 2 pieces stay out of the 7 produced. Its 80 less 30 paid gives
        // the 50 owed to S.
        QVERIFY(addOrder(1, 4, d, s, 2, 80, 30));
        // Each id is needed three times, so the numbers are put into the text and not bound one by
        // one. The rows are a top-up of 300, a deduction of 50 recognised by its note, and a type
        // 2 entry that carries a number of 2 and no money.
        QVERIFY(session->exec(QStringLiteral("insert into CustomInfo_Xf (XFtype, XFDate, CustomID, DepartID, CzMoneys, DhNumber, Notes) "
                              "values (1, '2026-06-10 10:05', ?1, ?2, 300, null, null), "
                              "(1, '2026-06-10 10:06', ?1, ?2, -50, null, '抵扣余额'), "
                              "(2, '2026-06-10 10:07', ?1, ?2, null, 2, null)")
                                  .replace(QLatin1String("?1"), QString::number(member))
                                  .replace(QLatin1String("?2"), QString::number(d))));

        // E sells 1 × 500.00 on the last day of June, and again on July 1st
        QVERIFY(addDocument(16, "2026-06-30 23:00", e, u, 1, 500, 0));
        // Midnight of July 1st is the first moment outside the range. Counted by mistake, it would
        // turn E's 500 into 1200.
        QVERIFY(addDocument(16, "2026-07-01 00:00", e, u, 1, 700, 0));
        // X's sale stays out of the operator's rows
        QVERIFY(addDocument(16, "2026-06-10 10:00", x, t, 1, 1000, 0));

        // the ledger: S owed 100 before June, a purchase entry of 50 in it;
        // T's receivable opening 30 (its amount in SkMoney), 200 sold and 120
        // received in June
        QVERIFY(addPosting(s, "2016-01-01", QStringLiteral("期初"), 100, 0));
        // The payable adds up as opening plus business less settled: 100 + 50 - 0 = 150.
        QVERIFY(addPosting(s, "2026-06-10", QStringLiteral("采购入库货款"), 50, 0));
        QVERIFY(addPosting(t, "2016-01-01", QStringLiteral("期初"), 0, 30));
        QVERIFY(addPosting(t, "2026-06-10", QStringLiteral("销售货款"), 200, 0));
        // On the receivable side receipts raise the balance and sales lower it: 30 + 120 - 200 =
        // -50.
        QVERIFY(addPosting(t, "2026-06-10", QStringLiteral("销售收款"), 0, 120));
    }

    // Each area's provider against figures computed by hand.
    void providers_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // The key column holds a letter, not an id, and providers() turns it into the id that
        // initTestCase stored. Values are compared as text with two decimals.
        QTest::newRow("purchase quantity") << "fn_Figures_Purchasing" << "department" << "d" << "CGAmount" << "10.00";
        QTest::newRow("purchase paid by partner") << "fn_Figures_Purchasing" << "partner" << "s" << "CGSYMoneys" << "20.00";
        QTest::newRow("sales amount, split left out") << "fn_Figures_Sales" << "department" << "d" << "DJMoneys" << "200.00";
        // D has two June sales to the member, but one is the split piece, so 1.00 is left.
        QTest::newRow("member sales") << "fn_Figures_Sales" << "department" << "d" << "HySumDan" << "1.00";
        QTest::newRow("approved production") << "fn_Figures_Production" << "department" << "d" << "SCAmount" << "7.00";
        QTest::newRow("outsourcing paid") << "fn_Figures_Production" << "partner" << "s" << "SCSYMoneys" << "30.00";
        QTest::newRow("new members") << "fn_Figures_Members" << "department" << "d" << "NewhySum" << "1.00";
        QTest::newRow("all members") << "fn_Figures_Members" << "department" << "d" << "HuiyuanSum" << "2.00";
        QTest::newRow("balance deductions") << "fn_Figures_Members" << "department" << "d" << "DKMoneys" << "50.00";
        // The 20 paid to S without the transfer of 999, which would make it 1019.
        QTest::newRow("payments, transfer left out") << "fn_Figures_Journal" << "department" << "d" << "FKMoneys" << "20.00";
        QTest::newRow("vouchers") << "fn_Figures_Journal" << "partner" << "t" << "DJQMoney" << "10.00";
        QTest::newRow("ledger opening") << "fn_Figures_PartnerLedger" << "partner" << "s" << "LedgerInitYw" << "100.00";
    }
    void providers()
    {
        QFETCH(QString, provider);
        QFETCH(QString, grouping);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // QHash gives 0 for a key it does not hold, so a new letter in the data rows needs an
        // entry here too.
        const QHash<QString, int> keys{{"d", d}, {"s", s}, {"t", t}};
        QCOMPARE(ProviderFigure(*session, provider, grouping, keys.value(key), name), value);
    }

    void departments()
    {
        TFrmDepartIDSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.RzCBPX->currentText(), QStringLiteral("业务笔数"));
        // The entries are numbered from 0, so 23 is the last valid order. unknownSortIsRefused
        // relies on this when it passes 24.
        QCOMPARE(form.RzCBPX->count(), 24);
        SetReportRange(form, QDate(2026, 6, 1), QDate(2026, 6, 30));
        form.RzCBPX->setCurrentText(QStringLiteral("销售金额"));
        form.QueryClick();
        // E leads with 500 although D has more documents. The finance department is listed with 0,
        // as it is within the scope, and X is missing.
        QCOMPARE(RankingRows(form.DBGrid1, {"mc", "DepartName", "DJMoneys"}),
                 (QStringList{"1|二店|500", "2|一店|200", "3|财务部|0"}));
        // Index 1 is D, second in the ranking checked above. Its 5 documents are one purchase, one
        // sale, two approved production orders and one outsourced order.
        QCOMPARE(RankingRows(form.DBGrid1, {"DepartName", "SumDan", "HySumDan", "SCAmount", "CGAmount", "CGMoneys",
                                            "CGSYMoneys", "CGQkMoneys", "SumAmount", "SYMoneys", "QkMoneys"})
                     .at(1),
                 QStringLiteral("一店|5|1|7|10|50|20|30|4|120|80"));
        // The last figure is money received less money paid, 120 - 20 = 100. The voucher of 10 is
        // already within the 120.
        QCOMPARE(RankingRows(form.DBGrid1, {"NewhySum", "HuiyuanSum", "DhNumber", "CZMoneys", "DKMoneys", "DJQMoney",
                                            "SkMoneys", "FKMoneys", "CYMoneys"})
                     .at(1),
                 QStringLiteral("1|2|2|300|50|10|120|20|100"));
        // zero cells blank, the rank too
        const GridModel& m = *form.DBGrid1->gridModel();
        QCOMPARE(m.data(m.index(2, m.fieldIndex(QStringLiteral("DJMoneys")))).toString(), QString());
        // D and E together: 5 + 1 documents, 4 + 1 pieces sold, 200 + 500 in sales, and 700 - 120
        // = 580 still owed.
        QCOMPARE(form.StatusTotal->text(),
                 QStringLiteral("合计: 3    总笔数/采购数/销售数：6/10.00/5.00    采购金额/已付/未付:50.00/20.00/30.00    "
                                "销售金额/已收/欠款:700.00/120.00/580.00    收款:120.00 付款:20.00"));

        // the day after the second date is passed; a single day holds D alone
        const QVariantList args = form.statement().values;
        QCOMPARE(args.value(2).toDate(), QDate(2026, 7, 1));
        // The order is passed as a number, here 8 for the sales amount, so the combo's entries and
        // the report function must keep the same sequence.
        QCOMPARE(args.value(4).toInt(), 8);
        ComboSelectID(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("DepartID"))), d);
        // With the same day at both ends the statement still covers 24 hours, since its upper
        // bound is the following midnight.
        SetReportRange(form, QDate(2026, 6, 10), QDate(2026, 6, 10));
        form.QueryClick();
        QCOMPARE(RankingRows(form.DBGrid1, {"mc", "DepartName", "CGAmount", "SumAmount", "CYMoneys"}),
                 QStringList{"1|一店|10|4|100"});
    }

    void partners()
    {
        TFrmClientIDSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.RzCBPX->currentText(), QStringLiteral("销售金额"));
        QCOMPARE(form.RzCBPX->count(), 23);
        // suppliers and stores to choose from, no other partner
        const auto* combo = qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("ClientID")));
        // Combo entries are searched by part of their text, so the test does not depend on how an
        // entry presents the partner's code.
        QVERIFY(combo->findText(QStringLiteral("铜料厂"), Qt::MatchContains) >= 0);
        QVERIFY(combo->findText(QStringLiteral("甲门店"), Qt::MatchContains) >= 0);
        QCOMPARE(combo->findText(QStringLiteral("物流公司"), Qt::MatchContains), -1);

        SetReportRange(form, QDate(2026, 6, 1), QDate(2026, 6, 30));
        form.QueryClick();
        // a partner's figures are the operator's departments' business: X's
        // sale to T stays out
        QCOMPARE(RankingRows(form.DBGrid1, {"mc", "ClientName", "DJMoneys"}).mid(0, 2),
                 (QStringList{"1|乙门店|500", "2|甲门店|200"}));
        // The fields ending in 2 are the payable side and those without it the receivable side. A
        // supplier fills the first four and a store the last four, with zeros in the others.
        const QStringList ledger =
            RankingRows(form.DBGrid1, {"ClientName", "InitMoney2", "YwMoney2", "SkMoney2", "YueMoney2", "InitMoney",
                                       "YwMoney", "SkMoney", "YueMoney"});
        QVERIFY(ledger.contains(QStringLiteral("铜料厂|100|50|0|150|0|0|0|0")));
        QVERIFY(ledger.contains(QStringLiteral("甲门店|0|0|0|0|30|200|120|-50")));
        // Production of 7, one outsourced order of 80 with 50 unpaid, then a purchase of 50 with
        // 30 unpaid. A search by content keeps the test independent of S's place in the ranking.
        QVERIFY(RankingRows(form.DBGrid1, {"ClientName", "SCAmount", "WTSumDan", "SCMoneys", "SCQkMoneys",
                                           "CGMoneys", "CGQkMoneys"})
                    .contains(QStringLiteral("铜料厂|7|1|80|50|50|30")));
        QVERIFY(form.StatusTotal->text().endsWith(QStringLiteral("应付余额:150.00 应收余额:-50.00")));
    }

    // August 2026: what has no department (a sale, a purchase, a receipt
    // and a payment, a member) beside a department's sale.  Each column of
    // the department statistics adds up to the company's figure.
    void noDepartmentTotals_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("figures");
        // The document count has no figure of its own name at company level, so five separate
        // counts are added up to match this one column.
        QTest::newRow("业务笔数") << "SumDan" << "'SellDan', 'CGDan', 'SCDan', 'WTSumDan', 'FwDan'";
        QTest::newRow("销售数量") << "SumAmount" << "'SumAmount'";
        QTest::newRow("销售金额") << "DJMoneys" << "'DJMoneys'";
        QTest::newRow("已收金额") << "SYMoneys" << "'SYMoneys'";
        QTest::newRow("采购数量") << "CGAmount" << "'CGAmount'";
        QTest::newRow("采购金额") << "CGMoneys" << "'CGMoneys'";
        QTest::newRow("采购已付") << "CGSYMoneys" << "'CGSYMoneys'";
        QTest::newRow("新增会员") << "NewhySum" << "'NewhySum'";
        QTest::newRow("收款金额") << "SkMoneys" << "'SkMoneys'";
        QTest::newRow("付款金额") << "FKMoneys" << "'FKMoneys'";
        // a running total: every member registered before the range's end
        QTest::newRow("会员总数") << "HuiyuanSum" << QString();
    }
    void noDepartmentTotals()
    {
        QFETCH(QString, column);
        QFETCH(QString, figures);
        addAugust();
        // 'NOSCOPE' has no rows in DataGuanxia, so the report is not narrowed to listed
        // departments and can include the row for no department.
        const QString rows = QStringLiteral("from P_RepSearch_DepartIDSum(0, date '2026-08-01', date '2026-09-01', -1, 0, "
                                            "'NOSCOPE')");
        const QString company =
            figures.isEmpty()
                ? session->text("select count(*)::numeric(18,2)::text from CustomInfo where InPutDate < '2026-09-01'")
                : session->text(QStringLiteral("select coalesce(sum(Value), 0)::numeric(18,2)::text from fn_Figures_All(0, "
                                               "date '2026-08-01', date '2026-09-01', 'year', -1) where Figure in (%1)")
                                    .arg(figures));
        const QString noDepartment = session->text(
            QStringLiteral("select coalesce(%1, 0)::numeric(18,2)::text %2 where DepartName = '无部门'").arg(column, rows));
        // A figure of 0 would let the comparison below pass even if the report dropped what has no
        // department.
        QVERIFY2(noDepartment.toDouble() != 0, qPrintable(noDepartment));
        // Both sides are cast to two decimals and compared as text, so the sums must agree exactly
        // and no tolerance is involved.
        QCOMPARE(session->text(QStringLiteral("select coalesce(sum(%1), 0)::numeric(18,2)::text %2").arg(column, rows)),
                 company);
    }

    // The form lists that row last and shows the member counts as counts,
    // to an operator without listed departments: what has no department
    // cannot be told to be a scoped operator's, so his list has no such row.
    void noDepartmentRowShown()
    {
        addAugust();
        const auto shownTo = [](const QString& op) {
            const QString was = DM_data->LoginUserID;
            // The login is global, so it is switched before the form is built and put back after
            // the query. Construction and query both run as op, and later tests find the former
            // operator. The returned form keeps its loaded rows but should not be queried again,
            // as that would run under the restored login.
            DM_data->LoginUserID = op;
            auto form = std::make_unique<TFrmDepartIDSum>();
            form->show();
            SetReportRange(*form, QDate(2026, 8, 1), QDate(2026, 8, 31));
            form->QueryClick();
            DM_data->LoginUserID = was;
            return form;
        };
        const auto scoped = shownTo(QStringLiteral("ADMIN"));
        const GridModel& s = *scoped->DBGrid1->gridModel();
        // Without rows the loop below would check nothing and still pass.
        QVERIFY(s.recordCount() > 0);
        for (int row = 0; row < s.recordCount(); ++row)
            QVERIFY(s.value(row, s.fieldIndex(QStringLiteral("DepartName"))).toString() != QStringLiteral("无部门"));
        const auto form = shownTo(QStringLiteral("NOSCOPE"));
        const GridModel& m = *form->DBGrid1->gridModel();
        const int last = m.recordCount() - 1;
        QCOMPARE(m.value(last, m.fieldIndex(QStringLiteral("DepartName"))).toString(), QStringLiteral("无部门"));
        // Reads the display text, not the raw value, because the formatting is what is tested:
        // member counts appear as "1" and money as "60.00".
        const auto shown = [&m](int row, const char* field) {
            return m.data(m.index(row, m.fieldIndex(QString::fromLatin1(field)))).toString();
        };
        QCOMPARE(shown(last, "NewhySum"), QStringLiteral("1"));
        QCOMPARE(shown(last, "HuiyuanSum"), QStringLiteral("1"));
        // One sale and one purchase of August have no department. D's sale of 100 is in D's own
        // row, so the amount below is 60.
        QCOMPARE(shown(last, "SumDan"), QStringLiteral("2"));
        QCOMPARE(shown(last, "DJMoneys"), QStringLiteral("60.00"));
    }

    // The menu's targets open their forms as docked tabs.
    void menuItemsOpen()
    {
        // The targets have to be registered before they can be opened by key.
        RegisterAccountsTargets();
        const QStringList keys{QStringLiteral("TFrmDepartIDSum"), QStringLiteral("TFrmClientIDSum")};
        // Comparing the whole list shows that both targets opened, in the order asked for.
        QCOMPARE(OpenDockedTargets(keys), keys);
    }

    void unknownSortIsRefused()
    {
        // The department form offers 24 orders numbered from 0, so 24 is the first number past the
        // end. The function must raise an error here, as a fallback to some default order would
        // let the statement succeed.
        QVERIFY(!session->exec("select * from P_RepSearch_DepartIDSum(0, date '2026-06-01', date '2026-07-01', -1, "
                               "24, 'ADMIN')"));
        QVERIFY(!session->exec("select * from P_RepSearch_ClientIDSum(4, date '2026-06-01', date '2026-07-01', -1, "
                               "0, 'ADMIN')"));
    }
};

// The moc output follows the class because Q_OBJECT is used in a .cpp and not in a header.
VELMORA_TEST_MAIN(DepartmentPartnerStatisticsTest)
#include "tst_department_partner_statistics.moc"
