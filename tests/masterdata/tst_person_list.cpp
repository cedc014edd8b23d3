/*
 * Checks the person list, batch edit, import and phone book forms, and the list, delete and batch
 * functions behind them, against a live test database. Departments and four persons are made once
 * in initTestCase() and shared, so rows a test adds stay until it deletes them and can show up in
 * another test's lists. Several tests call PersonList directly and then repeat the case through
 * the form, to show that both layers refuse alike. Tests that log in as another operator switch
 * back to ADMIN, as the session is shared too.
 */
#include "core/DataModule.h"
#include "core/PasswordHash.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PersonListService.h"
#include "masterdata/PersonService.h"
#include "masterdata/UntPerson.h"
#include "masterdata/UntTelS.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class TestPersonList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Holds the CSV file of the import test; the directory is removed together with the test
    // object.
    QTemporaryDir folder;
    // Department ids set once in initTestCase(): child lies below top, while other is a separate
    // department at the top level.
    int top = 0;
    int child = 0;
    int other = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // A failing statement ends exec() and marks the test as failed, but does not stop the calling
    // test.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // birthday goes into the statement without quotes, so it can be null or an SQL expression such
    // as a date reckoned from current_date; a plain date would have to bring its own quotes. roles
    // is a combination of the uc... bits.
    void addPerson(const QString& code, const QString& name, int depart, int onDuty = 1, int roles = 0,
                   const QString& birthday = QStringLiteral("null"))
    {
        exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, I_signed, UserClass, DT_birthday) "
                            "values ('%1', '%2', %3, %4, %5, %6)")
                 .arg(code, name)
                 .arg(depart)
                 .arg(onDuty)
                 .arg(roles)
                 .arg(birthday));
    }
    // Goes through the department service and not through plain SQL. A parent of -1 makes a
    // top-level department, and the returned id is what persons carry as DepartID.
    static int addDepartment(QSqlDatabase db, int parent, const QString& code, const QString& name)
    {
        DepartmentRecord r;
        r.code = code;
        r.name = name;
        r.kind = 0;
        return Departments::add(db, parent, r);
    }
    struct EditCall
    {
        int mode;
        int depart;
        QString code;
    };
    std::unique_ptr<TFrmperson> openList(QList<EditCall>* calls = nullptr)
    {
        auto form = std::make_unique<TFrmperson>();
        // Records the call in place of opening the edit dialog. The captured list must outlive the
        // form, so tests declare it first.
        form->setEditor([calls](int mode, int depart, const QString& code, DataGrid*) {
            if (calls)
                calls->append({mode, depart, code});
        });
        form->show();
        return form;
    }
    static void selectNode(TFrmperson* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        // An unknown department fails here and leaves the current node as it was.
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }
    // Keeps the row order, so comparisons check the sorting too. A null field reads as an empty
    // string; tests that need to tell null apart ask the model directly.
    static QStringList column(DataGrid* grid, const char* field)
    {
        QStringList values;
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            values << m->value(r, m->fieldIndex(QLatin1String(field))).toString();
        return values;
    }
    // Runs the service's list statement without a form and returns the codes in result order. A
    // failed query gives the single entry "error", so a broken statement cannot pass for an empty
    // result where a test expects no rows.
    QStringList listed(const PersonList::Filter& filter)
    {
        const SqlCondition s = PersonList::listStatement(filter);
        QSqlQuery q(db());
        q.prepare(s.sql);
        // The values are bound by position, so they must come in the order of the placeholders in
        // the statement.
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return {QStringLiteral("error")};
        }
        QStringList codes;
        while (q.next())
            codes << q.value(QStringLiteral("C_code")).toString();
        return codes;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // top has to exist before child, which takes its id as parent.
        top = addDepartment(db(), -1, QStringLiteral("D1"), QStringLiteral("总部"));
        child = addDepartment(db(), top, QStringLiteral("D2"), QStringLiteral("车间"));
        other = addDepartment(db(), -1, QStringLiteral("D3"), QStringLiteral("门店"));
        // An id that is not positive counts as a failed insert; stopping here keeps the tests from
        // running without departments.
        QVERIFY(top > 0 && child > 0 && other > 0);
        // The text behind post number 77, which P01 is given below; the lists are expected to show
        // 司机岗 and not the number.
        exec(QStringLiteral("insert into SBItemValue (ItemID, SBValues, ValueOrder) values (2, '司机岗', 77)"));
        // P01 is on duty with two roles, P02 sits in the sub-department, P03 is off duty and Q04
        // belongs to another department. The expected lists of several tests are built on exactly
        // these four.
        addPerson(QStringLiteral("P01"), QStringLiteral("张三"), top, 1, ucDriver | ucOtherStaff);
        addPerson(QStringLiteral("P02"), QStringLiteral("李四"), child);
        addPerson(QStringLiteral("P03"), QStringLiteral("王五"), top, 0, ucOtherStaff);
        addPerson(QStringLiteral("Q04"), QStringLiteral("赵六"), other, 1, ucSalesman);
        exec(QStringLiteral("update DepartPeson set C_dutyS = 77 where C_code = 'P01'"));
    }
    void cleanupTestCase() { session.reset(); }

    // A department lists its own persons on duty; "含停用" adds those off
    // duty, whatever "其他人员" says; "查看全部" takes the subtree; the
    // computed columns.
    void departmentListsAndColumns()
    {
        QList<EditCall> calls;
        auto form = openList(&calls);
        // Before a department is chosen the list is empty, and the add button must not reach the
        // editor.
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnAdd")));
        QVERIFY(calls.isEmpty());

        selectNode(form.get(), top);
        // P03 belongs to the same department but is off duty, and P02 sits one level lower, so
        // neither is listed.
        QCOMPARE(column(form->DBGrid1, "C_code"), QStringList{QStringLiteral("P01")});
        QCOMPARE(form->LblNode->text(), QStringLiteral("当前部门：总部"));
        // The role names are joined into one text by a blank, here for the two bits P01 was given.
        QCOMPARE(column(form->DBGrid1, "PensonSx"), QStringList{QStringLiteral("驾驶员 其他人员")});
        QCOMPARE(column(form->DBGrid1, "I_signedName"), QStringList{QStringLiteral("在岗")});
        QCOMPARE(column(form->DBGrid1, "DepartName"), QStringList{QStringLiteral("总部")});
        QCOMPARE(column(form->DBGrid1, "C_dutyS"), QStringList{QStringLiteral("司机岗")});

        // the role box "其他人员" ticked or not: off duty stays hidden
        form->ChkRoles[4]->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(column(form->DBGrid1, "C_code"), QStringList{QStringLiteral("P01")});
        // Unticked again so that the next list depends on the off-duty box alone.
        form->ChkRoles[4]->setChecked(false);
        form->ChkInactive->setChecked(true);
        form->refreshList();
        QCOMPARE(column(form->DBGrid1, "C_code"), (QStringList{QStringLiteral("P01"), QStringLiteral("P03")}));
        QCOMPARE(column(form->DBGrid1, "I_signedName").last(), QStringLiteral("离岗"));
        form->NShowAllClick();
        // The off-duty box is still ticked, so P03 stays in the list while the sub-department adds
        // P02.
        QCOMPARE(column(form->DBGrid1, "C_code"),
                 (QStringList{QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P03")}));

        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnAdd")));
        QCOMPARE(calls.size(), 1);
        // The chosen department is passed on although the list now covers its whole subtree; the
        // empty code stands for a new person.
        QCOMPARE(calls[0].depart, top);
        QCOMPARE(calls[0].code, QString());
        // Row 1, counting from 0, is P02 in the list of three above.
        form->DBGrid1->setCurrentRow(1);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnModify")));
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].code, QStringLiteral("P02"));
    }

    // The filters name no department, so each row searches all persons; one left behind by another
    // test could appear in an expected list.
    void searchPanel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("roles");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<QStringList>("expected");
        // P03 contains a 0 as well but is off duty, and inactive is false.
        QTest::newRow("code contains") << "0" << "" << 0 << false << QStringList{"P01", "P02", "Q04"};
        // The quote must be searched for as plain text. If it broke the statement, listed() would
        // return "error" instead of the empty list expected here.
        QTest::newRow("code, apostrophe") << "P'" << "" << 0 << false << QStringList{};
        QTest::newRow("name contains") << "" << "四" << 0 << false << QStringList{"P02"};
        QTest::newRow("role") << "" << "" << int(ucSalesman) << false << QStringList{"Q04"};
        // P01 also has the driver role, so one matching bit is enough to be listed.
        QTest::newRow("other staff, on duty only") << "" << "" << int(ucOtherStaff) << false << QStringList{"P01"};
        // With off-duty persons included the same role finds P03 too.
        QTest::newRow("other staff with inactive") << "" << "" << int(ucOtherStaff) << true
                                                   << QStringList{"P01", "P03"};
    }
    void searchPanel()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, roles);
        QFETCH(bool, inactive);
        QFETCH(QStringList, expected);
        // Only these four members are set; the others keep their defaults, so no birthday limit is
        // asked for.
        PersonList::Filter f;
        f.code = code;
        f.name = name;
        f.roles = roles;
        f.includeInactive = inactive;
        QCOMPARE(listed(f), expected);
    }

    // "最近10天" lists birthdays from today to ten days ahead this year; a
    // birthday passed this year is not listed and has no BirthDay.
    void birthdays()
    {
        // True when today plus 11 days falls in the next year, which B11 would reach, or when
        // today is 1 January, so that BM1's day lies in the old year. On 20 December the last day
        // needed is the 31st and the test runs; on the 21st it is skipped.
        const bool yearEnds = session->value(QStringLiteral(
            "select extract(year from current_date + 11) <> extract(year from current_date) "
            "or extract(doy from current_date) = 1")).toBool();
        if (yearEnds)
            QSKIP("the next days cross the year's end");
        QSqlDatabase d = db();
        // The birth date is today plus the offset, moved back 28 years, so the birthday falls that
        // many days from now. 28 is a multiple of four, so a 29 February lands on a 29 February
        // and not on the 28th.
        auto born = [&](const QString& code, int days) {
            addPerson(code, QStringLiteral("生日") + code, other, 1, 0,
                      QStringLiteral("(current_date + %1 - interval '28 years')::date").arg(days));
        };
        born(QStringLiteral("B0"), 0);
        born(QStringLiteral("B10"), 10);
        born(QStringLiteral("B11"), 11);
        born(QStringLiteral("BM1"), -1);
        PersonList::Filter f;
        // Limits the search to the persons made here, whose codes are the ones containing a B.
        f.code = QStringLiteral("B");
        f.birthdayDays = 10;
        // Both ends count: today and the tenth day are listed, the eleventh and yesterday are not.
        QCOMPARE(listed(f), (QStringList{QStringLiteral("B0"), QStringLiteral("B10")}));
        // 0 is a real limit meaning today alone, not the absence of one.
        f.birthdayDays = 0;
        QCOMPARE(listed(f), QStringList{QStringLiteral("B0")});

        auto form = openList();
        FormDriver::setText(form.get(), QStringLiteral("EdtCode"), QStringLiteral("B"));
        // The entry is looked up by its text, so its place in the box does not matter.
        form->CmbBirthday->setCurrentIndex(form->CmbBirthday->findText(QStringLiteral("最近10天")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(column(form->DBGrid1, "C_code"), (QStringList{QStringLiteral("B0"), QStringLiteral("B10")}));
        // The column holds the days left until the birthday, 0 for today.
        QCOMPARE(column(form->DBGrid1, "BirthDay"), (QStringList{QStringLiteral("0"), QStringLiteral("10")}));
        // The first entry lifts the limit, which brings BM1 into the list so that its column can
        // be examined.
        form->CmbBirthday->setCurrentIndex(0);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        const GridModel* m = form->DBGrid1->gridModel();
        const int row = column(form->DBGrid1, "C_code").indexOf(QStringLiteral("BM1"));
        // indexOf() gives -1 when the code is not listed; stopping here keeps that from being used
        // as a row.
        QVERIFY(row >= 0);
        // Asked of the model itself, since column() would turn null into an empty string.
        QVERIFY(m->value(row, m->fieldIndex(QStringLiteral("BirthDay"))).isNull());
        Q_UNUSED(d);
        exec(QStringLiteral("delete from DepartPeson where C_code like 'B%'"));
    }

    void moveToAnotherDepartment()
    {
        addPerson(QStringLiteral("M01"), QStringLiteral("调动"), other);
        MessageRecorder messages;
        auto form = openList();
        // Nothing is selected yet, so marking is refused with a message.
        form->NMarkClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择需要更换部门的人员！")});
        messages.clear();
        selectNode(form.get(), other);
        // Q04 is in this department as well, so the row is found by its code and not assumed.
        const int row = column(form->DBGrid1, "C_code").indexOf(QStringLiteral("M01"));
        form->DBGrid1->setCurrentRow(row);
        form->NMarkClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你选中人员为: M01调动 请选择对应部门.")});
        messages.clear();
        selectNode(form.get(), child);
        // The queued No is used up by the first move, which must leave the person in place. The
        // mark survives it, so the second move needs no new marking and, with no answer queued,
        // goes through.
        messages.answerNext(IDNO);
        form->NMoveClick();
        QCOMPARE(count(QStringLiteral("select DepartID from DepartPeson where C_code = 'M01'")), other);
        form->NMoveClick();
        // Two questions but only one success message, as the first move was declined.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确认将: M01 等人员移到车间吗?"),
                                                QStringLiteral("您确认将: M01 等人员移到车间吗?"),
                                                QStringLiteral("部门更换成功")}));
        // The list has been reloaded for the target department, which is the selected one.
        QVERIFY(column(form->DBGrid1, "C_code").contains(QStringLiteral("M01")));
        QCOMPARE(count(QStringLiteral("select DepartID from DepartPeson where C_code = 'M01'")), child);
        exec(QStringLiteral("delete from DepartPeson where C_code = 'M01'"));
    }

    // The person, its account, its rights and its scope go together; the
    // own person and persons named by stock documents stay.
    void deletePersons()
    {
        addPerson(QStringLiteral("X01"), QStringLiteral("删除者"), other);
        exec(QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values ('X01', '删除者', 'x')"));
        // The two rights spell the user's code in different letter case.
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('X01', 103030), ('x01', 103040)"));
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('X01', %1, 0)").arg(other));
        addPerson(QStringLiteral("X02"), QStringLiteral("开单人"), other);
        // A stock document needs a store, so one is made and its id is used in the next insert.
        const int store = session->value(QStringLiteral(
            "insert into YansecimaKf (TypeCode, TypeName) values ('S1', '仓库') returning StoreID")).toInt();
        // SellMan holds x02 while the person is stored as X02, so the check for use must disregard
        // letter case.
        exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, SellMan) "
                            "values ('RK1', 0, %1, 'x02')").arg(store));

        QCOMPARE(PersonList::remove(db(), QStringLiteral("X02"), QStringLiteral("ADMIN")),
                 PersonList::RemoveOutcome::InUse);
        // a service order's staff name the person by key
        addPerson(QStringLiteral("X03"), QStringLiteral("安装工"), other);
        // Inserts the order and its staff row in one statement: the with part returns the new
        // FixNum, which the outer insert stores beside X03.
        exec(QStringLiteral("with f as (insert into FixRepInfo (FixCode) values ('FW1') returning FixNum) "
                            "insert into FixRepInfo_Penson (FixNum, C_code) select FixNum, 'X03' from f"));
        QCOMPARE(PersonList::remove(db(), QStringLiteral("X03"), QStringLiteral("ADMIN")),
                 PersonList::RemoveOutcome::InUse);
        // The last argument is the operator doing the deleting; x01 and X01 count as the same
        // person, so this is refused as deleting oneself.
        QCOMPARE(PersonList::remove(db(), QStringLiteral("x01"), QStringLiteral("X01")),
                 PersonList::RemoveOutcome::OwnPerson);
        // The refusals above must have left the persons in the table.
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code in ('X01', 'X02')")), 2);

        MessageRecorder messages;
        auto form = openList();
        selectNode(form.get(), other);
        form->DBGrid1->setCurrentRow(column(form->DBGrid1, "C_code").indexOf(QStringLiteral("X01")));
        // First answered No, which must keep the person; the second click has no answer queued and
        // deletes.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDelete")));
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code = 'X01'")), 1);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDelete")));
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code = 'X01'")), 0);
        // The account, the rights and the scope row have to go with the person, so each table is
        // checked by itself.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_user where C_userid = 'X01'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from UserPower where UserID = 'X01'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from DataGuanxia where C_code = 'X01'")), 0);
        QVERIFY(!column(form->DBGrid1, "C_code").contains(QStringLiteral("X01")));

        messages.clear();
        // The list has changed after the deletion, so the row of X02 is looked up again.
        form->DBGrid1->setCurrentRow(column(form->DBGrid1, "C_code").indexOf(QStringLiteral("X02")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDelete")));
        // Only a part of the text is compared, so the rest of the wording may change.
        QVERIFY(messages.last().text.contains(QStringLiteral("不能删除")));
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code = 'X02'")), 1);
        // The document that names X02 is removed before the person.
        exec(QStringLiteral("delete from StoreGoodsInOut where InOutNo = 'RK1'"));
        exec(QStringLiteral("delete from DepartPeson where C_code = 'X02'"));
    }

    // Another operator with the list's right cannot delete the master
    // operator: its person, account, rights and scope stay.
    void masterOperatorStays()
    {
        QVERIFY(session->addOperator(QStringLiteral("Y01"), QStringLiteral("删除者"), QStringLiteral("1")));
        // ADMIN gets a rights row here and a scope row below, so that there is something to lose
        // in each of the four tables.
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('ADMIN', 103040), ('Y01', 103030)"));
        exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('ADMIN', %1, 0)").arg(other));
        // Joins four counts into one string, so a failed comparison shows which table lost its
        // row: "1/0/1/1" would mean the account.
        const QString kept = QStringLiteral(
            "select (select count(*) from DepartPeson where C_code = 'ADMIN') || '/' || "
            "(select count(*) from z_sys_user where C_userid = 'ADMIN') || '/' || "
            "(select count(*) from UserPower where UserID = 'ADMIN') || '/' || "
            "(select count(*) from DataGuanxia where C_code = 'ADMIN')");
        // The leading blank and the lower case must not hide the master operator. The acting
        // operator is Y01, so the refusal cannot come from the rule on deleting oneself.
        QCOMPARE(PersonList::remove(db(), QStringLiteral(" admin"), QStringLiteral("Y01")),
                 PersonList::RemoveOutcome::MasterOperator);
        QCOMPARE(session->value(kept).toString(), QStringLiteral("1/1/1/1"));

        // The form is opened as Y01, because under ADMIN the attempt would be a deletion of the
        // own person.
        QVERIFY(session->loginAs(QStringLiteral("Y01")));
        MessageRecorder messages;
        auto form = openList();
        FormDriver::setText(form.get(), QStringLiteral("EdtCode"), QStringLiteral("ADMIN"));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        // Makes sure that row 0 is ADMIN before it is chosen for deletion.
        QCOMPARE(form->listedCodes(), QStringList{QStringLiteral("ADMIN")});
        form->DBGrid1->setCurrentRow(0);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDelete")));
        // Switched back before the comparisons: a failing one returns at once and would leave
        // later tests logged in as Y01.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QCOMPARE(messages.last().text, QStringLiteral("不能删除系统管理员！"));
        QCOMPARE(session->value(kept).toString(), QStringLiteral("1/1/1/1"));
        // The rows given to ADMIN are taken out again; its person and account belong to the
        // database and stay.
        exec(QStringLiteral("delete from UserPower where UserID = 'ADMIN'"));
        exec(QStringLiteral("delete from DataGuanxia where C_code = 'ADMIN'"));
        exec(QStringLiteral("delete from z_sys_user where C_userid = 'Y01'"));
        exec(QStringLiteral("delete from DepartPeson where C_code = 'Y01'"));
    }

    // The listed persons change together, or after a failure not at all.
    void batchChange()
    {
        for (const char* code : {"G1", "G2", "G3"})
            addPerson(QLatin1String(code), QStringLiteral("批量") + QLatin1String(code), other, 1, ucSalesman);
        MessageRecorder messages;
        auto form = openList();
        FormDriver::setText(form.get(), QStringLiteral("EdtCode"), QStringLiteral("G"));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        // The dialog below works on exactly these codes, so the list is checked first.
        QCOMPARE(form->listedCodes(), (QStringList{"G1", "G2", "G3"}));

        TFrmPensonPlEdit dialog(form->listedCodes());
        dialog.show();
        // Each entry has a modify box beside its value: only ticked entries are changed, and a
        // ticked one with an empty value box clears the role.
        dialog.ChkDriver.modify->setChecked(true);
        dialog.ChkDriver.value->setChecked(true);
        dialog.ChkSalesman.modify->setChecked(true);  // cleared
        dialog.ChkOperator.modify->setChecked(true);
        dialog.ChkOperator.value->setChecked(true);
        dialog.EdtSalary.modify->setChecked(true);
        // Four decimals, to show later that the amount is stored without rounding.
        dialog.EdtSalary.edit->setText(QStringLiteral("3500.1234"));

        // one person fails: nobody changes
        exec(QStringLiteral("create function batch_probe() returns trigger language plpgsql as $$ begin "
                            "if new.C_code = 'G3' then raise exception 'probe'; end if; return new; end $$"));
        // Only G3 is refused, so changes already made to G1 and G2 have to be undone with it.
        exec(QStringLiteral("create trigger batch_probe before update on DepartPeson for each row "
                            "execute function batch_probe()"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnOk")));
        QCOMPARE(messages.texts().first(), QStringLiteral("确认修改当前列表中 3 个人员的属性吗？"));
        QVERIFY(messages.last().text.contains(QStringLiteral("失败")));
        // Role, salary and operator bit must be as before in all three rows; UserClass 2 is the
        // salesman role they were inserted with.
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code like 'G%' and UserClass = 2 "
                                      "and BasicSalary is null and FlagInt = 0")), 3);
        // The accounts belong to the same all-or-nothing change, so none may be left over.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_user where C_userid like 'G%'")), 0);

        exec(QStringLiteral("drop trigger batch_probe on DepartPeson"));
        messages.clear();
        // The same dialog is used again without typing anything, so it has to keep its entries
        // after the failure.
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnOk")));
        // Puts the session's error log on one line of the test output, since the check below would
        // not tell why the change failed.
        if (!dialog.applied())
            qWarning().noquote() << session->errorLog().replace(QLatin1Char('\n'), QLatin1Char(' '));
        QVERIFY(dialog.applied());
        // The salesman bit is cleared and the driver bit set, so UserClass goes from 2 to 1; bit 1
        // of FlagInt marks the operator.
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code like 'G%' and UserClass = 1 "
                                      "and BasicSalary = 3500.1234 and FlagInt & 1 = 1")), 3);
        // Setting the operator flag has created one account per person.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_user where C_userid like 'G%'")), 3);
        // The stored value is checked through PasswordHash::verify() and not compared as text,
        // because the column holds a hash.
        QVERIFY(PasswordHash::verify(InitialPassword,
                                     session->value(QStringLiteral("select pwd from z_sys_user where C_userid = 'G1'"))
                                         .toString()));

        // clearing "系统操作员" deletes the accounts, as the person record does
        PersonList::BatchChange off;
        // Nothing else is assigned, so this change concerns the operator flag alone.
        off.isOperator = false;
        QCOMPARE(PersonList::applyBatch(db(), {"G1", "G2", "G3"}, off, QStringLiteral("ADMIN")).outcome,
                 PersonList::BatchResult::Outcome::Applied);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_user where C_userid like 'G%'")), 0);
        exec(QStringLiteral("delete from DepartPeson where C_code like 'G%'"));
    }

    // Clearing "系统操作员" for a list that holds the master operator or the
    // logged-in operator is refused whole: no account, right or flag changes.
    void batchKeepsAccountsThatMustStay_data()
    {
        // H1 could be changed on its own; the second code in each list is the one that forbids it.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("master operator listed") << QStringList{"H1", "ADMIN"} << "H2" << "不能删除系统管理员的操作员帐号！";
        // h2 is typed in lower case and must still be recognised as the logged-in H2.
        QTest::newRow("own account listed") << QStringList{"H1", "h2"} << "H2" << "不能删除当前登录操作员的帐号！";
    }
    void batchKeepsAccountsThatMustStay()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, loggedIn);
        QFETCH(QString, message);
        // Each operator made here brings an account and a person with the operator bit set, which
        // the counts below rely on.
        for (const char* code : {"H1", "H2"})
            QVERIFY(session->addOperator(QLatin1String(code), QStringLiteral("批量") + QLatin1String(code),
                                         QStringLiteral("1")));
        exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('H1', 103030), ('H2', 103030), "
                            "('ADMIN', 103030)"));
        // Counts accounts, rights and operator flags of ADMIN, H1 and H2 together, one of each per
        // person, so "3/3/3" means nothing was touched.
        const QString accounts = QStringLiteral(
            "select (select count(*) from z_sys_user where C_userid in ('ADMIN', 'H1', 'H2')) || '/' || "
            "(select count(*) from UserPower where UserID in ('ADMIN', 'H1', 'H2')) || '/' || "
            "(select count(*) from DepartPeson where C_code in ('ADMIN', 'H1', 'H2') and FlagInt & 1 = 1)");
        PersonList::BatchChange off;
        off.isOperator = false;
        const PersonList::BatchResult result = PersonList::applyBatch(db(), codes, off, loggedIn);
        QCOMPARE(result.outcome, PersonList::BatchResult::Outcome::Refused);
        QCOMPARE(result.refusal, message);
        // H1 must be unchanged as well: the refusal covers the whole list and does not skip just
        // the forbidden code.
        QCOMPARE(session->value(accounts).toString(), QStringLiteral("3/3/3"));

        // the dialog says so before it asks
        QVERIFY(session->loginAs(loggedIn));
        MessageRecorder messages;
        TFrmPensonPlEdit dialog(codes);
        dialog.show();
        // Only the modify box is ticked; its value box stays empty, which asks for the flag to be
        // cleared.
        dialog.ChkOperator.modify->setChecked(true);
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnOk")));
        // Back to ADMIN before the comparisons, so that a failing one does not leave the session
        // with H2.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The refusal is the only text, so the question whether to change the listed persons was
        // not asked.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(!dialog.applied());
        QCOMPARE(session->value(accounts).toString(), QStringLiteral("3/3/3"));
        // ADMIN outlives this test, so the right given to it is removed between the data rows as
        // well.
        exec(QStringLiteral("delete from UserPower where UserID = 'ADMIN'"));
        exec(QStringLiteral("delete from z_sys_user where C_userid in ('H1', 'H2')"));
        exec(QStringLiteral("delete from DepartPeson where C_code in ('H1', 'H2')"));
    }

    // An amount that is blank or no number is refused with its field's name
    // before anything is written.
    void batchRefusesBadAmounts_data()
    {
        // An index into the list of amounts built in the test: 0 salary, 1 other, 2 sales rate, 3
        // service rate, 4 material rate.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Made of characters that occur in numbers, yet no number as a whole.
        QTest::newRow("two points") << 0 << "1.2.3" << "基本工资输入错误！";
        QTest::newRow("minus alone") << 0 << "-" << "基本工资输入错误！";
        QTest::newRow("point alone") << 0 << "." << "基本工资输入错误！";
        QTest::newRow("minus after digits") << 1 << "12-" << "其他补贴输入错误！";
        // An empty field has its own wording, which asks for the amount instead of calling it
        // wrong.
        QTest::newRow("blank") << 0 << "" << "请输入基本工资！";
        // Blanks alone count as empty and not as a malformed number.
        QTest::newRow("blanks") << 1 << "  " << "请输入其他补贴！";
        QTest::newRow("rate") << 2 << "." << "业务提成输入错误！";
        QTest::newRow("blank rate") << 4 << "" << "请输入材料提成！";
    }
    void batchRefusesBadAmounts()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        addPerson(QStringLiteral("K1"), QStringLiteral("工资甲"), other);
        // All five amounts get known values, so an unwanted write to one of them can be seen.
        exec(QStringLiteral("update DepartPeson set BasicSalary = 3000, OntherM = 200, ywtc = 1, PensonGsbl = 2, "
                            "PensonClbl = 3 where C_code = 'K1'"));
        // concat_ws() leaves out nulls, so an amount that had been emptied would shorten the
        // string and be noticed as well.
        const QString amounts = QStringLiteral(
            "select concat_ws('/', BasicSalary, OntherM, ywtc, PensonGsbl, PensonClbl) from DepartPeson where C_code = 'K1'");
        // Read back from the table and not written out here, so the check does not depend on how
        // the database prints its decimals.
        const QString before = session->value(amounts).toString();
        MessageRecorder messages;
        TFrmPensonPlEdit dialog({QStringLiteral("K1")});
        dialog.show();
        // The entries are copies but point to the dialog's own widgets, so ticking and typing
        // through them changes the dialog. The order must match the field column of the data.
        const QList<TFrmPensonPlEdit::Amount> edits{dialog.EdtSalary, dialog.EdtOther, dialog.EdtSalesRate,
                                                    dialog.EdtServiceRate, dialog.EdtMaterialRate};
        edits[field].modify->setChecked(true);
        edits[field].edit->setText(typed);
        // another, sound amount is not written either
        const int sound = field == 0 ? 1 : 0;
        // The sound amount is another field than the bad one: index 1 when field is 0, otherwise
        // index 0.
        edits[sound].modify->setChecked(true);
        edits[sound].edit->setText(QStringLiteral("10"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnOk")));
        // One message and no question: the amounts are checked before the user is asked to
        // confirm.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(!dialog.applied());
        QCOMPARE(session->value(amounts).toString(), before);
        // the service refuses it too
        const PersonList::BatchResult result = PersonList::applyBatch(db(), {QStringLiteral("K1")}, dialog.change(),
                                                                      QStringLiteral("ADMIN"));
        // dialog.change() passes on the entries as they stand, bad amount included, so the service
        // has to find the error itself and word it the same way.
        QCOMPARE(result.outcome, PersonList::BatchResult::Outcome::Refused);
        QCOMPARE(result.refusal, message);
        QCOMPARE(session->value(amounts).toString(), before);
        // The next data row inserts K1 again, so it has to go here.
        exec(QStringLiteral("delete from DepartPeson where C_code = 'K1'"));
    }

    // 500 rows go into the department chosen in the tree; an existing code is
    // skipped and named.
    void importPersons()
    {
        MessageRecorder messages;
        auto form = openList();
        // No department has been chosen in the tree yet, so the import does not start.
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnImport")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择导入人员所在的部门！")});

        // The heading line counts neither as imported nor as skipped: the totals below account for
        // the 500 persons and P01 alone.
        QByteArray text = "编号,姓名,出生日期,工资\n";
        // Pads the number to three digits, giving IM001 to IM500; both %1 marks in the line are
        // replaced by the same arg() call.
        for (int i = 1; i <= 500; ++i)
            text += QStringLiteral("IM%1,导入%1,1990-01-02,1200.5\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
        // P01 already exists, though in another department than the one imported into.
        text += "P01,重复,,\n";
        const QString path = folder.filePath(QStringLiteral("persons.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed so that the rows are written out before the dialog reads the file.
        file.close();

        // The target department is given to the dialog directly, independent of what the list
        // behind it has selected.
        TFrmPensonInfoDataInPut dialog(child);
        dialog.show();
        // Takes the place of the file chooser, which would otherwise wait for a user.
        dialog.setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnFilePath")));
        QVERIFY(FormDriver::pressEnter(&dialog, QStringLiteral("EdtFilePath")));
        // Ticks a field and assigns it a column letter. Both widgets are found by name, built from
        // the field's key: C_code leads to ChkC_code and CmbC_code.
        auto choose = [&](const QString& key, const QString& letter) {
            FormDriver::control<QCheckBox>(&dialog, QStringLiteral("Chk") + key)->setChecked(true);
            auto* combo = FormDriver::control<QComboBox>(&dialog, QStringLiteral("Cmb") + key);
            combo->setCurrentIndex(combo->findText(letter));
        };
        // The letters follow the order of the columns in the text above, A for the code to D for
        // the salary.
        choose(QStringLiteral("C_code"), QStringLiteral("A"));
        choose(QStringLiteral("C_name"), QStringLiteral("B"));
        choose(QStringLiteral("DT_birthday"), QStringLiteral("C"));
        choose(QStringLiteral("BasicSalary"), QStringLiteral("D"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnImport")));
        // Checked first, so that a failed import reports its error instead of a wrong number.
        QVERIFY2(!dialog.lastResult().failed, qPrintable(dialog.lastResult().error));
        QCOMPARE(dialog.lastResult().imported, 500);
        // The one skipped row gives a reason that contains its code.
        QCOMPARE(dialog.lastResult().skipped.size(), 1);
        QVERIFY(dialog.lastResult().skipped[0].reason.contains(QStringLiteral("P01")));
        // arg() leaves the doubled %% as it is, and like treats two wildcards as one. The count
        // takes in department, birthday and salary, so a column assigned wrongly would lower it.
        QCOMPARE(count(QStringLiteral("select count(*) from DepartPeson where C_code like 'IM%%' and DepartID = %1 "
                                      "and DT_birthday = '1990-01-02' and BasicSalary = 1200.5").arg(child)),
                 500);
        // The file calls P01 重复; the stored name must not be overwritten.
        QCOMPARE(session->value(QStringLiteral("select C_name from DepartPeson where C_code = 'P01'")).toString(),
                 QStringLiteral("张三"));
        exec(QStringLiteral("delete from DepartPeson where C_code like 'IM%'"));
    }

    // Export needs the export right in both forms.
    void exportNeedsRight()
    {
        // A new operator that gets no rights here, so the export right is missing.
        QVERIFY(session->addOperator(QStringLiteral("NOEXP"), QStringLiteral("无导出"), QStringLiteral("pw")));
        QVERIFY(session->loginAs(QStringLiteral("NOEXP")));
        auto list = openList();
        selectNode(list.get(), top);
        QVERIFY(!list->Toolbar->BtnExport->isEnabled());
        QVERIFY(!list->NExport->isEnabled());
        TFrmTelS book;
        book.show();
        QVERIFY(!book.Toolbar->BtnExport->isEnabled());
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Opens a new list under ADMIN, since the first one was opened for the other operator.
        auto again = openList();
        QVERIFY(again->Toolbar->BtnExport->isEnabled());
    }

    void phoneBook()
    {
        auto form = std::make_unique<TFrmTelS>();
        form->show();
        // By default everyone is shown, so P03 appears although off duty, unlike in the person
        // list.
        QCOMPARE(form->CmbDuty->currentText(), QStringLiteral("显示全部"));
        QVERIFY(column(form->DBGrid1, "C_code").contains(QStringLiteral("P03")));
        FormDriver::setText(form.get(), QStringLiteral("EdtName"), QStringLiteral("五"));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnRefresh")));
        QCOMPARE(column(form->DBGrid1, "C_code"), QStringList{QStringLiteral("P03")});
        // Here I_signed itself holds the text; the person list has it in I_signedName.
        QCOMPARE(column(form->DBGrid1, "I_signed"), QStringList{QStringLiteral("离岗")});
        // The second entry leaves out persons off duty, and the only one whose name matches is
        // P03.
        form->CmbDuty->setCurrentIndex(1);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnRefresh")));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        // The name is emptied but the duty choice stays, so the post filter works on persons on
        // duty.
        FormDriver::setText(form.get(), QStringLiteral("EdtName"), QString());
        form->CmbPost->setCurrentIndex(form->CmbPost->findText(QStringLiteral("司机岗")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnRefresh")));
        QCOMPARE(column(form->DBGrid1, "C_code"), QStringList{QStringLiteral("P01")});
        QCOMPARE(column(form->DBGrid1, "C_dutyS"), QStringList{QStringLiteral("司机岗")});
        // The label follows the filtered list and not the total number of persons.
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：1"));
    }
};

VELMORA_TEST_MAIN(TestPersonList)
#include "tst_person_list.moc"
