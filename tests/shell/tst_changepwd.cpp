/*
 * Runs the password form and the PasswordChange functions behind it against a test database. One
 * TestSession and its two operators, p1 and p2, serve the whole run, and Qt Test calls the slots
 * in the order they are declared. That order matters: the refusal cases need the passwords old1
 * and old2 still in force, and only the later functions replace them. The helpers read the grid
 * through its model and fill the form by widget name; results are then checked by message, by
 * stored hash and by the login's own check.
 */
#include "core/LoginService.h"
#include "shell/PasswordChange.h"
#include "shell/uchangepwd.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The password form: who is listed, what is refused, what the next login
// accepts.  No stored password ever reaches the form.
class TestChangePassword : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Reads the column directly, so a test can compare it before and after a save. A failed query
    // and an unknown user both give an empty string.
    QString storedHash(const QString& userId)
    {
        QSqlQuery q(session->dm().db());
        q.prepare(QStringLiteral("select pwd from z_sys_user where C_userid = ?"));
        q.addBindValue(userId);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }
    // Asks the check in LoginService rather than comparing hashes, so a pass means a login would
    // take the password.
    bool accepts(const QString& userId, const QString& password)
    {
        return LoginService::CheckPassword(userId, password) == LoginService::PasswordCheck::Accepted;
    }
    // The values come in the model's present row order, so a position in the list is also a grid
    // row; choose relies on this.
    static QStringList column(Tfrm_changepwd& form, const char* field)
    {
        const GridModel* m = form.DBGrid1->gridModel();
        QStringList out;
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QLatin1String(field))).toString();
        return out;
    }
    static void choose(Tfrm_changepwd& form, const QString& userId)
    {
        const int row = column(form, "c_userid").indexOf(userId);
        QVERIFY(row >= 0);
        // The click handler is given no row, so the current row has to be set before it is called.
        form.DBGrid1->setCurrentRow(row);
        form.DBGrid1CellClick();
    }
    static void typeAndSave(Tfrm_changepwd& form, const QString& old, const QString& fresh, const QString& confirm)
    {
        FormDriver::setText(&form, "EdtOldPwd", old);
        FormDriver::setText(&form, "EdtNewPwd", fresh);
        FormDriver::setText(&form, "EdtConfirmPwd", confirm);
        QVERIFY(FormDriver::click(&form, "BtnOK"));
    }
    // every string the form shows, so a test can tell no password is among them
    static QStringList shownTexts(Tfrm_changepwd& form)
    {
        QStringList texts;
        // findChildren searches at every depth, so edits nested in panels are included too.
        for (QLineEdit* e : form.findChildren<QLineEdit*>())
            texts << e->text();
        const GridModel* m = form.DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->data(m->index(r, c)).toString();
        return texts;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The department goes in first because p1 is created with its id 71; its name is what the
        // form later shows as c_name.
        QVERIFY(session->database().exec(QStringLiteral(
            "insert into Department (DepartID, DepartCode, DepartName) values (71, 'D71', '销售部') on conflict do nothing")));
        QVERIFY(session->addOperator(QStringLiteral("p1"), QStringLiteral("张三"), QStringLiteral("old1"), 71));
        QVERIFY(session->addOperator(QStringLiteral("p2"), QStringLiteral("李四"), QStringLiteral("old2")));
    }

    void ordinaryOperatorSeesOnlyTheOwnRow()
    {
        // Logs in as P1 while the account is stored as p1: the case differs, yet the list must
        // still find the operator's own row.
        QVERIFY(session->loginAs(QStringLiteral("P1")));
        Tfrm_changepwd form;
        form.show();
        QCOMPARE(column(form, "c_userid"), QStringList{QStringLiteral("p1")});
        QCOMPARE(column(form, "c_name"), QStringList{QStringLiteral("销售部")});
        // An index of -1 means the field is absent from the model altogether, not merely a hidden
        // column.
        QCOMPARE(form.DBGrid1->gridModel()->fieldIndex(QStringLiteral("pwd")), -1);
        choose(form, QStringLiteral("p1"));
        QCOMPARE(form.EdtOper->text(), QStringLiteral("张三"));
        QVERIFY(!form.EdtOldPwd->isReadOnly());
    }

    void refusalsStoreNothing_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule only, so its message can come from one check. Here the new
        // password and its confirmation agree, and just the old one is wrong.
        QTest::newRow("wrong old") << "wrong" << "n1" << "n1" << "原密码错误，请重新输入！";
        // Three spaces count as blank, though old password and confirmation are in order.
        QTest::newRow("blank new") << "old1" << "   " << "   " << "新密码不能为空！";
        QTest::newRow("differs from confirmation") << "old1" << "n1" << "n2" << "新密码与确认密码不一致，请重新输入！";
    }
    void refusalsStoreNothing()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QVERIFY(session->loginAs(QStringLiteral("p1")));
        const QString before = storedHash(QStringLiteral("p1"));
        MessageRecorder messages;
        Tfrm_changepwd form;
        form.show();
        choose(form, QStringLiteral("p1"));
        typeAndSave(form, old, fresh, confirm);
        // Comparing the whole list also proves that exactly one message appeared.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(storedHash(QStringLiteral("p1")), before);
        QVERIFY(form.isVisible());
    }

    void serviceRefusals()
    {
        QSqlDatabase db = session->dm().db();
        using PasswordChange::Outcome;
        // After the database come the acting operator, the account to change, the old password,
        // the new one and its confirmation. Here the account is empty.
        QVERIFY(PasswordChange::change(db, QStringLiteral("p1"), {}, QStringLiteral("old1"), QStringLiteral("x"),
                                       QStringLiteral("x")) == Outcome::NoOperator);
        // an ordinary operator cannot reach another account, even with its password
        QVERIFY(PasswordChange::change(db, QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("old2"),
                                       QStringLiteral("x"), QStringLiteral("x")) == Outcome::NotAllowed);
        // Eleven characters, one more than the form's field takes; the service is called without
        // the form, so it has to refuse the length itself.
        QVERIFY(PasswordChange::change(db, QStringLiteral("p1"), QStringLiteral("p1"), QStringLiteral("old1"),
                                       QStringLiteral("12345678901"), QStringLiteral("12345678901"))
                == Outcome::TooLong);
        // The master operator passes the rights check with an empty old password, so the unknown
        // account is what stops the change.
        QVERIFY(PasswordChange::change(db, QStringLiteral("admin"), QStringLiteral("nobody"), {}, QStringLiteral("x"),
                                       QStringLiteral("x")) == Outcome::Missing);
        // Both accounts still take their first passwords, so none of the four refusals stored
        // anything.
        QVERIFY(accepts(QStringLiteral("p1"), QStringLiteral("old1")));
        QVERIFY(accepts(QStringLiteral("p2"), QStringLiteral("old2")));
    }

    void changedPasswordIsTheNextLogins()
    {
        QVERIFY(session->loginAs(QStringLiteral("p1")));
        MessageRecorder messages;
        Tfrm_changepwd form;
        form.show();
        choose(form, QStringLiteral("p1"));
        QCOMPARE(form.EdtNewPwd->maxLength(), 10);
        // From here on p1's password is A; a single character is enough.
        typeAndSave(form, QStringLiteral("old1"), QStringLiteral("A"), QStringLiteral("A"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QVERIFY(form.isVisible());
        QVERIFY(accepts(QStringLiteral("p1"), QStringLiteral("A")));
        QVERIFY(!accepts(QStringLiteral("p1"), QStringLiteral("old1")));
        QVERIFY(storedHash(QStringLiteral("p1")).startsWith(QStringLiteral("pbkdf2-sha256$")));
        // The count covers the whole run, so a result of 1 also shows that the refused attempts on
        // p1 left no such entry.
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_log where c_menu = '修改密码' "
                                               "and c_remarks = '修改操作员p1的密码'")).toInt(), 1);
    }

    void masterOperatorResetsWithoutSeeingPasswords()
    {
        QVERIFY(session->loginAs(QStringLiteral("Admin")));
        MessageRecorder messages;
        Tfrm_changepwd form;
        form.show();
        QVERIFY(column(form, "c_userid").contains(QStringLiteral("p2")));
        QVERIFY(column(form, "c_userid").contains(QStringLiteral("p1")));
        choose(form, QStringLiteral("p2"));
        QVERIFY(form.EdtOldPwd->isReadOnly());
        QVERIFY(form.EdtOldPwd->text().isEmpty());
        // Looks for p2's password in plain text as well as for the prefix of its stored hash.
        for (const QString& text : shownTexts(form))
            QVERIFY2(!text.contains(QStringLiteral("old2")) && !text.contains(QStringLiteral("pbkdf2")), qPrintable(text));
        typeAndSave(form, {}, QStringLiteral("reset2"), QStringLiteral("reset2"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QVERIFY(accepts(QStringLiteral("p2"), QStringLiteral("reset2")));
        QVERIFY(!accepts(QStringLiteral("p2"), QStringLiteral("old2")));

        // its own password it changes with the old one
        const QString admin = column(form, "c_userid").filter(QRegularExpression(QStringLiteral("^(?i)admin$"))).value(0);
        // choose compares ids by exact case, so the pattern above first fetches the admin id as
        // the grid spells it.
        choose(form, admin);
        QVERIFY(!form.EdtOldPwd->isReadOnly());
        // Differing case and a trailing space still name the same account, so the old password
        // remains required.
        QVERIFY(PasswordChange::needsOldPassword(QStringLiteral("admin"), QStringLiteral("ADMIN ")));
        // Drops the success message of the reset, as the next comparison expects the refusal
        // alone.
        messages.clear();
        const QString before = storedHash(admin);
        typeAndSave(form, QStringLiteral("surely wrong"), QStringLiteral("n"), QStringLiteral("n"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("原密码错误，请重新输入！")});
        QCOMPARE(storedHash(admin), before);
    }

    void titleArrowsSort()
    {
        QVERIFY(session->loginAs(QStringLiteral("admin")));
        Tfrm_changepwd form;
        form.show();
        GridModel* m = form.DBGrid1->gridModel();
        // Clicks on one title alternate: the first sorts ascending, the second descending, the
        // third ascending again.
        form.DBGrid1TitleClick(0);
        QCOMPARE(m->titleOfColumn(0), QStringLiteral("编号↑"));
        QCOMPARE(m->sortText(), QStringLiteral("c_userid ASC"));
        form.DBGrid1TitleClick(0);
        QCOMPARE(m->titleOfColumn(0), QStringLiteral("编号↓"));
        QCOMPARE(m->sortText(), QStringLiteral("c_userid DESC"));
        QStringList ids = column(form, "c_userid");
        // The strict comparison needs two different ids; p1 and p2 guarantee them.
        QVERIFY(ids.first().compare(ids.last(), Qt::CaseInsensitive) > 0);
        form.DBGrid1TitleClick(0);
        QCOMPARE(m->titleOfColumn(0), QStringLiteral("编号↑"));
        form.DBGrid1TitleClick(1);
        QCOMPARE(m->titleOfColumn(1), QStringLiteral("姓名↑"));
        // Sorting by the second column leaves the first title's arrow as it was.
        QCOMPARE(m->titleOfColumn(0), QStringLiteral("编号↑"));
        // a click on the header goes the same way
        QTest::mouseClick(form.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(form.DBGrid1->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
        // Column 1 was ascending after the direct call, so the mouse click must turn it to
        // descending.
        QCOMPARE(m->titleOfColumn(1), QStringLiteral("姓名↓"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it.
VELMORA_TEST_MAIN(TestChangePassword)

#include "tst_changepwd.moc"
