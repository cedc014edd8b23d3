// The stock movement queries driven headless against the real database:
// two rows of a transfer, the print and approval states, the cost columns,
// the row buttons with the opener registry, the privileged print and the
// menu items.

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockMovements.h"
#include "warehouse/UntGoodsCodeInoutChaXun.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// Holds one session and six documents that initTestCase inserts once and all tests share. The
// print tests raise PrintNum on some of them, so those tests compare with a value read beforehand
// instead of a fixed number. A test that adds documents would change the counts and sums checked
// here.
class TestMovementQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The InOutRecnum of each inserted document. Zero means that its insert failed, which
    // initTestCase checks before any test uses the keys.
    int transferOut = 0, transferIn = 0, receipt = 0, approvedIssue = 0, openIssue = 0, sale = 0;

    QSqlDatabase db() { return session->dm().db(); }

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // A document row of today with one line of G1.
    int row(const QString& number, int kind, int flags, int store, double amount, double price, const QVariant& cost)
    {
        // The insert returns the generated key itself, so exec must be followed by next before the
        // key can be read.
        QSqlQuery q(db());
        q.prepare(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, ZDMan, "
                                 "PrintMan, PrintDate, PrintNum) values (?, ?, ?, ?, localtimestamp, 'ADMIN', ?, ?, ?) "
                                 "returning InOutRecnum"));
        // In flags, 1 marks the out side, 2 printed and 4 approved. With 1 | 2 the test on 2 holds
        // and the row gets a print man, a date and a count of 1; with flags 1 it gets nulls and 0.
        const bool printed = flags & 2;
        q.addBindValue(number);
        q.addBindValue(kind);
        q.addBindValue(flags);
        q.addBindValue(store);
        // A QVariant made from a meta type alone is a null of that type, so the column receives
        // SQL null and not an empty text.
        q.addBindValue(printed ? QVariant(QStringLiteral("PR")) : QVariant(QMetaType::fromType<QString>()));
        q.addBindValue(printed ? QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8)))
                               : QVariant(QMetaType::fromType<QDateTime>()));
        q.addBindValue(printed ? 1 : 0);
        if (!q.exec() || !q.next()) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return 0;
        }
        const int key = q.value(0).toInt();
        // Gives the key only when the detail line went in as well, so a document without its line
        // also counts as failed. Goods code 1 is the item that initTestCase inserts first.
        return exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                   "SalePrice, CBPrice) values (?, 1, '成品', ?, ?, ?)"),
                    {key, amount, price, cost})
                   ? key
                   : 0;
    }

    std::unique_ptr<TFrmGoodsCodeInoutChaXun> open()
    {
        // The caller owns the form, and it is destroyed when the test function returns, also after
        // a failed check. The flag is set before show so that the form already has it when it
        // appears.
        auto form = std::make_unique<TFrmGoodsCodeInoutChaXun>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

    static QVariant value(const TFrmQueryList* form, int r, const QString& field)
    {
        // The column is found by field name, so the checks do not depend on the order in which the
        // query returns its fields.
        const GridModel* m = form->DBGrid1->gridModel();
        return m->value(r, m->fieldIndex(field));
    }

    static int rowOfKey(const TFrmQueryList* form, int key)
    {
        // Returns the first match, which is enough because each document here has one line. Row
        // numbers may change with a new query, so tests look the row up again by its key. A key
        // that is not listed gives -1.
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            if (value(form, r, QStringLiteral("InOutRecnum")).toInt() == key)
                return r;
        return -1;
    }

    static QList<int> keys(const TFrmQueryList* form)
    {
        QList<int> out;
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            out << value(form, r, QStringLiteral("InOutRecnum")).toInt();
        // Sorting has to come first, because std::unique drops only neighbouring duplicates. The
        // result holds each document once, in an order that does not depend on how the grid sorts.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) "
                                    "values (50, '雕塑', null, ',50,')")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID, GoodsFlag) "
                                    "values (1, 'G1', '铜像', 50, 0)")));
        // A null, not 0, stands for a line without a cost, so the tests can tell "no cost" from a
        // cost of zero.
        const QVariant noCost(QMetaType::fromType<double>());
        // a printed transfer (out row with its cost) and a receipt that shares its number
        transferOut = row(QStringLiteral("DB-1"), 2, 1 | 2, 1, 2, 10, 6.0);
        transferIn = row(QStringLiteral("DB-1"), 2, 2, 2, 2, 10, noCost);
        receipt = row(QStringLiteral("DB-1"), 0, 2, 1, 1, 3, noCost);
        // Flags 7 make this the one approved document, and it is printed too. The next two have
        // flags 1, neither printed nor approved. Kind 1 is an issue, and kind 16, the sale, is one
        // that the row buttons never let the user modify.
        approvedIssue = row(QStringLiteral("QC-1"), 1, 1 | 2 | 4, 1, 1, 5, 4.0);
        openIssue = row(QStringLiteral("QC-2"), 1, 1, 1, 1, 5, 4.0);
        sale = row(QStringLiteral("XS-1"), 16, 1, 1, 1, 8, 4.0);
        QVERIFY(transferOut && transferIn && receipt && approvedIssue && openIssue && sale);
        QVERIFY(session->addOperator(QStringLiteral("nocost"), QStringLiteral("无成本"), QStringLiteral("x")));
        // This operator gets the single right 800500 and so lacks 104030, which the cost column
        // test relies on.
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('nocost', 800500)")));
    }

    // Qt Test runs this before each test function and each data row, so a test that logs in as
    // "nocost" does not leave that login to the next one.
    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }

    void cleanupTestCase() { session.reset(); }

    // Today's rows by default; a transfer is two rows per line, each with its
    // own store and side, the cost amount on the out row only.
    void transferShowsBothRows()
    {
        auto form = open();
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), "CBDate1")->isChecked());
        QVERIFY(!FormDriver::control<QCheckBox>(form.get(), "CBDate2")->isChecked());
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CMBDateKind2")->currentText(), QStringLiteral("审核日期"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Six documents with one line each, the two sides of the transfer counted separately.
        QCOMPARE(form->DBGrid1->recordCount(), 6);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：6条"));
        // The amounts are 2 + 2 + 1 + 1 + 1 + 1 = 8. The money is 20 + 20 for the two transfer
        // rows, 3 for the receipt, 5 + 5 for the issues and 8 for the sale, together 61. Both
        // sides of a transfer therefore enter the sums.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：8.00  金额：61.00"));

        FormDriver::control<QComboBox>(form.get(), "cmbType")->setCurrentText(QStringLiteral("调拨单"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        const int out = rowOfKey(form.get(), transferOut), in = rowOfKey(form.get(), transferIn);
        QVERIFY(out >= 0 && in >= 0);
        // Flags 1 | 2 read as out, printed, not approved; the other row has flags 2 alone and
        // reads as in, with the same print state.
        QCOMPARE(value(form.get(), out, QStringLiteral("InoutName")).toString(), QStringLiteral("出库已打未审"));
        QCOMPARE(value(form.get(), in, QStringLiteral("InoutName")).toString(), QStringLiteral("入库已打未审"));
        QCOMPARE(value(form.get(), out, QStringLiteral("StoreName")).toString(), QStringLiteral("一号库"));
        QCOMPARE(value(form.get(), in, QStringLiteral("StoreName")).toString(), QStringLiteral("二号库"));
        // Amount 2 at a cost price of 6.0. The in row was stored with a null cost, so its product
        // must stay null and not become 0.
        QCOMPARE(value(form.get(), out, QStringLiteral("CBMoneyes")).toDouble(), 12.0);
        QVERIFY(value(form.get(), in, QStringLiteral("CBMoneyes")).isNull());
        QCOMPARE(value(form.get(), out, QStringLiteral("InOutTypeName")).toString(), QStringLiteral("调拨单"));
        QCOMPARE(value(form.get(), out, QStringLiteral("MuluName")).toString(), QStringLiteral("雕塑"));
    }

    // "未审核" is every document not yet approved; "已打印未审核" the printed ones.
    void printAndApprovalStates_data()
    {
        // Qt calls this after initTestCase, so the keys are already filled in when the expected
        // lists are built from them.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("未审核") << QStringLiteral("未审核")
                             << QList<int>{transferOut, transferIn, receipt, openIssue, sale};
        // Needs bit 2 set and bit 4 clear: the transfer rows with flags 3 and 2 and the receipt
        // with flags 2. The approved issue with flags 7 drops out.
        QTest::newRow("已打印未审核") << QStringLiteral("已打印未审核") << QList<int>{transferOut, transferIn, receipt};
        QTest::newRow("未打印") << QStringLiteral("未打印") << QList<int>{openIssue, sale};
        QTest::newRow("已审核") << QStringLiteral("已审核") << QList<int>{approvedIssue};
    }

    void printAndApprovalStates()
    {
        QFETCH(QString, item);
        QFETCH(QList<int>, expected);
        auto form = open();
        FormDriver::control<QComboBox>(form.get(), "cmbPrint")->setCurrentText(item);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // keys() returns its list sorted, so the expected keys must be put in the same order
        // before the two are compared.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(keys(form.get()), expected);
    }

    // Without 104030 the cost columns stay hidden, also when a layout or a
    // column choice shows them; with it they show.
    void costColumnsFollowTheRight()
    {
        // The login comes before the form is opened, so the form is built under the rights of this
        // operator.
        QVERIFY(session->loginAs(QStringLiteral("nocost")));
        QVERIFY(!DM_data->RightCostPrice);
        auto form = open();
        DataGrid* grid = form->DBGrid1;
        // Also gives false for a field that the grid does not have at all, so a negated check
        // alone does not prove that the column exists. The count of 2 for ADMIN further down does
        // that.
        auto shown = [grid](const QString& field) {
            const QList<GridColumn> cols = grid->columns();
            for (const GridColumn& c : cols)
                if (c.field == field)
                    return c.visible;
            return false;
        };
        QVERIFY(!shown(QStringLiteral("CBPrice")) && !shown(QStringLiteral("CBMoneyes")));
        // what "设置显示列" does with the operator's choice
        QList<GridColumn> all = grid->columns();
        for (GridColumn& c : all)
            c.visible = true;
        // Two ways to show a column are tried, a whole layout at once and then each position by
        // itself, since a block on one would not cover the other.
        grid->applyColumns(all);
        for (int p = 0; p < grid->columnCountAll(); ++p)
            grid->setColumnVisibleAt(p, true);
        QVERIFY(!shown(QStringLiteral("CBPrice")) && !shown(QStringLiteral("CBMoneyes")));
        // An ordinary column does show after the same calls, so they took effect and only the cost
        // columns were held back.
        QVERIFY(shown(QStringLiteral("Moneyes")));

        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto admin = open();
        const QList<GridColumn> cols = admin->DBGrid1->columns();
        // Counts columns that are both present and visible, so 2 means that neither is missing or
        // hidden.
        int visibleCost = 0;
        for (const GridColumn& c : cols)
            if ((c.field == QLatin1String("CBPrice") || c.field == QLatin1String("CBMoneyes")) && c.visible)
                ++visibleCost;
        QCOMPARE(visibleCost, 2);
    }

    // The row buttons: details for every kind, modify only for an open
    // document of the four kinds whose entry routine is registered, the
    // privileged print only for a printed one.
    void rowButtons()
    {
        QStringList called;
        Openers::registerRoutine(QStringLiteral("ShowOtherIssue"), [&called](const QStringList& a) { called = a; });
        // Taken out so that the transfer below finds no routine, whatever was registered before
        // this test.
        Openers::unregister(QStringLiteral("ShowTransfer"));
        auto form = open();
        QList<int> details;
        // Collects the keys handed over, so the test can see which document was asked for.
        form->setDetailHandler([&details](int key) { details << key; });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Selecting a row is what brings the row buttons up to date for that document. The row is
        // searched for on each call because BtnModify queries again and may move it.
        auto at = [&form](int key) { form->DBGrid1->setCurrentRow(rowOfKey(form.get(), key)); };

        // The sale is open but its kind has no entry routine, and flags 1 mean it is not printed.
        // That leaves only the details.
        at(sale);
        QVERIFY(form->BtnDetail->isEnabled());
        QVERIFY(!form->BtnModify->isEnabled());
        QVERIFY(!form->BtnPrint->isEnabled());
        QVERIFY(FormDriver::click(form.get(), "BtnDetail"));
        QCOMPARE(details, QList<int>{sale});

        // Flags 7: approval rules out modifying, while the printed state allows the privileged
        // print.
        at(approvedIssue);
        QVERIFY(!form->BtnModify->isEnabled());
        QVERIFY(form->BtnPrint->isEnabled());

        at(transferOut);  // nobody registered the transfer form yet
        QVERIFY(!form->BtnModify->isEnabled());

        // An issue, not approved, with ShowOtherIssue registered: all conditions for modifying are
        // met.
        at(openIssue);
        QVERIFY(form->BtnModify->isEnabled());
        // Changes the row behind the form's back. The grid still holds the old note, so "seen" can
        // appear only if the form queries again after the routine returns.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set Note = 'seen' where InOutRecnum = ?"), {openIssue}));
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        // The routine receives its arguments as text, with the document key first. The transfer
        // routine further down gets the document number in that place.
        QCOMPARE(called, (QStringList{QString::number(openIssue), QStringLiteral("-1"), QStringLiteral("1")}));
        // queried again after the entry form closed
        QCOMPARE(value(form.get(), rowOfKey(form.get(), openIssue), QStringLiteral("Note")).toString(),
                 QStringLiteral("seen"));

        // the transfer routine takes the number
        QStringList transferArgs;
        Openers::registerRoutine(QStringLiteral("ShowTransfer"), [&](const QStringList& a) { transferArgs = a; });
        // The routine was registered while the form was already open, so the button states are
        // worked out again.
        form->updateRowButtons();
        at(transferIn);
        QVERIFY(form->BtnModify->isEnabled());
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        // value(0) gives an empty string when the routine was not called, so that case ends in a
        // failed comparison and not in an index out of range.
        QCOMPARE(transferArgs.value(0), QStringLiteral("DB-1"));
        // Both routines refer to local variables of this test, so they must not stay registered
        // after it.
        Openers::unregister(QStringLiteral("ShowTransfer"));
        Openers::unregister(QStringLiteral("ShowOtherIssue"));

        // without the detail right the button is off
        QVERIFY(session->loginAs(QStringLiteral("nocost")));
        auto plain = open();
        QVERIFY(!plain->BtnDetail->isEnabled());
    }

    // A query that fails leaves nothing of the one before: no rows, no sums,
    // the row buttons off; the next query lists again.
    void failedQueryLeavesNothing()
    {
        // With this routine the receipt can be modified, so BtnModify starts out enabled.
        // Otherwise finding it disabled after the failed query would prove nothing.
        Openers::registerRoutine(QStringLiteral("ShowOtherStockReceipt"), [](const QStringList&) {});
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        form->DBGrid1->setCurrentRow(rowOfKey(form.get(), receipt));  // printed, not approved
        QVERIFY(form->BtnModify->isEnabled() && form->BtnPrint->isEnabled());

        MessageRecorder messages;
        QSqlQuery ddl(db());
        // The query reads Department, so it fails while the table bears another name.
        QVERIFY(ddl.exec(QStringLiteral("alter table Department rename to Department_gone")));
        // The result is kept and checked only after the table has its name back. A failed QVERIFY
        // leaves the function at once, and the later tests would then find the table missing.
        const bool clicked = FormDriver::click(form.get(), "BtnQuery");
        QVERIFY(ddl.exec(QStringLiteral("alter table Department_gone rename to Department")));
        QVERIFY(clicked);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库操作错误")});
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：0条"));
        // After a failure the sums are blank, not "0.00", while the total line does show a count
        // of 0.
        QCOMPARE(form->StatusSums->text(), QString());
        QVERIFY(!form->BtnModify->isEnabled());
        QVERIFY(!form->BtnPrint->isEnabled());

        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 6);
        Openers::unregister(QStringLiteral("ShowOtherStockReceipt"));
    }

    // Privileged print: PrintNum + 1 on both rows of the transfer; flags,
    // PrintMan and PrintDate stay, the receipt sharing the number is untouched.
    void privilegedPrint_data()
    {
        QTest::addColumn<bool>("materials");
        QTest::newRow("出入查询") << false;
        QTest::newRow("材料出入查询") << true;
    }

    void privilegedPrint()
    {
        QFETCH(bool, materials);
        // PrintNum comes first in the list, so the checks can compare it by itself and the other
        // three values with mid(1).
        auto state = [this](int key) {
            QSqlQuery q(db());
            q.exec(QStringLiteral("select PrintNum, InOutFlags, PrintMan, PrintDate from StoreGoodsInOut "
                                  "where InOutRecnum = %1").arg(key));
            q.next();
            return QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        };
        const QVariantList out0 = state(transferOut), in0 = state(transferIn), rec0 = state(receipt);
        // Emptied so that the count at the end covers only what this run writes.
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        std::unique_ptr<TFrmGoodsCodeInoutChaXun> form;
        if (materials)
            form.reset(new TFrmGoodsCodeClChaXun);
        else
            form = std::make_unique<TFrmGoodsCodeInoutChaXun>();
        form->setOpenedFromOtherForm(true);
        form->show();
        if (materials)
            FormDriver::control<QLineEdit>(form.get(), "InOutNo")->setText(QStringLiteral("DB-1"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        if (materials) {
            // the twin lists receipts and issues only
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "cmbType")->count(), 3);
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBpenson")->itemText(0), QStringLiteral("责任人"));
            QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("材料出入库查询信息表"));
        }
        // Only the out row is selected, yet the in row of the same number must be counted too.
        form->DBGrid1->setCurrentRow(rowOfKey(form.get(), transferOut));
        QVERIFY(form->BtnPrint->isEnabled());
        MessageRecorder messages;
        QVERIFY(FormDriver::click(form.get(), "BtnPrint"));
        // headless the print is a PDF file in the PDF folder, named after the transfer
        const QStringList shown = messages.texts();
        QCOMPARE(shown.size(), 1);
        // The expected path has no ending, and startsWith leaves open whatever follows the base
        // name.
        QVERIFY2(shown.first().startsWith(PdfWrittenText(QDir(ReportOutput::pdfFolder()).filePath(QStringLiteral("调拨单-DB-1")))),
                 qPrintable(shown.first()));
        const QVariantList out1 = state(transferOut), in1 = state(transferIn);
        // Compared with the value read before, because both data rows print the same transfer: the
        // second run starts one higher than the first.
        QCOMPARE(out1[0].toInt(), out0[0].toInt() + 1);
        QCOMPARE(in1[0].toInt(), in0[0].toInt() + 1);
        QCOMPARE(out1.mid(1), out0.mid(1));
        QCOMPARE(in1.mid(1), in0.mid(1));
        // The receipt is also numbered DB-1, so this fails if the update picks its rows by number
        // without regard to the kind.
        QCOMPARE(state(receipt), rec0);
        // Opening a form logs a remark that begins with "进入". Leaving those out, the print must
        // have added no entry.
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_log where c_remarks not like '进入%'")).toInt(),
                 0);
    }

    // Privileged print counts only a print that went out: without a
    // printer it asks for a PDF folder (declined: nothing counted; chosen:
    // the file is named to the user); a printer that fails counts nothing
    // and says why, without claiming a save.
    void privilegedPrintOutput_data()
    {
        // The text "file" stands in for the message with the path, which is known only once the
        // file exists. In the last row the answer is never asked for, since a printer is present
        // and the only message is the error.
        QTest::addColumn<bool>("printer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("counted");
        const QString question = QStringLiteral("没有可用的打印机，是否输出为PDF文件？");
        QTest::newRow("no printer, declined")
            << false << int(IDNO) << QStringList{question, QStringLiteral("没有可用的打印机，单据未打印。")} << 0;
        QTest::newRow("no printer, PDF file") << false << int(IDYES) << QStringList{question, QStringLiteral("file")} << 1;
        QTest::newRow("printer fails") << true << int(IDYES) << QStringList{QStringLiteral("打印出错！\n卡纸")} << 0;
    }

    void privilegedPrintOutput()
    {
        QFETCH(bool, printer);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(int, counted);
        // Reads a missing count as 0, so the differences below also work for a row that was never
        // printed.
        const auto printNum = [this] {
            return session
                ->value(QStringLiteral("select coalesce(PrintNum, 0) from StoreGoodsInOut where InOutRecnum = %1")
                            .arg(approvedIssue))
                .toInt();
        };
        const int before = printNum();
        QTemporaryDir folder;
        // These replacements keep the test away from folder dialogs and real printers. The sink
        // takes the place of the printer and fails with a reason, which must turn up in the
        // message; the PDF path does not go through it.
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        ReportOutput::setPrinterCheck([printer] { return printer; });
        ReportOutput::setSink([](const RenderedReport&, QString* error) {
            *error = QStringLiteral("卡纸");
            return false;
        });
        auto form = open();
        FormDriver::control<QLineEdit>(form.get(), "InOutNo")->setText(QStringLiteral("QC-1"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        form->DBGrid1->setCurrentRow(rowOfKey(form.get(), approvedIssue));
        MessageRecorder messages;
        // Set before the click, because the question is asked and answered while the click is
        // still being handled.
        messages.answerNext(answer);
        QVERIFY(FormDriver::click(form.get(), "BtnPrint"));
        // Read before the direct reprint, which may raise the count once more, so the two effects
        // can be checked apart.
        const int after = printNum();
        // the step itself counts nothing without an output that can take the pages
        const StockMovements::Reprint direct = StockMovements::reprint(db(), approvedIssue, false);
        // The replacements are global, so they are taken back before the comparisons: a failed
        // QCOMPARE returns at once and would leave them to later tests. The direct reprint above
        // still needs them.
        ReportOutput::resetSink();
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        // One file exists only where there is no printer and the PDF was accepted. Declining and a
        // failing printer both leave the folder empty.
        QCOMPARE(files.size(), int(!printer && counted == 1));
        if (texts.last() == u"file")
            texts.last() = PdfWrittenText(folder.filePath(files.value(0)));
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(after, before + counted);
        // Without a printer the direct call refuses. With one it is not refused, and the count may
        // rise only if it reports the print as done.
        QCOMPARE(direct.refused, !printer);
        QCOMPARE(printNum(), after + int(direct.done));
    }

    void menuItemsOpenTheForms_data()
    {
        // The caption and the module name differ: the form opened as "出入查询" is logged as "出入库查询",
        // so each gets its own column.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("module");
        QTest::newRow("movements") << QStringLiteral("库房管理/出入查询") << QStringLiteral("出入查询")
                                   << QStringLiteral("出入库查询");
        QTest::newRow("materials") << QStringLiteral("安装售后/材料管理/材料出入库查询")
                                   << QStringLiteral("材料出入查询") << QStringLiteral("材料出入库查询");
    }

    void menuItemsOpenTheForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QFETCH(QString, module);
        // Done before the main window is built and the menu item is looked up, so the targets are
        // there when the item is triggered.
        RegisterWarehouseTargets();
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        // The null check comes first, so a path that matches no menu item fails here and is not
        // dereferenced.
        QVERIFY(a && a->isEnabled());
        a->trigger();
        // The materials form derives from this class, so the same search serves both rows, and the
        // caption tells which of the two was opened.
        auto* form = main->findChild<TFrmGoodsCodeInoutChaXun*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
        // arg fills in both places marked %1, so the menu name and the remark must belong to the
        // same module. Exactly one entry means that opening is logged once.
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_log where c_menu = '%1' "
                                               "and c_remarks = '进入%1'").arg(module)).toInt(),
                 1);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it
// for the test to link.
VELMORA_TEST_MAIN(TestMovementQuery)
#include "tst_movement_query.moc"
