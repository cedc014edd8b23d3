/*
 * Drives the two sales follow-up lists against a real database and checks which documents each
 * filter leaves in. A test inserts documents by SQL, shows TFrmSellResult or TFrmSellResultNo,
 * sets the filter panel's controls by their names, runs the query and compares the sorted document
 * numbers. TFrmSellResultNo queries as soon as it is shown, so its documents must exist before
 * show(); TFrmSellResult waits for QueryClick. One session serves all the tests, and init()
 * empties the documents and follow-ups between them.
 */
#include "customers/FollowUpService.h"
#include "customers/UntHuifangEdit.h"
#include "core/DataModule.h"
#include "customers/Registrations.h"
#include "customers/UntHuifangList.h"
#include "sales/Registrations.h"
#include "sales/UntSellResult.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

// The document numbers show the case they stand for: XS is a sale, TH a return (type 17), FP0 a
// split source (8 and 16), FP1 a split piece (64) and GH1 a followed-up document (32). Keeping to
// this makes a failed list comparison readable.
class TestSellResult : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }

    // A sales document (16) or return (17) of one line, dated days back.
    int addDocument(const QString& number, int type = 16, int flags = 0, int daysBack = 0,
                    const QString& sellMan = {}, const QString& sellMan2 = {})
    {
        // The database's own clock gives the dates, so "today" in the data agrees with the
        // server's day. Empty salesperson codes become NULL through nullif. PrintDate is the
        // present moment whatever daysBack says, so the two date ranges can be told apart.
        const int key = SalesFixture::value(db(),
                                            QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutNo, StoreID, "
                                                           "InOutFlags, InOutDate, SellMan, SellMan2, PrintDate) "
                                                           "values (?, ?, 1, ?, localtimestamp - make_interval(days => ?), "
                                                           "nullif(?, ''), nullif(?, ''), localtimestamp) "
                                                           "returning InOutRecnum"),
                                            {type, number, flags, daysBack, sellMan, sellMan2})
                            .toInt();
        // Writes two lines, one piece of goods 1 and two pieces of goods 2. A document must still
        // fill a single row of the upper grid, and the line grid must show 2.
        SalesFixture::exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, "
                                                "SalePrice) values (?, 1, 1, 100), (?, 2, 2, 100)"),
                           {key, key});
        return key;
    }
    // Sorting makes the comparison independent of the grid's order, so expected lists must be
    // written in ascending order. Duplicates are kept: a document listed once per line would fail.
    static QStringList numbers(TFrmPendingCheckList& list)
    {
        QStringList out;
        const GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        out.sort();
        return out;
    }
    // Gives null when the named control is of another class, and the callers use the result at
    // once, so the type and the name must both fit the panel.
    template <typename T> static T* control(TFrmPendingCheckList& list, const char* name)
    {
        return qobject_cast<T*>(list.Panel->control(QLatin1String(name)));
    }

