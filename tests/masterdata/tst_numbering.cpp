/*
 * Tests the functions that number documents and the ones that follow a save: print counters, the
 * production log, shipped amounts, the stock check and vouchers. Document numbers come from
 * counters in SetXuhaoNo that advance inside the caller's transaction, so a rollback has to give a
 * number back even when several connections save at once. Helpers that only record something must
 * log their failure and leave the surrounding transaction usable, while numbering and voucher
 * marking must report theirs to the caller. All tests share one database, so several of them
 * restore by hand or by rollback what they change.
 */
#include "core/Common.h"
#include "core/FollowOn.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/Transaction.h"
#include "masterdata/Journal.h"
#include "masterdata/PrintRegistration.h"
#include "masterdata/UntXuhaoNo.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/FormSkin.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <memory>

class TestNumbering : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }

    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }

    QVariant value(const QString& sql) { return session->value(sql); }
    QString errorLog() const { return session->errorLog(); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The user is set directly instead of through a login. The print counter and the
        // production log are expected to record this U1.
        session->dm().LoginUserID = QStringLiteral("U1");
        // stock documents name an existing store
        QSqlQuery store(session->dm().db());
        QVERIFY(store.exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')")));
        // and the vouchers existing departments
        QVERIFY(store.exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) "
                                          "values (3, 'D3', '三部'), (5, 'D5', '五部'), (7, 'D7', '七部')")));
    }

    void cleanupTestCase() { session.reset(); }

    // The rows describe two ways to read a number: eight digits at the end win, otherwise
    // everything after the first dash must be a number. Q-R00000007 therefore gives 7 although
    // R00000007 is no number.
    void runningNumber_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("running");
        QTest::newRow("eight digits") << "XS00000007" << true << 7;
        QTest::newRow("longer prefix digits") << "2024XS00000123" << true << 123;
        QTest::newRow("after dash") << "X-3" << true << 3;
        // What follows the first dash is 1-2, which is not a number, so the code is refused
        // instead of being read as 2.
        QTest::newRow("first dash counts") << "A-1-2" << false << 0;
        QTest::newRow("prefix holding a dash") << "Q-R00000007" << true << 7;
        QTest::newRow("dash before eight digits") << "X-00000012" << true << 12;
        QTest::newRow("not a number") << "X-A" << false << 0;
    }

    void runningNumber()
    {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QFETCH(int, running);
        bool parsed = false;
        const int n = RunningNumberOfCode(code, &parsed);
        QCOMPARE(parsed, ok);
        // The number is compared only on success; the test leaves open what a failed parse
        // returns.
        if (ok)
            QCOMPARE(n, running);
    }

    // The counter holds the number to be handed out next. With 7 stored, the call returns
    // XS00000007 and stores 8, and the second call takes that 8.
    void nextDocumentCodeAdvancesCounter()
    {
        exec(QStringLiteral("update SetXuhaoNo set CurrNo = 7 where XuNo = 7"));
        QString code;
        QSqlError error;
        QVERIFY(NextDocumentCode(db(), xnSalesIssue, 0, code, &error));
        QCOMPARE(code, QStringLiteral("XS00000007"));
        QCOMPARE(value(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 7")).toInt(), 8);
        QVERIFY(NextDocumentCode(db(), xnSalesIssue, 0, code, &error));
        QCOMPARE(code, QStringLiteral("XS00000008"));
    }

    void nextDocumentCodePrefixWithDash()
    {
        // The server builds the code from its counter: a "-" in the prefix is plain text.
        Transaction tx(db());
        exec(QStringLiteral("update SetXuhaoNo set Qianzui = 'Q-R', CurrNo = 3 where XuNo = 11"));
        QString code;
        QVERIFY(NextDocumentCode(db(), xnTransfer, 0, code));
        QCOMPARE(code, QStringLiteral("Q-R00000003"));
        QCOMPARE(value(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 11")).toInt(), 4);
        // Reading the next code takes nothing.
        QCOMPARE(value(QStringLiteral("select fn_GetDanCode(localtimestamp, 11)")).toString(), QStringLiteral("Q-R00000004"));
        QCOMPARE(value(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 11")).toInt(), 4);
        // Undoes the changed prefix and counter, so the series is as before for the tests that
        // follow.
        tx.rollback();
    }

    void nextDocumentCodeWithoutCode()
    {
        // Folds all counters into one figure, weighted with the series number. If a single counter
        // moves by one, the sum moves by one too, so comparing it shows that no series was
        // touched.
        const QString sum = QStringLiteral("select sum(XuNo * 100000 + CurrNo) from SetXuhaoNo");
        const qlonglong before = value(sum).toLongLong();
        QString code = QStringLiteral("kept");
        // The call for 12 succeeds without giving a code, and the caller's text must stay as it
        // was. A true result therefore does not by itself mean that a code was assigned.
        QVERIFY(NextDocumentCode(db(), 12, 0, code));
        QCOMPARE(code, QStringLiteral("kept"));
        QCOMPARE(value(sum).toLongLong(), before);
    }

    // MaxNo is raised to nine digits first, so the refusal comes from the width of the number and
    // not from the series' own maximum.
    void counterBeyondEightDigitsRefused()
    {
        // A ninth digit would be read back short and repeat old numbers.
        exec(QStringLiteral("update SetXuhaoNo set CurrNo = 99999999, MaxNo = 999999999 where XuNo = 13"));
        QString code;
        // 99999999 is the last number that fits into eight digits and is still handed out. The
        // counter then stands at 100000000, which the next call has to refuse.
        QVERIFY(NextDocumentCode(db(), xnAssembly, 0, code));
        QCOMPARE(code, QStringLiteral("ZZ99999999"));
        QSqlError error;
        QVERIFY(!NextDocumentCode(db(), xnAssembly, 0, code, &error));
        QVERIFY(error.isValid());
        QCOMPARE(code, QStringLiteral("ZZ99999999"));
        // The refused call leaves the counter where the successful one put it.
        QCOMPARE(value(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 13")).toInt(), 100000000);
        // There is no transaction around this test, so the series is put back by hand.
        exec(QStringLiteral("update SetXuhaoNo set CurrNo = 1, MaxNo = 99999999 where XuNo = 13"));
    }

    // A journal row takes its series' code in its own write; a series that
    // yields none leaves the row its key's text.  Transfers share the out
    // row's code.
    void journalRowNumberedInItsWrite_data()
    {
        QTest::addColumn<bool>("seriesKept");
        QTest::newRow("series gives the code") << true;
        QTest::newRow("no series: the key") << false;
    }

    void journalRowNumberedInItsWrite()
    {
        QFETCH(bool, seriesKept);
        Transaction tx(db());
        // Series 27 numbers the payment and series 35 the transfer. Both start at 41, so the
        // expected codes below are built with 41.
        exec(QStringLiteral("update SetXuhaoNo set CurrNo = 41 where XuNo in (27, 35)"));
        // Deleting both series forces the fallback to the row's key. The rollback at the end of
        // the test brings them back.
        if (!seriesKept)
            exec(QStringLiteral("delete from SetXuhaoNo where XuNo in (27, 35)"));
        JournalEntry e;
        e.direction = syPayment;
        e.kind = 13;
        e.syMan = e.inputMan = QStringLiteral("ADMIN");
        e.total = *Decimal4::parse(QStringLiteral("12.5"));
        const int cash = value(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                              "values ('NJ1', '编号现金', 2) returning KemuID")).toInt();
        const int bank = value(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                              "values ('NJ2', '编号银行', 3) returning KemuID")).toInt();
        // One account carries the whole total of 12.5; the other account slots stay as they are by
        // default.
        e.accounts[0] = {cash, e.total};
        JournalRow row;
        QSqlError error;
        QVERIFY2(Journal::insert(db(), e, row, &error), qPrintable(error.text()));
        // The expected code is built by the database from the stored prefix and 41, so the test
        // does not depend on what that prefix is. Without a series, the key of the new row is the
        // code.
        const QString expected = seriesKept ? value(QStringLiteral("select fn_DanCodeText(Qianzui, 41) from SetXuhaoNo "
                                                                   "where XuNo = 27")).toString()
                                            : QString::number(row.recnum);
        QCOMPARE(row.code, expected);
        // The returned code is compared with the stored one as well, because a caller goes on
        // working with the returned row and does not read it again.
        QCOMPARE(value(QStringLiteral("select DanJucode from FinSyInfo where SyRecnum = %1").arg(row.recnum)).toString(),
                 expected);
        if (seriesKept)
            QCOMPARE(value(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 27")).toInt(), 42);

        TransferEntry t;
        t.outAccount = cash;
        t.inAccount = bank;
        t.amount = *Decimal4::parse(QStringLiteral("3"));
        t.syMan = t.inputMan = QStringLiteral("ADMIN");
        TransferRows rows;
        QVERIFY2(Journal::transfer(db(), t, rows, &error), qPrintable(error.text()));
        // The transfer's fallback is the key of the out row, and the in row must carry the same
        // text instead of its own key.
        const QString shared = seriesKept ? value(QStringLiteral("select fn_DanCodeText(Qianzui, 41) from SetXuhaoNo "
                                                                 "where XuNo = 35")).toString()
                                          : QString::number(rows.out.recnum);
        QCOMPARE(rows.out.code, shared);
        QCOMPARE(rows.in.code, shared);
        // Reads both stored rows in key order as one text. It equals code, comma, code only if
        // both rows exist and share the code.
        QCOMPARE(value(QStringLiteral("select string_agg(DanJucode, ',' order by SyRecnum) from FinSyInfo "
                                      "where SyRecnum in (%1, %2)").arg(rows.out.recnum).arg(rows.in.recnum)).toString(),
                 shared + QLatin1Char(',') + shared);
        tx.rollback();
    }

    void rolledBackSaveGivesNumberBack()
    {
        // The first block ends without a commit, so the guard rolls back and the counter's step
        // goes with it. The second block must then get the very same code.
        QString first, again;
        {
            Transaction tx(db());
            QVERIFY(NextDocumentCode(db(), xnOtherIssue, 0, first));
        }
        {
            Transaction tx(db());
            QVERIFY(NextDocumentCode(db(), xnOtherIssue, 0, again));
            QVERIFY(tx.commit());
        }
        QCOMPARE(again, first);
    }

    // Several connections draw numbers from one series at the same time and drop every tenth save.
    // Afterwards the committed numbers must be unique and without gaps, which works only if a
    // number taken in a transaction stays locked until that transaction ends.
    void concurrentSavers()
    {
        constexpr int Threads = 8;
        constexpr int PerThread = 200;
        exec(QStringLiteral("update SetXuhaoNo set CurrNo = 1 where XuNo = 26"));
        // Both lists get their full size before the first thread starts, and each thread writes
        // only to its own index, so no lock is used. Growing a list while threads run would move
        // the entries they write to.
        QList<QStringList> taken(Threads);
        QList<QString> failures(Threads);
        QList<QThread*> threads;
        for (int t = 0; t < Threads; ++t) {
            // The index is captured by value because the loop variable changes while the threads
            // run. Everything else is captured by reference and must outlive the threads, which
            // the wait below takes care of.
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("numbering_%1").arg(t);
                {
                    // A Qt database connection may be used only in the thread that created it, so
                    // each worker opens its own under a separate name.
                    QSqlDatabase conn = session->database().openConnection(name);
                    if (!conn.isOpen()) {
                        failures[t] = conn.lastError().text();
                        return;
                    }
                    for (int i = 0; i < PerThread; ++i) {
                        Transaction tx(conn);
                        QString code;
                        QSqlError error;
                        if (!NextDocumentCode(conn, xnReceipt, 0, code, &error)) {
                            failures[t] = error.text();
                            break;
                        }
                        // Of the 200 rounds, those with i = 9, 19, up to 199 end here, 20 in each
                        // thread. Their numbers must go back to the series and be handed out
                        // again.
                        if (i % 10 == 9)
                            continue; // the save fails: the guard rolls back
                        if (!tx.commit()) {
                            failures[t] = tx.lastError().text();
                            break;
                        }
                        // A code is recorded only after its commit, so the lists hold no number
                        // that was rolled back.
                        taken[t] << code;
                    }
                }
                // The inner block has ended by now and conn is gone. Qt requires that no
                // connection object still refers to the name when it is removed.
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        // Workers only store their error text; it is checked here, in the test's own thread, after
        // all of them have finished.
        for (const QString& failure : failures)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QSet<int> numbers;
        int committed = 0;
        for (const QStringList& codes : taken) {
            for (const QString& code : codes) {
                ++committed;
                bool ok = false;
                numbers.insert(RunningNumberOfCode(code, &ok));
                QVERIFY(ok);
            }
        }
        // 8 threads with 200 rounds make 1600 attempts, of which nine in ten are kept: 1440.
        QCOMPARE(committed, Threads * PerThread * 9 / 10);
        QCOMPARE(numbers.size(), committed); // no duplicate
        // With 1440 distinct numbers and each of 1 to 1440 present, there is neither a gap nor a
        // number beyond the range. The counter must then stand at 1441.
        for (int n = 1; n <= committed; ++n)
            QVERIFY2(numbers.contains(n), qPrintable(QStringLiteral("gap at %1").arg(n)));
        QCOMPARE(value(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 26")).toInt(), committed + 1);
    }

    void nextInOutNo()
    {
        QString number;
        QVERIFY(NextInOutNo(db(), QStringLiteral("P"), number));
        // With no row for the prefix yet, numbering starts at 1.
        QCOMPARE(number, QStringLiteral("P-1"));
        exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) values "
                            "('P-1', 20, 0, 1), ('P-12', 20, 0, 1), ('PA-50', 20, 0, 1), "
                            "('SC-7-2', 20, 0, 1), ('SC-7-9', 20, 0, 1)"));
        QVERIFY(NextInOutNo(db(), QStringLiteral("P"), number));
        // The highest sub-number under P is 12, so 13 follows. PA-50 belongs to another prefix and
        // must not lift the result to 51.
        QCOMPARE(number, QStringLiteral("P-13"));
        // Wildcards in the prefix are plain text.
        QVERIFY(NextInOutNo(db(), QStringLiteral("P_"), number));
        // Taken as a LIKE wildcard, the underscore would match PA-50 and give P_-51.
        QCOMPARE(number, QStringLiteral("P_-1"));
        // A prefix holding "-" numbers after its whole self.
        QVERIFY(NextInOutNo(db(), QStringLiteral("SC-7"), number));
        // The sub-numbers 2 and 9 lead to 10, so the part after the whole prefix SC-7 is compared,
        // not the part after the first dash.
        QCOMPARE(number, QStringLiteral("SC-7-10"));

        // A sub-number that is not a number is reported, not skipped.
        exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) values ('P-x', 20, 0, 1)"));
        number = QStringLiteral("unchanged");
        QSqlError error;
        // The error has to name the offending P-x, and the caller's number must stay untouched, so
        // that no half-formed number can be used.
        QVERIFY(!NextInOutNo(db(), QStringLiteral("P"), number, &error));
        QVERIFY2(error.text().contains(QStringLiteral("P-x")), qPrintable(error.text()));
        QCOMPARE(number, QStringLiteral("unchanged"));
        exec(QStringLiteral("delete from StoreGoodsInOut where InOutNo = 'P-x'"));
    }

    // Three prints by two users raise the count to 3, while the user and the date of the first
    // print stay.
    void printCounterKeepsFirstPrint()
    {
        // a vehicle record counts by its key
        const QString key = value(QStringLiteral("insert into CarFuzhuInfo (Danhao) values ('CL1') returning Recnum")).toString();
        RegisterPrint(key, 5);
        const QVariant firstDate = value(QStringLiteral("select PrintDate from CarFuzhuInfo where Danhao = 'CL1'"));
        QVERIFY(!firstDate.isNull());
        session->dm().LoginUserID = QStringLiteral("U2");
        RegisterPrint(key, 5);
        RegisterPrint(key, 5);
        // Back to U1, which the production log test expects as the current user.
        session->dm().LoginUserID = QStringLiteral("U1");
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select PrintNum, PrintMan, PrintDate, DanjuFlag from CarFuzhuInfo where Danhao = 'CL1'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(q.value(1).toString(), QStringLiteral("U1"));
        QCOMPARE(q.value(2), firstDate);
        // Only the lowest bit of the state is tested, since that is the bit a print sets; other
        // bits may carry other states.
        QCOMPARE(q.value(3).toInt() & 1, 1);
    }

    void printCounterTransferAndInvoice()
    {
        // Rows 901 and 902 share the code ZH1 like the two sides of one transfer, while 903 stands
        // alone.
        exec(QStringLiteral("insert into FinSyInfo (SyRecnum, DanJucode) values (901, 'ZH1'), (902, 'ZH1'), (903, 'ZH2')"));
        // Given the key of one side, the transfer kind counts the print on both rows with that
        // code. Kind 14, used further down, touches the same table but counts only the row with
        // the key.
        QVERIFY(AddPrintCount(QStringLiteral("901"), pcAccountTransfer));
        QCOMPARE(value(QStringLiteral("select count(*) from FinSyInfo where PrintNum = 1 and DanJucode = 'ZH1'")).toInt(), 2);
        QVERIFY(value(QStringLiteral("select PrintNum from FinSyInfo where SyRecnum = 903")).isNull());
        QVERIFY(AddPrintCount(QStringLiteral("903"), 14));
        QCOMPARE(value(QStringLiteral("select PrintNum from FinSyInfo where SyRecnum = 903")).toInt(), 1);

        exec(QStringLiteral("insert into FinInvoiceInOut (Recnum, InOutFlags) values (77, 4)"));
        QVERIFY(AddPrintCount(QStringLiteral("77"), pcInvoice));
        // The print bit is added to the flags already there: 4 becomes 5, not 1.
        QCOMPARE(value(QStringLiteral("select InOutFlags from FinInvoiceInOut where Recnum = 77")).toInt(), 5);
    }

    // Lists for each kind which table and key column the counter uses, whether the key is an
    // integer, and which column holds the printed bit. An empty state column means the table has
    // none to set.
    void printCounterTargets_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("integerKey");
        QTest::addColumn<QString>("state");
        QTest::newRow("vehicle file") << QList<int>{0} << "CarListInfo" << "CarCPH" << false << "";
        QTest::newRow("vehicle records") << QList<int>{3, 4, 5, 6, 7, 8, 9} << "CarFuzhuInfo" << "Recnum" << true << "DanjuFlag";
        QTest::newRow("member transactions") << QList<int>{10, 11} << "CustomInfo_Xf" << "XFCode" << false << "";
        QTest::newRow("work plan") << QList<int>{12} << "Workplan" << "Recnum" << true << "DanjuFlag";
        QTest::newRow("overtime and leave") << QList<int>{13} << "WorkKaohe" << "Recnum" << true << "DanjuFlag";
        QTest::newRow("journal rows") << QList<int>{14, 15, 23, 24, 28, 31, 32} << "FinSyInfo" << "SyRecnum" << true << "";
        QTest::newRow("account transfer") << QList<int>{16} << "FinSyInfo" << "SyRecnum" << true << "";
        QTest::newRow("equipment file") << QList<int>{17} << "FixedListInfo" << "FixID" << true << "";
        QTest::newRow("equipment records") << QList<int>{18, 19, 20, 21, 22} << "Fixed_FuzhuInfo" << "Recnum" << true << "DanjuFlag";
        QTest::newRow("quotation") << QList<int>{25} << "MadeBaoPrice" << "MadeBaoCode" << false << "DanjuFlag";
        QTest::newRow("production check") << QList<int>{26, 27} << "Made_FuzhuInfo" << "Danhao" << false << "DanjuFlag";
        QTest::newRow("invoice") << QList<int>{29} << "FinInvoiceInOut" << "Recnum" << true << "InOutFlags";
        QTest::newRow("piece wage") << QList<int>{30} << "MadeManListGs" << "GsRecnum" << true << "DanjuFlag";
        QTest::newRow("recruitment") << QList<int>{33} << "WorkZhaoP" << "Recnum" << true << "";
        QTest::newRow("training") << QList<int>{34} << "WorkPeiXun" << "Recnum" << true << "";
        QTest::newRow("exam") << QList<int>{35} << "WorkKaoshi" << "Recnum" << true << "";
        QTest::newRow("official document") << QList<int>{36} << "WorkGongw" << "Recnum" << true << "";
        QTest::newRow("meeting") << QList<int>{37} << "WorkKaihui" << "Recnum" << true << "";
        QTest::newRow("file register") << QList<int>{38} << "WorkZlList" << "ZlRecnum" << true << "";
        QTest::newRow("file borrowing") << QList<int>{39} << "WorkZlChange_Values" << "Recnum" << true << "";
        QTest::newRow("certificate register") << QList<int>{41} << "WorkPapersList" << "ZlRecnum" << true << "";
        QTest::newRow("certificate borrowing") << QList<int>{42} << "WorkPapersCh_Values" << "Recnum" << true << "";
    }

    void printCounterTargets()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(bool, integerKey);
        QFETCH(QString, state);
        for (int kind : kinds) {
            const std::optional<PrintCounterTarget> target = PrintCounterTargetOf(kind);
            QVERIFY2(target.has_value(), qPrintable(QString::number(kind)));
            QCOMPARE(target->table, table);
            QCOMPARE(target->keyColumn, key);
            QCOMPARE(target->integerKey, integerKey);
            QCOMPARE(target->stateColumn, state);
            // Kind 16 shares its table and key with the journal rows; this flag alone makes it
            // count both sides of a transfer.
            QCOMPARE(target->wholeTransfer, kind == 16);
        }
    }

    void printCounterEveryKindRuns()
    {
        // Every kind's statement runs against its table; unused kinds do nothing.
        for (int kind = 0; kind <= 43; ++kind) {
            const bool used = PrintCounterTargetOf(kind).has_value();
            // Kinds 1, 2, 40 and 43 have no target. AddPrintCount still returns true for them, so
            // callers need not filter such kinds beforehand.
            QCOMPARE(used, !(kind == 1 || kind == 2 || kind == 40 || kind == 43));
            // The key 0 can be read both as an integer and as text, so the same call exercises the
            // statements for both key types.
            QVERIFY2(AddPrintCount(QStringLiteral("0"), kind), qPrintable(QString::number(kind)));
        }
    }

    // In PostgreSQL a failed statement makes all later ones in the transaction fail. That select 1
    // still answers shows that both errors were confined to the counter's own work.
    void printCounterFailureIsLoggedNotFatal()
    {
        Transaction tx(db());
        exec(QStringLiteral("alter table CarListInfo rename to CarListInfo_away"));
        // The first call fails because its table was renamed, the second because abc is no integer
        // key. Both return false and are expected to raise nothing further.
        QVERIFY(!AddPrintCount(QStringLiteral("A12345"), pcVehicleFile));
        QVERIFY(!AddPrintCount(QStringLiteral("abc"), pcJournalRow));
        // The surrounding save is still alive.
        QCOMPARE(value(QStringLiteral("select 1")).toInt(), 1);
        // PostgreSQL rolls back schema changes as well, so the table has its name again for the
        // other tests.
        tx.rollback();
        // The log is read after the rollback, so an entry must not vanish with the transaction in
        // which the failure happened.
        const QString log = errorLog();
        QVERIFY(log.contains(QStringLiteral("AddPrintCount")));
        QVERIFY(log.contains(QStringLiteral("A12345")));
    }

    void productionLog()
    {
        QVERIFY(AddProductionLog(42, QStringLiteral("建立生产单")));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select InputMan, PcName, SFlag, InputDate from MadeInfo_Log where ScRecNum = 42")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("U1"));
        // The log row must name the workstation as well as the user, and its date must be set
        // without the caller passing one.
        QCOMPARE(q.value(1).toString(), GetTerminalName());
        QCOMPARE(q.value(2).toInt(), 0);
        QVERIFY(!q.value(3).isNull());

        Transaction tx(db());
        // A text of 1200 characters is refused rather than cut, and the next line shows that the
        // transaction around it is still usable.
        QVERIFY(!AddProductionLog(43, QString(1200, QLatin1Char('x'))));
        QCOMPARE(value(QStringLiteral("select 1")).toInt(), 1);
        QVERIFY(errorLog().contains(QStringLiteral("AddProductionLog")));
    }

    void shippedAmounts()
    {
        exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) values "
                            "(1, 'D-G1', '石狮'), (2, 'D-G2', '铜像')"));
        // Both orders carry the number D1 and differ in their type, so the number alone does not
        // identify an order.
        exec(QStringLiteral("insert into OrderInOut (OrderRecnum, InOutNo, InOutType, StoreID) values "
                            "(501, 'D1', 1, 1), (502, 'D1', 0, 1)"));
        exec(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount) values "
                            "(501, 1, 10), (501, 2, 5), (502, 1, 10)"));
        QSqlError error;
        const auto shipped = [](int goods, const char* amount) {
            return ShippedLine{goods, QString(), *Decimal4::parse(QString::fromLatin1(amount))};
        };
        // Goods 1 appears twice in the list and its lines add up: 3.5 - 1 = 2.5. A negative line
        // takes back part of what was shipped.
        QVERIFY(AddShippedAmounts(db(), {shipped(1, "3.5"), shipped(2, "2"), shipped(1, "-1")}, QStringLiteral("D1"), 1,
                                  &error));
        QCOMPARE(value(QStringLiteral("select FHAmount from OrderInOutDetail where OrderRecnum = 501 and GoodsCode = 1")).toDouble(),
                 2.5);
        QCOMPARE(value(QStringLiteral("select FHAmount from OrderInOutDetail where OrderRecnum = 501 and GoodsCode = 2")).toDouble(),
                 2.0);
        // Order 502 has the same number and also holds goods 1, but its type is 0, so its amount
        // must remain null.
        QVERIFY(value(QStringLiteral("select FHAmount from OrderInOutDetail where OrderRecnum = 502")).isNull());
        // No such order: nothing to add.
        QVERIFY(AddShippedAmounts(db(), {shipped(1, "1")}, QStringLiteral("none"), 1, &error));
    }

    void dispatchStock()
    {
        exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, Style) values "
                            "(301, 'A1', '石雕', 'M1', 'S1'), (302, 'A2', '铜像', null, 'S2')"));
        exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID) values "
                            "(601, 'QR1', 0, 4, 1), (602, 'XS1', 16, 1, 1), (603, 'XS2', 16, 1, 1), "
                            "(604, 'DB1', 2, 0, 1)"));
        // The receipt brings in 5 of goods 301 and 1 of 302. XS1 asks for 3 and passes. XS2 asks
        // for 8 and fails, also because the 99 on the transfer row DB1 must not count as stock.
        exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount) values "
                            "(601, 301, '成品', 5), (601, 302, '成品', 1), "
                            "(602, 301, '成品', 3), (603, 301, '成品', 8), (603, 302, '成品', 1), "
                            "(604, 301, '成品', 99)"));
        // The text is filled beforehand to show that a passed check clears it.
        QString message = QStringLiteral("old");
        QVERIFY(CheckDispatchStock(db(), QStringLiteral("XS1"), message));
        QVERIFY(message.isEmpty());
        QVERIFY(CheckDispatchStock(db(), QStringLiteral("DB1"), message)); // in row of a transfer
        QVERIFY(message.isEmpty());
        // The call returns true although stock is short: the return value says that the check
        // could run, the message says what it found. Callers have to look at both.
        QVERIFY(CheckDispatchStock(db(), QStringLiteral("XS2"), message));
        // Only the short goods are named, by name, model and style joined together. Goods 302 is
        // not listed, because its 1 is covered by the 1 received.
        QCOMPARE(message, QStringLiteral("单号：XS2可派剩余库存不足商品（石雕M1S1），不能派单！"));
        QVERIFY(CheckInstallStock(db(), QStringLiteral("XS2"), message));
        QCOMPARE(message, QStringLiteral("单号：XS2可派剩余库存不足商品（石雕M1S1），不能派单！"));
    }

    // The expected text is empty for usable vouchers; otherwise the problems follow one another
    // without a separator. A used voucher reports only that, even if it has expired too, whereas
    // both date problems can appear together.
    void coupons_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("depart");
        QTest::addColumn<QString>("problems");
        QTest::newRow("usable") << "OK" << 1 << "";
        QTest::newRow("last day") << "LASTDAY" << 1 << "";
        QTest::newRow("used and expired") << "USEDEXP" << 1 << "已使用";
        QTest::newRow("not started and expired") << "NSEXP" << 1 << "未开始已过期";
        QTest::newRow("void") << "VOID" << 1 << "已作废";
        // SCOPED lists department 5 only, so 7 is refused. Vouchers without such a list, like OK,
        // are accepted in department 1 although 3 issued them.
        QTest::newRow("outside the departments") << "SCOPED" << 7 << "非本店使用范围";
        QTest::newRow("named department") << "SCOPED" << 5 << "";
        // The full-width comma separates codes just like the plain one, since it is what a Chinese
        // input method types.
        QTest::newRow("full-width comma") << "VOID，NSEXP" << 1 << "已作废未开始已过期";
        QTest::newRow("trailing comma") << "VOID," << 1 << "已作废";
        QTest::newRow("unknown code") << "MISSING" << 1 << "代金券MISSING不存在";
        QTest::newRow("blanks around codes") << " VOID , OK " << 1 << "已作废";
    }

    void coupons()
    {
        // This function runs once for each data row, but the vouchers may be inserted only once,
        // so they are created when the table is still empty.
        if (value(QStringLiteral("select count(*) from CashCouponInfo")).toInt() == 0) {
            exec(QStringLiteral(
                "insert into CashCouponInfo (DjCode, DepartID, DjFlag, BeginDate, EndDate) values "
                "('OK', 3, 0, current_date - 1, current_date + 10),"
                "('LASTDAY', 3, 0, current_date, current_date),"
                "('USEDEXP', 3, 1, current_date - 10, current_date - 5),"
                "('NSEXP', 3, 0, current_date + 2, current_date - 1),"
                "('VOID', 3, 2, null, null),"
                "('SCOPED', 3, 0, null, null)"));
            exec(QStringLiteral("insert into CashCouponDept (DjCode, DepartID) values ('SCOPED', 5)"));
        }
        QFETCH(QString, codes);
        QFETCH(int, depart);
        QFETCH(QString, problems);
        QString found = QStringLiteral("old");
        // Problems with a voucher are no failure of the call, so it returns true on every row, and
        // the text left over from before must be replaced.
        QVERIFY(CheckCoupons(db(), codes, depart, found));
        QCOMPARE(found, problems);
    }

    void markCouponsUsed()
    {
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, DepartID) values ('M1', 3), ('M2', 3)"));
        {
            Transaction tx(db());
            // Both vouchers are named in one text with a full-width comma, and each must receive
            // the receipt's code and department 7.
            QVERIFY(MarkCouponsUsed(db(), QStringLiteral("M1，M2"), QStringLiteral("SK00000001"), 7));
            QVERIFY(tx.commit());
        }
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select DjFlag, SyDanCode, SyDepartID, DepartID, SyDate from CashCouponInfo "
                                      "where DjCode in ('M1', 'M2')")));
        int rows = 0;
        while (q.next()) {
            ++rows;
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toString(), QStringLiteral("SK00000001"));
            QCOMPARE(q.value(2).toInt(), 7);
            QCOMPARE(q.value(3).toInt(), 3); // the issuing department stays
            QVERIFY(!q.value(4).isNull());
        }
        QCOMPARE(rows, 2);
        QString problems;
        // Checking and marking must agree: a voucher marked here is reported as used by the next
        // check.
        QVERIFY(CheckCoupons(db(), QStringLiteral("M1"), 7, problems));
        QCOMPARE(problems, QStringLiteral("已使用"));
    }

    void markCouponsUsedFailsIntoCaller()
    {
        exec(QStringLiteral("insert into CashCouponInfo (DjCode) values ('M3')"));
        QSqlError error;
        {
            Transaction tx(db());
            // The receipt code of 80 characters cannot be stored, which makes the marking fail.
            // Unlike the print counter, this failure is handed to the caller, who must give up the
            // whole save.
            QVERIFY(!MarkCouponsUsed(db(), QStringLiteral("M3"), QString(80, QLatin1Char('9')), 7, &error));
            QVERIFY(error.isValid());
        }
        QCOMPARE(value(QStringLiteral("select DjFlag from CashCouponInfo where DjCode = 'M3'")).toInt(), 0);
    }

    void markCouponsUsedTakesAVoucherOnce()
    {
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, DjFlag) values ('M4', 0), ('M5', 0), ('M6', 2)"));
        // Reads the three flags in code order as one text, so 1,0,2 means M4 used, M5 free and M6
        // void.
        const QString flags = QStringLiteral("select string_agg(DjFlag::text, ',' order by DjCode) from CashCouponInfo "
                                             "where DjCode in ('M4', 'M5', 'M6')");
        // Used at another workstation after the check: the second taker fails whole.
        {
            Transaction tx(db());
            QVERIFY(MarkCouponsUsed(db(), QStringLiteral("M4"), QStringLiteral("SK1"), 7));
            QVERIFY(tx.commit());
        }
        // Three lists that must fail: a free voucher together with a used one, the same voucher
        // named twice, and a void one. Each runs in a transaction that ends without a commit, so a
        // mark already set on M5 is undone.
        for (const QString& codes : {QStringLiteral("M5,M4"), QStringLiteral("M5,M5"), QStringLiteral("M6")}) {
            Transaction tx(db());
            QSqlError error;
            QVERIFY2(!MarkCouponsUsed(db(), codes, QStringLiteral("SK2"), 7, &error), qPrintable(codes));
            QVERIFY(error.isValid());
        }
        QCOMPARE(value(flags).toString(), QStringLiteral("1,0,2"));
        // The first receipt must keep the voucher; a later attempt may not overwrite its code with
        // SK2.
        QCOMPARE(value(QStringLiteral("select SyDanCode from CashCouponInfo where DjCode = 'M4'")).toString(),
                 QStringLiteral("SK1"));
        // A code without a voucher marks nothing and fails nothing.
        QVERIFY(MarkCouponsUsed(db(), QStringLiteral("M5,NOSUCH"), QStringLiteral("SK3"), 7));
        // M5 is still free after the failed attempts and is marked now, although the unknown code
        // stands beside it.
        QCOMPARE(value(flags).toString(), QStringLiteral("1,1,2"));
    }

    void numberingForm()
    {
        MessageRecorder messages;
        // The form must be on the heap because it deletes itself on closing. Neither the form nor
        // its grid may be used after close().
        auto* form = new TfrmXuhaoNo;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        auto* grid = form->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        // The numbers are shown for reading only; a double click or a key press must not open a
        // cell editor.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(form->model()->rowCount(), value(QStringLiteral("select count(*) from SetXuhaoNo")).toInt());
        QCOMPARE(form->model()->headerData(TfrmXuhaoNo::ColCurrNo, Qt::Horizontal).toString(), QStringLiteral("当前值"));
        QCOMPARE(form->model()->index(0, TfrmXuhaoNo::ColXuNo).data().toInt(), 1);
        // Striped like every grid; the counter column on light yellow.
        grid->clearSelection();
        // One picture is taken and all colours are read from it, so the compared cells come from
        // the same painting.
        const QImage picture = grid->viewport()->grab().toImage();
        const auto cellColor = [&](int row, int column) {
            const QRect rect = grid->visualRect(form->model()->index(row, column));
            // The pixel lies one step inside the cell's top left corner, where it is expected to
            // show the background and not the cell's text.
            return picture.pixelColor(rect.topLeft() + QPoint(1, 1));
        };
        // Rows 1 and 2 are neighbours and must differ in colour. The counter column in row 1 keeps
        // its yellow instead of taking the stripe.
        QCOMPARE(cellColor(1, TfrmXuhaoNo::ColXuNo), SkinColors().GridBrushColor);
        QCOMPARE(cellColor(2, TfrmXuhaoNo::ColXuNo), SkinColors().GridColor);
        QCOMPARE(cellColor(1, TfrmXuhaoNo::ColCurrNo), QColor(255, 255, 230));
        form->close();
        // Closing the form must leave exactly one entry in the system log, and the whole visit
        // must not have raised a message.
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '序号设置' and c_remarks = '退出序号设置'")).toInt(), 1);
        QVERIFY(messages.messages().isEmpty());
    }
};

VELMORA_TEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
