// The equipment upkeep records driven headless against the real database:
// the lists' ranges, states and asset filter, the dialogs' derived amounts,
// checks and asset look-up, numbering, print counting, approval with its
// effect on the asset, accident pictures, the lending's return, delete and
// the menu.

#include "assets/EquipmentRecords.h"
#include "assets/Registrations.h"
#include "assets/UntFixedRecords.h"
#include "core/RegisterBook.h"
#include "masterdata/PictureStore.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/personnel/ElsewhereApproval.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <memory>

// Drives the equipment record list, its edit dialog and the register steps behind them, and
// compares what lands in the tables, the recorded messages and the enabled buttons. One database
// session serves the whole run, while init empties the record, picture, asset and log tables and
// inserts two assets before each test, so counts without a condition are exact. Tests seed rows
// through addRecord or a filled dialog, act through a button, its handler or RegisterBook, then
// read the database back. The type is declared to the meta-object system here so that it can be a
// column of test data.
Q_DECLARE_METATYPE(TEquipmentRecordType)

class TestEquipmentRecords : public QObject
{
    Q_OBJECT

private:
    // Created by initTestCase and released by cleanupTestCase. The four shorthands below
    // dereference it without a check, so nothing may call them outside that span.
    std::unique_ptr<TestSession> session;
    // Replaced by init for each test, so last() and texts() hold messages of the running test
    // alone.
    std::unique_ptr<MessageRecorder> messages;
    // Keys of the two assets that init inserts again before each test, so they must be read inside
    // a test and not kept from an earlier one.
    int asset = 0, disposed = 0;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Writes the row by plain SQL, past the dialog's checks and its numbering, so a test can start
    // from any state. In flags, 1 marks the record printed and fills the printer and print date, 2
    // fills the approval date, and 3 does both. An empty number or a department of 0 is stored as
    // NULL. The result is the new Recnum.
    int addRecord(TEquipmentRecordType type, const QString& begin, int depart = 1, int flags = 0,
                  const QString& number = {})
    {
        // Ten placeholders are bound by position: begin appears twice, for DanDate and BeginDate,
        // and the printed bit twice, for PrintMan and PrintDate. With flags 1 the last case yields
        // no value, so CheckDate stays NULL; with flags 3 all three are filled.
        return session
            ->value(QStringLiteral("insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, DepartID, "
                                   "JsMan, InputMan, DanjuFlag, PrintMan, PrintDate, CheckDate, FixNote) values "
                                   "(?, nullif(?, ''), ?, ?::timestamp, ?::timestamp, nullif(?, 0), 'P6', 'ADMIN', ?, "
                                   "case when ? then 'P6' end, case when ? then localtimestamp end, "
                                   "case when ? then localtimestamp end, '内容') returning Recnum"),
                    {int(type), number, asset, begin, begin, depart, flags, (flags & 1) != 0, (flags & 1) != 0,
                     (flags & 2) != 0})
            .toInt();
    }
    // Shows the list without querying it, so it holds no rows until the test calls QueryClick or
    // queryAll. The caller owns the window, which closes with the pointer.
    std::unique_ptr<TFrmFixedRecordList> openList(TEquipmentRecordType type)
    {
        auto list = std::make_unique<TFrmFixedRecordList>(type);
        list->show();
        return list;
    }
    // Changes the two date boxes and nothing else; the rows follow at the next QueryClick.
    void setRange(TFrmFixedRecordList& list, const QDate& from, const QDate& to)
    {
        qobject_cast<QDateTimeEdit*>(list.Panel->control(QStringLiteral("InOutDate1")))->setDate(from);
        qobject_cast<QDateTimeEdit*>(list.Panel->control(QStringLiteral("InOutDate2")))->setDate(to);
    }
    // Unticks the date condition before querying. The default range covers today, so without this
    // the records the tests date in March 2020 would not be listed.
    void queryAll(TFrmFixedRecordList& list)
    {
        qobject_cast<QCheckBox*>(list.Panel->control(QStringLiteral("CBZhidan")))->setChecked(false);
        list.QueryClick();
    }
    // Keys come in the order of the rows on screen, looked up by field name so that a moved column
    // does not matter. A list without rows gives an empty result, which the tests compare
    // directly.
    QList<int> keysOf(TFrmFixedRecordList& list)
    {
        QList<int> keys;
        GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("Recnum"))).toInt();
        return keys;
    }
    // Takes a record key rather than a row number, so a test does not depend on the list's sort
    // order. The key has to be listed already, which means a query must come first. QVERIFY leaves
    // this helper alone: after a miss the failure is recorded, but the calling test runs on.
    void selectKey(TFrmFixedRecordList& list, int key)
    {
        const int row = keysOf(list).indexOf(key);
        QVERIFY(row >= 0);
        list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(row, 0));
        // Brings the buttons in line with the row just chosen, because the tests read isEnabled
        // straight afterwards.
        list.updateRowButtons();
    }
    // Key 0 opens the dialog for a new record, any other key loads that record. The false asks for
    // a dialog that can be saved, not one for viewing.
    std::unique_ptr<TFrmFixedRecordEdit> openDialog(TEquipmentRecordType type, int key = 0)
    {
        auto d = std::make_unique<TFrmFixedRecordEdit>(type);
        d->openRecord(key, false);
        d->show();
        return d;
    }
    // The kind of control decides how the value gets in. A DictComboBox is given the entry with
    // that text, so the value must be in its list; another combo box takes it as typed text, and
    // anything else is treated as a line edit. An empty value clears the field in all three
    // branches, which checksInOrder relies on.
    static void setField(TFrmFixedRecordEdit& d, const QString& column, const QString& value)
    {
        if (auto* c = qobject_cast<DictComboBox*>(d.field(column)))
            c->setCurrentIndex(value.isEmpty() ? -1 : c->findText(value));
        else if (auto* c = qobject_cast<QComboBox*>(d.field(column)))
            c->setEditText(value);
        else
            d.edit(column)->setText(value);
    }
    // Every required field of the kind, in the order it is checked.
    static QList<QPair<QString, QString>> required(TEquipmentRecordType type)
    {
        // The asset, the person and the department are missing from these lists because
        // filledDialog sets them for each kind itself. A combo value such as 定期保养 must match what
        // initTestCase puts into SBItemValue, or setField would choose nothing.
        switch (type) {
        case erAccident: return {{"InfoAdder", "一号车间"}, {"FixNote", "主轴断裂"}};
        case erRepair: return {{"DanLianxiName", "维修公司"}, {"RanyouType", "定期保养"}, {"FixNote", "换油"}};
        case erEnergy: return {{"RanyouType", "电"}, {"DanNumber", "3"}};
        case erInspection: return {{"RanyouType", "日检"}, {"DanLianxiName", "李四"}};
        case erLending: return {{"DanLianxiName", "王五"}};
        }
        return {};
    }
    // Gives a new record that passes its kind's checks, so a test that then empties one field
    // knows which message to expect. It is not saved yet.
    std::unique_ptr<TFrmFixedRecordEdit> filledDialog(TEquipmentRecordType type)
    {
        auto d = openDialog(type);
        d->setAssetCode(QStringLiteral("SB-1"));
        for (const auto& [column, value] : required(type))
            setField(*d, column, value);
        // P6 and department 1 are rows seeded by initTestCase; one box is set by code, the other
        // by key.
        ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
        ComboSelectID(d->CmbDepart, 1);
        return d;
    }

