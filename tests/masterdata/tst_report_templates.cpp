/*
 * Checks the report template list: how template files become ReportSet rows, how heights are
 * edited, bounded and written, and what designing and previewing do with the current row. Template
 * files are written to a temporary program folder and to the user folder, a form is shown, which
 * registers them, and the results are read from the grid and the database. Designer and preview
 * are replaced by functions because both are modal. init() clears the table and both folders
 * together, since a file left behind would be registered again at the next showing.
 */
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "masterdata/ReportTemplates.h"
#include "masterdata/UntRepEdit.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/ReportDesigner.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Heights are in micrometres, so 93200 stands for 9.32 cm in ReportGao. The sample section
// supplies the number that preview() looks for in the rendered text.
QString repTemplate(int height)
{
    return QStringLiteral("<report width=\"100000\" height=\"%1\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\">"
                          "<band type=\"master\" height=\"10000\">"
                          "<field name=\"单号\" w=\"100000\" h=\"10000\" value=\"InOutNo\"/></band>"
                          "<sample><master><value name=\"InOutNo\">QC00000123</value></master></sample>"
                          "</report>")
        .arg(height);
}

// Needs an existing folder. A failed QVERIFY2 returns from here and marks the test failed, while
// the caller goes on. The file is closed when f goes out of scope, before the caller uses it.
void writeRepFile(const QString& path, int height = 93200)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(repTemplate(height).toUtf8());
}

// Reads the names in the order of the grid, so comparing the list checks the sorting too. Tests
// that don't care about the order sort both sides.
QStringList gridNames(TFrmRepEdit* form)
{
    QStringList names;
    const GridModel* m = form->DBGrid1->gridModel();
    for (int r = 0; r < m->recordCount(); ++r)
        names << m->value(r, m->fieldIndex(QStringLiteral("ReportName"))).toString();
    return names;
}

// Gives -1 for a name that isn't listed.
int gridRowOf(TFrmRepEdit* form, const QString& name)
{
    return int(gridNames(form).indexOf(name));
}

} // namespace

