// The payment query's batch operations against the real database: all
// marked rows in one transaction, a failing row undoing the batch and named.

#include "masterdata/Journal.h"
#include "masterdata/PaymentBatch.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

namespace {
// One specification serves all batches here, so the runs differ only in operation, rows and the
// list of shown numbers.
const PaymentBatchSpec Purchases{QStringLiteral("采购付款查询"), 24, QStringLiteral("采购付款单"), 0, {}};
} // namespace

// The batches that are meant to fail take FK1, FK2 and FK3 and fail at FK2, in the middle. A row
// before it shows whether finished work is undone, and FK4 stays outside the batch.
class TestPaymentBatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    // Keys in the order of insertion, refilled by init: rows[0] is FK1 and rows[3] is FK4.
    QList<int> rows;

    // Counts only rows with ADMIN and a date, so a row still held by another person does not count
    // as reconciled.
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
        // QVERIFY leaves a test at its first failure, so failingRowUndoesBatch may end before its
        // own drop; a trigger left behind would refuse FK2 in the tests after it.
        QVERIFY(exec(db(), QStringLiteral("drop trigger if exists fail_second on FinSyInfo")));
        rows.clear();
        // No person, date or print number is given, so the rows start open. Their keys are new for
        // each test and have to be read back.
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
        // FK1 starts with another person and an old date, so the count of 3 below is reached only
        // if the batch replaces the person.
        QVERIFY(exec(db(), QStringLiteral("update FinSyInfo set DuizhangMan = 'OLD', "
                                          "DuizhangDate = '2020-01-01' where SyRecnum = ?"),
                     {rows[0]}));
        // mid(0, 3) takes FK1 to FK3. FK4 is left out, so a batch that ran over the whole table
        // would count 4.
        const PaymentBatchResult r = RunPaymentBatch(db(), Purchases, PaymentBatchOp::Reconcile, rows.mid(0, 3),
                                                     QStringLiteral("ADMIN"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(reconciledCount(), 3);
        // The database compares with its own current date, and the cast drops the time of day.
        QCOMPARE(value(db(), QStringLiteral("select DuizhangDate::date = current_date from FinSyInfo "
                                            "where SyRecnum = ?"),
                       {rows[0]})
                     .toBool(),
                 true);
        // mid(1, 2) takes FK2 and FK3, so of the three reconciled rows FK1 remains.
        const PaymentBatchResult undo = RunPaymentBatch(db(), Purchases, PaymentBatchOp::UndoReconcile, rows.mid(1, 2),
                                                        QStringLiteral("ADMIN"));
        QVERIFY(undo.ok);
        QCOMPARE(reconciledCount(), 1);
    }

    // A row the database refuses: nothing of the batch stays, the row is named.
    void failingRowUndoesBatch()
    {
        // For other rows the function must return new, since a before trigger that returns null
        // would silently skip the update. The function itself stays after the test, which "or
        // replace" allows for.
        QVERIFY(exec(db(), QStringLiteral(
                               "create or replace function fail_second_row() returns trigger language plpgsql as $$ "
                               "begin if new.DanJucode = 'FK2' then raise exception 'refused'; end if; "
                               "return new; end $$")));
        QVERIFY(exec(db(), QStringLiteral("create trigger fail_second before update on FinSyInfo "
                                          "for each row execute function fail_second_row()")));
        const PaymentBatchResult r = RunPaymentBatch(db(), Purchases, PaymentBatchOp::Reconcile, rows.mid(0, 3),
                                                     QStringLiteral("ADMIN"));
        QVERIFY(!r.ok);
        // This call passes no list of shown numbers, so FK2 has to come from the row itself, which
        // still exists.
        QVERIFY2(r.message.contains(QStringLiteral("FK2")), qPrintable(r.message));
        // FK1 comes before the refused row in the batch; 0 means that its update was taken back as
        // well.
        QCOMPARE(reconciledCount(), 0);
        QVERIFY(exec(db(), QStringLiteral("drop trigger fail_second on FinSyInfo")));
    }

    // A marked row deleted on another workstation after it was listed: every
    // operation fails naming it (by the number the list showed), and the
    // rows before it keep their state.
    void rowDeletedElsewhere_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("reconcile") << int(PaymentBatchOp::Reconcile);
        QTest::newRow("undo") << int(PaymentBatchOp::UndoReconcile);
        QTest::newRow("print") << int(PaymentBatchOp::Print);
    }
    void rowDeletedElsewhere()
    {
        QFETCH(int, op);
        // the undo finds its first row reconciled, the others find it open
        const int reconciledFirst = op == int(PaymentBatchOp::UndoReconcile) ? rows[0] : rows[3];
        // FK3 and one more row are reconciled: FK1 for the undo, FK4 for the others. FK2, which is
        // deleted next, is not among them, so the deletion itself does not change the count.
        QVERIFY(exec(db(), QStringLiteral("update FinSyInfo set DuizhangMan = 'ADMIN', DuizhangDate = localtimestamp "
                                          "where SyRecnum in (?, ?)"),
                     {reconciledFirst, rows[2]}));
        // One count covers all three operations: a kept change to FK1 would lower it for the undo
        // and raise it for reconciling or printing.
        const QString before = QStringLiteral("select count(*) from FinSyInfo where DuizhangMan = 'ADMIN' "
                                              "or PrintNum is not null");
        const int untouched = value(db(), before).toInt();
        {
            // The block ends the life of this handle before removeDatabase, which Qt requires to
            // have no open use of the connection.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            QVERIFY2(other.isOpen(), qPrintable(other.lastError().text()));
            QVERIFY(exec(other, QStringLiteral("delete from FinSyInfo where SyRecnum = ?"), {rows[1]}));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));

        // The deleted row can no longer be read, so its number in the message can come only from
        // this list.
        const QHash<int, QString> listed{{rows[0], QStringLiteral("FK1")}, {rows[1], QStringLiteral("FK2")},
                                         {rows[2], QStringLiteral("FK3")}};
        const PaymentBatchResult r = RunPaymentBatch(db(), Purchases, PaymentBatchOp(op), rows.mid(0, 3),
                                                     QStringLiteral("ADMIN"), listed);
        QVERIFY(!r.ok);
        // FK1 could have been rendered before FK2 failed; a failed batch must still hand out no
        // pages.
        QVERIFY(r.pages.isEmpty());
        QVERIFY2(r.message.contains(QStringLiteral("FK2")) && r.message.contains(QStringLiteral("该记录已不存在")),
                 qPrintable(r.message));
        QCOMPARE(value(db(), before).toInt(), untouched);
        // The count above takes a row once even if it is both reconciled and printed, so print
        // marks are counted separately.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from FinSyInfo where PrintNum is not null")).toInt(), 0);
    }

    // The journal's own routines: an update that finds no row is no success.
    void journalRowGone()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from FinSyInfo where SyRecnum = ?"), {rows[3]}));
        QSqlError error;
        // For the database an update that matches no row is no error, so the routine has to notice
        // it and fill in the error itself.
        QVERIFY(!Journal::reconcile(db(), rows[3], QStringLiteral("ADMIN"), &error));
        QCOMPARE(error.text(), QStringLiteral("该记录已不存在"));
        QVERIFY(!Journal::undoReconcile(db(), rows[3], &error));
        // The same calls succeed on a row that exists, so the failures above are due to the
        // missing row.
        QVERIFY(Journal::reconcile(db(), rows[0], QStringLiteral("ADMIN"), &error));
        QVERIFY(Journal::undoReconcile(db(), rows[0], &error));
    }
};

VELMORA_TEST_MAIN(TestPaymentBatch)
#include "tst_payment_batch.moc"