private slots:
    // Runs once. When a check fails here Qt Test skips the test functions, so a missing database
    // shows up as one error with its text instead of a failure in every test.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // DepartID is generated by the database, and overriding system value lets the insert fix
        // it at 1 and 2. The tests count on these keys: 1 lies in the operator's scope, 2 outside
        // it.
        QVERIFY(exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                     "values (1, 'D1', '设备科'), (2, 'D2', '分厂') on conflict do nothing"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                     "('P6', '张主管', 0, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        // These three entries are the RanyouType values that required() hands to the repair,
        // energy and inspection dialogs.
        QVERIFY(exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (29, 1, '定期保养'), "
                     "(30, 1, '电'), (31, 1, '日检')"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        // Registered once, before repairFirmFilter or menuItems builds a main window.
        RegisterShellTargets();
        RegisterAssetsTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Records and pictures go before the assets the records refer to. Several tests count
        // whole tables or update them without a condition, which works because nothing is left
        // over from the test before.
        QVERIFY(exec("delete from Fixed_FuzhuInfo; delete from ImgDataInfo; delete from FixedListInfo; "
                     "delete from z_sys_log"));
        // SB-1 is the asset in use and lies in department 1. SB-2 below differs by FixFlag 1,
        // which is the mark of a disposed asset that the look-up refuses.
        asset = session->value("insert into FixedListInfo (FixCode, FixName, FixModel, DepartID) "
                               "values ('SB-1', '雕刻机', 'CK-1', 1) returning FixID").toInt();
        disposed = session->value("insert into FixedListInfo (FixCode, FixName, DepartID, FixFlag) "
                                  "values ('SB-2', '旧车床', 1, 1) returning FixID").toInt();
        // Put back each time because approval and accidentPictures change the user or the rights,
        // and a test that fails halfway would leave its settings to the next one.
        session->dm().LoginUserID = QStringLiteral("ADMIN");
        session->dm().LoginDepartID = 1;
        session->dm().UserRights.clear();
        // The scope is a piece of SQL condition text. With department 1 alone in it, a record or
        // asset of department 2 is out of reach.
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // A list opens empty; 查询 with the defaults lists today's records of
    // the kind within the scope; a one-day range holds the whole day.
    void listRange()
    {
        const int today = addRecord(erRepair, QDateTime::currentDateTime().toString(Qt::ISODate));
        // Same kind and day, but department 2 is outside the scope; the next record is in scope
        // but of another kind. Neither may appear beside today's repair.
        addRecord(erRepair, QDateTime::currentDateTime().toString(Qt::ISODate), 2);
        addRecord(erEnergy, QDateTime::currentDateTime().toString(Qt::ISODate));
        const int march = addRecord(erRepair, QStringLiteral("2020-03-05 10:00"));
        // Midnight is the first moment after 5 March. A range that took in its end as 6 March
        // 00:00 would list this record too, while one that stopped at 5 March 00:00 would lose the
        // record of 10:00.
        addRecord(erRepair, QStringLiteral("2020-03-06 00:00"));
        auto list = openList(erRepair);
        QCOMPARE(list->DBGrid1->recordCount(), 0);
        list->QueryClick();
        QCOMPARE(keysOf(*list), QList<int>{today});
        setRange(*list, QDate(2020, 3, 5), QDate(2020, 3, 5));
        list->QueryClick();
        QCOMPARE(keysOf(*list), QList<int>{march});
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：1条"));
    }

    // 总费用 sums the fees that are amounts; 能耗金额 is price x quantity to
    // four places, halves to even; both empty at zero.
    void derivedAmounts_data()
    {
        QTest::addColumn<TEquipmentRecordType>("type");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("shown");
        // Blank fees are skipped: 100 + 20.5 gives 120.5. With all four blank, the next row
        // expects an empty box and not 0.
        QTest::newRow("fees") << erRepair << QStringList{"100", "", "20.5", ""} << "120.5";
        QTest::newRow("no fees") << erRepair << QStringList{"", "", "", ""} << "";
        QTest::newRow("energy") << erEnergy << QStringList{"1.5", "3"} << "4.5";
        QTest::newRow("no quantity") << erEnergy << QStringList{"1.5", ""} << "";
        // 1.5 x 0.0001 is 0.00015, halfway between 0.0001 and 0.0002, and the even last digit
        // wins, so it goes up.
        QTest::newRow("half to even, up") << erEnergy << QStringList{"1.5", "0.0001"} << "0.0002";
        // 2.5 x 0.0001 is 0.00025, again a tie, but here the even neighbour is the lower one.
        // Ordinary rounding of halves upwards would show 0.0003, so this row tells the two rules
        // apart.
        QTest::newRow("half to even, down") << erEnergy << QStringList{"2.5", "0.0001"} << "0.0002";
    }
    void derivedAmounts()
    {
        QFETCH(TEquipmentRecordType, type);
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        auto d = openDialog(type);
        // The typed list of a data row follows this order and must have the same length: four fees
        // for a repair, price and quantity for energy.
        const QStringList inputs = type == erRepair ? QStringList{"DanPrice", "DanPrice2", "DanPrice3", "DanPrice4"}
                                                    : QStringList{"DanPrice", "DanNumber"};
        // Leaves an amount in the first box before the real input. Setting an empty line edit to
        // empty text signals no change, so without the 9 the row of blanks would not make the
        // dialog work out its total again.
        d->edit(inputs[0])->setText(QStringLiteral("9"));
        for (int i = 0; i < inputs.size(); ++i)
            d->edit(inputs[i])->setText(typed[i]);
        QCOMPARE(d->edit(QStringLiteral("DanMoney"))->text(), shown);
    }

    // A repair without fees stores NULL; a new record takes its series'
    // next code, or its key when the series yields none.
    void newRecordNumber_data()
    {
        QTest::addColumn<bool>("seriesThere");
        QTest::newRow("series 37") << true;
        QTest::newRow("no code") << false;
    }
    void newRecordNumber()
    {
        QFETCH(bool, seriesThere);
        // Read before the save uses this code and before the series is taken away. The counter is
        // padded to eight digits, so a CurrNo of 12 gives the prefix followed by 00000012.
        const QString expected = text("select Qianzui || lpad(CurrNo::text, 8, '0') from SetXuhaoNo where XuNo = 37");
        // The series row is parked in a table of its own and deleted, so the save finds no code
        // for the record.
        if (!seriesThere)
            QVERIFY(exec("create table xuhao_kept as select * from SetXuhaoNo where XuNo = 37; "
                         "delete from SetXuhaoNo where XuNo = 37"));
        auto d = filledDialog(erRepair);
        d->BtnSaveRecord->click();
        // Put back before the first comparison, since a failing QCOMPARE returns at once and later
        // tests would then run without the series. Overriding system value keeps the row's own
        // XuNo.
        if (!seriesThere)
            QVERIFY(exec("insert into SetXuhaoNo overriding system value select * from xuhao_kept; "
                         "drop table xuhao_kept"));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QVERIFY(!d->isVisible());
        // concat_ws leaves out NULLs, which would shift the parts that follow. Turning a NULL
        // DanMoney into -1 keeps its place and tells it apart from a stored 0.
        const QString stored = text("select concat_ws('|', Recnum, Danhao, FixID, DanjuType, coalesce(DanMoney, -1), "
                                    "InputMan, DanjuFlag) from Fixed_FuzhuInfo");
        const QString key = stored.section(QLatin1Char('|'), 0, 0);
        // The part before the first bar is the Recnum, which serves as the expected number when no
        // series exists. What remains reads number, asset, kind 1, no amount, entered by ADMIN,
        // flag 0 for neither printed nor approved.
        QCOMPARE(stored.section(QLatin1Char('|'), 1),
                 QStringLiteral("%1|%2|1|-1|ADMIN|0").arg(seriesThere ? expected : key).arg(asset));
    }

    // Each kind's checks in order; nothing is written and the dialog stays.
    void checksInOrder_data()
    {
        QTest::addColumn<TEquipmentRecordType>("type");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        // One row for each kind, told apart by its number in the row name, because the missing
        // asset has the same message in all of them.
        for (TEquipmentRecordType t : {erAccident, erRepair, erEnergy, erInspection, erLending})
            QTest::addRow("%d asset", int(t)) << t << "FixCode" << "请选择设备信息!";
        QTest::newRow("accident place") << erAccident << "InfoAdder" << "发生地点不能为空!";
        QTest::newRow("accident note") << erAccident << "FixNote" << "事故说明不能为空!";
        QTest::newRow("repair firm") << erRepair << "DanLianxiName" << "维保公司不能为空!";
        QTest::newRow("repair type") << erRepair << "RanyouType" << "保养类型不能为空!";
        QTest::newRow("repair content") << erRepair << "FixNote" << "维保内容不能为空!";
        QTest::newRow("repair department") << erRepair << "CmbDepart" << "请选择部门!";
        QTest::newRow("energy type") << erEnergy << "RanyouType" << "能耗类型不能为空!";
        QTest::newRow("energy quantity") << erEnergy << "DanNumber" << "能耗量不能为空!";
        QTest::newRow("inspection type") << erInspection << "RanyouType" << "巡检类型不能为空!";
        QTest::newRow("inspection person") << erInspection << "DanLianxiName" << "巡检人员不能为空!";
        QTest::newRow("lending person") << erLending << "CmbPerson" << "请选择经办人!";
        QTest::newRow("lending department") << erLending << "CmbDepart" << "请选择租借部门!";
        QTest::newRow("lending to") << erLending << "DanLianxiName" << "请输入租借人员!";
    }
    void checksInOrder()
    {
        QFETCH(TEquipmentRecordType, type);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        auto d = filledDialog(type);
        // Person and department are members of the form that setField is not used for, so they are
        // found by object name. Both the index and the edit text are cleared, since an editable
        // box can keep text without a chosen entry.
        if (emptied == QStringLiteral("CmbPerson") || emptied == QStringLiteral("CmbDepart")) {
            auto* c = FormDriver::control<QComboBox>(d.get(), emptied);
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        } else if (emptied == QStringLiteral("FixCode")) {
            d->EdtFixCode->clear();
        } else {
            setField(*d, emptied, QString());
        }
        // Filling the dialog may already have raised messages. From here the list must hold
        // exactly the one refusal, so a second message after the first would fail the test too.
        messages->clear();
        d->BtnSaveRecord->click();
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from Fixed_FuzhuInfo"), 0);
    }

    // A disposed asset's code is refused in the dialog and the list's
    // filter; a save after a failed look-up writes nothing, never the asset
    // found before.
    void disposedAssetRefused()
    {
        // The dialog first finds SB-1, so there is a valid asset that the refused code could
        // wrongly leave in force.
        auto d = filledDialog(erRepair);
        QCOMPARE(d->assetId(), asset);
        messages->clear();
        d->setAssetCode(QStringLiteral("sb-2"));
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请重新输入，你输入的信息不存在..")});
        messages->clear();
        // The save looks the code up again and repeats the refusal. The empty table shows that
        // neither SB-2 nor the SB-1 found earlier was written.
        d->BtnSaveRecord->click();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请重新输入，你输入的信息不存在..")});
        QCOMPARE(count("select count(*) from Fixed_FuzhuInfo"), 0);

        const int key = addRecord(erRepair, QStringLiteral("2020-03-05 10:00"));
        auto list = openList(erRepair);
        auto* box = qobject_cast<QLineEdit*>(list->Panel->control(QStringLiteral("FixCode")));
        box->setText(QStringLiteral("SB-1"));
        queryAll(*list);
        QCOMPARE(keysOf(*list), QList<int>{key});
        box->setText(QStringLiteral("SB-2"));
        messages->clear();
        // Sent straight to the box, so the look-up on leaving it runs without the window having to
        // hold the keyboard focus.
        QFocusEvent left(QEvent::FocusOut);
        QApplication::sendEvent(box, &left);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请重新输入，你输入的信息不存在..")});
        // The refused code does not empty the result: the record of SB-1 is still listed.
        list->QueryClick();
        QCOMPARE(keysOf(*list), QList<int>{key});
    }

    // 审核 waits for the print; approving a repair carries its next date to
    // the asset (an inspection its next inspection), none leaves it; again
    // is refused.
    void approval_data()
    {
        QTest::addColumn<TEquipmentRecordType>("type");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("stored");  // BaoyangDate|NextXunjianDate
        // The expected text has BaoyangDate before the bar and NextXunjianDate after it. The
        // energy row has a next date as well, yet leaves both sides empty, since that kind passes
        // nothing on to the asset.
        QTest::newRow("repair") << erRepair << "2020-06-01" << "2020-06-01|";
        QTest::newRow("repair without date") << erRepair << "" << "|";
        QTest::newRow("inspection") << erInspection << "2020-07-01" << "|2020-07-01";
        QTest::newRow("energy") << erEnergy << "2020-06-01" << "|";
    }
    void approval()
    {
        QFETCH(TEquipmentRecordType, type);
        QFETCH(QString, next);
        QFETCH(QString, stored);
        const int key = addRecord(type, QStringLiteral("2020-03-05 10:00"), 1, 0, QStringLiteral("N1"));
        QVERIFY(exec("update Fixed_FuzhuInfo set NextDate = nullif(?, '')::date", {next}));
        // The operator gets a single right, the kind's rightsBase plus 5, written between commas.
        session->dm().UserRights = {QStringLiteral(",%1,").arg(EquipmentRecordKindOf(type).rightsBase + 5)};
        auto list = openList(type);
        queryAll(*list);
        selectKey(*list, key);
        QVERIFY(!list->BtnCheck->isEnabled());
        QVERIFY(exec("update Fixed_FuzhuInfo set DanjuFlag = 1, PrintDate = localtimestamp"));
        // The list works with the values it read, so after the flag is changed by SQL it has to be
        // queried and the row chosen again before the button can follow.
        queryAll(*list);
        selectKey(*list, key);
        QVERIFY(list->BtnCheck->isEnabled());
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // Each date is turned into an empty text when NULL; otherwise concat_ws would drop it
        // along with its bar, and a repair date could not be told from an inspection date.
        QCOMPARE(text("select concat_ws('|', coalesce(BaoyangDate::date::text, ''), "
                      "coalesce(NextXunjianDate::date::text, '')) from FixedListInfo where FixID = ?",
                      {asset}),
                 stored);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '审核设备%单号：N1'"), 1);
        // Goes to the register directly, past the list and its button, so the refusal is shown to
        // come from the register itself.
        const StepOutcome again =
            RegisterBook(db(), EquipmentRecordKindOf(type).traits(), QStringLiteral("ADMIN")).approve({key, {}});
        QCOMPARE(again.message, QStringLiteral("该单已审核，不需再审核!"));
    }

    // A record whose asset moved to a department outside the operator's
    // scope since it was saved is refused at approval: the asset keeps its
    // dates and the record stays unapproved.
    void assetOutOfScope_data()
    {
        QTest::addColumn<TEquipmentRecordType>("type");
        QTest::newRow("repair") << erRepair;
        QTest::newRow("inspection") << erInspection;
    }
    void assetOutOfScope()
    {
        QFETCH(TEquipmentRecordType, type);
        // Flag 1 marks the record as printed, so approval cannot be refused for the missing print
        // and gets as far as the asset.
        const int key = addRecord(type, QStringLiteral("2020-03-05 10:00"), 1, 1, QStringLiteral("M1"));
        QVERIFY(exec("update Fixed_FuzhuInfo set NextDate = '2020-06-01'"));
        // The asset moves to department 2 while the record keeps department 1, so the record
        // itself is still within the scope and the asset alone is not.
        QVERIFY(exec("update FixedListInfo set DepartID = 2 where FixID = ?", {asset}));
        const StepOutcome out =
            RegisterBook(db(), EquipmentRecordKindOf(type).traits(), QStringLiteral("ADMIN")).approve({key, {}});
        QCOMPARE(out.message, EquipmentOutOfScopeText);
        QCOMPARE(text("select concat_ws('|', coalesce(BaoyangDate::text, ''), coalesce(NextXunjianDate::text, '')) "
                      "from FixedListInfo where FixID = ?",
                      {asset}),
                 QStringLiteral("|"));
        QCOMPARE(count("select count(*) from Fixed_FuzhuInfo where CheckDate is not null"), 0);
    }

    // One approved at another workstation after the list was read can be
    // neither modified nor deleted.
    void approvedElsewhere()
    {
        const int key = addRecord(erRepair, QStringLiteral("2020-03-05 10:00"), 1, 1, QStringLiteral("W1"));
        auto list = openList(erRepair);
        queryAll(*list);
        selectKey(*list, key);
        auto d = openDialog(erRepair, key);
        // The list and the dialog have both read the record by now. Approving earlier would show
        // them the new state and miss the case under test.
        QVERIFY(ApproveAtAnotherWorkstation(*session, EquipmentRecordKindOf(erRepair).traits(), key, false));
        // addRecord leaves the firm and the type empty. They are filled in so that the save passes
        // the field checks and reaches the refusal for the approved record.
        setField(*d, QStringLiteral("DanLianxiName"), QStringLiteral("维修公司"));
        setField(*d, QStringLiteral("RanyouType"), QStringLiteral("定期保养"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能再做修改操作！"));
        QVERIFY(d->isVisible());
        // The answer must be waiting before the click, because the delete asks for confirmation.
        messages->answerNext(IDYES);
        list->BtnDeleteClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能删除!"));
        QCOMPARE(count("select count(*) from Fixed_FuzhuInfo"), 1);
    }

    // The repair list's 维保公司 reads the firm as the record keeps it, as
    // text: a firm typed in the dialog is found by its name and by a part
    // of it no listed firm holds, the box left by Tab or read by a click on
    // 查询, the search off and on; a listed firm finds its own records.
    void repairFirmFilter_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<QStringList>("found");
        // Twelve rows: search off and on, with and without Tab, for three typed texts. 外协 is the
        // partial text and must find 外协维修部.
        for (int search : {0, 1})
            for (const bool tab : {false, true}) {
                const char* left = tab ? "left by Tab" : "at 查询";
                SearchRow(qPrintable(QStringLiteral("typed firm %1").arg(QString::fromUtf8(left))), search)
                    << "外协维修部" << tab << QStringList{"外协维修部"};
                SearchRow(qPrintable(QStringLiteral("part of it %1").arg(QString::fromUtf8(left))), search)
                    << "外协" << tab << QStringList{"外协维修部"};
                SearchRow(qPrintable(QStringLiteral("listed firm %1").arg(QString::fromUtf8(left))), search)
                    << "城东维修公司" << tab << QStringList{"城东维修公司"};
            }
    }
    void repairFirmFilter()
    {
        QFETCH(int, search);
        QFETCH(QString, typed);
        QFETCH(bool, tab);
        QFETCH(QStringList, found);
        // init does not empty ClientInfo, so the firm stays from one data row to the next, and the
        // conflict clause lets the insert be repeated.
        QVERIFY(exec("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) values ('WX1', '城东维修公司', 3) "
                     "on conflict do nothing"));
        {
            // The block destroys the dialog before the main window and the list are built.
            auto d = filledDialog(erRepair);
            auto* firm = qobject_cast<QComboBox*>(d->field(QStringLiteral("DanLianxiName")));
            firm->setCurrentIndex(-1);
            firm->setEditText(QStringLiteral("外协维修部"));
            d->BtnSaveRecord->click();
        }
        QCOMPARE(text("select string_agg(DanLianxiName, ',') from Fixed_FuzhuInfo"), QStringLiteral("外协维修部"));
        // A second record with another firm and an old date. If the filter were ignored both firms
        // would come out, so each expected list of one name shows that it works.
        const int listed = addRecord(erRepair, QStringLiteral("2020-03-05 10:00"));
        QVERIFY(exec("update Fixed_FuzhuInfo set DanLianxiName = '城东维修公司' where Recnum = ?", {listed}));
        // Resetting first ends the old recorder before the new one starts; a plain assignment
        // would have both alive for a moment.
        messages.reset();
        messages = std::make_unique<MessageRecorder>();
        session->dm().SysParams[15] = search;
        // Switches the search off again on every way out, including the early return of a failing
        // check, because init does not reset this parameter.
        const auto searchOff = qScopeGuard([this] { session->dm().SysParams[15] = 0; });
        TFrmMain main;  // wires the search into every skinned combo box
        auto list = openList(erRepair);
        // Focus and key events need an active window, which a headless run does not provide by
        // itself.
        QApplication::setActiveWindow(list.get());
        qobject_cast<QCheckBox*>(list->Panel->control(QStringLiteral("CBZhidan")))->setChecked(false);
        auto* firm = qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("CmbFirm")));
        firm->setFocus();
        FormDriver::commitTyped(firm, typed);
        if (tab)
            QTest::keyClick(firm, Qt::Key_Tab);
        // A real click, unlike the direct QueryClick elsewhere. In the rows without Tab nothing
        // has left the box on purpose, so the query has to pick up the typed text itself.
        QTest::mouseClick(list->BtnQuery, Qt::LeftButton);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(QLatin1Char('|'))));
        QCOMPARE(firm->currentText(), typed);
        QCOMPARE(FormDriver::columnTexts(list->DBGrid1, QStringLiteral("DanLianxiName")), found);
    }

    // "未审核已打印" lists printed, unapproved records; 打印员 those a person
    // printed first; a print counts the record printed, not another kind's
    // record of the same number.
    void statesAndPrinters()
    {
        // Of the three energy records this one alone is printed and not approved; flags 3 adds the
        // approval and flags 0 has no print.
        const int printed = addRecord(erEnergy, QStringLiteral("2020-03-05 10:00"), 1, 1, QStringLiteral("E1"));
        addRecord(erEnergy, QStringLiteral("2020-03-05 11:00"), 1, 3, QStringLiteral("E2"));
        addRecord(erEnergy, QStringLiteral("2020-03-05 12:00"), 1, 0, QStringLiteral("E3"));
        const int repair = addRecord(erRepair, QStringLiteral("2020-03-05 10:00"), 1, 0, QStringLiteral("E1"));
        auto list = openList(erEnergy);
        auto* state = qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("CMBState")));
        QVERIFY(state);
        state->setCurrentIndex(state->findText(QStringLiteral("未审核已打印")));
        queryAll(*list);
        QCOMPARE(keysOf(*list), QList<int>{printed});

        // A repair with the number E1 is printed through the register, although an energy record
        // carries E1 too.
        RegisterBook book(db(), EquipmentRecordKindOf(erRepair).traits(), QStringLiteral("ADMIN"));
        QVERIFY(book.print({repair, {}}, RegisterBook::Render{}, {}).done());
        // Ordered by key, so the energy record comes first. Its count stays 0 and the repair's
        // becomes 1, which shows that the print goes by key and not by number.
        QCOMPARE(text("select string_agg(concat_ws(':', Recnum, coalesce(PrintNum, 0)), ',' order by Recnum) "
                      "from Fixed_FuzhuInfo where Danhao = 'E1'"),
                 QStringLiteral("%1:0,%2:1").arg(printed).arg(repair));
    }

    // The accident dialog refuses pictures before its first save, stays on
    // its record (a second 保存 adds none); the list's pictures need the
    // modify right and are read-only once approved.
    void accidentPictures()
    {
        auto d = filledDialog(erAccident);
        QList<int> shown;
        // Takes the place of the picture window and notes the key it would have been opened for,
        // so no window has to be handled.
        d->setPictureViewer([&shown](int key, const QString&) { shown << key; });
        d->BtnImagClick();
        QCOMPARE(messages->last().text, QStringLiteral("请保存单据后，才添加图片.."));
        d->BtnSaveRecord->click();
        QVERIFY(d->isVisible());
        // The dialog stays open after the first save and has to go on with the record it created;
        // adding another would make the count 2.
        d->BtnSaveRecord->click();
        QCOMPARE(count("select count(*) from Fixed_FuzhuInfo"), 1);
        const int key = count("select Recnum from Fixed_FuzhuInfo");
        d->BtnImagClick();
        QCOMPARE(shown, QList<int>{key});

        auto list = openList(erAccident);
        QList<bool> readOnly;
        list->setPictureViewer([&readOnly](int, const QString&, bool ro) { readOnly << ro; });
        queryAll(*list);
        selectKey(*list, key);
        // P6 holds one right, which is not enough for the pictures. ADMIN gets in afterwards with
        // no rights listed at all.
        session->dm().LoginUserID = QStringLiteral("P6");
        session->dm().UserRights = {QStringLiteral(",910600,")};
        list->BtnPictureClick();
        QCOMPARE(messages->last().text, QStringLiteral("没有数据修改权限不能查看图片.."));
        session->dm().LoginUserID = QStringLiteral("ADMIN");
        session->dm().UserRights.clear();
        list->BtnPictureClick();
        // The list is not queried again after this change, so the true expected from the next
        // click has to come from the stored state and not from the row on screen.
        QVERIFY(exec("update Fixed_FuzhuInfo set DanjuFlag = 3, CheckDate = localtimestamp"));
        list->BtnPictureClick();
        QCOMPARE(readOnly, (QList<bool>{false, true}));

        // deleting an unapproved accident takes its pictures
        QVERIFY(exec("update Fixed_FuzhuInfo set DanjuFlag = 0, CheckDate = null"));
        // Stores a one-byte picture under the accident's key, so the count of 0 after the delete
        // shows that it went with the record.
        QVERIFY(PictureStore::add(db(), key, imEquipmentAccident, QByteArray("x")));
        RegisterBook book(db(), EquipmentRecordKindOf(erAccident).traits(), QStringLiteral("ADMIN"));
        QVERIFY(book.remove({key, {}}).done());
        QCOMPARE(count("select count(*) from ImgDataInfo"), 0);
    }

    // A lending is returned before or after approval; then 归还 is off and a
    // second return is refused.
    void lendingReturn_data()
    {
        QTest::addColumn<int>("flags");
        QTest::newRow("open") << 0;
        QTest::newRow("approved") << 3;
    }
    void lendingReturn()
    {
        QFETCH(int, flags);
        const int key = addRecord(erLending, QStringLiteral("2020-03-05 10:00"), 1, flags, QStringLiteral("L1"));
        auto list = openList(erLending);
        int opened = 0;
        // Notes the key instead of opening the return dialog; the test opens that dialog itself
        // further down.
        list->setReturnEditor([&opened](int k) { opened = k; });
        queryAll(*list);
        selectKey(*list, key);
        QVERIFY(list->BtnGuihai->isEnabled());
        list->BtnGuihaiClick();
        QCOMPARE(opened, key);

        auto d = std::make_unique<TFrmFixedRecordEdit>(erLending);
        // Opens the record for its return step. The asset code is locked there, and NextDate takes
        // the day of the return.
        d->openStep(key);
        d->show();
        QVERIFY(d->EdtFixCode->isReadOnly());
        d->edit(QStringLiteral("NextDate"))->setText(QStringLiteral("2020-03-20"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // The flag is read with the date to show that a return leaves the print and approval state
        // as it was, 0 or 3.
        QCOMPARE(text("select concat_ws('|', NextDate, DanjuFlag) from Fixed_FuzhuInfo"),
                 QStringLiteral("2020-03-20|%1").arg(flags));
        queryAll(*list);
        selectKey(*list, key);
        QVERIFY(!list->BtnGuihai->isEnabled());

        // The button is off by now, so the dialog is opened directly to reach the refusal at the
        // save. The first return date, 20 March, must stay.
        auto again = std::make_unique<TFrmFixedRecordEdit>(erLending);
        again->openStep(key);
        again->show();
        again->edit(QStringLiteral("NextDate"))->setText(QStringLiteral("2020-03-21"));
        again->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, EquipmentReturnedText);
        QCOMPARE(text("select NextDate from Fixed_FuzhuInfo"), QStringLiteral("2020-03-20"));
    }

    // Each row pairs a menu path with the caption and the class name of the form it must open.
    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::newRow("accidents") << "资产管理/设备日常/事故记录" << "设备事故记录" << "TFrmFixedShigu";
        QTest::newRow("repairs") << "资产管理/设备日常/维修保养" << "设备维修保养" << "TFrmFixedWeixiu";
        QTest::newRow("energy") << "资产管理/设备日常/能耗记录" << "设备能耗记录" << "TFrmFixedNenghao";
        QTest::newRow("inspections") << "资产管理/设备日常/设备巡检" << "设备巡检" << "TFrmFixedXunjian";
        QTest::newRow("lending") << "资产管理/设备日常/设备租借" << "设备租借" << "TFrmFixedZujie";
    }
    // Triggers the menu entry in a fresh main window, then looks for the opened form among its
    // children. Caption and class must match on the same form; inherits compares by class name and
    // also accepts a derived class.
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QFETCH(QString, form);
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        bool found = false;
        for (ModuleForm* opened : main->findChildren<ModuleForm*>())
            found = found || (opened->caption() == caption && opened->inherits(qPrintable(form)));
        QVERIFY(found);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
VELMORA_TEST_MAIN(TestEquipmentRecords)
#include "tst_equipment_records.moc"
