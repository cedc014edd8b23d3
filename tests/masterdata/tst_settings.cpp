/*
 * Exercises the settings screens (company record, text prompt, parameter grid and data dictionary)
 * together with the filter and dictionary functions beneath them. Most tests prepare rows with
 * exec(), drive a form through its buttons, then compare the recorded messages and the rows read
 * back with value(). All of them share one logged-in session and its database, so rows changed by
 * one test are seen by the next. Log entries are counted after the form is closed, because leaving
 * a screen is logged too.
 */
#include "core/QueryServices.h"
#include "core/SqlFilters.h"
#include "masterdata/DictionaryService.h"
#include "masterdata/UntBJSZ.h"
#include "masterdata/UntCONSet.h"
#include "masterdata/UntSys.h"
#include "platform/spreadsheet/XlsxReader.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ColumnLimits.h"
#include "widgets/EditableGrid.h"
#include "widgets/InputText.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

class TestSettingsForms : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns from this helper only: a failed statement marks the test as failed, but the
    // calling test goes on to its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    QVariant value(const QString& sql) { return session->value(sql); }

    // Ids come in the order of the grid's rows, after any filter, so comparing lists checks the
    // order as well as the membership.
    static QList<int> gridIds(TFrm_CONSet* form)
    {
        QList<int> ids;
        GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            ids << m->value(r, m->fieldIndex("SysID")).toInt();
        return ids;
    }
    // Looks the row up by id each time, since a reload or filter can move it. An id not shown
    // gives -1, from which index() makes an invalid index.
    static int rowOf(TFrm_CONSet* form, int sysId)
    {
        GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex("SysID")).toInt() == sysId)
                return r;
        return -1;
    }
    static QStringList listTexts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase()
    {
        // dictionaryForm installs a provider that refers to its own locals. If that test stops
        // early at a failed check, this is where the provider is dropped.
        SetInputTextProvider({});
        session.reset();
    }

    void companyRecord()
    {
        MessageRecorder rec;
        auto* form = new TFrmsys;
        // Qt deletes the form once it closes, so it has to live on the heap and is not touched
        // after the confirming click.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QCOMPARE(BoxWidth(form->edit("YBnum")), 6);
        // Outer blanks are trimmed on saving, while the apostrophe must reach the table unharmed.
        form->edit("COMname")->setText(QStringLiteral("  O'Brien 雕塑 "));
        form->edit("tel")->setText(QStringLiteral("010-1"));
        QVERIFY(FormDriver::click(form, "BtnOK"));
        QCOMPARE(rec.texts(), QStringList{"设置成功!"});
        QCOMPARE(value("select COMname from sysinfo where userID = 9999").toString(), QStringLiteral("O'Brien 雕塑"));
        QCOMPARE(value("select tel from sysinfo where userID = 9999").toString(), QStringLiteral("010-1"));

        // the form shows what is stored; without row 9999 nothing is written
        TFrmsys again;
        QCOMPARE(again.edit("COMname")->text(), QStringLiteral("O'Brien 雕塑"));
        // The second form has already loaded its values, so its save meets a row that has vanished
        // in the meantime.
        exec("delete from sysinfo where userID = 9999");
        rec.clear();
        again.show();
        QVERIFY(FormDriver::click(&again, "BtnOK"));
        QCOMPARE(rec.texts(), QStringList{"设置失败!"});
        QVERIFY(again.isVisible());
        // Zero rows shows that the failed save did not fall back to inserting a new record.
        QCOMPARE(value("select count(*) from sysinfo").toInt(), 0);
        // Puts the row back for the tests that follow; the name and telephone saved above are not
        // restored.
        exec("insert into sysinfo (userID) values (9999)");
    }

    void inputText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("empty") << "" << false;
        // Blanks decide only whether there is any content. Accepted text keeps them, so two
        // blanks, a and two blanks come back unchanged.
        QTest::newRow("kept as typed") << "  a  " << true;
    }
    void inputText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        MessageRecorder rec;
        TFrmInsert form;
        form.setup(QStringLiteral("工作岗位"), QStringLiteral("新增提示：请输入数据内容..."), {});
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("工作岗位"));
        QCOMPARE(form.LabCaption->text(), QStringLiteral("工作岗位"));
        QVERIFY(FormDriver::setText(&form, "EdtText", typed));
        QVERIFY(FormDriver::click(&form, "BtnOK"));
        QCOMPARE(form.isVisible(), !accepted);
        // result() gives the entered text here, not a dialog code, and it stays empty after a
        // refusal.
        QCOMPARE(form.result(), accepted ? typed : QString());
        QCOMPARE(rec.texts(), accepted ? QStringList{} : QStringList{"请输入内容后保存！"});
        if (!accepted)
            QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
    }

    void containsPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << "打印" << "%打印%";
        // The typed 5%_a has to match literally, so each wildcard gets a backslash and the pattern
        // reads %5\%\_a%. The literals here double every backslash for C++.
        QTest::newRow("wildcards") << "5%_a" << "%5\\%\\_a%";
        // The escape character must itself be escaped, or it would swallow the meaning of the
        // character after it.
        QTest::newRow("escape char") << "a\\b" << "%a\\\\b%";
    }
    void containsPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(ContainsPattern(typed), pattern);
        // A filter of blanks gives no condition at all, instead of a pattern that looks for
        // blanks.
        QVERIFY(ContainsCondition({"Name"}, "   ").isEmpty());
    }

    void parameterFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("name or note") << "打印" << QList<int>{901, 902};
        // Taken as a wildcard, % would match every named test row; taken literally it finds only
        // 903, whose name holds 50%.
        QTest::newRow("percent literal") << "%" << QList<int>{903};
        QTest::newRow("underscore literal") << "_" << QList<int>{904};
        QTest::newRow("apostrophe") << "'" << QList<int>{905};
        // Lower case xyzz finds XYZZ, so the search ignores the case of Latin letters.
        QTest::newRow("latin case") << "xyzz" << QList<int>{906};
    }
    void parameterFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        // Runs before each data row, as the fixed ids 901 to 907 would collide with those of the
        // previous run.
        exec("delete from Sysbase where SysID >= 900");
        // 901 matches by its name and 902 by its note. The note of 907 contains every searched
        // text, so it would turn up in each case if rows without a name were let in.
        exec("insert into Sysbase (SysID, Name, ValueInt, Note) values "
             "(901, '打印份数测试', 0, 'z'), (902, '某某', 0, '打印后测试'), (903, '百分之50% 测', 0, 'z'),"
             "(904, 'a_b 测', 0, 'z'), (905, 'O''Neil 测', 0, 'z'), (906, 'XYZZ 测', 0, 'z'),"
             "(907, null, 0, '打印 % _ '' xyzz')");
        session->dm().RightExport = true;
        auto* form = new TFrm_CONSet;
        form->show();
        QVERIFY(gridIds(form).contains(12));
        QVERIFY(!gridIds(form).contains(907));  // no name: never shown
        FormDriver::setText(form, "EdtFilter", filter);
        QList<int> shown;
        // Only ids from 900 up are compared, so other parameters that happen to match the filter
        // do not disturb the result.
        for (int id : gridIds(form))
            if (id >= 900)
                shown << id;
        QCOMPARE(shown, ids);
        form->close();
    }

    void parameterEditAndSave()
    {
        exec("update Sysbase set ValueInt = 7 where SysID = 12");
        // Empties the log so that the counts at the end cover this form alone.
        exec("delete from z_sys_log");
        MessageRecorder rec;
        auto* form = new TFrm_CONSet;
        form->show();
        EditableGridModel* m = form->DBGrid1->editableModel();
        const int row = rowOf(form, 12);
        // Column 2 holds the value and can be edited; column 1 is read-only, and setData refuses
        // it as well as the flags.
        const QModelIndex valueCell = m->index(row, 2);
        QVERIFY(m->flags(valueCell) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(row, 1)) & Qt::ItemIsEditable));
        QVERIFY(!m->setData(valueCell, "abc"));
        QVERIFY(!m->setData(m->index(row, 1), "名"));
        // Refused input must not leave a pending change behind, or a later save would try to write
        // it.
        QVERIFY(!m->hasChanges());

        // refresh drops an unsaved value; so does a filter change
        QVERIFY(m->setData(valueCell, " 9 "));
        // Blanks around a number are dropped when it is set, so the cell holds 9.
        QCOMPARE(m->data(valueCell).toString(), QStringLiteral("9"));
        QVERIFY(FormDriver::click(form, "BtnRefresh"));
        QVERIFY(!m->hasChanges());
        // The grid is back at the stored 7, and the row is looked up again because the refresh
        // reloaded the list.
        QCOMPARE(m->data(m->index(rowOf(form, 12), 2)).toInt(), 7);
        QCOMPARE(value("select ValueInt from Sysbase where SysID = 12").toInt(), 7);

        // two values saved together
        QVERIFY(m->setData(m->index(rowOf(form, 12), 2), 30));
        QVERIFY(m->setData(m->index(rowOf(form, 13), 2), 15));
        QCOMPARE(m->changes().size(), 2);
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"保存成功！"});
        QVERIFY(!m->hasChanges());
        QCOMPARE(value("select ValueInt from Sysbase where SysID = 13").toInt(), 15);
        // The saved 30 is checked through GetSysParam after a new login, as a user starting a
        // session would get it.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QCOMPARE(GetSysParam(12), 30);

        // a row gone meanwhile fails the whole save and the edits stay
        rec.clear();
        QVERIFY(m->setData(m->index(rowOf(form, 12), 2), 31));
        QVERIFY(m->setData(m->index(rowOf(form, 14), 2), 99));
        // Row 14 goes away behind the form's back while edits to 12 and 14 are pending. The update
        // of 14 then finds nothing, and 12 must keep its 30 instead of taking 31.
        exec("delete from Sysbase where SysID = 14");
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"保存失败！"});
        QCOMPARE(value("select ValueInt from Sysbase where SysID = 12").toInt(), 30);
        QCOMPARE(m->changes().size(), 2);
        // editing back to the stored value is no change at all
        QVERIFY(m->setData(m->index(rowOf(form, 12), 2), 30));
        // Changes are measured against the stored value: 12 is back at 30 and drops out, which
        // leaves only the edit of the deleted row 14.
        QCOMPARE(m->changes().size(), 1);
        // typed in the value's editor: what is no whole number is refused,
        // naming the column, and stops the save
        rec.clear();
        const QModelIndex typed = m->index(rowOf(form, 12), 2);
        // Opens the real cell editor instead of calling setData, because the text under test is
        // still in the editor when the save button is clicked.
        form->DBGrid1->setCurrentIndex(typed);
        form->DBGrid1->edit(typed);
        auto* editor = qobject_cast<QLineEdit*>(form->DBGrid1->indexWidget(typed));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("30"));
        // 2.5 is a number but not a whole one. The save has to take in the open editor first, so
        // it stops with the message and the one older change stays pending.
        editor->setText(QStringLiteral("2.5"));
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"配置值须为整数！"});
        QCOMPARE(m->changes().size(), 1);
        // Leaving is logged on close, so this comes before the counts. The two entries stand under
        // different menu names, hence the two separate queries.
        form->close();
        QCOMPARE(value("select count(*) from z_sys_log where c_menu = '系统参数配置值' and c_remarks = '退出参数配置值'").toInt(), 1);
        QCOMPARE(value("select count(*) from z_sys_log where c_menu = '参数配置值' and c_remarks = '进入参数配置值'").toInt(), 1);
    }

    void parameterExport()
    {
        QTemporaryDir dir;
        // The right is set before each form is built, and the button is checked straight after
        // construction without showing the form.
        session->dm().RightExport = false;
        auto* noRight = new TFrm_CONSet;
        QVERIFY(!noRight->BtnExport->isEnabled());
        noRight->close();
        session->dm().RightExport = true;
        auto* form = new TFrm_CONSet;
        form->show();
        const QString path = dir.filePath("p.xlsx");
        // Answers with the path only for the expected title. Any other title gets an empty path,
        // and the workbook opened below would then be missing.
        form->setExportPathProvider([&](const QString& title) {
            return title == QStringLiteral("参数配置值表") ? path : QString();
        });
        QVERIFY(FormDriver::click(form, "BtnExport"));
        XlsxReader reader;
        QVERIFY(reader.open(path));
        QCOMPARE(reader.sheetNames(), QStringList{"参数配置值表"});
        form->close();
    }

    void dictionaryNumbers()
    {
        exec("delete from SBItemValue where ItemID = 20");
        int order = 0;
        QCOMPARE(Dictionary::add(db(), 20, "first", &order), Dictionary::Outcome::Done);
        QCOMPARE(order, 1);
        exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (20, 2, 'two'), (20, 5, 'five')");
        // The next number is the greatest plus one, so after 1, 2 and 5 it is 6; the gap at 3 and
        // 4 is not filled.
        QCOMPARE(Dictionary::add(db(), 20, "six", &order), Dictionary::Outcome::Done);
        QCOMPARE(order, 6);
        QCOMPARE(value("select ValueFlags from SBItemValue where ItemID = 20 and ValueOrder = 6").toInt(), 3);

        QCOMPARE(Dictionary::add(db(), 20, "Abc"), Dictionary::Outcome::Done);
        // Case is ignored when looking for duplicates, but a trailing blank counts: abc clashes
        // with Abc, which took number 7, while the text with a blank becomes number 8.
        QCOMPARE(Dictionary::add(db(), 20, "abc"), Dictionary::Outcome::Duplicate);
        QCOMPARE(Dictionary::add(db(), 20, "abc "), Dictionary::Outcome::Done);

        // removing the greatest entry hides it; its number is not given again
        QCOMPARE(Dictionary::remove(db(), 20, 8), Dictionary::Outcome::Done);
        // Numbers 1, 2, 5, 6 and 7 are left. Entry 8 is hidden but its row stays, which is why the
        // next text gets 9.
        QCOMPARE(Dictionary::entries(db(), 20).size(), 5);
        QCOMPARE(Dictionary::add(db(), 20, "next", &order), Dictionary::Outcome::Done);
        QCOMPARE(order, 9);
        // a removed text may be used again; combos leave removed entries out
        QCOMPARE(Dictionary::add(db(), 20, "abc "), Dictionary::Outcome::Done);
        DictComboBox combo;
        FillDictCombo(&combo, 20);
        // The five remaining entries plus numbers 9 and 10 make seven; the removed 8 must not be
        // offered.
        QCOMPARE(combo.count(), 7);
        for (int i = 0; i < combo.count(); ++i) {
            combo.setCurrentIndex(i);
            QVERIFY(ComboDictValue(&combo) != QVariant(8));
        }

        // a change keeps the number and applies the same test
        QCOMPARE(Dictionary::modify(db(), 20, 1, "FIVE"), Dictionary::Outcome::Duplicate);
        QCOMPARE(Dictionary::modify(db(), 20, 1, "第一"), Dictionary::Outcome::Done);
        QCOMPARE(value("select SBValues from SBItemValue where ItemID = 20 and ValueOrder = 1").toString(),
                 QStringLiteral("第一"));
        // A removed entry cannot be changed, although its row is still in the table.
        QCOMPARE(Dictionary::modify(db(), 20, 8, "x"), Dictionary::Outcome::Missing);
    }

    void dictionaryForm()
    {
        exec("delete from SBItemValue where ItemID = 21");
        exec("delete from z_sys_log");
        exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (21, 1, 'abc')");
        MessageRecorder rec;
        QStringList asked;
        QString answer;
        // Takes the place of the input prompt: it notes the caption and hint it was given and
        // returns whatever answer holds at that moment, so each step sets answer before its click.
        SetInputTextProvider([&](const QString& caption, const QString& hint, const QString&) {
            asked << caption + u'|' + hint;
            return answer;
        });
        auto* form = new TFrm_BJSZ;
        form->show();
        QVERIFY(form->TreeView1->topLevelItemCount() >= 41);
        // no list selected: nothing is asked
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        QVERIFY(asked.isEmpty());

        QTreeWidgetItem* list21 = nullptr;
        for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i)
            if (form->TreeView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 21)
                list21 = form->TreeView1->topLevelItem(i);
        QVERIFY(list21);
        // Selecting the list is enough to fill the box on the right; no further click is needed.
        list21->setSelected(true);
        QCOMPARE(listTexts(form->ListBox1), QStringList{"abc"});

        answer = "ABC";
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        QCOMPARE(asked, QStringList{"报销名称|新增提示：请输入数据内容..."});
        QCOMPARE(rec.texts(), QStringList{"数据重复，请重新输入!"});
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(rec.last().icon, MsgIcon::Error);
        answer = "押金";
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        QCOMPARE(listTexts(form->ListBox1), (QStringList{"abc", "押金"}));
        // An empty answer counts as a cancelled prompt, so nothing is added and the box keeps its
        // two entries.
        answer.clear();
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        QCOMPARE(form->ListBox1->count(), 2);

        form->ListBox1->setCurrentRow(0);
        answer = "差旅";
        QVERIFY(FormDriver::click(form, "BtnModify"));
        QCOMPARE(listTexts(form->ListBox1), (QStringList{"差旅", "押金"}));
        // The answer to the delete question has to be queued before the click, because the
        // question is asked while the click is being handled.
        rec.answerNext(IDYES);
        form->ListBox1->setCurrentRow(1);
        QVERIFY(FormDriver::click(form, "BtnDelete"));
        QCOMPARE(listTexts(form->ListBox1), QStringList{"差旅"});
        // One text is shown but two rows are stored, since deleting only hides an entry.
        QCOMPARE(value("select count(*) from SBItemValue where ItemID = 21").toInt(), 2);
        form->close();
        // The provider refers to asked and answer, which end with this test, so it must be removed
        // before returning.
        SetInputTextProvider({});
        QCOMPARE(value("select count(*) from z_sys_log where c_menu = '数据字典设置' and c_remarks = '退出数据字典设置'").toInt(), 1);
    }
};

VELMORA_TEST_MAIN(TestSettingsForms)
#include "tst_settings.moc"
