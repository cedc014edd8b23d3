/*
 * Drives the partner list and the partner edit dialog through their widgets against a live test
 * database, then checks both the messages shown and the rows left behind. One logged-in session
 * serves the whole class, while init() empties the partner tables and makes two fresh catalog
 * nodes before each test function and each data row. Tests insert partners directly in SQL, open a
 * form, select a tree node and click, with a MessageRecorder collecting and answering the prompts.
 * Failures are provoked by temporary triggers, so that a rollback can be proved by reading the
 * table afterwards.
 */
#include "masterdata/PartnerService.h"
#include "masterdata/UntBaseClient.h"
#include "masterdata/UntBaseEditClient.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class TestPartners : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase() and released in cleanupTestCase(); db(), exec(), count() and
    // addPartner() dereference it, so they can only run between those two.
    std::unique_ptr<TestSession> session;
    // Both ids are assigned anew by init(), so an id must not be carried from one test to the
    // next.
    int nodeA = 0;
    int nodeB = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns only from exec() itself: a failed statement marks the test as failed, but
    // the caller still goes on to its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // Serves for any single integer, max(TypeID) included; a null or non-numeric result reads as
    // 0.
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // Inserts without going through the dialog, so its checks do not apply. XyMoneys 5000 and
    // Chaoqi 30 are fixed here because a later test expects them to survive an edit. The texts are
    // pasted between quotes, so code and name must hold no apostrophe.
    int addPartner(const QString& code, const QString& name, int node, int kind = 0)
    {
        // The two-string arg() fills %1 and %2 in one pass; each later arg() takes the lowest
        // marker left, so node lands in %3 and kind in %4.
        return session->value(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, TypeID, LeixingFlag, "
                                             "XyMoneys, Chaoqi) values ('%1', '%2', %3, %4, 5000, 30) "
                                             "returning ClientID").arg(code, name).arg(node).arg(kind)).toInt();
    }
    // The list form with a stand-in editor that records its calls.
    std::unique_ptr<TFrmBaseClient> openList(QList<QList<int>>* edits = nullptr)
    {
        auto form = std::make_unique<TFrmBaseClient>();
        // The lambda keeps the caller's pointer, so the list behind it must outlive the form:
        // declare it first. With no list given the calls are swallowed.
        form->setEditor([edits](int typeId, int id, DataGrid*) {
            if (edits)
                edits->append({typeId, id});
            return false;
        });
        form->show();
        return form;
    }
    static void selectNode(TFrmBaseClient* form, int id)
    {
        // A node that is not in the tree fails the test here and leaves the current item
        // unchanged.
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        // Tests read the grid straight after this call, so they rely on the form reloading its
        // list while the current item changes.
        form->TreeView1->setCurrentItem(item);
    }
    // Takes the values in row order, so comparing the result checks the sorting as well as the
    // content. A null field comes out as an empty string.
    static QStringList column(DataGrid* grid, const char* field)
    {
        QStringList values;
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            values << m->value(r, m->fieldIndex(QLatin1String(field))).toString();
        return values;
    }

