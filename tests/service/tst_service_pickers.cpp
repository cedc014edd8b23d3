/*
 * Drives the pickers of the service order, for product models, code values and staff, against one
 * test database filled at the start. The first two narrow a list by a search text and write the
 * picked text into the combo or edit they were opened for, then delete themselves, which the tests
 * follow through a QPointer. The staff picker instead moves people between its two grids and
 * changes the list object handed to it, leaving the database as it was. The inserted rows are
 * chosen so that a wrong rule adds or drops a visible row.
 */
#include "service/ServiceStaffModel.h"
#include "service/UntServicePickers.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

// The rows inserted by initTestCase are shared by the tests and stay unchanged. The one other
// shared state a test alters is parameter 59, which that test sets back itself.
class TestServicePickers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // What the staff picker must leave alone.
    QString databaseState()
    {
        // Gives the number of staff rows on orders and the people with their departments as one
        // text; T1 in department 41 adds "T141". The coalesce matters: joining a null department
        // would make the whole entry null, and string_agg would skip the person. The sorting keeps
        // two readings comparable.
        return session->text(QStringLiteral("select (select count(*) from FixRepInfo_Penson) || '/' || "
                                            "(select string_agg(C_code || coalesce(DepartID::text, ''), ',' "
                                            "order by C_code) from DepartPeson)"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // M1 reads "abcdeSK1" when its fields are joined, so "abc" is found only across brand and
        // name. M2 has it inside the model. M3 contains it as well but has SPType 0 and must stay
        // out. M4 has a null series, which must not make the joined text null.
        QVERIFY(session->exec(QStringLiteral(
            "insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Changjia, GoodsNameMin, Model, SPType) values "
            "(801, 'M1', 'cde', 'ab', 'S', 'K1', 1), (802, 'M2', '铜像', 'zz', '系', 'xabcx', 1), "
            "(803, 'M3', 'abc', 'Z', null, 'K3', 0), (804, 'M4', '石雕', '华', null, 'Q9', 1)")));
        // The models "50%" and "50_" would act as wildcards in a LIKE pattern, and "O'Brien" holds
        // a quote. The second E1, under ItemID 1, must not show up in a picker opened for item 0.
        QVERIFY(session->exec(QStringLiteral(
            "insert into FixRepInfo_DaimaValue (ItemID, SBcode, SBValues, pmxh) values "
            "(0, 'E1', ' 通用 ', null), (0, 'E2', 'X1专用', 'X1'), (0, 'E3', '半价', '50%'), "
            "(0, 'E4', '人名', 'O''Brien'), (0, 'E5', '下划', '50_'), (0, 'E6', '空型号', ''), (1, 'E1', '别的', null)")));
        QVERIFY(session->exec(QStringLiteral(
            "insert into Department (DepartID, DepartCode, DepartName, DepartFlag) values "
            "(41, 'D41', '一部', 4), (42, 'D42', '二部', 4), (43, 'D43', '销售', 1)")));
        // UserClass is a set of bits: 128 and 130 (128 + 2) are offered as technicians, while S1
        // with 2 alone is not, although he belongs to department 41.
        QVERIFY(session->exec(QStringLiteral(
            "insert into DepartPeson (C_code, C_name, DepartID, UserClass, C_addtel, JsDengji, BasicSalary) values "
            "('T1', '张', 41, 128, '135', '高级', 3000), ('T2', '李', 41, 130, null, null, null), "
            "('T3', '王', 42, 128, null, null, null), ('S1', '赵', 41, 2, null, null, null)")));
    }
    void cleanupTestCase() { session.reset(); }

    // The combo's text on opening, then the search box: anywhere in brand,
    // name, series and model written one after another
    void productModelsMatchAcrossFields()
    {
        QWidget window;
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("abc"));
        window.resize(400, 300);
        window.show();
        // The picker deletes itself on closing and the QPointer then turns null, which is what the
        // later waits look for.
        QPointer<TFixServerPmxhSelect> d = DropDownProductModel(combo, 300);
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, "Model"), (QStringList{"K1", "xabcx"}));
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：2条"));
        QCOMPARE(d->width(), 300);
        // The blanks around the text are dropped, and "华石" spans the brand 华 and the name 石雕.
        d->EdtFilter->setText(QStringLiteral(" 华石 "));
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, "Model"), QStringList{"Q9"});
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：1条"));
        d->EdtFilter->clear();
        // An empty search lists the three goods with SPType 1.
        QCOMPARE(d->DBGrid1->recordCount(), 3);
        // Esc leaves the combo as it was
        QTest::keyClick(d->EdtFilter, Qt::Key_Escape);
        // The deletion happens in the event loop, so the test has to wait for it.
        QTRY_VERIFY(!d);
        QCOMPARE(combo->currentText(), QStringLiteral("abc"));

        // a pick writes the four joined; a click elsewhere closes without one
        d = DropDownProductModel(combo, -1);
        // A width of -1 stands for the width of the combo itself.
        QCOMPARE(d->width(), combo->width());
        // The combo still reads "abc", so the list opens on the same two rows, and row 0 is M1.
        d->DBGrid1->setCurrentRow(0);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        QTRY_VERIFY(!d);
        QCOMPARE(combo->currentText(), QStringLiteral("abcdeSK1"));
        d = DropDownProductModel(combo, 300);
        QCOMPARE(QApplication::activePopupWidget(), d.data());
        // Sent to the window handle, the click passes through Qt's popup handling as a real one
        // would. The point lies near the bottom right corner of the 400 x 300 window, away from
        // the combo.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(390, 290));
        QTRY_VERIFY(!d);
        QCOMPARE(combo->currentText(), QStringLiteral("abcdeSK1"));
    }

    // An entry without a model is offered for every model; one with a model
    // only where the order's model text holds it, as plain text
    void codeValuesForTheModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("no model") << "" << "" << QStringList{"E1", "E2", "E3", "E4", "E5", "E6"};
        // "x1" inside "ax100" matches the model X1, so the comparison ignores case.
        QTest::newRow("X1 in the model") << "ax100" << "" << QStringList{"E1", "E2", "E6"};
        QTest::newRow("other model") << "Y2" << "" << QStringList{"E1", "E6"};
        // "50_" taken as a pattern would match "50%" and let E5 in; taken as plain text it does
        // not.
        QTest::newRow("quote and percent") << "O'Brien 50%" << "" << QStringList{"E1", "E3", "E4", "E6"};
        QTest::newRow("search code") << "O'Brien 50%" << "e4" << QStringList{"E4"};
        QTest::newRow("search value") << "" << "专用" << QStringList{"E2"};
        // "50%" stands only in E3's model, and the search looks at code and value.
        QTest::newRow("search percent") << "" << "50%" << QStringList{};
        // a pasted control character alone searches for nothing
        QTest::newRow("search U+0001") << "" << QString(QChar(0x0001)) << QStringList{"E1", "E2", "E3", "E4", "E5", "E6"};
        // PostgreSQL text cannot hold a zero character, so passing this one on would fail the
        // statement and show up in the error log.
        QTest::newRow("search U+0000") << "" << QString(QChar(0x0000)) << QStringList{"E1", "E2", "E3", "E4", "E5", "E6"};
    }
    void codeValuesForTheModel()
    {
        QFETCH(QString, model);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        QLineEdit edit;
        edit.show();
        QPointer<TFrmPmxhlistData> d = ShowCodeValuePicker(nullptr, &edit, 0, model, QStringLiteral("售后故障"));
        // Cleared after opening, so an entry found below comes from the search. For rows with an
        // empty search the text does not change and the list is as it opened.
        session->clearErrorLog();
        d->EdtFilter->setText(search);
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, "SBcode"), codes);
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：%1条").arg(codes.size()));
        QCOMPARE(d->DBGrid1->gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("售后故障"));
        QCOMPARE(session->errorLog(), QString());  // no statement failed
        d->close();
    }

    // a pick writes the trimmed value into the combo, else the edit
    void codeValuePickWritesTheValue()
    {
        QComboBox combo;
        combo.setEditable(true);
        QLineEdit edit;
        combo.show();
        QPointer<TFrmPmxhlistData> d = ShowCodeValuePicker(&combo, &edit, 0, {}, QStringLiteral("售后故障"));
        d->DBGrid1->setCurrentRow(0);
        // The Enter key of the number pad must pick as well as the Return key used for the product
        // models. Row 0 is E1, stored with a blank on either side.
        QTest::keyClick(d->DBGrid1, Qt::Key_Enter);
        QTRY_VERIFY(!d);
        QCOMPARE(combo.currentText(), QStringLiteral("通用"));
        QVERIFY(edit.text().isEmpty());
    }

    void staffPickerChoosesIntoTheOrdersList()
    {
        // The form works on this very object: changes made here reach its grids after a refresh,
        // and its picks can be read here even once it has closed.
        ServiceStaffModel staff;
        staff.append({QStringLiteral("T3"), QStringLiteral("王"), {}, {}, {}, {}, QStringLiteral("2")});
        const QString before = databaseState();
        QPointer<TFrmFuwumanList> form = new TFrmFuwumanList(-1, staff);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->caption(), QStringLiteral("服务人员列表"));
        // no department yet: nobody
        QCOMPARE(form->GridAvailable->recordCount(), 0);
        QCOMPARE(form->LblChosen->text(), QStringLiteral("已选 1 人"));
        // 销售 has another DepartFlag and is not offered.
        QCOMPARE(form->CmbFilter->count(), 2);  // the service departments
        form->CmbFilter->setCurrentIndex(0);
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "C_code"), (QStringList{"T2", "T1"}));  // 李, 张 in pinyin order
        // none chosen: every technician but those already chosen
        form->CmbFilter->setEditText(QString());
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "C_code"), (QStringList{"T2", "T1"}));
        // The form does not watch the list, so a change made from outside has to be followed by
        // RefreshCandidates or RefreshChosen.
        staff.removeAt(0);
        form->RefreshCandidates();
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "C_code"), (QStringList{"T2", "T1", "T3"}));
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "DepartName"), (QStringList{"一部", "一部", "二部"}));
        staff.append({QStringLiteral("T3"), QStringLiteral("王"), {}, {}, {}, {}, {}});
        form->RefreshChosen();

        // Row 1 is T1, since the order is T2, T1. His phone and grade must come along from the
        // staff table.
        FormDriver::doubleClickRow(form->GridAvailable, 1);
        QCOMPARE(staff.codes(), (QStringList{"T3", "T1"}));
        QCOMPARE(staff.members().at(1).phone, QStringLiteral("135"));
        QCOMPARE(staff.members().at(1).grade, QStringLiteral("高级"));
        QCOMPARE(form->LblChosen->text(), QStringLiteral("已选 2 人"));
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "C_code"), QStringList{"T2"});
        QVERIFY(form->GridChosen->isColumnHidden(1) == false);
        QVERIFY(FormDriver::typeInCell(form->GridChosen, 1, QStringLiteral("FuwuFee"), QStringLiteral("1.5")));
        QCOMPARE(staff.members().at(1).hours, QStringLiteral("1.5"));
        // A double click on a chosen person takes him off again. T1 moves up to row 0, and the 1.5
        // typed for him must move with him.
        FormDriver::doubleClickRow(form->GridChosen, 0);
        QCOMPARE(staff.codes(), QStringList{"T1"});
        QCOMPARE(staff.members().at(0).hours, QStringLiteral("1.5"));

        QVERIFY(FormDriver::click(form, QStringLiteral("BtnClose")));
        QTRY_VERIFY(!form);
        QCOMPARE(staff.staff().size(), 1);
        QCOMPARE(databaseState(), before);
    }

    void staffPickerOpensOnADepartmentAndHidesHours()
    {
        // Set before the form is built, and put back at the end because the session is shared with
        // the other tests.
        session->dm().SysParams[59] = 1;
        ServiceStaffModel staff;
        auto form = std::make_unique<TFrmFuwumanList>(42, staff);
        form->show();
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "C_code"), QStringList{"T3"});
        QCOMPARE(form->GridChosen->columns().at(0).width, 140);
        QVERIFY(!form->GridChosen->columns().at(1).visible);
        session->dm().SysParams[59] = 0;
    }
};

#include "tst_service_pickers.moc"
VELMORA_TEST_MAIN(TestServicePickers)
