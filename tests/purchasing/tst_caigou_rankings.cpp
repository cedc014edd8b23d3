// The purchase ranking and the shortage analysis against the real database:
// suppliers and goods, price changes and returns, stock against the minimum
// per store and over every store, the goods state and the store scope.

#include "core/DataModule.h"
#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouOrderList.h"
#include "purchasing/UntStoreQuehuo.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// Qt Test runs initTestCase() once and init() before every data row, so goods, stores, minimums
// and stock are shared by all rows, while each ranking row adds its own documents. A test that
// changes shared goods or stock has to restore them or allow for what it finds.
class TestCaigouRankings : public QObject
{
    Q_OBJECT

private:
    // db() and every login go through this pointer, so both can be used only after initTestCase()
    // has filled it and before cleanupTestCase() resets it.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // A purchase document of `kind` from `supplier` with lines (goods, quantity, price).
    void addDocument(int kind, int supplier, const QList<std::tuple<int, QString, QString>>& lines)
    {
        // The insert returns the key of the new header, which each line below needs as its
        // InOutRecnum. Quantity and price travel as text and are cast by the database, so they
        // stay exact decimals.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, InOutDate) values ('CG', ?, 0, 1, ?, 'A', "
                                             "'ADMIN', '2026-03-07 09:00') returning InOutRecnum"),
                              {kind, supplier})
                            .toInt();
        // A failing QVERIFY returns from this helper only; the test is marked as failed, but the
        // calling function goes on with its next statement.
        for (const auto& [goods, amount, price] : lines)
            QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                              "Amount, SalePrice) values (?, ?, '成品', cast(? as numeric), "
                                              "cast(? as numeric))"),
                         {key, goods, amount, price}));
    }
    // The caller owns the form, which therefore lives until the end of the test function. CBZhidan
    // is unticked once the form is shown, so the queries of ranking() all run with that box off.
    static std::unique_ptr<TFrmCaigouOrderList> openRanking()
    {
        auto form = std::make_unique<TFrmCaigouOrderList>();
        form->setOpenedFromOtherForm(true);
        form->show();
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }
    static std::unique_ptr<TFrmStoreQuehuo> openShortage()
    {
        auto form = std::make_unique<TFrmStoreQuehuo>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // This has to come first: the statements below rely on goods 1 and 2 and on stores 1 and
        // 2, none of which are inserted here.
        QVERIFY(addCompany(db()));
        // PostgreSQL accepts an explicit value for a generated identity column only with
        // "overriding system value". The fixed number 3 lets the tests name this supplier
        // directly.
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                          "overriding system value values (3, 'GY2', '二号供应商', 0)")));
        // Store 3 is an ordinary additional store, while ZTFlags 1 marks store 4 as disabled: the
        // store box must not offer it, yet its stock still counts in the total over all stores.
        QVERIFY(exec(db(), QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                          "(3, '三号库', 0), (4, '停用库', 1)")));
        // addDocument() writes 'A' as the SellMan of its documents. The code may exist already,
        // hence the conflict clause.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name) values ('A', '甲') "
                                          "on conflict do nothing")));
        // minimums of goods 1 and 2; stock of goods 1 in stores 1, 2, 3 and the disabled 4
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set MinNumber = case GoodsCode when 1 then 10 "
                                          "when 2 then 5 end")));
        // The 3 pieces in store 2 are the only ones in state 半成品, so a query for 成品 loses exactly
        // those. The 1000 in store 4 show at once whether the disabled store was counted. Goods 2
        // gets no stock, which covers a goods with a minimum but no balance row.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber) "
                                          "values (1, 1, '成品', 12), (2, 1, '半成品', 3), (3, 1, '成品', 100), "
                                          "(4, 1, '成品', 1000)")));
        RegisterPurchasingTargets();
    }
    void init()
    {
        // A ranking adds up whatever documents it finds, so those of the previous row have to go
        // or the expected sums would grow from row to row.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    // Both numbers are positions in the form's combo boxes, not document kinds: position 3 of
    // InOutType selects the documents of kind 13. The expected rows must be written in sorted
    // order, because ranking() sorts only what it reads from the grid.
    void ranking_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("kindItem");  // 单据类型: 0 every kind, 3 采购调价单
        QTest::addColumn<QStringList>("rows");
        // SumDan counts lines, not documents: supplier 2 has three documents but four lines. Its
        // quantity is 20 - 3 - 10 + 10 = 17 and its money 100 - 15 - 50 + 60 = 95. The second
        // supplier has 2 lines, 4 pieces and 20 in money.
        QTest::newRow("供应商") << 3 << 0
                             << QStringList{QStringLiteral("二号供应商|||2|4|20"), QStringLiteral("供应商|||4|17|95")};
        // A price change is stored as a pair of lines, the old price with a negative quantity and
        // the new one with a positive. The quantities cancel out to 0 and the money leaves the
        // difference, -50 + 60 = 10.
        QTest::newRow("供应商, price changes alone") << 3 << 3 << QStringList{QStringLiteral("供应商|||2|0|10")};
        QTest::newRow("供应商和商品") << 14 << 0
                                 << QStringList{QStringLiteral("二号供应商|S2|雕像2|2|4|20"),
                                                QStringLiteral("供应商|S2|雕像2|4|17|95")};
    }
    // A receipt of 20 at 5, a return of 3 at 5 and a price change of 10
    // pieces from 5.00 to 6.00 from one supplier; the same goods from a
    // second supplier.
    void ranking()
    {
        QFETCH(int, key);
        QFETCH(int, kindItem);
        QFETCH(QStringList, rows);
        addDocument(11, 2, {{2, "20", "5"}});
        addDocument(12, 2, {{2, "-3", "5"}});
        addDocument(13, 2, {{2, "-10", "5"}, {2, "10", "6"}});
        // Two equal lines in one document must count as 2 in SumDan; a count of documents or of
        // distinct lines would give 1.
        addDocument(11, 3, {{2, "2", "5"}, {2, "2", "5"}});
        auto form = openRanking();
        FormDriver::control<QComboBox>(form.get(), "InOutType")->setCurrentIndex(kindItem);
        form->CBBoxType->setCurrentIndex(key);
        form->RzCBPX->setCurrentIndex(0);
        form->QueryClick();
        QStringList got = RankingRows(form->DBGrid1, {QStringLiteral("ClientName"), QStringLiteral("LSelfCode"),
                                                      QStringLiteral("LGoodsName"), QStringLiteral("SumDan"),
                                                      QStringLiteral("SumAmount"), QStringLiteral("SumMoneyes")});
        // Sorting takes the form's own row order out of the comparison. By character code 二 comes
        // before 供, so 二号供应商 stands first in the expected rows.
        got.sort();
        QCOMPARE(got, rows);
        QCOMPARE(ColumnShown(form->DBGrid1, QStringLiteral("ClientName")), true);
        // Only the ranking by supplier and goods, position 14, shows the goods name; by supplier
        // alone the goods cells are blank, as the empty fields in the expected rows show.
        QCOMPARE(ColumnShown(form->DBGrid1, QStringLiteral("LGoodsName")), key == 14);
        QCOMPARE(form->exportTitle(), QStringLiteral("采购排行榜按%1(笔数)表").arg(form->CBBoxType->currentText()));
    }

    // MinChayi is the minimum less the stock, so a surplus is negative: 10 - 12 = -2. Missing
    // stock stays blank in its cell but counts as zero, giving 5 for goods 2. The sums take in
    // surpluses too: -2 + 7 - 90 + 5 + 5 + 5 = -70.
    void shortage_data()
    {
        QTest::addColumn<bool>("perStore");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("sums");
        QTest::newRow("per store") << true << QString() << QString()
                                   << QStringList{"S1|一号库|12|10|-2", "S1|二号库|3|10|7", "S1|三号库|100|10|-90",
                                                  "S2|一号库||5|5", "S2|二号库||5|5", "S2|三号库||5|5"}
                                   << QStringLiteral("缺货数：-70.00  当前库存：115.00");
        // The state narrows the stock, not the list: store 2 holds goods 1 only as 半成品, so its row
        // remains with a blank stock and the full minimum of 10 as shortage.
        QTest::newRow("per store, 成品") << true << QStringLiteral("成品") << QString()
                                       << QStringList{"S1|一号库|12|10|-2", "S1|二号库||10|10", "S1|三号库|100|10|-90",
                                                      "S2|一号库||5|5", "S2|二号库||5|5", "S2|三号库||5|5"}
                                       << QStringLiteral("缺货数：-67.00  当前库存：112.00");
        // Here the minimum applies once per goods, not once per store. Stock is 12 + 3 + 100 +
        // 1000 = 1115, so the shortage of goods 1 is 10 - 1115 = -1105.
        QTest::newRow("all stores, a disabled one too") << false << QString() << QString()
                                                        << QStringList{"S1|所有库房|1115|10|-1105", "S2|所有库房||5|5"}
                                                        << QStringLiteral("缺货数：-1100.00  当前库存：1115.00");
        QTest::newRow("per store, stores 1 and 2") << true << QString() << QStringLiteral("StoreID IN (1,2)")
                                                   << QStringList{"S1|一号库|12|10|-2", "S1|二号库|3|10|7",
                                                                  "S2|一号库||5|5", "S2|二号库||5|5"}
                                                   << QStringLiteral("缺货数：15.00  当前库存：15.00");
        QTest::newRow("all stores, stores 1 and 2") << false << QString() << QStringLiteral("StoreID IN (1,2)")
                                                    << QStringList{"S1|所有库房|15|10|-5", "S2|所有库房||5|5"}
                                                    << QStringLiteral("缺货数：0.00  当前库存：15.00");
    }
    // Every goods with a minimum is listed, short or not, by goods number.
    void shortage()
    {
        QFETCH(bool, perStore);
        QFETCH(QString, state);
        QFETCH(QString, scope);
        QFETCH(QStringList, rows);
        QFETCH(QString, sums);
        // the balances the ranking's documents may have left (goods 2 never held)
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsShu where GoodsCode = 2")));
        // The scope must be in place before the form is opened, because the contents of the store
        // box are checked against it straight after opening.
        if (!scope.isEmpty())
            DM_data->StoreScope = scope;
        auto form = openShortage();
        auto* stores = FormDriver::control<QComboBox>(form.get(), "CMBStore");
        // Store 3 lies outside the scope "1,2", so it may be offered only when no scope is set;
        // disabled store 4 is missing in either case.
        QCOMPARE(ComboIndexOfID(stores, 3) >= 0, scope.isEmpty());
        QCOMPARE(ComboIndexOfID(stores, 4), -1);
        FormDriver::control<QCheckBox>(form.get(), "CBSK")->setChecked(perStore);
        FormDriver::control<QComboBox>(form.get(), "CBGoodsState")
            ->setCurrentIndex(FormDriver::control<QComboBox>(form.get(), "CBGoodsState")->findText(state));
        form->QueryClick();
        const QStringList got = RankingRows(form->DBGrid1, {QStringLiteral("SelfCode"), QStringLiteral("TypeName"),
                                                            QStringLiteral("WHNumber"), QStringLiteral("MinNumber"),
                                                            QStringLiteral("MinChayi")});
        // by goods number; the stores of one goods in any order
        QCOMPARE(QStringList(got).filter(QStringLiteral("S1|")).size() + QStringList(got).filter(QStringLiteral("S2|")).size(),
                 got.size());
        QVERIFY(got.isEmpty() || got.first().startsWith(QStringLiteral("S1|")));
        // Both sides are sorted because the data rows list stores by number, whereas character
        // order puts 三 before 二. The check that S1 leads therefore uses the unsorted list.
        QStringList sorted = got, expected = rows;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
        QCOMPARE(form->StatusSums->text(), sums);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1条").arg(rows.size()));
    }

    // A chosen store counts per store even unticked; the text filters match
    // literally, each on its own.
    void shortageFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("model") << QStringLiteral("Model") << QStringLiteral("X-1") << 1;
        QTest::newRow("name, CJK") << QStringLiteral("GoodsName") << QStringLiteral("雕像2") << 1;
        QTest::newRow("quote") << QStringLiteral("GoodsName") << QStringLiteral("'") << 0;
        // Taken as a LIKE wildcard, % would match both goods; no SelfCode contains a real percent
        // sign, so a literal match finds nothing. The underscore row tests the same against the
        // model X-1.
        QTest::newRow("percent") << QStringLiteral("SelfCode") << QStringLiteral("%") << 0;
        QTest::newRow("underscore") << QStringLiteral("Model") << QStringLiteral("_") << 0;
    }
    void shortageFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set Model = 'X-1' where GoodsCode = 1")));
        auto form = openShortage();
        FormDriver::control<QCheckBox>(form.get(), "CBSK")->setChecked(false);
        // With CBSK unticked, the chosen store alone must switch the query to rows per store. That
        // is why the check below expects 二号库 and not 所有库房.
        ComboSelectID(FormDriver::control<QComboBox>(form.get(), "CMBStore"), 2);
        FormDriver::control<QLineEdit>(form.get(), box)->setText(text);
        form->QueryClick();
        QCOMPARE(form->DBGrid1->recordCount(), rows);
        if (rows > 0)
            QCOMPARE(RankingRows(form->DBGrid1, {QStringLiteral("TypeName")}), QStringList{QStringLiteral("二号库")});
        // The model belongs to the shared goods, so it is cleared again for the tests that follow.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set Model = null")));
    }

    void menuTargets()
    {
        // The names are found only because initTestCase() called RegisterPurchasingTargets(); they
        // are the keys under which the forms are opened.
        for (const char* target : {"TFrmCaigouOrderList", "TFrmStoreQuehuo"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(target)));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included in the same file,
// after the class.
VELMORA_TEST_MAIN(TestCaigouRankings)
#include "tst_caigou_rankings.moc"
