/*
 * Drives the partner and goods import dialogs the way a user would and checks what reaches the
 * database. Each test fills the tables with two nodes and one existing record, writes a workbook
 * to a temporary folder, and lets runDialog() open it, map its columns and import. The dialog's
 * result is then compared with the rows in the tables, including the sheet row of each skipped
 * line. Both tests share one logged-in session, so each clears the tables it uses before it
 * starts.
 */
#include "masterdata/GoodsService.h"
#include "masterdata/PartnerService.h"
#include "masterdata/UntBaseClient.h"
#include "masterdata/UntGoodsInfo.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The partner and goods imports: rows from a workbook go under the node
// selected in the list; a code that exists is skipped and named.
class TestMasterImports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Removed together with its workbooks when the test object is destroyed.
    QTemporaryDir folder;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns from the function it stands in, so a failing statement marks the test as
    // failed but by default the caller carries on with its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // Reads any single number, not just counts; the tests also use it for flags. Null reads as 0,
    // so a column that must be null is checked with isNull() instead.
    int count(const QString& sql) { return session->value(sql).toInt(); }

    // A workbook of text rows under a heading row.
    QString workbook(const QString& name, const QList<QStringList>& rows)
    {
        const QString path = folder.filePath(name);
        SpreadsheetWriter book(path, QStringLiteral("Sheet1"));
        // Row 0 of the list is the heading and becomes sheet row 1, so list index n is sheet row n
        // + 1. Numbers are written as text as well, which leaves their conversion to the import.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                book.writeText(r, c, rows[r][c]);
        // An empty path reports that the file could not be written; callers check for it before
        // opening the dialog.
        return book.close() ? path : QString();
    }
    // Opens the workbook in the dialog, maps the keys to columns A, B, … and imports.
    static void runDialog(TFrmImportDialog* dialog, const QString& path, const QStringList& keys)
    {
        dialog->show();
        // Stands in for the file chooser, so it has to be set before the button is clicked.
        dialog->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(dialog, QStringLiteral("BtnFilePath")));
        // Enter in the path field is the step after which the workbook must be open; the column
        // boxes are set only then.
        QVERIFY(FormDriver::pressEnter(dialog, QStringLiteral("EdtFilePath")));
        QVERIFY(dialog->isWorkbookOpen());
        // Controls are found by name, Chk or Cmb plus the key. The position in keys picks the
        // column: 0 gives A, 3 gives D. The keys must therefore follow the order of the workbook's
        // columns.
        for (int i = 0; i < keys.size(); ++i) {
            FormDriver::control<QCheckBox>(dialog, QStringLiteral("Chk") + keys[i])->setChecked(true);
            auto* combo = FormDriver::control<QComboBox>(dialog, QStringLiteral("Cmb") + keys[i]);
            combo->setCurrentIndex(combo->findText(QString(QChar(u'A' + i))));
        }
        QVERIFY(FormDriver::click(dialog, QStringLiteral("BtnImport")));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(folder.isValid());
    }
    void cleanupTestCase() { session.reset(); }

    // 1,000 rows under the selected type node; a kind name gives its kind,
    // any other text "门店"; an existing code (other case, blanks around) and
    // a name another partner holds are skipped and named.
    void partnerImport()
    {
        exec("delete from ClientYewu");
        exec("delete from ClientInfo");
        exec("delete from TYClient");
        // Node A holds the existing partner and node B receives the import, so a record written to
        // the wrong node or moved by mistake shows up.
        const int nodeA = session->value("select TypeInsProc('供应商类', 0, ',0,')").toInt();
        const int nodeB = session->value("select TypeInsProc('门店类', 0, ',0,')").toInt();
        exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, TypeID, LeixingFlag) "
                            "values ('K0001', '老客户', %1, 0)").arg(nodeA));

        // Has to exist before the click below, since it collects the messages shown from then on.
        MessageRecorder messages;
        TFrmBaseClient list;
        list.show();
        QVERIFY(list.BtnImport->isEnabled() && list.NImport->isEnabled());
        // No node is selected yet, so the list must answer with this one message; comparing the
        // whole list also catches a second one.
        QVERIFY(FormDriver::click(&list, QStringLiteral("BtnImport")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择导入单位所在的类别！")});

        QList<QStringList> rows{{"类别", "编号", "名称", "联系人", "电话"}};
        for (int i = 1; i <= 1000; ++i) {
            // Row 1 has a fixed kind and row 2 an unknown word; the others go through the kind
            // names by i % 7. Row 7 therefore takes entry 0, which is checked below as the
            // supplier kind.
            const QString kind = i == 1 ? QStringLiteral("保险公司")
                                 : i == 2 ? QStringLiteral("abc")
                                          : Partners::kindNames()[i % 7];
            // The number is padded to four digits, giving P0001 up to P1000, so P9998 and P9999
            // stay free for the rows added below.
            rows << QStringList{kind, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("单位%1").arg(i), QStringLiteral("联系人%1").arg(i),
                                QStringLiteral("0571-%1").arg(i)};
        }
        rows << QStringList{"供应商", " k0001 ", "新名称", "", ""};
        rows << QStringList{"供应商", "P9999", "老客户", "", ""};
        // An empty kind is not treated like an unknown word: "abc" is imported as a store, while
        // this row is skipped.
        rows << QStringList{"", "P9998", "无类别", "", ""};
        const QString path = workbook(QStringLiteral("partners.xlsx"), rows);
        QVERIFY(!path.isEmpty());

        // The target node is given to the dialog directly; the list opened above plays no part in
        // the import.
        TFrmClientInfoDataInPut dialog(nodeB);
        runDialog(&dialog, path, {"LeixingFlag", "ClientCode", "ClientName", "Connector", "TelePhone"});
        const ImportResult& result = dialog.lastResult();
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 1000);
        QCOMPARE(result.skipped.size(), 3);
        // The heading and 1,000 good rows fill sheet rows 1 to 1001, so the skipped ones are 1002,
        // 1003 and 1004.
        QCOMPARE(result.skipped[0].sheetRow, 1002);
        QVERIFY(result.skipped[0].reason.contains(QStringLiteral("k0001")));
        QVERIFY(result.skipped[1].reason.contains(QStringLiteral("老客户")));
        QCOMPARE(result.skipped[2].sheetRow, 1004);
        // QString::arg() leaves %% as it is, and in a LIKE pattern two wildcards in a row match
        // the same as one.
        QCOMPARE(count(QStringLiteral("select count(*) from ClientInfo where TypeID = %1 and ClientCode like 'P%%' "
                                      "and Connector like '联系人%%'").arg(nodeB)),
                 1000);
        QCOMPARE(count("select LeixingFlag from ClientInfo where ClientCode = 'P0001'"), int(pkInsurer));
        QCOMPARE(count("select LeixingFlag from ClientInfo where ClientCode = 'P0002'"), int(pkStore));
        QCOMPARE(count("select LeixingFlag from ClientInfo where ClientCode = 'P0007'"), int(pkSupplier));
        // The existing partner keeps its name and its node, so the skipped row did not act as an
        // update.
        QCOMPARE(session->value("select ClientName || TypeID from ClientInfo where ClientCode = 'K0001'").toString(),
                 QStringLiteral("老客户%1").arg(nodeA));
    }

    // Goods under the selected catalog node: the type, numbers, a code that
    // exists, and rows that cannot be imported, each with its sheet row.
    void goodsImport()
    {
        // Rows that depend on others go first: details before documents, goods before the catalog.
        exec("delete from StoreGoodsInOutDetail");
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        exec("delete from GoodsInfoList");
        exec("delete from GoodsMulu");
        const int nodeA = Goods::addNode(db(), -1, QStringLiteral("石雕"));
        const int nodeB = Goods::addNode(db(), -1, QStringLiteral("铜像"));
        exec(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName, MuluID, BuyPrice) "
                            "values ('G-OLD', '旧商品', %1, 9)").arg(nodeA));

        MessageRecorder messages;
        TFrmGoodsInfo list;
        list.show();
        QVERIFY(list.BtnImport->isEnabled() && list.NImport->isEnabled());
        QVERIFY(FormDriver::click(&list, QStringLiteral("BtnImport")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择导入商品所在的目录！")});

        QList<QStringList> rows{{"编号", "名称", "类型", "单位", "采购价", "备注"}};
        // Odd numbers are 辅料 and even ones 商品, checked below as SPType 0 and 1. The price is the
        // number plus a half, so G7 costs 7.5. The memo holds a quote and SQL text, which must end
        // up in the column unchanged.
        for (int i = 1; i <= 300; ++i)
            rows << QStringList{QStringLiteral("G%1").arg(i), QStringLiteral("商品%1").arg(i),
                                i % 2 ? QStringLiteral("辅料") : QStringLiteral("商品"), QStringLiteral("件"),
                                QStringLiteral("%1.5").arg(i), QStringLiteral("'; drop table x")};
        // Still imported: an unknown type is stored as 1, like 商品, and an empty price becomes null
        // instead of 0.
        rows << QStringList{"G301", "未知类型", "abc", "个", "", ""};         // row 302
        rows << QStringList{"g-old ", "重复", "商品", "个", "1", ""};         // 303
        // A price that is not a number rejects the whole row; the item is not imported without its
        // price.
        rows << QStringList{"G302", "价格错", "商品", "个", "十元", ""};      // 304
        rows << QStringList{"G303", "", "商品", "个", "1", ""};               // 305
        // Eleven characters are too long for the unit, and the row is reported as a problem
        // without failing the import.
        rows << QStringList{"G304", "单位太长", "商品", "一二三四五六七八九十一", "1", ""};  // 306
        const QString path = workbook(QStringLiteral("goods.xlsx"), rows);
        QVERIFY(!path.isEmpty());

        TFrmGoodsInfoDataInPut dialog(nodeB);
        runDialog(&dialog, path, {"SelfCode", "GoodsName", "SPType", "Unit", "BuyPrice", "Memos"});
        const ImportResult& result = dialog.lastResult();
        QVERIFY2(!result.failed, qPrintable(result.error));
        // The 300 rows of the loop plus G301.
        QCOMPARE(result.imported, 301);
        QList<int> skippedRows;
        for (const ImportProblem& p : result.skipped)
            skippedRows << p.sheetRow;
        QCOMPARE(skippedRows, (QList<int>{303, 304, 305, 306}));
        QVERIFY(result.text().contains(QStringLiteral("g-old")));
        // G301 is under the same node but has an empty memo, so the condition on Memos leaves it
        // out and the count is 300, not 301.
        QCOMPARE(count(QStringLiteral("select count(*) from GoodsInfoList where MuluID = %1 and InsertDate is not null "
                                      "and GoodsFlag = 0 and Memos = '''; drop table x'").arg(nodeB)),
                 300);
        QCOMPARE(count("select count(*) from GoodsInfoList where SelfCode in ('G1', 'G3') and SPType = 0"), 2);
        QCOMPARE(count("select SPType from GoodsInfoList where SelfCode = 'G2'"), 1);
        QCOMPARE(count("select SPType from GoodsInfoList where SelfCode = 'G301'"), 1);
        QVERIFY(session->value("select BuyPrice from GoodsInfoList where SelfCode = 'G301'").isNull());
        QCOMPARE(session->value("select BuyPrice from GoodsInfoList where SelfCode = 'G7'").toDouble(), 7.5);
        // The price is still 9, not the 1 from the skipped row.
        QCOMPARE(session->value("select GoodsName || BuyPrice from GoodsInfoList where SelfCode = 'G-OLD'").toString(),
                 QStringLiteral("旧商品9"));

        // the column choices are kept for the next import
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveSet")));
        // A newly built dialog must show the saved choices without any mapping: Unit was the
        // fourth key, hence D, Memos was ticked, and Model was never among the keys.
        TFrmGoodsInfoDataInPut again(nodeB);
        again.show();
        QCOMPARE(FormDriver::control<QComboBox>(&again, QStringLiteral("CmbUnit"))->currentText(), QStringLiteral("D"));
        QVERIFY(FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkMemos"))->isChecked());
        QVERIFY(!FormDriver::control<QCheckBox>(&again, QStringLiteral("ChkModel"))->isChecked());
    }
};

VELMORA_TEST_MAIN(TestMasterImports)
#include "tst_master_imports.moc"
