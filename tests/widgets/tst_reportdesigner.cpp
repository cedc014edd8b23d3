/*
 * Checks the report designer and the report preview from opening a template to the exported file.
 * The designer tests edit template text, save it and look at which file is used afterwards; a copy
 * in the settings folder takes precedence over the installed default. The preview tests render or
 * build a report, then search it and export it to PDF and Excel. Settings live in a temporary
 * folder and saved templates are deleted after each test, so no test sees the templates of
 * another.
 */
#include "platform/report/ReportOutput.h"
#include "platform/spreadsheet/XlsxReader.h"
#include "platform/system/SettingsFolder.h"
#include "tests/support/ExportWatch.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/ReportDesigner.h"
#include "widgets/ReportPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

class TestReportDesigner : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A file that cannot be opened reads as an empty string, so callers check separately that it
    // exists.
    static QString readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // Must run before any designer or engine looks for a template, or saving would write to
        // the real settings folder.
        SettingsFolder::setPath(m_dir.filePath(QStringLiteral("settings")));
    }
    void cleanup()
    {
        // Runs after every test function and every data row. A template left here would be found
        // in place of the installed one by the next test.
        QDir(ReportFolders::userFolder()).removeRecursively();
    }

    // The designer opens the installed default, previews its sample data and
    // saves to the settings folder, whose copy is used from then on.
    void saveGoesToSettingsFolder()
    {
        const QString installed = QDir(ReportFolders::programFolder()).filePath(QStringLiteral("其他出库单.rmf"));
        QVERIFY(QFile::exists(installed));
        const QString original = readFile(installed);

        TFrmReportDesigner designer(QStringLiteral("其他出库单"));
        QCOMPARE(designer.loadedPath(), installed);
        // Heights are in micrometres: 297000 is the 297 mm of an A4 page.
        QCOMPARE(designer.firstPageHeightUm(), 297000);
        QVERIFY2(designer.previewError().isEmpty(), qPrintable(designer.previewError()));
        QCOMPARE(designer.previewPageCount(), 1);

        QString text = designer.text();
        text.replace(QStringLiteral(">其他出库单</text>"), QStringLiteral(">其他出库单（改）</text>"));
        // The second change is one the designer reports back as a number, so the height of 300000
        // below shows that the edited markup was read and not merely stored.
        text.replace(QStringLiteral("height=\"297000\""), QStringLiteral("height=\"300000\""));
        designer.setText(text);
        QVERIFY(designer.isModified());
        QVERIFY(designer.save());
        QVERIFY(!designer.isModified());

        const QString saved = ReportFolders::savePath(QStringLiteral("其他出库单"));
        QCOMPARE(designer.loadedPath(), saved);
        QCOMPARE(designer.firstPageHeightUm(), 300000);
        QCOMPARE(ReportFolders::locate(QStringLiteral("其他出库单")), saved);
        QCOMPARE(readFile(installed), original); // the installed default is untouched

        // A new engine reads the template from disk, so the changed title has to come from the
        // saved file and not from the designer's memory.
        ReportEngine engine;
        engine.load(ReportFolders::locate(QStringLiteral("其他出库单")));
        engine.useSampleData();
        QVERIFY(engine.render().pages.front().text().contains(QStringLiteral("其他出库单（改）")));
    }

    // Broken markup shows in the preview and is never saved.
    void brokenMarkupIsNotSaved()
    {
        MessageRecorder messages;
        TFrmReportDesigner designer(QStringLiteral("调拨单"));
        // The trailing plus leaves the expression without its right-hand side.
        designer.setText(designer.text().replace(QStringLiteral("value=\"InStoreName\""),
                                                 QStringLiteral("value=\"InStoreName +\"")));
        QVERIFY(designer.previewError().contains(QStringLiteral("调拨单.rmf")));
        QVERIFY(designer.previewError().contains(QStringLiteral("调入库房")));
        QVERIFY(!designer.save());
        // The one message comes from the refused save; the preview reports its error through
        // previewError() alone.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(!QFile::exists(ReportFolders::savePath(QStringLiteral("调拨单"))));

        // An unknown field is a render error: the preview names it.
        designer.setText(designer.text().replace(QStringLiteral("value=\"InStoreName +\""),
                                                 QStringLiteral("value=\"NoStore\"")));
        QVERIFY(designer.previewError().contains(QStringLiteral("NoStore")));
    }

    void closeAsksToSaveChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes saves") << IDYES << true;
        QTest::newRow("no discards") << IDNO << false;
    }
    void closeAsksToSaveChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        MessageRecorder messages;
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        messages.answerNext(answer);
        TFrmReportDesigner designer(QStringLiteral("调价单"));
        designer.show();
        // A line break at the end is enough to count as a change and leaves the markup valid, so
        // the save after Yes can succeed.
        designer.setText(designer.text() + QStringLiteral("\n"));
        QVERIFY(FormDriver::click(&designer, QStringLiteral("BtnClose")));
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("报表模板已修改，是否保存？"));
        // The window closes after either answer; the two differ only in whether the file exists.
        QVERIFY(!designer.isVisible());
        QCOMPARE(QFile::exists(ReportFolders::savePath(QStringLiteral("调价单"))), saved);
    }

    // A name with no template behind it opens without a path and with page height 0. Saving
    // without any edit yields a template with an A4 page, listed exactly once.
    void newTemplateStartsEmpty()
    {
        TFrmReportDesigner designer(QStringLiteral("新模板"));
        QVERIFY(designer.loadedPath().isEmpty());
        QCOMPARE(designer.firstPageHeightUm(), 0);
        QVERIFY(designer.save());
        QCOMPARE(designer.firstPageHeightUm(), 297000);
        QCOMPARE(ReportFolders::templateNames().count(QStringLiteral("新模板.rmf")), 1);
    }

    void previewFindsAndExports()
    {
        ReportEngine engine;
        engine.load(ReportFolders::locate(QStringLiteral("其他出库单")));
        engine.useSampleData();
        // Set before render(), which divides the lines into pages: 60 mm instead of 297 pushes the
        // later lines off page one.
        engine.setPageHeightUm(60000); // several pages
        const RenderedReport report = engine.render();
        QVERIFY(report.pageCount() > 1);

        MessageRecorder messages;
        ReportPreviewDialog preview(report);
        preview.show();
        // Counts from 1 like currentPage(), so 0 means not found. It has to end above 1, otherwise
        // find() could pass without leaving the first page.
        int last = 0; // the page of the last line
        for (int i = 0; i < report.pageCount(); ++i)
            if (report.pages[i].text().contains(QStringLiteral("木雕茶台")))
                last = i + 1;
        QVERIFY(last > 1);
        QVERIFY(preview.find(QStringLiteral("木雕茶台")));
        QCOMPARE(preview.currentPage(), last);
        QVERIFY(!preview.find(QStringLiteral("没有这行")));

        const QString pdf = m_dir.filePath(QStringLiteral("preview.pdf"));
        QVERIFY(preview.exportPdf(pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString xlsx = m_dir.filePath(QStringLiteral("preview.xlsx"));
        QVERIFY(preview.exportXlsx(xlsx));
        XlsxReader reader;
        QVERIFY(reader.open(xlsx) && reader.readSheet(0));
        // The titles come once although the report has several pages: the sheet follows the data
        // lines, not the page breaks.
        QCOMPARE(reader.rows().size(), 6); // titles and five lines
        // Also covers the search that found nothing, which answers with false and shows no
        // message.
        QVERIFY(messages.messages().isEmpty());
    }

    // A report of more than 5,000 rows exports at the same pace as a list:
    // how far it got (rows, or pages for a PDF), and 取消 half-way leaves
    // nothing under the name.
    void longReportExportsShowHowFarTheyGot_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("stop");
        QTest::newRow("Excel") << false << false;
        QTest::newRow("Excel, 取消") << false << true;
        QTest::newRow("PDF") << true << false;
        QTest::newRow("PDF, 取消") << true << true;
    }
    void longReportExportsShowHowFarTheyGot()
    {
        QFETCH(bool, pdf);
        QFETCH(bool, stop);
        const int rows = 6000;
        // Independent of the rows: the Excel export works through the detail lines and the PDF
        // export through the pages, so the report needs both.
        const int pages = 40;
        RenderedReport report;
        report.name = QStringLiteral("长报表.rmf");
        ReportDetail lines{QStringLiteral("lines"), {QStringLiteral("Code")}, {}};
        for (int i = 0; i < rows; ++i)
            lines.rows.push_back({{QStringLiteral("Code"), QStringLiteral("CK%1").arg(i)}});
        report.details.push_back(lines);
        // Empty A4 pages, 210 by 297 mm in micrometres; only their number matters here.
        for (int p = 0; p < pages; ++p)
            report.pages.push_back({QSizeF(210000, 297000), {}});
        const int total = pdf ? pages : rows;

        MessageRecorder messages;
        QTemporaryDir dir;
        const QString path = dir.filePath(pdf ? QStringLiteral("report.pdf") : QStringLiteral("report.xlsx"));
        ReportPreviewDialog preview(report);
        // Created before the export starts so that it sees the first turn. Returning true cancels:
        // at 3000 of 6000 rows or 20 of 40 pages.
        ExportWatch watch([&](const ExportWatch::Turn& turn) { return stop && turn.value >= total / 2; });
        QCOMPARE(pdf ? preview.exportPdf(path) : preview.exportXlsx(path), !stop);

        QVERIFY(messages.messages().isEmpty());
        const QString unit = pdf ? QStringLiteral("页") : QStringLiteral("条");
        QVERIFY(!watch.turns.isEmpty());
        // The first arg fills %1 with the total and the second fills both %2 with the unit, as in
        // 正在导出：已写入0条，共6000条.
        QCOMPARE(watch.turns.first().label, QStringLiteral("正在导出：已写入0%2，共%1%2").arg(total).arg(unit));
        // The last value reaches the total exactly when the export was allowed to finish.
        QCOMPARE(watch.values().last() == total, !stop);
        // Hidden files are listed too, so a temporary file left beside the target would fail the
        // test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 stop ? QStringList{} : QStringList{QFileInfo(path).fileName()});
        // A cancelled export has no file to read, and XlsxReader reads no PDF.
        if (stop || pdf)
            return;
        XlsxReader reader;
        QVERIFY(reader.open(path) && reader.readSheet(0));
        const QVector<QStringList> read = reader.rows();
        // One row more than the data, for the titles. Codes start at CK0, so the last of 6000 is
        // CK5999.
        QCOMPARE(read.size(), rows + 1);
        QCOMPARE(read.last(), QStringList{QStringLiteral("CK%1").arg(rows - 1)});
    }
};

VELMORA_TEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
