// The payment query's batch operations against the real database: all
// marked rows in one transaction, a failing row undoing the batch and named.

#include "purchasing/PaymentBatch.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

namespace {
const PaymentBatchSpec Purchases{QStringLiteral("采购付款查询"), 24, QStringLiteral("采购付款单")};
} // namespace

class TestPaymentBatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    QList<int> rows;

    int reconciledCount()
    {
        return value(db(), QStringLiteral("select count(*) from FinSyInfo where DuizhangMan = 'ADMIN' "
                                          "and DuizhangDate is not null"))
            .toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from FinSyInfo")));
        QVERIFY(exec(db(), QStringLiteral("drop trigger if exists fail_second on FinSyInfo")));
        rows.clear();
        for (const char* number : {"FK1", "FK2", "FK3", "FK4"})
            rows << value(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, "
                                               "SumMoneys, CashMoney) values (?, 1, 11, 'CG-1', 10, 10) "
                                               "returning SyRecnum"),
                          {QString::fromLatin1(number)})
                        .toInt();
    }
    void cleanupTestCase() { session.reset(); }

    // Exactly the marked rows; reconciling again overwrites person and date.
    void reconcileMarked()
    {
        QVERIFY(exec(db(), QStringLiteral("update FinSyInfo set DuizhangMan = 'OLD', "
                                          "DuizhangDate = '2020-01-01' where SyRecnum = ?"),
                     {rows[0]}));
        const PaymentBatchResult r = RunPaymentBatch(db(), Purchases, PaymentBatchOp::Reconcile, rows.mid(0, 3),
                                                     QStringLiteral("ADMIN"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(reconciledCount(), 3);
        QCOMPARE(value(db(), QStringLiteral("select DuizhangDate::date = current_date from FinSyInfo "
                                            "where SyRecnum = ?"),
                       {rows[0]})
                     .toBool(),
                 true);
        const PaymentBatchResult undo = RunPaymentBatch(db(), Purchases, PaymentBatchOp::UndoReconcile, rows.mid(1, 2),
                                                        QStringLiteral("ADMIN"));
        QVERIFY(undo.ok);
        QCOMPARE(reconciledCount(), 1);
    }

    // A row the database refuses: nothing of the batch stays, the row is named.
    void failingRowUndoesBatch()
    {
        QVERIFY(exec(db(), QStringLiteral(
                               "create or replace function fail_second_row() returns trigger language plpgsql as $$ "
                               "begin if new.DanJucode = 'FK2' then raise exception 'refused'; end if; "
                               "return new; end $$")));
        QVERIFY(exec(db(), QStringLiteral("create trigger fail_second before update on FinSyInfo "
                                          "for each row execute function fail_second_row()")));
        const PaymentBatchResult r = RunPaymentBatch(db(), Purchases, PaymentBatchOp::Reconcile, rows.mid(0, 3),
                                                     QStringLiteral("ADMIN"));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("FK2")), qPrintable(r.message));
        QCOMPARE(reconciledCount(), 0);
        QVERIFY(exec(db(), QStringLiteral("drop trigger fail_second on FinSyInfo")));
    }
};

VELMORA_TEST_MAIN(TestPaymentBatch)
#include "tst_payment_batch.moc"
