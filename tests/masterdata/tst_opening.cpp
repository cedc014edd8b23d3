/*
 * Runs the payables and receivables opening-balance forms against a live database session and
 * checks the result both in the grid and in the ClientYewu table. Showing a form creates missing
 * opening rows, picking a type in the tree fills the grid, and saving writes the edits back. The
 * helpers find tree nodes, columns and rows by id, field name or code, then change cells through
 * the model or through a real cell editor. The tests share one session and its data, so amounts
 * saved by one test are what a later one starts from.
 */
#include "masterdata/PartnerLedger.h"
#include "masterdata/UntPartnerOpening.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/EditableGrid.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {
// The kind decides which form lists the partner: 0 is listed by payables, 1 by receivables and -1
// by neither. The name is the code plus a suffix, so G02 becomes "G02 名称", the text the
// failed-save message is checked against.
int addOpeningPartner(QSqlDatabase db, const QString& code, int kind, int typeId)
{
    QSqlQuery q(db);
    // The returning clause makes the insert yield a row, so next() can step to the new ClientID. A
    // failed insert gives -1, which the id checks in initTestCase are there to catch.
    q.prepare("insert into ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) values (?, ?, ?, ?) "
              "returning ClientID");
    q.addBindValue(code);
    q.addBindValue(code + QStringLiteral(" 名称"));
    q.addBindValue(kind);
    q.addBindValue(typeId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

// Qt Test runs the private slots in declaration order, and these depend on it. The 500 stored by
// saveWritesTheChangedRowsOnly is expected again in failedSaveWritesNothingAndKeepsEdits. That
// test deletes G02's row, and the next form shown has to put it back before
// typedAmountsKeepTheirPlaces can find G02.
class TestOpeningBalances : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Row ids filled in by initTestCase; the tests put them into their queries and tree
    // selections.
    int typeA = 0, typeB = 0, supplier1 = 0, supplier2 = 0, customer = 0, unkinded = 0, otherSupplier = 0;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    int addType(const QString& name)
    {
        QSqlQuery q(db());
        q.prepare("select TypeInsProc(?, 0, ',0,')");
        q.addBindValue(name);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // Changing the current item is what makes the form load that type's partners. A failed QVERIFY
    // returns from this helper only, so the calling test continues, already marked as failed.
    void selectType(TFrmPartnerOpening* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }
    // Matches field names without regard to case and returns -1 when the grid has no such column,
    // which eachFormListsItsSide uses to check that an amount column is present.
    int column(TFrmPartnerOpening* form, const QString& field)
    {
        for (int c = 0; c < form->DBGrid1->gridModel()->columnCount(); ++c)
            if (form->DBGrid1->gridModel()->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // Writes straight to the model without opening an editor. Use typeInto when the editor's own
    // text, commit or refusal message matters.
    void edit(TFrmPartnerOpening* form, int row, const QString& field, const QVariant& v)
    {
        GridModel* m = form->DBGrid1->gridModel();
        QVERIFY(m->setData(m->index(row, column(form, field)), v));
    }

    int rowOf(TFrmPartnerOpening* form, const QString& code)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("ClientCode"))).toString() == code)
                return r;
        return -1;
    }
    // Opens a cell's editor and types into it; Enter commits unless `open`.
    // The text the editor started with.
    QString typeInto(TFrmPartnerOpening* form, int row, const QString& field, const QString& text, bool open = false)
    {
        const QModelIndex cell = form->DBGrid1->gridModel()->index(row, column(form, field));
        form->DBGrid1->setCurrentIndex(cell);
        form->DBGrid1->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(form->DBGrid1->indexWidget(cell));
        // The placeholder text makes a caller that compares the starting text fail with a readable
        // reason instead of crashing on a null editor.
        if (!editor)
            return QStringLiteral("(no editor)");
        // Must be read before setText replaces it, since this is how the displayed form of the
        // stored amount is checked.
        const QString start = editor->text();
        editor->setText(text);
        if (!open) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();  // the view commits Enter queued
        }
        return start;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QSqlQuery q(db());
        // The row counts and the bool_and check in the first test cover the whole table, so rows
        // left from elsewhere would break them.
        QVERIFY(q.exec("delete from ClientYewu"));
        QVERIFY(q.exec("delete from ClientInfo"));
        typeA = addType(QStringLiteral("供应商"));
        typeB = addType(QStringLiteral("其他"));
        // Type A mixes two suppliers, a customer and a partner of kind -1, so filtering by type
        // alone would list four rows. Type B holds one supplier, which makes a change of node
        // visible as a count of 1.
        supplier1 = addOpeningPartner(db(), QStringLiteral("G01"), 0, typeA);
        supplier2 = addOpeningPartner(db(), QStringLiteral("G02"), 0, typeA);
        otherSupplier = addOpeningPartner(db(), QStringLiteral("G03"), 0, typeB);
        customer = addOpeningPartner(db(), QStringLiteral("K01"), 1, typeA);
        unkinded = addOpeningPartner(db(), QStringLiteral("X01"), -1, typeA);
        QVERIFY(typeA > 0 && typeB > 0 && supplier1 > 0 && unkinded > 0);
    }
    void cleanupTestCase() { session.reset(); }

    void showingTwiceMakesOneRowEach()
    {
        // Two separate forms are shown, so the second meets the rows made by the first. Three
        // suppliers must still give 3 rows, not 6.
        for (int i = 0; i < 2; ++i) {
            auto form = std::make_unique<TFrmGysInit>();
            form->show();
            form->close();
        }
        QCOMPARE(value("select count(*) from ClientYewu where DataType = '期初'").toInt(), 3);
        QCOMPARE(value(QStringLiteral("select count(*) from ClientYewu where ClientID = %1").arg(supplier1)).toInt(), 1);
        auto receivables = std::make_unique<TFrmKehuInit>();
        receivables->show();
        // K01 adds the fourth row; X01 with kind -1 must get none from either form.
        QCOMPARE(value("select count(*) from ClientYewu where DataType = '期初'").toInt(), 4);
        QCOMPARE(value(QStringLiteral("select count(*) from ClientYewu where ClientID = %1").arg(unkinded)).toInt(), 0);
        QVERIFY(value("select bool_and(YwDate = '2016-01-01' and YwMoney = 0 and SkMoney = 0) from ClientYewu")
                    .toBool());
        QCOMPARE(value("select count(*) from z_sys_log where c_remarks = '进入应收期初'").toInt(), 1);
    }

    void eachFormListsItsSide()
    {
        TFrmGysInit payables;
        payables.show();
        selectType(&payables, typeA);
        QCOMPARE(payables.DBGrid1->recordCount(), 2);  // neither the customer nor kind -1
        QVERIFY(column(&payables, "YwMoney") >= 0);
        QCOMPARE(payables.DBGrid1->gridModel()->titleOfColumn(column(&payables, "YwMoney")), QStringLiteral("期初金额"));
        QCOMPARE(payables.DBGrid1->exportTitle(), QStringLiteral("应付期初表"));
        TFrmKehuInit receivables;
        receivables.show();
        selectType(&receivables, typeA);
        QCOMPARE(receivables.DBGrid1->recordCount(), 1);
        QVERIFY(column(&receivables, "SkMoney") >= 0);
        QCOMPARE(receivables.DBGrid1->gridModel()->value(0, receivables.DBGrid1->gridModel()->fieldIndex("ClientCode"))
                     .toString(),
                 QStringLiteral("K01"));
    }

    void saveWritesTheChangedRowsOnly()
    {
        QSqlQuery q(db());
        // Marks the row that is not edited, so its note can be checked after the save.
        QVERIFY(q.exec(QStringLiteral("update ClientYewu set Note = 'before' where ClientID = %1").arg(supplier2)));
        TFrmGysInit form;
        MessageRecorder messages;
        form.show();
        selectType(&form, typeA);
        edit(&form, 0, "YwMoney", "500");
        // The quote and the percent sign must reach the table unchanged, which they would not if
        // the text were pasted into the SQL unescaped.
        edit(&form, 0, "Note", "O'Brien 50%");
        FormDriver::click(&form, "BtnSave");
        QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(value(QStringLiteral("select YwMoney::text || '|' || Note from ClientYewu where ClientID = %1")
                           .arg(supplier1))
                     .toString(),
                 QStringLiteral("500.0000|O'Brien 50%"));
        QCOMPARE(value(QStringLiteral("select Note from ClientYewu where ClientID = %1").arg(supplier2)).toString(),
                 QStringLiteral("before"));
        // With no other entries for G01, its ledger balance equals the opening amount just saved.
        QCOMPARE(PartnerLedger::balance(db(), supplier1).toString(), QStringLiteral("500.0000"));
        QVERIFY(!form.DBGrid1->editableModel()->hasChanges());
        // a text that is no amount is refused in the cell
        GridModel* m = form.DBGrid1->gridModel();
        QVERIFY(!m->setData(m->index(1, column(&form, "YwMoney")), "abc"));
    }

    void anotherNodeDropsUnsavedEdits()
    {
        TFrmGysInit form;
        MessageRecorder messages;
        form.show();
        selectType(&form, typeA);
        edit(&form, 1, "YwMoney", "77");
        QVERIFY(form.DBGrid1->editableModel()->hasChanges());
        selectType(&form, typeB);
        QVERIFY(!form.DBGrid1->editableModel()->hasChanges());
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        // The save comes after the edit was dropped, so G02 must still hold 0 and not 77.
        FormDriver::click(&form, "BtnSave");
        QCOMPARE(value(QStringLiteral("select YwMoney from ClientYewu where ClientID = %1").arg(supplier2)).toDouble(),
                 0.0);
    }

    // a row that vanished meanwhile (with its partner) fails the whole save,
    // naming the partner; the edits stay
    void failedSaveWritesNothingAndKeepsEdits()
    {
        TFrmGysInit form;
        MessageRecorder messages;
        form.show();
        selectType(&form, typeA);
        edit(&form, 0, "YwMoney", "11");
        edit(&form, 1, "YwMoney", "22");
        QSqlQuery q(db());
        // The row is removed after the grid has loaded it, so the form still holds an edit for a
        // row the table no longer has.
        QVERIFY(q.exec(QStringLiteral("delete from ClientYewu where ClientID = %1").arg(supplier2)));
        FormDriver::click(&form, "BtnSave");
        QCOMPARE(messages.last().text, QStringLiteral("往来单位“G02 名称”已被删除，不能保存！请重新查询后再修改。"));
        // The 500 comes from the earlier save. Finding 11 here would mean the first row was
        // written although the second one failed.
        QCOMPARE(value(QStringLiteral("select YwMoney::text from ClientYewu where ClientID = %1").arg(supplier1))
                     .toString(),
                 QStringLiteral("500.0000"));
        QCOMPARE(form.DBGrid1->editableModel()->changes().size(), 2);
    }

    // A database error of "保存" is one box with the database's message, and
    // a list that cannot be read is an empty grid without a message.
    void databaseErrorsShownOnce()
    {
        QSqlQuery q(db());
        QVERIFY(q.exec("create function refuse_opening() returns trigger language plpgsql as "
                       "$$ begin raise exception 'opening refused by the server'; end $$"));
        // Fires on updates only, so it stops the save's write and leaves inserts of opening rows
        // alone.
        QVERIFY(q.exec("create trigger refuse_opening before update on ClientYewu "
                       "for each row execute function refuse_opening()"));
        TFrmGysInit form;
        MessageRecorder messages;
        form.show();
        selectType(&form, typeA);
        edit(&form, 0, "YwMoney", "9");
        FormDriver::click(&form, "BtnSave");
        // Dropped before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the trigger would then block saves in later tests.
        QVERIFY(q.exec("drop trigger refuse_opening on ClientYewu"));
        QVERIFY(q.exec("drop function refuse_opening()"));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("opening refused by the server")));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QCOMPARE(form.DBGrid1->editableModel()->changes().size(), 1);

        messages.clear();
        QVERIFY(q.exec("alter table ClientYewu rename to ClientYewuAway"));
        selectType(&form, typeB);
        // Renamed back before the checks for the same reason. Type B does have a supplier, so the
        // 0 records below come from the failed read.
        QVERIFY(q.exec("alter table ClientYewuAway rename to ClientYewu"));
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(form.DBGrid1->recordCount(), 0);
    }

    // Typed in the amount's editor: every stored place shown, four places
    // written, what is no number refused with a message naming the column;
    // a refused amount still in its editor stops "保存".
    void typedAmountsKeepTheirPlaces()
    {
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("update ClientYewu set YwMoney = 1.2345 where ClientID = %1").arg(supplier1)));
        TFrmGysInit form;
        MessageRecorder messages;
        form.show();
        selectType(&form, typeA);
        const int g1 = rowOf(&form, QStringLiteral("G01")), g2 = rowOf(&form, QStringLiteral("G02"));
        QVERIFY(g1 >= 0 && g2 >= 0);
        const QString amounts = QStringLiteral("select string_agg(YwMoney::text, '|' order by ClientID) from ClientYewu "
                                               "where ClientID in (%1, %2)")
                                    .arg(supplier1)
                                    .arg(supplier2);

        // The editor must show 1.2345 with no place cut off. The typed 500.12345 has five places
        // and is stored rounded as 500.1235; cutting it off would give 500.1234.
        QCOMPARE(typeInto(&form, g1, "YwMoney", "500.12345"), QStringLiteral("1.2345"));
        typeInto(&form, g2, "YwMoney", "abc");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("期初金额输入错误，请输入数字！")});
        // Only G01's amount counts as a change; the refused "abc" leaves G02 untouched.
        QCOMPARE(form.DBGrid1->editableModel()->changes().size(), 1);
        // Left open without Enter, so the save itself has to commit the editor's text. The amount
        // is the largest one accepted.
        typeInto(&form, g2, "YwMoney", "99999999999999.9999", true);
        FormDriver::click(&form, "BtnSave");
        QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(value(amounts).toString(), QStringLiteral("500.1235|99999999999999.9999"));

        messages.clear();
        // Just above the limit and still in its editor. The exact match on the message list also
        // proves that no success message followed, and the table keeps both earlier amounts.
        typeInto(&form, g1, "YwMoney", "100000000000000", true);
        FormDriver::click(&form, "BtnSave");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("期初金额不能大于99999999999999.9999！")});
        QCOMPARE(value(amounts).toString(), QStringLiteral("500.1235|99999999999999.9999"));
    }
};

#include "tst_opening.moc"
VELMORA_TEST_MAIN(TestOpeningBalances)
