// The sales target analysis and the commission statistics against the real
// database: what counts for a target, shared documents, the last day, the
// begin-date filter, the commission contributions, ranks and split bits.

#include "sales/Registrations.h"
#include "sales/UntSellRenwuFenxi.h"
#include "sales/UntSellmanSumList.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// Runs both forms as a user would: documents and targets are written straight into the tables, the
// form is opened and queried, and the whole grid is compared as "|"-joined strings. A missing or
// extra row therefore fails a test just as a wrong figure does. The dates are fixed in 2026, so
// openForm must switch the date filter off before a query.
class TestSellRenwu : public QObject
{
    Q_OBJECT

private:
    // Filled by initTestCase and reset by cleanupTestCase; db() dereferences it, so no helper may
    // run outside that span.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // A document of `kind` with one line of `quantity` at `price`, its amount
    // the line's, and the line's commissions.
    void addDocument(int kind, int flags, const QString& date, const QVariant& seller, const QVariant& seller2,
                     const QString& quantity, const QString& price, const QString& tc = QStringLiteral("0"),
                     const QString& tc2 = QStringLiteral("0"))
    {
        // The document number joins the date and the next record number, so several documents of
        // one day stay distinct. The texts are cast to numeric by the database, which keeps the
        // product exact: -1 at 100 stores -100. A default QVariant as seller2 goes in as NULL. The
        // date is bound twice, once for the number and once for InOutDate.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, SellMan2, ZDMan, InOutDate, DJMoneys) values "
                                             "('XS' || ? || '-' || (select coalesce(max(InOutRecnum), 0) + 1 from StoreGoodsInOut), ?, ?, 1, 1, ?, ?, 'ADMIN', cast(? as timestamp), "
                                             "cast(? as numeric) * cast(? as numeric)) returning InOutRecnum"),
                              {date, kind, flags, seller, seller2, date, quantity, price})
                            .toInt();
        // tc and tc2 are commissions per piece, not per line. A failed insert returns from this
        // helper only: the calling test is marked failed but still runs on.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                          "Amount, SalePrice, TcMoney, TcMoney2) values (?, 1, '成品', "
                                          "cast(? as numeric), cast(? as numeric), cast(? as numeric), "
                                          "cast(? as numeric))"),
                     {key, quantity, price, tc, tc2}));
    }
    // Both dates are stored without a time, so an end date of 31 March has to be taken by the
    // analysis as the whole day. A default QVariant for quantity is stored as NULL, which is how a
    // target without a quantity is made.
    void addTarget(const QString& person, const QString& from, const QString& to, const QVariant& quantity,
                   const QVariant& amount, const QString& note = {})
    {
        QVERIFY(exec(db(), QStringLiteral("insert into SellTypeSet (SetClassID, SellMan, BeginDate, EndDate, SetNumber, "
                                          "SetValue, Notes) values (3, ?, cast(? as date), cast(? as date), "
                                          "cast(? as numeric), cast(? as numeric), ?)"),
                     {person, from, to, quantity, amount, note}));
    }
    // The date filter is unticked after the form is shown, so the documents and targets of spring
    // 2026 are found whatever day the test runs. The form has no parent; the returned pointer owns
    // it and must outlive the checks on its grid.
    template <class Form> std::unique_ptr<Form> openForm()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }
    // Each row's fields, "|"-joined, numbers without trailing zeros.
    static QStringList rows(const TFrmQueryList* form, const QStringList& fields)
    {
        QStringList out;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) {
                // NULL becomes an empty cell and so stays distinct from a real 0, as in "||0|0".
                // Names pass through FormatDecimal too and have to come out unchanged.
                const QVariant v = m->value(r, m->fieldIndex(f));
                cells << (v.isNull() ? QString() : FormatDecimal(v, -1));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    // The names for codes A and B must be there before any form looks them up. The target
    // registration is needed by menuTargets alone; the other tests construct their forms directly.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name) values ('A', '甲'), ('B', '乙') "
                                          "on conflict do nothing")));
        RegisterSalesTargets();
    }
    // Runs before every data row as well as every test. The expected lists describe the whole
    // grid, so a document or target left by an earlier row would show up as an extra line or a
    // higher sum.
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from SellTypeSet")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    void targetSales_data()
    {
        QTest::addColumn<QString>("seller2");  // of the document; "-" none
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");  // SellNumber|SellMoney|NumberLv|MoneysLv
        // 31 March is the target's end date, and a sale at 15:00 still belongs to it: 6 of 10
        // pieces and 600 of 1000 both give 60.
        QTest::newRow("the last day, 15:00") << "-" << "2026-03-31 15:00" << "6|600|60|60";
        // Midnight of 1 April is already outside. The target keeps its row: the sums are NULL and
        // show empty, while the two rates are 0.
        QTest::newRow("the day after") << "-" << "2026-04-01 00:00" << "||0|0";
        QTest::newRow("the first day, 00:00") << "-" << "2026-03-01 00:00" << "6|600|60|60";
        // A second salesperson takes half: 6 / 2 = 3 pieces and 600 / 2 = 300, so both rates fall
        // to 30.
        QTest::newRow("shared with B") << "B" << "2026-03-10" << "3|300|30|30";
        // The same person in both fields is not a shared document, so A keeps the full 6 and 600
        // rather than one half.
        QTest::newRow("A in both fields") << "A" << "2026-03-10" << "6|600|60|60";
        // A second salesperson of a single blank counts as none, so nothing is halved.
        QTest::newRow("blank second") << " " << "2026-03-10" << "6|600|60|60";
    }
    // Target 1–31 March, quantity 10, amount 1000; one sale of 6 × 100.
    void targetSales()
    {
        QFETCH(QString, seller2);
        QFETCH(QString, date);
        QFETCH(QString, expected);
        addTarget(QStringLiteral("A"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), 10, 1000);
        // "-" stores NULL and " " stores the blank itself, so both forms of "no second
        // salesperson" reach the query.
        addDocument(16, 6, date, QStringLiteral("A"), seller2 == QStringLiteral("-") ? QVariant() : QVariant(seller2),
                    QStringLiteral("6"), QStringLiteral("100"));
        auto form = openForm<TFrmSellRenwuFenxi>();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The comparison is with a list of exactly one row, so a target without sales must still
        // be listed, and a shared document must not double the row.
        QCOMPARE(rows(form.get(), {QStringLiteral("SellNumber"), QStringLiteral("SellMoney"), QStringLiteral("NumberLv"),
                                   QStringLiteral("MoneysLv")}),
                 QStringList{expected});
    }

    // A return lowers the figures; split pieces are out, their sources and
    // followed-up documents in; a target without quantity has no quantity
    // rate, and the quantity pane no rate when its target total is 0.
    void returnsBitsAndPanes()
    {
        // The target has no quantity, only an amount. What counts below is 6 - 1 + 1 + 1 = 7
        // pieces and 600 - 100 + 100 + 100 = 700, which is 70 percent of 1000.
        addTarget(QStringLiteral("A"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), QVariant(), 1000);
        addDocument(16, 6, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, QStringLiteral("6"),
                    QStringLiteral("100"));
        addDocument(17, 6, QStringLiteral("2026-03-03"), QStringLiteral("A"), {}, QStringLiteral("-1"),
                    QStringLiteral("100"));
        // Bit 64 marks the split piece. If it were counted, the row would read 16 pieces and 1600
        // instead of 7 and 700.
        addDocument(16, 6 | 64, QStringLiteral("2026-03-04"), QStringLiteral("A"), {}, QStringLiteral("9"),
                    QStringLiteral("100"));
        // Bits 8 and 16 mark the source of a split. It carries the sale for its pieces, so it has
        // to stay in.
        addDocument(16, 6 | 8 | 16, QStringLiteral("2026-03-04"), QStringLiteral("A"), {}, QStringLiteral("1"),
                    QStringLiteral("100"));
        addDocument(16, 6 | 32, QStringLiteral("2026-03-04"), QStringLiteral("A"), {}, QStringLiteral("1"),
                    QStringLiteral("100"));
        auto form = openForm<TFrmSellRenwuFenxi>();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The empty fourth cell is the quantity rate: with a NULL target quantity there is nothing
        // to divide by, and it must not turn into 0.
        QCOMPARE(rows(form.get(), {QStringLiteral("C_name"), QStringLiteral("SellNumber"), QStringLiteral("SellMoney"),
                                   QStringLiteral("NumberLv"), QStringLiteral("MoneysLv")}),
                 QStringList{QStringLiteral("甲|7|700||70")});
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1条"));
        // The pane adds up NULL target quantities as 0.00 and then leaves out the quantity rate,
        // while the amount half shows 700 / 1000 as 70.00%.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("任务数量：0.00 销售数量：7.00    "
                                                          "任务金额：1000.00 销售金额：700.00 完成率：70.00%"));
    }

    // Two overlapping targets of one person are analysed apart; the date
    // filter selects by the begin date only.
    void overlappingTargetsAndFilter()
    {
        addTarget(QStringLiteral("A"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), 10, 1000,
                  QStringLiteral("三月"));
        addTarget(QStringLiteral("A"), QStringLiteral("2026-03-15"), QStringLiteral("2026-04-15"), 10, 1000,
                  QStringLiteral("半月"));
        // 20 March lies in both targets and is counted in full for each: 200 goes to 三月 and also
        // to 半月. The sale of 2 April below falls only into 半月 and lifts it to 300.
        addDocument(16, 6, QStringLiteral("2026-03-20"), QStringLiteral("A"), {}, QStringLiteral("2"),
                    QStringLiteral("100"));
        addDocument(16, 6, QStringLiteral("2026-04-02"), QStringLiteral("A"), {}, QStringLiteral("1"),
                    QStringLiteral("100"));
        auto form = openForm<TFrmSellRenwuFenxi>();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get(), {QStringLiteral("Notes"), QStringLiteral("SellMoney")}),
                 (QStringList{QStringLiteral("三月|200"), QStringLiteral("半月|300")}));
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(true);
        // 三月 begins on 1 March, before the range, and drops out although it overlaps it. 半月 begins
        // on the 15th and stays although it ends after the 31st.
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->setDate(QDate(2026, 3, 10));
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(QDate(2026, 3, 31));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get(), {QStringLiteral("Notes")}), QStringList{QStringLiteral("半月")});
    }

    // The goods and the price are the same in all rows; only the second salesperson changes, and
    // with it how the document is divided.
    void commission_data()
    {
        QTest::addColumn<QString>("seller2");  // "-" none
        QTest::addColumn<QStringList>("expected");  // name|SumDan|SumAmount|SumMoneyes|TcMoney by rank
        // The document, quantity and amount are halved: 1 becomes 0.5, 2 becomes 1, 400 becomes
        // 200. The commission is not, as each person has a rate of their own: 10 × 2 = 20 for A
        // and 6 × 2 = 12 for B. The higher commission ranks first.
        QTest::newRow("second set") << "B"
                                    << QStringList{QStringLiteral("1|甲|0.5|1|200|20"), QStringLiteral("2|乙|0.5|1|200|12")};
        // Without a second person A has the whole document, and the stored second commission of 6
        // goes to nobody.
        QTest::newRow("no second") << "-" << QStringList{QStringLiteral("1|甲|1|2|400|20")};
        QTest::newRow("blank second") << " " << QStringList{QStringLiteral("1|甲|1|2|400|20")};
    }
    // A line of 2 × 200 with commissions 10 and 6 per piece.
    void commission()
    {
        QFETCH(QString, seller2);
        QFETCH(QStringList, expected);
        addDocument(16, 6, QStringLiteral("2026-03-02"), QStringLiteral("A"),
                    seller2 == QStringLiteral("-") ? QVariant() : QVariant(seller2), QStringLiteral("2"),
                    QStringLiteral("200"), QStringLiteral("10"), QStringLiteral("6"));
        auto form = openForm<TFrmSellmanSumList>();
        // Index 0 is the summary per salesperson. The form opens on the detail, whose rows are not
        // summed per person, so the type must be chosen before the query.
        form->CBBoxType->setCurrentIndex(0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get(), {QStringLiteral("mc"), QStringLiteral("SellManName"), QStringLiteral("SumDan"),
                                   QStringLiteral("SumAmount"), QStringLiteral("SumMoneyes"), QStringLiteral("TcMoney")}),
                 expected);
    }

    // 商品汇总表 names the goods' category and the salesperson by their keys,
    // the person's code matched without letter case.
    void commissionByGoods()
    {
        // The document holds "a" while the person is stored as "A"; an exact comparison would
        // leave the name 甲 empty.
        addDocument(16, 6, QStringLiteral("2026-03-02"), QStringLiteral("a"), {}, QStringLiteral("2"),
                    QStringLiteral("200"), QStringLiteral("10"));
        auto form = openForm<TFrmSellmanSumList>();
        // Index 1 sums by goods as well as by person, which brings the category and goods columns
        // into the row.
        form->CBBoxType->setCurrentIndex(1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get(), {QStringLiteral("mc"), QStringLiteral("SellManName"), QStringLiteral("MuluName"),
                                   QStringLiteral("LGoodsName"), QStringLiteral("SumAmount"), QStringLiteral("TcMoney")}),
                 QStringList{QStringLiteral("1|甲|狮子|雕像1|2|20")});
    }

    // Returns enter negative unless 单据类型 asks for 销售单; split pieces
    // are out, sources and followed-up documents in; ranks follow the
    // commission and stay through a title sort; the salesperson filter lists
    // both salespersons of the documents the person takes part in.
    void returnsRanksAndFilters()
    {
        // A's own sale: 2 pieces at 10 each give 20. The return that follows takes one piece and
        // 10 back, yet still counts as a document.
        addDocument(16, 6, QStringLiteral("2026-03-02"), QStringLiteral("A"), {}, QStringLiteral("2"),
                    QStringLiteral("200"), QStringLiteral("10"));
        addDocument(17, 6, QStringLiteral("2026-03-03"), QStringLiteral("A"), {}, QStringLiteral("-1"),
                    QStringLiteral("200"), QStringLiteral("10"));
        // A split piece. Counted, it would give B 5 more pieces and 50 more commission.
        addDocument(16, 6 | 64, QStringLiteral("2026-03-04"), QStringLiteral("B"), {}, QStringLiteral("5"),
                    QStringLiteral("200"), QStringLiteral("10"));
        // A shared split source: B earns 3 × 10 = 30 and A, as second, 3 × 2 = 6, while each gets
        // 0.5 document and 1.5 pieces.
        addDocument(16, 6 | 8 | 16, QStringLiteral("2026-03-04"), QStringLiteral("B"), QStringLiteral("A"),
                    QStringLiteral("3"), QStringLiteral("200"), QStringLiteral("10"), QStringLiteral("2"));
        addDocument(16, 6 | 32, QStringLiteral("2026-03-05"), QStringLiteral("B"), {}, QStringLiteral("1"),
                    QStringLiteral("200"), QStringLiteral("10"));
        auto form = openForm<TFrmSellmanSumList>();
        QCOMPARE(form->CBBoxType->currentText(), QStringLiteral("明细表"));
        form->CBBoxType->setCurrentIndex(0);
        const QStringList fields{QStringLiteral("mc"), QStringLiteral("SellManName"), QStringLiteral("SumDan"),
                                 QStringLiteral("SumAmount"), QStringLiteral("TcMoney")};
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // B: half of 3 and 1 whole, 30 + 10; A: 2 − 1 and half of 3, 20 − 10 + 6
        QCOMPARE(rows(form.get(), fields),
                 (QStringList{QStringLiteral("1|乙|1.5|2.5|40"), QStringLiteral("2|甲|2.5|2.5|16")}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条"));
        // The pane adds up the two rows: 2.5 + 2.5 pieces, 1.5 + 2.5 documents, 5 × 200 as amount,
        // 40 + 16 commission. A shared document thus counts once in total, not twice.
        QCOMPARE(form->StatusSums->text(),
                 QStringLiteral("数量：5.00    笔数：4    金额：1000.00    提成：56.00"));
        // The rank is fixed by the query and moves with its row, so after an ascending sort rank 2
        // with 16 stands above rank 1 with 40. Numbering by grid position would give 1 and 2
        // again.
        GridTitleSort(form->DBGrid1, 14);  // by 提成金额, ascending
        QCOMPARE(rows(form.get(), fields),
                 (QStringList{QStringLiteral("2|甲|2.5|2.5|16"), QStringLiteral("1|乙|1.5|2.5|40")}));

        // Without the return A gains one piece and 10 commission, 2.5 to 3.5 and 16 to 26, and
        // loses one document, 2.5 to 1.5. B had no return and stays as before.
        FormDriver::control<QComboBox>(form.get(), "InOutType")->setCurrentIndex(1);  // 销售单
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get(), fields),
                 (QStringList{QStringLiteral("1|乙|1.5|2.5|40"), QStringLiteral("2|甲|1.5|3.5|26")}));
        // The type goes back to index 0 so that the return counts again and A's row matches the
        // first query.
        FormDriver::control<QComboBox>(form.get(), "InOutType")->setCurrentIndex(0);
        auto* person = FormDriver::control<QComboBox>(form.get(), "SellMan");
        person->setCurrentIndex(person->findText(QStringLiteral("甲"), Qt::MatchContains));
        // A name that is not found gives index -1, which would leave no person chosen; the check
        // shows that the filter is really set.
        QVERIFY(person->currentIndex() >= 0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // A's documents only: the source shared with B gives B its half
        QCOMPARE(rows(form.get(), fields),
                 (QStringList{QStringLiteral("1|乙|0.5|1.5|30"), QStringLiteral("2|甲|2.5|2.5|16")}));
    }

    // The detail shows document and goods columns, the summary neither.
    void columnsByType()
    {
        auto form = openForm<TFrmSellmanSumList>();
        // Returns false for a field with no column at all too, so a "not visible" result alone
        // would not prove a hidden column. The checks on the detail, where both are visible, show
        // that the columns exist.
        const auto visible = [&form](const QString& field) {
            for (const GridColumn& c : form->DBGrid1->columns())
                if (c.field == field)
                    return c.visible;
            return false;
        };
        QVERIFY(visible(QStringLiteral("InOutNo")) && visible(QStringLiteral("LGoodsName")));
        form->CBBoxType->setCurrentIndex(1);
        // The goods summary drops the document number, as one row may sum several documents, but
        // keeps the goods name.
        QVERIFY(!visible(QStringLiteral("InOutNo")) && visible(QStringLiteral("LGoodsName")));
        form->CBBoxType->setCurrentIndex(0);
        QVERIFY(!visible(QStringLiteral("InOutNo")) && !visible(QStringLiteral("LGoodsName")));
        // The export title has to follow the chosen type, or an exported summary would carry the
        // heading of another table.
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("销售提成统计汇总表"));
    }

    // Relies on the registration done in initTestCase. The names are plain strings, so a mismatch
    // with the registered ones would show only here, not when compiling.
    void menuTargets()
    {
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmSellRenwuFenxi")));
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmSellmanSumList")));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it;
// without that include the meta-object would be undefined at link time.
VELMORA_TEST_MAIN(TestSellRenwu)
#include "tst_sell_renwu.moc"
