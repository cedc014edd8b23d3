// The receipt, conversion and completion forms driven headless: checks and
// questions before the save, the order reloaded with the typed values kept,
// the entry routines' look-up, the completion's total and the menu items.

#include "production/CompletionForm.h"
#include "production/ReceiptForms.h"
#include "production/Registrations.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/platform/PdfTools.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "platform/report/ReportOutput.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// Each test starts from the same approved order SC001 for 10 pieces, 6 of them received, which
// init inserts anew. The expected quantities and messages all follow from these figures, so
// changing them there means working through every test again.
class TestReceiptForms : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests; init clears only orders and stock movements, so edits to partners or
    // staff stay in the database.
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    // Each printing test uses its own subfolder name here, because PdfTools::only expects a single
    // PDF in the folder it is given.
    QTemporaryDir pdfFolder;
    // The ScRecNum of SC001, different for each test because init inserts the row again.
    int order = 0;

    // Selects the entry bearing the code and returns false when the list has none. Callers wrap it
    // in QVERIFY, so a person missing from a combo fails there and not later as a puzzling
    // message.
    static bool choose(QComboBox* combo, const QString& code)
    {
        for (int i = 0; i < combo->count(); ++i)
            if (ComboItemCode(combo, i) == code) {
                combo->setCurrentIndex(i);
                return true;
            }
        return false;
    }
    // Gives the finished and half-finished quantities received as one string,
    // "finished|half-finished", with null read as 0.
    QString counters()
    {
        return session->text("select concat_ws('|', coalesce(SuccNumber, 0), coalesce(BanCengNumber, 0)) "
                             "from MadeInfoMaster where ScRecNum = ?",
                             {order});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // The forms offer staff according to UserClass: P3 is picked for receipts, P6 for the
        // completion and P2 for the costing.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P3', '库管员', 8), "
                              "('P6', '张师傅', 64), ('P2', '核算员', 4)"));
        // Both registrations run once, before menuItems builds the main window.
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
        // InOutFlags 6 makes the order approved; conversionAndEntryRoutine sets 2 to make it
        // unapproved. The count helper returns the first value of the result, here the new key.
        // BanCengNumber is left out and so starts without half-finished stock.
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                               "CheckMan, InOutDate, MadeGoodscode, MadeNumber, MadePrice, SuccNumber) values ('SC001', 0, "
                               "6, 1, 'P6', 'ADMIN', 'P6', localtimestamp, 1, 10, 12.5, 6) returning ScRecNum");
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The checks in their order, the question past the quantity made, and
    // the reload after a save.
    void receipt()
    {
        TFrmMadeChengpinIn form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.caption(), QStringLiteral("生产成品入库"));
        form.InOutNoCode->setText(QStringLiteral("SC001"));
        form.BtnQueryClick();
        QCOMPARE(form.orderKey(), order);
        // Still to receive: 10 ordered less 6 received.
        QCOMPARE(form.NoSuccNumber->text(), QStringLiteral("4"));
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择责任人！")});
        QVERIFY(choose(form.CMBSellMan2, QStringLiteral("P3")));
        form.Number->setText(QStringLiteral("abc"));
        // The recorder keeps adding up, so it is cleared before each step whose whole list of
        // messages is compared.
        messages->clear();
        form.ActionClick();
        // Text that is no number gets the same answer as a missing quantity.
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请输入入库数量！")});

        // 6 + 5 = 11 is more than the 10 ordered, which brings the question.
        form.Number->setText(QStringLiteral("5"));
        messages->clear();
        // The answer has to be queued first, since the question is asked and answered inside
        // ActionClick.
        messages->answerNext(IDNO);
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("已入库数量+本次入库数量已经超过生产数量是否继续入库?")});
        // Answering no abandons the save before anything is written.
        QCOMPARE(session->count("select count(*) from StoreGoodsInOut"), 0);

        form.Number->setText(QStringLiteral("4"));  // exactly the quantity made: no question
        form.Note->setText(QStringLiteral("第一批"));
        messages->clear();
        messages->answerNext(IDNO);  // no print
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("生产入库成功，是否打印入库单？")});
        QCOMPARE(counters(), QStringLiteral("10.0000|0"));
        // The reload brings the new total, 6 + 4 = 10, while the quantity, note and person typed
        // by the user stay as they were, as the next checks show.
        QCOMPARE(form.SuccNumber->text(), QStringLiteral("10"));
        QCOMPARE(form.Number->text(), QStringLiteral("4"));
        QCOMPARE(form.Note->text(), QStringLiteral("第一批"));
        QCOMPARE(ComboSelectedCode(form.CMBSellMan2), QStringLiteral("P3"));
        // A receipt is numbered after its order with a running suffix, so the first one is
        // SC001-1.
        QCOMPARE(session->text("select concat_ws('|', InOutNo, SellMan, Note) from StoreGoodsInOut"),
                 QStringLiteral("SC001-1|P3|第一批"));
    }

    // The printed receipt: the order's figures as they were before it, the
    // receipt's own values, a partner name with an apostrophe intact.
    void printedReceipt()
    {
        // The doubled quote is SQL escaping; the stored name is O'Neil with one apostrophe.
        QVERIFY(session->exec("update ClientInfo set ClientName = 'O''Neil 门店' where ClientID = 1"));
        // Needs no condition, because SC001 is the only order in the table.
        QVERIFY(session->exec("update MadeInfoMaster set ClientID = 1"));
        const QString pdf = pdfFolder.filePath(QStringLiteral("receipt"));
        TFrmMadeChengpinIn form;
        form.setOpenedFromOtherForm(true);
        form.setPrintOutput(PrintOutput{pdf});
        // Binds the order by key, as an opening form would, in place of typing the number and
        // querying.
        form.setOrderKey(order);
        form.show();
        QVERIFY(choose(form.CMBSellMan2, QStringLiteral("P3")));
        form.Number->setText(QStringLiteral("3"));
        form.ActionClick();  // yes to the print
        const QString text = PdfTools::text(PdfTools::only(pdf));
        for (const char* shown : {"生产入库单", "SC001-1", "O'Neil", "库管员", "已入库数"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), qPrintable(text));
        // received 6 before this receipt of 3: the print shows 6 (a quantity as
        // held), never 9
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
        // Whole words are compared, because a bare search for 6 or 9 would also hit digits inside
        // dates and numbers. A 9 would mean that the print read the order after the receipt was
        // added, 6 + 3.
        QVERIFY2(words.contains(QStringLiteral("6")) && !words.contains(QStringLiteral("9")), qPrintable(text));
    }

    // A template that cannot be rendered: the message, and the receipt stays saved.
    void renderErrorKeepsTheReceipt()
    {
        // A template saved under the report's name is taken for the print, so placing a broken one
        // here makes the rendering fail.
        const QString broken = ReportFolders::savePath(QStringLiteral("生产入库单"));
        QDir().mkpath(QFileInfo(broken).path());
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<report><band type=\"master\" height=\"5000\"><field value=\"NoSuchField\"/></band></report>");
        // Closing flushes the text to disk before the form reads the template.
        file.close();
        TFrmMadeChengpinIn form;
        form.setOpenedFromOtherForm(true);
        form.setPrintOutput(PrintOutput{pdfFolder.filePath(QStringLiteral("broken"))});
        form.setOrderKey(order);
        form.show();
        QVERIFY(choose(form.CMBSellMan2, QStringLiteral("P3")));
        form.Number->setText(QStringLiteral("1"));
        form.ActionClick();
        // Removed before the checks, since a failing check returns at once and would leave the
        // broken template to later prints of this report.
        QFile::remove(broken);
        QVERIFY(messages->texts().contains(QStringLiteral("打印出现错误，请检查原因！")));
        // The receipt is stored before the print is tried, so a print error does not undo it.
        QCOMPARE(session->count("select count(*) from StoreGoodsInOut"), 1);
    }

    // The conversion's and the completion's templates render too.
    void otherTemplates()
    {
        // Just enough half-finished stock for the conversion of 2 pieces below.
        QVERIFY(session->exec("update MadeInfoMaster set BanCengNumber = 2"));
        const QString conversionPdf = pdfFolder.filePath(QStringLiteral("conversion"));
        {
            // The block destroys the conversion form before the completion form opens on the same
            // order.
            TFrmMadeChangeIn form;
            form.setOpenedFromOtherForm(true);
            form.setPrintOutput(PrintOutput{conversionPdf});
            form.setOrderKey(order);
            form.show();
            QVERIFY(choose(form.CMBSellMan2, QStringLiteral("P3")));
            form.Number->setText(QStringLiteral("2"));
            form.ActionClick();
        }
        QVERIFY(PdfTools::text(PdfTools::only(conversionPdf)).contains(QStringLiteral("半成品转成品单")));
        const QString completionPdf = pdfFolder.filePath(QStringLiteral("completion"));
        TFrmMadeEndChengben form;
        form.setOpenedFromOtherForm(true);
        form.setPrintOutput(PrintOutput{completionPdf});
        form.setOrderKey(order);
        form.show();
        // No costing person is chosen here and the completion still goes through; only the
        // completing person is required.
        QVERIFY(choose(form.CMBSuccEndMan, QStringLiteral("P6")));
        form.SuccEndNote->setText(QStringLiteral("按期完工"));
        form.ActionClick();
        const QString text = PdfTools::text(PdfTools::only(completionPdf));
        QVERIFY2(text.contains(QStringLiteral("生产完工单")) && text.contains(QStringLiteral("按期完工")), qPrintable(text));
    }

    // The conversion's shortage; the entry routine's look-up.
    void conversionAndEntryRoutine()
    {
        TFrmMadeChangeIn form;
        form.setOpenedFromOtherForm(true);
        form.setOrderKey(order);
        form.show();
        QCOMPARE(form.orderKey(), order);
        QVERIFY(choose(form.CMBSellMan2, QStringLiteral("P3")));
        form.Number->setText(QStringLiteral("1"));
        form.ActionClick();
        // The order holds no half-finished pieces, so converting even 1 is refused.
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("已入半成品数量不足，请重新核对！")});

        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = 2"));
        messages->clear();
        TFrmMadeChengpinIn unapproved(QStringLiteral("半成品"));
        unapproved.setOpenedFromOtherForm(true);
        unapproved.setOrderKey(order);
        unapproved.show();
        // A failed look-up leaves the form bound to no order, although a key was set before it was
        // shown.
        QCOMPARE(unapproved.orderKey(), 0);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单号不存在或未审核！")});
    }

    // Runs a completion from the look-up to the stored costs, then shows that the order can't be
    // completed twice. Having only 6 of 10 pieces received neither blocks it nor raises a
    // question.
    void completion()
    {
        TFrmMadeEndChengben form;
        form.setOpenedFromOtherForm(true);
        form.show();
        form.InOutNoCode->setText(QStringLiteral("SC001"));
        form.BtnQueryClick();
        // The order stores the checker's code P6; the label shows the name.
        QCOMPARE(form.LblChecker->text(), QStringLiteral("审核：张师傅"));
        form.CostParts[0]->setText(QStringLiteral("100"));
        form.CostParts[1]->setText(QStringLiteral("20.5"));
        // The total follows the cost parts as they are set, without a button: 100 + 20.5 gives
        // 120.50 on the form, and 120.5000 once stored.
        QCOMPARE(form.CBMoneys->text(), QStringLiteral("120.50"));
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择完工人员！")});
        QVERIFY(choose(form.CMBSuccEndMan, QStringLiteral("P6")));
        QVERIFY(choose(form.CMBCBHSMan, QStringLiteral("P2")));
        messages->clear();
        messages->answerNext(IDNO);
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("生产完工处理成功，是否打印完工单？")});
        // After success the completion form closes, unlike the receipt form, which stays open for
        // the next batch.
        QVERIFY(form.isClosing());
        QCOMPARE(session->text("select concat_ws('|', SuccEndMan, CBHSMan, CBMoneys) from MadeInfoMaster"),
                 QStringLiteral("P6|P2|120.5000"));

        // A completed order is no longer found by the completion's query. The message covers
        // unknown, unapproved and already completed numbers alike.
        messages->clear();
        TFrmMadeEndChengben again;
        again.setOpenedFromOtherForm(true);
        again.show();
        again.InOutNoCode->setText(QStringLiteral("SC001"));
        again.BtnQueryClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单号不存在或未审核或已完工！")});
    }

    // Every step dialog finds an order by its number typed in another letter
    // case or with blanks around it.
    void numberInAnyCase_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("typed");
        const char* const names[] = {"receipt", "conversion", "completion"};
        // Two spellings for each of three dialogs make six rows; d is the value the switch in
        // numberInAnyCase turns into a form.
        for (int d = 0; d < 3; ++d) {
            QTest::addRow("%s, lower case", names[d]) << d << "sc001";
            QTest::addRow("%s, mixed case and blanks", names[d]) << d << " Sc001 ";
        }
    }
    void numberInAnyCase()
    {
        QFETCH(int, dialog);
        QFETCH(QString, typed);
        // The three dialogs are driven through their common base, which holds the number box, the
        // query and the order key.
        std::unique_ptr<TFrmOrderBoundDialog> form;
        switch (dialog) {
        case 0: form = std::make_unique<TFrmMadeChengpinIn>(); break;
        case 1: form = std::make_unique<TFrmMadeChangeIn>(); break;
        default: form = std::make_unique<TFrmMadeEndChengben>(); break;
        }
        form->setOpenedFromOtherForm(true);
        form->show();
        form->InOutNoCode->setText(typed);
        form->BtnQueryClick();
        QCOMPARE(messages->texts(), QStringList{});
        QCOMPARE(form->orderKey(), order);
        // The form shows the number as stored, not as typed.
        QCOMPARE(form->EdtInOutNo->text(), QStringLiteral("SC001"));
    }

    // Each step must be reachable from the main menu and enabled for the administrator whom init
    // logs in.
    void menuItems()
    {
        TFrmMain main;
        main.show();
        for (const char* path : {"生产管理/生产入库/半成品入库", "生产管理/生产入库/成品入库", "生产管理/生产入库/半成品转成品",
                                 "生产管理/完工及成本"}) {
            QAction* item = MainMenuAction(&main, QString::fromUtf8(path));
            // Naming the path in the failure tells which entry is missing or disabled; item is
            // tested first because a null pointer can't be asked.
            QVERIFY2(item && item->isEnabled(), path);
        }
    }
};

VELMORA_TEST_MAIN(TestReceiptForms)
#include "tst_receipt_forms.moc"
