/*
 * Runs the table import dialog from end to end: a test writes a small comma-separated sheet to a
 * temporary folder, imports it as a logged-in clerk and compares both the import's result and the
 * stored rows with what that clerk may do. The departments, clerks, rights and the service-order
 * column mapping are set up once and shared by all tests. Orders and customers are rebuilt before
 * every data row, with ADMIN logged in, so each importing test must log its clerk in itself before
 * it opens the dialog.
 */
#include "customers/CustomerImport.h"
#include "masterdata/UntExcelInsertList.h"
#include "service/ServiceOrderImport.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The table import (安装售后 › 导入数据, 客户档案 › 导入) run by clerks of two
// stores: a row changes only what the clerk's own forms would let him
// change, and is refused by its row otherwise.
class TestTableImportScope : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Removed with its contents when the test object goes; data rows reuse the same file names,
    // and each write replaces the sheet before it.
    QTemporaryDir folder;
    // Keys of departments D1, D2 and D3, read back after the insert because the database assigns
    // them.
    int d1 = 0, d2 = 0, d3 = 0;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // Returns the sheet's path, or an empty string if the file cannot be opened or written in
    // full. The titles take sheet row 1, so the first entry of `rows` is row 2 and the second row
    // 3. Cells are joined unquoted, so a value must hold no comma or line break.
    QString writeSheet(const QString& name, const QString& titles, const QStringList& rows)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // The size check below needs the encoded bytes: a Chinese character is one QChar here but
        // three bytes in UTF-8.
        const QByteArray bytes = (titles + QLatin1Char('\n') + rows.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        // QFile closes on leaving the function, so the content is on disk before the dialog opens
        // the path.
        return path;
    }

    // Maps the fields of `table` named in `map` to their columns, the others unmapped.
    void mapFields(const QString& table, const QList<QPair<QString, QString>>& map)
    {
        // Clearing the whole table's mapping first keeps columns from an earlier call from staying
        // mapped beside the new ones.
        QVERIFY(exec(QStringLiteral("update ExcelInsertList set msgflag = 0, LExcel = null where TableName = ?"), {table}));
        // The update returns one row per field it hits, and the count must be exactly 1, so a
        // misspelt field name (count 0) fails here and not later as a puzzling import result.
        for (const auto& [field, column] : map)
            QCOMPARE(session->count(QStringLiteral("with u as (update ExcelInsertList set msgflag = 1, LExcel = ? "
                                                   "where TableName = ? and LField = ? returning 1) "
                                                   "select count(*) from u"),
                                    {column, table, field}),
                     1);
    }

    // Goes through the dialog's own controls in the order a user would: file, mode, import. The
    // result is returned by value because the form holding it is destroyed on return.
    ImportResult runImport(const QString& table, const QString& path, bool modify)
    {
        TFrmExcelInsertList form(table, QStringLiteral("导入"), 0);
        form.show();
        // Must be set before the file button is clicked, as it supplies the path in place of a
        // file chooser.
        form.setOpenFileProvider([path] { return path; });
        FormDriver::click(&form, QStringLiteral("BtnFilePath"));
        FormDriver::pressEnter(&form, QStringLiteral("EdtFilePath"));
        // With `modify` false the mode is left as the dialog opens, which the adding tests rely
        // on.
        if (modify)
            FormDriver::control<QRadioButton>(&form, QStringLiteral("RbModify"))->setChecked(true);
        MessageRecorder messages;
        FormDriver::click(&form, QStringLiteral("BtnImport"));
        return form.lastResult();
    }

    // The orders `condition` selects with their staff, as stored.
    QString orders(const QString& condition)
    {
        // Casting whole rows to text makes a change in any column show up, and the fixed sort
        // order keeps two snapshots comparable. Orders and staff are separated by '/'; the
        // coalesce calls keep one empty half from turning the whole text null. `condition` is
        // pasted in twice as SQL, so pass only literals built by the tests.
        return session
            ->value(QStringLiteral("select coalesce((select string_agg(t::text, '|' order by t.FixNum) from FixRepInfo t "
                                   "where %1), '') || '/' || coalesce((select string_agg(p::text, '|' order by p.FixNum, "
                                   "p.C_code) from FixRepInfo_Penson p where p.FixNum in (select FixNum from FixRepInfo "
                                   "where %1)), '')")
                        .arg(condition))
            .toString();
    }

    // One line of the service-order sheet.
    static const QString& orderTitles()
    {
        // The order matches columns A to G mapped in initTestCase: "AZ-K3,,,,,5," fills only A
        // (单号) and F (总收费用). Change both together.
        static const QString titles = QStringLiteral("单号,用户姓名,商品编号,商品型号,服务人员,总收费用,制单人");
        return titles;
    }

    // Parameter 54 is rewritten at every login, so a 1 set for one data row does not carry over
    // into the next.
    void loginAs(const QString& clerk, int editClerk = 0)
    {
        QVERIFY(exec(QStringLiteral("update Sysbase set ValueInt = ? where SysID = 54"), {editClerk}));
        QVERIFY(session->loginAs(clerk));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(folder.isValid());
        RegisterServiceImportRules();
        RegisterCustomerImportRules();
        QVERIFY(exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0), "
                     "('D2', '二店', 0), ('D3', '三店', 0)"));
        d1 = session->count("select DepartID from Department where DepartCode = 'D1'");
        d2 = session->count("select DepartID from Department where DepartCode = 'D2'");
        d3 = session->count("select DepartID from Department where DepartCode = 'D3'");
        QVERIFY(d1 > 0 && d2 > 0 && d3 > 0);
        // K1 and K3 (own orders only) of store 1, K4 of store 1 without the
        // money fields' right, K2 of store 2, K0 of no department; none may
        // override the lock.  K1 sees department 3 as well.
        QVERIFY(session->addStoreClerk(QStringLiteral("K1"), d1, 1, 91));
        QVERIFY(session->addStoreClerk(QStringLiteral("K2"), d2, 2, 92));
        QVERIFY(session->addStoreClerk(QStringLiteral("K3"), d1, 1, 91));
        QVERIFY(session->addStoreClerk(QStringLiteral("K4"), d1, 1, 91));
        // Added with department -1, unlike the store clerks, so that an import has no department
        // of the operator to fall back on.
        QVERIFY(session->addOperator(QStringLiteral("K0"), QStringLiteral("店员"), QStringLiteral("x"), -1));
        // For K3 the right 150910 narrows what he may change: K1's order in the same store is then
        // refused to him.
        QVERIFY(exec("insert into UserPower (UserID, PowerID) values ('K3', 150910), ('K0', 300101)"));
        // Has to follow the inserts above, since a right granted after it would remain. 150215 is
        // taken from every user, 150203 from K4 alone.
        QVERIFY(exec("delete from UserPower where PowerID = 150215 or (UserID = 'K4' and PowerID = 150203)"));
        // This link is why K1 may import a customer into 三店 while 二店 is refused.
        QVERIFY(exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('K1', ?, 0)", {d3}));
        // W5 on duty in store 1, L4 who left it, Z3 of store 2
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) values "
                     "('W5', '王五', ?, 128, 1), ('L4', '李四', ?, 128, 0), ('Z3', '张三', ?, 128, 1)",
                     {d1, d1, d2}));
        // Set once for all service-order tests; init leaves the mapping alone, and the customer
        // test remaps only its own table.
        mapFields(QStringLiteral("FixRepInfo"), {{"FixCode", "A"}, {"UserName", "B"}, {"GoodCode", "C"},
                                                 {"SPModel", "D"}, {"FixRepInfo_Penson", "E"}, {"DJMoneys", "F"},
                                                 {"ZDMan", "G"}});
    }
    void cleanupTestCase() { session.reset(); }

    // Qt Test calls this before each data row, not just each test function. The ADMIN login
    // replaces the clerk the previous row left logged in.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(exec("delete from FixRepInfo"));
        QVERIFY(exec("delete from CustomInfo"));
        // store 1: orders of K1 (one checked) and K3; store 2: a paid,
        // completed order of K2 with its staff
        QVERIFY(exec("insert into FixRepInfo (FixCode, FixType, UserName, GoodCode, SPModel, DepartID, ZDMan, DJMoneys, "
                     "SKMoneys, CheckDate, CheckMan, WangongDate) values "
                     "('AZ-K1', 0, '甲', 'G1', 'M1', ?, 'K1', 300, 300, null, null, null), "
                     "('AZ-LOCK', 0, '乙', 'G1', 'M1', ?, 'K1', 100, 0, '2026-03-02 10:00', 'K1', '2026-03-01 10:00'), "
                     "('AZ-K3', 0, '丙', 'G1', 'M1', ?, 'K3', 50, 0, null, null, null), "
                     "('AZ-OTHER', 0, '丁', 'G2', 'M2', ?, 'K2', 300, 300, null, null, '2026-03-01 10:00')",
                     {d1, d1, d1, d2}));
        // The order keys are generated, so they are looked up by code. With staff stored, the
        // snapshots also reveal a changed or lost staff row.
        QVERIFY(exec("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) select FixNum, 'W5', 1 from FixRepInfo "
                     "where FixCode = 'AZ-K1' union all select FixNum, 'Z3', 2 from FixRepInfo where FixCode = 'AZ-OTHER'"));
    }

    // 修改: the good row (sheet row 2) is written, the other (row 3) refused
    // with its reason and left as it was, the other store's orders too.
    void modifyKeepsToTheClerksForms_data()
    {
        QTest::addColumn<QString>("clerk");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("另一店的单") << "K1" << "AZ-K1,新名,,,,," << "AZ-OTHER,屏幕改名,G1,M1,W5,2," << "不在您的数据范围内";
        QTest::newRow("他人的单(150910)") << "K3" << "AZ-K3,新名,,,,," << "AZ-K1,改名,,,,1," << "不在您的数据范围内";
        // AZ-LOCK is K1's own order in his own store, so scope cannot be the ground for refusal,
        // only the check it carries.
        QTest::newRow("已审核的单") << "K1" << "AZ-K1,新名,,,,," << "AZ-LOCK,改名,,,,," << "已锁定";
        // Only the money cell is filled besides the order number, so the reason has to name that
        // field.
        QTest::newRow("无金额权限") << "K4" << "AZ-K1,新名,,,,," << "AZ-K3,,,,,5," << "总收费用";
        QTest::newRow("无权改制单人") << "K1" << "AZ-K1,新名,,,,," << "AZ-K3,,,,,,W5" << "制单人员";
    }
    void modifyKeepsToTheClerksForms()
    {
        QFETCH(QString, clerk);
        QFETCH(QString, good);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        const QString refusedCode = refused.section(QLatin1Char(','), 0, 0);
        // Both snapshots are taken before the import, to be compared with the same queries
        // afterwards.
        const QString refusedBefore = orders(QStringLiteral("FixCode = '%1'").arg(refusedCode));
        const QString otherStore = orders(QStringLiteral("DepartID = %1").arg(d2));
        loginAs(clerk);
        const QString path = writeSheet(QStringLiteral("modify.csv"), orderTitles(), {good, refused});
        const ImportResult result = runImport(QStringLiteral("FixRepInfo"), path, true);
        // A refused row counts as skipped, not as a failure of the import, so the good row beside
        // it must still be written.
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped.size(), 1);
        QCOMPARE(result.skipped[0].sheetRow, 3);
        QVERIFY2(result.skipped[0].reason.contains(reason), qPrintable(result.skipped[0].reason));
        QCOMPARE(orders(QStringLiteral("FixCode = '%1'").arg(refusedCode)), refusedBefore);
        QCOMPARE(orders(QStringLiteral("DepartID = %1").arg(d2)), otherStore);
        QCOMPARE(session->value("select UserName from FixRepInfo where FixCode = ?", {good.section(QLatin1Char(','), 0, 0)})
                     .toString(),
                 QStringLiteral("新名"));
    }

    // 新增: persons only among those the order form offers the clerk (his
    // store, on duty); 制单人 the clerk himself unless parameter 54 = 1.
    void addTakesOfferedPersons_data()
    {
        QTest::addColumn<int>("editClerk");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("另一店的服务人员") << 1 << "N-2,乙,G1,M1,Z3,," << "Z3";
        // Two persons share one cell, separated by a space. One who has left refuses the whole
        // row; W5 is not saved without him.
        QTest::newRow("离职的服务人员") << 1 << "N-2,乙,G1,M1,W5 L4,," << "L4";
        QTest::newRow("另一店的制单人") << 1 << "N-2,乙,G1,M1,,,K2" << "K2";
        // W5 is on duty in K1's store, so the refusal rests on parameter 54 being 0.
        QTest::newRow("他人制单") << 0 << "N-2,乙,G1,M1,,,W5" << "制单人";
    }
    void addTakesOfferedPersons()
    {
        QFETCH(int, editClerk);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        loginAs(QStringLiteral("K1"), editClerk);
        // The good row gives its staff by name (王五), while the last check expects the code W5, so
        // it also covers the lookup by name. K1 as 制单人 is accepted under either value of the
        // parameter.
        const QString path = writeSheet(QStringLiteral("add.csv"), orderTitles(), {QStringLiteral("N-1,甲,G1,M1,王五,,K1"), refused});
        const ImportResult result = runImport(QStringLiteral("FixRepInfo"), path, false);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped.size(), 1);
        QCOMPARE(result.skipped[0].sheetRow, 3);
        QVERIFY2(result.skipped[0].reason.contains(reason), qPrintable(result.skipped[0].reason));
        QCOMPARE(session->count("select count(*) from FixRepInfo where FixCode = 'N-2'"), 0);
        // Joins the 制单人 and the staff codes into one text: a second staff row would give
        // "K1:W5,W5", and no staff row a null, so either fails the comparison.
        QCOMPARE(session->value("select ZDMan || ':' || (select string_agg(C_code::text, ',') from FixRepInfo_Penson p "
                                "where p.FixNum = f.FixNum) from FixRepInfo f where FixCode = 'N-1'")
                     .toString(),
                 QStringLiteral("K1:W5"));
    }

    // A mode the import does not carry out is not offered.
    void modesOfferedAsCarriedOut_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("modify");
        QTest::newRow("安装售后导入") << "FixRepInfo" << true;
        QTest::newRow("客户资料导入") << "CustomInfo" << false;
        QTest::newRow("黑名单导入") << "CustomInfo_Hmd" << false;
    }
    void modesOfferedAsCarriedOut()
    {
        QFETCH(QString, table);
        QFETCH(bool, modify);
        TFrmExcelInsertList form(table, QStringLiteral("导入"), 0);
        form.show();
        // isVisible is true only once the parent window is shown, hence the show() above.
        QCOMPARE(FormDriver::control<QRadioButton>(&form, QStringLiteral("RbModify"))->isVisible(), modify);
    }

    // An imported customer belongs to the sheet's 所属部门 among the clerk's,
    // else to the clerk's own; a clerk without one imports none.
    void customerGetsADepartment_data()
    {
        QTest::addColumn<QString>("clerk");
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("expected");  // the department's code, or the refusal
        QTest::newRow("操作员的部门") << "K1" << "" << "D1";
        QTest::newRow("表中的部门") << "K1" << "三店" << "D3";
        QTest::newRow("表中的部门(编号)") << "K1" << "D3" << "D3";
        QTest::newRow("另一店的部门") << "K1" << "二店" << "部门不存在：二店";
        QTest::newRow("操作员没有部门") << "K0" << "" << "部门不能为空!";
    }
    void customerGetsADepartment()
    {
        QFETCH(QString, clerk);
        QFETCH(QString, depart);
        QFETCH(QString, expected);
        // Needed here because initTestCase maps only the service-order table.
        mapFields(QStringLiteral("CustomInfo"), {{"CustomCode", "A"}, {"CustomName", "B"}, {"DepartID", "C"}});
        loginAs(clerk);
        const QString path = writeSheet(QStringLiteral("customers.csv"), QStringLiteral("客户编号,客户名称,所属部门"),
                                        {QStringLiteral("C-1,甲,") + depart});
        const ImportResult result = runImport(QStringLiteral("CustomInfo"), path, false);
        QVERIFY2(!result.failed, qPrintable(result.error));
        // The first letter tells the two outcomes apart: "D3" is a department code, anything else
        // the refusal text. A new data row's refusal must therefore not begin with D.
        if (expected.startsWith(QLatin1Char('D'))) {
            QCOMPARE(result.imported, 1);
            QCOMPARE(session->value("select d.DepartCode from CustomInfo c join Department d using (DepartID) "
                                    "where c.CustomCode = 'C-1'")
                         .toString(),
                     expected);
        } else {
            QCOMPARE(result.imported, 0);
            QCOMPARE(result.skipped.size(), 1);
            // Compared in full, unlike the order tests, which look for a fragment of the reason.
            QCOMPARE(result.skipped[0].reason, expected);
            // Zero is the right count because init empties the customer table before each row.
            QCOMPARE(session->count("select count(*) from CustomInfo"), 0);
        }
    }
};

// The moc include after this is required because the Q_OBJECT class is declared in a source file,
// not a header.
VELMORA_TEST_MAIN(TestTableImportScope)
#include "tst_table_import_scope.moc"
