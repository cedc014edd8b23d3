// The upkeep records' dialogs and lists: fields, checks, computed totals,
// numbering and the failed save, printing and approval from the lists,
// driven headless against the real database.

#include "core/DataModule.h"
#include "delivery/VehicleRecordEdit.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/UntFixImageInfo.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestVehicleUpkeep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int depart = 0;
    QTemporaryDir pdfFolder;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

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
        d->start(0, QStringLiteral("闽A1"));
        d->show();
        for (const VehicleRecordField& f : d->kind().fields) {
            QWidget* w = d->field(f.column);
            switch (f.input) {
            case VehicleFieldInput::Text:
            case VehicleFieldInput::Counterparty:
                if (!f.column.startsWith(QLatin1String("CarCPH")))
                    put(d.get(), f.column, QStringLiteral("x"));
                break;
            case VehicleFieldInput::Dictionary:
                static_cast<QComboBox*>(w)->setCurrentIndex(0);
                break;
            case VehicleFieldInput::Person:
                ComboSelectCode(static_cast<QComboBox*>(w), QStringLiteral("P4"));
                break;
            case VehicleFieldInput::Amount:
                put(d.get(), f.column, QStringLiteral("2"));
                break;
            default:
                break;
            }
        }
        ComboSelectID(d->CmbDepart, depart);
        return d;
    }

    int records() { return count(QStringLiteral("select count(*) from CarFuzhuInfo")); }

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
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (14, 1, '小修'), "
                                    "(14, 2, '大修'), (15, 1, '交强险'), (6, 3, '汽油')")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, DepartID, I_signed) values "
                                    "('P4', '王强', 16, ?, 1)"),
                     {depart}));
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, Address, "
                                    "MobilePhone, TelePhone) values (71, 'W1', 'O''Brien & Co', 3, '港口路1号', "
                                    "'139', '0591-1')")));
        QVERIFY(session->addOperator(QStringLiteral("v1"), QStringLiteral("周一"), QStringLiteral("x"), depart));
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('v1', 400500), ('v1', 400501), "
                                    "('v1', 400502)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));  // the new department in scope
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
    }

    void cleanupTestCase() { session.reset(); }

    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from CarFuzhuInfo; delete from ImgDataInfo")));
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
        QTest::newRow("one empty") << QStringList{"100", "50", "", "25"} << "175" << "100.0000|175.0000";
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << "" << "-|-";
        QTest::newRow("all zero") << QStringList{"0", "0", "0.00", "0"} << "" << "0.0000|-";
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
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanMoney")))->text(), total);
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(messages.texts(), QStringList{"保存成功!"});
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
        QTest::newRow("upkeep type not listed") << int(vrMaintenance) << "RanyouType" << "保养" << "请选择维保类型！";
        QTest::newRow("insurance type not listed") << int(vrInsurance) << "RanyouType" << "全险" << "请选择保险类型！";
        QTest::newRow("fuel not listed") << int(vrRefuel) << "RanyouType" << "柴油" << "请选择燃油类型！";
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
        auto d = filled(TVehicleRecordType(type));
        put(d.get(), column, typed);
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QWidget* field = widgetOf(d.get(), column);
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
        QVERIFY(!number.isEmpty() && number != QString::number(first));
        QCOMPARE(count(QStringLiteral("select DanjuType from CarFuzhuInfo where Recnum = ?"), {first}), 3);

        QVERIFY(exec(QStringLiteral("delete from SetXuhaoNo where XuNo = 20")));
        auto second = filled(vrMaintenance);
        second->BtnSaveRecord->click();
        QCOMPARE(text(QStringLiteral("select Danhao from CarFuzhuInfo where Recnum = ?"), {second->key()}),
                 QString::number(second->key()));

        QVERIFY(exec(QStringLiteral("update CarFuzhuInfo set InputMan = 'other' where Recnum = ?"), {first}));
        TFrmCarBaoYangEdit change;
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
        QVERIFY(session->loginAs(QStringLiteral("v1")));  // an operator of the department
        TFrmVehicleRecordEdit d{TVehicleRecordType(type)};
        d.start(0, {});
        QCOMPARE(d.windowTitle(), d.kind().caption + QStringLiteral("添加"));
        const QDate entry = d.EdtDanDate->date();
        if (type == vrInternalUse) {
            const QRegularExpression minute(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
            for (const char* column : {"BeginDate", "NextDate"}) {
                const QString shown = static_cast<QLineEdit*>(d.field(QLatin1String(column)))->text();
                QVERIFY2(minute.match(shown).hasMatch(), qPrintable(shown));
                QVERIFY(shown.startsWith(entry.toString(QStringLiteral("yyyy-MM-dd"))));
            }
            QCOMPARE(d.CmbDepart->currentIndex(), -1);
        } else {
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
        QCOMPARE(amount->text(), QStringLiteral("300"));
        amount->setText(QStringLiteral("299"));
        put(d.get(), QStringLiteral("InfoCode"), QStringLiteral("JY-1"));
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(text(QStringLiteral("select concat_ws('|', DanPrice, DanNumber, DanMoney) from CarFuzhuInfo")),
                 QStringLiteral("7.5000|40.0000|299.0000"));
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
        emit company->textActivated(company->currentText());
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanLianxiAdder")))->text(), QStringLiteral("港口路1号"));
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanLianxiTel")))->text(), QStringLiteral("139 0591-1"));
    }

    // A save that fails between the number and the row writes nothing and
    // takes no number; the dialog keeps its input and the next save writes
    // the record once.
    void failedSaveWritesNothing()
    {
        auto d = filled(vrMaintenance);
        put(d.get(), QStringLiteral("DanjuName"), QStringLiteral("刹车片"));
        const QString series = text(QStringLiteral("select row_to_json(s)::text from SetXuhaoNo s where XuNo = 20"));
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse_row() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_row before insert on CarFuzhuInfo for each row "
                                    "execute function pg_temp.refuse_row()")));
        MessageRecorder messages;
        d->BtnSavePrint->click();
        QVERIFY(exec(QStringLiteral("drop trigger refuse_row on CarFuzhuInfo")));
        QCOMPARE(messages.texts().last(), QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(!messages.contains(QStringLiteral("保存成功!")));
        QCOMPARE(records(), 0);
        QCOMPARE(text(QStringLiteral("select row_to_json(s)::text from SetXuhaoNo s where XuNo = 20")), series);
        QVERIFY(d->isVisible());
        QCOMPARE(d->key(), 0);
        QCOMPARE(static_cast<QLineEdit*>(d->field(QStringLiteral("DanjuName")))->text(), QStringLiteral("刹车片"));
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
        auto printed = filled(vrMaintenance);
        QVERIFY(printed->BtnSavePrint->isEnabled());
        printed->BtnSavePrint->click();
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
        QCOMPARE(text(QStringLiteral("select string_agg(concat_ws('|', Recnum, InfoAdder), ',') from CarFuzhuInfo")),
                 QStringLiteral("%1|北环路").arg(key));
        d->BtnImag->click();
        TFrmFixImageInfo* pictures = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFrmFixImageInfo*>(w); p && p->isVisible())
                pictures = p;
        QVERIFY(pictures);
        QCOMPARE(pictures->LabCode->text(), d->EdtNumber->text());
        pictures->close();
    }

    // A 经办人 typed that names no person: the operator is stored and shown.
    void unknownPersonIsOperator()
    {
        auto d = filled(vrViolation);
        put(d.get(), QStringLiteral("CmbPerson"), QStringLiteral("无此人"));
        MessageRecorder messages;
        d->BtnSaveRecord->click();
        QCOMPARE(messages.texts(), QStringList{"保存成功!"});
        QCOMPARE(text(QStringLiteral("select concat_ws('|', JsMan, DanjuName6) from CarFuzhuInfo")),
                 session->dm().LoginUserID + QStringLiteral("|P4"));
        QCOMPARE(d->CmbPerson->currentText(), session->dm().LoginUserName);
    }
};

VELMORA_TEST_MAIN(TestVehicleUpkeep)
#include "tst_vehicle_upkeep.moc"
