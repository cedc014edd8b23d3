#include "core/DocumentLines.h"
#include "sales/Registrations.h"
#include "sales/UntSellCheck.h"
#include "sales/UntSellFenPi.h"
#include "sales/UntSellUpdate.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "出库审核", the home member of the document check family: the look-up by
// number with its state and scopes, the read-only sales header, and the
// approval of sales documents and returns by the parameters.
class TestSellCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Created anew in init, so that last() and messages() speak of the running data row alone.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }
    int receiptsAsked = 0;

    // A check form with the receipt dialog stood in for (counted, closed
    // unsaved).
    std::unique_ptr<TFrmSellCheck> openForm(int key = 0)
    {
        // The unique_ptr owns the form, which lets a test ask isVisible() after approval has
        // closed it.
        std::unique_ptr<TFrmSellCheck> form(CreateSalesCheck(key));
        // An empty optional stands for a dialog left without saving. Approval still goes through
        // in that case, as receiptOnlyForWholeDocuments shows.
        form->setReceiptGatherer([this](int) {
            ++receiptsAsked;
            return std::optional<MoneyVoucherInput>();
        });
        form->show();
        return form;
    }
    // Takes the road of a user: an empty form, a typed number, then the query. Use openForm(key)
    // where the look-up by number would refuse the document.
    std::unique_ptr<TFrmSellCheck> find(const QString& number)
    {
        auto form = openForm();
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        return form;
    }
    // A document of goods 1 of that kind, flags and quantity at 50.
    int addDocument(const QString& number, int kind, int flags, const QString& amount,
                    const QString& maker = QStringLiteral("ADMIN"))
    {
        // DJMoneys is computed from the quantity, so header and line agree: amount -2 gives -100
        // for a return. The maker is stored in ZDMan, which matters once RightOwnOnly is set.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, DJMoneys, InOutDate, PrintDate) "
                                             "values (?, ?, ?, 1, 1, 'P01', ?, 50 * cast(? as numeric), "
                                             "localtimestamp, localtimestamp) returning InOutRecnum"),
                              {number, kind, flags, maker, amount})
                            .toInt();
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice) values (?, 1, '成品', cast(? as numeric), 50)"),
             {key, amount});
        return key;
    }
    // Reads the stored bits, not the form's state, so a test sees what was committed to the table.
    int flags(int key)
    {
        return value(db(), QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt();
    }
    int postings() { return value(db(), QStringLiteral("select count(*) from ClientYewu")).toInt(); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2)")));
        // Login, data module settings and registrations come before any form is built; the menu
        // test relies on the registered openers.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        receiptsAsked = 0;
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(db(), QStringLiteral("delete from z_sys_log")));
        // Tests set parameters 28, 30 and 34 for themselves. Clearing them before each row keeps
        // one case's choice from deciding the next.
        for (int p : {27, 28, 30, 31, 34})
            dm().SysParams[p] = 0;
        dm().SysParams[27] = 1;
        dm().SysParams[32] = 1;
    }
    void cleanup()
    {
        messages.reset();
        // Reset here and not at the end of numbersNotFound, because a failed comparison returns
        // early from the test function while cleanup() still runs.
        dm().RightOwnOnly = false;
    }
    void cleanupTestCase() { session.reset(); }

    void menuOpensTheEmptyForm()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("销售管理/出库审核"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesCheck")));
        item->trigger();
        auto* form = main.findChild<TFrmSellCheck*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("出库审核"));
        QCOMPARE(form->LblInOutNoCode->text(), QStringLiteral("销售单号 → "));
        QVERIFY(!form->isEditing());
        // isHidden() reports a widget's own hidden state, whatever its parents do. The check
        // button must be present but disabled, since no document is loaded yet.
        QVERIFY(!form->BtnCheck->isHidden() && !form->BtnCheck->isEnabled());
        for (QPushButton* b : {form->BtnAdd, form->BtnEdit, form->BtnSave, form->BtnPrint, form->BtnPrior})
            QVERIFY(b->isHidden());
        QVERIFY(form->BtnInOutNoCode->isEnabled());  // the sales document picker
        QVERIFY(form->Installation->tick->isHidden());
        QCOMPARE(form->LblReceMoneys->text(), QStringLiteral("实收金额"));
        // init has emptied the log, so an entry found here was written by this opening of the
        // form.
        QVERIFY(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '出库审核' "
                                           "and c_remarks = '进入出库审核'"))
                    .toInt()
                >= 1);
    }

    // Opened from the menu as a tab: "审核成功!" shows over the approved
    // state and the tab goes with the form at once; the ledger and the
    // balances follow the approved document.
    void dockedApprovalClosesItsTab()
    {
        // Parameter 28 = 1 posts to the ledger at approval, and 30 = 1 lets the sale pass although
        // no stock was received.
        dm().SysParams[28] = 1;
        dm().SysParams[30] = 1;
        const int key = addDocument(QStringLiteral("XD1"), 16, 3, QStringLiteral("2"));
        TFrmMain main;
        main.show();
        MainMenuAction(&main, QStringLiteral("销售管理/出库审核"))->trigger();
        // Closing the tab may destroy the form, and a QPointer then turns null instead of
        // dangling. The check after approval accepts either a deleted form or one that is closing.
        QPointer<TFrmSellCheck> form = main.findChild<TFrmSellCheck*>();
        QVERIFY(form);
        WorkArea* area = main.RzPageControl1;
        // The work area holds the form's parent widget, not the form. The index is fetched now
        // because the form may be gone when the sheet is examined later.
        const int tab = area->indexOf(form->parentWidget());
        QVERIFY(tab > 0 && !area->isSheetHidden(tab));
        form->InOutNoCode->setText(QStringLiteral("XD1"));
        form->BtnQueryClick();
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));
        QString stateUnderMessage;
        // The callback runs while the message is up, so it catches the state label at that moment.
        // Reading it after BtnCheckClick would be too late, as the form closes with the approval.
        messages->whileShown([&](const MessageRecorder::Message& m) {
            if (m.text == QStringLiteral("审核成功!") && form)
                stateUnderMessage = form->LblState->text();
        });
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(stateUnderMessage, QStringLiteral("单据状态：单据已审核"));
        QVERIFY(!form || form->isClosing());
        QVERIFY(area->isSheetHidden(tab));
        QVERIFY(area->currentIndex() != tab);

        QCOMPARE(flags(key), 7);
        // Twenty is 4 + 16, so the filter takes documents with bit 4 set and bit 16 clear: 7 & 20
        // = 4 matches, 23 & 20 = 20 does not. PostgreSQL applies & before =, so no parentheses are
        // needed.
        QCOMPARE(value(db(), QStringLiteral("select coalesce(sum(YwMoney), 0)::text from ClientYewu "
                                            "where DataType = '销售货款'"))
                     .toString(),
                 value(db(), QStringLiteral("select coalesce(sum(DJMoneys), 0)::text from StoreGoodsInOut "
                                            "where InOutType = 16 and InOutFlags & 20 = 4"))
                     .toString());
        QCOMPARE(rebuildDifferences(db()), 0);
    }

    void numbersNotFound_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("approved") << "XS1";
        QTest::newRow("superseded by a split") << "XS2";
        QTest::newRow("not printed") << "XS3";
        QTest::newRow("someone else's") << "XS4";
        QTest::newRow("unknown") << "XS9";
    }
    void numbersNotFound()
    {
        // All four documents exist in each row and the row only picks the number to type. Flags 7
        // carry the approval bit 4, 3 | 16 is 19, and 1 lacks the printed bit 2; XS9 is never
        // inserted.
        addDocument(QStringLiteral("XS1"), 16, 7, QStringLiteral("1"));
        addDocument(QStringLiteral("XS2"), 16, 3 | 16, QStringLiteral("1"));
        addDocument(QStringLiteral("XS3"), 16, 1, QStringLiteral("1"));
        addDocument(QStringLiteral("XS4"), 16, 3, QStringLiteral("1"), QStringLiteral("u2"));
        // XS4 has the same flags 3 as a document that can be found, so its maker u2 alone makes
        // the look-up fail.
        dm().RightOwnOnly = true;
        QFETCH(QString, number);
        auto form = find(number);
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在或已经审核！"));
        QCOMPARE(form->currentKey(), 0);
        QVERIFY(!form->BtnCheck->isEnabled());
    }

    // A number typed in any letter case finds its document on every check
    // road of the family: 出库审核, 特权修改 and 分批.
    void lowerCaseNumbers_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("typed");
        for (const char* road : {"check", "update", "split"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, lower case").arg(QLatin1String(road)))) << road << "xl1";
            // The blanks around the number check trimming along with letter case.
            QTest::newRow(qPrintable(QStringLiteral("%1, mixed case").arg(QLatin1String(road)))) << road << " xL1 ";
        }
    }
    void lowerCaseNumbers()
    {
        QFETCH(QString, road);
        QFETCH(QString, typed);
        const int key = addDocument(QStringLiteral("XL1"), 16, 3, QStringLiteral("1"));
        // A generic lambda, because the three forms are different types with the same member
        // names. A failed QCOMPARE inside it returns from the lambda only; the test is marked as
        // failed but runs on.
        const auto lookUp = [&](auto& form) {
            form.show();
            form.InOutNoCode->setText(typed);
            form.BtnQueryClick();
            QCOMPARE(form.currentKey(), key);
            QCOMPARE(form.EdtInOutNo->text(), QStringLiteral("XL1"));
        };
        if (road == QLatin1String("check")) {
            // The temporary unique_ptr lives until the end of the full expression, so the form
            // outlasts the call.
            lookUp(*openForm());
        } else if (road == QLatin1String("update")) {
            TFrmSellUpdate form;
            lookUp(form);
        } else {
            TFrmSellFenPi form;
            lookUp(form);
        }
        // A look-up that finds nothing reports a message, so an empty list confirms that none of
        // the roads complained.
        QVERIFY(messages->messages().isEmpty());
    }

    // Found: the header and lines shown read-only, "审核" enabled.
    void showsTheDocumentReadOnly()
    {
        const int key = addDocument(QStringLiteral("XT1"), 17, 3, QStringLiteral("-2"));
        auto form = find(QStringLiteral(" XT1 "));
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->EdtInOutNo->text(), QStringLiteral("XT1"));
        // The box itself was rewritten: the typed blanks are gone after the query.
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XT1"));
        QCOMPARE(form->CmbStore->selectedID(), 1);
        QCOMPARE(form->lines().count(), 1);
        QVERIFY(!form->CmbStore->isEnabled() && !form->CustomCode->isEnabled());
        QVERIFY(form->BtnCheck->isEnabled());
        QVERIFY(!form->hasUnsavedChanges());
    }

    // Approved: sales and returns, a return without stock test; the
    // posting only with parameter 28 = 1; the form closes.
    void approves_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("p28");
        QTest::addColumn<int>("posted");
        QTest::newRow("return without stock, posting at print") << 17 << "-2" << 0 << 0;
        QTest::newRow("return, posting at approval") << 17 << "-2" << 1 << 1;
        QTest::newRow("sale without stock, allowed") << 16 << "2" << 0 << 0;
    }
    void approves()
    {
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(int, p28);
        dm().SysParams[28] = p28;
        // The stock allowance is switched on for the sale only. The returns run with 0 and must
        // pass all the same.
        dm().SysParams[30] = kind == 16 ? 1 : 0;
        const int key = addDocument(QStringLiteral("XA1"), kind, 3, amount);
        auto form = openForm(key);
        QCOMPARE(form->currentKey(), key);
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // Approval adds bit 4 to the stored 3 and leaves the other bits alone.
        QCOMPARE(flags(key), 7);
        QTEST(postings(), "posted");
        QVERIFY(!form->isVisible());
        // Exactly one entry, naming the document number; a second one would mean that approval was
        // logged twice.
        QVERIFY(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '出库审核' "
                                           "and c_remarks = '审核出库审核号：XA1'"))
                    .toInt()
                == 1);
    }

    // Refused with nothing written and the form left open: approved at
    // another workstation after it was shown; a sale short of stock.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("approved meanwhile") << 17 << "该单已审核，不需再审核!";
        QTest::newRow("short of stock") << 16 << "商品编号/名称:S1/雕像1是负库不允许审核！";
    }
    void refusals()
    {
        QFETCH(int, kind);
        dm().SysParams[28] = 1;
        // The sale asks for 3 with nothing received, and parameter 30 is 0 from init, so it is
        // short of stock.
        const int key = addDocument(QStringLiteral("XR1"), kind, 3, kind == 16 ? QStringLiteral("3") : QStringLiteral("-3"));
        auto form = find(QStringLiteral("XR1"));
        QCOMPARE(form->currentKey(), key);
        // Approves the return behind the form's back. The form still shows the old state, so the
        // refusal has to come from reading the document again at approval.
        if (kind == 17)
            QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutFlags = 7 where InOutRecnum = ?"), {key}));
        form->BtnCheckClick();
        QTEST(messages->last().text, "message");
        // The sale keeps its 3; the 7 of the return comes from the update above and not from the
        // form.
        QCOMPARE(flags(key), kind == 16 ? 3 : 7);
        // Parameter 28 = 1 would have posted at approval, so zero rows show that the refusal left
        // the ledger alone.
        QCOMPARE(postings(), 0);
        QVERIFY(form->isVisible());
        QCOMPARE(form->currentKey(), key);
    }

    // Parameter 34 = 2: the receipt dialog for a whole document, not for a
    // split piece; the piece bit decides, never a "-" in the number.
    void receiptOnlyForWholeDocuments_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("asked");
        QTest::newRow("whole") << "XN1" << 3 << 1;
        // 3 | 64 = 67 marks the piece. The next row has a dash in its number but no bit 64, and
        // must be asked about like any whole document.
        QTest::newRow("split piece") << "XN1-1" << (3 | 64) << 0;
        QTest::newRow("whole, numbered with a dash") << "XN-0001" << 3 << 1;
    }
    void receiptOnlyForWholeDocuments()
    {
        dm().SysParams[34] = 2;
        dm().SysParams[30] = 1;
        QFETCH(QString, number);
        QFETCH(int, flags);
        const int key = addDocument(number, 16, flags, QStringLiteral("1"));
        auto form = find(number);
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // The fetched local named flags hides the method, hence the explicit this.
        QCOMPARE(this->flags(key), flags | 4);
        QTEST(receiptsAsked, "asked");
        QCOMPARE(postings(), 0);  // posted at print
        QCOMPARE(rebuildDifferences(db()), 0);
    }

    // A split source opened by its key (the query's "出库审核" with
    // 含分批原单): refused, nothing posted, no receipt asked for.
    void splitSourceRefused()
    {
        dm().SysParams[28] = 1;
        dm().SysParams[30] = 1;
        dm().SysParams[34] = 2;
        // 3 | 8 | 16 = 27. The look-up by number rejects a document with bit 16, so this case has
        // to open the form by key.
        const int key = addDocument(QStringLiteral("XP1"), 16, 3 | 8 | 16, QStringLiteral("1"));
        auto form = openForm(key);
        QCOMPARE(form->currentKey(), key);
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已分批，已由分批单代替，不能审核！"));
        QCOMPARE(flags(key), 3 | 8 | 16);
        QCOMPARE(postings(), 0);
        // Parameters 28 and 34 are set so that a posting and a receipt question would both follow
        // if approval got that far; both counts must stay at zero.
        QCOMPARE(receiptsAsked, 0);
        QVERIFY(form->isVisible());
        QCOMPARE(rebuildDifferences(db()), 0);
    }
};

VELMORA_TEST_MAIN(TestSellCheck)
#include "tst_sell_check.moc"
