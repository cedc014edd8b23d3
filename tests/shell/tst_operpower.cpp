/*
 * Drives the operator rights form and the database functions beneath it against a test database,
 * and checks the outcome both in the form's two trees and in the UserPower table. LeftTree holds
 * what the operator has been granted and RightTree what is withheld. ExcludeBtn moves a right from
 * RightTree to LeftTree and IncludeBtn brings it back, and such moves stay in the form until
 * btnApply saves them. The tests share one session logged in as ADMIN, so a test that logs in as
 * op1 has to log the administrator in again before its checks can return early.
 */
#include "core/DataModule.h"
#include "core/Rights.h"
#include "shell/MenuItems.h"
#include "shell/OperatorRights.h"
#include "shell/ShellTargets.h"
#include "shell/UntOperPower.h"
#include "shell/uchangepwd.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/InputText.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

// The rights form and its statements.  The fixture uses the group 库房设置
// (801600: 库房设置 801300, 商品资料 801400, 库房期初 800800) under
// 库房管理 (800000).
class TestOperPower : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by the tests, so accounts, log rows and the current
    // login carry over from one test to the next; init() clears the stored rights.
    std::unique_ptr<TestSession> session;

    // QVERIFY2 returns from this helper, not from its caller: a failing statement marks the test
    // as failed, but the calling test goes on to its next line.
    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // Reads the table directly, past the form, so a test can tell what was saved from what is
    // merely displayed. The codes come back ascending, so expected lists must be written in
    // ascending order too. A query that fails gives an empty list, the same as an operator without
    // rights.
    QList<int> storedRights(const QString& userId)
    {
        QList<int> codes;
        QSqlQuery q(session->dm().db());
        q.prepare(QStringLiteral("select PowerID from UserPower where UserID = ? order by PowerID"));
        q.addBindValue(userId);
        if (q.exec())
            while (q.next())
                codes << q.value(0).toInt();
        return codes;
    }
    // Takes its own copy, so the caller's list keeps the tree order. Tests use it where the set of
    // codes matters and their position in the tree does not.
    static QList<int> sorted(QList<int> codes)
    {
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    // A set drops repeats: {800000, 801300, 801300} has three entries but a set of two, so the
    // sizes differ.
    static bool hasDuplicates(const QList<int>& codes)
    {
        return QSet<int>(codes.cbegin(), codes.cend()).size() != codes.size();
    }
    // The code of an item is kept in column 0 under Qt::UserRole. The result is 0 both for a
    // top-level item and for a code that is not in the tree, so a comparison with a real parent
    // code also proves that the item exists.
    static int parentCode(QTreeWidget* tree, int code)
    {
        QTreeWidgetItem* item = TfrmOperPower::findCode(tree, code);
        return item && item->parent() ? item->parent()->data(0, Qt::UserRole).toInt() : 0;
    }
    // A form showing the operator.
    std::unique_ptr<TfrmOperPower> formFor(const QString& userId)
    {
        // The form is shown before the operator is chosen, and the caller owns it, so it is
        // destroyed when the test's pointer goes out of scope. An unknown operator gives a warning
        // instead of a failure, because QVERIFY returns without a value and cannot be used in a
        // function that returns one.
        auto form = std::make_unique<TfrmOperPower>();
        form->show();
        if (!form->selectOperator(userId))
            qWarning("no operator %s", qPrintable(userId));
        return form;
    }
    // The move buttons act on the current item of a tree, so tests call this before a click.
    static void select(QTreeWidget* tree, int code)
    {
        tree->setCurrentItem(TfrmOperPower::findCode(tree, code));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Gives op1 the name 员工op1, which the form lists as op1__员工op1; operatorWithoutRights
        // relies on that text.
        for (const char* id : {"op1", "op2", "op3"})
            QVERIFY(session->addOperator(QLatin1String(id), QStringLiteral("员工") + QLatin1String(id), QStringLiteral("1")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    // Qt Test calls this before each test function and again before each data row, so a test
    // starts with no stored rights for anyone, whatever the previous one left behind.
    void init()
    {
        exec(QStringLiteral("delete from UserPower"));
    }

    void operatorWithoutRights()
    {
        auto form = formFor(QStringLiteral("op1"));
        QCOMPARE(form->currentOperator(), QStringLiteral("op1"));
        QCOMPARE(form->DblkOper->currentItem()->text(), QStringLiteral("op1__员工op1"));
        QCOMPARE(form->LeftTree->topLevelItemCount(), 0);
        const QList<int> withheld = TfrmOperPower::treeCodes(form->RightTree);
        // An equal count together with the absence of duplicates means that each right of PowerQX
        // stands in the withheld tree exactly once.
        QCOMPARE(withheld.size(), session->value(QStringLiteral("select count(*) from PowerQX")).toInt());
        QVERIFY(!hasDuplicates(withheld));
        // The parents are compared as well as the codes, since a flat list would pass the count:
        // 801300 stands under 801600, which stands under 800000.
        QCOMPARE(parentCode(form->RightTree, 801300), 801600);
        QCOMPARE(parentCode(form->RightTree, 801600), 800000);
        // The two Include buttons take from the granted tree, which is empty here, so they are
        // disabled; the two Exclude buttons have the full withheld tree to take from.
        QVERIFY(!form->IncludeBtn->isEnabled());
        QVERIFY(!form->IncAllBtn->isEnabled());
        QVERIFY(form->ExcludeBtn->isEnabled());
        QVERIFY(form->ExAllBtn->isEnabled());
        // the master operator is listed too
        QVERIFY(form->selectOperator(QStringLiteral("admin")));
    }

    void grantingAndWithdrawingOneLeaf()
    {
        auto form = formFor(QStringLiteral("op1"));
        select(form->RightTree, 801300);
        QVERIFY(FormDriver::click(form.get(), "ExcludeBtn"));
        // the leaf with its ancestors in the granted tree; the group stays withheld for its other leaves
        QCOMPARE(sorted(TfrmOperPower::treeCodes(form->LeftTree)), (QList<int>{800000, 801300, 801600}));
        QCOMPARE(parentCode(form->LeftTree, 801300), 801600);
        // The moved right becomes the current item of the tree it arrives in, so it could be moved
        // back at once.
        QCOMPARE(form->LeftTree->currentItem()->data(0, Qt::UserRole).toInt(), 801300);
        QVERIFY(!TfrmOperPower::findCode(form->RightTree, 801300));
        // The group has three leaves, 801300, 801400 and 800800; with 801300 gone two are left.
        // The group itself now stands in both trees, which is why both buttons are enabled.
        QCOMPARE(TfrmOperPower::findCode(form->RightTree, 801600)->childCount(), 2);
        QVERIFY(form->IncludeBtn->isEnabled() && form->ExcludeBtn->isEnabled());

        // withdrawing the last granted leaf empties and removes its groups
        select(form->LeftTree, 801300);
        QVERIFY(FormDriver::click(form.get(), "IncludeBtn"));
        QCOMPARE(form->LeftTree->topLevelItemCount(), 0);
        QVERIFY(!form->IncludeBtn->isEnabled());
        QCOMPARE(parentCode(form->RightTree, 801300), 801600);
        // The group was still in the withheld tree, so the leaf must rejoin that item, making
        // three children again, and not bring a second 801600 with it.
        QCOMPARE(TfrmOperPower::findCode(form->RightTree, 801600)->childCount(), 3);
        QVERIFY(!hasDuplicates(TfrmOperPower::treeCodes(form->RightTree)));
    }

    void movingAGroupMovesItsChildren()
    {
        auto form = formFor(QStringLiteral("op1"));
        // One leaf is granted beforehand so that the group move below has to merge into items that
        // already exist on the other side.
        select(form->RightTree, 801300);
        QVERIFY(FormDriver::click(form.get(), "ExcludeBtn"));
        // a double click moves the group; 801300 and the ancestors are there already
        QTreeWidgetItem* group = TfrmOperPower::findCode(form->RightTree, 801600);
        // Emitting the signal takes the place of a mouse double click and needs no item position
        // on the screen.
        emit form->RightTree->itemDoubleClicked(group, 0);
        // Before the move the granted tree held 800000, 801600 and 801300. The group adds 801400
        // and 800800, and the three codes already there must not appear twice, which leaves five.
        QCOMPARE(sorted(TfrmOperPower::treeCodes(form->LeftTree)), (QList<int>{800000, 800800, 801300, 801400, 801600}));
        for (int code : {801600, 801300, 801400, 800800})
            QVERIFY(!TfrmOperPower::findCode(form->RightTree, code));
        // The top group stays withheld because it still has other rights below it.
        QVERIFY(TfrmOperPower::findCode(form->RightTree, 800000));

        // the whole top group: nothing duplicated, nothing of it left withheld
        emit form->RightTree->itemDoubleClicked(TfrmOperPower::findCode(form->RightTree, 800000), 0);
        const QList<int> granted = TfrmOperPower::treeCodes(form->LeftTree);
        QVERIFY(!hasDuplicates(granted));
        // 800102 is outside the fixture group, so finding it shows that the rest of 800000 came
        // along too.
        QVERIFY(granted.contains(800102));
        QVERIFY(!TfrmOperPower::findCode(form->RightTree, 800000));

        // all back, then all granted: both trees stay whole
        const int total = session->value(QStringLiteral("select count(*) from PowerQX")).toInt();
        // Both directions are compared with the row count of PowerQX, so a right that was lost or
        // doubled in the earlier moves would show up here.
        QVERIFY(FormDriver::click(form.get(), "IncAllBtn"));
        QCOMPARE(form->LeftTree->topLevelItemCount(), 0);
        QCOMPARE(TfrmOperPower::treeCodes(form->RightTree).size(), total);
        QVERIFY(FormDriver::click(form.get(), "ExAllBtn"));
        QCOMPARE(TfrmOperPower::treeCodes(form->LeftTree).size(), total);
        QVERIFY(!form->ExcludeBtn->isEnabled() && !form->ExAllBtn->isEnabled());
    }

    void saveStoresTheGrantedTree()
    {
        MessageRecorder messages;
        auto form = formFor(QStringLiteral("op1"));
        select(form->RightTree, 801300);
        QVERIFY(FormDriver::click(form.get(), "ExcludeBtn"));
        QVERIFY(FormDriver::click(form.get(), "btnApply"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("权限保存成功！")});
        // The ancestors 801600 and 800000 are saved as rows of their own beside the chosen leaf,
        // so the table mirrors the granted tree and not just its leaves.
        QCOMPARE(storedRights(QStringLiteral("op1")), (QList<int>{800000, 801300, 801600}));

        // the next login of op1 holds exactly these
        const QString admin = session->dm().LoginUserID;
        QVERIFY(session->loginAs(QStringLiteral("op1")));
        // The answers are kept in variables and checked after the administrator is back. A QVERIFY
        // that failed while op1 was logged in would return at once and leave the later tests
        // running as op1.
        const bool leaf = HasRight(801300), group = HasRight(801600), other = HasRight(801400);
        QVERIFY(session->loginAs(admin));
        QVERIFY(leaf && group && !other);

        // all leaves of the group held: the group shows only as granted after a reload
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op1', 801400), ('op1', 800800)"));
        // The two rows were inserted behind the form's back. Going to op2 and back makes the form
        // read op1 from the table again.
        form->selectOperator(QStringLiteral("op2"));
        form->selectOperator(QStringLiteral("op1"));
        // With its three leaves granted, 801600 has nothing left to withhold and disappears from
        // the right tree, while 800000 still has other rights below it and stays.
        QVERIFY(!TfrmOperPower::findCode(form->RightTree, 801600));
        QVERIFY(TfrmOperPower::findCode(form->RightTree, 800000));
        QCOMPARE(TfrmOperPower::findCode(form->LeftTree, 801600)->childCount(), 3);
    }

    void failedSaveKeepsTheOldRows()
    {
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op2', 101030), ('op2', 801300)"));
        // The trigger accepts 800000 and raises an exception for 999999, so the save below fails
        // on a row of its own list. The dollar quotes let the function body contain 'refused'
        // without doubled quotes.
        exec(QStringLiteral("create function userpower_refuse() returns trigger language plpgsql as $$ "
                            "begin if new.PowerID = 999999 then raise exception 'refused'; end if; return new; end $$"));
        exec(QStringLiteral("create trigger userpower_refuse before insert on UserPower "
                            "for each row execute function userpower_refuse()"));
        QSqlError error;
        const auto saved = OperatorRights::SaveOperatorRights(session->dm().db(), QStringLiteral("op2"),
                                                              {800000, 999999}, &error);
        // Dropped before the checks, because a failing check would return and leave the trigger in
        // place for the following tests. The trigger goes first, as PostgreSQL refuses to drop a
        // function that a trigger still depends on.
        exec(QStringLiteral("drop trigger userpower_refuse on UserPower"));
        exec(QStringLiteral("drop function userpower_refuse()"));
        QVERIFY(saved == OperatorRights::WriteOutcome::Failed);
        QVERIFY(error.isValid());
        // The old rows are back in full and 800000 is absent, so the failed save left neither a
        // deletion nor a part of the new list behind.
        QCOMPARE(storedRights(QStringLiteral("op2")), (QList<int>{101030, 801300}));
    }

    // an account removed at another workstation gets no rows that a later
    // account of its id would inherit
    void noRightsForARemovedAccount()
    {
        QVERIFY(session->addOperator(QStringLiteral("op8"), QStringLiteral("临时"), QStringLiteral("1")));
        MessageRecorder messages;
        auto form = formFor(QStringLiteral("op8"));
        QVERIFY(FormDriver::click(form.get(), "ExAllBtn"));
        // The account is deleted by a direct statement while the form still shows it with a full
        // granted tree, so it is the save that has to notice.
        exec(QStringLiteral("delete from z_sys_user where C_userid = 'op8'"));
        QVERIFY(FormDriver::click(form.get(), "btnApply"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该操作员已不存在！")});
        QCOMPARE(storedRights(QStringLiteral("op8")), QList<int>{});
        QVERIFY(!form->selectOperator(QStringLiteral("op8")));
        QSqlError error;
        // The source, admin, exists, so Missing refers to the target here; a source that is gone
        // is reported as SourceMissing.
        QVERIFY(OperatorRights::PasteOperatorRights(session->dm().db(), QStringLiteral("admin"), QStringLiteral("op8"),
                                                    &error) == OperatorRights::WriteOutcome::Missing);
    }

    void switchingOperatorsDropsMoves()
    {
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op1', 101030)"));
        auto form = formFor(QStringLiteral("op1"));
        // Grants everything in the form without saving, so the stored row of op1 stays as it was
        // and is what the form must show after the switch.
        QVERIFY(FormDriver::click(form.get(), "ExAllBtn"));
        form->selectOperator(QStringLiteral("op2"));
        form->selectOperator(QStringLiteral("op1"));
        QCOMPARE(TfrmOperPower::treeCodes(form->LeftTree), QList<int>{101030});
        QCOMPARE(storedRights(QStringLiteral("op1")), QList<int>{101030});
    }

    void copyAndPaste()
    {
        // The sets of op2 and op3 have no code in common, so the result shows whether pasting
        // replaces the old rights or adds to them.
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op2', 101030), ('op2', 800000), "
                            "('op3', 920000)"));
        MessageRecorder messages;
        auto form = formFor(QStringLiteral("op2"));
        QVERIFY(!form->ActPaste->isEnabled());
        form->ActCopy->trigger();
        QVERIFY(form->ActPaste->isEnabled());
        form->selectOperator(QStringLiteral("op3"));
        // answered No: nothing changes
        messages.answerNext(IDNO);
        form->ActPaste->trigger();
        QCOMPARE(storedRights(QStringLiteral("op3")), QList<int>{920000});
        // No answer is queued this time, and the paste is expected to go through.
        form->ActPaste->trigger();
        QCOMPARE(messages.messages().first().buttons, MsgButtons::YesNo);
        // The rights of op3 are replaced, not merged: 920000 is gone. Pasting writes to the table
        // at once, without btnApply.
        QCOMPARE(storedRights(QStringLiteral("op3")), (QList<int>{101030, 800000}));
        QCOMPARE(sorted(TfrmOperPower::treeCodes(form->LeftTree)), (QList<int>{101030, 800000}));
        // a new form has nothing copied
        auto other = formFor(QStringLiteral("op1"));
        QVERIFY(!other->ActPaste->isEnabled());
    }

    // Pasting onto the copied operator itself, or from an operator removed
    // since the copy, is refused and leaves the rights as they were.
    void pasteThatWouldWipeRights_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("removeCopied");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("same operator") << "op2" << "op2" << false << int(OperatorRights::WriteOutcome::SameOperator)
                                       << "复制权限的操作员与当前操作员相同，无需粘贴！";
        // Operator ids are compared without regard to letter case, so op2 pasted onto OP2 counts
        // as the same operator.
        QTest::newRow("same operator, other letter case")
            << "op2" << "OP2" << false << int(OperatorRights::WriteOutcome::SameOperator)
            << "复制权限的操作员与当前操作员相同，无需粘贴！";
        QTest::newRow("copied operator removed") << "op7" << "op2" << true
                                                 << int(OperatorRights::WriteOutcome::SourceMissing)
                                                 << "复制权限的操作员op7已不存在，不能粘贴！";
    }
    void pasteThatWouldWipeRights()
    {
        QFETCH(QString, copied);
        QFETCH(QString, target);
        QFETCH(bool, removeCopied);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        // Kept as a variable because the account is needed twice: the direct call below may remove
        // it, and the form then needs it again to copy from.
        const QString addOp7 = QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values ('op7', '临时', '')");
        exec(addOp7);
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op2', 101030), ('op2', 800000), "
                            "('op7', 920000)"));
        QSqlError error;
        if (removeCopied)
            exec(QStringLiteral("delete from z_sys_user where C_userid = '%1'").arg(copied));
        // First the function is called directly, with the target spelled as in the data row, then
        // the same case is played through the form.
        QCOMPARE(int(OperatorRights::PasteOperatorRights(session->dm().db(), copied, target, &error)), outcome);
        // Since op2 is the target in all three rows, its two rights must survive whatever the
        // reason for the refusal.
        QCOMPARE(storedRights(QStringLiteral("op2")), (QList<int>{101030, 800000}));

        // through the form: copied, then pasted after the removal
        if (removeCopied)
            exec(addOp7);
        MessageRecorder messages;
        auto form = formFor(copied);
        form->ActCopy->trigger();
        // Deleted between copy and paste, so the form still remembers op7 when the paste starts.
        if (removeCopied)
            exec(QStringLiteral("delete from z_sys_user where C_userid = '%1'").arg(copied));
        QVERIFY(form->selectOperator(target.toLower()));
        form->ActPaste->trigger();
        QCOMPARE(messages.texts().last(), message);
        QCOMPARE(storedRights(QStringLiteral("op2")), (QList<int>{101030, 800000}));
        // A source that no longer exists is forgotten, which disables pasting. After the refusal
        // for the same operator the copy is kept and can still go to someone else.
        QCOMPARE(form->ActPaste->isEnabled(), !removeCopied);
        exec(QStringLiteral("delete from z_sys_user where C_userid = 'op7'"));
    }

    void removeAllRightsAsksFirst()
    {
        // The row of op1 is there to show that the removal is limited to the operator on display.
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op2', 101030), ('op1', 101030)"));
        MessageRecorder messages;
        auto form = formFor(QStringLiteral("op2"));
        messages.answerNext(IDNO);
        form->ActRemoveRights->trigger();
        QCOMPARE(storedRights(QStringLiteral("op2")), QList<int>{101030});
        // Now the question is not answered No, and the rows are deleted at once without btnApply.
        form->ActRemoveRights->trigger();
        QCOMPARE(storedRights(QStringLiteral("op2")), QList<int>{});
        QCOMPARE(storedRights(QStringLiteral("op1")), QList<int>{101030});
        QCOMPARE(form->LeftTree->topLevelItemCount(), 0);
    }

    void removeOperator()
    {
        QVERIFY(session->addOperator(QStringLiteral("op9"), QStringLiteral("临时"), QStringLiteral("1")));
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op9', 101030), ('op9', 800000)"));
        MessageRecorder messages;
        auto form = formFor(QStringLiteral("op9"));
        messages.answerNext(IDNO);
        form->ActRemoveOper->trigger();
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_user where C_userid = 'op9'")).toInt(), 1);
        form->ActRemoveOper->trigger();
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_user where C_userid = 'op9'")).toInt(), 0);
        QCOMPARE(storedRights(QStringLiteral("op9")), QList<int>{});
        QVERIFY(!form->selectOperator(QStringLiteral("op9")));
        // After the removal the form moves on to another operator and does not stay without one.
        QVERIFY(!form->currentOperator().isEmpty());
        // a later account with that id starts without rights
        exec(QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values ('OP9', '新人', '')"));
        QCOMPARE(storedRights(QStringLiteral("op9")), QList<int>{});
    }

    void ownAccountCannotBeRemoved()
    {
        // This row and the account itself are checked at the end, so a refusal that had already
        // deleted something would be noticed.
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op1', 101030)"));
        QVERIFY(session->loginAs(QStringLiteral("op1")));
        MessageRecorder messages;
        {
            // The id is given in capitals to show that the form finds the operator and recognises
            // it as the one logged in. The block destroys the form before the login changes again.
            auto form = formFor(QStringLiteral("OP1"));
            form->ActRemoveOper->trigger();
        }
        QSqlError error;
        // The third argument is the operator who is logged in. The id to remove differs from it in
        // case and by a trailing blank and must still count as the same account.
        const auto outcome = OperatorRights::RemoveOperator(session->dm().db(), QStringLiteral("Op1 "),
                                                            QStringLiteral("op1"), &error);
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("不能删除当前登录的操作员！")});
        QVERIFY(outcome == OperatorRights::RemoveOutcome::OwnAccount);
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_user where C_userid = 'op1'")).toInt(), 1);
        QCOMPARE(storedRights(QStringLiteral("op1")), QList<int>{101030});
    }

    // Without the master operator nobody could reset a password again.
    void masterOperatorCannotBeRemoved()
    {
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('op1', 101030)"));
        // Logged in as op1, so that the refusal comes from the rule for the master operator and
        // not from the one for the own account.
        QVERIFY(session->loginAs(QStringLiteral("op1")));
        MessageRecorder messages;
        {
            auto form = formFor(QStringLiteral("ADMIN"));
            form->ActRemoveOper->trigger();
        }
        QSqlError error;
        // The leading blank and the small letters must not hide that this is the ADMIN account.
        const auto outcome = OperatorRights::RemoveOperator(session->dm().db(), QStringLiteral(" admin"),
                                                            QStringLiteral("op1"), &error);
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("不能删除系统管理员！")});
        QVERIFY(outcome == OperatorRights::RemoveOutcome::MasterOperator);
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_user where C_userid = 'ADMIN'")).toInt(), 1);
    }

    void findARight_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("match") << QStringLiteral("  库房期初 ") << 800800 << QString();
        // A selected code of 0 means that no hit is expected. The message quotes the name without
        // the blanks around it.
        QTest::newRow("no match") << QStringLiteral(" 无此名称 ") << 0 << QStringLiteral("“无此名称”无此权限！");
        // As a LIKE pattern this text would match 库房期初, since % also stands for nothing; the
        // search must take it literally and find no such right.
        QTest::newRow("wildcards match only themselves") << QStringLiteral("库房%期初") << 0
                                                         << QStringLiteral("“库房%期初”无此权限！");
        QTest::newRow("quote") << QStringLiteral("a'b") << 0 << QStringLiteral("“a'b”无此权限！");
        // A blank entry ends the search without a message, unlike a name that is not found.
        QTest::newRow("blank") << QStringLiteral("   ") << 0 << QString();
    }
    void findARight()
    {
        QFETCH(QString, typed);
        QFETCH(int, selected);
        QFETCH(QString, message);
        MessageRecorder messages;
        QStringList asked;
        // Takes the place of the input dialog. The lambda refers to local variables, so it is
        // removed again right after the search, before a check can return.
        SetInputTextProvider([&](const QString& caption, const QString& hint, const QString&) {
            asked << caption << hint;
            return typed;
        });
        auto form = formFor(QStringLiteral("op1"));
        // Collapsed first, so that the expanded ancestors checked below can be the work of
        // FindRight alone.
        form->RightTree->collapseAll();
        form->FindRight(form->RightTree);
        SetInputTextProvider({});
        // Two entries mean that the dialog was opened exactly once.
        QCOMPARE(asked, (QStringList{QStringLiteral("权限查找"), QStringLiteral("提示：请输入权限名称...")}));
        QTreeWidgetItem* current = form->RightTree->currentItem();
        if (selected) {
            QVERIFY(current);
            QCOMPARE(current->data(0, Qt::UserRole).toInt(), selected);
            // 800800 lies two levels down, so both 801600 and 800000 must be open for the hit to
            // be visible.
            QVERIFY(current->parent()->isExpanded() && current->parent()->parent()->isExpanded());
            QVERIFY(messages.messages().isEmpty());
        } else if (!message.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        } else {
            QVERIFY(messages.messages().isEmpty());
        }
        // an empty tree asks nothing
        asked.clear();
        SetInputTextProvider([&](const QString& caption, const QString&, const QString&) {
            asked << caption;
            return typed;
        });
        // op1 has no rights, so its granted tree is empty and the provider must not be called.
        form->FindRight(form->LeftTree);
        SetInputTextProvider({});
        QVERIFY(asked.isEmpty());
    }

    void menuItemsOpenTheirForms()
    {
        // Connects the menu items with the forms they open, so it comes before the items are
        // looked up and run.
        RegisterShellTargets();
        for (const char* path : {"基础设置/权限分配", "基础设置/修改密码"}) {
            const MenuItemDef* item = FindMenuItem(QString::fromUtf8(path));
            QVERIFY(item && MenuItemAvailable(*item));
            QVERIFY(RunMenuItem(*item));
        }
        QApplication::processEvents();
        // A QPointer turns null if the form deletes itself, which a plain pointer would not show.
        QPointer<TfrmOperPower> rights;
        QPointer<Tfrm_changepwd> password;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<TfrmOperPower*>(w); f && f->isVisible())
                rights = f;
            if (auto* f = qobject_cast<Tfrm_changepwd*>(w); f && f->isVisible())
                password = f;
        }
        QVERIFY(rights && password);
        QVERIFY(rights->isModal() || rights->windowModality() != Qt::NonModal);
        QCOMPARE(rights->windowTitle(), QStringLiteral("操作员权限设置"));
        QCOMPARE(rights->size(), QSize(854, 530));
        // Counted while the form is still open. The log is not emptied beforehand, so rows of
        // earlier forms may be included and the check below asks for at least one.
        const int logs = session->value(QStringLiteral(
            "select count(*) from z_sys_log where c_menu = '权限设置' and c_remarks in ('进入权限设置', '退出权限设置')")).toInt();
        rights->close();
        password->close();
        QApplication::processEvents();
        QCOMPARE(session->value(QStringLiteral(
            "select count(*) from z_sys_log where c_menu = '权限设置' and c_remarks = '退出权限设置'")).toInt() > 0, true);
        QVERIFY(logs >= 1);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it.
VELMORA_TEST_MAIN(TestOperPower)

#include "tst_operpower.moc"
