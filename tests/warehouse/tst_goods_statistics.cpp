// Goods statistics against the real database: receipts by source and issues
// by destination, the kinds left out, the range of approval dates, the two
// report types and the status line; a registered kind where its role puts it.

#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/StockKindRoles.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/StockCount.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockMovements.h"
#include "warehouse/UntGoodsCodeSum.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestGoodsStatistics : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The moment the documents are stamped as approved "today", read once
    // from the client clock; its day is the range the form is queried on.
    QDateTime fixtureTime;

    QSqlDatabase db() { return session->dm().db(); }

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }

    // A document row of one line; approved `approvedDaysAgo` days before the
    // fixture's day, or open when negative.
    bool doc(int kind, bool out, int store, int goods, double amount, double price, const QVariant& cost = 0.0,
             int approvedDaysAgo = 0, const QString& state = QStringLiteral("成品"))
    {
        const bool open = approvedDaysAgo < 0;
        const int key = value(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, CheckDate, ZDMan) "
                                             "values (?, ?, ?, ?, 'ADMIN') returning InOutRecnum"),
                              {kind, (out ? 1 : 0) | (open ? 0 : 4), store,
                               open ? QVariant(QMetaType(QMetaType::QDateTime))
                                    : QVariant(fixtureTime.addDays(-approvedDaysAgo))})
                            .toInt();
        return key > 0
               && value(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                       "SalePrice, CBPrice) values (?, ?, ?, ?, ?, ?) returning MXRecNum"),
                        {key, goods, state, amount, price, cost})
                      .isValid();
    }

    // The rows of a form's grid: goods number (and store) → field → value.
    static QString figure(const DataGrid* grid, const QString& code, const QString& store, const QString& field)
    {
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            if (m->value(r, m->fieldIndex(QStringLiteral("SelfCode"))).toString() == code
                && m->value(r, m->fieldIndex(QStringLiteral("StoreName"))).toString() == store)
                return m->displayText(r, m->fieldIndex(field));
        }
        return QStringLiteral("(no row)");
    }

    // The form opens with its range ticked on today; it is then set to the
    // fixture's day, so the documents are found even when midnight has
    // passed since initTestCase.
    std::unique_ptr<TFrmGoodsCodeSum> openForm()
    {
        const QDate before = QDate::currentDate();
        auto form = std::make_unique<TFrmGoodsCodeSum>();
        form->setOpenedFromOtherForm(true);
        form->show();
        [&] {
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDateKind")->currentText(), QStringLiteral("审核日期"));
            FormDriver::rangeOpensTodayThenSet(form.get(), QStringLiteral("CBDate"), before, fixtureTime.date());
        }();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        fixtureTime = QDateTime::currentDateTime();
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                      "(1, '一号库', 0), (2, '二号库', 0)")));
        QVERIFY(q.exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                                      "(1, '雕塑', 0, ',1,')")));
        QVERIFY(q.exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, MuluID) values "
                                      "(1, 'A1', '雕像甲', '大号', 1), (2, 'B2', '雕像乙', '小号', 1)")));
        QVERIFY(doc(11, false, 1, 1, 10, 5));      // purchase receipt
        QVERIFY(doc(12, false, 1, 1, -2, 5));      // purchase return, in side, negative
        QVERIFY(doc(16, true, 1, 1, 4, 9, 5));     // sales issue
        QVERIFY(doc(17, true, 1, 1, -1, 9, 5));    // sales return, out side, negative
        QVERIFY(doc(2, true, 1, 1, 1, 0, 0));      // transfer: its sent row
        QVERIFY(doc(2, false, 2, 1, 1, 0));        // and its received row
        QVERIFY(doc(20, false, 2, 2, 3, 7));       // production receipt
        QVERIFY(doc(18, false, 2, 2, 1, 7));       // material return
        QVERIFY(doc(19, true, 2, 2, 2, 0, 7));     // material issue
        QVERIFY(doc(16, true, 2, 2, 1, 10, QVariant(QMetaType::fromType<double>())));  // a sale without a cost
        QVERIFY(doc(5, false, 1, 1, 4, 8));        // price adjustment: never counts
        QVERIFY(doc(0, false, 1, 1, 50, 1, 0, -1));  // open: never counts
        QVERIFY(doc(0, false, 1, 1, 70, 1, 0, 3));   // approved before the range
        QVERIFY(doc(0, false, 2, 2, 5, 1, 0, 0, QStringLiteral("半成品")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void cleanupTestCase() { session.reset(); }

    // Per store: receipts by source, issues by destination, the margin and
    // the stock of the row's store.
    void perStore_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in lines") << "A1" << "一号库" << "RKNum" << "2";
        QTest::newRow("in quantity") << "A1" << "一号库" << "RKAmount" << "8";
        QTest::newRow("purchase lines, return included") << "A1" << "一号库" << "CGNum" << "2";
        QTest::newRow("purchase quantity") << "A1" << "一号库" << "CGAmount" << "8";
        QTest::newRow("sales lines") << "A1" << "一号库" << "XSOutNum" << "2";
        QTest::newRow("sales quantity lowered by the return") << "A1" << "一号库" << "XSOutAmount" << "3";
        QTest::newRow("transfer sent: other issue") << "A1" << "一号库" << "OnOutAmount" << "1";
        QTest::newRow("out lines") << "A1" << "一号库" << "CKNum" << "3";
        QTest::newRow("margin") << "A1" << "一号库" << "Maoli" << "12.00";
        QTest::newRow("margin rate") << "A1" << "一号库" << "MaoliLv" << "44.44";
        QTest::newRow("stock of the store") << "A1" << "一号库" << "DQNumber" << "78";  // the price adjustment moved stock
        QTest::newRow("transfer received: other receipt") << "A1" << "二号库" << "OnAmount" << "1";
        QTest::newRow("no issues: no margin rate") << "A1" << "二号库" << "MaoliLv" << "";
        QTest::newRow("production") << "B2" << "二号库" << "SCAmount" << "3";
        QTest::newRow("material return") << "B2" << "二号库" << "CLAmount" << "1";
        QTest::newRow("material issue") << "B2" << "二号库" << "CLOutAmount" << "2";
        QTest::newRow("a sale without a cost: its value") << "B2" << "二号库" << "CKMoneyes" << "10.00";
        QTest::newRow("a sale without a cost: no cost") << "B2" << "二号库" << "CKCBMoneyes" << "14.00";
        QTest::newRow("a sale without a cost: no margin") << "B2" << "二号库" << "Maoli" << "-14.00";
        QTest::newRow("a sale without a cost: rate") << "B2" << "二号库" << "MaoliLv" << "-140.00";
        QTest::newRow("other receipt") << "B2" << "二号库" << "OnNum" << "1";
    }

    void perStore()
    {
        QFETCH(QString, code);
        QFETCH(QString, store);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        auto form = openForm();
        QVERIFY(form->perStore());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 3);
        QCOMPARE(figure(form->DBGrid1, code, store, field), expected);
    }

    // Over all stores: one row per goods item, stock summed over every store;
    // the status line; the state narrows lines and stock.
    void allStoresAndStatus()
    {
        auto form = openForm();
        form->setPerStore(false);
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("商品汇总表"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        QCOMPARE(figure(form->DBGrid1, "A1", {}, "DQNumber"), QStringLiteral("79"));
        QCOMPARE(figure(form->DBGrid1, "A1", {}, "RKNum"), QStringLiteral("3"));
        QCOMPARE(figure(form->DBGrid1, "B2", {}, "RKAmount"), QStringLiteral("9"));
        QVERIFY(form->StatusBar->text().startsWith(QStringLiteral("合计:2  入库数量:18.00  入库金额:")));
        QVERIFY(form->StatusBar->text().endsWith(QStringLiteral("毛利率(%):-5.41")));

        qobject_cast<QComboBox*>(form->Panel->control(QStringLiteral("GoodsState")))
            ->setCurrentText(QStringLiteral("半成品"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        QCOMPARE(figure(form->DBGrid1, "B2", {}, "DQNumber"), QStringLiteral("5"));
        QVERIFY(form->StatusBar->text().endsWith(QStringLiteral("毛利率(%):")));

        // a model narrows; nothing approved in a range before any document
        qobject_cast<QComboBox*>(form->Panel->control(QStringLiteral("GoodsState")))->setCurrentIndex(0);
        FormDriver::setText(form.get(), "Model", QStringLiteral("大"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        FilterBuilder early;
        early.dateRange(QStringLiteral("a.CheckDate"), fixtureTime.date().addDays(-30), fixtureTime.date().addDays(-10));
        const SqlCondition s = GoodsStatistics::statement(early, {}, true);
        QSqlQuery q(db());
        QVERIFY(q.prepare(s.sql));
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(!q.next());
    }

    // A kind registered as a sales document is counted, named and sided
    // where the sales documents are, with no list naming it (last: its
    // document joins the figures).
    void aRegisteredKindCountsWhereARealOneDoes()
    {
        StockDocTraits t;
        t.kind = static_cast<TStockDocType>(21);
        t.caption = QStringLiteral("测试销售单");
        t.outSide = true;
        t.roles = skSalesGoods;
        QString why;
        QVERIFY2(RegisterStockDocKind(t, &why), qPrintable(why));
        QVERIFY(value(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID) values "
                                     "(3, 'C3', '雕像丙', 1) returning GoodsCode"))
                    .isValid());
        QVERIFY(doc(21, true, 1, 3, 5, 4));
        QVERIFY(doc(16, true, 1, 3, 2, 4));

        auto form = openForm();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(figure(form->DBGrid1, "C3", "一号库", "XSOutAmount"), QStringLiteral("7"));
        QCOMPARE(figure(form->DBGrid1, "C3", "一号库", "OnOutAmount"), QStringLiteral("0"));

        const SqlCondition movements = StockMovements::statement({});
        QSqlQuery q(db());
        QVERIFY(q.prepare(movements.sql));
        for (const QVariant& v : movements.values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList named;
        while (q.next())
            if (q.value(QStringLiteral("GoodsCode")).toInt() == 3)
                named << q.value(QStringLiteral("InOutTypeName")).toString() + QLatin1Char('/')
                             + q.value(QStringLiteral("InoutName")).toString().left(2);
        named.sort();
        QCOMPARE(named, (QStringList{QStringLiteral("测试销售单/出库"), QStringLiteral("销售出库单/出库")}));

        // the dashboard's and the dispatch's lists: a sales document, not one dispatched
        const QStringList sales = StockKindList(skSalesGoods).split(QStringLiteral(", "));
        QVERIFY(sales.contains(QStringLiteral("21")) && sales.contains(QStringLiteral("16")));
        QVERIFY(!StockKindList(skDispatchedFromStock).split(QStringLiteral(", ")).contains(QStringLiteral("21")));
    }
};

VELMORA_TEST_MAIN(TestGoodsStatistics)
#include "tst_goods_statistics.moc"
