// The vehicle file driven headless against the real database: the record's
// checks and stored values, plates without letter case, the photo and its
// failure, the list with its department tree and moves, deleting, the menu.

#include "delivery/Registrations.h"
#include "delivery/UntCarList.h"
#include "delivery/UntVehiclePickers.h"
#include "delivery/VehicleFile.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PictureStore.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// Drives the vehicle dialogs, list, picker and import through their own controls and functions,
// then compares the messages shown and the rows stored. One database session serves the whole
// class: initTestCase logs in, adds two departments and fills the catalog entries, and init
// empties the vehicle and picture tables before each test function and each data row. Tests add
// rows directly with addVehicle or fill a dialog with filledDialog, act on it, and read the result
// back with count. Session settings, triggers and rows in other tables are outside init's reach,
// so a test that changes them has to put them back itself.
class TestVehicleFile : public QObject
{
    Q_OBJECT

private:
    // A pointer, so that the session begins in initTestCase and ends in cleanupTestCase instead of
    // living as long as the test object.
    std::unique_ptr<TestSession> session;
    // Ids of the two departments, 0 until initTestCase has run. Since addVehicle takes 0 as "no
    // department", they must be set before a test uses them.
    int depart = 0, other = 0;
    // Holds the generated bitmaps and the unreadable picture file; it is removed together with the
    // test object.
    QTemporaryDir dir;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    static int addDepartment(QSqlDatabase db, const QString& code, const QString& name)
    {
        DepartmentRecord r;
        r.code = code;
        r.name = name;
        r.kind = 0;
        return Departments::add(db, -1, r);
    }

