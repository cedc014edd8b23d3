#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "platform/spreadsheet/XlsxReader.h"
#include "platform/system/SettingsFolder.h"
#include "tests/platform/PdfTools.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Page 100,000 high, no margins: header 20,000, master 10,000 (first page
// only), footer 10,000, rows of 5,000: 12 rows fit on the first page, 14 on
// the others, and the summary needs 10,000 after the last row.
const char* const LinesTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report width="150000" height="100000" left="0" top="0" right="0" bottom="0">
  <band type="pageHeader" height="20000">
    <text x="0" y="0" w="150000" h="10000" align="center" size="14">测试出库单</text>
    <field name="公司" x="0" y="10000" w="150000" h="10000" value="CompanyName"/>
  </band>
  <band type="master" height="10000">
    <field name="单号" x="0" y="0" w="50000" h="10000" value="InOutNo"/>
    <field name="库房" x="50000" y="0" w="50000" h="10000" value="StoreName"/>
    <field name="日期" x="100000" y="0" w="50000" h="10000" value="InOutDate" format="yyyy-MM-dd"/>
  </band>
  <band type="detail" source="lines" height="5000">
    <field x="0" y="0" w="40000" h="5000" value="SelfCode"/>
    <field x="40000" y="0" w="60000" h="5000" value="GoodsName"/>
    <expr name="金额" x="100000" y="0" w="50000" h="5000" value="Amount * SalePrice" format="#,##0.00" align="right"/>
  </band>
  <band type="summary" height="10000">
    <text x="0" y="0" w="50000" h="10000">合计金额</text>
    <expr name="合计" x="50000" y="0" w="100000" h="10000" value="sum(Amount * SalePrice)" format="#,##0.00" align="right"/>
  </band>
  <band type="pageFooter" height="10000">
    <expr x="0" y="0" w="150000" h="10000" value="'第' + Page + '页 共' + Pages + '页'" align="center"/>
  </band>
</report>
)XML";

QString groupedMoney(double v)
{
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return QRegularExpression::escape(c.toString(v, 'f', 2));
}

