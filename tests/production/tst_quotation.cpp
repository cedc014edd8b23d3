/*
 * Drives the quotation dialog, the quotation list and the order record against a test database,
 * then checks the rows, the recorded messages and the number counter. One session lasts for the
 * whole run, while the message recorder and the quotation and order tables start fresh for each
 * test. The number series and the staff rows are not reset between tests, so a test that changes
 * the series puts it back, and counter checks compare with a value read beforehand. Dialog tests
 * start from a complete form and spoil one thing; list and deal tests insert their quotations by
 * SQL to fix the print state.
 */
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "platform/report/ReportOutput.h"
#include "production/ProductionOrderRecord.h"
#include "production/Registrations.h"
#include "production/UntMadeBaoPrice.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// Production quotations: the dialog's checks and its one row per
// quotation, the list's print, approval and state filter, and what the
// approval of citing orders writes.
class TestQuotation : public QObject
{
    Q_OBJECT

private:
    // Opened once in initTestCase and shared by the tests, so rows outside the two tables that
    // init empties carry over from one test to the next.
    std::unique_ptr<TestSession> session;
    // Replaced before each test, so messages->last() can't pick up a text from the test before.
    std::unique_ptr<MessageRecorder> messages;
    // Receives the printed PDFs and is deleted with the test object.
    QTemporaryDir pdfFolder;

    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Returns a new quotation, shown and valid in every checked field, so a test that spoils one
    // field knows which check must answer. No department is chosen here, yet the save must get
    // past that check; init sets the login department before each test.
    std::unique_ptr<TFrmMadeBaoPriceEdit> filledDialog()
    {
        auto d = std::make_unique<TFrmMadeBaoPriceEdit>();
        // Key 0 opens a new record, and false leaves it editable.
        d->openRecord(0, false);
        d->show();
        d->EdtGoodsCode->setText("S1");
        // setText does not move the focus, so the look-up done on leaving the box is called by
        // hand.
        d->GoodsCodeExit();
        d->EdtBaoPrice->setText("12.5");
        d->EdtBaoNumber->setText("10");
        d->EdtUserName->setText("林晓");
        ComboSelectCode(d->CmbPerson, "P6");
        return d;
    }
    // Inserts a quotation directly, without the dialog's checks or its numbering, and returns the
    // PriceID. With printed set, the flag, date, operator and print count agree with each other,
    // as after one real print.
    int addQuotation(const QString& number, bool printed)
    {
        // A case without else yields null, so an unprinted row has null in all three print
        // columns. The value list follows the placeholders: number, flag, then printed once for
        // each case.
        return session->value("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, DanDate, BaoPriceDate, BaoPrice, "
                              "BaoNumber, SellMan, InputMan, DanjuFlag, PrintDate, PrintMan, PrintNum) values (?, 1, "
                              "localtimestamp, localtimestamp, 12.5, 10, 'P6', 'ADMIN', ?, "
                              "case when ? then localtimestamp end, case when ? then 'ADMIN' end, "
                              "case when ? then 1 end) returning PriceID",
                              {number, printed ? 1 : 0, printed, printed, printed})
            .toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '销售部')"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '周琳', 2, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        // The report name passed in is ignored, so every report lands in the one temporary folder.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        // A fixed answer keeps the print tests from depending on the printers of the machine they
        // run on.
        ReportOutput::setPrinterCheck([] { return false; });
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = 1;
        // With both tables empty, the tests can compare absolute counts, such as 0 after a refused
        // save or 1 after two saves of one dialog.
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from MadeBaoPrice"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase()
    {
        // The check is set for the whole process, so it is handed back at the end of the run.
        ReportOutput::setPrinterCheck(nullptr);
        session.reset();
    }

