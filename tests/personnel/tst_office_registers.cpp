/*
 * Drives the certificate and file registers through their real windows against a PostgreSQL test
 * database, then reads the tables back to see what was stored. One session serves the whole run,
 * while the register tables, the operator, the rights and the message recorder are set afresh
 * before each case. A case usually puts in its folders and records by SQL, opens the list or the
 * dialog, calls a button's click or its handler, and compares the last recorded message and the
 * rows left behind. The import and the print count skip the windows and call the import sink and
 * the register book directly.
 */
#include "core/DataModule.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkPapersList.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

// The certificate and file registers: numbering at the first save, the
// number check without letter case, the searches and their scope, the
// folder kept on modify, the rights, the move of marked records in one
// transaction, the deletes refused for a folder with records and a lent
// record, the file's price, the print counted by the key, and the menu.
class TestOfficeRegisters : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase and kept until cleanupTestCase. The helpers below dereference it
    // unchecked, so they may run only between those two.
    std::unique_ptr<TestSession> session;
    // Replaced before each case, so last() cannot return a message left by an earlier one.
    std::unique_ptr<MessageRecorder> messages;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // Puts a folder into the given folder table and returns its key. The table name is pasted into
    // the SQL because a placeholder can stand only for a value; pass fixed names only.
    int addFolder(const QString& table, const QString& name)
    {
        const int id = session->value(QStringLiteral("insert into %1 (ClassName) values (?) returning ClassID").arg(table),
                                      {name})
                           .toInt();
        // Paths contains the folder's own key, known only after the insert, hence the second
        // statement: key 7 gives ",7,".
        session->exec(QStringLiteral("update %1 set Paths = ',' || ClassID || ',' where ClassID = ?").arg(table), {id});
        return id;
    }
    // A certificate in the folder; department 0: none; lent when `lent`.
    int addCertificate(int folder, const QString& code, int depart = 1, bool lent = false)
    {
        // The code is bound three times: "C1" gives Dancode "ZS-C1", ZJCode "C1" and the name
        // "证书C1". nullif turns department 0 into NULL, and the case without an else leaves
        // ChangeDate NULL unless `lent` is set; a filled ChangeDate is what makes the record lent
        // here.
        return session->value("insert into WorkPapersList (ClassID, Dancode, ZJCode, ZJName, DepartID, ChangeDate) "
                              "values (?, 'ZS-' || ?, ?, '证书' || ?, nullif(?, 0), "
                              "case when ? then localtimestamp end) returning ZlRecnum",
                              {folder, code, code, code, depart, lent})
            .toInt();
    }
    // The caller owns the window, which goes away with the pointer at the end of the case.
    std::unique_ptr<TFrmOfficeRegisterList> openList(OfficeRegisterKind kind = OfficeRegisterKind::Certificates)
    {
        auto list = std::make_unique<TFrmOfficeRegisterList>(kind);
        list->show();
        return list;
    }
    // Selects the folder as a user would, through the tree's current item. QVERIFY returns only
    // from this helper: when the folder is missing, the failure is recorded but the calling case
    // runs on.
    void selectFolder(TFrmOfficeRegisterList& list, int folder)
    {
        QTreeWidgetItem* item = FindCatalogItem(list.TreeView1, folder);
        QVERIFY(item);
        list.TreeView1->setCurrentItem(item);
    }
    // Reads the keys of the rows the grid shows now, whatever folder or search filled it.
    QList<int> keysOf(TFrmOfficeRegisterList& list)
    {
        QList<int> keys;
        GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("ZlRecnum"))).toInt();
        // Sorted so that the grid's own order does not matter. The cases write their expected keys
        // in the order of insertion, which matches because later records get higher keys.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Makes the row with this key current. A key the grid does not show leaves the current row as
    // it was.
    void selectKey(TFrmOfficeRegisterList& list, int key)
    {
        GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("ZlRecnum"))).toInt() == key)
                list.DBGrid1->setCurrentRow(r);
    }
    // Key 0 opens the dialog for a new record, another key for modifying that one. No grid is
    // handed over, and the record is loaded before the dialog is shown.
    std::unique_ptr<TFrmOfficeRegisterEdit> openDialog(OfficeRegisterKind kind, int folder, int key = 0,
                                                       bool mayModify = true)
    {
        auto d = std::make_unique<TFrmOfficeRegisterEdit>(kind);
        d->openRecord(folder, key, nullptr, mayModify);
        d->show();
        return d;
    }
    // Fills in number, name and department, finding the first two by the column names of the
    // register's description, so one helper serves both kinds. The name is never empty, even for a
    // blank number: "A-1" gives "名称A-1". Department 1 lies within the scope set in init.
    static void fill(TFrmOfficeRegisterEdit& d, OfficeRegisterKind kind, const QString& code)
    {
        const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
        d.edit(r.codeColumn)->setText(code);
        d.edit(r.nameColumn)->setText(QStringLiteral("名称") + code);
        ComboSelectID(d.CmbDepart, 1);
    }