ReportRows lineRows(int count)
{
    ReportRows rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantMap{{QStringLiteral("SelfCode"), QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'))},
                            {QStringLiteral("GoodsName"), QStringLiteral("铜像%1号").arg(i)},
                            {QStringLiteral("Amount"), i},
                            {QStringLiteral("SalePrice"), 100.5}};
    return rows;
}

void loadLines(ReportEngine& engine, int rows)
{
    engine.loadText(QString::fromUtf8(LinesTemplate), QStringLiteral("/tmp/测试出库单.rmf"));
    engine.setVariable(QStringLiteral("CompanyName"), QStringLiteral("青石雕塑艺术有限公司"));
    engine.setMaster({{QStringLiteral("InOutNo"), QStringLiteral("QC00000123")},
                      {QStringLiteral("StoreName"), QStringLiteral("总部成品库")},
                      {QStringLiteral("InOutDate"), QDateTime(QDate(2024, 5, 18), QTime(10, 30))}});
    engine.addDetail(QStringLiteral("lines"), lineRows(rows));
}

QString writeFile(const QString& folder, const QString& name, const QByteArray& text)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        SettingsFolder::setPath(m_dir.filePath(QStringLiteral("settings")));
    }

    void pageCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("no lines") << 0 << 1;
        QTest::newRow("summary fits") << 10 << 1;
        QTest::newRow("summary moves on") << 11 << 2;
        QTest::newRow("60 lines") << 60 << 5;
    }
    void pageCount()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        ReportEngine engine;
        loadLines(engine, rows);
        const RenderedReport r = engine.render();
        QCOMPARE(r.pageCount(), pages);
        for (const ReportPage& page : r.pages)
            QCOMPARE(page.size, QSizeF(150000, 100000));
    }

    // The whole document reaches the PDF, Chinese included, in an embedded font.
    void pdfHoldsEveryFieldAndLine()
    {
        ReportEngine engine;
        loadLines(engine, 60);
        const QString pdf = m_dir.filePath(QStringLiteral("lines.pdf"));
        QString error;
        QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
        QCOMPARE(PdfTools::pageCount(pdf), 5);

        const QString text = PdfTools::text(pdf);
        for (const char* s : {"测试出库单", "青石雕塑艺术有限公司", "QC00000123", "总部成品库", "2024-05-18",
                              "合计金额", "第1页 共5页", "第5页 共5页"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        double total = 0;
        for (int i = 1; i <= 60; ++i) {
            const QString line = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY2(text.contains(QRegularExpression(line + QStringLiteral("\\s+铜像%1号\\s+%2")
                                                         .arg(i).arg(groupedMoney(i * 100.5)))),
                     qPrintable(line));
            total += i * 100.5;
        }
        QVERIFY(text.contains(QStringLiteral("183,915.00")));
        Q_UNUSED(total);
        // The master band prints once, on the first page.
        QCOMPARE(text.count(QStringLiteral("QC00000123")), 1);

        const QString fonts = PdfTools::fonts(pdf);
        bool embedded = false;
        for (const QString& line : fonts.split(u'\n'))
            if (line.contains(QLatin1String("WenQuanYi")) && line.contains(QLatin1String(" yes ")))
                embedded = true;
        QVERIFY2(embedded, qPrintable(fonts));
    }

    void shortenedPages()
    {
        ReportEngine engine;
        loadLines(engine, 60);
        engine.setPageHeightUm(60000);
        const RenderedReport r = engine.render();
        QCOMPARE(engine.firstPageHeightUm(), 100000);
        // Rows: 4 on the first page, 6 on the others; the last page holds
        // 2 rows and the summary.
        QCOMPARE(r.pageCount(), 11);
        for (const ReportPage& page : r.pages)
            QCOMPARE(page.size.height(), 60000.0);
    }

    void badTemplates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("named");
        const QByteArray head = "<report width=\"100000\" height=\"100000\">";
        QTest::newRow("broken markup") << head + "<band type=\"master\" height=\"1000\"><text>x</band></report>"
                                       << QStringList{"坏模板.rmf"};
        QTest::newRow("not a template") << QByteArray("<html/>") << QStringList{"坏模板.rmf", "report"};
        QTest::newRow("empty file") << QByteArray() << QStringList{"坏模板.rmf"};
        QTest::newRow("unknown band") << head + "<band type=\"middle\"/></report>" << QStringList{"坏模板.rmf", "middle"};
        QTest::newRow("unknown item") << head + "<band type=\"master\" height=\"1000\"><circle name=\"圆\"/></band></report>"
                                      << QStringList{"坏模板.rmf", "圆", "circle"};
        QTest::newRow("broken expression")
            << head + "<band type=\"master\" height=\"1000\"><expr name=\"金额\" value=\"Amount *\"/></band></report>"
            << QStringList{"坏模板.rmf", "金额"};
        QTest::newRow("unknown function")
            << head + "<band type=\"master\" height=\"1000\"><expr value=\"avg(Amount)\"/></band></report>"
            << QStringList{"坏模板.rmf", "master#1", "avg"};
        QTest::newRow("bad length") << head + "<band type=\"master\" height=\"-5\"/></report>"
                                    << QStringList{"坏模板.rmf", "height"};
        QTest::newRow("detail without table") << head + "<band type=\"detail\" height=\"5\"/></report>"
                                              << QStringList{"坏模板.rmf", "source"};
        QTest::newRow("unreadable picture")
            << head + "<band type=\"master\" height=\"1000\"><picture name=\"标志\" file=\"none.png\"/></band></report>"
            << QStringList{"坏模板.rmf", "标志", "none.png"};
    }
    void badTemplates()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, named);
        const QString path = writeFile(m_dir.filePath(QStringLiteral("bad")), QStringLiteral("坏模板.rmf"), text);
        ReportEngine engine;
        try {
            engine.load(path);
            QFAIL("the template loaded");
        } catch (const ReportError& e) {
            for (const QString& n : named)
                QVERIFY2(e.message().contains(n), qPrintable(e.message()));
        }
        QVERIFY(!engine.isLoaded());
        QVERIFY_THROWS_EXCEPTION(ReportError, engine.render());
    }

    void missingFileNamed()
    {
        ReportEngine engine;
        try {
            engine.load(m_dir.filePath(QStringLiteral("没有这个.rmf")));
            QFAIL("a missing file loaded");
        } catch (const ReportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("没有这个.rmf")));
        }
    }

    void unknownFieldFailsRender()
    {
        ReportEngine engine;
        engine.loadText(QStringLiteral("<report><band type=\"detail\" source=\"lines\" height=\"5000\">"
                                       "<field name=\"商品名\" w=\"1000\" h=\"1000\" value=\"GoodsName\"/>"
                                       "<expr name=\"坏字段\" w=\"1000\" h=\"1000\" value=\"Amount * NoSuchField\"/>"
                                       "</band></report>"),
                        QStringLiteral("/x/字段测试.rmf"));
        engine.addDetail(QStringLiteral("lines"), lineRows(2));
        try {
            engine.render();
            QFAIL("rendered with an unknown field");
        } catch (const ReportError& e) {
            for (const char* s : {"字段测试.rmf", "坏字段", "NoSuchField"})
                QVERIFY2(e.message().contains(QString::fromUtf8(s)), qPrintable(e.message()));
        }
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("printed");
        QTest::newRow("product of text numbers") << "Amount * Price" << "0.00" << "7.00";
        QTest::newRow("precedence") << "1 + 2 * (3 - 1)" << "" << "5";
        QTest::newRow("optional decimals") << "Price" << "0.##" << "3.5";
        QTest::newRow("thousands") << "1234567.5" << "#,##0.00" << "1,234,567.50";
        QTest::newRow("negative") << "-Amount" << "0" << "-2";
        QTest::newRow("no minus zero") << "-0.001" << "0.00" << "0.00";
        QTest::newRow("zero divisor prints 0") << "Amount / Zero" << "0.00" << "0.00";
        QTest::newRow("null counts as 0") << "Empty + 1" << "" << "1";
        QTest::newRow("texts join") << "'编号：' + Code" << "" << "编号：A-1";
        QTest::newRow("sum of named table") << "sum(Amount, other)" << "" << "30";
        QTest::newRow("count") << "count(other)" << "" << "2";
        QTest::newRow("lower-case column") << "storename" << "" << "总部成品库";
        QTest::newRow("date") << "When" << "yyyy-MM-dd" << "2024-05-18";
        QTest::newRow("date text") << "WhenText" << "yyyy年MM月dd日" << "2024年05月18日";
    }
    void expressions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, format);
        QFETCH(QString, printed);
        ReportData data;
        data.master = {{QStringLiteral("StoreName"), QStringLiteral("总部成品库")},
                       {QStringLiteral("When"), QDate(2024, 5, 18)},
                       {QStringLiteral("WhenText"), QStringLiteral("2024-05-18T10:00:00")},
                       {QStringLiteral("Empty"), QVariant()}};
        data.addDetail(QStringLiteral("other"), {{{QStringLiteral("Amount"), 10}}, {{QStringLiteral("Amount"), 20}}});
        const QVariantMap row{{QStringLiteral("Amount"), QStringLiteral("2")}, {QStringLiteral("Price"), QStringLiteral("3.50")},
                              {QStringLiteral("Zero"), 0}, {QStringLiteral("Code"), QStringLiteral("A-1")}};
        ReportEvalContext ctx;
        ctx.data = &data;
        ctx.row = &row;
        QCOMPARE(FormatReportValue(EvalReportExpr(*ParseReportExpr(expr), ctx), format), printed);
    }

    // The settings folder's "Report" is searched before the program's.
    void foldersSearchSettingsFirst()
    {
        QTemporaryDir program;
        ReportFolders::setProgramFolder(program.path());
        writeFile(program.path(), QStringLiteral("甲.rmf"), "<report/>");
        writeFile(program.path(), QStringLiteral("乙.rmf"), "<report/>");
        writeFile(program.path(), QStringLiteral("readme.txt"), "x");
        QCOMPARE(ReportFolders::locate(QStringLiteral("甲")), QDir(program.path()).filePath(QStringLiteral("甲.rmf")));
        const QString mine = writeFile(ReportFolders::userFolder(), QStringLiteral("甲.rmf"), "<report/>");
        writeFile(ReportFolders::userFolder(), QStringLiteral("丙.rmf"), "<report/>");
        QCOMPARE(ReportFolders::locate(QStringLiteral("甲.rmf")), mine);
        QCOMPARE(ReportFolders::savePath(QStringLiteral("乙")), QDir(ReportFolders::userFolder()).filePath(QStringLiteral("乙.rmf")));
        QStringList expected{QStringLiteral("丙.rmf"), QStringLiteral("乙.rmf"), QStringLiteral("甲.rmf")};
        expected.sort();
        QCOMPARE(ReportFolders::templateNames(), expected);
        QVERIFY(ReportFolders::locate(QStringLiteral("丁")).isEmpty());
        ReportFolders::setProgramFolder({});
        QDir(ReportFolders::userFolder()).removeRecursively();
    }

    void settingsSection()
    {
        ReportSettings::setValue(QStringLiteral("Font"), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(ReportSettings::cjkFont(), QStringLiteral("Noto Sans CJK SC"));
        QFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("[ReportSettings]")));
        ini.close();
        QFile::remove(ini.fileName());
    }

    // Headless printing writes PDF files; a sink takes over when installed.
    void printWithoutPrinterWritesPdf()
    {
        ReportEngine engine;
        loadLines(engine, 3);
        const RenderedReport r = engine.render();
        ReportSettings::setValue(QStringLiteral("PdfFolder"), m_dir.filePath(QStringLiteral("printed")));
        QString error;
        QVERIFY2(ReportOutput::print(r, &error), qPrintable(error));
        const QStringList files = QDir(m_dir.filePath(QStringLiteral("printed"))).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(QStringLiteral("测试出库单-")));

        int pages = 0;
        ReportOutput::setSink([&](const RenderedReport& rr, QString*) { pages = rr.pageCount(); return true; });
        QVERIFY(ReportOutput::print(r));
        QCOMPARE(pages, 1);
        ReportOutput::resetSink();
        QFile::remove(SettingsFolder::file(QStringLiteral("SYS.INI")));
    }

    void detailRowsToSpreadsheet()
    {
        ReportEngine engine;
        loadLines(engine, 3);
        const QString path = m_dir.filePath(QStringLiteral("lines.xlsx"));
        QString error;
        QVERIFY2(WriteReportDetailXlsx(engine.render(), path, &error), qPrintable(error));
        XlsxReader reader;
        QVERIFY(reader.open(path));
        QVERIFY(reader.readSheet(0));
        const auto rows = reader.rows();
        QVERIFY(rows.size() >= 4);
        QVERIFY(rows[0].contains(QStringLiteral("GoodsName")));
        QVERIFY(rows[3].contains(QStringLiteral("铜像3号")));
    }

    // Every default template renders its own sample data.
    void defaultTemplates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("other issue") << "其他出库单" << QStringList{"其他出库单", "展会借出", "青铜雕塑·奔马", "474,600.00"};
        QTest::newRow("other receipt") << "其他入库单" << QStringList{"其他入库单", "展会归还", "玻璃钢人物像", "合计金额"};
        QTest::newRow("transfer") << "调拨单" << QStringList{"调拨单", "总部成品库", "厦门展厅", "出库状态", "入库价", "样品"};
        QTest::newRow("assembly") << "组装拆分单" << QStringList{"组装拆分单", "出库商品", "入库商品", "大理石底座", "21,000.00"};
        QTest::newRow("price adjustment") << "调价单" << QStringList{"调价单", "原价", "新价", "差额", "-2,000.00"};
    }
    void defaultTemplates()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        const QString path = QDir(ReportFolders::programFolder()).filePath(name + QStringLiteral(".rmf"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ReportEngine engine;
        engine.load(path);
        engine.useSampleData();
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
        const QString text = PdfTools::text(pdf);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
        // On the continuous form (9.32 cm) the document still renders whole.
        engine.setPageHeightUm(93200);
        const RenderedReport shortPages = engine.render();
        QVERIFY(shortPages.pageCount() >= 1);
        QString all;
        for (const ReportPage& p : shortPages.pages)
            all += p.text();
        for (const auto& d : engine.data().details)
            for (const QVariantMap& row : d.rows)
                QVERIFY(all.contains(row.value(QStringLiteral("GoodsName")).toString()));
    }
};

VELMORA_TEST_MAIN(TestReportEngine)
#include "tst_report.moc"