    // Inserts straight into the table, past the checks of the dialog, and returns the new row's
    // key. Type and fuel are stored as 1, the ValueOrder of 货车 and 柴油 in the catalog rows of
    // initTestCase, while the colour is stored as its text. A flag of 1 makes a disposed vehicle.
    int addVehicle(const QString& plate, int dept, int flag = 0, const QString& name = QStringLiteral("货车"))
    {
        // A department of 0 is bound as a null QVariant of type int, so DepartID becomes NULL; the
        // picker tests need such a vehicle in 京N1.
        return session
            ->value(QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, "
                                   "CarFlag) values (?, ?, 1, '白色', 1, ?, ?) returning Recnum"),
                    {plate, name, dept ? QVariant(dept) : QVariant(QMetaType::fromType<int>()), flag})
            .toInt();
    }

    // A new record with every required field filled.
    std::unique_ptr<TFrmCarListEdit> filledDialog(const QString& plate)
    {
        auto d = std::make_unique<TFrmCarListEdit>();
        // Key 0 opens a new record; an existing vehicle is opened by its Recnum.
        d->setVehicle(depart, 0);
        d->show();
        d->EdtPlate->setText(plate);
        d->EdtName->setText(QStringLiteral("厢式货车"));
        // findText returns -1 for a text that is not in the list, which leaves the box without a
        // selection, so the catalog rows of initTestCase must contain these three words or every
        // save through this helper is refused.
        d->CmbType->setCurrentIndex(d->CmbType->findText(QStringLiteral("货车")));
        d->CmbColour->setCurrentIndex(d->CmbColour->findText(QStringLiteral("白色")));
        d->CmbFuel->setCurrentIndex(d->CmbFuel->findText(QStringLiteral("柴油")));
        return d;
    }

    // The height sets the file size: a row of 100 pixels takes 300 bytes, already a multiple of 4
    // and so without padding, and the header adds 54. A height of 10 gives 3,054 bytes.
    QString bitmap(const QString& name, int height)
    {
        QImage image(100, height, QImage::Format_RGB888);
        image.fill(Qt::darkGreen);
        const QString path = dir.filePath(name);
        image.save(path, "BMP");
        return path;
    }

    // A QVERIFY that fails in here returns from this helper only; the calling test is marked as
    // failed but runs on with the node it had before.
    static void selectNode(TFrmCarList* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        // Changing the current item is what makes the form list that node's vehicles, so callers
        // can read the grid right afterwards.
        form->TreeView1->setCurrentItem(item);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        depart = addDepartment(db(), QStringLiteral("V1"), QStringLiteral("车队"));
        other = addDepartment(db(), QStringLiteral("V2"), QStringLiteral("外地"));
        QVERIFY(depart > 0 && other > 0);
        // Items 4, 5 and 6 are the lists behind the type, colour and fuel boxes. The import test
        // relies on order 1 for 货车 and 柴油, and the picker and dialog tests on the colour texts.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                                    "(4, 1, '货车'), (5, 1, '白色'), (5, 2, '红色'), (6, 1, '柴油')")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));  // the new departments in scope
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    void cleanupTestCase() { session.reset(); }

    // Runs before each data row too, so counts in the tests start from zero vehicles. CarDelivery
    // and CarFuzhuInfo are not emptied here.
    void init() { QVERIFY(exec(QStringLiteral("delete from ImgDataInfo; delete from CarListInfo"))); }

    // Each check in its order, with its message and the field it leaves
    // the focus in; nothing is stored.
    void checks_data()
    {
        // For a combo box the value column is not used; checks() takes away the box's selection
        // instead.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Two blanks count as an empty plate, so the check looks at the trimmed text.
        QTest::newRow("no plate") << "EdtPlate" << "  " << "车牌号不能为空!" << "EdtPlate";
        // Differs from the stored 京A123 by the blanks around it and by the letter case, and must
        // still be found as a duplicate.
        QTest::newRow("plate of another, other case") << "EdtPlate" << " 京a123 " << "车牌号重复!" << "EdtPlate";
        QTest::newRow("no name") << "EdtName" << "" << "车辆名称不能为空!" << "EdtName";
        QTest::newRow("no type") << "CmbType" << "" << "车辆类型不能为空!" << "CmbType";
        QTest::newRow("no colour") << "CmbColour" << "" << "车辆颜色不能为空!" << "CmbColour";
        QTest::newRow("no fuel") << "CmbFuel" << "" << "燃油类型不能为空!" << "CmbFuel";
        QTest::newRow("no department") << "CmbDepart" << "" << "部门不能为空!" << "CmbDepart";
    }
    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Serves as the other vehicle for the duplicate row, and makes the final count 1: a record
        // stored by mistake would make it 2.
        addVehicle(QStringLiteral("京A123"), depart);
        MessageRecorder messages;
        // Starts from a record that would pass, so the one field changed below is the only reason
        // for a refusal.
        auto d = filledDialog(QStringLiteral("京B001"));
        QWidget* w = FormDriver::findControl(d.get(), field);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
            // An editable box can hold typed text without a selected entry, so the text is cleared
            // as well as the index.
            if (c->isEditable())
                c->setEditText(QString());
        } else {
            QVERIFY(FormDriver::setText(d.get(), field, value));
        }
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSave")));
        // Comparing the whole list also proves that saving stops at the first failed check, with
        // no second message after it.
        QCOMPARE(messages.texts(), QStringList{message});
        // focusWidget() gives the child that last asked for the focus even when the window is not
        // the active one, so this does not depend on a window manager. The null check guards the
        // next line.
        QVERIFY(d->focusWidget());
        QCOMPARE(d->focusWidget()->objectName(), focus);
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo")), 1);
    }

    // Plates are stored trimmed; seats and mileage that are no whole number
    // and a price that is no number are stored as NULL; the empty due dates too.
    void storedValues()
    {
        MessageRecorder messages;
        auto d = filledDialog(QStringLiteral(" 京A123 "));
        d->EdtSeats->setText(QStringLiteral("abc"));
        d->EdtMileage->clear();
        d->EdtPrice->setText(QStringLiteral("1.2.3"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        // One query tests all the columns together: the count is 1 only if every condition holds
        // for the same row. InputMan is the user logged in by initTestCase.
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where CarCPH = '京A123' and ZuoweiNumber is null "
                                      "and Lichen is null and BuyPrice is null and NextBaoyangDate is null "
                                      "and InputMan = 'ADMIN' and DepartID = ?"),
                       {depart}),
                 1);
        // the same plate in other letters is one plate to the database too
        QVERIFY(!exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName) values ('京a123', 'x')")));
    }

    // Two workstations add the same plate at once: both pass the check, the
    // unique index refuses the later save.
    void samePlateAtOnce()
    {
        // A connection of its own makes the second save a separate database session, as it would
        // be from another workstation.
        QSqlDatabase second = session->database().openConnection(QStringLiteral("second"));
        QVERIFY(second.isOpen());
        Vehicles::Record r;
        r.plate = QStringLiteral("京C777");
        r.name = QStringLiteral("车");
        r.type = 1;
        r.colour = QStringLiteral("白色");
        r.fuel = 1;
        r.depart = depart;
        Vehicles::Record mine = r, theirs = r;
        theirs.plate = QStringLiteral("京c777");
        // Both checks have to run before either save. With the first row already stored, the
        // second check would report the duplicate and the save would never reach the unique index.
        QVERIFY(!Vehicles::check(db(), mine));
        QVERIFY(!Vehicles::check(second, theirs));
        QCOMPARE(Vehicles::save(db(), mine, {}, QStringLiteral("ADMIN")), Vehicles::SaveOutcome::Saved);
        // The refusal by the index comes back as its own outcome, apart from other failures, even
        // though the two plates differ in letter case.
        QCOMPARE(Vehicles::save(second, theirs, {}, QStringLiteral("B")), Vehicles::SaveOutcome::DuplicatePlate);
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo")), 1);
    }

    // The row and its photo go together: a photo that cannot be stored
    // leaves no vehicle, and the dialog keeps the input.
    void photoFailureSavesNothing()
    {
        // A function in pg_temp belongs to this connection and disappears with it. PostgreSQL does
        // not search that schema for functions by itself, so the trigger has to name it in full.
        QVERIFY(exec(QStringLiteral(
            "create function pg_temp.refuse() returns trigger language plpgsql as "
            "$$ begin raise exception 'photo refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_photo before insert on ImgDataInfo "
                                    "for each row execute function pg_temp.refuse()")));
        MessageRecorder messages;
        auto d = filledDialog(QStringLiteral("京D100"));
        QVERIFY(d->addPhotoFile(bitmap(QStringLiteral("small.bmp"), 10)));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSave")));
        // Dropped before the comparisons, because a failing QCOMPARE leaves the test at once and
        // the trigger would then refuse the photos of later tests.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_photo on ImgDataInfo")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存失败,请重新操作!")});
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo")), 0);
        QCOMPARE(d->EdtPlate->text(), QStringLiteral("京D100"));
        // The photo is still held by the dialog, so the second click can store it without the file
        // being added again.
        QVERIFY(!d->photo().isEmpty());
        // stored as one once the photo may be written
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // The join on FixNum shows that the photo is tied to the key of the vehicle from the
        // second attempt. Flag 0 marks vehicle photos.
        QCOMPARE(count(QStringLiteral("select count(*) from ImgDataInfo i join CarListInfo a on a.Recnum = i.FixNum "
                                      "where i.Flag = 0 and a.CarCPH = '京D100'")),
                 1);
    }

    // Parameter 4 = 1 re-encodes a photo file over the limit only.
    void photoShrink_data()
    {
        QTest::addColumn<int>("shrink");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("reencoded");
        // 100 pixels of 3 bytes by 1000 rows plus the 54 byte header; with 666 rows it is 199,800
        // + 54.
        QTest::newRow("large, shrinking") << 1 << 1000 << true;   // 300,054 bytes
        QTest::newRow("small, shrinking") << 1 << 666 << false;   // 199,854 bytes
        QTest::newRow("large, kept") << 0 << 1000 << false;
    }
    void photoShrink()
    {
        QFETCH(int, shrink);
        QFETCH(int, height);
        QFETCH(bool, reencoded);
        // The parameter is held in the shared session, so it is set for each row and put back to 0
        // at the end.
        session->dm().SysParams[4] = shrink;
        const QString path = bitmap(QStringLiteral("p%1.bmp").arg(height), height);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Guards the premise of the data rows: only the bitmap 1000 high may exceed the limit. If
        // PictureShrinkLimit moves out of the range between the two sizes, this line fails rather
        // than the result below.
        QCOMPARE(bytes.size() > PictureShrinkLimit, height == 1000);
        TFrmCarListEdit d;
        d.setVehicle(depart, 0);
        QVERIFY(d.addPhotoFile(path));
        // The photo held by the dialog is compared with the bytes of the file: equal means it was
        // taken over unchanged.
        QCOMPARE(d.photo() != bytes, reencoded);
        session->dm().SysParams[4] = 0;
    }

    // 删除 removes a stored photo at once; a file that is no picture is refused.
    void photoDelete()
    {
        const int car = addVehicle(QStringLiteral("京E200"), depart);
        // The store takes any bytes. These cannot be decoded, so opening the record reports an
        // error, yet the photo must still be deletable.
        QVERIFY(PictureStore::add(db(), car, imVehiclePhoto, QByteArray("not shown")));
        MessageRecorder messages;
        TFrmCarListEdit d;
        d.setVehicle(depart, car);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("显示图片出错!")});
        // No save follows, so the count below shows that the row is deleted by this call itself.
        d.NPhotoDeleteClick();
        QCOMPARE(messages.last().text, QStringLiteral("删除成功!"));
        QCOMPARE(count(QStringLiteral("select count(*) from ImgDataInfo where FixNum = ? and Flag = 0"), {car}), 0);
        QFile bad(dir.filePath(QStringLiteral("bad.jpg")));
        // The name ends in jpg but the content is plain text, so the refusal has to come from
        // reading the file. Closing it writes the buffered bytes to disk before the dialog opens
        // it.
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("text");
        bad.close();
        QVERIFY(!d.addPhotoFile(bad.fileName()));
        QCOMPARE(messages.last().text, QStringLiteral("不能打开此图片文件!"));
    }

    // "保存|新增" stores the vehicle and starts a new one in the dialog's
    // department with today's dates; the browsing buttons follow the list.
    void saveNewThenBrowse()
    {
        MessageRecorder messages;
        auto d = filledDialog(QStringLiteral("京L1"));
        // A date in the past, so that the later comparison with today proves the box was reset.
        d->DtpBuy->setDate(QDate(2020, 5, 1));
        d->EdtYearCheck->setText(QStringLiteral("2027-01-31"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveNew")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QVERIFY(d->windowTitle().endsWith(QStringLiteral("添加")));
        // A type index below 0 means nothing is selected, so the second vehicle needs its three
        // boxes set again before it can be saved.
        QVERIFY(d->EdtPlate->text().isEmpty() && d->CmbType->currentIndex() < 0);
        QCOMPARE(d->DtpBuy->date(), QDate::currentDate());
        QCOMPARE(ComboSelectedID(d->CmbDepart), depart);
        QCOMPARE(d->recnum(), 0);
        d->EdtPlate->setText(QStringLiteral("京L2"));
        d->EdtName->setText(QStringLiteral("面包车"));
        d->CmbType->setCurrentIndex(0);
        d->CmbColour->setCurrentIndex(0);
        d->CmbFuel->setCurrentIndex(0);
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveNew")));
        // The department was not chosen again for 京L2; a count of 2 shows that the kept selection
        // is really stored.
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where DepartID = ?"), {depart}), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where CarCPH = '京L1' "
                                      "and BuyDate = '2020-05-01' and YearCheckDaoqiDate = '2027-01-31'")),
                 1);
        d.reset();

        TFrmCarList form;
        // Replaces the list's own way of opening a record with one that does nothing; the test
        // opens the dialog itself.
        form.setEditor([](int, int, DataGrid*) {});
        form.show();
        selectNode(&form, depart);
        form.DBGrid1->setCurrentRow(0);
        TFrmCarListEdit e;
        e.setVehicle(depart, form.currentKey().toInt());
        e.setBrowseList(form.DBGrid1);
        e.show();
        // The grid stands on the first of two rows, so there is a next record but none before it.
        QVERIFY(e.BtnNext->isVisible() && e.BtnNext->isEnabled() && !e.BtnPrior->isEnabled());
        QCOMPARE(e.EdtYearCheck->text(), QStringLiteral("2027-01-31"));
        QVERIFY(FormDriver::click(&e, QStringLiteral("BtnNext")));
        QCOMPARE(e.EdtPlate->text(), QStringLiteral("京L2"));
        QVERIFY(e.BtnPrior->isEnabled() && !e.BtnNext->isEnabled());
        // The button is disabled on the last row, so its handler is called directly to reach the
        // message.
        e.BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));
        QVERIFY(FormDriver::click(&e, QStringLiteral("BtnPrior")));
        // One step back from the last row gives 京L1, so the refused step forward did not move the
        // position.
        QCOMPARE(e.EdtPlate->text(), QStringLiteral("京L1"));
        QCOMPARE(form.DBGrid1->layoutKey(), QStringLiteral("DBGrid1_CarList"));
    }

    // A due-date box: entered without a date it shows "0000-00-00", left so
    // it is emptied (and stored as NULL), a double click fills in today.
    void dueDateBoxes()
    {
        auto d = filledDialog(QStringLiteral("京M1"));
        // Focus events reach a box only in the active window, and the placeholder date appears on
        // such an event.
        d->activateWindow();
        QLineEdit* due = d->EdtInsuranceDue;
        due->setFocus();
        // The event may arrive after setFocus() has returned, so the text is polled through the
        // event loop rather than read once.
        QTRY_COMPARE(due->text(), QStringLiteral("0000-00-00"));
        d->EdtName->setFocus();
        QTRY_VERIFY(MasterEditDialog::DateOrNull(due->text()).isNull());
        QTest::mouseDClick(due, Qt::LeftButton);
        QCOMPARE(due->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(d->BtnDepart->isEnabled() && d->BtnDriver->isEnabled());
    }

    // Without the modify right the record only shows.
    void withoutModifyRight()
    {
        const int car = addVehicle(QStringLiteral("京F300"), depart);
        session->dm().RightModify = false;
        TFrmCarListEdit d;
        d.setVehicle(depart, car);
        // Given back before the comparisons, so a failing one cannot leave later tests without the
        // right. That the buttons stay disabled afterwards shows the right is read while the
        // record loads.
        session->dm().RightModify = true;
        QVERIFY(d.windowTitle().endsWith(QStringLiteral("(无权限修改)")));
        QVERIFY(!d.BtnSave->isEnabled() && !d.BtnSaveClose->isEnabled() && !d.BtnSaveNew->isEnabled());
        QCOMPARE(d.EdtPlate->text(), QStringLiteral("京F300"));
    }

    // A node lists exactly its department, disposed vehicles in red; the
    // status names the node; the criteria search ignores the node.
    void listByDepartment()
    {
        addVehicle(QStringLiteral("京G1"), depart);
        addVehicle(QStringLiteral("京G2"), depart, 1);
        addVehicle(QStringLiteral("京G3"), other, 0, QStringLiteral("红旗"));
        TFrmCarList form;
        form.setEditor([](int, int, DataGrid*) {});
        form.show();
        selectNode(&form, depart);
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("CarCPH")),
                 (QStringList{QStringLiteral("京G1"), QStringLiteral("京G2")}));
        QCOMPARE(form.LblNode->text(), QStringLiteral("当前部门：车队"));
        QCOMPARE(form.LblCount->text(), QStringLiteral("合计：2"));
        GridModel* m = form.DBGrid1->gridModel();
        QCOMPARE(m->rowColor(1), QColor(Qt::red));
        // An invalid QColor means that the row has no colour of its own.
        QCOMPARE(m->rowColor(0), QColor());

        // Only 京G3 is named 红旗, and it belongs to the other department while the node still stands
        // on the first, so finding it proves that the node is left out of the search.
        form.EdtName->setText(QStringLiteral("红"));
        form.BtnQueryClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("CarCPH")), QStringList{QStringLiteral("京G3")});
        // The criteria apply together, so the name must go before the state is tested alone. Entry
        // 2 of the state box finds the vehicle with flag 1.
        form.EdtName->clear();
        form.CmbState->setCurrentIndex(2);
        form.BtnQueryClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("CarCPH")), QStringList{QStringLiteral("京G2")});
    }

    // Three selected vehicles move together or not at all.
    void moveAllOrNothing()
    {
        for (const char* p : {"京H1", "京H2", "京H3"})
            addVehicle(QString::fromUtf8(p), depart);
        MessageRecorder messages;
        TFrmCarList form;
        form.show();
        selectNode(&form, depart);
        form.DBGrid1->selectAll();
        // Remembers the selected vehicles. Choosing the target node next reloads the grid and the
        // selection with it, so the move works from what was marked here.
        form.NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("你选中车辆为: 京H1,京H2,京H3,货车,货车,货车, 请选择对应部门"));
        selectNode(&form, other);
        QVERIFY(exec(QStringLiteral(
            "create function pg_temp.refuse_move() returns trigger language plpgsql as "
            "$$ begin raise exception 'move refused'; end $$")));
        // Only one of the three rows is refused, so the others could be updated by themselves; the
        // count of 3 after the failure shows that none of them was kept in the new department.
        QVERIFY(exec(QStringLiteral("create trigger refuse_move before update on CarListInfo for each row "
                                    "when (new.CarCPH = '京H2') execute function pg_temp.refuse_move()")));
        form.NMoveClick();
        // Must be gone before the second move, and before any comparison that could end the test
        // early.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_move on CarListInfo")));
        QCOMPARE(messages.last().text, QStringLiteral("部门更换失败!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where DepartID = ?"), {depart}), 3);
        // Nothing is marked again: the marks outlast a failed move, so the user can simply retry.
        form.NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("部门更换成功"));
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where DepartID = ?"), {other}), 3);
    }

    // A vehicle a delivery job or an upkeep record names stays; another
    // goes with its photo.
    void deleteVehicle()
    {
        const int used = addVehicle(QStringLiteral("京J1"), depart);
        const int kept = addVehicle(QStringLiteral("京J3"), depart);
        const int free = addVehicle(QStringLiteral("京J2"), depart);
        QVERIFY(PictureStore::add(db(), free, imVehiclePhoto, QByteArray("x")));
        // The plate is written with a small letter here and in the next insert, so the search for
        // references has to ignore case as well.
        QVERIFY(exec(QStringLiteral("insert into CarDelivery (CarCPH) values ('京j1')")));
        QVERIFY(exec(QStringLiteral("insert into CarFuzhuInfo (DanjuType, CarCPH) values (3, '京j3')")));
        QCOMPARE(Vehicles::remove(db(), used), Vehicles::RemoveOutcome::InUse);
        QCOMPARE(Vehicles::remove(db(), kept), Vehicles::RemoveOutcome::InUse);
        QCOMPARE(Vehicles::remove(db(), free), Vehicles::RemoveOutcome::Deleted);
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from ImgDataInfo")), 0);
        // init does not empty these two tables; rows left behind would keep the plates 京J1 and 京J3
        // in use for later tests.
        QVERIFY(exec(QStringLiteral("delete from CarDelivery; delete from CarFuzhuInfo")));
    }

    // The search text matches anywhere in plate, name, colour and
    // displacement written one after another; the edit's text opens it.
    void pickerSearch_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("plates");
        QTest::newRow("part of a plate") << false << "a8" << QStringList{"京A88"};
        QTest::newRow("a colour") << false << "红色" << QStringList{"京B99", "京Z00"};
        // Plate 京A88 followed by name 客车 reads 京A88客车, and the search text spans the join between
        // the two.
        QTest::newRow("plate into name") << false << "88客" << QStringList{"京A88"};
        // As a wildcard it would match every vehicle; an empty list shows it is searched for
        // literally.
        QTest::newRow("percent is plain") << false << "%" << QStringList{};
        // The character is dropped from the search, which leaves no text and so lists everything.
        QTest::newRow("a pasted control character alone") << false << QString(QChar(0x0001))
                                                           << QStringList{"京A88", "京B99", "京N1", "京Z00"};
        QTest::newRow("all, disposed too") << false << "" << QStringList{"京A88", "京B99", "京N1", "京Z00"};
        // Drops 京Z00, which has flag 1. The vehicle without a department comes last.
        QTest::newRow("active only, by department") << true << "" << QStringList{"京A88", "京B99", "京N1"};
    }
    void pickerSearch()
    {
        QFETCH(bool, active);
        QFETCH(QString, text);
        QFETCH(QStringList, plates);
        addVehicle(QStringLiteral("京A88"), depart, 0, QStringLiteral("客车"));
        addVehicle(QStringLiteral("京B99"), other);
        addVehicle(QStringLiteral("京Z00"), depart, 1);
        addVehicle(QStringLiteral("京N1"), 0);
        // addVehicle makes every vehicle 白色, so two are recoloured for the colour search.
        QVERIFY(exec(QStringLiteral("update CarListInfo set CarYanse = '红色' where CarCPH in ('京B99', '京Z00')")));
        QWidget window;
        auto* edit = new QLineEdit(&window);
        edit->setText(text);
        window.resize(400, 300);
        window.show();
        // The QPointer turns null when the picker is destroyed, which is how the test sees that it
        // has closed.
        QPointer<TFixCarAddSelect> d = active ? PickActiveVehicle(edit) : PickVehicle(edit, 300);
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, QStringLiteral("CarCPH")), plates);
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：%1条").arg(plates.size()));
        QTest::keyClick(d->EdtFilter, Qt::Key_Escape);
        QTRY_VERIFY(!d);
        QCOMPARE(edit->text(), text);
    }

    // Outside a department its vehicles are not offered, those without
    // one are; a pick writes the plate.
    void pickerScope()
    {
        addVehicle(QStringLiteral("京A88"), depart);
        addVehicle(QStringLiteral("京B99"), other);
        addVehicle(QStringLiteral("京N1"), 0);
        const QString scope = session->dm().DepartScope;
        // The scope is an SQL condition. For a NULL DepartID an IN test is not true, so the picker
        // has to let vehicles without a department through separately. It is put back as soon as
        // the picker has opened and loaded its rows.
        session->dm().DepartScope = QStringLiteral("DepartID IN (%1)").arg(depart);
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.show();
        QPointer<TFixCarAddSelect> d = PickVehicle(edit);
        session->dm().DepartScope = scope;
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, QStringLiteral("CarCPH")),
                 (QStringList{QStringLiteral("京A88"), QStringLiteral("京N1")}));
        // Row 1 is 京N1, the second of the two plates offered.
        d->DBGrid1->setCurrentRow(1);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        QTRY_VERIFY(!d);
        QCOMPARE(edit->text(), QStringLiteral("京N1"));
    }

    // Rows naming their type, fuel and department by name; a row failing a
    // check of the record or naming an unknown entry is skipped with its reason.
    void importRows_data()
    {
        // The cells stand in the same order as the keys list in importRows, which pairs them by
        // index.
        QTest::addColumn<QStringList>("cells");  // plate, name, type, colour, fuel, department
        QTest::addColumn<QString>("reason");     // empty: imported
        QTest::newRow("imported") << QStringList{" 京K1 ", "大客", "货车", "白色", "柴油", "车队"} << "";
        // The reason repeats the plate as the row wrote it, with the small letter, not as it is
        // stored.
        QTest::newRow("plate taken, other case")
            << QStringList{"京k0", "大客", "货车", "白色", "柴油", "车队"} << "车牌号重复!京k0";
        QTest::newRow("no colour") << QStringList{"京K2", "大客", "货车", "", "柴油", "车队"} << "车辆颜色不能为空!京K2";
        QTest::newRow("unknown type") << QStringList{"京K3", "大客", "飞机", "白色", "柴油", "车队"}
                                      << "车辆类型不存在：飞机";
        QTest::newRow("unknown department") << QStringList{"京K4", "大客", "货车", "白色", "柴油", "无此部门"}
                                            << "部门不存在：无此部门";
    }
    void importRows()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, reason);
        addVehicle(QStringLiteral("京K0"), depart);
        Vehicles::VehicleImportSink sink(QStringLiteral("ADMIN"));
        QString error;
        QVERIFY2(sink.prepare(db(), &error), qPrintable(error));
        ImportRow row;
        const QStringList keys{"CarCPH", "CarName", "CarType", "CarYanse", "RanyouType", "DepartID"};
        for (int i = 0; i < keys.size(); ++i)
            row.cells.insert(keys[i], cells[i]);
        QVariantMap record;
        QString why;
        // A row can be refused while its names are converted or later when it is written. Both
        // ways put the reason in why, so it is compared once, after the branch.
        if (sink.convert(row, &record, &why)) {
            QSqlError dbError;
            const auto outcome = sink.write(db(), record, &why, &dbError);
            QCOMPARE(outcome, reason.isEmpty() ? ImportSink::Outcome::Written : ImportSink::Outcome::Skipped);
        }
        QCOMPARE(why, reason);
        // 京K0 is always there, so 2 means the row was stored and 1 that it was skipped. This also
        // catches an import row that convert turns down without a reason.
        QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo")), reason.isEmpty() ? 2 : 1);
        // The names 货车 and 柴油 must have become their order number 1, the department its id, and
        // the plate must have lost its blanks.
        if (reason.isEmpty())
            QCOMPARE(count(QStringLiteral("select count(*) from CarListInfo where CarCPH = '京K1' and DepartID = ? "
                                          "and CarType = 1 and RanyouType = 1 and InputMan = 'ADMIN'"),
                           {depart}),
                     1);
    }

    void menuItem()
    {
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("车辆管理/车辆档案"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        // Looked up among the children of the main window, so the menu item has to open the list
        // inside it and before trigger() returns.
        auto* form = main->findChild<TFrmCarList*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("车辆档案"));
    }
};

VELMORA_TEST_MAIN(TestVehicleFile)
#include "tst_vehicle_file.moc"
