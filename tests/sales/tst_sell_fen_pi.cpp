/*
 * Exercises the form that splits one printed sales document into two pieces. Each case inserts a
 * source document with two lines, looks it up by number and then checks the enabled fields, the
 * request built from them, or the documents stored by the save. The recorder is renewed and the
 * documents are deleted before each data row, so exact message lists can be compared. The session,
 * the login and the registered targets are shared by all cases.
 */
#include "sales/Registrations.h"
#include "sales/UntSellFenPi.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "分批单": the look-up of a document to split, the two pieces' fields, the
// typed batch quantities and "保存分批".
class TestSellFenPi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }

    // The header gets a store, delivery flag, delivery date and note with recognisable values, so
    // a test can tell what a piece took over from its source. Two lines of 1 at 100 make up the
    // 200 in DJMoneys.
    int addDocument(const QString& number, int kind, int flags)
    {
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, DJMoneys, YewuFlag, SonghuoDate, Note, InOutDate) values (?, ?, ?, "
                                             "1, 1, 'P1', 'ADMIN', 200, 1, '2026-05-01 10:00', '原', localtimestamp) "
                                             "returning InOutRecnum"),
                              {number, kind, flags})
                            .toInt();
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                  "values (?, 1, '成品', 1, 100), (?, 2, '成品', 1, 100)"),
             {key, key});
        return key;
    }
    std::unique_ptr<TFrmSellFenPi> found(const QString& number)
    {
        auto form = std::make_unique<TFrmSellFenPi>();
        // The unique_ptr deletes the form. With WA_DeleteOnClose left on, a close would delete it
        // a second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王销售', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Printed, unapproved sales documents neither split nor superseded.
    void lookUp_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("found");
        QTest::newRow("printed") << 16 << 2 << true;
        // Bit 64 does not bar a document: a piece can be split again. Bits 8 and 16 on a split
        // source do, as 2 | 8 | 16 = 26 shows below.
        QTest::newRow("a piece") << 16 << (2 | 64) << true;
        QTest::newRow("not printed") << 16 << 0 << false;
        QTest::newRow("approved") << 16 << 6 << false;
        QTest::newRow("split") << 16 << (2 | 8 | 16) << false;
        QTest::newRow("a return") << 17 << 2 << false;
    }
    void lookUp()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(bool, found);
        const int key = addDocument(QStringLiteral("XS1"), kind, flags);
        // The fetched bool named found hides the helper, so it is called through this.
        auto form = this->found(QStringLiteral("XS1"));
        QCOMPARE(form->currentKey() == key, found);
        // The whole list is compared, so a successful look-up must stay silent and a failed one
        // must speak exactly once.
        QCOMPARE(messages->texts(), found ? QStringList() : QStringList{QStringLiteral("该单号不存在或已经分批！")});
        QCOMPARE(form->BtnSplitSave->isEnabled(), found);
    }

    // The source's header read-only; both pieces start as the source stands
    // and take their own fields; the typed batch goes to the batch piece.
    void splits()
    {
        addDocument(QStringLiteral("XS2"), 16, 2);
        auto form = found(QStringLiteral("XS2"));
        QVERIFY(!form->CmbClient->isEnabled() && !form->CmbSellMan->isEnabled());
        QVERIFY(form->CmbStore->isEnabled() && form->CMBStore2->isEnabled() && form->Note2->isEnabled());
        // The second piece starts from the source: store 1, delivery ticked for YewuFlag 1, and
        // the source's note.
        QCOMPARE(form->CMBStore2->selectedID(), 1);
        QVERIFY(form->Delivery2->tick->isChecked());
        QCOMPARE(form->Note2->text(), QStringLiteral("原"));
        QVERIFY(form->linePopup(0)->findChild<QAction*>(QStringLiteral("ActExportLines"))->isEnabled());
        // The lines can be exported but not extended, since a split only divides what the source
        // already has.
        QVERIFY(!form->linePopup(0)->findChild<QAction*>(QStringLiteral("ActAddLine"))->isEnabled());
        auto* grid = qobject_cast<EditableDataGrid*>(form->DBGrid1);
        // A batch quantity is typed for the first line alone; the second line gets just a note, so
        // each line's input can be told apart in the request.
        QVERIFY(FormDriver::typeInCell(grid, 0, QStringLiteral("BCAmount"), QStringLiteral("1")));
        QVERIFY(FormDriver::typeInCell(grid, 1, QStringLiteral("Notes"), QStringLiteral("后送")));
        // Only the second piece's fields are changed. The first keeps the source's values, so a
        // mix-up of the two would show in the stored headers.
        ComboSelectID(form->CMBStore2, 2);
        form->Delivery2->tick->setChecked(false);
        form->Note2->setText(QStringLiteral("下月"));
        // Taken before the save, to check what the form hands over separately from what the
        // database stores. Notes has one entry per line, empty where nothing was typed.
        const SplitRequest r = form->request();
        QCOMPARE(r.quantities.value(0).toDouble(), 1.0);
        QCOMPARE(r.notes, (QStringList{QString(), QStringLiteral("后送")}));
        form->SplitSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("分批成功!新单号：XS2-1,XS2-2")});
        // Each piece becomes number:store:flag:note. The first keeps 1, 1 and the old note; the
        // second has store 2, flag 0 from the cleared tick, and its own note. The pattern with the
        // dash leaves the source XS2 out.
        QCOMPARE(value(db(), QStringLiteral("select string_agg(InOutNo || ':' || StoreID || ':' || YewuFlag || ':' || Note, ',' "
                                            "order by InOutNo) from StoreGoodsInOut where InOutNo like 'XS2-%'"))
                     .toString(),
                 QStringLiteral("XS2-1:1:1:原,XS2-2:2:0:下月"));
    }

    // A refusal names the field: the form keeps what was typed.
    void refusalKeepsTheForm()
    {
        const int key = addDocument(QStringLiteral("XS3"), 16, 2);
        auto form = found(QStringLiteral("XS3"));
        // Index -1 clears the second store, the one field this case leaves unfilled.
        form->CMBStore2->setCurrentIndex(-1);
        form->SplitSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择剩余库房！")});
        QCOMPARE(form->currentKey(), key);
    }

    void registered() { QVERIFY(Openers::isRegistered(QStringLiteral("TFrmSellFenPi"))); }
};

VELMORA_TEST_MAIN(TestSellFenPi)
#include "tst_sell_fen_pi.moc"
