// The service sheet prints: counting, the sales document's sheet, a
// failing template, the batch, the PDF's text and every default template
// with its mode's data.

#include "core/DocumentPrint.h"
#include "platform/report/ReportOutput.h"
#include "service/ServiceSheetPrint.h"
#include "tests/platform/PdfTools.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Prints service orders and a sales document through ServiceSheets::print() into a temporary
// folder and checks the PDF text, the print columns of FixRepInfo and the rows of z_sys_log
// against each other. One database session serves the whole class: initTestCase() seeds staff,
// goods, one order and one sales document, and keeps their keys in order and salesDocument. init()
// sets the print columns and the log back before each test, so the expected counts start from
// zero. The last test goes through RenderDocument() instead and reads the pages' text without a
// PDF.
class TestServiceSheets : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase() has created it, so db() and the query helpers below can be used
    // only from then on.
    std::unique_ptr<TestSession> session;
    MessageRecorder messages;
    QTemporaryDir folder;
    int order = 0;
    int salesDocument = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // The tests print into the same folder, so files add up; a check on their number has to
    // compare with a count taken before.
    PrintOutput output() { return PrintOutput{folder.path()}; }

    // Joins count, printer and time into one text, "0|-|-" for an order not yet printed. The
    // coalesce calls are needed because in SQL one null operand makes the whole || result null.
    // Microseconds are included so that a second print overwriting the first time shows even
    // within the same second.
    QString printColumns(int key)
    {
        return session->text(QStringLiteral("select PrintNum || '|' || coalesce(PrintMan, '-') || '|' || "
                                            "coalesce(to_char(PrintDate, 'YYYY-MM-DD HH24:MI:SS.US'), '-') "
                                            "from FixRepInfo where FixNum = ?"),
                             {key});
    }
    int printLogRows()
    {
        return session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装售后单'"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The doubled quote is SQL's escape for a single apostrophe, so the stored name is O'Brien
        // 安装, which is what the tests look for. The upsert overwrites the row of userID 9999 if
        // there already is one.
        QVERIFY(session->exec(QStringLiteral("insert into sysinfo (userID, COMname, tel, adder) values "
                                             "(9999, 'O''Brien 安装', '0591-88886666', '仓山区金山大道1号') "
                                             "on conflict (userID) do update set COMname = excluded.COMname, "
                                             "tel = excluded.tel, adder = excluded.adder")));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, C_addtel, JsDengji) values "
                                             "('JS1', '王强', '13900000001', '高级技师'), ('JS2', '周琳', '13900000002', '技师'), "
                                             "('JS3', '陈敏', '13900000003', '学徒'), ('U1', '操作员一', null, null)")));
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '总部成品库')")));
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, Unit) values "
                                             "(1, 'PJ-1', '铜质螺栓', 'M12', '套'), (2, 'PJ-2', '大理石底座', '60cm', '个'), "
                                             "(3, 'PJ-3', '防锈漆', '1L', '桶'), (4, 'PJ-4', '石材胶', '500g', '支'), "
                                             "(5, 'PJ-5', '铜雕奔马', '80cm', '座')")));
        order = addServiceOrder(*session, QStringLiteral("FW00000001"));
        // five material lines on two issue documents: free and charged
        const int free = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, YewuCode, "
                                                       "YewuFlag) values ('QC1', 1, 1, 'FW00000001', 8) returning InOutRecnum"))
                             .toInt();
        // Differs from QC1 in YewuFlag: materialSheet() expects goods of the document with 8 under
        // 保修材料 and goods of the one with 4 under 收费材料.
        const int charged = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, "
                                                          "YewuCode, YewuFlag) values ('QC2', 1, 1, 'FW00000001', 4) "
                                                          "returning InOutRecnum"))
                                .toInt();
        // The bound keys give PJ-1 and PJ-3 to the free document, PJ-2, PJ-4 and PJ-5 to the
        // charged one. The numbers interleave on purpose of the order check in materialSheet(): a
        // sheet listing one document after the other would fail it.
        QVERIFY(session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, "
                                             "CBPrice) values (?, 1, 4, 25, 10), (?, 3, 1, 60, 30), (?, 2, 1, 12800, 9000), "
                                             "(?, 4, 2, 15, 5), (?, 5, 1, 100, 80)"),
                              {free, free, charged, charged, charged}));
        salesDocument = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, UserName, "
                                                      "DJMoneys) values ('XS00000321', 16, 1, '林晓', 12800) "
                                                      "returning InOutRecnum"))
                            .toInt();
        QVERIFY(session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                             "values (?, 5, 1, 12800)"),
                              {salesDocument}));
        // the order the document's installation dispatch made
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set FixType = 0, DanjuCode = 'XS00000321', FenpaiRecnum = ? "
                                             "where FixNum = ?"),
                              {salesDocument, order}));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
    }

    void init()
    {
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set PrintNum = 0, PrintMan = null, PrintDate = null")));
        QVERIFY(session->exec(QStringLiteral("delete from z_sys_log")));
        messages.clear();
    }

    // Members are destroyed in reverse order of declaration, so without this the session, declared
    // first, would be the last of them to go.
    void cleanupTestCase() { session.reset(); }

    // Printed twice, by two operators: counted twice, the first printer
    // and time kept, a log row each.  The sheet holds the order, the
    // customer, the staff, the material lines and the company header with
    // its apostrophe.
    void printTwice()
    {
        ServiceSheets::PrintResult r = ServiceSheets::print(db(), {order}, 0, QStringLiteral("U1"), QStringLiteral("操作员一"),
                                                            output());
        QVERIFY2(r.outcome.done(), qPrintable(r.outcome.message));
        QCOMPARE(r.printedFiles.size(), 1);
        const QString first = printColumns(order);
        QVERIFY(first.startsWith(QStringLiteral("1|U1|")));
        const QString text = PdfTools::text(r.printedFiles.first());
        for (const char* s : {"售后派工单", "FW00000001", "林晓", "13800000000", "底座松动", "王强", "周琳", "陈敏",
                              "高级技师", "13900000002", "O'Brien 安装", "0591-88886666", "仓山区金山大道1号", "操作员一"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        r = ServiceSheets::print(db(), {order}, 0, QStringLiteral("U2"), QStringLiteral("操作员二"), output());
        QVERIFY2(r.outcome.done(), qPrintable(r.outcome.message));
        // Only the leading count may differ: "1|U1|time" becomes "2|U1|time", so printer and time
        // must match to the microsecond although U2 printed last. mid(1) drops one character,
        // which fits because the first count is a single digit.
        QCOMPARE(printColumns(order), QStringLiteral("2") + first.mid(1));
        QCOMPARE(session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装售后单' and "
                                               "c_remarks = '打印单号:FW00000001'")),
                 2);
    }

    // The material sheet lists the issue lines by goods number, free and
    // charged, with amounts and the total.
    void materialSheet()
    {
        const ServiceSheets::PrintResult r = ServiceSheets::print(db(), {order}, 1, QStringLiteral("U1"),
                                                                  QStringLiteral("操作员一"), output());
        QVERIFY2(r.outcome.done(), qPrintable(r.outcome.message));
        const QString text = PdfTools::text(r.printedFiles.first());
        // The \s+ accepts any run of whitespace between the cells, so the check does not depend on
        // how the text extraction spaces the columns.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("保修材料\\s+PJ-1\\s+铜质螺栓"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("收费材料\\s+PJ-2\\s+大理石底座"))));
        // Each code must stand after the previous one. For a missing code indexOf() gives -1,
        // which is never greater than at, so absence fails here too.
        int at = -1;
        for (const char* code : {"PJ-1", "PJ-2", "PJ-3", "PJ-4", "PJ-5"}) {
            const int next = text.indexOf(QLatin1String(code));
            QVERIFY2(next > at, code);
            at = next;
        }
        QVERIFY(text.contains(QStringLiteral("13,090.00")));  // 100 + 60 + 12,800 + 30 + 100
    }

    // The installation dispatch sheet of a sales document counts nothing.
    void salesDocumentSheetCountsNothing()
    {
        const ServiceSheets::PrintResult r = ServiceSheets::print(db(), {salesDocument}, 5, QStringLiteral("U1"),
                                                                  QStringLiteral("操作员一"), output());
        QVERIFY2(r.outcome.done(), qPrintable(r.outcome.message));
        const QString text = PdfTools::text(r.printedFiles.first());
        for (const char* s : {"安装分派单", "XS00000321", "铜雕奔马", "王强 周琳 陈敏", "O'Brien 安装"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // This is the order tied to the sales document through FenpaiRecnum; printing the
        // document's sheet must leave its print columns as init() set them.
        QCOMPARE(printColumns(order), QStringLiteral("0|-|-"));
        QCOMPARE(printLogRows(), 0);
    }

    // A template naming a field the data lacks: "打印出错！", nothing
    // counted or logged, no file left.
    void failingTemplateCountsNothing()
    {
        const QString path = ReportFolders::savePath(ServiceSheets::templateName(0) + QStringLiteral(".rmf"));
        QDir().mkpath(QFileInfo(path).path());
        {
            // The inner block ends before print() runs: the destructor of f closes the file and
            // flushes its buffer, so the whole template is on disk by then.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<report width=\"100000\" height=\"100000\"><band type=\"master\" height=\"5000\">"
                    "<field w=\"40000\" h=\"5000\" value=\"NoSuchField\"/></band></report>");
        }
        // Earlier tests may have left PDFs in the shared folder, so the test expects an unchanged
        // number of files, not zero.
        const int filesBefore = QDir(folder.path()).entryList(QDir::Files).size();
        const ServiceSheets::PrintResult r = ServiceSheets::print(db(), {order}, 0, QStringLiteral("U1"),
                                                                  QStringLiteral("操作员一"), output());
        // Removed before the first check on the result, because a failing QVERIFY leaves the
        // function at once and the broken template would stay in place for later prints of mode 0.
        QFile::remove(path);
        QVERIFY(!r.outcome.done());
        QVERIFY2(r.outcome.message.startsWith(QStringLiteral("打印出错！")), qPrintable(r.outcome.message));
        QVERIFY(r.outcome.message.contains(QStringLiteral("NoSuchField")));
        QCOMPARE(printColumns(order), QStringLiteral("0|-|-"));
        QCOMPARE(printLogRows(), 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), filesBefore);
    }

    // The batch: one step, every order counted, the sheets in list order.
    void batchInListOrder()
    {
        const int second = addServiceOrder(*session, QStringLiteral("FW00000002"));
        // The keys are passed against the order of creation, FW00000002 first, so a batch that
        // sorted by key or number would swap the two files.
        const ServiceSheets::PrintResult r = ServiceSheets::print(db(), {second, order}, 0, QStringLiteral("U1"),
                                                                  QStringLiteral("操作员一"), output());
        QVERIFY2(r.outcome.done(), qPrintable(r.outcome.message));
        QCOMPARE(r.printedFiles.size(), 2);
        QVERIFY(r.printedFiles.at(0).contains(QStringLiteral("FW00000002")));
        QVERIFY(r.printedFiles.at(1).contains(QStringLiteral("FW00000001")));
        QVERIFY(printColumns(second).startsWith(QStringLiteral("1|U1|")));
        QVERIFY(printColumns(order).startsWith(QStringLiteral("1|U1|")));
        QCOMPARE(printLogRows(), 2);
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo where FixNum = ?"), {second}));
    }

    // Every mode's default template renders the data its mode gathers.
    void everyModeRenders_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("number");
        // The bounds come from ServiceSheets, so a mode added between them gets its own row, named
        // after its template, without a change here.
        for (int mode = ServiceSheets::FirstMode; mode <= ServiceSheets::LastMode; ++mode)
            QTest::newRow(qPrintable(ServiceSheets::templateName(mode)))
                << mode << (mode == ServiceSheets::SalesDocumentMode ? QStringLiteral("XS00000321") : QStringLiteral("FW00000001"));
    }
    void everyModeRenders()
    {
        QFETCH(int, mode);
        QFETCH(QString, number);
        // Key and expected number must belong together: the sales document mode takes an
        // InOutRecnum, the other modes a FixNum.
        const int key = mode == ServiceSheets::SalesDocumentMode ? salesDocument : order;
        try {
            const RenderedReport r = RenderDocument(ServiceSheets::templateName(mode),
                                                    ServiceSheets::data(db(), key, mode, QStringLiteral("操作员一")), db());
            QString all;
            for (const ReportPage& page : r.pages)
                all += page.text();
            QVERIFY(all.contains(number));
            QVERIFY(all.contains(QStringLiteral("O'Brien 安装")));
        } catch (const ReportError& e) {
            // Turns a template error into a failure of this row with its message, so the rows of
            // the remaining modes still run.
            QFAIL(qPrintable(e.message()));
        }
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp; it
// brings in the meta-object code through which Qt Test finds the slots.
VELMORA_TEST_MAIN(TestServiceSheets)
#include "tst_service_sheets.moc"
