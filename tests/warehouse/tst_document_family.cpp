/*
 * Runs Qt tests of the warehouse document family against a real test database, mostly through a
 * document kind that exists only here. testTraits() declares that kind and initTestCase registers
 * it once; the test forms and the services called directly then save, print, approve and delete
 * through the same declared hooks. Globals such as refuseAt and voucherRefusal tell the hooks when
 * to refuse, and they are read when a hook runs, so a test sets them just before the step. Results
 * are checked in the database, in the recorded messages and in the widgets.
 */
#include "core/DecimalText.h"
#include "core/DocumentLines.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockDocumentEntry.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/TradeDocumentSteps.h"
#include "warehouse/UntInStoreInfo.h"
#include "warehouse/UntOutStoreInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/DocumentCheck.h"
#include "widgets/GridModel.h"
#include "widgets/LineEntry.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {
// A kind no shipped form writes: a sales-like out document with a second
// salesman, a commission per line, a shipped mark written at print, its own
// numbering and a posting by parameters 27 and 28.
constexpr auto TestKind = static_cast<TStockDocType>(21);

// Which hook refuses next ("number", "line", "save", "print"); empty: none.
QString refuseAt;

// Returns true when the hook may go on and false when it must stop. A refusal fills step.out and
// leaves step.error alone, which sets it apart from a database failure, where the hooks fill
// step.error instead. The field is a column name; the form turns it into the widget to focus.
bool refuse(StockDocStep& step, const QString& where, const QString& field)
{
    if (refuseAt != where)
        return true;
    step.out.status = StepOutcome::Refused;
    step.out.message = QStringLiteral("钩子拒绝：") + where;
    step.out.field = field;
    return false;
}

// Builds a fresh value on each call, so a test can change the kind number, the hooks or the
// columns of its copy without touching the registered kind. The hooks capture nothing and look at
// refuseAt when called, so a refusal can be switched on long after registration.
StockDocTraits testTraits()
{
    StockDocTraits t;
    t.kind = TestKind;
    t.series = 0;
    t.caption = QStringLiteral("测试销售单");
    t.ledger = TLedgerDataType::leSalesGoods;
    t.outSide = true;
    t.posting = LedgerPosting::ByParameters;
    t.quantities = LineQuantities::Positive;
    t.headerColumns = {{QStringLiteral("SellMan2"), StockDocColumn::Text}};
    // the second commission computed by the server in the lines' insert,
    // from the line and a header value
    t.lineColumns = {{QStringLiteral("TcMoney"), StockDocColumn::Money},
                     {QStringLiteral("TcMoney2"), StockDocColumn::Money,
                      QStringLiteral("round(l.amount * l.price * 0.01, 4) "
                                     "+ case when :h_SellMan2 = 'P02' then 1 else 0 end")}};
    // Naming SellMan2 as the refused field makes the form focus EdtSellMan2, which is bound to
    // that column.
    t.hooks.number = [](StockDocStep& step, QString& number) {
        if (!refuse(step, QStringLiteral("number"), QStringLiteral("SellMan2")))
            return false;
        QSqlQuery q(step.db);
        // The next number is the count of this kind's stored documents plus one, padded to four
        // digits: with no rows the count gives 1 and the number is TS0001. It relies on the table
        // being emptied before each test and would repeat a number if an earlier document were
        // deleted while later ones stayed.
        q.prepare(QStringLiteral("select count(*) + 1 from StoreGoodsInOut where InOutType = ?"));
        q.addBindValue(int(TestKind));
        if (!q.exec() || !q.next()) {
            // Setting step.error marks a failed step, not a refused one; the caller then sees the
            // step's general error text instead of a hook message.
            step.error = q.lastError();
            return false;
        }
        number = QStringLiteral("TS%1").arg(q.value(0).toInt(), 4, 10, QLatin1Char('0'));
        return true;
    };
    // Runs for each line on its way into the database and overwrites whatever TcMoney the line
    // carried. 500 units are 0.0500, so a line of 2 at 30 gets 60 * 0.05 = 3.0000.
    t.hooks.perLine = [](StockDocStep& step, DocumentLine& line) {
        if (!refuse(step, QStringLiteral("line"), QStringLiteral("Note")))
            return false;
        // five per cent of the line's amount
        line.extra.insert(QStringLiteral("TcMoney"),
                          QVariant::fromValue(line.salePrice * line.amount * Decimal4::fromUnits(500)));
        return true;
    };
    // One hook serves all three steps, so the name compared with refuseAt is chosen from
    // step.step: print, save, and approve for what remains. The refusal names StoreID, which the
    // form maps to CmbStore.
    t.hooks.afterMarks = [](StockDocStep& step) {
        if (!refuse(step, step.step == StepPrint ? QStringLiteral("print") : step.step == StepSave
                                                                              ? QStringLiteral("save")
                                                                              : QStringLiteral("approve"),
                    QStringLiteral("StoreID")))
            return false;
        // Only the print marks the lines as shipped; save and approval are finished once the
        // refusal check has passed.
        if (step.step != StepPrint)
            return true;
        // Uses the step's own connection, so the update belongs to the step's transaction and
        // disappears with it if something later refuses.
        QSqlQuery q(step.db);
        q.prepare(QStringLiteral("update StoreGoodsInOutDetail set MXFlag = 1 where InOutRecnum = ?"));
        q.addBindValue(step.keys.value(0));
        if (!q.exec()) {
            step.error = q.lastError();
            return false;
        }
        return true;
    };
    return t;
}

// A trade member of the test kind: its voucher and its delete's own writes
// refuse when told to, and say what they saw.
QString voucherRefusal;
// An empty text lets the delete pass, and any other text becomes the refusal message, as with
// voucherRefusal. Both outlive a test, since init() does not reset them; the trade test sets them
// itself for each row.
QString removeRefusal;
QString removedNumber;
// Counted in memory, so a rollback does not lower it; it tells how often the voucher callback
// reported success, not what the database holds.
int vouchersWritten = 0;

