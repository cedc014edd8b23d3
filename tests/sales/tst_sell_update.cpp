/*
 * Checks the correction of a stored sale in two ways: by calling SalesPrivilegedEdit::save
 * directly, and through the TFrmSellUpdate form that calls for it. Before each test row init()
 * rebuilds sale XS-1 with its lines, ledger row and receipts and puts its new key in `key`.
 * loaded() then gives a correction equal to that stored header, so a test changes just the fields
 * it is about. Results are read back from the database with SQL, and the words shown to the user
 * come from the message recorder. The session lasts for the whole run, while the recorder and the
 * sale are new for each row.
 */
#include "core/RecordVersion.h"
#include "sales/Registrations.h"
#include "sales/SalesPrivilegedEdit.h"
#include "sales/UntSellUpdate.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "销售特权修改": the correction of a sales document's header and line notes.
class TestSellUpdate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    // InOutRecnum of the current XS-1. The database generates it and init() overwrites it for each
    // row, so it must not be kept from one row to the next.
    int key = 0;
    // The returned QSqlDatabase is a handle to the session's connection, not a new connection, so
    // it works only while `session` is set.
    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }

    // A printed and approved sale XS-1 of store partner 1 with a receivable,
    // two receipts in the ledger and the journal, a delivery with its date
    // and the installation dispatched (128).
    SalesCorrection loaded()
    {
        // These values repeat what init() inserts, so the two must be changed together. A field
        // not set here, such as userName, keeps its default in SalesCorrection.
        SalesCorrection c;
        c.key = key;
        c.clientId = 1;
        c.sellMan = QStringLiteral("P1");
        c.delivery = true;
        c.deliveryDate = QStringLiteral("2026-05-01 10:00");
        // The received amount is text, which lets headerRules() pass a blank or "x" as a user
        // could type it.
        c.received = QStringLiteral("100");
        return c;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // A QVERIFY that fails in initTestCase() makes Qt skip the test functions, so the
        // database's own error text is given as the reason.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // Partner 3 is the one partnerMoves() changes to. "overriding system value" is what lets
        // PostgreSQL take a chosen id for an identity column that normally generates its own.
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                          "overriding system value values (3, 'MD2', '二号门店', 1)")));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王销售', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterSalesTargets();
    }
    void init()
    {
        // A new recorder for each row means messages->texts() holds only the messages of that row,
        // so tests can compare the whole list.
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(db(), QStringLiteral("delete from FinSyInfo")));
        // YewuFlag 129 is 128 + 1: the dispatched installation and the delivery wish.
        // headerRules() relies on both bits being set, because it expects the 1 to go and the 128
        // to stay.
        key = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                         "SellMan, YewuFlag, SonghuoDate, InOutDate, ReceMoneys) values ('XS-1', 16, 6, 1, 1, "
                                         "'P1', 129, '2026-05-01 10:00', localtimestamp, 100) returning InOutRecnum"))
                  .toInt();
        // The lines add up to 2 × 100.5 + 1 × 50 = 251, which differs from the 100 received, so
        // headerRules() can tell a stored total from the old amount. Note 'b' is on the second
        // line, the one the form test edits.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                          "SalePrice, Notes) values (?, 1, '成品', 2, 100.5, 'a'), (?, 2, '成品', 1, 50, 'b')"),
                     {key, key}));
        // The ledger row is tied to the sale by its number in DanCode, not by the key; the
        // receipts below use CarCode in the same way.
        QVERIFY(exec(db(), QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwMoney, DataType) values "
                                          "('XS-1', 1, 251, '销售货款')")));
        // Two receipts, so that a partner change has to reach more than one journal row.
        for (const char* receipt : {"SK1", "SK2"})
            QVERIFY(exec(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, ClientID, "
                                              "SumMoneys, CashMoney) values (?, 0, 12, 'XS-1', 1, 100, 100)"),
                         {QString::fromLatin1(receipt)}));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // A new partner takes the document's ledger row and both journal rows;
    // the same partner moves nothing.  The log row names both partners.
    void partnerMoves_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("log");
        QTest::newRow("changed") << 3 << "3,3,3" << "特权修改销售单号：XS-1 门店：一号门店→二号门店";
        // Saving the same partner still writes a log row, with the same name on both sides of the
        // arrow.
        QTest::newRow("kept") << 1 << "1,1,1" << "特权修改销售单号：XS-1 门店：一号门店→一号门店";
    }
    void partnerMoves()
    {
        QFETCH(int, client);
        SalesCorrection c = loaded();
        c.clientId = client;
        QVERIFY(SalesPrivilegedEdit::save(db(), c, QStringLiteral("ADMIN")).done());
        // "union all" keeps equal ids, so one ledger row and two receipts give three numbers,
        // "3,3,3". A plain union would fold them into one and hide how many rows there are. The
        // order needs no fixing, as the expected ids in a row are equal.
        QTEST(text(QStringLiteral("select string_agg(ClientID::text, ',') from (select ClientID from ClientYewu "
                                  "where DanCode = 'XS-1' union all select ClientID from FinSyInfo where CarCode = 'XS-1') x")),
              "rows");
        QTEST(text(QStringLiteral("select c_remarks from z_sys_log where c_menu = '销售特权修改' order by 1 desc limit 1")),
              "log");
        // The sale's own header must carry the chosen partner too, besides the rows tied to it by
        // number.
        QCOMPARE(text(QStringLiteral("select ClientID from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(), client);
    }

    // Only bits 1 and 2 follow the wishes; a date only with its wish and
    // when it is one; a blank or bad received amount stores the lines' total.
    void headerRules_data()
    {
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("stored");
        // Without the wish, 129 loses its 1 and becomes 128, and the date is emptied even though
        // the correction still carries a valid one.
        QTest::newRow("no delivery any more") << false << "2026-05-01 10:00" << "100" << "128||100.0000";
        // Month 13 is no date. The delivery bit stays, giving 129, but the stored date is emptied
        // and the earlier 2026-05-01 is not kept.
        QTest::newRow("a bad date") << true << "2026-13-01 10:00" << "100" << "129||100.0000";
        QTest::newRow("a new date") << true << "2026-06-02 09:30" << "80.5" << "129|2026-06-02 09:30|80.5000";
        // A single space counts as blank: the amount becomes the lines' total of 251, not zero and
        // not the earlier 100.
        QTest::newRow("blank received") << true << "2026-05-01 10:00" << " " << "129|2026-05-01 10:00|251.0000";
        QTest::newRow("received not a number") << true << "2026-05-01 10:00" << "x" << "129|2026-05-01 10:00|251.0000";
    }
    void headerRules()
    {
        QFETCH(bool, delivery);
        QFETCH(QString, date);
        QFETCH(QString, received);
        SalesCorrection c = loaded();
        c.delivery = delivery;
        c.deliveryDate = date;
        c.received = received;
        QVERIFY(SalesPrivilegedEdit::save(db(), c, QStringLiteral("ADMIN")).done());
        // In SQL, joining text with null gives null, so coalesce turns an empty date into ''.
        // Without it the whole result would be lost in the rows that expect no date.
        QTEST(text(QStringLiteral("select YewuFlag || '|' || coalesce(to_char(SonghuoDate, 'YYYY-MM-DD HH24:MI'), '') "
                                  "|| '|' || ReceMoneys from StoreGoodsInOut where InOutRecnum = ?"),
                   {key}),
              "stored");
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("sellMan");
        QTest::addColumn<int>("client");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("message");
        // Each row spoils one input and leaves the others valid, so the expected message can come
        // only from that input.
        QTest::newRow("no salesperson") << "" << 1 << true << "请选择销售人员!";
        QTest::newRow("no partner") << "P1" << 0 << true << "请选择门店!";
        QTest::newRow("no document") << "P1" << 1 << false << "该单号不存在！";
    }
    void refusals()
    {
        QFETCH(QString, sellMan);
        QFETCH(int, client);
        QFETCH(bool, known);
        SalesCorrection c = loaded();
        c.sellMan = sellMan;
        c.clientId = client;
        // init() leaves a single sale in the table, so a key 1000 higher belongs to no document.
        if (!known)
            c.key = key + 1000;
        const StepOutcome out = SalesPrivilegedEdit::save(db(), c, QStringLiteral("ADMIN"));
        QCOMPARE(out.status, StepOutcome::Refused);
        QTEST(out.message, "message");
        // Read with the real key, also in the row that saved under an unknown one: the existing
        // sale must keep its flag.
        QCOMPARE(text(QStringLiteral("select YewuFlag from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("129"));
    }

    // The form: the document by key with its fields open for correction, a
    // line note edited by a double click, "修改保存".
    void formSavesTheCorrection()
    {
        auto* form = new TFrmSellUpdate;
        // The unique_ptr below owns the form. If closing it also deleted it, the form would be
        // destroyed twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<TFrmSellUpdate> owner(form);
        form->setDocumentKey(key);
        form->show();
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->CmbClient->isEnabled() && form->EdtUserName->isEnabled() && form->BtnUpdateSave->isEnabled());
        // The store is shown but stays locked, unlike the partner and the user name.
        QVERIFY(!form->CmbStore->isEnabled());
        // The form must hand over the salesperson's code P1, not the name 王销售.
        QCOMPARE(form->correction().sellMan, QStringLiteral("P1"));
        // Stands in for asking the user, so no dialog waits for input. It returns the present note
        // with 改 added: "b" becomes "b改".
        form->setNoteAsker([](const QString& note) { return std::optional<QString>(note + QStringLiteral("改")); });
        // Row 1 is the second line, since rows count from 0. EditNoteClick() works on the current
        // row, so it has to be chosen first.
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
        form->EditNoteClick();
        form->EdtUserName->setText(QStringLiteral("张三"));
        form->UpdateSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("特权修改成功!")});
        // Ordering by MXRecNum makes the joined text predictable. The "a" in front shows that the
        // first line's note was left alone.
        QCOMPARE(text(QStringLiteral("select string_agg(Notes, ',' order by MXRecNum) from StoreGoodsInOutDetail "
                                     "where InOutRecnum = ?"),
                      {key}),
                 QStringLiteral("a,b改"));
        QCOMPARE(text(QStringLiteral("select UserName from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("张三"));
    }

    // Two persons called 王明, the incremental search off and on, wired as
    // the main window wires it: the shared name an input method commits is
    // refused with words and the correction keeps the stored salesperson;
    // the second 王明 picked or typed by his code is saved; a document of the
    // second 王明 corrected with his box untouched keeps him.
    void namesakeSalesperson_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("stored");  // the document's salesperson (艾华 is listed first)
        QTest::addColumn<QString>("how");     // committed, picked, typed; nothing: untouched
        QTest::addColumn<QString>("text");    // the name committed; the code picked or typed
        QTest::addColumn<QString>("saved");   // empty: refused
        for (int search : {0, 1}) {
            // SearchRow supplies the first column, `search`, itself, so only the four remaining
            // values follow here.
            SearchRow("王明 committed", search) << "W00" << "committed" << "王明" << "";
            SearchRow("second 王明 picked", search) << "W00" << "picked" << "W02" << "W02";
            SearchRow("second 王明 by his code", search) << "W00" << "typed" << "W02" << "W02";
            SearchRow("second 王明 stored, untouched", search) << "W02" << "" << "" << "W02";
        }
    }
    void namesakeSalesperson()
    {
        QFETCH(int, search);
        QFETCH(QString, stored);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        // Run before the insert as well as at the end, so people left by a row that stopped early
        // cannot clash with the new ones.
        const QString people = QStringLiteral("delete from DepartPeson where C_code in ('W00', 'W01', 'W02')");
        QVERIFY(exec(db(), people));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('W00', '艾华', 2), ('W01', '王明', 2), ('W02', '王明', 2)")));
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SellMan = ? where InOutRecnum = ?"), {stored, key}));
        // Set before the main window and the form are built, so both start with this row's search
        // setting.
        session->dm().SysParams[15] = search;
        TFrmMain main;  // wires the search into every skinned combo box
        auto* form = new TFrmSellUpdate;
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<TFrmSellUpdate> owner(form);
        form->setDocumentKey(key);
        form->show();
        // Qt gives a widget the keyboard focus only in the active window, so the form is activated
        // before setFocus().
        QApplication::setActiveWindow(form);
        ScopedComboBox* box = form->CmbSellMan;
        box->setFocus();
        // With the shown name selected, typed text replaces it instead of being added to it.
        box->lineEdit()->selectAll();
        if (how == QLatin1String("committed")) {
            FormDriver::commitTyped(box, text);
        } else if (how == QLatin1String("picked")) {
            // Looks the entry up by its code. The name 王明 fits both W01 and W02 and could not
            // single out the second.
            QVERIFY(FormDriver::pick(box, box->findData(text, ComboObjectRole)));
        } else if (how == QLatin1String("typed")) {
            QTest::keyClicks(box, text);
        }
        // Leaves the box as the Tab key would, before saving. The untouched row goes through this
        // too, and W02 must survive it although his name is shared.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        form->UpdateSaveClick();
        // `this->` is needed because the fetched column `text` hides the method of the same name.
        const QString sellMan = this->text(QStringLiteral("select SellMan from StoreGoodsInOut where InOutRecnum = ?"),
                                           {key});
        // A failed QCOMPARE leaves the function at once, so the result is read first and
        // everything is put back before the comparisons. The sale returns to P1 before the people
        // are deleted, so it never names a missing salesperson.
        owner.reset();
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SellMan = 'P1'")));
        QVERIFY(exec(db(), people));
        session->dm().SysParams[15] = 0;
        if (saved.isEmpty()) {
            // The shared name is refused first, and saving then finds no salesperson chosen. The
            // order of the two messages is part of the check.
            QCOMPARE(messages->texts(), (QStringList{QStringLiteral("有多名人员叫此名字，请输入人员编号或从列表中选择!"),
                                                     QStringLiteral("请选择销售人员!")}));
            QCOMPARE(sellMan, stored);
        } else {
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("特权修改成功!")});
            QCOMPARE(sellMan, saved);
        }
    }

    // Corrected at another workstation after the form showed it: this
    // form's correction is refused with the program's text and writes
    // nothing; the typed name stays.
    void correctedElsewhereStays()
    {
        auto* form = new TFrmSellUpdate;
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<TFrmSellUpdate> owner(form);
        // The form has to load the sale before the other save below; loaded afterwards, it would
        // already hold the newer state and there would be no conflict.
        form->setDocumentKey(key);
        form->show();
        {
            // A second named connection plays the other workstation. The inner block ends its
            // handle before removeDatabase(), which Qt requires to be called with no handle still
            // in use.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            SalesCorrection theirs = loaded();
            theirs.userName = QStringLiteral("他人改的");
            QVERIFY(SalesPrivilegedEdit::save(other, theirs, QStringLiteral("ADMIN")).done());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        form->EdtUserName->setText(QStringLiteral("张三"));
        form->UpdateSaveClick();
        QCOMPARE(messages->texts(), QStringList{RecordChangedText});
        QVERIFY(form->isVisible());
        QCOMPARE(form->EdtUserName->text(), QStringLiteral("张三"));
        // The other workstation's name must still be stored, which shows that the refused save
        // wrote nothing over it.
        QCOMPARE(text(QStringLiteral("select UserName from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("他人改的"));
    }

    // A split source is not found by its number; its pieces are.
    void lookUpLeavesSplitSourcesOut()
    {
        // Adds 8 and 16 to the usual 6, making 30, which marks XS-1 as a split source. The number
        // itself stays the same, so only the flags can keep it from being found.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutFlags = 6 | 8 | 16 where InOutRecnum = ?"), {key}));
        TFrmSellUpdate form;
        form.show();
        form.InOutNoCode->setText(QStringLiteral("XS-1"));
        form.BtnQueryClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单号不存在！")});
        // With no document loaded there is nothing to correct, so saving stays disabled.
        QVERIFY(!form.BtnUpdateSave->isEnabled());
    }
};

// The Q_OBJECT class is declared in a .cpp, so its generated moc code has to be included after it,
// as the next line does.
VELMORA_TEST_MAIN(TestSellUpdate)
#include "tst_sell_update.moc"