class TestReportTemplates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    // Plays the folder of templates shipped with the program. Being temporary, it keeps the tests
    // away from real program files.
    QTemporaryDir m_programFolder;

    QVariant value(const QString& sql) { return m_session->value(sql); }
    // Binds the values in order to the question marks in the statement.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(DM_data->db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // A missing row gives a text instead of a null value. Otherwise a check with isNull() for
    // "registered without a height" would also pass when the file wasn't registered at all.
    QVariant gaoOf(const QString& name)
    {
        QSqlQuery q(DM_data->db());
        q.prepare(QStringLiteral("select ReportGao from ReportSet where ReportName = ?"));
        q.addBindValue(name);
        if (!q.exec() || !q.next())
            return QStringLiteral("no row");
        return q.value(0);
    }
    QString userFile(const QString& name) { return QDir(ReportFolders::userFolder()).filePath(name); }
    QString programFile(const QString& name) { return QDir(m_programFolder.path()).filePath(name); }

    // A form with designer and preview replaced (both are modal).
    std::unique_ptr<TFrmRepEdit> openForm()
    {
        // The test owns the form, so it is destroyed at the end of the test even where close()
        // isn't called. The designer set here returns 0, which counts as no readable template, so
        // a click on "设计" writes nothing unless a test sets its own.
        auto form = std::make_unique<TFrmRepEdit>();
        form->setDesigner([](const QString&, QWidget*) { return 0; });
        form->setPreviewer([](const ReportEngine&, QWidget*) {});
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        QVERIFY2(m_session->database().isValid(), qPrintable(m_session->database().error()));
        QVERIFY(m_session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(m_programFolder.isValid());
        // Has to happen before a form is shown, as showing looks through the folders. The user
        // folder is created here because writeRepFile() doesn't make folders.
        ReportFolders::setProgramFolder(m_programFolder.path());
        QDir().mkpath(ReportFolders::userFolder());
    }
    void cleanupTestCase()
    {
        // The folder is set on ReportFolders and not on the session, so resetting the session
        // would not take it back.
        ReportFolders::setProgramFolder({});
        m_session.reset();
    }
    void init()
    {
        exec(QStringLiteral("delete from ReportSet"));
        // Removes the templates from both folders, as a copy in either is enough to bring a row
        // back. Other files stay; registering passes them over, as the text file in
        // showingRegistersNewFiles() shows.
        for (const QString& folder : {m_programFolder.path(), ReportFolders::userFolder()})
            for (const QString& f : QDir(folder).entryList({QStringLiteral("*.rmf")}, QDir::Files))
                QFile::remove(QDir(folder).filePath(f));
    }

    // Files of both folders without a row are registered with an empty
    // height; rows of deleted files stay; a file added later shows at the
    // next showing.
    void showingRegistersNewFiles()
    {
        writeRepFile(programFile(QStringLiteral("其他入库单.rmf")));
        writeRepFile(programFile(QStringLiteral("其他出库单.rmf")));
        writeRepFile(userFile(QStringLiteral("其他出库单.rmf"))); // a designed copy: one row
        writeRepFile(userFile(QStringLiteral("送货单.rmf")));
        writeRepFile(programFile(QStringLiteral("说明.txt")));
        exec(QStringLiteral("insert into ReportSet (ReportName, ReportGao, PxFlag) values ('已删除.rmf', 9.32, 1)"));
        exec(QStringLiteral("insert into ReportSet (ReportName, ReportGao) values ('其他入库单.rmf', 14)"));

        auto form = openForm();
        // Four template files carry three names, and the row without a file makes four. The text
        // file doesn't count. The row with PxFlag 1 is expected first, ahead of those that were
        // given none.
        QCOMPARE(gridNames(form.get()),
                 (QStringList{QStringLiteral("已删除.rmf"), QStringLiteral("其他出库单.rmf"),
                              QStringLiteral("其他入库单.rmf"), QStringLiteral("送货单.rmf")}));
        QCOMPARE(form->currentReportName(), QStringLiteral("已删除.rmf"));
        QCOMPARE(gaoOf(QStringLiteral("已删除.rmf")).toDouble(), 9.32);
        // A row that exists already keeps its height; registering only adds rows.
        QCOMPARE(gaoOf(QStringLiteral("其他入库单.rmf")).toDouble(), 14.0);
        QVERIFY(gaoOf(QStringLiteral("送货单.rmf")).isNull());
        form->close();

        writeRepFile(programFile(QStringLiteral("调拨单.rmf")));
        // The new form is opened before the assignment destroys the old one, which is closed by
        // then but still exists.
        form = openForm();
        const int row = gridRowOf(form.get(), QStringLiteral("调拨单.rmf"));
        QVERIFY(row >= 0);
        const GridModel* m = form->DBGrid1->gridModel();
        QVERIFY(m->value(row, m->fieldIndex(QStringLiteral("ReportGao"))).isNull());
        QCOMPARE(value(QStringLiteral("select count(*) from ReportSet")).toInt(), 5);
        // Returns the number of rows added. Showing the form has registered the new file, so a
        // second pass finds nothing.
        QCOMPARE(ReportTemplates::registerNew(DM_data->db()), 0);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("contains") << QStringLiteral("入库")
                                  << QStringList{QStringLiteral("其他入库单.rmf"), QStringLiteral("采购入库.rmf")};
        QTest::newRow("blanks trimmed") << QStringLiteral(" 调拨 ") << QStringList{QStringLiteral("调拨单.rmf")};
        QTest::newRow("letter case") << QStringLiteral("RMF") << QStringList{QStringLiteral("其他入库单.rmf"),
                                                                            QStringLiteral("调拨单.rmf"),
                                                                            QStringLiteral("采购入库.rmf")};
        // If the text went into a pattern unescaped, this row would list all three names. The
        // quote in the next row would break a statement put together from text.
        QTest::newRow("wildcard is text") << QStringLiteral("%") << QStringList{};
        QTest::newRow("quote is text") << QStringLiteral("'") << QStringList{};
        QTest::newRow("empty lists all") << QString() << QStringList{QStringLiteral("其他入库单.rmf"),
                                                                     QStringLiteral("调拨单.rmf"),
                                                                     QStringLiteral("采购入库.rmf")};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        for (const QString& n : {QStringLiteral("其他入库单.rmf"), QStringLiteral("调拨单.rmf"),
                                 QStringLiteral("采购入库.rmf")})
            writeRepFile(programFile(n));
        auto form = openForm();
        // Typing "x" first makes the next text a real change. For the row with the empty text,
        // setting an empty edit to empty would signal nothing, and the filter would not run.
        QVERIFY(FormDriver::setText(form.get(), QStringLiteral("EdtFilter"), QStringLiteral("x")));
        QVERIFY(FormDriver::setText(form.get(), QStringLiteral("EdtFilter"), text));
        QStringList shown = gridNames(form.get());
        shown.sort();
        names.sort();
        QCOMPARE(shown, names);
    }

    // With an empty list "设计" and "预览" do nothing.
    void emptyListDoesNothing()
    {
        auto form = openForm();
        int designed = 0, previewed = 0;
        // The comma operator counts the call and then returns a usable height, so a designer
        // called by mistake would look like a successful one.
        form->setDesigner([&](const QString&, QWidget*) { return ++designed, 93200; });
        form->setPreviewer([&](const ReportEngine&, QWidget*) { ++previewed; });
        MessageRecorder messages;
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDesign")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnPreview")));
        QCOMPARE(designed, 0);
        QCOMPARE(previewed, 0);
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(value(QStringLiteral("select count(*) from ReportSet")).toInt(), 0);
    }

    // A height edited in the list is written when the cursor leaves the row
    // (or the form closes); what is not a height is refused.
    void heightWrittenWhenLeavingTheRow()
    {
        // Showing the form registers a.rmf without a height, while b.rmf keeps the 7 inserted
        // below.
        writeRepFile(programFile(QStringLiteral("a.rmf")));
        writeRepFile(programFile(QStringLiteral("b.rmf")));
        exec(QStringLiteral("insert into ReportSet (ReportName, ReportGao) values ('b.rmf', 7)"));
        auto form = openForm();
        EditableGridModel* m = form->DBGrid1->editableModel();
        const int a = gridRowOf(form.get(), QStringLiteral("a.rmf"));
        const int b = gridRowOf(form.get(), QStringLiteral("b.rmf"));
        form->DBGrid1->setCurrentRow(a);
        const QModelIndex cell = m->index(a, 1);
        // Column 1 is the height and can be edited; column 0, the name, can't.
        QVERIFY(m->flags(cell) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(a, 0)) & Qt::ItemIsEditable));
        // Negative, not a number and too large: setData() refuses all three and the cell keeps its
        // value. The blanks around 12.5 are accepted.
        QVERIFY(!m->setData(cell, QStringLiteral("-1")));
        QVERIFY(!m->setData(cell, QStringLiteral("九")));
        QVERIFY(!m->setData(cell, QStringLiteral("1000000")));
        QVERIFY(m->setData(cell, QStringLiteral(" 12.5 ")));
        // The accepted value is in the model but not yet in the table; moving to row b writes it.
        QVERIFY(gaoOf(QStringLiteral("a.rmf")).isNull());
        form->DBGrid1->setCurrentRow(b);
        QCOMPARE(gaoOf(QStringLiteral("a.rmf")).toDouble(), 12.5);
        QVERIFY(!m->hasChanges());

        // typed in the cell's editor, then the cursor moves on
        form->DBGrid1->setCurrentIndex(m->index(b, 1));
        form->DBGrid1->edit(m->index(b, 1));
        // The open cell editor is a child of the grid. Its text hasn't been handed to the model,
        // so leaving the row has to commit the editor first and then write.
        auto* editor = form->DBGrid1->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("8.8"));
        form->DBGrid1->setCurrentRow(a);
        QCOMPARE(gaoOf(QStringLiteral("b.rmf")).toDouble(), 8.8);

        // a blank height is none; the edit still open is written on closing
        QVERIFY(m->setData(m->index(b, 1), QString()));
        form->close();
        QVERIFY(gaoOf(QStringLiteral("b.rmf")).isNull());
    }

    // The height's editor: an empty height opens empty; a height beyond what a
    // print can use is refused with a message naming the column as the cursor
    // leaves the row, and nothing is written; the greatest one is written
    // with its four places and opens with them.
    void heightEditorBounds()
    {
        writeRepFile(programFile(QStringLiteral("a.rmf")));
        writeRepFile(programFile(QStringLiteral("b.rmf")));
        auto form = openForm();
        MessageRecorder messages;
        EditableGridModel* m = form->DBGrid1->editableModel();
        const int a = gridRowOf(form.get(), QStringLiteral("a.rmf"));
        const int b = gridRowOf(form.get(), QStringLiteral("b.rmf"));
        // Opens the cell's editor, types the text and returns what the editor showed before.
        // indexWidget() asks for the editor of this very cell, so one left over from an earlier
        // call can't be mistaken for it. The typed text is not committed here; the caller does
        // that by moving on or closing.
        auto typeHeight = [&](int row, const QString& text) {
            const QModelIndex cell = m->index(row, 1);
            form->DBGrid1->setCurrentIndex(cell);
            form->DBGrid1->edit(cell);
            auto* editor = qobject_cast<QLineEdit*>(form->DBGrid1->indexWidget(cell));
            if (!editor)
                return QStringLiteral("(no editor)");
            const QString start = editor->text();
            editor->setText(text);
            return start;
        };
        // Read as text so that the decimal places are compared exactly and not through a double.
        const QString gaoText = QStringLiteral("select ReportGao::text from ReportSet where ReportName = 'b.rmf'");

        // One step beyond the limit: 214748.3648 cm are 2,147,483,648 µm, which no longer fits a
        // signed 32-bit integer, while 214748.3647 gives the largest one.
        QCOMPARE(typeHeight(a, QStringLiteral("214748.3648")), QString());
        form->DBGrid1->setCurrentRow(b);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("报表高度(厘米)不能大于214748.3647！")});
        QVERIFY(gaoOf(QStringLiteral("a.rmf")).isNull());
        // The refused height is dropped and doesn't stay pending, so it can't come back with a
        // later write.
        QVERIFY(!m->hasChanges());

        QCOMPARE(typeHeight(b, QStringLiteral("214748.3647")), QString());
        form->DBGrid1->setCurrentRow(a);
        QCOMPARE(value(gaoText).toString(), QStringLiteral("214748.3647"));
        QCOMPARE(GetReportHeight(QStringLiteral("b.rmf")), MaxReportHeightUm);
        // Closing with unusable text in the editor gives the message and leaves the stored height
        // alone.
        QCOMPARE(typeHeight(b, QStringLiteral("abc")), QStringLiteral("214748.3647"));
        form->close();
        QCOMPARE(messages.texts().last(), QStringLiteral("报表高度(厘米)输入错误，请输入数字！"));
        QCOMPARE(value(gaoText).toString(), QStringLiteral("214748.3647"));
    }

    // A filter change writes the edits first instead of dropping them.
    void filterKeepsEdits()
    {
        writeRepFile(programFile(QStringLiteral("a.rmf")));
        auto form = openForm();
        EditableGridModel* m = form->DBGrid1->editableModel();
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("9.32")));
        // No name contains "zz", so the edited row disappears from the list. Its height has to be
        // written before the list is loaded again.
        QVERIFY(FormDriver::setText(form.get(), QStringLiteral("EdtFilter"), QStringLiteral("zz")));
        QCOMPARE(gaoOf(QStringLiteral("a.rmf")).toDouble(), 9.32);
    }

    // "设计": afterwards ReportGao = first-page height / 10,000 and EditDate
    // the server's time; a designer that leaves no readable template writes
    // nothing.
    void designStoresHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QVariant>("gao");
        QTest::newRow("continuous form") << 93200 << QVariant(9.32);
        QTest::newRow("A4") << 297000 << QVariant(29.7);
        QTest::newRow("tall") << 300000 << QVariant(30.0);
        // The 5 is the height inserted before the designer runs, so this row expects the old value
        // to survive.
        QTest::newRow("nothing readable") << 0 << QVariant(5.0);
    }
    void designStoresHeight()
    {
        QFETCH(int, height);
        QFETCH(QVariant, gao);
        writeRepFile(programFile(QStringLiteral("a.rmf")));
        writeRepFile(programFile(QStringLiteral("b.rmf")));
        // b.rmf gets a height in advance and a.rmf none, which tells an overwritten value from an
        // untouched one and shows that the row that isn't current is left alone.
        exec(QStringLiteral("insert into ReportSet (ReportName, ReportGao) values ('b.rmf', 5)"));
        auto form = openForm();
        QString designedName;
        form->setDesigner([&](const QString& name, QWidget*) {
            designedName = name;
            return height;
        });
        form->DBGrid1->setCurrentRow(gridRowOf(form.get(), QStringLiteral("b.rmf")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDesign")));
        QCOMPARE(designedName, QStringLiteral("b.rmf"));
        QCOMPARE(gaoOf(QStringLiteral("b.rmf")).toDouble(), gao.toDouble());
        QVERIFY(gaoOf(QStringLiteral("a.rmf")).isNull());
        const QVariant edited = value(QStringLiteral("select EditDate from ReportSet where ReportName = 'b.rmf'"));
        // With 0 returned the date stays empty too, and the checks after this don't apply.
        if (height == 0) {
            QVERIFY(edited.isNull());
            return;
        }
        // The server compares its own clock with the stored time, so a different clock on the test
        // machine doesn't matter. Five seconds allow for a slow run.
        QVERIFY(value(QStringLiteral("select abs(extract(epoch from localtimestamp - EditDate)) < 5 "
                                     "from ReportSet where ReportName = 'b.rmf'"))
                    .toBool());
        // the list shows the stored height, the row stays current
        QCOMPARE(form->currentReportName(), QStringLiteral("b.rmf"));
        const GridModel* m = form->DBGrid1->gridModel();
        const int row = gridRowOf(form.get(), QStringLiteral("b.rmf"));
        QCOMPARE(m->value(row, m->fieldIndex(QStringLiteral("ReportGao"))).toDouble(), gao.toDouble());
    }

    // With the real designer: the template it saves goes to the settings
    // folder's "Report", is the one found from then on, and its height is
    // registered.
    void designerSavesToSettingsFolder()
    {
        writeRepFile(programFile(QStringLiteral("a.rmf")), 93200);
        auto form = openForm();
        // Uses the designer without running it as a modal window: setting the text and saving is
        // enough. The height is taken after the save, and a failed save returns 0.
        form->setDesigner([](const QString& name, QWidget* parent) {
            TFrmReportDesigner designer(name, parent);
            designer.setText(repTemplate(140000));
            if (!designer.save())
                return 0;
            return designer.firstPageHeightUm();
        });
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnDesign")));
        QVERIFY(QFile::exists(userFile(QStringLiteral("a.rmf"))));
        // Both folders now hold an a.rmf, and the user's copy is preferred. The 14.0 comes from
        // 140000 / 10,000, not from the 93200 of the program's file.
        QCOMPARE(ReportFolders::locate(QStringLiteral("a.rmf")), userFile(QStringLiteral("a.rmf")));
        QCOMPARE(gaoOf(QStringLiteral("a.rmf")).toDouble(), 14.0);
    }

    // "预览" loads the current row's template with its sample data; a row
    // whose file is gone says so.
    void preview()
    {
        writeRepFile(programFile(QStringLiteral("a.rmf")));
        // Registered without a file, as after deleting a template by hand.
        exec(QStringLiteral("insert into ReportSet (ReportName, PxFlag) values ('gone.rmf', 9)"));
        auto form = openForm();
        QStringList texts;
        // Renders the engine it is given and keeps the page texts, so the test sees what a preview
        // window would show.
        form->setPreviewer([&](const ReportEngine& engine, QWidget*) {
            const RenderedReport r = engine.render();
            for (const ReportPage& p : r.pages)
                texts << p.text();
        });
        MessageRecorder messages;
        form->DBGrid1->setCurrentRow(gridRowOf(form.get(), QStringLiteral("a.rmf")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnPreview")));
        QVERIFY(texts.join(u'\n').contains(QStringLiteral("QC00000123")));
        QVERIFY(messages.messages().isEmpty());

        // Emptied so that the text of the first preview can't hide whether the previewer was
        // called for the missing file.
        texts.clear();
        form->DBGrid1->setCurrentRow(gridRowOf(form.get(), QStringLiteral("gone.rmf")));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnPreview")));
        QVERIFY(texts.isEmpty());
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("gone.rmf")));
    }

    void logsEntryAndExit()
    {
        exec(QStringLiteral("delete from z_sys_log"));
        auto* form = new TFrmRepEdit;
        // This form isn't held by a unique_ptr like those from openForm(); closing deletes it, so
        // it must not be used after the click on "BtnClose".
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '报表设计' "
                                      "and c_remarks = '进入报表设计'"))
                     .toInt(),
                 1);
        QCOMPARE(form->windowTitle(), QStringLiteral("报表设计"));
        QCOMPARE(FormDriver::control<QWidget>(form, QStringLiteral("BtnClose"))->toolTip(),
                 QStringLiteral("退出该窗口"));
        QVERIFY(FormDriver::click(form, QStringLiteral("BtnClose")));
        // Closing through the button has to write exactly one exit row, just as showing wrote one
        // entry row.
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '报表设计' "
                                      "and c_remarks = '退出报表设计'"))
                     .toInt(),
                 1);
    }
};

VELMORA_TEST_MAIN(TestReportTemplates)
#include "tst_report_templates.moc"
