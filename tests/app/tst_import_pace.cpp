#include "core/QueryServices.h"
#include "customers/CustomerImport.h"
#include "masterdata/ExcelImport.h"
#include "masterdata/UntExcelInsertList.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "service/ServiceOrderImport.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

// A large sheet through the table import (客户资料, 导入数据): each row's
// look-up keeps finding its row by the table's index however large the run
// makes the table, and the window shows the run's progress as it goes.  The
// tables' owners check each row as the running program has them do, and a
// store's clerk imports, so that his customers get his department.
class TestImportPace : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QTemporaryDir folder;

    QSqlDatabase db() { return session->dm().db(); }
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }

    // A .csv of `rows` rows under a title row: a code, a name, a goods
    // number and a model.
    QString sheet(int rows)
    {
        QByteArray text = "编号,名称,商品编号,商品型号\n";
        for (int r = 1; r <= rows; ++r)
            text += QStringLiteral("P%1,客户%1,G%2,M%2\n").arg(r, 6, 10, QLatin1Char('0')).arg(r % 50).toUtf8();
        const QString path = folder.filePath(QStringLiteral("rows%1.csv").arg(rows));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        return path;
    }

    // The plan the server runs the connection's prepared statement holding
    // `lookUp` by, for a code no row bears.
    QString planOf(const QString& lookUp)
    {
        QSqlQuery q(db());
        if (!q.exec(QStringLiteral("select name from pg_prepared_statements where statement like '%%1%'").arg(lookUp))
            || !q.next())
            return QStringLiteral("no prepared statement holds %1").arg(lookUp);
        const QString name = q.value(0).toString();
        if (!q.exec(QStringLiteral("explain execute %1('NONE')").arg(name)))
            return q.lastError().text();
        QStringList plan;
        while (q.next())
            plan << q.value(0).toString();
        return plan.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        RegisterServiceImportRules();
        RegisterCustomerImportRules();
        exec(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0)"));
        const int depart = session->count("select DepartID from Department where DepartCode = 'D1'");
        QVERIFY(depart > 0);
        QVERIFY(session->addStoreClerk(QStringLiteral("K1"), depart, 1, 91));
        QVERIFY(session->loginAs(QStringLiteral("K1")));
    }
    void cleanupTestCase() { session.reset(); }
    // Both tables empty, their statistics saying so, as in a company that
    // has few customers and orders yet.
    void init()
    {
        exec(QStringLiteral("delete from FixRepInfo"));
        exec(QStringLiteral("delete from CustomInfo"));
        exec(QStringLiteral("vacuum analyze FixRepInfo, CustomInfo"));
    }

    void lookUpsReadTheIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("keys");  // the fields of the sheet's columns
        QTest::addColumn<QString>("lookUp");    // what the row's look-up says
        QTest::newRow("客户资料") << QStringLiteral("CustomInfo")
                              << QStringList{QStringLiteral("CustomCode"), QStringLiteral("CustomName")}
                              << QStringLiteral("from \"custominfo\" where \"customcode\" =");
        QTest::newRow("导入数据") << QStringLiteral("FixRepInfo")
                              << QStringList{QStringLiteral("FixCode"), QStringLiteral("UserName"),
                                             QStringLiteral("GoodCode"), QStringLiteral("SPModel")}
                              << QStringLiteral("from \"fixrepinfo\" where \"fixcode\" =");
    }
    // The plan each row's look-up runs by, as the run holds it, from the
    // thousandth row written into an empty table on, every five hundred
    // rows: always by the index.  A plan kept from the first rows reads the
    // whole table, as the server says of every sample; one made again by
    // chance later (a cache reset) cannot hide it, as the samples before it
    // still say so.
    void lookUpsReadTheIndex()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, keys);
        QFETCH(QString, lookUp);
        const int rows = 3001;
        const QString path = sheet(rows);
        auto reader = SpreadsheetReader::forFile(path);
        QVERIFY2(reader->open(path) && reader->readSheet(0), qPrintable(reader->error()));
        QList<ImportField> fields;
        for (const QString& key : keys) {
            ImportField field;
            field.key = key;
            field.caption = key;
            field.type = key == QLatin1String("FixCode") ? itDocumentNumber : itText;
            field.column = ColumnLetters(int(fields.size()) + 1);
            field.ticked = true;
            fields << field;
        }
        TableImportSink sink(*ImportTargetOf(table), ImportMode::Add, DuplicateNumber::Skip, QStringLiteral("K1"));
        sink.setFields(fields);
        QStringList plans;
        int nextSample = 1000;
        const ImportResult result =
            RunImport(db(), *reader, fields, 2, rows + 1, sink, [&](int done, int total) {
                // the write half of the run counts its rows past the half
                if (done - total / 2 >= nextSample && done < total) {
                    plans << planOf(lookUp);
                    nextSample += 500;
                }
            });
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, rows);
        QCOMPARE(plans.size(), 5);
        for (const QString& plan : std::as_const(plans))
            QVERIFY2(plan.contains(QStringLiteral("Index")) && !plan.contains(QStringLiteral("Seq Scan")),
                     qPrintable(plan));
    }

    // The bar is painted while the run holds the window, every few hundred
    // rows at most.
    void progressIsPaintedAsTheRunGoes()
    {
        exec(QStringLiteral("update ExcelInsertList set msgflag = 0, LExcel = null where TableName = 'CustomInfo'"));
        exec(QStringLiteral("update ExcelInsertList set msgflag = 1, LExcel = case LField when 'CustomCode' then 'A' "
                            "else 'B' end where TableName = 'CustomInfo' and LField in ('CustomCode', 'CustomName')"));
        // a hundredth of the run is more than the few hundred rows
        const int rows = 20000;
        const QString path = sheet(rows);
        TFrmExcelInsertList form(QStringLiteral("CustomInfo"), QStringLiteral("客户资料导入"), 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnFilePath")));
        QVERIFY(FormDriver::pressEnter(&form, QStringLiteral("EdtFilePath")));

        auto* bar = FormDriver::control<QProgressBar>(&form, QStringLiteral("ProgressBar1"));
        QVERIFY(bar);
        struct Painted : QObject
        {
            QList<int> values;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    values << static_cast<QProgressBar*>(watched)->value();
                return false;
            }
        } painted;
        bar->installEventFilter(&painted);
        MessageRecorder messages;
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnImport")));
        bar->removeEventFilter(&painted);
        QCOMPARE(form.lastResult().imported, rows);

        // from the start to the end of both halves (reading, writing)
        QList<int> seen{0};
        seen << painted.values;
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen.last(), 2 * rows);
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i] - seen[i - 1] <= 300,
                     qPrintable(QStringLiteral("no paint between %1 and %2").arg(seen[i - 1]).arg(seen[i])));
    }
};

VELMORA_TEST_MAIN(TestImportPace)
#include "tst_import_pace.moc"