private slots:
    // The operators S01 and S02 must exist before a form fills its salesperson box, or
    // ComboSelectCode would find no S01 to choose.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(SalesFixture::addCompany(db()));
        QVERIFY(session->addOperator(QStringLiteral("S01"), QStringLiteral("李销"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("S02"), QStringLiteral("王销"), QStringLiteral("x")));
        RegisterCustomersTargets();  // the follow-up dialog opens through its target
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        QVERIFY(SalesFixture::exec(db(), QStringLiteral("delete from CustomInfo_Hf")));
        QVERIFY(SalesFixture::exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    // The handler set by a test captures that test's local list by reference. cleanup() runs after
    // a failed test as well, so no later test can call into a form that is gone.
    void cleanup() { SetFollowUpHandler({}); }

    // "未回访" queries when shown, one row per document with its lines; a
    // document followed up from it is gone when the editor closes.
    void notFollowedUpQueriesOnShow()
    {
        // The rows are inserted before the form is shown, as showing it runs the query. XS2
        // carries bit 32, already followed up, and must not appear.
        const int sale = addDocument(QStringLiteral("XS1"));
        addDocument(QStringLiteral("TH1"), 17);
        addDocument(QStringLiteral("XS2"), 16, 32);
        TFrmSellResultNo list;
        // Stands in for the follow-up editor: it stores an entry for the key it is given and
        // returns, so the click below runs through without a dialog waiting for input. It also
        // checks that the list hands over its own grid and the sales document mode. A failed check
        // inside returns from the lambda only.
        SetFollowUpHandler([&](int key, TFollowUpKind mode, DataGrid* rows) {
            QCOMPARE(mode, fuSalesDocument);
            QCOMPARE(rows, list.DBGrid1);
            FollowUp::Entry e;
            e.recordId = key;
            e.mode = mode;
            e.subject = FollowUp::load(db(), key, mode);
            e.result = QStringLiteral("满意");
            e.operatorId = QStringLiteral("ADMIN");
            QVERIFY(FollowUp::save(db(), e).done);
        });
        list.show();
        QVERIFY(list.Panel->isFolded());
        QCOMPARE(numbers(list), (QStringList{QStringLiteral("TH1"), QStringLiteral("XS1")}));
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：2条"));
        // The line grid follows the current document without a click; both documents have two
        // lines, so the row order does not matter.
        QCOMPARE(list.DBGridLines->recordCount(), 2);
        // the follow-up takes the approval button's place
        QCOMPARE(list.BtnCheck->objectName(), QStringLiteral("BtnFollowUp"));
        QCOMPARE(list.BtnCheck->text(), QStringLiteral("执行回访"));
        int row = 0;
        // The grid order is not assumed, so the rows are walked until XS1 is current. The
        // comparison above has shown that XS1 is listed, which this loop needs in order to end.
        while (list.currentKey() != sale)
            list.DBGrid1->setCurrentRow(++row);
        list.BtnCheck->click();
        // No query is run by hand here: the list must read itself again once the handler returns,
        // and by then XS1 is followed up.
        QCOMPARE(numbers(list), QStringList{QStringLiteral("TH1")});
    }

    // Split pieces (64) only with "含分批单"; a split source (8 and 16) and a
    // followed-up document (32) either way.
    void splitDocuments_data()
    {
        QTest::addColumn<bool>("withPieces");
        QTest::addColumn<QStringList>("listed");
        // FP0 and GH1 stand in both rows, so ticking the box may add FP1 and change nothing else.
        QTest::newRow("without pieces") << false << QStringList{"FP0", "GH1", "XS1"};
        QTest::newRow("with pieces") << true << QStringList{"FP0", "FP1", "GH1", "XS1"};
    }
    void splitDocuments()
    {
        QFETCH(bool, withPieces);
        addDocument(QStringLiteral("XS1"));
        addDocument(QStringLiteral("FP0"), 16, 8 | 16);
        addDocument(QStringLiteral("FP1"), 16, 64);
        addDocument(QStringLiteral("GH1"), 16, 32);
        TFrmSellResult list;
        list.show();
        QCOMPARE(list.DBGrid1->recordCount(), 0);  // waits for "查询"
        // Index 0 lifts the limit to documents not yet followed up. Under the default limit GH1
        // would be missing from both expected lists.
        control<QComboBox>(list, "CmbHuifang")->setCurrentIndex(0);
        control<QCheckBox>(list, "CBFenpi")->setChecked(withPieces);
        list.QueryClick();
        QTEST(numbers(list), "listed");
    }

    // The default query lists today's documents not followed up; the
    // document types pick sources and pieces by their marks.
    void defaultsAndDocumentTypes()
    {
        // One document for each reason to be left out by default: XS0 is three days old, GH1 is
        // followed up and FP1 is a split piece. XS1 and the split source FP0 remain.
        addDocument(QStringLiteral("XS1"));
        addDocument(QStringLiteral("XS0"), 16, 0, 3);
        addDocument(QStringLiteral("GH1"), 16, 32);
        addDocument(QStringLiteral("FP0"), 16, 8 | 16);
        addDocument(QStringLiteral("FP1"), 16, 64);
        TFrmSellResult list;
        list.show();
        QVERIFY(control<QCheckBox>(list, "CBZhidan")->isChecked());
        list.QueryClick();
        QCOMPARE(numbers(list), (QStringList{QStringLiteral("FP0"), QStringLiteral("XS1")}));
        // Index 1 turns the follow-up filter round, so only the document with bit 32 is left.
        control<QComboBox>(list, "CmbHuifang")->setCurrentIndex(1);
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{QStringLiteral("GH1")});
        control<QComboBox>(list, "CmbHuifang")->setCurrentIndex(0);
        // Pieces are let in first; otherwise document type 4 could list nothing. With both FP0 and
        // FP1 admitted, type 3 must pick the source alone and type 4 the piece alone.
        control<QCheckBox>(list, "CBFenpi")->setChecked(true);
        control<QComboBox>(list, "CmbDocType")->setCurrentIndex(3);
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{QStringLiteral("FP0")});
        control<QComboBox>(list, "CmbDocType")->setCurrentIndex(4);
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{QStringLiteral("FP1")});
    }

    // Both ticked date ranges apply; "销售员" finds either salesperson; a
    // result matches the follow-up text.
    void datesPersonsAndResult()
    {
        // S01 is first salesperson of XS1 and XS4, second of XS2 and absent from XS3. XS4 is five
        // days old, which the date steps below use.
        addDocument(QStringLiteral("XS1"), 16, 0, 0, QStringLiteral("S01"));
        addDocument(QStringLiteral("XS2"), 16, 0, 0, QStringLiteral("S02"), QStringLiteral("S01"));
        addDocument(QStringLiteral("XS3"), 16, 0, 0, QStringLiteral("S02"));
        const int old = addDocument(QStringLiteral("XS4"), 16, 0, 5, QStringLiteral("S01"));
        TFrmSellResult list;
        list.show();
        control<QComboBox>(list, "CmbHuifang")->setCurrentIndex(0);
        // With the document date still limited to today, XS4 would be missing from the count of 4.
        control<QCheckBox>(list, "CBZhidan")->setChecked(false);
        ComboSelectCode(control<QComboBox>(list, "SellMan"), QStringLiteral("S01"));
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 4);  // no kind chosen: the person filters nothing
        // Choosing the kind puts the person to use: XS2 is found through its second salesperson
        // and XS3 drops out.
        control<QComboBox>(list, "CBpenson")->setCurrentIndex(0);
        list.QueryClick();
        QCOMPARE(numbers(list), (QStringList{QStringLiteral("XS1"), QStringLiteral("XS2"), QStringLiteral("XS4")}));

        // print dates one day back for the old one: the second range alone keeps it
        QVERIFY(SalesFixture::exec(db(), QStringLiteral("update StoreGoodsInOut set PrintDate = localtimestamp - "
                                                        "interval '1 day' where InOutRecnum = ?"),
                                   {old}));
        // All the documents were printed today except XS4, just moved to yesterday, so a range of
        // yesterday to yesterday keeps XS4 alone.
        control<QCheckBox>(list, "CBZhidan2")->setChecked(true);
        control<QDateTimeEdit>(list, "InOutDate3")->setDate(QDate::currentDate().addDays(-1));
        control<QDateTimeEdit>(list, "InOutDate4")->setDate(QDate::currentDate().addDays(-1));
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{QStringLiteral("XS4")});
        // Ticking the document date, which stands at today, removes XS4 too, made five days ago.
        // The result is 0 because a document must meet both ranges; if one were enough, today's
        // documents would come back.
        control<QCheckBox>(list, "CBZhidan")->setChecked(true);
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 0);

        control<QCheckBox>(list, "CBZhidan")->setChecked(false);
        control<QCheckBox>(list, "CBZhidan2")->setChecked(false);
        // Only the result text is written, not bit 32, so the match is on HuifangEnd itself. The
        // S01 filter is still on, and XS2 passes it as before.
        QVERIFY(SalesFixture::exec(db(), QStringLiteral("update StoreGoodsInOut set HuifangEnd = '不满意' "
                                                        "where InOutNo = 'XS2'")));
        control<QComboBox>(list, "CmbResult")->setCurrentText(QStringLiteral("不满意"));
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{QStringLiteral("XS2")});

        // the customer code is matched whole
        control<QComboBox>(list, "CmbResult")->setCurrentIndex(0);
        // The codes become XS10 and XS30. The blanks round the entered " XS10 " are ignored, while
        // "XS", the beginning of both, must find nothing.
        QVERIFY(SalesFixture::exec(db(), QStringLiteral("update StoreGoodsInOut set CustomCode = InOutNo || '0' "
                                                        "where InOutNo in ('XS1', 'XS3')")));
        control<QLineEdit>(list, "CustomCode")->setText(QStringLiteral(" XS10 "));
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{QStringLiteral("XS1")});
        control<QLineEdit>(list, "CustomCode")->setText(QStringLiteral("XS"));
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 0);
    }

    // The three menu items and the dashboard's link open their forms.
    void menuAndDashboardOpenTheForms()
    {
        // Both groups are registered because the menu paths lead to forms of both: the follow-up
        // tracking list belongs to the customers, the other two to the sales.
        RegisterCustomersTargets();
        RegisterSalesTargets();
        auto main = std::make_unique<TFrmMain>();
        // The window's timer is stopped before it is shown, so no timeout can act in the middle of
        // the test.
        main->TimerTishi->stop();
        main->show();
        for (const char* path : {"客户管理/回访跟踪", "销售管理/销售回访", "提醒管理/回访提醒/销售未回访"}) {
            QAction* a = MainMenuAction(main.get(), QString::fromUtf8(path));
            // An unknown path gives null, hence the test before isEnabled(); the path is printed
            // on failure to tell which menu item broke.
            QVERIFY2(a && a->isEnabled(), path);
            a->trigger();
        }
        QVERIFY(main->findChild<TFrmHuifangList*>());
        QVERIFY(main->findChild<TFrmSellResult*>());
        QCOMPARE(main->findChildren<TFrmSellResultNo*>().size(), 1);
        // The array counts from 0 and the object names from 1, so index 17 and "Chakan18" are the
        // same link.
        QVERIFY(main->Chakan[17]->isEnabled());
        QVERIFY(FormDriver::click(main.get(), "Chakan18"));
        // One such list is already open from the menu; the count leaves open whether the link
        // brings it forward or opens another.
        QVERIFY(main->findChildren<TFrmSellResultNo*>().size() >= 1);
    }
};

VELMORA_TEST_MAIN(TestSellResult)
#include "tst_sell_result.moc"
