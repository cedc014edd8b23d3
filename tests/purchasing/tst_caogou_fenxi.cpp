// The purchase period reports against the real database: price changes as
// line pairs, returns, the document kind filter and the responsible person.

#include "purchasing/Registrations.h"
#include "purchasing/UntCaogouFenxi.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/PeriodCells.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// Each test inserts documents dated in one day, so the whole result falls into a single period
// column, and the cells are compared as "column=value" text from PeriodCells.
class TestCaogouFenxi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // A purchase document of `kind` on 2026-03-07 with lines (quantity, price).
    void addDocument(int kind, const QVariant& person, const QList<QPair<QString, QString>>& lines)
    {
        // The fixed date decides the expected cells: row "2026年3月" and column day7 in the daily
        // report, column day10 in the weekly one, since 7 March 2026 lies in week 10. The
        // documents share the number 'CG', so the returned key is what ties the lines to their
        // header. A null person is stored as null, distinct from an empty string.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, InOutDate) values ('CG', ?, 0, 1, 2, ?, "
                                             "'ADMIN', '2026-03-07 09:00') returning InOutRecnum"),
                              {kind, person})
                            .toInt();
        // Quantity and price are bound as text and cast to numeric, which keeps decimals exact and
        // lets a return or the old half of a price change carry a negative quantity.
        for (const auto& [amount, price] : lines)
            QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                              "Amount, SalePrice) values (?, 2, '成品', cast(? as numeric), "
                                              "cast(? as numeric))"),
                         {key, amount, price}));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // Gives code 'A' a name for the report by person; a row that already exists is left as it
        // is.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name) values ('A', '甲') "
                                          "on conflict do nothing")));
        RegisterPurchasingTargets();
    }
    // Runs before each data row as well as each test, so the three documents inserted per row
    // never add up across rows.
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    void priceChangesAndReturns_data()
    {
        QTest::addColumn<int>("kindItem");  // 单据类型: 0 every kind, 3 采购调价单
        QTest::addColumn<int>("measure");
        QTest::addColumn<QString>("expected");
        // The count is of lines, not documents: 1 receipt line + 1 return line + 2 price change
        // lines = 4.
        QTest::newRow("笔数") << 0 << 0 << QStringLiteral("sumday=4|day7=4");
        // 20 - 3 - 10 + 10 = 17: the two halves of the price change cancel in quantity.
        QTest::newRow("数量") << 0 << 1 << QStringLiteral("sumday=17|day7=17");
        // 20 x 5 - 3 x 5 - 10 x 5 + 10 x 6 = 100 - 15 - 50 + 60 = 95.
        QTest::newRow("金额") << 0 << 2 << QStringLiteral("sumday=95|day7=95");
        QTest::newRow("price changes alone, 笔数") << 3 << 0 << QStringLiteral("sumday=2|day7=2");
        QTest::newRow("price changes alone, 数量") << 3 << 1 << QStringLiteral("sumday=0|day7=0");
        // The pair leaves just the price difference: -50 + 60 = 10, or 10 pieces at 1.00 more.
        QTest::newRow("price changes alone, 金额") << 3 << 2 << QStringLiteral("sumday=10|day7=10");
    }
    // A receipt of 20 at 5, a return of 3 at 5 and a price change of 10
    // pieces from 5.00 to 6.00 (its pair of lines).
    void priceChangesAndReturns()
    {
        QFETCH(int, kindItem);
        QFETCH(int, measure);
        QFETCH(QString, expected);
        addDocument(11, QStringLiteral("A"), {{"20", "5"}});
        addDocument(12, QStringLiteral("A"), {{"-3", "5"}});
        addDocument(13, QStringLiteral("A"), {{"-10", "5"}, {"10", "6"}});
        TFrmCaogouFenxi form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.caption(), QStringLiteral("采购日报"));
        QCOMPARE(form.RzCBPX->count(), 3);
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        FormDriver::control<QComboBox>(&form, "InOutType")->setCurrentIndex(kindItem);
        PeriodQuery(&form, 0, measure);
        QCOMPARE(PeriodCells(&form).value(QStringLiteral("2026年3月")), expected);
        // March 2026 is the one month with documents, so the total row must equal the month's row.
        QCOMPARE(PeriodCells(&form).value(QStringLiteral("合计")), expected);
    }

    // Documents without a responsible person form one row with no label.
    void responsiblePerson()
    {
        addDocument(11, QStringLiteral("A"), {{"2", "5"}});
        addDocument(11, QVariant(), {{"3", "5"}});
        // An empty person code must join the null one above: 3 + 4 = 7 in the unlabelled row,
        // while 'A' keeps its own 2.
        addDocument(11, QStringLiteral(""), {{"4", "5"}});
        TFrmCaogouWeeks form;
        form.setOpenedFromOtherForm(true);
        form.show();
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        // Pins the position, because the query below picks the row grouping by index 4.
        QCOMPARE(form.CBBoxType->itemText(4), QStringLiteral("负责人"));
        PeriodQuery(&form, 4, 1);
        // The rows are the one for 'A', the unlabelled one and the total; separate rows for null
        // and empty would make four.
        QCOMPARE(form.DBGrid1->recordCount(), 3);
        QCOMPARE(PeriodCells(&form).value(QString()), QStringLiteral("sumday=7|day10=7"));
        // The title joins the report's name with the chosen grouping and measure, here index 4 and
        // index 1.
        QCOMPARE(form.exportTitle(), QStringLiteral("采购周报按负责人(数量)表"));
    }

    void menuTargets()
    {
        // The names must be in the opener registry after the RegisterPurchasingTargets call in
        // initTestCase; no form is opened here.
        for (const char* target : {"TFrmCaogouFenxi", "TFrmCaogouWeeks", "TFrmCaogouMonths"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(target)));
    }
};

VELMORA_TEST_MAIN(TestCaogouFenxi)
#include "tst_caogou_fenxi.moc"