// Writes nothing to the database and ignores both arguments: the outcome rests on voucherRefusal
// alone. The counter goes up only when the result counts as saved.
MoneyVoucherResult writeTestVoucher(QSqlDatabase, const MoneyVoucherInput&)
{
    MoneyVoucherResult r;
    r.status = voucherRefusal.isEmpty() ? MoneyVoucherResult::Status::Saved : MoneyVoucherResult::Status::Refused;
    r.message = voucherRefusal;
    vouchersWritten += r.saved() ? 1 : 0;
    return r;
}

// The number is recorded before the refusal is decided, so a test can check what the delete passed
// in even when the delete is then rolled back.
bool afterTestRemove(StockDocStep& step, const QString& number)
{
    removedNumber = number;
    if (removeRefusal.isEmpty())
        return true;
    step.out.status = StepOutcome::Refused;
    step.out.message = removeRefusal;
    return false;
}

// The test kind's form: the one-row stock header and a required second
// salesman; nothing of the base is changed for it.
class TestSaleForm : public TFrmOneRowStockEntry
{
public:
    explicit TestSaleForm(const DocumentEntryConfig& entry = config())
        : TFrmOneRowStockEntry(entry,
                               {QStringLiteral("往来单位"), 100, QStringLiteral(" and LeixingFlag <> 0"),
                                PartnerKinds::NonSuppliers, true},
                               {})
    {
        // The edit must exist before it is bound and placed. The message given in the binding
        // makes the field required: saving with it empty shows that text, focuses the edit and
        // never reaches the service.
        EdtSellMan2 = headerEdit("EdtSellMan2");
        bindHeader({QStringLiteral("SellMan2"), EdtSellMan2, HeaderBinding::Text, nullptr,
                    QStringLiteral("请输入业务员2！")});
        addHeaderField(1, 3, QStringLiteral("业务员2"), EdtSellMan2);
    }

    // the partner a document's line prices would depend on
    void lockPartner() { lockWhileLines(CmbClient, QStringLiteral("已有明细，不能更换往来单位")); }

    // the commission shown by listing it, with its sum
    static DocumentEntryConfig config()
    {
        // Starts from the kind's general config and appends one column to the family's own, so the
        // commission comes last in the grid. The final text is the prefix of its sum label, which
        // the form creates under the name LblSumTcMoney.
        DocumentEntryConfig c = kindConfig(TestKind, QStringLiteral("DBGrid1_TestSale"), {});
        c.columns = FamilyLineColumns() << LineColumn{QStringLiteral("TcMoney"), QStringLiteral("提成"), 70,
                                                      LineColumn::Money, QStringLiteral("提成：")};
        return c;
    }

    QLineEdit* EdtSellMan2;
};

// The test kind's form with a page beside its lines and a view that may
// take the lines' place; it records the pages shown.
class TestSaleWithPages : public TestSaleForm
{
public:
    // The paged config has to go to the base constructor, because the base creates Pages only when
    // the config has a title for the lines page. addPage() can then be called in the body, and the
    // index it returns is kept for the tests.
    TestSaleWithPages() : TestSaleForm(pagedConfig())
    {
        notesPage = addPage(QStringLiteral("备注"), new QLabel(QStringLiteral("备注页")));
        Progress = new QLabel(QStringLiteral("进度"), this);
        // A child that is not hidden explicitly would appear together with the form; it must stay
        // out of sight until showInPlaceOfLines() takes it.
        Progress->hide();
    }
    static DocumentEntryConfig pagedConfig()
    {
        DocumentEntryConfig c = config();
        c.linesPage = QStringLiteral("商品明细");
        return c;
    }

    using TFrmDocumentEntry::setPageShown;
    using TFrmDocumentEntry::showInPlaceOfLines;

    int notesPage = -1;
    QLabel* Progress;
    QList<int> shown;

protected:
    // Collects page indexes in the order they are reported, including a change caused by hiding
    // the current page.
    void pageShown(int page) override { shown << page; }
};

// The test kind's check form: its printed, unapproved documents found by
// number, approved through the kind's steps; nothing of the entry form is
// changed for it.
class TestSaleCheck : public TFrmDocumentCheck<TestSaleForm>
{
public:
    // Takes the entry form unchanged as template argument and only supplies the look-up texts and
    // a read-only config. The second text is what the user sees when listCondition() finds no
    // document.
    TestSaleCheck()
        : TFrmDocumentCheck<TestSaleForm>({QStringLiteral("测试单号 → "), QStringLiteral("该单号不存在或已经审核！"),
                                           QStringLiteral("PickTestSale"), QStringLiteral("1")},
                                          readOnlyConfig())
    {
    }
    static DocumentEntryConfig readOnlyConfig()
    {
        DocumentEntryConfig c = config();
        c.readOnly = true;
        return c;
    }

protected:
    SqlCondition listCondition() const override
    {
        // The mask 6 covers the printed bit 2 and the approved bit 4. A printed document has flags
        // 3, and 3 & 6 = 2 matches; a saved one (1) gives 0 and an approved one (7) gives 6, so
        // neither is found. The kind is a program constant and goes into the text, while the typed
        // number is bound as a value.
        return {QStringLiteral(" where a.InOutFlags & 6 = 2 and a.InOutType = %1 and a.InOutNo = ?").arg(int(TestKind)),
                {lookupNumber()}};
    }
};

// The test kind's line dialog: the family's rows and a commission it
// computes as quantity and price are typed, carried in the line.
class TestSaleLine : public TFrmLineEntry
{
public:
    // The extra row is added after the base constructor has built the family's rows, so it stands
    // last. EdtCommission is read-only because its content always follows from the two edits
    // connected below.
    TestSaleLine(LineSink& lines) : TFrmLineEntry(lineConfig(), 0, 1, {}, lines)
    {
        EdtCommission = new QLineEdit(this);
        EdtCommission->setObjectName(QStringLiteral("EdtCommission"));
        EdtCommission->setReadOnly(true);
        addInputRow(QStringLiteral("提成"), EdtCommission);
        // Either edit triggers a new calculation from both texts. While one of them is empty or
        // not a number the commission is blank, so an outdated figure never stays on view.
        for (QLineEdit* e : {EdtAmount, EdtPrice})
            connect(e, &QLineEdit::textChanged, this, [this] {
                const std::optional<Decimal4> c = commission();
                EdtCommission->setText(c ? FormatDecimal(QVariant::fromValue(*c), 2) : QString());
            });
    }

