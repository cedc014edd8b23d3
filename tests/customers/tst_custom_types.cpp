/*
 * Runs the customer type form against a test database and checks its labels, button states,
 * messages and the rows it stores in CustomInfo_Type. The form serves two kinds of row, told apart
 * by TypeFlag: 0 for customer types and 1 for gifts. One logged-in session is shared by the whole
 * class, while the tables are put back before each test. The cases therefore count on starting
 * with a single customer type, 普通, and no gifts. A typical case opens a form, shows a row or
 * clicks BtnAdd, fills the edits, saves, then compares the recorded messages with the database.
 */
#include "customers/CustomTypeService.h"
#include "customers/UntCustomType.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

class TestCustomTypes : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase; db() and value() dereference it, so
    // they may be used only between those two.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // The flag is set before show(), so the form already has its kind when it first appears. The
    // caller owns the result.
    static std::unique_ptr<TFrmCustomType> openForm(int flag)
    {
        auto form = std::make_unique<TFrmCustomType>();
        form->setTypeFlag(flag);
        form->show();
        return form;
    }
    // Finds the column by field name, so the order of the grid's columns does not matter. Gives
    // the first match, or -1 when the name is not listed.
    static int rowOf(TFrmCustomType* form, const QString& name)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("TypeName"))).toString() == name)
                return r;
        return -1;
    }
    // Brings a row into the edits, as BtnModify and BtnDelete need. The name must be listed:
    // otherwise the failure is recorded and the helper returns without touching the form.
    static void showRow(TFrmCustomType* form, const QString& name)
    {
        const int row = rowOf(form, name);
        QVERIFY(row >= 0);
        form->DBGrid1->setCurrentRow(row);
        form->ShowCurrentRow();
    }
    // The order is Add, Modify, Delete, Save, Cancel; the expected lists in
    // statesSetButtonsAndEdits depend on it.
    static QList<bool> buttons(TFrmCustomType* f)
    {
        return {f->BtnAdd->isEnabled(), f->BtnModify->isEnabled(), f->BtnDelete->isEnabled(), f->BtnSave->isEnabled(),
                f->BtnCancel->isEnabled()};
    }
    // Passes the texts on untouched, blanks included, so that trimming and empty values are left
    // to the form.
    static void type(TFrmCustomType* f, const QString& name, const QString& dis, const QString& points)
    {
        FormDriver::setText(f, "EdtName", name);
        FormDriver::setText(f, "EdtDis", dis);
        FormDriver::setText(f, "EdtJifen", points);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Qt Test calls this before every test function and also before every data row, so the rows of
    // saveRules do not see each other's records.
    void init() { QVERIFY(CustomerFixture::reset(db())); }

    void giftsRelabelTheForm()
    {
        // Stays open beside the gift form, so that the later counts show each form listing only
        // rows of its own flag.
        auto types = openForm(ckCustomerType);
        QCOMPARE(types->caption(), QStringLiteral("客户类型"));
        QCOMPARE(types->LblName->text(), QStringLiteral("类型名称"));
        QCOMPARE(types->DBGrid1->columns().at(2).title, QStringLiteral("每消费1元积分"));

        // Not held by a unique_ptr: this form is destroyed as a result of being closed, and a
        // second owner would delete it again. The QPointer turns null when that happens.
        QPointer<TFrmCustomType> gifts = new TFrmCustomType;
        gifts->setTypeFlag(ckGift);
        gifts->show();
        QCOMPARE(gifts->caption(), QStringLiteral("赠品管理"));
        QCOMPARE(gifts->LblName->text(), QStringLiteral("赠品名称"));
        QCOMPARE(gifts->LblJifen->text(), QStringLiteral("需要积分"));
        QCOMPARE(gifts->LblDis->text(), QStringLiteral("价值(元)"));
        QStringList titles;
        for (int i = 0; i < 3; ++i)
            titles << gifts->DBGrid1->columns().at(i).title;
        QCOMPARE(titles, (QStringList{"赠品名称", "价值(元)", "需要积分"}));
        // only the gifts are listed
        QCOMPARE(gifts->DBGrid1->recordCount(), 0);
        QCOMPARE(types->DBGrid1->recordCount(), 1);
        QVERIFY(FormDriver::click(gifts, "BtnClose"));
        // Waits with the event loop running, because the form need not be gone yet when the click
        // returns.
        QTRY_VERIFY(gifts.isNull());
        // One row for entering and one for leaving. The query looks at the whole log, so rows of
        // another gift form would be counted too.
        QCOMPARE(value("select count(*) from z_sys_log where c_menu = '赠品管理' and c_remarks in ('进入赠品管理', "
                       "'退出赠品管理')")
                     .toInt(),
                 2);
    }

    void statesSetButtonsAndEdits()
    {
        auto form = openForm(ckCustomerType);
        // With no row shown, only Add can be used.
        const QList<bool> idle{true, false, false, false, false};
        QCOMPARE(buttons(form.get()), idle);
        QVERIFY(form->EdtName->isReadOnly());

        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        QCOMPARE(form->state(), TFrmCustomType::State::New);
        // Add stays enabled while a new row is being entered, unlike during a modification below.
        QCOMPARE(buttons(form.get()), (QList<bool>{true, false, false, true, true}));
        // A new customer type is offered with discount 1.
        QCOMPARE(form->EdtDis->text(), QStringLiteral("1"));
        // The grid is locked during input, so the current row cannot change under the edits.
        QVERIFY(!form->DBGrid1->isEnabled());
        QVERIFY(FormDriver::click(form.get(), "BtnCancel"));
        QCOMPARE(buttons(form.get()), idle);
        // Cancel has left no trace of the new row: only 普通 is listed.
        QCOMPARE(form->DBGrid1->recordCount(), 1);

        showRow(form.get(), QStringLiteral("普通"));
        QCOMPARE(form->state(), TFrmCustomType::State::Showing);
        QCOMPARE(buttons(form.get()), (QList<bool>{true, true, true, false, false}));
        QCOMPARE(form->EdtName->text(), QStringLiteral("普通"));
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        // Add is off here, so a modification has to end by Save or Cancel.
        QCOMPARE(buttons(form.get()), (QList<bool>{false, false, false, true, true}));
        QVERIFY(!form->EdtName->isReadOnly());

        // a new gift starts without a value
        auto gifts = openForm(ckGift);
        QVERIFY(FormDriver::click(gifts.get(), "BtnAdd"));
        QVERIFY(gifts->EdtDis->text().isEmpty());
    }

    void saveRules_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dis");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");  // TypeDis/TypeJifen of the saved row
        // For a customer type an empty discount is stored as 1 and empty points as 0. The four
        // decimals come from casting the columns to text.
        QTest::newRow("type, empty discount") << 0 << "会员" << "" << "" << "信息保存成功!" << "1.0000/0.0000";
        QTest::newRow("type, values") << 0 << "会员" << "0.85" << "2" << "信息保存成功!" << "0.8500/2.0000";
        // A gift has no default value: the empty edit is stored as null, not as 1 or 0.
        QTest::newRow("gift, empty value") << 1 << "水杯" << "" << "100" << "信息保存成功!" << "null/100.0000";
        // Names need to be unique only within one TypeFlag, so a gift may be called 普通 although a
        // customer type has that name.
        QTest::newRow("gift shares a type's name") << 1 << "普通" << "5" << "10" << "信息保存成功!" << "5.0000/10.0000";
        QTest::newRow("apostrophe") << 0 << "O'Brien" << "" << "" << "信息保存成功!" << "1.0000/0.0000";
        // The blanks around the name are ignored in the comparison, so this collides with the
        // existing 普通.
        QTest::newRow("duplicate type") << 0 << " 普通 " << "" << "" << "信息重复，不能保存!" << "";
        QTest::newRow("blank type name") << 0 << "  " << "" << "" << "类型名称不能为空!" << "";
        QTest::newRow("blank gift name") << 1 << "" << "" << "5" << "赠品名称不能为空!" << "";
        // A single blank counts as empty. Points are required for a gift, while a customer type
        // without them gets 0.
        QTest::newRow("gift without points") << 1 << "水杯" << "9" << " " << "需要积分不能为空!" << "";
    }
    void saveRules()
    {
        QFETCH(int, flag);
        QFETCH(QString, name);
        QFETCH(QString, dis);
        QFETCH(QString, points);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        auto form = openForm(flag);
        // Has to exist before the save. The whole list is compared below, so one extra message
        // also fails the test.
        MessageRecorder rec;
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        type(form.get(), name, dis, points);
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{message});
        const int rows = value(QStringLiteral("select count(*) from CustomInfo_Type where TypeFlag = %1").arg(flag)).toInt();
        // An empty expectation means the save is refused. Only the starting rows remain, one type
        // or no gift, and the form stays in New with the name exactly as typed, outer blanks
        // included.
        if (stored.isEmpty()) {
            QCOMPARE(rows, flag == 0 ? 1 : 0);
            QCOMPARE(form->state(), TFrmCustomType::State::New);
            QCOMPARE(form->EdtName->text(), name);
            return;
        }
        QCOMPARE(form->state(), TFrmCustomType::State::Idle);
        // In SQL, joining null to a text gives null, hence the coalesce for a gift without value.
        // Apostrophes in the name are doubled, so O'Brien becomes 'O''Brien' in the literal.
        QCOMPARE(value(QStringLiteral("select coalesce(TypeDis::text, 'null') || '/' || TypeJifen::text "
                                      "from CustomInfo_Type where TypeFlag = %1 and TypeName = '%2'")
                           .arg(flag)
                           .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))))
                     .toString(),
                 stored);
        // The form's own grid must show the new row too, without being reopened.
        QVERIFY(rowOf(form.get(), name) >= 0);
    }

    void renameKeepsOwnNameAndRefusesAnother()
    {
        // A second type is needed, so that a rename can run into the name of another row.
        CustomerFixture::exec(db(), QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) "
                                                   "values ('金卡', 0.9, 1, 0)"));
        auto form = openForm(ckCustomerType);
        MessageRecorder rec;
        showRow(form.get(), QStringLiteral("金卡"));
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        // The name stays 金卡, so the duplicate check must not count the row being modified.
        FormDriver::setText(form.get(), "EdtDis", QStringLiteral("0.8"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("信息保存成功!")});
        QCOMPARE(value("select TypeDis::text from CustomInfo_Type where TypeName = '金卡'").toString(),
                 QStringLiteral("0.8000"));

        // Drops the success message, because the next check compares the complete list.
        rec.clear();
        showRow(form.get(), QStringLiteral("金卡"));
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("普通"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("信息重复，不能保存!")});
        // The refused rename has left the stored name as it was.
        QCOMPARE(value("select count(*) from CustomInfo_Type where TypeName = '金卡'").toInt(), 1);
    }

    void typeInUseIsNotDeleted()
    {
        // This customer is what makes 普通 a type in use; 空 below has none and can be deleted.
        CustomerFixture::addCustomer(*session, QStringLiteral("K001"));
        CustomerFixture::exec(db(), QStringLiteral("insert into CustomInfo_Type (TypeName, TypeFlag) values ('空', 0)"));
        auto form = openForm(ckCustomerType);
        MessageRecorder rec;
        showRow(form.get(), QStringLiteral("普通"));
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(rec.last().text, QStringLiteral("该客户类型已有客户使用，不能删除!"));
        QCOMPARE(value("select count(*) from CustomInfo_Type where TypeName = '普通'").toInt(), 1);
        // After a refusal the row stays shown, so its edits and buttons remain usable.
        QCOMPARE(form->state(), TFrmCustomType::State::Showing);

        rec.clear();
        showRow(form.get(), QStringLiteral("空"));
        // Answers No to the confirmation of the first click only. The row stays shown, so the
        // second click needs no showRow, and without a prepared answer the recorder lets the
        // deletion go ahead.
        rec.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(value("select count(*) from CustomInfo_Type where TypeName = '空'").toInt(), 1);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(value("select count(*) from CustomInfo_Type where TypeName = '空'").toInt(), 0);
        QCOMPARE(form->state(), TFrmCustomType::State::Idle);
    }
};

// The include after this line brings in the generated meta-object code, which is needed here
// because the Q_OBJECT class is declared in a .cpp file.
VELMORA_TEST_MAIN(TestCustomTypes)
#include "tst_custom_types.moc"
