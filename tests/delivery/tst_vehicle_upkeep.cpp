// The upkeep records' dialogs and lists: fields, checks, computed totals,
// numbering and the failed save, printing and approval from the lists,
// driven headless against the real database.

#include "core/DataModule.h"
#include "delivery/Registrations.h"
#include "delivery/VehicleRecordEdit.h"
#include "delivery/VehicleRecordList.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/UntFixImageInfo.h"
#include "platform/report/ReportOutput.h"
#include "shell/ShellTargets.h"
#include "tests/personnel/ElsewhereApproval.h"
#include "tests/delivery/MenuOpens.h"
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
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Drives the record dialogs and lists of each upkeep kind by their fields and buttons and checks
// the messages, the widgets and the rows left in the database. filled() opens a new dialog that
// would pass its checks, so a dialog test changes just the field it is about; list tests store
// records through addRecord and printRecord and open the list with queried(). The session, the
// dictionaries, the counterparty and the limited operator v1 last for the whole run. init empties
// the record, picture and vehicle tables and logs ADMIN in again before each test. The order of
// the slots matters, since printed PDF files stay in one shared folder.
class TestVehicleUpkeep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Key of the department V1, set once by initTestCase; filled(), addRecord and the operator v1
    // all use it.
    int depart = 0;
    // Receives what the tests print and is removed with the test object. Nothing empties it in
    // between, and failedSaveWritesNothing expects it empty, so a test that prints to a file must
    // be declared after that one.
    QTemporaryDir pdfFolder;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    // Gives back one whole number from a query, not only a count(*): numbers() reads the stored
    // DanjuType with it.
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // The person and department boxes are members of the dialog, the rest are looked up by column
    // among the kind's fields. This lets checks() name both sorts in the same way.
    static QWidget* widgetOf(TFrmVehicleRecordEdit* d, const QString& column)
    {
        if (column == QLatin1String("CmbPerson"))
            return d->CmbPerson;
        if (column == QLatin1String("CmbDepart"))
            return d->CmbDepart;
        return d->field(column);
    }

    // Puts text into a field as typed (a combo loses its chosen entry).
    static void put(TFrmVehicleRecordEdit* d, const QString& column, const QString& typed)
    {
        // Setting a line edit's text sends textChanged, so computed totals can follow as if it
        // were typed. For a combo, index -1 drops the chosen entry first; without it the old
        // selection could stand beside the new text. A widget that is neither, such as a date
        // editor, is left alone.
        QWidget* w = widgetOf(d, column);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(typed);
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(typed);
        }
    }

    // A new record's dialog with every field its checks want filled.
    std::unique_ptr<TFrmVehicleRecordEdit> filled(TVehicleRecordType type)
    {
        auto d = std::make_unique<TFrmVehicleRecordEdit>(type);
        // Key 0 starts a new record. The plate is handed over here, which is why the loop below
        // leaves the CarCPH fields out.
        d->start(0, QStringLiteral("闽A1"));
        d->show();
        // Goes by the kind's own field list, so one helper serves the seven kinds and a field
        // added to a kind is filled as well.
        for (const VehicleRecordField& f : d->kind().fields) {
            QWidget* w = d->field(f.column);
            switch (f.input) {
            case VehicleFieldInput::Text:
            case VehicleFieldInput::Counterparty:
                if (!f.column.startsWith(QLatin1String("CarCPH")))
                    put(d.get(), f.column, QStringLiteral("x"));
                break;
            case VehicleFieldInput::Dictionary:
                // Takes the first entry, so the kind's dictionary must have at least one;
                // initTestCase provides those for upkeep, insurance and fuel.
                static_cast<QComboBox*>(w)->setCurrentIndex(0);
                break;
            case VehicleFieldInput::Person:
                ComboSelectCode(static_cast<QComboBox*>(w), QStringLiteral("P4"));
                break;
            case VehicleFieldInput::Amount:
                // A plain amount for each figure, so checks that want one pass. Tests about totals
                // type their own figures over it.
                put(d.get(), f.column, QStringLiteral("2"));
                break;
            // Date inputs keep what start() has put there.
            default:
                break;
            }
        }
        // Needed above all for internal use, whose dialog starts without a department.
        ComboSelectID(d->CmbDepart, depart);
        return d;
    }

    int records() { return count(QStringLiteral("select count(*) from CarFuzhuInfo")); }

    // A record of a kind saved through the register, as its dialog saves it.
    int addRecord(TVehicleRecordType type, QVariantMap fields = {})
    {
        // A default is set only where the key is missing, so a null passed on purpose is kept:
        // scopeAndTotals stores a record without a department that way. JsMan is the exception and
        // is P4 whatever the caller gives.
        if (!fields.contains(QStringLiteral("CarCPH")))
            fields.insert(QStringLiteral("CarCPH"), QStringLiteral("闽A1"));
        if (!fields.contains(QStringLiteral("DanDate")))
            fields.insert(QStringLiteral("DanDate"), QStringLiteral("2020-03-01 10:00"));
        if (!fields.contains(QStringLiteral("DepartID")))
            fields.insert(QStringLiteral("DepartID"), depart);
        fields.insert(QStringLiteral("JsMan"), QStringLiteral("P4"));
        RegisterBook book(session->dm().db(), VehicleRecordKindOf(type).traits(), QStringLiteral("ADMIN"));
        RegisterSave save;
        save.fields = fields;
        const StepOutcome out = book.save(save);
        // The new record's key, or 0 when the register did not save.
        return out.done() ? out.key : 0;
    }

    void printRecord(TVehicleRecordType type, int key)
    {
        // Prints without a render function: the record becomes printed, with DanjuFlag 1, and no
        // file is needed. Approval depends on this state, so tests call it before they approve.
        RegisterBook book(session->dm().db(), VehicleRecordKindOf(type).traits(), QStringLiteral("ADMIN"));
        QVERIFY(book.print({key, {}}, RegisterBook::Render{}, {}).done());
    }

    // A list shown and queried over the entry dates from..to, with the date
    // kind and the state combo (name, item) as given.
    std::unique_ptr<TFrmVehicleRecordList> queried(TVehicleRecordType type, const QDate& from = QDate(2020, 1, 1),
                                                   const QDate& to = QDate(2020, 12, 31), const QString& dateKind = {},
                                                   const QString& stateCombo = {}, const QString& state = {})
    {
        // The list is shown before its criteria are set. The default range is the whole of 2020,
        // which holds the dates addRecord gives, and 制单日期 is the date kind unless another is
        // named. The caller owns the list.
        auto list = std::make_unique<TFrmVehicleRecordList>(type);
        list->show();
        auto* kinds = FormDriver::control<QComboBox>(list.get(), QStringLiteral("CBDate"));
        kinds->setCurrentIndex(kinds->findText(dateKind.isEmpty() ? QStringLiteral("制单日期") : dateKind));
        FormDriver::control<QDateTimeEdit>(list.get(), QStringLiteral("InOutDate1"))->setDate(from);
        FormDriver::control<QDateTimeEdit>(list.get(), QStringLiteral("InOutDate2"))->setDate(to);
        if (!stateCombo.isEmpty()) {
            auto* combo = FormDriver::control<QComboBox>(list.get(), stateCombo);
            combo->setCurrentIndex(combo->findText(state));
        }
        list->QueryClick();
        return list;
    }

    static QString column(TFrmVehicleRecordList* list, const QString& field)
    {
        QStringList values;
        // Reads the column from the top row down, so the string also shows the order of the rows.
        const GridModel* model = list->DBGrid1->gridModel();
        for (int row = 0; row < list->DBGrid1->recordCount(); ++row)
            values << model->value(row, model->fieldIndex(field)).toString();
        return values.join(QLatin1Char(','));
    }

    void addVehicle(const QString& plate, const QVariant& dept)
    {
        // Both due dates start at 2026-01-01. The approval tests can therefore tell a date that
        // was copied from the record from one that was left as it was.
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, "
                                    "CarFlag, NextBaoyangDate, BaoxianDaoqiDate) values (?, '货车', 1, '白色', 1, ?, 0, "
                                    "'2026-01-01', '2026-01-01')"),
                     {plate, dept}));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        DepartmentRecord r;
        r.code = QStringLiteral("V1");
        r.name = QStringLiteral("车队");
        depart = Departments::add(session->dm().db(), -1, r);
        QVERIFY(depart > 0);
        // 柴油 is left out of the fuels on purpose: checks_data types it as a name the list does not
        // have, and adding it here would break that row.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (14, 1, '小修'), "
                                    "(14, 2, '大修'), (15, 1, '交强险'), (6, 3, '汽油')")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, DepartID, I_signed) values "
                                    "('P4', '王强', 16, ?, 1)"),
                     {depart}));
        // The counterparty whose address and two phones counterpartyFillsContact expects. The
        // doubled quote is SQL's way to write the single one in the name.
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, Address, "
                                    "MobilePhone, TelePhone) values (71, 'W1', 'O''Brien & Co', 3, '港口路1号', "
                                    "'139', '0591-1')")));
        // An operator of the department with few rights. The tests rely on what v1 lacks: printing
        // maintenance records and changing accident records.
        QVERIFY(session->addOperator(QStringLiteral("v1"), QStringLiteral("周一"), QStringLiteral("x"), depart));
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('v1', 400500), ('v1', 400501), "
                                    "('v1', 400502)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));  // the new department in scope
        // The provider holds this object's pointer and reads the folder at each call, so it must
        // not be used after the test object is gone.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        // Reports no printer, which sends each print to a PDF file and keeps the run independent
        // of the machine.
        ReportOutput::setPrinterCheck([] { return false; });
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    void cleanupTestCase() { session.reset(); }

    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from CarFuzhuInfo; delete from ImgDataInfo; delete from CarListInfo")));
        // Some tests end as v1, or stop halfway at a failed check, so the login is put back here
        // and not at their end.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // ------------------------------------------------------------ dialogs

    // The four fees' sum as they are typed; a fee that is no amount is left
    // out and stored NULL.
    void maintenanceTotal_data()
    {
        QTest::addColumn<QStringList>("fees");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("stored");  // DanPrice|DanMoney
        // 100 + 50 + 25 = 175, the empty fee counting as nothing. The column holds four decimals,
        // hence 175.0000.
        QTest::newRow("one empty") << QStringList{"100", "50", "", "25"} << "175" << "100.0000|175.0000";
        // A dash stands for NULL in the last column.
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << "" << "-|-";
        // Fees of zero are stored as 0.0000, but a sum of zero leaves the total empty and stores
        // NULL, the same as with no fees at all.
        QTest::newRow("all zero") << QStringList{"0", "0", "0.00", "0"} << "" << "0.0000|-";
        // 1.2.3 is no amount and drops out alone: 10 + 0.1234 = 10.1234 is still summed and saved.
        QTest::newRow("two points") << QStringList{"1.2.3", "10", "", "0.1234"} << "10.1234" << "-|10.1234";
    }
    void maintenanceTotal()
    {
        QFETCH(QStringList, fees);
        QFETCH(QString, total);
        QFETCH(QString, stored);
        auto d = filled(vrMaintenance);
        const QStringList columns{"DanPrice", "DanPrice2", "DanPrice3", "DanPrice4"};
        for (int i = 0; i < 4; ++i)
            put(d.get(), columns[i], fees[i]);
        // Read before 保存, so the total has to come from the typing itself and not from the save.
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanMoney")))->text(), total);
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(messages.texts(), QStringList{"保存成功!"});
        // concat_ws skips NULLs, which would shift the parts; coalesce turns them into a dash and
        // keeps their places. No condition is needed, as init left the table empty and one row was
        // saved.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', coalesce(DanPrice::text, '-'), coalesce(DanMoney::text, '-')) "
                                     "from CarFuzhuInfo")),
                 stored);
    }

    // Every kind's checks in order: the message, the focus on the field, the
    // dialog open and nothing written.
    void checks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // columns and messages run in parallel, one data row for each pair. The text typed is
        // empty, so each of these rows tests a missing value.
        const auto rows = [](TVehicleRecordType type, const char* name, const QStringList& columns,
                             const QStringList& messages) {
            for (int i = 0; i < columns.size(); ++i)
                QTest::addRow("%s %s", name, qPrintable(columns[i])) << int(type) << columns[i] << QString()
                                                                     << messages[i];
        };
        const QString plate = QStringLiteral("车牌号不能为空!");
        const QString person = QStringLiteral("请选择经办人!");
        const QString department = QStringLiteral("请选择部门!");
        rows(vrInternalUse, "internal use", {"CarCPH", "JiashiYuan", "InfoAdder", "DanjuName", "CmbPerson", "CmbDepart"},
             {plate, "用车人员不能为空!", "目的地不能为空!", "用车事由不能为空!", person, "请选择用车部门!"});
        rows(vrInspection, "inspection", {"CarCPH", "DanLianxiName", "CmbPerson", "CmbDepart"},
             {plate, "车管所不能为空!", person, department});
        rows(vrInsurance, "insurance", {"CarCPH", "DanLianxiName", "RanyouType", "InfoCode", "CmbPerson", "CmbDepart"},
             {plate, "保险公司不能为空!", "保险类型不能为空!", "保险单号不能为空!", person, department});
        rows(vrMaintenance, "maintenance",
             {"CarCPH", "DanLianxiName", "RanyouType", "DanjuName", "CmbPerson", "CmbDepart"},
             {plate, "维保公司不能为空!", "保养类型不能为空!", "维保内容不能为空!", person, department});
        rows(vrRefuel, "refuel",
             {"CarCPH", "DanLianxiName", "RanyouType", "DanNumber", "DanPrice", "CmbPerson", "CmbDepart"},
             {plate, "加油公司不能为空!", "燃油类型不能为空!", "加油量不能为空!", "加油单价不能为空!", person, department});
        rows(vrViolation, "violation", {"CarCPH", "JiashiYuan", "InfoAdder", "CmbPerson", "CmbDepart"},
             {plate, "驾驶员不能为空!", "违章地点不能为空!", person, department});
        rows(vrAccident, "accident", {"CarCPH", "JiashiYuan", "InfoAdder", "DanjuName", "CmbPerson", "CmbDepart"},
             {plate, "驾驶员不能为空!", "发生地点不能为空!", "事故说明不能为空!", person, department});
        // From here on something is typed, or a date-time is left empty. A name outside the list
        // has a message of its own, different from the one for an empty field.
        QTest::newRow("upkeep type not listed") << int(vrMaintenance) << "RanyouType" << "保养" << "没有叫此名字的维保类型，请从列表中选择!";
        QTest::newRow("insurance type not listed") << int(vrInsurance) << "RanyouType" << "全险" << "没有叫此名字的保险类型，请从列表中选择!";
        QTest::newRow("fuel not listed") << int(vrRefuel) << "RanyouType" << "柴油" << "没有叫此名字的燃油类型，请从列表中选择!";
        // Month 13 fits the pattern but is no date; the row below leaves the field empty and gets
        // the same words.
        QTest::newRow("date-time of use") << int(vrInternalUse) << "BeginDate" << "2026-13-01 10:00"
                                          << "请输入正确的日期时间！";
        QTest::newRow("date-time due") << int(vrInternalUse) << "NextDate" << "" << "请输入正确的日期时间！";
    }
    void checks()
    {
        QFETCH(int, type);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Everything is valid except the one field put() spoils, so the message can only come from
        // that field's check.
        auto d = filled(TVehicleRecordType(type));
        put(d.get(), column, typed);
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        // Exactly one message: the save stops at the first check that fails.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QWidget* field = widgetOf(d.get(), column);
        // An editable combo hands the focus to the line edit inside it, so a child of the field
        // counts as well.
        QVERIFY(d->focusWidget() == field || field->isAncestorOf(d->focusWidget()));
        QCOMPARE(records(), 0);
    }

    // A new record's number comes from the kind's series, else it is its
    // key; a change keeps the number and names the operator who saved it.
    void numbers()
    {
        auto d = filled(vrMaintenance);
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        const int first = d->key();
        QVERIFY(first > 0);
        const QString number = text(QStringLiteral("select Danhao from CarFuzhuInfo where Recnum = ?"), {first});
        // A number equal to the key would mean the fallback was used and not the series.
        QVERIFY(!number.isEmpty() && number != QString::number(first));
        QCOMPARE(count(QStringLiteral("select DanjuType from CarFuzhuInfo where Recnum = ?"), {first}), 3);

        // Row 20 is the series of the maintenance records. Without it the save still succeeds, and
        // the number becomes the record's key.
        QVERIFY(exec(QStringLiteral("delete from SetXuhaoNo where XuNo = 20")));
        auto second = filled(vrMaintenance);
        second->BtnSaveRecord->click();
        QCOMPARE(text(QStringLiteral("select Danhao from CarFuzhuInfo where Recnum = ?"), {second->key()}),
                 QString::number(second->key()));

        // Puts a foreign name in first; otherwise the operator found after the change could be
        // left over from the first save.
        QVERIFY(exec(QStringLiteral("update CarFuzhuInfo set InputMan = 'other' where Recnum = ?"), {first}));
        TFrmCarBaoYangEdit change;
        // Opened by key, with no plate given: number and fields come from the stored record.
        change.start(first, {});
        QCOMPARE(change.windowTitle(), QStringLiteral("维修保养修改"));
        QCOMPARE(change.EdtNumber->text(), number);
        put(&change, QStringLiteral("DanjuName"), QStringLiteral("换机油"));
        change.BtnSaveRecord->click();
        QCOMPARE(text(QStringLiteral("select concat_ws('|', Danhao, InputMan, DanjuName) from CarFuzhuInfo "
                                     "where Recnum = ?"),
                      {first}),
                 number + QLatin1Char('|') + session->dm().LoginUserID + QStringLiteral("|换机油"));
    }

    // What a new record starts with: the end date a year on for inspection
    // and insurance, the date-times of internal use to the minute and no
    // department there.
    void presets_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("inspection") << int(vrInspection);
        QTest::newRow("insurance") << int(vrInsurance);
        QTest::newRow("internal use") << int(vrInternalUse);
    }
    void presets()
    {
        QFETCH(int, type);
        // The department expected below is the one v1 belongs to.
        QVERIFY(session->loginAs(QStringLiteral("v1")));  // an operator of the department
        // Built without filled(), which would overwrite the very presets to be checked.
        TFrmVehicleRecordEdit d{TVehicleRecordType(type)};
        d.start(0, {});
        QCOMPARE(d.windowTitle(), d.kind().caption + QStringLiteral("添加"));
        // Dates are compared with the dialog's own entry date and not with the clock, so a run
        // over midnight does not fail.
        const QDate entry = d.EdtDanDate->date();
        if (type == vrInternalUse) {
            // Anchored at both ends, so seconds after the minutes would not match.
            const QRegularExpression minute(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
            for (const char* column : {"BeginDate", "NextDate"}) {
                const QString shown = static_cast<QLineEdit*>(d.field(QLatin1String(column)))->text();
                QVERIFY2(minute.match(shown).hasMatch(), qPrintable(shown));
                QVERIFY(shown.startsWith(entry.toString(QStringLiteral("yyyy-MM-dd"))));
            }
            QCOMPARE(d.CmbDepart->currentIndex(), -1);
        } else {
            // The end is 365 days on, not the same day next year: over a leap day it falls one day
            // short, as from 2024-01-10 to 2025-01-09.
            QCOMPARE(static_cast<QDateTimeEdit*>(d.field(QStringLiteral("EndDate")))->date(), entry.addDays(365));
            QCOMPARE(static_cast<QDateTimeEdit*>(d.field(QStringLiteral("BeginDate")))->date(), entry);
            QCOMPARE(d.CmbDepart->selectedID(), depart);
        }
    }

    // Refuel: price × quantity as they change; an amount typed over it stays
    // while neither changes.
    void refuelAmount()
    {
        auto d = filled(vrRefuel);
        auto* amount = static_cast<QLineEdit*>(d->field(QStringLiteral("DanMoney")));
        put(d.get(), QStringLiteral("DanPrice"), QStringLiteral("7.50"));
        put(d.get(), QStringLiteral("DanNumber"), QStringLiteral("40"));
        // 7.50 × 40 = 300, shown without trailing zeros.
        QCOMPARE(amount->text(), QStringLiteral("300"));
        amount->setText(QStringLiteral("299"));
        // A change in a field that is no factor must not recompute the amount, so 299 is what gets
        // stored.
        put(d.get(), QStringLiteral("InfoCode"), QStringLiteral("JY-1"));
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(text(QStringLiteral("select concat_ws('|', DanPrice, DanNumber, DanMoney) from CarFuzhuInfo")),
                 QStringLiteral("7.5000|40.0000|299.0000"));
        // The next change of a factor replaces the typed amount: 7.50 × 2.123 = 15.9225. The
        // dialog object still works after its save.
        put(d.get(), QStringLiteral("DanNumber"), QStringLiteral("2.123"));
        QCOMPARE(amount->text(), QStringLiteral("15.9225"));
    }

    // Picking a counterparty fills its address and phones.
    void counterpartyFillsContact()
    {
        auto d = filled(vrMaintenance);
        auto* company = static_cast<QComboBox*>(d->field(QStringLiteral("DanLianxiName")));
        const int at = company->findText(QStringLiteral("O'Brien & Co"));
        QVERIFY(at >= 0);
        company->setCurrentIndex(at);
        // Qt sends textActivated only for a choice the user makes, not for setCurrentIndex, so the
        // test sends it itself.
        emit company->textActivated(company->currentText());
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanLianxiAdder")))->text(), QStringLiteral("港口路1号"));
        // Mobile and telephone number share the one field, with a space between them.
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanLianxiTel")))->text(), QStringLiteral("139 0591-1"));
    }

    // A save that fails between the number and the row writes nothing and
    // takes no number; the dialog keeps its input and the next save writes
    // the record once.
    void failedSaveWritesNothing()
    {
        auto d = filled(vrMaintenance);
        put(d.get(), QStringLiteral("DanjuName"), QStringLiteral("刹车片"));
        // The whole row of the series as text, so a change in any of its columns would show in the
        // comparison below.
        const QString series = text(QStringLiteral("select row_to_json(s)::text from SetXuhaoNo s where XuNo = 20"));
        // A function in pg_temp belongs to this connection and goes with it. It has to be called
        // with its schema, as PostgreSQL does not search pg_temp for functions.
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse_row() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        // Refuses the row at its insert, after the number has been drawn, which is the gap this
        // test is about.
        QVERIFY(exec(QStringLiteral("create trigger refuse_row before insert on CarFuzhuInfo for each row "
                                    "execute function pg_temp.refuse_row()")));
        MessageRecorder messages;
        d->BtnSavePrint->click();
        // Dropped before the first comparison. A failed QCOMPARE leaves the test at once, and a
        // trigger left behind would refuse every later insert.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_row on CarFuzhuInfo")));
        QCOMPARE(messages.texts().last(), QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(!messages.contains(QStringLiteral("保存成功!")));
        QCOMPARE(records(), 0);
        // The drawn number went back together with the failed row, so the series has no gap.
        QCOMPARE(text(QStringLiteral("select row_to_json(s)::text from SetXuhaoNo s where XuNo = 20")), series);
        QVERIFY(d->isVisible());
        // Still 0, so the dialog counts as new and the next save inserts.
        QCOMPARE(d->key(), 0);
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanjuName")))->text(), QStringLiteral("刹车片"));
        // 保存打印 was pressed, but a record that could not be saved must not be printed.
        QVERIFY(QDir(pdfFolder.path()).isEmpty());

        d->BtnSaveRecord->click();
        QCOMPARE(count(QStringLiteral("select count(*) from CarFuzhuInfo where DanjuName = '刹车片' and Danhao <> ''")), 1);
        QVERIFY(!d->isVisible());
    }

    // 保存打印 needs the kind's print right; it saves, then prints and counts.
    void savePrintRight()
    {
        QVERIFY(session->loginAs(QStringLiteral("v1")));
        auto d = filled(vrMaintenance);
        QVERIFY(!d->BtnSavePrint->isEnabled());
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(messages.texts(), QStringList{"保存成功!"});
        QCOMPARE(records(), 1);

        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // A new dialog after the change of login, opened with ADMIN's rights.
        auto printed = filled(vrMaintenance);
        QVERIFY(printed->BtnSavePrint->isEnabled());
        printed->BtnSavePrint->click();
        // Printed once, and the state moved from 0 to 1.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', PrintNum, DanjuFlag) from CarFuzhuInfo where Recnum = ?"),
                      {printed->key()}),
                 QStringLiteral("1|1"));
        QVERIFY(!printed->isVisible());
    }

    // The accident dialog: pictures wait for the first save; 保存 keeps it
    // open on the record, and a second 保存 changes the same row.
    void accidentStaysOpen()
    {
        auto d = filled(vrAccident);
        MessageRecorder messages;
        d->BtnImag->click();
        QCOMPARE(messages.texts(), QStringList{"请保存单据后，才添加图片.."});
        d->BtnSaveRecord->click();
        QVERIFY(d->isVisible());
        const int key = d->key();
        QVERIFY(key > 0);
        QCOMPARE(d->windowTitle(), QStringLiteral("事故记录修改"));
        put(d.get(), QStringLiteral("InfoAdder"), QStringLiteral("北环路"));
        d->BtnSaveRecord->click();
        // Joins all rows into one text, so a second row written by the second 保存 would show up
        // here.
        QCOMPARE(text(QStringLiteral("select string_agg(concat_ws('|', Recnum, InfoAdder), ',') from CarFuzhuInfo")),
                 QStringLiteral("%1|北环路").arg(key));
        d->BtnImag->click();
        TFrmFixImageInfo* pictures = nullptr;
        // The dialog does not hand out its picture window, so it is looked for among the
        // application's top-level widgets. Hidden ones are passed over, as a closed window may
        // still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFrmFixImageInfo*>(w); p && p->isVisible())
                pictures = p;
        QVERIFY(pictures);
        QCOMPARE(pictures->LabCode->text(), d->EdtNumber->text());
        // Left open, this window could be taken for the list's own in accidentPictures, which
        // searches in the same way.
        pictures->close();
    }

    // A person box whose record keeps the person's code, 内部用车's required
    // 用车人员 and 违章登记's 责任人, refuses a name no person bears, as the
    // box is left by Tab and at 保存 clicked with the box never left: the
    // words, the box empty with the focus in it, nothing saved.
    void strangerAsPerson_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("tab");
        for (const bool tab : {true, false}) {
            const char* act = tab ? "left" : "saved";
            QTest::addRow("用车人员 %s", act) << int(vrInternalUse) << "JiashiYuan" << tab;
            QTest::addRow("责任人 %s", act) << int(vrViolation) << "DanjuName6" << tab;
        }
    }
    void strangerAsPerson()
    {
        QFETCH(int, type);
        QFETCH(QString, column);
        QFETCH(bool, tab);
        auto d = filled(TVehicleRecordType(type));
        // The offscreen run activates no window by itself, and hasFocus() is true only in the
        // active one.
        QApplication::setActiveWindow(d.get());
        auto* box = static_cast<QComboBox*>(d->field(column));
        // filled() has chosen P4 here; it is cleared so that the typed name stands alone.
        put(d.get(), column, QString());
        box->setFocus();
        FormDriver::commitTyped(box, QStringLiteral("外聘司机老李"));
        MessageRecorder messages;
        if (tab)
            QTest::keyClick(box, Qt::Key_Tab);
        else
            d->BtnSaveRecord->click();  // the save, the box never left
        // One message only: the two checks must not both speak for the same name.
        QCOMPARE(messages.texts(), QStringList{"此人员不存在!"});
        QCOMPARE(box->currentText(), QString());
        QVERIFY(d->isVisible());
        QVERIFY(box->hasFocus());
        QCOMPARE(records(), 0);
    }

    // A 经办人 typed that names no person: the operator is stored and shown.
    void unknownPersonIsOperator()
    {
        auto d = filled(vrViolation);
        // Unlike the boxes in strangerAsPerson, 经办人 accepts an unknown name and falls back to the
        // operator logged in. DanjuName6 keeps the P4 from filled().
        put(d.get(), QStringLiteral("CmbPerson"), QStringLiteral("无此人"));
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(messages.texts(), QStringList{"保存成功!"});
        QCOMPARE(text(QStringLiteral("select concat_ws('|', JsMan, DanjuName6) from CarFuzhuInfo")),
                 session->dm().LoginUserID + QStringLiteral("|P4"));
        QCOMPARE(ComboSelectedCode(d->CmbPerson), session->dm().LoginUserID);
    }
    // ------------------------------------------------------------ lists

    // A record's life in its list: 审核 waits for the print; after 打印 the
    // state reads "已打印未审核"; 审核 approves, names the approver, copies
    // the kind's dates to the vehicle and logs; then 修改 and 删除 are off.
    void approvalInList_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("vehicle");  // NextBaoyangDate|BaoxianDaoqiDate|BaoxianCode|BaoxianGs
        // With no next date in the record, the vehicle keeps its 2026-01-01 and is not cleared.
        QTest::newRow("maintenance without 下次保养") << int(vrMaintenance) << QVariantMap{} << "2026-01-01|2026-01-01||";
        // The end date, the policy number and the company go to the vehicle; the maintenance date
        // stays.
        QTest::newRow("insurance") << int(vrInsurance)
                                   << QVariantMap{{"EndDate", "2027-05-31"}, {"InfoCode", "BX-1"},
                                                  {"DanLianxiName", "O'Brien & Co"}}
                                   << "2026-01-01|2027-05-31|BX-1|O'Brien & Co";
    }
    void approvalInList()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, vehicle);
        addVehicle(QStringLiteral("闽A1"), depart);
        const int key = addRecord(TVehicleRecordType(type), fields);
        auto list = queried(TVehicleRecordType(type));
        // The only record is current right after the query, so the buttons below act on it.
        QCOMPARE(list->currentKey(), key);
        QVERIFY(!list->BtnCheck->isEnabled());
        QVERIFY(list->BtnModify->isEnabled() && list->BtnDelete->isEnabled());
        MessageRecorder messages;  // to a PDF file: no printer here
        list->BtnPrintClick();
        QCOMPARE(column(list.get(), QStringLiteral("InoutName")), QStringLiteral("已打印未审核"));
        QVERIFY(list->BtnCheck->isEnabled());
        // Drops what the printing said, so that only the approval's message is compared.
        messages.clear();
        list->BtnCheckClick();
        QCOMPARE(messages.texts(), QStringList{"审核成功!"});
        // State 3, the approver, and t, PostgreSQL's text for true, as a date of approval was set.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', DanjuFlag, CheckMan, CheckDate is not null, Danhao) "
                                     "from CarFuzhuInfo")),
                 QStringLiteral("3|%1|t|").arg(session->dm().LoginUserID)
                     + text(QStringLiteral("select Danhao from CarFuzhuInfo")));
        QCOMPARE(text(QStringLiteral("select concat_ws('|', NextBaoyangDate::date, BaoxianDaoqiDate::date, "
                                     "coalesce(BaoxianCode, ''), coalesce(BaoxianGs, '')) from CarListInfo")),
                 vehicle);
        // The log entry is found by its exact words, made of the kind's caption and the record's
        // number.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = ?"),
                       {QStringLiteral("审核") + list->kind().caption + QStringLiteral("单号：")
                        + text(QStringLiteral("select Danhao from CarFuzhuInfo"))}),
                 1);
        QVERIFY(!list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled() && !list->BtnCheck->isEnabled());
    }

    // An approval the list did not see, and one that fails, change nothing.
    void approvalRefusedOrFailed()
    {
        addVehicle(QStringLiteral("闽A1"), depart);
        const int elsewhere = addRecord(vrMaintenance, {{"NextDate", "2027-01-01"}});
        // One day later than the other record, which puts it in row 0 and the other in row 1.
        const int failing = addRecord(vrMaintenance, {{"NextDate", "2027-02-01"}, {"DanDate", "2020-03-02"}});
        printRecord(vrMaintenance, elsewhere);
        printRecord(vrMaintenance, failing);
        auto list = queried(vrMaintenance);
        QCOMPARE(list->currentKey(), failing);  // the newest first
        list->DBGrid1->setCurrentRow(1);
        // Approved behind the list's back. The list is not queried again and still shows the
        // record as printed, so the refusal must come from the stored state.
        QVERIFY(ApproveAtAnotherWorkstation(*session, VehicleRecordKindOf(vrMaintenance).traits(), elsewhere, false));
        MessageRecorder messages;
        list->BtnCheckClick();
        QCOMPARE(messages.texts(), QStringList{"该单已审核，不需再审核!"});

        list->DBGrid1->setCurrentRow(0);
        QCOMPARE(list->currentKey(), failing);
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse_car() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        // Lets the copy of the date to the vehicle fail, a later step of the approval than the
        // record itself.
        QVERIFY(exec(QStringLiteral("create trigger refuse_car before update on CarListInfo for each row "
                                    "execute function pg_temp.refuse_car()")));
        // Counted after the first approval, so that only an entry from the failing one would make
        // a difference.
        const int logs = count(QStringLiteral("select count(*) from z_sys_log"));
        messages.clear();
        list->BtnCheckClick();
        QVERIFY(exec(QStringLiteral("drop trigger refuse_car on CarListInfo")));
        QCOMPARE(messages.texts(), QStringList{"审核出错！"});
        // Still printed and without an approver: the record's change was undone along with the
        // vehicle's.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', DanjuFlag, coalesce(CheckMan, '-')) from CarFuzhuInfo "
                                     "where Recnum = ?"),
                      {failing}),
                 QStringLiteral("1|-"));
        // The date of the approval made elsewhere; 2027-02-01 from the failing one did not get
        // through.
        QCOMPARE(text(QStringLiteral("select NextBaoyangDate::date from CarListInfo")), QStringLiteral("2027-01-01"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log")), logs);
    }

    // 删除 asks first: No keeps the record, Yes removes and logs it.
    void deleteAsks()
    {
        const int key = addRecord(vrRefuel);
        // Read before the record is gone, for the search in the log below.
        const QString number = text(QStringLiteral("select Danhao from CarFuzhuInfo"));
        auto list = queried(vrRefuel);
        MessageRecorder messages;
        // Holds for the next question only; the second 删除 is answered with Yes.
        messages.answerNext(IDNO);
        list->BtnDeleteClick();
        QCOMPARE(messages.texts(), QStringList{"是否确定删除?删除后无法恢复.."});
        QCOMPARE(records(), 1);
        list->BtnDeleteClick();
        QCOMPARE(count(QStringLiteral("select count(*) from CarFuzhuInfo where Recnum = ?"), {key}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = ?"),
                       {QStringLiteral("删除加油记录单号：") + number}),
                 1);
        QCOMPARE(list->DBGrid1->recordCount(), 0);
    }

    // The criteria: the date range takes whole days, the kind 审核日期 only
    // approved records; the single 单据状态 combos select what they say.
    void criteria_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("dateKind");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("listed");  // InfoCode of the rows, newest first
        // The range is the one day 2020-03-01: 00:00 and 23:59 are in, 00:00 of the next day is
        // out. The approved record was entered on 02-28 and is out as well.
        QTest::newRow("one day") << int(vrMaintenance) << "制单日期" << "" << "late,early";
        QTest::newRow("approval date") << int(vrMaintenance) << "审核日期" << "" << "approved";
        // Of the records on that day only early is printed and not approved; late was never
        // printed.
        QTest::newRow("refuel printed unapproved") << int(vrRefuel) << "制单日期" << "未审核已打印" << "early";
        QTest::newRow("internal use not returned") << int(vrInternalUse) << "制单日期" << "未还车" << "late,early";
        QTest::newRow("internal use returned") << int(vrInternalUse) << "制单日期" << "已还车" << "approved";
    }
    void criteria()
    {
        QFETCH(int, type);
        QFETCH(QString, dateKind);
        QFETCH(QString, state);
        QFETCH(QString, listed);
        const auto t = TVehicleRecordType(type);
        const int early = addRecord(t, {{"InfoCode", "early"}, {"DanDate", "2020-03-01 00:00"}});
        addRecord(t, {{"InfoCode", "late"}, {"DanDate", "2020-03-01 23:59"}});
        addRecord(t, {{"InfoCode", "nextday"}, {"DanDate", "2020-03-02 00:00"}});
        const int approved = addRecord(t, {{"InfoCode", "approved"}, {"DanDate", "2020-02-28"}, {"EndDate", "2020-03-05"}});
        printRecord(t, early);
        printRecord(t, approved);
        // Approval needs a printed record, so this has to follow printRecord.
        RegisterBook(session->dm().db(), VehicleRecordKindOf(t).traits(), QStringLiteral("ADMIN")).approve({approved, {}});
        // The approval stamps the current time; it is moved into the queried day so that 审核日期 can
        // find it.
        QVERIFY(exec(QStringLiteral("update CarFuzhuInfo set CheckDate = '2020-03-01 18:00' where Recnum = ?"), {approved}));
        // For maintenance the entry date stays on 02-28, so there the record is found by its
        // approval date alone.
        if (t != vrMaintenance)  // the state combos see the approved record on the day too
            QVERIFY(exec(QStringLiteral("update CarFuzhuInfo set DanDate = '2020-03-01 12:00' where Recnum = ?"), {approved}));
        auto list = queried(t, QDate(2020, 3, 1), QDate(2020, 3, 1), dateKind,
                            state.isEmpty() ? QString() : QStringLiteral("CMBState"), state);
        QCOMPARE(column(list.get(), QStringLiteral("InfoCode")), listed);
    }

    // Records without a department are listed for an operator with a scope;
    // the panes sum every row at four places and show two.
    void scopeAndTotals()
    {
        // The explicit null gets past addRecord's default. Summed first, 1.0050 + 1.0050 + 0.0025
        // = 2.0125 shows as 2.01, and the totals give 5.0100. Rounding each row to two places
        // before adding would give 2.02 and 5.02.
        addRecord(vrMaintenance, {{"DanPrice", "1.0050"}, {"DanMoney", "1.0050"}, {"DepartID", QVariant()}});
        addRecord(vrMaintenance, {{"DanPrice", "1.0050"}, {"DanMoney", "2.0050"}});
        addRecord(vrMaintenance, {{"DanPrice", "0.0025"}, {"DanMoney", "2.0000"}});
        // Unlike ADMIN, v1 is bound to one department, and must still see the record that has
        // none.
        QVERIFY(session->loginAs(QStringLiteral("v1")));
        auto list = queried(vrMaintenance);
        QCOMPARE(list->DBGrid1->recordCount(), 3);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：3条"));
        const QString sums = list->StatusSums->text();
        // No record has a labour fee, and the pane shows 0.00 instead of staying blank.
        QVERIFY2(sums.contains(QStringLiteral("上门费：2.01")) && sums.contains(QStringLiteral("总费用：5.01"))
                     && sums.contains(QStringLiteral("人工费：0.00")),
                 qPrintable(sums));
    }

    // The accident list's 图片: refused without the modify right, read-only
    // for an approved record.
    void accidentPictures()
    {
        const int key = addRecord(vrAccident);
        printRecord(vrAccident, key);
        RegisterBook(session->dm().db(), VehicleRecordKindOf(vrAccident).traits(), QStringLiteral("ADMIN")).approve({key, {}});
        auto list = queried(vrAccident);
        list->BtnImag->click();
        TFrmFixImageInfo* pictures = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFrmFixImageInfo*>(w); p && p->isVisible())
                pictures = p;
        QVERIFY(pictures);
        // Read-only may mean a disabled button or a hidden one; either will do.
        QVERIFY(!pictures->BtnAdd->isEnabled() || !pictures->BtnAdd->isVisible());
        pictures->close();

        // v1 may open the list but not change its records. The message comes in place of the
        // picture window, so there is nothing to close.
        QVERIFY(session->loginAs(QStringLiteral("v1")));
        auto refused = queried(vrAccident);
        MessageRecorder messages;
        refused->BtnImag->click();
        QCOMPARE(messages.texts(), QStringList{"没有数据修改权限不能查看图片.."});
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        QTest::newRow("internal use") << "车辆管理/内部用车" << "TFrmSelfCarInfo";
        const QList<std::pair<const char*, const char*>> daily{
            {"车辆年检", "TFrmCarYearCheck"}, {"车辆保险", "TFrmCarBaoxian"}, {"维修保养", "TFrmCarBaoYang"},
            {"加油记录", "TFrmAddYou"},       {"事故记录", "TFrmCarShigu"},   {"违章登记", "TFrmCarWeizhang"}};
        for (const auto& [item, form] : daily)
            QTest::newRow(item) << QStringLiteral("车辆管理/车辆日常/") + QString::fromUtf8(item) << QString::fromLatin1(form);
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, form);
        // Compares the class of the form that was really opened; metaObject() gives the actual
        // type although the pointer is to ModuleForm.
        QVERIFY(MenuOpens(path, [&](const ModuleForm* f) { return QLatin1String(f->metaObject()->className()) == form; }));
    }
};

VELMORA_TEST_MAIN(TestVehicleUpkeep)
#include "tst_vehicle_upkeep.moc"
