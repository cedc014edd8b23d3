#include "core/DocumentLines.h"
#include "sales/Registrations.h"
#include "sales/UntSellTuiDan.h"
#include "sales/UntSellTuiDetail.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "销售退货单" and "销售退货明细" driven as a clerk drives them: a return
// filled from a printed sales document, the look-up's refusals, the
// clearing question and the quantity typed positive, stored negative.
class TestSellTuiDan : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }

    static std::unique_ptr<TFrmSellTuiDan> openForm()
    {
        auto form = std::make_unique<TFrmSellTuiDan>();
        form->show();
        return form;
    }
    // A sales document XS<n> with lines of 3 and 1 pieces at 50.
    int addSale(const QString& number, int flags, const QString& maker = QStringLiteral("ADMIN"))
    {
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, OldInOutNo, Invoice, ReceMoneys, InOutDate) "
                                             "values (?, 16, ?, 1, 1, 'P01', ?, 'XD9', 'FP1', 200, localtimestamp) "
                                             "returning InOutRecnum"),
                              {number, flags, maker})
                            .toInt();
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice, OldSalePrice, Discount) values (?, 1, '成品', 3, 50, 100, 0.5), "
                                  "(?, 2, '成品', 1, 50, 50, 1)"),
             {key, key});
        return key;
    }
    static QStringList amounts(const DocumentLines& lines)
    {
        QStringList out;
        for (int i = 0; i < lines.count(); ++i)
            out << lines.at(i).amount.toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        dm().SysParams[32] = 1;
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
    }
    void cleanup()
    {
        messages.reset();
        dm().RightOwnOnly = false;
    }
    void cleanupTestCase() { session.reset(); }

    void menuStartsANewReturn()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("销售管理/退货单"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesReturn")));
        item->trigger();
        auto* form = main.findChild<TFrmSellTuiDan*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("销售退货单"));
        QVERIFY(form->isEditing());
        QVERIFY(form->LblState->text().isEmpty() || form->LblState->text() == QStringLiteral("单据状态："));
        QVERIFY(form->BtnInOutNoCode->isEnabled());  // the sales document picker
        QVERIFY(form->findChild<QAction*>(QStringLiteral("ActBatchDiscount")) == nullptr);
    }

    // Filled from a printed sale: its header, its lines negated, a
    // negative total; the save writes the sale's number and a negative
    // refund.
    void fillsFromAPrintedSale()
    {
        addSale(QStringLiteral("XS1"), 3);
        auto form = openForm();
        form->InOutNoCode->setText(QStringLiteral(" XS1 "));
        form->BtnQueryClick();
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(amounts(form->lines()), (QStringList{QStringLiteral("-3.0000"), QStringLiteral("-1.0000")}));
        QCOMPARE(form->lines().totalMoneys().toString(), QStringLiteral("-200.0000"));
        QCOMPARE(form->CmbStore->selectedID(), 1);
        QCOMPARE(form->CmbClient->selectedID(), 1);
        QCOMPARE(form->OldInOutNo->text(), QStringLiteral("XD9"));
        QCOMPARE(form->Invoice->text(), QStringLiteral("FP1"));
        QVERIFY(form->ReceMoneys->text().isEmpty());
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XS1"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(value(db(), QStringLiteral("select DJMoneys::text || ' ' || ReceMoneys::text || ' ' || TuiInOutNo "
                                            "from StoreGoodsInOut where InOutType = 17"))
                     .toString(),
                 QStringLiteral("-200.0000 -200.0000 XS1"));
        // shown again, the return keeps the number it took back
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XS1"));
    }

    void numbersNotFound_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("not printed") << "XS2";
        QTest::newRow("unknown") << "XS9";
        QTest::newRow("someone else's") << "XS3";
    }
    void numbersNotFound()
    {
        addSale(QStringLiteral("XS2"), 1);
        addSale(QStringLiteral("XS3"), 3, QStringLiteral("u2"));
        dm().RightOwnOnly = true;
        auto form = openForm();
        QFETCH(QString, number);
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在！"));
        QCOMPARE(form->lines().count(), 0);
    }

    // No keeps the lines entered and adds the returned ones; Yes clears.
    void clearingQuestion()
    {
        addSale(QStringLiteral("XS4"), 7);
        auto form = openForm();
        DocumentLine typed;
        typed.goodsCode = 3;
        typed.amount = *Decimal4::parse(QStringLiteral("-2"));
        form->lines().appendLine(typed);
        form->InOutNoCode->setText(QStringLiteral("XS4"));
        messages->answerNext(IDNO);
        form->BtnQueryClick();
        QCOMPARE(messages->last().text, QStringLiteral("商品列表已录入数据是否清除，不清除将新增添加？"));
        QCOMPARE(amounts(form->lines()),
                 (QStringList{QStringLiteral("-2.0000"), QStringLiteral("-3.0000"), QStringLiteral("-1.0000")}));
        messages->answerNext(IDYES);
        form->BtnQueryClick();
        QCOMPARE(amounts(form->lines()), (QStringList{QStringLiteral("-3.0000"), QStringLiteral("-1.0000")}));
    }

    // The query's return command: a new return filled from the sale.
    void startsFromASale()
    {
        const int sale = addSale(QStringLiteral("XS5"), 3);
        std::unique_ptr<TFrmSellTuiDan> form(CreateSalesReturn(-1, 0, sale));
        form->show();
        QVERIFY(form->isEditing());
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XS5"));
        QCOMPARE(form->lines().count(), 2);
    }

    // Typed 2, stored -2, shown 2 again; a negative typed quantity is
    // refused, so no return line can add to the sold goods.
    void lineQuantityTypedPositive()
    {
        DocumentLines lines;
        {
            TFrmSellTuiDetail d(0, 1, QStringLiteral("成品"), lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("销售退货明细添加"));
            d.EdtGoodsCode->setText(QStringLiteral("S1"));
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("100.00"));
            d.EdtAmount->setText(QStringLiteral("-2"));
            d.BtnSaveCloseClick();
            QCOMPARE(messages->last().text, QStringLiteral("商品数量输入错误！"));
            QCOMPARE(lines.count(), 0);
            d.EdtAmount->setText(QStringLiteral("2"));
            d.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-2.0000"));
        QCOMPARE(lines.totalMoneys().toString(), QStringLiteral("-200.0000"));
        lines.setCurrentRow(0);
        TFrmSellTuiDetail edit(1, 1, QStringLiteral("成品"), lines);
        edit.show();
        QCOMPARE(edit.EdtAmount->text(), QStringLiteral("2.00"));
        edit.EdtAmount->setText(QStringLiteral("5"));
        edit.BtnSaveCloseClick();
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-5.0000"));
    }
};

VELMORA_TEST_MAIN(TestSellTuiDan)
#include "tst_sell_tui_dan.moc"
