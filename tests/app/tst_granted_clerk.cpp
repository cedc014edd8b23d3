/*
 * Checks, list by list, that the toolbar of a register list follows the rights its operator holds.
 * Each data row gives a form's key, its menu path and the SQL of one record; the test runs the
 * SQL, asks the form which rights it looks for, then grants them in six rounds, first all and then
 * all but one of the first five, and compares five buttons with the right left out. grant() writes
 * the rights and logs the clerk in, so it comes before the form under test is made. All rows share
 * one session, and their records stay in the database.
 */
#include "app/EveryTarget.h"
#include "shell/MenuItems.h"
#include "shell/OperatorRights.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/RegisterList.h"

#include <QHash>
#include <QTest>
#include <QToolButton>
#include <memory>

// A clerk of one store given a list's rights in 权限分配 (only what its
// trees offer, with the groups above) uses its buttons; each right withheld
// switches its own button off.  Every register list whose rights the
// personnel, accounts and assets scripts seed (they asked for codes the tree
// lacked, so only ADMIN could use them before).
class TestGrantedClerk : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Grants the codes the way 权限分配 moves them: a right the withheld
    // tree shows, with its groups; a code the tree lacks cannot be granted.
    bool grant(const QList<int>& codes)
    {
        QSqlError error;
        // The clerk's rights are emptied first because the withheld list read next serves as the
        // list of what can be granted: a right still held from the round before would be missing
        // there and so drop out of the new grant.
        if (OperatorRights::SaveOperatorRights(session->dm().db(), QStringLiteral("CLERK"), {}, &error)
            != OperatorRights::WriteOutcome::Done)
            return false;
        QHash<int, int> parents;
        for (const OperatorRights::PowerRow& row :
             OperatorRights::withheldRights(session->dm().db(), QStringLiteral("CLERK"), &error))
            parents.insert(row.code, row.parent);
        // Each code is followed up through its parents until one is missing from the map or
        // already taken. If 30 lies under 20 and 20 under 10, code 30 gives 30, 20, 10, and its
        // sibling 31 then adds just 31. A code the map lacks is passed over without an error here.
        // A code the caller left out still comes back if it is the parent of one passed in.
        QList<int> granted;
        for (int code : codes)
            for (int c = code; parents.contains(c) && !granted.contains(c); c = parents.value(c))
                granted << c;
        // The login comes after the save has succeeded, so the session goes on as the clerk with
        // the new rights already written.
        return OperatorRights::SaveOperatorRights(session->dm().db(), QStringLiteral("CLERK"), granted, &error)
                   == OperatorRights::WriteOutcome::Done
               && session->loginAs(QStringLiteral("CLERK"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // DepartID is set to 1 by hand, which an identity column takes only with "overriding
        // system value", because the clerk's DataGuanxia row, the employee P6 and the data rows'
        // records all name department 1.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '一店') on conflict do nothing"));
        QVERIFY(session->addOperator(QStringLiteral("CLERK"), QStringLiteral("店员"), QStringLiteral("x"), 1));
        QVERIFY(session->exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('CLERK', 1, 0)"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张主管', 0, 1) on conflict do nothing"));
        RegisterEveryTarget();
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory&) { return nullptr; });
    }
    void cleanupTestCase() { session.reset(); }

    void grantedButtonsWork_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("record");  // a printed, unapproved record of today in department 1
        // The path doubles as the name of the data row, so it has to differ from row to row. It is
        // read as UTF-8 for its Chinese text, while the keys are plain ASCII.
        const auto row = [](const char* key, const char* path, const QString& record) {
            QTest::newRow(path) << QString::fromLatin1(key) << QString::fromUtf8(path) << record;
        };
        // personnel: the work plan, overtime and leave, and the office records
        row("TFrmWorkPanl", "企业管理/工作计划",
            "insert into Workplan (PlanDate, JihuaType, MailTile, BeginDate, EndDate, DepartID, ZherenMan, "
            "InputMan, DanjuFlag, PrintDate) values (localtimestamp, 1, '计划', localtimestamp, "
            "current_date + 30, 1, 'P6', 'CLERK', 1, localtimestamp)");
        row("TFrmWorkKaohe", "企业管理/人事管理/加班请假",
            "insert into WorkKaohe (InoutType, DanDate, WorkTimeDuan, WorkDayType, C_code, DepartID, BeginDate, "
            "EndDate, HourAmount, InputMan, DanjuFlag, PrintDate, PrintMan) values (0, localtimestamp, 1, 1, 'P6', 1, "
            "localtimestamp, localtimestamp, 2, 'CLERK', 1, localtimestamp, 'P6')");
        const QString office = QStringLiteral(
            "insert into %1 (%2, %3, DepartID, InputMan, PrintDate) values (localtimestamp, 'P6', 1, 'CLERK', "
            "localtimestamp)");
        // The office tables differ in their name and two column names, so these fill the template:
        // for WorkZhaoP, %1, %2 and %3 become WorkZhaoP, ZpDate and ZpMan.
        const auto officeRow = [&](const char* key, const char* path, const char* table, const char* date,
                                   const char* man) {
            row(key, path, office.arg(QLatin1String(table), QLatin1String(date), QLatin1String(man)));
        };
        officeRow("TFrmWorkZhaoP", "企业管理/人事管理/招聘面试", "WorkZhaoP", "ZpDate", "ZpMan");
        officeRow("TFrmWorkPeiXun", "企业管理/人事管理/培训管理", "WorkPeiXun", "PxDate", "PxMan");
        officeRow("TFrmWorkKaoshi", "企业管理/人事管理/考试管理", "WorkKaoshi", "KsDate", "KsMan");
        officeRow("TFrmWorkGongw", "企业管理/公文管理", "WorkGongw", "GwDate", "GwMan");
        officeRow("TFrmWorkKaihui", "企业管理/会议管理", "WorkKaihui", "KhDate", "KhMan");
        // accounts: other income and expense, expense applications and reimbursements
        const QString money = QStringLiteral(
            "insert into qtsk (InOutType, InOutFlags, InOutDate, SKtite, SKMoneys, SKtype, DepartID, ZDMan, PrintMan, "
            "PrintNum, PrintDate) values (%1, 1, localtimestamp, '水电费', 12.5, 1, 1, 'P6', 'P6', 1, localtimestamp)");
        // These four lists share the table qtsk and differ in InOutType, 0 to 3. In a full run the
        // fourth finds four records there, so the row count of 1 in the test also shows that a
        // list keeps to its own type.
        row("TFrmShouRu", "账务管理/其他收支/其他收入", money.arg(0));
        row("TFrmFeiyong", "账务管理/其他收支/其他费用", money.arg(1));
        row("TFrmFyShenqing", "账务管理/费用管理/费用申请", money.arg(2));
        row("TFrmFyBaoxiao", "账务管理/费用管理/费用报销", money.arg(3));
        // assets: the equipment upkeep records
        const QString equipment = QStringLiteral(
            "with f as (insert into FixedListInfo (FixCode, FixName, DepartID) values ('SB-%1', '雕刻机', 1) "
            "returning FixID) insert into Fixed_FuzhuInfo (DanjuType, FixID, DanDate, BeginDate, DepartID, JsMan, "
            "InputMan, DanjuFlag, PrintMan, PrintDate, FixNote) select %1, FixID, localtimestamp, localtimestamp, "
            "1, 'P6', 'CLERK', 1, 'P6', localtimestamp, '内容' from f");
        // The template holds %1 twice and arg() fills both: 2 gives the asset code SB-2 and
        // DanjuType 2. The "with" part inserts the asset and hands its FixID on, so one statement
        // makes both rows.
        row("TFrmFixedShigu", "资产管理/设备日常/事故记录", equipment.arg(0));
        row("TFrmFixedWeixiu", "资产管理/设备日常/维修保养", equipment.arg(1));
        row("TFrmFixedNenghao", "资产管理/设备日常/能耗记录", equipment.arg(2));
        row("TFrmFixedXunjian", "资产管理/设备日常/设备巡检", equipment.arg(3));
        row("TFrmFixedZujie", "资产管理/设备日常/设备租借", equipment.arg(4));
    }

    void grantedButtonsWork()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        QFETCH(QString, record);
        QVERIFY(session->exec(record));
        const MenuItemDef* item = FindMenuItem(path);
        QVERIFY(item && item->targetKey() == key);
        QList<int> asked;
        {
            // This form is made just to read the rights it asks for, and is gone before the
            // clerk's rights change; the forms under test are made anew after each grant.
            std::unique_ptr<ModuleForm> form(Openers::createDocked(key));
            QVERIFY(form);
            asked = form->rightsAsked();
        }
        QVERIFY(asked.size() >= 5);  // 新增, 修改, 删除, 打印, 审核 first
        // every right granted, then each of the five withheld in turn
        for (int withheld = -1; withheld < 5; ++withheld) {
            // The menu item's own code is in every grant, so the item stays held while a button's
            // right is missing. With withheld at 2 the list takes asked[0], [1], [3], [4] and
            // whatever follows; at -1 no index matches and all of them go in.
            QList<int> codes{item->code};
            for (int i = 0; i < asked.size(); ++i)
                if (i != withheld)
                    codes << asked[i];
            QVERIFY(grant(codes));
            QVERIFY(MenuItemHeld(*item));
            MessageRecorder messages;
            std::unique_ptr<ModuleForm> form(Openers::createDocked(key));
            auto* list = qobject_cast<TFrmRegisterList*>(form.get());
            QVERIFY(list);
            list->show();
            list->QueryClick();
            QCOMPARE(list->DBGrid1->model()->rowCount(), 1);
            // The record is made the current row before the buttons are updated, since the
            // expected states are those for a selected record. In the first round all five must be
            // on, which the record's own state has to allow.
            list->DBGrid1->setCurrentIndex(list->DBGrid1->model()->index(0, 0));
            list->updateRowButtons();
            // The order is that of the first five entries of asked: index i means the same right
            // in both lists, so reordering either one breaks the comparison below.
            const QList<QToolButton*> buttons{list->BtnAdd, list->BtnModify, list->BtnDelete, list->BtnPrint,
                                              list->BtnCheck};
            for (int i = 0; i < buttons.size(); ++i)
                QVERIFY2(buttons[i]->isEnabled() == (i != withheld),
                         qPrintable(QStringLiteral("%1 withheld %2: %3").arg(key).arg(withheld).arg(buttons[i]->text())));
        }
    }
};

// Q_OBJECT stands in a .cpp here, so the .moc file that moc makes from it has to be included after
// the class.
VELMORA_TEST_MAIN(TestGrantedClerk)

#include "tst_granted_clerk.moc"
