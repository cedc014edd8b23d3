// "未付款处理" and "约定付款" driven headless against the real database: the
// purchase kinds, a price change owing the other way, the payment state and
// the agreed dates.

#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouYukuan.h"
#include "shell/ShellTargets.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// Both form tests empty StoreGoodsInOut and insert their own documents by SQL before a form is
// opened, so the expected lists can be exact. They share one session, and with it the system
// parameters and the registered openers set up in initTestCase.
class TestCaigouYukuan : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase; db() dereferences it, so the helpers must not
    // run outside that span.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // Inserts a document and one goods line. Money travels as text and is cast to numeric in SQL,
    // so no floating point comes in. Without agreedInDays an invalid QVariant is bound as null,
    // and current_date plus null leaves NextSkDate null, which is how a document without an agreed
    // date is made.
    void addDocument(const QString& number, int kind, const QString& amount, const QString& paid,
                     const QVariant& agreedInDays = {})
    {
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ZDMan, DJMoneys, SYmoneys, InOutDate, NextSkDate) "
                                             "values (?, ?, 6, 1, 'ADMIN', cast(? as numeric), cast(? as numeric), "
                                             "localtimestamp, current_date + cast(? as integer)) "
                                             "returning InOutRecnum"),
                              {number, kind, amount, paid, agreedInDays})
                            .toInt();
        // The line is worth 1 x 50 whatever the header says; the unpaid money expected below
        // follows the header's DJMoneys and SYmoneys instead. A failing QVERIFY here leaves this
        // helper, not the test that called it.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                          "Amount, SalePrice) values (?, 1, '成品', 1, 50)"),
                     {key}));
    }
    // Collects one field from the grid and sorts it as text, so the tests don't depend on the
    // form's row order. Money sorts as text too: "-20.0000", "100.0000", "70.0000".
    static QStringList listed(TFrmPendingCheckList* form, const QString& field = QStringLiteral("InOutNo"))
    {
        QStringList values;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            values << m->value(r, m->fieldIndex(field)).toString();
        values.sort();
        return values;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        RegisterShellTargets();
        RegisterPurchasingTargets();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    // Receipts, returns and price changes with money unpaid; "未付款" keeps
    // those with nothing paid, "已付部分" adds nothing.
    void unpaidPurchases()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        addDocument(QStringLiteral("CG1"), 11, QStringLiteral("100"), QStringLiteral("0"));
        addDocument(QStringLiteral("CG2"), 11, QStringLiteral("100"), QStringLiteral("30"));
        addDocument(QStringLiteral("CG3"), 11, QStringLiteral("100"), QStringLiteral("100"));
        addDocument(QStringLiteral("TJ1"), 13, QStringLiteral("-20"), QStringLiteral("0"));
        // Has 100 unpaid like CG1, so its absence from the list can come only from its kind, 16.
        addDocument(QStringLiteral("XS1"), 16, QStringLiteral("100"), QStringLiteral("0"));
        auto form = std::make_unique<TFrmCaigouYukuan>();
        form->setOpenedFromOtherForm(true);
        form->show();
        QCOMPARE(form->BtnCheck->text(), QStringLiteral("立即付款"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("CG1"), QStringLiteral("CG2"), QStringLiteral("TJ1")}));
        // Unpaid is total less paid: CG2 gives 100 - 30 = 70. TJ1 stays at -20, so the list must
        // test for a balance that differs from zero, not for one above zero. CG3 gives 100 - 100 =
        // 0 and drops out.
        QCOMPARE(listed(form.get(), QStringLiteral("WKmoneys")),
                 (QStringList{QStringLiteral("-20.0000"), QStringLiteral("100.0000"), QStringLiteral("70.0000")}));
        auto* money = FormDriver::control<QComboBox>(form.get(), "cmbMoney");
        // CG2 drops out because 30 of it is paid; CG1 and TJ1 have nothing paid.
        money->setCurrentIndex(1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("CG1"), QStringLiteral("TJ1")}));
        // Index 2 brings back the three rows of the first query, the partly paid CG2 and the two
        // unpaid ones.
        money->setCurrentIndex(2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 3);
    }

    // Agreed payments due within parameter 14's days, queried when shown.
    void agreedPayments()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        // With a limit of 3 days, -7 is overdue and still listed, as the window has no lower end
        // here; 2 lies inside, 7 lies beyond it, and a null date never qualifies.
        addDocument(QStringLiteral("CG-late"), 11, QStringLiteral("100"), QStringLiteral("0"), -7);
        addDocument(QStringLiteral("CG-soon"), 12, QStringLiteral("-100"), QStringLiteral("0"), 2);
        addDocument(QStringLiteral("CG-later"), 11, QStringLiteral("100"), QStringLiteral("0"), 7);
        addDocument(QStringLiteral("CG-none"), 11, QStringLiteral("100"), QStringLiteral("0"));
        // Must be set before show(), because the form queries while opening and no query button is
        // clicked in this test.
        session->dm().SysParams[14] = 3;
        auto form = std::make_unique<TFrmCaigouYuYue>();
        form->setOpenedFromOtherForm(true);
        form->show();
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("CG-late"), QStringLiteral("CG-soon")}));
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmCaigouYukuan")));
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmCaigouYuYue")));
    }
};

VELMORA_TEST_MAIN(TestCaigouYukuan)
#include "tst_caigou_yukuan.moc"
