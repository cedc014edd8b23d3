// "账务余额" and "账务统计" against the real database: the balance of each
// account over a period and the journal's statistics by grouping.

#include "accounts/UntShouFuSum.h"
#include "accounts/UntZhangwuYuE.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

class TestJournalReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    AccountsCompany company;

    // A journal row: direction (NULL: none), kind, date, amount on the cash
    // account or, with `bank`, the third bank part of 工商银行.
    void addRow(const QVariant& inout, int kind, const QString& date, int amount, bool bank = false,
                const QString& printed = {})
    {
        QVERIFY(session->exec(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, "
                                             "CashID, CashMoney, BankID3, BankMoney3, PrintDate) "
                                             "values ('J', ?, ?, ?::timestamp, ?, ?, ?, ?, ?, ?::timestamp)"),
                              {inout, kind, date, amount, bank ? QVariant() : QVariant(company.cash),
                               bank ? QVariant() : QVariant(amount), bank ? QVariant(company.bank) : QVariant(),
                               bank ? QVariant(amount) : QVariant(),
                               printed.isEmpty() ? QVariant() : QVariant(printed)}));
    }
    // The listed accounts as "code: 原始期初 上期发生额 上期累计 收款 付款 余额".
    static QStringList rows(const TFrmQueryList* form)
    {
        QStringList out;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            QStringList figures;
            for (const char* f : {"InitMoney", "SQInitMoney", "OldInitMoney", "SkMoney", "FkMoney", "Yue"})
                figures << QString::number(m->value(r, m->fieldIndex(QLatin1String(f))).toDouble());
            out << m->value(r, m->fieldIndex(QStringLiteral("KemuCode"))).toString() + QStringLiteral(": ")
                       + figures.join(u' ');
        }
        return out;
    }
    template <class T>
    std::unique_ptr<T> opened(QDate from, QDate to)
    {
        auto form = std::make_unique<T>();
        form->setOpenedFromOtherForm(true);
        form->show();
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->setDate(from);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(to);
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
        QVERIFY(session->exec("update CanshuInit set InitMoney = 1000 where KemuCode = 'XJ'"));
        QVERIFY(session->exec("update CanshuInit set InitMoney = 0 where KemuCode = 'JS'"));
        addRow(0, 100, QStringLiteral("2024-02-10 10:00"), 200);
        addRow(0, 100, QStringLiteral("2024-03-05 10:00"), 300, false, QStringLiteral("2024-03-06 08:00"));
        addRow(1, 11, QStringLiteral("2024-03-31 23:59"), 100);
        addRow(QVariant(QMetaType(QMetaType::Int)), 100, QStringLiteral("2024-04-02 10:00"), 40, true);
        addRow(1, 200, QStringLiteral("2024-04-10 10:00"), 15, true);
        addRow(0, 12, QStringLiteral("2024-10-01 10:00"), 7, true);
        addRow(0, 12, QStringLiteral("2024-02-01 10:00"), 3, true);
    }
    void cleanupTestCase() { session.reset(); }

    // March: the opening 1000, 200 before, 300 in and 100 out; the bank
    // without movement before or in March and 建设银行 without anything are
    // not listed.  April: a row without direction is a receipt.  By print
    // date only the printed row counts.
    void balances_data()
    {
        QTest::addColumn<int>("dateKind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("sums");
        QTest::newRow("March") << 0 << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                               << QStringList{QStringLiteral("GH: 0 3 3 0 0 3"), QStringLiteral("XJ: 1000 200 1200 300 100 1400")}
                               << QStringLiteral("上期累计：1203.00  收款金额：300.00  付款金额：100.00  余额：1403.00");
        QTest::newRow("April") << 0 << QDate(2024, 4, 1) << QDate(2024, 4, 30)
                               << QStringList{QStringLiteral("GH: 0 3 3 40 15 28"), QStringLiteral("XJ: 1000 400 1400 0 0 1400")}
                               << QStringLiteral("上期累计：1403.00  收款金额：40.00  付款金额：15.00  余额：1428.00");
        QTest::newRow("printed") << 2 << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                                 << QStringList{QStringLiteral("XJ: 1000 0 1000 300 0 1300")}
                                 << QStringLiteral("上期累计：1000.00  收款金额：300.00  付款金额：0.00  余额：1300.00");
    }
    void balances()
    {
        QFETCH(int, dateKind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        QFETCH(QString, sums);
        auto form = opened<TFrmZhangwuYuE>(from, to);
        FormDriver::control<QComboBox>(form.get(), "CBDate")->setCurrentIndex(dateKind);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get()), expected);
        QCOMPARE(form->StatusSums->text(), sums);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1条").arg(expected.size()));
    }

    // Receipts half an hour inside and outside each end of June, whatever
    // zone the server keeps: the one before counts as 上期发生额, the two
    // inside as 收款金额, the one after nowhere; the statistics of June
    // count the two inside.
    void periodEdges()
    {
        const QStringList times{QStringLiteral("2025-05-31 23:30"), QStringLiteral("2025-06-01 00:30"),
                                QStringLiteral("2025-06-30 23:30"), QStringLiteral("2025-07-01 00:30")};
        for (int i = 0; i < times.size(); ++i)
            addRow(0, 100, times[i], 1 << i);
        auto balance = opened<TFrmZhangwuYuE>(QDate(2025, 6, 1), QDate(2025, 6, 30));
        QVERIFY(FormDriver::click(balance.get(), "BtnQuery"));
        QCOMPARE(rows(balance.get()), (QStringList{QStringLiteral("GH: 0 35 35 0 0 35"),
                                                   QStringLiteral("XJ: 1000 401 1401 6 0 1407")}));
        auto statistics = opened<TFrmShouFuSum>(QDate(2025, 6, 1), QDate(2025, 6, 30));
        QVERIFY(FormDriver::click(statistics.get(), "BtnQuery"));
        const GridModel* m = statistics->DBGrid1->gridModel();
        QCOMPARE(m->recordCount(), 1);
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("SumDan"))).toInt(), 2);
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("YueSumMoneys"))).toDouble(), 6.0);
        QVERIFY(session->exec("delete from FinSyInfo where SyDate >= '2025-05-01'"));
    }

    // The 现金 box cleared lists the banks only; a cash and a bank account
    // both picked list nothing.
    void accountConditions()
    {
        auto form = opened<TFrmZhangwuYuE>(QDate(2024, 3, 1), QDate(2024, 3, 31));
        form->CBCash->setChecked(false);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(rows(form.get()), QStringList{QStringLiteral("GH: 0 3 3 0 0 3")});
        form->CBCash->setChecked(true);
        PickAccount(FormDriver::control<QLineEdit>(form.get(), "CashID"), company.cash);
        PickAccount(FormDriver::control<QLineEdit>(form.get(), "BankID"), company.bank);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
    }

    // An account typed into its box, 查询 clicked at once: its code, its
    // name or the picker's "code-name" reads that account as a pick does;
    // a text no account bears is refused with words, the box cleared, and
    // nothing is read.
    void typedAccount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("words");
        const QStringList cash{QStringLiteral("XJ: 1000 200 1200 300 100 1400")};
        QTest::newRow("name") << "现金" << cash << "";
        QTest::newRow("code, any case") << "xj" << cash << "";
        QTest::newRow("as the picker writes it") << "XJ-现金" << cash << "";
        QTest::newRow("no such account") << "零钱" << QStringList{} << "没有叫此名字的账户，请从列表中选择!";
        QTest::newRow("a bank in the cash box") << "工商银行" << QStringList{} << "没有叫此名字的账户，请从列表中选择!";
    }
    void typedAccount()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QFETCH(QString, words);
        MessageRecorder messages;
        auto form = opened<TFrmZhangwuYuE>(QDate(2024, 3, 1), QDate(2024, 3, 31));
        auto* box = FormDriver::control<QLineEdit>(form.get(), "CashID");
        box->setFocus();
        // as a keyboard or an input method hands the word over
        QKeyEvent word(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(box, &word);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        if (words.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList());
            QVERIFY(form->isQueried());
            QCOMPARE(rows(form.get()), expected);
        } else {
            QCOMPARE(messages.texts(), QStringList{words});
            QCOMPARE(box->text(), QString());
            QVERIFY2(!form->isQueried(), "the list was read");
        }
    }

    // By 年月 over a year: months in calendar order (October after
    // February), 笔数 and 收付差额 as receipts − payments; without grouping
    // one row of every selected row.
    void statistics()
    {
        auto form = opened<TFrmShouFuSum>(QDate(2024, 1, 1), QDate(2024, 12, 31));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const GridModel* m = form->DBGrid1->gridModel();
        QStringList months;
        for (int r = 0; r < m->recordCount(); ++r)
            months << m->value(r, m->fieldIndex(QStringLiteral("Lyear"))).toString() + QLatin1Char(' ')
                          + m->value(r, m->fieldIndex(QStringLiteral("SumDan"))).toString() + QLatin1Char(' ')
                          + QString::number(m->value(r, m->fieldIndex(QStringLiteral("YueSumMoneys"))).toDouble());
        QCOMPARE(months, (QStringList{QStringLiteral("2024年2月 2 203"), QStringLiteral("2024年3月 2 200"),
                                      QStringLiteral("2024年4月 2 -15"), QStringLiteral("2024年10月 1 7")}));
        QVERIFY(!form->DBGrid1->isColumnHidden(0));
        QVERIFY(form->DBGrid1->isColumnHidden(1));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:4"));

        form->CBBoxType->setCurrentIndex(2);
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(form->DBGrid1->isColumnHidden(0));
        QVERIFY(!form->DBGrid1->isColumnHidden(2));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 5);  // 其他收款, NULL (no direction), 采购付款, 账务转出, 销售收款

        QVERIFY(FormDriver::click(form.get(), "BtnClear"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("SumDan"))).toInt(), 7);
        QCOMPARE(form->StatusSums->text(),
                 QStringLiteral("金额:665.00  现金:600.00  银行:65.00  余额冲抵:0.00  代金券:0.00  其他:0.00"));
    }
};

VELMORA_TEST_MAIN(TestJournalReports)
#include "tst_journal_reports.moc"