    static LineEntryConfig lineConfig()
    {
        LineEntryConfig c;
        c.caption = QStringLiteral("测试销售明细");
        return c;
    }

    QLineEdit* EdtCommission;

protected:
    // Adds the commission to what the base reads from the fields. It is calculated again and not
    // taken from EdtCommission, because that text is rounded to two places: 7.5075 would reach the
    // line as 7.51. Without a valid amount and price the line carries no TcMoney at all.
    DocumentLine lineOfFields() const override
    {
        DocumentLine line = TFrmLineEntry::lineOfFields();
        if (const std::optional<Decimal4> c = commission())
            line.extra.insert(QStringLiteral("TcMoney"), QVariant::fromValue(*c));
        return line;
    }

private:
    // Gives no value unless both texts parse as decimals. The rate is the same 0.0500 as in the
    // kind's line hook, so 3 at 50.05 gives 150.15 * 0.05 = 7.5075, exact in four places. If one
    // rate is changed, the other must follow or the dialog and the stored line will disagree.
    std::optional<Decimal4> commission() const
    {
        const std::optional<Decimal4> amount = Decimal4::parse(EdtAmount->text());
        const std::optional<Decimal4> price = Decimal4::parse(EdtPrice->text());
        if (!amount || !price)
            return std::nullopt;
        return *price * *amount * Decimal4::fromUnits(500);
    }
};
} // namespace

// The document family opened to a kind declared outside it, the hooks'
// refusals, the steps a kind offers, and what a document form does with
// unsaved work and its log texts.
class TestDocumentFamily : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase and is shared by all tests; the rows they leave
    // are removed by init(), not by a new session.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Replaced for each test, so last() and messages() speak only of the current one. It also
    // supplies the answers to questions, which have to be queued before the click that asks.
    std::unique_ptr<MessageRecorder> messages;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // QVERIFY2 returns from this helper only, so a failed statement marks the test as failed while
    // the calling test function runs on.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }

    // The parsed decimals are dereferenced without a check, so amount and price must be valid
    // decimal literals. The own code is derived from the goods code, and only goods 1 with code S1
    // exists in the test data.
    static DocumentLine line(int goods, const QString& amount, const QString& price)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        return l;
    }

    template <class Form>
    static void fillHeader(Form& form)
    {
        // The identifiers 1, 5 and P01 are the rows inserted by initTestCase. Being a template,
        // the helper serves the test kind's form and the shipped one-row forms alike.
        form.CmbStore->setCurrentIndex(ComboIndexOfID(form.CmbStore, 1));
        form.CmbClient->setCurrentIndex(ComboIndexOfID(form.CmbClient, 5));
        ComboSelectCode(form.CmbSellMan, QStringLiteral("P01"));
    }

    // Delivers a form that is ready to save: header filled, the required second salesman set to
    // P02 and one line of 2 at 30, which is 60 in money. Many expected figures below, such as the
    // commission of 3.0000, start from these values.
    std::unique_ptr<TestSaleForm> newSale()
    {
        auto form = std::make_unique<TestSaleForm>();
        form->show();
        // Focus is only given within the active window, and several tests check which widget has
        // it after a refusal.
        QApplication::setActiveWindow(form.get());
        fillHeader(*form);
        form->EdtSellMan2->setText(QStringLiteral("P02"));
        form->lines().appendLine(line(1, QStringLiteral("2"), QStringLiteral("30")));
        return form;
    }

    int kindRows() { return count("select count(*) from StoreGoodsInOut where InOutType = 21"); }