    // The checks in order; a code that names no goods is refused too.
    void checks_data()
    {
        // Names the field that checks() empties or spoils; the other fields keep the values from
        // filledDialog.
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("goods") << "goods" << "请选择商品信息!";
        QTest::newRow("unknown goods code") << "unknown" << "请选择商品信息!";
        QTest::newRow("price") << "price" << "报价不能为空!";
        QTest::newRow("quantity") << "quantity" << "报价数量不能为空!";
        QTest::newRow("salesperson") << "person" << "请选择报价人员!";
        QTest::newRow("department") << "department" << "请选择部门!";
    }
    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        auto d = filledDialog();
        if (blank == "goods")
            d->EdtGoodsCode->clear();
        else if (blank == "unknown")
            d->EdtGoodsCode->setText("S99");
        else if (blank == "price")
            d->EdtBaoPrice->clear();
        else if (blank == "quantity")
            d->EdtBaoNumber->clear();
        else if (blank == "person")
            d->CmbPerson->setCurrentIndex(-1);
        else
            d->CmbDepart->setCurrentIndex(-1);
        d->BtnSaveRecord->click();
        // Only the last message is compared, so the test does not depend on anything said before
        // it.
        QCOMPARE(messages->texts().last(), message);
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from MadeBaoPrice"), 0);
    }

    // Saved, changed and saved again: one row with one number; the
    // salesperson is not preselected, a name typed that is no entry stores
    // the operator; without a series code the number is the key.
    void oneRowOneNumber_data()
    {
        QTest::addColumn<bool>("series");
        QTest::newRow("series 44") << true;
        QTest::newRow("no series code") << false;
    }
    void oneRowOneNumber()
    {
        QFETCH(bool, series);
        if (!series)
            QVERIFY(session->exec("delete from SetXuhaoNo where XuNo = 44"));
        // Used only in the series branch. The coalesce covers a null CurrNo, not the row deleted
        // just above.
        const int before = count("select coalesce(CurrNo, 0) from SetXuhaoNo where XuNo = 44");
        auto d = std::make_unique<TFrmMadeBaoPriceEdit>();
        d->openRecord(0, false);
        QCOMPARE(d->CmbPerson->currentIndex(), -1);
        d->show();
        d->EdtGoodsCode->setText("S2");
        // The goods box is filled without calling GoodsCodeExit, so the save itself has to resolve
        // S2 to goods 2.
        d->EdtBaoPrice->setText("12.5");
        d->EdtBaoNumber->setText("3");
        d->CmbPerson->setEditText("路人甲");
        // A zero date counts as no date: the row is expected to hold null in SuccDate.
        d->EdtSuccDate->setText("0000-00-00");
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->CmbPerson->currentText(), QStringLiteral("管理员"));
        const QString number = d->EdtNumber->text();
        // The dialog stays open after the first save, so this second save must update the same row
        // and draw no further number.
        d->EdtBaoPrice->setText("13");
        d->BtnSaveRecord->click();
        QCOMPARE(count("select count(*) from MadeBaoPrice"), 1);
        // One string compares all the columns at once: goods S2 is stored as 2, the price 13 with
        // four decimals, and the salesperson as the operator's code although the box shows the
        // name.
        QCOMPARE(text("select MadeBaoCode || '|' || GoodsCode::text || '|' || BaoPrice::text || '|' || SellMan || '|' || "
                      "coalesce(SuccDate::text, 'null') from MadeBaoPrice"),
                 number + QStringLiteral("|2|13.0000|ADMIN|null"));
        if (series) {
            // CurrNo is the next number to give out, so the one used is CurrNo - 1. With prefix BJ
            // and CurrNo now 8, the quotation bears BJ00000007.
            QCOMPARE(number, text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 44"));
            QCOMPARE(count("select CurrNo from SetXuhaoNo where XuNo = 44"), before + 1);
        } else {
            QCOMPARE(number, QString::number(d->key()));
            // Puts a series 44 back, starting at 1, because failedSaveKeepsTheDialog reads its
            // counter afterwards.
            QVERIFY(session->exec("insert into SetXuhaoNo (XuNo, XuName, Flag, CurrNo, MinNo, MaxNo, Qianzui) values "
                                  "(44, '报价单', 0, 1, 1, 99999999, 'BJ')"));
        }
    }

    // A failed save writes nothing and keeps the dialog with its values.
    void failedSaveKeepsTheDialog()
    {
        // The trigger refuses only the user name 'boom', so the failure comes from the database
        // after the dialog's own checks have passed.
        QVERIFY(session->exec("create or replace function refuse_quote() returns trigger language plpgsql as "
                              "$$ begin if new.UserName = 'boom' then raise exception 'refused'; end if; "
                              "return new; end $$"));
        QVERIFY(session->exec("create trigger refuse_quote before insert on MadeBaoPrice for each row "
                              "execute function refuse_quote()"));
        const int before = count("select CurrNo from SetXuhaoNo where XuNo = 44");
        auto d = filledDialog();
        d->EdtUserName->setText("boom");
        d->BtnSavePrint->click();
        QCOMPARE(messages->texts().last(), QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtBaoPrice->text(), QStringLiteral("12.5"));
        // The number box is empty again, so no number is shown that no row bears.
        QCOMPARE(d->EdtNumber->text(), QString());
        QCOMPARE(count("select count(*) from MadeBaoPrice"), 0);
        // Drawing the number and inserting the row succeed or fail together; otherwise each failed
        // save would leave a gap in the series.
        QCOMPARE(count("select CurrNo from SetXuhaoNo where XuNo = 44"), before);
        QVERIFY(session->exec("drop trigger refuse_quote on MadeBaoPrice"));
    }

    // 审核 waits for a print; approving twice is refused; "未打印" lists
    // only quotations without a print date.
    void listPrintApproveAndFilter()
    {
        addQuotation("BJ-A", false);
        addQuotation("BJ-B", true);
        TFrmMadeBaoPrice list;
        list.show();
        // Showing the list does not query it; rows appear only after QueryClick.
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        // Entry 3 is the state for unprinted quotations, and entry 0, used further down, lists
        // both.
        qobject_cast<QComboBox*>(list.Panel->control("CMBState"))->setCurrentIndex(3);
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 1);
        QCOMPARE(list.DBGrid1->gridModel()->value(0, list.DBGrid1->gridModel()->fieldIndex("MadeBaoCode")).toString(),
                 QStringLiteral("BJ-A"));
        QVERIFY(!list.BtnCheck->isEnabled());
        list.BtnPrintClick();
        // Printing stamps the print date and the list is read again under the same filter, so BJ-A
        // drops out of it.
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        qobject_cast<QComboBox*>(list.Panel->control("CMBState"))->setCurrentIndex(0);
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 2);
        QVERIFY(list.BtnCheck->isEnabled());
        list.BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // The test does not fix which of the two rows was current, so the approved one is found by
        // its check date.
        const int key = text("select PriceID::text from MadeBaoPrice where CheckDate is not null").toInt();
        // Approves through the book instead of the list, so the refusal is shown to come from the
        // record and not only from a disabled button.
        QCOMPARE(RegisterBook(session->dm().db(), QuotationTraits(), "ADMIN").approve(key).message,
                 QStringLiteral("该单已审核，不需再审核!"));
        // One log line for two attempts: the refused approval logs nothing.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '审核报价单号：BJ-%'"), 1);
        QVERIFY(Openers::isRegistered("TFrmMadeBaoPrice"));
        QVERIFY(Openers::isRegistered("ShowQuotationEdit"));
    }

    // Two approved orders of 3 and 2 pieces citing one quotation and goods.
    void approvedOrdersFillTheDeal()
    {
        addQuotation("BJ-D", true);
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P7', '张师傅', 64) "
                              "on conflict do nothing"));
        ProductionOrderRecord record(session->dm().db(), moProductionOrder, "ADMIN");
        for (const auto& [pieces, price] : {std::pair{3, 100}, std::pair{2, 120}}) {
            MadeOrder o;
            o.date = QDateTime::currentDateTime();
            o.storeId = 1;
            o.sellMan = "P7";
            o.goodsCode = 1;
            // Decimal4 counts in units of 1/Scale, so 3 pieces are 3 * Scale units. The cast comes
            // first so that the product is computed in 64 bits.
            o.madeNumber = Decimal4::fromUnits(qint64(pieces) * Decimal4::Scale);
            o.madePrice = Decimal4::fromUnits(qint64(price) * Decimal4::Scale);
            o.quotationNumber = "BJ-D";
            // The order matters: save leaves the new key in o, which print and approve then use,
            // and the approval follows the print.
            QVERIFY(record.save(o).done());
            QVERIFY(record.print(o.key, ProductionOrderRecord::Render{}).done());
            QVERIFY(record.approve(o.key).done());
        }
        // The quantity adds up, 3 + 2 = 5, while price and note follow the second order: 120, not
        // the average of 108, and only that order's number.
        QCOMPARE(text("select SuccNumber::text || '|' || SuccPrice::text || '|' || SuccNote from MadeBaoPrice "
                      "where MadeBaoCode = 'BJ-D'"),
                 QStringLiteral("5.0000|120.0000|生产单：") + text("select max(InOutNo) from MadeInfoMaster"));
    }
};

VELMORA_TEST_MAIN(TestQuotation)
#include "tst_quotation.moc"
