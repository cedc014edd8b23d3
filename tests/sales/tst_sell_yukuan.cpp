// "余款处理" and "约定收款" driven headless against the real database: which
// documents have money outstanding, split pieces and followed-up documents,
// and the agreed dates due within parameter 14's days.

#include "sales/Registrations.h"
#include "sales/UntSellYukuan.h"
#include "shell/ShellTargets.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// The list tests share one path: addDocument() writes a sale straight into the tables, openForm()
// shows a list, and listed() reads back the numbers it holds. Documents are cleared before each
// row, while the session and the registered targets last for the whole run.
class TestSellYukuan : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // A document of `kind` with one line per goods item, amount and received amount.
    int addDocument(const QString& number, int kind, int flags, const QString& amount, const QString& received,
                    const QList<int>& goods = {1})
    {
        // `amount` goes to DJMoneys and `received` to SYmoneys. They are bound as text, hence the
        // casts. The new key is returned so that a test can set dates on that document.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, DJMoneys, SYmoneys, InOutDate) "
                                             "values (?, ?, ?, 1, 1, 'P01', 'ADMIN', cast(? as numeric), "
                                             "cast(? as numeric), localtimestamp) returning InOutRecnum"),
                              {number, kind, flags, amount, received})
                            .toInt();
        // Each line is worth 50 whatever `amount` says, so the outstanding sum must come from the
        // header: XS1 has three lines worth 150 but counts as 100.
        for (int g : goods)
            exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice) values (?, ?, '成品', 1, 50)"),
                 {key, g});
        return key;
    }
    void setAgreed(int key, int daysFromToday)
    {
        // Days are counted from the database's current_date, not the test machine's clock. In
        // PostgreSQL a date plus an integer moves by that many days; negative numbers give an
        // overdue date.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set NextSkDate = current_date + cast(? as integer) "
                                          "where InOutRecnum = ?"),
                     {daysFromToday, key}));
    }
    // Gives one number for each grid row without removing repeats, so a document listed twice
    // would show up in the comparison.
    static QStringList listed(TFrmPendingCheckList* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        // Sorting frees the tests from the grid's own order. "+" sorts before "-", which is why
        // the expected lists put D+2 ahead of D-7.
        numbers.sort();
        return numbers;
    }
    // Shows the form before returning it. 约定收款 runs its query at that moment, so documents and
    // parameters must be in place before the call.
    template <class Form> std::unique_ptr<Form> openForm()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // opensFromMenu() depends on these registrations.
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    // Nothing until "查询"; then documents without a fully-received date
    // whose amount differs from the received amount, once each.
    void outstandingDocuments()
    {
        // Three lines must still give one row, with 100 - 40 = 60 outstanding.
        addDocument(QStringLiteral("XS1"), 16, 6, QStringLiteral("100"), QStringLiteral("40"), {1, 2, 3});
        addDocument(QStringLiteral("XS2"), 16, 6, QStringLiteral("100"), QStringLiteral("100"));  // settled, no date
        // Nothing has been received, yet the date set below is enough to keep XS3 off the list.
        const int dated = addDocument(QStringLiteral("XS3"), 16, 6, QStringLiteral("100"), QStringLiteral("0"));
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SYDate = localtimestamp where InOutRecnum = ?"),
                     {dated}));
        // -30 - 0 = -30. The rule is that the amounts differ, not that money is still to come in,
        // so a return is listed as well.
        addDocument(QStringLiteral("XT1"), 17, 6, QStringLiteral("-30"), QStringLiteral("0"));     // a return
        // Of a split sale only the source XS5 is listed; the piece, marked by 64, is left out
        // although its 50 is unpaid.
        addDocument(QStringLiteral("XS4"), 16, 6 | 64, QStringLiteral("50"), QStringLiteral("0"));  // split piece
        addDocument(QStringLiteral("XS5"), 16, 6 | 8 | 16 | 32, QStringLiteral("50"), QStringLiteral("0"));  // source
        addDocument(QStringLiteral("XS6"), 16, 6 | 32, QStringLiteral("50"), QStringLiteral("20"));  // followed up
        // 50 is outstanding here too, but type 1 does not belong on this list, which takes the
        // sales (16) and the return (17).
        addDocument(QStringLiteral("QT1"), 1, 6, QStringLiteral("50"), QStringLiteral("0"));        // other issue

        auto form = openForm<TFrmSellYukuan>();
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->isChecked());
        QCOMPARE(form->BtnCheck->text(), QStringLiteral("立即收款"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("XS1"), QStringLiteral("XS5"), QStringLiteral("XS6"),
                                                  QStringLiteral("XT1")}));
        // Counts documents, not lines: 4, although XS1 alone has three lines.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：4条"));
        const GridModel* m = form->DBGrid1->gridModel();
        // Rows are found by number because their order in the grid is not fixed. The list compared
        // above already proves that XS1 and XT1 are there.
        for (int r = 0; r < m->recordCount(); ++r) {
            const QString number = m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
            const double outstanding = m->value(r, m->fieldIndex(QStringLiteral("WKmoneys"))).toDouble();
            if (number == QStringLiteral("XS1"))
                QCOMPARE(outstanding, 60.0);
            if (number == QStringLiteral("XT1"))
                QCOMPARE(outstanding, -30.0);
        }

        // a partial receipt keeps the document with what is left; a full one drops it
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SYmoneys = 90 where InOutNo = 'XS1'")));
        // XS6 now has 50 of 50 received and a date as well, whereas XS1 still lacks 100 - 90 = 10
        // and has no date.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SYmoneys = 50, SYDate = localtimestamp "
                                          "where InOutNo = 'XS6'")));
        // The grid still holds the earlier result, so the query has to be run again to see the
        // changed amounts.
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()),
                 (QStringList{QStringLiteral("XS1"), QStringLiteral("XS5"), QStringLiteral("XT1")}));
    }

    void agreedDates_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QStringList>("expected");
        // With 3 days the limit is today + 3: D+2 falls inside it and D+7 does not. There is no
        // lower limit, so D-7 is listed although it is a week overdue.
        QTest::newRow("three days") << 3 << QStringList{QStringLiteral("D+0"), QStringLiteral("D+2"),
                                                        QStringLiteral("D-7")};
        // 0 still includes today itself, so D+0 stays and D+2 drops out.
        QTest::newRow("today only") << 0 << QStringList{QStringLiteral("D+0"), QStringLiteral("D-7")};
    }
    // Queried when shown: agreed dates due within the days of parameter 14,
    // overdue ones included; a document without an agreed date never.
    void agreedDates()
    {
        QFETCH(int, daysAhead);
        QFETCH(QStringList, expected);
        // The number names the distance in days: 2 gives "D+2", while -7 brings its own minus sign
        // and gives "D-7".
        for (int days : {-7, 0, 2, 7})
            setAgreed(addDocument(QStringLiteral("D%1%2").arg(days < 0 ? "" : "+").arg(days), 16, 6,
                                  QStringLiteral("100"), QStringLiteral("10")),
                      days);
        addDocument(QStringLiteral("none"), 16, 6, QStringLiteral("100"), QStringLiteral("10"));
        const int settled = addDocument(QStringLiteral("paid"), 16, 6, QStringLiteral("100"), QStringLiteral("10"));
        // Agreed for yesterday, so it would be listed as overdue if the date set below did not
        // settle it.
        setAgreed(settled, -1);
        // a receipt without a new date: settled by date although money is left
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SYDate = localtimestamp where InOutRecnum = ?"),
                     {settled}));
        session->dm().SysParams[14] = daysAhead;
        auto form = openForm<TFrmSellYuYue>();
        // No button is pressed; the rows come from the query made when the form was shown.
        QCOMPARE(listed(form.get()), expected);
    }

    // The one panel as each list has it: 约定收款 offers no 安装日期 and
    // calls its delivery filter 送货情况; 余款处理 keeps both.
    void panelOfEachList_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("installDate");
        QTest::addColumn<QString>("deliveryLabel");
        QTest::newRow("余款处理") << false << true << QStringLiteral("送货安装");
        QTest::newRow("约定收款") << true << false << QStringLiteral("送货情况");
    }
    void panelOfEachList()
    {
        QFETCH(bool, agreed);
        QFETCH(bool, installDate);
        QFETCH(QString, deliveryLabel);
        // Either form fits in this pointer to their common base, and deleting through it is sound
        // because QWidget's destructor is virtual.
        std::unique_ptr<TFrmPendingCheckList> form;
        if (agreed)
            form = openForm<TFrmSellYuYue>();
        else
            form = openForm<TFrmSellYukuan>();
        // Both date filters offer a choice of date kinds, and the two must agree on whether 安装日期
        // is among them.
        for (const char* name : {"CBDate", "CBDate2"}) {
            auto* kinds = qobject_cast<QComboBox*>(form->Panel->control(QLatin1String(name)));
            QVERIFY(kinds);
            // Checking the count besides the text shows that 安装日期 is the one difference: 7 kinds
            // with it, 6 without.
            QCOMPARE(kinds->count(), installDate ? 7 : 6);
            QCOMPARE(kinds->findText(QStringLiteral("安装日期")) >= 0, installDate);
        }
        QWidget* delivery = form->Panel->control(QStringLiteral("YewuFlag"));
        QVERIFY(delivery);
        // The caption is a separate label beside the filter, so it is looked up through their
        // shared parent.
        auto* label = delivery->parentWidget()->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), deliveryLabel);
    }

    // Both lists open from their menu targets.
    void opensFromMenu()
    {
        // Looks only at whether the names are registered; no form is built here.
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmSellYukuan")));
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmSellYuYue")));
    }
};

VELMORA_TEST_MAIN(TestSellYukuan)
#include "tst_sell_yukuan.moc"
