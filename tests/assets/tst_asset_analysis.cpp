// The equipment due lists and the asset analysis against the real
// database: what falls due within parameter 13 days (and what an approved
// repair makes due), the analysis's date bounds, empty figures and total
// rows, its months in number order, its filters, and the menu items.

#include "assets/AssetRegister.h"
#include "assets/EquipmentRecords.h"
#include "assets/Registrations.h"
#include "assets/UntFixedDueLists.h"
#include "assets/UntFixedSum.h"
#include "core/Dashboard.h"
#include "core/RegisterBook.h"
#include "shell/Dashboard.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

// The tests share one session and database, and change DepartScope, SysParams and RightExport on
// its data module. init() runs before every test and every data row, empties the asset tables and
// puts those settings back, so a test may change them without restoring them. A test that adds
// assets in department 1, the default of addAsset, must widen the scope first.
class TestAssetAnalysis : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and destroyed in cleanupTestCase. db() and exec() go through it
    // unchecked, so neither may be used outside that span.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // An asset with its due dates `offset` days from today (NULL: none).
    int addAsset(const QString& code, const QVariant& offset, int flag = 0, int depart = 1,
                 const QString& method = {}, const QString& note = {})
    {
        // The offset is bound twice, so both due dates are equal and the two lists must show the
        // same assets. A NULL offset makes current_date plus NULL, which is NULL: no date at all.
        // nullif turns department 0 and empty texts into NULL.
        return session
            ->value("insert into FixedListInfo (FixCode, FixName, FixModel, FixFlag, DepartID, ZheOldType, Note, "
                    "BaoyangDate, NextXunjianDate) values (?, ?, 'M', ?, nullif(?, 0), nullif(?, ''), nullif(?, ''), "
                    "current_date + cast(? as integer), current_date + cast(? as integer)) returning FixID",
                    {code, code, flag, depart, method, note, offset, offset})
            .toInt();
    }
    // The begin time fills both DanDate and BeginDate. Amounts travel as text and are cast to
    // numeric in the statement, so no binary rounding gets into them. A failing QVERIFY leaves
    // only this helper: the test is marked failed, but its next lines still run.
    void addRecord(int asset, int type, const QString& begin, const QString& price = "0", const QString& money = "0",
                   const QString& number = "0")
    {
        QVERIFY(exec("insert into Fixed_FuzhuInfo (DanjuType, FixID, DanDate, BeginDate, DanPrice, DanMoney, DanNumber, "
                     "InputMan) values (?, ?, ?::timestamp, ?::timestamp, ?::numeric, ?::numeric, ?::numeric, 'ADMIN')",
                     {type, asset, begin, begin, price, money, number}));
    }
    // Depreciation is booked by year and month without a day, so a date range can only take a
    // booked month as a whole.
    void book(int asset, int year, int month, const QString& amount)
    {
        QVERIFY(exec("insert into Fixed_DepValue (FixID, LYear, LMonth, DepValue) values (?, ?, ?, ?::numeric)",
                     {asset, year, month, amount}));
    }
    static void setRange(TFrmFixedSum& form, const QDate& from, const QDate& to)
    {
        // The editors are found by their control names, and a name that no longer matches would
        // crash here rather than fail a check. setDate replaces the date part only; the time part
        // stays as the form set it.
        qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate1")))->setDate(from);
        qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate2")))->setDate(to);
    }
    // A row of a grid as field=value pairs of the figures that are not empty.
    static QString figuresOf(const DataGrid* grid, int row)
    {
        const GridModel* m = grid->gridModel();
        QStringList parts;
        for (const char* f : {"ZheOldFee", "SgCs", "SgssFee", "WBCs", "WBFee", "AddCs", "AddNumber", "AddYouFee",
                              "XjCs", "ZjCs"}) {
            // A NULL figure is left out while a zero is written as "WBCs=0", so the expected texts
            // tell empty from zero. The order of the list above fixes the order of the pairs.
            const QVariant v = m->value(row, m->fieldIndex(QLatin1String(f)));
            if (!v.isNull())
                parts << QLatin1String(f) + u'=' + QString::number(v.toDouble());
        }
        return parts.join(u' ');
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The scopes below name departments by id, so the ids 1 and 2 are forced over the
        // generated ones. Rows already there are left alone, which makes the insert repeatable.
        QVERIFY(exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                     "values (1, 'D1', '设备科'), (2, 'D2', '分厂') on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Both registrations come before any main window is built, as menuItems opens the forms
        // through the menu.
        RegisterShellTargets();
        RegisterAssetsTargets();
    }
    void init()
    {
        // The rows that carry a FixID go before the assets they belong to.
        QVERIFY(exec("delete from Fixed_FuzhuInfo; delete from Fixed_DepValue; delete from Fixed_WorkValue; "
                     "delete from FixedListInfo"));
        // Department 2 alone is visible by default: dueLists relies on it to hide B5, and
        // analysisFilters puts all its assets there.
        session->dm().DepartScope = QStringLiteral("DepartID IN (2)");
        session->dm().SysParams[13] = 7;
        session->dm().RightExport = true;
    }
    void cleanupTestCase() { session.reset(); }

    // Parameter 13 = 7: up to a week ahead and every overdue date; no date
    // or a disposed asset never; an asset without department for everyone;
    // both lists alike, the maintenance list as the dashboard counts.
    void dueLists()
    {
        addAsset(QStringLiteral("B1"), 7, 0, 2);   // a week ahead
        addAsset(QStringLiteral("B2"), 8, 0, 2);   // a day beyond
        addAsset(QStringLiteral("B0"), -30, 0, 0); // overdue, no department
        addAsset(QStringLiteral("B3"), QVariant(), 0, 2);
        addAsset(QStringLiteral("B4"), 0, 1, 2);   // disposed
        addAsset(QStringLiteral("B5"), 0, 0, 1);   // another department
        // Worked through with 7 days and scope 2: B0 is overdue and has no department, B1 is
        // exactly on the limit. B2 at 8 days is too late, B3 has no date, B4 has flag 1 and B5
        // lies in department 1.
        const QStringList due{QStringLiteral("B0"), QStringLiteral("B1")};
        TFrmFixedBaoYang upkeep;
        TFrmFixedXunCheck inspection;
        for (TFrmDueList* list : QList<TFrmDueList*>{&upkeep, &inspection}) {
            list->show();
            QCOMPARE(FormDriver::columnTexts(list->DBGrid1, QStringLiteral("FixCode")), due);
            QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计:2"));
        }
        QCOMPARE(upkeep.logModule(), QStringLiteral("设备需保养"));
        QCOMPARE(upkeep.DBGrid1->exportTitle(), QStringLiteral("设备需保养表"));
        QCOMPARE(inspection.DBGrid1->exportTitle(), QStringLiteral("设备需巡检表"));
        // The wider scope lets in B5 as well, so the figures below are 3: B0, B1 and B5.
        session->dm().DepartScope = QStringLiteral("DepartID IN (1, 2)");
        DashboardCounts counts;
        QVERIFY(ReadDashboard(db(), BuildDashboardStatement(), counts));
        // The maintenance count stands at index 19; menuItems reaches the same list through
        // DashboardRow(20).
        QCOMPARE(counts[19], QStringLiteral("3"));
        // The form was opened under the narrower scope, so its refresh has to work with the scope
        // as it is now, not as it was when shown.
        upkeep.BtnRefreshClick();
        QCOMPARE(upkeep.DBGrid1->recordCount(), 3);
        // both read the partial index of assets in use by their date
        QVERIFY(exec("set enable_seqscan = off"));
        // With six rows the planner would prefer to read the whole table, hence enable_seqscan off
        // above. The index then appears in the plan only if the condition of the statement implies
        // the condition of the partial index. Index names are in lower case, as PostgreSQL folds
        // unquoted names.
        for (const auto& [column, index] : {std::pair{"BaoyangDate", "fixedlistinfo_upkeep"},
                                            std::pair{"NextXunjianDate", "fixedlistinfo_inspection"}}) {
            const SqlCondition due = Assets::dueStatement(QLatin1String(column), 7);
            // an explain cannot be prepared: the values (whole days) go in as text
            QString sql = due.sql;
            // Each pass replaces the first question mark still left, so the values land in their
            // order. toInt would turn anything but a number into 0, so this holds only while the
            // statement binds whole numbers.
            for (const QVariant& v : due.values)
                sql.replace(sql.indexOf(u'?'), 1, QString::number(v.toInt()));
            QSqlQuery q(db());
            QVERIFY2(q.exec(QStringLiteral("explain ") + sql), qPrintable(q.lastError().text()));
            QString plan;
            // Explain returns one row per line of the plan; they are joined so that the index may
            // stand on any line and a failure prints the whole plan.
            while (q.next())
                plan += q.value(0).toString() + u'\n';
            QVERIFY2(plan.contains(QLatin1String(index)), qPrintable(plan));
        }
        QVERIFY(exec("reset enable_seqscan"));
        // The right is withdrawn before a new form is built, so the button must follow the right
        // as it stands at that time. init() grants it again for the next test.
        session->dm().RightExport = false;
        TFrmFixedXunCheck withoutExport;
        withoutExport.show();
        QVERIFY(!withoutExport.Toolbar->BtnExport->isEnabled());
    }

    // An approved repair's next maintenance date makes its asset due at the
    // next 刷新.
    void approvedRepairMakesDue()
    {
        // The asset starts without dates, so the empty list checked below proves that nothing but
        // the repair can bring it in.
        const int asset = addAsset(QStringLiteral("SB-1"), QVariant(), 0, 2);
        TFrmFixedBaoYang upkeep;
        upkeep.show();
        QCOMPARE(upkeep.DBGrid1->recordCount(), 0);
        QVERIFY(exec("insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, NextDate, InputMan, "
                     "DanjuFlag, PrintDate) values (1, 'W1', ?, localtimestamp, localtimestamp, current_date + 3, "
                     "'ADMIN', 1, localtimestamp)",
                     {asset}));
        // init() emptied the table, so the one row found is the repair just inserted and needs no
        // condition.
        const int key = session->value("select Recnum from Fixed_FuzhuInfo").toInt();
        // NextDate is three days ahead, inside the seven of parameter 13, but it stands on the
        // record only. Approving is what must carry it to the asset, whose date the list reads.
        QVERIFY(RegisterBook(db(), EquipmentRecordKindOf(erRepair).traits(), QStringLiteral("ADMIN"))
                    .approve({key, {}})
                    .done());
        upkeep.BtnRefreshClick();
        QCOMPARE(FormDriver::columnTexts(upkeep.DBGrid1, QStringLiteral("FixCode")), QStringList{QStringLiteral("SB-1")});
    }

    // 2024-03-15 to 2024-04-10: the upkeep records of those days, the booked
    // depreciation of March and April in full; an asset without either has
    // empty figures and adds nothing to "合计", which comes last.
    void analysisRange()
    {
        session->dm().DepartScope = QStringLiteral("DepartID IN (1, 2)");
        const int a = addAsset(QStringLiteral("A1"), QVariant());
        addAsset(QStringLiteral("A2"), QVariant());
        // The times sit on the edges of the range. 100 falls one minute before the first day and
        // is left out; 10 at midnight of the first day counts, as does 20 at 23:00 on the last
        // day. The type 3 record at midnight after the last day is out, so XjCs must stay empty.
        addRecord(a, 0, QStringLiteral("2024-03-14 23:59"), QStringLiteral("100"));
        addRecord(a, 0, QStringLiteral("2024-03-15 00:00"), QStringLiteral("10"));
        addRecord(a, 1, QStringLiteral("2024-04-10 23:00"), QStringLiteral("0"), QStringLiteral("20"));
        addRecord(a, 2, QStringLiteral("2024-04-01 08:00"), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("5"));
        addRecord(a, 3, QStringLiteral("2024-04-11 00:00"));
        addRecord(a, 4, QStringLiteral("2024-03-20 08:00"));
        // The 1000s of February and May would show at once if a neighbouring month slipped in.
        // March and April give 1 + 2 = 3, although the range covers neither month in full.
        book(a, 2024, 2, QStringLiteral("1000"));
        book(a, 2024, 3, QStringLiteral("1"));
        book(a, 2024, 4, QStringLiteral("2"));
        book(a, 2024, 5, QStringLiteral("1000"));
        TFrmFixedSum form;
        form.show();
        QCOMPARE(form.DBGrid1->recordCount(), 0);  // nothing until 查询
        setRange(form, QDate(2024, 3, 15), QDate(2024, 4, 10));
        form.QueryClick();
        // A2 is listed although it has no records. The empty code at the end is the total row,
        // which carries its label in DepartName instead.
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QString()}));
        const QString a1 = QStringLiteral("ZheOldFee=3 SgCs=1 SgssFee=10 WBCs=1 WBFee=20 AddCs=1 AddNumber=5 "
                                          "AddYouFee=30 ZjCs=1");
        QCOMPARE(figuresOf(form.DBGrid1, 0), a1);
        QCOMPARE(figuresOf(form.DBGrid1, 1), QString());
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("DepartName")).last(), QStringLiteral("合计"));
        QCOMPARE(figuresOf(form.DBGrid1, 2), a1);
        // per month: March and April, then 合计 with the same figures
        QCOMPARE(FormDriver::columnTexts(form.DBGrid2, QStringLiteral("LMonth")),
                 (QStringList{QStringLiteral("3"), QStringLiteral("4"), QString()}));
        // March holds its booked 1, the type 0 record of 10 and the type 4 record; the upkeep and
        // addition of April belong to the next row. Row 2 is the total and must equal that of the
        // asset grid.
        QCOMPARE(figuresOf(form.DBGrid2, 0), QStringLiteral("ZheOldFee=1 SgCs=1 SgssFee=10 ZjCs=1"));
        QCOMPARE(figuresOf(form.DBGrid2, 2), a1);
        // The total row is not counted: each grid has three rows, yet two assets and two months
        // are reported.
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：2条, 2条"));
    }

    // Months in number order: October follows September.
    void monthsInNumberOrder()
    {
        session->dm().DepartScope = QStringLiteral("DepartID IN (1, 2)");
        const int a = addAsset(QStringLiteral("A1"), QVariant());
        QStringList months;
        // Records go in from December down to January, so neither insertion order nor text order,
        // which puts 10 before 2, can give the expected 1 to 12. The month is padded to two digits
        // for the timestamp, but the grid shows it unpadded.
        for (int m = 12; m >= 1; --m) {
            addRecord(a, 3, QStringLiteral("2024-%1-05 08:00").arg(m, 2, 10, QLatin1Char('0')));
            months.prepend(QString::number(m));
        }
        TFrmFixedSum form;
        form.show();
        setRange(form, QDate(2024, 1, 1), QDate(2024, 12, 31));
        form.QueryClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid2, QStringLiteral("LMonth")), months + QStringList{QString()});
        QCOMPARE(FormDriver::columnTexts(form.DBGrid2, QStringLiteral("Lyear")).last(), QStringLiteral("合计"));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1条, 12条"));
    }

    // The filters: a method by equality, texts contained literally.
    void analysisFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("codes");
        // The box column is the name of a control on the panel, and the codes are the assets left
        // after the query. The rows are chosen so that a careless match finds one asset too many
        // or fails.
        QTest::newRow("method") << "ZheOldType" << "年数总和法" << QStringList{"A1"};
        QTest::newRow("quote") << "Note" << "a'b" << QStringList{"A2"};
        // Taken as a pattern, "5%" would also match the note "55 xzy" of A5, and "x_y" in the next
        // row would match its "xzy".
        QTest::newRow("percent") << "Note" << "5%" << QStringList{"A3"};
        QTest::newRow("underscore") << "Note" << "x_y" << QStringList{"A4"};
        QTest::newRow("code") << "SelfCode" << "A5" << QStringList{"A5"};
    }
    void analysisFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, codes);
        addAsset(QStringLiteral("A1"), QVariant(), 0, 2, QStringLiteral("年数总和法"), QStringLiteral("ab"));
        addAsset(QStringLiteral("A2"), QVariant(), 0, 2, QStringLiteral("年限平均法"), QStringLiteral("a'b"));
        addAsset(QStringLiteral("A3"), QVariant(), 0, 2, {}, QStringLiteral("5%"));
        addAsset(QStringLiteral("A4"), QVariant(), 0, 2, {}, QStringLiteral("x_y"));
        addAsset(QStringLiteral("A5"), QVariant(), 0, 2, {}, QStringLiteral("55 xzy"));
        TFrmFixedSum form;
        form.show();
        // The type of the control decides how the value is entered. A method missing from the
        // combo gives index -1, which clears the choice, and the comparison below then fails.
        if (auto* combo = qobject_cast<QComboBox*>(form.Panel->control(box)))
            combo->setCurrentIndex(combo->findText(value));
        else
            qobject_cast<QLineEdit*>(form.Panel->control(box))->setText(value);
        form.QueryClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")), codes + QStringList{QString()});
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        QTest::newRow("maintenance due") << "提醒管理/设备车辆/设备需保养" << "TFrmFixedBaoYang";
        // The path comes from the dashboard's own row instead of being written out, so the link
        // and the menu cannot drift apart unnoticed.
        QTest::newRow("dashboard link") << QString::fromUtf8(DashboardRow(20).menuPath) << "TFrmFixedBaoYang";
        QTest::newRow("inspection due") << "提醒管理/设备车辆/设备需巡检" << "TFrmFixedXunCheck";
        QTest::newRow("analysis") << "资产管理/资产分析" << "TFrmFixedSum";
        QTest::newRow("statistics") << "决策报表/资产统计" << "TFrmFixedSum";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, form);
        // Every data row gets its own main window, so a form opened by an earlier row cannot be
        // taken for this one.
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        // The pointer is tested first, so a path that leads to no action fails the test instead of
        // crashing it.
        QVERIFY(a && a->isEnabled());
        a->trigger();
        bool found = false;
        // The opened form is searched among the children of the main window by class name.
        // inherits also accepts a derived class.
        for (ModuleForm* opened : main->findChildren<ModuleForm*>())
            found = found || opened->inherits(qPrintable(form));
        QVERIFY(found);
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it, as the next line does.
VELMORA_TEST_MAIN(TestAssetAnalysis)
#include "tst_asset_analysis.moc"
