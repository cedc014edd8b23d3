/*
 * Checks the business and profit summaries and the daily overview, first as database functions
 * called in SQL, then through the forms that show, print and open them. initTestCase inserts one
 * small set of documents in two departments, and the cases add no business data of their own, so
 * the expected figures can be worked out from those inserts. A change to an inserted document
 * therefore shifts the expectations of several cases at once. The last case opens the forms by
 * their menu keys.
 */
#include "accounts/BusinessSummaries.h"
#include "accounts/Registrations.h"
#include "accounts/UntDayInfo.h"
#include "platform/report/ReportOutput.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/accounts/DockedTargets.h"
#include "tests/accounts/ReportRange.h"
#include "tests/platform/PdfTools.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Fixture of June and July 2026, department D unless named:
//   06-10 a sale of 3 × 100 and a return of 1 × 100, a purchase of 10 × 5,
//         a journal receipt of 200 and a payment of 50;
//   06-11 a sale of 3 × 100 at cost 60;
//   06-12 the same sale and a service order of 100 subcontracted for 30;
//   06-13 a purchase alone (no income);
//   07-02 department E sells 1 × 40.
// The clerk K sees department D alone.
class BusinessSummariesTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;
    AccountsCompany company;
    // Ids of the two departments, read back after their insert; they stay 0 until initTestCase has
    // run.
    int d = 0, e = 0;

    int addDepartment(const QString& code, const QString& name)
    {
        session->exec("insert into Department (DepartCode, DepartName, DepartFlag) values (?, ?, 0)", {code, name});
        return session->count("select DepartID from Department where DepartCode = ?", {code});
    }

    // The kinds used here are 16 for a sale, 17 for a return and 11 for a purchase. The cost is
    // per piece and defaults to 0, so documents added without one put nothing on the cost side of
    // the profit.
    bool addDocument(int kind, const QString& date, int depart, int quantity, int price, int cost = 0)
    {
        // Header and line are written by one statement: the header's new InOutRecnum passes
        // through the with clause to the line, so neither can exist alone. The number is YY and
        // the count of documents so far, which stays unique as long as none is deleted. The
        // header's total is quantity × price, 3 × 100 = 300 for the first sale.
        return session->exec(QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, "
                                            "StoreID, DepartID, DJMoneys) values ('YY' || (select count(*) from "
                                            "StoreGoodsInOut), ?, ?, 1, ?, ?) returning InOutRecnum) "
                                            "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, "
                                            "SalePrice, CBPrice) select InOutRecnum, 1, ?, ?, ? from d"),
                             {kind, date, depart, quantity * price, quantity, price, cost});
    }

    // Reads one line of a summary as ADMIN, with -1 for no particular department. The label is
    // matched against DangqianDate, which holds the day, the month, the year or the department's
    // name, depending on the function.
    QString row(const QString& function, const QString& from, const QString& to, const QStringList& columns,
                const QString& label)
    {
        QStringList cells;
        // An empty figure must become '' because concat_ws would drop a null and shift the rest.
        // trim_scale removes trailing zeros, so 47.50 reads as 47.5.
        for (const QString& c : columns)
            cells << QStringLiteral("coalesce(trim_scale(%1)::text, '')").arg(c);
        // Function and column names can't be bound as parameters, so they are put into the text;
        // dates and label are bound.
        return session->text(QStringLiteral("select concat_ws('|', %1) from %2(?, ?, -1, 'ADMIN') where DangqianDate = ?")
                                 .arg(cells.join(QStringLiteral(", ")), function),
                             {from, to, label});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        QVERIFY(AddAccountsCompany(*session, company));
        // The daily overview's printout is later searched for this company name.
        QVERIFY(session->exec("update sysinfo set COMname = '青石雕塑', tel = '0591-1' where userID = 9999"));
        // Store 1 and goods 1 are the fixed ids that addDocument writes into its rows.
        QVERIFY(session->exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(session->exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        d = addDepartment(QStringLiteral("D1"), QStringLiteral("一店"));
        e = addDepartment(QStringLiteral("E1"), QStringLiteral("二店"));
        QVERIFY(d > 0 && e > 0);

        QVERIFY(addDocument(16, "2026-06-10 10:00", d, 3, 100));
        QVERIFY(addDocument(17, "2026-06-10 11:00", d, 1, 100));
        QVERIFY(addDocument(11, "2026-06-10 09:00", d, 10, 5));
        QVERIFY(session->exec(QStringLiteral("insert into FinSyInfo (SyInout, SyType, SyDate, DepartID, SumMoneys, CashMoney) values "
                              "(0, 1, '2026-06-10 12:00', ?1, 200, 200), (1, 1, '2026-06-10 13:00', ?1, 50, 50)")
                              .replace(QLatin1String("?1"), QString::number(d))));
        // The cost of 60 a piece makes 3 × 60 = 180 of cost against 300 of sales.
        QVERIFY(addDocument(16, "2026-06-11 10:00", d, 3, 100, 60));
        QVERIFY(addDocument(16, "2026-06-12 10:00", d, 3, 100, 60));
        QVERIFY(session->exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, WtDanwei, "
                              "WtMoneys) values ('FW1', 1, ?, '2026-06-12 15:00', 100, '石雕厂', 30)",
                              {d}));
        // A day with a purchase alone gives the profit summary a row without income, the case
        // where a margin can't be divided out.
        QVERIFY(addDocument(11, "2026-06-13 09:00", d, 1, 5));
        QVERIFY(addDocument(16, "2026-07-02 10:00", e, 1, 40));
        // E's business on a day of D's: a day's row would mix them
        QVERIFY(session->exec("insert into FinSyInfo (SyInout, SyType, SyDate, DepartID, SumMoneys, CashMoney) "
                              "values (0, 1, '2026-06-11 12:00', ?, 70, 70)",
                              {e}));
        QVERIFY(session->addOperator(QStringLiteral("K"), QStringLiteral("店员"), QStringLiteral("1"), d));
        // This row ties K to department D; scopedClerk depends on it.
        QVERIFY(session->exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('K', ?, 0)", {d}));
    }

    // The day's row of the business summary, the second date counted.
    void businessDay()
    {
        // The range ends on the very day asked for, so the row appears just when the end date is
        // included. The return has columns of its own and is not taken off the 300 of sales; the
        // difference is 200 received less 50 paid, 150.
        QCOMPARE(row(QStringLiteral("P_RepSearch_YingyeDaySum"), QStringLiteral("2026-06-01"),
                     QStringLiteral("2026-06-10"),
                     {"SellSum", "SellAmount", "SellMoneys", "TSellSum", "TSellAmount", "TSellMoneys", "CaigouSum",
                      "CaigouAmount", "CaigouMoneys", "SkMoneys", "FKMoneys", "CYMoneys"},
                     QStringLiteral("2026-06-10")),
                 QStringLiteral("1|3|300|1|1|100|1|10|50|200|50|150"));
        // a range ending the day before leaves it out; days without figures have no row
        QCOMPARE(session->count("select count(*) from P_RepSearch_YingyeDaySum('2026-06-01', '2026-06-09', -1, "
                                "'ADMIN')"),
                 0);
        // The aggregate names no order, so this also checks that the function returns its days in
        // ascending order.
        QCOMPARE(session->text("select string_agg(DangqianDate, ',') from P_RepSearch_YingyeDaySum('2026-06-01', "
                               "'2026-06-30', -1, 'ADMIN')"),
                 QStringLiteral("2026-06-10,2026-06-11,2026-06-12,2026-06-13"));
    }

    // The groupings' labels and rows, dates in the order returned (the
    // departments' names sort by the server's collation: by figure here).
    void groupings_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("rows");
        // June is three sales of 300 each. Neither the return of 100 nor the service order of 100
        // changes the 900.
        QTest::newRow("months") << "P_RepSearch_YingyeMonthSum" << "n" << "2026-06:900,2026-07:40";
        QTest::newRow("year") << "P_RepSearch_YingyeYearSum" << "n" << "2026:940";
        QTest::newRow("departments") << "P_RepSearch_YingyeDepartIDSum" << "m desc" << "一店:900,二店:40";
    }
    void groupings()
    {
        QFETCH(QString, function);
        QFETCH(QString, order);
        QFETCH(QString, rows);
        // n numbers the rows as the function returned them, so ordering by n keeps and thereby
        // tests the function's own order, while m sorts by sales.
        QCOMPARE(session->text(QStringLiteral("select string_agg(l, ',' order by %2) from (select DangqianDate || ':' "
                                              "|| trim_scale(SellMoneys) as l, SellMoneys as m, row_number() over () "
                                              "as n from %1('2026-06-01', '2026-07-31', -1, 'ADMIN')) x")
                                   .arg(function, order)),
                 rows);
    }

    // A scoped clerk's summaries, in every grouping, are his department's
    // alone: those of D read by ADMIN; E, outside his scope, gives nothing.
    void scopedClerk_data()
    {
        QTest::addColumn<QString>("function");
        // Two reports times four groupings give eight functions, each a case named after its
        // function.
        for (const char* report : {"Yingye", "Lirun"})
            for (const char* grouping : {"DaySum", "MonthSum", "YearSum", "DepartIDSum"}) {
                const QString function = QStringLiteral("P_RepSearch_") + QLatin1String(report) + QLatin1String(grouping);
                QTest::newRow(qPrintable(function)) << function;
            }
    }
    void scopedClerk()
    {
        QFETCH(QString, function);
        // Each row is turned into text whole, so a difference in a single column shows. Sorting by
        // that text keeps the row order out of the comparison.
        const QString rows = QStringLiteral("select string_agg(r::text, ';' order by r::text) from %1('2026-06-01', "
                                            "'2026-07-31', ?, ?) r")
                                 .arg(function);
        const QString own = session->text(rows, {d, QStringLiteral("ADMIN")});
        // Without this, functions that returned nothing at all would pass the comparisons below.
        QVERIFY(!own.isEmpty());
        // With -1 the clerk asks for no department in particular and must still get D alone. E's
        // receipt of 70 on 06-11 would alter D's day, month and year rows if it slipped in.
        QCOMPARE(session->text(rows, {-1, QStringLiteral("K")}), own);
        QCOMPARE(session->text(rows, {d, QStringLiteral("K")}), own);
        QCOMPARE(session->text(rows, {e, QStringLiteral("K")}), QString());
        // ADMIN, unscoped, still sees E
        QVERIFY(!session->text(rows, {e, QStringLiteral("ADMIN")}).isEmpty());
    }

    // 支出合计 = the goods' cost + outsourcing + subcontracting + commissions.
    void profit_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("figures");
        // 300 of sales less 180 of cost leaves 120, and 120 / 300 is 40 percent.
        QTest::newRow("sale at cost") << "2026-06-11" << "300|180|120|40";
        // The first figure stays at the goods' 300, but the profit counts the service's 100 too:
        // 400 less 180 and the 30 subcontracted is 190, and 190 / 400 is 47.5 percent.
        QTest::newRow("with service and subcontracting") << "2026-06-12" << "300|210|190|47.5";
        // Buying goods is no cost until they are sold, so the purchase leaves every amount at 0,
        // and the margin is empty instead of a division by zero.
        QTest::newRow("no income: no margin") << "2026-06-13" << "0|0|0|";
    }
    void profit()
    {
        QFETCH(QString, day);
        QFETCH(QString, figures);
        QCOMPARE(row(QStringLiteral("P_RepSearch_LirunDaySum"), day, day,
                     {"SumMoneys", "CBSumMoney", "MaoliMoney", "MaoliLv"}, day),
                 figures);
    }

    // Drives the business form through a query, a change of type and a second query, then checks
    // on the profit form that the type picks the function its statement calls.
    void summaryForms()
    {
        TFrmYingyeSum form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.CBType->count(), 4);
        QCOMPARE(form.CBType->itemText(3), QStringLiteral("门店表"));
        SetReportRange(form, QDate(2026, 6, 1), QDate(2026, 7, 31));
        form.QueryClick();
        // One row per day with business: four in June and 07-02.
        QCOMPARE(form.DBGrid1->recordCount(), 5);
        // a type retitles the first column and empties the list
        form.CBType->setCurrentIndex(1);
        // The list is emptied because its rows belong to the former type; new ones come with the
        // next query.
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QCOMPARE(form.DBGrid1->columns().first().title, QStringLiteral("月份"));
        QCOMPARE(form.DBGrid1->exportTitle(), QStringLiteral("营业月报表"));
        form.QueryClick();
        QCOMPARE(RankingRows(form.DBGrid1, {"DangqianDate", "SellMoneys"}),
                 (QStringList{"2026-06|900", "2026-07|40"}));
        // The status line counts rows, here the two months, and does not add up money.
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计: 2"));
        // counts as the number they are, money with its places
        const auto shown = [&form](const char* field) {
            // data() without a role gives the text the grid displays, which is what the checks on
            // decimals need; the first row stands for its column.
            const GridModel* m = form.DBGrid1->gridModel();
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->fieldNameOfColumn(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                    return m->data(m->index(0, c)).toString();
            return QStringLiteral("no column");
        };
        QVERIFY2(!shown("SellSum").contains(QLatin1Char('.')), qPrintable(shown("SellSum")));
        QVERIFY2(shown("SellMoneys").endsWith(QStringLiteral(".00")), qPrintable(shown("SellMoneys")));
        // the second date as shown
        QCOMPARE(form.statement().values.value(1).toDate(), QDate(2026, 7, 31));
        QVERIFY(form.statement().sql.contains(QStringLiteral("P_RepSearch_YingyeMonthSum")));

        TFrmLirunSumRep profit;
        QCOMPARE(profit.CBType->itemText(3), QStringLiteral("部门表"));
        QVERIFY(profit.findChild<QLabel*>(QStringLiteral("LabNote"))->text().startsWith(
            QStringLiteral("特殊说明：利润表只做参考")));
        // The profit form has not been queried, so its title and statement must follow the type
        // box alone.
        profit.CBType->setCurrentIndex(3);
        QCOMPARE(profit.DBGrid1->columns().first().title, QStringLiteral("部门"));
        QVERIFY(profit.statement().sql.contains(QStringLiteral("P_RepSearch_LirunDepartIDSum")));
    }

    // A day without business: one row, amounts empty, counts "0", our
    // captions in the reserved slots; a day of business shows its figures.
    void dailyOverview()
    {
        QCOMPARE(session->count("select count(*) from P_RepSearch_DaySum('2025-01-01', 'ADMIN')"), 1);
        TFrmDayInfo form;
        form.InOutDate->setDate(QDate(2025, 1, 1));
        form.BtnCXClick();
        // Fields tagged 100 stay blank on a day without business; the others show "0".
        for (const DailyOverviewField& f : DailyOverviewFields()) {
            const QLineEdit* edit = form.edits.value(QString::fromLatin1(f.column));
            QCOMPARE(edit->text(), f.tag == 100 ? QString() : QStringLiteral("0"));
        }
        QCOMPARE(form.reservedLabels.first()->text(), QStringLiteral("新增计划"));
        QCOMPARE(form.reservedLabels.last()->text(), QStringLiteral("证件资料借出"));
        // a slot the row gives no figure shows nothing; the others count 0
        for (int i = 1; i <= DailyOverviewReservedSlots; ++i)
            QCOMPARE(form.edits.value(QStringLiteral("OntherNote%1").arg(i))->text(),
                     form.reservedLabels[i - 1]->text() == QStringLiteral("暂时预留") ? QString() : QStringLiteral("0"));

        // the date alone reads nothing; 查询 does
        form.InOutDate->setDate(QDate(2026, 6, 10));
        QCOMPARE(form.edits.value(QStringLiteral("SellMoneys"))->text(), QString());
        form.BtnCXClick();
        QCOMPARE(form.edits.value(QStringLiteral("SellMoneys"))->text(), QStringLiteral("300.00"));
        // The tooltip carries the quantity sold, 3 pieces, beside the 300.00 of money.
        QCOMPARE(form.edits.value(QStringLiteral("SellAmount"))->toolTip(), QStringLiteral("3"));
        QCOMPARE(form.edits.value(QStringLiteral("CYMoneys"))->text(), QStringLiteral("150.00"));

        // no printer: a PDF file, as the user agrees
        MessageRecorder messages;
        QTemporaryDir folder;
        // Takes the place of the user's choice of folder. The lambda refers to the local folder,
        // so it has to be withdrawn before this method ends.
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        // Reports no printer whatever the machine has, which sends the print to a PDF file.
        ReportOutput::setPrinterCheck([] { return false; });
        form.BtnPrintClick();
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        const QString pdf = PdfTools::only(folder.path());
        const QString printed = PdfTools::text(pdf);
        QVERIFY2(printed.contains(QStringLiteral("2026-06-10")) && printed.contains(QStringLiteral("青石雕塑"))
                     && printed.contains(QStringLiteral("300.00")),
                 qPrintable(printed));
        // the day on one page, each label on one line beside its figure
        QCOMPARE(PdfTools::pageCount(pdf), 1);
        for (const QString& label : {QStringLiteral("证件资料借出："), QStringLiteral("收付差额："), QStringLiteral("新增计划：")})
            QVERIFY2(printed.contains(label), qPrintable(label + u'\n' + printed));
    }

    // Registration comes first, since the keys are opened by name. Both docked keys equal the
    // class names of their forms, so the list of classes found is compared with the keys
    // themselves.
    void menuItemsOpen()
    {
        RegisterAccountsTargets();
        const QStringList keys{QStringLiteral("TFrmYingyeSum"), QStringLiteral("TFrmLirunSumRep")};
        QCOMPARE(OpenDockedTargets(keys), keys);
        QString shown;
        // The overview opens as a modal window, and open() does not return until it closes. The
        // timer is therefore set beforehand and fires inside the window's own event loop, where it
        // notes the caption and closes it. If no such window is active, shown stays empty and the
        // last check fails.
        QTimer::singleShot(0, [&shown] {
            if (auto* modal = qobject_cast<ModuleForm*>(QApplication::activeModalWidget())) {
                shown = modal->caption();
                modal->close();
            }
        });
        QVERIFY(Openers::open(QStringLiteral("ShowDailyOverview")));
        QCOMPARE(shown, QStringLiteral("每日总揽"));
    }
};

VELMORA_TEST_MAIN(BusinessSummariesTest)
#include "tst_business_summaries.moc"
