/*
 * Drives the sales query form and its picker modes against seven documents that initTestCase()
 * writes once. A test opens the form through open(), sets filters by control name, clicks the
 * query button and reads the grid by field name; other tests check which operations a row allows.
 * The documents are shared and test functions run in the order they are declared, so a test that
 * adds rows removes them again, and the one that deletes TH-A comes after the filters that expect
 * it. The operator's rights are reset before each test.
 */
#include "core/RecordVersion.h"
#include "sales/Registrations.h"
#include "warehouse/DocumentCorrection.h"
#include "sales/UntSellChaXun.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// "销售查询" and the sales document picker.
class TestSellQuery : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole class; db() and the parameters and rights set through dm() all go
    // through it.
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    QDate fixtureDay;  // the server's day when it dated the fixture's documents

    // Opened, the form's range is today's by 制单日期, ticked; it is then
    // moved to the fixture's day, so that a run past midnight finds its rows.
    std::unique_ptr<TFrmSellChaXun> open(int pickerMode = 0)
    {
        auto form = std::make_unique<TFrmSellChaXun>();
        // The mode is set before the form is shown. 0 leaves it the plain query form, other values
        // make it a picker with preset filters.
        if (pickerMode != 0)
            form->setPickerMode(pickerMode);
        // Read just before show(), so the helper can tell which day the form should have opened
        // with.
        const QDate shownOn = QDate::currentDate();
        form->show();
        // QCOMPARE leaves the enclosing function with a bare return, which a function returning a
        // pointer can't have. The lambda gives it a void function to leave; after a failure the
        // form is still returned.
        [&] {
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CMBDateKind1")->currentIndex(), 0);
            FormDriver::rangeOpensTodayThenSet(form.get(), QStringLiteral("CBDate1"), shownOn, fixtureDay);
        }();
        return form;
    }
    static QVariant cell(const TFrmSellChaXun& form, int row, const char* field)
    {
        // Looked up by field name, so the tests don't depend on the order of the grid's columns.
        const GridModel* m = form.DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QString::fromLatin1(field)));
    }
    // The documents listed, each once, sorted.
    static QStringList numbers(const TFrmSellChaXun& form)
    {
        // The grid has one row per goods line and each fixture document has two, hence the check
        // for duplicates. Sorting frees the tests from the grid's order, so expected lists must be
        // written in sorted order too.
        QStringList out;
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r) {
            const QString n = cell(form, r, "InOutNo").toString();
            if (!out.contains(n))
                out << n;
        }
        out.sort();
        return out;
    }
    // Gives the first of a document's rows, or -1 if it isn't listed.
    static int rowOf(const TFrmSellChaXun& form, const QString& number)
    {
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r)
            if (cell(form, r, "InOutNo").toString() == number)
                return r;
        return -1;
    }
    // Writes a header and two goods lines: 2 × 100.5 + 1 × 50 makes 3 pieces for 251. The customer
    // code is "K" plus the number. A failed check in here leaves only this helper; the calling
    // test is marked failed but runs on.
    void addDocument(const QString& number, int kind, int flags, const QString& sellMan, const QString& sellMan2,
                     const QString& zdMan, const QString& note, const QString& money = {},
                     const QString& received = {}, bool paid = false)
    {
        // nullif turns empty texts into nulls, so a document without amounts has no amount at all
        // and not 0; the money filter tells the two apart. SYDate is filled only when `paid` is
        // set.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, SellMan2, ZDMan, Note, CustomCode, DJMoneys, SYmoneys, SYDate, "
                                             "InOutDate) values (?, ?, ?, 1, 1, ?, nullif(?, ''), ?, nullif(?, ''), ?, "
                                             "cast(nullif(?, '') as numeric), cast(nullif(?, '') as numeric), "
                                             "case when ? then localtimestamp end, localtimestamp) returning InOutRecnum"),
                              {number, kind, flags, sellMan, sellMan2, zdMan, note, QStringLiteral("K") + number,
                               money, received, paid})
                            .toInt();
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                          "SalePrice, CBPrice) values (?, 1, '成品', 2, 100.5, 60), (?, 2, '成品', 1, 50, 30)"),
                     {key, key}));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P1', '王销售', 2), ('P2', '李销售', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        session->dm().DecimalCount = 2;
        // One transaction dates every document: localtimestamp and
        // current_date keep its start.
        QVERIFY(db().transaction());
        // XS-C is a split source (8 | 16) with its piece XS-C-1 (64); XS-D
        // is followed up (32) and partly paid
        addDocument(QStringLiteral("XS-A"), 16, 0, QStringLiteral("P1"), {}, QStringLiteral("ADMIN"),
                    QStringLiteral("a'b%c_d\\e 雕塑"));
        // The note holds near misses for the wildcard tests: "c-d" would match an unescaped c_d,
        // and "xe" an unescaped \e. The operator OTHER keeps this document out of ADMIN's own, and
        // 40 of 100 received leaves 60 open.
        addDocument(QStringLiteral("XS-B"), 16, 2, QStringLiteral("P2"), QStringLiteral("P1"), QStringLiteral("OTHER"),
                    QStringLiteral("c-d ab xe"), QStringLiteral("100"), QStringLiteral("40"));
        addDocument(QStringLiteral("XS-C"), 16, 2 | 8 | 16, QStringLiteral("P2"), {}, QStringLiteral("ADMIN"), {},
                    QStringLiteral("100"), QStringLiteral("0"));
        addDocument(QStringLiteral("XS-C-1"), 16, 2 | 64, QStringLiteral("P2"), {}, QStringLiteral("ADMIN"), {},
                    QStringLiteral("50"), QStringLiteral("0"));
        addDocument(QStringLiteral("XS-D"), 16, 2 | 32, QStringLiteral("P2"), {}, QStringLiteral("ADMIN"), {},
                    QStringLiteral("100"), QStringLiteral("50"));
        // The only document with a date of full payment, which the filter on 全款日期 relies on.
        addDocument(QStringLiteral("XS-E"), 16, 2, QStringLiteral("P2"), {}, QStringLiteral("ADMIN"), {},
                    QStringLiteral("100"), QStringLiteral("100"), true);
        // Type 17 is a sales return, against 16 for a sale.
        addDocument(QStringLiteral("TH-A"), 17, 0, QStringLiteral("P2"), {}, QStringLiteral("ADMIN"), {});
        // Asked inside the same transaction, so it is the very day the documents bear even if
        // midnight passes meanwhile.
        fixtureDay = value(db(), QStringLiteral("select current_date")).toDate();
        QVERIFY(db().commit());
        QVERIFY(fixtureDay.isValid());
        // Makes the sales openers known; the last test looks for the picker among them.
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Some tests change these two rights and don't put them back, so each test starts from the
        // full ones.
        session->dm().RightOwnOnly = false;
        session->dm().RightCostPrice = true;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // XS-C is missing because it is a split source, hidden until its box is ticked.
        const QStringList all{"TH-A", "XS-A", "XS-B", "XS-C-1", "XS-D", "XS-E"};
        QTest::newRow("defaults: today, no split source") << "" << "" << all;
        QTest::newRow("split sources without 含分批原单") << "cmbType" << "销售分批原单" << QStringList{};
        // "cmbType+sources" is no control's name but a mark that filters() answers by setting the
        // type and ticking the box as well.
        QTest::newRow("split sources with 含分批原单") << "cmbType+sources" << "销售分批原单" << QStringList{"XS-C"};
        QTest::newRow("split pieces") << "cmbType" << "销售分批单" << QStringList{"XS-C-1"};
        QTest::newRow("followed up") << "cmbHuifang" << "已回访" << QStringList{"XS-D"};
        QTest::newRow("returns") << "cmbType" << "销售退货单" << QStringList{"TH-A"};
        // XS-A has P1 as its first salesperson and XS-B as its second; both must be found.
        QTest::newRow("either salesperson") << "SellMan" << "P1" << QStringList{"XS-A", "XS-B"};
        QTest::newRow("a range on 全款日期") << "CMBDateKind1" << "全款日期" << QStringList{"XS-E"};
        QTest::newRow("customer code is equal") << "CustomCode" << "KXS-A" << QStringList{"XS-A"};
        // The code must match whole: "KXS" begins every fixture document's code and still finds
        // nothing.
        QTest::newRow("customer code in part") << "CustomCode" << "KXS" << QStringList{};
        // The next four rows type characters with a meaning in SQL or in a LIKE pattern. Each must
        // be taken literally: a live % would also bring XS-B, and a live underscore its "c-d".
        QTest::newRow("quote") << "Note" << "a'b" << QStringList{"XS-A"};
        QTest::newRow("percent") << "Note" << "%" << QStringList{"XS-A"};
        QTest::newRow("underscore") << "Note" << "c_d" << QStringList{"XS-A"};
        QTest::newRow("backslash") << "Note" << "\\e" << QStringList{"XS-A"};
        QTest::newRow("CJK") << "Note" << "雕塑" << QStringList{"XS-A"};
        QTest::newRow("any case") << "Note" << "AB X" << QStringList{"XS-B"};
        // XS-C is unpaid too but hidden as a split source. XS-A and TH-A carry no amounts, and
        // XS-E is paid in full.
        QTest::newRow("unpaid and partly paid") << "cmbMoney" << "未收和收部分" << QStringList{"XS-B", "XS-C-1", "XS-D"};
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        auto form = open();
        if (control == QLatin1String("SellMan")) {
            // CBpenson is set first, since it settles which person of a document the box beside it
            // filters by.
            FormDriver::control<QComboBox>(form.get(), "CBpenson")->setCurrentIndex(0);
            auto* person = FormDriver::control<QComboBox>(form.get(), "SellMan");
            // Found by the code stored with the item, because the list shows names. An unknown
            // code gives -1, which the next check catches.
            person->setCurrentIndex(person->findData(text));
            QVERIFY(person->currentIndex() >= 0);
        } else if (control == QLatin1String("cmbType+sources")) {
            FormDriver::control<QComboBox>(form.get(), "cmbType")->setCurrentText(text);
            FormDriver::control<QCheckBox>(form.get(), "CBSplitSources")->setChecked(true);
        } else if (control.startsWith(QLatin1String("cmb")) || control.startsWith(QLatin1String("CMB"))) {
            // Names beginning with cmb or CMB are taken for combo boxes and the remaining ones for
            // text boxes, so a new data row must fit this split.
            FormDriver::control<QComboBox>(form.get(), control)->setCurrentText(text);
        } else if (!control.isEmpty()) {
            QVERIFY(FormDriver::setText(form.get(), control, text));
        }
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(numbers(*form), rows);
    }

    // Two persons called 王明, the incremental search off and on, wired as
    // the main window wires it: the shared name an input method commits into
    // the person filter is refused with words and filters by no one; the
    // second 王明 picked lists his document alone.
    void namesakeFilter_data() { AddNamesakeRows(); }
    void namesakeFilter()
    {
        QFETCH(int, search);
        QFETCH(bool, picked);
        // Added for this row only and deleted below before anything is compared: a failing
        // comparison returns at once and would leave them for later tests.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('W01', '王明', 2), ('W02', '王明', 2)")));
        addDocument(QStringLiteral("XS-W1"), 16, 0, QStringLiteral("W01"), {}, QStringLiteral("ADMIN"), {});
        addDocument(QStringLiteral("XS-W2"), 16, 0, QStringLiteral("W02"), {}, QStringLiteral("ADMIN"), {});
        // addDocument() dates by the present moment; moving the documents to the fixture's day
        // keeps them inside the range open() sets.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutDate = ? where InOutNo like 'XS-W_'"),
                     {fixtureDay}));
        // Set before the windows are built, so that both work with the parameter from the start.
        session->dm().SysParams[15] = search;
        // The results are copied out because the form and the main window are gone when the block
        // ends.
        QStringList listed;
        QString shown;
        {
            TFrmMain main;  // wires the search into every skinned combo box
            auto form = open();
            // Focus only takes effect in an active window, and the person box has to have it
            // before it can lose it.
            QApplication::setActiveWindow(form.get());
            FormDriver::control<QComboBox>(form.get(), "CBpenson")->setCurrentIndex(0);
            auto* person = FormDriver::control<QComboBox>(form.get(), "SellMan");
            person->setFocus();
            if (picked)
                QVERIFY(FormDriver::pick(person, person->findData(QStringLiteral("W02"))));
            else
                FormDriver::commitTyped(person, QStringLiteral("王明"));
            // Leaving the box is played by sending the event directly; sendEvent returns only
            // after it was handled, so the text read next is the one left by the check.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(person, &out);
            shown = person->currentText();
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            listed = numbers(*form);
        }
        session->dm().SysParams[15] = 0;
        // The goods lines go first, because they are found through the headers that the next
        // statement deletes.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOutDetail where InOutRecnum in (select InOutRecnum "
                                          "from StoreGoodsInOut where InOutNo like 'XS-W_')")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut where InOutNo like 'XS-W_'")));
        QVERIFY(exec(db(), QStringLiteral("delete from DepartPeson where C_code in ('W01', 'W02')")));
        if (picked) {
            QCOMPARE(messages->texts(), QStringList());
            QCOMPARE(listed, QStringList{"XS-W2"});
        } else {
            QCOMPARE(messages->texts(), QStringList{"有多名人员叫此名字，请输入人员编号或从列表中选择!"});
            QCOMPARE(shown, QString());
            // Both documents are listed: with the box emptied, the query filters by no person.
            QVERIFY2(listed.contains("XS-W1") && listed.contains("XS-W2"), qPrintable(listed.join(u' ')));
        }
    }

    // 查询 clicked straight after typing, the box never left, the search off
    // and on: a name one item bears reads that item's documents (a store
    // typed over another store picked before too); a name two bear, or none,
    // is refused with words, the box cleared, and nothing is read.
    void typedBoxesAtQuery_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pickedFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");  // of the XS-T documents
        QTest::addColumn<QString>("words");
        const QString shared = QStringLiteral("有多项叫此名字，请从列表中选择!");
        // Every case runs twice, because the incremental search must not change what is accepted
        // or refused.
        for (int search : {0, 1}) {
            SearchRow("person of one name", search) << "SellMan" << "" << "王明华" << QStringList{"XS-T1"} << "";
            // The name 王明 belongs to both T2 and T3, but the code T3 names one person, so it is
            // accepted.
            SearchRow("person's code", search) << "SellMan" << "" << "T3" << QStringList{"XS-T3"} << "";
            SearchRow("person of a shared name", search)
                << "SellMan" << "" << "王明" << QStringList{}
                << "有多名人员叫此名字，请输入人员编号或从列表中选择!";
            SearchRow("no such person", search) << "SellMan" << "" << "赵六" << QStringList{} << "此人员不存在!";
            SearchRow("department of one name", search)
                << "CMBDepartID" << "" << "销售部" << QStringList{"XS-T3"} << "";
            SearchRow("department of a shared name", search)
                << "CMBDepartID" << "" << "五部" << QStringList{} << shared;
            SearchRow("no such department", search)
                << "CMBDepartID" << "" << "六部" << QStringList{} << "没有叫此名字的部门，请从列表中选择!";
            // The typed name is the beginning of the name picked before. Completing it, or keeping
            // the old pick, would list XS-T1 instead of the two documents of store 1.
            SearchRow("store typed over another picked", search)
                << "CMBStore" << "一号库二区" << "一号库" << QStringList{"XS-T2", "XS-T3"} << "";
            SearchRow("no such store", search)
                << "CMBStore" << "" << "三号库" << QStringList{} << "没有叫此名字的库房，请从列表中选择!";
            SearchRow("partner of a shared name", search)
                << "CMBClientID" << "" << "华东店" << QStringList{} << shared;
        }
    }
    void typedBoxesAtQuery()
    {
        QFETCH(int, search);
        QFETCH(QString, box);
        QFETCH(QString, pickedFirst);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, words);
        // Two persons, two departments and two partners share a name so that it can't be resolved,
        // and one of each needed kind stands alone. Only the persons' group also has a longer
        // name, 王明华, containing the shared one.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('T1', '王明华', 2), ('T2', '王明', 2), ('T3', '王明', 2)")));
        QVERIFY(exec(db(), QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, ParentID, Paths) "
                                          "overriding system value values (71, 'D71', '销售部', 0, ',71,'), "
                                          "(72, 'D72', '五部', 0, ',72,'), (73, 'D73', '五部', 0, ',73,')")));
        QVERIFY(exec(db(), QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (3, '一号库二区', 0)")));
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                          "overriding system value values (81, 'HD1', '华东店', 1), (82, 'HD2', '华东店', 1)")));
        addDocument(QStringLiteral("XS-T1"), 16, 0, QStringLiteral("T1"), {}, QStringLiteral("ADMIN"), {});
        addDocument(QStringLiteral("XS-T2"), 16, 0, QStringLiteral("T2"), {}, QStringLiteral("ADMIN"), {});
        addDocument(QStringLiteral("XS-T3"), 16, 0, QStringLiteral("T3"), {}, QStringLiteral("ADMIN"), {});
        // Spreads the documents so that each filter has its own answer: XS-T1 in store 3 without a
        // department, XS-T2 in store 1 with 72, XS-T3 in store 1 with 71.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutDate = ?, StoreID = case InOutNo when 'XS-T1' "
                                          "then 3 else 1 end, DepartID = case InOutNo when 'XS-T2' then 72 when "
                                          "'XS-T3' then 71 end where InOutNo like 'XS-T_'"),
                     {fixtureDay}));
        session->dm().SysParams[15] = search;
        QStringList listed;
        QString shown;
        bool queried = false;
        {
            TFrmMain main;  // wires the search into every skinned combo box
            auto form = open();
            QApplication::setActiveWindow(form.get());
            FormDriver::control<QComboBox>(form.get(), "CBpenson")->setCurrentIndex(0);
            auto* combo = FormDriver::control<QComboBox>(form.get(), box);
            combo->setFocus();
            if (!pickedFirst.isEmpty())
                QVERIFY(FormDriver::pick(combo, combo->findText(pickedFirst)));
            // Only the text goes; the current index still points to the item picked. A query that
            // read the index would use the old store.
            combo->lineEdit()->clear();  // the pick stays the item shown
            FormDriver::commitTyped(combo, typed);
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            shown = combo->currentText();
            // Tells a query that was refused from one that ran and found nothing; the rows alone
            // would look the same.
            queried = form->isQueried();
            // Store 1 also holds the fixture's own documents, so only this test's numbers are
            // collected.
            for (const QString& n : numbers(*form))
                if (n.startsWith(QLatin1String("XS-T")))
                    listed << n;
        }
        // Everything is put back before the comparisons, since the first that fails ends the
        // function.
        session->dm().SysParams[15] = 0;
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOutDetail where InOutRecnum in (select InOutRecnum "
                                          "from StoreGoodsInOut where InOutNo like 'XS-T_')")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut where InOutNo like 'XS-T_'")));
        QVERIFY(exec(db(), QStringLiteral("delete from DepartPeson where C_code in ('T1', 'T2', 'T3')")));
        QVERIFY(exec(db(), QStringLiteral("delete from Department where DepartID in (71, 72, 73)")));
        QVERIFY(exec(db(), QStringLiteral("delete from YansecimaKf where StoreID = 3")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientInfo where ClientID in (81, 82)")));
        if (words.isEmpty()) {
            QCOMPARE(messages->texts(), QStringList());
            QVERIFY(queried);
            QCOMPARE(listed, rows);
        } else {
            QCOMPARE(messages->texts(), QStringList{words});
            QCOMPARE(shown, QString());
            QVERIFY2(!queried, "the list was read");
        }
    }

    // The query runs under its own limit; the connection's stays after it.
    void totalsAndColumns()
    {
        // Read on the connection the form uses, before and after the query, so that a limit left
        // behind would show.
        const QString limit = value(db(), QStringLiteral("select current_setting('statement_timeout')")).toString();
        auto form = open();
        QVERIFY(FormDriver::setText(form.get(), "InOutNo", QStringLiteral("XS-B")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(value(db(), QStringLiteral("select current_setting('statement_timeout')")).toString(), limit);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条"));
        // XS-B's two goods lines: 2 + 1 pieces, and 2 × 100.50 + 50 = 251.00.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：3.00  金额：251.00"));
        QCOMPARE(cell(*form, 0, "InoutName").toString(), QStringLiteral("已打印未审核"));
        QCOMPARE(cell(*form, 0, "InOutTypeName").toString(), QStringLiteral("销售单"));
        QCOMPARE(cell(*form, 0, "SellManName2").toString(), QStringLiteral("王销售"));
        // What is still owed: 100 due less 40 received.
        QCOMPARE(cell(*form, 0, "WKmoneys").toDouble(), 60.0);
    }

    // With 104060 only the operator's documents, in the picker too.
    void ownDocumentsOnly()
    {
        session->dm().RightOwnOnly = true;
        // 0 is the plain query form and -1 one of the picker modes. XS-B was made out by OTHER and
        // must be missing in both; XS-A is ADMIN's own and shows that the list isn't just empty.
        for (int mode : {0, -1}) {
            auto form = open(mode);
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            QVERIFY(!numbers(*form).contains(QStringLiteral("XS-B")));
            QVERIFY(numbers(*form).contains(QStringLiteral("XS-A")));
        }
    }

    // Without 104030 the cost columns stay withheld after a column choice.
    void costColumnsFollowTheRight()
    {
        // Withdrawn before the form is opened, so the grid is set up without the right.
        session->dm().RightCostPrice = false;
        auto form = open();
        DataGrid* grid = form->DBGrid1;
        QList<GridColumn> all = grid->columns();
        for (GridColumn& c : all)
            c.visible = true;
        // Stands for a user ticking every column: a changed copy of the columns is handed back,
        // and the grid must drop the wish for the cost columns.
        grid->applyColumns(all);
        for (const GridColumn& c : grid->columns())
            if (c.field == QLatin1String("CBPrice") || c.field == QLatin1String("CBMoneyes"))
                QVERIFY(!c.visible);
    }

    // Mode 100: printed, money outstanding, no split piece; a split source
    // and a followed-up, partly paid document are offered.
    void receiptPicker()
    {
        auto form = open(100);
        auto* check = FormDriver::control<QComboBox>(form.get(), "cmbCheck");
        auto* money = FormDriver::control<QComboBox>(form.get(), "cmbMoney");
        auto* sources = FormDriver::control<QCheckBox>(form.get(), "CBSplitSources");
        QCOMPARE(check->currentText(), QStringLiteral("已打印"));
        QCOMPARE(money->currentText(), QStringLiteral("未收和收部分"));
        QVERIFY(sources->isChecked());
        // The presets are locked, so the user can't widen the list to documents this mode must not
        // offer.
        QVERIFY(!check->isEnabled() && !money->isEnabled() && !sources->isEnabled());
        QVERIFY(form->BtnTake->isVisible() && !form->BtnClose->isVisible());
        // Nothing has been queried yet and no row is current: the picker must say so, stay without
        // a number and not close with an empty choice.
        form->TakeClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择一张出库单！")});
        QVERIFY(form->takenNumber().isEmpty());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // XS-B owes 60, XS-C 100 and XS-D 50. The piece XS-C-1 is left out although it owes 50,
        // XS-E is paid in full and XS-A isn't printed.
        QCOMPARE(numbers(*form), (QStringList{"XS-B", "XS-C", "XS-D"}));
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("XS-D")));
        form->TakeClick();
        QCOMPARE(form->takenNumber(), QStringLiteral("XS-D"));
    }

    void pickerPresets_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("type");
        // An empty text means that the mode presets nothing in that box.
        QTest::newRow("privileged edit") << -1 << "" << "";
        QTest::newRow("check") << 1 << "未审核" << "";
        QTest::newRow("return") << 2 << "已审核" << "销售单";
        QTest::newRow("split") << 5 << "已打印未审核" << "销售单";
    }
    void pickerPresets()
    {
        QFETCH(int, mode);
        auto form = open(mode);
        auto* check = FormDriver::control<QComboBox>(form.get(), "cmbCheck");
        auto* type = FormDriver::control<QComboBox>(form.get(), "cmbType");
        QTEST(check->currentText(), "check");
        QTEST(type->currentText(), "type");
        // The check box is locked in each of these modes, even for -1, where it is blank.
        QVERIFY(!check->isEnabled());
        // Only the return and split modes fix the document type; the others leave it to the user.
        QCOMPARE(type->isEnabled(), mode != 2 && mode != 5);
    }

    // The row's operations by its state; 特权删除 writes the log row.
    void rowOperations()
    {
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("XS-B")));
        QVERIFY(form->BtnPrint->isEnabled() && form->ActCheck->isEnabled() && form->ActPrivDelete->isEnabled());
        QVERIFY(!form->ActReturn->isEnabled());
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("TH-A")));
        QVERIFY(!form->BtnPrint->isEnabled() && !form->ActCheck->isEnabled());
        // The question gets no prepared answer, yet the document is deleted, so the recorder's
        // default counts as consent. TH-A is gone for the tests declared after this one.
        form->PrivilegedDeleteClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据删除后不能恢复,是否确定删除?")});
        QVERIFY(!numbers(*form).contains(QStringLiteral("TH-A")));
        // One log row exactly: the deletion must be recorded, and not twice.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_remarks = '删除销售单号：TH-A'")).toInt(), 1);
    }

    // A split source takes no step: 特权打印, 出库审核, 特权修改, 特权删除 and
    // 修改 are off on its rows; a split piece takes all but 特权删除.
    void splitRowsOperations_data()
    {
        QTest::addColumn<QString>("number");
        // The order of the flags must be kept equal to the list of buttons built at the end of
        // splitRowsOperations().
        QTest::addColumn<QList<bool>>("enabled");  // 特权打印, 出库审核, 特权修改, 特权删除, 修改
        QTest::newRow("whole") << "XS-B" << QList<bool>{true, true, true, true, true};
        QTest::newRow("split source") << "XS-C" << QList<bool>{false, false, false, false, false};
        QTest::newRow("split piece") << "XS-C-1" << QList<bool>{true, true, true, false, true};
    }
    void splitRowsOperations()
    {
        QFETCH(QString, number);
        session->dm().SysParams[32] = 1;
        auto form = open();
        // Without the tick XS-C would not be listed and rowOf() would give -1, which is checked
        // below before the row is used.
        FormDriver::control<QCheckBox>(form.get(), "CBSplitSources")->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const int row = rowOf(*form, number);
        QVERIFY(row >= 0);
        form->DBGrid1->setCurrentRow(row);
        // The outer parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QTEST((QList<bool>{form->BtnPrint->isEnabled(), form->ActCheck->isEnabled(), form->ActPrivEdit->isEnabled(),
                           form->ActPrivDelete->isEnabled(), form->BtnModify->isEnabled()}),
              "enabled");
    }

    // A document corrected at another workstation after the list read it:
    // 特权删除 of the row as read is refused with the program's text.
    void deleteOfADocumentChangedSince()
    {
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The row is chosen from the list as first read; the form isn't queried again after the
        // correction, so it still holds the old state.
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("XS-B")));
        const int key = cell(*form, rowOf(*form, QStringLiteral("XS-B")), "InOutRecnum").toInt();
        {
            // A connection of its own plays the second workstation. The block ends its life before
            // removeDatabase(), because Qt warns of a connection still in use otherwise.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            HeaderCorrection c;
            c.key = key;
            c.kinds = {16};
            c.clientId = value(db(), QStringLiteral("select ClientID from StoreGoodsInOut where InOutRecnum = ?"), {key})
                             .toInt();
            // The assignment is a piece of SQL with a placeholder, and its value is bound
            // separately under the same name.
            c.assignments = QStringLiteral("Note = :note");
            c.values.insert(QStringLiteral(":note"), QStringLiteral("他人备注"));
            c.logModule = QStringLiteral("销售单");
            c.logText = QStringLiteral("%1 %2 %3");
            QVERIFY(CorrectStockDocument(other, c, QStringLiteral("ADMIN")).done());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        form->PrivilegedDeleteClick();
        // Only the last message is compared, so a question asked before the refusal doesn't
        // disturb the test.
        QCOMPARE(messages->last().text, RecordChangedText);
        // The refusal must leave the document in the database, not merely report an error.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(), 1);
    }

    // The receipt, return and check forms' "..." find the picker.
    void pickerIsRegistered() { QVERIFY(Openers::isRegistered(QStringLiteral("PickSalesDocument"))); }
};

// Supplies main(); the moc file follows because the class with Q_OBJECT is defined here and in no
// header.
VELMORA_TEST_MAIN(TestSellQuery)
#include "tst_sell_query.moc"
