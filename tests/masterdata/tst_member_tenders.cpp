/*
 * Checks that a money voucher with a stored-balance part is refused and that the refusal leaves
 * the member's data alone. One member, HY1 with a balance of 80, is created at startup and used by
 * both tests. The first tries to save a receipt that takes 50 from the balance, the second tries
 * to reverse the member part of a document whose journal row carries 50. Both end in the same
 * check that the balance still reads 80.
 */
#include "core/MoneyVoucher.h"
#include "core/Transaction.h"
#include "masterdata/MoneyVoucherService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// This binary links no member accounts: a stored-balance part of a money
// voucher is refused, never written without its booking.
class TestMemberTenders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql) { return session->value(sql).toString(); }
    void exec(const QString& sql)
    {
        QSqlQuery q(db());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    // Nothing of a member's booking or of the journal moved.
    void untouched()
    {
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'HY1'")),
                 QStringLiteral("80.0000"));
        QCOMPARE(text(QStringLiteral("select count(*) from CustomInfo_Xf")), QStringLiteral("0"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys) values ('HY1', '会员', 80)"));
    }
    void cleanupTestCase() { session.reset(); }

    void balancePartOfAReceiptIsRefused()
    {
        MoneyVoucherInput in;
        in.kind = 1;
        in.customCode = QStringLiteral("HY1");
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.totalText = QStringLiteral("50");
        // The balance part covers the whole total of 50 and stays below the 80 held, so a short
        // balance cannot be what causes the refusal.
        in.balanceText = QStringLiteral("50");
        MoneyVoucherResult result;
        // The result lives outside the lambda because its status and message are compared after
        // the transaction has ended.
        RunInTransaction(db(), [&](QSqlError& failure) {
            result = MoneyVouchers::write(db(), in, {});
            failure = result.error;
            return result.saved();
        });
        QCOMPARE(result.status, MoneyVoucherResult::Status::Refused);
        QCOMPARE(result.message, MoneyVouchers::MemberAccountsMissing);
        QCOMPARE(text(QStringLiteral("select count(*) from FinSyInfo")), QStringLiteral("0"));
        untouched();
    }

    void balancePartOfADeletedDocumentIsNotGivenBackSilently()
    {
        exec(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, CustomCode, SumMoneys, HYMoney) "
                            "values ('SK9', 0, 12, 'XS9', 'HY1', 50, 50)"));
        QSqlError error;
        // The key {12, 0, XS9} matches the SyType, SyInout and CarCode of the row inserted above,
        // so there is a 50 to give back.
        QVERIFY(!MoneyVouchers::reverseMemberTenders(db(), {12, 0, QStringLiteral("XS9")}, QStringLiteral("ADMIN"),
                                                     &error));
        QCOMPARE(error.text(), MoneyVouchers::MemberAccountsMissing);
        untouched();
        exec(QStringLiteral("delete from FinSyInfo"));
    }
};

VELMORA_TEST_MAIN(TestMemberTenders)
#include "tst_member_tenders.moc"
