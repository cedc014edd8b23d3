/*
 * Checks the customer list against a test database: its birthday window, filters, order, colours,
 * deletion rules and its use as a picker. Tests first insert customers with add() and exec(), then
 * open the form and click BtnQuery, since the list stays empty until it is queried. The birthday
 * cases go past the form and run the list's statement directly, so that they can set the current
 * day. All tests share one session, and init() logs in again and clears the data before each of
 * them.
 */
#include "customers/CustomerList.h"
#include "customers/UntCustomList.h"
#include "masterdata/ExcelImport.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ModuleForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestCustomerList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    bool exec(const QString& sql) { return CustomerFixture::exec(db(), sql); }
    // Returns the new CustomID, which the tests put into their later statements.
    int add(const QString& code, int flags = 0) { return CustomerFixture::addCustomer(*session, code, "null", "null", flags); }

    static std::unique_ptr<TFrmCustomList> openList()
    {
        auto form = std::make_unique<TFrmCustomList>();
        form->show();
        return form;
    }
    static QString field(TFrmCustomList* f, int row, const char* name)
    {
        const GridModel* m = f->DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QLatin1String(name))).toString();
    }
    // Keeps the order of the grid, so comparing the result also checks the sorting.
    static QStringList codes(TFrmCustomList* f)
    {
        QStringList out;
        for (int r = 0; r < f->DBGrid1->recordCount(); ++r)
            out << field(f, r, "CustomCode");
        return out;
    }
    // Adds a store only when there is none, so repeated calls give the same id. The goods
    // movements inserted by the tests need one.
    int store()
    {
        exec(QStringLiteral("insert into YansecimaKf (TypeName) select '门店库' where not exists (select 1 from YansecimaKf)"));
        return value(QStringLiteral("select min(StoreID) from YansecimaKf")).toInt();
    }
    // Sends a plain click before the double click, as a user's mouse would. visualRect() is in
    // viewport coordinates, so the events go to the viewport and not to the grid itself.
    static void dclick(DataGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Gives -1 when the code is not listed.
    static int rowOf(TFrmCustomList* f, const QString& code) { return int(codes(f).indexOf(code)); }
    // Rows of the list statement for a filter: code -> BirthDay ("null" when NULL).
    QMap<QString, QString> birthdays(const CustomerList::Filter& f)
    {
        // The values are bound by position, so their order must match the placeholders in the SQL.
        const SqlCondition s = CustomerList::statement(f);
        QSqlQuery q(db());
        q.prepare(s.sql);
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        QMap<QString, QString> out;
        if (!q.exec()) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return out;
        }
        while (q.next())
            out.insert(q.value(QStringLiteral("CustomCode")).toString(),
                       q.value(QStringLiteral("BirthDay")).isNull() ? QStringLiteral("null")
                                                                    : q.value(QStringLiteral("BirthDay")).toString());
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // The login is repeated for each test because departmentScope changes DepartScope on the
        // shared session. If that scope stayed, customers with a department would be missing from
        // the later lists.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Cleared before the customers are reset, because these rows can refer to customers.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutType in (16, 17)")));
        QVERIFY(CustomerFixture::reset(db()));
    }

    void anniversaryRule_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("listed");    // BirthDay within the window; empty: not listed
        QTest::addColumn<QString>("birthDay");  // BirthDay without the window
        // The anniversary is taken in the current year only. 5 January is 6 days away, within the
        // 7 asked for, but this year's date has passed, so the customer is not listed and BirthDay
        // is null.
        QTest::newRow("January, seen in December") << QDate(2000, 1, 5) << QDate(2023, 12, 30) << 7 << "" << "null";
        // Two days later the year has changed: 5 January minus 1 January gives 4.
        QTest::newRow("January, seen on New Year") << QDate(2000, 1, 5) << QDate(2024, 1, 1) << 7 << "4" << "4";
        // In a year without 29 February the anniversary falls on the 28th, so it is today and
        // gives 0.
        QTest::newRow("29 February in a common year") << QDate(2000, 2, 29) << QDate(2023, 2, 28) << 0 << "0" << "0";
        // In a leap year the 29th is kept. On the 28th it is still 1 day away, which is outside a
        // window of 0 days.
        QTest::newRow("29 February, 28th of a leap year") << QDate(2000, 2, 29) << QDate(2024, 2, 28) << 0 << "" << "1";
        QTest::newRow("29 February on the day") << QDate(2000, 2, 29) << QDate(2024, 2, 29) << 0 << "0" << "0";
        QTest::newRow("29 February over March") << QDate(2000, 2, 29) << QDate(2023, 2, 27) << 2 << "1" << "1";
        // In 2023 the anniversary was 28 February, so on 1 March it is over and does not move to
        // March.
        QTest::newRow("passed on 1 March") << QDate(2000, 2, 29) << QDate(2023, 3, 1) << 7 << "" << "null";
        QTest::newRow("days 0: today") << QDate(1990, 6, 10) << QDate(2023, 6, 10) << 0 << "0" << "0";
        QTest::newRow("days 0: not tomorrow") << QDate(1990, 6, 11) << QDate(2023, 6, 10) << 0 << "" << "1";
        // The last day belongs to the window: 17 minus 10 is 7, which is listed for 7 days. In the
        // next row 8 is not, although the statement without a window still gives that number.
        QTest::newRow("last day of the window") << QDate(1990, 6, 17) << QDate(2023, 6, 10) << 7 << "7" << "7";
        QTest::newRow("a day beyond") << QDate(1990, 6, 18) << QDate(2023, 6, 10) << 7 << "" << "8";
        QTest::newRow("yesterday") << QDate(1990, 6, 9) << QDate(2023, 6, 10) << 10 << "" << "null";
        QTest::newRow("year end") << QDate(1990, 12, 31) << QDate(2023, 12, 25) << 10 << "6" << "6";
    }
    void anniversaryRule()
    {
        QFETCH(QDate, born);
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(QString, listed);
        QFETCH(QString, birthDay);
        const int c = add(QStringLiteral("B1"));
        QVERIFY(exec(QStringLiteral("update CustomInfo set BirthDate = '%1' where CustomID = %2")
                         .arg(born.toString(Qt::ISODate))
                         .arg(c)));
        // It must appear once the window is switched off below.
        add(QStringLiteral("B2"));  // no birthday: never in a window
        CustomerList::Filter f;
        // Switches off the filter by date, leaving the birthday as the only condition under test.
        f.byDate = false;
        // The day comes from the filter and not from the clock, so the expected numbers hold
        // whenever the test runs.
        f.today = today;
        // The filter keeps 0 for "no birthday window", so a window of n days is passed as n + 1:
        // today only is 1, seven days ahead is 8.
        f.birthday = days + 1;
        const QMap<QString, QString> rows = birthdays(f);
        if (listed.isEmpty())
            QVERIFY(rows.isEmpty());
        else
            QCOMPARE(rows, (QMap<QString, QString>{{"B1", listed}}));
        // Without the window both customers are listed, and BirthDay is still worked out for each.
        f.birthday = 0;
        QCOMPARE(birthdays(f), (QMap<QString, QString>{{"B1", birthDay}, {"B2", "null"}}));
    }

    void opensEmptyHidesDisabledAndPaints()
    {
        add(QStringLiteral("C001"));
        const int off = add(QStringLiteral("C002"), cfDisabled);
        const int soon = add(QStringLiteral("C003"), cfDisabled);
        // Sets a birthday two days ahead, but only if that day is still in this year. On the last
        // two days of December the update matches no row, since an anniversary in January would
        // not count yet.
        QVERIFY(exec(QStringLiteral("update CustomInfo set BirthDate = current_date - interval '30 years' + interval '2 days' "
                                    "where CustomID = %1 and extract(year from current_date + 2) = extract(year from current_date)")
                         .arg(soon)));
        // Reads back whether the update took place; the check for blue below depends on it.
        const bool soonHasBirthday = !value(QStringLiteral("select BirthDate from CustomInfo where CustomID = %1").arg(soon)).isNull();
        auto form = openList();
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        // These actions need a customer to work on, so they are disabled while the list is empty.
        // Add does not.
        for (QToolButton* b : {form->BtnEdit, form->BtnDelete, form->BtnPointsClear, form->BtnTopUp,
                               form->BtnExchange, form->BtnSms})
            QVERIFY(!b->isEnabled());
        QVERIFY(form->BtnAdd->isEnabled());
        QVERIFY(!form->BtnSelect->isVisible());

        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The state filter the form opens with leaves out disabled customers.
        QCOMPARE(codes(form.get()), QStringList{"C001"});
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1"));
        QVERIFY(form->BtnEdit->isEnabled() && form->BtnDelete->isEnabled() && form->BtnSms->isEnabled());
        FormDriver::control<QComboBox>(form.get(), "CmbState")->setCurrentIndex(0);  // 全部
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), (QStringList{"C001", "C002", "C003"}));
        const GridModel* m = form->DBGrid1->gridModel();
        // An invalid colour means that the row has no colour of its own.
        QVERIFY(!m->rowColor(rowOf(form.get(), "C001")).isValid());
        QCOMPARE(m->rowColor(rowOf(form.get(), "C002")), QColor(Qt::red));
        if (soonHasBirthday)  // blue wins over red
            QCOMPARE(m->rowColor(rowOf(form.get(), "C003")), QColor(Qt::blue));
        QCOMPARE(field(form.get(), rowOf(form.get(), "C002"), "CustomFlagName"), QStringLiteral("停用"));
        Q_UNUSED(off);
    }
    // Rows come in code order, letters of either case together, whatever
    // the order the customers were entered in.
    void listedInCodeOrder()
    {
        for (const char* code : {"b2", "A3", "a1"})
            add(QString::fromLatin1(code));
        auto form = openList();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Sorting by character code would put A3 before a1, as capitals come first there.
        QCOMPARE(codes(form.get()), (QStringList{"a1", "A3", "b2"}));
    }

    void nameFilterAndScope_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("apostrophe") << "EdtName" << "O'Brien" << QStringList{"N1"};
        QTest::newRow("percent is a character") << "EdtName" << "50%" << QStringList{"N2"};
        // As a wildcard in LIKE the underscore would match any character and find customers; taken
        // literally it occurs in none of the names.
        QTest::newRow("underscore is a character") << "EdtName" << "_" << QStringList{};
        // The telephone filter compares from the start of the number, while the name filter also
        // finds text further inside, as in Mr O'Brien.
        QTest::newRow("phone by its leading digits") << "EdtTel" << "0591" << QStringList{"N2"};
        QTest::newRow("phone inside is no prefix") << "EdtTel" << "591" << QStringList{};
    }
    void nameFilterAndScope()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const int a = add(QStringLiteral("N1"));
        const int b = add(QStringLiteral("N2"));
        add(QStringLiteral("N3"));
        QVERIFY(exec(QStringLiteral("update CustomInfo set CustomName = 'Mr O''Brien' where CustomID = %1").arg(a)));
        QVERIFY(exec(QStringLiteral("update CustomInfo set CustomName = '满50%送', CustomByTel = '0591-1' "
                                    "where CustomID = %1").arg(b)));
        auto form = openList();
        FormDriver::control<QLineEdit>(form.get(), edit.toLatin1().constData())->setText(text);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), found);
        // The total in the status line must agree with the number of rows found.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1").arg(found.size()));
    }

    void departmentScope()
    {
        add(QStringLiteral("D1"));
        const int none = add(QStringLiteral("D2"));
        QVERIFY(exec(QStringLiteral("update CustomInfo set DepartID = null where CustomID = %1").arg(none)));
        // Set directly on the session, with a department that neither customer has. D1 belongs to
        // another one and is hidden, while D2 has no department and stays visible under any scope.
        session->dm().DepartScope = QStringLiteral("DepartID IN (999999)");
        auto form = openList();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), QStringList{"D2"});
    }

    void consumption()
    {
        const int bought = add(QStringLiteral("S1"));
        add(QStringLiteral("S2"));
        const int returned = add(QStringLiteral("S3"));
        // Types 16 and 17 both count as consumption, so S1 and S3 qualify. S2 also has a movement,
        // but of type 1, which must not count. The store is %3, as it is the third arg().
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutType, StoreID, CustomID) values (16, %3, %1), "
                                    "(17, %3, %2), (1, %3, (select CustomID from CustomInfo where CustomCode = 'S2'))")
                         .arg(bought)
                         .arg(returned)
                         .arg(store())));
        auto form = openList();
        auto* box = FormDriver::control<QComboBox>(form.get(), "CmbXiaofei");
        // Index 1 asks for customers with consumption, index 2 further down for those without.
        box->setCurrentIndex(1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), (QStringList{"S1", "S3"}));
        box->setCurrentIndex(2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(codes(form.get()), QStringList{"S2"});
        // init() removes only types 16 and 17, so the row of type 1 for S2 has to be deleted here.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where CustomID is not null")));
    }

    void deleteRefusesUsedCustomers()
    {
        const int member = add(QStringLiteral("X1"));
        const int sold = add(QStringLiteral("X2"));
        const int unused = add(QStringLiteral("X3"));
        // Each of the first two customers is tied down by a different table: X1 by a member
        // transaction, X2 by a goods movement. X3 has only pictures, which do not prevent
        // deletion.
        QVERIFY(exec(QStringLiteral("insert into CustomInfo_Xf (XFtype, XFDate, CustomID) values (1, localtimestamp, %1)")
                         .arg(member)));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutType, StoreID, CustomID) values (16, %2, %1)").arg(sold).arg(store())));
        // Two pictures share the number of X3 but differ in Flag; only the one with Flag 2 belongs
        // to the customer.
        QVERIFY(exec(QStringLiteral("insert into ImgDataInfo (FixNum, Flag, PrcImge) values (%1, 2, 'x'), (%1, 0, 'y')")
                         .arg(unused)));
        auto form = openList();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        MessageRecorder messages;
        for (const char* code : {"X1", "X2"}) {
            form->DBGrid1->setCurrentRow(rowOf(form.get(), QLatin1String(code)));
            QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        }
        // Each attempt gives two messages, the question and then the refusal, so the refusals are
        // at index 1 and 3.
        QCOMPARE(messages.messages().count(), 4);
        QCOMPARE(messages.messages().at(0).text, QStringLiteral("数据删除后不能恢复,是否确定删除?"));
        QCOMPARE(messages.messages().at(1).text, QStringLiteral("该客户已有会员交易记录，不能删除!"));
        QCOMPARE(messages.messages().at(3).text, QStringLiteral("该客户已有销售单据，不能删除!"));
        QCOMPARE(value("select count(*) from CustomInfo").toInt(), 3);
        QCOMPARE(value("select count(*) from CustomInfo_Xf").toInt(), 1);

        // "否" keeps it
        form->DBGrid1->setCurrentRow(rowOf(form.get(), "X3"));
        // Applies to the next question only. X3 remains the current row, so the second click
        // deletes it without a new selection, the recorder then confirming by itself.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(value("select count(*) from CustomInfo").toInt(), 3);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(codes(form.get()), (QStringList{"X1", "X2"}));
        // The customer's own picture is deleted along with the customer.
        QCOMPARE(value(QStringLiteral("select count(*) from ImgDataInfo where FixNum = %1 and Flag = 2").arg(unused)).toInt(), 0);
        // another owner kind's picture under the same number stays
        QCOMPARE(value(QStringLiteral("select count(*) from ImgDataInfo where FixNum = %1 and Flag = 0").arg(unused)).toInt(), 1);
        // The picture with Flag 0 outlives the customer, so it is removed here by hand.
        QVERIFY(exec(QStringLiteral("delete from ImgDataInfo; delete from StoreGoodsInOut where CustomID is not null")));
    }

    void addAndModifyOpenTheRecordThenRequery()
    {
        add(QStringLiteral("R1"));
        auto form = openList();
        QList<int> opened;
        // Stands in for opening the record and notes the id it is given. It also adds a customer,
        // R2 on the first call and R3 on the second, so a new query by the form becomes visible as
        // an extra row.
        form->setRecordHandler([&](int id) {
            opened << id;
            add(QStringLiteral("R%1").arg(opened.size() + 1));
        });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        // R2 appears without another click on BtnQuery: the form queries again once the handler
        // returns.
        QCOMPARE(codes(form.get()), (QStringList{"R1", "R2"}));
        const int r1 = value("select CustomID from CustomInfo where CustomCode = 'R1'").toInt();
        form->DBGrid1->setCurrentRow(0);
        dclick(form->DBGrid1, 0);
        // A new customer is opened with id 0, an existing one with its CustomID.
        QCOMPARE(opened, (QList<int>{0, r1}));
        QCOMPARE(form->DBGrid1->recordCount(), 3);
    }

    void pickerReturnsTheRowsCode_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("选择") << false;
        QTest::newRow("double click") << true;
    }
    void pickerReturnsTheRowsCode()
    {
        QFETCH(bool, doubleClick);
        add(QStringLiteral("P1"));
        add(QStringLiteral("P2"));
        auto* owner = new QWidget;
        auto* form = new TFrmCustomList;
        // Set before the form is shown; it makes BtnSelect visible and turns a double click into a
        // choice instead of opening the record.
        form->setPickerMode(true);
        // Both spies are connected before the form is shown, so no signal is missed.
        QSignalSpy picked(form, &TFrmCustomList::picked);
        QSignalSpy docked(form, &ModuleForm::dockedFormClosed);
        ModalHost::show(form, owner);
        QVERIFY(form->BtnSelect->isVisible());
        QVERIFY(form->openedFromOtherForm());
        QVERIFY(FormDriver::click(form, "BtnQuery"));
        // The second row is chosen, so that a picker returning just the first one would fail.
        form->DBGrid1->setCurrentRow(1);
        if (doubleClick)
            dclick(form->DBGrid1, 1);
        else
            QVERIFY(FormDriver::click(form, "BtnSelect"));
        // Exactly one signal, even though dclick() sends a plain click before the double click.
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("P2"));
        // A picker reports its result through picked() alone and must not announce itself as a
        // closed docked form.
        QCOMPARE(docked.count(), 0);
        delete owner;
    }

    void pickerOnAnEmptyListGivesNothing()
    {
        auto form = std::make_unique<TFrmCustomList>();
        form->setPickerMode(true);
        // No query is run, so there is no current row. The click is accepted, but no signal is
        // sent and pickedCode() stays empty.
        form->show();
        QSignalSpy picked(form.get(), &TFrmCustomList::picked);
        QVERIFY(FormDriver::click(form.get(), "BtnSelect"));
        QCOMPARE(picked.count(), 0);
        QVERIFY(form->pickedCode().isEmpty());
    }

    void customersAreAnImportTarget()
    {
        const auto target = ImportTargetOf(QStringLiteral("CustomInfo"));
        QVERIFY(target.has_value());
        // CustomCode alone identifies a customer for the import.
        QCOMPARE(target->uniqueColumns, QStringList{"CustomCode"});
        // The import also needs entries for this table in ExcelInsertList, so a target without
        // them would not be enough.
        QVERIFY(value("select count(*) from ExcelInsertList where TableName = 'CustomInfo'").toInt() > 0);
    }
};

VELMORA_TEST_MAIN(TestCustomerList)
#include "tst_customer_list.moc"
