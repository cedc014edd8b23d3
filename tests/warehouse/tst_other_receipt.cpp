/*
 * Drives the receipt form, its line dialog and the pending list through their own buttons and
 * slots, then checks the result by SQL, by the recorded messages and by what the widgets show. The
 * test functions share one database session. init() logs ADMIN in again, empties the documents,
 * stock, postings and log, and sets parameters 27, 28 and 30, so a test starts without the
 * documents of the one before. Master data is not emptied and builds up over the run. A typical
 * test opens a form, saves a receipt with saveNew(), prints and approves it, and reads flags() and
 * postings() after the steps.
 */
#include "core/DocumentLines.h"
#include "core/DocumentPrint.h"
#include "masterdata/PartnerService.h"
#include "masterdata/PersonService.h"
#include "masterdata/StoreService.h"
#include "masterdata/UntPickers.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/FormDriver.h"
#include "tests/support/HeldReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/UntInStoreInfo.h"
#include "warehouse/UntOntherInNoCheck.h"
#include "warehouse/UntStoreInDetail.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

// "其他入库单", its line dialog and "其他入库未审核": a receipt needs no stock,
// posts to its supplier by parameters 27/28 exactly once, and is approved in
// place only with the approval right.
class TestOtherReceipt : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase() and dropped in cleanupTestCase(). The helpers below go through it, so
    // none of them may run outside that span.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Replaced for each test function and each data row, so texts() can be compared with a
    // complete list: it holds nothing from an earlier row.
    std::unique_ptr<MessageRecorder> messages;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // A failed QVERIFY2 returns from this helper only. The calling test is marked as failed but
    // runs on, so a broken insert can show up again as a later mismatch.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // A null or invalid value converts to 0. An expected 0 therefore does not by itself prove that
    // a row was found, which is why the tests check the key first.
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }

    // The codes and names follow the pattern of the goods seeded in initTestCase(): goods 3 gives
    // S3 and 雕像3. Only goods 1 to 4 exist in the table.
    static DocumentLine line(int goods, const QString& amount, const QString& price)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsName = QStringLiteral("雕像%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        // The parsed result is dereferenced without a check, so callers must pass a well-formed
        // number such as "12.5".
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        return l;
    }

    // Writes the parameters held in memory, not a table. Leaving out p30 sets parameter 30 back to
    // 0, it does not keep the value. The pending list test calls this again after each loginAs(),
    // so its values hold whatever a login does to them.
    void setParams(int p27, int p28, int p30 = 0)
    {
        session->dm().SysParams[27] = p27;
        session->dm().SysParams[28] = p28;
        session->dm().SysParams[30] = p30;
    }

    // The caller owns the form. The flag is set before show(), so it already holds when the form
    // is first shown.
    std::unique_ptr<TFrmInStoreInfo> openForm()
    {
        auto form = std::make_unique<TFrmInStoreInfo>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

    // Saves a receipt of one line, 3 × 12.5 = 37.5, in store 1 with person P01, and returns the
    // form's current key. It asserts nothing itself, so callers check that the key is above 0.
    // Supplier 0 leaves the supplier combo untouched, which gives the receipt without a supplier.
    int saveNew(TFrmInStoreInfo& form, int supplier = 0, int goods = 1)
    {
        // A form that is already in entry is used as it stands; a second add would start from a
        // state the caller did not set up.
        if (!form.isEditing())
            form.BtnAddClick();
        form.CmbStore->setCurrentIndex(ComboIndexOfID(form.CmbStore, 1));
        ComboSelectCode(form.CmbSellMan, QStringLiteral("P01"));
        if (supplier > 0)
            form.CmbClient->setCurrentIndex(ComboIndexOfID(form.CmbClient, supplier));
        form.lines().appendLine(line(goods, QStringLiteral("3"), QStringLiteral("12.5")));
        form.BtnSaveClick();
        return form.currentKey();
    }

    // The tests read two bits: 2 is set once the receipt is printed, 4 once it is approved. A
    // receipt that went through both gives 6 under the mask 6.
    int flags(int key) { return count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}); }
    // Counts rows rather than testing for one, so a receipt posted twice shows as 2 and fails.
    int postings(int key)
    {
        return count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ? and DataType = '其他入库货款'"),
                     {key});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'), (2, 'K2', '二号库')");
        exec("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '工程部')");
        // The two partners differ in LeixingFlag: storedReceivingPersonIsKept() expects the
        // receipt's combo to offer 石材供应 (0) and not 城市园林 (1).
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values "
             "(5, 'C5', '城市园林', 1), (6, 'C6', '石材供应', 0)");
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P01', '王库管', 7, 8), "
             "('P02', '李业务', 7, 2)");
        // The purchase price 7.5 and the sale price 20 differ on purpose of the check in
        // lineDialogPricesFromThePurchasePrice(): the price shown tells which of the two was
        // taken.
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, BuyPrice, SalePrice) "
             "select g, 'S' || g, '雕像' || g, '件', 7.5, 20 from generate_series(1, 4) g");
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("checker"), QStringLiteral("审核员"), QStringLiteral("x")));
        // Only checker gets 800104. viewer stays without it, and the pending list test compares
        // what the same double click does for each of them.
        exec("insert into UserPower (UserID, PowerID) values ('checker', 800104)");
        RegisterShellTargets();
        RegisterWarehouseTargets();
        }

    // Runs before each data row too. The login is needed because a test may end with another
    // operator logged in. With the stock table empty, a quantity found later comes from the test's
    // own receipt. savingWhileAListReads() sums the detail table without a key, so it relies on no
    // detail rows outliving the documents deleted here.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        messages = std::make_unique<MessageRecorder>();
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        exec("delete from ClientYewu");
        exec("delete from z_sys_log");
        setParams(1, 0);
    }

    // Assigning a new recorder in init() would construct it while the old one still lived.
    // Dropping the old one here keeps at most one alive.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Goods with no stock anywhere come in whatever parameter 30 says; the
    // number comes from series 9; the lines carry no cost price.
    void receiptNeedsNoStock_data()
    {
        QTest::addColumn<int>("p30");
        QTest::newRow("p30 0") << 0;
        QTest::newRow("p30 1") << 1;
    }

    // Takes one receipt through save, print and approval and checks the stored row after the save
    // and again after the approval. Goods 3 has no stock row at the start, because init() empties
    // that table.
    void receiptNeedsNoStock()
    {
        QFETCH(int, p30);
        setParams(1, 0, p30);
        auto form = openForm();
        const int key = saveNew(*form, 0, 3);
        QVERIFY2(key > 0, qPrintable(messages->texts().join('|')));
        const QString number = form->EdtInOutNo->text();
        // CurrNo is the next number to give out, so the one just used is one lower: with CurrNo at
        // 5 the receipt carries the prefix and 00000004.
        QCOMPARE(number, value("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 9").toString());
        QCOMPARE(count("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ? and CBPrice is null", {key}), 1);
        // Flags 0 means the save alone neither printed nor approved. Type 0 marks the document as
        // a receipt.
        QCOMPARE(value("select InOutFlags::text || '/' || InOutType from StoreGoodsInOut where InOutRecnum = ?", {key})
                     .toString(),
                 QStringLiteral("0/0"));
        // The receiving person must be stored as null, not as an empty string, when nobody was
        // chosen.
        QVERIFY(value("select ShiyongMan from StoreGoodsInOut where InOutRecnum = ?", {key}).isNull());
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '其他入库单' and c_remarks = ?",
                       {QStringLiteral("其他入库单号：") + number}),
                 1);
        form->BtnPrintClick();
        form->BtnCheckClick();
        // headless the print is a PDF file named after the document
        const QString pdf = QDir(ReportOutput::pdfFolder()).filePath(QStringLiteral("其他入库单-%1.pdf").arg(number));
        // The whole list is compared, so an extra message, a missing one or a changed order fails.
        // That the print message stands alone between the other two also shows that the print did
        // not approve.
        QCOMPARE(messages->texts(),
                 (QStringList{QStringLiteral("数据保存成功！"), PdfWrittenText(pdf), QStringLiteral("审核成功!")}));
        QCOMPARE(flags(key) & 6, 6);
        // Exactly the 3 of the single line: printing and approving together must add the amount
        // once, as 6.0000 would show.
        QCOMPARE(value("select CurrNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 3").toString(),
                 QStringLiteral("3.0000"));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("审核其他入库单号：") + number}), 1);
    }

    // The posting table of parameters 27/28, with a supplier or none: posted
    // where the table says, once however often print and approval run.
    void postingByParameters_data()
    {
        QTest::addColumn<int>("p27");
        QTest::addColumn<int>("p28");
        QTest::addColumn<int>("supplier");
        // atApproval is the total after the approval, not what the approval adds. The pair 1 and 1
        // therefore means posted at print and not again; 0 and 1 means posted by the approval.
        QTest::addColumn<int>("atPrint");
        QTest::addColumn<int>("atApproval");
        QTest::newRow("28=0: at print") << 1 << 0 << 6 << 1 << 1;
        QTest::newRow("28=0, 27=0: at print") << 0 << 0 << 6 << 1 << 1;
        QTest::newRow("28=1, 27=0: print approves and posts") << 0 << 1 << 6 << 1 << 1;
        QTest::newRow("28=1, 27=1: at approval") << 1 << 1 << 6 << 0 << 1;
        QTest::newRow("28=2: never") << 1 << 2 << 6 << 0 << 0;
        QTest::newRow("28=2, 27=0: never") << 0 << 2 << 6 << 0 << 0;
        QTest::newRow("no supplier: never") << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("no supplier, 28=1: never") << 1 << 1 << 0 << 0 << 0;
    }

    // Prints and approves twice each and counts the postings after the first print and at the end.
    // The repeated steps must be refused without a second posting.
    void postingByParameters()
    {
        QFETCH(int, p27);
        QFETCH(int, p28);
        QFETCH(int, supplier);
        QFETCH(int, atPrint);
        QFETCH(int, atApproval);
        setParams(p27, p28);
        auto form = openForm();
        const int key = saveNew(*form, supplier);
        QVERIFY(key > 0);
        const QString number = form->EdtInOutNo->text();
        form->BtnPrintClick();
        QCOMPARE(postings(key), atPrint);
        form->BtnPrintClick();  // refused: printed
        form->BtnCheckClick();  // approves, or refused when printing approved
        form->BtnCheckClick();  // refused
        // The receipt ends approved in each of the rows, also where nothing is posted: the
        // parameters move the posting, they do not block the approval.
        QVERIFY(flags(key) & 4);
        QCOMPARE(postings(key), atApproval);
        if (atApproval) {
            // Amount and partner are joined into one text: 3 × 12.5 for supplier 6 reads "37.5000"
            // and "6", so "37.50006".
            QCOMPARE(value("select YwMoney::text || ClientID from ClientYewu where InOutRecnum = ?", {key}).toString(),
                     QStringLiteral("37.5000") + QString::number(supplier));
            QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("挂账其他入库单号：") + number}),
                     1);
        }
    }

    // The line grid and the status bar show the exact amount, half away
    // from zero: 3 × 2500.025 is 7500.075, which a double holds as
    // 7500.07499….
    void figuresShownExactly()
    {
        auto form = openForm();
        form->BtnAddClick();
        form->lines().appendLine(line(1, QStringLiteral("3"), QStringLiteral("2500.025")));
        const GridModel* m = form->lineGrid(0)->gridModel();
        // The amount comes from the full price, not from the rounded one shown beside it: 3 ×
        // 2500.03 would give 7500.09.
        QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("Moneys"))), QStringLiteral("7500.08"));
        QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("SalePrice"))), QStringLiteral("2500.03"));
        QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("Amount"))), QStringLiteral("3"));
        QCOMPARE(form->LblMoney->text(), QStringLiteral("金额：7500.08"));
    }

    // Moves series 9 out of the way, so that the save finds no series under that number and has to
    // fall back to the record key.
    void numberIsTheKeyWithoutASeries()
    {
        exec("update SetXuhaoNo set XuNo = 909 where XuNo = 9");
        auto form = openForm();
        const int key = saveNew(*form);
        // Put back before the first check: a failing QVERIFY leaves the function, and the tests
        // after it would then run without their number series.
        exec("update SetXuhaoNo set XuNo = 9 where XuNo = 909");
        QVERIFY(key > 0);
        QCOMPARE(form->EdtInOutNo->text(), QString::number(key));
        QCOMPARE(value("select InOutNo from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(), QString::number(key));
    }

    // A loaded document keeps its stored receiving person; the list holds
    // the supplier kinds' documents only.
    void storedReceivingPersonIsKept()
    {
        auto form = openForm();
        const int key = saveNew(*form, 6);
        // Written by SQL because a receipt saved through the form leaves this field null, as
        // receiptNeedsNoStock() checks.
        exec(QStringLiteral("update StoreGoodsInOut set ShiyongMan = 'P02' where InOutRecnum = %1").arg(key));
        auto again = openForm();
        // init() left no other document, so after the cancel the form has to stand on the receipt
        // just saved.
        again->BtnCancelClick();
        QCOMPARE(again->currentKey(), key);
        // The field is hidden, so the user can neither see nor correct it. An edit and save must
        // therefore write the stored P02 back unchanged.
        QVERIFY(!again->CmbShiyongMan->isVisible());
        again->BtnEditClick();
        again->BtnSaveClick();
        QCOMPARE(value("select ShiyongMan from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(),
                 QStringLiteral("P02"));
        QCOMPARE(again->CmbClient->findText(QStringLiteral("城市园林")), -1);
        QVERIFY(again->CmbClient->findText(QStringLiteral("石材供应")) >= 0);
    }

    // Opened by the movement queries: that document alone, in modify;
    // closing it leaves the tabs as they were.
    // Master data added while a receipt is being entered: made in this
    // program, the header's combo offers it at once; made at another
    // workstation, the picker's choice makes the combo read its list again.
    // The header and its lines stay, and the save names the new row.
    void newMasterDataReachesTheOpenForm_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("elsewhere");
        // Gives six rows, each kind of master data saved here and saved elsewhere. The kind picks
        // the branch of the test that sets the combo, the picker and the column.
        for (const char* kind : {"store", "supplier", "person"}) {
            QTest::addRow("%s saved here", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s saved elsewhere", kind) << QString::fromLatin1(kind) << true;
        }
    }
    // Starts a receipt with two lines and a note, adds a master row while it is open, picks that
    // row through the picker and saves. The branches differ only in how the row is made; the
    // checks after them are shared.
    void newMasterDataReachesTheOpenForm()
    {
        QFETCH(QString, kind);
        QFETCH(bool, elsewhere);
        auto form = openForm();
        form->BtnAddClick();
        form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
        ComboSelectCode(form->CmbSellMan, QStringLiteral("P01"));
        form->EdtNote->setText(QStringLiteral("整批到货"));
        form->lines().appendLine(line(1, QStringLiteral("2"), QStringLiteral("10")));
        form->lines().appendLine(line(2, QStringLiteral("1"), QStringLiteral("30")));

        // Gives a code of its own to each data row, needed because master data stays between rows:
        // NST0 for a store saved here, NSU1 for a supplier saved elsewhere, NPE0 for a person
        // saved here.
        const QString code = QStringLiteral("N") + kind.left(2).toUpper() + (elsewhere ? u'1' : u'0');
        const QString name = QStringLiteral("新") + code;
        ScopedComboBox* combo = nullptr;
        // The picker has the form as its parent and this pointer as its owner. Being declared
        // after the form it is destroyed first and leaves the parent's child list, so it is not
        // deleted twice.
        std::unique_ptr<TFrmMasterPicker> picker;
        QVariant key;
        QString column;
        if (kind == QLatin1String("store")) {
            combo = form->CmbStore;
            picker = std::make_unique<TFrmStoreIDListSearch>(form.get());
            column = QStringLiteral("StoreID");
            // the fixture's stores took their ids by hand
            exec("select setval(pg_get_serial_sequence('yansecimakf', 'storeid'), (select max(StoreID) from YansecimaKf))");
            StoreRecord r{-1, code, name, 0};
            // The direct insert stands for another workstation: it goes past the program's own
            // save, so the open form hears nothing of it. If the save in the other branch fails,
            // key stays invalid and the check after the branches stops the test.
            if (elsewhere)
                key = value("insert into YansecimaKf (TypeCode, TypeName) values (?, ?) returning StoreID", {code, name});
            else if (Stores::save(db(), 2, r).isEmpty())
                key = r.id;
        } else if (kind == QLatin1String("supplier")) {
            combo = form->CmbClient;
            picker = std::make_unique<TFrmClientIDListSearch>(0, form.get());
            column = QStringLiteral("ClientID");
            PartnerRecord r;
            r.code = code;
            r.name = name;
            r.kind = pkSupplier;
            if (elsewhere)
                key = value("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) values (?, ?, 0) "
                            "returning ClientID", {code, name});
            else if (Partners::save(db(), r, nullptr))
                key = r.id;
        } else {
            combo = form->CmbSellMan;
            picker = std::make_unique<TFrmPensonListSearch>(form.get());
            column = QStringLiteral("SellMan");
            PersonRecord r;
            r.code = code;
            r.name = name;
            r.departId = 7;
            r.userClass = 8;
            if (elsewhere)
                exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('%1', '%2', 7, 8)")
                         .arg(code, name));
            else
                QVERIFY(Persons::save(db(), true, r, {}, QStringLiteral("ADMIN")).outcome
                        == Persons::SaveResult::Outcome::Saved);
            // A person is keyed by the code, a string, while stores and suppliers are keyed by a
            // number. The type of key decides below how the combo is searched.
            key = code;
        }
        QVERIFY(key.isValid());
        const bool offered = key.typeId() == QMetaType::QString ? combo->findData(key) >= 0
                                                                : ComboIndexOfID(combo, key.toInt()) >= 0;
        // Checked before the picker opens. A row saved here must be in the combo already; a row
        // from elsewhere must not, or the picker's choice below would prove nothing about reading
        // the list again.
        QCOMPARE(offered, !elsewhere);

        picker->setTarget(combo);
        picker->show();
        const GridModel* m = picker->DBGrid1->gridModel();
        int row = -1;
        // Compares as trimmed text, so numeric ids and person codes go through the same loop. It
        // stops at the first match, and row stays -1 if the picker does not list the new row.
        for (int r = 0; r < m->recordCount() && row < 0; ++r)
            if (m->value(r, m->fieldIndex(picker->spec().keyField)).toString().trimmed() == key.toString())
                row = r;
        QVERIFY(row >= 0);
        picker->DBGrid1->setCurrentRow(row);
        picker->BtnSelectClick();
        QCOMPARE(combo->currentText(), name);

        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 2);
        QCOMPARE(form->EdtNote->text(), QStringLiteral("整批到货"));
        // The combo under test has just changed, so it is left out; the other header fields must
        // have kept their choice while the list was read again.
        if (combo != form->CmbStore)
            QCOMPARE(form->CmbStore->selectedID(), 1);
        if (combo != form->CmbSellMan)
            QCOMPARE(form->CmbSellMan->selectedCode(), QStringLiteral("P01"));
        form->BtnSaveClick();
        const int saved = form->currentKey();
        QVERIFY2(saved > 0, qPrintable(messages->texts().join('|')));
        // A column name cannot be bound as a value, so it is put into the text; it is one of the
        // three literals set above. The cast to text lets one comparison serve ids and codes.
        QCOMPARE(value(QStringLiteral("select %1::text from StoreGoodsInOut where InOutRecnum = ?").arg(column), {saved})
                     .toString(),
                 key.toString());
        QCOMPARE(count("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?", {saved}), 2);
    }

    void showOtherStockReceiptLeavesTheTabs()
    {
        // A second receipt has to exist, otherwise the list count of 1 below would not show that
        // the form was limited to the given key. The temporary form is gone at the end of the
        // statement.
        const int other = saveNew(*openForm());
        const int key = saveNew(*openForm());
        QVERIFY(other > 0 && key > 0);
        TFrmMain main;
        main.show();
        const int tabs = main.RzPageControl1->count();
        TFrmInStoreInfo* form = CreateOtherStockReceipt(key, -1, 1);
        // The form is deleted some time after the exit click, so the raw pointer must not be used
        // from then on. The guard turns null at the deletion and is what the test waits for.
        QPointer<TFrmInStoreInfo> guard(form);
        ModalHost::show(form, &main);
        QCOMPARE(form->listCount(), 1);
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->isEditing());
        form->BtnExit->click();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Wide);
        // no sheet left behind for the close timer to free
        QVERIFY(!main.RzPageControl1->hasClosingSheet());
        QCOMPARE(main.RzPageControl1->count(), tabs);
    }

    // 保存 clicked twice, or 保存 then 退出, while a list reads in another tab:
    // the document is saved once, at once, and 退出 closes the form after it.
    void savingWhileAListReads_data()
    {
        // Holds the object name of the button to click second; the test finds it by that name.
        QTest::addColumn<QString>("second");
        QTest::newRow("保存 twice") << QStringLiteral("BtnSave");
        QTest::newRow("保存 then 退出") << QStringLiteral("BtnExit");
    }

    void savingWhileAListReads()
    {
        QFETCH(QString, second);
        // Declared before the tabs, so it is destroyed after them and the lock object outlives the
        // list that reads under it.
        HeldReading::Holder lock(*session);
        QTabWidget tabs;
        auto* list = new HeldReading::StreamedList;
        list->list = HeldReading::statement(QStringLiteral("saving"));
        auto* form = new TFrmInStoreInfo;
        form->setOpenedFromOtherForm(true);
        QPointer<TFrmInStoreInfo> guard(form);
        // addTab() makes the tab widget the owner of both pages, which is why they are created
        // with plain new and not deleted here.
        tabs.addTab(list, QStringLiteral("列表"));
        tabs.addTab(form, QStringLiteral("其他入库单"));
        tabs.resize(1000, 700);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        list->BtnQuery->click();
        // Waits until rows have arrived and a reader waits on the lock. Only then is the list
        // truly in the middle of its reading when the save begins.
        QTRY_VERIFY_WITH_TIMEOUT(list->DBGrid1->recordCount() > 0 && lock.waiting() == 1, Wide);

        tabs.setCurrentIndex(1);
        form->BtnAddClick();
        form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
        ComboSelectCode(form->CmbSellMan, QStringLiteral("P01"));
        form->lines().appendLine(line(1, QStringLiteral("7"), QStringLiteral("12.5")));
        // A real mouse click goes through the button and its enabled state, which calling
        // BtnSaveClick() would bypass.
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        // as a hand clicks: on whatever the button is now (保存 is off once saved)
        auto* again = form->findChild<QAbstractButton*>(second);
        QVERIFY(again);
        QTest::mouseClick(again, Qt::LeftButton);
        QCOMPARE(count("select count(*) from StoreGoodsInOut"), 1);
        // One saved copy of the single line gives 7; a document or line written twice would give
        // 14.
        QCOMPARE(count("select coalesce(sum(Amount), 0)::int from StoreGoodsInOutDetail"), 7);
        QCOMPARE(messages->texts().count(QStringLiteral("数据保存成功！")), 1);
        if (second == QLatin1String("BtnExit"))
            QTRY_VERIFY_WITH_TIMEOUT(guard.isNull() || !guard->isVisible(), Wide);
        // all of it while the list still read, held
        QVERIFY(list->DBGrid1->isReading());
        // These checks come before release(): had the lock let go by itself, the save could have
        // succeeded merely because the list was finished.
        QCOMPARE(lock.waiting(), 1);
        QVERIFY(!lock.releasedBySafety());
        lock.release();
        QTRY_COMPARE_WITH_TIMEOUT(list->StatusTotal->text(), QStringLiteral("合计：1000条"), Wide);
    }

    void lineDialogPricesFromThePurchasePrice()
    {
        DocumentLines lines;
        TFrmStoreInDetail dialog(0, 1, QString(), lines);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("其他入库明细添加"));
        QVERIFY(!dialog.LblKDNumber->isVisible());
        dialog.EdtGoodsCode->setText(QStringLiteral("S2"));
        // Called directly in place of moving the focus away. It looks up the goods by the typed
        // code and fills in the price.
        dialog.EdtGoodsCodeExit();
        QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("7.50"));
        dialog.EdtAmount->setText(QStringLiteral("2"));
        dialog.BtnSaveCloseClick();
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).salePrice.toString(2), QStringLiteral("7.50"));
    }

    // The pending list: only receipts, no amount column; a double click
    // approves only with 800104; approval posts under its own module.
    void pendingListApprovesWithTheRight()
    {
        // With both parameters at 1 the print neither approves nor posts, so the receipt is still
        // pending and the posting is left to the approval in the list.
        setParams(1, 1);
        auto doc = openForm();
        const int key = saveNew(*doc, 6);
        doc->BtnPrintClick();
        QVERIFY(flags(key) & 2);
        const QString number = doc->EdtInOutNo->text();

        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        setParams(1, 1);
        auto form = std::make_unique<TFrmOntherInNoCheck>();
        form->setOpenedFromOtherForm(true);
        int shown = 0;
        form->setDetailHandler([&shown](int k) { shown = k; });
        form->show();
        QCOMPARE(form->DBGrid1->gridModel()->recordCount(), 1);
        // An index of -1 means that the list has no such column at all, not merely that it is
        // hidden.
        QCOMPARE(form->DBGrid1->gridModel()->fieldIndex(QStringLiteral("DJMoneys")), -1);
        QCOMPARE(form->DBGridLines->gridModel()->recordCount(), 1);
        QVERIFY(!form->BtnCheck->isEnabled());
        // The signal is emitted directly, so no mouse position is needed. For viewer it must end
        // in the detail handler, with the receipt's key and without approving it.
        emit form->DBGrid1->doubleClicked(form->DBGrid1->model()->index(0, 0));
        QCOMPARE(shown, key);
        QCOMPARE(flags(key) & 4, 0);

        QVERIFY(session->loginAs(QStringLiteral("checker")));
        setParams(1, 1);
        auto checking = std::make_unique<TFrmOntherInNoCheck>();
        checking->setOpenedFromOtherForm(true);
        checking->show();
        emit checking->DBGrid1->doubleClicked(checking->DBGrid1->model()->index(0, 0));
        QVERIFY(flags(key) & 4);
        QCOMPARE(postings(key), 1);
        // The one double click writes two log rows under different menu names: the approval under
        // 其他审核 and the posting under 入库审核.
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '其他审核' and c_remarks = ?",
                       {QStringLiteral("审核其他入库单号：") + number}),
                 1);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '入库审核' and c_remarks = ?",
                       {QStringLiteral("挂账其他入库单号：") + number}),
                 1);
        // No query is run in between, so the list must have read itself again after the approval.
        QCOMPARE(checking->DBGrid1->gridModel()->recordCount(), 0);
    }

    void menuItemsOpenTheForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("库房管理") << "库房管理/其他入库单" << "其他入库单";
        QTest::newRow("安装售后") << "安装售后/材料管理/其他入库" << "其他入库单";
        QTest::newRow("待审核") << "提醒管理/待审核/其他入库单" << "其他入库未审核";
    }

    void menuItemsOpenTheForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, path);
        QVERIFY(item && item->isEnabled());
        const int tabs = main.RzPageControl1->count();
        item->trigger();
        QCOMPARE(main.RzPageControl1->count(), tabs + 1);
        bool opened = false;
        // The action does not hand back the form it opened, so the form is looked for by caption
        // among the window's children.
        for (ModuleForm* form : main.findChildren<ModuleForm*>())
            opened = opened || form->caption() == caption;
        QVERIFY(opened);
    }
};

VELMORA_TEST_MAIN(TestOtherReceipt)
#include "tst_other_receipt.moc"