private slots:
    // The reference rows come first, then the login, then the registrations. The kind is
    // registered once for the whole run, and a second registration of the same number would be
    // refused, so tests that need other traits take numbers of their own.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')");
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values (5, 'C5', '城市园林', 1)");
        exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P01', '王库管', 8)");
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'S1', '雕像1', '件')");
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QString why;
        QVERIFY2(RegisterStockDocKind(testTraits(), &why), qPrintable(why));
        RegisterShellTargets();
        RegisterWarehouseTargets();
    }

    // Emptying StoreGoodsInOut restarts the numbering at TS0001 and lets tests count rows without
    // naming a document. The two parameters are set back each time because they decide the
    // posting; with 1 and 0 the print writes the client's entry.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        refuseAt.clear();
        exec("delete from StoreGoodsInOut");
        exec("delete from ClientYewu");
        exec("delete from z_sys_log");
        session->dm().SysParams[27] = 1;
        session->dm().SysParams[28] = 0;
    }

    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // A locked combo keeps the choice its lines depend on; showing documents
    // and starting new ones never asks.
    void lockedComboFollowsTheLines()
    {
        // The second partner is needed here only and is not removed by init(); the conflict clause
        // lets the insert pass if the row is already there.
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values (6, 'C6', '湖滨园林', 1) "
             "on conflict do nothing");
        auto form = newSale();
        form->lockPartner();
        form->BtnSaveClick();
        const int stored = form->currentKey();
        QVERIFY(stored > 0);
        form->BtnAddClick();
        fillHeader(*form);
        // Looks the index up at each use instead of keeping it, so it stays right if the combo is
        // filled again between two steps.
        auto second = [&] { return ComboIndexOfID(form->CmbClient, 6); };
        form->CmbClient->setCurrentIndex(second());  // a new document without lines: free
        form->EdtSellMan2->setText(QStringLiteral("P02"));
        form->lines().appendLine(line(1, QStringLiteral("1"), QStringLiteral("30")));
        form->BtnSaveClick();
        messages->clear();
        form->BtnPriorClick();  // showing another document is no change of the choice
        QCOMPARE(form->currentKey(), stored);
        QVERIFY(messages->messages().isEmpty());
        // Editing the stored document, which has a line, makes the lock effective: the choice of
        // partner 6 gives the message and the combo returns to 5.
        form->BtnEditClick();
        form->CmbClient->setCurrentIndex(second());
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("已有明细，不能更换往来单位")});
        QCOMPARE(form->CmbClient->selectedID(), 5);
        // Once the lines are gone the same choice is accepted, and the message count of 1 proves
        // that no second warning came.
        form->ClearLinesClick();
        form->CmbClient->setCurrentIndex(second());
        QCOMPARE(form->CmbClient->selectedID(), 6);
        QCOMPARE(messages->messages().size(), 1);
    }

    // Declarations come from the program, yet a wrong one is refused when
    // the kind is registered, not spliced into a statement.
    void unknownDeclarationsAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("headerColumn");
        QTest::addColumn<QString>("lineColumn");
        QTest::newRow("unknown header column") << 22 << "Bogus" << "";
        QTest::newRow("a column the family writes") << 22 << "InOutFlags" << "";
        QTest::newRow("text in a name") << 22 << "" << "TcMoney) values (1); --";
        QTest::newRow("unknown line column") << 22 << "" << "Bogus";
        QTest::newRow("a line column as a header column") << 22 << "TcMoney" << "";
        QTest::newRow("the family's cost on out lines") << 22 << "" << "CBPrice";
        // Both columns are left empty here, so the traits are otherwise valid and the occupied
        // number is the only reason to refuse.
        QTest::newRow("kind held already") << 1 << "" << "";
    }
    void unknownDeclarationsAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, headerColumn);
        QFETCH(QString, lineColumn);
        // Starts from traits that are known to register, so each row fails for the one thing it
        // changes.
        StockDocTraits t = testTraits();
        t.kind = static_cast<TStockDocType>(kind);
        if (!headerColumn.isEmpty())
            t.headerColumns = {{headerColumn, StockDocColumn::Text}};
        if (!lineColumn.isEmpty())
            t.lineColumns = {{lineColumn, StockDocColumn::Money}};
        QString why;
        QVERIFY(!RegisterStockDocKind(t, &why));
        QVERIFY(!why.isEmpty());
        // Checked for 22 only, since kind 1 was registered before and must still be there after
        // the refusal.
        if (kind == 22)
            QVERIFY(!StockDocTraitsOf(22));
    }

    // Follows one document through its whole life. The flags masked with 6 go from 2 after the
    // print to 6 after the approval, and the print posts 2 * 30 = 60.0000 to the client.
    void newKindSavesPrintsApprovesAndPosts()
    {
        auto form = newSale();
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        QVERIFY(key > 0);
        // its own numbering, its header column, the commission of the line hook
        QCOMPARE(form->EdtInOutNo->text(), QStringLiteral("TS0001"));
        QCOMPARE(value("select SellMan2 from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(),
                 QStringLiteral("P02"));
        QCOMPARE(value("select TcMoney::text from StoreGoodsInOutDetail where InOutRecnum = ?", {key}).toString(),
                 QStringLiteral("3.0000"));
        // read back with the document
        QCOMPARE(form->EdtSellMan2->text(), QStringLiteral("P02"));
        // The line typed in newSale() carried no TcMoney, so a value here shows that the form read
        // the document back after saving and took up what the hook had computed.
        QCOMPARE(form->lines().at(0).extra.value(QStringLiteral("TcMoney")).toDouble(), 3.0);

        form->BtnPrintClick();
        QCOMPARE(count("select InOutFlags & 6 from StoreGoodsInOut where InOutRecnum = ?", {key}), 2);
        QCOMPARE(count("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ? and MXFlag = 1", {key}), 1);
        QCOMPARE(value("select YwMoney::text from ClientYewu where InOutRecnum = ? and DataType = '销售货款'", {key})
                     .toString(),
                 QStringLiteral("60.0000"));
        // The log text is put together from the kind's caption and its number, so a new kind needs
        // no log text of its own.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '挂账测试销售单号：TS0001'"), 1);
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(count("select InOutFlags & 6 from StoreGoodsInOut where InOutRecnum = ?", {key}), 6);
    }

    // The read-only copy: nothing to edit or start, the toolbar's look-up
    // before "审核", the document found by number or by the routine's key,
    // and a successful approval closes the form.
    void checkFormOfAKind()
    {
        // The check form finds printed documents only, so the sale is saved and printed first
        // through its entry form.
        auto sale = newSale();
        sale->BtnSaveClick();
        const int key = sale->currentKey();
        sale->BtnPrintClick();
        TestSaleCheck check;
        check.show();
        QVERIFY(!check.isEditing() && check.currentKey() == 0 && !check.BtnCheck->isEnabled());
        QVERIFY(check.BtnAdd->isHidden() && check.BtnSave->isHidden() && !check.BtnCheck->isHidden());
        QVERIFY(!check.BtnInOutNoCode->isEnabled());
        check.InOutNoCode->setText(QStringLiteral("TS9999"));
        check.BtnQueryClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在或已经审核！"));
        check.InOutNoCode->setText(QStringLiteral("TS0001"));
        check.BtnQueryClick();
        QCOMPARE(check.currentKey(), key);
        QVERIFY(!check.CmbStore->isEnabled() && !check.EdtSellMan2->isEnabled());
        QCOMPARE(check.EdtSellMan2->text(), QStringLiteral("P02"));
        QCOMPARE(check.lines().count(), 1);
        // The form is read-only, so the click must leave the single line as it is.
        check.AddLineClick();
        QCOMPARE(check.lines().count(), 1);
        check.BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QVERIFY(!check.isVisible());
        QCOMPARE(count("select InOutFlags & 6 from StoreGoodsInOut where InOutRecnum = ?", {key}), 6);
        // shown by key whatever it holds; approving again is refused
        TestSaleCheck byKey;
        // The key has to be set before show(). This way past the look-up skips listCondition(),
        // which is why an approved document can be displayed at all; approving it again is refused
        // and the form stays open.
        byKey.setDocumentKey(key);
        byKey.show();
        QCOMPARE(byKey.InOutNoCode->text(), QStringLiteral("TS0001"));
        byKey.BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不需再审核!"));
        QVERIFY(byKey.isVisible());
    }

    // A computed line column is the server's figure for every line, whatever
    // the line carries, and follows the header it was saved with.
    void computedLineColumnIsTheServersFigure()
    {
        auto form = newSale();
        DocumentLine second = line(1, QStringLiteral("3"), QStringLiteral("12.5"));
        // The 99 is a decoy: if the carried value were stored, the second figure would not be
        // 1.3750.
        second.extra.insert(QStringLiteral("TcMoney2"), QVariant::fromValue(*Decimal4::parse(QStringLiteral("99"))));
        form->lines().appendLine(second);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        const QString figures("select string_agg(TcMoney2::text, ' ' order by MXRecNum) from StoreGoodsInOutDetail "
                              "where InOutRecnum = ?");
        // With P02 in the header each line gets 1 on top of one per cent: 60 * 0.01 + 1 = 1.6000
        // and 37.5 * 0.01 + 1 = 1.3750. Ordering by MXRecNum keeps the figures in line order.
        QCOMPARE(value(figures, {key}).toString(), QStringLiteral("1.6000 1.3750"));
        form->BtnEditClick();
        // Changing the header alone must recompute the stored lines, which lose the added 1 and
        // become 0.6000 and 0.3750. The quote in the value would break the statement if the header
        // value were spliced into it and not bound.
        form->EdtSellMan2->setText(QStringLiteral("P'03"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(value(figures, {key}).toString(), QStringLiteral("0.6000 0.3750"));
    }

    // A caller's own writes run in the step's transaction after the marks:
    // done, they stay with the step; refused or failed, the step and they
    // roll back together with the step's message.
    void callersWritesJoinTheStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("save") << "save" << "done";
        QTest::newRow("print") << "print" << "done";
        QTest::newRow("approval") << "approve" << "done";
        QTest::newRow("print refused") << "print" << "refused";
        QTest::newRow("approval fails") << "approve" << "failed";
        QTest::newRow("save fails") << "save" << "failed";
    }
    void callersWritesJoinTheStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, outcome);
        StockDocSettings settings;
        settings.operatorId = QStringLiteral("ADMIN");
        StockDocumentService service(db(), TestKind, settings);
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = 5;
        doc.sellMan = QStringLiteral("P01");
        doc.lines << line(1, QStringLiteral("1"), QStringLiteral("10"));
        // Created outside any step, so a rollback removes rows from it but not the table. It is
        // emptied for each data row because init() does not know it.
        exec("create table if not exists step_marks (flags integer)");
        exec("delete from step_marks");
        // Copies the document's flags as the step's transaction sees them. The copied number
        // therefore proves both that the writes ran after the marks and that they share the
        // transaction.
        const StockDocumentService::StepWrites writes = [&](StockDocStep& s) {
            QSqlQuery q(s.db);
            // the document is already marked as the step wants it
            q.prepare(QStringLiteral("insert into step_marks select InOutFlags "
                                     "from StoreGoodsInOut where InOutRecnum = ?"));
            q.addBindValue(s.keys.value(0));
            if (!q.exec()) {
                s.error = q.lastError();
                return false;
            }
            if (outcome == QLatin1String("refused")) {
                s.out.status = StepOutcome::Refused;
                s.out.message = QStringLiteral("调用方拒绝");
                return false;
            }
            if (outcome == QLatin1String("failed")) {
                // No statement really fails; a filled step.error together with false is enough to
                // make the step count as failed and report its own error text.
                s.error = QSqlError(QString(), QStringLiteral("forced"), QSqlError::UnknownError);
                return false;
            }
            return true;
        };
        int key = 0;
        StepOutcome done;
        if (step == QLatin1String("save")) {
            done = service.save(doc, {}, {}, writes);
        } else {
            // Print and approval need a stored document, and approval a printed one. These
            // preparing steps run without the caller's writes, so step_marks stays empty until the
            // step under test.
            key = service.save(doc).key;
            QVERIFY(key > 0);
            if (step == QLatin1String("approve"))
                QVERIFY(service.print(key, {}).done());
            done = step == QLatin1String("print") ? service.print(key, {}, {}, writes) : service.approve(key, writes);
        }
        // Flags after each step: save sets 1, print adds 2 to make 3, approval adds 4 to make 7.
        const int marks = step == QLatin1String("save") ? 1 : step == QLatin1String("print") ? 3 : 7;
        if (outcome == QLatin1String("done")) {
            QVERIFY(done.done());
            QCOMPARE(count("select flags from step_marks"), marks);
            return;
        }
        QCOMPARE(done.status, outcome == QLatin1String("refused") ? StepOutcome::Refused : StepOutcome::Failed);
        QCOMPARE(done.message, outcome == QLatin1String("refused") ? QStringLiteral("调用方拒绝")
                               : step == QLatin1String("save")    ? QStringLiteral("数据保存出错！")
                                                                  : QStringLiteral("审核出错！"));
        QCOMPARE(count("select count(*) from step_marks"), 0);
        // After a rollback the flags are those of the step before, which is one shift to the
        // right: 3 >> 1 = 1 for a print and 7 >> 1 = 3 for an approval. A save that failed left
        // key at 0 and must leave no document at all.
        if (key > 0)
            QCOMPARE(count("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?", {key}), marks >> 1);
        else
            QCOMPARE(kindRows(), 0);
    }

    // A refusal of any hook rolls the whole save back and focuses the field
    // it names; the form keeps what was typed.
    // A kind's line column listed in the grid shows and sums its exact
    // decimals (7500.075 is 7500.0749… as a double); a stored document
    // shows what the line hook computed.
    void gridShowsTheKindsLineColumn()
    {
        auto form = newSale();
        QStringList titles;
        for (const GridColumn& c : form->DBGrid1->columns())
            titles << c.title;
        QCOMPARE(titles.mid(titles.size() - 2), QStringList({QStringLiteral("说明"), QStringLiteral("提成")}));
        DocumentLine first = form->lines().at(0);
        // 0.005 + 7500.0700 is exactly 7500.0750 and rounds to 7500.08. Summed as a double it lies
        // just below the half and would show 7500.07.
        first.extra.insert(QStringLiteral("TcMoney"), QVariant::fromValue(*Decimal4::parse(QStringLiteral("0.005"))));
        form->lines().setCurrentRow(0);
        form->lines().replaceCurrentLine(first);
        DocumentLine second = line(1, QStringLiteral("1"), QStringLiteral("1"));
        // Given as text and not as a decimal, so the column's display and sum must cope with both
        // forms of value.
        second.extra.insert(QStringLiteral("TcMoney"), QStringLiteral("7500.0700"));
        form->lines().appendLine(second);
        const GridModel* m = form->DBGrid1->gridModel();
        const int field = m->fieldIndex(QStringLiteral("TcMoney"));
        QVERIFY(field >= 0);
        QCOMPARE(m->displayText(0, field), QStringLiteral("0.01"));
        QCOMPARE(m->displayText(1, field), QStringLiteral("7500.07"));
        auto* sum = form->findChild<QLabel*>(QStringLiteral("LblSumTcMoney"));
        QVERIFY(sum && sum->isVisibleTo(form.get()));
        QCOMPARE(sum->text(), QStringLiteral("提成：7500.08"));
        QCOMPARE(form->LblMoney->text(), QStringLiteral("金额：61.00"));
        QVERIFY(!form->LblInMoney->isVisibleTo(form.get()));

        // After the save the row shows 3.00 and no longer 0.01, because the line hook replaced the
        // typed 0.005 and the form shows the stored document.
        form->lines().removeLine(1);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("TcMoney"))), QStringLiteral("3.00"));
        QCOMPARE(sum->text(), QStringLiteral("提成：3.00"));
    }

    // The kind's line dialog has its computed row after the family's rows;
    // the line it writes carries the figure into the grid's column and sum.
    void lineDialogHasTheKindsRow()
    {
        auto form = newSale();
        form->lines().clear();
        TestSaleLine dialog(form->lines());
        dialog.show();
        // Only the direct children are taken, so labels nested inside other widgets do not disturb
        // the expected order of the rows.
        const QList<QLabel*> rows = dialog.EdtGoodsCode->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        QStringList labels;
        for (const QLabel* l : rows)
            labels << l->text();
        QCOMPARE(labels, QStringList({QStringLiteral("商品编码"), QStringLiteral("商品状态"), QStringLiteral("商品数量"),
                                      QStringLiteral("商品单价"), QStringLiteral("说明"), QStringLiteral("提成")}));
        dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
        // Setting the text from code does not leave the field, so the look-up of the goods by code
        // has to be called by hand.
        dialog.EdtGoodsCodeExit();
        dialog.EdtAmount->setText(QStringLiteral("3"));
        dialog.EdtPrice->setText(QStringLiteral("50.05"));
        QCOMPARE(dialog.EdtCommission->text(), QStringLiteral("7.51"));  // 7.5075
        dialog.BtnSaveCloseClick();
        QCOMPARE(form->lines().count(), 1);
        // The line keeps all four places, while the dialog, the grid and the sum label show the
        // rounded 7.51.
        QCOMPARE(form->lines().at(0).extra.value(QStringLiteral("TcMoney")).value<Decimal4>(),
                 *Decimal4::parse(QStringLiteral("7.5075")));
        const GridModel* m = form->DBGrid1->gridModel();
        QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("TcMoney"))), QStringLiteral("7.51"));
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LblSumTcMoney"))->text(), QStringLiteral("提成：7.51"));
    }

    void hookRefusalRollsTheSaveBack_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QString>("focused");
        QTest::newRow("numbering") << "number" << "EdtSellMan2";
        QTest::newRow("per line") << "line" << "EdtNote";
        QTest::newRow("after the marks") << "save" << "CmbStore";
    }
    void hookRefusalRollsTheSaveBack()
    {
        QFETCH(QString, hook);
        QFETCH(QString, focused);
        auto form = newSale();
        form->EdtSellMan2->setFocus();
        // The focus must start somewhere other than the expected field, otherwise the check below
        // would pass without the form moving it.
        if (focused == QLatin1String("EdtSellMan2"))
            form->EdtNote->setFocus();
        refuseAt = hook;
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("钩子拒绝：") + hook);
        QCOMPARE(kindRows(), 0);
        // The form must still be editing with its line in place, so the user can correct the field
        // and save again.
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 1);
        QVERIFY(form->focusWidget());
        QCOMPARE(form->focusWidget()->objectName(), focused);
    }

    void printRefusalRollsThePrintBack()
    {
        auto form = newSale();
        form->BtnSaveClick();
        const int key = form->currentKey();
        refuseAt = QStringLiteral("print");
        form->BtnPrintClick();
        QCOMPARE(messages->last().text, QStringLiteral("钩子拒绝：print"));
        // Flags of 1 mean saved and not printed. The posting and the shipped marks are checked as
        // well, since both belong to the print that was refused.
        QCOMPARE(count("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?", {key}), 1);
        QCOMPARE(count("select count(*) from ClientYewu"), 0);
        QCOMPARE(count("select count(*) from StoreGoodsInOutDetail where MXFlag = 1"), 0);
    }

    void requiredBindingIsCheckedBeforeTheStep()
    {
        auto form = newSale();
        form->EdtSellMan2->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("请输入业务员2！"));
        QCOMPARE(form->focusWidget(), static_cast<QWidget*>(form->EdtSellMan2));
        QCOMPARE(kindRows(), 0);
    }

    // Pages beside the lines: the lines first under the config's title, a
    // member's page after them, reported when shown; a view in the lines'
    // place and back.
    void pagesBesideTheLines()
    {
        TestSaleForm plain;
        QVERIFY(!plain.Pages);
        TestSaleWithPages form;
        form.show();
        QCOMPARE(form.Pages->count(), 2);
        QCOMPARE(form.Pages->tabText(0), QStringLiteral("商品明细"));
        QCOMPARE(form.Pages->tabText(form.notesPage), QStringLiteral("备注"));
        QVERIFY(form.Pages->widget(0)->isAncestorOf(form.DBGrid1));
        // Two reports are expected: the notes page when it is selected, then page 0, because
        // hiding the current page moves the view back to the lines.
        form.Pages->setCurrentIndex(form.notesPage);
        form.setPageShown(form.notesPage, false);
        QCOMPARE(form.shown, (QList<int>{form.notesPage, 0}));
        QVERIFY(!form.Pages->isTabVisible(form.notesPage));

        // The view was a child of the form itself and is moved into the lines page; passing
        // nullptr hides it and brings the grid back.
        form.showInPlaceOfLines(form.Progress);
        QVERIFY(form.Progress->isVisible() && !form.DBGrid1->isVisible());
        QVERIFY(form.Pages->widget(0)->isAncestorOf(form.Progress));
        form.showInPlaceOfLines(nullptr);
        QVERIFY(!form.Progress->isVisible() && form.DBGrid1->isVisible());
    }

    // What the base shows of a kind comes from its registration: the name of
    // each side of a two-row kind, the supplier's contact; any column of the
    // table's schema may be declared, one added by a later script too.
    void aRegisteredKindIsNamedByItsTraits()
    {
        // Kind 24 is not used by any other test, as the registration lasts for the rest of the
        // run. Its hooks and line columns are cleared because only names and the contact flag
        // matter here.
        StockDocTraits t = testTraits();
        t.kind = static_cast<TStockDocType>(24);
        t.caption = QStringLiteral("测试调拨单");
        t.outSide = false;
        t.twoRows = true;
        t.supplierContact = true;
        t.hooks = {};
        t.lineColumns = {};
        t.headerColumns = {{QStringLiteral("HuifangEnd")}};
        QString why;
        QVERIFY2(RegisterStockDocKind(t, &why), qPrintable(why));
        QCOMPARE(StockDocTypeText(24, dsOutSide), QStringLiteral("测试调拨单-出库"));
        QCOMPARE(StockDocTypeText(24, 0), QStringLiteral("测试调拨单-入库"));
        QVERIFY(StockDocHasSupplierContact(24));
        QVERIFY(!StockDocHasSupplierContact(int(TestKind)));
        QCOMPARE(StockDocTypeText(int(TestKind), dsOutSide), QStringLiteral("测试销售单"));
        // An unregistered number gives an empty text instead of a failure.
        QCOMPARE(StockDocTypeText(99, 0), QString());
    }

    // A kind joins the trade steps by stating its member: the voucher is
    // written inside the print, the delete's own writes see the stored
    // number inside the delete, and a refusal of either rolls its step back.
    void tradeMemberJoinsTheSteps_data()
    {
        QTest::addColumn<bool>("voucherRefused");
        QTest::addColumn<bool>("removeRefused");
        QTest::newRow("both pass") << false << false;
        QTest::newRow("voucher refused") << true << false;
        QTest::newRow("delete refused") << false << true;
    }
    void tradeMemberJoinsTheSteps()
    {
        QFETCH(bool, voucherRefused);
        QFETCH(bool, removeRefused);
        voucherRefusal = voucherRefused ? QStringLiteral("凭证拒绝") : QString();
        removeRefusal = removeRefused ? QStringLiteral("删除拒绝") : QString();
        // Cleared for each data row, so a number left by the row before cannot satisfy the
        // comparison after the delete.
        removedNumber.clear();
        vouchersWritten = 0;
        TradeStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.fulfilOnApproval = 2;  // no order to fulfil
        s.voucherAfter = 1;      // the voucher at print
        TradeDocumentSteps steps(db(), s, TestKind, {TestKind, odSalesOrder, 0, &writeTestVoucher, &afterTestRemove});
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = 5;
        doc.sellMan = QStringLiteral("P01");
        doc.lines << line(1, QStringLiteral("1"), QStringLiteral("10"));
        const int key = steps.save(doc).key;
        QVERIFY(key > 0);
        // With voucherAfter at 1 the voucher is due at the print for this document and not at the
        // approval.
        QVERIFY(steps.voucherFor(key, StepPrint) && !steps.voucherAt(StepApprove));

        const StepOutcome printed = steps.print(key, {}, {}, MoneyVoucherInput{});
        QCOMPARE(printed.status, voucherRefused ? StepOutcome::Refused : StepOutcome::Done);
        QCOMPARE(vouchersWritten, voucherRefused ? 0 : 1);
        QCOMPARE(count("select InOutFlags & 2 from StoreGoodsInOut where InOutRecnum = ?", {key}),
                 voucherRefused ? 0 : 2);

        // Read before the delete, because afterwards the row may be gone. The trimmed number must
        // equal the one handed to afterTestRemove().
        const QString number = value("select trim(InOutNo) from StoreGoodsInOut where InOutRecnum = ?", {key}).toString();
        const StepOutcome removed = steps.remove(key);
        // The delete is tried whatever became of the print, so it meets a printed document in two
        // rows and, after a refused voucher, one that is only saved.
        QCOMPARE(removed.status, removeRefused ? StepOutcome::Refused : StepOutcome::Done);
        QCOMPARE(removedNumber, number);
        QCOMPARE(kindRows(), removeRefused ? 1 : 0);
    }

    // A kind that offers the save alone: the service refuses the others and
    // the form disables them.
    void stepsAKindDoesNotOfferAreNeverRun()
    {
        // Kind 23 has its own number so that the registered test kind keeps all its steps. Without
        // hooks the refusals below can only come from the declared steps.
        StockDocTraits t = testTraits();
        t.kind = static_cast<TStockDocType>(23);
        t.steps = StepSave;
        t.hooks = {};
        QVERIFY(RegisterStockDocKind(t));
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        StockDocumentService service(db(), t.kind, s);
        StockDocument d;
        d.storeId = 1;
        d.sellMan = QStringLiteral("P01");
        d.lines << line(1, QStringLiteral("1"), QStringLiteral("5"));
        const StepOutcome saved = service.save(d);
        QVERIFY(saved.done());
        // The braced list makes all three calls before the loop looks at the first outcome. That
        // the row still exists with flags 1 afterwards shows that none of them changed it.
        for (const StepOutcome& o : {service.print(saved.key, {}), service.approve(saved.key), service.remove(saved.key)})
            QCOMPARE(o.status, StepOutcome::Refused);
        QCOMPARE(count("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?", {saved.key}), 1);
    }

    // 退出 with unsaved work asks; 是 saves and closes only when the save
    // passed, 否 drops it, 取消 stays with everything typed.
    void exitAsksAboutUnsavedWork_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("storeChosen");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saved");
        QTest::newRow("是") << IDYES << true << true << 1;
        QTest::newRow("是, the save refused") << IDYES << false << false << 0;
        QTest::newRow("否") << IDNO << true << true << 0;
        QTest::newRow("取消") << IDCANCEL << true << false << 0;
    }
    void exitAsksAboutUnsavedWork()
    {
        QFETCH(int, answer);
        QFETCH(bool, storeChosen);
        QFETCH(bool, closed);
        QFETCH(int, saved);
        // Created with new and without an owner because a form that closes deletes itself later
        // through the event loop. The guard turns null when that happens and is the only pointer
        // to ask once the form may be gone.
        auto* form = new TFrmInStoreInfo;
        form->setOpenedFromOtherForm(true);
        QPointer<TFrmInStoreInfo> guard(form);
        form->show();
        fillHeader(*form);
        // Without a store the save is refused, which is how the second data row tests that
        // answering yes does not close the form over unsaved work.
        if (!storeChosen)
            form->CmbStore->setCurrentIndex(-1);
        form->lines().appendLine(line(1, QStringLiteral("1"), QStringLiteral("3")));
        QVERIFY(form->hasUnsavedChanges());
        messages->answerNext(answer);
        form->BtnExit->click();
        // The first message is examined, not the last, because answering yes is followed by a
        // message from the save itself.
        QCOMPARE(messages->messages().first().text, QStringLiteral("数据已修改，是否保存？"));
        QCOMPARE(messages->messages().first().buttons, MsgButtons::YesNoCancel);
        QVERIFY2(form->isClosing() == closed, qPrintable(messages->texts().join(QLatin1Char('|'))));
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 0"), saved);
        if (closed) {
            QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Wide);
        } else {
            // a form that stays posts no deletion of itself
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The pending deletions have been forced through just above, so a live guard proves
            // that the form had not scheduled its own.
            QVERIFY(!guard.isNull());
            QCOMPARE(form->lines().count(), 1);
            // A form that stayed open has no one else to free it.
            delete form;
        }
    }

    void untouchedDocumentClosesWithoutAQuestion()
    {
        // Nothing is filled in, so the values a new form starts with must not count as a change.
        auto* form = new TFrmOutStoreInfo;
        form->setOpenedFromOtherForm(true);
        form->show();
        QVERIFY(!form->hasUnsavedChanges());
        form->BtnExit->click();
        QVERIFY(form->isClosing());
        QVERIFY(messages->messages().isEmpty());
    }

    // The tab's close button and the exit question know the unsaved work.
    void shellAsksAboutUnsavedDocuments()
    {
        TFrmMain main;
        main.show();
        MainMenuAction(&main, QStringLiteral("库房管理/其他出库单"))->trigger();
        auto* form = main.findChild<TFrmOutStoreInfo*>();
        QVERIFY(form);
        // Counted with the document's tab open, so an equal count later means the tab stayed and
        // one less means it closed.
        const int tabs = main.RzPageControl1->count();
        fillHeader(*form);
        form->lines().appendLine(line(1, QStringLiteral("1"), QStringLiteral("3")));

        messages->answerNext(IDCANCEL);
        main.RzPageControl1->closeActiveByButton();
        QCOMPARE(messages->last().text, QStringLiteral("数据已修改，是否保存？"));
        QCOMPARE(main.RzPageControl1->count(), tabs);

        // The no answers the question about leaving the program, so the main window and the
        // document remain for the last part. The question names the open document by its caption.
        messages->answerNext(IDNO);
        main.close();
        QVERIFY(messages->last().text.contains(QStringLiteral("其他出库单")));
        QVERIFY(messages->last().text.endsWith(QStringLiteral("您是否确定要退出系统？")));

        // Here the same no answers the question about saving: the tab closes and its line is
        // dropped, so no document is stored.
        messages->answerNext(IDNO);
        main.RzPageControl1->closeActiveByButton();
        QCOMPARE(main.RzPageControl1->count(), tabs - 1);
        QCOMPARE(count("select count(*) from StoreGoodsInOut"), 0);
    }

    // Each form logs its own entry text; a double click in the address of
    // either one-row form drops the regions down.
    void logTextsAndAddressDoubleClick_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("entered");
        QTest::newRow("other issue") << false << "进出其他出库单";
        QTest::newRow("other receipt") << true << "进入其他入库单";
    }
    void logTextsAndAddressDoubleClick()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, entered);
        std::unique_ptr<TFrmOneRowStockEntry> form;
        if (receipt)
            form = std::make_unique<TFrmInStoreInfo>();
        else
            form = std::make_unique<TFrmOutStoreInfo>();
        form->show();
        // The entry is found by the form's caption, so each form must log under its own; init()
        // has emptied the log, which leaves no older entry to match.
        QCOMPARE(value("select c_remarks from z_sys_log where c_menu = ?", {form->caption()}).toString(), entered);
        // The drop-down opens as a top-level widget of its own, so a higher count after the double
        // click shows that it appeared.
        const int popups = QApplication::topLevelWidgets().size();
        QTest::mouseDClick(form->EdtUserAddress, Qt::LeftButton);
        QVERIFY(QApplication::topLevelWidgets().size() > popups);
    }
};

// The test class is declared in a source file and uses Q_OBJECT, so its moc output has to be
// included below, after the class is complete.
VELMORA_TEST_MAIN(TestDocumentFamily)
#include "tst_document_family.moc"
