// "应收统计" and "应付统计": the partner ledger of a side for a period, its
// detail and per-partner balances, the row buttons and the note reprint.

#include "accounts/PartnerStatistics.h"
#include "accounts/Registrations.h"
#include "accounts/UntPartnerStatistics.h"
#include "core/DecimalText.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ReportPreview.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

// One database session serves the whole run, while the ledger and the documents are emptied before
// each test and each data row, so a test can count on nothing but the partners, types and store
// set up in initTestCase. The statements are checked by running their SQL directly, the forms by
// filling their boxes and clicking their buttons.
class TestPartnerStatistics : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Replaced before each test, so a check on how many messages appeared starts from none.
    std::unique_ptr<MessageRecorder> messages;
    AccountsCompany company;
    // Key of store K1, generated at its insert and read back in initTestCase; rowButtonsAndReprint
    // books its document on it.
    int store = 0;
    static constexpr int Supplier = 2;  // 石材加工厂, from the fixture
    static constexpr int Customer = 3;  // 城东门店
    static constexpr int Other = 4;     // 城西门店

    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql, const QVariantList& v = {}) { return session->count(sql, v); }

    // One ledger row, filled in field order by the braces in the tests. The fields from sfCode on
    // may be left out or passed as {}: the rows of periodBounds need six of these, sfCode to
    // danCode, to reach the note.
    struct Entry
    {
        int client;
        QString date;
        QString kind;
        QString owed;     // YwMoney; empty: NULL
        QString settled;  // SkMoney; empty: NULL
        QString sfCode{};
        // A QVariant, so that "no document" (an invalid value) differs from any key; it goes into
        // InOutRecnum.
        QVariant document{};
        QString sellMan{};
        QString zdMan{};
        QVariant method{};
        QString danCode{};
        QString note{};
    };
    // Empty texts and invalid variants of the optional fields become NULL on the way in. A failed
    // QVERIFY returns from this helper alone: the test is marked as failed, but its caller carries
    // on.
    void ledger(const Entry& e)
    {
        // A typed variant without a value is bound as NULL. An empty text would not do for the
        // amounts, because cast('' as numeric) is an error in PostgreSQL.
        const QVariant null(QMetaType(QMetaType::QString));
        // The twelve values follow the column order one for one. Dates and amounts travel as text
        // and are cast by the server, so a test can write "2026-12-10 23:59" just as it reads.
        QVERIFY(session->exec(
            "insert into ClientYewu (ClientID, YwDate, DataType, YwMoney, SkMoney, SFcode, InOutRecnum, SellMan, ZDMan, "
            "SFType, DanCode, Note) values (?, cast(? as timestamp), ?, cast(? as numeric), cast(? as numeric), ?, ?, ?, ?, "
            "?, ?, ?)",
            {e.client, e.date, e.kind, e.owed.isEmpty() ? null : QVariant(e.owed),
             e.settled.isEmpty() ? null : QVariant(e.settled), e.sfCode.isEmpty() ? null : QVariant(e.sfCode),
             e.document.isValid() ? e.document : QVariant(QMetaType(QMetaType::Int)),
             e.sellMan.isEmpty() ? null : QVariant(e.sellMan), e.zdMan.isEmpty() ? null : QVariant(e.zdMan),
             e.method.isValid() ? e.method : QVariant(QMetaType(QMetaType::Int)),
             e.danCode.isEmpty() ? null : QVariant(e.danCode), e.note.isEmpty() ? null : QVariant(e.note)}));
    }
    // Fixed days, so the results do not depend on today's date. The other conditions keep their
    // defaults, and a test sets the one it examines.
    static PartnerStatsFilter period()
    {
        PartnerStatsFilter f;
        f.from = QDate(2026, 12, 1);
        f.to = QDate(2026, 12, 10);
        return f;
    }
    // The rows of a statement, each the fields' values joined by "|".
    QStringList rows(const SqlCondition& s, const QStringList& fields)
    {
        QSqlQuery q(db());
        q.prepare(s.sql);
        // Statement and values come as a pair: the n-th value belongs to the n-th placeholder.
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning() << q.lastError().text() << s.sql;
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // Names and notes come through as they are, amounts in their short form, and a column
            // without a value gives an empty cell, as in "城东门店||15||-15".
            for (const QString& f : fields)
                cells << FormatDecimal(q.value(f), -1);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The cells are name, opening, owed, settled and balance, which is the order to read the
    // expected texts in.
    QStringList summary(bool payables, const PartnerStatsFilter& f)
    {
        return rows(PartnerStatistics::summaryStatement(payables ? PayableStatistics() : ReceivableStatistics(), f),
                    {QStringLiteral("ClientName"), QStringLiteral("InitMoney"), QStringLiteral("YwMoney"),
                     QStringLiteral("SkMoney"), QStringLiteral("Yue")});
    }
    // Note is the default field because most tests label their rows by it. The statement's own row
    // order is kept, and periodBounds relies on it.
    QStringList detail(bool payables, const PartnerStatsFilter& f, const QString& field = QStringLiteral("Note"))
    {
        return rows(PartnerStatistics::detailStatement(payables ? PayableStatistics() : ReceivableStatistics(), f),
                    {field});
    }
    // Finds a row by its content, so the tests need not know how the grid sorts; -1 when no row
    // matches.
    int rowOf(DataGrid* grid, const QString& field, const QString& value)
    {
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(field)).toString() == value)
                return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
        // Type 2 lies below type 1, and type 3 is a root of its own. Paths lists the ancestors and
        // the type itself between commas. The keys are forced with "overriding system value"
        // because the tests name them as constants.
        QVERIFY(session->exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value values "
                              "(1, '客户', 0, ',1,'), (2, '门店', 1, ',1,2,'), (3, '散客', 0, ',3,')"));
        // Customer sits in type 2 and so belongs to type 1 through its child type; Other sits in
        // type 3, outside that branch.
        QVERIFY(session->exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding "
                              "system value values (3, 'MD1', '城东门店', 1, 2), (4, 'MD2', '城西门店', 1, 3)"));
        QVERIFY(session->exec("insert into YansecimaKf (TypeCode, TypeName) values ('K1', '成品库')"));
        store = count("select StoreID from YansecimaKf where TypeCode = 'K1'");
        // The reprint test looks for this company name on the previewed page.
        QVERIFY(session->exec("update sysinfo set COMname = '青石雕塑', tel = '0591-1' where userID = 9999"));
        RegisterShellTargets();
        RegisterAccountsTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // The ledger goes first, since its rows point at documents through InOutRecnum. Partners,
        // types and store stay for the next test.
        QVERIFY(session->exec("delete from ClientYewu"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Opening 0, owed 100 and settled 30 in the period: receivable balance
    // −70 (received minus owed), payable 70; an earlier row moves the
    // opening in the side's sign.  Each side lists only its own partners.
    void balances_data()
    {
        QTest::addColumn<bool>("payables");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("row");
        // Receivable adds what was settled and subtracts what was owed: 0 + 30 - 100 = -70.
        QTest::newRow("receivable") << false << false << "城东门店|0|100|30|-70";
        QTest::newRow("payable") << true << false << "石材加工厂|0|100|30|70";
        // The 50 owed in November turns the opening into -50, so the balance is -50 + 30 - 100 =
        // -120.
        QTest::newRow("receivable with 50 owed before") << false << true << "城东门店|-50|100|30|-120";
        // Payable has the opposite sign: 50 + 100 - 30 = 120.
        QTest::newRow("payable with 50 owed before") << true << true << "石材加工厂|50|100|30|120";
    }
    void balances()
    {
        QFETCH(bool, payables);
        QFETCH(bool, earlier);
        QFETCH(QString, row);
        // Both partners get identical rows, so a summary of exactly one row also shows that the
        // partner of the other side was left out.
        for (int client : {Customer, Supplier}) {
            // An opening row of zeros makes the opening cell 0. Without any earlier row that cell
            // stays empty, as periodBounds shows.
            ledger({client, "2016-01-01", "期初", "0", "0"});
            if (earlier)
                ledger({client, "2026-11-20", "销售货款", "50", ""});
            ledger({client, "2026-12-03", "销售货款", "100", ""});
            ledger({client, "2026-12-04", "销售收款", "", "30", "SK-1"});
        }
        QCOMPARE(summary(payables, period()), QStringList{row});
        // Two entries, the owed and the settled row of December; the opening row and the November
        // row lie before the period and are not listed.
        QCOMPARE(detail(payables, period(), QStringLiteral("ClientID")),
                 (QStringList(2, QString::number(payables ? Supplier : Customer))));
    }

    // The last day is in the period, the next one is not; a partner with
    // only an opening row before the period has no summary row.
    void periodBounds()
    {
        // The notes name the place of each row: the last minute of the last day, the first minute
        // after it and the first minute of the period.
        ledger({Customer, "2026-12-10 23:59", "销售货款", "10", "", {}, {}, {}, {}, {}, {}, "last"});
        ledger({Customer, "2026-12-11 00:00", "销售货款", "20", "", {}, {}, {}, {}, {}, {}, "after"});
        ledger({Customer, "2026-12-01 00:00", "销售货款", "5", "", {}, {}, {}, {}, {}, {}, "first"});
        ledger({Other, "2016-01-01", "期初", "0", "80"});
        // The later row comes first, although "first" was inserted after "last".
        QCOMPARE(detail(false, period()), (QStringList{"last", "first"}));
        // 10 + 5 = 15 is owed and nothing settled, so the balance is -15. Other has its opening of
        // 80 but no movement, hence no row.
        QCOMPARE(summary(false, period()), QStringList{"城东门店||15||-15"});
    }

    // The opening reads every row before the period whatever the other
    // filters; the movements follow them.
    void openingIgnoresFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("listed");
        QTest::newRow("person") << "sellMan" << "C01" << true;
        QTest::newRow("payer") << "zdMan" << "C01" << true;
        // The text need only occur in the kind: 货款 finds 销售货款.
        QTest::newRow("kind") << "dataType" << "货款" << true;
        QTest::newRow("number") << "danCode" << "XS-1" << true;
        QTest::newRow("settlement code") << "sfCode" << "SK-1" << true;
        QTest::newRow("method") << "method" << "1" << true;
        // Here the filter removes the December row, and a partner without a movement in the period
        // is not listed even though its opening is not zero.
        QTest::newRow("another person") << "sellMan" << "P6" << false;
        QTest::newRow("another method") << "method" << "2" << false;
    }
    void openingIgnoresFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, listed);
        // This row differs from the next one in each field the cases filter on. Were the opening
        // filtered too, the cases that list the partner would lose its 50.
        ledger({Customer, "2026-11-20", "期初", "50", "", {}, {}, "P6", "P6", 2, "QC", "old"});
        ledger({Customer, "2026-12-03", "销售货款", "100", "", "SK-1", {}, "C01", "C01", 1, "XS-1", "new"});
        PartnerStatsFilter f = period();
        if (field == "sellMan")
            f.sellMan = value;
        else if (field == "zdMan")
            f.zdMan = value;
        else if (field == "dataType")
            f.dataType = value;
        else if (field == "danCode")
            f.danCode = value;
        else if (field == "sfCode")
            f.sfCode = value;
        else {
            // The method is a number, so a separate flag says whether it counts as a condition.
            f.methodChosen = true;
            f.payMethod = value.toInt();
        }
        // Opening -50 less the 100 owed gives -150; the settled cell is empty because no row
        // carries a settled amount.
        QCOMPARE(summary(false, f), listed ? QStringList{"城东门店|-50|100||-150"} : QStringList{});
    }

    // Typed texts match as they stand: ', % and _ are no wildcards.
    void literalText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("quote") << "a'b" << "a'b c";
        QTest::newRow("percent") << "50%" << "50% off";
        QTest::newRow("underscore") << "x_y" << "x_y";
    }
    void literalText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        // The decoys are what a loose match would also bring: "500 off" for 50% and "xzy" for x_y,
        // read as patterns, and "ab" for a'b with its quote lost.
        for (const QString& note : {found, QStringLiteral("500 off"), QStringLiteral("xzy"), QStringLiteral("ab")})
            ledger({Customer, "2026-12-02", "销售货款", "1", "", {}, {}, {}, {}, {}, {}, note});
        PartnerStatsFilter f = period();
        f.note = typed;
        QCOMPARE(detail(false, f), QStringList{found});
        f.note.clear();
        // The same text as a document number finds nothing, because these rows have no DanCode.
        f.danCode = typed;
        QCOMPARE(detail(false, f), QStringList{});
    }

    // 单位范围 takes the type and every type below it, in the lists and in
    // the partner combo, which is filled afresh when its list opens.
    void partnerType()
    {
        ledger({Customer, "2026-12-02", "销售货款", "1", "", {}, {}, {}, {}, {}, {}, "east"});
        ledger({Other, "2026-12-02", "销售货款", "1", "", {}, {}, {}, {}, {}, {}, "west"});
        PartnerStatsFilter f = period();
        // Customer is of type 2, so it is found here through the parent.
        f.partnerType = 1;
        QCOMPARE(detail(false, f), QStringList{"east"});
        f.partnerType = 3;
        QCOMPARE(detail(false, f), QStringList{"west"});

        TFrmSumClientYShou form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // Customer and Other; the supplier is not offered on the receivable side.
        QCOMPARE(form.CMBClientID->count(), 2);
        SetComboNode(form.CMBClientIDType, QStringLiteral("客户"), 1);
        // Called directly, in place of opening the list of the combo.
        form.refillPartners();
        QCOMPARE(form.CMBClientID->count(), 1);
        QCOMPARE(form.CMBClientID->itemText(0), QStringLiteral("城东门店"));
        QCOMPARE(form.filter().partnerType, 1);
    }

    // 单位范围 read at 查询 as the box shows it, never left: a type typed over
    // a pick or into the empty box is the one type bearing the name, an
    // emptied box no condition, a name no type bears refused with nothing read.
    void typedPartnerTypeIsTheOneShown_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("notes");  // of the detail's rows, sorted
        QTest::addColumn<QString>("refusal");
        QTest::newRow("typed over a pick") << QStringList{QStringLiteral("客户")} << QStringLiteral("散客")
                                           << QStringList{"west"} << QString();
        QTest::newRow("a parent typed over another type")
            << QStringList{QStringLiteral("散客")} << QStringLiteral("客户") << QStringList{"east"} << QString();
        QTest::newRow("typed into the empty box") << QStringList{} << QStringLiteral("散客") << QStringList{"west"}
                                                  << QString();
        QTest::newRow("emptied") << QStringList{QStringLiteral("散客")} << QString() << QStringList{"east", "west"}
                                 << QString();
        QTest::newRow("a name no type bears") << QStringList{QStringLiteral("客户")} << QStringLiteral("批发")
                                              << QStringList{} << QStringLiteral("没有叫此名字的单位类型，请从列表中选择!");
    }
    void typedPartnerTypeIsTheOneShown()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, typed);
        QFETCH(QStringList, notes);
        QFETCH(QString, refusal);
        ledger({Customer, "2026-12-02", "销售货款", "1", "", {}, {}, {}, {}, {}, {}, "east"});
        ledger({Other, "2026-12-02", "销售货款", "1", "", {}, {}, {}, {}, {}, {}, "west"});
        TFrmSumClientYShou form;
        form.setOpenedFromOtherForm(true);
        form.show();
        form.InOutDate1->setDate(QDate(2026, 12, 1));
        form.InOutDate2->setDate(QDate(2026, 12, 10));
        if (!picked.isEmpty())
            QVERIFY(FormDriver::pickNode(form.CMBClientIDType, picked));
        // Changes the text alone and leaves the node picked before as it was, so the query has to
        // go by what the box shows.
        form.CMBClientIDType->setEditText(typed);
        form.BtnChaxun->click();
        QStringList shown = FormDriver::columnTexts(form.RzDBGrid1, QStringLiteral("Note"));
        // Sorted because this test is about which rows appear, not their order.
        shown.sort();
        QCOMPARE(shown, notes);
        if (refusal.isEmpty()) {
            QVERIFY(messages->messages().isEmpty());
        } else {
            QCOMPARE(messages->messages().size(), 1);
            QCOMPARE(messages->last().text, refusal);
        }
    }

    // The row buttons follow the row; the reprint previews the row's note
    // without raising a counter; the panes show the summary's totals.
    void rowButtonsAndReprint()
    {
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID) "
                              "values ('XS-7', 16, 4, '2026-12-02', ?, ?)",
                              {store, Customer}));
        const int document = count("select InOutRecnum from StoreGoodsInOut where InOutNo = 'XS-7'");
        // This row has a document key and no settlement code, the next one a code and no document,
        // so the two buttons should swap between them.
        ledger({Customer, "2026-12-02", "销售货款", "100", "", {}, document, {}, {}, {}, "XS-7", "goods"});
        ledger({Customer, "2026-12-03", "预收款", "", "30", "YS-9", {}, "C01", "C01", 1, {}, "advance"});
        TFrmSumClientYShou form;
        form.setOpenedFromOtherForm(true);
        form.resize(1400, 700);
        form.show();
        form.InOutDate1->setDate(QDate(2026, 12, 1));
        form.InOutDate2->setDate(QDate(2026, 12, 10));
        form.BtnChaxun->click();
        QCOMPARE(form.RzStatusPane1->text(), QStringLiteral("合计：2/1"));
        // Without earlier rows the pane shows 0.00, where the summary's cell would be empty.
        QCOMPARE(form.RzStatusPane7->text(), QStringLiteral("期初：0.00"));
        QCOMPARE(form.RzStatusPane6->text(), QStringLiteral("货款：100.00"));
        QCOMPARE(form.RzStatusPane5->text(), QStringLiteral("收款：30.00"));
        // 30 received less 100 owed.
        QCOMPARE(form.RzStatusPane2->text(), QStringLiteral("余额：-70.00"));

        form.RzDBGrid1->setCurrentRow(rowOf(form.RzDBGrid1, QStringLiteral("Note"), QStringLiteral("goods")));
        QVERIFY(form.BtnDanju->isEnabled());
        QVERIFY(!form.BtnPrint->isEnabled());
        form.RzDBGrid1->setCurrentRow(rowOf(form.RzDBGrid1, QStringLiteral("Note"), QStringLiteral("advance")));
        QVERIFY(!form.BtnDanju->isEnabled());
        QVERIFY(form.BtnPrint->isEnabled());
        form.BtnPrint->click();
        // The preview is looked up as a child of the form and is still there once the click has
        // returned.
        auto* preview = form.findChild<ReportPreviewDialog*>();
        QVERIFY(preview);
        QCOMPARE(preview->report().pageCount(), 1);
        const QString page = preview->report().pages[0].text();
        for (const QString& part : {QStringLiteral("YS-9"), QStringLiteral("30"), QStringLiteral("预收款"),
                                    QStringLiteral("2026-12-03"), QStringLiteral("青石雕塑")})
            QVERIFY2(page.contains(part), qPrintable(part + QStringLiteral(" in ") + page));
        preview->close();
        QVERIFY(messages->messages().isEmpty());
    }

    // 账务管理 > 往来账务 > 应收统计 and 应付统计 open their forms.
    void menuItemsOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("应收统计") << "账务管理/往来账务/应收统计" << "应收统计";
        QTest::newRow("应付统计") << "账务管理/往来账务/应付统计" << "应付统计";
    }
    void menuItemsOpen()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, path);
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        // Both forms derive from this class, so it is the caption that tells which of them was
        // opened.
        auto* form = main.findChild<TFrmPartnerStatistics*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
    }
};

VELMORA_TEST_MAIN(TestPartnerStatistics)
#include "tst_partner_statistics.moc"