private slots:
    // The order counts: the session comes first, then the departments, then the people who refer
    // to department 1, then the login as one of them. The shell targets are registered last, for
    // the case that opens the registers from the menu.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The cases rely on the fixed keys 1 and 2, so the insert overrides the generated ones;
        // rows already there are left alone.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '办公室'), (2, 'D2', '分公司') on conflict do nothing"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张主管', 0, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        RegisterShellTargets();
        RegisterPersonnelTargets();
    }
    // Runs before each case and before each data row of a case, so no row sees what the one before
    // it stored.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Borrowing rows go before the records they name, and records before their folders. The
        // log is emptied too, since some cases count its entries exactly. The number series are
        // not reset, so a case must read the current number instead of assuming one.
        QVERIFY(session->exec("delete from WorkPapersCh_Values; delete from WorkPapersList; delete from WorkPapersClass; "
                              "delete from WorkZlList; delete from WorkZlClass; delete from z_sys_log"));
        // Set again each time because the rights case changes the operator and the rights.
        session->dm().LoginUserID = QStringLiteral("ADMIN");
        session->dm().LoginUserName = QStringLiteral("管理员");
        session->dm().LoginDepartID = 1;
        session->dm().UserRights.clear();
        // Only department 1 is in scope; department 2 exists to be outside it in the search and
        // import cases.
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Both menu items and their navigation buttons open their register.
    void menuOpensTheRegisters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::newRow("certificates") << "企业管理/证件管理" << "证件管理" << "TFrmWorkPapersList";
        QTest::newRow("files") << "企业管理/资料管理" << "资料管理" << "TFrmWorkZlList";
    }
    void menuOpensTheRegisters()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QFETCH(QString, form);
        TFrmMain main;
        main.show();
        // Tested for null in the check below, so a wrong menu path fails there and is not
        // dereferenced.
        QAction* entry = MainMenuAction(&main, path);
        QVERIFY(entry && entry->isEnabled());
        // Stays false when no button fits, so a missing navigation button fails just like a
        // disabled one.
        bool navigation = false;
        for (auto* button : main.findChildren<QWidget*>())
            if (button->objectName().startsWith(QStringLiteral("BtnPage10_")) && button->toolTip() == caption)
                navigation = button->isEnabled();
        QVERIFY(navigation);
        entry->trigger();
        // The list becomes a child of the main window only once the entry is triggered. Both
        // registers are found by the same base type, so the class name has to tell them apart.
        auto* list = main.findChild<TFrmOfficeRegisterList*>();
        QVERIFY(list);
        QCOMPARE(QString::fromLatin1(list->metaObject()->className()), form);
        QCOMPARE(list->caption(), caption);
        QVERIFY(list->BtnBorrow->isEnabled() && list->BtnBorrowList->isEnabled());
        // Opening writes one log entry, such as "进入证件管理"; the count can be exact because init
        // emptied the log.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("进入") + caption}), 1);
    }

    // The first save takes the series' next code, a second save keeps it;
    // the operator is the keeper when none is chosen; a new record lies in
    // the folder handed over.
    void numberedAtFirstSave_data()
    {
        QTest::addColumn<OfficeRegisterKind>("kind");
        QTest::addColumn<int>("series");
        QTest::newRow("certificate, series 59") << OfficeRegisterKind::Certificates << 59;
        QTest::newRow("file, series 57") << OfficeRegisterKind::Files << 57;
    }
    void numberedAtFirstSave()
    {
        QFETCH(OfficeRegisterKind, kind);
        QFETCH(int, series);
        const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
        const int folder = addFolder(r.folderTable, QStringLiteral("一号柜"));
        // Read before the save, while the code is still to be taken. The number is padded to eight
        // digits: prefix "AB" with CurrNo 42 gives "AB00000042".
        const QString expected =
            text("select Qianzui || lpad(CurrNo::text, 8, '0') from SetXuhaoNo where XuNo = ?", {series});
        auto d = openDialog(kind, folder);
        QCOMPARE(d->windowTitle(), r.dialogCaption() + QStringLiteral("添加"));
        fill(*d, kind, QStringLiteral("A-1"));
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        const QString table = r.table;
        // The table holds just this one record. concat_ws leaves NULLs out, so a keeper or
        // department that was not stored shortens the string and fails the comparison. For folder
        // 3 the text after the code is "|3|ADMIN|ADMIN|1".
        QCOMPARE(text(QStringLiteral("select concat_ws('|', Dancode, ClassID, BgyMan, InputMan, DepartID) from ") + table),
                 expected + QStringLiteral("|%1|ADMIN|ADMIN|1").arg(folder));
        QCOMPARE(ComboSelectedCode(d->CmbKeeper), QStringLiteral("ADMIN"));  // the operator, as stored

        const int key = session->value(QStringLiteral("select ZlRecnum from ") + table).toInt();
        // Opened with the key this time, so the save modifies the record. Only the name is
        // changed, and a newly drawn number would show as a different Dancode.
        auto again = openDialog(kind, folder, key);
        again->edit(r.nameColumn)->setText(QStringLiteral("改名"));
        again->BtnSave->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QCOMPARE(text(QStringLiteral("select concat_ws('|', Dancode, ") + r.nameColumn + QStringLiteral(") from ") + table),
                 expected + QStringLiteral("|改名"));
    }

    // Another record's number, in any letter case and with blanks around,
    // is refused; the record's own number saves; a record added with 保存
    // is new to the dialog still, so a second 保存 meets the number check.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("own");  // modifying the record that holds ZJ-7
        QTest::addColumn<QString>("message");
        QTest::newRow("another's") << "ZJ-7" << false << "证件编号重复!";
        QTest::newRow("another's, other case") << " zj-7 " << false << "证件编号重复!";
        // The lower-case form of the number equals the stored one, so this row passes only if the
        // check leaves out the record being modified.
        QTest::newRow("own") << "zj-7" << true << "保存成功!";
        // Two blanks have to count as no number at all. The name is filled, so the message can
        // only be about the number.
        QTest::newRow("empty") << "  " << false << "证件编号不能为空!";
    }
    void numberCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, own);
        QFETCH(QString, message);
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("柜"));
        const int holder = addCertificate(folder, QStringLiteral("ZJ-7"));
        // The holder's key opens the record for modifying; 0 adds a new one beside it.
        auto d = openDialog(OfficeRegisterKind::Certificates, folder, own ? holder : 0);
        fill(*d, OfficeRegisterKind::Certificates, typed);
        d->BtnSave->click();
        QCOMPARE(messages->last().text, message);
        // One record in each row: a refused save adds nothing, and the record's own save changes
        // it in place. The dialog stays open either way.
        QCOMPARE(count("select count(*) from WorkPapersList"), 1);
        QVERIFY(d->isVisible());
    }
    void secondSaveOfANewRecord()
    {
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("柜"));
        auto d = openDialog(OfficeRegisterKind::Certificates, folder);
        fill(*d, OfficeRegisterKind::Certificates, QStringLiteral("N-1"));
        d->BtnSave->click();
        d->BtnSave->click();
        // last() sees only the second click's message; the count of 1 shows that the first click
        // did store the record.
        QCOMPARE(messages->last().text, QStringLiteral("证件编号重复!"));
        QCOMPARE(count("select count(*) from WorkPapersList"), 1);
    }

    // "查询信息" needs number, name, type or department, whatever the
    // status; "查询全部" with "未借" lists the scope's records not lent,
    // those without a department too; a folder lists its own, lent or not.
    void searches()
    {
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("甲"));
        const int other = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("乙"));
        // Each record differs in one point: C1 is free and in department 1, C2 is lent, C3 has no
        // department, C4 belongs to department 2.
        const int free = addCertificate(folder, QStringLiteral("C1"));
        const int lent = addCertificate(folder, QStringLiteral("C2"), 1, true);
        const int noDepartment = addCertificate(other, QStringLiteral("C3"), 0);
        addCertificate(other, QStringLiteral("C4"), 2);  // outside the scope
        auto list = openList();
        list->BtnQueryPanelClick();
        QCOMPARE(list->BtnQueryPanel->text(), QStringLiteral("全屏"));
        // Index 1 is the lent status and index 2 the free one. With the other fields empty the
        // search must warn and open no list.
        list->CmbStatus->setCurrentIndex(1);
        list->BtnSearchClick();
        QCOMPARE(messages->last().text, OfficeRegisterSearchNeedsText);
        QCOMPARE(messages->last().title, QStringLiteral("信息提示"));
        QVERIFY(!list->listOpen());

        list->CmbStatus->setCurrentIndex(2);
        list->BtnSearchAllClick();
        // C2 drops out as lent and C4 for its department; C3 stays although its department is
        // NULL.
        QCOMPARE(keysOf(*list), (QList<int>{free, noDepartment}));
        // A lower-case "c" must find the upper-case codes by a part of them. The lent status then
        // leaves only C2.
        list->EdtCode->setText(QStringLiteral("c"));
        list->CmbStatus->setCurrentIndex(1);
        list->BtnSearchClick();
        QCOMPARE(keysOf(*list), QList<int>{lent});

        // The status is left on free on purpose: C2 still appears below, so selecting a folder
        // does not apply it.
        list->CmbStatus->setCurrentIndex(2);
        selectFolder(*list, folder);
        QCOMPARE(keysOf(*list), (QList<int>{free, lent}));
    }

    // A record found across folders keeps its folder when saved while
    // another folder is selected; a new one takes the selected folder.
    void modifyKeepsTheFolder()
    {
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("甲"));
        const int other = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("乙"));
        const int key = addCertificate(folder, QStringLiteral("K1"));
        auto list = openList();
        selectFolder(*list, other);
        // Searching after selecting 乙 puts K1 of folder 甲 in the grid while the tree still stands
        // on 乙.
        list->BtnSearchAllClick();
        QList<int> opened;
        // Takes the place of the list's own way of opening the dialog: it notes the arguments,
        // then edits and saves at once, without waiting for a user.
        list->setEditor([&](int selected, int record, DataGrid*, bool mayModify) {
            opened << selected << record << mayModify;
            TFrmOfficeRegisterEdit d(OfficeRegisterKind::Certificates);
            d.openRecord(selected, record, nullptr, mayModify);
            d.edit(QStringLiteral("ZJName"))->setText(QStringLiteral("改过"));
            d.BtnSave->click();
        });
        list->ModifyClick();
        // The editor receives the selected folder, not the record's own, so keeping the old folder
        // is up to the dialog's save. The 1 is mayModify stored as an int.
        QCOMPARE(opened, (QList<int>{other, key, 1}));
        QCOMPARE(text("select concat_ws('|', ClassID, ZJName) from WorkPapersList"),
                 QStringLiteral("%1|改过").arg(folder));
    }

    // Without the modify right 修改 says so and a double click opens the
    // record read-only; without the add right the tree has no menu; without
    // the print right 打印 says so.
    void rights()
    {
        session->dm().LoginUserID = QStringLiteral("P6");
        // Set before the list is opened, because its buttons and tree menu are checked right after
        // that.
        session->dm().UserRights = {QStringLiteral(",103150,")};
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("甲"));
        addCertificate(folder, QStringLiteral("R1"));
        auto list = openList();
        QCOMPARE(list->TreeView1->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!list->BtnAdd->isEnabled() && !list->BtnImport->isEnabled() && !list->BtnDelete->isEnabled());
        selectFolder(*list, folder);
        // The handlers are called directly, past any disabled button, so the refusal has to come
        // from the handlers themselves.
        list->ModifyClick();
        QCOMPARE(messages->last().text, QStringLiteral("没有修改基础资料权限！"));
        list->BtnPrintClick();
        QCOMPARE(messages->last().text, QStringLiteral("没有打印权限！"));
        QString title;
        // Starts as true, and the title empty, so the case fails if the double click never reaches
        // the editor.
        bool saves = true;
        list->setEditor([&](int selected, int record, DataGrid* rows, bool mayModify) {
            TFrmOfficeRegisterEdit d(OfficeRegisterKind::Certificates);
            d.openRecord(selected, record, rows, mayModify);
            title = d.windowTitle();
            saves = d.BtnSaveClose->isEnabled() || d.BtnSave->isEnabled() || d.BtnSaveNew->isEnabled();
        });
        // Mouse events of an item view go to its viewport, and visualRect gives viewport
        // coordinates. The only record, R1, is in row 0.
        QTest::mouseDClick(list->DBGrid1->viewport(), Qt::LeftButton, {},
                           list->DBGrid1->visualRect(list->DBGrid1->model()->index(0, 0)).center());
        QCOMPARE(title, QStringLiteral("证件基础信息(无权限修改)"));
        QVERIFY(!saves);
    }

    // Three marked certificates move in one transaction: a key that no
    // longer names a record takes the whole move back.
    void moveMarkedRecords()
    {
        const int from = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("甲"));
        const int to = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("乙"));
        QList<int> keys;
        for (const char* code : {"M1", "M2", "M3"})
            keys << addCertificate(from, QLatin1String(code));
        auto list = openList();
        selectFolder(*list, from);
        list->DBGrid1->selectAll();
        list->NMarkClick();
        QVERIFY(messages->last().text.startsWith(QStringLiteral("已选证件为: ")));
        QVERIFY(messages->last().text.endsWith(QStringLiteral(" 请选择对应证件目录")));
        // The mark holds the keys themselves, so it outlasts the change to the other folder below.
        QCOMPARE(list->mark().keys.size(), 3);
        selectFolder(*list, to);
        // Deleted behind the list's back after marking, so the third marked key no longer names a
        // record.
        QVERIFY(session->exec("delete from WorkPapersList where ZlRecnum = ?", {keys.last()}));
        list->NMoveClick();
        QCOMPARE(messages->last().text, QStringLiteral("证件目录移动失败!"));
        // M1 and M2 could have been moved on their own; finding both still in the old folder shows
        // that nothing was kept of the failed move.
        QCOMPARE(count("select count(*) from WorkPapersList where ClassID = ?", {from}), 2);

        // M4 takes the place of the deleted M3. The old folder is selected again to load the
        // present rows before a new mark is made, since the earlier one still has the dead key.
        keys.removeLast();
        keys << addCertificate(from, QStringLiteral("M4"));
        selectFolder(*list, from);
        list->DBGrid1->selectAll();
        list->NMarkClick();
        selectFolder(*list, to);
        list->NMoveClick();
        QCOMPARE(messages->last().text, QStringLiteral("证件目录移动成功"));
        // M4 was added last, so the keys are already in ascending order as keysOf returns them.
        // The grid must show the target folder with the moved records.
        QCOMPARE(keysOf(*list), keys);
    }

    // A folder with records is not deleted; a lent record is not deleted;
    // one returned goes with its returned borrowing records.
    void deletes()
    {
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("甲"));
        const int lent = addCertificate(folder, QStringLiteral("L1"), 1, true);
        const int back = addCertificate(folder, QStringLiteral("L2"));
        // L2 has a borrowing row but no ChangeDate, so it does not count as lent and may be
        // deleted.
        QVERIFY(session->exec("insert into WorkPapersCh_Values (JYCode, ZlRecnum) values ('JY1', ?)", {back}));
        auto list = openList();
        selectFolder(*list, folder);
        list->NDeleteNodeClick();
        QCOMPARE(messages->last().text, QStringLiteral("本目录下面有证件数据，不能删除！"));
        QCOMPARE(count("select count(*) from WorkPapersClass"), 1);

        // The current row decides what is deleted, so each delete first selects its record by key.
        selectKey(*list, lent);
        list->BtnDeleteClick();
        QCOMPARE(messages->last().text, QStringLiteral("该证件已借出，不能删除！"));
        QCOMPARE(count("select count(*) from WorkPapersList"), 2);

        selectKey(*list, back);
        list->BtnDeleteClick();
        QCOMPARE(count("select count(*) from WorkPapersList"), 1);
        QCOMPARE(count("select count(*) from WorkPapersCh_Values"), 0);
        // The log names the deleted record by its ZJCode, not by its key or Dancode.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '删除证件编号：L2'"), 1);
    }

    // A file's price is stored as typed, an empty one NULL; letters cannot
    // be typed; an empty purchase date is NULL.
    void filePrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The price is read back with four decimals, so 12.5 comes as "12.5000"; "-" in the next
        // row stands for NULL.
        QTest::newRow("12.5") << "12.5" << "12.5000";
        QTest::newRow("empty") << "" << "-";
        // The "a" is dropped as it is typed, leaving 12.
        QTest::newRow("letters") << "1a2" << "12.0000";
    }
    void filePrice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const int folder = addFolder(QStringLiteral("WorkZlClass"), QStringLiteral("资料柜"));
        auto d = openDialog(OfficeRegisterKind::Files, folder);
        fill(*d, OfficeRegisterKind::Files, QStringLiteral("F1"));
        // Typed key by key because setText would put the letters in without the check made on
        // typing.
        QTest::keyClicks(d->edit(QStringLiteral("BuyPrice")), typed);
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // concat_ws would silently skip a NULL, so coalesce turns it into "-". The purchase date
        // is not touched, hence the "|-" at the end for each price.
        QCOMPARE(text("select concat_ws('|', coalesce(BuyPrice::text, '-'), coalesce(BuyDate::text, '-')) from WorkZlList"),
                 stored + QStringLiteral("|-"));
    }

    // An imported file goes into the folder with the series' number; a
    // number already there (in any letter case), a missing name or an
    // unknown department, or one outside the operator's scope, skips the row.
    void importRows_data()
    {
        QTest::addColumn<QStringList>("cells");  // number, name, department, price
        // Empty for a row that must be written, otherwise the exact reason for skipping it.
        QTest::addColumn<QString>("reason");
        QTest::newRow("written") << QStringList{"F-9", "图册", "办公室", "12.5"} << "";
        QTest::newRow("number there") << QStringList{"f-1", "图册", "", ""} << "资料编号已存在：f-1";
        QTest::newRow("no name") << QStringList{"F-8", "", "", ""} << "资料编号和名称不能为空";
        QTest::newRow("unknown department") << QStringList{"F-7", "图册", "无此部门", ""} << "部门不存在：无此部门";
        QTest::newRow("department outside the scope") << QStringList{"F-6", "图册", "分公司", ""} << "部门不存在：分公司";
    }
    void importRows()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, reason);
        const int folder = addFolder(QStringLiteral("WorkZlClass"), QStringLiteral("资料柜"));
        QVERIFY(session->exec("insert into WorkZlList (ZlCode, ZlName) values ('F-1', '旧')"));
        // The sink is given its folder and operator here. prepare comes first, then convert turns
        // the cells into a record, and write gets only a record that convert accepted.
        auto sink = MakeOfficeRegisterImportSink(OfficeRegisterKind::Files, folder, QStringLiteral("ADMIN"));
        QString error;
        QVERIFY2(sink->prepare(session->dm().db(), &error), qPrintable(error));
        ImportRow row;
        const QStringList keys{"ZlCode", "ZlName", "DepartID", "BuyPrice"};
        // Cells are keyed by field name and paired by position, so each data row needs exactly
        // these four cells in this order.
        for (int i = 0; i < keys.size(); ++i)
            row.cells.insert(keys[i], cells[i]);
        QVariantMap record;
        QString why;
        // A row may be refused by convert or later by write. Both leave the reason in `why`, so it
        // is compared after the block, whichever refused.
        if (sink->convert(row, &record, &why)) {
            QSqlError dbError;
            QCOMPARE(sink->write(session->dm().db(), record, &why, &dbError),
                     reason.isEmpty() ? ImportSink::Outcome::Written : ImportSink::Outcome::Skipped);
        }
        QCOMPARE(why, reason);
        // F-1 is there from the start, so a written row makes 2 and a skipped one leaves 1.
        QCOMPARE(count("select count(*) from WorkZlList"), reason.isEmpty() ? 2 : 1);
        // For the written row the department name 办公室 must have become key 1 and the price
        // 12.5000. The drawn number is only checked for being there.
        if (reason.isEmpty())
            QCOMPARE(text("select concat_ws('|', ClassID, DepartID, BuyPrice, InputMan, (Dancode is not null)::text) "
                          "from WorkZlList where ZlCode = 'F-9'"),
                     QStringLiteral("%1|1|12.5000|ADMIN|true").arg(folder));
    }

    // 打印 counts the record's own print by its key.
    void printCountsByKey()
    {
        const int folder = addFolder(QStringLiteral("WorkPapersClass"), QStringLiteral("甲"));
        const int key = addCertificate(folder, QStringLiteral("P1"));
        addCertificate(folder, QStringLiteral("P2"));
        // The book is built from the register's traits and used without a list window.
        RegisterBook book(session->dm().db(), OfficeRegisterTraits(OfficeRegisterKind::Certificates),
                          QStringLiteral("ADMIN"));
        // An empty render is passed, so the case is about the counting, not about what is printed.
        QVERIFY(book.print({key, {}}, RegisterBook::Render{}, {}).done());
        // P1 was added first and so comes first by key: "1,0" means its count went from NULL to 1
        // while P2 was left alone.
        QCOMPARE(text("select string_agg(coalesce(PrintNum, 0)::text, ',' order by ZlRecnum) from WorkPapersList"),
                 QStringLiteral("1,0"));
        QVERIFY(!text("select PrintDate from WorkPapersList where ZlRecnum = ?", {key}).isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below
// it.
VELMORA_TEST_MAIN(TestOfficeRegisters)
#include "tst_office_registers.moc"
