// Vehicle disposal and restore, the vehicle due lists and the upkeep
// records' life (number, print, approval and its effect on the vehicle),
// driven against the real database.

#include "core/Dashboard.h"
#include "core/DataModule.h"
#include "core/RecordVersion.h"
#include "core/PrintCounters.h"
#include "delivery/Registrations.h"
#include "delivery/UntCarCarClear.h"
#include "delivery/UntVehicleDueLists.h"
#include "delivery/VehicleDisposal.h"
#include "delivery/VehicleRecordKinds.h"
#include "delivery/VehicleRecordLists.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PictureStore.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/personnel/ElsewhereApproval.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// Drives vehicle disposal, the due lists and the upkeep record register through their real forms
// and RegisterBook, then checks the outcome by reading the tables with SQL. One database session,
// opened in initTestCase, serves the whole class, and init empties the vehicle, record and picture
// tables before each test row, so a test meets only the vehicles and records it adds itself. The
// login, the department scope, system parameter 13, triggers and renamed columns are shared
// through that session, so a test that changes them has to put them back or rely on init. An
// approval needs a printed record, which is why most record tests save, print and approve in that
// order.
class TestVehicleRecords : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and dropped in cleanupTestCase. The helpers below dereference it
    // unchecked, so they work only between those two.
    std::unique_ptr<TestSession> session;
    // Keys of the departments V1 and V2, filled in by initTestCase. addVehicle puts a vehicle into
    // depart unless told otherwise, and otherStore holds the vehicles the clerk may not touch.
    int depart = 0, otherStore = 0;
    // Receives the PDFs of the whole class and is deleted together with the test object. Files of
    // earlier tests may still lie in it, so a test compares file counts and does not expect an
    // empty folder.
    QTemporaryDir pdfFolder;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Returns the new Recnum through the returning clause. Flag 0 is an active vehicle, 1 a
    // disposed one. An invalid dept means the first department, while a typed null QVariant counts
    // as valid and stores NULL, as disposalListKeepsUnnamed needs.
    int addVehicle(const QString& plate, int flag = 0, const QVariant& dept = {})
    {
        return session
            ->value(QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, "
                                   "CarFlag) values (?, '货车', 1, '白色', 1, ?, ?) returning Recnum"),
                    {plate, dept.isValid() ? dept : QVariant(depart), flag})
            .toInt();
    }

    // A record of a kind saved through the register, as a dialog saves it.
    int addRecord(TVehicleRecordType type, const QString& plate, QVariantMap fields = {}, QString* number = nullptr)
    {
        // Plate and date are set last and replace such entries in the caller's fields. The map is
        // taken by value, so the caller's own copy stays as it was.
        fields.insert(QStringLiteral("CarCPH"), plate);
        fields.insert(QStringLiteral("DanDate"), QDateTime::currentDateTime());
        // The book is given its operator by name, so these records are saved as ADMIN whoever is
        // logged in.
        RegisterBook book(db(), VehicleRecordKindOf(type).traits(), QStringLiteral("ADMIN"));
        RegisterSave save;
        save.fields = fields;
        const StepOutcome out = book.save(save);
        // Handed out before the outcome is looked at, so the caller gets whatever number the
        // outcome carries, even when the save was refused.
        if (number)
            *number = out.number;
        // 0 stands for a save that did not succeed, which is why callers that depend on the record
        // check for a key above 0.
        return out.done() ? out.key : 0;
    }

    // The disposal dialog on a vehicle with every required field filled.
    std::unique_ptr<TFrmCarCarClearEdit> filledDisposal(int car)
    {
        auto d = std::make_unique<TFrmCarCarClearEdit>();
        // Key 0 opens the dialog without a vehicle, for the tests that look one up by plate or
        // expect the missing vehicle to be reported.
        d->setVehicle(car);
        d->show();
        // findText gives -1 for a missing text, which would leave the method empty. The entry
        // comes from the item 19 values that initTestCase inserts.
        d->CmbMethod->setCurrentIndex(d->CmbMethod->findText(QStringLiteral("出售")));
        ComboSelectID(d->CmbChuliDepart, depart);
        ComboSelectCode(d->CmbChuliMan, QStringLiteral("P4"));
        return d;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // When initTestCase fails, Qt Test skips the test functions, so a missing database shows
        // up as this one error with its reason.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        DepartmentRecord r;
        r.code = QStringLiteral("V1");
        r.name = QStringLiteral("车队");
        depart = Departments::add(db(), -1, r);
        QVERIFY(depart > 0);
        // The lists behind the vehicle's type, colour and fuel and the disposal method. The second
        // column is the number stored in the vehicle: CarType 1 reads 货车 and ChuliFlag 2 reads 出售,
        // and the expected texts below rest on these pairs.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (4, 1, '货车'), "
                                    "(5, 1, '白色'), (6, 1, '柴油'), (19, 1, '报废'), (19, 2, '出售')")));
        // The person whom filledDisposal picks by code. The restore test expects the name 王强 for
        // ChuliMan P4.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, DepartID, I_signed) values "
                                    "('P4', '王强', 16, ?, 1)"),
                     {depart}));
        r.code = QStringLiteral("V2");
        r.name = QStringLiteral("二店车队");
        otherStore = Departments::add(db(), -1, r);
        QVERIFY(otherStore > 0);
        // a clerk of the first store alone
        QVERIFY(session->addOperator(QStringLiteral("VCLERK"), QStringLiteral("店员"), QStringLiteral("x"), depart));
        // The clerk gets a row for the first department and none for the second, which puts 闽H2
        // out of his reach in typedPlateKeepsToScope.
        QVERIFY(exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('VCLERK', ?, 0)"),
                     {depart}));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));  // the new department in scope
        // Sends PDF output to the temporary folder whatever folder is asked for. The lambda holds
        // this, so it must not be called once the test object is gone.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        // Answers that there is no printer, so the results do not depend on the machine the tests
        // run on.
        ReportOutput::setPrinterCheck([] { return false; });
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    // Ends the session at the close of the run and not in the destructor of the test object. The
    // helpers must not be used after this point.
    void cleanupTestCase() { session.reset(); }

    // Qt Test calls this before each test function and, for those with data, before each row.
    void init()
    {
        // With these tables empty, a test may count or select without a where clause and still
        // mean its own rows. Departments, persons and number series are not reset, so changes to
        // them last for the rest of the run.
        QVERIFY(exec(QStringLiteral("delete from CarFuzhuInfo; delete from ImgDataInfo; delete from CarListInfo")));
        // dueLists raises this parameter to 1, which would lengthen the due lists of any test
        // after it.
        session->dm().SysParams[13] = 0;
    }

    // ------------------------------------------------------------ disposal

    // Each check in its order with its message and focus; nothing is written.
    void disposalChecks_data()
    {
        // vehicle tells whether the dialog gets a vehicle at all, emptied names the combo box to
        // clear (empty for none), and message is the one text the save must show.
        QTest::addColumn<bool>("vehicle");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("no vehicle") << false << "" << "车牌号不能为空!";
        QTest::newRow("no method") << true << "CmbMethod" << "清理方式不能为空!";
        QTest::newRow("no department") << true << "CmbChuliDepart" << "处理部门不能为空!";
        QTest::newRow("no person") << true << "CmbChuliMan" << "处理人员不能为空!";
    }
    // Starts from a complete dialog and spoils one thing per row, so the message and the focus
    // point to the check that stopped the save.
    void disposalChecks()
    {
        QFETCH(bool, vehicle);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        const int car = addVehicle(QStringLiteral("闽A1"));
        MessageRecorder messages;
        auto d = filledDisposal(vehicle ? car : 0);
        // Index -1 is a combo box without a selection. The row without a vehicle empties no box,
        // since its fault is already in the dialog.
        if (!emptied.isEmpty())
            FormDriver::control<QComboBox>(d.get(), emptied)->setCurrentIndex(-1);
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        // Comparing the whole list also proves that the save stops at the failed check: a second
        // message or a success text would fail here.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(d->isVisible());
        // The focus goes to the control to be corrected. Without a vehicle that is the plate
        // field, for which the row names no combo box.
        QCOMPARE(d->focusWidget()->objectName(), emptied.isEmpty() ? QStringLiteral("EdtCarCPH") : emptied);
        // The table holds just the one vehicle added above, so 1 means it is still active and has
        // no disposal method.
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where CarFlag = 0 and ChuliFlag is null")), 1);
    }

    // The plate look-up takes active vehicles only; a saved disposal marks
    // the vehicle, stamps the operator, logs and takes it out of the lists
    // of active vehicles; 保存|打印 counts the print on the vehicle.
    void disposeByPlate()
    {
        addVehicle(QStringLiteral("闽A2"));
        // Already disposed, so the look-up must not find it although its plate exists.
        addVehicle(QStringLiteral("闽A3"), 1);
        MessageRecorder messages;
        auto d = filledDisposal(0);
        // The lower-case letter is not what makes this fail: the same spelling with 闽a2 succeeds
        // below, which leaves the disposed flag as the reason.
        d->EdtCarCPH->setText(QStringLiteral("闽a3"));
        d->BtnChaxunClick();
        QCOMPARE(messages.texts(), QStringList{VehicleDisposal::UnknownPlateText});
        QVERIFY(d->EdtPlate->text().isEmpty());
        // Blanks around the plate and lower-case letters are accepted, and the dialog then shows
        // the plate as it is stored.
        d->EdtCarCPH->setText(QStringLiteral(" 闽a2 "));
        d->BtnChaxunClick();
        QCOMPARE(d->EdtPlate->text(), QStringLiteral("闽A2"));
        // The choices are made again after the look-ups, so the save does not depend on whether a
        // look-up keeps what was chosen before.
        d->CmbMethod->setCurrentIndex(d->CmbMethod->findText(QStringLiteral("出售")));
        ComboSelectID(d->CmbChuliDepart, depart);
        ComboSelectCode(d->CmbChuliMan, QStringLiteral("P4"));
        d->EdtChuliMoneys->setText(QStringLiteral("12000.5"));
        // The apostrophe shows that the text reaches the column unchanged and does not end an SQL
        // string.
        d->EdtChuliName->setText(QStringLiteral("O'Brien 回收"));
        // With the date left blank the disposal is still dated: the query below expects today in
        // ChuliDate.
        d->EdtChuliDate->clear();
        messages.clear();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSavePrint")));
        QVERIFY(messages.contains(QStringLiteral("保存成功!")));
        QVERIFY(!d->isVisible());
        // Reads as disposed, method 2 (出售), person, buyer, the amount with four decimals, the
        // operator, one print and today's date. concat_ws leaves out nulls, so an unwritten column
        // shortens the text and fails the comparison.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', CarFlag, ChuliFlag, ChuliMan, ChuliName, ChuliMoneys, "
                                     "HFMan, PrintNum, (ChuliDate::date = current_date)::text) from CarListInfo "
                                     "where CarCPH = '闽A2'")),
                 QStringLiteral("1|2|P4|O'Brien 回收|12000.5000|ADMIN|1|true"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '车辆清理信息 车牌号：闽A2'")), 1);
        QComboBox plates;
        // Filled anew after the disposal, as a picker opened now would be. findText returning -1
        // means the plate is no longer offered.
        FillCarCombo(&plates);
        QCOMPARE(plates.findText(QStringLiteral("闽A2")), -1);
    }

    // A plate typed into 车辆减少 finds only what the vehicle picker offers:
    // another department's vehicle is refused with a message, nothing of
    // it shown, and the save that follows leaves it as it was.
    void plateKeepsToScope()
    {
        DepartmentRecord r;
        r.code = QStringLiteral("V2");
        r.name = QStringLiteral("二店车队");
        // A department of its own for this test. The code and name repeat those of initTestCase,
        // so the key is what tells the two apart.
        const int elsewhere = Departments::add(db(), -1, r);
        QVERIFY(elsewhere > 0);
        addVehicle(QStringLiteral("闽S1"));
        const int other = addVehicle(QStringLiteral("闽S2"), 0, elsewhere);
        const QString scope = session->dm().DepartScope;
        // DepartScope is a piece of SQL condition kept in the data module. Narrowing it by hand
        // limits the look-up to the first department without a second login.
        session->dm().DepartScope = QStringLiteral("DepartID IN (%1)").arg(depart);
        MessageRecorder messages;
        auto d = filledDisposal(0);
        // First a plate inside the scope, to prove that the look-up works under the narrowed
        // scope. Without this the refusal of 闽S2 could have any cause.
        d->EdtCarCPH->setText(QStringLiteral("闽S1"));
        d->BtnChaxunClick();
        QCOMPARE(d->EdtPlate->text(), QStringLiteral("闽S1"));
        messages.clear();
        d->EdtCarCPH->setText(QStringLiteral("闽S2"));
        d->BtnChaxunClick();
        QCOMPARE(messages.texts(), QStringList{VehicleDisposal::UnknownPlateText});
        // The vehicle found before must be gone too. If 闽S1 stayed in the dialog, the save below
        // would dispose of a vehicle the user no longer sees typed.
        QVERIFY(d->EdtPlate->text().isEmpty());
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        // The scope belongs to the shared session, so it goes back before the final checks, which
        // leave the test at once when they fail.
        session->dm().DepartScope = scope;
        QVERIFY(!messages.contains(QStringLiteral("保存成功!")));
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where Recnum = ? and CarFlag = 0 "
                                      "and ChuliFlag is null"),
                       {other}),
                 1);
    }

    // A save that fails keeps the dialog open with its input and prints
    // nothing.
    void failedDisposalPrintsNothing()
    {
        const int car = addVehicle(QStringLiteral("闽A4"));
        // A function in pg_temp lives as long as this connection, so only the trigger on the real
        // table has to be removed by hand.
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        // Fires on updates only. The vehicle was inserted before, and the disposal, being an
        // update of its row, is what fails.
        QVERIFY(exec(QStringLiteral("create trigger refuse_disposal before update on CarListInfo for each row "
                                    "execute function pg_temp.refuse()")));
        MessageRecorder messages;
        auto d = filledDisposal(car);
        d->EdtChuliName->setText(QStringLiteral("回收站"));
        // Counted beforehand because the folder is shared by the class. An equal count afterwards
        // means that this save produced no PDF.
        const qsizetype files = QDir(pdfFolder.path()).entryList(QDir::Files).size();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSavePrint")));
        // Removed before the comparisons, since a failing one returns from the test and would
        // leave every later update of a vehicle refused.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_disposal on CarListInfo")));
        QCOMPARE(messages.last().text, QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(!messages.contains(QStringLiteral("保存成功!")));
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtChuliName->text(), QStringLiteral("回收站"));
        // Still active and not printed. No where clause is needed, as this is the only vehicle in
        // the table.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', CarFlag, coalesce(PrintNum, 0)) from CarListInfo")),
                 QStringLiteral("0|0"));
        QCOMPARE(QDir(pdfFolder.path()).entryList(QDir::Files).size(), files);
    }

    // 恢复 asks, clears the disposal but person and date, and says so; the
    // list sums the amounts; without the right it is refused.
    void restore()
    {
        const int car = addVehicle(QStringLiteral("闽A5"), 1);
        // Fills the disposal columns directly. The amount 100.255 has a third decimal so that the
        // total below shows the rounding to 100.26.
        QVERIFY(exec(QStringLiteral("update CarListInfo set ChuliFlag = 1, ChuliMoneys = 100.255, ChuliDepartID = ?, "
                                    "ChuliNote = 'n', ChuliName = 'x', ChuliMan = 'P4', ChuliDate = '2024-05-01' "
                                    "where Recnum = ?"),
                     {depart, car}));
        // An active vehicle, which the list of disposed ones has to leave out.
        addVehicle(QStringLiteral("闽A6"));
        MessageRecorder messages;
        TFrmCarCarClear list;
        // An editor that does nothing, so the list cannot open a dialog in the middle of the test.
        list.setEditor([](int) {});
        list.show();
        QCOMPARE(list.DBGrid1->recordCount(), 0);  // nothing until 查询
        list.QueryClick();
        QCOMPARE(FormDriver::columnTexts(list.DBGrid1, QStringLiteral("CarCPH")), QStringList{QStringLiteral("闽A5")});
        // Collects one name per column from the first row. value(0) gives an empty text when there
        // is no row, so a missing row fails the comparison and does not end in an index error.
        QStringList names;
        for (const char* column : {"CarTypeName", "RanyouName", "DepartName", "ChuliDepartIDName", "ChuliFlagName",
                                   "ChuliManName"})
            names << FormDriver::columnTexts(list.DBGrid1, QLatin1String(column)).value(0);
        QCOMPARE(names.join(QLatin1Char('|')), QStringLiteral("货车|柴油|车队|车队|报废|王强"));
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：1"));
        QCOMPARE(list.StatusSums->text(), QStringLiteral("清理金额：100.26"));

        const QString user = session->dm().LoginUserID;
        // Changes the user only in memory, without a login. The three rights given do not include
        // the one for restoring, and both values are put back before the result is checked.
        session->dm().LoginUserID = QStringLiteral("U1");
        const QStringList rights = session->dm().UserRights;
        session->dm().UserRights = {QStringLiteral(",400200,"), QStringLiteral(",400202,"), QStringLiteral(",400204,")};
        list.BtnRestoreClick();
        session->dm().LoginUserID = user;
        session->dm().UserRights = rights;
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你没有权限恢复！")});

        messages.clear();
        // Answers the next question only. The second click below has no queued answer and goes
        // through, so the recorder agrees by default.
        messages.answerNext(IDNO);
        list.BtnRestoreClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("您是否确定要恢复车辆信息？")});
        // Reads the CarFlag itself and not a number of rows: 1 means the vehicle is still
        // disposed.
        QCOMPARE(count(QStringLiteral("select CarFlag from CarListInfo where Recnum = ?"), {car}), 1);
        list.BtnRestoreClick();
        QCOMPARE(messages.last().text, QStringLiteral("恢复成功!"));
        // The coalesce ends in -1 only if method, amount, department, note and name are all null.
        // length turns the texts into numbers so the types match, and a text merely emptied would
        // give 0 and fail.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', CarFlag, coalesce(ChuliFlag, ChuliMoneys, ChuliDepartID, "
                                     "length(ChuliNote), length(ChuliName), -1), ChuliMan, ChuliDate::date, HFMan) "
                                     "from CarListInfo where Recnum = ?"),
                      {car}),
                 QStringLiteral("0|-1|P4|2024-05-01|ADMIN"));
        // The list reads itself again after the restore, without another click on the query
        // button, and its total follows.
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        QCOMPARE(list.StatusSums->text(), QStringLiteral("清理金额：0.00"));
        // restored meanwhile elsewhere: said, not silent
        QCOMPARE(VehicleDisposal::restore(db(), car, QStringLiteral("ADMIN")).message, RecordChangedText);
    }

    // A disposed vehicle whose names are unknown (no department, entries
    // and person that are not there) is still listed, its names blank.
    void disposalListKeepsUnnamed()
    {
        // A typed null is a valid QVariant, so addVehicle stores NULL here and does not fall back
        // to the first department.
        const int car = addVehicle(QStringLiteral("闽A7"), 1, QVariant(QMetaType::fromType<int>()));
        // Neither entry 9 nor person ZZ exists, so the look-ups of these names find nothing.
        QVERIFY(exec(QStringLiteral("update CarListInfo set CarType = 9, RanyouType = null, ChuliFlag = 9, "
                                    "ChuliMan = 'ZZ' where Recnum = ?"),
                     {car}));
        MessageRecorder messages;
        TFrmCarCarClear list;
        list.setEditor([](int) {});
        list.show();
        list.QueryClick();
        QCOMPARE(FormDriver::columnTexts(list.DBGrid1, QStringLiteral("CarCPH")), QStringList{QStringLiteral("闽A7")});
        // One blank text per column, not an empty list: the row has to survive although none of
        // its names can be found.
        for (const char* column : {"CarTypeName", "RanyouName", "DepartName", "ChuliDepartIDName", "ChuliFlagName",
                                   "ChuliManName"})
            QCOMPARE(FormDriver::columnTexts(list.DBGrid1, QLatin1String(column)), QStringList{QString()});
    }

    // ------------------------------------------------------------ due lists

    // With parameter 13 = 0 a list shows what is due today or overdue,
    // never a vehicle without the date or a disposed one; the maintenance
    // list counts as the dashboard does.
    void dueLists()
    {
        // The cast gives the bound value an integer type, so PostgreSQL can add it to a date as a
        // number of days.
        const QString today = QStringLiteral("current_date + cast(? as integer)");
        addVehicle(QStringLiteral("闽B1"));  // no dates
        // Plate, flag and days from today: due today, overdue by 30 days, due tomorrow, and
        // overdue but disposed. With parameter 13 at 0 the first two belong in the lists.
        for (const auto& [plate, flag, offset] : {std::tuple{"闽B2", 0, 0}, std::tuple{"闽B3", 0, -30},
                                                  std::tuple{"闽B4", 0, 1}, std::tuple{"闽B5", 1, -1}}) {
            const int car = addVehicle(QString::fromUtf8(plate), flag);
            // arg replaces all three %1 with the same expression, and each copy brings its own
            // placeholder. That is why the offset is bound three times ahead of the key.
            QVERIFY(exec(QStringLiteral("update CarListInfo set BaoxianDaoqiDate = %1, YearCheckDaoqiDate = %1, "
                                        "NextBaoyangDate = %1 where Recnum = ?")
                             .arg(today),
                         {offset, offset, offset, car}));
        }
        const QStringList due{QStringLiteral("闽B2"), QStringLiteral("闽B3")};
        TFrmBaoxianBrth insurance;
        TFrmYearCheckBrth inspection;
        TFrmBaoyangBrth upkeep;
        // The three lists share one base form, so one loop covers them. Showing the form is enough
        // to fill it, with no query click as in the disposal list.
        for (TFrmDueList* list : QList<TFrmDueList*>{&insurance, &inspection, &upkeep}) {
            list->show();
            QCOMPARE(FormDriver::columnTexts(list->DBGrid1, QStringLiteral("CarCPH")), due);
            QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计:2"));
        }
        QCOMPARE(upkeep.logModule(), QStringLiteral("车辆需保养"));
        QCOMPARE(insurance.DBGrid1->exportTitle(), QStringLiteral("保险到期表"));
        DashboardCounts counts;
        QVERIFY(ReadDashboard(db(), BuildDashboardStatement(), counts));
        // Entry 18 is the dashboard's count of vehicles due for maintenance and must agree with
        // the two rows of the list.
        QCOMPARE(counts[18], QStringLiteral("2"));
        // One day ahead now counts as due, so 闽B4 joins 闽B2 and 闽B3 and makes three. 闽B1 without a
        // date and the disposed 闽B5 stay out. The list takes up the new value on refresh.
        session->dm().SysParams[13] = 1;
        upkeep.BtnRefreshClick();
        QCOMPARE(upkeep.DBGrid1->recordCount(), 3);
    }

    // A list whose reading fails says so instead of looking empty.
    void dueListFailureShown()
    {
        MessageRecorder messages;
        // With its date column renamed, the list's query fails when the form is shown.
        QVERIFY(exec(QStringLiteral("alter table CarListInfo rename column NextBaoyangDate to NextBaoyangDate_away")));
        TFrmBaoyangBrth upkeep;
        upkeep.show();
        // Renamed back before the checks, because a failing check would otherwise leave the table
        // without the column for the tests that follow.
        QVERIFY(exec(QStringLiteral("alter table CarListInfo rename column NextBaoyangDate_away to NextBaoyangDate")));
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(upkeep.DBGrid1->recordCount(), 0);
    }

    // ------------------------------------------------------------ records

    // A new record is neither printed nor approved; its number comes from
    // its kind's series, else it is its key.
    void newRecordNumbers()
    {
        QString inspection, refuel;
        const int first = addRecord(vrInspection, QStringLiteral("闽C1"), {}, &inspection);
        QVERIFY(first > 0);
        QVERIFY2(inspection.startsWith(QStringLiteral("CY")), qPrintable(inspection));
        // Wraps the kind's own list query, so the state text is the one the list shows. The single
        // record in the table makes a where clause unnecessary.
        QCOMPARE(session->value(QStringLiteral("select InoutName from (") + VehicleRecordKindOf(vrInspection).listSelect()
                                    + QStringLiteral(") x"))
                     .toString(),
                 QStringLiteral("未打印未审核"));
        // Series 21 belongs to the refuel records, by the rule 17 plus kind that kindLists checks.
        // init does not bring the row back, so refuel records of later tests are numbered by their
        // key as well.
        QVERIFY(exec(QStringLiteral("delete from SetXuhaoNo where XuNo = 21")));
        const int key = addRecord(vrRefuel, QStringLiteral("闽C1"), {}, &refuel);
        QCOMPARE(refuel, QString::number(key));
    }

    // Approval waits for the print ("该单未打印!"); of eight workstations
    // approving one record, one succeeds; a record approved elsewhere after
    // it was read is refused.
    void approvalOnce()
    {
        addVehicle(QStringLiteral("闽D1"));
        const int key = addRecord(vrInspection, QStringLiteral("闽D1"),
                                  {{QStringLiteral("EndDate"), QDateTime(QDate(2027, 3, 1), QTime())}});
        RegisterBook book(db(), VehicleRecordKindOf(vrInspection).traits(), QStringLiteral("ADMIN"));
        QCOMPARE(book.approve({key, {}}).message, QStringLiteral("该单未打印!"));
        // An empty Render marks the record as printed without producing a document, which is
        // enough to let the approval proceed.
        QVERIFY(book.print({key, {}}, RegisterBook::Render{}, {}).done());

        constexpr int Workstations = 8;
        // Gives one message per workstation. Of the eight, one must read as success and the other
        // seven as already approved, so no approval is lost or made twice.
        const QStringList results = ApproveAtOnce(*session, VehicleRecordKindOf(vrInspection).traits(), key, Workstations);
        QCOMPARE(results.count(QStringLiteral("审核成功!")), 1);
        QCOMPARE(results.count(QStringLiteral("该单已审核，不需再审核!")), Workstations - 1);
        // DanjuFlag 3 is the printed bit 1 plus the approved bit 2. The approver is P6 and not
        // ADMIN, so the approval came from the workstations, and the vehicle took over the
        // record's EndDate.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', a.DanjuFlag, a.CheckMan, c.YearCheckDaoqiDate::date) "
                                     "from CarFuzhuInfo a join CarListInfo c on c.CarCPH = a.CarCPH where a.Recnum = ?"),
                      {key}),
                 QStringLiteral("3|P6|2027-03-01"));

        const int other = addRecord(vrInspection, QStringLiteral("闽D1"));
        // The row version is read before the other workstation approves, so shown describes a
        // state that is out of date by the time it is used. Reading it later would not test that
        // case.
        const ShownRecord shown(other, ReadRowVersion(db(), QStringLiteral("CarFuzhuInfo"),
                                                      QStringLiteral("Recnum = :key"), {{QStringLiteral(":key"), other}}));
        QVERIFY(ApproveAtAnotherWorkstation(*session, VehicleRecordKindOf(vrInspection).traits(), other, true));
        QCOMPARE(book.approve(shown).message, QStringLiteral("该单已审核，不需再审核!"));
    }

    // What an approval copies to the vehicle, from the record as stored.
    void approvalEffects_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("vehicle");  // next upkeep|inspection|insurance|policy|insurer
        const QDateTime end(QDate(2027, 6, 30), QTime());
        // A record without NextDate must leave the vehicle's date alone and not blank it.
        QTest::newRow("maintenance without 下次保养")
            << int(vrMaintenance) << QVariantMap{} << "2026-01-01|2026-01-01|2026-01-01|P0|旧保险";
        QTest::newRow("maintenance") << int(vrMaintenance) << QVariantMap{{"NextDate", end}}
                                     << "2027-06-30|2026-01-01|2026-01-01|P0|旧保险";
        // The record's date wins even when it is earlier than the vehicle's: 2026-01-01 goes back
        // to 2025-01-01.
        QTest::newRow("inspection, also backwards")
            << int(vrInspection) << QVariantMap{{"EndDate", QDateTime(QDate(2025, 1, 1), QTime())}}
            << "2026-01-01|2025-01-01|2026-01-01|P0|旧保险";
        // The only kind here that changes three columns: the end date, the policy number from
        // InfoCode and the insurer from DanLianxiName.
        QTest::newRow("insurance") << int(vrInsurance)
                                   << QVariantMap{{"EndDate", end}, {"InfoCode", "BX-9"}, {"DanLianxiName", "O'Brien 保险"}}
                                   << "2026-01-01|2026-01-01|2027-06-30|BX-9|O'Brien 保险";
        // Carries an EndDate as the inspection does, yet the vehicle keeps all its values, so the
        // kind decides and not the field.
        QTest::newRow("refuel") << int(vrRefuel) << QVariantMap{{"EndDate", end}}
                                << "2026-01-01|2026-01-01|2026-01-01|P0|旧保险";
    }
    void approvalEffects()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, vehicle);
        const int car = addVehicle(QStringLiteral("闽E1"));
        // Gives all five columns a known value first, so the expected text shows both what the
        // approval changed and what it left alone.
        QVERIFY(exec(QStringLiteral("update CarListInfo set NextBaoyangDate = '2026-01-01', YearCheckDaoqiDate = "
                                    "'2026-01-01', BaoxianDaoqiDate = '2026-01-01', BaoxianCode = 'P0', "
                                    "BaoxianGs = '旧保险' where Recnum = ?"),
                     {car}));
        // The plate is typed with a lower-case letter while the vehicle is stored as 闽E1. The
        // approval still has to find the vehicle.
        const int key = addRecord(TVehicleRecordType(type), QStringLiteral("闽e1"), fields);
        RegisterBook book(db(), VehicleRecordKindOf(TVehicleRecordType(type)).traits(), QStringLiteral("ADMIN"));
        QVERIFY(book.print({key, {}}, RegisterBook::Render{}, {}).done());
        const StepOutcome out = book.approve({key, {}});
        QVERIFY2(out.done(), qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select concat_ws('|', NextBaoyangDate::date, YearCheckDaoqiDate::date, "
                                     "BaoxianDaoqiDate::date, BaoxianCode, BaoxianGs) from CarListInfo where Recnum = ?"),
                      {car}),
                 vehicle);
    }

    // A clerk of one store types plates into the records whose approval
    // writes the vehicle: another store's vehicle (one his picker does not
    // offer) is refused at save and at approval and stays as it was; a plate
    // of no vehicle is saved and approved touching none; his own vehicle
    // takes the approval.
    void typedPlateKeepsToScope_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("fields");
        const QDateTime end(QDate(2027, 6, 30), QTime());
        // All three kinds use the same end date, so the check on the clerk's own vehicle can look
        // for 2027-06-30 without knowing which column the kind writes.
        QTest::newRow("inspection") << int(vrInspection) << QVariantMap{{"EndDate", end}};
        QTest::newRow("insurance") << int(vrInsurance)
                                   << QVariantMap{{"EndDate", end}, {"InfoCode", "BX-9"}, {"DanLianxiName", "新保险"}};
        QTest::newRow("maintenance") << int(vrMaintenance) << QVariantMap{{"NextDate", end}};
    }
    void typedPlateKeepsToScope()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, fields);
        const RegisterTraits traits = VehicleRecordKindOf(TVehicleRecordType(type)).traits();
        const int own = addVehicle(QStringLiteral("闽H1"));
        addVehicle(QStringLiteral("闽H2"), 0, otherStore);
        // Puts all vehicles into one text, ordered by plate and separated by semicolons, so a
        // single comparison shows whether any was touched. Dates that are null drop out, which
        // makes the starting text 闽H1;闽H2.
        const QString vehicles = QStringLiteral("select string_agg(concat_ws('|', CarCPH, NextBaoyangDate::date, "
                                                "YearCheckDaoqiDate::date, BaoxianDaoqiDate::date, BaoxianCode, "
                                                "BaoxianGs), ';' order by CarCPH) from CarListInfo");
        const QString before = text(vehicles);
        // a record of the other store's plate saved before, by someone who may
        const int earlier = addRecord(TVehicleRecordType(type), QStringLiteral("闽H2"), fields);
        QVERIFY(earlier > 0);
        // Printed in advance, so that the later refusal can only come from the scope and not from
        // the missing print.
        QVERIFY(RegisterBook(db(), traits, QStringLiteral("ADMIN")).print({earlier, {}}, RegisterBook::Render{}, {}).done());

        QVERIFY(session->loginAs(QStringLiteral("VCLERK")));
        RegisterBook book(db(), traits, QStringLiteral("VCLERK"));
        const int records = count(QStringLiteral("select count(*) from CarFuzhuInfo"));
        // The second spelling adds blanks and a lower-case letter. If the scope check compared the
        // raw text, this one would pass as a plate of no vehicle.
        for (const QString& typed : {QStringLiteral("闽H2"), QStringLiteral(" 闽h2 ")}) {
            RegisterSave save;
            save.fields = fields;
            save.fields.insert(QStringLiteral("CarCPH"), typed);
            save.fields.insert(QStringLiteral("DanDate"), QDateTime::currentDateTime());
            const StepOutcome out = book.save(save);
            QCOMPARE(out.status, StepOutcome::Refused);
            QCOMPARE(out.message, VehicleOutOfScopeText);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from CarFuzhuInfo")), records);
        // changing his own record to the other store's plate is refused too
        RegisterSave mine;
        mine.fields = fields;
        mine.fields.insert(QStringLiteral("CarCPH"), QStringLiteral("闽H1"));
        // The save stores the new key in mine, so saving the same object again below changes this
        // record and does not add another.
        QVERIFY(book.save(mine).done());
        mine.fields.insert(QStringLiteral("CarCPH"), QStringLiteral("闽H2"));
        QCOMPARE(book.save(mine).message, VehicleOutOfScopeText);
        QCOMPARE(text(QStringLiteral("select CarCPH from CarFuzhuInfo where Recnum = ?"), {mine.key}),
                 QStringLiteral("闽H1"));
        // the record saved before is not approved by him
        QCOMPARE(book.approve({earlier, {}}).message, VehicleOutOfScopeText);
        // Bit 2 of DanjuFlag marks an approved record. The printed bit is set already, so the flag
        // as a whole would not be 0.
        QCOMPARE(count(QStringLiteral("select coalesce(DanjuFlag, 0) & 2 from CarFuzhuInfo where Recnum = ?"), {earlier}),
                 0);
        QCOMPARE(text(vehicles), before);

        // a plate of no vehicle: saved and approved, no vehicle written
        RegisterSave unknown;
        unknown.fields = fields;
        unknown.fields.insert(QStringLiteral("CarCPH"), QStringLiteral("闽H9"));
        QVERIFY(book.save(unknown).done());
        QVERIFY(book.print({unknown.key, {}}, RegisterBook::Render{}, {}).done());
        QVERIFY(book.approve({unknown.key, {}}).done());
        QCOMPARE(text(vehicles), before);
        // his own vehicle takes the approval, the other store's stays
        QVERIFY(book.print({mine.key, {}}, RegisterBook::Render{}, {}).done());
        QVERIFY(book.approve({mine.key, {}}).done());
        // Which of the three dates is written depends on the kind, so the test looks for the date
        // in any of them.
        QVERIFY(text(QStringLiteral("select concat_ws('|', NextBaoyangDate::date, YearCheckDaoqiDate::date, "
                                    "BaoxianDaoqiDate::date) from CarListInfo where Recnum = ?"),
                     {own})
                    .contains(QStringLiteral("2027-06-30")));
        // Takes everything after the first semicolon, which is the part for 闽H2. The part for 闽H1
        // has just changed and cannot be compared.
        QCOMPARE(text(vehicles).section(QLatin1Char(';'), 1), before.section(QLatin1Char(';'), 1));
        // The tests that follow expect the administrator's scope, and init does not log in again.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // An approval that fails leaves record and vehicle as they were.
    void failedApprovalChangesNothing()
    {
        const int car = addVehicle(QStringLiteral("闽F1"));
        const int key = addRecord(vrMaintenance, QStringLiteral("闽F1"),
                                  {{QStringLiteral("NextDate"), QDateTime(QDate(2027, 1, 1), QTime())}});
        RegisterBook book(db(), VehicleRecordKindOf(vrMaintenance).traits(), QStringLiteral("ADMIN"));
        QVERIFY(book.print({key, {}}, RegisterBook::Render{}, {}).done());
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse_car() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        // Refuses updates of the vehicle only. The record itself could still be marked approved,
        // so the test shows that both writes are undone together.
        QVERIFY(exec(QStringLiteral("create trigger refuse_car before update on CarListInfo for each row "
                                    "execute function pg_temp.refuse_car()")));
        const StepOutcome out = book.approve({key, {}});
        // Dropped before the comparisons, so a failing one does not leave the trigger behind for
        // other tests.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_car on CarListInfo")));
        QCOMPARE(out.message, QStringLiteral("审核出错！"));
        // The record keeps its printed flag 1, has no approver, and the vehicle has no next upkeep
        // date. Both keys are given, so the join without a condition yields one row.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', a.DanjuFlag, coalesce(a.CheckMan, '-'), "
                                     "coalesce(c.NextBaoyangDate::text, '-')) from CarFuzhuInfo a, CarListInfo c "
                                     "where a.Recnum = ? and c.Recnum = ?"),
                      {key, car}),
                 QStringLiteral("1|-|-"));
    }

    // Two kinds' records of one number: a print counts only the one printed.
    void printCountsTheRecordPrinted()
    {
        const int upkeep = addRecord(vrMaintenance, QStringLiteral("闽G1"));
        const int inspection = addRecord(vrInspection, QStringLiteral("闽G1"));
        // Gives both records the same number on purpose. A print that found its record by number
        // would count on both of them.
        QVERIFY(exec(QStringLiteral("update CarFuzhuInfo set Danhao = 'N-1'")));
        RegisterBook book(db(), VehicleRecordKindOf(vrMaintenance).traits(), QStringLiteral("ADMIN"));
        // Prints a real document into the folder, unlike the empty Render of the other tests,
        // which is why a file name is expected at the end.
        const StepOutcome out = book.print({upkeep, {}}, PrintOutput{pdfFolder.path()});
        QVERIFY2(out.done(), qPrintable(out.message));
        // Kind, print count and flag per record: the inspection (1) stays at 0 and 0, the
        // maintenance record (3) has one print and the printed flag.
        QCOMPARE(text(QStringLiteral("select string_agg(concat_ws(':', DanjuType, coalesce(PrintNum, 0), DanjuFlag), ',' "
                                     "order by DanjuType) from CarFuzhuInfo where Recnum in (?, ?)"),
                      {upkeep, inspection}),
                 QStringLiteral("1:0:0,3:1:1"));
        QVERIFY(!out.printedFile.isEmpty());
    }

    // Every kind's list reads its records with their names and state text,
    // under its own layout key.
    void kindLists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("layoutKey");
        QTest::addColumn<QString>("defaultDateKind");
        QTest::newRow("internal use") << int(vrInternalUse) << "DBGrid1_SelfCarList" << "用车日期";
        QTest::newRow("inspection") << int(vrInspection) << "DBGrid1_YearCheck" << "制单日期";
        QTest::newRow("insurance") << int(vrInsurance) << "DBGrid1_BaoxianList" << "制单日期";
        QTest::newRow("maintenance") << int(vrMaintenance) << "DBGrid1_BaoYangList" << "维保日期";
        QTest::newRow("refuel") << int(vrRefuel) << "DBGrid1_AddYouList" << "加油日期";
        QTest::newRow("violation") << int(vrViolation) << "DBGrid1_WeizhangList" << "违章日期";
        QTest::newRow("accident") << int(vrAccident) << "DBGrid1_ShiguList" << "事故日期";
    }
    void kindLists()
    {
        QFETCH(int, type);
        QFETCH(QString, layoutKey);
        QFETCH(QString, defaultDateKind);
        // No vehicle 闽K1 is added, so the record stands alone and the list has to show it with a
        // null department name.
        const int key = addRecord(TVehicleRecordType(type), QStringLiteral("闽K1"), {{"DanjuName6", "P4"}});
        const RegisterSpec spec = VehicleRecordSpec(TVehicleRecordType(type));
        QCOMPARE(spec.layoutKey(), layoutKey);
        QCOMPARE(spec.dateKinds.at(spec.defaultDateKind).caption, defaultDateKind);
        QCOMPARE(text(QStringLiteral("select concat_ws('|', Recnum, InoutName, (DepartName is null)::text) from (")
                          + spec.listSelect + QStringLiteral(") x")),
                 QStringLiteral("%1|未打印未审核|true").arg(key));
        // Number series and print kind follow from the kind's number: kind 4 gives series 21 and
        // print kind 7. Renumbering the kinds would shift both.
        QCOMPARE(spec.traits.series, 17 + type);
        QCOMPARE(spec.traits.printKind, 3 + type);
    }

    // Deleting an accident record takes its pictures; the vehicle file
    // keeps a vehicle whose plate records carry.
    void deleteAccident()
    {
        const int key = addRecord(vrAccident, QStringLiteral("闽H1"));
        // Two pictures under one number but of different kinds. FixNum alone does not tell whose
        // picture it is, so the removal has to look at the kind as well.
        QVERIFY(PictureStore::add(db(), key, imVehicleAccident, QByteArray("x")));
        QVERIFY(PictureStore::add(db(), key, imVehiclePhoto, QByteArray("y")));
        RegisterBook book(db(), VehicleRecordKindOf(vrAccident).traits(), QStringLiteral("ADMIN"));
        QVERIFY(book.remove({key, {}}).done());
        // The accident picture (Flag 1) is gone, while the vehicle photo (Flag 0) of the same
        // number stays, since it belongs to a vehicle and not to this record.
        QCOMPARE(count(QStringLiteral("select count(*) from ImgDataInfo where FixNum = ? and Flag = 1"), {key}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from ImgDataInfo where FixNum = ? and Flag = 0"), {key}), 1);
    }

    // path is the chain of menu captions joined by slashes, caption the title of the form that the
    // item must open.
    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("disposal") << "车辆管理/车辆清理" << "车辆清理";
        QTest::newRow("insurance due") << "提醒管理/设备车辆/车辆保险到期" << "车辆保险到期";
        QTest::newRow("inspection due") << "提醒管理/设备车辆/车辆年检到期" << "车辆年检到期";
        QTest::newRow("maintenance due") << "提醒管理/设备车辆/车辆需保养" << "车辆需保养";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        // The pointer is tested first, so a path that leads to no menu item fails here and does
        // not crash.
        QVERIFY(a && a->isEnabled());
        a->trigger();
        bool found = false;
        // Searches the forms below the main window by caption, so other forms that may be open
        // there do not disturb the result.
        for (ModuleForm* form : main->findChildren<ModuleForm*>())
            found = found || form->caption() == caption;
        QVERIFY(found);
    }
};

// Supplies the program's entry point for this class. The moc file has to be included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
VELMORA_TEST_MAIN(TestVehicleRecords)
#include "tst_vehicle_records.moc"