private slots:
    // When a check fails here QtTest skips the test functions, so none runs without a database or
    // a login.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Rows that name a ClientID are deleted before the partners, and the partners before the nodes
    // whose TypeID they carry.
    void init()
    {
        exec("delete from ClientYewu");
        exec("delete from ClientInfo");
        exec("delete from TYClient");
        // The procedure returns the new TypeID, which tests use both as the folder of a partner
        // and as the parent of further nodes.
        nodeA = session->value("select TypeInsProc('供应商类', 0, ',0,')").toInt();
        nodeB = session->value("select TypeInsProc('门店类', 0, ',0,')").toInt();
    }

    // The expected texts depend on the two partners the test stores first, A01 甲公司 and B02 乙公司.
    // With modify set the dialog edits A01, otherwise it enters a new partner.
    void checksRefuseWithTheirMessages_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank code") << false << "  " << "新公司" << "单位编号不能为空!";
        QTest::newRow("existing code") << false << "A01" << "新公司" << "单位编号重复!";
        QTest::newRow("other letter case") << false << "a01" << "新公司" << "单位编号重复!";
        QTest::newRow("blanks around") << false << " A01 " << "新公司" << "单位编号重复!";
        // Saving a partner under its unchanged code and name must not count as a duplicate of
        // itself.
        QTest::newRow("own code") << true << "A01" << "甲公司" << "保存成功!";
        // Typed in lower case while A01 is edited, it still clashes with the stored B02.
        QTest::newRow("another's code") << true << "b02" << "甲公司" << "单位编号重复!";
        QTest::newRow("blank name") << false << "C03" << " " << "单位名称不能为空!";
        QTest::newRow("existing name") << false << "C03" << "乙公司" << "单位名称重复!";
        QTest::newRow("another's name") << true << "A01" << "乙公司" << "单位名称重复!";
        QTest::newRow("new partner") << false << "C03" << "丙公司" << "保存成功!";
    }
    void checksRefuseWithTheirMessages()
    {
        QFETCH(bool, modify);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The id of A01 is kept for the modify rows; B02 serves only as the partner to clash with.
        const int first = addPartner(QStringLiteral("A01"), QStringLiteral("甲公司"), nodeA);
        addPartner(QStringLiteral("B02"), QStringLiteral("乙公司"), nodeA);
        // Joins all codes and names in id order, here "A01甲公司,B02乙公司", so an added, removed or
        // renamed partner changes the string.
        const QString before = session->value("select string_agg(ClientCode || ClientName, ',' order by ClientID) "
                                              "from ClientInfo").toString();
        MessageRecorder messages;
        TFrmBaseEditClient dialog;
        // An id of 0 opens the dialog for a new partner.
        dialog.setPartner(nodeA, modify ? first : 0);
        dialog.show();
        FormDriver::setText(&dialog, "EdtCode", code);
        FormDriver::setText(&dialog, "EdtName", name);
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        // The whole list is compared, so a second message after the expected one fails the row
        // too.
        QCOMPARE(messages.texts(), QStringList{message});
        const QString after = session->value("select string_agg(ClientCode || ClientName, ',' order by ClientID) "
                                             "from ClientInfo").toString();
        // The expected message also decides the rest: any text but the success one means nothing
        // was written and the dialog is still open.
        if (message != QStringLiteral("保存成功!")) {
            QCOMPARE(after, before);
            // the dialog keeps what was typed
            QVERIFY(dialog.isVisible());
            // Compared with the text exactly as typed: for " A01 " the blanks around it must still
            // be in the field.
            QCOMPARE(dialog.EdtCode->text(), code);
        } else {
            QVERIFY(!dialog.isVisible());
        }
        // A partner entered through the dialog gets null in both credit columns, unlike the 5000
        // and 30 of addPartner().
        if (message == QStringLiteral("保存成功!") && !modify) {
            QCOMPARE(count("select count(*) from ClientInfo where ClientCode = 'C03' and XyMoneys is null "
                           "and Chaoqi is null"), 1);
        }
    }

    // Esc with a partner typed in asks first; Yes saves it, No drops it.
    void escapeAsksBeforeDroppingThePartner()
    {
        // No must come first. init() does not run between the two passes, so an E05 saved by a Yes
        // pass would still be there when the No pass expects a count of 0.
        for (const int answer : {IDNO, IDYES}) {
            MessageRecorder messages;
            messages.answerNext(answer);
            TFrmBaseEditClient dialog;
            dialog.setPartner(nodeA, 0);
            dialog.show();
            FormDriver::setText(&dialog, "EdtCode", QStringLiteral("E05"));
            FormDriver::setText(&dialog, "EdtName", QStringLiteral("戊公司"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // Only the first message is compared, since the Yes pass goes on to save and may
            // report that as well. value(0) gives an empty string instead of asserting when
            // nothing was shown.
            QCOMPARE(messages.texts().value(0), QStringLiteral("数据已修改，是否保存？"));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(count("select count(*) from ClientInfo where ClientCode = 'E05'"), answer == IDYES ? 1 : 0);
        }
    }

    // Goes past the dialog with a plain insert, to show that the table itself refuses a code
    // differing only in letter case.
    void codesAreUniqueWithoutLetterCase()
    {
        addPartner(QStringLiteral("A01"), QStringLiteral("甲公司"), nodeA);
        QSqlQuery q(db());
        QVERIFY(!q.exec("insert into ClientInfo (ClientCode, ClientName) values ('a01', '别的公司')"));
        // 23505 is PostgreSQL's unique violation, so a refusal for another cause, such as a
        // missing column, does not pass.
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23505"));
    }

    void modifyKeepsCreditAndBlankKindIsOther()
    {
        const int id = addPartner(QStringLiteral("A01"), QStringLiteral("甲公司"), nodeA, 3);
        MessageRecorder messages;
        TFrmBaseEditClient dialog;
        dialog.setPartner(nodeA, id);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("往来基础信息修改"));
        QCOMPARE(dialog.CmbKind->currentText(), QStringLiteral("保养公司"));
        // Index -1 leaves the box without a choice, which is expected to be stored as kind -1 and
        // not as the former 3.
        dialog.CmbKind->setCurrentIndex(-1);
        FormDriver::setText(&dialog, "EdtTel", QStringLiteral("0571-1234"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        // Joined with ||, so a null in one of the fields makes the whole result null and fails the
        // comparison. No where clause is needed while A01 is the only partner.
        QCOMPARE(session->value("select LeixingFlag || '/' || XyMoneys || '/' || Chaoqi::integer || '/' || TelePhone "
                                "from ClientInfo").toString(),
                 QStringLiteral("-1/5000/30/0571-1234"));
        // Kinds 9 and 6 are expected to show as 其他, like the -1 stored above, and only kind 5 has
        // a name of its own here.
        addPartner(QStringLiteral("B02"), QStringLiteral("乙公司"), nodeA, 9);
        addPartner(QStringLiteral("C03"), QStringLiteral("丙公司"), nodeA, 6);
        addPartner(QStringLiteral("D04"), QStringLiteral("丁公司"), nodeA, 5);

        auto form = openList();
        selectNode(form.get(), nodeA);
        QCOMPARE(column(form->DBGrid1, "LeixingFlagName"),
                 (QStringList{QStringLiteral("其他"), QStringLiteral("其他"), QStringLiteral("其他"),
                              QStringLiteral("车管所")}));
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：4"));
        QCOMPARE(form->LblNode->text(), QStringLiteral("当前目录：供应商类"));
        QCOMPARE(form->DBGrid1->layoutKey(), QStringLiteral("DBGrid1_kh"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("客户信息表"));
        QVERIFY(form->BtnImport->isEnabled() && form->NImport->isEnabled());
    }

    void listActsOnlyOnASelectedNode()
    {
        // The child sits below nodeA and holds the only partner, which gives the delete checks a
        // node with sub-nodes, one with partners and, in nodeB, an empty one.
        const int child = session->value(QStringLiteral("select TypeInsProc('子类', %1)").arg(nodeA)).toInt();
        addPartner(QStringLiteral("A01"), QStringLiteral("甲公司"), child);
        QList<QList<int>> edits;
        MessageRecorder messages;
        auto form = openList(&edits);
        QVERIFY(FindCatalogItem(form->TreeView1, child));
        // 新增 without a chosen folder says so; the mark without a list says nothing
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先在左侧选择目录！")});
        messages.clear();
        form->NMarkClick();
        // The refused click must not have reached the editor either.
        QVERIFY(edits.isEmpty());
        QVERIFY(messages.texts().isEmpty());

        // a parent lists only its own partners
        selectNode(form.get(), nodeA);
        // The partner in the child node must not show up under its parent.
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        form->NMarkClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择需要更换类别的客户！")});
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        // Exactly one call, for the selected node and with id 0 for a new partner.
        QCOMPARE(edits, (QList<QList<int>>{{nodeA, 0}}));

        // a node with sub-nodes, then one with partners, then an empty one
        messages.clear();
        form->NDeleteNodeClick();
        selectNode(form.get(), child);
        form->NDeleteNodeClick();
        selectNode(form.get(), nodeB);
        form->NDeleteNodeClick();
        // Each attempt asks first, and with no answer queued the deletion goes ahead. nodeA and
        // the child are then refused, while nodeB is deleted without a further message, hence five
        // texts for three attempts.
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("删除是彻底删除，是否确认删除吗？"),
                              QStringLiteral("有下属目录,请先删除下属目录,才能删除!"),
                              QStringLiteral("删除是彻底删除，是否确认删除吗？"),
                              QStringLiteral("本目录下面有客户数据，不能删除！"),
                              QStringLiteral("删除是彻底删除，是否确认删除吗？")}));
        // Index 3 is the refusal for the child node, after two questions and the refusal for
        // nodeA.
        QCOMPARE(messages.messages().at(3).title, QStringLiteral("系统提示"));
        // Of the three nodes nodeA, nodeB and the child, only nodeB is gone.
        QCOMPARE(count("select count(*) from TYClient"), 2);
        QVERIFY(!FindCatalogItem(form->TreeView1, nodeB));
    }

    void nodesAreMadeAndRenamedInPlace()
    {
        MessageRecorder messages;
        auto form = openList();
        selectNode(form.get(), nodeA);
        form->NNewChildClick();
        // The click does not return the new id, so the highest TypeID is taken as the node just
        // made.
        const int made = count("select max(TypeID) from TYClient");
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, made);
        QVERIFY(item && item->parent() == FindCatalogItem(form->TreeView1, nodeA));
        QCOMPARE(item->text(0), QStringLiteral("新增子目录"));
        // stored under the one name the procedure is given, until the user names it
        QCOMPARE(session->value(QStringLiteral("select TypeName from TYClient where TypeID = %1").arg(made)).toString(),
                 QStringLiteral("新增目录"));
        // The path ends with the parent's id and the node's own: for ids 7 and 9 that is ",7,9,".
        QVERIFY(session->value(QStringLiteral("select Paths from TYClient where TypeID = %1").arg(made)).toString()
                    .endsWith(QStringLiteral(",%1,%2,").arg(nodeA).arg(made)));
        // an open folder while selected, a closed one otherwise
        const QIcon icon = item->icon(0);
        QVERIFY(!icon.isNull());
        // The two states are compared as images, because one QIcon holds both pictures.
        QVERIFY(icon.pixmap(16, QIcon::Selected).toImage() != icon.pixmap(16, QIcon::Normal).toImage());
        // Stands for the user's in-place edit; the new name has to reach the table without a
        // further click.
        item->setText(0, QStringLiteral("华南"));
        QCOMPARE(session->value(QStringLiteral("select TypeName from TYClient where TypeID = %1").arg(made)).toString(),
                 QStringLiteral("华南"));
        // a sibling of the selected child is a "新增目录"
        form->NNewNodeClick();
        const int sibling = count("select max(TypeID) from TYClient");
        QTreeWidgetItem* next = FindCatalogItem(form->TreeView1, sibling);
        // nodeA as parent shows that the child made above had become the current node; a sibling
        // of nodeA would sit one level higher.
        QVERIFY(next && next->parent() == FindCatalogItem(form->TreeView1, nodeA));
        QCOMPARE(next->text(0), QStringLiteral("新增目录"));
        QVERIFY(messages.texts().isEmpty());
    }

    void movesAreWholeOrNothing()
    {
        for (const char* code : {"M1", "M2", "M3"})
            addPartner(QLatin1String(code), QStringLiteral("公司") + QLatin1String(code), nodeA);
        // Only M2 is refused, the middle one of three, so a move that commits partner by partner
        // could leave some of the others in the new node.
        exec("create function refuse_move() returns trigger language plpgsql as "
             "$$ begin if new.ClientCode = 'M2' then raise exception 'no move'; end if; return new; end $$");
        exec("create trigger refuse_move before update on ClientInfo for each row execute function refuse_move()");
        MessageRecorder messages;
        auto form = openList();
        selectNode(form.get(), nodeA);
        form->DBGrid1->selectAll();
        form->NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("你选中客户为: M1,M2,M3,公司M1,公司M2,公司M3, 请选择对应类别"));
        selectNode(form.get(), nodeB);
        messages.clear();
        form->NMoveClick();
        // The trigger and then its function are dropped before the comparisons, since a failing
        // QCOMPARE returns at once and would leave them in place for later tests.
        exec("drop trigger refuse_move on ClientInfo");
        exec("drop function refuse_move()");
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确认将: M1,M2,M3,公司M1,公司M2,公司M3, 等客户移到门店类吗?"),
                                                QStringLiteral("类别更换失败!")}));
        QCOMPARE(messages.last().title, QStringLiteral("错误"));
        // All three are still in nodeA.
        QCOMPARE(count(QStringLiteral("select count(*) from ClientInfo where TypeID = %1").arg(nodeA)), 3);

        messages.clear();
        // No new marking is needed: the mark outlives the failed move and nodeB is still selected.
        form->NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("类别更换成功"));
        QCOMPARE(count(QStringLiteral("select count(*) from ClientInfo where TypeID = %1").arg(nodeB)), 3);
        // The grid shows the target node's partners without the node being selected again.
        QCOMPARE(column(form->DBGrid1, "ClientCode"),
                 (QStringList{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")}));
        // the mark is gone: a further move does nothing
        selectNode(form.get(), nodeA);
        messages.clear();
        form->NMoveClick();
        QVERIFY(messages.texts().isEmpty());

        // a single partner's mark stays after its move
        selectNode(form.get(), nodeB);
        // Clears the multiple selection so that only the current row counts; row 1 is M2, counting
        // from 0.
        form->DBGrid1->clearSelection();
        form->DBGrid1->setCurrentRow(1);
        form->NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("你选中客户为: M2公司M2 请选择对应类别."));
        selectNode(form.get(), nodeA);
        form->NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("类别更换成功"));
        QVERIFY(!form->mark().isEmpty());
        QCOMPARE(column(form->DBGrid1, "ClientCode"), QStringList{QStringLiteral("M2")});
    }

    void failedSaveKeepsTheDialogAndBrowsingStopsAtTheEnds()
    {
        addPartner(QStringLiteral("A01"), QStringLiteral("甲公司"), nodeA);
        addPartner(QStringLiteral("B02"), QStringLiteral("乙公司"), nodeA);
        QList<QList<int>> edits;
        auto form = openList(&edits);
        selectNode(form.get(), nodeA);
        MessageRecorder messages;
        TFrmBaseEditClient dialog;
        // Opens on the partner the list stands on, which the checks below expect to be A01, the
        // first row.
        dialog.setPartner(nodeA, form->currentKey().toInt());
        dialog.setBrowseList(form->DBGrid1);
        dialog.show();
        QVERIFY(dialog.BtnPrior->isVisible() && !dialog.BtnPrior->isEnabled());
        // The slot is called directly because a click on a disabled button would not reach it. It
        // has to report the end of the list itself and keep the current partner.
        dialog.BtnPriorClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到第一条记录!"));
        QCOMPARE(dialog.EdtCode->text(), QStringLiteral("A01"));
        QVERIFY(FormDriver::click(&dialog, "BtnNext"));
        QCOMPARE(dialog.EdtCode->text(), QStringLiteral("B02"));
        QVERIFY(!dialog.BtnNext->isEnabled());
        dialog.BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(dialog.EdtCode->text(), QStringLiteral("B02"));

        // Emptied so that the log count at the end covers this dialog only.
        exec("delete from z_sys_log");
        exec("create function refuse_save() returns trigger language plpgsql as "
             "$$ begin raise exception 'disk full'; end $$");
        // Refuses each update of a partner; the dialog stands on B02 after browsing, so saving
        // runs into it.
        exec("create trigger refuse_save before update on ClientInfo for each row execute function refuse_save()");
        messages.clear();
        FormDriver::setText(&dialog, "EdtName", QStringLiteral("乙公司新名"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        // Dropped before the checks, so that a failed comparison does not leave the table refusing
        // updates.
        exec("drop trigger refuse_save on ClientInfo");
        exec("drop function refuse_save()");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存失败,请重新操作!")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtName->text(), QStringLiteral("乙公司新名"));
        // The typed name is still in the dialog while the table holds the old one.
        QCOMPARE(session->value("select ClientName from ClientInfo where ClientCode = 'B02'").toString(),
                 QStringLiteral("乙公司"));
        dialog.close();
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '往来单位基础信息' "
                       "and c_remarks = '退出往来单位基础信息'"), 1);
    }

    void partnersInUseAreNotDeleted()
    {
        const int used = addPartner(QStringLiteral("A01"), QStringLiteral("甲公司"), nodeA);
        addPartner(QStringLiteral("B02"), QStringLiteral("乙公司"), nodeA);
        // One booking row is enough to put A01 in use; B02 has none and can be deleted.
        exec(QStringLiteral("insert into ClientYewu (ClientID, DataType, YwMoney) values (%1, '期初', 5)").arg(used));
        MessageRecorder messages;
        auto form = openList();
        selectNode(form.get(), nodeA);
        form->DBGrid1->setCurrentRow(0);
        messages.answerNext(IDYES);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(messages.last().text, QStringLiteral("该往来单位已有单据或往来帐记录，不能删除！"));
        form->DBGrid1->setCurrentRow(1);
        // Answering No must leave B02 in place, so both partners are still counted.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(count("select count(*) from ClientInfo"), 2);
        form->DBGrid1->setCurrentRow(1);
        // No answer is queued this time and the deletion goes through, as with the nodes above.
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(count("select count(*) from ClientInfo"), 1);
        QCOMPARE(form->DBGrid1->recordCount(), 1);
    }

    void entryAndExitAreLoggedUnderTheirTexts()
    {
        exec("delete from z_sys_log");
        // The form is made with plain new and deletes itself after closing; the QPointer turns
        // null when that happens.
        QPointer<TFrmBaseClient> form = new TFrmBaseClient;
        form->setOpenedFromOtherForm(true);
        form->show();
        form->requestClose();
        // Retries while events are processed, since the form need not be gone when requestClose()
        // returns.
        QTRY_VERIFY(form.isNull());
        // Entry and exit are logged under different menu names, so each is looked up with its own
        // pair of texts.
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '往来单位管理' and c_remarks = '进入往来单位管理'"), 1);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '供应商客户管理' and c_remarks = '退出供应商客户管理'"),
                 1);
    }
};

VELMORA_TEST_MAIN(TestPartners)
#include "tst_partners.moc"
