/*
 * Drives the person form against a test database and compares what the user sees with what lands
 * in the tables. One session is built before the first test and shared by the rest, while init()
 * clears the person rows before each run, so a test inserts the people it needs. The usual path is
 * openForm(), edits through FormDriver or the widgets themselves, a click on a save button, then
 * checks of the recorded messages and of the stored rows through count(), scopeRows() or
 * session->value(). Refused or failed saves are checked for what they must leave alone: name,
 * flags, scope rows and account.
 */
#include "core/LoginService.h"
#include "core/PasswordHash.h"
#include "masterdata/PersonService.h"
#include "masterdata/UntPensonInfo.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Qt Test runs the private slots as tests, apart from the four with reserved names or a _data
// suffix: initTestCase, cleanupTestCase, init and the row suppliers. The class is defined in a
// source file with Q_OBJECT, so the generated .moc has to be included after it.
class TestPersons : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The ids come from the database in initTestCase() and stay fixed for the run. departA is the
    // department openForm() passes for the person; departB serves as a second one, so a scope row
    // for it can't be confused with the person's own department.
    int departA = 0;
    int departB = 0;
    int partnerNode = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns from this helper only. A failed statement marks the running test as failed
    // and prints the SQL, but the caller carries on with its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // Reads any single integer, not just counts: tests also fetch FlagInt, UserClass and DepartID
    // with it. NULL converts to 0, so an expected 0 doesn't tell NULL from a stored zero.
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // Counts the scope rows of one person whatever their Typeflag: 0 marks a department, 2 a
    // partner type node.
    int scopeRows(const QString& code)
    {
        return count(QStringLiteral("select count(*) from DataGuanxia where C_code = '%1'").arg(code));
    }
    // Ticks the entry whose UserRole data holds the id and leaves other ticks alone. An id that
    // isn't in the list changes nothing and reports nothing.
    static void check(QListWidget* list, int id)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == id)
                list->item(i)->setCheckState(Qt::Checked);
    }
    std::unique_ptr<TFrmPensonInfo> openForm(int mode, const QString& code)
    {
        auto form = std::make_unique<TFrmPensonInfo>();
        // Stands in for the dialog that picks a node. Kind 2 gets partnerNode and returns true, as
        // if the user had chosen it; another kind gets id 0 and returns false, as if cancelled. It
        // is installed before the form is shown, so AddPartnerTypeClick() can use it without
        // waiting for a user.
        form->setCategoryChooser([this](int& id, QString& text, int kind) {
            id = kind == 2 ? partnerNode : 0;
            text = QStringLiteral("华东客户");
            return id > 0;
        });
        form->setPerson(mode, departA, code);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        departA = session->value("insert into Department (DepartCode, DepartName) values ('D1', '销售部') "
                                 "returning DepartID").toInt();
        departB = session->value("insert into Department (DepartCode, DepartName) values ('D2', '生产部') "
                                 "returning DepartID").toInt();
        partnerNode = session->value("select TypeInsProc('华东客户', 0, ',0,')").toInt();
        // The ids must be above zero because value().toInt() gives 0 when a statement returns
        // nothing, and because the node chooser takes id 0 as no choice.
        QVERIFY(departA > 0 && departB > 0 && partnerNode > 0);
    }
    void cleanupTestCase() { session.reset(); }
    // Runs before each test function and before each data row, so rows can reuse codes such as U1
    // or D1. The ADMIN person and account survive because the tests log in with them. Departments,
    // the node tree, SBItemValue and the log aren't cleaned here, so tests that add to or count in
    // those must allow for earlier runs.
    void init()
    {
        exec("delete from DataGuanxia");
        exec("delete from UserPower");
        exec("delete from z_sys_user where C_userid <> 'ADMIN'");
        exec("delete from DepartPeson where C_code <> 'ADMIN'");
    }

    // A refused save must stop before any table is touched. The form therefore carries a
    // department tick, a partner node and the operator box, each of which would leave a trace in
    // DataGuanxia or z_sys_user if the check came too late.
    void existingCodeWritesNothing()
    {
        exec("insert into DepartPeson (C_code, C_name) values ('P1', '张三')");
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Add, {});
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("p1"));  // letter case does not make it new
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("李四"));
        check(form->LstDepartments, departA);
        form->ChkOperator->setChecked(true);
        form->AddPartnerTypeClick();
        QVERIFY(FormDriver::click(form.get(), "BtnSaveClose"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("人员编号不能相同!")});
        QVERIFY(form->isVisible());
        QCOMPARE(session->value("select C_name from DepartPeson where C_code = 'P1'").toString(), QStringLiteral("张三"));
        QCOMPARE(scopeRows(QStringLiteral("P1")), 0);
        QCOMPARE(count("select count(*) from z_sys_user where C_userid = 'P1'"), 0);

        // Without the clear, the duplicate code message would still head the list compared below.
        // The two clicks then give one message each, in order: first for the empty code, then for
        // a name made of blanks only.
        messages.clear();
        FormDriver::setText(form.get(), "EdtCode", {});
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("P2"));
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("  "));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("人员编号不能为空!"), QStringLiteral("人员姓名不能为空!")}));
        QCOMPARE(count("select count(*) from DepartPeson where C_code = 'P2'"), 0);
    }

    // Follows one account through its life: created by the first save, updated by the second,
    // deleted by the third once the box is cleared.
    void operatorAccountFollowsTheBox()
    {
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Add, {});
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("op1"));
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("王五"));
        check(form->LstDepartments, departB);
        form->RoleBoxes[0]->setChecked(true);  // 业务员
        form->ChkOperator->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        // The account message comes before the general one. The second save further down expects
        // only the general one, which shows that an update isn't announced as a new operator.
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("添加操作员:op1成功!"), QStringLiteral("数据保存成功!")}));
        QCOMPARE(messages.messages().first().title, QStringLiteral("提示"));
        const QString pwd = session->value("select pwd from z_sys_user where C_userid = 'op1'").toString();
        QVERIFY(PasswordHash::isHash(pwd));
        QVERIFY(PasswordHash::verify(InitialPassword, pwd));
        // The hash text uses $ between its parts, so this makes sure the initial password isn't
        // simply one of those parts.
        QVERIFY(!pwd.contains(QStringLiteral("$") + InitialPassword + QStringLiteral("$")));
        // The login uses OP1 for an account stored as op1, so letter case must not matter when
        // signing in.
        QCOMPARE(LoginService::CheckPassword(QStringLiteral("OP1"), InitialPassword), LoginService::PasswordCheck::Accepted);
        // The first role box alone is stored as 2 in UserClass. The operator box is kept apart
        // from it, as bit 1 of FlagInt.
        QCOMPARE(count("select UserClass from DepartPeson where C_code = 'op1'"), 2);
        QCOMPARE(count("select DepartID from DepartPeson where C_code = 'op1'"), departA);
        // the code is fixed once the person exists
        QVERIFY(form->EdtCode->isReadOnly());

        // another function's bit in FlagInt, set before the record is shown
        // again; the second save only updates the account
        exec("update DepartPeson set FlagInt = FlagInt | 4 where C_code = 'op1'");
        // The 7 is a marker: the next save must overwrite it with 1, which proves that the
        // existing account row is really updated.
        exec("update z_sys_user set C_deptid = 7 where C_userid = 'op1'");
        form->setPerson(TFrmPensonInfo::Modify, departA, QStringLiteral("op1"));
        messages.clear();
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("王小五"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据保存成功!")});
        // Joins three facts in one value: the new name reached the account, C_deptid went from 7
        // back to 1, and the hash is the one read earlier. An update that set the initial password
        // again with a new salt would give false at the end.
        QCOMPARE(session->value("select C_username || '/' || C_deptid || '/' || (pwd = '" + pwd
                                + "')::text from z_sys_user where C_userid = 'op1'").toString(),
                 QStringLiteral("王小五/1/true"));
        // 5 is operator bit 1 plus the foreign bit 4. Clearing the operator box later takes away
        // only bit 1 and leaves 4, so the save has to change its own bit rather than write the
        // whole field.
        QCOMPARE(count("select FlagInt from DepartPeson where C_code = 'op1'"), 5);

        // clearing the box deletes the account; scope rows and bit 4 stay
        form->ChkOperator->setChecked(false);
        QVERIFY(FormDriver::click(form.get(), "BtnSaveClose"));
        // QTRY_VERIFY keeps the event loop running while it waits, so the form needn't be hidden
        // at the moment the click returns.
        QTRY_VERIFY(!form->isVisible());
        QCOMPARE(count("select count(*) from z_sys_user where C_userid = 'op1'"), 0);
        QCOMPARE(count("select FlagInt from DepartPeson where C_code = 'op1'"), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from DataGuanxia where C_code = 'op1' and Typeflag = 0 "
                                      "and DepartID = %1").arg(departB)), 1);

        // loading shows what was stored
        auto again = openForm(TFrmPensonInfo::Modify, QStringLiteral("OP1"));
        QCOMPARE(again->EdtName->text(), QStringLiteral("王小五"));
        QVERIFY(!again->ChkOperator->isChecked());
        // The role survives the loss of the account, since it belongs to the person and not to the
        // operator.
        QVERIFY(again->RoleBoxes[0]->isChecked());
        QVERIFY(again->EdtCode->isReadOnly());
    }

    // Clearing "系统操作员" would delete the account: refused for the master
    // operator and for the logged-in operator's own, and nothing is written.
    void accountsThatMustStay_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("master operator") << "ADMIN" << "op0" << "不能删除系统管理员的操作员帐号！";
        // op0 against OP0 checks that the own account is recognised whatever the letter case. In
        // the next row both rules apply, and the message about the logged-in operator wins.
        QTest::newRow("own account") << "op0" << "OP0" << "不能删除当前登录操作员的帐号！";
        QTest::newRow("master operator, own") << "ADMIN" << "ADMIN" << "不能删除当前登录操作员的帐号！";
    }
    void accountsThatMustStay()
    {
        QFETCH(QString, person);
        QFETCH(QString, loggedIn);
        QFETCH(QString, message);
        QVERIFY(session->addOperator(QStringLiteral("op0"), QStringLiteral("操作员零"), QStringLiteral("1")));
        // The power and scope rows give the refused save something to lose; the counts of 1 at the
        // end show that neither was removed.
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('%1', 103030)").arg(person));
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('%1', %2, 0)")
                 .arg(person).arg(departA));
        const QString name = session->value(QStringLiteral("select C_name from DepartPeson where C_code = '%1'")
                                                 .arg(person)).toString();
        QVERIFY(session->loginAs(loggedIn));
        // Without this right the form disables its save buttons, as captionFollowsTheRight()
        // shows, and the refusal would never be reached.
        session->dm().RightModify = true;
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Modify, person);
        QVERIFY(form->ChkOperator->isChecked());
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("改名"));
        form->ChkOperator->setChecked(false);
        QVERIFY(FormDriver::click(form.get(), "BtnSaveClose"));
        // Goes back to ADMIN before the comparisons, because a failing QCOMPARE leaves the
        // function at once and later tests would then run as the other operator.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(form->isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_user where C_userid = '%1'").arg(person)), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from UserPower where UserID = '%1'").arg(person)), 1);
        QCOMPARE(scopeRows(person), 1);
        // The old name, read before the edit, with /1 behind it shows that neither the new name
        // nor the cleared operator bit was written.
        QCOMPARE(session->value(QStringLiteral("select C_name || '/' || (FlagInt & 1) from DepartPeson "
                                               "where C_code = '%1'").arg(person)).toString(),
                 name + QStringLiteral("/1"));
    }

    // A person saved without touching the post, title, entry date or sex
    // keeps what was stored: a post removed from the dictionary, NULL or an
    // empty text.
    void untouchedValuesStay_data()
    {
        // These texts are pasted into the INSERT as SQL, so null stands bare while strings bring
        // their own quotes. That also lets the test compare onWork with the word null to learn
        // whether the date edit should be empty.
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("onWork");
        QTest::addColumn<QString>("shownPost");
        QTest::newRow("removed post, NULLs") << "88" << "null" << "null" << "保安（已删除）";
        // 99 has no dictionary entry, so the number itself is shown with the suffix; 88 in the row
        // above still has its text and shows that instead.
        QTest::newRow("post without entry, empty sex") << "99" << "''" << "'2020-02-03'" << "99（已删除）";
        QTest::newRow("post in use, sex not listed") << "1" << "'不详'" << "null" << "销售员";
        QTest::newRow("nothing stored") << "null" << "null" << "null" << "";
    }
    void untouchedValuesStay()
    {
        QFETCH(QString, post);
        QFETCH(QString, sex);
        QFETCH(QString, onWork);
        QFETCH(QString, shownPost);
        // init() doesn't clean SBItemValue and this function runs once per data row, so from the
        // second row on the entry may already be there; the conflict clause lets the statement
        // pass.
        exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) "
                            "values (2, 88, '保安', 259) on conflict do nothing"));
        exec(QStringLiteral("insert into DepartPeson (C_code, C_name, C_dutyS, C_duty, C_sex, OnWorkDate) "
                            "values ('U1', '吴一', %1, null, %2, %3)").arg(post, sex, onWork));
        // Spells the four columns so that NULL and empty text stay distinct: NULL becomes a bare
        // null, an empty sex becomes two quotes. The second data row reads
        // 99|null|''|'2020-02-03'. Without quote_literal, a save that turned NULL into an empty
        // string could be mistaken for an untouched value only if both were coalesced alike.
        const QString stored = QStringLiteral(
            "select coalesce(C_dutyS::text, 'null') || '|' || coalesce(C_duty::text, 'null') || '|' || "
            "coalesce(quote_literal(C_sex), 'null') || '|' || coalesce(quote_literal(OnWorkDate), 'null') "
            "from DepartPeson where C_code = 'U1'");
        const QString before = session->value(stored).toString();
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Modify, QStringLiteral("U1"));
        QCOMPARE(form->CmbPost->currentText(), shownPost);
        QCOMPARE(form->DtpOnWork->isNull(), onWork == QLatin1String("null"));
        // Changing the name gives the save real work, so the equal before and after values come
        // from a row that was in fact written.
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("吴二"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据保存成功!")});
        QCOMPARE(session->value(stored).toString(), before);
        QCOMPARE(session->value("select C_name from DepartPeson where C_code = 'U1'").toString(), QStringLiteral("吴二"));

        // what the user chooses is written
        form->CmbPost->setCurrentIndex(form->CmbPost->findText(QStringLiteral("设计师")));  // entry 2
        form->CmbSex->setCurrentIndex(form->CmbSex->findText(QStringLiteral("女")));
        form->DtpOnWork->setValue(QDate(2022, 5, 6));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(session->value(stored).toString(), QStringLiteral("2|null|'女'|'2022-05-06'"));
    }

    // A save that fails halfway must undo the parts already written. The trigger makes just the
    // account insert fail, while the name, the flag and a second department are changed in the
    // same save.
    void failedAccountWriteKeepsEverything()
    {
        // FlagInt 0 and no account row mean that ticking the operator box leads to an insert,
        // which is what the trigger refuses.
        exec(QStringLiteral("insert into DepartPeson (C_code, C_name, FlagInt) values ('F1', '赵六', 0)"));
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('F1', %1, 0)").arg(departA));
        exec("create function refuse_account() returns trigger language plpgsql as "
             "$$ begin raise exception 'no accounts today'; end $$");
        exec("create trigger refuse_account before insert on z_sys_user for each row execute function refuse_account()");
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Modify, QStringLiteral("F1"));
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("赵七"));
        check(form->LstDepartments, departB);
        form->ChkOperator->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), "BtnSaveClose"));
        // Both are dropped before the first comparison, since a failing one would leave the
        // function and keep accounts blocked for later tests. The trigger goes first because
        // PostgreSQL won't drop a function that a trigger still depends on.
        exec("drop trigger refuse_account on z_sys_user");
        exec("drop function refuse_account()");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存失败,请重新操作!")});
        QVERIFY(form->isVisible());
        // The typed name stays in the form, so the user can try again without entering it anew.
        QCOMPARE(form->EdtName->text(), QStringLiteral("赵七"));
        QCOMPARE(session->value("select C_name from DepartPeson where C_code = 'F1'").toString(), QStringLiteral("赵六"));
        QCOMPARE(count("select FlagInt from DepartPeson where C_code = 'F1'"), 0);
        // One row, and it is departA's: the tick for departB was not kept, and the old scope was
        // not lost.
        QCOMPARE(scopeRows(QStringLiteral("F1")), 1);
        QCOMPARE(count(QStringLiteral("select DepartID from DataGuanxia where C_code = 'F1'")), departA);
    }

    // A new person's nodes live only in the form's list until the save, because the person may
    // never be stored. Once the person exists, the list and DataGuanxia change together.
    void scopeNodesOfANewPersonWaitForTheSave()
    {
        MessageRecorder messages;
        {
            auto form = openForm(TFrmPensonInfo::Add, {});
            FormDriver::setText(form.get(), "EdtCode", QStringLiteral("N1"));
            form->AddPartnerTypeClick();
            QCOMPARE(form->LstPartnerTypes->count(), 1);
            QCOMPARE(form->LstPartnerTypes->item(0)->text(), QStringLiteral("华东客户"));
            QVERIFY(FormDriver::click(form.get(), "BtnClose"));
        }
        QCOMPARE(scopeRows(QStringLiteral("N1")), 0);

        auto form = openForm(TFrmPensonInfo::Add, {});
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("N1"));
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("孙八"));
        form->AddPartnerTypeClick();
        QVERIFY(FormDriver::click(form.get(), "BtnSaveNew"));
        // The node id is stored in the DepartID column; Typeflag 2 is what tells it from a
        // department id.
        QCOMPARE(count(QStringLiteral("select count(*) from DataGuanxia where C_code = 'N1' and Typeflag = 2 "
                                      "and DepartID = %1").arg(partnerNode)), 1);
        // "保存|新增" empties the form for the next person
        QCOMPARE(form->mode(), int(TFrmPensonInfo::Add));
        QVERIFY(form->EdtCode->text().isEmpty());
        QCOMPARE(form->LstPartnerTypes->count(), 0);
        QVERIFY(form->ChkOnDuty->isChecked());

        // a saved person's nodes are written and removed at once
        auto saved = openForm(TFrmPensonInfo::Modify, QStringLiteral("N1"));
        QCOMPARE(saved->LstPartnerTypes->count(), 1);
        saved->LstPartnerTypes->setCurrentRow(0);
        saved->DeletePartnerTypeClick();
        // No save button was clicked on this form, so the row can only have gone through the
        // delete itself.
        QCOMPARE(scopeRows(QStringLiteral("N1")), 0);
    }

    // Input that can't be read is stored as nothing and doesn't stop the save: the success message
    // is expected in each row. 1990-02-30 has the shape of a date but names no real day, and 25.5
    // is not taken as 25.
    void fieldsThatAreNotNumbersOrDates_data()
    {
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("storedBirthday");
        QTest::addColumn<QString>("storedAge");
        QTest::newRow("zero date") << "0000-00-00" << "30" << "" << "30";
        QTest::newRow("partial date") << "1990-05-" << "" << "" << "";
        QTest::newRow("date, broken age") << "1990-05-06" << "25.5" << "1990-05-06" << "";
        QTest::newRow("impossible day") << "1990-02-30" << "abc" << "" << "";
    }
    void fieldsThatAreNotNumbersOrDates()
    {
        QFETCH(QString, birthday);
        QFETCH(QString, age);
        QFETCH(QString, storedBirthday);
        QFETCH(QString, storedAge);
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Add, {});
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("D1"));
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("周九"));
        form->EdtBirthday->setText(birthday);
        form->EdtAge->setText(age);
        // pay edits take digits only
        form->EdtBasicSalary->setFocus();
        // Real key events are needed here, as setText() would bypass a validator. Of -12.5 the
        // minus and the point are refused key by key, which leaves 125.
        QTest::keyClicks(form->EdtBasicSalary, QStringLiteral("-12.5"));
        QCOMPARE(form->EdtBasicSalary->text(), QStringLiteral("125"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据保存成功!")});
        // NULL is turned into an empty part, so the third row reads 1990-05-06||125. The cast to
        // integer keeps the salary's decimals out of the comparison.
        QCOMPARE(session->value("select coalesce(DT_birthday::text, '') || '|' || coalesce(nl::text, '') || '|' || "
                                "BasicSalary::integer from DepartPeson where C_code = 'D1'").toString(),
                 storedBirthday + QLatin1Char('|') + storedAge + QStringLiteral("|125"));
    }

    void dateFieldsHelpWithTyping()
    {
        auto form = openForm(TFrmPensonInfo::Add, {});
        QLineEdit* date = form->EdtBirthday;
        // Focus events reach the field only in an active window, and activation may take a moment;
        // hence the QTRY checks after each change of focus.
        form->activateWindow();
        date->setFocus();
        QTRY_COMPARE(date->text(), QStringLiteral("0000-00-00"));
        // Leaving the field with the 0000-00-00 pattern untouched must empty it again, so that the
        // pattern doesn't stay behind as if it were input.
        form->EdtName->setFocus();
        QTRY_VERIFY(date->text().isEmpty());
        QTest::mouseDClick(date, Qt::LeftButton);
        QCOMPARE(date->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void browsingFollowsTheList()
    {
        exec("insert into DepartPeson (C_code, C_name) values ('B1', '甲'), ('B2', '乙')");
        // Declared before the form that is given its address, so the list is destroyed after the
        // form.
        DataGrid list;
        QVERIFY(list.open("select C_code, DepartID from DepartPeson where C_code like 'B%' order by C_code"));
        list.setCurrentRow(0);
        MessageRecorder messages;
        auto form = openForm(TFrmPensonInfo::Modify, QStringLiteral("B1"));
        form->setBrowseList(&list);
        QVERIFY(form->BtnPrior->isVisible() && !form->BtnPrior->isEnabled() && form->BtnNext->isEnabled());
        // The button is disabled on the first row and a click would not get through, so the
        // handler is called directly to reach its message. The same is done at the last row below.
        form->BtnPriorClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到第一条记录!"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(FormDriver::click(form.get(), "BtnNext"));
        QCOMPARE(form->EdtName->text(), QStringLiteral("乙"));
        QCOMPARE(form->mode(), int(TFrmPensonInfo::Modify));
        // Already on B2, the last row: the message appears and the form keeps showing 乙.
        form->BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));
        QCOMPARE(form->EdtName->text(), QStringLiteral("乙"));
    }

    void captionFollowsTheRight()
    {
        exec("insert into DepartPeson (C_code, C_name) values ('R1', '甲')");
        // Forms closed in earlier tests may have logged their exit and init() doesn't clear this
        // table, so it is emptied to make the final count of 2 belong to the two forms here.
        exec("delete from z_sys_log");
        session->dm().RightModify = false;
        auto view = openForm(TFrmPensonInfo::Modify, QStringLiteral("R1"));
        QCOMPARE(view->windowTitle(), QStringLiteral("人员信息(无权限修改)"));
        QVERIFY(!view->BtnSaveClose->isEnabled() && !view->BtnSaveNew->isEnabled() && !view->BtnSave->isEnabled());
        // The first form has been checked by now, so the right can be given back; the second form,
        // opened afterwards, must show the plain title and an enabled save button.
        session->dm().RightModify = true;
        auto modify = openForm(TFrmPensonInfo::Modify, QStringLiteral("R1"));
        QCOMPARE(modify->windowTitle(), QStringLiteral("人员信息"));
        QVERIFY(modify->BtnSave->isEnabled());
        view->close();
        modify->close();
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '人员基础信息' and c_remarks = '退出人员基础信息'"), 2);
    }
};

VELMORA_TEST_MAIN(TestPersons)
#include "tst_persons.moc"
