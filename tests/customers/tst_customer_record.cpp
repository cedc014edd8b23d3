/*
 * Drives the customer dialog through its own boxes and buttons against a test database, then
 * compares the messages shown, the state of the form and the rows in CustomInfo and CustomInfo_Xf.
 * One session serves the whole run; before every test function and data row the operator is set
 * back to ADMIN and the customer data is reset, so whole-table counts hold. A typical test adds a
 * customer, sets the rights if they matter, opens the dialog, and only then types, clicks or
 * changes the record over a second connection. That order matters, because the dialog compares a
 * save with what it loaded when it was opened or last refreshed.
 */
#include "core/RecordVersion.h"
#include "core/Transaction.h"
#include "customers/CustomerService.h"
#include "customers/MemberAccount.h"
#include "customers/UntCustomListEdit.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestCustomerRecord : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase; db(), value() and the login helpers dereference
    // it, so they can be used only between those two.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // An id of 0 opens the dialog for adding, any other id for that customer, and mode 1 only for
    // viewing. The dialog is shown because isVisible() of a button is false as long as its window
    // is hidden. The caller owns the dialog, which goes when the pointer leaves the test.
    static std::unique_ptr<TFrmCustomListEdit> openDialog(int id, int mode = 0)
    {
        auto d = std::make_unique<TFrmCustomListEdit>();
        d->setCustomer(id, mode);
        d->show();
        return d;
    }
    // Logs in first and replaces the rights afterwards, so that the test's list is the one in
    // force when the next dialog opens. Call it before openDialog().
    void loginWithRights(const QStringList& rights)
    {
        QVERIFY(session->loginAs(QStringLiteral("OPER1")));
        QStringList held;
        for (const QString& r : rights)
            held << QLatin1Char(',') + r + QLatin1Char(',');
        // Each right is stored between commas, so "300102" is held as ",300102,". The list is
        // replaced, not extended: a right the test does not name is not held.
        session->dm().UserRights = held;
    }
    // Another workstation tops the customer up meanwhile.
    void topUpElsewhere(int id, const QString& amount)
    {
        {
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            QVERIFY(other.isOpen());
            MemberChange topUp;
            topUp.customerId = id;
            // The parse result is dereferenced at once, so the amount has to be valid decimal text
            // such as "20".
            topUp.money = *Decimal4::parse(amount);
            QVERIFY(MemberAccount::book(other, topUp).booked());
        }
        // Has to stay outside the inner block: Qt wants every QSqlDatabase handle on a connection
        // gone before the connection is removed, and the brace above ends the life of "other". The
        // name is then free for the next call.
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
    }
    // The cast to text keeps the four stored decimals, so callers compare with "120.0000", while
    // the dialog's box shows the same balance as "120".
    QString balanceOf(int id)
    {
        return value(QStringLiteral("select DanMoneys::text from CustomInfo where CustomID = %1").arg(id)).toString();
    }
    // Counts only rows with the note of a balance corrected by hand, so a test that has also
    // booked a top-up through MemberAccount can still expect 0.
    int adjustments() { return value("select count(*) from CustomInfo_Xf where Notes = '手工调整'").toInt(); }
    // Types a complete new customer into an add dialog.
    static void typeNewCustomer(TFrmCustomListEdit* d, const QString& code)
    {
        // Fills the five fields that checksInOrder shows to be required; without one of them the
        // save is refused. The driver finds boxes by names such as "EdtCustomName", while the
        // tests read the same box back through the member EdtName. Index 0 needs both lists to
        // hold at least one entry.
        FormDriver::setText(d, "EdtCustomCode", code);
        FormDriver::setText(d, "EdtCustomName", QStringLiteral("新客户"));
        FormDriver::setText(d, "EdtCustomTel", QStringLiteral("13900000000"));
        d->CmbType->setCurrentIndex(0);
        d->CmbDepart->setCurrentIndex(0);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // Checked before anything uses the connection, and with the database's own error text; a
        // failure in initTestCase keeps the test functions from running.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Added once for the whole run; loginWithRights() depends on this operator being there in
        // every later test.
        QVERIFY(session->addOperator(QStringLiteral("OPER1"), QStringLiteral("操作员一"), QStringLiteral("x")));
    }
    // Releases the session while the test run is still active rather than when the test object is
    // destroyed.
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Undoes the login of a test that used loginWithRights(), so a test that sets no rights
        // runs as ADMIN.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(CustomerFixture::reset(db()));
    }

    void captionsAndButtonsByModeAndRight()
    {
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R001"));
        auto added = openDialog(0);
        QCOMPARE(added->windowTitle(), QStringLiteral("客户基础信息添加"));
        QVERIFY(added->BtnSave->isVisible() && added->BtnSave->isEnabled());
        auto viewed = openDialog(id, 1);
        QCOMPARE(viewed->windowTitle(), QStringLiteral("客户基础信息(查看信息)"));
        // Viewing hides the save buttons, whereas a missing right, tested below, disables BtnSave.
        QVERIFY(!viewed->BtnSave->isVisible() && !viewed->BtnSaveNew->isVisible() && !viewed->BtnSaveClose->isVisible());
        QVERIFY(!viewed->BtnPicture->isVisible());
        QCOMPARE(viewed->EdtCode->text(), QStringLiteral("R001"));
        auto modified = openDialog(id);
        QCOMPARE(modified->windowTitle(), QStringLiteral("客户基础信息修改"));

        // The dialogs above were opened as ADMIN; only the one opened after this login is judged
        // by the empty list of rights.
        loginWithRights({});
        auto denied = openDialog(id);
        QCOMPARE(denied->windowTitle(), QStringLiteral("客户基础信息(无权限修改)"));
        QVERIFY(!denied->BtnSave->isEnabled());
        QVERIFY(!denied->BtnPicture->isVisible());
    }

    void fieldLocks_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("codeEditable");
        QTest::addColumn<bool>("balancesEditable");
        QTest::addColumn<bool>("pictures");
        // Every row for an existing customer holds 300102, because without it the dialog refuses
        // changes altogether. The next three rows each add one right and expect exactly one more
        // lock to open.
        QTest::newRow("modify only") << QStringList{"300102"} << false << false << false << false;
        QTest::newRow("balances") << QStringList{"300102", "300104"} << false << false << true << false;
        QTest::newRow("code") << QStringList{"300102", "300105"} << false << true << false << false;
        QTest::newRow("pictures") << QStringList{"300102", "300107"} << false << false << false << true;
        // Adding needs none of these rights for the code and the balances, since nothing stored is
        // being altered. Pictures stay off.
        QTest::newRow("new customer") << QStringList{} << true << true << true << false;
    }
    void fieldLocks()
    {
        QFETCH(QStringList, rights);
        QFETCH(bool, adding);
        QFETCH(bool, codeEditable);
        QFETCH(bool, balancesEditable);
        QFETCH(bool, pictures);
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R002"), QStringLiteral("100"));
        loginWithRights(rights);
        auto d = openDialog(adding ? 0 : id);
        QCOMPARE(!d->EdtCode->isReadOnly(), codeEditable);
        // The discount, points and money boxes are locked and unlocked together, so one expected
        // value covers all five.
        for (QLineEdit* e : {d->EdtDisCount, d->EdtInitJifen, d->EdtDanJifen, d->EdtInitMoneys, d->EdtDanMoneys})
            QCOMPARE(!e->isReadOnly(), balancesEditable);
        QCOMPARE(d->BtnPicture->isEnabled(), pictures);
        // The name depends on none of the extra rights and is open in every row.
        QVERIFY(!d->EdtName->isReadOnly());
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row spoils one field of an otherwise valid customer, so the message can come only
        // from that field's check. Spaces alone count as blank, as this row and the phone row
        // show.
        QTest::newRow("blank code") << "EdtCustomCode" << " " << "客户编号不能为空!";
        // R004 belongs to the second customer; typing "r004" must still be found as a duplicate,
        // so the comparison ignores case.
        QTest::newRow("other's code, other case") << "EdtCustomCode" << "r004" << "客户编号重复!";
        QTest::newRow("blank name") << "EdtCustomName" << "" << "客户名称不能为空!";
        QTest::newRow("no type") << "CmbType" << "" << "客户类型不能为空!";
        QTest::newRow("blank phone") << "EdtCustomTel" << "  " << "客户电话不能为空!";
        QTest::newRow("no department") << "CmbDepart" << "" << "部门不能为空!";
        // The customer's own record must not count as the duplicate, otherwise no existing
        // customer could be saved.
        QTest::newRow("own code kept") << "EdtCustomCode" << "R003" << "保存成功!";
    }
    void checksInOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R003"));
        CustomerFixture::addCustomer(*session, QStringLiteral("R004"));
        auto d = openDialog(id);
        // The lookup gives null when the field is not a combo box, which sends the line edits to
        // the other branch. Index -1 leaves nothing selected, so the text column is unused for
        // combo rows.
        if (auto* combo = FormDriver::control<QComboBox>(d.get(), field))
            combo->setCurrentIndex(-1);
        else
            FormDriver::setText(d.get(), field, text);
        // Changed in every row as a marker: finding this address in the table afterwards tells
        // whether the save wrote anything.
        FormDriver::setText(d.get(), "EdtCustomAdder", QStringLiteral("新地址"));
        MessageRecorder rec;
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        // Comparing the whole list also proves that no second message followed the first.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        const bool saved = message == QStringLiteral("保存成功!");
        QCOMPARE(value(QStringLiteral("select count(*) from CustomInfo where CustomAdder = '新地址'")).toInt(),
                 saved ? 1 : 0);
        // Holds for the refused rows and for the saved one, which typed the same code again.
        QCOMPARE(value(QStringLiteral("select CustomCode::text from CustomInfo where CustomID = %1").arg(id)).toString(),
                 QStringLiteral("R003"));
        // A refused save must leave the form as typed and not load the record again.
        if (!saved)
            QCOMPARE(d->textEdit(QStringLiteral("CustomAdder"))->text(), QStringLiteral("新地址"));
    }

    void nullRulesAndTextsKeptIntact()
    {
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R005"), QStringLiteral("100"));
        // Written straight to the table to get values the dialog has to cope with: a birth date
        // below its limit, an opening balance to be cleared, and a sex missing from its list.
        CustomerFixture::exec(db(), QStringLiteral("update CustomInfo set BirthDate = '1900-01-01', InitMoneys = 8, "
                                                   "CustomSex = '未知' where CustomID = %1")
                                        .arg(id));
        auto d = openDialog(id);
        // a stored date before 1901-01-02 shows empty
        QVERIFY(d->DateBirth->isNull());
        QCOMPARE(d->EdtDanMoneys->text(), QStringLiteral("100"));
        // An emptied balance box has to be stored as NULL, not as 0; the query after the save
        // checks both boxes.
        d->EdtDanMoneys->clear();
        d->EdtInitMoneys->clear();
        // The apostrophe would end a string literal early if the text were pasted into the SQL.
        const QString name = QStringLiteral("O'Brien 李");
        // Exactly the 200 characters allowed. The limit counts characters, not bytes: in UTF-8
        // this text takes 600 bytes. With the five characters added below it has 205 and is
        // refused.
        const QString address = QString(200, QChar(u'路'));
        FormDriver::setText(d.get(), "EdtCustomName", name);
        // more than the column holds, put in as an import would: refused
        // naming the box, nothing written
        FormDriver::setText(d.get(), "EdtCustomAdder", address + QStringLiteral("多出来的字"));
        MessageRecorder rec;
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("客户地址最多200个字符！")});
        // The new name was valid, yet it is not stored either: a refusal for one box stops the
        // whole record.
        QCOMPARE(value(QStringLiteral("select CustomName from CustomInfo where CustomID = %1").arg(id)).toString(),
                 QStringLiteral("客户R005"));
        FormDriver::setText(d.get(), "EdtCustomAdder", address);
        rec.clear();
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select BirthDate, DanMoneys, InitMoneys, CustomName, CustomAdder, CustomSex "
                                      "from CustomInfo where CustomID = %1")
                           .arg(id)));
        QVERIFY(q.next());
        // The stored 1900-01-01 was shown as empty, so saving writes NULL in its place.
        QVERIFY(q.value(0).isNull());
        QVERIFY(q.value(1).isNull());
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3).toString(), name);
        QCOMPARE(q.value(4).toString(), address);
        // a sex the list does not offer stays as stored
        QCOMPARE(q.value(5).toString(), QStringLiteral("未知"));
        // clearing the balance is booked: from 100 to nothing
        QCOMPARE(value("select OldCzMoneys::text || '/' || CzMoneys::text || '/' || Notes from CustomInfo_Xf").toString(),
                 QStringLiteral("100.0000/-100.0000/手工调整"));
    }

    void manualBalanceChangeIsBooked()
    {
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R006"), QStringLiteral("100"),
                                                    QStringLiteral("10"));
        auto d = openDialog(id);
        MessageRecorder rec;
        // a save that leaves the balances alone books nothing
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(value("select count(*) from CustomInfo_Xf").toInt(), 0);
        // Typing 150 over 100 must be booked as the old balance 100.0000 and the difference
        // 50.0000, not as the new total.
        FormDriver::setText(d.get(), "EdtDanMoneys", QStringLiteral("150"));
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        // The recorder goes on collecting until clear() is called, so the texts of both saves are
        // in the list.
        QCOMPARE(rec.texts(), (QStringList{"保存成功!", "保存成功!"}));
        // The query below needs its coalesce: in SQL, joining a NULL with || makes the whole text
        // NULL, and the unchanged points are NULL.
        QCOMPARE(value("select count(*) from CustomInfo_Xf").toInt(), 1);
        // the points nobody changed are not booked: NULL, not 0
        QCOMPARE(value("select XFtype || '/' || OldCzMoneys::text || '/' || CzMoneys::text || '/' || "
                       "coalesce(Jifen::text, '-') || '/' || Notes from CustomInfo_Xf")
                     .toString(),
                 QStringLiteral("1/100.0000/50.0000/-/手工调整"));
        QCOMPARE(value(QStringLiteral("select DanMoneys::text from CustomInfo where CustomID = %1").arg(id)).toString(),
                 QStringLiteral("150.0000"));
        // saved again unchanged: no second row
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        // The first save must have made 150 the new basis. Compared with the 100 loaded at
        // opening, this save would book another 50.
        QCOMPARE(value("select count(*) from CustomInfo_Xf").toInt(), 1);
    }

    void staleBalanceIsNotOverwritten()
    {
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R007"), QStringLiteral("100"));
        auto d = openDialog(id);
        // Done after the dialog has loaded 100, so the stored 120 and the dialog's basis now
        // differ.
        topUpElsewhere(id, QStringLiteral("20"));

        FormDriver::setText(d.get(), "EdtDanMoneys", QStringLiteral("150"));
        FormDriver::setText(d.get(), "EdtCustomName", QStringLiteral("改名"));
        MessageRecorder rec;
        // Save and close is used to show that a refusal also keeps the window open.
        QVERIFY(FormDriver::click(d.get(), "BtnSaveClose"));
        QCOMPARE(rec.texts(), QStringList{Customers::StaleBalanceMessage()});
        QVERIFY(d->isVisible());
        // the balance as it stands now is shown at once, the rest as typed
        QCOMPARE(d->EdtDanMoneys->text(), QStringLiteral("120"));
        QCOMPARE(d->EdtName->text(), QStringLiteral("改名"));
        QCOMPARE(value(QStringLiteral("select DanMoneys::text || '/' || CustomName from CustomInfo where CustomID = %1")
                           .arg(id))
                     .toString(),
                 QStringLiteral("120.0000/客户R007"));
        // Counts the adjustments alone, as the top-up above was booked as well.
        QCOMPARE(adjustments(), 0);

        // saved again as shown: the name change alone, the top-up kept
        rec.clear();
        // The refusal has replaced the typed 150 with 120 and made that the basis, so the box now
        // counts as unchanged. An operator who still wants another balance has to type it again.
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(value(QStringLiteral("select DanMoneys::text || '/' || CustomName from CustomInfo where CustomID = %1")
                           .arg(id))
                     .toString(),
                 QStringLiteral("120.0000/改名"));
    }

    // A top-up made elsewhere while the dialog is open is kept through every
    // later save: each save shows the stored balance again, and a balance box
    // the operator did not change books nothing, also for a clerk whose boxes
    // are locked and when the close question saves.
    void topUpElsewhereSurvivesLaterSaves_data()
    {
        QTest::addColumn<bool>("balanceRight");
        QTest::addColumn<bool>("closeQuestion");  // the second save: "数据已修改，是否保存？" → 是
        QTest::newRow("保存 twice") << true << false;
        QTest::newRow("保存, then 是 on closing") << true << true;
        QTest::newRow("no balance right, 保存 twice") << false << false;
        QTest::newRow("no balance right, 是 on closing") << false << true;
    }
    void topUpElsewhereSurvivesLaterSaves()
    {
        QFETCH(bool, balanceRight);
        QFETCH(bool, closeQuestion);
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R008"), QStringLiteral("100"));
        loginWithRights(balanceRight ? QStringList{"300102", "300104"} : QStringList{"300102"});
        auto d = openDialog(id);
        QCOMPARE(d->EdtDanMoneys->text(), QStringLiteral("100"));
        // The box still says 100 while 120 is stored. The first save must see that the box equals
        // what was loaded and leave the balance alone, instead of writing 100 back.
        topUpElsewhere(id, QStringLiteral("20"));
        QCOMPARE(balanceOf(id), QStringLiteral("120.0000"));

        MessageRecorder rec;
        FormDriver::setText(d.get(), "EdtCustomAdder", QStringLiteral("新地址"));
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(balanceOf(id), QStringLiteral("120.0000"));

        rec.clear();
        if (closeQuestion) {
            // A fresh change after the first save, so that closing has something unsaved to ask
            // about.
            FormDriver::setText(d.get(), "EdtCustomAdder", QStringLiteral("又一个地址"));
            // Has to be set before reject(), because the question comes up and is answered within
            // that call.
            rec.answerNext(IDYES);
            d->reject();
            QCOMPARE(rec.texts(), (QStringList{"数据已修改，是否保存？", "保存成功!"}));
            QVERIFY(!d->isVisible());
        } else {
            // This save catches a box and a basis that are out of step: 100 in the box against a
            // basis of 120 would be booked as -20.
            QVERIFY(FormDriver::click(d.get(), "BtnSave"));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        }
        QCOMPARE(adjustments(), 0);
        QCOMPARE(balanceOf(id), QStringLiteral("120.0000"));
        // The dialog has closed, so there is no refreshed box left to look at.
        if (closeQuestion)
            return;
        QCOMPARE(d->EdtDanMoneys->text(), QStringLiteral("120"));
        // Without 300104 the balance box is locked, so the typed change below applies only to the
        // rows with the right.
        if (!balanceRight)
            return;
        // a change typed now is booked from the balance shown
        FormDriver::setText(d.get(), "EdtDanMoneys", QStringLiteral("130"));
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        // Typed over the refreshed 120, 130 gives a difference of 10; measured from the 100 first
        // loaded it would be 30. The note in the condition picks out the manual change.
        QCOMPARE(value("select OldCzMoneys::text || '/' || CzMoneys::text from CustomInfo_Xf where Notes = '手工调整'")
                     .toString(),
                 QStringLiteral("120.0000/10.0000"));
        QCOMPARE(balanceOf(id), QStringLiteral("130.0000"));
    }

    // Another workstation saves the record (a new address) while this
    // dialog shows it: this dialog's save is refused with the program's
    // text, writing nothing and keeping what was typed; opened again, it
    // shows the new address and saves.  (A top-up elsewhere is no change to
    // the record: see staleBalanceIsNotOverwritten.)
    void recordSavedElsewhereStays()
    {
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("R010"), QStringLiteral("100"));
        // Opened before the other workstation saves, so this dialog holds the older state of the
        // record.
        auto d = openDialog(id);
        {
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            CustomerRecord theirs;
            QVERIFY(Customers::read(other, id, &theirs));
            theirs.texts.insert(QStringLiteral("CustomAdder"), QStringLiteral("他人改的地址"));
            // Passes back the balances just read, so the address is the only difference. An empty
            // result means the save succeeded.
            QVERIFY(Customers::save(other, theirs, theirs.money, theirs.points).isEmpty());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        // Kept as text and run twice: after the refused save and after the accepted one.
        const QString stored = QStringLiteral("select CustomName || '/' || CustomAdder from CustomInfo where CustomID = %1")
                                   .arg(id);

        FormDriver::setText(d.get(), "EdtCustomName", QStringLiteral("改名"));
        MessageRecorder rec;
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{RecordChangedText});
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtName->text(), QStringLiteral("改名"));
        QCOMPARE(value(stored).toString(), QStringLiteral("客户R010/他人改的地址"));

        // The new dialog is created before the assignment destroys the old one. The name typed
        // there goes with it and has to be typed again.
        d = openDialog(id);
        QCOMPARE(d->EdtAdder->text(), QStringLiteral("他人改的地址"));
        FormDriver::setText(d.get(), "EdtCustomName", QStringLiteral("改名"));
        rec.clear();
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        // A second save at once, with nothing reloaded by hand: the dialog must accept the state
        // its own first save left behind and not take it for a change made elsewhere.
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(rec.texts(), (QStringList{"保存成功!", "保存成功!"}));
        QCOMPARE(value(stored).toString(), QStringLiteral("改名/他人改的地址"));
    }

    void saveAndNewKeepsTheTicks()
    {
        auto d = openDialog(0);
        typeNewCustomer(d.get(), QStringLiteral("N001"));
        FormDriver::setText(d.get(), "EdtDanMoneys", QStringLiteral("30"));
        d->ChkDisabled->setChecked(true);
        MessageRecorder rec;
        QVERIFY(FormDriver::click(d.get(), "BtnSaveNew"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // The 1 comes from the ticked ChkDisabled, and InputMan is the operator logged in by
        // init().
        QCOMPARE(value("select CustomFlag || '/' || DanMoneys::text || '/' || InputMan from CustomInfo "
                       "where CustomCode = 'N001'")
                     .toString(),
                 QStringLiteral("1/30.0000/ADMIN"));
        // a new customer's balance is its opening, not a transaction
        QCOMPARE(value("select count(*) from CustomInfo_Xf").toInt(), 0);
        // Id 0 means the dialog is adding again. The code, balance and type are emptied for the
        // next customer, while the tick set above remains.
        QCOMPARE(d->customerId(), 0);
        QCOMPARE(d->windowTitle(), QStringLiteral("客户基础信息添加"));
        QVERIFY(d->EdtCode->text().isEmpty());
        QVERIFY(d->EdtDanMoneys->text().isEmpty());
        QCOMPARE(d->CmbType->currentIndex(), -1);
        QVERIFY(d->ChkDisabled->isChecked());

        // "保存" of a new customer continues with it
        typeNewCustomer(d.get(), QStringLiteral("N002"));
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        // The plain save has taken over the new id, so the next click updates this customer. The
        // count of 1 below shows that no second record was added.
        QVERIFY(d->customerId() > 0);
        FormDriver::setText(d.get(), "EdtCustomName", QStringLiteral("第二次"));
        QVERIFY(FormDriver::click(d.get(), "BtnSave"));
        QCOMPARE(value("select count(*) from CustomInfo where CustomCode in ('N002')").toInt(), 1);
        QCOMPARE(value("select CustomName from CustomInfo where CustomCode = 'N002'").toString(),
                 QStringLiteral("第二次"));
    }

    void picturesWaitForTheFirstSave()
    {
        auto d = openDialog(0);
        MessageRecorder rec;
        // Calls the handler directly, so the check does not depend on whether the button is
        // enabled while adding. With no saved customer yet, the handler answers with the request
        // to save first.
        d->BtnPictureClick();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请保存后，才添加图片..")});
    }
};

// The class carries Q_OBJECT and is defined in a .cpp file, so the moc output has to be included
// after it, as the next line does.
VELMORA_TEST_MAIN(TestCustomerRecord)
#include "tst_customer_record.moc"
