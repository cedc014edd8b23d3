/*
 * Drives the purchase query form, as a list and as a picker, against a test database and compares
 * what its grid, status line, actions and messages show. One session and one set of six documents,
 * written in initTestCase, serve the whole class, so a test must leave those documents as it found
 * them. A typical test calls open(), sets filter controls, clicks BtnQuery and reads the grid back
 * through numbers(), cell() or rowOf(). init() gives each data row a fresh message recorder and
 * lifts the own-documents restriction. The purchaseListsSpeakPurchase pair opens no form and
 * searches the texts of the list and report configurations instead.
 */
#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouChaXun.h"
#include "purchasing/UntCaigouNoCheck.h"
#include "purchasing/UntCaigouOrderList.h"
#include "purchasing/UntCaigouYukuan.h"
#include "purchasing/UntCaogouFenxi.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// "采购查询" and the purchase document picker.
class TestCaigouQuery : public QObject
{
    Q_OBJECT

private:
    // db() dereferences this pointer, so it may be used only from initTestCase on and until
    // cleanupTestCase resets it.
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    QDate fixtureDay;  // the server's day when it dated the fixture's documents

    // Opened, the form's range is today's by 制单日期, ticked; it is then
    // moved to the fixture's day, so that a run past midnight finds its rows.
    std::unique_ptr<TFrmCaigouChaXun> open(int pickerMode = 0)
    {
        auto form = std::make_unique<TFrmCaigouChaXun>();
        // Mode 0 stands for the plain query form and sets nothing. The other modes are set before
        // show(), so the form comes up as a picker from the start.
        if (pickerMode != 0)
            form->setPickerMode(pickerMode);
        // Read before show() and handed to the range helper as the day the form is expected to
        // open on; fixtureDay may already be the day before.
        const QDate shownOn = QDate::currentDate();
        form->show();
        // QCOMPARE leaves its function with a plain return, which does not compile in a function
        // returning a pointer, hence the lambda. A failure in it marks the test failed but ends
        // only the lambda: open() still returns the form and the caller goes on.
        [&] {
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CMBDateKind1")->currentIndex(), 0);
            FormDriver::rangeOpensTodayThenSet(form.get(), QStringLiteral("CBDate1"), shownOn, fixtureDay);
        }();
        return form;
    }
    static QVariant cell(const TFrmCaigouChaXun& form, int row, const char* field)
    {
        // The column is found by its field name, so the tests do not depend on the order of the
        // grid's columns.
        const GridModel* m = form.DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QString::fromLatin1(field)));
    }
    // The documents listed, each once, sorted.
    static QStringList numbers(const TFrmCaigouChaXun& form)
    {
        QStringList out;
        // The grid has a row for each document line, so a fixture document with its two lines
        // would appear twice without the contains() check. Sorting makes the result independent of
        // the query's order; expected lists have to be written in sorted order too, TH-A before
        // TJ-A.
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r) {
            const QString n = cell(form, r, "InOutNo").toString();
            if (!out.contains(n))
                out << n;
        }
        out.sort();
        return out;
    }
    // Gives the first row of the document, which matters where a line value is read: for TH-A that
    // is the line of goods 1. Returns -1 when the number is not listed.
    static int rowOf(const TFrmCaigouChaXun& form, const QString& number)
    {
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r)
            if (cell(form, r, "InOutNo").toString() == number)
                return r;
        return -1;
    }
    // What a list shows of its own: its names, panel, grid and statement.
    static QString textsOf(const QStringList& names, const QList<FilterControl>& filters,
                           const QList<GridColumn>& columns, const QString& statement)
    {
        QStringList out = names;
        for (const FilterControl& f : filters) {
            out << f.label << f.items;
            for (const FilterOption& o : f.options)
                out << o.caption;
        }
        for (const GridColumn& c : columns)
            out << c.title;
        // The separator keeps the end of one text and the start of the next from forming a word
        // neither contains: a text ending in 销 before one starting with 售 would otherwise read as
        // 销售.
        return (out << statement).join(QLatin1Char('|'));
    }

    // Two lines (2 × 100.5 and 1 × 50), negated on a return.
    void addDocument(const QString& number, int kind, int flags, const QString& zdMan, const QString& note,
                     const QString& money = {}, const QString& paid = {}, bool repriced = false)
    {
        // Kind 12 is the return, so its lines become -2 and -1; a receipt (11) and a price change
        // (13) keep 2 and 1.
        const int sign = kind == 12 ? -1 : 1;
        // Empty strings become null before the cast, because casting '' to numeric is an error in
        // PostgreSQL. A document added without money and paid therefore has null in DJMoneys and
        // SYmoneys, not zero. The returned key ties the lines below to this header.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, Note, DJMoneys, SYmoneys, ChangePriceDate, InOutDate) "
                                             "values (?, ?, ?, 1, 2, 'P1', ?, nullif(?, ''), cast(nullif(?, '') as numeric), "
                                             "cast(nullif(?, '') as numeric), case when ? then localtimestamp end, "
                                             "localtimestamp) returning InOutRecnum"),
                              {number, kind, flags, zdMan, note, money, paid, repriced})
                            .toInt();
        // A failed check here returns from addDocument only; the calling function continues with
        // its next statement.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                          "SalePrice) values (?, 1, '成品', ?, 100.5), (?, 2, '成品', ?, 50)"),
                     {key, 2 * sign, key, sign}));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // P1 is the SellMan addDocument writes into each document, so the person is added before
        // the first of them.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王库管', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The status sums are compared as text, such as 251.00, so the number of decimals is fixed
        // here.
        session->dm().DecimalCount = 2;
        // One transaction dates every document: localtimestamp and
        // current_date keep its start.
        QVERIFY(db().transaction());
        // CG-A unapproved with awkward remark text; CG-B printed, partly
        // paid; CG-C approved, CG-D approved and re-priced by TJ-A; TH-A an
        // approved return of CG-C's goods
        addDocument(QStringLiteral("CG-A"), 11, 0, QStringLiteral("ADMIN"), QStringLiteral("a'b%c_d\\e 雕塑"));
        // 40 of 100 is paid, which makes this the one document the filter 未付和付部分 lists. Flags 2
        // means printed but not approved.
        addDocument(QStringLiteral("CG-B"), 11, 2, QStringLiteral("OTHER"), {}, QStringLiteral("100"),
                    QStringLiteral("40"));
        addDocument(QStringLiteral("CG-C"), 11, 6, QStringLiteral("ADMIN"), {}, QStringLiteral("100"),
                    QStringLiteral("100"));
        // Flags 6 is printed (2) plus approved (4). The last argument fills ChangePriceDate, and
        // that date alone separates CG-D from CG-C under 已调价 and 未调价.
        addDocument(QStringLiteral("CG-D"), 11, 6, QStringLiteral("ADMIN"), {}, {}, {}, true);
        addDocument(QStringLiteral("TJ-A"), 13, 6, QStringLiteral("ADMIN"), {});
        addDocument(QStringLiteral("TH-A"), 12, 6, QStringLiteral("ADMIN"), {});
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set SYDate = localtimestamp where InOutNo = 'CG-C'")));
        // Read inside the same transaction that dated the documents. After the commit current_date
        // would belong to a new transaction and could already be the next day.
        fixtureDay = value(db(), QStringLiteral("select current_date")).toDate();
        QVERIFY(db().commit());
        QVERIFY(fixtureDay.isValid());
        // registered() looks the openers up by name, so they are entered once here, ahead of the
        // tests.
        RegisterPurchasingTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // ownDocumentsOnly() sets this right and does not clear it; clearing it here keeps CG-B
        // visible to whichever test runs next.
        session->dm().RightOwnOnly = false;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // An empty control means no filter is touched; a name beginning with cmb is a combo box and
    // the others are text fields.
    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        const QStringList all{"CG-A", "CG-B", "CG-C", "CG-D", "TH-A", "TJ-A"};
        QTest::newRow("defaults: today") << "" << "" << all;
        // Approved and without a ChangePriceDate: CG-A and CG-B fall out because they are not
        // approved, CG-D because it has the date. The price change TJ-A stays in, since this
        // filter does not look at the kind.
        QTest::newRow("未调价: every kind") << "cmbCheck" << "未调价" << QStringList{"CG-C", "TH-A", "TJ-A"};
        QTest::newRow("已调价") << "cmbCheck" << "已调价" << QStringList{"CG-D"};
        QTest::newRow("price changes") << "cmbType" << "采购调价单" << QStringList{"TJ-A"};
        QTest::newRow("returns") << "cmbType" << "采购退货单" << QStringList{"TH-A"};
        QTest::newRow("unpaid and partly paid") << "cmbMoney" << "未付和付部分" << QStringList{"CG-B"};
        // Documents with null amounts count as fully paid here: CG-A, CG-D, TH-A and TJ-A have no
        // DJMoneys at all, while CG-C has 100 of 100 paid.
        QTest::newRow("fully paid") << "cmbMoney" << "全款" << QStringList{"CG-A", "CG-C", "CG-D", "TH-A", "TJ-A"};
        QTest::newRow("quote") << "Note" << "a'b" << QStringList{"CG-A"};
        QTest::newRow("percent") << "Note" << "%" << QStringList{"CG-A"};
        QTest::newRow("underscore") << "Note" << "c_d" << QStringList{"CG-A"};
        // The C++ literal holds two characters, a backslash and an e, exactly as they stand in
        // CG-A's remark.
        QTest::newRow("backslash") << "Note" << "\\e" << QStringList{"CG-A"};
        QTest::newRow("CJK") << "Note" << "雕塑" << QStringList{"CG-A"};
        // Matches inside the number and without regard to case: g- is found in CG-A to CG-D, while
        // TH-A and TJ-A do not contain it.
        QTest::newRow("number in part") << "InOutNo" << "g-" << QStringList{"CG-A", "CG-B", "CG-C", "CG-D"};
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        auto form = open();
        // On a non-editable combo box setCurrentText() ignores a text that is not among the items.
        // A renamed item would leave the list unfiltered, and the comparison of the rows below
        // would show it.
        if (control.startsWith(QLatin1String("cmb")))
            FormDriver::control<QComboBox>(form.get(), control)->setCurrentText(text);
        else if (!control.isEmpty())
            QVERIFY(FormDriver::setText(form.get(), control, text));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(numbers(*form), rows);
    }

    // A return's quantities are negative and count against the sums.
    void returnsCountNegative()
    {
        auto form = open();
        FormDriver::control<QComboBox>(form.get(), "cmbCheck")->setCurrentText(QStringLiteral("未调价"));
        FormDriver::control<QComboBox>(form.get(), "cmbType")->setCurrentText(QStringLiteral("采购入库单"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // CG-C alone: 2 + 1 = 3 pieces and 2 × 100.5 + 50 = 251.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：3.00  金额：251.00"));
        // Index 0 lifts the kind filter while 未调价 stays chosen. Three documents then add up to 3 +
        // 3 - 3 = 3 pieces and 251 + 251 - 251 = 251, the same text as before; counted as
        // positive, the return would give 9 and 753.
        FormDriver::control<QComboBox>(form.get(), "cmbType")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // CG-C, TJ-A and the return TH-A
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：3.00  金额：251.00"));
        const int r = rowOf(*form, QStringLiteral("TH-A"));
        QCOMPARE(cell(*form, r, "Amount").toDouble(), -2.0);
        QCOMPARE(cell(*form, r, "InOutTypeName").toString(), QStringLiteral("退货单"));
        // Flags 6 reads as both states together, printed and approved.
        QCOMPARE(cell(*form, r, "InoutName").toString(), QStringLiteral("已打印已审核"));
    }

    // The three text columns are what the boxes must show when the picker opens; an empty text
    // means the box is left without a choice.
    void pickerPresets_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("privileged edit") << -1 << "" << "" << ""
                                         << QStringList{"CG-A", "CG-B", "CG-C", "CG-D", "TH-A", "TJ-A"};
        QTest::newRow("check") << 1 << "未审核" << "" << "" << QStringList{"CG-A", "CG-B"};
        QTest::newRow("return: approved receipts") << 2 << "已审核" << "采购入库单" << "" << QStringList{"CG-C", "CG-D"};
        // The same 未调价 choice lists TJ-A in filters_data(). Here it is missing, so mode 5 itself
        // keeps price change documents out.
        QTest::newRow("price change: no price change") << 5 << "未调价" << "" << "" << QStringList{"CG-C", "TH-A"};
        QTest::newRow("payment: printed, not fully paid") << 100 << "已打印" << "" << "未付和付部分"
                                                          << QStringList{"CG-B"};
    }
    void pickerPresets()
    {
        QFETCH(int, mode);
        auto form = open(mode);
        auto* check = FormDriver::control<QComboBox>(form.get(), "cmbCheck");
        auto* type = FormDriver::control<QComboBox>(form.get(), "cmbType");
        auto* money = FormDriver::control<QComboBox>(form.get(), "cmbMoney");
        QTEST(check->currentText(), "check");
        QTEST(type->currentText(), "type");
        QTEST(money->currentText(), "money");
        QVERIFY(!check->isEnabled());
        // The box for the check state is locked in each of these modes; the kind is locked only
        // for a return (2) and the payment state only for a payment (100).
        QCOMPARE(type->isEnabled(), mode != 2);
        QCOMPARE(money->isEnabled(), mode != 100);
        QVERIFY(form->BtnTake->isVisible() && !form->BtnClose->isVisible());
        // Before the query there is no row to take, so the form asks for one. The comparison
        // covers the whole list of texts, so opening the picker must not have shown a message
        // either.
        form->TakeClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择一张出库单！")});
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QTEST(numbers(*form), "rows");
        // No row is chosen by the test: after a query that found something the grid must already
        // have a current row to take.
        form->TakeClick();
        QVERIFY(!form->takenNumber().isEmpty());
    }

    // The row's operations by its kind and state.
    void rowOperations_data()
    {
        // The expectations follow from kind and flags. Check needs printed and not approved (2),
        // giveBack an approved receipt (11 with 6), reprice an approved document that is no price
        // change and has no ChangePriceDate, and remove a document not yet approved.
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("giveBack");
        QTest::addColumn<bool>("reprice");
        QTest::addColumn<bool>("remove");
        QTest::newRow("unapproved, unprinted") << "CG-A" << false << false << false << true;
        QTest::newRow("printed") << "CG-B" << true << false << false << true;
        QTest::newRow("approved receipt") << "CG-C" << false << true << true << false;
        QTest::newRow("re-priced receipt") << "CG-D" << false << true << false << false;
        QTest::newRow("price change") << "TJ-A" << false << false << false << false;
        QTest::newRow("approved return") << "TH-A" << false << false << true << false;
    }
    void rowOperations()
    {
        QFETCH(QString, number);
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        form->DBGrid1->setCurrentRow(rowOf(*form, number));
        QTEST(form->ActCheck->isEnabled(), "check");
        QTEST(form->ActReturn->isEnabled(), "giveBack");
        QTEST(form->ActPriceChange->isEnabled(), "reprice");
        QTEST(form->ActPrivDelete->isEnabled(), "remove");
        QVERIFY(form->ActPrivEdit->isEnabled());
    }

    // Without the right nothing but what every operator may do.
    void rowOperationsFollowTheRights()
    {
        // The login changes before open(), so the form is built and shown under the clerk's
        // rights.
        QVERIFY(session->loginAs(QStringLiteral("CLERK")));
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // CG-B is the row on which ADMIN may both check and delete, so a disabled action here
        // comes from the rights and not from the document's state.
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("CG-B")));
        QVERIFY(!form->ActCheck->isEnabled() && !form->ActPrivDelete->isEnabled() && !form->ActPrivEdit->isEnabled());
        QVERIFY(!form->BtnModify->isEnabled() && !form->BtnPrint->isEnabled() && !form->BtnDetail->isEnabled());
        // init() does not log in again, and the tests that follow expect ADMIN.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // 特权删除 asks, deletes through the purchase steps and writes its log row.
    void privilegedDelete()
    {
        // A document of its own, so the shared six stay untouched. It is added outside the
        // fixture's transaction and can carry a later date than fixtureDay, which is why its day
        // is read back next.
        addDocument(QStringLiteral("CG-X"), 11, 0, QStringLiteral("ADMIN"), {});
        const QDate made = value(db(), QStringLiteral("select cast(InOutDate as date) from StoreGoodsInOut "
                                                      "where InOutNo = 'CG-X'")).toDate();
        QVERIFY(made.isValid());
        auto form = open();
        // the range reaches the day CG-X was made on, past midnight too
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(made);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("CG-X")));
        form->PrivilegedDeleteClick();
        // The one message is the question, and no answer is queued for it, so the recorder's
        // default answer lets the deletion go ahead.
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据删除后不能恢复,是否确定删除?")});
        // Checked without clicking BtnQuery again: the form refreshes its list itself after
        // deleting.
        QVERIFY(!numbers(*form).contains(QStringLiteral("CG-X")));
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '采购查询' "
                                            "and c_remarks = '删除采购单号：CG-X'")).toInt(),
                 1);
    }

    // With 104060 only the operator's documents, in the picker too.
    void ownDocumentsOnly()
    {
        session->dm().RightOwnOnly = true;
        for (int mode : {0, -1}) {
            auto form = open(mode);
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            QVERIFY(!numbers(*form).contains(QStringLiteral("CG-B")));
            // CG-A was made by ADMIN, CG-B by OTHER. Requiring CG-A as well keeps an empty list
            // from passing.
            QVERIFY(numbers(*form).contains(QStringLiteral("CG-A")));
        }
    }

    // The purchase lists and reports are stated in the purchase words: no
    // sales text reaches their names, panel, grid or statement, and a
    // document to be fetched reads "需拉货".
    void purchaseListsSpeakPurchase_data()
    {
        QTest::addColumn<QString>("texts");
        QTest::addColumn<bool>("hasState");
        const TradeQuerySpec query = TFrmCaigouChaXun::purchaseSpec();
        QTest::newRow("query") << textsOf({query.list.caption, query.list.exportTitle, query.deleteLogText},
                                          query.list.filters, query.list.columns,
                                          TFrmTradeDocumentQuery::statementOf(query, {}).sql)
                               << true;
        // Both variants are checked, with the configuration's own caption as the name of the data
        // row.
        for (bool agreed : {false, true}) {
            const PendingListConfig c = PurchaseBalanceConfig(agreed);
            QTest::newRow(qPrintable(c.caption))
                << textsOf({c.caption, c.exportTitle}, c.filters, c.columns, c.query.statement({}).sql) << true;
        }
        const PendingListConfig pending = PurchasePendingConfig();
        QTest::newRow("pending") << textsOf({pending.caption, pending.exportTitle, pending.approvalLogText},
                                            pending.filters, pending.columns, pending.query.statement({}).sql)
                                 << false;
        const PeriodReportConfig period = PurchasePeriodConfig(PeriodBucket::Month);
        QStringList groupings;
        for (const PeriodGrouping& g : period.spec.groupings)
            groupings << g.caption;
        QTest::newRow("period report") << textsOf(QStringList{period.caption} << groupings, period.filters, {},
                                                  period.spec.source)
                                       << false;
        const RankingSpec ranking = PurchaseRankingSpec();
        QStringList keys;
        for (const RankingKey& k : ranking.keys)
            keys << k.caption;
        QTest::newRow("ranking") << textsOf(keys, {}, PurchaseRankingConfig().columns, ranking.source) << false;
    }
    void purchaseListsSpeakPurchase()
    {
        QFETCH(QString, texts);
        QFETCH(bool, hasState);
        // The sales words are given as UTF-8 bytes, so the one that was found can be printed
        // directly as the failure message.
        for (const char* sales : {"销售", "送货", "门店", "收款", "已收", "未收"})
            QVERIFY2(!texts.contains(QString::fromUtf8(sales)), sales);
        // The single quotes belong to the search, so it is the SQL literal in a statement that
        // counts, not a caption with the same word. Rows with hasState false must not contain it.
        QCOMPARE(texts.contains(QStringLiteral("'需拉货'")), hasState);
    }

    // The return, check, payment and privileged edit forms' "..." find the
    // picker; the menu item finds the form.
    void registered()
    {
        QVERIFY(Openers::isRegistered(QStringLiteral("PickPurchaseDocument")));
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmCaigouChaXun")));
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowPurchasePrivilegedEdit")));
    }
};

VELMORA_TEST_MAIN(TestCaigouQuery)
#include "tst_caigou_chaxun.moc"
