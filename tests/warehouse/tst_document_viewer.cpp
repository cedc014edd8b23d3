/*
 * Opens the read-only document window on rows seeded into a test database and compares its labels,
 * fields and grid with them. The seed is written once, before the tests, and they only read it, so
 * they do not depend on each other's order. Each form gets a record key in its constructor and has
 * its contents ready when that returns. A change to a seeded row can alter the expected texts of
 * several tests, because keys 10, 20 and 30 are used more than once.
 */
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// "单据详情": any stock document, read only.
class TestDocumentViewer : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests: made in initTestCase and released in cleanupTestCase, so exec() may be
    // called only between the two.
    std::unique_ptr<TestSession> session;

    // QVERIFY2 returns from this helper only. After a failed statement the caller carries on with
    // the next one, though the failure is recorded together with the SQL and the driver's message.
    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // Looks the column up by field name, so the tests do not depend on the grid's column order;
    // the codes come back in row order, which the comparisons rely on.
    static QStringList codes(const TFrmGoodscodeInoutInfo& form)
    {
        const GridModel* m = form.DBGridLines->gridModel();
        QStringList listed;
        for (int r = 0; r < m->recordCount(); ++r)
            listed << m->value(r, m->fieldIndex("SelfCode")).toString();
        return listed;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // The connection is checked before the login and the inserts, so a database that did not
        // open is reported with its own error.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'), (2, 'K2', '二号库')");
        exec("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '库管部')");
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values (5, 'C5', '石材供应', 0)");
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P01', '王库管', 7, 8), "
             "('P02', '李审核', 7, 8)");
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件'), "
             "(2, 'B2', '石狮', '座')");
        // a transfer: out row and in row under one number
        exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, "
             "SellMan, ZDMan, UserName) values "
             "(10, 'DB00000001', 2, 1, '2024-03-05', 1, 7, 'P01', 'P01', '张三'), "
             "(11, 'DB00000001', 2, 0, '2024-03-05', 2, 7, 'P01', 'P01', '张三')");
        // Lines hang on InOutRecnum, not on the document number: both halves of the transfer are
        // DB00000001, yet key 10 owns two lines and key 11 one.
        exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) values "
             "(10, 1, '成品', 3, 10.125), (10, 2, '成品', 1.5, 4), (11, 2, '样品', 4, 5)");
        // printed, not approved
        exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID, ZDMan, PrintMan, "
             "PrintDate) values (20, 'CK00000001', 1, 3, 1, 'ADMIN', 'ADMIN', '2024-03-06 10:00')");
        // an approved purchase return
        exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID, ClientID, ZDMan, "
             "PrintDate, CheckMan, CheckDate, UserName) values "
             "(30, 'CT00000001', 12, 6, 1, 5, 'P01', '2024-03-07', 'P02', '2024-03-08 09:30', '赵联系')");
        // Has neither a document number nor lines, and its type and flag pair has no kind text;
        // the window must still open on it.
        exec("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) values (40, 6, 0, 1)");
    }
    void cleanupTestCase() { session.reset(); }

    // Keys 10 and 11 share a number and InOutType 2 but expect different texts, so the type alone
    // cannot decide the kind.
    void kindTexts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("transfer out row") << 10 << "调拨单-出库" << QStringList{"A1", "B2"};
        QTest::newRow("transfer in row") << 11 << "调拨单-入库" << QStringList{"B2"};
        QTest::newRow("other issue") << 20 << "其他出库单" << QStringList{};
        QTest::newRow("purchase return") << 30 << "采购退货单" << QStringList{};
        QTest::newRow("kind without a name") << 40 << "" << QStringList{};
    }
    void kindTexts()
    {
        QFETCH(int, key);
        QFETCH(QString, kind);
        QFETCH(QStringList, lines);
        // Created before the form so that a message raised while the form loads would be caught
        // too.
        MessageRecorder recorder;
        TFrmGoodscodeInoutInfo form(key);
        QCOMPARE(form.windowTitle(), QStringLiteral("单据详情"));
        QCOMPARE(form.LblKind->text(), kind);
        QCOMPARE(codes(form), lines);
        QVERIFY(recorder.texts().isEmpty());
    }

    void transferHeaderAndTotals()
    {
        TFrmGoodscodeInoutInfo form(10);
        QCOMPARE(form.EdtInOutNo->text(), QStringLiteral("DB00000001"));
        QCOMPARE(form.EdtInOutDate->text(), QStringLiteral("2024-03-05"));
        QCOMPARE(form.CmbStore->currentText(), QStringLiteral("一号库"));
        QCOMPARE(form.CmbDepart->currentText(), QStringLiteral("库管部"));
        QCOMPARE(form.CmbSellMan->currentText(), QStringLiteral("王库管"));
        // The seeded transfer has no ClientID, so nothing is selected in the client box.
        QCOMPARE(form.CmbClient->currentIndex(), -1);
        QCOMPARE(form.LblUserName->text(), QStringLiteral("客户姓名"));
        QCOMPARE(form.EdtUserName->text(), QStringLiteral("张三"));
        // Row 10 has neither a print date nor an approval, which gives the first of the three
        // state texts tested here.
        QCOMPARE(form.LblState->text(), QStringLiteral("单据未打印未审核"));
        QCOMPARE(form.LblCount->text(), QStringLiteral("合计：2"));
        QCOMPARE(form.LblAmount->text(), QStringLiteral("数量：4.5"));
        // 3 × 10.125 + 1.5 × 4
        QCOMPARE(form.LblMoney->text(), QStringLiteral("金额：36.38"));
        QCOMPARE(form.LblMaker->text(), QStringLiteral("制单：王库管"));
        // The grid keeps the line's full 30.375; only the label rounds, taking the sum 30.375 + 6
        // = 36.375 to 36.38.
        const GridModel* m = form.DBGridLines->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex("Moneys")).toDouble(), 30.375);
    }

    void printedNotApproved()
    {
        TFrmGoodscodeInoutInfo form(20);
        QCOMPARE(form.LblState->text(), QStringLiteral("单据已打印未审核"));
        QCOMPARE(form.LblMaker->text(), QStringLiteral("制单：系统管理员"));  // the master operator's person
        // Without an approver or a date the captions stay, with nothing after the colon.
        QCOMPARE(form.LblChecker->text(), QStringLiteral("审核："));
        QCOMPARE(form.LblCheckDate->text(), QStringLiteral("审核日期："));
        // A document without lines shows zero totals, the money still with two decimals, instead
        // of blank labels.
        QCOMPARE(form.LblCount->text(), QStringLiteral("合计：0"));
        QCOMPARE(form.LblMoney->text(), QStringLiteral("金额：0.00"));
    }

    void purchaseReturnRelabelsTheContact()
    {
        TFrmGoodscodeInoutInfo form(30);
        // The captions depend on the kind of document: the transfer test expects 客户姓名 on this same
        // label, while the field beside it shows UserName in both cases.
        QCOMPARE(form.LblUserName->text(), QStringLiteral("联 系 人"));
        QCOMPARE(form.LblUserTele->text(), QStringLiteral("联系电话"));
        QCOMPARE(form.LblUserAddress->text(), QStringLiteral("拉货地址"));
        QCOMPARE(form.EdtUserName->text(), QStringLiteral("赵联系"));
        QCOMPARE(form.CmbClient->currentText(), QStringLiteral("石材供应"));
        // The row has a print date as well, but once approved the state text no longer mentions
        // printing.
        QCOMPARE(form.LblState->text(), QStringLiteral("单据已审核"));
        QCOMPARE(form.LblChecker->text(), QStringLiteral("审核：李审核"));
        // The stored time of 09:30 is dropped; only the day is shown.
        QCOMPARE(form.LblCheckDate->text(), QStringLiteral("审核日期：2024-03-08"));
    }

    void noKeyShowsAnEmptyWindow()
    {
        // Zero, a negative number and a key with no row behind it must all end in the same blank
        // window, with the line count at 0.
        for (int key : {0, -1, 999}) {
            TFrmGoodscodeInoutInfo form(key);
            QCOMPARE(form.EdtInOutNo->text(), QString());
            QCOMPARE(form.LblKind->text(), QString());
            QCOMPARE(form.LblCount->text(), QStringLiteral("合计：0"));
        }
    }
};

VELMORA_TEST_MAIN(TestDocumentViewer)
#include "tst_document_viewer.moc"
